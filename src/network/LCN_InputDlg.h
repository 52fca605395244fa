#pragma once
// "Dateneingabe": one service of the LCN pool entered or edited by hand:
// name, type and the three ids in the format the LCN dialogs show.
#include "platform/ui/Dialog.h"

#include <QString>

class LCN_InputDlg : public ui::Dialog {
public:
    explicit LCN_InputDlg(ui::Window* owner = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // Set by the caller before DoModal, read back after OK.
    QString caption;
    int typeIndex = 0;   // 0 "SD-TV", 1 "HD-TV", 2 "Radio"
    QString name, serviceId, tsId, onId;
};

// The type text of an entry index and back.
QString LcnTypeOfIndex(int index);
int LcnIndexOfType(const QString& type);
