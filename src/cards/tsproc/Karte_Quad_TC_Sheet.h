#pragma once
// Editor of the transmodulators to PAL (card types 198-206): a sheet whose
// first page shows the tuner types and the CI and AC-3 options of the card.
// The card's configuration travels as XML documents at 115,200 baud beside
// the card record; after programming the editor polls the card status until
// no active output still reports that it is starting.
#include "cards/common/CardEditorFrame.h"
#include "cards/routers/MultiStandardInput.h"
#include "cards/tsproc/Karte_Quad_TC_Input.h"
#include "cards/tsproc/Karte_Quad_TC_Output.h"
#include "cards/tsproc/Karte_Quad_TC_ProgSelect.h"

// Not the router's 230 nor the service filter's 288: each sheet has its own
// frame height and buttons, and the first template registered under an id wins.
inline constexpr int IDD_KARTE_QUAD_TC = 289;
inline constexpr int IDD_KARTE_QUAD_TC_HARDWARE = 286;
inline constexpr int IDR_KARTE_QUAD_TC_KEYS = 263;   // shared with the DVB-T options dialog
inline constexpr int ID_XML_TEST_FILE = 32892;       // Alt+T

inline constexpr int IDC_TC_STATUS_REFRESH = 1211;   // "Status aktua&lisieren"

// Hardware page.
inline constexpr int IDC_TC_TUNER_A = 2106;
inline constexpr int IDC_TC_TUNER_B = 2107;
inline constexpr int IDC_TC_TUNER_C = 2109;
inline constexpr int IDC_TC_TUNER_D = 2110;
inline constexpr int IDC_TC_TUNER_C_LABEL = 2454;
inline constexpr int IDC_TC_TUNER_D_LABEL = 2455;
inline constexpr int IDC_TC_OPTIONS_GROUP = 2108;
inline constexpr int IDC_TC_CI = 1773;
inline constexpr int IDC_TC_AC3 = 2453;

// "Hardwareinformation": read-only tuner types and the option byte.
class Karte_Quad_TC_Hardware : public cards::CardEditorPage {
public:
    Karte_Quad_TC_Hardware();
    bool OnSetActive() override;
    bool OnKillActive() override;
    void Refresh() override;
    // Writes the option byte: CI << 7 | AC-3 << 5, every other bit 0.
    bool Store() override;

private:
    bool OnInitDialog() override;
};

class Karte_Quad_TC_Sheet : public cards::CardSheetEditor {
public:
    static constexpr int kResource = IDD_KARTE_QUAD_TC;
    static constexpr int kStatusRounds = 5;
    Karte_Quad_TC_Sheet();

    bool OnInitDialog() override;
    void RefreshStatus();     // "Status aktua&lisieren"
    void SendXmlTestFile();   // Alt+T
    // Whether an output takes part in the status rounds after programming.
    static bool OutputActive(int output);

    Karte_Quad_TC_Hardware hardware;
    Karte_Quad_TC_Input twoInputs;   // types 198, 199, 202, 203, 206
    Karte_Quad_TC_Input_4 fourInputs;  // types 200, 201
    routers::Karte_Quad_SF_M_Input multiStandard;   // types 204, 205
    Karte_Quad_TC_Output output;
    Karte_Quad_TC_ProgSelect programs;
    // Status reads of the last programming.
    int statusRounds = 0;

protected:
    void AddPages() override;
    void CreateSheet() override;
    void OnTick() override;
    bool StoreAll() override;
    int ReadFamily() override;
    int ReadLevelsAndStatus() override;
    bool PassVersionGates(const CardRecord* scratch) override;
    int WriteFamily() override;
    int WaitForRestart() override;
    int ReadStatusAfterProgram() override;

private:
    void RestartCard();
    void ProgramCard();
    bool programming_ = false;
};
