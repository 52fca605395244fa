#pragma once
// The filter lists of the twin QAM cards with MTP function as they lie in the
// card record (a u16 count, then the entries) and as the MTP page shows them:
// four-digit hexadecimal texts, remap pairs "%.4X ==> %.4X", and a
// placeholder ("keine", "alle") for an empty list.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "model/Store.h"

namespace mtp {

struct ListSpec {
    size_t count;         // offset of the u16 count; the entries follow it
    int capacity;
    bool pairs;           // {PID, new PID} entries
    bool pidBits;         // shown with bits 0-14 only
    const char* placeholder;
};

inline constexpr ListSpec kSidDrop{CardRecord::kSidFilter, 64, false, false, "keine"};
inline constexpr ListSpec kPidDrop{CardRecord::kPidFilter, 32, false, true, "keine"};
inline constexpr ListSpec kPidPass{CardRecord::kPidFilterB, 32, false, true, "keine"};
inline constexpr ListSpec kRemap{CardRecord::kPidRemapB, 8, true, true, "keine"};
inline constexpr ListSpec kCaIds{CardRecord::kCatIds, 4, false, false, "alle"};
// In the order of the MTP file.
inline constexpr ListSpec kAllLists[] = {kSidDrop, kPidDrop, kPidPass, kRemap, kCaIds};

// The entries as stored; a count above the capacity reads up to the capacity.
std::vector<uint16_t> Values(const CardRecord& r, const ListSpec& l);
// Count and entries (values per entry: 2 for pairs); cut to the capacity.
void SetValues(CardRecord& r, const ListSpec& l, const std::vector<uint16_t>& values);
int Count(const CardRecord& r, const ListSpec& l);

QString EntryText(const ListSpec& l, uint16_t v, uint16_t newPid = 0);
// The shown texts of the list; the placeholder alone when it is empty.
QStringList Texts(const CardRecord& r, const ListSpec& l);
// Shown entries (no placeholder) back to values ("%hx", pairs "%hx ==> %hx").
std::vector<uint16_t> ParseTexts(const ListSpec& l, const QStringList& texts);

// A text read as "%hx" does: leading blanks, hex digits up to the first
// other character, the low 16 bits; 0 when nothing parses. The prompts
// that feed it take four hex digits, so a typed value is never cut.
uint16_t ParseHex(const QString& text, int* used = nullptr);

}  // namespace mtp
