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

inline constexpr int kStatusRows = 20;
// Per row 1..20: status label, temperature label, Details button.
inline constexpr int kRowStatusIds[kStatusRows] = {1409, 1411, 1412, 1413, 1415, 1416, 1417, 1418, 1419, 1420,
                                                   1429, 1430, 1431, 1432, 1433, 1434, 1435, 1436, 1437, 1438};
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
