#pragma once
// "Ausgangsparameter" of the ASI service-filter card (type 196): the data
// rate, format and packet length of transport streams A and B, and which of
// them each of the four ASI outputs sends.
#include "cards/tsproc/ServFilterPageFactories.h"

namespace servfilter {

// Transport streams A / B.
inline constexpr int IDC_SFA_RATE[2] = {2196, 2190};
inline constexpr int IDC_SFA_CONTINUOUS[2] = {2197, 2191};
inline constexpr int IDC_SFA_BURST[2] = {2198, 2192};
inline constexpr int IDC_SFA_188[2] = {2199, 2193};
inline constexpr int IDC_SFA_204[2] = {2200, 2194};
// ASI outputs A to D.
inline constexpr int IDC_SFA_STREAM_A[4] = {1768, 1766, 1762, 1764};
inline constexpr int IDC_SFA_STREAM_B[4] = {1769, 1767, 1763, 1765};
inline constexpr int IDC_SFA_ACTIVE[4] = {2201, 2195, 2183, 2184};

class Karte_ServFilter_ASI_Output : public OutputPage {
public:
    Karte_ServFilter_ASI_Output();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void Refresh() override;
    bool Store() override;
};

}  // namespace servfilter
