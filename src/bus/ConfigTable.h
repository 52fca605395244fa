#pragma once
// Configuration tables of the transport-stream cards: tag-length-value
// records behind a four-byte head (kind byte, 24-bit body length, big-endian
// like every value inside). SerializeConfigTable builds records from the store
// and parses answer tables into it; TransferConfigTable moves a table to or
// from a card in CRC-guarded blocks of bus command 4.
#include <cstdint>

namespace ui { class Window; }
struct OutputChannelEntry;

enum TableMode : int {
    TmRead = 0,         // start a table with the tag's read request, send it, parse the answer
    TmAppend = 1,       // append the tag's record(s); send nothing
    TmStart = 2,        // start a table with the tag's record(s); send nothing
    TmAppendSend = 3,   // append, then send the whole table
    TmStartSend = 4,    // start, then send
};

// The kind byte of a table; only stored, never interpreted here.
enum TableKind : int {
    kTableStatus = 2,       // the card status read
    kTableConfig = 3,       // configuration records
    kTableLiveLevels = 4,   // live level writes of the level dialogs
    kTableOnlineMode = 6,   // online-mode switch (cardtypes::bus::kOnlineModeByTable)
};

enum TableDirection : int { kTableParse = 0, kTableBuild = 1 };

enum ConfigTag : int {
    TagNone = 0,
    TagStatus = 0x02,
    TagLogbook = 0x03,
    TagTuners = 0x04,
    TagEmpty = 0x05,
    TagOnlineMode = 0x06,
    TagHeadEndFilters = 0x08,
    TagCardAddress = 0x09,
    TagInputCodes = 0x10,
    TagNetwork = 0x20,
    TagInputServices = 0x41,
    TagInputPids = 0x42,
    TagInputStatus = 0x43,
    TagPidValues = 0x44,
    TagOutput = 0x45,
    TagRouterOutput = 0x46,
    TagRepetition = 0x47,
    TagSatInput = 0x48,
    TagCableInput = 0x49,
    TagTerrestrialInput = 0x4A,
    TagAsiInput = 0x4B,
    TagSiConfig = 0x4C,
    TagCofdmOutput = 0x4D,
    TagOutputTexts = 0x4E,
    TagTranscoderOutput = 0x4F,
    TagServiceInfo = 0x50,
    TagInputStatus2 = 0x51,
    TagServiceFilters = 0x81,
    TagPidFilters = 0x82,
    TagPidRemaps = 0x83,
    TagServiceRemaps = 0x84,
    TagCaIdSelect = 0x85,
    TagOpIdLists = 0x86,
    TagServiceComponents = 0x87,
    TagOnlineComponents = 0x88,
    TagServiceIdLists = 0x89,
    TagOnlinePidRemaps = 0x8A,
};

inline constexpr int kTableHeadLength = 4;
// Blocks of a table transfer carry at most this many table bytes.
inline constexpr int kTableChunkSize = 128;
// A logbook read (tag 3) writes a u16 count and at most this many 8-byte
// entries into the caller's result buffer.
inline constexpr int kMaxLogbookEntries = 4000;
inline constexpr int kLogbookResultSize = 2 + 8 * kMaxLogbookEntries;

extern int g_configTablePos;        // build position while a table grows over several calls
extern int g_configTableOverflow;   // a record did not fit the transfer buffer since the table started

// Builds (direction kTableBuild) one record, or the records of one tag, into
// buffer (g_cardXmlBuffer, 32,000 bytes) and returns the table's new length;
// or parses (kTableParse) the whole table in buffer into the store of the card
// at unit and slot and returns the position reached. Index meanings, the result
// buffer and the variant flag depend on the tag.
int SerializeConfigTable(int unit, int slot, int mode, int direction, uint8_t* buffer, int tag, int first,
                         int second, void* result, int variant);

// Builds the tag's record into g_cardXmlBuffer and, by mode, sends the table
// or reads the card's answer and parses it. 0 success, 1 failure (the bus has
// shown its own boxes).
int TransferConfigTable(ui::Window* owner, int unit, int slot, int mode, int kind, int tag, int first, int second,
                        void* result, int variant);

// The 19-byte transport-stream entry of a cable NIT for one output channel.
inline constexpr int kNitEntrySize = 19;
void BuildNitTransportEntry(const OutputChannelEntry& channel, uint8_t out[kNitEntrySize]);
// The number of entries BuildOutputChannelTable left in the output-channel table.
int OutputChannelCount();
