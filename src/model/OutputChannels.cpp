/*
 * Rebuilds the global table of output channels from the card and stream records. The table is
 * cleared first; then every unit and slot is visited, empty package names are filled in where the
 * type allows it, and named, switched-on outputs are appended through one builder that keeps the
 * count. Naming has to come before appending, because an output without a name is passed over. The
 * rebuild therefore also writes to the store: the default names stay in the card records.
 */
#include "model/OutputChannels.h"

#include "model/CardTypeRules.h"
#include "model/Store.h"
#include "model/typerules/Store.h"
#include "platform/sys/Numbers.h"

#include <utility>

namespace tr = cardtypes::store;

namespace {

// Cards whose packages get a default name: fixed cable tuners, and the
// service filters while their first input is a cable/terrestrial tuner.
bool NamesTransponderByDefault(int t, const CardStreamRecord& stream) {
    if (tr::kNamesTransponderByDefault.Has(t)) return true;
    // The low half of the tuner byte is what counts: 0x25 passes, 0x06 does not.
    return tr::kNamesTransponderWithCableTuner.Has(t) && (stream.U8(CardStreamRecord::kTunerA) & 0x0F) == 5;
}

bool ChannelOn(const CardRecord& card, size_t flagsOffset) { return (card.U8(flagsOffset) & 0x10) == 0; }

// Where one output's values stand in the card record.
struct ChannelFields {
    TextField name;
    size_t flags, frequency, symbolRate, modulation, tsId, onId;
    // Index of the output's identity entry in the stream record: 4 and 5 for A and B; outputs 3
    // and 4 use 6 and 7.
    int streamIdEntry;
    // Added to slot + 1 to form the output code; outputs 3 and 4 use 64 and 192. In the first slot
    // A, B, 3 and 4 thus get 1, 129, 65 and 193.
    int outputCodeBase;
};
constexpr ChannelFields kChannelA{CardRecord::kName, CardRecord::kFlags, CardRecord::kOutputFrequency,
                                  CardRecord::kOutputSymbolRate, CardRecord::kOutputModulation,
                                  CardRecord::kTsId, CardRecord::kOnId, 4, 0};
constexpr ChannelFields kChannelB{CardRecord::kNameB, CardRecord::kFlagsB, CardRecord::kOutputFrequencyB,
                                  CardRecord::kOutputSymbolRateB, CardRecord::kOutputModulationB,
                                  CardRecord::kTsIdB, CardRecord::kOnIdB, 5, 128};

// Fills g_outputChannels from index 0, so one builder serves one rebuild, and the table must have
// been cleared before.
class TableBuilder {
public:
    int Count() const { return count_; }

    // The next free entry, or null once the table is full.
    OutputChannelEntry* Next() { return count_ < kMaxOutputChannels ? &g_outputChannels[count_++] : nullptr; }

    void AddChannel(int unit, int slot, const ChannelFields& ch) {
        const CardRecord& card = Card(unit, slot);
        const CardStreamRecord& stream = CardStream(unit, slot);
        const int t = card.U8(CardRecord::kCardType);
        if (card.Ansi(ch.name).empty() || !ChannelOn(card, ch.flags)) return;
        OutputChannelEntry* e = Next();
        if (!e) return;
        e->SetAnsi(OutputChannelEntry::kName, card.Ansi(ch.name));
        const BcdWord frequency = card.Bcd(ch.frequency);
        const BcdWord symbolRate = card.Bcd(ch.symbolRate);
        e->SetU8(OutputChannelEntry::kFrequency1, frequency.HighPair());
        e->SetU8(OutputChannelEntry::kFrequency2, frequency.LowPair());
        // This card's frequencies in 0.1 MHz stand for a quarter MHz more.
        const int lastDigit = frequency.LowPair() & 0x0F;
        // A quarter step cut to tenths ends in 2 or 7 (.25, .75): the word 0x4712 gets 5 in the
        // third byte, 0x4710 gets 0.
        const bool quarterAbove = tr::kFrequencyQuarterMhzAbove.Has(t) && (lastDigit == 2 || lastDigit == 7);
        e->SetU8(OutputChannelEntry::kFrequency3, quarterAbove ? 5 : 0);
        const size_t ids = CardStreamRecord::StreamId(ch.streamIdEntry);
        // Decided once for both ids, so that the pair comes from one record and is never mixed.
        const bool fromStream =
            tr::kOutputIdsAlwaysFromStream.Has(t) ||
            (tr::kOutputIdsFromStreamWhenFlagged.Has(t) && stream.U32(ids + CardStreamRecord::kIdFlag) != 0);
        e->SetU32(OutputChannelEntry::kTsId, fromStream ? stream.U16(ids + CardStreamRecord::kIdTsId)
                                                        : card.U16(ch.tsId));
        e->SetU32(OutputChannelEntry::kOnId, fromStream ? stream.U16(ids + CardStreamRecord::kIdOnId)
                                                        : card.U16(ch.onId));
        e->SetU8(OutputChannelEntry::kSymbolRate1, symbolRate.HighPair());
        e->SetU8(OutputChannelEntry::kSymbolRate2, symbolRate.LowPair());
        const uint8_t modulation = card.U8(ch.modulation);
        // Other types keep the modulation in the high half of the byte: 0x43 is entered as 4.
        e->SetU8(OutputChannelEntry::kModulation, tr::kKeepsWholeModulationByte.Has(t) ? modulation : modulation >> 4);
        SetPlace(*e, unit, slot, ch.outputCodeBase, t);
    }

    // Output 3 (extra = 0) or 4 (extra = 1) of a service-filter card.
    void AddAdditionalOutput(int unit, int slot, int extra) {
        const CardStreamRecord& stream = CardStream(unit, slot);
        const int output = 2 + extra;
        const TextField name = CardStreamRecord::OutputName(output);
        // Here a set bit 0 means switched on, the reverse of the card record's 0x10.
        if (stream.Ansi(name).empty() || (stream.U16(CardStreamRecord::OutputFlags(output)) & 1) == 0) return;
        OutputChannelEntry* e = Next();
        if (!e) return;
        e->SetAnsi(OutputChannelEntry::kName, stream.Ansi(name));
        // The tuning block holds the frequency word, the symbol rate at + 2 and the modulation at
        // + 4. The third frequency byte is not written here and stays 0 from the clearing.
        const size_t tuning = CardStreamRecord::OutputTuning(output);
        const BcdWord frequency = stream.Bcd(tuning);
        const BcdWord symbolRate = stream.Bcd(tuning + 2);
        e->SetU8(OutputChannelEntry::kFrequency1, frequency.HighPair());
        e->SetU8(OutputChannelEntry::kFrequency2, frequency.LowPair());
        e->SetU8(OutputChannelEntry::kSymbolRate1, symbolRate.HighPair());
        e->SetU8(OutputChannelEntry::kSymbolRate2, symbolRate.LowPair());
        e->SetU8(OutputChannelEntry::kModulation, stream.U8(tuning + 4) >> 4);
        const size_t ids = CardStreamRecord::StreamId(4 + output);
        const bool flagged = stream.U32(ids + CardStreamRecord::kIdFlag) != 0;
        const size_t input = CardStreamRecord::ChannelBlock(output);
        e->SetU32(OutputChannelEntry::kTsId, flagged ? stream.U16(ids + CardStreamRecord::kIdTsId)
                                                     : stream.U16(input + CardStreamRecord::kInputTsId));
        e->SetU32(OutputChannelEntry::kOnId, flagged ? stream.U16(ids + CardStreamRecord::kIdOnId)
                                                     : stream.U16(input + CardStreamRecord::kInputOnId));
        SetPlace(*e, unit, slot, extra == 0 ? 64 : 192, Card(unit, slot).U8(CardRecord::kCardType));
    }

private:
    static void SetPlace(OutputChannelEntry& e, int unit, int slot, int outputCodeBase, int t) {
        e.SetU8(OutputChannelEntry::kBusAddress, g_project.BusAddress(unit));
        e.SetU8(OutputChannelEntry::kOutputCode, uint8_t(outputCodeBase + slot + 1));
        e.SetU8(OutputChannelEntry::kCardType, uint8_t(t));
    }

    int count_ = 0;
};

// Whole MHz of an entry as three BCD digits, the form of the NIT frequency list.
int EntryMhz(const OutputChannelEntry& e) {
    // Bytes 0x47 0x40 give 0x474: the tenths drop out, and the result is compared with the list's
    // value digit for digit, without conversion.
    return (e.U8(OutputChannelEntry::kFrequency1) << 4) | (e.U8(OutputChannelEntry::kFrequency2) >> 4);
}

// Brings the entries into the order of the NIT frequency list.
void OrderByNitFrequencies(int count) {
    // Swaps the first entry with the listed frequency into place i. Entries 474, 482, 490 with the
    // list 490, 474 become 490, 482, 474 and then 490, 474, 482. A listed frequency that no entry
    // has leaves place i as it is, and entries not listed may change their order.
    for (int i = 0; i < count && i < ProjectBlock::kNitFrequencyCount; ++i) {
        const int key = g_project.NitFrequency(i);
        for (int j = 0; j < count; ++j) {
            if (EntryMhz(g_outputChannels[j]) == key) {
                std::swap(g_outputChannels[i], g_outputChannels[j]);
                break;
            }
        }
    }
}

}  // namespace

void SetDefaultTransponderName(TextField name, int unit, int slot, int channel) {
    CardRecord& card = Card(unit, slot);
    if (!card.Ansi(name).empty() || !NamesTransponderByDefault(card.U8(CardRecord::kCardType), CardStream(unit, slot)))
        return;
    // Hexadecimal turns channel + 10 into the letter, 10 into A and 11 into B: bus address 3, slot
    // 0, channel 1 gives "TP_3_1_B".
    card.SetAnsi(name, sys::FormatC("TP_%d_%d_%X", g_project.BusAddress(unit), slot + 1, channel + 10));
}

void BuildOutputChannelTable() {
    for (OutputChannelEntry& e : g_outputChannels) e.Clear();
    TableBuilder table;
    for (int unit = 0; unit < kMaxUnits; ++unit) {
        for (int slot = 0; slot < kSlotsPerUnit; ++slot) {
            const CardRecord& card = Card(unit, slot);
            const int t = card.U8(CardRecord::kCardType);
            if (!tr::kInOutputChannelTable.Has(t)) continue;
            if (ChannelOn(card, CardRecord::kFlags)) SetDefaultTransponderName(CardRecord::kName, unit, slot, 0);
            if (ChannelOn(card, CardRecord::kFlagsB)) SetDefaultTransponderName(CardRecord::kNameB, unit, slot, 1);
            table.AddChannel(unit, slot, kChannelA);
            if (IsTwinFamily(t)) table.AddChannel(unit, slot, kChannelB);
            if (tr::kTableHasOutputs34.Has(t)) {
                table.AddAdditionalOutput(unit, slot, 0);
                table.AddAdditionalOutput(unit, slot, 1);
            }
        }
    }
    // Has to come last, as it needs the final count. Outputs dropped because the table was full
    // are thus the last in unit and slot order, whatever their place in the NIT list.
    OrderByNitFrequencies(table.Count());
}
