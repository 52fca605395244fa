#pragma once
// The byte walk through a satellite database file, shared by the database
// editors' reader and the program-list loader. The layout is fixed: fixed
// fields are read by length, separators are skipped, texts end at '#' (or CR
// for the ninth program) and are cut to their fields.
#include <QByteArray>

#include "satellite/SatelliteFile.h"

namespace satfile {

inline constexpr char kMagic[] = "SAT-Datei KORVA";
inline constexpr char kOldMagic[] = "SAT-Datei KENN1";
inline constexpr char kAnalogSection[] = "***Analoge Programme***";
inline constexpr char kDigitalSection[] = "***Digitale Programme***";
inline constexpr char kDvbS2Section[] = "***DVB-S2 Transponder***";

class Parser {
public:
    explicit Parser(QByteArray data) : data_(std::move(data)) {}

    // The first line's 15 bytes are one of the two accepted marks.
    bool ReadMagic();
    // Skips the line end, then expects the analogue section line.
    bool ReadAnalogSection();
    // Steps back one byte and expects the section line (the byte that ended
    // the previous list is its first character).
    bool ReadSectionAfterList(const char* section);

    // True when the next byte starts a line of this kind; the byte is consumed.
    bool NextIs(char kind);
    void ParseAnalogLine(SatAnalogRecord& r);
    void ParseDigitalLine(SatDigitalRecord& r, char standard);
    void SkipLineEnd() { Skip(2); }

private:
    int Get();
    void Skip(int n);
    bool Expect(const char* text);
    void ReadFixed(char* field, int n);
    // Reads up to '#' (or CR when endAtCr); keeps at most width - 1 bytes.
    void ReadText(char* field, int width, bool endAtCr = false);

    QByteArray data_;
    int pos_ = 0;
};

}  // namespace satfile
