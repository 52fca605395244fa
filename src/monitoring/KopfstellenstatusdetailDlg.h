#pragma once
// "Fehlerstatus": the breakdown of a row of the head-end status that shows
// "Fehler!", for a base unit (supplies and the channels of each card) or for
// a SAT-IF field (supplies and remote supplies). Both only read what the last
// poll stored.
#include "platform/ui/Dialog.h"

class KopfstellenstatusdetailDlg : public ui::Dialog {
public:
    explicit KopfstellenstatusdetailDlg(ui::Window* parent = nullptr);
    // 1-based row number of the head-end status.
    void SetRowNumber(int number) { m_row = number - 1; }
    bool OnInitDialog() override;

private:
    void ShowUnitStatus();
    int m_row = 0;
};

class KopfstellenstatusdetailZ711Dlg : public ui::Dialog {
public:
    explicit KopfstellenstatusdetailZ711Dlg(ui::Window* parent = nullptr);
    void SetRowNumber(int number) { m_row = number - 1; }
    bool OnInitDialog() override;

private:
    void ShowFieldStatus();
    int m_row = 0;
};

// Runs the detail dialog of the device kind (0 base units, 1 SAT-IF fields)
// for the 1-based row number.
int RunStatusDetailDialog(ui::Window* parent, int kind, int rowNumber);
