#pragma once
// The DiSEqC settings of one of the two multiswitches of a five-slot unit
// (Extern 1-5 or Extern 6-10): DiSEqC 2.0, and per input the supply voltage
// with or without the 22 kHz tone and the satellite position. The unit's
// multiswitch control keeps the first switch's bytes only, so the box
// exchanges exist for the first switch; the second is planned in the project.
#include <cstddef>
#include <cstdint>

#include "platform/ui/Dialog.h"

class DiseqcDlg : public ui::Dialog {
public:
    explicit DiseqcDlg(ui::Window* parent = nullptr);

    // 0 for Extern 1-5, 1 for Extern 6-10; before the dialog is shown.
    void SetInputIndex(int index) { m_switch = index == 1 ? 1 : 0; }

    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowSettings();
    void StoreSettings();
    void OnDiseqc20();
    void OnReadBox();
    void OnProgramBox();
    void LockSystems(bool diseqc20);
    uint8_t* Settings() const;
    size_t Offset(size_t field) const;

    int m_switch = 0;
};
