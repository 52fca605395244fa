/*
 * Edits the record of a two-channel radio card on one page per channel and moves the parameters
 * between card and record. A page finds its record offsets in kFields by channel number; Refresh
 * fills the controls from the record and Store writes them back, with the card type deciding which
 * fields take part. The sheet reads the card through two parameter transfers and a read command,
 * and writes it through two further transfers. A change of modulation only raises a flag, which
 * the next OnTick turns into enabled or disabled controls.
 */
#include "cards/receivers/Karte_ADR_Twin_Sheet.h"

#include <algorithm>

#include "bus/BusTypes.h"
#include "bus/CardFunctions.h"
#include "bus/CardLevels.h"
#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/common/CardStatus.h"
#include "cards/common/CardDialogHooks.h"
#include "cards/receivers/AnalogueCardFields.h"
#include "cards/receivers/AnalogueReceiverIds.h"
#include "model/TypedFrequency.h"
#include "model/typerules/Receivers.h"
#include "planning/CardEditorSupport.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/CardEditorStrings.h"
#include "resources/MainFrameResources.h"
#include "shell/ShellGlobals.h"

using namespace analogue;
namespace tr = cardtypes::receivers;

namespace {

using ui::Kind;

constexpr int kExchangeFailed = 1;
// Inverted sense: the bit is set while the channel is off, so a flag byte of 0 means an active
// channel.
constexpr uint8_t kOff = 0x10;
// Set for ADR and clear for analogue, matching entries 1 and 0 of the modulation list.
constexpr uint8_t kAdr = 0x40;
// The RDS programme-service name keeps eight characters.
constexpr size_t kRdsNameLength = 8;

// Record offsets of one channel. Each frequency takes two bytes, low pair first, so input + 1 and
// output + 1 address the high pair that StoreFm is given.
struct RadioFields {
    TextField name;
    TextField channelText;
    size_t input;      // low pair of the input frequency
    size_t flags;
    size_t carrier1, carrier2, audio, deviation;
    size_t output;     // low pair of the FM output frequency
    size_t inputIndex;
    size_t rdsName;    // char[21]
};
// Channel B does not lie at one fixed distance from A: its input frequency is 806 bytes further on
// (27 to 833), its output frequency 812 (36 to 848). Take each offset from this table instead of
// adding a constant.
constexpr RadioFields kFields[2] = {
    {CardRecord::kName, CardRecord::kOutputChannel, 27, 29, 30, 32, 34, 35, 36, 38, 915},
    {CardRecord::kNameB, CardRecord::kOutputChannelB, 833, 835, 836, 838, 840, 841, 848, 850, 936},
};

CardRecord& Current() { return cards::CardEditor::Record(); }
int Type() { return cards::CardEditor::CardType(); }

// Reads nine bytes, eight characters and the terminator, although the field in the record holds
// 21.
QString RdsName(const CardRecord& c, size_t offset) {
    return c.Text(TextField{static_cast<uint32_t>(offset), kRdsNameLength + 1});
}

// Both channels use this one template, so its caption "Kanal A" has to be replaced on the second
// page. The name label and name edit share one place, as do the two input frequency labels;
// Refresh shows one of each pair according to the card type.
ui::DialogTemplate PageTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_ADR_TWIN_PAGE;
    t.caption = QStringLiteral("Kanal A");
    t.cx = 310;
    t.cy = 185;
    // An id of -1 marks a label that is not addressed later. The offset of 2 lowers the 9-unit
    // text beside fields 12 units high.
    auto label = [&](const QString& text, int x, int y, int id = -1, unsigned style = 0, int cx = 70) {
        t.controls.push_back({id, Kind::Label, text, x, y + 2, cx, 9, style, 0});
    };
    auto combo = [&](int id, int x, int y) { t.controls.push_back({id, Kind::Combo, QString(), x, y, 60, 100, 0, 0}); };
    label(QStringLiteral("Programm:"), 7, 7);
    label(QString(), 80, 7, IDC_RP_NAME_LABEL, 0, 78);
    t.controls.push_back({IDC_RP_NAME_EDIT, Kind::Edit, QString(), 80, 7, 78, 12, ui::S_HIDDEN, 20});
    label(QStringLiteral("SAT-ZF-Freq.:"), 7, 23, IDC_RP_IF_LABEL);
    label(QStringLiteral("Eingangsfreq.:"), 7, 23, IDC_RP_INPUT_LABEL, ui::S_HIDDEN);
    t.controls.push_back({IDC_RP_INPUT_FREQUENCY, Kind::Edit, QString(), 80, 23, 40, 12, ui::S_DISABLED, kFmFrequencyChars});
    label(QStringLiteral("Eingang:"), 7, 39);
    combo(IDC_RP_INPUT, 80, 39);
    label(QStringLiteral("Modulation:"), 7, 55);
    combo(IDC_RP_MODULATION, 80, 55);
    label(QStringLiteral("Tonträger 1:"), 7, 71);
    t.controls.push_back({IDC_RP_CARRIER_1, Kind::Edit, QString(), 80, 71, 40, 12, 0, 5});
    label(QStringLiteral("Tonträger 2:"), 7, 87);
    t.controls.push_back({IDC_RP_CARRIER_2, Kind::Edit, QString(), 80, 87, 40, 12, 0, 5});
    label(QStringLiteral("Tonbandbreite:"), 7, 103);
    combo(IDC_RP_BANDWIDTH, 80, 103);
    label(QStringLiteral("Deemphase:"), 7, 119);
    combo(IDC_RP_DEEMPHASIS, 80, 119);
    label(QStringLiteral("Ausgangsfreq.:"), 160, 7);
    t.controls.push_back({IDC_RP_OUTPUT_FREQUENCY, Kind::Edit, QString(), 240, 7, 45, 12, ui::S_DISABLED, kFmFrequencyChars});
    t.controls.push_back({IDC_RP_ACTIVE, Kind::CheckBox, QStringLiteral("aktiv"), 240, 23, 50, 10, 0, 0});
    label(QStringLiteral("Audio-Modus:"), 160, 39);
    combo(IDC_RP_AUDIO_MODE, 240, 39);
    label(QStringLiteral("Audio-Hub:"), 160, 55);
    combo(IDC_RP_DEVIATION, 240, 55);
    label(QStringLiteral("RDS-Name:"), 160, 71);
    // Display only: the field starts disabled, is not enabled by Refresh or OnTick, and Store does
    // not read it. The name changes through the RDS dialog.
    t.controls.push_back({IDC_RP_RDS_NAME, Kind::Edit, QString(), 240, 71, 60, 12, ui::S_DISABLED, 8});
    t.controls.push_back({IDC_RP_RDS, Kind::Button, QStringLiteral("RDS-Daten bearbeiten"), 200, 89, 100, 14, 0, 0});
    t.controls.push_back({-1, Kind::GroupBox, QStringLiteral("Kartenstatus"), 7, 136, 296, 44, 0, 0});
    label(QStringLiteral("Fehlercode"), 13, 146, -1, 0, 40);
    t.controls.push_back({IDC_RP_STATUS_CODE, Kind::Edit, QString(), 55, 146, 20, 12, ui::S_READONLY, 0});
    t.controls.push_back({IDC_RP_STATUS_SHORT, Kind::Edit, QString(), 80, 146, 216, 12, ui::S_READONLY, 0});
    t.controls.push_back({IDC_RP_STATUS_ADVICE, Kind::Edit, QString(), 13, 162, 283, 12, ui::S_READONLY, 0});
    return t;
}

// Runs in the page constructor's initialiser, so the template is registered before the base class
// receives its id.
int PageResource() {
    ui::RegisterTemplateOnce(IDD_KARTE_ADR_TWIN_PAGE, PageTemplate);
    return IDD_KARTE_ADR_TWIN_PAGE;
}

ui::DialogTemplate SheetTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_ADR_TWIN;
    t.caption = QStringLiteral("Detaileinstellungen");
    t.cx = 330;
    t.cy = 0;
    cards::CardEditor::AddFrameControls(t, cards::kFrame173, 200);
    return t;
}

int SheetResource() {
    ui::RegisterTemplateOnce(IDD_KARTE_ADR_TWIN, SheetTemplate);
    return IDD_KARTE_ADR_TWIN;
}

cards::CycleSettings Cycles() {
    cards::CycleSettings s;
    s.timerMs = 200;
    s.firstWaitMs = 2000;
    s.secondWaitMs = 2000;
    return s;
}

// An FM frequency of a channel's edit in the FM band into its word, or false after the box.
bool StoreFm(ui::Window* owner, int fieldId, const char* what, int channel, uint8_t* highPair) {
    // For channel 1 and "Ausgangsfrequenz" the message reads "Die Ausgangsfrequenz von Kanal B ist
    // ungültig!".
    return StoreFmFrequency(owner, fieldId,
                            QStringLiteral("Die %1 von Kanal %2 ist ungültig!")
                                .arg(QString::fromLatin1(what), QString(QLatin1Char(channel == 0 ? 'A' : 'B'))),
                            highPair);
}

}  // namespace

// --- Channel page -----------------------------------------------------------------------

Karte_ADR_Twin_Page::Karte_ADR_Twin_Page(int channel) : cards::CardEditorPage(PageResource()), channel_(channel) {
    // Only the flag is set here; OnTick does the enabling, so the controls follow with the next
    // timer tick.
    On(IDC_RP_MODULATION, ui::Notify::SelChange, [this] { needsEnabling_ = true; });
    On(IDC_RP_RDS, ui::Notify::Clicked, [this] { OnRds(); });
}

bool Karte_ADR_Twin_Page::OnInitDialog() {
    // The ADR input is a SAT-IF in whole MHz on type 81, an FM frequency on the others.
    const bool satIf = tr::kRadioFromSatIf.Has(Type());
    // The template gives the input frequency the FM length; a SAT-IF card replaces this with
    // digits only and its own length.
    ui::SetInputRules(*this, {{IDC_RP_INPUT_FREQUENCY, satIf ? unsigned(ui::IR_DIGITS) : kDecimalFrequencyRule,
                               satIf ? kInputFrequencyChars : kFmFrequencyChars},
                              {IDC_RP_CARRIER_1, kCommaValueRule},
                              {IDC_RP_CARRIER_2, kCommaValueRule},
                              {IDC_RP_OUTPUT_FREQUENCY, kDecimalFrequencyRule}});
    FillInputCombo(Combo(IDC_RP_INPUT));
    // The order is fixed by use: Refresh, OnTick and Store take entry 1 as ADR.
    for (const char* s : {"analog", "ADR"}) Combo(IDC_RP_MODULATION).AddString(QString::fromLatin1(s));
    FillSoundBandwidthCombo(Combo(IDC_RP_BANDWIDTH));
    FillDeemphasisCombo(Combo(IDC_RP_DEEMPHASIS));
    // Entries 0, 1 and 2 equal the low two bits of the audio byte, so Refresh can select by the
    // stored value. Reordering them would change the meaning of stored records.
    for (const char* s : {"Ton 1", "Ton 2", "Stereo"}) Combo(IDC_RP_AUDIO_MODE).AddString(QString::fromLatin1(s));
    FillOutputLevelCombo(Combo(IDC_RP_DEVIATION), 0);
    return cards::CardEditorPage::OnInitDialog();
}

// Fills the page from the record, and may also write the RDS name into the record. Controls that a
// card type lacks are left unfilled, and the closing OnTick has the last word on what is enabled.
void Karte_ADR_Twin_Page::Refresh() {
    CardRecord& c = Current();
    const int t = Type();
    const RadioFields& f = kFields[channel_];
    ShowItem(IDC_RP_NAME_LABEL, tr::kRadioFromSatIf.Has(t));
    ShowItem(IDC_RP_NAME_EDIT, !tr::kRadioFromSatIf.Has(t));
    ShowItem(IDC_RP_RDS, tr::kRadioFromSatIf.Has(t));
    SetItemText(tr::kRadioFromSatIf.Has(t) ? IDC_RP_NAME_LABEL : IDC_RP_NAME_EDIT, c.Text(f.name));
    ShowItem(IDC_RP_IF_LABEL, !tr::kRadioFmInput.Has(t));
    ShowItem(IDC_RP_INPUT_LABEL, tr::kRadioFmInput.Has(t));

    // Direct entry only adds permissions here. For types without sound settings OnTick afterwards
    // sets the input frequency and input again by type, whatever was enabled at this point.
    const bool direct = g_directEntryEnabled != 0;
    if (direct) {
        EnableItem(IDC_RP_INPUT_FREQUENCY, true);
        if (channel_ == 1) EnableItem(IDC_RP_INPUT, true);
    }
    // Without direct entry the output frequency can be edited only while the channel text is
    // exactly "FM".
    EnableItem(IDC_RP_OUTPUT_FREQUENCY, direct || c.Ansi(f.channelText) == "FM");

    QString text;
    if (tr::kRadioFmInput.Has(t)) {
        FormatOutputFrequency(text, c.At(f.input), 1);
        SetItemText(IDC_RP_INPUT_FREQUENCY, text);
        SelectInputCombo(Combo(IDC_RP_INPUT), channel_);
    }
    if (tr::kRadioFromSatIf.Has(t)) {
        FormatInputFrequency(text, channel_);
        SetItemText(IDC_RP_INPUT_FREQUENCY, text);
        SelectInputCombo(Combo(IDC_RP_INPUT), channel_);
        // Set before OnTick runs below, because OnTick reads the modulation from this list and not
        // from the record.
        Combo(IDC_RP_MODULATION).SetCurSel((c.U8(f.flags) & kAdr) ? 1 : 0);
        SetItemText(IDC_RP_CARRIER_1, FormatSoundCarrier(c, f.carrier1));
        SetItemText(IDC_RP_CARRIER_2, FormatSoundCarrier(c, f.carrier2));
        const uint8_t audio = c.U8(f.audio);
        SelectSoundBandwidth(Combo(IDC_RP_BANDWIDTH), audio);
        SelectDeemphasis(Combo(IDC_RP_DEEMPHASIS), audio);
        Combo(IDC_RP_AUDIO_MODE).SelectStored(audio & 0x03, 0);
        SelectDeviation(Combo(IDC_RP_DEVIATION), c.U8(f.deviation));
        // An RDS name never set takes the program name, cut to eight characters.
        if (c.U8(f.rdsName) == 0) c.SetAnsi(TextField{static_cast<uint32_t>(f.rdsName), 21}, c.Ansi(f.name));
        // Written on every refresh, also for a name that was already there, so showing the page
        // can shorten the stored text: "Radio Berlin" becomes "Radio Be".
        c.SetU8(f.rdsName + kRdsNameLength, 0);
        SetItemText(IDC_RP_RDS_NAME, RdsName(c, f.rdsName));
    }
    FormatOutputFrequency(text, c.At(f.output), 1);
    SetItemText(IDC_RP_OUTPUT_FREQUENCY, text);
    CheckButton(IDC_RP_ACTIVE, (c.U8(f.flags) & kOff) ? ui::BST_UNCHECKED : ui::BST_CHECKED);
    cards::ShowStatusBox(*this, channel_, cards::ChannelStatusCode(channel_),
                         {IDC_RP_STATUS_CODE, IDC_RP_STATUS_SHORT, IDC_RP_STATUS_ADVICE});
    // Enabled at once, not at the first tick: a field the type does not keep
    // would otherwise take a text in between that is never stored.
    needsEnabling_ = true;
    OnTick();
}

// Does nothing until the flag is up, so ticks in between leave the controls alone. Types that are
// in neither group keep the state Refresh gave them.
void Karte_ADR_Twin_Page::OnTick() {
    if (!needsEnabling_) return;
    needsEnabling_ = false;
    const int t = Type();
    if (tr::kRadioNoSoundSettings.Has(t)) {
        for (int id : {IDC_RP_CARRIER_1, IDC_RP_CARRIER_2, IDC_RP_BANDWIDTH, IDC_RP_DEEMPHASIS, IDC_RP_MODULATION,
                       IDC_RP_DEVIATION, IDC_RP_AUDIO_MODE})
            EnableItem(id, false);
        // Both fields are open for FM-input types and closed for the other types without sound
        // settings.
        for (int id : {IDC_RP_INPUT_FREQUENCY, IDC_RP_INPUT}) EnableItem(id, tr::kRadioFmInput.Has(t));
    } else if (tr::kRadioFromSatIf.Has(t)) {
        // No selection (-1) counts as analogue. ADR closes the second carrier, bandwidth and
        // deemphasis, while the first carrier, audio mode and deviation are not touched.
        const bool analog = Combo(IDC_RP_MODULATION).GetCurSel() != 1;
        for (int id : {IDC_RP_CARRIER_2, IDC_RP_BANDWIDTH, IDC_RP_DEEMPHASIS}) EnableItem(id, analog);
    }
}

void Karte_ADR_Twin_Page::OnRds() {
    cards::RunRdsInformation(this, cards::RdsDialogRequest{1, channel_, 0});
    // The name is fetched from the record again once the dialog has returned, as the disabled
    // field would otherwise keep the old text.
    SetItemText(IDC_RP_RDS_NAME, RdsName(Current(), kFields[channel_].rdsName));
}

// Takes the controls into the record and stops with false at the first refused field; the fields
// after it keep their stored values. Which fields are taken depends on the type, with two early
// successful returns for types that have fewer settings.
bool Karte_ADR_Twin_Page::Store() {
    CardRecord& c = Current();
    const int t = Type();
    const RadioFields& f = kFields[channel_];
    // Must name the same control that Refresh filled for this type; the other one is hidden and
    // holds no current name.
    c.SetText(f.name, GetItemText(tr::kRadioFromSatIf.Has(t) ? IDC_RP_NAME_LABEL : IDC_RP_NAME_EDIT));

    if (!StoreFm(this, IDC_RP_OUTPUT_FREQUENCY, "Ausgangsfrequenz", channel_, c.At(f.output + 1))) return false;
    if (tr::kRadioFromSatIf.Has(t) &&
        !StoreInputFrequency(FrequencyField::SatIf(this, IDC_RP_INPUT_FREQUENCY,
                                                   res::LoadString(channel_ == 0 ? IDS_WRONG_ENTRY_A : IDS_WRONG_ENTRY_B)),
                             channel_))
        return false;
    if (tr::kRadioFmInput.Has(t) && !StoreFm(this, IDC_RP_INPUT_FREQUENCY, "Eingangsfrequenz", channel_, c.At(f.input + 1)))
        return false;

    const bool active = IsButtonChecked(IDC_RP_ACTIVE) == ui::BST_CHECKED;
    // Only bit 3 survives from the stored flags; the rest is rebuilt from the controls. A stored
    // 0x5B leaves 0x08, an inactive channel makes it 0x18, ADR 0x58, and input 2 kept in the flags
    // gives 0x5A.
    uint8_t flags = c.U8(f.flags) & 0x08;
    if (!active) flags |= kOff;
    // These types have no input or modulation to store, so the flags end with at most bit 3 and
    // the off bit, and the input index byte stays as it was.
    if (tr::kRadioNameAndFrequencyOnly.Has(t)) {
        c.SetU8(f.flags, flags);
        return true;
    }
    // The type is tested as well because Refresh sets the modulation list only for SAT-IF cards.
    const bool adr = tr::kRadioFromSatIf.Has(t) && Combo(IDC_RP_MODULATION).GetCurSel() == 1;
    if (adr) flags |= kAdr;
    // An empty selection returns -1 and is stored as input 0; unclamped, its low two bits would
    // read as input 3.
    const int input = std::max(0, Combo(IDC_RP_INPUT).GetCurSel());
    // The input has one of two homes: the low two flag bits, or a byte of its own. In the second
    // case those flag bits stay 0.
    if (InputInFlags())
        flags |= static_cast<uint8_t>(input & 0x03);
    else
        c.SetU8(f.inputIndex, static_cast<uint8_t>(input));
    c.SetU8(f.flags, flags);
    // FM-input cards stop here, leaving the carrier, audio and deviation bytes of the record
    // unchanged.
    if (tr::kRadioFmInput.Has(t)) return true;

    // A carrier is checked whether the channel is in use or not: an
    // unchecked one would be dropped without a word.
    const int title = channel_ == 0 ? IDS_WRONG_ENTRY_A : IDS_WRONG_ENTRY_B;
    if (!StoreSoundCarrier(this, IDC_RP_CARRIER_1, f.carrier1, IDS_SOUND_CARRIER_1_INVALID, title))
        return false;
    if (!StoreSoundCarrier(this, IDC_RP_CARRIER_2, f.carrier2, IDS_SOUND_CARRIER_2_INVALID, title))
        return false;
    const int mode = Combo(IDC_RP_AUDIO_MODE).GetCurSel();
    // Bandwidth, deemphasis and audio mode share one byte, which is written whole. Stereo, entry
    // 2, adds 0x02; no selection adds nothing and so reads back as "Ton 1".
    c.SetU8(f.audio, SoundBandwidthBits(Combo(IDC_RP_BANDWIDTH)) | DeemphasisBits(Combo(IDC_RP_DEEMPHASIS)) |
                         (mode == 1 ? 0x01 : mode == 2 ? 0x02 : 0x00));
    c.SetU8(f.deviation, DeviationFrom(Combo(IDC_RP_DEVIATION)));
    return true;
}

// --- Sheet ------------------------------------------------------------------------------

Karte_ADR_Twin_Sheet::Karte_ADR_Twin_Sheet(ui::Window* parent)
    : cards::CardSheetEditor(SheetResource(), cards::kFrame173, Cycles(), parent) {}

// The order gives the page index: 0 is channel A and 1 is channel B, which CreateSheet relies on.
void Karte_ADR_Twin_Sheet::AddPages() {
    AddPage(&pageA);
    AddPage(&pageB);
}

// The base class has to create the sheet first, since the title and page changes act on the
// finished sheet.
void Karte_ADR_Twin_Sheet::CreateSheet() {
    cards::CardSheetEditor::CreateSheet();
    Sheet().SetPageTitle(1, QStringLiteral("Kanal B"));
    // Both pages are built now, so the store always finds their controls.
    Sheet().SetActivePage(1);
    // Returns to channel A, so the sheet opens on its first page.
    Sheet().SetActivePage(0);
}

// Both transfers must succeed before the card itself is read; the first failure ends the sequence.
// A failed read command passes its own result on and leaves the progress where it was.
int Karte_ADR_Twin_Sheet::ReadFamily() {
    for (int code : {176, 177})
        if (!TransferCardParameters(this, code, Unit(), Slot(), 0)) return kExchangeFailed;
    const int r = Transact(CmdReadCard);
    if (r == ResultOk) SetProgress(30);
    return r;
}

// Matches both channels against the satellite list, except for types that are excluded from it.
void Karte_ADR_Twin_Sheet::UpdateChannelNames() {
    if (tr::kRadioNoSatListMatch.Has(CardType())) return;
    MatchProgramFromSatList(0, 0);
    MatchProgramFromSatList(1, 0);
}

int Karte_ADR_Twin_Sheet::ReadLevelsAndStatus() {
    SetProgress(100);
    return ReadCardStatus(this, Unit(), Slot(), 0);
}

// Counterpart of ReadFamily with its own pair of transfer codes. If the second transfer fails, the
// first has already been carried out.
int Karte_ADR_Twin_Sheet::WriteFamily() {
    for (int code : {178, 179})
        if (!TransferCardParameters(this, code, Unit(), Slot(), 0)) return kExchangeFailed;
    return ResultOk;
}
