/*
 * Fills the labels of two modal dialogs that break down an error row, one for a base unit and one
 * for a SAT-IF field, without reading the bus. RunStatusDetailDialog builds the one for the kind,
 * sets the row and runs it; OnInitDialog then gets a look and a text per line from the status
 * helpers and paints them. The row must be set before DoModal, since the labels are filled once,
 * at opening.
 */
#include "monitoring/KopfstellenstatusdetailDlg.h"

#include "model/Store.h"
#include "monitoring/MonitoringIds.h"
#include "monitoring/StatusDetails.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/controls/CLabel.h"

namespace {

// Channel labels take consecutive IDs from a first one, so both ranges need a free ID for every
// slot. Rows are 13 apart: index 7 lies at y 78 + 91 = 169 and ends at 179, inside the box that
// ends at 186.
ui::DialogTemplate BuildUnitTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KOPFSTELLENSTATUS_DETAIL;
    t.caption = QStringLiteral("Fehlerstatus");
    t.cx = 386;
    t.cy = 212;
    auto& c = t.controls;
    c.push_back({-1, ui::Kind::GroupBox, QStringLiteral("Grundeinheit"), 7, 7, 372, 42, 0, 0});
    // The supply captions have IDs of their own because ShowUnitStatus rewrites the first and can
    // hide the second. In the field dialog they are fixed and use -1.
    c.push_back({IDC_DETAIL_POWER_A_CAPTION, ui::Kind::Label, QStringLiteral("Power A: "), 16, 20, 40, 8, 0, 0});
    c.push_back({IDC_DETAIL_LINE_1, ui::Kind::Label, QString(), 60, 19, 120, 10, ui::S_CENTER | ui::S_BORDER, 0});
    c.push_back({IDC_DETAIL_POWER_B_CAPTION, ui::Kind::Label, QStringLiteral("Power B: "), 16, 33, 40, 8, 0, 0});
    c.push_back({IDC_DETAIL_LINE_2, ui::Kind::Label, QString(), 60, 32, 120, 10, ui::S_CENTER | ui::S_BORDER, 0});
    c.push_back({-1, ui::Kind::GroupBox, QStringLiteral("Einsteckkarten"), 7, 54, 372, 132, 0, 0});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("Kanal  A"), 36, 66, 164, 8, ui::S_CENTER, 0});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("Kanal  B"), 206, 66, 164, 8, ui::S_CENTER, 0});
    for (int row = 0; row < kSlotsPerUnit; ++row) {
        const int y = 78 + 13 * row;
        c.push_back({-1, ui::Kind::Label, QStringLiteral("%1.").arg(row + 1), 14, y + 1, 18, 8, ui::S_RIGHT, 0});
        c.push_back({IDC_DETAIL_CHANNEL_A_FIRST + row, ui::Kind::Label, QString(), 36, y, 164, 10,
                     ui::S_CENTER | ui::S_BORDER, 0});
        c.push_back({IDC_DETAIL_CHANNEL_B_FIRST + row, ui::Kind::Label, QString(), 206, y, 164, 10,
                     ui::S_CENTER | ui::S_BORDER, 0});
    }
    c.push_back({ui::IDOK, ui::Kind::Button, QStringLiteral("&Schließen"), 309, 192, 70, 14, ui::S_DEFAULT, 0});
    return t;
}

ui::DialogTemplate BuildFieldTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KOPFSTELLENSTATUS_DETAIL_Z711;
    t.caption = QStringLiteral("Fehlerstatus");
    t.cx = 250;
    t.cy = 150;
    auto& c = t.controls;
    c.push_back({-1, ui::Kind::GroupBox, QStringLiteral("SAT-ZF-Vorverteiler"), 7, 7, 236, 42, 0, 0});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("Power A: "), 16, 20, 50, 8, 0, 0});
    c.push_back({IDC_DETAIL_LINE_1, ui::Kind::Label, QString(), 80, 19, 100, 10, ui::S_CENTER | ui::S_BORDER, 0});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("Power B: "), 16, 33, 50, 8, 0, 0});
    c.push_back({IDC_DETAIL_LINE_2, ui::Kind::Label, QString(), 80, 32, 100, 10, ui::S_CENTER | ui::S_BORDER, 0});
    for (int input = 0; input < 2; ++input) {
        const int y = 54 + 32 * input;
        c.push_back({-1, ui::Kind::GroupBox, QStringLiteral("%1. SAT-Eingang").arg(input + 1), 7, y, 236, 28, 0, 0});
        c.push_back({-1, ui::Kind::Label, QStringLiteral("Fernspeisung:"), 16, y + 13, 60, 8, 0, 0});
        c.push_back({input == 0 ? IDC_DETAIL_REMOTE_1 : IDC_DETAIL_REMOTE_2, ui::Kind::Label, QString(), 80, y + 12,
                     100, 10, ui::S_CENTER | ui::S_BORDER, 0});
    }
    c.push_back({ui::IDOK, ui::Kind::Button, QStringLiteral("&Schließen"), 173, 128, 70, 14, ui::S_DEFAULT, 0});
    return t;
}

// Called while the base class is being constructed, so the template is registered before
// ui::Dialog receives its ID. FieldTemplate follows the same order.
int UnitTemplate() {
    ui::RegisterTemplateOnce(IDD_KOPFSTELLENSTATUS_DETAIL, &BuildUnitTemplate);
    return IDD_KOPFSTELLENSTATUS_DETAIL;
}

int FieldTemplate() {
    ui::RegisterTemplateOnce(IDD_KOPFSTELLENSTATUS_DETAIL_Z711, &BuildFieldTemplate);
    return IDD_KOPFSTELLENSTATUS_DETAIL_Z711;
}

// Attaches the template's plain label as a CLabel on the way, so these dialogs need no separate
// attaching loop before they paint.
void Show(ui::Window& dlg, int id, const LabelState& state) { PaintStatus(CLabel::Attach(dlg, id), state.look, state.text); }

}  // namespace

KopfstellenstatusdetailDlg::KopfstellenstatusdetailDlg(ui::Window* parent) : ui::Dialog(UnitTemplate(), parent) {}

bool KopfstellenstatusdetailDlg::OnInitDialog() {
    ShowUnitStatus();
    return ui::Dialog::OnInitDialog();
}

// Reads everything from the store for the index in m_row. The helper decides whether there is a
// second supply line; if not, its caption and its label are hidden together, so no caption is left
// beside an empty place.
void KopfstellenstatusdetailDlg::ShowUnitStatus() {
    const int unit = m_row;
    SetWindowText(QStringLiteral("Fehlerstatus der %1. Grundeinheit!").arg(unit + 1));
    const SupplyLines lines = UnitSupplyLines(unit);
    SetItemText(IDC_DETAIL_POWER_A_CAPTION, lines.firstCaption);
    ShowItem(IDC_DETAIL_POWER_B_CAPTION, lines.secondShown);
    ShowItem(IDC_DETAIL_LINE_2, lines.secondShown);
    Show(*this, IDC_DETAIL_LINE_1, lines.first);
    Show(*this, IDC_DETAIL_LINE_2, lines.second);
    const int deviceType = g_units[unit].header.U8(UnitHeader::kDeviceType);
    for (int slot = 0; slot < kSlotsPerUnit; ++slot) {
        // A row the device type does not use is not hidden: it keeps its number and the empty
        // labels of the template.
        if (!CardRowShown(deviceType, slot)) continue;
        const ChannelStates channels = CardChannelStates(unit, slot);
        Show(*this, IDC_DETAIL_CHANNEL_A_FIRST + slot, channels.a);
        Show(*this, IDC_DETAIL_CHANNEL_B_FIRST + slot, channels.b);
    }
}

KopfstellenstatusdetailZ711Dlg::KopfstellenstatusdetailZ711Dlg(ui::Window* parent) : ui::Dialog(FieldTemplate(), parent) {}

bool KopfstellenstatusdetailZ711Dlg::OnInitDialog() {
    ShowFieldStatus();
    return ui::Dialog::OnInitDialog();
}

void KopfstellenstatusdetailZ711Dlg::ShowFieldStatus() {
    SetWindowText(QStringLiteral("Fehlerstatus des %1. SAT-ZF-Vorverteilers").arg(m_row + 1));
    const FieldLabels labels = FieldStatusLabels(m_row);
    Show(*this, IDC_DETAIL_LINE_1, labels.powerA);
    Show(*this, IDC_DETAIL_LINE_2, labels.powerB);
    Show(*this, IDC_DETAIL_REMOTE_1, labels.remote1);
    Show(*this, IDC_DETAIL_REMOTE_2, labels.remote2);
}

// Kind 1 opens the field dialog, any other value the one for base units. The number counts from 1
// and SetRowNumber turns it into an index, so row 14 shows index 13.
int RunStatusDetailDialog(ui::Window* parent, int kind, int rowNumber) {
    if (kind == 1) {
        KopfstellenstatusdetailZ711Dlg dlg(parent);
        dlg.SetRowNumber(rowNumber);
        return dlg.DoModal();
    }
    KopfstellenstatusdetailDlg dlg(parent);
    dlg.SetRowNumber(rowNumber);
    return dlg.DoModal();
}
