#pragma once
// The two signal-quality dialogs of a card input. Both poll the card of
// g_currentUnit / g_currentSlot with timer 111 and end on "&Messung beenden"
// or when a reading fails (the bus has shown its own boxes then). Esc does
// not end them: it is the "&Reset PER" button.
#include "cards/common/SignalQuality.h"
#include "platform/ui/Dialog.h"

inline constexpr int IDD_BITFEHLERMESSUNG = 180;
inline constexpr int IDD_BITFEHLER_MULTI = 285;
inline constexpr int IDC_SQ_CN_LABEL = 1683;
inline constexpr int IDC_SQ_CN = 1373;
inline constexpr int IDC_SQ_ERROR_LABEL = 1673;
inline constexpr int IDC_SQ_ERROR = 1374;
inline constexpr int IDC_SQ_RESERVE_LABEL = 1651;
inline constexpr int IDC_SQ_RESERVE = 1375;
inline constexpr int IDC_SQ_MODCOD_LABEL = 1652;
inline constexpr int IDC_SQ_MODCOD = 1376;
inline constexpr int IDC_SQ_PILOT_LABEL = 1653;
inline constexpr int IDC_SQ_PILOT = 1377;
inline constexpr int IDC_SQM_LEVEL_LABEL = 2269;
inline constexpr int IDC_SQM_LEVEL = 2270;
inline constexpr int IDC_SQM_ERROR_LABEL = 2425;
inline constexpr int IDC_SQM_ERROR = 2426;
inline constexpr int IDC_SQM_PER_LABEL = 2427;
inline constexpr int IDC_SQM_PER = 2432;
inline constexpr int IDC_SQM_SYMBOL_LABEL = 2428;
inline constexpr int IDC_SQM_SYMBOL = 2429;
inline constexpr int IDC_SQM_MOD_LABEL = 2430;
inline constexpr int IDC_SQM_MOD = 2431;
inline constexpr int IDC_SQM_GUARD_LABEL = 2433;
inline constexpr int IDC_SQM_GUARD = 2434;

// What both dialogs share: timer 111 at the period of the link, the end by
// "&Messung beenden" or a failed reading, the temperature title that a
// double click on "C/N:" toggles, and the busy flag against nested ticks.
class SignalQualityDialog : public ui::Dialog {
public:
    SignalQualityDialog(int resourceId, int input, ui::Window* parent);

    void OnOK() override;   // kills timer 111 and ends the dialog
    int Input() const { return m_input; }
    int TimerPeriod() const { return m_period; }
    bool TemperatureTitle() const { return m_temperatureTitle; }

protected:
    void StartTimer();
    // The label after an XML reading: temperature and up-time while asked for, else the tuner.
    QString XmlLabel() const;

    int m_input;
    int m_period = 0;
    bool m_busy = false;
    bool m_temperatureTitle = false;
};

class BitfehlermessungDlg : public SignalQualityDialog {
public:
    explicit BitfehlermessungDlg(int input, ui::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnCancel() override;   // "&Reset PER" and Esc
    void OnTimer(int timerId) override;

    int ReadingCount() const { return m_avg.count; }
    bool ResetRequested() const { return m_resetPer; }
    const signal_quality::SingleView& View() const { return m_view; }

private:
    bool Read(int type);
    void Apply();

    int m_tunerKind = 1;
    QString m_label;
    signal_quality::SingleView m_view;
    signal_quality::Averager m_avg;
    bool m_resetPer = false;
};

class Bitfehler_Multi_Dlg : public SignalQualityDialog {
public:
    explicit Bitfehler_Multi_Dlg(int input, ui::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnCancel() override;   // sets a request flag that nothing reads
    void OnTimer(int timerId) override;

    const signal_quality::MultiView& View() const { return m_view; }

private:
    void Apply();

    uint8_t m_tunerByte = 0;
    QString m_label;
    signal_quality::MultiView m_view;
    bool m_request = false;
};

// Opens the signal-quality dialog for input i (0-based) of the current card
// modally; the multi-value form with `multi`. Returns the dialog's result.
int OpenSignalQuality(ui::Window* owner, int input, bool multi = false);
