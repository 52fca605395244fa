#pragma once
// Sectioned settings and project files: a file is read whole into memory and
// walked with a position, and sections are found by searching their tag
// forward from there. Settings files are written through an atomic save.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string_view>

namespace ui {
class Window;
}

// Every sectioned file the program reads (projects, settings, the bus
// controller's project file) is far below this; anything larger is not
// one of them and is not read into memory.
inline constexpr int64_t kMaxSectionFileBytes = int64_t(64) << 20;
// TSR, MTP and LCN files are kilobytes.
inline constexpr int64_t kMaxChosenFileBytes = int64_t(16) << 20;

enum class FileRead { Ok, CannotOpen, TooLarge, ReadError };
// Reads a whole file of at most maxBytes into data (untouched unless Ok). A
// read that fails part-way is ReadError: the file was not read whole.
FileRead ReadWholeFile(const QString& path, int64_t maxBytes, QByteArray& data);
// Reads a TSR, MTP or LCN file whole. A file above kMaxChosenFileBytes is
// refused with a message under "Dateifehler!"; one that cannot be opened
// without. False in both cases, and data stays as it was.
bool ReadChosenFile(ui::Window* owner, const QString& path, QByteArray& data);

// A file that a dialog reads when it opens and writes back when it closes.
enum class RewriteRead {
    Read,      // data holds the file
    Missing,   // no such file: the dialog starts empty and creates it
    Kept,      // the file exists but was not read: the dialog must not write it
};
// Reads such a file whole. One that exists but cannot be opened or read, or
// is above maxBytes, is reported under "Dateifehler!" with the sentence that it is
// left as it is, and gives Kept; data stays as it was unless Read.
RewriteRead ReadFileToRewrite(ui::Window* owner, const QString& path, int64_t maxBytes, QByteArray& data);
// The sentence every such refusal ends with: the file stays as it is.
QString KeptFileNote();
// Why a file that exists was not read (too large, cannot be opened, a read
// error), naming it; empty when it was read or does not exist.
QString FileReadFailureText(const QString& path, FileRead read, int64_t maxBytes);

class SectionFile {
public:
    SectionFile() = default;
    explicit SectionFile(QByteArray data) : data_(std::move(data)), open_(true) {}

    // Reads the whole file; false when it cannot be opened or is larger
    // than kMaxSectionFileBytes, so each caller's own failure path applies.
    bool Open(const QString& path);
    bool IsOpen() const { return open_; }
    void Close();

    int64_t Size() const { return data_.size(); }
    int64_t Pos() const { return pos_; }
    void Seek(int64_t pos);          // clamped to 0..Size()
    bool AtEnd() const { return pos_ >= data_.size(); }

    // Copies up to n bytes; returns how many there were.
    int64_t Read(void* dst, int64_t n);
    // The next byte, or -1 at the end.
    int GetByte();
    // Reads one line as fgets does: at most maxBytes bytes, up to and including the LF.
    QByteArray ReadLine(int maxBytes);
    const QByteArray& Data() const { return data_; }

private:
    QByteArray data_;
    int64_t pos_ = 0;
    bool open_ = false;
};

// Searches tag forward from the current position. Found: returns 1 and leaves
// the position behind the tag (and, when skipLineEnd is set, behind its CR LF
// or lone LF; nothing else is skipped); with
// preferSecondCopy a filled second copy of the section within 1,000 bytes
// wins. Not found: returns 0 and the position stays where it was.
int FindSection(SectionFile& file, std::string_view tag, int preferSecondCopy, int skipLineEnd);

// Reads the next line whole, however long (the file itself is bounded), as
// a C string: cut at a NUL, and without its line end (up to two control
// characters at its end go, so CR LF and a lone LF both end a line). False
// at the end of the file.
bool ReadWholeLine(SectionFile& file, QByteArray& line);

// Reads one field that ends at '#' or CR (or the end of the file). At most
// maxLength - 1 characters are kept and the buffer (maxLength bytes) is always
// NUL-terminated; a longer field is cut and its rest skipped up to the
// terminator. Returns the last byte read ('#', '\r' or -1 at the end).
int ReadTextField(int maxLength, char* buffer, SectionFile& file);

// Writes a settings file through a temporary file in the same folder that is
// renamed over the old one only when everything was written. On failure the
// old file stays and failureText (default "Datei kann nicht geschrieben
// werden!") is shown under "Dateifehler!"; returns false.
bool SaveSettingsFile(const QString& path, const QByteArray& bytes, const QString& failureText = QString(),
                      ui::Window* owner = nullptr);

// The program's own settings, written at every start and after every change
// of the recent-project list: a file that already holds these bytes is left
// as it is, and a file that does not exist yet has no old contents a crash
// could cost, so it is created (through a temporary file, never seen half
// written) without waiting for the disk. Otherwise as SaveSettingsFile.
bool UpdateSettingsFile(const QString& path, const QByteArray& bytes, const QString& failureText = QString());

// Path of a settings file in the program directory, matched without regard to case.
QString SettingsFilePath(const QString& name);
