/*
 * Lets the user fill in one service and hands it back through public fields. The caller sets them,
 * OnInitDialog copies them into the controls, and OnOK copies them back and closes only when the
 * name is filled and all three ids can be read. g_lcnHexDisplay decides which characters the id
 * fields take and how OnOK checks them.
 */
#include "network/LCN_InputDlg.h"

#include "network/LcnFiles.h"
#include "network/LcnRows.h"
#include "model/TypedNumber.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "resources/LcnDialogResources.h"

namespace {

// Runs while the base class's argument is evaluated, so the template is registered before
// ui::Dialog gets its id.
int RegisteredTemplate() {
    res::RegisterLcnInputTemplate();
    return IDD_LCN_INPUT;
}

// The position here is the type index. OnInitDialog fills the combo box in this order, and
// LcnIndexOfType has to agree with it.
constexpr const char* kTypes[] = {"SD-TV", "HD-TV", "Radio"};

}  // namespace

QString LcnTypeOfIndex(int index) { return QString::fromLatin1(kTypes[index >= 0 && index < 3 ? index : 0]); }

int LcnIndexOfType(const QString& type) {
    if (type == QLatin1String("HD-TV")) return 1;
    if (type == QLatin1String("Radio")) return 2;
    return 0;
}

LCN_InputDlg::LCN_InputDlg(ui::Window* owner) : ui::Dialog(RegisteredTemplate(), owner) {}

bool LCN_InputDlg::OnInitDialog() {
    if (!caption.isEmpty()) SetWindowText(caption);
    ui::ComboBox& types = Combo(IDC_LCNIN_TYPE);
    for (const char* t : kTypes) types.AddString(QString::fromLatin1(t));
    // An index outside 0 to 2 selects SD-TV, the same fallback as in LcnTypeOfIndex.
    types.SetCurSel(typeIndex >= 0 && typeIndex < 3 ? typeIndex : 0);
    SetItemText(IDC_LCNIN_NAME, name);
    SetItemText(IDC_LCNIN_SID, serviceId);
    SetItemText(IDC_LCNIN_TSID, tsId);
    SetItemText(IDC_LCNIN_ONID, onId);
    const QString unit = g_lcnHexDisplay ? QStringLiteral("hex.") : QStringLiteral("dez.");
    const unsigned rule = g_lcnHexDisplay ? ui::IR_HEX : ui::IR_DIGITS;
    ui::SetInputRules(*this, {{IDC_LCNIN_SID, rule}, {IDC_LCNIN_TSID, rule}, {IDC_LCNIN_ONID, rule}});
    for (int id : {IDC_LCNIN_SID_UNIT, IDC_LCNIN_TSID_UNIT, IDC_LCNIN_ONID_UNIT}) SetItemText(id, unit);
    return true;
}

void LCN_InputDlg::OnOK() {
    name = GetItemText(IDC_LCNIN_NAME);
    serviceId = GetItemText(IDC_LCNIN_SID);
    tsId = GetItemText(IDC_LCNIN_TSID);
    onId = GetItemText(IDC_LCNIN_ONID);
    // An id that is no 16-bit number in the shown format would be written
    // to the files as some other service.
    const bool hex = g_lcnHexDisplay != 0;
    // The first field the entry cannot take, where the user goes on typing.
    int refused = 0;
    // With a bad TS-ID and a bad ON-ID the focus goes to the TS-ID. The text fields already hold
    // the refused entries at this point; typeIndex changes only on success.
    if (name.isEmpty()) refused = IDC_LCNIN_NAME;
    else if (!ValidIdText(serviceId, hex)) refused = IDC_LCNIN_SID;
    else if (!ValidIdText(tsId, hex)) refused = IDC_LCNIN_TSID;
    else if (!ValidIdText(onId, hex)) refused = IDC_LCNIN_ONID;
    if (refused == 0) {
        typeIndex = Combo(IDC_LCNIN_TYPE).GetCurSel();
        EndDialog(ui::IDOK);
        return;
    }
    ui::MessageBox(this, QStringLiteral("Bitte geben Sie einen gültigen Namen, Typ, Service-ID,\nTS-ID und ON-ID ein!"),
                   QStringLiteral("Information"));
    FocusForRetyping(this, refused);
}
