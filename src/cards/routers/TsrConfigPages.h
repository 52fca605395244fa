#pragma once
// The "TSR-Konfiguration" page of the router editors (dialog 246) with one
// tab per output (dialog 247): caching and processing of the SI/PSI tables,
// where each table comes from, PIDs, repetition rates, the output's identity,
// the CAT dialog and TSR files. The controls only raise requests; the page's
// timer serves those of the shown tab in a fixed order.
#include <array>
#include <memory>

#include "cards/routers/OutputSubSheet.h"
#include "cards/routers/ShownIdBase.h"
#include "cards/routers/TsrRules.h"

namespace routers {

inline constexpr int IDD_TSR_OUTPUT = 247;

// Controls of dialog 247.
enum TsrControl : int {
    IDC_TSR_CAT_EDITING = 1773, IDC_TSR_SIPSI_CACHING = 1774, IDC_TSR_PAT = 1775, IDC_TSR_RATE_PAT = 1776,
    IDC_TSR_RATE_CAT = 1777, IDC_TSR_RATE_PMT = 1778, IDC_TSR_RATE_NIT = 1779, IDC_TSR_RATE_SDT_ACTUAL = 1780,
    IDC_TSR_RATE_BAT = 1781, IDC_TSR_EIT_CACHING = 1782, IDC_TSR_SIPSI_PROCESSING = 1783,
    IDC_TSR_EIT_PROCESSING = 1784, IDC_TSR_RATE_SDT_OTHER = 1785, IDC_TSR_RATE_EIT_ACTUAL_PF = 1786,
    IDC_TSR_RATE_EIT_OTHER_PF = 1787, IDC_TSR_RATE_MODE = 1788, IDC_TSR_CAT = 1789, IDC_TSR_NIT = 1790,
    IDC_TSR_SDT_ACTUAL = 1791, IDC_TSR_SDT_OTHER = 1792, IDC_TSR_EIT_ACTUAL_PF = 1793, IDC_TSR_EIT_OTHER_PF = 1794,
    IDC_TSR_TDT = 1795, IDC_TSR_PRIORITY_PF = 1796, IDC_TSR_NIT_PROCESSING = 1797, IDC_TSR_NIT_CACHING = 1798,
    IDC_TSR_RATE_EIT_ACTUAL_SCH = 1799, IDC_TSR_EIT_ACTUAL_SCH = 1800, IDC_TSR_EIT_OTHER_SCH = 1801,
    IDC_TSR_RATE_EIT_OTHER_SCH = 1802, IDC_TSR_PRIORITY_SCH = 1803, IDC_TSR_BAT = 1804,
    IDC_TSR_DEFAULT_RATES = 1771, IDC_TSR_MANUAL_IDS = 1877, IDC_TSR_ID_BASE = 1878, IDC_TSR_TS_ID = 1879,
    IDC_TSR_ON_ID = 1880, IDC_TSR_PID_PAT = 1881, IDC_TSR_PID_CAT = 1882, IDC_TSR_PID_NIT = 1883,
    IDC_TSR_PID_SDT_ACTUAL = 1884, IDC_TSR_PID_SDT_OTHER = 1885, IDC_TSR_PID_EIT_ACTUAL_PF = 1886,
    IDC_TSR_PID_EIT_OTHER_PF = 1887, IDC_TSR_PID_BASE = 1888, IDC_TSR_PID_TDT = 1889, IDC_TSR_CAT_DIALOG = 1890,
    IDC_TSR_PID_EIT_ACTUAL_SCH = 1903, IDC_TSR_PID_EIT_OTHER_SCH = 1904, IDC_TSR_PID_BAT = 1909,
    IDC_TSR_SAVE = 1948, IDC_TSR_LOAD = 1949,
    IDC_TSR_RATE_HEADER = 9301, IDC_TSR_PRIORITY_HEADER = 9302,
    IDC_TSR_ROW_LABELS = 9310,   // + row
};

class TsrConfigSheet;

// One output's tab.
class TsrOutputPage : public ui::PropertyPage {
public:
    TsrOutputPage(TsrConfigSheet& sheet, int output);
    bool OnInitDialog() override;
    bool OnSetActive() override { return true; }
    bool OnKillActive() override { return true; }

    // After a switch of the base (answer) the id texts answer the user's click.
    void Show(const TsrView& v, bool answer = false);
    TsrInput Read() const;
    int Output() const { return output_; }

    // Requests the sheet's timer serves.
    bool hexToggle = false, storeAndShow = false, storeAfterClick = false, nitPropagation = false;
    bool catDialog = false, loadFile = false, saveFile = false;
    TsrMarks marks;

private:
    void NitCheck(bool caching);
    TsrConfigSheet& sheet_;
    int output_;
    // The PIDs and ids show in the editors' shared base: a change of it
    // stores the tab in the base it shows, then shows it again.
    ShownIdBase idBase_;
};

class TsrConfigSheet : public PerOutputSheet {
public:
    explicit TsrConfigSheet(bool router);
    ~TsrConfigSheet() override;

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnTimer(int timerId) override;
    void Refresh() override;
    bool Store() override;

    TsrContext Context(int o) const;
    void ShowPage(TsrOutputPage& page, bool answer = false);
    bool StorePage(TsrOutputPage& page, bool afterProcessingClick = false);
    // Every existing page, as leaving and showing the TSR page do.
    bool StoreAllPages();
    // Every existing page but page: a request that shows the other pages
    // again first keeps what they show, so nothing typed there is lost.
    bool StoreOtherPages(const TsrOutputPage& page);
    void ShowAllPages();
    TsrOutputPage& Page(int o) { return *pages_[size_t(o)]; }

private:
    void Serve(TsrOutputPage& page);
    // A refused store after a processing click takes the click back: the
    // page's boxes show the record's flags again.
    void TakeBackProcessingClick(TsrOutputPage& page);
    std::array<std::unique_ptr<TsrOutputPage>, 4> pages_;
    bool busy_ = false;
};

using Karte_Router_MTP_Config_Page = TsrOutputPage;
using Karte_Quad_R_Config_Page = TsrOutputPage;

class Karte_Router_MTP_Config_Sheet : public TsrConfigSheet {
public:
    Karte_Router_MTP_Config_Sheet() : TsrConfigSheet(true) {}
};
class Karte_Quad_R_Config_Sheet : public TsrConfigSheet {
public:
    Karte_Quad_R_Config_Sheet() : TsrConfigSheet(false) {}
};

std::unique_ptr<cards::CardEditorPage> MakeTsrConfigSheet();

}  // namespace routers
