/*
 * Decides which outputs the current card has and keeps the inner sheet's tabs in step with that.
 * CreateInner takes its pages from pages_, so SetOutputPages has to run first; on the router card
 * it leaves tabs C and D to ReconcileOutputs. The shared g_outputTab carries the chosen tab from
 * sheet to sheet: TrackOutputTab writes it and ActivateOutputTab applies it.
 */
#include "cards/routers/OutputSubSheet.h"

#include <QWidget>

#include "cards/common/OutputTab.h"
#include "cards/routers/RouterEditor.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"
#include "planning/TimerId.h"
#include "platform/ui/DialogTemplate.h"

namespace routers {

ui::DialogTemplate OuterPageTemplate(int resourceId, const QString& caption, int cx, int cy) {
    ui::DialogTemplate t;
    t.resourceId = resourceId;
    t.caption = caption;
    t.cx = cx;
    t.cy = cy;
    return t;
}

bool OutputPresent(int o) {
    if (o < 2) return true;
    return o == 2 ? HasOutputC(g_currentUnit, g_currentSlot) : HasOutputD(g_currentUnit, g_currentSlot);
}

// Starts from 0x3 for A and B; a router card with C but without D gives 0x7.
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

PerOutputSheet::PerOutputSheet(int resourceId, bool router) : cards::CardEditorPage(resourceId), router_(router) {}

int PerOutputSheet::ActiveOutput() const { return std::max(0, inner_.GetActiveIndex()); }

void PerOutputSheet::CreateInner(int timerMs) {
    for (int o = 0; o < 2; ++o) {
        inner_.AddPage(pages_[size_t(o)]);
        inner_.SetPageTitle(o, OutputTabTitle(o));
    }
    if (router_) ReconcileOutputs();
    inner_.CreateIn(*this, 1, 32, Template().cx - 2, Template().cy - 33);
    inner_.SetActivePage(1);
    inner_.SetActivePage(0);
    SetTimer(TiCardRefresh, timerMs);
}

void PerOutputSheet::ReconcileOutputs() {
    if (!router_) return;
    ui::PropertyPage* c = pages_[2];
    ui::PropertyPage* d = pages_[3];
    const bool hasC = OutputPresent(2), hasD = OutputPresent(3);
    if (hasC && inner_.GetPageCount() < 3) {
        inner_.AddPage(c);
        inner_.SetPageTitle(inner_.GetPageIndex(c), OutputTabTitle(2));
    }
    // Output D never comes without C, so its tab index is its output.
    if (hasD && inner_.GetPageCount() < 4 && inner_.GetPageIndex(c) >= 0) {
        inner_.AddPage(d);
        inner_.SetPageTitle(inner_.GetPageIndex(d), OutputTabTitle(3));
    }
    // D goes before C: removing C first would move D to tab index 2, which ActiveOutput reports as
    // C.
    if (!hasD && inner_.GetPageIndex(d) >= 0) inner_.RemovePage(d);
    if (!hasC && inner_.GetPageIndex(c) >= 0) inner_.RemovePage(c);
}

void PerOutputSheet::ActivateOutputTab() {
    // A number left by a sheet with more tabs, such as 3 where D is missing, is ignored.
    if (g_outputTab >= 0 && g_outputTab < inner_.GetPageCount()) inner_.SetActivePage(g_outputTab);
}

void PerOutputSheet::TrackOutputTab() {
    // A hidden sheet must not overwrite the shared number with its own old tab.
    if (IsCreated() && Widget()->isVisible()) g_outputTab = ActiveOutput();
}

}  // namespace routers
