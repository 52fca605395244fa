#pragma once
// The FTP server of the satellite databases: server, folder, user and
// password (shown as a password field).
#include "platform/ui/Dialog.h"

class FTP_ServerDlg : public ui::Dialog {
public:
    explicit FTP_ServerDlg(ui::Window* parent = nullptr);

    QString server, folder, user, password;

    void DoDataExchange(bool save) override;
    // The values are taken back however the dialog closes.
    void OnCancel() override;
};
