/*
 * Lets tree items carry their own colour and font. The setters store a Color_Font in a data role
 * of the item, and a delegate reads it back at paint time and asks DecideItemLook for the result,
 * so no table beside the tree needs upkeep when items go.
 */
#include "shell/controls/CTreeCtrlColor.h"

#include "shell/controls/TakeOverControl.h"

#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>

namespace {

// The item's own colour and font, kept on the item so it goes with it.
constexpr int kColorFontRole = Qt::UserRole + 16;

// The handle is the item's address, so it is valid just as long as the item exists.
QTreeWidgetItem* ItemOf(ui::TreeItem h) { return reinterpret_cast<QTreeWidgetItem*>(h); }

// CTreeCtrlColor::OnPaint: draws items with an entry in their own colour and
// font unless they are selected.
class ColorTreeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* opt, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(opt, index);
        // The base call has already merged the item's font role into opt->font. Starting again
        // from the widget's font takes over just bold and underline from that role.
        QFont treeFont = opt->widget ? opt->widget->font() : opt->font;
        const QVariant own = index.data(Qt::FontRole);
        const bool bold = own.isValid() && own.value<QFont>().bold();
        if (own.isValid()) treeFont.setUnderline(own.value<QFont>().underline());
        const QVariant e = index.data(kColorFontRole);
        const Color_Font entry = e.value<Color_Font>();
        const TreeItemLook look =
            DecideItemLook(treeFont, opt->state & QStyle::State_Selected, bold, e.isValid() ? &entry : nullptr);
        opt->font = look.font;
        opt->fontMetrics = QFontMetrics(look.font);
        if (look.color.isValid()) opt->palette.setBrush(QPalette::Text, look.color);
    }
};

}  // namespace

QFont FontFromLogFont(const LogFont& lf, const QFont& base) {
    QFont f(base);
    f.setFamily(lf.faceName);
    // The cell height of a positive value includes the leading; near enough to the pixel size.
    if (lf.height != 0) f.setPixelSize(std::abs(lf.height));
    // Weight 0 gives Normal, 50 is raised to 100 and 1000 is cut to 900.
    f.setWeight(lf.weight > 0 ? QFont::Weight(std::clamp(lf.weight, 100, 900)) : QFont::Normal);
    f.setItalic(lf.italic);
    f.setUnderline(lf.underline);
    return f;
}

TreeItemLook DecideItemLook(const QFont& treeFont, bool selected, bool bold, const Color_Font* entry) {
    TreeItemLook look{treeFont, QColor()};
    if (entry && !selected) {
        // Without a face name the entry's size, weight and style are ignored too, but its colour
        // still counts.
        if (!entry->font.faceName.isEmpty()) look.font = FontFromLogFont(entry->font, treeFont);
        look.color = entry->color;
    }
    if (bold) look.font.setWeight(QFont::Bold);
    return look;
}

CTreeCtrlColor& CTreeCtrlColor::Attach(ui::Window& owner, int id) {
    return shell::TakeOverControl<CTreeCtrlColor, ui::TreeCtrl>(owner, id);
}

CTreeCtrlColor::CTreeCtrlColor(ui::Window& owner, int id, QWidget* tree) : ui::TreeCtrl(owner, id, tree) {
    auto* t = static_cast<QTreeWidget*>(tree);
    // The tree is the delegate's parent because setItemDelegate takes no ownership.
    t->setItemDelegate(new ColorTreeDelegate(t));
}

void CTreeCtrlColor::RemoveCheckBox(ui::TreeItem item) {
    if (!item) return;
    QTreeWidgetItem* i = ItemOf(item);
    // Both changes below would otherwise emit itemChanged, as if the user had ticked the item.
    const QSignalBlocker quiet(widget_);
    i->setFlags(i->flags() & ~Qt::ItemIsUserCheckable);
    // Clearing the flag just stops the ticking; the box disappears when the check state is no
    // valid value.
    i->setData(0, Qt::CheckStateRole, QVariant());
}

bool CTreeCtrlColor::GetItemEntry(ui::TreeItem item, Color_Font* entry) const {
    if (!item) return false;
    const QVariant v = ItemOf(item)->data(0, kColorFontRole);
    if (!v.isValid()) return false;
    // A null entry pointer merely asks whether the item has an entry.
    if (entry) *entry = v.value<Color_Font>();
    return true;
}

// Changes one half of an item's entry; a new entry starts with the tree's colour and font.
template <class Change> static void UpdateEntry(const CTreeCtrlColor& tree, ui::TreeItem item, Change change) {
    if (!item) return;
    Color_Font cf;
    // The result can be ignored: without an entry cf keeps its defaults.
    tree.GetItemEntry(item, &cf);
    change(cf);
    ItemOf(item)->setData(0, kColorFontRole, QVariant::fromValue(cf));
}

void CTreeCtrlColor::SetItemColor(ui::TreeItem item, const QColor& c) {
    UpdateEntry(*this, item, [&](Color_Font& cf) { cf.color = c; });
}

void CTreeCtrlColor::SetItemFont(ui::TreeItem item, const LogFont& font) {
    UpdateEntry(*this, item, [&](Color_Font& cf) { cf.font = font; });
}
