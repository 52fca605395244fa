#pragma once
// Page 0 of the router card editor (type 248): the tuner of inputs A and B,
// the global SDTother/EITother processing with its ASI port mode, and which
// input the ASI outputs C and D pass through unchanged ("Bypass").
#include "cards/common/CardEditorFrame.h"

namespace routers {

inline constexpr int IDD_KARTE_ROUTER_HARDWARE = 248;
inline constexpr int IDC_TUNER_A = 1911;
inline constexpr int IDC_TUNER_B = 1912;
inline constexpr int IDC_GLOBAL_PROCESSING = 1773;
inline constexpr int IDC_ASI_MODE = 1913;
inline constexpr int IDC_ASI_MODE_LABEL = 1921;
inline constexpr int IDC_BYPASS_D = 1918;
inline constexpr int IDC_BYPASS_C = 1919;
inline constexpr int IDC_ROW_D_LABEL = 1914;
inline constexpr int IDC_ROW_C_LABEL = 1915;
inline constexpr int IDC_INPUT_C_LABEL = 1916;
inline constexpr int IDC_INPUT_D_LABEL = 1917;
inline constexpr int IDC_BYPASS_TITLE = 1920;
inline constexpr int IDC_PORT_PICTURE = 9245;   // the picture of the ASI ports beside their labels

// The ASI ports of the router card from top to bottom, as the picture shows
// them: the port of output D (or the global output), of output C (input D
// in ASI mode 1), of input C and of input D (or the global input).
struct PortRoles {
    bool output[4];
    bool global[4];
};
PortRoles RouterPortRoles(bool globalProcessing, int asiMode);

class Karte_Router_Hardware_Page : public cards::CardEditorPage {
public:
    Karte_Router_Hardware_Page();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void Refresh() override;
    bool Store() override;

private:
    void FillBypassList(int id, bool withInputD);
    void Relayout();
    void Reminder(int id, QChar output);

    // Set once the user has chosen input A's tuner: only then do the tuner
    // codes take their low nibble from the choice, so that a code the card
    // reported (a multi-standard front end, 5) is kept.
    bool tunerChosen_ = false;
};

}  // namespace routers
