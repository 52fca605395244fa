#pragma once
// The item under the mouse in a tree of a card dialog (pass lists, live
// filter trees). Offscreen there is no mouse, so tests place the item.
#include <functional>

#include "platform/ui/Controls.h"

namespace cards {

using TreeCursor = std::function<ui::TreeItem(ui::TreeCtrl& tree)>;
void SetTreeCursor(TreeCursor source);   // empty: the real mouse

// The item under the mouse, or 0 when the tree is hidden or the mouse is over no item.
ui::TreeItem TreeItemUnderPointer(ui::TreeCtrl& tree);

}  // namespace cards
