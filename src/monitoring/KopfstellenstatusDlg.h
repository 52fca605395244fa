#pragma once
// "Kopfstellenstatus": whether each base unit or SAT-IF field of the project
// reports an error, and how warm it is; polled on request or every 10 seconds.
#include <cstdint>

#include "platform/ui/Dialog.h"

class CLabel;

class KopfstellenstatusDlg : public ui::Dialog {
public:
    explicit KopfstellenstatusDlg(ui::Window* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;
    void OnOK() override;
    void OnCancel() override;   // button 2 polls
    void OnTimer(int timerId) override;

    // 1 when the pass reached its end; 0 without base units, or when the
    // user ended it after a failed row (or the last row failed).
    int PollHeadEndStatus();
    // 1 when the row was read, lies beyond the count or is an external unit;
    // 0 when a bus transaction failed.
    int ReadRowStatus(int row, CLabel& status, int detailsId);
    int ReadRowTemperature(int row, CLabel& temperature);
    // 1 to go on with the next row, 0 to stop.
    int AskContinueAfterReadError(int row);
    void ClearStatusRows();
    void ClearRow(int row);
    void OpenStatusDetails(int rowNumber);

    int DeviceKind() const { return m_kind; }
    // The period timer 114 was last started with (0 while it is off).
    int TimerPeriod() const { return timerPeriod_; }
    CLabel& StatusLabel(int row) const;
    CLabel& TemperatureLabel(int row) const;

private:
    int PollRows(int units);
    void SelectKind(int kind);
    void StartTimer(int ms);
    void StopTimer();
    void StepProgress();
    int RowCount() const;
    bool ReadFieldStatus(int row);
    // -1 failure, 0 nothing answered (row unchanged), 1 read.
    int ReadUnitStatus(int row, CLabel& status, int detailsId, uint8_t& error);

    int m_kind = -1;
    int m_automatic = 0;
    uint8_t m_answer[20] = {};
    uint8_t m_lastTemperature = 0;
    int step_ = 0;
    int progress_ = 0;
    int timerPeriod_ = 0;
    bool polling_ = false;   // a poll runs, its boxes included
};
