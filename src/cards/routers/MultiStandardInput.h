#pragma once
// The input page of the transport-stream cards whose tuners take a cable or
// terrestrial signal (DVB-C, DVB-T, DVB-T2): inputs A and B with their tuner,
// inputs C and D as ASI inputs on the router card (type 248) only. The router
// editor shows it for a multi-standard front end; the service-filter and
// transmodulator editors use it as well. It works on the card of
// g_currentUnit and g_currentSlot; its editor reads and programs the card.
#include "cards/routers/RouterInputPages.h"

namespace routers {

inline constexpr int IDC_MS_PACKAGE[4] = {2408, 2416, 2451, 2452};
inline constexpr int IDC_MS_MODE[2] = {2392, 2405};
inline constexpr int IDC_MS_CHANNEL[2] = {2393, 2406};
inline constexpr int IDC_MS_FREQUENCY[2] = {2417, 2407};
inline constexpr int IDC_MS_SYMBOL_RATE[2] = {2396, 2403};
inline constexpr int IDC_MS_BANDWIDTH[2] = {2414, 2415};
inline constexpr int IDC_MS_RATE_LABEL[2] = {2400, 2402};
inline constexpr int IDC_MS_SECOND[2] = {2401, 2409};
inline constexpr int IDC_MS_SECOND_LABEL[2] = {2399, 2410};
inline constexpr int IDC_MS_PLP[2] = {2413, 2411};
inline constexpr int IDC_MS_PLP_LABEL[2] = {2418, 2419};
inline constexpr int IDC_MS_REMOTE_SUPPLY[2] = {2423, 2424};
inline constexpr int IDC_MS_CHANNEL_LABEL[2] = {2394, 2404};
inline constexpr int IDC_MS_FREQUENCY_LABEL[2] = {2395, 2412};
inline constexpr int IDC_MS_MHZ[2] = {2397, 2398};
inline constexpr int IDC_MS_GROUP_C = 1417;
inline constexpr int IDC_MS_GROUP_D = 1418;

class Karte_Quad_SF_M_Input : public TsInputPage {
public:
    Karte_Quad_SF_M_Input();
    bool OnInitDialog() override;
    void Refresh() override;
    bool Store() override;

    // The status texts of inputs A and B (status byte AND 0xF2, the wording
    // chosen by that input's tuner).
    static void ShowInputStatus(ui::Window& page);

    // Set by the transmodulator editor (types 204 and 205) once it is set up:
    // from then on input A's frequency must lie in 47,0 to 870,0 MHz.
    bool frequencyCheck = false;

protected:
    // A change of the id base stores the identifiers of the inputs this card
    // has, as its store does: C and D are the router's only, their hidden
    // edits hold nothing to read elsewhere. The channel-block copies follow.
    int IdInputs() const override { return Inputs(); }
    void IdsStored() override;

private:
    int Inputs() const;
    void RefreshTuner(int input);
    bool StoreTuner(int input);
    void ChannelChosen(int input);
    void ModeChanged();
    void FrontendSwitched(int input);
};

}  // namespace routers
