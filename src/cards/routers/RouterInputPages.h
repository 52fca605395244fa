#pragma once
// The input pages ("Eingangsparameter") of the router editors: what each
// input of the card receives. Karte_Router_Page serves the router card (type
// 248: inputs A and B satellite or ASI by the hardware page's tuner, C and D
// ASI); Karte_Quad_R_Input the four-channel router cards (193, 194: four
// satellite receiving channels fed by the card inputs "In1" to "In4").
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cards/common/CardEditorFrame.h"
#include "cards/routers/ShownIdBase.h"

namespace routers {

inline constexpr int IDC_IN1 = 1218;            // "In1:" .. "In4:" = 1218 .. 1221
inline constexpr int IDC_PACKAGE_LIST_A = 1236; // four-channel package lists 1236 .. 1239
inline constexpr int IDC_IN_GROUP = 2305;       // "Belegung der Karteneingänge"
inline constexpr int IDC_IN1_LABEL = 2306;      // "In1:" .. "In4:" = 2306 .. 2309
// The ten labels of channel k's group on resource 259 (n = 0..9).
constexpr int QuadLabelId(int k, int n) { return 2320 + 10 * k + n; }

// Resource 272 ("Eingangsparameter"), which the transmodulators' two-input
// page shares; with it the controls of its ASI groups C and D.
int RouterInputPageResource();
// Group, "Programmpaket:", "TS-ID:" and "ON-ID:" labels of input C.
inline constexpr int kInputCGroup[4] = {1417, 1687, 1688, 1689};
inline constexpr int kInputCControls[] = {1417, 1687, 1688, 1689, 1308, 1304, 1305, 1692, 1768, 1767, 1766, 1715};
inline constexpr int kInputDControls[] = {1418, 1943, 1309, 1771, 1685, 1306, 1686, 1307, 1693, 1770, 1769, 1944, 1716};

// The controls of one input's satellite tuning on resource 272; 0 where an
// input has none.
struct SatIds {
    int nameEdit, nameLabel, frequency, input, searchMode, symbolRate, codeRate;
};
inline constexpr SatIds kRouterSatInputs[2] = {{1310, 1210, 1211, 1226, 1228, 1214, 1215},
                                               {1311, 1213, 1212, 1227, 1229, 1216, 1217}};
// Labels of input A's and B's satellite controls there, hidden with them
// while the input is an ASI input.
inline constexpr int kRouterSatLabels[2][7] = {{1106, 2066, 2067, 2068, 2070, 2071, 2069},
                                               {1751, 2072, 2073, 2079, 2075, 2076, 2077}};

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
    // ClearInputFilters: "Frontend aktiv" of input i clicked; taking an input
    // out of use asks before its filters go; Cancel ticks the box again.
    void FrontendClicked(int input, int outputs);
    // The inputs whose identifiers the card has (the page's store reads
    // them), and what follows when they are stored on a change of the base.
    virtual int IdInputs() const { return 4; }
    virtual void IdsStored() {}

private:
    // A format button, or another page, changes the base the ids show in:
    // the page stores its ids in the base it shows, then shows them again.
    ShownIdBase idBase_;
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
    // The two-channel service-filter cards (152, 153) leave them to their page.
    void SelectInputSourceCombo();

protected:
    // "unbelegt" and every named SAT input of the unit; inputs 9-16 reach
    // "In3"/"In4" only on units with 16 inputs. Unless keepRepeats, a
    // satellite and band repeated from the fourth input on is listed once.
    void FillSourceLists(bool keepRepeats = false);
    // FillPackageCombos: the unit's DVB-S/S2 packages of the SAT inputs the
    // card inputs carry.
    void FillPackageLists();
    // The codes of "In1" to "In4" into the channel blocks, In1's and In2's
    // SAT input index (code - 1) into the card record.
    void StoreSourceCodes();
    void SourceChanged();
    // TakeOverProgram: shows the chosen package's tuning and identifiers in
    // the fields; its program names wait for the store beside the package
    // name (StorePickedProgramNames). A marked "?name?" drops a waiting pick.
    void PackageChosen(int channel);
    // The program names of the package picked in channel k's list into the
    // channel's nine name fields; nothing without a pick since the page
    // last showed the record.
    void StorePickedProgramNames(int channel);
    int SourceCode(int channel) const;
    // Selects the entry of an assignment list that carries the SAT input code;
    // false, the choice left as it was, when none does.
    static bool SelectSourceCode(ui::ComboBox& list, int code);

private:
    // The nine names (as the record keeps them) of each channel's pick.
    std::array<std::optional<std::array<std::string, 9>>, 4> pickedNames_;
};

}  // namespace routers
