#pragma once
// "CAT-Konfiguration" (dialog 249): per input of one output of a router card,
// which CA_system_IDs of the input's CAT pass and which CA descriptors
// (CA_system_ID, Operator_ID) the card processes. The lists are checked
// before they are stored, so the blocks never hold a descriptor whose
// CA_system_ID does not pass.
#include "platform/ui/Dialog.h"

namespace routers {

inline constexpr int IDD_ROUTER_CAT = 249;
enum CatControl : int {
    IDC_CAT_INPUT_D = 1826, IDC_CAT_INPUT_C = 1827, IDC_CAT_INPUT_B = 1828, IDC_CAT_INPUT_A = 1829,
    IDC_CAT_PASS_LIST = 1934, IDC_CAT_PASS_ADD = 1935, IDC_CAT_PASS_DELETE = 1936,
    IDC_CAT_DESCRIPTOR_ADD = 1937, IDC_CAT_DESCRIPTOR_DELETE = 1938, IDC_CAT_DESCRIPTOR_LIST = 1941,
};

class Karte_Router_Offline_CAT : public ui::Dialog {
public:
    Karte_Router_Offline_CAT();

    int output = 0;   // set before DoModal

    bool OnInitDialog() override;
    void OnOK() override;
    int CurrentInput() const { return input_; }

private:
    void Show();
    // 1 when the lists agree and were stored, else 0 after the message.
    int Store();
    void SwitchInput(int input);
    void AddPassId();
    void AddDescriptor();
    bool Full(int listId);

    int input_ = -1;
};

}  // namespace routers
