#pragma once
// The four-channel FM converter (type 162): four FM inputs, each put out
// again on its own FM frequency with audio mode, deviation and RDS. The
// input page holds frequencies, attenuation and programme names (with the
// import of the names the inputs' RDS carries), the output page the four
// outputs. The editor runs no timer; Bitfehler_UKW_Dlg shows the live
// reception values of one input.
#include <QString>
#include <array>

#include "cards/common/CardEditorFrame.h"

inline constexpr int IDD_KARTE_QUAD_FMC = 273;
inline constexpr int IDD_QUAD_FMC_INPUT = 231;
inline constexpr int IDD_QUAD_FMC_OUTPUT = 271;
inline constexpr int IDD_BITFEHLER_UKW = 274;

// Controls of the pages, per input or output.
struct FmcInputIds {
    int name, frequency, attenuation, status, quality;
};
struct FmcOutputIds {
    int programme, frequency, audioMode, deviation, active, rds, status, rdsData;
};
extern const FmcInputIds kFmcInputs[4];
extern const FmcOutputIds kFmcOutputs[4];

enum : int {
    IDC_FMC_IMPORT_RDS = 1767,
    IDC_FMC_RDS_CLOCK = 1889,
    IDC_FMC_LEVELS = 1631,
    // Signal quality.
    IDC_UKW_LEVEL = 2270,
    IDC_UKW_RDS_ERRORS = 2272,
    IDC_UKW_SN = 2273,
    IDC_UKW_OFFSET = 2274,
    IDC_UKW_BLEND = 2275,
    IDC_UKW_RDS = 1773,
    IDC_UKW_SOFT_MUTE = 1774,
    IDC_UKW_PILOT = 1377,
    IDC_UKW_LOCKED = 1378,
};

class Karte_Quad_FMC_Input : public cards::CardEditorPage {
public:
    Karte_Quad_FMC_Input();
    bool OnInitDialog() override;
    // LoadInputPage; Store is the input half of StorePages.
    void Refresh() override;
    bool Store() override;
    // "Programmnamen aus RDS-Daten übernehmen".
    void ImportRdsNames();

private:
    // What the page left in each name edit, and whether the record's name
    // was too long to show there: such a name stays unless the edit changes.
    std::array<QString, 4> shown_{};
    std::array<bool, 4> hidden_{};
};

class Karte_Quad_FMC_Output : public cards::CardEditorPage {
public:
    Karte_Quad_FMC_Output();
    bool OnInitDialog() override;
    // LoadOutputPage; Store is the output half of StorePages.
    void Refresh() override;
    bool Store() override;
};

class Karte_Quad_FMC_Sheet : public cards::CardSheetEditor {
public:
    static constexpr int kResource = IDD_KARTE_QUAD_FMC;
    explicit Karte_Quad_FMC_Sheet(ui::Window* parent = nullptr);
    static cards::CycleSettings Cycles();
    bool OnInitDialog() override;
    void OnOK() override;

    Karte_Quad_FMC_Input inputPage;
    Karte_Quad_FMC_Output outputPage;

    void ShowInputStatus();
    void ShowOutputStatus();

protected:
    void AddPages() override;
    int ReadFamily() override;
    int ReadLevelsAndStatus() override;
    int ProgramIdentity(const CardRecord& scratch) override;
    int WriteFamily() override;
    int ReadStatusAfterProgram() override;
};

class Bitfehler_UKW_Dlg : public ui::Dialog {
public:
    static constexpr int kResource = IDD_BITFEHLER_UKW;
    static constexpr int kTimer = 111;
    explicit Bitfehler_UKW_Dlg(ui::Window* parent = nullptr);
    int m_input = 0;   // 0..3
    bool OnInitDialog() override;
    void OnTimer(int timerId) override;

private:
    bool running_ = false;
};
