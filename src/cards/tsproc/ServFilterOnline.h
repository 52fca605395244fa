#pragma once
// The page "Online-Servicefilter" of both service-filter editors, with one
// tab per output: the services received on the output's input with their
// check boxes, the stream the output will carry, and the data-rate
// measurement. The device work runs on the online engine of the router
// pages; what the trees show is computed in ServFilterOnlineModel.
#include <array>
#include <memory>

#include "cards/routers/OnlineEngine.h"
#include "cards/tsproc/ServFilterOnlineModel.h"
#include "cards/tsproc/ServFilterPageFactories.h"
#include "platform/ui/PropertySheet.h"

class CLabel;
class CTreeCtrlColor;

namespace servfilter {

// Controls of the online page (251, 257).
inline constexpr int IDC_SFO_READ = 1783;
inline constexpr int IDC_SFO_STATUS = 1884;
inline constexpr int IDC_SFO_NEWS = 1885;
// Controls of an output tab (252, 258).
inline constexpr int IDC_SFO_SELECTION_GROUP = 1986;
inline constexpr int IDC_SFO_SERVICE_TREE = 1785;
inline constexpr int IDC_SFO_OUTPUT_TREE = 1786;
inline constexpr int IDC_SFO_CONFLICT = 1909;
// Accelerator table of the quad tabs and its export command (Alt+E).
inline constexpr int IDR_SF_ONLINE_KEYS = 263;
inline constexpr int ID_STREAMINFO_EXPORT = 32897;

// One output tab.
class ServFilterOnlineTab : public ui::PropertyPage {
public:
    ServFilterOnlineTab(sfonline::Family family, int output);
    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;

    int Output() const { return output_; }
    CTreeCtrlColor& ServiceTree() const;
    CTreeCtrlColor& OutputTree() const;
    CLabel& LabelOf(int id) const;
    int RateBoxId() const;
    int AllowedLabelId() const;
    int ReserveLabelId() const;
    int OverflowLabelId() const;

    int inputIndex = 0;
    int rebuildPending = 0;
    int evaluatePending = 0;
    int exportPending = 0;
    int rateBoxChanged = 0;
    int rateBoxTicked = 0;
    // The items of the output tree: root, then per entry the service and its
    // componentItems (its passing components, in the service's order).
    ui::TreeItem outputRoot = 0;
    std::vector<std::pair<ui::TreeItem, std::vector<ui::TreeItem>>> outputItems;

private:
    sfonline::Family family_;
    int output_;
};

class Karte_Quad_SF_Online_Routing : public ServFilterOnlineTab {
public:
    explicit Karte_Quad_SF_Online_Routing(int output) : ServFilterOnlineTab(sfonline::Family::Quad, output) {}
};
class Karte_ServFilter_Online_Routing : public ServFilterOnlineTab {
public:
    explicit Karte_ServFilter_Online_Routing(int output) : ServFilterOnlineTab(sfonline::Family::ServiceFilter, output) {}
};

// The online page.
class ServFilterOnline : public OnlinePage, public routers::OnlineEngineHost {
public:
    explicit ServFilterOnline(sfonline::Family family);
    ~ServFilterOnline() override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnTimer(int timerId) override;
    void StoreAllSelections() override;

    // OnReadStreamInfo: the button "Lese Streaminformationen".
    void ReadStreamInfo();
    routers::OnlineEngine& Engine() { return engine_; }
    ServFilterOnlineTab& Tab(int o) { return *tabs_[size_t(o)]; }
    int Outputs() const { return sfonline::InputCount(family_); }
    InputServiceTable* ServiceSet(int o) { return g_inputServices[o]; }
    uint32_t siRate = 0;

    // The trees of one tab.
    void FillServiceTree(ServFilterOnlineTab& tab, bool rebuild);
    void ApplyServiceSelection(ServFilterOnlineTab& tab);
    void FillOutputTree(ServFilterOnlineTab& tab, bool rebuild);

    // OnlineEngineHost
    ui::Window* EngineOwner() override;
    void StoreSelections() override { StoreAllSelections(); }
    void ShowNewsLabel(bool on) override;
    void SetStatusText(const QString& text) override;
    void ReadCompleted() override { OnSetActive(); }
    void RatesChanged(bool valid) override;
    void ApplyRates(int sets) override;
    void StartTimer(int timerId, int ms) override { SetTimer(timerId, ms); }
    void StopTimer(int timerId) override { KillTimer(timerId); }

private:
    bool RateBoxShown() const;
    void LoadAllSelections();
    void RefillServiceTrees();
    void BuildRateLists();
    void ServeFlags(ServFilterOnlineTab& tab);

    sfonline::Family family_;
    routers::OnlineEngine engine_;
    std::array<std::unique_ptr<ServFilterOnlineTab>, 4> tabs_;
    int current_ = 0;
    int previousTab_ = 0;
};

class Karte_Quad_SF_Online : public ServFilterOnline {
public:
    Karte_Quad_SF_Online() : ServFilterOnline(sfonline::Family::Quad) {}
};
class Karte_ServFilter_Online : public ServFilterOnline {
public:
    Karte_ServFilter_Online() : ServFilterOnline(sfonline::Family::ServiceFilter) {}
};

}  // namespace servfilter
