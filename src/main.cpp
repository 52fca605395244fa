#include "shell/CMZT_PCApp.h"

#include "platform/ui/Desktop.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qtApp(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(ui::kAppTitle));

    CMZT_PCApp app;
    if (!app.InitInstance(QApplication::arguments().mid(1), QApplication::applicationDirPath())) return 1;
    return QApplication::exec();
}
