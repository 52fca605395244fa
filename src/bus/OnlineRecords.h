#pragma once
// What the router and service-filter editors read from a card while online:
// the services and PIDs of its inputs, the live input status, PID lists with
// their measured values, dynamic PID remaps and the CAM blocks. One instance
// each for the card being edited; never stored in the project file.
#include <cstdint>

#include "model/StreamBlocks.h"

// ComponentEntry: one component of a service, and one PID of an input's whole stream.
struct StreamEntry {
    void* treeItem = nullptr;
    int passed = 0;
    int isNew = 0;
    int referenced = 0;       // PID tables only: the PID belongs to a service of the input
    int blocked = 0;
    uint16_t streamType = 0;  // stream_type, or kind | class << 8 (256 PMT, 257 PCR, 258 ECM)
    uint8_t occurrence = 0;   // typeOrdinal: earlier components of the service with the same type
    uint16_t pid = 0;
    int scrambled = 0;
    int remapped = 0;         // pidRemapped
    uint16_t newPid = 0;
    uint16_t caSystemId = 0;
    uint32_t rate = 0;        // bit/s
    char language[5] = {};    // the four extra bytes of the card, terminated
};

// Stream types the program gives the components that are no elementary stream.
enum : uint16_t {
    kStreamTypePmt = 0x100,
    kStreamTypePcr = 0x101,
    kStreamTypeEcm = 0x102,
    kStreamTypeEmm = 0x103,
};

// ServiceInfoEntry: one service of an input with its components.
struct InputServiceEntry {
    static constexpr int kMaxNameLength = 75;
    static constexpr int kMaxStreams = 64;

    void* treeItem = nullptr;
    char name[kMaxNameLength + 1] = {};
    int passed = 0;
    int newStreams = 0;       // hasNewComponents: some component is new
    uint16_t serviceId = 0;
    uint8_t serviceType = 0;
    int scrambled = 0;
    int idRemapped = 0;       // sidRemapped: newServiceId replaces the id
    uint16_t newServiceId = 0;
    uint32_t serviceRate = 0;
    int streamCount = 0;
    StreamEntry streams[kMaxStreams];
};

struct InputServiceTable {
    static constexpr int kMaxServices = 128;
    static constexpr int kMoreServices = 129;   // the card reported more than 128
    static constexpr int kMaxEmms = 16;

    uint8_t flags = 0;   // bit 0 valid, bit 1 still collecting, bits 4-7 optional parts present
    void* rootItem = nullptr;
    uint8_t filled = 0;
    uint16_t tsId = 0;
    uint16_t onId = 0;
    int rootPassed = 0;   // rootChecked
    int rootNew = 0;
    uint32_t totalRate = 0;
    int emmCount = 0;
    struct {
        uint16_t caSystemId;
        uint16_t pid;
    } emms[kMaxEmms] = {};
    int serviceCount = 0;
    InputServiceEntry services[kMaxServices];
};

struct InputPidTable {
    static constexpr int kMaxPids = 512;
    static constexpr int kNotRead = 513;   // also: the card listed 512 PIDs or more

    uint8_t flags = 0;
    uint32_t totalRate = 0;
    int count = 0;
    StreamEntry entries[kMaxPids];
};

// The PIDs whose data rates a card measures, and the values it answered.
struct PidRateTable {
    static constexpr int kMaxPids = 512;
    int count = 0;
    uint16_t pids[kMaxPids + 1] = {};
    uint16_t values[kMaxPids] = {};
};

// The fields of SignalMeasurement a reading filled (bits of `measured`).
enum MeasuredField : uint32_t {
    MfInputA = 1u << 0,       // statusA and the A words
    MfInputB = 1u << 1,       // statusB and the B words
    MfStatus = 1u << 2,       // streamStatus (and tableInput)
    MfLevel = 1u << 3,        // levelDbuv
    MfCn = 1u << 4,           // cnTenths
    MfBer = 1u << 5,          // berMantissa and berExponent
    MfBerValue = 1u << 6,     // berValue
    MfLevelTenths = 1u << 7,
    MfPerCount = 1u << 8,
    MfPerSeconds = 1u << 9,
    MfSymbolRate = 1u << 10,
    MfMode = 1u << 11,        // modeByte
    MfTemperature = 1u << 12,
    MfUpTime = 1u << 13,
};

// The last signal-quality reading of a card input: the card functions fill
// the A and B halves, the table tags and the XML answer the named stream
// fields. Each field has one meaning whichever reader filled it, so a dialog
// that reads two tags in one tick sees both. A reader clears the record
// first (ClearSignalMeasurement): a field the answer did not carry then has
// no bit in `measured` and is shown as no value, never as the last input's
// value or as a zero.
struct SignalMeasurement {
    uint8_t statusA = 0;        // bit 0 DVB-S2, bit 1 no signal, bits 2-6 MODCOD / 2-5 code rate, bit 7 pilot
    uint16_t wordA1 = 0;        // error reading (24-bit counts: low byte = upper 8 bits, bits 8-10 code rate)
    uint16_t wordA2 = 0;        // lower 16 bits of the error count; DVB-S2 satellite: noise bits 0-2, amplitude 8-15
    uint16_t wordA3 = 0;        // C/N in 0.1 dB or a raw reading
    uint8_t statusB = 0;
    uint16_t wordB1 = 0, wordB2 = 0, wordB3 = 0;
    uint8_t tableInput = 0;     // echo byte of a table reading
    uint8_t streamStatus = 0;   // lockStatus: as statusA
    uint8_t levelDbuv = 0;      // signalLevel
    uint16_t cnTenths = 0;      // 0.1 dB; signed for DVB-S2
    uint8_t berExponent = 0, berMantissa = 0;   // mantissa in tenths x 10^-exponent
    uint16_t levelTenths = 0;   // 0.1 dBµV
    uint32_t perCount = 0;      // packetErrors
    uint32_t perSeconds = 0;
    double berValue = 0;        // bitErrorRate
    float temperature = 0;
    char upTime[16] = {};
    uint16_t symbolRateKs = 0;  // measuredSymbolRate, kS/s
    uint8_t modeByte = 0;       // DVB-C bits 4-6 constellation; DVB-T bits 4-5 FFT, 6-7 constellation, 0-2 guard
    uint32_t measured = 0;      // MeasuredField bits of the fields the reading filled

    bool Has(uint32_t fields) const { return (measured & fields) == fields; }
};

inline constexpr int kOnlineSets = 4;     // one per output tab
inline constexpr int kOnlineInputs = 4;

extern InputServiceTable g_inputServices[kOnlineSets][kOnlineInputs];
extern InputPidTable g_inputPids[kOnlineSets][kOnlineInputs];
extern SignalMeasurement g_signalMeasurement;        // g_onlineInputStatus
// Empties g_signalMeasurement before a reading.
void ClearSignalMeasurement();
// g_pidRates, g_pidRateLists: one list per input A to D (index = input number - 1).
extern PidRateTable g_onlinePidLists[kOnlineInputs];
// g_dynamicPidRemaps: the DynamicRemapTable of the four-channel router cards,
// a count and the (input PID, output PID) pairs per output and input.
extern PidRemapBlock g_onlinePidRemaps[4][4];        // [output][input] as the card reports them
extern ServiceComponentBlock g_onlineComponents[2];  // g_camSlotInfo: the CamSlotInfo record of each CAM slot
// g_detailedServiceInfo, g_extendedServiceInfo: the service request also asks
// for types and languages.
extern int g_requestServiceDetails;
