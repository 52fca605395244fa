/*
 * Edits the segment names in a dialog: opening fills one edit field per segment, and OK writes
 * back the names that differ and marks the project modified. Fields are numbered from 1, segments
 * from 0.
 */
#include "network/BereichsdefinitionDlg.h"

#include "model/Store.h"
#include "network/NetworkSegments.h"
#include "resources/SegmentRdsResources.h"

namespace {

int RegisteredTemplate() {
    res::RegisterSegmentNamesTemplate();
    return IDD_SEGMENT_NAMES;
}

}  // namespace

BereichsdefinitionDlg::BereichsdefinitionDlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {}

bool BereichsdefinitionDlg::OnInitDialog() {
    for (int k = 1; k <= kSegmentCount; ++k) SetItemText(SegmentNameEditId(k), segments::SegmentName(k - 1));
    return true;
}

void BereichsdefinitionDlg::OnOK() {
    for (int k = 1; k <= kSegmentCount; ++k) {
        // The cut comes before the comparison, so extra characters past the limit alone count as
        // no change.
        const QString name = GetItemText(SegmentNameEditId(k)).left(kSegmentNameLength);
        if (name == segments::SegmentName(k - 1)) continue;
        segments::SetSegmentName(k - 1, name);
        changed_ = true;
    }
    if (changed_) g_projectModified = 1;
    EndDialog(ui::IDOK);
}
