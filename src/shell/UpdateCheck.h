#pragma once
// The pieces of the update check that need no box: the server settings, the
// archive names and versions on the server, the block-wise copy with its
// progress steps and the unpacking of a downloaded archive.
#include <QByteArray>
#include <QString>
#include <functional>

// "[Update_Settings]" of ornix_pc_update.cfg in the program directory.
struct UpdateSettings {
    QString server;   // "host" or "host:port"; empty: no update server set
    QString user = QStringLiteral("anonymous");
    QString password = QStringLiteral("tamis");
};
UpdateSettings ReadUpdateSettings();

inline constexpr char kUpdateFolder[] = "PC-Software";
inline constexpr int kMaxUpdateNameChars = 99;

// A name of the server that may be an update archive: a plain name of at
// most 99 characters matching "ORNIX-Programmiersoftware*.zip".
bool IsUpdateArchiveName(const QString& name);
// The version of an archive name, major * 100 + minor ("..._v741" gives
// 741); version stays as it is when the name does not carry one.
void ReadServerVersion(const QString& name, int& version);
// The number of a version text ("Version 7.40" gives 740); 0 without digits.
int VersionNumber(const QString& text);

// Copies a download into blocks of 4096 bytes: each full block (and the
// last, shorter one) is written, then the progress steps by a block unless
// its position has reached the length minus one block.
class BlockCopier {
public:
    static constexpr int kBlock = 4096;
    BlockCopier(qint64 length, std::function<bool(const QByteArray&)> write, std::function<void()> step,
                std::function<int()> position);
    bool Feed(const char* data, qint64 size);
    bool Finish();
    qint64 Copied() const { return copied_; }

private:
    bool Flush();
    qint64 length_;
    qint64 copied_ = 0;
    QByteArray block_;
    std::function<bool(const QByteArray&)> write_;
    std::function<void()> step_;
    std::function<int()> position_;
};

// At most this much is unpacked from one update archive.
inline constexpr qint64 kMaxUpdateBytes = 1024LL * 1024 * 1024;

// Unpacks every entry of the archive below folder, keeping its sub-folders.
// Stops with false at the first entry whose name would leave the folder, a
// link, a damaged entry or when more than maxBytes would come out. On
// success installer is the folder joined with the last entry whose name
// ends in "xe", or the folder itself when there is none.
bool UnpackUpdate(const QString& archive, const QString& folder, QString& installer,
                  qint64 maxBytes = kMaxUpdateBytes);
