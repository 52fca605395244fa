// Login to the bus controller over a loopback TCP connection, the
// connection commands and the LAN transport of the bus frames.
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include "LanTestSupport.h"
#include "harness/IpAddressCases.h"
#include "harness/TypeText.h"
#include "model/ProjectFile.h"

namespace {

using lantest::LanTest;

// A first login runs three exchanges in a fixed order: status, login, then the request for
// replace_status.txt. The test then picks the login frame apart byte by byte and finally shows
// that LoginBusController returns early while the socket is connected.
TEST_F(LanTest, LoginSendsStatusAndLoginThenFetchesReplaceStatus) {
    ASSERT_TRUE(started);
    EXPECT_EQ(Login(), ResOk);
    EXPECT_TRUE(g_lanSocket.IsOpen());
    EXPECT_EQ(g_lanSocket.connected, 1);
    EXPECT_EQ(Commands(), (std::vector<int>{LanStatus, LanLogin, LanOpenFile}));
    EXPECT_EQ(nk4.openedFiles, std::vector<std::string>{"replace_status.txt"});

    // Frame 0 is the status request, so index 1 is the login. Its 60 bytes carry 57 in byte 2,
    // that is the total less three. The user name starts at byte 6 and ends with a zero at byte
    // 11, the password starts at byte 21, and the check byte comes last.
    const sim::Bytes& login = nk4.frames[1];
    ASSERT_EQ(login.size(), 60u);
    EXPECT_EQ(login[2], 57);
    EXPECT_EQ(login[3], 242);
    // The header sum is taken modulo 256. Here 57 + 242 = 299 leaves 43, so bytes 4 and 5 together
    // have to supply 213. The cast is needed because the addition itself runs in int and would
    // give a multiple of 256 instead of 0.
    EXPECT_EQ(uint8_t(login[2] + login[3] + login[4] + login[5]), 0) << "header check";
    EXPECT_EQ(std::string(login.begin() + 6, login.begin() + 11), "admin");
    EXPECT_EQ(login[11], 0);
    EXPECT_EQ(std::string(login.begin() + 21, login.begin() + 27), "geheim");
    // The program version travels as three 16-bit numbers, high byte first: 0,7 then 0,40 then 0,0
    // is 7.40.0.
    EXPECT_EQ(sim::Bytes(login.begin() + 53, login.begin() + 59), (sim::Bytes{0, 7, 0, 40, 0, 0}));
    EXPECT_EQ(BusCheckByte(login.data(), 2, 58), login[59]);
    EXPECT_EQ(g_replacementsPending, 0);   // the controller has no replace_status.txt
    EXPECT_EQ(g_onlinePaneDirty, 1);
    EXPECT_EQ(g_lanSocket.closed, 0);

    // Connected: a second login sends nothing and shows nothing.
    EXPECT_EQ(LoginBusController(nullptr), ResOk);
    // Still the three frames of the first login. No dialog was announced for the second call
    // either.
    EXPECT_EQ(nk4.frames.size(), 3u);
}

// One row of the login table: setUp changes the simulated controller away from the accepted
// defaults, and the remaining fields say what LoginBusController has to return and show. The icon
// only counts when there is a message, since it is combined with MB_OK for the expected box.
struct LoginCase {
    const char* name;
    std::function<void(sim::BusControllerSim&)> setUp;
    int result;
    const char* message;   // nullptr: none
    unsigned icon;
};

TEST_F(LanTest, LoginResultsAndTheirMessages) {
    // The program logs in as 7.40. A required 6.99 passes because the lower major decides before
    // the minors are compared, while 7.41 is refused. With sendVersion off, the 7.99 set in the
    // simulator has no effect. The last two rows are refused because of bits in the status flags,
    // 0x01 and 0x04, each with its own result and text.
    const LoginCase cases[] = {
        {"accepted with the same version", [](auto& c) { c.requiredVersion[1] = 40; }, ResOk, nullptr, 0},
        {"accepted with an older major", [](auto& c) { c.requiredVersion[0] = 6, c.requiredVersion[1] = 99; }, ResOk,
         nullptr, 0},
        {"accepted without version", [](auto& c) { c.sendVersion = false, c.requiredVersion[1] = 99; }, ResOk,
         nullptr, 0},
        {"newer minor required", [](auto& c) { c.requiredVersion[1] = 41; }, ResVersionRejected,
         "Bitte verwenden Sie die Version 7.41 oder höher", ui::MB_ICONINFORMATION},
        {"wrong password", [](auto& c) { c.password = "anders"; }, ResLoginRejected,
         "Benutzername oder Passwort ungültig!", ui::MB_ICONWARNING},
        {"updates running", [](auto& c) { c.statusFlags = 0x01; }, ResUpdateRunning,
         "Zur Zeit werden Updates auf dem NK 4 ausgeführt!", ui::MB_ICONINFORMATION},
        {"initialisation running", [](auto& c) { c.statusFlags = 0x04; }, ResControllerBusy,
         "Initialisierungen oder\nErsatzschaltungen", ui::MB_ICONINFORMATION},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous round leaves the socket open, even after a refusal. Without this Close the
        // next LoginBusController could take the connection as standing and return ResOk without
        // asking the controller.
        g_lanSocket.Close();
        {
            // The settings are shared with the running simulator, so they change under its mutex.
            // The inner scope gives the lock back before the login needs the simulator's answers.
            std::lock_guard<std::mutex> lock(nk4.mutex);
            nk4.password = "geheim";
            nk4.sendVersion = true;
            nk4.statusFlags = 0;
            nk4.requiredVersion[0] = 7;
            nk4.requiredVersion[1] = 40;
            // Runs after the defaults are restored, so each row differs from an accepted login
            // only by its own change. Otherwise the flag 0x01 of the update row would still be set
            // in the row after it.
            c.setUp(nk4);
        }
        ExpectLoginDialog();
        if (c.message) desktop.ExpectMessageBox(QString::fromUtf8(c.message), QString(), ui::MB_OK | c.icon);
        EXPECT_EQ(LoginBusController(nullptr), c.result);
        EXPECT_TRUE(g_lanSocket.IsOpen()) << "the tick closes it";
        // A refused login does not close the socket itself. It only sets the closed mark, so a
        // maintainer must expect IsOpen() to be true together with a failed result.
        EXPECT_EQ(g_lanSocket.closed, c.result == ResOk ? 0 : 1);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

TEST_F(LanTest, CancelledDialogAndRefusedConnection) {
    // Cancelling ends the login before a connection is opened, so no message box is expected here.
    // The refused connection below does show one, with address and port.
    desktop.OnModal<NK_Login>(IDD_NK_LOGIN, [](NK_Login&) { return ui::IDCANCEL; });
    EXPECT_EQ(LoginBusController(nullptr), ResLoginCancelled);
    EXPECT_FALSE(g_lanSocket.IsOpen());

    nk4.Stop();   // nobody listens any more
    ExpectLoginDialog();
    desktop.ExpectMessageBox(QStringLiteral("Es konnte keine LAN-Verbindung zu\n127.0.0.1 (Port 2001)\nhergestellt werden!"),
                             QString(), ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(LoginBusController(nullptr), ResNoConnection);
    EXPECT_FALSE(g_lanSocket.IsOpen());
}

// Escape and the close box leave the login as its Cancel would: no
// connection, result 257.
TEST_F(LanTest, EscapeAndCloseBoxCancelTheLogin) {
    // The event can live on the stack because sendEvent delivers it synchronously and does not
    // take ownership.
    const std::function<void(QWidget*)> ways[] = {
        [](QWidget* w) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &escape);
        },
        [](QWidget* w) { w->close(); },
    };
    for (const auto& leave : ways) {
        // The handler returns no dialog result of its own. The ResLoginCancelled below therefore
        // has to come from the way the dialog was left. It is registered anew for each way.
        desktop.OnModal<NK_Login>(IDD_NK_LOGIN, [&](NK_Login& d) { leave(d.Widget()); });
        EXPECT_EQ(LoginBusController(nullptr), ResLoginCancelled);
        EXPECT_FALSE(g_lanSocket.IsOpen());
        EXPECT_TRUE(nk4.frames.empty());
    }
}

// When even the status stays unanswered, the login counts as a failed connection: same message as
// for a refused one, and the socket is closed at once instead of only being marked.
TEST_F(LanTest, SilentStatusClosesTheSocket) {
    nk4.Inject(sim::LanFault::Silent);
    ExpectLoginDialog();
    desktop.ExpectMessageBox(QStringLiteral("Es konnte keine LAN-Verbindung zu"));
    const uint32_t start = clock.Now();
    EXPECT_EQ(LoginBusController(nullptr), ResNoConnection);
    EXPECT_FALSE(g_lanSocket.IsOpen());
    // Together the two bounds pin the wait for the status answer to 5500 up to 5599 on the test
    // clock. The unsigned difference stays right even if the counter wraps.
    EXPECT_GE(clock.Now() - start, 5500u);
    EXPECT_LT(clock.Now() - start, 5600u);
}

// Here the controller has already answered the status, so the missing login answer gets its own
// result and text. The socket is left with the closed mark, unlike in the silent status case.
TEST_F(LanTest, DroppedLoginIsATimeout) {
    nk4.Inject(sim::LanFault::Drop, 1, LanLogin);   // the status passes, the login is never answered
    ExpectLoginDialog();
    desktop.ExpectMessageBox(QStringLiteral("Login-Timeout!"), QString(), ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(LoginBusController(nullptr), ResLoginTimeout);
    EXPECT_EQ(g_lanSocket.closed, 1);
}

TEST_F(LanTest, NextTimePartitionAsksBeforeTheLogin) {
    {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        nk4.statusFlags = 0x02;
        // Day, month, four-digit year, hour and minute without separators: 24 12 2023 15 30
        // becomes "24.12.2023 um 15:30 Uhr" in the question.
        nk4.nextPartition = "241220231530";
    }
    ExpectLoginDialog();
    desktop.ExpectMessageBox(QStringLiteral("Achtung, während einer Onlineverbindung wird keine Zeitpartagierung "
                                            "ausgeführt!\n\nNächste Zeitpartagierung am  24.12.2023 um 15:30 Uhr!\n\n"
                                            "NK 4 Login durchführen?"),
                             QString(), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    EXPECT_EQ(LoginBusController(nullptr), ResLoginDeclined);
    EXPECT_EQ(g_lanSocket.closed, 1);
    // Declining also clears the announced time, and the command list shows that the login frame
    // with the password was never sent.
    EXPECT_TRUE(g_nextTimePartitionText.isEmpty());
    EXPECT_EQ(Commands(), std::vector<int>{LanStatus});
}

TEST_F(LanTest, ProjectStampOfTheControllerIsCompared) {
    {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        // The stamp arrives as hexadecimal text in mixed case and has to equal the number
        // 0x1A2B3C4D stored in the project, so the first login passes without a question.
        nk4.projectStamp = "1a2B3c4D";
    }
    g_project.SetU32(ProjectBlock::kSaveTickCount, 0x1A2B3C4D);
    EXPECT_EQ(Login(), ResOk);
    EXPECT_EQ(g_controllerProjectStamp, 0x1A2B3C4Du);

    g_lanSocket.Close();
    // 1234 no longer matches the controller's stamp, which brings up the question. Answering No
    // ends the login as declined.
    g_project.SetU32(ProjectBlock::kSaveTickCount, 1234);
    ExpectLoginDialog();
    desktop.ExpectMessageBox(QStringLiteral("Achtung, das lokal geöffnete Projekt entspricht\nnicht dem auf dem NK-4 "
                                            "abgespeicherten Projekt!\n\nTrotzdem fortfahren?"),
                             QString(), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    EXPECT_EQ(LoginBusController(nullptr), ResLoginDeclined);
    EXPECT_EQ(g_lanSocket.closed, 1);

    // After an export the check is off until the next login.
    g_lanSocket.Close();
    // The stamps still differ, yet this login passes without a question because the check is off.
    // The login switches it on again, so the exemption holds for one login only.
    g_controllerProjectCheck = 0;
    EXPECT_EQ(Login(), ResOk);
    EXPECT_EQ(g_controllerProjectCheck, 1);
}

// With an empty user name the login skips both the status and the login frame and goes straight to
// fetching the replace status. The two controller settings also change the dialog: another title,
// another label for the password, and a locked user field.
TEST_F(LanTest, EmptyUserNameConnectsWithoutStatusOrLogin) {
    g_project.SetText(ProjectBlock::kLoginUser, QString());
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 2);
    g_busController.SetU8(BusControllerBlock::kModemType, 2);
    desktop.OnModal<NK_Login>(IDD_NK_LOGIN, [](NK_Login& d) {
        EXPECT_EQ(d.GetWindowText(), QStringLiteral("NK 3 (IP-Gateway) Login"));
        EXPECT_EQ(d.GetItemText(IDC_LOGIN_PASSWORD_LABEL), QStringLiteral("Ident.-Code:"));
        EXPECT_FALSE(d.Item(IDC_LOGIN_USER)->IsEnabled());
        return ui::IDOK;
    });
    EXPECT_EQ(LoginBusController(nullptr), ResOk);
    EXPECT_EQ(Commands(), std::vector<int>{LanOpenFile});   // only the replace status
}

TEST_F(LanTest, EnteredAddressReplacesTheStoredOne) {
    g_project.SetText(ProjectBlock::kBusControllerIp, QStringLiteral("10.0.0.7"));
    auto enterLoopback = [](NK_Login& d) {
        EXPECT_EQ(d.GetItemText(IDC_LOGIN_IP), QStringLiteral("10.0.0.7"));
        EXPECT_EQ(d.GetItemText(IDC_LOGIN_USER), QStringLiteral("admin"));
        d.SetItemText(IDC_LOGIN_IP, QStringLiteral("127.0.0.1"));
        return ui::IDOK;
    };
    const QString question = QStringLiteral("Die eingegebene IP-Adresse (127.0.0.1) entspricht nicht der in den "
                                            "Projektdaten hinterlegten IP-Adresse (10.0.0.7)!");
    desktop.OnModal<NK_Login>(IDD_NK_LOGIN, enterLoopback);
    desktop.ExpectMessageBox(question, QString(), ui::MB_OKCANCEL | ui::MB_ICONINFORMATION, ui::IDCANCEL);
    EXPECT_EQ(LoginBusController(nullptr), ResLoginCancelled);
    EXPECT_EQ(g_project.Text(ProjectBlock::kBusControllerIp), QStringLiteral("10.0.0.7"));

    desktop.OnModal<NK_Login>(IDD_NK_LOGIN, enterLoopback);
    desktop.ExpectMessageBox(question, QString(), ui::MB_OKCANCEL | ui::MB_ICONINFORMATION, ui::IDOK);
    EXPECT_EQ(LoginBusController(nullptr), ResOk);
    EXPECT_EQ(g_project.Text(ProjectBlock::kBusControllerIp), QStringLiteral("127.0.0.1"));
}

// A project without an address (0.0.0.0) shows an empty field: the keys typed
// into it are the address, taken without the question about a stored one.
TEST_F(LanTest, NoStoredAddressShowsAnEmptyField) {
    g_project.SetText(ProjectBlock::kBusControllerIp, QStringLiteral("0.0.0.0"));
    desktop.OnModal<NK_Login>(IDD_NK_LOGIN, [](NK_Login& d) {
        QLineEdit* edit = test::TypedLineEdit(d, IDC_LOGIN_IP);
        EXPECT_EQ(edit->text(), QString());
        // Puts the cursor at the end without selecting, so the keys are appended one by one as a
        // user would type them.
        edit->end(false);
        for (QChar ch : QStringLiteral("127.0.0.1")) test::TypeKey(edit, ch);
        return ui::IDOK;
    });
    EXPECT_EQ(LoginBusController(nullptr), ResOk);
    EXPECT_EQ(g_project.Text(ProjectBlock::kBusControllerIp), QStringLiteral("127.0.0.1"));
}

TEST_F(LanTest, LoginDialogRefusesIncompleteInput) {
    struct Input {
        const char* ip;
        const char* user;
        const char* password;
        bool accepted;
    };
    const Input inputs[] = {
        {"127.0.0.1", "admin", "geheim", true},
        {"127.0.0.0", "admin", "geheim", false},
        {"127.0.0.1", "", "geheim", false},
        {"127.0.0.1", "admin", "", false},
    };
    for (const Input& in : inputs) {
        SCOPED_TRACE(in.ip + std::string(" ") + in.user + " " + in.password);
        desktop.OnModal<NK_Login>(IDD_NK_LOGIN, [&](NK_Login& d) {
            d.SetItemText(IDC_LOGIN_IP, QString::fromLatin1(in.ip));
            d.SetItemText(IDC_LOGIN_USER, QString::fromLatin1(in.user));
            d.SetItemText(IDC_LOGIN_PASSWORD, QString::fromLatin1(in.password));
            d.OnOK();
            // An accepted input ends the modal loop inside OnOK, while a refused one keeps the
            // dialog open. The IDCANCEL returned below then gets the refused dialog closed.
            EXPECT_EQ(d.IsModalRunning(), !in.accepted);
            return ui::IDCANCEL;
        });
        // Announced before DoModal, because the box appears while the handler above is running
        // OnOK.
        if (!in.accepted)
            desktop.ExpectMessageBox(QStringLiteral("Bitte geben Sie eine gültige IP-Adresse, Benutzernamen und Passwort ein!"),
                                     QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
        LoginDialog().DoModal();
    }
}

// The login reads the address as the project data do: four parts of 0 to
// 255, or its own refusal, the dialog open and the focus back in the field.
TEST_F(LanTest, LoginAddressIsTakenAsTypedOrRefused) {
    for (const test::IpAddressCase& c : test::kIpAddressCases) {
        SCOPED_TRACE(c.text);
        // The dialog object is shared by all rounds. An address accepted earlier would otherwise
        // still be there when a refused case expects an empty one.
        LoginDialog().ipAddress.clear();
        desktop.OnModal<NK_Login>(IDD_NK_LOGIN, [&](NK_Login& d) {
            d.SetItemText(IDC_LOGIN_IP, QString::fromLatin1(c.text));
            d.SetItemText(IDC_LOGIN_USER, QStringLiteral("admin"));
            d.SetItemText(IDC_LOGIN_PASSWORD, QStringLiteral("geheim"));
            // The focus starts in another field, so finding it in the address field afterwards
            // proves that the refusal moved it.
            d.Item(IDC_LOGIN_PASSWORD)->SetFocus();
            // A case without a stored text is one the dialog must refuse.
            if (!c.stored)
                desktop.ExpectMessageBox(
                    QStringLiteral("Bitte geben Sie eine gültige IP-Adresse, Benutzernamen und Passwort ein!"),
                    QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
            d.OnOK();
            EXPECT_EQ(d.IsModalRunning(), !c.stored);
            if (!c.stored) {
                auto* edit = qobject_cast<QLineEdit*>(d.Item(IDC_LOGIN_IP)->Widget());
                EXPECT_EQ(d.Widget()->focusWidget(), edit);
                // The refusal selects the whole entry, so the next key typed replaces it.
                EXPECT_EQ(edit->selectedText(), QString::fromLatin1(c.text));
            }
            return ui::IDCANCEL;
        });
        LoginDialog().DoModal();
        EXPECT_EQ(LoginDialog().ipAddress, QString::fromLatin1(c.stored ? c.stored : ""));
    }
}

TEST_F(LanTest, LoginAddressFieldTakesFourNumbersAndThreePoints) {
    const struct {
        // Keys that do not fit are dropped one at a time and the rest is kept. In "10.0.0.7.8" the
        // fourth point goes, which joins the last digits to 78. In "1000.1.2.3" the fourth digit
        // of a part goes, and a comma is not taken as a point.
        const char *typed, *kept;
    } cases[] = {{"192.168.0.10", "192.168.0.10"}, {"1o.0.0.7", "1.0.0.7"}, {"10,1", "101"},
                 {"10.0.0.7.8", "10.0.0.78"},      {"1000.1.2.3", "100.1.2.3"}, {" -10.0.0.1", "10.0.0.1"}};
    desktop.OnModal<NK_Login>(IDD_NK_LOGIN, [&](NK_Login& d) {
        for (const auto& c : cases) {
            test::TypeText(d, IDC_LOGIN_IP, QString::fromLatin1(c.typed));
            EXPECT_EQ(d.GetItemText(IDC_LOGIN_IP), QString::fromLatin1(c.kept)) << c.typed;
        }
        return ui::IDCANCEL;
    });
    LoginDialog().DoModal();
}

TEST_F(LanTest, RemoteStartConfirmsTheDialogAtOnce) {
    LoginDialog().confirmAtOnce = true;
    // No handler acts on the dialog, so ResOk can only come from the dialog confirming itself. The
    // flag must be used up by this, or the next login would skip the user's input too.
    desktop.OnModal<NK_Login>(IDD_NK_LOGIN, nullptr);
    EXPECT_EQ(LoginBusController(nullptr), ResOk);
    EXPECT_FALSE(LoginDialog().confirmAtOnce);
}

TEST_F(LanTest, FramesTravelToTheHeadEndThroughTheController) {
    uint8_t version[2] = {};
    ExpectLoginDialog();
    // There is no separate login call: Transact finds no connection and runs the login itself,
    // which is why the dialog is announced first.
    EXPECT_EQ(Transact(CmdReadVersion, 0, version), ResOk);
    EXPECT_EQ(version[1], unit.version[1]);
    // Status, login and file request end at the controller; only the version request is passed on
    // to the head end.
    EXPECT_EQ(headEnd.requests.size(), 1u);

    // An answer split over several TCP writes is put together again.
    nk4.Inject(sim::LanFault::SplitWrites, 1, 4);
    // Cleared so that the second check cannot pass on the value left by the first answer.
    version[1] = 0;
    EXPECT_EQ(Transact(CmdReadVersion, 0, version), ResOk);
    EXPECT_EQ(version[1], unit.version[1]);
    // The second request reuses the connection, so status and login appear just once.
    EXPECT_EQ(Commands(), (std::vector<int>{LanStatus, LanLogin, LanOpenFile, CmdReadVersion, CmdReadVersion}));
}

TEST_F(LanTest, EchoOfTheRequestIsNotAnAnswer) {
    EXPECT_EQ(Login(), ResOk);
    nk4.Inject(sim::LanFault::Echo, 3);
    desktop.ExpectMessageBox(QStringLiteral("Gerät ist nicht eingeschaltet!"), QStringLiteral("Schnittstellenfehler!"),
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    // An echoed request has a valid frame form, so it has to be told apart from an answer. It ends
    // in its own result once the offer to repeat is declined.
    EXPECT_EQ(Transact(CmdReadVersion), ResLanEcho);
}

TEST_F(LanTest, SilenceAndAStaleAnswer) {
    EXPECT_EQ(Login(), ResOk);
    const BusFrame request = lantest::VersionRequest();
    BusFrame answer;
    nk4.Inject(sim::LanFault::Silent);
    const uint32_t start = clock.Now();
    // SendFrameLan is called directly, below Transact, so the silence comes back as a plain result
    // without a message box. The wait before giving up is at least 3100 on the test clock.
    EXPECT_EQ(SendFrameLan(request, answer), ResNoAnswer);
    EXPECT_GE(clock.Now() - start, 3100u);

    // A late answer still on the line is drained before the next request.
    nk4.Inject(sim::LanFault::SplitWrites, 1, 1);
    EXPECT_EQ(SendFrameLan(request, answer), ResOk);
    EXPECT_EQ(answer[4], CmdReadVersion);
}

TEST_F(LanTest, DroppedConnectionSetsTheClosedMark) {
    EXPECT_EQ(Login(), ResOk);
    const BusFrame request = lantest::VersionRequest();
    BusFrame answer;
    nk4.Inject(sim::LanFault::Drop);
    // A dropped connection gives the same result as mere silence. Only the closed mark tells a
    // caller that the connection itself is gone.
    EXPECT_EQ(SendFrameLan(request, answer), ResNoAnswer);
    EXPECT_EQ(g_lanSocket.closed, 1);
    EXPECT_TRUE(g_lanSocket.IsOpen()) << "the tick closes it";
}

// For generation 2 Transact does not start a login by itself, so no dialog is announced, and
// without a connection no frame reaches the controller.
TEST_F(LanTest, OtherGenerationsSendWithoutLogin) {
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 2);
    // Nobody connected: the bus reports the missing connection and asks to repeat.
    desktop.ExpectMessageBox(QStringLiteral("Es konnte keine Verbindung zu (127.0.0.1) hergestellt werden!"),
                             QStringLiteral("Schnittstellenfehler!"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    EXPECT_EQ(Transact(CmdReadVersion), ResNoConnection);
    EXPECT_TRUE(nk4.frames.empty());
}

TEST_F(LanTest, TraceShowsSendCountsButNeverThePassword) {
    g_traceFrames = 1;
    EXPECT_EQ(Login(), ResOk);
    ASSERT_GE(g_sentFrames.size(), 2);
    // The trace records the byte counts of the status and login frames, 6 and 60, in place of
    // their contents.
    EXPECT_EQ(g_sentFrames[0], QStringLiteral("Send = 6"));
    EXPECT_EQ(g_sentFrames[1], QStringLiteral("Send = 60"));
    EXPECT_TRUE(g_receivedFrames[1].startsWith(QStringLiteral("Send-Error= ")));
    QFile debug(programDir.FilePath(QStringLiteral("debug.txt")));
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
    const QByteArray text = debug.readAll();
    EXPECT_TRUE(text.contains("Send = 60"));
    EXPECT_FALSE(text.contains("geheim"));
    // The same password written as hyphenated hex bytes, in case the frame was dumped in that
    // form.
    EXPECT_FALSE(text.contains("67-65-68-65-69-6D"));
}

TEST(LanVersion, FirstThreeRunsOfDigits) {
    using V = std::array<int, 3>;
    EXPECT_EQ(ProgramVersionNumbers("Version 7.40"), (V{7, 40, 0}));
    EXPECT_EQ(ProgramVersionNumbers("V 1.2.3.4"), (V{1, 2, 3}));
    // A run of digits is cut after four: 12345 gives 1234, and the left-over 5 does not start a
    // number of its own. Missing numbers stay 0, and a fourth run is ignored.
    EXPECT_EQ(ProgramVersionNumbers("12345.6"), (V{1234, 6, 0}));
    EXPECT_EQ(ProgramVersionNumbers("ohne"), (V{0, 0, 0}));
}

// Above 240 the low nibble counts 128-byte blocks: each of its bits alone
// and all four, while the high nibble adds nothing.
TEST(LanLength, EscapeAbove240) {
    // 240 itself is still a plain length. From 0xF1 on the low nibble is multiplied by 128: 0xF4
    // gives 4 * 128 = 512, and 0xFF gives 15 * 128 = 1920, the largest length this form can
    // express.
    for (const auto& [l, real] : std::vector<std::pair<uint8_t, int>>{
             {3, 3}, {239, 239}, {240, 240}, {0xF1, 128}, {0xF2, 256}, {0xF4, 512}, {0xF8, 1024}, {0xFF, 1920}}) {
        EXPECT_EQ(LanRealLength(l), real) << int(l);
    }
}

}  // namespace
