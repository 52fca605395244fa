#pragma once
// Editor of the single DVB-S to QAM transmodulators (card types 96, 97 and
// 103): one SAT transponder out as one QAM channel, with the transparent
// data mode whose output symbol rate follows from the input symbol rate, the
// code rate and the output modulation. Type 103 is planned only: it is
// neither read nor programmed.
#include <QString>

#include "cards/common/CardEditorFrame.h"

inline constexpr int IDD_KARTE_D = 144;
inline constexpr int IDC_KD_PACKAGE = 1120;
inline constexpr int IDC_KD_IF_FREQUENCY = 1121;
inline constexpr int IDC_KD_INPUT = 1727;
inline constexpr int IDC_KD_SYMBOL_RATE = 1129;
inline constexpr int IDC_KD_CODE_RATE = 1128;
inline constexpr int IDC_KD_ACTIVE = 1162;
inline constexpr int IDC_KD_OUTPUT_CHANNEL = 1127;
inline constexpr int IDC_KD_OUTPUT_FREQUENCY = 1124;
inline constexpr int IDC_KD_SPECTRUM_NORMAL = 1133;
inline constexpr int IDC_KD_SPECTRUM_INVERTED = 1132;
inline constexpr int IDC_KD_TRANSPARENT = 1163;
inline constexpr int IDC_KD_OUTPUT_SYMBOL_RATE = 1131;
inline constexpr int IDC_KD_MODULATION = 1130;
inline constexpr cards::StatusBoxIds kKdStatusBox{1205, 1206, 1204};

class Karte_D_Dlg : public cards::CardEditor {
public:
    static constexpr int kResource = IDD_KARTE_D;
    explicit Karte_D_Dlg(ui::Window* parent = nullptr);

    // The output symbol rate of the transparent mode for the record's input
    // symbol rate and code rate and the given modulation index, as the
    // list shows it ("6,875"; "0,000" for the code rate "auto").
    static QString TransparentRate(int modulation);

protected:
    void FillLists() override;
    void EnableDirectEntry() override;
    void Refresh() override;
    bool Store() override;
    void OnRecordRead() override;
    int ReadIdentityAfterRecord() override;
    void UpdateChannelNames() override;
    int ProgramIdentity(const CardRecord& scratch) override;
    bool PassVersionGates(const CardRecord* scratch) override;
    int WaitForRestart() override;
    int ReadStatusAfterProgram() override;

private:
    void OnTransparent();
    void OnModulation();
    // Puts the computed rate at the top of the output symbol-rate list.
    void InsertTransparentRate();
    static int Modulation();
};
