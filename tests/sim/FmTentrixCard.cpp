/*
 * Simulates two-tuner cards that are read and set through function calls (0xE7); other commands go
 * to CardFamily::Command. A call is logged on the card and answered from a State per card, which a
 * test fills beforehand and reads afterwards for the recorded choices and RDS writes. A scan start
 * (0x10) resets the poll count that decides when the status read (0x06) begins to report the list
 * sizes; the entry reads fetch the services one by one.
 */
#include "sim/FmTentrixCard.h"

#include <algorithm>

namespace sim {

namespace {

Reply FunctionAnswer(uint8_t slot1, uint8_t sub, const Bytes& data) {
    Reply reply;
    reply.data = {slot1, static_cast<uint8_t>(1 + data.size()), sub};
    reply.data.insert(reply.data.end(), data.begin(), data.end());
    return reply;
}

// Positions count from 0 here. One outside the list gives the echo and three zero bytes, without a
// name. An id such as 0x1234 goes high byte first.
Bytes Entry(uint8_t echo, const std::vector<FmTentrixCard::Service>& list, int k) {
    Bytes data{echo, 0, 0, 0};
    if (k < 0 || k >= static_cast<int>(list.size())) return data;
    const FmTentrixCard::Service& s = list[size_t(k)];
    data[1] = static_cast<uint8_t>(s.id >> 8);
    data[2] = static_cast<uint8_t>(s.id);
    data[3] = s.scanByte;
    data.insert(data.end(), s.name.begin(), s.name.end());
    return data;
}

}  // namespace

std::shared_ptr<FmTentrixCard> FmTentrixCard::Install(HeadEnd& headEnd, std::initializer_list<int> types) {
    auto family = std::make_shared<FmTentrixCard>();
    headEnd.SetCardFamily(types, family);
    return family;
}

Reply FmTentrixCard::Command(SimCard& card, const Request& rq) {
    if (rq.command != 0xE7 || card.type == 0 || card.notAnswering) return CardFamily::Command(card, rq);
    State& s = StateOf(card);
    const Bytes call(rq.data.begin() + 1, rq.data.end());
    card.functionCalls.push_back(call);
    const uint8_t slot1 = rq.data[0];
    const uint8_t sub = call.size() > 1 ? call[1] : 0;
    const int arg = call.size() > 2 ? call[2] : 0;
    switch (sub) {
    case 0x10:
        s.scanning = true;
        s.polls = 0;
        return FunctionAnswer(slot1, sub, {});
    case 0x06: {
        int a = std::min<int>(static_cast<int>(s.tunerA.size()), 255), b = std::min<int>(static_cast<int>(s.tunerB.size()), 255);
        // With pollsBeforeFound at 1, the first status read reports 0 and 0, the second the real
        // counts. The TS-IDs below do not wait for the scan.
        if (s.scanning && (s.nothingFound || ++s.polls <= s.pollsBeforeFound)) a = b = 0;
        Bytes data{static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
        if (s.withTsIds)
            data.insert(data.end(), {static_cast<uint8_t>(s.tsIdA >> 8), static_cast<uint8_t>(s.tsIdA),
                                     static_cast<uint8_t>(s.tsIdB >> 8), static_cast<uint8_t>(s.tsIdB)});
        return FunctionAnswer(slot1, sub, data);
    }
    case 0x08:
        // Bit 7 of the argument picks tuner B and the rest is the position: 0x82 reads its third
        // service. The echo keeps the bit.
        return FunctionAnswer(slot1, sub, Entry(static_cast<uint8_t>(arg), (arg & 0x80) ? s.tunerB : s.tunerA, arg & 0x7F));
    case 0x11:
        return FunctionAnswer(slot1, sub, Entry(static_cast<uint8_t>(arg), s.tunerA, arg));
    case 0x12:
        return FunctionAnswer(slot1, sub, Entry(static_cast<uint8_t>(arg), s.tunerB, arg));
    case 0x03:
        // The sub-command was read from call[1], so call has two bytes at least; what follows them
        // is recorded, possibly nothing.
        s.choices.emplace_back(call.begin() + 2, call.end());
        return FunctionAnswer(slot1, sub, {});
    case 0x04:
        return FunctionAnswer(slot1, sub, Bytes{static_cast<uint8_t>(arg), 0, 0, 0, 0, 0});
    case 0x26:
        return FunctionAnswer(slot1, sub, Bytes(22, 0));
    case 0x00:
        return FunctionAnswer(slot1, sub, Bytes(24, 0));
    case 0x22:
        return FunctionAnswer(slot1, sub, Bytes(8, 0));
    case 0xA4:
        return FunctionAnswer(slot1, sub, s.levels);
    case 0x28: {
        // Presence flags of the received RDS; type 162 adds the PS name, per
        // input where one is scripted for it.
        const int input = std::clamp(arg, 1, 4) - 1;
        // The clamp makes argument 0 read input 1 and argument 9 read input 4; the echo stays as
        // sent.
        const std::string& perInput = s.rdsNames[size_t(input)];
        const std::string& name = perInput.empty() ? s.rdsPsName : perInput;
        // Bit 7 is added for a name scripted for this input: flags 0x01 become 0x81. The common
        // rdsPsName is sent without adding it.
        Bytes data{static_cast<uint8_t>(arg), static_cast<uint8_t>(s.rdsFlags | (perInput.empty() ? 0 : 0x80))};
        if (card.type == 162) data.insert(data.end(), name.begin(), name.end());
        return FunctionAnswer(slot1, sub, data);
    }
    case 0x30:
        s.rdsWrites.emplace_back(call.begin() + 2, call.end());
        return FunctionAnswer(slot1, sub, {});
    case 0xA2:
        return FunctionAnswer(slot1, sub, {s.ctByte, static_cast<uint8_t>(s.ctMjd >> 8), static_cast<uint8_t>(s.ctMjd), 0,
                                           s.ctHours, s.ctMinutes});
    case 0xA3:
        s.ctByte = static_cast<uint8_t>(arg);
        return FunctionAnswer(slot1, sub, {});
    case 0x46: {
        ++s.qualityPolls;
        // The poll is counted before the failure, so a test also sees the reads that were refused.
        if (s.qualityFails) {
            Reply reply;
            reply.status = 0x90;
            return reply;
        }
        Bytes data;
        for (const State::Reception& r : s.reception)
            data.insert(data.end(), {r.flags, r.level, r.sn, static_cast<uint8_t>(r.offset), r.blend, r.rdsErrors});
        return FunctionAnswer(slot1, sub, data);
    }
    default:
        return FunctionAnswer(slot1, sub, {});
    }
}

}  // namespace sim
