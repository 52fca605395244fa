/*
 * Moves filter lists between the u16 words of a card record and the hexadecimal texts shown for
 * them. A ListSpec gives the offset of the count word, the capacity and whether an entry takes one
 * value or two. Values and Texts read the record; ParseTexts turns edited texts into a flat value
 * vector, which SetValues writes back with its count.
 */
#include "cards/tsproc/MtpLists.h"

#include <algorithm>

#include "platform/sys/Numbers.h"

namespace mtp {

namespace {
int PerEntry(const ListSpec& l) { return l.pairs ? 2 : 1; }
}  // namespace

int Count(const CardRecord& r, const ListSpec& l) { return std::min<int>(r.U16(l.count), l.capacity); }

std::vector<uint16_t> Values(const CardRecord& r, const ListSpec& l) {
    std::vector<uint16_t> out;
    const int n = Count(r, l) * PerEntry(l);
    // The count word takes two bytes, so value k lies at count + 2 + 2k; the second entry of a
    // pair list starts at k = 2, count + 6.
    for (int k = 0; k < n; ++k) out.push_back(r.U16(l.count + 2 + 2 * size_t(k)));
    return out;
}

void SetValues(CardRecord& r, const ListSpec& l, const std::vector<uint16_t>& values) {
    const int per = PerEntry(l);
    // Integer division drops an unmatched last value of a pair list. Record words past the new
    // count are not cleared.
    const int n = std::min<int>(int(values.size()) / per, l.capacity);
    r.SetU16(l.count, uint16_t(n));
    for (int k = 0; k < n * per; ++k) r.SetU16(l.count + 2 + 2 * size_t(k), values[size_t(k)]);
}

QString EntryText(const ListSpec& l, uint16_t v, uint16_t newPid) {
    // Bit 15 is masked for display, so 0x8123 shows as 0123 and comes back from ParseTexts without
    // it.
    const uint16_t mask = l.pidBits ? 0x7FFF : 0xFFFF;
    if (l.pairs) return sys::QFormatC("%.4X ==> %.4X", v & mask, newPid & mask);
    return sys::QFormatC("%.4X", v & mask);
}

QStringList Texts(const CardRecord& r, const ListSpec& l) {
    const std::vector<uint16_t> v = Values(r, l);
    QStringList out;
    for (size_t k = 0; k < v.size(); k += l.pairs ? 2 : 1) out << EntryText(l, v[k], l.pairs ? v[k + 1] : 0);
    if (out.isEmpty()) out << QString::fromLatin1(l.placeholder);
    return out;
}

uint16_t ParseHex(const QString& text, int* used) {
    int i = 0;
    while (i < text.size() && text[i].isSpace()) ++i;
    if (i + 1 < text.size() && text[i] == QLatin1Char('0') && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X')))
        i += 2;
    uint32_t v = 0;
    while (i < text.size()) {
        const int d = QStringLiteral("0123456789ABCDEF").indexOf(text[i].toUpper());
        if (d < 0) break;
        v = v << 4 | uint32_t(d);
        ++i;
    }
    if (used) *used = i;
    return uint16_t(v);
}

std::vector<uint16_t> ParseTexts(const ListSpec& l, const QStringList& texts) {
    std::vector<uint16_t> out;
    for (const QString& t : texts) {
        if (!l.pairs) {
            out.push_back(ParseHex(t));
            continue;
        }
        const qsizetype arrow = t.indexOf(QLatin1String("==>"));
        out.push_back(ParseHex(t.left(arrow < 0 ? t.size() : arrow)));
        out.push_back(arrow < 0 ? 0 : ParseHex(t.mid(arrow + 3)));
    }
    return out;
}

}  // namespace mtp
