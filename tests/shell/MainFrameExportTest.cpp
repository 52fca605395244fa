// The exports for other tools and the project archive of the main window.
#include "MainFrameFixture.h"

#include "model/ChannelExports.h"
#include "model/TvNorm.h"
#include "model/ZipArchive.h"
#include "model/ZipTestFiles.h"
#include "platform/sys/Shell.h"
#include "resources/MainFrameIds.h"
#include "shell/RecentProjects.h"

#include <QDirIterator>
#include <QFileInfo>
#include <set>

namespace test {
namespace {

// Four section headings with no entries under them. The tests use it where a satellite file has to
// exist but its content doesn't matter beyond being comparable after an import.
const QByteArray kEmptySatFile =
    "SAT-Datei KORVA\r\n***Analoge Programme***\r\n***Digitale Programme***\r\n***DVB-S2 Transponder***\r\n";
// Shown when an export target can't be opened for writing. The export test below provokes it with
// a path in a folder that doesn't exist.
const QString kWriteError =
    QStringLiteral("Datei kann nicht geschrieben werden!\n\nMöglicherweise ist die Datei schreibgeschützt!");

// One recorded call to the program starter, kept so that a test can check the path and the
// arguments separately.
struct StartedProgram {
    QString path;
    QStringList arguments;
};
// RecordStart is a free function with no fixture to write to, so its records live at namespace
// scope and outlast a test. They have to be cleared before use: the Exports constructor does it
// once, and the add-on test does it again for each of its cases.
std::vector<StartedProgram> g_started;
// Stands in for the real starter: it notes the call and launches nothing. Returning true tells the
// caller that the start succeeded, so no failure path runs.
bool RecordStart(const QString& path, const QStringList& arguments) {
    g_started.push_back({path, arguments});
    return true;
}

// Every file below a folder, relative to it.
std::set<QString> FilesBelow(const QString& folder) {
    std::set<QString> files;
    // Hidden and system files are included so that a stray temporary file can't escape the
    // comparisons. Folders themselves are not listed, so an empty folder leaves no trace in the
    // result.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) files.insert(QDir(folder).relativeFilePath(it.next()));
    return files;
}

// Fixture for the export and archive commands. It swaps the process-wide program starter for
// RecordStart while a test runs and puts the earlier one back afterwards, so tests outside this
// fixture are unaffected.
class Exports : public MainFrameFixture {
protected:
    Exports() {
        Start();
        // The setter hands back the starter that was active before. It must be kept, because the
        // destructor has no other way to restore it.
        previousStarter_ = sys::SetProgramStarter(&RecordStart);
        g_started.clear();
    }
    ~Exports() override { sys::SetProgramStarter(previousStarter_); }

    // Fills in the fields that the label and channel exports show for a card. Both texts reach the
    // label data unchanged, blank in "K 2" included, while the channel list prints the same label
    // as "K2".
    void NameCard(int unit, int slot, const char* name, const char* label) {
        CardRecord& c = Card(unit, slot);
        c.SetU8(CardRecord::kCardType, 80);
        c.SetAnsi(CardRecord::kName, name);
        c.SetAnsi(CardRecord::kOutputChannel, label);
        c.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(482));
    }

    // A titled project of two units on disk whose inputs use Astra twice.
    void MakeProjectOnDisk() {
        // Both units have to count as present, because the second one supplies the repeated
        // "Astra" that the archive must pack once.
        g_project.SetI32(ProjectBlock::kUnitCount, 2);
        g_project.SetAnsi(ProjectBlock::kTvNormName, "Norm B,G");
        // Sets the satellite name of input i in unit u directly in the global unit data.
        auto input = [](int u, int i, const char* name) {
            g_units[u].header.satInputs[i].SetAnsi(SatInputEntry::kSatelliteName, name);
        };
        input(0, 0, "Astra");
        input(0, 1, "Hotbird");
        // "unbelegt" here and "open" below mark inputs without a satellite. The expected archive
        // holds no file for either name.
        input(0, 2, "unbelegt");
        input(1, 0, "Astra");
        input(1, 1, "open");
        NameCard(0, 0, "Das Erste", "K 2");
        dir.Write("Satelliten/Astra.sat", kEmptySatFile);
        dir.Write("Satelliten/Hotbird.sat", kEmptySatFile);
        // On disk but named by no input, so it must be missing from the archive. This shows that
        // the packing follows the project and not the folder's content.
        dir.Write("Satelliten/Unbenutzt.sat", kEmptySatFile);
        dir.Write("Satelliten/lcn_database.dat", "LCN");
        dir.Write("Norm B,G.tvn", "raster");
        dir.Write("ornix_pc.cfg", "pc");
        // Shares its base name with the project, which is how the archive test expects it to be
        // picked up beside Anlage.m16.
        dir.Write("Anlage.lcn", "lcn");
        // Sets the path but does not write Anlage.m16. Tests that need the file's bytes before
        // running a command call WriteProjectFile() first. Marking the project as titled keeps the
        // archive command from asking for a name through Save As.
        g_projectPath = dir.FilePath("Anlage.m16");
        g_projectUntitled = 0;
        g_projectModified = 0;
    }

private:
    sys::ProgramStarter previousStarter_;
};

// Follows one shared export path through several commands: a successful export sets it, the next
// export offers it with its own extension, a cancelled dialog and the add-on transfer leave it
// alone, and a new project clears it.
TEST_F(Exports, LabelDataAndChannelListGoWhereTheUserSaysAndShareTheExportPath) {
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    NameCard(0, 0, "Das Erste", "K 2");
    desktop.ExpectFileDialog(dir.FilePath("Etiketten.bes"));
    frame->SendCommand(ID_EXPORT_LABEL_DATA);
    // Comparing with the builder shows that the file holds its complete output. The literal
    // beginning on the next line pins the format itself, which the first comparison would not
    // notice changing.
    EXPECT_EQ(dir.Read("Etiketten.bes"), BuildLabelData());
    EXPECT_TRUE(dir.Read("Etiketten.bes").startsWith("1; 1;1; ; ;K 2;Das Erste;\r\n1;81; ; ; ; ; ;"));

    desktop.ExpectFileDialog(dir.FilePath("Kanäle.fms"));
    frame->SendCommand(ID_EXPORT_CHANNEL_LIST);
    EXPECT_EQ(dir.Read("Kanäle.fms"), BuildChannelList());
    EXPECT_TRUE(dir.Read("Kanäle.fms").startsWith("{\"K2\", 48.25, A}\r\n"));

    // An assertion that stops the test, since both elements are indexed right after it.
    ASSERT_EQ(desktop.FileDialogs().size(), 2u);
    const ui::FileDialogRequest& first = desktop.FileDialogs()[0].request;
    EXPECT_TRUE(first.save);
    // No export has been made yet, so there is no name to offer, just the project folder with a
    // wildcard.
    EXPECT_EQ(first.fileName, QDir(dir.Path()).filePath("*.bes"));
    EXPECT_EQ(first.filter, "Exportierte Kanalliste (*.bes)|*.bes||");
    // The folder and the name are shared, each export keeps its own extension.
    const ui::FileDialogRequest& second = desktop.FileDialogs()[1].request;
    EXPECT_EQ(second.fileName, dir.FilePath("Etiketten.fms"));
    EXPECT_EQ(second.filter, "Exportierte Kanalliste (*.fms)|*.fms||");

    // The add-on transfer writes its own file and changes neither offer.
    desktop.ExpectMessageBox("Das Zusatzmodul \"Pelmo Office\" ist nicht installiert!");
    // The expected text is just the opening of the message. The add-on test below spells it out in
    // full.
    frame->SendCommand(ID_PELMO_OFFICE);
    // The last successful export was "Kanäle.fms", so the label export must now offer
    // "Kanäle.bes". Had the transfer stored its own path, MP_Trans would appear in both offers.
    const struct {
        int command;
        const char* offered;
    } offers[] = {{ID_EXPORT_LABEL_DATA, "Kanäle.bes"}, {ID_EXPORT_CHANNEL_LIST, "Kanäle.fms"}};
    for (const auto& o : offers) {
        // Cancelling keeps the shared path as it is, so the second command is still measured
        // against "Kanäle".
        desktop.ExpectFileDialogCancel();
        frame->SendCommand(o.command);
        EXPECT_EQ(desktop.FileDialogs().back().request.fileName, dir.FilePath(QString::fromUtf8(o.offered)));
    }
    // Neither the transfer nor the cancelled dialogs may have rewritten the exported list.
    EXPECT_EQ(dir.Read("Kanäle.fms"), BuildChannelList());

    // A new project forgets the path; a file that cannot be written says so.
    frame->NewProject(false, false);
    // The folder "fehlt" does not exist, so opening the file fails after the dialog has returned a
    // name.
    desktop.ExpectFileDialog(dir.FilePath("fehlt/Kanäle.fms"));
    desktop.ExpectMessageBox(kWriteError, "Dateifehler!");
    frame->SendCommand(ID_EXPORT_CHANNEL_LIST);
    // This is the name offered before the failure: a bare wildcard again, because NewProject
    // dropped "Kanäle".
    EXPECT_EQ(desktop.FileDialogs().back().request.fileName, QDir(dir.Path()).filePath("*.fms"));
}

TEST_F(Exports, AddOnExportWritesTheTransferFileAndStartsTheNewestModuleBesideTheProgram) {
    struct Case {
        std::vector<std::pair<const char*, bool>> besideProgram;   // name, executable
        const char* started;                                       // null: the module is missing
    };
    // Names in both letter cases are found, and the expected path keeps the spelling on disk. In
    // the last row both files are executable and still nothing starts: with 100 and 201 side by
    // side, the module counts as missing.
    const Case cases[] = {
        {{{"ORNIX_MP150.EXE", true}, {"ornix_mp120.exe", true}, {"ORNIX_MP100.EXE", true}}, "ORNIX_MP150.EXE"},
        {{{"ornix_mp120.exe", true}}, "ornix_mp120.exe"},
        // The newest is taken even when it cannot run; then nothing starts.
        {{{"ORNIX_MP199.EXE", false}, {"ORNIX_MP150.EXE", true}}, nullptr},
        {{{"ORNIX_MP100.EXE", true}, {"ORNIX_MP201.EXE", true}}, nullptr},
    };
    // A module in the program directory (the current directory) is never taken.
    dir.Write("ORNIX_MP180.EXE", "x");
    // Executable and numbered higher than the 150 of the first case, so it would win there if this
    // directory were searched.
    QFile::setPermissions(dir.FilePath("ORNIX_MP180.EXE"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Compared after the loop: the command must leave the process's current directory as it found
    // it.
    const QString current = QDir::currentPath();
    for (const Case& c : cases) {
        // A fresh folder per case, so that modules from an earlier case can't be found. It is
        // deleted at the end of the iteration, so the frame must not search it after that.
        TempDir programFolder;
        // The program folder is passed at construction, so each case needs a new frame. The
        // assignment destroys the previous one after the new one has been constructed.
        frame = std::make_unique<TestFrame>(QStringList(), programFolder.Path());
        ASSERT_TRUE(frame->Create(QString::fromUtf8(ui::kAppTitle)));
        for (const auto& [name, executable] : c.besideProgram) {
            programFolder.Write(name, "x");
            // Files left without this step stay non-executable, which is what the case with 199
            // relies on.
            if (executable)
                QFile::setPermissions(programFolder.FilePath(name), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        }
        // Drops the start recorded by the previous case. Without this, the size check would count
        // both, and a case expecting no start would see the old one.
        g_started.clear();
        if (!c.started)
            desktop.ExpectMessageBox("Das Zusatzmodul \"Pelmo Office\" ist nicht installiert!\n\nInformationen "
                                     "erhalten Sie bei Ihrem Fachhändler.",
                                     "Hinweis!");
        frame->SendCommand(ID_PELMO_OFFICE);
        if (c.started) {
            ASSERT_EQ(g_started.size(), 1u);
            EXPECT_EQ(g_started[0].path, programFolder.FilePath(c.started));
            EXPECT_EQ(g_started[0].arguments, QStringList{"/S"});
        } else {
            EXPECT_TRUE(g_started.empty());
        }
    }
    EXPECT_EQ(QDir::currentPath(), current);
    // An untitled project without units: raster channels unused, the
    // program directory's "Noname.M16", and the unit count stays 0.
    EXPECT_EQ(g_project.I32(ProjectBlock::kUnitCount), 0);
    // The transfer file lands in the test directory, not in the folder of the module that is
    // started.
    const QByteArray transfer = dir.Read("MP_Trans.fms");
    // The third field is 0 for a channel without a card, where the channel list test above has "A"
    // for the same channel once a card is named.
    EXPECT_TRUE(transfer.startsWith("{\"K2\", 48.25, 0}\r\n"));
    // The path is written in the encoding used for file names, so the expectation goes through
    // encodeName as well.
    EXPECT_TRUE(transfer.endsWith("\r\n[Parameter]\r\n" + QFile::encodeName(dir.FilePath("Noname.M16")) + "\r\n"));
}

// Packs a project, checks the archive's entries, then imports that same archive. After the import,
// the unpacked copy is the current project and the original path is no longer in use.
TEST_F(Exports, ArchiveRoundTripImportsIntoTheImportFolderWithItsDatabaseActive) {
    MakeProjectOnDisk();
    desktop.ExpectFileDialog(dir.FilePath("Anlage.zip"));
    desktop.ExpectMessageBox("Projektdatei erfolgreich archiviert!", "Information!", ui::MB_ICONINFORMATION);
    frame->SendCommand(ID_PROJECT_ARCHIVE);
    const ui::FileDialogRequest& req = desktop.FileDialogs()[0].request;
    EXPECT_EQ(req.fileName, dir.FilePath("Anlage.zip"));
    EXPECT_EQ(req.title, "Projektarchiv speichern unter");
    EXPECT_EQ(req.filter, "Projektarchive (*.zip)|*.zip||");

    zip::ZipReader archive;
    ASSERT_TRUE(archive.Open(dir.FilePath("Anlage.zip")));
    QStringList names;
    // Collected as a list because the order of the entries matters here. The unpacked files are
    // compared as a set further down, since a folder walk promises no order.
    for (int i = 0; i < archive.Count(); ++i) names << archive.Entry(i).name;
    archive.Close();
    // The project comes first, then the files beside it, then the satellite folder with its
    // database ahead of the satellite files. Astra appears once although two inputs name it, and
    // Unbenutzt.sat is absent.
    EXPECT_EQ(names, QStringList({"Anlage.m16", "Anlage.lcn", "Norm B,G.tvn", "ornix_pc.cfg",
                                  "Satelliten/lcn_database.dat", "Satelliten/Astra.sat", "Satelliten/Hotbird.sat"}));
    const QFileInfo zipInfo(dir.FilePath("Anlage.zip"));
    // The project doesn't ask for its password to be stored, so the archive may be read by others.
    // The next archive test covers the opposite case.
    EXPECT_TRUE(zipInfo.permissions() & QFileDevice::ReadOther);

    desktop.ExpectFileDialog(dir.FilePath("Anlage.zip"));
    frame->SendCommand(ID_PROJECT_ARCHIVE_IMPORT);
    EXPECT_EQ(desktop.FileDialogs()[1].request.title, "Projektarchiv importieren");
    EXPECT_EQ(FilesBelow(dir.FilePath("NK_Import")),
              (std::set<QString>{"Anlage.m16", "Anlage.lcn", "Norm B,G.tvn", "ornix_pc.cfg",
                                 "Satelliten/lcn_database.dat", "Satelliten/Astra.sat", "Satelliten/Hotbird.sat"}));
    EXPECT_EQ(dir.Read("NK_Import/Anlage.m16"), dir.Read("Anlage.m16"));
    EXPECT_EQ(g_projectPath, dir.FilePath("NK_Import/Anlage.m16"));
    // Both marks are set because the archive brought satellite files with it. The planning
    // window's title reports the same state.
    EXPECT_EQ(g_useImportedSatDb, 1);
    EXPECT_EQ(g_importedSatDbAvailable, 1);
    EXPECT_EQ(g_recentProjects[0], dir.FilePath("NK_Import/Anlage.m16"));
    // Must hold before the window's title is read on the next line.
    ASSERT_TRUE(frame->Planning().IsCreated());
    EXPECT_TRUE(frame->Planning().GetWindowText().contains("Importierte Satellitendatenbank aktiv!"));
}

// Skips MakeProjectOnDisk, so the project is still untitled and the command has to save it first.
// A single file dialog at the end proves that the archive's own name was not asked for after the
// cancel.
TEST_F(Exports, ArchiveOfAnUntitledProjectStopsWhenSaveAsIsCancelled) {
    desktop.ExpectMessageBox("Projektdatei wird zunächst gespeichert!", "Hinweis!", ui::MB_ICONINFORMATION);
    desktop.ExpectFileDialogCancel();
    frame->SendCommand(ID_PROJECT_ARCHIVE);
    EXPECT_EQ(desktop.FileDialogs().size(), 1u);
    EXPECT_EQ(FilesBelow(dir.Path()).count("Anlage.zip"), 0u);
}

TEST_F(Exports, FailedArchiveLeavesTheOldOneAndAPasswordMakesItPrivate) {
    MakeProjectOnDisk();
    // A folder in the archive's place cannot be replaced.
    QDir(dir.Path()).mkdir("Anlage.zip");
    desktop.ExpectFileDialog(dir.FilePath("Anlage.zip"));
    desktop.ExpectMessageBox("Das Archiv konnte nicht erzeugt werden!", "Achtung!", ui::MB_ICONWARNING);
    frame->SendCommand(ID_PROJECT_ARCHIVE);
    EXPECT_TRUE(QFileInfo(dir.FilePath("Anlage.zip")).isDir());
    // The folder itself isn't in the listing, so a match would be a file inside it or a leftover
    // whose name begins with the archive's, such as a temporary file.
    for (const QString& f : FilesBelow(dir.Path())) EXPECT_FALSE(f.startsWith("Anlage.zip")) << f.toStdString();

    // The mark by itself decides: this test sets no password text, yet the archive must be
    // readable by its owner alone.
    g_project.SetI32(ProjectBlock::kStoreLoginPassword, 1);
    desktop.ExpectFileDialog(dir.FilePath("Privat.zip"));
    desktop.ExpectMessageBox("Projektdatei erfolgreich archiviert!");
    frame->SendCommand(ID_PROJECT_ARCHIVE);
    const QFileDevice::Permissions p = QFileInfo(dir.FilePath("Privat.zip")).permissions();
    EXPECT_TRUE(p & QFileDevice::ReadOwner);
    EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

// The unpacking gives every entry read rights for all; a project that may
// hold the LAN password (kept by the writer, left in the file without the
// mark, or in a file too damaged to tell) is then its owner's only, also
// where an earlier import's file stood. Every other entry stays readable.
TEST_F(Exports, ImportedProjectsThatMayHoldThePasswordArePrivate) {
    g_projectPath = dir.FilePath("Anlage.m16");
    // Set while the mark is still off, so the first file is written without the password.
    // Switching the mark on below produces a second file that keeps it.
    g_project.SetText(ProjectBlock::kLoginPassword, QStringLiteral("geheim"));
    ASSERT_EQ(WriteProjectFile(), 1);
    const QByteArray plain = dir.Read("Anlage.m16");
    g_project.SetI32(ProjectBlock::kStoreLoginPassword, 1);
    ASSERT_EQ(WriteProjectFile(), 1);
    const QByteArray kept = dir.Read("Anlage.m16");
    // The block follows the first line, "[Projektdaten]\r\n".
    QByteArray unmarked = plain;
    // "[Projektdaten]" is 14 characters and the line end adds 2, so the block starts at byte 16.
    // The password has 6 characters and overwrites exactly 6 bytes, so nothing behind it moves.
    // The result has the password in place but no mark.
    unmarked.replace(16 + int(ProjectBlock::kLoginPassword.offset), 6, "geheim");
    ASSERT_EQ(unmarked.size(), plain.size());

    // An older file with owner-only rights under a name the archive also contains. The import must
    // replace its content and must not carry over its narrow rights, since the new Ohne.m16 holds
    // no password.
    dir.Write("NK_Import/Ohne.m16", "aelter");
    QFile::setPermissions(dir.FilePath("NK_Import/Ohne.m16"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString archive = dir.FilePath("Import.zip");
    ASSERT_TRUE(WriteRawZip(archive, {
                                         {"Kaputt.m16", "kein Projekt"},
                                         {"Gemerkt.m16", kept},
                                         {"Unmarkiert.m16", unmarked},
                                         {"Ohne.lcn", "lcn"},
                                         {"Ohne.m16", plain},
                                     }));
    desktop.ExpectFileDialog(archive);
    frame->SendCommand(ID_PROJECT_ARCHIVE_IMPORT);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    // Of the several projects in the archive, the last one becomes current.
    EXPECT_EQ(g_projectPath, dir.FilePath("NK_Import/Ohne.m16"));
    const struct {
        const char* file;
        bool ownerOnly;
    } cases[] = {{"Kaputt.m16", true}, {"Gemerkt.m16", true}, {"Unmarkiert.m16", true}, {"Ohne.lcn", false},
                 {"Ohne.m16", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QFileDevice::Permissions p = QFileInfo(dir.FilePath(QStringLiteral("NK_Import/") + c.file)).permissions();
        EXPECT_TRUE(p & QFileDevice::ReadOwner);
        // True on the left when the group or others can read. For Gemerkt.m16 neither may, so both
        // sides are false; for Ohne.lcn both are true.
        EXPECT_EQ(bool(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther)), !c.ownerOnly);
    }
}

TEST_F(Exports, HostileArchiveEntriesLandInTheImportFolderOrNowhere) {
    MakeProjectOnDisk();
    // Removes Hotbird from the project, because the archive below brings only Astra. The file has
    // to be written afterwards for its bytes to reflect this.
    g_units[0].header.satInputs[1].SetAnsi(SatInputEntry::kSatelliteName, "");
    ASSERT_EQ(WriteProjectFile(), 1);
    const QByteArray project = dir.Read("Anlage.m16");
    // The archive sits in a subfolder, yet the files are expected in NK_Import directly under the
    // test directory. The import folder therefore doesn't depend on where the archive lies.
    QDir(dir.Path()).mkdir("Archiv");
    const QString archive = dir.FilePath("Archiv/h.zip");
    // Parent steps and a leading slash are dropped rather than resolved: "../x.m16" becomes x.m16,
    // and "Satelliten/../../Astra.sat" becomes Satelliten/Astra.sat. A backslash in the name or a
    // foreign extension rejects the entry. So does f.m16, which carries ten bytes under a listed
    // size of 3.
    ASSERT_TRUE(WriteRawZip(archive, {
                                         {"../x.m16", project},
                                         {"/x.sat", kEmptySatFile},
                                         {"a\\..\\b.m16", "b"},
                                         {"Satelliten/../../Astra.sat", kEmptySatFile},
                                         {"l.m16", "/etc/passwd", true},
                                         {"x.exe", "MZ"},
                                         {"f.m16", "0123456789", false, 3},
                                     }));
    // Taken after the archive is written, so that the archive doesn't count as an added file.
    const std::set<QString> before = FilesBelow(dir.Path());
    desktop.ExpectFileDialog(archive);
    desktop.ExpectMessageBox("Folgende Einträge des Archivs wurden nicht übernommen:\n\na\\..\\b.m16\nl.m16\nx.exe\nf.m16",
                             "Hinweis!");
    frame->SendCommand(ID_PROJECT_ARCHIVE_IMPORT);

    std::set<QString> added;
    for (const QString& f : FilesBelow(dir.Path()))
        if (!before.count(f)) added.insert(f);
    EXPECT_EQ(added, (std::set<QString>{"NK_Import/x.m16", "NK_Import/x.sat", "NK_Import/Satelliten/Astra.sat"}));
    // Looks one level above the test directory, which FilesBelow can't see and where "../x.m16"
    // would land if it were resolved from there.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(dir.Path()).absolutePath() + "/x.m16"));
    EXPECT_EQ(g_projectPath, dir.FilePath("NK_Import/x.m16"));
    EXPECT_EQ(g_useImportedSatDb, 1);
}

TEST_F(Exports, ArchiveWithoutProjectKeepsTheCurrentOne) {
    MakeProjectOnDisk();
    const QString archive = dir.FilePath("ohne.zip");
    ASSERT_TRUE(WriteRawZip(archive, {{"Satelliten/Astra.sat", kEmptySatFile}}));
    // Both marks start at 1 so that the zeros checked below can only come from the import.
    g_useImportedSatDb = 1;
    g_importedSatDbAvailable = 1;
    desktop.ExpectFileDialog(archive);
    desktop.ExpectMessageBox("Das Archiv enthält keine Projektdatei!");
    frame->SendCommand(ID_PROJECT_ARCHIVE_IMPORT);
    EXPECT_EQ(g_projectPath, dir.FilePath("Anlage.m16"));
    EXPECT_EQ(g_useImportedSatDb, 0);
    EXPECT_EQ(g_importedSatDbAvailable, 0);
    // The satellite file is still unpacked; a missing project prevents the switch to it but
    // doesn't undo the import.
    EXPECT_TRUE(dir.Exists("NK_Import/Satelliten/Astra.sat"));

    // This file holds just the text "lcn", so it can't be opened as an archive and the other
    // message appears.
    desktop.ExpectFileDialog(dir.FilePath("Anlage.lcn"));
    desktop.ExpectMessageBox("Das Archiv konnte nicht geöffnet werden!", "Information!", ui::MB_ICONINFORMATION);
    frame->SendCommand(ID_PROJECT_ARCHIVE_IMPORT);
}

// An archive whose directory lists more names than it counts is not taken
// in part: the import shows its message for an unreadable archive and
// nothing lands.
TEST_F(Exports, ArchiveWhoseDirectoryDisagreesWithItsCountIsNotImported) {
    MakeProjectOnDisk();
    ASSERT_EQ(WriteProjectFile(), 1);
    const QString archive = dir.FilePath("teil.zip");
    ASSERT_TRUE(WriteRawZip(archive, {{"x.m16", dir.Read("Anlage.m16")}, {"Satelliten/Astra.sat", kEmptySatFile}}));
    // Two entries are present while the directory now claims one. Reading just the first would
    // have yielded a valid project, which is why the import must refuse instead.
    ASSERT_TRUE(SetDirectoryCount(archive, 1));
    const std::set<QString> before = FilesBelow(dir.Path());
    desktop.ExpectFileDialog(archive);
    desktop.ExpectMessageBox("Das Archiv konnte nicht geöffnet werden!", "Information!", ui::MB_ICONINFORMATION);
    frame->SendCommand(ID_PROJECT_ARCHIVE_IMPORT);
    // Compares the whole test directory, so a file unpacked to an unexpected place would show up
    // too.
    EXPECT_EQ(FilesBelow(dir.Path()), before);
    EXPECT_EQ(g_projectPath, dir.FilePath("Anlage.m16"));
}

// Writes entries of zero bytes, deflated: a small archive that unpacks large.
bool WriteZeroZip(const QString& path, const std::vector<std::pair<QByteArray, qint64>>& entries) {
    zipFile z = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!z) return false;
    // One mebibyte written repeatedly, so a large entry doesn't need a buffer of its own size.
    const QByteArray zeros(1 << 20, '\0');
    bool ok = true;
    for (const auto& [name, size] : entries) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip64(z, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 0) ==
                       ZIP_OK;
        // The last piece may be shorter than the buffer. A size of 1 makes one write of 1 byte,
        // after which left is negative and the loop ends; 52 << 20 takes 52 full writes.
        for (qint64 left = size; ok && left > 0; left -= zeros.size())
            ok = zipWriteInFileInZip(z, zeros.constData(), unsigned(std::min<qint64>(left, zeros.size()))) == ZIP_OK;
        ok = ok && zipCloseFileInZip(z) == ZIP_OK;
    }
    // zipClose stands first so that it runs even after a failed entry; with ok in front, the
    // handle would stay open.
    return zipClose(z, nullptr) == ZIP_OK && ok;
}

// Archives beyond the entry count or the total an import takes are refused
// before anything is written; the import folder stays as it was.
TEST_F(Exports, ArchivesBeyondTheImportLimitsAreRefusedWhole) {
    MakeProjectOnDisk();
    // Contents of an earlier import. Astra.sat and this project must survive each refused archive
    // unchanged.
    dir.Write("NK_Import/Alt.m16", "alt");
    dir.Write("NK_Import/Satelliten/Astra.sat", kEmptySatFile);
    const struct {
        const char* name;
        std::function<bool(const QString&)> write;
        QString message;
    } cases[] = {
        {"TooManyEntries",
         [](const QString& path) {
             // With the 1000 files added below this makes 1001 entries, one more than the limit.
             std::vector<RawZipEntry> entries{{"Neu.m16", "x"}};
             for (int i = 0; i < 1000; ++i) entries.push_back({QByteArray::number(i) + ".sat", "SAT-Datei"});
             return WriteRawZip(path, entries);
         },
         "Das Archiv enthält zu viele Einträge (mehr als 1000)!\n\nEs wurde nichts importiert."},
        // The count of the directory decides, before its names are read.
        {"DirectoryCountsTooMany",
         [](const QString& path) { return WriteRawZip(path, {{"Neu.m16", "x"}}) && SetDirectoryCount(path, 1001); },
         "Das Archiv enthält zu viele Einträge (mehr als 1000)!\n\nEs wurde nichts importiert."},
        // Five entries below the limit of one entry, above the limit of all.
        {"TooLarge",
         [](const QString& path) {
             std::vector<std::pair<QByteArray, qint64>> entries{{"Neu.m16", 1}};
             // Five times 52 MB is 260 MB, just over the limit of 256 MB, while four would come to
             // 208 MB and pass.
             for (int i = 0; i < 5; ++i) entries.push_back({"Satelliten/S" + QByteArray::number(i) + ".sat", 52 << 20});
             return WriteZeroZip(path, entries);
         },
         "Das Archiv ist zu groß (entpackt mehr als 256 MB)!\n\nEs wurde nichts importiert."},
        // A directory that lists small entries which unpack large: each stops
        // at its listed size and is left out.
        {"ListedTooSmall",
         [](const QString& path) {
             // One mebibyte of data under a listed size of 10 bytes. The archive contains nothing
             // else, so a second message about the missing project follows.
             return WriteRawZip(path, {{"Satelliten/Neu.sat", QByteArray(1 << 20, 'x'), false, 10}});
         },
         "Folgende Einträge des Archivs wurden nicht übernommen:\n\nSatelliten/Neu.sat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString archive = dir.FilePath("gross.zip");
        ASSERT_TRUE(c.write(archive));
        const std::set<QString> before = FilesBelow(dir.FilePath("NK_Import"));
        desktop.ExpectFileDialog(archive);
        // The case that leaves out single entries uses a hint title, the refusals a warning title.
        // The message's first word tells them apart, which saves a field in the table.
        desktop.ExpectMessageBox(c.message, c.message.startsWith("Folgende") ? "Hinweis!" : "Achtung!", ui::MB_ICONWARNING);
        if (c.message.startsWith("Folgende")) desktop.ExpectMessageBox("Das Archiv enthält keine Projektdatei!");
        frame->SendCommand(ID_PROJECT_ARCHIVE_IMPORT);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(FilesBelow(dir.FilePath("NK_Import")), before);
        // The set comparison above sees names only; reading the files also catches one overwritten
        // in place.
        EXPECT_EQ(dir.Read("NK_Import/Alt.m16"), "alt");
        EXPECT_EQ(dir.Read("NK_Import/Satelliten/Astra.sat"), kEmptySatFile);
        EXPECT_EQ(g_projectPath, dir.FilePath("Anlage.m16"));
        // The archive name is shared by the cases, so it is removed to let the next one start
        // without the old file.
        QFile::remove(archive);
    }
}

}  // namespace
}  // namespace test
