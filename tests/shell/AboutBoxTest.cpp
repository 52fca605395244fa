// The About box and its update check, against a fake FTP client and against
// a real FTP server on the loopback address.
#include "MainFrameFixture.h"

#include "harness/LoopbackFtp.h"
#include "model/ZipTestFiles.h"
#include "planning/FrameMessage.h"
#include "platform/io/FtpClient.h"
#include "platform/sys/KeyState.h"
#include "platform/ui/Controls.h"
#include "resources/MainFrameIds.h"
#include "shell/CAboutDlg.h"
#include "shell/UpdateCheck.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>

namespace test {
namespace {

// The digits after "_v" read as 741, one above the "Version 7.40" that RunCheck expects in the
// box, so a server holding this file leads to an offer without any forcing.
const QString kSetupName = QStringLiteral("ORNIX-Programmiersoftware_v741.zip");

// What the fake server holds and how it fails.
struct FakeServer {
    // The defaults describe a server that accepts the connection and has the folder but lists no
    // names, so a test sets only what departs from that.
    bool connects = true;
    bool hasFolder = true;
    QStringList names;
    QByteArray content;
    qint64 listedSize = -1;     // -1: the content's size
    bool sizeUnknown = false;   // the server gives no size
    qint64 maxBytes = 0;        // the bound of the last download
    qint64 modified = 0;
    // Once these sizes are used up, the rest of the content comes in one piece; with no sizes at
    // all the whole content is a single chunk.
    std::vector<int> chunks;    // sizes in which the content is delivered
    std::vector<int> positions; // progress positions seen after each chunk
    // Set by RunCheck when the dialog opens, so that Download can read the progress bar while the
    // transfer runs.
    CAboutDlg* box = nullptr;
    QString connectedTo, user, password;
    bool activeMode = false;
};
// The update check makes its client through MakeFake, out of a test's reach, so tests talk to the
// client through this global. It outlives a test, which is why the fixture and each loop over
// cases assign a new FakeServer.
FakeServer g_server;

// Keeps no state of its own: what it answers comes from g_server, and what it was asked is
// recorded there for the test to compare.
class FakeFtp : public io::FtpClient {
public:
    // The arguments are recorded before the answer, so they can be checked for a refused
    // connection too.
    bool Connect(const QString& server, const QString& user, const QString& password, bool activeMode) override {
        g_server.connectedTo = server;
        g_server.user = user;
        g_server.password = password;
        g_server.activeMode = activeMode;
        return g_server.connects;
    }
    // Only this exact folder name is accepted; a check that asked for another one would end like
    // the NoFolder case.
    bool ChangeDirectory(const QString& folder) override { return g_server.hasFolder && folder == "PC-Software"; }
    bool ListNames(QStringList& names) override {
        names = g_server.names;
        return true;
    }
    bool GetFileInfo(const QString&, io::FtpFileInfo& info) override {
        // sizeUnknown wins over listedSize, and a listedSize of -1 falls back to the true size.
        // ShortDownload lists one byte more than the content has, so its transfer ends one byte
        // short of the listed size.
        info.size = g_server.sizeUnknown ? -1 : g_server.listedSize >= 0 ? g_server.listedSize : g_server.content.size();
        info.modified = g_server.modified;
        return true;
    }
    // The bound is only recorded, not applied, so a test can compare what the caller passed. A
    // sink that returns false ends the transfer as failed.
    bool Download(const QString&, qint64 maxBytes, const std::function<bool(const char*, qint64)>& sink) override {
        g_server.maxBytes = maxBytes;
        qint64 at = 0;
        size_t i = 0;
        while (at < g_server.content.size()) {
            const qint64 n = i < g_server.chunks.size() ? g_server.chunks[i++] : g_server.content.size() - at;
            // The cap keeps a chunk size larger than the remaining content from reading past its
            // end; the loop then stops because the position has reached or passed the size.
            if (!sink(g_server.content.constData() + at, std::min(n, g_server.content.size() - at))) return false;
            at += n;
            // Read after the sink has returned, so the position already includes what this chunk
            // caused.
            if (g_server.box) g_server.positions.push_back(g_server.box->progress->GetPos());
        }
        return true;
    }
    void Close() override {}
};

std::unique_ptr<io::FtpClient> MakeFake() { return std::make_unique<FakeFtp>(); }

// An update archive: a setup program in a folder and a text beside it.
QByteArray UpdateArchive(const TempDir& dir, std::vector<RawZipEntry> entries = {}, const char* comment = nullptr) {
    // Without entries the archive gets three: an empty folder entry, a Setup.exe of 8 bytes and a
    // text. Tests that check the unpacked files or the size of the installer rely on these.
    if (entries.empty()) entries = {{"setup/", ""}, {"setup/Setup.exe", "MZ setup"}, {"liesmich.txt", "Hallo"}};
    const QString path = dir.FilePath("archive.zip");
    EXPECT_TRUE(WriteRawZip(path, entries, comment));
    // The file also stays on disk as archive.zip, which the DirectoryBeyondItsCount case uses to
    // change the count in place before reading it again.
    return dir.Read("archive.zip");
}

// Every file below a folder, relative to it.
QStringList FilesBelow(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << QDir(folder).relativeFilePath(it.next());
    // QDirIterator promises no order, so the list is sorted to be comparable with a fixed one.
    files.sort();
    return files;
}

// A test first sets up the server and queues the message boxes with Box or ExpectOffer, then calls
// RunCheck, which opens the About box and clicks its button. The results are read afterwards from
// g_installerPath, lastServerVersion and the temporary folder.
class AboutBox : public MainFrameFixture {
protected:
    // The old value is read in the initialiser list, before the body replaces the variable.
    AboutBox() : previousTemp_(qgetenv("TMPDIR")) {
        // The update folders go into a temporary folder of this test alone.
        qputenv("TMPDIR", temp.Path().toLocal8Bit());
        // Runs after TMPDIR is set, so that the program sees the test's own temporary folder from
        // its start.
        Start();
        g_server = FakeServer{};
        g_installerPath.clear();
        // Active mode is the default here and the first test checks that it reaches Connect;
        // LoopbackUpdate replaces it with its parameter.
        g_ftpActiveMode = 1;
        // The file names no user or password, so the login that the first test expects is the one
        // used when those keys are absent.
        dir.Write("ornix_pc_update.cfg", "[Update_Settings]\r\nServer=update.example\r\n");
    }
    ~AboutBox() override {
        // Tests that set no factory, such as HostileServersMeetTheLimits, expect the real client,
        // so the fake must not stay installed.
        io::SetFtpClientFactory(nullptr);
        sys::ClearKeyOverrides();
        g_installerPath.clear();
        // A null value means the variable was not set before; it is then removed instead of being
        // set to an empty text.
        if (previousTemp_.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTemp_);
    }

    // The folder the last update was unpacked into.
    static QString UpdateFolder() {
        // The first part of the installer's path below the temporary folder is the update folder:
        // "X/setup/Setup.exe" gives "X". This needs a finished update, since g_installerPath is
        // empty otherwise.
        const QString rel = QDir(QDir::tempPath()).relativeFilePath(g_installerPath);
        return QDir(QDir::tempPath()).filePath(rel.section('/', 0, 0));
    }

    // Opens the box, starts the check and, when the box stays open, closes it.
    void RunCheck(bool expectClosedByUpdate = false) {
        // The handler runs later, while the box is open, so the expectation is captured by value.
        // The checks after the click rely on the whole update having run by the time Click
        // returns.
        auto check = [this, expectClosedByUpdate](CAboutDlg& d) {
            g_server.box = &d;
            EXPECT_EQ(d.GetItemText(IDC_ABOUT_VERSION), "Version 7.40");
            EXPECT_FALSE(d.progress->IsVisible());
            d.ButtonItem(IDC_ABOUT_CHECK_UPDATES).Click();
            EXPECT_FALSE(d.progress->IsVisible());
            EXPECT_FALSE(d.Item(IDC_ABOUT_STATUS)->IsVisible());
            EXPECT_EQ(d.updateReady, expectClosedByUpdate ? 1 : 0);
            // Copied out because a test looks at the version after RunCheck, when the dialog is
            // already closed.
            lastServerVersion = d.serverVersion;
        };
        // A finished update closes the box itself; otherwise the test closes it.
        if (expectClosedByUpdate)
            desktop.OnModal<CAboutDlg>(IDD_ABOUTBOX, check);
        else
            desktop.OnModal<CAboutDlg>(IDD_ABOUTBOX, [check](CAboutDlg& d) {
                // Ends the modal box in the cases where no update does so.
                check(d);
                return ui::IDOK;
            });
        // The message boxes are entered after the About box, in the order in which they appear.
        // The queue is then emptied so that the next RunCheck in the same test starts with none.
        for (auto& queue : pending_) queue();
        pending_.clear();
        frame->SendCommand(ID_APP_ABOUT);
        Deliver();
    }
    // A message box the next check shows, in order.
    template <class... Args> void Box(Args... args) {
        // The arguments are copied because the expectation is made only in RunCheck. A text passed
        // as a plain pointer is copied as a pointer, so it must still exist then, as a literal
        // does.
        pending_.push_back([this, args...] { desktop.ExpectMessageBox(args...); });
    }
    // The expected text stops at the opening bracket because the date behind it depends on the
    // server's file time.
    void ExpectOffer(const char* version, int answer) {
        Box(QStringLiteral("Das folgende Programmupdate ist verfügbar:\n\nVersion %1   (")
                                     .arg(QString::fromLatin1(version)),
                                 "Information!", ui::MB_YESNO | ui::MB_ICONINFORMATION, answer);
    }

    TempDir temp;
    int lastServerVersion = 0;

private:
    QByteArray previousTemp_;
    // Filled by Box and emptied by RunCheck, so boxes queued without a following RunCheck are
    // never expected.
    std::vector<std::function<void()>> pending_;
};

TEST_F(AboutBox, ProgressStepsAfterTheFirstTwoOfThreeBlocks) {
    io::SetFtpClientFactory(&MakeFake);
    // An archive of exactly 10,000 bytes, padded by its comment.
    const int bare = UpdateArchive(dir).size();
    // A zip comment adds one byte for each character at the end of the archive, so 10000 minus the
    // bare size is the exact padding. The temporary array lives until the call has returned.
    g_server.content = UpdateArchive(dir, {}, QByteArray(10000 - bare, 'x').constData());
    ASSERT_EQ(g_server.content.size(), 10000);
    // Two names that do not qualify come first, so the check has to pass over them to reach the
    // archive.
    g_server.names = {"liesmich.txt", "ORNIX-Programmiersoftware.exe", kSetupName};
    // The running totals are 1, 4095, 4098, 6098, 9099 and 9996, and the last 4 bytes follow as a
    // seventh chunk. No total falls on a multiple of 4096, so the bar has to count collected
    // blocks and not chunks.
    g_server.chunks = {1, 4094, 3, 2000, 3001, 897};
    ExpectOffer("7.41", ui::IDYES);
    Box("Das Programmupdate wurde heruntergeladen und entpackt:");
    RunCheck(true);
    EXPECT_EQ(g_server.connectedTo, "update.example");
    EXPECT_EQ(g_server.user, "anonymous");
    EXPECT_EQ(g_server.password, "tamis");
    EXPECT_TRUE(g_server.activeMode);
    // Steps after 4096 and 8192 bytes, none after the last, short block.
    std::vector<int> steps;
    // Reduces the positions to their changes. The seven readings 0, 0, 4096, 4096, 8192, 8192,
    // 8192 become 4096 and 8192; leading zeros count as no step.
    for (int p : g_server.positions)
        if (steps.empty() ? p != 0 : p != steps.back()) steps.push_back(p);
    EXPECT_EQ(steps, (std::vector<int>{4096, 8192}));
    EXPECT_TRUE(g_installerPath.endsWith("/setup/Setup.exe")) << g_installerPath.toStdString();
    // The downloaded archive stays in the update folder beside the unpacked files, so it is part
    // of the list.
    EXPECT_EQ(FilesBelow(UpdateFolder()), QStringList({kSetupName, "liesmich.txt", "setup/Setup.exe"}));
}

TEST_F(AboutBox, FailuresSayWhatWentWrongAndKeepTheBoxOpen) {
    io::SetFtpClientFactory(&MakeFake);
    const QByteArray good = UpdateArchive(dir);
    struct Case {
        const char* name;
        // Runs after the loop has restored a working server and settings, so it only has to break
        // one thing.
        std::function<void()> arrange;
        QString message;
    };
    // The first four cases end before an archive is chosen, the others after the offer was
    // accepted. In NoArchive the names fail by a folder part, by the extension and by length: the
    // last has 114 characters. Letters after "_v" would not rule it out, as
    // ArchiveNamesAndVersions shows.
    const Case cases[] = {
        {"NoServer", [this] { dir.Write("ornix_pc_update.cfg", "[Update_Settings]\r\nUser=x\r\n"); },
         "Es ist kein Update-Server eingestellt!"},
        {"NoConnection", [] { g_server.connects = false; },
         "Es konnte keine Verbindung zum FTP-Server hergestellt werden!\n(ftp://update.example)\n\nBitte überprüfen "
         "Sie die Internetverbindung!"},
        {"NoFolder", [] { g_server.hasFolder = false; },
         "Das folgende FTP-Verzeichnis wurde nicht gefunden:\n\nftp://update.example/PC-Software"},
        {"NoArchive", [] { g_server.names = {"../ORNIX-Programmiersoftware_v999.zip", "ORNIX-Programmiersoftware_v9.rar",
                                             "ORNIX-Programmiersoftware_v999" + QString(80, 'x') + ".zip"}; },
         "Keine gültige Softwareversion gefunden!\n\n(ftp://update.example/PC-Software)\n\nBitte überprüfen Sie die "
         "Einstellungen der Firewall!"},
        {"ShortDownload", [&good] { g_server.listedSize = good.size() + 1; }, "Der Download ist fehlgeschlagen!"},
        {"ZipSlip",
         [this] { g_server.content = UpdateArchive(dir, {{"setup/Setup.exe", "MZ"}, {"../../evil.exe", "MZ"}}); },
         "Das Updatearchiv konnte nicht entpackt werden!"},
        {"Link", [this] { g_server.content = UpdateArchive(dir, {{"Setup.exe", "/bin/sh", true}}); },
         "Das Updatearchiv konnte nicht entpackt werden!"},
        // The directory lists the read-me beyond its count: an incomplete installer is never started.
        {"DirectoryBeyondItsCount",
         [this] {
             // The archive holds three entries; with the count set to 2, the text file is the one
             // left over.
             UpdateArchive(dir);
             EXPECT_TRUE(SetDirectoryCount(dir.FilePath("archive.zip"), 2));
             g_server.content = dir.Read("archive.zip");
         },
         "Das Updatearchiv konnte nicht entpackt werden!"},
    };
    // Taken once before all cases and compared after the last, so an update folder left by any of
    // them shows up.
    const QStringList tempBefore = QDir::temp().entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_server = FakeServer{};
        g_server.names = {kSetupName};
        g_server.content = good;
        dir.Write("ornix_pc_update.cfg", "[Update_Settings]\r\nServer=update.example\r\n");
        c.arrange();
        // An offer appears only if the check gets as far as a usable archive. The missing server
        // setting is not visible in g_server, so that case is recognised by the start of its
        // message; the connection message starts with "Es konnte" and does not match.
        if (!g_server.names.isEmpty() && g_server.names[0] == kSetupName && g_server.connects && g_server.hasFolder &&
            !c.message.startsWith("Es ist"))
            ExpectOffer("7.41", ui::IDYES);
        // Queued after the offer, because the failure is reported once the user has said yes.
        Box(c.message);
        RunCheck(false);
        EXPECT_TRUE(g_installerPath.isEmpty());
    }
    // Nothing was left behind, nothing started, and the program runs on.
    EXPECT_EQ(QDir::temp().entryList(QDir::Dirs | QDir::NoDotAndDotDot), tempBefore);
    EXPECT_EQ(QDir::tempPath(), temp.Path());
    EXPECT_FALSE(QFileInfo::exists(QDir::temp().filePath("evil.exe")));
    EXPECT_TRUE(frame->MainWindow() != nullptr);
}

// A download may bring the listed size, or without one what an update may
// unpack to; a listed size above that is refused before the transfer.
TEST_F(AboutBox, DownloadsAreBoundByTheListedSizeAndTheUnpackingLimit) {
    io::SetFtpClientFactory(&MakeFake);
    const QByteArray archive = UpdateArchive(dir);
    // The limit itself is still accepted and one byte more is not. For the last two cases the
    // expected 0 is the value a new FakeServer starts with, which shows that Download was not
    // called.
    const struct {
        const char* name;
        qint64 listed;     // -1: the server gives no size
        qint64 maxBytes;   // the bound the download got; 0: no download
        QString message;   // empty: the update is unpacked
    } cases[] = {
        {"Listed", archive.size(), archive.size(), {}},
        {"Unknown", -1, kMaxUpdateBytes, {}},
        // The archive is shorter than listed: the download fails after it.
        {"AtTheLimit", kMaxUpdateBytes, kMaxUpdateBytes, "Der Download ist fehlgeschlagen!"},
        {"AboveTheLimit", kMaxUpdateBytes + 1, 0,
         "Der Download ist fehlgeschlagen!\n\nDie Datei ist größer als erwartet (mehr als 1073741824 Bytes)!"},
        {"Huge", 100'000'000'000LL, 0,
         "Der Download ist fehlgeschlagen!\n\nDie Datei ist größer als erwartet (mehr als 1073741824 Bytes)!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_server = FakeServer{};
        g_server.names = {kSetupName};
        g_server.content = archive;
        // Both fields are needed for the unknown size: a listedSize of -1 alone would make the
        // fake report the true size of the content.
        g_server.sizeUnknown = c.listed < 0;
        g_server.listedSize = c.listed;
        ExpectOffer("7.41", ui::IDYES);
        Box(c.message.isEmpty() ? QStringLiteral("Das Programmupdate wurde heruntergeladen und entpackt:") : c.message,
            c.message.isEmpty() ? QString() : QStringLiteral("Verbindungsfehler!"));
        // An empty message stands for success, which is also when the update closes the box
        // itself.
        RunCheck(c.message.isEmpty());
        EXPECT_EQ(g_server.maxBytes, c.maxBytes);
    }
}

// Servers that list or send without end, or too slowly, against the real
// client: each limit ends the check with its message and leaves nothing behind.
TEST_F(AboutBox, HostileServersMeetTheLimits) {
    const QByteArray archive = UpdateArchive(dir);
    io::FtpTimeLimits quick;
    quick.operationMs = 1000;
    quick.downloadFloorMs = 1000;
    // At this rate the share of time for the archive's bytes is practically nothing, so the floor
    // of 1000 ms decides.
    quick.downloadBytesPerSecond = 1LL << 40;
    // Only SlowFile runs with the short times, so the other two meet their size limits and not a
    // timeout. The endless listing ends the check before an archive is chosen, hence no offer.
    // SlowFile sends 100 bytes a second, and the headers of a zip with three entries alone take
    // 250 bytes, so one second cannot be enough.
    const struct {
        const char* name;
        LoopbackFtp::Options options;
        bool quickLimits;
        bool offered;
        QString message;
    } cases[] = {
        {"EndlessListing", [] { LoopbackFtp::Options o; o.endlessListings = true; return o; }(), false, false,
         "Die Dateiliste des FTP-Servers ist länger als 1 MB!\n\nDie Suche nach Updates wurde abgebrochen."},
        {"MoreThanListed", [] { LoopbackFtp::Options o; o.endlessFiles = true; return o; }(), false, true,
         QStringLiteral("Der Download ist fehlgeschlagen!\n\nDie Datei ist größer als erwartet (mehr als %1 Bytes)!")
             .arg(archive.size())},
        {"SlowFile", [] { LoopbackFtp::Options o; o.bytesPerSecond = 100; return o; }(), true, true,
         "Der Download ist fehlgeschlagen!\n\nDer FTP-Server hat den Vorgang nicht innerhalb von 1 Sekunden "
         "abgeschlossen!"},
    };
    const QStringList tempBefore = QDir::temp().entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a server of its own with its own port, which is why the settings file is
        // written again below.
        LoopbackFtp server(c.options);
        ASSERT_GT(server.Port(), 0) << "python3-pyftpdlib is needed for this test";
        server.Publish("PC-Software/" + kSetupName, archive, QDateTime(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC));
        dir.Write("ornix_pc_update.cfg",
                  "[Update_Settings]\r\nServer=" + server.Address().toLatin1() + "\r\nUser=anonymous\r\nPassword=tamis\r\n");
        // The limits apply beyond this test, so the previous ones are kept and put back after the
        // check.
        const io::FtpTimeLimits before = io::SetFtpTimeLimits(c.quickLimits ? quick : io::FtpTimeLimits());
        if (c.offered) ExpectOffer("7.41", ui::IDYES);
        Box(c.message);
        RunCheck(false);
        io::SetFtpTimeLimits(before);
        EXPECT_TRUE(g_installerPath.isEmpty());
    }
    EXPECT_EQ(QDir::temp().entryList(QDir::Dirs | QDir::NoDotAndDotDot), tempBefore);
}

// The real client against pyftpdlib on 127.0.0.1, in active and in passive mode.
class LoopbackUpdate : public AboutBox, public ::testing::WithParamInterface<bool> {
protected:
    // Runs after the AboutBox constructor and so replaces the mode and the settings file made
    // there.
    LoopbackUpdate() {
        g_ftpActiveMode = GetParam() ? 1 : 0;
        // The folder has to exist from the start: MissingFolderOrClosedPortIsReported renames it
        // without publishing anything.
        root.Write("PC-Software/.keep", "");
        port = ftp.Port();
        // The wrong server under [Allgemein] comes first, so the check reaches the loopback server
        // only if it reads the key from [Update_Settings].
        dir.Write("ornix_pc_update.cfg",
                  "[Allgemein]\r\nServer=falsch\r\n[Update_Settings]\r\nServer=127.0.0.1:" + QByteArray::number(port) +
                      "\r\nUser=anonymous\r\nPassword=tamis\r\n");
    }
    void Publish(const QString& name, const QByteArray& bytes, const QDateTime& modified) {
        ftp.Publish("PC-Software/" + name, bytes, modified);
    }

    // Must stay declared before root, which is initialised from it.
    LoopbackFtp ftp;
    const TempDir& root = ftp.Root();
    int port = 0;
};

TEST_P(LoopbackUpdate, ComparesVersionsOffersAndUnpacks) {
    ASSERT_GT(port, 0) << "python3-pyftpdlib is needed for this test";
    const QDateTime modified(QDate(2026, 3, 15), QTime(12, 0), Qt::UTC);
    // The offer shows the file time as a local date, so the expected day is converted too; at
    // UTC+13 it would be the 16th.
    const QString day = modified.toLocalTime().date().toString("dd.MM.yyyy");

    // 740 equals the program's own version, so the plain check offers nothing.
    Publish("ORNIX-Programmiersoftware_v740.zip", UpdateArchive(dir), modified);
    Box("Die Software ist auf dem neusten Stand!", "Information", ui::MB_ICONINFORMATION);
    RunCheck();
    EXPECT_EQ(lastServerVersion, 740);
    // With Ctrl held, the same archive is offered although it is not newer. The answer is no, so
    // the box stays open and RunCheck closes it.
    sys::SetKeyHeldOverride(sys::kCtrlKey, true);
    ExpectOffer("7.40", ui::IDNO);
    RunCheck();
    sys::ClearKeyOverrides();

    // Without a version in its name only a forced check offers the archive.
    QFile::remove(root.FilePath("PC-Software/ORNIX-Programmiersoftware_v740.zip"));
    Publish("ORNIX-Programmiersoftware.zip", UpdateArchive(dir), modified);
    Box("Die Software ist auf dem neusten Stand!");
    RunCheck();
    // 100 is the value kept when the name holds no version, which the forced offer shows as 1.00.
    EXPECT_EQ(lastServerVersion, 100);
    sys::SetKeyHeldOverride(sys::kCtrlKey, true);
    ExpectOffer("1.00", ui::IDNO);
    RunCheck();
    sys::ClearKeyOverrides();

    // The old archive is removed so that the folder holds only the one under test.
    QFile::remove(root.FilePath("PC-Software/ORNIX-Programmiersoftware.zip"));
    Publish(kSetupName, UpdateArchive(dir), modified);
    // This text starts in the middle of the offer and runs past the date, covering what
    // ExpectOffer leaves out.
    Box("Version 7.41   (" + day + ")\n\nProgrammupdate downloaden?", "Information!",
                             ui::MB_YESNO | ui::MB_ICONINFORMATION, ui::IDYES);
    Box("Das Programmupdate wurde heruntergeladen und entpackt:\n\n");
    RunCheck(true);
    EXPECT_TRUE(g_installerPath.endsWith("/setup/Setup.exe"));
    EXPECT_EQ(FilesBelow(UpdateFolder()), QStringList({kSetupName, "liesmich.txt", "setup/Setup.exe"}));
    // The update folder must not be readable for the group or for others, and the unpacked
    // installer does not get the right to execute.
    EXPECT_EQ(QFileInfo(UpdateFolder()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    EXPECT_FALSE(QFileInfo(g_installerPath).isExecutable());
    EXPECT_EQ(QFile(g_installerPath).size(), 8);
}

TEST_P(LoopbackUpdate, MissingFolderOrClosedPortIsReported) {
    ASSERT_GT(port, 0) << "python3-pyftpdlib is needed for this test";
    // The missing folder is tested first, since it needs a server that still answers; only then is
    // the server stopped to close the port.
    QDir(root.Path()).rename("PC-Software", "Anderes");
    Box("Das folgende FTP-Verzeichnis wurde nicht gefunden:\n\nftp://127.0.0.1:" +
                                 QString::number(port) + "/PC-Software",
                             "Verbindungsfehler!", ui::MB_ICONERROR);
    RunCheck();
    ftp.Stop();
    Box("Es konnte keine Verbindung zum FTP-Server hergestellt werden!");
    RunCheck();
}

INSTANTIATE_TEST_SUITE_P(Modes, LoopbackUpdate, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Gives the two runs readable names in the test output in place of
                             // their index.
                             return std::string(info.param ? "Active" : "Passive");
                         });

TEST(UpdateNames, ArchiveNamesAndVersions) {
    struct Case {
        const char* name;
        bool accepted;
        int version;   // from 100
    };
    // The two functions judge independently: the .exe name is refused, yet its 741 is read.
    // Reading stops at the first character that is no digit, so "_v7_41" gives 7. The start of the
    // name is compared with case and must not follow a folder.
    const Case cases[] = {
        {"ORNIX-Programmiersoftware_v741.zip", true, 741},
        {"ORNIX-Programmiersoftware_v7_41.zip", true, 7},
        {"ORNIX-Programmiersoftware.zip", true, 100},
        {"ORNIX-Programmiersoftware_vX.zip", true, 100},
        {"ORNIX-Programmiersoftware_v741.exe", false, 741},
        {"ornix-programmiersoftware_v741.zip", false, 100},
        {"a/ORNIX-Programmiersoftware_v741.zip", false, 100},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsUpdateArchiveName(c.name), c.accepted) << c.name;
        // ReadServerVersion leaves its argument alone when it finds no version, so the start value
        // 100 comes back.
        int v = 100;
        ReadServerVersion(c.name, v);
        EXPECT_EQ(v, c.version) << c.name;
    }
    // The major number counts hundreds: 7.40 gives 7 * 100 + 40 = 740, and 10.05 gives 1005. Text
    // around the number is skipped, and a text without one gives 0.
    EXPECT_EQ(VersionNumber("Version 7.40"), 740);
    EXPECT_EQ(VersionNumber("V 10.05 beta"), 1005);
    EXPECT_EQ(VersionNumber("keine"), 0);
}

}  // namespace
}  // namespace test
