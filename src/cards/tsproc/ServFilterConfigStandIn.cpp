// Stand-ins of the two SI/PSI configuration sheets.
#include "cards/tsproc/ServFilterPageFactories.h"
#include "cards/tsproc/ServFilterStandIn.h"

namespace servfilter {

std::unique_ptr<cards::CardEditorPage> MakeConfigSheet() {
    return std::make_unique<cards::CardEditorPage>(
        StandInTemplate(IDD_STAND_IN_CONFIG, QStringLiteral("SI-/PSI-Konfiguration")));
}

std::unique_ptr<cards::CardEditorPage> MakeQuadConfigSheet() {
    return std::make_unique<cards::CardEditorPage>(
        StandInTemplate(IDD_STAND_IN_QUAD_CONFIG, QStringLiteral("SI-/PSI-Konfiguration")));
}

}  // namespace servfilter
