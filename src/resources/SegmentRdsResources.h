#pragma once
// Dialog resources of the network segments (names and the assignment matrix)
// and of the RDS data and RDS clock source of FM programmes.

inline constexpr int IDD_RDS_INFORMATION = 197;
inline constexpr int IDD_RDS_TIME_SIGNAL = 245;
inline constexpr int IDD_SEGMENT_NAMES = 261;
inline constexpr int IDD_SEGMENT_MATRIX = 262;

// The segment names: segment k (1..24) in SegmentNameEditId(k).
inline constexpr int SegmentNameEditId(int k) { return k <= 21 ? 2015 + k : 2037 + (k - 21); }
inline constexpr int kSegmentCount = 24;
inline constexpr int kSegmentNameLength = 30;

// The assignment matrix: 24 rows (segments) of 8 columns (slots).
inline constexpr int kSegmentColumns = 8;
inline constexpr int IDC_SEG_EDIT_NAMES = 2020;   // "&Netzsegmente bearbeiten"
inline constexpr int kSegmentCaption1Ids[kSegmentColumns] = {2021, 2022, 2023, 2024, 2025, 2026, 2027, 2028};
inline constexpr int kSegmentCaption2Ids[kSegmentColumns] = {1205, 1206, 1207, 1208, 1209, 2029, 1203, 1204};
inline constexpr int kSegmentCaption3Ids[kSegmentColumns] = {2056, 2057, 2059, 2060, 2061, 2030, 2062, 2063};
inline constexpr int kSegmentInvertIds[kSegmentColumns] = {1771, 1772, 1773, 1870, 1871, 1872, 1873, 1874};
inline constexpr int SegmentRowLabelId(int row) { return 3100 + row; }
inline constexpr int SegmentBoxId(int row, int column) { return 3200 + row * kSegmentColumns + column; }

// RDS settings.
inline constexpr int IDC_RDS_TP = 1495;
inline constexpr int IDC_RDS_PS_NAME = 1496;
inline constexpr int IDC_RDS_PTY = 1497;
inline constexpr int IDC_RDS_COUNTRY = 1498;
inline constexpr int IDC_RDS_AREA = 1499;
inline constexpr int IDC_RDS_REFERENCE = 1500;
inline constexpr int IDC_RDS_TAKE_PS = 1501;
inline constexpr int IDC_RDS_TAKE_PTY = 1502;
inline constexpr int IDC_RDS_TAKE_RT = 1503;
inline constexpr int IDC_RDS_PS_EXTENSION = 1504;
inline constexpr int IDC_RDS_PS_EXTENSION_ON = 1505;
inline constexpr int IDC_RDS_PS_FROM_SDT = 1506;
inline constexpr int IDC_RDS_CT = 1507;
inline constexpr int IDC_RDS_PI = 1508;
inline constexpr int IDC_RDS_HEX = 1509;
inline constexpr int IDC_RDS_TAKE_PI = 1510;
inline constexpr int IDC_RDS_TAKE_MS = 1511;
inline constexpr int IDC_RDS_MS = 1512;
inline constexpr int IDC_RDS_STREAM_GROUP = 1751;
inline constexpr int IDC_RDS_ANALYSE = 1752;
inline constexpr int IDC_RDS_MS_LABEL = 2030;
inline constexpr int IDC_RDS_LABEL_PS = 2032;
inline constexpr int IDC_RDS_LABEL_CT = 2033;
inline constexpr int IDC_RDS_LABEL_PTY = 2034;
inline constexpr int IDC_RDS_LABEL_RT = 2035;
inline constexpr int IDC_RDS_LABEL_PI = 2036;
inline constexpr int IDC_RDS_LABEL_MS = 2037;
inline constexpr int IDC_RDS_GREEN_NOTE = 2064;

// RDS time signal.
inline constexpr int IDC_CT_FROM_RDS = 1773;
inline constexpr int IDC_CT_FROM_TDT = 1774;
inline constexpr int IDC_CT_PROGRAMME = 1870;
inline constexpr int IDC_CT_TUNER = 1871;
inline constexpr int IDC_CT_WRITE = 1872;
inline constexpr int IDC_CT_READ = 1873;
inline constexpr int IDC_CT_LAST_SYNC = 1875;

namespace res {

// Register the templates with the dialog registry; later calls do nothing.
void RegisterSegmentNamesTemplate();
void RegisterSegmentMatrixTemplate();
void RegisterRdsInformationTemplate();
void RegisterRdsTimeSignalTemplate();

}  // namespace res
