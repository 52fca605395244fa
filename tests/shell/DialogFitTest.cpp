// Every dialog and property page the program can open, opened here the way
// the program opens it (card editors through the planning window for every
// card type, the dialogs behind their buttons and behind what their timers
// serve, the menu dialogs through their classes, the planning window and the
// overviews as the simulated plant fills them) and built offscreen with the
// font the program uses. No visible text may be cut by its control, across or
// down (labels, buttons, boxes, fields, the items of combo boxes, the rows of
// trees and the headings of grids), nor may a label the program writes values,
// names or rates into at the longest of them, shown or not yet; no visible
// control may cover a sibling it does not belong to,
// run over the frame of the group box it starts in, sit outside the group box
// it is listed in, or reach out of what its dialog or page shows of it; and
// buttons in one row, or fields in one column, of one group box that almost
// line up do so exactly. Hidden controls do not count.
//
// Each test opens its dialogs itself, so that it does not depend on what
// other tests registered or opened before it in the same process.
#include "platform/ui/Mnemonics.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CardEditorStates.h"
#include "DialogOpening.h"
#include "bus/CardFunctions.h"
#include "bus/LanConnection.h"
#include "bus/ReplaceStatus.h"
#include "cards/common/LogbuchDlg.h"
#include "cards/CardLibraries.h"
#include "cards/common/CardEditorFrame.h"
#include "cards/common/CardStatus.h"
#include "cards/common/SignalQualityDlg.h"
#include "cards/routers/MultiStandardInput.h"
#include "cards/routers/OnlineRoutingModel.h"
#include "cards/routers/OnlineRoutingPages.h"
#include "cards/routers/RouterPageFactories.h"
#include "cards/routers/TsrConfigPages.h"
#include "cards/tsproc/ServFilterOnlineModel.h"
#include "cards/tsproc/ServFilterPageFactories.h"
#include "harness/LabelInk.h"
#include "harness/ScriptedDesktop.h"
#include "model/CardTypeDialogs.h"
#include "model/CardTypeTable.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/StreamBlocks.h"
#include "model/typerules/Network.h"
#include "monitoring/KopfstellenstatusdetailDlg.h"
#include "monitoring/BusControllerSettings.h"
#include "monitoring/MonitoringDialogs.h"
#include "monitoring/MonitoringIds.h"
#include "monitoring/StatusColours.h"
#include "DialogTemplates.h"
#include "network/LCN_Dlg.h"
#include "network/NIT_Analyse.h"
#include "network/NetworkDialogs.h"
#include "planning/CardEditorDispatch.h"
#include "resources/CardEditorStrings.h"
#include "resources/MainFrameResources.h"
#include "resources/SegmentRdsResources.h"
#include "planning/MtpPassword.h"
#include "planning/PasswortschutzMTPDlg.h"
#include "planning/PlanningIds.h"
#include "planning/PlanningSeams.h"
#include "planning/ProjektdatenDlg.h"
#include "planning/Projektuebersicht.h"
#include "planning/W_KanalProgTabDlg.h"
#include "planning/W_SystemProgDlg.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "platform/io/SerialPort.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Grid.h"
#include "platform/ui/LabelTextNotes.h"
#include "satellite/dialogs/FTP_ServerDlg.h"
#include "satellite/dialogs/SatelliteDialogs.h"
#include "shell/CAboutDlg.h"
#include "shell/DruckausgabeDlg.h"
#include "shell/RemoteProgrammingWindow.h"
#include "shell/Seri_Portdlg.h"
#include "shell/ShellSeams.h"
#include "shell/controls/TexteingabeDlg.h"
#include "sim/DemoHeadEnd.h"
#include "sim/SimLinks.h"

namespace {

using shelltest::ControlIndex;
using shelltest::Describe;
using shelltest::EditorClasses;
using shelltest::TextOf;


std::vector<std::string> TextProblems(const QWidget* w, const ControlIndex& index) {
    std::vector<std::string> out;
    const QFontMetrics fm(w->font());
    const QStyle* style = w->style();
    auto tooNarrow = [&](const QString& text, int needed, int room) {
        if (needed > room)
            out.push_back("text \"" + text.toStdString() + "\" needs " + std::to_string(needed) + " px, has " +
                          std::to_string(room));
    };
    // The lines of a control's text stand centred in the box the style draws
    // them in, which clips them at its top and bottom: a row of the font each.
    // Empty lines at either end may be cut, they show nothing.
    auto tooLow = [&](const QString& text, int room) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        int first = 0, last = int(lines.size()) - 1;
        while (first < last && lines[first].trimmed().isEmpty()) ++first;
        while (last > first && lines[last].trimmed().isEmpty()) --last;
        const int top = (room - fm.height() * int(lines.size())) / 2;
        const int from = top + fm.height() * first, to = top + fm.height() * (last + 1);
        if (from < -1 || to > room + 1)
            out.push_back("text \"" + text.toStdString() + "\" needs " + std::to_string(to - from) + " px down, has " +
                          std::to_string(room) + " and shows from " + std::to_string(from) + " to " + std::to_string(to));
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
        const QStringList lines = b->text().split(QLatin1Char('\n'));
        for (const QString& line : lines)
            if (!line.isEmpty())
                tooNarrow(line, fm.horizontalAdvance(ui::WithoutMnemonics(line)) + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth),
                          b->width());
        if (b->text().isEmpty()) return out;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        if (b->autoDefault() || b->isDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
        tooLow(b->text(), style->subElementRect(QStyle::SE_PushButtonContents, &opt, b).height());
    } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
        auto* b = static_cast<const QAbstractButton*>(w);
        if (b->text().isEmpty()) return out;
        const int indicator =
            style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
        const QStringList lines = b->text().split(QLatin1Char('\n'));
        for (const QString& line : lines)
            tooNarrow(line, indicator + fm.horizontalAdvance(ui::WithoutMnemonics(line)), b->width());
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const bool check = qobject_cast<const QCheckBox*>(w) != nullptr;
        tooLow(b->text(),
               style->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, b)
                   .height());
    } else if (auto* g = qobject_cast<const QGroupBox*>(w)) {
        if (g->title().isEmpty()) return out;
        tooNarrow(g->title(), fm.horizontalAdvance(ui::WithoutMnemonics(g->title())) + fm.averageCharWidth(), g->width());
    } else if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        // Every field shows a row of its font inside its frame, what the
        // user types as what the program writes there.
        const QMargins m = e->textMargins();
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken;
        const QRect contents = style->subElementRect(QStyle::SE_LineEditContents, &opt, e);
        tooLow(e->text().isEmpty() ? QStringLiteral("(empty)") : e->text(), contents.height() - m.top() - m.bottom());
        // A field the user cannot type in shows what the program writes there
        // whole: inside its frame and the margin the edit keeps on either side.
        if (!e->isReadOnly() || e->text().isEmpty()) return out;
        const int frame = e->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
        tooNarrow(e->text(), fm.horizontalAdvance(e->text()), e->width() - 2 * frame - 2 * 2 - m.left() - m.right());
    } else if (auto* cb = qobject_cast<const QComboBox*>(w)) {
        // Every entry the program put in the list, in the field the closed
        // box shows it in.
        QStyleOptionComboBox opt;
        opt.initFrom(cb);
        opt.editable = cb->isEditable();
        opt.frame = cb->hasFrame();
        const QRect field = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cb);
        const int room = field.width() - 2;
        tooLow(cb->currentText().isEmpty() ? QStringLiteral("(empty)") : cb->currentText(), field.height());
        QStringList texts;
        for (int i = 0; i < cb->count(); ++i) texts << cb->itemText(i);
        if (cb->isEditable()) texts << cb->currentText();
        for (const QString& text : texts)
            if (!text.isEmpty()) tooNarrow(text, fm.horizontalAdvance(text), room);
    } else if (auto* tree = qobject_cast<const QTreeWidget*>(w)) {
        // Every row it shows, whole: a tree scrolls across rather than cut a row.
        auto* shown = const_cast<QTreeWidget*>(tree);
        for (QTreeWidgetItemIterator it(shown); *it; ++it) {
            QTreeWidgetItem* item = *it;
            bool open = !item->isHidden();
            for (const QTreeWidgetItem* p = item->parent(); p && open; p = p->parent()) open = p->isExpanded();
            if (!open || item->text(0).isEmpty()) continue;
            const QStyleOptionViewItem opt = ui::TreeItemStyleOption(shown, item);
            tooNarrow(item->text(0), style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), tree).width(),
                      opt.rect.width());
        }
    } else if (auto* t = qobject_cast<const QTableWidget*>(w)) {
        // A cell shows its text inside the grid line, with the style's margin on either side.
        const int margin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
        const int line = t->showGrid() ? 1 : 0;
        auto cellFits = [&](int r, int c) {
            const QTableWidgetItem* item = t->item(r, c);
            if (!item || item->text().isEmpty() || t->isColumnHidden(c) || t->columnWidth(c) == 0) return;
            // Elided as soon as the exact width does not fit.
            const qreal advance = QFontMetricsF(item->font().resolve(t->font())).horizontalAdvance(item->text());
            tooNarrow(item->text(), int(std::ceil(advance)) + margin, t->columnWidth(c) - line);
        };
        auto it = index.controls.find(w);
        if (it != index.controls.end() && dynamic_cast<const ui::Grid*>(it->second)) {
            // A grid draws its headings in its fixed rows, and every cell of
            // its rows whole: the list of project files, the NIT, the LCNs.
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c) cellFits(r, c);
            return out;
        }
        const QHeaderView* h = t->horizontalHeader();
        if (h->isHidden()) {
            for (int r = 0; r < t->rowCount(); ++r)
                for (int c = 0; c < t->columnCount(); ++c)
                    if (t->item(r, c) && t->item(r, c)->font().bold()) cellFits(r, c);
            return out;
        }
        const QFontMetrics hfm(h->font());
        const int hmargin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin);
        for (int c = 0; c < t->columnCount(); ++c) {
            const QTableWidgetItem* item = t->horizontalHeaderItem(c);
            if (!item || item->text().isEmpty() || h->isSectionHidden(c) || h->sectionSize(c) == 0) continue;
            tooNarrow(item->text(), hfm.horizontalAdvance(item->text()) + hmargin, h->sectionSize(c));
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

// What a window shows of one of its widgets, in the widget's coordinates:
// every parent up to the window clips it (a page is cut by its sheet, the
// sheet by its dialog).
QRect ShownArea(const QWidget* host) {
    QRect shown(QPoint(0, 0), host->size());
    QPoint offset(0, 0);   // host's origin in the coordinates of w
    for (const QWidget* w = host; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        offset += w->pos();
        const QRect parentArea(QPoint(0, 0), w->parentWidget()->size());
        shown = shown.intersected(parentArea.translated(-offset));
    }
    return shown;
}

bool IsBlank(const QWidget* w) {
    auto* l = qobject_cast<const QLabel*>(w);
    return l && l->text().isEmpty() && l->pixmap().isNull();
}

// The widgets that are controls of a dialog or page: its direct children,
// without the frame a property sheet builds around its pages.
bool IsSheetFrame(const QWidget* w) {
    return w->metaObject() == &QWidget::staticMetaObject && w->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

using ControlKey = std::pair<int, int>;   // (template, control)

// The labels the program writes its values, names and rates into, each with
// the longest texts it can be given, and whether it may show them in bold.
struct Longest {
    std::vector<QString> texts;
    bool bold = false;
};
const std::map<ControlKey, Longest>& LongestTexts();
// The labels the program writes a text into that need no longest texts of
// their own, each with why: the fit tests see every text they are given.
const std::map<ControlKey, std::string>& TextsTheWalkShows();

class FitChecker : public shelltest::DialogObserver {
public:
    std::set<std::string> problems;
    std::set<int> shown;   // the templates of the dialogs and pages checked
    std::set<int> pages;   // those of them shown as a page of a sheet
    std::set<ControlKey> shownControls;   // the visible controls checked
    bool measure = true;   // false: only note what is shown

    // Checks one dialog or page: its controls against their texts, each
    // other, their group boxes and what the window shows of the host.
    void CheckHost(const QWidget* host, const std::string& where, const ControlIndex& index) {
        const QVariant hostId = host->property(ui::kTemplateIdProperty);
        if (hostId.isValid()) shown.insert(hostId.toInt());
        // In the order of the template.
        std::vector<const QWidget*> controls;
        for (const QObject* o : host->children()) {
            auto* w = qobject_cast<const QWidget*>(o);
            if (!w || w->isWindow() || !w->isVisibleTo(host)) continue;
            controls.push_back(w);
            if (hostId.isValid()) shownControls.insert({hostId.toInt(), index.IdOf(w)});
        }
        auto add = [&](const std::string& p) { problems.insert(where + ": " + p); };
        // The labels the program writes into, shown or hidden (a state shows
        // them): at each of their longest texts in the font they are given.
        for (QLabel* l : host->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
            const int id = index.IdOf(l);
            if (!hostId.isValid() || id == -1) continue;
            auto longest = LongestTexts().find({hostId.toInt(), id});
            if (!measure || longest == LongestTexts().end()) continue;
            const QString kept = l->text();
            const QFont font = l->font();
            for (bool bold : {false, true}) {
                if (bold && (!longest->second.bold || font.bold())) continue;
                QFont f = font;
                f.setBold(bold || font.bold());
                l->setFont(f);
                for (const QString& text : longest->second.texts) {
                    l->setText(text);
                    for (const std::string& p : TextProblems(l, index))
                        add(Describe(l, index) + " at its longest" + (f.bold() ? " in bold: " : ": ") + p);
                }
            }
            l->setFont(font);
            l->setText(kept);
        }
        if (!measure) return;
        const QRect area = ShownArea(host);
        for (const QWidget* w : controls) {
            const std::string name = Describe(w, index);
            for (const std::string& p : TextProblems(w, index)) add(name + ": " + p);
            if (!Inside(w->geometry(), area))
                add(name + ": reaches out of the " + std::to_string(area.width()) + "x" +
                    std::to_string(area.height()) + " its window shows");
        }
        // A control that starts inside a group box stays inside its frame.
        auto isGroup = [](const QWidget* w) { return qobject_cast<const QGroupBox*>(w) != nullptr; };
        std::map<const QWidget*, const QWidget*> boxOf;
        for (const QWidget* w : controls) {
            const QWidget* box = nullptr;
            for (const QWidget* g : controls)
                if (g != w && isGroup(g) && g->geometry().contains(w->geometry().topLeft()) &&
                    (!box || g->geometry().width() * g->geometry().height() <
                                 box->geometry().width() * box->geometry().height()))
                    box = g;
            if (!box) continue;
            boxOf[w] = box;
            // A mark may sit in the title's row; the sides and the bottom are the frame.
            const QRect inner = box->geometry().adjusted(2, 0, -2, -2);
            if (!inner.contains(w->geometry()))
                add(Describe(w, index) + " runs over the frame of " + Describe(box, index));
        }
        // A control listed among a group box's controls but placed wholly
        // outside it: the box's controls before and after it are inside.
        for (size_t g = 0; g < controls.size(); ++g) {
            if (!isGroup(controls[g])) continue;
            size_t end = g + 1;
            while (end < controls.size() && !isGroup(controls[end])) ++end;
            auto inBox = [&](size_t i) {
                auto it = boxOf.find(controls[i]);
                return it != boxOf.end() && it->second == controls[g];
            };
            for (size_t i = g + 1; i < end; ++i) {
                // Inside the box, touching it, or inside another box it was placed in.
                if (inBox(i) || boxOf.count(controls[i]) || controls[i]->geometry().intersects(controls[g]->geometry()))
                    continue;
                bool before = false, after = false;
                for (size_t j = g + 1; j < i; ++j) before = before || inBox(j);
                for (size_t j = i + 1; j < end; ++j) after = after || inBox(j);
                if (before && after)
                    add(Describe(controls[i], index) + " lies outside its group " + Describe(controls[g], index));
            }
        }
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const QWidget* a = controls[i];
                const QWidget* b = controls[j];
                if (!Overlap(a->geometry(), b->geometry())) continue;
                // A label without text or picture shows nothing to cover.
                if (IsBlank(a) || IsBlank(b)) continue;
                // A control inside a group box belongs to it; one that starts
                // in it and runs across its frame is told above.
                if (isGroup(a) && (Inside(b->geometry(), a->geometry()) || boxOf[b] == a)) continue;
                if (isGroup(b) && (Inside(a->geometry(), b->geometry()) || boxOf[a] == b)) continue;
                if (IsSheetFrame(a) || IsSheetFrame(b)) {
                    // The sheet sits on its placeholder.
                    if (a->metaObject() == &QWidget::staticMetaObject && b->metaObject() == &QWidget::staticMetaObject)
                        continue;
                }
                add(Describe(a, index) + " overlaps " + Describe(b, index));
            }
        // Controls of one kind in one group box (or both in none) that almost
        // line up do so exactly: buttons in one row stand on one top at one
        // height, fields above each other start at one left edge. A dialog
        // unit off shows as a step.
        auto kindOf = [](const QWidget* w) {
            if (qobject_cast<const QPushButton*>(w)) return 1;
            if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)) return 2;
            return 0;
        };
        auto near = [](int a, int b) { return a != b && std::abs(a - b) <= 3; };
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const int kind = kindOf(controls[i]);
                if (kind == 0 || kind != kindOf(controls[j]) || boxOf[controls[i]] != boxOf[controls[j]]) continue;
                const QRect a = controls[i]->geometry(), b = controls[j]->geometry();
                const bool oneRow = a.top() <= b.bottom() && b.top() <= a.bottom();
                if (kind == 1 && oneRow && (near(a.top(), b.top()) || near(a.height(), b.height())))
                    add(Describe(controls[i], index) + " is not in line with " + Describe(controls[j], index));
                if (kind == 2 && !oneRow && near(a.left(), b.left()))
                    add(Describe(controls[i], index) + " does not start where " + Describe(controls[j], index) +
                        " starts");
            }
    }

    // The host and every page shown in a property sheet inside it.
    void CheckTree(const QWidget* root, const std::string& where, const ControlIndex& index) override {
        CheckHost(root, where, index);
        for (QStackedWidget* stack : root->findChildren<QStackedWidget*>()) {
            // A sheet lays out its tabs and page when it is shown: lay it out
            // now, so that a page sees the room its sheet leaves it.
            if (QLayout* l = stack->parentWidget()->layout()) l->activate();
            if (QLayout* l = stack->layout()) l->activate();
            const QWidget* page = stack->currentWidget();
            if (!page || !stack->isVisibleTo(root) || !page->isVisibleTo(root)) continue;
            std::string name = where + " / page";
            if (const QVariant id = page->property(ui::kTemplateIdProperty); id.isValid()) {
                name += " " + std::to_string(id.toInt());
                pages.insert(id.toInt());
            }
            CheckHost(page, name + " \"" + PageTitle(stack) + "\"", index);
        }
    }

    static std::string PageTitle(const QStackedWidget* stack) {
        if (const QTabBar* tabs = stack->parentWidget()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly))
            return tabs->tabText(tabs->currentIndex()).toStdString();
        return std::string();
    }
};

class DialogFitTest : public shelltest::DialogOpeningTest {
protected:
    // The walk of the layout tests, noting what it shows instead of measuring it.
    void Walk(FitChecker& checker) {
        checker.measure = false;
        shelltest::OpeningDesktop fit(checker);
        fit.everyType = false;
        Open();
        for (const std::string& editor : EditorClasses()) OpenEditors(fit, editor);
        OpenMenuDialogs(fit);
    }

    static void Report(const FitChecker& checker) {
        std::string all;
        for (const std::string& p : checker.problems) all += p + "\n";
        EXPECT_TRUE(checker.problems.empty()) << checker.problems.size() << " problems:\n" << all;
    }
};

class CardEditorFit : public DialogFitTest, public ::testing::WithParamInterface<std::string> {};

// The editors of every card type, one test per editor class.
TEST_P(CardEditorFit, EveryPageAndDialogOfTheEditorFitsItsTexts) {
    FitChecker checker;
    {
        shelltest::OpeningDesktop fit(checker);
        Open();
        OpenEditors(fit, GetParam());
    }
    Report(checker);
}

INSTANTIATE_TEST_SUITE_P(Editors, CardEditorFit, ::testing::ValuesIn(EditorClasses()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The quad service filters show their log book button only while frames
// are traced: in the row of the frame's buttons then.
TEST_F(DialogFitTest, TheLogbookButtonShownWhileFramesAreTracedFits) {
    FitChecker checker;
    g_traceFrames = 1;
    {
        shelltest::OpeningDesktop fit(checker);
        Open();
        OpenEditors(fit, "Karte_Quad_SF_Sheet");
    }
    g_traceFrames = 0;
    EXPECT_TRUE(checker.shownControls.count({servfilter::IDD_SF_SHEET, servfilter::IDC_SF_LOGBOOK}));
    Report(checker);
}

TEST_F(DialogFitTest, EveryMenuAndPlanningDialogFitsItsTexts) {
    FitChecker checker;
    {
        shelltest::OpeningDesktop fit(checker);
        Open();
        OpenMenuDialogs(fit);
    }
    Report(checker);
}

// Every dialog template of the sources has an id named IDD_ and registers
// through ui::RegisterTemplateOnce under that name, so that the build's list
// of them (cmake/DialogTemplates.cmake) holds every template, built yet or not.
TEST(DialogTemplateList, EveryTemplateRegistersOnceByItsName) {
    std::vector<std::string> unregistered, unnamed;
    for (const generated::DialogTemplateName& t : generated::kDialogTemplates)
        if (!t.registered) unregistered.push_back(t.name);
    for (const char* const* call = generated::kUnnamedRegistrations; *call; ++call) unnamed.push_back(*call);
    EXPECT_TRUE(unregistered.empty()) << "templates not registered by their name: "
                                      << ::testing::PrintToString(unregistered);
    EXPECT_TRUE(unnamed.empty()) << "templates registered without an IDD_ name: " << ::testing::PrintToString(unnamed);
}

// The walk opens every dialog and page of the program, whatever opened them
// first and whether or not anything has built them yet, each from the
// template registered under its id.
TEST_F(DialogFitTest, TheWalkOpensEveryTemplate) {
    FitChecker checker;
    Walk(checker);
    const std::set<int>& opened = checker.shown;
    // Two dialogs asking for one id with different templates: the one that
    // comes second shows the other's controls.
    EXPECT_TRUE(ui::TemplateIdClashes().empty())
        << "ids taken by two different templates: " << ::testing::PrintToString(ui::TemplateIdClashes());
    // Every template of the sources (read from them at build time, so a
    // dialog nothing has built yet counts too), and every one registered so far.
    std::map<int, std::string> all;
    for (const generated::DialogTemplateName& t : generated::kDialogTemplates) {
        std::string& names = all[t.id];
        names += (names.empty() ? "" : "/") + std::string(t.name);
    }
    std::vector<std::string> unnamed;
    for (int id : ui::RegisteredTemplateIds())
        if (all.emplace(id, std::to_string(id)).second) unnamed.push_back(std::to_string(id));
    EXPECT_TRUE(unnamed.empty()) << "registered templates without an IDD_ name: " << ::testing::PrintToString(unnamed);
    std::vector<std::string> missed, unregistered;
    for (const auto& [id, name] : all)
        if (!opened.count(id)) missed.push_back(name + " (" + std::to_string(id) + ")");
    for (int id : opened)
        if (!ui::FindTemplate(id)) unregistered.push_back(std::to_string(id));
    EXPECT_TRUE(missed.empty()) << "templates no dialog of the walk opened: " << ::testing::PrintToString(missed);
    EXPECT_TRUE(unregistered.empty()) << "dialogs the walk opened from templates outside the registry: "
                                      << ::testing::PrintToString(unregistered);
}

// Every label of every dialog template shows its text whole at its top and
// bottom, in every frame and font it may be drawn with: its own text and one
// with accented capitals and descenders, without a frame and inside the
// sunken one, in the font it is built with, and the latter also in a larger
// bold one (a label may be given the application's font). After its text changes, its
// window shows nothing of the text before.
TEST_F(DialogFitTest, EveryLabelShowsItsTextWholeAndNothingOfTheTextBefore) {
    FitChecker checker;
    Walk(checker);   // registers every template
    QFont larger = QApplication::font();
    larger.setPointSizeF(larger.pointSizeF() + 3);
    larger.setBold(true);
    const QString before = QStringLiteral("Überprüfung der installierten Einsteckkarten...");
    const QString after = QStringLiteral("Alle Einsteckkarten werden programmiert...");
    std::vector<std::string> problems;
    int labels = 0;
    for (int id : ui::RegisteredTemplateIds())
        for (bool framed : {false, true}) {
            ui::DialogTemplate t = *ui::FindTemplate(id);
            for (ui::ControlTemplate& c : t.controls)
                if (c.kind == ui::Kind::Label && framed) c.style |= ui::S_BORDER;
            ui::Dialog dlg(t);
            ASSERT_TRUE(dlg.Create());
            std::vector<QWidget*> widgets;
            for (QObject* o : dlg.Widget()->children())
                if (o->isWidgetType()) widgets.push_back(static_cast<QWidget*>(o));
            ASSERT_EQ(widgets.size(), t.controls.size()) << id;
            for (size_t i = 0; i < t.controls.size(); ++i) {
                auto* label = qobject_cast<QLabel*>(widgets[i]);
                if (t.controls[i].kind != ui::Kind::Label || !label) continue;
                ++labels;
                label->show();
                const std::string where = "template " + std::to_string(id) + (framed ? " framed" : "") + ", label " +
                                          std::to_string(i) + " \"" + t.controls[i].text.toStdString() + "\"";
                if (!test::LeavesNoTrace(label, before, after))
                    problems.push_back(where + ": shows a trace of the text before");
                for (bool large : {false, true}) {
                    if (large) label->setFont(larger);
                    // A long text may take more lines than the label holds in a larger font.
                    for (const QString& text : {large ? QString() : t.controls[i].text, test::kReachingText}) {
                        if (text.isEmpty()) continue;
                        label->setText(text);
                        if (const std::string cut = test::LabelTextCut(label); !cut.empty())
                            problems.push_back(where + (large ? " in the larger font" : "") + " with \"" +
                                               text.toStdString() + "\": " + cut);
                    }
                }
            }
            dlg.DestroyWindow();
        }
    EXPECT_GT(labels, 1000);
    std::string all;
    for (size_t i = 0; i < problems.size() && i < 40; ++i) all += problems[i] + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << all;
}

// Every dialog leaves on the right of its controls at least the margin it
// leaves on their left: a dialog made narrower than its controls' room cuts
// the margin on one side only. On the right the controls that draw their box
// count (a label without a frame, a tick and a radio button show only their
// text, which ends before their box). A page is placed by its sheet and left out.
TEST_F(DialogFitTest, EveryDialogKeepsItsLeftMarginOnItsRight) {
    FitChecker checker;
    Walk(checker);
    std::vector<std::string> problems;
    for (int id : ui::RegisteredTemplateIds()) {
        if (checker.pages.count(id)) continue;
        const ui::DialogTemplate& t = *ui::FindTemplate(id);
        int left = t.cx, right = 0;
        for (const ui::ControlTemplate& c : t.controls) {
            const bool drawsBox = c.kind == ui::Kind::Label ? (c.style & ui::S_BORDER) != 0
                                                            : c.kind != ui::Kind::CheckBox && c.kind != ui::Kind::Radio;
            if (c.cx <= 0 || c.x < 0) continue;
            left = std::min(left, c.x);
            if (drawsBox) right = std::max(right, c.x + c.cx);
        }
        if (right > 0 && t.cx - right < left)
            problems.push_back("template " + std::to_string(id) + " \"" + t.caption.toStdString() + "\": " +
                               std::to_string(left) + " on the left, " + std::to_string(t.cx - right) +
                               " on the right");
    }
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << all;
}

// Fields of one height side by side in a row stand on one line: one a unit
// higher or lower than its neighbour shows as a step in the row, whatever its
// text.
TEST_F(DialogFitTest, FieldsOfARowStandOnOneLine) {
    FitChecker checker;
    Walk(checker);   // registers every template
    std::vector<std::string> problems;
    for (int id : ui::RegisteredTemplateIds()) {
        const std::vector<ui::ControlTemplate>& controls = ui::FindTemplate(id)->controls;
        for (size_t i = 0; i < controls.size(); ++i)
            for (size_t j = i + 1; j < controls.size(); ++j) {
                const ui::ControlTemplate& a = controls[i];
                const ui::ControlTemplate& b = controls[j];
                if (a.kind != ui::Kind::Edit || b.kind != ui::Kind::Edit || a.cy != b.cy || a.y == b.y) continue;
                if (a.y + a.cy <= b.y || b.y + b.cy <= a.y) continue;
                // Neighbours: the space between them no wider than a label's gap.
                const int gap = std::max(a.x, b.x) - std::min(a.x + a.cx, b.x + b.cx);
                if (gap < 0 || gap > 8) continue;
                problems.push_back("template " + std::to_string(id) + ": field " + std::to_string(a.id) + " at " +
                                   std::to_string(a.y) + ", field " + std::to_string(b.id) + " at " + std::to_string(b.y));
            }
    }
    EXPECT_TRUE(problems.empty()) << problems.size() << " steps:\n" << ::testing::PrintToString(problems);
}

// The walk shows the controls that only a state of the card or of the plant
// shows, so that the layout tests measure them.
TEST_F(DialogFitTest, TheWalkShowsWhatOnlyAStateShows) {
    FitChecker checker;
    Walk(checker);
    struct Case {
        const char* what;
        int templateId;
        std::vector<int> controls;
    } cases[] = {
        {"PLP-ID of a multi-standard input in DVB-T2", routers::IDD_MULTI_STANDARD_INPUT,
         {routers::IDC_MS_PLP[0], routers::IDC_MS_PLP[1], routers::IDC_MS_PLP_LABEL[0], routers::IDC_MS_PLP_LABEL[1]}},
        {"manual repetition rates of an output", routers::IDD_TSR_OUTPUT,
         {routers::IDC_TSR_RATE_PAT, routers::IDC_TSR_RATE_PMT, routers::IDC_TSR_RATE_CAT, routers::IDC_TSR_RATE_NIT,
          routers::IDC_TSR_RATE_SDT_ACTUAL, routers::IDC_TSR_RATE_EIT_ACTUAL_PF}},
        {"the spare card of a failed card in the planning window", IDD_W_SYSTEM,
         {kReplacementIds[0]}},
    };
    for (const Case& c : cases)
        for (int control : c.controls)
            EXPECT_TRUE(checker.shownControls.count({c.templateId, control})) << c.what << ": control " << control;
}

// Every label the program writes a text into while the walk opens every
// dialog and page and serves their timers has its longest texts listed
// (LongestTexts, which the fit tests measure) or is one whose every text the
// fit tests see (TextsTheWalkShows), so that a label written at run time
// cannot be left out of them.
TEST_F(DialogFitTest, EveryLabelWrittenAtRunTimeHasItsLongestTexts) {
    ui::NoteLabelTexts(true);
    FitChecker checker;
    Walk(checker);
    ui::NoteLabelTexts(false);
    std::vector<std::string> missing;
    for (const auto& [key, text] : ui::LabelTextsNoted())
        if (!LongestTexts().count(key) && !TextsTheWalkShows().count(key))
            missing.push_back("{" + std::to_string(key.first) + ", " + std::to_string(key.second) + "} \"" +
                              text.toStdString() + "\"");
    std::string all;
    for (const std::string& m : missing) all += m + "\n";
    EXPECT_TRUE(missing.empty()) << missing.size() << " labels written at run time without their longest texts:\n"
                                 << all;
}

// A name of its full length as an operator writes it, in words.
QString NameOf(int length) {
    const QString words = QStringLiteral("Netzsegment Wohnanlage Nordost Übergabepunkt Kopfstelle Süd ");
    QString name;
    while (name.size() < length) name += words;
    return name.left(length);
}

const std::map<ControlKey, Longest>& LongestTexts() {
    static const std::map<ControlKey, Longest> texts = [] {
        std::map<ControlKey, Longest> t;
        // The output tab of the online routing: the highest rate an output
        // can be given (four BCD digits of symbol rate, 18 bits a symbol).
        const double rate = 9999 * 188.0 / 204.0 * 18 / 1000.0;
        t[{routers::IDD_ROUTER_ONLINE_OUTPUT, routers::IDC_OUT_PERMITTED}] = {
            {QString::asprintf("Zulässige Datenrate:\n%.3f Mbps", rate)}};
        t[{routers::IDD_ROUTER_ONLINE_OUTPUT, routers::IDC_OUT_RESERVE}] = {
            {QString::asprintf("Nullpaketrate:\n %.3f Mbps", rate), QStringLiteral("Nullpaketrate:\n< 1.500 Mbps")}};
        t[{routers::IDD_ROUTER_ONLINE_OUTPUT, routers::IDC_OUT_CONFLICT}] = {
            {QStringLiteral(">>> PID-Konflikt! <<<\n(siehe PID-Ansicht)"), QStringLiteral(">>> SID-Konflikt! <<<")}};
        t[{routers::IDD_ROUTER_ONLINE_OUTPUT, routers::IDC_OUT_OVERFLOW}] = {{QStringLiteral(">>> Overflow! <<<")}};
        t[{routers::IDD_ROUTER_ONLINE, routers::IDC_ONLINE_STATUS}] = {
            {QStringLiteral("Serviceinformationen werden eingelesen..."), QStringLiteral("TS-PIDS werden eingelesen...")}};
        t[{routers::IDD_ROUTER_ONLINE, routers::IDC_ONLINE_NEWS}] = {
            {QStringLiteral("Es liegen neue Serviceinformationen vor!")}, true};
        // The names of the network segments, bold while the pointer is on their row.
        for (int r = 0; r < kSegmentCount; ++r)
            t[{IDD_SEGMENT_MATRIX, SegmentRowLabelId(r)}] = {{NameOf(kSegmentNameLength)}, true};
        // Templates by number: the dialogs and pages below.
        enum : int {
            kAbout = 100, kAnalogue = 131, kTextPrompt = 136, kDvb = 144, kBusAddresses = 151, kRemote = 152,
            kModem = 155, kDvbTwinPage = 162, kDvbTwin = 163, kAnalogueTwin = 168, kAnalogueTwinPage = 169,
            kQpskPal = 172, kAdrTwin = 173, kDiseqc = 177, kSatInputM16 = 178, kTwin4 = 189, kTwin4Page = 190,
            kStatusDetail = 192, kDvbtPal = 196, kRdsInformation = 197, kPassword = 201, kZ711Detail = 204,
            kLogbook = 208, kDvbPalTwin = 212, kDvbPalTwinPage = 213, kTentrix = 219, kTentrixInput = 220,
            kRouterSheet = 230, kRouterOnline = 233, kRouterOnlineTab = 234, kTerrTwin = 242, kTerrTwinPage = 243,
            kRouterHardware = 248, kSfOnline = 251, kSfOnlineTab = 252, kQuadSfOnline = 257, kQuadSfOnlineTab = 258,
            kSfCam = 263, kRouterInput = 272, kQuadFmc = 273, kLcn = 275, kLcnInput = 276, kAvQam = 279,
            kPlanning = 281, kSfSheet = 288, kQuadTc = 289,
        };
        // The output channel of a card: a name of the channel raster (label or
        // its second, four characters at most), "frei", or what a card puts
        // out in place of a channel.
        std::vector<QString> channels = {QStringLiteral("frei"), QStringLiteral("FM"), QStringLiteral("ASI")};
        for (int r = 0; r < g_tvChannelCount; ++r)
            for (const char* name : {g_tvChannelTable[size_t(r)].label, g_tvChannelTable[size_t(r)].label2})
                channels.push_back(QString::fromLatin1(name, int(qstrnlen(name, 5))));
        for (ControlKey key : {ControlKey{kAnalogue, 1046}, {kDvb, 1127}, {kAvQam, 1127}, {kDvbTwinPage, 1216},
                               {kTwin4Page, 1216}, {kAnalogueTwinPage, 1266}, {kQpskPal, 1284}, {kDvbtPal, 1284},
                               {kDvbPalTwinPage, 1284}, {kTerrTwinPage, 1841}})
            t[key] = {channels};
        // What a card editor is doing: the phases of every editor, and those
        // of the editors that read more than the card's data.
        const std::vector<QString> phases = {
            res::LoadString(IDS_PHASE_READING), res::LoadString(IDS_PHASE_WRITING),
            res::LoadString(IDS_PHASE_STORING), res::LoadString(IDS_PHASE_RESTART)};
        auto withPhases = [&](std::initializer_list<const char*> more) {
            std::vector<QString> all = phases;
            for (const char* m : more) all.push_back(QString::fromUtf8(m));
            return Longest{all};
        };
        for (int editor : {kAnalogue, kDvb, kAnalogueTwin, kAdrTwin, kTwin4, kTerrTwin, kQuadFmc, kAvQam})
            t[{editor, cards::IDC_CARD_PHASE}] = withPhases({});
        t[{kDvbTwin, cards::IDC_CARD_PHASE}] = withPhases({"Netzwerkinformationen auslesen..."});
        for (int editor : {kQpskPal, kDvbtPal, kDvbPalTwin})
            t[{editor, cards::IDC_CARD_PHASE}] = withPhases({"Kanalsuche läuft...", "Programmnamen werden eingelesen..."});
        t[{kTentrix, cards::IDC_CARD_PHASE}] =
            withPhases({"Serviceinformationen einlesen...", "Programmnamen von Tuner A werden eingelesen...",
                        "Programmnamen von Tuner B werden eingelesen..."});
        for (int editor : {kRouterSheet, kSfSheet, kQuadTc})
            t[{editor, cards::IDC_CARD_PHASE}] =
                withPhases({"Die Karte wird neu gestartet..", "Status wird aktualisiert...",
                            "Serviceinformationen werden eingelesen...", "TS-PIDS werden eingelesen..."});
        // The planning window's status: every step of its cycles, for the
        // last of the base units and the last card of a unit.
        t[{kPlanning, 1103}] = {{
            QStringLiteral("Überprüfung der installierten Einsteckkarten der %1. Grundeinheit...").arg(kMaxUnits),
            QStringLiteral("Programmierung aller Einsteckkarten der %1. Grundeinheit...").arg(kMaxUnits),
            QStringLiteral("Lesen der Netzwerkinformationen der %1. Grundeinheit...").arg(kMaxUnits),
            QStringLiteral("Lesen der Statusinformationen der %1. Grundeinheit...").arg(kMaxUnits),
            QStringLiteral("Vorbereitung zum Lesen der Netzwerkinformationen der %1. Grundeinheit...").arg(kMaxUnits),
            QStringLiteral("Bitte ordnen Sie der %1. Karte einen Augangskanal zu!").arg(kSlotsPerUnit),
            QStringLiteral("Alle Einsteckkarten werden ausgelesen..."), QStringLiteral("Alle Einsteckkarten werden programmiert..."),
            QStringLiteral("Alle Kartentypen werden gelesen..."), QStringLiteral("Neustart der Einsteckkarten..."),
            QStringLiteral("Überprüfung der installierten Einsteckkarten..."), QString::fromUtf8(kStrReadingCardStatus)}};
        // The package name of an input (the SAT database's name of its transponder).
        const QString package = NameOf(int(CardRecord::kName.width) - 1);
        for (ControlKey key : {ControlKey{kDvbTwinPage, 1210}, {kTentrixInput, 1210}, {kTentrixInput, 1213},
                               {kRouterInput, 1210}})
            t[key] = {{package}};
        // The planned LCN table: as many programmes as it can hold.
        t[{kLcn, 1676}] = {{QStringLiteral("Projektierte LCN-Tabelle: (9999 Programme)")}};
        // The base of the ids shown, as the user switches it.
        for (int id : {2281, 2282, 2283}) t[{kLcnInput, id}] = {{QStringLiteral("dez."), QStringLiteral("hex.")}};
        // What the online pages of the service filters say; their conflict is always in bold.
        for (int online : {kSfOnline, kQuadSfOnline})
            t[{online, routers::IDC_ONLINE_NEWS}] = t[{routers::IDD_ROUTER_ONLINE, routers::IDC_ONLINE_NEWS}];
        for (int tab : {kSfOnlineTab, kQuadSfOnlineTab})
            t[{tab, routers::IDC_OUT_CONFLICT}] = {{QStringLiteral(">>> PID-Konflikt! <<<")}, true};
        // Their rates, in bold: the highest an output can be allowed (an ASI
        // output's largest rate, a QAM output's at 9,999 MS/s and 256-QAM),
        // and the reserve at that rate and at each of its warnings.
        struct RateIds {
            int tab, allowed, reserve;
        };
        for (RateIds ids : {RateIds{kSfOnlineTab, 1945, 1947}, RateIds{kQuadSfOnlineTab, 2474, 2475}}) {
            Longest allowed{{}, true}, reserve{{}, true};
            for (float kbps : {float(kMaxAsiDataRate), 9999 * 8 * 188.0f / 204.0f}) {
                allowed.texts.push_back(sfonline::RateLabelsFor(kbps, true, 0).allowed);
                reserve.texts.push_back(sfonline::RateLabelsFor(kbps, true, 0).reserve);
            }
            for (double mbps : {-1.0, 0.2, 1.0}) reserve.texts.push_back(routers::ReserveLabelFor(mbps).text);
            t[{ids.tab, ids.allowed}] = allowed;
            t[{ids.tab, ids.reserve}] = reserve;
        }
        // The unit status details: each supply line's caption and state, a
        // fault in bold.
        for (int line : {IDC_DETAIL_LINE_1, IDC_DETAIL_LINE_2})
            t[{IDD_KOPFSTELLENSTATUS_DETAIL, line}] = {{kOkText, kErrorText, QStringLiteral("keine Info")}, true};
        t[{IDD_KOPFSTELLENSTATUS_DETAIL, IDC_DETAIL_POWER_A_CAPTION}] = {
            {QStringLiteral("Power A: "), QStringLiteral("Lüfter:")}};
        // Each card's channels: OK, or the fault of any status code, in bold.
        for (int k : {0, 1}) {
            std::vector<QString> states = {kOkText, QStringLiteral("Kanal C: ASI-Fehler!"),
                                           QStringLiteral("Kanal D: ASI-Fehler!")};
            for (const char* pair : {"A1 = (E%02X)  -  A2 = (E%02X)", "B1 = (E%02X)  -  B2 = (E%02X)",
                                     "A3 = (E%02X)  -  A4 = (E%02X)"})
                states.push_back(QString::asprintf(pair, 0xDD, 0xDD));
            // What a code says depends on the type of the card shown: every
            // type's, the current card's type put back after.
            CardRecord& shown = Card(g_currentUnit, g_currentSlot);
            const uint8_t kept = shown.U8(CardRecord::kCardType);
            for (int type = 0; type < 256; ++type) {
                shown.SetU8(CardRecord::kCardType, static_cast<uint8_t>(type));
                for (int code = 1; code < 256; ++code) {
                    QString codeText, advice, shortText;
                    DecodeCardStatus(code, codeText, advice, shortText, 0, k);
                    const QString text = shortText + QStringLiteral(" - (E") + codeText + QStringLiteral(")");
                    if (std::find(states.begin(), states.end(), text) == states.end()) states.push_back(text);
                }
            }
            shown.SetU8(CardRecord::kCardType, kept);
            for (int row = 0; row < kSlotsPerUnit; ++row)
                t[{IDD_KOPFSTELLENSTATUS_DETAIL, (k == 0 ? IDC_DETAIL_CHANNEL_A_FIRST : IDC_DETAIL_CHANNEL_B_FIRST) + row}] =
                    {states, true};
        }
        t[{IDD_KOPFSTELLENSTATUS_DETAIL_Z711, 1556}] = {{kOkText, kErrorText, QStringLiteral("keine Info")}, true};
        // The remote connection's every state.
        t[{IDD_FERNPROG, IDC_FERNPROG_STATUS}] = {
            {QStringLiteral("*** Falscher Identifizierungscode! ***"), QStringLiteral("*** Modemverbindung aktiv! ***"),
             QStringLiteral("Bitte geben Sie eine Rufnummer ein!"), QStringLiteral("Keine Modemverbindung!"),
             QStringLiteral("Kopfstelle wird angewählt..."), QStringLiteral("Modeminitialisierung..."),
             QStringLiteral("Modemverbindung wird getrennt...")}};
        // The bus controller: its kind, version and how it is reached.
        t[{IDD_MODEM_CONFIG, IDC_MODEM_TYPE_NAME}] = {
            {QStringLiteral("Kein Bussystem"), QStringLiteral("NK 1"), QStringLiteral("NK 2"),
             QStringLiteral("NK 3 (IP-Gateway)"), QStringLiteral("NK 3"), QStringLiteral("NK 4")}};
        t[{IDD_MODEM_CONFIG, IDC_MODEM_VERSION}] = {
            {QStringLiteral("Version ") + ControllerVersionText(255, 255), QStringLiteral("Version ") + ControllerVersionText(99, 99)}};
        t[{IDD_MODEM_CONFIG, IDC_MODEM_KIND_CAPTION}] = {{QStringLiteral("TCP/IP-Adresse:"), QStringLiteral("Art des Modems:")}};
        t[{IDD_MODEM_CONFIG, IDC_MODEM_KIND}] = {
            {QStringLiteral("GSM Modem"), QStringLiteral("analoges Modem"), QStringLiteral("255.255.255.255")}};
        // The logbook's read, at the most entries it reads.
        t[{IDD_LOGBUCH, IDC_LOGBOOK_PROGRESS}] = {
            {QStringLiteral("Logbuch wird gelesen.."),
             QStringLiteral("1000 Logbucheinträge wurden gelesen! (max. 1000 Einträge)")}};
        // The one-line prompt: what every caller asks.
        std::vector<QString> prompts;
        for (const char* p :
             {"Bitte Programmnamen eingeben (max. 20 Zeichen):", "Bitte Satellitennamen eingeben (max. 15 Zeichen):",
              "Bitte neuen Satellitennamen eingeben (max. 15 Zeichen):", "CA_System_ID (hex):",
              "Neue CA_System_ID (hex):", "Neue Drop-PID (hex):", "Neue PID (hex):", "Neue PID-Wert für PID (0x0200):",
              "Neue Pass-PID (hex):", "Neue Service-ID (hex):", "Neue Service-ID für SID (0x0200):",
              "Neuen PID-Wert für PID (0x0200):", "Operator_ID für CA_system_ID (0x0200):",
              "PID-Remapping für PID (hex):", "SID-Remapping für Service-ID (hex):", "Aktuelles Passwort eingeben:",
              "Neues Passwort eingeben (max. 6 Zeichen):", "Bitte Passwort eingeben:", "Neuer LCN:"})
            prompts.push_back(QString::fromUtf8(p));
        t[{kTextPrompt, 1101}] = {prompts};
        t[{kPassword, 1101}] = {{QStringLiteral("Bitte Passwort eingeben:")}};
        return t;
    }();
    return texts;
}

const std::map<ControlKey, std::string>& TextsTheWalkShows() {
    static const std::map<ControlKey, std::string> verdicts = [] {
        std::map<ControlKey, std::string> v;
        const auto add = [&v](const std::string& why, std::initializer_list<ControlKey> keys) {
            for (ControlKey k : keys) v[k] = why;
        };
        // The editors' walk opens every card type: it shows each of these
        // with the name or caption of each type.
        add("the name of the card type, from the card-type table",
            {{131, 1100}, {144, 1119}, {279, 1119}, {163, 1207}, {189, 1207}, {212, 1207}, {219, 1207}, {230, 1207},
             {273, 1207}, {288, 1207}, {289, 1207}, {168, 1253}, {172, 1273}, {196, 1273}, {173, 1292}, {242, 1848}});
        add("captions and units chosen by the card type or its input family",
            {{131, 1106}, {131, 1140}, {220, 1106}, {164, 1385}, {164, 1387}, {169, 1419}, {169, 1420}, {196, 1557},
             {213, 1557}, {196, 1561}, {213, 1561}, {196, 1565}, {213, 1565}, {196, 1568}, {213, 1568}, {205, 1590},
             {205, 1591}, {205, 1592}, {205, 1593}, {205, 1637}, {205, 1639}, {280, 1590}, {280, 1591}, {280, 1592},
             {280, 1593}, {280, 2329}, {280, 2330}, {280, 2331}, {280, 2332}, {260, 1629}, {260, 2100}, {213, 1641},
             {213, 1643}, {213, 1990}, {180, 1651}, {180, 1652}, {180, 1653}, {180, 1673}, {162, 1684}, {162, 1686},
             {162, 1861}, {162, 1862}, {220, 1684}, {220, 1751}, {220, 1791}, {220, 1793}, {220, 1794}, {243, 1852},
             {202, 1952}, {232, 1994}, {232, 1995}, {232, 1996}, {232, 1997}, {259, 2306}, {259, 2307}, {279, 2380},
             {279, 2381}, {284, 2399}, {284, 2400}, {284, 2402}, {284, 2410}, {285, 2425}, {285, 2428}, {248, 1914},
             {248, 1915}, {248, 1917}, {263, 2130}, {244, 2478}, {178, 2031}, {197, 2032}});
        add("one fixed text for each row", {{177, 1350}, {177, 1351}, {177, 1352}, {177, 1353}, {177, 1354}});
        for (int r = 0; r < 20; ++r) v[{151, 1525 + r}] = "\"%d.  Z7xx:\" for each row";
        add("the program's version and the LCN database's place, fixed texts", {{100, 2081}, {275, 2283}});
        return v;
    }();
    return verdicts;
}

}  // namespace
