#pragma once
// "PC-Optionen": the USB adapter or a COM port 1..50 as the PC's way to the
// bus. The dialog only edits its two members; the caller stores the choice.
#include "platform/ui/Dialog.h"

class Seri_Portdlg : public ui::Dialog {
public:
    explicit Seri_Portdlg(ui::Window* parent = nullptr);

    bool useUsb = false;
    int comPort = 1;   // 1..50

    bool OnInitDialog() override;
    void OnOK() override;

private:
    void UpdateEnabling();
};
