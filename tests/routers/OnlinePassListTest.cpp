// The output tabs of the online routing page: ticking in the pass list, its
// refusals and questions, remapping, the output stream and bypass outputs.
#include "OnlineRoutingTestSupport.h"
#include "harness/TypeText.h"
#include "cards/common/TreeCursor.h"
#include "cards/routers/OfflineRouting.h"
#include "resources/resource_ids.h"
#include "shell/controls/CLabel.h"
#include "shell/controls/TexteingabeDlg.h"

namespace {

using namespace onlinetest;

// Input A: the small stream plus a scrambled service 0x0103 (PMT 0x0110,
// video 0x0111, ECM 0x0120 of CA system 0x0B00) and an EMM 0x0300 of 0x0B00.
Input ScrambledStream() {
    // SmallStream supplies the two unscrambled-style services 0x0101 and 0x0102 at table indices 0
    // and 1, with the transport stream id given here.
    Input in = SmallStream(0x0401);
    // Appending puts the service at index 2, behind the two of the small stream. Its streams then
    // stand in the order PMT, video, ECM, so the tests reach the ECM as StreamItem(0, 2, 2).
    // Inserting it elsewhere would shift those indices.
    in.services.push_back({0x0103, 1, "Pay", {2}, 0x0110, 0, {0x0111}, {}, {{0x0B00, 0x0120}}});
    in.emms = {{0x0B00, 0x0300}};
    // Besides the PIDs of the new service and the EMM, this adds 0x0001 and 0x0014, the DVB PIDs
    // of CAT and TDT, which belong to no service.
    in.pids.insert(in.pids.end(), {0x0110, 0x0111, 0x0120, 0x0300, 0x0001, 0x0014});
    return in;
}

// The tests drive the real page through notifications and timer ticks, and read the result from
// two places: the tree controls and the global tables g_inputServices and g_inputPids, both
// indexed [output][input]. The card records keep their content from one Run to the next within a
// test, so whatever a case writes to them beforehand is what the page loads.
class PassListTest : public OnlineRoutingTest {
protected:
    PassListTest() {
        Prepare(0, 248, 248);
        UseInputs(0, {0, 1});
        // The simulated stream card counts its inputs from 1: inputs[1] is what the page calls
        // input A, at index 0 of the global tables, and inputs[2] is input B.
        Stream(0).inputs[1] = ScrambledStream();
        Stream(0).inputs[2] = SmallStream(0x0402);
        // Output A passes everything of input A (drop filter without entries).
        Card(0, 0).SetU8(CardRecord::kCardType, 248);
    }
    // The tree item of a stream (service s, stream j) or a PID entry of output o's input A.
    static ui::TreeItem StreamItem(int o, int s, int j) {
        // The tables hold the tree handle as a plain pointer, so it is cast back rather than
        // dereferenced. It means something once the page has built its tree, which is why the
        // tests look items up inside Run.
        return reinterpret_cast<ui::TreeItem>(g_inputServices[o][0].services[s].streams[j].treeItem);
    }
    static ui::TreeItem ServiceItem(int o, int s) {
        return reinterpret_cast<ui::TreeItem>(g_inputServices[o][0].services[s].treeItem);
    }
    // Returns 0 for a PID the table does not list, the same value that stands for "no item", so a
    // test can assert on it before clicking. The tests that switch views call this after PidView,
    // when the items of that view exist.
    static ui::TreeItem PidItem(int o, uint16_t pid) {
        const InputPidTable& p = g_inputPids[o][0];
        for (int k = 0; k < p.count; ++k)
            if (p.entries[k].pid == pid) return reinterpret_cast<ui::TreeItem>(p.entries[k].treeItem);
        return 0;
    }
    // A reference cannot express a miss, so an unlisted PID yields the first entry. Use it for
    // PIDs the input is known to carry, and PidItem where presence itself is in question.
    static StreamEntry& PidEntry(int o, uint16_t pid) {
        InputPidTable& p = g_inputPids[o][0];
        for (int k = 0; k < p.count; ++k)
            if (p.entries[k].pid == pid) return p.entries[k];
        return p.entries[0];
    }
    // The lambda keeps its own copy of the handle and answers with it for whichever tree asks. It
    // stays installed until the next PointAt or SetTreeCursor; 0 places the pointer over no item.
    static void PointAt(ui::TreeItem item) {
        cards::SetTreeCursor([item](ui::TreeCtrl&) { return item; });
    }
    // A click that toggles an item's box, served by the next tick.
    static void Click(OnlineRouting& page, OutputRoutingPage& out, ui::TreeItem item, bool check) {
        // The pointer must be on the item before the notification goes out, because the
        // notification itself names no item. The box is changed first, as the control would do it,
        // so the page finds the new state already there and has to put the old one back when it
        // refuses.
        PointAt(item);
        out.PassTree().SetCheck(item, check);
        out.SendNotify(IDC_OUT_PASS_TREE, ui::Notify::Clicked);
        page.OnTimer(106);
    }
    // A click on an item's text, after which the pointer goes to the button "Remapping".
    static void ChooseAndPressRemapping(OnlineRouting& page, OutputRoutingPage& out, ui::TreeItem item) {
        // No box is changed here, which is what distinguishes this from Click. The extra tick with
        // the pointer over nothing plays the way to the button: the choice made by the click has
        // to survive it, otherwise the press would find no item to remap.
        PointAt(item);
        out.SendNotify(IDC_OUT_PASS_TREE, ui::Notify::Clicked);
        page.OnTimer(106);
        PointAt(0);
        page.OnTimer(106);
        out.SendNotify(IDC_OUT_REMAP, ui::Notify::Clicked);
        page.OnTimer(106);
    }
    static void PidView(OnlineRouting& page, OutputRoutingPage& out) {
        // The radio button is set by hand because the notification alone does not move the mark.
        // The tick afterwards lets the page switch the tree, so PID items can be used as soon as
        // this returns.
        out.CheckRadioButton(IDC_OUT_SERVICE_VIEW, IDC_OUT_PID_VIEW, IDC_OUT_PID_VIEW);
        out.SendNotify(IDC_OUT_PID_VIEW, ui::Notify::Clicked);
        page.OnTimer(106);
    }
    void Run(std::function<void(OnlineRouting&, OutputRoutingPage&)> fn) {
        // A pointer set in an earlier Run stays installed and would return an item of a tree that
        // no longer exists. Tests that call Run in a loop depend on this reset.
        cards::SetTreeCursor([](ui::TreeCtrl&) { return ui::TreeItem(0); });
        RunOnline(0, [fn](RouterSheet&, OnlineRouting& page) {
            // The stream information is read and one tick served before the test body starts, so
            // tables and trees are filled when fn gets output A's page.
            page.ReadStreamInfo();
            page.OnTimer(106);
            fn(page, page.OutputPage(0));
        });
    }
};

TEST_F(PassListTest, TheRootTicksAndUnticksItsWholeInput) {
    Run([&](OnlineRouting& page, OutputRoutingPage& out) {
        InputServiceTable& t = g_inputServices[0][0];
        // The fixture leaves output A with a drop filter that has no entries. Such a filter drops
        // nothing, so the root starts out ticked.
        ASSERT_EQ(t.rootPassed, 1);
        // A remap is planted directly in the table, without the prompt, to see whether unticking
        // the root also removes it from the service.
        t.services[0].idRemapped = 1;
        t.services[0].newServiceId = 0x0999;
        Click(page, out, reinterpret_cast<ui::TreeItem>(t.rootItem), false);
        for (int s = 0; s < t.serviceCount; ++s) {
            EXPECT_EQ(t.services[s].passed, 0);
            EXPECT_FALSE(out.PassTree().GetCheck(ServiceItem(0, s)));
            for (int j = 0; j < t.services[s].streamCount; ++j) EXPECT_EQ(t.services[s].streams[j].passed, 0);
        }
        EXPECT_EQ(t.services[0].idRemapped, 0);
        // The plain text without an arrow shows that the item was rewritten after the remap was
        // cleared, not just the table.
        EXPECT_EQ(out.PassTree().GetItemText(ServiceItem(0, 0)), QStringLiteral("0x0101 - Eins"));
        EXPECT_EQ(out.PassTree().GetItemTextColor(ServiceItem(0, 0)), QColor(Qt::black));
        Click(page, out, reinterpret_cast<ui::TreeItem>(t.rootItem), true);
        // The loop covers every stream of every service, the PMTs and the ECM included: unlike a
        // click on such a stream itself, the root may switch them along with their services.
        for (int s = 0; s < t.serviceCount; ++s)
            for (int j = 0; j < t.services[s].streamCount; ++j) EXPECT_TRUE(out.PassTree().GetCheck(StreamItem(0, s, j)));
        EXPECT_EQ(out.PassTree().GetItemTextColor(ServiceItem(0, 0)), kPassedGreen);
        EXPECT_TRUE(out.PassTree().IsItemBold(ServiceItem(0, 0)));
        // Stored at once into output A's blocks when the page is left.
        page.OnKillActive();
        // Bit 0 of the flags marks a drop filter. A ticked root is stored as "everything but the
        // entries", an unticked one as "nothing but the entries".
        EXPECT_EQ(ServiceFilterOf(CardStream(0, 0), 0, 0).U8(ServiceFilterBlock::kFlags) & 1, 1);
    });
}

TEST_F(PassListTest, RefusalsOfPmtAndEcmAndTheCatBlock) {
    struct Case {
        const char* name;
        int service, stream;
        QString message;
        bool catEditing;
        bool expectedCheck;
    } cases[] = {
        {"PMT", 0, 0, QStringLiteral("Die PMT eines Services kann nicht gedropt werden!"), false, true},
        {"ECM", 2, 2, QStringLiteral("Die ECM-PID eines Services kann nicht manuell gepasst oder gedropt werden!\n\n"
                                     "Bitte benutzen Sie hierfür die CAT-Konfiguration!"), false, true},
    };
    // Every case gets its own Run, so it starts from the selection stored in the card record and
    // not from the marks the previous case left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run([&](OnlineRouting& page, OutputRoutingPage& out) {
            // The message has to be announced before the click, because the box appears while
            // Click serves its tick.
            desktop.ExpectMessageBox(c.message, QStringLiteral("Information"));
            Click(page, out, StreamItem(0, c.service, c.stream), false);
            // Click has just cleared the box, so finding it ticked proves that the page restored
            // it after the message.
            EXPECT_EQ(out.PassTree().GetCheck(StreamItem(0, c.service, c.stream)), c.expectedCheck);
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
        });
    }
    // CAT editing on, CA system not selected: the ECM stays unticked under a ticked service.
    SiConfigOf(CardStream(0, 0), 0).Set(SiConfigRecord::kFlags, SiConfigRecord::kCatEditing);
    Run([&](OnlineRouting&, OutputRoutingPage& out) {
        EXPECT_TRUE(out.PassTree().GetCheck(ServiceItem(0, 2)));
        EXPECT_FALSE(out.PassTree().GetCheck(StreamItem(0, 2, 2)));
        // Being blocked is a mark of its own in the stream entry, which explains an unticked box
        // below a service that passes.
        EXPECT_EQ(g_inputServices[0][0].services[2].streams[2].blocked, 1);
    });
}

TEST_F(PassListTest, EmmsFollowScrambledServicesWhileTheCatIsAuto) {
    // With caching on and the CAT editing flag left clear, the page itself decides which EMMs
    // pass.
    SiConfigOf(CardStream(0, 0), 0).Set(SiConfigRecord::kFlags, SiConfigRecord::kSiPsiCaching);
    Run([&](OnlineRouting& page, OutputRoutingPage& out) {
        // The EMM 0x0300 belongs to CA system 0x0B00, the one that service 0x0103 names for its
        // ECM. As long as that service passes, receivers need the EMM too, and it is marked
        // without being ticked by hand.
        EXPECT_EQ(PidEntry(0, 0x0300).passed, 1);
        EXPECT_EQ(PidEntry(0, 0x0300).streamType, kStreamTypeEmm);
        Click(page, out, ServiceItem(0, 2), false);   // the scrambled service off
        EXPECT_EQ(PidEntry(0, 0x0300).passed, 0);
        EXPECT_EQ(PidEntry(0, 0x0300).referenced, 0);
        // The untick happened in the service view. Switching afterwards shows that the PID view is
        // drawn from the same marks.
        PidView(page, out);
        EXPECT_FALSE(out.PassTree().GetCheck(PidItem(0, 0x0300)));
        EXPECT_EQ(out.PassTree().GetItemText(PidItem(0, 0x0300)), QStringLiteral("PID (0x0300 - EMM (CAS_ID 0x0B00)"));
    });
}

TEST_F(PassListTest, PidViewQuestionsAndFixedSiTables) {
    // With caching on, the card handles the PAT itself. The last case relies on this: its tick
    // belongs to the SI configuration, and a click changes nothing.
    SiConfigOf(CardStream(0, 0), 0).Set(SiConfigRecord::kFlags, SiConfigRecord::kSiPsiCaching);
    // An empty message means that no box is expected. The answer is what the simulated user
    // presses, so PID 0x0102 appears twice: No keeps the tick, Yes removes it.
    struct Case {
        const char* name;
        uint16_t pid;
        QString message;
        int answer;
        bool expectedCheck;
    } cases[] = {
        {"PMT", 0x0100, QStringLiteral("Die PID (0x0100) ist die PMT eines Services und kann nicht gedropt werden!"), ui::IDOK, true},
        {"ECM", 0x0120, QStringLiteral("Die PID (0x0120) ist die ECM eines Services und kann nicht gedropt werden!"), ui::IDOK, true},
        {"EMM", 0x0300, QStringLiteral("Die PID (0x0300) ist die EMM eines Transportstroms und kann nicht gedropt werden!"), ui::IDOK, true},
        {"used, No", 0x0102, QStringLiteral("Die PID (0x0102) wird von einem Service referenziert!\n\nDrop-Filter setzen?"), ui::IDNO, true},
        {"used, Yes", 0x0102, QStringLiteral("Die PID (0x0102) wird von einem Service referenziert!\n\nDrop-Filter setzen?"), ui::IDYES, false},
        {"PAT follows the SI configuration", 0x0000, QString(), 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run([&](OnlineRouting& page, OutputRoutingPage& out) {
            PidView(page, out);
            // PidItem returns 0 for a missing PID, and a click at 0 would leave the tick
            // untouched, just like a refusal. The check keeps the two apart.
            ASSERT_NE(PidItem(0, c.pid), 0u);
            if (!c.message.isEmpty()) desktop.ExpectMessageBox(c.message, QStringLiteral("Information"), std::nullopt, c.answer);
            Click(page, out, PidItem(0, c.pid), false);
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            EXPECT_EQ(out.PassTree().GetCheck(PidItem(0, c.pid)), c.expectedCheck);
            // PID 0x0102 is the audio stream at index 3 of service 0x0101, not the service that
            // has the same number as its id. Dropping it in the PID view must also clear the mark
            // of that stream in the service table.
            if (c.answer == ui::IDYES) { EXPECT_EQ(g_inputServices[0][0].services[0].streams[3].passed, 0); }
        });
    }
}

TEST_F(PassListTest, RemappingAPidAndRefusingAnInvalidValue) {
    Run([&](OnlineRouting& page, OutputRoutingPage& out) {
        // Nothing chosen: the pointer over an item at the press does not count.
        PointAt(StreamItem(0, 0, 3));
        page.OnTimer(106);
        EXPECT_EQ(out.PassTree().GetSelectedItem(), ui::TreeItem(0));
        desktop.ExpectMessageBox(QStringLiteral("Bitte wählen Sie eine Service-ID oder Service-PID aus!"), QStringLiteral("Information"));
        out.SendNotify(IDC_OUT_REMAP, ui::Notify::Clicked);
        page.OnTimer(106);

        // The item chosen with a click stays chosen while the pointer goes to the button.
        // A service id takes hex digits only: letters leave the text empty, which removes
        // the remap instead of remapping to 0x0000.
        const ui::TreeItem first = ServiceItem(0, 0);
        const QString before = out.PassTree().GetItemText(first);
        // The handler is queued before the button is pressed, since the dialog runs inside the
        // tick that serves the press. It returns IDOK with an empty text, which is a valid answer
        // and not a cancel.
        desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [](TexteingabeDlg& d) {
            EXPECT_EQ(d.prompt, QStringLiteral("Neue Service-ID (hex):"));
            test::TypeText(d, IDC_TEXTEINGABE_INPUT, QStringLiteral("QQ"));
            EXPECT_EQ(d.GetItemText(IDC_TEXTEINGABE_INPUT), QString());
            return ui::IDOK;
        });
        ChooseAndPressRemapping(page, out, first);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(out.PassTree().GetSelectedItem(), first);
        EXPECT_EQ(g_inputServices[0][0].services[0].idRemapped, 0);
        EXPECT_EQ(out.PassTree().GetItemText(first), before);
        // Four hex digits: "10000" is the 1000 typed, not the 0000 of its low 16 bits.
        desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [](TexteingabeDlg& d) {
            test::TypeText(d, IDC_TEXTEINGABE_INPUT, QStringLiteral("10000"));
            return ui::IDOK;
        });
        ChooseAndPressRemapping(page, out, first);
        EXPECT_EQ(g_inputServices[0][0].services[0].idRemapped, 1);
        // The field stops after four characters, so the last 0 is not taken and the value is
        // 0x1000. Cutting the number instead of the text would have given 0x0000.
        EXPECT_EQ(g_inputServices[0][0].services[0].newServiceId, 0x1000);

        // A double click on a stream opens the prompt for the stream under the pointer.
        const ui::TreeItem audio = StreamItem(0, 0, 3);
        // Here the pointer alone picks the stream: the service chosen above is still the last one
        // clicked, and the double click must not fall back on it.
        PointAt(audio);
        desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [](TexteingabeDlg& d) {
            EXPECT_EQ(QString::fromLatin1(d.caption), QStringLiteral("Remapping für Service-PID (0x0102)"));
            EXPECT_EQ(d.prompt, QStringLiteral("Neue Service-PID (hex):"));
            // The Q is swallowed while typing, which leaves "1ff". The page reads it as 0x01FF and
            // writes it with four upper-case digits.
            test::TypeText(d, IDC_TEXTEINGABE_INPUT, QStringLiteral("1Qff"));
            return ui::IDOK;
        });
        out.SendNotify(IDC_OUT_PASS_TREE, ui::Notify::DblClick);
        page.OnTimer(106);
        EXPECT_EQ(out.PassTree().GetItemText(audio), QStringLiteral("(0x0102 ==> 0x01FF) - Audio MPEG-2 (deu)"));
        // The prompt was opened from the service view, yet the remap is also found in the PID
        // table. That shared entry is why both views show the same new PID.
        EXPECT_EQ(PidEntry(0, 0x0102).remapped, 1);
        EXPECT_EQ(PidEntry(0, 0x0102).newPid, 0x01FF);
        // The PID view shows the same remap.
        PidView(page, out);
        EXPECT_EQ(out.PassTree().GetItemText(PidItem(0, 0x0102)), QStringLiteral("PID (0x0102 ==> 0x01FF)"));

        // 0x2000 is no PID: the message, and the remap is gone.
        desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [](TexteingabeDlg& d) {
            EXPECT_EQ(QString::fromLatin1(d.caption), QStringLiteral("Remapping für PID (0x0102)"));
            // "2000" has four valid hex digits and so passes the filter of the input field. PIDs
            // have 13 bits and end at 0x1FFF, so the value can be refused only after OK.
            test::TypeText(d, IDC_TEXTEINGABE_INPUT, QStringLiteral("2000"));
            return ui::IDOK;
        });
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene PID (0x2000) ist ungültig!\n\nZulässige PID-Werte: 0x0001 bis 0x1FFF"),
                                 QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        ChooseAndPressRemapping(page, out, PidItem(0, 0x0102));
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        // The refused value does not leave the former remap to 0x01FF in force: the PID goes out
        // under its own number again.
        EXPECT_EQ(PidEntry(0, 0x0102).remapped, 0);
        EXPECT_EQ(out.PassTree().GetItemText(PidItem(0, 0x0102)), QStringLiteral("PID (0x0102)"));
    });
}

TEST_F(PassListTest, OutputStreamTreeAndLabels) {
    // Output B passes input B; output A input A: no conflicts; then input B joins output A too.
    Run([&](OnlineRouting& page, OutputRoutingPage& out) {
        EXPECT_TRUE(TreeText(out.StreamTree()).startsWith(QStringLiteral("TS-ID:0x")));
        EXPECT_TRUE(TreeText(out.StreamTree()).contains(QStringLiteral("[A] - 0x0101 - Eins")));
        EXPECT_FALSE(out.LabelOf(IDC_OUT_CONFLICT).IsVisible());
        // The input buttons have consecutive ids from IDC_OUT_INPUT_A on, so adding 1 selects
        // input B and adding 3 names the last of the four.
        out.CheckRadioButton(IDC_OUT_INPUT_A, IDC_OUT_INPUT_A + 3, IDC_OUT_INPUT_A + 1);
        out.SendNotify(IDC_OUT_INPUT_A + 1, ui::Notify::Clicked);
        page.OnTimer(106);
        const ui::TreeItem root = reinterpret_cast<ui::TreeItem>(g_inputServices[0][1].rootItem);
        // Input A gave the output its identity; input B's is offered. Both PATs pass.
        desktop.ExpectMessageBox(QStringLiteral("Möchten Sie die TS-ID und ON-ID von diesem Eingang übernehmen?"),
                                 QStringLiteral("Information"), ui::MB_YESNO, ui::IDNO);
        // Both boxes come up during the one click below, so both have to be announced before it,
        // together with their answers.
        desktop.ExpectMessageBox(QStringLiteral("Achtung, es sind doppelte SI-/PSI-Tabellen im Ausgangstrom enthalten!"),
                                 QStringLiteral("Fehler in der TSR-Konfiguration!"), ui::MB_OK | ui::MB_ICONWARNING);
        Click(page, out, root, true);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        // The user answered No, so the output keeps 0x0401 from input A. Yes would have meant the
        // 0x0402 of input B.
        EXPECT_EQ(CardStream(0, 0).U16(S::StreamId(4) + S::kIdTsId), 0x0401);
        // The warning comes once while the duplicates stay.
        out.changeRequest = 1;
        page.OnTimer(106);
        EXPECT_TRUE(out.LabelOf(IDC_OUT_CONFLICT).IsVisible());
        // Both inputs are built from the small stream and so carry the same service ids, 0x0101
        // among them. With both passing, the output would contain each of those ids twice.
        EXPECT_EQ(out.LabelOf(IDC_OUT_CONFLICT).GetText(), QStringLiteral(">>> SID-Konflikt! <<<"));
        EXPECT_EQ(out.StreamTree().GetItemTextColor(out.StreamTree().GetChildItem(out.StreamTree().GetRootItem())),
                  QColor(255, 0, 0));
    });
}

TEST_F(PassListTest, ABypassedOutputShowsItsInputUnchanged) {
    CardStream(0, 0).SetU8(S::kAsiOutputA, 1);   // output C carries input A
    // Offset 0xDC holds the permitted rate of output C in thousandths of a Mbps, so 50000 stands
    // for 50 Mbps.
    CardStream(0, 0).SetU32(0xDC, 50000);
    Run([&](OnlineRouting& page, OutputRoutingPage&) {
        ASSERT_GE(page.OutputSheet().GetPageCount(), 3);
        // Output C is the third tab, index 2. It is filled once it is the active page and a tick
        // has been served, so both steps come before any look at its trees.
        page.OutputSheet().SetActivePage(2);
        page.OnTimer(106);
        OutputRoutingPage& c = page.OutputPage(2);
        EXPECT_EQ(TreeText(c.StreamTree()), QStringLiteral("Bypass: Eingang A\n"));
        // The item has to come from output C's own tables, [2][0]. The handles of output A belong
        // to another tree.
        const ui::TreeItem item = reinterpret_cast<ui::TreeItem>(g_inputServices[2][0].services[0].treeItem);
        Click(page, c, item, false);
        // A bypass hands the input through as it is, so there is nothing to deselect: the tick
        // returns and the status line stays empty.
        EXPECT_TRUE(c.PassTree().GetCheck(item));
        EXPECT_EQ(page.GetItemText(IDC_ONLINE_STATUS), QString());
    });
}

TEST_F(PassListTest, ANewerCardIsAskedForTypesAndLanguages) {
    // The first two versions are decimal and sit on both sides of the limit: 20 gets no language,
    // 21 does. 0x20 is 32 and confirms that later versions count as newer, too.
    struct Case {
        uint8_t software;
        int requestByte;
        QString audio;
    } cases[] = {{20, 0xC0, QStringLiteral("(0x0102) - Audio MPEG-2")},
                 {21, 0xF0, QStringLiteral("(0x0102) - Audio MPEG-2 (deu)")},
                 {0x20, 0xF0, QStringLiteral("(0x0102) - Audio MPEG-2 (deu)")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.software);
        // The version has to be in place before Run, because the page chooses its form of request
        // while it reads the stream information.
        unit.cards[0].identity[2] = c.software;
        // The simulated card collects requests across runs. Without clearing them, the loop below
        // would also compare the requests of the previous case with the byte of this one.
        Stream(0).requests.clear();
        Run([&](OnlineRouting&, OutputRoutingPage& out) {
            EXPECT_EQ(out.PassTree().GetItemText(StreamItem(0, 0, 3)), c.audio);
        });
        for (const auto& r : Stream(0).requests)
            if (r.tag == 0x41) { EXPECT_EQ(r.value.at(1), c.requestByte); }
    }
}

TEST_F(PassListTest, ItemStyles) {
    // The rows pin down the rules. A passed item is green, in the darker shade when alternate is
    // set and dimmed is not; an unpassed one is black, or grey when dimmed. It is bold if it
    // passes undimmed or if bold is asked for. So {1, 0, 1, 0, 0} is green but not bold.
    struct Case {
        int passed, underline, dimmed, alternate, bold;
        QColor color;
        bool isBold;
    } cases[] = {
        {1, 0, 0, 0, 0, QColor(0, 176, 80), true},     {1, 1, 0, 1, 0, QColor(47, 79, 47), true},
        {1, 0, 1, 0, 0, QColor(0, 176, 80), false},    {1, 0, 1, 1, 1, QColor(0, 176, 80), true},
        {0, 0, 0, 1, 0, QColor(Qt::black), false},     {0, 1, 1, 0, 0, QColor(144, 144, 144), false},
        {0, 0, 0, 0, 1, QColor(Qt::black), true},
    };
    Run([&](OnlineRouting&, OutputRoutingPage& out) {
        CTreeCtrlColor& tree = out.PassTree();
        const ui::TreeItem item = ServiceItem(0, 0);
        for (const Case& c : cases) {
            // The same item is restyled for every row, so a style that failed to reset what the
            // row before had set would show up here.
            SetTreeItemStyle(tree, item, c.passed, c.underline, c.dimmed, c.alternate, c.bold);
            EXPECT_EQ(tree.GetItemTextColor(item), c.color) << c.passed << c.dimmed << c.alternate << c.bold;
            EXPECT_EQ(tree.IsItemBold(item), c.isBold) << c.passed << c.dimmed << c.alternate << c.bold;
            EXPECT_EQ(tree.IsItemUnderline(item), c.underline != 0);
        }
    });
}

TEST_F(PassListTest, OutputCWithoutServicesShowsOnlyThePermittedRate) {
    CardStream(0, 0).SetU32(0xDC, 38000);
    // A pass filter without entries lets nothing through. Clearing the drop flag for all four
    // inputs therefore leaves output C empty, where a drop filter would pass everything.
    for (int i = 0; i < 4; ++i) ServiceFilterOf(CardStream(0, 0), 2, i).SetDropFilter(false);
    Run([&](OnlineRouting& page, OutputRoutingPage&) {
        ASSERT_GE(page.OutputSheet().GetPageCount(), 3);
        page.OutputSheet().SetActivePage(2);
        page.OnTimer(106);
        OutputRoutingPage& c = page.OutputPage(2);
        // The rates are declared valid by hand, so that the labels can be tested without waiting
        // for a measurement. The tree is then rebuilt directly instead of by a tick.
        page.Engine().ratesValid = true;
        page.BuildOutputStreamTree(c, true);
        EXPECT_TRUE(c.LabelOf(IDC_OUT_PERMITTED).IsVisible());
        EXPECT_EQ(c.LabelOf(IDC_OUT_PERMITTED).GetText(), QStringLiteral("Zulässige Datenrate:\n38.000 Mbps"));
        // Without any routed service there is no reserve to report, so the permitted rate stands
        // alone.
        EXPECT_FALSE(c.LabelOf(IDC_OUT_RESERVE).IsVisible());
        EXPECT_FALSE(c.LabelOf(IDC_OUT_OVERFLOW).IsVisible());
        EXPECT_EQ(TreeText(c.StreamTree()), QString());
    });
}

TEST_F(PassListTest, TheProgramNamesStayUntilAReadAndThenFollowTheRoutedServices) {
    Card(0, 0).SetAnsi(CardRecord::kProgramNames.Entry(0), "Geplant");
    // Run is not used here because it reads the stream information before the body starts, and
    // this test needs the state before that first read.
    RunOnline(0, [&](RouterSheet&, OnlineRouting& page) {
        page.OnTimer(106);
        EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kProgramNames.Entry(0)), "Geplant");
        page.ReadStreamInfo();
        // The planned name gives way to the names of the services that pass, in table order:
        // "Eins" at index 0 and the scrambled "Pay" at index 2.
        EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kProgramNames.Entry(0)), "Eins");
        EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kProgramNames.Entry(2)), "Pay");
    });
}

// A router without output C (both option bits) or D (the first) keeps no
// filter or remap for the output it lacks: storing the page empties them,
// whatever an earlier fitting left there.
TEST_F(PassListTest, AnOutputTheRouterLacksIsStoredEmpty) {
    struct Case {
        uint8_t options, options2;
        bool hasC;
    } cases[] = {{1, 1, false}, {1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "output C " << c.hasC);
        CardStreamRecord& s = CardStream(0, 0);
        s.SetU8(CardStreamRecord::kStreamOptions, c.options);
        s.SetU8(CardStreamRecord::kStreamOptions2, c.options2);
        // Old filters are planted for the outputs the router lacks. The extra condition ends the
        // inner loop at once for output C when the router has one, so nothing is planted there.
        for (int o : {2, 3})
            for (int i = 0; i < 4 && !(o == 2 && c.hasC); ++i) {
                ServiceFilterOf(s, o, i).SetCount(1);
                // 0x0777 is an id that the inputs do not carry. Storing normally keeps such
                // entries for services that are absent at the moment, so a count of 0 below can
                // only come from emptying the output.
                ServiceFilterOf(s, o, i).SetWholeService(0, 0x0777);
                PidFilterOf(s, o, i).SetCount(1);
                PidFilterOf(s, o, i).SetPid(0, 0x0777);
            }
        Run([](OnlineRouting& page, OutputRoutingPage&) { page.Store(); });
        for (int o : {2, 3}) {
            if (o == 2 && c.hasC) continue;
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(ServiceFilterOf(s, o, i).Count(), 0) << "output " << o << " input " << i;
                EXPECT_EQ(PidFilterOf(s, o, i).Count(), 0) << "output " << o << " input " << i;
            }
        }
    }
}

TEST_F(PassListTest, ASelectionIsStoredAndProgrammed) {
    NextRun([&](RouterSheet& e) {
        e.Sheet().SetActivePage(e.OnlinePageIndex());
        // The cast to a reference throws if the page is of another type, so the test stops here
        // instead of working on a wrong object.
        auto& page = dynamic_cast<OnlineRouting&>(e.OnlinePage());
        page.ReadStreamInfo();
        page.OnTimer(106);
        OutputRoutingPage& out = page.OutputPage(0);
        // Output A drops service 0x0102 of input A.
        Click(page, out, ServiceItem(0, 1), false);
        desktop.AllowMessageBox(QString(), ui::IDOK);
        e.Program();
    });
    Details(0);
    const ServiceFilterBlock& sf = ServiceFilterOf(CardStream(0, 0), 0, 0);
    // The root stays ticked, so the block is a drop filter and lists just the exception: one entry
    // for the service that was unticked, none for the others.
    ASSERT_EQ(sf.Count(), 1);
    EXPECT_EQ(sf.ServiceId(0), 0x0102);
    const sim::StreamCard::Record* sent = Stream(0).Find(0x81, 1, 1);
    ASSERT_NE(sent, nullptr);
    EXPECT_GT(sent->value.size(), 8u);
    // The offline routing lists what the online page ticked.
    const OfflineLists lists = OfflineListsOf(CardStream(0, 0), 0, 0, false);
    EXPECT_TRUE(lists.drop);
    EXPECT_EQ(lists.services, (std::vector<uint16_t>{0x0102}));
}

}  // namespace
