#pragma once
// Switches the project's MTP password protection on (with a new password)
// or off (with the current one).
#include "platform/ui/Dialog.h"

inline constexpr int IDD_PASSWORTSCHUTZ_MTP = 200;
inline constexpr int IDC_MTP_PROTECTION = 1551;

class PasswortschutzMTPDlg : public ui::Dialog {
public:
    explicit PasswortschutzMTPDlg(ui::Window* parent = nullptr);

    int m_protection = 0;   // the check box

    void DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnProtectionClicked();
    void SwitchOff();
    void SwitchOn();
    void SetBox(int on);
};
