#pragma once
// What the bus-controller dialogs compute without a window: the settings
// record of commands 0x90/0x91, the texts of the controller's type and
// version, the number of time partitions by version, the SMS info text in
// its two halves, the candidate cards of time partitioning, switching-time
// texts and their order, the card clock's texts, and the steps of dialling
// a remote head end.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/StoreRecords.h"

// The fields of the bus-controller block (g_busController) that the
// configuration dialogs use: the store's names and the ones of these dialogs.
struct ControllerFields {
    static constexpr size_t kModemType = BusControllerBlock::kModemType;   // 0 analogue, 1 GSM, 2 IP gateway
    static constexpr size_t kControllerGeneration = BusControllerBlock::kControllerGeneration;
    static constexpr size_t kRingIndex = 2;              // u8: calls are taken at ring index + 1 (0..8)
    static constexpr TextField kIdentificationCode{3, 9};
    static constexpr TextField kSimPin{12, 7};           // up to 6 digits
    static constexpr TextField kInfoTextFirst{19, 31};   // SMS info text, characters 1-30
    static constexpr TextField kPhoneNumbers = BusControllerBlock::kPhoneNumbers;   // SMS alarm number k: Entry(k)
    static constexpr int kPhoneNumberCount = 3;
    static constexpr size_t kAlarmConditions = 113;      // u8: bit 0 device, bit 1 input signal, bit 2 temperature
    static constexpr size_t kTemperatureThreshold = 114; // u8, °C
    static constexpr size_t kTimeReferenceAddress = 115; // u8: bus address of the reference card's unit, 0 = none
    static constexpr size_t kTimeReferenceSlot = 116;    // u8: its slot byte (slot + 1, bit 7 channel B)
    static constexpr int kTimePartitionCount = BusControllerBlock::kTimePartitionCount;
    static constexpr int kSwitchingTimes = 6;            // per partition: unit address (0 = unused), slot byte, minutes
    static constexpr TextField kInfoTextSecond{358, 31}; // SMS info text, characters 31-60
    static constexpr TextField kServiceNumber{389, 21};  // e-mail service number
    static constexpr TextField kEmailAddresses{410, 33}; // address k: Entry(k)
    static constexpr int kEmailAddressCount = 3;
    // The controller's version (major, minor; BCD) in the first HardwareInfo record.
    static constexpr size_t kVersionInHardwareInfo = 4;

    // Switching time t of partition p: u8 address, u8 slot byte, u16 minutes.
    static constexpr size_t SwitchingTime(int p, int t) {
        return BusControllerBlock::kTimePartitions + BusControllerBlock::kTimePartitionSize * static_cast<size_t>(p) +
               4 * static_cast<size_t>(t);
    }
};
static_assert(ControllerFields::SwitchingTime(ControllerFields::kTimePartitionCount, 0) ==
              ControllerFields::kInfoTextSecond.offset);
static_assert(ControllerFields::kEmailAddresses.Entry(ControllerFields::kEmailAddressCount).offset == 509);

// --- Settings record --------------------------------------------------------------------

inline constexpr int kSettingsRecordSize = 20;
inline constexpr int kRingChoices = 9;   // "1. Klingelzeichen" .. "9. Klingelzeichen"

// The ring byte of the record: 2 x (index + 1) - 1; read back shifted right by one.
uint8_t RingByte(int ringIndex);
int RingIndexOfByte(uint8_t ringByte);

// The record from the block; the PIN goes out for the GSM modem only.
void BuildSettingsRecord(const BusControllerBlock& block, int ringIndex, uint8_t (&record)[kSettingsRecordSize]);
// The record into the block: identification code, ring, modem type, PIN
// (a byte that is no ASCII digit is stored as 0), alarm and time reference.
void ApplySettingsRecord(const uint8_t (&record)[kSettingsRecordSize], BusControllerBlock& block);

// Marks the project modified when the bus-controller block differs from the
// copy a dialog took when it opened.
void MarkModifiedIfChanged(const BusControllerBlock& opening);

// --- Type and version -------------------------------------------------------------------

inline constexpr uint16_t kFirstControllerCode = 0x1001;   // + generation
// A device code of one of the four bus-controller generations.
bool IsControllerDeviceCode(int deviceCode);

// "NK 1" .. "NK 4", "NK 3 (IP-Gateway)", or "Kein Bussystem".
QString ControllerTypeText(bool busSystem, int generation, int modemType);
// The controller is reached over TCP/IP: the fourth generation, or the
// third as an IP gateway.
bool ControllerOnLan(int generation, int modemType);
// Four digits with a point after the second: 0x07, 0x12 give "07.12".
QString ControllerVersionText(uint8_t major, uint8_t minor);

// Time partitions a read fetches: 10 from minor version 0x14 on or for the
// third and fourth generation, else 4.
int PartitionsToRead(uint8_t minor, int generation);
// Time partitions a program sends: 4 to a second generation below minor
// version 0x14, else 10.
int PartitionsToProgram(uint8_t minor, int generation);

// --- SMS alarm --------------------------------------------------------------------------

// The info text: the first half directly followed by the second.
QByteArray InfoText(const BusControllerBlock& block);
// Splits at most 60 characters: 30 into the first half, the rest into the
// second (cleared when the text is 30 characters or shorter).
void StoreInfoText(BusControllerBlock& block, const QByteArray& text);
// The temperature threshold read as "%d" would read it, truncated to 8 bits;
// false when the text starts with no number.
bool ParseThreshold(const QString& text, uint8_t& threshold);

// --- Time partitioning ------------------------------------------------------------------

inline constexpr int kMaxCandidates = 130;

// A card channel that may switch or give the time.
struct SwitchingCandidate {
    QString name;       // up to 20 characters
    QString channel;    // output-channel text, up to 4 characters
    uint8_t address = 0;   // bus address of its unit
    int unit = 0;
    uint8_t slotByte = 0;  // slot + 1, bit 7 for channel B
};

struct CandidateLists {
    std::vector<SwitchingCandidate> switching;   // cards that share an output channel
    std::vector<SwitchingCandidate> reference;   // cards whose clock the controller can use
};

// Both lists from the planned project and the channel raster.
CandidateLists BuildCandidateLists();

// "K 5 - ARD": output channel and name.
QString CandidateText(const SwitchingCandidate& c);
// "001 - 3. Karte" for the reference; "001 - 3. Karte - Kanal A" for a switching entry.
QString SlotInfoText(uint8_t address, uint8_t slotByte, bool reference);

// "6:30": hours without leading zero, minutes with two digits (the typed
// times are read by ReadClockTime).
QString SwitchingTimeText(int minutes);
// Brings the used switching times of partition p into ascending order;
// unused rows keep their places.
void OrderPartition(BusControllerBlock& block, int p);
// No partition has its first switching time in use.
bool NoPartitionInUse(const BusControllerBlock& block);

// The card clock of code 162: "07:45", or "? : ?" when the card reports no time.
QString CardClockText(uint8_t status, const uint8_t (&time)[2]);
// "%2d.%02d.%4d" of a Modified Julian Date.
QString CardDateText(int mjd);
// One line of the time-test file, CR LF included.
QByteArray TimeTestLine(const QDateTime& pc, const QString& cardTime);

// --- Dialling a remote head end ---------------------------------------------------------

// Dial states: 0 idle, 1..3 modem set-up, 4 dial.
enum DialState : int { DialIdle = 0, DialInitEcho = 1, DialInitDtr = 2, DialInitResults = 3, DialCall = 4 };

struct DialStep {
    int progress = 0;
    std::vector<int> commands;   // ModemCommand codes, in order
};
// The set-up commands of states 1..3 and the progress they show.
DialStep SetUpStep(int state);

enum class DialOutcome { Connected, Busy, Failed };
// Judges the first 7 characters of the dial answer: "connect" or "CONNECT"
// connects, "busy" in small letters is a busy line, anything else failed.
DialOutcome JudgeDialAnswer(const QByteArray& answer);

inline constexpr int kMaxPhoneNumberLength = 15;
// The number the dial may carry: at most 15 characters the dial command
// accepts.
bool PhoneNumberAccepted(const QByteArray& number);

// Ticks of the idle watchdog (10 s each) after which the line is dropped.
inline constexpr int kIdleTicksToHangUp = 28;
