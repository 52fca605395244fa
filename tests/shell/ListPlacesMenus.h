#pragma once
// Where the lists of the dialogs of the menus and of the planning window keep the entry chosen (see ListPlaces.h).
#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include "ListPlaces.h"
#include "model/Store.h"

namespace fieldwalk {

namespace menus_places {

inline const std::vector<int> kMenus{0};

// A text kept as it stands: `count` characters of the entry's text from
// `from` on, the first the lowest byte, 0 past the text's end (its
// terminating NUL and the cleared rest of the field).
inline EntryCode TextIn(int from, int count) {
    return [=](const QString& text) -> std::optional<int> {
        const QByteArray bytes = text.toLatin1();
        int code = 0;
        for (int i = 0; i < count; ++i)
            if (from + i < bytes.size()) code |= int(uint8_t(bytes[from + i])) << (8 * i);
        return code;
    };
}

// A text field checked three bytes at a time over its first `bytes` bytes,
// each slice a field of its own (places that name the same field are
// alternatives of one another).
inline void AddText(std::vector<ListPlace>& out, int list, Kept record, size_t offset, int bytes,
                    std::vector<const char*> slices, const char* dialog = nullptr) {
    for (int from = 0, i = 0; from < bytes; from += 3, ++i) {
        const int count = std::min(3, bytes - from);
        out.push_back({kMenus, list, {}, record, offset + size_t(from), 0, 8 * count, TextIn(from, count), slices.at(size_t(i)), dialog});
    }
}

// The band character of a SAT input.
inline EntryCode Band() {
    return Entries({{"horizontal / Low", 'h'}, {"horizontal / High", 'H'}, {"vertikal / Low", 'v'}, {"vertikal / High", 'V'}});
}

// A SAT input entry (28 bytes): the satellite's name at +0 ("unbelegt"
// stored as that text, the field cleared first: the name and its NUL are
// checked), the band character at +20, the LNC oscillator text at +21
// (at most five characters: the text and, for four, its NUL).
inline void AddSatInput(std::vector<ListPlace>& out, Kept record, size_t entry, int satellite, int band, int lnc) {
    AddText(out, satellite, record, entry, 9,
            {"the satellite's name (characters 1-3)", "the satellite's name (characters 4-6)", "the satellite's name (characters 7-9)"});
    out.push_back({kMenus, band, {}, record, entry + 20, 0, 8, Band(), "the band character"});
    if (lnc) AddText(out, lnc, record, entry + 21, 5, {"the LNC oscillator text (characters 1-3)", "the LNC oscillator text (characters 4-5)"});
}

// The unit header's SAT inputs start at +4; the rows of the five-slot
// series and of the two-slot twin by entry, as satellite / band / LNC lists.
constexpr size_t kSatInputs = 4, kSatInputSize = 28;
constexpr int kSatInputRows[12][3] = {{1045, 1046, 1049}, {1047, 1048, 1050}, {1053, 1055, 1057}, {1054, 1056, 1058},
                                      {1059, 1060, 1061}, {1062, 1063, 1064}, {1065, 1066, 1067}, {1068, 1069, 1070},
                                      {1071, 1072, 1073}, {1074, 1075, 1076}, {1077, 1078, 1079}, {1080, 1081, 1082}};

// A card of the time partitioning as a switching time or the time reference
// keeps it (the bus controller block): the bus address of the card's unit,
// then its slot byte; "unbelegt" and "keine" clear both. The walk's cards
// "Eins", "Zwei" and "Drei" sit in slots 1 to 3 of unit 1.
inline EntryCode CardOfTheTimePartitioning() {
    return [](const QString& text) -> std::optional<int> {
        if (text == QStringLiteral("unbelegt") || text == QStringLiteral("keine")) return 0;
        const int address = g_project.BusAddress(0);
        const char* const names[] = {" - Eins", " - Zwei", " - Drei"};
        for (int slot = 1; slot <= 3; ++slot)
            if (text.endsWith(QString::fromLatin1(names[slot - 1]))) return address | slot << 8;
        return std::nullopt;
    };
}

inline std::vector<ListPlace> Places() {
    std::vector<ListPlace> out;
    // The SAT input dialogs of the base units: the unit header's entries.
    for (size_t i = 0; i < 12; ++i)
        AddSatInput(out, Kept::Unit, kSatInputs + kSatInputSize * i, kSatInputRows[i][0], kSatInputRows[i][1], kSatInputRows[i][2]);
    for (int n = 1; n <= 16; ++n)
        AddSatInput(out, Kept::Unit, kSatInputs + kSatInputSize * size_t(n - 1), 61261 + n, 61245 + n, 61277 + n);
    out.push_back({kMenus, 61295, {}, Kept::Unit, 452, 0, 1, Entries({{"standard", 0}, {"erweitert", 1}}),
                   "the distribution field's mode"});
    // The hardware configuration: the fan in the supply byte.
    out.push_back({kMenus, 2129, {}, Kept::Unit, 1, 6, 1, Entries({{"temperaturgesteuert", 0}, {"konstant", 1}}),
                   "the fan at constant speed"});

    // The SAT-IF field shown (the first): X from +2, Y from +9; the inputs
    // X and Y as SAT input entries at +16 and +44.
    out.push_back({kMenus, 1521, {}, Kept::SatIf, 1, 2, 1, Entries({{"1", 0}, {"2", 1}}), "two SAT modules"});
    for (const auto& [attenuation, lower, upper, at] : {std::tuple{1509, 1511, 1512, size_t(2)}, std::tuple{1515, 1517, 1518, size_t(9)}}) {
        out.push_back({kMenus, attenuation, {}, Kept::SatIf, at, 0, 8, ByNumber(2, 0, 0, 16), "the attenuation in 0.5 dB"});
        out.push_back({kMenus, lower, {}, Kept::SatIf, at + 3, 0, 8, ByNumber(20, 0, 0, 1.4), "the lower alarm threshold in 50 mA"});
        out.push_back({kMenus, upper, {}, Kept::SatIf, at + 4, 0, 8, ByNumber(20, 0, 0.1, 1.5), "the upper alarm threshold in 50 mA"});
    }
    AddSatInput(out, Kept::SatIf, 16, 1545, 1547, 0);
    AddSatInput(out, Kept::SatIf, 44, 1546, 1548, 0);

    // The project data: counts in the project block, the bus controller's
    // generation and modem in its block.
    out.push_back({kMenus, 1173, {}, Kept::Project, 128, 0, 8, ByNumber(1, 0, 0, 20), "the number of base units"});
    out.push_back({kMenus, 1176, {}, Kept::Project, 276, 0, 8, ByNumber(1, 0, 0, 20), "the number of SAT-IF fields"});
    out.push_back({kMenus, 1321, {}, Kept::Project, 247, 0, 8, ByNumber(1, 0, 1, 50), "the modem's COM port"});
    out.push_back({kMenus, 1357, {}, Kept::Controller, 1, 0, 8, ByNumber(1, -1, 1, 4), "the bus controller's generation"});
    out.push_back({kMenus, 1358, {}, Kept::Controller, 0, 0, 8, Entries({{"analoges Modem", 0}, {"GSM Modem", 1}, {"IP-Gateway", 2}}),
                   "the modem type"});

    // The TV norm's name, the project's (the raster chosen, or "Norm B,G"
    // without the PC's norm file).
    AddText(out, 1359, Kept::Project, 760, 9,
            {"the TV norm's name (characters 1-3)", "the TV norm's name (characters 4-6)", "the TV norm's name (characters 7-9)"},
            "Projektdaten");

    // The bus controller: the ring index; the time reference card, and the
    // first partition's switching times.
    out.push_back({kMenus, 1185, {}, Kept::Controller, 2, 0, 8, ByNumber(1, -1, 1, 9), "the call acceptance ring index"});
    out.push_back({kMenus, 1359, {}, Kept::Controller, 115, 0, 16, CardOfTheTimePartitioning(),
                   "the time reference's unit address and slot", "Zeitpartagierung"});
    for (int r = 0; r < 6; ++r)
        out.push_back({kMenus, 1360 + r, {}, Kept::Controller, 118 + 4 * size_t(r), 0, 16, CardOfTheTimePartitioning(),
                       "the switching time's unit address and slot byte", "Zeitpartagierung"});
    return out;
}

}  // namespace menus_places

inline const std::vector<ListPlace> kMenusListPlaces = menus_places::Places();

inline const std::vector<ListKeptNowhere> kMenusListsKeptNowhere = {
};

}  // namespace fieldwalk
