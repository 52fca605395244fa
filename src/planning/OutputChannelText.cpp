/*
 * Builds the short text for a card's output channel from its record, its stream data and the TV
 * channel table. The card type decides first whether there is a text at all and where the label
 * comes from. A label of "frei" then shows a frequency, FM cards show theirs, and any other label
 * is looked up in the table.
 */
#include "planning/OutputChannelText.h"

#include <cstring>
#include <string_view>

#include "model/Bcd.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/ValueText.h"
#include "model/typerules/SystemDialog.h"
#include "platform/sys/Numbers.h"

namespace tr = cardtypes::system;

namespace {

// Byte offset of an output's picture carrier in the stream record; outputs count from 0, so
// PictureCarrier(2) is the third.
size_t PictureCarrier(int output) {
    return CardStreamRecord::kTcOutputs + TcOutputEntry::kSize * static_cast<size_t>(output) + TcOutputEntry::kPictureCarrier;
}

}  // namespace

QString FormatOutputChannelText(int unit, int slot, int channel) {
    const CardRecord& card = Card(unit, slot);
    const CardStreamRecord& stream = CardStream(unit, slot);
    const int t = card.U8(CardRecord::kCardType);
    if (tr::kNoOutputChannelText.Has(t) || (channel == 1 && tr::kNoChannelBText.Has(t))) return QString();
    // On these types the text for channel 1 describes the third output, whose label is in the
    // stream record and not in the card record.
    const bool output3 = channel == 1 && tr::kChannelBTextIsOutput3.Has(t);
    const std::string_view label =
        output3 ? stream.Ansi(TextField{static_cast<uint32_t>(CardStreamRecord::OutputPrograms(2)), 5})
                : card.Ansi(channel == 0 ? CardRecord::kOutputChannel : CardRecord::kOutputChannelB);
    const BcdWord ownFrequency = card.Bcd(channel == 0 ? CardRecord::kOutputFrequency : CardRecord::kOutputFrequencyB);
    if (label == "frei") {
        BcdWord w = ownFrequency;
        // The first matching set decides where channel 1 gets its free frequency; without a match
        // the card's own one stays.
        if (channel == 1 && tr::kFreeOutput3FromTuning.Has(t)) w = stream.Bcd(CardStreamRecord::OutputTuning(2));
        else if (channel == 1 && tr::kFreeOutput3FromCarrier.Has(t)) w = stream.Bcd(PictureCarrier(2));
        else if (channel == 1 && tr::kFreeChannelBFromCarrier.Has(t)) w = stream.Bcd(PictureCarrier(1));
        return QStringLiteral("frei / ") + FormatBcdFrequency(w, false).left(6) + QStringLiteral(" MHz");
    }
    // Tested after "frei", so an FM card with that label shows the free text.
    if (tr::kFmOutputChannelText.Has(t)) return QStringLiteral("FM / ") + FormatBcdFrequency(ownFrequency, true).left(6) + QStringLiteral(" MHz");
    const uint8_t flags = card.U8(channel == 0 ? CardRecord::kFlags : CardRecord::kFlagsB);
    // Types in kPalModeChannelText switch between the two table columns by bit 0x20 of the
    // channel's own flags.
    const bool analog = tr::kAnalogueChannelText.Has(t) || (tr::kPalModeChannelText.Has(t) && (flags & 0x20));
    // Keeps the loop inside the table whatever the count says.
    const int count = std::clamp(g_tvChannelCount, 0, kTvChannelRows);
    for (int r = 0; r < count; ++r) {
        const TvChannelRow& row = g_tvChannelTable[r];
        const char* rowLabel = analog ? row.label : row.label2;
        // An empty label must not match an empty table cell.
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
    // Goes through the decimal text: 1234 becomes "1234" and then the bytes 0x12, 0x34.
    DecimalTextToBcd(sys::FormatInt(value), out);
}
