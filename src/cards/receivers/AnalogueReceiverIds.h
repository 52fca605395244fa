/*
 * Compile-time integers only, with no type, function or state, so the names can serve wherever a
 * constant expression is needed, such as a case label. The prefix of a control name tells its
 * window: A for the single editor, TWIN for the twin's sheet, TP and OPT for the twin's pages, RP
 * for the radio page. A number means something only together with its window, because some numbers
 * occur under two prefixes. Each value has to equal the id the control carries in its dialog, or a
 * lookup misses it.
 */
#pragma once
// Dialog resources and control ids of the analogue receiver, twin and radio
// editors.

namespace analogue {

// Karte_A_Dlg (resource 131).
inline constexpr int IDD_KARTE_A = 131;
inline constexpr int IDC_A_NAME_LABEL = 1028;
inline constexpr int IDC_A_SAT_IF = 1029;
inline constexpr int IDC_A_CARRIER_1 = 1032;
inline constexpr int IDC_A_CARRIER_2 = 1033;
inline constexpr int IDC_A_BANDWIDTH = 1034;
inline constexpr int IDC_A_DEEMPHASIS = 1035;
inline constexpr int IDC_A_INPUT_FREQUENCY = 1036;
inline constexpr int IDC_A_OUTPUT_FREQUENCY = 1037;
inline constexpr int IDC_A_AUDIO_MODE = 1038;
inline constexpr int IDC_A_DEVIATION = 1039;
inline constexpr int IDC_A_VIDEO = 1040;
inline constexpr int IDC_A_AUDIO = 1041;
inline constexpr int IDC_A_INPUT_CHANNEL = 1042;
inline constexpr int IDC_A_NAME_EDIT = 1043;
// The numbering jumps from 1043 to 1046 here, so a loop over a range of ids would meet numbers
// that have no name in this list.
inline constexpr int IDC_A_OUTPUT_CHANNEL = 1046;
inline constexpr int IDC_A_FREQUENCY_LABEL = 1106;
inline constexpr int IDC_A_FREQUENCY_UNIT = 1140;
inline constexpr int IDC_A_ACTIVE = 1184;
// 1308 and 1309 are used again on the radio page, as IDC_RP_NAME_EDIT and IDC_RP_RDS_NAME. A
// lookup must go to the window that owns the control.
inline constexpr int IDC_A_STATUS_CODE = 1308;
inline constexpr int IDC_A_STATUS_SHORT = 1309;
inline constexpr int IDC_A_STATUS_ADVICE = 1310;
inline constexpr int IDC_A_FILTER = 1632;
inline constexpr int IDC_A_LEVEL = 1633;
inline constexpr int IDC_A_FILTER_LABEL = 1634;
inline constexpr int IDC_A_INPUT = 1635;

// Karte_A_TWIN_Sheet (resource 168) and its pages (169 channel, 181 options).
inline constexpr int IDD_KARTE_A_TWIN = 168;
inline constexpr int IDD_KARTE_A_TWIN_PAGE = 169;
inline constexpr int IDD_KARTE_A_TWIN_OPT = 181;
inline constexpr int IDC_TWIN_NEW_OIRT = 2469;          // on the sheet dialog
inline constexpr int IDC_TP_NAME_LABEL = 1254;
inline constexpr int IDC_TP_SAT_IF = 1255;
inline constexpr int IDC_TP_INPUT = 1256;
inline constexpr int IDC_TP_CARRIER_1 = 1257;
inline constexpr int IDC_TP_CARRIER_2 = 1258;
inline constexpr int IDC_TP_BANDWIDTH = 1259;
inline constexpr int IDC_TP_DEEMPHASIS = 1260;
inline constexpr int IDC_TP_ACTIVE = 1261;
inline constexpr int IDC_TP_OUTPUT_FREQUENCY = 1262;
inline constexpr int IDC_TP_AUDIO_MODE = 1263;
inline constexpr int IDC_TP_DEVIATION = 1264;
inline constexpr int IDC_TP_FILTER = 1265;
inline constexpr int IDC_TP_OUTPUT_CHANNEL = 1266;
inline constexpr int IDC_TP_STATUS_CODE = 1267;
inline constexpr int IDC_TP_STATUS_SHORT = 1268;
inline constexpr int IDC_TP_STATUS_ADVICE = 1269;
inline constexpr int IDC_TP_NAME_EDIT = 1270;
inline constexpr int IDC_TP_OIRT_1 = 1271;
inline constexpr int IDC_TP_OIRT_2 = 1272;
inline constexpr int IDC_TP_FREQUENCY_LABEL = 1419;
inline constexpr int IDC_TP_FREQUENCY_UNIT = 1420;
inline constexpr int IDC_TP_INPUT_FREQUENCY = 1421;
inline constexpr int IDC_TP_INPUT_CHANNEL = 1423;
inline constexpr int IDC_TP_OUTPUT_LIST = 1424;
inline constexpr int IDC_TP_OIRT_1_LABEL = 2468;
// Same number as IDC_TWIN_NEW_OIRT. That one sits on the sheet and this one on a page, so asking
// the wrong window for 2469 reaches the other control.
inline constexpr int IDC_TP_OIRT_2_LABEL = 2469;
inline constexpr int IDC_TP_FILTER_LABEL = 1573;
inline constexpr int IDC_TP_LEVEL = 1574;
// From here to 1381 the ids belong to the options page, not the channel page. The namespace keeps
// them apart from the IDC_OPT_ names that cards declares for other option pages.
inline constexpr int IDC_OPT_TIMED = 1376;
inline constexpr int IDC_OPT_TIME_1 = 1377;
inline constexpr int IDC_OPT_TIME_2 = 1378;
inline constexpr int IDC_OPT_VPS_IF = 1379;
inline constexpr int IDC_OPT_VPS_TIME = 1380;
inline constexpr int IDC_OPT_READ_TIME = 1381;

// Karte_ADR_Twin_Sheet (resource 173) and its channel page (174).
inline constexpr int IDD_KARTE_ADR_TWIN = 173;
inline constexpr int IDD_KARTE_ADR_TWIN_PAGE = 174;
inline constexpr int IDC_RP_NAME_LABEL = 1293;
inline constexpr int IDC_RP_INPUT_FREQUENCY = 1294;
inline constexpr int IDC_RP_INPUT = 1295;
inline constexpr int IDC_RP_CARRIER_1 = 1296;
inline constexpr int IDC_RP_CARRIER_2 = 1297;
inline constexpr int IDC_RP_MODULATION = 1298;
inline constexpr int IDC_RP_BANDWIDTH = 1299;
inline constexpr int IDC_RP_DEEMPHASIS = 1300;
inline constexpr int IDC_RP_OUTPUT_FREQUENCY = 1301;
inline constexpr int IDC_RP_AUDIO_MODE = 1302;
inline constexpr int IDC_RP_DEVIATION = 1303;
inline constexpr int IDC_RP_STATUS_CODE = 1304;
inline constexpr int IDC_RP_STATUS_SHORT = 1305;
inline constexpr int IDC_RP_STATUS_ADVICE = 1306;
inline constexpr int IDC_RP_ACTIVE = 1307;
inline constexpr int IDC_RP_NAME_EDIT = 1308;
inline constexpr int IDC_RP_RDS_NAME = 1309;
inline constexpr int IDC_RP_IF_LABEL = 1355;
inline constexpr int IDC_RP_INPUT_LABEL = 1356;
inline constexpr int IDC_RP_RDS = 1506;

}  // namespace analogue
