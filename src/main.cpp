#include "platform/ui/Desktop.h"
#include "platform/ui/FrameWindow.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(ui::kAppTitle));

    ui::FrameWindow frame;
    if (!frame.Create(QString::fromUtf8(ui::kAppTitle))) return 1;
    frame.CreateStatusBar({QString()});
    frame.ShowWindow(true);
    return app.exec();
}
