#pragma once
// The editor of the DVB-S and DVB-S2 transponders ("program packages") of
// the satellite databases: transmission parameters and up to nine programs.
#include "satellite/dialogs/SatelliteProgramEditor.h"

class SAT_ProgDigitalDlg : public SatelliteProgramEditor {
public:
    explicit SAT_ProgDigitalDlg(ui::Window* parent = nullptr);

    bool OnInitDialog() override;

protected:
    int MaxEntries() const override { return kMaxSatTransponders; }
    char* EntryName(int i) override { return digital[i].package; }
    void ClearEntry(int i) override;
    void CopyEntry(int from, int to) override;
    void SwapEntries(int a, int b) override;
    bool StoreEntry(int index) override;
    void ShowEntry(int index) override;
    void ShowNewSatelliteDefaults() override;
    void CompleteNewEntry() override;
    QString OtherTableNotice() const override;
    QString LimitMessage() const override;
    int SelectionAfterDelete(int deleted) const override { return deleted - 1; }

private:
    // The ids in the shown base into the entry as decimal text; false, with
    // the refusal shown and nothing stored, when one is no 16-bit id.
    bool StoreIds(SatDigitalRecord& r);
    void ShowIds(const SatDigitalRecord& r, bool answer = false);
    void ShowIdFormat();
    // The ids take decimal or hex digits, as they are shown.
    void SetIdRules();
    void OnIdFormat();
    void OnStandard(bool s2);
};
