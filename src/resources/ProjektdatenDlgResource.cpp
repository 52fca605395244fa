/*
 * Lays out the project data dialog and registers it under IDD_PROJEKTDATEN. Four group boxes in
 * two columns hold the site, the headend configuration, the modem and the TCP/IP access. The table
 * fixes only positions, styles and input limits; the combo boxes come without entries, so the
 * dialog's code must fill them.
 */
#include "resources/ProjektdatenDlgResource.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

namespace res {

namespace {

using namespace ui;

// Gives each label the id -1, so a label made here cannot be addressed individually. One whose
// text or visibility must change at run time needs a row with an id of its own.
ControlTemplate Text(const char* text, int x, int y, int cx) {
    return {-1, Kind::Label, QString::fromUtf8(text), x, y, cx, 8, 0, 0};
}

// The left column spans 7 to 167 and the right one 175 to 345, which leaves a margin of 7 in the
// width of 352.
DialogTemplate ProjektdatenTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_PROJEKTDATEN;
    t.caption = QStringLiteral("Projektdaten");
    t.cx = 352;
    t.cy = 213;
    t.controls = {
        {-1, Kind::GroupBox, QStringLiteral("Standort der Kopfstelle"), 7, 7, 160, 74, 0, 0},
        Text("Name 1:", 14, 21, 58),
        {IDC_PROJDATA_SITE_NAME1, Kind::Edit, QString(), 74, 19, 86, 12, S_GROUP, 30},
        Text("Name 2:", 14, 36, 58),
        {IDC_PROJDATA_SITE_NAME2, Kind::Edit, QString(), 74, 34, 86, 12, 0, 30},
        Text("Strasse:", 14, 51, 58),
        {IDC_PROJDATA_SITE_STREET, Kind::Edit, QString(), 74, 49, 86, 12, 0, 30},
        Text("Ort:", 14, 66, 58),
        {IDC_PROJDATA_SITE_PLACE, Kind::Edit, QString(), 74, 64, 86, 12, 0, 30},

        {-1, Kind::GroupBox, QStringLiteral("Kopfstellenkonfiguration"), 7, 86, 160, 98, 0, 0},
        Text("Anzahl der Grundeinheiten:", 14, 100, 104),
        {IDC_PROJDATA_UNIT_COUNT, Kind::Combo, QString(), 122, 98, 38, 150, S_DROPLIST | S_VSCROLL, 0},
        Text("Anzahl der SAT-ZF-Vorverteiler:", 14, 115, 106),
        {IDC_PROJDATA_SATIF_COUNT, Kind::Combo, QString(), 122, 113, 38, 150, S_DROPLIST | S_VSCROLL, 0},
        Text("Kanalraster:", 14, 130, 58),
        {IDC_PROJDATA_CHANNEL_RASTER, Kind::Combo, QString(), 74, 128, 86, 100, S_DROPLIST | S_VSCROLL, 0},
        {IDC_PROJDATA_BUS_SYSTEM, Kind::CheckBox, QStringLiteral("Kopfstellencontroller / Bussystem"), 14, 145, 146,
         10, 0, 0},
        Text("Buscontroller:", 14, 162, 58),
        {IDC_PROJDATA_GENERATION, Kind::Combo, QString(), 74, 160, 86, 80, S_DROPLIST, 0},

        {-1, Kind::GroupBox, QStringLiteral("Modemkonfiguration"), 175, 7, 170, 74, 0, 0},
        Text("Art des Modems:", 182, 21, 72),
        {IDC_PROJDATA_MODEM_TYPE, Kind::Combo, QString(), 256, 19, 82, 60, S_DROPLIST, 0},
        Text("Modemschnittstelle:", 182, 36, 72),
        {IDC_PROJDATA_MODEM_PORT, Kind::Combo, QString(), 256, 34, 82, 120, S_DROPLIST | S_VSCROLL, 0},
        Text("Modem-Rufnummer:", 182, 51, 72),
        {IDC_PROJDATA_MODEM_PHONE, Kind::Edit, QString(), 256, 49, 82, 12, 0, 20},
        Text("Identifizierungscode:", 182, 66, 72),
        {IDC_PROJDATA_IDENT_CODE, Kind::Edit, QString(), 256, 64, 82, 12, 0, 8},

        {-1, Kind::GroupBox, QStringLiteral("TCP/IP-Konfiguration"), 175, 86, 170, 98, 0, 0},
        {IDC_PROJDATA_USE_TCPIP, Kind::CheckBox, QStringLiteral("Ansteuerung über TCP/IP"), 182, 98, 156, 10, 0, 0},
        Text("IP-Adresse:", 182, 115, 72),
        {IDC_PROJDATA_CONTROLLER_IP, Kind::Edit, QString(), 256, 113, 82, 12, 0, 15},
        Text("Benutzername:", 182, 130, 72),
        {IDC_PROJDATA_LOGIN_USER, Kind::Edit, QString(), 256, 128, 82, 12, 0, 15},
        {IDC_PROJDATA_STORE_PASSWORD, Kind::CheckBox, QStringLiteral("Passwort in Projektdatei speichern"), 182, 145,
         156, 10, 0, 0},
        Text("Passwort:", 182, 162, 72),
        {IDC_PROJDATA_LOGIN_PASSWORD, Kind::Edit, QString(), 256, 160, 82, 12, S_PASSWORD, 15},

        {IDOK, Kind::Button, QStringLiteral("&Schließen"), 295, 192, 50, 14, S_DEFAULT | S_GROUP, 0},
    };
    return t;
}

}  // namespace

// Hands over the builder function itself, so the table is not built by this line.
void RegisterProjektdatenTemplate() { ui::RegisterTemplateOnce(IDD_PROJEKTDATEN, ProjektdatenTemplate); }

}  // namespace res
