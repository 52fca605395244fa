/*
 * Describes the network settings dialog as a table of controls and registers it under
 * IDD_NETZWERK. Three small helpers fill in the fields that labels, check boxes and buttons have
 * in common; rows that need more are written out in full. Two buttons start hidden, and the
 * dialog's own code has to decide when they appear.
 */
#include "resources/NetzwerkDlgResource.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

namespace res {

namespace {

using namespace ui;

// The default height of 8 suits one line of text; the grid's heading passes 16 to have room for
// two.
ControlTemplate Text(int id, const char* text, int x, int y, int cx, int cy = 8) {
    return {id, Kind::Label, QString::fromUtf8(text), x, y, cx, cy, 0, 0};
}
ControlTemplate Check(int id, const char* text, int x, int y, int cx) {
    return {id, Kind::CheckBox, QString::fromUtf8(text), x, y, cx, 10, 0, 0};
}
ControlTemplate Push(int id, const char* text, int x, int y, int cx, unsigned style = 0) {
    return {id, Kind::Button, QString::fromUtf8(text), x, y, cx, 14, style, 0};
}

// The transfer button occupies the same place as the programming button (7, 298, width 150), so
// only one of the two may be visible at a time. The template starts with programming shown and
// transfer hidden.
DialogTemplate NetzwerkTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_NETZWERK;
    t.caption = QStringLiteral("Netzwerk (NIT)");
    t.cx = 420;
    t.cy = 318;
    // Full-width rows are 406 wide, the dialog's 420 less a margin of 7 on each side. The grid
    // ends at 155 + 120 = 275, just above the position buttons at 278, so a taller grid means
    // moving everything below it.
    t.controls = {
        Check(IDC_NETZ_REPLACE_ID, "Netzwerk-ID ersetzen:", 7, 9, 96),
        {IDC_NETZ_ID, Kind::Edit, QString(), 106, 7, 30, 12, S_GROUP, 4},
        Text(-1, "hex", 140, 9, 20),
        Check(IDC_NETZ_REPLACE_NAME, "Netzwerknamen ersetzen:", 7, 25, 96),
        {IDC_NETZ_NAME, Kind::Edit, QString(), 106, 23, 200, 12, 0, 50},
        Check(IDC_NETZ_STATIC, "KABEL-NIT statisch in den Einsteckkarten erzeugen", 7, 43, 300),

        {IDC_NETZ_DYNAMIC_GROUP, Kind::GroupBox, QStringLiteral("KABEL-NIT dynamisch mit NK 3 generieren"), 7, 57,
         406, 74, 0, 0},
        Check(IDC_NETZ_ONE_TP, "KABEL-NIT eines Transponders übernehmen:", 14, 71, 150),
        {IDC_NETZ_SOURCE, Kind::Combo, QString(), 166, 69, 130, 150, S_DROPLIST | S_VSCROLL, 0},
        Text(-1, "PID:", 306, 71, 18),
        {IDC_NETZ_PID, Kind::Edit, QString(), 326, 69, 30, 12, 0, 4},
        Text(-1, "hex", 360, 71, 20),
        Check(IDC_NETZ_ALL_TP, "KABEL-NIT aus allen Transpondern generieren", 14, 87, 180),
        Check(IDC_NETZ_ADAPT, "incl. Anpassung an die Anlagenkonfiguration", 200, 87, 200),
        Check(IDC_NETZ_LCN, "incl. LCN-Information", 14, 105, 120),
        Push(IDC_NETZ_LCN_EDIT, "LCN-Bearbeitung", 166, 103, 90),

        Text(IDC_NETZ_GRID_LABEL, "Übersicht der KABEL-NIT:", 7, 137, 406, 16),
        {IDC_NETZ_GRID, Kind::Grid, QString(), 7, 155, 406, 120, 0, 0},
        Text(IDC_NETZ_MOVE_LABEL, "Position verschieben: ", 7, 281, 80),
        Push(IDC_NETZ_POS_DOWN, "Pos--", 88, 278, 24),
        Push(IDC_NETZ_POS_UP, "Pos++", 116, 278, 24),

        Push(IDC_NETZ_PROGRAM, "NIT-Konfiguration in NK 3 programmieren", 7, 298, 150),
        Push(IDC_NETZ_READ, "NIT-Konfiguration aus NK 3 lesen", 161, 298, 130),
        Push(IDC_NETZ_TRANSFER, "Projekt auf NK 4 übertragen", 7, 298, 150, S_HIDDEN),
        {IDC_NETZ_ANALYSIS, Kind::Button, QStringLiteral("Dynamisch generierte KABEL-NIT anzeigen"), 161, 278, 160,
         14, S_HIDDEN, 0},
        Push(IDOK, "&Schließen", 363, 298, 50, S_DEFAULT | S_GROUP),
    };
    return t;
}

}  // namespace

// The id given here has to equal the resourceId set in the template; both use the same constant.
void RegisterNetzwerkTemplate() { ui::RegisterTemplateOnce(IDD_NETZWERK, NetzwerkTemplate); }

}  // namespace res
