/*
 * Describes a dialog that has just an id, a caption and a size, and registers its builder function
 * under that id.
 */
#include "resources/W_KanalProgTabDlgResource.h"

#include "platform/ui/DialogTemplate.h"

namespace res {

namespace {

ui::DialogTemplate KanalProgTabTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KANALPROGTAB;
    t.caption = QStringLiteral("Kanalbelegung");
    t.cx = 108;
    t.cy = 265;
    return t;
}

}  // namespace

void RegisterKanalProgTabTemplate() { ui::RegisterTemplateOnce(IDD_KANALPROGTAB, KanalProgTabTemplate); }

}  // namespace res
