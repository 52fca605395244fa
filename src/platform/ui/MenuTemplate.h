#pragma once
// Menu, toolbar and accelerator resources, declared as C++ tables by the
// resource files and looked up by resource id like dialog templates.
#include <QKeySequence>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace ui {

// Initial states of a menu item.
enum : unsigned {
    MF_CHECKED = 1u << 0,
    MF_GRAYED = 1u << 1,
};

// One menu entry: a command (id != 0), a separator (id 0, no text, no items)
// or a popup (items not empty). Text keeps "&" mnemonics and "\t" before
// the shortcut text shown on the right.
struct MenuItem {
    int id = 0;
    QString text;
    unsigned flags = 0;
    std::vector<MenuItem> items;

    static MenuItem Command(int id, const QString& text, unsigned flags = 0) { return {id, text, flags, {}}; }
    static MenuItem Separator() { return {}; }
    static MenuItem Popup(const QString& text, std::vector<MenuItem> items) { return {0, text, 0, std::move(items)}; }
    bool IsSeparator() const { return id == 0 && text.isEmpty() && items.empty(); }
    bool IsPopup() const { return !items.empty(); }
};

struct MenuTemplate {
    int resourceId = 0;
    std::vector<MenuItem> items;   // the menu bar, left to right
};

// A toolbar button; id 0 is a separator. The label is drawn on the button.
struct ToolButton {
    int id = 0;
    QString label;
};

struct ToolBarTemplate {
    int resourceId = 0;
    std::vector<ToolButton> buttons;
};

struct Accelerator {
    QKeySequence key;
    int id = 0;
};

struct AcceleratorTable {
    int resourceId = 0;
    std::vector<Accelerator> entries;
};

void RegisterMenu(const MenuTemplate& t);
const MenuTemplate* FindMenu(int resourceId);
void RegisterToolBar(const ToolBarTemplate& t);
const ToolBarTemplate* FindToolBar(int resourceId);
void RegisterAccelerators(const AcceleratorTable& t);
const AcceleratorTable* FindAccelerators(int resourceId);

// Binds the keys of an accelerator table to a top-level widget: while that
// window is active, each key calls command with its command id.
void InstallAccelerators(QWidget* host, const AcceleratorTable& t, std::function<void(int id)> command);

}  // namespace ui
