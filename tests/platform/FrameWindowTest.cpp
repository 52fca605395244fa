// The frame window: menu commands with update handlers, toolbar, status bar
// panes, accelerators, menu items changed at run time and closing.
#include "platform/ui/FrameWindow.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ui;

namespace {

enum : int { kNew = 100, kOption = 101, kShowUnit = 102, kDeep = 103, kTopLevel = 300, kUnhandled = 400 };

MenuTemplate TestMenu() {
    return {1,
            {MenuItem::Popup("&Datei", {MenuItem::Command(kNew, "&Neu...\tStrg+N"), MenuItem::Separator(),
                                        MenuItem::Popup("Ex&port", {MenuItem::Command(kDeep, "&Kanalliste")}),
                                        MenuItem::Command(kOption, "&Option", MF_CHECKED),
                                        MenuItem::Command(kShowUnit, "&1. Grundeinheit anzeigen", MF_GRAYED),
                                        MenuItem::Command(kUnhandled, "&Frei")}),
             MenuItem::Command(kTopLevel, "SAT-&ZF-Vorverteilung"),
             MenuItem::Popup("&Ansicht", {MenuItem::Command(ID_VIEW_TOOLBAR, "&Symbolleiste"),
                                          MenuItem::Command(ID_VIEW_STATUS_BAR, "S&tatusleiste")})}};
}

class TestFrame : public FrameWindow {
public:
    bool OnCommand(int id, Notify n) override {
        if (FrameWindow::OnCommand(id, n)) return true;
        unhandled.push_back(id);
        return false;
    }
    QString GetMessageString(int id) const override {
        return id == kNew ? QStringLiteral("Erstellt eine neue Datei.\nDatei Neu") : QString();
    }
    bool OnClose() override {
        ++closeAsked;
        return allowClose;
    }
    std::vector<int> unhandled;
    int closeAsked = 0;
    bool allowClose = false;
};

// A frame with the test menu, a toolbar, four panes, and a unit count that
// decides whether the show-unit command is enabled.
class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.Create("Titel"));
        frame.LoadMenu(TestMenu());
        frame.LoadToolBar({1, {{kNew, "Neu"}, {0, {}}, {kShowUnit, "1"}}}, "Symbolleiste");
        frame.CreateStatusBar({"", "     KORVA     ", "Version 7.40", "   Schnittstelle: COM 1   "});
        frame.On(kNew, Notify::Clicked, [this] { ++newCount; ++units; });
        frame.On(kShowUnit, Notify::Clicked, [this] { ++showCount; });
        frame.OnUpdate(kShowUnit, [this](CmdUI& ui) {
            ui.Enable(units > 0);
            ui.SetCheck(showCount > 0);
            ui.SetText(units > 1 ? "&1. Grundeinheit (mehrere)" : "&1. Grundeinheit anzeigen");
        });
    }
    QAction* MenuAction(int id) {
        QList<QMenu*> menus = frame.MainWindow()->menuBar()->findChildren<QMenu*>();
        for (QMenu* m : menus)
            for (QAction* a : m->actions())
                if (a->property("ornixCommandId").toInt() == id) return a;
        for (QAction* a : frame.MainWindow()->menuBar()->actions())
            if (a->property("ornixCommandId").toInt() == id) return a;
        return nullptr;
    }
    QToolButton* Button(int id) {
        for (QAction* a : frame.ToolBar()->actions())
            if (a->property("ornixCommandId").toInt() == id)
                return qobject_cast<QToolButton*>(frame.ToolBar()->widgetForAction(a));
        return nullptr;
    }

    TestFrame frame;
    int units = 0;
    int newCount = 0;
    int showCount = 0;
};

}  // namespace

TEST_F(FrameTest, MenuFollowsTemplate) {
    EXPECT_EQ(frame.GetWindowText(), "Titel");
    EXPECT_EQ(frame.GetMenuItemCount({}), 3);
    EXPECT_EQ(frame.GetMenuItemCount({0}), 6);
    EXPECT_EQ(frame.GetMenuItemId({0}, 0), kNew);
    EXPECT_EQ(frame.GetMenuItemId({0}, 1), 0);   // separator
    EXPECT_EQ(frame.GetMenuItemText({0}, 0), "&Neu...\tStrg+N");
    EXPECT_EQ(frame.GetMenuItemId({0, 2}, 0), kDeep);
    EXPECT_EQ(frame.GetMenuItemId({1}, 0), -1);   // a top-level command is no popup
    EXPECT_EQ(frame.GetMenuItemCount({0, 5}), -1);
    EXPECT_TRUE(frame.IsCommandChecked(kOption));
    EXPECT_FALSE(frame.IsCommandEnabled(kShowUnit));
}

TEST_F(FrameTest, UpdateHandlersRunBeforeMenuShowsAndAfterCommands) {
    units = 1;
    QMenu* file = frame.Popup({0});
    file->popup(QPoint(0, 0));   // showing the popup runs its update handlers
    EXPECT_TRUE(frame.IsCommandEnabled(kShowUnit));
    EXPECT_FALSE(frame.IsCommandChecked(kShowUnit));
    EXPECT_FALSE(MenuAction(kShowUnit)->isCheckable());   // unticked: a plain item, no empty box
    file->hide();

    MenuAction(kShowUnit)->trigger();
    EXPECT_EQ(showCount, 1);
    EXPECT_TRUE(frame.IsCommandChecked(kShowUnit));      // refreshed after the command
    EXPECT_TRUE(Button(kShowUnit)->isChecked());         // buttons follow the same handler

    MenuAction(kNew)->trigger();                          // one more unit: the text changes at once
    EXPECT_EQ(frame.GetMenuText(kShowUnit), "&1. Grundeinheit (mehrere)");
    EXPECT_EQ(Button(kShowUnit)->text(), "1");           // a button keeps its label

    units = 0;                                            // changed behind the frame's back
    showCount = 0;
    frame.UpdateCommandUI();
    EXPECT_FALSE(frame.IsCommandEnabled(kShowUnit));
    EXPECT_FALSE(Button(kShowUnit)->isEnabled());
    EXPECT_FALSE(MenuAction(kShowUnit)->isCheckable());   // ticked, then unticked
    EXPECT_FALSE(Button(kShowUnit)->isChecked());
}

TEST_F(FrameTest, ClicksDoNotToggleCheckMarks) {
    // With no update handler the mark stays as the program set it.
    MenuAction(kOption)->trigger();
    EXPECT_TRUE(frame.IsCommandChecked(kOption));
    ASSERT_EQ(frame.unhandled.size(), 1u);
    EXPECT_EQ(frame.unhandled[0], kOption);
    // And a handled command's mark comes from its update handler only.
    units = 1;
    frame.UpdateCommandUI();
    MenuAction(kShowUnit)->trigger();
    MenuAction(kShowUnit)->trigger();
    EXPECT_TRUE(frame.IsCommandChecked(kShowUnit));
}

TEST_F(FrameTest, DisabledCommandIsDroppedAndUnhandledReachOnCommand) {
    EXPECT_FALSE(frame.SendCommand(kShowUnit));   // the update handler disables it
    EXPECT_EQ(showCount, 0);
    MenuAction(kTopLevel)->trigger();
    MenuAction(kDeep)->trigger();
    EXPECT_EQ(frame.unhandled, (std::vector<int>{kTopLevel, kDeep}));
}

TEST_F(FrameTest, AcceleratorsDispatchThroughTheSameRoute) {
    frame.LoadAccelerators({1, {{QKeySequence(Qt::CTRL | Qt::Key_N), kNew}, {QKeySequence(Qt::Key_F5), kShowUnit}}});
    frame.ShowWindow(true);
    frame.MainWindow()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.MainWindow()));

    QTest::keyClick(frame.MainWindow(), Qt::Key_F5);   // no unit yet: disabled, dropped
    EXPECT_EQ(showCount, 0);
    QTest::keyClick(frame.MainWindow(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(newCount, 1);
    QTest::keyClick(frame.MainWindow(), Qt::Key_F5);
    EXPECT_EQ(showCount, 1);
    EXPECT_TRUE(frame.IsCommandChecked(kShowUnit));
}

TEST_F(FrameTest, ToolbarButtonsSendCommands) {
    ASSERT_NE(frame.ToolBar(), nullptr);
    EXPECT_EQ(frame.ToolBar()->actions().size(), 3);   // separator included
    EXPECT_EQ(frame.ToolBar()->windowTitle(), "Symbolleiste");
    QToolButton* neu = Button(kNew);
    ASSERT_NE(neu, nullptr);
    EXPECT_EQ(neu->toolTip(), "Datei Neu");
    neu->click();
    EXPECT_EQ(newCount, 1);
    EXPECT_TRUE(Button(kShowUnit)->isEnabled());   // refreshed after the command

    // The platform's toggles hide and show the bars and tick their items.
    frame.ShowWindow(true);
    MenuAction(ID_VIEW_TOOLBAR)->trigger();
    EXPECT_FALSE(frame.IsToolBarVisible());
    EXPECT_FALSE(frame.IsCommandChecked(ID_VIEW_TOOLBAR));
    MenuAction(ID_VIEW_STATUS_BAR)->trigger();
    EXPECT_FALSE(frame.IsStatusBarVisible());
    MenuAction(ID_VIEW_TOOLBAR)->trigger();
    EXPECT_TRUE(frame.IsToolBarVisible());
    EXPECT_TRUE(frame.IsCommandChecked(ID_VIEW_TOOLBAR));
    EXPECT_FALSE(frame.IsCommandChecked(ID_VIEW_STATUS_BAR));
}

TEST_F(FrameTest, StatusBarPanes) {
    ASSERT_EQ(frame.GetPaneCount(), 4);
    EXPECT_EQ(frame.GetPaneText(1), "     KORVA     ");
    frame.SetPaneText(3, "   Schnittstelle: USB  ");
    EXPECT_EQ(frame.GetPaneText(3), "   Schnittstelle: USB  ");
    frame.SetPaneText(7, "ignored");   // no such pane: nothing happens
    frame.SetPaneWidth(2, 5 * 30);
    EXPECT_EQ(frame.GetPaneWidth(2), 150);
    frame.SetPaneText(2, "  Version 7.40  (21.06.2023)");
    EXPECT_EQ(frame.GetPaneWidth(2), 150);   // a fixed width stays whatever the text

    // Menu help: highlighting shows the help line, closing the menu the idle text.
    frame.SetIdleMessage("Bereit");
    MenuAction(kNew)->hover();
    EXPECT_EQ(frame.GetPaneText(0), "Erstellt eine neue Datei.");
    QMenu* file = frame.Popup({0});
    file->popup(QPoint(0, 0));
    file->hide();
    EXPECT_EQ(frame.GetPaneText(0), "Bereit");
}

TEST_F(FrameTest, MenuItemsReplacedAtRunTime) {
    // A recent-projects list: everything from position 3 on is rebuilt.
    auto recent = [this](const std::vector<QString>& paths) {
        std::vector<MenuItem> items{MenuItem::Separator()};
        for (size_t i = 0; i < paths.size(); ++i)
            items.push_back(MenuItem::Command(500 + static_cast<int>(i), QString("&%1: %2").arg(i + 1).arg(paths[i])));
        items.push_back(MenuItem::Separator());
        items.push_back(MenuItem::Command(ID_APP_EXIT, "&Beenden"));
        frame.ReplaceMenuItems({0}, 3, items);
    };
    int opened = -1;
    frame.On(500, Notify::Clicked, [&] {
        opened = 500;
        recent({"b.m16", "a.m16"});   // the handler rebuilds the list holding its own item
    });
    recent({"a.m16"});
    EXPECT_EQ(frame.GetMenuItemCount({0}), 3 + 4);
    EXPECT_EQ(frame.GetMenuItemText({0}, 4), "&1: a.m16");

    MenuAction(500)->trigger();
    QApplication::processEvents();   // removed items are freed later
    EXPECT_EQ(opened, 500);
    EXPECT_EQ(frame.GetMenuItemCount({0}), 3 + 5);
    EXPECT_EQ(frame.GetMenuItemText({0}, 5), "&2: a.m16");
    EXPECT_EQ(frame.GetMenuItemId({0}, 7), ID_APP_EXIT);
    EXPECT_EQ(frame.GetMenuItemCount({0, 2}), 1);   // the Export popup stayed

    EXPECT_TRUE(frame.InsertMenuItem({0}, 1, MenuItem::Command(600, "&Eingefügt")));
    EXPECT_EQ(frame.GetMenuItemId({0}, 1), 600);
    EXPECT_TRUE(frame.DeleteMenuItem(600));
    EXPECT_FALSE(frame.DeleteMenuItem(600));
    EXPECT_EQ(frame.GetMenuItemId({0}, 1), 0);
    EXPECT_FALSE(frame.ReplaceMenuItems({9}, 0, {}));
}

TEST_F(FrameTest, ClosingAsksTheFrame) {
    frame.ShowWindow(true);
    MenuAction(ID_VIEW_STATUS_BAR)->trigger();   // unrelated command first
    frame.SendCommand(ID_APP_EXIT);
    EXPECT_EQ(frame.closeAsked, 1);
    EXPECT_TRUE(frame.MainWindow()->isVisible());   // refused
    frame.allowClose = true;
    frame.MainWindow()->close();
    EXPECT_EQ(frame.closeAsked, 2);
    EXPECT_FALSE(frame.MainWindow()->isVisible());
}

TEST(FrameCreate, FailedOnCreateLeavesNoWindow) {
    struct Failing : FrameWindow {
        int OnCreate() override { return -1; }
    } frame;
    EXPECT_FALSE(frame.Create("x"));
    EXPECT_FALSE(frame.IsCreated());
    EXPECT_EQ(frame.MainWindow(), nullptr);
}
