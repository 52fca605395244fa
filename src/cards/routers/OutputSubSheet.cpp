#include "cards/routers/OutputSubSheet.h"

#include "cards/routers/RouterEditor.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"

namespace routers {

void ReconcileOutputPages(ui::PropertySheet& sheet, ui::PropertyPage& pageC, ui::PropertyPage& pageD) {
    const int unit = g_currentUnit, slot = g_currentSlot;
    if (HasOutputC(unit, slot) && sheet.GetPageCount() < 3) {
        sheet.AddPage(&pageC);
        sheet.SetPageTitle(sheet.GetPageIndex(&pageC), OutputTabTitle(2));
    }
    if (HasOutputD(unit, slot) && sheet.GetPageCount() < 4 && sheet.GetPageIndex(&pageC) >= 0) {
        sheet.AddPage(&pageD);
        sheet.SetPageTitle(sheet.GetPageIndex(&pageD), OutputTabTitle(3));
    }
    if (!HasOutputD(unit, slot) && sheet.GetPageIndex(&pageD) >= 0) sheet.RemovePage(&pageD);
    if (!HasOutputC(unit, slot) && sheet.GetPageIndex(&pageC) >= 0) sheet.RemovePage(&pageC);
}

bool OutputPresent(int o) {
    if (o < 2) return true;
    return o == 2 ? HasOutputC(g_currentUnit, g_currentSlot) : HasOutputD(g_currentUnit, g_currentSlot);
}

unsigned PresentOutputs(bool router) {
    unsigned m = 0x3;
    if (router)
        for (int o = 2; o < 4; ++o)
            if (OutputPresent(o)) m |= 1u << o;
    return m;
}

int BypassCode(int o) {
    if (o < 2) return 0;
    const CardStreamRecord& s = CardStream(g_currentUnit, g_currentSlot);
    const int code = s.U8(o == 2 ? CardStreamRecord::kAsiOutputA : CardStreamRecord::kAsiOutputB) & 7;
    return code <= kMaxBypassInput ? code : 0;   // 5..7 mean no bypass, as on the hardware page
}

}  // namespace routers
