#pragma once
// Archives made the way a foreign or hostile archiver would: any entry name,
// links, and sizes that do not match the data.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <sys/stat.h>
#include <vector>
#include <zip.h>
#include <zlib.h>

namespace test {

struct RawZipEntry {
    QByteArray name;
    QByteArray data;
    bool link = false;
    qint64 listedSize = -1;   // the size the directory claims; -1: the true size
};

// Writes the entries as stored (uncompressed) entries and the archive
// comment; true on success.
inline bool WriteRawZip(const QString& path, const std::vector<RawZipEntry>& entries, const char* comment = nullptr) {
    zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!z) return false;
    bool ok = true;
    for (const RawZipEntry& e : entries) {
        zip_fileinfo info{};
        info.external_fa = uLong((e.link ? S_IFLNK | 0777 : S_IFREG | 0644)) << 16;
        ok = ok && zipOpenNewFileInZip4_64(z, e.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1,
                                           -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, (3 << 8) | 20, 0,
                                           0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(z, e.data.constData(), unsigned(e.data.size())) == ZIP_OK;
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()), uInt(e.data.size()));
        const ZPOS64_T size = e.listedSize >= 0 ? ZPOS64_T(e.listedSize) : ZPOS64_T(e.data.size());
        ok = ok && zipCloseFileInZipRaw64(z, size, crc) == ZIP_OK;
    }
    return zipClose(z, comment) == ZIP_OK && ok;
}

// Makes the end record of an archive without comment claim count entries,
// whatever its directory holds; true on success.
inline bool SetDirectoryCount(const QString& path, quint16 count) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || f.size() < 22) return false;
    QByteArray bytes = f.readAll();
    const qsizetype end = bytes.size() - 22;
    if (!bytes.mid(end).startsWith("PK\x05\x06")) return false;
    for (qsizetype at : {end + 8, end + 10}) {   // entries on this disk, entries in all
        bytes[at] = char(count & 0xff);
        bytes[at + 1] = char(count >> 8);
    }
    return f.seek(0) && f.write(bytes) == bytes.size();
}

// Makes the last entry of an archive's directory claim a name of length
// bytes, running past the end of the file; true on success.
inline bool SetLastNameLength(const QString& path, quint16 length) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = f.readAll();
    const qsizetype entry = bytes.lastIndexOf(QByteArray("PK\x01\x02", 4));
    if (entry < 0) return false;
    bytes[entry + 28] = char(length & 0xff);
    bytes[entry + 29] = char(length >> 8);
    return f.seek(0) && f.write(bytes) == bytes.size();
}

}  // namespace test
