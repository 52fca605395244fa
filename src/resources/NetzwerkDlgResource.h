#pragma once
// Dialog resource of the network settings: network id and name, how the
// cable NIT is produced, the order of its transport streams and the
// exchange with the bus controller.

inline constexpr int IDD_NETZWERK = 167;

inline constexpr int IDC_NETZ_NAME = 1241;
inline constexpr int IDC_NETZ_ID = 1242;
inline constexpr int IDC_NETZ_STATIC = 1243;
inline constexpr int IDC_NETZ_ONE_TP = 1244;
inline constexpr int IDC_NETZ_ALL_TP = 1245;
inline constexpr int IDC_NETZ_PID = 1246;
inline constexpr int IDC_NETZ_REPLACE_NAME = 1247;
inline constexpr int IDC_NETZ_REPLACE_ID = 1248;
inline constexpr int IDC_NETZ_LCN = 1249;
inline constexpr int IDC_NETZ_ADAPT = 1250;
inline constexpr int IDC_NETZ_POS_UP = 1667;     // "Pos++"
inline constexpr int IDC_NETZ_POS_DOWN = 1668;   // "Pos--"
inline constexpr int IDC_NETZ_GRID = 1669;
inline constexpr int IDC_NETZ_SOURCE = 1670;
inline constexpr int IDC_NETZ_PROGRAM = 1671;
inline constexpr int IDC_NETZ_READ = 1672;
inline constexpr int IDC_NETZ_TRANSFER = 1673;
inline constexpr int IDC_NETZ_LCN_EDIT = 1674;
inline constexpr int IDC_NETZ_GRID_LABEL = 1675;
inline constexpr int IDC_NETZ_MOVE_LABEL = 1676;
inline constexpr int IDC_NETZ_DYNAMIC_GROUP = 1860;
inline constexpr int IDC_NETZ_ANALYSIS = 2446;

namespace res {

// Registers the template with the dialog registry; later calls do nothing.
void RegisterNetzwerkTemplate();

}  // namespace res
