#pragma once
// The fixed-layout records of the configuration store. The project file
// writes them byte for byte and the devices send and expect the same bytes,
// so every offset and width here is at the same time a file and bus format.
// Bytes no constant names are reserved: zero after a reset, otherwise kept.
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "model/StoreBytes.h"

constexpr int kMaxUnits = 20;               // base units of a project
constexpr int kSlotsPerUnit = 8;            // card slots of a base unit
constexpr int kMaxSatIfFields = 20;         // SAT-IF pre-distribution fields
constexpr int kSatInputsPerUnit = 16;
constexpr uint8_t kUnaddressedUnit = 241;   // bus address of a unit not yet addressed

// ---------------------------------------------------------------------------
// Project block (g_project)
struct ProjectBlock : ByteRecord<ProjectBlock> {
    uint8_t b[824];

    static constexpr size_t kRevision = 0;                  // u8, 86 written
    static constexpr TextField kSiteName1{1, 31};
    static constexpr TextField kSiteName2{32, 31};
    static constexpr TextField kSiteStreet{63, 31};
    static constexpr TextField kSitePlace{94, 31};
    static constexpr size_t kUnitCount = 128;               // i32, 0..20
    static constexpr size_t kHasBusSystem = 132;            // i32, 0/1
    static constexpr TextField kModemPhoneNumber{136, 21};
    static constexpr TextField kIdentificationCode{157, 9};
    static constexpr size_t kBusAddresses = 166;            // u8[20]
    static constexpr size_t kNitOptions = 188;              // u8 option bits
    static constexpr size_t kNetworkId = 192;               // i32
    static constexpr TextField kNetworkName{196, 51};
    static constexpr size_t kModemComPort = 247;            // u8, 1..50
    static constexpr size_t kChannelOverviewPlacement = 248;  // 10 bytes: flags, -, 4 x u16 from +2
    static constexpr size_t kPlanningUnit = 258;            // u8: bit 7 valid, bits 0-6 unit
    static constexpr size_t kPlanningRect = 260;            // i16 x 4: left, top, width, height
    static constexpr size_t kSatIfFieldCount = 276;         // u8, 0..20
    static constexpr size_t kMtpPasswordSet = 277;          // u8
    static constexpr size_t kMtpPassword = 278;             // u8[7]
    static constexpr size_t kMtpPasswordLength = 7;
    static constexpr size_t kNitPid = 286;                  // u16
    static constexpr size_t kNitSourceAddress = 288;        // u8 bus address of the NIT's source unit
    // nitPidFlags: bit 7 (channel B) also sets the NIT mode word of the SI
    // configuration to 10 instead of 9.
    static constexpr size_t kNitSourceSlot = 289;           // u8 slot 1-8, +0x40 outputs C/D, +0x80 channel B
    static constexpr size_t kNitFrequencyOrderCount = 290;  // u8 entries of the NIT frequency order
    static constexpr size_t kNitFrequencies = 292;          // i32[112], MHz as three BCD digits
    static constexpr int kNitFrequencyCount = 112;
    static constexpr TextField kBusControllerIp{740, 16};
    static constexpr size_t kUseTcpIp = 756;                // i32, 0/1
    static constexpr TextField kTvNormName{760, 21};
    static constexpr TextField kLoginUser{781, 16};
    static constexpr TextField kLoginPassword{797, 16};
    static constexpr size_t kStoreLoginPassword = 816;      // i32, 0/1
    static constexpr size_t kSaveTickCount = 820;           // u32

    uint8_t BusAddress(int unit) const { return U8(kBusAddresses + static_cast<size_t>(unit)); }
    void SetBusAddress(int unit, uint8_t a) { SetU8(kBusAddresses + static_cast<size_t>(unit), a); }
    int32_t NitFrequency(int i) const { return I32(kNitFrequencies + 4 * static_cast<size_t>(i)); }
    void SetNitFrequency(int i, int32_t v) { SetI32(kNitFrequencies + 4 * static_cast<size_t>(i), v); }
};

// ---------------------------------------------------------------------------
// One SAT input of a base unit; SAT-IF fields use the same layout.
struct SatInputEntry : ByteRecord<SatInputEntry> {
    uint8_t b[28];

    static constexpr TextField kSatelliteName{0, 16};   // "unbelegt" = no satellite
    static constexpr size_t kInputSettings = 16;        // 4 bytes
    static constexpr size_t kBand = 20;                 // 'h', 'H', 'v', 'V'
    static constexpr TextField kLncOscillator{21, 7};   // MHz as text
};

struct UnitHeader : ByteRecord<UnitHeader> {
    uint8_t head[4];
    SatInputEntry satInputs[kSatInputsPerUnit];
    uint8_t tail[182];

    static constexpr size_t kDeviceType = 0;      // u8: 0 W-5, 1 M16, 2 W-8, 3 ZR1, 4 W-2 twin, 16 external
    static constexpr size_t kSupplyFlags = 1;     // u8
    static constexpr size_t kSatInputs = 4;       // SatInputEntry[16]
    static constexpr size_t kUnitFlags = 452;     // u8
    static constexpr TextField kUnitName{453, 17};
    static constexpr size_t kUnitSettings = 470;  // 164 bytes of distribution and DiSEqC settings
    static constexpr size_t kUnitSettingsSize = 164;
};

// Device types of the base units (UnitHeader::kDeviceType).
enum UnitDeviceType : uint8_t {
    kDeviceFiveSlot = 0,
    kDevice16Input = 1,
    kDeviceEightSlot = 2,
    kDeviceOneSlot = 3,
    kDeviceTwoSlotTwin = 4,
    kDeviceExternal = 16,
};

// ---------------------------------------------------------------------------
// The record of one plug-in card, as the card sends it (bus command 0) and
// receives it (command 3). Channel A's fields lie from 0, channel B's from
// 806; several names share an offset because card families read the bytes
// differently. BcdWords hold the low pair first.
struct CardRecord : ByteRecord<CardRecord> {
    uint8_t b[1616];

    // Channel A
    static constexpr TextField kName{0, 21};
    static constexpr TextField kOutputChannel{21, 5};      // "frei" = none
    static constexpr size_t kCardType = 26;                // u8 CardTypeCode, 0 = empty slot
    static constexpr size_t kInputFrequency = 27;          // BcdWord, MHz
    static constexpr size_t kFlags = 29;                   // u8: bits 0-1 input X/Y, bit 4 off, bit 5 option
    static constexpr size_t kFlags2 = 30;                  // u8, type 88
    static constexpr size_t kAudioSubcarrier1 = 30;        // BcdWord
    static constexpr size_t kOutputFrequency2 = 32;        // BcdWord, type 88
    static constexpr size_t kAudioSubcarrier2 = 32;        // BcdWord
    static constexpr size_t kHardwareFlags = 32;           // u8
    static constexpr size_t kPalParams = 33;               // u8[3]
    static constexpr size_t kAudioMode = 34;               // u8
    static constexpr size_t kAudioOptions = 35;            // u8
    static constexpr size_t kOutputFrequency = 36;         // BcdWord, 0.1 MHz (FM form on FM cards)
    static constexpr size_t kInputIndex = 38;              // u8
    static constexpr size_t kVariant = 39;                 // u8 ASCII digit
    static constexpr size_t kInputSymbolRate = 40;         // BcdWord
    static constexpr size_t kInputMode = 42;               // u8 (code rate)
    static constexpr size_t kOutputModulation = 43;        // u8
    static constexpr size_t kOutputSymbolRate = 44;        // BcdWord
    static constexpr size_t kPalOptions = 45;              // u8
    static constexpr TextField kProgramNames{46, 21};      // x 9; use kProgramNames.Entry(i)
    static constexpr TextField kFmProgramNames{46, 21};    // x 8
    static constexpr int kProgramNameCount = 9;
    static constexpr TextField kOutputChannel2{67, 5};     // type 88
    static constexpr size_t kDecoderPids = 236;            // u16[4], bit 15 valid
    static constexpr size_t kTsId = 244;                   // u16
    static constexpr size_t kOnId = 246;                   // u16
    static constexpr size_t kAvParams = 254;               // 7 bytes
    static constexpr size_t kLockMode = 261;               // u8
    static constexpr size_t kLockTsId = 262;               // u16
    static constexpr size_t kLockOnId = 264;               // u16
    static constexpr size_t kParamWords = 266;             // u16[10]
    static constexpr size_t kRdsSettings = 266;            // u16
    static constexpr size_t kRdsPi = 268;                  // u16
    static constexpr size_t kFmPrograms = 286;             // 4 bytes x 8
    static constexpr size_t kFmOutputBlock = 294;          // 24 bytes
    static constexpr size_t kRevisionFlags = 320;          // u8
    static constexpr size_t kParamsStored = 395;           // u8
    static constexpr size_t kLevels = 396;                 // 8 or 10 bytes
    static constexpr size_t kOutputLevel = 396;            // u8
    static constexpr size_t kOutputLevelBQam = 397;        // u8, types 149-156, 192, 195
    static constexpr size_t kOutputExtra = 400;            // 4 bytes, types 149-156
    static constexpr size_t kOutputLevelB = 401;           // u8, the other types
    static constexpr size_t kPictureLevels = 396;          // 2 bytes
    static constexpr size_t kPictureLevels34 = 401;        // 2 bytes
    static constexpr size_t kExt8 = 406;                   // 8 bytes
    static constexpr size_t kExt3 = 414;                   // 3 bytes
    static constexpr size_t kPidFilter = 554;              // u16 count + u16[32]
    static constexpr size_t kSidFilter = 620;              // u16 count + u16[64]
    static constexpr size_t kFmServiceIds = 622;           // u16[8]
    static constexpr size_t kPidRemap = 750;               // u16 count + 8 x {u16, u16}
    static constexpr size_t kExtraPids = 752;              // u16[8]
    static constexpr size_t kFmRdsWords = 752;             // 8 x {u16, u16}
    static constexpr size_t kCatIds = 784;                 // u16 count + u16[10]
    static constexpr size_t kFmRdsType = 786;              // u16[8]

    // Channel B
    static constexpr TextField kNameB{806, 21};
    static constexpr TextField kOutputChannelB{827, 5};
    static constexpr size_t kInputFrequencyB = 833;        // BcdWord
    static constexpr size_t kFlagsB = 835;                 // u8
    static constexpr size_t kFlags2B = 836;                // u8, type 88
    static constexpr size_t kAudioSubcarrier1B = 836;      // BcdWord
    static constexpr size_t kOutputFrequency2B = 838;      // BcdWord, type 88
    static constexpr size_t kAudioSubcarrier2B = 838;      // BcdWord
    static constexpr size_t kPalParamsB = 839;             // u8[3]
    static constexpr size_t kAudioModeB = 840;             // u8
    static constexpr size_t kAudioOptionsB = 841;          // u8
    static constexpr size_t kInputSymbolRateB = 842;       // BcdWord
    static constexpr size_t kInputModeB = 844;             // u8
    static constexpr size_t kOutputModulationB = 845;      // u8
    static constexpr size_t kOutputSymbolRateB = 846;      // BcdWord
    static constexpr size_t kPalOptionsB = 847;            // u8
    static constexpr size_t kOutputFrequencyB = 848;       // BcdWord
    static constexpr size_t kInputIndexB = 850;            // u8
    static constexpr TextField kProgramNamesB{852, 21};    // x 9
    static constexpr TextField kServiceName{852, 21};      // DVB-to-PAL and FM cards: channel A's service
    static constexpr TextField kFmRdsTexts{852, 21};       // x 8
    static constexpr TextField kOutputChannel2B{873, 5};   // type 88
    static constexpr TextField kRdsPsName{915, 8};
    static constexpr TextField kServiceNameB{936, 21};
    static constexpr size_t kDecoderPidsB = 1042;          // u16[4]
    static constexpr size_t kTsIdB = 1050;                 // u16
    static constexpr size_t kOnIdB = 1052;                 // u16
    static constexpr size_t kLockTsIdB = 1058;             // u16
    static constexpr size_t kLockOnIdB = 1060;             // u16
    static constexpr size_t kParamWordsB = 1062;           // u16[10]
    static constexpr size_t kRdsPiB = 1064;                // u16
    static constexpr size_t kCardBlock1 = 1082;            // 24 bytes
    static constexpr size_t kFmProgramOptions = 1082;      // 8 x 5 bytes
    static constexpr size_t kCardBlock2 = 1107;            // 24 bytes
    static constexpr size_t kExt8B = 1132;                 // 8 bytes
    static constexpr size_t kCardBlock3 = 1140;            // 15 bytes: the sound block
    static constexpr size_t kSoundStandard = 1140;         // u8
    static constexpr size_t kSoundCarrier1 = 1141;         // 24 bits, high byte first
    static constexpr size_t kSoundCarrier2 = 1144;         // 24 bits, high byte first
    static constexpr size_t kSoundLevel1A = 1147;          // i16, high byte first
    static constexpr size_t kSoundLevel2A = 1149;
    static constexpr size_t kSoundLevel1B = 1151;
    static constexpr size_t kSoundLevel2B = 1153;
    static constexpr size_t kExtParamsRead = 1160;         // u8
    static constexpr size_t kExtraParamsRead = 1161;       // u8
    static constexpr size_t kRdsTimeSignal = 1162;         // u8
    static constexpr size_t kFmProgramOptions2 = 1163;     // u8[2][8]
    static constexpr size_t kExt3B = 1213;                 // 3 bytes
    static constexpr size_t kBarkerFlags = 1363;           // u8
    static constexpr size_t kPidFilterB = 1364;            // u16 count + u16[32]
    static constexpr size_t kSidFilterB = 1430;            // u16 count + u16[64]
    static constexpr size_t kFmServiceIds2 = 1432;         // u16[8]
    static constexpr size_t kPidRemapB = 1560;             // u16 count + 8 x {u16, u16}
    static constexpr size_t kExtraPidsB = 1562;            // u16[8]
    static constexpr size_t kCatIdsB = 1594;               // u16 count + u16[10]

    // Capacities of the lists behind the counts above.
    static constexpr int kPidFilterCapacity = 32;
    static constexpr int kSidFilterCapacity = 64;
    static constexpr int kPidRemapCapacity = 8;
    static constexpr int kCatIdCapacity = 10;
};

// DiSEqC and multiswitch settings of a unit's inputs: two multiswitches of
// twelve bytes each (Extern 1-5 from 0, Extern 6-10 from 12).
struct MultiswitchData : ByteRecord<MultiswitchData> {
    uint8_t b[56];

    static constexpr size_t kSwitchStride = 12;   // multiswitch k starts at 12 k
    static constexpr size_t kDiseqc20 = 0;        // u8 0/1, from the switch's start
    static constexpr size_t kSwitchCodes = 1;     // u8[5]: bit 0 18 V, bit 1 22 kHz, bit 2 satellite B
    static constexpr size_t kInstalled = 11;      // u8 0/1
    static constexpr int kInputsPerSwitch = 5;
    // The bytes the multiswitch control of a unit keeps (those of the first switch).
    static constexpr int kBoxBytes = 7;

    static constexpr size_t Offset(int sw, size_t field) { return kSwitchStride * static_cast<size_t>(sw) + field; }
};

// One base unit: header, eight cards, multiswitch data, two reserved bytes.
struct UnitRecord : ByteRecord<UnitRecord> {
    UnitHeader header;
    CardRecord cards[kSlotsPerUnit];
    MultiswitchData multiswitch;
    uint8_t reserved[2];

    static constexpr size_t kHeader = 0;
    static constexpr size_t kCards = 634;
    static constexpr size_t kMultiswitch = 13562;
};

// ---------------------------------------------------------------------------
struct BusControllerBlock : ByteRecord<BusControllerBlock> {
    uint8_t b[510];

    static constexpr size_t kModemType = 0;              // u8: 0 analogue, 1 GSM, 2 IP gateway
    static constexpr size_t kControllerGeneration = 1;   // u8: 0..3 = "NK 1".."NK 4"
    static constexpr TextField kPhoneNumbers{50, 21};    // number k: kPhoneNumbers.Entry(k)
    static constexpr size_t kTimePartitions = 118;       // entry v at 118 + 24 v: 6 x {u8, u8, u16}
    static constexpr size_t kTimePartitionSize = 24;
    static constexpr int kTimePartitionCount = 10;
};

struct SatIfFieldRecord : ByteRecord<SatIfFieldRecord> {
    uint8_t head[16];
    SatInputEntry inputs[2];   // input X, input Y

    static constexpr size_t kBusAddress = 0;        // u8, 31..50
    static constexpr size_t kConfig = 1;            // u8: bit 2 two SAT modules; other bits the device's
    static constexpr size_t kInputXSettings = 2;    // attenuation, supply monitoring, equaliser, alarms
    static constexpr size_t kInputYSettings = 9;
    static constexpr size_t kInputs = 16;           // SatInputEntry X at 16, Y at 44
    // The settings block that travels on the bus unchanged (+2 to +15).
    static constexpr size_t kSettings = 2;
    static constexpr int kSettingsSize = 14;
    static constexpr uint8_t kTwoModules = 0x04;
    // Offsets within one input's settings (X from kInputXSettings, Y from kInputYSettings).
    static constexpr size_t kAttenuation = 0;      // 0..32, 0.5 dB steps
    static constexpr size_t kEqualiser = 1;        // 0/1
    static constexpr size_t kMonitoring = 2;       // 0/1: LNC remote-supply monitoring
    static constexpr size_t kLowerAlarm = 3;       // 50 mA units, 0..28
    static constexpr size_t kUpperAlarm = 4;       // 50 mA units, 2..30

    static constexpr size_t InputSetting(int input, size_t field) {
        return (input == 0 ? kInputXSettings : kInputYSettings) + field;
    }
};

// Polled status of a unit; never stored. s is the slot, i the input. The
// fields of one slot (valid words, status codes, further status and error
// bytes) make up that slot's CardStatusSlot, which the card editors read.
struct UnitStatusRecord : ByteRecord<UnitStatusRecord> {
    uint8_t b[600];

    static constexpr size_t kStatusValid = 0;          // u32 [8][4] inputValid
    static constexpr size_t kInputStatus = 128;        // u8 [8][4]
    static constexpr size_t kStatusExtra = 160;        // u8 [8][4]
    static constexpr size_t kUnitStatusFlags = 192;    // u8 unitStatusByte
    static constexpr size_t kLockState = 193;          // u8 [8][4] tableStatus65
    static constexpr size_t kErrorsA = 225;            // u8 [8][4] tableStatus97
    static constexpr size_t kErrorsB = 257;            // u8 [8][4] tableStatus129
    static constexpr size_t kOutputErrorsA = 289;      // u8 [8][2]
    static constexpr size_t kOutputErrorsB = 305;      // u8 [8][2]
    static constexpr size_t kFailedPending = 321;      // u8[8]
    static constexpr size_t kSparePending = 329;       // u8[8]
    static constexpr size_t kPartnerUnit = 337;        // u8[8]
    static constexpr size_t kPartnerSlot = 345;        // u8[8]
    static constexpr size_t kSavedFlagsA = 353;        // u8[8]
    static constexpr size_t kSavedFlagsB = 361;        // u8[8]
    static constexpr size_t kSavedChannelBytes = 369;  // u8[8][8]
    static constexpr size_t kDecoderStatus = 436;      // i32 [8][4]
    static constexpr TextField kCurrentDate{564, 12};
    static constexpr TextField kCurrentTime{576, 6};
    static constexpr TextField kLastSyncDate{582, 12};
    static constexpr TextField kLastSyncTime{594, 6};
};

// Detected hardware of a unit: its identity, then a 5-byte entry per slot.
struct HardwareInfo : ByteRecord<HardwareInfo> {
    uint8_t b[46];

    static constexpr size_t kUnitIdentity = 0;   // 6 bytes of bus command 0x42
    static constexpr size_t kUnitVersion = 0;    // two bytes, four BCD digits
    static constexpr size_t kCardEntries = 6;    // slot s at 6 + 5 s
    static constexpr size_t kCardEntrySize = 5;
    static constexpr size_t kCardIdentity = 0;   // within a slot entry
    static constexpr size_t kCardVersion = 1;    // two bytes, four BCD digits

    static constexpr size_t CardEntry(int slot) {
        return kCardEntries + kCardEntrySize * static_cast<size_t>(slot);
    }
};

// One digital output channel of the head end (rebuilt, never stored).
struct OutputChannelEntry : ByteRecord<OutputChannelEntry> {
    uint8_t b[44];

    static constexpr TextField kName{0, 21};
    static constexpr size_t kTsId = 24;          // u32
    static constexpr size_t kOnId = 28;          // u32
    static constexpr size_t kFrequency1 = 32;    // BCD d1 d2 (0.1 MHz, high pair)
    static constexpr size_t kFrequency2 = 33;    // BCD d3 d4
    static constexpr size_t kFrequency3 = 34;    // fifth digit (0.01 MHz), value 0-9
    static constexpr size_t kSymbolRate1 = 35;   // BCD d1 d2
    static constexpr size_t kSymbolRate2 = 36;   // BCD d3 d4
    static constexpr size_t kModulation = 37;    // u8
    static constexpr size_t kBusAddress = 38;    // u8
    static constexpr size_t kOutputCode = 39;    // u8
    static constexpr size_t kCardType = 40;      // u8
};
constexpr int kMaxOutputChannels = 120;

// Names of the network segments: a count and 24 names.
struct SegmentNames : ByteRecord<SegmentNames> {
    uint8_t b[748];

    static constexpr size_t kCount = 0;          // u32
    static constexpr TextField kNames{4, 31};    // name k: kNames.Entry(k)
    static constexpr int kNameCount = 24;
};

// Network-segment assignment of one card (index unit x 8 + slot).
struct SegmentAssignment : ByteRecord<SegmentAssignment> {
    uint8_t b[41];
};

// The LCN list sent to and read from the bus controller with the NIT settings.
struct LcnTable : ByteRecord<LcnTable> {
    uint8_t b[10008];
};

// ---------------------------------------------------------------------------
// The layouts are file and bus formats: pin every size and the nested offsets.
template <class T>
constexpr bool kIsByteImage = std::is_standard_layout_v<T> && std::is_trivially_copyable_v<T> &&
                              alignof(T) == 1;
static_assert(kIsByteImage<ProjectBlock> && sizeof(ProjectBlock) == 824);
static_assert(kIsByteImage<SatInputEntry> && sizeof(SatInputEntry) == 28);
static_assert(kIsByteImage<UnitHeader> && sizeof(UnitHeader) == 634);
static_assert(offsetof(UnitHeader, satInputs) == UnitHeader::kSatInputs);
static_assert(UnitHeader::kSatInputs + kSatInputsPerUnit * sizeof(SatInputEntry) == UnitHeader::kUnitFlags);
static_assert(UnitHeader::kUnitSettings + UnitHeader::kUnitSettingsSize == sizeof(UnitHeader));
static_assert(kIsByteImage<CardRecord> && sizeof(CardRecord) == 1616);
static_assert(kIsByteImage<MultiswitchData> && sizeof(MultiswitchData) == 56);
static_assert(kIsByteImage<UnitRecord> && sizeof(UnitRecord) == 13620);
static_assert(offsetof(UnitRecord, cards) == UnitRecord::kCards);
static_assert(offsetof(UnitRecord, multiswitch) == UnitRecord::kMultiswitch);
static_assert(kIsByteImage<BusControllerBlock> && sizeof(BusControllerBlock) == 510);
static_assert(kIsByteImage<SatIfFieldRecord> && sizeof(SatIfFieldRecord) == 72);
static_assert(offsetof(SatIfFieldRecord, inputs) == SatIfFieldRecord::kInputs);
static_assert(kIsByteImage<UnitStatusRecord> && sizeof(UnitStatusRecord) == 600);
static_assert(kIsByteImage<HardwareInfo> && sizeof(HardwareInfo) == 46);
static_assert(HardwareInfo::CardEntry(kSlotsPerUnit) == sizeof(HardwareInfo));
static_assert(kIsByteImage<OutputChannelEntry> && sizeof(OutputChannelEntry) == 44);
static_assert(kIsByteImage<SegmentNames> && sizeof(SegmentNames) == 748);
static_assert(SegmentNames::kNames.Entry(SegmentNames::kNameCount).offset == sizeof(SegmentNames));
static_assert(kIsByteImage<SegmentAssignment> && sizeof(SegmentAssignment) == 41);
static_assert(kIsByteImage<LcnTable> && sizeof(LcnTable) == 10008);
static_assert(ProjectBlock::kNitFrequencies + 4 * ProjectBlock::kNitFrequencyCount ==
              ProjectBlock::kBusControllerIp.offset);
static_assert(CardRecord::kProgramNames.Entry(CardRecord::kProgramNameCount).offset == 235);
static_assert(CardRecord::kPidFilterB + 2 + 2 * CardRecord::kPidFilterCapacity == CardRecord::kSidFilterB);
static_assert(CardRecord::kPidRemapB + 2 + 4 * CardRecord::kPidRemapCapacity == CardRecord::kCatIdsB);
static_assert(CardRecord::kCatIdsB + 2 + 2 * CardRecord::kCatIdCapacity == sizeof(CardRecord));
