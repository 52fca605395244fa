#include "model/SectionFile.h"

#include "platform/sys/ProgramDir.h"
#include "platform/ui/Desktop.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

FileRead ReadWholeFile(const QString& path, int64_t maxBytes, QByteArray& data) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return FileRead::CannotOpen;
    if (!f.isSequential() && f.size() > maxBytes) return FileRead::TooLarge;
    // Read in pieces, so that a device without a size (or a file that grows
    // meanwhile) never takes more than the limit.
    QByteArray bytes;
    if (!f.isSequential()) bytes.reserve(qsizetype(f.size()));
    char chunk[65536];
    qint64 n = 0;
    while ((n = f.read(chunk, sizeof chunk)) > 0) {
        if (bytes.size() + n > maxBytes) return FileRead::TooLarge;
        bytes.append(chunk, qsizetype(n));
    }
    if (n < 0) return FileRead::ReadError;
    data = std::move(bytes);
    return FileRead::Ok;
}

namespace {

QString TooLargeText(const QString& path, int64_t maxBytes) {
    return QStringLiteral("Die Datei ist zu groß und wird nicht geladen!\n\n\"%1\"\n\n"
                          "Es werden nur Dateien bis %2 MB geladen.")
        .arg(path)
        .arg(maxBytes >> 20);
}

void ShowFileWarning(ui::Window* owner, const QString& text) {
    ui::MessageBox(owner, text, QStringLiteral("Dateifehler!"), ui::MB_OK | ui::MB_ICONWARNING);
}

}  // namespace

bool ReadChosenFile(ui::Window* owner, const QString& path, QByteArray& data) {
    switch (ReadWholeFile(path, kMaxChosenFileBytes, data)) {
    case FileRead::Ok: return true;
    case FileRead::CannotOpen:
    case FileRead::ReadError: return false;
    case FileRead::TooLarge: break;
    }
    ShowFileWarning(owner, TooLargeText(path, kMaxChosenFileBytes));
    return false;
}

RewriteRead ReadFileToRewrite(ui::Window* owner, const QString& path, int64_t maxBytes, QByteArray& data) {
    if (path.isEmpty()) return RewriteRead::Missing;
    const FileRead read = ReadWholeFile(path, maxBytes, data);
    if (read == FileRead::Ok) return RewriteRead::Read;
    const QString why = FileReadFailureText(path, read, maxBytes);
    if (why.isEmpty()) return RewriteRead::Missing;
    ShowFileWarning(owner, why + QStringLiteral("\n\n") + KeptFileNote());
    return RewriteRead::Kept;
}

QString FileReadFailureText(const QString& path, FileRead read, int64_t maxBytes) {
    switch (read) {
    case FileRead::Ok: return QString();
    case FileRead::TooLarge: return TooLargeText(path, maxBytes);
    case FileRead::ReadError: return QStringLiteral("Die Datei kann nicht gelesen werden!\n\n\"%1\"").arg(path);
    case FileRead::CannotOpen: break;
    }
    if (path.isEmpty() || !QFileInfo::exists(path)) return QString();
    return QStringLiteral("Die Datei kann nicht geöffnet werden!\n\n\"%1\"").arg(path);
}

QString KeptFileNote() { return QStringLiteral("Die Datei bleibt unverändert und wird nicht überschrieben."); }

bool SectionFile::Open(const QString& path) {
    Close();
    QByteArray bytes;
    if (ReadWholeFile(path, kMaxSectionFileBytes, bytes) != FileRead::Ok) return false;
    data_ = std::move(bytes);
    open_ = true;
    return true;
}

void SectionFile::Close() {
    data_.clear();
    pos_ = 0;
    open_ = false;
}

void SectionFile::Seek(int64_t pos) { pos_ = std::clamp<int64_t>(pos, 0, data_.size()); }

int64_t SectionFile::Read(void* dst, int64_t n) {
    const int64_t count = std::clamp<int64_t>(data_.size() - pos_, 0, std::max<int64_t>(n, 0));
    if (count > 0) std::memcpy(dst, data_.constData() + pos_, size_t(count));
    pos_ += count;
    return count;
}

int SectionFile::GetByte() {
    if (pos_ >= data_.size()) return -1;
    return static_cast<unsigned char>(data_.constData()[pos_++]);
}

QByteArray SectionFile::ReadLine(int maxBytes) {
    QByteArray line;
    while (line.size() < maxBytes) {
        const int c = GetByte();
        if (c < 0) break;
        line.append(char(c));
        if (c == '\n') break;
    }
    return line;
}

namespace {

// Behind a tag: its CR LF, or the lone LF of a file edited by hand; any
// other byte already belongs to the section. Binary sections are written
// behind a CR LF, so their first byte is never taken for a line end.
qsizetype BehindLineEnd(const QByteArray& data, qsizetype at) {
    if (at + 1 < data.size() && data[at] == '\r' && data[at + 1] == '\n') return at + 2;
    if (at < data.size() && data[at] == '\n') return at + 1;
    return at;
}

}  // namespace

int FindSection(SectionFile& file, std::string_view tag, int preferSecondCopy, int skipLineEnd) {
    if (tag.empty()) return 0;
    const QByteArray& data = file.Data();
    const QByteArrayView needle(tag.data(), qsizetype(tag.size()));
    const qsizetype found = data.indexOf(needle, file.Pos());
    if (found < 0) return 0;

    int64_t q = found + qsizetype(tag.size());
    if (skipLineEnd) q = BehindLineEnd(data, q);
    file.Seek(q);
    q = file.Pos();

    if (preferSecondCopy) {
        // Only the first copy that starts within 1,000 bytes is looked at, so
        // the search stays inside that window instead of running to the end
        // of the file. An empty copy (its line end followed at once by the
        // next section) does not count.
        constexpr qsizetype kCopyWindow = 1000;
        const qsizetype from = std::min<qsizetype>(q + 1, data.size());
        const qsizetype windowEnd = std::min<qsizetype>(q + kCopyWindow + needle.size(), data.size());
        const qsizetype inWindow = QByteArrayView(data).sliced(from, windowEnd - from).indexOf(needle);
        const qsizetype copy = inWindow < 0 ? -1 : from + inWindow;
        if (copy >= 0) {
            const qsizetype copyData = BehindLineEnd(data, copy + qsizetype(tag.size()));
            // The next section's tag stands behind its own line end, which
            // follows the same rule as the one behind this copy's tag.
            const qsizetype nextTag = BehindLineEnd(data, copyData);
            const bool emptyCopy = nextTag != copyData && nextTag < data.size() && data[nextTag] == '[';
            if (!emptyCopy) {
                file.Seek(copyData);
                return 1;
            }
        }
        file.Seek(q);
    }
    return 1;
}

bool ReadWholeLine(SectionFile& file, QByteArray& line) {
    if (file.AtEnd()) return false;
    const QByteArray& data = file.Data();
    const qsizetype from = qsizetype(file.Pos());
    const qsizetype lf = data.indexOf('\n', from);
    const qsizetype end = lf < 0 ? data.size() : lf + 1;
    file.Seek(end);
    line = data.mid(from, end - from);
    if (const qsizetype nul = line.indexOf('\0'); nul >= 0) line.truncate(nul);
    for (int i = 0; i < 2 && !line.isEmpty() && static_cast<unsigned char>(line.back()) < 16; ++i) line.chop(1);
    return true;
}

int ReadTextField(int maxLength, char* buffer, SectionFile& file) {
    int kept = 0;
    int c = -1;
    while ((c = file.GetByte()) >= 0 && c != '#' && c != '\r') {
        if (kept < maxLength - 1) buffer[kept++] = char(c);
    }
    if (maxLength > 0) buffer[kept] = '\0';
    return c;
}

bool SaveSettingsFile(const QString& path, const QByteArray& bytes, const QString& failureText, ui::Window* owner) {
    QSaveFile f(path);
    // Unbuffered, so a write the disk cuts short fails here: a buffered one
    // would only fail in commit's flush, which QSaveFile does not report.
    if (f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && f.write(bytes) == bytes.size() && f.commit())
        return true;
    f.cancelWriting();
    ui::MessageBox(owner, failureText.isEmpty() ? QStringLiteral("Datei kann nicht geschrieben werden!") : failureText,
                   QStringLiteral("Dateifehler!"), ui::MB_OK | ui::MB_ICONWARNING);
    return false;
}

bool UpdateSettingsFile(const QString& path, const QByteArray& bytes, const QString& failureText) {
    QFile old(path);
    if (old.exists()) {
        if (old.open(QIODevice::ReadOnly) && old.size() == bytes.size() && old.readAll() == bytes) return true;
        old.close();
        return SaveSettingsFile(path, bytes, failureText);
    }
    QFile created(path + QStringLiteral(".neu"));
    if (created.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        const bool written = created.write(bytes) == bytes.size();
        created.close();
        // The rename refuses a file that appeared meanwhile; the careful way then decides.
        if (written && created.rename(path)) return true;
        created.remove();
    }
    return SaveSettingsFile(path, bytes, failureText);
}

QString SettingsFilePath(const QString& name) { return sys::FindFileNoCase(sys::ProgramDir(), name); }
