// The texts the receiver editors write in answer to the user (the frequency
// of a chosen channel, an output following the one before it, a frequency a
// mode switch moves) stand for the user's choice: none of them is left
// marked as the program's own text for the stored value.
#include <functional>

#include "TwinConverterTestSupport.h"
#include "cards/receivers/AnalogueReceiverIds.h"
#include "cards/receivers/Karte_A_TWIN_Sheet.h"
#include "cards/receivers/Karte_DVB_PAL_Twin_Sheet.h"
#include "cards/receivers/Karte_Terr_Twin_Sheet.h"
#include "cards/receivers/SingleDvbReceivers.h"
#include "cards/receivers/TentrixEditor.h"
#include "model/Bcd.h"
#include "platform/ui/Controls.h"

namespace {

using receiverstest::TwinConverterTest;
using analogue::IDC_TP_OUTPUT_FREQUENCY;
using analogue::IDC_TP_OUTPUT_LIST;
using analogue::IDD_KARTE_A_TWIN;

// The channel list and frequency of the Tentrix card's tuner A.
constexpr int kTentrixChannelA = 1042, kTentrixFrequencyA = 1036;

// Checks who a frequency text belongs to after an editor has written it in answer to a user's
// choice. One table drives the test: each row names a card type, an optional change to its record
// and an action that works the open editor and returns the field written. The loop plans the card,
// opens its editor from the planning row, runs the action in the modal loop and asks
// ui::ShowsProgramText about the field, which must say no.
class ReceiverAnswerTextsTest : public TwinConverterTest {
protected:
    // Adds the analogue editors, which the rows for types 88 and 80 open.
    ReceiverAnswerTextsTest() { RegisterAnalogueReceiverEditors(); }

    // The action, run in editor E, returns the field it made the editor write.
    template <class E> static std::function<ui::Control*(ui::Dialog&)> In(std::function<ui::Control*(E&)> act) {
        // Lets actions written for different editors share one table. The action is captured by
        // value because the returned function outlives this call, and the cast to a reference
        // throws if the editor that opened is not an E.
        return [act](ui::Dialog& d) { return act(dynamic_cast<E&>(d)); };
    }
    // Takes the last entry but one: of 10 entries that is index 8. The final entry is left out as
    // not being a raster channel, so the list needs at least two entries.
    static void PickLastRasterEntry(ui::ComboBox& c) { c.SelectByUser(c.GetCount() - 2); }
};

TEST_F(ReceiverAnswerTextsTest, TextsWrittenInAnswerAreTheUsers) {
    using PalTwin = Karte_DVB_PAL_Twin_Sheet;
    using Terr = Karte_Terr_Twin_Sheet;
    // plan may be null when the planned card already serves; act is called unconditionally and
    // must be set.
    struct Case {
        const char* what;
        int type;
        int resource;
        std::function<void(CardRecord&)> plan;
        std::function<ui::Control*(ui::Dialog&)> act;
    };
    const Case cases[] = {
        {"twin DVB-to-PAL, input channel chosen", 212, PalTwin::kResource, nullptr, In<PalTwin>([](PalTwin& e) {
             PickLastRasterEntry(e.pageA.Combo(IDC_TW_INPUT_CHANNEL));
             Tick(e);
             return e.pageA.Item(IDC_TW_FREQUENCY);
         })},
        {"twin DVB-to-PAL, B follows A", 212, PalTwin::kResource,
         [](CardRecord& c) { c.SetAnsi(CardRecord::kName, "Mux"); }, In<PalTwin>([](PalTwin& e) {
             // The text is typed into A, but the field returned is B's: B is the one the editor
             // fills by itself.
             e.pageA.SetItemText(IDC_TW_OUTPUT_FREQUENCY, QStringLiteral("290,0"));
             Tick(e);
             return e.pageB.Item(IDC_TW_OUTPUT_FREQUENCY);
         })},
        {"terrestrial twin, DVB channel chosen", 160, Terr::kResource, nullptr, In<Terr>([](Terr& e) {
             Choose(e.pageA.Combo(IDC_TT_INPUT_CHANNEL), QStringLiteral("K 21"));
             Tick(e);
             return e.pageA.Item(IDC_TT_FREQUENCY);
         })},
        {"terrestrial twin, PAL channel chosen", 160, Terr::kResource, [](CardRecord& c) { c.SetU8(29, 0x20); },
         In<Terr>([](Terr& e) {
             Choose(e.pageA.Combo(IDC_TT_INPUT_CHANNEL), QStringLiteral("K 21"));
             Tick(e);
             return e.pageA.Item(IDC_TT_FREQUENCY);
         })},
        {"terrestrial twin, mode switched", 160, Terr::kResource,
         [](CardRecord& c) { c.SetBcd(27, IntToBcdWord(4740)); }, In<Terr>([](Terr& e) {
             // The record was planned with 4740, that is 474,0. Switching the mode moves it down
             // by 2,8 to 471,2, and the moved value has to count as the user's.
             e.pageA.Combo(IDC_TT_MODE).SelectByUser(1);
             Tick(e);
             EXPECT_EQ(e.pageA.GetItemText(IDC_TT_FREQUENCY), "471,2");
             return e.pageA.Item(IDC_TT_FREQUENCY);
         })},
        {"Tentrix, input channel chosen", 132, Karte_Tentrix_Sheet::kResource, nullptr,
         In<Karte_Tentrix_Sheet>([](Karte_Tentrix_Sheet& e) {
             // No Tick here: choosing the channel already writes the frequency, so the field can
             // be judged at once.
             PickLastRasterEntry(e.inputPage.Combo(kTentrixChannelA));
             return e.inputPage.Item(kTentrixFrequencyA);
         })},
        {"DVB-T to PAL, input channel chosen", 105, Karte_DVBT_PAL::kResource, nullptr,
         In<Karte_DVBT_PAL>([](Karte_DVBT_PAL& e) {
             PickLastRasterEntry(e.Combo(IDC_DVBT_INPUT_CHANNEL));
             return e.Item(IDC_DVBT_FREQUENCY);
         })},
        {"analogue twin, 1B one raster row above 1A", 88, IDD_KARTE_A_TWIN, nullptr,
         In<Karte_A_TWIN_Sheet>([](Karte_A_TWIN_Sheet& e) {
             // Set with SetCurSel instead of SelectByUser; the Tick after it lets the sheet take
             // up the new entry and move 1B.
             e.pageA.Combo(IDC_TP_OUTPUT_LIST).SetCurSel(0);
             Tick(e);
             return e.pageB.Item(IDC_TP_OUTPUT_FREQUENCY);
         })},
        {"analogue twin, 1B free 7 MHz above 1A", 88, IDD_KARTE_A_TWIN, nullptr,
         In<Karte_A_TWIN_Sheet>([](Karte_A_TWIN_Sheet& e) {
             e.pageA.Combo(IDC_TP_OUTPUT_LIST).SetCurSel(2);
             Tick(e);
             return e.pageB.Item(IDC_TP_OUTPUT_FREQUENCY);
         })},
        {"analogue twin, free B follows free A", 80, IDD_KARTE_A_TWIN, nullptr,
         In<Karte_A_TWIN_Sheet>([](Karte_A_TWIN_Sheet& e) {
             // Free B keeps 8 above free A on this card: 450,0 gives 458,0. Checking the value
             // first shows that B's text was really written anew.
             e.pageA.SetItemText(IDC_TP_OUTPUT_FREQUENCY, QStringLiteral("450,0"));
             Tick(e);
             EXPECT_EQ(e.pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY), "458,0");
             return e.pageB.Item(IDC_TP_OUTPUT_FREQUENCY);
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardRecord& card = PrepareTwin(0, c.type);
        // Runs after the card is planned and before its editor opens, so the editor loads the
        // changed record.
        if (c.plan) c.plan(card);
        bool reached = false;
        // Registered by resource and with the base class, since the editor's type changes from row
        // to row; In casts it back.
        desktop.OnModal(c.resource, [&](ui::Dialog& e) {
            reached = true;
            // The planning row's choice of the case before is not this card's.
            Card(0, 0).SetAnsi(CardRecord::kOutputChannel, "frei");
            // The control belongs to the open editor, so it is examined here and not after Details
            // returns.
            const ui::Control* field = c.act(e);
            ASSERT_NE(field, nullptr);
            EXPECT_FALSE(ui::ShowsProgramText(*field));
            if (e.IsModalRunning()) e.EndDialog(ui::IDCANCEL);
        });
        Details(0);
        // Catches a row whose editor never opened, in which case none of the checks in the handler
        // would have run.
        EXPECT_TRUE(reached);
    }
}

}  // namespace
