/*
 * Edits an analogue receiver card, whose settings all live in its card record. One dialog serves
 * satellite cards and others: Refresh shows, hides and locks controls by card type and variant,
 * and Store tests the same type sets to decide which controls to read. Store builds the flags byte
 * in several steps, so their order counts. The remaining methods are steps of the frame's read and
 * program runs; they split on whether the card type reports a status, because the other types give
 * only a version byte in their record.
 */
#include "cards/receivers/Karte_A_Dlg.h"

#include <algorithm>

#include "bus/BusTransact.h"
#include "bus/BusUtilities.h"
#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/common/CardStatus.h"
#include "cards/receivers/AnalogueCardFields.h"
#include "cards/receivers/AnalogueReceiverIds.h"
#include "model/CardTypeTable.h"
#include "model/typerules/Receivers.h"
#include "planning/CardEditorSupport.h"
#include "planning/Pegelanpassung.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/CardEditorStrings.h"
#include "resources/MainFrameResources.h"
#include "shell/ShellGlobals.h"

using namespace analogue;

namespace {

using ui::Kind;

namespace tr = cardtypes::receivers;

bool IsSatellite(int t) { return tr::kAnalogueSatelliteInput.Has(t); }
bool HasInputChannel(int t) { return tr::kAnalogueInputChannel.Has(t); }
bool ReportsStatus(int t) { return tr::kAnalogueReportsStatus.Has(t); }

// The variant is stored as a character, so it is compared with '8' and not with the number 8.
int Variant() { return cards::CardEditor::Record().U8(CardRecord::kVariant); }

// Cards whose output channel can be switched off.
bool CanSwitchOutputOff(int t) {
    return tr::kOutputSwitchable.Has(t) || (tr::kOutputSwitchableOnVariant8.Has(t) && Variant() == '8');
}
// Cards whose switch-off needs firmware 2.20.
bool OutputOffNeedsVersion220(int t) {
    return tr::kOutputOffNeedsVersion220.Has(t) || (tr::kOutputOffNeedsVersion220OnVariant8.Has(t) && Variant() == '8');
}
// Cards that only send mono sound.
bool MonoOnly(int t) {
    return tr::kMonoOnly.Has(t) || (tr::kMonoOnlyOnVariant1Or2.Has(t) && (Variant() == '1' || Variant() == '2'));
}

// Set means off; the "aktiv" box shows the opposite.
constexpr uint8_t kOutputOff = 0x10;
constexpr uint8_t kFlag40 = 0x40;      // video from outside, or no output-channel filter (type 77)
// The one bit Store takes over from the old flags at its start.
constexpr uint8_t kKeptFlag = 0x08;
// Belongs to the audio mode byte, not to the flags, though its value equals kKeptFlag.
constexpr uint8_t kAudioInside = 0x08;
// The version byte a card reports at +38 from which it switches its output off.
constexpr uint8_t kVersion220 = 162;

// Laid out for a satellite card at first. The name label and name field share one place, as do the
// satellite frequency and the channel list; Refresh decides which of them is seen.
ui::DialogTemplate Template() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_A;
    t.caption = QStringLiteral("Detaileinstellungen");
    t.cx = 330;
    t.cy = 200;
    // Takes the row of the field and sets the text 2 units lower to line up with it. Labels added
    // by hand include this themselves: row 23 has its label at 25.
    auto label = [&](const char* text, int x, int y, int cx = 70) {
        t.controls.push_back({-1, Kind::Label, QString::fromUtf8(text), x, y + 2, cx, 9, 0, 0});
    };
    label("Programm:", 7, 7);
    t.controls.push_back({IDC_A_NAME_LABEL, Kind::Label, QString(), 80, 9, 120, 9, 0, 0});
    t.controls.push_back({IDC_A_NAME_EDIT, Kind::Edit, QString(), 80, 7, 120, 12, ui::S_HIDDEN, 20});
    t.controls.push_back({IDC_A_FREQUENCY_LABEL, Kind::Label, QStringLiteral("SAT-ZF-Freq.:"), 7, 25, 70, 9, 0, 0});
    t.controls.push_back({IDC_A_SAT_IF, Kind::Edit, QString(), 80, 23, 40, 12, ui::S_DISABLED, 4});
    t.controls.push_back({IDC_A_INPUT_CHANNEL, Kind::Combo, QString(), 80, 23, 45, 120, ui::S_HIDDEN, 0});
    t.controls.push_back({IDC_A_INPUT_FREQUENCY, Kind::Edit, QString(), 130, 23, 40, 12, ui::S_DISABLED | ui::S_HIDDEN, 5});
    t.controls.push_back({IDC_A_FREQUENCY_UNIT, Kind::Label, QStringLiteral("MHz"), 175, 25, 25, 9, 0, 0});
    label("Eingang:", 7, 39);
    t.controls.push_back({IDC_A_INPUT, Kind::Combo, QString(), 80, 39, 60, 100, ui::S_DISABLED, 0});
    label("Tonträger 1:", 7, 55);
    t.controls.push_back({IDC_A_CARRIER_1, Kind::Edit, QString(), 80, 55, 40, 12, 0, 5});
    label("Tonträger 2:", 7, 71);
    t.controls.push_back({IDC_A_CARRIER_2, Kind::Edit, QString(), 80, 71, 40, 12, 0, 5});
    label("Tonbandbreite:", 7, 87);
    t.controls.push_back({IDC_A_BANDWIDTH, Kind::Combo, QString(), 80, 87, 60, 80, 0, 0});
    label("Deemphase:", 7, 103);
    t.controls.push_back({IDC_A_DEEMPHASIS, Kind::Combo, QString(), 80, 103, 60, 80, 0, 0});
    label("Ausgangskanal:", 170, 39);
    t.controls.push_back({IDC_A_OUTPUT_CHANNEL, Kind::Label, QStringLiteral("K 27"), 250, 41, 40, 9, 0, 0});
    label("Ausgangsfrequenz:", 170, 55);
    t.controls.push_back({IDC_A_OUTPUT_FREQUENCY, Kind::Edit, QString(), 250, 55, 45, 12, ui::S_DISABLED, 6});
    t.controls.push_back({IDC_A_ACTIVE, Kind::CheckBox, QStringLiteral("aktiv"), 250, 71, 50, 10, 0, 0});
    t.controls.push_back({IDC_A_FILTER_LABEL, Kind::Label, QStringLiteral("Ausgangskanalfilter:"), 170, 87, 75, 9, 0, 0});
    t.controls.push_back({IDC_A_FILTER, Kind::Combo, QString(), 250, 87, 45, 60, 0, 0});
    label("Audio-Modus:", 170, 103);
    t.controls.push_back({IDC_A_AUDIO_MODE, Kind::Combo, QString(), 250, 103, 70, 80, 0, 0});
    label("Audio-Hub:", 170, 119);
    t.controls.push_back({IDC_A_DEVIATION, Kind::Combo, QString(), 250, 119, 70, 120, 0, 0});
    label("Audio:", 7, 119);
    t.controls.push_back({IDC_A_AUDIO, Kind::Combo, QString(), 80, 119, 60, 60, 0, 0});
    label("Video:", 7, 135);
    t.controls.push_back({IDC_A_VIDEO, Kind::Combo, QString(), 80, 135, 60, 60, 0, 0});
    t.controls.push_back({IDC_A_LEVEL, Kind::Button, QStringLiteral("Pegel"), 250, 135, 50, 14, 0, 0});
    t.controls.push_back({-1, Kind::GroupBox, QStringLiteral("Kartenstatus"), 7, 152, 316, 44, 0, 0});
    label("Fehlercode", 13, 162, 40);
    t.controls.push_back({IDC_A_STATUS_CODE, Kind::Edit, QString(), 55, 162, 20, 12, ui::S_READONLY, 0});
    t.controls.push_back({IDC_A_STATUS_SHORT, Kind::Edit, QString(), 80, 162, 236, 12, ui::S_READONLY, 0});
    t.controls.push_back({IDC_A_STATUS_ADVICE, Kind::Edit, QString(), 13, 178, 303, 12, ui::S_READONLY, 0});
    cards::CardEditor::AddFrameControls(t, cards::kFrame131);
    return t;
}

// Runs while the base class arguments are evaluated, so the template exists before the base
// constructor needs it.
int Resource() {
    ui::RegisterTemplateOnce(IDD_KARTE_A, Template);
    return IDD_KARTE_A;
}

// With these variants a program run works with a scratch record, which SameInstalledType,
// ProgramIdentity and PassVersionGates receive. ProgramIdentity sets the bar to 80, between
// programScratch at 70 and programWrite at 90.
cards::CycleSettings Cycles() {
    cards::CycleSettings s;
    s.read = cards::ReadVariant::RecordCompare;
    s.program = cards::ProgramVariant::ScratchCheck;
    s.readStart = 30;
    s.readDetected = 80;
    s.programStart = 20;
    s.programDetected = 50;
    s.programScratch = 70;
    s.programWrite = 90;
    s.keepPhaseOnWrite = true;
    return s;
}

}  // namespace

Karte_A_Dlg::Karte_A_Dlg(ui::Window* parent) : cards::CardEditor(Resource(), cards::kFrame131, Cycles(), parent) {
    On(IDC_A_INPUT_CHANNEL, ui::Notify::SelChange, [this] { OnInputChannelChanged(); });
    On(IDC_A_LEVEL, ui::Notify::Clicked, [this] { OnLevel(); });
}

void Karte_A_Dlg::FillLists() {
    FillInputCombo(Combo(IDC_A_INPUT));
    FillRasterCombo(Combo(IDC_A_INPUT_CHANNEL), {{0, 2}, {12, 19}, {51, 99}});
    FillNoYesCombo(Combo(IDC_A_FILTER));
    FillSoundBandwidthCombo(Combo(IDC_A_BANDWIDTH));
    FillDeemphasisCombo(Combo(IDC_A_DEEMPHASIS));
    // Refresh selects by these positions, and Store passes the position to AudioModeBit, so the
    // order must stay.
    for (const char* s : {"Mono", "Stereo", "2-Kanal", "Automatisch"}) Combo(IDC_A_AUDIO_MODE).AddString(QString::fromLatin1(s));
    FillOutputLevelCombo(Combo(IDC_A_DEVIATION), 0);
    // Entry 0 is inside and entry 1 outside in both lists, but the stored bits run opposite ways:
    // a set bit means outside for video and inside for audio.
    for (int id : {IDC_A_AUDIO, IDC_A_VIDEO})
        for (const char* s : {"Intern", "Extern"}) Combo(id).AddString(QString::fromLatin1(s));
}

void Karte_A_Dlg::EnableDirectEntry() {
    // The template disables the input channel's frequency field too; that one is left out because
    // Refresh opens or locks it by the channel chosen.
    for (int id : {IDC_A_SAT_IF, IDC_A_INPUT, IDC_A_OUTPUT_FREQUENCY}) EnableItem(id, true);
}

bool Karte_A_Dlg::OnInitDialog() {
    // The base goes first, so the rules and the enabled state set below are not overwritten by its
    // own start-up.
    cards::CardEditor::OnInitDialog();
    ui::SetInputRules(*this, {{IDC_A_SAT_IF, ui::IR_DIGITS},
                              {IDC_A_INPUT_FREQUENCY, kDecimalFrequencyRule},
                              {IDC_A_CARRIER_1, kCommaValueRule},
                              {IDC_A_CARRIER_2, kCommaValueRule},
                              {IDC_A_OUTPUT_FREQUENCY, kDecimalFrequencyRule}});
    // A free output channel takes its frequency from the user.
    if (Record().Ansi(CardRecord::kOutputChannel) == "frei") EnableItem(IDC_A_OUTPUT_FREQUENCY, true);
    return true;
}

void Karte_A_Dlg::Refresh() {
    // The card type can differ from the last refresh, so the input fields return to their
    // satellite form and the sound and video fields are enabled before the type narrows them
    // again.
    const CardRecord& c = Record();
    const int t = CardType();
    ShowItem(IDC_A_SAT_IF, true);
    ShowItem(IDC_A_INPUT_CHANNEL, false);
    ShowItem(IDC_A_INPUT_FREQUENCY, false);
    SetItemText(IDC_A_FREQUENCY_LABEL, QStringLiteral("SAT-ZF-Freq.:"));
    SetItemText(IDC_A_FREQUENCY_UNIT, QStringLiteral("MHz"));
    for (int id : {IDC_A_CARRIER_1, IDC_A_CARRIER_2, IDC_A_BANDWIDTH, IDC_A_DEEMPHASIS, IDC_A_AUDIO_MODE,
                   IDC_A_DEVIATION, IDC_A_VIDEO, IDC_A_AUDIO})
        EnableItem(id, true);

    SetItemText(IDC_A_NAME_LABEL, c.Text(CardRecord::kName));
    ShowItem(IDC_A_NAME_EDIT, false);
    SelectInputCombo(Combo(IDC_A_INPUT), 0);

    if (IsSatellite(t)) {
        QString text;
        FormatInputFrequency(text, 0);
        SetItemText(IDC_A_SAT_IF, text);
        // 30 and 32 are the places of the two carriers in the record; Store writes to the same
        // ones.
        SetItemText(IDC_A_CARRIER_1, FormatSoundCarrier(c, 30));
        SetItemText(IDC_A_CARRIER_2, FormatSoundCarrier(c, 32));
        Combo(IDC_A_VIDEO).SetCurSel((c.U8(CardRecord::kFlags) & kFlag40) ? 1 : 0);
        const uint8_t audio = c.U8(CardRecord::kAudioMode);
        SelectSoundBandwidth(Combo(IDC_A_BANDWIDTH), audio);
        SelectDeemphasis(Combo(IDC_A_DEEMPHASIS), audio);
        // Reversed against the video list above: here the set bit selects entry 0.
        Combo(IDC_A_AUDIO).SetCurSel((audio & kAudioInside) ? 0 : 1);
        SelectDeviation(Combo(IDC_A_DEVIATION), c.U8(CardRecord::kAudioOptions));
    } else {
        // These cards have no satellite program to take a name from, so the name can be typed;
        // Store reads it from the same field.
        EnableItem(IDC_A_SAT_IF, false);
        ShowItem(IDC_A_NAME_EDIT, true);
        SetItemText(IDC_A_NAME_EDIT, c.Text(CardRecord::kName));
        ShowItem(IDC_A_NAME_LABEL, false);
        if (HasInputChannel(t)) {
            // The channel list takes the place of the satellite frequency, with its frequency
            // field beside it.
            ShowItem(IDC_A_SAT_IF, false);
            ShowItem(IDC_A_INPUT_FREQUENCY, true);
            ShowItem(IDC_A_INPUT_CHANNEL, true);
            SetItemText(IDC_A_FREQUENCY_LABEL, QStringLiteral("Eingangskanal:"));
            SetItemText(IDC_A_FREQUENCY_UNIT, QString());
            SetItemText(IDC_A_INPUT_FREQUENCY, FormatTenths(c, CardRecord::kInputFrequency));
            // If the stored frequency matches a channel of the list, the field is locked to it;
            // otherwise it stays open for a value typed by hand.
            const bool raster = SelectRasterByVision(Combo(IDC_A_INPUT_CHANNEL), c.Bcd(CardRecord::kInputFrequency));
            EnableItem(IDC_A_INPUT_FREQUENCY, !raster);
        }
        for (int id : {IDC_A_CARRIER_1, IDC_A_CARRIER_2, IDC_A_BANDWIDTH, IDC_A_DEEMPHASIS}) EnableItem(id, false);
        // For show only: Store writes deviation, video and audio for satellite cards alone, so
        // these fixed entries do not reach the record.
        Combo(IDC_A_DEVIATION).SetCurSel(9);
        Combo(IDC_A_VIDEO).SetCurSel(1);
        Combo(IDC_A_AUDIO).SetCurSel(1);
        for (int id : {IDC_A_DEVIATION, IDC_A_VIDEO, IDC_A_AUDIO}) EnableItem(id, false);
    }

    SetItemText(IDC_A_OUTPUT_CHANNEL, c.Text(CardRecord::kOutputChannel));
    // The text ends at the tenths. With direct entry on, a 5 is added as the next digit, so a
    // frequency ending in 2 tenths shows 25 hundredths.
    QString output = FormatTenths(c, CardRecord::kOutputFrequency);
    if (g_directEntryEnabled) output += QLatin1Char('5');
    SetItemText(IDC_A_OUTPUT_FREQUENCY, output);

    // The box keeps the stored state also where it is hidden, so a store
    // never switches off an output the user cannot see.
    ShowItem(IDC_A_ACTIVE, CanSwitchOutputOff(t));
    CheckButton(IDC_A_ACTIVE, (c.U8(CardRecord::kFlags) & kOutputOff) ? ui::BST_UNCHECKED : ui::BST_CHECKED);

    // The low three bits hold the mode: 0 is mono, 1 stereo, 2 and 3 two-channel, and anything
    // with bit 2 set automatic, so 5 selects entry 3.
    const int mode = c.U8(CardRecord::kAudioMode) & 0x07;
    Combo(IDC_A_AUDIO_MODE).SetCurSel(mode == 0 ? 0 : mode == 1 ? 1 : (mode & 0x04) ? 3 : 2);
    // Disabling the list does more than lock it: Store checks that state and leaves the mode bits
    // alone.
    if (MonoOnly(t)) {
        Combo(IDC_A_AUDIO_MODE).SetCurSel(0);
        EnableItem(IDC_A_AUDIO_MODE, false);
    }

    const bool filter = tr::kAnalogueOutputFilterSwitch.Has(t);
    ShowItem(IDC_A_FILTER_LABEL, filter);
    ShowItem(IDC_A_FILTER, filter);
    ShowItem(IDC_A_LEVEL, filter);
    // For these types a set bit means no filter, hence entry 0.
    if (filter) Combo(IDC_A_FILTER).SetCurSel((c.U8(CardRecord::kFlags) & kFlag40) ? 0 : 1);

    if (ReportsStatus(t))
        cards::ShowStatusBox(*this, 0, cards::ChannelStatusCode(0), {IDC_A_STATUS_CODE, IDC_A_STATUS_SHORT, IDC_A_STATUS_ADVICE});
}

void Karte_A_Dlg::OnInputChannelChanged() { TakeRasterChoice(*this, IDC_A_INPUT_CHANNEL, IDC_A_INPUT_FREQUENCY); }

void Karte_A_Dlg::OnLevel() {
    Pegelanpassung dlg(this);
    dlg.DoModal();
}

bool Karte_A_Dlg::Store() {
    CardRecord& c = Record();
    const int t = CardType();
    // Starts the byte afresh, so later steps need only set the bits that apply.
    c.SetU8(CardRecord::kFlags, c.U8(CardRecord::kFlags) & kKeptFlag);
    const int input = std::max(0, Combo(IDC_A_INPUT).GetCurSel());
    // Some cards keep the input in the flags byte. This write replaces the whole byte, so it must
    // come before any flag is set below.
    if (InputInFlags())
        c.SetU8(CardRecord::kFlags, static_cast<uint8_t>(input));
    else
        c.SetU8(CardRecord::kInputIndex, static_cast<uint8_t>(input));
    // Reads whichever of the two name controls Refresh has filled for this type.
    c.SetText(CardRecord::kName, GetItemText(IsSatellite(t) ? IDC_A_NAME_LABEL : IDC_A_NAME_EDIT));

    const bool active = IsButtonChecked(IDC_A_ACTIVE) == ui::BST_CHECKED;
    const QString wrongEntry = res::LoadString(IDS_WRONG_ENTRY);
    if (IsSatellite(t)) {
        if (!StoreInputFrequency(FrequencyField::SatIf(this, IDC_A_SAT_IF, wrongEntry), 0)) return false;
        // Both carriers are checked whatever the input and output: a carrier
        // stored unchecked would reach the card as a wrong frequency.
        if (!StoreSoundCarrier(this, IDC_A_CARRIER_1, 30, IDS_SOUND_CARRIER_1_INVALID, IDS_WRONG_ENTRY))
            return false;
        if (!StoreSoundCarrier(this, IDC_A_CARRIER_2, 32, IDS_SOUND_CARRIER_2_INVALID, IDS_WRONG_ENTRY))
            return false;
        // Read again, because the byte may now contain the input number stored above.
        uint8_t flags = c.U8(CardRecord::kFlags);
        if (Combo(IDC_A_VIDEO).GetCurSel() == 1) flags |= kFlag40;
        if (!active) flags |= kOutputOff;
        c.SetU8(CardRecord::kFlags, flags);
        // For satellite cards the audio byte is built from nothing; the sound mode is added at the
        // very end of Store.
        uint8_t audio = SoundBandwidthBits(Combo(IDC_A_BANDWIDTH)) | DeemphasisBits(Combo(IDC_A_DEEMPHASIS));
        if (Combo(IDC_A_AUDIO).GetCurSel() == 0) audio |= kAudioInside;
        c.SetU8(CardRecord::kAudioMode, audio);
        c.SetU8(CardRecord::kAudioOptions, DeviationFrom(Combo(IDC_A_DEVIATION)));
    }
    // Only types with an input channel are checked here, since the field is hidden for the others.
    if (HasInputChannel(t) && !StoreInputFrequencyDecimal(FrequencyField::Input(this, IDC_A_INPUT_FREQUENCY, wrongEntry), 0))
        return false;

    // Settles the switch-off for all types, including those whose box is hidden. Some types in
    // variant '2' stay on whatever the box says.
    uint8_t flags = c.U8(CardRecord::kFlags) & static_cast<uint8_t>(~kOutputOff);
    if (!active && !(tr::kOutputAlwaysOnOnVariant2.Has(t) && Variant() == '2')) flags |= kOutputOff;
    c.SetU8(CardRecord::kFlags, flags);

    if (!FrequencyTextToBcd(FrequencyField::Output(this, IDC_A_OUTPUT_FREQUENCY, wrongEntry), c.At(CardRecord::kOutputFrequency + 1), 0))
        return false;
    // Follows the frequency check, so the name is updated with the new frequency already stored.
    UpdateOutputChannelName(Unit(), Slot(), 0, 0);

    if (tr::kAnalogueOutputFilterSwitch.Has(t)) {
        // The inverse of Refresh: entry 0, no filter, sets the bit. It is cleared first so that a
        // stored "no filter" can be undone.
        flags = c.U8(CardRecord::kFlags) & static_cast<uint8_t>(~kFlag40);
        if (Combo(IDC_A_FILTER).GetCurSel() == 0) flags |= kFlag40;
        c.SetU8(CardRecord::kFlags, flags);
    }

    // A fixed "Mono" keeps the mode the card reported; a chosen mode
    // replaces the old one instead of adding to it.
    if (Item(IDC_A_AUDIO_MODE)->IsEnabled()) {
        uint8_t audio = c.U8(CardRecord::kAudioMode);
        // A satellite card's byte was rebuilt above, but other cards still carry the old mode.
        // Without clearing it, stereo (1) added to an old automatic (4) would give 5, which
        // Refresh reads as automatic.
        if (!IsSatellite(t)) audio &= static_cast<uint8_t>(~0x07);
        c.SetU8(CardRecord::kAudioMode, audio | AudioModeBit(Combo(IDC_A_AUDIO_MODE).GetCurSel()));
    }
    return true;
}

void Karte_A_Dlg::OnRecordRead() {
    // The status of these types comes with the record, so it needs no request of its own.
    if (ReportsStatus(CardType())) SetStatusFromRecord();
}

int Karte_A_Dlg::ReadIdentityAfterRecord() {
    if (ReportsStatus(CardType())) return ReadIdentity();
    // In a record fresh from the card this byte holds the version. Store may put the input number
    // into the same byte, so the version has to be taken from what the card sent.
    SetFirstGenerationVersion(Record().U8(CardRecord::kInputIndex));
    return ResultOk;
}

void Karte_A_Dlg::UpdateChannelNames() {
    UpdateOutputChannelName(Unit(), Slot(), 0, 0);
    // Only satellite cards are matched against the satellite list; other names are typed by the
    // user.
    if (IsSatellite(CardType())) MatchProgramFromSatList(0, 0);
}

bool Karte_A_Dlg::SameInstalledType(const CardRecord& scratch) {
    // Compares rows of the card type table and not the raw bytes, so type and variant pairs that
    // lead to the same row count as the same card.
    const CardRecord& c = Record();
    return FindCardTypeRow(scratch.U8(CardRecord::kCardType), scratch.U8(CardRecord::kVariant)) ==
           FindCardTypeRow(c.U8(CardRecord::kCardType), c.U8(CardRecord::kVariant));
}

int Karte_A_Dlg::ProgramIdentity(const CardRecord& scratch) {
    // Goes by the scratch record and not by the editor's, which holds the settings about to be
    // written: the type and version must be those of the card in the slot.
    SetProgress(80);
    if (ReportsStatus(scratch.U8(CardRecord::kCardType))) {
        // The identity goes into a buffer of the editor's own: these cards
        // keep the slot's hardware entry as it was read.
        uint8_t identity[HardwareInfo::kCardEntrySize] = {};
        return Transact(CmdReadCardIdentity, identity, sizeof identity);
    }
    SetFirstGenerationVersion(scratch.U8(CardRecord::kInputIndex));
    return ResultOk;
}

bool Karte_A_Dlg::PassVersionGates(const CardRecord* scratch) {
    // Without a scratch record there is no version to test, and the gate lets the run go on.
    if (!scratch || !OutputOffNeedsVersion220(CardType())) return true;
    // Only switching the output off depends on the version. A card at 161 passes while "aktiv" is
    // checked and is refused with a warning once it is cleared; at 162 both pass.
    if (scratch->U8(CardRecord::kInputIndex) >= kVersion220 || IsButtonChecked(IDC_A_ACTIVE) == ui::BST_CHECKED)
        return true;
    ui::MessageBox(this, res::LoadString(IDS_GATE_OUTPUT_OFF_220), res::LoadString(IDS_CARD_NOT_PROGRAMMED),
                   ui::MB_OK | ui::MB_ICONWARNING);
    return false;
}

int Karte_A_Dlg::WaitForRestart() {
    // Only cards that report a status are read again after programming, so only they need the
    // pause.
    if (ReportsStatus(CardType())) WaitWithAbort(1000);
    return ResultOk;
}

int Karte_A_Dlg::ReadStatusAfterProgram() {
    if (ReportsStatus(CardType())) {
        // The record is read again first, because the status is taken out of it. Other types have
        // nothing to ask for and only complete the bar.
        const int r = Transact(CmdReadCard);
        if (r != ResultOk) return r;
        SetStatusFromRecord();
    }
    SetProgress(100);
    return ResultOk;
}
