/*
 * Lets the user choose between USB and a COM port, working on useUsb and comPort, which the caller
 * can set before the dialog opens. OnInitDialog fills the controls from them, and only OnOK writes
 * them back.
 */
#include "shell/Seri_Portdlg.h"

#include "resources/MainFrameIds.h"
#include "resources/MainFrameResources.h"

#include <algorithm>

namespace {

constexpr int kComPorts = 50;

// Registers the resources before the base class is constructed with the template number.
int RegisteredTemplate() {
    res::RegisterMainFrameResources();
    return IDD_SERI_PORT;
}

}  // namespace

Seri_Portdlg::Seri_Portdlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {
    On(IDC_SERI_PORT_USB, ui::Notify::Clicked, &Seri_Portdlg::UpdateEnabling);
}

bool Seri_Portdlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    CheckButton(IDC_SERI_PORT_USB, useUsb ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    ui::ComboBox& combo = Combo(IDC_SERI_PORT_COM);
    for (int port = 1; port <= kComPorts; ++port) combo.AddString(QStringLiteral("COM %1").arg(port));
    // The list index is the port minus 1; a comPort of 0 selects COM 1, and 99 selects COM 50.
    combo.SetCurSel(std::clamp(comPort, 1, kComPorts) - 1);
    UpdateEnabling();
    return true;
}

// The COM port counts only while USB is not chosen.
void Seri_Portdlg::UpdateEnabling() {
    EnableItem(IDC_SERI_PORT_COM, IsButtonChecked(IDC_SERI_PORT_USB) != ui::BST_CHECKED);
}

void Seri_Portdlg::OnOK() {
    comPort = Combo(IDC_SERI_PORT_COM).GetCurSel() + 1;
    useUsb = IsButtonChecked(IDC_SERI_PORT_USB) == ui::BST_CHECKED;
    EndDialog(ui::IDOK);
}
