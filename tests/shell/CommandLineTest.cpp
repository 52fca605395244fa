/*
 * Checks the command-line parser from a table: a row pairs a list of arguments with the complete
 * result expected from it. One test body parses the row against a fixed program directory and
 * compares field by field, so a row also fails when an item sets something it should not. Rows
 * share only constants, so their order does not matter.
 */
#include "shell/CommandLine.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    // Becomes the test's suffix through the lambda at the end, so it must be unique and hold only
    // letters, digits or underscores.
    const char* name;
    QStringList args;
    QString interfaceName;
    // Stays "1" unless a number item sets it; a later /U replaces the interface but keeps the
    // number, so /3 then /U gives "3".
    QString portText;
    // Rows fill these by position, so swapping two still compiles and tests the wrong switch.
    bool overview, directEntry, step, allTypes, passiveFtp;
    QString project;
    // True in the rows whose project path is taken as given, false where it is placed under kDir.
    bool exeDir;
    QString remote;
};

const QString kDir = QStringLiteral("/prog");

class CommandLineGrammar : public ::testing::TestWithParam<Case> {};

// EXPECT rather than ASSERT lets one run report every differing field of a row.
TEST_P(CommandLineGrammar, SetsExactlyWhatTheItemsName) {
    const Case& c = GetParam();
    const CommandLine cl = ParseCommandLine(c.args, kDir);
    EXPECT_EQ(cl.interfaceName, c.interfaceName);
    EXPECT_EQ(cl.portText, c.portText);
    EXPECT_EQ(cl.openOverviewAtStart, c.overview);
    EXPECT_EQ(cl.directEntryEnabled, c.directEntry);
    EXPECT_EQ(cl.stepMode, c.step);
    EXPECT_EQ(cl.allCardTypesAllowed, c.allTypes);
    EXPECT_EQ(cl.passiveFtp, c.passiveFtp);
    EXPECT_EQ(cl.projectPath, c.project);
    EXPECT_EQ(cl.programDirFromExecutable, c.exeDir);
    EXPECT_EQ(cl.remoteStartFile, c.remote);
}

// The two trailing blanks count, since the comparison is exact.
const QString U5 = QStringLiteral("USB  ");
const QString One = QStringLiteral("1");

// Near misses sit beside valid items: /12 selects COM12, /0 changes nothing, and /05 becomes the
// project /prog/05.
INSTANTIATE_TEST_SUITE_P(
    Items, CommandLineGrammar,
    ::testing::Values(
        Case{"Nothing", {}, {}, One, false, false, false, false, false, {}, false, {}},
        Case{"UsbAndOverview", {"/U", "/O"}, U5, One, true, false, false, false, false, {}, false, {}},
        Case{"ComThree", {"/3"}, "COM3", "3", false, false, false, false, false, {}, false, {}},
        Case{"ComTwelve", {"/12"}, "COM12", "12", false, false, false, false, false, {}, false, {}},
        Case{"ZeroIgnored", {"/0"}, {}, One, false, false, false, false, false, {}, false, {}},
        Case{"LeadingZeroIsAProject", {"/05"}, {}, One, false, false, false, false, false, "/prog/05", false, {}},
        Case{"Switches", {"/P", "/S", "/V", "/p"}, {}, One, false, true, true, true, true, {}, false, {}},
        Case{"LettersAreCaseSensitive", {"/u", "/o", "/s", "/v"}, {}, One, false, false, false, false, false, {},
             false, {}},
        Case{"ProjectInProgramDir", {"/Test.m16"}, {}, One, false, false, false, false, false, "/prog/Test.m16",
             false, {}},
        Case{"PathIsNoSlashItem", {"/home/x/Anlage.m16"}, {}, One, false, false, false, false, false,
             "/home/x/Anlage.m16", true, {}},
        Case{"RelativePath", {"Anlage.m16"}, {}, One, false, false, false, false, false, "Anlage.m16", true, {}},
        Case{"QuotesAndBlanksDropped", {" \"/home/x y/A.m16\""}, {}, One, false, false, false, false, false,
             "/home/x y/A.m16", true, {}},
        Case{"JoinedItemsAreAPathNotItems", {"/U/O"}, {}, One, false, false, false, false, false, {}, false, {}},
        Case{"RemoteStart", {"/tmp/remote_1.nk4"}, {}, One, false, false, false, false, false, {}, false,
             "/tmp/remote_1.nk4"},
        Case{"RemoteWithoutNk4IsNothing", {"/tmp/remote.txt"}, {}, One, false, false, false, false, false, {}, false,
             {}},
        Case{"RemoteAtTheStartDoesNotCount", {"remote.nk4"}, {}, One, false, false, false, false, false, {}, false,
             {}},
        Case{"M16AtTheStartDoesNotCount", {".m16"}, {}, One, false, false, false, false, false, {}, false, {}},
        Case{"ShortTextIgnored", {"x"}, {}, One, false, false, false, false, false, {}, false, {}},
        Case{"ControlCharacterEndsTheWord", {QStringLiteral("/3\x01x")}, "COM3", "3", false, false, false, false,
             false, {}, false, {}},
        Case{"LaterItemsWin", {"/3", "/U", "/a.m16", "/b.m16"}, U5, "3", false, false, false, false, false,
             "/prog/b.m16", false, {}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
