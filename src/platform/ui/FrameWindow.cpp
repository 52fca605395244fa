/*
 * Runs a main window whose menus, tool bar and shortcuts all work by command id. A click or
 * shortcut goes to SendCommand, which asks the command's update handler whether it is enabled,
 * passes it on through OnCmdMsg and then refreshes the items. For a refresh, the actions of one id
 * are gathered from menus and tool bar into a CmdUI, so that a handler sets them together. Create
 * has to come before the loading of menus, bars and accelerators, which does nothing while main_
 * is null; the update handlers are kept apart from the window.
 */
#include "platform/ui/FrameWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <functional>
#include <unordered_map>

namespace ui {

namespace {

// Every command action carries its id; separators and popups carry none.
constexpr const char* kIdProperty = "ornixCommandId";

// An action without the property yields 0, so 0 stands for "no command" throughout and cannot
// serve as a command's id.
int CommandId(const QAction* a) { return a->property(kIdProperty).toInt(); }

void AddUnique(std::vector<int>& ids, int id) {
    if (id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// Takes an item out of its menu at once; the object goes later, because the
// command being handled may be the very item that is removed.
void RemoveItem(QWidget* container, QAction* a) {
    container->removeAction(a);
    // A popup's action belongs to its QMenu, so deleting the menu takes the action along; deleting
    // the action alone would leave the menu behind.
    if (QMenu* m = a->menu()) m->deleteLater();
    else a->deleteLater();
}

}  // namespace

// The Qt main window; closing asks the frame first.
class FrameWindow::Host : public QMainWindow {
public:
    explicit Host(FrameWindow& frame) : frame_(frame) {}

protected:
    // The answer of OnClose decides: false ignores the event and the window stays open.
    void closeEvent(QCloseEvent* e) override { e->setAccepted(frame_.OnClose()); }
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Leaving the toolbar ends its fly-by help, as closing a menu does.
        if (e->type() == QEvent::Leave && watched == frame_.toolBar_) frame_.ShowIdle();
        // The event is only watched, so the tool bar still gets its own Leave.
        return QMainWindow::eventFilter(watched, e);
    }

private:
    FrameWindow& frame_;
};

// ---- CmdUI

void CmdUI::Enable(bool on) {
    // Kept apart from the actions, so that a CmdUI without any, such as the probe in SendCommand,
    // can still report the handler's answer.
    enabled_ = on;
    for (QAction* a : menuActions_) a->setEnabled(on);
    for (QAction* a : toolActions_) a->setEnabled(on);
}

void CmdUI::SetCheck(bool on) {
    for (auto* list : {&menuActions_, &toolActions_}) {
        for (QAction* a : *list) {
            // An unticked item is a plain one: a checkable one shows an empty box.
            a->setCheckable(on);
            // Qt reports an action as checked only while it is checkable, so the two are set
            // together.
            a->setChecked(on);
        }
    }
}

void CmdUI::SetText(const QString& text) {
    // Buttons keep the label their tool bar was loaded with; only menu items take the new text.
    for (QAction* a : menuActions_) a->setText(text);
}

// ---- creation and closing

FrameWindow::FrameWindow() = default;

FrameWindow::~FrameWindow() { DestroyFrame(); }

// The frame goes before the base's destructor, so no late Qt signal reaches a half-destroyed frame.
void FrameWindow::DestroyFrame() {
    if (!main_) return;
    // Cleared before the window is deleted: a signal sent during the deletion, such as a menu's
    // aboutToHide, then finds no window and no panes and does nothing. The tool bar and the labels
    // go with the window as its Qt children.
    main_ = nullptr;
    toolBar_ = nullptr;
    panes_.clear();
    paneWidths_.clear();
    DetachWidget();   // deletes the main window
}

bool FrameWindow::Create(const QString& title) {
    // A second call reports success and keeps the window with its old title.
    if (main_) return true;
    main_ = new Host(*this);
    main_->menuBar()->setNativeMenuBar(false);   // the menu stays in the window on every desktop
    main_->setCentralWidget(new QWidget(main_));
    AttachWidget(main_);
    main_->setWindowTitle(title);
    // main_ is already set here, so an override can load menus and bars. On -1 the window is taken
    // down and main_ is null again, so a later Create starts afresh.
    if (OnCreate() == -1) {
        DestroyFrame();
        return false;
    }
    return true;
}

int FrameWindow::OnCreate() { return 0; }

bool FrameWindow::OnClose() { return true; }

// ---- commands

bool FrameWindow::OnCmdMsg(int id) { return SendNotify(id, Notify::Clicked); }

bool FrameWindow::SendCommand(int id) {
    auto it = updates_.find(id);
    if (it != updates_.end()) {
        // A command that has become disabled since its item was drawn is dropped.
        CmdUI probe(id);
        // The probe holds no actions, so the handler changes nothing on screen here. One click can
        // run it twice, here and in the refresh, so it should only report state.
        it->second(probe);
        if (!probe.IsEnabled()) {
            // Brings the outdated item in line with the state that stopped the command.
            UpdateCommandUI();
            return false;
        }
    }
    bool handled = OnCmdMsg(id);
    // One command may change the state of others, so all are refreshed, whether or not this one
    // was handled.
    UpdateCommandUI();
    return handled;
}

bool FrameWindow::OnCommand(int id, Notify n) {
    if (n == Notify::Clicked) {
        switch (id) {
            case ID_APP_EXIT:
                // Goes through Host::closeEvent, so OnClose can still refuse; the command counts
                // as handled either way.
                if (main_) main_->close();
                return true;
            case ID_VIEW_TOOLBAR:
                ShowToolBar(!IsToolBarVisible());
                return true;
            case ID_VIEW_STATUS_BAR:
                ShowStatusBar(!IsStatusBarVisible());
                return true;
            default:
                break;
        }
    }
    return Window::OnCommand(id, n);
}

void FrameWindow::OnUpdate(int id, UpdateHandler h) { updates_[id] = std::move(h); }

void FrameWindow::RunUpdate(CmdUI& ui) {
    // A registered handler replaces the built-in tick of the two view commands. An id with neither
    // keeps the state its actions have.
    auto it = updates_.find(ui.Id());
    if (it != updates_.end()) it->second(ui);
    else if (ui.Id() == ID_VIEW_TOOLBAR) ui.SetCheck(IsToolBarVisible());
    else if (ui.Id() == ID_VIEW_STATUS_BAR) ui.SetCheck(IsStatusBarVisible());
}

// Every command's menu items and tool-bar buttons, gathered in one walk (a
// walk of its own for each id cost a millisecond at every start and every
// command), in the order the ids are first met.
std::vector<CmdUI> FrameWindow::GatherCommands() const {
    // Callers check main_ first. The map holds positions, not pointers, because the vector moves
    // its elements as it grows; for the same reason a reference from uiOf is good only until the
    // next call. Ids met as 10, 20, 10 get positions 0, 1, 0: two entries, the first with two
    // actions.
    std::vector<CmdUI> uis;
    std::unordered_map<int, size_t> positions;
    const auto uiOf = [&](int id) -> CmdUI& {
        const auto [it, added] = positions.try_emplace(id, uis.size());
        if (added) uis.push_back(CmdUI(id));
        return uis[it->second];
    };
    ForEachMenuCommand(main_->menuBar(), [&](QAction* a) { uiOf(CommandId(a)).menuActions_.push_back(a); });
    if (toolBar_) {
        for (QAction* a : toolBar_->actions()) uiOf(CommandId(a)).toolActions_.push_back(a);
    }
    return uis;
}

void FrameWindow::UpdateIds(const std::vector<int>& ids) {
    if (!main_) return;
    std::vector<CmdUI> all = GatherCommands();
    for (int id : ids) {
        const auto it = std::find_if(all.begin(), all.end(), [id](const CmdUI& ui) { return ui.Id() == id; });
        // An id without an action still has its handler run, on an empty CmdUI.
        CmdUI none(id);
        RunUpdate(it != all.end() ? *it : none);
    }
}

void FrameWindow::UpdateCommandUI() {
    if (!main_) return;
    for (CmdUI& ui : GatherCommands()) RunUpdate(ui);
}

void FrameWindow::ForEachMenuCommand(QWidget* container, const std::function<void(QAction*)>& visit) {
    // Depth first. A popup's own action is not visited, but separators are, with id 0.
    for (QAction* a : container->actions()) {
        if (QMenu* m = a->menu()) ForEachMenuCommand(m, visit);
        else visit(a);
    }
}

void FrameWindow::CollectMenuActions(QWidget* container, int id, std::vector<QAction*>& out) const {
    ForEachMenuCommand(container, [&](QAction* a) {
        if (CommandId(a) == id) out.push_back(a);
    });
}

std::vector<QAction*> FrameWindow::ToolActions(int id) const {
    std::vector<QAction*> out;
    if (toolBar_) {
        for (QAction* a : toolBar_->actions()) {
            if (CommandId(a) == id) out.push_back(a);
        }
    }
    return out;
}

QAction* FrameWindow::MakeCommandAction(QObject* parent, int id, const QString& text) {
    auto* a = new QAction(text, parent);
    a->setProperty(kIdProperty, id);
    // Qt has toggled a checkable action before this runs, and checked is the new state. A click on
    // a ticked item arrives with false, and setting true puts the tick back until the handler
    // decides. With main_ as context, the connection ends with the window.
    QObject::connect(a, &QAction::triggered, main_, [this, a, id](bool checked) {
        // A check mark belongs to the update handler, not to the click.
        if (a->isCheckable()) a->setChecked(!checked);
        SendCommand(id);
    });
    QObject::connect(a, &QAction::hovered, main_, [this, id] { OnMenuSelect(id); });
    return a;
}

// ---- menu

void FrameWindow::MakeItem(QWidget* container, const MenuItem& item, QAction* before) {
    if (item.IsPopup()) {
        auto* m = new QMenu(item.text, container);
        for (const MenuItem& child : item.items) MakeItem(m, child, nullptr);
        // The ids are read each time the menu opens, so items replaced since then are covered.
        // Submenus and separators have id 0 and drop out in AddUnique; a submenu refreshes its own
        // items when it opens.
        QObject::connect(m, &QMenu::aboutToShow, main_, [this, m] {
            std::vector<int> ids;
            for (QAction* a : m->actions()) AddUnique(ids, CommandId(a));
            UpdateIds(ids);
        });
        // Only a menu of the bar restores the idle text: when a submenu closes, its parent may
        // still be open and showing help.
        if (container == main_->menuBar()) QObject::connect(m, &QMenu::aboutToHide, main_, [this] { ShowIdle(); });
        // A null before appends, which keeps children in template order.
        container->insertAction(before, m->menuAction());
    } else if (item.IsSeparator()) {
        auto* a = new QAction(container);
        a->setSeparator(true);
        container->insertAction(before, a);
    } else {
        QAction* a = MakeCommandAction(container, item.id, item.text);
        // The flags give only the starting state; an update handler overrides it at the next
        // refresh.
        if (item.flags & MF_GRAYED) a->setEnabled(false);
        if (item.flags & MF_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        container->insertAction(before, a);
    }
}

void FrameWindow::LoadMenu(const MenuTemplate& t) {
    if (!main_) return;
    QMenuBar* bar = main_->menuBar();
    // actions() returns a copy of the list, so removing items does not disturb the loop.
    for (QAction* a : bar->actions()) RemoveItem(bar, a);
    for (const MenuItem& item : t.items) MakeItem(bar, item, nullptr);
}

bool FrameWindow::LoadMenu(int resourceId) {
    const MenuTemplate* t = FindMenu(resourceId);
    // An unknown id leaves the present menu in place.
    if (!t) return false;
    LoadMenu(*t);
    return true;
}

QWidget* FrameWindow::Container(const MenuPath& popup) const {
    if (!main_) return nullptr;
    QWidget* w = main_->menuBar();
    // Each index is a position among all items of its level, separators included. {0, 2} takes the
    // bar's first menu, then that menu's third item, which must itself be a popup; an empty path
    // gives the bar.
    for (int index : popup) {
        const QList<QAction*> actions = w->actions();
        if (index < 0 || index >= actions.size()) return nullptr;
        QMenu* m = actions[index]->menu();
        if (!m) return nullptr;
        w = m;
    }
    return w;
}

QMenu* FrameWindow::Popup(const MenuPath& popup) const {
    return popup.empty() ? nullptr : qobject_cast<QMenu*>(Container(popup));
}

int FrameWindow::GetMenuItemCount(const MenuPath& popup) const {
    QWidget* c = Container(popup);
    // -1 tells a bad path from an empty popup, which gives 0.
    return c ? static_cast<int>(c->actions().size()) : -1;
}

int FrameWindow::GetMenuItemId(const MenuPath& popup, int pos) const {
    QWidget* c = Container(popup);
    // -1 means no such item, while 0 is a separator or a popup.
    if (!c || pos < 0 || pos >= c->actions().size()) return -1;
    return CommandId(c->actions()[pos]);
}

QString FrameWindow::GetMenuItemText(const MenuPath& popup, int pos) const {
    QWidget* c = Container(popup);
    if (!c || pos < 0 || pos >= c->actions().size()) return QString();
    return c->actions()[pos]->text();
}

bool FrameWindow::ReplaceMenuItems(const MenuPath& popup, int from, const std::vector<MenuItem>& items) {
    QWidget* c = Container(popup);
    if (!c || from < 0) return false;
    // A copy, so positions stay fixed while items are removed. With five items and from = 3, items
    // 3 and 4 go and the new ones follow item 2; a from past the end only appends.
    const QList<QAction*> actions = c->actions();
    for (qsizetype i = from; i < actions.size(); ++i) RemoveItem(c, actions[i]);
    for (const MenuItem& item : items) MakeItem(c, item, nullptr);
    return true;
}

bool FrameWindow::InsertMenuItem(const MenuPath& popup, int pos, const MenuItem& item) {
    QWidget* c = Container(popup);
    if (!c) return false;
    const QList<QAction*> actions = c->actions();
    // A pos outside the list, such as -1 or the item count, appends.
    MakeItem(c, item, pos >= 0 && pos < actions.size() ? actions[pos] : nullptr);
    return true;
}

bool FrameWindow::DeleteMenuItem(int id) {
    // Separators carry id 0 and would all be removed by it.
    if (!main_ || id == 0) return false;
    std::vector<QAction*> found;
    CollectMenuActions(main_->menuBar(), id, found);
    // Each command action lives in exactly one container: its parent.
    for (QAction* a : found) RemoveItem(qobject_cast<QWidget*>(a->parent()), a);
    return !found.empty();
}

// The menu item of a command, or without one its button.
QAction* FrameWindow::FirstAction(int id) const {
    std::vector<QAction*> found;
    if (main_) CollectMenuActions(main_->menuBar(), id, found);
    // Menu items come first because a command may have both; the tool bar is searched only when no
    // menu holds the id.
    if (found.empty()) found = ToolActions(id);
    return found.empty() ? nullptr : found.front();
}

bool FrameWindow::IsCommandEnabled(int id) const {
    const QAction* a = FirstAction(id);
    // Reads the action as last refreshed, without running the handler; a command with no action
    // counts as disabled.
    return a && a->isEnabled();
}

bool FrameWindow::IsCommandChecked(int id) const {
    const QAction* a = FirstAction(id);
    return a && a->isChecked();
}

QString FrameWindow::GetMenuText(int id) const {
    std::vector<QAction*> found;
    if (main_) CollectMenuActions(main_->menuBar(), id, found);
    return found.empty() ? QString() : found.front()->text();
}

// ---- menu help

QString FrameWindow::GetMessageString(int) const { return QString(); }

// The part before the first line break is the status text, the rest the button's tool tip: "Open a
// file\nOpen" shows "Open a file" here and gives LoadToolBar "Open".
void FrameWindow::OnMenuSelect(int id) { SetMessageText(GetMessageString(id).section(QLatin1Char('\n'), 0, 0)); }

void FrameWindow::SetIdleMessage(const QString& text) {
    idleMessage_ = text;
    ShowIdle();
}

void FrameWindow::ShowIdle() {
    // Without a status bar the text is only remembered.
    if (!panes_.empty()) SetPaneText(0, idleMessage_);
}

// ---- toolbar

bool FrameWindow::LoadToolBar(const ToolBarTemplate& t, const QString& title) {
    if (!main_) return false;
    // The old bar goes at once, together with the actions parented to it; on the first load the
    // pointer is null and nothing happens.
    delete toolBar_;
    toolBar_ = main_->addToolBar(title);
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar_->installEventFilter(main_);
    for (const ToolButton& b : t.buttons) {
        if (b.id == 0) {
            toolBar_->addSeparator();
            continue;
        }
        QAction* a = MakeCommandAction(toolBar_, b.id, b.label);
        // Without a second line this is empty, and Qt then derives the tip from the button's
        // label.
        a->setToolTip(GetMessageString(b.id).section(QLatin1Char('\n'), 1).trimmed());
        toolBar_->addAction(a);
    }
    return true;
}

bool FrameWindow::LoadToolBar(int resourceId, const QString& title) {
    const ToolBarTemplate* t = FindToolBar(resourceId);
    return t && LoadToolBar(*t, title);
}

void FrameWindow::ShowToolBar(bool on) {
    if (toolBar_) toolBar_->setVisible(on);
}

// isHidden rather than isVisible: a bar in a window not yet shown is not visible, yet it should
// count as switched on.
bool FrameWindow::IsToolBarVisible() const { return toolBar_ && !toolBar_->isHidden(); }

// ---- status bar

void FrameWindow::CreateStatusBar(const std::vector<QString>& paneTexts) {
    if (!main_) return;
    auto* bar = new QStatusBar(main_);
    main_->setStatusBar(bar);   // deletes a previous bar with its panes
    panes_.clear();
    paneWidths_.clear();
    // An empty list still makes one pane, since the idle text goes to pane 0.
    for (size_t i = 0; i < std::max<size_t>(paneTexts.size(), 1); ++i) {
        auto* label = new QLabel(i < paneTexts.size() ? paneTexts[i] : QString(), bar);
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // The first pane takes the spare width; the others sit at the right, where temporary
        // messages do not cover them.
        if (i == 0) bar->addWidget(label, 1);
        else bar->addPermanentWidget(label);
        panes_.push_back(label);
        paneWidths_.push_back(0);
    }
}

void FrameWindow::SetPaneText(int index, const QString& text) {
    if (index >= 0 && index < GetPaneCount()) panes_[index]->setText(text);
}

QString FrameWindow::GetPaneText(int index) const {
    return index >= 0 && index < GetPaneCount() ? panes_[index]->text() : QString();
}

void FrameWindow::SetPaneWidth(int index, int pixels) {
    if (index < 0 || index >= GetPaneCount() || pixels < 0) return;
    paneWidths_[index] = pixels;
    panes_[index]->setFixedWidth(pixels);
}

int FrameWindow::GetPaneWidth(int index) const {
    if (index < 0 || index >= GetPaneCount()) return 0;
    // Until a width has been set, the stored value is 0 and the label's preferred width for its
    // text is given.
    return paneWidths_[index] > 0 ? paneWidths_[index] : panes_[index]->sizeHint().width();
}

void FrameWindow::ShowStatusBar(bool on) {
    // QMainWindow::statusBar() creates a bar when there is none, so the panes are checked first.
    if (main_ && !panes_.empty()) main_->statusBar()->setVisible(on);
}

bool FrameWindow::IsStatusBarVisible() const { return main_ && !panes_.empty() && !main_->statusBar()->isHidden(); }

// ---- accelerators

void FrameWindow::LoadAccelerators(const AcceleratorTable& t) {
    if (!main_) return;
    // The new table replaces the old one. Every QShortcut that is a direct child of the main
    // window goes, including one that other code put there.
    qDeleteAll(main_->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly));
    // Shortcuts take the same way as clicks, so a disabled command is dropped here too.
    InstallAccelerators(main_, t, [this](int id) { SendCommand(id); });
}

bool FrameWindow::LoadAccelerators(int resourceId) {
    const AcceleratorTable* t = FindAccelerators(resourceId);
    if (!t) return false;
    LoadAccelerators(*t);
    return true;
}

}  // namespace ui
