#pragma once
// The pieces of the satellite database download that need no window: the
// server settings of ornix_pc_ftp.cfg, which server names may become local
// files, the download volume text and the date of the backup folder.
#include <QDate>
#include <QString>

#include "model/SectionFile.h"

struct FtpDatabaseSettings {
    QString server;     // "host" or "host:port"
    QString folder;     // the folder of the databases on the server
    QString user;
    QString password;
};

// The maker's public server for satellite databases. It has no name yet:
// while this is empty a refresh ends with the connection message.
inline constexpr char kDefaultDatabaseServer[] = "";

FtpDatabaseSettings DefaultFtpDatabaseSettings();
// "[FTP_Settings]" of ornix_pc_ftp.cfg in the program directory; the
// defaults when the file or the section is missing or server and password
// are both empty.
FtpDatabaseSettings ReadFtpDatabaseSettings();
// Why ornix_pc_ftp.cfg was not read, naming it, when it exists but cannot
// be read; empty otherwise.
QString FtpDatabaseSettingsUnreadText();
// The same for the settings dialog, which writes the file when it closes:
// a file that is there but could not be read is reported as left as it is,
// gives the defaults and Kept, and must not be written.
RewriteRead ReadFtpDatabaseSettings(ui::Window* owner, FtpDatabaseSettings& s);
// Writes the four values (the defaults when server and password are both
// empty, and then s holds them too), replacing the file only when it was
// written whole and readable by its owner alone. False when it could not be.
bool WriteFtpDatabaseSettings(FtpDatabaseSettings& s);

// Server tables hold names of at most this many characters.
inline constexpr int kMaxDatabaseNameChars = 49;
// A name of the server that may become a local file: one plain name of at
// most 49 characters ending in ".sat" (any case), no "..", no control character.
bool IsSatelliteDatabaseName(const QString& name);

// The size of the checked files: "%d KB" up to 1,000,000 bytes, above that
// "%.3f MB" with a decimal comma.
QString FormatDownloadVolume(qint64 bytes);

// The date of the backup folder "<year>_<month>_<day>_old": today in UTC,
// or what a test sets (nullptr returns to the clock).
QDate BackupDate();
using BackupDateSource = QDate (*)();
void SetBackupDateSource(BackupDateSource source);
