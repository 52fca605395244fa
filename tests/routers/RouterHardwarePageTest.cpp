// The hardware page of the router editor: tuner choice, global processing
// with its ASI mode, bypass lists and the reopen on a tuner change.
#include "RouterTestSupport.h"
#include "cards/routers/RouterHardwarePage.h"

namespace {

using namespace routerstest;
using namespace routers;

// Runs each test body inside an open editor of slot 0. Values set in the records before
// OnHardwarePage are what the page shows; values checked after it are what the page and the editor
// stored.
class RouterHardwarePageTest : public RouterEditorTest {
protected:
    // Opens the router editor on its hardware page and runs fn there.
    void OnHardwarePage(std::function<void(RouterSheet&, ui::PropertyPage&)> fn) {
        NextRun([fn](RouterSheet& e) {
            // The editor opens on its input page, so the hardware page has to be activated first.
            e.Sheet().SetActivePage(0);
            fn(e, *e.Sheet().GetPage(0));
        });
        Details(0);
    }
    static QStringList Entries(ui::ComboBox& c) {
        QStringList l;
        for (int i = 0; i < c.GetCount(); ++i) l << c.GetLBText(i);
        return l;
    }
};

// Global processing and the ASI mode together decide what the connectors are called and which
// lists show. The mode has no effect without global processing, so the first two cases expect the
// same page.
TEST_F(RouterHardwarePageTest, LabelsAndListsFollowGlobalProcessingAndAsiMode) {
    const QStringList withD = {"Nein", "Eingang A", "Eingang B", "Eingang C", "Eingang D"};
    const QStringList withoutD = {"Nein", "Eingang A", "Eingang B", "Eingang C"};
    struct Case {
        bool global;
        int mode;
        QString rowC, rowD, inputD;
        bool bypassC, bypassD, title, modeList;
        QStringList entries;
    } cases[] = {
        {false, 0, "Ausgang C", "Ausgang D", "Eingang D", true, true, true, false, withD},
        {false, 1, "Ausgang C", "Ausgang D", "Eingang D", true, true, true, false, withD},
        {true, 0, "Ausgang C", "Ausgang Global", "Eingang Global", true, false, true, true, withoutD},
        {true, 1, "Eingang D", "Ausgang Global", "Eingang Global", false, false, false, true, withD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.global).arg(c.mode).toStdString());
        Prepare(0, 248, 248);
        S& s = CardStream(0, 0);
        // Set after Prepare and before the editor opens, because the page takes its labels and
        // lists from these bytes when it is shown.
        s.SetU8(S::kStreamOptions, c.global ? 1 : 0);
        s.SetU8(S::kStreamOptions2, uint8_t(c.mode));
        s.SetU8(S::kAsiOutputA, 2);
        OnHardwarePage([&](RouterSheet&, ui::PropertyPage& p) {
            EXPECT_EQ(p.GetItemText(IDC_ROW_C_LABEL), c.rowC);
            EXPECT_EQ(p.GetItemText(IDC_ROW_D_LABEL), c.rowD);
            EXPECT_EQ(p.GetItemText(IDC_INPUT_D_LABEL), c.inputD);
            EXPECT_EQ(p.Combo(IDC_BYPASS_C).IsVisible(), c.bypassC);
            EXPECT_EQ(p.Combo(IDC_BYPASS_D).IsVisible(), c.bypassD);
            EXPECT_EQ(p.Item(IDC_BYPASS_TITLE)->IsVisible(), c.title);
            EXPECT_EQ(p.Combo(IDC_ASI_MODE).IsVisible(), c.modeList);
            // "Eingang D" is missing only with global processing in mode 0, where input D carries
            // the global stream and cannot feed a bypass.
            EXPECT_EQ(Entries(p.Combo(IDC_BYPASS_C)), c.entries);
            // Tuner B has no choice of its own; it follows the choice made for tuner A.
            EXPECT_FALSE(p.Combo(IDC_TUNER_B).IsEnabled());
            // A hidden bypass list is set to "Nein".
            EXPECT_EQ(p.Combo(IDC_BYPASS_C).GetCurSel(), c.bypassC ? 2 : 0);
        });
    }
}

// Turning global processing on in mode 0 must take input D out of use while keeping its other
// option. The word goes from 0x0003 to 0x0002.
TEST_F(RouterHardwarePageTest, StoringGlobalModeZeroTakesInputDOutOfUse) {
    Prepare(0, 248, 248);
    S& s = CardStream(0, 0);
    s.SetU16(S::InputOptionWord(3), kInputFrontendActive | kInputLockOnIds);
    s.SetU8(S::kAsiOutputB, 4);
    OnHardwarePage([&](RouterSheet& e, ui::PropertyPage& p) {
        p.CheckItem(IDC_GLOBAL_PROCESSING).Click();
        EXPECT_TRUE(p.Combo(IDC_ASI_MODE).IsVisible());
        EXPECT_EQ(p.GetItemText(IDC_ROW_D_LABEL), "Ausgang Global");
        // Leaving the page makes it store, so the records can be checked once the run is over.
        e.Sheet().SetActivePage(2);
    });
    EXPECT_EQ(s.U8(S::kStreamOptions), 1);
    EXPECT_EQ(s.U8(S::kStreamOptions2), 0);
    EXPECT_EQ(s.U16(S::InputOptionWord(3)), kInputLockOnIds);
    EXPECT_EQ(s.U8(S::kAsiOutputB), 0);   // the hidden output D bypass stores "Nein"
}

// The stored value is the list index, 0 for "Nein" and 1 to 4 for inputs A to D. Showing the page
// and leaving it is enough to replace a value without an entry by 0.
TEST_F(RouterHardwarePageTest, BypassOutOfTheListStoresNein) {
    // 5-7, and 4 while input D carries the global stream, have no entry.
    for (auto [value, global] : {std::pair{5, false}, {7, false}, {4, true}}) {
        Prepare(0, 248, 248);
        S& s = CardStream(0, 0);
        s.SetU8(S::kStreamOptions, global ? 1 : 0);
        s.SetU8(S::kAsiOutputA, uint8_t(value));
        OnHardwarePage([](RouterSheet& e, ui::PropertyPage&) { e.Sheet().SetActivePage(2); });
        EXPECT_EQ(s.U8(S::kAsiOutputA), 0);
    }
}

// Choosing an input raises no box, but going back to "Nein" raises one that names the output
// concerned. Each box is expected just before the selection that causes it.
TEST_F(RouterHardwarePageTest, ReminderOnlyWhenABypassIsSetBackToNein) {
    Prepare(0, 248, 248);
    // Output C starts with input A as its bypass, so choosing "Nein" later is a real change.
    CardStream(0, 0).SetU8(S::kAsiOutputA, 1);
    OnHardwarePage([&](RouterSheet&, ui::PropertyPage& p) {
        p.Combo(IDC_BYPASS_D).SelectByUser(3);   // an input: nothing
        EXPECT_TRUE(desktop.Boxes().empty());
        desktop.ExpectMessageBox(QStringLiteral("Bitte kontrollieren Sie die SID/PID-Filtereinstellungen für Ausgang C!"),
                                 QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONINFORMATION);
        p.Combo(IDC_BYPASS_C).SelectByUser(0);
        desktop.ExpectMessageBox(QStringLiteral("für Ausgang D!"), QStringLiteral("Information!"));
        p.Combo(IDC_BYPASS_D).SelectByUser(0);
    });
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// The choice for tuner A is copied to tuner B at once, while the reopening waits for the timer
// tick. The new editor comes back to the hardware page instead of the input page.
TEST_F(RouterHardwarePageTest, ChoosingAsiReopensTheEditorOnThisPageWithTheAsiTunerCodes) {
    Prepare(0, 248, 248);
    S& s = CardStream(0, 0);
    s.SetU8(S::kTunerA, 0x20);
    s.SetU8(S::kTunerB, 0x10);
    NextRun([](RouterSheet& e) {
        e.Sheet().SetActivePage(0);
        e.Sheet().GetPage(0)->Combo(IDC_TUNER_A).SelectByUser(1);
        EXPECT_EQ(e.Sheet().GetPage(0)->Combo(IDC_TUNER_B).GetCurSel(), 1);
        e.OnTimer(TiCardRefresh);
        EXPECT_FALSE(e.IsModalRunning());
    });
    NextRun([](RouterSheet& e) {
        EXPECT_EQ(e.Sheet().GetActiveIndex(), 0);
        EXPECT_EQ(e.Sheet().GetPage(0)->Combo(IDC_TUNER_A).GetCurSel(), 1);
    });
    Details(0);
    // Only the low four bits change to 4. The high bits stay with their tuner, so 0x20 becomes
    // 0x24 and 0x10 becomes 0x14.
    EXPECT_EQ(s.U8(S::kTunerA), 0x24);
    EXPECT_EQ(s.U8(S::kTunerB), 0x14);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// The list cannot show these codes exactly, so it displays its first entry. Storing must not turn
// that display into a new code.
TEST_F(RouterHardwarePageTest, TunerCodesTheUserDidNotChooseAreKept) {
    // A multi-standard code shows as "DVB-S2"; a satellite code with high bits stays as it is.
    for (uint8_t code : {uint8_t(0x15), uint8_t(0x05), uint8_t(0x30)}) {
        Prepare(0, 248, 248);
        S& s = CardStream(0, 0);
        s.SetU8(S::kTunerA, code);
        s.SetU8(S::kTunerB, code);
        OnHardwarePage([](RouterSheet& e, ui::PropertyPage& p) {
            EXPECT_EQ(p.Combo(IDC_TUNER_A).GetCurSel(), 0);
            // The page is left first and the editor then closed with OK, so both occasions for
            // storing are covered.
            e.Sheet().SetActivePage(2);
            e.OnOK();
        });
        EXPECT_EQ(s.U8(S::kTunerA), code);
        EXPECT_EQ(s.U8(S::kTunerB), code);
    }
}

}  // namespace

namespace {

// Output D is gone as soon as global processing is on, and output C only if the ASI mode is on as
// well. The values 0xFE and 0xFF show the masking: bit 0 of the first is clear, so the mode does
// not matter.
TEST(RouterOutputsTest, OutputsCAndDByGlobalProcessingAndAsiMode) {
    struct Case {
        uint8_t options, mode;
        bool c, d;
    } cases[] = {{0, 0, true, true}, {0, 1, true, true}, {1, 0, true, false}, {1, 1, false, false},
                 {0xFE, 0xFF, true, true}};   // only bit 0 of each byte counts
    for (const Case& k : cases) {
        CardStream(0, 5).SetU8(CardStreamRecord::kStreamOptions, k.options);
        CardStream(0, 5).SetU8(CardStreamRecord::kStreamOptions2, k.mode);
        EXPECT_EQ(routers::HasOutputC(0, 5), k.c);
        EXPECT_EQ(routers::HasOutputD(0, 5), k.d);
    }
    // This test has no fixture and writes straight into the record of slot 5, so it zeroes the
    // router block again when done.
    CardStream(0, 5).Fill(0, CardStreamRecord::kRouterBlockSize, 0);
}

}  // namespace

namespace {

// Checks the port table from the two settings alone, without any card record. With global
// processing, ports 0 and 3 carry the global stream in both modes; mode 1 also takes port 1 away
// from the outputs.
TEST(RouterPortRolesTest, PortsByGlobalProcessingAndAsiMode) {
    struct Case {
        bool global;
        int mode;
        routers::PortRoles roles;
    } cases[] = {
        {false, 0, {{true, true, false, false}, {false, false, false, false}}},
        {false, 1, {{true, true, false, false}, {false, false, false, false}}},   // the mode counts only with global processing
        {true, 0, {{true, true, false, false}, {true, false, false, true}}},
        {true, 1, {{true, false, false, false}, {true, false, false, true}}},      // output C's port becomes input D
    };
    for (const Case& c : cases) {
        const routers::PortRoles r = routers::RouterPortRoles(c.global, c.mode);
        // Compared port by port, so that a failure names the settings and the port.
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(r.output[k], c.roles.output[k]) << c.global << c.mode << k;
            EXPECT_EQ(r.global[k], c.roles.global[k]) << c.global << c.mode << k;
        }
    }
}

}  // namespace
