// The CAT dialog: pass lists with "alle", descriptor pairs, the consistency
// check before anything is stored, and the output's CAT mode.
#include <gtest/gtest.h>

#include "cards/routers/CatDialog.h"
#include "cards/routers/OfflineRouting.h"
#include "harness/TypeText.h"
#include "harness/ScriptedDesktop.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"
#include "platform/ui/Controls.h"
#include "resources/resource_ids.h"
#include "shell/controls/TexteingabeDlg.h"

namespace {

using namespace routers;
using S = CardStreamRecord;

// Drives the modal CAT dialog against one shared stream record and checks both what its lists show
// and what ends up in that record. A test first puts blocks into the record where it needs them,
// then passes Run a function that clicks inside the open dialog. Text for the nested input dialogs
// is queued with Type before the click that asks for it. Since the dialog works on the record
// chosen by the global unit and slot, stored results are read back through the same reference
// after the dialog closes.
class CatDialogTest : public ::testing::Test {
protected:
    // Unit 0 and slot 6 must name the same record as r, or the dialog would edit one record while
    // the test reads another. The record outlives the test, so it is cleared here and again in the
    // destructor.
    CatDialogTest() : r(CardStream(0, 6)) {
        r.Clear();
        g_currentUnit = 0;
        g_currentSlot = 6;
        for (int i = 0; i < 4; ++i) r.SetU16(S::InputOptionWord(i), kInputFrontendActive);
    }
    ~CatDialogTest() override { r.Clear(); }
    // Queues one answer and returns at once; a button that asks for two values needs two calls, in
    // the order of the prompts.
    void Type(const QString& text) {
        desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [text](TexteingabeDlg& d) {
            test::TypeText(d, IDC_TEXTEINGABE_INPUT, text);
            return ui::IDOK;
        });
    }
    // Runs the dialog for output o with fn inside.
    void Run(int o, std::function<void(Karte_Router_Offline_CAT&)> fn) {
        desktop.OnModal<Karte_Router_Offline_CAT>(IDD_ROUTER_CAT, [fn](Karte_Router_Offline_CAT& d) {
            fn(d);
            // A function that leaves the dialog open ends in a cancel, so that DoModal returns;
            // one that already closed it through OnOK is left alone.
            if (d.IsModalRunning()) d.OnCancel();
        });
        Karte_Router_Offline_CAT dlg;
        dlg.output = o;
        dlg.DoModal();
    }
    static QStringList Entries(ui::ComboBox& c) {
        QStringList l;
        for (int k = 0; k < c.GetCount(); ++k) l << c.GetLBText(k);
        return l;
    }
    const QString kNotPassed = QStringLiteral("Achtung, nicht alle zu bearbeitenden CA-Descriptoren() werden gepasst!");

    S& r;
    test::ScriptedDesktop desktop;
};

TEST_F(CatDialogTest, DescriptorMustBePassedBeforeClosing) {
    Run(1, [&](Karte_Router_Offline_CAT& d) {
        EXPECT_EQ(Entries(d.Combo(IDC_CAT_PASS_LIST)), QStringList{"alle"});
        EXPECT_EQ(Entries(d.Combo(IDC_CAT_DESCRIPTOR_LIST)), QStringList{"keine"});
        Type(QStringLiteral("100"));
        d.ButtonItem(IDC_CAT_PASS_ADD).Click();
        // A descriptor takes two prompts: "500" and "1" become the padded pair "0500 (0001)".
        Type(QStringLiteral("500"));
        Type(QStringLiteral("1"));
        d.ButtonItem(IDC_CAT_DESCRIPTOR_ADD).Click();
        EXPECT_EQ(Entries(d.Combo(IDC_CAT_DESCRIPTOR_LIST)), QStringList{"0500 (0001)"});
        EXPECT_EQ(desktop.Boxes().size(), 0u);
        desktop.ExpectMessageBox(kNotPassed, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        // Only 0100 is in the pass list while the descriptor needs 0500, so OK is refused and the
        // dialog stays open.
        d.OnOK();
        EXPECT_TRUE(d.IsModalRunning());
        // Nothing was stored: the blocks keep their last consistent state.
        EXPECT_EQ(CaIdSelectOf(r, 1, 0).Count(), 0);
        EXPECT_EQ(OpIdListOf(r, 1, 0).Count(), 0);
        // Nor does the dialog switch inputs.
        desktop.ExpectMessageBox(kNotPassed);
        d.CheckItem(IDC_CAT_INPUT_B).Click();
        EXPECT_EQ(d.CurrentInput(), 0);
        EXPECT_TRUE(d.IsButtonChecked(IDC_CAT_INPUT_A));
        Type(QStringLiteral("0500"));
        d.ButtonItem(IDC_CAT_PASS_ADD).Click();
        Type(QStringLiteral("5x0y0"));   // the same id once; the letters are refused
        d.ButtonItem(IDC_CAT_PASS_ADD).Click();
        EXPECT_EQ(Entries(d.Combo(IDC_CAT_PASS_LIST)), (QStringList{"0100", "0500"}));
        d.OnOK();
        EXPECT_FALSE(d.IsModalRunning());
    });
    const CaIdSelectBlock& ca = CaIdSelectOf(r, 1, 0);
    EXPECT_FALSE(ca.AllPass());
    ASSERT_EQ(ca.Count(), 2);
    // Typed ids are read as hexadecimal: "100" is stored as 0x0100, not as decimal 100.
    EXPECT_EQ(ca.Id(0), 0x0100);
    EXPECT_EQ(ca.Id(1), 0x0500);
    ASSERT_EQ(OpIdListOf(r, 1, 0).Count(), 1);
    EXPECT_EQ(OpIdListOf(r, 1, 0).First(0), 0x0500);
    EXPECT_EQ(OpIdListOf(r, 1, 0).Second(0), 0x0001);
}

TEST_F(CatDialogTest, AllePassesAnyDescriptorAndComesBackOnTheLastDelete) {
    CaIdSelectOf(r, 0, 1).SetListed(1);
    CaIdSelectOf(r, 0, 1).SetId(0, 0x0B00);
    Run(0, [&](Karte_Router_Offline_CAT& d) {
        Type(QStringLiteral("1234"));
        Type(QStringLiteral("ffff"));
        d.ButtonItem(IDC_CAT_DESCRIPTOR_ADD).Click();
        d.CheckItem(IDC_CAT_INPUT_B).Click();   // "alle" on input A: stored
        EXPECT_EQ(d.CurrentInput(), 1);
        EXPECT_EQ(Entries(d.Combo(IDC_CAT_PASS_LIST)), QStringList{"0B00"});
        d.ButtonItem(IDC_CAT_PASS_DELETE).Click();
        EXPECT_EQ(Entries(d.Combo(IDC_CAT_PASS_LIST)), QStringList{"alle"});
        d.ButtonItem(IDC_CAT_PASS_DELETE).Click();   // nothing to delete
        EXPECT_EQ(Entries(d.Combo(IDC_CAT_PASS_LIST)), QStringList{"alle"});
        d.OnOK();
    });
    EXPECT_EQ(OpIdListOf(r, 0, 0).First(0), 0x1234);
    EXPECT_EQ(OpIdListOf(r, 0, 0).Second(0), 0xFFFF);
    EXPECT_TRUE(CaIdSelectOf(r, 0, 1).AllPass());
    // "alle" is held as a count byte of 0, so deleting the last id and passing everything are the
    // same state.
    EXPECT_EQ(CaIdSelectOf(r, 0, 1).U8(CaIdSelectBlock::kCount), 0);
}

TEST_F(CatDialogTest, CatModeInputCAndFullList) {
    SiConfigOf(r, 2).Set(SiConfigRecord::kCatMode, 0x0B);   // input C
    for (int i : {0, 1, 3}) {
        CaIdSelectOf(r, 2, i).SetListed(1);
        CaIdSelectOf(r, 2, i).SetId(0, 0x0100);
    }
    // Fills input C with 0x0200 to 0x020F, exactly the 16 entries the list can hold.
    for (int k = 0; k < 16; ++k) CaIdSelectOf(r, 2, 2).SetId(k, uint16_t(0x0200 + k));
    CaIdSelectOf(r, 2, 2).SetListed(16);
    r.SetU16(S::InputOptionWord(3), 0);
    Run(2, [&](Karte_Router_Offline_CAT& d) {
        EXPECT_EQ(d.CurrentInput(), 2);
        EXPECT_TRUE(d.IsButtonChecked(IDC_CAT_INPUT_C));
        EXPECT_TRUE(d.Item(IDC_CAT_INPUT_C)->IsEnabled());
        for (int id : {IDC_CAT_INPUT_A, IDC_CAT_INPUT_B, IDC_CAT_INPUT_D}) EXPECT_FALSE(d.Item(id)->IsEnabled());
        // No text is queued here, because a full list answers the add button with this message
        // instead of a prompt.
        desktop.ExpectMessageBox(QStringLiteral("Max. 16 CA_System_IDs möglich"), QStringLiteral("Information"),
                                 ui::MB_OK | ui::MB_ICONINFORMATION);
        d.ButtonItem(IDC_CAT_PASS_ADD).Click();
        return;   // Escape: the "alle" of the other inputs stays
    });
    // The dialog was cancelled, yet the single id 0x0100 on inputs A, B and D is gone. Input D is
    // reset too, although its option word was set to 0.
    for (int i : {0, 1, 3}) {
        EXPECT_TRUE(CaIdSelectOf(r, 2, i).AllPass()) << i;
        EXPECT_EQ(CaIdSelectOf(r, 2, i).U8(CaIdSelectBlock::kCount), 0) << i;
    }
    EXPECT_EQ(CaIdSelectOf(r, 2, 2).Count(), 16);
}

}  // namespace
