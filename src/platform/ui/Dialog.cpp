#include "platform/ui/Dialog.h"
#include "platform/ui/Mnemonics.h"

#include "platform/ui/ControlWidgets.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogUnits.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTabBar>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace ui {

QString WithoutMnemonics(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

namespace {

// A control that Tab stops at: shown, enabled and taking the focus by Tab. A
// control made of several widgets (an editable list) stops once, at itself.
bool IsTabStop(const QWidget* w, const QWidget* root) {
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(root);
}

void CollectTabStops(QWidget* parent, const QWidget* root, std::vector<QWidget*>& out) {
    const QObjectList& children = parent->children();
    // The sheets that stand in for a placeholder among these controls.
    std::map<const QObject*, QWidget*> sheetAt;
    std::set<const QWidget*> placed;
    for (QObject* o : children)
        if (auto* w = qobject_cast<QWidget*>(o))
            if (const QVariant at = w->property(kSheetPlaceholderProperty); at.isValid())
                if (const QObject* p = at.value<QObject*>(); p && children.contains(p)) {
                    sheetAt[p] = w;
                    placed.insert(w);
                }
    auto collect = [&](QWidget* w) {
        if (w->isWindow() || !w->isVisibleTo(root)) return;
        if (IsTabStop(w, root))
            out.push_back(w);
        else
            CollectTabStops(w, root, out);
    };
    for (QObject* o : children) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || placed.count(w)) continue;
        const auto it = sheetAt.find(w);
        collect(it != sheetAt.end() ? it->second : w);
    }
}

// The order Tab takes: the controls in the order they were built, which is the
// template's; a sheet stands at its placeholder's place (see PropertySheet)
// with its tab bar and then its shown page.
std::vector<QWidget*> TabStops(QWidget* root) {
    std::vector<QWidget*> out;
    CollectTabStops(root, root, out);
    return out;
}

// A field is what the user types into or chooses in; push buttons and the tab
// bars that only show another page are not.
bool IsField(const QWidget* w) { return !qobject_cast<const QPushButton*>(w) && !qobject_cast<const QTabBar*>(w); }

QWidget* FirstField(QWidget* root) {
    for (QWidget* w : TabStops(root))
        if (IsField(w)) return w;
    return nullptr;
}

// The focus put into a field by the platform selects an edit's whole text, so
// that typing replaces a preset text, and shows it from its start.
void FocusField(QWidget* w, Qt::FocusReason reason) {
    w->setFocus(reason);
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        SelectAllFromStart(edit);
    else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
        SelectAllFromStart(combo->lineEdit());
}

// The stop of the tab order that holds the focus widget (an editable list's
// own edit belongs to the list).
QWidget* StopHolding(QWidget* focus, const std::vector<QWidget*>& stops) {
    for (QWidget* w = focus; w; w = w->parentWidget())
        if (std::find(stops.begin(), stops.end(), w) != stops.end()) return w;
    return nullptr;
}

// The sheet Ctrl+Tab works on: the outermost one holding the focus, else the
// first one the dialog shows (a sheet inside a page changes with its own tabs).
QWidget* SheetFor(QWidget* root, QWidget* focus) {
    QWidget* sheet = nullptr;
    for (QWidget* w = focus; w && w != root; w = w->parentWidget())
        if (w->property(kSheetProperty).toBool()) sheet = w;
    if (sheet) return sheet;
    // Depth first: an outer sheet comes before the sheets of its pages.
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->property(kSheetProperty).toBool() && w->isVisibleTo(root)) return w;
    return nullptr;
}

// The next or previous page of the sheet, chosen through its tab bar as a
// click would choose it (so that the page may refuse to be left); the focus
// goes to the first field of the page then shown.
void SwitchPage(QWidget* root, bool forward) {
    QWidget* sheet = SheetFor(root, root->focusWidget());
    QTabBar* tabs = sheet ? sheet->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!tabs || tabs->count() < 2) return;
    const int n = tabs->count();
    const int before = tabs->currentIndex();
    tabs->setCurrentIndex((before + (forward ? 1 : n - 1)) % n);
    if (tabs->currentIndex() == before) return;
    if (QWidget* field = FirstField(sheet))
        FocusField(field, Qt::TabFocusReason);
    else
        tabs->setFocus(Qt::TabFocusReason);
}

// The Qt side of a dialog: Escape and the close box become the Cancel
// command; Return, Tab and Ctrl+Tab work as the class comment says.
class DialogWidget : public QDialog {
public:
    explicit DialogWidget(QWidget* parent) : QDialog(parent) {
        // Shortcuts, so that a field that reads what it is typed (a list's
        // search by letters) does not take them first.
        auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
        QObject::connect(next, &QShortcut::activated, this, [this] { SwitchPage(this, true); });
        auto* previous = new QShortcut(this);
        previous->setKeys({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                           QKeySequence(Qt::CTRL | Qt::Key_Backtab)});
        QObject::connect(previous, &QShortcut::activated, this, [this] { SwitchPage(this, false); });
    }
    ~DialogWidget() override {
        if (gone_) gone_();
    }
    void SetCommands(std::function<void()> enter, std::function<void()> cancel, std::function<void()> gone) {
        enter_ = std::move(enter);
        cancel_ = std::move(cancel);
        gone_ = std::move(gone);
    }

    void reject() override {
        if (cancel_) cancel_();
    }

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (cancel_) cancel_();
    }
    void keyPressEvent(QKeyEvent* e) override {
        const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (enter && (mods == Qt::NoModifier || mods == Qt::ShiftModifier)) {
            if (enter_) enter_();
            return;
        }
        const bool tab = e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab;
        if (tab && (mods & Qt::ControlModifier)) {
            SwitchPage(this, e->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier));
            return;
        }
        QDialog::keyPressEvent(e);
    }
    bool focusNextPrevChild(bool next) override {
        const std::vector<QWidget*> stops = TabStops(this);
        if (stops.empty()) return false;
        QWidget* at = StopHolding(focusWidget(), stops);
        QWidget* to = nullptr;
        if (!at) {
            to = next ? stops.front() : stops.back();
        } else {
            const auto i = std::find(stops.begin(), stops.end(), at) - stops.begin();
            const auto n = static_cast<std::ptrdiff_t>(stops.size());
            to = stops[static_cast<size_t>((i + (next ? 1 : n - 1)) % n)];
        }
        FocusField(to, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

private:
    std::function<void()> enter_, cancel_, gone_;
};

int MulDiv(int v, int num, int den) { return int(std::lround(double(v) * num / den)); }

}  // namespace

Dialog::Dialog(int resourceId, Window* parent) : parent_(parent) {
    if (const DialogTemplate* t = FindTemplate(resourceId)) {
        tmpl_ = *t;
        hasTemplate_ = true;
    } else {
        tmpl_.resourceId = resourceId;
    }
}

Dialog::Dialog(const DialogTemplate& t, Window* parent) : tmpl_(t), parent_(parent), hasTemplate_(true) {}

Dialog::~Dialog() { DetachWidget(); }

QDialog* Dialog::QtDialog() const { return qobject_cast<QDialog*>(Widget()); }

namespace {

constexpr double kMaxWidthScale = 1.3;

// A template's font with its base units. Resolving the family through the
// font database and measuring the letters cost more than building the
// controls themselves, and every control's place asks for them: they are
// measured once per font, as the fonts of a running program do not change.
struct MeasuredFont {
    QFont font;
    int baseX = 0;
    int baseY = 0;
};

const MeasuredFont& Measured(const QString& family, int pointSize) {
    static std::map<std::pair<QString, int>, MeasuredFont> measured;
    const auto key = std::make_pair(family, pointSize);
    if (const auto it = measured.find(key); it != measured.end()) return it->second;
    MeasuredFont m;
    if (QFontDatabase::hasFamily(family)) {
        m.font = QFont(family);
        m.font.setPointSize(pointSize);
    } else {
        m.font = QApplication::font();
    }
    const QFontMetrics fm(m.font);
    m.baseX = BaseUnitX(fm);
    m.baseY = fm.height();
    return measured.emplace(key, m).first->second;
}

}  // namespace

QFont Dialog::DialogFont() const { return Measured(tmpl_.fontName, tmpl_.fontPointSize).font; }

// Templates were laid out for the metrics of their own font. Where a text of
// the font in use needs more room than its control has, the whole dialog is
// laid out wider in proportion: the controls widen and keep their alignment,
// the texts keep their size. Property pages keep their width, so that they
// stay inside the sheet their host dialog holds.
double Dialog::WidthScale() const {
    if (widthScale_ > 0) return widthScale_;
    widthScale_ = 1;
    if (!fitTextWidths_) return widthScale_;
    const MeasuredFont& m = Measured(tmpl_.fontName, tmpl_.fontPointSize);
    const QFontMetrics fm(m.font);
    const int baseX = m.baseX, baseY = m.baseY;
    const int gap = fm.averageCharWidth() / 2;   // between a text and the control beside it
    const QStyle* style = QApplication::style();
    const int indicator =
        style->pixelMetric(QStyle::PM_IndicatorWidth) + style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    for (const ControlTemplate& ct : tmpl_.controls) {
        if (ct.text.isEmpty() || ct.cx <= 0) continue;
        int needed = 0;
        switch (ct.kind) {
        case Kind::Label:
            // Texts of several lines wrap instead.
            if (MulDiv(ct.cy, baseY, 8) > fm.height() * 3 / 2) continue;
            needed = fm.horizontalAdvance(ct.text) + gap;
            break;
        case Kind::GroupBox: needed = fm.horizontalAdvance(WithoutMnemonics(ct.text)) + 2 * fm.averageCharWidth(); break;
        case Kind::CheckBox:
        case Kind::Radio: needed = indicator + fm.horizontalAdvance(WithoutMnemonics(ct.text)) + gap; break;
        default: continue;
        }
        widthScale_ = std::max(widthScale_, double(needed) / MulDiv(ct.cx, baseX, 4));
    }
    widthScale_ = std::min(widthScale_, kMaxWidthScale);
    return widthScale_;
}

// Dialog units: a quarter of the font's average character width across (more
// where the texts need it, see WidthScale) and an eighth of its height down.
QRect Dialog::MapDialogRect(int x, int y, int cx, int cy) const {
    const MeasuredFont& m = Measured(tmpl_.fontName, tmpl_.fontPointSize);
    const int baseX = m.baseX;
    const int baseY = m.baseY;
    const double scale = WidthScale();
    auto across = [&](int v) { return scale == 1 ? MulDiv(v, baseX, 4) : int(std::lround(v * baseX * scale / 4)); };
    const int left = across(x), top = MulDiv(y, baseY, 8);
    const int right = across(x + cx), bottom = MulDiv(y + cy, baseY, 8);
    return QRect(left, top, right - left, bottom - top);
}

void Dialog::BuildControls(QWidget* host) {
    host->setFont(DialogFont());
    // Which template a window shows, for whoever walks the widgets (the
    // layout test finds the pages of nested sheets by it).
    host->setProperty(kTemplateIdProperty, tmpl_.resourceId);
    int group = 0;
    for (const ControlTemplate& ct : tmpl_.controls) {
        if (ct.style & S_GROUP) ++group;
        auto c = CreateControl(*this, ct, MapDialogRect(ct.x, ct.y, ct.cx, ct.cy), host, group);
        // Statics without an id keep their widget but cannot be addressed.
        if (ct.id != -1) AddControl(std::move(c));
    }
}

void Dialog::BuildDialogWidget() {
    DetachWidget();
    auto* d = new DialogWidget(parent_ ? parent_->Widget() : nullptr);
    AttachWidget(d);
    d->SetCommands(Guarded([this] { PressReturn(); }), Guarded([this] { OnCloseRequest(); }), WidgetGoneCallback());
    d->setWindowTitle(tmpl_.caption);
    BuildControls(d);
    d->setFixedSize(MapDialogRect(0, 0, tmpl_.cx, tmpl_.cy).size());
}

void Dialog::CreateForModal() {
    modalRunning_ = true;
    ended_ = false;
    result_ = 0;
    BuildDialogWidget();
    InitDialog();
}

void Dialog::InitDialog() {
    bool focus = false;
    Dispatch([&] { focus = OnInitDialog(); });
    if (focus && !ended_) FocusFirstTabStop();
}

// The dialog opens with the focus in its first field that Tab reaches; a
// dialog that has none opens on its default button, or without one on itself. A button that acts on
// the plant never has the first focus, so that Return pressed at once does
// what the dialog's OK does.
void Dialog::FocusFirstTabStop() {
    QWidget* d = Widget();
    // A control that took the focus during OnInitDialog keeps it.
    if (!d || d->focusWidget()) return;
    if (QWidget* field = FirstField(d)) {
        FocusField(field, Qt::TabFocusReason);
        return;
    }
    if (QWidget* def = DefaultButton(); def && IsTabStop(def, d)) {
        def->setFocus(Qt::TabFocusReason);
        return;
    }
    // Else the dialog keeps it, so that showing the window gives it to no
    // button and Return sends the OK command.
    d->setFocus(Qt::OtherFocusReason);
}

QWidget* Dialog::DefaultButton() const {
    for (const ControlTemplate& ct : tmpl_.controls)
        if (ct.kind == Kind::Button && (ct.style & S_DEFAULT) && ct.id != -1)
            if (const Control* c = Item(ct.id)) return c->Widget();
    return nullptr;
}

// Return presses the push button that has the focus, as Space does; else
// the button the template marks as the default, when it is shown (a greyed
// one does nothing); else it sends the OK command, which the dialog's OnOK
// serves. No button becomes the default by its place or by the focus.
void Dialog::PressReturn() {
    QWidget* d = Widget();
    if (!d) return;
    if (auto* focused = qobject_cast<QPushButton*>(d->focusWidget()); focused && focused->isEnabled()) {
        focused->click();
        return;
    }
    if (auto* def = qobject_cast<QPushButton*>(DefaultButton()); def && def->isVisibleTo(d)) {
        if (def->isEnabled()) def->click();
        return;
    }
    SendNotify(IDOK, Notify::Clicked);
}

int Dialog::ExecModalLoop() {
    if (QDialog* d = QtDialog(); d && !ended_) d->exec();
    modalRunning_ = false;
    DetachWidget();
    return result_;
}

int Dialog::DoModal() {
    if (!hasTemplate_) return -1;
    const ModalScope modal;
    const int code = desktop().RunModal(*this);
    // A scripted desktop may answer without running the loop.
    modalRunning_ = false;
    DetachWidget();
    return code;
}

bool Dialog::Create(Window* parent) {
    if (!hasTemplate_) return false;
    if (parent) parent_ = parent;
    modalRunning_ = false;
    ended_ = false;
    result_ = 0;
    BuildDialogWidget();
    InitDialog();
    if (Widget()) Widget()->show();
    return true;
}

void Dialog::DestroyWindow() {
    if (modalRunning_) {
        EndDialog(result_);
        return;
    }
    DetachWidget();
}

void Dialog::EndDialog(int code) {
    result_ = code;
    ended_ = true;
    QDialog* d = QtDialog();
    if (!d) return;
    if (modalRunning_)
        d->done(code);
    else
        d->hide();
}

void Dialog::DoDataExchange(bool) {}

bool Dialog::UpdateData(bool save) {
    ddxFailed_ = false;
    DoDataExchange(save);
    return !ddxFailed_;
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnCancel() { EndDialog(IDCANCEL); }

void Dialog::OnCloseRequest() { SendNotify(IDCANCEL, Notify::Clicked); }

bool Dialog::OnCommand(int id, Notify n) {
    if (n == Notify::Clicked && id == IDOK) {
        OnOK();
        return true;
    }
    if (n == Notify::Clicked && id == IDCANCEL) {
        OnCancel();
        return true;
    }
    return Window::OnCommand(id, n);
}

}  // namespace ui
