#pragma once
// What the segment dialogs compute from the store: the three caption lines
// of a card's column, the segments a slot's stored assignment names, a
// slot's new assignment from its ticks, and the row under the cursor.
#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <vector>

#include "model/StoreRecords.h"

namespace segments {

inline constexpr int kSegments = 24;
inline constexpr int kMaxAssigned = 40;

// Card name, channel-B name and output channel(s) of the column of a card;
// all empty for an empty slot.
std::array<QString, 3> CaptionLines(const CardRecord& card);

// The segment names of the project; an empty name is an unused segment.
QString SegmentName(int segment);   // 0-based
void SetSegmentName(int segment, const QString& name);

// Ticks of the stored assignment: at most 40 entries are read and numbers
// outside 1-24 are passed over, whatever the record holds.
std::array<bool, kSegments> AssignedSegments(const SegmentAssignment& record);
// The record of the ticked, used segments in ascending order.
SegmentAssignment AssignmentOf(const std::array<bool, kSegments>& ticked, const std::array<bool, kSegments>& used);

// A visible check box of a segment row, in the dialog's client coordinates.
struct BoxPlace {
    int row = 0;
    QRect rect;
};
// The first row one of whose boxes has the cursor from 2 pixels above to
// 12 pixels below its top edge and within its width; -1 when none.
int HoverRow(const std::vector<BoxPlace>& boxes, QPoint cursor);

}  // namespace segments
