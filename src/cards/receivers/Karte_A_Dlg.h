#pragma once
// Editor of the analogue single-channel cards: the satellite receivers with
// PAL output (types 0, 64-69) and the cards without satellite input on the
// same dialog (74, 76, 77 with an input TV channel, 75 with no input). Reads
// by comparing the type around a record read, programs after a scratch read.
#include "cards/common/CardEditorFrame.h"

class Karte_A_Dlg : public cards::CardEditor {
public:
    explicit Karte_A_Dlg(ui::Window* parent = nullptr);

    bool OnInitDialog() override;

protected:
    void FillLists() override;
    void EnableDirectEntry() override;
    void Refresh() override;
    bool Store() override;

    void OnRecordRead() override;
    int ReadIdentityAfterRecord() override;
    void UpdateChannelNames() override;
    bool SameInstalledType(const CardRecord& scratch) override;
    int ProgramIdentity(const CardRecord& scratch) override;
    bool PassVersionGates(const CardRecord* scratch) override;
    int WaitForRestart() override;
    int ReadStatusAfterProgram() override;

private:
    void OnInputChannelChanged();
    void OnLevel();
};
