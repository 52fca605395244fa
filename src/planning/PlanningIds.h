/*
 * Numbers the controls that the planning window's template creates, so that the template and other
 * code can name the same control. The per-row tables run in parallel: one index picks the controls
 * of one card row in each of them. The controls below the rows exist twice under different ids,
 * one set for each window height. The German message texts of the window are kept here as well.
 */
#pragma once
// Resource and control ids of the planning window (dialog 281). Rows 1..8
// are indexes 0..7 of the arrays.

inline constexpr int IDD_W_SYSTEM = 281;

// Card rows.
inline constexpr int kCardTypeIds[8] = {1053, 1054, 1055, 1056, 1057, 1058, 1059, 1060};
inline constexpr int kProgramAIds[8] = {1064, 1065, 1066, 1067, 1068, 1069, 1070, 1071};
// The numbers have gaps, so take a row's id from the table and never add the row to the first id:
// 1074 + 2 is 1076, which is output A of row 2, while program B of row 3 is 1096.
inline constexpr int kProgramBIds[8] = {1074, 1085, 1096, 1101, 1102, 1105, 1106, 1107};
inline constexpr int kOutputAIds[8] = {1075, 1076, 1077, 1078, 1079, 1080, 1081, 1082};
inline constexpr int kOutputBIds[8] = {1083, 1084, 1094, 1095, 1100, 1108, 1109, 1110};
inline constexpr int kDetailsIds[8] = {1086, 1087, 1088, 1089, 1090, 1091, 1092, 1093};
inline constexpr int kReplacementIds[8] = {1206, 1207, 1208, 1209, 1210, 1211, 1212, 1213};
// Four status lamps a row.
inline constexpr int kLampIds[8][4] = {
    {2376, 2377, 2378, 2380}, {2379, 2387, 2394, 2402}, {2381, 2388, 2395, 2403}, {2382, 2389, 2396, 2404},
    {2383, 2390, 2398, 2405}, {2384, 2391, 2397, 2406}, {2385, 2392, 2399, 2407}, {2386, 2393, 2400, 2408},
};
// Row numbers "2." .. "8." (row 1's has no id).
inline constexpr int kRowNumberIds[8] = {-1, 2235, 2234, 2233, 2232, 1323, 1324, 1325};

// Single controls.
inline constexpr int IDC_DEVICE_TYPE = 1061;
inline constexpr int IDC_UNKNOWN_NAMES_LEGEND = 1856;
inline constexpr int IDC_STATUS_TEXT = 1103;
inline constexpr int IDC_PROGRESS = 1104;
inline constexpr int IDC_UNIT_GROUP = 1402;
inline constexpr int IDC_READ_UNIT = 1099;
inline constexpr int IDC_PROGRAM_UNIT = 1098;
inline constexpr int IDC_ASSIGN_INPUTS = 1097;
inline constexpr int IDC_HARDWARE_CONFIG = 1113;
inline constexpr int IDC_NETWORK_SEGMENTS = 1111;

// The bottom of the window, once for eight rows and once for five.
inline constexpr int IDC_CARDS_GROUP8 = 1328;
// Each control of this set has a twin in the five-row set with its own number, so code that shows,
// hides or handles one has to deal with both ids.
inline constexpr int IDC_CLOSE8 = 1330;
inline constexpr int IDC_PROGRAM_SYSTEM8 = 1175;
inline constexpr int IDC_READ_SYSTEM8 = 1176;
inline constexpr int IDC_READ_CARD_TYPES8 = 1398;
inline constexpr int IDC_SYSTEM_GROUP8 = 1399;
inline constexpr int IDC_CARDS_GROUP5 = 1329;
// By Windows dialog convention this number also stands for Escape and the title bar's close box,
// not just for a button; IDC_CLOSE8 has no such second role.
inline constexpr int IDC_CLOSE5 = 2;   // IDCANCEL
inline constexpr int IDC_PROGRAM_SYSTEM5 = 1177;
inline constexpr int IDC_READ_SYSTEM5 = 1178;
inline constexpr int IDC_READ_CARD_TYPES5 = 1401;
inline constexpr int IDC_SYSTEM_GROUP5 = 1400;

// Bitmaps of the status lamps.
inline constexpr int IDB_LAMP_GOOD = 270;
inline constexpr int IDB_LAMP_NEUTRAL = 271;
inline constexpr int IDB_LAMP_OFF = 272;
inline constexpr int IDB_LAMP_FAULT = 273;

// Strings of the planning window.
inline constexpr const char* kStrReadingCardStatus = "Der Kartenstatus wird gelesen...";   // 61206
inline constexpr const char* kStrSupplyChangeHint =
    "Die Änderung der LNC-Speisespannung wird erst wirksam,\n\n wenn Sie 'Grundeinheit programmieren' ausführen!\t ";   // 61209
inline constexpr const char* kStrInformation = "Information!";   // 61210
// The leading period turns a number put before it into an ordinal: 3 gives "3. Einsteckkarte".
inline constexpr const char* kStrCardCaptionSuffix = ". Einsteckkarte";   // 61212
inline constexpr const char* kStrCardNotAnswering =
    "Die Einsteckkarte ist nicht ansprechbar!\n\nFunktion weiter ausführen?";   // 61213
inline constexpr const char* kStrNotAllProgrammed =
    "Nicht alle Einsteckkarten konnten fehlerfrei programmiert werden!\nÜberprüfen Sie die Gerätekonfiguration und "
    "wiederholen Sie dann\nden Programmiervorgang!";   // 61224
