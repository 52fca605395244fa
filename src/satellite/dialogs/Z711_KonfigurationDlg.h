#pragma once
// The SAT-IF pre-distribution fields of the project, one at a time: per input
// (X, and Y with two SAT modules) the satellite and band it carries, the
// attenuation, the equaliser and the monitoring of the LNC remote supply
// with its alarm thresholds; read from the field and programmed into it.
#include <cstdint>

#include "platform/ui/Dialog.h"

class Z711_KonfigurationDlg : public ui::Dialog {
public:
    explicit Z711_KonfigurationDlg(ui::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnTimer(int timerId) override;

private:
    int FieldCount() const;
    int Address() const;
    bool CanExchange() const;
    void ShowField(int index);
    void StoreField(int index);
    bool CheckDevice();
    // 1 when the exchange succeeded; a failed one stops a read or program run.
    bool Exchange(int command, int value, uint8_t* buffer);
    void ShowCurrents();
    void ReadField();
    void ProgramField();
    void OnRead();
    void OnProgram();
    void OnFieldChoice();
    void SetProgress(int pos);

    int m_field = 0;                 // the field shown
    uint8_t m_buffer[14] = {};       // answers of the device
};
