// main() of every test executable: a QApplication (offscreen) and GoogleTest.
// A test never shows real modal UI or starts desktop programs: message boxes
// and file dialogs that no scripted desktop answers fail the test instead of
// blocking it, and documents are not handed to the desktop.
#include "harness/ScriptedDesktop.h"
#include "platform/sys/GermanLocale.h"
#include "platform/sys/KeyState.h"
#include "platform/sys/Shell.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// Modal dialogs still run their real loop here: dialog tests may end them
// from their own timers.
class HeadlessDesktop : public test::ScriptedDesktop {
public:
    int RunModal(ui::Dialog& dlg) override { return ui::Desktop::RunModal(dlg); }
};

bool OpenNothing(const QString&) { return true; }

class ResetBetweenTests : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override { sys::ClearKeyOverrides(); }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The tests run in the locale the program sets up for itself.
    sys::UseGermanLocale();
    QApplication app(argc, argv);
    sys::KeepCNumbers();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBetweenTests);
    HeadlessDesktop headless;
    sys::SetShellOpener(&OpenNothing);
    return RUN_ALL_TESTS();
}
