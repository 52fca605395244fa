/*
 * Builds a page with a single label saying that the function is not available, and makes the TSR
 * configuration and offline routing pages from their own sheets. The page differs by resource id
 * only in its caption.
 */
#include "cards/routers/RouterStandInPages.h"

#include "cards/routers/OfflineRoutingPages.h"
#include "cards/routers/TsrConfigPages.h"
#include "platform/ui/DialogTemplate.h"

namespace routers {

namespace {

QString CaptionOf(int id) {
    switch (id) {
    case IDD_ROUTER_TSR: return QStringLiteral("TSR-Konfiguration");
    case IDD_ROUTER_ONLINE: return QStringLiteral("Online-Routing");
    default: return QStringLiteral("Offline-Routing");
    }
}

// The id is a template parameter because registration takes a plain function without arguments.
template <int Id> ui::DialogTemplate StandInTemplate() {
    ui::DialogTemplate t;
    t.resourceId = Id;
    t.caption = CaptionOf(Id);
    t.cx = 380;
    t.cy = 200;
    t.controls = {{IDC_STANDIN_TEXT, ui::Kind::Label, QStringLiteral("Diese Funktion ist noch nicht verfügbar."), 10,
                   10, 300, 10, 0, 0}};
    return t;
}

int StandInResource(int id) {
    switch (id) {
    case IDD_ROUTER_TSR: ui::RegisterTemplateOnce(id, &StandInTemplate<IDD_ROUTER_TSR>); break;
    case IDD_ROUTER_ONLINE: ui::RegisterTemplateOnce(id, &StandInTemplate<IDD_ROUTER_ONLINE>); break;
    // Any id other than the TSR and online ones gets the offline template, so pass only these
    // three.
    default: ui::RegisterTemplateOnce(id, &StandInTemplate<IDD_ROUTER_OFFLINE>); break;
    }
    return id;
}

}  // namespace

// The template is registered before the base class receives the id.
StandInPage::StandInPage(int resourceId) : cards::CardEditorPage(StandInResource(resourceId)) {}

std::unique_ptr<cards::CardEditorPage> MakeTsrConfigurationPage() { return MakeTsrConfigSheet(); }

std::unique_ptr<cards::CardEditorPage> MakeOfflineRoutingPage() { return MakeOfflineRoutingSheet(); }

}  // namespace routers
