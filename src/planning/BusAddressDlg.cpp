/*
 * Shows the bus addresses of base units or SAT-IF fields in up to twenty editable rows and works
 * on the live bus beside them. The mode given at construction decides which records RowCount,
 * StoredAddress and StoreAddress reach and which address range is accepted. Typed addresses stay
 * in the controls until OnOK has checked every row and stores them; programming or reading a
 * device leaves the stored addresses alone. A scan probes one address per timer tick, from
 * StartScan through OnTimer to StopScan, which share the scan address, the counter and m_scanning.
 * The probing helpers raise the global g_probeMode for one transaction and put it back to 0 before
 * they return.
 */
#include "planning/BusAddressDlg.h"

#include <QString>
#include <algorithm>

#include "bus/BusTransact.h"
#include "bus/BusUtilities.h"
#include "model/Store.h"
#include "model/TypedNumber.h"
#include "planning/TimerId.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

namespace {

constexpr int kRows = 20;
// Inclusive: 241 itself is still probed. The progress text in OnTimer and the group caption spell
// the number out, so they have to change together with it.
constexpr int kLastScannedAddress = 241;
constexpr int kScanTickAfterAnswer = 500;
constexpr int kScanTickAfterSilence = 3000;
constexpr uint32_t kScanStopWait = 4000;

const QString kInvalidCaption = QStringLiteral("Ungültige Busadresse!");
const QString kProgramCaption = QStringLiteral("Busadresse programmieren!");
const QString kInformation = QStringLiteral("Information!");

int RegisteredTemplate() {
    // The constructor calls this in its base-class initialiser, so the template is registered
    // before ui::Dialog is given its id.
    ui::RegisterTemplateOnce(IDD_BUSADRESSEN, [] {
        using ui::Kind;
        ui::DialogTemplate t;
        t.resourceId = IDD_BUSADRESSEN;
        t.caption = QStringLiteral("Bearbeitung und Programmierung der Busadressen von Grundeinheiten");
        t.cx = 330;
        t.cy = 240;
        t.controls.push_back({IDC_BUSADR_GROUP, Kind::GroupBox,
                              QStringLiteral("Übersicht der Busadressen  (Bereich: 1-20, 241)"), 7, 7, 160, 226, 0, 0});
        for (int r = 0; r < kRows; ++r) {
            const int number = r + 1;
            // Rows 10 and 20 are labelled without the point, as they always were.
            const QString label = number % 10 == 0 ? sys::QFormatC("%d Einheit:", number)
                                                   : sys::QFormatC("%d. Einheit:", number);
            // Two columns of ten rows: r = 12, the 13th unit, gets x = 90 and y = 21 + 20 * 2 =
            // 61, with its edit 46 further right at 136.
            const int x = r < 10 ? 14 : 90, y = 21 + 20 * (r % 10);
            t.controls.push_back({kBusAddressLabelIds[r], Kind::Label, label, x, y + 2, 44, 8, 0, 0});
            // Only the first row starts enabled. OnInitDialog and ShowRows then set each row's
            // state from the number of units or fields in the project.
            t.controls.push_back({kBusAddressRowIds[r], Kind::Edit, QString(), x + 46, y, 24, 12,
                                  ui::S_NUMBER | (r == 0 ? 0u : unsigned(ui::S_DISABLED)), 3});
        }
        const std::vector<ui::ControlTemplate> rest = {
            {-1, Kind::GroupBox, QStringLiteral("Busadresse programmieren"), 175, 7, 148, 64, 0, 0},
            {-1, Kind::Label, QStringLiteral("Alte Adresse:"), 182, 21, 60, 8, 0, 0},
            {IDC_BUSADR_OLD, Kind::Edit, QString(), 246, 19, 30, 12, ui::S_NUMBER, 3},
            {-1, Kind::Label, QStringLiteral("Neue Adresse:"), 182, 36, 60, 8, 0, 0},
            {IDC_BUSADR_NEW, Kind::Edit, QString(), 246, 34, 30, 12, ui::S_NUMBER, 3},
            {IDC_BUSADR_PROGRAM, Kind::Button, QStringLiteral("Busadresse programmieren"), 182, 51, 134, 14, 0, 0},
            {IDC_BUSADR_READ, Kind::Button, QStringLiteral("Unbekannte Busadresse lesen"), 175, 77, 148, 14, 0, 0},
            {IDC_BUSADR_SCAN, Kind::Button, QStringLiteral("Scannvorgang starten"), 175, 96, 148, 14, 0, 0},
            {-1, Kind::Label, QStringLiteral("Busadresse / Gerätetyp"), 175, 115, 148, 8, 0, 0},
            {IDC_BUSADR_SCAN_LIST, Kind::ListBox, QString(), 175, 125, 148, 70, ui::S_VSCROLL, 0},
            {IDC_BUSADR_SCAN_PROGRESS, Kind::Label, QString(), 175, 198, 148, 8, 0, 0},
            {ui::IDOK, Kind::Button, QStringLiteral("&Schließen"), 273, 219, 50, 14, ui::S_DEFAULT, 0},
        };
        t.controls.insert(t.controls.end(), rest.begin(), rest.end());
        return t;
    });
    return IDD_BUSADRESSEN;
}

// The text a scan lists behind the address of a device.
QString DeviceCodeText(int code) {
    switch (code) {
    // These two codes share one text here, while ControllerText tells them apart.
    case 0x1001:
    case 0x1002: return QStringLiteral(" = fest / NK 1 / NK 2");
    case 0x1003: return QStringLiteral(" = fest / NK 3");
    case 0x1004: return QStringLiteral(" = fest / NK 4");
    case 0x6001: return QStringLiteral(" / Basis W-5");
    case 0x6004: return QStringLiteral(" / Basis M16");
    case 0x6005: return QStringLiteral(" / Basis W-8");
    case 0x6008: return QStringLiteral(" / Basis ZR1");
    case 0x7001: return QStringLiteral(" / Z7xx");
    default: return QStringLiteral(" unbekannt");
    }
}

// The bus controller's own generation as the scan's first line names it.
QString ControllerText(int code) {
    switch (code) {
    case 0x1001: return QStringLiteral(" = fest / NK 1");
    case 0x1002: return QStringLiteral(" = fest / NK 2");
    case 0x1003: return QStringLiteral(" = fest / NK 3");
    case 0x1004: return QStringLiteral(" = fest / NK 4");
    default: return QStringLiteral(" unbekannt");
    }
}

// Reads the device code at the address in probe mode; -1 when nothing answers.
int ProbeDeviceCode(ui::Window* owner, int address) {
    // The mode is global, so it is set for this one transaction only and cleared whatever the
    // result. A caller that raised it itself finds it at 0 afterwards.
    g_probeMode = 1;
    uint8_t code[2] = {};
    const int r = BusTransact(owner, CmdReadDeviceCode, 0, 0, code, address, sizeof code);
    g_probeMode = 0;
    // The high byte comes first: the answer 0x60, 0x04 gives 0x6004. A code lies between 0 and
    // 0xFFFF, so -1 cannot be mistaken for one.
    return r == ResOk ? (code[0] << 8 | code[1]) : -1;
}

}  // namespace

bool IsUnitBusAddress(int address) { return (address >= 1 && address <= 20) || address == 241; }
bool IsFieldBusAddress(int address) { return address >= 31 && address <= 50; }

bool ReadAddressEdit(const ui::Window& window, int id, int& value) {
    // The callers hold the number to the address ranges; a text that is no
    // whole number is refused by them as an address out of range.
    const std::optional<uint32_t> v = ReadWholeNumber(window.GetItemText(id), false, 0xFFFF);
    // On failure value keeps what the caller put there. On success it may be above 255, so callers
    // must check the range before narrowing it to a byte: 257 would otherwise turn into address 1.
    if (!v) return false;
    value = static_cast<int>(*v);
    return true;
}

int ReadSingleDeviceAddress(ui::Window* owner) {
    g_probeMode = 1;
    uint8_t answer[1] = {};
    const int r = BusTransact(owner, CmdReadAddress, 0, 0, answer, kAddressSingleDevice, 1);
    g_probeMode = 0;
    // The answer is one unsigned byte, 0 to 255, so -1 stays free to mean that nothing answered.
    return r == ResOk ? answer[0] : -1;
}

bool DeviceAnswersAt(ui::Window* owner, int address) {
    g_probeMode = 1;
    uint8_t answer[1] = {};
    const int r = BusTransact(owner, CmdReadAddress, 0, 0, answer, address, 1);
    g_probeMode = 0;
    // Only the result of the transaction counts here; the address byte in the answer is not
    // compared.
    return r == ResOk;
}

// --- The dialog ----------------------------------------------------------------------

BusadressenDlg::BusadressenDlg(int mode, ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent), m_mode(mode) {
    On(IDC_BUSADR_PROGRAM, ui::Notify::Clicked, &BusadressenDlg::OnProgramAddress);
    On(IDC_BUSADR_READ, ui::Notify::Clicked, &BusadressenDlg::OnReadAddress);
    On(IDC_BUSADR_SCAN, ui::Notify::Clicked, &BusadressenDlg::OnScan);
}

int BusadressenDlg::RowCount() const {
    const int count = m_mode == kUnits ? g_project.I32(ProjectBlock::kUnitCount)
                                       : g_project.U8(ProjectBlock::kSatIfFieldCount);
    // The row ids, m_addresses and the local arrays of OnOK hold twenty entries. The clamp keeps
    // row loops inside them for whatever count the project holds: 25 gives 20, a negative count
    // gives 0.
    return std::clamp(count, 0, kRows);
}

int BusadressenDlg::StoredAddress(int row) const {
    return m_mode == kUnits ? g_project.BusAddress(row) : g_satIfFields[row].U8(SatIfFieldRecord::kBusAddress);
}

void BusadressenDlg::StoreAddress(int row, int address) {
    // The narrowing loses nothing, because OnOK passes only addresses that passed the range check
    // or were stored before.
    if (m_mode == kUnits)
        g_project.SetBusAddress(row, static_cast<uint8_t>(address));
    else
        g_satIfFields[row].SetU8(SatIfFieldRecord::kBusAddress, static_cast<uint8_t>(address));
}

bool BusadressenDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    m_scanning = false;
    // The template carries the texts for base units, so only the other mode has to replace the
    // caption, the group title and the row labels.
    if (m_mode != kUnits) {
        SetWindowText(QStringLiteral("Eingabe und Programmierung der Busadressen von SAT-ZF-Vorverteiler (Z7xx)"));
        SetItemText(IDC_BUSADR_GROUP, QStringLiteral("Übersicht der Busadressen  (Bereich: 31-50)"));
        for (int r = 0; r < kRows; ++r) SetItemText(kBusAddressLabelIds[r], sys::QFormatC("%d.  Z7xx:", r + 1));
    }
    SetItemInt(kBusAddressRowIds[0], StoredAddress(0));
    // Without a unit or field in the project the first row has nothing to
    // store either, so it takes no typing that would be dropped.
    EnableItem(kBusAddressRowIds[0], RowCount() > 0);
    ShowRows();
    // The old address is preset to 241 unless m_oldAddress was changed before the dialog opened.
    SetItemInt(IDC_BUSADR_OLD, m_oldAddress);
    return true;
}

// Rows 2..20: those of the project show their address and can be edited.
void BusadressenDlg::ShowRows() {
    const int count = RowCount();
    // Row 0 is left out because OnInitDialog has already filled it. With a count of 3, rows 1 and
    // 2 are enabled with their addresses, and rows 3 to 19 are disabled and show 0.
    for (int r = 1; r < kRows; ++r) {
        const bool used = r < count;
        EnableItem(kBusAddressRowIds[r], used);
        SetItemInt(kBusAddressRowIds[r], used ? StoredAddress(r) : 0);
    }
}

void BusadressenDlg::OnOK() {
    const int count = RowCount();
    const bool fields = m_mode != kUnits;
    // Duplicate addresses are refused only in a project with a bus system; the range check applies
    // either way.
    const bool busSystem = g_project.I32(ProjectBlock::kHasBusSystem) != 0;
    // Every row is checked before the first is stored, so a refusal leaves
    // the project as it was. A row still showing the program's own text is
    // never refused: it keeps its stored address.
    int addresses[kRows] = {};
    bool typed[kRows] = {};
    for (int r = 0; r < count; ++r) {
        typed[r] = !ShowsProgramText(this, kBusAddressRowIds[r]);
        addresses[r] = StoredAddress(r);
    }
    // The focus goes to the first row, whichever row is refused, as it always did.
    auto refuse = [&](const QString& problem, const QString& caption) {
        ui::MessageBox(this, problem, caption, ui::MB_OK | ui::MB_ICONWARNING);
        EditItem(kBusAddressRowIds[0]).SetFocus();
    };
    for (int r = 0; r < count; ++r) {
        if (typed[r]) {
            const bool number = ReadAddressEdit(*this, kBusAddressRowIds[r], addresses[r]);
            // The number test comes first, since addresses[r] still holds the stored address when
            // the text could not be read.
            if (!number || !(fields ? IsFieldBusAddress(addresses[r]) : IsUnitBusAddress(addresses[r]))) {
                refuse(fields ? sys::QFormatC("Die Busadresse des %d. SAT-ZF-Vorverteiler ist ungültig!\n\nGültiger "
                                              "Adressbereich: 31 bis 50 !",
                                              r + 1)
                              : sys::QFormatC("Die Busadresse der %d. Grundeinheit ist ungültig!\n\nGültiger "
                                              "Adressbereich: 1-20, 241 !",
                                              r + 1),
                       kInvalidCaption);
                return;
            }
        }
        // Skips only the search for duplicates; the range check still goes on with the next row.
        if (!busSystem) continue;
        // A pair is reported at its second row, or at its first when only
        // that one was typed; a pair neither was typed into stays as stored.
        for (int other = 0; other < r; ++other) {
            // Each row is compared with the rows before it, so each pair is met once. With 1, 2, 3
            // stored, typing 1 into the third row reports row 3. Typing 3 into the first row
            // instead meets the pair at r = 2, other = 0, and reports row 1, the one that was
            // typed.
            if (addresses[other] != addresses[r] || !(typed[r] || typed[other])) continue;
            const int row = typed[r] ? r : other;
            refuse(fields ? sys::QFormatC("Die Busadresse des %d. SAT-ZF-Vorverteiler wird schon verwendet!", row + 1)
                          : sys::QFormatC("Die Busadresse der %d. Grundeinheit wird schon verwendet!", row + 1),
                   QStringLiteral("Doppelte Busadresse!"));
            return;
        }
    }
    // Reached only when no row was refused. m_addresses hands the same values to the owner of the
    // dialog; its entries from count on are not written.
    for (int r = 0; r < count; ++r) {
        StoreAddress(r, addresses[r]);
        m_addresses[r] = addresses[r];
    }
    // Closing may happen during a scan, so the timer has to go first. m_scanning is not reset here
    // but in OnInitDialog.
    KillTimer(TiBusScan);
    EndDialog(ui::IDOK);
}

void BusadressenDlg::OnCancel() {
    KillTimer(TiBusScan);
    ui::Dialog::OnCancel();
}

void BusadressenDlg::OnReadAddress() {
    if (ui::MessageBox(this, QStringLiteral("Es darf nur ein Gerät an das Bussystem angeschlossen sein!"),
                       QStringLiteral("Busadresse lesen"), ui::MB_OKCANCEL) != ui::IDOK)
        return;
    // The request names no particular device, hence the question before it. The result is only
    // shown; neither the rows nor the old-address field change.
    const int address = ReadSingleDeviceAddress(this);
    ui::MessageBox(this,
                   address >= 0 ? sys::QFormatC("Busadresse des angeschlossenen Gerätes: %d", address)
                                : QStringLiteral("Kein Gerät erkannt!\n\nBitte überprüfen Sie die Verbindungen!"),
                   kInformation, ui::MB_OK | ui::MB_ICONINFORMATION);
}

void BusadressenDlg::OnProgramAddress() {
    const bool fields = m_mode != kUnits;
    int newAddress = 0;
    if (!ReadAddressEdit(*this, IDC_BUSADR_NEW, newAddress) ||
        !(fields ? IsFieldBusAddress(newAddress) : IsUnitBusAddress(newAddress))) {
        ui::MessageBox(this,
                       fields ? QStringLiteral("Die neue Busadresse ist ungültig!\n\nGültiger Adressbereich: 31 bis 50 !")
                              : QStringLiteral("Die neue Busadresse ist ungültig!\n\nGültiger Adressbereich: 1-20, 241 !"),
                       kInvalidCaption, ui::MB_OK | ui::MB_ICONWARNING);
        EditItem(IDC_BUSADR_NEW).SetFocus();
        return;
    }
    // Kept as soon as it is in range, even when one of the later steps ends the method.
    m_newAddress = newAddress;
    // No device can answer at an old address that is no bus address at all.
    int oldAddress = 0;
    // The edit can yield numbers up to 0xFFFF. Because of the short-circuit in the next condition,
    // an address above 255 is never sent to the bus.
    const bool oldValid = ReadAddressEdit(*this, IDC_BUSADR_OLD, oldAddress) && oldAddress >= 0 && oldAddress <= 255;
    if (!oldValid || !DeviceAnswersAt(this, oldAddress)) {
        ui::MessageBox(this, QStringLiteral("Die alte Busadresse ist im Bussystem nicht vorhanden!"), kProgramCaption,
                       ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    }
    m_oldAddress = oldAddress;
    // The new address must be silent, or two devices would share it. This also catches equal
    // numbers: with 5 as old and new address the device itself answers at 5, and nothing is
    // programmed.
    if (DeviceAnswersAt(this, newAddress)) {
        ui::MessageBox(this, sys::QFormatC("Die neue Busadresse '%d' ist im Bussystem schon vorhanden!", newAddress),
                       kProgramCaption);
        return;
    }
    WaitWithAbort(1000);
    uint8_t data[1] = {static_cast<uint8_t>(newAddress)};
    // Sent to the old address with the new one as its single data byte. The two probes before have
    // put g_probeMode back to 0, so this and the read-back run outside probe mode. The success box
    // needs an answer at the new address that names that same address.
    if (BusTransact(this, CmdSetAddress, 0, 0, data, oldAddress, 1) != ResOk) return;
    uint8_t answer[1] = {};
    if (BusTransact(this, CmdReadAddress, 0, 0, answer, newAddress, 1) != ResOk || answer[0] != newAddress) return;
    ui::MessageBox(this, sys::QFormatC("Die Busadresse '%d' wurde in '%d' geändert!", oldAddress, newAddress),
                   kInformation);
}

void BusadressenDlg::OnScan() {
    if (m_scanning)
        StopScan();
    else
        StartScan();
}

void BusadressenDlg::StartScan() {
    ui::ListBox& list = List(IDC_BUSADR_SCAN_LIST);
    list.ResetContent();
    SetItemText(IDC_BUSADR_SCAN_PROGRESS, QString());
    // The controller has to answer before the scan starts; without it the timer is never set and
    // m_scanning stays false.
    const int code = ProbeDeviceCode(this, kAddressBusController);
    if (code < 0) {
        ui::MessageBox(this, QStringLiteral("Der Buscontroller antwortet nicht!\n\nDer Scannvorgang wird abgebrochen!"),
                       kInformation, ui::MB_OK | ui::MB_ICONWARNING);
        list.ResetContent();
        return;
    }
    list.AddString(sys::QFormatC("%.3d", kAddressBusController) + ControllerText(code));
    m_scanInterval = kScanTickAfterAnswer;
    SetTimer(TiBusScan, m_scanInterval);
    m_scanAddress = 1;
    m_scanCounter = 1;
    SetItemText(IDC_BUSADR_SCAN, QStringLiteral("*** Scannvorgang abbrechen ***"));
    // Set last, when address and counter are ready; until then OnTimer ignores the ticks.
    m_scanning = true;
}

void BusadressenDlg::OnTimer(int timerId) {
    if (timerId != TiBusScan || !m_scanning) return;
    // A box of the probe before is still open: the next address waits for its answer.
    if (BusTransactionRunning()) return;
    // The regular end comes one tick after address 241 was probed and takes the same path as a
    // cancel, including the wait in StopScan.
    if (m_scanAddress > kLastScannedAddress) {
        StopScan();
        return;
    }
    const int code = ProbeDeviceCode(this, m_scanAddress);
    if (code >= 0) List(IDC_BUSADR_SCAN_LIST).AddString(sys::QFormatC("%.3d", m_scanAddress) + DeviceCodeText(code));
    // A silent address has cost a time-out already; the next one follows later.
    m_scanInterval = code >= 0 ? kScanTickAfterAnswer : kScanTickAfterSilence;
    // Set again after every probe, because the pause depends on whether this address answered.
    SetTimer(TiBusScan, m_scanInterval);
    SetItemText(IDC_BUSADR_SCAN_PROGRESS, sys::QFormatC("%d von 241 Adressen gescannt!", m_scanCounter));
    ++m_scanCounter;
    // m_scanAddress is a uint8_t: after 241 it becomes 242 and the next tick ends the scan. A last
    // address of 255 would never be exceeded, since the byte wraps to 0.
    ++m_scanAddress;
}

void BusadressenDlg::StopScan() {
    // Comes before the wait: m_scanning stays true until the end of this method, so a further tick
    // would pass the check in OnTimer.
    KillTimer(TiBusScan);
    SetItemText(IDC_BUSADR_SCAN, QStringLiteral("Scannvorgang wird abgebrochen!"));
    // The devices finish their answers before the controller is asked once more.
    g_probeMode = 1;
    WaitWithAbort(kScanStopWait);
    m_scanAddress = kAddressBusController;
    // The code returned is not used; the controller's line in the list dates from StartScan.
    ProbeDeviceCode(this, m_scanAddress);
    g_probeMode = 0;
    SetItemText(IDC_BUSADR_SCAN, QStringLiteral("Scannvorgang starten"));
    // The rows keep what was typed: the project cannot change while the dialog is open.
    EnableItem(IDC_BUSADR_PROGRAM, true);
    EnableItem(IDC_BUSADR_READ, true);
    m_scanning = false;
}
