// The network dialog: the three ways of producing the cable NIT, the
// option byte, the ids, the grid of transport streams with its order, and
// the rules of closing.
#include "NitTestSupport.h"

#include "harness/TypeText.h"
#include "model/Store.h"
#include "planning/TimerId.h"
#include "resources/LcnDialogResources.h"

namespace nittest {
namespace {

// The dialog takes its mode from three places: the option byte, the controller's generation and
// whether there is a bus system. The tests set them before the dialog opens. The generation is one
// below the number in the captions, so 2 means NK 3 and 3 means NK 4.
void SetOptions(uint8_t options, int generation, bool controller) {
    g_project.SetU8(ProjectBlock::kNitOptions, options);
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, uint8_t(generation));
    g_project.SetI32(ProjectBlock::kHasBusSystem, controller ? 1 : 0);
}

TEST_F(NitTest, ModeShownFollowsOptionsGenerationAndController) {
    struct Case {
        uint8_t options;
        int generation;
        bool controller;
        int ticked;   // the mode box ticked, 0 for none
        bool gridShown, sourceEnabled, lcnEnabled, exchangeEnabled;
    };
    // Bit 0x01 decides whether a mode box is ticked. With it and a usable controller, 0x19 ticks
    // the one-transponder box and 0x89 the one for all; 0x88 and 0x08 tick none. Under generation
    // 1, or without a controller, 0x19 and 0x89 fall back to static and the exchange buttons go
    // grey.
    const Case cases[] = {
        {0x01, 2, true, IDC_NETZ_STATIC, true, false, false, true},
        {0x19, 2, true, IDC_NETZ_ONE_TP, false, true, false, true},
        {0x89, 3, true, IDC_NETZ_ALL_TP, true, false, true, true},
        {0x88, 2, true, 0, true, true, true, true},
        {0x19, 1, true, IDC_NETZ_STATIC, true, false, false, false},
        {0x89, 3, false, IDC_NETZ_STATIC, true, false, false, false},
        {0x08, 0, false, 0, true, false, false, false},
    };
    for (const Case& c : cases) {
        SetOptions(c.options, c.generation, c.controller);
        NetzwerkDLG& d = Open();
        const std::string what = "options " + std::to_string(c.options) + " NK " + std::to_string(c.generation + 1);
        // All three boxes are compared, so a second tick beside the expected one fails too. A
        // ticked value of 0 matches none of the ids and expects three empty boxes.
        for (int id : {IDC_NETZ_STATIC, IDC_NETZ_ONE_TP, IDC_NETZ_ALL_TP})
            EXPECT_EQ(d.IsButtonChecked(id), id == c.ticked ? 1 : 0) << what << " box " << id;
        EXPECT_EQ(d.Item(IDC_NETZ_GRID)->IsVisible(), c.gridShown) << what;
        EXPECT_EQ(d.Item(IDC_NETZ_POS_UP)->IsVisible(), c.gridShown) << what;
        EXPECT_EQ(d.Item(IDC_NETZ_SOURCE)->IsEnabled(), c.sourceEnabled) << what;
        EXPECT_EQ(d.Item(IDC_NETZ_PID)->IsEnabled(), c.sourceEnabled) << what;
        EXPECT_EQ(d.Item(IDC_NETZ_LCN)->IsEnabled(), c.lcnEnabled) << what;
        EXPECT_EQ(d.Item(IDC_NETZ_LCN_EDIT)->IsEnabled(), c.lcnEnabled) << what;
        for (int id : {IDC_NETZ_PROGRAM, IDC_NETZ_READ, IDC_NETZ_TRANSFER})
            EXPECT_EQ(d.Item(id)->IsEnabled(), c.exchangeEnabled) << what << " button " << id;
        // The LCN box mirrors bit 0x80 even where it is greyed out: 0x89 >> 7 gives 1 in the row
        // without a controller, although that row expects the box disabled.
        EXPECT_EQ(d.IsButtonChecked(IDC_NETZ_LCN), c.options >> 7) << what;
        // Showing a fallback mode is not an edit. 0x19 under generation 1 appears as static, yet
        // the dialog must still count as unmodified.
        EXPECT_FALSE(d.Modified()) << what;
    }
}

TEST_F(NitTest, CaptionsAndButtonsNameTheControllerGeneration) {
    for (int generation : {2, 3}) {
        SetOptions(0x09, generation, true);
        NetzwerkDLG& d = Open();
        const bool nk4 = generation == 3;
        const QString nk = nk4 ? QStringLiteral("NK 4") : QStringLiteral("NK 3");
        EXPECT_EQ(d.GetItemText(IDC_NETZ_DYNAMIC_GROUP), QStringLiteral("KABEL-NIT dynamisch mit %1 generieren").arg(nk));
        EXPECT_EQ(d.GetItemText(IDC_NETZ_PROGRAM), QStringLiteral("NIT-Konfiguration in %1 programmieren").arg(nk));
        EXPECT_EQ(d.GetItemText(IDC_NETZ_READ), QStringLiteral("NIT-Konfiguration aus %1 lesen").arg(nk));
        // This caption has a fixed number. It reads NK 4 under generation 2 as well, where the
        // button is hidden.
        EXPECT_EQ(d.GetItemText(IDC_NETZ_TRANSFER), QStringLiteral("Projekt auf NK 4 übertragen"));
        // Programming and reading are offered for NK 3, the project transfer for NK 4, so one set
        // replaces the other.
        EXPECT_EQ(d.Item(IDC_NETZ_PROGRAM)->IsVisible(), !nk4);
        EXPECT_EQ(d.Item(IDC_NETZ_READ)->IsVisible(), !nk4);
        EXPECT_EQ(d.Item(IDC_NETZ_TRANSFER)->IsVisible(), nk4);
        EXPECT_EQ(d.Item(IDC_NETZ_ADAPT)->IsVisible(), nk4);
        EXPECT_FALSE(d.Item(IDC_NETZ_ANALYSIS)->IsVisible());
    }
}

TEST_F(NitTest, OptionByteIsRebuiltFromTheBoxes) {
    struct Case {
        std::vector<int> boxes;
        uint8_t options;
    };
    // The one-transponder mode is 0x01 + 0x08 + 0x10 = 0x19 and the mode for all lacks 0x10,
    // giving 0x09. With both ticked the result is 0x09, so the box for all wins. The last row
    // ticks no mode box, which leaves 0x01, 0x08 and 0x10 clear.
    const Case cases[] = {
        {{}, 0x00},
        {{IDC_NETZ_STATIC}, 0x01},
        {{IDC_NETZ_ONE_TP}, 0x19},
        {{IDC_NETZ_ALL_TP}, 0x09},
        {{IDC_NETZ_ONE_TP, IDC_NETZ_ALL_TP}, 0x09},
        {{IDC_NETZ_REPLACE_ID, IDC_NETZ_REPLACE_NAME, IDC_NETZ_ADAPT, IDC_NETZ_LCN}, 0xA6},
    };
    SetOptions(0x40, 3, true);   // bits without a box are not kept
    NetzwerkDLG& d = Open();
    for (const Case& c : cases) {
        // Clearing runs over the numeric id range, with the PID edit field in the middle left out.
        // A box whose id lay outside this range would keep its tick from the case before.
        for (int id = IDC_NETZ_STATIC; id <= IDC_NETZ_ADAPT; ++id)
            if (id != IDC_NETZ_PID) d.CheckButton(id, ui::BST_UNCHECKED);
        for (int id : c.boxes) d.CheckButton(id, ui::BST_CHECKED);
        // One dialog serves all the cases, so each store has to build the byte anew. Bits merged
        // into the old value would show up, for instance 0x10 surviving from 0x19 into the
        // following 0x09.
        d.StoreControls();
        EXPECT_EQ(g_project.U8(ProjectBlock::kNitOptions), c.options) << c.boxes.size();
    }
}

TEST_F(NitTest, IdsAreHexadecimalAndAStoreThatChangesTheProjectMarksIt) {
    // The upper half of the 32-bit id holds a 5 that the four-digit field does not show. The value
    // proves later that a store replaces the lower 16 bits alone.
    g_project.SetI32(ProjectBlock::kNetworkId, 0x00050000);
    g_project.SetU16(ProjectBlock::kNitPid, 0xFF);
    NetzwerkDLG& d = Open();
    EXPECT_EQ(d.GetItemText(IDC_NETZ_ID), QStringLiteral("0000"));
    EXPECT_EQ(d.GetItemText(IDC_NETZ_PID), QStringLiteral("00FF"));
    d.StoreControls();   // a project without outputs gets its one-entry frequency order
    // The first store may have changed the project, so the flag is cleared here. The second store
    // then finds the same values and must leave it at 0.
    g_projectModified = 0;
    d.StoreControls();
    EXPECT_EQ(g_projectModified, 0);

    // This id and the name below are valid and stay in their fields through the refusals that
    // follow. They must not reach the project until a store succeeds as a whole.
    d.SetItemText(IDC_NETZ_ID, QStringLiteral("12ab"));
    d.SetItemText(IDC_NETZ_NAME, QStringLiteral("Kabelnetz Süd"));
    EXPECT_TRUE(d.Modified());
    // A PID above 1FFF, or a network id beyond 16 bits, is refused and nothing is stored.
    const struct {
        int edit;
        const char* text;
        const char* message;
    } refused[] = {
        {IDC_NETZ_PID, "FFFF", "Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"},
        {IDC_NETZ_PID, "2000", "Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"},
        {IDC_NETZ_PID, "8010", "Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"},
        {IDC_NETZ_ID, "12345", "Die eingegebene ID ist ungültig!\n\nGültige Eingaben: 0000 bis FFFF"},
    };
    for (const auto& r : refused) {
        // The earlier text goes back into the field at the end of each round, so every case has
        // exactly one bad entry.
        const QString kept = d.GetItemText(r.edit);
        // The text is entered as if typed because a PID above the range is refused only once the
        // user has touched the field.
        test::SetAsTyped(d, r.edit, QString::fromLatin1(r.text));
        desktop.ExpectMessageBox(QString::fromUtf8(r.message), QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        EXPECT_FALSE(d.StoreControls()) << r.text;
        EXPECT_EQ(g_project.U32(ProjectBlock::kNetworkId), 0x00050000u);
        EXPECT_EQ(g_project.U16(ProjectBlock::kNitPid), 0xFF);
        EXPECT_EQ(g_project.Text(ProjectBlock::kNetworkName), QString());
        EXPECT_EQ(g_projectModified, 0);
        d.SetItemText(r.edit, kept);
    }
    // 1FFF is the highest PID accepted; 2000, one above it, was refused in the loop.
    d.SetItemText(IDC_NETZ_PID, QStringLiteral("1FFF"));
    EXPECT_TRUE(d.StoreControls());
    // The upper half 0005 is kept and the typed 12ab becomes the lower half: 0x00050000 and 0x12AB
    // give 0x000512AB.
    EXPECT_EQ(g_project.U32(ProjectBlock::kNetworkId), 0x000512ABu);
    EXPECT_EQ(g_project.U16(ProjectBlock::kNitPid), 0x1FFF);
    EXPECT_EQ(g_project.Text(ProjectBlock::kNetworkName), QStringLiteral("Kabelnetz Süd"));
    EXPECT_EQ(g_projectModified, 1);
    // Refreshing writes the project back into the fields, which turns the typed lower case into
    // upper case.
    d.RefreshControls();
    EXPECT_EQ(d.GetItemText(IDC_NETZ_ID), QStringLiteral("12AB"));
}

// A PID above 1FFF from an earlier version or read from the controller is
// not refused while the user has not touched it, in a disabled field or an
// enabled one: it stays stored.
TEST_F(NitTest, AnUntouchedNitPidAboveTheRangeStays) {
    const struct {
        uint8_t options;
        int generation;
    } cases[] = {{0x01, 2}, {0x89, 3}, {0x19, 1}, {0x19, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.options));
        SetOptions(c.options, c.generation, true);
        // The value must be in the project before the dialog opens, so that the field loads it and
        // it does not count as typed.
        g_project.SetU16(ProjectBlock::kNitPid, 0x2100);
        NetzwerkDLG& d = Open();
        // Of the four cases just the last can edit the PID. 0x19 under generation 1 falls back to
        // static, so there the field is grey.
        EXPECT_EQ(d.Item(IDC_NETZ_PID)->IsEnabled(), c.options == 0x19 && c.generation == 2);
        // The changed name shows that the store really ran: it arrives in the project while the
        // PID stays as it was.
        d.SetItemText(IDC_NETZ_NAME, QStringLiteral("Netz"));
        EXPECT_TRUE(d.StoreControls());
        EXPECT_EQ(g_project.U16(ProjectBlock::kNitPid), 0x2100);
        EXPECT_EQ(g_project.Text(ProjectBlock::kNetworkName), QStringLiteral("Netz"));
    }
}

// A PID typed while the field could take it, then greyed out by another
// mode, is stored as the field shows it.
TEST_F(NitTest, AGreyedNitPidIsStoredAsItShows) {
    SetOptions(0x19, 2, true);
    g_project.SetU16(ProjectBlock::kNitPid, 0x0000);
    NetzwerkDLG& d = Open();
    ASSERT_TRUE(d.Item(IDC_NETZ_PID)->IsEnabled());
    test::TypeText(d, IDC_NETZ_PID, QStringLiteral("0010"));
    // Changing the mode greys the PID field but keeps its text, and that text is what the store
    // has to use.
    d.CheckItem(IDC_NETZ_ALL_TP).Click();
    ASSERT_FALSE(d.Item(IDC_NETZ_PID)->IsEnabled());
    EXPECT_EQ(d.GetItemText(IDC_NETZ_PID), QStringLiteral("0010"));
    EXPECT_TRUE(d.StoreControls());
    EXPECT_EQ(g_project.U16(ProjectBlock::kNitPid), 0x0010);
    // The mask leaves the two mode bits: 0x08 is the mode for all transponders, 0x18 would still
    // be the one-transponder mode.
    EXPECT_EQ(g_project.U8(ProjectBlock::kNitOptions) & 0x18, 0x08);
}

TEST_F(NitTest, GridShowsTheOutputsAndStaticModeLeavesCofdmOut) {
    // Frequency and symbol rate are given as decimal digits in hex nibbles: 0x4740 appears as
    // 474,0 and 0x6900 as 6,900. The output planned with 251 is the one shown as COFDM, with
    // dashes for its rate.
    PlanOutput(0, 0, "Alpha", 0x4740, 120, 0x6900, 5).SetU16(CardRecord::kTsId, 0x0101);
    PlanOutput(0, 1, "Terra", 0x6260, 251, 0x0000, 0);
    PlanOutput(0, 2, "Beta", 0x3060, 120, 0x6875, 3);
    SetOptions(0x09, 2, true);
    NetzwerkDLG& d = Open();
    CMSFlexGrid& g = Grid();
    // Two heading rows come before the data, so three outputs make five rows.
    ASSERT_EQ(g.GetRows(), 5);
    const std::vector<std::vector<QString>> rows = {
        {"Pos", "Programmpaket", "TS-ID", "ON-ID", "HF-Freq.", "Datenrate", "Modulation"},
        {"", "", "[hex]", "[hex]", "[MHz]", "[MS/s]", ""},
        {"1", "Alpha", "0101", "0000", "474,0", "6,900", "256 QAM"},
        {"2", "Terra", "0000", "0000", "626,0", "---", "COFDM"},
        {"3", "Beta", "0000", "0000", "306,0", "6,875", "64 QAM"},
    };
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 7; ++c) EXPECT_EQ(g.GetTextMatrix(r, c), rows[size_t(r)][size_t(c)]) << r << "," << c;

    // The click rebuilds the grid at once. Terra drops out, and Beta moves up from row 4 to row 3.
    d.CheckItem(IDC_NETZ_STATIC).Click();
    EXPECT_TRUE(d.StaticToggled());
    ASSERT_EQ(g.GetRows(), 4);
    EXPECT_EQ(g.GetTextMatrix(3, 1), QStringLiteral("Beta"));
    d.StoreControls();
    EXPECT_EQ(g_project.U8(ProjectBlock::kNitOptions), 0x01);
    // The count follows the rows on show, so the COFDM output is missing from the stored order as
    // well.
    EXPECT_EQ(g_project.U8(ProjectBlock::kNitFrequencyOrderCount), 2);
    // A stored frequency drops the last digit of the planned one: 0x4740 becomes 0x474 and 0x3060
    // becomes 0x306.
    EXPECT_EQ(g_project.NitFrequency(0), 0x474);
    EXPECT_EQ(g_project.NitFrequency(1), 0x306);
    // The entry behind the count must be 0 and hold no leftover frequency.
    EXPECT_EQ(g_project.NitFrequency(2), 0);
}

TEST_F(NitTest, RowsMoveWithinTheDataRowsAndSetTheOrder) {
    PlanOutputs(3);
    SetOptions(0x09, 2, true);
    NetzwerkDLG& d = Open();
    CMSFlexGrid& g = Grid();
    // Rows 0 and 1 are headings, so with three outputs the movable rows run from 2 to 4. A move
    // beyond either end must neither swap a heading nor mark the dialog as modified.
    g.SetRow(2);
    d.MoveRow(-1);   // the first row cannot go up
    g.SetRow(4);
    d.MoveRow(+1);   // nor the last one down
    EXPECT_FALSE(d.Modified());
    EXPECT_EQ(g.GetTextMatrix(2, 1), QStringLiteral("TP000"));
    EXPECT_EQ(g.GetTextMatrix(4, 1), QStringLiteral("TP002"));

    // TP000 starts in row 2. Moving down, up, down and down again gives the orders 1-0-2, 0-1-2,
    // 1-0-2 and 1-2-0, so it ends in row 4.
    g.SetRow(2);
    d.MoveRow(+1);
    // The selection follows the moved row, which lets the clicks below go on moving the same
    // transponder without selecting it again.
    EXPECT_EQ(g.GetRowSel(), 3);
    d.ButtonItem(IDC_NETZ_POS_UP).Click();   // "Pos++" moves the row back up
    d.ButtonItem(IDC_NETZ_POS_DOWN).Click();
    d.ButtonItem(IDC_NETZ_POS_DOWN).Click();
    EXPECT_TRUE(d.Modified());
    EXPECT_EQ(g.GetTextMatrix(2, 0), QStringLiteral("1"));   // the position column stays
    EXPECT_EQ(g.GetTextMatrix(2, 1), QStringLiteral("TP001"));
    EXPECT_EQ(g.GetTextMatrix(3, 1), QStringLiteral("TP002"));
    EXPECT_EQ(g.GetTextMatrix(4, 1), QStringLiteral("TP000"));
    // The row moved last is the highlighted one.
    for (int row : {2, 3, 4}) {
        // The colour is read from the current cell, so the test has to select each row. That does
        // not move the highlight by itself, which stays on row 4 until the timer runs.
        g.SetRow(row);
        g.SetCol(3);
        EXPECT_EQ(g.CellBackColor(), QColor(row == 4 ? 0xD0D0D0 : 0xFFFFFF)) << row;
    }
    g.SetRow(2);
    d.OnTimer(TiGridRefresh);   // a new selection is highlighted at the next tick
    g.SetCol(3);
    EXPECT_EQ(g.CellBackColor(), QColor(0xD0D0D0));
    d.StoreControls();
    EXPECT_EQ(g_project.NitFrequency(0), 0x101);
    EXPECT_EQ(g_project.NitFrequency(1), 0x102);
    EXPECT_EQ(g_project.NitFrequency(2), 0x100);

    // The stored order comes back as the grid's order.
    Open();
    // The outputs were planned with TP000 first, so this order can only come from the stored
    // frequencies.
    EXPECT_EQ(Grid().GetTextMatrix(2, 1), QStringLiteral("TP001"));
    EXPECT_EQ(Grid().GetTextMatrix(4, 1), QStringLiteral("TP000"));
}

TEST_F(NitTest, AtMost112FrequenciesAreStoredAndTheFieldsBehindStay) {
    PlanOutputs(113);
    // The address and the TCP/IP switch get values other than empty and 0, so that an order list
    // written past its end would be noticed.
    g_project.SetText(ProjectBlock::kBusControllerIp, QStringLiteral("192.168.0.10"));
    g_project.SetI32(ProjectBlock::kUseTcpIp, 1);
    SetOptions(0x09, 2, true);
    NetzwerkDLG& d = Open();
    // The grid still shows all 113 outputs under its two headings; the limit applies when storing.
    ASSERT_EQ(Grid().GetRows(), 115);
    d.StoreControls();
    EXPECT_EQ(g_project.U8(ProjectBlock::kNitFrequencyOrderCount), 112);
    // Index 111 is the last entry kept. The test frequencies count up in decimal digits from
    // 0x100, so it holds 0x211.
    EXPECT_EQ(g_project.NitFrequency(111), 0x211);
    EXPECT_EQ(g_project.Text(ProjectBlock::kBusControllerIp), QStringLiteral("192.168.0.10"));
    EXPECT_EQ(g_project.I32(ProjectBlock::kUseTcpIp), 1);
}

TEST_F(NitTest, ProjectWithoutOutputsKeepsItsSource) {
    // No planned output matches this source. It must survive a store made while the combo offers
    // nothing but its placeholder.
    g_project.SetU8(ProjectBlock::kNitSourceAddress, 5);
    g_project.SetU8(ProjectBlock::kNitSourceSlot, 0x13);
    SetOptions(0x19, 2, true);
    NetzwerkDLG& d = Open();
    EXPECT_EQ(Grid().GetRows(), 3);
    EXPECT_EQ(Grid().GetTextMatrix(2, 1), QStringLiteral("Keine NIT vorhanden!"));
    ui::ComboBox& source = d.Combo(IDC_NETZ_SOURCE);
    ASSERT_EQ(source.GetCount(), 1);
    EXPECT_EQ(source.GetLBText(0), QStringLiteral("Kein TP vorhanden!"));
    EXPECT_EQ(d.GetItemText(IDC_NETZ_GRID_LABEL), QString());   // no transponder to name
    source.SelectByUser(0);
    EXPECT_EQ(d.GetItemText(IDC_NETZ_GRID_LABEL), QString());
    // Picking the placeholder counts as an edit, although it names no source that could be stored.
    EXPECT_TRUE(d.Modified());
    d.StoreControls();
    EXPECT_EQ(g_project.U8(ProjectBlock::kNitSourceAddress), 5);
    EXPECT_EQ(g_project.U8(ProjectBlock::kNitSourceSlot), 0x13);
    // The placeholder row is stored like a data row, which gives one entry with frequency 0.
    EXPECT_EQ(g_project.U8(ProjectBlock::kNitFrequencyOrderCount), 1);
    EXPECT_EQ(g_project.NitFrequency(0), 0);
}

TEST_F(NitTest, SourceIsAnyNamedOutputAndItsTextNamesTheChannel) {
    Card(0, 2).SetU8(CardRecord::kCardType, 149);
    Card(0, 2).SetAnsi(CardRecord::kName, "Zulu");
    Card(0, 2).SetAnsi(CardRecord::kNameB, "Bravo");
    CardStreamRecord& s = CardStream(0, 2);
    // Index 2 is output C, which this switches on. Output D has a name but no such setting, so the
    // list leaves it out.
    s.SetU8(CardStreamRecord::InputOptionWord(2), 1);
    s.SetAnsi(CardStreamRecord::OutputName(2), "Charlie");
    s.SetAnsi(CardStreamRecord::OutputName(3), "Delta");   // output D is off
    PlanOutput(0, 1, "Alpha", 0x4740).SetAnsi(CardRecord::kNameB, "Echo");
    // Four named outputs would come from card index 2 and two from index 1. Without the
    // switched-off D five remain, sorted by name and not by card.
    ASSERT_EQ(BuildTransponderList(), 5);
    std::vector<std::pair<QByteArray, int>> list;
    for (const TransponderListEntry& e : g_transponderList) list.push_back({e.name, e.slotCode});
    // The low part of the slot code is the card index plus one and the top two bits select the
    // output: none for A, 0x80 for B, 0x40 for C and 0xC0 for D. Bravo, output B of card index 2,
    // is therefore 0x83.
    EXPECT_EQ(list, (std::vector<std::pair<QByteArray, int>>{
                        {"Alpha", 0x02}, {"Bravo", 0x83}, {"Charlie", 0x43}, {"Echo", 0x82}, {"Zulu", 0x03}}));

    struct Case {
        int slotCode;
        const char* channel;
    };
    for (const Case& c : {Case{0xC3, "B2 der 3."}, Case{0x43, "B1 der 3."}, Case{0x83, "A2 der 3."},
                          Case{0x82, "B der 2."}, Case{0x02, "A der 2."}}) {
        // The channel name depends on the card as well as on the code: 0x80 reads A2 on the third
        // card but B on the second. The unit is passed counting from 1.
        EXPECT_EQ(NetzwerkDLG::SourceText(1, uint8_t(c.slotCode)),
                  QStringLiteral("Die KABEL-NIT wird von der angegebenen PID aus Kanal %1 Karte der 1. Einheit übernommen!")
                      .arg(QLatin1String(c.channel)));
    }

    // No source stored yet: the text names the transponder the combo shows, not
    // a card 0 of a unit 0.
    SetOptions(0x19, 2, true);
    NetzwerkDLG& d = Open();
    EXPECT_EQ(d.Combo(IDC_NETZ_SOURCE).GetCurSel(), 0);
    EXPECT_EQ(d.GetItemText(IDC_NETZ_GRID_LABEL),
              QStringLiteral("Die KABEL-NIT wird von der angegebenen PID aus Kanal A der 2. Karte der 1. Einheit übernommen!"));
    // None chosen: no text.
    d.Combo(IDC_NETZ_SOURCE).SetCurSel(-1);
    // Setting the selection from code is followed by the notification sent by hand, since the
    // label changes in answer to it.
    d.SendNotify(IDC_NETZ_SOURCE, ui::Notify::SelChange);
    EXPECT_EQ(d.GetItemText(IDC_NETZ_GRID_LABEL), QString());

    // Choosing a source stores it and shows its text.
    d.Combo(IDC_NETZ_SOURCE).SelectByUser(1);
    // Entry 1 of the sorted list is Bravo. Its code reaches the project on selection, without a
    // call to StoreControls.
    EXPECT_EQ(g_project.U8(ProjectBlock::kNitSourceSlot), 0x83);
    EXPECT_TRUE(d.GetItemText(IDC_NETZ_GRID_LABEL).contains(QStringLiteral("Kanal A2 der 3. Karte")));
    EXPECT_TRUE(d.Modified());
}

TEST_F(NitTest, LcnEditorNeedsASavedProject) {
    SetOptions(0x89, 2, true);
    NetzwerkDLG& d = Open();
    // The path is cleared after opening, so it is the click that has to check it.
    g_projectPath.clear();
    desktop.ExpectMessageBox(QStringLiteral("Bitte zuerst die Projektdatei abspeichern!"), QStringLiteral("Information"));
    d.ButtonItem(IDC_NETZ_LCN_EDIT).Click();
    g_projectPath = programDir.FilePath(QStringLiteral("Anlage.m16"));
    desktop.OnModal(IDD_LCN, [](ui::Dialog&) { return ui::IDCANCEL; });   // the editor opens; cancelled
    d.ButtonItem(IDC_NETZ_LCN_EDIT).Click();
    EXPECT_FALSE(d.Modified());
}

// --- Closing ------------------------------------------------------------------------------

class NitCloseTest : public NitTest {
protected:
    // Runs the dialog, lets `edit` work on it, presses "&Schließen" with the
    // boxes that `expect` queues, and tells whether the dialog is still open
    // afterwards.
    template <class F, class E> bool CloseAfter(F edit, E expect) {
        bool open = false;
        // This handler is registered first and runs inside DoModal further down.
        desktop.OnModal<NetzwerkDLG>(IDD_NETZWERK, [&](NetzwerkDLG& d) {
            edit(d);
            d.OnOK();
            // The state is read before the handler returns, because the IDCANCEL below ends a
            // dialog that OnOK left open.
            open = d.IsModalRunning();
            return ui::IDCANCEL;
        });
        // The expected boxes must be queued before DoModal, as OnOK raises them while it runs.
        expect();
        NetzwerkDLG d;
        d.DoModal();
        return open;
    }
};

// Qt's arg() replaces every occurrence of the same marker, so one call fills in both numbers.
const QString kProgramQuestion = QStringLiteral("Die aktuelle NIT-Konfiguration wurde noch nicht in den NK %1 programmiert!\n\n"
                                                "NIT-Konfiguration jetzt in den NK %1 programmieren?");

TEST_F(NitCloseTest, ProgrammingIsOfferedOnlyForAnEditedDynamicNit) {
    struct Case {
        bool edit, controller;
        int generation;
        bool asks;
    };
    // The question needs an edit, a controller and generation 2 or above. Each of the three silent
    // rows lacks exactly one of these.
    const Case cases[] = {
        {true, true, 2, true}, {true, true, 3, true}, {false, true, 2, false},
        {true, false, 2, false}, {true, true, 1, false},
    };
    for (const Case& c : cases) {
        SetOptions(0x09, c.generation, c.controller);
        // The name is emptied for each case, so that "Netz" is a real change whatever the round
        // before has stored.
        g_project.SetText(ProjectBlock::kNetworkName, QString());
        const bool open = CloseAfter(
            [&](NetzwerkDLG& d) {
                if (c.edit) d.SetItemText(IDC_NETZ_NAME, QStringLiteral("Netz"));
            },
            [&] {
                if (c.asks)
                    desktop.ExpectMessageBox(kProgramQuestion.arg(c.generation + 1), QStringLiteral("Information!"),
                                             ui::MB_YESNO, ui::IDNO);
            });
        // Answering No closes the dialog as well, just like the cases that ask nothing.
        EXPECT_FALSE(open);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
    EXPECT_TRUE(headEnd.requests.empty());
}

TEST_F(NitCloseTest, ARefusedNitPidKeepsTheDialogOpenAndProgramsNothing) {
    SetOptions(0x19, 2, true);   // taken over from one transponder: the PID can be typed
    desktop.OnModal<NetzwerkDLG>(IDD_NETZWERK, [&](NetzwerkDLG& d) {
        EXPECT_TRUE(d.Item(IDC_NETZ_PID)->IsEnabled());
        test::TypeText(d, IDC_NETZ_PID, QStringLiteral("2100"));
        // Two boxes are queued because programming and closing each check the PID and refuse it on
        // their own.
        for (int k = 0; k < 2; ++k)
            desktop.ExpectMessageBox(QStringLiteral("Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"),
                                     QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        d.OnProgramNit();
        d.OnOK();
        EXPECT_TRUE(d.IsModalRunning());
        // The refused text stays in the field, so the user can correct it.
        EXPECT_EQ(d.GetItemText(IDC_NETZ_PID), QStringLiteral("2100"));
        return ui::IDCANCEL;
    });
    NetzwerkDLG d;
    d.DoModal();
    EXPECT_TRUE(headEnd.requests.empty());
    EXPECT_NE(g_project.U16(ProjectBlock::kNitPid), 0x2100);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(NitCloseTest, YesSavesAndProgramsAndTheDialogStaysOpen) {
    SetOptions(0x09, 2, true);
    // An untitled project whose save is cancelled: nothing is sent.
    g_projectUntitled = 1;
    EXPECT_TRUE(CloseAfter([](NetzwerkDLG& d) { d.SetItemText(IDC_NETZ_NAME, QStringLiteral("Netz")); },
                           [this] {
                               desktop.ExpectMessageBox(kProgramQuestion.arg(3), ui::IDYES);
                               desktop.ExpectFileDialogCancel();
                           }));
    EXPECT_TRUE(headEnd.requests.empty());
    // The cancelled save leaves the project marked as modified.
    EXPECT_EQ(g_projectModified, 1);

    // With a titled project the save needs no file dialog, so none is queued for this run.
    g_projectUntitled = 0;
    bool closedSecondTime = false;
    desktop.OnModal<NetzwerkDLG>(IDD_NETZWERK, [&](NetzwerkDLG& d) {
        d.SetItemText(IDC_NETZ_NAME, QStringLiteral("Netz 2"));
        d.OnOK();
        EXPECT_TRUE(d.IsModalRunning());
        EXPECT_FALSE(d.Modified());
        d.OnOK();   // programmed: this close asks nothing
        closedSecondTime = !d.IsModalRunning();
        return ui::IDCANCEL;
    });
    // One question and one success box serve two calls of OnOK, so a second question would have no
    // answer waiting.
    desktop.ExpectMessageBox(kProgramQuestion.arg(3), ui::IDYES);
    desktop.ExpectMessageBox(QStringLiteral("NK 3 erfolgreich programmiert!"));
    NetzwerkDLG d;
    d.DoModal();
    EXPECT_TRUE(closedSecondTime);
    EXPECT_EQ(g_projectModified, 0);
    EXPECT_TRUE(programDir.Exists(QStringLiteral("Anlage.m16")));
    // A single request proves that the second close did not program again.
    EXPECT_EQ(Sent(0xD5).size(), 1u);
}

TEST_F(NitCloseTest, StaticToggleRemindsOfSystemProgramming) {
    // Under generation 1 the programming question is not asked, as the table above shows, so this
    // reminder is the one box expected. The dialog closes after it.
    SetOptions(0x09, 1, true);
    EXPECT_FALSE(CloseAfter([](NetzwerkDLG& d) { d.CheckItem(IDC_NETZ_STATIC).Click(); },
                            [this] {
                                desktop.ExpectMessageBox(
                                    QStringLiteral("Bitte führen Sie 'System programmieren' aus, um die\n\naktuelle "
                                                   "NIT-Konfiguration in die Einsteckkarten zu übernehmen!"),
                                    QStringLiteral("Information!"), ui::MB_OK);
                            }));
}

}  // namespace
}  // namespace nittest
