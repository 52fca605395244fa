// bare-qt-window: the yardstick of scripts/bench.sh. A plain Qt main window,
// shown the way the program shows its own; with ORNIX_STARTUP_PROBE set it
// reports once the event loop runs with the window shown. With --text it
// shows one menu and one label, so that it loads the fonts as every window
// with text must (the bare window draws none).
#include "platform/sys/StartupProbe.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        window.menuBar()->addMenu(QStringLiteral("Datei"));
        window.setCentralWidget(new QLabel(QStringLiteral("Bereit")));
    }
    window.resize(800, 600);
    window.show();
    sys::ReportStartupWhenShown();
    return QApplication::exec();
}
