/*
 * Shows the planned channels in a window of its own, either as a channel list or as a list sorted
 * by frequency. The canvas passes painting, double-clicks and the wheel to the dialog; each paint
 * rebuilds and sorts the list of the current view and draws it from that view's own top entry. A
 * timer stores the window's placement in the project and, when the shared dirty flag is set,
 * repaints and looks for FM frequencies that lie too close together. The scroll bar only reports
 * what the user does; the top entry is kept in the dialog.
 */
#include "planning/W_KanalProgTabDlg.h"

#include "model/Store.h"
#include "planning/FrameMessage.h"
#include "planning/TimerId.h"
#include "platform/sys/CodePage.h"
#include "resources/W_KanalProgTabDlgResource.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

// Cleared when the user declines further warnings. Being global, it outlasts the window; the
// switch to the frequency view on a close pair happens regardless.
int g_warnFmRaster = 1;

namespace {

// The template must be registered before the base class looks it up.
int RegisteredTemplate() {
    res::RegisterKanalProgTabTemplate();
    return IDD_KANALPROGTAB;
}

// The bar has a fixed range of 0 to 119 whatever the length of the list.
constexpr int kScrollRange = 119;
constexpr int kPageStep = 10;
// One byte holds the validity bit, the view and the top entry in its low six bits: 0xC5 is a valid
// placement in the frequency view with entry 5 on top.
constexpr uint8_t kPlacementValid = 0x80;
constexpr uint8_t kPlacementFrequencyView = 0x40;
constexpr uint8_t kPlacementTopMask = 0x3F;
// Left, top, width and height.
const QRect kDefaultPlacement(10, 100, 240, 550);

const QColor kBlack(0, 0, 0);
const QColor kDarkBlue(0, 0, 128);
const QColor kBlue(0, 0, 255);
const QColor kRed(255, 0, 0);
const QColor kGreen(20, 130, 20);

// The client area: paints the lists and passes the mouse to the window.
class ChannelCanvas : public QWidget {
public:
    ChannelCanvas(W_KanalProgTabDlg& owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        owner_.Paint(p, height());
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) owner_.OnLButtonDblClk();
    }
    void wheelEvent(QWheelEvent* e) override { owner_.OnMouseWheel(e->angleDelta().y()); }

private:
    W_KanalProgTabDlg& owner_;
};

// Draws text with its top-left corner at (x, y), as the window's text output does.
void TextAt(QPainter& p, int x, int y, const QString& text) { p.drawText(x, y + p.fontMetrics().ascent(), text); }

// A column starts at its own place, or further right when the widest text
// of the column before it (at x) would run into it with the font in use.
int ColumnAfter(const QPainter& p, int x, const QStringList& texts, int place) {
    int widest = 0;
    for (const QString& t : texts) widest = std::max(widest, p.fontMetrics().horizontalAdvance(t));
    // With x 5 and place 70, a widest text of 50 and a space of 3 give 58, so the column stays at
    // 70; a widest text of 80 moves it to 88.
    return std::max(place, x + widest + p.fontMetrics().horizontalAdvance(QLatin1Char(' ')));
}

}  // namespace

W_KanalProgTabDlg::W_KanalProgTabDlg(ui::Window* owner) : ui::Dialog(RegisteredTemplate(), owner), m_owner(owner) {}

bool W_KanalProgTabDlg::CreateModeless() { return Create(m_owner); }

void W_KanalProgTabDlg::SetProgramDirectory(const QString& dir) {
    // The cut comes after the conversion, so the limit counts bytes of the code page, not
    // characters of the QString.
    m_programDir = sys::ToCp1252(dir).left(259);
}

bool W_KanalProgTabDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    QDialog* d = QtDialog();
    d->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                      Qt::WindowCloseButtonHint);
    d->setWindowIcon(d->style()->standardIcon(QStyle::SP_MessageBoxInformation));
    // Lifts any fixed size, so that the user can resize the window.
    d->setMinimumSize(1, 1);
    d->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

    auto* layout = new QHBoxLayout(d);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The canvas and the scroll bar are children of the dialog, which deletes them with itself.
    m_canvas = new ChannelCanvas(*this, d);
    m_canvas->setAutoFillBackground(true);
    m_canvas->setBackgroundRole(QPalette::Window);
    m_scrollBar = new QScrollBar(Qt::Vertical, d);
    m_scrollBar->setRange(0, kScrollRange);
    m_scrollBar->setPageStep(kPageStep);
    layout->addWidget(m_canvas, 1);
    layout->addWidget(m_scrollBar);
    // This signal comes from user actions and not from setValue, so SetShownTop can move the bar
    // without ending up here again. While it is being handled, value() still holds the old place,
    // which is why a dragged thumb is read from sliderPosition().
    QObject::connect(m_scrollBar, &QScrollBar::actionTriggered, m_scrollBar, [this](int action) {
        switch (action) {
        case QAbstractSlider::SliderSingleStepSub: OnVScroll(Scroll::LineUp); break;
        case QAbstractSlider::SliderSingleStepAdd: OnVScroll(Scroll::LineDown); break;
        case QAbstractSlider::SliderPageStepSub: OnVScroll(Scroll::PageUp); break;
        case QAbstractSlider::SliderPageStepAdd: OnVScroll(Scroll::PageDown); break;
        case QAbstractSlider::SliderMove: OnVScroll(Scroll::Thumb, m_scrollBar->sliderPosition()); break;
        default: break;
        }
    });

    ApplyPlacement();
    const uint8_t placement = g_project.U8(ProjectBlock::kChannelOverviewPlacement);
    m_frequencyView = (placement & kPlacementFrequencyView) ? 1 : 0;
    UpdateCaption();
    // Only the top entry of the view last shown is stored, so both views start from it.
    m_channelTop = m_frequencyTop = placement & kPlacementTopMask;
    m_scrollBar->setValue(m_channelTop);
    m_previousRed = 0;
    SetTimer(TiChannelViewSave, 3000);
    return true;
}

// A stored placement counts only while some screen still shows part of it,
// so the window never opens out of reach.
void W_KanalProgTabDlg::ApplyPlacement() {
    const ProjectBlock& p = g_project;
    const size_t at = ProjectBlock::kChannelOverviewPlacement;
    QRect r = kDefaultPlacement;
    if (p.U8(at) & kPlacementValid) {
        // The four 16-bit values are read in the order in which StorePlacement writes them.
        const QRect stored(p.U16(at + 2), p.U16(at + 4), p.U16(at + 6), p.U16(at + 8));
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (std::any_of(screens.begin(), screens.end(),
                        [&](const QScreen* s) { return s->availableGeometry().intersects(stored); }))
            r = stored;
    }
    Widget()->move(r.topLeft());
    Widget()->resize(r.size());
}

void W_KanalProgTabDlg::StorePlacement() {
    const int top = std::max(ShownTop(), 0);
    const size_t at = ProjectBlock::kChannelOverviewPlacement;
    g_project.SetU8(at, uint8_t(kPlacementValid | (m_frequencyView ? kPlacementFrequencyView : 0) |
                                (top & kPlacementTopMask)));
    // pos() and move() include the window frame, while size() and resize() both leave it out, so
    // storing and restoring does not shift or grow the window.
    const QPoint pos = Widget()->pos();
    const QSize size = Widget()->size();
    g_project.SetU16(at + 2, uint16_t(pos.x()));
    g_project.SetU16(at + 4, uint16_t(pos.y()));
    g_project.SetU16(at + 6, uint16_t(size.width()));
    g_project.SetU16(at + 8, uint16_t(size.height()));
}

void W_KanalProgTabDlg::UpdateCaption() {
    SetWindowText(m_frequencyView ? QStringLiteral("Frequenzübersicht") : QStringLiteral("Kanalbelegung"));
}

void W_KanalProgTabDlg::Invalidate() {
    // Does nothing until OnInitDialog has built the canvas. update() only queues a repaint, so
    // several calls in a row cost little.
    if (m_canvas) m_canvas->update();
}

// The window has no OK button; Enter must not hide it behind the main window's back.
void W_KanalProgTabDlg::OnOK() {}

// Closing is the main window's business: it destroys the window on this message.
void W_KanalProgTabDlg::OnCancel() {
    // Posted rather than sent, so this handler has returned before the owner destroys the window.
    if (m_owner) m_owner->PostMessage(FmChannelViewClosed, 1, 0);
}

void W_KanalProgTabDlg::OnTimer(int timerId) {
    if (timerId != TiChannelViewSave || !IsCreated()) return;
    // The placement is stored on every tick, whether or not the channels have changed.
    StorePlacement();
    if (!g_channelOverviewDirty) return;
    Invalidate();
    // Cleared before the message boxes below, which keep events running: a tick that arrives while
    // one is open finds 0 unless something has changed again.
    g_channelOverviewDirty = 0;
    BuildFrequencyList();
    SortFrequencyList();
    // The scan starts at the frequency view's own top entry, even while the channel view is shown.
    for (int i = std::max(m_frequencyTop, 0); i < m_frequencyCount; ++i) {
        if (!IsCloseFmPair(i)) continue;
        m_frequencyView = 1;
        UpdateCaption();
        Invalidate();
        if (g_warnFmRaster) {
            ui::MessageBox(this, QStringLiteral("Das UKW-Frequenzraster ist ungültig!"), QString(),
                           ui::MB_OK | ui::MB_ICONWARNING);
            if (ui::MessageBox(this, QStringLiteral("Weiterhin auf Fehler im UKW-Frequenzraster hinweisen?"),
                               QString(), ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDNO)
                g_warnFmRaster = 0;
        }
        // One close pair is enough, so a change brings at most one warning.
        break;
    }
}

// ---- input -------------------------------------------------------------------

void W_KanalProgTabDlg::OnLButtonDblClk() {
    // Relies on the field holding nothing but 0 or 1.
    m_frequencyView = 1 - m_frequencyView;
    UpdateCaption();
    Invalidate();
}

int W_KanalProgTabDlg::LastShownEntry() const {
    // An empty list gives 0, not -1, because std::clamp in OnVScroll needs an upper bound that is
    // not below 0.
    return std::max((m_frequencyView ? m_frequencyCount : m_channelCount) - 1, 0);
}

void W_KanalProgTabDlg::SetShownTop(int top) {
    (m_frequencyView ? m_frequencyTop : m_channelTop) = top;
    if (m_scrollBar) m_scrollBar->setValue(top);
}

void W_KanalProgTabDlg::OnMouseWheel(int delta) {
    // One wheel notch is 120, so 240 moves two entries and -120 one entry down. The division drops
    // a smaller remainder.
    const int steps = delta / 120;
    for (int i = 0; i < std::abs(steps); ++i) {
        const int top = ShownTop();
        SetShownTop(steps > 0 ? std::max(top - 1, 0) : std::min(top + 1, LastShownEntry()));
    }
    Invalidate();
}

void W_KanalProgTabDlg::OnVScroll(Scroll how, int thumbPos) {
    const int top = ShownTop(), last = LastShownEntry();
    switch (how) {
    case Scroll::LineUp: SetShownTop(std::max(top - 1, 0)); break;
    case Scroll::LineDown: SetShownTop(std::min(top + 1, last)); break;
    // Paging stops at the ends: from 5 a page up gives -5 and so 0; from 15 with last entry 20 a
    // page down gives 25 and so 20.
    case Scroll::PageUp: SetShownTop(std::clamp(top - kPageStep, 0, last)); break;
    case Scroll::PageDown: SetShownTop(std::clamp(top + kPageStep, 0, last)); break;
    case Scroll::Thumb: SetShownTop(thumbPos); break;
    }
    Invalidate();
}

// ---- painting ------------------------------------------------------------------

void W_KanalProgTabDlg::Paint(QPainter& p, int height) {
    const int h = QFontMetrics(DialogFont()).height();
    // The line pitch comes from the dialog font, measured before the text size is set to 10
    // pixels: a height of 16 gives 15 * 1.3 = 19.5, cut to 19. Callers below raise it to at least
    // 1, so that lines still advance with a tiny font.
    const int pitch = int((h - 1) * 1.3);
    QFont font = DialogFont();
    font.setPixelSize(10);
    p.setFont(font);
    p.setBackgroundMode(Qt::TransparentMode);
    p.setPen(kBlack);
    if (m_frequencyView) {
        TextAt(p, 10, 1, QStringLiteral(">>> Doppelklick für Kanalbelegung <<<"));
        p.drawLine(0, 16, 250, 16);
        PaintFrequencyView(p, std::max(pitch, 1), height);
    } else {
        TextAt(p, 10, 1, QStringLiteral(">>> Doppelklick für Frequenzansicht <<<"));
        p.drawLine(0, 16, 250, 16);
        PaintChannelView(p, std::max(pitch, 1), height);
    }
}

void W_KanalProgTabDlg::PaintFrequencyView(QPainter& p, int pitch, int height) {
    // Rebuilt on every paint, so the drawing does not depend on the timer having run.
    BuildFrequencyList();
    SortFrequencyList();
    QStringList frequencies;
    for (int i = 0; i < m_frequencyCount; ++i) frequencies << m_frequencies[size_t(i)].frequencyText + QStringLiteral(" MHz");
    const int nameX = ColumnAfter(p, 5, frequencies, 70);
    m_previousRed = 0;
    int line = 1;
    for (int i = std::max(m_frequencyTop, 0); i < m_frequencyCount; ++i, ++line) {
        const FrequencyEntry& e = m_frequencies[size_t(i)];
        QColor colour = (e.flags & FqDigital) ? kDarkBlue : kBlack;
        if (e.flags & FqFm) {
            // A close pair is red, and so is the line after it.
            if (IsCloseFmPair(i)) {
                colour = kRed;
                m_previousRed = 1;
            } else {
                // If A and B are close but B and C are not, A turns red and sets the mark, B is
                // red through the mark and clears it, and C is green again. Entries that are not
                // FM leave the mark alone.
                colour = m_previousRed ? kRed : kGreen;
                m_previousRed = 0;
            }
        }
        const int y = line * pitch + 5;
        // Entries below the canvas are not drawn, but the loop runs on to the end of the list.
        if (y > height) continue;
        p.setPen(colour);
        TextAt(p, 5, y, e.frequencyText + QStringLiteral(" MHz"));
        TextAt(p, nameX, y, e.programName);
    }
}

QString W_KanalProgTabDlg::ShownLabel(const ChannelEntry& e) {
    return e.label == QLatin1String("frei") ? QStringLiteral("---") : e.label;
}

void W_KanalProgTabDlg::PaintChannelView(QPainter& p, int pitch, int height) {
    BuildChannelList();
    SortChannelList();
    const QString streamCaption = QStringLiteral("Programmstream:");
    const QString contentCaption = QStringLiteral("Inhalt:");
    // The content caption shares the first column with the labels, so it is measured with them.
    QStringList labels{contentCaption}, names;
    for (int i = 0; i < m_channelCount; ++i) {
        labels << ShownLabel(m_channels[size_t(i)]);
        names << m_channels[size_t(i)].programName;
    }
    const int nameX = ColumnAfter(p, 5, labels, 45);
    // Builds on nameX, so long labels push the frequency column along with the names.
    const int frequencyX = ColumnAfter(p, nameX, names, 150);
    const int streamX = ColumnAfter(p, 5, {streamCaption}, 90);
    int line = 1;
    for (int i = std::max(m_channelTop, 0); i < m_channelCount && line * pitch + 5 <= height; ++i) {
        const ChannelEntry& e = m_channels[size_t(i)];
        int y = line++ * pitch + 5;
        p.setPen((e.flags & ChDigital) ? kDarkBlue : kBlack);
        TextAt(p, 5, y, ShownLabel(e));
        TextAt(p, nameX, y, e.programName);
        // One decimal with a comma: 474.0 is shown as (474,0 MHz).
        TextAt(p, frequencyX, y,
               QString::asprintf("(%03.1f MHz)", e.frequency).replace(QLatin1Char('.'), QLatin1Char(',')));

        p.setPen(kBlue);
        if (e.flags & ChProgramStream) {
            y = line++ * pitch + 5;
            TextAt(p, 5, y, streamCaption);
            TextAt(p, streamX, y, e.streamName.isEmpty() ? QStringLiteral("unbekannt") : e.streamName);
        }
        if (e.flags & ChContent) {
            // The caption stands only beside the first name, and later names line up under it.
            // Without names no line is used up, even if the flag is set.
            bool first = true;
            for (const QString& name : ContentNames(e)) {
                y = line++ * pitch + 5;
                if (first) TextAt(p, 5, y, contentCaption);
                TextAt(p, nameX, y, name);
                first = false;
            }
        }
    }
}
