#pragma once
// The SI/PSI settings of one output of a service-filter card as the
// configuration page shows them, and their moves between that plain set of
// values and the card's records. Output o takes its stream from input o: the
// page edits the blocks [o][o] and the store empties the other inputs' blocks
// of that output. The two card families differ only in the parameters below.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "model/TypedNumber.h"

struct CardRecord;
struct CardStreamRecord;

namespace servfilter {

// What sets the two families' SI/PSI sheets apart.
struct ConfigFamily {
    bool quad;                  // four-input family (149-156, 192, 195)
    int sheetResource;          // 256 / 253
    int pageResource;           // 255 / 254
    int maxPidRemaps;           // 8 / 4
    int maxServiceRemaps;       // none / 128
    bool keepsComponentEntries; // online component selections survive a store
    bool tabOnLeave;            // leaving the sheet remembers the output tab
};
const ConfigFamily& QuadConfigFamily();
const ConfigFamily& ServFilterConfigFamily();
// The family of a card type, the quad family for anything not of the other.
const ConfigFamily& ConfigFamilyOf(int type);

inline constexpr int kMaxServiceIds = 128;

// Output pages of the sheet: 2, or 4 on the four-input cards 149-151, 192, 195.
int ConfigPageCount(const ConfigFamily& f, int type);
// Tab text of output page k.
QString ConfigTabText(const ConfigFamily& f, int type, int k);
// Types 149-156: no SID filter and no TS identification on the page.
bool FixedSidFilter(const ConfigFamily& f, int type);
bool ShowsTsIdentification(const ConfigFamily& f, int type);
// Outputs the offline check leaves out (bit o): C and D of two-page quad
// cards; on the service-filter family C (D) unless the low three bits of
// its output-mode byte are 0.
unsigned ConfigCheckSkip(const ConfigFamily& f, int type, const CardStreamRecord& s);

// The page's members. Lists hold their texts ("%.4X", "%.4X ==> %.4X");
// an empty list is the placeholder "keine".
struct ConfigPageValues {
    bool processing = false;
    int filterMode = 1;   // 0 drop, 1 pass
    bool unreferencedPids = false;
    QStringList serviceIds;
    bool catEdit = false;
    QString caSystemId, operatorId;
    QStringList pidRemaps;
    QStringList serviceRemaps;   // service-filter family
    QString tsId, onId;
    bool manualIds = false;
};

// Record to values. On types 149-156 it sets bits 0 and 4 of the output's
// SI flags word in the record first.
ConfigPageValues LoadOutputValues(const ConfigFamily& f, CardStreamRecord& s, int type, int o);

// The typed ids the store reads: the CAT's CA system and operator ids, and
// the output's TS-ID and ON-ID while they are set by hand, all hexadecimal.
// The first of them the id reader refuses, none when it refuses none.
enum class TypedConfigId { CaSystem, Operator, TsId, OnId };
std::optional<TypedConfigId> RefusedConfigId(const ConfigPageValues& v);
const QString& ConfigIdText(const ConfigPageValues& v, TypedConfigId id);
// Values to records (the card record gives the inputs' stream ids). The
// typed ids must have passed RefusedConfigId.
void StoreOutputValues(const ConfigFamily& f, const ConfigPageValues& v, CardStreamRecord& s, const CardRecord& c,
                       int type, int o);

// --- Entries typed into the lists ----------------------------------------------------------

enum class ListKind { ServiceId, PidRemap, ServiceRemap };
int ListLimit(const ConfigFamily& f, ListKind kind);
// A value typed into the list prompt (hexadecimal): a PID of a remap
// 0000..1FFF, a service id 0000..FFFF, or the refusal with that range.
Typed<uint16_t> ReadTypedValue(ListKind kind, const QString& text);
QString RemapText(uint16_t from, uint16_t to);

}  // namespace servfilter
