#pragma once
// "Druckausgaben wählen": the reports of one print job and the range of base
// units whose system configuration is printed.
#include "platform/ui/Dialog.h"

inline constexpr int IDD_DRUCKAUSGABE = 147;
inline constexpr int IDC_PRINT_ANALOG = 1138;
inline constexpr int IDC_PRINT_DIGITAL = 1139;
inline constexpr int IDC_PRINT_LCN = 1140;
inline constexpr int IDC_PRINT_CAM = 1141;
inline constexpr int IDC_PRINT_RADIO = 1143;
inline constexpr int IDC_PRINT_FIRST_UNIT = 1358;   // m_firstUnitCombo
inline constexpr int IDC_PRINT_LAST_UNIT = 1359;    // m_lastUnitCombo

class DruckausgabeDlg : public ui::Dialog {
public:
    explicit DruckausgabeDlg(ui::Window* parent = nullptr);

    int m_printDigital = 0;
    int m_printAnalog = 0;
    int m_printRadio = 0;
    int m_printLcn = 0;
    int m_printCam = 0;
    int m_firstUnit = 0;     // 0 = "Kein Ausdruck", n = unit n
    int m_lastUnit = 0;      // unit n
    int m_lcnAvailable = 0;  // set before the dialog opens; enables the LCN box

    void DoDataExchange(bool save) override;
    bool OnInitDialog() override;
    void OnOK() override;
};
