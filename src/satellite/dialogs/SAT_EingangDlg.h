#pragma once
// The SAT inputs of a five-slot unit (X, Y, Extern 1-10) or of a two-slot twin
// (1-A, 2-A, 1-B, 2-B): satellite, polarisation and band, LNC oscillator per
// input, the unit's LNC supply, and for the five-slot unit its two DiSEqC
// multiswitches.
#include "platform/ui/Dialog.h"

class SAT_EingangDlg : public ui::Dialog {
public:
    explicit SAT_EingangDlg(ui::Window* parent = nullptr);

    bool OnInitDialog() override;
    // Stores the rows and the supply and closes; a refused row keeps the dialog open.
    void OnOK() override;
    // Leaving by Escape or the close box stores like "&Schließen", so typed
    // rows are never dropped; button 2 here opens the first multiswitch.
    void OnCancel() override { OnOK(); }
    void OnCloseRequest() override { OnOK(); }

private:
    int RowCount() const;
    bool StoreRows();
    void OnInstalled(int sw);
    void OnSwitchFunctions(int sw);
    void OnBandChange(int entry);

    bool m_twin = false;   // the two-slot twin: four rows, no multiswitches
};
