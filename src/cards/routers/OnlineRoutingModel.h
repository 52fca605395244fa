#pragma once
// What the online routing pages compute from the input tables, without any
// tree: the texts of elementary streams, the SI tables an output's
// configuration handles, the CAT blocking of ECMs and EMMs, the measured-PID
// lists and the rates the card answered, the stream an output will carry with
// its conflicts and reserve, and the exchange of the pass marks with the
// filter blocks of the card's stream record. Every function works on the
// current card (g_currentUnit, g_currentSlot) unless it says otherwise.
#include <QColor>
#include <QString>
#include <cstdint>
#include <vector>

#include "bus/OnlineRecords.h"
#include "platform/ui/Controls.h"

class CTreeCtrlColor;

namespace routers {

// --- Texts and styles -----------------------------------------------------------------

// The text of one elementary stream of a service (at most 500 characters).
// language: three characters and a terminator, or null.
QString FormatPidDescription(uint16_t streamType, uint16_t pid, int remapped, uint16_t newPid, int withRate,
                             double rateMbps, uint16_t caSystemId, const char* language);

inline const QColor kPassedGreen(0, 176, 80);
inline const QColor kAlternateGreen(47, 79, 47);
inline const QColor kDimmedGrey(144, 144, 144);

// Font, weight and colour of a tree item from its routing state.
void SetTreeItemStyle(CTreeCtrlColor& tree, ui::TreeItem item, int passed, int underline, int dimmed, int alternate,
                      int bold);

// --- SI configuration of an output ------------------------------------------------------

inline constexpr uint16_t kNullPid = 0x1FFF;

// Whether the output's SI configuration produces the table on this PID
// (PAT, CAT, SDT with SI/PSI caching; NIT with output A's NIT caching; EIT
// with EIT caching; TDT always).
bool IsHandledSiPid(int output, uint16_t pid);
// The input (1-4) or 0 ("auto") that the configuration names for the table
// on this PID; NIT from output A's record; -1 for no SI table.
int SiTableMode(int output, uint16_t pid);
// The output's CAT mode (0 "auto").
int CatMode(int output);

// An ECM or EMM whose CA system the output's CAT configuration does not pass.
bool IsBlockedByCatConfig(int output, int input, const StreamEntry& stream);

// Mode 1: each PID entry takes the pass and blocked marks of the first passed
// stream with its PID (or of the last such stream); other modes: each stream
// takes the remap of the PID entry with its PID. input < 0: all four inputs.
void SyncPidTableWithServices(int mode, InputServiceTable* services, InputPidTable* pids, int input);

// Whether an EMM PID of the input's EMM list, and its CA system.
bool IsEmmPid(const InputServiceTable& t, uint16_t pid, uint16_t* caSystemId = nullptr);
// Whether a passed service of the input carries an ECM.
bool PassedServiceHasEcm(const InputServiceTable& t);
int ServiceCountOf(const InputServiceTable& t);
int PidCountOf(const InputPidTable& t);

// --- Data rates ----------------------------------------------------------------------------

inline constexpr uint32_t kRateUnit = 752;   // bit/s of one measured unit

// The PIDs input `input` measures for output `output`: every PID of the
// selected input; of the others what they route to the output. Sorted, without
// duplicates, at most 512.
std::vector<uint16_t> MeasuredPidList(int output, int input, int selectedInput, const InputServiceTable& services,
                                      const InputPidTable& pids);
// Rates of the card's answer into the given sets of the input tables.
void ApplyDataRates(int sets);

// --- Output stream ------------------------------------------------------------------------

// One PID the output carries.
struct OutputPidEntry {
    int input = 0;          // 0-3, or 5 for a table the card produces itself
    uint16_t pid = 0;       // on the output
    uint16_t inputPid = 0;  // on the input
    uint32_t rate = 0;
    bool conflict = false;
};
struct OutputPidTable {
    static constexpr int kMaxEntries = 512;
    int count = 0;
    OutputPidEntry entries[kMaxEntries];
};
extern OutputPidTable g_outputPids[4];

inline constexpr int kSelfProducedInput = 5;

struct OutputServiceLine {
    int input = 0;
    int service = 0;            // index in the input's service table
    uint16_t serviceId = 0;     // on the output
    bool conflict = false;      // a doubled service id, or a stream on a conflicting PID
    uint32_t rate = 0;
    std::vector<int> streams;   // indexes of the passed, unblocked streams
    std::vector<bool> streamConflict;
};

struct OutputStream {
    bool bypass = false;
    int bypassInput = 0;
    uint16_t tsId = 0, onId = 0;
    uint32_t totalRate = 0;        // bit/s, 0x1FFF excluded
    std::vector<uint16_t> conflictPids;
    bool pidConflict = false;      // on a PID that is no SI table
    bool duplicateTable = false;   // on PAT, CAT, NIT, SDT or EIT
    bool sidConflict = false;
    std::vector<OutputServiceLine> services;
};

// Output `output` of the given set of tables: fills g_outputPids[output] and,
// for outputs A and B, the card record's nine program names.
OutputStream ComputeOutputStream(int output, InputServiceTable* services, InputPidTable* pids);

QString OutputPidText(const OutputPidEntry& e, bool withRate);
QString OutputServiceText(const InputServiceTable& t, const OutputServiceLine& s, bool withRate);
// The text of the conflict label, empty when hidden.
QString ConflictLabelText(const OutputStream& s, bool serviceView);

// Mbit/s the output may carry: symbol rate and modulation of the RF outputs,
// the data rate of the ASI outputs.
double PermittedRateMbps(int output);
struct ReserveLabel {
    QString text;
    QColor color;
    bool overflow = false;
};
ReserveLabel ReserveLabelFor(double reserveMbps);

// --- Selection and record -----------------------------------------------------------------

// Outputs C and D of the router card carry one input unchanged: 1-4, or 0.
int BypassInput(int output);

// Writes the marks of one output into its filter blocks. false when something
// did not fit its block (the rest was stored).
bool StoreOutputSelection(int output, InputServiceTable* services, InputPidTable* pids);
void LoadOutputSelection(int output, InputServiceTable* services, InputPidTable* pids);
// The card's dynamic PID remaps into the remap blocks: an existing pair of
// the same input PID is replaced, a new one appended while there is room.
void MergeDynamicPidRemaps();

}  // namespace routers
