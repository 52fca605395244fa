/*
 * Lets the user edit the four FTP values in plain text fields. The caller fills the public strings
 * before DoModal() and reads them afterwards; DoDataExchange() moves them to and from the fields.
 */
#include "satellite/dialogs/FTP_ServerDlg.h"

#include "platform/ui/DialogTemplate.h"
#include "satellite/dialogs/SatelliteDialogIds.h"

namespace {

// Limits both the typing and the values taken back.
constexpr int kMaxChars = 255;

int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_FTP_SERVER, [] {
        using ui::Kind;
        ui::DialogTemplate t;
        t.resourceId = IDD_FTP_SERVER;
        t.caption = QStringLiteral("FTP-Server");
        t.cx = 250;
        t.cy = 100;
        const struct {
            int id;
            const char* label;
            unsigned style;
        } rows[] = {{IDC_FTPS_SERVER, "Server:", 0u},
                    {IDC_FTPS_FOLDER, "Verzeichnis:", 0u},
                    {IDC_FTPS_USER, "Benutzername:", 0u},
                    {IDC_FTPS_PASSWORD, "Passwort:", ui::S_PASSWORD}};
        // The rows start at 9, 27, 45 and 63; the last field ends at 75, just above the button at
        // 80.
        int y = 9;
        for (const auto& r : rows) {
            t.controls.push_back({-1, Kind::Label, QString::fromUtf8(r.label), 7, y + 2, 55, 8, 0, 0});
            t.controls.push_back({r.id, Kind::Edit, QString(), 64, y, 178, 12, r.style, kMaxChars});
            y += 18;
        }
        t.controls.push_back({ui::IDOK, Kind::Button, QStringLiteral("&Schließen"), 192, 80, 50, 14, ui::S_DEFAULT, 0});
        return t;
    });
    return IDD_FTP_SERVER;
}

}  // namespace

FTP_ServerDlg::FTP_ServerDlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {}

void FTP_ServerDlg::DoDataExchange(bool save) {
    // Both arrays must keep the same order, as the index alone ties a string to its field.
    QString* values[] = {&server, &folder, &user, &password};
    const int ids[] = {IDC_FTPS_SERVER, IDC_FTPS_FOLDER, IDC_FTPS_USER, IDC_FTPS_PASSWORD};
    for (int i = 0; i < 4; ++i) {
        if (save)
            *values[i] = GetItemText(ids[i]).left(kMaxChars);
        else
            SetItemText(ids[i], *values[i]);
    }
}

void FTP_ServerDlg::OnCancel() {
    // The fields must be read before EndDialog(), while the dialog is still open.
    UpdateData(true);
    EndDialog(ui::IDCANCEL);
}
