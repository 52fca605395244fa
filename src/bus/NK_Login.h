#pragma once
// The login dialog of the bus controller: IP address, user name and
// password. One object lives for the whole program run, so what was entered
// is offered again at the next login; the password stays in memory only.
#include <QString>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

inline constexpr int IDD_NK_LOGIN = 244;
inline constexpr int IDC_LOGIN_USER = 1855;
inline constexpr int IDC_LOGIN_PASSWORD = 1856;
inline constexpr int IDC_LOGIN_IP = 1857;
inline constexpr int IDC_LOGIN_PASSWORD_LABEL = 2478;
inline constexpr int kLoginFocusTimer = 106;
inline constexpr int kLoginFieldChars = 15;

class NK_Login : public ui::Dialog {
public:
    NK_Login();
    ~NK_Login() override;

    void DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnTimer(int timerId) override;

    QString ipAddress;          // "%d.%d.%d.%d"
    QString userName;
    QString password;
    int focusTarget = IDC_LOGIN_PASSWORD;
    bool confirmAtOnce = false;   // the remote start confirms the dialog as soon as it is shown
};

// g_loginDialog: the one login dialog object, created on first use (no
// widget may exist before the application object).
NK_Login& LoginDialog();

// An IP address field takes four numbers of up to three digits separated by
// points, nothing else, as typed or pasted; texts the program sets stand.
void AcceptIpAddressOnly(ui::Edit& edit);
