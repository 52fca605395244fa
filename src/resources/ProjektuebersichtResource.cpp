/*
 * Describes a dialog filled by a single grid and registers its builder function under the dialog's
 * id.
 */
#include "resources/ProjektuebersichtResource.h"

#include "platform/ui/DialogTemplate.h"

namespace res {

namespace {

ui::DialogTemplate ProjektuebersichtTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_PROJEKTUEBERSICHT;
    t.caption = QStringLiteral("Projektübersicht");
    t.cx = 570;
    t.cy = 262;
    // The grid leaves a margin of 7 on each side: 570 - 14 = 556 and 262 - 14 = 248.
    t.controls = {
        {IDC_PROJEKTUEBERSICHT_GRID, ui::Kind::Grid, QString(), 7, 7, 556, 248, 0, 0},
    };
    return t;
}

}  // namespace

void RegisterProjektuebersichtTemplate() { ui::RegisterTemplateOnce(IDD_PROJEKTUEBERSICHT, ProjektuebersichtTemplate); }

}  // namespace res
