/*
 * Describes the LCN editor, the entry of one service, the LCN import and the view of the cable NIT
 * as tables of controls. Each builder fills a fresh DialogTemplate with id, caption, size and
 * controls and returns it by value, keeping no state between calls. Text, Push and Group shorten
 * the frequent kinds of row, while the other kinds are written out as plain aggregates. The
 * register functions at the end hand each builder to the dialog registry under the resource id the
 * builder also stores in its template.
 */
#include "resources/LcnDialogResources.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

namespace res {

namespace {

using namespace ui;

// The aggregate is positional: id, kind, text, x, y, width, height, style and a last number that
// is nonzero only on edit rows here. The text is decoded as UTF-8, which the umlauts in the
// captions depend on.
ControlTemplate Text(int id, const char* text, int x, int y, int cx, int cy = 8, unsigned style = 0) {
    return {id, Kind::Label, QString::fromUtf8(text), x, y, cx, cy, style, 0};
}
// Fixes the height at 14, so the sixth argument is the style, whereas in Text it is the width's
// successor, the height. An & in the text marks the access key, as in Win32 captions.
ControlTemplate Push(int id, const char* text, int x, int y, int cx, unsigned style = 0) {
    return {id, Kind::Button, QString::fromUtf8(text), x, y, cx, 14, style, 0};
}
ControlTemplate Group(int id, const char* text, int x, int y, int cx, int cy) {
    return {id, Kind::GroupBox, QString::fromUtf8(text), x, y, cx, cy, 0, 0};
}

// The layout has three columns: the pool grid from x 7 to 277, the take-over button from 281 to
// 355 and the planned table from 359 to 625. With the margin of 7 this gives the width of 632, so
// widening one column means moving everything to its right.
DialogTemplate LcnTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_LCN;
    t.caption = QStringLiteral("LCN-Bearbeitung");
    t.cx = 632;
    t.cy = 330;
    // The import button starts hidden and has to be shown by code before it can be used. S_GROUP
    // on the NorDig radio starts the radio group and S_GROUP on the close button ends it. The two
    // radio ids, 2464 and 2465, are consecutive, as the first-to-last range of CheckRadioButton
    // expects.
    t.controls = {
        Text(-1, "LCN-Auswahl:", 7, 7, 60),
        Text(IDC_LCN_POOL_PATH, "(..\\Satelliten\\lcn_database.dat)", 70, 7, 200),
        {IDC_LCN_POOL, Kind::Grid, QString(), 7, 19, 270, 250, 0, 0},
        Push(IDC_LCN_ADD_SERVICE, "Programm &hinzufügen", 7, 274, 85),
        Push(IDC_LCN_EDIT_SERVICE, "Programm be&arbeiten", 96, 274, 85),
        Push(IDC_LCN_DELETE_SERVICE, "Programm l&öschen", 185, 274, 85),
        Push(IDC_LCN_IMPORT, "Programme &importieren", 7, 292, 85, S_HIDDEN),
        {IDC_LCN_HEX, Kind::CheckBox, QStringLiteral("hexadezimale Darstellung"), 96, 294, 120, 10, 0, 0},

        Push(IDC_LCN_TAKE_OVER, "&>> übernehmen >>", 281, 120, 74),

        Text(IDC_LCN_TABLE_LABEL, "Projektierte LCN-Tabelle:", 359, 7, 260),
        {IDC_LCN_TABLE, Kind::Grid, QString(), 359, 19, 266, 250, 0, 0},
        Push(IDC_LCN_EDIT, "&LCN bearbeiten", 359, 274, 70),
        Push(IDC_LCN_DELETE, "Programm &löschen", 433, 274, 70),
        Text(-1, "Position verschieben: ", 509, 277, 76),
        Push(IDC_LCN_POS_DOWN, "Pos--", 587, 274, 18),
        Push(IDC_LCN_POS_UP, "Pos++", 607, 274, 18),
        Group(-1, "LCN-Modus", 359, 292, 170, 30),
        {IDC_LCN_NORDIG, Kind::Radio, QStringLiteral("NorDig v1"), 366, 305, 60, 10, S_GROUP, 0},
        {IDC_LCN_IEC, Kind::Radio, QStringLiteral("IEC 62216-1"), 432, 305, 80, 10, 0, 0},
        Push(IDOK, "&Schließen", 575, 308, 50, S_DEFAULT | S_GROUP),
    };
    return t;
}

// Several ids repeat numbers of the LCN editor, for example 2277 for the name here and for the
// edit button there. That works because controls are looked up per window, so an id only has to be
// unique within its own dialog.
DialogTemplate LcnInputTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_LCN_INPUT;
    t.caption = QStringLiteral("Dateneingabe");
    t.cx = 230;
    t.cy = 112;
    // The "dez." labels have ids of their own, unlike the -1 captions, so their text can be
    // changed individually at run time.
    t.controls = {
        Text(-1, "Programmname:", 7, 9, 60),
        {IDC_LCNIN_NAME, Kind::Edit, QString(), 70, 7, 150, 12, S_GROUP, 30},
        Text(-1, "Typ:", 7, 25, 60),
        {IDC_LCNIN_TYPE, Kind::Combo, QString(), 70, 23, 60, 60, S_DROPLIST | S_VSCROLL, 0},
        Text(-1, "Service-ID:", 7, 41, 60),
        {IDC_LCNIN_SID, Kind::Edit, QString(), 70, 39, 40, 12, 0, 5},
        Text(IDC_LCNIN_SID_UNIT, "dez.", 114, 41, 20),
        Text(-1, "TS-ID:", 7, 57, 60),
        {IDC_LCNIN_TSID, Kind::Edit, QString(), 70, 55, 40, 12, 0, 5},
        Text(IDC_LCNIN_TSID_UNIT, "dez.", 114, 57, 20),
        Text(-1, "ON-ID:", 7, 73, 60),
        {IDC_LCNIN_ONID, Kind::Edit, QString(), 70, 71, 40, 12, 0, 5},
        Text(IDC_LCNIN_ONID_UNIT, "dez.", 114, 73, 20),
        Push(IDOK, "OK", 116, 92, 50, S_DEFAULT | S_GROUP),
        Push(IDCANCEL, "Abbrechen", 170, 92, 50),
    };
    return t;
}

DialogTemplate LcnImportTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_LCN_IMPORT;
    t.caption = QStringLiteral("LCN-Import");
    t.cx = 560;
    t.cy = 300;
    // The three labels at y 254 start empty and are filled by id. Importing is on IDOK and closing
    // on IDCANCEL, so the read button needs a separate id.
    t.controls = {
        Group(IDC_LCNIMP_TREE_GROUP, "TP-Auswahl zum Lesen der LCN-Informationen", 7, 7, 180, 240),
        {IDC_LCNIMP_TREE, Kind::Tree, QString(), 14, 20, 166, 220, S_CHECKBOXES, 0},
        Group(IDC_LCNIMP_GRID_GROUP, "Eingelesene LCN-Informationen", 193, 7, 360, 240),
        {IDC_LCNIMP_GRID, Kind::Grid, QString(), 200, 20, 346, 220, 0, 0},
        Text(IDC_LCNIMP_READING, "", 7, 254, 140),
        Text(IDC_LCNIMP_TRANSPONDER, "", 150, 254, 120),
        Text(IDC_LCNIMP_PLACE, "", 274, 254, 120),
        Push(IDC_LCNIMP_READ, "LCN-Informationen &lesen", 7, 278, 110),
        Push(IDOK, "LCN-Informationen &importieren", 121, 278, 120, S_DEFAULT),
        Push(IDCANCEL, "&Schließen", 503, 278, 50, S_GROUP),
    };
    return t;
}

DialogTemplate NitAnalyseTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_NIT_ANALYSE;
    t.caption = QStringLiteral("Anzeige der dynamisch erzeugten KABEL-NIT");
    t.cx = 420;
    t.cy = 250;
    // Each of the first three rows pairs a fixed caption with id -1 at x 7 and an empty value
    // label with its own id at x 70.
    t.controls = {
        Text(-1, "Version:", 7, 9, 60),
        Text(IDC_NITAN_VERSION, "", 70, 9, 150),
        Text(-1, "Netzwerk-ID:", 7, 21, 60),
        Text(IDC_NITAN_NETWORK_ID, "", 70, 21, 150),
        Text(-1, "Netzwerkname:", 7, 33, 60),
        Text(IDC_NITAN_NAME, "", 70, 33, 300),
        Text(IDC_NITAN_GRID_LABEL, "Übersicht der KABEL-NIT:", 7, 49, 406),
        {IDC_NITAN_GRID, Kind::Grid, QString(), 7, 61, 406, 160, 0, 0},
        Push(IDC_NITAN_READ, "Generierte KABEL-NIT lesen", 7, 229, 120),
        Push(IDOK, "&Schließen", 363, 229, 50, S_DEFAULT | S_GROUP),
    };
    return t;
}

}  // namespace

void RegisterLcnTemplate() { ui::RegisterTemplateOnce(IDD_LCN, LcnTemplate); }
void RegisterLcnInputTemplate() { ui::RegisterTemplateOnce(IDD_LCN_INPUT, LcnInputTemplate); }
void RegisterLcnImportTemplate() { ui::RegisterTemplateOnce(IDD_LCN_IMPORT, LcnImportTemplate); }
void RegisterNitAnalyseTemplate() { ui::RegisterTemplateOnce(IDD_NIT_ANALYSE, NitAnalyseTemplate); }

}  // namespace res
