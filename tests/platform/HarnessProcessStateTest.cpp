// The harness puts the process state back before each test of a process that
// runs several (a whole run, a shard): two probe tests run in a child process
// of this executable, the first moving the program directory, the second
// finding it back as the process started.
#include "platform/sys/ProgramDir.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

namespace {

const QString kMoved = QStringLiteral("/nonexistent/moved-by-an-earlier-test");

// Disabled: run only by the test below, in that order, in a process of their own.
TEST(DISABLED_StateProbe, A_MovesTheProgramDirectory) { sys::SetProgramDir(kMoved); }
TEST(DISABLED_StateProbe, B_FindsTheProgramDirectoryAsTheProcessStarted) { EXPECT_NE(sys::ProgramDir(), kMoved); }

TEST(HarnessProcessState, EachTestOfAProcessThatRunsSeveralStartsAsTheProcessStarted) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // This run's own sharding or order would leave a probe out or swap them.
    for (const char* name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_SHUFFLE"})
        env.remove(QString::fromLatin1(name));
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=DISABLED_StateProbe.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("[  PASSED  ] 2 tests."))) << out.toStdString();
}

}  // namespace
