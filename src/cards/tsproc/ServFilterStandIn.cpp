/*
 * Builds a placeholder dialog template in code and registers it under the given id, so that a page
 * can be made from it like one with a real resource.
 */
#include "cards/tsproc/ServFilterStandIn.h"

#include "cards/routers/TsInputFunctions.h"
#include "platform/ui/DialogTemplate.h"

namespace servfilter {

int StandInTemplate(int standInId, const QString& caption, const std::vector<int>& statusLabels) {
    // A second call with the same id changes nothing: the first caption and labels stay.
    if (ui::FindTemplate(standInId)) return standInId;
    ui::DialogTemplate t;
    t.resourceId = standInId;
    t.caption = caption;
    t.cx = 380;
    t.cy = 300;
    t.controls.push_back(
        {-1, ui::Kind::Label, QStringLiteral("Diese Funktion ist noch nicht verfügbar."), 10, 12, 300, 10, 0, 0});
    int y = 40;
    for (int id : statusLabels) {
        t.controls.push_back({id, ui::Kind::Label, QString(), 10, y, 200, 9, 0, 0});
        y += 14;
    }
    // The button follows the last label: four labels put it at y 102, none at y 46.
    t.controls.push_back({routers::IDC_TS_ERROR_INFO, ui::Kind::Button, QStringLiteral("Fehlerinfo"), 10, y + 6, 60, 14,
                          ui::S_HIDDEN, 0});
    ui::RegisterTemplate(t);
    return standInId;
}

}  // namespace servfilter
