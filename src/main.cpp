/*
 * Sets up locale, Qt and translations, registers the program's libraries, then starts the
 * application object and runs the event loop. If InitInstance fails, the process ends with code 1
 * without entering the loop.
 */
#include "ProgramRegistrations.h"
#include "shell/CMZT_PCApp.h"

#include "platform/sys/GermanLocale.h"
#include "platform/sys/StartupProbe.h"
#include "platform/sys/StartupWarmUp.h"
#include "platform/ui/Desktop.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv) {
    sys::UseGermanLocale();
    QApplication qtApp(argc, argv);
    // Must follow the QApplication constructor, which on Unix applies the environment's locale to
    // the C library.
    sys::KeepCNumbers();
    const sys::StartupWarmUp warmUp;
    QApplication::setApplicationName(QString::fromUtf8(ui::kAppTitle));
    // File dialogs and other Qt texts in German, like the rest of the program,
    // when Qt's translations are installed.
    QTranslator qtGerman;
    // installTranslator does not take ownership, so qtGerman has to live until main returns.
    if (qtGerman.load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtGerman);

    RegisterProgramLibraries();
    CMZT_PCApp app;
    if (!app.InitInstance(QApplication::arguments().mid(1), QApplication::applicationDirPath())) return 1;
    sys::ReportStartupWhenShown();
    return QApplication::exec();
}
