#pragma once
// The live dialog of the twin QAM cards with MTP function: it reads from
// the card what the card receives (the services of the useful channel with
// their streams, or all its PIDs, and the PIDs of the barker), lets the user
// tick what to drop and pass, remap barker PIDs and switch SI processing,
// programs and reads back the filters, measures the net data rates, reads
// the logbook and restarts the cards. "&Schließen" stores the ticks.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

class CLabel;

inline constexpr int IDD_KARTE_D_TWIN4_SI = 207;
inline constexpr int IDC_SI_LEFT_TREE = 1583;
inline constexpr int IDC_SI_SERVICE_VIEW = 1592;
inline constexpr int IDC_SI_PID_VIEW = 1593;
inline constexpr int IDC_SI_RIGHT_TREE = 1591;
inline constexpr int IDC_SI_REMAP = 1598;
inline constexpr int IDC_SI_PROCESSING = 1617;
inline constexpr int IDC_SI_READ_STREAMS = 1595;
inline constexpr int IDC_SI_READ_FILTERS = 1600;
inline constexpr int IDC_SI_SET_FILTERS = 1596;
inline constexpr int IDC_SI_MEASURE = 1594;
inline constexpr int IDC_SI_SELECTED_PID = 1599;
inline constexpr int IDC_SI_RATE_A = 1602, IDC_SI_PERCENT_A = 1603;
inline constexpr int IDC_SI_RATE_B = 1604, IDC_SI_PERCENT_B = 1605;
inline constexpr int IDC_SI_RATE_OUT = 1606, IDC_SI_PERCENT_OUT = 1607;
inline constexpr int IDC_SI_RATE_PID = 1608, IDC_SI_PERCENT_PID = 1609;
inline constexpr int IDC_SI_FIFO_PACKETS = 1610, IDC_SI_FIFO_PERCENT = 1611;
inline constexpr int IDC_SI_STATUS = 1103;
inline constexpr int IDC_SI_NEW_INFO = 1104;
inline constexpr int IDC_SI_LOGBOOK = 1597;
inline constexpr int IDC_SI_RESTART = 1624;

class Karte_D_Twin4_SI : public ui::Dialog {
public:
    static constexpr int kResource = IDD_KARTE_D_TWIN4_SI;
    // What the dialog holds against the card's counts and name lengths.
    static constexpr int kMaxServices = 128;
    static constexpr int kMaxStreams = 64;
    static constexpr int kMaxName = 67;
    static constexpr int kMaxPids = 512;

    explicit Karte_D_Twin4_SI(ui::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnTimer(int timerId) override;
    // Whether the ticks changed the filters; the MTP page takes it over.
    bool FiltersChanged() const { return filtersChanged_; }

    struct Stream {
        ui::TreeItem item = 0;
        bool ticked = false;
        bool isNew = false;
        uint16_t type = 0;
        uint16_t pid = 0;
    };
    struct Service {
        ui::TreeItem item = 0;
        bool isNew = false;
        bool dropped = false;
        uint16_t id = 0;
        QString name;
        std::vector<Stream> streams;
    };
    struct Pid {
        ui::TreeItem item = 0;
        bool ticked = false;
        bool isNew = false;
        uint16_t pid = 0;
        bool remapped = false;
        uint16_t newPid = 0;
    };

    // The buttons.
    void ReadStreamInformation();
    void ReadFilters();
    void SetFilters();
    void SetView(bool pidView);
    void ToggleMeasurement();
    void OpenLogbook();
    void RestartCards();
    void RemapSelected();

    // The steps (public for the tests).
    bool ReadServiceTable();
    bool ReadPidTable(int channel);
    bool WaitForStreamInfo(bool barkerRequired);
    // 0 nothing, 1 valid, 2 new service information.
    int PollStreamStatus(bool reporting);
    void FillTrees();
    void ApplyTreeChecks();
    void StoreTreeFilters();
    void MeasureRates();

    const std::vector<Service>& Services() const { return services_; }
    const std::vector<Pid>& UsefulPids() const { return usefulPids_; }
    const std::vector<Pid>& BarkerPids() const { return barkerPids_; }
    bool PidView() const { return pidView_; }
    bool Measuring() const { return measuring_; }
    uint16_t SelectedPid() const { return selectedPid_; }

    // The tree item of the measured PID: a test chooses it as the user does.
    void SetLastClickedTree(bool right) { lastRight_ = right; }
    void MarkClickPending() { clickPending_ = true; }
    bool LastClickedRight() const { return lastRight_; }
    // The item each tree last had under the mouse pointer, 0 when none.
    ui::TreeItem HoverItem(bool right) const { return right ? hoverRight_ : hoverLeft_; }

private:
    enum class Reply { Ok, NotReady, Failed };
    Reply Ask(const std::vector<int>& data, int sub);
    bool ReadStreamTables();
    void SetStatus(const QString& text);
    // Every tick: the selected item of a tree under the mouse is the item
    // the remap button and the tick limits act on; away from its items the
    // tree loses its selection.
    void TrackPointer();
    void ClearLeftTree();
    void SetTreeItemStyle(ui::TreeCtrl& tree, ui::TreeItem item, bool ticked, bool isNew, bool left);
    QString BarkerText(const Pid& p) const;
    bool ReadRateCounters(int channel, int& share, std::vector<int>& values);
    bool ReadOutputCounters();
    bool SelectMeasuredPid(uint16_t pid, int channel);
    void StopMeasurement();
    void ShowNewInfo(bool show);

    std::vector<Service> services_, previous_;
    std::vector<Pid> usefulPids_, barkerPids_;
    bool servicesRead_ = false, usefulRead_ = false, barkerRead_ = false;
    bool newInfoPending_ = false;
    bool filtersChanged_ = false;
    bool clickPending_ = false;
    bool lastRight_ = false;
    bool pidView_ = false;
    int pollsToSkip_ = 0;
    bool restartAckPending_ = false;
    bool busy_ = false;
    // Measurement.
    bool measuring_ = false;
    uint16_t selectedPid_ = 0xFFFF;
    long fifoLevel_ = -1;
    uint16_t counter1_ = 0, counter2_ = 0;

    ui::TreeItem hoverLeft_ = 0, hoverRight_ = 0;
    ui::TreeCtrl* left_ = nullptr;
    ui::TreeCtrl* right_ = nullptr;
    CLabel* newInfo_ = nullptr;
};
