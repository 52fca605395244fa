/*
 * Converts RDS settings between the values a dialog works with and the packed bytes of a card
 * record. LayoutOf tells where the fields of a programme or channel lie; the bytes there then go
 * through the matching pair of compose and decompose functions. These functions keep no state, so
 * the order of calls is free. Offsets and permitted bits depend on the card type, looked up in the
 * sets of cardtypes::network.
 */
#include "network/RdsFields.h"

#include <optional>

#include "model/CardDate.h"
#include "model/typerules/Network.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Numbers.h"

namespace rds {

namespace {

namespace tr = cardtypes::network;

constexpr int kPsLength = 8;

// Fills up but does not cut: a text of more than 8 bytes comes back unchanged, so PackPsText cuts
// with left() first.
QByteArray PadTo8(QByteArray text) {
    while (text.size() < kPsLength) text.append(' ');
    return text;
}

// The card's eight characters less the spaces that fill a shorter name: a
// name typed is shown as typed, an empty one empty, and the store pads it
// again. Leading spaces stay: they centre a name on the receiver's display.
QString Unpadded(const QByteArray& eight) {
    QString text = sys::FromCp1252(eight.toStdString());
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

}  // namespace

bool IsMultiProgrammeFmCard(int type) { return tr::kRdsPerFmProgramme.Has(type); }

bool HasMusicSpeech(int type) { return IsMultiProgrammeFmCard(type) || tr::kRdsChannelMusicSpeech.Has(type); }

// A type in neither set gets 8, also one without FM programmes, so the answer means something only
// where IsMultiProgrammeFmCard is true.
int FmProgrammeCount(int type) {
    if (tr::kRdsTwoFmProgrammes.Has(type)) return 2;
    if (tr::kRdsFourFmProgrammes.Has(type)) return 4;
    return 8;
}

// FM programme cards ignore the channel, other cards ignore the programme. For those others,
// options stays 0 and fm false, so check fm before using options as an offset. Programme 3 has its
// word at kFmRdsWords + 12, its PI two bytes later and its options at kFmRdsType + 6.
Layout LayoutOf(int type, int channel, int programme) {
    Layout l;
    if (IsMultiProgrammeFmCard(type)) {
        const size_t p = size_t(programme & 7);
        l.psText = CardRecord::kFmRdsTexts.Entry(int(p));
        l.word = CardRecord::kFmRdsWords + 4 * p;
        l.pi = l.word + 2;
        l.options = CardRecord::kFmRdsType + 2 * p;
        l.fm = l.musicSpeech = true;
        return l;
    }
    l.musicSpeech = tr::kRdsChannelMusicSpeech.Has(type);
    if (channel == 0) {
        l.psText = TextField{CardRecord::kRdsPsName.offset, 21};
        l.word = CardRecord::kRdsSettings;
        l.pi = CardRecord::kRdsPi;
    } else {
        l.psText = tr::kRdsPsTextBAfterFields.Has(type) ? TextField{1020, 21} : CardRecord::kServiceNameB;
        l.word = CardRecord::kParamWordsB;
        l.pi = CardRecord::kRdsPiB;
    }
    return l;
}

int ClampReference(int reference) { return reference < 1 ? 1 : reference > 255 ? 255 : reference; }

uint16_t ComposePi(const PiParts& parts) {
    // Country index 12, area 3 and reference 17 give 0xD000 | 0x0300 | 0x11 = 0xD311.
    return uint16_t(((parts.countryIndex + 1) & 0x0F) << 12 | (parts.areaIndex & 0x0F) << 8 |
                    ClampReference(parts.reference));
}

Typed<uint16_t> ReadHexPi(const QString& text) {
    const std::optional<uint32_t> pi = ReadWholeNumber(text, true, 0xFFFF);
    // The range check alone would let 0x1100 through; the low-byte test refuses it.
    if (!pi || *pi < 0x1001 || (*pi & 0xFF) == 0)
        return Typed<uint16_t>::Refused(QStringLiteral("Gültige Eingaben: 1001 bis FFFF (Programmnummer 01 bis FF)"));
    return Typed<uint16_t>::Ok(static_cast<uint16_t>(*pi));
}

Typed<int> ReadReference(const QString& text) {
    const std::optional<uint32_t> reference = ReadWholeNumber(text, false, 255);
    if (!reference || *reference == 0) return Typed<int>::Refused(QStringLiteral("Gültige Eingaben: 1 bis 255"));
    return Typed<int>::Ok(static_cast<int>(*reference));
}

PiParts DecomposePi(uint16_t pi) {
    PiParts p;
    // Not a full inverse of ComposePi: 0x0311 gives country index 0, which composes to 0x1311.
    p.countryIndex = pi >= 0x2000 ? (pi >> 12) - 1 : 0;
    p.areaIndex = (pi >> 8) & 0x0F;
    p.reference = (pi & 0xFF) == 0 ? 1 : pi & 0xFF;
    return p;
}

int PtyCodeOfIndex(int index) { return index >= 16 ? kPtyAlarm : index < 0 ? 0 : index; }
// Codes 16 to 30 have no list row and fall back to index 0.
int PtyIndexOfCode(int code) { return code == kPtyAlarm ? 16 : code >= 0 && code <= 15 ? code : 0; }

// TP with PTY 10 and music gives 0x400 | 0x140 | 0x10 = 0x550; without music/speech support the
// 0x10 is left out.
uint16_t ComposeWord(const Word& w, bool withMusicSpeech) {
    uint16_t word = w.tp ? 0x400 : 0;
    word |= uint16_t((w.ptyCode & 0x1F) << 5);
    if (withMusicSpeech && w.music) word |= 0x10;
    return word;
}

Word DecomposeWord(uint16_t word) { return Word{(word & 0x400) != 0, (word >> 5) & 0x1F, (word & 0x10) != 0}; }

uint8_t ComposeOptions(const Options& o, int cardType) {
    uint8_t b = 0;
    if (o.psFromStream) b |= 0x80;
    if (o.ptyFromStream) b |= 0x40;
    if (o.rtFromStream) b |= 0x20;
    if (o.ctOn) b |= 0x10;
    // The card type is tested only here; DecomposeOptions reports the bit as it finds it.
    if (o.psFromSdt && !tr::kRdsWithoutPsFromSdt.Has(cardType)) b |= 0x08;
    if (o.piFromStream) b |= 0x04;
    if (o.msFromStream) b |= 0x02;
    if (o.psExtension) b |= 0x01;
    return b;
}

Options DecomposeOptions(uint8_t b) {
    Options o;
    o.psFromStream = b & 0x80;
    o.ptyFromStream = b & 0x40;
    o.rtFromStream = b & 0x20;
    o.ctOn = b & 0x10;
    o.psFromSdt = b & 0x08;
    o.piFromStream = b & 0x04;
    o.msFromStream = b & 0x02;
    o.psExtension = b & 0x01;
    return o;
}

QByteArray PackPsText(const QString& name, const QString& extension, bool withExtension) {
    // The cut comes after the conversion, so the limit counts stored bytes.
    QByteArray text = PadTo8(sys::ToCp1252(name).left(kPsLength));
    if (withExtension) text += PadTo8(sys::ToCp1252(extension).left(kPsLength));
    return text;
}

QString PsNameOfText(const QByteArray& text) { return Unpadded(text.left(kPsLength)); }
QString PsExtensionOfText(const QByteArray& text) { return Unpadded(text.mid(kPsLength, kPsLength)); }

std::array<uint8_t, 12> RdsDataPayload(const CardRecord& card, const Layout& layout) {
    const uint16_t pi = card.U16(layout.pi), word = card.U16(layout.word);
    // High bytes go first: a word of 0x0550 is sent as 0x0D, 0x50.
    std::array<uint8_t, 12> d{uint8_t(pi >> 8), uint8_t(pi), uint8_t((word >> 8) | 0x08), uint8_t(word)};
    const uint8_t* ps = card.At(layout.psText.offset);
    for (int i = 0; i < kPsLength; ++i) d[size_t(4 + i)] = ps[i] < 0x20 ? ' ' : ps[i];
    return d;
}

uint8_t ComposeCtByte(const TimeSource& s) {
    // Programme 3 from RDS with tuner 1 gives 0x20 | 0x0C | 0x01 = 0x2D.
    return uint8_t((s.fromRds ? 0x20 : 0) | (s.programme & 7) << 2 | (s.fromTdt ? 0x02 : 0) | (s.tuner & 1));
}

TimeSource DecomposeCtByte(uint8_t b) { return TimeSource{(b & 0x20) != 0, (b >> 2) & 7, (b & 0x02) != 0, b & 1}; }

QString LastSyncText(uint8_t ctByte, int mjd, uint8_t hoursBcd, uint8_t minutesBcd) {
    // Before March 1900 the broadcast formula gives no date.
    constexpr int kFirstMjd = 15079;
    if (!(ctByte & 0x80) || mjd < kFirstMjd) return QStringLiteral("Letzte Zeitsynchronisation: ??.??.?? - ??:??");
    const CalendarDate d = MjdToDate(mjd);
    // BCD digits print correctly as hexadecimal: 0x23 and 0x59 show 23:59.
    const QString time = sys::QFormatC("%02X:%02X", hoursBcd, minutesBcd);
    return sys::QFormatC("Letzte Zeitsynchronisation: %02d.%02d.%04d - ", d.day, d.month, d.year) + time +
           QStringLiteral(" Uhr");
}

}  // namespace rds
