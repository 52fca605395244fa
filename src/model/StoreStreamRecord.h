#pragma once
// The per-card record of the transport-stream cards (g_cardStreams, index
// unit x 8 + slot). Four inputs and four outputs; outputs 1 and 2 are the
// card's channels A and B. The first 504 bytes are the card's "-R" section
// of the project file; the filter blocks behind them travel inside the card's
// configuration tables. Blocks indexed [output][input] use o and i from 0.
#include <cstddef>
#include <cstdint>

#include "model/StoreRecords.h"

struct CardStreamRecord : ByteRecord<CardStreamRecord> {
    // Whole-record copies go through CopyFrom, which notes the write.
    CardStreamRecord& operator=(const CardStreamRecord&) = delete;
    CardStreamRecord() = default;
    CardStreamRecord(const CardStreamRecord&) = default;   // a snapshot, as the editors take one
    uint8_t b[479928];

    // Router block
    static constexpr size_t kRouterBlock = 0;
    static constexpr size_t kRouterBlockSize = 504;
    static constexpr size_t kStreamFlags = 0x00;        // u8: bit 1 a configuration table was parsed
    static constexpr size_t kStreamIds = 0x04;          // 8 x {u32 idFlag, u16 TS-ID, u16 ON-ID}
    static constexpr size_t kStreamIdSize = 8;          // entries 0-3 inputs 1-4, 4-7 outputs 1-4
    static constexpr size_t kIdFlag = 0;                // within a stream-id entry
    static constexpr size_t kIdTsId = 4;
    static constexpr size_t kIdOnId = 6;
    static constexpr size_t kTunerA = 0x48;             // u8
    static constexpr size_t kTunerB = 0x49;             // u8
    static constexpr size_t kStreamOptions = 0x4a;      // u8
    static constexpr size_t kStreamOptions2 = 0x4b;     // u8
    static constexpr size_t kAsiOutputA = 0x4c;         // u8
    static constexpr size_t kAsiOutputB = 0x4d;         // u8
    static constexpr size_t kInputOptionWords = 0x4e;   // u16[4]
    static constexpr size_t kOutputNames = 0x56;        // 4 x 28 ChannelNameBlock: name char[22], then {inputCode, TS-ID, ON-ID}
    static constexpr size_t kInputRecords = 0x56;
    static constexpr size_t kChannelBlockSize = 28;
    static constexpr size_t kInputCode = 22;            // u16 within a channel block
    static constexpr size_t kInputTsId = 24;            // u16
    static constexpr size_t kInputOnId = 26;            // u16
    static constexpr size_t kOutputFlags = 0xc8;        // per output 8 bytes: u16 outputFlags
    static constexpr size_t kOutputSettings = 0xcc;     // per output 8 bytes: u32 outputSettings
    static constexpr size_t kOutputEntrySize = 8;
    static constexpr size_t kRepetition = 0xe8;         // RepetitionRecord per output
    static constexpr size_t kRepetitionSize = 24;
    static constexpr size_t kSiConfig = 0x148;          // SiConfigRecord per output
    static constexpr size_t kSiConfigSize = 44;

    // Filter blocks [output][input]
    static constexpr size_t kServiceFilters = 0x1f8;
    static constexpr size_t kServiceFilterSize = 16904;
    static constexpr size_t kPidFilters = 0x42278;
    static constexpr size_t kPidFilterSize = 512;
    static constexpr size_t kPidRemaps = 0x44278;
    static constexpr size_t kPidRemapSize = 1022;
    static constexpr size_t kServiceRemaps = 0x48258;
    static constexpr size_t kServiceRemapSize = 514;
    static constexpr size_t kCaIdSelect = 0x4a278;
    static constexpr size_t kCaIdSelectSize = 34;
    static constexpr size_t kOpIdLists = 0x4a498;
    static constexpr size_t kOpIdListSize = 66;

    // Tuning and program names of inputs and outputs 3 and 4
    static constexpr size_t kExtraInputTuning = 0x4a8b8;   // per input: BcdWord freq, BcdWord rate, u8 mode, u8
    static constexpr size_t kOutputTuning = 0x4a8d0;       // per output: BcdWord freq, BcdWord rate, u8 modulation, u8 level
    static constexpr size_t kTuningSize = 6;
    static constexpr size_t kOutputPrograms = 0x4a8e8;     // per output: char[5] label, char[21] x 9 names
    static constexpr size_t kOutputProgramsSize = 194;
    static constexpr size_t kServiceComponents = 0x4abf0;  // [output][input] component blocks
    static constexpr size_t kServiceComponentsSize = 10636;
    static constexpr size_t kTcOutputs = 0x744b0;          // TcOutputEntry per output
    static constexpr size_t kTcOutputSettings = 0x74550;   // TcOutputSettingsEntry per output
    static constexpr size_t kServiceInfo = 0x74b40;        // 84 bytes, types 110, 111
    static constexpr size_t kServiceInfoSize = 84;
    static constexpr size_t kCamInfo = 0x74b94;            // 32 x 44, the "-R_CAM_Info" section
    static constexpr size_t kCamInfoEntrySize = 44;
    static constexpr int kCamInfoCount = 32;
    static constexpr size_t kServiceIdLists = 0x75114;     // 2 x 104, types 193, 194
    static constexpr size_t kServiceIdListSize = 104;
    static constexpr size_t kRateLimits = 0x75114;         // 4 x 104, the same bytes read as rate limits
    static constexpr size_t kRateLimitSize = 104;

    static constexpr size_t StreamId(int entry) { return kStreamIds + kStreamIdSize * static_cast<size_t>(entry); }
    static constexpr size_t InputOptionWord(int input) { return kInputOptionWords + 2 * static_cast<size_t>(input); }
    static constexpr size_t ChannelBlock(int n) { return kOutputNames + kChannelBlockSize * static_cast<size_t>(n); }
    static constexpr TextField OutputName(int n) { return TextField{static_cast<uint32_t>(ChannelBlock(n)), 22}; }
    static constexpr size_t OutputFlags(int output) { return kOutputFlags + kOutputEntrySize * static_cast<size_t>(output); }
    static constexpr size_t OutputSettings(int output) { return kOutputSettings + kOutputEntrySize * static_cast<size_t>(output); }
    static constexpr size_t Repetition(int output) { return kRepetition + kRepetitionSize * static_cast<size_t>(output); }
    static constexpr size_t SiConfig(int output) { return kSiConfig + kSiConfigSize * static_cast<size_t>(output); }
    static constexpr size_t ServiceFilter(int o, int i) { return kServiceFilters + kServiceFilterSize * Pair(o, i); }
    static constexpr size_t PidFilter(int o, int i) { return kPidFilters + kPidFilterSize * Pair(o, i); }
    static constexpr size_t PidRemap(int o, int i) { return kPidRemaps + kPidRemapSize * Pair(o, i); }
    static constexpr size_t ServiceRemap(int o, int i) { return kServiceRemaps + kServiceRemapSize * Pair(o, i); }
    static constexpr size_t CaIdSelect(int o, int i) { return kCaIdSelect + kCaIdSelectSize * Pair(o, i); }
    static constexpr size_t OpIdList(int o, int i) { return kOpIdLists + kOpIdListSize * Pair(o, i); }
    static constexpr size_t ExtraInputTuning(int input) { return kExtraInputTuning + kTuningSize * static_cast<size_t>(input); }
    static constexpr size_t OutputTuning(int output) { return kOutputTuning + kTuningSize * static_cast<size_t>(output); }
    static constexpr size_t OutputPrograms(int output) { return kOutputPrograms + kOutputProgramsSize * static_cast<size_t>(output); }
    static constexpr size_t ServiceComponents(int o, int i) { return kServiceComponents + kServiceComponentsSize * Pair(o, i); }
    static constexpr size_t CamInfo(int n) { return kCamInfo + kCamInfoEntrySize * static_cast<size_t>(n); }
    static constexpr size_t RateLimit(int output) { return kRateLimits + kRateLimitSize * static_cast<size_t>(output); }

private:
    static constexpr size_t Pair(int o, int i) { return 4 * static_cast<size_t>(o) + static_cast<size_t>(i); }
};

// OutputParameterBlock: analogue output of a transmodulator to PAL (output n
// at kTcOutputs + 40 n).
struct TcOutputEntry {
    static constexpr size_t kSize = 40;
    static constexpr size_t kPictureCarrier = 0;         // BcdWord, 0.1 MHz, low pair first
    static constexpr size_t kNorm = 2;                   // u8: 0 PAL, other SECAM
    static constexpr size_t kAudioMode = 3;              // u8
    static constexpr size_t kAudio1Deviation = 4;        // u8, kHz + 20
    static constexpr size_t kAudio2Deviation = 5;        // u8, kHz + 20
    static constexpr size_t kOutputParamWord = 6;        // u16
    static constexpr size_t kAudioModulation = 8;        // u8
    static constexpr size_t kAudio1CarrierFrequency = 16;  // f64, MHz
    static constexpr size_t kAudio2CarrierFrequency = 24;  // f64, MHz
    static constexpr size_t kAudio1CarrierLevel = 32;    // i32, 0.1 dB
    static constexpr size_t kAudio2CarrierLevel = 36;    // i32, 0.1 dB
};

// DecoderSettings of one transmodulator output (output n at kTcOutputSettings + 380 n).
struct TcOutputSettingsEntry {
    static constexpr size_t kSize = 380;
    static constexpr size_t kDecoderFlags = 0;           // u32
    static constexpr size_t kVpsCni = 4;                 // u16
    static constexpr size_t kAspectModes = 8;            // u8
    static constexpr size_t kTestLines = 10;             // u16 x 6
    static constexpr size_t kServiceId = 24;             // u16
    static constexpr size_t kVideoPid = 26;
    static constexpr size_t kAudio1Pid = 28;
    static constexpr size_t kAudio2Pid = 30;
    static constexpr size_t kPcrPid = 32;
    static constexpr size_t kTeletextPid = 34;
    static constexpr TextField kVideoPidType{36, 6};
    static constexpr TextField kAudio1PidType{42, 4};
    static constexpr TextField kAudio2PidType{46, 4};
    static constexpr TextField kServiceName{50, 21};
    static constexpr TextField kAudio1Lang{71, 4};
    static constexpr TextField kAudio1Type{75, 4};
    static constexpr TextField kAudio2Lang{79, 4};
    static constexpr TextField kAudio2Type{83, 4};
    static constexpr TextField kSubtitleLang{87, 4};
    static constexpr TextField kOsdText{91, 128};
    static constexpr size_t kOsdDirection = 219;         // u8 x 10: direction .. border thickness
    static constexpr size_t kOsdYPosition = 220;
    static constexpr size_t kOsdSpeed = 221;
    static constexpr size_t kOsdTextColour = 222;
    static constexpr size_t kOsdBorderColour = 223;
    static constexpr size_t kOsdBackgroundColour = 224;
    static constexpr size_t kOsdTextAlpha = 225;
    static constexpr size_t kOsdBorderAlpha = 226;
    static constexpr size_t kOsdBackgroundAlpha = 227;
    static constexpr size_t kOsdBorderThickness = 228;
    static constexpr size_t kErrorTime = 230;            // u16
    static constexpr TextField kErrorText{232, 128};
    static constexpr size_t kTimeSyncSource = 360;       // u8, output 1 only
    static constexpr size_t kOsdPeriod = 362;            // u16
    static constexpr size_t kOsdDuration = 364;          // u16
    static constexpr size_t kOsdOnDate = 366;            // u8 day, u8 month, u16 year
    static constexpr size_t kOsdOnTime = 370;            // u8 hour, u8 minute
    static constexpr size_t kOsdOffDate = 372;
    static constexpr size_t kOsdOffTime = 376;
    static constexpr size_t kDecoderQuality = 378;       // u8
};

static_assert(kIsByteImage<CardStreamRecord> && sizeof(CardStreamRecord) == 479928);
// The arrays abut; a wrong size anywhere would shift every block behind it.
static_assert(CardStreamRecord::SiConfig(0) == CardStreamRecord::Repetition(4));
static_assert(CardStreamRecord::SiConfig(4) == CardStreamRecord::kServiceFilters);
static_assert(CardStreamRecord::kServiceFilters == CardStreamRecord::kRouterBlockSize);
static_assert(CardStreamRecord::ServiceFilter(4, 0) == CardStreamRecord::kPidFilters);
static_assert(CardStreamRecord::PidFilter(4, 0) == CardStreamRecord::kPidRemaps);
static_assert(CardStreamRecord::PidRemap(4, 0) == CardStreamRecord::kServiceRemaps);
static_assert(CardStreamRecord::ServiceRemap(4, 0) == CardStreamRecord::kCaIdSelect);
static_assert(CardStreamRecord::CaIdSelect(4, 0) == CardStreamRecord::kOpIdLists);
static_assert(CardStreamRecord::OpIdList(4, 0) == CardStreamRecord::kExtraInputTuning);
static_assert(CardStreamRecord::ExtraInputTuning(4) == CardStreamRecord::kOutputTuning);
static_assert(CardStreamRecord::OutputTuning(4) == CardStreamRecord::kOutputPrograms);
static_assert(CardStreamRecord::OutputPrograms(2) == 0x4aa6c && CardStreamRecord::OutputPrograms(3) == 0x4ab2e);
static_assert(CardStreamRecord::OutputPrograms(4) == CardStreamRecord::kServiceComponents);
static_assert(CardStreamRecord::ServiceComponents(4, 0) == CardStreamRecord::kTcOutputs);
static_assert(CardStreamRecord::kTcOutputs + 4 * TcOutputEntry::kSize == CardStreamRecord::kTcOutputSettings);
static_assert(CardStreamRecord::kTcOutputSettings + 4 * TcOutputSettingsEntry::kSize == CardStreamRecord::kServiceInfo);
static_assert(CardStreamRecord::kServiceInfo + CardStreamRecord::kServiceInfoSize == CardStreamRecord::kCamInfo);
static_assert(CardStreamRecord::kCamInfo == 478100);
static_assert(CardStreamRecord::CamInfo(CardStreamRecord::kCamInfoCount) == CardStreamRecord::kServiceIdLists);
static_assert(CardStreamRecord::RateLimit(4) + 4 == sizeof(CardStreamRecord));
static_assert(CardStreamRecord::ChannelBlock(2) == 0x8e && CardStreamRecord::ChannelBlock(3) == 0xaa);
static_assert(CardStreamRecord::ChannelBlock(2) + CardStreamRecord::kInputTsId == 0xa6);
static_assert(CardStreamRecord::ChannelBlock(0) + CardStreamRecord::kInputCode == 0x6c);
static_assert(CardStreamRecord::OutputFlags(2) == 0xd8 && CardStreamRecord::OutputFlags(3) == 0xe0);
static_assert(CardStreamRecord::StreamId(4) == 0x24 && CardStreamRecord::StreamId(7) == 0x3c);
static_assert(CardStreamRecord::ExtraInputTuning(2) == 0x4a8c4 && CardStreamRecord::OutputTuning(3) == 0x4a8e2);
