#pragma once
// The program's main window: a menu bar built from a menu template, a toolbar,
// a status bar with panes and accelerator keys. Menu items, toolbar buttons and
// accelerators all arrive as Notify::Clicked of their command id (handlers
// registered with On, else OnCommand). Update handlers set the enabled state,
// check mark and text of a command before a menu shows, after every command
// and whenever the program calls UpdateCommandUI().
#include "platform/ui/MenuTemplate.h"
#include "platform/ui/Window.h"

#include <functional>
#include <vector>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QToolBar;

namespace ui {

// The platform's own commands that the frame handles unless the program does.
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;

// What an update handler may change on the menu items and buttons of one command.
class CmdUI {
public:
    int Id() const { return id_; }
    void Enable(bool on = true);
    void SetCheck(bool on = true);
    void SetText(const QString& text);   // menu items only; buttons keep their label
    bool IsEnabled() const { return enabled_; }

private:
    friend class FrameWindow;
    explicit CmdUI(int id) : id_(id) {}
    int id_;
    bool enabled_ = true;
    std::vector<QAction*> menuActions_;
    std::vector<QAction*> toolActions_;
};

class FrameWindow : public Window {
public:
    FrameWindow();
    ~FrameWindow() override;

    // Builds the window with its title and runs OnCreate; when that returns -1
    // the window is destroyed again and Create returns false.
    bool Create(const QString& title);
    virtual int OnCreate();
    // The close box and ID_APP_EXIT ask here; true lets the window close.
    virtual bool OnClose();
    QMainWindow* MainWindow() const { return main_; }

    // Command routing: the default sends Notify::Clicked for the id.
    virtual bool OnCmdMsg(int id);
    // Runs a command as a menu item, button or accelerator does: a command
    // whose update handler disables it is dropped; afterwards all command
    // states are refreshed. Returns true when something handled it.
    bool SendCommand(int id);
    bool OnCommand(int id, Notify n) override;

    // Update handlers, one per command id.
    using UpdateHandler = std::function<void(CmdUI&)>;
    void OnUpdate(int id, UpdateHandler h);
    template <class C> void OnUpdate(int id, void (C::*fn)(CmdUI&)) {
        OnUpdate(id, [this, fn](CmdUI& ui) { (static_cast<C*>(this)->*fn)(ui); });
    }
    void UpdateCommandUI();

    // The menu bar. Popups are addressed by positions from the menu bar:
    // {} is the bar itself, {0} its first popup, {0, 7} a sub-menu at position 7 of it.
    // Separators count as items, as they do in the template.
    using MenuPath = std::vector<int>;
    void LoadMenu(const MenuTemplate& t);
    bool LoadMenu(int resourceId);
    int GetMenuItemCount(const MenuPath& popup) const;          // -1 when there is no such popup
    int GetMenuItemId(const MenuPath& popup, int pos) const;    // 0 for separators and popups, -1 when absent
    QString GetMenuItemText(const MenuPath& popup, int pos) const;
    // Removes the items from position `from` to the end and appends `items`.
    bool ReplaceMenuItems(const MenuPath& popup, int from, const std::vector<MenuItem>& items);
    bool InsertMenuItem(const MenuPath& popup, int pos, const MenuItem& item);   // pos -1 appends
    bool DeleteMenuItem(int id);   // every menu item of that command
    QMenu* Popup(const MenuPath& popup) const;   // null for {} and absent paths

    // States of a command as its menu items (or, without one, its button) show them.
    bool IsCommandEnabled(int id) const;
    bool IsCommandChecked(int id) const;
    QString GetMenuText(int id) const;

    // Menu help in the message pane: OnMenuSelect runs when a menu item or
    // button is highlighted; the default shows the first line of GetMessageString.
    virtual QString GetMessageString(int id) const;   // "help\ntool tip"; default empty
    virtual void OnMenuSelect(int id);
    void SetIdleMessage(const QString& text);   // shown when no item is highlighted

    // The toolbar (one per frame).
    bool LoadToolBar(const ToolBarTemplate& t, const QString& title = QString());
    bool LoadToolBar(int resourceId, const QString& title = QString());
    QToolBar* ToolBar() const { return toolBar_; }
    void ShowToolBar(bool on);
    bool IsToolBarVisible() const;

    // The status bar: pane 0 is the message pane, the others follow on the right.
    void CreateStatusBar(const std::vector<QString>& paneTexts);
    int GetPaneCount() const { return static_cast<int>(panes_.size()); }
    void SetPaneText(int index, const QString& text);
    QString GetPaneText(int index) const;
    void SetPaneWidth(int index, int pixels);   // a fixed width; by default a pane fits its text
    int GetPaneWidth(int index) const;
    void SetMessageText(const QString& text) { SetPaneText(0, text); }
    void ShowStatusBar(bool on);
    bool IsStatusBarVisible() const;

    // Accelerator keys, active while the frame is the active window.
    void LoadAccelerators(const AcceleratorTable& t);
    bool LoadAccelerators(int resourceId);

private:
    class Host;
    friend class Host;
    QWidget* Container(const MenuPath& popup) const;
    void MakeItem(QWidget* container, const MenuItem& item, QAction* before);
    QAction* MakeCommandAction(QObject* parent, int id, const QString& text);
    // Every item of the menus below the container that is not a submenu.
    static void ForEachMenuCommand(QWidget* container, const std::function<void(QAction*)>& visit);
    void CollectMenuActions(QWidget* container, int id, std::vector<QAction*>& out) const;
    std::vector<QAction*> ToolActions(int id) const;
    QAction* FirstAction(int id) const;
    void RunUpdate(CmdUI& ui);
    void UpdateIds(const std::vector<int>& ids);
    std::vector<CmdUI> GatherCommands() const;
    void ShowIdle();
    void DestroyFrame();

    QMainWindow* main_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    std::vector<QLabel*> panes_;
    std::map<int, UpdateHandler> updates_;
    std::vector<int> paneWidths_;
    QString idleMessage_;
};

}  // namespace ui
