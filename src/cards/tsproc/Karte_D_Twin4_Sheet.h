#pragma once
// Editor of the twin QAM cards with barker channel (card types 117, 118,
// 244, 247): channel A, the useful channel, is a satellite input filtered
// and put out as QAM; channel B, the barker, is a second satellite input
// whose filtered packets go into the output. Two channel pages and a third
// page: the barker PID lists with the FIFO measurement (117) or the MTP
// filters (118, 244, 247), whose live dialog opens each time the user
// switches to that page from a channel page.
#include <QString>
#include <functional>
#include <memory>

#include "cards/common/CardEditorFrame.h"

class PagePainter;
class QPrinter;

inline constexpr int IDD_KARTE_D_TWIN4 = 189;
inline constexpr int IDD_KARTE_D_TWIN4_PAGE = 190;
inline constexpr int IDD_KARTE_D_TWIN4_PAGE_OPT = 191;
inline constexpr int IDD_KARTE_D_TWIN4_PAGE_TREE = 206;
inline constexpr int IDC_TWIN4_SIGNAL_QUALITY = 1380;

// Channel page.
inline constexpr int IDC_T4_PACKAGE = 1210;
inline constexpr int IDC_T4_IF_FREQUENCY = 1211;
inline constexpr int IDC_T4_INPUT = 1226;
inline constexpr int IDC_T4_SYMBOL_RATE = 1214;
inline constexpr int IDC_T4_CODE_RATE = 1215;
inline constexpr int IDC_T4_SEARCH_MODE = 1228;
inline constexpr int IDC_T4_TS_ID_LABEL = 1679;
inline constexpr int IDC_T4_ON_ID_LABEL = 1680;
inline constexpr int IDC_T4_TS_ID = 1300;
inline constexpr int IDC_T4_ON_ID = 1301;
inline constexpr int IDC_T4_OUTPUT_CHANNEL = 1216;
inline constexpr int IDC_T4_ACTIVE = 1217;
inline constexpr int IDC_T4_OUTPUT_FREQUENCY = 1218;
inline constexpr int IDC_T4_SPACING_LABEL = 1677;
inline constexpr int IDC_T4_SPACING = 1227;
inline constexpr int IDC_T4_SPACING_UNIT = 1678;
inline constexpr int IDC_T4_FILTER_LABEL = 1629;
inline constexpr int IDC_T4_FILTER = 1630;
inline constexpr int IDC_T4_SPECTRUM_NORMAL = 1219;
inline constexpr int IDC_T4_SPECTRUM_INVERTED = 1220;
inline constexpr int IDC_T4_OUTPUT_SYMBOL_RATE = 1221;
inline constexpr int IDC_T4_MODULATION = 1222;
inline constexpr int IDC_T4_LEVELS = 1631;
inline constexpr int IDC_T4_OUTPUT_GROUP = 1416;
inline constexpr int IDC_T4_ERROR_INFO = 1636;
inline constexpr cards::StatusBoxIds kTwin4StatusBox{1223, 1224, 1225};

// Barker page.
inline constexpr int IDC_BK_DROP_LIST = 1492;
inline constexpr int IDC_BK_DROP_ADD = 1493;
inline constexpr int IDC_BK_DROP_DELETE = 1494;
inline constexpr int IDC_BK_PASS_LIST = 1497;
inline constexpr int IDC_BK_PASS_ADD = 1495;
inline constexpr int IDC_BK_PASS_DELETE = 1496;
inline constexpr int IDC_BK_SET_FILTERS = 1418;
inline constexpr int IDC_BK_COPY_ALL = 1419;
inline constexpr int IDC_BK_FIFO_NOW = 1238;
inline constexpr int IDC_BK_FIFO_MAX = 1237;
inline constexpr int IDC_BK_FIFO_LOST = 1239;
inline constexpr int IDC_BK_MEASURE = 1417;

// MTP page (the CA-descriptor ids 1382-1389 are those of CatOptionControls.h).
inline constexpr int IDC_MTP_SID_LIST = 1498;
inline constexpr int IDC_MTP_SID_ADD = 1499;
inline constexpr int IDC_MTP_SID_DELETE = 1500;
inline constexpr int IDC_MTP_DROP_LIST = 1618;
inline constexpr int IDC_MTP_DROP_ADD = 1619;
inline constexpr int IDC_MTP_DROP_DELETE = 1620;
inline constexpr int IDC_MTP_PASS_LIST = 1623;
inline constexpr int IDC_MTP_PASS_ADD = 1622;
inline constexpr int IDC_MTP_PASS_DELETE = 1621;
inline constexpr int IDC_MTP_REMAP_LIST = 1501;
inline constexpr int IDC_MTP_REMAP_ADD = 1502;
inline constexpr int IDC_MTP_REMAP_DELETE = 1503;
inline constexpr int IDC_MTP_CA_LIST = 1504;
inline constexpr int IDC_MTP_CA_ADD = 1505;
inline constexpr int IDC_MTP_CA_DELETE = 1506;
inline constexpr int IDC_MTP_SET_FILTERS = 1418;
inline constexpr int IDC_MTP_PRINT = 1420;
inline constexpr int IDC_MTP_LOAD = 1421;
inline constexpr int IDC_MTP_SAVE = 1422;
inline constexpr int IDC_MTP_COPY_ALL = 1419;

class Karte_D_Twin4_Sheet;

// A channel page: channel 0 the useful channel with its RF output, channel 1
// the barker with its SAT input and lock ids only.
class Karte_D_Twin4_Page : public cards::CardEditorPage {
public:
    explicit Karte_D_Twin4_Page(int channel);
    int Channel() const { return channel_; }
    bool filterChanged = false;   // the output-channel-filter choice changed

private:
    bool OnInitDialog() override;
    int channel_;
};

// The barker page of type 117: drop list of channel A, pass list of
// channel B (10 entries each), and the FIFO measurement.
class Karte_D_Twin4_Page_Opt : public cards::CardEditorPage {
public:
    Karte_D_Twin4_Page_Opt();
    void Refresh() override { Fill(); }
    // The editor's store is the lists' store: "Nein" to its warning stops
    // the close or the programming (the lists are stored either way).
    bool Store() override { return StoreLists(); }
    void Fill();
    // The lists into the record; false when the user declines to go on
    // with pass PIDs that are not dropped.
    bool StoreLists();
    void SetFilters();
    void CopyToAllCards();
    void ToggleMeasurement();
    bool Measuring() const { return measuring_; }
    void OnTimer(int timerId) override;
    bool OnKillActive() override;

private:
    bool OnInitDialog() override;
    void Add(bool pass);
    void Delete(bool pass);
    void RebuildFromList(bool pass);
    void MeasureOnce();
    bool measuring_ = false;
};

// The MTP filter page of types 118, 244, 247.
class Karte_D_Twin4_Page_Tree : public cards::CardEditorPage {
public:
    Karte_D_Twin4_Page_Tree();
    void Refresh() override { Fill(); }
    bool Store() override { return StoreLists(); }
    void Fill();
    // The lists and the CAT ids into the record; false, with nothing
    // stored, when a CAT id is refused.
    bool StoreLists();
    void SetFilters();
    void Print();
    void OnTimer(int timerId) override;

    bool changed = false;        // the filters differ from the card
    bool activated = false;      // set by the editor's tick: open the live dialog
    bool busy = false;           // the live dialog is open
    bool acknowledged = false;   // the live dialog has run

    // Starts one printed document; tests record the page here.
    using DocumentFactory = std::function<std::unique_ptr<PagePainter>(QPrinter&, ui::Window*)>;
    DocumentFactory newDocument;
    // Runs the live dialog and returns its filters-changed result; tests
    // replace it.
    std::function<bool(ui::Window*)> runLiveDialog;

    // An add or delete button's list, kind word and prompt.
    struct ListButtons;

private:
    bool OnInitDialog() override;
    void Add(const ListButtons& b);
    void Delete(const ListButtons& b);
    void AddRemap();
    void OnCatCheck();
};

// Draws the MTP filter report of the current card on one page.
void PrintMtpFilters(PagePainter& p, int unit, int slot, const QDate& today);

class Karte_D_Twin4_Sheet : public cards::CardSheetEditor {
public:
    static constexpr int kResource = IDD_KARTE_D_TWIN4;
    Karte_D_Twin4_Sheet();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnProgramCard();
    void OnSignalQuality();
    // ShowChannelAStatus (channel 0) and ShowChannelBStatus (channel 1).
    void ShowChannelStatus(int channel);
    bool HasBarkerPage() const;

    Karte_D_Twin4_Page pageA{0};
    Karte_D_Twin4_Page pageB{1};
    Karte_D_Twin4_Page_Opt barker;
    Karte_D_Twin4_Page_Tree mtp;
    bool armed = false;
    // The second data byte of the network-information request.
    uint8_t networkRequestByte = 0;

protected:
    void AddPages() override;
    void CreateSheet() override;
    void Refresh() override;
    bool Store() override;
    void OnTick() override;
    int ReadFamily() override;
    int WriteFamily() override;
    int ReadStatusAfterProgram() override;

private:
    // FillChannelPageA (channel 0) and FillChannelPageB (channel 1).
    void FillChannelPage(int channel);
    bool StoreChannelPages();
    int WriteMtpFamily();
    int ReadNetworkInfoAnswer(uint8_t& flags);
};
