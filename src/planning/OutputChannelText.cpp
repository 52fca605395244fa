#include "planning/OutputChannelText.h"

#include <cstring>
#include <string_view>

#include "model/Bcd.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/ValueText.h"
#include "model/CodeSet.h"
#include "platform/sys/Numbers.h"

namespace {

constexpr CodeSet kNoOutputTypes{129, 196, 217, 222, 223};
constexpr CodeSet kNoChannelBTypes{{0, 79}, {96, 111}, 117, 118, 244, 247};
constexpr CodeSet kOutput3ChannelBTypes{{149, 151}, 192, 195, {198, 201}, 206};
constexpr CodeSet kOutput3TuningTypes{{149, 151}, 192, 195};
constexpr CodeSet kFmOutputChannelTypes{81, 82, 84, 102, 128, {130, 132}, 162, {218, 221}};
constexpr CodeSet kAnalogLabelTypes{{0, 95}, {104, 108}, {198, 206}, {209, 216}, {224, 231}};
constexpr CodeSet kPalModeTypes{109, 160, 161};

size_t PictureCarrier(int output) {
    return CardStreamRecord::kTcOutputs + TcOutputEntry::kSize * static_cast<size_t>(output) + TcOutputEntry::kPictureCarrier;
}

}  // namespace

QString FormatOutputChannelText(int unit, int slot, int channel) {
    const CardRecord& card = Card(unit, slot);
    const CardStreamRecord& stream = CardStream(unit, slot);
    const int t = card.U8(CardRecord::kCardType);
    if (kNoOutputTypes.Has(t) || (channel == 1 && kNoChannelBTypes.Has(t))) return QString();
    const bool output3 = channel == 1 && kOutput3ChannelBTypes.Has(t);
    const std::string_view label =
        output3 ? stream.Ansi(TextField{static_cast<uint32_t>(CardStreamRecord::OutputPrograms(2)), 5})
                : card.Ansi(channel == 0 ? CardRecord::kOutputChannel : CardRecord::kOutputChannelB);
    const BcdWord ownFrequency = card.Bcd(channel == 0 ? CardRecord::kOutputFrequency : CardRecord::kOutputFrequencyB);
    if (label == "frei") {
        BcdWord w = ownFrequency;
        if (channel == 1 && kOutput3TuningTypes.Has(t)) w = stream.Bcd(CardStreamRecord::OutputTuning(2));
        else if (channel == 1 && ((t >= 198 && t <= 201) || t == 206)) w = stream.Bcd(PictureCarrier(2));
        else if (channel == 1 && t >= 202 && t <= 205) w = stream.Bcd(PictureCarrier(1));
        return QStringLiteral("frei / ") + FormatBcdFrequency(w, false).left(6) + QStringLiteral(" MHz");
    }
    if (kFmOutputChannelTypes.Has(t)) return QStringLiteral("FM / ") + FormatBcdFrequency(ownFrequency, true).left(6) + QStringLiteral(" MHz");
    const uint8_t flags = card.U8(channel == 0 ? CardRecord::kFlags : CardRecord::kFlagsB);
    const bool analog = kAnalogLabelTypes.Has(t) || (kPalModeTypes.Has(t) && (flags & 0x20));
    const int count = std::clamp(g_tvChannelCount, 0, kTvChannelRows);
    for (int r = 0; r < count; ++r) {
        const TvChannelRow& row = g_tvChannelTable[r];
        const char* rowLabel = analog ? row.label : row.label2;
        if (std::string_view(rowLabel, strnlen(rowLabel, sizeof row.label)) != label || label.empty()) continue;
        const char* freq = analog ? row.visionText : row.centreText;
        return (AnsiToWide(std::string_view(rowLabel, strnlen(rowLabel, sizeof row.label))) + QStringLiteral(" / ") +
                AnsiToWide(std::string_view(freq, strnlen(freq, sizeof row.visionText))) + QStringLiteral(" MHz"))
            .left(24);
    }
    return QString();
}

int BcdPairToInt(const uint8_t bytes[2]) { return BcdToInt(bytes[0], bytes[1]); }

void IntToBcdPair(int value, uint8_t out[2]) {
    DecimalTextToBcd(sys::FormatInt(value), out);
}
