// The start-up helpers load Qt's font database and image format plugins beside
// the main thread. The main thread's first text and first icon, built while
// they run, must come out as they would without them; leaving the scope joins.
// Each test runs in its own process, so nothing was loaded before.
#include "platform/sys/StartupWarmUp.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QStyle>
#include <gtest/gtest.h>

namespace {

TEST(StartupWarmUp, TheFirstTextAndIconOfTheMainThreadComeOutWhileTheHelpersRun) {
    int labelWidth = 0;
    bool iconLoaded = false;
    {
        const sys::StartupWarmUp warmUp;
        QMenuBar bar;   // decodes its extension button's icon, as the main window's does
        iconLoaded = !bar.style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).isNull();
        QLabel label(QStringLiteral("Bereit"));
        labelWidth = label.sizeHint().width();
    }
    EXPECT_TRUE(iconLoaded);
    EXPECT_GT(labelWidth, 0);
    EXPECT_FALSE(QFontDatabase::families().isEmpty());
    // The helper's database serves the main thread's later fonts alike.
    EXPECT_GT(QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Bereit")), 0);
}

}  // namespace
