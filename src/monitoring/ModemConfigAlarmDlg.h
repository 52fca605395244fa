#pragma once
// "SMS-Alarmmeldung": which conditions make the bus controller send an SMS,
// the three SMS numbers, the e-mail alarm through an SMS service number and
// the info text that goes with each SMS. Edits the bus-controller block
// only; the controller gets it when the configuration is programmed.
#include <QString>

#include "model/StoreRecords.h"
#include "monitoring/BusControllerSettings.h"
#include "platform/ui/Dialog.h"

class ModemConfigAlarmDlg : public ui::Dialog {
public:
    explicit ModemConfigAlarmDlg(ui::Window* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;
    void OnOK() override;
    void OnCancel() override;

private:
    void Load();
    void Store();

    int m_deviceError = 0;
    int m_inputError = 0;
    int m_temperature = 0;
    QString m_threshold;
    QString m_phones[ControllerFields::kPhoneNumberCount];
    QString m_serviceNumber;
    QString m_emails[ControllerFields::kEmailAddressCount];
    QString m_infoText;
    BusControllerBlock m_opening{};
};
