#pragma once
// Dialog resources of the channel-number dialogs (the LCN editor, the entry
// of one service, the import from received transponders) and of the view of
// the cable NIT the bus controller generated.

inline constexpr int IDD_LCN = 275;
inline constexpr int IDD_LCN_INPUT = 276;
inline constexpr int IDD_LCN_IMPORT = 277;
inline constexpr int IDD_NIT_ANALYSE = 287;

// The LCN editor.
inline constexpr int IDC_LCN_POS_UP = 1667;      // "Pos++"
inline constexpr int IDC_LCN_POS_DOWN = 1668;    // "Pos--"
inline constexpr int IDC_LCN_TABLE_LABEL = 1676;
inline constexpr int IDC_LCN_TAKE_OVER = 1771;
inline constexpr int IDC_LCN_HEX = 1773;
inline constexpr int IDC_LCN_TABLE = 2274;
inline constexpr int IDC_LCN_POOL = 2275;
inline constexpr int IDC_LCN_DELETE = 2276;
inline constexpr int IDC_LCN_EDIT = 2277;
inline constexpr int IDC_LCN_ADD_SERVICE = 2278;
inline constexpr int IDC_LCN_DELETE_SERVICE = 2279;
inline constexpr int IDC_LCN_EDIT_SERVICE = 2280;
inline constexpr int IDC_LCN_IMPORT = 2281;
inline constexpr int IDC_LCN_POOL_PATH = 2283;
inline constexpr int IDC_LCN_NORDIG = 2464;
inline constexpr int IDC_LCN_IEC = 2465;

// The entry of one service.
inline constexpr int IDC_LCNIN_NAME = 2277;
inline constexpr int IDC_LCNIN_SID = 2278;
inline constexpr int IDC_LCNIN_TSID = 2279;
inline constexpr int IDC_LCNIN_ONID = 2280;
inline constexpr int IDC_LCNIN_SID_UNIT = 2281;
inline constexpr int IDC_LCNIN_TSID_UNIT = 2282;
inline constexpr int IDC_LCNIN_ONID_UNIT = 2283;
inline constexpr int IDC_LCNIN_TYPE = 2464;

// The import.
inline constexpr int IDC_LCNIMP_READ = 3;        // "LCN-Informationen &lesen"
inline constexpr int IDC_LCNIMP_TREE = 2293;
inline constexpr int IDC_LCNIMP_TREE_GROUP = 2294;
inline constexpr int IDC_LCNIMP_GRID_GROUP = 2295;
inline constexpr int IDC_LCNIMP_GRID = 2296;
inline constexpr int IDC_LCNIMP_READING = 2297;
inline constexpr int IDC_LCNIMP_TRANSPONDER = 2298;
inline constexpr int IDC_LCNIMP_PLACE = 2299;

// The NIT view.
inline constexpr int IDC_NITAN_GRID = 1669;
inline constexpr int IDC_NITAN_GRID_LABEL = 1675;
inline constexpr int IDC_NITAN_READ = 2466;
inline constexpr int IDC_NITAN_VERSION = 2467;
inline constexpr int IDC_NITAN_NETWORK_ID = 2468;
inline constexpr int IDC_NITAN_NAME = 2469;

namespace res {

// Register the templates with the dialog registry; later calls do nothing.
void RegisterLcnTemplate();
void RegisterLcnInputTemplate();
void RegisterLcnImportTemplate();
void RegisterNitAnalyseTemplate();

}  // namespace res
