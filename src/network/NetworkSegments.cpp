/*
 * Converts between stored card, name and assignment bytes and what the segment dialogs show. Only
 * the name functions touch shared state, g_segmentNames; the others work on their arguments. A
 * stored assignment holds its count in byte 0 and segment numbers from 1 after it, while the tick
 * arrays count from 0.
 */
#include "network/NetworkSegments.h"

#include <algorithm>

#include "model/CardTypeRules.h"
#include "model/Store.h"
#include "model/typerules/Network.h"

namespace segments {

namespace {

namespace tr = cardtypes::network;

bool IsTwoChannel(int t) { return tr::kSegmentChannelBBelowTwins.Has(t) || IsTwinFamily(t); }

constexpr uint8_t kChannelOff = 0x10;
constexpr uint8_t kProgrammeOff = 0x80;

QString OutputText(const CardRecord& c, TextField channel, size_t flags) {
    return (c.U8(flags) & kChannelOff) ? QStringLiteral("no HF") : c.Text(channel);
}

bool AllProgrammesOff(const CardRecord& c, int t) {
    // Types in neither list have eight programmes. The flag byte of programme p lies 4 * p bytes
    // after kFmPrograms, and a single programme without bit 0x80 is enough for the caption "FM".
    const int count = tr::kSegmentTwoFmProgrammes.Has(t) ? 2 : tr::kSegmentFourFmProgrammes.Has(t) ? 4 : 8;
    for (int p = 0; p < count; ++p)
        if (!(c.U8(CardRecord::kFmPrograms + 4 * size_t(p)) & kProgrammeOff)) return false;
    return true;
}

}  // namespace

std::array<QString, 3> CaptionLines(const CardRecord& c) {
    std::array<QString, 3> lines;
    const int t = c.U8(CardRecord::kCardType);
    if (tr::kNoCardInSlot.Has(t)) return lines;
    lines[0] = c.Text(CardRecord::kName);
    if (IsTwoChannel(t)) lines[1] = c.Text(CardRecord::kNameB);
    if (tr::kSegmentServiceNames.Has(t)) {
        // A service name replaces the card name only when it is filled, so the fallback is set
        // first.
        if (!c.Ansi(CardRecord::kServiceName).empty()) lines[0] = c.Text(CardRecord::kServiceName);
        if (!c.Ansi(CardRecord::kServiceNameB).empty()) lines[1] = c.Text(CardRecord::kServiceNameB);
    }
    if (tr::kSegmentFm.Has(t)) {
        lines[2] = AllProgrammesOff(c, t) ? QStringLiteral("no HF") : QStringLiteral("FM");
    } else if (tr::kSegmentAsi.Has(t)) {
        lines[2] = QStringLiteral("ASI");
    } else {
        lines[2] = OutputText(c, CardRecord::kOutputChannel, CardRecord::kFlags);
        if (IsTwoChannel(t))
            lines[2] += QStringLiteral(" | ") + OutputText(c, CardRecord::kOutputChannelB, CardRecord::kFlagsB);
    }
    return lines;
}

QString SegmentName(int segment) { return g_segmentNames.Text(SegmentNames::kNames.Entry(segment)); }

void SetSegmentName(int segment, const QString& name) {
    // The whole field is zeroed first, so a shorter name leaves no tail of a longer one.
    g_segmentNames.Fill(SegmentNames::kNames.Entry(segment).offset, SegmentNames::kNames.width, 0);
    g_segmentNames.SetText(SegmentNames::kNames.Entry(segment), name);
}

std::array<bool, kSegments> AssignedSegments(const SegmentAssignment& record) {
    std::array<bool, kSegments> ticked{};
    const int count = std::min<int>(record.U8(0), kMaxAssigned);
    for (int i = 0; i < count; ++i) {
        const int n = record.U8(size_t(1 + i));
        // With the bytes 3, 5, 5, 30 only index 4 is ticked: the repeated 5 changes nothing and 30
        // is passed over.
        if (n >= 1 && n <= kSegments) ticked[size_t(n - 1)] = true;
    }
    return ticked;
}

SegmentAssignment AssignmentOf(const std::array<bool, kSegments>& ticked, const std::array<bool, kSegments>& used) {
    SegmentAssignment r;
    r.Clear();
    int count = 0;
    // Segments 2 and 7, ticked and used, give the bytes 2, 2, 7. A ticked segment that is not in
    // use is dropped.
    for (int s = 0; s < kSegments; ++s)
        if (ticked[size_t(s)] && used[size_t(s)]) r.SetU8(size_t(1 + count++), uint8_t(s + 1));
    r.SetU8(0, uint8_t(count));
    return r;
}

int HoverRow(const std::vector<BoxPlace>& boxes, QPoint cursor) {
    constexpr int kAbove = 2, kBelow = 12;
    const BoxPlace* found = nullptr;
    for (const BoxPlace& b : boxes) {
        const int dy = cursor.y() - b.rect.top();
        if (dy < -kAbove || dy > kBelow || cursor.x() < b.rect.left() || cursor.x() > b.rect.right()) continue;
        // Where boxes overlap, the smallest row number wins, whatever the order of the list.
        if (!found || b.row < found->row) found = &b;
    }
    return found ? found->row : -1;
}

}  // namespace segments
