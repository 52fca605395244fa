#pragma once
// The choice before programming the whole head end: everything, or only
// the cards of the QAM network.
#include "platform/ui/Dialog.h"

inline constexpr int IDD_W_SYSTEM_PROG = 193;
inline constexpr int IDC_SYSPROG_ALL = 1468;
inline constexpr int IDC_SYSPROG_QAM_ONLY = 1469;

class W_SystemProgDlg : public ui::Dialog {
public:
    explicit W_SystemProgDlg(ui::Window* parent = nullptr);

    int m_qamNetworkOnly = 0;

    bool OnInitDialog() override;

private:
    void OnAll();
    void OnQamOnly();
};
