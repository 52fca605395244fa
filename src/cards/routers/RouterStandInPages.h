#pragma once
// The pages of the router editors whose work is not built yet say that they
// are not available. The editor reaches the TSR configuration, online and
// offline routing pages only through the classes and factories below, so the
// real pages replace the factories without touching the editor (the online
// page is built in OnlineRoutingPages.cpp).
#include <cstdint>
#include <memory>

#include "cards/common/CardEditorFrame.h"
#include "cards/routers/OutputSubSheet.h"

namespace routers {

inline constexpr int IDC_STANDIN_TEXT = 9240;

// Page resources of the router editors, captions in brackets.
inline constexpr int IDD_ROUTER_TSR = 246;       // "TSR-Konfiguration"
inline constexpr int IDD_ROUTER_ONLINE = 233;    // "Online-Routing"
inline constexpr int IDD_ROUTER_OFFLINE = 241;   // "Offline-Routing"
inline constexpr int IDD_ROUTER_INPUT = 272;     // "Eingangsparameter"
inline constexpr int IDD_MULTI_STANDARD_INPUT = 284;
inline constexpr int IDD_QUAD_R_INPUT = 259;
inline constexpr int IDD_ROUTER_OUTPUT = 232;    // "Ausgangsparameter"
inline constexpr int IDD_QUAD_R_OUTPUT = 260;

// A page whose function is not available yet, on one of the resources above.
class StandInPage : public cards::CardEditorPage {
public:
    explicit StandInPage(int resourceId);
};

// The online routing page as the editor uses it: the allowance the next read
// of the inputs' services gives the card to settle, the data-rate
// measurement that a restart stops, the news check it disarms.
class OnlineRoutingPage : public PerOutputSheet {
public:
    using PerOutputSheet::PerOutputSheet;
    virtual void SetSettleAllowance(uint32_t ms) { settleAllowanceMs = ms; }
    virtual void StopRateMeasurement() { ++measurementStops; }
    virtual void DisarmNewsCheck() { ++newsCheckDisarms; }
    uint32_t settleAllowanceMs = 0;
    int measurementStops = 0;
    int newsCheckDisarms = 0;
};

std::unique_ptr<cards::CardEditorPage> MakeTsrConfigurationPage();
// The online routing page of the router card (true) or the four-channel routers.
std::unique_ptr<OnlineRoutingPage> MakeOnlineRoutingPage(bool routerFamily);
std::unique_ptr<cards::CardEditorPage> MakeOfflineRoutingPage();

}  // namespace routers
