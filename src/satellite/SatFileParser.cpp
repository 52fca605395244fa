/*
 * Walks a satellite file held in memory with one read position that the steps move on. Past the
 * end Get yields -1, which the field readers turn into empty or shortened fields, so the line
 * parsers need no length checks. The calls must follow the order of the file, since nothing here
 * searches for a place.
 */
#include "satellite/SatFileParser.h"

#include <cstring>

namespace satfile {

int Parser::Get() { return pos_ < data_.size() ? static_cast<unsigned char>(data_[pos_++]) : -1; }

void Parser::Skip(int n) { pos_ = std::min<int>(pos_ + n, static_cast<int>(data_.size())); }

// A mismatch still moves past the compared length; only too little data leaves the position where
// it was.
bool Parser::Expect(const char* text) {
    const int n = static_cast<int>(std::strlen(text));
    if (pos_ + n > data_.size()) return false;
    const bool same = std::memcmp(data_.constData() + pos_, text, static_cast<size_t>(n)) == 0;
    pos_ += n;
    return same;
}

bool Parser::ReadMagic() {
    if (data_.size() < 15) return false;
    const bool ok = std::memcmp(data_.constData(), kMagic, 15) == 0 || std::memcmp(data_.constData(), kOldMagic, 15) == 0;
    pos_ = 15;
    return ok;
}

bool Parser::ReadAnalogSection() {
    SkipLineEnd();
    return Expect(kAnalogSection);
}

bool Parser::ReadSectionAfterList(const char* section) {
    if (pos_ > 0) --pos_;
    return Expect(section);
}

bool Parser::NextIs(char kind) { return Get() == static_cast<unsigned char>(kind); }

// The field must have n + 1 bytes, the last for the closing zero.
void Parser::ReadFixed(char* field, int n) {
    std::memset(field, 0, static_cast<size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        const int c = Get();
        if (c < 0) return;
        field[i] = static_cast<char>(c);
    }
}

// The ending '#' is consumed as well, so no Skip follows a text. A 25-character name in a 21-byte
// field keeps 20 characters, and the rest is read past.
void Parser::ReadText(char* field, int width, bool endAtCr) {
    std::memset(field, 0, static_cast<size_t>(width));
    int kept = 0;
    for (int c = Get(); c >= 0 && c != '#' && !(endAtCr && c == '\r'); c = Get())
        if (kept < width - 1) field[kept++] = static_cast<char>(c);
}

void Parser::ParseAnalogLine(SatAnalogRecord& r) {
    std::memset(&r, 0, sizeof r);
    Skip(1);
    ReadText(r.name, sizeof r.name);
    r.band = static_cast<char>(std::max(Get(), 0));
    for (char* f : {r.frequency, r.sound1, r.sound2}) {
        Skip(1);
        ReadFixed(f, 5);
    }
    for (char* c : {&r.mode, &r.bandwidth, &r.deemphasis}) {
        Skip(1);
        *c = static_cast<char>(std::max(Get(), 0));
    }
    SkipLineEnd();
}

void Parser::ParseDigitalLine(SatDigitalRecord& r, char standard) {
    std::memset(&r, 0, sizeof r);
    Skip(1);
    ReadText(r.package, sizeof r.package);
    r.standard = standard;
    r.band = static_cast<char>(std::max(Get(), 0));
    Skip(1);
    ReadFixed(r.frequency, 5);
    Skip(1);
    ReadText(r.tsId, sizeof r.tsId);
    ReadText(r.onId, sizeof r.onId);
    ReadFixed(r.symbolRate, 5);
    Skip(1);
    ReadText(r.fec, sizeof r.fec);
    for (int i = 0; i < 9; ++i) ReadText(r.programs[i], sizeof r.programs[i], true);
    // The ninth text has already taken the CR, so only the LF is left.
    Skip(1);
}

}  // namespace satfile
