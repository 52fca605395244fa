#pragma once
// The satellite databases on the FTP server beside those installed in the
// folder Satelliten: refresh both views, download the checked server files
// (the old local file first goes into a dated backup folder) and delete
// checked local files.
#include <QString>
#include <memory>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "satellite/dialogs/FtpDatabaseSettings.h"

class CLabel;
class CTreeCtrlColor;
namespace io { class FtpClient; }

class FTP_DownloadDlg : public ui::Dialog {
public:
    explicit FTP_DownloadDlg(ui::Window* parent = nullptr);
    ~FTP_DownloadDlg() override;

    struct FileRow {
        QString name;
        qint64 size = 0;
        qint64 modified = -1;   // seconds since 1970, UTC
        ui::TreeItem item = 0;
    };
    static constexpr int kMaxFiles = 100;

    const std::vector<FileRow>& ServerFiles() const { return server_; }
    const std::vector<FileRow>& LocalFiles() const { return local_; }
    const QString& LocalFolder() const { return folder_; }

    bool OnInitDialog() override;
    void OnTimer(int timerId) override;

private:
    std::unique_ptr<io::FtpClient> Connect();
    void ListLocalFiles();
    void AddRow(CTreeCtrlColor& tree, FileRow& row);
    void Recolour();
    void ShowVolume();
    void CheckAllServerFiles(bool on);
    // Downloads one server file into the local folder; true when it is in place.
    bool DownloadFile(io::FtpClient& ftp, const FileRow& row, int& moved);
    // "... konnte nicht geladen werden" for name, with the reason when there is one.
    void ShowLoadFailure(const QString& name, const QString& reason);

    void OnRefresh();
    void OnDownload();
    void OnDeleteLocal();
    void OnSettings();
    void OnSelectNewer();
    void OnTick(int treeId);

    QString folder_;
    FtpDatabaseSettings settings_;
    std::vector<FileRow> server_;
    std::vector<FileRow> local_;
    bool firstTick_ = true;
    bool clicked_ = false;
    bool refreshing_ = false;
    CTreeCtrlColor* serverTree_ = nullptr;
    CTreeCtrlColor* localTree_ = nullptr;
    CLabel* volume_ = nullptr;
};
