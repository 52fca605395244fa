/*
 * Edits the SAT inputs of the current unit directly in its stored header, twelve rows for a
 * five-slot unit and four for a two-slot twin. OnInitDialog first settles which of the two it is,
 * fills the lists, then shows the stored bytes in them. Closing goes through OnOK, which stores
 * the rows and then the supply byte. The multiswitch check boxes and the band handler work on the
 * unit's data as soon as they are used, so there is no separate copy that could be discarded.
 */
#include "satellite/dialogs/SAT_EingangDlg.h"

#include "model/Store.h"
#include "platform/ui/DialogTemplate.h"
#include "satellite/dialogs/DiseqcDlg.h"
#include "satellite/dialogs/SatInputRows.h"
#include "satellite/dialogs/SatelliteDialogIds.h"

namespace {

using M = MultiswitchData;

constexpr int kRows = 12;         // X, Y, Extern 1-10
constexpr int kTwinRows = 4;      // 1-A, 2-A, 1-B, 2-B
// Entries from here up to kSatInputsPerUnit are cleared each time the dialog opens.
constexpr int kFirstUnusedEntry = 12;   // entries 12-15 belong to the 16-input units
constexpr uint8_t kSupplyOn = 'E';
constexpr uint8_t kSupplyOff = 'A';

// Control ids of one row. The first four entries have irregular ids and are listed one by one.
// From entry 4 on they run in threes: entry 4 gives 1059, 1060 and 1061, entry 11 gives 1080, 1081
// and 1082.
SatInputRow Row(int entry) {
    switch (entry) {
    case 0: return {1045, 1046, 1049};
    case 1: return {1047, 1048, 1050};
    case 2: return {1053, 1055, 1057};
    case 3: return {1054, 1056, 1058};
    default: {
        const int first = 1059 + 3 * (entry - 4);
        return {first, first + 1, first + 2};
    }
    }
}

// The external inputs start at entry 2, so entry 2 is "Extern 1" and entry 11 is "Extern 10".
QString RowLabel(int entry) {
    if (entry == 0) return QStringLiteral("X:");
    if (entry == 1) return QStringLiteral("Y:");
    return QStringLiteral("Extern %1:").arg(entry - 1);
}

int SwitchButton(int sw) { return sw == 0 ? IDC_SATIN_SWITCH1 : IDC_SATIN_SWITCH2; }
int InstalledCheck(int sw) { return sw == 0 ? IDC_SATIN_INSTALLED1 : IDC_SATIN_INSTALLED2; }

// The template holds the full twelve-row layout. For a twin, OnInitDialog relabels and hides
// controls instead of using a second template.
int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_SAT_EINGANG, [] {
        using ui::Kind;
        ui::DialogTemplate t;
        t.resourceId = IDD_SAT_EINGANG;
        t.caption = QStringLiteral("Eingangsparameter");
        t.cx = 400;
        t.cy = 262;
        t.controls = {
            {IDC_SATIN_INPUT_GROUP, Kind::GroupBox, QStringLiteral("Belegung der SAT-Eingänge"), 7, 7, 250, 248, 0, 0},
            {-1, Kind::Label, QStringLiteral("Satellit"), 50, 19, 80, 8, 0, 0},
            {-1, Kind::Label, QStringLiteral("Polaris. / Band"), 134, 19, 64, 8, 0, 0},
            {-1, Kind::Label, QStringLiteral("LNC (MHz)"), 202, 19, 48, 8, 0, 0},
        };
        for (int e = 0; e < kRows; ++e) {
            // Rows are 18 units apart: row 0 sits at 31 and row 11 at 229, inside the group box
            // that ends at 255.
            const int y = 31 + 18 * e;
            const SatInputRow r = Row(e);
            t.controls.push_back({IDC_SATIN_LABEL_FIRST + e, Kind::Label, RowLabel(e), 12, y + 2, 36, 8, 0, 0});
            t.controls.push_back({r.satellite, Kind::Combo, QString(), 50, y, 80, 120, ui::S_DROPLIST | ui::S_VSCROLL, 0});
            t.controls.push_back({r.band, Kind::Combo, QString(), 134, y, 64, 60, ui::S_DROPLIST, 0});
            t.controls.push_back({r.oscillator, Kind::Combo, QString(), 202, y, 48, 60, ui::S_DROPDOWN, 0});
        }
        const std::vector<ui::ControlTemplate> more{
            {IDC_SATIN_SUPPLY_GROUP, Kind::GroupBox, QStringLiteral("LNC-Speisespannung"), 264, 7, 129, 40, 0, 0},
            {IDC_SATIN_SUPPLY_ON, Kind::Radio, QStringLiteral("eingeschaltet"), 272, 19, 100, 10, ui::S_GROUP, 0},
            {IDC_SATIN_SUPPLY_OFF, Kind::Radio, QStringLiteral("ausgeschaltet"), 272, 31, 100, 10, 0, 0},
            {IDC_SATIN_OPTIONS1, Kind::GroupBox, QStringLiteral("Optionen für Extern 1-5"), 264, 52, 129, 86, 0, 0},
            {IDC_SATIN_INSTALLED1, Kind::CheckBox, QStringLiteral("Multischalteransteuerung \ninstalliert"), 272, 64,
             115, 18, ui::S_GROUP | ui::S_MULTILINE, 0},
            {IDC_SATIN_SWITCH1, Kind::Button, QStringLiteral("\nSchaltfunktionen definieren \n\nund programmieren\n\n"),
             272, 86, 115, 46, ui::S_MULTILINE, 0},
            {IDC_SATIN_OPTIONS2, Kind::GroupBox, QStringLiteral("Optionen für Extern 6-10"), 264, 143, 129, 86, 0, 0},
            {IDC_SATIN_INSTALLED2, Kind::CheckBox, QStringLiteral("Multischalteransteuerung \ninstalliert"), 272, 155,
             115, 18, ui::S_MULTILINE, 0},
            {IDC_SATIN_SWITCH2, Kind::Button, QStringLiteral("\nSchaltfunktionen definieren \n\nund programmieren\n\n"),
             272, 177, 115, 46, ui::S_MULTILINE, 0},
            {ui::IDOK, Kind::Button, QStringLiteral("&Schließen"), 343, 241, 50, 14, ui::S_DEFAULT, 0},
        };
        t.controls.insert(t.controls.end(), more.begin(), more.end());
        return t;
    });
    return IDD_SAT_EINGANG;
}

// Looks up g_currentUnit on each call, so the reference belongs to the unit that is current at
// that moment.
UnitHeader& Header() { return g_units[g_currentUnit].header; }
MultiswitchData& Switches() { return g_units[g_currentUnit].multiswitch; }

}  // namespace

SAT_EingangDlg::SAT_EingangDlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {
    using ui::Notify;
    for (int sw = 0; sw < 2; ++sw) {
        On(InstalledCheck(sw), Notify::Clicked, [this, sw] { OnInstalled(sw); });
        On(SwitchButton(sw), Notify::Clicked, [this, sw] { OnSwitchFunctions(sw); });
    }
    // All twelve rows are connected because m_twin is not known before OnInitDialog. OnBandChange
    // ignores the rows a twin does not have.
    for (int e = 0; e < kRows; ++e) On(Row(e).band, Notify::SelChange, [this, e] { OnBandChange(e); });
}

int SAT_EingangDlg::RowCount() const { return m_twin ? kTwinRows : kRows; }

bool SAT_EingangDlg::OnInitDialog() {
    // Must come before the first RowCount call, which depends on it.
    m_twin = Header().U8(UnitHeader::kDeviceType) == kDeviceTwoSlotTwin;

    const QStringList satellites = LoadSatelliteChoices(this, g_useImportedSatDb != 0);
    // Fills the lists of all twelve rows. The ones a twin does not use are hidden further down.
    for (int e = 0; e < kRows; ++e) {
        const SatInputRow r = Row(e);
        FillSatelliteCombo(Combo(r.satellite), satellites);
        FillBandAndOscillatorCombos(Combo(r.band), &Combo(r.oscillator));
    }
    // Starts as switched on. Only a stored 'A' changes this at the end, so any other byte shows as
    // on and is stored as 'E' when the dialog closes.
    CheckRadioButton(IDC_SATIN_SUPPLY_ON, IDC_SATIN_SUPPLY_OFF, IDC_SATIN_SUPPLY_ON);

    for (int sw = 0; sw < 2; ++sw) {
        const bool installed = Switches().U8(M::Offset(sw, M::kInstalled)) != 0;
        CheckButton(InstalledCheck(sw), installed ? ui::BST_CHECKED : ui::BST_UNCHECKED);
        // The button for the switch functions can be used only while its multiswitch is marked as
        // installed. OnInstalled keeps the same rule.
        EnableItem(SwitchButton(sw), installed);
    }

    if (m_twin) {
        SetItemText(IDC_SATIN_INPUT_GROUP, QStringLiteral("Belegung der SAT-Eingänge 1-A / 2-A"));
        SetItemText(IDC_SATIN_SUPPLY_GROUP, QStringLiteral("LNC-Speisespannung für 1-A"));
        const char* const labels[] = {"1-A:", "2-A:", "1-B:", "2-B:"};
        for (int e = 0; e < kTwinRows; ++e) SetItemText(IDC_SATIN_LABEL_FIRST + e, QString::fromLatin1(labels[e]));
        for (int id : {IDC_SATIN_OPTIONS1, IDC_SATIN_OPTIONS2, IDC_SATIN_INSTALLED1, IDC_SATIN_INSTALLED2,
                       IDC_SATIN_SWITCH1, IDC_SATIN_SWITCH2})
            ShowItem(id, false);
        // Rows 4 to 11 disappear with their labels. Their header entries are neither shown nor
        // stored for a twin and keep their bytes.
        for (int e = kTwinRows; e < kRows; ++e) {
            const SatInputRow r = Row(e);
            for (int id : {IDC_SATIN_LABEL_FIRST + e, r.satellite, r.band, r.oscillator}) ShowItem(id, false);
        }
    }

    // Needs the filled lists from above, since the stored values are shown in these combo boxes.
    for (int e = 0; e < RowCount(); ++e)
        ShowSatInputRow(*this, Header().satInputs[e], Row(e), UnlistedOscillator::Shown);

    for (int e = kFirstUnusedEntry; e < kSatInputsPerUnit; ++e) Header().satInputs[e].Clear();
    if (Header().U8(UnitHeader::kSupplyFlags) == kSupplyOff)
        CheckRadioButton(IDC_SATIN_SUPPLY_ON, IDC_SATIN_SUPPLY_OFF, IDC_SATIN_SUPPLY_OFF);
    return true;
}

// Stores row by row and stops at the first refused one. The rows before it are in the header by
// then, and the dialog stays open for the correction.
bool SAT_EingangDlg::StoreRows() {
    const QString refusal = QStringLiteral("Eine eingegebene LNC-Frequenz ist ungültig!");
    for (int e = 0; e < RowCount(); ++e)
        if (!StoreSatInputRow(*this, Header().satInputs[e], Row(e), refusal)) return false;
    return true;
}

// The supply byte is written only after all rows were accepted.
void SAT_EingangDlg::OnOK() {
    if (!StoreRows()) return;
    const bool on = GetCheckedRadioButton(IDC_SATIN_SUPPLY_ON, IDC_SATIN_SUPPLY_OFF) == IDC_SATIN_SUPPLY_ON;
    Header().SetU8(UnitHeader::kSupplyFlags, on ? kSupplyOn : kSupplyOff);
    EndDialog(ui::IDOK);
}

// Writes the installed byte at once, without waiting for OnOK, and enables or greys the matching
// button.
void SAT_EingangDlg::OnInstalled(int sw) {
    const bool installed = IsButtonChecked(InstalledCheck(sw)) == ui::BST_CHECKED;
    EnableItem(SwitchButton(sw), installed);
    Switches().SetU8(M::Offset(sw, M::kInstalled), installed ? 1 : 0);
}

void SAT_EingangDlg::OnSwitchFunctions(int sw) {
    // Only the shown, enabled button opens the multiswitch.
    const ui::Control* button = Item(SwitchButton(sw));
    if (m_twin || !button || !button->IsVisible() || !button->IsEnabled()) return;
    DiseqcDlg dlg(this);
    // The dialog has to know which of the two multiswitches it edits before it runs.
    dlg.SetInputIndex(sw);
    dlg.DoModal();
}

// For a twin, RowCount is 4, so entries 4 to 11 are left alone.
void SAT_EingangDlg::OnBandChange(int entry) {
    if (entry < RowCount()) ApplyBandChange(*this, Header().satInputs[entry], Row(entry));
}
