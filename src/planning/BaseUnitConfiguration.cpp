/*
 * Moves a base unit's hardware settings between the dialog's controls, the unit header in g_units
 * and the unit on the bus. StoreValues takes the controls into the header, and
 * TransferUnitHardwareConfig carries the header to or from the unit, so programming from the
 * dialog needs the store first. g_unitConfigPending links the two: a changed setting raises it and
 * a completed transfer clears it. The power-supply and bus-address buttons exchange their values
 * with the unit directly, not through the header. m_filling keeps the dialog's own set-up from
 * counting as a change.
 */
#include "planning/BaseUnitConfiguration.h"

#include <QString>
#include <cstring>

#include "bus/BusTransact.h"
#include "bus/BusUtilities.h"
#include "model/Store.h"
#include "planning/BusAddressDlg.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

namespace {

// Supply-configuration bits of the unit header.
constexpr uint8_t kSupplyLnc = 0x10;
constexpr uint8_t kSupplyRf = 0x20;
constexpr uint8_t kFanConstant = 0x40;
constexpr uint8_t kFieldModeFlag = 0x01;
// Stored as "missing" but sent as "installed" (kFieldInstalledBit), so the meaning is inverted in
// both directions of the transfer and again for the check box.
constexpr uint8_t kFieldMissingFlag = 0x02;
constexpr uint8_t kTwoSuppliesFlag = 0x80;

// The two bytes of bus commands 0xF0 and 0xF1.
constexpr uint8_t kSentAlways0 = 0x08;
constexpr uint8_t kFieldModeBit = 0x10;
constexpr uint8_t kFieldInstalledBit = 0x20;
constexpr uint8_t kTwoSuppliesBit = 0x80;
constexpr uint8_t kSentAlways1 = 0x15;
constexpr uint8_t kLncBit = 0x02;
constexpr uint8_t kRfBit = 0x08;
constexpr uint8_t kFanBit = 0x20;
// The power-supply buttons' layout of the same commands.
constexpr uint8_t kPowerSupplyConfig = 0x40;

// Units older than this version cannot switch the 12 V supplies themselves.
constexpr int kFirstRemoteSupplyVersion = 20;
// Unit versions whose description can be read and written.
constexpr int kFirstNamedVersion = 49;
constexpr int kLastNamedVersion = 143;

const QString kInformation = QStringLiteral("Information");
const QString kInformationExcl = QStringLiteral("Information!");

// Called in the constructor's argument for ui::Dialog, so the template is registered before the
// base class receives its id.
int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_BASE_UNIT_CONFIGURATION, [] {
        using ui::Kind;
        ui::DialogTemplate t;
        t.resourceId = IDD_BASE_UNIT_CONFIGURATION;
        t.caption = QStringLiteral("Hardwarekonfiguration");
        t.cx = 290;
        t.cy = 222;
        t.controls = {
            {-1, Kind::GroupBox, QStringLiteral("Beschreibung der Grundeinheit (max. 16 Zeichen)"), 7, 7, 137, 32, 0, 0},
            {IDC_HWCFG_DESCRIPTION, Kind::Edit, QString(), 14, 19, 120, 12, 0, 16},
            {IDC_HWCFG_FIELD_GROUP, Kind::GroupBox, QStringLiteral("SAT-Verteilfeld (KWL 616)"), 149, 7, 134, 32, 0, 0},
            {IDC_HWCFG_FIELD_INSTALLED, Kind::CheckBox, QStringLiteral("installiert"), 156, 20, 100, 10, 0, 0},
            {IDC_HWCFG_SUPPLY_GROUP, Kind::GroupBox, QStringLiteral("Fernspeisung (12V) / ab M16-Version 14.xx"), 7, 44,
             134, 44, 0, 0},
            {IDC_HWCFG_LNC_SUPPLY, Kind::CheckBox, QStringLiteral("LNC-Eingänge"), 14, 57, 110, 10, 0, 0},
            {IDC_HWCFG_RF_SUPPLY, Kind::CheckBox, QStringLiteral("HF-Ausgang"), 14, 71, 110, 10, 0, 0},
            {IDC_HWCFG_FAN_GROUP, Kind::GroupBox, QStringLiteral("Lüfterdrehzahl"), 149, 44, 134, 44, 0, 0},
            {IDC_HWCFG_FAN, Kind::Combo, QString(), 156, 58, 110, 60, ui::S_DROPLIST, 0},
            {IDC_HWCFG_MODE_LABEL, Kind::Label, QStringLiteral("Mode:"), 156, 75, 30, 8, ui::S_HIDDEN, 0},
            {IDC_HWCFG_MODE, Kind::Combo, QString(), 190, 73, 76, 60, ui::S_DROPLIST | ui::S_HIDDEN, 0},
            {-1, Kind::GroupBox, QStringLiteral("Busadresse der Grundeinheit (Bereich: 1-20, 241)"), 7, 93, 276, 32, 0,
             0},
            {-1, Kind::Label, QStringLiteral("Busadresse:"), 14, 107, 44, 8, 0, 0},
            {IDC_HWCFG_ADDRESS, Kind::Edit, QString(), 60, 105, 30, 12, ui::S_NUMBER, 3},
            {IDC_HWCFG_PROGRAM_ADDRESS, Kind::Button, QStringLiteral("Busadresse &programmieren"), 98, 104, 88, 14, 0, 0},
            {IDC_HWCFG_READ_ADDRESS, Kind::Button, QStringLiteral("Unbekannte Busadresse &lesen"), 190, 104, 88, 14, 0, 0},
            {-1, Kind::GroupBox, QStringLiteral("Netzteilkonfiguration"), 7, 130, 276, 46, 0, 0},
            {IDC_HWCFG_POWER_ONE, Kind::Radio, QStringLiteral("1 Netzteil installiert"), 14, 143, 100, 10, ui::S_GROUP, 0},
            {IDC_HWCFG_POWER_TWO, Kind::Radio, QStringLiteral("2 Netzteile installiert"), 14, 157, 100, 10, 0, 0},
            {IDC_HWCFG_READ_POWER, Kind::Button, QStringLiteral("Konfiguration &lesen"), 150, 140, 128, 14, ui::S_GROUP, 0},
            {IDC_HWCFG_PROGRAM_POWER, Kind::Button, QStringLiteral("Konfiguration &programmieren"), 150, 157, 128, 14, 0,
             0},
            {IDC_HWCFG_PROGRAM_NOW, Kind::Button,
             QStringLiteral("&Änderungen jetzt schon in die\nGrundeinheit programmieren."), 7, 182, 134, 24,
             ui::S_HIDDEN, 0},
            {ui::IDOK, Kind::Button, QStringLiteral("&Schließen"), 233, 200, 50, 14, ui::S_DEFAULT, 0},
        };
        return t;
    });
    return IDD_BASE_UNIT_CONFIGURATION;
}

UnitHeader& Header(int unit) { return g_units[unit].header; }

// When programming, builds the two command bytes from the header; in the other direction, decodes
// the unit's two bytes into it. The caller must have read the unit version into g_hardwareInfo
// beforehand, because the 12 V check relies on it. Returns the result of the bus transaction.
int TransferSupplyConfig(ui::Window* owner, int direction, int unit, int address) {
    UnitHeader& h = Header(unit);
    const HardwareInfo& hw = g_hardwareInfo[unit];
    uint8_t bytes[2] = {};
    if (direction == kHardwareConfigProgram) {
        uint8_t supply = h.U8(UnitHeader::kSupplyFlags);
        if ((supply & (kSupplyLnc | kSupplyRf)) && hw.U8(HardwareInfo::kUnitVersion) < kFirstRemoteSupplyVersion) {
            ui::MessageBox(owner,
                           QStringLiteral("Diese Funktion wird von der angeschlossenen Grundeinheit\nnicht "
                                          "unterstützt!\n\nBitte setzen Sie die entsprechenden Steckbrücken auf dem "
                                          "Mainboard!"),
                           sys::QFormatC("%d. Grundeinheit - 12V-Fernspeisung (LNC-Eingänge / HF-Ausgang)", unit + 1),
                           ui::MB_OK | ui::MB_ICONINFORMATION);
            // Cleared both in the local copy, so that the bytes below ask for no 12 V supply, and
            // in the header, so that the project no longer claims one. The fan bit stays, and
            // programming goes on after the box.
            supply &= static_cast<uint8_t>(~(kSupplyLnc | kSupplyRf));
            h.SetU8(UnitHeader::kSupplyFlags, supply);
        }
        const uint8_t flags = h.U8(UnitHeader::kUnitFlags);
        // With the field mode set and the field present, this is 0x08 | 0x10 | 0x20 = 0x38. The
        // two-supplies flag is not sent from here; OnProgramPowerSupplies writes that setting in a
        // layout of its own.
        bytes[0] = static_cast<uint8_t>(kSentAlways0 | ((flags & kFieldModeFlag) ? kFieldModeBit : 0) |
                                        ((flags & kFieldMissingFlag) ? 0 : kFieldInstalledBit));
        // LNC supply on, RF supply off and a constant fan give 0x15 | 0x02 | 0x20 = 0x37. The
        // three option bits do not overlap the fixed 0x15.
        bytes[1] = static_cast<uint8_t>(kSentAlways1 | ((supply & kSupplyLnc) ? kLncBit : 0) |
                                        ((supply & kSupplyRf) ? kRfBit : 0) | ((supply & kFanConstant) ? kFanBit : 0));
        return BusTransact(owner, CmdWriteSupplyConfig, unit, 0, bytes, address, sizeof bytes);
    }
    const int r = BusTransact(owner, CmdReadSupplyConfig, unit, 0, bytes, address, sizeof bytes);
    // Leaving before the header is touched keeps its old values when the read fails.
    if (r != ResOk) return r;
    // Only the three flags that the answer carries are cleared and set anew; the other bits of the
    // flag byte keep their stored values.
    uint8_t flags = h.U8(UnitHeader::kUnitFlags) & static_cast<uint8_t>(~(kFieldModeFlag | kFieldMissingFlag | kTwoSuppliesFlag));
    if (bytes[0] & kFieldModeBit) flags |= kFieldModeFlag;
    if (!(bytes[0] & kFieldInstalledBit)) flags |= kFieldMissingFlag;
    if (bytes[0] & kTwoSuppliesBit) flags |= kTwoSuppliesFlag;
    h.SetU8(UnitHeader::kUnitFlags, flags);
    uint8_t supply = h.U8(UnitHeader::kSupplyFlags) & static_cast<uint8_t>(~(kSupplyLnc | kSupplyRf | kFanConstant));
    if (bytes[1] & kLncBit) supply |= kSupplyLnc;
    if (bytes[1] & kRfBit) supply |= kSupplyRf;
    if (bytes[1] & kFanBit) supply |= kFanConstant;
    h.SetU8(UnitHeader::kSupplyFlags, supply);
    return ResOk;
}

}  // namespace

// Returns 0 for an invalid unit or a failed bus transaction and 1 otherwise. A 1 does not prove
// that anything was transferred: it is also the answer for a device type without this
// configuration, and for a call with always at 0 while no change is pending.
int TransferUnitHardwareConfig(ui::Window* owner, int direction, int unit, int always) {
    if (unit < 0 || unit >= kMaxUnits) return 0;
    const int device = Header(unit).U8(UnitHeader::kDeviceType);
    if (device != kDevice16Input && device != kDeviceEightSlot && device != kDeviceOneSlot) return 1;
    if (!always && !g_unitConfigPending) return 1;
    const bool program = direction == kHardwareConfigProgram;
    const int address = g_project.BusAddress(unit);
    HardwareInfo& hw = g_hardwareInfo[unit];
    // Has to come first, as the later steps depend on these two bytes: the first decides in
    // TransferSupplyConfig about the 12 V supplies, the second decides below whether the unit name
    // is transferred.
    if (BusTransact(owner, CmdReadVersion, unit, 0, hw.At(HardwareInfo::kUnitVersion), address, 2) != ResOk) return 0;

    const bool oneSlot = device == kDeviceOneSlot;
    const int inputs = oneSlot ? 2 : kSatInputsPerUnit;
    for (int i = 0; i < inputs; ++i) {
        uint8_t target[1] = {1};   // the base unit, not a SAT-IF field
        // The first failure ends the transfer. Entries handled before it are not rolled back, so a
        // failed call can leave the configuration partly transferred.
        if (BusTransact(owner, program ? CmdWriteInputEntry : CmdReadInputEntry, unit, i, target, address, 1) != ResOk)
            return 0;
    }
    const int version = hw.U8(HardwareInfo::kUnitVersion + 1);
    // For units other than one-slot devices both limits are inclusive: versions 49 and 143
    // transfer the name, 48 and 144 skip it. Skipping is no error, and the call can still return
    // 1.
    if (oneSlot || (version >= kFirstNamedVersion && version <= kLastNamedVersion))
        if (BusTransact(owner, program ? CmdWriteUnitName : CmdReadUnitName, unit, 1, nullptr, address, 0) != ResOk)
            return 0;
    // One-slot devices have no supply step, which matches OnInitDialog hiding the supply and fan
    // controls for them.
    if (!oneSlot && TransferSupplyConfig(owner, direction, unit, address) != ResOk) return 0;
    // Reached only when no step has failed. After an early return the mark stays as it was, so a
    // pending change is tried again by the next call, even with always at 0. Reading clears it as
    // well as programming.
    g_unitConfigPending = 0;
    return 1;
}

// --- The dialog ----------------------------------------------------------------------

BaseUnitConfiguration::BaseUnitConfiguration(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {
    using ui::Notify;
    // These four controls only report that something changed; their values reach the header later
    // through StoreValues. The field check box has its own handler because it writes the header at
    // once. The address edit has none, so typing an address does not offer the "program now"
    // button.
    On(IDC_HWCFG_DESCRIPTION, Notify::EditChange, &BaseUnitConfiguration::OnSettingChanged);
    On(IDC_HWCFG_LNC_SUPPLY, Notify::Clicked, &BaseUnitConfiguration::OnSettingChanged);
    On(IDC_HWCFG_RF_SUPPLY, Notify::Clicked, &BaseUnitConfiguration::OnSettingChanged);
    On(IDC_HWCFG_FAN, Notify::SelChange, &BaseUnitConfiguration::OnSettingChanged);
    On(IDC_HWCFG_FIELD_INSTALLED, Notify::Clicked, &BaseUnitConfiguration::OnFieldInstalled);
    On(IDC_HWCFG_PROGRAM_NOW, Notify::Clicked, &BaseUnitConfiguration::OnProgramNow);
    On(IDC_HWCFG_READ_POWER, Notify::Clicked, &BaseUnitConfiguration::OnReadPowerSupplies);
    On(IDC_HWCFG_PROGRAM_POWER, Notify::Clicked, &BaseUnitConfiguration::OnProgramPowerSupplies);
    On(IDC_HWCFG_PROGRAM_ADDRESS, Notify::Clicked, &BaseUnitConfiguration::OnProgramAddress);
    On(IDC_HWCFG_READ_ADDRESS, Notify::Clicked, &BaseUnitConfiguration::OnReadAddress);
}

int BaseUnitConfiguration::DeviceType() const { return Header(g_currentUnit).U8(UnitHeader::kDeviceType); }

bool BaseUnitConfiguration::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // Filling the controls can raise the same notifications as user input; while this is set,
    // OnSettingChanged ignores them. Without it, opening the dialog could mark a configuration as
    // pending.
    m_filling = true;
    const int unit = g_currentUnit;
    const UnitHeader& h = Header(unit);
    const int device = DeviceType();
    SetWindowText(sys::QFormatC("Hardwarekonfiguration der %d. Grundeinheit", unit + 1));
    ui::ComboBox& fan = Combo(IDC_HWCFG_FAN);
    fan.ResetContent();
    fan.AddString(QStringLiteral(" temperaturgesteuert"));
    fan.AddString(QStringLiteral(" konstant"));
    SetItemText(IDC_HWCFG_DESCRIPTION, h.Text(UnitHeader::kUnitName));
    UpdateControls();
    // Read only after UpdateControls, which sets this byte to 0 for an external device; a value
    // fetched earlier could show supplies that are no longer stored.
    const uint8_t supply = Header(unit).U8(UnitHeader::kSupplyFlags);
    CheckButton(IDC_HWCFG_LNC_SUPPLY, (supply & kSupplyLnc) ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    CheckButton(IDC_HWCFG_RF_SUPPLY, (supply & kSupplyRf) ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    fan.SetCurSel((supply & kFanConstant) ? 1 : 0);

    if (device == kDeviceEightSlot) {
        SetItemText(IDC_HWCFG_SUPPLY_GROUP, QStringLiteral("Fernspeisung (12V) / ab W-8 Version 14.xx"));
        SetItemText(IDC_HWCFG_FAN_GROUP, QStringLiteral("Lüfterdrehzahl / ab W-8 Ver. xx.35"));
        // Hiding does not uncheck: the RF box may still carry a stored bit, which is why
        // StoreValues leaves it out for this device type.
        for (int id : {IDC_HWCFG_RF_SUPPLY, IDC_HWCFG_READ_POWER, IDC_HWCFG_PROGRAM_POWER, IDC_HWCFG_POWER_TWO})
            ShowItem(id, false);
        CheckButton(IDC_HWCFG_POWER_ONE, ui::BST_CHECKED);
    } else {
        SetItemText(IDC_HWCFG_SUPPLY_GROUP, QStringLiteral("Fernspeisung (12V) / ab M16 Version 14.xx"));
        SetItemText(IDC_HWCFG_FAN_GROUP, QStringLiteral("Lüfterdrehzahl / ab M16 Ver. xx.35"));
    }
    if (device == kDeviceOneSlot) {
        // StoreValues also reads hidden boxes for a one-slot device, so they are unchecked here to
        // have both supply bits stored as 0.
        CheckButton(IDC_HWCFG_LNC_SUPPLY, ui::BST_UNCHECKED);
        CheckButton(IDC_HWCFG_RF_SUPPLY, ui::BST_UNCHECKED);
        for (int id : {IDC_HWCFG_LNC_SUPPLY, IDC_HWCFG_RF_SUPPLY, IDC_HWCFG_FIELD_GROUP, IDC_HWCFG_FIELD_INSTALLED,
                       IDC_HWCFG_SUPPLY_GROUP, IDC_HWCFG_FAN_GROUP, IDC_HWCFG_FAN, IDC_HWCFG_READ_POWER,
                       IDC_HWCFG_PROGRAM_POWER, IDC_HWCFG_POWER_TWO})
            ShowItem(id, false);
        CheckButton(IDC_HWCFG_POWER_ONE, ui::BST_CHECKED);
    }
    SetItemInt(IDC_HWCFG_ADDRESS, g_project.BusAddress(unit));
    ShowItem(IDC_HWCFG_PROGRAM_NOW, false);
    // These stay disabled until OnReadPowerSupplies has had an answer from the unit, so the radio
    // buttons show its real state before it can be programmed.
    for (int id : {IDC_HWCFG_POWER_ONE, IDC_HWCFG_POWER_TWO, IDC_HWCFG_PROGRAM_POWER}) EnableItem(id, false);
    // An external device has no editable bus address here; StoreValues accordingly neither checks
    // nor stores one for it.
    if (device == kDeviceExternal)
        for (int id : {IDC_HWCFG_ADDRESS, IDC_HWCFG_PROGRAM_ADDRESS, IDC_HWCFG_READ_ADDRESS, IDC_HWCFG_READ_POWER})
            EnableItem(id, false);
    m_filling = false;
    return true;
}

// Changes the header as well as the controls: it forces the values that the device type dictates.
// Code that shows or copies header values should therefore run after it, as OnInitDialog does with
// the supply byte.
void BaseUnitConfiguration::UpdateControls() {
    UnitHeader& h = Header(g_currentUnit);
    const int device = DeviceType();
    if (device == kDeviceEightSlot || device == kDeviceExternal) {
        EnableItem(IDC_HWCFG_FIELD_INSTALLED, false);
        // Eight-slot and external devices count as having no distribution field, whatever was
        // stored before.
        h.SetU8(UnitHeader::kUnitFlags, h.U8(UnitHeader::kUnitFlags) | kFieldMissingFlag);
    }
    if (device == kDeviceExternal) {
        EnableItem(IDC_HWCFG_LNC_SUPPLY, false);
        EnableItem(IDC_HWCFG_RF_SUPPLY, false);
        h.SetU8(UnitHeader::kSupplyFlags, 0);
    }
    CheckButton(IDC_HWCFG_FIELD_INSTALLED,
                (h.U8(UnitHeader::kUnitFlags) & kFieldMissingFlag) ? ui::BST_UNCHECKED : ui::BST_CHECKED);
}

void BaseUnitConfiguration::OnSettingChanged() {
    if (m_filling || DeviceType() == kDeviceExternal) return;
    ShowItem(IDC_HWCFG_PROGRAM_NOW, true);
    // Lets a later TransferUnitHardwareConfig call with always at 0 do its work; without this mark
    // such a call returns at once.
    g_unitConfigPending = 1;
}

// Writes to the header at the click, not when the dialog closes. StoreValues takes its comparison
// copy later and cannot see this change, so the project has to be marked as modified here.
void BaseUnitConfiguration::OnFieldInstalled() {
    UnitHeader& h = Header(g_currentUnit);
    uint8_t flags = h.U8(UnitHeader::kUnitFlags);
    if (IsButtonChecked(IDC_HWCFG_FIELD_INSTALLED) == ui::BST_CHECKED)
        flags &= static_cast<uint8_t>(~kFieldMissingFlag);
    else
        flags |= kFieldMissingFlag;
    h.SetU8(UnitHeader::kUnitFlags, flags);
    g_projectModified = 1;
    // Applies the rules of the device type again and sets the box from the stored flag, so the
    // display and the header agree.
    UpdateControls();
    OnSettingChanged();
}

// Checks the address before writing anything: on false, the header and the project are unchanged
// by this call and the focus is in the address field. An external device skips the check, leaving
// address at 0, which is then not stored.
bool BaseUnitConfiguration::StoreValues() {
    const int unit = g_currentUnit;
    int address = 0;
    // A typed address that is no valid one is not taken into the project.
    if (DeviceType() != kDeviceExternal && (!ReadAddressEdit(*this, IDC_HWCFG_ADDRESS, address) || !IsUnitBusAddress(address))) {
        ui::MessageBox(this,
                       sys::QFormatC("Die Busadresse der %d. Grundeinheit ist ungültig!\n\nGültiger Adressbereich: "
                                     "1-20, 241 !",
                                     unit + 1),
                       QStringLiteral("Ungültige Busadresse!"), ui::MB_OK | ui::MB_ICONWARNING);
        EditItem(IDC_HWCFG_ADDRESS).SetFocus();
        return false;
    }
    UnitHeader& h = Header(unit);
    // A full copy from before the writes, against which the memcmp below detects a real change. It
    // must stay above SetText and SetU8, or the two would always match.
    const UnitHeader before = h;
    // The bus address lies in g_project, outside the header, so it needs a comparison of its own.
    const uint8_t addressBefore = g_project.BusAddress(unit);
    h.SetText(UnitHeader::kUnitName, GetItemText(IDC_HWCFG_DESCRIPTION));
    uint8_t supply = 0;
    if (IsButtonChecked(IDC_HWCFG_LNC_SUPPLY) == ui::BST_CHECKED) supply |= kSupplyLnc;
    if (DeviceType() != kDeviceEightSlot && IsButtonChecked(IDC_HWCFG_RF_SUPPLY) == ui::BST_CHECKED) supply |= kSupplyRf;
    if (Combo(IDC_HWCFG_FAN).GetCurSel() == 1) supply |= kFanConstant;
    h.SetU8(UnitHeader::kSupplyFlags, supply);
    if (DeviceType() != kDeviceExternal) g_project.SetBusAddress(unit, static_cast<uint8_t>(address));
    // Only a real change: "Neu" and "Beenden" then ask before the values are lost.
    if (std::memcmp(before.At(0), h.At(0), sizeof(UnitHeader)) != 0 || g_project.BusAddress(unit) != addressBefore)
        g_projectModified = 1;
    return true;
}

// An invalid address keeps the dialog open.
void BaseUnitConfiguration::OnOK() {
    if (!StoreValues()) return;
    EndDialog(ui::IDOK);
}

// The order matters: the transfer sends what the header holds, so the controls are stored first.
// Passing 1 for always makes it run even when no change is pending. If a step fails, the button
// stays visible for another try.
void BaseUnitConfiguration::OnProgramNow() {
    if (!StoreValues()) return;
    if (!DetectBaseUnitType(this)) return;
    if (!TransferUnitHardwareConfig(this, kHardwareConfigProgram, g_currentUnit, 1)) return;
    ui::MessageBox(this, QStringLiteral("Parameter erfolgreich programmiert!"), kInformation,
                   ui::MB_OK | ui::MB_ICONINFORMATION);
    ShowItem(IDC_HWCFG_PROGRAM_NOW, false);
}

// Shows the answer in the radio buttons only; the header's two-supplies flag is not set from these
// bytes, unlike in TransferSupplyConfig. A failed read leaves the buttons as they were.
void BaseUnitConfiguration::OnReadPowerSupplies() {
    if (!DetectBaseUnitType(this)) return;
    uint8_t bytes[2] = {};
    const int unit = g_currentUnit;
    if (BusTransact(this, CmdReadSupplyConfig, unit, 0, bytes, g_project.BusAddress(unit), sizeof bytes) != ResOk)
        return;
    const bool two = (bytes[0] & kTwoSuppliesBit) != 0;
    CheckButton(IDC_HWCFG_POWER_TWO, two ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    CheckButton(IDC_HWCFG_POWER_ONE, two ? ui::BST_UNCHECKED : ui::BST_CHECKED);
    for (int id : {IDC_HWCFG_POWER_ONE, IDC_HWCFG_POWER_TWO, IDC_HWCFG_PROGRAM_POWER}) EnableItem(id, true);
}

void BaseUnitConfiguration::OnProgramPowerSupplies() {
    const bool two = IsButtonChecked(IDC_HWCFG_POWER_TWO) == ui::BST_CHECKED;
    // Uses the same command as TransferSupplyConfig, but with kPowerSupplyConfig in the first
    // byte: 0x40 for one supply, 0xC0 for two. The second byte is 0, so no supply or fan setting
    // goes along.
    uint8_t bytes[2] = {static_cast<uint8_t>(kPowerSupplyConfig | (two ? kTwoSuppliesBit : 0)), 0};
    const int unit = g_currentUnit;
    if (BusTransact(this, CmdWriteSupplyConfig, unit, 0, bytes, g_project.BusAddress(unit), sizeof bytes) != ResOk)
        return;
    ui::MessageBox(this, QStringLiteral("Netzteilkonfiguration erfolgreich programmiert!"), kInformation,
                   ui::MB_OK | ui::MB_ICONINFORMATION);
}

// Gives the connected unit a new address in steps that build on each other: check that the number
// is valid and free, read the present address, write the new one to it, then read back at the new
// address. The project is not changed here; StoreValues takes over the typed address.
void BaseUnitConfiguration::OnProgramAddress() {
    int newAddress = 0;
    if (!ReadAddressEdit(*this, IDC_HWCFG_ADDRESS, newAddress) || !IsUnitBusAddress(newAddress)) {
        ui::MessageBox(this,
                       QStringLiteral("Die neue Busadresse ist ungültig!") +
                           QStringLiteral("\n\n Gültiger Adressbereich: 1-20, 241 !"),
                       QStringLiteral("Ungültige Busadresse!"), ui::MB_OK | ui::MB_ICONWARNING);
        EditItem(IDC_HWCFG_ADDRESS).SetFocus();
        return;
    }
    // The steps below read the present address through kAddressSingleDevice, which relies on a
    // single unit being connected.
    if (ui::MessageBox(this, QStringLiteral("Es darf nur eine Grundeinheit angeschlossen sein!"),
                       QStringLiteral("Busadresse lesen"), ui::MB_OKCANCEL) != ui::IDOK)
        return;
    // This also stops when the connected unit itself already has the typed address, since it then
    // answers the probe.
    if (DeviceAnswersAt(this, newAddress)) {
        ui::MessageBox(this, sys::QFormatC("Die neue Busadresse '%d' ist im Bussystem schon vorhanden!", newAddress),
                       QStringLiteral("Busadresse programmieren!"));
        return;
    }
    WaitWithAbort(1000);
    const int unit = g_currentUnit;
    uint8_t old[1] = {};
    // The set command has to go to the address the unit has now, which may differ from the one in
    // the project, so it is asked for first.
    if (BusTransact(this, CmdReadAddress, unit, 0, old, kAddressSingleDevice, 1) != ResOk) return;
    uint8_t data[1] = {static_cast<uint8_t>(newAddress)};
    if (BusTransact(this, CmdSetAddress, unit, 0, data, old[0], 1) != ResOk) return;
    uint8_t answer[1] = {};
    // Success is reported only when the unit answers at the new address and names that same
    // number.
    if (BusTransact(this, CmdReadAddress, unit, 0, answer, newAddress, 1) != ResOk || answer[0] != newAddress) return;
    ui::MessageBox(this, sys::QFormatC("Die Busadresse '%d' wurde auf '%d' geändert!", old[0], newAddress),
                   kInformationExcl);
}

// For information only: the address found is shown but goes neither into the edit field nor into
// the project. A negative result stands for no device, so 0 would still be shown as an address.
void BaseUnitConfiguration::OnReadAddress() {
    if (ui::MessageBox(this, QStringLiteral("Es darf nur ein Gerät angeschlossen sein!"),
                       QStringLiteral("Busadresse lesen"), ui::MB_OKCANCEL) != ui::IDOK)
        return;
    const int address = ReadSingleDeviceAddress(this);
    ui::MessageBox(this,
                   address >= 0 ? sys::QFormatC("Busadresse des angeschlossenen Gerätes: '%d'", address)
                                : QStringLiteral("Kein Gerät erkannt!\n\nBitte überprüfen Sie die Verbindungen!"),
                   kInformationExcl, ui::MB_OK | ui::MB_ICONINFORMATION);
}
