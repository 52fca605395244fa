#pragma once
// Dialog resources of a card's output levels (levels with IF, T1/T2 or HF
// offset rows; levels with tilt; levels per FM programme) and of the sound
// standard of an analogue TV output.

inline constexpr int IDD_PEGELANPASSUNG = 205;
inline constexpr int IDD_PEGEL_TENTRIX = 224;
inline constexpr int IDD_TONNORM = 238;
inline constexpr int IDD_PEGEL_TILT = 280;

// Shared by the three level dialogs.
inline constexpr int IDC_LEVEL_READ = 1580;
inline constexpr int IDC_LEVEL_WRITE = 1581;
// The four level rows: labels and lists (dialogs 205 and 280).
inline constexpr int kLevelLabelIds[4] = {1590, 1591, 1592, 1593};
inline constexpr int kLevelListIds[4] = {1575, 1582, 1583, 1584};

// Dialog 205: the lower groups of channel A and B.
inline constexpr int IDC_LEVEL_GROUP_A = 1644;
inline constexpr int IDC_LEVEL_GROUP_B = 1645;
inline constexpr int IDC_LEVEL_T1_LABEL_A = 1637;
inline constexpr int IDC_LEVEL_T2_LABEL_A = 1638;
inline constexpr int IDC_LEVEL_T1_LABEL_B = 1639;
inline constexpr int IDC_LEVEL_T2_LABEL_B = 1640;
inline constexpr int IDC_LEVEL_T1_A = 1576;
inline constexpr int IDC_LEVEL_T2_A = 1577;
inline constexpr int IDC_LEVEL_T1_B = 1578;
inline constexpr int IDC_LEVEL_T2_B = 1579;
inline constexpr int IDC_LEVEL_OFFSET_A = 1883;
inline constexpr int IDC_LEVEL_OFFSET_B = 1884;
inline constexpr int IDC_LEVEL_KHZ_A = 1881;
inline constexpr int IDC_LEVEL_KHZ_B = 1882;

// Dialog 280: the tilt group.
inline constexpr int IDC_TILT_GROUP = 2328;
inline constexpr int kTiltLabelIds[4] = {2329, 2330, 2331, 2332};
inline constexpr int kTiltListIds[4] = {2324, 2325, 2326, 2327};

// Dialog 224: programmes 1..8 (the labels of programmes 1 and 2 have no id).
inline constexpr int kTentrixListIds[8] = {1700, 1701, 1702, 1703, 1704, 1705, 1706, 1707};
inline constexpr int kTentrixLabelIds[8] = {-1, -1, 1966, 1967, 1968, 1969, 1970, 1971};

// Dialog 238.
inline constexpr int IDC_TON_LEVEL1_A = 1806;
inline constexpr int IDC_TON_LEVEL2_A = 1807;
inline constexpr int IDC_TON_CARRIER1 = 1808;
inline constexpr int IDC_TON_CARRIER2 = 1809;
inline constexpr int IDC_TON_A2 = 1810;
inline constexpr int IDC_TON_NICAM = 1811;
inline constexpr int IDC_TON_READ = 1812;
inline constexpr int IDC_TON_WRITE = 1813;
inline constexpr int IDC_TON_NICAM_I = 1814;
inline constexpr int IDC_TON_LEVEL1_B = 1816;
inline constexpr int IDC_TON_LEVEL2_B = 1817;
inline constexpr int IDC_TON_GROUP_B = 2291;
inline constexpr int IDC_TON_GROUP_A = 2292;
inline constexpr int kTonGroupBTextIds[4] = {2287, 2288, 2289, 2290};

namespace res {

// Register the templates with the dialog registry; later calls do nothing.
void RegisterPegelanpassungTemplate();
void RegisterPegelTiltTemplate();
void RegisterPegelTentrixTemplate();
void RegisterTonNormTemplate();

}  // namespace res
