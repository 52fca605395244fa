// Stand-ins of the two input pages (the multi-standard input page exists).
#include "cards/tsproc/ServFilterPageFactories.h"
#include "cards/tsproc/ServFilterStandIn.h"

namespace servfilter {

namespace {

class InputStandIn : public routers::TsInputPage {
public:
    // The vector copies the first four entries of kInputStatusLabels, so that array must hold at
    // least four. The id is all that tells the two pages apart.
    explicit InputStandIn(int id)
        : routers::TsInputPage(StandInTemplate(id, QStringLiteral("Eingangsparameter"),
                                               std::vector<int>(kInputStatusLabels, kInputStatusLabels + 4))) {}
};

}  // namespace

std::unique_ptr<routers::TsInputPage> MakeQuadInputPage() {
    return std::make_unique<InputStandIn>(IDD_STAND_IN_QUAD_INPUT);
}

// The caller owns the page and sees only the TsInputPage interface.
std::unique_ptr<routers::TsInputPage> MakeInputPage() { return std::make_unique<InputStandIn>(IDD_STAND_IN_INPUT); }

}  // namespace servfilter
