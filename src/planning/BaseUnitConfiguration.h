#pragma once
// The hardware configuration of a base unit: its description, SAT inputs,
// 12 V remote powering, fan, SAT distribution field and power supplies;
// the dialog that edits them for the current unit and the transfer that
// reads or programs them with the unit.
#include "platform/ui/Dialog.h"

inline constexpr int IDD_BASE_UNIT_CONFIGURATION = 266;
inline constexpr int IDC_HWCFG_POWER_TWO = 2111;
inline constexpr int IDC_HWCFG_DESCRIPTION = 2113;
inline constexpr int IDC_HWCFG_POWER_ONE = 2114;
inline constexpr int IDC_HWCFG_READ_POWER = 2115;
inline constexpr int IDC_HWCFG_PROGRAM_POWER = 2116;
inline constexpr int IDC_HWCFG_LNC_SUPPLY = 2117;
inline constexpr int IDC_HWCFG_RF_SUPPLY = 2118;
inline constexpr int IDC_HWCFG_FIELD_GROUP = 2119;
inline constexpr int IDC_HWCFG_FIELD_INSTALLED = 2120;
inline constexpr int IDC_HWCFG_MODE_LABEL = 2121;
inline constexpr int IDC_HWCFG_MODE = 2122;
inline constexpr int IDC_HWCFG_PROGRAM_NOW = 2123;
inline constexpr int IDC_HWCFG_SUPPLY_GROUP = 2124;
inline constexpr int IDC_HWCFG_ADDRESS = 2125;
inline constexpr int IDC_HWCFG_PROGRAM_ADDRESS = 2126;
inline constexpr int IDC_HWCFG_READ_ADDRESS = 2127;
inline constexpr int IDC_HWCFG_FAN_GROUP = 2128;
inline constexpr int IDC_HWCFG_FAN = 2129;

// Directions of TransferUnitHardwareConfig: the bus commands of the SAT inputs.
inline constexpr int kHardwareConfigRead = 0x50;
inline constexpr int kHardwareConfigProgram = 0x51;

// Reads or programs the unit's version, SAT inputs, description and supply
// configuration; only for the 16-input, eight-slot and one-slot units, and
// only when always is set or a setting changed since the last transfer.
// 1 on success or when nothing had to be done, 0 after a failed transaction.
int TransferUnitHardwareConfig(ui::Window* owner, int direction, int unit, int always);

class BaseUnitConfiguration : public ui::Dialog {
public:
    explicit BaseUnitConfiguration(ui::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

private:
    void UpdateControls();
    void OnSettingChanged();
    void OnFieldInstalled();
    // Copies the controls into the unit; false when the address is refused.
    bool StoreValues();
    void OnProgramNow();
    void OnReadPowerSupplies();
    void OnProgramPowerSupplies();
    void OnProgramAddress();
    void OnReadAddress();
    int DeviceType() const;

    bool m_filling = false;   // the dialog is filling its controls: no change of the user's
};
