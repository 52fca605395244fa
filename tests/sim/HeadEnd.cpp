/*
 * Simulates the bus and its devices at the level of frames. HeadEnd::Respond checks a request
 * frame, finds the device, lets it answer and turns its Reply into bytes, applying the injected
 * faults on the way. RegisterDevice stores plain read and write registers; units, fields and the
 * controller handle their own commands first and leave the rest to it. Card commands go from
 * BaseUnit::Answer to the CardFamily registered for the card's type, or to a default family that
 * keeps what it changes in the SimCard.
 */
#include "sim/HeadEnd.h"

#include <algorithm>

namespace sim {

namespace {

// Both ends of the range are included. The result makes the range and its check add up to 0 modulo
// 256: 0x03, 0x01 and 0x10 add to 0x14 and give 0xEC.
uint8_t CheckOf(const uint8_t* b, int from, int to) {
    unsigned sum = 0;
    for (int i = from; i <= to; ++i) sum += b[i];
    return static_cast<uint8_t>(0x100 - (sum & 0xFF));
}

// A reply with at most `bytes` data bytes, as a device sends that has fewer.
Reply CutTo(Reply reply, size_t bytes) {
    reply.data.resize(std::min(reply.data.size(), bytes));
    return reply;
}

constexpr int kLongLength = 200;
constexpr int kCappedLength = 147;
constexpr uint32_t kLateGapMs = 30;

// Garbage as a babbling line sends it: about two bytes a millisecond (19200
// baud), each piece ending in 0xAA that the next piece does not complete.
std::vector<sim::Delivery> Babble(int bytes) {
    constexpr int kPiece = 16;
    constexpr uint32_t kPieceMs = 8;
    std::vector<sim::Delivery> out;
    // The size is rounded up to whole pieces: 40 bytes become three pieces of 16, at 0, 8 and 16
    // ms.
    for (int i = 0; i * kPiece < bytes; ++i) {
        sim::Bytes piece(kPiece, 0x13);
        piece.back() = 0xAA;
        out.push_back({static_cast<uint32_t>(i) * kPieceMs, std::move(piece)});
    }
    return out;
}

}  // namespace

// The length byte counts address, command, status, data and check, so a frame is 3 bytes longer
// than it says. Address 1, command 0x10, status 0 and data 0x01 give length 5 and check 0xE9. More
// than 251 data bytes would not fit the length byte.
Bytes BuildAnswer(uint8_t address, uint8_t command, const Reply& reply) {
    Bytes a = {0xAA, 0x55, static_cast<uint8_t>(4 + reply.data.size()), address, command, reply.status};
    a.insert(a.end(), reply.data.begin(), reply.data.end());
    a.push_back(CheckOf(a.data(), 2, static_cast<int>(a.size()) - 1));
    return a;
}

// --- RegisterDevice -------------------------------------------------------------

void RegisterDevice::DefineRegister(uint8_t readCode, bool indexed, int size, int writeCode) {
    // The size leaves out the index byte of an indexed register. A negative writeCode gives a
    // register without a write command.
    definitions_[readCode] = {indexed, size};
    if (writeCode >= 0) writeToRead_[static_cast<uint8_t>(writeCode)] = readCode;
}

Bytes& RegisterDevice::Register(uint8_t readCode, int index) {
    Bytes& value = values_[{readCode, definitions_[readCode].indexed ? index : 0}];
    value.resize(static_cast<size_t>(definitions_[readCode].size));
    return value;
}

Reply RegisterDevice::Answer(const Request& rq) {
    if (auto w = writeToRead_.find(rq.command); w != writeToRead_.end()) {
        const Definition& def = definitions_[w->second];
        const int index = def.indexed && !rq.data.empty() ? rq.data[0] : 0;
        Bytes& value = Register(w->second, index);
        // Clearing first lets a short write replace the whole value: 5 bytes into a 16-byte name
        // leave 11 zeros. Bytes past the size are dropped.
        std::fill(value.begin(), value.end(), 0);
        const size_t skip = def.indexed ? 1 : 0;
        for (size_t i = skip; i < rq.data.size() && i - skip < value.size(); ++i) value[i - skip] = rq.data[i];
        return {};
    }
    if (auto r = definitions_.find(rq.command); r != definitions_.end()) {
        Reply reply;
        const int index = r->second.indexed && !rq.data.empty() ? rq.data[0] : 0;
        if (r->second.indexed) reply.data.push_back(static_cast<uint8_t>(index));
        const Bytes& value = Register(rq.command, index);
        reply.data.insert(reply.data.end(), value.begin(), value.end());
        return reply;
    }
    otherCommands.push_back(rq);
    return {};
}

// --- Cards ----------------------------------------------------------------------

int SimCard::RecordWord(size_t at) const {
    // Each byte holds two decimal digits, low pair first: 0x34 0x12 gives 1234. The caller has to
    // keep at + 1 inside the payload.
    auto pair = [](uint8_t b) { return (b >> 4) * 10 + (b & 0x0F); };
    return pair(payload[at]) + 100 * pair(payload[at + 1]);
}

// The behaviour that derived families fall back on. 0x00 and 0xE6 answer an empty slot with zeros
// after the slot byte, the other known commands refuse it with status 0x90, and unknown commands
// get 0x01.
Reply CardFamily::Command(SimCard& card, const Request& rq) {
    const uint8_t slot1 = rq.data.empty() ? 0 : rq.data[0];
    Reply reply;
    reply.data.push_back(slot1);
    switch (rq.command) {
    case 0x00:
        if (card.type != 0) {
            card.payload[0] = card.type;
            if (card.versionByte >= 0) card.payload[12] = static_cast<uint8_t>(card.versionByte);
            reply.data.insert(reply.data.end(), card.payload.begin(), card.payload.end());
        } else {
            reply.data.resize(28, 0);
        }
        return reply;
    case 0x03:
        if (card.type == 0) return {0x90, {}, false};
        // The installed type is the card's own; the rest is what was sent.
        for (size_t i = 2; i < rq.data.size() && i - 1 < card.payload.size(); ++i) card.payload[i - 1] = rq.data[i];
        return reply;
    case 0xE6:
        reply.data.insert(reply.data.end(), card.identity.begin(), card.identity.end());
        if (card.type == 0) std::fill(reply.data.begin() + 1, reply.data.end(), 0);
        return reply;
    case 0x04: case 0x05:
        if (card.type == 0) return {0x90, {}, false};
        card.blocks.emplace_back(rq.data.begin() + 1, rq.data.end());
        return reply;
    case 0xE7:
        if (card.type == 0) return {0x90, {}, false};
        card.functionCalls.emplace_back(rq.data.begin() + 1, rq.data.end());
        reply.data.push_back(0);   // n = 0: nothing to report
        return reply;
    case 0xE8:
        if (card.type == 0) return {0x90, {}, false};
        reply.data.insert(reply.data.end(), card.status.begin(), card.status.end());
        return reply;
    case 0xEA:
        if (card.type == 0) return {0x90, {}, false};
        ++card.restarts;
        return reply;
    default:
        return {0x01, {}, false};
    }
}

BaseUnit::BaseUnit(HeadEnd& headEnd, uint8_t address, uint16_t deviceCode)
    : RegisterDevice(address), deviceCode(deviceCode), headEnd_(headEnd) {
    DefineRegister(0x50, true, 21, 0x51);   // SAT inputs: 15 name bytes, band, oscillator text
    DefineRegister(0x52, true, 16, 0x53);   // unit name
    DefineRegister(0xF0, false, 2, 0xF1);   // supply configuration
    // Unit status: two bytes per slot (channels A and B, 0xFF no value), then
    // the unit status byte (supplies, fan).
    DefineRegister(0xF2, false, 17);
    DefineRegister(0xF4, false, 4);         // temperatures in bytes 0 and 2 (units with sensors)
    DefineRegister(0x44, false, 2);
    DefineRegister(0x46, false, 4);
}

SimCard& BaseUnit::InsertCard(int slot, uint8_t type) {
    SimCard& card = cards[static_cast<size_t>(slot)];
    // A fresh SimCard drops the record, blocks and calls of the card that was there. The slot
    // counts from 0 here, while slot bytes on the bus count from 1.
    card = SimCard();
    card.type = type;
    card.payload[0] = type;
    card.identity = {type, 0x10, 0x20, 0x00, 0x00};
    return card;
}

Reply BaseUnit::Answer(const Request& rq) {
    if (onRequest) onRequest(rq);
    // With multiswitchControl set, slot byte 1 of 0x00 and 0x03 means the multiswitch and not the
    // card in the first slot, so this has to come before the switch below.
    if (multiswitchControl && (rq.command == 0x00 || rq.command == 0x03) && !rq.data.empty() && rq.data[0] == 1) {
        if (rq.command == 0x03) {
            // The write is recorded before its type byte is checked, so refused writes appear in
            // the list too.
            multiswitchWrites.push_back(rq.data);
            if (rq.data.size() < 2 || rq.data[1] != 0x30) return {0x01, {}, false};
            for (size_t i = 0; i < multiswitch.size() && i + 2 < rq.data.size(); ++i) multiswitch[i] = rq.data[i + 2];
            return {0, {1}, false};
        }
        Reply reply{0, {1, 0x30}, false};
        reply.data.insert(reply.data.end(), multiswitch.begin(), multiswitch.end());
        return reply;
    }
    switch (rq.command) {
    case 0x00: case 0x03: case 0x04: case 0x05: case 0xE6: case 0xE7: case 0xE8: case 0xEA: {
        const int slot = rq.data.empty() ? -1 : rq.data[0] - 1;
        if (slot < 0 || slot >= 8) return {0x01, {}, false};
        SimCard& card = cards[static_cast<size_t>(slot)];
        if (card.notAnswering) return {0x90, {}, false};
        // With answersBeforePull at 2, two requests still reach the card and the third finds the
        // slot empty. The value then goes to -1, which stands for no scripted pull.
        if (card.answersBeforePull == 0) {
            card.type = 0;
            card.answersBeforePull = -1;
        } else if (card.answersBeforePull > 0) {
            --card.answersBeforePull;
        }
        return headEnd_.FamilyOf(card.type).Command(card, rq);
    }
    case 0x10: return {0, {address}, false};
    case 0x11:
        if (!rq.data.empty()) address = rq.data[0];
        return {};
    case 0x40: return {0, {static_cast<uint8_t>(deviceCode >> 8), static_cast<uint8_t>(deviceCode)}, false};
    case 0x42: return {0, {version[0], version[1]}, false};
    case 0xF4:
        // A unit without temperature sensors leaves their read unanswered.
        if (!HasTemperatureSensors()) return {0, {}, true};
        return RegisterDevice::Answer(rq);
    case 0xF2: return CutTo(RegisterDevice::Answer(rq), statusBytes);
    default: return RegisterDevice::Answer(rq);
    }
}

bool BaseUnit::HasTemperatureSensors() const {
    // The 16-input (M16), eight-slot (W-8) and one-slot (ZR1) units measure
    // their temperature; the five-slot and the two-slot twin units do not.
    return deviceCode == 0x6004 || deviceCode == 0x6005 || deviceCode == 0x6008;
}

SatIfField::SatIfField(uint8_t address) : RegisterDevice(address) {
    DefineRegister(0x00, false, 14, 0x03);
    DefineRegister(0x50, true, 21, 0x51);
    DefineRegister(0xF0, false, 1);   // configuration byte
    DefineRegister(0xF2, false, 1);   // field status: supplies and remote supplies
    DefineRegister(0xF4, false, 4);   // temperatures in bytes 0 and 2
}

Reply SatIfField::Answer(const Request& rq) {
    if (rq.command == silentCommand) return {0, {}, true};
    switch (rq.command) {
    case 0x10: return {0, {address}, false};
    case 0x11:
        if (!rq.data.empty()) address = rq.data[0];
        return {};
    case 0x40: return {0, {0x70, 0x01}, false};
    case 0x42: return {0, {version[0], version[1]}, false};
    case 0xF0:
        if (configuration >= 0) return {0, {static_cast<uint8_t>(configuration)}, false};
        return {0, {static_cast<uint8_t>(oneModule ? 0x01 : 0x05)}, false};
    case 0xF4: {
        // Bytes 0 and 2 carry the temperatures, 5 and 8 the present currents,
        // byte 10 the maximum.
        Reply reply{0, Bytes(11, 0), false};
        reply.data[0] = temperatures[0];
        reply.data[2] = temperatures[1];
        reply.data[5] = currents[0];
        reply.data[8] = currents[1];
        reply.data[10] = maxCurrent;
        return reply;
    }
    case 0xF2: {
        // An input whose remote supply is watched reports a current outside
        // the thresholds programmed for it (bit 2 input X, bit 3 input Y).
        Reply reply = RegisterDevice::Answer(rq);
        const Bytes& settings = Register(0x00);
        for (size_t input = 0; input < 2 && !reply.data.empty(); ++input) {
            const size_t at = input * kInputSettingsSize;
            if (settings.size() < at + kInputSettingsSize || settings[at + kMonitoringAt] == 0) continue;
            // Currents count in steps of 10 mA and thresholds in steps of 50 mA: a current of 30
            // is 300 mA and exceeds an upper threshold of 5, or 250 mA. A current equal to a
            // threshold raises no bit.
            const int milliamperes = currents[input] * 10;
            if (milliamperes < settings[at + kLowerAlarmAt] * 50 || milliamperes > settings[at + kUpperAlarmAt] * 50)
                reply.data[0] = uint8_t(reply.data[0] | (0x04 << input));
        }
        return CutTo(reply, statusBytes);
    }
    default: return RegisterDevice::Answer(rq);
    }
}

BusController::BusController() : RegisterDevice(242) {
    DefineRegister(0x00, false, 20, 0x03);   // settings
    DefineRegister(0xE6, true, 24, 0xE7);    // time partitioning
    DefineRegister(0xEA, true, 30, 0xEB);    // texts
    DefineRegister(0xEC, false, 20, 0xED);   // digits
    DefineRegister(0xEE, true, 33, 0xEF);    // lines
    DefineRegister(0xBE, true, 90, 0xBF);    // NIT card entries
    DefineRegister(0xCE, true, 80, 0xCF);    // LCN rows
    DefineRegister(0xD0, false, 11, 0xD1);   // NIT settings
    DefineRegister(0xD2, true, 16, 0xD3);    // NIT frequencies
    DefineRegister(0xD4, true, 16, 0xD5);    // NIT record
    DefineRegister(0xE2, true, 20, 0xE3);    // phone numbers
    DefineRegister(0xE4, false, 31, 0xE5);   // name
    DefineRegister(0xF2, false, 8);          // status
    DefineRegister(0xCD, false, 67);         // NIT sections
}

Reply BusController::Answer(const Request& rq) {
    // Refusals go first, so a test can refuse even the commands that are answered below without a
    // register.
    if (auto refused = refusedCommands.find(rq.command); refused != refusedCommands.end()) return {refused->second, {}, false};
    switch (rq.command) {
    case 0x10: return {0, {address}, false};
    case 0x40: return {0, {static_cast<uint8_t>(deviceCode >> 8), static_cast<uint8_t>(deviceCode)}, false};
    case 0x42: return {0, {version[0], version[1]}, false};
    case 0xD0: return CutTo(RegisterDevice::Answer(rq), nitSettingsBytes);
    case 0xE0:
        lastIdentification = rq.data;
        return {};
    case 0xCD: {
        if (nitSections.empty() && !nitSwitching) return RegisterDevice::Answer(rq);
        Reply reply{0, Bytes(67, 0), false};
        const size_t k = rq.data.empty() ? 0 : rq.data[0];
        // The offset comes high byte first, and a request without both its bytes reads from 0. A
        // section of 100 bytes is read as 64 from offset 0 and 36 from offset 64, the rest of the
        // answer staying zero.
        const size_t offset = rq.data.size() < 3 ? 0 : size_t(rq.data[1] << 8 | rq.data[2]);
        if (nitSwitching || k >= nitSections.size()) {
            reply.data[0] = 0xFF;
            return reply;
        }
        reply.data[0] = k + 1 < nitSections.size() ? 0x80 : 0x00;   // more sections follow
        reply.data[1] = uint8_t(offset >> 8);
        reply.data[2] = uint8_t(offset);
        const Bytes& section = nitSections[k];
        for (size_t i = 0; i < 64 && offset + i < section.size(); ++i) reply.data[3 + i] = section[offset + i];
        return reply;
    }
    default: return RegisterDevice::Answer(rq);
    }
}

// --- HeadEnd --------------------------------------------------------------------

HeadEnd::HeadEnd() : defaultFamily_(std::make_shared<CardFamily>()) {}

// The device is held by pointer, so the reference stays valid when later devices make the vector
// grow.
BaseUnit& HeadEnd::AddUnit(uint8_t address, uint16_t deviceCode) {
    devices_.push_back(std::make_unique<BaseUnit>(*this, address, deviceCode));
    return static_cast<BaseUnit&>(*devices_.back());
}

SatIfField& HeadEnd::AddField(uint8_t address) {
    devices_.push_back(std::make_unique<SatIfField>(address));
    return static_cast<SatIfField&>(*devices_.back());
}

BusController& HeadEnd::AddController() {
    devices_.push_back(std::make_unique<BusController>());
    return static_cast<BusController&>(*devices_.back());
}

BaseUnit* HeadEnd::Unit(uint8_t address) { return dynamic_cast<BaseUnit*>(Find(address)); }
SatIfField* HeadEnd::Field(uint8_t address) { return dynamic_cast<SatIfField*>(Find(address)); }
BusController* HeadEnd::Controller() { return dynamic_cast<BusController*>(Find(242)); }

Device* HeadEnd::Find(uint8_t address) {
    // Address 0 reaches a device whose address is not known, which works with a single device on
    // the bus; with more there is no answer.
    if (address == 0) return devices_.size() == 1 ? devices_.front().get() : nullptr;
    for (auto& d : devices_)
        if (d->address == address) return d.get();
    return nullptr;
}

void HeadEnd::SetCardFamily(std::initializer_list<int> types, std::shared_ptr<CardFamily> family) {
    for (int t : types) families_[t] = family;
}

CardFamily& HeadEnd::FamilyOf(uint8_t type) {
    auto it = families_.find(type);
    return it != families_.end() ? *it->second : *defaultFamily_;
}

void HeadEnd::Inject(Fault fault, int times, int param) { faults_.push_back({fault, times, param}); }

void HeadEnd::ClearFaults() { faults_.clear(); }

// Uses up one occurrence of a fault. A negative count lasts until ClearFaults; a spent entry stays
// in the list at 0 and is passed over, so a second entry of the same fault follows on. param is
// left alone when nothing is taken.
bool HeadEnd::Take(Fault f, int* param) {
    for (auto& a : faults_) {
        if (a.fault != f || a.remaining == 0) continue;
        if (a.remaining > 0) --a.remaining;
        if (param) *param = a.param;
        return true;
    }
    return false;
}

// Tells how many bytes complete the frame, whose total is the length byte plus 3: with length 5
// and 6 bytes present, 2 are missing. Before the length byte has come, it asks for the bytes up to
// that one.
int HeadEnd::MissingBytes(const uint8_t* frame, int size) {
    if (size < 3) return 3 - size;
    return std::max(0, frame[2] + 3 - size);
}

std::vector<Delivery> HeadEnd::Respond(const uint8_t* frame, int size) {
    requests.emplace_back(frame, frame + size);
    const int l = size >= 3 ? frame[2] : 0;
    // Frames without data end at the header check in byte 5, with length 3. Data follow from byte
    // 6 with a check at the end, so one data byte makes length 5 and 8 bytes in all. The size test
    // comes first, as the later terms read those bytes.
    bool valid = size >= 6 && size == l + 3 && frame[0] == 0x55 && frame[1] == 0xAA &&
                 CheckOf(frame, 2, 4) == frame[5] && (l <= 3 || CheckOf(frame, 2, l + 1) == frame[l + 2]);
    if (Take(Fault::WrongHeaderCheck)) valid = false;
    Device* device = valid ? Find(frame[3]) : nullptr;
    // NoAnswer, SlowAnswer and Babble are used up even by a frame that no device answers; the
    // faults below the call to Answer wait for an answered one.
    const bool silent = Take(Fault::NoAnswer);
    int param = 0;
    const bool slow = Take(Fault::SlowAnswer, &param);
    const uint32_t delay = slow ? static_cast<uint32_t>(param) : 0;
    if (Take(Fault::Babble, &param)) return Babble(param > 0 ? param : 64 * 1024);
    // The device does not see a request it is silent to, so nothing it holds changes. A Reply
    // marked silent, in contrast, comes after Answer has run.
    if (!device || silent || device->silentTo.count(frame[4])) return {};

    Request rq;
    rq.address = frame[3];
    rq.command = frame[4];
    if (l > 3) rq.data.assign(frame + 6, frame + l + 2);
    // Answer may change the device's address (0x11), so the asked one is noted first;
    // answersFromNewAddress chooses between the two.
    const uint8_t askedAt = device->address;
    Reply reply = device->Answer(rq);
    if (reply.silent) return {};
    uint8_t answerAddress = device->answersFromNewAddress ? device->address : askedAt;
    uint8_t answerCommand = rq.command;
    if (Take(Fault::OtherAddress, &param)) answerAddress = static_cast<uint8_t>(param);
    if (Take(Fault::OtherCommand, &param)) answerCommand = static_cast<uint8_t>(param);
    if (Take(Fault::Status, &param)) reply.status = static_cast<uint8_t>(param);
    Bytes answer = BuildAnswer(answerAddress, answerCommand, reply);
    // The true answer is kept before a fault swaps it, and stored after the swap, so a stale
    // answer belongs to an earlier write and not to this one. Odd command codes count as writes.
    const Bytes realAnswer = answer;
    if (Take(Fault::StaleWriteAnswer))
        answer = lastWriteAnswer_.empty() ? BuildAnswer(answerAddress, 0x03, {0, {1}, false}) : lastWriteAnswer_;
    if (rq.command & 1) lastWriteAnswer_ = realAnswer;

    if (Take(Fault::LongLength)) {
        Reply padded = reply;
        padded.data.resize(kCappedLength - 4, 0x11);
        answer = BuildAnswer(answerAddress, answerCommand, padded);
        // Set after the check was computed, so the check still belongs to the length of 147.
        answer[2] = kLongLength;
    }
    if (Take(Fault::WrongDataCheck)) answer.back() ^= 0xFF;
    if (Take(Fault::ShortAnswer)) {
        answer = {0xAA, 0x55, 0x02, answerAddress, answerCommand};
        answer.push_back(CheckOf(answer.data(), 2, 4));
    }
    if (Take(Fault::OverLongAnswer)) answer.insert(answer.end(), {0x00, 0x00});
    // With OverLongAnswer in force too, this takes off the two bytes just added; alone it removes
    // the check and the byte before it.
    if (Take(Fault::Truncated)) answer.resize(answer.size() - 2);
    if (Take(Fault::DoubleStart)) answer.insert(answer.begin(), 0xAA);
    // The noise holds 0x55 0xAA, the start of a request, but no 0xAA 0x55, so the answer's own
    // start is the first one in the delivery.
    if (Take(Fault::NoiseBeforeStart)) answer.insert(answer.begin(), {0x13, 0x55, 0xAA, 0x00, 0x7F});

    std::vector<Delivery> out{{delay, answer}};
    if (Take(Fault::LateAnswer)) out.push_back({delay + kLateGapMs, answer});
    return out;
}

}  // namespace sim
