#pragma once
// "Zuordnung der Netzsegmente": which of the named network segments each
// card of the current unit feeds, as a matrix of 24 segment rows and 8 card
// columns. "&Schließen" stores the ticks of the used segments and closes
// once every card has at least one; Escape keeps the records as they were.
#include <array>

#include "network/NetworkSegments.h"
#include "platform/ui/Dialog.h"

class CLabel;

class BereichszuordnungDlg : public ui::Dialog {
public:
    explicit BereichszuordnungDlg(ui::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(int timerId) override;

    // True when a name or the unit's assignment changed.
    bool Changed() const { return changed_; }
    bool SegmentUsed(int row) const { return used_[size_t(row)]; }
    CLabel& RowLabel(int row) const;
    // The hover highlight for a cursor in the dialog's client coordinates.
    void HighlightRowAt(QPoint cursor);
    int HighlightedRow() const { return hoverRow_; }

private:
    void ShowCaptions();
    void RefreshNames();
    void TickStoredAssignments();
    void OnInvert(int column);
    void OnEditNames();

    std::array<bool, segments::kSegments> used_{};
    int hoverRow_ = -1;
    bool changed_ = false;
};
