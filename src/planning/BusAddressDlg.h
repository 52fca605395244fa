#pragma once
// Bus addresses of the project's base units or SAT-IF fields: the dialog
// that edits them, programs a new address into one device, reads the
// address of a single connected device and scans the bus; and the address
// checks the hardware configuration shares.
#include "platform/ui/Dialog.h"

inline constexpr int IDD_BUSADRESSEN = 151;
inline constexpr int IDC_BUSADR_PROGRAM = 1155;
inline constexpr int IDC_BUSADR_OLD = 1156;
inline constexpr int IDC_BUSADR_NEW = 1157;
inline constexpr int IDC_BUSADR_READ = 1161;
inline constexpr int IDC_BUSADR_SCAN = 1162;
inline constexpr int IDC_BUSADR_SCAN_LIST = 1143;
inline constexpr int IDC_BUSADR_SCAN_PROGRESS = 1200;
inline constexpr int IDC_BUSADR_GROUP = 1524;
// The address edits of rows 1..20 and their labels.
inline constexpr int kBusAddressRowIds[20] = {1149, 1150, 1151, 1152, 1153, 1154, 1163, 1167, 1171, 1173,
                                             1174, 1175, 1176, 1177, 1178, 1179, 1180, 1181, 1182, 1183};
inline constexpr int kBusAddressLabelIds[20] = {1525, 1526, 1527, 1528, 1529, 1530, 1531, 1532, 1533, 1534,
                                               1535, 1536, 1537, 1538, 1539, 1540, 1541, 1542, 1543, 1544};

// Valid addresses: base units 1..20 and 241, SAT-IF fields 31..50.
bool IsUnitBusAddress(int address);
bool IsFieldBusAddress(int address);
// The whole number an address edit holds; false for anything else.
bool ReadAddressEdit(const ui::Window& window, int id, int& value);

// The address the one connected device answers at (CmdReadAddress to
// address 0, without retry boxes); -1 when none answers.
int ReadSingleDeviceAddress(ui::Window* owner);
// Whether a device answers at the address, asked without retry boxes.
bool DeviceAnswersAt(ui::Window* owner, int address);

class BusadressenDlg : public ui::Dialog {
public:
    enum Mode { kUnits = 0, kFields = 1 };
    explicit BusadressenDlg(int mode, ui::Window* parent = nullptr);

    int m_mode;
    int m_addresses[20] = {};
    int m_oldAddress = 241;
    int m_newAddress = 0;

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(int timerId) override;
    bool IsScanning() const { return m_scanning; }
    // The pause before the next scan tick, as last set.
    int ScanInterval() const { return m_scanInterval; }

private:
    int RowCount() const;
    int StoredAddress(int row) const;
    void StoreAddress(int row, int address);
    void ShowRows();
    void OnProgramAddress();
    void OnReadAddress();
    void OnScan();
    void StartScan();
    void StopScan();

    uint8_t m_scanAddress = 0;
    int m_scanCounter = 0;
    bool m_scanning = false;
    int m_scanInterval = 0;
};
