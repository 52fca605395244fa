/*
 * Edits a card that turns one satellite input into a modulated output channel, and supplies the
 * card-specific steps for reading and programming it. Refresh copies the card record into the
 * controls and Store copies them back, while the transparent box and the modulation list also
 * write their part of the record at once. In transparent mode the output symbol rate is not chosen
 * but computed from the input rate, code rate and modulation in the record. Cards of the first
 * generation carry their version in a byte of the record, and the identity and version checks
 * depend on it.
 */
#include "cards/receivers/Karte_D_Dlg.h"

#include <algorithm>
#include <cmath>

#include "bus/BusTypes.h"
#include "bus/BusUtilities.h"
#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "model/Bcd.h"
#include "model/Store.h"
#include "model/ValueText.h"
#include "model/typerules/Receivers.h"
#include "planning/CardEditorSupport.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/CardEditorStrings.h"
#include "resources/MainFrameResources.h"
#include "shell/ShellGlobals.h"

namespace tr = cardtypes::receivers;

namespace {

using ui::Kind;

// A count above this means that a computed rate sits in front of the presets at index 0; several
// methods use that test to find and remove it.
constexpr int kPresetCount = 4;   // "1,725" .. "6,900"
// This index fits the bare preset list only, so a computed entry at index 0 must be deleted before
// it is used.
constexpr int kPresetDefault = 3; // "6,900"

// These four are bits of the record's flags byte. The first one is inverse to the "aktiv" box: set
// means the output is off.
constexpr uint8_t kOff = 0x10;
constexpr uint8_t kInverted = 0x20;
constexpr uint8_t kTransparent = 0x40;
// Store carries this bit over from the old flags byte; no control on the dialog shows it.
constexpr uint8_t kKept = 0x08;

// First-generation cards of type 96 report their version in +38 (0x80 plus
// two BCD digits); from version 3.00 on they answer the identity command.
constexpr uint8_t kIdentityFromVersion = 0xB0;
// The byte is 0x80 plus BCD 11, so version 1.10. BCD digits keep their order, so versions can be
// compared as plain bytes.
constexpr uint8_t kSwitchOffFromVersion = 0x91;

ui::DialogTemplate BuildTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_D;
    t.caption = QStringLiteral("Betriebsdaten der x. Einsteckkarte");
    t.cx = 320;
    t.cy = 180;
    // Fields with this style start locked. EnableDirectEntry unlocks all five, and FillLists may
    // unlock the output frequency alone.
    const unsigned dis = ui::S_DISABLED;
    t.controls = {
        {-1, Kind::GroupBox, QStringLiteral("Eingang"), 5, 4, 150, 118, 0, 0},
        {-1, Kind::Label, QStringLiteral("Programmpaket:"), 10, 18, 60, 9, 0, 0},
        {IDC_KD_PACKAGE, Kind::Label, QString(), 72, 18, 80, 9, 0, 0},
        {-1, Kind::Label, QStringLiteral("SAT-ZF-Freq.:"), 10, 34, 60, 9, 0, 0},
        {IDC_KD_IF_FREQUENCY, Kind::Edit, QString(), 72, 32, 40, 12, dis, 4},
        {-1, Kind::Label, QStringLiteral("MHz"), 115, 34, 20, 9, 0, 0},
        {-1, Kind::Label, QStringLiteral("Eingang:"), 10, 50, 60, 9, 0, 0},
        {IDC_KD_INPUT, Kind::Combo, QString(), 72, 48, 60, 100, ui::S_DROPLIST | dis, 0},
        {-1, Kind::Label, QStringLiteral("Symbolrate:"), 10, 66, 60, 9, 0, 0},
        {IDC_KD_SYMBOL_RATE, Kind::Edit, QString(), 72, 64, 40, 12, dis, 5},
        {-1, Kind::Label, QStringLiteral("MS/s"), 115, 66, 20, 9, 0, 0},
        {-1, Kind::Label, QStringLiteral("Viterbirate:"), 10, 82, 60, 9, 0, 0},
        {IDC_KD_CODE_RATE, Kind::Combo, QString(), 72, 80, 60, 100, ui::S_DROPLIST | dis, 0},
        {-1, Kind::GroupBox, QStringLiteral("Ausgang"), 160, 4, 155, 118, 0, 0},
        {IDC_KD_ACTIVE, Kind::CheckBox, QStringLiteral("aktiv"), 165, 16, 40, 10, 0, 0},
        {-1, Kind::Label, QStringLiteral("Ausgangskanal:"), 165, 30, 65, 9, 0, 0},
        {IDC_KD_OUTPUT_CHANNEL, Kind::Label, QStringLiteral("K 27"), 232, 30, 40, 9, 0, 0},
        {-1, Kind::Label, QStringLiteral("Ausgangsfrequenz:"), 165, 44, 65, 9, 0, 0},
        {IDC_KD_OUTPUT_FREQUENCY, Kind::Edit, QString(), 232, 42, 40, 12, dis, 6},
        {-1, Kind::Label, QStringLiteral("MHz"), 275, 44, 20, 9, 0, 0},
        {-1, Kind::Label, QStringLiteral("Spektrum:"), 165, 58, 65, 9, 0, 0},
        {IDC_KD_SPECTRUM_NORMAL, Kind::Radio, QStringLiteral("&norm"), 232, 57, 35, 10, ui::S_GROUP, 0},
        {IDC_KD_SPECTRUM_INVERTED, Kind::Radio, QStringLiteral("&inv"), 270, 57, 35, 10, 0, 0},
        {-1, Kind::Label, QStringLiteral("Datenübertragung:"), 165, 72, 65, 9, 0, 0},
        {IDC_KD_TRANSPARENT, Kind::CheckBox, QStringLiteral("Transparent"), 232, 71, 70, 10, ui::S_GROUP, 0},
        {-1, Kind::Label, QStringLiteral("Symbolrate:"), 165, 88, 65, 9, 0, 0},
        {IDC_KD_OUTPUT_SYMBOL_RATE, Kind::Combo, QString(), 232, 86, 45, 100, ui::S_DROPDOWN, 0},
        {-1, Kind::Label, QStringLiteral("MS/s"), 280, 88, 20, 9, 0, 0},
        {-1, Kind::Label, QStringLiteral("Modulationsart:"), 165, 104, 65, 9, 0, 0},
        {IDC_KD_MODULATION, Kind::Combo, QString(), 232, 102, 60, 100, ui::S_DROPLIST, 0},
        {-1, Kind::GroupBox, QStringLiteral("Kartenstatus"), 5, 126, 310, 48, 0, 0},
        {kKdStatusBox.code, Kind::Edit, QString(), 10, 138, 20, 12, ui::S_READONLY, 0},
        {kKdStatusBox.shortText, Kind::Edit, QString(), 35, 138, 275, 12, ui::S_READONLY, 0},
        {kKdStatusBox.advice, Kind::Edit, QString(), 10, 155, 300, 12, ui::S_READONLY, 0},
    };
    // The frame kind must match the one the constructor hands to CardEditor, since FillLists
    // reaches the read and program buttons through Ids().
    cards::CardEditor::AddFrameControls(t, cards::kFrame144);
    return t;
}

// Called in the constructor's base-class arguments, so the template is registered before the
// CardEditor constructor runs with its id.
int Resource() {
    ui::RegisterTemplateOnce(IDD_KARTE_D, &BuildTemplate);
    return IDD_KARTE_D;
}

// The numbers are progress values and must fit those set by the overrides below: reading goes 30,
// 70, then 80 for the identity; programming goes 20, 30, 45, then 55 for the identity, 60 for
// writing and 85 and 100 around the restart.
cards::CycleSettings Cycles() {
    cards::CycleSettings s;
    s.read = cards::ReadVariant::RecordCompare;
    s.program = cards::ProgramVariant::ScratchCheck;
    s.readStart = 30;
    s.readDetected = 70;
    s.programStart = 20;
    s.programDetected = 30;
    s.programScratch = 45;
    s.programWrite = 60;
    return s;
}

// The code rate of a code-rate byte; 0 for "auto" and unknown bytes.
double CodeRateFactor(uint8_t code) {
    // The two hex digits are numerator and denominator: 0x34 is 3/4. A result of 0 makes
    // TransparentRate show "0,000".
    switch (code) {
    case 0x12: return 1.0 / 2;
    case 0x23: return 2.0 / 3;
    case 0x34: return 3.0 / 4;
    case 0x56: return 5.0 / 6;
    case 0x78: return 7.0 / 8;
    default: return 0;
    }
}

// The index is the position in the modulation list, which is also the upper half of the record's
// modulation byte. Outside 0 to 5 the result is 0, and callers must test for that before dividing.
int BitsPerSymbol(int modulation) {
    static constexpr int kBits[] = {2, 4, 5, 6, 7, 8};
    return modulation >= 0 && modulation < 6 ? kBits[modulation] : 0;
}

// Four significant digits with the comma after the integer digits: 6,875,
// 24,06, 0,000.
QString FourSignificant(double r) {
    // Rounding first lets a value just below a power of ten count with the digits it will show:
    // 9.9996 becomes 10.000 and so has two integer digits.
    const double rounded = std::floor(r * 1000 + 0.5) / 1000;
    const int integerDigits = rounded < 10 ? 1 : rounded < 100 ? 2 : rounded < 1000 ? 3 : 4;
    std::string text = sys::FormatC("%.*f", std::max(0, 4 - integerDigits), r);
    for (char& c : text)
        if (c == '.') c = ',';
    // Formatting can still round up to a longer number: 99.996 counts as two integer digits,
    // prints as "100,00" and is cut to "100,0".
    return QString::fromLatin1(text).left(5);
}

// Takes the record as a parameter because the programming steps ask about the scratch record, not
// about Record().
bool IsFirstGeneration(const CardRecord& r) {
    return tr::kFirstGenerationTransmodulator.Has(r.U8(CardRecord::kCardType));
}

}  // namespace

Karte_D_Dlg::Karte_D_Dlg(ui::Window* parent) : cards::CardEditor(Resource(), cards::kFrame144, Cycles(), parent) {
    // Just these two controls act at once, because they change the computed rate; the others are
    // collected in Store.
    On(IDC_KD_TRANSPARENT, ui::Notify::Clicked, [this] { OnTransparent(); });
    On(IDC_KD_MODULATION, ui::Notify::SelChange, [this] { OnModulation(); });
}

int Karte_D_Dlg::Modulation() { return Record().U8(CardRecord::kOutputModulation) >> 4; }

// Works from the record, not from the input fields, so typed input values count only after Store
// has put them there.
QString Karte_D_Dlg::TransparentRate(int modulation) {
    const CardRecord& r = Record();
    const double input = BcdWordToInt(r.Bcd(CardRecord::kInputSymbolRate)) / 100.0;
    const int bits = BitsPerSymbol(modulation);
    // The output must carry the same bit rate as the input at two bits per input symbol. With 27.5
    // MS/s, code rate 3/4 and 6 bits per output symbol: 27.5 * 2 * 0.75 / 6 = 6.875, shown as
    // "6,875".
    const double rate = bits == 0 ? 0 : input * 2 * CodeRateFactor(r.U8(CardRecord::kInputMode)) / bits;
    return FourSignificant(rate);
}

void Karte_D_Dlg::FillLists() {
    ui::SetInputRules(*this, {{IDC_KD_IF_FREQUENCY, ui::IR_DIGITS},
                              {IDC_KD_SYMBOL_RATE, kCommaValueRule},
                              {IDC_KD_OUTPUT_FREQUENCY, kDecimalFrequencyRule},
                              {IDC_KD_OUTPUT_SYMBOL_RATE, kCommaValueRule}});
    FillInputCombo(Combo(IDC_KD_INPUT));
    FillCodeRateCombo(Combo(IDC_KD_CODE_RATE), 1);
    FillSymbolRatePresets(Combo(IDC_KD_OUTPUT_SYMBOL_RATE), 0);
    FillModulationCombo(Combo(IDC_KD_MODULATION));
    // Card types outside this set can be edited here, but their read and program buttons stay
    // disabled.
    const bool readable = tr::kTransmodulatorReadable.Has(CardType());
    EnableItem(Ids().read, readable);
    EnableItem(Ids().program, readable);
    if (Record().Ansi(CardRecord::kOutputChannel) == "frei") EnableItem(IDC_KD_OUTPUT_FREQUENCY, true);
}

void Karte_D_Dlg::EnableDirectEntry() {
    for (int id : {IDC_KD_IF_FREQUENCY, IDC_KD_INPUT, IDC_KD_SYMBOL_RATE, IDC_KD_CODE_RATE, IDC_KD_OUTPUT_FREQUENCY})
        EnableItem(id, true);
}

// Keeps at most one computed rate in the list: an earlier one at index 0 is deleted before the new
// one goes in, so repeated calls do not pile up entries. The modulation comes from the record and
// must be stored there first.
void Karte_D_Dlg::InsertTransparentRate() {
    ui::ComboBox& rates = Combo(IDC_KD_OUTPUT_SYMBOL_RATE);
    if (rates.GetCount() > kPresetCount) rates.DeleteString(0);
    rates.InsertString(0, TransparentRate(Modulation()));
    rates.SetCurSel(0);
}

void Karte_D_Dlg::Refresh() {
    const CardRecord& r = Record();
    SetItemText(IDC_KD_PACKAGE, r.Text(CardRecord::kName));
    QString text;
    FormatInputFrequency(text, 0);
    SetItemText(IDC_KD_IF_FREQUENCY, text);
    SelectInputCombo(Combo(IDC_KD_INPUT), 0);

    const uint8_t flags = r.U8(CardRecord::kFlags);
    const bool transparent = flags & kTransparent;
    CheckButton(IDC_KD_TRANSPARENT, transparent ? 1 : 0);
    CheckRadioButton(IDC_KD_SPECTRUM_INVERTED, IDC_KD_SPECTRUM_NORMAL,
                     (flags & kInverted) ? IDC_KD_SPECTRUM_INVERTED : IDC_KD_SPECTRUM_NORMAL);
    CheckButton(IDC_KD_ACTIVE, (flags & kOff) ? 0 : 1);

    std::string digits = BcdToDigits(r.Bcd(CardRecord::kInputSymbolRate));
    // The input rate has two decimals, so 2750 shows as "27,50"; the output rate further down has
    // three, so 6900 shows as "6,900".
    SetItemText(IDC_KD_SYMBOL_RATE, QString::fromLatin1(digits.insert(2, 1, ',')));
    SelectCodeRateCombo(Combo(IDC_KD_CODE_RATE), 0, 1);

    SetItemText(IDC_KD_OUTPUT_CHANNEL, r.Text(CardRecord::kOutputChannel));
    QString frequency = FormatBcdFrequency(r.Bcd(CardRecord::kOutputFrequency), false);
    if (g_directEntryEnabled) frequency += QLatin1Char('0');
    SetItemText(IDC_KD_OUTPUT_FREQUENCY, frequency);

    ui::ComboBox& rates = Combo(IDC_KD_OUTPUT_SYMBOL_RATE);
    // A computed rate left from the transparent mode goes when the mode is off.
    if (!transparent && rates.GetCount() > kPresetCount) rates.DeleteString(0);
    std::string rate = BcdToDigits(r.Bcd(CardRecord::kOutputSymbolRate));
    const QString rateText = QString::fromLatin1(rate.insert(1, 1, ','));
    if (rates.SelectString(rateText) == ui::CB_ERR) rates.SetCurSel(-1);
    // Replaces the selection just made from the stored rate. The list is then locked, because the
    // rate follows from other settings.
    if (transparent) InsertTransparentRate();
    rates.Enable(!transparent);
    // Reached without a selection only when the mode is off and the stored rate is not a preset;
    // the rate then appears as free text in the edit part.
    if (rates.GetCurSel() < 0) rates.SetText(rateText);

    Combo(IDC_KD_MODULATION).SetCurSel(Modulation());
    ShowStatusBox(0, kKdStatusBox);
}

// Stops with false at the first entry that is refused; values stored before that point remain in
// the record.
bool Karte_D_Dlg::Store() {
    CardRecord& r = Record();
    r.SetText(CardRecord::kName, GetItemText(IDC_KD_PACKAGE));
    const QString wrongEntry = res::LoadString(IDS_WRONG_ENTRY);
    if (!StoreInputFrequency(FrequencyField::SatIf(this, IDC_KD_IF_FREQUENCY, wrongEntry), 0)) return false;

    // The byte is rebuilt from the controls, so bits other than the kept one do not survive by
    // themselves. Transparent with the output off gives 0x50, or 0x58 if the kept bit was set.
    uint8_t flags = r.U8(CardRecord::kFlags) & kKept;
    if (IsButtonChecked(IDC_KD_TRANSPARENT)) flags |= kTransparent;
    if (IsButtonChecked(IDC_KD_SPECTRUM_INVERTED)) flags |= kInverted;
    if (!IsButtonChecked(IDC_KD_ACTIVE)) flags |= kOff;
    r.SetU8(CardRecord::kFlags, flags);
    StoreInputSelection(Combo(IDC_KD_INPUT), 0);

    if (!StoreTypedSymbolRate(this, IDC_KD_SYMBOL_RATE, 0, 0)) return false;
    // The order must match the code rate list: position 3 stores 0x34. Without a selection 0x34 is
    // stored too.
    static constexpr uint8_t kCodeRates[] = {0x00, 0x12, 0x23, 0x34, 0x56, 0x78};
    const int codeRate = Combo(IDC_KD_CODE_RATE).GetCurSel();
    r.SetU8(CardRecord::kInputMode, codeRate >= 0 && codeRate < 6 ? kCodeRates[codeRate] : 0x34);

    if (!FrequencyTextToBcd(FrequencyField::Output(this, IDC_KD_OUTPUT_FREQUENCY, wrongEntry), r.At(CardRecord::kOutputFrequency + 1), 0))
        return false;
    UpdateOutputChannelName(Unit(), Slot(), 0, 1);

    if (!StoreOutputSymbolRate(Combo(IDC_KD_OUTPUT_SYMBOL_RATE), 0)) return false;
    const int modulation = Combo(IDC_KD_MODULATION).GetCurSel();
    // The list position goes into the upper half and the lower half becomes zero: position 3 is
    // stored as 0x30, and Modulation() shifts it back. Without a selection the old byte stays.
    if (modulation >= 0) r.SetU8(CardRecord::kOutputModulation, static_cast<uint8_t>(modulation << 4));
    return true;
}

void Karte_D_Dlg::OnTransparent() {
    CardRecord& r = Record();
    ui::ComboBox& rates = Combo(IDC_KD_OUTPUT_SYMBOL_RATE);
    const bool on = IsButtonChecked(IDC_KD_TRANSPARENT);
    if (on) {
        r.SetU8(CardRecord::kFlags, r.U8(CardRecord::kFlags) | kTransparent);
        InsertTransparentRate();
    } else {
        r.SetU8(CardRecord::kFlags, r.U8(CardRecord::kFlags) & ~kTransparent);
        // Must come before the selection: with the computed entry still at index 0, the default
        // index would hit the preset before the intended one.
        if (rates.GetCount() > kPresetCount) rates.DeleteString(0);
        rates.SetCurSel(kPresetDefault);
    }
    rates.Enable(!on);
}

void Karte_D_Dlg::OnModulation() {
    const int modulation = Combo(IDC_KD_MODULATION).GetCurSel();
    if (modulation < 0) return;
    // Has to precede InsertTransparentRate, which reads the modulation back from the record and
    // would otherwise compute with the old one.
    Record().SetU8(CardRecord::kOutputModulation, static_cast<uint8_t>(modulation << 4));
    // Only the computed rate changes: the other entries keep what the user set.
    if (IsButtonChecked(IDC_KD_TRANSPARENT)) InsertTransparentRate();
}

// --- Read and program ------------------------------------------------------------------

void Karte_D_Dlg::OnRecordRead() { SetStatusFromRecord(); }

// The version byte has arrived with the record just read, so an older first-generation card needs
// no further exchange. At 0x91 the version is taken from the byte; at 0xB0 ReadIdentity is used.
int Karte_D_Dlg::ReadIdentityAfterRecord() {
    SetProgress(80);
    const CardRecord& r = Record();
    if (IsFirstGeneration(r) && r.U8(CardRecord::kInputIndex) < kIdentityFromVersion) {
        SetFirstGenerationVersion(r.U8(CardRecord::kInputIndex));
        return ResultOk;
    }
    return ReadIdentity();
}

void Karte_D_Dlg::UpdateChannelNames() {
    UpdateOutputChannelName(Unit(), Slot(), 0, 1);
    MatchProgramFromSatList(0, 1);
}

// Makes the same choice as ReadIdentityAfterRecord, but from the scratch record, since Record()
// holds the settings that are to be programmed.
int Karte_D_Dlg::ProgramIdentity(const CardRecord& scratch) {
    SetProgress(55);
    if (IsFirstGeneration(scratch) && scratch.U8(CardRecord::kInputIndex) < kIdentityFromVersion) {
        SetFirstGenerationVersion(scratch.U8(CardRecord::kInputIndex));
        ShowTypeAndVersion();
        return ResultOk;
    }
    return CardEditor::ProgramIdentity(scratch);
}

// Compares the version in the scratch record with the functions requested in Record(). Without a
// scratch record, or for other card types, nothing is checked and the result is true.
bool Karte_D_Dlg::PassVersionGates(const CardRecord* scratch) {
    if (!scratch || !IsFirstGeneration(*scratch)) return true;
    const uint8_t version = scratch->U8(CardRecord::kInputIndex);
    const uint8_t flags = Record().U8(CardRecord::kFlags);
    QString refusal;
    // Version byte 0x90 with the output off gets the first message; 0x95 with transparent mode
    // gets the second; 0xB0 passes both tests. If both apply, only the first message is shown.
    if (version < kSwitchOffFromVersion && (flags & (kOff | kInverted)))
        refusal = QStringLiteral("Die Abschaltung des Ausgangskanals und\ndie Inversschaltung des Spektrums werden\n"
                                 " erst ab der Kartenversion 1.10 unterstützt!\n\nFunktion mit den anderen Karten weiter ausführen?");
    else if (version < kIdentityFromVersion && (flags & kTransparent))
        refusal = QStringLiteral("Der transparente Datenmodus wird erst\nab der Kartenversion 3.00 unterstützt!");
    if (refusal.isEmpty()) return true;
    ui::MessageBox(this, refusal, res::LoadString(IDS_CARD_NOT_PROGRAMMED), ui::MB_OK | ui::MB_ICONWARNING);
    return false;
}

// Splits a wait of six seconds into two halves, so that the progress and the phase text can change
// in between.
int Karte_D_Dlg::WaitForRestart() {
    WaitWithAbort(3000);
    SetProgress(85);
    SetPhase(IDS_PHASE_RESTART);
    WaitWithAbort(3000);
    SetProgress(100);
    return ResultOk;
}

int Karte_D_Dlg::ReadStatusAfterProgram() {
    const int r = Transact(CmdReadCard);
    // The status is taken from the record only after a successful read; on failure the caller gets
    // the error code and the status is not updated here.
    if (r == ResultOk) SetStatusFromRecord();
    return r;
}
