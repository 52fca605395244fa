#pragma once
// "Quelle für das RDS-Zeitsignal (CT)": where an FM card takes the RDS clock
// from (the RDS data of a received programme or the TDT of a tuner), read
// from and written to the card, with the time of its last synchronisation.
#include "platform/ui/Dialog.h"

class RDS_Zeitsignal : public ui::Dialog {
public:
    explicit RDS_Zeitsignal(ui::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    void OnRead();
    void OnWrite();
    // 1 when the card's software knows the time signal (after a box when not).
    bool PassesVersionGate();

private:
    void LoadControls();
    void StoreControls();
    void EnableCombos();
};
