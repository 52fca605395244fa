// The parse direction of the configuration tables: every record of a table
// that a card answered (or the project file kept) into the store. Nothing in
// a table is trusted: every index is range-checked, every read stays inside
// its record, every list is cut at the room of the field that receives it.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "bus/ConfigTable.h"
#include "bus/ConfigTableFields.h"
#include "bus/OnlineRecords.h"
#include "model/StreamBlocks.h"

namespace configtable {
// Walks a table of tag, length and value records and writes what they hold into the stores.
// ParseTable delimits each record and passes it to ParseRecord, which picks a handler by tag; the
// handler gets its own Cursor over just the value bytes, so how much it reads cannot shift the
// walk. Handlers write through the references in CardContext, or into shared globals such as the
// project block, the online tables and the signal measurement. Records take effect in table order,
// and some depend on stored state: ParseStatus consults the input option words that ParseInput
// writes. Nothing is rolled back when a later record is malformed.
int ParseTable(int unit, int slot, uint8_t* buffer, void* result, int variant);
}

namespace {

using namespace configtable;
using S = CardStreamRecord;

// Reads the value bytes of one record; reading past its end yields zeros and
// marks the cursor as overrun.
class Cursor {
public:
    // The cursor borrows the bytes and must not outlive the table buffer. Handlers take it by
    // value; helpers that read part of a record take it by reference so that their caller
    // continues behind what they consumed.
    Cursor(const uint8_t* p, int n) : p_(p), n_(n) {}
    int Length() const { return n_; }
    int Left() const { return n_ - pos_; }
    // Compares with what is left instead of adding to the position, so a large k cannot overflow;
    // a negative k is refused and zero is accepted even at the end.
    bool Has(int k) const { return k >= 0 && k <= n_ - pos_; }
    bool Overrun() const { return overrun_; }

    // A failed read does not move the position, and the overrun mark stays set from then on, so a
    // parser can read a group of fields and test once afterwards.
    uint8_t U8() {
        if (!Has(1)) {
            overrun_ = true;
            return 0;
        }
        return p_[pos_++];
    }
    uint16_t U16() {
        // The high byte needs its own statement because the operands of | have no fixed evaluation
        // order. Bytes 12 34 give 0x1234; a value cut after its first byte gives 0x1200 and sets
        // the overrun mark.
        const int hi = U8();
        return static_cast<uint16_t>((hi << 8) | U8());
    }
    uint32_t U32() {
        const uint32_t hi = U16();
        return (hi << 16) | U16();
    }
    void Skip(int k) {
        if (!Has(k)) {
            overrun_ = true;
            // Moving to the end makes every later read yield zero too, instead of reading leftover
            // bytes as if they were the fields behind the gap.
            pos_ = n_;
            return;
        }
        pos_ += k;
    }
    // The next k bytes, which the caller has checked are there.
    const uint8_t* Take(int k) {
        const uint8_t* at = p_ + pos_;
        pos_ += k;
        return at;
    }
    // Copies k bytes; what lies past the record is copied as zeros.
    void Bytes(uint8_t* out, int k) {
        for (int j = 0; j < k; ++j) out[j] = U8();
    }

private:
    const uint8_t* p_;
    int n_;
    int pos_ = 0;
    bool overrun_ = false;
};

// Indices in the tables start at 1 and handlers subtract 1 for the store. An empty record reads as
// index 0 and fails here, which is why some handlers need no length check before reading the
// index.
bool ValidIndex(int k) { return k >= 1 && k <= 4; }

template <class T> void ZeroFill(T& t) {
    // Clearing by memset is only defined for types without constructors or copy logic of their
    // own, so a table type that gains such a member stops the build here.
    static_assert(std::is_trivially_copyable_v<T>);
    std::memset(static_cast<void*>(&t), 0, sizeof t);
}

// Frequencies and symbol rates keep the cards' packing: above 9999 the
// thousands run on in the high nibble.
template <class Record> void SetBcdValue(Record& r, size_t off, uint32_t value) { r.SetBcd(off, IntToBcdNibbles(value)); }

// --- Card status and card-wide records --------------------------------------------------

void ParseStatus(CardContext& c, Cursor v) {
    // Three groups of four bytes, one byte per input in each; a shorter record changes nothing.
    if (v.Length() < 12) return;
    uint8_t lock[4], errorsA[4], errorsB[4];
    v.Bytes(lock, 4);
    v.Bytes(errorsA, 4);
    v.Bytes(errorsB, 4);
    UnitStatusRecord& st = c.status;
    for (int i = 0; i < 4; ++i) {
        st.SetU32(StatusValid(c.slot, i), 1);
        st.SetU8(LockState(c.slot, i), lock[i]);
        uint8_t input = st.U8(InputStatus(c.slot, i));
        // Bit 0x80 of the lock byte becomes the no-signal bit. With lock 0x80 a stored 0x00 turns
        // into 0x02, and the frontend test that follows takes it back to 0x00 for an inactive
        // input.
        input = (lock[i] & 0x80) ? (input | kNoSignal) : (input & ~kNoSignal);
        // An input not in use reports neither a lost signal nor new information.
        if (!(c.stream.U16(S::InputOptionWord(i)) & kInputFrontendActive)) input &= ~0x06;
        st.SetU8(InputStatus(c.slot, i), input);
        st.SetU8(ErrorsA(c.slot, i), errorsA[i]);
        st.SetU8(ErrorsB(c.slot, i), errorsB[i]);
    }
    // The output counters are optional: the pair A for both outputs, then the pair B. They need 16
    // bytes in total, so a record of 13 to 15 bytes updates the inputs and leaves the output
    // counters as they were.
    if (v.Length() > 12 && v.Has(4)) {
        for (int j = 0; j < 2; ++j) st.SetU8(OutputErrorsA(c.slot, j), v.U8());
        for (int j = 0; j < 2; ++j) st.SetU8(OutputErrorsB(c.slot, j), v.U8());
    }
}

void ParseLogbook(Cursor v, void* result) {
    if (!result) return;
    auto* out = static_cast<uint8_t*>(result);
    // The division drops a cut-off last entry: 20 bytes give 2 entries. The caller's buffer must
    // hold 2 + 8 * kMaxLogbookEntries bytes, the count coming first with its low byte leading.
    const int count = std::min(v.Length() / 8, kMaxLogbookEntries);
    out[0] = static_cast<uint8_t>(count);
    out[1] = static_cast<uint8_t>(count >> 8);
    for (int k = 0; k < count; ++k) {
        uint8_t* e = out + 2 + 8 * k;
        for (int word = 0; word < 2; ++word) {
            // The first two words of an entry change from high byte first to low byte first, so 12
            // 34 is written as 34 12; the remaining four bytes are copied in their order.
            const uint16_t x = v.U16();
            e[2 * word] = static_cast<uint8_t>(x);
            e[2 * word + 1] = static_cast<uint8_t>(x >> 8);
        }
        v.Bytes(e + 4, 4);
    }
}

void ParseTuners(CardContext& c, Cursor v) {
    // An empty record is a statement of its own and clears all six bytes, while one of 1 to 5
    // bytes is ignored and keeps the stored values.
    if (v.Length() == 0)
        c.stream.Fill(S::kTunerA, 6, 0);
    else if (v.Length() >= 6)
        v.Bytes(c.stream.Span(S::kTunerA, 6), 6);
}

void ParseInputCodes(CardContext& c, Cursor v) {
    if (v.Length() < 4) return;
    for (int i = 0; i < 4; ++i) c.stream.SetU16(S::ChannelBlock(i) + S::kInputCode, v.U8());
}

void ParseNetwork(Cursor v) {
    if (v.Length() < 4) return;
    const uint8_t opt = v.U8();
    const uint16_t id = v.U16();
    uint8_t nit = g_project.U8(ProjectBlock::kNitOptions);
    // Option bits 0 and 1 land one place higher, on kNitNetworkId and kNitNetworkName: option 3
    // gives 0x06. The on, variant and own-PID bits of the project are kept.
    nit = static_cast<uint8_t>((nit & ~(kNitNetworkId | kNitNetworkName)) | ((opt & 3) << 1));
    g_project.SetU8(ProjectBlock::kNitOptions, nit);
    g_project.SetI32(ProjectBlock::kNetworkId, (opt & 1) ? id : 0);

    const TextField name = ProjectBlock::kNetworkName;
    // The old name is cleared before the option is tested, so a record without a name also removes
    // the stored one.
    g_project.Fill(name.offset, name.width, 0);
    const int n = v.U8();
    if (opt & 2) {
        // The length is a single byte, at most 255, so the text always fits this buffer. A length
        // that runs past the record fills up with zeros from the cursor.
        uint8_t text[256] = {};
        v.Bytes(text, n);
        g_project.SetAnsi(name, std::string_view(reinterpret_cast<const char*>(text),
                                                 std::min<size_t>(n, name.width - 1)));
    }
    // The count and the channel entries follow; the program does not keep them.
}

// --- Online information of the inputs ------------------------------------------------------

bool KeptNameByte(uint8_t ch) { return (ch >= 0x20 && ch <= 0x7F) || ch >= 0xA0; }

void AddComponent(InputServiceEntry& e, uint16_t type, uint16_t pid, bool scrambled) {
    // A full entry drops the component without a message. Callers compare streamCount before and
    // after to learn whether there is a new stream they may complete.
    if (e.streamCount >= InputServiceEntry::kMaxStreams) return;
    StreamEntry& s = e.streams[e.streamCount];
    // The occurrence numbers streams of equal type from zero: the third stream of one type gets 2,
    // whatever other types lie between.
    int earlier = 0;
    for (int k = 0; k < e.streamCount; ++k)
        if (e.streams[k].streamType == type) ++earlier;
    s.streamType = type;
    s.occurrence = static_cast<uint8_t>(earlier);
    s.pid = pid;
    s.scrambled = scrambled ? 1 : 0;
    ++e.streamCount;
}

// One service of an answer; false when the record ended inside it.
bool ParseService(Cursor& v, uint8_t flags, InputServiceEntry& e) {
    ZeroFill(e);
    e.serviceId = v.U16();
    // The flags of the whole answer decide which optional fields each service carries: 0x10 the
    // type byte, 0x20 four extra bytes per stream, 0x80 the ECM list. A wrong decision here would
    // shift every field behind it.
    if (flags & 0x10) e.serviceType = v.U8();
    const int nameLength = v.U8();
    int kept = 0;
    for (int j = 0; j < nameLength; ++j) {
        const uint8_t ch = v.U8();
        // Bytes that are filtered out or exceed the name's room are still consumed, otherwise the
        // PIDs behind the name would be read from the wrong place.
        if (KeptNameByte(ch) && kept < InputServiceEntry::kMaxNameLength) e.name[kept++] = static_cast<char>(ch);
    }
    const uint16_t pmt = v.U16();
    const uint16_t pcr = v.U16();
    // PMT and PCR go in ahead of the listed streams and so take the first places; PID 0 means
    // there is none and adds no entry.
    if (pmt != 0) AddComponent(e, kStreamTypePmt, pmt, false);
    if (pcr != 0) AddComponent(e, kStreamTypePcr, pcr, false);
    const int streams = v.U8();
    for (int j = 0; j < streams && !v.Overrun(); ++j) {
        const uint8_t type = v.U8();
        const uint16_t pid = v.U16();
        // The top bit of the PID word is the scrambling mark: 0x8123 is PID 0x0123, scrambled.
        const bool scrambled = (pid & 0x8000) != 0;
        const int before = e.streamCount;
        AddComponent(e, type, pid & 0x7FFF, scrambled);
        uint8_t extra[4] = {};
        // The four bytes are read even if the stream found no room, to keep the cursor in step;
        // they are stored only when AddComponent has added an entry.
        if (flags & 0x20) v.Bytes(extra, 4);
        if (e.streamCount > before) std::memcpy(e.streams[before].language, extra, 4);
        // A scrambled stream marks its own entry, but the whole service only when its type is
        // 0xF3. An ECM further down marks the service in any case, even when the ECM itself no
        // longer fits.
        if (scrambled && type == 0xF3) e.scrambled = 1;
    }
    if (flags & 0x80) {
        const int ecms = v.U8();
        for (int j = 0; j < ecms && !v.Overrun(); ++j) {
            const uint16_t caSystem = v.U16();
            const uint16_t pid = v.U16();
            const int before = e.streamCount;
            AddComponent(e, kStreamTypeEcm, pid, false);
            if (e.streamCount > before) e.streams[before].caSystemId = caSystem;
            e.scrambled = 1;
        }
    }
    // The entry may be half filled on failure; the caller clears it.
    return !v.Overrun();
}

void CopySetZero(int input) {
    // Set 0 is the one parsed into. Copying also happens after an answer without content, so the
    // other sets lose their old entries as well.
    for (int set = 1; set < kOnlineSets; ++set) {
        g_inputServices[set][input] = g_inputServices[0][input];
        g_inputPids[set][input] = g_inputPids[0][input];
    }
}

void ParseInputServices(CardContext& c, Cursor v) {
    const int k = v.U8();
    if (!ValidIndex(k)) return;
    InputServiceTable& t = g_inputServices[0][k - 1];
    ZeroFill(t);
    t.flags = v.U8();
    // Content follows only with bit 0 set and bit 1 clear. Otherwise the table keeps just its
    // flags, everything else being zero from the fill above.
    if (!(t.flags & 2) && (t.flags & 1)) {
        t.filled = 1;
        t.tsId = v.U16();
        t.onId = v.U16();
        // The IDs found on the input also go into the card's stream-id entry, so this answer
        // changes the card's own record and not only the online table.
        c.stream.SetU16(S::StreamId(InputIdEntry(k)) + S::kIdTsId, t.tsId);
        c.stream.SetU16(S::StreamId(InputIdEntry(k)) + S::kIdOnId, t.onId);
        if (t.flags & 0x40) {
            const int n = v.U8();
            for (int j = 0; j < n && !v.Overrun(); ++j) {
                const uint16_t caSystem = v.U16();
                const uint16_t pid = v.U16();
                // Entries beyond the room are read but not kept, and the overrun test keeps a
                // half-read pair from being counted.
                if (j < InputServiceTable::kMaxEmms && !v.Overrun()) {
                    t.emms[j].caSystemId = caSystem;
                    t.emms[j].pid = pid;
                    t.emmCount = j + 1;
                }
            }
        }
        const int m = v.U8();
        int complete = 0;
        for (int s = 0; s < m && !v.Overrun(); ++s) {
            // Beyond the table's room every further service overwrites the last entry.
            InputServiceEntry& e = t.services[std::min(s, InputServiceTable::kMaxServices - 1)];
            if (!ParseService(v, t.flags, e)) {
                ZeroFill(e);
                break;
            }
            ++complete;
        }
        // A table that is exactly full still gets its true count; kMoreServices replaces the count
        // only when at least one complete service more has arrived.
        t.serviceCount = complete > InputServiceTable::kMaxServices ? InputServiceTable::kMoreServices : complete;
    }
    CopySetZero(k - 1);
}

void ParseInputPids(Cursor v) {
    const int k = v.U8();
    if (!ValidIndex(k)) return;
    InputPidTable& t = g_inputPids[0][k - 1];
    ZeroFill(t);
    t.flags = v.U8();
    if (!(t.flags & 2) && (t.flags & 1)) {
        // There is no count byte: the list runs to the end of the record, and an odd last byte is
        // ignored.
        const int n = v.Left() / 2;
        for (int j = 0; j < std::min(n, InputPidTable::kMaxPids); ++j) t.entries[j].pid = v.U16();
        // Unlike the services, a list that exactly fills the table already gets the marker in
        // place of a count.
        t.count = n >= InputPidTable::kMaxPids ? InputPidTable::kNotRead : n;
    }
    CopySetZero(k - 1);
}

void MarkInputSignal(CardContext& c, int k, uint8_t statusByte) {
    c.status.SetU32(StatusValid(c.slot, k - 1), 1);
    const uint8_t input = c.status.U8(InputStatus(c.slot, k - 1));
    // Only the no-signal bit is replaced; the other bits of the input status survive.
    c.status.SetU8(InputStatus(c.slot, k - 1),
                   static_cast<uint8_t>((input & ~kNoSignal) | (statusByte & kNoSignal)));
}

void ParseInputStatus(CardContext& c, Cursor v, bool secondForm) {
    // The lengths are the three leading bytes plus the form's own fields: 3 + 7 for the second
    // form, 3 + 5 for the first.
    if (v.Length() < (secondForm ? 10 : 8)) return;
    const int k = v.U8();
    if (!ValidIndex(k)) return;
    // One measurement is shared by all inputs. Each form adds its bits to measured without
    // clearing the other's, so both forms together build up one result and the bits tell which
    // fields have been filled.
    SignalMeasurement& st = g_signalMeasurement;
    st.tableInput = v.U8();
    st.streamStatus = v.U8();
    if (secondForm) {
        st.symbolRateKs = v.U16();
        st.modeByte = v.U8();
        st.perCount = v.U16();
        st.perSeconds = v.U16();
        st.measured |= MfStatus | MfSymbolRate | MfMode | MfPerCount | MfPerSeconds;
    } else {
        st.levelDbuv = v.U8();
        st.cnTenths = v.U16();
        st.berMantissa = v.U8();
        st.berExponent = v.U8();
        st.measured |= MfStatus | MfLevel | MfCn | MfBer;
    }
    MarkInputSignal(c, k, st.streamStatus);
}

void ParsePidValues(Cursor v) {
    const int k = v.U8();
    if (!ValidIndex(k)) return;
    PidRateTable& list = g_onlinePidLists[k - 1];
    const int n = std::min(v.Left() / 2, PidRateTable::kMaxPids);
    // Values are matched by position and no count is stored; places behind a shorter answer keep
    // their former values.
    for (int j = 0; j < n; ++j) list.values[j] = v.U16();
}

// --- Outputs -------------------------------------------------------------------------------

void SetIdFlag(CardContext& c, int k, uint8_t opt) {
    // Option bit 3 is stored as 0 or 1, so 0x08 gives 1.
    c.stream.SetU32(S::StreamId(OutputIdEntry(k)) + S::kIdFlag, (opt >> 3) & 1);
}

void ParseOutputIds(CardContext& c, Cursor& v, int k) {
    c.stream.SetU16(S::StreamId(OutputIdEntry(k)) + S::kIdTsId, v.U16());
    c.stream.SetU16(S::StreamId(OutputIdEntry(k)) + S::kIdOnId, v.U16());
}

void ApplyChannelOption(CardContext& c, size_t flagsOffset, uint8_t opt, bool withOption1) {
    // The mask 0x8F clears the three channel bits before they are rebuilt. Bits 0 and 2 of the
    // option are inverted: a set bit means the flag is absent. Option 0x07 gives 0x20 and option
    // 0x02 gives 0x70 when withOption1 is set; without it kChannelOption always ends up cleared.
    uint8_t flags = c.card.U8(flagsOffset) & 0x8F;
    if (!(opt & 0x01)) flags |= kChannelOff;
    if (!(opt & 0x04)) flags |= kChannelOption2;
    if (withOption1 && (opt & 0x02)) flags |= kChannelOption;
    c.card.SetU8(flagsOffset, flags);
}

void ParseOutput(CardContext& c, Cursor v, int variant) {
    if (v.Length() < 15) return;
    const int k = v.U8();
    if (!ValidIndex(k)) return;
    const size_t tuning = S::OutputTuning(k - 1);
    // An offset into the card record for outputs 1 and 2, but into the stream record for 3 and 4;
    // the writes below must choose the record by the same test.
    const size_t levelAt = k <= 2 ? ChannelOf(c.type, k).outputLevel : tuning + kTuningLevel;
    // The level is the 15th byte: one for the index, 13 skipped. This path returns early, so IDs,
    // frequency, flags and kParamsStored stay untouched.
    if (variant == 1) {
        // Only the level the card owns.
        v.Skip(13);
        if (k <= 2)
            c.card.SetU8(levelAt, v.U8());
        else
            c.stream.SetU8(levelAt, v.U8());
        return;
    }
    ParseOutputIds(c, v, k);
    const uint8_t extra = v.U8();
    const uint8_t opt = v.U8();
    // The table gives the frequency a hundred times finer than the store; the rest of the division
    // is dropped, so 47412345 becomes 474123.
    const uint32_t frequency = v.U32() / 100;
    const uint16_t rate = v.U16();
    const uint8_t modulation = v.U8();
    const uint8_t level = v.U8();
    if (k <= 2) {
        const ChannelFields ch = ChannelOf(c.type, k);
        SetBcdValue(c.card, ch.outputFrequency, frequency);
        SetBcdValue(c.card, ch.outputSymbolRate, rate);
        // The modulation takes the high nibble and the low nibble is preserved: stored 0x35 with
        // modulation 4 becomes 0x45.
        c.card.SetU8(ch.outputModulation, static_cast<uint8_t>((c.card.U8(ch.outputModulation) & 0x0F) | (modulation << 4)));
        c.card.SetU8(ch.outputLevel, level);
        ApplyChannelOption(c, ch.flags, opt, true);
    } else {
        SetBcdValue(c.stream, tuning + kTuningFrequency, frequency);
        SetBcdValue(c.stream, tuning + kTuningSymbolRate, rate);
        c.stream.SetU8(tuning + kTuningMode,
                       static_cast<uint8_t>((c.stream.U8(tuning + kTuningMode) & 0x0F) | (modulation << 4)));
        c.stream.SetU8(tuning + kTuningLevel, level);
        // Outputs 3 and 4 keep the option byte as received, without the inversion that
        // ApplyChannelOption does for the channels of the card record.
        c.stream.SetU8(S::OutputFlags(k - 1), opt);
    }
    SetIdFlag(c, k, opt);
    if (IsTsProcessingQam(c.type)) c.card.SetU8(CardRecord::kOutputExtra + size_t(k - 1), extra);
    c.card.SetU8(CardRecord::kParamsStored, 1);
}

void ParseRouterOutput(CardContext& c, Cursor v) {
    if (v.Length() < 11) return;
    const int k = v.U8();
    if (!ValidIndex(k)) return;
    ParseOutputIds(c, v, k);
    const uint16_t flags = v.U16();
    c.stream.SetU16(S::OutputFlags(k - 1), flags);
    // Only the low byte of the 16-bit flags matters here, because the flag sits in bit 3.
    SetIdFlag(c, k, static_cast<uint8_t>(flags));
    c.stream.SetU32(S::OutputSettings(k - 1), v.U32());
}

void ParseCofdmOutput(CardContext& c, Cursor v) {
    if (v.Length() < 16) return;
    const int k = v.U8();
    if (!ValidIndex(k)) return;
    // Every index other than 1 maps to channel B, while the IDs below still go to the entry of the
    // output itself.
    const ChannelFields ch = ChannelOf(c.type, k == 1 ? 1 : 2);
    ParseOutputIds(c, v, k);
    v.Skip(1);
    const uint8_t opt = v.U8();
    SetBcdValue(c.card, ch.outputFrequency, v.U32() / 100);
    // Declarators separated by commas are initialised from left to right, so the four reads follow
    // the record's order; as operands of one expression they would not.
    const uint8_t m1 = v.U8(), m2 = v.U8(), r1 = v.U8(), r2 = v.U8();
    c.card.SetU8(ch.outputModulation, static_cast<uint8_t>(((m1 & 7) << 4) | (m2 & 3)));
    // Two bytes are merged into the second byte of the symbol-rate field: r1 = 3 and r2 = 0x20
    // give 0x23. The first byte of the field is not touched.
    c.card.SetU8(ch.outputSymbolRate + 1, static_cast<uint8_t>((r1 & 7) | (r2 & 0x30)));
    c.card.SetU8(ch.outputLevel, v.U8());
    ApplyChannelOption(c, ch.flags, opt, false);
    SetIdFlag(c, k, opt);
    c.card.SetU8(CardRecord::kParamsStored, 1);
}

void ParseTranscoderOutput(CardContext& c, Cursor v) {
    if (v.Length() < 12) return;
    const int k = v.U8();
    if (!ValidIndex(k)) return;
    // Norm, audio and parameter word live in this stream entry for all four outputs. Only the
    // frequency and option split, going to the card record for outputs 1 and 2.
    const size_t tc = S::kTcOutputs + TcOutputEntry::kSize * size_t(k - 1);
    v.Skip(1);
    const uint8_t opt = v.U8();
    const uint32_t frequency = v.U32() / 100;
    if (k <= 2) {
        const ChannelFields ch = ChannelOf(c.type, k);
        SetBcdValue(c.card, ch.outputFrequency, frequency);
        ApplyChannelOption(c, ch.flags, opt, false);
    } else {
        SetBcdValue(c.stream, tc + TcOutputEntry::kPictureCarrier, frequency);
        c.stream.SetU8(S::OutputFlags(k - 1), opt);
    }
    c.stream.SetU8(tc + TcOutputEntry::kNorm, v.U8());
    c.stream.SetU8(tc + TcOutputEntry::kAudioMode, v.U8());
    c.stream.SetU8(tc + TcOutputEntry::kAudio1Deviation, v.U8());
    c.stream.SetU16(tc + TcOutputEntry::kOutputParamWord, v.U16());
}

void ParseRepetition(CardContext& c, Cursor v) {
    if (v.Length() < 25) return;
    const int k = v.U8();
    if (!ValidIndex(k)) return;
    RepetitionRecord& rep = RepetitionOf(c.stream, k - 1);
    for (int word = 0; word < 12; ++word) rep.SetWord(word, v.U16());
}

void ParseSiConfig(CardContext& c, Cursor v) {
    if (v.Length() < 45) return;
    const int k = v.U8();
    if (!ValidIndex(k)) return;
    SiConfigRecord& si = SiConfigOf(c.stream, k - 1);
    for (int word = 0; word < SiConfigRecord::kWordCount; ++word) si.Set(word, v.U16());
    // The project's NIT switches are derived from this word: 0x10 alone means on, 0x08 means on
    // with the variant, neither means off. The project block is shared, so the last SI record
    // parsed decides.
    const uint16_t nitMode = si.Get(SiConfigRecord::kNitMode);
    uint8_t nit = g_project.U8(ProjectBlock::kNitOptions) & ~kNitVariant;
    if (nitMode & 0x18)
        nit |= kNitOn;
    else
        nit &= ~kNitOn;
    if (nitMode & 0x08) nit |= kNitOn | kNitVariant;
    g_project.SetU8(ProjectBlock::kNitOptions, nit);
}

void ParseOutputTexts(CardContext& c, Cursor v) {
    const int k = v.U8();
    if (!ValidIndex(k) || !v.Has(6)) return;
    const size_t p = S::OutputPrograms(k - 1);
    v.Bytes(c.stream.Span(p, 5), 5);
    const int count = v.U8();
    for (int t = 0; t < count && v.Has(1); ++t) {
        const int n = v.U8();
        uint8_t text[256] = {};
        v.Bytes(text, n);
        // Texts after the ninth are read and dropped. Text t starts at p + 5 + 21 * t, so the
        // third is at p + 47, and it is cut to 20 characters of its 21-byte field. Texts the
        // record does not mention keep their content.
        if (t < 9)
            c.stream.SetAnsi(TextField{uint32_t(p + 5 + 21 * size_t(t)), 21},
                             std::string_view(reinterpret_cast<const char*>(text), std::min(n, 20)));
    }
}

void ParseServiceInfo(CardContext& c, Cursor v) {
    const size_t info = S::kServiceInfo;
    v.Skip(1);
    // No length check is needed: the block is cleared first, and fields missing from a short
    // record are read as zeros.
    c.stream.Fill(info, S::kServiceInfoSize, 0);
    c.stream.SetU16(info + 68, v.U16());
    c.stream.SetU8(info + 66, v.U8());
    c.stream.SetU8(info + 67, v.U8());
    for (size_t off = 70; off <= 82; off += 2) c.stream.SetU16(info + off, v.U16());
    // The order of this list is the order in the record: the text stored at offset 33 comes before
    // the one stored at offset 0.
    for (size_t at : {info + 33, info}) {
        const int n = v.U8();
        uint8_t text[256] = {};
        v.Bytes(text, n);
        c.stream.SetAnsi(TextField{uint32_t(at), 33},
                         std::string_view(reinterpret_cast<const char*>(text), std::min(n, 32)));
    }
}

// --- Inputs --------------------------------------------------------------------------------

void ParseInput(CardContext& c, int tag, Cursor v) {
    // ASI needs index, two IDs and the option word, 7 bytes in all. Satellite and cable add
    // frequency, rate and mode and reach 12.
    const int need = tag == TagAsiInput ? 7 : tag == TagTerrestrialInput ? 11 : 12;
    if (v.Length() < need) return;
    const int k = v.U8();
    if (!ValidIndex(k)) return;
    // Satellite inputs 3 and 4 have no channel in the card record and use the stream record's
    // extra tuning entries; ASI inputs keep their IDs in the stream record for every index.
    const bool channelFields = tag == TagCableInput || tag == TagTerrestrialInput || (tag == TagSatInput && k <= 2);
    const ChannelFields ch = ChannelOf(c.type, tag == TagSatInput ? k : (k == 1 ? 1 : 2));
    const uint16_t tsId = v.U16(), onId = v.U16();
    if (channelFields) {
        c.card.SetU16(ch.tsId, tsId);
        c.card.SetU16(ch.onId, onId);
    } else {
        c.stream.SetU16(S::ChannelBlock(k - 1) + S::kInputTsId, tsId);
        c.stream.SetU16(S::ChannelBlock(k - 1) + S::kInputOnId, onId);
    }
    c.stream.SetU16(S::InputOptionWord(k - 1), v.U16());
    if (tag == TagAsiInput) return;

    const uint16_t frequency = v.U16();
    const size_t extra = S::ExtraInputTuning(k - 1);
    if (tag == TagTerrestrialInput) {
        SetBcdValue(c.card, ch.inputFrequency, frequency);
        c.card.SetU8(ch.inputSymbolRate + 1, v.U8());
        return;
    }
    const uint16_t rawRate = v.U16();
    const uint8_t rawMode = v.U8();
    // Satellite rates are stored in tenths of the table's value, 27500 becoming 2750, while cable
    // rates are taken as they are. The cable mode is in the high nibble, so 0x40 becomes 4.
    const uint16_t rate = tag == TagSatInput ? rawRate / 10 : rawRate;
    const uint8_t mode = tag == TagSatInput ? rawMode : static_cast<uint8_t>(rawMode >> 4);
    if (channelFields) {
        SetBcdValue(c.card, ch.inputFrequency, frequency);
        SetBcdValue(c.card, ch.inputSymbolRate, rate);
        c.card.SetU8(ch.inputMode, mode);
    } else {
        SetBcdValue(c.stream, extra + kTuningFrequency, frequency);
        SetBcdValue(c.stream, extra + kTuningSymbolRate, rate);
        c.stream.SetU8(extra + kTuningMode, mode);
    }
}

// --- Blocks per output and input -----------------------------------------------------------

void ParseServiceFilter(ServiceFilterBlock& f, Cursor& v) {
    using F = ServiceFilterBlock;
    // The caller has cleared the block and made sure of the six fixed bytes up to the entry count.
    f.SetU8(F::kFlags, v.U8());
    f.SetU16(F::kTsId, v.U16());
    f.SetU16(F::kOnId, v.U16());
    const int s = v.U8();
    int stored = 0;
    for (int e = 0; e < s && v.Has(3); ++e) {
        const uint16_t sid = v.U16();
        const uint8_t selection = v.U8();
        const int n = selection & 0x7F;
        // An entry whose components are not all there ends the list before anything of it is
        // stored, so the count never covers a partial entry.
        if (!v.Has(2 * n)) break;
        if (e >= F::kMaxEntries) {
            v.Skip(2 * n);
            continue;
        }
        const int kept = std::min(n, F::kMaxComponents);
        f.SetU16(F::Entry(e), sid);
        // The low seven bits must state the components really kept, not those announced; the top
        // bit is carried over unchanged.
        f.SetU8(F::Entry(e) + F::kEntrySelection, static_cast<uint8_t>((selection & 0x80) | kept));
        for (int k = 0; k < n; ++k) {
            const uint8_t type = v.U8(), occurrence = v.U8();
            // Surplus components are still read, because the next entry starts behind them.
            if (k >= kept) continue;
            f.SetU16(F::Component(e, k), type);
            f.SetU8(F::Component(e, k) + 2, occurrence);
        }
        stored = e + 1;
    }
    f.SetCount(stored);
}

void ParseServiceComponents(ServiceComponentBlock& b, Cursor& v) {
    using B = ServiceComponentBlock;
    b.SetU8(B::kFlags, v.U8());
    b.SetU16(B::kWord1, v.U16());
    b.SetU16(B::kWord2, v.U16());
    const int s = v.U8();
    int stored = 0;
    for (int e = 0; e < s && v.Has(3); ++e) {
        const uint16_t sid = v.U16();
        const uint8_t componentByte = v.U8();
        const int n = componentByte & 0x7F;
        // Each component is eight bytes: type, two for the PID, one value and four extra bytes. As
        // with the service filters, a cut-off entry ends the list unstored.
        if (!v.Has(8 * n)) break;
        if (e >= B::kMaxEntries) {
            v.Skip(8 * n);
            continue;
        }
        const int kept = std::min(n, B::kMaxComponents);
        b.SetU16(B::Entry(e), sid);
        b.SetU8(B::Entry(e) + B::kEntryComponentByte, static_cast<uint8_t>((componentByte & 0x80) | kept));
        for (int k = 0; k < n; ++k) {
            uint8_t c[8];
            v.Bytes(c, 8);
            if (k >= kept) continue;
            const size_t comp = B::Component(e, k);
            b.SetU16(comp, c[0]);
            b.SetU16(comp + B::kComponentPid, static_cast<uint16_t>((c[1] << 8) | c[2]));
            b.SetU8(comp + B::kComponentValue, c[3]);
            std::memcpy(b.At(comp + B::kComponentExtra), c + 4, 4);
        }
        stored = e + 1;
    }
    b.SetCount(stored);
}

// The pairs after a count byte. A list longer than the block keeps what
// fits, or stays empty where the card's format says so.
template <class Block> void ParsePairs(Block& b, Cursor& v, bool overLongIsEmpty = false) {
    // Clearing comes first, so each early return below leaves an empty list rather than the
    // previous one.
    b.Clear();
    if (!v.Has(1)) return;
    const int n = v.U8();
    if (overLongIsEmpty && n > Block::kMaxPairs) return;
    // Pairs past the block's room are read and dropped; a cut-off pair stays unread.
    const int present = std::min(n, v.Left() / 4);
    // With 5 pairs announced and 14 bytes left, 3 are present, and of those as many are stored as
    // the block has room for. The cursor still moves past all pairs present.
    const int stored = std::min(present, Block::kMaxPairs);
    const uint8_t* in = v.Take(4 * present);
    // Big-endian words in the table, low byte first in the store; one span
    // and plain pointers keep this loop free of reloads (a load runs it for
    // every list of every card).
    uint8_t* out = b.Span(Block::kPairs, 4 * size_t(stored));
    for (int j = 0; j < 2 * stored; ++j) {
        out[2 * j] = in[2 * j + 1];
        out[2 * j + 1] = in[2 * j];
    }
    b.SetCount(stored);
}

void ParseBlock(CardContext& c, int tag, Cursor v) {
    if (v.Length() < 2) return;
    const int o = v.U8(), i = v.U8();
    if (!ValidIndex(o) || !ValidIndex(i)) return;
    S& s = c.stream;
    switch (tag) {
    case TagServiceFilters: {
        ServiceFilterBlock& f = ServiceFilterOf(s, o - 1, i - 1);
        // A record of just the two indices therefore empties the block; the same holds for the
        // other lists here.
        f.Clear();
        if (v.Has(6)) ParseServiceFilter(f, v);
        break;
    }
    case TagPidFilters: {
        PidFilterBlock& b = PidFilterOf(s, o - 1, i - 1);
        b.Fill(0, 24, 0);
        if (!v.Has(2)) break;
        b.SetU8(PidFilterBlock::kFlags, v.U8());
        const int n = std::min<int>(v.U8(), v.Left() / 2);
        for (int k = 0; k < n; ++k) b.SetPid(k, v.U16());
        b.SetU8(PidFilterBlock::kCount, static_cast<uint8_t>(n));
        break;
    }
    case TagPidRemaps: ParsePairs(PidRemapOf(s, o - 1, i - 1), v); break;
    // Goes to the shared online table instead of the card's stream record, so the stored remaps
    // stay as configured.
    case TagOnlinePidRemaps: ParsePairs(g_onlinePidRemaps[o - 1][i - 1], v); break;
    case TagServiceRemaps: ParsePairs(ServiceRemapOf(s, o - 1, i - 1), v); break;
    case TagCaIdSelect: {
        CaIdSelectBlock& b = CaIdSelectOf(s, o - 1, i - 1);
        b.Clear();
        if (!v.Has(2)) break;
        b.SetU8(CaIdSelectBlock::kFlags, v.U8());
        // A count beyond the block's room stands for an empty list.
        const int announced = v.U8();
        const int n = announced > CaIdSelectBlock::kMaxIds ? 0 : std::min(announced, v.Left() / 2);
        for (int k = 0; k < n; ++k) b.SetId(k, v.U16());
        b.SetCount(n);
        break;
    }
    // The last argument selects the strict rule: a list longer than the block is left empty
    // instead of being cut.
    case TagOpIdLists: ParsePairs(OpIdListOf(s, o - 1, i - 1), v, true); break;
    case TagServiceComponents: {
        ServiceComponentBlock& b = ServiceComponentsOf(s, o - 1, i - 1);
        b.Clear();
        if (v.Has(6)) ParseServiceComponents(b, v);
        break;
    }
    default:
        break;
    }
}

void ParseOnlineComponents(Cursor v) {
    if (v.Length() < 2) return;
    const int k = v.U8();
    v.U8();   // the input byte is not used
    // There are only two online blocks, so the general check for 1 to 4 would admit too much.
    if (k != 1 && k != 2) return;
    ServiceComponentBlock& b = g_onlineComponents[k - 1];
    b.Clear();
    if (v.Has(6)) ParseServiceComponents(b, v);
}

void ParseServiceIdList(CardContext& c, Cursor v) {
    const int k = v.U8();
    if (k != 1 && k != 2) return;
    ServiceIdListBlock& b = ServiceIdListOf(c.stream, k - 1);
    b.Clear();
    if (!v.Has(3)) return;
    b.SetU16(ServiceIdListBlock::kHeader, v.U16());
    const int n = v.U8();
    int stored = 0;
    // Entries are three words each. Those beyond the room need not be skipped, because nothing is
    // read from this record after the list.
    for (int e = 0; e < n && e < ServiceIdListBlock::kMaxEntries && v.Has(6); ++e) {
        for (size_t word = 0; word < 3; ++word) b.SetU16(ServiceIdListBlock::Entry(e) + 2 * word, v.U16());
        stored = e + 1;
    }
    b.SetCount(stored);
}

// Only the logbook uses result and only TagOutput uses variant; other tags ignore both.
void ParseRecord(CardContext& c, int tag, Cursor v, void* result, int variant) {
    switch (tag) {
    case TagStatus: ParseStatus(c, v); break;
    case TagLogbook: ParseLogbook(v, result); break;
    case TagTuners: ParseTuners(c, v); break;
    case TagInputCodes: ParseInputCodes(c, v); break;
    case TagNetwork: ParseNetwork(v); break;
    case TagInputServices: ParseInputServices(c, v); break;
    case TagInputPids: ParseInputPids(v); break;
    case TagInputStatus: ParseInputStatus(c, v, false); break;
    case TagInputStatus2: ParseInputStatus(c, v, true); break;
    case TagPidValues: ParsePidValues(v); break;
    case TagOutput: ParseOutput(c, v, variant); break;
    case TagRouterOutput: ParseRouterOutput(c, v); break;
    case TagCofdmOutput: ParseCofdmOutput(c, v); break;
    case TagTranscoderOutput: ParseTranscoderOutput(c, v); break;
    case TagRepetition: ParseRepetition(c, v); break;
    case TagSatInput: case TagCableInput: case TagTerrestrialInput: case TagAsiInput:
        ParseInput(c, tag, v);
        break;
    case TagSiConfig: ParseSiConfig(c, v); break;
    case TagOutputTexts: ParseOutputTexts(c, v); break;
    case TagServiceInfo: ParseServiceInfo(c, v); break;
    case TagServiceFilters: case TagPidFilters: case TagPidRemaps: case TagServiceRemaps: case TagCaIdSelect:
    case TagOpIdLists: case TagServiceComponents: case TagOnlinePidRemaps:
        ParseBlock(c, tag, v);
        break;
    case TagOnlineComponents: ParseOnlineComponents(v); break;
    case TagServiceIdLists: ParseServiceIdList(c, v); break;
    default: break;   // skipped by its length
    }
}

}  // namespace

int configtable::ParseTable(int unit, int slot, uint8_t* b, void* result, int variant) {
    // The unit indexes the status array directly, so the caller must pass a valid one.
    CardContext c = ContextOf(unit, slot);
    // The body length is 24 bits, high byte first: 00 01 2C is 300. It is capped on the next line
    // so that a false length cannot lead past the table buffer, which must be readable up to
    // kCardXmlBufferSize.
    const int body = (b[1] << 16) | (b[2] << 8) | b[3];
    const int end = kTableHeadLength + std::min(body, kCardXmlBufferSize - kTableHeadLength);
    int pos = kTableHeadLength;
    while (pos < end) {
        const int tag = b[pos++];
        if (pos >= end) break;   // a lone tag ends the table
        int length = b[pos++];
        // Below 0x80 the byte is the length itself; otherwise its low seven bits say how many
        // length bytes follow: 82 01 2C means 300. A plain 0x80 yields length 0 and so an empty
        // record.
        if (length & 0x80) {
            const int n = length & 0x7F;
            // No record of a 32,000-byte table needs more than three length bytes.
            if (n > 3 || n > end - pos) break;
            length = 0;
            for (int k = 0; k < n; ++k) length = (length << 8) | b[pos++];
        }
        // A record reaching past the end stops the walk with pos at its value; the records before
        // it remain applied.
        if (length > end - pos) break;
        // Set for every record that fits, before its content is looked at, so even an unknown tag
        // or a record its handler rejects leaves this mark.
        c.stream.SetU8(S::kStreamFlags, c.stream.U8(S::kStreamFlags) | 0x02);
        ParseRecord(c, tag, Cursor(b + pos, length), result, variant);
        pos += length;
    }
    // The stop position is published as well as returned; it is less than the announced end when
    // the walk broke off early.
    g_configTablePos = pos;
    return pos;
}
