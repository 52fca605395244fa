#pragma once
// A small zip layer over minizip: writing an archive from files on disk and
// reading one entry by entry. Whatever a read archive names is outside
// input: the name rules below decide where an entry may land, and an entry
// is unpacked through a temporary file with its size counted while writing,
// so a refused or broken entry leaves nothing behind.
#include <QString>
#include <QtGlobal>
#include <vector>

namespace zip {

class ZipWriter {
public:
    ZipWriter() = default;
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Creates (or truncates) the archive; false when it cannot be created.
    bool Create(const QString& path);
    // Adds the file's bytes under entryName (deflated); false when the file
    // cannot be read or the entry cannot be written.
    bool AddFile(const QString& sourcePath, const QString& entryName);
    // Writes the central directory; true only when the archive is complete.
    bool Close();

private:
    void* zip_ = nullptr;
};

// More entries than any archive of ours holds; a directory beyond this is refused.
inline constexpr quint64 kMaxZipEntries = 100000;

struct ZipEntry {
    QString name;          // as stored, '/' between folders
    quint64 size = 0;      // the size the archive lists, not trusted
    bool isLink = false;   // a symbolic link made on a Unix system
    bool isFolder = false; // a folder entry (its name ends in '/')
};

class ZipReader {
public:
    ZipReader() = default;
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Opens the archive and reads its directory; false when it is no
    // readable zip archive or its directory counts more than maxEntries
    // entries. The count is checked before a name is read, so an archive
    // that claims too many costs nothing; TooManyEntries() then says so.
    bool Open(const QString& path, quint64 maxEntries = kMaxZipEntries);
    bool TooManyEntries() const { return tooManyEntries_; }
    int Count() const { return int(entries_.size()); }
    const ZipEntry& Entry(int i) const { return entries_[size_t(i)]; }
    // Unpacks entry i to targetPath through a temporary file in the same
    // folder, without execute bits. Fails, leaving the target as it was,
    // when the entry is a link, inflates to more than maxBytes, fails its
    // check sum or cannot be written. written receives the bytes written.
    bool Extract(int i, const QString& targetPath, qint64 maxBytes, qint64* written = nullptr);
    void Close();

private:
    void* unz_ = nullptr;
    bool tooManyEntries_ = false;
    std::vector<ZipEntry> entries_;
    std::vector<std::pair<quint64, quint64>> positions_;
};

// The text after the last '/' of an entry name when it is a plain file name
// (no '\\', not "." or ".."); empty otherwise.
QString EntryBaseName(const QString& entryName);
// The entry name as a relative path whose every part is a plain name (no
// leading '/', no '\\', no "." or ".." parts, no empty parts); empty otherwise.
QString SafeRelativePath(const QString& entryName);

}  // namespace zip
