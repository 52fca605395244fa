#pragma once
// The editor of the analogue programs of the satellite databases: name,
// frequency, band, sound carriers and sound settings of each program.
#include "satellite/dialogs/SatelliteProgramEditor.h"

class SAT_ProgAnalogDlg : public SatelliteProgramEditor {
public:
    explicit SAT_ProgAnalogDlg(ui::Window* parent = nullptr);
    bool OnInitDialog() override;

protected:
    int MaxEntries() const override { return kMaxSatAnalogPrograms; }
    char* EntryName(int i) override { return analog[i].name; }
    void ClearEntry(int i) override;
    void CopyEntry(int from, int to) override;
    void SwapEntries(int a, int b) override;
    bool StoreEntry(int index) override;
    void ShowEntry(int index) override;
    void ShowNewSatelliteDefaults() override;
    void CompleteNewEntry() override;
    QString OtherTableNotice() const override;
    QString LimitMessage() const override;
    int SelectionAfterDelete(int deleted) const override { return deleted > 0 ? deleted - 1 : 0; }
};
