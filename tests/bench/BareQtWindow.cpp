// bare-qt-window: the yardstick of scripts/bench.sh. A plain Qt main window,
// shown the way the program shows its own; with ORNIX_STARTUP_PROBE set it
// reports once the event loop runs with the window shown.
#include "platform/sys/StartupProbe.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(800, 600);
    window.show();
    sys::ReportStartupWhenShown();
    return QApplication::exec();
}
