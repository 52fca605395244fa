#pragma once
// The PID-filter, PID-remapping and CA-descriptor controls of an option
// page, arranged by the type of the current card (g_currentUnit,
// g_currentSlot). The twin transmodulator's option pages and the MTP filter
// page of the twin QAM editors share the control ids below; a control a page
// does not have is skipped.

namespace ui { class Window; }

namespace cards {

inline constexpr int IDC_OPT_PID_FILTER1 = 1229;   // 1229-1232: PID filters
inline constexpr int IDC_OPT_REMAP_FROM1 = 1233;   // 1233/1234 ... 1239/1240: remap pairs
inline constexpr int IDC_OPT_CAT_GROUP = 1382;     // "Parameter des zu bearbeitenden CA_descriptors()"
inline constexpr int IDC_OPT_CAT_CHECK = 1383;     // "CAT bearbeiten"
inline constexpr int IDC_OPT_CA_SYSTEM_ID = 1384;
inline constexpr int IDC_OPT_CA_SYSTEM_LABEL = 1385;
inline constexpr int IDC_OPT_OPERATOR_ID = 1386;
inline constexpr int IDC_OPT_OPERATOR_LABEL = 1387;
inline constexpr int IDC_OPT_CA_SYSTEM_HEX = 1388;
inline constexpr int IDC_OPT_OPERATOR_HEX = 1389;

// Arranges the page for channel 0 (A) or 1 (B):
// - remap pairs locked: types 114, 115, 116, 124 all four, type 112 pairs 2-4;
// - the CA-descriptor group is hidden for types 98, 112, 114, 120, 146, 208
//   and 245 (they send no CAT parameters), and for every other type but 115,
//   116 and 124 unless "OP-ID Processing" is on or the channel's CAT bit
//   (+261 bit 7 for A, bit 5 for B) is set;
// - types 116 and 124 lock the PID filters and name the group after the
//   internet service ("Parameter für Internetservice", ...);
// - on channel B of types 115, 116 and 124 the CAT check box and both IDs
//   are locked (they follow channel A).
// Every control it does not hide or lock is shown and enabled, except the
// two ID edits: whether they are enabled follows the CAT check box, which
// the page sets after this call (see CatIdsLocked).
void ArrangeCatOptionControls(ui::Window& page, int channel);

// Whether the CAT check box and the two ID edits stay locked on the channel
// of the card type, whatever the check box says.
bool CatIdsLocked(int cardType, int channel);

}  // namespace cards
