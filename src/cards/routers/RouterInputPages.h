#pragma once
// The input pages ("Eingangsparameter") of the router editors: what each
// input of the card receives. Karte_Router_Page serves the router card (type
// 248: inputs A and B satellite or ASI by the hardware page's tuner, C and D
// ASI); Karte_Quad_R_Input the four-channel router cards (193, 194: four
// satellite receiving channels fed by the card inputs "In1" to "In4").
#include <vector>

#include "cards/common/CardEditorFrame.h"

namespace routers {

inline constexpr int IDC_IN1 = 1218;            // "In1:" .. "In4:" = 1218 .. 1221
inline constexpr int IDC_PACKAGE_LIST_A = 1236; // four-channel package lists 1236 .. 1239

// Resource 272 ("Eingangsparameter"), which the transmodulators' two-input
// page shares; with it the controls of its ASI groups C and D.
int RouterInputPageResource();
// Group, "Programmpaket:", "TS-ID:" and "ON-ID:" labels of input C.
inline constexpr int kInputCGroup[4] = {1417, 1687, 1688, 1689};
inline constexpr int kInputCControls[] = {1417, 1687, 1688, 1689, 1308, 1304, 1305, 1692, 1768, 1767, 1766, 1715};
inline constexpr int kInputDControls[] = {1418, 1943, 1309, 1771, 1685, 1306, 1686, 1307, 1693, 1770, 1769, 1944, 1716};

// What every transport-stream input page of the router editors has: the
// identifier toggles, the signal-quality request the editor's timer serves
// and the error info of the front end.
class TsInputPage : public cards::CardEditorPage {
public:
    explicit TsInputPage(int resourceId);
    bool OnSetActive() override;
    bool OnKillActive() override;

    // Set after a signal-quality dialog; the editor's next tick stores the
    // page, shows the input status and the page again.
    int refreshRequest = 0;

protected:
    // "Frontend aktiv" of input i clicked: taking an input out of use asks
    // before its filters go; Cancel ticks the box again.
    void FrontendClicked(int input, int outputs);
};

class Karte_Router_Page : public TsInputPage {
public:
    Karte_Router_Page();
    bool OnInitDialog() override;
    void Refresh() override;
    bool Store() override;
};

class Karte_Quad_R_Input : public TsInputPage {
public:
    Karte_Quad_R_Input();
    bool OnInitDialog() override;
    void Refresh() override;
    bool Store() override;

    // "In1" to "In4" select the entry of the stored input-source code of
    // channels 0 to 3; a code without an entry leaves the choice as it was.
    void SelectInputSourceCombo();

private:
    void FillSourceLists();
    void FillPackageLists();
    void SourceChanged();
    void PackageChosen(int channel);
    int SourceCode(int channel) const;
};

}  // namespace routers
