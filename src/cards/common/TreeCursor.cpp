/*
 * Finds the tree item under the mouse, or asks a replaceable source function instead when one is
 * set.
 */
#include "cards/common/TreeCursor.h"

#include <QCursor>
#include <QTreeWidget>

namespace cards {

namespace {

TreeCursor& Source() {
    static TreeCursor source;
    return source;
}

}  // namespace

void SetTreeCursor(TreeCursor source) { Source() = std::move(source); }

ui::TreeItem TreeItemUnderPointer(ui::TreeCtrl& tree) {
    if (Source()) return Source()(tree);
    auto* w = qobject_cast<QTreeWidget*>(tree.Widget());
    if (!w || !w->isVisible()) return 0;
    // The hit test gets viewport coordinates, so the header and frame do not shift the result.
    const QPoint p = w->viewport()->mapFromGlobal(QCursor::pos());
    return tree.HitTest(p.x(), p.y());
}

}  // namespace cards
