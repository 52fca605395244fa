#pragma once
// Where the lists of the service filters (quad and four-input service filters, the service-filter cards) keep the entry chosen (see ListPlaces.h).
#include <QString>

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

namespace servfilter_places {
// The quad family's four-output (four-channel) types.
inline const std::vector<int> kQuadFour{149, 150, 151, 192, 195};
// The satellite input pages: the four-input page of the quad family and the
// two-input page of the service-filter family.
inline const std::vector<int> kSatInput{149, 150, 151, 152, 153, 192, 195, 196, 249, 250, 251, 252};
// The service-filter family, and the multi-standard input page's types.
inline const std::vector<int> kServFilter{196, 249, 250, 251, 252};
inline const std::vector<int> kMultiStandard{154, 155, 156, 196, 249, 250, 251, 252};
inline const std::vector<int> kMultiStandardTuner{154, 155, 196, 249, 250, 251, 252};   // 156 has no tuner

inline const char* const kIn = "Eingangsparameter";
inline const char* const kOut = "Ausgangsparameter";

inline const EntryCode kCofdmModulation = Entries({{"QPSK", 0}, {"16 QAM", 1}, {"64 QAM", 2}});
inline const EntryCode kCofdmBandwidth = Entries({{"8", 0}, {"7", 1}, {"6", 2}});
inline const EntryCode kGuardInterval = Entries({{"1/32", 0}, {"1/16", 1}, {"1/8", 2}, {"1/4", 3}});
inline const EntryCode kFec = Entries({{"1/2", 0}, {"2/3", 1}, {"3/4", 2}, {"5/6", 3}, {"7/8", 4}});
inline const EntryCode kTuner = Entries({{"DVB-S2", 0}, {"ASI", 4}, {"DVB-CT2", 5}});

// A program package name chosen from a list is kept as its text in a
// char[21] field, zero after the text: three bytes of the field at a time,
// each a field of its own (places naming one field are alternatives of each
// other).
inline void AddNameKept(std::vector<ListPlace>& to, const std::vector<int>& types, int list, Kept record, size_t offset,
                        const std::string& what) {
    static std::deque<std::string> names;   // the places keep pointers to them
    for (size_t from = 0; from < 21; from += 3) {
        names.push_back(what + ", bytes " + std::to_string(from) + "-" + std::to_string(from + 2));
        to.push_back({types, list, {kIn}, record, offset + from, 0, 24, NameBytes(from), names.back().c_str()});
    }
}

inline std::vector<ListPlace> Places() {
    std::vector<ListPlace> p = {
        // Hardware page: the tuner of input A in the low nibble of the tuner
        // byte; input B's byte takes the same code.
        {kServFilter, 2106, {}, Kept::Stream, 0x48, 0, 4, kTuner, "the tuner of input A"},
        {kServFilter, 2106, {}, Kept::Stream, 0x49, 0, 4, kTuner, "the tuner of input B (input A's copy)"},

        // Satellite input pages: the search mode in bits 2-3 of each input's word.
        {kSatInput, 1228, {kIn}, Kept::Stream, 0x4e, 2, 2, InputSearchMode(), "the search mode of input A"},
        {kSatInput, 1229, {kIn}, Kept::Stream, 0x50, 2, 2, InputSearchMode(), "the search mode of input B"},
        {kQuadFour, 1231, {kIn}, Kept::Stream, 0x52, 2, 2, InputSearchMode(), "the search mode of input C"},
        {kQuadFour, 1234, {kIn}, Kept::Stream, 0x54, 2, 2, InputSearchMode(), "the search mode of input D"},

        // Multi-standard input page: the tuner mode in the high nibble of the
        // tuner byte, the channel as its centre frequency in the input
        // frequency word ("frei" keeps the frequency typed), the bandwidth
        // code in bits 3-5 of the second input symbol-rate byte.
        {kMultiStandard, 2392, {}, Kept::Stream, 0x48, 4, 4, TunerMode(), "the tuner mode of input A"},
        {kMultiStandard, 2405, {}, Kept::Stream, 0x49, 4, 4, TunerMode(), "the tuner mode of input B"},
        {kMultiStandardTuner, 2393, {}, Kept::Card, 27, 0, 16, RasterChannel(RasterWord::Centre),
         "the input frequency of input A (channel centre)", nullptr, {"frei"}},
        {kMultiStandardTuner, 2406, {}, Kept::Card, 833, 0, 16, RasterChannel(RasterWord::Centre),
         "the input frequency of input B (channel centre)", nullptr, {"frei"}},
        {kMultiStandard, 2414, {}, Kept::Card, 41, 3, 3, InputBandwidthCode(), "the bandwidth code of input A"},
        {kMultiStandard, 2415, {}, Kept::Card, 843, 3, 3, InputBandwidthCode(), "the bandwidth code of input B"},

        // Output symbol rates (quad outputs A1, A2, B1, B2; the QAM outputs
        // A and B of 249 and 250).
        {{149, 150, 151, 152, 153, 154, 155, 156, 192, 195, 249, 250}, 1221, {kOut}, Kept::Card, 44, 0, 16, SymbolRateDigits(),
         "the output symbol rate of output A1"},
        {{149, 150, 151, 152, 153, 154, 155, 156, 192, 195, 249, 250}, 1227, {kOut}, Kept::Card, 846, 0, 16, SymbolRateDigits(),
         "the output symbol rate of output A2"},
        {kQuadFour, 1238, {kOut}, Kept::Stream, 0x4a8de, 0, 16, SymbolRateDigits(), "the output symbol rate of output B1"},
        {kQuadFour, 1239, {kOut}, Kept::Stream, 0x4a8e4, 0, 16, SymbolRateDigits(), "the output symbol rate of output B2"},

        // Quad channel filters: bit 6 of the A flags ("no channel filter") and
        // bit 2 of the output words ("channel filter fitted").
        {{149, 153, 155, 156, 192}, 1630, {kOut}, Kept::Card, 29, 6, 1, NoFilterBit(), "no channel filter on output A1"},
        {{149, 153, 155, 156, 192}, 1630, {kOut}, Kept::Card, 835, 6, 1, NoFilterBit(), "no channel filter on output A2"},
        {{149, 153, 155, 156, 192}, 1630, {kOut}, Kept::Stream, 0xc8, 2, 1, FilterBit(), "the channel filter of output A1"},
        {{149, 153, 155, 156, 192}, 1630, {kOut}, Kept::Stream, 0xd0, 2, 1, FilterBit(), "the channel filter of output A2"},
        {{149, 192}, 2015, {kOut}, Kept::Stream, 0xd8, 2, 1, FilterBit(), "the channel filter of output B1"},
        {{149, 192}, 2015, {kOut}, Kept::Stream, 0xe0, 2, 1, FilterBit(), "the channel filter of output B2"},

        // RF outputs of 250 and 252: bit 6 of each channel's flags.
        {{250, 252}, 1630, {kOut}, Kept::Card, 29, 6, 1, NoFilterBit(), "no channel filter on output A"},
        {{250, 252}, 1632, {kOut}, Kept::Card, 835, 6, 1, NoFilterBit(), "no channel filter on output B"},

        // COFDM outputs of 251 and 252: modulation in bits 0-1 and bandwidth
        // code in bits 4-6 of parameter byte 1, guard-interval code in bits
        // 4-6 and FEC in bits 0-2 of parameter byte 2.
        {{251, 252}, 1222, {kOut}, Kept::Card, 43, 0, 2, kCofdmModulation, "the modulation of output A"},
        {{251, 252}, 1228, {kOut}, Kept::Card, 845, 0, 2, kCofdmModulation, "the modulation of output B"},
        {{251, 252}, 1231, {kOut}, Kept::Card, 43, 4, 3, kCofdmBandwidth, "the bandwidth code of output A"},
        {{251, 252}, 1233, {kOut}, Kept::Card, 845, 4, 3, kCofdmBandwidth, "the bandwidth code of output B"},
        {{251, 252}, 1234, {kOut}, Kept::Card, 45, 4, 3, kGuardInterval, "the guard-interval code of output A"},
        {{251, 252}, 1235, {kOut}, Kept::Card, 847, 4, 3, kGuardInterval, "the guard-interval code of output B"},
        {{251, 252}, 1236, {kOut}, Kept::Card, 45, 0, 3, kFec, "the FEC of output A"},
        {{251, 252}, 1237, {kOut}, Kept::Card, 847, 0, 3, kFec, "the FEC of output B"},
    };
    // Four-channel input page: the program package chosen is kept by its name.
    AddNameKept(p, kQuadFour, 1236, Kept::Card, 0, "the package name of input A1");
    AddNameKept(p, kQuadFour, 1237, Kept::Card, 806, "the package name of input A2");
    AddNameKept(p, kQuadFour, 1238, Kept::Stream, 0x8e, "the package name of input B1");
    AddNameKept(p, kQuadFour, 1239, Kept::Stream, 0xaa, "the package name of input B2");
    return p;
}
}  // namespace servfilter_places

inline const std::vector<ListPlace> kServFilterListPlaces = servfilter_places::Places();

inline const std::vector<ListKeptNowhere> kServFilterListsKeptNowhere = {
    {{149, 150, 152, 153, 154, 155, 156, 192, 195}, 1242,
     "the raster A shown is the spacing of the outputs A1 and A2, and each display rewrites its code in the A1 parameter byte "
     "from their frequencies"},
    {{149, 150, 192, 195}, 1243,
     "the raster B shown is the spacing of the outputs B1 and B2, and each display rewrites its code in the B1 parameter byte "
     "from their frequencies"},
};

}  // namespace fieldwalk
