#include "model/ZipArchive.h"

#include "platform/sys/CodePage.h"
#include "platform/sys/ProgramDir.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <sys/stat.h>
#include <unzip.h>
#include <zip.h>

namespace zip {
namespace {

constexpr qint64 kChunk = 64 * 1024;
constexpr uLong kUtf8NameFlag = 1u << 11;

zip_fileinfo FileInfoOf(const QFileInfo& source) {
    zip_fileinfo info{};
    const QDateTime t = source.lastModified();
    info.tmz_date.tm_sec = uInt(t.time().second());
    info.tmz_date.tm_min = uInt(t.time().minute());
    info.tmz_date.tm_hour = uInt(t.time().hour());
    info.tmz_date.tm_mday = uInt(t.date().day());
    info.tmz_date.tm_mon = uInt(t.date().month() - 1);
    info.tmz_date.tm_year = uInt(t.date().year());
    // A regular file readable by all, as a Unix archiver marks it.
    info.external_fa = uLong(S_IFREG | 0644) << 16;
    return info;
}

bool IsPlainPart(const QString& part) { return sys::IsPlainFileName(part); }

// From this count on the end record's old count field may have overflowed,
// so the names listed may go beyond it.
constexpr ZPOS64_T kOverflowingCount = 0xFFFF;
constexpr ZPOS64_T kDirectoryEntryHead = 46;   // fixed part of a directory entry

// The listing stops at the count of the end record; a directory entry right
// behind the last one counted means the names listed and the count disagree.
// last: the position and information of the last entry counted.
bool ListsMoreThanCounted(unzFile unz, const unz64_file_pos& last, const unz_file_info64& info) {
    unz64_file_pos next = last;
    next.pos_in_zip_directory +=
        kDirectoryEntryHead + info.size_filename + info.size_file_extra + info.size_file_comment;
    ++next.num_of_file;
    return unzGoToFilePos64(unz, &next) == UNZ_OK;
}

}  // namespace

// --- writing ---------------------------------------------------------------------------

ZipWriter::~ZipWriter() {
    if (zip_) zipClose(static_cast<zipFile>(zip_), nullptr);
}

bool ZipWriter::Create(const QString& path) {
    if (zip_) Close();
    zip_ = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    return zip_ != nullptr;
}

bool ZipWriter::AddFile(const QString& sourcePath, const QString& entryName) {
    if (!zip_) return false;
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly)) return false;
    const QFileInfo info(source);
    const zip_fileinfo zi = FileInfoOf(info);
    const QByteArray name = entryName.toUtf8();
    const int zip64 = source.size() >= 0xffffffffLL ? 1 : 0;
    // Made on Unix (3) with zip 2.0, so that readers take the attributes.
    if (zipOpenNewFileInZip4_64(static_cast<zipFile>(zip_), name.constData(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                nullptr, 0, (3 << 8) | 20, kUtf8NameFlag, zip64) != ZIP_OK)
        return false;
    bool ok = true;
    while (ok) {
        const QByteArray chunk = source.read(kChunk);
        if (chunk.isEmpty()) {
            ok = source.error() == QFileDevice::NoError;
            break;
        }
        ok = zipWriteInFileInZip(static_cast<zipFile>(zip_), chunk.constData(), unsigned(chunk.size())) == ZIP_OK;
    }
    const bool closed = zipCloseFileInZip(static_cast<zipFile>(zip_)) == ZIP_OK;
    return ok && closed;
}

bool ZipWriter::Close() {
    if (!zip_) return false;
    const int result = zipClose(static_cast<zipFile>(zip_), nullptr);
    zip_ = nullptr;
    return result == ZIP_OK;
}

// --- reading ---------------------------------------------------------------------------

ZipReader::~ZipReader() { Close(); }

bool ZipReader::Open(const QString& path, quint64 maxEntries) {
    Close();
    maxEntries = std::min(maxEntries, kMaxZipEntries);
    unzFile unz = unzOpen64(QFile::encodeName(path).constData());
    if (!unz) return false;
    unz_ = unz;
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(unz, &global) != UNZ_OK) {
        Close();
        return false;
    }
    if (global.number_entry > maxEntries) {
        Close();
        tooManyEntries_ = true;
        return false;
    }
    // An entry of the directory that cannot be read refuses the archive: a
    // directory taken in part would unpack an incomplete installer or import.
    int result = unzGoToFirstFile(unz);
    unz_file_info64 info{};
    unz64_file_pos pos{};
    while (result == UNZ_OK) {
        info = unz_file_info64{};
        char name[1024] = {};
        if (unzGetCurrentFileInfo64(unz, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) != UNZ_OK ||
            unzGetFilePos64(unz, &pos) != UNZ_OK) {
            Close();
            return false;
        }
        ZipEntry e;
        // A name longer than the buffer arrives cut; it will not match what it claims.
        const QByteArray raw(name, qsizetype(qstrnlen(name, sizeof name)));
        e.name = (info.flag & kUtf8NameFlag) ? QString::fromUtf8(raw) : sys::FromCp1252(std::string_view(raw.constData(), size_t(raw.size())));
        e.size = info.uncompressed_size;
        const uLong madeOn = info.version >> 8;
        e.isLink = madeOn == 3 && ((info.external_fa >> 16) & S_IFMT) == S_IFLNK;
        e.isFolder = e.name.endsWith(QLatin1Char('/'));
        entries_.push_back(e);
        positions_.emplace_back(pos.pos_in_zip_directory, pos.num_of_file);
        // A directory of 65535 entries or more may list beyond its count
        // (the old count field overflows); the listing stops at the limit too.
        if (entries_.size() > maxEntries) {
            Close();
            tooManyEntries_ = true;
            return false;
        }
        result = unzGoToNextFile(unz);
    }
    if (result != UNZ_END_OF_LIST_OF_FILE && result != UNZ_OK) {
        Close();
        return false;
    }
    if (!entries_.empty() && global.number_entry < kOverflowingCount && ListsMoreThanCounted(unz, pos, info)) {
        Close();
        return false;
    }
    return true;
}

bool ZipReader::Extract(int i, const QString& targetPath, qint64 maxBytes, qint64* written) {
    if (written) *written = 0;
    if (!unz_ || i < 0 || i >= Count() || entries_[size_t(i)].isLink || entries_[size_t(i)].isFolder) return false;
    unzFile unz = static_cast<unzFile>(unz_);
    unz64_file_pos pos{positions_[size_t(i)].first, positions_[size_t(i)].second};
    if (unzGoToFilePos64(unz, &pos) != UNZ_OK || unzOpenCurrentFile(unz) != UNZ_OK) return false;

    QSaveFile out(targetPath);
    bool ok = out.open(QIODevice::WriteOnly);
    qint64 total = 0;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    while (ok) {
        const int n = unzReadCurrentFile(unz, buffer.data(), unsigned(buffer.size()));
        if (n == 0) break;
        if (n < 0) {
            ok = false;
            break;
        }
        total += n;
        ok = total <= maxBytes && out.write(buffer.constData(), n) == n;
    }
    // The check sum is compared when the entry is closed after its last byte.
    const bool closed = unzCloseCurrentFile(unz) == UNZ_OK;
    // A listed size other than the bytes that came is a damaged or forged entry.
    ok = ok && closed && quint64(total) == entries_[size_t(i)].size;
    if (!ok) {
        out.cancelWriting();
        return false;
    }
    if (!out.commit()) return false;
    QFile::setPermissions(targetPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ReadOther);
    if (written) *written = total;
    return true;
}

void ZipReader::Close() {
    if (unz_) unzClose(static_cast<unzFile>(unz_));
    unz_ = nullptr;
    tooManyEntries_ = false;
    entries_.clear();
    positions_.clear();
}

// --- names -----------------------------------------------------------------------------

QString EntryBaseName(const QString& entryName) {
    const QString base = entryName.mid(entryName.lastIndexOf(QLatin1Char('/')) + 1);
    return IsPlainPart(base) ? base : QString();
}

QString SafeRelativePath(const QString& entryName) {
    if (entryName.isEmpty()) return QString();
    const QStringList parts = entryName.split(QLatin1Char('/'));
    for (const QString& part : parts)
        if (!IsPlainPart(part)) return QString();
    return entryName;
}

}  // namespace zip
