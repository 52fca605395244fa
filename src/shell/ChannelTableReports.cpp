// The two channel tables: what the head end puts on its output channels,
// analogue TV programs on one page, digital services on as many as needed.
#include "model/CardTypeRules.h"
#include "model/typerules/Reports.h"
#include "model/Store.h"
#include "model/ValueText.h"
#include "shell/Reports.h"
#include "shell/ReportSupport.h"

#include <utility>
#include <vector>

namespace {

namespace tr = cardtypes::reports;

// One row before it is laid out. The frequency stays text; the sorts parse their key from it at
// each comparison, so its format also decides the order.
struct ChannelEntry {
    QString label;       // output channel
    QString frequency;   // "048,2"
    QString name;
};

// Bits count from 0, the lowest: Bit(0x10, 4) and Bit(0x20, 5) are true.
bool Bit(uint8_t value, int bit) { return (value >> bit) & 1; }

QString FrequencyText(BcdWord w) { return FormatBcdFrequency(w, false); }

// The MHz as the sort sees it: the comma ends the number.
double SortKey(const ChannelEntry& e) { return LeadingNumber(e.frequency, false); }

// Used for names that come from a service or a transcoder output, so that such a row still shows
// something in the name column. A card's own name is printed as it is, even when empty.
QString OrUnknown(const QString& name) { return name.isEmpty() ? QStringLiteral("unbekannt") : name; }

// The settings of the outputs lie one after another, so the field's place is the array's start,
// plus the entry size times the output, plus the field's offset within an entry. Outputs count
// from 0.
QString TcOutputName(const CardStreamRecord& stream, int output) {
    return stream.Text(TextField{
        static_cast<uint32_t>(CardStreamRecord::kTcOutputSettings + TcOutputSettingsEntry::kSize * size_t(output) +
                              TcOutputSettingsEntry::kServiceName.offset),
        TcOutputSettingsEntry::kServiceName.width});
}

// Same stepping as in TcOutputName, but through the separate array of output entries.
// CollectAnalog uses it for outputs 2 and 3; outputs 0 and 1 take their frequency from the card
// record.
BcdWord TcOutputFrequency(const CardStreamRecord& stream, int output) {
    return stream.Bcd(CardStreamRecord::kTcOutputs + TcOutputEntry::kSize * size_t(output) +
                      TcOutputEntry::kPictureCarrier);
}

// The channel label fills the first 5 bytes of an output's program block; the names follow
// directly behind it.
TextField OutputProgramLabel(int output) {
    return TextField{static_cast<uint32_t>(CardStreamRecord::OutputPrograms(output)), 5};
}

// Names are 21 bytes each and start after the 5-byte label: name 0 at offset 5, name 1 at 26, name
// 2 at 47. The 5 must stay equal to the width in OutputProgramLabel.
TextField OutputProgramName(int output, int k) {
    return TextField{static_cast<uint32_t>(CardStreamRecord::OutputPrograms(output) + 5 + 21 * size_t(k)), 21};
}

// The lowest bit of the 16-bit flags says whether the output is on; the other bits are masked
// away.
bool OutputOn(const CardStreamRecord& stream, int output) {
    return stream.U16(CardStreamRecord::OutputFlags(output)) & 1;
}

// Appends up to six rows for one card: channel A, its second output, channel B, its second output,
// then outputs 2 and 3 of the stream record. Each has its own conditions, so one that is switched
// off does not hide the others. Rows arrive in slot order and are sorted later.
void CollectAnalog(int u, int s, std::vector<ChannelEntry>& out) {
    const CardRecord& c = Card(u, s);
    const CardStreamRecord& stream = CardStream(u, s);
    const int t = c.U8(CardRecord::kCardType);
    if (tr::kNotInAnalogueTable.Has(t)) return;
    const uint8_t flags = c.U8(CardRecord::kFlags), flagsB = c.U8(CardRecord::kFlagsB);
    const bool dvbToPal = tr::kAnalogueServiceNameA.Has(t);
    const bool transmodulator = tr::kAnalogueTranscoderNames.Has(t);

    // A type has channel A either in any case or only while bit 5 of its flags is set.
    const bool channelA = tr::kAnalogueChannelA.Has(t) || (tr::kAnalogueChannelAWithOption.Has(t) && Bit(flags, 5));
    // A set bit 4 takes the channel out of the table. The output channel "FM" is left out too, a
    // test made for channel A alone.
    if (c.Text(CardRecord::kOutputChannel) != QLatin1String("FM") && !Bit(flags, 4) && channelA) {
        QString name = c.Text(CardRecord::kName);
        if (dvbToPal) name = OrUnknown(c.Text(CardRecord::kServiceName));
        // Comes last on purpose: for a type in both sets the transcoder's output name replaces the
        // service name.
        if (transmodulator) name = OrUnknown(TcOutputName(stream, 0));
        out.push_back({c.Text(CardRecord::kOutputChannel), FrequencyText(c.Bcd(CardRecord::kOutputFrequency)), name});
    }
    // The second output has its own flag byte and is listed only when the first program name is
    // filled. It does not depend on whether channel A was listed.
    if (tr::kAnalogueSecondOutputs.Has(t) && !Bit(c.U8(CardRecord::kFlags2), 4) &&
        !c.Text(CardRecord::kProgramNames.Entry(0)).isEmpty())
        out.push_back({c.Text(CardRecord::kOutputChannel2), FrequencyText(c.Bcd(CardRecord::kOutputFrequency2)),
                       c.Text(CardRecord::kProgramNames.Entry(0))});

    // Channel B mirrors channel A with its own fields: both the option in bit 5 and the off switch
    // in bit 4 are read from flagsB, not from flags.
    const bool channelB = tr::kAnalogueChannelB.Has(t) || (tr::kAnalogueChannelBWithOption.Has(t) && Bit(flagsB, 5));
    if (!Bit(flagsB, 4) && channelB) {
        QString name = c.Text(CardRecord::kNameB);
        if (tr::kAnalogueServiceNameB.Has(t)) name = OrUnknown(c.Text(CardRecord::kServiceNameB));
        if (transmodulator) name = OrUnknown(TcOutputName(stream, 1));
        out.push_back({c.Text(CardRecord::kOutputChannelB), FrequencyText(c.Bcd(CardRecord::kOutputFrequencyB)), name});
    }
    if (tr::kAnalogueSecondOutputs.Has(t) && !Bit(c.U8(CardRecord::kFlags2B), 4) &&
        !c.Text(CardRecord::kProgramNamesB.Entry(0)).isEmpty())
        out.push_back({c.Text(CardRecord::kOutputChannel2B), FrequencyText(c.Bcd(CardRecord::kOutputFrequency2B)),
                       c.Text(CardRecord::kProgramNamesB.Entry(0))});

    // Indices 2 and 3 are the third and fourth output. The first two were handled above from the
    // card record, so starting at 0 would list them twice.
    if (tr::kAnalogueOutputsCD.Has(t))
        for (int k = 2; k < 4; ++k)
            if (OutputOn(stream, k))
                out.push_back({stream.Text(OutputProgramLabel(k)), FrequencyText(TcOutputFrequency(stream, k)),
                               OrUnknown(TcOutputName(stream, k))});
}

// One channel of a digital card: its program names, or its own name (and,
// for most types, "Keine Senderinfo!") when it has none.
struct DigitalChannel {
    // Names the record fields of one channel, so that CollectDigitalChannel serves channels A and
    // B with the same code.
    TextField name, label, programNames;
    size_t frequency, flags;
};

void CollectDigitalChannel(const CardRecord& c, int t, const DigitalChannel& ch, std::vector<ChannelEntry>& out) {
    const uint8_t flags = c.U8(ch.flags);
    // Without a channel name, or with bit 4 set, the channel gives no row at all, even if program
    // names are stored.
    if (c.Text(ch.name).isEmpty() || Bit(flags, 4)) return;
    const QString label = c.Text(ch.label);
    const QString frequency = FrequencyText(c.Bcd(ch.frequency));
    const bool singleName = tr::kDigitalFirstNameOnly.Has(t);
    const bool noScan =
        tr::kDigitalWithoutProgramNames.Has(t) || (tr::kDigitalWithoutProgramNamesWithOption.Has(t) && Bit(flags, 5));
    bool any = false;
    // An empty name is a gap, not the end of the list, so the loop runs over all places. With
    // noScan it does not run, and the channel falls through to its own name below.
    for (int k = 0; k < CardRecord::kProgramNameCount && !noScan; ++k) {
        const QString name = c.Text(ch.programNames.Entry(k));
        if (name.isEmpty()) continue;
        out.push_back({label, frequency, name});
        any = true;
        if (singleName) break;
    }
    if (any) return;
    // A channel without program names still gets a row, and for most types a second one with the
    // note. Both carry the same label and frequency, so they have equal sort keys.
    out.push_back({label, frequency, c.Text(ch.name)});
    if (!tr::kDigitalWithoutInfoNote.Has(t))
        out.push_back({label, frequency, QStringLiteral("Keine Senderinfo!")});
}

void CollectDigital(int u, int s, std::vector<ChannelEntry>& out) {
    const CardRecord& c = Card(u, s);
    const CardStreamRecord& stream = CardStream(u, s);
    const int t = c.U8(CardRecord::kCardType);
    // Here the option works by its absence: such a type counts as digital while bit 5 is clear.
    const bool digital = tr::kDigitalChannels.Has(t) ||
                         (tr::kDigitalChannelsWithoutOption.Has(t) && !Bit(c.U8(CardRecord::kFlags), 5));
    if (!digital) return;
    CollectDigitalChannel(c, t,
                          {CardRecord::kName, CardRecord::kOutputChannel, CardRecord::kProgramNames,
                           CardRecord::kOutputFrequency, CardRecord::kFlags},
                          out);
    if (IsTwinFamily(t))
        CollectDigitalChannel(c, t,
                              {CardRecord::kNameB, CardRecord::kOutputChannelB, CardRecord::kProgramNamesB,
                               CardRecord::kOutputFrequencyB, CardRecord::kFlagsB},
                              out);
    if (!tr::kDigitalOutputsCD.Has(t)) return;
    for (int k = 2; k < 4; ++k) {
        if (!OutputOn(stream, k)) continue;
        const QString label = stream.Text(OutputProgramLabel(k));
        // The digital table takes the frequency from the output's tuning field, not from
        // TcOutputFrequency as the analogue one does.
        const QString frequency = FrequencyText(stream.Bcd(CardStreamRecord::OutputTuning(k)));
        bool any = false;
        for (int n = 0; n < CardRecord::kProgramNameCount; ++n) {
            const QString name = stream.Text(OutputProgramName(k, n));
            if (name.isEmpty()) continue;
            out.push_back({label, frequency, name});
            any = true;
        }
        if (!any) {
            out.push_back({label, frequency, stream.Text(CardStreamRecord::OutputName(k))});
            out.push_back({label, frequency, QStringLiteral("Keine Senderinfo!")});
        }
    }
}

// Exchange sort: each position is compared with every later one in turn.
void ExchangeSort(std::vector<ChannelEntry>& e) {
    // Only whole MHz count, so "048,2" and "048,9" are equal. Equal entries can change places, and
    // differently than in SelectionSort: keys 3a 3b 2 1 end as 1 2 3a 3b here but as 1 2 3b 3a
    // there. Exchanging the two sorts would change the printed order.
    for (size_t i = 0; i < e.size(); ++i)
        for (size_t j = i + 1; j < e.size(); ++j)
            if (SortKey(e[i]) > SortKey(e[j])) std::swap(e[i], e[j]);
}

// Selection sort: a later key replaces the minimum only when strictly smaller.
void SelectionSort(std::vector<ChannelEntry>& e) {
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // list.
    for (size_t i = 0; i + 1 < e.size(); ++i) {
        size_t min = i;
        for (size_t j = i + 1; j < e.size(); ++j)
            if (SortKey(e[j]) < SortKey(e[min])) min = j;
        if (min != i) std::swap(e[i], e[min]);
    }
}

std::vector<TwoColumnRow> Rows(const std::vector<ChannelEntry>& entries) {
    std::vector<TwoColumnRow> rows;
    rows.reserve(entries.size());
    for (const ChannelEntry& e : entries) {
        QString label = e.label;
        // Adds a fixed two blanks rather than filling up to a width: a two-character label becomes
        // four long, a three-character one five.
        if (label.size() < 4) label += QStringLiteral("  ");
        rows.push_back({label + QStringLiteral(" | ") + e.frequency, e.name});
    }
    return rows;
}

// Both tables share this layout; they differ in the subtitle and in allPages, which is set for the
// digital table.
TwoColumnReport ChannelReport(const QString& subtitle, bool allPages) {
    return {{560, 150, 1080, 250, 800, QStringLiteral("Kanal | MHz"), QStringLiteral("Programmname"), 30,
             TextAlign::Left, 275},
            QStringLiteral("Kanalbelegungstabelle"),
            subtitle,
            PrintFont::Title,
            allPages,
            1000};
}

}  // namespace

// With no entries the user gets a message and the function returns false before anything is drawn
// on p.
bool PrintAnalogChannelTable(ui::Window* owner, PagePainter& p) {
    std::vector<ChannelEntry> entries;
    ForEachReportSlot([&](int u, int s) { CollectAnalog(u, s, entries); });
    if (entries.empty()) {
        ShowEmptyReport(owner, QStringLiteral("Es wurden keine analogen Programme zugeordnet!"));
        return false;
    }
    ExchangeSort(entries);
    return PrintTwoColumnReport(p, ChannelReport(QStringLiteral("Analoge Programme"), false), Rows(entries));
}

bool PrintDigitalChannelTable(ui::Window* owner, PagePainter& p) {
    std::vector<ChannelEntry> entries;
    ForEachReportSlot([&](int u, int s) { CollectDigital(u, s, entries); });
    if (entries.empty()) {
        ShowEmptyReport(owner, QStringLiteral("Es wurden keine digitalen Programme zugeordnet!"));
        return false;
    }
    SelectionSort(entries);
    return PrintTwoColumnReport(p, ChannelReport(QStringLiteral("Digitale Programme"), true), Rows(entries));
}
