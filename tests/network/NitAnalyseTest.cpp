// The view of the cable NIT the bus controller generated, read from the
// simulated controller section by section.
#include "NitTestSupport.h"

#include "network/NIT_Analyse.h"
#include "resources/LcnDialogResources.h"
#include "sim/NitSim.h"

namespace nittest {
namespace {

// These bytes belong together with their checksum. Flipping a single bit, as a later test does,
// ends the reading with the CRC box.
const sim::Bytes kSection = {0x40, 0xf0, 0x27, 0x12, 0x34, 0xcb, 0x00, 0x00, 0xf0, 0x07, 0x40, 0x05, 0x4b, 0x61,
                             0x62, 0x65, 0x6c, 0xf0, 0x13, 0x00, 0x01, 0x00, 0x85, 0xf0, 0x0d, 0x44, 0x0b, 0x04,
                             0x74, 0x00, 0x00, 0xff, 0xf0, 0x03, 0x00, 0x69, 0x00, 0x0f, 0x77, 0x22, 0x0a, 0x18};

class NitAnalyseTest : public NitTest {
protected:
    // A second call deletes the view made before it, so a reference from an earlier call must not
    // be used afterwards.
    NIT_Analyse& OpenAnalysis() {
        analysis = std::make_unique<NIT_Analyse>();
        EXPECT_TRUE(analysis->Create());
        return *analysis;
    }
    // The window is destroyed here because a derived destructor runs before the members and the
    // base fixture are torn down. A test that opened no view leaves the pointer null.
    ~NitAnalyseTest() override {
        if (analysis) analysis->DestroyWindow();
    }
    std::vector<QString> Row(int row) const {
        std::vector<QString> out;
        for (int c = 0; c < 7; ++c) out.push_back(analysis->Grid().GetTextMatrix(row, c));
        return out;
    }
    // The offsets asked for, per section.
    std::vector<std::pair<int, int>> Pieces() const {
        std::vector<std::pair<int, int>> out;
        // A request carries the section number and then the offset, high byte first: 0, 0, 64
        // becomes the pair (0, 64).
        for (const sim::Bytes& d : Sent(0xCD)) out.push_back({d[0], d[1] << 8 | d[2]});
        return out;
    }
    std::unique_ptr<NIT_Analyse> analysis;
};

TEST_F(NitAnalyseTest, TheHandCheckedNitShowsItsHeaderAndOneRow) {
    controller.nitSections = {kSection};
    NIT_Analyse& d = OpenAnalysis();
    // Before reading, the grid has its two heading rows and one further row, the same count as
    // with one stream.
    EXPECT_EQ(d.Grid().GetRows(), 3);
    d.ButtonItem(IDC_NITAN_READ).Click();
    EXPECT_EQ(d.GetItemText(IDC_NITAN_VERSION), QStringLiteral("5   (1 section)"));
    EXPECT_EQ(d.GetItemText(IDC_NITAN_NETWORK_ID), QStringLiteral("1234 hex"));
    EXPECT_EQ(d.GetItemText(IDC_NITAN_NAME), QStringLiteral("Kabel"));
    EXPECT_EQ(Row(0), (std::vector<QString>{"Pos", "Programmpaket", "TS-ID", "ON-ID", "HF-Freq.", "Datenrate", "Modulation"}));
    EXPECT_EQ(Row(2), (std::vector<QString>{"1", "", "0001", "0085", "474,0", "6,900", "64 QAM"}));
    EXPECT_EQ(Pieces(), (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(NitAnalyseTest, TwoSectionsInPiecesWithoutDeliveryOrNameDescriptors) {
    // Section 0 of 67 bytes (section_length 64) in two pieces, its first stream without 0x44, no name.
    sim::SimNit n;
    n.networkId = 0x0F00;
    n.version = 7;
    n.streams = {{0x0010, 0x0001, 0, 0, 0, false}, {0x0012, 0x0001, 0x04740000, 3, 0x0069000, true}};
    // These rows fill the section up to 67 bytes, 3 more than one piece of 64, which forces the
    // second request at offset 64.
    n.lcnRows = {sim::Bytes(8, 1), sim::Bytes(8, 2), sim::Bytes(8, 3)};
    const sim::Bytes first = sim::BuildNitSection(n, 0, 1);
    ASSERT_EQ(first.size(), 67u);
    // Without the LCN rows the second section is short enough for one piece.
    n.lcnRows.clear();
    n.streams = {{0x0011, 0x0001, 0x08620000, 9, 0x0069000, true}};
    controller.nitSections = {first, sim::BuildNitSection(n, 1, 1)};
    NIT_Analyse& d = OpenAnalysis();
    d.SetItemText(IDC_NITAN_NAME, QStringLiteral("alt"));
    d.ButtonItem(IDC_NITAN_READ).Click();
    EXPECT_EQ(Pieces(), (std::vector<std::pair<int, int>>{{0, 0}, {0, 64}, {1, 0}}));
    EXPECT_EQ(d.GetItemText(IDC_NITAN_VERSION), QStringLiteral("7   (2 sections)"));
    EXPECT_EQ(d.GetItemText(IDC_NITAN_NAME), QStringLiteral("alt"));   // no name: the label keeps its text
    // The streams of both sections share one grid, and their positions count on from 2 to 3 across
    // the boundary.
    ASSERT_EQ(d.Grid().GetRows(), 5);
    EXPECT_EQ(Row(2), (std::vector<QString>{"1", "", "0010", "0001", "000,0", "0,000", "QPSK"}));
    EXPECT_EQ(Row(3), (std::vector<QString>{"2", "", "0012", "0001", "474,0", "6,900", "64 QAM"}));
    EXPECT_EQ(Row(4), (std::vector<QString>{"3", "", "0011", "0001", "862,0", "6,900", "?"}));
}

TEST_F(NitAnalyseTest, NoValidNitAndBadSectionsEndTheReadingWithTheirBox) {
    struct Case {
        const char* what;
        std::vector<sim::Bytes> sections;
        bool switching;
        const char* box;
    };
    sim::Bytes flipped = kSection;
    // The flip leaves the length bytes alone, so it is the checksum that has to catch it.
    flipped[20] ^= 0x40;
    sim::Bytes tooLong = kSection;
    tooLong[1] = 0xF5;
    tooLong[2] = 0x12;   // 1,298: past the section's room
    sim::Bytes tooShort = kSection;
    tooShort[1] = 0xF0;
    tooShort[2] = 0x01;
    const Case cases[] = {
        {"switching", {}, true, "Keine gültige NIT vorhanden!"},
        {"flipped byte", {flipped}, false, "CRC-Fehler!"},
        {"second section wrong", {kSection, flipped}, false, "CRC-Fehler!"},
        {"section_length past its slot", {tooLong}, false, "CRC-Fehler!"},
        {"section_length below 2", {tooShort}, false, "CRC-Fehler!"},
    };
    for (const Case& c : cases) {
        controller.nitSections = c.sections;
        controller.nitSwitching = c.switching;
        // Earlier requests are dropped, so that Pieces() counts those of the current case.
        headEnd.requests.clear();
        NIT_Analyse& d = OpenAnalysis();
        desktop.ExpectMessageBox(QString::fromUtf8(c.box), QString::fromLatin1(ui::kAppTitle), ui::MB_OK);
        d.ButtonItem(IDC_NITAN_READ).Click();
        // With a good first section and a bad second one the version stays empty too, so a partial
        // result is not shown.
        EXPECT_TRUE(d.GetItemText(IDC_NITAN_VERSION).isEmpty()) << c.what;
        EXPECT_EQ(d.Grid().GetRows(), 3) << c.what;
        // The case is found by its text, so renaming it in the table would silently skip this
        // check. A length of 0x512 must stop the reading after the first piece.
        if (std::string(c.what) == "section_length past its slot") {
            EXPECT_EQ(Pieces().size(), 1u);
        }
    }
}

TEST_F(NitAnalyseTest, AtMostTenSectionsAreRead) {
    sim::SimNit n;
    for (int k = 0; k < 12; ++k) {
        n.streams = {{uint16_t(k), 1, 0x01000000, 3, 0x0069000, true}};
        // Each section names 11 as the last section number, which announces twelve in all.
        controller.nitSections.push_back(sim::BuildNitSection(n, k, 11));
    }
    NIT_Analyse& d = OpenAnalysis();
    d.ButtonItem(IDC_NITAN_READ).Click();
    EXPECT_EQ(Pieces().size(), 10u);
    EXPECT_EQ(d.Grid().GetRows(), 12);   // the ten sections read
    // The label counts the announced sections, 11 + 1, and not the ten that were read.
    EXPECT_EQ(d.GetItemText(IDC_NITAN_VERSION), QStringLiteral("0   (12 sections)"));
}

}  // namespace
}  // namespace nittest
