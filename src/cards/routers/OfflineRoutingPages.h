#pragma once
// The "Offline-Routing" page of the router editors (dialog 241) with one tab
// per output (dialog 240): per input the service and PID filters, the service
// and PID remaps and (four-channel family) the secondary PID of the output's
// data-rate limit. Storing a tab writes the blocks of its shown input; leaving
// the page runs the check for IDs and PIDs passed twice into an output.
#include <array>
#include <memory>

#include "cards/routers/OfflineRouting.h"
#include "cards/routers/OutputSubSheet.h"

namespace routers {

inline constexpr int IDD_OFFLINE_OUTPUT = 240;
enum OfflineControl : int {
    IDC_OFF_SERVICES = 1820, IDC_OFF_PIDS = 1821, IDC_OFF_SERVICE_DELETE = 1823, IDC_OFF_PID_DELETE = 1825,
    IDC_OFF_INPUT_D = 1826, IDC_OFF_INPUT_C = 1827, IDC_OFF_INPUT_B = 1828, IDC_OFF_INPUT_A = 1829,
    IDC_OFF_DROP = 1830, IDC_OFF_FILTER_GROUP = 1831, IDC_OFF_PASS = 1832, IDC_OFF_PID_REMAP_DELETE = 1833,
    IDC_OFF_PID_REMAPS = 1834, IDC_OFF_SERVICE_REMAPS = 1835, IDC_OFF_SERVICE_REMAP_ADD = 1836,
    IDC_OFF_SERVICE_REMAP_DELETE = 1837, IDC_OFF_SECONDARY = 1838, IDC_OFF_SECONDARY_DELETE = 1839,
    IDC_OFF_SERVICE_ADD = 1942, IDC_OFF_PID_ADD = 1943, IDC_OFF_PID_REMAP_ADD = 1944, IDC_OFF_SECONDARY_ADD = 1945,
    IDC_OFF_INPUT_GROUP = 1953, IDC_OFF_RATE_GROUP = 1954, IDC_OFF_SECONDARY_LABEL = 2456, IDC_OFF_SECONDARY_HEX = 2457,
};

class OfflineRoutingSheet;

class OfflineOutputPage : public ui::PropertyPage {
public:
    OfflineOutputPage(OfflineRoutingSheet& sheet, int output);
    bool OnInitDialog() override;
    bool OnSetActive() override { return true; }
    bool OnKillActive() override { return true; }

    int Output() const { return output_; }
    void Show();
    void Store();
    // The input the radios choose (4: none while the output is a bypass).
    int RadioInput() const;

    bool inputClicked = false;
    int shownInput = 0;
    int confirmedFilter = 0;   // 0 drop, 1 pass

private:
    enum class ListKind { Services, Pids, PidRemaps, ServiceRemaps, Secondary };
    void Add(ListKind kind);
    void FilterModeChanged();
    bool Bypassed() const;
    OfflineRoutingSheet& sheet_;
    int output_;
};

class OfflineRoutingSheet : public PerOutputSheet {
public:
    explicit OfflineRoutingSheet(bool router);
    ~OfflineRoutingSheet() override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnTimer(int timerId) override;
    void Refresh() override;
    bool Store() override;

    OfflineOutputPage& Page(int o) { return *pages_[size_t(o)]; }
    // The family's conflict check: 1 when it ran through, 0 when cancelled.
    int ConflictCheck();

private:
    void StorePages();
    void ShowPages();
    std::array<std::unique_ptr<OfflineOutputPage>, 4> pages_;
};

using Karte_Router_Offline_Page = OfflineOutputPage;
using Karte_Quad_R_Offline_Page = OfflineOutputPage;

class Karte_Router_Offline_Sheet : public OfflineRoutingSheet {
public:
    Karte_Router_Offline_Sheet() : OfflineRoutingSheet(true) {}
};
class Karte_Quad_R_Offline_Sheet : public OfflineRoutingSheet {
public:
    Karte_Quad_R_Offline_Sheet() : OfflineRoutingSheet(false) {}
};

std::unique_ptr<cards::CardEditorPage> MakeOfflineRoutingSheet();

}  // namespace routers
