// The coloured label: text colour and font show at once, the background only
// with the next paint; a notify label opens its text with the desktop.
#include "ControlsDialog.h"
#include "harness/TempDir.h"
#include "platform/sys/Shell.h"
#include "shell/controls/CLabel.h"

#include <QFile>
#include <QLabel>
#include <QMouseEvent>

using namespace shelltest;

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // The counter must not outlive the moment of interest in its widget: events are counted from
    // here on, not from the label's creation.
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // False passes the event on, so the label still paints normally while being counted.
        return false;
    }
};

// The opener is a plain function without a context, so it can hand the targets to the tests only
// through a global.
QStringList g_opened;
bool Capture(const QString& url) {
    g_opened << url;
    // Reports success without starting anything on the desktop.
    return true;
}

class LabelFixture : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        g_opened.clear();
        // The previous opener is kept for TearDown, so that other tests do not end up in Capture.
        previousOpener_ = sys::SetShellOpener(&Capture);
    }
    void TearDown() override {
        sys::SetShellOpener(previousOpener_);
        ControlsFixture::TearDown();
    }
    static void Press(QWidget* w, Qt::MouseButton button) {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), w->mapToGlobal(QPointF(3, 3)), button, button,
                          Qt::NoModifier);
        // sendEvent delivers at once, so the label has handled the press when this returns and
        // g_opened can be checked directly.
        QApplication::sendEvent(w, &press);
    }

    sys::ShellOpener previousOpener_ = nullptr;
};

}  // namespace

TEST_F(LabelFixture, TextColourShowsAtOnceBackgroundWithTheNextPaint) {
    CLabel& label = CLabel::Attach(dlg, IDC_LINK);
    QWidget* w = label.Widget();
    EXPECT_EQ(&CLabel::Attach(dlg, IDC_LINK), &label);   // a second take-over keeps the first
    EXPECT_EQ(w->palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::WindowText));
    EXPECT_EQ(label.GetText(), "https://www.example.com");

    PaintCounter counter(w);
    label.SetTextColor(QColor(255, 0, 0));
    // No events were processed since the call, so this one paint was made inside SetTextColor
    // itself.
    EXPECT_EQ(counter.paints, 1);
    EXPECT_EQ(w->palette().color(QPalette::WindowText), QColor(255, 0, 0));

    label.SetBackgroundColor(QColor(0, 0, 255));
    QApplication::processEvents();
    // Even with the events processed the count stays at 1: setting the background does not ask for
    // a paint.
    EXPECT_EQ(counter.paints, 1);

    // grab renders the label anew and so serves as the next paint. The bottom right corner lies
    // beyond the text and shows the pure background.
    const QImage img = w->grab().toImage();
    EXPECT_EQ(img.pixelColor(img.width() - 1, img.height() - 1), QColor(0, 0, 255));
    EXPECT_TRUE(HasPixelNear(img, img.rect(), QColor(255, 0, 0)));
}

TEST_F(LabelFixture, BoldAndUnderlineRecreateTheFontAndRedraw) {
    CLabel& label = CLabel::Attach(dlg, IDC_PLAIN);
    QWidget* w = label.Widget();
    PaintCounter counter(w);
    EXPECT_EQ(w->font().weight(), QFont::Normal);

    label.SetBold(true);
    EXPECT_EQ(w->font().weight(), QFont::Bold);
    label.SetUnderline(true);
    EXPECT_TRUE(w->font().underline());
    EXPECT_EQ(w->font().weight(), QFont::Bold);
    label.SetBold(false);
    EXPECT_EQ(w->font().weight(), QFont::Normal);
    EXPECT_TRUE(w->font().underline());
    // One paint for each of the three setters, again without the event loop. The checks in between
    // show that changing one attribute keeps the other.
    EXPECT_EQ(counter.paints, 3);

    label.SetText("Neu");
    EXPECT_EQ(static_cast<QLabel*>(w)->text(), "Neu");
}

TEST_F(LabelFixture, LeftClickOnANotifyLabelOpensOnlySafeTargets) {
    test::TempProgramDir dir;
    const QString doc = dir.Write("Liste.txt", "x");
    const QString script = dir.Write("start.sh", "#!/bin/sh\n");
    // The execute bit is what separates the script from Liste.txt, which is a local file too but
    // may be opened.
    QFile::setPermissions(script, QFile::permissions(script) | QFile::ExeOwner);
    struct Case {
        QString text;
        bool opens;
    };
    // Web and mail links and an existing document open. A program, a missing file, a file: address
    // and a script address do not, even on a label with the notify style.
    const Case cases[] = {
        {"https://www.example.com/hilfe", true},
        {"mailto:service@example.com", true},
        {doc, true},
        {script, false},
        {dir.FilePath("fehlt.txt"), false},
        {"file:///bin/sh", false},
        {"javascript:alert(1)", false},
    };
    CLabel& link = CLabel::Attach(dlg, IDC_LINK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        g_opened.clear();
        link.SetText(c.text);
        Press(link.Widget(), Qt::LeftButton);
        EXPECT_EQ(g_opened.size(), c.opens ? 1 : 0);
    }

    // The text is set to a target that would open, so an empty list can only be due to the button
    // or to the missing style.
    g_opened.clear();
    link.SetText("https://www.example.com");
    Press(link.Widget(), Qt::RightButton);
    Press(CLabel::Attach(dlg, IDC_PLAIN).Widget(), Qt::LeftButton);   // no notify style
    EXPECT_TRUE(g_opened.isEmpty());
}
