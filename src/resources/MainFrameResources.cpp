/*
 * Builds the main window's menu, toolbar, accelerators and interface dialog as plain data and
 * hands them to the ui registries under their resource ids, so registration has to come before
 * anything looks them up. Menu entries, buttons and keys are tied together only by the command id
 * they share. The twenty show-unit commands come from kShowUnitCommands in each of the builders
 * and again in the prompt lookup, so a change to that table reaches them together. CommandPrompt
 * and LoadString read only constant tables and work without any registration.
 */
#include "resources/MainFrameResources.h"

#include "resources/CardEditorStrings.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/FrameWindow.h"
#include "platform/ui/MenuTemplate.h"
#include "resources/MainFrameIds.h"

#include <map>

namespace res {

namespace {

using ui::Accelerator;
using ui::MenuItem;

// Labels go through fromUtf8 because many hold umlauts, as in "&Öffnen..."; the literals must
// therefore be UTF-8. The ampersand marks the letter that selects the entry.
MenuItem Cmd(int id, const char* text) { return MenuItem::Command(id, QString::fromUtf8(text)); }
MenuItem Sep() { return MenuItem::Separator(); }
// Takes the items by value so that a braced list or a moved vector, such as the planning list, can
// be passed on without a further copy of the vector.
MenuItem Pop(const char* text, std::vector<MenuItem> items) {
    return MenuItem::Popup(QString::fromUtf8(text), std::move(items));
}

// Yields the entries in unit order, 1 to 20, with each id looked up in the table. The ids cannot
// be computed from the unit number: unit 14 has 32852 but unit 15 has 32846.
std::vector<MenuItem> ShowUnitItems() {
    std::vector<MenuItem> items;
    for (int n = 1; n <= 20; ++n) {
        // Only single digits get a mnemonic, since from 10 on the leading digit would collide with
        // units 1 and 2. Unit 9 gives "&9. Grundeinheit anzeigen", unit 10 gives "10. Grundeinheit
        // anzeigen".
        const QString mnemonic = n < 10 ? QStringLiteral("&") : QString();
        items.push_back(MenuItem::Command(kShowUnitCommands[n - 1],
                                          QStringLiteral("%1%2. Grundeinheit anzeigen").arg(mnemonic).arg(n)));
    }
    return items;
}

// Separators and the export popup count as items of the File popup, so "&Drucken..." is its 13th.
// An entry added or removed before it shifts that boundary, and the code that rebuilds the tail
// must follow. The mnemonics of the top-level entries are all different (D, P, B, Z, S, F, E, K,
// O, A and ?), so a new entry there needs a free letter; Alt+R is already an accelerator.
ui::MenuTemplate MainMenu() {
    // Kept in a named vector because the unit entries are appended in a loop: four fixed items,
    // the last one a separator, then twenty units.
    std::vector<MenuItem> planning = {
        Cmd(ID_PROJECT_DATA, "&Projektdaten"),
        Pop("Bearbeitung der Busadressen", {Cmd(ID_BUS_ADDRESSES_UNITS, "&Grundeinheiten (W-5 Serie / W-8 / M16)"),
                                            Cmd(ID_BUS_ADDRESSES_SATIF, "&SAT-ZF-Vorverteiler (Z7xx)")}),
        Cmd(ID_NETWORK_SETTINGS, "&Netzwerk  (NIT)"),
        Sep(),
    };
    // The loop keeps the temporary vector alive until it ends, so its items can be moved out
    // rather than copied.
    for (MenuItem& item : ShowUnitItems()) planning.push_back(std::move(item));

    // The File popup keeps its first 13 items; the recent projects and
    // "&Beenden" behind them are rebuilt whenever the list changes.
    return {IDR_MAINFRAME,
            {
                Pop("&Datei", {Cmd(ID_FILE_NEW_PROJECT, "&Neu..."), Cmd(ID_FILE_OPEN_PROJECT, "&Öffnen..."),
                               Cmd(ID_FILE_SAVE_PROJECT, "&Speichern"),
                               Cmd(ID_FILE_SAVE_PROJECT_AS, "Speichern &unter..."), Sep(),
                               Cmd(ID_PROJECT_ARCHIVE, "Projekt archivieren"),
                               Cmd(ID_PROJECT_ARCHIVE_IMPORT, "Projektarchiv importieren"), Sep(),
                               Cmd(ID_PELMO_OFFICE, "&Pelmo Office"), Sep(),
                               Pop("Ex&port", {Cmd(ID_EXPORT_CHANNEL_LIST, "&Kanalliste"),
                                               Cmd(ID_EXPORT_LABEL_DATA, "&Daten für Beschriftung")}),
                               Sep(), Cmd(ID_PRINT_REPORTS, "&Drucken..."), Sep(), Cmd(ui::ID_APP_EXIT, "&Beenden")}),
                Pop("&Planung", std::move(planning)),
                Pop("&Buscontroller",
                    {Cmd(ID_BUS_CONTROLLER_CONFIG, "&Konfiguration"), Sep(),
                     Cmd(ID_TRANSFER_PROJECT_NK4, "&Projekt auf NK 4 übertragen"),
                     Cmd(ID_IMPORT_PROJECT_NK4, "&Unbekanntes Projekt (incl. SAT-Datenbank) aus NK 4 importieren"),
                     Sep(), Cmd(ID_NK4_LOGIN, "NK 4 Log&in"), Cmd(ID_NK4_LOGOUT, "NK 4 Log&out")}),
                Cmd(ID_SATIF_DISTRIBUTION, "SAT-&ZF-Vorverteilung"),
                Pop("&Satellitendatenbanken",
                    {Cmd(ID_EDIT_ANALOG_PROGRAMS, "&Analoge Satellitenprogramme bearbeiten"),
                     Cmd(ID_EDIT_DIGITAL_PROGRAMS, "&Digitale Satellitenprogramme bearbeiten"), Sep(),
                     Cmd(ID_FTP_DOWNLOAD, "&FTP-Download"), Sep(),
                     Cmd(ID_EDIT_IMPORTED_ANALOG_PROGRAMS, "I&mportierte analoge Satellitenprogramme bearbeiten"),
                     Cmd(ID_EDIT_IMPORTED_DIGITAL_PROGRAMS, "Im&portierte digitale Satellitenprogramme bearbeiten"),
                     Cmd(ID_TOGGLE_IMPORTED_SAT_DB, "&Importierte Satellitendatenbank aktivieren")}),
                Pop("&Fernkonfiguration", {Cmd(ID_MODEM_CONNECTION, "Modemverbindung &aufbauen")}),
                Cmd(ID_SPARE_CARDS, "&Ersatzkartenschaltung"),
                Cmd(ID_HEADEND_STATUS, "&Kopfstellenstatus"),
                Pop("&Optionen", {Cmd(ID_PREFERRED_CARD_TYPES, "&Bevorzugte Kartentypen"),
                                  Cmd(ID_MTP_PASSWORD, "&Passwortschutz für MTP-Funktion"),
                                  Cmd(ID_MATCH_PROGRAM_DATA, "Programmdaten mit der &Satellitendatenbank abgleichen"),
                                  Sep(), Cmd(ID_SELECT_INTERFACE, "Schnittstelle &wählen")}),
                Pop("&Ansicht", {Cmd(ID_CHANNEL_OVERVIEW, "&Kanal- / Frequenzbelegung"), Sep(),
                                 Cmd(ui::ID_VIEW_TOOLBAR, "&Symbolleiste"),
                                 Cmd(ui::ID_VIEW_STATUS_BAR, "S&tatusleiste"), Sep(),
                                 Cmd(ID_ARRANGE_WINDOWS, "Fenster &automatisch anordnen")}),
                Pop("&?", {Cmd(ID_HELP, "&Hilfe"), Sep(), Cmd(ID_APP_ABOUT, "Programminf&ormationen")}),
            }};
}

// Buttons reuse the menu's command ids where the menu has the same command; reading card types,
// reading a unit and programming a unit appear on the toolbar but not in the menu. Rows with id 0
// and no text divide the groups, and the last of them stands before the unit buttons.
ui::ToolBarTemplate MainToolBar() {
    ui::ToolBarTemplate t{IDR_MAINFRAME,
                          {
                              {ID_FILE_NEW_PROJECT, QStringLiteral("Neu")},
                              {ID_FILE_OPEN_PROJECT, QStringLiteral("Öffnen")},
                              {ID_FILE_SAVE_PROJECT, QStringLiteral("Speichern")},
                              {0, {}},
                              {ID_PRINT_REPORTS, QStringLiteral("Drucken")},
                              {0, {}},
                              {ID_MODEM_CONNECTION, QStringLiteral("Modem")},
                              {0, {}},
                              {ID_CHANNEL_OVERVIEW, QStringLiteral("Kanäle")},
                              {0, {}},
                              {ID_READ_CARD_TYPES, QStringLiteral("Kartentypen")},
                              {ID_PROGRAM_UNIT, QStringLiteral("Programmieren")},
                              {ID_READ_UNIT, QStringLiteral("Auslesen")},
                              {0, {}},
                          }};
    // Appends the buttons "1" to "20" behind the fixed ones, so the row order above decides where
    // they start.
    for (int n = 1; n <= 20; ++n) t.buttons.push_back({kShowUnitCommands[n - 1], QString::number(n)});
    return t;
}

// Several commands are reachable by key but not from the menu or toolbar, among them tracing (F5,
// F6), the continuous test and the replacement test. Copy, cut, paste and undo have two key
// combinations each, which send the same id. F6 and Shift+F6 are different commands, as are Ctrl+S
// and Ctrl+Alt+S, so modifiers must be matched exactly.
ui::AcceleratorTable MainAccelerators() {
    using QK = QKeySequence;
    ui::AcceleratorTable t{IDR_MAINFRAME,
                           {
                               {QK(Qt::Key_F5), ID_TRACE_ON},
                               {QK(Qt::Key_F6), ID_TRACE_OFF},
                               {QK(Qt::CTRL | Qt::Key_F7), ID_DEBUG_INFO_READING},
                               {QK(Qt::CTRL | Qt::Key_T), ID_CONTINUOUS_TEST},
                               {QK(Qt::ALT | Qt::Key_R), ID_REPLACEMENT_TEST},
                               {QK(Qt::Key_F9), ID_CONVERT_TWIN_QAM},
                               {QK(Qt::CTRL | Qt::Key_N), ID_FILE_NEW_PROJECT},
                               {QK(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN_PROJECT},
                               {QK(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE_PROJECT},
                               {QK(Qt::CTRL | Qt::ALT | Qt::Key_S), ID_FILE_SAVE_PROJECT_AS},
                               {QK(Qt::Key_F1), ID_HELP},
                               {QK(Qt::SHIFT | Qt::Key_F1), ID_CONTEXT_HELP},
                               {QK(Qt::SHIFT | Qt::Key_F6), ID_PREV_PANE},
                               {QK(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY},
                               {QK(Qt::CTRL | Qt::Key_Insert), ID_EDIT_COPY},
                               {QK(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT},
                               {QK(Qt::SHIFT | Qt::Key_Delete), ID_EDIT_CUT},
                               {QK(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE},
                               {QK(Qt::SHIFT | Qt::Key_Insert), ID_EDIT_PASTE},
                               {QK(Qt::CTRL | Qt::Key_Z), ID_EDIT_UNDO},
                               {QK(Qt::ALT | Qt::Key_Backspace), ID_EDIT_UNDO},
                           }};
    // Qt's digit keys are numbered consecutively, so Key_0 + n is the key for digit n: Ctrl+3
    // sends kShowUnitCommands[2], which is 32788. Units 7 to 20 get no key here.
    for (int n = 1; n <= 6; ++n)
        t.entries.push_back({QK(Qt::CTRL | (Qt::Key_0 + n)), kShowUnitCommands[n - 1]});
    return t;
}

// Control ids need to be unique only within one dialog: IDC_SERI_PORT_COM is 1644, the same number
// as IDC_LEVEL_GROUP_A in the level dialogs. The combo box has no entries in the template, so the
// dialog's code has to fill it.
ui::DialogTemplate SeriPortTemplate() {
    using namespace ui;
    DialogTemplate t;
    t.resourceId = IDD_SERI_PORT;
    t.caption = QStringLiteral("PC-Optionen");
    t.cx = 156;
    t.cy = 82;
    // Each row holds id, kind, text, x, y, width, height, style and a last value that is 0
    // throughout here. The combo's height of 120 exceeds the dialog's 82 because, as in Windows
    // templates, it includes the opened list. The button is centred: (156 - 50) / 2 = 53.
    t.controls = {
        {-1, Kind::GroupBox, QStringLiteral("Kommunikationsschnittstelle"), 7, 7, 142, 46, 0, 0},
        {IDC_SERI_PORT_USB, Kind::CheckBox, QStringLiteral("USB"), 17, 21, 40, 10, S_GROUP, 0},
        {IDC_SERI_PORT_COM, Kind::Combo, QString(), 67, 19, 70, 120, S_DROPLIST | S_VSCROLL, 0},
        {IDOK, Kind::Button, QStringLiteral("&Schließen"), 53, 61, 50, 14, S_DEFAULT | S_GROUP, 0},
    };
    return t;
}

// The map is built on the first call and lives until the program ends, so the returned reference
// stays valid. Entries without a line break have a status text but no tool tip, as for
// ID_SELECT_INTERFACE. The show-unit commands are left out because CommandPrompt composes theirs.
// An id entered twice would keep just one of its texts, without any error.
const std::map<int, const char*>& Prompts() {
    static const std::map<int, const char*> prompts = {
        {ID_SELECT_INTERFACE, "Schnittstelle wählen."},
        {ID_FILE_OPEN_PROJECT, "Öffnet eine vorhandene Konfigurationsdatei.\nDatei öffnen"},
        {ID_FILE_SAVE_PROJECT, "Speichert die aktuelle Konfigurationsdatei.\n Datei speichern"},
        {ID_FILE_SAVE_PROJECT_AS, "Speichert die aktuelle Konfigurationsdatei unter einem neuen Namen."},
        {ID_FILE_NEW_PROJECT, "Erstellt eine neue Konfigurationsdatei.\nDatei Neu"},
        {ID_EDIT_ANALOG_PROGRAMS, "Verwaltung der analogen Satellitenprogramme."},
        {ID_EDIT_DIGITAL_PROGRAMS, "Verwaltung der digitalen Satellitenprogramme."},
        {ID_READ_CARD_TYPES, "Kartentypen auslesen.\n Kartentypen lesen"},
        {ID_READ_UNIT, "Liest die angeschlossene Grundeinheit aus.\nGrundeinheit auslesen"},
        {ID_PROGRAM_UNIT, "Programmiert die angeschlossene Grundeinheit.\nGrundeinheit programmieren"},
        {ID_CHANNEL_OVERVIEW, "Zeigt eine Liste der belegten Kanäle / Frequenz und der zugeordneten Programme "
                              "an.\nKanalbelegung anzeigen"},
        {ID_PRINT_REPORTS, "Druckt die Kanalbelegung und die Systemkonfiguration aus.\n Druckvorgang starten "},
        {ID_BUS_ADDRESSES_UNITS, "Bearbeitung und Programmierung der Busadressen"},
        {ID_BUS_ADDRESSES_SATIF, "Bearbeitung und Programmierung der Busadressen"},
        {ID_MODEM_CONNECTION, "Auf- bzw. Abbau von Modemverbindungen zu einer entfernten "
                              "Kopfstelle.\nModemverbindung aufbauen"},
        {ID_MATCH_PROGRAM_DATA, "Abgleich der Parameter der Einsteckkarten mit den Parametern aus den SAT-Datenbank."},
        {ID_PROJECT_DATA, "Bearbeitung der Projektdaten.\nProjektdaten bearbeiten"},
        {ID_NETWORK_SETTINGS, "Bearbeitung der Einstellungen für die Kabel-NIT an.\nNIT-Einstellungen bearbeiten"},
        {ID_SPARE_CARDS, "Ersatzschaltung von ausgefallenen Karten durchführen."},
        {ID_PREFERRED_CARD_TYPES, "Auswahl von bevorzugten Kartentypen."},
        {ID_HEADEND_STATUS, "Anzeige des Kopfstellenstatus."},
        {ID_SATIF_DISTRIBUTION, "Konfiguration"},
        {ID_MTP_PASSWORD, "Aktivierung bzw. Deaktivierung des Passwortschutzes."},
        {ID_EXPORT_CHANNEL_LIST, "Exportiert die Kanalliste.\nKanalliste exportieren"},
        {ID_EXPORT_LABEL_DATA, "Exportiert Daten zur Etikettenbeschriftung.\nDaten für Etikettenbeschriftung "
                               "exportieren"},
        {ID_PELMO_OFFICE, "Starte das externe Messprogramm \"Pelmo Office\".\nExternes Messprogramm starten"},
        {ID_EDIT_IMPORTED_ANALOG_PROGRAMS, "Verwaltung der importierten analogen Satellitenprogramme."},
        {ID_EDIT_IMPORTED_DIGITAL_PROGRAMS, "Verwaltung der importierten digitalen Satellitenprogramme."},
        {ID_TOGGLE_IMPORTED_SAT_DB, "Aktiviert die importierte SAT-Datenbank."},
        {ID_NK4_LOGIN, "Startet eine IP-Verbindung."},
        {ID_BUS_CONTROLLER_CONFIG, "Konfiguration des Buscontrollers"},
        {ID_IMPORT_PROJECT_NK4, "Importiert eine auf dem NK 4 gespeicherte Konfiguration incl. der "
                                "Satellitendatenbanken."},
        {ID_NK4_LOGOUT, "Beendet die IP-Verbindung."},
        {ID_TRANSFER_PROJECT_NK4, "Exportiert das aktuelle Projekt auf den NK4."},
        {ID_FTP_DOWNLOAD, "Verwaltung der lokalen Satellitendatenbanken."},
        {ID_ARRANGE_WINDOWS, "Automatische Anordnung aller geöffneter Fenster."},
        {ID_PROJECT_ARCHIVE, "Archiviert das aktuelle Projekt incl. der verwendeten SAT-Datenbanken"},
        {ID_PROJECT_ARCHIVE_IMPORT, "Importiert eine archiviertes Projekt"},
        // The platform's own commands.
        {ui::ID_APP_EXIT, "Beendet das Programm.\nBeenden"},
        {ID_HELP, "Startet die Online-Hilfe.\nHilfe"},
        {ID_APP_ABOUT, "Zeigt Programminformationen und die Versionsnummer an.\nInfo"},
        {ui::ID_VIEW_TOOLBAR, "Blendet die Symbolleiste ein oder aus.\nSymbolleiste ein/aus"},
        {ui::ID_VIEW_STATUS_BAR, "Blendet die Statusleiste ein oder aus.\nStatusleiste ein/aus"},
    };
    return prompts;
}

}  // namespace

void RegisterMainFrameResources() {
    // The static initialiser runs its lambda once, even when several threads call at the same
    // time; later calls find the value set and skip the registrations. The cast below only
    // silences the unused-variable warning.
    static const bool registered = [] {
        ui::RegisterMenu(MainMenu());
        ui::RegisterToolBar(MainToolBar());
        ui::RegisterAccelerators(MainAccelerators());
        // Passes the builder function rather than a finished template, unlike the three calls
        // before it, which build their data at once.
        ui::RegisterTemplateOnce(IDD_SERI_PORT, &SeriPortTemplate);
        return true;
    }();
    (void)registered;
}

// Unit commands are tried first, with a linear search because the table is not sorted. The single
// arg(n) fills both places marked %1: id 32843 is unit 12 and gives "Zeigt die Planung der 12.
// Grundeinheit an.", a line break and "12. Grundeinheit anzeigen".
QString CommandPrompt(int id) {
    for (int n = 1; n <= 20; ++n) {
        if (kShowUnitCommands[n - 1] == id)
            return QStringLiteral("Zeigt die Planung der %1. Grundeinheit an.\n%1. Grundeinheit anzeigen").arg(n);
    }
    const auto& prompts = Prompts();
    auto it = prompts.find(id);
    // Key-only commands such as ID_TRACE_ON have no entry and end here with an empty string, so
    // callers must accept one.
    return it == prompts.end() ? QString() : QString::fromUtf8(it->second);
}

// String ids share one number space with the pane ids, and two equal case labels would not
// compile. A new id must therefore differ in value from each one already handled, including those
// from CardEditorStrings.h.
QString LoadString(int id) {
    switch (id) {
        case IDS_APP_TITLE: return QString::fromUtf8(ui::kAppTitle);
        // Also answers for the version pane, because ID_INDICATOR_VERSION has the same value, 130;
        // it needs no case of its own.
        case IDS_VERSION: return QStringLiteral("Version 7.40");
        case ID_INDICATOR_KORVA: return QStringLiteral("     KORVA     ");
        case ID_INDICATOR_MODEM: return QStringLiteral("       Modem: OFFLINE      ");
        case ID_INDICATOR_INTERFACE: return QStringLiteral("   Schnittstelle: COM ?   ");
        // Ends in a question, so whoever shows it has to offer a choice, not just a confirmation.
        case IDS_GATE_OUTPUT_OFF_220:
            return QStringLiteral("Die Abschaltung des Ausgangskanals wird\nerst ab der Kartenversion 2.20 unterstützt!\n\n"
                                  "Funktion mit den anderen Karten weiter ausführen?");
        case IDS_CARD_NOT_ANSWERING: return QStringLiteral("Diese Karte ist nicht ansprechbar!");
        case IDS_CARD_TYPE_MISMATCH:
            return QStringLiteral("Der ausgewählte Kartentyp entspricht nicht dem installierten Kartentyp!");
        case IDS_PHASE_RESTART: return QStringLiteral("Neustart der Karte!");
        case IDS_PHASE_READING: return QStringLiteral("Kartendaten werden gelesen...");
        case IDS_PHASE_WRITING: return QStringLiteral("Kartendaten werden geschrieben...");
        case IDS_PHASE_STORING: return QStringLiteral("Kartendaten werden gespeichert!");
        // Starts with the full stop because the slot number goes in front, for example "3" to make
        // "3. Einsteckkarte". The detail title prefix further down works the other way round and
        // ends in a blank for the text that follows.
        case IDS_SLOT_TITLE_SUFFIX: return QStringLiteral(". Einsteckkarte");
        case IDS_CARD_NOT_PROGRAMMED: return QStringLiteral("Einsteckkarte nicht programmiert!");
        case IDS_DETAIL_TITLE_PREFIX: return QStringLiteral("Detaileinstellungen der ");
        case IDS_SOUND_CARRIER_1_INVALID: return QStringLiteral("Die 1. Tonträgerfrequenz ist ungültig!");
        case IDS_SOUND_CARRIER_2_INVALID: return QStringLiteral("Die 2. Tonträgerfrequenz ist ungültig!");
        case IDS_WRONG_ENTRY: return QStringLiteral("Fehleingabe!");
        case IDS_WRONG_ENTRY_A: return QStringLiteral("Fehleingabe Kanal A!");
        case IDS_WRONG_ENTRY_B: return QStringLiteral("Fehleingabe Kanal B!");
        // An unknown id gives an empty string rather than an error, so a forgotten case shows up
        // only as missing text.
        default: return QString();
    }
}

}  // namespace res
