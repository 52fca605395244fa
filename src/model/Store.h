#pragma once
// The configuration store: the one process-wide image of the open project.
// Every subsystem reads and writes these records in place; indexes count from
// 0 (unit 0..19, slot 0..7). The arrays are static, zero-initialised data and
// are never allocated per project.
#include <QString>
#include <cstdint>

#include "model/StoreRecords.h"
#include "model/StoreStreamRecord.h"

struct ProgramListEntry;   // one satellite program of a unit's program list

constexpr int kMaxProgramListEntries = 600;
constexpr int kCardXmlBufferSize = 32000;

// --- Records -----------------------------------------------------------------
extern ProjectBlock g_project;
extern UnitRecord g_units[kMaxUnits];
extern CardStreamRecord g_cardStreams[kMaxUnits * kSlotsPerUnit];   // 76.8 MB
namespace storewrites {
inline constexpr size_t kWrittenChunkWords = (sizeof(CardStreamRecord) * kMaxUnits * kSlotsPerUnit / kChunk + 2 + 63) / 64;
}  // namespace storewrites
extern BusControllerBlock g_busController;
extern SatIfFieldRecord g_satIfFields[kMaxSatIfFields];
extern UnitStatusRecord g_unitStatus[kMaxUnits];
extern HardwareInfo g_hardwareInfo[kMaxUnits];
extern OutputChannelEntry g_outputChannels[kMaxOutputChannels];
extern ProgramListEntry* g_programLists[kMaxUnits][kMaxProgramListEntries];
extern int g_programListCounts[kMaxUnits];
extern SegmentNames g_segmentNames;
extern SegmentAssignment g_segmentAssignment[kMaxUnits * kSlotsPerUnit];
extern LcnTable g_lcnTable;

// The card transfer buffer: XML texts and configuration tables are built,
// sent and collected here, and the project file keeps a card's text from it.
extern uint32_t g_cardXmlLength;
extern uint8_t g_cardXmlBuffer[kCardXmlBufferSize];
extern int g_configTableLength;   // length of the table in g_cardXmlBuffer, header included

inline CardRecord& Card(int unit, int slot) { return g_units[unit].cards[slot]; }
inline CardStreamRecord& CardStream(int unit, int slot) {
    return g_cardStreams[unit * kSlotsPerUnit + slot];
}

// --- Globals of the open project (cleared by ResetProject) --------------------
extern int g_currentUnit;
extern int g_currentSlot;
extern QString g_projectPath;            // empty = untitled
extern int g_projectUntitled;            // Save acts as Save As
extern int g_projectModified;
extern int g_unitConfigPending;          // next unit read/program also transfers the hardware configuration
extern int g_replacementsPending;        // spare-card replacements from the bus controller
// The switchings are applied to the card records. Cleared with the store
// they were applied to: a new or loaded project holds none of them.
extern int g_replacementsApplied;
extern int g_programNameWarningShown;
extern int g_controllerProjectCheck;     // next login compares the project's save tick with the controller's
extern int g_importedSatDbAvailable;
extern int g_useImportedSatDb;           // satellite paths lead into the import folder
extern int g_busSystemBoxState;
extern int g_probeMode;                  // short time-outs, no retry dialogs
// g_cardStatusQuiet: card editors set it while they poll a channel or service search.
extern int g_rawStatus;                  // any non-zero answer status returns at once
extern int g_mtpUnlocked;
// g_cardDebugEnabled: set by Ctrl+F7; the DVB to PAL options show their debug buttons.
extern int g_debugInfoReading;

// --- Globals that outlive a project --------------------------------------------
extern int g_comBaudRate;                // PC-side baud rate of the bus, 19200 by default
extern int g_showIdsHex;
extern int g_traceFrames;
extern int g_stepMode;
extern int g_modemOnline;

// --- Operations ------------------------------------------------------------------

// Clears the store for a new, untitled project. Callers free the heap entries
// of the program lists first (only the pointers are forgotten here); the main
// window clears its unit menu check marks and its remembered export path
// itself, since those belong to the window.
void ResetProject();

// Sets every card-stream record to zero. Whole pages go back to the system
// and come back zero when next touched, so the clear costs what the project
// used rather than the whole 76.8 MB (and a new project holds no memory).
void ClearCardStreams();

// Resets the parts of the card's stream record that its card type does not
// keep; returns 0.
int ResetCardStreamRecord(int unit, int slot);

// The status code a card record reports (+39), or 0 (no fault) for the types
// whose +39 holds the variant digit.
uint8_t RecordStatusCode(const CardRecord& card);

// 1 when PID 16 (the NIT) is in the card's channel-B PID filter or is the new
// PID of one of its channel-B PID remap pairs, else 0.
int CardHasNitPid(int unit, int slot);
