#pragma once
// Card functions: the smaller parameter blocks of most cards travel as
// sub-commands of bus command 0xE7 in one buffer, g_cardFunctionBuffer:
// [n][sub-command][data ...], n counting sub-command and data. The answer
// comes back in the same buffer and layout. These functions show no bus
// boxes of their own (BusTransact does); the few checks that refuse a
// transfer say why in a box.
#include <cstdint>

#include "bus/BusTypes.h"

namespace ui { class Window; class ProgressBar; }

// What a sub-command does depends on the card family (0x12 reads the barker
// PID list of type 117, 0x22 writes channel B's decoder PIDs of a twin QAM
// receiver but reads an FM converter's programme options). Where two
// families name the same function differently, both names stand.
enum CardFunction : uint8_t {
    CfReadFmOutputEntries = 0x00,
    CfWriteFmOutputEntries = 0x01,
    CfWriteFmProgramAssignment = 0x03,
    CfReadFmProgramAssignment = 0x04,
    CfReadTsFiltersA = 0x10,           // four decoder PIDs and four remap pairs of channel A
    CfWriteTsFiltersA = 0x11,
    CfReadBarkerPidList = 0x12,        // [channel 0 or 0x80]: the ten PIDs of a type-117 list
    CfWriteBarkerPidList = 0x13,
    CfReadTsFiltersB = 0x21,
    CfWriteTsFiltersB = 0x22,
    CfReadFmProgramOptions = 0x22,
    CfWriteFmProgramOptions = 0x23,
    CfReadFmRdsSettings = 0x26,
    CfWriteFmRdsSettings = 0x27,
    CfReadRdsStreamInfo = 0x28,        // what a programme's received stream carries of RDS
    CfReadRdsProgrammeName = CfReadRdsStreamInfo,
    CfReadCiExtension = 0x28,          // twin DVB-to-PAL cards: byte 2 bit 0, a CI extension is fitted
    CfWriteRdsData = 0x30,             // PI, RDS word and PS of a single-channel card
    CfWriteNitOptions = 0x35,          // NIT option byte, entry count, network id
    CfWriteNitSettings = CfWriteNitOptions,
    CfReadNitSettings = 0x36,
    CfWriteCableNitEntry = 0x37,
    CfWriteNetworkName = 0x39,
    CfReadNetworkName = 0x40,
    CfReadNetworkInfo = 0x42,          // TS-ID, ON-ID and status byte of each channel
    CfReadStreamIds = CfReadNetworkInfo,
    CfWriteCaDescriptor = 0x43,        // CAT flag byte, CA_system_ID and Operator_ID per channel
    CfWriteCatIds = CfWriteCaDescriptor,
    CfReadCaDescriptor = 0x44,
    CfReadCatIds = CfReadCaDescriptor,
    CfReadFmInputQuality = 0x46,       // the input quality of every receiver family, not only FM
    CfReadFifoInfo = 0x48,             // maximum level, lost packets, current level (24 bits each)
    CfWriteLockInfo = 0x49,
    CfReadLockInfo = 0x4A,
    CfReadServiceList = 0x50,          // one input's received services, 100 bytes from an offset
    // The MTP functions of the twin QAM cards; the reads of what the card
    // receives (0x60-0x66, 0x6E) answer page by page, the page number first.
    CfReadServiceIds = 0x60,
    CfReadServiceName = 0x62,
    CfReadServicePids = 0x64,
    CfReadStreamPids = 0x66,
    CfReadSidFilters = 0x68,
    CfWriteSidFilters = 0x69,
    CfReadPidFilters = 0x6A,
    CfWritePidFilters = 0x6B,
    CfReadPidRemaps = 0x6C,
    CfWritePidRemaps = 0x6D,
    CfReadRateCounters = 0x6E,
    CfSelectMeasuredPid = 0x6F,
    CfWriteServiceFilters = 0x73,
    CfReadCatSystemIds = 0x74,
    CfWriteCatSystemIds = 0x75,
    CfReadBarkerFlags = 0x76,
    CfWriteBarkerFlags = 0x77,
    CfSetOnlineMode = 0x79,
    CfReadOutputCounters = 0x7A,
    CfReadRdsTimeSignal = 0xA2,
    CfWriteRdsTimeSignal = 0xA3,
    CfReadOutputLevels = 0xA4,
    CfWriteOutputLevels = 0xA5,
    CfReadInputQualityB = 0xC6,        // input B alone, in the layout of input A
};

// Bit 7 of a channel-specific sub-command selects channel B.
inline constexpr uint8_t kChannelB = 0x80;

extern uint8_t g_cardFunctionBuffer[kCardFunctionBufferSize];

// A card's clock as TransferCardParameters code 162 last read it.
extern uint8_t g_cardClockStatus;    // non-zero: the card has no valid time
extern uint8_t g_cardClockTime[2];   // packed BCD hours and minutes
extern uint16_t g_cardClockDate;     // Modified Julian Date, 0 = none

// A request being put together in g_cardFunctionBuffer. Data beyond the
// buffer's room is dropped, never written past it.
class CardFunctionRequest {
public:
    explicit CardFunctionRequest(uint8_t subCommand);
    CardFunctionRequest& U8(int v);
    CardFunctionRequest& U16(int v);   // high byte first
    CardFunctionRequest& Raw(const uint8_t* p, int n);
    // Sends the request to the card; the answer replaces it in the buffer.
    // Returns the BusResult.
    int Send(ui::Window* owner, int unit, int slot);
};

// Byte i of the last answer; 0 beyond the bytes the answer carried.
uint8_t AnswerByte(int i);
// The u16 at answer bytes i, i + 1 (high byte first).
uint16_t AnswerWord(int i);
// The answer's count n (sub-command and data).
int AnswerCount();

// --- The generic parameter exchange ----------------------------------------------------

// Program codes of TransferCardParameters besides the plain sub-commands.
enum : int {
    kCodeWriteExt8 = 0xFF11,
    kCodeReadExt8 = 0xFF12,
    kCodeReadCardBlock1 = 0xFF22,
};

// Exchanges the parameter block that the program code names. Returns 1 on
// success and when the code does not apply to the card type (nothing is
// sent); 0 on a bus failure, a refused check or an unknown code. value is a
// data byte for some codes and selects channel B for others.
int TransferCardParameters(ui::Window* owner, int code, int unit, int slot, int value);

// --- FM converter programmes (0 success, 2 bus failure) --------------------------------

int ReadFmProgramOptions(ui::Window* owner, int unit, int slot, ui::ProgressBar* progress = nullptr);
int WriteFmProgramOptions(ui::Window* owner, int unit, int slot, ui::ProgressBar* progress = nullptr);
int ReadFmOutputEntries(ui::Window* owner, int unit, int slot);
int WriteFmOutputEntries(ui::Window* owner, int unit, int slot);
int ReadFmProgramAssignment(ui::Window* owner, int unit, int slot, ui::ProgressBar* progress = nullptr);
int WriteFmProgramAssignment(ui::Window* owner, int unit, int slot, ui::ProgressBar* progress = nullptr);
int ReadFmRdsSettings(ui::Window* owner, int unit, int slot, ui::ProgressBar* progress = nullptr);
int WriteFmRdsSettings(ui::Window* owner, int unit, int slot, ui::ProgressBar* progress = nullptr);
int ReadRdsTimeSignal(ui::Window* owner, int unit, int slot);
int WriteRdsTimeSignal(ui::Window* owner, int unit, int slot);

// --- Lists of the QAM twin cards (1 success, 0 bus failure); channel 1 = B ---------------

int ReadPidFilters(ui::Window* owner, int unit, int slot, int channel);
int WritePidFilters(ui::Window* owner, int unit, int slot, int channel);
int ReadPidRemaps(ui::Window* owner, int unit, int slot, int channel);
int WritePidRemaps(ui::Window* owner, int unit, int slot, int channel);
int ReadSidFilters(ui::Window* owner, int unit, int slot, int channel);
int WriteSidFilters(ui::Window* owner, int unit, int slot, int channel);
int ReadCatSystemIds(ui::Window* owner, int unit, int slot, int channel);
int WriteCatSystemIds(ui::Window* owner, int unit, int slot, int channel);
int ReadLockInfo(ui::Window* owner, int unit, int slot);
// With checkBarker set it refuses (after a box that says why) to send channel B's
// ids while channel B is on and its TS-ID or ON-ID is 0; 1 sent, 0 not.
int WriteLockInfo(ui::Window* owner, int unit, int slot, int value, int mode, bool checkBarker);
int ReadBarkerFlags(ui::Window* owner, int unit, int slot);
int WriteBarkerFlags(ui::Window* owner, int unit, int slot);

// The component PIDs of one service the PID check looks at; a flagged
// service is left out of the check.
struct PidCheckService {
    bool flagged = false;
    int pidCount = 0;
    const uint16_t* pids = nullptr;
};
// Whether the drop and pass filters of a QAM twin card may be programmed:
// 1 go on, 0 stop (after the box that says why).
int CheckPidFilters(ui::Window* owner, int unit, int slot, const PidCheckService* services, int serviceCount);

// --- Network information, service filters and online mode -----------------------------------

// Sends the output-channel table as cable NIT entries while the NIT is on;
// the number of entries sent, or 255 when a transfer failed.
int WriteCableNitEntries(ui::Window* owner, int unit, int slot);
// The project's network name as a network_name_descriptor in buffer (at
// least 70 bytes); returns the descriptor's length.
int BuildNetworkNameDescriptor(uint8_t* buffer);
// 1 sent or nothing to send (the project's network name is not switched on), 0 failure.
int WriteNetworkName(ui::Window* owner, int unit, int slot);
int ReadNetworkName(ui::Window* owner, int unit, int slot);
// The first 64 entries of the head-end service-filter list; 1 success, 0 failure.
int WriteServiceFilterTable(ui::Window* owner, int unit, int slot);
// Switches the card's online mode (the types of cardtypes::bus::kHasOnlineMode); 1 success, 0 failure.
int SetCardOnlineMode(ui::Window* owner, int unit, int slot, int on, int force);
// The online mode last set by SetCardOnlineMode (1 on, 0 off); the router
// editor switches it off on closing only while it is on.
extern int g_cardOnlineMode;
