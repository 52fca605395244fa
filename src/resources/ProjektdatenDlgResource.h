#pragma once
// Dialog resource of the project data: the head end's location, units and
// SAT-IF fields, channel raster, bus controller, modem and TCP/IP settings.

inline constexpr int IDD_PROJEKTDATEN = 153;

inline constexpr int IDC_PROJDATA_SITE_STREET = 1167;
inline constexpr int IDC_PROJDATA_SITE_PLACE = 1168;
inline constexpr int IDC_PROJDATA_SITE_NAME1 = 1169;
inline constexpr int IDC_PROJDATA_SITE_NAME2 = 1170;
inline constexpr int IDC_PROJDATA_BUS_SYSTEM = 1171;
inline constexpr int IDC_PROJDATA_USE_TCPIP = 1172;
inline constexpr int IDC_PROJDATA_UNIT_COUNT = 1173;
inline constexpr int IDC_PROJDATA_MODEM_PHONE = 1174;
inline constexpr int IDC_PROJDATA_IDENT_CODE = 1175;
inline constexpr int IDC_PROJDATA_SATIF_COUNT = 1176;
inline constexpr int IDC_PROJDATA_LOGIN_USER = 1177;
inline constexpr int IDC_PROJDATA_LOGIN_PASSWORD = 1178;
inline constexpr int IDC_PROJDATA_STORE_PASSWORD = 1179;
inline constexpr int IDC_PROJDATA_MODEM_PORT = 1321;
inline constexpr int IDC_PROJDATA_GENERATION = 1357;
inline constexpr int IDC_PROJDATA_MODEM_TYPE = 1358;
inline constexpr int IDC_PROJDATA_CHANNEL_RASTER = 1359;
inline constexpr int IDC_PROJDATA_CONTROLLER_IP = 1726;

namespace res {

// Registers the template with the dialog registry; later calls do nothing.
void RegisterProjektdatenTemplate();

}  // namespace res
