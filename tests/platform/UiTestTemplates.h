/*
 * Supplies the ids and a builder for one large dialog. A test passes the built template to a
 * dialog, creates it and then reaches the controls through the same ids, so enum and table must
 * stay in step.
 */
#pragma once
// A dialog template with one control of every kind, for the window, dialog
// and control tests.
#include "platform/ui/DialogTemplate.h"

namespace uitest {

using namespace ui;

// Names without a value count on from the one before: IDC_CHECK is 1006, IDC_RADIO_B2 is 1014 and
// IDC_PASSWORD is 1034. A name inserted in a run shifts those after it, and the first run has room
// for three more before it meets 1010.
enum : int {
    kEveryKindDialog = 9001,
    IDC_LABEL = 1001, IDC_GROUP, IDC_EDIT, IDC_MEMO, IDC_BUTTON, IDC_CHECK,
    IDC_RADIO_A1 = 1010, IDC_RADIO_A2, IDC_RADIO_A3, IDC_RADIO_B1, IDC_RADIO_B2,
    IDC_COMBO = 1020, IDC_COMBO_EDIT, IDC_LIST, IDC_LISTVIEW, IDC_TREE, IDC_PROGRESS, IDC_SPIN, IDC_TAB, IDC_GRID,
    IDC_SHEET, IDC_CUSTOM, IDC_HIDDEN, IDC_DISABLED, IDC_NUMBER, IDC_PASSWORD,
};

// Builds a new template on each call and returns it by value, so a test may alter its own without
// touching another's.
inline DialogTemplate EveryKindTemplate() {
    DialogTemplate t;
    t.resourceId = kEveryKindDialog;
    t.caption = QStringLiteral("Alle Steuerelemente");
    t.cx = 400;
    t.cy = 300;
    // Row order matters for the radio buttons: S_GROUP opens a group that lasts until the next
    // S_GROUP. A1 to A3 form one group despite the label between them, B1 opens the second, and
    // IDC_COMBO ends it. Labels with id -1 share that number, so it does not single one out.
    t.controls = {
        {1, Kind::Button, "&Schließen", 340, 10, 50, 14, S_DEFAULT | S_GROUP, 0},
        {2, Kind::Button, "Abbrechen", 340, 28, 50, 14, 0, 0},
        {-1, Kind::Label, "Name:", 10, 10, 40, 8, 0, 0},
        {IDC_LABEL, Kind::Label, "Typ ?", 10, 22, 80, 8, 0, 0},
        {IDC_GROUP, Kind::GroupBox, "Gruppe", 100, 5, 100, 60, 0, 0},
        {IDC_EDIT, Kind::Edit, "", 10, 34, 80, 12, S_GROUP, 5},
        {IDC_MEMO, Kind::Edit, "", 10, 50, 80, 30, S_MULTILINE, 0},
        {IDC_BUTTON, Kind::Button, "Karte aus&lesen", 10, 84, 80, 14, 0, 0},
        {IDC_CHECK, Kind::CheckBox, "Aus", 10, 100, 80, 10, S_3STATE, 0},
        {IDC_RADIO_A1, Kind::Radio, "A1", 110, 15, 40, 10, S_GROUP, 0},
        {IDC_RADIO_A2, Kind::Radio, "A2", 110, 27, 40, 10, 0, 0},
        {-1, Kind::Label, "mitten in der Gruppe", 150, 27, 40, 10, 0, 0},
        {IDC_RADIO_A3, Kind::Radio, "A3", 110, 39, 40, 10, 0, 0},
        {IDC_RADIO_B1, Kind::Radio, "B1", 110, 51, 40, 10, S_GROUP, 0},
        {IDC_RADIO_B2, Kind::Radio, "B2", 150, 51, 40, 10, 0, 0},
        {IDC_COMBO, Kind::Combo, "", 210, 10, 80, 100, S_DROPLIST | S_SORT | S_GROUP, 0},
        {IDC_COMBO_EDIT, Kind::Combo, "", 210, 28, 80, 100, S_DROPDOWN, 0},
        {IDC_LIST, Kind::ListBox, "", 210, 46, 80, 40, S_SORT, 0},
        {IDC_LISTVIEW, Kind::ListView, "", 10, 114, 150, 60, 0, 0},
        {IDC_TREE, Kind::Tree, "", 170, 114, 120, 80, S_CHECKBOXES, 0},
        {IDC_PROGRESS, Kind::Progress, "", 10, 280, 300, 10, 0, 0},
        {IDC_SPIN, Kind::Spin, "", 300, 114, 30, 12, 0, 0},
        {IDC_TAB, Kind::Tab, "", 10, 180, 150, 14, 0, 0},
        {IDC_GRID, Kind::Grid, "", 10, 200, 200, 70, 0, 0},
        {IDC_SHEET, Kind::Sheet, "", 220, 200, 100, 70, 0, 0},
        {IDC_CUSTOM, Kind::Custom, "", 330, 200, 60, 20, 0, 0},
        {IDC_HIDDEN, Kind::Button, "Status aktua&lisieren", 330, 230, 60, 14, S_HIDDEN, 0},
        {IDC_DISABLED, Kind::Edit, "", 330, 250, 60, 12, S_DISABLED, 0},
        {IDC_NUMBER, Kind::Edit, "", 300, 130, 40, 12, S_NUMBER, 0},
        {IDC_PASSWORD, Kind::Edit, "", 300, 146, 40, 12, S_PASSWORD, 0},
    };
    return t;
}

}  // namespace uitest
