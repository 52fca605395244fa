/*
 * Edits the settings of one SAT-IF distribution field at a time and exchanges them with the device
 * over the bus. The records in g_satIfFields hold the data: ShowField copies the record of m_field
 * into the controls and StoreField takes it back, so StoreField must run before m_field changes.
 * ReadField and ProgramField are chains of bus transactions that share m_buffer and stop at the
 * first failure. Which input controls are locked is decided in OnTimer alone, which the handlers
 * start through a short timer.
 */
#include "satellite/dialogs/Z711_KonfigurationDlg.h"

#include <algorithm>

#include "bus/BusTransact.h"
#include "model/Store.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/DialogTemplate.h"
#include "satellite/dialogs/SatInputRows.h"
#include "satellite/dialogs/SatelliteDialogIds.h"

namespace {

using F = SatIfFieldRecord;

constexpr int kTimerControls = 115;
constexpr int kFirstFieldAddress = 31;
constexpr int kLastFieldAddress = 50;
constexpr uint16_t kFieldDeviceCode = 0x7001;
constexpr int kAttenuationLines = 33;   // 0.0 to 16.0 dB
constexpr int kThresholdLines = 29;
constexpr int kUpperThresholdBase = 2;  // the upper list starts at 0,10 A
constexpr int kInputSatIfField = 2;     // first buffer byte of the input-entry commands: a field, not a unit

// Answer bytes of the supply-current query.
constexpr int kCurrentX = 5;
constexpr int kCurrentY = 8;
// Counted in steps of 50 mA like the threshold bytes, while the two measured currents come in 10
// mA.
constexpr int kMaxCurrent = 10;

struct InputControls {
    int satellite, band, attenuation, equaliser, monitoring, lower, upper, current;
};
// Row 0 is input X and row 1 input Y, the same index that f.inputs and InputSetting take. Each row
// must follow the order of the members: they are all int, so two swapped ids would compile and
// address the wrong controls.
constexpr InputControls kInput[2] = {
    {IDC_Z711_X_SATELLITE, IDC_Z711_X_BAND, IDC_Z711_X_ATTENUATION, IDC_Z711_X_EQUALISER, IDC_Z711_X_MONITORING,
     IDC_Z711_X_LOWER, IDC_Z711_X_UPPER, IDC_Z711_X_CURRENT},
    {IDC_Z711_Y_SATELLITE, IDC_Z711_Y_BAND, IDC_Z711_Y_ATTENUATION, IDC_Z711_Y_EQUALISER, IDC_Z711_Y_MONITORING,
     IDC_Z711_Y_LOWER, IDC_Z711_Y_UPPER, IDC_Z711_Y_CURRENT},
};

// A current in 10 mA as the dialog shows it: "0,35 A".
QString Amperes(int tenMilliamperes) { return sys::QFormatC("%.1d,%.2d A", tenMilliamperes / 100, tenMilliamperes % 100); }

// Called from the constructor's initialiser list, so the template is registered before ui::Dialog
// receives its id.
int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_Z711_KONFIGURATION, [] {
        using ui::Kind;
        ui::DialogTemplate t;
        t.resourceId = IDD_Z711_KONFIGURATION;
        t.caption = QStringLiteral("SAT-ZF-Vorverteilfeld");
        t.cx = 330;
        t.cy = 250;
        t.controls = {
            {IDC_Z711_FIELD, Kind::Combo, QString(), 7, 7, 150, 120, ui::S_DROPLIST | ui::S_VSCROLL, 0},
            {-1, Kind::Label, QStringLiteral("SAT-Eingänge:"), 168, 9, 50, 8, 0, 0},
            {IDC_Z711_INPUTS, Kind::Combo, QString(), 220, 7, 30, 60, ui::S_DROPLIST, 0},
            {IDC_Z711_VERSION, Kind::Label, QStringLiteral("Version: "), 258, 9, 66, 8, 0, 0},
        };
        const char* const groups[2] = {"SAT-Eingang X", "SAT-Eingang Y"};
        for (int i = 0; i < 2; ++i) {
            // The X box covers 7 to 161 and the Y box 169 to 323, which leaves the same margin of
            // 7 on both sides of the 330 wide dialog.
            const int x = 7 + 162 * i;
            const InputControls& c = kInput[i];
            const std::vector<ui::ControlTemplate> rows{
                {-1, Kind::GroupBox, QString::fromLatin1(groups[i]), x, 24, 154, 172, 0, 0},
                {-1, Kind::Label, QStringLiteral("Satellit:"), x + 6, 38, 60, 8, 0, 0},
                {c.satellite, Kind::Combo, QString(), x + 70, 36, 78, 120, ui::S_DROPLIST | ui::S_VSCROLL, 0},
                {-1, Kind::Label, QStringLiteral("Polaris. / Band:"), x + 6, 54, 60, 8, 0, 0},
                {c.band, Kind::Combo, QString(), x + 70, 52, 78, 60, ui::S_DROPLIST, 0},
                {-1, Kind::Label, QStringLiteral("Dämpfung:"), x + 6, 70, 60, 8, 0, 0},
                {c.attenuation, Kind::Combo, QString(), x + 70, 68, 78, 120, ui::S_DROPLIST | ui::S_VSCROLL, 0},
                {c.equaliser, Kind::CheckBox, QStringLiteral("Entzerrung"), x + 6, 86, 140, 10, 0, 0},
                {c.monitoring, Kind::CheckBox, QStringLiteral("Überwachung der LNC-Fernspeisung"), x + 6, 102, 144, 10,
                 0, 0},
                {-1, Kind::Label, QStringLiteral("Untere Alarmschwelle:"), x + 6, 120, 76, 8, 0, 0},
                {c.lower, Kind::Combo, QString(), x + 86, 118, 62, 120, ui::S_DROPLIST | ui::S_VSCROLL, 0},
                {-1, Kind::Label, QStringLiteral("Obere Alarmschwelle:"), x + 6, 136, 76, 8, 0, 0},
                {c.upper, Kind::Combo, QString(), x + 86, 134, 62, 120, ui::S_DROPLIST | ui::S_VSCROLL, 0},
                {-1, Kind::Label, QStringLiteral("aktueller Fernspeisestrom:"), x + 6, 156, 90, 8, 0, 0},
                {c.current, Kind::Label, QString(), x + 98, 156, 50, 8, 0, 0},
            };
            t.controls.insert(t.controls.end(), rows.begin(), rows.end());
        }
        const std::vector<ui::ControlTemplate> more{
            {IDC_Z711_PROGRESS, Kind::Progress, QString(), 7, 202, 316, 10, 0, 0},
            {IDC_Z711_PROGRAM, Kind::Button, QStringLiteral("SAT-ZF-Vorverteilfeld &programmieren"), 7, 222, 130, 14, 0, 0},
            {IDC_Z711_READ, Kind::Button, QStringLiteral("SAT-ZF-Vorverteilfeld aus&lesen"), 142, 222, 120, 14, 0, 0},
            {ui::IDOK, Kind::Button, QStringLiteral("&Schließen"), 273, 222, 50, 14, ui::S_DEFAULT, 0},
        };
        t.controls.insert(t.controls.end(), more.begin(), more.end());
        return t;
    });
    return IDD_Z711_KONFIGURATION;
}

bool Checked(const ui::Window& w, int id) { return w.IsButtonChecked(id) == ui::BST_CHECKED; }

}  // namespace

Z711_KonfigurationDlg::Z711_KonfigurationDlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {
    using ui::Notify;
    On(IDC_Z711_FIELD, Notify::SelChange, &Z711_KonfigurationDlg::OnFieldChoice);
    // This and the two monitoring boxes only start the timer, so that the rules for locking
    // controls stand in one place, OnTimer.
    On(IDC_Z711_INPUTS, Notify::SelChange, [this] { SetTimer(kTimerControls, 50); });
    On(IDC_Z711_X_MONITORING, Notify::Clicked, [this] { SetTimer(kTimerControls, 50); });
    On(IDC_Z711_Y_MONITORING, Notify::Clicked, [this] { SetTimer(kTimerControls, 50); });
    On(IDC_Z711_READ, Notify::Clicked, &Z711_KonfigurationDlg::OnRead);
    On(IDC_Z711_PROGRAM, Notify::Clicked, &Z711_KonfigurationDlg::OnProgram);
}

int Z711_KonfigurationDlg::FieldCount() const {
    // The limit keeps indexes below kMaxSatIfFields, whatever the project byte holds.
    return std::min<int>(g_project.U8(ProjectBlock::kSatIfFieldCount), kMaxSatIfFields);
}

int Z711_KonfigurationDlg::Address() const { return g_satIfFields[m_field].U8(F::kBusAddress); }

bool Z711_KonfigurationDlg::CanExchange() const {
    // The first test matters in a project without fields: ShowField(0) still shows record 0 there,
    // and both bus buttons must stay locked.
    return m_field < FieldCount() && Address() >= kFirstFieldAddress && Address() <= kLastFieldAddress;
}

bool Z711_KonfigurationDlg::OnInitDialog() {
    ui::ComboBox& fields = Combo(IDC_Z711_FIELD);
    for (int i = 0; i < FieldCount(); ++i)
        fields.AddString(sys::QFormatC("%d. Z7xx - Busadresse: %d", i + 1, g_satIfFields[i].U8(F::kBusAddress)));
    fields.SetCurSel(0);
    Combo(IDC_Z711_INPUTS).AddString(QStringLiteral("1"));
    Combo(IDC_Z711_INPUTS).AddString(QStringLiteral("2"));

    const QStringList satellites = LoadSatelliteChoices(this, false);
    for (const InputControls& c : kInput) {
        FillSatelliteCombo(Combo(c.satellite), satellites);
        FillBandAndOscillatorCombos(Combo(c.band), nullptr);
        for (int i = 0; i < kAttenuationLines; ++i) Combo(c.attenuation).AddString(sys::QFormatC("%.1f dB", 0.5 * i));
        for (int i = 0; i < kThresholdLines; ++i) {
            Combo(c.lower).AddString(Amperes(5 * i));
            Combo(c.upper).AddString(Amperes(5 * (i + kUpperThresholdBase)));
        }
        for (int id : {c.attenuation, c.lower, c.upper}) Combo(id).SetCurSel(0);
    }
    Progress(IDC_Z711_PROGRESS).SetRange(0, 100);
    // ShowField does not lock or free the input controls, so each of its callers starts this timer
    // too.
    SetTimer(kTimerControls, 100);
    ShowField(0);
    return true;
}

void Z711_KonfigurationDlg::ShowField(int index) {
    m_field = index;
    SatIfFieldRecord& f = g_satIfFields[index];
    QString caption = sys::QFormatC("%d. SAT-ZF-Vorverteilfeld", index + 1);
    if (g_project.I32(ProjectBlock::kHasBusSystem))
        caption += sys::QFormatC(" ( Busadresse: %d )", f.U8(F::kBusAddress));
    SetWindowText(caption);
    Combo(IDC_Z711_INPUTS).SetCurSel((f.U8(F::kConfig) & F::kTwoModules) ? 1 : 0);

    for (int i = 0; i < 2; ++i) {
        const InputControls& c = kInput[i];
        SatInputEntry& e = f.inputs[i];
        ShowSatelliteAndBand(*this, e, c.satellite, c.band);
        // A byte outside its list (a new field's upper threshold 0) shows the
        // first line, so storing the field never writes a value off the list.
        auto line = [](int value, int lines) { return value >= 0 && value < lines ? value : 0; };
        Combo(c.attenuation).SetCurSel(line(f.U8(F::InputSetting(i, F::kAttenuation)), kAttenuationLines));
        CheckButton(c.equaliser, f.U8(F::InputSetting(i, F::kEqualiser)) ? ui::BST_CHECKED : ui::BST_UNCHECKED);
        CheckButton(c.monitoring, f.U8(F::InputSetting(i, F::kMonitoring)) ? ui::BST_CHECKED : ui::BST_UNCHECKED);
        Combo(c.lower).SetCurSel(line(f.U8(F::InputSetting(i, F::kLowerAlarm)), kThresholdLines));
        Combo(c.upper).SetCurSel(
            line(f.U8(F::InputSetting(i, F::kUpperAlarm)) - kUpperThresholdBase, kThresholdLines));
    }
    EnableItem(IDC_Z711_READ, CanExchange());
    EnableItem(IDC_Z711_PROGRAM, CanExchange());
}

void Z711_KonfigurationDlg::StoreField(int index) {
    SatIfFieldRecord& f = g_satIfFields[index];
    // Only the two-module bit is changed; the other bits of the byte keep what the record had.
    uint8_t config = f.U8(F::kConfig) & static_cast<uint8_t>(~F::kTwoModules);
    if (Combo(IDC_Z711_INPUTS).GetCurSel() == 1) config |= F::kTwoModules;
    f.SetU8(F::kConfig, config);
    // Both inputs are stored, locked or not, so the settings of input Y survive while the field is
    // set to one module.
    for (int i = 0; i < 2; ++i) {
        const InputControls& c = kInput[i];
        StoreSatelliteAndBand(*this, f.inputs[i], c.satellite, c.band);
        auto store = [&](size_t field, int id, int base) {
            const int line = Combo(id).GetCurSel();
            if (line != ui::CB_ERR) f.SetU8(F::InputSetting(i, field), static_cast<uint8_t>(line + base));
        };
        store(F::kAttenuation, c.attenuation, 0);
        store(F::kLowerAlarm, c.lower, 0);
        store(F::kUpperAlarm, c.upper, kUpperThresholdBase);
        f.SetU8(F::InputSetting(i, F::kEqualiser), Checked(*this, c.equaliser) ? 1 : 0);
        f.SetU8(F::InputSetting(i, F::kMonitoring), Checked(*this, c.monitoring) ? 1 : 0);
    }
}

void Z711_KonfigurationDlg::OnTimer(int timerId) {
    if (timerId != kTimerControls) return;
    // Ends the timer at its first tick, so each start gives one pass.
    KillTimer(kTimerControls);
    const bool x = Checked(*this, IDC_Z711_X_MONITORING);
    const bool y = Checked(*this, IDC_Z711_Y_MONITORING);
    const bool two = Combo(IDC_Z711_INPUTS).GetCurSel() == 1;
    EnableItem(IDC_Z711_X_LOWER, x);
    EnableItem(IDC_Z711_X_UPPER, x);
    for (int id : {IDC_Z711_Y_ATTENUATION, IDC_Z711_Y_EQUALISER, IDC_Z711_Y_MONITORING}) EnableItem(id, two);
    // The thresholds of Y need both the second module and its monitoring; a tick left in the
    // locked monitoring box does not free them.
    EnableItem(IDC_Z711_Y_LOWER, two && y);
    EnableItem(IDC_Z711_Y_UPPER, two && y);
}

void Z711_KonfigurationDlg::OnFieldChoice() {
    // Must come first: m_field and the controls still belong to the field being left, and
    // ShowField replaces both.
    StoreField(m_field);
    const int chosen = Combo(IDC_Z711_FIELD).GetCurSel();
    ShowField(chosen == ui::CB_ERR ? 0 : chosen);
    SetTimer(kTimerControls, 50);
}

void Z711_KonfigurationDlg::SetProgress(int pos) { Progress(IDC_Z711_PROGRESS).SetPos(pos); }

bool Z711_KonfigurationDlg::Exchange(int command, int value, uint8_t* buffer) {
    // Passes the size of m_buffer whatever buffer points to, so a buffer given here must be at
    // least that large. The settings block has a size of its own and goes through BusTransact
    // directly.
    return BusTransact(this, command, m_field, value, buffer, Address(), static_cast<int>(sizeof m_buffer)) == ResOk;
}

bool Z711_KonfigurationDlg::CheckDevice() {
    if (!Exchange(CmdReadDeviceCode, 0, m_buffer)) return false;
    // The high byte comes first: 0x70 and 0x01 make 0x7001.
    if ((m_buffer[0] << 8 | m_buffer[1]) != kFieldDeviceCode) {
        ui::MessageBox(this, QStringLiteral("Das angeschlossene Gerät ist nicht konpatibel!"), QStringLiteral("Information"),
                       ui::MB_OK | ui::MB_ICONWARNING);
        return false;
    }
    if (!Exchange(CmdReadVersion, 0, m_buffer)) return false;
    SetItemText(IDC_Z711_VERSION, sys::QFormatC("Version: %02X.%02X", m_buffer[0], m_buffer[1]));
    return true;
}

void Z711_KonfigurationDlg::ShowCurrents() {
    // Valid only straight after CmdReadTemperature, while m_buffer still holds its answer; later
    // exchanges reuse the buffer.
    SetItemText(IDC_Z711_X_CURRENT, Amperes(m_buffer[kCurrentX]));
    SetItemText(IDC_Z711_Y_CURRENT, Amperes(m_buffer[kCurrentY]));
}

void Z711_KonfigurationDlg::ReadField() {
    SatIfFieldRecord& f = g_satIfFields[m_field];
    SetProgress(10);
    if (!CheckDevice()) return;
    SetProgress(20);
    if (!Exchange(CmdReadTemperature, 0, m_buffer)) return;
    ShowCurrents();
    for (int input = 0; input < 2; ++input) {
        SetProgress(input == 0 ? 30 : 70);
        // Set again for each input, since m_buffer is also the place for the answer.
        m_buffer[0] = kInputSatIfField;
        if (!Exchange(CmdReadInputEntry, input, m_buffer)) return;
    }
    SetProgress(80);
    if (!Exchange(CmdReadSupplyConfig, 0, m_buffer)) return;
    f.SetU8(F::kConfig, m_buffer[0]);
    SetProgress(90);
    // The answer goes straight into the settings part of the record, not through m_buffer; only
    // ShowField then brings it into the controls.
    if (BusTransact(this, CmdReadSatIfField, m_field, 0, f.At(F::kSettings), Address(), F::kSettingsSize) != ResOk)
        return;
    ShowField(m_field);
    SetTimer(kTimerControls, 50);
}

void Z711_KonfigurationDlg::ProgramField() {
    // Takes over the controls first, because the checks below and the settings sent at the end use
    // the record.
    StoreField(m_field);
    const SatIfFieldRecord& f = g_satIfFields[m_field];
    SetProgress(10);
    if (!CheckDevice()) return;
    for (int input = 0; input < 2; ++input) {
        m_buffer[0] = kInputSatIfField;
        SetProgress(input == 0 ? 50 : 60);
        if (!Exchange(CmdWriteInputEntry, input, m_buffer)) return;
    }
    SetProgress(70);
    if (!Exchange(CmdReadSupplyConfig, 0, m_buffer)) return;
    const bool two = (f.U8(F::kConfig) & F::kTwoModules) != 0;
    // Only the lack of a module is refused: a field set to one module may be written to a device
    // that reports two.
    if (two && !(m_buffer[0] & F::kTwoModules)) {
        ui::MessageBox(this,
                       QStringLiteral("Der angeschlossene SAT-ZF-Vorverteiler enthält nur ein SAT-Modul!\n\nBitte "
                                      "überprüfen Sie die Gerätekonfiguration\nund wiederholen den Programmiervogang!"),
                       QStringLiteral("Konfigurationsfehler"), ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    SetProgress(80);
    if (!Exchange(CmdReadTemperature, 0, m_buffer)) return;
    ShowCurrents();
    // Only the thresholds that are watched must lie within what the field can
    // supply; an unwatched input's list is locked and cannot be corrected.
    const int maximum = m_buffer[kMaxCurrent];
    auto tooHigh = [&](int input) {
        // Both sides count in 50 mA, so they compare directly. With a maximum of 20, which the
        // message shows as 1,00 A, a threshold of 20 passes and 21 is refused.
        return f.U8(F::InputSetting(input, F::kMonitoring)) != 0 && maximum < f.U8(F::InputSetting(input, F::kUpperAlarm));
    };
    if (tooHigh(0) || (two && tooHigh(1))) {
        ui::MessageBox(this,
                       QStringLiteral("Bitte überprüfen Sie die Alarmschwellen für\ndie Überwachung der "
                                      "LNC-Fernspeisung!\n\nDer max. Fernspeisestrom des Gerätes\nbeträgt ") +
                           sys::QFormatC("%.1d,%.2d A !", maximum * 5 / 100, maximum * 5 % 100),
                       QStringLiteral("Konfigurationsfehler"), ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    SetProgress(90);
    // Sent last, so a wrong device, a missing module or a threshold that is too high ends the
    // method before the settings are written.
    BusTransact(this, CmdWriteSatIfField, m_field, 0, g_satIfFields[m_field].At(F::kSettings), Address(),
                F::kSettingsSize);
}

void Z711_KonfigurationDlg::OnRead() {
    if (!CanExchange()) return;
    ReadField();
    // ReadField can return at several points, so the bar is cleared here once for all of them.
    SetProgress(0);
}

void Z711_KonfigurationDlg::OnProgram() {
    if (!CanExchange()) return;
    ProgramField();
    SetProgress(0);
}

void Z711_KonfigurationDlg::OnOK() {
    // Nothing is sent to the device on closing; the values only go into the record.
    StoreField(m_field);
    EndDialog(ui::IDOK);
}
