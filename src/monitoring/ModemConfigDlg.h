#pragma once
// "Buscontrollerkonfiguration": the bus controller's type and version, its
// identification code, call acceptance and SIM PIN; opens the SMS alarm and
// time-partitioning dialogs, and reads or programs the whole bus-controller
// block (the fourth generation through the project file on the LAN).
#include <QString>

#include "model/StoreRecords.h"
#include "platform/ui/Dialog.h"

class ModemConfigDlg : public ui::Dialog {
public:
    explicit ModemConfigDlg(ui::Window* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;
    void OnOK() override;
    void OnCancel() override;

    void OnProgram();           // "Buscontroller programmieren"
    void OnRead();              // "Buscontroller auslesen"
    void OnAlarm();             // ">> Alarmierung definieren"
    void OnSwitchingTimes();    // " >> Schaltzeiten definieren"
    void OnTransferProject();   // "Projekt auf NK 4 übertragen"
    // The block into the controls.
    void ShowBlock();

private:
    int Generation() const;
    void SetGeneration(int generation);
    int Transact(int command, int value = 0, void* buffer = nullptr, int size = 0);
    void SetProgress(int pos);
    void ShowVersion();
    bool ReadVersion();
    // The three edited fields into the block.
    void StoreControls();
    bool ReadController();
    // Steps 5-12 of programming; false when a transaction failed.
    bool ProgramController(int generation);
    void ShowProgrammed(int generation);

    QString m_ident;
    QString m_pin;
    int m_ring = 0;
    BusControllerBlock m_opening{};
};
