/*
 * Turns the stored cards into text in two opposite directions. The label data walks units, slots
 * and channels A and B, and writes a line for a place even when nothing is planned there. The
 * channel lists start from the raster table instead: for each raster row the cards are searched
 * for outputs whose channel text equals the row's label, so an output with other text appears in
 * neither list. Both read the global store without changing it and put the line end before a new
 * line, not after it.
 */
#include "model/ChannelExports.h"

#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/ValueText.h"
#include "model/typerules/Store.h"
#include "platform/sys/Numbers.h"

#include <algorithm>
#include <functional>
#include <initializer_list>

namespace tr = cardtypes::store;

namespace {

const QByteArray kLineEnd = QByteArrayLiteral("\r\n");

int UnitCount() { return std::clamp<int>(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits); }

QByteArray Field(const CardRecord& card, TextField f) {
    const std::string_view s = card.Ansi(f);
    return QByteArray(s.data(), qsizetype(s.size()));
}

// --- label data ---------------------------------------------------------------------

QByteArray BandText(char band) {
    // Capitals stand for the high band, small letters for the low one. Another value, such as the
    // 0 set for an input out of range, gives an empty text, which the label line shows as a blank.
    switch (band) {
    case 'H': return QByteArrayLiteral("horiz. / high");
    case 'V': return QByteArrayLiteral("vert. / high");
    case 'h': return QByteArrayLiteral("horiz./ low");
    case 'v': return QByteArrayLiteral("vert. / low");
    default: return QByteArray();
    }
}

QByteArray FrequencyText(BcdWord w, int t) {
    if (tr::kLabelShowsFmFrequency.Has(t)) return (FormatBcdFrequency(w, true) + QStringLiteral(" MHz")).toLatin1();
    // The word counts tenths of a MHz: bytes 0x47 0x40 give v = 4740 and "474,0 MHz", with a
    // decimal comma, unlike the point in the channel records.
    const int v = BcdToInt(w.HighPair(), w.LowPair());
    return QByteArray::fromStdString(sys::FormatC("%d,%d MHz", v / 10, v % 10));
}

void WriteChannelLabel(QByteArray& out, int unit, int slot, bool channelB) {
    const CardRecord& card = Card(unit, slot);
    const int t = card.U8(CardRecord::kCardType);
    // Bit 7 marks channel B and the rest is the slot counted from 1: the third slot gives 3 for A
    // and 0x83 for B.
    const int slotCode = (channelB ? 0x80 : 0) + slot + 1;
    const QByteArray name = Field(card, channelB ? CardRecord::kNameB : CardRecord::kName);
    // A place without a card, name or channel B still gets its line with unit and slot code and
    // blank fields, so the number of lines depends on the unit count alone.
    if (tr::kNoCardInSlot.Has(t) || name.isEmpty() || (channelB && tr::kLabelHasNoChannelB.Has(t))) {
        WriteLabelLine(out, unit + 1, slotCode, 0, {}, 0, {}, {});
        return;
    }

    // An input index beyond the unit's inputs names no input.
    const int input = card.U8(channelB ? CardRecord::kInputIndexB : CardRecord::kInputIndex);
    QByteArray satellite;
    char band = 0;
    int inputNumber = 0;
    if (input < kSatInputsPerUnit) {
        const SatInputEntry& entry = g_units[unit].header.satInputs[input];
        const std::string_view s = entry.Ansi(SatInputEntry::kSatelliteName);
        satellite = QByteArray(s.data(), qsizetype(s.size()));
        band = char(entry.U8(SatInputEntry::kBand));
        inputNumber = input + 1;
    }

    QByteArray channel;
    if (tr::kLabelShowsAsiOutput.Has(t)) {
        channel = QByteArrayLiteral("ASI");
    } else if (!(channelB && tr::kLabelHasNoChannelBOutput.Has(t))) {
        channel = Field(card, channelB ? CardRecord::kOutputChannelB : CardRecord::kOutputChannel);
        // Where the text is empty, "frei" or "FM" it names no channel, and the frequency takes its
        // place. A channel B without an output of its own skips this branch and leaves the field
        // blank.
        if (channel.isEmpty() || channel == "frei" || channel == "FM")
            channel = FrequencyText(card.Bcd(channelB ? CardRecord::kOutputFrequencyB : CardRecord::kOutputFrequency), t);
    }

    const bool off = card.U8(channelB ? CardRecord::kFlagsB : CardRecord::kFlags) & 0x10;
    QByteArray program;
    if (off)
        program = QByteArrayLiteral("no HF");
    else if (tr::kLabelNamesService.Has(t))
        program = Field(card, channelB ? CardRecord::kServiceNameB : CardRecord::kServiceName);
    else
        program = name;
    WriteLabelLine(out, unit + 1, slotCode, inputNumber, satellite, band, channel, program);
}

// --- channel lists -------------------------------------------------------------------

struct ChannelOutput {
    QByteArray label;
    BcdWord frequency;
    char kind;
};

// Calls take for each switched-on output of the card, in the order the
// lists have them; take returns false to stop.
void ForEachOutput(int unit, int slot, bool addOn, const std::function<bool(const ChannelOutput&)>& take) {
    const CardRecord& card = Card(unit, slot);
    const int t = card.U8(CardRecord::kCardType);
    if (tr::kNoCardInSlot.Has(t)) return;
    // In the card record a set 0x10 means switched off; the stream record's bit 0x01 further down
    // has the opposite sense.
    auto on = [&card](size_t flags) { return !(card.U8(flags) & 0x10); };
    auto channel = [&card](TextField label, size_t frequency, char kind) {
        return ChannelOutput{Field(card, label), card.Bcd(frequency), kind};
    };

    const bool secondOutput = tr::kListsSecondOutputPerChannel.Has(t);
    // A switched-off output is passed over without ending the walk; a false from take ends it. The
    // order is A, its second output, B, B's second output, then 3 and 4.
    if (on(CardRecord::kFlags) && !take(channel(CardRecord::kOutputChannel, CardRecord::kOutputFrequency,
                                                tr::kListsChannelAAsAnalogue.Has(t) ? 'A' : 'D')))
        return;
    if (secondOutput && on(CardRecord::kFlags2) &&
        !take(channel(CardRecord::kOutputChannel2, CardRecord::kOutputFrequency2, 'A')))
        return;
    if (tr::kChannelExportsHaveChannelB.Has(t)) {
        if (on(CardRecord::kFlagsB) && !take(channel(CardRecord::kOutputChannelB, CardRecord::kOutputFrequencyB,
                                                     tr::kListsChannelBAsAnalogue.Has(t) ? 'A' : 'D')))
            return;
        if (secondOutput && on(CardRecord::kFlags2B) &&
            !take(channel(CardRecord::kOutputChannel2B, CardRecord::kOutputFrequency2B, 'A')))
            return;
    }

    const bool transmodulator = tr::kListsTcOutputs34.Has(t);
    // The add-on transfer leaves out outputs 3 and 4 of the service filters but keeps those of the
    // transmodulators.
    const bool serviceFilter = !addOn && tr::kListsStreamOutputs34.Has(t);
    if (!transmodulator && !serviceFilter) return;
    const CardStreamRecord& stream = CardStream(unit, slot);
    for (int output = 2; output < 4; ++output) {
        if (!(stream.U16(CardStreamRecord::OutputFlags(output)) & 0x01)) continue;
        const std::string_view label =
            stream.Ansi(TextField{uint32_t(CardStreamRecord::OutputPrograms(output)), 5});
        const BcdWord frequency =
            transmodulator
                ? stream.Bcd(CardStreamRecord::kTcOutputs + TcOutputEntry::kSize * size_t(output) + TcOutputEntry::kPictureCarrier)
                : stream.Bcd(CardStreamRecord::OutputTuning(output));
        if (!take(ChannelOutput{QByteArray(label.data(), qsizetype(label.size())), frequency, transmodulator ? 'A' : 'D'}))
            return;
    }
}

QByteArray BuildRasterRecords(int unitCount, bool firstOnly) {
    QByteArray out;
    const int rows = std::clamp(g_tvChannelCount, 0, kTvChannelRows);
    for (int r = 0; r < rows; ++r) {
        const TvChannelRow& row = g_tvChannelTable[size_t(r)];
        const QByteArray label(row.label, qsizetype(strnlen(row.label, sizeof row.label)));
        bool used = false;
        auto write = [&](const ChannelOutput& o) {
            // The full label is compared; it is shortened later, in WriteChannelRecord. Two
            // outputs on one channel give two records, in unit and slot order, unless firstOnly is
            // set.
            if (o.label != label) return true;
            if (!out.isEmpty()) out += kLineEnd;
            WriteChannelRecord(out, label, o.frequency.HighPair(), o.frequency.LowPair(), o.kind);
            used = true;
            return !firstOnly;
        };
        // The false from write ends the walk over one card, so both loops test used as well;
        // otherwise a later card would add a second record for the channel.
        for (int u = 0; u < unitCount && !(used && firstOnly); ++u)
            for (int s = 0; s < kSlotsPerUnit && !(used && firstOnly); ++s) ForEachOutput(u, s, firstOnly, write);
        if (used) continue;
        if (!out.isEmpty()) out += kLineEnd;
        // No output found for this channel: the record carries the raster row's own vision
        // frequency and the kind '0'.
        WriteChannelRecord(out, label, row.vision[0], row.vision[1], '0');
    }
    return out;
}

}  // namespace

void WriteLabelLine(QByteArray& file, int unit, int slotCode, int inputNumber, const QByteArray& satelliteName,
                    char band, const QByteArray& channelText, const QByteArray& programName) {
    auto field = [&file](const QByteArray& text) {
        file += text.isEmpty() ? QByteArrayLiteral(" ") : text;
        file += ';';
    };
    // With unit 1, slot code 0x83 and nothing else the line reads "1;83; ; ; ; ; ;". A code below
    // 0x10 gets a blank in front, so 3 is written as " 3".
    file += QByteArray::fromStdString(sys::FormatC("%d;%2x;", unit, unsigned(slotCode)));
    field(inputNumber > 0 ? QByteArray::number(inputNumber) : QByteArray());
    field(satelliteName);
    field(BandText(band));
    field(channelText);
    field(programName);
}

void WriteChannelRecord(QByteArray& file, const QByteArray& label, uint8_t frequencyHigh, uint8_t frequencyLow,
                        char kind) {
    QByteArray shortLabel = label;
    if (shortLabel.size() >= 2) shortLabel.remove(1, 1);
    const int digits = BcdToInt(frequencyHigh, frequencyLow);
    // The word ends at tenths and the kind decides the second decimal: 'D' gets 0, so 4740 becomes
    // 474.00; other kinds get 5, so 4712 becomes 471.25.
    file += QByteArray::fromStdString(sys::FormatC("{\"%s\", %d.%d%c, %c}", shortLabel.constData(), digits / 10,
                                                   digits % 10, kind == 'D' ? '0' : '5', kind));
}

QByteArray BuildLabelData() {
    QByteArray out;
    for (int u = 0; u < UnitCount(); ++u) {
        for (int s = 0; s < kSlotsPerUnit; ++s) {
            for (bool channelB : {false, true}) {
                if (!out.isEmpty()) out += kLineEnd;
                WriteChannelLabel(out, u, s, channelB);
            }
        }
    }
    return out;
}

QByteArray BuildChannelList() { return BuildRasterRecords(UnitCount(), false); }

QByteArray BuildAddOnTransfer(int unitCount, const QString& projectPath) {
    // The flag true does two things: it stops at the first output found for a raster row, and it
    // leaves out the service filters' outputs 3 and 4. With no units every row becomes a '0'
    // record.
    QByteArray out = BuildRasterRecords(std::clamp(unitCount, 0, kMaxUnits), true);
    out += kLineEnd + QByteArrayLiteral("[Parameter]") + kLineEnd + WideToAnsi(projectPath) + kLineEnd;
    return out;
}
