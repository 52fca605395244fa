/*
 * Lets the user pick the reports of a print job and a range of base units, and leaves the choice
 * in public members for the caller to read after the dialog closes. The check boxes pass through
 * DoDataExchange in both directions, while the two unit lists are filled in OnInitDialog and read
 * back in OnOK. The caller sets m_lcnAvailable before opening the dialog.
 */
#include "shell/DruckausgabeDlg.h"

#include "model/Store.h"
#include "platform/ui/Controls.h"

#include <utility>

namespace {

ui::DialogTemplate DruckausgabeTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_DRUCKAUSGABE;
    t.caption = QStringLiteral("Druckausgaben wählen");
    t.cx = 236;
    t.cy = 164;
    // Controls with the id -1 are frames and labels that the code does not address.
    t.controls = {
        {-1, ui::Kind::GroupBox, QStringLiteral("Kanalbelegungstabelle"), 7, 7, 222, 50, 0, 0},
        {IDC_PRINT_DIGITAL, ui::Kind::CheckBox, QStringLiteral("Digitale Programme"), 17, 19, 200, 10, 0, 0},
        {IDC_PRINT_ANALOG, ui::Kind::CheckBox, QStringLiteral("Analoge Programme"), 17, 31, 200, 10, 0, 0},
        {IDC_PRINT_RADIO, ui::Kind::CheckBox, QStringLiteral("Radioprogramme"), 17, 43, 200, 10, 0, 0},
        {-1, ui::Kind::GroupBox, QStringLiteral("Systemkonfiguration der"), 7, 62, 222, 32, 0, 0},
        {IDC_PRINT_FIRST_UNIT, ui::Kind::Combo, QString(), 17, 74, 85, 120, ui::S_DROPLIST | ui::S_VSCROLL, 0},
        {-1, ui::Kind::Label, QStringLiteral("bis zur "), 108, 76, 30, 8, 0, 0},
        {IDC_PRINT_LAST_UNIT, ui::Kind::Combo, QString(), 137, 74, 85, 120, ui::S_DROPLIST | ui::S_VSCROLL, 0},
        {IDC_PRINT_LCN, ui::Kind::CheckBox, QStringLiteral("Programmplatzbelegung (LCN / NIT)"), 17, 102, 205, 10, 0,
         0},
        {IDC_PRINT_CAM, ui::Kind::CheckBox, QStringLiteral("Serviceübersicht der CAM-Entschlüsselung"), 17, 116, 205,
         10, 0, 0},
        {ui::IDOK, ui::Kind::Button, QStringLiteral("&Druckvorgang starten"), 7, 141, 100, 15, ui::S_DEFAULT, 0},
        {ui::IDCANCEL, ui::Kind::Button, QStringLiteral("&Schließen"), 159, 141, 70, 15, 0, 0},
    };
    return t;
}

// Called while the base class argument is evaluated, so the template is registered before
// ui::Dialog is constructed with its id.
int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_DRUCKAUSGABE, DruckausgabeTemplate);
    return IDD_DRUCKAUSGABE;
}

}  // namespace

DruckausgabeDlg::DruckausgabeDlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {}

void DruckausgabeDlg::DoDataExchange(bool save) {
    const std::pair<int, int*> boxes[] = {{IDC_PRINT_DIGITAL, &m_printDigital},
                                          {IDC_PRINT_ANALOG, &m_printAnalog},
                                          {IDC_PRINT_RADIO, &m_printRadio},
                                          {IDC_PRINT_LCN, &m_printLcn},
                                          {IDC_PRINT_CAM, &m_printCam}};
    // One table drives both directions, so a new check box needs just one more pair. When saving,
    // any state other than checked is stored as 0.
    for (const auto& [id, member] : boxes) {
        if (save)
            *member = IsButtonChecked(id) == ui::BST_CHECKED ? 1 : 0;
        else
            CheckButton(id, *member ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    }
}

bool DruckausgabeDlg::OnInitDialog() {
    const bool result = ui::Dialog::OnInitDialog();
    ui::ComboBox& first = Combo(IDC_PRINT_FIRST_UNIT);
    ui::ComboBox& last = Combo(IDC_PRINT_LAST_UNIT);
    first.AddString(QStringLiteral("Kein Ausdruck"));
    const int units = g_project.I32(ProjectBlock::kUnitCount);
    // The first list has "Kein Ausdruck" at index 0 and so holds unit n at index n; the last list
    // has no such entry and holds unit n at index n - 1.
    for (int n = 1; n <= units; ++n) {
        const QString item = QString::number(n) + QStringLiteral(". Einheit");
        first.AddString(item);
        last.AddString(item);
    }
    // The start values print no configuration, but with the last unit preselected: picking a first
    // unit then covers everything up to the end.
    first.SetCurSel(0);
    last.SetCurSel(units - 1);
    EnableItem(IDC_PRINT_LCN, m_lcnAvailable != 0);
    return result;
}

void DruckausgabeDlg::OnOK() {
    UpdateData(true);
    // The two lists are offset by one entry, hence the + 1 for the last unit. Index 2 in both
    // means first unit 2 and last unit 3. A negative index in the first list becomes 0, no
    // printout.
    m_firstUnit = Combo(IDC_PRINT_FIRST_UNIT).GetCurSel();
    if (m_firstUnit < 0) m_firstUnit = 0;
    m_lastUnit = Combo(IDC_PRINT_LAST_UNIT).GetCurSel() + 1;
    EndDialog(ui::IDOK);
}
