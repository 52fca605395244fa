/*
 * Answers the bus commands of receiver cards from a scripted state kept per card and channel.
 * Command refreshes the signal and programme bits, leaves the general commands to
 * CardFamily::Command, and logs a function call (0xE7) before Function works it out on the state
 * of the channel it names. Locked compares the tuning words of the card record with the carriers;
 * the signal bits and the quality answers both follow from it. Name and kind reads depend on their
 * order: 0x00 sets a position, 0x05 uses it up, and 0x06 then tells the kind at that position.
 */
#include "sim/DvbReceiverCard.h"

#include <algorithm>

namespace sim {

namespace {

// The second byte counts the sub-command and the data: one data byte makes it 2, no data 1.
Reply FunctionAnswer(uint8_t slot1, uint8_t sub, const Bytes& data) {
    Reply reply;
    reply.data = {slot1, static_cast<uint8_t>(1 + data.size()), sub};
    reply.data.insert(reply.data.end(), data.begin(), data.end());
    return reply;
}

void Append(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

}  // namespace

std::shared_ptr<DvbReceiverCard> DvbReceiverCard::Install(HeadEnd& headEnd, std::initializer_list<int> types) {
    auto family = std::make_shared<DvbReceiverCard>();
    headEnd.SetCardFamily(types, family);
    return family;
}

namespace {

bool TwinChannels(int type) { return type == 91 || type == 92 || type == 129 || (type >= 209 && type <= 231); }

}  // namespace

// Finds the first carrier that the channel's record words name exactly and that the tuner and
// search mode accept. The pointer leads into the carriers vector, so it holds only until that
// vector changes.
const DvbReceiverCard::Carrier* DvbReceiverCard::Locked(const SimCard& card, int channel) {
    if (StateOf(card, channel).noSignal) return nullptr;
    // Channel B's words follow channel A's 13 bytes on.
    const size_t block = channel == 0 ? 0 : 13;
    // The frequency stands at bytes 1 and 14, the symbol rate at 4 and 17, in decimal digits with
    // the low pair first: 0x50 0x12 reads as 1250.
    const int frequency = card.RecordWord(1 + block), symbolRate = card.RecordWord(4 + block);
    const auto c = std::find_if(carriers.begin(), carriers.end(), [&](const Carrier& c) {
        return c.frequency == frequency && c.symbolRate == symbolRate &&
               LocksOn(card.type, RecordSearchMode(card, channel), c.measured);
    });
    return c == carriers.end() ? nullptr : &*c;
}

bool DvbReceiverCard::NoSignal(const SimCard& card, int channel) {
    if (StateOf(card, channel).noSignal) return true;
    return !carriers.empty() && Locked(card, channel) == nullptr;
}

Bytes DvbReceiverCard::Quality(const SimCard& card, bool channelBAlone) {
    if (carriers.empty()) return {};
    auto half = [&](int channel) {
        const Carrier* c = Locked(card, channel);
        return QualityHalf(card.type, channel, c ? &c->measured : nullptr);
    };
    if (channelBAlone) return half(1);
    Bytes both = half(0);
    // The twins that read channel B by its own function answer channel A alone here.
    if (TwinChannels(card.type) && card.type < 209 && card.type != 129) {
        // Types 91 and 92 get here; 129 and 209 to 231 do not.
        const Bytes b = half(1);
        both.insert(both.end(), b.begin(), b.end());
    }
    return both;
}

Reply DvbReceiverCard::Command(SimCard& card, const Request& rq) {
    auto code = [&](int channel) {
        return static_cast<uint8_t>((NoSignal(card, channel) ? 0x02 : 0) | (StateOf(card, channel).current == 0 ? 0x04 : 0));
    };
    // The base class copies the record into its answer to 0x00, so the byte has to be set before
    // the call below. No signal and no programme give 0x06, a signal with a chosen programme gives
    // 0.
    if (rq.command == 0x00 && card.type != 0) card.payload[13] = code(0);
    if (rq.command == 0xE8 && TwinChannels(card.type)) {
        // Bits other than 1 and 2 stay as they were: 0x41 without a signal but with a programme
        // becomes 0x43.
        card.status[0] = static_cast<uint8_t>((card.status[0] & ~0x06) | code(0));
        card.status[1] = static_cast<uint8_t>((card.status[1] & ~0x06) | code(1));
    }
    // BaseUnit::Answer has refused requests without a slot byte before they come here, which makes
    // begin() + 1 valid below. In call, the sub-command is at 1 and its first argument at 2.
    if (rq.command != 0xE7 || card.type == 0 || card.notAnswering) return CardFamily::Command(card, rq);
    const Bytes call(rq.data.begin() + 1, rq.data.end());
    card.functionCalls.push_back(call);
    uint8_t sub = call.size() > 1 ? call[1] : 0;
    // Bit 7 of the programme functions is channel B.
    int channel = 0;
    // 0x81 becomes 0x01 on channel B. 0xA2, 0xA4, 0xA5 and 0xC6 keep their bit 7, as 0x22, 0x24,
    // 0x25 and 0x46 lie above 0x21; they are functions of their own and run with channel A's
    // state.
    if ((sub & 0x80) && (sub & 0x7F) <= 0x21) {
        channel = 1;
        sub &= 0x7F;
    }
    return Function(card, StateOf(card, channel), rq.data[0], sub, call);
}

Reply DvbReceiverCard::Function(SimCard& card, State& s, uint8_t slot1, uint8_t sub, const Bytes& call) {
    const int arg = call.size() > 2 ? call[2] : 0;
    const int count = static_cast<int>(s.programmes.size());
    // Positions count from 1; 0 and positions past the list give null, so the cases below have to
    // cope with a missing programme.
    auto programme = [&](int n) -> const Programme* { return n >= 1 && n <= count ? &s.programmes[size_t(n - 1)] : nullptr; };
    const Programme* current = programme(s.current);
    switch (sub) {
    case 0x00:
        s.pendingIndex = arg;
        return FunctionAnswer(slot1, sub, {});
    case 0x01:
        if (s.selectZeroAnswers > 0) {
            --s.selectZeroAnswers;
            return FunctionAnswer(slot1, sub, {0});
        }
        if (!programme(arg)) return FunctionAnswer(slot1, sub, {0});
        s.current = arg;
        // Forgetting the last name makes the next kind read tell the programme just selected.
        s.lastNamed = -1;
        card.payload[13] = static_cast<uint8_t>(card.payload[13] & ~0x04);
        return FunctionAnswer(slot1, sub, {1});
    case 0x02: {
        int found = std::min(count, 255);
        if (s.scanning) {
            ++s.countPolls;
            // With pollsBeforeFound at 2, the first two reads after a scan start answer 0 and the
            // third gives the count.
            if (s.nothingFound || s.countPolls <= s.pollsBeforeFound) found = 0;
        }
        return FunctionAnswer(slot1, sub, {static_cast<uint8_t>(found)});
    }
    case 0x05: {
        // A name not ready yet: the card keeps the position for the next read.
        if (s.unknownNameReads > 0) {
            --s.unknownNameReads;
            return FunctionAnswer(slot1, sub, {'?', '?', '?'});
        }
        // After 0x00 with 3, this read names programme 3 and the next 0x06 tells its kind. Without
        // a position both fall back to the selected programme.
        const int n = s.pendingIndex > 0 ? s.pendingIndex : s.current;
        s.lastNamed = s.pendingIndex;
        s.pendingIndex = -1;
        Bytes name;
        if (const Programme* p = programme(n)) Append(name, p->name);
        return FunctionAnswer(slot1, sub, name);
    }
    case 0x06: {
        const Programme* p = programme(s.lastNamed > 0 ? s.lastNamed : s.current);
        s.lastNamed = -1;
        Bytes data(12, 0);
        data[11] = p ? p->kind : 0;
        return FunctionAnswer(slot1, sub, data);
    }
    case 0x08: {
        const int tracks = current ? static_cast<int>(current->audio.size()) : 0;
        return FunctionAnswer(slot1, sub, {static_cast<uint8_t>(tracks), static_cast<uint8_t>(s.audioTrack), 0});
    }
    case 0x09: {
        Bytes data{static_cast<uint8_t>(arg), 0, 0};
        if (current && arg >= 1 && arg <= static_cast<int>(current->audio.size())) {
            const auto& [pid, language] = current->audio[size_t(arg - 1)];
            data[1] = static_cast<uint8_t>(pid);
            data[2] = static_cast<uint8_t>(pid >> 8);
            Append(data, language);
        }
        return FunctionAnswer(slot1, sub, data);
    }
    case 0x0A:
        s.audioTrack = arg;
        return FunctionAnswer(slot1, sub, {});
    case 0x0B: {
        const int n = current ? static_cast<int>(current->subtitles.size()) : 0;
        return FunctionAnswer(slot1, sub, {static_cast<uint8_t>(n), static_cast<uint8_t>(s.subtitle)});
    }
    case 0x0C: {
        if (!current || arg < 1 || arg > static_cast<int>(current->subtitles.size())) return FunctionAnswer(slot1, sub, {0});
        Bytes data{1};
        Append(data, current->subtitles[size_t(arg - 1)]);
        return FunctionAnswer(slot1, sub, data);
    }
    case 0x0D:
        s.subtitle = arg;
        return FunctionAnswer(slot1, sub, {});
    case 0x0E:
        s.subtitleOutput = arg;
        return FunctionAnswer(slot1, sub, {});
    case 0x10:
        ++s.scans;
        s.scanning = true;
        s.countPolls = 0;
        return FunctionAnswer(slot1, sub, {});
    case 0x12: {
        // The service information block: audio and subtitle languages, and the audio PID.
        Bytes data(12, 0);
        if (current) {
            const std::string audio = current->audio.empty() ? "???" : current->audio.front().second;
            const std::string subtitle = current->subtitles.empty() ? "???" : current->subtitles.front();
            for (size_t i = 0; i < 3; ++i) {
                data[2 + i] = i < audio.size() ? static_cast<uint8_t>(audio[i]) : ' ';
                data[5 + i] = i < subtitle.size() ? static_cast<uint8_t>(subtitle[i]) : ' ';
            }
            const uint16_t pid = current->audio.empty() ? 0 : current->audio.front().first;
            data[10] = static_cast<uint8_t>(pid);
            data[11] = static_cast<uint8_t>(pid >> 8);
        }
        if (s.twoAudioInfo) {
            // Bytes 18-20 the second stream's language, 21-22 its PID.
            data.resize(21, 0);
            // The byte numbers above count from the length byte, two places before data[0], so
            // byte 18 is data[16].
            if (current && current->audio.size() > 1) {
                const auto& [pid, language] = current->audio[1];
                for (size_t i = 0; i < 3; ++i) data[16 + i] = i < language.size() ? static_cast<uint8_t>(language[i]) : ' ';
                data[19] = static_cast<uint8_t>(pid);
                data[20] = static_cast<uint8_t>(pid >> 8);
            }
        }
        return FunctionAnswer(slot1, sub, data);
    }
    case 0x28:
        return FunctionAnswer(slot1, sub, {static_cast<uint8_t>(s.ciExtension ? 1 : 0)});
    case 0x46: case 0xC6:
        return FunctionAnswer(slot1, sub, Quality(card, sub == 0xC6));
    case 0x20:
        return FunctionAnswer(slot1, sub, {s.tvNorm});
    case 0x21:
        s.tvNorm = static_cast<uint8_t>(arg);
        return FunctionAnswer(slot1, sub, {});
    case 0x22:
        return FunctionAnswer(slot1, sub, s.block1);
    case 0x23:
        // A sub-command other than 0 was read from call[1], so call has at least two bytes and
        // begin() + 2 is in range. The block takes on the length that was sent.
        s.block1.assign(call.begin() + 2, call.end());
        return FunctionAnswer(slot1, sub, {});
    case 0x24:
        return FunctionAnswer(slot1, sub, s.block2);
    case 0x25:
        s.block2.assign(call.begin() + 2, call.end());
        return FunctionAnswer(slot1, sub, {});
    case 0xA2:
        return FunctionAnswer(slot1, sub, s.clock ? s.clock->CardClockData() : Bytes{});
    case 0xA4:
        return FunctionAnswer(slot1, sub, s.levels);
    case 0xA5:
        s.levels.assign(call.begin() + 2, call.end());
        return FunctionAnswer(slot1, sub, {});
    default:
        return FunctionAnswer(slot1, sub, {});
    }
}

}  // namespace sim
