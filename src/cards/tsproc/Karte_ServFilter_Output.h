#pragma once
// "Ausgangsparameter" of the service-filter cards with RF outputs (types
// 249-252): outputs A and B in the channel A and B fields of the card
// record, QAM on 249 and 250, COFDM on 251 and 252, a channel filter on 250
// and 252.
#include "cards/tsproc/ServFilterPageFactories.h"

namespace servfilter {

// Per output A / B, beside the RF controls of the router page's resource.
inline constexpr int IDC_SFO_FILTER_LABEL[2] = {1629, 1633};
inline constexpr int IDC_SFO_RATE_LABEL[2] = {1994, 1995};
inline constexpr int IDC_SFO_RATE_UNIT[2] = {1996, 1997};
inline constexpr int IDC_SFO_SPECTRUM_LABEL[2] = {1998, 1999};
inline constexpr int IDC_SFO_BANDWIDTH[2] = {1231, 1233};
inline constexpr int IDC_SFO_MODE_TEXT[2] = {2000, 2001};
inline constexpr int IDC_SFO_GUARD_LABEL[2] = {2002, 2003};
inline constexpr int IDC_SFO_GUARD[2] = {1234, 1235};
inline constexpr int IDC_SFO_FEC_LABEL[2] = {2004, 2005};
inline constexpr int IDC_SFO_FEC[2] = {1236, 1237};

class Karte_ServFilter_Output : public OutputPage {
public:
    Karte_ServFilter_Output();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void Refresh() override;
    bool Store() override;
    bool RateTyped(int output) const override;
    void ShowStoredRate(int output) override;

private:
    bool Cofdm() const;
    bool HasChannelFilter() const;
    void RefreshOutput(int o);
    // false when the output's symbol rate was refused.
    bool StoreOutput(int o);
};

}  // namespace servfilter
