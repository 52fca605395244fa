// The two lists of the channel overview, built from the store.
#include "planning/W_KanalProgTabDlg.h"

#include "model/CardTypeRules.h"
#include "model/CardTypeSettings.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/ValueText.h"
#include "model/typerules/SystemDialog.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Numbers.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

namespace tr = cardtypes::system;

namespace {

// Set means the channel is switched off and stays out of both lists. The same mask is applied to
// the flags2 bytes, which switch off a channel's second program.
constexpr uint8_t kChannelOff = 0x10;   // bit 4 of a channel's flags

// The card-record fields of channel A and channel B.
struct ChannelFields {
    // flags2 and frequency2 belong to the second program of a channel and are read only for types
    // in kSecondProgramPerChannel.
    size_t flags, flags2, frequency, frequency2;
    TextField label, name, programNames, serviceName;
    CodeSet showsServiceName;   // the frequency view names the channel by its service
};
// The index is the channel number, 0 for A and 1 for B; the loops and AddFrequencyEntry index with
// it directly, so the order of the two rows must stay.
const ChannelFields kChannelFields[2] = {
    {CardRecord::kFlags, CardRecord::kFlags2, CardRecord::kOutputFrequency, CardRecord::kOutputFrequency2,
     CardRecord::kOutputChannel, CardRecord::kName, CardRecord::kProgramNames, CardRecord::kServiceName, tr::kServiceNameA},
    {CardRecord::kFlagsB, CardRecord::kFlags2B, CardRecord::kOutputFrequencyB, CardRecord::kOutputFrequency2B,
     CardRecord::kOutputChannelB, CardRecord::kNameB, CardRecord::kProgramNamesB, CardRecord::kServiceNameB,
     tr::kServiceNameB},
};

using S = CardStreamRecord;

// Source input (1-4, 0 none) of a transmodulator output.
int SourceInput(int unit, int slot, int output) {
    // The source sits in bits 16 to 18 of the output's decoder flags: 0x00030000 gives 3. The mask
    // lets 5 to 7 through as well, so callers need a branch for values outside 1 to 4.
    const size_t at = S::kTcOutputSettings + TcOutputSettingsEntry::kSize * size_t(output) +
                      TcOutputSettingsEntry::kDecoderFlags;
    return int((CardStream(unit, slot).U32(at) >> 16) & 7);
}

QString TcOutputName(int unit, int slot, int output) {
    // The field's offset counts from the start of a settings entry, so the entry's own position is
    // added to get an offset within the whole stream record.
    const auto base = uint32_t(S::kTcOutputSettings + TcOutputSettingsEntry::kSize * size_t(output));
    const TextField f = TcOutputSettingsEntry::kServiceName;
    return CardStream(unit, slot).Text(TextField{base + f.offset, f.width});
}

QString OutputName(int unit, int slot, int output) { return CardStream(unit, slot).Text(S::OutputName(output)); }

QString OutputLabel(int unit, int slot, int output) {
    // An output's program block opens with its five-byte label; the program names that
    // ContentNames reads follow right behind it.
    return CardStream(unit, slot).Text(TextField{uint32_t(S::OutputPrograms(output)), 5});
}

BcdWord TcOutputFrequency(int unit, int slot, int output) {
    return CardStream(unit, slot).Bcd(S::kTcOutputs + TcOutputEntry::kSize * size_t(output) +
                                      TcOutputEntry::kPictureCarrier);
}

BcdWord TuningFrequency(int unit, int slot, int output) { return CardStream(unit, slot).Bcd(S::OutputTuning(output)); }

QString OrBelegt(const QString& name) { return name.isEmpty() ? QStringLiteral("belegt") : name; }

// The number a text starts with, read in the C locale; 0 when there is none.
double LeadingNumber(const QString& text) {
    // Reading stops at the first character that does not belong to a C-locale number, so "474,0"
    // gives 474 while "105.50" gives 105.5.
    return sys::ParseLeadingDecimal<double>(text.toStdString()).value_or(0.0);
}

// Four digits in 0.1 MHz as MHz.
double ChannelMHz(BcdWord w) {
    // "4740" becomes "474.0" and is read as 474.0. The insert throws if there are fewer than three
    // digits, so BcdToDigits has to keep leading zeros.
    std::string digits = BcdToDigits(w);
    return LeadingNumber(QString::fromLatin1(digits.insert(3, 1, '.')));
}

// The comma is turned into a point so that LeadingNumber also reads the decimals. With "105,50"
// the value would be 105, and neither the sort nor the FM spacing test could tell neighbours
// apart.
QString FmText(BcdWord w) { return FormatBcdFrequency(w, true).replace(QLatin1Char(','), QLatin1Char('.')); }

// The name a transmodulator output shows: the card's name of the input it decodes.
QString NameBySource(int unit, int slot, int type, int output) {
    const CardRecord& c = Card(unit, slot);
    const int source = SourceInput(unit, slot, output);
    // Types without the four-way choice know only two inputs: 1 takes the name of channel A, and
    // every other value, 0 included, the name of channel B.
    if (!tr::kFourWaySourceName.Has(type)) return c.Text(source == 1 ? CardRecord::kName : CardRecord::kNameB);
    switch (source) {
    case 1: return c.Text(CardRecord::kName);
    case 2: return c.Text(CardRecord::kNameB);
    case 3: return OutputName(unit, slot, 2);
    case 4: return OutputName(unit, slot, 3);
    default: return QStringLiteral("?");
    }
}

// The first label of the raster channel whose vision carrier is at w.
QString RasterLabelAt(BcdWord w) {
    // The count is limited to the rows the table holds, so a wrong count cannot lead the loop past
    // its end.
    const int rows = std::clamp(g_tvChannelCount, 0, kTvChannelRows);
    for (int r = 0; r < rows; ++r) {
        const TvChannelRow& row = g_tvChannelTable[size_t(r)];
        // Both BCD bytes must match exactly; a frequency that lies beside the raster therefore
        // ends up as "frei".
        if (BcdWord::FromPairs(row.vision[0], row.vision[1]) == w)
            return sys::FromCp1252(row.label, sizeof row.label);
    }
    return QStringLiteral("frei");
}

bool ShareSegment(int unitA, int slotA, int unitB, int slotB) {
    const SegmentAssignment& a = g_segmentAssignment[unitA * kSlotsPerUnit + slotA];
    const SegmentAssignment& b = g_segmentAssignment[unitB * kSlotsPerUnit + slotB];
    // Byte 0 holds the number of segments and the bytes after it their numbers. The count is
    // capped at the bytes that remain, so the loops stay inside the record. A card with count 0
    // shares a segment with no card.
    const int max = int(sizeof a.b) - 1;
    const int na = std::min<int>(a.U8(0), max), nb = std::min<int>(b.U8(0), max);
    for (int i = 1; i <= na; ++i)
        for (int j = 1; j <= nb; ++j)
            if (a.U8(size_t(i)) == b.U8(size_t(j))) return true;
    return false;
}

}  // namespace

// ---- channel view ------------------------------------------------------------

void W_KanalProgTabDlg::AddChannelEntry(ChannelEntry e) {
    // Entries beyond the capacity are dropped silently; the array has a fixed size and this is the
    // only place that appends to it.
    if (m_channelCount >= kMaxChannelEntries) return;
    m_channels[size_t(m_channelCount++)] = std::move(e);
}

void W_KanalProgTabDlg::BuildChannelList() {
    m_channelCount = 0;
    const int units = std::clamp(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits);
    // The walk ends once fewer than two places are left. One card can add more than two entries,
    // so the limit in AddChannelEntry is still needed.
    for (int u = 0; u < units; ++u)
        for (int s = 0; s < kSlotsPerUnit && m_channelCount <= kMaxChannelEntries - 2; ++s) AddChannelEntries(u, s);
}

// Adds up to one entry each for channels A and B, then the outputs 3 and 4, then the second
// programs. Each group has its own type sets and its own on or off bit.
void W_KanalProgTabDlg::AddChannelEntries(int u, int s) {
    const CardRecord& c = Card(u, s);
    const int t = c.U8(CardRecord::kCardType);
    if (tr::kSkippedInChannelView.Has(t)) return;
    const uint8_t digital = IsAnalogueFamily(t) ? 0 : ChDigital;
    const auto base = [&](uint8_t flags) {
        ChannelEntry e;
        e.unit = uint8_t(u);
        e.slot = uint8_t(s);
        e.flags = flags;
        return e;
    };

    for (int ch = 0; ch < 2; ++ch) {
        const ChannelFields& f = kChannelFields[ch];
        // Channel A is listed for each type that gets this far, channel B only for twins and the
        // types in kChannelBRowBeforeTwins. Either one is left out when its off bit is set.
        if ((ch == 1 && !tr::kChannelBRowBeforeTwins.Has(t) && !IsTwinFamily(t)) || (c.U8(f.flags) & kChannelOff)) continue;
        ChannelEntry e = base(uint8_t((ch == 1 ? ChChannelB : 0) | digital));
        e.label = c.Text(f.label);
        e.frequency = ChannelMHz(c.Bcd(f.frequency));
        // The fixed AV names apply to channel A only; channel B of such a card goes on to the
        // branches below.
        if (ch == 0 && tr::kAvQamProgramName.Has(t))
            e.programName = QStringLiteral("AV QAM (TP AV)");
        else if (ch == 0 && tr::kAvCofdmProgramName.Has(t))
            e.programName = QStringLiteral("AV COFDM (TP AV)");
        else if (tr::kTwoWayTransmodulator.Has(t))
            e.programName = NameBySource(u, s, t, ch);
        else
            e.programName = c.Text(f.name);
        e.programName = OrBelegt(e.programName);
        if (tr::kStreamFromServiceName.Has(t)) {
            e.flags |= ChProgramStream;
            e.streamName = c.Text(f.serviceName);
        } else if (tr::kTwoWayTransmodulator.Has(t)) {
            e.flags |= ChProgramStream;
            e.streamName = TcOutputName(u, s, ch);
        }
        if (tr::kChannelWithContent.Has(t)) e.flags |= ChContent;
        AddChannelEntry(std::move(e));
    }

    // Here a set bit 0 means the output is on, the reverse of the off bit of channels A and B. The
    // shift yields the matching flag: 1 << 2 is ChOutput3 (0x04), 1 << 3 is ChOutput4 (0x08).
    for (int k = 2; k <= 3; ++k) {
        if (!(CardStream(u, s).U16(S::OutputFlags(k)) & 1)) continue;
        if (tr::kTcOutputs34.Has(t)) {
            ChannelEntry e = base(uint8_t((1 << k) | ChDigital | ChProgramStream));
            e.label = OutputLabel(u, s, k);
            e.frequency = ChannelMHz(TcOutputFrequency(u, s, k));
            e.programName = OrBelegt(NameBySource(u, s, t, k));
            e.streamName = TcOutputName(u, s, k);
            AddChannelEntry(std::move(e));
        } else if (tr::kTuningOutputs34.Has(t)) {
            ChannelEntry e = base(uint8_t((1 << k) | ChDigital | ChContent));
            e.label = OutputLabel(u, s, k);
            e.frequency = ChannelMHz(TuningFrequency(u, s, k));
            e.programName = OrBelegt(OutputName(u, s, k));
            AddChannelEntry(std::move(e));
        }
    }

    if (tr::kSecondProgramPerChannel.Has(t)) {
        // A second program's label is not read from the card but looked up in the raster by its
        // vision carrier. Its name is entry 1 of the channel's program names.
        for (const ChannelFields& f : kChannelFields) {
            if (c.U8(f.flags2) & kChannelOff) continue;
            ChannelEntry e = base(0);
            const BcdWord w = c.Bcd(f.frequency2);
            e.programName = OrBelegt(c.Text(f.programNames.Entry(1)));
            e.frequency = ChannelMHz(w);
            e.label = RasterLabelAt(w);
            AddChannelEntry(std::move(e));
        }
    }
}

QStringList W_KanalProgTabDlg::ContentNames(const ChannelEntry& e) const {
    const CardRecord& c = Card(e.unit, e.slot);
    QStringList names;
    for (int i = 0; i < CardRecord::kProgramNameCount; ++i) {
        QString name;
        if (e.flags & (ChOutput3 | ChOutput4)) {
            const int k = (e.flags & ChOutput3) ? 2 : 3;
            // Names of 21 bytes follow the five-byte label, so name 2 starts at 5 + 42 = 47 within
            // the block.
            const auto at = uint32_t(S::OutputPrograms(k) + 5 + 21 * size_t(i));
            name = CardStream(e.unit, e.slot).Text(TextField{at, 21});
        } else {
            name = c.Text(((e.flags & ChChannelB) ? CardRecord::kProgramNamesB : CardRecord::kProgramNames).Entry(i));
        }
        if (!name.isEmpty()) names.push_back(name);
    }
    return names;
}

// Plain exchange sort, ascending. Entries of equal frequency may change their order: 500 (x), 500
// (y), 300 becomes 300, 500 (y), 500 (x).
void W_KanalProgTabDlg::SortChannelList() {
    for (int i = 0; i < m_channelCount; ++i)
        for (int j = i + 1; j < m_channelCount; ++j)
            if (m_channels[size_t(i)].frequency > m_channels[size_t(j)].frequency)
                std::swap(m_channels[size_t(i)], m_channels[size_t(j)]);
}

// ---- frequency view ----------------------------------------------------------

void W_KanalProgTabDlg::AppendFrequency(FrequencyEntry e) {
    if (m_frequencyCount >= kMaxFrequencyEntries) return;
    // The value is always derived from the text here, so whatever a caller puts into it is
    // overwritten.
    e.value = LeadingNumber(e.frequencyText);
    m_frequencies[size_t(m_frequencyCount++)] = std::move(e);
}

void W_KanalProgTabDlg::BuildFrequencyList() {
    m_frequencyCount = 0;
    for (int u = 0; u < kMaxUnits; ++u) {
        for (int s = 0; s < kSlotsPerUnit && m_frequencyCount < kMaxFrequencyEntries; ++s) {
            const CardRecord& c = Card(u, s);
            const int t = c.U8(CardRecord::kCardType);
            // These cards hold a table of FM programs, each with its own off bit, so the channel
            // flags tested below are not consulted for them.
            if (tr::kFmMultiProgram.Has(t)) {
                AddFmPrograms(u, s);
                continue;
            }
            if (tr::kSkippedInFrequencyView.Has(t)) continue;
            if (!(c.U8(CardRecord::kFlags) & kChannelOff)) AddFrequencyEntry(u, s, 0, false);
            if (!(c.U8(CardRecord::kFlagsB) & kChannelOff) && !tr::kNoChannelBInFrequencyView.Has(t))
                AddFrequencyEntry(u, s, 1, false);
            if (tr::kSecondProgramPerChannel.Has(t))
                for (int ch = 0; ch < 2; ++ch)
                    if (!(c.U8(kChannelFields[ch].flags2) & kChannelOff)) AddFrequencyEntry(u, s, ch, true);
            if (tr::kTcOutputs34.Has(t) || tr::kTuningOutputs34.Has(t))
                for (int k = 2; k <= 3; ++k)
                    if (CardStream(u, s).U16(S::OutputFlags(k)) & 1) AddFrequencyEntry(u, s, k, false);
        }
    }
}

void W_KanalProgTabDlg::AddFmPrograms(int u, int s) {
    const CardRecord& c = Card(u, s);
    const int type = c.U8(CardRecord::kCardType);
    const int count = tr::kTwoFmProgramsInOverview.Has(type) ? 2 : tr::kFourFmProgramsInOverview.Has(type) ? 4 : 8;
    for (int k = 0; k < count; ++k) {
        // Each program takes four bytes: the first carries the off bit 0x80, and the BCD frequency
        // starts at the third. Program 3 thus begins at offset 12 with its frequency at 14.
        const size_t entry = CardRecord::kFmPrograms + 4 * size_t(k);
        if (c.U8(entry) & 0x80) continue;
        FrequencyEntry e;
        e.programName = OrBelegt(c.Text(CardRecord::kFmProgramNames.Entry(k)));
        e.frequencyText = FmText(c.Bcd(entry + 2));
        e.flags = FqFm;
        e.unit = uint8_t(u);
        e.slot = uint8_t(s);
        AppendFrequency(std::move(e));
    }
}

// Does not test whether the channel is on; BuildFrequencyList has done so. For channels 2 and 3 it
// also relies on the type being in one of the two output sets, as the last branch takes the tuning
// fields without asking.
void W_KanalProgTabDlg::AddFrequencyEntry(int u, int s, int channel, bool secondProgram) {
    const CardRecord& c = Card(u, s);
    const int t = c.U8(CardRecord::kCardType);
    QString name;
    BcdWord w;
    if (channel < 2) {
        const ChannelFields& f = kChannelFields[channel];
        w = c.Bcd(secondProgram ? f.frequency2 : f.frequency);
        if (secondProgram)
            name = c.Text(f.programNames.Entry(1));
        else if (f.showsServiceName.Has(t))
            name = c.Text(f.serviceName);
        else if (tr::kTwoWayTransmodulator.Has(t))
            name = TcOutputName(u, s, channel);
        else
            name = c.Text(f.name);
    } else if (tr::kTcOutputs34.Has(t)) {
        w = TcOutputFrequency(u, s, channel);
        name = TcOutputName(u, s, channel);
    } else {
        w = TuningFrequency(u, s, channel);
        name = OutputName(u, s, channel);
    }
    FrequencyEntry e;
    e.programName = OrBelegt(name);
    e.unit = uint8_t(u);
    e.slot = uint8_t(s);
    // FqFm decides whether IsCloseFmPair looks at the entry at all, and the dotted text gives it
    // the decimals it needs.
    if (tr::kFmFrequencyText.Has(t)) {
        e.frequencyText = FmText(w);
        e.flags = FqFm;
    } else {
        e.frequencyText = FormatBcdFrequency(w, false);
        e.flags = tr::kAnalogueInFrequencyView.Has(t) ? 0 : FqDigital;
    }
    AppendFrequency(std::move(e));
}

// Comma texts are compared by whole MHz only, so "474,0" and "474,5" count as equal and may stand
// in either order.
void W_KanalProgTabDlg::SortFrequencyList() {
    for (int i = 0; i < m_frequencyCount; ++i)
        for (int j = i + 1; j < m_frequencyCount; ++j)
            if (m_frequencies[size_t(i)].value > m_frequencies[size_t(j)].value)
                std::swap(m_frequencies[size_t(i)], m_frequencies[size_t(j)]);
}

// Compares entry i with the one after it, so the list must be sorted first: with a lower value
// behind it the difference would be negative and count as too close. The last entry has no
// follower and gives false.
bool W_KanalProgTabDlg::IsCloseFmPair(int i) const {
    if (i < 0 || i + 1 >= m_frequencyCount) return false;
    const FrequencyEntry& a = m_frequencies[size_t(i)];
    const FrequencyEntry& b = m_frequencies[size_t(i + 1)];
    // The limit lies just under 0.3, so 105.20 and 105.50 pass even if their difference comes out
    // a hair short in floating point; 105.25 and 105.50 are reported.
    if (!(a.flags & FqFm) || b.value - a.value >= kFmMinimumSpacing) return false;
    return !(g_extendedFunctions & kExtNetworkSegments) || ShareSegment(a.unit, a.slot, b.unit, b.slot);
}
