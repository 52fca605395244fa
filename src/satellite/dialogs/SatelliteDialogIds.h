/*
 * Gives the dialog templates and their code one set of numbers for naming resources and controls.
 * The numbers are distinct within a dialog but recur between dialogs: 1350 is a row label in the
 * multiswitch dialog and IDC_SATIN_INSTALLED2 in the SAT input dialog. Rows of like controls are
 * reached by adding to a first id, by the small functions, or through arrays where the numbers
 * have gaps.
 */
#pragma once
// Resource and control ids of the satellite dialogs.

// Multiswitch dialog.
inline constexpr int IDD_DISEQC = 177;
inline constexpr int IDC_DISEQC_20 = 1346;
inline constexpr int IDC_DISEQC_PROGRAM = 1347;
inline constexpr int IDC_DISEQC_READ = 1348;
// Row n has the first id plus n - 1, so the voltage control of row 4 is 1334. With more than five
// rows the system ids would run into IDC_DISEQC_20 at 1346.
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
// Counted from 0: entry 11 has 1911. The M16 labels below start from the same 1900 but count from
// 1, so their input 1 has 1901.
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
// The three combo blocks adjoin without a gap: bands 61246 to 61261, satellites 61262 to 61277,
// oscillators 61278 to 61293. An n outside 1 to 16 therefore hits another control: satellite 0 is
// the band combo of input 16, and oscillator 17 is IDC_M16_FIELD_INSTALLED.
constexpr int M16BandCombo(int n) { return 61245 + n; }
constexpr int M16OscillatorCombo(int n) { return 61277 + n; }
constexpr int M16InputLabel(int n) { return 1900 + n; }
// Labels take 1901 to 1916 and MHz texts 1921 to 1936, so up to 20 inputs would fit before the two
// ranges meet.
constexpr int M16MhzLabel(int n) { return 1920 + n; }

// SAT-IF pre-distribution fields.
inline constexpr int IDD_Z711_KONFIGURATION = 198;
// The distance from an X control to its Y partner is not constant: 6 from monitoring to the upper
// limit (1508 and 1514), but 1 for the current, satellite and band controls (1545 and 1546). Use
// the names rather than an offset.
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

// Analogue satellite program editor.
inline constexpr int IDD_SAT_PROG_ANALOG = 107;
inline constexpr int IDC_SPA_SATELLITES = 1002;
inline constexpr int IDC_SPA_NEW_SATELLITE = 1003;
inline constexpr int IDC_SPA_RENAME_SATELLITE = 1004;
inline constexpr int IDC_SPA_DELETE_SATELLITE = 1005;
inline constexpr int IDC_SPA_PROGRAMS = 1006;
inline constexpr int IDC_SPA_NEW_PROGRAM = 1007;
inline constexpr int IDC_SPA_DELETE_PROGRAM = 1008;
inline constexpr int IDC_SPA_NAME = 1000;
inline constexpr int IDC_SPA_FREQUENCY = 1024;
inline constexpr int IDC_SPA_SOUND1 = 1025;
inline constexpr int IDC_SPA_SOUND2 = 1026;
// The position in the array carries the meaning, as the letters show. The ids are not consecutive,
// and the bandwidth ids 1017 to 1019 lie between those of the two high bands, so go through the
// array and do not calculate an id.
inline constexpr int IDC_SPA_BAND[4] = {1144, 1010, 1016, 1020};        // h v H V
inline constexpr int IDC_SPA_MODE[4] = {1012, 1013, 1014, 1015};        // A S M 2
inline constexpr int IDC_SPA_BANDWIDTH[3] = {1017, 1018, 1019};         // P 2 5
inline constexpr int IDC_SPA_DEEMPHASIS[3] = {1021, 1022, 1023};        // P 5 J

// Digital satellite program editor.
inline constexpr int IDD_SAT_PROG_DIGITAL = 142;
inline constexpr int IDC_SPD_SATELLITES = 1115;
inline constexpr int IDC_SPD_NEW_SATELLITE = 1111;
inline constexpr int IDC_SPD_RENAME_SATELLITE = 1112;
inline constexpr int IDC_SPD_DELETE_SATELLITE = 1113;
inline constexpr int IDC_SPD_PACKAGES = 1116;
inline constexpr int IDC_SPD_NEW_PACKAGE = 1117;
inline constexpr int IDC_SPD_DELETE_PACKAGE = 1118;
inline constexpr int IDC_SPD_PACKAGE = 1108;
inline constexpr int IDC_SPD_FREQUENCY = 1114;
inline constexpr int IDC_SPD_DVBS = 1147;
inline constexpr int IDC_SPD_DVBS2 = 1148;
// Position i belongs to letter i of "hvHV" in the digital editor. 1021 and 1022 also occur in
// IDC_SPA_DEEMPHASIS, which is possible because that is another dialog.
inline constexpr int IDC_SPD_BAND[4] = {1145, 1146, 1021, 1022};        // h v H V
inline constexpr int IDC_SPD_SYMBOL_RATE = 1025;
inline constexpr int IDC_SPD_FEC = 1107;
inline constexpr int IDC_SPD_TS_ID = 1119;
inline constexpr int IDC_SPD_ON_ID = 1120;
inline constexpr int IDC_SPD_ID_FORMAT = 1689;
// The first two ids stand apart from the run 1014 to 1020, so the fields are reached by index:
// program 3 is 1014, not 1003. The position is also the index of the name in the record's
// programs.
inline constexpr int IDC_SPD_PROGRAM[9] = {1001, 1009, 1014, 1015, 1016, 1017, 1018, 1019, 1020};

// Satellite database download and its server settings.
inline constexpr int IDD_FTP_DOWNLOAD = 282;
inline constexpr int IDC_FTP_SERVER_TREE = 1279;
inline constexpr int IDC_FTP_LOCAL_TREE = 1283;
inline constexpr int IDC_FTP_REFRESH = 1276;
inline constexpr int IDC_FTP_SETTINGS = 1292;
inline constexpr int IDC_FTP_SELECT_ALL = 1278;
inline constexpr int IDC_FTP_SELECT_NONE = 1287;
inline constexpr int IDC_FTP_VOLUME = 1282;
inline constexpr int IDC_FTP_DOWNLOAD = 1277;
inline constexpr int IDC_FTP_DELETE = 1289;
inline constexpr int IDC_FTP_STATUS = 1281;
inline constexpr int IDC_FTP_PROGRESS = 1280;
inline constexpr int IDC_FTP_SELECT_NEWER = 1288;
inline constexpr int IDC_FTP_LOCAL_ONLY = 1290;
inline constexpr int IDC_FTP_SYNC_GROUP = 1291;
inline constexpr int IDD_FTP_SERVER = 283;
// The same number as IDC_FTP_SETTINGS; the two belong to different dialogs, 283 and 282, and must
// not be used in the wrong one.
inline constexpr int IDC_FTPS_SERVER = 1292;
inline constexpr int IDC_FTPS_FOLDER = 1293;
inline constexpr int IDC_FTPS_USER = 1294;
inline constexpr int IDC_FTPS_PASSWORD = 1295;
