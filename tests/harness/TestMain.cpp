// main() of every test executable: a QApplication (offscreen) and GoogleTest.
// A test never shows real modal UI or starts desktop programs: message boxes
// and file dialogs that no scripted desktop answers fail the test instead of
// blocking it, and documents are not handed to the desktop.
#include "harness/ProcessState.h"
#include "harness/ScriptedDesktop.h"
#include "platform/sys/GermanLocale.h"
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

// Every test starts from the state the process started with, whatever ran
// before it in this process (harness/ProcessState.h). A process that runs a
// single test, as ctest runs each, starts in that state already and keeps no
// copy: copying the online tables' megabytes was most of such a start.
class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest& unit) override {
        kept_ = unit.test_to_run_count() > 1 || GTEST_FLAG_GET(repeat) != 1;
        if (kept_) test::TakeStateAtStart();
    }
    void OnTestStart(const ::testing::TestInfo&) override {
        if (kept_) test::PutStateBackAsAtStart();
    }
    bool kept_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The tests run in the locale the program sets up for itself.
    sys::UseGermanLocale();
    QApplication app(argc, argv);
    sys::KeepCNumbers();
    ::testing::InitGoogleTest(&argc, argv);
    HeadlessDesktop headless;
    sys::SetShellOpener(&OpenNothing);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    return RUN_ALL_TESTS();
}
