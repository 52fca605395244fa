/*
 * Exercises the dialog that shows the planned outputs of all cards in two views, a channel list
 * and a frequency list. The tests write card, stream and project records straight into the global
 * project data, then either build and sort a list and read its entries, or open the window and
 * drive it by timer, wheel, scroll bar and mouse. Building comes before sorting, and checks by
 * index rely on the sorted order. The globals outlive a single test, so the fixture resets them
 * around each one. Drawing is checked by counting coloured pixels and by a paint device that
 * records texts.
 */
#include "planning/W_KanalProgTabDlg.h"

#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "model/CardTypeSettings.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "planning/FrameMessage.h"
#include "planning/TimerId.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>
#include <QWidget>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <tuple>
#include <vector>

namespace {

using Dlg = W_KanalProgTabDlg;
using S = CardStreamRecord;

// Stands in for the main window as owner of the dialog. It keeps the message numbers in order of
// arrival and drops both parameters, so tests can check what was sent and how often.
class MessageLog : public ui::Window {
public:
    std::vector<unsigned> messages;
    void OnMessage(unsigned msg, uintptr_t, intptr_t) override { messages.push_back(msg); }
};

class KanalProgTabTest : public ::testing::Test {
protected:
    // The channel raster is put aside because a test overwrites one of its rows and the row count.
    // The three switches get fixed start values, since the code under test reads or changes them.
    void SetUp() override {
        ResetProject();
        savedRaster_ = g_tvChannelTable;
        savedRows_ = g_tvChannelCount;
        g_extendedFunctions = 0;
        g_warnFmRaster = 1;
        g_channelOverviewDirty = 0;
    }
    // The window goes first, so it no longer exists when the globals it works with are put back.
    void TearDown() override {
        dlg_.DestroyWindow();
        g_tvChannelTable = savedRaster_;
        g_tvChannelCount = savedRows_;
        g_extendedFunctions = 0;
        g_warnFmRaster = 1;
        g_channelOverviewDirty = 0;
    }

    // Sets nothing but the card type. Calling it again on a used slot changes the type and keeps
    // labels, frequencies and flags from before, which the capacity test relies on.
    static CardRecord& Plan(int u, int s, int type) {
        Card(u, s).SetU8(CardRecord::kCardType, uint8_t(type));
        return Card(u, s);
    }
    // Channel A or B: label, frequency in 0.1 MHz (FM cards: their FM form) and name.
    static void SetA(CardRecord& c, const char* label, int freq, const char* name) {
        // The frequency is stored as four BCD digits. For TV 4712 means 471.2 MHz; for FM 9600
        // means 96.00 MHz, and 550 stands for 105.50 MHz because the leading 1 has no digit of its
        // own.
        c.SetText(CardRecord::kOutputChannel, QString::fromUtf8(label));
        c.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(freq));
        c.SetText(CardRecord::kName, QString::fromUtf8(name));
    }
    static void SetB(CardRecord& c, const char* label, int freq, const char* name) {
        c.SetText(CardRecord::kOutputChannelB, QString::fromUtf8(label));
        c.SetBcd(CardRecord::kOutputFrequencyB, IntToBcdWord(freq));
        c.SetText(CardRecord::kNameB, QString::fromUtf8(name));
    }
    // Writes the whole flags byte, so other bits in it are lost. An output marked this way must
    // not show up in a list.
    static void Off(CardRecord& c, size_t flagsField) { c.SetU8(flagsField, 0x10); }
    // The input number sits in the upper 16 bits and the lower half becomes zero. Outputs count
    // from 0 but inputs from 1: input 3 is the one whose name is at OutputName(2).
    static void SetSource(int u, int s, int output, int input) {
        CardStream(u, s).SetU32(S::kTcOutputSettings + TcOutputSettingsEntry::kSize * size_t(output), uint32_t(input) << 16);
    }
    // Writes the service name inside the settings entry of one output: list start, plus entry size
    // times output, plus the offset of the name. The field is 21 bytes long.
    static void SetTcName(int u, int s, int output, const char* name) {
        const auto at = uint32_t(S::kTcOutputSettings + TcOutputSettingsEntry::kSize * size_t(output) +
                                 TcOutputSettingsEntry::kServiceName.offset);
        CardStream(u, s).SetText(TextField{at, 21}, QString::fromUtf8(name));
    }
    // Switches on an output of the stream record and puts its channel label into the first 5 bytes
    // of the output's program block. Program names of 21 bytes each follow the label.
    static void EnableOutput(int u, int s, int output, const char* label) {
        CardStream(u, s).SetU16(S::OutputFlags(output), 1);
        CardStream(u, s).SetText(TextField{uint32_t(S::OutputPrograms(output)), 5}, QString::fromUtf8(label));
    }
    // Channel B is off, so each such card brings exactly one entry to the frequency list.
    static void FmCard(int u, int s, int fmFreq) {
        CardRecord& c = Plan(u, s, 81);
        SetA(c, "", fmFreq, "Radio");
        Off(c, CardRecord::kFlagsB);
    }
    // Byte 0 holds the number of segments and the segment numbers follow from byte 1. Bytes past
    // the new count keep their old value.
    static void Segments(int u, int s, std::initializer_list<int> segs) {
        SegmentAssignment& a = g_segmentAssignment[u * kSlotsPerUnit + s];
        a.SetU8(0, uint8_t(segs.size()));
        int i = 1;
        for (int seg : segs) a.SetU8(size_t(i++), uint8_t(seg));
    }
    // Layout of the stored placement: a flags byte, then x, y, width and height as 16-bit values
    // at offsets 2, 4, 6 and 8. In the flags 0x80 marks the placement as valid, 0x40 selects the
    // frequency view, and the low six bits hold the first shown entry.
    static void SetPlacement(uint8_t flags, int x, int y, int w, int h) {
        const size_t at = ProjectBlock::kChannelOverviewPlacement;
        g_project.SetU8(at, flags);
        g_project.SetU16(at + 2, uint16_t(x));
        g_project.SetU16(at + 4, uint16_t(y));
        g_project.SetU16(at + 6, uint16_t(w));
        g_project.SetU16(at + 8, uint16_t(h));
    }
    // Pixels of the painted window that are clearly red or clearly green.
    std::pair<int, int> RedAndGreenPixels() {
        // Grabbing paints the canvas afresh, so the picture reflects the list as it is now.
        const QImage img = dlg_.Canvas()->grab().toImage();
        int red = 0, green = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.red() > 180 && c.green() < 90 && c.blue() < 90) ++red;
                // The distance of more than 50 between green and red keeps dark, nearly grey edge
                // pixels out: (60, 100, 60) does not count. No pixel can count for both colours,
                // as red needs a red part above 180 and green one below 90.
                if (c.green() > 90 && c.red() < 90 && c.blue() < 90 && c.green() - c.red() > 50) ++green;
            }
        return {red, green};
    }

    TvChannelTable savedRaster_;
    int savedRows_ = 0;
    test::TempProgramDir dir_;
    test::ScriptedDesktop desk_;
    MessageLog owner_;
    // Declared last because it holds the address of owner_; members are destroyed in reverse
    // order, so the dialog goes before its owner.
    Dlg dlg_{&owner_};
};

// Cards of many types are planned in an order that differs from their frequencies, so the expected
// rows check the sorting as well. Outputs that are off, FM cards and units past the unit count
// must be missing.
TEST_F(KanalProgTabTest, ChannelListTakesEachOutputWithItsNameStreamAndContent) {
    g_project.SetI32(ProjectBlock::kUnitCount, 2);
    g_tvChannelCount = 2;
    std::strcpy(g_tvChannelTable[1].label, "K 4");
    // The two bytes are BCD digits, 0622 for 62.2 MHz. The second output of the card in unit 1,
    // slot 0 has that frequency but no label, so its "K 4" must be found through this raster row.
    g_tvChannelTable[1].vision[0] = 0x06;
    g_tvChannelTable[1].vision[1] = 0x22;

    CardRecord& zdf = Plan(0, 0, 96);
    SetA(zdf, "K21", 4712, "ZDF HD");
    zdf.SetText(CardRecord::kProgramNames.Entry(0), QStringLiteral("P1"));
    // Entries 1 and 2 stay empty, and the content names must come out as P1 and P4 without gaps.
    zdf.SetText(CardRecord::kProgramNames.Entry(3), QStringLiteral("P4"));
    CardRecord& ard = Plan(0, 1, 80);
    SetA(ard, "K 5", 1752, "ARD");
    SetB(ard, "K 6", 1825, "aus");
    Off(ard, CardRecord::kFlagsB);
    CardRecord& pal = Plan(0, 2, 104);
    SetA(pal, "S 7", 1400, "");
    // With the program name empty the row shows "belegt", while the service name appears as stream
    // name.
    pal.SetText(CardRecord::kServiceName, QStringLiteral("Das Erste"));
    SetA(Plan(0, 3, 81), "", 9600, "Radio");   // FM: not a channel
    // For this type the planned name "x" is not shown; the row carries a fixed text instead.
    SetA(Plan(0, 4, 110), "K30", 5460, "x");
    CardRecord& tc = Plan(0, 5, 200);
    SetA(tc, "K35", 6000, "Tuner A");
    SetB(tc, "K36", 6080, "Tuner B");
    CardStream(0, 5).SetText(S::OutputName(2), QStringLiteral("Eingang 3"));
    // Output 0 takes input 3 and so shows "Eingang 3". Output 2 takes input 2, which has the name
    // of channel B, "Tuner B". Output 1 gets no source and shows "?".
    SetSource(0, 5, 0, 3);
    SetSource(0, 5, 2, 2);
    SetTcName(0, 5, 0, "Svc1");
    EnableOutput(0, 5, 2, "K40");
    CardStream(0, 5).SetBcd(S::kTcOutputs + 2 * TcOutputEntry::kSize, IntToBcdWord(6232));
    CardRecord& two = Plan(1, 0, 88);
    SetA(two, "K 2", 482, "RTL");
    Off(two, CardRecord::kFlagsB);
    // Second frequency of the same channel; its name is program name entry 1, not the card's name.
    two.SetBcd(CardRecord::kOutputFrequency2, IntToBcdWord(622));
    two.SetText(CardRecord::kProgramNames.Entry(1), QStringLiteral("RTL2"));
    Off(two, CardRecord::kFlags2B);
    CardRecord& sf = Plan(1, 1, 149);
    Off(sf, CardRecord::kFlags);
    Off(sf, CardRecord::kFlagsB);
    EnableOutput(1, 1, 2, "K50");
    CardStream(1, 1).SetBcd(S::OutputTuning(2), IntToBcdWord(3060));
    // Skips the 5 bytes of the label and the 21 of the first program name to reach the second one.
    CardStream(1, 1).SetText(TextField{uint32_t(S::OutputPrograms(2) + 5 + 21), 21}, QStringLiteral("Q2"));
    // Channel A is off, so the single row comes from channel B with B's own name and service name.
    CardRecord& twin = Plan(1, 2, 209);
    Off(twin, CardRecord::kFlags);
    SetB(twin, "K45", 6632, "Zwei");
    twin.SetText(CardRecord::kServiceNameB, QStringLiteral("SvcB"));
    SetA(Plan(2, 0, 96), "K60", 7000, "beyond the units");

    dlg_.BuildChannelList();
    dlg_.SortChannelList();
    using Row = std::tuple<QString, QString, double, int, QString>;
    std::vector<Row> rows;
    for (int i = 0; i < dlg_.ChannelCount(); ++i) {
        const Dlg::ChannelEntry& e = dlg_.Channel(i);
        rows.emplace_back(e.label, e.programName, e.frequency, e.flags, e.streamName);
    }
    // In the rows with non-zero flags the low digit is 1 plus twice the output index: 1 for output
    // 0, 3 for output 1, 5 for output 2.
    const std::vector<Row> expected = {
        {"K 2", "RTL", 48.2, 0, ""},
        {"K 4", "RTL2", 62.2, 0, ""},
        {"S 7", "belegt", 140.0, 0x11, "Das Erste"},
        {"K 5", "ARD", 175.2, 0, ""},
        {"K50", "belegt", 306.0, 0x25, ""},
        {"K21", "ZDF HD", 471.2, 0x21, ""},
        {"K30", "AV QAM (TP AV)", 546.0, 0x21, ""},
        {"K35", "Eingang 3", 600.0, 0x11, "Svc1"},
        {"K36", "?", 608.0, 0x13, ""},
        {"K40", "Tuner B", 623.2, 0x15, ""},
        {"K45", "Zwei", 663.2, 0x13, "SvcB"},
    };
    // Stops the test on a wrong count, because the loop and the two checks after it use fixed
    // positions.
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(std::get<0>(rows[i]), std::get<0>(expected[i])) << i;
        EXPECT_EQ(std::get<1>(rows[i]), std::get<1>(expected[i])) << i;
        // Tenths of a MHz have no exact binary form, so this field needs a tolerance and the
        // tuples cannot be compared whole.
        EXPECT_NEAR(std::get<2>(rows[i]), std::get<2>(expected[i]), 1e-9) << i;
        EXPECT_EQ(std::get<3>(rows[i]), std::get<3>(expected[i])) << i;
        EXPECT_EQ(std::get<4>(rows[i]), std::get<4>(expected[i])) << i;
    }
    // Positions after sorting: 5 is K21 and 4 is K50.
    EXPECT_EQ(dlg_.ContentNames(dlg_.Channel(5)), QStringList({"P1", "P4"}));
    EXPECT_EQ(dlg_.ContentNames(dlg_.Channel(4)), QStringList({"Q2"}));
}

// A paint device that keeps every text drawn on it with its place.
class TextRecorder : public QPaintDevice {
public:
    struct Item {
        QPointF at;
        QString text;
        qreal width;
    };
    std::vector<Item> items;
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    // Describes a 300 by 600 page at 96 dpi. The pixel ratio is asked for in scaled form, so the
    // plain default of 1 would yield a ratio close to zero and spoil the painter's coordinates.
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth: return 300;
        case PdmHeight: return 600;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        case PdmDepth: return 32;
        default: return 1;
        }
    }

private:
    // Accepts every drawing call but acts on text alone; lines, polygons and pixmaps vanish.
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder& owner) : owner_(owner) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawLines(const QLineF*, int) override {}
        // The point is the start of the text's baseline, so texts of one line share their y. The
        // width is measured with the font the text is drawn in.
        void drawTextItem(const QPointF& p, const QTextItem& item) override {
            owner_.items.push_back({p, item.text(), QFontMetricsF(item.font()).horizontalAdvance(item.text())});
        }
        Type type() const override { return User; }

    private:
        TextRecorder& owner_;
    };
    // Mutable because paintEngine() is const yet has to hand out a pointer through which the
    // painter changes the engine.
    mutable Engine engine_{*this};
};

// With the font in use, no text of a line runs into the next column.
TEST_F(KanalProgTabTest, ColumnsMakeRoomForTheirTexts) {
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    CardRecord& pal = Plan(0, 0, 104);
    SetA(pal, "S 7", 1400, "Ein recht langer Name");
    CardRecord& zdf = Plan(0, 1, 96);
    SetA(zdf, "K21", 4712, "ZDF HD");
    zdf.SetText(CardRecord::kProgramNames.Entry(0), QStringLiteral("Programm 1"));
    for (int frequencyView : {0, 1}) {
        SCOPED_TRACE(frequencyView);
        // The dialog starts in the channel view, so the first pass leaves it alone and the second
        // switches by double click.
        if (dlg_.IsFrequencyView() != bool(frequencyView)) dlg_.OnLButtonDblClk();
        TextRecorder device;
        QPainter p(&device);
        dlg_.Paint(p, 600);
        p.end();
        // Without enough recorded texts the pair loop below would pass without comparing anything.
        ASSERT_GE(device.items.size(), 4u);
        for (const TextRecorder::Item& a : device.items)
            for (const TextRecorder::Item& b : device.items) {
                // Compares texts on the same baseline, within half a pixel, where b starts to the
                // right of a. A text at x 10 with width 40 needs the next one to start beyond 50;
                // merely touching fails too.
                if (&a == &b || std::abs(a.at.y() - b.at.y()) > 0.5 || b.at.x() <= a.at.x()) continue;
                EXPECT_LT(a.at.x() + a.width, b.at.x()) << a.text.toStdString() << " runs into " << b.text.toStdString();
            }
    }
}

TEST_F(KanalProgTabTest, FrequencyListHasEveryOutputWithItsText) {
    CardRecord& fm = Plan(0, 0, 81);
    SetA(fm, "", 9600, "Radio A");
    SetB(fm, "", 550, "Radio B");
    CardRecord& multi = Plan(0, 1, 162);
    // Each program takes 4 bytes: a flags byte first and the BCD frequency at offset 2. The loop
    // writes 88.00 to 92.00 MHz, but this card type yields four programs, so the fifth, 92.00, is
    // not expected.
    for (int k = 0; k < 5; ++k) multi.SetBcd(CardRecord::kFmPrograms + 4 * size_t(k) + 2, IntToBcdWord(8800 + 100 * k));
    multi.SetText(CardRecord::kFmProgramNames.Entry(0), QStringLiteral("Eins"));
    multi.SetU8(CardRecord::kFmPrograms + 4, 0x80);   // program 2 off
    CardRecord& pal = Plan(3, 0, 96);                 // beyond the project's units: still listed
    SetA(pal, "K21", 4712, "Analog");
    Off(pal, CardRecord::kFlagsB);
    CardRecord& qam = Plan(0, 2, 97);
    SetA(qam, "K22", 4720, "Digital");
    Off(qam, CardRecord::kFlagsB);
    CardRecord& dvb = Plan(0, 3, 104);
    SetA(dvb, "S 7", 1400, "name");
    dvb.SetText(CardRecord::kServiceName, QStringLiteral("Dienst"));
    Off(dvb, CardRecord::kFlagsB);
    // Cards of this type bring no entry, although a frequency and a name are set.
    SetA(Plan(0, 4, 129), "", 9000, "skipped");
    CardRecord& two = Plan(0, 5, 88);
    SetA(two, "K 2", 482, "RTL");
    Off(two, CardRecord::kFlagsB);
    two.SetBcd(CardRecord::kOutputFrequency2, IntToBcdWord(622));
    two.SetText(CardRecord::kProgramNames.Entry(1), QStringLiteral("RTL2"));
    // Channel B's main output is off, but its second frequency has flags of its own and is still
    // listed, as 63.0 MHz with B's program name entry 1.
    two.SetBcd(CardRecord::kOutputFrequency2B, IntToBcdWord(630));
    two.SetText(CardRecord::kProgramNamesB.Entry(1), QStringLiteral("VOX2"));
    CardRecord& twin = Plan(0, 6, 209);
    Off(twin, CardRecord::kFlags);
    SetB(twin, "K25", 5060, "nameB");
    // Where a service name is set, this list shows it in place of the card's name: "SvcB", not
    // "nameB".
    twin.SetText(CardRecord::kServiceNameB, QStringLiteral("SvcB"));
    CardRecord& tc = Plan(0, 7, 198);
    SetA(tc, "K26", 5140, "name");
    Off(tc, CardRecord::kFlagsB);
    // The name from the output settings wins over the card's own "name".
    SetTcName(0, 7, 0, "TcA");
    SetTcName(0, 7, 2, "Tc3");
    EnableOutput(0, 7, 2, "K27");
    CardStream(0, 7).SetBcd(S::kTcOutputs + 2 * TcOutputEntry::kSize, IntToBcdWord(5220));

    dlg_.BuildFrequencyList();
    dlg_.SortFrequencyList();
    using Row = std::tuple<QString, QString, int, double>;
    std::vector<Row> rows;
    for (int i = 0; i < dlg_.FrequencyCount(); ++i) {
        const Dlg::FrequencyEntry& e = dlg_.Frequency(i);
        rows.emplace_back(e.frequencyText, e.programName, e.flags, e.value);
    }
    // TV texts have three digits, a comma and one decimal, and their value drops the tenths:
    // "471,2" goes with 471.0. FM texts use a point and two decimals and keep the fraction in the
    // value. Flags are 2 for FM and 1 for the card of type 97.
    const std::vector<Row> expected = {
        {"048,2", "RTL", 0, 48.0},       {"062,2", "RTL2", 0, 62.0},   {"063,0", "VOX2", 0, 63.0},
        {"88.00", "Eins", 2, 88.0},      {"90.00", "belegt", 2, 90.0}, {"91.00", "belegt", 2, 91.0},
        {"96.00", "Radio A", 2, 96.0},   {"105.50", "Radio B", 2, 105.5},
        {"140,0", "Dienst", 0, 140.0},   {"471,2", "Analog", 0, 471.0}, {"472,0", "Digital", 1, 472.0},
        {"506,0", "SvcB", 0, 506.0},     {"514,0", "TcA", 0, 514.0},    {"522,0", "Tc3", 0, 522.0},
    };
    // Whole tuples can be compared here, since whole and half MHz values are exact in binary.
    EXPECT_EQ(rows, expected);
}

TEST_F(KanalProgTabTest, ListsNeverGrowBeyondTheirCapacity) {
    g_project.SetI32(ProjectBlock::kUnitCount, kMaxUnits);
    // This card brings a single entry, so the count runs 1, 5, 9 and on instead of in multiples of
    // four.
    SetA(Plan(0, 0, 96), "K21", 4712, "first");
    CardRecord& fmFirst = Plan(0, 0, 96);
    (void)fmFirst;
    for (int u = 0; u < kMaxUnits; ++u)
        for (int s = 0; s < kSlotsPerUnit; ++s) {
            if (u == 0 && s == 0) continue;
            CardRecord& c = Plan(u, s, 198);
            SetA(c, "K30", 5460, "a");
            SetB(c, "K31", 5540, "b");
            EnableOutput(u, s, 2, "K32");
            EnableOutput(u, s, 3, "K33");
        }
    // 1 + 29 x 4 entries leave room for one more card, which brings four.
    dlg_.BuildChannelList();
    EXPECT_EQ(dlg_.ChannelCount(), Dlg::kMaxChannelEntries);

    // Only the types change; the outputs written above stay in the records. Slot 0 then becomes a
    // card with two entries, so the count runs 2, 10, 18 and on.
    for (int u = 0; u < kMaxUnits; ++u)
        for (int s = 0; s < kSlotsPerUnit; ++s) Plan(u, s, 128);
    CardRecord& two = Plan(0, 0, 80);
    SetA(two, "K5", 1752, "a");
    SetB(two, "K6", 1825, "b");
    // 2 + 49 x 8 entries leave room for one more card, which brings eight.
    dlg_.BuildFrequencyList();
    EXPECT_EQ(dlg_.FrequencyCount(), Dlg::kMaxFrequencyEntries);
}

// The boundary lies between the two cases: 96.00 and 96.20 MHz are too close, 96.00 and 96.30 are
// far enough apart.
TEST_F(KanalProgTabTest, FmProgramsCloserThanTheRasterAreRed) {
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    // The flags 0xC0 open the window in the frequency view at entry 0, where the colours are
    // painted.
    SetPlacement(0xC0, 10, 100, 240, 550);
    ASSERT_TRUE(dlg_.CreateModeless());
    const struct {
        int second;
        bool close;
    } cases[] = {{9620, true}, {9630, false}};
    for (const auto& c : cases) {
        FmCard(0, 0, 9600);
        FmCard(0, 1, c.second);
        dlg_.BuildFrequencyList();
        dlg_.SortFrequencyList();
        ASSERT_EQ(dlg_.FrequencyCount(), 2);
        // Index 0 stands for the pair made of entry 0 and the one after it, so the list must be
        // sorted first.
        EXPECT_EQ(dlg_.IsCloseFmPair(0), c.close) << c.second;
        const auto [red, green] = RedAndGreenPixels();
        // Both entries of a close pair turn red, so no green may be left; otherwise both are green
        // and no red appears.
        EXPECT_EQ(red > 0, c.close) << c.second;
        EXPECT_EQ(green > 0, !c.close) << c.second;
    }
}

// The carriers are 0.10 MHz apart, too close by distance alone. With the segment function on,
// cards without a common segment do not disturb each other: {3} shares nothing with {1, 2}, {5, 2}
// shares 2, and an empty assignment shares nothing.
TEST_F(KanalProgTabTest, WithNetworkSegmentsOnlyPairsOnACommonSegmentCount) {
    FmCard(0, 0, 9600);
    FmCard(0, 1, 9610);
    g_extendedFunctions = kExtNetworkSegments;
    Segments(0, 0, {1, 2});
    const struct {
        std::vector<int> other;
        bool close;
    } cases[] = {{{}, false}, {{3}, false}, {{5, 2}, true}};
    for (const auto& c : cases) {
        // Index 1 is unit 0, slot 1. Clearing removes the numbers a previous case has left behind.
        g_segmentAssignment[1].Clear();
        SegmentAssignment& a = g_segmentAssignment[1];
        a.SetU8(0, uint8_t(c.other.size()));
        for (size_t i = 0; i < c.other.size(); ++i) a.SetU8(i + 1, uint8_t(c.other[i]));
        dlg_.BuildFrequencyList();
        dlg_.SortFrequencyList();
        EXPECT_EQ(dlg_.IsCloseFmPair(0), c.close) << c.other.size();
    }
    g_extendedFunctions = 0;
    EXPECT_TRUE(dlg_.IsCloseFmPair(0));
}

TEST_F(KanalProgTabTest, TickStoresPlacementAndWarnsOnceAboutTheFmRaster) {
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    FmCard(0, 0, 9600);
    FmCard(0, 1, 9620);
    ASSERT_TRUE(dlg_.CreateModeless());
    EXPECT_FALSE(dlg_.IsFrequencyView());
    EXPECT_TRUE(dlg_.HasTimer(TiChannelViewSave));

    // Nothing marked: only the placement is stored.
    dlg_.OnTimer(TiChannelViewSave);
    EXPECT_FALSE(dlg_.IsFrequencyView());
    // Just the valid bit: channel view, first entry 0.
    EXPECT_EQ(g_project.U8(ProjectBlock::kChannelOverviewPlacement), 0x80);

    g_channelOverviewDirty = 1;
    // The answers are queued before the tick because the boxes come up inside the OnTimer call.
    // Answering the second with No is what clears g_warnFmRaster.
    desk_.ExpectMessageBox(QStringLiteral("Das UKW-Frequenzraster ist ungültig!"), QString(),
                           ui::MB_OK | ui::MB_ICONWARNING, ui::IDOK);
    desk_.ExpectMessageBox(QStringLiteral("Weiterhin auf Fehler im UKW-Frequenzraster hinweisen?"), QString(),
                           ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    dlg_.OnTimer(TiChannelViewSave);
    EXPECT_EQ(g_channelOverviewDirty, 0);
    EXPECT_TRUE(dlg_.IsFrequencyView());
    EXPECT_EQ(dlg_.GetWindowText(), "Frequenzübersicht");
    EXPECT_EQ(g_warnFmRaster, 0);

    // Switched off: the view still changes, no box comes.
    dlg_.OnLButtonDblClk();
    EXPECT_EQ(dlg_.GetWindowText(), "Kanalbelegung");
    g_channelOverviewDirty = 1;
    dlg_.OnTimer(TiChannelViewSave);
    EXPECT_TRUE(dlg_.IsFrequencyView());
    dlg_.OnTimer(TiChannelViewSave);
    // After a further tick the stored flags also carry the view: 0x80 | 0x40 = 0xC0.
    EXPECT_EQ(g_project.U8(ProjectBlock::kChannelOverviewPlacement), 0xC0);
    // Still the two boxes from the first warning.
    EXPECT_EQ(desk_.Boxes().size(), 2u);
}

TEST_F(KanalProgTabTest, PlacementIsRestoredOnlyOnAScreen) {
    const QRect fallback(10, 100, 240, 550);
    const struct {
        uint8_t flags;
        QRect stored, shown;
        bool frequencyView;
        int top;
    } cases[] = {
        {0xC5, {50, 60, 300, 400}, {50, 60, 300, 400}, true, 5},
        {0x83, {50, 60, 300, 400}, {50, 60, 300, 400}, false, 3},
        {0x05, {50, 60, 300, 400}, fallback, false, 5},           // not valid
        {0x80, {30000, 60, 300, 400}, fallback, false, 0},        // beyond every screen
        {0x80, {50, 60, 0, 0}, fallback, false, 0},               // nothing of it visible
    };
    for (const auto& c : cases) {
        SetPlacement(c.flags, c.stored.x(), c.stored.y(), c.stored.width(), c.stored.height());
        // The placement is read when the window is created, so each case needs a new dialog.
        Dlg dlg;
        ASSERT_TRUE(dlg.CreateModeless());
        EXPECT_EQ(QRect(dlg.Widget()->pos(), dlg.Widget()->size()), c.shown) << int(c.flags);
        EXPECT_EQ(dlg.IsFrequencyView(), c.frequencyView);
        EXPECT_EQ(dlg.GetWindowText(), c.frequencyView ? "Frequenzübersicht" : "Kanalbelegung");
        EXPECT_EQ(dlg.ShownTop(), c.top);
        dlg.DestroyWindow();
    }
}

TEST_F(KanalProgTabTest, ScrolledEntryIsKeptInSixBits) {
    ASSERT_TRUE(dlg_.CreateModeless());
    // The list is empty here and the thumb position is taken as given, without a limit.
    dlg_.OnVScroll(Dlg::Scroll::Thumb, 70);
    EXPECT_EQ(dlg_.ShownTop(), 70);
    dlg_.Widget()->move(40, 50);
    dlg_.Widget()->resize(250, 500);
    dlg_.OnTimer(TiChannelViewSave);
    const size_t at = ProjectBlock::kChannelOverviewPlacement;
    // Six bits hold at most 63, so 70 wraps to 70 - 64 = 6, and a reopened window starts at entry
    // 6.
    EXPECT_EQ(g_project.U8(at), 0x80 | 6);
    EXPECT_EQ(g_project.U16(at + 2), 40);
    EXPECT_EQ(g_project.U16(at + 4), 50);
    EXPECT_EQ(g_project.U16(at + 6), 250);
    EXPECT_EQ(g_project.U16(at + 8), 500);
    Dlg again;
    ASSERT_TRUE(again.CreateModeless());
    EXPECT_EQ(again.ShownTop(), 6);
    EXPECT_EQ(QRect(again.Widget()->pos(), again.Widget()->size()), QRect(40, 50, 250, 500));
    again.DestroyWindow();
}

TEST_F(KanalProgTabTest, WheelAndScrollBarMoveTheFirstEntryWithinTheList) {
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    for (int s = 0; s < 5; ++s) SetA(Plan(0, s, 96), "K21", 4712 + s, "x");
    ASSERT_TRUE(dlg_.CreateModeless());
    // Scrolling is limited by the number of entries, so the list must be filled first. With five
    // entries the last possible top is 4.
    dlg_.BuildChannelList();
    ASSERT_EQ(dlg_.ChannelCount(), 5);
    const struct {
        int delta, top;
    } wheel[] = {{-240, 2}, {119, 2}, {-119, 2}, {-120, 3}, {-360, 4}, {240, 2}, {600, 0}};
    for (const auto& w : wheel) {
        dlg_.OnMouseWheel(w.delta);
        EXPECT_EQ(dlg_.ShownTop(), w.top) << w.delta;
    }
    const struct {
        Dlg::Scroll how;
        int top;
    } bar[] = {{Dlg::Scroll::LineUp, 0},   {Dlg::Scroll::PageDown, 4}, {Dlg::Scroll::LineDown, 4},
               {Dlg::Scroll::LineUp, 3},   {Dlg::Scroll::PageUp, 0}};
    for (const auto& b : bar) {
        dlg_.OnVScroll(b.how);
        EXPECT_EQ(dlg_.ShownTop(), b.top) << int(b.how);
    }
    // Each view keeps its own first entry.
    dlg_.OnVScroll(Dlg::Scroll::Thumb, 2);
    dlg_.OnLButtonDblClk();
    EXPECT_EQ(dlg_.ShownTop(), 0);
    dlg_.OnLButtonDblClk();
    EXPECT_EQ(dlg_.ShownTop(), 2);
}

TEST_F(KanalProgTabTest, MouseOnTheWindowSwitchesViewsAndScrolls) {
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    for (int s = 0; s < 4; ++s) SetA(Plan(0, s, 96), "K21", 4712 + s, "x");
    ASSERT_TRUE(dlg_.CreateModeless());
    QWidget* canvas = dlg_.Canvas();
    const QPointF at(20, 40);
    // Sent through Qt to the canvas, so the path from widget event to dialog handler is tested
    // too, not just the handler.
    QMouseEvent press(QEvent::MouseButtonDblClick, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(canvas, &press);
    EXPECT_TRUE(dlg_.IsFrequencyView());
    EXPECT_EQ(dlg_.GetWindowText(), "Frequenzübersicht");
    // Fills the list of the view just switched to; with it empty, the wheel would have no entries
    // to move through.
    dlg_.BuildFrequencyList();
    QWheelEvent towardsUser(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier,
                            Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &towardsUser);
    EXPECT_EQ(dlg_.ShownTop(), 2);
}

TEST_F(KanalProgTabTest, CancelAsksTheMainWindowToCloseAndKeepsTheWindow) {
    ASSERT_TRUE(dlg_.CreateModeless());
    dlg_.SendNotify(ui::IDCANCEL, ui::Notify::Clicked);
    dlg_.Widget()->close();
    dlg_.OnOK();
    // Lets messages that were posted rather than sent directly reach the owner before the check.
    QCoreApplication::processEvents();
    // Three attempts to leave the dialog give two messages, and the window stays open and visible:
    // closing it is left to the owner.
    EXPECT_EQ(owner_.messages, std::vector<unsigned>({FmChannelViewClosed, FmChannelViewClosed}));
    EXPECT_TRUE(dlg_.IsCreated());
    EXPECT_TRUE(dlg_.Widget()->isVisible());
}

TEST_F(KanalProgTabTest, ProgramDirectoryIsKeptAsEightBitText) {
    dlg_.SetProgramDirectory(QStringLiteral("/home/anlage/Köln"));
    // The umlaut must become the single byte F6, where UTF-8 would need two. The escape ends
    // before the "l", as that is no hex digit.
    EXPECT_EQ(dlg_.ProgramDirectory(), QByteArray("/home/anlage/K\xF6ln"));
    dlg_.SetProgramDirectory(QString(300, QLatin1Char('x')));
    // Longer paths are cut to 259 bytes.
    EXPECT_EQ(dlg_.ProgramDirectory().size(), 259);
}

}  // namespace
