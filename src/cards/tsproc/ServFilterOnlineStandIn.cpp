// Stand-ins of the two online service-filter pages.
#include "cards/tsproc/ServFilterPageFactories.h"
#include "cards/tsproc/ServFilterStandIn.h"

namespace servfilter {

namespace {

const QString kOnline = QStringLiteral("Online-Servicefilter");

// Both factories build this one class; the pages differ only in the template id they pass.
class OnlineStandIn : public OnlinePage {
public:
    explicit OnlineStandIn(int id) : OnlinePage(StandInTemplate(id, kOnline), kOnline, 380, 300, false) {}
    // This page holds no selection tables, so a request to store leaves the card's blocks as they
    // are.
    void StoreAllSelections() override {}
};

}  // namespace

std::unique_ptr<OnlinePage> MakeOnlinePage() { return std::make_unique<OnlineStandIn>(IDD_STAND_IN_ONLINE); }

std::unique_ptr<OnlinePage> MakeQuadOnlinePage() { return std::make_unique<OnlineStandIn>(IDD_STAND_IN_QUAD_ONLINE); }

}  // namespace servfilter
