// Property sheets: pages built on first activation, vetoed page changes,
// pages added, removed and renamed at run time, and a sheet inside a page.
#include "platform/ui/PropertySheet.h"

#include <QTabBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace ui;

namespace {

enum : int { kPlaceholder = 500, kEdit = 1000, kButton = 1001 };

using Log = std::vector<QString>;

DialogTemplate PageTemplate(const QString& caption) {
    return {0, caption, 200, 120, {{kEdit, Kind::Edit, "", 10, 10, 80, 12}, {kButton, Kind::Button, "Los", 10, 30, 50, 14}}};
}

class TestPage : public PropertyPage {
public:
    TestPage(const QString& name, Log& log) : PropertyPage(PageTemplate(name)), name_(name), log_(log) {}
    bool OnInitDialog() override {
        log_.push_back("init " + name_);
        On(kButton, Notify::Clicked, [this] { ++clicks; });
        return PropertyPage::OnInitDialog();
    }
    bool OnSetActive() override {
        log_.push_back("set " + name_);
        return !refuse && PropertyPage::OnSetActive();
    }
    bool OnKillActive() override {
        log_.push_back("kill " + name_);
        return !veto && PropertyPage::OnKillActive();
    }
    void DoDataExchange(bool save) override {
        if (save) value = GetItemText(kEdit);
        else SetItemText(kEdit, value);
    }
    QString value;
    bool veto = false;     // refuses to be left
    bool refuse = false;   // refuses to be shown
    int clicks = 0;

private:
    QString name_;
    Log& log_;
};

// A page that holds a sheet of its own, built in its OnInitDialog.
class NestingPage : public TestPage {
public:
    NestingPage(Log& log) : TestPage("Aussen", log), x("X", log), y("Y", log) {}
    bool OnInitDialog() override {
        TestPage::OnInitDialog();
        inner.AddPage(&x);
        inner.AddPage(&y);
        inner.CreateAt(*this, 1, 32);
        return true;
    }
    PropertySheet inner;
    TestPage x, y;
};

class Host : public Dialog {
public:
    Host() : Dialog(DialogTemplate{0, "Host", 300, 220, {{kPlaceholder, Kind::Sheet, "", 5, 5, 280, 180}}}) {}
};

QTabBar* TabsOf(const PropertySheet& s) { return s.Widget()->findChild<QTabBar*>(); }

void ClickTab(const PropertySheet& s, int index) {
    QTabBar* tabs = TabsOf(s);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(host.Create()); }
    void CreateSheet(std::initializer_list<TestPage*> pages) {
        for (TestPage* p : pages) sheet.AddPage(p);
        sheet.CreateIn(host, kPlaceholder);
    }
    Log log;
    Host host;
    PropertySheet sheet;
    TestPage a{"A", log}, b{"B", log}, c{"C", log};
};

}  // namespace

TEST_F(SheetTest, CreationActivatesOnlyTheFirstPage) {
    CreateSheet({&a, &b});
    EXPECT_EQ(log, (Log{"init A", "set A"}));
    EXPECT_TRUE(a.IsPageCreated());
    EXPECT_FALSE(b.IsPageCreated());
    EXPECT_EQ(sheet.GetActivePage(), &a);
    EXPECT_EQ(TabsOf(sheet)->tabText(1), "B");
    EXPECT_EQ(sheet.Widget()->geometry(), host.MapDialogRect(5, 5, 280, 180));
    EXPECT_TRUE(sheet.IsWindowVisible());

    // The page's controls and handlers are its own.
    a.ButtonItem(kButton).Click();
    EXPECT_EQ(a.clicks, 1);
}

TEST_F(SheetTest, StartPageChosenBeforeCreation) {
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_TRUE(log.empty());
    sheet.CreateIn(host, kPlaceholder);
    EXPECT_EQ(log, (Log{"init B", "set B"}));
    EXPECT_EQ(TabsOf(sheet)->currentIndex(), 1);
}

TEST_F(SheetTest, VetoKeepsThePageAndItsTab) {
    CreateSheet({&a, &b});
    a.veto = true;
    ClickTab(sheet, 1);
    EXPECT_EQ(log, (Log{"init A", "set A", "kill A"}));   // no OnSetActive of B, B not built
    EXPECT_EQ(TabsOf(sheet)->currentIndex(), 0);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_FALSE(b.IsPageCreated());
    EXPECT_FALSE(sheet.SetActivePage(1));

    // Allowed: the controls go into the members on leaving and come back on return.
    a.veto = false;
    a.EditItem(kEdit).SetText("eingegeben");
    log.clear();
    ClickTab(sheet, 1);
    EXPECT_EQ(log, (Log{"kill A", "init B", "set B"}));
    EXPECT_EQ(a.value, "eingegeben");
    EXPECT_EQ(TabsOf(sheet)->currentIndex(), 1);
    a.value = "vom Programm";
    log.clear();
    ClickTab(sheet, 0);
    EXPECT_EQ(log, (Log{"kill B", "set A"}));   // built once only
    EXPECT_EQ(a.GetItemText(kEdit), "vom Programm");
    EXPECT_EQ(sheet.ActivationOrder(), (std::vector<PropertyPage*>{&a, &b}));
}

// The new page refusing to be shown is a refusal as the old page's veto is:
// the old page and its tab stay, and the caller is told.
TEST_F(SheetTest, ARefusedActivationKeepsTheOldPage) {
    CreateSheet({&a, &b});
    b.refuse = true;
    EXPECT_FALSE(sheet.SetActivePage(1));
    EXPECT_EQ(log, (Log{"init A", "set A", "kill A", "init B", "set B"}));
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    EXPECT_EQ(TabsOf(sheet)->currentIndex(), 0);
    b.refuse = false;
    EXPECT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(TabsOf(sheet)->currentIndex(), 1);
}

TEST_F(SheetTest, PagesAddedRemovedAndRenamedAtRunTime) {
    CreateSheet({&a, &b});
    sheet.SetActivePage(1);
    sheet.InsertPage(0, &c);   // before the active page: B stays active
    EXPECT_EQ(sheet.GetActivePage(), &b);
    EXPECT_EQ(sheet.GetActiveIndex(), 2);
    EXPECT_EQ(TabsOf(sheet)->currentIndex(), 2);
    EXPECT_FALSE(c.IsPageCreated());
    sheet.AddPage(&c);   // already there
    EXPECT_EQ(sheet.GetPageCount(), 3);

    sheet.SetPageTitle(0, "CAM");
    EXPECT_EQ(sheet.GetPageTitle(0), "CAM");
    EXPECT_EQ(TabsOf(sheet)->tabText(0), "CAM");

    // Removing the active page shows its neighbour without asking the removed one.
    log.clear();
    sheet.RemovePage(&b);
    EXPECT_EQ(log, (Log{"set A"}));
    EXPECT_EQ(sheet.GetActivePage(), &a);
    EXPECT_EQ(TabsOf(sheet)->count(), 2);
    EXPECT_FALSE(b.IsPageCreated());
    EXPECT_EQ(b.Sheet(), nullptr);

    // Added again, it is built anew on its next activation.
    sheet.AddPage(&b);
    log.clear();
    EXPECT_TRUE(sheet.SetActivePage(&b));
    EXPECT_EQ(log, (Log{"kill A", "init B", "set B"}));
    EXPECT_EQ(sheet.ActivationOrder(), (std::vector<PropertyPage*>{&a, &b, &b}));

    sheet.RemovePage(0);   // below the active page
    EXPECT_EQ(sheet.GetActivePage(), &b);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    sheet.RemovePage(1);
    sheet.RemovePage(0);
    EXPECT_EQ(sheet.GetActiveIndex(), -1);
    EXPECT_EQ(TabsOf(sheet)->count(), 0);
    log.clear();
    sheet.AddPage(&c);   // the first page of an empty sheet shows at once
    EXPECT_EQ(log, (Log{"init C", "set C"}));
}

TEST_F(SheetTest, SheetInsideAPage) {
    NestingPage outer(log);
    CreateSheet({&a, &outer});
    ClickTab(sheet, 1);
    EXPECT_EQ(log, (Log{"init A", "set A", "kill A", "init Aussen", "init X", "set X", "set Aussen"}));
    ASSERT_TRUE(outer.inner.IsCreated());
    EXPECT_EQ(outer.inner.Widget()->parentWidget(), outer.Widget());
    EXPECT_EQ(outer.inner.Widget()->pos(), QPoint(1, 32));
    EXPECT_GE(outer.inner.Widget()->width(), outer.MapDialogRect(0, 0, 200, 120).width());

    // The inner veto holds the inner tabs only.
    outer.x.veto = true;
    ClickTab(outer.inner, 1);
    EXPECT_EQ(outer.inner.GetActiveIndex(), 0);
    ClickTab(sheet, 0);
    EXPECT_EQ(sheet.GetActivePage(), &a);

    // Closing the host takes every page's widgets with it.
    host.DestroyWindow();
    EXPECT_FALSE(sheet.IsCreated());
    EXPECT_FALSE(outer.inner.IsCreated());
    EXPECT_FALSE(outer.x.IsPageCreated());
    EXPECT_FALSE(a.IsPageCreated());
}

// The context the host keeps is that of its pages' handlers and of its tab
// changes, and that of a dialog built in one of those handlers; a dialog
// built elsewhere has none.
TEST_F(SheetTest, PagesAndTheDialogsTheyOpenWorkInTheHostsContext) {
    static int where = 0;
    host.KeepContext([] { where = 1; });
    CreateSheet({&a, &b});
    std::vector<int> seen;
    Dialog child(PageTemplate("Kind")), stranger(PageTemplate("Fremd"));
    a.On(kButton, Notify::Clicked, [&] {
        seen.push_back(where);
        child.Create();
    });
    where = 0;
    a.ButtonItem(kButton).Click();
    ASSERT_TRUE(child.IsCreated());
    ASSERT_TRUE(stranger.Create());
    for (Dialog* d : {&child, &stranger}) {
        d->On(kButton, Notify::Clicked, [&] { seen.push_back(where); });
        where = 0;
        d->ButtonItem(kButton).Click();
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 0}));
    where = 0;
    ClickTab(sheet, 1);
    EXPECT_EQ(sheet.GetActivePage(), &b);
    EXPECT_EQ(where, 1);
}

TEST_F(SheetTest, PageTimersRun) {
    struct TimedPage : TestPage {
        using TestPage::TestPage;
        bool OnInitDialog() override {
            SetTimer(106, 1);
            return TestPage::OnInitDialog();
        }
        void OnTimer(int id) override { ticks += id == 106; }
        int ticks = 0;
    } timed("T", log);
    CreateSheet({&timed});
    EXPECT_TRUE(QTest::qWaitFor([&] { return timed.ticks > 0; }, 1000));
}

TEST(SheetLifetime, PagesAndSheetGoInEitherOrder) {
    Log log;
    Host host;
    ASSERT_TRUE(host.Create());
    {
        auto sheet = std::make_unique<PropertySheet>();
        auto a = std::make_unique<TestPage>("A", log);
        TestPage b("B", log);
        sheet->AddPage(a.get());
        sheet->AddPage(&b);
        sheet->CreateIn(host, 0, 0, 200, 150);
        a.reset();   // a page that goes first leaves the sheet
        EXPECT_EQ(sheet->GetPageCount(), 1);
        EXPECT_EQ(sheet->GetActiveIndex(), -1);
        EXPECT_EQ(sheet->ActivationOrder().size(), 0u);
        sheet->SetActivePage(0);
        EXPECT_TRUE(b.IsPageCreated());
        sheet.reset();   // a sheet that goes first takes the widgets, the page stays usable
        EXPECT_EQ(b.Sheet(), nullptr);
        EXPECT_FALSE(b.IsPageCreated());
    }
}
