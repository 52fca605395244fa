/*
 * Edits an A/V encoder card in a dialog whose template is built in code. Refresh copies the stream
 * record and the card record of the slot into the controls, and Store copies the controls back.
 * Apart from the audio rate, the lists store the position of an entry and not its text, so
 * FillLists, Refresh and Store have to change together. Cofdm() decides both which RF controls
 * show and how the RF bytes are laid out. ReadFamily and WriteFamily move the card's tables during
 * a read or program run. Showing and parsing ids share one global number base, so typed ids are
 * stored before it flips.
 */
#include "cards/receivers/Karte_AV_QAM_Dlg.h"

#include <QStringList>
#include <algorithm>
#include <initializer_list>
#include <optional>

#include "bus/BusTypes.h"
#include "bus/CardLevels.h"
#include "bus/CardTables.h"
#include "bus/ConfigTable.h"
#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/common/CardStatus.h"
#include "model/Store.h"
#include "model/TypedIds.h"
#include "model/ValueText.h"
#include "model/typerules/Receivers.h"
#include "planning/CardEditorSupport.h"
#include "planning/Pegel_Tilt.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/CardEditorStrings.h"
#include "resources/MainFrameResources.h"
#include "shell/ShellGlobals.h"

namespace tr = cardtypes::receivers;

namespace {

using ui::Kind;
using F = Karte_AV_QAM_Dlg::Field;

// The steps are uneven, so an entry's position cannot be calculated from its rate; Refresh and
// Store go by the entry's text instead.
constexpr int kAudioRates[] = {64, 96, 112, 128, 160, 192, 224, 256, 320, 384};
// Position in kAudioRates: 64, 96 and 112 are entries 0 to 2, so 128 is entry 3. A rate inserted
// before it moves this number.
constexpr int kDefaultAudioRateEntry = 3;   // "128 kbps"
// Both the stored input code and the position of "HDMI" in the list that FillLists builds.
constexpr int kHdmi = 2;
constexpr int kDefaultSystemRate = 5000;   // kbit/s
// The high nibble is the QAM list entry: 0x30 >> 4 = 3.
constexpr uint8_t kDefaultModulation = 0x30;   // 64 QAM
// Bits of the encoder flags word. Store rebuilds the word from these three alone, so a new flag
// must be added there or it is lost at the next store.
constexpr uint16_t kStereo = 0x20;
constexpr uint16_t kAlwaysSet = 0x40;
constexpr uint16_t kScaleToSd = 0x80;

// The QAM and COFDM controls overlap: the guard list lies over the two spectrum buttons and the
// FEC list over the symbol rate. The COFDM set starts hidden, and ShowLayout shows one set or the
// other.
ui::DialogTemplate BuildTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_AV_QAM;
    t.caption = QStringLiteral("Betriebsdaten der x. Einsteckkarte");
    t.cx = 428;
    t.cy = 236;
    const unsigned drop = ui::S_DROPLIST;
    // Texts that stay fixed get the id -1; only labels that are reworded or hidden later need an
    // id of their own.
    auto label = [](int id, const char* text, int x, int y, int cx) {
        return ui::ControlTemplate{id, Kind::Label, QString::fromUtf8(text), x, y, cx, 9, 0, 0};
    };
    t.controls = {
        {-1, Kind::GroupBox, QStringLiteral("Encoder"), 5, 4, 200, 100, 0, 0},
        label(-1, "Eingang:", 10, 18, 60),
        {IDC_AV_INPUT, Kind::Combo, QString(), 75, 16, 70, 100, drop, 0},
        label(-1, "System-Bitrate:", 10, 34, 60),
        {IDC_AV_SYSTEM_RATE, Kind::Combo, QString(), 75, 32, 70, 150, drop, 0},
        label(-1, "Audio-Bitrate:", 10, 50, 60),
        {IDC_AV_AUDIO_RATE, Kind::Combo, QString(), 75, 48, 70, 150, drop, 0},
        label(-1, "Audio-Modus:", 10, 66, 60),
        {IDC_AV_AUDIO_MODE, Kind::Combo, QString(), 75, 64, 70, 60, drop, 0},
        label(IDC_AV_AUDIO_GAIN_LABEL, "Audio-Hub:", 10, 82, 60),
        {IDC_AV_AUDIO_GAIN, Kind::Combo, QString(), 75, 80, 70, 150, drop, 0},
        {IDC_AV_SCALE_SD, Kind::CheckBox, QStringLiteral("Scale to SD (576i)"), 10, 94, 90, 10, ui::S_HIDDEN, 0},

        {-1, Kind::GroupBox, QStringLiteral("TS-Parameter"), 210, 4, 212, 153, 0, 0},
        label(-1, "Servicename:", 215, 18, 55),
        {IDC_AV_SERVICE_NAME, Kind::Edit, QString(), 272, 16, 138, 12, 0, 32},
        label(-1, "Providername:", 215, 34, 55),
        {IDC_AV_PROVIDER_NAME, Kind::Edit, QString(), 272, 32, 138, 12, 0, 32},
        label(-1, "TS-ID:", 215, 50, 55),
        {IDC_AV_TS_ID, Kind::Edit, QString(), 272, 48, 40, 12, 0, 5},
        label(-1, "ON-ID:", 215, 66, 55),
        {IDC_AV_ON_ID, Kind::Edit, QString(), 272, 64, 40, 12, 0, 5},
        label(-1, "Service-ID:", 215, 82, 55),
        {IDC_AV_SERVICE_ID, Kind::Edit, QString(), 272, 80, 40, 12, 0, 5},
        label(-1, "PMT-PID:", 215, 98, 55),
        {IDC_AV_PMT_PID, Kind::Edit, QString(), 272, 96, 40, 12, 0, 4},
        label(-1, "Video-PID:", 215, 114, 55),
        {IDC_AV_VIDEO_PID, Kind::Edit, QString(), 272, 112, 40, 12, 0, 4},
        label(-1, "Audio-PID:", 215, 130, 55),
        {IDC_AV_AUDIO_PID, Kind::Edit, QString(), 272, 128, 40, 12, 0, 4},
        label(-1, "PCR-PID:", 342, 130, 32),
        {IDC_AV_PCR_PID, Kind::Edit, QString(), 375, 128, 40, 12, 0, 4},

        {IDC_AV_RF_GROUP, Kind::GroupBox, QStringLiteral("HF-Ausgangsparameter"), 5, 108, 200, 104, 0, 0},
        {IDC_AV_ACTIVE, Kind::CheckBox, QStringLiteral("aktiv"), 10, 120, 40, 10, 0, 0},
        label(-1, "Ausgangskanal:", 55, 121, 58),
        {IDC_AV_OUTPUT_CHANNEL, Kind::Label, QStringLiteral("K 27"), 115, 121, 40, 9, 0, 0},
        label(-1, "Ausgangsfrequenz:", 10, 136, 68),
        {IDC_AV_OUTPUT_FREQUENCY, Kind::Edit, QString(), 80, 134, 40, 12, ui::S_DISABLED, 6},
        label(-1, "MHz", 123, 136, 20),
        label(IDC_AV_LABEL_2380, "Spektrum:", 10, 152, 68),
        {IDC_AV_SPECTRUM_NORMAL, Kind::Radio, QStringLiteral("&norm"), 80, 151, 35, 10, ui::S_GROUP, 0},
        {IDC_AV_SPECTRUM_INVERTED, Kind::Radio, QStringLiteral("&inv"), 118, 151, 35, 10, 0, 0},
        {IDC_AV_GUARD, Kind::Combo, QString(), 80, 150, 50, 80, drop | ui::S_HIDDEN, 0},
        label(IDC_AV_LABEL_2381, "Symbolrate:", 10, 168, 68),
        {IDC_AV_SYMBOL_RATE, Kind::Combo, QString(), 80, 166, 45, 100, ui::S_DROPDOWN, 0},
        {IDC_AV_FEC, Kind::Combo, QString(), 80, 166, 50, 100, drop | ui::S_HIDDEN, 0},
        label(IDC_AV_MSPS, "MS/s", 128, 168, 20),
        label(-1, "Modulationsart:", 10, 184, 68),
        {IDC_AV_MODULATION, Kind::Combo, QString(), 80, 182, 60, 100, drop, 0},
        {IDC_AV_BANDWIDTH_LABEL, Kind::Label, QStringLiteral("Bandbreite:"), 10, 199, 68, 9, ui::S_HIDDEN, 0},
        {IDC_AV_BANDWIDTH, Kind::Combo, QString(), 80, 197, 40, 60, drop | ui::S_HIDDEN, 0},
        {IDC_AV_MHZ, Kind::Label, QStringLiteral("MHz"), 123, 199, 20, 9, ui::S_HIDDEN, 0},

        {-1, Kind::GroupBox, QStringLiteral("ASI-Ausgangsparameter"), 210, 158, 212, 54, 0, 0},
        label(-1, "Ausgang:", 215, 170, 45),
        {IDC_AV_ASI_ACTIVE, Kind::CheckBox, QStringLiteral("aktiv"), 262, 169, 40, 10, 0, 0},
        label(-1, "Datenrate:", 305, 170, 40),
        {IDC_AV_ASI_RATE, Kind::Edit, QString(), 345, 168, 35, 12, 0, 6},
        label(-1, "Mbit/s", 383, 170, 28),
        label(-1, "TS-Format:", 215, 186, 45),
        {IDC_AV_TS_FORMAT, Kind::Combo, QString(), 262, 184, 66, 60, drop, 0},
        label(-1, "Paketlänge:", 215, 200, 45),
        {IDC_AV_PACKET_LENGTH, Kind::Combo, QString(), 262, 198, 66, 60, drop, 0},
        {IDC_AV_LEVELS, Kind::Button, QStringLiteral("Pegel"), 330, 184, 40, 14, 0, 0},
        {IDC_AV_ERROR_INFO, Kind::Button, QStringLiteral("Fehlerinfo"), 372, 184, 40, 14, ui::S_HIDDEN, 0},

        {kAvStatusBox.code, Kind::Edit, QString(), 5, 218, 20, 12, ui::S_READONLY, 0},
        {kAvStatusBox.shortText, Kind::Edit, QString(), 28, 218, 120, 12, ui::S_READONLY, 0},
        {kAvStatusBox.advice, Kind::Edit, QString(), 151, 218, 272, 12, ui::S_READONLY, 0},
    };
    // Rows of the first six id fields in the order of kAvIdEdits; each button has to stand beside
    // the field with the same index.
    static constexpr int kIdY[] = {48, 64, 80, 96, 112, 128};
    for (int k = 0; k < 6; ++k)
        t.controls.push_back({kAvIdButtons[k], Kind::Button, QStringLiteral("dez."), 315, kIdY[k], 25, 12, 0, 0});
    // The PCR-PID field sits at the right edge of its row with no room beside it, so its button
    // goes underneath.
    t.controls.push_back({kAvIdButtons[6], Kind::Button, QStringLiteral("dez."), 390, 141, 25, 12, 0, 0});
    // The frame set must be the same one the constructor hands to the base class.
    cards::CardEditor::AddFrameControls(t, cards::kFrame279);
    return t;
}

// Called while the base class arguments are evaluated, so the template is registered before the
// base constructor asks for it.
int Resource() {
    ui::RegisterTemplateOnce(IDD_KARTE_AV_QAM, &BuildTemplate);
    return IDD_KARTE_AV_QAM;
}

// The progress marks leave room for WriteFamily, which sets 30 and lets the tables climb to 75:
// programDetected stays below that stretch and programWrite above it.
cards::CycleSettings Cycles() {
    cards::CycleSettings s;
    s.programStart = 10;
    s.programDetected = 20;
    s.programWrite = 80;
    s.firstWaitMs = 3000;
    s.afterFirstWait = 90;
    s.secondWaitMs = 1500;
    s.progressStep = 5;   // the tables step from 30 towards 70 (read) and 75 (program)
    return s;
}

// Looked up through the globals at every call, so a reference belongs to the unit and slot that
// were current when it was taken.
CardStreamRecord& Stream() { return CardStream(g_currentUnit, g_currentSlot); }
// Refresh and Store both branch on this, because the modulation and symbol rate bytes hold
// different fields for the two card types.
bool Cofdm() { return tr::kCofdmOutput.Has(cards::CardEditor::CardType()); }

void Add(ui::ComboBox& c, std::initializer_list<const char*> entries) {
    for (const char* e : entries) c.AddString(QString::fromUtf8(e));
}

// Hexadecimal ids are padded to four digits: 257 shows as "0101" or as "257". StoreIds has to
// parse with the same flag that was used here.
QString IdText(uint16_t v) { return g_showIdsHex ? sys::QFormatC("%.4X", v) : QString::number(v); }

// The two texts lie back to back: 0x74B40 + 33 = 0x74B61, and 0x74B61 + 33 = 0x74B82, which is the
// video input. Neither can grow without running into its neighbour. The offsets also stand in
// Field and must agree with it.
constexpr TextField kServiceNameField{0x74B40, 33};
constexpr TextField kProviderNameField{0x74B61, 33};

// Runs parallel to kAvIdEdits and kAvIdButtons. StoreIds treats the first three entries as 16-bit
// ids and the rest as PIDs, so the order matters as well as the pairing.
constexpr size_t kIdFields[] = {F::kTsId, F::kOnId, F::kServiceId, F::kPmtPid, F::kVideoPid, F::kAudioPid, F::kPcrPid};

}  // namespace

Karte_AV_QAM_Dlg::Karte_AV_QAM_Dlg(ui::Window* parent)
    : cards::CardEditor(Resource(), cards::kFrame279, Cycles(), parent) {
    // Of the lists, only the input acts at once, because the audio gain is shown or hidden with
    // it; the others wait for the next store.
    On(IDC_AV_INPUT, ui::Notify::SelChange, [this] { OnInputChoice(); });
    On(IDC_AV_LEVELS, ui::Notify::Clicked, [] {
        Pegel_Tilt levels;
        levels.DoModal();
    });
    On(IDC_AV_ERROR_INFO, ui::Notify::Clicked, [this] { ShowErrorInfo(); });
    // All seven buttons share one handler, since the number base applies to all ids together.
    for (int id : kAvIdButtons) On(id, ui::Notify::Clicked, [this] { ToggleIdDisplay(); });
}

// The order of the entries is the coding that Refresh and Store calculate with, so inserting an
// entry changes the meaning of stored values.
void Karte_AV_QAM_Dlg::FillLists() {
    Add(Combo(IDC_AV_INPUT), {"YPbPr", "CVBS", "HDMI"});
    // Entry = rate / 500 - 2: 1000 is entry 0, 5000 is entry 8 and 15000 is entry 28.
    for (int rate = 1000; rate <= 15000; rate += 500) Combo(IDC_AV_SYSTEM_RATE).AddString(QStringLiteral("%1 kbps").arg(rate));
    // Refresh looks for exactly this text and Store reads the number before the blank, so the
    // format is part of the coding.
    for (int rate : kAudioRates) Combo(IDC_AV_AUDIO_RATE).AddString(QStringLiteral("%1 kbps").arg(rate));
    Add(Combo(IDC_AV_AUDIO_MODE), {"mono", "stereo"});
    // Entry = gain + 16, so -16 dB is entry 0, 0 dB entry 16 and +16 dB entry 32.
    for (int db = -16; db <= 16; ++db)
        Combo(IDC_AV_AUDIO_GAIN).AddString(db > 0 ? QStringLiteral("+%1.0 dB").arg(db) : QStringLiteral("%1.0 dB").arg(db));
    FillSymbolRatePresets(Combo(IDC_AV_SYMBOL_RATE), 0);
    FillBandwidthCombo(Combo(IDC_AV_BANDWIDTH), 0, 1);
    FillGuardIntervalCombo(Combo(IDC_AV_GUARD));
    FillCodeRateCombo(Combo(IDC_AV_FEC), 0);
    Add(Combo(IDC_AV_TS_FORMAT), {"Continuos", "Packet (burst)"});
    Add(Combo(IDC_AV_PACKET_LENGTH), {"188 Bytes", "204 Bytes"});
    // Refresh leaves the enabled state of this field alone, so the choice made while the lists are
    // filled lasts.
    if (Record().Ansi(CardRecord::kOutputChannel) == "frei") EnableItem(IDC_AV_OUTPUT_FREQUENCY, true);
}

// The output frequency is the only field the template creates disabled.
void Karte_AV_QAM_Dlg::EnableDirectEntry() { EnableItem(IDC_AV_OUTPUT_FREQUENCY, true); }

// Changes only what is seen, not the records. It reads the selected input, so that list must have
// its selection before the call.
void Karte_AV_QAM_Dlg::ShowLayout() {
    const bool cofdm = Cofdm();
    SetItemText(IDC_AV_RF_GROUP, cofdm ? QStringLiteral("HF-Ausgangsparameter (2K-Modus)") : QStringLiteral("HF-Ausgangsparameter"));
    SetItemText(IDC_AV_LABEL_2380, cofdm ? QStringLiteral("Guardinterval:") : QStringLiteral("Spektrum:"));
    SetItemText(IDC_AV_LABEL_2381, cofdm ? QStringLiteral("FEC:") : QStringLiteral("Symbolrate:"));
    for (int id : {IDC_AV_SPECTRUM_NORMAL, IDC_AV_SPECTRUM_INVERTED, IDC_AV_SYMBOL_RATE, IDC_AV_MSPS}) ShowItem(id, !cofdm);
    for (int id : {IDC_AV_BANDWIDTH_LABEL, IDC_AV_BANDWIDTH, IDC_AV_MHZ, IDC_AV_GUARD, IDC_AV_FEC}) ShowItem(id, cofdm);
    // By the input shown: over an input code the list lacks, the entry shown
    // is the one OK stores.
    const bool hdmi = Combo(IDC_AV_INPUT).GetCurSel() == kHdmi;
    // The gain belongs to the two other inputs. The hidden list keeps its selection, and Store
    // still writes it.
    ShowItem(IDC_AV_AUDIO_GAIN_LABEL, !hdmi);
    ShowItem(IDC_AV_AUDIO_GAIN, !hdmi);
    // The buttons name the base now in use, not the one a click would bring.
    for (int id : kAvIdButtons) SetItemText(id, g_showIdsHex ? QStringLiteral("hex.") : QStringLiteral("dez."));
}

// Sets the input rules along with the texts, because the rule for the id fields has to follow the
// base, which can change between two calls.
void Karte_AV_QAM_Dlg::ShowIds(bool answer) {
    const CardStreamRecord& s = Stream();
    ui::SetInputRules(*this, {{IDC_AV_OUTPUT_FREQUENCY, kDecimalFrequencyRule},
                              {IDC_AV_SYMBOL_RATE, kCommaValueRule},
                              {IDC_AV_ASI_RATE, kCommaValueRule}});
    for (int id : kAvIdEdits) ui::SetInputRules(*this, {{id, IdInputRule()}});
    // After a switch of the base the texts answer the user's click.
    for (int k = 0; k < 7; ++k) ui::SetShownText(*this, kAvIdEdits[k], IdText(s.U16(kIdFields[k])), answer);
    // Mirrored here too, so that the start values Refresh may just have written reach the card
    // record without a store.
    Record().SetU16(CardRecord::kTsId, s.U16(F::kTsId));
    Record().SetU16(CardRecord::kOnId, s.U16(F::kOnId));
}

bool Karte_AV_QAM_Dlg::StoreIds() {
    const bool hex = g_showIdsHex != 0;
    CardStreamRecord& s = Stream();
    // Nothing is written until all seven have passed: a refused PCR-PID, the last one checked,
    // must not leave a new TS-ID behind.
    uint16_t ids[7] = {};
    for (int k = 0; k < 7; ++k) {
        // The first three are stream and service ids, the rest PIDs; a PID
        // above 1FFF the card or file gave keeps its word while it shows.
        const uint16_t stored = s.U16(kIdFields[k]);
        const std::optional<uint16_t> v =
            k < 3 ? TakeIdField(*this, kAvIdEdits[k], hex, stored) : TakePidField(*this, kAvIdEdits[k], stored, hex);
        if (!v) return false;
        ids[k] = *v;
    }
    for (int k = 0; k < 7; ++k) s.SetU16(kIdFields[k], ids[k]);
    // The card record carries the stream's TS-ID and ON-ID as well (its XML
    // and channel lists read them there): stored with the fields, not only
    // when the editor next shows them.
    Record().SetU16(CardRecord::kTsId, s.U16(F::kTsId));
    Record().SetU16(CardRecord::kOnId, s.U16(F::kOnId));
    return true;
}

// Refresh also writes: it puts start values into a card that was never set up and replaces an ASI
// rate of 0. The start values come first, since everything below shows what the records then hold.
void Karte_AV_QAM_Dlg::Refresh() {
    CardStreamRecord& s = Stream();
    CardRecord& r = Record();
    // The lowest rate on offer is 1000, so Store cannot produce a smaller one; anything below
    // marks a card without settings.
    if (s.U16(F::kSystemRate) < 1000) {
        // A card that was never set up gets the encoder's start values.
        s.SetU8(F::kVideoInput, kHdmi);
        s.SetU8(F::kAudioGain, 0);
        s.SetU16(F::kSystemRate, kDefaultSystemRate);
        s.SetU16(F::kAudioRate, 128);
        // Turns stereo on and scaling off and leaves the other bits as they were.
        s.SetU16(F::kEncoderFlags, static_cast<uint16_t>((s.U16(F::kEncoderFlags) | kStereo) & ~kScaleToSd));
        // Gives each slot its own id as long as slots stay below 16: unit 0, slot 3 gets 19, and
        // unit 1, slot 0 gets 32.
        s.SetU16(F::kTsId, static_cast<uint16_t>((Unit() + 1) * 16 + Slot()));
        s.SetU16(F::kOnId, 0x10);
        s.SetU16(F::kServiceId, 0x100);
        s.SetU16(F::kPmtPid, 0x101);
        s.SetU16(F::kVideoPid, 0x102);
        s.SetU16(F::kAudioPid, 0x103);
        // The same PID as the video, so the clock reference travels in the video packets and needs
        // no PID of its own.
        s.SetU16(F::kPcrPid, 0x102);
        r.SetU8(CardRecord::kOutputModulation, kDefaultModulation);
    }
    // Filled at each refresh and not in FillLists; it must come before the modulation entry is
    // selected further down.
    FillModulationCombo(Combo(IDC_AV_MODULATION));
    // A code a list lacks shows the entry a new card gets, which OK stores.
    Combo(IDC_AV_INPUT).SelectStored(s.U8(F::kVideoInput), kHdmi);
    // Has to follow the selection of the input, which decides whether the gain is shown.
    ShowLayout();

    // 5000 gives entry 8. A rate between the steps, such as 5250, would be rounded to a neighbour
    // by the division, so it is passed as -1 and the default entry shows.
    const int rate = s.U16(F::kSystemRate);
    Combo(IDC_AV_SYSTEM_RATE).SelectStored(rate % 500 == 0 ? rate / 500 - 2 : -1, kDefaultSystemRate / 500 - 2);
    const int audio = Combo(IDC_AV_AUDIO_RATE).FindStringExact(QStringLiteral("%1 kbps").arg(s.U16(F::kAudioRate)));
    Combo(IDC_AV_AUDIO_RATE).SetCurSel(audio >= 0 ? audio : kDefaultAudioRateEntry);
    const uint16_t flags = s.U16(F::kEncoderFlags);
    Combo(IDC_AV_AUDIO_MODE).SetCurSel((flags & kStereo) ? 1 : 0);
    // The byte is signed: 0xFD is -3 and selects entry 13. Read as unsigned it would be 253 and
    // point far past the end of the list.
    const int gain = static_cast<int8_t>(s.U8(F::kAudioGain));
    Combo(IDC_AV_AUDIO_GAIN).SelectStored(gain + 16, 16);
    CheckButton(IDC_AV_SCALE_SD, (flags & kScaleToSd) ? 1 : 0);
    SetItemText(IDC_AV_SERVICE_NAME, s.Text(kServiceNameField));
    SetItemText(IDC_AV_PROVIDER_NAME, s.Text(kProviderNameField));
    ShowIds();

    SetItemText(IDC_AV_OUTPUT_CHANNEL, r.Text(CardRecord::kOutputChannel));
    // The stored bit means "off", so the box shows its opposite.
    CheckButton(IDC_AV_ACTIVE, (r.U8(CardRecord::kFlags) & 0x10) ? 0 : 1);
    SetItemText(IDC_AV_OUTPUT_FREQUENCY, FormatBcdFrequency(r.Bcd(CardRecord::kOutputFrequency), false));
    const uint8_t mod = r.U8(CardRecord::kOutputModulation);
    if (!Cofdm()) {
        // The range runs from the lower id to the higher one; "inv" has the lower id although it
        // stands to the right of "norm".
        CheckRadioButton(IDC_AV_SPECTRUM_INVERTED, IDC_AV_SPECTRUM_NORMAL,
                         (r.U8(CardRecord::kFlags) & 0x20) ? IDC_AV_SPECTRUM_INVERTED : IDC_AV_SPECTRUM_NORMAL);
        SelectSymbolRateCombo(Combo(IDC_AV_SYMBOL_RATE), 0);
        Combo(IDC_AV_MODULATION).SelectStored(mod >> 4, kDefaultModulation >> 4);
    } else {
        // COFDM packs two fields into the modulation byte: the modulation in bits 0 and 1, the
        // bandwidth in bits 4 to 6. The bandwidth counts down against the list, so 0x21 selects
        // modulation entry 1 and bandwidth entry 0.
        const int bandwidth = (mod >> 4) & 7;
        // COFDM has no symbol rate to set, and the second byte of that field carries the guard
        // interval above and the FEC below: 0x31 selects guard entry 0 (3 - 3) and FEC entry 1.
        const uint8_t b45 = r.U8(CardRecord::kOutputSymbolRate + 1);
        Combo(IDC_AV_MODULATION).SelectStored(mod & 3, 1);
        Combo(IDC_AV_BANDWIDTH).SelectStored(2 - bandwidth, 2);
        Combo(IDC_AV_GUARD).SelectStored(3 - (b45 >> 4), 0);
        Combo(IDC_AV_FEC).SelectStored(b45 & 7, 1);
    }

    // Bit 0 is the output switch, bit 1 the format, bit 2 the packet length: 5 means active, first
    // format, 204 bytes.
    const uint16_t asi = s.U16(F::kAsiFlags);
    CheckButton(IDC_AV_ASI_ACTIVE, asi & 1);
    if (s.U32(F::kAsiRate) == 0) s.SetU32(F::kAsiRate, 10000);
    const uint32_t asiRate = s.U32(F::kAsiRate);
    // Stored in thousandths of the unit shown. The three padded digits keep the zeros after the
    // comma: 6050 becomes "6,050", not "6,50".
    SetItemText(IDC_AV_ASI_RATE, sys::QFormatC("%u,%.3u", asiRate / 1000, asiRate % 1000));
    Combo(IDC_AV_TS_FORMAT).SetCurSel((asi >> 1) & 1);
    Combo(IDC_AV_PACKET_LENGTH).SetCurSel((asi >> 2) & 1);
    ShowStatus();
}

// Returns false as soon as an entry is refused. The frequency, symbol rate and ASI rate are
// checked on the way, so fields handled before a refusal already hold their new values.
bool Karte_AV_QAM_Dlg::Store() {
    // The ids go first: a refused one stores nothing.
    if (!StoreIds()) return false;
    CardStreamRecord& s = Stream();
    CardRecord& r = Record();
    // Each list shows an entry over whatever was stored (see Refresh); only
    // an unfilled list has none.
    if (const int input = Combo(IDC_AV_INPUT).GetCurSel(); input >= 0) s.SetU8(F::kVideoInput, static_cast<uint8_t>(input));
    // Reverses the calculation in Refresh: entry 8 gives (8 + 2) * 500 = 5000.
    if (const int rate = Combo(IDC_AV_SYSTEM_RATE).GetCurSel(); rate >= 0)
        s.SetU16(F::kSystemRate, static_cast<uint16_t>((rate + 2) * 500));
    // The value comes from the text before the blank, so "128 kbps" stores 128.
    if (const int audio = Combo(IDC_AV_AUDIO_RATE).GetCurSel(); audio >= 0)
        s.SetU16(F::kAudioRate, static_cast<uint16_t>(Combo(IDC_AV_AUDIO_RATE).GetLBText(audio).section(QLatin1Char(' '), 0, 0).toInt()));
    // With no entry selected, the stored mode is kept instead of falling to mono.
    const int mode = Combo(IDC_AV_AUDIO_MODE).GetCurSel();
    const bool stereo = mode < 0 ? (s.U16(F::kEncoderFlags) & kStereo) != 0 : mode == 1;
    s.SetU16(F::kEncoderFlags, static_cast<uint16_t>(kAlwaysSet | (stereo ? kStereo : 0) |
                                                     (IsButtonChecked(IDC_AV_SCALE_SD) ? kScaleToSd : 0)));
    // Entry 13 gives -3, stored as 0xFD; Refresh reads the byte back as signed.
    if (const int gain = Combo(IDC_AV_AUDIO_GAIN).GetCurSel(); gain >= 0) s.SetU8(F::kAudioGain, static_cast<uint8_t>(gain - 16));
    const QString service = GetItemText(IDC_AV_SERVICE_NAME);
    s.SetText(kServiceNameField, service);
    // The card record takes the first 20 characters of the service name both as card name and as
    // program name, so a longer name is whole only in the stream record.
    r.SetText(CardRecord::kName, service.left(20));
    r.SetText(CardRecord::kProgramNames, service.left(20));
    r.Fill(67, 168, 0);
    s.SetText(kProviderNameField, GetItemText(IDC_AV_PROVIDER_NAME));

    if (!FrequencyTextToBcd(FrequencyField::Output(this, IDC_AV_OUTPUT_FREQUENCY, res::LoadString(IDS_WRONG_ENTRY)),
                            r.At(CardRecord::kOutputFrequency + 1), 0))
        return false;
    // Comes after the frequency check, so the name is updated with the new frequency already in
    // the record.
    UpdateOutputChannelName(Unit(), Slot(), 0, 1);
    // Only 0x08 survives from the old byte; the other bits are set anew below. An active QAM card
    // with inverted spectrum and 0x08 stored ends with 0x08 + 0x20 + 0x40 = 0x68.
    uint8_t flags = r.U8(CardRecord::kFlags) & 0x08;
    if (!IsButtonChecked(IDC_AV_ACTIVE)) flags |= 0x10;
    r.SetU8(CardRecord::kFlags, flags);

    const int modulation = Combo(IDC_AV_MODULATION).GetCurSel();
    const uint8_t mod = r.U8(CardRecord::kOutputModulation);
    if (!Cofdm()) {
        if (IsButtonChecked(IDC_AV_SPECTRUM_INVERTED)) r.SetU8(CardRecord::kFlags, r.U8(CardRecord::kFlags) | 0x20);
        if (!StoreOutputSymbolRate(Combo(IDC_AV_SYMBOL_RATE), 0)) return false;
        if (modulation >= 0) r.SetU8(CardRecord::kOutputModulation, static_cast<uint8_t>(modulation << 4));
    } else {
        // Reverses the COFDM packing in Refresh. A list without a selection contributes the bits
        // already stored, so half a byte is never lost to a -1. Modulation entry 1 with bandwidth
        // entry 0 gives 1 | 2 << 4 = 0x21.
        const int bandwidth = Combo(IDC_AV_BANDWIDTH).GetCurSel();
        const int guard = Combo(IDC_AV_GUARD).GetCurSel();
        const int fec = Combo(IDC_AV_FEC).GetCurSel();
        const int modBits = modulation >= 0 ? modulation : mod & 0x0F;
        const int bandBits = bandwidth >= 0 ? ((2 - bandwidth) & 7) : (mod >> 4) & 7;
        r.SetU8(CardRecord::kOutputModulation, static_cast<uint8_t>(modBits | bandBits << 4));
        const uint8_t b45 = r.U8(CardRecord::kOutputSymbolRate + 1);
        // Guard entry 0 becomes 3, and with FEC entry 1 the byte is 0x31. The mask holds the guard
        // to three bits.
        const int guardBits = guard >= 0 ? ((3 - guard) & 7) : (b45 >> 4) & 7;
        const int fecBits = fec >= 0 ? (fec & 7) : b45 & 7;
        r.SetU8(CardRecord::kOutputSymbolRate + 1, static_cast<uint8_t>(guardBits << 4 | fecBits));
    }
    r.SetU8(CardRecord::kFlags, r.U8(CardRecord::kFlags) | 0x40);

    // Starts from the stored rate; the record is written only after the parse has succeeded.
    uint32_t rate = s.U32(F::kAsiRate);
    // A rate of 0 means "not set" to the encoder and would come back as 10,000.
    if (!ParseAsiDataRate(this, IDC_AV_ASI_RATE, 0, GetItemText(IDC_AV_ASI_RATE), rate, true)) return false;
    s.SetU32(F::kAsiRate, rate);
    // A list without a selection gives -1, which would set every higher bit once shifted; it
    // counts as the first entry.
    const int format = std::max(0, Combo(IDC_AV_TS_FORMAT).GetCurSel());
    const int length = std::max(0, Combo(IDC_AV_PACKET_LENGTH).GetCurSel());
    s.SetU16(F::kAsiFlags, static_cast<uint16_t>(format << 1 | length << 2 | (IsButtonChecked(IDC_AV_ASI_ACTIVE) ? 1 : 0)));
    return true;
}

void Karte_AV_QAM_Dlg::OnInputChoice() {
    // A refused entry keeps its field as typed and the layout as stored.
    if (StoreEntries()) ShowLayout();
}

// The typed texts are stored in the old base before the flag flips: "257" must be read as decimal
// and only then shown as "0101". If an id is refused, the base stays and the text can be
// corrected.
void Karte_AV_QAM_Dlg::ToggleIdDisplay() {
    if (!StoreIds()) return;
    g_showIdsHex = g_showIdsHex ? 0 : 1;
    ShowLayout();
    ShowIds(true);
}

// --- Status and error information --------------------------------------------------------

void Karte_AV_QAM_Dlg::ShowStatus() {
    ShowStatusBox(0, kAvStatusBox);
    const UnitStatusRecord& st = g_unitStatus[Unit()];
    const size_t s = static_cast<size_t>(Slot());
    // Each slot has four bytes in either error block, so slot 2 is read 8 bytes in. Bit 0 in
    // either block is enough to offer the button.
    const bool errors = (st.U8(UnitStatusRecord::kErrorsA + 4 * s) & 1) || (st.U8(UnitStatusRecord::kErrorsB + 4 * s) & 1);
    ShowItem(IDC_AV_ERROR_INFO, errors);
}

// Reads the status afresh before showing it. While the editor is busy, or when either read fails,
// no message box opens.
void Karte_AV_QAM_Dlg::ShowErrorInfo() {
    if (Busy()) return;
    if (ReadCardStatus(this, Unit(), Slot(), 0) != ResOk) return;
    if (TransferConfigTable(this, Unit(), Slot(), TmRead, kTableStatus, TagStatus, 0, 0, nullptr, 0) != 0) return;
    const UnitStatusRecord& st = g_unitStatus[Unit()];
    const size_t s = static_cast<size_t>(Slot());
    // Here a slot has two bytes per block: slot 3 is found at offsets 6 and 7.
    const int e1 = st.U8(UnitStatusRecord::kOutputErrorsA + 2 * s), e2 = st.U8(UnitStatusRecord::kOutputErrorsA + 2 * s + 1);
    const int e3 = st.U8(UnitStatusRecord::kOutputErrorsB + 2 * s), e4 = st.U8(UnitStatusRecord::kOutputErrorsB + 2 * s + 1);
    struct Line {
        int byte, bit;
        const char* text;
    };
    // Each line names a byte, counted from 1, and the bit that adds its text. No line uses byte 1,
    // which therefore appears only in the title. Byte 3 at 0x84 lists the first SRAM interface and
    // the TSP software version.
    static constexpr Line kLines[] = {
        {2, 0x04, "HD-Encoder\n"},           {3, 0x80, "SRAM Interface 1\n"}, {3, 0x08, "Prozessor-TSP Interface\n"},
        {3, 0x04, "TSP Softwareversion\n"},  {3, 0x02, "TSP Software\n"},     {3, 0x01, "TSP Hardware\n"},
        {4, 0x40, "Prozessor-Flash Interface\n"}, {4, 0x20, "Oszillatorfrequenz\n"}, {4, 0x10, "Kopierschutz\n"},
        {4, 0x01, "HF-Converter A"},
    };
    // The leading 0 is a filler that lets the table count its bytes from 1.
    const int bytes[] = {0, e1, e2, e3, e4};
    QString text;
    for (const Line& l : kLines)
        if (bytes[l.byte] & l.bit) text += QString::fromUtf8(l.text);
    ui::MessageBox(this, text, sys::QFormatC("Fehlerinfo (0x%.2X/0x%.2X/0x%.2X/0x%.2X)", e1, e2, e3, e4),
                   ui::MB_OK | ui::MB_ICONINFORMATION);
    // The status was just read again, so the status box and the error button must catch up with
    // it.
    ShowStatus();
}

// --- Read and program ------------------------------------------------------------------------

int Karte_AV_QAM_Dlg::ReadFamily() {
    // The tables fill the bar from 30 to 70, then the card record and last the status are read. A
    // failure ends the run at once, and a failed table read is reported as a cancel.
    SetProgress(30);
    if (ReadCardTables(this, &Progress(cards::IDC_CARD_PROGRESS), 70, Unit(), Slot()) != 0) return ResCancelled;
    SetProgress(70);
    int r = Transact(CmdReadCard);
    if (r != ResOk) return r;
    SetProgress(90);
    return ReadCardStatus(this, Unit(), Slot(), 0);
}

void Karte_AV_QAM_Dlg::UpdateChannelNames() { UpdateOutputChannelName(Unit(), Slot(), 0, 1); }

int Karte_AV_QAM_Dlg::ReadLevelsAndStatus() {
    // ReadFamily has already fetched the status, so all that is left is to fill the bar.
    SetProgress(100);
    return ResOk;
}

int Karte_AV_QAM_Dlg::WriteFamily() {
    SetProgress(30);
    // Any failure while writing the tables is reported as a cancel.
    return WriteCardTables(this, &Progress(cards::IDC_CARD_PROGRESS), 75, Unit(), Slot(), 1) == 0 ? ResOk : ResCancelled;
}

int Karte_AV_QAM_Dlg::ReadStatusAfterProgram() {
    // The same two reads as in ShowErrorInfo. An error of the first is passed on unchanged, while
    // a failed table transfer becomes a cancel.
    const int r = ReadCardStatus(this, Unit(), Slot(), 0);
    if (r != ResOk) return r;
    return TransferConfigTable(this, Unit(), Slot(), TmRead, kTableStatus, TagStatus, 0, 0, nullptr, 0) == 0 ? ResOk
                                                                                                           : ResCancelled;
}
