#pragma once
// What the CAM pages of the service-filter cards compute without a window:
// the working copies of the inputs' services with the CAM marks, the cascade
// and splitter merges that decide what each CAM sees, the exchange of the
// CAM ticks with the two selection blocks and the CAM info list of the
// card's stream record, and the CAM status the card reports.
#include <array>
#include <cstdint>

#include "bus/OnlineRecords.h"
#include "cards/common/StatusLamp.h"
#include "platform/ui/Controls.h"

struct CardStreamRecord;
struct ServiceComponentBlock;

namespace servfilter {

// The CAM's view of one component and one service of a working table.
struct CamComponentMarks {
    ui::TreeItem item = 0;        // in the CAM tree
    bool tick = false;            // the CAM shall decrypt it
    bool stillScrambled = false;  // the card reported it still scrambled
};
struct CamServiceMarks {
    ui::TreeItem item = 0;
    bool tick = false;
    CamComponentMarks components[InputServiceEntry::kMaxStreams];
};

// One input as a CAM page sees it: the services read online and its marks.
struct CamInput {
    InputServiceTable table;
    CamServiceMarks marks[InputServiceTable::kMaxServices];

    // Takes the services of a table read online; every CAM mark is cleared.
    void CopyFrom(const InputServiceTable& t);
    // Takes service s of another input, with its marks, at the same position.
    void CopyServiceFrom(const CamInput& other, int s);
    // No services, no marks.
    void Clear();
    int ServiceCount() const;
};

// The working table of one CAM: inputs A and B.
struct CamWorkTable {
    CamInput inputs[2];
};

// Working table 1 (CAM 1) and 2 (CAM 2).
extern CamWorkTable g_camTables[2];

// Status byte of a CAM (byte 0 of its status record).
inline constexpr uint8_t kCamInstalled = 0x40, kCamInitialised = 0x20, kCamDecodingFault = 0x10;
// Byte 0 of a selection block: the CA mode "Mode 2".
inline constexpr uint8_t kCaMode2 = 0x80;
// Bit of a status PID word: the component is still scrambled.
inline constexpr uint16_t kStillScrambledBit = 0x4000;
// Entries of the CAM info list, and the characters of a name kept there.
inline constexpr int kCamInfoEntries = 32;
inline constexpr int kCamInfoNameLength = 32;

// How the card's options make the two CAMs work.
enum class CamMode { Separate, Cascading, Splitter };
CamMode CamModeOf(uint8_t optionByte);

// Whether the input holds stream information.
bool HasStreamInfo(const CamInput& in);
// PMT, PCR and ECM entries: never listed for a CAM and never stored.
bool IsCamExcludedType(uint16_t streamType);
// Whether a component is listed in the CAM tree (the service-filter family
// lists only components the online page passes).
bool IsCamListed(const StreamEntry& c, bool onlinePassedOnly);

// The selection block of CAM k (0 or 1) in the stream record.
ServiceComponentBlock& CamSelectionBlock(CardStreamRecord& r, int cam);

// Fills both working tables from the online sets 0 and 1 of g_inputServices
// (or the given sets) and merges them as the mode asks. Returns the input
// index CAM 2 works on (0 with cascading, else 1).
int PrepareCamTables(const InputServiceTable (&set0)[kOnlineInputs], const InputServiceTable (&set1)[kOnlineInputs],
                     CamMode mode, CamWorkTable (&tables)[2]);

// The stored CAM choice onto the input's ticks: a stored service without PID
// entries ticks all components; otherwise the components equal to a stored
// entry in type, ordinal and language (never the PID). Nothing happens
// without stream information.
void ApplyStoredCamSelection(CamInput& in, const ServiceComponentBlock& block);

// After the user changed check boxes: serviceChanged makes the listed
// components take the service's tick; then the service is ticked when one
// of its listed components is (a service without listed components keeps
// its own tick).
void SyncServiceTick(CamInput& in, int s, bool serviceChanged, bool onlinePassedOnly);

// Ticked services and ticked PIDs (PMT, PCR, ECM and not-running marks not
// counted) for the labels under the tree.
struct CamCounts {
    int services = 0;
    int pids = 0;
};
CamCounts CountCamTicks(const CamInput& in);

// The CAM info list of the stream record, cleared.
void ClearCamInfo(CardStreamRecord& r);

// Stores the input's CAM ticks into the block and adds an info entry per
// stored service while the list has room. camOutput: (CAM << 8) | output.
// Nothing changes without stream information.
void StoreCamSelection(const CamInput& in, ServiceComponentBlock& block, CardStreamRecord& r, uint16_t camOutput);

// Both CA modes, both selection blocks and the info list; CAM 2 takes its
// input cam2Input of working table 2. A CAM whose input has no stream
// information keeps its block and its entries of the list.
void StoreCamChoices(CardStreamRecord& r, const std::array<bool, 2>& mode2, const CamWorkTable (&tables)[2],
                     int cam2Input);

// The card's CAM status onto the input: components the status lists with the
// still-scrambled bit are marked, every other mark is cleared.
void MarkStillScrambled(CamInput& in, const ServiceComponentBlock& status);

// The three lamps of a CAM status byte: installation, initialisation, decoding
// (red for an empty slot as for a reported fault).
using Lamp = cards::LampColour;
std::array<Lamp, 3> CamLamps(uint8_t statusByte);

}  // namespace servfilter
