/*
 * Shows and stores inputs A and B of the current card, each as a satellite tuner or as a named ASI
 * input depending on the tuner code in the stream record. Refresh decides from that code which
 * controls appear, and from the frontend bit and the splitter option which of them are enabled.
 * Store checks the same code again before it writes, so the tuner bytes must already be in the
 * record when either runs. Frontend, lock and search mode share one option word per input, which
 * Refresh unpacks and Store rebuilds.
 */
#include "cards/tsproc/Karte_ServFilter_Input.h"

#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/routers/TsCardStatus.h"
#include "cards/routers/TsInputFunctions.h"
#include "cards/tsproc/ServFilterPageFactories.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"
#include "model/typerules/TsProcessing.h"
#include "platform/ui/Controls.h"

using routers::ChosenBits;
using routers::FillSatStandardCombo;
using routers::RouterInputPageResource;
using routers::SatIds;
using routers::ShowInputIds;
using routers::ShowSatTuning;
using routers::StoreInputIdCopies;
using routers::StoreInputIds;
using routers::TsInputPage;
using routers::UpdateIdFormatButtons;
using routers::kFrontendBoxes;
using routers::kIdFormatButtons;
using routers::kInputCControls;
using routers::kInputDControls;
using routers::kLockBoxes;
using routers::kOnIdEdits;
using routers::kRouterSatInputs;
using routers::kRouterSatLabels;
using routers::kSignalQualityButtons;
using routers::kTsIdEdits;

namespace tr = cardtypes::tsproc;

namespace {

using S = CardStreamRecord;

S& Stream() { return CardStream(g_currentUnit, g_currentSlot); }
CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }
int Type() { return Rec().U8(CardRecord::kCardType); }
// The types whose inputs can be ASI inputs instead of tuners.
bool HasAsiOption() { return tr::kSfAsiInputOption.Has(Type()); }
// The tuner code is the low four bits of the byte, so 0x12 gives code 2; the upper bits must be
// masked off before any comparison.
int Nibble(int input) { return Stream().U8(input == 0 ? S::kTunerA : S::kTunerB) & 0x0F; }

TextField NameField(int input) { return input == 0 ? CardRecord::kName : CardRecord::kNameB; }

}  // namespace

Karte_ServFilter_Input::Karte_ServFilter_Input() : TsInputPage(RouterInputPageResource()) {
    for (int i = 0; i < 2; ++i) {
        // The card has four outputs whatever its type: all are cleared.
        On(kFrontendBoxes[i], ui::Notify::Clicked, [this, i] { FrontendClicked(i, 4); });
        On(kSignalQualityButtons[i], ui::Notify::Clicked,
           [this, i] { routers::Karte_ServFilter_Input::ShowSignalQuality(this, i, refreshRequest); });
    }
}

// Keeps the copies of the identifiers in step when they are stored outside Store, which makes the
// same call itself.
void Karte_ServFilter_Input::IdsStored() { StoreInputIdCopies(0); }

bool Karte_ServFilter_Input::OnInitDialog() {
    for (const SatIds& c : kRouterSatInputs) {
        ui::SetInputRules(*this, {{c.frequency, ui::IR_DIGITS}, {c.symbolRate, kCommaValueRule}});
        FillInputCombo(Combo(c.input));
        FillCodeRateCombo(Combo(c.codeRate), 1);
        FillSatStandardCombo(Combo(c.searchMode));
    }
    // The resource is shared with a card that has four inputs, so the groups for C and D are
    // hidden once here; Refresh does not show them again.
    for (int id : kInputCControls) ShowItem(id, false);
    for (int id : kInputDControls) ShowItem(id, false);
    return cards::CardEditorPage::OnInitDialog();
}

void Karte_ServFilter_Input::Refresh() {
    refreshRequest = 0;
    ShowInputIds(*this, 2);
    UpdateIdFormatButtons(*this);
    // The splitter makes input B carry A's stream, so below it blocks B's frontend whatever B's
    // own option word says.
    const bool splitter = Stream().U8(S::kStreamOptions) & servfilter::kOptionTsSplitter;
    for (int i = 0; i < 2; ++i) {
        const SatIds& c = kRouterSatInputs[i];
        const int nibble = Nibble(i);
        const uint16_t word = Stream().U16(S::InputOptionWord(i));
        // Input B's tuning shows while it is a tuner, or while it is neither
        // tuner nor ASI and input A is no ASI input.
        const bool tuner = i == 0 ? nibble != kTunerAsi
                                  : nibble == kTunerSatellite || (nibble != kTunerAsi && Nibble(0) != kTunerAsi);
        ShowItem(c.nameEdit, nibble == kTunerAsi);
        for (int id : {c.nameLabel, c.frequency, c.input, c.searchMode, c.symbolRate, c.codeRate}) ShowItem(id, tuner);
        for (int id : kRouterSatLabels[i]) ShowItem(id, tuner);
        if (nibble == kTunerAsi) {
            SetItemText(c.nameEdit, Rec().Text(NameField(i)));
        } else {
            // Whatever is shown as a tuner is what a store writes back.
            SetItemText(c.nameLabel, Rec().Text(NameField(i)));
            ShowSatTuning(*this, i, c.frequency, c.input, c.symbolRate, c.codeRate);
            // The search mode is bits 2 and 3 of the option word: 0x0008 gives choice 2.
            Combo(c.searchMode).SelectStored((word >> 2) & 3, 0);
        }
        // Under the splitter B's box is shown unticked even if its bit is set, and as Store reads
        // the box, the next store clears that bit.
        const bool active = (word & kInputFrontendActive) && !(i == 1 && splitter);
        CheckButton(kFrontendBoxes[i], active);
        // The lock box shows its stored bit even while it is disabled, so a store keeps the lock
        // of an inactive input.
        CheckButton(kLockBoxes[i], (word & kInputLockOnIds) != 0);
        ShowItem(kLockBoxes[i], true);
        for (int id : {c.nameEdit, c.frequency, c.symbolRate, c.input, kTsIdEdits[i], kOnIdEdits[i], kIdFormatButtons[i],
                       c.searchMode, kLockBoxes[i], kSignalQualityButtons[i]})
            EnableItem(id, active);
    }
    EnableItem(kFrontendBoxes[1], !splitter);
}

bool Karte_ServFilter_Input::Store() {
    // Before the dialog exists there are no controls to read, so the record stays as it is and the
    // store counts as successful.
    if (!IsPageCreated()) return true;
    if (!StoreInputIds(*this, 2)) return false;
    StoreInputIdCopies(0);
    S& s = Stream();
    for (int i = 0; i < 2; ++i) {
        const SatIds& c = kRouterSatInputs[i];
        const int nibble = Nibble(i);
        const uint16_t old = s.U16(S::InputOptionWord(i));
        // The word is built from zero, so a bit that is not set again below is lost; for an ASI
        // input that includes the search mode.
        uint16_t word = 0;
        // Types without the ASI option store the tuning whatever the code is; the others do so
        // only for a satellite code.
        if (!HasAsiOption() || nibble == kTunerSatellite) {
            // A refusal at B returns after A has been stored completely, and leaves B's option
            // word at its old value because the word is written last.
            if (!routers::StoreSatIfFrequency(*this, i, c.frequency)) return false;
            StoreInputSelection(Combo(c.input), i);
            if (!StoreTableSymbolRate(this, c.symbolRate, i)) return false;
            // Mask 0x000C covers the same two bits that Refresh reads: choice 2 shifted left by 2
            // is 0x0008.
            word = ChosenBits(Combo(c.searchMode), old, 2, 0x000C);
            StoreCodeRate(Combo(c.codeRate), i);
        }
        // Names longer than 20 characters are cut before they are stored.
        if (HasAsiOption() && nibble == kTunerAsi) Rec().SetText(NameField(i), GetItemText(c.nameEdit).left(20));
        if (IsButtonChecked(kFrontendBoxes[i])) word |= kInputFrontendActive;
        if (IsButtonChecked(kLockBoxes[i])) word |= kInputLockOnIds;
        s.SetU16(S::InputOptionWord(i), word);
    }
    return true;
}

namespace servfilter {

std::unique_ptr<routers::TsInputPage> MakeInputPage() { return std::make_unique<Karte_ServFilter_Input>(); }

}  // namespace servfilter
