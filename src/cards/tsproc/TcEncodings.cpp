/*
 * Translates between the list entries and texts a dialog shows and the codes held in the stream
 * record, mostly as pairs of functions that undo each other. Codes and entries outside a list fall
 * back to a usual entry, to -1 or to no value, depending on the function. The load, store, default
 * and copy functions at the end work on the record itself, at offsets that TcOutput and TcSettings
 * give for an output. LoadOsdChoices can also write: it stores defaults through StoreOsdChoices
 * when the look is still all zero.
 */
#include "cards/tsproc/TcEncodings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "bus/XmlSection.h"
#include "model/ChannelBFollowsA.h"
#include "model/TvNorm.h"
#include "platform/sys/Numbers.h"

namespace tc {
namespace {

using T = TcOutputSettingsEntry;
using O = TcOutputEntry;

// Indexed by list entry, from "3px links" to "3px rechts". The codes are not in order, so the way
// back in ChromaShiftEntry has to search.
constexpr int kChromaCodes[7] = {5, 3, 1, 0, 9, 10, 11};
constexpr uint8_t kSpeedCodesTwoOutput[4] = {0, 2, 5, 9};

// An index outside the table yields the first element, so a stray byte from the record cannot read
// past the end.
template <size_t N>
uint32_t TableAt(const uint32_t (&table)[N], int index) {
    return index >= 0 && index < static_cast<int>(N) ? table[index] : table[0];
}

// Turns a stored value into a zero-based entry; anything outside the range gives entry 0. With
// first 1 and count 12, the value 12 gives 11 and 13 gives 0.
int IndexIn(int value, int first, int count) {
    return value >= first && value < first + count ? value - first : 0;
}

}  // namespace

QString OutputName(int type, int output) {
    static const char* const four[4] = {"A1", "A2", "B1", "B2"};
    static const char* const two[2] = {"A", "B"};
    if (output < 0 || output >= OutputCount(type)) return QString();
    return QString::fromLatin1(HasTwoOutputs(type) ? two[output] : four[output]);
}

// The entries above zero (6 or 3), the 20 below and zero itself: 27 or 24 in all.
int DeviationListCount(int type) { return (cardtypes::tsproc::kTcDeviationFromPlus6Db.Has(type) ? 6 : 3) + 20 + 1; }

// Codes run against the list: with 24 entries, code 0 is the last entry, 23, and code 23 is entry
// 0. A code of 24 or more gives -1 there.
int DeviationEntry(int type, uint8_t code) {
    const int entry = DeviationListCount(type) - 1 - code;
    return entry >= 0 && entry < DeviationListCount(type) ? entry : -1;
}

// The same subtraction backwards; an entry outside the list, such as -1 for no selection, gives no
// code instead of a wrong one.
std::optional<uint8_t> DeviationCode(int type, int entry) {
    if (entry < 0 || entry >= DeviationListCount(type)) return std::nullopt;
    return static_cast<uint8_t>(DeviationListCount(type) - 1 - entry);
}

QStringList RfLevelLabels() {
    QStringList labels{QStringLiteral("0.0 dB")};
    for (int i = 1; i < kRfLevelCount; ++i) labels << sys::QFormatC("%+.1f dB", -0.5 * i);
    return labels;
}

int RfLevelEntry(uint8_t stored) { return stored < kRfLevelCount ? stored : -1; }

// Keeps the partner within four entries, or 2 dB, of the level just changed: with changed at 10, a
// partner at 17 moves to 14. The result lies between the two inputs, so two valid entries never
// yield one outside the list.
int AdjustedPartnerLevel(int changed, int partner) {
    if (partner > changed + 4) return changed + 4;
    if (partner < changed - 4) return changed - 4;
    return partner;
}

QString PartnerFrequencyText(const CardRecord& card, const QString& frequency) {
    // Text that does not parse counts as 0, so a frequency is still returned.
    const double value = sys::ParseTypedDecimal(frequency).value_or(0.0);
    // The step the rule takes from the leader's tenths is added to the text
    // as typed, so that its own places round as the field shows them.
    const int tenths = sys::TruncToInt(std::round(value * 10)).value_or(0);
    // Only the difference made by the rule is used. If it moved the tenths by 70, a typed 482.24
    // would become 489.24 and show as "489,2".
    const double partner = value + (ChannelBRuleOf(card).Place(tenths, 0) - tenths) / 10.0;
    return sys::QFormatC("%.1f", partner).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Without a match the result is the row count, one past the last row, so callers must test for it
// before indexing. The length is bounded by strnlen because a text may fill its field with no
// terminator.
int ChannelRowOfVisionText(const QString& text) {
    for (int row = 0; row < g_tvChannelCount; ++row) {
        const TvChannelRow& r = g_tvChannelTable[static_cast<size_t>(row)];
        if (QString::fromLatin1(r.visionText, static_cast<qsizetype>(strnlen(r.visionText, sizeof r.visionText))) == text)
            return row;
    }
    return g_tvChannelCount;
}

QStringList OsdSpeedLabels(int type) {
    QStringList labels;
    if (HasTwoOutputs(type)) labels << QStringLiteral("keine");
    labels << QStringLiteral("langsam") << QStringLiteral("normal") << QStringLiteral("schnell");
    return labels;
}

// Codes without an entry of their own show "normal": entry 2 where "keine" leads the list, entry 1
// otherwise.
int OsdSpeedEntry(int type, uint8_t speed) {
    if (HasTwoOutputs(type)) return speed == 0 ? 0 : speed == 2 ? 1 : speed == 9 ? 3 : 2;
    return speed == 3 ? 0 : speed == 9 ? 2 : 1;
}

// With "keine" in the list the codes come from the table; without it they are 3, 6 and 9 for
// entries 0 to 2. An invalid entry stores "normal", code 5 or 6.
uint8_t OsdSpeedCode(int type, int entry) {
    if (HasTwoOutputs(type)) return kSpeedCodesTwoOutput[entry >= 0 && entry < 4 ? entry : 2];
    return static_cast<uint8_t>((entry >= 0 && entry < 3 ? entry : 1) * 3 + 3);
}

QStringList OsdColourLabels() {
    return {QStringLiteral("schwarz"), QStringLiteral("grau"), QStringLiteral("weiss"),
            QStringLiteral("rot"),     QStringLiteral("gelb"), QStringLiteral("grün"),
            QStringLiteral("cyan"),    QStringLiteral("blau"), QStringLiteral("mangenta")};
}

uint32_t OsdPaletteRgb(int index) { return TableAt(kOsdColours, index); }

QStringList OsdTransparencyLabels() {
    return {QStringLiteral("transparent"), QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
            QStringLiteral("solid")};
}

uint32_t OsdAlpha(OsdLayer layer, int index) {
    switch (layer) {
    case OsdLayer::Text: return TableAt(kOsdTextAlphas, index);
    case OsdLayer::Border: return TableAt(kOsdBorderAlphas, index);
    case OsdLayer::Background: break;
    }
    // Reached for the background, and for a layer value outside the enumeration.
    return TableAt(kOsdBackgroundAlphas, index);
}

QStringList OsdPositionLabels() {
    return {QStringLiteral("oben"), QStringLiteral("zentriert oben"), QStringLiteral("zentriert"),
            QStringLiteral("zentriert unten"), QStringLiteral("unten")};
}

uint32_t OsdLine43(int index) { return TableAt(kOsdLines, index); }
uint32_t OsdLine169(int index) { return OsdLine43(index) * 3 / 4 + 72; }

QStringList ChromaShiftLabels() {
    return {QStringLiteral("3px links"),  QStringLiteral("2px links"),  QStringLiteral("1px links"),
            QStringLiteral("Aus"),        QStringLiteral("1px rechts"), QStringLiteral("2px rechts"),
            QStringLiteral("3px rechts")};
}

int ChromaShiftEntry(int code) {
    for (int i = 0; i < 7; ++i)
        if (kChromaCodes[i] == code) return i;
    return kChromaShiftOff;
}

int ChromaShiftCode(int entry) { return kChromaCodes[entry >= 0 && entry < 7 ? entry : kChromaShiftOff]; }

int VideoFilterOf(uint8_t quality) { return (quality >> 2) & 3; }
int ChromaShiftEntryOf(uint8_t quality) { return ChromaShiftEntry(quality >> 4); }

// Packs the filter into bits 2-3 and the chroma code into bits 4-7; bits 0-1 become zero. Filter 2
// with entry 4 (code 9) gives 8 + 144 = 152, which VideoFilterOf and ChromaShiftEntryOf take apart
// again.
uint8_t QualityByte(int videoFilter, int chromaEntry) {
    return static_cast<uint8_t>((videoFilter & 3) * 4 + ChromaShiftCode(chromaEntry) * 16);
}

// Each entry covers five seconds and rounds up: 6 to 10 give entry 1, so a stored 7 comes back
// from ErrorDelaySeconds as 10. Zero counts as unset and also shows entry 1; anything above 60
// shows the last entry, 11.
int ErrorDelayEntry(uint16_t seconds) {
    if (seconds == 0) return 1;
    const int entry = (seconds - 1) / 5;
    return entry < 12 ? entry : 11;
}

uint16_t ErrorDelaySeconds(int entry) { return static_cast<uint16_t>((entry >= 0 ? entry : 1) * 5 + 5); }

TestLineVerdict CheckTestLineNumber(int line) {
    switch (line) {
    case 17: case 18: case 329: case 330: case 331: return TestLineVerdict::Accept;
    case 22: case 335: return TestLineVerdict::Warn;
    default: return TestLineVerdict::Refuse;
    }
}

QStringList MonthLabels() {
    return {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mär"), QStringLiteral("Apr"),
            QStringLiteral("Mai"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
            QStringLiteral("Sep"), QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dez")};
}

// The date takes four bytes (day, month, 16-bit year) and the time two. Each part is checked
// alone, so a bad month falls back to January and leaves the day as it is.
ScheduleEntries LoadSchedule(const CardStreamRecord& r, size_t dateAt, size_t timeAt) {
    ScheduleEntries e;
    e.day = IndexIn(r.U8(dateAt), 1, 31);
    e.month = IndexIn(r.U8(dateAt + 1), 1, 12);
    e.year = IndexIn(r.U16(dateAt + 2), kFirstScheduleYear, kLastScheduleYear - kFirstScheduleYear + 1);
    e.hour = IndexIn(r.U8(timeAt), 0, 24);
    e.minute = IndexIn(r.U8(timeAt + 1), 0, 60);
    return e;
}

// Nothing is checked here, but an entry of -1 lands outside the range LoadSchedule accepts and so
// loads as entry 0.
void StoreSchedule(CardStreamRecord& r, size_t dateAt, size_t timeAt, const ScheduleEntries& e) {
    r.SetU8(dateAt, static_cast<uint8_t>(e.day + 1));
    r.SetU8(dateAt + 1, static_cast<uint8_t>(e.month + 1));
    r.SetU16(dateAt + 2, static_cast<uint16_t>(kFirstScheduleYear + e.year));
    r.SetU8(timeAt, static_cast<uint8_t>(e.hour));
    r.SetU8(timeAt + 1, static_cast<uint8_t>(e.minute));
}

OsdChoices LoadOsdChoices(CardStreamRecord& r, int output, int type) {
    const size_t t = TcSettings(output);
    constexpr size_t kLook[] = {T::kOsdSpeed,     T::kOsdTextColour,   T::kOsdBorderColour,     T::kOsdBackgroundColour,
                                T::kOsdTextAlpha, T::kOsdBorderAlpha, T::kOsdBackgroundAlpha, T::kOsdBorderThickness};
    // Eight zero bytes count as a look never set. The defaults stored here always include a
    // non-zero speed code, so this branch does not run again for them. Border colour and line
    // width keep the initial values of OsdChoices.
    if (std::none_of(std::begin(kLook), std::end(kLook), [&](size_t at) { return r.U8(t + at) != 0; })) {
        // What the dialog shows is what the card keeps: every default is
        // stored, so that the next opening and programming have the same.
        OsdChoices d;
        d.speed = 1;   // the second entry: "normal", or "langsam" behind "keine" on 202-205
        d.textColour = 2;
        d.backgroundColour = 1;
        d.textAlpha = 4;
        d.borderAlpha = 4;
        d.backgroundAlpha = 3;
        StoreOsdChoices(r, output, type, d);
    }
    OsdChoices c;
    // Only the speed is translated; the other bytes are list entries already and are returned
    // unchecked.
    c.speed = OsdSpeedEntry(type, r.U8(t + T::kOsdSpeed));
    c.textColour = r.U8(t + T::kOsdTextColour);
    c.borderColour = r.U8(t + T::kOsdBorderColour);
    c.backgroundColour = r.U8(t + T::kOsdBackgroundColour);
    c.textAlpha = r.U8(t + T::kOsdTextAlpha);
    c.borderAlpha = r.U8(t + T::kOsdBorderAlpha);
    c.backgroundAlpha = r.U8(t + T::kOsdBackgroundAlpha);
    c.lineWidth = r.U8(t + T::kOsdBorderThickness);
    return c;
}

// Apart from the speed, the entries are cut to a byte as they are: -1 would be stored as 255, so
// callers should pass real selections.
void StoreOsdChoices(CardStreamRecord& r, int output, int type, const OsdChoices& c) {
    const size_t t = TcSettings(output);
    r.SetU8(t + T::kOsdSpeed, OsdSpeedCode(type, c.speed));
    r.SetU8(t + T::kOsdTextColour, static_cast<uint8_t>(c.textColour));
    r.SetU8(t + T::kOsdBorderColour, static_cast<uint8_t>(c.borderColour));
    r.SetU8(t + T::kOsdBackgroundColour, static_cast<uint8_t>(c.backgroundColour));
    r.SetU8(t + T::kOsdTextAlpha, static_cast<uint8_t>(c.textAlpha));
    r.SetU8(t + T::kOsdBorderAlpha, static_cast<uint8_t>(c.borderAlpha));
    r.SetU8(t + T::kOsdBackgroundAlpha, static_cast<uint8_t>(c.backgroundAlpha));
    r.SetU8(t + T::kOsdBorderThickness, static_cast<uint8_t>(c.lineWidth));
}

void ApplySoundCarrierDefaults(CardStreamRecord& r) {
    for (int o = 0; o < 4; ++o) {
        const size_t at = TcOutput(o);
        double first = 0;
        std::memcpy(&first, r.At(at + O::kAudio1CarrierFrequency), sizeof first);
        // The first carrier frequency alone decides: when it is zero, modulation, both frequencies
        // and both levels are overwritten, whatever they held. The doubles go through memcpy
        // because a record offset need not be aligned for them.
        if (first != 0.0) continue;
        const double carriers[2] = {5.5, 5.7421875};
        r.SetU8(at + O::kAudioModulation, 0);
        std::memcpy(r.At(at + O::kAudio1CarrierFrequency), &carriers[0], sizeof(double));
        std::memcpy(r.At(at + O::kAudio2CarrierFrequency), &carriers[1], sizeof(double));
        r.SetI32(at + O::kAudio1CarrierLevel, -130);
        r.SetI32(at + O::kAudio2CarrierLevel, -200);
    }
}

void ApplyOutputDefaults(CardStreamRecord& r) {
    for (int o = 0; o < 4; ++o) {
        const size_t at = TcOutput(o);
        // One non-zero byte among the three marks the output as set up, and then nothing of it is
        // touched.
        if (r.U8(at + O::kAudioMode) || r.U8(at + O::kAudio1Deviation) || r.U8(at + O::kAudio2Deviation)) continue;
        r.SetU8(at + O::kAudioMode, kNewAudioMode);
        r.SetU8(at + O::kAudio1Deviation, kNewDeviation);
        r.SetU8(at + O::kAudio2Deviation, kNewDeviation);
        const size_t t = TcSettings(o);
        // The two flags are added to the stored ones, so the input selection and other bits
        // survive.
        r.SetU32(t + T::kDecoderFlags, r.U32(t + T::kDecoderFlags) | kDecVpsOn | kDecTeletextOn);
        r.SetU16(t + T::kTestLines + 0, 17);
        r.SetU16(t + T::kTestLines + 2, 18);
        r.SetU16(t + T::kTestLines + 4, 330);
        // Offsets are in bytes, two per line number, so this is the sixth number; the fourth and
        // fifth keep their stored values. All four defaults pass CheckTestLineNumber.
        r.SetU16(t + T::kTestLines + 10, 331);
    }
}

void CopyOutputOptions(const CardStreamRecord& from, int fromOutput, CardStreamRecord& to, int toOutput) {
    const size_t s = TcSettings(fromOutput);
    const size_t d = TcSettings(toOutput);
    constexpr uint32_t kInputBits = 7u << kDecInputSelectShift;
    // The destination keeps its own input selection, three bits, and takes the other flags from
    // the source, except kDecPidMode, which is masked out.
    const uint32_t flags = (from.U32(s + T::kDecoderFlags) & ~(kInputBits | kDecPidMode)) |
                           (to.U32(d + T::kDecoderFlags) & kInputBits);
    // Both records may be the same one, so memmove is used, which allows overlapping ranges.
    auto copy = [&](size_t offset, size_t n) { std::memmove(to.At(d + offset), from.At(s + offset), n); };
    to.SetU32(d + T::kDecoderFlags, flags);
    copy(T::kVpsCni, 2);
    copy(T::kAspectModes, 1);
    copy(T::kTestLines, 12);
    copy(T::kOsdText.offset, T::kOsdText.width);
    // Copies a whole run of neighbouring fields, both ends included; the + 1 takes in the one-byte
    // last field. Moving a field into or out of this run changes what is copied.
    copy(T::kOsdDirection, T::kOsdBorderThickness - T::kOsdDirection + 1);
    copy(T::kErrorTime, 2);
    copy(T::kErrorText.offset, T::kErrorText.width);
    copy(T::kOsdPeriod, 4);
    copy(T::kOsdOnDate, T::kDecoderQuality - T::kOsdOnDate + 1);   // dates, times and byte 378
    // The time source belongs to the card and lives with its first output.
    to.SetU8(TcSettings(0) + T::kTimeSyncSource, from.U8(TcSettings(0) + T::kTimeSyncSource));
}

}  // namespace tc
