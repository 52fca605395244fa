// Open, Save and Save As with scripted file dialogs and message boxes.
#include "ProjectFileTestSupport.h"

#include <QFile>

namespace {

using namespace test;

// Dialogs and message boxes are answered from a script, so a test queues its expectations on
// desktop before it calls the command that shows them.
class ProjectFileCommandsTest : public ProjectFileFixture {
protected:
    // A saved one-unit project at name, loaded as the open project.
    QString OpenSavedProject(const QString& name, uint8_t nitOptions = 0) {
        // Saving and loading again leaves the file as the open, titled project, which the tests
        // below start from. EXPECT is used because the ASSERT macros return without a value and
        // cannot stand in a function that returns one.
        g_project.SetI32(ProjectBlock::kUnitCount, 1);
        g_project.SetU8(ProjectBlock::kNitOptions, nitOptions);
        Card(0, 0).SetU8(CardRecord::kCardType, 101);
        const QString path = dir.FilePath(name);
        EXPECT_EQ(Save(path), 1);
        EXPECT_EQ(Load(path), 1);
        return path;
    }
};

TEST_F(ProjectFileCommandsTest, SavingAnUntitledProjectAsksForTheFileAndRemembersIt) {
    FillSampleProject();
    g_projectModified = 1;
    int saved = 0;
    projectFileHooks().projectSaved = [&] { ++saved; };
    // The answer has neither folder nor extension; the path checked below has both.
    desktop.ExpectFileDialog(QStringLiteral("neu"));
    OnSaveProject();

    ASSERT_EQ(desktop.FileDialogs().size(), 1u);
    const ui::FileDialogRequest& req = desktop.FileDialogs()[0].request;
    EXPECT_TRUE(req.save);
    EXPECT_EQ(req.filter, QStringLiteral("Konfigurationsdateien (*.m16)|*.m16||"));
    EXPECT_EQ(req.initialDir, dir.Path());
    EXPECT_EQ(req.fileName, QStringLiteral("*.m16"));

    const QString path = dir.FilePath("neu.m16");
    EXPECT_EQ(g_projectPath, path);
    EXPECT_EQ(g_projectDir, dir.Path());
    EXPECT_TRUE(dir.Read("neu.m16").startsWith("[Projektdaten]\r\n"));
    EXPECT_EQ(g_projectUntitled, 0);
    EXPECT_EQ(g_projectModified, 0);
    EXPECT_EQ(saved, 1);
    // A successful save also enters the path in the recent list and writes both configuration
    // files, the project path in code page 1252.
    EXPECT_EQ(g_recentProjects[0], path);
    EXPECT_TRUE(dir.Read("ornix_pc.cfg").contains(sys::ToCp1252(path)));
    EXPECT_TRUE(dir.Read("Karten.cfg").contains("[Projektverzeichnis]\r\n" + dir.Path().toLatin1()));

    // Titled now: the next save asks nothing.
    g_projectModified = 1;
    clock.Advance(10);
    OnSaveProject();
    // The tag line takes 16 bytes and the save time stands at offset 820 of the block behind it.
    // The clock moved by ten, so the new value proves a second write, and no dialog was scripted
    // for it.
    EXPECT_EQ(dir.Read("neu.m16").mid(16 + 820, 4), LittleEndian32(kSaveTick + 10));
    EXPECT_EQ(g_projectModified, 0);
}

TEST_F(ProjectFileCommandsTest, UntitledProjectAsksInTheFolderAgainAfterAFailedSave) {
    // The folder "fehlt" does not exist, which makes the save fail after the dialog was answered.
    desktop.ExpectFileDialog(QStringLiteral("fehlt/neu"));
    desktop.ExpectMessageBox("Möglicherweise ist die Datei schreibgeschützt!");
    OnSaveProject();
    ASSERT_EQ(g_projectUntitled, 1);
    ASSERT_EQ(g_projectPath, dir.FilePath("fehlt/neu.m16"));

    desktop.ExpectFileDialog(dir.FilePath("neu"));
    OnSaveProject();
    ASSERT_EQ(desktop.FileDialogs().size(), 2u);
    EXPECT_EQ(desktop.FileDialogs()[1].request.fileName, QStringLiteral("*.m16"));
    // The path of the failed save is kept, so the next dialog starts in its folder, but the name
    // offered is the pattern again because the project is still untitled.
    EXPECT_EQ(desktop.FileDialogs()[1].request.initialDir, dir.FilePath("fehlt"));
    EXPECT_EQ(g_projectUntitled, 0);
    EXPECT_TRUE(dir.Read("neu.m16").startsWith("[Projektdaten]\r\n"));
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(ProjectFileCommandsTest, OpenLanConnectionKeepsTheModifiedMark) {
    OpenSavedProject("p.m16");
    projectFileHooks().lanConnectionOpen = [] { return true; };
    g_projectModified = 1;
    // The save succeeds and returns 1, yet the mark stays at 1 as long as the hook reports an open
    // connection.
    EXPECT_EQ(SaveProjectAndRetitle(), 1);
    EXPECT_EQ(g_projectModified, 1);
}

TEST_F(ProjectFileCommandsTest, FailedSaveLeavesTheProjectModified) {
    OpenSavedProject("p.m16");
    g_projectPath = dir.FilePath("fehlt/p.m16");
    g_projectModified = 1;
    desktop.ExpectMessageBox("Möglicherweise ist die Datei schreibgeschützt!");
    EXPECT_EQ(SaveProjectAndRetitle(), 0);
    EXPECT_EQ(g_projectModified, 1);
}

TEST_F(ProjectFileCommandsTest, SaveAsStartsAtTheProjectAndCanBeCancelled) {
    const QString path = OpenSavedProject("p.m16");
    const QByteArray before = dir.Read("p.m16");
    desktop.ExpectFileDialogCancel();
    OnSaveProjectAs();
    // Unlike an untitled project, a titled one offers its full path as the file name.
    EXPECT_EQ(desktop.FileDialogs()[0].request.fileName, path);
    EXPECT_EQ(desktop.FileDialogs()[0].request.initialDir, dir.Path());
    EXPECT_EQ(g_projectPath, path);
    EXPECT_EQ(dir.Read("p.m16"), before);
}

TEST_F(ProjectFileCommandsTest, SaveAsTakesTheProjectsOwnLcnFileAlong) {
    struct Case {
        const char* name;
        uint8_t nitOptions;
        const char* target;
        bool copied;
    };
    // Going by the cases, bit 0 stands for the NIT and bit 7 for the own LCN file. 0x81 has both
    // set and takes the file along, 0x01 and 0x80 have one each and do not.
    const Case cases[] = {
        {"own LCN file", 0x81, "b", true},
        {"NIT without own LCN file", 0x01, "b", false},
        {"LCN bit without NIT", 0x80, "b", false},
        {"same name", 0x81, "a", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetProject();
        // A copy left by the first case would make the later ones look as if they had copied too.
        QFile::remove(dir.FilePath("b.lcn"));
        OpenSavedProject("a.m16", c.nitOptions);
        dir.Write("a.lcn", "LCN-Liste");
        desktop.ExpectFileDialog(QString::fromLatin1(c.target));
        OnSaveProjectAs();
        const QString lcn = QString::fromLatin1(c.target) + ".lcn";
        EXPECT_EQ(dir.Read(lcn) == "LCN-Liste", c.copied);
        // With the same name, source and target are one file, and this check shows that its
        // content outlives the save.
        EXPECT_EQ(dir.Read("a.lcn"), QByteArray("LCN-Liste"));
        EXPECT_EQ(g_projectPath, dir.FilePath(QString::fromLatin1(c.target) + ".m16"));
        EXPECT_EQ(g_recentProjects[0], g_projectPath);
    }
}

TEST_F(ProjectFileCommandsTest, OpenRunsTheClosePromptFirst) {
    std::vector<std::string> steps;
    projectFileHooks().queryCloseProject = [&] {
        steps.push_back("close prompt");
        return false;
    };
    // The false answer must end the command here: together the two calls give two prompts but a
    // single dialog.
    OnOpenProject();   // refused: no dialog
    projectFileHooks().queryCloseProject = [&] {
        steps.push_back("close prompt");
        return true;
    };
    desktop.ExpectFileDialogCancel();
    OnOpenProject();
    EXPECT_EQ(steps.size(), 2u);
    ASSERT_EQ(desktop.FileDialogs().size(), 1u);
    const ui::FileDialogRequest& req = desktop.FileDialogs()[0].request;
    EXPECT_FALSE(req.save);
    EXPECT_EQ(req.filter,
              QStringLiteral("M16 Konfigurationsdateien (*.m16)|*.m16|MZT W-10 Konfigurationsdateien (*.w10)|*.w10||"));
    EXPECT_EQ(req.fileName, QStringLiteral("*.m16"));
    EXPECT_EQ(g_projectUntitled, 1);
}

TEST_F(ProjectFileCommandsTest, OpenLoadsTheChosenProject) {
    const QString path = OpenSavedProject("p.m16");
    // Empties the store, so that what is checked below can come only from the file.
    ResetProject();
    bool loaded = false;
    projectFileHooks().projectLoaded = [&](bool) { loaded = true; };
    desktop.ExpectFileDialog(path);
    OnOpenProject();
    EXPECT_TRUE(loaded);
    EXPECT_EQ(g_projectPath, path);
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), 101);
    EXPECT_EQ(g_recentProjects[0], path);
}

TEST_F(ProjectFileCommandsTest, RefusedFileLeavesTheOpenProjectAndItsPath) {
    const QString path = OpenSavedProject("p.m16");
    // Every byte is 0x7F, which makes the unit count 0x7F7F7F7F, far above the limit of 20, and so
    // the file is refused.
    const QString bad = dir.Write("neuer.m16", "[Projektdaten]\r\n" + QByteArray(824, '\x7F'));
    const size_t before = StoreFingerprint();
    desktop.ExpectFileDialog(bad);
    desktop.ExpectMessageBox(QStringLiteral("nicht kompatibel"), QStringLiteral("Dateifehler!"));
    OnOpenProject();
    EXPECT_EQ(StoreFingerprint(), before);
    EXPECT_EQ(g_projectPath, path);
    EXPECT_EQ(g_recentProjects[0], QString());

    // A save now still goes to the open project's own file.
    OnSaveProject();
    // Offset 16 is the first byte behind the tag line; it would hold a revision if the save had
    // gone to the refused file.
    EXPECT_EQ(dir.Read("neuer.m16").mid(16, 1), QByteArray("\x7F"));
}

}  // namespace
