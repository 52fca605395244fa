/*
 * Fixes the numbers of seven dialogs and of the controls in them, as compile-time constants
 * without any logic. A control number is unique only inside its own dialog: 1442 is a Details
 * button in 188 and the first channel A label in the detail dialogs, and 1478 stands for a control
 * in both 194 and 195. A lookup must therefore go through the dialog that owns the control.
 * Numbered rows are reached either through a table, where the ids have gaps, or by adding the row
 * index to a FIRST constant, where they run on.
 */
#pragma once
// Dialog and control ids of the head-end status and its detail dialogs.

inline constexpr int IDD_KOPFSTELLENSTATUS = 188;
inline constexpr int IDD_KOPFSTELLENSTATUS_DETAIL = 192;
inline constexpr int IDD_KOPFSTELLENSTATUS_DETAIL_Z711 = 204;

// Head-end status (188).
inline constexpr int IDC_STATUS_UNITS = 1554;
inline constexpr int IDC_STATUS_FIELDS = 1555;
inline constexpr int IDC_STATUS_GROUP = 1551;
inline constexpr int IDC_STATUS_TEMP_HEADER_LEFT = 1552;
inline constexpr int IDC_STATUS_TEMP_HEADER_RIGHT = 1553;
inline constexpr int IDC_STATUS_REFRESH = 2;
inline constexpr int IDC_STATUS_AUTOMATIC = 1467;
inline constexpr int IDC_STATUS_PROGRESS_TEXT = 1103;
inline constexpr int IDC_STATUS_PROGRESS = 1104;

// Sets the length of the three tables below, so a changed row count has to come with matching
// entries in each; missing initialisers would become id 0.
inline constexpr int kStatusRows = 20;
// Per row 1..20: status label, temperature label, Details button.
inline constexpr int kRowStatusIds[kStatusRows] = {1409, 1411, 1412, 1413, 1415, 1416, 1417, 1418, 1419, 1420,
                                                   1429, 1430, 1431, 1432, 1433, 1434, 1435, 1436, 1437, 1438};
// The row number minus one is the index into each table: row 11 uses index 10 and so gets status
// label 1429, temperature label 1405 and Details button 1457.
inline constexpr int kRowTemperatureIds[kStatusRows] = {1404, 1407, 1421, 1422, 1423, 1424, 1425, 1426, 1427, 1428,
                                                        1405, 1406, 1439, 1440, 1444, 1445, 1446, 1447, 1448, 1449};
inline constexpr int kRowDetailsIds[kStatusRows] = {1441, 1442, 1443, 1450, 1451, 1452, 1453, 1454, 1455, 1456,
                                                    1457, 1458, 1459, 1460, 1461, 1462, 1463, 1464, 1465, 1466};

// Detail dialogs (192, 204).
inline constexpr int IDC_DETAIL_POWER_A_CAPTION = 2284;
inline constexpr int IDC_DETAIL_POWER_B_CAPTION = 2285;
inline constexpr int IDC_DETAIL_LINE_1 = 1458;
inline constexpr int IDC_DETAIL_LINE_2 = 1459;
inline constexpr int IDC_DETAIL_CHANNEL_A_FIRST = 1442;   // card rows 1..8
inline constexpr int IDC_DETAIL_CHANNEL_B_FIRST = 1450;
inline constexpr int IDC_DETAIL_REMOTE_1 = 1556;
inline constexpr int IDC_DETAIL_REMOTE_2 = 1557;

// Bus-controller configuration (155), SMS alarm (194), time partitioning (195)
// and remote programming (152).
inline constexpr int IDD_MODEM_CONFIG = 155;
inline constexpr int IDD_MODEM_CONFIG_ALARM = 194;
inline constexpr int IDD_MODEM_CONFIG_ZEITPAT = 195;
inline constexpr int IDD_FERNPROG = 152;

// 155
inline constexpr int IDC_MODEM_TYPE_NAME = 1674;
inline constexpr int IDC_MODEM_VERSION = 1628;
inline constexpr int IDC_MODEM_KIND_CAPTION = 1858;
inline constexpr int IDC_MODEM_KIND = 1675;
inline constexpr int IDC_MODEM_IDENT = 1180;
inline constexpr int IDC_MODEM_RING = 1185;
inline constexpr int IDC_MODEM_PIN = 1181;
inline constexpr int IDC_MODEM_SWITCHING_TIMES = 6;
inline constexpr int IDC_MODEM_ALARM = 5;
inline constexpr int IDC_MODEM_PROGRAM = 3;
inline constexpr int IDC_MODEM_READ = 4;
inline constexpr int IDC_MODEM_TRANSFER_NK4 = 7;
inline constexpr int IDC_MODEM_PROGRESS = 1182;

// 194
inline constexpr int IDC_ALARM_DEVICE = 1473;
inline constexpr int IDC_ALARM_INPUT = 1474;
inline constexpr int IDC_ALARM_TEMPERATURE = 1475;
inline constexpr int IDC_ALARM_THRESHOLD = 1476;
inline constexpr int IDC_ALARM_PHONE_FIRST = 1470;     // 1470..1472
inline constexpr int IDC_ALARM_SERVICE_NUMBER = 1478;
inline constexpr int IDC_ALARM_EMAIL_FIRST = 1479;     // 1479..1481
inline constexpr int IDC_ALARM_INFO_TEXT = 1477;

// 195
inline constexpr int IDC_ZEITPAT_REFERENCE = 1359;
inline constexpr int IDC_ZEITPAT_REFERENCE_INFO = 1490;
inline constexpr int IDC_ZEITPAT_READ_CLOCK = 1381;
inline constexpr int IDC_ZEITPAT_CLOCK = 1380;
inline constexpr int IDC_ZEITPAT_DATE = 1383;
inline constexpr int IDC_ZEITPAT_TIME_TEST = 1382;
inline constexpr int IDC_ZEITPAT_PARTITION = 1366;
inline constexpr int IDC_ZEITPAT_GROUP = 1491;
// Row 3 has the time 1480, the card 1362 and the info 1486. A seventh row would run into other
// controls: 1484 is the first info label and 1366 the partition.
inline constexpr int IDC_ZEITPAT_TIME_FIRST = 1478;    // rows 1..6: 1478..1483
inline constexpr int IDC_ZEITPAT_CARD_FIRST = 1360;    // 1360..1365
inline constexpr int IDC_ZEITPAT_INFO_FIRST = 1484;    // 1484..1489
inline constexpr int IDC_ZEITPAT_REFERENCE_GROUP = 62000;
inline constexpr int IDC_ZEITPAT_REFERENCE_TEXT = 1629;

// 152
inline constexpr int IDC_FERNPROG_PORT = 1322;
inline constexpr int IDC_FERNPROG_NUMBER = 1165;
inline constexpr int IDC_FERNPROG_IDENT = 1166;
inline constexpr int IDC_FERNPROG_CONNECT = 4;
inline constexpr int IDC_FERNPROG_STATUS = 1164;
inline constexpr int IDC_FERNPROG_PROGRESS = 1163;
