/*
 * Moves the input parameters of transmodulator cards between the current card's records and a page
 * shared with the router cards, in a two-input and a four-input form. Refresh fills the controls
 * from the records and Store writes them back; a click on a front-end box stores first and then
 * refreshes, because the reload would otherwise overwrite what was typed. Unit and slot are looked
 * up at each access, so the page works on whichever card is current at that moment. The four-input
 * form leaves the work to the router page and then corrects the search mode, the lock bit and the
 * identifier controls.
 */
#include "cards/tsproc/Karte_Quad_TC_Input.h"

#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/common/CardStatus.h"
#include "cards/routers/RouterInputPages.h"
#include "cards/routers/TsCardStatus.h"
#include "cards/routers/TsInputFunctions.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"
#include "platform/ui/Controls.h"
#include "shell/controls/CLabel.h"

using routers::IDC_TS_ERROR_INFO;
using routers::kFrontendBoxes;
using routers::kIdFormatButtons;
using routers::kInputCControls;
using routers::kInputDControls;
using routers::kInputStatusLabels;
using routers::kLockBoxes;
using routers::kOnIdEdits;
using routers::kSignalQualityButtons;
using routers::kTsIdEdits;

namespace {

using S = CardStreamRecord;

// Control ids of one input; the row index in kInputs is also the input index handed to the record
// accessors.
struct InputIds {
    int name, frequency, input, searchMode, symbolRate, codeRate;
};
constexpr InputIds kInputs[2] = {{1210, 1211, 1226, 1228, 1214, 1215}, {1213, 1212, 1227, 1229, 1216, 1217}};
// The name edits of the ASI form of inputs A and B stay hidden here.
constexpr int kNameEdits[2] = {1310, 1311};

// Bits 2-3 of an input word: the search mode.
constexpr uint16_t kSearchModeBits = 0x0C;

S& Stream() { return CardStream(g_currentUnit, g_currentSlot); }
CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }

}  // namespace

Karte_Quad_TC_Input::Karte_Quad_TC_Input()
    : cards::CardEditorPage(routers::RouterInputPageResource()),
      idBase_(
          *this, [this] { return routers::StoreInputIds(*this, 2); },
          [this] {
              routers::ShowInputIds(*this, 2, true);
              routers::UpdateIdFormatButtons(*this);
          }) {
    for (int i = 0; i < 2; ++i) {
        On(kFrontendBoxes[i], ui::Notify::Clicked, [this] {
            // A refused entry keeps its field as typed.
            if (StoreEntries()) Refresh();
        });
        On(kSignalQualityButtons[i], ui::Notify::Clicked,
           [this, i] { routers::Karte_Quad_TC_Input_4::ShowSignalQuality(this, i, refreshRequest); });
    }
}

bool Karte_Quad_TC_Input::OnInitDialog() {
    for (const InputIds& c : kInputs) {
        ui::SetInputRules(*this, {{c.frequency, ui::IR_DIGITS}, {c.symbolRate, kCommaValueRule}});
        FillInputCombo(Combo(c.input));
        FillCodeRateCombo(Combo(c.codeRate), 1);
        routers::FillSatStandardCombo(Combo(c.searchMode));
    }
    for (int id : kInputCControls) ShowItem(id, false);
    for (int id : kInputDControls) ShowItem(id, false);
    for (int i = 0; i < 2; ++i) {
        ShowItem(kNameEdits[i], false);
        ShowItem(kLockBoxes[i], false);
    }
    ShowItem(IDC_TS_ERROR_INFO, false);
    return cards::CardEditorPage::OnInitDialog();
}

bool Karte_Quad_TC_Input::OnSetActive() {
    Refresh();
    return cards::CardEditorPage::OnSetActive();
}

// A refused store short-circuits, so the base handler does not run and false is returned to keep
// the user on the page.
bool Karte_Quad_TC_Input::OnKillActive() { return StoreEntries() && cards::CardEditorPage::OnKillActive(); }

void Karte_Quad_TC_Input::Refresh() {
    routers::ShowInputIds(*this, 2);
    routers::UpdateIdFormatButtons(*this);
    for (int i = 0; i < 2; ++i) {
        const InputIds& c = kInputs[i];
        const uint16_t word = Stream().U16(S::InputOptionWord(i));
        SetItemText(c.name, Rec().Text(i == 0 ? CardRecord::kName : CardRecord::kNameB));
        routers::ShowSatTuning(*this, i, c.frequency, c.input, c.symbolRate, c.codeRate);
        // A word of 0x08 gives mode 2, which Store turns back into 0x08 by shifting left by 2.
        const int mode = (word >> 2) & 3;
        Combo(c.searchMode).SelectStored(mode, 0);
        const bool active = word & kInputFrontendActive;
        CheckButton(kFrontendBoxes[i], active ? 1 : 0);
        // The tuning fields follow the front-end bit, while the identifiers below are disabled
        // either way.
        for (int id : {c.frequency, c.symbolRate, c.input, c.searchMode, kSignalQualityButtons[i]}) EnableItem(id, active);
        for (int id : {kTsIdEdits[i], kOnIdEdits[i], kIdFormatButtons[i]}) EnableItem(id, false);
    }
    ShowInputStatus();
}

bool Karte_Quad_TC_Input::Store() {
    if (!IsPageCreated()) return true;
    // The ids go first, so a refusal here leaves the tuning values and option words untouched.
    if (!routers::StoreInputIds(*this, 2)) return false;
    S& s = Stream();
    for (int i = 0; i < 2; ++i) {
        const InputIds& c = kInputs[i];
        if (!routers::StoreSatIfFrequency(*this, i, c.frequency)) return false;
        StoreInputSelection(Combo(c.input), i);
        if (!StoreTableSymbolRate(this, c.symbolRate, i)) return false;
        const int search = Combo(c.searchMode).GetCurSel();
        const uint16_t old = s.U16(S::InputOptionWord(i));
        // The word is built anew from the search mode and the front-end box, so its other bits end
        // up 0. Entry 2 gives 0x08; a combo without a selection reports -1 and keeps the old bits
        // 2-3.
        uint16_t word = search >= 0 ? static_cast<uint16_t>(search << 2) : static_cast<uint16_t>(old & kSearchModeBits);
        Rec().SetU8(i == 0 ? CardRecord::kInputMode : CardRecord::kInputModeB, 0);   // code rate "auto"
        if (IsButtonChecked(kFrontendBoxes[i])) word |= kInputFrontendActive;
        s.SetU16(S::InputOptionWord(i), word);
    }
    return true;
}

namespace {

// The status bytes of the first `inputs` inputs, masked as the input pages show them.
void ShowStatusOfInputs(ui::Window& page, int inputs) {
    const UnitStatusRecord& st = g_unitStatus[g_currentUnit];
    for (int i = 0; i < inputs; ++i) {
        // The status arrays hold four inputs per slot: slot 2, input 1 gives k = 9, so the valid
        // word lies 36 bytes in and the status byte 9 bytes in.
        const size_t k = static_cast<size_t>(4 * g_currentSlot + i);
        if (st.U32(UnitStatusRecord::kStatusValid + 4 * k) == 0) continue;
        // The mask drops bits 0, 2 and 3 of the status byte.
        ShowCardStatusText(st.U8(UnitStatusRecord::kInputStatus + k) & 0xF2, CLabel::Attach(page, kInputStatusLabels[i]),
                           0, i);
    }
}

}  // namespace

void Karte_Quad_TC_Input::ShowInputStatus() { ShowStatusOfInputs(*this, 2); }

void Karte_Quad_TC_Input_4::Refresh() {
    // The router page refreshes first so that the hiding and disabling below have the last word.
    routers::Karte_Quad_R_Input::Refresh();
    for (int i = 0; i < 4; ++i) {
        ShowItem(kLockBoxes[i], false);
        for (int id : {kTsIdEdits[i], kOnIdEdits[i], kIdFormatButtons[i]}) EnableItem(id, false);
    }
    ShowItem(IDC_TS_ERROR_INFO, false);
    ShowStatusOfInputs(*this, 4);
}

bool Karte_Quad_TC_Input_4::Store() {
    if (!IsPageCreated()) return true;
    // "Suchmodus:" of channels A to D.
    static constexpr int kSearchModes[4] = {1228, 1229, 1231, 1234};
    S& s = Stream();
    uint16_t storedModes[4];
    // The search modes are saved before the router page's store rewrites the option words; the
    // loop below puts them back for combos without a selection.
    for (int i = 0; i < 4; ++i) storedModes[i] = s.U16(S::InputOptionWord(i)) & kSearchModeBits;
    if (!routers::Karte_Quad_R_Input::Store()) return false;
    for (int i = 0; i < 4; ++i) {
        // These cards know no lock on the identifiers: the bit is never written.
        uint16_t word = static_cast<uint16_t>(s.U16(S::InputOptionWord(i)) & ~kInputLockOnIds);
        if (Combo(kSearchModes[i]).GetCurSel() < 0) word = static_cast<uint16_t>((word & ~kSearchModeBits) | storedModes[i]);
        s.SetU16(S::InputOptionWord(i), word);
    }
    return true;
}

void Karte_Quad_TC_Input_4::ShowInputStatus() { ShowStatusOfInputs(*this, 4); }
