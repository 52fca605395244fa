#pragma once
// The DVB to 8 x FM cards (types 128, 130-132, 220, 221): up to two digital
// inputs (DVB-S or DVB-C tuners, or ASI), up to eight of their radio
// services put out as FM programmes. Karte_Tentrix_Sheet holds the input
// page and the programme rows; the card scans its inputs itself, the editor
// offers what it found in every programme's service list and sends a chosen
// service to the card at once.
#include <QString>
#include <cstdint>
#include <vector>

#include "cards/common/CardEditorFrame.h"

inline constexpr int IDD_KARTE_TENTRIX = 219;
inline constexpr int IDD_TENTRIX_INPUT = 220;
inline constexpr int IDD_TENTRIX_OUTPUT = 221;
inline constexpr int IDD_TENTRIX_OPTIONS = 225;

namespace cards::fm {

// Card functions of the service scan of these cards.
enum Function : uint8_t {
    CfReadScanStatus = 0x06,    // byte 2/3 services of tuner A/B; bytes 4-7 their TS-IDs
    CfReadScanEntry = 0x08,     // [index, bit 7 tuner B]: older firmware
    CfStartServiceScan = 0x10,
    CfReadScanEntryA = 0x11,    // [index]
    CfReadScanEntryB = 0x12,    // [index]
};

// Firmware above this minor version lists up to 256 services per tuner and
// takes the six-byte choice with the stream's TS-ID.
inline constexpr uint8_t kLastOldScanVersion = 0x28;
inline constexpr uint8_t kTunerB = 0x80;
inline constexpr int kScanNameLength = 14;
inline constexpr int kScanCapacity = 512;

}  // namespace cards::fm

// One service found by the card's scan.
struct ScanEntry {
    QString name;            // at most 14 characters
    uint8_t scanByte = 0;    // kept as the card sent it
    uint32_t serviceId = 0;
    uint8_t tunerFlag = 0;   // bit 7: tuner B (older firmware: the echoed index byte)
};

// Controls of the two pages that the sheet reaches.
enum : int {
    IDC_TX_STATUS_CODE_A = 1710,
    IDC_TX_STATUS_TEXT_A = 1713,
    IDC_TX_STATUS_CODE_B = 1284,
    IDC_TX_STATUS_TEXT_B = 1712,
    IDC_TX_ERROR_INFO_A = 1636,
    IDC_TX_ERROR_INFO_B = 1637,
    IDC_TX_SCAN = 1698,
    IDC_TX_LEVELS = 1699,
    IDC_TX_RDS_CLOCK = 1338,
};

// Controls of one programme row of the output page.
struct TentrixRowIds {
    int service, active, frequency, audioMode, deviation, rds, options, label, mhz;
};
extern const TentrixRowIds kTentrixRows[8];

class Karte_Tentrix_Sheet;

class Karte_Tentrix_Page : public cards::CardEditorPage {
public:
    Karte_Tentrix_Page();
    bool OnInitDialog() override;
    void Refresh() override;
    bool Store() override;
    void InputChannelChanged(int channel);

private:
    Karte_Tentrix_Sheet& Owner() const;
};

class Karte_Tentrix_pAusgang : public cards::CardEditorPage {
public:
    Karte_Tentrix_pAusgang();
    bool OnInitDialog() override;
    void Refresh() override;
    bool Store() override;
    void OpenRds(int programme);
    void OpenOptions(int programme);

private:
    Karte_Tentrix_Sheet& Owner() const;
};

// The data services and manual PIDs of one programme.
class Karte_Tentrix_Optionen : public ui::Dialog {
public:
    explicit Karte_Tentrix_Optionen(ui::Window* parent = nullptr);
    int m_programme = 0;   // 0..7
    bool OnInitDialog() override;
    void OnOK() override;
    void LoadOptions();
    // False, with nothing stored, after the refusal of a PID.
    bool StoreOptions();
};

class Karte_Tentrix_Sheet : public cards::CardSheetEditor {
public:
    static constexpr int kResource = IDD_KARTE_TENTRIX;
    // Requests of the pages, served one per timer tick in this order.
    static constexpr unsigned kInputErrorInfo = 0x01;
    static constexpr unsigned kOutputErrorInfo = 0x02;
    static constexpr unsigned kScanRequest = 0x04;
    static constexpr unsigned kChoiceRequest = 0x08;

    explicit Karte_Tentrix_Sheet(ui::Window* parent = nullptr);
    static cards::CycleSettings Cycles();

    Karte_Tentrix_Page inputPage;
    Karte_Tentrix_pAusgang outputPage;

    // Programmes of the card type: 2, 4 or 8.
    static int ProgrammeCount();
    bool OnInitDialog() override;

    // The pages from the record and back.
    void LoadInputPage();
    // false after a refused value (the page shows with the focus in it).
    bool StoreInputPage();
    void LoadOutputPage();
    bool StoreOutputRows();
    void LoadOutputRow(int i);
    bool StoreOutputRow(int i);
    void ShowOutputRows(bool show);
    // The tuner status boxes of a page: ShowTunerStatusInput for the input
    // page, ShowTunerStatusOutput for the output page.
    void ShowTunerStatus(ui::Window& page);
    static void FormatTunerStatus(int code, QString& codeText, QString& description);
    void ShowServiceErrorInfo();

    // The service scan and the service lists.
    void ScanServices();
    bool FillProgramCombo(ui::ComboBox& combo, int i);
    void SelectStoredProgram(int i, ui::ComboBox& combo);
    void StoreProgramChoice(int i, const ui::ComboBox& combo);
    void ProgramServiceChoice(int n);
    // A service combo's selection changed: sent with the next tick.
    void ChoiceChanged(int n);

    const std::vector<ScanEntry>& ScanTable() const { return table_; }

protected:
    void AddPages() override;
    bool AfterDeviceCheck(bool pendingBefore) override;
    int ReadFamily() override;
    int ReadLevelsAndStatus() override;
    int ProgramIdentity(const CardRecord& scratch) override;
    int WriteFamily() override;
    int ReadStatusAfterProgram() override;
    void ServeRequest(unsigned flag) override;

private:
    bool NewerFirmware() const;
    int ReadScanEntries(int count, bool tunerB);
    QString EntryText(const ScanEntry& e) const;
    int ComboIndexOfEntry(const ui::ComboBox& combo, int entry) const;
    // The stored service of programme i selected in its combo, or added as
    // an entry that stands for nothing the scan found.
    void ShowStoredService(int i, ui::ComboBox& combo);
    // A listing that failed part-way: the table and the combos that point
    // into it are emptied; each programme shows its stored service again.
    void ForgetServiceList();

    std::vector<ScanEntry> table_;
    int countA_ = 0;
    int countB_ = 0;
    int pendingChoice_ = 0;
};
