#pragma once
// Resource and control ids of the satellite dialogs.

// Multiswitch dialog.
inline constexpr int IDD_DISEQC = 177;
inline constexpr int IDC_DISEQC_20 = 1346;
inline constexpr int IDC_DISEQC_PROGRAM = 1347;
inline constexpr int IDC_DISEQC_READ = 1348;
inline constexpr int IDC_DISEQC_VOLTAGE_FIRST = 1331;   // rows 1-5: 1331-1335
inline constexpr int IDC_DISEQC_SYSTEM_FIRST = 1341;    // rows 1-5: 1341-1345
inline constexpr int IDC_DISEQC_LABEL_FIRST = 1350;     // rows 1-5: 1350-1354

// SAT inputs of the five-slot and two-slot units.
inline constexpr int IDD_SAT_EINGANG = 132;
inline constexpr int IDC_SATIN_SWITCH1 = 2;     // multiswitch of Extern 1-5
inline constexpr int IDC_SATIN_SWITCH2 = 4;     // multiswitch of Extern 6-10
inline constexpr int IDC_SATIN_SUPPLY_ON = 1051;
inline constexpr int IDC_SATIN_SUPPLY_OFF = 1052;
inline constexpr int IDC_SATIN_INSTALLED1 = 1349;
inline constexpr int IDC_SATIN_INSTALLED2 = 1350;
inline constexpr int IDC_SATIN_OPTIONS1 = 1655;
inline constexpr int IDC_SATIN_OPTIONS2 = 1656;
inline constexpr int IDC_SATIN_INPUT_GROUP = 2458;
inline constexpr int IDC_SATIN_SUPPLY_GROUP = 2459;
inline constexpr int IDC_SATIN_LABEL_FIRST = 1900;    // row labels of entries 0-11

// SAT inputs of the other base units.
inline constexpr int IDD_SAT_EINGANG_M16 = 178;
inline constexpr int IDC_M16_PROGRAM_NOW = 2;
inline constexpr int IDC_M16_FIELD_INPUTS_GROUP = 1372;
inline constexpr int IDC_M16_FIELD_GROUP = 1587;
inline constexpr int IDC_M16_MODE_LABEL = 1654;
inline constexpr int IDC_M16_LNC_SUPPLY = 1773;
inline constexpr int IDC_M16_RF_SUPPLY = 1774;
inline constexpr int IDC_M16_VERSION_NOTE = 2031;
inline constexpr int IDC_M16_SUPPLY_GROUP = 2236;
inline constexpr int IDC_M16_SUPPLY_NOTE = 2237;
inline constexpr int IDC_M16_FIELD_INSTALLED = 61294;
inline constexpr int IDC_M16_MODE = 61295;
inline constexpr int IDC_M16_FIELD_TEXT = 61296;
// Input n (1-16).
constexpr int M16SatelliteCombo(int n) { return 61261 + n; }
constexpr int M16BandCombo(int n) { return 61245 + n; }
constexpr int M16OscillatorCombo(int n) { return 61277 + n; }
constexpr int M16InputLabel(int n) { return 1900 + n; }
constexpr int M16MhzLabel(int n) { return 1920 + n; }

// SAT-IF pre-distribution fields.
inline constexpr int IDD_Z711_KONFIGURATION = 198;
inline constexpr int IDC_Z711_X_MONITORING = 1508;
inline constexpr int IDC_Z711_X_ATTENUATION = 1509;
inline constexpr int IDC_Z711_X_EQUALISER = 1510;
inline constexpr int IDC_Z711_X_LOWER = 1511;
inline constexpr int IDC_Z711_X_UPPER = 1512;
inline constexpr int IDC_Z711_FIELD = 1513;
inline constexpr int IDC_Z711_Y_MONITORING = 1514;
inline constexpr int IDC_Z711_Y_ATTENUATION = 1515;
inline constexpr int IDC_Z711_Y_EQUALISER = 1516;
inline constexpr int IDC_Z711_Y_LOWER = 1517;
inline constexpr int IDC_Z711_Y_UPPER = 1518;
inline constexpr int IDC_Z711_PROGRESS = 1519;
inline constexpr int IDC_Z711_PROGRAM = 1520;
inline constexpr int IDC_Z711_INPUTS = 1521;
inline constexpr int IDC_Z711_X_CURRENT = 1525;
inline constexpr int IDC_Z711_Y_CURRENT = 1526;
inline constexpr int IDC_Z711_READ = 1527;
inline constexpr int IDC_Z711_X_SATELLITE = 1545;
inline constexpr int IDC_Z711_Y_SATELLITE = 1546;
inline constexpr int IDC_Z711_X_BAND = 1547;
inline constexpr int IDC_Z711_Y_BAND = 1548;
inline constexpr int IDC_Z711_VERSION = 1550;
