#pragma once
// The online routing page of both router editors ("Online-Routing") with one
// output tab per output: the pass list of the selected input with its check
// boxes, the stream the output will carry, remapping and the data-rate
// measurement. The device work lives in OnlineEngine, the computations in
// OnlineRoutingModel; the pages hold the trees.
#include <array>
#include <functional>
#include <memory>

#include "cards/routers/OnlineEngine.h"
#include "cards/routers/OnlineRoutingModel.h"
#include "cards/routers/RouterEditor.h"
#include "cards/routers/RouterPageFactories.h"
#include "platform/ui/PropertySheet.h"

class CLabel;
class CTreeCtrlColor;

namespace routers {

inline constexpr int IDD_ROUTER_ONLINE_OUTPUT = 234;
// Dialog 233.
inline constexpr int IDC_ONLINE_READ = 1783;
inline constexpr int IDC_ONLINE_STATUS = 1884;
inline constexpr int IDC_ONLINE_NEWS = 1885;
// Dialog 234.
inline constexpr int IDC_OUT_INPUT_A = 1766;   // to 1769
inline constexpr int IDC_OUT_MEASURE = 1773;
inline constexpr int IDC_OUT_REMAP = 1783;
inline constexpr int IDC_OUT_PASS_TREE = 1785;
inline constexpr int IDC_OUT_STREAM_TREE = 1786;
inline constexpr int IDC_OUT_SERVICE_VIEW = 1789;
inline constexpr int IDC_OUT_PID_VIEW = 1790;
inline constexpr int IDC_OUT_CONFLICT = 1909;
inline constexpr int IDC_OUT_RESOLVE = 1910;
inline constexpr int IDC_OUT_PERMITTED = 1945;
inline constexpr int IDC_OUT_OVERFLOW = 1946;
inline constexpr int IDC_OUT_RESERVE = 1947;

class OnlineRouting;

// One output tab (dialog 234).
class OutputRoutingPage : public ui::PropertyPage {
public:
    explicit OutputRoutingPage(int output);
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void DoDataExchange(bool save) override;

    int Output() const { return output_; }
    CTreeCtrlColor& PassTree() const;
    CTreeCtrlColor& StreamTree() const;
    CLabel& LabelOf(int id) const;

    int serviceView = 1;   // 1 service view, 0 PID view
    // The remap request names its item: the button remaps the tree's selection, a double
    // click the item under the pointer.
    enum { kRemapSelected = 1, kRemapPointed = 2 };
    int rebuildRequest = 0, changeRequest = 0, remapRequest = 0, measureRequest = 0, pidViewRequest = 0;
    int warningArmed = 1;
    int selectedInput = -1;
    int treeInput = -1;   // the input whose items the pass list holds
    int viewRadio = 0;
    int measureBox = 0;

private:
    int output_;
};

class Karte_Router_Online_Routing : public OutputRoutingPage {
public:
    using OutputRoutingPage::OutputRoutingPage;
};
class Karte_Quad_R_Online_Page : public OutputRoutingPage {
public:
    using OutputRoutingPage::OutputRoutingPage;
};

// The page "Online-Routing" (dialog 233).
class OnlineRouting : public OnlineRoutingPage, public OnlineEngineHost {
public:
    explicit OnlineRouting(Family family);
    ~OnlineRouting() override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    bool Store() override;
    void OnTimer(int timerId) override;

    void SetSettleAllowance(uint32_t ms) override;
    void StopRateMeasurement() override;
    void DisarmNewsCheck() override;

    void ReadStreamInfo() { engine_.ReadStreamInfo(); }
    OnlineEngine& Engine() { return engine_; }
    OutputRoutingPage& OutputPage(int o) { return *outputs_[size_t(o)]; }
    ui::PropertySheet& OutputSheet() { return Inner(); }
    InputServiceTable* ServiceSet(int o) { return g_inputServices[o]; }
    InputPidTable* PidSet(int o) { return g_inputPids[o]; }
    ui::TreeItem HoveredItem() const { return hovered_; }

    // The views of one output (tree code).
    void BuildPassListTree(OutputRoutingPage& page, bool rebuild);
    void ApplyPassListClick(OutputRoutingPage& page);
    void RemapSelectedItem(OutputRoutingPage& page, ui::TreeItem item);
    void BuildOutputStreamTree(OutputRoutingPage& page, bool rebuild);
    void RebuildPassListTrees();
    void UpdateMeasuredPidLists();
    void StoreAllOutputSelections();
    void LoadAllOutputSelections();

    // OnlineEngineHost
    ui::Window* EngineOwner() override;
    void StoreSelections() override { StoreAllOutputSelections(); }
    void ShowNewsLabel(bool on) override;
    void SetStatusText(const QString& text) override;
    void ReadCompleted() override { OnSetActive(); }
    void RatesChanged(bool valid) override;
    void StartTimer(int timerId, int ms) override { SetTimer(timerId, ms); }
    void StopTimer(int timerId) override { KillTimer(timerId); }

private:
    int OutputCount() const;
    bool TabShown(int o) const { return InSheet(o); }
    void ServeRequests(OutputRoutingPage& page);
    void RefreshStreamText(OutputRoutingPage& page, InputServiceTable& t, InputServiceEntry& e, StreamEntry& s,
                           bool dimmed = false);
    void RefreshServiceText(OutputRoutingPage& page, InputServiceTable& t, InputServiceEntry& e);
    void RefreshPidText(OutputRoutingPage& page, InputServiceTable& t, StreamEntry& p);
    bool PidDimmed(int o, uint16_t pid) const;

    Family family_;
    OnlineEngine engine_;
    std::array<std::unique_ptr<OutputRoutingPage>, 4> outputs_;
    int active_ = 0;
    int previousTab_ = -1;
    ui::TreeItem hovered_ = 0;
    bool inTick_ = false;
};

class Karte_Router_Online : public OnlineRouting {
public:
    Karte_Router_Online() : OnlineRouting(Family::Router) {}
};
class Karte_Quad_R_Online_Sheet : public OnlineRouting {
public:
    Karte_Quad_R_Online_Sheet() : OnlineRouting(Family::FourChannel) {}
};

}  // namespace routers
