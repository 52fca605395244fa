// The transmodulator editors opened from the planning window's rows, and
// their changes through a saved and reopened project file.
#include <array>
#include <cstring>

#include "QamTestSupport.h"
#include "cards/receivers/CatOptionControls.h"
#include "bus/CardTables.h"
#include "harness/ProjectRoundTrip.h"
#include "model/ProjectFile.h"

namespace {

using qamtest::QamEditorTest;
using F = Karte_AV_QAM_Dlg::Field;

// Opens the transmodulator editors as the planning window does, edits records through them and
// checks that the edits survive saving and reopening the project. The two file tests share one
// path: install the configuration table codec, plan cards, type into the editors and confirm with
// OnOK, save and reopen, then compare. The codec has to be in place before saving, and the
// expected values must be held outside the project, because reopening replaces the live records.
class QamProjectFileTest : public QamEditorTest {};

TEST_F(QamProjectFileTest, EachEditorOpensFromItsCardRow) {
    const std::pair<int, int> cards[] = {{96, IDD_KARTE_D}, {103, IDD_KARTE_D}, {121, IDD_KARTE_D_TWIN}, {111, IDD_KARTE_AV_QAM}};
    for (const auto& [type, resource] : cards) {
        Install(3, type);
        // The expectations sit inside the handler, so without this flag the test would pass even
        // if no editor opened.
        bool opened = false;
        desktop.OnModal<cards::CardEditor>(resource, [&](cards::CardEditor& e) {
            opened = true;
            EXPECT_EQ(e.GetWindowText(), "Detaileinstellungen der 4. Einsteckkarte");
            e.EndDialog(ui::IDCANCEL);
        });
        // Rows count from 1 and slots from 0: slot 3 is row 4, and the title names the 4th card.
        dlg.OpenCardEditor(4);
        Deliver();
        EXPECT_TRUE(opened) << type;
    }
}

TEST_F(QamProjectFileTest, EditedRecordsComeBackByteForByte) {
    InstallConfigTableProjectCodec();
    Install(0, 96);
    Install(1, 144);
    Install(2, 110);
    Run<Karte_D_Dlg>(0, [](Karte_D_Dlg& e) {
        e.CheckItem(IDC_KD_ACTIVE).Click();
        e.Combo(IDC_KD_MODULATION).SelectByUser(4);
        e.OnOK();
    });
    Run<Karte_D_TWIN_Sheet>(1, [](Karte_D_TWIN_Sheet& e) {
        e.pageA.SetItemText(IDC_TP_PACKAGE_EDIT, QStringLiteral("Stadtnetz"));
        e.optionsA.SetItemText(cards::IDC_OPT_PID_FILTER1, QStringLiteral("1FFE"));
        // 40000 lies above 32767, so it comes back right only if the ID is handled as an unsigned
        // 16-bit value from the edit field to the file.
        e.optionsB.SetItemText(IDC_TO_ON_ID, QStringLiteral("40000"));
        e.OnOK();
    });
    Run<Karte_AV_QAM_Dlg>(2, [](Karte_AV_QAM_Dlg& e) {
        e.SetItemText(IDC_AV_SERVICE_NAME, QStringLiteral("Hauskanal"));
        e.SetItemText(IDC_AV_ASI_RATE, QStringLiteral("27,5"));
        e.OnOK();
    });
    // Shows that OnOK really stored the edits. Otherwise the comparison after reopening could
    // succeed on untouched records.
    EXPECT_EQ(Card(0, 1).U16(CardRecord::kOnIdB), 40000);
    EXPECT_EQ(Card(0, 2).Ansi(CardRecord::kName), "Hauskanal");

    CardRecord records[3];
    for (int s = 0; s < 3; ++s) records[s] = Card(0, s);
    // Copies, not pointers: At() leads into the live stream record, which loading fills again.
    std::vector<uint8_t> info(CardStream(0, 2).At(CardStreamRecord::kServiceInfo),
                              CardStream(0, 2).At(CardStreamRecord::kServiceInfo) + CardStreamRecord::kServiceInfoSize);
    std::vector<uint8_t> head(CardStream(0, 2).At(0), CardStream(0, 2).At(0) + CardStreamRecord::kRouterBlockSize);

    // Stops the test if saving or opening fails; the comparisons would otherwise run against
    // records that were never reloaded.
    ASSERT_NO_FATAL_FAILURE(test::SaveAndReopenProject(dir.FilePath(QStringLiteral("Kopfstelle.m16"))));

    // Gives the offset of the first differing byte, or -1 when all n are equal, so a failure names
    // the place in the record. Both returns must be long, or the lambda's return type cannot be
    // deduced.
    auto firstDifference = [](const uint8_t* a, const uint8_t* b, size_t n) {
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return long(i);
        return -1L;
    };
    // Loading the A/V encoder's table notes that it was parsed and that its
    // levels are known; the editors' fields are all the rest.
    EXPECT_EQ(Card(0, 2).U8(CardRecord::kParamsStored), 1);
    // Puts back the value from before saving, so that this expected change does not count as a
    // difference in the comparison of whole records.
    Card(0, 2).SetU8(CardRecord::kParamsStored, records[2].U8(CardRecord::kParamsStored));
    CardStream(0, 2).SetU8(CardStreamRecord::kStreamFlags, CardStream(0, 2).U8(CardStreamRecord::kStreamFlags) & ~0x02);
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(firstDifference(Card(0, s).Bytes(), records[s].Bytes(), sizeof(CardRecord)), -1) << "slot " << s;
    EXPECT_EQ(firstDifference(CardStream(0, 2).At(CardStreamRecord::kServiceInfo), info.data(), info.size()), -1);
    EXPECT_EQ(firstDifference(CardStream(0, 2).At(0), head.data(), head.size()), -1);
}

// The A/V encoder keeps its ids and PIDs in its stream record, which reaches
// the file only inside the card's configuration table. Typed at the edges of
// their ranges, in either base, they show back after the project is saved
// and opened again (a loaded project shows ids in hex).
TEST_F(QamProjectFileTest, EncoderIdsShowBackAfterSavingAndOpening) {
    InstallConfigTableProjectCodec();
    // The entries of typed and values belong together by index, and both follow the order of
    // kAvIdEdits; moving one means moving all three.
    struct Case {
        int type;
        bool hex;
        std::array<const char*, 7> typed;   // TS-ID, ON-ID, service id, PMT, video, audio, PCR PID
        std::array<unsigned, 7> values;
    };
    // IDs have 16 bits and PIDs 13, so the upper edges are FFFF or 65535 and 1FFF or 8191. The
    // cases vary which field sits at which edge, so swapped fields show up.
    const Case cases[] = {
        {110, true, {"0000", "FFFF", "FFFF", "1FFF", "0000", "0010", "1FFF"}, {0, 0xFFFF, 0xFFFF, 0x1FFF, 0, 0x10, 0x1FFF}},
        {111, true, {"FFFF", "0000", "0001", "0000", "1FFF", "1FFE", "0000"}, {0xFFFF, 0, 1, 0, 0x1FFF, 0x1FFE, 0}},
        {110, false, {"65535", "0", "0", "8191", "16", "0", "8191"}, {0xFFFF, 0, 0, 0x1FFF, 0x10, 0, 0x1FFF}},
    };
    const QString path = dir.FilePath(QStringLiteral("Encoder.m16"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << (c.hex ? " hex" : " decimal"));
        // Each case starts from an empty project, so the unit and its bus address have to be set
        // again before a card can be planned.
        ResetProject();
        g_project.SetI32(ProjectBlock::kUnitCount, 1);
        g_project.SetBusAddress(0, 1);
        Install(2, c.type);
        g_showIdsHex = c.hex ? 1 : 0;
        bool closed = false;
        Run<Karte_AV_QAM_Dlg>(2, [&](Karte_AV_QAM_Dlg& e) {
            for (size_t k = 0; k < c.typed.size(); ++k) e.SetItemText(kAvIdEdits[k], QString::fromLatin1(c.typed[k]));
            e.SetItemText(IDC_AV_ASI_RATE, QStringLiteral("27,5"));
            e.OnOK();
            // An accepted OnOK ends the modal loop. The result is kept and asserted outside, where
            // a failure leaves the test and not just the lambda.
            closed = !e.IsModalRunning();
        });
        ASSERT_TRUE(closed);

        ASSERT_NO_FATAL_FAILURE(test::SaveAndReopenProject(path));

        Run<Karte_AV_QAM_Dlg>(2, [&](Karte_AV_QAM_Dlg& e) {
            for (size_t k = 0; k < c.values.size(); ++k) {
                const QString shown = e.GetItemText(kAvIdEdits[k]);
                // toUInt returns 0 for text it cannot read, which would pass for the fields
                // expected to be 0; ok tells the two apart.
                bool ok = false;
                // Uses the base in force after loading, not the one typed in: 65535 entered in
                // decimal may come back as FFFF and still match.
                EXPECT_EQ(shown.toUInt(&ok, g_showIdsHex ? 16 : 10), c.values[k]) << "field " << kAvIdEdits[k] << " shows " << shown.toStdString();
                EXPECT_TRUE(ok);
            }
        });
    }
}

}  // namespace
