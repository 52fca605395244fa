// The build direction of the configuration tables: one record, or the
// records of one tag, from the store into the transfer buffer.
#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "bus/ConfigTable.h"
#include "bus/ConfigTableFields.h"
#include "bus/OnlineRecords.h"
#include "model/OutputChannels.h"
#include "model/ServiceFilterList.h"
#include "model/StreamBlocks.h"
#include "model/TypedSymbolRate.h"

// Both values outlive a call. The position is stored after every build, and the overflow mark is
// cleared only when a table starts, so an early record that was left out still shows after later
// ones have fitted.
int g_configTablePos;
int g_configTableOverflow;

namespace {

using namespace configtable;
using S = CardStreamRecord;

// The value bytes of one record, big-endian. Saving a project builds tens of
// thousands of these, so they are written into fixed room on the stack instead
// of a growing vector. A value that outgrows the room could never fit the
// table buffer either; it is marked and left out like any record that does not fit.
class Value {
public:
    // Keeps the low byte of v and drops the rest. Beyond the room nothing is written and only the
    // mark is set.
    void U8(int v) {
        if (size_ < kRoom)
            data_[size_++] = static_cast<uint8_t>(v);
        else
            overflowed_ = true;
    }
    // Higher bits fall away in U8: 0x12345 goes out as 0x23 0x45.
    void U16(int v) {
        U8(v >> 8);
        U8(v);
    }
    void U32(uint32_t v) {
        U16(static_cast<int>(v >> 16));
        U16(static_cast<int>(v & 0xFFFF));
    }
    void Raw(const uint8_t* p, size_t n) {
        // When the bytes do not fit, none of them is copied.
        if (uint8_t* out = Grow(n)) std::memcpy(out, p, n);
    }
    // A length byte and the text's characters.
    void Text(std::string_view text) {
        // An empty text is a single zero byte, so the reader still finds a length for it.
        U8(static_cast<int>(text.size()));
        Raw(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    }
    // Room for n more bytes, or null (and the value marked) when there is none.
    uint8_t* Grow(size_t n) {
        // Compared by subtraction because size_ never exceeds kRoom, whereas size_ + n could wrap
        // for a huge n.
        if (n > kRoom - size_) {
            overflowed_ = true;
            return nullptr;
        }
        // The bytes handed out are not initialised, so the caller must fill all n of them; they
        // already count as part of the value.
        uint8_t* out = data_ + size_;
        size_ += n;
        return out;
    }
    // Only shortens the value and does not clear the overflow mark.
    void Truncate(size_t n) { size_ = std::min(size_, n); }
    int Size() const { return static_cast<int>(size_); }
    const uint8_t* Data() const { return data_; }
    bool Overflowed() const { return overflowed_; }

private:
    static constexpr size_t kRoom = kCardXmlBufferSize;
    size_t size_ = 0;
    bool overflowed_ = false;
    uint8_t data_[kRoom];
};

// Appends whole records to a buffer it does not own. pos_ moves only once a record is known to
// fit, so the bytes before it are always complete records behind the head.
class TableWriter {
public:
    TableWriter(uint8_t* buffer, int pos) : buffer_(buffer), pos_(pos) {}
    int Pos() const { return pos_; }

    // Appends tag, length and value. A fixed-size record may give its length
    // as one literal byte. A record that does not fit the buffer is left out
    // whole and marks the table as overflowed.
    void Record(int tag, const Value& v, bool literalLength = false) {
        // An overflowed value may hold a partial record, so it is dropped before any of it reaches
        // the table.
        if (v.Overflowed()) {
            g_configTableOverflow = 1;
            return;
        }
        uint8_t head[5] = {static_cast<uint8_t>(tag)};
        int headLength = 1;
        if (literalLength) {
            // One byte holds sizes up to 255, so this form suits only records whose size stays
            // below that by their layout.
            head[headLength++] = static_cast<uint8_t>(v.Size());
        } else {
            // A result of 0 means the size could not be encoded; the record is then treated like
            // one that does not fit.
            const int n = EncodeLengthField(head + 1, static_cast<uint32_t>(v.Size()));
            if (n == 0) {
                g_configTableOverflow = 1;
                return;
            }
            headLength += n;
        }
        // Head and value are checked together before the first copy, so a tag can never be left in
        // the table without its value. Filling the buffer exactly is allowed.
        if (pos_ + headLength + v.Size() > kCardXmlBufferSize) {
            g_configTableOverflow = 1;
            return;
        }
        std::memcpy(buffer_ + pos_, head, static_cast<size_t>(headLength));
        pos_ += headLength;
        if (v.Size() > 0) std::memcpy(buffer_ + pos_, v.Data(), static_cast<size_t>(v.Size()));
        pos_ += v.Size();
    }
    void Empty(int tag) { Record(tag, Value()); }

private:
    uint8_t* buffer_;
    int pos_;
};

// The decimal value of a packed-BCD field (low pair first).
template <class Record> int BcdValue(const Record& r, size_t off) { return BcdWordToInt(r.Bcd(off)); }

// Record indices count from 1 while the store's arrays count from 0. The builders test this before
// they subtract 1, and an index outside 1 to 4 adds no record at all.
bool ValidIndex(int k) { return k >= 1 && k <= 4; }
uint8_t IdFlagBit(const CardStreamRecord& s, int k) {
    return s.U32(S::StreamId(OutputIdEntry(k)) + S::kIdFlag) != 0 ? 0x08 : 0x00;
}

// --- Read requests ---------------------------------------------------------------------

void BuildRequest(TableWriter& w, int tag, int first, int second) {
    Value v;
    // A request carries the index bytes alone: none for card-wide tags, one for a single input or
    // output, two for an output and input pair. Which of first and second is used must match
    // IndexedBySecond.
    switch (tag) {
    case TagStatus: case TagLogbook: case TagTuners: case 0x07: case TagInputCodes: case TagNetwork:
        break;
    case TagInputServices:
        v.U8(second);
        v.U8(g_requestServiceDetails ? 0xF0 : 0xC0);
        break;
    case TagInputPids: case TagInputStatus: case TagPidValues: case TagSatInput: case TagCableInput:
    case TagTerrestrialInput: case TagAsiInput: case TagServiceInfo: case TagInputStatus2:
        v.U8(second);
        break;
    case TagOutput: case TagRouterOutput: case TagRepetition: case TagSiConfig: case TagCofdmOutput:
    case TagTranscoderOutput: case TagServiceIdLists:
        v.U8(first);
        break;
    case TagServiceFilters: case TagPidFilters: case TagPidRemaps: case TagServiceRemaps: case TagCaIdSelect:
    case TagOpIdLists: case TagServiceComponents: case TagOnlineComponents: case TagOnlinePidRemaps:
        v.U8(first);
        v.U8(second);
        break;
    default:
        // Without a record the table keeps an empty body. Tags that are only written, such as
        // TagCardAddress and TagOutputTexts, end here.
        return;   // nothing to ask for
    }
    w.Record(tag, v);
}

// --- Card-wide records -------------------------------------------------------------------

void BuildTuners(TableWriter& w, CardContext& c) {
    // The reduced codes are written back to the store, not just sent. InputTag reads them
    // afterwards, so the input records that follow match the codes the card receives.
    for (size_t off : {S::kTunerA, S::kTunerB}) c.stream.SetU8(off, ReducedTunerCode(c.stream.U8(off)));
    Value v;
    v.Raw(std::as_const(c.stream).At(S::kTunerA), 6);
    w.Record(TagTuners, v);
}

// The four codes go out in input order without an index byte, each cut to its low five bits.
void BuildInputCodes(TableWriter& w, const CardContext& c) {
    Value v;
    for (int i = 0; i < 4; ++i) v.U8(c.stream.U16(S::ChannelBlock(i) + S::kInputCode) & 0x1F);
    w.Record(TagInputCodes, v);
}

void BuildHeadEndFilters(TableWriter& w) {
    const HeadEndServiceFilters& list = g_headEndServiceFilters;
    // Clamping guards the array against a bad count. An empty list still gives a record, with no
    // value bytes.
    const int n = std::clamp(list.count, 0, HeadEndServiceFilters::kMaxEntries);
    Value v;
    for (int k = 0; k < n; ++k) {
        v.U16(list.entries[k].tsId);
        v.U16(list.entries[k].onId);
        v.U16(list.entries[k].serviceId);
    }
    w.Record(TagHeadEndFilters, v);
}

void BuildCardAddress(TableWriter& w, const CardContext& c) {
    Value v;
    v.U8(g_project.BusAddress(c.unit));
    // Slots count from 0 in the store and from 1 in the record: slot 0 goes out as 1.
    v.U8(c.slot + 1);
    w.Record(TagCardAddress, v);
}

void BuildNetwork(TableWriter& w, const CardContext& c) {
    const uint8_t nit = g_project.U8(ProjectBlock::kNitOptions);
    const std::string_view name = g_project.Ansi(ProjectBlock::kNetworkName);
    Value v;
    // Bits 1 and 2 of the NIT options become a number from 0 to 3; options of 0x05 give 2.
    v.U8((nit >> 1) & 3);
    v.U16(g_project.I32(ProjectBlock::kNetworkId) & 0xFFFF);
    v.Text(name);
    int count = 0;
    if ((nit & kNitOn) && !(nit & kNitVariant)) {
        // The channel table is rebuilt first because OutputChannelCount merely counts what the
        // last rebuild left there.
        BuildOutputChannelTable();
        count = OutputChannelCount();
    }
    v.U8(count);
    // These types still get the count byte above, but no entries behind it.
    if (!NitWithoutEntries(c.type))
        for (int k = 0; k < count; ++k) {
            uint8_t entry[kNitEntrySize];
            BuildNitTransportEntry(g_outputChannels[k], entry);
            v.Raw(entry, sizeof entry);
        }
    w.Record(TagNetwork, v);
}

void BuildPidValues(TableWriter& w, int k) {
    if (!ValidIndex(k)) return;
    const PidRateTable& list = g_onlinePidLists[k - 1];
    Value v;
    v.U8(k);
    // The list may hold one PID more than kMaxPids. No count is sent, so the number of PIDs
    // follows from the record's length.
    for (int n = 0; n < std::clamp(list.count, 0, PidRateTable::kMaxPids + 1); ++n) v.U16(list.pids[n]);
    w.Record(TagPidValues, v);
}

// --- Outputs -------------------------------------------------------------------------------

// The option byte of output k: channel on, option bits and, where the record carries it, the manual identity.
uint8_t OutputOptionByte(const CardContext& c, int tag, int k) {
    uint8_t opt = 0;
    // Outputs 1 and 2 take their options from the card record, where two of the flags mean the
    // opposite: a clear kChannelOff sets 0x01 and a clear kChannelOption2 sets 0x04. With no flags
    // stored and no manual identity the byte is therefore 0x05. Outputs 3 and 4 use the stream
    // record's byte as stored.
    if (k <= 2) {
        const uint8_t flags = c.card.U8(ChannelOf(c.type, tag == TagCofdmOutput && k != 1 ? 2 : k).flags);
        if (!(flags & kChannelOff)) opt |= 0x01;
        if (tag == TagOutput && (flags & kChannelOption)) opt |= 0x02;
        if (!(flags & kChannelOption2)) opt |= 0x04;
        if (tag == TagOutput || tag == TagCofdmOutput) opt |= IdFlagBit(c.stream, k);
    } else {
        opt = c.stream.U8(S::OutputFlags(k - 1));
        if (tag == TagOutput) opt |= IdFlagBit(c.stream, k);
    }
    return opt;
}

void OutputIds(Value& v, const CardContext& c, int k) {
    v.U16(c.stream.U16(S::StreamId(OutputIdEntry(k)) + S::kIdTsId));
    v.U16(c.stream.U16(S::StreamId(OutputIdEntry(k)) + S::kIdOnId));
}

// Outputs 1 and 2 are kept in the card record and outputs 3 and 4 in the stream record, but both
// branches must write the same fields in the same widths, since the record has one layout.
void BuildOutput(TableWriter& w, CardContext& c, int k) {
    if (!ValidIndex(k)) return;
    Value v;
    v.U8(k);
    OutputIds(v, c, k);
    // Other types send 0 here so that the fields behind it keep their places.
    v.U8(IsTsProcessingQam(c.type) ? c.card.U8(CardRecord::kOutputExtra + size_t(k - 1)) : 0);
    v.U8(OutputOptionByte(c, TagOutput, k));
    if (k <= 2) {
        const ChannelFields ch = ChannelOf(c.type, k);
        // The stored frequency is BCD in units of a hundred: digits reading 4740 go out as the
        // binary number 474000.
        v.U32(static_cast<uint32_t>(BcdValue(c.card, ch.outputFrequency)) * 100);
        v.U16(BcdValue(c.card, ch.outputSymbolRate));
        v.U8(c.card.U8(ch.outputModulation) >> 4);
        v.U8(c.card.U8(ch.outputLevel));
    } else {
        const size_t t = S::OutputTuning(k - 1);
        v.U32(static_cast<uint32_t>(BcdValue(c.stream, t + kTuningFrequency)) * 100);
        v.U16(BcdValue(c.stream, t + kTuningSymbolRate));
        v.U8(c.stream.U8(t + kTuningMode) >> 4);
        v.U8(c.stream.U8(t + kTuningLevel));
    }
    w.Record(TagOutput, v);
    // Tells WriteCardTables that the store now has its own levels, so it no longer reads them from
    // the card before programming. Building for the project file sets it too.
    c.card.SetU8(CardRecord::kParamsStored, 1);
}

void BuildRouterOutput(TableWriter& w, const CardContext& c, int k) {
    if (!ValidIndex(k)) return;
    Value v;
    v.U8(k);
    OutputIds(v, c, k);
    // One stored word supplies two bytes, high byte first; the manual identity bit is merged into
    // the low one and not written back to the store.
    const uint16_t flags = c.stream.U16(S::OutputFlags(k - 1));
    v.U8(flags >> 8);
    v.U8((flags & 0xFF) | IdFlagBit(c.stream, k));
    v.U32(c.stream.U32(S::OutputSettings(k - 1)));
    w.Record(TagRouterOutput, v);
}

void BuildCofdmOutput(TableWriter& w, CardContext& c, int k) {
    if (!ValidIndex(k)) return;
    // Any output other than 1 takes its settings from channel 2.
    const ChannelFields ch = ChannelOf(c.type, k == 1 ? 1 : 2);
    const uint8_t modulation = c.card.U8(ch.outputModulation);
    // For this record the second byte of the symbol rate field is read as packed codes, not as
    // part of a rate.
    const uint8_t rateByte = c.card.U8(ch.outputSymbolRate + 1);
    Value v;
    v.U8(k);
    OutputIds(v, c, k);
    v.U8(0);
    v.U8(OutputOptionByte(c, TagCofdmOutput, k));
    v.U32(static_cast<uint32_t>(BcdValue(c.card, ch.outputFrequency)) * 100);
    // A modulation byte of 0x52 is split into 5 and 2.
    v.U8((modulation >> 4) & 7);
    v.U8(modulation & 3);
    // The low three bits are sent twice in one byte and bits 4 and 5 go in the next: 0x23 gives
    // 0x33 and then 0x20.
    v.U8((rateByte & 7) | ((rateByte & 7) << 4));
    v.U8(rateByte & 0x30);
    v.U8(c.card.U8(ch.outputLevel));
    w.Record(TagCofdmOutput, v);
    c.card.SetU8(CardRecord::kParamsStored, 1);
}

void BuildTranscoderOutput(TableWriter& w, const CardContext& c, int k) {
    if (!ValidIndex(k)) return;
    const size_t tc = S::kTcOutputs + TcOutputEntry::kSize * size_t(k - 1);
    Value v;
    v.U8(k);
    v.U8(0);
    v.U8(OutputOptionByte(c, TagTranscoderOutput, k));
    // Only the frequency has two homes, the card record for outputs 1 and 2 and the stream record
    // for 3 and 4. The fields after it come from the stream record for all four.
    const int frequency = k <= 2 ? BcdValue(c.card, ChannelOf(c.type, k).outputFrequency)
                                 : BcdValue(c.stream, tc + TcOutputEntry::kPictureCarrier);
    v.U32(static_cast<uint32_t>(frequency) * 100);
    v.U8(c.stream.U8(tc + TcOutputEntry::kNorm));
    v.U8(c.stream.U8(tc + TcOutputEntry::kAudioMode));
    v.U8(c.stream.U8(tc + TcOutputEntry::kAudio1Deviation));
    v.U16(c.stream.U16(tc + TcOutputEntry::kOutputParamWord));
    w.Record(TagTranscoderOutput, v);
}

void BuildRepetition(TableWriter& w, const CardContext& c, int k) {
    if (!ValidIndex(k)) return;
    const RepetitionRecord& rep = RepetitionOf(c.stream, k - 1);
    Value v;
    v.U8(k);
    for (int word = 0; word < 12; ++word) v.U16(rep.Word(word));
    w.Record(TagRepetition, v);
}

// The project's NIT settings decide some words of every SI configuration.
void ApplyNitToSiConfig(const CardContext& c, SiConfigRecord& si) {
    using W = SiConfigRecord;
    const uint8_t nit = g_project.U8(ProjectBlock::kNitOptions);
    if (!(nit & kNitOn)) {
        // The mask 0xFFBB clears the two bits of 0x44 that are set below when the NIT is on. Types
        // that do not follow the NIT keep their own setting.
        if (SiConfigFollowsNit(c.type)) si.Set(W::kFlags, si.Get(W::kFlags) & 0xFFBB);
        si.Set(W::kNitMode, si.Get(W::kNitMode) & ~0x18);
        return;
    }
    si.Set(W::kFlags, si.Get(W::kFlags) | 0x44);
    // 0x10 is the PID that DVB reserves for the NIT; the project's own PID replaces it only when
    // that option is on.
    si.Set(W::kNitPid, (nit & kNitOwnPid) ? g_project.U16(ProjectBlock::kNitPid) : 0x10);
    // The mode word is replaced as a whole here, while the branch for a switched-off NIT clears
    // just two of its bits. With kNitVariant and kNitOwnPid both set, a source slot byte of 0x83
    // gives 10 and one of 0x03 gives 9.
    if (!(nit & kNitVariant))
        si.Set(W::kNitMode, 0x10);
    else if (!(nit & kNitOwnPid))
        si.Set(W::kNitMode, 8);
    else
        si.Set(W::kNitMode, (g_project.U8(ProjectBlock::kNitSourceSlot) & 0x80) ? 10 : 9);
}

void BuildSiConfig(TableWriter& w, const CardContext& c, int first) {
    // Index 0 stands for all four outputs and gives four records; any other index gives one, or
    // none when it is out of range.
    const int from = first == 0 ? 1 : first;
    const int to = first == 0 ? 4 : first;
    for (int k = from; k <= to; ++k) {
        if (!ValidIndex(k)) return;
        SiConfigRecord& si = SiConfigOf(c.stream, k - 1);
        // This changes the configuration in the store, so the record sent and the stored words
        // agree afterwards.
        ApplyNitToSiConfig(c, si);
        Value v;
        v.U8(k);
        for (int word = 0; word < SiConfigRecord::kWordCount; ++word) v.U16(si.Get(word));
        w.Record(TagSiConfig, v, true);
    }
}

void BuildOutputTexts(TableWriter& w, const CardContext& c, int k) {
    if (!ValidIndex(k)) return;
    const size_t p = S::OutputPrograms(k - 1);
    Value v;
    v.U8(k);
    v.Raw(std::as_const(c.stream).At(p), 5);
    // The count of texts that follow. They lie 21 bytes apart in the store, but each goes out with
    // its own length and no padding. FillTranscoderTexts relies on the same layout.
    v.U8(9);
    for (int t = 0; t < 9; ++t) v.Text(c.stream.Ansi(TextField{uint32_t(p + 5 + 21 * size_t(t)), 21}));
    w.Record(TagOutputTexts, v);
}

void BuildServiceInfo(TableWriter& w, const CardContext& c, int k) {
    const size_t info = S::kServiceInfo;
    const std::string_view text1 = c.stream.Ansi(TextField{uint32_t(info), 33});
    const std::string_view text2 = c.stream.Ansi(TextField{uint32_t(info + 33), 33});
    Value v;
    // The index is sent but selects nothing, because the stream record holds a single service
    // information block.
    v.U8(k);
    v.U16(c.stream.U16(info + 68));
    v.U8(c.stream.U8(info + 66));
    v.U8(c.stream.U8(info + 67));
    // Seven words, at offsets 70 to 82.
    for (size_t off = 70; off <= 82; off += 2) v.U16(c.stream.U16(info + off));
    // The text stored second goes out first. With two texts of at most 33 characters the value
    // stays within 87 bytes, so the one-byte length of the record is enough.
    v.Text(text2);
    v.Text(text1);
    w.Record(TagServiceInfo, v, true);
}

// --- Inputs --------------------------------------------------------------------------------

void BuildInput(TableWriter& w, const CardContext& c, int tag, int k) {
    if (!ValidIndex(k)) return;
    // Tags 0x49 and 0x4A serve inputs 1 and 2 only: any other k is channel B.
    const bool channelFields = tag == TagCableInput || tag == TagTerrestrialInput || (tag == TagSatInput && k <= 2);
    const ChannelFields ch = ChannelOf(c.type, tag == TagSatInput ? k : (k == 1 ? 1 : 2));
    Value v;
    v.U8(k);
    if (channelFields) {
        v.U16(c.card.U16(ch.tsId));
        v.U16(c.card.U16(ch.onId));
    } else {
        v.U16(c.stream.U16(S::ChannelBlock(k - 1) + S::kInputTsId));
        v.U16(c.stream.U16(S::ChannelBlock(k - 1) + S::kInputOnId));
    }
    v.U16(c.stream.U16(S::InputOptionWord(k - 1)));
    // An ASI input has no tuning, so its record ends after the identifiers and the option word.
    if (tag == TagAsiInput) {
        w.Record(tag, v);
        return;
    }
    const size_t extra = S::ExtraInputTuning(k - 1);
    const int frequency = channelFields ? BcdValue(c.card, ch.inputFrequency) : BcdValue(c.stream, extra);
    const int rate = channelFields ? BcdValue(c.card, ch.inputSymbolRate)
                                   : BcdValue(c.stream, extra + kTuningSymbolRate);
    const uint8_t mode = channelFields ? c.card.U8(ch.inputMode) : c.stream.U8(extra + kTuningMode);
    v.U16(frequency);
    // The fields up to the frequency are common; from here each kind has its own width and meaning
    // for the rest. Satellite rates are multiplied by 10, so a stored 2750 means 27500.
    switch (tag) {
    case TagSatInput:
        // The record keeps kS/s in 16 bits. The input pages take no more than
        // it keeps; a rate beyond it (a project of an earlier version) goes
        // out as the largest the record keeps, never wrapped to a small one.
        v.U16(static_cast<int>(std::min<uint32_t>(static_cast<uint32_t>(rate) * 10, kTableInputSymbolRateMax)));
        v.U8(mode);
        break;
    case TagCableInput:
        v.U16(rate);
        // The low digit moves to the upper half and the upper one falls away: 0x13 goes out as
        // 0x30.
        v.U8(mode << 4);
        break;
    default:   // terrestrial: the high byte of the stored rate as it stands
        v.U8(c.card.U8(ch.inputSymbolRate + 1));
        v.U8(0);
        break;
    }
    w.Record(tag, v);
}

// --- Blocks per output and input -----------------------------------------------------------

// Routers without a manual output identity pass everything of the input with
// the output's number unless some input of that output already has a drop filter.
void EnsureDefaultDropFilter(const CardContext& c, int output) {
    if (!DefaultsDropFilter(c.type) || (output != 1 && output != 2)) return;
    if (c.stream.U32(S::StreamId(OutputIdEntry(output)) + S::kIdFlag) != 0) return;
    // A drop filter on any of the four inputs counts as a deliberate choice and stops the default
    // from being added.
    for (int i = 0; i < 4; ++i)
        if (ServiceFilterOf(c.stream, output - 1, i).U8(ServiceFilterBlock::kFlags) & ServiceFilterBlock::kDropFilter)
            return;
    // Output 1 gets the flag on input 1 and output 2 on input 2. It is set in the store, so it
    // also stays after the table has been built.
    ServiceFilterBlock& f = ServiceFilterOf(c.stream, output - 1, output - 1);
    f.SetU8(ServiceFilterBlock::kFlags, f.U8(ServiceFilterBlock::kFlags) | ServiceFilterBlock::kDropFilter);
}

void ServiceFilterValue(Value& v, const ServiceFilterBlock& f) {
    v.U8(f.U8(ServiceFilterBlock::kFlags));
    v.U16(f.U16(ServiceFilterBlock::kTsId));
    v.U16(f.U16(ServiceFilterBlock::kOnId));
    v.U8(f.Count());
    for (int e = 0; e < f.Count(); ++e) {
        const int n = f.ComponentCount(e);
        v.U16(f.ServiceId(e));
        // One byte carries the selection bit and the component count: a selected service with
        // three components gives 0x83.
        v.U8((f.Selection(e) & 0x80) | n);
        for (int k = 0; k < n; ++k) {
            const size_t comp = ServiceFilterBlock::Component(e, k);
            // Two bytes of each component are sent, at offsets 0 and 2; the one between them is
            // left out.
            v.U8(f.U8(comp));
            v.U8(f.U8(comp + 2));
        }
    }
}

// Lists of u16 values or pairs behind an optional flags byte and a count.
template <class Block>
void PairsValue(Value& v, const Block& b, int n) {
    v.U8(n);
    // Remap lists are the bulk of a large table: size the value once.
    uint8_t* out = v.Grow(4 * size_t(std::max(n, 0)));
    // The count byte is already in the value, but the value is now marked, so Record drops all of
    // it and no count is sent without its pairs.
    if (!out) return;
    for (int k = 0; k < n; ++k) {
        const uint16_t first = b.First(k), second = b.Second(k);
        *out++ = uint8_t(first >> 8);
        *out++ = uint8_t(first);
        *out++ = uint8_t(second >> 8);
        *out++ = uint8_t(second);
    }
}

void ServiceComponentsValue(Value& v, const ServiceComponentBlock& b) {
    // Only the top bit of the flags is sent.
    v.U8(b.U8(ServiceComponentBlock::kFlags) & 0x80);
    v.U16(b.U16(ServiceComponentBlock::kWord1));
    v.U16(b.U16(ServiceComponentBlock::kWord2));
    v.U8(b.Count());
    for (int e = 0; e < b.Count(); ++e) {
        const size_t entry = ServiceComponentBlock::Entry(e);
        const int n = b.ComponentCount(e);
        v.U16(b.U16(entry));
        // The byte is packed as in the service filters, with the top bit kept and the component
        // count below it.
        v.U8((b.U8(entry + ServiceComponentBlock::kEntryComponentByte) & 0x80) | n);
        for (int k = 0; k < n; ++k) {
            const size_t comp = ServiceComponentBlock::Component(e, k);
            // Each component takes eight bytes: one, a two-byte PID, one more and four copied as
            // they stand.
            v.U8(b.U8(comp));
            v.U16(b.U16(comp + ServiceComponentBlock::kComponentPid));
            v.U8(b.U8(comp + ServiceComponentBlock::kComponentValue));
            v.Raw(b.At(comp + ServiceComponentBlock::kComponentExtra), 4);
        }
    }
}

// One record of a block tag for output o and input i (1..4); false when it stays index-only.
bool BlockValue(Value& v, const CardContext& c, int tag, int o, int i) {
    const S& s = c.stream;
    // The tags treat an empty block differently. PID filters, PID remaps and service remaps return
    // false before adding anything and end as index-only records; the others always write their
    // fields, with a count of 0 when the list is empty.
    switch (tag) {
    case TagServiceFilters:
        ServiceFilterValue(v, ServiceFilterOf(s, o - 1, i - 1));
        return true;
    case TagPidFilters: {
        const PidFilterBlock& b = PidFilterOf(s, o - 1, i - 1);
        if (b.Count() == 0) return false;
        v.U8(b.U8(PidFilterBlock::kFlags));
        v.U8(b.Count());
        for (int k = 0; k < b.Count(); ++k) v.U16(b.Pid(k));
        return true;
    }
    case TagPidRemaps: {
        const PidRemapBlock& b = PidRemapOf(s, o - 1, i - 1);
        if (b.Count() == 0) return false;
        PairsValue(v, b, b.Count());
        return true;
    }
    case TagServiceRemaps: {
        const ServiceRemapBlock& b = ServiceRemapOf(s, o - 1, i - 1);
        if (b.Count() == 0) return false;
        PairsValue(v, b, b.Count());
        return true;
    }
    case TagCaIdSelect: {
        const CaIdSelectBlock& b = CaIdSelectOf(s, o - 1, i - 1);
        // A count beyond the block's room goes out as an empty list.
        const int n = b.U8(CaIdSelectBlock::kCount) > CaIdSelectBlock::kMaxIds ? 0 : b.Count();
        v.U8(b.U8(CaIdSelectBlock::kFlags));
        v.U8(n);
        for (int k = 0; k < n; ++k) v.U16(b.Id(k));
        return true;
    }
    case TagOpIdLists: {
        const OpIdListBlock& b = OpIdListOf(s, o - 1, i - 1);
        // A stored count larger than the block's room is sent as 0, so no pairs are read from
        // beyond the block.
        PairsValue(v, b, b.U8(OpIdListBlock::kCount) > OpIdListBlock::kMaxPairs ? 0 : b.Count());
        return true;
    }
    case TagServiceComponents:
        ServiceComponentsValue(v, ServiceComponentsOf(s, o - 1, i - 1));
        return true;
    default:
        return false;
    }
}

void BuildBlock(TableWriter& w, const CardContext& c, int tag, int o, int i) {
    // Checked here for both indices because BlockValue subtracts 1 from each without a test of its
    // own.
    if (!ValidIndex(o) || !ValidIndex(i)) return;
    Value v;
    v.U8(o);
    v.U8(i);
    // An index-only record keeps just the two index bytes.
    if (!BlockValue(v, c, tag, o, i)) v.Truncate(2);
    w.Record(tag, v);
}

void BuildServiceIdList(TableWriter& w, const CardContext& c, int k) {
    // These lists exist for outputs 1 and 2 only; other indices add no record.
    if (k != 1 && k != 2) return;
    const ServiceIdListBlock& b = ServiceIdListOf(c.stream, k - 1);
    Value v;
    v.U8(k);
    v.U16(b.U16(ServiceIdListBlock::kHeader));
    v.U8(b.Count());
    for (int n = 0; n < b.Count(); ++n)
        for (size_t word = 0; word < 3; ++word) v.U16(b.U16(ServiceIdListBlock::Entry(n) + 2 * word));
    w.Record(TagServiceIdLists, v);
}

void BuildRecords(TableWriter& w, CardContext& c, int tag, int first, int second) {
    // Passes on the index that belongs to the tag: second for records of an input, first for those
    // of an output. A tag moved from one group to the other must change in IndexedBySecond and
    // BuildRequest as well.
    switch (tag) {
    case TagTuners: BuildTuners(w, c); break;
    case TagEmpty: w.Empty(TagEmpty); break;
    case TagLogbook: w.Empty(TagLogbook); break;   // writing the empty logbook clears it
    case TagOnlineMode: {
        Value v;
        v.U8(first);
        w.Record(TagOnlineMode, v);
        break;
    }
    case TagHeadEndFilters: BuildHeadEndFilters(w); break;
    case TagCardAddress: BuildCardAddress(w, c); break;
    case TagInputCodes: BuildInputCodes(w, c); break;
    case TagNetwork: BuildNetwork(w, c); break;
    case TagPidValues: BuildPidValues(w, second); break;
    case TagOutput: BuildOutput(w, c, first); break;
    case TagRouterOutput: BuildRouterOutput(w, c, first); break;
    case TagRepetition: BuildRepetition(w, c, first); break;
    case TagSatInput: case TagCableInput: case TagTerrestrialInput: case TagAsiInput:
        BuildInput(w, c, tag, second);
        break;
    case TagSiConfig: BuildSiConfig(w, c, first); break;
    case TagCofdmOutput: BuildCofdmOutput(w, c, first); break;
    case TagOutputTexts: BuildOutputTexts(w, c, first); break;
    case TagTranscoderOutput: BuildTranscoderOutput(w, c, first); break;
    case TagServiceInfo: BuildServiceInfo(w, c, second); break;
    case TagServiceFilters: case TagPidFilters: case TagPidRemaps: case TagServiceRemaps: case TagCaIdSelect:
    case TagOpIdLists:
        // Must run before the four blocks are built, or the default flag would reach the store but
        // not this table.
        if (tag == TagServiceFilters) EnsureDefaultDropFilter(c, first);
        // One call gives four records, one for each input of the output; second is not used for
        // these tags.
        for (int i = 1; i <= 4; ++i) BuildBlock(w, c, tag, first, i);
        break;
    case TagServiceComponents: BuildBlock(w, c, tag, first, second); break;
    case TagServiceIdLists: BuildServiceIdList(w, c, first); break;
    default: break;   // read-only tags build nothing
    }
}

}  // namespace

// --- Shared with the card functions ------------------------------------------------------

void BuildNitTransportEntry(const OutputChannelEntry& ch, uint8_t out[kNitEntrySize]) {
    using E = OutputChannelEntry;
    // The frequency digits are shifted by half a byte to make room for a leading zero. Bytes 0x47,
    // 0x40 and 0x00 become 04 74 00 00, which the cable descriptor reads as 474.0000 MHz.
    const uint8_t f0 = ch.U8(E::kFrequency1), f1 = ch.U8(E::kFrequency2), f2 = ch.U8(E::kFrequency3);
    const uint16_t tsId = static_cast<uint16_t>(ch.U32(E::kTsId));
    const uint16_t onId = static_cast<uint16_t>(ch.U32(E::kOnId));
    // The entry is 19 bytes: two identifiers of two bytes, the two-byte loop length and the 13
    // bytes it announces, which are a two-byte descriptor head and 11 bytes of content.
    const uint8_t entry[kNitEntrySize] = {
        uint8_t(tsId >> 8), uint8_t(tsId), uint8_t(onId >> 8), uint8_t(onId),
        0xF0, 0x0D,   // descriptor loop length 13
        0x44, 0x0B,   // cable delivery system descriptor, 11 bytes
        uint8_t(f0 >> 4), uint8_t((f1 >> 4) | (f0 << 4)), uint8_t((f1 << 4) | f2), 0x00,
        0xFF, 0xF2,   // outer FEC 2
        ch.U8(E::kModulation), 0x00, ch.U8(E::kSymbolRate1), ch.U8(E::kSymbolRate2),
        0x0F,         // inner FEC none
    };
    std::memcpy(out, entry, sizeof entry);
}

int OutputChannelCount() {
    // Counting stops at the first entry without a name, so the table has to be filled without
    // gaps.
    int n = 0;
    while (n < kMaxOutputChannels && !g_outputChannels[n].Ansi(OutputChannelEntry::kName).empty()) ++n;
    return n;
}

namespace configtable {
int ParseTable(int unit, int slot, uint8_t* buffer, void* result, int variant);
}

int SerializeConfigTable(int unit, int slot, int mode, int direction, uint8_t* buffer, int tag, int first,
                         int second, void* result, int variant) {
    // A refused call returns 0 and leaves the buffer and the build position alone. A successful
    // build returns at least 4, the length of the head.
    if (unit < 0 || unit >= kMaxUnits || slot < 0 || slot >= kSlotsPerUnit || !buffer) return 0;
    if (direction == kTableParse) return configtable::ParseTable(unit, slot, buffer, result, variant);

    const bool appends = mode == TmAppend || mode == TmAppendSend;
    if (!appends) g_configTableOverflow = 0;
    // The clamp keeps an append behind the head even if no table was started before, when the
    // position is still 0.
    const int start = appends ? std::clamp(g_configTablePos, kTableHeadLength, kCardXmlBufferSize) : kTableHeadLength;
    TableWriter w(buffer, start);
    CardContext c = ContextOf(unit, slot);
    // Of the modes only TmRead builds a request. Whether the table is then sent makes no
    // difference here; the other modes differ only in where the record begins.
    if (mode == TmRead)
        BuildRequest(w, tag, first, second);
    else
        BuildRecords(w, c, tag, first, second);

    // Stored so that a following append continues behind the last complete record. When a record
    // was left out, this is the position before it.
    g_configTablePos = w.Pos();
    // The length is rewritten after every call, so the table has a valid head at each stage of its
    // growth. A position of 304 gives a body of 300, stored as 00 01 2C. The kind byte in
    // buffer[0] is not set here.
    const int body = w.Pos() - kTableHeadLength;
    buffer[1] = static_cast<uint8_t>(body >> 16);
    buffer[2] = static_cast<uint8_t>(body >> 8);
    buffer[3] = static_cast<uint8_t>(body);
    return w.Pos();
}
