/*
 * Gives the main window its central area: Create builds a framed widget, binds it to the wrapper
 * and hands it to Qt as central widget.
 */
#include "shell/controls/CChildView.h"

#include "platform/ui/FrameWindow.h"

#include <QFrame>
#include <QMainWindow>

namespace {

// Only the edge is drawn; the background fill is the window colour.
class ChildViewWidget : public QFrame {
public:
    explicit ChildViewWidget(QWidget* parent) : QFrame(parent) {
        setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        setCursor(Qt::ArrowCursor);
        QPalette pal = palette();
        // Auto-fill paints with the Window role, so that role gets the Base colour here.
        pal.setColor(QPalette::Window, pal.color(QPalette::Base));
        setPalette(pal);
        setAutoFillBackground(true);
    }
};

}  // namespace

bool CChildView::Create(ui::FrameWindow& frame) {
    QMainWindow* main = frame.MainWindow();
    if (!main) return false;
    auto* w = new ChildViewWidget(main);
    AttachWidget(w);
    main->setCentralWidget(w);
    return true;
}
