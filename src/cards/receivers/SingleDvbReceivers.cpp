/*
 * Runs the editor dialogs for two single-channel DVB receiver cards, one for terrestrial, cable or
 * satellite input and one for satellite only. SingleDvbReceiver holds the common part: programme
 * search, selection of programme, audio and subtitle, and the status display; the two derived
 * editors fill the lists, map controls to record bytes and supply the steps of the read and
 * program cycles. The editors work on the record of the current unit and slot: Refresh copies it
 * to the dialog, Store copies the dialog back, and the exchange methods talk to the card. A search
 * needs the identity read first, then the scan, then the names, and only after that do list
 * entries stand for programme numbers. Exchange steps return either a Res code or kEnded, while
 * the list and name readers return 1 for success and 0 for failure, so the two kinds must not be
 * mixed.
 */
#include "cards/receivers/SingleDvbReceivers.h"

#include <algorithm>

#include "bus/BusTransact.h"
#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "bus/CardLevels.h"
#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/common/CardDialogHooks.h"
#include "cards/common/CardStatus.h"
#include "cards/common/SignalQualityDlg.h"
#include "cards/receivers/AnalogueCardFields.h"
#include "cards/receivers/DvbPalOptions.h"
#include "cards/receivers/DvbReceiverFunctions.h"
#include "model/Bcd.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/TypedFrequency.h"
#include "model/typerules/Receivers.h"
#include "planning/CardEditorSupport.h"
#include "planning/Pegelanpassung.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/CardEditorStrings.h"
#include "resources/MainFrameResources.h"
#include "shell/ShellGlobals.h"

using namespace cards::dvb;
using ui::Kind;

namespace tr = cardtypes::receivers;

namespace {

// These cards have one receiver, so the channel argument of each exchange in the search and
// selection code is this constant.
constexpr int kChannelA = 0;
// A cycle result that ends the cycle after the message its exchange showed.
constexpr int kEnded = -1;
// Bit of the record's flag byte that is set when the box "aktiv" is not ticked, so a flag byte of
// 0 means an active output.
constexpr uint8_t kOutputOff = 0x10;
constexpr uint8_t kFilterOff = 0x40;       // type 108: RF channel filter switched off
constexpr uint8_t kSupplyBit = 0x08;       // Karte_QPSK_PAL: the unit's supply character
// This bit and kNoService are tested in two places: in the unit status code that is shown, and in
// the record's kVariant byte directly after the record has been read.
constexpr uint8_t kNoSignal = 0x02;
constexpr uint8_t kNoService = 0x04;
constexpr int kLevelBytes = 24;            // a level byte from here on shows the fourth entry
constexpr int kLevelFallbackIndex = 3;
constexpr int kTvNormVersion = 0x12;       // cards from this minor version keep a TV norm
// Below this minor version the DVB-T editor shows an update hint before programming; it does not
// stop the cycle.
constexpr int kFullParameterVersion = 0x19;
// The waits between these tries grow from 500 ms by 100 ms each, so ten tries without a track add
// up to 9.5 seconds of waiting.
constexpr int kAudioCountTries = 10;
constexpr int kSelectTries = 7;
// The position is the index in the code rate lists and the digits are those of the fraction: 0x34
// at position 3 belongs to the entry "3/4". Position 0 is "auto". The order must match
// FillCodeRates, since the index is used in both directions.
constexpr uint8_t kCodeRates[] = {0x00, 0x12, 0x23, 0x34, 0x56, 0x78};

const QString kSearchPrompt = QStringLiteral("Bitte starten Sie die Kanalsuche, um ein Programm auszuwählen!");
const QString kNothingFound = QStringLiteral(
    "Es konnten keine Programminhalte gefunden werden!\n\nBitte überprüfen Sie das Eingangssignal und die "
    "Transpondereinstellungen!");
const QString kSearchFailedTitle = QStringLiteral("Fehler bei der Kanalsuche!");

// The globals are looked up on each call, so a reference held across a change of unit or slot
// still points to the former card's record.
CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }
int Type() { return Rec().U8(CardRecord::kCardType); }
// Taken from the hardware table and not from the card record; the version branches in both editors
// depend on this byte.
uint8_t MinorVersion() { return g_hardwareInfo[g_currentUnit].U8(HardwareInfo::CardEntry(g_currentSlot) + 2); }

QString WordWithDecimal(size_t at) { return TenthsText(Rec().Bcd(at)); }

// Both receivers program with the scratch check and the same progress; they
// differ in the read and the first wait of the restart.
cards::CycleSettings ReceiverCycles(cards::ReadVariant read, uint32_t firstWaitMs) {
    cards::CycleSettings s;
    s.read = read;
    s.program = cards::ProgramVariant::ScratchCheck;
    // These marks share the bar with values the editors set themselves: ProgramIdentity shows 50
    // and the WriteFamily methods 55 and 60. Change them together, or the bar can run backwards.
    s.readStart = 30;
    s.readDetected = 60;
    s.programStart = 20;
    s.programDetected = 30;
    s.programScratch = 45;
    s.programWrite = 60;
    s.firstWaitMs = firstWaitMs;
    s.afterFirstWait = 85;
    s.secondWaitMs = 2000;
    return s;
}

// The loop starts at 1 because 0 is the answer for everything else: the code 0x00 and any unknown
// code both show as "auto". For example 0x56 gives 4, the entry "5/6".
int CodeRateIndex(uint8_t code) {
    for (int i = 1; i < 6; ++i)
        if (kCodeRates[i] == code) return i;
    return 0;
}

// Six entries in the order of kCodeRates; a new rate needs a new element in both places and a
// wider loop in CodeRateIndex.
void FillCodeRates(ui::ComboBox& c) {
    for (const char* s : {"auto", "1/2", "2/3", "3/4", "5/6", "7/8"}) c.AddString(QString::fromLatin1(s));
}

// --- Templates ---------------------------------------------------------------------

void AddCommonControls(ui::DialogTemplate& t, bool dvbt) {
    // Adds the lower half that both dialogs share. Static items carry the id -1 because no code
    // addresses them; items with an id are filled, shown or enabled later by the editors.
    auto& c = t.controls;
    // RF output.
    c.push_back({-1, Kind::GroupBox, QStringLiteral("HF-Ausgangsparameter"), 7, 92, 190, 112, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Kanal:"), 14, 106, 40, 9, 0, 0});
    c.push_back({IDC_RX_CHANNEL_NAME, Kind::Label, QString(), 60, 106, 30, 9, 0, 0});
    c.push_back({IDC_RX_ACTIVE, Kind::CheckBox, QStringLiteral("aktiv"), 100, 105, 40, 10, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Frequenz:"), 14, 122, 40, 9, 0, 0});
    // Starts disabled. The DVB-T editor enables it if the stored output channel name is "frei",
    // the QPSK editor does so in its FillLists.
    c.push_back({IDC_RX_OUTPUT_FREQUENCY, Kind::Edit, QString(), 60, 120, 40, 12, ui::S_DISABLED, kTvFrequencyChars});
    c.push_back({-1, Kind::Label, QStringLiteral("MHz"), 104, 122, 20, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Audio-Modus:"), 14, 138, 44, 9, 0, 0});
    c.push_back({IDC_RX_AUDIO_MODE, Kind::Combo, QString(), 60, 136, 70, 100, ui::S_DROPLIST, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Audio-Hub:"), 14, 154, 44, 9, 0, 0});
    c.push_back({IDC_RX_LEVEL, Kind::Combo, QString(), 60, 152, 70, 120, ui::S_DROPLIST, 0});
    c.push_back({IDC_RX_TV_NORM_LABEL, Kind::Label, QStringLiteral("TV-Norm:"), 14, 170, 44, 9, 0, 0});
    c.push_back({IDC_RX_TV_NORM, Kind::Combo, QString(), 60, 168, 70, 60, ui::S_DROPLIST, 0});
    if (dvbt) {
        // The filter controls and the level button start hidden; Refresh shows them for card types
        // that have an output filter.
        c.push_back({IDC_DVBT_FILTER_LABEL, Kind::Label, QStringLiteral("HF-Kanalfilter:"), 14, 186, 50, 9, ui::S_HIDDEN, 0});
        c.push_back({IDC_DVBT_FILTER, Kind::Combo, QString(), 66, 184, 40, 60, ui::S_DROPLIST | ui::S_HIDDEN, 0});
        c.push_back({IDC_DVBT_LEVELS, Kind::Button, QStringLiteral("Pegel"), 140, 152, 50, 14, ui::S_HIDDEN, 0});
        c.push_back({IDC_DVBT_OPTIONS, Kind::Button, QStringLiteral("Optionen"), 140, 168, 50, 14, 0, 0});
    } else {
        // Hidden until Refresh finds a type with radio output.
        c.push_back({IDC_QPSK_RDS, Kind::Button, QStringLiteral("&RDS-Informationen"), 120, 184, 70, 14, ui::S_HIDDEN, 0});
    }
    // Programme selection.
    c.push_back({-1, Kind::GroupBox, QStringLiteral("Programmauswahl"), 203, 92, 190, 112, 0, 0});
    c.push_back({IDC_RX_SEARCH, Kind::Button, QStringLiteral("&Kanalsuche starten"), 210, 104, 80, 14, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Programm:"), 210, 124, 40, 9, 0, 0});
    // The three selection lists start disabled and are enabled by FillProgrammeCombo, because
    // before a search their entries are just stored texts that correspond to nothing the card
    // could be told to select.
    c.push_back({IDC_RX_PROGRAMME, Kind::Combo, QString(), 256, 122, 130, 160, ui::S_DROPLIST | ui::S_DISABLED, 0});
    c.push_back({IDC_RX_AUDIO_LABEL, Kind::Label, QStringLiteral("Audio:"), 210, 140, 40, 9, 0, 0});
    c.push_back({IDC_RX_AUDIO, Kind::Combo, QString(), 256, 138, 130, 100, ui::S_DROPLIST | ui::S_DISABLED, 0});
    c.push_back({IDC_RX_SUBTITLES_LABEL, Kind::Label, QStringLiteral("Untertitel:"), 210, 156, 40, 9, 0, 0});
    c.push_back({IDC_RX_SUBTITLES, Kind::Combo, QString(), 256, 154, 130, 100, ui::S_DROPLIST | ui::S_DISABLED, 0});
    // These three boxes are indicators: they stay disabled and ShowIndicators sets them from the
    // kind byte of the service.
    c.push_back({IDC_RX_TV, Kind::CheckBox, QStringLiteral("TV"), 210, 174, 30, 10, ui::S_DISABLED, 0});
    c.push_back({IDC_RX_RADIO, Kind::CheckBox, QStringLiteral("Radio"), 250, 174, 40, 10, ui::S_DISABLED, 0});
    c.push_back({IDC_RX_SCRAMBLED, Kind::CheckBox, QStringLiteral("Scrambled"), 300, 174, 50, 10, ui::S_DISABLED, 0});
    // Status.
    c.push_back({-1, Kind::GroupBox, QStringLiteral("Kartenstatus"), 7, 208, 386, 46, 0, 0});
    c.push_back({IDC_RX_STATUS_CODE, Kind::Edit, QString(), 14, 220, 20, 12, ui::S_READONLY, 0});
    c.push_back({IDC_RX_STATUS_SHORT, Kind::Edit, QString(), 38, 220, 200, 12, ui::S_READONLY, 0});
    c.push_back({IDC_RX_STATUS_ADVICE, Kind::Edit, QString(), 14, 236, 300, 12, ui::S_READONLY, 0});
    c.push_back({IDC_RX_SIGNAL_QUALITY, Kind::Button, QStringLiteral("Signal&qualität prüfen"), 318, 219, 70, 14, 0, 0});
}

// Several controls lie on the same spot on purpose, for example the bandwidth list, the cable
// symbol rate and the satellite input at 80, 50. ShowInput shows the set that fits the card's
// input, so a new control here must also be entered in one of its groups there.
ui::DialogTemplate DvbtTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_DVBT_PAL;
    t.caption = QStringLiteral("Betriebsdaten der x. Einsteckkarte");
    t.cx = 400;
    t.cy = 258;
    auto& c = t.controls;
    c.push_back({-1, Kind::GroupBox, QStringLiteral("Eingangsparameter"), 7, 7, 386, 80, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Paketname:"), 14, 20, 60, 9, 0, 0});
    c.push_back({IDC_DVBT_PACKAGE_LABEL, Kind::Label, QString(), 80, 20, 120, 9, 0, 0});
    c.push_back({IDC_DVBT_PACKAGE_EDIT, Kind::Edit, QString(), 80, 18, 120, 12, 0, 20});
    c.push_back({IDC_DVBT_INPUT_LABEL, Kind::Label, QString(), 14, 36, 60, 9, 0, 0});
    c.push_back({IDC_DVBT_INPUT_CHANNEL, Kind::Combo, QString(), 80, 34, 50, 160, ui::S_DROPLIST, 0});
    // Disabled as long as a raster channel is chosen, since the channel then fixes the frequency;
    // the last entry of the channel list opens it for typing.
    c.push_back({IDC_DVBT_FREQUENCY, Kind::Edit, QString(), 134, 34, 34, 12, ui::S_DISABLED, 5});
    c.push_back({IDC_DVBT_IF_FREQUENCY, Kind::Edit, QString(), 80, 34, 34, 12, 0, 4});
    c.push_back({IDC_DVBT_IF_MHZ, Kind::Label, QStringLiteral("MHz"), 118, 36, 20, 9, 0, 0});
    c.push_back({IDC_DVBT_LABEL2, Kind::Label, QString(), 14, 52, 60, 9, 0, 0});
    c.push_back({IDC_DVBT_BANDWIDTH, Kind::Combo, QString(), 80, 50, 50, 60, ui::S_DROPLIST, 0});
    c.push_back({IDC_DVBT_CABLE_RATE, Kind::Edit, QString(), 80, 50, 34, 12, 0, 4});
    c.push_back({IDC_DVBT_CABLE_RATE_UNIT, Kind::Label, QStringLiteral("kS/s"), 118, 52, 20, 9, 0, 0});
    c.push_back({IDC_DVBT_SAT_INPUT, Kind::Combo, QString(), 80, 50, 50, 100, ui::S_DROPLIST, 0});
    c.push_back({IDC_DVBT_LABEL3, Kind::Label, QString(), 14, 68, 60, 9, 0, 0});
    c.push_back({IDC_DVBT_MODE, Kind::Combo, QString(), 80, 66, 50, 60, ui::S_DROPLIST, 0});
    c.push_back({IDC_DVBT_MODULATION, Kind::Combo, QString(), 80, 66, 60, 100, ui::S_DROPLIST, 0});
    c.push_back({IDC_DVBT_SAT_RATE, Kind::Edit, QString(), 80, 66, 34, 12, 0, 6});
    c.push_back({IDC_DVBT_SAT_RATE_UNIT, Kind::Label, QStringLiteral("MS/s"), 118, 68, 20, 9, 0, 0});
    c.push_back({IDC_DVBT_LABEL4, Kind::Label, QString(), 210, 36, 60, 9, 0, 0});
    c.push_back({IDC_DVBT_GUARD, Kind::Combo, QString(), 276, 34, 50, 80, ui::S_DROPLIST, 0});
    c.push_back({IDC_DVBT_CODE_RATE, Kind::Combo, QString(), 276, 34, 50, 80, ui::S_DROPLIST, 0});
    AddCommonControls(t, true);
    cards::CardEditor::AddFrameControls(t, cards::kFrame172);
    return t;
}

// There is one input kind here, so nothing overlaps and the labels are fixed. The input fields
// start disabled and FillLists enables them.
ui::DialogTemplate QpskTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_QPSK_PAL;
    t.caption = QStringLiteral("Betriebsdaten der x. Einsteckkarte");
    t.cx = 400;
    t.cy = 258;
    auto& c = t.controls;
    c.push_back({-1, Kind::GroupBox, QStringLiteral("SAT-Eingangsparameter"), 7, 7, 386, 80, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Paketname:"), 14, 20, 60, 9, 0, 0});
    c.push_back({IDC_QPSK_PACKAGE, Kind::Label, QString(), 80, 20, 120, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("SAT-ZF-Freq.:"), 14, 36, 60, 9, 0, 0});
    c.push_back({IDC_QPSK_IF_FREQUENCY, Kind::Edit, QString(), 80, 34, 34, 12, ui::S_DISABLED, 4});
    c.push_back({-1, Kind::Label, QStringLiteral("MHz"), 118, 36, 20, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Eingang:"), 14, 52, 60, 9, 0, 0});
    c.push_back({IDC_QPSK_INPUT, Kind::Combo, QString(), 80, 50, 50, 100, ui::S_DROPLIST | ui::S_DISABLED, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Symbolrate:"), 14, 68, 60, 9, 0, 0});
    c.push_back({IDC_QPSK_SYMBOL_RATE, Kind::Edit, QString(), 80, 66, 34, 12, ui::S_DISABLED, 6});
    c.push_back({-1, Kind::Label, QStringLiteral("MS/s"), 118, 68, 20, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Viterbi:"), 210, 36, 60, 9, 0, 0});
    c.push_back({IDC_QPSK_CODE_RATE, Kind::Combo, QString(), 276, 34, 50, 80, ui::S_DROPLIST | ui::S_DISABLED, 0});
    AddCommonControls(t, false);
    cards::CardEditor::AddFrameControls(t, cards::kFrame172);
    return t;
}

// Called while the constructor's base arguments are evaluated, so that the template is registered
// before CardEditor receives its id.
int DvbtResource() {
    ui::RegisterTemplateOnce(IDD_KARTE_DVBT_PAL, &DvbtTemplate);
    return IDD_KARTE_DVBT_PAL;
}

int QpskResource() {
    ui::RegisterTemplateOnce(IDD_KARTE_QPSK_PAL, &QpskTemplate);
    return IDD_KARTE_QPSK_PAL;
}

}  // namespace

// The order of the tests sets the priority: hardware fault, short form, OK, missing signal,
// missing service, channel filter. Code 0x06 therefore reports the missing signal and not the
// service. A code that matches no branch, such as 0x08, changes the code text alone, so the caller
// must pass in the two other texts as they stand.
void SingleReceiverStatusTexts(int code, bool shortForm, bool satelliteAdvice, bool channelFilter, QString& codeText,
                               QString& shortText, QString& advice) {
    codeText = sys::QFormatC("%.2X", code);
    if (code > 15) {
        shortText = QStringLiteral("Hardwarefehler!");
        // The short form blanks all three texts for codes below 15, including the code just
        // formatted and including 0, so "OK" does not appear either. Code 15 and the hardware
        // faults above it are still shown.
        advice = QStringLiteral("Es liegt ein Gerätefehler vor!");
    } else if (code < 15 && shortForm) {
        codeText.clear();
        shortText.clear();
        advice.clear();
    } else if (code == 0) {
        shortText = QStringLiteral("OK");
        advice.clear();
    } else if (code & kNoSignal) {
        shortText = QStringLiteral("Kein Eingangssignal!");
        advice = satelliteAdvice ? QStringLiteral("Überprüfen Sie die Einstellungen und die SAT-Anschlüsse!")
                                 : QStringLiteral("Überprüfen Sie die Einstellungen und die Anschlüsse!");
    } else if (code & kNoService) {
        shortText = QStringLiteral("Codiertes Eingangssignal oder Service noch nicht ausgewählt!");
        advice = QStringLiteral("Es ist kein decodierbares Eingangssignal vorhanden!");
    } else if (channelFilter && (code & 0x01)) {
        shortText = QStringLiteral("Kanalfilter nicht gesteckt!");
        advice = QStringLiteral("Bitte stecken Sie das Kanalfilter oder deaktivieren Sie es!");
    }
}

// --- SingleDvbReceiver ----------------------------------------------------------------

SingleDvbReceiver::SingleDvbReceiver(int resourceId, const cards::CycleSettings& cycles, bool dvbt, ui::Window* parent)
    : cards::CardEditor(resourceId, cards::kFrame172, cycles, parent), dvbt_(dvbt) {
    // These ids exist in both dialogs, so the handlers are bound once here; where the two cards
    // need different exchanges, the handlers branch on dvbt_.
    On(IDC_RX_SEARCH, ui::Notify::Clicked, [this] { ChannelSearch(); });
    On(IDC_RX_PROGRAMME, ui::Notify::SelChange, [this] { ProgrammeChanged(); });
    On(IDC_RX_AUDIO, ui::Notify::SelChange, [this] { AudioChanged(); });
    On(IDC_RX_SUBTITLES, ui::Notify::SelChange, [this] { SubtitleChanged(); });
    On(IDC_RX_SIGNAL_QUALITY, ui::Notify::Clicked, [this] { OpenSignalQuality(this, 0); });
}

// The rule list covers both dialogs and so names controls that the open one may not have. Card
// types with radio output get the character limit of an FM frequency. noSearchYet_ is set anew
// here, which allows PromptSearchOnce to ask for a search until the user has started one.
bool SingleDvbReceiver::OnInitDialog() {
    noSearchYet_ = true;
    const int outputChars = tr::kSingleDvbRadioOutput.Has(CardType()) ? kFmFrequencyChars : kTvFrequencyChars;
    ui::SetInputRules(*this, {{IDC_RX_OUTPUT_FREQUENCY, kDecimalFrequencyRule, outputChars},
                              {IDC_DVBT_FREQUENCY, kDecimalFrequencyRule},
                              {IDC_DVBT_IF_FREQUENCY, ui::IR_DIGITS},
                              {IDC_DVBT_CABLE_RATE, ui::IR_DIGITS},
                              {IDC_DVBT_SAT_RATE, kCommaValueRule},
                              {IDC_QPSK_IF_FREQUENCY, ui::IR_DIGITS},
                              {IDC_QPSK_SYMBOL_RATE, kCommaValueRule}});
    return cards::CardEditor::OnInitDialog();
}

// Reads the identity again before anything is written and passes a failure on to the cycle. The
// type and version display is renewed only if the read succeeded, so it does not change after a
// failed one.
int SingleDvbReceiver::ProgramIdentity(const CardRecord& /*scratch*/) {
    SetProgress(50);
    const int r = ReadIdentity();
    if (r == ResOk) ShowTypeAndVersion();
    return r;
}

// TV and Radio come from the same bit and exclude each other; a kind byte of 0 therefore shows as
// unscrambled TV.
void SingleDvbReceiver::ShowIndicators(uint8_t kind) {
    CheckButton(IDC_RX_TV, (kind & kKindRadio) ? 0 : 1);
    CheckButton(IDC_RX_RADIO, (kind & kKindRadio) ? 1 : 0);
    CheckButton(IDC_RX_SCRAMBLED, (kind & kKindScrambled) ? 1 : 0);
}

// Shows the programme, audio and subtitle texts kept in the record, so that the lists are not
// empty before a search. Refresh calls it repeatedly, hence the look-ups before each insertion
// that keep a text from being listed twice.
void SingleDvbReceiver::ShowProgrammeSelection() {
    const CardRecord& r = Rec();
    const QString name = r.Text(CardRecord::kServiceName);
    ui::ComboBox& programmes = Combo(IDC_RX_PROGRAMME);
    if (!name.isEmpty()) {
        ShowIndicators(r.U8(CardRecord::kHardwareFlags));
        // The stored name stands for no list position: it is never sent.
        if (programmes.FindStringExact(name) == ui::CB_ERR) programmes.SetItemData(programmes.AddString(name), 0);
    }
    // The two text fields lie one behind the other in the record, 873 to 893 and 894 to 914.
    // StoreProgrammeTexts writes the same offsets, so the two methods must be changed together.
    for (auto [id, field] : {std::pair{IDC_RX_SUBTITLES, TextField{873, 21}}, std::pair{IDC_RX_AUDIO, TextField{894, 21}}}) {
        const QString text = r.Text(field);
        ui::ComboBox& c = Combo(id);
        // An empty text leaves the list alone, and so does one that the list already holds, which
        // preserves lists read from the card. Any other text replaces the list and becomes its
        // sole entry.
        if (text.isEmpty() || c.FindStringExact(text) != ui::CB_ERR) continue;
        c.ResetContent();
        c.AddString(text);
        c.SetCurSel(0);
    }
    // Once a search has filled the list, the selection belongs to the user and a refresh must not
    // move it back to the stored name.
    if (!listed_) programmes.SetCurSel(programmes.FindStringExact(name));
}

// Keeps what the lists show at this moment; after a search the programme name is the shortened
// list form, not the longer one ReadCurrentName stores.
void SingleDvbReceiver::StoreProgrammeTexts() {
    CardRecord& r = Rec();
    r.SetText(CardRecord::kServiceName, GetItemText(IDC_RX_PROGRAMME));
    r.SetText(TextField{873, 21}, GetItemText(IDC_RX_SUBTITLES));
    r.SetText(TextField{894, 21}, GetItemText(IDC_RX_AUDIO));
}

// The list runs from the highest level down, so the index is mirrored. With 24 entries level 0
// selects index 23, the last one, and level 23 selects index 0.
void SingleDvbReceiver::ShowLevel() {
    ui::ComboBox& c = Combo(IDC_RX_LEVEL);
    const int level = Rec().U8(CardRecord::kAudioOptions);
    c.SetCurSel(level < kLevelBytes ? c.GetCount() - level - 1 : kLevelFallbackIndex);
}

// Reverse of ShowLevel: with 24 entries index 20 stores level 3. Without a selection the stored
// byte is kept.
void SingleDvbReceiver::StoreLevel() {
    const ui::ComboBox& c = Combo(IDC_RX_LEVEL);
    if (c.GetCurSel() >= 0) Rec().SetU8(CardRecord::kAudioOptions, static_cast<uint8_t>(c.GetCount() - c.GetCurSel() - 1));
}

void SingleDvbReceiver::ShowStatus(bool shortForm) {
    const UnitStatusRecord& st = g_unitStatus[g_currentUnit];
    const size_t s = static_cast<size_t>(g_currentSlot);
    // Without a valid status for this slot the display stays as it is. The valid marks lie 16
    // bytes apart and the codes 4 bytes apart, so slot 2 uses the offsets 32 and 8.
    if (st.U32(UnitStatusRecord::kStatusValid + 16 * s) == 0) return;
    // The present texts are fetched first because SingleReceiverStatusTexts leaves the short text
    // and the advice untouched for some codes.
    QString code = GetItemText(IDC_RX_STATUS_CODE), shortText = GetItemText(IDC_RX_STATUS_SHORT),
            advice = GetItemText(IDC_RX_STATUS_ADVICE);
    SingleReceiverStatusTexts(st.U8(UnitStatusRecord::kInputStatus + 4 * s), shortForm, !dvbt_, dvbt_, code, shortText,
                              advice);
    SetItemText(IDC_RX_STATUS_CODE, code);
    SetItemText(IDC_RX_STATUS_SHORT, shortText);
    SetItemText(IDC_RX_STATUS_ADVICE, advice);
}

// Asks for a search at most once per editor object, and only if the status reports a missing
// service, no search has been started since the dialog opened and the output is on.
void SingleDvbReceiver::PromptSearchOnce() {
    const uint8_t code = g_unitStatus[g_currentUnit].U8(UnitStatusRecord::kInputStatus + 4 * size_t(g_currentSlot));
    if (prompted_ || !noSearchYet_ || !(code & kNoService) || (Rec().U8(CardRecord::kFlags) & kOutputOff)) return;
    // Set before the box opens, so that a call arriving while it is on screen cannot open a second
    // one.
    prompted_ = true;
    ui::MessageBox(this, kSearchPrompt, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
}

// The number -1 stands where the searches pass a list number from 1 up, and it gets the name of
// the programme that is currently set. The record is changed only after a successful read.
int SingleDvbReceiver::ReadCurrentName() {
    QString name;
    if (!ReadProgrammeName(this, kChannelA, -1, 0, kRecordNameLength, name)) return 0;
    Rec().SetText(CardRecord::kServiceName, name);
    return 1;
}

// The status shown by ShowStatus comes from the unit status and not from the record, so it has to
// be carried over after each record read; callers can then test kVariant directly.
int SingleDvbReceiver::ReadRecordStatus() {
    const int r = Transact(CmdReadCard);
    if (r == ResOk) SetStatusFromRecord();
    return r;
}

// Tries up to four times, one second apart, until the signal bit clears. A failed read uses up a
// try but does not end the loop, and no result is returned: callers look at the record or the
// status afterwards.
void SingleDvbReceiver::WaitForSignal() {
    for (int i = 0; i < 4; ++i) {
        WaitWithAbort(1000);
        if (ReadRecordStatus() != ResOk) continue;
        if (!(Rec().U8(CardRecord::kVariant) & kNoSignal)) break;
    }
}

// Fills the audio list in the card's track order, so that entry 0 is track 1. Returns 0 on the
// first failed exchange; if that happens after the list was cleared, it stays partly filled and
// without a selection.
int SingleDvbReceiver::ReadAudioList() {
    const int tries = dvbt_ ? kAudioCountTries : 1;
    int count = 0;
    for (int i = 0; i < tries; ++i) {
        if (Call(this, CfReadAudioCount, kChannelA) != 0) return 0;
        count = AnswerByte(2);
        if (count != 0) break;
        // The DVB-T card may answer 0 for some time after a programme change, so the count is
        // asked again after growing waits. The QPSK card is asked once and not waited for.
        if (i + 1 < tries || dvbt_) WaitWithAbort(static_cast<uint32_t>(500 + 100 * i));
    }
    ui::ComboBox& audio = Combo(IDC_RX_AUDIO);
    audio.ResetContent();
    if (dvbt_) WaitWithAbort(200);
    for (int b = 1; b <= count; ++b) {
        if (dvbt_) WaitWithAbort(200);
        if (Call(this, CfReadAudioTrack, kChannelA, {b}) != 0) return 0;
        audio.AddString(AudioTrackText());
    }
    audio.SetCurSel(0);
    return 1;
}

// The entry for no subtitles comes first, which makes the list index equal to the subtitle number:
// index 2 is subtitle 2. SubtitleChanged relies on this and sends the index unchanged.
int SingleDvbReceiver::ReadSubtitleList() {
    if (Call(this, CfReadSubtitleCount, kChannelA) != 0) return 0;
    // Copied before the loop, because each further exchange brings an answer of its own.
    const int count = AnswerByte(2);
    ui::ComboBox& subtitles = Combo(IDC_RX_SUBTITLES);
    subtitles.ResetContent();
    subtitles.AddString(kNoSubtitles);
    for (int c = 1; c <= count; ++c) {
        if (Call(this, CfReadSubtitle, kChannelA, {c}) != 0) return 0;
        subtitles.AddString(SubtitleText());
    }
    subtitles.SetCurSel(0);
    return 1;
}

// Returns the card's programme number, not the list index, or 0 if there is nothing to send. The
// range check rejects entries that merely stand for the stored name (item data 0) and also older
// entries after a search that broke off, since count_ is then 0.
int SingleDvbReceiver::SelectedProgramme() const {
    const ui::ComboBox& c = Combo(IDC_RX_PROGRAMME);
    const int k = c.GetCurSel();
    if (k < 0) return 0;
    const intptr_t n = c.GetItemData(k);
    return n >= 1 && n <= count_ ? static_cast<int>(n) : 0;
}

void SingleDvbReceiver::ProgrammeChanged() {
    const int n = SelectedProgramme();
    if (n == 0) return;   // an entry no search listed: nothing to switch to
    // The DVB-T search does not collect service kinds, so the kind is read here after the switch.
    // The order is select, lists, service kind, first audio track, then the parameter block; a
    // failed step ends the sequence and leaves the indicators as they were.
    if (dvbt_) {
        if (!SelectProgramme(this, kChannelA, n, kSelectTries)) return;
        WaitWithAbort(1000);
        if (!ReadAudioList()) return;
        WaitWithAbort(200);
        if (!ReadSubtitleList()) return;
        WaitWithAbort(500);
        uint8_t kind = 0;
        if (!ReadServiceInfo(this, kChannelA, kind)) return;
        Rec().SetU8(CardRecord::kHardwareFlags, kind);
        WaitWithAbort(200);
        // ReadAudioList has selected entry 0, so track 1 is set on the card to make both agree.
        if (Call(this, CfSelectAudioTrack, kChannelA, {1}) != 0) return;
        WaitWithAbort(500);
        if (!TransferCardParameters(this, kCodeReadExt8, g_currentUnit, g_currentSlot, 0)) return;
        ShowIndicators(kind);
        return;
    }
    // For the QPSK card the kinds were read together with the names during the search, so the
    // indicators change at once, before the card is asked to switch.
    ShowIndicators(kinds_[static_cast<size_t>(n)]);
    if (!SelectProgramme(this, kChannelA, n, 1)) return;
    // Cards below this minor version are not asked for subtitles or audio tracks.
    if (MinorVersion() >= kTvNormVersion) {
        WaitWithAbort(250);
        if (!ReadSubtitleList()) return;
        WaitWithAbort(250);
        ReadAudioList();
    }
}

void SingleDvbReceiver::AudioChanged() {
    const int a = Combo(IDC_RX_AUDIO).GetCurSel();
    // List entries count from 0 and the card's tracks from 1, so the second entry sends track 2.
    if (a < 0 || Call(this, CfSelectAudioTrack, kChannelA, {a + 1}) != 0) return;
    if (dvbt_) {
        WaitWithAbort(500);
        // Reads the parameter block back after the change, so that the record follows what the
        // card now has set.
        TransferCardParameters(this, kCodeReadExt8, g_currentUnit, g_currentSlot, 0);
    }
}

void SingleDvbReceiver::SubtitleChanged() {
    const int s = Combo(IDC_RX_SUBTITLES).GetCurSel();
    if (s < 0) return;
    // A subtitle is selected first and its output switched on afterwards; the first entry just
    // switches the output off. If the selection fails, the output setting is not touched.
    if (s > 0) {
        if (Call(this, CfSelectSubtitle, kChannelA, {s}) != 0) return;
        if (Call(this, CfSetSubtitleOutput, kChannelA, {1}) != 0) return;
    } else if (Call(this, CfSetSubtitleOutput, kChannelA, {0}) != 0) {
        return;
    }
    if (dvbt_) {
        WaitWithAbort(250);
        TransferCardParameters(this, kCodeReadExt8, g_currentUnit, g_currentSlot, 0);
    }
}

// Starts the scan and asks for the programme count until it is above 0. For DVB-T a result of 0
// means the search is over and the user has been told, unless the exchange itself failed. The QPSK
// branch returns 1 with or without a programme, and SearchQpsk then goes on to check the signal.
int SingleDvbReceiver::StartAndPollScan() {
    if (Call(this, CfStartServiceScan, kChannelA) != 0) return 0;
    ui::ProgressBar* bar = &Progress(cards::IDC_CARD_PROGRESS);
    // The card answers with busy states while it scans: no boxes for them.
    g_rawStatus = 1;
    bool found = false;
    if (dvbt_) {
        bar->SetStep(1);
        WaitWithAbort(1000);
        // Poll 10 comes before this limit and raises it to 30, so a scan without result makes 31
        // polls, numbers 0 to 30, with the record rewritten at 10 and 20. The waits alone then
        // come to 42 seconds.
        int limit = 20;
        for (int poll = 0; poll <= limit && !found; ++poll) {
            WaitWithAbort(1000);
            if (poll == 10 || poll == 20) {
                // The card record again: a card that lost its tuning finds it back.
                if (Transact(CmdWriteCard) != ResOk) {
                    g_rawStatus = 0;
                    return 0;
                }
                WaitWithAbort(5000);
                limit = 30;
            }
            // A failed exchange counts as a poll without result, since the card may be too busy to
            // answer. The answer bytes are looked at only if the exchange succeeded.
            const bool answered = Call(this, CfReadProgrammeCount, kChannelA) == 0;
            StepProgress(bar, 40);
            if (answered && AnswerByte(2) > 0) {
                WaitWithAbort(1000);
                found = true;
            }
        }
        g_rawStatus = 0;
        if (!found)
            ui::MessageBox(this, kNothingFound, kSearchFailedTitle, ui::MB_OK | ui::MB_ICONWARNING);
        return found ? 1 : 0;
    }
    bar->SetStep(2);
    // With this wait and 26 polls of 2 seconds the QPSK scan waits 62 seconds at most.
    WaitWithAbort(10000);
    for (int poll = 0; poll < 26 && !found; ++poll) {
        WaitWithAbort(2000);
        const bool answered = Call(this, CfReadProgrammeCount, kChannelA) == 0;
        StepProgress(bar, 50);
        found = answered && AnswerByte(2) > 0;
    }
    // The restart still belongs to the quiet phase, so g_rawStatus goes back to 0 only after it.
    if (!found) RestartCards(this);
    g_rawStatus = 0;
    return 1;
}

// Entries with an empty name are left out, so the list index and the programme number can differ:
// with names 1 and 3 present and 2 empty, index 1 carries the item data 3. SelectedProgramme reads
// that number back.
void SingleDvbReceiver::FillProgrammeCombo() {
    ui::ComboBox& programmes = Combo(IDC_RX_PROGRAMME);
    programmes.ResetContent();
    for (int n = 1; n <= count_; ++n) {
        const QString& name = names_[static_cast<size_t>(n)];
        if (name.isEmpty()) continue;
        programmes.SetItemData(programmes.AddString(name), n);
    }
    programmes.SetCurSel(0);
    // From here on ShowProgrammeSelection leaves the selection alone.
    listed_ = true;
    for (int id : {IDC_RX_PROGRAMME, IDC_RX_SUBTITLES, IDC_RX_AUDIO}) EnableItem(id, true);
}

// The searches leave at many points, so the phase text and the bar are reset here for all of them.
// noSearchYet_ is cleared before the search and regardless of its outcome: whoever has started one
// needs no prompt.
void SingleDvbReceiver::ChannelSearch() {
    if (Busy()) return;
    noSearchYet_ = false;
    dvbt_ ? SearchDvbt() : SearchQpsk();
    ClearPhase();
    SetProgress(0);
}

int SingleDvbReceiver::SearchDvbt() {
    int r = ReadIdentity();
    if (r == ResOk) r = Transact(CmdReadCard);
    if (r != ResOk) return r;
    // Without a signal a scan would find nothing, so it is not started; the status is renewed so
    // that the display shows the cause.
    if (Rec().U8(CardRecord::kVariant) & kNoSignal) {
        ui::MessageBox(this, QStringLiteral("Die Kanalsuche wird abgebrochen!"), QStringLiteral("Kein Eingangssignal!"),
                       ui::MB_OK | ui::MB_ICONWARNING);
        SetStatusFromRecord();
        ShowStatus(false);
        return ResOk;
    }
    remembered_.clear();
    SetProgress(5);
    SetItemText(cards::IDC_CARD_PHASE, QStringLiteral("Kanalsuche läuft..."));
    // The name set at present is fetched before the scan, so that the same programme can be
    // selected again in the new list.
    if (!ReadProgrammeName(this, kChannelA, -1, 0, kRecordNameLength, remembered_)) return ResOk;
    if (!StartAndPollScan()) return ResOk;
    SetProgress(40);
    if (Call(this, CfReadProgrammeCount, kChannelA) != 0) return ResOk;
    // The cap protects names_, which is filled from index 1 to count; index 0 stays unused, so the
    // array needs one element more than kMaxProgrammes.
    const int count = std::min<int>(AnswerByte(2), kMaxProgrammes);
    WaitWithAbort(1000);
    names_.fill(QString());
    // Stays 0 until all names have been read. If a read fails on the way, SelectedProgramme then
    // returns 0 and no number from the old list is sent.
    count_ = 0;
    SetItemText(cards::IDC_CARD_PHASE, QStringLiteral("Programmnamen werden eingelesen..."));
    Progress(cards::IDC_CARD_PROGRESS).SetStep(1);
    for (int e = 1; e <= count; ++e) {
        if (!ReadProgrammeName(this, kChannelA, e, 150, kListNameLength, names_[static_cast<size_t>(e)])) return ResOk;
        StepProgress(&Progress(cards::IDC_CARD_PROGRESS), 90);
    }
    count_ = count;
    FillProgrammeCombo();
    ui::ComboBox& programmes = Combo(IDC_RX_PROGRAMME);
    // The list keeps 14 characters of a name; so does the look-up.
    const int k = programmes.FindStringExact(remembered_.left(kListNameLength));
    SetProgress(95);
    // If the former programme is no longer in the list, the first entry selected by
    // FillProgrammeCombo stays.
    if (k != ui::CB_ERR) programmes.SetCurSel(k);
    WaitWithAbort(1000);
    if (count == 1) WaitWithAbort(5000);
    WaitForSignal();
    // The selected number is sent in either case, be it the former programme or the first of the
    // list, so that the card and the dialog agree.
    const int n = SelectedProgramme();
    if (n > 0 && Call(this, CfSelectProgramme, kChannelA, {n}) != 0) return ResOk;
    ShowStatus(false);
    programmes.ShowDropDown(true);
    return ResOk;
}

// Differs from SearchDvbt in three ways: the signal is judged at the end and not before the scan,
// the kind of each service is read along with its name, and a programme is sent only if the former
// one was found again.
int SingleDvbReceiver::SearchQpsk() {
    if (ReadIdentity() != ResOk) return ResOk;
    remembered_.clear();
    SetProgress(5);
    SetItemText(cards::IDC_CARD_PHASE, QStringLiteral("Kanalsuche läuft..."));
    if (!ReadProgrammeName(this, kChannelA, -1, 0, kRecordNameLength, remembered_)) return ResOk;
    if (!StartAndPollScan()) return ResOk;
    SetProgress(45);
    if (Call(this, CfReadProgrammeCount, kChannelA) != 0) return ResOk;
    const int count = std::min<int>(AnswerByte(2), kMaxProgrammes);
    names_.fill(QString());
    kinds_.fill(0);
    count_ = 0;
    SetItemText(cards::IDC_CARD_PHASE, QStringLiteral("Programmnamen werden eingelesen..."));
    Progress(cards::IDC_CARD_PROGRESS).SetStep(1);
    for (int a = 1; a <= count; ++a) {
        const size_t i = static_cast<size_t>(a);
        if (!ReadProgrammeName(this, kChannelA, a, 0, kListNameLength, names_[i])) return ResOk;
        // The call takes no programme number, so it has to follow directly on the name read of the
        // same entry; separated from it, the kinds could end up at the wrong names.
        if (!ReadServiceInfo(this, kChannelA, kinds_[i])) return ResOk;
        StepProgress(&Progress(cards::IDC_CARD_PROGRESS), 98);
    }
    count_ = count;
    FillProgrammeCombo();
    ui::ComboBox& programmes = Combo(IDC_RX_PROGRAMME);
    if (const int first = SelectedProgramme(); first > 0) ShowIndicators(kinds_[static_cast<size_t>(first)]);
    const int k = programmes.FindStringExact(remembered_.left(kListNameLength));
    SetProgress(98);
    if (k != ui::CB_ERR) {
        programmes.SetCurSel(k);
        const int n = SelectedProgramme();
        ShowIndicators(kinds_[static_cast<size_t>(n)]);
        if (n > 0 && Call(this, CfSelectProgramme, kChannelA, {n}) != 0) return ResOk;
    }
    if (count == 1) WaitWithAbort(5000);
    WaitForSignal();
    ShowStatus(false);
    // WaitForSignal has just renewed this byte. A scan that found nothing also arrives here, with
    // a list that may be empty, and is reported through the signal bit.
    if (Rec().U8(CardRecord::kVariant) & kNoSignal) {
        ui::MessageBox(this,
                       QStringLiteral("Es konnten keine Programminhalte gefunden werden!\n\nBitte überprüfen Sie das "
                                      "SAT-Signal und\ndie Transpondereinstellungen!"),
                       kSearchFailedTitle, ui::MB_OK | ui::MB_ICONWARNING);
    } else {
        programmes.ShowDropDown(true);
    }
    return ResOk;
}

// --- Karte_DVBT_PAL -------------------------------------------------------------------

cards::CycleSettings Karte_DVBT_PAL::Cycles() { return ReceiverCycles(cards::ReadVariant::Identity, 3000); }

// The card types handled here differ in their input, so the input controls are not fixed at
// construction; ShowInput chooses them by type on each refresh.
Karte_DVBT_PAL::Karte_DVBT_PAL(ui::Window* parent) : SingleDvbReceiver(DvbtResource(), Cycles(), true, parent) {
    On(IDC_DVBT_INPUT_CHANNEL, ui::Notify::SelChange, [this] { InputChannelChanged(); });
    On(IDC_DVBT_OPTIONS, ui::Notify::Clicked, [this] { OpenOptions(); });
    On(IDC_DVBT_LEVELS, ui::Notify::Clicked, [] {
        Pegelanpassung levels;
        levels.DoModal();
    });
}

bool Karte_DVBT_PAL::Satellite() const { return tr::kSinglePalSatelliteInput.Has(Type()); }

// The order of the entries is part of the stored format: the indices of the bandwidth, mode and
// guard lists are packed into the mode byte by Store and unpacked by ShowInput.
void Karte_DVBT_PAL::FillLists() {
    ui::ComboBox& bandwidth = Combo(IDC_DVBT_BANDWIDTH);
    for (const char* s : {"6 MHz", "7 MHz", "8 MHz"}) bandwidth.AddString(QString::fromLatin1(s));
    for (const char* s : {"2k", "8k", "auto"}) Combo(IDC_DVBT_MODE).AddString(QString::fromLatin1(s));
    FillGuardIntervalCombo(Combo(IDC_DVBT_GUARD));
    FillModulationCombo(Combo(IDC_DVBT_MODULATION));
    FillInputChannelCombo(Combo(IDC_DVBT_INPUT_CHANNEL), Rec().U8(CardRecord::kFlags));
    FillInputCombo(Combo(IDC_DVBT_SAT_INPUT));
    FillCodeRates(Combo(IDC_DVBT_CODE_RATE));
    FillNoYesCombo(Combo(IDC_DVBT_FILTER));
    FillAudioModeCombo(Combo(IDC_RX_AUDIO_MODE));
    FillOutputLevelCombo(Combo(IDC_RX_LEVEL), 1);
    FillTvNormCombo(Combo(IDC_RX_TV_NORM));
    // A named output channel fixes its frequency; it may be typed only if the channel name is
    // "frei".
    EnableItem(IDC_RX_OUTPUT_FREQUENCY, Rec().Ansi(CardRecord::kOutputChannel) == "frei");
}

// First shows the control group that fits the card type and hides the others, then fills it. The
// three type sets decide the groups independently, while the filling treats whatever is neither
// satellite nor terrestrial as cable.
void Karte_DVBT_PAL::ShowInput() {
    const CardRecord& r = Rec();
    const int t = Type();
    const bool sat = Satellite(), terrestrial = tr::kSinglePalTerrestrialInput.Has(t), cable = tr::kSinglePalCableInput.Has(t);
    auto show = [this](std::initializer_list<int> ids, bool on) {
        for (int id : ids) ShowItem(id, on);
    };
    show({IDC_DVBT_PACKAGE_LABEL, IDC_DVBT_IF_FREQUENCY, IDC_DVBT_IF_MHZ, IDC_DVBT_SAT_INPUT, IDC_DVBT_SAT_RATE,
          IDC_DVBT_SAT_RATE_UNIT, IDC_DVBT_CODE_RATE},
         sat);
    show({IDC_DVBT_PACKAGE_EDIT, IDC_DVBT_INPUT_CHANNEL, IDC_DVBT_FREQUENCY}, !sat);
    show({IDC_DVBT_BANDWIDTH, IDC_DVBT_MODE, IDC_DVBT_GUARD}, terrestrial);
    show({IDC_DVBT_CABLE_RATE, IDC_DVBT_CABLE_RATE_UNIT, IDC_DVBT_MODULATION}, cable);
    if (sat) {
        SetItemText(IDC_DVBT_PACKAGE_LABEL, r.Text(CardRecord::kName));
        SetItemText(IDC_DVBT_INPUT_LABEL, QStringLiteral("SAT-ZF-Freq.:"));
        QString text;
        FormatInputFrequency(text, 0);
        SetItemText(IDC_DVBT_IF_FREQUENCY, text);
        SetItemText(IDC_DVBT_LABEL2, QStringLiteral("Eingang:"));
        SelectInputCombo(Combo(IDC_DVBT_SAT_INPUT), 0);
        SetItemText(IDC_DVBT_LABEL3, QStringLiteral("Symbolrate:"));
        FormatSymbolRate(text, 0, 1);
        SetItemText(IDC_DVBT_SAT_RATE, text);
        SetItemText(IDC_DVBT_LABEL4, QStringLiteral("Viterbi:"));
        Combo(IDC_DVBT_CODE_RATE).SetCurSel(CodeRateIndex(r.U8(CardRecord::kInputMode)));
        return;
    }
    SetItemText(IDC_DVBT_PACKAGE_EDIT, r.Text(CardRecord::kName));
    SetItemText(IDC_DVBT_INPUT_LABEL, QStringLiteral("Eingangskanal:"));
    SetItemText(IDC_DVBT_FREQUENCY, WordWithDecimal(CardRecord::kInputFrequency));
    ui::ComboBox& channel = Combo(IDC_DVBT_INPUT_CHANNEL);
    // The last entry, for a free frequency, is the starting point with the field open. If the
    // stored frequency is the centre of a raster channel that the list contains, that channel is
    // selected instead and the field is locked.
    channel.SetCurSel(channel.GetCount() - 1);
    EnableItem(IDC_DVBT_FREQUENCY, true);
    if (const int row = RasterRowOfCentre(r.Bcd(CardRecord::kInputFrequency)); row >= 0) {
        const int k = channel.FindStringExact(QString::fromLatin1(g_tvChannelTable[static_cast<size_t>(row)].label2));
        if (k != ui::CB_ERR) {
            channel.SetCurSel(k);
            EnableItem(IDC_DVBT_FREQUENCY, false);
        }
    }
    if (terrestrial) {
        // One byte holds three indices: guard interval in bits 0 to 2, bandwidth in bits 4 and 5,
        // mode in bits 6 and 7. 0x63 is guard entry 3, bandwidth 2 (8 MHz) and mode 1 (8k).
        const uint8_t mode = r.U8(CardRecord::kInputSymbolRate + 1);
        SetItemText(IDC_DVBT_LABEL2, QStringLiteral("Bandbreite:"));
        Combo(IDC_DVBT_BANDWIDTH).SelectStored((mode >> 4) & 0x03, 0);
        SetItemText(IDC_DVBT_LABEL3, QStringLiteral("Mode:"));
        Combo(IDC_DVBT_MODE).SelectStored((mode >> 6) & 0x03, 0);
        SetItemText(IDC_DVBT_LABEL4, QStringLiteral("Guardinterval:"));
        Combo(IDC_DVBT_GUARD).SelectStored(mode & 0x07, 0);
    } else {
        SetItemText(IDC_DVBT_LABEL2, QStringLiteral("Symbolrate:"));
        SetItemText(IDC_DVBT_CABLE_RATE, QString::fromStdString(BcdToDigits(r.Bcd(CardRecord::kInputSymbolRate))));
        SetItemText(IDC_DVBT_LABEL3, QStringLiteral("Modulation:"));
        const int modulation = r.U8(CardRecord::kOutputModulation) & 0x07;
        Combo(IDC_DVBT_MODULATION).SelectStored(modulation, 0);
        SetItemText(IDC_DVBT_LABEL4, QString());
    }
}

void Karte_DVBT_PAL::Refresh() {
    const CardRecord& r = Rec();
    ShowInput();
    CheckButton(IDC_RX_ACTIVE, (r.U8(CardRecord::kFlags) & kOutputOff) ? 0 : 1);
    SetItemText(IDC_RX_OUTPUT_FREQUENCY, WordWithDecimal(CardRecord::kOutputFrequency));
    SetItemText(IDC_RX_CHANNEL_NAME, r.Text(CardRecord::kOutputChannel));
    const bool filter = tr::kSinglePalOutputFilter.Has(Type());
    for (int id : {IDC_DVBT_FILTER_LABEL, IDC_DVBT_FILTER, IDC_DVBT_LEVELS}) ShowItem(id, filter);
    // The bit says that the filter is off, so a set bit selects entry 0 and a cleared bit entry 1;
    // Store sets the bit for entry 0.
    if (filter) Combo(IDC_DVBT_FILTER).SetCurSel((r.U8(CardRecord::kFlags) & kFilterOff) ? 0 : 1);
    ShowLevel();
    Combo(IDC_RX_AUDIO_MODE).SelectStored(r.U8(CardRecord::kAudioMode) & 0x07, 0);
    // The norm lies in kOutputModulationB because kOutputModulation holds the input modulation of
    // cable types in this editor. The QPSK editor keeps its norm in kOutputModulation.
    Combo(IDC_RX_TV_NORM).SetCurSel(r.U8(CardRecord::kOutputModulationB) & 0x01);
    ShowProgrammeSelection();
    ShowStatus(false);
}

// Writes field by field straight into the record and stops with false at the first entry that is
// rejected. The fields before it have then already been changed, so a false result does not mean
// an untouched record.
bool Karte_DVBT_PAL::Store() {
    CardRecord& r = Rec();
    const int t = Type();
    const QString wrongEntry = res::LoadString(IDS_WRONG_ENTRY);
    if (Satellite()) {
        if (!StoreInputFrequency(FrequencyField::SatIf(this, IDC_DVBT_IF_FREQUENCY, wrongEntry), 0)) return false;
        if (!StoreTypedSymbolRate(this, IDC_DVBT_SAT_RATE, 0, 1)) return false;
        if (const int k = Combo(IDC_DVBT_CODE_RATE).GetCurSel(); k >= 0) r.SetU8(CardRecord::kInputMode, kCodeRates[k]);
    } else {
        r.SetText(CardRecord::kName, GetItemText(IDC_DVBT_PACKAGE_EDIT));
        if (!StoreInputFrequencyDecimal(FrequencyField::Input(this, IDC_DVBT_FREQUENCY, wrongEntry), 0)) return false;
        if (tr::kSinglePalCableInput.Has(t)) {
            if (!StoreTypedCableSymbolRate(this, IDC_DVBT_CABLE_RATE, 0)) return false;
            if (const int k = Combo(IDC_DVBT_MODULATION).GetCurSel(); k >= 0)
                r.SetU8(CardRecord::kOutputModulation, static_cast<uint8_t>(k));
        } else {
            // Without a selection the index is -1, which would set bits all over the packed byte;
            // it is raised to 0 first. Bandwidth 2, mode 1 and guard 0 give 0x20 | 0x40 | 0x00 =
            // 0x60.
            const int bandwidth = std::max(0, Combo(IDC_DVBT_BANDWIDTH).GetCurSel());
            const int mode = std::max(0, Combo(IDC_DVBT_MODE).GetCurSel());
            const int guard = std::max(0, Combo(IDC_DVBT_GUARD).GetCurSel());
            r.SetU8(CardRecord::kInputSymbolRate + 1, static_cast<uint8_t>((bandwidth << 4) | (mode << 6) | guard));
        }
    }
    // The flags are rebuilt from what this editor shows; other bits are dropped.
    r.SetU8(CardRecord::kFlags, IsButtonChecked(IDC_RX_ACTIVE) ? 0 : kOutputOff);
    if (Satellite()) StoreInputSelection(Combo(IDC_DVBT_SAT_INPUT), 0);
    // Must come after the flag byte has been rebuilt above, or the filter bit would be lost again.
    if (tr::kSinglePalOutputFilter.Has(t) && Combo(IDC_DVBT_FILTER).GetCurSel() == 0)
        r.SetU8(CardRecord::kFlags, r.U8(CardRecord::kFlags) | kFilterOff);
    if (!FrequencyTextToBcd(FrequencyField::Output(this, IDC_RX_OUTPUT_FREQUENCY, wrongEntry), r.At(CardRecord::kOutputFrequency + 1), 0))
        return false;
    // Follows the frequency, so that the name is worked out with the new value already in the
    // record.
    UpdateOutputChannelName(g_currentUnit, g_currentSlot, 0, 0);
    StoreLevel();
    if (const int k = Combo(IDC_RX_AUDIO_MODE).GetCurSel(); k >= 0) r.SetU8(CardRecord::kAudioMode, static_cast<uint8_t>(k));
    if (const int k = Combo(IDC_RX_TV_NORM).GetCurSel(); k >= 0) r.SetU8(CardRecord::kOutputModulationB, static_cast<uint8_t>(k));
    StoreProgrammeTexts();
    return true;
}

// The last entry opens the frequency field and leaves its value for editing. Each other entry
// locks the field and fills in the channel's centre frequency and its usual bandwidth.
void Karte_DVBT_PAL::InputChannelChanged() {
    ui::ComboBox& channel = Combo(IDC_DVBT_INPUT_CHANNEL);
    const int k = channel.GetCurSel();
    if (k < 0) return;
    if (k == channel.GetCount() - 1) {
        EnableItem(IDC_DVBT_FREQUENCY, true);
        return;
    }
    EnableItem(IDC_DVBT_FREQUENCY, false);
    const int row = RasterRowOfChannel(channel.GetLBText(k));
    if (row < 0) return;
    // The first byte of the centre holds the hundreds and tens of MHz as BCD digits: 0x47 for a
    // channel in the 470s is at least 0x30 and selects index 2, 8 MHz, while 0x17 selects index 1,
    // 7 MHz.
    const TvChannelRow& raster = g_tvChannelTable[static_cast<size_t>(row)];
    ui::SetAnswerText(*this, IDC_DVBT_FREQUENCY, QString::fromLatin1(raster.centreText));
    // Channels from 300 MHz on are 8 MHz wide, those below 7 MHz.
    Combo(IDC_DVBT_BANDWIDTH).SetCurSel(raster.centre[0] >= 0x30 ? 2 : 1);
}

void Karte_DVBT_PAL::OpenOptions() {
    Karte_DVBT_PAL_Optionen options(this);
    options.m_channel = 0;
    options.DoModal();
}

// Failures of the record and identity reads are handed on as they are, while a failed norm read
// returns kEnded, because its exchange has already shown a message.
int Karte_DVBT_PAL::ReadFamily() {
    int r = Transact(CmdReadCard);
    if (r != ResOk) return r;
    SetStatusFromRecord();
    SetProgress(70);
    r = ReadIdentity();
    if (r != ResOk) return r;
    uint8_t norm = 0;
    if (!ReadTvNorm(this, kChannelA, norm)) return kEnded;
    // The norm has its own exchange apart from the card record, so it is entered into the record
    // by hand; WriteFamily sends it back by the matching call.
    Rec().SetU8(CardRecord::kOutputModulationB, norm);
    return ResOk;
}

void Karte_DVBT_PAL::UpdateChannelNames() {
    UpdateOutputChannelName(g_currentUnit, g_currentSlot, 0, 0);
    // The satellite list is consulted for satellite input alone; for the other types the package
    // name is the one typed by the user.
    if (Satellite()) MatchProgramFromSatList(0, 1);
    SetProgress(75);
}

int Karte_DVBT_PAL::ReadLevelsAndStatus() {
    if (!ReadCurrentName()) return kEnded;
    SetProgress(80);
    CardRecord& r = Rec();
    if (!TransferCardParameters(this, kCodeReadCardBlock1, g_currentUnit, g_currentSlot, 0)) return kEnded;
    if (!TransferCardParameters(this, 36, g_currentUnit, g_currentSlot, 0)) return kEnded;
    // Marks that both blocks above are in the record, so that WriteFamily does not have to fetch
    // them before it writes.
    r.SetU8(CardRecord::kExtraParamsRead, 1);
    SetProgress(85);
    if (ReadOutputLevels(this, g_currentUnit, g_currentSlot) != 0) return kEnded;
    SetProgress(90);
    if (!TransferCardParameters(this, kCodeReadExt8, g_currentUnit, g_currentSlot, 0)) return kEnded;
    if (AnswerCount() >= 10) {
        // Low byte first: the bytes 0x00 and 0x02 give PID 512. A PID of 0 is left out of the text
        // and the language stands alone.
        const int pid = AnswerByte(12) | (AnswerByte(13) << 8);
        const QString language = sys::FromCp1252(reinterpret_cast<const char*>(r.At(408)), 3);
        r.SetText(TextField{894, 21}, (pid != 0 ? QStringLiteral("PID %1 - ").arg(pid) : QString()) + language);
        const QString subtitle = sys::FromCp1252(reinterpret_cast<const char*>(r.At(411)), 3);
        // Three question marks in place of a language are shown as the entry for no subtitles.
        r.SetText(TextField{873, 21}, subtitle == QStringLiteral("???") ? kNoSubtitles : subtitle);
    }
    uint8_t kind = 0;
    if (!ReadServiceInfo(this, kChannelA, kind)) return kEnded;
    r.SetU8(CardRecord::kHardwareFlags, kind);
    SetProgress(100);
    return ResOk;
}

// Returns true for each version: the message is a hint, and programming continues after it.
bool Karte_DVBT_PAL::PassVersionGates(const CardRecord* /*scratch*/) {
    if (MinorVersion() < kFullParameterVersion)
        ui::MessageBox(this,
                       QStringLiteral("Bitte führen Sie ein Softwareupdate dieser Karte durch!\nDie installierte Version "
                                      "unterstützt nicht alle Betriebsparameter!"),
                       QStringLiteral("Hinweis"), ui::MB_OK | ui::MB_ICONINFORMATION);
    return true;
}

int Karte_DVBT_PAL::WriteFamily() {
    CardRecord& r = Rec();
    const int unit = g_currentUnit, slot = g_currentSlot;
    // The last step of this method writes the output levels, so a record not marked as holding
    // them is filled from the card first. Otherwise the write would send values that were not read
    // from this card.
    if (r.U8(CardRecord::kParamsStored) == 0 && ReadOutputLevels(this, unit, slot) != 0) return kEnded;
    // The same rule for the parameter blocks: if ReadLevelsAndStatus has not fetched them for this
    // record, they are read now, ahead of the transfers below.
    if (r.U8(CardRecord::kExtraParamsRead) == 0) {
        if (!TransferCardParameters(this, kCodeReadCardBlock1, unit, slot, 0) || !TransferCardParameters(this, 36, unit, slot, 0))
            return kEnded;
        r.SetU8(CardRecord::kExtraParamsRead, 1);
    }
    if (!TransferCardParameters(this, 35, unit, slot, 0) || !TransferCardParameters(this, 37, unit, slot, 0)) return kEnded;
    SetProgress(55);
    if (!WriteTvNorm(this, kChannelA, r.U8(CardRecord::kOutputModulationB))) return kEnded;
    SetProgress(60);
    return WriteOutputLevels(this, unit, slot) == 0 ? ResOk : kEnded;
}

// Gives the card up to four times 1.5 seconds to find a service, and stops early once the bit
// clears. Unlike in WaitForSignal, a failed read ends the step. The prompt comes last because it
// depends on the status just set and holds the dialog until it is answered.
int Karte_DVBT_PAL::ReadStatusAfterProgram() {
    for (int i = 0; i < 4; ++i) {
        WaitWithAbort(1500);
        const int result = ReadRecordStatus();
        if (result != ResOk) return result;
        if (!(Rec().U8(CardRecord::kVariant) & kNoService)) break;
    }
    Refresh();
    if (!TransferCardParameters(this, kCodeReadExt8, g_currentUnit, g_currentSlot, 0)) return kEnded;
    ShowStatus(false);
    PromptSearchOnce();
    return ResOk;
}

// --- Karte_QPSK_PAL -------------------------------------------------------------------

cards::CycleSettings Karte_QPSK_PAL::Cycles() { return ReceiverCycles(cards::ReadVariant::RecordCompare, 2000); }

Karte_QPSK_PAL::Karte_QPSK_PAL(ui::Window* parent) : SingleDvbReceiver(QpskResource(), Cycles(), false, parent) {
    On(IDC_QPSK_RDS, ui::Notify::Clicked, [this] { OpenRds(); });
}

void Karte_QPSK_PAL::FillLists() {
    FillInputCombo(Combo(IDC_QPSK_INPUT));
    FillCodeRates(Combo(IDC_QPSK_CODE_RATE));
    for (const char* s : {"Mono", "Stereo", "2-Kanal"}) Combo(IDC_RX_AUDIO_MODE).AddString(QString::fromLatin1(s));
    FillOutputLevelCombo(Combo(IDC_RX_LEVEL), 1);
    FillTvNormCombo(Combo(IDC_RX_TV_NORM));
    // The template creates these fields disabled; in this editor they can be edited for all card
    // types.
    for (int id : std::initializer_list<int>{IDC_QPSK_IF_FREQUENCY, IDC_QPSK_INPUT, IDC_QPSK_SYMBOL_RATE, IDC_QPSK_CODE_RATE, IDC_RX_OUTPUT_FREQUENCY})
        EnableItem(id, true);
}

// A radio output has no TV norm, and its audio and subtitle lists are hidden in favour of the RDS
// button. The same type test drives Store, so the two must agree on which fields count.
void Karte_QPSK_PAL::Refresh() {
    const CardRecord& r = Rec();
    const bool radio = tr::kSingleDvbRadioOutput.Has(Type());
    EnableItem(IDC_RX_AUDIO_MODE, !radio);
    for (int id : {IDC_RX_TV_NORM, IDC_RX_TV_NORM_LABEL, IDC_RX_SUBTITLES, IDC_RX_SUBTITLES_LABEL, IDC_RX_AUDIO, IDC_RX_AUDIO_LABEL})
        ShowItem(id, !radio);
    ShowItem(IDC_QPSK_RDS, radio);
    SetItemText(IDC_QPSK_PACKAGE, r.Text(CardRecord::kName));
    QString text;
    FormatInputFrequency(text, 0);
    SetItemText(IDC_QPSK_IF_FREQUENCY, text);
    SelectInputCombo(Combo(IDC_QPSK_INPUT), 0);
    CheckButton(IDC_RX_ACTIVE, (r.U8(CardRecord::kFlags) & kOutputOff) ? 0 : 1);
    FormatSymbolRate(text, 0, 1);
    SetItemText(IDC_QPSK_SYMBOL_RATE, text);
    Combo(IDC_QPSK_CODE_RATE).SetCurSel(CodeRateIndex(r.U8(CardRecord::kInputMode)));
    SetItemText(IDC_RX_CHANNEL_NAME, r.Text(CardRecord::kOutputChannel));
    FormatOutputFrequency(text, r.At(CardRecord::kOutputFrequency), radio ? 1 : 0);
    if (g_directEntryEnabled) text += QLatin1Char('0');
    SetItemText(IDC_RX_OUTPUT_FREQUENCY, text);
    ShowLevel();
    const int mode = r.U8(CardRecord::kAudioMode);
    // Radio types show the fixed entry "Stereo" in a disabled list; Store leaves the stored mode
    // byte alone for them.
    if (radio)
        Combo(IDC_RX_AUDIO_MODE).SetCurSel(1);
    else
        Combo(IDC_RX_AUDIO_MODE).SelectStored(mode, 0);
    // Only the value 1 selects the second norm; any other stored value shows as the first.
    Combo(IDC_RX_TV_NORM).SetCurSel(r.U8(CardRecord::kOutputModulation) == 1 ? 1 : 0);
    ShowProgrammeSelection();
    ShowStatus(shortStatus_);
}

bool Karte_QPSK_PAL::Store() {
    CardRecord& r = Rec();
    const bool radio = tr::kSingleDvbRadioOutput.Has(Type());
    const QString wrongEntry = res::LoadString(IDS_WRONG_ENTRY);
    if (!StoreInputFrequency(FrequencyField::SatIf(this, IDC_QPSK_IF_FREQUENCY, wrongEntry), 0)) return false;
    // The supply bit is kept because this dialog has no control for it; the output bit is set anew
    // and the rest is dropped. Flags of 0x18 with the output ticked become 0x08.
    r.SetU8(CardRecord::kFlags, static_cast<uint8_t>((r.U8(CardRecord::kFlags) & kSupplyBit) |
                                                     (IsButtonChecked(IDC_RX_ACTIVE) ? 0 : kOutputOff)));
    StoreInputSelection(Combo(IDC_QPSK_INPUT), 0);
    if (!StoreTypedSymbolRate(this, IDC_QPSK_SYMBOL_RATE, 0, 1)) return false;
    StoreCodeRate(Combo(IDC_QPSK_CODE_RATE), 0);
    // The radio output lies in the FM band.
    uint8_t* output = r.At(CardRecord::kOutputFrequency + 1);
    // The two outputs have different frequency ranges and their own check and message, yet both
    // write to the same place in the record.
    const bool stored = radio ? analogue::StoreFmFrequency(this, IDC_RX_OUTPUT_FREQUENCY,
                                                           QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig!"), output)
                              : FrequencyTextToBcd(FrequencyField::Output(this, IDC_RX_OUTPUT_FREQUENCY, wrongEntry), output, 0);
    if (!stored) return false;
    // Radio types keep their stored mode, norm and channel name; the name "FM" was entered when
    // the card was read.
    if (!radio) {
        UpdateOutputChannelName(g_currentUnit, g_currentSlot, 0, 0);
        if (const int k = Combo(IDC_RX_AUDIO_MODE).GetCurSel(); k >= 0) r.SetU8(CardRecord::kAudioMode, static_cast<uint8_t>(k));
        if (const int k = Combo(IDC_RX_TV_NORM).GetCurSel(); k >= 0)
            r.SetU8(CardRecord::kOutputModulation, static_cast<uint8_t>(k));
    }
    StoreLevel();
    StoreProgrammeTexts();
    return true;
}

void Karte_QPSK_PAL::OnRecordRead() { SetStatusFromRecord(); }

// Completes the record after the read: norm, supply bit, names and texts. The messages for failed
// exchanges have been shown by then, hence kEnded for those and the plain result for a failed
// identity read.
int Karte_QPSK_PAL::ReadIdentityAfterRecord() {
    SetProgress(70);
    int result = ReadIdentity();
    if (result != ResOk) return result;
    CardRecord& r = Rec();
    if (MinorVersion() >= kTvNormVersion) {
        uint8_t norm = 0;
        if (!ReadTvNorm(this, kChannelA, norm)) return kEnded;
        r.SetU8(CardRecord::kOutputModulation, norm);
    }
    UnitHeader& header = g_units[g_currentUnit].header;
    const int device = header.U8(UnitHeader::kDeviceType);
    // Applies to the first slot of these two device types. The card's supply bit is copied to the
    // unit header and to the flags of all slots, so the records of the other cards change here as
    // well.
    if (g_currentSlot == 0 && (device == kDeviceFiveSlot || device == kDeviceTwoSlotTwin)) {
        // This card carries the unit's supply character for all its cards.
        const bool e = (r.U8(CardRecord::kFlags) & kSupplyBit) != 0;
        header.SetU8(UnitHeader::kSupplyFlags, e ? 0x45 : 0x41);
        for (int s = 0; s < kSlotsPerUnit; ++s) {
            CardRecord& other = Card(g_currentUnit, s);
            const uint8_t f = other.U8(CardRecord::kFlags);
            other.SetU8(CardRecord::kFlags, static_cast<uint8_t>(e ? (f | kSupplyBit) : (f & ~kSupplyBit)));
        }
    }
    UpdateOutputChannelName(g_currentUnit, g_currentSlot, 0, 0);
    // Must follow UpdateOutputChannelName, whose result it replaces for radio types.
    if (tr::kSingleDvbRadioOutput.Has(Type())) r.SetAnsi(CardRecord::kOutputChannel, "FM");
    MatchProgramFromSatList(0, 1);
    SetProgress(80);
    if (!ReadCurrentName()) {
        // The cycle ends here, so what has been read so far is put on display first.
        Refresh();
        return kEnded;
    }
    SetProgress(85);
    // Cards below the norm version are not asked for the texts and count as complete. If the texts
    // cannot be read, the bar stays at 85, but the read as a whole still succeeds.
    if (MinorVersion() < kTvNormVersion || ReadAudioAndSubtitleTexts()) SetProgress(100);
    return ResOk;
}

// Unlike ReadAudioList it asks for single entries and writes them to the record instead of the
// lists, so that ShowProgrammeSelection can show them without a search.
int Karte_QPSK_PAL::ReadAudioAndSubtitleTexts() {
    CardRecord& r = Rec();
    if (Call(this, CfReadAudioCount, kChannelA) != 0) return 0;
    // Both bytes are saved at once, since the next exchange replaces the answer.
    const int a = AnswerByte(3), b = AnswerByte(4);
    if (Call(this, CfReadAudioTrack, kChannelA, {a}) != 0) return 0;
    r.SetText(TextField{894, 21}, AudioTrackText());
    if (b != 0 && b <= a) {
        if (Call(this, CfReadAudioTrack, kChannelA, {AnswerByte(3)}) != 0) return 0;
        r.SetText(TextField{915, 21}, AudioTrackText());
    }
    if (Call(this, CfReadSubtitleCount, kChannelA) != 0) return 0;
    if (Call(this, CfReadSubtitle, kChannelA, {AnswerByte(3)}) != 0) return 0;
    r.SetText(TextField{873, 21}, AnswerByte(2) != 0 ? SubtitleText() : kNoSubtitles);
    return 1;
}

int Karte_QPSK_PAL::WriteFamily() {
    SetProgress(55);
    // Older cards get no norm, just as none is read from them. A failed write ends the cycle
    // before the second progress mark.
    if (MinorVersion() >= kTvNormVersion && !WriteTvNorm(this, kChannelA, Rec().U8(CardRecord::kOutputModulation)))
        return kEnded;
    SetProgress(60);
    return ResOk;
}

int Karte_QPSK_PAL::ReadStatusAfterProgram() {
    const int r = ReadRecordStatus();
    if (r != ResOk) return r;
    // Set before Refresh, which passes it to ShowStatus: directly after programming, codes below
    // 15 leave the status fields blank instead of showing a passing state. PromptSearchOnce reads
    // the code itself and can still ask for a search.
    shortStatus_ = true;
    Refresh();
    PromptSearchOnce();
    return ResOk;
}

// Ends the short form, so that later refreshes show the full status texts again.
void Karte_QPSK_PAL::AfterProgram() { shortStatus_ = false; }

void Karte_QPSK_PAL::OpenRds() {
    CardRecord& r = Rec();
    // If the record has no RDS text yet, the first eight characters of the programme name serve as
    // a start; eight is the length of an RDS station name.
    if (r.Ansi(TextField{915, 21}).empty()) r.SetText(TextField{915, 9}, GetItemText(IDC_RX_PROGRAMME).left(8));
    // Ends the text after eight characters, 915 + 8 = 923, whatever the longer 21-byte field held
    // before.
    r.SetU8(923, 0);
    cards::RunRdsInformation(this, cards::RdsDialogRequest{0, 0, 0});
}
