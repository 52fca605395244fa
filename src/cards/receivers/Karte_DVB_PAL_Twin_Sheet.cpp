/*
 * Edits the settings of a receiver card with two channels, A and B, through a sheet of one page
 * per channel plus an output page for types that put out ASI. The working state is the card record
 * of the current unit and slot: LoadPage shows its fields, StorePages writes the entries back, and
 * the read and write cycles exchange it with the card. Both channels run through the same code,
 * which takes its record offsets from kFields. Page controls pass their events to the sheet as
 * requests, which ServeRequest decodes into a channel and an action. StorePages needs both channel
 * pages built, which OnInitDialog sees to by visiting each page once.
 */
#include "cards/receivers/Karte_DVB_PAL_Twin_Sheet.h"

#include <algorithm>
#include <initializer_list>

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
#include "cards/receivers/ReceiverSheetSupport.h"
#include "cards/receivers/TwinPalTypes.h"
#include "model/Bcd.h"
#include "model/ChannelBFollowsA.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/TypedFrequency.h"
#include "model/typerules/RecordParts.h"
#include "model/typerules/Receivers.h"
#include "planning/CardEditorSupport.h"
#include "planning/Pegelanpassung.h"
#include "planning/TonNormConfig.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/CardEditorStrings.h"
#include "resources/MainFrameResources.h"

using namespace cards::dvb;
using namespace cards::twinpal;
using ui::Kind;

namespace tr = cardtypes::receivers;

namespace {

// Returned by the cycle steps when an exchange has failed and the cycle has to stop; a step that
// may go on returns ResOk.
constexpr int kEnded = -1;
// Set means the channel is switched off, so the "aktiv" box shows the inverse of this bit.
constexpr uint8_t kOff = 0x10;
// Also an inverse bit: set stands for "Nein" in the filter list, clear for "Ja".
constexpr uint8_t kNoFilter = 0x40;
constexpr uint8_t kTimeShared = 0x20;   // +29
constexpr uint8_t kRedundancy = 0x80;   // +29
constexpr uint8_t kTakeover = 0x20;     // +835
constexpr uint8_t kNoSignal = 0x02;
constexpr uint8_t kNotDecoding = 0x04;
// A level code, not a list position. The level lists run downwards, so position and code are
// converted by count - code - 1.
constexpr uint8_t kDefaultLevel = 20;
constexpr uint8_t kDefaultModulation = 3;   // 64 QAM
// Polls SearchAndList makes for a programme count. With 1.5 s after each and 1 s more from the
// twelfth on, an unsuccessful search waits 16 * 1.5 + 5 * 1 = 29 s here.
constexpr int kMaxPolls = 16;
constexpr int kNameRetries = 10;
// Ten status reads with 300 ms between them, so WaitChannelReady pauses for at most 9 * 300 ms =
// 2.7 s.
constexpr int kReadyReads = 10;
constexpr uint8_t kFirstFmLevelVersion = 0x11;

// The record fields of one channel.
struct Fields {
    // The offsets are filled by position in kFields, so a member added or moved here needs the
    // same change in both rows there.
    TextField name, outputChannel;
    // The same offset can serve different input kinds: rate holds the cable symbol rate, while its
    // second byte (rate + 1) holds the packed terrestrial settings; codeRate holds the search mode
    // on types that have one.
    size_t input, flags, videoLevel, programFlags, audioMode, level, output, satInput, rate, codeRate, modulation, norm,
        identity;
    TextField programme, subtitle, audio, audio2;
};
// Row 0 is channel A, row 1 channel B. B's offsets are not A's plus a constant: the input moves by
// 806 (27 to 833), the output by 812 (36 to 848) and the rate by 802 (40 to 842). Field access
// therefore has to go through this table.
constexpr Fields kFields[2] = {
    {CardRecord::kName, CardRecord::kOutputChannel, 27, 29, 30, 32, 34, 35, 36, 38, 40, 42, 43, 45, 406,
     TextField{852, 21}, TextField{873, 21}, TextField{894, 21}, TextField{915, 21}},
    {CardRecord::kNameB, CardRecord::kOutputChannelB, 833, 835, 836, 838, 840, 841, 848, 850, 842, 844, 845, 847, 1132,
     TextField{936, 21}, TextField{957, 21}, TextField{978, 21}, TextField{999, 21}},
};

// The three radio ids of each ASI group: the first of its pair; the second is +1.
constexpr int kAsiRadios[8] = {1750, 1752, 1754, 1756, 1758, 1760, 1762, 1764};

// Looks the record up by the current unit and slot at each call. A reference held by a method
// belongs to the card that was current when it was taken.
CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }
int Type() { return Rec().U8(CardRecord::kCardType); }
// A type missing from the table is treated as satellite in and TV out with its switches off, so
// callers need no null check.
const TypeInfo& Info() {
    static const TypeInfo none{0, Input::Satellite, Output::Tv, false, false, false, 23};
    const TypeInfo* t = Find(Type());
    return t ? *t : none;
}
bool Av() { return Info().input == Input::AudioVideo; }
bool Sat() { return Info().input == Input::Satellite; }
bool Cable() { return Info().input == Input::Cable; }
bool Terrestrial() { return Info().input == Input::Terrestrial; }
bool AsiIn() { return Info().input == Input::Asi; }
bool AsiOut() { return Info().output == Output::AsiOutputs; }
bool Fm() { return Info().output == Output::Fm; }
// Channel B beside channel A at tenths, as the planning window puts it once
// A is on a named channel (the channel after it, over the band gap on the
// types that jump it): a free A typed onto a channel keeps B there.
int BesideChannelA(const CardRecord& r, int tenths) { return ChannelBRuleOf(r).Place(tenths, 0); }
// True for the types whose channel B has no output frequency of its own. It locks B's frequency
// field, and lets the field be computed from channel A's entry.
bool FollowsOutputA() { return !tr::kTwinPalOwnOutputB.Has(Type()); }
// Reads the third byte of the slot's hardware entry; WriteFamily compares it with
// kFirstFmLevelVersion.
uint8_t MinorVersion() { return g_hardwareInfo[g_currentUnit].U8(HardwareInfo::CardEntry(g_currentSlot) + 2); }

// Sets one visibility for several controls. LoadPage calls it repeatedly for the same ids and the
// last call wins, so the order of those calls matters.
void Show(ui::Window& w, std::initializer_list<int> ids, bool on) {
    for (int id : ids) w.ShowItem(id, on);
}

// Negative when nothing is selected; the store code takes that as "leave the record field alone".
int Selected(const ui::ComboBox& c) { return c.GetCurSel(); }
QString SelectedText(const ui::ComboBox& c) { return c.GetCurSel() < 0 ? QString() : c.GetLBText(c.GetCurSel()); }

// "297,0" from 0.1 MHz.
QString MegahertzText(int tenths) { return sys::QFormatC("%.1f", tenths / 10.0).replace(QLatin1Char('.'), QLatin1Char(',')); }
// Rounds to the nearest tenth, halves away from zero: a parsed 297.26 becomes 2972.6, then 2973.1,
// and is cut to 2973. Text that does not parse gives 0, so callers cannot tell it from a typed
// zero.
int TenthsOf(const QString& text) {
    const std::optional<double> v = sys::ParseTypedDecimal(text);
    return v ? sys::TruncToInt(*v * 10.0 + (*v >= 0 ? 0.5 : -0.5)).value_or(0) : 0;
}

// --- Templates ---------------------------------------------------------------------

ui::DialogTemplate SheetTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_DVB_PAL_TWIN;
    t.caption = QStringLiteral("Betriebsdaten der x. Einsteckkarte");
    t.cx = 420;
    t.cy = 0;
    cards::CardEditor::AddFrameControls(t, cards::kFrame212, 262);
    // From here t.cy is used as the position of the extra row below the common frame; the 14 units
    // added afterwards make the dialog tall enough for that row.
    t.controls.push_back({IDC_TW_CI_LABEL, Kind::Label, QString(), 7, t.cy, 160, 9, 0, 0});
    t.controls.push_back({IDC_TW_SIGNAL_QUALITY, Kind::Button, QStringLiteral("Signalqualität prüfen"), t.cx - 97, t.cy - 4, 90, 14, 0, 0});
    t.cy += 14;
    return t;
}

// One template serves all input kinds, so several controls lie on the same spot: the second combo,
// the cable rate and the bandwidth all start at 84, 48. LoadPage shows the one that fits the card
// type, and a control added here needs a matching Show call there.
ui::DialogTemplate PageTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_DVB_PAL_TWIN_PAGE;
    t.caption = QStringLiteral("Kanal A");
    t.cx = 406;
    t.cy = 246;
    auto& c = t.controls;
    const int lx = 14, cx = 84;
    c.push_back({IDC_TW_INPUT_GROUP, Kind::GroupBox, QStringLiteral("Eingangsparameter"), 7, 4, 196, 126, 0, 0});
    c.push_back({IDC_TW_NAME_LABEL, Kind::Label, QStringLiteral("Programmpaket:"), lx, 18, 68, 9, 0, 0});
    c.push_back({IDC_TW_NAME, Kind::Edit, QString(), cx, 16, 110, 12, 0, 20});
    c.push_back({IDC_TW_PACKAGE, Kind::Label, QString(), cx, 18, 110, 9, 0, 0});
    c.push_back({IDC_TW_INPUT_LABEL, Kind::Label, QStringLiteral("Eingangskanal:"), lx, 34, 68, 9, 0, 0});
    c.push_back({IDC_TW_INPUT_CHANNEL, Kind::Combo, QString(), cx, 32, 50, 160, ui::S_DROPLIST, 0});
    c.push_back({IDC_TW_FREQUENCY, Kind::Edit, QString(), cx + 54, 32, 34, 12, 0, 5});
    c.push_back({IDC_TW_IF_FREQUENCY, Kind::Edit, QString(), cx, 32, 34, 12, 0, 4});
    c.push_back({IDC_TW_IF_MHZ, Kind::Label, QStringLiteral("MHz"), cx + 38, 34, 20, 9, 0, 0});
    c.push_back({IDC_TW_LABEL2, Kind::Label, QString(), lx, 50, 68, 9, 0, 0});
    c.push_back({IDC_TW_SECOND, Kind::Combo, QString(), cx, 48, 50, 120, ui::S_DROPLIST, 0});
    c.push_back({IDC_TW_CABLE_RATE, Kind::Edit, QString(), cx, 48, 34, 12, 0, 4});
    c.push_back({IDC_TW_CABLE_RATE_UNIT, Kind::Label, QStringLiteral("kS/s"), cx + 38, 50, 20, 9, 0, 0});
    c.push_back({IDC_TW_BANDWIDTH, Kind::Combo, QString(), cx, 48, 50, 80, ui::S_DROPLIST, 0});
    c.push_back({IDC_TW_LABEL3, Kind::Label, QString(), lx, 66, 68, 9, 0, 0});
    c.push_back({IDC_TW_SAT_RATE, Kind::Edit, QString(), cx, 64, 34, 12, 0, 6});
    c.push_back({IDC_TW_SAT_RATE_UNIT, Kind::Label, QStringLiteral("MS/s"), cx + 38, 66, 20, 9, 0, 0});
    c.push_back({IDC_TW_LOWER, Kind::Combo, QString(), cx, 64, 60, 120, ui::S_DROPLIST, 0});
    c.push_back({IDC_TW_MODE, Kind::Combo, QString(), cx, 64, 50, 80, ui::S_DROPLIST, 0});
    c.push_back({IDC_TW_LABEL4, Kind::Label, QString(), lx, 82, 68, 9, 0, 0});
    c.push_back({IDC_TW_CODE_RATE, Kind::Combo, QString(), cx, 80, 50, 100, ui::S_DROPLIST, 0});
    c.push_back({IDC_TW_GUARD, Kind::Combo, QString(), cx, 80, 50, 100, ui::S_DROPLIST, 0});
    c.push_back({IDC_TW_SEARCH_MODE_LABEL, Kind::Label, QStringLiteral("Suchmodus:"), lx, 98, 68, 9, 0, 0});
    c.push_back({IDC_TW_SEARCH_MODE, Kind::Combo, QString(), cx, 96, 50, 80, ui::S_DROPLIST, 0});
    c.push_back({IDC_TW_TAKEOVER, Kind::CheckBox,
                 QStringLiteral("Transportstream von Kanal A verwenden\n(nur mit CI-Erweiterung möglich)"), lx, 110, 180, 18, 0, 0});

    c.push_back({-1, Kind::GroupBox, QStringLiteral("Ausgangsparameter"), 207, 4, 192, 126, 0, 0});
    const int ox = 214, ocx = 290;
    c.push_back({IDC_TW_ACTIVE, Kind::CheckBox, QStringLiteral("aktiv"), ox, 16, 40, 10, 0, 0});
    c.push_back({IDC_TW_CHANNEL_NAME, Kind::Label, QStringLiteral("K ??"), ocx, 16, 40, 9, 0, 0});
    c.push_back({IDC_TW_OUTPUT_LABEL, Kind::Label, QStringLiteral("Ausgangsfrequenz:"), ox, 32, 72, 9, 0, 0});
    c.push_back({IDC_TW_OUTPUT_FREQUENCY, Kind::Edit, QString(), ocx, 30, 38, 12, 0, kTvFrequencyChars});
    c.push_back({IDC_TW_OUTPUT_MHZ, Kind::Label, QStringLiteral("MHz"), ocx + 42, 32, 20, 9, 0, 0});
    c.push_back({IDC_TW_FILTER_LABEL, Kind::Label, QStringLiteral("HF-Kanalfilter:"), ox, 48, 72, 9, 0, 0});
    c.push_back({IDC_TW_FILTER, Kind::Combo, QString(), ocx, 46, 40, 60, ui::S_DROPLIST, 0});
    c.push_back({IDC_TW_AUDIO_MODE_LABEL, Kind::Label, QStringLiteral("Audio-Modus:"), ox, 64, 72, 9, 0, 0});
    c.push_back({IDC_TW_AUDIO_MODE, Kind::Combo, QString(), ocx, 62, 70, 120, ui::S_DROPLIST, 0});
    c.push_back({IDC_TW_LEVEL_LABEL, Kind::Label, QStringLiteral("Audio-Hub:"), ox, 80, 72, 9, 0, 0});
    c.push_back({IDC_TW_LEVEL, Kind::Combo, QString(), ocx, 78, 60, 200, ui::S_DROPLIST, 0});
    c.push_back({IDC_TW_TV_NORM_LABEL, Kind::Label, QStringLiteral("TV-Norm:"), ox, 96, 72, 9, 0, 0});
    c.push_back({IDC_TW_TV_NORM, Kind::Combo, QString(), ocx, 94, 60, 80, ui::S_DROPLIST, 0});
    c.push_back({IDC_TW_OPERATING_MODE, Kind::Combo, QString(), ox, 112, 150, 80, ui::S_DROPLIST, 0});

    c.push_back({IDC_TW_PROGRAMME_GROUP, Kind::GroupBox, QStringLiteral("Programmauswahl"), 7, 134, 392, 72, 0, 0});
    c.push_back({IDC_TW_PROGRAMME, Kind::Combo, QString(), lx, 146, 110, 200, ui::S_DROPLIST, 0});
    c.push_back({IDC_TW_SEARCH, Kind::Button, QStringLiteral("&Kanalsuche starten"), 130, 145, 80, 14, 0, 0});
    // These three boxes are created disabled because they only display the kind of the programme;
    // LoadPage and SelectProgram set them from the kind byte.
    c.push_back({IDC_TW_TV, Kind::CheckBox, QStringLiteral("TV"), 216, 147, 24, 10, ui::S_DISABLED, 0});
    c.push_back({IDC_TW_RADIO, Kind::CheckBox, QStringLiteral("Radio"), 244, 147, 34, 10, ui::S_DISABLED, 0});
    c.push_back({IDC_TW_SCRAMBLED, Kind::CheckBox, QStringLiteral("Scrambled"), 282, 147, 54, 10, ui::S_DISABLED, 0});
    c.push_back({IDC_TW_AUDIO_LABEL, Kind::Label, QStringLiteral("Audio:"), lx, 166, 40, 9, 0, 0});
    c.push_back({IDC_TW_AUDIO, Kind::Combo, QString(), 56, 164, 90, 120, ui::S_DROPLIST, 0});
    c.push_back({IDC_TW_AUDIO2_LABEL, Kind::Label, QStringLiteral("2. Audio:"), 152, 166, 36, 9, 0, 0});
    c.push_back({IDC_TW_AUDIO2, Kind::Combo, QString(), 190, 164, 90, 120, ui::S_DROPLIST, 0});
    c.push_back({IDC_TW_SUBTITLES_LABEL, Kind::Label, QStringLiteral("Untertitel:"), lx, 184, 40, 9, 0, 0});
    c.push_back({IDC_TW_SUBTITLES, Kind::Combo, QString(), 56, 182, 60, 120, ui::S_DROPLIST, 0});
    c.push_back({IDC_TW_RDS, Kind::Button, QStringLiteral("RDS-Daten bearbeiten"), 290, 163, 100, 14, 0, 0});

    c.push_back({IDC_TW_OPTIONS, Kind::Button, QStringLiteral("Optionen"), 7, 210, 60, 14, 0, 0});
    c.push_back({IDC_TW_SOUND_STANDARD, Kind::Button, QStringLiteral("Tonnorm"), 71, 210, 60, 14, 0, 0});
    c.push_back({IDC_TW_LEVELS, Kind::Button, QStringLiteral("Pegel / Frequenz"), 135, 210, 70, 14, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Fehlercode"), 7, 230, 40, 9, 0, 0});
    c.push_back({IDC_TW_STATUS_CODE, Kind::Edit, QString(), 50, 228, 20, 12, ui::S_READONLY, 0});
    c.push_back({IDC_TW_STATUS_SHORT, Kind::Edit, QString(), 74, 228, 150, 12, ui::S_READONLY, 0});
    c.push_back({IDC_TW_STATUS_ADVICE, Kind::Edit, QString(), 228, 228, 170, 12, ui::S_READONLY, 0});
    return t;
}

// Builds eight pairs of radio buttons from kAsiRadios: entries 0 to 5 choose the source of each
// ASI output, entry 6 the stream format and entry 7 the packet length. S_GROUP on the first button
// of a pair starts a new group, so that a choice in one pair does not clear another.
ui::DialogTemplate AsiTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_DVB_PAL_TWIN_ASI;
    t.caption = QStringLiteral("ASI-Ausgangskonfiguration");
    t.cx = 406;
    t.cy = 246;
    auto& c = t.controls;
    for (int k = 0; k < 6; ++k) {
        const int y = 10 + 16 * k;
        c.push_back({-1, Kind::Label, QStringLiteral("ASI-Ausgang %1:").arg(k + 1), 14, y + 1, 60, 9, 0, 0});
        c.push_back({kAsiRadios[k], Kind::Radio, QStringLiteral("Eingangssignal Kanal A"), 80, y, 100, 10, ui::S_GROUP, 0});
        c.push_back({kAsiRadios[k] + 1, Kind::Radio, QStringLiteral("Eingangssignal Kanal B"), 190, y, 100, 10, 0, 0});
    }
    c.push_back({-1, Kind::Label, QStringLiteral("TS-Format:"), 14, 115, 60, 9, 0, 0});
    c.push_back({kAsiRadios[6], Kind::Radio, QStringLiteral("Continuous"), 80, 114, 100, 10, ui::S_GROUP, 0});
    c.push_back({kAsiRadios[6] + 1, Kind::Radio, QStringLiteral("Packet (burst)"), 190, 114, 100, 10, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Paketlänge:"), 14, 131, 60, 9, 0, 0});
    c.push_back({kAsiRadios[7], Kind::Radio, QStringLiteral("188 Bytes"), 80, 130, 100, 10, ui::S_GROUP, 0});
    c.push_back({kAsiRadios[7] + 1, Kind::Radio, QStringLiteral("204 Bytes"), 190, 130, 100, 10, 0, 0});
    return t;
}

}  // namespace

// --- Channel page ---------------------------------------------------------------------------

Karte_DVB_PAL_Twin_Page::Karte_DVB_PAL_Twin_Page(int ch)
    : cards::CardEditorPage(ui::RegisterTemplateOnce(IDD_DVB_PAL_TWIN_PAGE, &PageTemplate)), channel(ch) {
    using S = Karte_DVB_PAL_Twin_Sheet;
    // These events are not handled on the page: each goes to the sheet together with the page's
    // channel. Both audio lists raise the same action because SelectAudio sends both tracks in a
    // single call.
    const std::pair<int, S::Action> requests[] = {
        {IDC_TW_INPUT_CHANNEL, S::kInputChannel}, {IDC_TW_PROGRAMME, S::kProgramme}, {IDC_TW_AUDIO, S::kAudio},
        {IDC_TW_AUDIO2, S::kAudio}, {IDC_TW_SUBTITLES, S::kSubtitle}, {IDC_TW_AUDIO_MODE, S::kAudioMode}};
    // The action is copied into the handler by its own capture, since the handler outlives this
    // constructor and its local table.
    for (auto [id, action] : requests) On(id, ui::Notify::SelChange, [this, a = action] { Owner().RequestAction(channel, a); });
    On(IDC_TW_SEARCH, ui::Notify::Clicked, [this] { Owner().RequestAction(channel, S::kSearch); });
    On(IDC_TW_RDS, ui::Notify::Clicked, [this] { Owner().RequestAction(channel, S::kRds); });
    // The operating mode belongs to the card as a whole, so this request carries no channel.
    On(IDC_TW_OPERATING_MODE, ui::Notify::SelChange, [this] { Owner().Request(S::kOperatingMode); });
    // Changes only which controls can be used. The takeover bit reaches the record when StorePages
    // runs.
    On(IDC_TW_TAKEOVER, ui::Notify::Clicked, [this] { EnableInputControls(!IsButtonChecked(IDC_TW_TAKEOVER)); });
    On(IDC_TW_OPTIONS, ui::Notify::Clicked, [this] {
        Karte_DVBT_PAL_Optionen options(this);
        options.m_channel = channel;
        options.DoModal();
    });
    On(IDC_TW_SOUND_STANDARD, ui::Notify::Clicked, [this] {
        TonNormConfig dlg(this);
        dlg.DoModal();
    });
    On(IDC_TW_LEVELS, ui::Notify::Clicked, [this] {
        Pegelanpassung dlg(this);
        dlg.DoModal();
    });
}

// The cast is unchecked, so this page may only be added to a Karte_DVB_PAL_Twin_Sheet.
Karte_DVB_PAL_Twin_Sheet& Karte_DVB_PAL_Twin_Page::Owner() const { return *static_cast<Karte_DVB_PAL_Twin_Sheet*>(Editor()); }

// Fills the lists that do not depend on stored values. LoadPage and StorePages translate between
// list positions and record codes, so the order of the entries here is part of the record format.
bool Karte_DVB_PAL_Twin_Page::OnInitDialog() {
    // The template is registered once for all card types and carries the TV length limit; the
    // longer or shorter limit for FM outputs has to be set here.
    ui::SetInputRules(*this, {{IDC_TW_FREQUENCY, kDecimalFrequencyRule},
                              {IDC_TW_IF_FREQUENCY, ui::IR_DIGITS},
                              {IDC_TW_CABLE_RATE, ui::IR_DIGITS},
                              {IDC_TW_SAT_RATE, kCommaValueRule},
                              {IDC_TW_OUTPUT_FREQUENCY, kDecimalFrequencyRule, Fm() ? kFmFrequencyChars : kTvFrequencyChars}});
    FillInputChannelCombo(Combo(IDC_TW_INPUT_CHANNEL), 0);
    // The same two combos hold video and audio levels on A/V types, but input and modulation on
    // the others. A position in them has a meaning only together with the card type.
    if (Av()) {
        FillVideoLevelCombo(Combo(IDC_TW_SECOND));
        FillOutputLevelCombo(Combo(IDC_TW_LOWER), 1);
    } else {
        FillInputCombo(Combo(IDC_TW_SECOND));
        FillModulationCombo(Combo(IDC_TW_LOWER));
    }
    auto fill = [this](int id, std::initializer_list<const char*> items) {
        for (const char* s : items) Combo(id).AddString(QString::fromUtf8(s));
    };
    // The position is the stored code: 0, 1, 2 for 6, 7, 8 MHz. The mode list below works the same
    // way, so entries may not be reordered.
    fill(IDC_TW_BANDWIDTH, {"6 MHz", "7 MHz", "8 MHz"});
    fill(IDC_TW_MODE, {"2k", "8k", "auto"});
    fill(IDC_TW_CODE_RATE, {"auto", "1/2", "2/3", "3/4", "5/6", "7/8"});
    FillGuardIntervalCombo(Combo(IDC_TW_GUARD));
    fill(IDC_TW_SEARCH_MODE, {"auto", "DVB-S", "DVB-S2"});
    fill(IDC_TW_FILTER, {"Nein", "Ja"});
    FillOutputLevelCombo(Combo(IDC_TW_LEVEL), 1);
    FillAudioModeCombo(Combo(IDC_TW_AUDIO_MODE));
    fill(IDC_TW_OPERATING_MODE, {"normaler Betrieb", "Redundanz für Kanal A"});
    // Adds the third operating mode. FM types lack it, which is why LoadPage does not select
    // position 2 for them.
    if (!Fm()) fill(IDC_TW_OPERATING_MODE, {"Zeitpartagiert (Datenzeile 16)"});
    // No search has filled the lists of this page yet, so EnableSecondAudio keeps the second audio
    // list disabled.
    listsFilled = false;
    return cards::CardEditorPage::OnInitDialog();
}

void Karte_DVB_PAL_Twin_Page::Refresh() {
    Owner().LoadPage(channel);
    Owner().ShowStatus(channel);
}

// Used when channel B takes over A's transport stream: the controls that describe B's own input
// are then disabled.
void Karte_DVB_PAL_Twin_Page::EnableInputControls(bool enable) {
    for (int id : {IDC_TW_PACKAGE, IDC_TW_NAME, IDC_TW_INPUT_CHANNEL, IDC_TW_BANDWIDTH, IDC_TW_SECOND, IDC_TW_CABLE_RATE,
                   IDC_TW_MODE, IDC_TW_SAT_RATE, IDC_TW_LOWER, IDC_TW_GUARD})
        EnableItem(id, enable);
    // Types with a search mode keep this box fixed on "auto", so it must not be enabled again
    // here.
    if (!tr::kTwinPalSearchModeInput.Has(Type())) EnableItem(IDC_TW_CODE_RATE, enable);
    // On A/V and ASI inputs this field only shows the fixed text "AV" or "ASI" and stays locked.
    if (!Av() && !AsiIn()) EnableItem(IDC_TW_IF_FREQUENCY, enable);
}

// --- ASI page --------------------------------------------------------------------------------

Karte_DVB_PAL_Twin_ASI::Karte_DVB_PAL_Twin_ASI()
    : cards::CardEditorPage(ui::RegisterTemplateOnce(IDD_DVB_PAL_TWIN_ASI, &AsiTemplate)) {}

void Karte_DVB_PAL_Twin_ASI::Refresh() {
    // On this page the audio mode byte is a set of eight bits, one for each radio pair; a set bit
    // means the second button. For example 0x41 sets bits 0 and 6: ASI output 1 takes channel B
    // and the format is "Packet (burst)", while the other pairs stay on their first button.
    const uint8_t byte = Rec().U8(CardRecord::kAudioMode);
    for (int k = 0; k < 8; ++k) choice[size_t(k)] = (byte >> k) & 1;
    MembersToControls();
}

void Karte_DVB_PAL_Twin_ASI::MembersToControls() {
    // A choice of -1 matches neither comparison and leaves both buttons of the pair unchecked.
    for (int k = 0; k < 8; ++k) {
        CheckButton(kAsiRadios[k], choice[size_t(k)] == 0);
        CheckButton(kAsiRadios[k] + 1, choice[size_t(k)] == 1);
    }
}

// Yields -1 for a pair with no button checked; StorePages sets a bit only for 1, so such a pair is
// stored like the first button.
void Karte_DVB_PAL_Twin_ASI::ControlsToMembers() {
    for (int k = 0; k < 8; ++k)
        choice[size_t(k)] = IsButtonChecked(kAsiRadios[k] + 1) ? 1 : IsButtonChecked(kAsiRadios[k]) ? 0 : -1;
}

// --- Sheet ------------------------------------------------------------------------------------

cards::CycleSettings Karte_DVB_PAL_Twin_Sheet::Cycles() { return cards::SheetCycles(45, 60); }

Karte_DVB_PAL_Twin_Sheet::Karte_DVB_PAL_Twin_Sheet(ui::Window* parent)
    : cards::CardSheetEditor(ui::RegisterTemplateOnce(IDD_KARTE_DVB_PAL_TWIN, &SheetTemplate),
                              cards::kFrame212, Cycles(), parent) {
    On(IDC_TW_SIGNAL_QUALITY, ui::Notify::Clicked, [this] { OpenSignalQuality(); });
}

// The order fixes the page indices used elsewhere: 0 for channel A, 1 for channel B and 2 for the
// ASI page, which exists only on types with ASI outputs.
void Karte_DVB_PAL_Twin_Sheet::AddPages() {
    AddPage(&pageA);
    AddPage(&pageB);
    if (AsiOut()) AddPage(&asiPage);
}

bool Karte_DVB_PAL_Twin_Sheet::OnInitDialog() {
    const int t = Type();
    // Some types never ask for a channel search. For the rest ReadStatusAfterProgram may ask once,
    // after which the flag is cleared.
    searchPrompt = !tr::kTwinPalNoSearchPrompt.Has(t);
    ciExtension = false;
    // Zero tells LoadPage that the programme list does not come from a search, so it selects the
    // stored programme itself.
    lastSearchCount = 0;
    cards::CardSheetEditor::OnInitDialog();
    cards::ShowSpareCardTitle(*this);
    Sheet().SetPageTitle(1, QStringLiteral("Kanal B"));
    // Every page is built, so that the store reads all of them.
    Sheet().SetActivePage(1);
    if (AsiOut()) Sheet().SetActivePage(2);
    // Returns to channel A after the other pages have been visited for their creation.
    Sheet().SetActivePage(0);
    UpdateActivePage();
    return true;
}

void Karte_DVB_PAL_Twin_Sheet::Refresh() {
    ShowItem(IDC_TW_SIGNAL_QUALITY, !Av());
    SetItemText(IDC_TW_CI_LABEL, ciExtension ? QStringLiteral("CI-Erweiterung installiert!") : QString());
}

bool Karte_DVB_PAL_Twin_Sheet::Store() { return StorePages() != 0; }

bool Karte_DVB_PAL_Twin_Sheet::AfterDeviceCheck(bool pendingBefore) { return cards::CloseForNewReplacements(*this, pendingBefore); }

// --- Loading a page ---------------------------------------------------------------------------

namespace {

// A new card's defaults, before anything is shown (the rule a type change
// gives a new card's parts by).
void ApplyDefaults(int ch) { cardtypes::parts::twinpal::StartNewChannel(Rec(), Type(), ch); }

// A stored text the lists do not hold yet becomes their only entry (no
// programme number: it is never sent to the card).
void ShowStoredText(ui::ComboBox& c, const QString& text, bool replace) {
    // An empty text adds nothing, and a text already listed leaves both the list and its selection
    // untouched.
    if (text.isEmpty() || c.FindStringExact(text) != ui::CB_ERR) return;
    // Subtitle and audio texts replace the list; a programme name is appended, so entries from a
    // search survive.
    if (replace) c.ResetContent();
    c.SetCurSel(c.AddString(text));
}

}  // namespace

// LoadPageA (ch 0) and LoadPageB (ch 1): the channel's record fields into its page.
void Karte_DVB_PAL_Twin_Sheet::LoadPage(int ch) {
    Karte_DVB_PAL_Twin_Page& p = Page(ch);
    // A page that has not been shown yet has no controls to fill.
    if (!p.IsPageCreated()) return;
    CardRecord& r = Rec();
    const Fields& f = kFields[ch];
    const TypeInfo& info = Info();
    const int t = Type();
    ShowItem(IDC_TW_SIGNAL_QUALITY, !Av());
    // Has to come before the record is read below, since it may change the fields about to be
    // shown.
    ApplyDefaults(ch);
    const uint8_t flagsA = r.U8(CardRecord::kFlags);
    // The operating mode lives in channel A's flags although it is chosen on page B. While B
    // serves as A's redundancy or is time-shared, it has no output of its own: loading the page
    // marks B as off in the record and shows A's output instead.
    const bool slaved = ch == 1 && (flagsA & (kRedundancy | kTimeShared));
    if (slaved) r.SetU8(f.flags, r.U8(f.flags) | kOff);
    // Read after the step above, so that the "aktiv" box already reflects a channel switched off
    // there.
    const uint8_t flags = r.U8(f.flags);

    // Name.
    p.ShowItem(IDC_TW_PACKAGE, Sat());
    p.ShowItem(IDC_TW_NAME, !Sat());
    p.SetItemText(IDC_TW_NAME_LABEL, Av() ? QStringLiteral("Programmname:") : QStringLiteral("Programmpaket:"));
    // Satellite types show the name as a plain label, so it cannot be edited and StorePages does
    // not store it for them.
    p.SetItemText(Sat() ? IDC_TW_PACKAGE : IDC_TW_NAME, r.Text(f.name));

    // Input.
    const BcdWord input = r.Bcd(f.input);
    p.SetItemText(IDC_TW_FREQUENCY, QString::fromStdString(BcdToDigits(input)));
    Show(p, {IDC_TW_INPUT_CHANNEL, IDC_TW_FREQUENCY}, Cable() || Terrestrial());
    Show(p, {IDC_TW_IF_MHZ}, Sat());
    // This field also carries the fixed text for A/V and ASI inputs, which have no frequency.
    Show(p, {IDC_TW_IF_FREQUENCY}, Sat() || Av() || AsiIn());
    if (Av() || AsiIn()) {
        p.SetItemText(IDC_TW_INPUT_LABEL, QStringLiteral("Eingang:"));
        p.SetItemText(IDC_TW_IF_FREQUENCY, Av() ? QStringLiteral("AV") : QStringLiteral("ASI"));
        p.EnableItem(IDC_TW_IF_FREQUENCY, false);
    } else if (Sat()) {
        p.SetItemText(IDC_TW_INPUT_LABEL, QStringLiteral("SAT-ZF-Freq.:"));
        QString text;
        FormatInputFrequency(text, ch);
        p.SetItemText(IDC_TW_IF_FREQUENCY, text);
    } else {
        p.SetItemText(IDC_TW_INPUT_LABEL, QStringLiteral("Eingangskanal:"));
        p.SetItemText(IDC_TW_FREQUENCY, TenthsText(input));
        ui::ComboBox& channel = p.Combo(IDC_TW_INPUT_CHANNEL);
        // The last entry stands for a freely typed frequency and is the starting choice. Only if
        // the stored centre frequency belongs to a raster channel found in the list is that
        // channel selected and the frequency field locked.
        channel.SetCurSel(channel.GetCount() - 1);
        p.EnableItem(IDC_TW_FREQUENCY, true);
        if (const int row = RasterRowOfCentre(input); row >= 0) {
            // The list shows the digital labels, on some types the analogue ones.
            const TvChannelRow& raster = g_tvChannelTable[static_cast<size_t>(row)];
            int k = channel.FindStringExact(QString::fromLatin1(raster.label2));
            if (k == ui::CB_ERR) k = channel.FindStringExact(QString::fromLatin1(raster.label));
            if (k != ui::CB_ERR) {
                channel.SetCurSel(k);
                p.EnableItem(IDC_TW_FREQUENCY, false);
            }
        }
    }

    // Second, third and fourth rows.
    const uint8_t dvbt = r.U8(f.rate + 1);
    Show(p, {IDC_TW_LABEL2}, !AsiIn());
    Show(p, {IDC_TW_SECOND}, Av() || Sat());
    Show(p, {IDC_TW_CABLE_RATE, IDC_TW_CABLE_RATE_UNIT}, Cable());
    Show(p, {IDC_TW_BANDWIDTH, IDC_TW_MODE, IDC_TW_GUARD}, Terrestrial());
    Show(p, {IDC_TW_LABEL3}, !AsiIn());
    Show(p, {IDC_TW_SAT_RATE, IDC_TW_SAT_RATE_UNIT, IDC_TW_CODE_RATE}, Sat());
    Show(p, {IDC_TW_LOWER}, Av() || Cable());
    if (Av()) {
        int level = r.U8(f.videoLevel);
        // The list starts at level 80, so level 100 is position 20. A stored value outside 80 to
        // 150 would miss the list and is shown as 100, which the next store then writes.
        if (level < 80 || level > 150) level = 100;
        p.SetItemText(IDC_TW_LABEL2, QStringLiteral("Videopegel:"));
        p.Combo(IDC_TW_SECOND).SetCurSel(level - 80);
        p.SetItemText(IDC_TW_LABEL3, QStringLiteral("Audiopegel:"));
        p.SetItemText(IDC_TW_LABEL4, QString());
    } else if (Cable()) {
        p.SetItemText(IDC_TW_LABEL2, QStringLiteral("Symbolrate:"));
        p.SetItemText(IDC_TW_CABLE_RATE, QString::fromStdString(BcdToDigits(r.Bcd(f.rate))));
        p.SetItemText(IDC_TW_LABEL3, QStringLiteral("Modulation:"));
        // Only the low three bits select the modulation; a value without an entry falls back to
        // the default.
        p.Combo(IDC_TW_LOWER).SelectStored(r.U8(f.modulation) & 0x07, kDefaultModulation);
        p.SetItemText(IDC_TW_LABEL4, QString());
    } else if (Sat()) {
        p.SetItemText(IDC_TW_LABEL2, QStringLiteral("Eingang:"));
        SelectInputCombo(p.Combo(IDC_TW_SECOND), ch);
        p.SetItemText(IDC_TW_LABEL3, QStringLiteral("Symbolrate:"));
        QString text;
        FormatSymbolRate(text, ch, 1);
        p.SetItemText(IDC_TW_SAT_RATE, text);
        p.SetItemText(IDC_TW_LABEL4, QStringLiteral("Viterbi:"));
        // On these types the code rate byte holds the search mode, so the Viterbi box must not
        // interpret it and is fixed on "auto".
        if (tr::kTwinPalSearchModeInput.Has(t)) {
            p.Combo(IDC_TW_CODE_RATE).SetCurSel(0);
            p.EnableItem(IDC_TW_CODE_RATE, false);
        } else {
            SelectCodeRateCombo(p.Combo(IDC_TW_CODE_RATE), ch, 1);
        }
    } else if (Terrestrial()) {
        p.SetItemText(IDC_TW_LABEL2, QStringLiteral("Bandbreite:"));
        p.Combo(IDC_TW_BANDWIDTH).SelectStored((dvbt >> 4) & 0x03, 0);
        p.SetItemText(IDC_TW_LABEL3, QStringLiteral("Mode:"));
        p.Combo(IDC_TW_MODE).SelectStored((dvbt >> 6) & 0x03, 0);
        p.SetItemText(IDC_TW_LABEL4, QStringLiteral("Guardinterval:"));
        p.Combo(IDC_TW_GUARD).SelectStored(dvbt & 0x07, 0);
    } else {
        p.SetItemText(IDC_TW_LABEL4, QString());
    }

    // Search mode.
    Show(p, {IDC_TW_SEARCH_MODE, IDC_TW_SEARCH_MODE_LABEL}, Sat());
    if (tr::kTwinPalSearchModeInput.Has(t)) {
        const uint8_t mode = r.U8(f.codeRate);
        // 0x00 selects DVB-S and 0xFF DVB-S2; any other value shows "auto", which StorePages
        // writes back as 0x80.
        p.Combo(IDC_TW_SEARCH_MODE).SetCurSel(mode == 0x00 ? 1 : mode == 0xFF ? 2 : 0);
        p.EnableItem(IDC_TW_SEARCH_MODE, true);
    } else if (Sat()) {
        // Satellite types without a choice of search mode show DVB-S as a fixed value.
        p.Combo(IDC_TW_SEARCH_MODE).SetCurSel(1);
        p.EnableItem(IDC_TW_SEARCH_MODE, false);
    }

    SetItemText(IDC_TW_CI_LABEL, ciExtension ? QStringLiteral("CI-Erweiterung installiert!") : QString());
    p.CheckButton(IDC_TW_ACTIVE, (flags & kOff) ? 0 : 1);

    // Output frequency and channel.
    size_t output = f.output;
    TextField channelText = f.outputChannel;
    if (slaved) {
        output = kFields[0].output;
        channelText = kFields[0].outputChannel;
    }
    QString outputText;
    if (Fm()) {
        FormatOutputFrequency(outputText, r.At(output), 1);
        p.EnableItem(IDC_TW_OUTPUT_FREQUENCY, true);
    } else {
        BcdWord word = r.Bcd(output);
        // Where B must follow A and both words are still equal, the page shows the place beside A.
        // Only the local word changes; the record gets the new value when the page is stored.
        if (ch == 1 && !slaved && word == r.Bcd(kFields[0].output) && FollowsOutputA())
            word = IntToBcdWord(BesideChannelA(r, BcdWordToInt(word)));
        outputText = TenthsText(word);
        // "frei" is the channel name of an output off the named channels, and only then may a
        // frequency be typed. On B the type must also allow an output of its own.
        const bool free = r.Ansi(ch == 1 ? kFields[1].outputChannel : kFields[0].outputChannel) == "frei";
        p.EnableItem(IDC_TW_OUTPUT_FREQUENCY, ch == 0 ? free : (!FollowsOutputA() && free));
    }
    p.SetItemText(IDC_TW_OUTPUT_FREQUENCY, outputText);
    p.SetItemText(IDC_TW_CHANNEL_NAME, r.Text(channelText));

    // RF channel filter (channel B's follows A's).
    Show(p, {IDC_TW_FILTER, IDC_TW_FILTER_LABEL}, info.channelFilter);
    if (info.channelFilter) p.Combo(IDC_TW_FILTER).SetCurSel((flags & kNoFilter) ? 0 : 1);
    // The filter is chosen on page A only; FollowChannelA copies the choice to page B.
    p.EnableItem(IDC_TW_FILTER, ch == 0);

    // Level and audio mode.
    p.levelMax = info.levelMax;
    // A/V types have no separate level list: their audio level sits in the lower combo of the
    // input group.
    ui::ComboBox& levels = p.Combo(Av() ? IDC_TW_LOWER : IDC_TW_LEVEL);
    const int level = r.U8(f.level);
    // A code the list has no entry for (above its last one) shows the level
    // a new card gets, which OK then stores.
    levels.SelectStored(level > p.levelMax ? -1 : levels.GetCount() - level - 1, levels.GetCount() - kDefaultLevel - 1);
    Show(p, {IDC_TW_LEVEL, IDC_TW_LEVEL_LABEL}, !Av());
    p.Combo(IDC_TW_AUDIO_MODE).SelectStored(r.U8(f.audioMode) & 0x07, 0);

    // TV norm.
    Show(p, {IDC_TW_TV_NORM, IDC_TW_TV_NORM_LABEL}, !Fm());
    p.ShowItem(IDC_TW_RDS, Fm());
    if (!Fm()) {
        FillTvNormCombo(p.Combo(IDC_TW_TV_NORM));
        const uint8_t norm = r.U8(f.norm);
        p.SetItemText(IDC_TW_TV_NORM_LABEL, Av() ? QStringLiteral("Video-Modulation:") : QStringLiteral("TV-Norm:"));
        // A/V types keep a two-way choice in bit 1, so 0x02 is position 1; the others use the low
        // two bits directly as the position.
        p.Combo(IDC_TW_TV_NORM).SelectStored(Av() ? (norm >> 1) & 0x01 : norm & 0x03, 0);
    }

    // Comes after the general output settings above, so that it can hide what they have just
    // shown.
    if (AsiOut()) {
        p.SetItemText(IDC_TW_CHANNEL_NAME, QStringLiteral("ASI"));
        Show(p, {IDC_TW_OUTPUT_FREQUENCY, IDC_TW_OUTPUT_LABEL, IDC_TW_OUTPUT_MHZ, IDC_TW_FILTER_LABEL, IDC_TW_FILTER,
                 IDC_TW_AUDIO_MODE, IDC_TW_AUDIO_MODE_LABEL, IDC_TW_LEVEL, IDC_TW_LEVEL_LABEL, IDC_TW_TV_NORM_LABEL,
                 IDC_TW_TV_NORM, IDC_TW_RDS, IDC_TW_LEVELS, IDC_TW_OPTIONS},
             false);
    } else {
        Show(p, {IDC_TW_OUTPUT_FREQUENCY, IDC_TW_OUTPUT_LABEL, IDC_TW_OUTPUT_MHZ, IDC_TW_AUDIO_MODE,
                 IDC_TW_AUDIO_MODE_LABEL, IDC_TW_LEVELS},
             true);
        p.ShowItem(IDC_TW_OPTIONS, !Av());
    }
    // Shows the second audio row by type. The FM, ASI and A/V branches below may hide it again, so
    // they have to stay after this call.
    Show(p, {IDC_TW_SOUND_STANDARD, IDC_TW_AUDIO2_LABEL, IDC_TW_AUDIO2}, info.secondAudio);
    EnableSecondAudio(ch);
    p.SetItemText(IDC_TW_AUDIO_LABEL, info.secondAudio ? QStringLiteral("1. Audio:") : QStringLiteral("Audio:"));
    if (Av()) p.ShowItem(IDC_TW_SOUND_STANDARD, true);
    p.SetItemText(IDC_TW_SEARCH, AsiOut() ? QStringLiteral("Transportstream Info") : QStringLiteral("&Kanalsuche starten"));
    if (AsiOut() || Fm())
        Show(p, {IDC_TW_AUDIO_LABEL, IDC_TW_AUDIO, IDC_TW_AUDIO2_LABEL, IDC_TW_AUDIO2, IDC_TW_SUBTITLES_LABEL,
                 IDC_TW_SUBTITLES, IDC_TW_TV, IDC_TW_RADIO, IDC_TW_SCRAMBLED},
             false);
    else
        Show(p, {IDC_TW_AUDIO_LABEL, IDC_TW_AUDIO, IDC_TW_SUBTITLES_LABEL, IDC_TW_SUBTITLES, IDC_TW_TV, IDC_TW_RADIO,
                 IDC_TW_SCRAMBLED},
             true);

    // Operating mode and takeover of channel B.
    ui::ComboBox& mode = p.Combo(IDC_TW_OPERATING_MODE);
    // Redundancy wins if both bits are set. FM types have no third entry, so a time-shared flag
    // shows as normal operation there.
    mode.SetCurSel((flagsA & kRedundancy) ? 1 : (flagsA & kTimeShared) && !Fm() ? 2 : 0);
    p.ShowItem(IDC_TW_OPERATING_MODE, ch == 1 && !Fm());
    p.ShowItem(IDC_TW_TAKEOVER, ch == 1);
    // Locks the output settings of a channel B that stands in for A, which also keeps it from
    // being ticked active again.
    for (int id : {IDC_TW_ACTIVE, IDC_TW_AUDIO_MODE, IDC_TW_LEVEL, IDC_TW_TV_NORM}) p.EnableItem(id, !slaved);
    if (ch == 1) {
        p.CheckButton(IDC_TW_TAKEOVER, (flags & kTakeover) ? 1 : 0);
        // Runs after the input rows have been set up, since the takeover decides last whether B's
        // input controls can be used.
        p.EnableInputControls((flags & kTakeover) == 0);
    }

    // A/V inputs carry no programme list, so everything about programmes is hidden and the stored
    // programme texts below are skipped.
    if (Av()) {
        p.SetItemText(IDC_TW_INPUT_GROUP, QStringLiteral("Eingangs- / Basisbandparameter"));
        Show(p, {IDC_TW_PROGRAMME_GROUP, IDC_TW_PROGRAMME, IDC_TW_SEARCH, IDC_TW_SUBTITLES, IDC_TW_SUBTITLES_LABEL,
                 IDC_TW_AUDIO, IDC_TW_AUDIO_LABEL, IDC_TW_AUDIO2, IDC_TW_AUDIO2_LABEL, IDC_TW_SCRAMBLED, IDC_TW_TV,
                 IDC_TW_RADIO, IDC_TW_OPERATING_MODE, IDC_TW_TAKEOVER, IDC_TW_OPTIONS},
             false);
        return;
    }

    // The stored programme texts.
    const QString programme = r.Text(f.programme);
    // Without a stored programme name, the kind, subtitle and audio texts are not shown either.
    if (!programme.isEmpty()) {
        const uint8_t kind = r.U8(f.programFlags);
        p.CheckButton(IDC_TW_TV, (kind & kKindRadio) ? 0 : 1);
        p.CheckButton(IDC_TW_RADIO, (kind & kKindRadio) ? 1 : 0);
        p.CheckButton(IDC_TW_SCRAMBLED, (kind & kKindScrambled) ? 1 : 0);
        ShowStoredText(p.Combo(IDC_TW_PROGRAMME), programme, false);
        QString subtitle = r.Text(f.subtitle);
        if (!subtitle.isEmpty() && p.Combo(IDC_TW_SUBTITLES).FindStringExact(subtitle) == ui::CB_ERR) {
            // A subtitle entry is expected as a language code of up to three letters, such as
            // "deu". A longer text that the list does not know is replaced by the entry for none,
            // in the record as well as on the page.
            if (subtitle.size() > 3) {
                subtitle = QStringLiteral("keine /no");
                r.SetText(f.subtitle, subtitle);
            }
            ShowStoredText(p.Combo(IDC_TW_SUBTITLES), subtitle, true);
        }
        for (auto [field, id] : {std::pair{f.audio, IDC_TW_AUDIO}, std::pair{f.audio2, IDC_TW_AUDIO2}}) {
            const QString audio = r.Text(field);
            // Accepts the two forms AudioText produces, "PID 101 - deu" and a bare code such as
            // "deu"; other stored texts are not put into the list.
            if (audio.startsWith(QLatin1Char('P')) || audio.size() <= 3) ShowStoredText(p.Combo(id), audio, true);
        }
    }
    // After a search the selection in the list belongs to the user and is left alone, even if the
    // record names another programme.
    if (lastSearchCount == 0) {
        ui::ComboBox& c = p.Combo(IDC_TW_PROGRAMME);
        c.SetCurSel(c.FindStringExact(programme));
    }
}

void Karte_DVB_PAL_Twin_Sheet::LoadAsiPage() {
    if (asiPage.IsPageCreated()) asiPage.Refresh();
}

// --- Storing the pages ------------------------------------------------------------------------

int Karte_DVB_PAL_Twin_Sheet::StorePages() {
    CardRecord& r = Rec();
    const TypeInfo& info = Info();
    const int t = Type();
    // Both pages are needed whichever one is active, because A's flags are built from a control on
    // page B. The result 0 means refused, 1 stored. Values go into the record as they are read, so
    // a refusal leaves the fields handled before it already changed.
    if (!pageA.IsPageCreated() || !pageB.IsPageCreated()) return 0;
    for (int ch = 0; ch < 2; ++ch) {
        Karte_DVB_PAL_Twin_Page& p = Page(ch);
        const Fields& f = kFields[ch];
        const QString wrongEntry = res::LoadString(ch == 0 ? IDS_WRONG_ENTRY_A : IDS_WRONG_ENTRY_B);
        // Input. A list with no selection leaves its field as it was.
        if (Sat()) {
            if (!StoreInputFrequency(FrequencyField::SatIf(&p, IDC_TW_IF_FREQUENCY, wrongEntry), ch)) return 0;
            if (!StoreTypedSymbolRate(&Page(ch), IDC_TW_SAT_RATE, ch, 1)) return 0;
            if (tr::kTwinPalSearchModeInput.Has(t)) {
                // In the order of the search mode list: auto, DVB-S, DVB-S2. LoadPage reads these
                // values back.
                constexpr uint8_t kModes[3] = {0x80, 0x00, 0xFF};
                if (const int k = Selected(p.Combo(IDC_TW_SEARCH_MODE)); k >= 0 && k < 3) r.SetU8(f.codeRate, kModes[k]);
            } else {
                StoreCodeRate(p.Combo(IDC_TW_CODE_RATE), ch);
            }
        } else {
            r.SetText(f.name, p.GetItemText(IDC_TW_NAME).left(20));
            // The A/V and ASI inputs have no frequency to store.
            if ((Cable() || Terrestrial()) && !StoreInputFrequencyDecimal(FrequencyField::Input(&p, IDC_TW_FREQUENCY, wrongEntry), ch))
                return 0;
            if (Av()) {
                // Reverses the offset used by LoadPage: position 20 is stored as level 100.
                if (const int k = Selected(p.Combo(IDC_TW_SECOND)); k >= 0) r.SetU8(f.videoLevel, static_cast<uint8_t>(k + 80));
            } else if (Cable()) {
                // A rate of 0 would come back as the new card's defaults (ApplyDefaults).
                if (!StoreTypedCableSymbolRate(&Page(ch), IDC_TW_CABLE_RATE, ch, true)) return 0;
                if (const int k = Selected(p.Combo(IDC_TW_LOWER)); k >= 0) r.SetU8(f.modulation, static_cast<uint8_t>(k));
            } else if (Terrestrial()) {
                const int bw = Selected(p.Combo(IDC_TW_BANDWIDTH)), mode = Selected(p.Combo(IDC_TW_MODE)),
                          guard = Selected(p.Combo(IDC_TW_GUARD));
                // All three lists must have a selection, since they share one byte. Bandwidth 2,
                // mode 1 and guard 0 give 2 * 16 + 1 * 64 + 0 = 96, which is 0x60.
                if (bw >= 0 && mode >= 0 && guard >= 0) r.SetU8(f.rate + 1, static_cast<uint8_t>(bw * 16 + mode * 64 + guard));
            }
        }
        // Flags, rebuilt from what the pages show.
        uint8_t flags = 0;
        if (ch == 0) {
            // The mode is chosen on page B but stored in channel A's flags, where LoadPage and
            // FollowChannelA look for it.
            const int mode = Selected(pageB.Combo(IDC_TW_OPERATING_MODE));
            if (mode == 1) flags |= kRedundancy;
            if (mode == 2) flags |= kTimeShared;
        } else if (p.IsButtonChecked(IDC_TW_TAKEOVER)) {
            flags |= kTakeover;
        }
        if (!p.IsButtonChecked(IDC_TW_ACTIVE)) flags |= kOff;
        r.SetU8(f.flags, flags);
        if (Sat()) StoreInputSelection(p.Combo(IDC_TW_SECOND), ch);
        // Reads the byte back from the record instead of using the local flags, so that anything
        // the input selection has put there is kept.
        if (info.channelFilter && Selected(p.Combo(IDC_TW_FILTER)) == 0) r.SetU8(f.flags, r.U8(f.flags) | kNoFilter);
        // Output.
        if (!AsiOut()) {
            // The FM types' outputs lie in the FM band.
            const QString fmHeading = QStringLiteral("Die Ausgangsfrequenz von Kanal %1 ist ungültig!").arg(QChar(u'A' + ch));
            // Channel B's output, disabled while it follows A, shows A's typed
            // frequency one channel above: A is refused itself when that would
            // leave what B's field keeps.
            if (ch == 0 && !Fm() && Info().output == Output::Tv && !(r.U8(CardRecord::kFlags) & (kRedundancy | kTimeShared)) &&
                r.Ansi(CardRecord::kOutputChannel) == "frei" && FollowsOutputA()) {
                const int tenths = TenthsOf(p.GetItemText(IDC_TW_OUTPUT_FREQUENCY));
                const int partner = BesideChannelA(r, tenths);
                // 9999 tenths is the largest value four digits can hold. The comparison with B's
                // text makes sure that the field really shows the frequency derived from A, and
                // not an older entry.
                if (partner > 9999 && pageB.GetItemText(IDC_TW_OUTPUT_FREQUENCY) == MegahertzText(partner)) {
                    // The limit quoted is the highest frequency less one channel spacing: with a
                    // spacing of 80 tenths, 9999 - 80 = 9919, shown as 991,9 MHz.
                    RefuseFrequency(FrequencyField::Output(&p, IDC_TW_OUTPUT_FREQUENCY, wrongEntry),
                                    QStringLiteral("Gültige Eingaben: 0,0 bis %1 MHz").arg(MegahertzText(9999 - ChannelSpacingAt(9999))));
                    return 0;
                }
            }
            // The store routines are given output + 1, whereas LoadPage reads the field from
            // output itself.
            const bool stored =
                Fm() ? analogue::StoreFmFrequency(&p, IDC_TW_OUTPUT_FREQUENCY, fmHeading, r.At(f.output + 1))
                     : FrequencyTextToBcd(FrequencyField::Output(&p, IDC_TW_OUTPUT_FREQUENCY, wrongEntry), r.At(f.output + 1), 0);
            if (!stored) return 0;
            if (!Fm()) {
                // Has to follow the storing of the frequency. The name it sets decides on the next
                // load whether the frequency field is open ("frei") or locked.
                UpdateOutputChannelName(g_currentUnit, g_currentSlot, ch, 0);
                const int norm = Selected(p.Combo(IDC_TW_TV_NORM));
                // A/V types replace only the low two bits and keep the rest: 0x05 with position 1
                // becomes 0x04 | 0x02 = 0x06, which LoadPage shows as position 1 again.
                if (Av())
                    r.SetU8(f.norm, static_cast<uint8_t>((r.U8(f.norm) & ~0x03) | (norm == 1 ? 0x02 : 0)));
                else if (norm >= 0)
                    r.SetU8(f.norm, static_cast<uint8_t>(norm));
            }
        }
        const ui::ComboBox& levels = p.Combo(Av() ? IDC_TW_LOWER : IDC_TW_LEVEL);
        // The reverse of the mirroring in LoadPage: position 3 of 24 entries is stored as code 20.
        if (levels.GetCurSel() >= 0) r.SetU8(f.level, static_cast<uint8_t>(levels.GetCount() - levels.GetCurSel() - 1));
        if (const int k = Selected(p.Combo(IDC_TW_AUDIO_MODE)); k >= 0) r.SetU8(f.audioMode, static_cast<uint8_t>(k));
        if (!Av()) {
            // A list without a selection keeps the stored text, so opening and confirming the
            // editor does not erase a programme.
            auto keep = [&r](TextField field, const ui::ComboBox& c) {
                if (c.GetCurSel() >= 0) r.SetText(field, SelectedText(c));
            };
            keep(f.programme, p.Combo(IDC_TW_PROGRAMME));
            // The subtitle and audio lists are hidden on FM types, so their record texts are left
            // alone.
            if (!Fm()) {
                keep(f.subtitle, p.Combo(IDC_TW_SUBTITLES));
                keep(f.audio, p.Combo(IDC_TW_AUDIO));
                keep(f.audio2, p.Combo(IDC_TW_AUDIO2));
            }
        }
    }
    if (AsiOut() && asiPage.IsPageCreated()) {
        // Reads the buttons first; the bits below are built from the members, with pair k in bit
        // k.
        asiPage.ControlsToMembers();
        uint8_t byte = 0;
        for (int k = 0; k < 8; ++k)
            if (asiPage.choice[size_t(k)] == 1) byte |= static_cast<uint8_t>(1u << k);
        r.SetU8(CardRecord::kAudioMode, byte);
    }
    return 1;
}

// --- Status ----------------------------------------------------------------------------------------

// ShowStatusA (ch 0) and ShowStatusB (ch 1): while the channel's valid word is set,
// its status code into the page's code, advice and short text.
void Karte_DVB_PAL_Twin_Sheet::ShowStatus(int ch) {
    Karte_DVB_PAL_Twin_Page& p = Page(ch);
    const UnitStatusRecord& st = g_unitStatus[g_currentUnit];
    // The valid words lie 16 bytes apart per slot and 4 per channel: slot 2, channel B is at 16 *
    // 2 + 4 = 36 from the start. While the word is zero, the page keeps the status it shows.
    if (!p.IsPageCreated() || st.U32(UnitStatusRecord::kStatusValid + 16 * size_t(g_currentSlot) + 4 * size_t(ch)) == 0)
        return;
    // Advice and short text start with what the page shows, so a formatter that leaves them alone
    // does not blank the fields.
    QString code, advice = p.GetItemText(IDC_TW_STATUS_ADVICE), shortText = p.GetItemText(IDC_TW_STATUS_SHORT);
    FormatTwinPalStatus(cards::ChannelStatusCode(ch), ch, code, advice, shortText);
    p.SetItemText(IDC_TW_STATUS_CODE, code);
    p.SetItemText(IDC_TW_STATUS_SHORT, shortText);
    p.SetItemText(IDC_TW_STATUS_ADVICE, advice);
}

void Karte_DVB_PAL_Twin_Sheet::UpdateActivePage() {
    const int active = Sheet().GetActiveIndex();
    // The ASI page has no status fields, so index 2 does nothing here.
    if (active == 0 || active == 1) ShowStatus(active);
}

// --- Exchanges ---------------------------------------------------------------------------------------

int Karte_DVB_PAL_Twin_Sheet::ReadProgramName(int ch, QString& destination, int number, bool retry, int maxChars) {
    destination.clear();
    // A number of 0 asks for the current programme, which the helper expects as -1.
    if (!ReadProgrammeName(this, ch, number != 0 ? number : -1, 100, maxChars, destination)) return 0;
    for (int k = 0; retry && k < kNameRetries && destination == QStringLiteral("???"); ++k) {
        WaitWithAbort(250);
        if (!ReadProgrammeName(this, ch, -1, 0, maxChars, destination)) return 0;
    }
    return 1;
}

int Karte_DVB_PAL_Twin_Sheet::ReadProgramFlags(int ch) {
    uint8_t kind = 0;
    if (!ReadServiceInfo(this, ch, kind)) return 0;
    Rec().SetU8(kFields[ch].programFlags, kind);
    return 1;
}

namespace {

// "PID 101 - deu", or the language alone without a PID.
QString AudioText(int pidByte, int languageByte, bool withPid) {
    // The low byte comes first: 0x65 followed by 0x00 is PID 101. A PID of 0 counts as none and
    // leaves the language alone.
    const int pid = AnswerByte(pidByte) | (AnswerByte(pidByte + 1) << 8);
    const QString language = AnswerText(languageByte, 3, 3);
    if (withPid && pid != 0) return (QStringLiteral("PID %1 - ").arg(pid) + language).left(kRecordNameLength);
    return language;
}

}  // namespace

int Karte_DVB_PAL_Twin_Sheet::ReadProgramInfo(int ch) {
    // The identity block lands in the record as the card sends it.
    if (!TransferCardParameters(this, kCodeReadExt8, g_currentUnit, g_currentSlot, ch)) return 0;
    CardRecord& r = Rec();
    const Fields& f = kFields[ch];
    const int n = AnswerCount();
    // Only an answer longer than 9 contains the PID bytes of the first track, so a shorter one
    // yields just the language.
    r.SetText(f.audio, AudioText(12, 4, n > 9));
    const QString subtitle = AnswerText(7, 3, 3);
    r.SetText(f.subtitle, subtitle == QStringLiteral("???") ? kNoSubtitles : subtitle);
    // Only the answer of length 22 describes a second track. In other cases the text is emptied,
    // so that one from an earlier programme does not remain.
    r.SetText(f.audio2, n == 22 ? AudioText(21, 18, true) : QString());
    return 1;
}

int Karte_DVB_PAL_Twin_Sheet::ReadTvNorm(int ch) {
    // Types with ASI outputs have no TV norm. Reporting success lets the cycles call this for
    // every non-FM type without a check of their own.
    if (AsiOut()) return 1;
    uint8_t norm = 0;
    if (!cards::dvb::ReadTvNorm(this, ch, norm)) return 0;
    Rec().SetU8(kFields[ch].norm, norm);
    return 1;
}

int Karte_DVB_PAL_Twin_Sheet::WriteTvNorm(int ch) {
    if (AsiOut()) return 1;
    // Sends the norm from the record, so the pages must have been stored before.
    return cards::dvb::WriteTvNorm(this, ch, Rec().U8(kFields[ch].norm));
}

int Karte_DVB_PAL_Twin_Sheet::WaitChannelReady(bool wait, int ch) {
    for (int k = 0; k < kReadyReads; ++k) {
        if (k > 0) WaitWithAbort(300);
        if (ReadCardStatus(this, g_currentUnit, g_currentSlot, 0) != 0) return 0;
        // Without wait, one successful read is enough. With wait, the reads go on until the
        // channel decodes, but a channel still not decoding after the last one also gives 1; 0
        // means that a read has failed.
        if (!wait || !(cards::ChannelStatusCode(ch) & kNotDecoding)) return 1;
    }
    return 1;
}

// --- Cycles ------------------------------------------------------------------------------------------

int Karte_DVB_PAL_Twin_Sheet::ReadFamily() {
    CardRecord& r = Rec();
    const int unit = g_currentUnit, slot = g_currentSlot;
    // The basic card data comes first, because the names and satellite matches below work on the
    // record it fills.
    int result = Transact(CmdReadCard);
    if (result != ResOk) return result;
    SetProgress(50);
    if (!AsiOut() && !Fm()) {
        UpdateOutputChannelName(unit, slot, 0, 0);
        UpdateOutputChannelName(unit, slot, 1, 0);
    }
    if (Sat()) {
        MatchProgramFromSatList(0, 1);
        MatchProgramFromSatList(1, 1);
    }
    SetProgress(60);
    QString name;
    // The programme blocks of A and then B follow the same order: name, kind, and for non-FM types
    // the track details and TV norm. A failure in any of them ends the cycle.
    if (!ReadProgramName(0, name, 0, false, kRecordNameLength)) return kEnded;
    r.SetText(kFields[0].programme, name);
    if (!ReadProgramFlags(0)) return kEnded;
    SetProgress(70);
    if (!Fm()) {
        if (!ReadProgramInfo(0) || !ReadTvNorm(0)) return kEnded;
        if (CheckTsTakeoverSupport(this, unit, slot) != 0) return kEnded;
        WaitWithAbort(300);
        // Cleared before the query, so that a failed one does not leave an earlier result on
        // display. The answer has three meanings: 0 ends the cycle, 1 means installed, and
        // anything else means not installed.
        ciExtension = false;
        const int ci = QueryCiExtension(this, unit, slot);
        if (ci == 0) return kEnded;
        ciExtension = ci == 1;
    } else if (!TransferCardParameters(this, 176, unit, slot, 0) || !TransferCardParameters(this, 177, unit, slot, 0)) {
        return kEnded;
    }
    if (Info().soundStandard) {
        if (!TransferCardParameters(this, 170, unit, slot, 0)) return kEnded;
        // Marks this block as present in the record, so that WriteFamily need not fetch it from
        // the card before sending it.
        r.SetU8(CardRecord::kExtParamsRead, 1);
    }
    SetProgress(75);
    // A failure here does not end the cycle. The mark merely stays unset, and WriteFamily then
    // reads both blocks before it writes.
    if (!AsiOut() && TransferCardParameters(this, kCodeReadCardBlock1, unit, slot, 0) &&
        TransferCardParameters(this, 36, unit, slot, 0))
        r.SetU8(CardRecord::kExtraParamsRead, 1);
    SetProgress(80);
    if (!ReadProgramName(1, name, 0, false, kRecordNameLength)) return kEnded;
    r.SetText(kFields[1].programme, name);
    if (!ReadProgramFlags(1)) return kEnded;
    if (!Fm() && (!ReadProgramInfo(1) || !ReadTvNorm(1))) return kEnded;
    return ResOk;
}

int Karte_DVB_PAL_Twin_Sheet::ReadLevelsAndStatus() {
    // A failed level read ends this step early, without the status read, but the cycle still
    // counts as complete.
    if (ReadOutputLevels(this, g_currentUnit, g_currentSlot) != 0) return ResOk;
    SetProgress(100);
    return WaitChannelReady(false, 0) ? ResOk : kEnded;
}

int Karte_DVB_PAL_Twin_Sheet::ProgramIdentity(const CardRecord& /*scratch*/) {
    SetProgress(50);
    const int r = ReadIdentity();
    if (r == ResOk) ShowTypeAndVersion();
    return r;
}

// No card version prevents programming here; for FM types WriteFamily shows a notice instead and
// carries on.
bool Karte_DVB_PAL_Twin_Sheet::PassVersionGates(const CardRecord* /*scratch*/) { return true; }

int Karte_DVB_PAL_Twin_Sheet::WriteFamily() {
    CardRecord& r = Rec();
    const int unit = g_currentUnit, slot = g_currentSlot;
    // If the record is not marked as holding the parameters, the levels are read before anything
    // is written, and writing stops if that fails.
    if (r.U8(CardRecord::kParamsStored) == 0 && ReadOutputLevels(this, unit, slot) != 0) return kEnded;
    if (CheckTsTakeoverSupport(this, unit, slot) != 0) return kEnded;
    if (Info().soundStandard) {
        // The block is fetched first if the record does not have it yet; otherwise the write after
        // it would send fields that were never read from this card.
        if (r.U8(CardRecord::kExtParamsRead) == 0) {
            if (!TransferCardParameters(this, 170, unit, slot, 0)) return kEnded;
            r.SetU8(CardRecord::kExtParamsRead, 1);
        }
        if (!TransferCardParameters(this, 171, unit, slot, 0)) return kEnded;
    }
    SetProgress(55);
    if (Fm()) {
        // Only informs the user about the audio level setting; writing goes on after the box is
        // closed.
        if (MinorVersion() < kFirstFmLevelVersion)
            ui::MessageBox(this,
                           QStringLiteral("Bitte führen Sie für die korrekte Einstellung des Audio-Hubs\n\nein "
                                          "Softwareupdate der Karte auf Version xx.11 oder höher durch!"),
                           QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
        if (!TransferCardParameters(this, 178, unit, slot, 0) || !TransferCardParameters(this, 179, unit, slot, 0))
            return kEnded;
        WaitWithAbort(500);
    } else if (!WriteTvNorm(0) || !WriteTvNorm(1)) {
        return kEnded;
    }
    WaitWithAbort(100);
    // The same rule as for the sound block: what is about to be sent must have been read once. ASI
    // types skip the read, as ReadFamily does.
    if (!AsiOut() && r.U8(CardRecord::kExtraParamsRead) == 0) {
        if (!TransferCardParameters(this, kCodeReadCardBlock1, unit, slot, 0) || !TransferCardParameters(this, 36, unit, slot, 0))
            return kEnded;
        r.SetU8(CardRecord::kExtraParamsRead, 1);
    }
    if (!TransferCardParameters(this, 35, unit, slot, 0) || !TransferCardParameters(this, 37, unit, slot, 0)) return kEnded;
    for (int ch = 0; ch < 2; ++ch) {
        const size_t id = kFields[ch].identity;
        // The identity block is sent only if its first two bytes are both non-zero, so a channel
        // without a chosen programme does not overwrite the card's selection.
        if (r.U8(id) && r.U8(id + 1) && !TransferCardParameters(this, kCodeWriteExt8, unit, slot, ch)) return kEnded;
    }
    return ResOk;
}

int Karte_DVB_PAL_Twin_Sheet::ReadStatusAfterProgram() {
    const int unit = g_currentUnit, slot = g_currentSlot;
    // A/V inputs have nothing to decode, so one status read per channel is enough. The others are
    // given time to start decoding, and their identity blocks are then read back.
    if (Av()) {
        if (!WaitChannelReady(false, 0) || !WaitChannelReady(false, 1)) return kEnded;
    } else if (!WaitChannelReady(true, 0) || !WaitChannelReady(true, 1) ||
               !TransferCardParameters(this, kCodeReadExt8, unit, slot, 0) ||
               !TransferCardParameters(this, kCodeReadExt8, unit, slot, 1)) {
        return kEnded;
    }
    ShowStatus(0);
    ShowStatus(1);
    // The ASI page has index 2 and no channel of its own, so it is treated as channel B here.
    const int active = std::clamp(Sheet().GetActiveIndex(), 0, 1);
    const bool on = !(Rec().U8(kFields[active].flags) & kOff);
    // Prompts only if the channel shown is switched on and still does not decode. The flag is
    // cleared afterwards in either case, so the prompt appears at most once per opened editor.
    if ((cards::ChannelStatusCode(active) & kNotDecoding) && on && searchPrompt)
        ui::MessageBox(this, QStringLiteral("Bitte starten Sie die Kanalsuche, um ein Programm auszuwählen!"),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
    searchPrompt = false;
    return ResOk;
}

// --- Timer and page actions -------------------------------------------------------------------------------

void Karte_DVB_PAL_Twin_Sheet::ServeRequest(unsigned flag) {
    // Has to be tested before the channel is worked out, because this flag carries none and would
    // otherwise be taken for a page action.
    if (flag == kOperatingMode) {
        ApplyOperatingMode();
        return;
    }
    // Channel B's requests are the same action flags shifted up by kPageB bits; shifting back
    // gives the value RunAction compares.
    const int ch = flag >= (1u << kPageB) ? 1 : 0;
    RunAction(ch, ch ? flag >> kPageB : flag);
}

void Karte_DVB_PAL_Twin_Sheet::RunAction(int ch, unsigned action) {
    switch (action) {
    case kInputChannel: ApplyInputChannel(ch); break;
    case kSearch: StartChannelSearch(ch); break;
    case kProgramme: SelectProgram(ch); break;
    case kAudio: SelectAudio(ch); break;
    case kSubtitle: SelectSubtitle(ch); break;
    case kRds: OpenRdsSettings(ch); break;
    case kAudioMode: ApplyAudioMode(ch); break;
    default: break;
    }
}

void Karte_DVB_PAL_Twin_Sheet::OnTick() {
    // Channel A's frequency can only be typed on its own page, so nothing needs following while
    // another page is active.
    if (Sheet().GetActiveIndex() == 0) FollowChannelA();
}

void Karte_DVB_PAL_Twin_Sheet::FollowChannelA() {
    if (!pageA.IsPageCreated() || !pageB.IsPageCreated()) return;
    const CardRecord& r = Rec();
    // Placed before the checks below, because the filter follows A in every mode and on every
    // output type.
    pageB.Combo(IDC_TW_FILTER).SetCurSel(pageA.Combo(IDC_TW_FILTER).GetCurSel());
    // Only TV outputs follow, and not while channel B stands in for A.
    if (Info().output != Output::Tv || (r.U8(CardRecord::kFlags) & (kRedundancy | kTimeShared))) return;
    if (r.Ansi(CardRecord::kOutputChannel) != "frei" || !FollowsOutputA()) return;
    const int tenths = TenthsOf(pageA.GetItemText(IDC_TW_OUTPUT_FREQUENCY));
    // Shows B's frequency from what is being typed on page A, before anything is stored.
    // StorePages then picks it up from the field like a typed entry.
    ui::SetAnswerText(pageB, IDC_TW_OUTPUT_FREQUENCY, MegahertzText(BesideChannelA(r, tenths)));
}

void Karte_DVB_PAL_Twin_Sheet::ApplyOperatingMode() {
    CardRecord& r = Rec();
    // Both mode bits are cleared first, so at most one of them is set afterwards and normal
    // operation is simply neither.
    uint8_t a = r.U8(CardRecord::kFlags) & ~(kRedundancy | kTimeShared);
    const int mode = Selected(pageB.Combo(IDC_TW_OPERATING_MODE));
    if (mode == 1) a |= kRedundancy;
    if (mode == 2) a |= kTimeShared;
    r.SetU8(CardRecord::kFlags, a);
    // B has no output of its own in these modes and is switched off. Choosing normal operation
    // does not clear this bit, so B then has to be ticked active by the user.
    if (mode == 1 || mode == 2) r.SetU8(CardRecord::kFlagsB, r.U8(CardRecord::kFlagsB) | kOff);
    // Redraws page B, since the mode decides which of its fields are locked and whose output it
    // shows.
    LoadPage(1);
}

void Karte_DVB_PAL_Twin_Sheet::OpenRdsSettings(int ch) { cards::RunRdsInformation(this, cards::RdsDialogRequest{1, ch, 0}); }

void Karte_DVB_PAL_Twin_Sheet::ApplyAudioMode(int ch) {
    // The mode just chosen must be in the record first, as EnableSecondAudio reads it from there.
    // A refused entry leaves the list as it was.
    if (!StoreEntries([this] { return StorePages() != 0; })) return;
    EnableSecondAudio(ch);
}

// The second audio list takes a choice only for an audio mode above 4 and
// only while the programme lists come from a search in this editor: as the
// page is drawn and as the mode is chosen.
void Karte_DVB_PAL_Twin_Sheet::EnableSecondAudio(int ch) {
    Karte_DVB_PAL_Twin_Page& p = Page(ch);
    p.EnableItem(IDC_TW_AUDIO2, (Rec().U8(kFields[ch].audioMode) & 0x07) > 4 && p.listsFilled);
}

void Karte_DVB_PAL_Twin_Sheet::ApplyInputChannel(int ch) {
    Karte_DVB_PAL_Twin_Page& p = Page(ch);
    ui::ComboBox& channel = p.Combo(IDC_TW_INPUT_CHANNEL);
    const int k = channel.GetCurSel();
    if (k < 0) return;
    // The last entry is the free one: the frequency field opens and keeps its value, so the user
    // can start from the last channel's frequency.
    if (k == channel.GetCount() - 1) {
        p.EnableItem(IDC_TW_FREQUENCY, true);
        return;
    }
    p.EnableItem(IDC_TW_FREQUENCY, false);
    const int row = RasterRowOfChannel(channel.GetLBText(k));
    // A label without a raster row leaves frequency and bandwidth as they are.
    if (row < 0) return;
    const TvChannelRow& raster = g_tvChannelTable[static_cast<size_t>(row)];
    ui::SetAnswerText(p, IDC_TW_FREQUENCY, QString::fromLatin1(raster.centreText));
    // Channels from 300 MHz on are 8 MHz wide, those below 7 MHz.
    p.Combo(IDC_TW_BANDWIDTH).SetCurSel(raster.centre[0] >= 0x30 ? 2 : 1);
}

// The leading :: in the call selects the global function of the same name; without it this method
// would call itself. From the ASI page the dialog opens for channel A.
void Karte_DVB_PAL_Twin_Sheet::OpenSignalQuality() {
    ::OpenSignalQuality(this, Sheet().GetActiveIndex() == 1 ? 1 : 0);
    ShowStatus(0);
    ShowStatus(1);
}

// --- Programme selection -------------------------------------------------------------------------------

void Karte_DVB_PAL_Twin_Sheet::StartChannelSearch(int ch) {
    // The user is already doing what the prompt would ask for.
    searchPrompt = false;
    // The search runs with the settings on the card, so the entries are stored first; the status
    // is then read once, so that the signal check below uses a current value.
    if (!StoreEntries([this] { return StorePages() != 0; }) || !WaitChannelReady(false, ch)) return;
    if (cards::ChannelStatusCode(ch) & kNoSignal) {
        ui::MessageBox(this, QStringLiteral("Die Kanalsuche wird abgebrochen!"), QStringLiteral("Kein Eingangssignal!"),
                       ui::MB_OK | ui::MB_ICONWARNING);
        ShowStatus(0);
        ShowStatus(1);
        return;
    }
    SearchAndList(ch);
    // Common ending for every way out of SearchAndList, which can return in the middle of its
    // progress display.
    g_rawStatus = 0;
    ClearPhase();
    SetProgress(0);
}

void Karte_DVB_PAL_Twin_Sheet::SearchAndList(int ch) {
    Karte_DVB_PAL_Twin_Page& p = Page(ch);
    ui::ProgressBar* bar = &Progress(cards::IDC_CARD_PROGRESS);
    SetItemText(cards::IDC_CARD_PHASE, QStringLiteral("Kanalsuche läuft..."));
    rememberedName.clear();
    SetProgress(10);
    // Keeps the name of the current programme, so that it can be selected again in the new list.
    if (!ReadProgramName(ch, rememberedName, 0, false, kRecordNameLength)) return;
    if (Call(this, CfStartServiceScan, ch) != 0) return;
    // The card answers busy while it searches: no boxes for that.
    g_rawStatus = 1;
    bar->SetStep(2);
    WaitWithAbort(1500);
    bool found = false;
    for (int poll = 1; poll <= kMaxPolls && !found; ++poll) {
        // A failed call counts as "not ready yet" here, and the loop simply polls again.
        if (Call(this, CfReadProgrammeCount, ch) == 0 && AnswerByte(2) > 0) {
            WaitWithAbort(1000);
            found = true;
            break;
        }
        WaitWithAbort(1500);
        if (poll >= 12) WaitWithAbort(1000);
        StepProgress(bar, 50);
    }
    g_rawStatus = 0;
    if (!found) {
        ui::MessageBox(this,
                       QStringLiteral("Es konnten keine Programminhalte gefunden werden!\n\nBitte überprüfen Sie das "
                                      "Eingangssignal und die Transpondereinstellungen!"),
                       QStringLiteral("Fehler bei der Kanalsuche!"), ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    SetProgress(35);
    // The count is read again after the pause rather than taken from the poll, and this second
    // value is the one used.
    if (Call(this, CfReadProgrammeCount, ch) != 0) return;
    const int n = AnswerByte(2);
    lastSearchCount = n;
    if (n == 0) return;
    WaitWithAbort(1000);
    for (QString& s : nameTable) s.clear();
    SetItemText(cards::IDC_CARD_PHASE, QStringLiteral("Programmnamen werden eingelesen..."));
    bar->SetStep(1);
    // Names are stored from index 1, matching the card's numbering, so the table holds one fewer
    // than its size. Programmes beyond that are not listed.
    const int count = std::min(n, kNameTableSize - 1);
    for (int k = 1; k <= count; ++k) {
        if (!ReadProgramName(ch, nameTable[size_t(k)], k, true, kListNameLength)) {
            // Drops a half-read list completely, so that no entry remains without its neighbours.
            ForgetProgrammeList(ch);
            return;
        }
        StepProgress(bar, 90);
    }
    ui::ComboBox& programmes = p.Combo(IDC_TW_PROGRAMME);
    programmes.ResetContent();
    // Each entry carries its programme number, because empty names are left out and positions
    // shift: if programme 2 has no name, position 1 carries number 3.
    for (int k = 1; k <= count; ++k)
        if (!nameTable[size_t(k)].isEmpty()) programmes.SetItemData(programmes.AddString(nameTable[size_t(k)]), k);
    programmes.SetCurSel(0);
    for (int id : {IDC_TW_PROGRAMME, IDC_TW_SUBTITLES, IDC_TW_AUDIO}) p.EnableItem(id, true);
    p.EnableItem(IDC_TW_AUDIO2, Info().secondAudio && (Rec().U8(kFields[ch].audioMode) & 0x07) > 4);
    // The list keeps 14 characters of a name; so does the look-up.
    int i = programmes.FindStringExact(rememberedName.left(kListNameLength));
    // If the earlier programme is no longer found, the first entry is taken.
    if (i == ui::CB_ERR) i = 0;
    programmes.SetCurSel(i);
    WaitWithAbort(1000);
    if (n == 1) WaitWithAbort(5000);
    // Uses the number attached to the entry, not its position; if no name could be listed at all,
    // programme 1 is selected.
    const int number = programmes.GetCount() > 0 ? static_cast<int>(programmes.GetItemData(i)) : 1;
    if (Call(this, CfSelectProgramme, ch, {number}) != 0) return;
    WaitWithAbort(400);
    WaitChannelReady(true, ch);
    ShowStatus(0);
    ShowStatus(1);
    UpdateActivePage();
    // Set only after the whole search has succeeded; from now on EnableSecondAudio may open the
    // second audio list.
    p.listsFilled = true;
    programmes.ShowDropDown(true);
}

void Karte_DVB_PAL_Twin_Sheet::ForgetProgrammeList(int ch) {
    for (QString& s : nameTable) s.clear();
    // Has to be zero before LoadPage runs, since only then does it select the stored programme
    // again in place of a search result.
    lastSearchCount = 0;
    Karte_DVB_PAL_Twin_Page& p = Page(ch);
    p.listsFilled = false;
    p.Combo(IDC_TW_PROGRAMME).ResetContent();
    LoadPage(ch);
}

void Karte_DVB_PAL_Twin_Sheet::SelectProgram(int ch) {
    Karte_DVB_PAL_Twin_Page& p = Page(ch);
    const ui::ComboBox& programmes = p.Combo(IDC_TW_PROGRAMME);
    const int k = programmes.GetCurSel();
    // Only entries a search listed carry a programme number to send.
    const int number = k >= 0 ? static_cast<int>(programmes.GetItemData(k)) : 0;
    if (number < 1) return;
    const int mode = Rec().U8(kFields[ch].audioMode) & 0x07;
    if (Call(this, CfSelectProgramme, ch, {number}) != 0) return;
    WaitWithAbort(500);
    // After a change of programme the audio tracks take time to appear, so the count is polled up
    // to ten times, 500 ms apart. If it stays 0, the work goes on with empty audio lists.
    for (int tries = 0; tries < 10; ++tries) {
        if (Call(this, CfReadAudioCount, ch) != 0) return;
        if (AnswerByte(2) != 0) break;
        WaitWithAbort(500);
    }
    if (Call(this, CfReadSubtitleCount, ch) != 0) return;
    const int subtitles = AnswerByte(2);
    ui::ComboBox& subtitleList = p.Combo(IDC_TW_SUBTITLES);
    subtitleList.ResetContent();
    // The entry for none takes position 0, so subtitle j stands at position j and SelectSubtitle
    // can send the position unchanged.
    subtitleList.AddString(kNoSubtitles);
    for (int j = 1; j <= subtitles; ++j) {
        if (Call(this, CfReadSubtitle, ch, {j}) != 0) return;
        subtitleList.AddString(SubtitleText());
    }
    subtitleList.SetCurSel(0);
    WaitWithAbort(200);
    // The count has to be read again, because the subtitle answers have replaced the earlier one.
    if (Call(this, CfReadAudioCount, ch) != 0) return;
    const int tracks = AnswerByte(2);
    ui::ComboBox& audio = p.Combo(IDC_TW_AUDIO);
    ui::ComboBox& audio2 = p.Combo(IDC_TW_AUDIO2);
    audio.ResetContent();
    audio2.ResetContent();
    // Tracks are numbered from 1 but listed from 0; SelectAudio adds the 1 back. Both lists get
    // the same tracks, so either can pick any of them.
    for (int j = 1; j <= tracks; ++j) {
        if (Call(this, CfReadAudioTrack, ch, {j}) != 0) return;
        const QString text = AudioTrackText();
        audio.AddString(text);
        audio2.AddString(text);
    }
    audio.SetCurSel(0);
    audio2.SetCurSel(0);
    p.EnableItem(IDC_TW_AUDIO2, mode > 4);
    WaitWithAbort(200);
    if (!ReadProgramFlags(ch)) return;
    WaitWithAbort(200);
    // Selects the first track on the card, to match the first entry just selected in the list.
    if (Call(this, CfSelectAudioTrack, ch, {1}) != 0) return;
    WaitWithAbort(250);
    // Brings the new programme's identity block into the record, from which WriteFamily later
    // sends it back to the card.
    if (!TransferCardParameters(this, kCodeReadExt8, g_currentUnit, g_currentSlot, ch)) return;
    if (!WaitChannelReady(true, ch)) return;
    ShowStatus(ch);
    const uint8_t kind = Rec().U8(kFields[ch].programFlags);
    p.CheckButton(IDC_TW_TV, (kind & kKindRadio) ? 0 : 1);
    p.CheckButton(IDC_TW_RADIO, (kind & kKindRadio) ? 1 : 0);
    p.CheckButton(IDC_TW_SCRAMBLED, (kind & kKindScrambled) ? 1 : 0);
}

void Karte_DVB_PAL_Twin_Sheet::SelectAudio(int ch) {
    Karte_DVB_PAL_Twin_Page& p = Page(ch);
    const int first = Selected(p.Combo(IDC_TW_AUDIO));
    if (first < 0) return;
    int result;
    // Types with two audio outputs need both tracks in one call. With nothing selected in the
    // second list, max(0, -1) + 1 sends track 1.
    if (Info().secondAudio)
        result = Call(this, CfSelectAudioTrack, ch, {first + 1, std::max(0, Selected(p.Combo(IDC_TW_AUDIO2))) + 1});
    else
        result = Call(this, CfSelectAudioTrack, ch, {first + 1});
    if (result != 0) return;
    WaitWithAbort(250);
    // Updates the identity block in the record, so that a later write sends the track chosen here.
    TransferCardParameters(this, kCodeReadExt8, g_currentUnit, g_currentSlot, ch);
}

void Karte_DVB_PAL_Twin_Sheet::SelectSubtitle(int ch) {
    const int s = Selected(Page(ch).Combo(IDC_TW_SUBTITLES));
    if (s < 0) return;
    // A real entry is selected first and its output then switched on. Position 0 only switches the
    // output off and selects nothing.
    if (s > 0) {
        if (Call(this, CfSelectSubtitle, ch, {s}) != 0 || Call(this, CfSetSubtitleOutput, ch, {1}) != 0) return;
    } else if (Call(this, CfSetSubtitleOutput, ch, {0}) != 0) {
        return;
    }
    WaitWithAbort(250);
    TransferCardParameters(this, kCodeReadExt8, g_currentUnit, g_currentSlot, ch);
}
