// The network segments: the caption lines of the card columns, the names
// and ticks of the matrix, its closing rule, the hover row, the bounded
// reading of a stored assignment and the way from the planning window.
#include "bus/BusTestSupport.h"

#include <QWidget>
#include <algorithm>
#include <string>

#include "model/CardTypeSettings.h"
#include "model/ProjectFile.h"
#include "network/BereichsdefinitionDlg.h"
#include "network/BereichszuordnungDlg.h"
#include "network/NetworkDialogs.h"
#include "planning/PlanningGlobals.h"
#include "planning/PlanningSeams.h"
#include "planning/TimerId.h"
#include "planning/W_SystemDlg.h"
#include "resources/SegmentRdsResources.h"
#include "shell/controls/CLabel.h"

namespace {

using segments::CaptionLines;

// Sets up segment names and assignments directly in the global records and drives the dialogs over
// them. Two ways of counting meet here: names, matrix rows and columns count from 0, while the
// stored assignment holds segment numbers from 1. Row 2 of the matrix is therefore stored as 3.
class NetworkSegmentsTest : public bustest::BusTest {
protected:
    // The records are global, so each test starts with no names, no assignments and an unmodified
    // project. The modified flag is then a proof of what the test itself did.
    NetworkSegmentsTest() {
        g_segmentNames.Clear();
        for (auto& a : g_segmentAssignment) a.Clear();
        g_projectModified = 0;
    }
    ~NetworkSegmentsTest() override {
        g_segmentNames.Clear();
        for (auto& a : g_segmentAssignment) a.Clear();
        g_projectModified = 0;
        // The test that saves a project switches on an extended function, which must not reach the
        // tests that follow.
        g_extendedFunctions = 0;
    }
    // The text is converted from UTF-8 because some names contain umlauts.
    static void Name(int segment, const char* name) { segments::SetSegmentName(segment, QString::fromUtf8(name)); }
    // Writes a stored assignment: byte 0 is the count and the segment numbers follow from byte 1.
    // Assign(0, {1, 3}) gives the bytes 2, 1, 3.
    static void Assign(int slot, std::initializer_list<int> numbers, int unit = 0) {
        SegmentAssignment& a = g_segmentAssignment[unit * kSlotsPerUnit + slot];
        a.Clear();
        int n = 0;
        for (int s : numbers) a.SetU8(size_t(1 + n++), uint8_t(s));
        a.SetU8(0, uint8_t(n));
    }
    // Reads the list back in its stored order and trusts the count in byte 0, so it suits only
    // lists that were written properly. An empty result means that the slot has no segment.
    static std::vector<int> Assigned(int slot, int unit = 0) {
        const SegmentAssignment& a = g_segmentAssignment[unit * kSlotsPerUnit + slot];
        std::vector<int> out;
        for (int i = 0; i < a.U8(0); ++i) out.push_back(a.U8(size_t(1 + i)));
        return out;
    }
    static void Plan(int slot, int type) { Card(0, slot).SetU8(CardRecord::kCardType, uint8_t(type)); }
    // Runs the matrix modally; fn drives it and returns the button that ends it.
    template <class F> int RunMatrix(F fn) {
        // Registered before DoModal, which calls the handler. A handler that has already closed
        // the dialog through OnOK need not return a button.
        desktop.OnModal<BereichszuordnungDlg>(IDD_SEGMENT_MATRIX, fn);
        return BereichszuordnungDlg(nullptr).DoModal();
    }
    // The row is the segment and the column is the slot, both from 0.
    static bool Ticked(const ui::Dialog& d, int row, int column) {
        return d.IsButtonChecked(SegmentBoxId(row, column)) != 0;
    }
};

// Fills both names and both channels whatever the type, so a line that stays empty is left out
// because of the card type and not for lack of text.
CardRecord CardOf(int type) {
    CardRecord c;
    c.Clear();
    c.SetU8(CardRecord::kCardType, uint8_t(type));
    c.SetAnsi(CardRecord::kName, "Name A");
    c.SetAnsi(CardRecord::kNameB, "Name B");
    c.SetAnsi(CardRecord::kOutputChannel, "K21");
    c.SetAnsi(CardRecord::kOutputChannelB, "K22");
    return c;
}

// The three lines are the first name, the second name and the channels. Depending on the type, a
// stored service name replaces the card's name, the second name or channel is dropped, or the last
// line is "ASI".
TEST(SegmentCaptions, LinesFollowTheCardType) {
    struct Case {
        int type;
        const char* service;    // text at 852 ("" none)
        const char* serviceB;   // text at 936
        // The bit 0x10 marks an output as switched off, and "no HF" then takes the place of its
        // channel.
        uint8_t flagsA, flagsB;
        std::array<const char*, 3> lines;
    };
    // Type 104 takes a service name for the first line only, type 108 for the second, and 209 and
    // 231 for both. Type 232 keeps the card names although services are stored. Type 196 shows
    // "ASI" even with the flag 0x10 set.
    const Case cases[] = {
        {96, "", "", 0, 0, {"Name A", "", "K21"}},
        {96, "", "", 0x10, 0, {"Name A", "", "no HF"}},
        {80, "", "", 0, 0x10, {"Name A", "Name B", "K21 | no HF"}},
        {86, "", "", 0, 0, {"Name A", "Name B", "K21 | K22"}},
        {89, "", "", 0, 0, {"Name A", "", "K21"}},
        {112, "", "", 0x10, 0x10, {"Name A", "Name B", "no HF | no HF"}},
        {104, "Das Erste", "", 0, 0, {"Das Erste", "", "K21"}},
        {108, "", "ZDF", 0, 0, {"Name A", "ZDF", "K21"}},
        {209, "Das Erste", "ZDF", 0, 0, {"Das Erste", "ZDF", "K21 | K22"}},
        {216, "", "", 0, 0, {"Name A", "Name B", "K21 | K22"}},
        {231, "arte", "3sat", 0, 0, {"arte", "3sat", "K21 | K22"}},
        {232, "arte", "3sat", 0, 0, {"Name A", "Name B", "K21 | K22"}},
        {129, "", "", 0, 0, {"Name A", "Name B", "ASI"}},
        {196, "", "", 0x10, 0, {"Name A", "Name B", "ASI"}},
        {222, "", "", 0, 0, {"Name A", "Name B", "ASI"}},
    };
    for (const Case& c : cases) {
        CardRecord r = CardOf(c.type);
        r.SetAnsi(CardRecord::kServiceName, c.service);
        r.SetAnsi(CardRecord::kServiceNameB, c.serviceB);
        r.SetU8(CardRecord::kFlags, c.flagsA);
        r.SetU8(CardRecord::kFlagsB, c.flagsB);
        const auto lines = CaptionLines(r);
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(lines[i], QString::fromUtf8(c.lines[i])) << c.type << " line " << i;
    }
    // Type 0 is an empty slot. It shows nothing even though the record still holds names and
    // channels.
    CardRecord empty = CardOf(0);
    for (const QString& line : CaptionLines(empty)) EXPECT_TRUE(line.isEmpty());
}

// The number of programmes that must be off depends on the type: four for 131, two for 130 and
// 220, eight for 128 and 221. One programme left on is enough for "FM", so type 131 with three off
// still shows it.
TEST(SegmentCaptions, FmCardsShowNoHfOnlyWhenTheirProgrammesAreAllOff) {
    struct Case {
        int type;
        int programmesOff;   // programmes 1..n switched off
        const char* line;
    };
    const Case cases[] = {
        {131, 4, "no HF"}, {131, 3, "FM"},   {130, 2, "no HF"}, {220, 2, "no HF"}, {220, 1, "FM"},
        {128, 4, "FM"},    {128, 8, "no HF"}, {221, 8, "no HF"}, {162, 4, "FM"},   {132, 0, "FM"},
    };
    for (const Case& c : cases) {
        CardRecord r = CardOf(c.type);
        r.SetU8(CardRecord::kFlags, 0x10);   // the analogue flag is not looked at
        // The programmes lie four bytes apart and 0x80 in the first byte switches one off.
        // Programme 3, for example, is marked at kFmPrograms + 8.
        for (int p = 0; p < c.programmesOff; ++p) r.SetU8(CardRecord::kFmPrograms + 4 * size_t(p), 0x80);
        EXPECT_EQ(CaptionLines(r)[2], QString::fromUtf8(c.line)) << c.type << " off " << c.programmesOff;
        EXPECT_EQ(CaptionLines(r)[1], QStringLiteral("Name B")) << c.type;
    }
}

TEST(SegmentAssignmentRecord, StoredListIsReadBounded) {
    SegmentAssignment r;
    r.Clear();
    r.SetU8(0, 200);   // more than fits: only the first 40 entries count
    // Fills the whole list with segment 5, so the result also shows that a number stored several
    // times counts once.
    for (int i = 1; i <= 40; ++i) r.SetU8(size_t(i), 5);
    // The first four entries are replaced by the edge cases: 0 and 25 lie outside the segments 1
    // to 24 and are ignored, 24 and 1 are the valid limits.
    r.SetU8(1, 0);
    r.SetU8(2, 25);
    r.SetU8(3, 24);
    r.SetU8(4, 1);
    auto ticked = segments::AssignedSegments(r);
    std::vector<int> on;
    // The ticks are indexed from 0 and the stored numbers count from 1, hence the s + 1 below.
    for (int s = 0; s < segments::kSegments; ++s)
        if (ticked[size_t(s)]) on.push_back(s + 1);
    EXPECT_EQ(on, (std::vector<int>{1, 5, 24}));

    std::array<bool, segments::kSegments> used{};
    used.fill(true);
    used[4] = false;   // segment 5 has lost its name
    // Writes back the ticked segments that are also in use, in ascending order. Of 1, 5 and 24 the
    // 5 drops out, which leaves a count of 2 followed by 1 and 24. The byte after the last entry
    // is 0.
    const SegmentAssignment back = segments::AssignmentOf(ticked, used);
    EXPECT_EQ(back.U8(0), 2);
    EXPECT_EQ(back.U8(1), 1);
    EXPECT_EQ(back.U8(2), 24);
    EXPECT_EQ(back.U8(3), 0);
}

TEST(SegmentHover, RowUnderTheCursorFromTwoAboveToTwelveBelowTheTopEdge) {
    // Each box is given with its matrix row, and the result is that row and not the position in
    // the list. The third box therefore answers with 2.
    const std::vector<segments::BoxPlace> boxes = {
        {0, QRect(100, 50, 13, 13)}, {0, QRect(200, 50, 13, 13)}, {2, QRect(100, 70, 13, 13)}};
    struct Case {
        QPoint cursor;
        int row;
    };
    // A box with its top edge at 50 reaches from 48 to 62, so 47 and 63 miss it. Across, it is hit
    // only on its own 13 pixels, from 100 to 112, and the space between two boxes of one row
    // belongs to no row.
    const Case cases[] = {
        {{105, 48}, 0},  {{105, 47}, -1}, {{105, 62}, 0}, {{105, 63}, -1}, {{205, 55}, 0},
        {{150, 55}, -1}, {{99, 55}, -1},  {{112, 55}, 0}, {{113, 55}, -1}, {{105, 68}, 2},
        {{105, 82}, 2},  {{105, 83}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(segments::HoverRow(boxes, c.cursor), c.row) << c.cursor.x() << "," << c.cursor.y();
    // Overlapping reaches: the first row wins.
    EXPECT_EQ(segments::HoverRow({{3, QRect(0, 10, 13, 13)}, {1, QRect(0, 0, 13, 13)}}, QPoint(5, 9)), 1);
}

TEST_F(NetworkSegmentsTest, MatrixShowsNamedRowsCaptionsAndStoredTicks) {
    Name(0, "Default");
    Name(2, "Nord");
    Plan(0, 96);
    Card(0, 0).SetAnsi(CardRecord::kName, "ARD");
    Card(0, 0).SetAnsi(CardRecord::kOutputChannel, "K05");
    Plan(3, 131);
    // Segment 2 has no name, but it is in the stored list. Its tick is loaded and then lost on
    // closing.
    Assign(0, {1, 2, 3});
    Assign(3, {3});
    RunMatrix([&](BereichszuordnungDlg& d) {
        EXPECT_EQ(d.GetItemText(kSegmentCaption1Ids[0]), QStringLiteral("ARD"));
        EXPECT_EQ(d.GetItemText(kSegmentCaption3Ids[0]), QStringLiteral("K05"));
        EXPECT_EQ(d.GetItemText(kSegmentCaption3Ids[3]), QStringLiteral("FM"));
        // Slot 1 has no card, so its caption stays empty.
        EXPECT_EQ(d.GetItemText(kSegmentCaption1Ids[1]), QString());
        EXPECT_EQ(d.RowLabel(2).GetText(), QStringLiteral("Nord"));
        // A row is shown or hidden as a whole, so the boxes of all columns are checked.
        for (int c = 0; c < kSegmentColumns; ++c) {
            EXPECT_TRUE(d.Item(SegmentBoxId(0, c))->IsVisible());
            EXPECT_FALSE(d.Item(SegmentBoxId(1, c))->IsVisible());
            EXPECT_TRUE(d.Item(SegmentBoxId(2, c))->IsVisible());
        }
        EXPECT_TRUE(Ticked(d, 0, 0));
        EXPECT_TRUE(Ticked(d, 1, 0));   // stored for the nameless segment 2, but hidden
        EXPECT_TRUE(Ticked(d, 2, 3));
        EXPECT_FALSE(Ticked(d, 0, 3));
        // The timer drives the highlighting of the row under the cursor while the dialog is open.
        EXPECT_TRUE(d.HasTimer(TiAuxRefresh));
        return ui::IDOK;
    });
    // The nameless segment's tick is dropped; nothing else changed.
    EXPECT_EQ(Assigned(0), (std::vector<int>{1, 3}));
    EXPECT_EQ(Assigned(3), (std::vector<int>{3}));
    // Dropping the hidden tick changed the list of slot 0 from 1, 2, 3 to 1, 3, and that alone
    // marks the project as modified.
    EXPECT_EQ(g_projectModified, 1);
}

TEST_F(NetworkSegmentsTest, CardWithoutSegmentKeepsTheMatrixOpenWithTheListsStored) {
    Name(0, "Default");
    Name(1, "Süd");
    Plan(0, 96);
    Plan(2, 96);   // slot 1 is empty and needs none
    // Only slot 0 gets a segment. The card in slot 2 has none and is the one that keeps the dialog
    // from closing.
    Assign(0, {1});
    RunMatrix([&](BereichszuordnungDlg& d) {
        d.CheckButton(SegmentBoxId(1, 0), 1);
        // The box appears during OnOK, so it has to be expected beforehand.
        desktop.ExpectMessageBox(QStringLiteral("Bitte ordnen Sie jeder Karte mindestens ein Netzsegment zu!"),
                                 QStringLiteral("Information"));
        // Stores the lists first and then checks that each planned card has a segment. The refusal
        // therefore leaves the dialog open with the new list of slot 0 already in the record.
        d.OnOK();
        EXPECT_TRUE(d.IsModalRunning());
        EXPECT_EQ(Assigned(0), (std::vector<int>{1, 2}));
        EXPECT_EQ(g_projectModified, 1);
        // Escape now keeps what "&Schließen" stored.
        return ui::IDCANCEL;
    });
    EXPECT_EQ(Assigned(0), (std::vector<int>{1, 2}));
    EXPECT_TRUE(Assigned(2).empty());

    // Reset so that the flag checked at the end comes from the second run.
    g_projectModified = 0;
    RunMatrix([&](BereichszuordnungDlg& d) {
        d.CheckButton(SegmentBoxId(1, 2), 1);
        // Now the card in slot 2 has a segment and the dialog closes, which also stops its timer.
        d.OnOK();
        EXPECT_FALSE(d.IsModalRunning());
        EXPECT_FALSE(d.HasTimer(TiAuxRefresh));
    });
    EXPECT_EQ(Assigned(2), (std::vector<int>{2}));
    // Slot 1 has no card, so its empty list did not stand in the way of closing.
    EXPECT_TRUE(Assigned(1).empty());
    EXPECT_EQ(g_projectModified, 1);
}

TEST_F(NetworkSegmentsTest, EscapeKeepsTheRecordsAndUnchangedCloseLeavesTheProjectUnmodified) {
    Name(0, "Default");
    Plan(0, 96);
    Assign(0, {1});
    RunMatrix([&](BereichszuordnungDlg& d) {
        // The change is made only in the box. Escape leaves without storing, so the record keeps
        // segment 1.
        d.CheckButton(SegmentBoxId(0, 0), 0);
        return ui::IDCANCEL;
    });
    EXPECT_EQ(Assigned(0), (std::vector<int>{1}));
    // OK writes the same lists again, and equal lists do not count as a modification.
    RunMatrix([](BereichszuordnungDlg&) { return ui::IDOK; });
    EXPECT_EQ(Assigned(0), (std::vector<int>{1}));
    EXPECT_EQ(g_projectModified, 0);
}

TEST_F(NetworkSegmentsTest, InvertFlipsUsedRowsAndUnticksUnusedOnes) {
    Name(0, "A");
    Name(2, "C");
    // No card is planned here, so the closing rule does not interfere. The list of slot 4 is still
    // stored.
    Assign(4, {1, 2});
    RunMatrix([&](BereichszuordnungDlg& d) {
        // Inverts one column. Segment 1 is ticked and goes off, the named segment 3 comes on, and
        // the nameless segment 2 goes off instead of being flipped.
        d.ButtonItem(kSegmentInvertIds[4]).Click();
        EXPECT_FALSE(Ticked(d, 0, 4));
        EXPECT_FALSE(Ticked(d, 1, 4));   // unused: unticked, not flipped
        EXPECT_TRUE(Ticked(d, 2, 4));
        EXPECT_FALSE(Ticked(d, 3, 4));
        EXPECT_FALSE(Ticked(d, 2, 5));   // other columns stay
        return ui::IDOK;
    });
    EXPECT_EQ(Assigned(4), (std::vector<int>{3}));
}

TEST_F(NetworkSegmentsTest, RenamingInTheNameDialogRefreshesRowsAndKeepsTicks) {
    Name(0, "Default");
    Name(1, "Ost");
    Plan(0, 96);
    Assign(0, {1, 2});
    RunMatrix([&](BereichszuordnungDlg& d) {
        // Registered inside the running matrix, because the name dialog opens during the click
        // below. That click returns after the name dialog has closed, so the matrix can be checked
        // right away.
        desktop.OnModal<BereichsdefinitionDlg>(IDD_SEGMENT_NAMES, [](BereichsdefinitionDlg& n) {
            EXPECT_EQ(n.GetItemText(SegmentNameEditId(2)), QStringLiteral("Ost"));
            // The edit ids count from 1, so field 2 belongs to SegmentUsed(1) and matrix row 1.
            n.SetItemText(SegmentNameEditId(2), QString());         // renamed to empty
            n.SetItemText(SegmentNameEditId(24), QStringLiteral("Letztes"));
            return ui::IDOK;
        });
        d.ButtonItem(IDC_SEG_EDIT_NAMES).Click();
        EXPECT_FALSE(d.SegmentUsed(1));
        EXPECT_FALSE(d.Item(SegmentBoxId(1, 0))->IsVisible());
        EXPECT_TRUE(Ticked(d, 1, 0));   // ticks stay until closing
        EXPECT_TRUE(d.Item(SegmentBoxId(23, 0))->IsVisible());
        EXPECT_EQ(d.RowLabel(23).GetText(), QStringLiteral("Letztes"));
        // Row 1 has lost its name and is cleared, row 0 is flipped off and the newly named row 23
        // is flipped on. Slot 0 is left with segment 24, which also satisfies the closing rule.
        d.ButtonItem(kSegmentInvertIds[0]).Click();
        EXPECT_FALSE(Ticked(d, 1, 0));
        EXPECT_FALSE(Ticked(d, 0, 0));
        EXPECT_TRUE(Ticked(d, 23, 0));
        return ui::IDOK;
    });
    EXPECT_EQ(Assigned(0), (std::vector<int>{24}));
    EXPECT_EQ(segments::SegmentName(1), QString());
    EXPECT_EQ(segments::SegmentName(23), QStringLiteral("Letztes"));
}

TEST_F(NetworkSegmentsTest, NameDialogStoresOnOkOnlyAndMarksAChange) {
    // Index 4 is the segment whose edit field has the id for 5.
    Name(4, "Fünf");
    desktop.OnModal<BereichsdefinitionDlg>(IDD_SEGMENT_NAMES, [](BereichsdefinitionDlg& n) {
        n.SetItemText(SegmentNameEditId(5), QStringLiteral("Anders"));
        return ui::IDCANCEL;
    });
    // The first run cancels after an edit: neither the name nor the modified flag may change.
    BereichsdefinitionDlg cancelled;
    cancelled.DoModal();
    EXPECT_EQ(segments::SegmentName(4), QStringLiteral("Fünf"));
    EXPECT_FALSE(cancelled.Changed());
    EXPECT_EQ(g_projectModified, 0);

    // The second run presses OK without an edit, so Changed() has to report a difference in the
    // names and not just the button.
    desktop.OnModal<BereichsdefinitionDlg>(IDD_SEGMENT_NAMES, [](BereichsdefinitionDlg&) { return ui::IDOK; });
    BereichsdefinitionDlg same;
    same.DoModal();
    EXPECT_FALSE(same.Changed());
    EXPECT_EQ(g_projectModified, 0);

    desktop.OnModal<BereichsdefinitionDlg>(IDD_SEGMENT_NAMES, [](BereichsdefinitionDlg& n) {
        // Forty characters are entered and thirty are kept.
        n.SetItemText(SegmentNameEditId(22), QString(40, QChar('x')));
        return ui::IDOK;
    });
    BereichsdefinitionDlg changed;
    changed.DoModal();
    EXPECT_TRUE(changed.Changed());
    EXPECT_EQ(segments::SegmentName(21), QString(30, QChar('x')));
    EXPECT_EQ(g_projectModified, 1);
}

TEST_F(NetworkSegmentsTest, HoverRowLabelTurnsBoldAndBackFromTheBoxPositions) {
    Name(0, "A");
    Name(3, "D");
    RunMatrix([&](BereichszuordnungDlg& d) {
        const QWidget* box = d.Item(SegmentBoxId(3, 2))->Widget();
        // The box position is converted to the coordinates of the dialog, the ones in which
        // HighlightRowAt takes its point.
        const QPoint top = box->mapTo(d.Widget(), QPoint(0, 0));
        // Two pixels above the box is the first position in reach. Twelve below its top edge is
        // the last, and at thirteen the label goes back to normal type.
        d.HighlightRowAt(top + QPoint(1, -2));
        EXPECT_EQ(d.HighlightedRow(), 3);
        EXPECT_TRUE(d.RowLabel(3).Widget()->font().bold());
        EXPECT_FALSE(d.RowLabel(0).Widget()->font().bold());
        d.HighlightRowAt(top + QPoint(1, 12));
        EXPECT_EQ(d.HighlightedRow(), 3);
        d.HighlightRowAt(top + QPoint(1, 13));
        EXPECT_EQ(d.HighlightedRow(), -1);
        EXPECT_FALSE(d.RowLabel(3).Widget()->font().bold());
        // A hidden row is never found.
        const QPoint hidden = d.Item(SegmentBoxId(1, 2))->Widget()->mapTo(d.Widget(), QPoint(0, 0));
        d.HighlightRowAt(hidden + QPoint(1, 1));
        EXPECT_EQ(d.HighlightedRow(), -1);
        d.OnTimer(TiAuxRefresh);   // the real cursor, wherever it is, does no harm
        return ui::IDOK;
    });
}

// The planning window opens the matrix through a hook that the network library has to set. The
// test follows it from the unset hook to the stored result.
TEST_F(NetworkSegmentsTest, PlanningWindowOpensTheMatrixOnceRegistered) {
    Name(0, "Default");
    W_SystemDlg planningWindow(nullptr);
    // Until the network library registers, the start-up check names the hook.
    auto missing = [] {
        const std::vector<const char*> m = planning::MissingPlanningDialogHooks();
        return std::count_if(m.begin(), m.end(), [](const char* n) { return std::string(n) == "networkSegments"; });
    };
    // Clears the hook first, since an earlier registration in the same process would hide the
    // missing state.
    planning::SetNetworkSegmentsHook(nullptr);
    EXPECT_EQ(missing(), 1);
    RegisterNetworkDialogs();
    EXPECT_EQ(missing(), 0);
    desktop.OnModal<BereichszuordnungDlg>(IDD_SEGMENT_MATRIX, [](BereichszuordnungDlg& d) {
        d.CheckButton(SegmentBoxId(0, 1), 1);
        return ui::IDOK;
    });
    // Reset right before the call, so the 1 checked below comes from the way through the planning
    // window.
    g_channelOverviewDirty = 0;
    planningWindow.OnNetworkSegments();
    // The box ticked was row 0, column 1, which is segment 1 for slot 1.
    EXPECT_EQ(Assigned(1), (std::vector<int>{1}));
    EXPECT_EQ(g_projectModified, 1);
    EXPECT_EQ(g_channelOverviewDirty, 1);
    // The destructor of this fixture does not reset this global, so the test does it itself.
    g_channelOverviewDirty = 0;
}

TEST_F(NetworkSegmentsTest, SavedAndReopenedProjectKeepsNamesAndAssignment) {
    // Set before the file is written. The destructor of the fixture clears it again.
    g_extendedFunctions |= kExtNetworkSegments;
    Name(0, "Default");
    Name(23, "Vierundzwanzig");
    Plan(0, 96);
    RunMatrix([&](BereichszuordnungDlg& d) {
        // Ticks the last segment, which gives the planned card in slot 0 the one it needs for the
        // dialog to close.
        d.CheckButton(SegmentBoxId(23, 0), 1);
        return ui::IDOK;
    });
    g_projectPath = programDir.FilePath(QStringLiteral("Segmente.m16"));
    ASSERT_EQ(WriteProjectFile(), 1);
    // With names and assignments emptied in memory, the values checked below can only come from
    // the file.
    g_segmentNames.Clear();
    for (auto& a : g_segmentAssignment) a.Clear();
    ASSERT_EQ(ReadProjectFile(), 1);
    EXPECT_EQ(segments::SegmentName(23), QStringLiteral("Vierundzwanzig"));
    EXPECT_EQ(Assigned(0), (std::vector<int>{24}));
    // The matrix is opened again on the records read back, to show that the ticks follow them too.
    RunMatrix([&](BereichszuordnungDlg& d) {
        EXPECT_TRUE(Ticked(d, 23, 0));
        EXPECT_FALSE(Ticked(d, 0, 0));
        return ui::IDOK;
    });
    // The path is global and would otherwise still point to this test's file in the next one.
    g_projectPath.clear();
}

}  // namespace
