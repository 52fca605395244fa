#pragma once
// "Anzeige der dynamisch erzeugten KABEL-NIT": reads the cable NIT the bus
// controller generated, section by section with their CRC, and shows its
// header and one row per transport stream with its cable delivery data.
#include "network/NitSections.h"
#include "platform/ui/Dialog.h"

class CMSFlexGrid;

class NIT_Analyse : public ui::Dialog {
public:
    explicit NIT_Analyse(ui::Window* owner = nullptr);

    bool OnInitDialog() override;
    void OnTimer(int timerId) override;

    void OnReadNit();
    // 0 when every section was read and right, 2 otherwise.
    int ReadSections();
    void FillGrid();

    const NitSections& Sections() const { return sections_; }
    const std::vector<NitTransportRow>& Rows() const { return rows_; }
    CMSFlexGrid& Grid() const;

private:
    NitSections sections_;
    std::vector<NitTransportRow> rows_;
    int marked_ = -1;
};
