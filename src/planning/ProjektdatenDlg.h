#pragma once
// The project data: location of the head end, number of base units and
// SAT-IF fields, channel raster, bus controller with its modem and TCP/IP
// settings. The dialog works on the store directly; the main window applies
// the result to its windows after OK.
#include "platform/ui/Dialog.h"

#include <QString>

class ProjektdatenDlg : public ui::Dialog {
public:
    explicit ProjektdatenDlg(ui::Window* owner = nullptr);

    bool OnInitDialog() override;
    // Loading fills the controls from the store; saving writes them back.
    void DoDataExchange(bool save) override;
    // Enables the controls that the chosen bus controller and boxes allow.
    void UpdateEnabling();

    // The question asked before the configuration of units keep+1 .. count is dropped.
    static QString DropUnitsQuestion(int keep, int count);

private:
    void FillChoices();
    void FillChannelRasterChoice();
    void OnBusSystemClicked();
    void OnGenerationSelected();
    void OnModemTypeSelected();
    void OnStorePasswordClicked();
    void OnChannelRasterSelected();
    void OnUnitCountSelected();
    void DropUnits(int keep, int count);
    int SelectionOr(int id, int fallback) const;
    void LoadControls();
    void StoreControls();
    bool ReadControllerIp(QString& ip);
};
