#pragma once
// A tree whose items can each have their own text colour and font. The
// selected item keeps the tree's own look.
#include "platform/ui/Controls.h"

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QString>

// A font description as the program keeps it: an empty face name stands for
// the tree's own font. Height in pixels (negative: character height,
// positive: cell height, 0: the tree's size); weight 100..900, 0 = normal.
struct LogFont {
    QString faceName;
    int height = 0;
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool operator==(const LogFont&) const = default;
};

// An item's own look: an invalid colour stands for the tree's text colour.
struct Color_Font {
    QColor color;
    LogFont font;
    bool operator==(const Color_Font&) const = default;
};
Q_DECLARE_METATYPE(Color_Font)

// How one item is drawn: its font, and its text colour (invalid: the tree's).
struct TreeItemLook {
    QFont font;
    QColor color;
};

// The look of an item in a tree drawn with treeFont. A selected item is the
// tree's alone; bold is the item's own bold state and wins over the entry.
TreeItemLook DecideItemLook(const QFont& treeFont, bool selected, bool bold, const Color_Font* entry);
QFont FontFromLogFont(const LogFont& lf, const QFont& base);

class CTreeCtrlColor : public ui::TreeCtrl {
public:
    // Takes over the template's tree of that id.
    static CTreeCtrlColor& Attach(ui::Window& owner, int id);
    CTreeCtrlColor(ui::Window& owner, int id, QWidget* tree);

    // SetItemBold is the tree's own item state.
    void SetItemColor(ui::TreeItem item, const QColor& c);      // keeps the item's font
    void SetItemFont(ui::TreeItem item, const LogFont& font);   // keeps the item's colour
    bool GetItemEntry(ui::TreeItem item, Color_Font* entry) const;   // false: the item has none
    // In a tree with check boxes: this item (a detail line) shows none.
    void RemoveCheckBox(ui::TreeItem item);
};
