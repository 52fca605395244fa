#pragma once
// Where the lists of the transport-stream routers keep the entry chosen (see ListPlaces.h).

#include <QString>

#include <optional>
#include <vector>

#include "ListPlaces.h"

namespace fieldwalk {

namespace routers_places {
inline const std::vector<int> kAll{193, 194, 248};
inline const std::vector<int> kQuad{193, 194};
inline const std::vector<int> kRouter{248};
// The cards that let the user choose the RF outputs' channel filter.
inline const std::vector<int> kFilterChosen{193, 248};

// A mode word of the SI/PSI configuration: "auto" 0, inputs A to D 1 to 4.
inline EntryCode InputModes(int inputFlag = 0) {
    return Entries({{"auto", 0},
                    {"Eingang A", 1 | inputFlag},
                    {"Eingang B", 2 | inputFlag},
                    {"Eingang C", 3 | inputFlag},
                    {"Eingang D", 4 | inputFlag}});
}

inline const char* const kOutputTabs[4] = {"Ausgang A", "Ausgang B", "Ausgang C", "Ausgang D"};

// The lists of the TSR page of output o: the SI/PSI configuration at 0x148 +
// 44 o and the repetition mode at 0xE8 + 24 o of the stream record.
inline void AddTsrPlaces(std::vector<ListPlace>& v, const std::vector<int>& types, int o) {
    const std::vector<const char*> pages{"TSR-Konfiguration", kOutputTabs[o]};
    const size_t si = 0x148 + 44 * size_t(o), repetition = 0xE8 + 24 * size_t(o);
    v.push_back({types, 1775, pages, Kept::Stream, si + 2, 0, 16, InputModes(), "the PAT mode"});
    v.push_back({types, 1789, pages, Kept::Stream, si + 6, 0, 4, InputModes(8), "the CAT mode (bit 3 with an input)"});
    v.push_back({types, 1791, pages, Kept::Stream, si + 14, 0, 16, InputModes(), "the SDTactual mode"});
    v.push_back({types, 1791, pages, Kept::Stream, si + 18, 0, 16, InputModes(), "the SDTother mode (the SDTactual's without processing)"});
    v.push_back({types, 1791, pages, Kept::Stream, si + 22, 0, 16, InputModes(), "the BAT mode (the SDTactual's)"});
    v.push_back({types, 1793, pages, Kept::Stream, si + 26, 0, 16, InputModes(), "the EITactual (pf) mode"});
    v.push_back({types, 1793, pages, Kept::Stream, si + 36, 0, 16, InputModes(), "the EITactual (sch) mode (the pf one's)"});
    v.push_back({types, 1795, pages, Kept::Stream, si + 34, 0, 16, InputModes(), "the TDT/TOT mode"});
    // With SI/PSI or EIT processing the other networks' tables may also come
    // from the card-wide global processing (8); the EITother priority names an
    // input in bits 4-6. The (sch) words follow the (pf) ones.
    const EntryCode withGlobal = [](const QString& text) -> std::optional<int> {
        return text == QStringLiteral("global") ? std::optional<int>(8) : InputModes()(text);
    };
    v.push_back({types, 1792, pages, Kept::Stream, si + 18, 0, 16, withGlobal, "the SDTother mode"});
    v.push_back({types, 1794, pages, Kept::Stream, si + 30, 0, 4, withGlobal, "the EITother (pf) mode"});
    v.push_back({types, 1794, pages, Kept::Stream, si + 40, 0, 4, withGlobal, "the EITother (sch) mode (the pf one's)"});
    v.push_back({types, 1796, pages, Kept::Stream, si + 30, 4, 3, InputModes(), "the EITother priority"});
    v.push_back({types, 1796, pages, Kept::Stream, si + 40, 4, 3, InputModes(), "the EITother (sch) priority (the pf one's)"});
    v.push_back({types, 1788, pages, Kept::Stream, repetition, 0, 1, Entries({{"auto", 0}, {"manuell", 1}}),
                 "the repetition mode"});
    // The NIT is chosen on output A's page and is the same in every output.
    if (o == 0)
        for (int to : {0, 1})
            v.push_back({types, 1790, pages, Kept::Stream, 0x148 + 44 * size_t(to) + 10, 0, 16, InputModes(),
                         to == 0 ? "output A's NIT mode" : "output B's NIT mode (output A's)"});
}
}  // namespace routers_places

inline const std::vector<ListPlace> kRoutersListPlaces = [] {
    using namespace routers_places;
    const std::vector<const char*> in{"Eingangsparameter"}, out{"Ausgangsparameter"};
    const EntryCode searchMode = InputSearchMode();
    const EntryCode modulation =
        Entries({{"QPSK", 0}, {"16 QAM", 1}, {"32 QAM", 2}, {"64 QAM", 3}, {"128 QAM", 4}, {"256 QAM", 5}});
    const EntryCode cardInput = Entries({{"In1", 0}, {"In2", 1}, {"In3", 2}, {"In4", 3},
                                         {"X", 0}, {"Y", 1}, {"Extern 1", 2}, {"Extern 2", 3}});
    const EntryCode noFilter = NoFilterBit();
    const EntryCode filterFitted = FilterBit();
    const std::vector<const char*> hardware{"Hardwarekonfiguration"};
    const EntryCode bypass = Entries({{"Nein", 0}, {"Eingang A", 1}, {"Eingang B", 2}, {"Eingang C", 3}, {"Eingang D", 4}});
    std::vector<ListPlace> v = {
        // Input pages: the search mode in bits 2-3 of each input's word (0x4E + 2 i).
        {kAll, 1228, in, Kept::Stream, 0x4E, 2, 2, searchMode, "input A's search mode"},
        {kAll, 1229, in, Kept::Stream, 0x50, 2, 2, searchMode, "input B's search mode"},
        {kQuad, 1231, in, Kept::Stream, 0x52, 2, 2, searchMode, "input C's search mode"},
        {kQuad, 1234, in, Kept::Stream, 0x54, 2, 2, searchMode, "input D's search mode"},
        // The four-channel page's "Eingang": the card input feeding the
        // channel, in bits 8-9 of its input word.
        {kQuad, 1226, in, Kept::Stream, 0x4E, 8, 2, cardInput, "channel A's card input"},
        {kQuad, 1227, in, Kept::Stream, 0x50, 8, 2, cardInput, "channel B's card input"},
        {kQuad, 1230, in, Kept::Stream, 0x52, 8, 2, cardInput, "channel C's card input"},
        {kQuad, 1233, in, Kept::Stream, 0x54, 8, 2, cardInput, "channel D's card input"},
        // The package names: A and B in the card record (+0, +806), C and D in
        // the router block (0x08E, 0x0AA); bytes 5-7 tell "Paket A" (ended
        // there) from "Paket A HD".
        {kQuad, 1236, in, Kept::Card, 0 + 5, 0, 24, NameBytes(5), "channel A's package name"},
        {kQuad, 1237, in, Kept::Card, 806 + 5, 0, 24, NameBytes(5), "channel B's package name"},
        {kQuad, 1238, in, Kept::Stream, 0x8E + 5, 0, 24, NameBytes(5), "channel C's package name"},
        {kQuad, 1239, in, Kept::Stream, 0xAA + 5, 0, 24, NameBytes(5), "channel D's package name"},
        // Output pages: the packed symbol rates (+44/+45, +846/+847) and the
        // channel filter (bit 0x40 of the output flags set = no filter).
        // The modulation in the high four bits of +43 (A) and +845 (B).
        {kAll, 1222, out, Kept::Card, 43, 4, 4, modulation, "output A's modulation"},
        {kAll, 1228, out, Kept::Card, 845, 4, 4, modulation, "output B's modulation"},
        {kAll, 1221, out, Kept::Card, 44, 0, 16, SymbolRateDigits(), "output A's symbol rate"},
        {kAll, 1227, out, Kept::Card, 846, 0, 16, SymbolRateDigits(), "output B's symbol rate"},
        {kFilterChosen, 1630, out, Kept::Card, 29, 6, 1, noFilter, "output A without channel filter"},
        {kFilterChosen, 1632, out, Kept::Card, 835, 6, 1, noFilter, "output B without channel filter"},
        // Type 193 mirrors the filter choice into bit 2 of the output words.
        {{193}, 1630, out, Kept::Stream, 0xC8, 2, 1, filterFitted, "output A's word: channel filter fitted"},
        {{193}, 1632, out, Kept::Stream, 0xD0, 2, 1, filterFitted, "output B's word: channel filter fitted"},
        // The router's hardware page: tuner codes (low four bits, both inputs
        // from the one choice), ASI mode and the bypasses of outputs C and D.
        {kRouter, 1911, hardware, Kept::Stream, 0x48, 0, 4, Entries({{"DVB-S2", 0}, {"ASI", 4}}), "input A's tuner code"},
        {kRouter, 1911, hardware, Kept::Stream, 0x49, 0, 4, Entries({{"DVB-S2", 0}, {"ASI", 4}}), "input B's tuner code"},
        {kRouter, 1913, hardware, Kept::Stream, 0x4B, 0, 8,
         Entries({{"1 ASI-Eingang  / 1 ASI-Ausgang", 0}, {"2 ASI-Eingänge / kein ASI-Ausgang", 1}}), "the ASI mode"},
        {kRouter, 1918, hardware, Kept::Stream, 0x4D, 0, 3, bypass, "output D's bypass"},
        {kRouter, 1919, hardware, Kept::Stream, 0x4C, 0, 3, bypass, "output C's bypass"},
    };
    for (int o = 0; o < 4; ++o) AddTsrPlaces(v, o < 2 ? kAll : kRouter, o);
    return v;
}();

inline const std::vector<ListKeptNowhere> kRoutersListsKeptNowhere = {
};

}  // namespace fieldwalk
