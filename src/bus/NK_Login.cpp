/*
 * Asks for the address and the credentials of the bus controller and keeps them in one long-lived
 * dialog object. OnInitDialog adapts the fields to the controller type and may start a short
 * timer, which then either confirms the dialog or places the focus. OnOK checks the input and ends
 * the dialog only when it is complete. The address travels through OnInitDialog and OnOK, the
 * other two fields through DoDataExchange.
 */
#include "bus/NK_Login.h"

#include "model/Store.h"
#include "model/TypedIpAddress.h"

namespace {

using ui::Kind;

ui::DialogTemplate LoginTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_NK_LOGIN;
    t.caption = QStringLiteral("Buscontroller User-Login");
    t.cx = 186;
    t.cy = 82;
    t.controls = {
        {-1, Kind::Label, QStringLiteral("IP-Adresse:"), 10, 10, 60, 8, 0, 0},
        {IDC_LOGIN_IP, Kind::Edit, QString(), 76, 8, 100, 13, 0, kLoginFieldChars},
        {-1, Kind::Label, QStringLiteral("Benutzername:"), 10, 28, 60, 8, 0, 0},
        {IDC_LOGIN_USER, Kind::Edit, QString(), 76, 26, 100, 13, 0, kLoginFieldChars},
        {IDC_LOGIN_PASSWORD_LABEL, Kind::Label, QStringLiteral("Passwort:"), 10, 46, 60, 8, 0, 0},
        {IDC_LOGIN_PASSWORD, Kind::Edit, QString(), 76, 44, 100, 13, ui::S_PASSWORD, kLoginFieldChars},
        {ui::IDOK, Kind::Button, QStringLiteral("OK"), 68, 62, 50, 14, ui::S_DEFAULT, 0},
    };
    return t;
}

// For this combination the login needs only an identification code, so the user name field is
// disabled.
bool IsIpGateway() {
    return g_busController.U8(BusControllerBlock::kModemType) == 2 &&
           g_busController.U8(BusControllerBlock::kControllerGeneration) == 2;
}

}  // namespace

void AcceptIpAddressOnly(ui::Edit& edit) { edit.SetInputRule(ui::IR_IP_ADDRESS); }

NK_Login::NK_Login() : ui::Dialog(ui::RegisterTemplateOnce(IDD_NK_LOGIN, &LoginTemplate)) {}

NK_Login::~NK_Login() = default;

void NK_Login::DoDataExchange(bool save) {
    if (save) {
        userName = GetItemText(IDC_LOGIN_USER).left(kLoginFieldChars);
        password = GetItemText(IDC_LOGIN_PASSWORD).left(kLoginFieldChars);
    } else {
        SetItemText(IDC_LOGIN_USER, userName.left(kLoginFieldChars));
        SetItemText(IDC_LOGIN_PASSWORD, password.left(kLoginFieldChars));
    }
}

bool NK_Login::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    AcceptIpAddressOnly(EditItem(IDC_LOGIN_IP));
    if (IsIpGateway()) {
        SetWindowText(QStringLiteral("NK 3 (IP-Gateway) Login"));
        EnableItem(IDC_LOGIN_USER, false);
        SetItemText(IDC_LOGIN_PASSWORD_LABEL, QStringLiteral("Ident.-Code:"));
    }
    SetItemText(IDC_LOGIN_IP, IpAddressFieldText(ipAddress));
    const Typed<IpAddress> ip = ReadIpAddress(ipAddress);
    // Without a usable stored address no timer runs, so neither the focus is moved nor
    // confirmAtOnce looked at.
    if (ip && !ip.value->IsZero()) {
        // The user name gets the focus only when a password is present and the name is missing.
        focusTarget = password.isEmpty() || !userName.isEmpty() ? IDC_LOGIN_PASSWORD : IDC_LOGIN_USER;
        SetTimer(kLoginFocusTimer, 10);
    }
    return true;
}

void NK_Login::OnTimer(int timerId) {
    if (timerId != kLoginFocusTimer) return;
    // Stopped first, because OnOK can open a message box during which the timer could fire again.
    KillTimer(kLoginFocusTimer);
    if (confirmAtOnce) {
        // Cleared before the call, so input that OnOK rejects is not confirmed again at the next
        // opening.
        confirmAtOnce = false;
        OnOK();
    }
    // OnOK may have ended the dialog just above; the focus is set only while it still runs.
    if (IsModalRunning())
        if (ui::Control* c = Item(focusTarget)) c->SetFocus();
}

void NK_Login::OnOK() {
    const Typed<IpAddress> ip = ReadIpAddress(GetItemText(IDC_LOGIN_IP));
    // An invalid entry leaves the last valid address in place.
    if (ip) ipAddress = ip.value->Text();
    UpdateData(true);
    // The stored value 3 stands for the fourth generation, which alone requires a user name.
    const bool fourthGeneration = g_busController.U8(BusControllerBlock::kControllerGeneration) == 3;
    // An address whose last part is 0 is refused too, although it parses.
    if (!ip || ip.value->part[3] == 0 || password.isEmpty() || (fourthGeneration && userName.isEmpty())) {
        const QString text = fourthGeneration
                                 ? QStringLiteral("Bitte geben Sie eine gültige IP-Adresse, Benutzernamen und Passwort ein!")
                                 : QStringLiteral("Bitte geben Sie eine gültige IP-Adresse und Identifizierungscode ein!");
        ui::MessageBox(this, text, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
        // An address that is none is typed again.
        if (!ip) {
            EditItem(IDC_LOGIN_IP).SetFocus();
            EditItem(IDC_LOGIN_IP).SetSel(0, -1);
        }
        return;
    }
    EndDialog(ui::IDOK);
}

NK_Login& LoginDialog() {
    static NK_Login dialog;
    return dialog;
}
