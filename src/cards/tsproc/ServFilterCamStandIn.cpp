// Stand-in of the CAM sheet.
#include "cards/tsproc/ServFilterPageFactories.h"
#include "cards/tsproc/ServFilterStandIn.h"

namespace servfilter {

namespace {

const QString kCam = QStringLiteral("CAM");

// Both overrides are empty, so a holder of the CamSheet can call for new captions or a status
// reset and this sheet simply does nothing.
class CamStandIn : public CamSheet {
public:
    CamStandIn() : CamSheet(StandInTemplate(IDD_STAND_IN_CAM, kCam), kCam, 380, 300, false) {}
    void RefreshCamCaptions() override {}
    void ResetCamStatus() override {}
};

}  // namespace

std::unique_ptr<CamSheet> MakeCamSheet() { return std::make_unique<CamStandIn>(); }

}  // namespace servfilter
