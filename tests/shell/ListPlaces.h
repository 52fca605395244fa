#pragma once
// Where each list of a dialog keeps the entry chosen, as the record layouts
// name it: the record, the byte, the bits and the code each entry stands
// for. The list rounds of the state walk hold every list they choose to its
// place: a list that stores its position in the list, another entry's code
// or nothing at all reads back alike and shows the same entry after
// reopening, so only the bytes tell. A list chosen with no place named and
// no reason why it keeps none fails the case.
#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "DialogStates.h"
#include "FieldWalk.h"
#include "model/TvNorm.h"

namespace fieldwalk {

// The record a list keeps its entry in (see `KeptRecords`).
enum class Kept { Card, Stream, Unit, Project, Controller, SatIf };

inline const std::vector<uint8_t>& BytesKept(const KeptRecords& k, Kept r) {
    switch (r) {
    case Kept::Card: return k.card;
    case Kept::Stream: return k.stream;
    case Kept::Unit: return k.unit;
    case Kept::Project: return k.project;
    case Kept::Controller: return k.controller;
    case Kept::SatIf: return k.satIf;
    }
    return k.card;
}
inline const char* NameOf(Kept r) {
    switch (r) {
    case Kept::Card: return "card record";
    case Kept::Stream: return "stream record";
    case Kept::Unit: return "unit header";
    case Kept::Project: return "project block";
    case Kept::Controller: return "bus controller block";
    case Kept::SatIf: return "SAT-IF fields";
    }
    return "";
}

// The code an entry stands for, by the entry's text (trimmed); none for an
// entry the layout does not name.
using EntryCode = std::function<std::optional<int>(const QString&)>;

// Each entry's text with its code.
inline EntryCode Entries(std::vector<std::pair<const char*, int>> codes) {
    return [codes = std::move(codes)](const QString& text) -> std::optional<int> {
        for (const auto& [entry, code] : codes)
            if (text == QString::fromUtf8(entry).trimmed()) return code;
        return std::nullopt;
    };
}

// The number an entry's text names ("+ 3,0 dB", "-0.5 dB", "7 MHz",
// "1500 kbps"), a sign set apart from it included.
inline std::optional<double> NumberIn(const QString& text) {
    static const QRegularExpression number(QStringLiteral("([+-]?)\\s*(\\d+(?:[.,]\\d+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = QString(m.captured(2)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok) return std::nullopt;
    return m.captured(1) == QStringLiteral("-") ? -v : v;
}

// The code as a linear function of the number the entry names: the number
// times `times`, plus `plus`, rounded; within `lowest` to `highest` of the
// number only.
inline EntryCode ByNumber(double times, double plus, double lowest, double highest) {
    return [=](const QString& text) -> std::optional<int> {
        const std::optional<double> v = NumberIn(text);
        if (!v || *v < lowest - 1e-9 || *v > highest + 1e-9) return std::nullopt;
        return int(std::lround(*v * times + plus));
    };
}

// A word of the raster channel an entry names (by its first label, or with
// `secondLabel` by its second), as the card keeps it: its vision carrier or
// its channel centre, 0.1 MHz in BCD, read as a word whose low byte holds the
// lower digits.
enum class RasterWord { Vision, Centre };
inline EntryCode RasterChannel(RasterWord word, bool secondLabel = false) {
    return [=](const QString& text) -> std::optional<int> {
        for (int r = 0; r < g_tvChannelCount; ++r) {
            const TvChannelRow& row = g_tvChannelTable[size_t(r)];
            const char* label = secondLabel ? row.label2 : row.label;
            if (QString::fromLatin1(label, int(strnlen(label, sizeof row.label))).trimmed() != text) continue;
            const uint8_t(&bcd)[2] = word == RasterWord::Vision ? row.vision : row.centre;
            return (bcd[0] << 8) | bcd[1];
        }
        return std::nullopt;
    };
}
inline EntryCode VisionCarrier() { return RasterChannel(RasterWord::Vision); }

// Codes that the layouts of several kinds of card share.
inline EntryCode ModulationIndex() { return Entries(kModulationCodes); }
inline EntryCode CodeRateByte() { return Entries(kCodeRateCodes); }
// A channel's search-mode byte.
inline EntryCode ChannelSearchMode() { return Entries({{"auto", 0x80}, {"DVB-S", 0x00}, {"DVB-S2", 0xFF}}); }
// The search mode in an input word of the stream record (bits 2-3).
inline EntryCode InputSearchMode() { return Entries({{"auto", 0}, {"DVB-S", 1}, {"DVB-S2", 2}}); }
// An output channel filter kept as the "no filter" bit, or as the "filter fitted" bit.
inline EntryCode NoFilterBit() { return Entries({{"Nein", 1}, {"Ja", 0}}); }
inline EntryCode FilterBit() { return Entries({{"Nein", 0}, {"Ja", 1}}); }
// A multi-standard input's tuner mode and bandwidth code (5 MHz 5, 6 MHz 4, 7 MHz 3, 8 MHz 2).
inline EntryCode TunerMode() { return Entries({{"DVB-C", 0}, {"DVB-T", 1}, {"DVB-T2", 2}}); }
inline EntryCode InputBandwidthCode() { return ByNumber(-1, 10, 5, 8); }

// A symbol rate the entry writes with a decimal comma ("6,900") kept as a
// BCD word of four digits (0x6900): the comma dropped, zeros appended up to
// four digits.
inline EntryCode SymbolRateDigits() {
    return [](const QString& text) -> std::optional<int> {
        QString digits = QString(text).remove(QLatin1Char(','));
        if (digits.isEmpty() || digits.size() > 4) return std::nullopt;
        for (const QChar c : digits)
            if (!c.isDigit()) return std::nullopt;
        while (digits.size() < 4) digits += QLatin1Char('0');
        return digits.toInt(nullptr, 16);
    };
}

// A name the entry's text is kept as (a package chosen from a list): three
// bytes of it from `from` on, zeros past its end, the first byte lowest.
inline EntryCode NameBytes(size_t from) {
    return [from](const QString& text) -> std::optional<int> {
        const QByteArray name = text.toLatin1();
        if (name.size() > 20) return std::nullopt;
        int code = 0;
        for (size_t b = 0; b < 3; ++b)
            if (from + b < size_t(name.size())) code |= int(uint8_t(name[qsizetype(from + b)])) << (8 * b);
        return code;
    };
}

// A list's place: on the card types named (0 for the dialogs of the menus
// and the planning window), the list with the control id `list`, standing on
// all the tabs in `pages` (none: any), keeps the code of the entry chosen in
// `width` bits from bit `shift` of the value that starts at byte `offset` of
// the record (bytes beyond the first count as higher bits, the low byte
// first, where shift and width reach past it). A dialog opened for one of
// several programmes or channels alike (the same list, no tabs) keeps it at
// the place of the one its caption names: `dialog` (none: any caption).
struct ListPlace {
    std::vector<int> types;
    int list;
    std::vector<const char*> pages;
    Kept record;
    size_t offset;
    int shift, width;
    EntryCode code;
    const char* what;   // the field, as the layout names it
    const char* dialog = nullptr;
    // Entries that keep nothing at this place (a "frei" channel keeps the
    // frequency typed): not judged here.
    std::vector<const char*> elsewhere = {};
    // Other bytes that may hold the same bits instead, all rounds alike: a
    // dialog opened for channel B keeps channel B's field. With `orAtFrom`,
    // the alternatives hold for a dialog opened by a button of the editor
    // page of that tab, the byte itself for one opened from any other page.
    std::vector<size_t> orAt = {};
    const char* orAtFrom = nullptr;
};

// A list that keeps no entry of its own in a record, with the reason.
struct ListKeptNowhere {
    std::vector<int> types;
    int list;
    const char* why;
};

struct ListPlaceTable {
    const std::vector<ListPlace>* places;
    const std::vector<ListKeptNowhere>* nowhere;
};

}  // namespace fieldwalk
