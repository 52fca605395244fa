// Stand-ins of the hardware page and the three output pages.
#include "cards/tsproc/ServFilterPageFactories.h"
#include "cards/tsproc/ServFilterStandIn.h"

namespace servfilter {

namespace {

const QString kHardware = QStringLiteral("Hardwarekonfiguration");
const QString kOutput = QStringLiteral("Ausgangsparameter");

// The end pointer is formed from n unchecked, so n must not exceed the length of the id array
// passed.
std::vector<int> Labels(const int* ids, int n) { return std::vector<int>(ids, ids + n); }

}  // namespace

// Passes no status labels, so this template holds only the sentence and the hidden error button.
std::unique_ptr<HardwarePage> MakeHardwarePage() {
    return std::make_unique<HardwarePage>(StandInTemplate(IDD_STAND_IN_HARDWARE, kHardware));
}

std::unique_ptr<OutputPage> MakeQuadOutputPage() {
    // The array order fixes the rows: A1 lands at y 40 and B2, the fourth, at y 82.
    return std::make_unique<OutputPage>(
        StandInTemplate(IDD_STAND_IN_QUAD_OUTPUT, kOutput, Labels(kQuadOutputStatusLabels, 4)));
}

// Two labels only, one per output, at y 40 and 54.
std::unique_ptr<OutputPage> MakeOutputPage() {
    return std::make_unique<OutputPage>(StandInTemplate(IDD_STAND_IN_OUTPUT, kOutput, Labels(kOutputStatusLabels, 2)));
}

std::unique_ptr<OutputPage> MakeAsiOutputPage() {
    return std::make_unique<OutputPage>(
        StandInTemplate(IDD_STAND_IN_ASI_OUTPUT, kOutput, Labels(kAsiOutputStatusLabels, 4)));
}

}  // namespace servfilter
