/*
 * Plays the card's side of a bus protocol: Command first brings measurements and logbook up to
 * date, then passes a request to the block transfer, the card functions or the base family.
 * Written tables gather chunk by chunk in TableBlock and go record by record through TakeTable
 * into the card's state once they are complete. A read request is answered in full by AnswerTable,
 * and SendChunk then hands the result out block by block as the reader acknowledges. These paths
 * share one CardState per card, so a record stored by a write shapes later reads, signal checks
 * and logbook entries. Tuning records go through TuneInput, which stores them before looking for a
 * carrier.
 */
#include "sim/StreamCard.h"

#include <algorithm>

namespace sim {

namespace {

// Most table bytes an answer block carries. With the 3 that SendChunk adds, the block's length
// still fits its one byte: 128 + 3 = 131.
constexpr size_t kChunk = 128;

// How a tag's records are told apart: by nothing, by one index, or by output and input.
enum class Keys { None, One, Pair };

// The narrow range is tested first because its tags also lie above 0x41. Tag 0x89 and tags from
// 0x8B on fall through to One, tags below 0x41 to None.
Keys KeysOf(uint8_t tag) {
    if (tag >= 0x81 && tag <= 0x8A && tag != 0x89) return Keys::Pair;
    if (tag >= 0x41) return Keys::One;
    return Keys::None;
}

// Fields of a record as the card reads them: tag, length, value.
struct Parsed {
    uint8_t tag;
    Bytes value;
};

// Splits a table into its records and stops without an error at the first one that runs past the
// end; the records before it are kept. A table shorter than its 4-byte head gives none.
std::vector<Parsed> Records(const Bytes& table) {
    std::vector<Parsed> out;
    if (table.size() < 4) return out;
    // Bytes 1 to 3 of the head hold the body's length, high byte first: 03 00 01 02 announces 258
    // bytes, so the end is 262. The real size caps it, so a short table is not read past its end.
    const size_t end = std::min(table.size(), 4 + ((size_t(table[1]) << 16) | (size_t(table[2]) << 8) | table[3]));
    size_t pos = 4;
    while (pos + 2 <= end) {
        const uint8_t tag = table[pos++];
        size_t length = table[pos++];
        // With the top bit set, the low seven bits count the length bytes that follow: 82 01 2C
        // means two bytes and a length of 300.
        if (length & 0x80) {
            const size_t n = length & 0x7F;
            if (pos + n > end) break;
            length = 0;
            for (size_t k = 0; k < n; ++k) length = (length << 8) | table[pos++];
        }
        if (pos + length > end) break;
        out.push_back({tag, Bytes(table.begin() + long(pos), table.begin() + long(pos + length))});
        pos += length;
    }
    return out;
}

// Writes the length in the shortest of the forms Records reads: 127 as 7F, 200 as 81 C8, 300 as 82
// 01 2C. The two-byte form limits a value to 65535 bytes.
void AppendRecord(Bytes& table, uint8_t tag, const Bytes& value) {
    table.push_back(tag);
    const size_t n = value.size();
    if (n < 0x80) {
        table.push_back(uint8_t(n));
    } else if (n < 0x100) {
        table.insert(table.end(), {0x81, uint8_t(n)});
    } else {
        table.insert(table.end(), {0x82, uint8_t(n >> 8), uint8_t(n)});
    }
    table.insert(table.end(), value.begin(), value.end());
}

// Bytes past the end read as 0, so short records and requests need no length check of their own.
// An index missing from a read request thus becomes 0, which AnswerTable takes as "any".
int ByteAt(const Bytes& b, size_t i) { return i < b.size() ? b[i] : 0; }

void PushWord(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

// The list card function 0x50 reads piece by piece: total length (of what
// follows byte 2), valid flag, TS-ID, ON-ID, service count, then per service
// its id, type, name length and name.
Bytes ServiceList(const StreamCard::CardState::Input& in) {
    // The two length bytes are placeholders until the list is complete.
    Bytes list = {0, 0, uint8_t(in.valid ? 1 : 0)};
    PushWord(list, in.tsId);
    PushWord(list, in.onId);
    list.push_back(uint8_t(in.services.size()));
    for (const auto& sv : in.services) {
        PushWord(list, sv.serviceId);
        list.push_back(sv.type);
        list.push_back(uint8_t(sv.name.size()));
        list.insert(list.end(), sv.name.begin(), sv.name.end());
    }
    // The two length bytes and the valid flag do not count: a list without services has 8 bytes
    // and announces 5.
    const size_t total = list.size() - 3;
    list[0] = uint8_t(total >> 8);
    list[1] = uint8_t(total);
    return list;
}

// The tag-0x41 record of an input: the optional parts that the request's
// byte asks for (0x10 service types, 0x20 language bytes, 0x40 EMMs, 0x80 ECMs).
Bytes ServiceRecord(int input, uint8_t wanted, StreamCard::CardState::Input& in) {
    // Bit 0 tells whether the list is valid; the upper four bits repeat what was asked for, so the
    // reader knows which optional parts to expect.
    uint8_t flags = uint8_t((in.valid ? 0x01 : 0x00) | (wanted & 0xF0));
    // The input is changed here, so each answer uses up one poll. With 2 polls set, two answers
    // carry bit 1 and no list, and the third brings the services.
    if (in.collectingPolls > 0) {
        --in.collectingPolls;
        flags |= 0x02;
    }
    Bytes v = {uint8_t(input), flags};
    if (!in.valid || (flags & 0x02)) return v;
    PushWord(v, in.tsId);
    PushWord(v, in.onId);
    if (flags & 0x40) {
        v.push_back(uint8_t(in.emms.size()));
        for (auto [ca, pid] : in.emms) {
            PushWord(v, ca);
            PushWord(v, pid);
        }
    }
    v.push_back(uint8_t(in.services.size()));
    // One counter runs through all services, so numbered PMT and stream PIDs do not repeat. A
    // service with two streams and no PIDs of its own gets PMT 0x100 and streams 0x101 and 0x102;
    // the next PMT is 0x103.
    uint16_t pid = 0x100;
    for (const auto& sv : in.services) {
        PushWord(v, sv.serviceId);
        if (flags & 0x10) v.push_back(sv.type);
        v.push_back(uint8_t(sv.name.size()));
        v.insert(v.end(), sv.name.begin(), sv.name.end());
        PushWord(v, sv.pmtPid >= 0 ? uint16_t(sv.pmtPid) : pid++);   // PMT
        // The counter is not advanced here, so a numbered PCR shares the PID of the first numbered
        // stream that follows.
        PushWord(v, sv.pcrPid >= 0 ? uint16_t(sv.pcrPid) : pid);     // PCR
        v.push_back(uint8_t(sv.streamTypes.size()));
        for (size_t k = 0; k < sv.streamTypes.size(); ++k) {
            v.push_back(sv.streamTypes[k]);
            PushWord(v, k < sv.streamPids.size() ? sv.streamPids[k] : pid++);
            if (flags & 0x20) {
                const std::string lang = k < sv.languages.size() ? sv.languages[k] : std::string("deu");
                // Exactly four bytes go out per stream: a shorter text is filled up with zeros, a
                // longer one is cut.
                for (size_t c = 0; c < 4; ++c) v.push_back(c < lang.size() ? uint8_t(lang[c]) : 0);
            }
        }
        if (flags & 0x80) {
            v.push_back(uint8_t(sv.ecms.size()));
            for (auto [ca, ecm] : sv.ecms) {
                PushWord(v, ca);
                PushWord(v, ecm);
            }
        }
    }
    return v;
}

// While polls are left the record is just the input and its flags, with bit 1 set. Like
// ServiceRecord it counts down in the input itself, so the PIDs appear once the polls are used up.
Bytes PidRecord(int input, StreamCard::CardState::Input& in) {
    uint8_t flags = uint8_t(0x01 | in.pidFlags);
    if (in.pidCollectingPolls > 0) {
        --in.pidCollectingPolls;
        flags |= 0x02;
    }
    Bytes v = {uint8_t(input), flags};
    if (!(flags & 0x02))
        for (uint16_t pid : in.pids) PushWord(v, pid);
    return v;
}

// Continues from the register given, so a CRC can run on over several blocks of one transfer.
uint32_t Run(uint16_t reg, const Bytes& b) { return SimCrc16(reg, b.data(), b.size()); }

// The satellite or cable input record of an input, and what it says.
const StreamCard::Record* TuningRecord(const StreamCard::CardState& s, int input) {
    for (const StreamCard::Record& r : s.records)
        if ((r.tag == 0x48 || r.tag == 0x49) && ByteAt(r.value, 0) == input) return &r;
    return nullptr;
}
// For a satellite record this byte is also the low half of the input word that SearchModeOf reads.
bool InUse(const StreamCard::Record& r) { return ByteAt(r.value, 6) & 0x01; }
// What a tuning record searches for: a satellite input by its input word, a cable input its one standard.
SearchMode SearchModeOf(const StreamCard::Record& r) {
    return r.tag == 0x48 ? InputWordSearchMode(uint16_t(ByteAt(r.value, 5) << 8 | ByteAt(r.value, 6))) : SearchMode::Auto;
}

// The card types whose logbook is a table record (tag 3), and those that
// count their entries' time in seconds; these and the four-input cards name
// an input by its number, the others by its role.
bool RouterLogbook(int type) { return type == 193 || type == 194 || type == 248; }
bool FourInputCard(int type) { return type >= 149 && type <= 156; }
bool InputsByNumber(int type) { return RouterLogbook(type) || FourInputCard(type); }

// Moves a measured rate by -2 % to +2 % by the PID and the count of reads:
// every read differs from the one before, and every run repeats them.
uint16_t Wander(uint16_t rate, uint16_t pid, int read) {
    // The step of 3 modulo 5 gives a new percentage at each read and passes through all five in
    // five reads. PID 256 gets +2 % at read 1 (259 % 5 = 4) and 0 % at read 2 (262 % 5 = 2).
    const int percent = int((pid + 3u * unsigned(read)) % 5) - 2;
    // The 50 rounds to the nearest unit and takes the sign of the change because integer division
    // cuts towards zero: 175 at -1 % gives -225 / 100 = -2, so 173. A rate of 0 stays 0.
    return uint16_t(int(rate) + (int(rate) * percent + (percent < 0 ? -50 : 50)) / 100);
}
// The unit depends on the tag, so a frequency may be compared only with that of a carrier of the
// same tag.
uint16_t TunedFrequency(const StreamCard::Record& r) { return uint16_t(ByteAt(r.value, 7) << 8 | ByteAt(r.value, 8)); }
// A tuning record's symbol rate in kS/s: a satellite record's is the store's
// 0.01 MS/s times 10, a cable record's the store's kS/s as they stand.
uint16_t TunedSymbolRate(const StreamCard::Record& r) { return uint16_t(ByteAt(r.value, 9) << 8 | ByteAt(r.value, 10)); }

// Tag 0x43 (8 bytes) or 0x51 (16 bytes) of an input, its echo byte 0.
Bytes MeasurementRecord(uint8_t tag, int input, const StreamCard::Measurement& m) {
    Bytes v = {uint8_t(input), 0, m.status};
    if (tag == 0x43) {
        v.push_back(m.levelDbuv);
        PushWord(v, uint16_t(m.cnTenths));
        v.push_back(m.berMantissa);
        v.push_back(m.berExponent);
        return v;
    }
    PushWord(v, m.symbolRateKs);
    v.push_back(m.modeByte);
    PushWord(v, m.perCount);
    PushWord(v, m.perSeconds);
    // Ten bytes are filled so far; the rest of the 16 are zeros.
    v.resize(16, 0);
    return v;
}

}  // namespace

uint16_t SimCrc16(uint16_t crc, const uint8_t* data, size_t length) {
    // Long division of the message bits alone: the remainder without augmentation.
    for (size_t k = 0; k < length; ++k)
        for (int bit = 7; bit >= 0; --bit) {
            // The bit about to leave must be read before the shift, as it decides whether the
            // polynomial is applied. Starting from 0, the first 16 message bits merely move in:
            // bytes 03 83 give 0x0383.
            const bool top = (crc & 0x8000) != 0;
            crc = static_cast<uint16_t>((crc << 1) | ((data[k] >> bit) & 1));
            if (top) crc ^= 0x8005;
        }
    return crc;
}

// The head end and the caller get the same object, so carriers, a clock or faults set on it
// afterwards apply to all the given card types.
std::shared_ptr<StreamCard> StreamCard::Install(HeadEnd& headEnd, std::initializer_list<int> types) {
    auto card = std::make_shared<StreamCard>();
    headEnd.SetCardFamily(types, card);
    return card;
}

StreamCard::StreamCard() {
    // The QAM twin lists, lock information and Barker flags, the network name and the levels.
    for (auto [w, r] : {std::pair{0x69, 0x68}, {0x6B, 0x6A}, {0x6D, 0x6C}, {0x75, 0x74}, {0x39, 0x40}})
        Learn(uint8_t(w), uint8_t(r), true);
    // These keep a single value whatever their first data byte is; the pairs above keep one value
    // per first data byte.
    for (auto [w, r] : {std::pair{0x49, 0x4A}, {0x77, 0x76}, {0xA5, 0xA4}}) Learn(uint8_t(w), uint8_t(r), false);
}

// The pairs belong to the whole family, while the stored data are kept per card. Learning the same
// write sub-command again replaces its pair.
void StreamCard::Learn(uint8_t writeSub, uint8_t readSub, bool indexed) { pairs_[writeSub] = {readSub, indexed}; }

// A replaced record keeps its place in the order, which is also the order AnswerTable sends. A tag
// 0x48 record starting with 2 replaces the one starting with 2 and leaves the one starting with 1.
void StreamCard::CardState::Put(uint8_t tag, const Bytes& value) {
    const Keys keys = KeysOf(tag);
    for (Record& r : records) {
        if (r.tag != tag) continue;
        const bool same = keys == Keys::None ||
                          (keys == Keys::One && ByteAt(r.value, 0) == ByteAt(value, 0)) ||
                          (keys == Keys::Pair && ByteAt(r.value, 0) == ByteAt(value, 0) &&
                           ByteAt(r.value, 1) == ByteAt(value, 1));
        if (same) {
            r.value = value;
            return;
        }
    }
    // Adding may move the vector's contents, so a record pointer obtained earlier must not be used
    // after this.
    records.push_back({tag, value});
}

// For a tag without indexes both numbers are ignored, so Find(0x03, 0) gives the logbook record.
// Here 0 is a plain value to match, not "any" as in a read request.
const StreamCard::Record* StreamCard::CardState::Find(uint8_t tag, int first, int second) const {
    for (const Record& r : records)
        if (r.tag == tag && (KeysOf(tag) == Keys::None || ByteAt(r.value, 0) == first) &&
            (KeysOf(tag) != Keys::Pair || ByteAt(r.value, 1) == second))
            return &r;
    return nullptr;
}

// Null covers three cases: no tuning record, an input out of use, or no matching carrier. Callers
// that must tell them apart check the record themselves. The pointer leads into carriers and holds
// only while that vector is unchanged.
const StreamCard::Carrier* StreamCard::TunedCarrier(const CardState& s, int input) const {
    const Record* r = TuningRecord(s, input);
    if (r == nullptr || !InUse(*r)) return nullptr;
    // A tuner, satellite or cable, locks only at the carrier's symbol rate,
    // as the record tuning of the twin cards (RecordCarrier) does.
    const auto c = std::find_if(carriers.begin(), carriers.end(), [&](const Carrier& c) {
        return c.tag == r->tag && c.frequency == TunedFrequency(*r) && LocksOn(s.type, SearchModeOf(*r), c.measured) &&
               TunedSymbolRate(*r) == c.measured.symbolRateKs;
    });
    return c == carriers.end() ? nullptr : &*c;
}

const StreamCard::Carrier* StreamCard::RecordCarrier(const SimCard& card, int channel) const {
    const size_t block = channel == 0 ? 0 : 13;
    // Channel A's words lie at bytes 1 and 4, channel B's at 14 and 17.
    const int frequency = card.RecordWord(1 + block), symbolRate = card.RecordWord(4 + block);
    const auto c = std::find_if(carriers.begin(), carriers.end(), [&](const Carrier& c) {
        // The record counts in 0.01 MS/s and the carrier in kS/s: 2750 in the record matches
        // 27500.
        return c.tag == 0x48 && c.frequency == frequency && c.measured.symbolRateKs == symbolRate * 10 &&
               LocksOn(card.type, RecordSearchMode(card, channel), c.measured);
    });
    return c == carriers.end() ? nullptr : &*c;
}

// For cards tuned by their record, inputs 1 and 2 stand for channels 0 and 1, and higher inputs
// are not reported as lacking a signal. Other cards go by their input records.
bool StreamCard::NoSignal(const SimCard& card, const CardState& s, int input) const {
    if (!s.tunedByRecord) return NoSignal(s, input);
    return !carriers.empty() && input <= 2 && RecordCarrier(card, input - 1) == nullptr;
}

// Overwrites the answers for 0x46 and 0xC6 and the stream-id script. Values set there by hand last
// only on cards that are not tuned by their record or while there are no carriers.
void StreamCard::MeasureByRecord(const SimCard& card, CardState& s) const {
    if (!s.tunedByRecord || carriers.empty()) return;
    Bytes quality, qualityB;
    CardState::StreamIds ids;
    for (int channel : {0, 1}) {
        const Carrier* c = RecordCarrier(card, channel);
        const Bytes half = QualityHalf(card.type, channel, c ? &c->measured : nullptr);
        quality.insert(quality.end(), half.begin(), half.end());
        if (channel == 1) qualityB = half;
        const uint16_t ts = c && c->stream ? c->stream->tsId : 0, on = c && c->stream ? c->stream->onId : 0;
        // No carrier gives 0x02, a carrier with a stream 0x01, and a carrier without one 0x00 with
        // zero ids.
        const uint8_t status = c == nullptr ? 0x02 : c->stream ? 0x01 : 0x00;
        (channel == 0 ? ids.tsA : ids.tsB) = ts;
        (channel == 0 ? ids.onA : ids.onB) = on;
        (channel == 0 ? ids.statusA : ids.statusB) = status;
    }
    // The key -1 answers whatever first data byte the request brings.
    s.answers[{0x46, -1}] = quality;
    s.answers[{0xC6, -1}] = qualityB;
    // One entry is enough, since CardFunction repeats the last one for later requests.
    s.streamIdScript = {ids};
}

// Builds an 8-byte entry: four bytes of time, the code and three data bytes. It needs a clock,
// which NoteSignalChanges checks before calling.
void StreamCard::NoteEvent(CardState& s, int code, int data1) const {
    const int64_t seconds = clock->Seconds();
    Bytes e;
    if (InputsByNumber(s.type)) {
        for (int shift : {24, 16, 8, 0}) e.push_back(uint8_t(seconds >> shift));
    } else {
        // Whole days are counted on from 40587, so 86400 seconds give day 40588.
        const int64_t day = seconds / 86400 + 40587;
        const int64_t second = seconds % 86400;
        // Hours start at bit 11, minutes at bit 5, and seconds are halved to fit five bits, so an
        // odd second is lost. 13:45:30 becomes 0x6800 + 0x05A0 + 15 = 0x6DAF.
        const uint16_t time = uint16_t((second / 3600) << 11 | (second / 60 % 60) << 5 | (second % 60) / 2);
        e = {uint8_t(day >> 8), uint8_t(day), uint8_t(time >> 8), uint8_t(time)};
    }
    e.insert(e.end(), {uint8_t(code), uint8_t(data1), 0, 0});
    if (!RouterLogbook(s.type)) {
        s.logbook.push_back(e);
        return;
    }
    const Record* kept = s.Find(0x03, 0);
    // Put replaces the whole value, so the entries so far are copied and the new one is added
    // behind them.
    Bytes record = kept ? kept->value : Bytes();
    record.insert(record.end(), e.begin(), e.end());
    s.Put(0x03, record);
}

void StreamCard::NoteSignalChanges(const SimCard& card, CardState& s, bool restarted) const {
    if (!clock) return;
    // The restart is noted before the inputs, so the logbook shows it ahead of what the card then
    // receives.
    if (restarted) NoteEvent(s, 0x01, 0);   // "Board is restarted"
    if (carriers.empty()) return;
    for (int input = 1; input <= 4; ++input) {
        const Record* tuning = TuningRecord(s, input);
        // The others name only a useful and a barker channel: inputs 1 and 2.
        const bool named = InputsByNumber(s.type) || input <= 2;
        const bool tuned = named && (s.tunedByRecord ? input <= 2 : tuning != nullptr && InUse(*tuning));
        if (!tuned) {
            // Forgetting the input makes its next use a first look, which is not logged as a
            // change.
            s.signalSeen.erase(input);
            continue;
        }
        const bool signal = !NoSignal(card, s, input);
        const auto seen = s.signalSeen.find(input);
        // A first look just stores the state; an entry needs a change or a restart. A gain is 66
        // and a loss 64 for cards that number their inputs; otherwise input 1 gives 0x43 or 0x41
        // and input 2 gives 0x83 or 0x81.
        if (restarted || (seen != s.signalSeen.end() && seen->second != signal)) {
            // Locked or unlocked: by input number, or as the useful and the barker channel.
            if (InputsByNumber(s.type))
                NoteEvent(s, signal ? 66 : 64, input);
            else
                NoteEvent(s, (input == 1 ? 0x40 : 0x80) | (signal ? 3 : 1), 0);
        }
        s.signalSeen[input] = signal;
    }
}

bool StreamCard::NoSignal(const CardState& s, int input) const {
    if (carriers.empty()) return false;
    const Record* r = TuningRecord(s, input);
    // An input out of use reports nothing.
    return r != nullptr && InUse(*r) && TunedCarrier(s, input) == nullptr;
}

// No value means there is nothing to measure, and AnswerTable then goes on to the stored records.
// A measurement with status 0x02 is an answer in itself: no signal.
std::optional<StreamCard::Measurement> StreamCard::Measure(const CardState& s, int input) const {
    if (carriers.empty() || TuningRecord(s, input) == nullptr) return std::nullopt;
    const Carrier* c = TunedCarrier(s, input);
    // A restarting card measures nothing even on a good carrier. This lasts until status reads
    // have used up busyPollsLeft.
    if (c == nullptr || s.busyPollsLeft > 0) {
        Measurement none;
        none.status = 0x02;
        return none;
    }
    return c->measured;
}

void StreamCard::TuneInput(CardState& s, uint8_t tag, const Bytes& record) {
    // The record must be stored first, because TunedCarrier looks it up in the card's records.
    s.Put(tag, record);
    // If no carrier has a stream, the inputs stay as they were set by hand.
    if (std::none_of(carriers.begin(), carriers.end(), [](const Carrier& c) { return c.stream.has_value(); })) return;
    const int k = ByteAt(record, 0);
    const Carrier* c = TunedCarrier(s, k);
    if (c == nullptr) {
        CardState::Input nothing;
        nothing.valid = false;
        s.inputs[k] = nothing;
    } else if (c->stream) {
        // The input gets its own copy, so its polls count down without touching the carrier, and
        // tuning again starts them afresh. A matching carrier without a stream leaves the input as
        // it was.
        s.inputs[k] = *c->stream;
    }
}

Reply StreamCard::Command(SimCard& card, const Request& rq) {
    if (card.type != 0) {
        // What the card measures and notes follows what it was last told.
        CardState& s = State(card);
        // Must come before the next two calls: the standards a tuner locks on and the logbook's
        // format depend on the type.
        s.type = card.type;
        MeasureByRecord(card, s);
        // This look comes before the request is carried out. A signal lost through a table written
        // now is noted at the next command, unless the table restarts the card.
        NoteSignalChanges(card, s, rq.command == 0xEA);
    }
    if (card.type != 0 && rq.command == 0x03) {
        // The base family takes the new record first, so that the restart below looks at the new
        // tuning.
        const Reply reply = CardFamily::Command(card, rq);
        // The card restarts with its new record as it takes it.
        CardState& s = State(card);
        s.busyPollsLeft = s.busyPollsAfterWrite;
        Restart(card, s);
        return reply;
    }
    if (card.type != 0 && !carriers.empty() && (rq.command == 0x00 || rq.command == 0xE8)) {
        const CardState& s = State(card);
        // Only bit 1 is rewritten, set or cleared; the other bits keep their values. It is done
        // before the base family handles the command.
        auto mark = [&](uint8_t& b, int input) { b = uint8_t((b & ~0x02) | (NoSignal(card, s, input) ? 0x02 : 0)); };
        mark(card.payload[13], 1);
        mark(card.status[0], 1);
        mark(card.status[1], 2);
    }
    if (card.type == 0 || (rq.command != 0x04 && rq.command != 0xE7)) return CardFamily::Command(card, rq);
    CardState& s = State(card);
    if (rq.command == 0xE7) {
        // The first byte is the slot and is left out of the list kept for inspection, so a request
        // must have at least that byte.
        card.functionCalls.emplace_back(rq.data.begin() + 1, rq.data.end());
        return CardFunction(s, rq);
    }
    card.blocks.emplace_back(rq.data.begin() + 1, rq.data.end());
    return TableBlock(card, s, rq);
}

void StreamCard::Restart(const SimCard& card, CardState& s) const {
    MeasureByRecord(card, s);
    NoteSignalChanges(card, s, true);
}

Reply StreamCard::TableBlock(const SimCard& card, CardState& s, const Request& rq) {
    // Counted before the check, so a limit of 2 answers two blocks and is silent from the third
    // on; a limit of 0 answers none.
    ++s.blocksReceived;
    if (silentAfterBlocks >= 0 && s.blocksReceived > silentAfterBlocks) return {0, {}, true};
    // The slot, the flags and two CRC bytes are the least a block can hold; acknowledgements may
    // carry no more than that.
    if (rq.data.size() < 4) return {0x01, {}, false};
    const uint8_t slot1 = rq.data[0];
    const uint8_t flags = rq.data[1];
    const Bytes chunk(rq.data.begin() + 2, rq.data.end() - 2);
    const uint16_t crc = uint16_t((rq.data[rq.data.size() - 2] << 8) | rq.data.back());

    // The program's CRC covers the block's length byte (n + 3), which does not travel.
    Bytes covered = {uint8_t(chunk.size() + 3), flags};
    covered.insert(covered.end(), chunk.begin(), chunk.end());
    // Bit 7 marks the first block of a transfer and starts the register at 0. Later blocks run on
    // from the ones before, so their CRC depends on the whole transfer so far.
    if (flags & 0x80) s.receiveCrc = 0;
    s.receiveCrc = Run(uint16_t(s.receiveCrc), covered);
    // A mismatch is counted and the block is still processed.
    if (s.receiveCrc != crc) ++s.crcErrors;

    switch (flags) {
    case 0x83: case 0x03: {
        if (flags == 0x83) s.incoming.clear();
        s.incoming.insert(s.incoming.end(), chunk.begin(), chunk.end());
        // The table's length is known only once its 4-byte head has arrived, which may take more
        // than one block.
        if (s.incoming.size() >= 4) {
            const size_t length = 4 + ((size_t(s.incoming[1]) << 16) | (size_t(s.incoming[2]) << 8) | s.incoming[3]);
            if (s.incoming.size() >= length) TakeTable(card, s);
        }
        const Bytes ack = {3, flags};
        // The acknowledgement has a CRC of its own, starting from 0 and covering its length byte 3
        // and the flags, apart from the running receive register.
        const uint16_t ackCrc = SimCrc16(0, ack.data(), ack.size());
        return {0, {slot1, flags, uint8_t(ackCrc >> 8), uint8_t(ackCrc)}, false};
    }
    case 0x81:
        // The request's first record starts behind the 4-byte head: tag 0x44 with a single value
        // byte asks for an input's rates. The refusal comes before an answer is built, so neither
        // requests nor rateReads records it.
        if (chunk.size() >= 7 && chunk[4] == 0x44 && chunk[5] == 1 && s.refusedRateInputs.count(chunk[6]))
            return {0x91, {}, false};
        // The whole answer is built once and then sent in pieces, so its countdowns and counters
        // move once per read, not once per block.
        s.answer = AnswerTable(s, chunk);
        s.answerSent = 0;
        s.answerBlock = 0;
        s.sendCrc = s.sendCheckpoint = 0;
        return SendChunk(s, slot1, false);
    case 0x0C:
        // The register is saved before the next block goes out, so that a repeat of that block can
        // start from the same point.
        s.sendCheckpoint = s.sendCrc;
        ++s.answerBlock;
        return SendChunk(s, slot1, false);
    case 0x04:
        // Without going back to the saved register, the repeated block would be counted twice and
        // its CRC would differ from the first sending.
        s.sendCrc = s.sendCheckpoint;
        return SendChunk(s, slot1, true);
    default:
        return {0x01, {}, false};
    }
}

Reply StreamCard::SendChunk(CardState& s, uint8_t slot1, bool repeat) {
    // A repeat sends the same piece again. Otherwise the position moves on: 300 bytes go out as
    // 128, 128 and 44, and a further request gets an empty block.
    if (!repeat) {
        s.lastChunkFrom = s.answerSent;
        s.lastChunkSize = std::min(kChunk, s.answer.size() - s.answerSent);
        s.answerSent += s.lastChunkSize;
    }
    const uint8_t flags = 0x01;
    Bytes covered = {uint8_t(s.lastChunkSize + 3), flags};
    covered.insert(covered.end(), s.answer.begin() + long(s.lastChunkFrom),
                   s.answer.begin() + long(s.lastChunkFrom + s.lastChunkSize));
    s.sendCrc = Run(uint16_t(s.sendCrc), covered);
    uint16_t crc = uint16_t(s.sendCrc);
    // Just the outgoing copy is spoilt; sendCrc stays right, so later blocks still match. Repeats
    // count too: with corruptTimes 1 the first sending is wrong and its repeat is right.
    if (s.answerBlock == corruptBlock && corruptTimes > 0) {
        --corruptTimes;
        crc ^= 0x5A5A;
    }
    Reply reply{0, {slot1}, false};
    // The length byte is covered by the CRC but does not travel, hence the start one byte in.
    reply.data.insert(reply.data.end(), covered.begin() + 1, covered.end());
    reply.data.push_back(uint8_t(crc >> 8));
    reply.data.push_back(uint8_t(crc));
    return reply;
}

// Takes the records in the order of the table. A restart waits until the end, so a table that
// clears the logbook and restarts the card leaves the entries of that restart in it, given a
// clock.
void StreamCard::TakeTable(const SimCard& card, CardState& s) {
    bool restarts = false;
    for (const Parsed& r : Records(s.incoming)) {
        if (r.tag == 0x03) {   // writing the logbook record clears the logbook
            s.records.erase(std::remove_if(s.records.begin(), s.records.end(),
                                           [](const Record& k) { return k.tag == 0x03; }),
                            s.records.end());
            ++s.logbookClears;
            continue;
        }
        if (r.tag == 0x06) ++s.onlineModeRecords;
        if (r.tag == 0x05 || r.tag == 0x09) restarts = true;
        if (r.tag == 0x48 || r.tag == 0x49)
            TuneInput(s, r.tag, r.value);
        else
            s.Put(r.tag, r.value);
    }
    s.tables.push_back(s.incoming);
    // Must be empty again, or a following continuation block would be added to a table already
    // taken.
    s.incoming.clear();
    // The card restarts with the whole table taken.
    if (restarts) Restart(card, s);
}

Bytes StreamCard::AnswerTable(CardState& s, const Bytes& request) {
    // The head starts as type 3 with an open length; a status request turns the type into 2, and
    // the length is filled in at the end.
    Bytes table = {3, 0, 0, 0};
    for (const Parsed& rq : Records(request)) {
        s.requests.push_back({rq.tag, rq.value});
        if (rq.tag == 0x02) {
            table[0] = 2;
            // A copy is marked, so the status bytes that were set stay as they are once the signal
            // returns or the restart is over.
            Bytes status = s.status;
            ++s.statusReads;
            for (int input = 1; input <= 4 && size_t(input) <= status.size(); ++input)
                if (NoSignal(s, input)) status[size_t(input - 1)] |= 0x80;
            if (s.busyPollsLeft > 0) {
                --s.busyPollsLeft;
                for (size_t i = 0; i < 4 && i < status.size(); ++i) status[i] |= 0x80;
            }
            AppendRecord(table, 0x02, status);
            continue;
        }
        const Keys keys = KeysOf(rq.tag);
        const int first = ByteAt(rq.value, 0), second = ByteAt(rq.value, 1);
        if (rq.tag == 0x41) {
            // An input set up here takes precedence over a stored record with the same tag;
            // without one, the general search below answers.
            if (auto in = s.inputs.find(first); in != s.inputs.end()) {
                AppendRecord(table, 0x41, ServiceRecord(first, uint8_t(second), in->second));
                continue;
            }
        }
        if (rq.tag == 0x42) {
            if (auto in = s.inputs.find(first); in != s.inputs.end()) {
                AppendRecord(table, 0x42, PidRecord(first, in->second));
                continue;
            }
        }
        if (rq.tag == 0x44 && rq.value.size() == 1) {
            // The rates of the PIDs the program listed, in its order.
            ++s.rateReads;
            Bytes v = {uint8_t(first)};
            const auto in = s.inputs.find(first);
            if (const Record* list = s.Find(0x44, first))
                for (size_t k = 1; k + 1 < list->value.size(); k += 2) {
                    const uint16_t pid = uint16_t((list->value[k] << 8) | list->value[k + 1]);
                    // A rate of the input itself goes before the card's rate for the same PID. A
                    // PID in neither map is answered with 0, so the answer keeps one rate per
                    // listed PID.
                    if (in != s.inputs.end())
                        if (const auto own = in->second.pidRates.find(pid); own != in->second.pidRates.end()) {
                            PushWord(v, ratesWander ? Wander(own->second, pid, s.rateReads) : own->second);
                            continue;
                        }
                    const auto rate = s.pidRates.find(pid);
                    const uint16_t set = rate == s.pidRates.end() ? 0 : rate->second;
                    PushWord(v, ratesWander ? Wander(set, pid, s.rateReads) : set);
                }
            AppendRecord(table, 0x44, v);
            continue;
        }
        // A record put by hand goes before the measurement. Index 0 asks for all inputs and so
        // goes to the stored records.
        if ((rq.tag == 0x43 || rq.tag == 0x51) && first != 0 && s.Find(rq.tag, first) == nullptr)
            if (const auto m = Measure(s, first)) {
                AppendRecord(table, rq.tag, MeasurementRecord(rq.tag, first, *m));
                continue;
            }
        if (rq.tag == 0x8A) {
            if (auto remaps = s.dynamicRemaps.find(first); remaps != s.dynamicRemaps.end())
                for (const Bytes& r : remaps->second) AppendRecord(table, 0x8A, r);
            continue;
        }
        bool any = false;
        for (const Record& r : s.records) {
            if (r.tag != rq.tag) continue;
            // Index 0 matches any record, so {0, 0} for a tag with two indexes returns all of its
            // records and {2, 0} those whose first byte is 2.
            if (keys != Keys::None && first != 0 && ByteAt(r.value, 0) != first) continue;
            if (keys == Keys::Pair && second != 0 && ByteAt(r.value, 1) != second) continue;
            AppendRecord(table, r.tag, r.value);
            any = true;
        }
        // A card without the addressed record answers with its indexes alone.
        if (!any && keys == Keys::One && first != 0) AppendRecord(table, rq.tag, {uint8_t(first)});
        if (!any && keys == Keys::Pair && first != 0 && second != 0)
            AppendRecord(table, rq.tag, {uint8_t(first), uint8_t(second)});
    }
    const size_t body = table.size() - 4;
    table[1] = uint8_t(body >> 16);
    table[2] = uint8_t(body >> 8);
    table[3] = uint8_t(body);
    return table;
}

Reply StreamCard::CardFunction(CardState& s, const Request& rq) {
    const uint8_t slot1 = rq.data[0];
    // Checked before anything else: these answers are not counted in functionCounts and store
    // nothing.
    if (notReadyAnswers > 0) {
        --notReadyAnswers;
        return {0, {slot1, 1, 0xFF}, false};
    }
    if (rq.data.size() < 3) return {0x01, {}, false};
    const uint8_t sub = rq.data[2];
    ++s.functionCounts[sub];
    if (s.refused.count(sub)) return {0x91, {}, false};
    if (s.notReadyFunctions.count(sub)) return {0, {slot1, 1, 0xFF}, false};
    const Bytes data(rq.data.begin() + 3, rq.data.end());
    // Without data the index is -1, the same key that stands for "any first byte".
    const int index = data.empty() ? -1 : data[0];
    if (sub >= 0x60 && sub <= 0x66) return LiveTablePage(s, slot1, sub, data);
    if (sub == 0x70) return LogbookPage(s, slot1, data);
    if (sub == 0x35) s.nitSettingRequests.push_back(data);
    if (sub == 0x42 && !s.streamIdScript.empty()) {
        // The last entry repeats: with three entries, requests 4 and 5 get the third again.
        const size_t i = std::min(size_t(s.streamIdRequests++), s.streamIdScript.size() - 1);
        const CardState::StreamIds& ids = s.streamIdScript[i];
        // The length 11 covers the sub-command and the ten bytes of ids and status.
        return {0, {slot1, 11, sub, uint8_t(ids.tsA >> 8), uint8_t(ids.tsA), uint8_t(ids.onA >> 8), uint8_t(ids.onA),
                    ids.statusA, uint8_t(ids.tsB >> 8), uint8_t(ids.tsB), uint8_t(ids.onB >> 8), uint8_t(ids.onB),
                    ids.statusB},
                false};
    }
    if (sub == 0x50) return ServiceListPiece(s, slot1, data);

    auto answer = [&](const Bytes& values) {
        Reply r{0, {slot1, uint8_t(values.size() + 1), sub}, false};
        r.data.insert(r.data.end(), values.begin(), values.end());
        return r;
    };
    // An answer for this first data byte goes before the general one. Fixed answers also come
    // before learning, so a write function that has one stores nothing.
    for (const auto& key : {std::pair{int(sub), index}, std::pair{int(sub), -1}})
        if (auto a = s.answers.find(key); a != s.answers.end()) return answer(a->second);
    if (auto p = pairs_.find(sub); p != pairs_.end()) {
        // The data are stored whole, including the index byte, and so the read returns that byte
        // too.
        s.learned[{p->second.readSub, p->second.indexed ? index : -1}] = data;
        return answer({});
    }
    for (const auto& key : {std::pair{int(sub), index}, std::pair{int(sub), -1}})
        if (auto l = s.learned.find(key); l != s.learned.end()) return answer(l->second);
    // An unknown function, or a read before its write, is answered with its sub-command and no
    // data.
    return answer({});
}

// One page of the twin QAM cards' live tables; the answer repeats the
// request's data first.
Reply StreamCard::LiveTablePage(CardState& s, uint8_t slot1, uint8_t sub, const Bytes& data) {
    CardState::LiveTables& t = s.live;
    if (t.notReadyRequests > 0) {
        --t.notReadyRequests;
        return {0, {slot1, 1, 0xFF}, false};
    }
    Bytes v = data;
    // The top bit is not part of the page: for 0x66 it chooses the barker channel, so 0x81 asks
    // for page 1 of that list.
    const int page = ByteAt(data, 0) & 0x7F;
    const uint16_t id = uint16_t(ByteAt(data, 1) << 8 | ByteAt(data, 2));
    auto service = std::find_if(t.services.begin(), t.services.end(), [&](const auto& x) { return x.id == id; });
    switch (sub) {
    case 0x60:
        v.push_back(uint8_t(t.services.size()));
        // The count is that of all services, while a page brings up to 8 ids: with 20 services,
        // page 2 holds the last four and page 3 none.
        for (size_t k = size_t(page) * 8; k < t.services.size() && k < size_t(page) * 8 + 8; ++k) PushWord(v, t.services[k].id);
        break;
    case 0x62:
        if (service != t.services.end()) v.insert(v.end(), service->name.begin(), service->name.end());
        break;
    case 0x64:
        if (service == t.services.end()) {
            v.push_back(0);
            break;
        }
        // This too is the full count, not the page's; a page holds up to five streams.
        v.push_back(uint8_t(service->streams.size()));
        for (size_t k = size_t(page) * 5; k < service->streams.size() && k < size_t(page) * 5 + 5; ++k) {
            v.push_back(service->streams[k].first);
            PushWord(v, service->streams[k].second);
        }
        break;
    case 0x66: {
        const bool barker = ByteAt(data, 0) & 0x80;
        const std::vector<uint16_t>& pids = barker ? t.barkerPids : t.usefulPids;
        // A count set by hand changes the announced number but not the PIDs sent, so the two can
        // be made to differ.
        PushWord(v, uint16_t(!barker && t.usefulPidCount >= 0 ? t.usefulPidCount : int(pids.size())));
        for (size_t k = size_t(page) * 8; k < pids.size() && k < size_t(page) * 8 + 8; ++k) PushWord(v, pids[k]);
        break;
    }
    default:
        break;
    }
    Reply r{0, {slot1, uint8_t(v.size() + 1), sub}, false};
    r.data.insert(r.data.end(), v.begin(), v.end());
    return r;
}

// 100 bytes of an input's service list from the requested offset; zeros
// past its end.
Reply StreamCard::ServiceListPiece(CardState& s, uint8_t slot1, const Bytes& data) {
    const int input = ByteAt(data, 0);
    const size_t offset = size_t(ByteAt(data, 1) << 8 | ByteAt(data, 2));
    auto in = s.inputs.find(input);
    // An unknown input gives length 0 and not valid. The list is built anew for each piece, so a
    // change between two pieces shows in the later one.
    const Bytes list = in != s.inputs.end() ? ServiceList(in->second) : Bytes{0, 0, 0};
    Reply r{0, {slot1, 101, 0x50}, false};
    // The piece keeps its 100 bytes at any offset: of a 250-byte list, offset 200 gives 50 bytes
    // and 50 zeros.
    for (size_t k = 0; k < 100; ++k) r.data.push_back(offset + k < list.size() ? list[offset + k] : 0);
    return r;
}

// The four-input cards count the position in bytes (8 entries of 8 bytes a
// page), the others in pages of 2 entries. Entries past the end read as
// zeros, so the page ends the logbook with event code 0.
Reply StreamCard::LogbookPage(CardState& s, uint8_t slot1, const Bytes& data) {
    const int position = (ByteAt(data, 0) << 8) | ByteAt(data, 1);
    Reply r{0, {slot1, 3, 0x70, uint8_t(ByteAt(data, 0)), uint8_t(ByteAt(data, 1))}, false};
    // This position is a command to clear the logbook, not a page.
    if (position == 0x8000) {
        s.logbook.clear();
        ++s.logbookClears;
        return r;
    }
    // Looking up a position that was not set creates it with 0, which means not busy.
    if (int& busy = s.logbookBusy[position]; busy > 0) {
        --busy;
        return r;   // n = 3: the card is busy
    }
    const bool fourInput = s.type >= 149 && s.type <= 156;
    const int perPage = fourInput ? 8 : 2;
    // Byte position 64 is entry 8 on a four-input card; page 3 is entry 6 on the others.
    const size_t first = size_t(fourInput ? position / 8 : position * perPage);
    for (int k = 0; k < perPage; ++k) {
        const size_t i = first + size_t(k);
        Bytes e = i < s.logbook.size() ? s.logbook[i] : Bytes(8, 0);
        e.resize(8, 0);
        r.data.insert(r.data.end(), e.begin(), e.end());
    }
    // The length is corrected now that the entries are in: 3 + 64 = 67 for eight, 3 + 16 = 19 for
    // two. A length still at 3 would tell the reader that the card is busy.
    r.data[1] = uint8_t(3 + 8 * perPage);
    return r;
}

}  // namespace sim
