#pragma once
// The inventory of the number fields the walks reach: a file beside the
// walks (field-inventory.txt) with one line per dialog or state a walk case
// reaches and the fields it found there. The walks find a field by its input
// rule, so a field that loses its rule, or a dialog that stops showing it,
// would leave the walk without a word; the file holds what they reached, and
// a case fails when what it reaches now differs from its lines.
//
// A line: "<case> | <dialog> | <fields>". The case is the test's own name
// ("FieldWalk/Type193_Bare"), the dialog what the walk calls it in its
// messages. A field is "[page[/inner]:]id" and a letter for its kind: d
// decimal, h hex, t clock time, a IP address; "none" for a dialog with no
// number field, "no dialog" for a button that opens none.
//
// A state walk also lists, for each dialog it walks, what none of its states
// reached: "<dialog>: opened to typing in no state" with the number fields the
// dialog holds (greyed, hidden or read-only in every state walked, on every
// page built) that no state opened to typing, and "<dialog>: chosen in no
// state" with the lists (fixed, editable, greyed) whose chosen entry no state
// compared after reopening; places without a kind letter. Each of them
// carries a reason in `kUnwalked`; one without fails the case, unless another
// share of the same dialog's walk (a case "..._ShareN") opens or compares it.
//
// What a round made and could not judge (an entry never offered, a round
// ended by a refusal asked again, ...) stands on a line "<dialog>: left
// unjudged, <kind>" with its places; each carries a reason in `kUnjudged`,
// or the case fails.
//
// With FIELDWALK_INVENTORY=write in the environment a case writes its lines
// instead of checking them (cases run side by side: each takes the file's
// lock and replaces only its own lines).
#include <QByteArray>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "planning/CardEditorDispatch.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace fieldwalk {

inline QString InventoryFile() { return QStringLiteral(FIELDWALK_INVENTORY_FILE); }

inline bool WritingInventory() { return qgetenv("FIELDWALK_INVENTORY") == "write"; }

// The case's name in the file: the suite without its instantiation's prefix,
// and the test's parameter name (or the test's name where it has none).
inline std::string InventoryCase(const ::testing::TestInfo* info) {
    if (!info) return "none";
    std::string suite = info->test_suite_name(), name = info->name();
    suite = suite.substr(suite.rfind('/') + 1);
    name = name.substr(name.rfind('/') + 1);
    return suite + "/" + name;
}
inline std::string InventoryCase() { return InventoryCase(::testing::UnitTest::GetInstance()->current_test_info()); }

// Why a number field no walked state opens to typing, or a list none
// compares, is left so: by the card editor's class ("" for any) and card
// types (none: every type of the editor; 0: the dialogs of the menus and of
// the planning window), a part of the dialog's name as the walk names it (""
// for any dialog of the type) and the controls' places.
struct Unwalked {
    const char* editor;
    std::vector<int> types;
    const char* dialog;
    std::vector<std::string> places;   // "[page[/nested page]:]id"; a bare id holds on every page
    const char* why;
    bool Holds(int type, const std::string& dialogName, const std::string& place) const {
        const planning::CardEditorClass* e = type ? planning::CardEditorClassOf(type) : nullptr;
        if (*editor && (!e || std::string(e->name) != editor)) return false;
        if (!types.empty() && !std::count(types.begin(), types.end(), type)) return false;
        if (!*editor && types.empty() && type == 0) return false;
        const std::string id = place.substr(place.rfind(':') + 1);
        return (std::count(places.begin(), places.end(), place) || std::count(places.begin(), places.end(), id)) &&
               dialogName.find(dialog) != std::string::npos;
    }
};
// What the walks found of each place, as its reason where nothing more
// particular is known of it.
inline constexpr const char* kHidden =
    "hidden in every state walked: the dialog shows it for another card type or input kind only";
inline constexpr const char* kEmpty =
    "empty as the editor opens, greyed: the program fills its entries only from what the card answers over the bus (the channel search "
    "fills the programme, audio and subtitle lists, \"Lese Serviceinformationen\" the service lists) and nothing of a planned card's record";
inline constexpr const char* kTwin4ChannelB =
    "channel B keeps no RF output parameters (\"Keine HF-Ausgangsparameter!\"): greyed by design";
// The transmodulators' input pages (the inputs' TS-ID and ON-ID, the tuners
// of the hardware page) and the code rate of the router family's inputs.
inline constexpr const char* kTcInputIds =
    "the transmodulators take no lock on an input's identifiers: their input pages grey the TS-ID and ON-ID in every state";
inline constexpr const char* kCodeRateAuto =
    "a satellite input's code rate is always \"auto\" on the router-family input pages: greyed in every state";
// The audio and subtitle lists of the transmodulators' programme page.
inline constexpr const char* kTcServiceChoices =
    "the programme page greys the audio and subtitle lists, holding the entry the record names, until \"Lese Serviceinformationen\" "
    "has read the card's services and opens the choices";
inline constexpr const char* kTcTuners =
    "the hardware page shows the tuner kinds the card reports: its lists are greyed in every state";
// What only the start option /P opens (direct entry of the tuning), and the
// search mode of the types that keep none.
inline constexpr const char* kDirectEntryOnly =
    "the input and the code rate open only under direct entry (start option /P); the state walks run without it";
inline constexpr const char* kNoSearchMode =
    "a type that keeps no search mode shows it greyed at \"DVB-S\" in every state";
inline constexpr const char* kAnalogueNotSatellite =
    "a type that receives no satellite (74 to 77) has no sound carriers, bandwidth, de-emphasis, deviation or signal routing of its own: greyed in every state";
inline constexpr const char* kAnalogueTwinNoSatellite =
    "a twin pair that receives no satellite has no SAT IF, input, sound carriers, bandwidth, de-emphasis or deviation of its own: greyed in every state";
// The FM radio twins that keep no sound settings of their own.
inline constexpr const char* kRadioNoSoundSettings =
    "types 82 and 84 keep no sound settings (carriers, modulation, bandwidth, de-emphasis, audio mode, deviation): greyed in every state";
// The twin QAM transmodulators whose firmware fixes their PID remaps.
inline constexpr const char* kQamTwinRemapsFixed =
    "the card's firmware fixes the PID remap pairs (all four on 114, 115, 116 and 124, pairs 2 to 4 on 112): the option pages grey them in every state";
// The TSR tabs of the router family: what only output A sets, and the
// tables that take their source from another one.
inline constexpr const char* kTsrNitOnOutputA =
    "the NIT's source and PID are set on output A's tab only: the other outputs' tabs grey them in every state";
inline constexpr const char* kTsrSourceFollows =
    "the BAT takes the SDTactual's source and each schedule EIT its present/following EIT's: the TSR tabs grey them in every state";
inline constexpr const char* kTsrOpenedByProcessing =
    "the SDTother's and the EITother's sources open with the output's SI/PSI or EIT processing, whose box shows only once its caching is ticked: the base with every output's caching ticked chooses them";
inline constexpr const char* kBesideNamedLeader =
    "the output beside a named channel goes where the planning window puts it, on the channel after: greyed by design";
inline constexpr const char* kTentrixServices =
    "the editor fills the service lists only from the card's answer to its service scan (\"Kanalsuche\"): as it opens they are greyed, holding the service the record names at most";
// The first entry that holds a place gives its reason.
inline const Unwalked kUnwalked[] = {
    {"Karte_D_TWIN_Sheet", {115, 116, 124}, "", {"3:1384", "3:1386"},
     "channel B's CA_system_ID and Operator_ID are channel A's on these types: greyed by design"},
    {"Karte_D_TWIN_Sheet", {}, "", {"1300", "1301"},
     "greyed by the card type: only the types with named inputs take a typed TS-ID and ON-ID"},
    {"Karte_D_TWIN_Sheet", {}, "", {"1632"},
     "the adaptive symbol rate: shown only with \"Adaptive Symbolraten\" of \"Erweiterte Funktionen\" on, which the walks keep off"},
    {"Karte_Tentrix_Sheet", {128, 131, 132, 221}, "", {"1:1315", "1:1321"},
     "programme 3 has no service: a programme without one gets mode bit 0 and 0 dB as the editor opens (kListsSetOnOpening), so its audio mode and deviation are not chosen"},
    {"Karte_ADR_Twin_Sheet", {81}, "button \"RDS-Daten bearbeiten\"", {"1512"}, kHidden},
    {"Karte_AV_QAM_Dlg", {110, 111}, "button \"Pegel\"", {"1582", "1583", "1584", "2324", "2325", "2326", "2327"}, kHidden},
    {"Karte_A_Dlg", {77}, "button \"Pegel\"", {"1576", "1577", "1578", "1579", "1582", "1583", "1584", "1883",
     "1884"}, kHidden},
    {"Karte_A_TWIN_Sheet", {87}, "button \"Pegel\"", {"1582"}, kHidden},
    {"Karte_A_TWIN_Sheet", {87, 88}, "button \"Pegel\"", {"1583", "1584", "1883", "1884"}, kHidden},
    {"Karte_A_TWIN_Sheet", {88}, "button \"Pegel\"", {"1576", "1577", "1578", "1579"}, kHidden},
    {"Karte_DVBT_PAL", {105, 106, 107, 108}, "button \"Optionen\"", {"1595", "1642"}, kHidden},
    {"Karte_DVBT_PAL", {108}, "button \"Pegel\"", {"1576", "1577", "1578", "1579", "1582", "1583", "1584", "1883",
     "1884"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {209, 210, 212, 213, 214, 215, 218, 219}, "button \"Optionen\"", {"1595"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {218, 219}, "button \"Optionen\"", {"1588", "1591", "1592", "1593", "1594", "1596",
     "1597", "1598", "1640", "1641", "1642"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {91, 92, 209, 210, 211, 212, 213, 214, 215, 216, 218, 219, 224, 225, 226, 227, 228, 229, 230, 231}, "button \"Pegel / Frequenz\"", {
     "1576", "1577", "1578", "1579", "1583", "1584"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {91, 92, 209, 210, 211, 212, 213, 214, 215, 216, 224, 225, 226, 227, 230, 231}, "button \"Pegel / Frequenz\"", {
     "1582"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {209, 210, 212, 213, 214, 215, 218, 219, 230}, "button \"Pegel / Frequenz\"", {
     "1883", "1884"}, kHidden},
    {"Karte_D_TWIN_Sheet", {98}, "button \"Pegel\"", {"1576", "1578"}, kHidden},
    {"Karte_D_TWIN_Sheet", {98, 113, 120, 121, 122, 123, 124, 144, 145, 146, 147, 148, 208, 242, 245, 246}, "button \"Pegel\"", {
     "1577", "1579", "1582", "1583", "1584", "1883", "1884"}, kHidden},
    {"Karte_D_Twin4_Sheet", {244, 247}, "button \"Pegel\"", {"1576", "1577", "1578", "1579", "1582", "1583", "1584",
     "1883", "1884"}, kHidden},
    {"Karte_QPSK_PAL", {102}, "button \"RDS-Informationen\"", {"1512"}, kHidden},
    {"Karte_Quad_FMC_Sheet", {162}, "button \"Pegel\"", {"1704", "1705", "1706", "1707"}, kHidden},
    {"Karte_Quad_FMC_Sheet", {162}, "button \"RDS-Zeitsignalquelle\"", {"1871"}, kHidden},
    {"Karte_Quad_R_Sheet", {193, 194}, "button \"Pegel\"", {"1576", "1577", "1578", "1579", "1583", "1584", "1883",
     "1884"}, kHidden},
    {"Karte_Quad_SF_Sheet", {150, 151, 152, 153, 154, 155, 156}, "button \"Pegel\"", {"2324", "2325", "2326", "2327"}, kHidden},
    {"Karte_Quad_SF_Sheet", {152, 153, 154, 155, 156}, "button \"Pegel\"", {"1583", "1584"}, kHidden},
    {"Karte_Quad_SF_Sheet", {192, 195}, "button \"Pegel\"", {"1576", "1577", "1578", "1579", "1883", "1884"}, kHidden},
    {"Karte_Quad_TC_Sheet", {}, "(as planned), button \"Optionen\"", {"1664"},
     "the time source offers the inputs whose frontend is on, and a planned card has none on: empty as planned"},
    {"Karte_Quad_TC_Sheet", {198, 199, 200, 201}, "button \"Optionen\"", {"1652", "1657"},
     "these older types decode the PIDs as fixed types: the dialog greys the PID types for them in every state"},
    {"Karte_Quad_TC_Sheet", {}, "(as planned), button \"Optionen\"", {"1652", "1657"},
     "the PID types open with a manual programme only, whose list offers the inputs whose frontend is on; a planned card has none on"},
    {"Karte_Quad_TC_Sheet", {}, "button \"Optionen\"", {"1658"},
     "the second audio PID's type is fixed at its first entry: the dialog greys it in every state"},
    {"Karte_Quad_TC_Sheet", {198, 199, 200, 201, 206}, "button \"Optionen\"", {"2201", "2212", "2216"}, kHidden},
    {"Karte_Quad_TC_Sheet", {198, 199, 200, 201, 202, 203, 204, 205, 206}, "button \"Tonnorm\"", {"1808", "1816",
     "1817"}, kHidden},
    {"Karte_Router_Sheet", {248}, "button \"Pegel\"", {"1576", "1577", "1578", "1579", "1583", "1584", "1883",
     "1884"}, kHidden},
    {"Karte_ServFilter_Sheet", {249, 250, 251, 252}, "button \"Pegel\"", {"1576", "1577", "1578", "1579", "1583",
     "1584", "1883", "1884"}, kHidden},
    {"Karte_Tentrix_Sheet", {130, 131, 220}, "button \"Pegel\"", {"1704", "1705", "1706", "1707"}, kHidden},
    {"Karte_Tentrix_Sheet", {130, 220}, "button \"Pegel\"", {"1702", "1703"}, kHidden},
    {"Karte_Terr_Twin_Sheet", {109}, "button \"Pegel\"", {"1582"}, kHidden},
    {"Karte_Terr_Twin_Sheet", {109, 160, 161}, "button \"Pegel\"", {"1576", "1577", "1578", "1579", "1583", "1584",
     "1883", "1884"}, kHidden},
    {"", {0}, "HardwareConfiguration", {"2122"}, kHidden},
    {"", {0}, "SatInputM16OfA16InputUnitWithItsDistributionField", {"61253", "61254", "61255", "61269", "61270", "61271",
     "61285", "61286", "61287"}, "inputs 8 to 10: hidden while the distribution field is installed; the walk of the eight-slot unit chooses and types them"},
    {"Karte_ADR_Twin_Sheet", {82}, "", {"0:1294", "1:1294", "0:1295", "1:1295"},
     "type 82 keeps only the name, the output frequency and the switch: its input frequency and input are greyed in every state"},
    {"Karte_ADR_Twin_Sheet", {82, 84}, "", {"0:1296", "0:1297", "1:1296", "1:1297", "0:1298", "0:1299", "0:1300",
     "0:1302", "0:1303", "1:1298", "1:1299", "1:1300", "1:1302", "1:1303"}, kRadioNoSoundSettings},
    {"Karte_AV_QAM_Dlg", {110}, "", {"1141", "1142", "1143"}, kHidden},
    {"Karte_AV_QAM_Dlg", {110, 111}, "", {"1131"}, kHidden},
    {"Karte_A_Dlg", {74, 75, 76, 77}, "", {"1032", "1033"}, kAnalogueNotSatellite},
    {"Karte_A_Dlg", {75}, "", {"1029"},
     "type 75 receives no satellite and has no input channel: the SAT IF stays shown and greyed in every state"},
    {"Karte_A_Dlg", {64, 65, 66, 67, 68, 69, 74, 75, 76, 77}, "", {"1635"},
     "the input opens only under direct entry (start option /P); the state walks run without it"},
    {"Karte_A_Dlg", {68, 69, 74, 76, 77}, "", {"1038"},
     "a mono-only type (or variant) shows the audio mode greyed at \"Mono\" in every state"},
    {"Karte_A_Dlg", {74, 75, 76, 77}, "", {"1034", "1035", "1039", "1040", "1041"}, kAnalogueNotSatellite},
    {"Karte_A_Dlg", {64, 65, 66, 67, 68, 69, 74, 75, 76}, "", {"1632"}, kHidden},
    {"Karte_A_Dlg", {64, 65, 66, 67, 68, 69, 75}, "", {"1036", "1042"}, kHidden},
    {"Karte_A_Dlg", {74, 76, 77}, "", {"1029"}, kHidden},
    {"Karte_A_TWIN_Sheet", {80, 83, 85, 87, 88}, "", {"1:1262"}, kBesideNamedLeader},
    {"Karte_A_TWIN_Sheet", {88}, "", {"3:1262"}, kBesideNamedLeader},
    {"Karte_A_TWIN_Sheet", {83, 86, 88}, "", {"0:1257", "0:1258", "1:1257", "1:1258"}, kAnalogueTwinNoSatellite},
    {"Karte_A_TWIN_Sheet", {83, 88}, "", {"0:1255", "1:1255"}, kAnalogueTwinNoSatellite},
    {"Karte_A_TWIN_Sheet", {86}, "", {"0:1262", "1:1262", "0:1263", "1:1263"},
     "type 86 keeps no output settings of its own (no switch, audio mode or frequency): greyed in every state"},
    {"Karte_A_TWIN_Sheet", {88}, "", {"2:1255", "2:1257", "2:1258", "3:1255", "3:1257", "3:1258"}, kAnalogueTwinNoSatellite},
    {"Karte_A_TWIN_Sheet", {83, 86, 88}, "", {"0:1256", "0:1259", "0:1260", "0:1264", "1:1256", "1:1259", "1:1260",
     "1:1264"}, kAnalogueTwinNoSatellite},
    {"Karte_A_TWIN_Sheet", {87}, "", {"1:1265"},
     "both channels share channel A's output filter: page B greys it in every state"},
    {"Karte_A_TWIN_Sheet", {88}, "", {"2:1256", "2:1259", "2:1260", "2:1264", "3:1256", "3:1259", "3:1260", "3:1264"}, kAnalogueTwinNoSatellite},
    {"Karte_A_TWIN_Sheet", {80, 83, 85, 86, 87}, "", {"0:1271", "0:1272", "0:1424", "1:1271", "1:1272"}, kHidden},
    {"Karte_A_TWIN_Sheet", {80, 83, 85, 86, 87, 88}, "", {"1:1424"}, kHidden},
    {"Karte_A_TWIN_Sheet", {80, 83, 85, 86, 88}, "", {"0:1265", "1:1265"}, kHidden},
    {"Karte_A_TWIN_Sheet", {80, 83, 85, 87, 88}, "", {"0:1421", "0:1423", "1:1421", "1:1423"}, kHidden},
    {"Karte_A_TWIN_Sheet", {86}, "", {"0:1255", "1:1255"}, kHidden},
    {"Karte_A_TWIN_Sheet", {88}, "", {"2:1265", "2:1421", "2:1423", "3:1265", "3:1421", "3:1423", "3:1424"}, kHidden},
    {"Karte_DVBT_PAL", {105, 106, 107, 108}, "", {"1313", "1315", "1319"}, kEmpty},
    {"Karte_DVBT_PAL", {105, 106}, "", {"1560", "1562", "1567", "1569"}, kHidden},
    {"Karte_DVBT_PAL", {105, 106, 107}, "", {"1625"}, kHidden},
    {"Karte_DVBT_PAL", {105, 107, 108}, "", {"1508", "1563"}, kHidden},
    {"Karte_DVBT_PAL", {106, 107, 108}, "", {"1504", "1505", "1506"}, kHidden},
    {"Karte_DVBT_PAL", {107, 108}, "", {"1036", "1042"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {129, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231}, "", {
     "0:1313", "1:1313"}, kEmpty},
    {"Karte_DVB_PAL_Twin_Sheet", {209, 210, 211, 212, 213, 214, 215, 216, 224, 225, 226, 227, 228, 229, 230, 231}, "", {
     "0:1315", "0:1319", "1:1315", "1:1319"}, kEmpty},
    {"Karte_DVB_PAL_Twin_Sheet", {211, 216, 224, 225, 226, 227, 228, 229, 230, 231}, "", {"0:1320", "1:1320"}, kEmpty},
    {"Karte_DVB_PAL_Twin_Sheet", {91, 92, 209, 210, 211, 212, 213, 214, 215, 216, 224, 225, 226, 227, 230, 231}, "", {
     "1:1286"}, "channel B's output follows channel A's, on the channel after (every type but 228 and 229): page B greys it in every state"},
    {"Karte_DVB_PAL_Twin_Sheet", {92, 209, 211, 212, 213, 216, 224, 225}, "", {"1:1625"},
     "channel B's RF channel filter is channel A's: page B greys it in every state"},
    {"Karte_DVB_PAL_Twin_Sheet", {129}, "", {"0:1569", "1:1569"},
     "type 129's satellite input keeps a search mode in place of the code rate: the code rate is greyed at \"auto\" in every state"},
    {"Karte_DVB_PAL_Twin_Sheet", {209, 210, 211, 217, 219, 226, 228, 230}, "", {"0:1814", "1:1814"}, kNoSearchMode},
    {"Karte_DVB_PAL_Twin_Sheet", {91, 92}, "", {"0:1313", "1:1313"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {91, 92, 129, 209, 210, 211, 212, 213, 214, 215, 216, 217, 218, 219, 222, 223, 224, 225, 226, 227, 228, 229, 230, 231}, "", {
     "0:1317"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {91, 92, 129, 209, 210, 211, 212, 214, 216, 217, 219, 223, 224, 226, 227, 228, 229, 230}, "", {
     "0:1563", "1:1563"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {91, 92, 129, 209, 210, 211, 213, 215, 216, 217, 218, 219, 222, 225, 226, 228, 230, 231}, "", {
     "0:1504", "0:1505", "0:1506", "1:1504", "1:1505", "1:1506"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {91, 92, 129, 209, 210, 211, 216, 217, 219, 226, 228, 230}, "", {"0:1036", "0:1042",
     "1:1036", "1:1042"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {91, 92, 129, 209, 210, 212, 213, 214, 215, 217, 218, 219, 222, 223}, "", {"0:1320",
     "1:1320"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {91, 92, 129, 217, 218, 219, 222, 223}, "", {"0:1315", "0:1319", "1:1315", "1:1319"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {91, 92, 129, 217, 222, 223}, "", {"0:1312", "1:1312"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {91, 92, 212, 213, 214, 215, 216, 218, 222, 223, 224, 225, 227, 229, 231}, "", {
     "0:1567", "0:1569", "0:1814", "1:1567", "1:1569", "1:1814"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {91, 92, 218, 219}, "", {"1:1317"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {91, 129, 210, 214, 215, 217, 218, 219, 222, 223, 226, 227, 228, 229, 230, 231}, "", {
     "0:1625", "1:1625"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {129, 209, 210, 211, 212, 214, 216, 217, 219, 223, 224, 226, 227, 228, 229, 230}, "", {
     "0:1508", "1:1508"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {129, 217, 218, 219, 222, 223}, "", {"0:1323", "1:1323"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {129, 217, 222, 223}, "", {"0:1286", "0:1316", "1:1286", "1:1316"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {212, 213, 214, 215, 216, 218, 222, 223, 224, 225, 227, 229, 231}, "", {"0:1562",
     "1:1562"}, kHidden},
    {"Karte_DVB_PAL_Twin_Sheet", {212, 213, 214, 215, 218, 222, 223, 224, 225, 227, 229, 231}, "", {"0:1560",
     "1:1560"}, kHidden},
    {"Karte_D_Dlg", {96, 97, 103}, "", {"1128", "1727"}, kDirectEntryOnly},
    {"Karte_D_TWIN_Sheet", {112, 114, 115, 116, 124}, "", {"2:1235", "2:1236", "2:1237", "2:1238", "2:1239",
     "2:1240", "3:1235", "3:1236", "3:1237", "3:1238", "3:1239", "3:1240"}, kQamTwinRemapsFixed},
    {"Karte_D_TWIN_Sheet", {114, 115, 116, 124}, "", {"2:1233", "2:1234", "3:1233", "3:1234"}, kQamTwinRemapsFixed},
    {"Karte_D_TWIN_Sheet", {116, 124}, "", {"2:1229", "2:1230", "2:1231", "2:1232", "3:1229", "3:1230", "3:1231",
     "3:1232"}, "types 116 and 124 carry the internet service's IDs in place of PID filters: the option pages grey the PID filters in every state"},
    {"Karte_D_TWIN_Sheet", {98, 112, 113, 114, 115, 116, 120, 121, 123, 124, 242, 245, 246}, "", {"0:1215", "0:1226"}, kDirectEntryOnly},
    {"Karte_D_TWIN_Sheet", {112, 115, 116}, "", {"0:1227", "1:1227"},
     "types 112, 115 and 116 choose no spacing (channel B lies 8 MHz above A): the spacing shows greyed at \"8,00\" in every state"},
    {"Karte_D_TWIN_Sheet", {113, 114, 120, 121, 122, 123, 124, 144, 145, 146, 147, 148, 208, 242, 245, 246}, "", {
     "1:1227"}, "channel A chooses the spacing of both channels: page B greys it in every state"},
    {"Karte_D_TWIN_Sheet", {112, 113, 114, 115, 116, 120, 121, 123, 124}, "", {"0:1228", "1:1228"}, kNoSearchMode},
    {"Karte_D_TWIN_Sheet", {112, 113, 114, 115, 116, 120, 121, 123, 124, 242, 245, 246}, "", {"1:1215", "1:1226"}, kDirectEntryOnly},
    {"Karte_D_TWIN_Sheet", {98}, "", {"0:1227", "1:1384", "1:1386"}, kHidden},
    {"Karte_D_TWIN_Sheet", {98, 112, 113, 114, 115, 116, 120, 121, 122, 123, 124, 144, 145, 208, 242, 245, 246}, "", {
     "0:1988", "0:1989"}, kHidden},
    {"Karte_D_TWIN_Sheet", {98, 112, 113, 114, 115, 116, 120, 121, 122, 123, 124, 146, 147, 148, 242, 245, 246}, "", {
     "0:1865", "0:1866", "0:1867"}, kHidden},
    {"Karte_D_TWIN_Sheet", {98, 112, 113, 114, 115, 116, 120, 121, 122, 123, 124, 242, 245, 246}, "", {"0:1863",
     "0:1864"}, kHidden},
    {"Karte_D_TWIN_Sheet", {98, 112, 113, 114, 115, 116, 120, 123, 124, 145, 146, 147, 208, 245, 246}, "", {"0:1630"}, kHidden},
    {"Karte_D_TWIN_Sheet", {112, 113, 114, 115, 116, 120, 121, 122, 123, 124, 144, 145, 146, 147, 148, 208, 242, 245, 246}, "", {
     "1:1221", "1:1630", "1:1632"}, kHidden},
    {"Karte_D_TWIN_Sheet", {112, 113, 114, 115, 116, 120, 121, 122, 123, 124, 144, 145, 208, 242, 245, 246}, "", {
     "1:1988", "1:1989"}, kHidden},
    {"Karte_D_TWIN_Sheet", {112, 113, 114, 115, 116, 120, 121, 122, 123, 124, 146, 147, 148, 242, 245, 246}, "", {
     "1:1865", "1:1866", "1:1867"}, kHidden},
    {"Karte_D_TWIN_Sheet", {112, 113, 114, 115, 116, 120, 121, 122, 123, 124, 242, 245, 246}, "", {"1:1863",
     "1:1864"}, kHidden},
    {"Karte_D_TWIN_Sheet", {112, 114, 120, 146, 208, 245}, "", {"2:1384", "2:1386", "3:1384", "3:1386"}, kHidden},
    {"Karte_D_TWIN_Sheet", {122, 144, 145, 146, 147, 148, 208}, "", {"0:1211", "0:1214", "0:1215", "0:1228",
     "1:1211", "1:1214", "1:1215", "1:1228"}, kHidden},
    {"Karte_D_TWIN_Sheet", {144, 145, 146, 147, 148, 208}, "", {"0:1226", "1:1226"}, kHidden},
    {"Karte_D_TWIN_Sheet", {122}, "", {"0:1226", "1:1226"},
     "type 122's inputs are ASI inputs: the channel pages' ASI layout lists \"ASI\" alone as the input, greyed"},
    {"Karte_D_Twin4_Sheet", {117, 118, 244, 247}, "", {"1:1221", "1:1222"}, kTwin4ChannelB},
    {"Karte_D_Twin4_Sheet", {117, 118, 244}, "", {"1:1218"}, kTwin4ChannelB},
    {"Karte_D_Twin4_Sheet", {247}, "", {"1:1630"}, kTwin4ChannelB},
    {"Karte_D_Twin4_Sheet", {117, 118, 244, 247}, "", {"1:1211"},
     "only channel A's IF frequency opens, under direct entry: page B greys it in every state"},
    {"Karte_D_Twin4_Sheet", {117, 118}, "", {"0:1228", "1:1228"}, kNoSearchMode},
    {"Karte_D_Twin4_Sheet", {117, 118, 244, 247}, "", {"0:1215", "0:1226", "1:1215", "1:1226"}, kDirectEntryOnly},
    {"Karte_D_Twin4_Sheet", {117, 118, 244}, "", {"0:1630", "1:1630"}, kHidden},
    {"Karte_D_Twin4_Sheet", {117, 118, 244, 247}, "", {"0:1221", "0:1227", "1:1227"}, kHidden},
    {"Karte_QPSK_PAL", {102, 104}, "", {"1313"}, kEmpty},
    {"Karte_QPSK_PAL", {104}, "", {"1315", "1319"}, kEmpty},
    {"Karte_QPSK_PAL", {102}, "", {"1316"},
     "type 102 puts out FM radio: the audio mode is greyed at \"Stereo\" in every state"},
    {"Karte_QPSK_PAL", {102}, "", {"1315", "1319", "1323"}, kHidden},
    {"Karte_Quad_R_Sheet", {193, 194}, "", {"2/1:1883", "2/1:1790"}, kTsrNitOnOutputA},
    {"Karte_Quad_R_Sheet", {193, 194}, "", {"0:1215", "0:1217", "0:1224", "0:1235"}, kCodeRateAuto},
    {"Karte_Quad_R_Sheet", {193, 194}, "(as planned)", {"2/0:1792", "2/0:1794", "2/1:1792"}, kTsrOpenedByProcessing},
    {"Karte_Quad_R_Sheet", {193, 194}, "", {"2/0:1800", "2/0:1801", "2/0:1804", "2/1:1804"}, kTsrSourceFollows},
    {"Karte_Quad_R_Sheet", {193, 194}, "", {"1:1221", "1:1227", "1:1230", "1:1232", "1:1234", "1:1235", "1:1238",
     "1:1239", "1:1242", "1:1243", "1:2015", "2/0:1796", "2/0:1802", "2/0:1803", "2/1:1794", "2/1:1796", "2/1:1800",
     "2/1:1801", "2/1:1802", "2/1:1803", "2/1:1886"}, kHidden},
    {"Karte_Quad_R_Sheet", {194}, "", {"1:1630", "1:1632"}, kHidden},
    {"Karte_Quad_SF_Sheet", {151}, "", {"1:1236"},
     "type 151 keeps its outputs in one row (A1 to A4): the output page greys A3's frequency in every state"},
    {"Karte_Quad_SF_Sheet", {152, 153}, "", {"0:1215", "0:1217"}, kCodeRateAuto},
    {"Karte_Quad_SF_Sheet", {152, 153}, "", {"0:1218", "0:1219"},
     "the two-channel types (152, 153) take channel A from card input A and B from B: the input page greys the card-input lists in every state"},
    {"Karte_Quad_SF_Sheet", {152, 153}, "", {"0:1220", "0:1221", "0:1222", "0:1223", "0:1224", "0:1225", "0:1230", "0:1231", "0:1232", "0:1233", "0:1234", "0:1235", "0:1238", "0:1239", "0:1304", "0:1305", "0:1306", "0:1307"}, kHidden},
    {"Karte_Quad_SF_Sheet", {152, 153}, "", {"0:1236", "0:1237"},
     "the two-channel types show channel A's and B's package as the record names it and grey both package lists"},
    {"Karte_Quad_SF_Sheet", {152, 153, 154, 155, 156}, "", {"1:1216", "1:1229"},
     "the output page of the two-output types greys the channel lists of outputs A and B in every state"},
    {"Karte_Quad_SF_Sheet", {152, 153, 154, 155, 156}, "", {"1:1230", "1:1232", "1:1234", "1:1235", "1:1236", "1:1237", "1:1238", "1:1239", "1:1243", "1:1632", "1:2015", "2/0:1977", "2/0:2388", "2/0:2390", "2/1:1977", "2/1:2388", "2/1:2390"}, kHidden},
    {"Karte_Quad_SF_Sheet", {152, 154}, "", {"1:1630"}, kHidden},
    {"Karte_Quad_SF_Sheet", {156}, "", {"0:2393", "0:2406", "0:2407", "0:2411", "0:2413", "0:2414", "0:2415", "0:2417"}, kHidden},
    {"Karte_Quad_SF_Sheet", {156}, "", {"0:2392", "0:2405"},
     "the ASI inputs without a tuner offer the one mode \"ASI\", greyed (the mode opens only for an active input with a tuner)"},
    {"Karte_Quad_SF_Sheet", {150, 151, 192, 195}, "", {"0:1215", "0:1217", "0:1224", "0:1235"}, kCodeRateAuto},
    {"Karte_Quad_SF_Sheet", {150, 151, 192, 195}, "", {"1:1229", "1:1232"},
     "the channel lists of A2 and B2 follow their pair's first output: the output page greys them in every state"},
    {"Karte_Quad_SF_Sheet", {151}, "", {"1:1230"},
     "type 151 keeps its outputs in one row (A1 to A4): the output page greys A3's channel list in every state"},
    {"Karte_Quad_SF_Sheet", {150, 151}, "", {"2/0:1977", "2/0:2388", "2/0:2390", "2/1:1977", "2/1:2388", "2/1:2390",
     "2/2:1977", "2/2:2388", "2/2:2390", "2/3:1977", "2/3:2388", "2/3:2390"}, kHidden},
    {"Karte_Quad_SF_Sheet", {150, 151, 192, 195}, "", {"1:1221", "1:1227", "1:1238", "1:1239", "1:1632"}, kHidden},
    {"Karte_Quad_SF_Sheet", {150, 151, 195}, "", {"1:1630", "1:2015"}, kHidden},
    {"Karte_Quad_SF_Sheet", {151}, "", {"1:1242", "1:1243"}, kHidden},
    {"Karte_Quad_TC_Sheet", {198, 199, 200, 201, 202, 203, 204, 205, 206}, "", {"3:2150", "3:2152"}, kEmpty},
    {"Karte_Quad_TC_Sheet", {198, 199, 200, 201, 206}, "", {"3:2153", "3:2154"}, kEmpty},
    {"Karte_Quad_TC_Sheet", {198, 199, 200, 201, 202, 203, 204, 205, 206}, "", {"1:1300", "1:1301", "1:1302",
     "1:1303"}, kTcInputIds},
    {"Karte_Quad_TC_Sheet", {198, 199, 200, 201, 206}, "", {"2:1224", "2:1237"},
     "on the four-output types A2 and B2 are the neighbouring channels of A1 and B1: their frequencies are derived, greyed in every state"},
    {"Karte_Quad_TC_Sheet", {200, 201}, "", {"1:1304", "1:1305", "1:1306", "1:1307"}, kTcInputIds},
    {"Karte_Quad_TC_Sheet", {198, 199, 200, 201, 202, 203, 204, 205, 206}, "", {"0:2106", "0:2107"}, kTcTuners},
    {"Karte_Quad_TC_Sheet", {198, 199, 200, 201, 202, 203, 206}, "", {"1:1215", "1:1217"}, kCodeRateAuto},
    {"Karte_Quad_TC_Sheet", {198, 199, 200, 201, 206}, "", {"2:1229", "2:1232"},
     "on the four-output types A2's and B2's channels follow A1's and B1's: greyed in every state"},
    {"Karte_Quad_TC_Sheet", {200, 201}, "", {"0:2109", "0:2110"}, kTcTuners},
    {"Karte_Quad_TC_Sheet", {200, 201}, "", {"1:1224", "1:1235"}, kCodeRateAuto},
    {"Karte_Quad_TC_Sheet", {202, 203, 204, 205}, "", {"3:2186", "3:2187"},
     "the CAM slots are greyed as the page opens; only \"Lese Serviceinformationen\", once the card answered with its services, opens them"},
    {"Karte_Quad_TC_Sheet", {198, 199, 200, 201, 202, 204, 206}, "", {"2:1632"}, kHidden},
    {"Karte_Quad_TC_Sheet", {198, 199, 200, 201, 206}, "", {"3:2186", "3:2187"}, kHidden},
    {"Karte_Quad_TC_Sheet", {198, 199, 202, 203, 204, 205, 206}, "", {"0:2109", "0:2110"}, kHidden},
    {"Karte_Quad_TC_Sheet", {198, 200, 202, 203, 204, 205, 206}, "", {"2:2015"}, kHidden},
    {"Karte_Quad_TC_Sheet", {198, 200, 202, 204, 206}, "", {"2:1630"}, kHidden},
    {"Karte_Quad_TC_Sheet", {202, 203, 204, 205}, "", {"2:1230", "2:1232", "2:1236", "2:1237", "2:2140", "2:2141",
     "2:2144", "2:2145", "2:2148", "2:2149", "2:2152", "2:2154", "2:2158", "2:2159", "3:2153", "3:2154", "3:2156",
     "3:2157", "3:2160", "3:2161", "3:2164", "3:2165"}, kHidden},
    {"Karte_Quad_TC_Sheet", {204, 205}, "", {"1:2411", "1:2413"}, kHidden},
    {"Karte_Quad_TC_Sheet", {198, 199, 200, 201, 202, 203, 204, 205, 206}, "", {"3:2151", "3:2155", "3:2158",
     "3:2159", "3:2162", "3:2163"}, kTcServiceChoices},
    {"Karte_Quad_TC_Sheet", {198, 199, 200, 201, 206}, "", {"3:2156", "3:2157", "3:2160", "3:2161", "3:2164",
     "3:2165"}, kTcServiceChoices},
    {"Karte_Router_Sheet", {248}, "", {"3/1:1883", "3/2:1883", "3/3:1883", "3/1:1790", "3/2:1790", "3/3:1790"},
     kTsrNitOnOutputA},
    {"Karte_Router_Sheet", {248}, "", {"0:1912"},
     "input B's tuner is input A's kind (one kind for both tuners): the hardware page greys it in every state"},
    {"Karte_Router_Sheet", {248}, "", {"3/0:1792", "3/0:1794", "3/1:1792", "3/2:1792", "3/3:1792"},
     "the TSR rules grey the SDTother's source unless the output's SI/PSI processing is ticked and the EITother's unless its EIT processing is, "
     "and the TSR tab shows each processing box only once the output's caching is ticked; the router card's TSR tabs are the "
     "four-channel routers' page class, whose walk chooses them from a base with every output's caching ticked"},
    {"Karte_Router_Sheet", {248}, "", {"3/0:1800", "3/0:1801", "3/0:1804", "3/1:1804", "3/2:1804", "3/3:1804"},
     kTsrSourceFollows},
    {"Karte_Router_Sheet", {248}, "", {"1:1215", "1:1217"}, kCodeRateAuto},
    {"Karte_Router_Sheet", {248}, "", {"2:1221", "2:1227", "2:1231", "2:1233", "2:1234", "2:1235", "2:1236",
     "2:1237", "3/0:1796", "3/0:1802", "3/0:1803", "3/1:1794", "3/1:1796", "3/1:1800", "3/1:1801", "3/1:1802",
     "3/1:1803", "3/1:1886", "3/2:1794", "3/2:1796", "3/2:1800", "3/2:1801", "3/2:1802", "3/2:1803", "3/2:1886",
     "3/3:1794", "3/3:1796", "3/3:1800", "3/3:1801", "3/3:1802", "3/3:1803", "3/3:1886", "5/0:1838", "5/1:1838",
     "5/2:1838", "5/3:1838"}, kHidden},
    {"Karte_ServFilter_Sheet", {196, 249, 250, 251, 252}, "", {"0:2107"},
     "tuner B shows tuner A's kind (one kind for both tuners): greyed in every state"},
    {"Karte_ServFilter_Sheet", {196, 249, 250, 251, 252}, "", {"1:1215", "1:1217"}, kCodeRateAuto},
    {"Karte_ServFilter_Sheet", {196, 250, 252}, "", {"1:1215", "1:1217", "1:1226", "1:1227", "1:1228", "1:1229"}, kHidden},
    {"Karte_ServFilter_Sheet", {249, 250}, "", {"2:1231", "2:1233", "2:1234", "2:1235", "2:1236", "2:1237"}, kHidden},
    {"Karte_ServFilter_Sheet", {249, 250, 251, 252}, "", {"2:1221", "2:1227"}, kHidden},
    {"Karte_ServFilter_Sheet", {249, 251}, "", {"2:1630", "2:1632"}, kHidden},
    {"Karte_Tentrix_Sheet", {128, 130, 131, 132, 220, 221}, "", {"1:1236", "1:1237"}, kTentrixServices},
    {"Karte_Tentrix_Sheet", {128, 131, 132, 221}, "", {"1:1238", "1:1239"}, kTentrixServices},
    {"Karte_Tentrix_Sheet", {128, 132, 221}, "", {"1:1240", "1:1241", "1:1242", "1:1243"}, kTentrixServices},
    {"Karte_Tentrix_Sheet", {130, 220}, "", {"1:1238", "1:1239", "1:1291", "1:1293", "1:1315", "1:1316", "1:1321",
     "1:1323"}, kHidden},
    {"Karte_Tentrix_Sheet", {130, 131, 220}, "", {"1:1240", "1:1241", "1:1242", "1:1243", "1:1295", "1:1297", "1:1299",
     "1:1301", "1:1325", "1:1326", "1:1328", "1:1329", "1:1331", "1:1332", "1:1334", "1:1335"}, kHidden},
    {"Karte_Tentrix_Sheet", {128, 130, 131, 220, 221}, "", {"0:1036", "0:1037", "0:1042", "0:1043", "0:1508", "0:1509",
     "0:1563", "0:1565"}, kHidden},
    {"Karte_Tentrix_Sheet", {128, 132, 220}, "", {"0:1211", "0:1212", "0:1214", "0:1215", "0:1216", "0:1217", "0:1226",
     "0:1227"}, kHidden},
    {"Karte_Terr_Twin_Sheet", {109, 160}, "", {"0:1844"}, kHidden},
    {"Karte_Terr_Twin_Sheet", {160}, "", {"1:1844"}, kHidden},
    {"", {0}, "ProjectData", {"1726"},
     "the controller's IP address is typed only for a controller reached over TCP/IP: it opens with the bus system ticked, a "
     "generation that speaks TCP/IP (NK4, IP gateway) chosen and \"TCP/IP\" ticked, and is greyed in every other state"},
    {"", {0}, "ProjectData", {"1359"},
     "the channel raster offers \"Norm B,G\" and one entry for each raster file (*.tvn) beside the program, and is greyed where none lies there"},
    {"", {0}, "SatIfDistribution", {"1513"},
     "one entry for each SAT-IF field the project block counts, which only the project data sets: a project that plans none leaves the list empty"},
    {"", {0}, "SatInputM16", {"61295"},
     "the distribution field's mode opens only with the field installed, a setting of the hardware configuration that this dialog greys; the walk of the unit with its field chooses it"},
};

// What a round left unjudged, and why it may: a round ended before it
// judged what it made (a refusal asked again, a state refused), an entry no
// round could choose, a round a walk does not run. The kind is what was left
// ("entry never offered", ...), the rest as in `kUnwalked`; a place of an
// entry is the list's place with "#<entry>" after it, which a reason holds by
// the list's place alone as well.
struct Unjudged {
    const char* kind;
    Unwalked where;
    bool Holds(const std::string& kindLeft, int type, const std::string& dialogName, const std::string& place) const {
        if (kindLeft != kind) return false;
        const std::string list = place.substr(0, place.find('#'));
        return where.Holds(type, dialogName, place) || where.Holds(type, dialogName, list);
    }
};
// The kinds of what rounds leave unjudged: a list's entry lost to the
// round's other choices in every pass; a control of a page round that an
// earlier choice of the same round greyed or hid; a channel list's "frei" whose channel
// named back cannot be told from the reopened dialog; a round a refusal of
// the card's state ended, or a prompt asked again that the walk could not
// answer; a partner-edge round the walk cannot plant; a button of the editor
// the tick walk does not reach.
inline constexpr const char* kNeverOffered = "entry never offered";
inline constexpr const char* kGreyedByTheRound = "greyed by the round's other choices";
inline constexpr const char* kFreeChosen = "\"frei\" chosen";
inline constexpr const char* kStateRefused = "state refused";
inline constexpr const char* kAskedAgain = "asked again";
inline constexpr const char* kPartnerEdge = "partner edge not walked";
inline constexpr const char* kNotReachedByTheTickWalk = "not reached by the tick walk";
// The first entry that holds a place gives its reason.
inline const std::vector<Unjudged> kUnjudged = {
    {kFreeChosen, {"", {}, "", {"1042", "1043", "1423", "1836", "1863"},
     "an input's channel list opens at \"frei\" where the input frequency stored is no channel's centre, with its "
     "frequency field open: choosing \"frei\" opens no field, so none tells which frequency \"frei\" keeps"}},
    {kFreeChosen, {"Karte_A_TWIN_Sheet", {88}, "", {"0:1424", "2:1424"},
     "the four-output twin's output list shows \"frei\" with its frequency open where the output is free or its name is "
     "none of the list's (2A of a card planned by channel A alone): choosing \"frei\" there again opens no field, so none "
     "tells which frequency \"frei\" keeps; the frequency is typed and judged in those states"}},
    // The page rounds of the routers' input page.
    {kStateRefused,
     {"", {193, 194, 248}, "OK on page \"Eingangsparameter\"", {"1222", "1223", "1225", "1232", "1304", "1305", "1306", "1307",
      "1218", "1219", "1220", "1221", "1226", "1227", "1228", "1229", "1761", "1764", "1768", "1771"},
      "switching every input's frontend the other way leaves an output without a drop filter, which OK refuses "
      "(\"Jedem Ausgang muß mindestens ein Drop-Filter\"); the page's fields are typed and judged in its round with no choice made"}},
    // The page rounds' controls that an earlier choice of the same round greyed or hid.
    {kGreyedByTheRound,
     {"Karte_ADR_Twin_Sheet", {81}, "", {"0:1299", "0:1300", "1:1299", "1:1300"},
      "on a radio twin that receives a SAT IF the modulation's digital entry greys the second carrier, the bandwidth and "
      "the de-emphasis (the page's tick): the round that chose it cannot set them"}},
    {kGreyedByTheRound,
     {"", {193, 194, 248}, "OK on page \"Eingangsparameter\"", {"1236", "1237", "1760", "1763"},
      "an input whose frontend is switched off has its package list, identifiers and \"Lock on TS-/ ON-ID\" greyed: "
      "the round that switched it off cannot set them"}},
    {kGreyedByTheRound,
     {"", {193, 194}, "OK on page \"TSR-Konfiguration\"", {"1775", "1783", "1784", "1788", "1789", "1791", "1793"},
      "the TSR rules show the SI/PSI and EIT processing boxes only with their caching ticked, and processing ticked or not "
      "offers other sources for the PAT, CAT, SDTactual and EITactual (\"auto\" fixed, or the inputs) and another rate mode: "
      "the round that set caching or processing the other way finds those entries greyed, hidden or gone"}},
    {kGreyedByTheRound,
     {"", {248}, "OK on page \"Hardwarekonfiguration\"", {"0:1918"},
      "the global output (\"Ausgang Global\") hides output D's bypass list: the round that chose it cannot set it"}},
    // The partner-edge rounds of the quad service filters' outputs.
    {kPartnerEdge,
     {"", {150, 152, 153, 154, 155, 156, 192, 195}, "", {"1:1224"},
      "beside a free A1 output A2 (B on the two-output cards) takes what its four digits hold and no refusal names "
      "A2's range: a text that would put A2 past it refuses A1, whose text derives A2, with the range that keeps "
      "both, so A2 has no edge of its own to be stored on"}},
    {kPartnerEdge,
     {"", {150, 192, 195}, "", {"1:1237"},
      "output B2 follows B1 one raster spacing above on the output page alone: the planning window moves no "
      "output after B1 (its channel B rule takes a second pair on type 88 only), so no card holds B2 on a named channel beside a free B1; "
      "a B1 that would put B2 past its range is refused with the range that keeps both"}},
    {kPartnerEdge,
     {"", {151}, "", {"1:1224", "1:1237"},
      "on the card whose outputs sit in one row A2, A3 and A4 follow A1 in 8 MHz steps and A3 is greyed: a text "
      "that would put one of them past its range refuses A1 with the range that keeps the row, so no partner has "
      "an edge of its own to be stored on"}},
    // The buttons of the editors that open no dialog of their own, as the
    // button walk finds them ("no dialog"): the tick walk has none to walk.
    {kNotReachedByTheTickWalk,
     {"", {}, "", {"1690", "1691", "1692", "1693", "1869", "1870"},
      "the button (\"dez.\", \"hex.\") switches the base the editor shows its ids in, in the editor itself: it opens no dialog"}},
    {kNotReachedByTheTickWalk,
     {"", {}, "", {"1314", "1417", "1698"},
      "the button (a channel search, a measurement, the service scan) asks the card over the bus and shows what it "
      "answers in the editor itself (its programme or service lists, the values measured): it opens no dialog of fields"}},
    {kNotReachedByTheTickWalk,
     {"", {}, "", {"1418", "1419", "1420", "1421", "1422"},
      "the button sends the filters to the card or every card, prints them, or loads or saves the MTP configuration "
      "through the file chooser: it opens no dialog of fields"}},
    {kNotReachedByTheTickWalk,
     {"", {}, "", {"1494", "1496", "1500", "1503", "1506", "1620", "1621"},
      "\"Löschen\" deletes the chosen row of its list in the editor: it opens no dialog"}},
    {kNotReachedByTheTickWalk,
     {"", {}, "", {"1319", "1320", "1322", "1324", "1327", "1330", "1333", "1336"},
      "the output's \"RDS\" button opens its dialog only with the data service RDS on in the options, and says "
      "\"Der Datendienst RDS ist deaktiviert!\" otherwise"}},
    {kNotReachedByTheTickWalk,
     {"", {162}, "", {"1767"},
      "\"Programmnamen aus RDS-Daten übernehmen\" writes the names the RDS data give into the editor: it opens no dialog"}},
};

// The controls a page draws anew from the card as it is shown, by the
// program's rule, so that what a choice showed there may differ once the
// page was left and shown again, or once stored and the editor opened
// anew: by the card editors' classes the rule is about (none: the dialogs
// of the menus and of the planning window) and card types (none: every type
// of the editors), a part of the dialog's caption, a tab that shows the
// control ("" for any), the controls' ids and the entry of a list whose
// choice the rule answers ("" for any choice). An id names another control
// on another editor (a router's ASI tick has the id of a quad output's
// channel list), so each rule holds on its own editors only.
struct RedrawnOnShowing {
    std::vector<const char*> editors;
    std::vector<int> types;
    const char* dialog;
    const char* tab;
    std::vector<int> ids;
    const char* entry;
    const char* why;
    // The control whose choice the rule answers (0: any): a choice on one
    // output draws that output anew, not its neighbours.
    int chosen = 0;
    // The rule redraws how a control is offered (its entries, greyed, the
    // mark "#" of a scrambled service read in this opening), not what it
    // shows: a text shown otherwise is still a fault.
    bool keepsText = false;
    // `where`: the control as the walk names it ("\"<tab>\", ..., control <id> ...");
    // `entryChosen`: the text of the list entry chosen (empty for a box or button);
    // `chosenId`: the id of the control chosen (0: not known).
    bool Holds(int type, const std::string& dialogName, const std::string& where, const std::string& entryChosen,
               int chosenId) const {
        const planning::CardEditorClass* e = type ? planning::CardEditorClassOf(type) : nullptr;
        if (editors.empty() ? e != nullptr
                            : !e || std::none_of(editors.begin(), editors.end(), [e](const char* name) { return std::string(e->name) == name; }))
            return false;
        if (!types.empty() && !std::count(types.begin(), types.end(), type)) return false;
        if (dialogName.find(dialog) == std::string::npos) return false;
        if (*entry && entryChosen != entry) return false;
        if (chosen && chosenId != chosen) return false;
        if (*tab && where.find("\"" + std::string(tab) + "\", ") == std::string::npos) return false;
        return std::any_of(ids.begin(), ids.end(), [&](int id) {
            const std::string control = "control " + std::to_string(id);
            const size_t at = where.find(control);
            return at != std::string::npos && (at + control.size() == where.size() || where[at + control.size()] == ' ');
        });
    }
};
inline const std::vector<RedrawnOnShowing> kRedrawnOnShowing = {
    {{"Karte_Quad_SF_Sheet", "Karte_Quad_TC_Sheet"}, {}, "", "Ausgangsparameter", {1216, 1218}, "frei",
     "an output's channel is named by its frequency as it is stored: \"frei\" chosen over a channel keeps the "
     "channel's centre, which the page shows again as that channel, its frequency greyed",
     1216},
    {{"Karte_Quad_SF_Sheet", "Karte_Quad_TC_Sheet"}, {}, "", "Ausgangsparameter", {1229, 1224}, "frei",
     "an output's channel is named by its frequency as it is stored: \"frei\" chosen over a channel keeps the "
     "channel's centre, which the page shows again as that channel, its frequency greyed",
     1229},
    {{"Karte_Quad_SF_Sheet", "Karte_Quad_TC_Sheet"}, {}, "", "Ausgangsparameter", {1230, 1236}, "frei",
     "an output's channel is named by its frequency as it is stored: \"frei\" chosen over a channel keeps the "
     "channel's centre, which the page shows again as that channel, its frequency greyed",
     1230},
    {{"Karte_Quad_SF_Sheet", "Karte_Quad_TC_Sheet"}, {}, "", "Ausgangsparameter", {1232, 1237}, "frei",
     "an output's channel is named by its frequency as it is stored: \"frei\" chosen over a channel keeps the "
     "channel's centre, which the page shows again as that channel, its frequency greyed",
     1232},
    {{"Karte_Quad_R_Sheet", "Karte_Router_Sheet", "Karte_ServFilter_Sheet"}, {}, "", "Ausgangsparameter", {1216, 1218}, "frei",
     "an output's channel is named by its frequency as it is stored: \"frei\" chosen over a channel keeps the "
     "channel's centre, which the page shows again as that channel, its frequency greyed",
     1216},
    {{"Karte_Quad_R_Sheet", "Karte_Router_Sheet", "Karte_ServFilter_Sheet"}, {}, "", "Ausgangsparameter", {1229, 1224}, "frei",
     "an output's channel is named by its frequency as it is stored: \"frei\" chosen over a channel keeps the "
     "channel's centre, which the page shows again as that channel, its frequency greyed",
     1229},
    {{"Karte_Quad_R_Sheet", "Karte_Router_Sheet"}, {}, "", "Online-Routing", {1773}, "",
     "the data-rate measurement runs on the card while its box is ticked and the editor open: the card keeps no "
     "measurement, and an editor opened anew shows the box clear until the user starts one"},
    {{"Karte_A_TWIN_Sheet"}, {}, "", "", {1424, 1262}, "frei",
     "an analogue output's channel is named by its frequency as it is stored: \"frei\" chosen over a channel keeps "
     "the channel's vision carrier, which the page shows again as that channel, its frequency greyed"},
    {{"Karte_A_TWIN_Sheet"}, {88}, "", "Kanal 1B", {1266}, "frei",
     "output 1B shows output 1A's channel: \"frei\" chosen over 1A's channel keeps its vision carrier, which 1B "
     "shows again as that channel",
     1424},
    {{"Karte_Quad_SF_Sheet"}, {}, "", "Ausgangsparameter", {1242, 1243}, "",
     "a pair's raster is read from the distance of its two outputs as the page is shown"},
    {{"Karte_Quad_R_Sheet"}, {}, "", "Ausgangsparameter", {1242}, "",
     "the outputs' raster is read from the distance of outputs A and B as the page is shown"},
    {{"Karte_D_Twin4_Sheet"}, {}, "", "Barker-Funktion", {1417}, "",
     "a measurement that ends names its button \"Messung starten\", without the mnemonic of the caption the page "
     "opens with"},
    {{"Karte_Quad_R_Sheet"}, {}, "", "", {1883}, "",
     "the NIT PID is output A's: storing output A's page writes it into every other output, which shows it greyed"},
    {{"Karte_ServFilter_Sheet"}, {}, "", "Online-Servicefilter", {1773}, "",
     "\"Datenratenmessung\" runs the card's rate measurement while the editor is open; it is no setting of the card, "
     "and an editor opened anew starts with the measurement off"},
    {{"Karte_Quad_SF_Sheet"}, {}, "", "Online-Servicefilter", {2477}, "",
     "\"Datenratenmessung\" runs the card's rate measurement while the editor is open; it is no setting of the card, "
     "and an editor opened anew starts with the measurement off"},
    {{"Karte_Quad_TC_Sheet"}, {}, "", "Programmauswahl", {2304}, "",
     "the notice asks to program the card after a choice made since the editor opened; an editor opened anew has "
     "made none and hides it"},
    {{"Karte_Quad_TC_Sheet"},
     {},
     "",
     "Programmauswahl",
     {2150, 2152, 2153, 2154, 2158, 2159, 2160, 2161, 2163, 2162, 2164, 2165, 2151, 2155, 2156, 2157, 2186, 2187},
     "",
     "the service, sound, subtitle and CAM choices are offered from the service lists \"Lese Serviceinformationen\" "
     "reads from the card in this opening (a scrambled service marked \"#\", explained below them); an editor opened "
     "anew has read none and shows each output's stored choice alone, greyed",
     0,
     true},
    {{"Karte_Quad_TC_Sheet"}, {}, "", "Programmauswahl", {2305}, "",
     "the notice explains the mark \"#\" of a scrambled service in the lists \"Lese Serviceinformationen\" read in this "
     "opening; an editor opened anew has read none and hides it"},
    {{"Karte_Quad_TC_Sheet"}, {}, "", "Programmauswahl", {2437, 2438}, "",
     "\"CAM-Status aktualisieren\" reads the modules in the slots from the card; no setting keeps them, and an "
     "editor opened anew shows the rows unread"},
};
inline const RedrawnOnShowing* RedrawnOnShowingRule(int type, const std::string& dialogName, const std::string& where,
                                                    const std::string& entryChosen, int chosenId) {
    for (const RedrawnOnShowing& r : kRedrawnOnShowing)
        if (r.Holds(type, dialogName, where, entryChosen, chosenId)) return &r;
    return nullptr;
}

class Inventory {
public:
    static constexpr const char* kNone = "none";
    static constexpr const char* kNoDialog = "no dialog";
    static constexpr const char* kNoStateTypes = ": opened to typing in no state";
    static constexpr const char* kNoStateChooses = ": chosen in no state";
    // A line of what rounds left unjudged ends with this and the kind.
    static constexpr const char* kLeftUnjudged = ": left unjudged, ";

    // A field's token without its kind letter: its place in the dialog.
    static std::string PlaceOf(const std::string& token) {
        return token.empty() || !std::isalpha(static_cast<unsigned char>(token.back())) ? token
                                                                                       : token.substr(0, token.size() - 1);
    }

    // The walk reached `dialog` and found these fields (tokens with their
    // kind), and these line edits without a number rule (places only).
    void Reached(const std::string& dialog, const std::set<std::string>& fields, const std::set<std::string>& plain = {}) {
        Dialog& d = reached_[OneLine(dialog)];
        d.fields.insert(fields.begin(), fields.end());
        d.plain.insert(plain.begin(), plain.end());
    }
    // A button that opens no dialog.
    void NoDialog(const std::string& dialog) { reached_[OneLine(dialog)].noDialog = true; }

    // A dialog a state walk walked: the fields none of its states opened to
    // typing and the lists none compared (places).
    void NoStateReached(const std::string& dialog, const std::set<std::string>& fields, const std::set<std::string>& lists) {
        for (const auto& [suffix, tokens] : {std::pair{kNoStateTypes, &fields}, std::pair{kNoStateChooses, &lists}}) {
            Dialog& d = reached_[OneLine(dialog) + suffix];
            d.fields = *tokens;
            d.unwalked = true;
        }
    }

    // A round left `place` of `dialog` unjudged, of `kind` (see `Unjudged`).
    void LeftUnjudged(const std::string& dialog, const std::string& kind, const std::string& place) {
        Dialog& d = reached_[OneLine(dialog) + kLeftUnjudged + kind];
        d.fields.insert(place);
        d.unjudged = true;
    }
    static bool IsUnjudgedLine(const std::string& dialog) { return dialog.find(kLeftUnjudged) != std::string::npos; }

    // The reason a place of an unjudged line is left so; null: none.
    static const Unjudged* UnjudgedEntryFor(const std::string& line, const std::string& place,
                                            std::span<const Unjudged> reasons = kUnjudged) {
        const size_t at = line.find(kLeftUnjudged);
        if (at == std::string::npos) return nullptr;
        const std::string dialog = line.substr(0, at), kind = line.substr(at + std::strlen(kLeftUnjudged));
        for (const Unjudged& u : reasons)
            if (u.Holds(kind, TypeOf(dialog), dialog, place)) return &u;
        return nullptr;
    }

    // Every place a round left unjudged that no reason explains, one
    // problem each; only the lines of `caseName` where it is given.
    static std::vector<std::string> UnjudgedUnexplained(const QStringList& lines, const std::string& caseName = {},
                                                        std::span<const Unjudged> reasons = kUnjudged) {
        std::vector<std::string> problems;
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1Char('#')) || line.isEmpty()) continue;
            const std::string name = line.section(QStringLiteral(" | "), 0, 0).toStdString();
            if (!caseName.empty() && name != caseName) continue;
            for (const auto& [dialog, tokens] : Listed({line}, name)) {
                if (!IsUnjudgedLine(dialog)) continue;
                for (const std::string& t : tokens)
                    if (!UnjudgedEntryFor(dialog, t, reasons))
                        problems.push_back(name + " | " + dialog + ": " + t +
                                           " has no reason in kUnjudged (FieldInventory.h): give one, or let a round judge it");
            }
        }
        return problems;
    }

    // A line of what no state reached: its dialog ends so.
    static bool IsUnwalkedLine(const std::string& dialog) { return EndsWith(dialog, kNoStateTypes) || EndsWith(dialog, kNoStateChooses); }

    // The card type a dialog's name starts with ("type 118 (as planned)"); 0 for another dialog.
    static int TypeOf(const std::string& dialog) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^type (\\d+) ")).match(QString::fromStdString(dialog));
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    }

    // A place of an unwalked line as the reasons take it: the card type,
    // the dialog's name without the line's ending, the control's id.
    struct Place {
        int type = 0;
        std::string dialog;
        std::string place;
    };
    static Place PlaceIn(const std::string& dialog, const std::string& place) {
        const bool list = EndsWith(dialog, kNoStateChooses);
        return {TypeOf(dialog), dialog.substr(0, dialog.size() - std::strlen(list ? kNoStateChooses : kNoStateTypes)),
                place};
    }

    // The entry of `kUnwalked` that gives the reason for a place of a
    // dialog's unwalked line (the first that holds it); null: none.
    static const Unwalked* EntryFor(const std::string& dialog, const std::string& place,
                                    std::span<const Unwalked> reasons = kUnwalked) {
        const Place p = PlaceIn(dialog, place);
        for (const Unwalked& u : reasons)
            if (u.Holds(p.type, p.dialog, p.place)) return &u;
        return nullptr;
    }
    static const char* ReasonFor(const std::string& dialog, const std::string& place,
                                 std::span<const Unwalked> reasons = kUnwalked) {
        const Unwalked* u = EntryFor(dialog, place, reasons);
        return u ? u->why : nullptr;
    }

    // The case's walk split in shares is one walk: its name without the share.
    static std::string WalkOf(const std::string& caseName) {
        return QString::fromStdString(caseName).remove(QRegularExpression(QStringLiteral("_Share\\d+$"))).toStdString();
    }

    // The dialog a line's dialog or state is of, as every walk names it: a
    // card type's editor or the dialog behind one of its buttons ("type 118",
    // "type 118, button \"Pegel\""), else the name up to its first comma.
    static std::string DialogOf(std::string dialog) {
        for (const char* suffix : {kNoStateTypes, kNoStateChooses})
            if (EndsWith(dialog, suffix)) dialog.resize(dialog.size() - std::strlen(suffix));
        if (const size_t at = dialog.find(kLeftUnjudged); at != std::string::npos) dialog.resize(at);
        static const QRegularExpression card(QStringLiteral("^type \\d+"));
        static const QRegularExpression button(QStringLiteral(", button \"[^\"]*\""));
        const QString d = QString::fromStdString(dialog);
        if (const QRegularExpressionMatch m = card.match(d); m.hasMatch())
            return (m.captured() + button.match(d).captured()).toStdString();
        return d.section(QStringLiteral(", "), 0, 0).toStdString();
    }

    // A place of an unwalked line that no share of its walk reached and no
    // walk of the same dialog typed (the plain walks', the /P case's, the
    // free output's): it needs a reason.
    struct Unreached {
        std::string walk, dialog, place;
        bool field;
    };
    // Those of the lines; only the dialogs of `caseName` where it is given
    // (its own lines and its shares').
    static std::vector<Unreached> UnreachedPlaces(const QStringList& lines, const std::string& caseName = {}) {
        std::map<std::pair<std::string, std::string>, std::set<std::string>> left;   // by walk and dialog
        std::map<std::string, std::set<std::string>> typed;   // the places any walk typed, by dialog
        std::set<std::string> mine;
        // For a case, only the lines of its own dialogs matter: those naming its card type or menu dialog.
        QStringList heads;
        for (const QString& line : lines)
            if (!caseName.empty() && line.startsWith(QString::fromStdString(caseName) + QStringLiteral(" | ")))
                heads << QStringLiteral(" | ") + QString::fromStdString(DialogOf(line.section(QStringLiteral(" | "), 1, 1).toStdString()))
                                                     .section(QLatin1Char(','), 0, 0) +
                         QLatin1Char(' ');
        heads.removeDuplicates();
        for (const QString& line : lines) {
            if (line.startsWith(QLatin1Char('#')) || line.isEmpty()) continue;
            if (!caseName.empty() &&
                std::none_of(heads.begin(), heads.end(), [&](const QString& h) { return line.contains(h) || line.contains(h.trimmed() + QLatin1Char(',')); }))
                continue;
            const std::string name = line.section(QStringLiteral(" | "), 0, 0).toStdString();
            for (const auto& [dialog, tokens] : Listed({line}, name)) {
                // A prompt's fields are the prompt's, not its dialog's.
                if (IsUnwalkedLine(dialog) || IsUnjudgedLine(dialog) || dialog.find(", prompt ") != std::string::npos) continue;
                for (const std::string& t : tokens) typed[DialogOf(dialog)].insert(PlaceOf(t));
            }
            if (!caseName.empty() && WalkOf(name) != WalkOf(caseName)) continue;
            for (const auto& [dialog, tokens] : Listed({line}, name)) {
                if (!IsUnwalkedLine(dialog)) continue;
                if (name == caseName) mine.insert(dialog);
                auto [it, fresh] = left.insert({{WalkOf(name), dialog}, tokens});
                if (!fresh) std::erase_if(it->second, [&tokens = tokens](const std::string& t) { return !tokens.count(t); });
            }
        }
        std::vector<Unreached> out;
        for (const auto& [at, tokens] : left) {
            if (!caseName.empty() && !mine.count(at.second)) continue;
            const bool fields = EndsWith(at.second, kNoStateTypes);
            for (const std::string& t : tokens)
                if (!IsMark(t) && !(fields && typed[DialogOf(at.second)].count(t))) out.push_back({at.first, at.second, t, fields});
        }
        return out;
    }

    // Every place no state reached that no reason explains, one problem each.
    static std::vector<std::string> Unexplained(const QStringList& lines, const std::string& caseName = {},
                                                std::span<const Unwalked> reasons = kUnwalked) {
        std::vector<std::string> problems;
        for (const Unreached& u : UnreachedPlaces(lines, caseName))
            if (!ReasonFor(u.dialog, u.place, reasons))
                problems.push_back(u.walk + " | " + u.dialog + ": " + (u.field ? "field " : "list ") + u.place +
                                   (u.field ? ", typed by no walk," : ", chosen by no walk,") +
                                   " has no reason in kUnwalked (FieldInventory.h): give one, or walk a state that reaches it");
        return problems;
    }

    // A name on one line of the file: a caption's line break ("hex.\n\nhex.") as "\n".
    static std::string OneLine(const std::string& name) {
        std::string out;
        for (char c : name) out += c == '\n' ? std::string("\\n") : std::string(1, c);
        return out;
    }

    // What differs between the case's lines and what it reached, one
    // problem each; with FIELDWALK_INVENTORY=write the lines are replaced.
    std::vector<std::string> Settle(const std::string& caseName) {
        std::vector<std::string> problems;
        const QStringList file = WritingInventory() ? ReadLines() : LinesAsRead();
        if (WritingInventory()) Write(caseName);
        else problems = Compare(caseName, Listed(file, caseName));
        // What no state reached is held against the reasons as the case finds it.
        QStringList lines = Lines(caseName);
        for (const QString& line : file)
            if (!line.startsWith(QString::fromStdString(caseName) + QStringLiteral(" | "))) lines << line;
        for (const std::string& p : Unexplained(lines, caseName)) problems.push_back(p);
        for (const std::string& p : UnjudgedUnexplained(lines, caseName)) problems.push_back(p);
        return problems;
    }

    // The file's lines.
    static QStringList ReadLines() {
        QFile f(InventoryFile());
        if (!f.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    }

    // The file's lines, decoded once per process: a walk that only compares
    // never changes the file. Writing reads it afresh (another process may
    // have written its cases since).
    static const QStringList& LinesAsRead() {
        static const QStringList lines = ReadLines();
        return lines;
    }

    // The lines of the case in the file's text, by dialog.
    static std::map<std::string, std::set<std::string>> Listed(const QStringList& lines, const std::string& caseName) {
        std::map<std::string, std::set<std::string>> out;
        const QString prefix = QString::fromStdString(caseName) + QStringLiteral(" | ");
        for (const QString& line : lines) {
            if (!line.startsWith(prefix)) continue;
            const QString rest = line.mid(prefix.size());
            const qsizetype bar = rest.lastIndexOf(QStringLiteral(" | "));
            if (bar < 0) continue;
            std::set<std::string>& fields = out[rest.left(bar).toStdString()];
            const QString tokens = rest.mid(bar + 3).trimmed();
            if (tokens == QLatin1String(kNoDialog)) fields.insert(kNoDialog);
            else
                for (const QString& t : tokens.split(QLatin1Char(' '), Qt::SkipEmptyParts)) fields.insert(t.toStdString());
        }
        return out;
    }

    std::vector<std::string> Compare(const std::string& caseName,
                                     const std::map<std::string, std::set<std::string>>& listed) const {
        std::vector<std::string> problems;
        const std::string file = "field-inventory.txt";
        for (const auto& [dialog, fields] : listed)
            if (!reached_.count(dialog))
                problems.push_back(dialog + ": listed in " + file + ", not reached by the walk; the line is \"" +
                                   caseName + " | " + dialog + " | " + Joined(fields) + "\"");
        for (const auto& [dialog, d] : reached_) {
            const std::set<std::string> now = d.Tokens();
            const std::string line = caseName + " | " + dialog + " | " + Joined(now);
            auto it = listed.find(dialog);
            if (it == listed.end()) {
                problems.push_back(dialog + ": reached, not in " + file + "; add the line \"" + line + "\"");
                continue;
            }
            if (it->second == now) continue;
            if (d.unjudged) {
                std::string what;
                for (const std::string& t : it->second)
                    if (!now.count(t)) what += "; " + t + " is judged now";
                for (const std::string& t : now)
                    if (!it->second.count(t)) what += "; " + t + " is left unjudged";
                problems.push_back(dialog + ": differs from " + file + what + "; the line now is \"" + line + "\"");
                continue;
            }
            if (d.unwalked) {
                const std::string how = EndsWith(dialog, kNoStateTypes) ? "opened to typing" : "chosen and compared";
                std::string what;
                for (const std::string& t : it->second)
                    if (!now.count(t) && !IsMark(t)) what += "; " + t + " is now " + how + " in a walked state";
                for (const std::string& t : now)
                    if (!it->second.count(t) && !IsMark(t)) what += "; " + t + " is " + how + " in no walked state";
                problems.push_back(dialog + ": differs from " + file + what + "; the line now is \"" + line + "\"");
                continue;
            }
            std::map<std::string, std::string> kindNow;
            for (const std::string& t : now) kindNow[PlaceOf(t)] = t;
            std::string what;
            for (const std::string& t : it->second) {
                if (now.count(t)) continue;
                const std::string place = PlaceOf(t);
                if (d.plain.count(place)) what += "; field " + place + " is shown without its input rule";
                else if (kindNow.count(place)) what += "; field " + t + " is now " + kindNow.at(place);
                else if (!IsMark(t)) what += "; field " + t + " left the walk";
            }
            for (const std::string& t : now)
                if (!it->second.count(t) && !IsMark(t) && !ListedPlace(it->second, PlaceOf(t)))
                    what += "; field " + t + " is new";
            problems.push_back(dialog + ": differs from " + file + what + "; the line now is \"" + line + "\"");
        }
        return problems;
    }

private:
    struct Dialog {
        std::set<std::string> fields, plain;
        bool noDialog = false;
        bool unwalked = false;   // a line of what no state reached
        bool unjudged = false;   // a line of what rounds left unjudged
        std::set<std::string> Tokens() const {
            if (noDialog) return {kNoDialog};
            return fields.empty() ? std::set<std::string>{kNone} : fields;
        }
    };

    static bool ListedPlace(const std::set<std::string>& tokens, const std::string& place) {
        for (const std::string& t : tokens)
            if (PlaceOf(t) == place) return true;
        return false;
    }

    static bool IsMark(const std::string& t) { return t == kNone || t == kNoDialog; }

    static bool EndsWith(const std::string& s, const char* end) {
        const size_t n = std::strlen(end);
        return s.size() >= n && s.compare(s.size() - n, n, end) == 0;
    }

    // The case's lines as it reached them.
    QStringList Lines(const std::string& caseName) const {
        QStringList out;
        for (const auto& [dialog, d] : reached_)
            out << QString::fromStdString(caseName + " | " + dialog + " | " + Joined(d.Tokens()));
        return out;
    }

    static std::string Joined(const std::set<std::string>& tokens) {
        std::string out;
        for (const std::string& t : tokens) out += (out.empty() ? "" : " ") + t;
        return out;
    }

    // The case's lines replaced by what it reached, the rest kept as it is,
    // the lines after the file's head sorted.
    void Write(const std::string& caseName) const {
        QLockFile lock(InventoryFile() + QStringLiteral(".lock"));
        lock.setStaleLockTime(0);
        if (!lock.lock()) {
            ADD_FAILURE() << "the inventory cannot be locked";
            return;
        }
        QStringList head, body;
        const QString prefix = QString::fromStdString(caseName) + QStringLiteral(" | ");
        for (const QString& line : ReadLines()) {
            if (line.startsWith(QLatin1Char('#'))) head << line;
            else if (!line.isEmpty() && !line.startsWith(prefix)) body << line;
        }
        body << Lines(caseName);
        body.sort();
        QSaveFile out(InventoryFile());
        if (!out.open(QIODevice::WriteOnly)) {
            ADD_FAILURE() << "the inventory cannot be written";
            return;
        }
        out.write(((head + body).join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        if (!out.commit()) ADD_FAILURE() << "the inventory cannot be written";
    }

    std::map<std::string, Dialog> reached_;
};

}  // namespace fieldwalk
