#pragma once
// Command ids of the main window's menu, toolbar and accelerators, the ids of
// its status-bar panes and the PC interface dialog's controls.

// Main window resources: menu, accelerator table, toolbar, title and icon share this id.
inline constexpr int IDR_MAINFRAME = 1;

// --- "&Datei"
inline constexpr int ID_SELECT_INTERFACE = 32773;
inline constexpr int ID_FILE_OPEN_PROJECT = 32776;
inline constexpr int ID_FILE_SAVE_PROJECT = 32777;
inline constexpr int ID_FILE_SAVE_PROJECT_AS = 32778;
inline constexpr int ID_FILE_NEW_PROJECT = 32779;
inline constexpr int ID_PROJECT_ARCHIVE = 32917;
inline constexpr int ID_PROJECT_ARCHIVE_IMPORT = 32920;
inline constexpr int ID_PELMO_OFFICE = 32869;
inline constexpr int ID_EXPORT_CHANNEL_LIST = 32866;
inline constexpr int ID_EXPORT_LABEL_DATA = 32867;
inline constexpr int ID_PRINT_REPORTS = 32806;
inline constexpr int ID_RECENT_PROJECT_FIRST = 32907;   // entries 1..10: 32907..32916
inline constexpr int ID_RECENT_PROJECT_LAST = 32916;
// Exit is the platform's ui::ID_APP_EXIT (57665).

// --- "&Planung"
inline constexpr int ID_PROJECT_DATA = 32824;
inline constexpr int ID_BUS_ADDRESSES_UNITS = 32811;
inline constexpr int ID_BUS_ADDRESSES_SATIF = 32864;
inline constexpr int ID_NETWORK_SETTINGS = 32825;
// Show-unit commands of units 1..20; not ascending from unit 14 on.
inline constexpr int kShowUnitCommands[20] = {32786, 32787, 32788, 32789, 32792, 32793, 32827,
                                              32828, 32830, 32832, 32842, 32843, 32844, 32852,
                                              32846, 32853, 32848, 32854, 32850, 32855};

// --- "&Buscontroller"
inline constexpr int ID_BUS_CONTROLLER_CONFIG = 32878;
inline constexpr int ID_TRANSFER_PROJECT_NK4 = 32883;
inline constexpr int ID_IMPORT_PROJECT_NK4 = 32879;
inline constexpr int ID_NK4_LOGIN = 32877;
inline constexpr int ID_NK4_LOGOUT = 32880;

inline constexpr int ID_SATIF_DISTRIBUTION = 32862;

// --- "&Satellitendatenbanken"
inline constexpr int ID_EDIT_ANALOG_PROGRAMS = 32780;
inline constexpr int ID_EDIT_DIGITAL_PROGRAMS = 32781;
inline constexpr int ID_FTP_DOWNLOAD = 32895;
inline constexpr int ID_EDIT_IMPORTED_ANALOG_PROGRAMS = 32874;
inline constexpr int ID_EDIT_IMPORTED_DIGITAL_PROGRAMS = 32875;
inline constexpr int ID_TOGGLE_IMPORTED_SAT_DB = 32876;

inline constexpr int ID_MODEM_CONNECTION = 32815;
inline constexpr int ID_SPARE_CARDS = 32826;
inline constexpr int ID_HEADEND_STATUS = 32860;

// --- "&Optionen"
inline constexpr int ID_PREFERRED_CARD_TYPES = 32859;
inline constexpr int ID_MTP_PASSWORD = 32865;
inline constexpr int ID_MATCH_PROGRAM_DATA = 32823;

// --- "&Ansicht"
inline constexpr int ID_CHANNEL_OVERVIEW = 32797;
// The toolbar and status-bar toggles are the platform's ui::ID_VIEW_TOOLBAR and ui::ID_VIEW_STATUS_BAR.
inline constexpr int ID_ARRANGE_WINDOWS = 32902;

// --- "&?"
inline constexpr int ID_HELP = 57670;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_HELP_FINDER = 57667;
inline constexpr int ID_CONTEXT_HELP = 57669;
inline constexpr int ID_DEFAULT_HELP = 57671;

// --- Toolbar only
inline constexpr int ID_READ_CARD_TYPES = 32782;
inline constexpr int ID_READ_UNIT = 32783;
inline constexpr int ID_PROGRAM_UNIT = 32785;

// --- Keys only
inline constexpr int ID_TRACE_ON = 32820;
inline constexpr int ID_TRACE_OFF = 32821;
inline constexpr int ID_DEBUG_INFO_READING = 32870;
inline constexpr int ID_CONTINUOUS_TEST = 32871;
inline constexpr int ID_REPLACEMENT_TEST = 32881;
inline constexpr int ID_CONVERT_TWIN_QAM = 32868;
inline constexpr int ID_PREV_PANE = 57681;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_UNDO = 57643;

// Status-bar panes, left to right.
inline constexpr int ID_SEPARATOR = 0;
inline constexpr int ID_INDICATOR_KORVA = 129;
inline constexpr int ID_INDICATOR_VERSION = 130;
inline constexpr int ID_INDICATOR_MODEM = 61228;
inline constexpr int ID_INDICATOR_INTERFACE = 131;

// String table entries the main window uses.
inline constexpr int IDS_APP_TITLE = 1;        // "ORNIX-Programmiersoftware"
inline constexpr int IDS_VERSION = 130;        // "Version 7.40"

// "PC-Optionen"
inline constexpr int IDD_SERI_PORT = 133;
inline constexpr int IDC_SERI_PORT_USB = 1773;
inline constexpr int IDC_SERI_PORT_COM = 1644;

// "Information": the About box with the update check
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDC_ABOUT_ICON = 1581;
inline constexpr int IDC_ABOUT_CHECK_UPDATES = 2;   // the button takes the cancel id
inline constexpr int IDC_ABOUT_PROGRAM_NAME = 1582;
inline constexpr int IDC_ABOUT_VERSION = 2081;
inline constexpr int IDC_ABOUT_PROGRESS = 1163;
inline constexpr int IDC_ABOUT_STATUS = 2080;
