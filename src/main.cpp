#include "platform/ui/Desktop.h"
#include "platform/ui/FrameWindow.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(ui::kAppTitle));

    ui::FrameWindow frame;
    if (!frame.Create(QString::fromUtf8(ui::kAppTitle))) return 1;
    frame.CreateStatusBar({QString()});
    // A usable first size until the window remembers its own placement.
    frame.Widget()->resize(800, 600);
    frame.ShowWindow(true);
    return app.exec();
}
