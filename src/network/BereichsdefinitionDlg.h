#pragma once
// "Bearbeitung der Netzsegmente": the names of the 24 network segments of
// the project. OK stores all of them, Cancel none.
#include "platform/ui/Dialog.h"

class BereichsdefinitionDlg : public ui::Dialog {
public:
    explicit BereichsdefinitionDlg(ui::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;

    // True after OK changed a name (the project is then marked modified).
    bool Changed() const { return changed_; }

private:
    bool changed_ = false;
};
