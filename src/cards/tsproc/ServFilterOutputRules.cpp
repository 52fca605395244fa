/*
 * Converts between the packed parameter bytes of an output and the list indexes, flags and texts a
 * page works with. Most conversions come as a pair, one reading a stored value and one building
 * it, and a change to one side has to be matched in the other. An index of -1 stands for "no
 * choice"; the modulation encoders then keep the stored bits. The channel functions read the
 * global TV channel table, and the rest work on their arguments and the card type rules.
 */
#include "cards/tsproc/ServFilterOutputRules.h"

#include <algorithm>
#include <cstring>

#include "model/TvNorm.h"
#include "model/typerules/TsProcessing.h"
#include "platform/ui/Controls.h"

namespace servfilter {

namespace tr = cardtypes::tsproc;

namespace {

QString Latin(const char* s, size_t n) { return QString::fromLatin1(s, int(strnlen(s, n))); }

int TypeHasAsiTuner(int type) { return tr::kSfTunerListHasAsi.Has(type); }

}  // namespace

// Codes without a list entry fall back to a valid index. Bandwidth and guard lists run opposite to
// their codes: bandwidth code 0 (8 MHz) is index 2, and guard code 0 is index 3.
CofdmChoice DecodeCofdm(uint8_t param1, uint8_t param2) {
    CofdmChoice c;
    c.modulation = param1 & 0x03;
    if (c.modulation == 3) c.modulation = 1;
    const int bandwidthCode = param1 >> 4;
    c.bandwidth = bandwidthCode >= 3 ? 2 : 2 - bandwidthCode;
    const int guardCode = param2 >> 4;
    c.guard = guardCode > 3 ? 0 : 3 - guardCode;
    c.fec = param2 & 0x07;
    if (c.fec > 4) c.fec = 1;
    return c;
}

void EncodeCofdm(const CofdmChoice& choice, uint8_t& param1, uint8_t& param2) {
    // The bytes are written whole; only a field without a choice keeps its bits.
    const int modulation = choice.modulation < 0 ? (param1 & 0x03) : (choice.modulation & 0x03);
    // Reverses the index as DecodeCofdm does. Modulation 2, bandwidth 1, guard 0 and FEC 4 give
    // the bytes 0x12 and 0x34.
    const int bandwidth = choice.bandwidth < 0 ? (param1 & 0x70) : ((2 - choice.bandwidth) << 4 & 0x70);
    const int guard = choice.guard < 0 ? (param2 & 0x70) : ((3 - choice.guard) << 4 & 0x70);
    const int fec = choice.fec < 0 ? (param2 & 0x07) : (choice.fec & 0x07);
    param1 = static_cast<uint8_t>(modulation | bandwidth);
    param2 = static_cast<uint8_t>(guard | fec);
}

// A modulation beyond the list yields -1, and QamParameterByte keeps the stored nibble for -1, so
// an unlisted value survives unchanged.
int QamModulationIndex(uint8_t param, int count) {
    const int index = param >> 4;
    return index < count ? index : -1;
}

uint8_t QamParameterByte(uint8_t stored, int modulation, int lowNibble) {
    const int high = modulation < 0 ? (stored & 0xF0) : (modulation << 4 & 0xF0);
    const int low = lowNibble < 0 ? (stored & 0x0F) : (lowNibble & 0x0F);
    return static_cast<uint8_t>(high | low);
}

int RasterCode(bool alternative, int rasterChoice) { return alternative ? 3 : rasterChoice; }

double RasterSpacing(int type, bool alternative, int rasterIndex, const QString& rasterText) {
    if (tr::kQuadEightMhzRaster.Has(type)) return 8.0;
    if (alternative) {
        // The card counts the quarter steps of the list one tenth lower.
        static constexpr double kAlternative[] = {7.0, 8.0, 8.2, 8.5, 8.7, 9.0, 9.2, 9.5, 9.7, 10.0};
        return rasterIndex >= 0 && rasterIndex < int(std::size(kAlternative)) ? kAlternative[rasterIndex] : 0.0;
    }
    return FrequencyOfText(rasterText);
}

double FrequencyOfText(const QString& text) {
    QString number;
    bool point = false;
    for (QChar ch : text.trimmed()) {
        if (ch.isDigit()) {
            number += ch;
        } else if ((ch == u',' || ch == u'.') && !point) {
            point = true;
            number += u'.';
        } else {
            break;
        }
    }
    return number.toDouble();
}

// "474,0" with a spacing of 8 gives "482,0".
QString FollowingFrequencyText(const QString& base, double spacing) {
    return QString::asprintf("%.1f", FrequencyOfText(base) + spacing).replace(u'.', u',');
}

int RasterRowOfCentre(const QString& centre) {
    const int rows = std::clamp(g_tvChannelCount, 0, kTvChannelRows);
    for (int r = 0; r < rows; ++r) {
        const TvChannelRow& row = g_tvChannelTable[size_t(r)];
        if (Latin(row.centreText, sizeof row.centreText) == centre) return r;
    }
    return -1;
}

QString CentreTextOfRow(int row) {
    if (row < 0 || row >= std::clamp(g_tvChannelCount, 0, kTvChannelRows)) return QString();
    const TvChannelRow& r = g_tvChannelTable[size_t(row)];
    return Latin(r.centreText, sizeof r.centreText);
}

int ChannelEntryRow(const ui::ComboBox& combo, int entry) {
    if (entry < 0 || entry >= combo.GetCount()) return -1;
    return static_cast<int>(combo.GetItemData(entry));
}

// The last entry serves as the fallback for a row that is negative or not listed, so the search
// leaves it out. An empty box yields -1.
int ChannelEntryOfRow(const ui::ComboBox& combo, int row) {
    const int last = combo.GetCount() - 1;
    if (row < 0) return last;
    for (int i = 0; i < last; ++i)
        if (combo.GetItemData(i) == row) return i;
    return last;
}

AsiOutputState DecodeAsiOutputWord(uint16_t word, int output) {
    AsiOutputState s;
    s.streamB = word & 0x4000;
    s.active = word & 0x0001;
    if (output < 2) {
        s.burst = word & 0x0002;
        s.length204 = word & 0x0004;
    }
    return s;
}

// The word is built anew, so bits other than these four become zero. Stream B, active and 204
// bytes give 0x4005 on output 0 but 0x4001 on output 2, which has no burst or length bits.
uint16_t AsiOutputWord(const AsiOutputState& state, int output) {
    unsigned w = (state.streamB ? 0x4000u : 0u) | (state.active ? 1u : 0u);
    if (output < 2) w |= (state.burst ? 2u : 0u) | (state.length204 ? 4u : 0u);
    return static_cast<uint16_t>(w);
}

QString FormatAsiDataRate(uint32_t kbits) {
    // The remainder is padded to three digits: 38015 becomes "38,015" and not "38,15".
    return QStringLiteral("%1,%2").arg(kbits / 1000).arg(kbits % 1000, 3, 10, QLatin1Char('0'));
}

bool TunerListHasAsi(int type) { return TypeHasAsiTuner(type); }

int TunerIndexOfCode(int type, uint8_t tunerByte) {
    const int code = tunerByte & 0x0F;
    // Code 4 has an entry only in lists with ASI; elsewhere it falls back to index 0, like any
    // unknown code.
    if (TypeHasAsiTuner(type)) return code == 5 ? 2 : code == 4 ? 1 : 0;
    return code == 5 ? 1 : 0;
}

uint8_t TunerCodeOfIndex(int type, int index) {
    if (TypeHasAsiTuner(type)) return index == 2 ? 5 : index == 1 ? 4 : 0;
    return index == 1 ? 5 : 0;
}

// The high nibble survives only with code 5: stored 0x35 stays 0x35 with code 5 but becomes 0x04
// with code 4.
uint8_t TunerByteWithCode(uint8_t stored, uint8_t code) {
    const uint8_t b = static_cast<uint8_t>((stored & 0xF0) | (code & 0x0F));
    return (b & 0x0F) == 5 ? b : static_cast<uint8_t>(b & 0x0F);
}

// The options depend on each other: without CI neither of the others counts, and cascading rules
// out the splitter. 0xD0 therefore reads as CI with cascading only. OptionByte writes the flags as
// given, without these rules.
CardOptions OptionsOfByte(uint8_t optionByte) {
    CardOptions o;
    o.ci = optionByte & 0x80;
    o.cascading = o.ci && (optionByte & 0x40);
    o.splitter = o.ci && !o.cascading && (optionByte & 0x10);
    return o;
}

uint8_t OptionByte(const CardOptions& options) {
    return static_cast<uint8_t>((options.ci ? 0x80 : 0) | (options.cascading ? 0x40 : 0) | (options.splitter ? 0x10 : 0));
}

}  // namespace servfilter
