// Definitions of the store's records and globals. They are static data: the
// 76.8 MB of stream records live in zero-initialised storage and cost nothing
// until a project touches them.
#include "model/Store.h"

ProjectBlock g_project;
UnitRecord g_units[kMaxUnits];
CardStreamRecord g_cardStreams[kMaxUnits * kSlotsPerUnit];
BusControllerBlock g_busController;
SatIfFieldRecord g_satIfFields[kMaxSatIfFields];
UnitStatusRecord g_unitStatus[kMaxUnits];
HardwareInfo g_hardwareInfo[kMaxUnits];
OutputChannelEntry g_outputChannels[kMaxOutputChannels];
ProgramListEntry* g_programLists[kMaxUnits][kMaxProgramListEntries];
int g_programListCounts[kMaxUnits];
SegmentNames g_segmentNames;
SegmentAssignment g_segmentAssignment[kMaxUnits * kSlotsPerUnit];
LcnTable g_lcnTable;

uint32_t g_cardXmlLength;
uint8_t g_cardXmlBuffer[kCardXmlBufferSize];
int g_configTableLength;

int g_currentUnit;
int g_currentSlot;
QString g_projectPath;
int g_projectUntitled;
int g_projectModified;
int g_unitConfigPending;
int g_replacementsPending;
int g_programNameWarningShown;
int g_controllerProjectCheck;
int g_importedSatDbAvailable;
int g_useImportedSatDb;
int g_busSystemBoxState;
int g_probeMode;
int g_rawStatus;
int g_mtpUnlocked;
int g_debugInfoReading;

int g_comBaudRate = 19200;
int g_showIdsHex;
int g_traceFrames;
int g_stepMode;
int g_modemOnline;
