/*
 * Runs the dialog whose check box switches the project's write protection. A click leads to
 * SwitchOn or SwitchOff, which ask for a password and change the project at once, not on closing.
 * Whatever the outcome, SetBox then brings the box back in line with the project, because the
 * click has already toggled it. The password bytes and their comparison come from the MtpPassword
 * functions.
 */
#include "planning/PasswortschutzMTPDlg.h"

#include "model/Store.h"
#include "planning/MtpPassword.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

namespace {

int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_PASSWORTSCHUTZ_MTP, [] {
        ui::DialogTemplate t;
        t.resourceId = IDD_PASSWORTSCHUTZ_MTP;
        t.caption = QStringLiteral("Passwortschutz für MTP-Funktion");
        t.cx = 180;
        t.cy = 60;
        t.controls = {
            {IDC_MTP_PROTECTION, ui::Kind::CheckBox, QStringLiteral("Passwortschutz für Schreibzugriffe"), 12, 12, 156,
             10, 0, 0},
            {ui::IDOK, ui::Kind::Button, QStringLiteral("&Schließen"), 118, 38, 50, 14, ui::S_DEFAULT, 0},
        };
        return t;
    });
    return IDD_PASSWORTSCHUTZ_MTP;
}

int ProjectProtection() { return g_project.U8(ProjectBlock::kMtpPasswordSet); }

// Marks the project as modified only on a real change, so closing the dialog untouched leaves it
// unmodified.
void SetProjectProtection(int on) {
    if (ProjectProtection() == on) return;
    g_project.SetU8(ProjectBlock::kMtpPasswordSet, static_cast<uint8_t>(on));
    g_projectModified = 1;
}

}  // namespace

PasswortschutzMTPDlg::PasswortschutzMTPDlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {
    On(IDC_MTP_PROTECTION, ui::Notify::Clicked, &PasswortschutzMTPDlg::OnProtectionClicked);
}

void PasswortschutzMTPDlg::DoDataExchange(bool save) {
    if (save)
        m_protection = IsButtonChecked(IDC_MTP_PROTECTION) == ui::BST_CHECKED ? 1 : 0;
    else
        CheckButton(IDC_MTP_PROTECTION, m_protection ? ui::BST_CHECKED : ui::BST_UNCHECKED);
}

bool PasswortschutzMTPDlg::OnInitDialog() {
    // Taken from the project before the base class initialises the dialog.
    m_protection = ProjectProtection() ? 1 : 0;
    return ui::Dialog::OnInitDialog();
}

void PasswortschutzMTPDlg::OnOK() {
    UpdateData(true);
    // The click handlers have kept box and project equal, so this normally changes nothing.
    SetProjectProtection(m_protection);
    EndDialog(ui::IDOK);
}

// Sets the field before the transfer, which copies it to the control.
void PasswortschutzMTPDlg::SetBox(int on) {
    m_protection = on;
    UpdateData(false);
}

// The click has toggled the box already; what happens depends on the
// project's protection, not on the box.
void PasswortschutzMTPDlg::OnProtectionClicked() {
    UpdateData(true);
    if (ProjectProtection())
        SwitchOff();
    else
        SwitchOn();
}

// Only the correct current password clears the protection. Cancel and a wrong password both fall
// through to the last line, which checks the box again. The stored password bytes stay as they
// are.
void PasswortschutzMTPDlg::SwitchOff() {
    PassworteingabeDlg prompt(this);
    prompt.prompt = QStringLiteral("Aktuelles Passwort eingeben:");
    if (prompt.DoModal() == ui::IDOK) {
        uint8_t typed[kMtpPasswordMaxLength + 1];
        TypedPasswordBytes(prompt.password, typed);
        if (VerifyMtpPassword(this, g_project.At(ProjectBlock::kMtpPassword), typed) == 1) {
            SetProjectProtection(0);
            SetBox(0);
            return;
        }
    }
    SetBox(1);
}

void PasswortschutzMTPDlg::SwitchOn() {
    PassworteingabeDlg prompt(this);
    prompt.prompt = QStringLiteral("Neues Passwort eingeben (max. 6 Zeichen):");
    if (prompt.DoModal() != ui::IDOK) {
        SetBox(0);
        return;
    }
    // IsValidMtpPassword also refuses an empty text; the separate test goes with the choice of
    // message below.
    if (prompt.password.isEmpty() || !IsValidMtpPassword(prompt.password)) {
        ui::MessageBox(this,
                       prompt.password.isEmpty()
                           ? QStringLiteral("Bitte geben Sie ein Passwort ein!")
                           : QStringLiteral("Das Passwort darf nur Buchstaben, Ziffern und druckbare ASCII-Zeichen "
                                            "enthalten!"),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        SetBox(0);
        return;
    }
    // The password is stored before the protection flag goes on, so the flag never guards the
    // project with an earlier password. Nothing has been stored on the refusals above.
    StoreMtpPassword(prompt.password);
    // A new password has to be entered before the next write.
    g_mtpUnlocked = 0;
    g_projectModified = 1;
    SetProjectProtection(1);
    SetBox(1);
}
