#pragma once
// "Hardwarekonfiguration" of the service-filter cards (types 196, 249-252):
// the tuner of the inputs and the card options CI hardware, CAM cascading on
// output A and TS splitter on input A. The tuner decides the editor's input
// page and the CI hardware its CAM page, so the page raises a flag for each
// that the editor's timer serves.
#include "cards/tsproc/ServFilterPageFactories.h"

namespace servfilter {

inline constexpr int IDC_SFH_TUNER_A = 2106;
inline constexpr int IDC_SFH_TUNER_B = 2107;
inline constexpr int IDC_SFH_CI = 1773;
inline constexpr int IDC_SFH_CASCADING = 1774;
inline constexpr int IDC_SFH_SPLITTER = 1775;
inline constexpr int IDC_SFH_OPTIONS_GROUP = 2108;

class Karte_ServFilter_Hardware : public HardwarePage {
public:
    Karte_ServFilter_Hardware();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void Refresh() override;
    bool Store() override;

private:
    void OptionClicked(uint8_t clearWhenBoth);
};

}  // namespace servfilter
