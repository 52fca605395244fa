/*
 * Runs the input page of the quad service-filter cards on top of the router page
 * Karte_Quad_R_Input, with two or four channels depending on the card type. Opening fills the
 * choice lists, Refresh lets the base page show the current card and then adapts captions,
 * visibility and the two-channel lists, and Store writes the controls back channel by channel. The
 * controls are found through one table of ids per channel. Card and stream record are looked up
 * through the current unit and slot each time, so that selection has to stay on the same card
 * between showing and storing.
 */
#include "cards/tsproc/Karte_Quad_SF_Input.h"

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
using routers::IDC_IN1;
using routers::IDC_IN1_LABEL;
using routers::IDC_PACKAGE_LIST_A;
using routers::QuadLabelId;
using routers::StoreInputIdCopies;
using routers::StoreInputIds;
using routers::kFrontendBoxes;
using routers::kIdFormatButtons;
using routers::kInputStatusLabels;
using routers::kLockBoxes;
using routers::kOnIdEdits;
using routers::kSignalQualityButtons;
using routers::kTsIdEdits;

namespace tr = cardtypes::tsproc;

namespace {

using S = CardStreamRecord;

S& Stream() { return CardStream(g_currentUnit, g_currentSlot); }
CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }
int Type() { return Rec().U8(CardRecord::kCardType); }
bool HasLock() { return tr::kQuadInputLock.Has(Type()); }

// The tuning controls of channel k (A1, A2, B1, B2).
struct ChannelIds {
    int group, frequency, input, searchMode, symbolRate, codeRate;
};
// The ids follow no fixed step from row to row, and the group ids of the last two rows even run
// backwards (2099, then 2098), so a control is reached through this table and not by adding k to a
// first id.
constexpr ChannelIds kChannels[4] = {{2096, 1211, 1226, 1228, 1214, 1215},
                                     {2097, 1212, 1227, 1229, 1216, 1217},
                                     {2099, 1222, 1230, 1231, 1223, 1224},
                                     {2098, 1225, 1233, 1234, 1232, 1235}};

// The package name of channel k: A and B in the card record, B1 and B2 in
// the stream record's channel blocks.
uint8_t* NameBytes(int k) {
    if (k == 0) return Rec().At(CardRecord::kName.offset);
    if (k == 1) return Rec().At(CardRecord::kNameB.offset);
    return Stream().At(S::ChannelBlock(k));
}
QString StoredName(int k) {
    if (k == 0) return Rec().Text(CardRecord::kName);
    if (k == 1) return Rec().Text(CardRecord::kNameB);
    // The name is the first 21 bytes of the channel block, the same place NameBytes returns for
    // writing.
    return Stream().Text(TextField{static_cast<uint32_t>(S::ChannelBlock(k)), 21});
}

}  // namespace

Karte_Quad_SF_Input::Karte_Quad_SF_Input() {
    // Switching a frontend off clears that input's filters on every output
    // the card has.
    for (int i = 0; i < 4; ++i)
        On(kFrontendBoxes[i], ui::Notify::Clicked, [this, i] { FrontendClicked(i, Channels()); });
    for (int k = 0; k < 2; ++k)
        On(kChannels[k].input, ui::Notify::SelChange, [this, k] {
            // The type is tested when the choice changes, not when the handler is set up. On
            // four-channel cards the assignment list is the user's own choice and must not be
            // overwritten from here.
            if (!FourChannel()) ShowChannelSource(k);
        });
}

void Karte_Quad_SF_Input::IdsStored() { StoreInputIdCopies(Channels()); }

// Four channels is the default: a type missing from the two-channel set is treated as a
// four-channel card.
bool Karte_Quad_SF_Input::FourChannel() const { return !tr::kQuadTwoChannelInput.Has(Type()); }

bool Karte_Quad_SF_Input::OnInitDialog() {
    // Every named SAT input, a satellite repeated on several inputs included.
    FillSourceLists(true);
    if (FourChannel()) FillPackageLists();
    for (const ChannelIds& c : kChannels) {
        ui::SetInputRules(*this, {{c.frequency, ui::IR_DIGITS}, {c.symbolRate, kCommaValueRule}});
        // Refresh selects entries in these lists, so they must be filled before it runs.
        FillInputCombo(Combo(c.input));
        FillCodeRateCombo(Combo(c.codeRate), 1);
        FillSatStandardCombo(Combo(c.searchMode));
    }
    return cards::CardEditorPage::OnInitDialog();
}

void Karte_Quad_SF_Input::SelectPackageName(int k) {
    ui::ComboBox& list = Combo(IDC_PACKAGE_LIST_A + k);
    // The two-channel cards show their stored package only.
    list.ResetContent();
    // AddString returns the position of the new entry, which is selected at once. Emptying the
    // list first keeps repeated refreshes from piling up names.
    list.SetCurSel(list.AddString(StoredName(k)));
}

void Karte_Quad_SF_Input::ShowChannelSource(int k) {
    ui::ComboBox& list = Combo(IDC_IN1 + k);
    // Source codes count one higher than input indexes, so index 2 looks for code 3. If the list
    // has no such code, the selection is cleared and no stale input stays visible.
    if (!SelectSourceCode(list, ChosenInputIndex(Combo(kChannels[k].input), k) + 1)) list.SetCurSel(-1);
}

void Karte_Quad_SF_Input::Refresh() {
    // Identifiers, card inputs, packages (a stored name the list lacks as
    // "?name?"), tuning, frontend and lock as on the four-channel routers.
    Karte_Quad_R_Input::Refresh();
    const bool four = FourChannel();
    const bool lock = HasLock();
    SetItemText(kChannels[0].group, four ? QStringLiteral("Kanal A1") : QStringLiteral("Kanal A"));
    SetItemText(kChannels[1].group, four ? QStringLiteral("Kanal A2") : QStringLiteral("Kanal B"));
    const bool namedA = tr::kQuadInputsNamedA1ToA4.Has(Type());
    SetItemText(kChannels[2].group, namedA ? QStringLiteral("Kanal A3") : QStringLiteral("Kanal B1"));
    SetItemText(kChannels[3].group, namedA ? QStringLiteral("Kanal A4") : QStringLiteral("Kanal B2"));
    SetItemText(IDC_IN1_LABEL, four ? QStringLiteral("In1:") : QStringLiteral("A:"));
    SetItemText(IDC_IN1_LABEL + 1, four ? QStringLiteral("In2:") : QStringLiteral("B:"));
    for (int k = 0; k < 2; ++k) EnableItem(IDC_IN1 + k, four);
    for (int k = 2; k < 4; ++k) {
        const ChannelIds& c = kChannels[k];
        for (int id : {IDC_IN1 + k, IDC_IN1_LABEL + k, c.group, IDC_PACKAGE_LIST_A + k, c.frequency, c.input, c.searchMode,
                       c.symbolRate, c.codeRate, kTsIdEdits[k], kOnIdEdits[k], kIdFormatButtons[k], kFrontendBoxes[k],
                       kLockBoxes[k], kSignalQualityButtons[k], kInputStatusLabels[k]})
            ShowItem(id, four);
        for (int n = 0; n < 10; ++n) ShowItem(QuadLabelId(k, n), four);
    }
    // Must follow the loop above, which shows the lock boxes of the last two channels on every
    // four-channel card. Here a box stays only if the type has the lock and the channel exists.
    for (int k = 0; k < 4; ++k) ShowItem(kLockBoxes[k], lock && (four || k < 2));
    if (four) return;
    for (int k = 0; k < 2; ++k) {
        SelectPackageName(k);
        EnableItem(IDC_PACKAGE_LIST_A + k, false);
        // The input has to be selected before ShowChannelSource, which reads this list to find the
        // source to show.
        SelectInputCombo(Combo(kChannels[k].input), k);
        ShowChannelSource(k);
    }
}

bool Karte_Quad_SF_Input::Store() {
    // A page that was never opened has no controls to read, so the record keeps its values and the
    // store counts as successful.
    if (!IsPageCreated()) return true;
    const bool four = FourChannel();
    // A false result here or further down ends the store without undoing earlier steps. If the
    // symbol rate of channel 2 is refused, channels 0 and 1 are already written, while the option
    // word of channel 2 is still the old one.
    if (!StoreInputIds(*this, Channels())) return false;
    if (four) StoreSourceCodes();
    StoreInputIdCopies(Channels());
    S& s = Stream();
    for (int k = 0; k < Channels(); ++k) {
        const ChannelIds& c = kChannels[k];
        const uint16_t old = s.U16(S::InputOptionWord(k));
        routers::Karte_Quad_SF_Input::StorePackageName(Combo(IDC_PACKAGE_LIST_A + k), NameBytes(k));
        StorePickedProgramNames(k);
        if (!routers::StoreSatIfFrequency(*this, k, c.frequency)) return false;
        // The word is built from zero, so an unticked box clears its bit. The input field lies in
        // bits 8 and 9 and the search mode in bits 2 and 3: input value 2 and search value 1 give
        // 0x0200 | 0x0004 = 0x0204.
        uint16_t word = 0;
        if (four) word = ChosenBits(Combo(c.input), old, 8, 0x0300);
        else StoreInputSelection(Combo(c.input), k);
        word |= ChosenBits(Combo(c.searchMode), old, 2, 0x000C);
        if (!StoreTableSymbolRate(this, c.symbolRate, k)) return false;
        // "auto" is the only code rate: channel A's into its field, the others' into channel B's.
        StoreCodeRate(Combo(c.codeRate), k == 0 ? 0 : 1);
        if (IsButtonChecked(kFrontendBoxes[k])) word |= kInputFrontendActive;
        // The type is tested as well as the box, so a tick in a hidden lock box never reaches the
        // record.
        if (HasLock() && IsButtonChecked(kLockBoxes[k])) word |= kInputLockOnIds;
        s.SetU16(S::InputOptionWord(k), word);
    }
    return true;
}

namespace servfilter {

std::unique_ptr<routers::TsInputPage> MakeQuadInputPage() { return std::make_unique<Karte_Quad_SF_Input>(); }

}  // namespace servfilter
