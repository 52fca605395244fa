// The main window's client area.
#include "ControlsDialog.h"
#include "platform/ui/FrameWindow.h"
#include "shell/controls/CChildView.h"

#include <QFrame>
#include <QMainWindow>

TEST(CChildView, FillsTheFrameWithTheWindowColourInsideASunkenEdge) {
    ui::FrameWindow frame;
    CChildView view;
    EXPECT_FALSE(view.Create(frame));   // no frame window yet
    ASSERT_TRUE(frame.Create("Test"));
    ASSERT_TRUE(view.Create(frame));
    frame.ShowWindow(true);
    // The widget gets its final size and look only once the pending show and layout events have
    // run.
    QApplication::processEvents();

    auto* w = qobject_cast<QFrame*>(view.Widget());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(frame.MainWindow()->centralWidget(), w);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(w->frameShadow(), QFrame::Sunken);
    const QImage img = w->grab().toImage();
    // The middle is far from the sunken edge, so this pixel shows the fill and not the frame.
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), QApplication::palette().color(QPalette::Base));
}
