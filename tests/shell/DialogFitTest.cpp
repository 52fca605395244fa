// Every dialog and property page of the program, built offscreen with the
// font the program uses: no visible text may be cut by its control, no
// visible control may cover a visible sibling it does not belong to, and
// none may reach out of its dialog or page. Hidden controls do not count.
#include "platform/ui/Mnemonics.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "bus/CardFunctions.h"
#include "cards/CardLibraries.h"
#include "cards/common/CardEditorFrame.h"
#include "harness/ScriptedDesktop.h"
#include "monitoring/MonitoringDialogs.h"
#include "network/NetworkDialogs.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "planning/PlanningSeams.h"
#include "satellite/dialogs/SatelliteDialogs.h"
#include "shell/ShellSeams.h"

namespace {


QString TextOf(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    return QString();
}

std::string Describe(const QWidget* w, const std::map<const QWidget*, int>& ids) {
    QString s = QString::fromLatin1(w->metaObject()->className());
    if (auto it = ids.find(w); it != ids.end()) s += QStringLiteral(" %1").arg(it->second);
    const QString text = TextOf(w);
    if (!text.isEmpty()) s += QStringLiteral(" \"%1\"").arg(text);
    const QRect r = w->geometry();
    s += QStringLiteral(" (%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return s.toStdString();
}

std::vector<std::string> TextProblems(const QWidget* w) {
    std::vector<std::string> out;
    const QFontMetrics fm(w->font());
    const QStyle* style = w->style();
    auto tooNarrow = [&](const QString& text, int needed, int room) {
        if (needed > room)
            out.push_back("text \"" + text.toStdString() + "\" needs " + std::to_string(needed) + " px, has " +
                          std::to_string(room));
    };
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        const QString text = l->text();
        if (text.isEmpty()) return out;
        const QRect cr = l->contentsRect();
        if (l->wordWrap()) {
            const QRect need = fm.boundingRect(QRect(0, 0, cr.width(), 100000), Qt::TextWordWrap, text);
            if (need.height() > cr.height())
                out.push_back("wrapped text \"" + text.toStdString() + "\" needs " + std::to_string(need.height()) +
                              " px down, has " + std::to_string(cr.height()));
            for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                tooNarrow(word, fm.horizontalAdvance(word), cr.width());
        } else {
            const QStringList lines = text.split(QLatin1Char('\n'));
            for (const QString& line : lines) tooNarrow(line, fm.horizontalAdvance(line), cr.width());
            if (fm.height() * lines.size() > cr.height() + 1)
                out.push_back("text \"" + text.toStdString() + "\" needs " +
                              std::to_string(fm.height() * lines.size()) + " px down, has " +
                              std::to_string(cr.height()));
        }
    } else if (auto* b = qobject_cast<const QPushButton*>(w)) {
        // A button's text may have several lines; each must fit across.
        for (const QString& line : b->text().split(QLatin1Char('\n')))
            if (!line.isEmpty())
                tooNarrow(line, fm.horizontalAdvance(ui::WithoutMnemonics(line)) + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth),
                          b->width());
    } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        auto* b = static_cast<const QAbstractButton*>(w);
        if (b->text().isEmpty()) return out;
        const int indicator =
            style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        tooNarrow(b->text(), indicator + fm.horizontalAdvance(ui::WithoutMnemonics(b->text())), b->width());
    } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (g->title().isEmpty()) return out;
        tooNarrow(g->title(), fm.horizontalAdvance(ui::WithoutMnemonics(g->title())) + fm.averageCharWidth(), g->width());
    } else if (auto* t = qobject_cast<const QTableWidget*>(w)) {
        const QHeaderView* h = t->horizontalHeader();
        if (h->isHidden()) {
            // A grid draws its headings in its first rows, in the cells' own font.
            const int margin = 2 * style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 2;
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c) {
                    const QTableWidgetItem* item = t->item(r, c);
                    if (!item || item->text().isEmpty() || t->isColumnHidden(c) || t->columnWidth(c) == 0) continue;
                    if (!item->font().bold()) continue;
                    tooNarrow(item->text(),
                              QFontMetrics(item->font().resolve(t->font())).horizontalAdvance(item->text()) + margin,
                              t->columnWidth(c));
                }
            return out;
        }
        const QFontMetrics hfm(h->font());
        const int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin);
        for (int c = 0; c < t->columnCount(); ++c) {
            const QTableWidgetItem* item = t->horizontalHeaderItem(c);
            if (!item || item->text().isEmpty() || h->isSectionHidden(c) || h->sectionSize(c) == 0) continue;
            tooNarrow(item->text(), hfm.horizontalAdvance(item->text()) + margin, h->sectionSize(c));
        }
    }
    return out;
}

// Two rectangles overlap when they share more than the line a rounding of
// dialog units may put them on.
bool Overlap(const QRect& a, const QRect& b) {
    const QRect i = a.intersected(b);
    return i.width() > 2 && i.height() > 2;
}
bool Inside(const QRect& inner, const QRect& outer) { return outer.adjusted(-1, -1, 1, 1).contains(inner); }

// The widgets that are controls of a dialog or page: its direct children,
// without the frame a property sheet builds around its pages.
bool IsSheetFrame(const QWidget* w) {
    return w->metaObject() == &QWidget::staticMetaObject && w->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

class FitChecker {
public:
    std::set<std::string> problems;
    std::set<int> checkedTemplates;

    // Checks one dialog or page: its controls against their texts, each
    // other and the host's rectangle.
    void CheckHost(const QWidget* host, const std::string& where,
                   const std::map<const QWidget*, int>& ids) {
        std::vector<const QWidget*> controls;
        for (const QObject* o : host->children()) {
            auto* w = qobject_cast<const QWidget*>(o);
            if (!w || w->isWindow() || !w->isVisibleTo(host)) continue;
            controls.push_back(w);
        }
        const QRect area(QPoint(0, 0), host->size());
        for (const QWidget* w : controls) {
            const std::string name = where + ": " + Describe(w, ids);
            for (const std::string& p : TextProblems(w)) problems.insert(name + ": " + p);
            if (!Inside(w->geometry(), area))
                problems.insert(name + ": reaches out of its " + std::to_string(area.width()) + "x" +
                                std::to_string(area.height()) + " window");
        }
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const QWidget* a = controls[i];
                const QWidget* b = controls[j];
                if (!Overlap(a->geometry(), b->geometry())) continue;
                // A control inside a group box belongs to it; one that only
                // partly covers the box runs across its frame.
                const bool groupA = qobject_cast<const QGroupBox*>(a), groupB = qobject_cast<const QGroupBox*>(b);
                if (groupA && Inside(b->geometry(), a->geometry())) continue;
                if (groupB && Inside(a->geometry(), b->geometry())) continue;
                if (IsSheetFrame(a) || IsSheetFrame(b)) {
                    // The sheet sits on its placeholder.
                    if (a->metaObject() == &QWidget::staticMetaObject && b->metaObject() == &QWidget::staticMetaObject)
                        continue;
                }
                problems.insert(where + ": " + Describe(a, ids) + " overlaps " + Describe(b, ids));
            }
    }

    // The host and every page shown in a property sheet inside it.
    void CheckTree(const QWidget* root, const std::string& where,
                   const std::map<const QWidget*, int>& ids) {
        CheckHost(root, where, ids);
        for (QStackedWidget* stack : root->findChildren<QStackedWidget*>()) {
            // A sheet lays out its tabs and page when it is shown: lay it out
            // now, so that a page sees the room its sheet leaves it.
            if (QLayout* l = stack->parentWidget()->layout()) l->activate();
            if (QLayout* l = stack->layout()) l->activate();
            const QWidget* page = stack->currentWidget();
            if (!page || !stack->isVisibleTo(root) || !page->isVisibleTo(root)) continue;
            std::string name = where;
            if (const QTabBar* tabs = stack->parentWidget()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
                name += " / page \"" + tabs->tabText(tabs->currentIndex()).toStdString() + "\"";
            CheckHost(page, name, ids);
        }
    }

    // Shows every tab of every tab bar once (a page's own sheets appear when
    // the page is built) and checks what each tab shows.
    void Walk(QWidget* root, const std::string& where, const std::map<const QWidget*, int>& ids) {
        CheckTree(root, where, ids);
        std::set<std::pair<const QTabBar*, int>> shown;
        for (bool more = true; more;) {
            more = false;
            for (QTabBar* tabs : root->findChildren<QTabBar*>()) {
                if (!tabs->isVisibleTo(root)) continue;
                for (int i = 0; i < tabs->count() && !more; ++i) {
                    if (!shown.insert({tabs, i}).second) continue;
                    tabs->setCurrentIndex(i);
                    QCoreApplication::sendPostedEvents();
                    CheckTree(root, where, ids);
                    more = true;
                }
                if (more) break;
            }
        }
    }
};

// Control widgets by id, for the messages.
void AddIds(const ui::Dialog& dlg, std::map<const QWidget*, int>& ids) {
    for (const ui::ControlTemplate& ct : dlg.Template().controls)
        if (ct.id != -1)
            if (const ui::Control* c = dlg.Item(ct.id); c && c->Widget()) ids[c->Widget()] = ct.id;
}

std::string Title(const ui::Dialog& dlg) {
    return "dialog " + std::to_string(dlg.ResourceId()) + " \"" + dlg.Template().caption.toStdString() + "\"";
}

// Runs every modal dialog only as far as its start: checks it as built and
// answers it with Cancel; message boxes on the way get their safe answer.
class FitDesktop : public test::ScriptedDesktop {
public:
    explicit FitDesktop(FitChecker& checker) : checker_(checker) {}
    int MessageBox(ui::Window*, const QString&, const QString&, unsigned) override { return ui::IDCANCEL; }
    int RunModal(ui::Dialog& dlg) override {
        dlg.CreateForModal();
        QCoreApplication::sendPostedEvents();
        std::map<const QWidget*, int> ids;
        AddIds(dlg, ids);
        if (auto* sheet = dynamic_cast<cards::CardSheetEditor*>(&dlg)) {
            for (int i = 0; i < sheet->Sheet().GetPageCount(); ++i) {
                sheet->Sheet().SetActivePage(i);
                if (ui::PropertyPage* p = sheet->Sheet().GetPage(i); p && p->Widget()) {
                    AddIds(*p, ids);
                    checker_.checkedTemplates.insert(p->ResourceId());
                }
            }
            sheet->Sheet().SetActivePage(0);
        }
        if (dlg.Widget()) checker_.Walk(dlg.Widget(), Title(dlg), ids);
        checker_.checkedTemplates.insert(dlg.ResourceId());
        opened.push_back(dlg.ResourceId());
        return ui::IDCANCEL;
    }
    std::vector<int> opened;

private:
    FitChecker& checker_;
};

// A template built as it stands, outside the class that fills it.
class PlainDialog : public ui::Dialog {
public:
    explicit PlainDialog(const ui::DialogTemplate& t) : ui::Dialog(t) {}
};

// One type of each card editor: the types the editor table starts its rows
// with, and the members of a family whose layout differs.
constexpr int kEditorTypes[] = {64,  80,  81,  91,  96,  112, 244, 102, 105, 109, 110,
                                117, 128, 154, 162, 193, 196, 203, 248};

class DialogFitTest : public planningtest::HeadEndTest {
protected:
    DialogFitTest() {
        RegisterSatelliteDialogs();
        RegisterCardLibraries();
        RegisterNetworkDialogs();
        RegisterMonitoringDialogs();
        g_rereadCard = 0;
        g_reopenCardEditor = 0;
        g_cardEditorPage = 0;
        g_cardOnlineMode = 0;
    }
    ~DialogFitTest() override {
        g_rereadCard = 0;
        g_reopenCardEditor = 0;
        g_cardOnlineMode = 0;
    }
};

TEST_F(DialogFitTest, EveryDialogAndPageFitsItsTexts) {
    FitChecker checker;
    {
        FitDesktop fit(checker);
        Open();
        for (int type : kEditorTypes) {
            SCOPED_TRACE(type);
            CardRecord& c = Plan(0, 0, type);
            c.SetAnsi(CardRecord::kOutputChannel, "K 21");
            const size_t before = fit.opened.size();
            dlg.OpenCardEditor(1);
            EXPECT_GT(fit.opened.size(), before) << "no editor opened for type " << type;
        }
        // The dialogs of the menus and of the planning window, through their
        // classes: they fill their tables and register the templates of
        // dialogs that exist only as a class.
        ui::Window* owner = nullptr;
        RunBusAddressesDialog(owner, 0);
        RunBusAddressesDialog(owner, 1);
        RunNetworkSettingsDialog(owner);
        RunBusControllerConfigDialog(owner);
        RunSatIfDistributionDialog(owner);
        for (bool digital : {false, true})
            for (bool imported : {false, true}) RunSatelliteProgramsDialog(owner, digital, imported);
        RunFtpDownloadDialog(owner);
        RunSpareCardsDialog(owner);
        RunHeadEndStatusDialog(owner);
        RunMtpPasswordDialog(owner);
        planning::RunSatInputDialog(dlg);
        planning::RunSatInputM16Dialog(dlg);
        planning::RunHardwareConfiguration(dlg);
        planning::RunNetworkSegments(dlg);
    }
    // Two dialogs asking for one id with different templates: the one that
    // comes second shows the other's controls.
    EXPECT_TRUE(ui::TemplateIdClashes().empty())
        << "ids taken by two different templates: " << ::testing::PrintToString(ui::TemplateIdClashes());
    // Everything else as its template builds it.
    int built = 0;
    for (int id : ui::RegisteredTemplateIds()) {
        if (checker.checkedTemplates.count(id)) continue;
        const ui::DialogTemplate* t = ui::FindTemplate(id);
        PlainDialog d(*t);
        ASSERT_TRUE(d.Create(nullptr));
        std::map<const QWidget*, int> ids;
        AddIds(d, ids);
        checker.CheckTree(d.Widget(), "template " + std::to_string(id) + " \"" + t->caption.toStdString() + "\"",
                          ids);
        d.DestroyWindow();
        ++built;
    }
    EXPECT_GT(built, 0);
    std::string all;
    for (const std::string& p : checker.problems) all += p + "\n";
    EXPECT_TRUE(checker.problems.empty()) << checker.problems.size() << " problems:\n" << all;
}

}  // namespace
