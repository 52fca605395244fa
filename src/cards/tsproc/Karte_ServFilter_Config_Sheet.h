#pragma once
// The "SI-/PSI-Konfiguration" page of the service-filter editors: an inner
// sheet with one page per card output (SI/PSI processing, the service-id
// filter, PID and service-id remaps, the CAT's CA descriptor and the output's
// TS identification). Leaving the page stores every output and warns about
// service ids and PIDs passed twice into one output; a 200 ms tick stores and
// reloads the shown output after a click on one of its switches.
#include <array>
#include <memory>

#include "cards/routers/OutputSubSheet.h"
#include "cards/tsproc/ServFilterConfigValues.h"

namespace servfilter {

enum ConfigControl : int {
    IDC_CFG_SID_GROUP = 1831,
    IDC_CFG_PROCESSING = 1773,
    IDC_CFG_DROP = 1975,
    IDC_CFG_PASS = 1976,
    IDC_CFG_UNREFERENCED = 1774,
    IDC_CFG_SERVICE_IDS = 1977,
    IDC_CFG_SERVICE_ADD = 1978,
    IDC_CFG_SERVICE_DELETE = 1979,
    IDC_CFG_DROP_NOTE = 2225,   // 2225-2228 on dialog 255
    IDC_CFG_CA_GROUP = 1382,
    IDC_CFG_CAT_EDIT = 1980,
    IDC_CFG_CA_SYSTEM_ID = 1981,
    IDC_CFG_OPERATOR_ID = 1982,
    IDC_CFG_PID_REMAPS = 1983,
    IDC_CFG_PID_REMAP_ADD = 1984,
    IDC_CFG_PID_REMAP_DELETE = 1985,
    IDC_CFG_SERVICE_REMAPS = 1986,
    IDC_CFG_SERVICE_REMAP_ADD = 1987,
    IDC_CFG_SERVICE_REMAP_DELETE = 1988,
    IDC_CFG_PID_FILTER_NOTE = 2231,
    IDC_CFG_TS_GROUP = 2386,
    IDC_CFG_TS_ID = 2388,
    IDC_CFG_ON_ID = 2390,
    IDC_CFG_MANUAL_IDS = 2391,
};

// One output's page (dialog 255 or 254). The sheet loads and stores it.
class ServFilterConfigPage : public ui::PropertyPage {
public:
    explicit ServFilterConfigPage(const ConfigFamily& family);

    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;

    // Shows or hides the groups the card type has and enables the controls
    // the loaded values allow.
    void ArrangeControls(int type);
    void ConfirmFilterMode();
    void AddListEntry(int listId, int maximum, ListKind kind);

    const ConfigFamily& family;
    int output = 0;
    ConfigPageValues values;
    int rememberedFilterMode = 1;
    bool changeFlag = false;     // "SI-/PSI-Processing" or "CAT bearbeiten" clicked
    bool manualFlag = false;     // "manuelle Eingabe" clicked
};

class ServFilterConfigSheet : public routers::PerOutputSheet {
public:
    explicit ServFilterConfigSheet(const ConfigFamily& family);
    ~ServFilterConfigSheet() override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnTimer(int timerId) override;
    void Refresh() override;
    bool Store() override { return OnKillActive(); }

    void LoadOutputPage(ServFilterConfigPage& page, int o);
    // False, with the page shown and the refusal in the field, when a typed
    // id is refused; nothing of the page is stored then.
    bool StoreOutputPage(ServFilterConfigPage& page, int o);
    // 1 when every check ran to its end, 0 after Cancel.
    int CheckOfflineRouting();

    const ConfigFamily& Family() const { return family_; }
    int PageCount() const { return pageCount_; }
    ServFilterConfigPage& Page(int o) { return *pages_[size_t(o)]; }

private:
    bool PagesBuilt() const;
    const ConfigFamily& family_;
    int pageCount_ = 2;
    std::array<std::unique_ptr<ServFilterConfigPage>, 4> pages_;
};

class Karte_Quad_SF_Config_Sheet : public ServFilterConfigSheet {
public:
    Karte_Quad_SF_Config_Sheet() : ServFilterConfigSheet(QuadConfigFamily()) {}
};
class Karte_ServFilter_Config_Sheet : public ServFilterConfigSheet {
public:
    Karte_ServFilter_Config_Sheet() : ServFilterConfigSheet(ServFilterConfigFamily()) {}
};
using Karte_Quad_SF_Config_Page = ServFilterConfigPage;
using Karte_ServFilter_Config_Page = ServFilterConfigPage;

}  // namespace servfilter
