#pragma once
// The 16 SAT inputs of the 16-input, eight-slot, one-slot and external base
// units, the mode of the SAT distribution field that feeds inputs 11-16, and
// the unit's 12 V remote supplies as the hardware configuration has them.
// Every change leaves the unit's hardware configuration due for the next
// transfer; button 2 programs it at once.
#include "platform/ui/Dialog.h"

class SAT_EingangM16Dlg : public ui::Dialog {
public:
    explicit SAT_EingangM16Dlg(ui::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    // Button 2 programs the unit: Escape and the close box store like
    // "&Schließen" instead, so nothing typed is lost and nothing is sent.
    void OnCancel() override { OnOK(); }
    void OnCloseRequest() override { OnOK(); }

private:
    int DeviceType() const;
    int InputCount() const;
    void ArrangeDistributionField();
    void ShowInput(int n, bool show);
    void EnableInput(int n, bool on);
    bool StoreAll();
    void OnChanged();
    void OnBandChange(int n);
    void OnFieldInstalled();
    void OnMode();
    void OnProgramNow();
};
