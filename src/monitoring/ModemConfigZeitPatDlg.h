#pragma once
// "Zeitpartagierung": up to 10 time partitions of 6 switching times each,
// for cards that share an output channel, and the card whose clock the bus
// controller follows. Reads that card's clock and, while the frame trace is
// on, logs it against the PC's clock into a *.tst file.
#include <QString>

#include "model/StoreRecords.h"
#include "monitoring/BusControllerSettings.h"
#include "platform/ui/Dialog.h"

class ModemConfigZeitPatDlg : public ui::Dialog {
public:
    explicit ModemConfigZeitPatDlg(ui::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    void OnReferenceChanged();
    void OnSwitchingChanged(int row);
    void OnPartitionChanged();
    // "Uhrzeit auslesen": true when the reference card's clock was read.
    bool ReadClock();
    // "Uhrzeittest".
    void RunTimeTest();

    const CandidateLists& Lists() const { return m_lists; }
    int CurrentPartition() const { return m_partition; }

private:
    // The shown partition, the reference, the order and the reference rule
    // into the block; false after a refused time, with nothing written.
    bool StorePartition();
    void ShowPartition();
    const SwitchingCandidate* ReferenceChoice() const;
    void ShowReferenceInfo();

    CandidateLists m_lists;
    int m_partition = 0;
    BusControllerBlock m_opening{};
};
