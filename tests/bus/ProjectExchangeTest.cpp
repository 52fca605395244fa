// The project copy on the bus controller: nk4_fileinfo.dat, export and
// import of a project with its satellite databases, LCN files and channel
// raster, and the main window's commands around them.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <map>
#include <sys/stat.h>

#include "LanTestSupport.h"
#include "bus/LanFileTransfer.h"
#include "bus/ProjectExchange.h"
#include "bus/ProjectExchangeCommands.h"
#include "model/ProjectFile.h"
#include "model/TvNorm.h"

namespace {

// The fixture plays both ends of the exchange: programDir stands for the PC's program directory,
// nk4 is the simulated controller with its files in memory, and desktop holds the message boxes a
// test expects. The constructor logs in, so a test begins with an open connection, and what it
// exports or imports runs over that link unless the test closes it. Project, path and connection
// state are process-wide globals that the tests set directly, which is why the destructor clears
// some of them. Boxes have to be announced before the call that raises them.
class ProjectExchangeTest : public lantest::LanTest {
protected:
    // The login uses EXPECT because gtest's ASSERT macros return from the function and cannot
    // stand in a constructor. The path names Anlage.m16 without creating it: a test that needs the
    // file has to write it. The norm set here is the PC's own, kept apart from the norm stored in
    // g_project.
    ProjectExchangeTest() {
        EXPECT_EQ(Login(), ResOk);
        g_projectPath = programDir.FilePath(QStringLiteral("Anlage.m16"));
        g_projectUntitled = 0;
        std::strcpy(g_tvNormName, "Norm B,G");
    }
    // These globals outlive the fixture object. Without the reset, a hook or the imported
    // satellite database of one test would still be in force in the next.
    ~ProjectExchangeTest() override {
        g_projectPath.clear();
        g_useImportedSatDb = g_importedSatDbAvailable = 0;
        projectExchangeHooks() = ProjectExchangeHooks();
    }

    // Changes the unit in memory only; the name reaches the project file with the next
    // WriteProjectFile().
    static void SetSatellite(int unit, int input, const char* name) {
        g_units[unit].header.satInputs[input].SetAnsi(SatInputEntry::kSatelliteName, name);
    }
    // A project of one unit on two satellites, with its LCN file, the LCN
    // database and the channel raster beside it.
    void WriteProject() {
        // Four inputs give two satellites: "unbelegt" marks an unused input and the second Astra
        // is a duplicate, so the exported list holds Astra and Hotbird in the order of first use.
        SetSatellite(0, 0, "Astra");
        SetSatellite(0, 1, "unbelegt");
        SetSatellite(0, 2, "Hotbird");
        SetSatellite(0, 3, "Astra");
        g_project.SetAnsi(ProjectBlock::kTvNormName, "Norm B,G");
        // ASSERT leaves this helper alone, not the test that called it: after a failure here the
        // test goes on without the files below.
        ASSERT_EQ(WriteProjectFile(), 1);
        // Each file has its own length and fill byte, so contents that end up under the wrong name
        // or come back cut short show in the comparison.
        programDir.Write(QStringLiteral("Satelliten/Astra.sat"), QByteArray(3000, 'a'));
        programDir.Write(QStringLiteral("Satelliten/Hotbird.sat"), QByteArray(17, 'h'));
        programDir.Write(QStringLiteral("Satelliten/lcn_database.dat"), QByteArray(40, 'd'));
        programDir.Write(QStringLiteral("Anlage.lcn"), QByteArray(2034, 'l'));
        programDir.Write(QStringLiteral("Norm B,G.tvn"), QByteArray(90, 't'));
    }
    // Reads the list the export left in the program directory. The copy is limited to the smaller
    // of file and record, so a short file leaves the remaining fields as Clear() set them.
    FileInfoRecord LocalFileInfo() const {
        FileInfoRecord r;
        r.Clear();
        const QByteArray b = programDir.Read(QLatin1String(kFileInfoName));
        std::memcpy(r.Bytes(), b.constData(), std::min<size_t>(sizeof r, size_t(b.size())));
        return r;
    }
    // The lookup with [] creates an empty entry for an unknown name, so a file the controller did
    // not get compares equal to an empty QByteArray. The bytes are copied while the lock is held,
    // and the result stays valid after it is released.
    QByteArray ControllerFile(const std::string& name) {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        const sim::Bytes& b = nk4.files[name];
        return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    }
    // Puts the raw record on the controller as its file list, replacing the one there, so a test
    // can serve counts and names that the export would not write.
    void ServeFileInfo(const FileInfoRecord& r) {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        nk4.files[kFileInfoName] = sim::Bytes(r.Bytes(), r.Bytes() + sizeof r);
    }
    // The first entry is the file opened by the fixture's login and is left out. The login must
    // have succeeded: on an empty list begin() + 1 would be out of range.
    std::vector<std::string> OpenedSinceLogin() const {
        return std::vector<std::string>(nk4.openedFiles.begin() + 1, nk4.openedFiles.end());
    }
};

// One project makes the full round trip. The controller keeps the files flat under their bare
// names, while the import sorts them back into the folder layout of the program directory.
TEST_F(ProjectExchangeTest, ProjectGoesToTheControllerAndComesBack) {
    WriteProject();
    const QByteArray project = programDir.Read(QStringLiteral("Anlage.m16"));
    EXPECT_EQ(ExportProjectToBusController(nullptr), ResOk);
    EXPECT_EQ(g_controllerProjectCheck, 0);
    // The order is part of the check: the list first, then the project, the satellites in list
    // order and last the further files, which makes 1 + 1 + 2 + 3 = 7 opens.
    EXPECT_EQ(OpenedSinceLogin(), (std::vector<std::string>{"nk4_fileinfo.dat", "Anlage.m16", "Astra.sat", "Hotbird.sat",
                                                             "Anlage.lcn", "lcn_database.dat", "Norm B,G.tvn"}));
    const FileInfoRecord info = LocalFileInfo();
    EXPECT_EQ(info.Text(FileInfoRecord::kProjectName), QStringLiteral("Anlage.m16"));
    EXPECT_EQ(info.I32(FileInfoRecord::kSatelliteCount), 2);
    EXPECT_EQ(info.Text(FileInfoRecord::kSatelliteNames.Entry(1)), QStringLiteral("Hotbird"));
    // The three further files are Anlage.lcn, lcn_database.dat and the raster; project and
    // satellites have fields of their own in the record.
    EXPECT_EQ(info.I32(FileInfoRecord::kFurtherCount), 3);
    EXPECT_EQ(ControllerFile("nk4_fileinfo.dat"), programDir.Read(QLatin1String(kFileInfoName)));
    EXPECT_EQ(ControllerFile("Anlage.m16"), project);
    EXPECT_EQ(ControllerFile("Astra.sat"), QByteArray(3000, 'a'));
    EXPECT_EQ(ControllerFile("Anlage.lcn"), QByteArray(2034, 'l'));

    // Back into NK_Import, as a new project.
    projectExchangeHooks().newProject = [] {
        // The project in memory is reset before the copy is loaded, so the satellite name checked
        // at the end has to come from the imported file.
        ResetProject();
        return true;
    };
    OnImportProjectFromBusController(nullptr);
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Anlage.m16")), project);
    // Satellite databases and the LCN database go into the Satelliten folder below NK_Import;
    // project, LCN file and raster lie directly in NK_Import.
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Satelliten/Astra.sat")), QByteArray(3000, 'a'));
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Satelliten/Hotbird.sat")), QByteArray(17, 'h'));
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Satelliten/lcn_database.dat")), QByteArray(40, 'd'));
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Anlage.lcn")), QByteArray(2034, 'l'));
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Norm B,G.tvn")), QByteArray(90, 't'));
    // A successful import makes the copy the open project and switches to the satellite databases
    // that came with it; the original Anlage.m16 is no longer the open file.
    EXPECT_EQ(g_projectPath, programDir.FilePath(QStringLiteral("NK_Import/Anlage.m16")));
    EXPECT_EQ(g_useImportedSatDb, 1);
    EXPECT_EQ(g_importedSatDbAvailable, 1);
    EXPECT_EQ(g_units[0].header.satInputs[2].Text(SatInputEntry::kSatelliteName), QStringLiteral("Hotbird"));
}

// The limit of 50 characters counts the file name with its extension but without the folder. Both
// refusals come before a file is opened on the controller.
TEST_F(ProjectExchangeTest, ProjectFileNameLimits) {
    desktop.ExpectMessageBox(QStringLiteral("Dateiname ungültig!\n\nBitte geben Sie einen gültigen Dateinamen ein!"),
                             QString(), ui::MB_OK);
    // A path that ends in a slash has an empty file name.
    g_projectPath = programDir.Path() + QLatin1Char('/');
    EXPECT_EQ(ExportProjectToBusController(nullptr), ResNoInterface);

    desktop.ExpectMessageBox(QStringLiteral("Dateiname zu lang! Max. 50 Zeichen erlaubt!"), QString(), ui::MB_OK);
    // 47 letters and the four characters of ".m16" make 51, one more than allowed.
    g_projectPath = programDir.FilePath(QString(47, QLatin1Char('p')) + QStringLiteral(".m16"));
    EXPECT_EQ(ExportProjectToBusController(nullptr), ResNoInterface);
    EXPECT_EQ(OpenedSinceLogin().size(), 0u);

    // 46 + 4 = 50 is the longest name accepted, and the check on the list shows that it is stored
    // without losing a character.
    g_projectPath = programDir.FilePath(QString(46, QLatin1Char('p')) + QStringLiteral(".m16"));
    ASSERT_EQ(WriteProjectFile(), 1);
    EXPECT_EQ(ExportProjectToBusController(nullptr), ResOk);
    EXPECT_EQ(LocalFileInfo().Text(FileInfoRecord::kProjectName).size(), 50);
}

// Checks the upper end of the satellite list and that further files are listed only when they
// exist. The list is written before the project file is opened, so it can be read here although
// the export fails.
TEST_F(ProjectExchangeTest, ListHoldsThirtySatellitesAndTheFilesThatExist) {
    g_project.SetI32(ProjectBlock::kUnitCount, 2);
    // 31 different names, 16 inputs to a unit: i = 15 is the last input of unit 0, i = 16 the
    // first of unit 1 and i = 30 its input 14.
    for (int i = 0; i < 31; ++i) SetSatellite(i / 16, i % 16, QStringLiteral("Sat%1").arg(i).toLatin1().constData());
    programDir.Write(QStringLiteral("Norm B,G.tvn"), "t");
    g_project.SetAnsi(ProjectBlock::kTvNormName, "Norm B,G");
    desktop.ExpectMessageBox(QStringLiteral("Zu exportierende Datei kann nicht geöffnet werden!"));
    EXPECT_EQ(ExportProjectToBusController(nullptr), ResNoInterface);   // the project file is missing
    const FileInfoRecord info = LocalFileInfo();
    // The 31st name, Sat30, is dropped without failing the export; Sat29 is in the last entry,
    // index 29.
    EXPECT_EQ(info.I32(FileInfoRecord::kSatelliteCount), 30);
    EXPECT_EQ(info.Text(FileInfoRecord::kSatelliteNames.Entry(29)), QStringLiteral("Sat29"));
    // Neither an LCN file nor an LCN database was written, so the raster is the one further file
    // and moves up to entry 0.
    EXPECT_EQ(info.I32(FileInfoRecord::kFurtherCount), 1);
    EXPECT_EQ(info.Text(FileInfoRecord::kFurtherNames.Entry(0)), QStringLiteral("Norm B,G.tvn"));
}

// The list names the raster of the project's own norm, never the PC's.
TEST_F(ProjectExchangeTest, ListNamesTheRasterOfTheProjectsOwnNorm) {
    ASSERT_EQ(WriteProjectFile(), 1);
    // Both rasters exist. The PC's norm is still "Norm B,G" from the fixture, so a fallback to it
    // would find a file and show up in the list.
    programDir.Write(QStringLiteral("Norm B,G.tvn"), "pc");
    programDir.Write(QStringLiteral("Kabel Ost.tvn"), "project");
    struct Case {
        const char* projectNorm;
        int furtherCount;
        const char* listed;
    };
    // In turn: no norm set, a norm with its raster, a norm whose raster is missing, and a name
    // with a path in it. Only the second yields an entry.
    for (const Case& c : {Case{"", 0, ""}, Case{"Kabel Ost", 1, "Kabel Ost.tvn"}, Case{"Kabel West", 0, ""},
                          Case{"../Kabel Ost", 0, ""}}) {
        SCOPED_TRACE(c.projectNorm);
        // The project file is not saved again, so the list has to take the norm from the project
        // in memory.
        g_project.SetAnsi(ProjectBlock::kTvNormName, c.projectNorm);
        EXPECT_EQ(ExportProjectToBusController(nullptr), ResOk);
        const FileInfoRecord info = LocalFileInfo();
        EXPECT_EQ(info.I32(FileInfoRecord::kFurtherCount), c.furtherCount);
        // Where nothing is listed the entry must be empty too. "Kabel West" runs right after
        // "Kabel Ost", so a name left over from the previous list would be noticed.
        EXPECT_EQ(info.Text(FileInfoRecord::kFurtherNames.Entry(0)), QLatin1String(c.listed));
    }
    // The file sent in the second case is still on the controller, as the later exports do not
    // list it and leave it alone.
    EXPECT_EQ(ControllerFile("Kabel Ost.tvn"), QByteArray("project"));
    EXPECT_EQ(ControllerFile("Norm B,G.tvn"), QByteArray());
}

// Serves lists with counts out of range and names that are not plain file names of the expected
// kinds. A bad satellite or further name costs that file and one box, while the import goes on; a
// bad project name ends it.
TEST_F(ProjectExchangeTest, HostileNamesInTheListAreSkipped) {
    FileInfoRecord info;
    info.Clear();
    info.SetAnsi(FileInfoRecord::kProjectName, "Anlage.m16");
    info.SetI32(FileInfoRecord::kSatelliteCount, 1000);   // more than the record holds
    info.SetAnsi(FileInfoRecord::kSatelliteNames.Entry(0), "../../boese");
    info.SetAnsi(FileInfoRecord::kSatelliteNames.Entry(1), "Astra");
    // A negative count means no further files.
    info.SetI32(FileInfoRecord::kFurtherCount, -5);
    ServeFileInfo(info);
    {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        nk4.files["Anlage.m16"] = sim::Bytes(5, 'p');
        nk4.files["Astra.sat"] = sim::Bytes(5, 's');
    }
    // Announced once: the bad name gets a box, the empty names after it are passed over silently.
    desktop.ExpectMessageBox(QStringLiteral("Der Dateiname \"../../boese\" aus der Dateiliste des NK 4 ist ungültig"),
                             QString(), ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(ImportProjectFromBusController(nullptr), ResOk);
    // Satellite names 2..29 are empty and skipped as well.
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Satelliten/Astra.sat")), QByteArray(5, 's'));
    // The places "../../boese.sat" could lead to: from NK_Import/Satelliten two levels up is the
    // program directory, from NK_Import it is the parent of that, and from a Satelliten folder one
    // level deeper it is NK_Import itself.
    for (const char* name : {"boese.sat", "../boese.sat", "NK_Import/boese.sat"})
        EXPECT_FALSE(programDir.Exists(QString::fromLatin1(name))) << name;

    info.SetI32(FileInfoRecord::kSatelliteCount, 0);
    info.SetI32(FileInfoRecord::kFurtherCount, 5);
    // A name without any path is refused as well when its kind does not belong to a project; the
    // next entry has a fitting extension but carries a drive prefix.
    info.SetAnsi(FileInfoRecord::kFurtherNames.Entry(0), "start.sh");
    info.SetAnsi(FileInfoRecord::kFurtherNames.Entry(1), "C:autoexec.tvn");
    info.SetAnsi(FileInfoRecord::kFurtherNames.Entry(2), "..\\ornix_pc.cfg");
    // The valid name stands between refused ones, so its arrival shows that the loop continues
    // after a bad entry.
    info.SetAnsi(FileInfoRecord::kFurtherNames.Entry(3), "Anlage.lcn");
    // A name without its terminator runs into the next field: only 50 characters count.
    std::memset(info.At(FileInfoRecord::kFurtherNames.Entry(4).offset), 'x', 60);
    ServeFileInfo(info);
    {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        nk4.files["Anlage.lcn"] = sim::Bytes(5, 'l');
    }
    for (const char* name : {"start.sh", "C:autoexec.tvn", "..\\ornix_pc.cfg"})
        desktop.ExpectMessageBox(QStringLiteral("Der Dateiname \"%1\" aus der Dateiliste").arg(QLatin1String(name)));
    // 60 bytes were written but the box shows 50, which is where reading a name has to stop.
    desktop.ExpectMessageBox(QStringLiteral("Der Dateiname \"%1\" aus der Dateiliste").arg(QString(50, QLatin1Char('x'))));
    EXPECT_EQ(ImportProjectFromBusController(nullptr), ResOk);
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Anlage.lcn")), QByteArray(5, 'l'));

    // Without its project nothing is imported: the box says so, not that the name is skipped.
    info.SetAnsi(FileInfoRecord::kProjectName, "../Anlage.m16");
    ServeFileInfo(info);
    const QString notImported = QStringLiteral("Das Projekt konnte nicht vom NK 4 importiert werden!\n\nDer Dateiname "
                                               "\"../Anlage.m16\" aus der Dateiliste des NK 4 ist ungültig!");
    desktop.ExpectMessageBox(notImported, QString(), ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(ImportProjectFromBusController(nullptr), ResNoInterface);
    // The expectation also accepts part of a text, so the whole box is compared here.
    EXPECT_EQ(desktop.Boxes().back().text, notImported);

    // Only the import folders got files.
    QStringList outside;
    // The test itself wrote nothing into the program directory, so any file outside NK_Import
    // would come from an import. The walk does not see the parent directory; the check of
    // "../boese.sat" above covers that.
    QDirIterator it(programDir.Path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = QDir(programDir.Path()).relativeFilePath(it.next());
        if (!f.startsWith(QStringLiteral("NK_Import/"))) outside << f;
    }
    EXPECT_EQ(outside, QStringList());
}

// The file list is the first file an import opens. When the controller refuses it, that counts as
// having no project, with a result of its own, and the connection is marked closed.
TEST_F(ProjectExchangeTest, NoProjectOnTheController) {
    nk4.Inject(sim::LanFault::RefuseOpen);
    desktop.ExpectMessageBox(QStringLiteral("Es sind keine Projektdaten auf dem NK 4 vorhanden!"), QString(),
                             ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(ImportProjectFromBusController(nullptr), ResNoProjectData);
    EXPECT_EQ(g_lanSocket.closed, 1);
}

// The settings are the 510 bytes after the [Buscontroller] line of the controller's project file.
// Another section stands before it, so the block has to be found by its heading and not by a fixed
// position.
TEST_F(ProjectExchangeTest, ControllerSettingsComeFromItsProjectCopy) {
    QByteArray project("[Projekt]\r\nxyz\r\n[Buscontroller]\r\n");
    QByteArray block(510, 0);
    // The values run from 0 to 250 and start again at i = 251, so a shifted block does not match.
    // They include line ends (10 and 13), a zero and '[' (91), so the block must be read by length
    // and not as text.
    for (int i = 0; i < 510; ++i) block[i] = char(i % 251);
    project += block;
    FileInfoRecord info;
    info.Clear();
    info.SetAnsi(FileInfoRecord::kProjectName, "Kopie.m16");
    ServeFileInfo(info);
    {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        nk4.files["Kopie.m16"] = sim::Bytes(project.begin(), project.end());
    }
    EXPECT_EQ(ImportBusControllerSettings(nullptr), ResOk);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(g_busController.Bytes()), 510), block);
    // This copy goes into a tmp folder of its own, apart from the files of a project import.
    EXPECT_TRUE(programDir.Exists(QStringLiteral("NK_Import/tmp/Kopie.m16")));
}

// Follows the command through its questions: save and send, retry after a failure, and refusal
// when the LCN table is missing.
TEST_F(ProjectExchangeTest, TransferCommandSavesExportsAndOffersTheLogout) {
    WriteProject();
    g_projectModified = 1;
    desktop.ExpectMessageBox(QStringLiteral("Projekt auf dem NK 4 ersetzen?"), QStringLiteral("Projekt auf NK 4 übertragen"),
                             ui::MB_YESNO, ui::IDYES);
    // Yes to the logout question is what marks the connection closed below; the second transfer
    // answers No and stays connected.
    desktop.ExpectMessageBox(QStringLiteral("Das Projekt wurde erfolgreich auf den NK 4 übertragen!\n\nJetzt ausloggen?"),
                             QStringLiteral("Information!"), ui::MB_YESNO | ui::MB_ICONINFORMATION, ui::IDYES);
    OnTransferProjectToBusController(nullptr);
    EXPECT_EQ(g_projectModified, 0);
    EXPECT_EQ(g_lanSocket.closed, 1);
    EXPECT_EQ(ControllerFile("Anlage.m16"), programDir.Read(QStringLiteral("Anlage.m16")));

    // A failed export may be repeated.
    g_lanSocket.closed = 0;
    // The fault hits one open request, so the repeated export gets through.
    nk4.Inject(sim::LanFault::RefuseOpen);
    desktop.ExpectMessageBox(QStringLiteral("Projekt auf dem NK 4 ersetzen?"), QString(), ui::MB_YESNO, ui::IDYES);
    // Retry runs the export again without asking a second time whether to replace the project;
    // that question is announced once.
    desktop.ExpectMessageBox(QStringLiteral("Das Projekt wurde nicht auf den NK 4 übertragen!"), QStringLiteral("Fehler!"),
                             ui::MB_RETRYCANCEL | ui::MB_ICONWARNING, ui::IDRETRY);
    desktop.ExpectMessageBox(QStringLiteral("Jetzt ausloggen?"), QString(), std::nullopt, ui::IDNO);
    OnTransferProjectToBusController(nullptr);
    EXPECT_EQ(g_lanSocket.closed, 0);

    // LCNs in use need a table.
    g_project.SetU8(ProjectBlock::kNitOptions, 0x80);
    // No rows means no usable table. The command then stops at this box, before the question
    // whether to replace the project.
    projectExchangeHooks().lcnUploadRowCount = [] { return 0; };
    desktop.ExpectMessageBox(QStringLiteral("Es wurde keine gültige LCN-Tabelle gefunden!"), QStringLiteral("Information!"),
                             ui::MB_OK | ui::MB_ICONINFORMATION);
    OnTransferProjectToBusController(nullptr);
}

TEST_F(ProjectExchangeTest, LogoutWithoutChangesOnlyClosesTheConnection) {
    // The frame count before and after shows that a logout with nothing to save sends nothing to
    // the controller.
    const size_t frames = nk4.frames.size();
    OnBusControllerLogout(nullptr);
    EXPECT_EQ(g_lanSocket.closed, 1);
    EXPECT_EQ(nk4.frames.size(), frames);

    WriteProject();
    // The logout set a mark; with the mark taken back the same connection serves on, which is why
    // no login dialog is expected here.
    g_lanSocket.closed = 0;
    g_projectModified = 1;
    desktop.ExpectMessageBox(QStringLiteral("Aktuelle Datei speichern und Projekt auf NK 4 übertragen?"),
                             QStringLiteral("Programmierung des NK 4!"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
    // On logout the success box has just an OK button: the connection is closed in any case, so
    // there is nothing to ask.
    desktop.ExpectMessageBox(QStringLiteral("Das Projekt wurde erfolgreich auf den NK 4 aktualisiert!"),
                             QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONINFORMATION);
    OnBusControllerLogout(nullptr);
    EXPECT_EQ(g_projectModified, 0);
    EXPECT_EQ(g_lanSocket.closed, 1);
    EXPECT_EQ(OpenedSinceLogin().front(), "nk4_fileinfo.dat");
}

// The files below NK_Import, by their path in it, with their bytes.
std::map<QString, QByteArray> ImportFolderFiles(const test::TempDir& dir) {
    std::map<QString, QByteArray> files;
    const QString root = dir.FilePath(QStringLiteral("NK_Import"));
    // Lists files only. An empty folder does not appear in the map, so tests that care about
    // leftover folders check for them separately.
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // The function returns a value, so the fatal ASSERT form, which returns without one,
        // cannot be used here.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files[QDir(root).relativeFilePath(path)] = f.readAll();
    }
    return files;
}

// A link that breaks while the project file comes (closed in its 30th block,
// or an answer held back past the time-out) ends the import with a box
// naming the file; NK_Import keeps every file as it was, and the project that
// was open comes back from its file, also when it is the copy in NK_Import.
TEST_F(ProjectExchangeTest, AFailedImportIsSaidAndTheEarlierProjectComesBack) {
    // What an earlier import left in NK_Import.
    programDir.Write(QStringLiteral("NK_Import/nk4_fileinfo.dat"), QByteArray(1052, 'i'));
    programDir.Write(QStringLiteral("NK_Import/Satelliten/Astra.sat"), QByteArray(300, 'a'));
    programDir.Write(QStringLiteral("NK_Import/Anlage.lcn"), QByteArray(20, 'l'));
    // The controller's project, larger than 30 blocks.
    g_projectPath = programDir.FilePath(QStringLiteral("Kopie.m16"));
    WriteProject();
    // The second unit makes the file long enough and also tells the two projects apart: the
    // controller's copy has two units, the open project of each case has one.
    g_project.SetI32(ProjectBlock::kUnitCount, 2);
    ASSERT_EQ(WriteProjectFile(), 1);
    const QByteArray controllerProject = programDir.Read(QStringLiteral("Kopie.m16"));
    // The fault strikes in the 30th block, so the file must reach beyond it: 31 * 1017 = 31527
    // bytes.
    ASSERT_GT(controllerProject.size(), 31 * 1017);
    FileInfoRecord info;
    info.Clear();
    info.SetAnsi(FileInfoRecord::kProjectName, "Anlage.m16");
    info.SetI32(FileInfoRecord::kSatelliteCount, 1);
    info.SetAnsi(FileInfoRecord::kSatelliteNames.Entry(0), "Astra");
    ServeFileInfo(info);
    {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        nk4.files["Anlage.m16"] = sim::Bytes(controllerProject.begin(), controllerProject.end());
        // 500 bytes here against the 300 already in NK_Import, so it is plain which of the two is
        // there afterwards.
        nk4.files["Astra.sat"] = sim::Bytes(500, 's');
    }
    projectExchangeHooks().newProject = [] {
        // The open project is gone from memory once the import has started a new one, so after a
        // failure it has to be read back from its file.
        ResetProject();
        return true;
    };
    struct Case {
        const char* what;
        sim::LanFault fault;
        const char* project;   // the open project, in the program directory
        int useImportedSatDb;
    } cases[] = {
        {"link closed", sim::LanFault::DropAtBlock, "Anlage.m16", 0},
        {"answer held back", sim::LanFault::LateAtBlock, "Anlage.m16", 0},
        {"link closed, the open project in NK_Import", sim::LanFault::DropAtBlock, "NK_Import/Anlage.m16", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetProject();   // the project of the case alone, one unit
        g_projectPath = programDir.FilePath(QLatin1String(c.project));
        g_projectUntitled = 0;
        g_useImportedSatDb = c.useImportedSatDb;
        g_project.SetI32(ProjectBlock::kUnitCount, 1);
        // Saves under the path of the case. In the third case that is NK_Import/Anlage.m16, the
        // very file the import would replace, so the snapshot has to be taken after this line.
        WriteProject();
        const std::map<QString, QByteArray> before = ImportFolderFiles(programDir);
        // Guards the comparison below, which would also hold between two empty maps.
        ASSERT_TRUE(before.count(QStringLiteral("nk4_fileinfo.dat")));

        // Each case starts on a fresh connection, whatever the previous fault left of the old one;
        // the import then has to log in again.
        g_lanSocket.Close();
        ExpectLoginDialog();
        // Blocks count from 0, so 29 is the 30th.
        nk4.Inject(c.fault, 1, 29);
        desktop.ExpectMessageBox(QStringLiteral("Das Projekt konnte nicht vom NK 4 importiert werden!\n\n(Datei: Anlage.m16)"),
                                 QString(), ui::MB_OK | ui::MB_ICONWARNING);
        OnImportProjectFromBusController(nullptr);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(desktop.Boxes().back().text,
                  QStringLiteral("Das Projekt konnte nicht vom NK 4 importiert werden!\n\n(Datei: Anlage.m16)"));

        EXPECT_EQ(g_projectPath, programDir.FilePath(QLatin1String(c.project)));
        // One unit means the earlier project is back; the controller's copy would show two.
        EXPECT_EQ(g_project.I32(ProjectBlock::kUnitCount), 1);
        EXPECT_EQ(g_units[0].header.satInputs[2].Text(SatInputEntry::kSatelliteName), QStringLiteral("Hotbird"));
        EXPECT_EQ(g_useImportedSatDb, c.useImportedSatDb);
        EXPECT_TRUE(ImportFolderFiles(programDir) == before);
        // The map above would miss an empty staging folder.
        EXPECT_FALSE(programDir.Exists(QStringLiteral("NK_Import/neu")));
    }
    // With the link whole the same import replaces NK_Import's files.
    g_lanSocket.Close();
    ExpectLoginDialog();
    OnImportProjectFromBusController(nullptr);
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Anlage.m16")), controllerProject);
    EXPECT_EQ(g_projectPath, programDir.FilePath(QStringLiteral("NK_Import/Anlage.m16")));
    // Two units: this time the controller's project is the one that is open.
    EXPECT_EQ(g_project.I32(ProjectBlock::kUnitCount), 2);
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Satelliten/Astra.sat")), QByteArray(500, 's'));
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Anlage.lcn")), QByteArray(20, 'l'));   // not listed: kept
    EXPECT_FALSE(programDir.Exists(QStringLiteral("NK_Import/neu")));
}

// A project file from the controller that holds the LAN password lands for
// its owner only, through the project import and the settings read alike;
// one without stays readable for all, and so does every other imported file.
TEST_F(ProjectExchangeTest, ImportedProjectsThatHoldThePasswordArePrivate) {
    // The files the import creates follow the umask: an open one stands in
    // for the user's, so that only the password makes a file private.
    struct OpenUmask {
        // The umask belongs to the whole process. The destructor puts it back even when an ASSERT
        // below leaves the test early.
        const mode_t previous = ::umask(022);
        ~OpenUmask() { ::umask(previous); }
    } openUmask;
    g_projectPath = programDir.FilePath(QStringLiteral("Kopie.m16"));
    g_project.SetText(ProjectBlock::kLoginPassword, QStringLiteral("geheim"));
    // Both files are saved with the same password in memory. The flag alone decides whether it is
    // written, which gives one project without it and one that holds it.
    g_project.SetI32(ProjectBlock::kStoreLoginPassword, 0);
    ASSERT_EQ(WriteProjectFile(), 1);
    const QByteArray plain = programDir.Read(QStringLiteral("Kopie.m16"));
    g_project.SetI32(ProjectBlock::kStoreLoginPassword, 1);
    ASSERT_EQ(WriteProjectFile(), 1);
    const QByteArray kept = programDir.Read(QStringLiteral("Kopie.m16"));
    FileInfoRecord info;
    info.Clear();
    info.SetAnsi(FileInfoRecord::kProjectName, "Anlage.m16");
    info.SetI32(FileInfoRecord::kFurtherCount, 1);
    info.SetAnsi(FileInfoRecord::kFurtherNames.Entry(0), "Anlage.lcn");
    ServeFileInfo(info);
    const auto readableByAll = [this](const char* path) {
        return bool(QFileInfo(programDir.FilePath(QLatin1String(path))).permissions() & QFileDevice::ReadOther);
    };
    const auto ownerOnly = [this](const char* path) {
        // The owner must be able to read, and neither group nor others may read or write.
        const QFileDevice::Permissions p = QFileInfo(programDir.FilePath(QLatin1String(path))).permissions();
        return (p & QFileDevice::ReadOwner) && !(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                       QFileDevice::WriteGroup | QFileDevice::WriteOther));
    };
    // The private project comes first, so in the second pass a plain file replaces an owner-only
    // one and must not take over its permissions.
    for (const bool holdsPassword : {true, false}) {
        SCOPED_TRACE(holdsPassword ? "the password kept" : "no password");
        const QByteArray& project = holdsPassword ? kept : plain;
        {
            std::lock_guard<std::mutex> lock(nk4.mutex);
            nk4.files["Anlage.m16"] = sim::Bytes(project.begin(), project.end());
            nk4.files["Anlage.lcn"] = sim::Bytes(20, 'l');
        }
        EXPECT_EQ(ImportProjectFromBusController(nullptr), ResOk);
        EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Anlage.m16")), project);
        EXPECT_EQ(ownerOnly("NK_Import/Anlage.m16"), holdsPassword);
        EXPECT_EQ(readableByAll("NK_Import/Anlage.m16"), !holdsPassword);
        EXPECT_TRUE(readableByAll("NK_Import/Anlage.lcn"));

        // The settings read writes its own copy into tmp, so the same rule is checked on a second
        // path.
        EXPECT_EQ(ImportBusControllerSettings(nullptr), ResOk);
        EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/tmp/Anlage.m16")), project);
        EXPECT_EQ(ownerOnly("NK_Import/tmp/Anlage.m16"), holdsPassword);
        EXPECT_EQ(readableByAll("NK_Import/tmp/Anlage.m16"), !holdsPassword);
    }
}

// A commit that fails at the last file (a folder stands in its name: no
// rename replaces it, not even as root) puts back every file it replaced:
// NK_Import holds what it held before, and nothing of the attempt is left.
TEST_F(ProjectExchangeTest, AFailedCommitLeavesEveryFileOfNkImportAsItWas) {
    programDir.Write(QStringLiteral("NK_Import/nk4_fileinfo.dat"), QByteArray(1052, 'i'));
    programDir.Write(QStringLiteral("NK_Import/Anlage.m16"), QByteArray(50, 'm'));
    programDir.Write(QStringLiteral("NK_Import/Satelliten/Astra.sat"), QByteArray(300, 'a'));
    // The file inside makes the folder visible to ImportFolderFiles(), so the comparison also
    // covers that the folder was left untouched.
    programDir.Write(QStringLiteral("NK_Import/Anlage.lcn/darin.txt"), QByteArray("x"));
    FileInfoRecord info;
    info.Clear();
    info.SetAnsi(FileInfoRecord::kProjectName, "Anlage.m16");
    info.SetI32(FileInfoRecord::kSatelliteCount, 1);
    info.SetAnsi(FileInfoRecord::kSatelliteNames.Entry(0), "Astra");
    info.SetI32(FileInfoRecord::kFurtherCount, 1);
    info.SetAnsi(FileInfoRecord::kFurtherNames.Entry(0), "Anlage.lcn");
    ServeFileInfo(info);
    {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        // The new files differ in length and content from the old ones (4000 against 50 bytes, 500
        // against 300), so one that is not put back cannot go unnoticed.
        nk4.files["Anlage.m16"] = sim::Bytes(4000, 'n');
        nk4.files["Astra.sat"] = sim::Bytes(500, 's');
        nk4.files["Anlage.lcn"] = sim::Bytes(20, 'l');
    }
    const std::map<QString, QByteArray> before = ImportFolderFiles(programDir);

    // The box names the final place of the file, not its place in the staging folder.
    desktop.ExpectMessageBox(QStringLiteral("Importierte Datei kann nicht gespeichert werden!\n\n (%1)")
                                 .arg(programDir.FilePath(QStringLiteral("NK_Import/Anlage.lcn"))),
                             QString(), ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(ImportProjectFromBusController(nullptr), ResNoInterface);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(OpenedSinceLogin().back(), "Anlage.lcn");   // every file had come
    EXPECT_TRUE(ImportFolderFiles(programDir) == before);
    // Neither the staging folder nor the old files' place aside is left.
    const QStringList folders =
        QDir(programDir.FilePath(QStringLiteral("NK_Import"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Folders are checked by the beginning of their name, since the file map does not show empty
    // ones.
    EXPECT_TRUE(folders.filter(QRegularExpression(QStringLiteral("^(neu|alt)"))).isEmpty()) << folders.join(' ').toStdString();
}

// An export broken in the project file's 30th block leaves the controller an
// incomplete project: the failure box says so, the mark is set, and the
// logout offers the transfer again. A failure before any file was opened
// keeps the plain text.
TEST_F(ProjectExchangeTest, AnExportBrokenInTheProjectFileSaysWhatItLeftBehind) {
    WriteProject();
    // Two units bring the file past the 30th block, where the link is cut.
    g_project.SetI32(ProjectBlock::kUnitCount, 2);
    ASSERT_EQ(WriteProjectFile(), 1);
    ASSERT_GT(programDir.Read(QStringLiteral("Anlage.m16")).size(), 31 * 1017);
    // Cleared so that the 1 checked below can only come from the failed export.
    g_projectModified = 0;
    const QString incomplete = QStringLiteral("Das Projekt wurde nicht auf den NK 4 übertragen!\n\nDas Projekt auf dem NK 4 ist "
                                              "unvollständig! Bitte übertragen Sie das Projekt erneut.");
    nk4.Inject(sim::LanFault::DropAtBlock, 1, 29);
    desktop.ExpectMessageBox(QStringLiteral("Projekt auf dem NK 4 ersetzen?"), QString(), ui::MB_YESNO, ui::IDYES);
    desktop.ExpectMessageBox(incomplete, QStringLiteral("Fehler!"), ui::MB_RETRYCANCEL | ui::MB_ICONWARNING, ui::IDCANCEL);
    OnTransferProjectToBusController(nullptr);
    EXPECT_EQ(desktop.Boxes().back().text, incomplete);
    EXPECT_EQ(g_projectModified, 1);
    // The list went over whole before the project was begun, so the controller now has a complete
    // list beside a broken project file.
    EXPECT_EQ(ControllerFile("nk4_fileinfo.dat"), programDir.Read(QLatin1String(kFileInfoName)));
    EXPECT_NE(ControllerFile("Anlage.m16"), programDir.Read(QStringLiteral("Anlage.m16")));

    // The mark set by the failed export is enough to bring up this question at logout; No skips
    // the transfer.
    desktop.ExpectMessageBox(QStringLiteral("Aktuelle Datei speichern und Projekt auf NK 4 übertragen?"),
                             QStringLiteral("Programmierung des NK 4!"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    OnBusControllerLogout(nullptr);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);

    // The logout's own export, broken as well: its box says the same and the mark stays set.
    g_lanSocket.Close();
    nk4.Inject(sim::LanFault::DropAtBlock, 1, 29);
    g_lanSocket.closed = 0;
    desktop.ExpectMessageBox(QStringLiteral("Aktuelle Datei speichern und Projekt auf NK 4 übertragen?"), ui::IDYES);
    // The link was closed above, so the logout has to connect again before it can export.
    ExpectLoginDialog();
    desktop.ExpectMessageBox(incomplete, QStringLiteral("Fehler!"), ui::MB_RETRYCANCEL | ui::MB_ICONWARNING, ui::IDCANCEL);
    OnBusControllerLogout(nullptr);
    EXPECT_EQ(desktop.Boxes().back().text, incomplete);
    EXPECT_EQ(g_projectModified, 1);

    // An attempt that fails before it opens a file leaves the controller's
    // copy as broken as it was: the box still says so.
    const QString path = g_projectPath;
    // 51 + 4 = 55 characters: the name check refuses the export before a file is opened.
    g_projectPath = programDir.FilePath(QString(51, QLatin1Char('p')) + QStringLiteral(".m16"));
    g_projectModified = 0;
    desktop.ExpectMessageBox(QStringLiteral("Projekt auf dem NK 4 ersetzen?"), QString(), ui::MB_YESNO, ui::IDYES);
    desktop.ExpectMessageBox(QStringLiteral("Dateiname zu lang! Max. 50 Zeichen erlaubt!"));
    // Two boxes follow one another: the reason for this failure, then the state of the
    // controller's copy, which dates from the earlier attempt.
    desktop.ExpectMessageBox(incomplete, QStringLiteral("Fehler!"), ui::MB_RETRYCANCEL | ui::MB_ICONWARNING, ui::IDCANCEL);
    OnTransferProjectToBusController(nullptr);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(desktop.Boxes().back().text, incomplete);
    EXPECT_EQ(g_projectModified, 1);

    // A whole export replaces the copy; from then on a failure before any
    // file was opened says no more than that.
    g_projectPath = path;
    g_lanSocket.Close();
    ExpectLoginDialog();
    EXPECT_EQ(ExportProjectToBusController(nullptr), ResOk);
    // The text depends on the remembered state of the controller's copy. After a whole export it
    // is the short one, although the export just succeeded.
    EXPECT_EQ(ExportFailureText(), QStringLiteral("Das Projekt wurde nicht auf den NK 4 übertragen!"));

    // A refused connection: nothing reached the controller.
    g_lanSocket.Close();
    // With the simulated controller stopped the connection itself is refused.
    nk4.Stop();
    desktop.ExpectMessageBox(QStringLiteral("Projekt auf dem NK 4 ersetzen?"), QString(), ui::MB_YESNO, ui::IDYES);
    ExpectLoginDialog();
    desktop.ExpectMessageBox(QStringLiteral("Es konnte keine LAN-Verbindung"));
    desktop.ExpectMessageBox(QStringLiteral("Das Projekt wurde nicht auf den NK 4 übertragen!"), QStringLiteral("Fehler!"),
                             ui::MB_RETRYCANCEL | ui::MB_ICONWARNING, ui::IDCANCEL);
    OnTransferProjectToBusController(nullptr);
    // The short text is also the beginning of the longer one about the incomplete project, so only
    // comparing the whole box tells them apart.
    EXPECT_EQ(desktop.Boxes().back().text, QStringLiteral("Das Projekt wurde nicht auf den NK 4 übertragen!"));
}

const QString kIncomplete = QStringLiteral("Das Projekt wurde nicht auf den NK 4 übertragen!\n\nDas Projekt auf dem "
                                           "NK 4 ist unvollständig! Bitte übertragen Sie das Projekt erneut.");

// The controller empties a file at its open request: with the answer to the
// first open lost, its copy is incomplete all the same. The export marks the
// project itself, whoever called it.
TEST_F(ProjectExchangeTest, AnOpenWhoseAnswerIsLostLeavesTheControllerIncomplete) {
    WriteProject();
    g_projectModified = 0;
    // One answer to an open request is dropped. The request itself arrives, as the list of opened
    // files shows below.
    nk4.Inject(sim::LanFault::LoseAnswer, 1, LanOpenFile);
    EXPECT_EQ(ExportProjectToBusController(nullptr), ResLoginTimeout);
    // The export stops at the first unanswered open and does not try the remaining files.
    EXPECT_EQ(OpenedSinceLogin(), std::vector<std::string>{"nk4_fileinfo.dat"});
    EXPECT_TRUE(g_exportLeftControllerIncomplete);
    EXPECT_EQ(ExportFailureText(), kIncomplete);
    EXPECT_EQ(g_projectModified, 1);
}

// "Wiederholen" after a link the far end closed in the middle of a file, and
// a transfer over a connection marked to be closed: each connects anew and
// the export completes.
TEST_F(ProjectExchangeTest, AConnectionThatEndedIsMadeAnewBeforeTheExport) {
    WriteProject();
    for (const bool brokenMidFile : {true, false}) {
        SCOPED_TRACE(brokenMidFile ? "the far end closed in the middle of a file" : "marked closed");
        // The count is taken anew in each pass, so the check below demands exactly one new
        // connection per transfer.
        const int connections = nk4.connections;
        desktop.ExpectMessageBox(QStringLiteral("Projekt auf dem NK 4 ersetzen?"), QString(), ui::MB_YESNO, ui::IDYES);
        if (brokenMidFile) {
            // Index 1 is the second block. The first attempt fails there, and Retry has to log in
            // again before it sends the files from the start.
            nk4.Inject(sim::LanFault::DropAtBlock, 1, 1);
            desktop.ExpectMessageBox(kIncomplete, QStringLiteral("Fehler!"), ui::MB_RETRYCANCEL | ui::MB_ICONWARNING,
                                     ui::IDRETRY);
        } else {
            // Here the link still works, as the previous pass stayed logged in. The mark alone
            // must lead to a new login, before the first attempt.
            g_lanSocket.closed = 1;
        }
        ExpectLoginDialog();
        desktop.ExpectMessageBox(QStringLiteral("Das Projekt wurde erfolgreich auf den NK 4 übertragen!"), QString(),
                                 std::nullopt, ui::IDNO);
        OnTransferProjectToBusController(nullptr);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(nk4.connections, connections + 1);
        EXPECT_EQ(ControllerFile("Anlage.m16"), programDir.Read(QStringLiteral("Anlage.m16")));
        EXPECT_EQ(ControllerFile("nk4_fileinfo.dat"), programDir.Read(QLatin1String(kFileInfoName)));
        // The completed export takes back the incomplete state that the broken attempt left.
        EXPECT_FALSE(g_exportLeftControllerIncomplete);
        EXPECT_EQ(g_projectModified, 0);
        EXPECT_EQ(g_lanSocket.closed, 0);
    }
}

// An import folder that cannot be made (a file stands where the staging
// folder belongs, as a read-only NK_Import refuses it, also to root) is named
// where the file was to go.
TEST_F(ProjectExchangeTest, AnImportFolderThatCannotBeMadeIsNamedWhereTheFileWasToGo) {
    // A plain file takes the name of the staging folder, so the folder cannot be created.
    programDir.Write(QStringLiteral("NK_Import/neu"), QByteArray("kein Ordner"));
    // The file list is the first file to be stored, so it is the one named. The path is the one in
    // the staging folder, since the import does not get as far as moving files to their final
    // place.
    const QString refused = QStringLiteral("Importierte Datei kann nicht gespeichert werden!\n\n (%1)")
                                .arg(programDir.FilePath(QStringLiteral("NK_Import/neu/nk4_fileinfo.dat")));
    desktop.ExpectMessageBox(refused, QString(), ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(ImportProjectFromBusController(nullptr), ResNoInterface);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(desktop.Boxes().back().text, refused);
}

using LoginCommandTest = lantest::LanTest;

// Runs on the plain LAN fixture, which does not go through the login of ProjectExchangeTest, so
// the command itself has to open the connection.
TEST_F(LoginCommandTest, LoginCommandConfirmsTheLogin) {
    ExpectLoginDialog();
    desktop.ExpectMessageBox(QStringLiteral("Login erfolgreich durchgeführt!"), QStringLiteral("Information"),
                             ui::MB_OK | ui::MB_ICONINFORMATION);
    OnBusControllerLogin(nullptr);
    EXPECT_TRUE(g_lanSocket.IsOpen());
}

}  // namespace
