// The satellite database download: its settings file, volume texts and name
// checks, the dialog against a real FTP server on 127.0.0.1 (active and
// passive) and against a client that fails on cue.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTcpServer>

#include "SatTestFiles.h"
#include "harness/LoopbackFtp.h"
#include "harness/OversizedFile.h"
#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "harness/UnreadableFile.h"
#include "harness/VirtualClock.h"
#include "model/SectionFile.h"
#include "platform/io/FtpClient.h"
#include "satellite/dialogs/FTP_DownloadDlg.h"
#include "satellite/dialogs/FTP_ServerDlg.h"
#include "satellite/dialogs/FtpDatabaseSettings.h"
#include "satellite/dialogs/SatelliteDialogIds.h"
#include "shell/ShellGlobals.h"
#include "shell/controls/CTreeCtrlColor.h"

namespace {

using namespace sattest;

// Stands in for today's date, so that the backup folder is named 2026_12_14_old on whatever day
// the tests run.
QDate FixedDay() { return QDate(2026, 12, 14); }

// The same moment appears as 20260315120000 in the listing lines and as 15.03.2026 in the tree. It
// is kept in UTC, and comparisons use seconds since the epoch or convert to UTC first.
const QDateTime kServerTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC);

// Two rules are easy to confuse. With Server and Password both empty, the four defaults replace
// even a folder and user that are set; with a server given, missing keys stay empty and get no
// defaults.
TEST(FtpDatabaseSettingsFile, ReadDefaultsAndWrite) {
    test::TempProgramDir dir;
    const struct {
        const char* name;
        const char* file;   // null: no file
        FtpDatabaseSettings expected;
    } cases[] = {
        {"NoFile", nullptr, {"", "SAT", "anonymous", "tamis"}},
        {"NoSection", "[Anders]\r\nServer=x\r\nPassword=y\r\n", {"", "SAT", "anonymous", "tamis"}},
        {"ServerAndPasswordEmpty", "[FTP_Settings]\r\nServer=\r\nDir=Eigene\r\nUser=max\r\nPassword=\r\n",
         {"", "SAT", "anonymous", "tamis"}},
        {"Values", "[FTP_Settings]\r\nServer=ftp.example:2121\r\nDir=SAT/neu\r\nUser=max\r\nPassword=geheim\r\n",
         {"ftp.example:2121", "SAT/neu", "max", "geheim"}},
        {"MissingKeys", "[FTP_Settings]\r\nServer=ftp.example\r\n", {"ftp.example", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the previous case, otherwise a case without a file would read the
        // values of the one before.
        QFile::remove(dir.FilePath("ornix_pc_ftp.cfg"));
        if (c.file) dir.Write("ornix_pc_ftp.cfg", c.file);
        const FtpDatabaseSettings s = ReadFtpDatabaseSettings();
        EXPECT_EQ(s.server, c.expected.server);
        EXPECT_EQ(s.folder, c.expected.folder);
        EXPECT_EQ(s.user, c.expected.user);
        EXPECT_EQ(s.password, c.expected.password);
    }

    FtpDatabaseSettings s{"ftp.example", "SAT", "max", "geheim"};
    ASSERT_TRUE(WriteFtpDatabaseSettings(s));
    // The bytes are compared whole, so the order of the keys, the CRLF line ends and the missing
    // blank line at the end are part of the format.
    EXPECT_EQ(dir.Read("ornix_pc_ftp.cfg"),
              "[FTP_Settings]\r\nServer=ftp.example\r\nDir=SAT\r\nUser=max\r\nPassword=geheim\r\n");
    // The password is stored as plain text, so the file must carry no permission for the group or
    // for others.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(dir.FilePath("ornix_pc_ftp.cfg")).permissions() & others, 0);
    // The writer takes the settings by reference and normalises them. With server and password
    // empty it puts the defaults in place of "Eigene" and "max", both in the file and in the
    // caller's object, as the next checks show.
    FtpDatabaseSettings empty{"", "Eigene", "max", ""};
    ASSERT_TRUE(WriteFtpDatabaseSettings(empty));
    EXPECT_EQ(empty.folder, "SAT");
    EXPECT_EQ(dir.Read("ornix_pc_ftp.cfg"), "[FTP_Settings]\r\nServer=\r\nDir=SAT\r\nUser=anonymous\r\nPassword=tamis\r\n");
}

TEST(FtpDatabaseNames, VolumesListingLinesAndNames) {
    // Volumes count 1000 bytes to the KB and are cut, not rounded: 999999 gives 999 KB. A million
    // bytes is still written in KB, while 1500000 appears in MB with a decimal comma and three
    // places.
    EXPECT_EQ(FormatDownloadVolume(0), "0 KB");
    EXPECT_EQ(FormatDownloadVolume(999999), "999 KB");
    EXPECT_EQ(FormatDownloadVolume(1000000), "1000 KB");
    EXPECT_EQ(FormatDownloadVolume(1500000), "1,500 MB");

    // Listing lines as a server may send them: only plain *.sat names pass.
    const struct {
        // The raw line, with or without the carriage return at its end; the first entry shows that
        // the return does not become part of the name.
        QByteArray line;
        bool mlsd;
        QString name;   // what the parser reads
        // Whether the name passes both the parser and the name check. The length limit lies at 49
        // characters with the extension: 45 letters and ".sat" pass, 46 letters make 50 and fail.
        bool accepted;
    } lines[] = {
        {"type=file;size=1234;modify=20260315120000; Astra 19.2E.sat\r", true, "Astra 19.2E.sat", true},
        {"type=file;size=1;modify=20260315120000; HOTBIRD.SAT", true, "HOTBIRD.SAT", true},
        {"type=dir;modify=20260315120000; Ordner.sat", true, "", false},
        {"type=file;size=1; ../evil.sat", true, "../evil.sat", false},
        {"type=file;size=1; /etc/evil.sat", true, "/etc/evil.sat", false},
        {"type=file;size=1; a..b.sat", true, "a..b.sat", false},
        {"type=file;size=1; a\x01.sat", true, "a\x01.sat", false},
        {"type=file;size=1; liesmich.txt", true, "liesmich.txt", false},
        {"type=file;size=1; " + QByteArray(46, 'x') + ".sat", true, QString(46, 'x') + ".sat", false},
        {"type=file;size=1; " + QByteArray(45, 'x') + ".sat", true, QString(45, 'x') + ".sat", true},
        {"-rw-r--r--   1 ftp ftp   1234 Mar 15 12:00 Eutelsat 7.sat", false, "Eutelsat 7.sat", true},
        {"drwxr-xr-x   2 ftp ftp   4096 Mar 15 12:00 Alt.sat", false, "", false},
        {"lrwxrwxrwx   1 ftp ftp     11 Mar 15 12:00 link.sat -> /etc/passwd", false, "", false},
        {"03-15-26  12:00PM       1234 Thor.sat", false, "Thor.sat", true},
        {"03-15-26  12:00PM       <DIR> Ordner.sat", false, "", false},
        {"-rw-r--r--   1 ftp ftp   1234 Mar 15 12:00 ..\\evil.sat", false, "..\\evil.sat", false},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.line.toStdString());
        QString name;
        // Both parsers signal an unwanted line by an empty name here: ParseMlsdLine returns false
        // and leaves name untouched, ParseListLine returns an empty string. Folders and links end
        // this way.
        if (l.mlsd) {
            io::FtpListEntry e;
            if (io::ParseMlsdLine(l.line, e)) name = e.name;
        } else {
            name = io::ParseListLine(l.line);
        }
        // The name is compared before the check is applied, because the parser hands on
        // "../evil.sat" unchanged. Refusing path parts is the job of IsSatelliteDatabaseName, so a
        // caller must not use a parsed name without it.
        EXPECT_EQ(name, l.name);
        EXPECT_EQ(!name.isEmpty() && IsSatelliteDatabaseName(name), l.accepted);
    }
    io::FtpListEntry e;
    // The fraction of a second in the modify fact is accepted and dropped, so the time equals
    // kServerTime exactly.
    ASSERT_TRUE(io::ParseMlsdLine("type=file;size=1234;modify=20260315120000.123; a.sat", e));
    EXPECT_EQ(e.info.size, 1234);
    EXPECT_EQ(e.info.modified, kServerTime.toSecsSinceEpoch());
}

// A download may take a minute plus a second for every 32 KiB.
TEST(FtpTimeLimitsOfDownloads, GrowWithTheSize) {
    // 1 MiB is 32 blocks of 32 KiB, so 60 + 32 = 92 seconds. The size dependent part is finer than
    // whole seconds: 16 KiB and one byte add 500 ms. An unknown size, -1, gets the bare minute. 1
    // GiB gives 32,768 extra seconds, a value that would overflow 32 bits if bytes were multiplied
    // by 1000 in an int.
    const struct {
        qint64 bytes;
        qint64 ms;
    } cases[] = {{-1, 60'000}, {0, 60'000}, {32 * 1024, 61'000}, {1024 * 1024, 92'000},
                 {1024LL * 1024 * 1024, 60'000 + 32'768'000}, {16 * 1024 + 1, 60'500}};
    for (const auto& c : cases) EXPECT_EQ(io::FtpDownloadTimeoutMs(c.bytes), c.ms) << c.bytes;
}

// The dialog in its modal loop; fn acts after the first tick has listed the
// local files and the refresh question was answered.
class FtpDownload : public ::testing::Test {
protected:
    // Date source and transfer mode are global, so they get known values before each test. Writing
    // .keep creates the Satelliten folder; the file has no .sat name, but it does show up in the
    // folder listings that include hidden files.
    FtpDownload() {
        SetBackupDateSource(&FixedDay);
        g_ftpActiveMode = 1;
        dir.Write("Satelliten/.keep", "");
    }
    // Undoes the globals a test may have changed, including the client factory. Without this a
    // later test would talk to the fake client instead of its own server.
    ~FtpDownload() override {
        SetBackupDateSource(nullptr);
        io::SetFtpClientFactory(nullptr);
        g_ftpActiveMode = 1;
    }
    // The password comes before the user in the parameter list, although the file has them the
    // other way round. A call with "falsch" and "max" therefore means the password "falsch" for
    // the user "max".
    void Settings(const QString& server, const char* folder = "SAT", const char* password = "tamis",
                  const char* user = "anonymous") {
        dir.Write("ornix_pc_ftp.cfg", "[FTP_Settings]\r\nServer=" + server.toLatin1() + "\r\nDir=" + folder +
                                          "\r\nUser=" + user + "\r\nPassword=" + password + "\r\n");
    }
    // Boxes of the first tick: before the refresh question (the local view)
    // and after it (the refresh).
    template <class F> void Run(bool refresh, F fn, QStringList before = {}, QStringList after = {}) {
        // The expected boxes are queued inside the handler, before the tick that raises them, and
        // in the order in which they appear: before, the refresh question, after. The strings and
        // fn are captured by value; what fn itself refers to stays alive because DoModal blocks.
        desktop.OnModal<FTP_DownloadDlg>(IDD_FTP_DOWNLOAD, [this, refresh, fn, before, after](FTP_DownloadDlg& d) {
            for (const QString& text : before) desktop.ExpectMessageBox(text);
            desktop.ExpectMessageBox("FTP-Ansicht jetzt aktualisieren?", "Satellitendatenbanken auf dem FTP-Server",
                                     ui::MB_YESNO | ui::MB_ICONQUESTION, refresh ? ui::IDYES : ui::IDNO);
            for (const QString& text : after) desktop.ExpectMessageBox(text);
            // The timer event is called directly, so the first tick happens at a known point and
            // not when a real timer fires. It lists the local files, asks the question and, after
            // Yes, refreshes the server view.
            d.OnTimer(106);
            fn(d);
            return ui::IDOK;
        });
        FTP_DownloadDlg().DoModal();
        // A box that was expected but never came would otherwise go unnoticed. This also covers
        // the boxes that fn queued itself.
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
    // Keeps the order of the rows, so comparing with a list also checks the sorting of the view.
    static QStringList Names(const std::vector<FTP_DownloadDlg::FileRow>& rows) {
        QStringList names;
        for (const auto& r : rows) names << r.name;
        return names;
    }
    // Sets the check as a user would: the box in the tree, then the notification, then a tick for
    // the dialog to follow it. A name that is not in the view changes nothing and raises no
    // failure.
    static void Check(FTP_DownloadDlg& d, const QString& name, bool on) {
        for (const auto& r : d.ServerFiles())
            if (r.name == name) d.Tree(IDC_FTP_SERVER_TREE).SetCheck(r.item, on);
        d.SendNotify(IDC_FTP_SERVER_TREE, ui::Notify::CheckChange);
        d.OnTimer(106);
    }
    // Writes first and sets the time last, since writing would move the modification time again.
    // ReadWrite opens the file without emptying it. A failed ASSERT leaves only this helper, and
    // the test goes on.
    void LocalFile(const QString& name, const QByteArray& bytes, const QDateTime& modified) {
        QFile f(dir.Write("Satelliten/" + name, bytes));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(modified, QFileDevice::FileModificationTime);
    }

    // Declared before desktop and therefore destroyed after it, so the folder still exists while
    // the desktop is taken down.
    test::TempProgramDir dir;
    test::ScriptedDesktop desktop;
};

// The parameter is the transfer mode: true for active, false for passive. The same test runs once
// for each.
class LoopbackDownload : public FtpDownload, public ::testing::WithParamInterface<bool> {};

// The names play different parts. Astra is as old as the local copy and replaces it, Hotbird is
// older and is declined, Kaputt holds no database and fails, Neu has no local copy, and
// liesmich.txt is not listed.
TEST_P(LoopbackDownload, RefreshDownloadBackupAndCounts) {
    test::LoopbackFtp ftp;
    // Port 0 means that the server did not start. The test stops here with the likely cause
    // instead of failing later with connection errors.
    ASSERT_GT(ftp.Port(), 0) << "python3-pyftpdlib is needed for this test";
    g_ftpActiveMode = GetParam() ? 1 : 0;
    Settings(ftp.Address());
    const QByteArray astra = SatFile({AnalogLine("Das Erste", 'h', "11000", "7,020", "7,200", 'S', '2', '5')}, {}, {});
    // The 9000 line feeds bring the volume to 9 KB; the short database text in front of them does
    // not reach the next thousand.
    const QByteArray neu = SatFile({}, {}, {}) + QByteArray(9000, '\n');
    ftp.Publish("SAT/Astra.sat", astra, kServerTime);
    ftp.Publish("SAT/Hotbird.sat", SatFile({}, {}, {}), kServerTime);
    ftp.Publish("SAT/Kaputt.sat", "<html>Fehler</html>", kServerTime);
    ftp.Publish("SAT/Neu.sat", neu, kServerTime);
    ftp.Publish("SAT/liesmich.txt", "Text", kServerTime);
    // The local time equals the server's, which does not count as newer, so Astra is replaced
    // without a question.
    LocalFile("Astra.sat", "SAT-Datei KORVA alt", kServerTime);
    // One day newer than the server's copy: this brings up the question that is answered with No
    // below.
    LocalFile("Hotbird.sat", "SAT-Datei KORVA eigene", kServerTime.addDays(1));

    Run(true, [&](FTP_DownloadDlg& d) {
        EXPECT_EQ(Names(d.ServerFiles()), QStringList({"Astra.sat", "Hotbird.sat", "Kaputt.sat", "Neu.sat"}));
        EXPECT_EQ(Names(d.LocalFiles()), QStringList({"Astra.sat", "Hotbird.sat"}));
        const ui::TreeCtrl& tree = d.Tree(IDC_FTP_SERVER_TREE);
        // Date and size sit in a child item below the name, which is why the row's own item is not
        // the one compared.
        EXPECT_EQ(tree.GetItemText(tree.GetChildItem(d.ServerFiles()[0].item)),
                  QStringLiteral("15.03.2026 - %1 Bytes").arg(astra.size()));
        EXPECT_EQ(d.ServerFiles()[3].size, neu.size());

        // A check survives a refresh; the volume follows the checks.
        Check(d, "Neu.sat", true);
        Color_Font look;
        // The colour is kept by CTreeCtrlColor and not by the base class, hence the cast. It
        // relies on the dialog having created the server tree as that type.
        ASSERT_TRUE(static_cast<const CTreeCtrlColor&>(tree).GetItemEntry(d.ServerFiles()[3].item, &look));
        EXPECT_EQ(look.color, QColor(0, 176, 80));
        d.ButtonItem(IDC_FTP_REFRESH).Click();
        // The rows are fetched again after the refresh, since an item taken before it need not be
        // valid any more.
        EXPECT_TRUE(tree.GetCheck(d.ServerFiles()[3].item));
        // Only Neu.sat is checked at this point, so the volume is its size alone.
        EXPECT_EQ(d.GetItemText(IDC_FTP_VOLUME), "9 KB");

        d.ButtonItem(IDC_FTP_SELECT_ALL).Click();
        // The three boxes are queued in the order in which one click brings them up: the question,
        // the failures, the summary. The downloads run within the click, so nothing could be
        // queued between them.
        desktop.ExpectMessageBox("Achtung, diese lokale Satellitendatenbank ist aktueller", "Hotbird.sat",
                                 std::nullopt, ui::IDNO);
        desktop.ExpectMessageBox("Die folgende Satellitendatenbank konnte nicht geladen werden:\n\nKaputt.sat",
                                 "Information!", ui::MB_OK | ui::MB_ICONWARNING);
        // Two loaded files are Astra and Neu. The one moved file is the old Astra; Neu had no
        // predecessor, and Hotbird stayed where it was.
        desktop.ExpectMessageBox("Es wurden 2 Satellitendatenbanken erfolgreich heruntergeladen!\n\nEs wurde 1 "
                                 "Satellitendatenbank in das Unterverzeichnis\n'2026_12_14_old' verschoben!",
                                 "Information!");
        d.ButtonItem(IDC_FTP_DOWNLOAD).Click();
        // The local view already includes Neu.sat when the click returns, without another refresh
        // or tick.
        EXPECT_EQ(Names(d.LocalFiles()), QStringList({"Astra.sat", "Hotbird.sat", "Neu.sat"}));
    });
    EXPECT_EQ(dir.Read("Satelliten/Astra.sat"), astra);
    EXPECT_EQ(dir.Read("Satelliten/2026_12_14_old/Astra.sat"), "SAT-Datei KORVA alt");
    EXPECT_EQ(dir.Read("Satelliten/Hotbird.sat"), "SAT-Datei KORVA eigene");
    EXPECT_EQ(dir.Read("Satelliten/Neu.sat"), neu);
    // A downloaded file takes over the server's time and not the time of the download. Later
    // comparisons of age depend on this.
    EXPECT_EQ(QFileInfo(dir.FilePath("Satelliten/Neu.sat")).lastModified().toUTC(), kServerTime);
    // Hidden files are included to catch a leftover partial file, for instance of the failed
    // Kaputt.sat. The backup folder does not appear, because only files are asked for.
    EXPECT_EQ(QDir(dir.FilePath("Satelliten")).entryList(QDir::Files | QDir::Hidden),
              QStringList({".keep", "Astra.sat", "Hotbird.sat", "Neu.sat"}));

    const QStringList commands = ftp.Commands();
    // With EPRT or PORT the client names an address for the server to connect to; with EPSV or
    // PASV it asks the server for one. Both checks together show that the client does not fall
    // back to the other mode.
    const bool active = commands.filter(QRegularExpression("^(EPRT|PORT) ")).size() > 0;
    const bool passive = commands.filter(QRegularExpression("^(EPSV|PASV)")).size() > 0;
    EXPECT_EQ(active, GetParam());
    EXPECT_EQ(passive, !GetParam());
    EXPECT_TRUE(commands.contains("MLSD")) << commands.join(' ').toStdString();
    // The server's log masks the password, so the test can only show that one was sent.
    EXPECT_TRUE(commands.contains("PASS ****"));
}

INSTANTIATE_TEST_SUITE_P(Modes, LoopbackDownload, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Gives the two runs readable names. GoogleTest accepts only letters,
                             // digits and underscores here.
                             return std::string(info.param ? "Active" : "Passive");
                         });

TEST_F(FtpDownload, ServersWithoutMlsdAreListedWithSizeAndTime) {
    test::LoopbackFtp::Options options;
    // Without MLSD the client has to use LIST and ask the server for the size and time of the
    // names it wants. The time comes back exact to the second, as with MLSD.
    options.mlsd = false;
    test::LoopbackFtp ftp(options);
    ASSERT_GT(ftp.Port(), 0) << "python3-pyftpdlib is needed for this test";
    Settings(ftp.Address());
    ftp.Publish("SAT/Astra.sat", SatFile({}, {}, {}), kServerTime);
    ftp.Publish("SAT/Notiz.txt", "x", kServerTime);
    Run(true, [&](FTP_DownloadDlg& d) {
        ASSERT_EQ(Names(d.ServerFiles()), QStringList({"Astra.sat"}));
        EXPECT_EQ(d.ServerFiles()[0].size, SatFile({}, {}, {}).size());
        EXPECT_EQ(d.ServerFiles()[0].modified, kServerTime.toSecsSinceEpoch());
    });
    const QStringList commands = ftp.Commands();
    EXPECT_TRUE(commands.contains("LIST")) << commands.join(' ').toStdString();
    EXPECT_TRUE(commands.contains("SIZE Astra.sat"));
    // The name filter is applied before the questions, so a file that is not a database costs no
    // extra round trip.
    EXPECT_FALSE(commands.contains("SIZE Notiz.txt"));

    // Every name costs two questions; they stop after the names the view
    // can show and the one that tells it is full.
    for (int i = 0; i < 120; ++i)
        ftp.Publish(QStringLiteral("SAT/S%1.sat").arg(i, 3, 10, QLatin1Char('0')), SatFile({}, {}, {}), kServerTime);
    // The log keeps the commands of the first run, so the second is measured as a difference.
    const qsizetype asked = ftp.Commands().filter(QRegularExpression("^SIZE ")).size();
    // The server now holds 121 databases, Astra and S000 to S119. The view stops at 100, and one
    // more question is enough to know that there are too many: 101 and not 121.
    Run(true, [&](FTP_DownloadDlg& d) { EXPECT_EQ(d.ServerFiles().size(), 100u); }, {},
        {"Zu viele Satellitendatenbanken auf dem FTP-Server!"});
    EXPECT_EQ(ftp.Commands().filter(QRegularExpression("^SIZE ")).size() - asked, 101);
}

// The reason behind "no connection" is the client's, in German for the common failures.
TEST_F(FtpDownload, ConnectionFailuresAreReported) {
    test::LoopbackFtp::Options options;
    options.refusalDelaySeconds = 0;   // answered within the dialog's second
    test::LoopbackFtp ftp(options);
    ASSERT_GT(ftp.Port(), 0) << "python3-pyftpdlib is needed for this test";
    // Creates an empty SAT folder, so the login case cannot fail for want of the folder.
    ftp.Root().Write("SAT/.keep", "");
    // A server that accepts the connection and never greets.
    QTcpServer silent;
    // The system completes the connection for a listening socket even though the test never
    // accepts it. The client thus gets through and then waits for a greeting.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    const QString silentServer = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
    // Listening and closing again yields a port number on which nobody answers. The number is read
    // before close, because a closed server no longer has one.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString closedServer = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const QString noConnection = QStringLiteral("Es konnte keine Verbindung zum FTP-Server hergestellt werden!\n\n");
    // The messages give the beginning of the text; what the client adds behind it is left open.
    const struct {
        const char* name;
        QString server;
        const char* folder;
        const char* user;
        const char* password;
        QString message;
    } cases[] = {
        {"NoFolder", ftp.Address(), "Fehlt", "anonymous", "tamis",
         "Das Verzeichnis der Satellitendatenbanken wurde nicht gefunden!\n\n" + ftp.Address() + "/Fehlt"},
        {"Refused", ftp.Address(), "SAT", "max", "falsch",
         noConnection + "Der FTP-Server \"" + ftp.Address() +
             "\" hat die Anmeldung abgelehnt. Bitte überprüfen Sie Benutzername und Passwort."},
        {"Silent", silentServer, "SAT", "anonymous", "tamis",
         noConnection + "Der FTP-Server \"" + silentServer + "\" antwortet nicht (Zeitüberschreitung)."},
        {"ClosedPort", closedServer, "SAT", "anonymous", "tamis",
         noConnection + "Der FTP-Server \"" + closedServer + "\" ist nicht erreichbar oder lehnt die Verbindung ab."},
        {"NoServerNamed", "", "SAT", "anonymous", "", noConnection + "Es ist kein FTP-Server eingestellt!"},
        {"NoServerName", "ftp.example/SAT", "SAT", "anonymous", "tamis",
         noConnection + "Der FTP-Server \"ftp.example/SAT\" ist kein gültiger Servername!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings(c.server, c.folder, c.password, c.user);
        // The login's own wait, shortened for the server that never greets.
        const int wait = io::SetFtpLoginTimeout(c.server == silentServer ? 2000 : io::kFtpLoginTimeoutMs);
        Run(true, [&](FTP_DownloadDlg&) {}, {}, {c.message});
        io::SetFtpLoginTimeout(wait);
        // Guards the back() calls below, which must not be made on an empty list.
        ASSERT_FALSE(desktop.Boxes().empty());
        EXPECT_TRUE(desktop.Boxes().back().text.startsWith(c.message)) << desktop.Boxes().back().text.toStdString();
        EXPECT_EQ(desktop.Boxes().back().caption, "Verbindungsfehler!");
        // The password tried in the refused case must not be repeated to the user.
        EXPECT_FALSE(desktop.Boxes().back().text.contains("falsch"));
    }
}

// A server that answers a wrong password only after its usual delay against
// guessing (3 s) is heard out: the user learns the login was refused, not
// that the server is silent.
TEST_F(FtpDownload, AWrongPasswordAnsweredLateIsReportedAsRefused) {
    test::LoopbackFtp ftp;   // the server's own delay on a refused login
    ASSERT_GT(ftp.Port(), 0) << "python3-pyftpdlib is needed for this test";
    // The folder exists, so the refused login is the one thing that can go wrong here.
    ftp.Root().Write("SAT/.keep", "");
    Settings(ftp.Address(), "SAT", "falsch", "max");
    const QString message = "Es konnte keine Verbindung zum FTP-Server hergestellt werden!\n\nDer FTP-Server \"" +
                            ftp.Address() + "\" hat die Anmeldung abgelehnt. Bitte überprüfen Sie Benutzername und Passwort.";
    Run(true, [](FTP_DownloadDlg&) {}, {}, {message});
    ASSERT_FALSE(desktop.Boxes().empty());
    // The whole text is compared, not just its beginning, so a time-out message added behind it
    // would be noticed.
    EXPECT_EQ(desktop.Boxes().back().text, message);
}

// A settings file that exists but cannot be read is named as the reason,
// with the reader's own words, before what the client says of the defaults.
TEST_F(FtpDownload, ASettingsFileThatCouldNotBeReadIsTheReasonGiven) {
    const QString path = dir.FilePath("ornix_pc_ftp.cfg");
    // One case for each way of failing: a folder in the file's place, a file above the size limit,
    // and an error while reading.
    const struct {
        test::Unreadable how;
        QString reason;
    } cases[] = {
        {test::Unreadable::Folder, "Die Datei kann nicht geöffnet werden!\n\n\"" + path + "\""},
        {test::Unreadable::TooLarge, "Die Datei ist zu groß und wird nicht geladen!\n\n\"" + path +
                                         "\"\n\nEs werden nur Dateien bis 64 MB geladen."},
        {test::Unreadable::ReadError, "Die Datei kann nicht gelesen werden!\n\n\"" + path + "\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(test::UnreadableName(c.how));
        // The previous case may have left a file or a folder under this name. QFile::remove does
        // not delete a folder, so the second call clears that one.
        QFile::remove(path);
        QDir(path).removeRecursively();
        ASSERT_TRUE(test::MakeUnreadable(path, c.how, kMaxSectionFileBytes, "[FTP_Settings]\r\nServer=ftp.example\r\n"));
        // The last sentence follows from the defaults: their server name is empty, and the
        // ftp.example in the unreadable file is never used.
        const QString message = "Es konnte keine Verbindung zum FTP-Server hergestellt werden!\n\n" + c.reason +
                                "\n\nEs ist kein FTP-Server eingestellt!";
        Run(true, [](FTP_DownloadDlg&) {}, {}, {message});
        ASSERT_FALSE(desktop.Boxes().empty());
        EXPECT_EQ(desktop.Boxes().back().text, message);
    }
}

// A client that lists what the test says and fails downloads on cue.
struct FakeServer {
    QList<io::FtpListEntry> files;
    QByteArray content;
    qint64 delivered = -1;   // bytes before the transfer breaks; -1: all
};
// The clients are created by a plain function that takes no arguments, so the test hands them
// their data through this variable. It outlives the tests, so each one that uses it assigns a
// fresh FakeServer first.
FakeServer g_fake;

// Takes the place of the network client once MakeFake is installed. Connecting and changing the
// folder succeed, whatever server and folder are named, so the tests see only what the dialog
// makes of the listing and the content.
class FakeFtp : public io::FtpClient {
public:
    bool Connect(const QString&, const QString&, const QString&, bool) override { return true; }
    bool ChangeDirectory(const QString&) override { return true; }
    bool ListNames(QStringList&) override { return false; }
    // Respects the filter and the limit as the caller passes them. A dialog that wants to notice a
    // 101st file must therefore ask for more than 100.
    bool ListFiles(QList<io::FtpListEntry>& files, const std::function<bool(const QString&)>& wanted,
                   qsizetype maxFiles) override {
        files.clear();
        for (const auto& f : g_fake.files)
            if (files.size() < maxFiles && wanted(f.name)) files << f;
        return true;
    }
    // Reports success for an unknown name as well and then leaves info as the caller passed it.
    bool GetFileInfo(const QString& name, io::FtpFileInfo& info) override {
        for (const auto& f : g_fake.files)
            if (f.name == name) info = f.info;
        return true;
    }
    // Hands over the content in a single piece. A shortened transfer still delivers its bytes and
    // then returns false, so the caller has already received data when it learns of the failure.
    // delivered must not exceed the size of content, or the sink would read past its end.
    bool Download(const QString&, qint64, const std::function<bool(const char*, qint64)>& sink) override {
        const qint64 n = g_fake.delivered < 0 ? g_fake.content.size() : g_fake.delivered;
        return sink(g_fake.content.constData(), n) && n == g_fake.content.size();
    }
    void Close() override {}
};
// Each call makes a new client without any state of its own, so a change to g_fake takes effect at
// the next operation.
std::unique_ptr<io::FtpClient> MakeFake() { return std::make_unique<FakeFtp>(); }

TEST_F(FtpDownload, ABrokenTransferKeepsTheOldFile) {
    io::SetFtpClientFactory(&MakeFake);
    Settings("ftp.example");
    g_fake = FakeServer{};
    g_fake.content = SatFile({}, {}, {}) + QByteArray(10000, '\n');
    g_fake.files = {{"Astra.sat", {g_fake.content.size(), kServerTime.toSecsSinceEpoch()}}};
    // Breaks off after 5000 of a little over 10000 bytes. The listed size is the full one, so the
    // volume shown before the download is 10 KB.
    g_fake.delivered = 5000;
    LocalFile("Astra.sat", "SAT-Datei KORVA alt", kServerTime);
    Run(true, [&](FTP_DownloadDlg& d) {
        d.ButtonItem(IDC_FTP_SELECT_ALL).Click();
        EXPECT_EQ(d.GetItemText(IDC_FTP_VOLUME), "10 KB");
        desktop.ExpectMessageBox("Die folgende Satellitendatenbank konnte nicht geladen werden:\n\nAstra.sat");
        d.ButtonItem(IDC_FTP_DOWNLOAD).Click();
    });
    EXPECT_EQ(dir.Read("Satelliten/Astra.sat"), "SAT-Datei KORVA alt");
    // Folders are listed too this time: a failed transfer must leave neither a partial file nor a
    // backup folder behind.
    EXPECT_EQ(QDir(dir.FilePath("Satelliten")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({".keep", "Astra.sat"}));
}

TEST_F(FtpDownload, HundredFilesAViewHolds) {
    io::SetFtpClientFactory(&MakeFake);
    Settings("ftp.example");
    g_fake = FakeServer{};
    for (int i = 0; i < 100; ++i) {
        // Three digits with leading zeros make the order of the names the order of the numbers,
        // which the check for L001 further down relies on.
        g_fake.files.push_back({QStringLiteral("S%1.sat").arg(i, 3, 10, QLatin1Char('0')), {1000, 0}});
        LocalFile(QStringLiteral("L%1.sat").arg(i, 3, 10, QLatin1Char('0')), "SAT-Datei KORVA", kServerTime);
    }
    // Exactly 100 on each side: complete views, no message.
    Run(true, [&](FTP_DownloadDlg& d) {
        EXPECT_EQ(d.ServerFiles().size(), 100u);
        EXPECT_EQ(d.LocalFiles().size(), 100u);
    });
    // One file more on each side is the smallest excess that has to bring up the messages.
    g_fake.files.push_back({"S100.sat", {1000, 0}});
    LocalFile("L100.sat", "SAT-Datei KORVA", kServerTime);
    Run(
        false,
        [&](FTP_DownloadDlg& d) {
        // The refresh question is answered with No in this run. The local view is filled all the
        // same, and its message comes before the question.
        EXPECT_EQ(d.LocalFiles().size(), 100u);
        // The refresh renews both views, so the local message comes a second time, ahead of the
        // one for the server.
        desktop.ExpectMessageBox("Die lokale Übersicht ist unvollständig!");
        desktop.ExpectMessageBox("Zu viele Satellitendatenbanken auf dem FTP-Server!", "Information");
        d.ButtonItem(IDC_FTP_REFRESH).Click();
        EXPECT_EQ(d.ServerFiles().size(), 100u);
        // Deleting checked local files asks nothing.
        d.Tree(IDC_FTP_LOCAL_TREE).SetCheck(d.LocalFiles()[0].item, true);
        d.ButtonItem(IDC_FTP_DELETE).Click();
        // There were 101 local files, L000 to L100. Deleting L000 leaves exactly 100, so the view
        // is complete again, raises no message and now starts with L001.
        EXPECT_EQ(d.LocalFiles().size(), 100u);
        EXPECT_EQ(d.LocalFiles()[0].name, "L001.sat");
        },
        {"Die lokale Übersicht ist unvollständig!"});
    EXPECT_FALSE(dir.Exists("Satelliten/L000.sat"));
}

// "Ansichten aktualisieren" on an empty server folder leaves the progress bar
// idle and empty, not in Qt's busy animation.
TEST_F(FtpDownload, AnEmptyServerFolderLeavesTheProgressBarIdle) {
    io::SetFtpClientFactory(&MakeFake);
    Settings("ftp.example");
    g_fake = FakeServer{};
    Run(true, [&](FTP_DownloadDlg& d) {
        d.ButtonItem(IDC_FTP_REFRESH).Click();
        EXPECT_TRUE(d.ServerFiles().empty());
        const auto* bar = qobject_cast<QProgressBar*>(d.Progress(IDC_FTP_PROGRESS).Widget());
        ASSERT_NE(bar, nullptr);
        // Qt shows the busy animation when minimum and maximum are equal, as they would be if the
        // range were set to zero files.
        EXPECT_LT(bar->minimum(), bar->maximum());
        EXPECT_EQ(bar->value(), bar->minimum());
    });
}

TEST_F(FtpDownload, TheHiddenChoiceOfNewerDatabases) {
    io::SetFtpClientFactory(&MakeFake);
    Settings("ftp.example");
    g_fake = FakeServer{};
    // The numbers behind _v decide. Astra_v02 is newer than the local v01, Hotbird_v01 is the
    // same, and Neu has no local counterpart, which counts as newer as long as the local-only
    // option is off.
    for (const char* name : {"Astra_v02.sat", "Hotbird_v01.sat", "Neu.sat"}) g_fake.files.push_back({name, {2000, 0}});
    LocalFile("Astra_v01.sat", "SAT-Datei KORVA", kServerTime);
    LocalFile("Hotbird_v01.sat", "SAT-Datei KORVA", kServerTime);
    Run(true, [&](FTP_DownloadDlg& d) {
        // The button is not shown to the user, but its function still works and is called directly
        // here.
        EXPECT_FALSE(d.Item(IDC_FTP_SELECT_NEWER)->IsVisible());
        desktop.ExpectMessageBox("2 aktuellere Firmware gefunden und ausgewählt!", "Information!");
        d.ButtonItem(IDC_FTP_SELECT_NEWER).Click();
        const ui::TreeCtrl& tree = d.Tree(IDC_FTP_SERVER_TREE);
        EXPECT_TRUE(tree.GetCheck(d.ServerFiles()[0].item));
        EXPECT_FALSE(tree.GetCheck(d.ServerFiles()[1].item));
        EXPECT_TRUE(tree.GetCheck(d.ServerFiles()[2].item));
        // Two checked files of 2000 bytes each.
        EXPECT_EQ(d.GetItemText(IDC_FTP_VOLUME), "4 KB");
        // Only databases that exist here: the new one is left out.
        d.CheckButton(IDC_FTP_LOCAL_ONLY, ui::BST_CHECKED);
        desktop.ExpectMessageBox("1 aktuellere Firmware gefunden und ausgewählt!");
        d.ButtonItem(IDC_FTP_SELECT_NEWER).Click();
        // The second run replaces the earlier selection: the check that Neu.sat got in the first
        // run is taken away again.
        EXPECT_FALSE(tree.GetCheck(d.ServerFiles()[2].item));
    });
}

TEST_F(FtpDownload, ServerSettingsAreEditedBehindAPasswordField) {
    Settings("ftp.example", "SAT", "geheim");
    Run(false, [&](FTP_DownloadDlg& d) {
        // The handler for the inner dialog has to be registered before the click, since the click
        // does not return until that dialog is closed.
        desktop.OnModal<FTP_ServerDlg>(IDD_FTP_SERVER, [](FTP_ServerDlg& s) {
            auto* password = qobject_cast<QLineEdit*>(s.Item(IDC_FTPS_PASSWORD)->Widget());
            EXPECT_EQ(password->echoMode(), QLineEdit::Password);
            EXPECT_EQ(s.GetItemText(IDC_FTPS_SERVER), "ftp.example");
            EXPECT_EQ(s.GetItemText(IDC_FTPS_PASSWORD), "geheim");
            s.SetItemText(IDC_FTPS_FOLDER, "Neu");
            // Cancel is chosen on purpose, to show that the new folder is stored even then.
            return ui::IDCANCEL;   // the values count however the dialog closes
        });
        d.ButtonItem(IDC_FTP_SETTINGS).Click();
    });
    // Only Dir has changed. The password went through the masked field and came back unaltered.
    EXPECT_EQ(dir.Read("ornix_pc_ftp.cfg"),
              "[FTP_Settings]\r\nServer=ftp.example\r\nDir=Neu\r\nUser=anonymous\r\nPassword=geheim\r\n");
}

// A settings file that is there but could not be read is left as it is: the
// settings dialog says so, shows the defaults, and what is typed holds only
// while the download dialog is open.
TEST_F(FtpDownload, ASettingsFileThatCouldNotBeReadIsNotWrittenOver) {
    Settings("ftp.example", "SAT", "geheim");
    const QString path = dir.FilePath("ornix_pc_ftp.cfg");
    // Grows the file just past the limit while its beginning still holds valid settings. A reader
    // without the size check would find "geheim" there.
    ASSERT_TRUE(test::GrowPast(path, kMaxSectionFileBytes));
    const QString refused = QStringLiteral("Die Datei ist zu groß und wird nicht geladen!\n\n\"%1\"\n\n"
                                           "Es werden nur Dateien bis 64 MB geladen.\n\n"
                                           "Die Datei bleibt unverändert und wird nicht überschrieben.")
                                .arg(path);
    Run(false, [&](FTP_DownloadDlg& d) {
        // Two visits to the settings. An empty string stands for the default folder, so the first
        // visit sees SAT; the second sees the "Neu" typed in the first, though nothing was written
        // to disk.
        for (const char* shown : {"", "Neu"}) {
            // The warning comes on each visit and is queued ahead of the dialog it precedes.
            desktop.ExpectMessageBox(refused, "Dateifehler!", ui::MB_OK | ui::MB_ICONWARNING);
            desktop.OnModal<FTP_ServerDlg>(IDD_FTP_SERVER, [shown](FTP_ServerDlg& s) {
                // The default password and not the "geheim" of the file, which shows that nothing
                // was taken over from it.
                EXPECT_EQ(s.GetItemText(IDC_FTPS_PASSWORD), "tamis");
                EXPECT_EQ(s.GetItemText(IDC_FTPS_FOLDER), *shown ? shown : "SAT");
                s.SetItemText(IDC_FTPS_FOLDER, "Neu");
                return ui::IDOK;
            });
            d.ButtonItem(IDC_FTP_SETTINGS).Click();
        }
    });
    // One byte above the limit, the size GrowPast gave it. Writing the settings would have
    // replaced the file by a short one.
    EXPECT_EQ(QFileInfo(path).size(), kMaxSectionFileBytes + 1);
}

// Servers that list or send without end, or too slowly: each limit ends the
// operation with its message and leaves the view and the local file as they were.
TEST_F(FtpDownload, HostileServersMeetTheLimits) {
    const QByteArray mine = "SAT-Datei KORVA eigene";
    const QByteArray database = SatFile({}, {}, {}) + QByteArray(3000, '\n');
    // Short time limits: a trickle of 100 bytes a second would need minutes.
    io::FtpTimeLimits quick;
    quick.operationMs = 1000;
    quick.downloadFloorMs = 1000;
    // At 2^40 bytes a second the share that grows with the size is practically zero, so the floor
    // of 1000 ms alone decides.
    quick.downloadBytesPerSecond = 1LL << 40;
    const QString tooLong = "Die Dateiliste des FTP-Servers ist länger als 1 MB!\n\nDie Anzeige der "
                            "FTP-Satellitendatenbanken wurde nicht aktualisiert.";
    const QString tooSlow = "Der FTP-Server hat den Vorgang nicht innerhalb von 1 Sekunden abgeschlossen!";
    // Each case bends one or two options of the server, built by a lambda that is called on the
    // spot. The first three fail while listing, the others while loading.
    const struct {
        const char* name;
        test::LoopbackFtp::Options options;
        bool quickLimits;
        QString refreshMessage;    // empty: the refresh lists Astra.sat
        QString downloadMessage;   // after "konnte nicht geladen werden:\n\nAstra.sat\n\n"
    } cases[] = {
        {"EndlessMlsd", [] { test::LoopbackFtp::Options o; o.endlessListings = true; return o; }(), false, tooLong, {}},
        {"EndlessList", [] { test::LoopbackFtp::Options o; o.endlessListings = true; o.mlsd = false; return o; }(),
         false, tooLong, {}},
        {"SlowListing", [] { test::LoopbackFtp::Options o; o.endlessListings = true; o.bytesPerSecond = 100; return o; }(),
         true, tooSlow + "\n\nDie Anzeige der FTP-Satellitendatenbanken wurde nicht aktualisiert.", {}},
        {"MoreThanListed", [] { test::LoopbackFtp::Options o; o.endlessFiles = true; return o; }(), false, {},
         QStringLiteral("Die Datei ist größer als erwartet (mehr als %1 Bytes)!").arg(database.size())},
        {"NoSizeEndless", [] { test::LoopbackFtp::Options o; o.endlessFiles = true; o.sizes = false; return o; }(), false,
         {}, "Die Datei ist größer als erwartet (mehr als 1048576 Bytes)!"},
        {"SlowFile", [] { test::LoopbackFtp::Options o; o.bytesPerSecond = 100; return o; }(), true, {}, tooSlow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LoopbackFtp ftp(c.options);
        ASSERT_GT(ftp.Port(), 0) << "python3-pyftpdlib is needed for this test";
        // The limits are global. The previous ones are kept and put back after the case, because
        // only the slow cases may run with the short limits.
        const io::FtpTimeLimits before = io::SetFtpTimeLimits(c.quickLimits ? quick : io::FtpTimeLimits());
        Settings(ftp.Address());
        ftp.Publish("SAT/Astra.sat", database, kServerTime);
        LocalFile("Astra.sat", mine, kServerTime);
        QElapsedTimer took;
        took.start();
        if (!c.refreshMessage.isEmpty()) {
            // The view of an earlier refresh stays.
            io::SetFtpClientFactory(&MakeFake);
            g_fake = FakeServer{};
            g_fake.files = {{"Alt.sat", {1000, 0}}};
            Run(true, [&](FTP_DownloadDlg& d) {
                // The first refresh, in the opening tick, used the fake client and listed Alt.sat.
                // From here on the real client is back, so the next refresh meets the server of
                // this case.
                io::SetFtpClientFactory(nullptr);
                desktop.ExpectMessageBox(c.refreshMessage, "Information");
                d.ButtonItem(IDC_FTP_REFRESH).Click();
                EXPECT_EQ(Names(d.ServerFiles()), QStringList({"Alt.sat"}));
                // The label is checked as well as the row: a failed refresh must not leave the
                // tree partly rebuilt.
                EXPECT_EQ(d.Tree(IDC_FTP_SERVER_TREE).GetItemText(d.ServerFiles()[0].item), "Alt.sat");
            });
        } else {
            Run(true, [&](FTP_DownloadDlg& d) {
                ASSERT_EQ(Names(d.ServerFiles()), QStringList({"Astra.sat"}));
                d.ButtonItem(IDC_FTP_SELECT_ALL).Click();
                desktop.ExpectMessageBox("Die folgende Satellitendatenbank konnte nicht geladen werden:\n\nAstra.sat\n\n" +
                                         c.downloadMessage);
                d.ButtonItem(IDC_FTP_DOWNLOAD).Click();
            });
        }
        io::SetFtpClientFactory(nullptr);
        io::SetFtpTimeLimits(before);
        // A generous bound in real time. It fails if a limit does not take effect and the server
        // is left to go on sending.
        EXPECT_LT(took.elapsed(), 20000);
        EXPECT_EQ(dir.Read("Satelliten/Astra.sat"), mine);
        EXPECT_EQ(QDir(dir.FilePath("Satelliten")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList({".keep", "Astra.sat"}));
    }
}

// A database is never more than 1 MiB, whatever size the server lists: a
// larger listing is refused before the transfer, and the local file stays.
TEST_F(FtpDownload, ListedSizesAboveTheCeilingAreRefusedBeforeTheTransfer) {
    test::LoopbackFtp ftp;
    ASSERT_GT(ftp.Port(), 0) << "python3-pyftpdlib is needed for this test";
    Settings(ftp.Address());
    QByteArray atLimit = SatFile({}, {}, {});
    // Fills the database up to exactly 1048576 bytes. Gross.sat gets one byte more, so the two
    // files lie on either side of the limit.
    atLimit += QByteArray(1024 * 1024 - atLimit.size(), '\n');
    ftp.Publish("SAT/Gross.sat", atLimit + '\n', kServerTime);
    ftp.Publish("SAT/Passt.sat", atLimit, kServerTime);
    LocalFile("Gross.sat", "SAT-Datei KORVA eigene", kServerTime);
    Run(true, [&](FTP_DownloadDlg& d) {
        ASSERT_EQ(Names(d.ServerFiles()), QStringList({"Gross.sat", "Passt.sat"}));
        d.ButtonItem(IDC_FTP_SELECT_ALL).Click();
        desktop.ExpectMessageBox("Die folgende Satellitendatenbank konnte nicht geladen werden:\n\nGross.sat\n\nDie "
                                 "Datei ist größer als erwartet (mehr als 1048576 Bytes)!",
                                 "Information!", ui::MB_OK | ui::MB_ICONWARNING);
        // No moved file is mentioned, because Passt.sat had no local copy. The failure of
        // Gross.sat does not stop the download after it.
        desktop.ExpectMessageBox("Es wurde 1 Satellitendatenbank erfolgreich heruntergeladen!", "Information!");
        d.ButtonItem(IDC_FTP_DOWNLOAD).Click();
    });
    EXPECT_EQ(dir.Read("Satelliten/Gross.sat"), "SAT-Datei KORVA eigene");
    EXPECT_EQ(dir.Read("Satelliten/Passt.sat"), atLimit);
    EXPECT_EQ(QDir(dir.FilePath("Satelliten")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({".keep", "Gross.sat", "Passt.sat"}));
    const QStringList commands = ftp.Commands();
    EXPECT_TRUE(commands.contains("RETR Passt.sat")) << commands.join(' ').toStdString();
    // Without a RETR for Gross.sat, the refusal must rest on the listed size alone. The RETR for
    // Passt.sat above shows that the log would contain it.
    EXPECT_FALSE(commands.contains("RETR Gross.sat")) << commands.join(' ').toStdString();
}

// A download is ended once the last minute brought less than 1 KiB a second
// on average; times in ms from the start of the transfer.
TEST(FtpTransferPace, EndsWhatStaysBelowAKibPerSecondForAMinute) {
    // One observation during a transfer: the time since its start and the total of bytes received
    // so far, not the bytes since the previous step.
    struct Step {
        qint64 ms;
        qint64 bytes;
    };
    // Samples every period ms up to endMs, the bytes given by f.
    auto every = [](qint64 period, qint64 endMs, const std::function<qint64(qint64)>& f) {
        std::vector<Step> steps;
        for (qint64 t = 0; t <= endMs; t += period) steps.push_back({t, f(t)});
        return steps;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        qint64 endsAt;   // the time of the step that ends it; -1: it runs on
    } cases[] = {
        {"Stalled", {{0, 0}, {30'000, 0}, {59'999, 0}, {60'000, 0}}, 60'000},
        {"OneByteASecond", every(1000, 120'000, [](qint64 t) { return t / 1000; }), 60'000},
        {"JustBelowAfterAMinute", {{0, 0}, {60'000, 61'439}}, 60'000},
        {"JustEnough", {{0, 0}, {60'000, 61'440}, {120'000, 122'880}}, -1},
        {"SteadyKibASecond", every(250, 180'000, [](qint64 t) { return t * 1024 / 1000; }), -1},
        // A fast start does not carry a minute of trickle after it.
        {"FastThenTrickle",
         every(1000, 180'000, [](qint64 t) { return t == 0 ? 0 : (1 << 20) + t / 1000; }), 61'000},
        // Bursts of 20 KiB every ten seconds: 2 KiB a second on average.
        {"Bursts", every(500, 300'000, [](qint64 t) { return (t / 10'000 + 1) * 20 * 1024; }), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each case, because it remembers the earlier samples.
        io::FtpTransferPace pace;
        qint64 endedAt = -1;
        for (const Step& s : c.steps) {
            // Keep returns false at the sample that ends the transfer. The remaining steps are not
            // fed in, just as a real download would have stopped.
            if (!pace.Keep(s.ms, s.bytes)) {
                endedAt = s.ms;
                break;
            }
        }
        EXPECT_EQ(endedAt, c.endsAt);
    }
}

// A server that trickles 100 bytes a second: the download ends after a
// minute on the program's clock, with the time-out message, and the local
// file stays.
TEST_F(FtpDownload, ATrickleEndsAfterAMinuteBelowAKibASecond) {
    test::LoopbackFtp::Options options;
    options.bytesPerSecond = 100;
    test::LoopbackFtp ftp(options);
    ASSERT_GT(ftp.Port(), 0) << "python3-pyftpdlib is needed for this test";
    Settings(ftp.Address());
    ftp.Publish("SAT/Astra.sat", SatFile({}, {}, {}) + QByteArray(3000, '\n'), kServerTime);
    LocalFile("Astra.sat", "SAT-Datei KORVA eigene", kServerTime);
    // Replaces the program's clock until the end of the test and is then undone by its destructor.
    test::ScopedVirtualClock clock;
    // Each look at the clock is 15 s later: a minute passes in a few calls.
    clock.SetStepPerRead(15'000);
    // Measures real time next to the stepped clock. More than 3000 bytes at 100 a second would
    // take over half a minute, so staying below 20 seconds shows that the transfer was cut short.
    QElapsedTimer took;
    took.start();
    Run(true, [&](FTP_DownloadDlg& d) {
        ASSERT_EQ(Names(d.ServerFiles()), QStringList({"Astra.sat"}));
        d.ButtonItem(IDC_FTP_SELECT_ALL).Click();
        // The 60 seconds in the text are the minute of the pace check, although hardly any real
        // time has passed.
        desktop.ExpectMessageBox("Die folgende Satellitendatenbank konnte nicht geladen werden:\n\nAstra.sat\n\nDer "
                                 "FTP-Server hat den Vorgang nicht innerhalb von 60 Sekunden abgeschlossen!");
        d.ButtonItem(IDC_FTP_DOWNLOAD).Click();
    });
    EXPECT_LT(took.elapsed(), 20000);
    EXPECT_EQ(dir.Read("Satelliten/Astra.sat"), "SAT-Datei KORVA eigene");
    EXPECT_EQ(QDir(dir.FilePath("Satelliten")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({".keep", "Astra.sat"}));
}

// Two downloads of one database on the same day: the backup folder keeps the
// user's own file under its name and the first download beside it.
TEST_F(FtpDownload, TheDaysFirstBackupIsKept) {
    io::SetFtpClientFactory(&MakeFake);
    Settings("ftp.example");
    g_fake = FakeServer{};
    g_fake.content = SatFile({}, {}, {}) + "erste";
    g_fake.files = {{"Astra.sat", {g_fake.content.size(), kServerTime.toSecsSinceEpoch()}}};
    LocalFile("Astra.sat", "SAT-Datei KORVA eigene", kServerTime);
    // Kept apart because the loop overwrites g_fake.content, and the first version is needed for
    // the comparison at the end.
    const QByteArray first = g_fake.content;
    // Three downloads push three files into the backup folder: the user's own, then "erste", then
    // "zweite". "dritte" stays as the current file.
    for (const QByteArray& next : {first, SatFile({}, {}, {}) + "zweite", SatFile({}, {}, {}) + "dritte"}) {
        g_fake.content = next;
        // The listed size has to follow the content, as a download is measured against it.
        g_fake.files[0].info.size = next.size();
        // No question about a newer local file is expected: the downloaded copy carries the
        // server's time, and equal times do not count as newer.
        Run(true, [&](FTP_DownloadDlg& d) {
            d.ButtonItem(IDC_FTP_SELECT_ALL).Click();
            desktop.ExpectMessageBox("Es wurde 1 Satellitendatenbank erfolgreich heruntergeladen!\n\nEs wurde 1 "
                                     "Satellitendatenbank in das Unterverzeichnis\n'2026_12_14_old' verschoben!");
            d.ButtonItem(IDC_FTP_DOWNLOAD).Click();
        });
    }
    EXPECT_EQ(dir.Read("Satelliten/Astra.sat"), SatFile({}, {}, {}) + "dritte");
    // The plain name belongs to the first file moved that day. Later ones get (2) and (3), so none
    // of them overwrites the user's own data.
    EXPECT_EQ(dir.Read("Satelliten/2026_12_14_old/Astra.sat"), "SAT-Datei KORVA eigene");
    EXPECT_EQ(dir.Read("Satelliten/2026_12_14_old/Astra (2).sat"), first);
    EXPECT_EQ(dir.Read("Satelliten/2026_12_14_old/Astra (3).sat"), SatFile({}, {}, {}) + "zweite");
}

}  // namespace
