#pragma once
// "Information": the program's name and version, and the update check that
// looks on the update server for a newer program archive, downloads it and
// unpacks it into a folder of its own.
#include "platform/ui/Dialog.h"

#include <QString>

namespace ui {
class ProgressBar;
}
namespace io {
class FtpClient;
}

class CAboutDlg : public ui::Dialog {
public:
    explicit CAboutDlg(ui::Window* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;
    bool OnCommand(int id, ui::Notify n) override;

    void OnCheckForUpdates();

    ui::ProgressBar* progress = nullptr;
    int updateReady = 0;          // 1 after a downloaded update was unpacked
    qint64 serverFileTime = -1;   // last-write time of the archive on the server (s since 1970)
    int serverVersion = 100;      // major * 100 + minor of the archive on the server

private:
    void ShowTransfer(bool show);
    void ShowWriteError();
    // "Der Download ist fehlgeschlagen!", with the reason when there is one.
    void ShowDownloadFailure(const QString& reason);
    bool DownloadAndUnpack(io::FtpClient& ftp, const QString& name, qint64 length);
};
