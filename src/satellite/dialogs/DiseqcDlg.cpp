/*
 * Shows and edits the DiSEqC settings of one multiswitch of the current unit, chosen by m_switch,
 * and exchanges them with the box over the bus. The store's multiswitch block is the only copy of
 * the data: ShowSettings fills the controls from it, StoreSettings writes them back, and the bus
 * calls work on its bytes directly. Controls must therefore be stored before programming and shown
 * again after reading. The DiSEqC 2.0 mark goes to the store on each click, the switch codes only
 * on programming or closing with OK.
 */
#include "satellite/dialogs/DiseqcDlg.h"

#include "bus/BusTransact.h"
#include "model/Store.h"
#include "platform/ui/DialogTemplate.h"
#include "satellite/dialogs/SatelliteDialogIds.h"

namespace {

using M = MultiswitchData;

// Switch-code bits of an input.
constexpr uint8_t kVoltageBits = 0x03;
constexpr uint8_t kSatelliteB = 0x04;

// The voltage list's lines and the codes they stand for.
struct VoltageLine {
    const char* text;
    uint8_t code;
};
// Bit 0 of a code stands for 18 V, bit 1 for the 22 kHz tone. The list order differs from the code
// order, so a line number must never be stored as a code.
constexpr VoltageLine kVoltageLines[] = {{"18 V ", 1}, {"18 V / 22kHz", 3}, {"14 V ", 0}, {"14 V / 22kHz", 2}};

int VoltageLineOf(uint8_t code) {
    for (int i = 0; i < 4; ++i)
        if (kVoltageLines[i].code == (code & kVoltageBits)) return i;
    return 0;
}

// The rows' control ids must be consecutive, for the voltage lists as for the system lists.
int Voltage(int row) { return IDC_DISEQC_VOLTAGE_FIRST + row; }
int System(int row) { return IDC_DISEQC_SYSTEM_FIRST + row; }

// Runs in the constructor's initializer list, so the template is registered before the base class
// is given its id.
int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_DISEQC, [] {
        using ui::Kind;
        ui::DialogTemplate t;
        t.resourceId = IDD_DISEQC;
        t.caption = QStringLiteral("Multischalteransteuerung");
        t.cx = 230;
        t.cy = 176;
        t.controls = {
            {-1, Kind::GroupBox, QStringLiteral("Eigenschaften des Multischalters"), 7, 7, 216, 28, 0, 0},
            {IDC_DISEQC_20, Kind::CheckBox, QStringLiteral("DiSEqC 2.0"), 16, 19, 100, 10, 0, 0},
            {-1, Kind::GroupBox, QStringLiteral("Schaltfunktionen der Eingänge"), 7, 40, 216, 106, 0, 0},
            {-1, Kind::Label, QStringLiteral("Spannung / 22 kHz"), 60, 52, 76, 8, 0, 0},
            {-1, Kind::Label, QStringLiteral("System"), 144, 52, 70, 8, 0, 0},
        };
        for (int r = 0; r < M::kInputsPerSwitch; ++r) {
            // Rows are 16 units apart: the first at 64, the second at 80.
            const int y = 64 + 16 * r;
            t.controls.push_back({IDC_DISEQC_LABEL_FIRST + r, Kind::Label, QStringLiteral("Extern %1:").arg(r + 1), 14,
                                  y + 2, 44, 8, 0, 0});
            t.controls.push_back({Voltage(r), Kind::Combo, QString(), 60, y, 76, 60, ui::S_DROPLIST, 0});
            t.controls.push_back({System(r), Kind::Combo, QString(), 144, y, 70, 60, ui::S_DROPLIST, 0});
        }
        t.controls.push_back({IDC_DISEQC_PROGRAM, Kind::Button, QStringLiteral("Box &programmieren"), 7, 154, 70, 14, 0, 0});
        t.controls.push_back({IDC_DISEQC_READ, Kind::Button, QStringLiteral("Box &auslesen"), 82, 154, 70, 14, 0, 0});
        t.controls.push_back({ui::IDOK, Kind::Button, QStringLiteral("&Schließen"), 173, 154, 50, 14, ui::S_DEFAULT, 0});
        return t;
    });
    return IDD_DISEQC;
}

}  // namespace

DiseqcDlg::DiseqcDlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {
    using ui::Notify;
    On(IDC_DISEQC_20, Notify::Clicked, &DiseqcDlg::OnDiseqc20);
    On(IDC_DISEQC_READ, Notify::Clicked, &DiseqcDlg::OnReadBox);
    On(IDC_DISEQC_PROGRAM, Notify::Clicked, &DiseqcDlg::OnProgramBox);
}

// Points to the start of the whole block and not to the part of m_switch, matching the size of
// MultiswitchData passed to the bus calls.
uint8_t* DiseqcDlg::Settings() const { return g_units[g_currentUnit].multiswitch.Bytes(); }

size_t DiseqcDlg::Offset(size_t field) const { return M::Offset(m_switch, field); }

bool DiseqcDlg::OnInitDialog() {
    // The template numbers the inputs from 1; the second switch's rows count on from 6.
    if (m_switch == 1)
        for (int r = 0; r < M::kInputsPerSwitch; ++r)
            SetItemText(IDC_DISEQC_LABEL_FIRST + r, QStringLiteral("Extern%1:").arg(r + 6));
    for (int r = 0; r < M::kInputsPerSwitch; ++r) {
        ui::ComboBox& v = Combo(Voltage(r));
        for (const VoltageLine& line : kVoltageLines) v.AddString(QString::fromLatin1(line.text));
        Combo(System(r)).AddString(QStringLiteral("Satellit A"));
        Combo(System(r)).AddString(QStringLiteral("Satellit B"));
    }
    // The box keeps the first switch's bytes only: reading would overwrite the
    // second switch's plan with them, and programming would send the first's.
    EnableItem(IDC_DISEQC_READ, m_switch == 0);
    EnableItem(IDC_DISEQC_PROGRAM, m_switch == 0);
    // The lists must be filled by now, since ShowSettings selects their lines by index.
    ShowSettings();
    return true;
}

void DiseqcDlg::LockSystems(bool diseqc20) {
    for (int r = 0; r < M::kInputsPerSwitch; ++r) EnableItem(System(r), diseqc20);
}

void DiseqcDlg::ShowSettings() {
    const MultiswitchData& m = g_units[g_currentUnit].multiswitch;
    const bool diseqc20 = m.U8(Offset(M::kDiseqc20)) != 0;
    CheckButton(IDC_DISEQC_20, diseqc20 ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    LockSystems(diseqc20);
    for (int r = 0; r < M::kInputsPerSwitch; ++r) {
        const uint8_t code = m.U8(Offset(M::kSwitchCodes) + static_cast<size_t>(r));
        Combo(Voltage(r)).SetCurSel(VoltageLineOf(code));
        Combo(System(r)).SetCurSel((code & kSatelliteB) ? 1 : 0);
    }
}

void DiseqcDlg::StoreSettings() {
    MultiswitchData& m = g_units[g_currentUnit].multiswitch;
    m.SetU8(Offset(M::kDiseqc20), IsButtonChecked(IDC_DISEQC_20) == ui::BST_CHECKED ? 1 : 0);
    for (int r = 0; r < M::kInputsPerSwitch; ++r) {
        const size_t at = Offset(M::kSwitchCodes) + static_cast<size_t>(r);
        const int line = Combo(Voltage(r)).GetCurSel();
        // With no line selected the stored byte is the starting point; otherwise the code is built
        // anew. "18 V / 22kHz" with Satellit B gives 3 | 4 = 7.
        uint8_t code = line == ui::CB_ERR ? m.U8(at) : kVoltageLines[line].code;
        // A locked system choice still counts: the switch keeps its position for DiSEqC 2.0 later.
        if (Combo(System(r)).GetCurSel() == 1) code |= kSatelliteB;
        m.SetU8(at, code);
    }
}

void DiseqcDlg::OnDiseqc20() {
    const bool on = IsButtonChecked(IDC_DISEQC_20) == ui::BST_CHECKED;
    LockSystems(on);
    // Only this byte is written; changed voltages and systems stay in the controls for now.
    g_units[g_currentUnit].multiswitch.SetU8(Offset(M::kDiseqc20), on ? 1 : 0);
}

void DiseqcDlg::OnReadBox() {
    if (m_switch != 0) return;
    BusTransact(this, CmdReadDiseqcBox, g_currentUnit, 0, Settings(), g_project.BusAddress(g_currentUnit),
                static_cast<int>(sizeof(MultiswitchData)));
    // The controls still show the values from before the transfer, and a later StoreSettings would
    // write those over what was read.
    ShowSettings();
}

void DiseqcDlg::OnProgramBox() {
    if (m_switch != 0) return;
    // The transfer takes its bytes from the store, so the choices on screen must be there first.
    StoreSettings();
    BusTransact(this, CmdWriteDiseqcBox, g_currentUnit, 0, Settings(), g_project.BusAddress(g_currentUnit),
                static_cast<int>(sizeof(MultiswitchData)));
}

// Keeps the settings in the store only; nothing is sent to the box.
void DiseqcDlg::OnOK() {
    StoreSettings();
    EndDialog(ui::IDOK);
}
