/*
 * Lays out the dialog that switches from a failed card to a spare one, as one table of controls,
 * and hands its builder to the dialog registry under the resource id.
 */
#include "resources/ErsatzkartenschaltungResource.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

namespace res {

namespace {

using namespace ui;

DialogTemplate ErsatzkartenschaltungTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_ERSATZKARTENSCHALTUNG;
    t.caption = QStringLiteral("Ersatzkartenschaltung");
    t.cx = 330;
    t.cy = 196;
    // Both pairs of combos use the x positions 14 and 100, so unit and card line up across the two
    // groups. As in Win32 dialog resources, a combo's height of 120 includes the dropped-down
    // list; the failed-card combos at y 36 would otherwise reach down to 156, over the spare-card
    // row at 76.
    t.controls = {
        {IDC_SPARE_USE_PLANNING, Kind::CheckBox,
         QStringLiteral("Karte nicht auslesen, Konfigurationsdaten der aktuellen Planung verwenden!"), 7, 7, 316, 10, 0,
         0},
        {-1, Kind::GroupBox, QStringLiteral("Ausgefallene Karte"), 7, 22, 316, 36, 0, 0},
        {IDC_SPARE_FAILED_UNIT, Kind::Combo, QString(), 14, 36, 80, 120, S_DROPLIST | S_VSCROLL | S_GROUP, 0},
        {IDC_SPARE_FAILED_CARD, Kind::Combo, QString(), 100, 36, 216, 120, S_DROPLIST | S_VSCROLL, 0},
        {-1, Kind::GroupBox, QStringLiteral("Ersatzkarte"), 7, 62, 316, 36, 0, 0},
        {IDC_SPARE_SPARE_UNIT, Kind::Combo, QString(), 14, 76, 80, 120, S_DROPLIST | S_VSCROLL | S_GROUP, 0},
        {IDC_SPARE_SPARE_CARD, Kind::Combo, QString(), 100, 76, 216, 120, S_DROPLIST | S_VSCROLL, 0},
        {IDC_SPARE_ACTIVATE, Kind::Button, QStringLiteral("Ersatzkarte aktivieren"), 7, 106, 100, 14, S_GROUP, 0},
        {IDC_SPARE_PROGRESS, Kind::Progress, QString(), 7, 128, 316, 10, 0, 0},
        {IDC_SPARE_STATUS, Kind::Label, QString(), 7, 144, 316, 20, 0, 0},
        {IDOK, Kind::Button, QStringLiteral("&Schließen"), 273, 175, 50, 14, S_DEFAULT | S_GROUP, 0},
    };
    return t;
}

}  // namespace

// Passes the function itself, not a finished template, so no control list is built in this call's
// argument.
void RegisterErsatzkartenschaltungTemplate() {
    ui::RegisterTemplateOnce(IDD_ERSATZKARTENSCHALTUNG, ErsatzkartenschaltungTemplate);
}

}  // namespace res
