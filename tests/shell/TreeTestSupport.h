#pragma once
// Reading a colour tree in tests.
#include <QString>
#include <functional>

#include "shell/controls/CTreeCtrlColor.h"

namespace treetest {

// Every text of a tree, one line per item, depth first.
inline QString TreeText(const CTreeCtrlColor& tree) {
    QString out;
    std::function<void(ui::TreeItem)> walk = [&](ui::TreeItem item) {
        for (; item; item = tree.GetNextSiblingItem(item)) {
            out += tree.GetItemText(item) + QLatin1Char('\n');
            walk(tree.GetChildItem(item));
        }
    };
    walk(tree.GetRootItem());
    return out;
}

}  // namespace treetest
