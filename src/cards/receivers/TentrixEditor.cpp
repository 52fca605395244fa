/*
 * Edits a receiver card that puts services of two tuners out as two, four or eight FM programmes.
 * Its input page, output page and options dialog work directly on the card record of the current
 * unit and slot. The pages hand loading and storing to the sheet, which picks the controls by card
 * type. The service scan fills one table for both tuners, and the programme combos point into it
 * through their item data, so table and combos must change together. Scan, service choice and
 * error info reach the sheet as requests that ServeRequest carries out; a chosen service goes to
 * the card at once and into the record after the card took it.
 */
#include "cards/receivers/TentrixEditor.h"

#include <algorithm>
#include <optional>
#include <utility>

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
#include "cards/receivers/DvbReceiverFunctions.h"
#include "cards/receivers/ReceiverSheetSupport.h"
#include "model/Bcd.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/typerules/Receivers.h"
#include "model/typerules/RecordParts.h"
#include "planning/CardEditorSupport.h"
#include "planning/PegelTentrix.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/CardEditorStrings.h"
#include "resources/MainFrameResources.h"

using namespace cards::fm;
using ui::Kind;

// One entry per programme row, index 0 to 7. The ids have gaps and jumps, so the loops over rows
// go through this table instead of counting ids up.
const TentrixRowIds kTentrixRows[8] = {
    {1236, 1288, 1287, 1317, 1313, 1319, 1560, 1980, 1982}, {1237, 1290, 1289, 1318, 1314, 1320, 1561, 1981, 1983},
    {1238, 1292, 1291, 1321, 1315, 1322, 1562, 1954, 1960}, {1239, 1294, 1293, 1323, 1316, 1324, 1563, 1955, 1961},
    {1240, 1296, 1295, 1325, 1326, 1327, 1564, 1956, 1962}, {1241, 1298, 1297, 1328, 1329, 1330, 1565, 1957, 1963},
    {1242, 1300, 1299, 1331, 1332, 1333, 1566, 1958, 1964}, {1243, 1302, 1301, 1334, 1335, 1336, 1567, 1959, 1965},
};

namespace tr = cardtypes::receivers;

namespace {

// Input page controls, tuner A and tuner B.
struct InputIds {
    // The members are filled by position from kInputs, so a new id has to be added at the same
    // place here and in both of its entries.
    int inputLabel, ifFrequency, mhz, channel, frequency, label2, satInput, cableRate, cableRateUnit, label3, satRate,
        satRateUnit, modulation, codeRateLabel, codeRate, packageLabel, packageEdit, signalQuality, statusCode,
        statusText, errorInfo;
};
// Index 0 is tuner A, index 1 tuner B. The last three ids stand in the templates of both pages,
// which lets ShowTunerStatus fill either page with the same code.
constexpr InputIds kInputs[2] = {
    {1106, 1211, 1140, 1042, 1036, 1791, 1226, 1563, 1564, 1684, 1214, 1685, 1508, 1686, 1215, 1210, 1688, 1715,
     IDC_TX_STATUS_CODE_A, IDC_TX_STATUS_TEXT_A, IDC_TX_ERROR_INFO_A},
    {1751, 1212, 1792, 1043, 1037, 1793, 1227, 1565, 1566, 1794, 1216, 1795, 1509, 1796, 1217, 1213, 1689, 1716,
     IDC_TX_STATUS_CODE_B, IDC_TX_STATUS_TEXT_B, IDC_TX_ERROR_INFO_B},
};

// Options dialog.
enum : int {
    IDC_TXO_RDS = 1711,
    IDC_TXO_AUDIO_PID = 1712,
    IDC_TXO_MANUAL = 1713,
    IDC_TXO_RDS_FROM_PID = 1714,
    IDC_TXO_RDS_PID = 1715,
    IDC_TXO_PCR_PID = 1716,
    IDC_TXO_READ = 1699,
    IDC_TXO_WRITE = 1700,
};

// Start of the eight programme rows. Byte 0 of a row holds the audio mode in bits 0 and 1 plus the
// two flags below, byte 1 the deviation, bytes 2 and 3 the output frequency.
constexpr size_t kRows = CardRecord::kFmPrograms;
constexpr size_t kRowSize = 4;
// Set when the programme's service comes from tuner B, clear for tuner A.
constexpr uint8_t kRowTunerB = 0x04;
// Set when the programme is switched off. A row byte of 0x85 therefore means off, tuner B, audio
// mode 1.
constexpr uint8_t kRowOff = 0x80;
// A bit of the channel flags of programmes 1 and 2, not of the row byte; StoreOutputRow clears it.
constexpr uint8_t kOutputOff = 0x10;
constexpr uint8_t kDeviationZeroDb = 40;
// Links list position and stored byte: byte = entries - position + 21. The last entry of the list
// is thus stored as 22, and earlier entries have higher values.
constexpr int kDeviationOffset = 21;
constexpr int kStereo = 1;   // the audio mode list's entry
// The bit of a tuner's status code that FormatTunerStatus shows as "Kein Eingangssignal!"; the
// scan does not wait for a used tuner that has it set.
constexpr uint8_t kNoSignal = 0x02;
constexpr size_t kTsIdA = CardRecord::kTsId;
constexpr size_t kTsIdB = CardRecord::kTsIdB;

// Looks the record up anew on each call and returns a reference, so writes go straight into the
// record of whatever card is current at that moment.
CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }
int Type() { return Rec().U8(CardRecord::kCardType); }
bool Asi() { return tr::kFmMultiAsiInput.Has(Type()); }
bool Cable() { return tr::kFmMultiCableInput.Has(Type()); }
// Satellite is what remains: a card type in neither the ASI nor the cable set gets the satellite
// controls.
bool Satellite() { return !Asi() && !Cable(); }

// The card's service-error mask: the first of the two further status bytes,
// which ReadCardStatus keeps as the first byte of the slot's four.
uint8_t ServiceErrorMask() {
    // Four bytes per slot, so slot 3 is found 12 bytes after the start. Bit 0 of the mask belongs
    // to programme 1, bit 1 to programme 2 and so on.
    return g_unitStatus[g_currentUnit].U8(UnitStatusRecord::kStatusExtra + 4 * size_t(g_currentSlot));
}

// Programme indexes count from 0 here; programme 3 has index 2 and its row starts 8 bytes after
// kRows.
size_t Row(int i) { return kRows + kRowSize * size_t(i); }
// Programme 1 and 2 keep their row bytes also in the channel fields the record transfer carries.
size_t RowByte0(int i) { return i == 0 ? CardRecord::kAudioMode : i == 1 ? CardRecord::kAudioModeB : Row(i); }
// The deviation byte, with the same split as RowByte0: channel field for programmes 1 and 2, row
// byte 1 for the others.
size_t RowByte1(int i) { return i == 0 ? CardRecord::kAudioOptions : i == 1 ? CardRecord::kAudioOptionsB : Row(i) + 1; }
// First of the two frequency bytes. StoreOutputRow keeps the channel field and the row equal for
// programmes 1 and 2; from programme 3 on only the row exists.
size_t RowFrequency(int i) {
    return i == 0 ? CardRecord::kOutputFrequency : i == 1 ? CardRecord::kOutputFrequencyB : Row(i) + 2;
}
TextField ServiceName(int i) { return CardRecord::kFmProgramNames.Entry(i); }
// Together with the tuner bit of the row, this two-byte id is what identifies a stored service in
// the scan table; the name is not compared.
size_t ServiceId(int i) { return CardRecord::kFmServiceIds + 2 * size_t(i); }
size_t StreamTsId(int i) { return CardRecord::kFmServiceIds2 + 2 * size_t(i); }
size_t RdsSetting(int i) { return CardRecord::kFmRdsType + 2 * size_t(i); }
// Five bytes per programme: the flag byte, the audio PID at +1 and the PCR PID at +3. The block of
// programme 2 starts at +5. The RDS PID lies in a separate field, see RdsPid.
size_t Options(int i) { return CardRecord::kFmProgramOptions + 5 * size_t(i); }
size_t RdsPid(int i) { return CardRecord::kFmProgramOptions2 + 2 * size_t(i); }

// --- Templates ---------------------------------------------------------------------

ui::DialogTemplate SheetTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_TENTRIX;
    t.caption = QStringLiteral("Betriebsdaten der x. Einsteckkarte");
    t.cx = 410;
    t.cy = 0;
    cards::CardEditor::AddFrameControls(t, cards::kFrame212, 236);
    return t;
}

// Used by both page templates, with the same ids at a different height. The boxes start at x = 7
// and 7 + 196 = 203; at a width of 190 that leaves a gap of 6 between the tuners.
void AddStatusBoxes(ui::DialogTemplate& t, int y) {
    auto& c = t.controls;
    for (int k = 0; k < 2; ++k) {
        const int x = 7 + 196 * k;
        const InputIds& ids = kInputs[k];
        c.push_back({-1, Kind::GroupBox, k ? QStringLiteral("Status Tuner B") : QStringLiteral("Status Tuner A"), x, y, 190, 34, 0, 0});
        c.push_back({ids.statusCode, Kind::Edit, QString(), x + 7, y + 13, 20, 12, ui::S_READONLY, 0});
        c.push_back({ids.statusText, Kind::Edit, QString(), x + 31, y + 13, 100, 12, ui::S_READONLY, 0});
        c.push_back({ids.errorInfo, Kind::Button, QStringLiteral("Fehlerinfo"), x + 135, y + 12, 48, 14, 0, 0});
    }
}

// Several controls share one place on purpose, for instance the IF frequency and the channel list
// at y = 20, or the satellite rate and the modulation at y = 52. LoadInputPage shows the set that
// fits the card's input kind, so a control added here needs a visibility rule there.
ui::DialogTemplate InputTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_TENTRIX_INPUT;
    t.caption = QStringLiteral("Eingangsparameter");
    t.cx = 396;
    t.cy = 220;
    auto& c = t.controls;
    for (int k = 0; k < 2; ++k) {
        const InputIds& d = kInputs[k];
        const int x = 7 + 196 * k, cx = x + 66;
        c.push_back({-1, Kind::GroupBox, k ? QStringLiteral("Tuner B") : QStringLiteral("Tuner A"), x, 7, 190, 128, 0, 0});
        c.push_back({d.inputLabel, Kind::Label, QString(), x + 7, 22, 58, 9, 0, 0});
        c.push_back({d.ifFrequency, Kind::Edit, QString(), cx, 20, 34, 12, 0, 4});
        c.push_back({d.mhz, Kind::Label, QStringLiteral("MHz"), cx + 38, 22, 20, 9, 0, 0});
        c.push_back({d.channel, Kind::Combo, QString(), cx, 20, 50, 160, ui::S_DROPLIST, 0});
        c.push_back({d.frequency, Kind::Edit, QString(), cx + 54, 20, 34, 12, 0, 5});
        c.push_back({d.label2, Kind::Label, QString(), x + 7, 38, 58, 9, 0, 0});
        c.push_back({d.satInput, Kind::Combo, QString(), cx, 36, 50, 100, ui::S_DROPLIST, 0});
        c.push_back({d.cableRate, Kind::Edit, QString(), cx, 36, 34, 12, 0, 4});
        c.push_back({d.cableRateUnit, Kind::Label, QStringLiteral("kS/s"), cx + 38, 38, 20, 9, 0, 0});
        c.push_back({d.label3, Kind::Label, QString(), x + 7, 54, 58, 9, 0, 0});
        c.push_back({d.satRate, Kind::Edit, QString(), cx, 52, 34, 12, 0, 6});
        c.push_back({d.satRateUnit, Kind::Label, QStringLiteral("MS/s"), cx + 38, 54, 20, 9, 0, 0});
        c.push_back({d.modulation, Kind::Combo, QString(), cx, 52, 60, 100, ui::S_DROPLIST, 0});
        c.push_back({d.codeRateLabel, Kind::Label, QStringLiteral("Viterbirate:"), x + 7, 70, 58, 9, 0, 0});
        c.push_back({d.codeRate, Kind::Combo, QString(), cx, 68, 50, 100, ui::S_DROPLIST, 0});
        c.push_back({d.packageLabel, Kind::Label, QString(), x + 7, 88, 170, 9, 0, 0});
        c.push_back({d.packageEdit, Kind::Edit, QString(), x + 7, 86, 120, 12, 0, 20});
        c.push_back({d.signalQuality, Kind::Button, QStringLiteral("Signalqualität prüfen"), x + 7, 108, 90, 14, 0, 0});
    }
    AddStatusBoxes(t, 140);
    return t;
}

// The rows are 15 units apart, from y = 18 to 18 + 15 * 7 = 123, which ends just above the buttons
// at 142. A taller row would run into them.
ui::DialogTemplate OutputTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_TENTRIX_OUTPUT;
    t.caption = QStringLiteral("Ausgangsparameter");
    t.cx = 396;
    t.cy = 220;
    auto& c = t.controls;
    c.push_back({-1, Kind::Label, QStringLiteral("[Tuner] Programm"), 20, 6, 100, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Frequenz"), 160, 6, 40, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Audio Mode"), 218, 6, 44, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Audio Hub"), 266, 6, 44, 9, 0, 0});
    for (int i = 0; i < 8; ++i) {
        const TentrixRowIds& r = kTentrixRows[i];
        const int y = 18 + 15 * i;
        c.push_back({r.label, Kind::Label, QStringLiteral("%1:").arg(i + 1), 7, y + 2, 10, 9, 0, 0});
        // The service list starts disabled because there is nothing to choose from before a scan;
        // FillProgramCombo enables it.
        c.push_back({r.service, Kind::Combo, QString(), 20, y, 108, 200, ui::S_DROPLIST | ui::S_DISABLED, 0});
        c.push_back({r.active, Kind::CheckBox, QStringLiteral("aktiv"), 131, y + 1, 28, 10, 0, 0});
        c.push_back({r.frequency, Kind::Edit, QString(), 160, y, 32, 12, 0, 6});
        c.push_back({r.mhz, Kind::Label, QStringLiteral("MHz"), 194, y + 2, 20, 9, 0, 0});
        c.push_back({r.audioMode, Kind::Combo, QString(), 216, y, 46, 80, ui::S_DROPLIST, 0});
        c.push_back({r.deviation, Kind::Combo, QString(), 264, y, 50, 200, ui::S_DROPLIST, 0});
        c.push_back({r.rds, Kind::Button, QStringLiteral("RDS"), 316, y, 26, 13, 0, 0});
        c.push_back({r.options, Kind::Button, QStringLiteral("Optionen"), 344, y, 45, 13, 0, 0});
    }
    c.push_back({IDC_TX_SCAN, Kind::Button, QStringLiteral("&Kanalsuche"), 7, 142, 60, 14, 0, 0});
    c.push_back({IDC_TX_LEVELS, Kind::Button, QStringLiteral("&Pegel"), 71, 142, 50, 14, 0, 0});
    c.push_back({IDC_TX_RDS_CLOCK, Kind::Button, QStringLiteral("RDS-Zeitsignalquelle"), 125, 142, 90, 14, 0, 0});
    AddStatusBoxes(t, 162);
    return t;
}

ui::DialogTemplate OptionsTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_TENTRIX_OPTIONS;
    t.caption = QStringLiteral("Optionen");
    t.cx = 200;
    t.cy = 130;
    auto& c = t.controls;
    c.push_back({-1, Kind::GroupBox, QStringLiteral("Datendienste"), 7, 7, 186, 40, 0, 0});
    c.push_back({IDC_TXO_RDS, Kind::CheckBox, QStringLiteral("RDS"), 14, 19, 40, 10, 0, 0});
    c.push_back({IDC_TXO_RDS_FROM_PID, Kind::CheckBox, QStringLiteral("RDS aus PID:"), 14, 32, 60, 10, 0, 0});
    c.push_back({IDC_TXO_RDS_PID, Kind::Edit, QString(), 80, 30, 34, 12, 0, 4});
    c.push_back({-1, Kind::GroupBox, QStringLiteral("Manuelle Programmwahl"), 7, 52, 186, 52, 0, 0});
    c.push_back({IDC_TXO_MANUAL, Kind::CheckBox, QStringLiteral("aktiv"), 14, 64, 40, 10, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Audio PID:"), 14, 79, 50, 9, 0, 0});
    c.push_back({IDC_TXO_AUDIO_PID, Kind::Edit, QString(), 80, 77, 34, 12, 0, 4});
    c.push_back({-1, Kind::Label, QStringLiteral("PCR PID:"), 14, 93, 50, 9, 0, 0});
    c.push_back({IDC_TXO_PCR_PID, Kind::Edit, QString(), 80, 91, 34, 12, 0, 4});
    // Both transfer buttons are created hidden; the dialog hands its values over through OnOK.
    c.push_back({IDC_TXO_READ, Kind::Button, QStringLiteral("&Lese Optionen"), 7, 110, 56, 14, ui::S_HIDDEN, 0});
    c.push_back({IDC_TXO_WRITE, Kind::Button, QStringLiteral("Setze &Optionen"), 67, 110, 56, 14, ui::S_HIDDEN, 0});
    c.push_back({ui::IDOK, Kind::Button, QStringLiteral("&Schliessen"), 143, 110, 50, 14, ui::S_DEFAULT, 0});
    return t;
}

}  // namespace

// --- Input page -------------------------------------------------------------------------

Karte_Tentrix_Page::Karte_Tentrix_Page()
    : cards::CardEditorPage(ui::RegisterTemplateOnce(IDD_TENTRIX_INPUT, &InputTemplate)) {
    // The two tuners share their handlers and differ by the index k. The error info button does
    // not open its box itself but asks the sheet for it, which serves it in ServeRequest.
    for (int k = 0; k < 2; ++k) {
        On(kInputs[k].channel, ui::Notify::SelChange, [this, k] { InputChannelChanged(k); });
        On(kInputs[k].signalQuality, ui::Notify::Clicked, [this, k] { OpenSignalQuality(this, k); });
        On(kInputs[k].errorInfo, ui::Notify::Clicked, [this] { Editor()->Request(Karte_Tentrix_Sheet::kInputErrorInfo); });
    }
}

// The cast is unchecked, so this page may be used only as a page of Karte_Tentrix_Sheet.
Karte_Tentrix_Sheet& Karte_Tentrix_Page::Owner() const { return *static_cast<Karte_Tentrix_Sheet*>(Editor()); }

bool Karte_Tentrix_Page::OnInitDialog() {
    // Hidden until ShowTunerStatus finds an audio decoder error together with a service error mask
    // that is not zero.
    ShowItem(IDC_TX_ERROR_INFO_A, false);
    ShowItem(IDC_TX_ERROR_INFO_B, false);
    // Rules and lists are set up for all input kinds at once, whatever the card type; which
    // controls are seen is settled later in LoadInputPage.
    for (const InputIds& d : kInputs) {
        ui::SetInputRules(*this, {{d.ifFrequency, ui::IR_DIGITS},
                                  {d.frequency, kDecimalFrequencyRule},
                                  {d.cableRate, ui::IR_DIGITS},
                                  {d.satRate, kCommaValueRule}});
        FillInputChannelCombo(Combo(d.channel), 0);
        FillInputCombo(Combo(d.satInput));
        FillCodeRateCombo(Combo(d.codeRate), 1);
        FillModulationCombo(Combo(d.modulation));
    }
    return cards::CardEditorPage::OnInitDialog();
}

void Karte_Tentrix_Page::Refresh() {
    Owner().ShowTunerStatus(*this);
    Owner().LoadInputPage();
}

bool Karte_Tentrix_Page::Store() { return Owner().StoreInputPage(); }

// Choosing a channel locks the frequency field and writes the channel's centre frequency into it.
// The field stays the value that gets stored; the channel itself is not kept in the record.
void Karte_Tentrix_Page::InputChannelChanged(int channel) {
    const InputIds& d = kInputs[channel];
    ui::ComboBox& combo = Combo(d.channel);
    const int k = combo.GetCurSel();
    if (k < 0) return;
    // The last entry is the free choice: it opens the field and leaves its present text as a
    // starting point. LoadInputPage relies on the same position.
    if (k == combo.GetCount() - 1) {
        EnableItem(d.frequency, true);
        return;
    }
    EnableItem(d.frequency, false);
    // A label without a row in the raster gives a negative row, and the frequency text stays as it
    // was.
    if (const int row = cards::dvb::RasterRowOfChannel(combo.GetLBText(k)); row >= 0)
        ui::SetAnswerText(*this, d.frequency, QString::fromLatin1(g_tvChannelTable[static_cast<size_t>(row)].centreText));
}

// --- Output page ------------------------------------------------------------------------

Karte_Tentrix_pAusgang::Karte_Tentrix_pAusgang()
    : cards::CardEditorPage(ui::RegisterTemplateOnce(IDD_TENTRIX_OUTPUT, &OutputTemplate)) {
    // Note the two ways of counting: ChoiceChanged takes programme numbers from 1, as 0 stands for
    // no pending choice, while OpenRds and OpenOptions take the index from 0.
    for (int i = 0; i < 8; ++i) {
        const TentrixRowIds& r = kTentrixRows[i];
        On(r.service, ui::Notify::SelChange, [this, i] { Owner().ChoiceChanged(i + 1); });
        On(r.rds, ui::Notify::Clicked, [this, i] { OpenRds(i); });
        On(r.options, ui::Notify::Clicked, [this, i] { OpenOptions(i); });
    }
    On(IDC_TX_SCAN, ui::Notify::Clicked, [this] { Editor()->Request(Karte_Tentrix_Sheet::kScanRequest); });
    On(IDC_TX_LEVELS, ui::Notify::Clicked, [] {
        PegelTentrix levels;
        levels.DoModal();
    });
    On(IDC_TX_RDS_CLOCK, ui::Notify::Clicked, [this] { cards::RunRdsTimeSignal(this); });
    for (int id : {IDC_TX_ERROR_INFO_A, IDC_TX_ERROR_INFO_B})
        On(id, ui::Notify::Clicked, [this] { Editor()->Request(Karte_Tentrix_Sheet::kOutputErrorInfo); });
}

// Unchecked like the input page's cast: the page belongs in a Karte_Tentrix_Sheet.
Karte_Tentrix_Sheet& Karte_Tentrix_pAusgang::Owner() const { return *static_cast<Karte_Tentrix_Sheet*>(Editor()); }

bool Karte_Tentrix_pAusgang::OnInitDialog() {
    ShowItem(IDC_TX_ERROR_INFO_A, false);
    ShowItem(IDC_TX_ERROR_INFO_B, false);
    // Set up for all eight rows, also those a smaller card type hides, so that ShowOutputRows has
    // nothing to do but switch visibility.
    for (const TentrixRowIds& r : kTentrixRows) {
        ui::SetInputRules(*this, {{r.frequency, kDecimalFrequencyRule}});
        FillOutputLevelCombo(Combo(r.deviation), 1);
        FillAudioModeCombo(Combo(r.audioMode));
    }
    return cards::CardEditorPage::OnInitDialog();
}

void Karte_Tentrix_pAusgang::Refresh() {
    Owner().ShowTunerStatus(*this);
    Owner().LoadOutputPage();
}

// Returns false on the first row whose frequency is refused.
bool Karte_Tentrix_pAusgang::Store() { return Owner().StoreOutputRows(); }

void Karte_Tentrix_pAusgang::OpenRds(int programme) {
    // Bit 0 of the programme's option flags is the RDS switch of the options dialog; while it is
    // clear the user gets a hint to that dialog instead of the RDS settings.
    if (Rec().U8(Options(programme)) & 0x01) {
        cards::RunRdsInformation(this, cards::RdsDialogRequest{1, 0, programme});
        return;
    }
    ui::MessageBox(this, QStringLiteral("Der Datendienst RDS ist deaktiviert!\n(siehe Dialog Optionen)"),
                   QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
}

void Karte_Tentrix_pAusgang::OpenOptions(int programme) {
    Karte_Tentrix_Optionen options(this);
    // Must be set before DoModal, because OnInitDialog takes the title and all record offsets from
    // it.
    options.m_programme = programme;
    options.DoModal();
}

// --- Programme options --------------------------------------------------------------------

Karte_Tentrix_Optionen::Karte_Tentrix_Optionen(ui::Window* parent)
    : ui::Dialog(ui::RegisterTemplateOnce(IDD_TENTRIX_OPTIONS, &OptionsTemplate), parent) {
    // The click handlers change nothing but which fields can be edited; the record is written from
    // OnOK.
    On(IDC_TXO_MANUAL, ui::Notify::Clicked, [this] {
        const bool on = IsButtonChecked(IDC_TXO_MANUAL) != 0;
        EnableItem(IDC_TXO_AUDIO_PID, on);
        EnableItem(IDC_TXO_PCR_PID, on);
    });
    On(IDC_TXO_RDS_FROM_PID, ui::Notify::Clicked, [this] { EnableItem(IDC_TXO_RDS_PID, IsButtonChecked(IDC_TXO_RDS_FROM_PID) != 0); });
}

bool Karte_Tentrix_Optionen::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    SetWindowText(QStringLiteral("Optionen des %1. Programms").arg(m_programme + 1));
    // PIDs are typed and shown in hexadecimal.
    ui::SetInputRules(*this, {{IDC_TXO_RDS_PID, ui::IR_HEX}, {IDC_TXO_AUDIO_PID, ui::IR_HEX}, {IDC_TXO_PCR_PID, ui::IR_HEX}});
    LoadOptions();
    return true;
}

// Flag bit 0 is RDS, bit 1 the manual choice of audio and PCR PID, bit 2 RDS from its own PID.
// With flags 0x05 the boxes RDS and "RDS aus PID" are checked, the RDS PID is open and the audio
// and PCR PIDs are locked.
void Karte_Tentrix_Optionen::LoadOptions() {
    const CardRecord& r = Rec();
    const uint8_t flags = r.U8(Options(m_programme));
    CheckButton(IDC_TXO_RDS, flags & 0x01);
    CheckButton(IDC_TXO_RDS_FROM_PID, (flags >> 2) & 0x01);
    SetItemText(IDC_TXO_RDS_PID, cards::dvb::PidText(r, RdsPid(m_programme)));
    EnableItem(IDC_TXO_RDS_PID, (flags & 0x04) != 0);
    CheckButton(IDC_TXO_MANUAL, (flags >> 1) & 0x01);
    SetItemText(IDC_TXO_AUDIO_PID, cards::dvb::PidText(r, Options(m_programme) + 1));
    SetItemText(IDC_TXO_PCR_PID, cards::dvb::PidText(r, Options(m_programme) + 3));
    EnableItem(IDC_TXO_AUDIO_PID, (flags & 0x02) != 0);
    EnableItem(IDC_TXO_PCR_PID, (flags & 0x02) != 0);
}

bool Karte_Tentrix_Optionen::StoreOptions() {
    // A disabled PID is taken as it shows; one above 1FFF keeps what is stored.
    CardRecord& r = Rec();
    // All three PIDs are taken before the first SetU8 below, so a refused entry cannot leave flags
    // and PIDs half new and half old.
    const std::optional<uint16_t> rds = cards::dvb::TakeOptionPid(*this, IDC_TXO_RDS_PID, r, RdsPid(m_programme));
    if (!rds) return false;
    const std::optional<uint16_t> audio = cards::dvb::TakeOptionPid(*this, IDC_TXO_AUDIO_PID, r, Options(m_programme) + 1);
    if (!audio) return false;
    const std::optional<uint16_t> pcr = cards::dvb::TakeOptionPid(*this, IDC_TXO_PCR_PID, r, Options(m_programme) + 3);
    if (!pcr) return false;
    // Built from zero, not from the stored byte: bits 3 to 7 of the flag byte are cleared by each
    // store.
    uint8_t flags = 0;
    if (IsButtonChecked(IDC_TXO_RDS)) flags |= 0x01;
    if (IsButtonChecked(IDC_TXO_MANUAL)) flags |= 0x02;
    if (IsButtonChecked(IDC_TXO_RDS_FROM_PID)) flags |= 0x04;
    r.SetU8(Options(m_programme), flags);
    cards::dvb::StorePid(r, RdsPid(m_programme), *rds);
    cards::dvb::StorePid(r, Options(m_programme) + 1, *audio);
    cards::dvb::StorePid(r, Options(m_programme) + 3, *pcr);
    return true;
}

void Karte_Tentrix_Optionen::OnOK() {
    // A refused PID keeps the dialog open so that the entry can be corrected.
    if (StoreOptions()) EndDialog(ui::IDOK);
}

// --- The sheet ------------------------------------------------------------------------------

cards::CycleSettings Karte_Tentrix_Sheet::Cycles() {
    cards::CycleSettings s = cards::SheetCycles(40, 80);
    s.progressStep = 1;   // one step per programme of each card function
    return s;
}

Karte_Tentrix_Sheet::Karte_Tentrix_Sheet(ui::Window* parent)
    : cards::CardSheetEditor(ui::RegisterTemplateOnce(IDD_KARTE_TENTRIX, &SheetTemplate),
                              cards::kFrame212, Cycles(), parent) {
    // Room for the services of both tuners together; ReadScanEntries adds nothing beyond this
    // number, so the table does not grow past it.
    table_.reserve(kScanCapacity);
}

// Types in neither the two nor the four programme set count as eight. The loops that load, store,
// scan and report errors all stop at this number.
int Karte_Tentrix_Sheet::ProgrammeCount() {
    const int t = Type();
    if (tr::kFmMultiTwoProgrammes.Has(t)) return 2;
    if (tr::kFmMultiFourProgrammes.Has(t)) return 4;
    return 8;
}

void Karte_Tentrix_Sheet::AddPages() {
    AddPage(&inputPage);
    AddPage(&outputPage);
}

bool Karte_Tentrix_Sheet::OnInitDialog() {
    // A programme without a service plays nothing: mode bit 0 and 0 dB.
    CardRecord& r = Rec();
    // Runs over all eight rows regardless of the card type. The mode byte is changed with OR,
    // which keeps the tuner bit and the off bit: 0x84 becomes 0x85.
    for (int i = 0; i < 8; ++i) {
        if (!r.Ansi(ServiceName(i)).empty()) continue;
        r.SetU8(Row(i), static_cast<uint8_t>(r.U8(Row(i)) | 0x01));
        r.SetU8(Row(i) + 1, kDeviationZeroDb);
        // The channel fields need the same change, since SelectStoredProgram copies the mode byte
        // from there back into the row and LoadOutputRow reads both bytes from there. A change in
        // the row alone would be lost on the next refresh.
        if (i < 2) {
            r.SetU8(RowByte0(i), static_cast<uint8_t>(r.U8(RowByte0(i)) | 0x01));
            r.SetU8(RowByte1(i), kDeviationZeroDb);
        }
    }
    cards::CardSheetEditor::OnInitDialog();
    cards::ShowSpareCardTitle(*this);
    // Both pages are built, so that both are stored.
    Sheet().SetActivePage(1);
    Sheet().SetActivePage(0);
    return true;
}

bool Karte_Tentrix_Sheet::AfterDeviceCheck(bool pendingBefore) { return cards::CloseForNewReplacements(*this, pendingBefore); }

// --- Input page from and into the record -----------------------------------------------------

void Karte_Tentrix_Sheet::LoadInputPage() {
    // For each tuner this first sets the visibility of the controls for the card's input kind and
    // then fills those shown. The controls of the other kinds keep their old content, which does
    // no harm because StoreInputPage branches by the same kinds.
    ui::Window& p = inputPage;
    CardRecord& r = Rec();
    // A cable tuner never set starts as a new card's does.
    for (int tuner : {0, 1}) cardtypes::parts::fmmulti::StartNewCableTuner(r, Type(), tuner);
    for (int k = 0; k < 2; ++k) {
        const InputIds& d = kInputs[k];
        const bool asi = Asi(), cable = Cable(), sat = Satellite();
        // The IF field is also shown on ASI cards, where it just carries the word "ASI"; that is
        // why it can be edited on satellite cards alone.
        for (int id : {d.ifFrequency}) p.ShowItem(id, asi || sat);
        p.EnableItem(d.ifFrequency, sat);
        for (int id : {d.mhz, d.satInput, d.satRate, d.satRateUnit, d.codeRateLabel, d.codeRate, d.packageLabel})
            p.ShowItem(id, sat);
        for (int id : {d.channel, d.frequency, d.cableRate, d.cableRateUnit, d.modulation}) p.ShowItem(id, cable);
        // The package name can be typed for ASI and cable. Satellite cards show it as a plain
        // label, because there it comes from the satellite list.
        p.ShowItem(d.packageEdit, asi || cable);
        p.ShowItem(d.label2, !asi);
        p.ShowItem(d.label3, !asi);
        const TextField name = k ? CardRecord::kNameB : CardRecord::kName;
        if (asi) {
            p.SetItemText(d.inputLabel, QStringLiteral("Eingang:"));
            p.SetItemText(d.ifFrequency, QStringLiteral("ASI"));
            p.SetItemText(d.packageEdit, r.Text(name));
        } else if (cable) {
            p.SetItemText(d.inputLabel, QStringLiteral("Eingangskanal:"));
            p.SetItemText(d.label2, QStringLiteral("Symbolrate:"));
            p.SetItemText(d.label3, QStringLiteral("Modulation:"));
            p.SetItemText(d.packageEdit, r.Text(name));
            const size_t input = k ? CardRecord::kInputFrequencyB : CardRecord::kInputFrequency;
            p.SetItemText(d.frequency, cards::dvb::TenthsText(r.Bcd(input)));
            ui::ComboBox& channel = p.Combo(d.channel);
            // Starts from the free entry with an open field. A channel replaces it below only if
            // the stored frequency is a centre frequency of the raster and the list has that
            // channel, so an off-raster frequency stays visible and editable.
            channel.SetCurSel(channel.GetCount() - 1);
            p.EnableItem(d.frequency, true);
            if (const int row = cards::dvb::RasterRowOfCentre(r.Bcd(input)); row >= 0) {
                const int i = channel.FindStringExact(QString::fromLatin1(g_tvChannelTable[static_cast<size_t>(row)].label));
                if (i != ui::CB_ERR) {
                    channel.SetCurSel(i);
                    // Same state as after a choice by hand: a listed channel locks its frequency.
                    p.EnableItem(d.frequency, false);
                }
            }
            const size_t rate = k ? CardRecord::kInputSymbolRateB : CardRecord::kInputSymbolRate;
            p.SetItemText(d.cableRate, QString::fromStdString(BcdToDigits(r.Bcd(rate))));
            // A code the list lacks shows 64 QAM, the modulation a new card gets.
            p.Combo(d.modulation).SelectStored(r.U8(k ? CardRecord::kOutputModulationB : CardRecord::kOutputModulation) & 0x07, 3);
        } else {
            p.SetItemText(d.inputLabel, QStringLiteral("SAT-ZF-Freq.:"));
            p.SetItemText(d.label2, QStringLiteral("Eingang:"));
            p.SetItemText(d.label3, QStringLiteral("Symbolrate:"));
            p.SetItemText(d.packageLabel, r.Text(name));
            QString text;
            // The text buffer is used twice, first for the frequency and then for the symbol rate;
            // each has to go into its field before the next call.
            FormatInputFrequency(text, k);
            p.SetItemText(d.ifFrequency, text);
            SelectInputCombo(p.Combo(d.satInput), k);
            FormatSymbolRate(text, k, 1);
            p.SetItemText(d.satRate, text);
            SelectCodeRateCombo(p.Combo(d.codeRate), k, 1);
        }
    }
}

// Stops with false at the first refused value. Values are written field by field, so those before
// the refused one, including the whole of tuner A when tuner B fails, are in the record by then.
bool Karte_Tentrix_Sheet::StoreInputPage() {
    ui::Window& p = inputPage;
    CardRecord& r = Rec();
    for (int k = 0; k < 2; ++k) {
        const InputIds& d = kInputs[k];
        // The message names the tuner, as both have the same kinds of fields on one page.
        const QString wrongEntry = res::LoadString(k == 0 ? IDS_WRONG_ENTRY_A : IDS_WRONG_ENTRY_B);
        if (Asi()) {
            r.SetText(k ? CardRecord::kNameB : CardRecord::kName, p.GetItemText(d.packageEdit));
        } else if (Cable()) {
            r.SetText(k ? CardRecord::kNameB : CardRecord::kName, p.GetItemText(d.packageEdit));
            if (!StoreInputFrequencyDecimal(FrequencyField::Input(&p, d.frequency, wrongEntry), k)) return false;
            // A rate of 0 would come back as the new card's 6900 kS/s.
            if (!StoreTypedCableSymbolRate(&p, d.cableRate, k, true)) return false;
            // The list position is the stored code. Without a selection the old code stays.
            if (const int m = p.Combo(d.modulation).GetCurSel(); m >= 0)
                r.SetU8(k ? CardRecord::kOutputModulationB : CardRecord::kOutputModulation, static_cast<uint8_t>(m));
        } else {
            // The package names come from the satellite list on a read, not from here.
            if (!StoreInputFrequency(FrequencyField::SatIf(&p, d.ifFrequency, wrongEntry), k)) return false;
            StoreInputSelection(p.Combo(d.satInput), k);
            if (!StoreTypedSymbolRate(&p, d.satRate, k, 1)) return false;
            StoreCodeRate(p.Combo(d.codeRate), k);
        }
    }
    return true;
}

// --- Output rows -------------------------------------------------------------------------------

void Karte_Tentrix_Sheet::ShowOutputRows(bool show) {
    // Handles rows 3 to 8; rows 1 and 2 exist on each card type and are not touched. With show
    // set, a four-programme type gets i = 2 and 3 and hides 4 to 7, while an eight-programme type
    // gets all six. With show clear all six are hidden.
    const bool four = tr::kFmMultiFourProgrammes.Has(Type());
    for (int i = 2; i < 8; ++i) {
        const TentrixRowIds& r = kTentrixRows[i];
        const bool on = show && (i < 4 || !four);
        for (int id : {r.service, r.active, r.frequency, r.audioMode, r.deviation, r.rds, r.options, r.label, r.mhz})
            outputPage.ShowItem(id, on);
    }
}

void Karte_Tentrix_Sheet::LoadOutputPage() {
    const int t = Type();
    // False for a two-programme type, true for four and eight; ShowOutputRows then tells the
    // latter two apart.
    ShowOutputRows(!tr::kFmMultiTwoProgrammes.Has(t));
    for (int i = 0; i < ProgrammeCount(); ++i) {
        SelectStoredProgram(i, outputPage.Combo(kTentrixRows[i].service));
        LoadOutputRow(i);
    }
}

// Reads mode, deviation and frequency through the Row helpers, so programmes 1 and 2 come from the
// channel fields and the others from their rows.
void Karte_Tentrix_Sheet::LoadOutputRow(int i) {
    const CardRecord& r = Rec();
    const TentrixRowIds& ids = kTentrixRows[i];
    const uint8_t byte0 = r.U8(RowByte0(i));
    // The stored bit means off and the box means on, hence the swap.
    outputPage.CheckButton(ids.active, (byte0 & kRowOff) ? 0 : 1);
    // A mode or level the lists lack shows, and is stored as, what a
    // programme without a service gets: "Stereo" and 0 dB.
    outputPage.Combo(ids.audioMode).SelectStored(byte0 & 0x03, kStereo);
    ui::ComboBox& deviation = outputPage.Combo(ids.deviation);
    // The reverse of the formula in StoreOutputRow. With a list of 30 entries, a stored 40 gives
    // position 30 - 40 + 21 = 11, and storing position 11 gives 30 - 11 + 21 = 40 again. Adding
    // entries at the end of the list would shift the meaning of the others.
    deviation.SelectStored(deviation.GetCount() - r.U8(RowByte1(i)) + kDeviationOffset, ZeroDbEntry(deviation));
    QString text;
    FormatOutputFrequency(text, r.At(RowFrequency(i)), 1);
    outputPage.SetItemText(ids.frequency, text);
}

// Works on the row first and copies it to the channel fields at the end. It expects
// StoreProgramChoice to have put the tuner bit of the chosen service into the row already.
bool Karte_Tentrix_Sheet::StoreOutputRow(int i) {
    CardRecord& r = Rec();
    const TentrixRowIds& ids = kTentrixRows[i];
    uint8_t byte0 = r.U8(Row(i));
    const int mode = outputPage.Combo(ids.audioMode).GetCurSel();
    // Keeps the tuner bit, takes the mode from the list, or the old one without a selection, and
    // drops the rest. The off bit is then set anew from the box: tuner B with mode 1 gives 0x05,
    // and with the box unchecked 0x85.
    byte0 = static_cast<uint8_t>((byte0 & kRowTunerB) | (mode >= 0 ? mode : (byte0 & 0x03)));
    if (!outputPage.IsButtonChecked(ids.active)) byte0 |= kRowOff;
    r.SetU8(Row(i), byte0);
    const ui::ComboBox& deviation = outputPage.Combo(ids.deviation);
    if (deviation.GetCurSel() >= 0)
        r.SetU8(Row(i) + 1, static_cast<uint8_t>(deviation.GetCount() - deviation.GetCurSel() + kDeviationOffset));
    // The programmes go out in the FM band.
    if (!analogue::StoreFmFrequency(&outputPage, ids.frequency,
                                    QStringLiteral("Die Frequenz von Programm %1 ist ungültig!").arg(i + 1), r.At(Row(i) + 3)))
        return false;
    // Programmes 1 and 2 are also carried in the channel fields, which LoadOutputRow reads, so the
    // finished row is copied there. This has to come after the frequency was stored; a refused
    // frequency returns earlier and leaves the channel fields as they were.
    if (i < 2) {
        const size_t flags = i == 0 ? CardRecord::kFlags : CardRecord::kFlagsB;
        // Cleared even when the programme is switched off: being off is expressed by kRowOff in
        // the mode byte alone.
        r.SetU8(flags, static_cast<uint8_t>(r.U8(flags) & ~kOutputOff));
        r.SetU8(RowFrequency(i), r.U8(Row(i) + 2));
        r.SetU8(RowFrequency(i) + 1, r.U8(Row(i) + 3));
        r.SetU8(RowByte0(i), r.U8(Row(i)));
        r.SetU8(RowByte1(i), r.U8(Row(i) + 1));
    }
    return true;
}

bool Karte_Tentrix_Sheet::StoreOutputRows() {
    for (int i = 0; i < ProgrammeCount(); ++i) {
        // Has to run before StoreOutputRow, which keeps the tuner bit it finds in the row.
        StoreProgramChoice(i, outputPage.Combo(kTentrixRows[i].service));
        if (!StoreOutputRow(i)) return false;
    }
    return true;
}

// --- Status -------------------------------------------------------------------------------------

void Karte_Tentrix_Sheet::FormatTunerStatus(int code, QString& codeText, QString& description) {
    // Gives the code as two hex digits and the words for its most important cause. Several bits
    // can be set at once, and the order of the tests decides: 0x06 is missing signal and decoder
    // error and shows "Kein Eingangssignal!", since without a signal the decoder error says
    // little.
    codeText = sys::QFormatC("%.2X", code);
    // Tested first, so a code such as 0x12 is a hardware error and its low bits are not looked at.
    // Code 8 matches none of the tests and leaves the description the caller passed in.
    if (code > 15) description = QStringLiteral("Hardwarefehler!");
    else if (code == 0) description = QStringLiteral("OK");
    else if (code & 0x02) description = QStringLiteral("Kein Eingangssignal!");
    else if (code & 0x01) description = QStringLiteral("Fehler TS-Tabellen!");
    else if (code & 0x04) description = QStringLiteral("Fehler Audiodecoder!");
}

void Karte_Tentrix_Sheet::ShowTunerStatus(ui::Window& page) {
    const UnitStatusRecord& st = g_unitStatus[g_currentUnit];
    const size_t s = static_cast<size_t>(g_currentSlot);
    const uint8_t mask = ServiceErrorMask();
    for (size_t k = 0; k < 2; ++k) {
        // A zero word means that there is no valid status for this tuner, and its boxes stay as
        // they are. The words lie 16 bytes apart per slot and 4 per tuner: slot 2, tuner B is at
        // 16 * 2 + 4 = 36.
        if (st.U32(UnitStatusRecord::kStatusValid + 16 * s + 4 * k) == 0) continue;
        const InputIds& d = kInputs[k];
        const int code = st.U8(UnitStatusRecord::kInputStatus + 4 * s + k);
        // Starts with the text already shown, because FormatTunerStatus leaves it alone for a code
        // it has no words for.
        QString codeText, description = page.GetItemText(d.statusText);
        FormatTunerStatus(code, codeText, description);
        page.SetItemText(d.statusCode, codeText);
        page.SetItemText(d.statusText, description);
        // Needs the mask as well as the decoder bit; with an empty mask the box would open without
        // naming a programme.
        page.ShowItem(d.errorInfo, (code & 0x04) && mask != 0);
    }
}

void Karte_Tentrix_Sheet::ShowServiceErrorInfo() {
    // A mask of 0x05 lists programmes 1 and 3. Bits above the card's programme count are left out
    // of the list but show in the hex value of the title.
    const int mask = ServiceErrorMask();
    QString text = QStringLiteral("Service nicht vorhanden:\n\n");
    for (int p = 0; p < ProgrammeCount(); ++p)
        if (mask & (1 << p)) text += QStringLiteral("%1. Programm\n").arg(p + 1);
    ui::MessageBox(this, text, sys::QFormatC("Fehlerinfo (0x%.2X)", mask), ui::MB_OK | ui::MB_ICONINFORMATION);
}

// --- Cycles --------------------------------------------------------------------------------------

int Karte_Tentrix_Sheet::ReadFamily() {
    ui::ProgressBar* bar = &Progress(cards::IDC_CARD_PROGRESS);
    int r = Transact(CmdReadCard);
    if (r != ResOk) return r;
    SetProgress(50);
    // Names the packages of both tuners from the satellite list, which needs the tuning data just
    // read. Cable and ASI cards skip this and keep the names stored with the record.
    if (Satellite()) {
        MatchProgramFromSatList(0, 1);
        MatchProgramFromSatList(1, 1);
    }
    return cards::ReadFmConverterFunctions(this, bar, false, [this](int p) { SetProgress(p); });
}

// This card reads nothing at this step, and ResOk lets the cycle go on.
int Karte_Tentrix_Sheet::ReadLevelsAndStatus() { return ResOk; }

// The record passed in is not needed: the identity is read from the card again and the display of
// type and version follows if that worked.
int Karte_Tentrix_Sheet::ProgramIdentity(const CardRecord& /*scratch*/) {
    SetProgress(45);
    const int r = ReadIdentity();
    if (r == ResOk) ShowTypeAndVersion();
    return r;
}

int Karte_Tentrix_Sheet::WriteFamily() {
    return cards::WriteFmConverterFunctions(this, &Progress(cards::IDC_CARD_PROGRESS), [this](int p) { SetProgress(p); });
}

int Karte_Tentrix_Sheet::ReadStatusAfterProgram() { return ReadCardStatus(this, g_currentUnit, g_currentSlot, 0); }

void Karte_Tentrix_Sheet::ServeRequest(unsigned flag) {
    // The error info buttons of both pages lead to the same box, as the mask covers the programmes
    // of the whole card and not of one tuner.
    switch (flag) {
    case kInputErrorInfo:
    case kOutputErrorInfo:
        ShowServiceErrorInfo();
        break;
    case kScanRequest:
        ScanServices();
        break;
    case kChoiceRequest: {
        // Takes the number and resets it in one step, so a choice is sent once. A request without
        // a pending choice arrives as 0 and is turned down by ProgramServiceChoice.
        const int n = std::exchange(pendingChoice_, 0);
        ProgramServiceChoice(n);
        break;
    }
    default:
        break;
    }
}

void Karte_Tentrix_Sheet::ChoiceChanged(int n) {
    // Set before the request, which carries just a flag and no programme number. There is room for
    // one number: a second change before the first was served replaces it.
    pendingChoice_ = n;
    Request(kChoiceRequest);
}

// --- Service scan and choice ---------------------------------------------------------------------

bool Karte_Tentrix_Sheet::NewerFirmware() const {
    // Decides between two forms of the scan and assignment requests. ReadScanEntries and
    // ProgramServiceChoice both ask here and have to agree, because the tuner flag of an entry is
    // obtained differently in each form.
    return g_hardwareInfo[g_currentUnit].U8(HardwareInfo::CardEntry(g_currentSlot) + 2) > kLastOldScanVersion;
}

QString Karte_Tentrix_Sheet::EntryText(const ScanEntry& e) const {
    // Gives "[A] name" or "[B] name". StoreProgramChoice and ProgramServiceChoice take letter and
    // name from fixed positions of this text, so its prefix of four characters must not change
    // without them.
    return sys::QFormatC("[%X] ", (e.tunerFlag & kTunerB) ? 0xB : 0xA) + e.name;
}

int Karte_Tentrix_Sheet::ComboIndexOfEntry(const ui::ComboBox& combo, int entry) const {
    // Position and table index can differ, because services without a name are not listed: with
    // entry 1 unnamed, entry 2 may stand at position 1. The item data holds the table index and is
    // compared instead.
    for (int k = 0; k < combo.GetCount(); ++k)
        if (combo.GetItemData(k) == entry) return k;
    return ui::CB_ERR;
}

int Karte_Tentrix_Sheet::ReadScanEntries(int count, bool tunerB) {
    // Newer cards have one request per tuner and a full byte for the index, up to 255. Older ones
    // have a single request with the tuner flag in the same byte as the index, which limits the
    // index to 127.
    const bool newer = NewerFirmware();
    const int last = newer ? 255 : 127;
    ui::ProgressBar* bar = &Progress(cards::IDC_CARD_PROGRESS);
    for (int k = 0; k < count && k <= last; ++k) {
        CardFunctionRequest rq(newer ? (tunerB ? CfReadScanEntryB : CfReadScanEntryA) : CfReadScanEntry);
        rq.U8(newer ? k : (tunerB ? (k | kTunerB) : k));
        // Gives up at the first failed request, with the entries read so far still in the table;
        // the caller clears them through ForgetServiceList.
        if (rq.Send(this, g_currentUnit, g_currentSlot) != 0) return 0;
        ScanEntry e;
        e.serviceId = AnswerWord(3);
        e.scanByte = AnswerByte(5);
        // The name runs from answer byte 6 to the end. An answer count of 17 gives 17 - 5 = 12
        // bytes, numbers 6 to 17.
        e.name = cards::dvb::AnswerText(6, AnswerCount() - 5, kScanNameLength);
        // Newer cards do not need to report the tuner, as the request names it. Older ones do, and
        // their byte is kept unchanged because ProgramServiceChoice sends it back.
        e.tunerFlag = newer ? (tunerB ? kTunerB : 0) : AnswerByte(2);
        // A full table drops further entries but the loop goes on. The limit counts both tuners,
        // and tuner A is read first.
        if (static_cast<int>(table_.size()) < kScanCapacity) table_.push_back(e);
        StepProgress(bar, 95);
    }
    return 1;
}

void Karte_Tentrix_Sheet::ScanServices() {
    // Runs in fixed steps: check the signal, start the scan, poll until the tuners are done, read
    // the counts, read the names of A and then B, refill the combos. Up to the point where the
    // table is cleared, a failure leaves the last list and the combos usable.
    CardRecord& r = Rec();
    const int unit = g_currentUnit, slot = g_currentSlot;
    ui::ProgressBar* bar = &Progress(cards::IDC_CARD_PROGRESS);
    bool missing = false;
    // The way out for each exit, so that phase text and progress bar do not stay behind. The
    // message about missing programmes can appear only after a complete scan, as nothing sets the
    // flag before the combos are filled.
    auto finish = [&] {
        ClearPhase();
        SetProgress(0);
        if (missing)
            ui::MessageBox(this,
                           QStringLiteral("In den Eingangs-Transportströmen sind nicht alle\neingestellten Programme "
                                          "vorhanden!\n\nDie entsprechenden Programme sind mit einem '!' markiert"),
                           QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
    };
    auto showStatus = [this] {
        ShowTunerStatus(inputPage);
        ShowTunerStatus(outputPage);
    };
    if (ReadIdentity() != ResOk || ReadCardStatus(this, unit, slot, 0) != ResOk) return finish();
    const UnitStatusRecord& st = g_unitStatus[unit];
    // Looks into the status record at each call; the polls below judge the signal with it.
    auto status = [&](int k) { return st.U8(UnitStatusRecord::kInputStatus + 4 * size_t(slot) + size_t(k)); };
    // A tuner whose second frequency byte is zero counts as not in use, and the scan does not wait
    // for it.
    const bool usedA = r.U8(CardRecord::kInputFrequency + 1) != 0, usedB = r.U8(CardRecord::kInputFrequencyB + 1) != 0;
    // Stops here only if both tuners are in use and both lack a signal; one tuner with a signal is
    // worth a scan.
    if (usedA && usedB && (status(0) & kNoSignal) && (status(1) & kNoSignal)) {
        ui::MessageBox(this, QStringLiteral("Die Kanalsuche wird abgebrochen!"), QStringLiteral("Kein Eingangssignal!"),
                       ui::MB_OK | ui::MB_ICONWARNING);
        showStatus();
        return finish();
    }
    SetItemText(cards::IDC_CARD_PHASE, QStringLiteral("Serviceinformationen einlesen..."));
    SetProgress(10);
    if (CardFunctionRequest(CfStartServiceScan).Send(this, unit, slot) != 0) return finish();
    // The card answers with busy states while it scans: no boxes for them.
    g_rawStatus = 1;
    bar->SetStep(1);
    WaitWithAbort(1000);
    bool doneA = false, doneB = false;
    // At most 26 polls with a second before each, after a first second of waiting: about 27
    // seconds plus the time for the requests.
    for (int poll = 0; poll < 26 && !(doneA && doneB); ++poll) {
        WaitWithAbort(1000);
        const bool answered = CardFunctionRequest(CfReadScanStatus).Send(this, unit, slot) == 0;
        StepProgress(bar, 40);
        // A request that failed uses up a poll but changes nothing; the card may still be busy.
        if (!answered) continue;
        // Once done, a tuner stays done, even if a later answer reports otherwise. It is done when
        // it is not in use, has no signal or reports at least one service.
        doneA = doneA || !usedA || (status(0) & kNoSignal) || AnswerByte(2) > 0;
        doneB = doneB || !usedB || (status(1) & kNoSignal) || AnswerByte(3) > 0;
    }
    // There is no return between setting and clearing this, so the raw mode cannot remain on for
    // later requests. Keep it that way when adding an exit to the loop.
    g_rawStatus = 0;
    // One finished tuner is enough to go on; the other may then simply contribute no entries.
    if (!doneA && !doneB) {
        ui::MessageBox(this,
                       QStringLiteral("Es konnten keine Programminhalte gefunden werden!\n\nBitte überprüfen Sie das "
                                      "Eingangssignal und die Transpondereinstellungen!"),
                       QStringLiteral("Fehler bei der Kanalsuche!"), ui::MB_OK | ui::MB_ICONWARNING);
        return finish();
    }
    SetProgress(40);
    // Asked once more so that both counts and the stream ids come from one answer that is known to
    // have arrived; the last poll may have failed.
    if (CardFunctionRequest(CfReadScanStatus).Send(this, unit, slot) != 0) return finish();
    countA_ = AnswerByte(2);
    countB_ = AnswerByte(3);
    // The second id takes up bytes 6 and 7, so the answer must be longer than 6. A shorter one
    // leaves the stored ids, which ProgramServiceChoice uses later.
    if (AnswerCount() > 6) {
        r.SetU16(kTsIdA, AnswerWord(4));
        r.SetU16(kTsIdB, AnswerWord(6));
    }
    WaitWithAbort(1000);
    // From here on the combos still point to entries that are gone, so each exit below must either
    // refill them or call ForgetServiceList.
    table_.clear();
    if (countA_ > 0) SetItemText(cards::IDC_CARD_PHASE, QStringLiteral("Programmnamen von Tuner A werden eingelesen..."));
    bar->SetStep(1);
    if (!ReadScanEntries(countA_, false)) {
        ForgetServiceList();
        return finish();
    }
    if (countB_ > 0) {
        SetItemText(cards::IDC_CARD_PHASE, QStringLiteral("Programmnamen von Tuner B werden eingelesen..."));
        if (!ReadScanEntries(countB_, true)) {
            ForgetServiceList();
            return finish();
        }
    }
    // The call stands to the left of || so that it runs for each programme. The other way round,
    // the first missing service would keep the remaining combos from being filled.
    for (int i = 0; i < ProgrammeCount(); ++i)
        missing = FillProgramCombo(outputPage.Combo(kTentrixRows[i].service), i) || missing;
    showStatus();
    finish();
}

bool Karte_Tentrix_Sheet::FillProgramCombo(ui::ComboBox& combo, int i) {
    const CardRecord& r = Rec();
    combo.ResetContent();
    for (size_t e = 0; e < table_.size(); ++e) {
        // Unnamed services stay in the table but are not offered, which is why positions and table
        // indexes can drift apart.
        if (table_[e].name.isEmpty()) continue;
        combo.SetItemData(combo.AddString(EntryText(table_[e])), static_cast<intptr_t>(e));
    }
    // A programme without a service stays without one until the user chooses.
    combo.SetCurSel(-1);
    bool missing = false;
    const QString stored = r.Text(ServiceName(i));
    if (!stored.isEmpty()) {
        // The stored service is looked up by service id and tuner, not by name. It is still found
        // after a change of name, and the same id on the other tuner is not mistaken for it.
        const bool tunerB = (r.U8(Row(i)) & kRowTunerB) != 0;
        int found = -1;
        for (size_t e = 0; e < table_.size() && found < 0; ++e)
            if (table_[e].serviceId == r.U16(ServiceId(i)) && ((table_[e].tunerFlag & kTunerB) != 0) == tunerB)
                found = static_cast<int>(e);
        if (found >= 0) {
            // If the service was found but has no name, it is not in the list: nothing is
            // selected, and it is not reported as missing either.
            if (const int k = ComboIndexOfEntry(combo, found); k != ui::CB_ERR) combo.SetCurSel(k);
        } else {
            // Stays selectable, but stands for nothing the card found: never sent.
            const int k = combo.AddString(sys::QFormatC("! [%X] ", tunerB ? 0xB : 0xA) + stored);
            combo.SetItemData(k, -1);
            combo.SetCurSel(k);
            missing = true;
        }
    }
    // A successful scan is what opens the list for the user; ForgetServiceList closes it again.
    combo.Enable(true);
    return missing;
}

void Karte_Tentrix_Sheet::SelectStoredProgram(int i, ui::ComboBox& combo) {
    CardRecord& r = Rec();
    // For programmes 1 and 2 the channel field holds the byte that came with the record, so it
    // goes into the row first. ShowStoredService takes the tuner from the row and would otherwise
    // show an outdated letter.
    if (i < 2) r.SetU8(Row(i), r.U8(RowByte0(i)));
    ShowStoredService(i, combo);
}

void Karte_Tentrix_Sheet::ForgetServiceList() {
    // The entries read so far belong to the new scan: combo positions and
    // table indexes of the last list would send other services than they show.
    table_.clear();
    // With the table empty, ShowStoredService adds the stored name as a plain entry without '!'.
    // The combo then shows the present setting but offers nothing to choose until the next scan.
    for (int i = 0; i < ProgrammeCount(); ++i) {
        ui::ComboBox& combo = outputPage.Combo(kTentrixRows[i].service);
        combo.ResetContent();
        ShowStoredService(i, combo);
        combo.Enable(false);
    }
}

void Karte_Tentrix_Sheet::ShowStoredService(int i, ui::ComboBox& combo) {
    // Selects the stored service in the scan list if it is there, otherwise adds its text as an
    // entry that cannot be sent. Without a stored name the combo is left as it is.
    const CardRecord& r = Rec();
    const QString stored = r.Text(ServiceName(i));
    if (stored.isEmpty()) return;
    const bool tunerB = (r.U8(Row(i)) & kRowTunerB) != 0;
    for (size_t e = 0; e < table_.size(); ++e) {
        if (table_[e].serviceId != r.U16(ServiceId(i)) || ((table_[e].tunerFlag & kTunerB) != 0) != tunerB) continue;
        if (const int k = ComboIndexOfEntry(combo, static_cast<int>(e)); k != ui::CB_ERR) {
            combo.SetCurSel(k);
            // Once the service is found, a '!' entry from an earlier search is out of date. It is
            // looked for at the end of the list, and it cannot be the entry just selected, whose
            // text starts with '['.
            const int last = combo.GetCount() - 1;
            if (combo.GetLBText(last).startsWith(QLatin1Char('!'))) combo.DeleteString(last);
            return;
        }
    }
    const QString plain = sys::QFormatC("[%X] ", tunerB ? 0xB : 0xA) + stored;
    // The mark says that the service was looked for and not found, so it is used only when the
    // table holds more than one entry. Before a scan the text appears as "[A] name".
    const QString text = table_.size() > 1 ? QStringLiteral("! ") + plain : plain;
    // An equal text is used again, otherwise each refresh would add the same entry once more.
    int k = combo.FindStringExact(text);
    if (k == ui::CB_ERR) {
        k = combo.AddString(text);
        // No table index: ProgramServiceChoice ignores entries with -1.
        combo.SetItemData(k, -1);
    }
    combo.SetCurSel(k);
}

void Karte_Tentrix_Sheet::StoreProgramChoice(int i, const ui::ComboBox& combo) {
    CardRecord& r = Rec();
    // Takes name and tuner back from the text shown. In "[A] Radio" the letter is at 1 and the
    // name starts at 4; in "! [A] Radio" they are at 3 and 6. Without a selection both stay as
    // stored. The service id is not set here but in ProgramServiceChoice.
    if (const int k = combo.GetCurSel(); k >= 0) {
        const QString text = combo.GetLBText(k);
        const bool marked = text.startsWith(QLatin1Char('!'));
        r.SetText(ServiceName(i), text.mid(marked ? 6 : 4).left(20));
        const QChar letter = text.size() > (marked ? 3 : 1) ? text.at(marked ? 3 : 1) : QChar();
        const uint8_t byte0 = r.U8(Row(i));
        // Changes the tuner bit alone; a letter other than 'A' counts as tuner B. Mode and off bit
        // are left to StoreOutputRow.
        r.SetU8(Row(i), static_cast<uint8_t>(letter == QLatin1Char('A') ? (byte0 & ~kRowTunerB) : (byte0 | kRowTunerB)));
    }
    // Done even without a selection, so that row and channel field hold the same byte when
    // SelectStoredProgram next copies it the other way.
    if (i < 2) r.SetU8(RowByte0(i), r.U8(Row(i)));
}

void Karte_Tentrix_Sheet::ProgramServiceChoice(int n) {
    // The number counts from 1. A request without a pending choice comes in as 0 and ends here.
    if (n < 1 || n > 8) {
        ui::MessageBox(this, QStringLiteral("Auswahl ungültig!"), QString(), ui::MB_OK);
        return;
    }
    const ui::ComboBox& combo = outputPage.Combo(kTentrixRows[n - 1].service);
    const int k = combo.GetCurSel();
    // Nothing selected, or a service the scan did not find: the card keeps what it has, without a
    // message.
    if (k < 0 || combo.GetLBText(k).startsWith(QLatin1Char('!'))) return;
    // Only what the scan found is sent: the entry the selection stands for.
    const intptr_t entry = combo.GetItemData(k);
    // Turns away the -1 of entries added from the record and an index beyond the present table.
    if (entry < 0 || entry >= static_cast<intptr_t>(table_.size())) return;
    const ScanEntry& e = table_[static_cast<size_t>(entry)];
    CardRecord& r = Rec();
    const bool tunerB = (e.tunerFlag & kTunerB) != 0;
    // The stream id belongs to the tuner, not to the entry, and was put into the record by the
    // last scan whose answer carried it.
    const uint16_t tsId = r.U16(tunerB ? kTsIdB : kTsIdA);
    CardFunctionRequest rq(CfWriteFmProgramAssignment);
    // Newer cards get the tuner flag inside the programme byte and the stream id at the end. Older
    // ones get the bare programme number and, last, the tuner byte exactly as the card reported it
    // for this entry.
    if (NewerFirmware())
        rq.U8(n | (tunerB ? kTunerB : 0)).U16(static_cast<int>(e.serviceId)).U16(tsId);
    else
        rq.U8(n).U16(static_cast<int>(e.serviceId)).U8(e.tunerFlag);
    // The record is changed only after the card took the assignment; on a failure ids, name and
    // RDS text stay as they were.
    if (rq.Send(this, g_currentUnit, g_currentSlot) != 0) return;
    const int i = n - 1;
    // The tuner bit of the row is not set here; StoreProgramChoice takes it from the letter of the
    // selected entry when the page is stored.
    r.SetU16(ServiceId(i), static_cast<uint16_t>(e.serviceId));
    r.SetU16(StreamTsId(i), tsId);
    // Skipping four characters is enough, because entries with a '!' in front were turned away
    // above.
    const QString name = combo.GetLBText(k).mid(4);
    r.SetText(ServiceName(i), name.left(20));
    // The new service also provides the RDS text, cut to 8 characters where the stored name may
    // have 20: "Beispielradio" becomes "Beispiel".
    r.SetText(CardRecord::kFmRdsTexts.Entry(i), name.left(8));
    // Clears bit 0 and leaves the other bits: 0x0003 becomes 0x0002.
    r.SetU16(RdsSetting(i), static_cast<uint16_t>(r.U16(RdsSetting(i)) & ~1u));
}
