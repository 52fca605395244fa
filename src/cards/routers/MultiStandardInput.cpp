/*
 * Shows and stores the input parameters of cards with two tuner or ASI inputs and, on some types,
 * two further ASI inputs. Refresh draws the page from the card and stream records and Store writes
 * it back; RefreshTuner and StoreTuner do this for inputs A and B and must agree on every bit they
 * pack. Which controls appear depends on the card type and on the tuner mode in the record, so a
 * changed mode or front end is stored first and then drawn again. Input status is read from the
 * unit's status record and does not pass through Store.
 */
#include "cards/routers/MultiStandardInput.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/common/CardStatus.h"
#include "cards/common/SignalQualityDlg.h"
#include "cards/routers/RouterPageFactories.h"
#include "cards/routers/TsCardStatus.h"
#include "cards/routers/TsInputFunctions.h"
#include "model/StreamBlocks.h"
#include "model/TvNorm.h"
#include "model/TypedFrequency.h"
#include "model/TypedNumber.h"
#include "model/typerules/Routers.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/controls/CLabel.h"

namespace routers {

namespace {

using S = CardStreamRecord;
using ui::Kind;

// The values are both the rows of the tuner list and the upper half of the tuner byte, so the list
// must be filled in this order.
enum TunerMode { kDvbC = 0, kDvbT = 1, kDvbT2 = 2 };

namespace tr = cardtypes::routers;

// Rec and Stream look the records up on every call through the current unit and slot, so nothing
// is held from one card to the next.
CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }
S& Stream() { return CardStream(g_currentUnit, g_currentSlot); }
int Type() { return Rec().U8(CardRecord::kCardType); }

// Where one tuner input keeps its settings. The offsets let RefreshTuner and StoreTuner serve A
// and B with the same code; tuner is an offset into the stream record, the others belong to the
// card record.
struct TunerFields {
    TextField name;
    size_t frequency, rate, bandwidth, code, tuner;
};
// The bandwidth has no field of its own: it is the second byte of the symbol rate, which is why
// rate and bandwidth are one apart.
TunerFields FieldsOf(int input) {
    return input == 0 ? TunerFields{CardRecord::kName, CardRecord::kInputFrequency, CardRecord::kInputSymbolRate,
                                     CardRecord::kInputSymbolRate + 1, CardRecord::kInputMode, S::kTunerA}
                      : TunerFields{CardRecord::kNameB, CardRecord::kInputFrequencyB, CardRecord::kInputSymbolRateB,
                                    CardRecord::kInputSymbolRateB + 1, CardRecord::kInputModeB, S::kTunerB};
}
// The upper four bits hold the mode, the lower four the tuner's kind: 0x21 is kind 1 in mode 2,
// DVB-T2.
int Mode(int input) { return Stream().U8(FieldsOf(input).tuner) >> 4; }
// One word per input holds the front end and lock flags, the remote supply in bit 2 and, for
// DVB-T2 with a PLP lock, the PLP-ID in the upper byte.
uint16_t Word(int input) { return Stream().U16(S::InputOptionWord(input)); }
// The package names of inputs C and D lie in the stream record's channel blocks, while those of A
// and B are texts of the card record.
TextField BlockName(int input) { return TextField{static_cast<uint32_t>(S::ChannelBlock(input)), 21}; }

// The tuner controls of input A or B that type 156 (no tuner) hides.
std::vector<int> TunerControls(int i) {
    return {IDC_MS_CHANNEL_LABEL[i], IDC_MS_CHANNEL[i],     IDC_MS_FREQUENCY_LABEL[i], IDC_MS_FREQUENCY[i],
            IDC_MS_MHZ[i],           IDC_MS_RATE_LABEL[i],  IDC_MS_SYMBOL_RATE[i],     IDC_MS_BANDWIDTH[i],
            IDC_MS_SECOND_LABEL[i],  IDC_MS_SECOND[i],      IDC_MS_REMOTE_SUPPLY[i]};
}

// Lays out all four input groups for every card type; Refresh and RefreshTuner decide later what
// is visible.
ui::DialogTemplate BuildTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_MULTI_STANDARD_INPUT;
    t.caption = QStringLiteral("Eingangsparameter");
    t.cx = 380;
    t.cy = 300;
    auto label = [&](int id, const QString& text, int x, int y, int cx, unsigned style = 0) {
        t.controls.push_back({id, Kind::Label, text, x, y, cx, 9, style, 0});
    };
    // The part that all four inputs share. The lower rows are measured from the bottom of the
    // group, so it fits both heights: A and B, 186 high from 4, put the front end box at 158, C
    // and D, 88 high from 194, at 250.
    auto common = [&](int i, int x, int y, int height, const QString& caption, int group) {
        t.controls.push_back({group, Kind::GroupBox, caption, x, y, 184, height, 0, 0});
        label(-1, QStringLiteral("Programmpaket:"), x + 6, y + 13, 58);
        t.controls.push_back({IDC_MS_PACKAGE[i], Kind::Edit, QString(), x + 64, y + 11, 114, 12, 0, 20});
        label(-1, QStringLiteral("TS-ID:"), x + 6, y + 28, 30);
        t.controls.push_back({kTsIdEdits[i], Kind::Edit, QString(), x + 40, y + 26, 36, 12, 0, 6});
        label(-1, QStringLiteral("ON-ID:"), x + 6, y + 41, 30);
        t.controls.push_back({kOnIdEdits[i], Kind::Edit, QString(), x + 40, y + 39, 36, 12, 0, 6});
        t.controls.push_back({kIdFormatButtons[i], Kind::Button, QStringLiteral("dez.\n\ndez."), x + 80, y + 26, 26, 25, 0, 0});
        const int row = y + height - 32;
        t.controls.push_back({kFrontendBoxes[i], Kind::CheckBox, QStringLiteral("Frontend aktiv"), x + 6, row, 80, 10, 0, 0});
        t.controls.push_back({kLockBoxes[i], Kind::CheckBox, QStringLiteral("Lock on TS-/ ON-ID"), x + 92, row, 90, 10, 0, 0});
        t.controls.push_back({kSignalQualityButtons[i], Kind::Button, QStringLiteral("Signalqualität prüfen"), x + 6,
                              row + 13, 90, 14, 0, 0});
        label(kInputStatusLabels[i], QString(), x + 100, row + 15, 82);
    };
    // Symbol rate and bandwidth occupy the same place, and RefreshTuner shows one of them by mode.
    // PLP-ID and remote supply start hidden.
    for (int i = 0; i < 2; ++i) {
        const int x = i == 0 ? 5 : 193, y = 4;
        common(i, x, y, 186, QStringLiteral("Eingang %1").arg(QChar('A' + i)), -1);
        label(-1, QStringLiteral("Tuner:"), x + 6, y + 60, 56);
        t.controls.push_back({IDC_MS_MODE[i], Kind::Combo, QString(), x + 64, y + 58, 60, 80, ui::S_DROPLIST, 0});
        label(IDC_MS_CHANNEL_LABEL[i], QStringLiteral("Kanal:"), x + 6, y + 76, 56);
        t.controls.push_back({IDC_MS_CHANNEL[i], Kind::Combo, QString(), x + 64, y + 74, 50, 150, ui::S_DROPLIST, 0});
        label(IDC_MS_FREQUENCY_LABEL[i], QStringLiteral("Frequenz:"), x + 6, y + 92, 56);
        t.controls.push_back({IDC_MS_FREQUENCY[i], Kind::Edit, QString(), x + 64, y + 90, 40, 12, 0, 5});
        label(IDC_MS_MHZ[i], QStringLiteral("MHz"), x + 108, y + 92, 20);
        label(IDC_MS_RATE_LABEL[i], QStringLiteral("Symbolrate:"), x + 6, y + 108, 56);
        t.controls.push_back({IDC_MS_SYMBOL_RATE[i], Kind::Edit, QString(), x + 64, y + 106, 40, 12, ui::S_DISABLED, 0});
        t.controls.push_back({IDC_MS_BANDWIDTH[i], Kind::Combo, QString(), x + 64, y + 106, 50, 80, ui::S_DROPLIST, 0});
        label(IDC_MS_SECOND_LABEL[i], QStringLiteral("Viterbirate:"), x + 6, y + 124, 56);
        t.controls.push_back({IDC_MS_SECOND[i], Kind::Edit, QString(), x + 64, y + 122, 40, 12, ui::S_DISABLED, 0});
        label(IDC_MS_PLP_LABEL[i], QStringLiteral("PLP-ID:"), x + 110, y + 124, 30, ui::S_HIDDEN);
        t.controls.push_back({IDC_MS_PLP[i], Kind::Edit, QString(), x + 142, y + 122, 30, 12, ui::S_HIDDEN, 3});
        t.controls.push_back({IDC_MS_REMOTE_SUPPLY[i], Kind::CheckBox, QStringLiteral("Fernspeisung (5V)"), x + 6,
                              y + 138, 90, 10, ui::S_HIDDEN, 0});
    }
    common(2, 5, 194, 88, QStringLiteral("Eingang C (ASI)"), IDC_MS_GROUP_C);
    common(3, 193, 194, 88, QStringLiteral("Eingang D (ASI)"), IDC_MS_GROUP_D);
    t.controls.push_back({IDC_TS_ERROR_INFO, Kind::Button, QStringLiteral("Fehlerinfo"), 322, 286, 55, 13, ui::S_HIDDEN, 0});
    return t;
}

// Registers the template before the page's base class is given its id.
int Resource() {
    ui::RegisterTemplateOnce(IDD_MULTI_STANDARD_INPUT, &BuildTemplate);
    return IDD_MULTI_STANDARD_INPUT;
}

// Stops at the field's size, so a label that fills its array without a terminating zero is not
// read past its end.
QString Latin(const char* s, size_t n) { return QString::fromLatin1(s, int(strnlen(s, n))); }

// The four digits of the frequency word with a comma before the last ("474,0", "050,5").
QString FrequencyText(BcdWord w) {
    // Needs at least three digits, since insert throws when the position lies behind the end of
    // the string.
    std::string digits = BcdToDigits(w);
    return QString::fromLatin1(digits.insert(3, 1, ','));
}

bool Checked(const ui::Window& w, int id) { return w.IsButtonChecked(id) != 0; }

// The bandwidth code of a list text by its first character.
uint8_t BandwidthCode(const QString& text) {
    // An empty text counts as '8', so a list without a selection gives code 2, which is 8 MHz.
    switch (text.isEmpty() ? '8' : text.at(0).toLatin1()) {
    case '5': return 5;
    case '6': return 4;
    case '7': return 3;
    default: return 2;
    }
}
// The reverse of BandwidthCode. Unknown codes read as 8 MHz, among them the 0 that StoreTuner
// leaves behind for DVB-C.
QString BandwidthText(int code) {
    switch (code) {
    case 3: return QStringLiteral("7 MHz");
    case 4: return QStringLiteral("6 MHz");
    case 5: return QStringLiteral("5 MHz");
    default: return QStringLiteral("8 MHz");
    }
}

}  // namespace

Karte_Quad_SF_M_Input::Karte_Quad_SF_M_Input() : TsInputPage(Resource()) {
    for (int i = 0; i < 4; ++i) {
        On(kFrontendBoxes[i], ui::Notify::Clicked, [this, i] { FrontendSwitched(i); });
        // The check runs first and the refresh is requested once it returns; the last argument
        // tells inputs A and B from C and D.
        On(kSignalQualityButtons[i], ui::Notify::Clicked, [this, i] {
            OpenSignalQuality(this, i, i < 2);
            refreshRequest = 1;
        });
    }
    // Only A and B have a tuner mode and a channel list, so these handlers stop at two inputs.
    for (int i = 0; i < 2; ++i) {
        On(IDC_MS_MODE[i], ui::Notify::SelChange, [this] { ModeChanged(); });
        On(IDC_MS_CHANNEL[i], ui::Notify::SelChange, [this, i] { ChannelChosen(i); });
    }
}

// The number of inputs whose identifiers are shown and stored; Refresh, Store and IdsStored have
// to use the same one.
int Karte_Quad_SF_M_Input::Inputs() const { return tr::kAsiInputsCAndD.Has(Type()) ? 4 : 2; }

void Karte_Quad_SF_M_Input::IdsStored() { StoreInputIdCopies(Inputs()); }

bool Karte_Quad_SF_M_Input::OnInitDialog() {
    refreshRequest = 0;
    // The lists have to be filled before the first Refresh, because RefreshTuner searches them and
    // takes their last row as the free choice.
    for (int i = 0; i < 2; ++i) FillInputChannelCombo(Combo(IDC_MS_CHANNEL[i]), Rec().U8(i ? CardRecord::kFlagsB : CardRecord::kFlags));
    for (int i = 0; i < 2; ++i)
        ui::SetInputRules(*this, {{IDC_MS_FREQUENCY[i], kDecimalFrequencyRule}, {IDC_MS_PLP[i], ui::IR_DIGITS}});
    return cards::CardEditorPage::OnInitDialog();
}

// Sets the visibility that follows from the card type first; RefreshTuner then corrects it for the
// mode. In the opposite order the loop over TunerControls would show again what the mode had
// hidden.
void Karte_Quad_SF_M_Input::Refresh() {
    const int type = Type();
    for (int i = 0; i < 2; ++i) {
        ui::ComboBox& mode = Combo(IDC_MS_MODE[i]);
        // Rebuilt on each call, which drops the selection; RefreshTuner sets it again from the
        // record.
        mode.ResetContent();
        if (tr::kAsiInputsWithoutTuner.Has(type)) {
            mode.AddString(QStringLiteral("ASI"));
        } else {
            for (const char* m : {"DVB-C", "DVB-T", "DVB-T2"}) mode.AddString(QString::fromLatin1(m));
        }
        // Hidden here every time, because RefreshTuner only shows the PLP field and would
        // otherwise leave it standing after a change away from DVB-T2.
        ShowItem(IDC_MS_PLP[i], false);
        ShowItem(IDC_MS_PLP_LABEL[i], false);
        for (int id : TunerControls(i)) ShowItem(id, !tr::kAsiInputsWithoutTuner.Has(type));
    }
    ShowInputIds(*this, Inputs());
    UpdateIdFormatButtons(*this);
    RefreshTuner(0);
    RefreshTuner(1);
    // Inputs C and D: the router's ASI inputs.
    const bool router = tr::kAsiInputsCAndD.Has(type);
    for (int i = 2; i < 4; ++i) {
        for (int id : {i == 2 ? IDC_MS_GROUP_C : IDC_MS_GROUP_D, IDC_MS_PACKAGE[i], kTsIdEdits[i], kOnIdEdits[i],
                       kIdFormatButtons[i], kFrontendBoxes[i], kLockBoxes[i], kSignalQualityButtons[i], kInputStatusLabels[i]})
            ShowItem(id, router);
        // Without inputs C and D their controls are hidden and their words in the stream record
        // are not interpreted.
        if (!router) continue;
        SetItemText(IDC_MS_PACKAGE[i], Stream().Text(BlockName(i)));
        const bool active = Word(i) & kInputFrontendActive;
        CheckButton(kFrontendBoxes[i], active);
        CheckButton(kLockBoxes[i], (Word(i) & kInputLockOnIds) != 0);
        // The front end box is left out of this list, as it must stay usable to switch the input
        // on again.
        for (int id : {IDC_MS_PACKAGE[i], kTsIdEdits[i], kOnIdEdits[i], kIdFormatButtons[i], kLockBoxes[i],
                       kSignalQualityButtons[i]})
            EnableItem(id, active);
    }
    // The status of inputs A and B as last read, whenever the page is drawn,
    // as after a signal-quality check: a page first shown after the
    // editor's own refresh shows it too.
    ShowInputStatus(*this);
}

// Reads the mode from the record and not from the list, so a choice must have been stored before
// it is called.
void Karte_Quad_SF_M_Input::RefreshTuner(int i) {
    const int type = Type();
    const CardRecord& c = Rec();
    const TunerFields f = FieldsOf(i);
    const int mode = Mode(i);
    const bool tuner = !tr::kAsiInputsWithoutTuner.Has(type);
    const bool cable = mode == kDvbC;
    if (tuner) {
        SetItemText(IDC_MS_RATE_LABEL[i], cable ? QStringLiteral("Symbolrate:") : QStringLiteral("Bandbreite:"));
        ShowItem(IDC_MS_SYMBOL_RATE[i], cable);
        ShowItem(IDC_MS_SECOND[i], cable);
        ShowItem(IDC_MS_BANDWIDTH[i], !cable);
        ShowItem(IDC_MS_REMOTE_SUPPLY[i], !cable);
        if (cable) SetItemText(IDC_MS_SECOND_LABEL[i], QStringLiteral("Modulation:"));
    }
    SetItemText(IDC_MS_PACKAGE[i], c.Text(f.name));
    // Cards without a tuner have the single row "ASI", so the stored mode must not be used as the
    // row there.
    Combo(IDC_MS_MODE[i]).SetCurSel(tuner ? mode : 0);

    // The channel whose centre is the stored frequency, else "frei".
    ui::ComboBox& channel = Combo(IDC_MS_CHANNEL[i]);
    const BcdWord stored = c.Bcd(f.frequency);
    int sel = -1;
    // The count is held to the table's size, so a count that is too large or negative cannot lead
    // outside the table.
    const int rows = std::clamp(g_tvChannelCount, 0, kTvChannelRows);
    for (int r = 0; r < rows && sel < 0; ++r) {
        const TvChannelRow& row = g_tvChannelTable[size_t(r)];
        // The centre is two packed BCD bytes in tenths of a MHz: 0x47 and 0x40 are 474,0 MHz. The
        // loop ends with the first match.
        if (BcdWord::FromPairs(row.centre[0], row.centre[1]) == stored) {
            sel = channel.FindStringExact(Latin(row.label2, sizeof row.label2));
            // The frequency is known but its channel is not in this list, so it is shown as a free
            // frequency.
            if (sel < 0) sel = channel.GetCount() - 1;
        }
    }
    if (sel < 0) sel = channel.GetCount() - 1;
    channel.SetCurSel(sel);
    SetItemText(IDC_MS_FREQUENCY[i], FrequencyText(stored));

    ui::ComboBox& bandwidth = Combo(IDC_MS_BANDWIDTH[i]);
    if (cable) {
        // Symbol rate and modulation are shown as "auto" and stay disabled; StoreTuner does not
        // read them.
        SetItemText(IDC_MS_SYMBOL_RATE[i], QStringLiteral("auto"));
        SetItemText(IDC_MS_SECOND[i], QStringLiteral("auto"));
        // A change to DVB-T stores before the list is filled again: 8 MHz.
        bandwidth.ResetContent();
    } else {
        FillBandwidthCombo(bandwidth, mode == kDvbT2, 0);
        // The code sits in bits 3 to 5: 0x18 shifted by three is 3, shown as "7 MHz". A width the
        // list lacks selects its last row.
        int b = bandwidth.FindStringExact(BandwidthText((c.U8(f.bandwidth) >> 3) & 7));
        bandwidth.SetCurSel(b >= 0 ? b : bandwidth.GetCount() - 1);
        // The label belongs to the modulation field, which is hidden outside DVB-C as well.
        ShowItem(IDC_MS_SECOND_LABEL[i], false);
        CheckButton(IDC_MS_REMOTE_SUPPLY[i], (Word(i) & 0x04) != 0);
    }

    const bool active = Word(i) & kInputFrontendActive;
    const bool fixedIds = tr::kFixedInputIds.Has(type);
    CheckButton(kFrontendBoxes[i], active);
    EnableItem(IDC_MS_PACKAGE[i], active);
    // Types with fixed identifiers keep these fields disabled even while the front end is on.
    for (int id : {kTsIdEdits[i], kOnIdEdits[i], kIdFormatButtons[i]}) EnableItem(id, active && !fixedIds);
    EnableItem(IDC_MS_MODE[i], active && tuner);
    EnableItem(IDC_MS_CHANNEL[i], active);
    // The frequency can be typed only with the last row, the free choice, selected; for a listed
    // channel it follows from the channel.
    EnableItem(IDC_MS_FREQUENCY[i], active && sel == channel.GetCount() - 1);
    for (int id : {IDC_MS_BANDWIDTH[i], IDC_MS_REMOTE_SUPPLY[i], kSignalQualityButtons[i]}) EnableItem(id, active);
    EnableItem(IDC_MS_SYMBOL_RATE[i], false);
    EnableItem(IDC_MS_SECOND[i], false);

    // The lock: on the identifiers for the router, on the PLP-ID for the PLP
    // types in DVB-T2. Its caption follows the mode whether the box shows or
    // not, so that a mode chosen shows it as an opening in that mode does.
    const uint16_t word = Word(i);
    const bool onPlp = tr::kLocksOnPlpId.Has(type) && mode == kDvbT2;
    SetItemText(kLockBoxes[i], onPlp ? QStringLiteral("Lock on PLP-ID") : QStringLiteral("Lock on TS-/ ON-ID"));
    if (tr::kLocksOnStreamIds.Has(type)) {
        ShowItem(kLockBoxes[i], true);
        EnableItem(kLockBoxes[i], active);
        CheckButton(kLockBoxes[i], (word & kInputLockOnIds) != 0);
    } else if (onPlp) {
        ShowItem(IDC_MS_PLP[i], true);
        ShowItem(IDC_MS_PLP_LABEL[i], true);
        // The upper byte alone is the PLP-ID: a word of 0x0503 shows 5.
        SetItemText(IDC_MS_PLP[i], QString::number(word >> 8));
        ShowItem(kLockBoxes[i], true);
        // Unlike the lock on the stream identifiers, this one can be set with the front end off.
        EnableItem(kLockBoxes[i], true);
        CheckButton(kLockBoxes[i], (word & kInputLockOnIds) != 0);
    } else {
        ShowItem(kLockBoxes[i], false);
    }
}

// Returns false at the first refused entry. What was accepted before it stays stored, so a false
// result does not mean that the records are unchanged.
bool Karte_Quad_SF_M_Input::Store() {
    const int inputs = Inputs();
    if (!StoreInputIds(*this, inputs)) return false;
    StoreInputIdCopies(inputs);
    S& s = Stream();
    // Input B is not stored after a refusal in A, which leaves the user with one message and one
    // field to correct.
    if (!StoreTuner(0) || !StoreTuner(1)) return false;
    if (tr::kAsiInputsCAndD.Has(Type()))
        for (int i = 2; i < 4; ++i) {
            s.SetText(BlockName(i), GetItemText(IDC_MS_PACKAGE[i]).left(20));
            // Built from the two boxes alone, so other bits of the word are cleared for C and D;
            // with both boxes ticked it is 3.
            s.SetU16(S::InputOptionWord(i), static_cast<uint16_t>((Checked(*this, kFrontendBoxes[i]) ? 1 : 0) |
                                                                   (Checked(*this, kLockBoxes[i]) ? 2 : 0)));
        }
    return true;
}

// Gathers the option word in a local while the old one stays in the record, since the stored
// PLP-ID is still needed from it further down. Name and mode are written before the frequency is
// checked, so they are kept even if the frequency is refused.
bool Karte_Quad_SF_M_Input::StoreTuner(int i) {
    const int type = Type();
    CardRecord& c = Rec();
    S& s = Stream();
    const TunerFields f = FieldsOf(i);
    c.SetText(f.name, GetItemText(IDC_MS_PACKAGE[i]).left(20));
    // No selection gives -1 and is taken as row 0, which keeps a negative value out of the upper
    // half of the tuner byte.
    const int mode = std::max(0, Combo(IDC_MS_MODE[i]).GetCurSel());
    // Only a multi-standard tuner keeps its mode when the card's tables are
    // built; a card that has such tuners by its type is given their kind with
    // the mode, which a card planned in the program still lacks.
    const int kind = tr::kMultiStandardTunersByType.Has(type) ? int(kTunerMultiStandard) : s.U8(f.tuner) & 0x0F;
    // Mode 2 with kind 1 gives 0x21, which Mode splits again.
    s.SetU8(f.tuner, static_cast<uint8_t>(kind | (mode << 4)));
    const bool active = Checked(*this, kFrontendBoxes[i]);
    // Keeps bits 4 to 7 of the old word and clears the rest. Remote supply, lock and PLP-ID have
    // to be added again below, so a setting that does not apply to the new mode disappears by
    // itself.
    uint16_t word = static_cast<uint16_t>((Word(i) & 0xF0) | (active ? kInputFrontendActive : 0));

    const FrequencyField field{this, IDC_MS_FREQUENCY[i], QStringLiteral("Die eingegebene Eingangssfrequenz ist ungültig!"),
                               QStringLiteral("Eingang %1").arg(QChar(u'A' + i)), ui::MB_OK | ui::MB_ICONINFORMATION};
    // The program's own text (a new card's "000,0") is not held to the range:
    // it is stored as read, so a card nobody typed into can still be closed;
    // so is a disabled field's (a chosen channel's centre).
    if (i == 0 && frequencyCheck && active && tr::kChecksInputFrequency.Has(type) &&
        !KeepsStoredValue(this, IDC_MS_FREQUENCY[i])) {
        const Typed<uint16_t> tenths = ReadDecimalInputFrequency(GetItemText(IDC_MS_FREQUENCY[i]));
        // The value is in tenths of a MHz: "474,0" is 4740, and the limits 470 and 8700 are the
        // 47,0 and 870,0 of the message.
        if (!tenths || *tenths < 470 || *tenths > 8700) {
            s.SetU16(S::InputOptionWord(i), word);
            return RefuseFrequency(field, QStringLiteral("Gültige Eingaben: 47,0 bis 870,0 MHz"));
        }
    }
    if (!StoreInputFrequencyDecimal(field, i)) return false;

    // ASI and DVB-C have no bandwidth choice, so a value from an earlier DVB-T setting must not
    // remain in these bytes.
    if (tr::kAsiInputsWithoutTuner.Has(type) || mode == kDvbC) {
        c.SetU8(f.rate, 0);
        c.SetU8(f.bandwidth, 0);
        c.SetU8(f.code, 0);
    } else {
        ui::ComboBox& b = Combo(IDC_MS_BANDWIDTH[i]);
        // Shifted to the bits RefreshTuner reads: "7 MHz" is code 3 and stored as 0x18. After a
        // change from DVB-C the list is still empty, and 0x10 for 8 MHz is stored.
        c.SetU8(f.bandwidth, static_cast<uint8_t>(BandwidthCode(b.GetCurSel() >= 0 ? b.GetLBText(b.GetCurSel()) : QString()) << 3));
        if (Checked(*this, IDC_MS_REMOTE_SUPPLY[i])) word |= 0x04;
    }
    // A type locks on its stream identifiers or on the PLP-ID, the first taking precedence as in
    // RefreshTuner. Where neither applies the lock bit stays cleared.
    if (tr::kLocksOnStreamIds.Has(type)) {
        if (Checked(*this, kLockBoxes[i])) word |= kInputLockOnIds;
    } else if (tr::kLocksOnPlpId.Has(type) && mode == kDvbT2) {
        // The PLP-ID is read whenever its field is shown, the front end on or
        // off; a change to DVB-T2 stores before the field is shown and keeps
        // the stored PLP-ID.
        uint16_t plp = static_cast<uint16_t>(Word(i) >> 8);
        if (Item(IDC_MS_PLP[i])->IsVisible()) {
            // Limited to 255 because the PLP-ID has only the upper byte of the word.
            const std::optional<uint32_t> typed = ReadWholeNumber(GetItemText(IDC_MS_PLP[i]), false, 255);
            if (!typed) {
                // The stored PLP-ID stays as it was.
                s.SetU16(S::InputOptionWord(i), static_cast<uint16_t>(word | (plp << 8)));
                return RefuseTyped(this, IDC_MS_PLP[i], QStringLiteral("Die eingegebene PLP-ID ist ungültig!"),
                                   QStringLiteral("Gültige Eingaben: 0 bis 255"), QStringLiteral("Eingang %1").arg(QChar(u'A' + i)),
                                   ui::MB_OK | ui::MB_ICONINFORMATION);
            }
            plp = static_cast<uint16_t>(*typed);
        }
        // PLP-ID 5 becomes 0x0500 and leaves the flags in the lower byte alone.
        word = static_cast<uint16_t>(word | (plp << 8));
        if (Checked(*this, kLockBoxes[i])) word |= kInputLockOnIds;
    }
    // The word is written in one piece at the end, after every check has passed.
    s.SetU16(S::InputOptionWord(i), word);
    return true;
}

// Changes the controls only; the records follow when the page is stored.
void Karte_Quad_SF_M_Input::ChannelChosen(int i) {
    ui::ComboBox& channel = Combo(IDC_MS_CHANNEL[i]);
    const int sel = channel.GetCurSel();
    if (sel < 0) return;
    // The last row stands for a free frequency: the field is opened and keeps its present text as
    // a starting point.
    if (sel == channel.GetCount() - 1) {
        EnableItem(IDC_MS_FREQUENCY[i], true);
        return;
    }
    EnableItem(IDC_MS_FREQUENCY[i], false);
    const QString text = channel.GetLBText(sel);
    // Taken from the list and not from the record, so the width is chosen for the mode now on
    // show. In DVB-C neither line below applies.
    const int mode = std::max(0, Combo(IDC_MS_MODE[i]).GetCurSel());
    const int rows = std::clamp(g_tvChannelCount, 0, kTvChannelRows);
    for (int r = 0; r < rows; ++r) {
        const TvChannelRow& row = g_tvChannelTable[size_t(r)];
        if (Latin(row.label2, sizeof row.label2) != text) continue;
        ui::SetAnswerText(*this, IDC_MS_FREQUENCY[i], Latin(row.centreText, sizeof row.centreText));
        // Channels from 300 MHz on are 8 MHz wide, the ones below 7 MHz.
        const bool wide = row.centre[0] >= 0x30;
        // The DVB-T2 list has one more row ahead of these widths, so 8 MHz is row 2 in DVB-T and
        // row 3 in DVB-T2. The numbers have to follow FillBandwidthCombo.
        if (mode == kDvbT) Combo(IDC_MS_BANDWIDTH[i]).SetCurSel(wide ? 2 : 1);
        if (mode == kDvbT2) Combo(IDC_MS_BANDWIDTH[i]).SetCurSel(wide ? 3 : 2);
    }
}

// The new mode must reach the record before the page is drawn, because RefreshTuner reads it there
// and would otherwise bring back the old one.
void Karte_Quad_SF_M_Input::ModeChanged() {
    // A refused entry keeps its field as typed.
    if (!StoreEntries()) return;
    Refresh();
}

void Karte_Quad_SF_M_Input::FrontendSwitched(int i) {
    // The transmodulators keep no filters of an input to clear (their stream
    // record holds other settings there), but the box still opens or greys
    // the input's controls at once, as it does once the page is shown again.
    const bool filters = !tr::kFrontendsNotSwitched.Has(Type());
    // Asked only when the box has just been cleared; switching on needs no confirmation.
    if (filters && !Checked(*this, kFrontendBoxes[i]) &&
        !ConfirmInputOff(this, i, tr::kAsiInputsCAndD.Has(Type()) ? 4 : 2)) {
        // The click has already cleared the box, so declining ticks it again, and nothing has been
        // stored by then.
        CheckButton(kFrontendBoxes[i], 1);
        return;
    }
    // Stored before drawing, since Refresh enables the controls by the flag in the record and not
    // by the box.
    if (!StoreEntries()) return;
    Refresh();
}

void Karte_Quad_SF_M_Input::ShowInputStatus(ui::Window& page) {
    for (int i = 0; i < 2; ++i) {
        // Without a valid status the label keeps the text it has.
        if (!StatusValid(g_currentUnit, g_currentSlot, i)) continue;
        // Each slot has four status bytes, one per input: slot 2, input B is offset 4 * 2 + 1 = 9.
        const int status = g_unitStatus[g_currentUnit].U8(UnitStatusRecord::kInputStatus + size_t(4 * g_currentSlot + i));
        // The mask keeps the upper four bits and bit 1 and drops bits 0, 2 and 3, so 0x0D is shown
        // like 0 and 0x12 stays 0x12.
        ShowCardStatusText(status & 0xF2, CLabel::Attach(page, kInputStatusLabels[i]), 0, i);
    }
}

}  // namespace routers
