#pragma once
// What the per-output sub-sheets of the router pages (TSR configuration,
// offline routing) share: an outer page holding an inner sheet with one tab
// per output, "Ausgang A" to "Ausgang D", whose tabs C and D come and go with
// the card's options on the router family.
#include <QString>
#include <array>

#include "cards/common/CardEditorFrame.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/PropertySheet.h"

namespace routers {

// "Ausgang A" .. "Ausgang D".
inline QString OutputTabTitle(int o) { return QStringLiteral("Ausgang %1").arg(QChar('A' + o)); }

// Whether output o of the current card exists (A and B always).
bool OutputPresent(int o);
// Bit o set for every existing output of the current card (router family),
// A and B for the four-channel family.
unsigned PresentOutputs(bool router);
// The bypass code (0 routed, 1..4 input A..D) of output C or D of the current card; 0 for A and B.
int BypassCode(int o);

// The template of an empty outer page that an inner sheet of output pages fills.
ui::DialogTemplate OuterPageTemplate(int resourceId, const QString& caption, int cx, int cy);

class PerOutputSheet : public cards::CardEditorPage {
public:
    bool IsRouter() const { return router_; }
    ui::PropertySheet& Inner() { return inner_; }
    // The output of the active tab.
    int ActiveOutput() const;

protected:
    // The outer page of a registered template (OuterPageTemplate) that the inner sheet fills.
    PerOutputSheet(int resourceId, bool router);
    // The pages of outputs A-D; set before OnInitDialog runs.
    void SetOutputPages(const std::array<ui::PropertyPage*, 4>& pages) { pages_ = pages; }
    // Builds the inner sheet with A and B (router: C and D while present),
    // shows B, then A, and starts timer 106.
    void CreateInner(int timerMs);
    // Adds the page of output C (D) while the card has that output, removes it
    // when it no longer has; the active tab stays.
    void ReconcileOutputs();
    // The tab of g_outputTab becomes active.
    void ActivateOutputTab();
    // Whether output o's page is in the sheet.
    bool InSheet(int o) const { return inner_.GetPageIndex(pages_[size_t(o)]) >= 0; }
    // g_outputTab follows the active tab while the sheet is shown.
    void TrackOutputTab();

private:
    bool router_;
    ui::PropertySheet inner_;
    std::array<ui::PropertyPage*, 4> pages_{};
};

}  // namespace routers
