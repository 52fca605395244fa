#pragma once
// A simulated head end for the bus tests: base units with their card slots,
// SAT-IF fields and the bus controller, each answering bus requests from its
// own store image. Faults that a test switches on change the next answers
// the way a noisy or slow line or a confused device would.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace sim {

using Bytes = std::vector<uint8_t>;

// A request as the device sees it: bytes 6 .. L+1 are data.
struct Request {
    uint8_t address = 0;
    uint8_t command = 0;
    Bytes data;
};

// What a device answers: a status and the data after it. A silent device sends nothing.
struct Reply {
    uint8_t status = 0;
    Bytes data;
    bool silent = false;
};

class Device {
public:
    explicit Device(uint8_t address) : address(address) {}
    virtual ~Device() = default;
    virtual Reply Answer(const Request& rq) = 0;
    uint8_t address;
    // A device given a new address answers under the one it was asked at;
    // with this set it answers from the new one already.
    bool answersFromNewAddress = false;
    // Commands the device stays silent to, as a part that has failed.
    std::set<uint8_t> silentTo;
};

// A device whose data are registers: a read command returns one, its write
// command replaces it. Indexed registers carry the index in the first data
// byte of the request and echo it in the answer.
class RegisterDevice : public Device {
public:
    using Device::Device;
    void DefineRegister(uint8_t readCode, bool indexed, int size, int writeCode = -1);
    Bytes& Register(uint8_t readCode, int index = 0);
    Reply Answer(const Request& rq) override;
    // Requests with commands the device knows nothing about, newest last.
    std::vector<Request> otherCommands;

private:
    struct Definition {
        bool indexed = false;
        int size = 0;
    };
    std::map<uint8_t, Definition> definitions_;
    std::map<uint8_t, uint8_t> writeToRead_;
    std::map<std::pair<uint8_t, int>, Bytes> values_;
};

// One card slot of a base unit.
struct SimCard {
    uint8_t type = 0;                 // installed card, 0 = empty slot
    std::array<uint8_t, 27> payload{};   // the card bytes of the read answer (bytes 7..33)
    std::array<uint8_t, 5> identity{};
    std::array<uint8_t, 4> status{};
    int restarts = 0;
    // The card answers this many more card commands and is then pulled from
    // its slot (the slot answers as an empty one); -1: it stays.
    int answersBeforePull = -1;
    bool notAnswering = false;          // every card command is answered 0x90
    std::vector<Bytes> functionCalls;   // card-function requests, n and code first
    std::vector<Bytes> blocks;          // table and XML blocks received
    // First-generation cards (type 96) answer their software version in the
    // record byte +38 (0x80 plus two BCD digits), whatever was written there.
    int versionByte = -1;

    // A word of four BCD digits of the record answer, the low pair first.
    int RecordWord(size_t at) const;
};

// The behaviour of a kind of card. The default answers the card commands
// every card knows; a family overrides Command for what it does differently.
class CardFamily {
public:
    virtual ~CardFamily() = default;
    // rq.data[0] is the slot + 1.
    virtual Reply Command(SimCard& card, const Request& rq);
};

class HeadEnd;

class BaseUnit : public RegisterDevice {
public:
    BaseUnit(HeadEnd& headEnd, uint8_t address, uint16_t deviceCode);
    Reply Answer(const Request& rq) override;
    SimCard& InsertCard(int slot, uint8_t type);
    // Whether the unit's device code names a unit that measures its temperature (0xF4).
    bool HasTemperatureSensors() const;

    uint16_t deviceCode;
    std::array<uint8_t, 2> version{0x01, 0x20};
    std::array<SimCard, 8> cards{};
    // At most this many data bytes of its status register (0xF2) are
    // answered; a unit may send fewer than the 17 the program reads.
    size_t statusBytes = SIZE_MAX;

    // The multiswitch control of a five-slot unit answers the card-record
    // read and write of data byte 1 (on the wire they look like slot 1's card
    // commands, so a test says which of the two is installed).
    bool multiswitchControl = false;
    std::array<uint8_t, 7> multiswitch{};   // DiSEqC 2.0 and the five switch codes, one spare byte
    std::vector<Bytes> multiswitchWrites;   // the data of each write, slot byte first
    // Runs before the unit answers a request (a test's event at that moment).
    std::function<void(const Request&)> onRequest;

private:
    HeadEnd& headEnd_;
};

class SatIfField : public RegisterDevice {
public:
    explicit SatIfField(uint8_t address);
    Reply Answer(const Request& rq) override;

    std::array<uint8_t, 2> version{0x14, 0x02};
    bool oneModule = false;           // configuration bit 2 (two SAT modules) clear
    int configuration = -1;           // the configuration byte as is, when set (else from oneModule)
    std::array<uint8_t, 2> temperatures{0, 0};   // sensors 1 and 2 (bytes 0 and 2 of 0xF4), °C
    std::array<uint8_t, 2> currents{35, 120};   // present supply currents of X and Y, 10 mA
    uint8_t maxCurrent = 30;          // the device's maximum supply current, 50 mA
    int silentCommand = -1;           // a command the field leaves unanswered
    size_t statusBytes = SIZE_MAX;    // at most this many bytes of its status answer (0xF2)

    // The settings register (0x00) holds seven bytes per input, X first:
    // attenuation, equaliser, supply monitoring, lower and upper alarm
    // threshold (50 mA), two bytes the field keeps.
    static constexpr size_t kInputSettingsSize = 7;
    static constexpr size_t kMonitoringAt = 2;
    static constexpr size_t kLowerAlarmAt = 3;
    static constexpr size_t kUpperAlarmAt = 4;
};

class BusController : public RegisterDevice {
public:
    BusController();
    Reply Answer(const Request& rq) override;
    Bytes lastIdentification;
    uint16_t deviceCode = 0x1004;
    std::array<uint8_t, 2> version{0x04, 0x10};   // major, minor (BCD)
    // Data bytes of the NIT settings answer (0xD0); older controllers send 9 or 10.
    size_t nitSettingsBytes = 11;
    // Commands the controller refuses with a status of its own.
    std::map<uint8_t, uint8_t> refusedCommands;
    // The cable NIT it generated (whole sections, table_id first), read with
    // 0xCD in 64-byte pieces; with none, 0xCD answers its register. While
    // switching it has no valid NIT and answers 0xFF.
    std::vector<Bytes> nitSections;
    bool nitSwitching = false;
};

enum class Fault {
    NoiseBeforeStart,   // line noise ahead of the start bytes
    DoubleStart,        // AA AA 55 as start
    WrongHeaderCheck,   // the request arrives with a broken header check: the device stays silent
    WrongDataCheck,     // the answer's check byte is wrong
    ShortAnswer,        // L = 2: no status, no check
    OverLongAnswer,     // two bytes more than L announces
    LongLength,         // L announced as 200; 147 bytes follow
    Truncated,          // L announced, the last bytes never come
    NoAnswer,
    LateAnswer,         // a copy of the answer comes again 30 ms later, after the exchange has ended
    OtherAddress,       // the answer names the address `param`
    OtherCommand,       // the answer names the command `param`
    Status,             // the device answers with status `param`
    SlowAnswer,         // the answer comes after `param` milliseconds
    Babble,             // instead of an answer `param` bytes of garbage (64 KB when 0) at 19200 baud, 0xAA among them
    // Instead of the answer, the late answer of the last write (odd command)
    // the head end answered, as a relay that held it back delivers it; before
    // any write, the device's answer to a write into slot 1 (AA 55 05 a 03 00 01 c).
    StaleWriteAnswer,
};

// The bytes a link delivers for one request, in pieces after a delay each
// (counted from the request).
struct Delivery {
    uint32_t delayMs = 0;
    Bytes bytes;
};

class HeadEnd {
public:
    HeadEnd();
    BaseUnit& AddUnit(uint8_t address, uint16_t deviceCode = 0x6001);
    SatIfField& AddField(uint8_t address);
    BusController& AddController();
    BaseUnit* Unit(uint8_t address);
    SatIfField* Field(uint8_t address);
    BusController* Controller();

    // The family of the given card types; the default family answers the others.
    void SetCardFamily(std::initializer_list<int> types, std::shared_ptr<CardFamily> family);
    CardFamily& FamilyOf(uint8_t type);

    // Switches a fault on for the next `times` answers (-1: until cleared).
    void Inject(Fault fault, int times = 1, int param = 0);
    void ClearFaults();

    // The answer deliveries for one complete request frame; none = silence.
    std::vector<Delivery> Respond(const uint8_t* frame, int size);
    // Bytes of a request frame still to come after `size` bytes (0 when complete).
    static int MissingBytes(const uint8_t* frame, int size);

    // Request frames received, oldest first.
    std::vector<Bytes> requests;
    std::mutex mutex;   // taken by links that serve from another thread

private:
    struct ActiveFault {
        Fault fault;
        int remaining;
        int param;
    };
    Device* Find(uint8_t address);
    bool Take(Fault f, int* param = nullptr);

    std::vector<std::unique_ptr<Device>> devices_;
    std::map<int, std::shared_ptr<CardFamily>> families_;
    std::shared_ptr<CardFamily> defaultFamily_;
    std::vector<ActiveFault> faults_;
    Bytes lastWriteAnswer_;
};

// An answer frame for a reply: AA 55 L address command status data check.
Bytes BuildAnswer(uint8_t address, uint8_t command, const Reply& reply);

}  // namespace sim
