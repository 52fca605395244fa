// The StreamInfo text of the quad service-filter cards and its file.
#include "cards/tsproc/StreamInfoExport.h"

#include <gtest/gtest.h>

#include <QDir>

#include "ServFilterCamTestSupport.h"
#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "model/CardTypeSettings.h"
#include "model/Store.h"

namespace {

using namespace camtest;
using servfilter::StreamInfoText;

// The names are raw bytes. The single byte \xe4 has to reach the expected text unchanged, so
// turning the names into UTF-8 on the way would break the comparison.
const std::array<QByteArray, 4> kNames = {"Paket A1", "Paket A2", "Paket B\xe4", "Paket B2"};

// Holding the array in a struct lets make_unique create all the tables as one value-initialised
// heap object, and each test fills its own.
struct Set {
    InputServiceTable inputs[kOnlineInputs];
};

TEST(StreamInfoExport, OnlyInputsWithServicesGiveABlockHeadedByTheirOutputName) {
    auto set = std::make_unique<Set>();
    InputServiceTable& third = set->inputs[2];
    third.tsId = 0x0001;
    third.onId = 0x0085;
    AddService(third, 0x00A1, "Das Erste", {{2, 0x100}, {3, 0x101, 0, "deu"}});
    // A service can be listed twice. Stream type 2 puts it under TV and 0x1B under HDTV, and this
    // one has both, so 0x00A2 appears once in each group.
    AddService(third, 0x00A2, "HD plus SD", {{2, 0x200}, {0x1B, 0x201}});
    // Type 3 without any video stream makes a radio entry. The next service has only types 6 and
    // 0x81 and gets no line at all.
    AddService(third, 0x00A3, "Radio \xfc", {{3, 0x300}, {6, 0x301}});
    AddService(third, 0x00A4, "Nur AC-3", {{6, 0x400}, {0x81, 0x401}});
    // Added last but listed before the radio service: lines are grouped as TV, HDTV, Radio, and
    // within the TV group they keep the order of adding. Its audio stream does not make it a radio
    // service as well, because it has video.
    AddService(third, 0x00A5, "HD", {{0x1B, 0x500}, {4, 0x501}});
    // Set 1 is a tab's working copy: the export reads the set it is given.
    EXPECT_EQ(StreamInfoText(set->inputs, kNames),
              QByteArray("Paket B\xe4 - (TS-ID: 0x0001 | ON-ID:  0x0085)\r\n"
                         "(TV) 0x00A1 - Das Erste\r\n"
                         "(TV) 0x00A2 - HD plus SD\r\n"
                         "(HDTV) 0x00A2 - HD plus SD\r\n"
                         "(HDTV) 0x00A5 - HD\r\n"
                         "(Radio) 0x00A3 - Radio \xfc\r\n"
                         "\r\n"));
}

TEST(StreamInfoExport, EveryInputInOrderAndNothingWithoutServices) {
    auto set = std::make_unique<Set>();
    EXPECT_TRUE(StreamInfoText(set->inputs, kNames).isEmpty());
    // Input 3 is filled before input 0 to show that the blocks follow the input index. Its empty
    // name still leaves the separator and a trailing space, and its untouched ids print as 0x0000.
    AddService(set->inputs[3], 0xFFFF, "", {{1, 0x20}});
    AddService(set->inputs[0], 0x1234, "X", {{0x1A, 0x30}});
    set->inputs[0].tsId = 0xABCD;
    EXPECT_EQ(StreamInfoText(set->inputs, kNames),
              QByteArray("Paket A1 - (TS-ID: 0xABCD | ON-ID:  0x0000)\r\n(HDTV) 0x1234 - X\r\n\r\n"
                         "Paket B2 - (TS-ID: 0x0000 | ON-ID:  0x0000)\r\n(TV) 0xFFFF - \r\n\r\n"));
}

// The export works on globals, so the constructor puts unit 0, slot 1 into a known state with one
// service on the first input. The destructor restores the project folder and empties the path and
// the service tables, so that nothing carries over to later tests.
class StreamInfoFileTest : public ::testing::Test {
protected:
    StreamInfoFileTest() {
        servfilter::g_streamInfoPath.clear();
        // Saved before it is cleared, since the destructor puts this value back.
        savedProjectDir_ = g_projectDir;
        g_projectDir.clear();
        g_currentUnit = 0;
        g_currentSlot = 1;
        Card(0, 1).Clear();
        CardStream(0, 1).Clear();
        for (auto& t : g_inputServices[0]) t = InputServiceTable{};
        // This card name becomes the block heading in the file, in the place the kNames entries
        // have in the text tests.
        Card(0, 1).SetAnsi(CardRecord::kName, "Ausgang eins");
        AddService(g_inputServices[0][0], 0x0010, "Eins", {{2, 0x100}});
    }
    ~StreamInfoFileTest() override {
        g_projectDir = savedProjectDir_;
        servfilter::g_streamInfoPath.clear();
        for (auto& t : g_inputServices[0]) t = InputServiceTable{};
    }
    test::ScriptedDesktop desktop;
    test::TempProgramDir programDir;
    QString savedProjectDir_;
};

TEST_F(StreamInfoFileTest, DialogStartsInTheProgramFolderThenTheProjectFolderAndRemembersTheChoice) {
    desktop.ExpectFileDialogCancel();
    servfilter::ExportStreamInfo(nullptr);
    ASSERT_EQ(desktop.FileDialogs().size(), 1u);
    const ui::FileDialogRequest& first = desktop.FileDialogs()[0].request;
    EXPECT_EQ(QDir(first.initialDir), QDir(programDir.Path()));
    EXPECT_TRUE(first.save);
    EXPECT_EQ(first.filter, QStringLiteral("StreamInfo-Dateien (*.txt)|*.txt||"));
    // Cancelling writes nothing and keeps the proposed path.
    EXPECT_EQ(QDir(programDir.Path()).entryList(QStringList{QStringLiteral("*.txt")}), QStringList());

    // Emptied so that no remembered path is left over from the cancelled dialog and the start
    // folder has to come from g_projectDir.
    servfilter::g_streamInfoPath.clear();
    test::TempDir project;
    g_projectDir = project.Path();
    // The name is chosen without an extension. The export adds .txt, both to the file it writes
    // and to the path it remembers.
    desktop.ExpectFileDialog(project.FilePath(QStringLiteral("info")));
    servfilter::ExportStreamInfo(nullptr);
    EXPECT_EQ(QDir(desktop.FileDialogs()[1].request.initialDir), QDir(project.Path()));
    const QByteArray expected("Ausgang eins - (TS-ID: 0x0000 | ON-ID:  0x0000)\r\n(TV) 0x0010 - Eins\r\n\r\n");
    EXPECT_EQ(project.Read(QStringLiteral("info.txt")), expected);
    EXPECT_EQ(servfilter::g_streamInfoPath, project.FilePath(QStringLiteral("info.txt")));

    // The next export proposes the file chosen last and replaces it whole.
    project.Write(QStringLiteral("info.txt"), QByteArray(500, 'x'));
    desktop.ExpectFileDialog(project.FilePath(QStringLiteral("info.txt")));
    servfilter::ExportStreamInfo(nullptr);
    EXPECT_EQ(desktop.FileDialogs()[2].request.fileName, project.FilePath(QStringLiteral("info.txt")));
    // The 500 bytes written before are longer than the export, so opening the file without
    // truncating it would leave a tail of x here.
    EXPECT_EQ(project.Read(QStringLiteral("info.txt")), expected);
    EXPECT_TRUE(desktop.Boxes().empty());
}

TEST_F(StreamInfoFileTest, AFileThatCannotBeCreatedIsReportedAndNothingIsWritten) {
    // The folder "fehlt" does not exist in the program folder, which is what makes creating the
    // file fail.
    const QString path = programDir.FilePath(QStringLiteral("fehlt/info.txt"));
    desktop.ExpectFileDialog(path);
    desktop.ExpectMessageBox(QStringLiteral("Exportdatei kann nicht geöffnet werden!"), QStringLiteral("Information"),
                             ui::MB_OK);
    servfilter::ExportStreamInfo(nullptr);
    // Zero pending means that both the file dialog and the message box really appeared.
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_FALSE(QFileInfo::exists(programDir.FilePath(QStringLiteral("fehlt"))));
}

}  // namespace
