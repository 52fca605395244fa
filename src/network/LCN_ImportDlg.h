#pragma once
// "LCN-Import": reads the service lists of transponders the head end
// receives, through the transport-stream cards that carry them, shows the
// services with their programme type and merges them into the LCN editor's
// pool. The pool changes at once; closing keeps them.
#include "network/LcnFiles.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <vector>

class CMSFlexGrid;
struct InputServiceEntry;

// One transponder the import can read: an output channel, or output C or D
// of a card that has them.
struct LcnTransponderRow {
    QByteArray name;   // as stored (Windows-1252)
    uint8_t busAddress = 0;
    uint8_t slotCode = 0;
    uint8_t cardType = 0;
};
// Every named output channel of the project and the outputs C and D of the
// cards in cardtypes::network::kLcnOutputsCDListed, sorted by name.
std::vector<LcnTransponderRow> BuildLcnTransponderRows();

// Cards whose received services can be read.
bool ServiceListReadable(int cardType);
// Input 1-4 of a slot code: channel A, channel B, output C, output D.
int InputOfSlotCode(uint8_t slotCode);

// The programme type ("SD-TV", "HD-TV", "Radio") of a received service, or
// empty when it is none of them and stays out of the import.
QString LcnTypeOfService(const InputServiceEntry& service);

// Reads the service list of one input (1-4) with card function 0x50 into
// set 0 of g_inputServices; 0 on success.
int ReadServiceList(ui::Window* owner, int unit, int slot, int input);

class LCN_ImportDlg : public ui::Dialog {
public:
    explicit LCN_ImportDlg(ui::Window* owner = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;   // "LCN-Informationen &importieren": the dialog stays open
    void OnTimer(int timerId) override;

    void OnReadLcnInfo();
    void OnImport();
    // 1 when reading may go on, 0 when it stops.
    int ReadInputServices(int unit, int slot, int input, const QString& rowName);
    void AddServiceRows(int input);
    // Unticks a ticked item of a transponder whose card cannot read service
    // lists, saying why; true when it did.
    bool CheckUnsupportedItem(ui::TreeItem item);

    // Set by the caller before DoModal: the editor's pool and how it shows a change.
    std::vector<LcnGridRow>* pool = nullptr;
    std::function<void()> poolChanged;

    const std::vector<LcnTransponderRow>& Transponders() const { return transponders_; }
    const std::vector<LcnGridRow>& ImportRows() const { return rows_; }
    ui::TreeItem ItemOf(size_t transponder) const;
    CMSFlexGrid& Grid() const;

private:
    void FillTree();
    void OnTreeCheckChange();
    void FillGrid();
    void SetProgressLabels(const QString& reading, const QString& name, const QString& place);

    std::vector<LcnTransponderRow> transponders_;
    std::vector<ui::TreeItem> items_;
    std::vector<bool> ticks_;
    bool treePending_ = true;
    ui::TreeItem clicked_ = 0;
    std::vector<LcnGridRow> rows_;
    std::vector<bool> shaded_;   // light grey rows, alternating by input
    bool shade_ = false;
};
