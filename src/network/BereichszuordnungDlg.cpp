/*
 * Shows and edits the segment matrix of the current unit, one record per slot in
 * g_segmentAssignment. Opening fills the captions, then the names, which decide through used_
 * which rows have boxes, then the stored ticks. OK turns each column's ticks back into a record
 * and compares it with the stored one. A timer polls the cursor meanwhile and sets the label of
 * the row under it in bold. Since g_currentUnit is read anew at each access, it must stay the same
 * while the dialog is open.
 */
#include "network/BereichszuordnungDlg.h"

#include <QCursor>
#include <QWidget>
#include <cstring>

#include "model/Store.h"
#include "model/typerules/Network.h"
#include "network/BereichsdefinitionDlg.h"
#include "planning/TimerId.h"
#include "resources/SegmentRdsResources.h"
#include "shell/controls/CLabel.h"

namespace {

int RegisteredTemplate() {
    res::RegisterSegmentMatrixTemplate();
    return IDD_SEGMENT_MATRIX;
}

constexpr int kHoverPeriodMs = 100;

SegmentAssignment& SlotRecord(int slot) { return g_segmentAssignment[g_currentUnit * kSlotsPerUnit + slot]; }

}  // namespace

BereichszuordnungDlg::BereichszuordnungDlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {
    for (int c = 0; c < kSegmentColumns; ++c)
        On(kSegmentInvertIds[c], ui::Notify::Clicked, [this, c] { OnInvert(c); });
    On(IDC_SEG_EDIT_NAMES, ui::Notify::Clicked, &BereichszuordnungDlg::OnEditNames);
}

CLabel& BereichszuordnungDlg::RowLabel(int row) const { return Get<CLabel>(SegmentRowLabelId(row)); }

bool BereichszuordnungDlg::OnInitDialog() {
    // The labels must be attached before RefreshNames, which fetches them as CLabel.
    for (int r = 0; r < kSegmentCount; ++r) CLabel::Attach(*this, SegmentRowLabelId(r));
    ShowCaptions();
    RefreshNames();
    TickStoredAssignments();
    SetTimer(TiAuxRefresh, kHoverPeriodMs);
    return true;
}

void BereichszuordnungDlg::ShowCaptions() {
    for (int c = 0; c < kSegmentColumns; ++c) {
        const std::array<QString, 3> lines = segments::CaptionLines(Card(g_currentUnit, c));
        SetItemText(kSegmentCaption1Ids[c], lines[0]);
        SetItemText(kSegmentCaption2Ids[c], lines[1]);
        SetItemText(kSegmentCaption3Ids[c], lines[2]);
    }
}

void BereichszuordnungDlg::RefreshNames() {
    for (int r = 0; r < kSegmentCount; ++r) {
        const QString name = segments::SegmentName(r);
        // An empty name makes the row unused and hides its boxes without clearing their ticks,
        // which is why OnOK passes used_ along with the ticks.
        used_[size_t(r)] = !name.isEmpty();
        RowLabel(r).SetText(name);
        for (int c = 0; c < kSegmentColumns; ++c) ShowItem(SegmentBoxId(r, c), used_[size_t(r)]);
    }
}

void BereichszuordnungDlg::TickStoredAssignments() {
    for (int c = 0; c < kSegmentColumns; ++c) {
        const auto ticked = segments::AssignedSegments(SlotRecord(c));
        for (int r = 0; r < kSegmentCount; ++r) CheckButton(SegmentBoxId(r, c), ticked[size_t(r)] ? 1 : 0);
    }
}

void BereichszuordnungDlg::OnInvert(int column) {
    for (int r = 0; r < kSegmentCount; ++r) {
        const int id = SegmentBoxId(r, column);
        // A row without a name is set to 0 rather than inverted, so no tick appears in a hidden
        // box.
        CheckButton(id, used_[size_t(r)] && !IsButtonChecked(id) ? 1 : 0);
    }
}

void BereichszuordnungDlg::OnEditNames() {
    BereichsdefinitionDlg names(this);
    names.DoModal();
    if (names.Changed()) changed_ = true;
    RefreshNames();
}

void BereichszuordnungDlg::OnOK() {
    bool missing = false;
    for (int c = 0; c < kSegmentColumns; ++c) {
        std::array<bool, segments::kSegments> ticked{};
        for (int r = 0; r < kSegmentCount; ++r) ticked[size_t(r)] = IsButtonChecked(SegmentBoxId(r, c)) != 0;
        const SegmentAssignment record = segments::AssignmentOf(ticked, used_);
        SegmentAssignment& stored = SlotRecord(c);
        // Comparing the bytes first keeps changed_ and the modified mark for real differences.
        if (std::memcmp(stored.b, record.b, sizeof record.b) != 0) {
            stored = record;
            changed_ = true;
        }
        const int type = Card(g_currentUnit, c).U8(CardRecord::kCardType);
        // A first byte of 0 is taken as no segment assigned; a slot without a card may stay so.
        if (!cardtypes::network::kNoCardInSlot.Has(type) && record.U8(0) == 0) missing = true;
    }
    if (changed_) g_projectModified = 1;
    if (missing) {
        ui::MessageBox(this, QStringLiteral("Bitte ordnen Sie jeder Karte mindestens ein Netzsegment zu!"),
                       QStringLiteral("Information"));
        return;
    }
    KillTimer(TiAuxRefresh);
    EndDialog(ui::IDOK);
}

void BereichszuordnungDlg::OnCancel() {
    KillTimer(TiAuxRefresh);
    EndDialog(ui::IDCANCEL);
}

void BereichszuordnungDlg::OnTimer(int timerId) {
    if (timerId != TiAuxRefresh || !Widget()) return;
    HighlightRowAt(Widget()->mapFromGlobal(QCursor::pos()));
}

void BereichszuordnungDlg::HighlightRowAt(QPoint cursor) {
    std::vector<segments::BoxPlace> boxes;
    for (int r = 0; r < kSegmentCount; ++r) {
        if (!used_[size_t(r)]) continue;
        for (int c = 0; c < kSegmentColumns; ++c) {
            const QWidget* box = Item(SegmentBoxId(r, c))->Widget();
            // Boxes have positions relative to their own parent, so they are mapped into the
            // dialog's coordinates, which the cursor uses as well.
            boxes.push_back({r, QRect(box->mapTo(Widget(), QPoint(0, 0)), box->size())});
        }
    }
    const int row = segments::HoverRow(boxes, cursor);
    // The timer calls this ten times a second, so an unchanged row ends here and the labels are
    // touched only on a change. A result that matches no row clears the bold from all.
    if (row == hoverRow_) return;
    hoverRow_ = row;
    for (int r = 0; r < kSegmentCount; ++r) RowLabel(r).SetBold(r == row);
}
