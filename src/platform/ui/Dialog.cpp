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
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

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

// The Qt side of a dialog: Escape and the close box become the Cancel
// command, and Enter without a default button the OK command, as the
// program's dialogs expect.
class DialogWidget : public QDialog {
public:
    using QDialog::QDialog;
    ~DialogWidget() override {
        if (gone_) gone_();
    }
    void SetCommands(std::function<void()> ok, std::function<void()> cancel, std::function<void()> gone) {
        ok_ = std::move(ok);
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
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (enter && ok_ && !HasDefaultButton()) {
            ok_();
            return;
        }
        QDialog::keyPressEvent(e);
    }

private:
    bool HasDefaultButton() const {
        for (const QPushButton* b : findChildren<QPushButton*>())
            if (b->isDefault() || (b->autoDefault() && b->hasFocus())) return true;
        return false;
    }
    std::function<void()> ok_, cancel_, gone_;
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
    d->SetCommands(Notifier(IDOK, Notify::Clicked), Guarded([this] { OnCloseRequest(); }), WidgetGoneCallback());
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

// The dialog opens with the focus in its first control that Tab reaches, in the
// template's order; an edit that gets the focus this way has its whole text
// selected, so that typing replaces a preset text instead of adding to it,
// and shows it from its start.
void Dialog::FocusFirstTabStop() {
    QWidget* d = Widget();
    // A control that took the focus during OnInitDialog keeps it.
    if (!d || d->focusWidget()) return;
    for (const ControlTemplate& ct : tmpl_.controls) {
        const Control* c = ct.id == -1 ? nullptr : Item(ct.id);
        QWidget* w = c ? c->Widget() : nullptr;
        if (!w || !(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled() || !w->isVisibleTo(d)) continue;
        w->setFocus(Qt::TabFocusReason);
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            SelectAllFromStart(edit);
        else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
            SelectAllFromStart(combo->lineEdit());
        return;
    }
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
