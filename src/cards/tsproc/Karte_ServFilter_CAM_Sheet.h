#pragma once
// "CAM" of the service-filter cards with CI hardware: one tab per CAM. Each
// tab lists the services (and components) the online page passes on the
// input that feeds the CAM, lets the user tick what the CAM decrypts, shows
// the chosen set with the card's decryption state, the CA mode and the
// CAM's lamps.
#include <array>
#include <memory>

#include "cards/tsproc/CamSelection.h"
#include "cards/tsproc/ServFilterPageFactories.h"
#include "platform/ui/PropertySheet.h"

class CTreeCtrlColor;

namespace servfilter {

// Sheet
inline constexpr int IDC_CAM_MODE_LABEL = 2130;
inline constexpr int IDC_CAM_NEWS = 1885;
inline constexpr int IDC_CAM_STATUS_TEXT = 1884;
inline constexpr int IDC_CAM_UNKNOWN = 2102;
// Page
inline constexpr int IDC_CAM_SERVICE_GROUP = 2103;
inline constexpr int IDC_CAM_SERVICE_TREE = 2104;
inline constexpr int IDC_CAM_DECRYPTION_TREE = 1786;
inline constexpr int IDC_CAM_MODE1 = 2130;
inline constexpr int IDC_CAM_MODE2 = 2129;
inline constexpr int IDC_CAM_OVERVIEW = 2126;
inline constexpr int IDC_CAM_SERVICES = 2127;
inline constexpr int IDC_CAM_PIDS = 2128;
inline constexpr int IDC_CAM_REFRESH = 2131;
inline constexpr int IDC_CAM_LAMPS[3] = {2133, 2134, 2135};

class Karte_ServFilter_CAM_Page : public ui::PropertyPage {
public:
    explicit Karte_ServFilter_CAM_Page(int cam);

    bool OnInitDialog() override;

    // The tree of the input's services with the CAM check boxes: a new build
    // starts from scratch, otherwise texts and states change in place.
    void BuildServiceTree(CamInput& in, bool newBuild);
    // The check boxes the user changed into the ticks, and the labels.
    void SyncServiceChecks(CamInput& in);
    // The chosen services and components with their decryption state.
    void BuildDecryptionTree(const CamWorkTable& table);
    void ShowLamps(const std::array<Lamp, 3>& lamps);
    Lamp LampState(int k) const { return lamps_[size_t(k)]; }
    bool Mode2() const;
    void SetMode2(bool on);
    CTreeCtrlColor& ServiceTree() const;
    CTreeCtrlColor& DecryptionTree() const;

    const int cam;
    int input = 0;   // input of the working table the page works on
    bool rebuild = false;
    bool ticksChanged = false;
    bool statusRequest = false;
    bool statusReset = false;

private:
    void StyleItems(const CamInput& in);
    std::array<Lamp, 3> lamps_{Lamp::Grey, Lamp::Grey, Lamp::Grey};
    bool placeholderShown_ = false;
};

class Karte_ServFilter_CAM_Sheet : public CamSheet {
public:
    Karte_ServFilter_CAM_Sheet();
    ~Karte_ServFilter_CAM_Sheet() override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnTimer(int timerId) override;
    void Refresh() override { RefreshCamCaptions(); }

    void RefreshCamCaptions() override;
    void ResetCamStatus() override;
    // The CA modes, both selection blocks and the CAM info list into the record.
    bool StoreCamPages();
    void ReadCamStatus(Karte_ServFilter_CAM_Page& page);

    Karte_ServFilter_CAM_Page& Page(int cam) const { return *pages_[size_t(cam)]; }
    int ActiveCam() const { return ActiveOutput(); }

private:
    CamInput& InputOf(const Karte_ServFilter_CAM_Page& page) const;
    int TrackedTab(int cam) const;

    std::array<std::unique_ptr<Karte_ServFilter_CAM_Page>, 2> pages_;
    int lastCam_ = -1;
    bool inStatus_ = false;
};

}  // namespace servfilter
