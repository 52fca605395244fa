/*
 * Turns stored card bytes into what the planning window shows, and back into names. Output
 * frequencies are looked up in the channel raster g_tvChannelTable. Input frequencies are looked
 * up in the unit's program list, and the version digits come from the hardware information. The
 * raster lookups share RasterRowOfFrequency and RowLabel, so a stored BCD word leads to a row and
 * the row to its text. Except for UpdateOutputChannelName, the public functions take their card
 * from g_currentUnit and g_currentSlot, which must be set before the call. Results go straight
 * into the card or stream record in the store.
 */
#include "planning/CardEditorSupport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "model/Bcd.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/ValueText.h"
#include "model/typerules/SystemDialog.h"
#include "platform/ui/Controls.h"
#include "satellite/ProgramLists.h"

namespace tr = cardtypes::system;

namespace {

// Passes the two globals on unchecked, so a caller needs a valid unit and slot first;
// MatchProgramFromSatList tests them before it comes here.
CardRecord& CurrentCard() { return Card(g_currentUnit, g_currentSlot); }

// The first raster row whose word (high pair first) equals the frequency.
int RasterRowOfFrequency(BcdWord w, bool centre) {
    // The clamp keeps a wrong row count from leading the search outside the table.
    const int count = std::clamp(g_tvChannelCount, 0, kTvChannelRows);
    for (int r = 0; r < count; ++r) {
        // Digital outputs are stored by channel centre and analogue ones by vision carrier, so the
        // same word can match different rows in the two columns.
        const uint8_t* b = centre ? g_tvChannelTable[r].centre : g_tvChannelTable[r].vision;
        if (BcdWord::FromPairs(b[0], b[1]) == w) return r;
    }
    return -1;
}

// The length is bounded because a label may fill its field without a terminating zero. The view
// points into the table and holds no copy of the text.
std::string_view RowLabel(int row, bool digital) {
    const TvChannelRow& r = g_tvChannelTable[row];
    const char* s = digital ? r.label2 : r.label;
    return std::string_view(s, strnlen(s, sizeof r.label));
}

// One flag picks both the frequency column searched and the label column written, so the two
// cannot disagree.
template <class Record> void WriteLabel(Record& rec, TextField field, BcdWord w, bool digital) {
    const int row = RasterRowOfFrequency(w, digital);
    rec.SetAnsi(field, row >= 0 ? RowLabel(row, digital) : std::string_view("frei"));
}

// The four BCD digits of a frequency word read as a decimal number.
int WordValue(BcdWord w) { return BcdToInt(w.HighPair(), w.LowPair()); }

}  // namespace

void FillOutputChannelCombo(int first, int last, int channelB, ui::ComboBox& combo, int digital, int withFrequency) {
    const CardRecord& card = CurrentCard();
    const int type = card.U8(CardRecord::kCardType);
    const uint8_t flags = card.U8(channelB ? CardRecord::kFlagsB : CardRecord::kFlags);
    // A clear bit 0x20 in the channel's flags makes these types list the second labels, whatever
    // the caller asked for; with the bit set the argument stands.
    if (tr::kPalOrDigitalOutputColumn.Has(type) && !(flags & 0x20)) digital = 1;
    // Rows behind the raster's closing row hold nothing.
    const int lastRow = std::min({last, std::clamp(g_tvChannelCount, 0, kTvChannelRows - 1), kTvChannelRows - 1});
    // Both ends are inclusive. With first = -3, last = 80 and a channel count of 60 in a larger
    // table, rows 0 to 60 are visited.
    for (int r = std::max(first, 0); r <= lastRow; ++r) {
        const TvChannelRow& row = g_tvChannelTable[r];
        const std::string_view label = RowLabel(r, digital != 0);
        if (label == "----") continue;
        QString entry = AnsiToWide(label);
        if (withFrequency) {
            const char* freq = digital ? row.centreText : row.visionText;
            entry += QStringLiteral(" / ") + AnsiToWide(std::string_view(freq, strnlen(freq, sizeof row.visionText))) +
                     QStringLiteral(" MHz");
        }
        combo.SetItemData(combo.AddString(entry), r);
    }
    combo.SetItemData(combo.AddString(tr::kFmOutputTypes.Has(type) ? QStringLiteral("FM ") : QStringLiteral("frei ")), -1);
}

void UpdateOutputChannelName(int unit, int slot, int output, int digital) {
    // An index out of range returns without touching a record.
    if (unit < 0 || unit >= kMaxUnits || slot < 0 || slot >= kSlotsPerUnit || output < 0 || output > 3) return;
    CardRecord& card = Card(unit, slot);
    CardStreamRecord& stream = CardStream(unit, slot);
    const int type = card.U8(CardRecord::kCardType);
    if (tr::kOutputAlwaysFree.Has(type)) {
        card.SetAnsi(CardRecord::kOutputChannel, "frei");
        return;
    }
    // Bit 0x20 of the output's own flags byte overrides the argument, so the stored word is
    // compared with the vision carriers and named by the analogue label.
    if (tr::kPalOrDigitalOutputColumn.Has(type) && output == 0 && (card.U8(CardRecord::kFlags) & 0x20)) digital = 0;
    if (tr::kPalModeOutputNameB.Has(type) && output == 1 && (card.U8(CardRecord::kFlagsB) & 0x20)) digital = 0;
    switch (output) {
    case 0:
        WriteLabel(card, CardRecord::kOutputChannel, card.Bcd(CardRecord::kOutputFrequency), digital != 0);
        return;
    case 1:
        WriteLabel(card, CardRecord::kOutputChannelB, card.Bcd(CardRecord::kOutputFrequencyB), digital != 0);
        return;
    default:
        break;
    }
    // Only outputs 2 and 3 get here, since the switch returns for 0 and 1.
    if (digital == 0) {
        // Outputs 3 and 4 of the four-output cards keep their words and labels in the card record.
        const size_t word = output == 2 ? CardRecord::kOutputFrequency2 : CardRecord::kOutputFrequency2B;
        const TextField label{output == 2 ? 67u : 873u, 21};
        // The transmodulators to PAL keep the program names of their packages
        // there (the second name of package A and B), so the label is not written.
        const bool transmodulator = tr::kOutputNamesArePackageNames.Has(type);
        const int row = RasterRowOfFrequency(card.Bcd(word), false);
        // A match in the card's own word ends the work. For a transmodulator that means no label
        // is written at all, because the field holds a package name.
        if (row >= 0) {
            if (!transmodulator) card.SetAnsi(label, RowLabel(row, false));
            return;
        }
        if (!transmodulator) {
            card.SetAnsi(label, "frei");
            return;
        }
        // A transmodulator whose card word matches no row is named from the picture carrier in its
        // stream output entry instead, and the label goes to the stream record.
        const BcdWord w = stream.Bcd(CardStreamRecord::kTcOutputs + TcOutputEntry::kSize * output + TcOutputEntry::kPictureCarrier);
        WriteLabel(stream, TextField{static_cast<uint32_t>(CardStreamRecord::OutputPrograms(output)), 5}, w, false);
        return;
    }
    // Digital outputs 2 and 3 of other types keep the text they have.
    if (tr::kDigitalOutputNameFromTuning.Has(type))
        WriteLabel(stream, TextField{static_cast<uint32_t>(CardStreamRecord::OutputPrograms(output)), 5},
                   stream.Bcd(CardStreamRecord::OutputTuning(output)), true);
}

void MatchProgramFromSatList(int channel, int digital) {
    const int u = g_currentUnit;
    if (u < 0 || u >= kMaxUnits || g_currentSlot < 0 || g_currentSlot >= kSlotsPerUnit || channel < 0 || channel > 3) return;
    CardRecord& card = CurrentCard();
    CardStreamRecord& stream = CardStream(u, g_currentSlot);
    const int type = card.U8(CardRecord::kCardType);
    const int tunerA = stream.U8(CardStreamRecord::kTunerA) & 0x0F;
    // For the types that need a satellite tuner, codes 4 and 5 in the low four bits of the tuner
    // byte end the search with the name unchanged.
    if (tr::kNoProgramMatch.Has(type) || (tr::kMatchNeedsSatTuner.Has(type) && (tunerA == 4 || tunerA == 5))) return;

    const int frequency = channel == 0   ? WordValue(card.Bcd(CardRecord::kInputFrequency))
                          : channel == 1 ? WordValue(card.Bcd(CardRecord::kInputFrequencyB))
                                         : WordValue(stream.Bcd(CardStreamRecord::ExtraInputTuning(channel)));
    const UnitHeader& header = g_units[u].header;
    const int device = header.U8(UnitHeader::kDeviceType);
    // The selector byte of a stream input names the input record that holds
    // its SAT input; only its bits 0-1 choose one of the four.
    auto satInputOfStreamInput = [&](int k) {
        // Each option word has two bytes and the selector is the second, so stream input 2 reads
        // offset 5 of the words. The low five bits of the input code count from one: code 3 gives
        // input 2, and code 0 gives -1.
        const int j = stream.U8(CardStreamRecord::kInputOptionWords + 1 + 2 * static_cast<size_t>(k)) & 0x03;
        return (stream.U8(CardStreamRecord::ChannelBlock(j) + CardStreamRecord::kInputCode) & 0x1F) - 1;
    };
    int input = 0;
    if (channel >= 2) {
        input = satInputOfStreamInput(channel);
    } else if (device == kDeviceFiveSlot || device == kDeviceTwoSlotTwin) {
        const int bits = card.U8(channel == 0 ? CardRecord::kFlags : CardRecord::kFlagsB) & 0x03;
        // Entries 4 to 11 are the inputs beyond the four that two bits can name. If one of them is
        // in use, selector 3 gives no name; otherwise it means input 3.
        bool externalInUse = false;
        for (int e = 4; e <= 11; ++e)
            if (header.satInputs[e].Ansi(SatInputEntry::kSatelliteName) != "unbelegt") externalInUse = true;
        if (externalInUse && bits == 3) return;
        input = bits;
    } else if (tr::kSatInputByStreamInputTypes.Has(type)) {
        input = satInputOfStreamInput(channel);
    } else {
        input = card.U8(channel == 0 ? CardRecord::kInputIndex : CardRecord::kInputIndexB);
    }

    const int count = std::clamp(g_programListCounts[u], 0, kMaxProgramListEntries);
    // Channels 2 and 3 count as digital whatever the argument says.
    const bool dvb = channel >= 2 || digital != 0;
    // The tolerance in MHz to either side: a stored 1234 accepts list entries from 1232 to 1236
    // when digital and from 1230 to 1238 when analogue.
    const int window = dvb ? 2 : 4;
    for (int i = 0; i < count; ++i) {
        const ProgramListEntry* e = g_programLists[u][i];
        // Empty list places are skipped. A digital search also passes over analogue programs,
        // while an analogue search does not filter by kind.
        if (!e || e->input != input || (dvb && e->kind == kProgramAnalog)) continue;
        const int ifMHz = std::atoi(std::string(e->ifFrequency, strnlen(e->ifFrequency, sizeof e->ifFrequency)).c_str());
        if (frequency < ifMHz - window || frequency > ifMHz + window) continue;
        // Programs close together can share the wide analogue window, so these types must also
        // agree in the first sound carrier. The comma is dropped before the conversion, so "7,02"
        // is converted as "702".
        if (!dvb && tr::kMatchComparesSoundCarrier.Has(type)) {
            std::string sound(e->sound1, strnlen(e->sound1, sizeof e->sound1));
            sound.erase(std::remove(sound.begin(), sound.end(), ','), sound.end());
            uint8_t bcd[2];
            DecimalTextToBcd(sound, bcd);
            const BcdWord stored = card.Bcd(channel == 0 ? CardRecord::kAudioSubcarrier1 : CardRecord::kAudioSubcarrier1B);
            if (BcdWord::FromPairs(bcd[0], bcd[1]) != stored) continue;
        }
        const std::string_view name(e->name, strnlen(e->name, 20));
        if (channel >= 2) {
            stream.SetAnsi(TextField{static_cast<uint32_t>(CardStreamRecord::ChannelBlock(channel)), 21}, name);
            // The first match in list order wins. Stream inputs take only the name and leave
            // before the ids.
            return;
        }
        card.SetAnsi(channel == 0 ? CardRecord::kName : CardRecord::kNameB, name);
        if (dvb && !tr::kNoIdsFromMatch.Has(type)) {
            card.SetU16(channel == 0 ? CardRecord::kTsId : CardRecord::kTsIdB, static_cast<uint16_t>(std::atoi(e->tsId)));
            card.SetU16(channel == 0 ? CardRecord::kOnId : CardRecord::kOnIdB, static_cast<uint16_t>(std::atoi(e->onId)));
        }
        return;
    }
}

void FormatCardSoftwareVersion(QString& text) {
    text.clear();
    if (g_currentUnit < 0 || g_currentUnit >= kMaxUnits || g_currentSlot < 0 || g_currentSlot >= kSlotsPerUnit) return;
    const HardwareInfo& hw = g_hardwareInfo[g_currentUnit];
    const size_t entry = HardwareInfo::CardEntry(g_currentSlot);
    const uint8_t hi = hw.U8(entry + 1), lo = hw.U8(entry + 2);
    // Each half byte becomes one digit: 0x02 and 0x20 give "02.20".
    const char digits[] = {char('0' + (hi >> 4)), char('0' + (hi & 15)), '.', char('0' + (lo >> 4)), char('0' + (lo & 15))};
    text = QString::fromLatin1(digits, 5);
    const uint8_t revision = hw.U8(entry + 3);
    // The revision byte is itself the character, so 0x42 appends "B"; values outside the range,
    // such as 0, add nothing.
    if (tr::kRevisionLetterTypes.Has(Card(g_currentUnit, g_currentSlot).U8(CardRecord::kCardType)) && revision >= 0x41 &&
        revision <= 0x90)
        text += QChar(revision);
}
