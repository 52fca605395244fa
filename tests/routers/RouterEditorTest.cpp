// The router editors end to end: opened through the planning window's
// dispatch, reading, programming and restarting the simulated router cards.
#include "RouterTestSupport.h"
#include "cards/common/OutputTab.h"
#include "cards/routers/TsCardStatus.h"
#include "planning/MtpPassword.h"
#include "sim/RouterCards.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

using namespace routerstest;

// Each case puts its tuner codes into the simulated card and the planned project, reads once, and
// compares the requested record tags with a fixed list. Order and repeats both count, since the
// lists are compared element by element.
TEST_F(RouterEditorTest, ReadAsksForTheRecordsOfTheFamilyInOrder) {
    struct Case {
        int type;
        uint8_t tunerA, tunerB;
        // The tags after the leading 4 follow the tuner codes. On type 248, code 0x00 gives 72,
        // 0x04 gives 75, 0x05 gives 73 and 0x15 gives 74, first for tuner A and then for B.
        std::vector<int> tags;
    } cases[] = {
        {248, 0x00, 0x00, {4, 72, 72, 75, 75, 71, 71, 71, 71, 69, 69, 70, 70, 76, 129, 130, 131, 132, 133, 134, 32, 2}},
        // ASI inputs A and B
        {248, 0x04, 0x04, {4, 75, 75, 75, 75, 71, 71, 71, 71, 69, 69, 70, 70, 76, 129, 130, 131, 132, 133, 134, 32, 2}},
        // multi-standard front end: DVB-C on A, DVB-T on B
        {248, 0x05, 0x15, {4, 73, 74, 75, 75, 71, 71, 71, 71, 69, 69, 70, 70, 76, 129, 130, 131, 132, 133, 134, 32, 2}},
        {193, 0x00, 0x00, {4, 16, 72, 72, 72, 72, 71, 71, 71, 71, 69, 69, 76, 129, 130, 131, 132, 137, 137, 133, 134, 32, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The arguments are the slot, the planned type and the installed type. Both types are
        // equal here, because a read of a differing card asks whether to adopt it and closes the
        // editor.
        Prepare(1, c.type, c.type);
        // The card keeps the tuner codes it reports.
        State(1).Put(4, {c.tunerA, c.tunerB, 0, 0, 0, 0});
        // Cleared so that RequestedTags sees only what the editor asks for from here on.
        State(1).requests.clear();
        // The project has to hold the same kind of tuner as the card reports. With code 0x05 on
        // the card and a satellite code in the project, the read would end this editor and open
        // another.
        CardStream(0, 1).SetU8(S::kTunerA, c.tunerA);
        NextRun([&](RouterSheet& e) {
            e.Read();
            ExpectIdle(e);
        });
        // NextRun only queues the function; it runs inside Details, when the editor opens. The
        // checks below therefore see the state after the editor has closed.
        Details(1);
        EXPECT_EQ(RequestedTags(1), c.tags);
        EXPECT_EQ(CountCommand(CmdReadCard), 1);
        EXPECT_EQ(CountCommand(CmdReadCardStatus), 1);
        // Only the router card has an online mode: switched on by the read, off by the close.
        EXPECT_EQ(OnlineSwitches(1), (c.type == 248 ? std::vector<int>{1, 0} : std::vector<int>{}));
    }
}

// Programs a card that stays busy longer than the editor is willing to wait, so the number of
// status reads and the simulated time both come from the editor's own limit. The table sent is
// then checked for its record order.
TEST_F(RouterEditorTest, ProgramSendsOneTableAndTheRecordAndPollsWhileTheInputsRestart) {
    for (Family f : {Family::Router, Family::FourChannel}) {
        SCOPED_TRACE(TypeOf(f));
        Prepare(0, TypeOf(f), TypeOf(f));
        // Input A in use, so that its missing signal shows in the status.
        CardStream(0, 0).SetU16(S::InputOptionWord(0), kInputFrontendActive);
        Card(0, 0).SetU8(CardRecord::kParamsStored, 1);
        State(0).busyPollsAfterWrite = 10;   // busy through all six polls
        uint32_t elapsed = 0;
        NextRun([&](RouterSheet& e) {
            // Taken inside the run, so that time spent on opening the editor does not count
            // towards the programming time.
            const uint32_t start = clock.Now();
            e.Program();
            elapsed = clock.Now() - start;
            ExpectIdle(e);
            EXPECT_EQ(e.OnlinePage().settleAllowanceMs, 15000u);
        });
        Details(0);
        // The card would report busy ten times, so the editor gives up after its sixth poll rather
        // than on a clear answer.
        EXPECT_EQ(State(0).statusReads, 6);
        // 4,000 and 6,000 ms while the card restarts, then 4,000 ms between the polls.
        EXPECT_GE(elapsed, 4000u + 6000u + 5 * 4000u);
        // Six polls have five pauses between them: 4,000 + 6,000 + 5 * 4,000 = 30,000 ms at the
        // least. A further pause would reach 34,000 ms and fail here.
        EXPECT_LT(elapsed, 4000u + 6000u + 6 * 4000u);
        EXPECT_EQ(CountCommand(CmdWriteCard), 1);
        // Tables of other kinds may stand in the same list, so the ones to count are picked by
        // their first byte, which is 3 for the configuration.
        const std::vector<sim::Bytes> config = [&] {
            std::vector<sim::Bytes> out;
            for (const sim::Bytes& t : State(0).tables)
                if (t[0] == 3) out.push_back(t);
            return out;
        }();
        // An assertion that ends the test, because config[0] is read below and must exist.
        ASSERT_EQ(config.size(), 1u);
        // Records in their order, a run of one tag (its outputs and inputs) counted once.
        std::vector<int> tags;
        // Only neighbours are merged: 4, 72, 72, 75, 75 becomes 4, 72, 75. A tag that came back
        // after a different one would be listed again and break the comparison.
        for (int tag : TableTags(config[0]))
            if (tags.empty() || tags.back() != tag) tags.push_back(tag);
        // The four-channel card has the extra records 16 and 137 and lacks 75 and 70; the other
        // tags come in the same order for both families.
        const std::vector<int> expected =
            f == Family::Router ? std::vector<int>{4, 72, 75, 71, 69, 70, 76, 129, 130, 131, 132, 133, 8, 32, 134, 9}
                                : std::vector<int>{4, 16, 72, 71, 69, 76, 129, 130, 131, 132, 137, 133, 8, 32, 134, 9};
        EXPECT_EQ(tags, expected);
    }
}

// The counterpart to the test above: only input B is in use, and the card stops reporting the
// restart before the poll limit is reached.
TEST_F(RouterEditorTest, PollingStopsOnceNoInputReportsTheRestart) {
    Prepare(0, 248, 248);
    CardStream(0, 0).SetU16(S::InputOptionWord(1), kInputFrontendActive);
    Card(0, 0).SetU8(CardRecord::kParamsStored, 1);
    State(0).busyPollsAfterWrite = 2;
    NextRun([](RouterSheet& e) { e.Program(); });
    Details(0);
    // Two busy answers and the first clear one make three status reads, where the limit would have
    // allowed six.
    EXPECT_EQ(State(0).statusReads, 3);
}

// Covers four runs, a read and a programming for both families. The message has to come from
// either path, and the editor must be idle again afterwards.
TEST_F(RouterEditorTest, CardThatDoesNotAnswerGivesOneMessage) {
    for (Family f : {Family::Router, Family::FourChannel})
        for (bool program : {false, true}) {
            SCOPED_TRACE(program);
            Prepare(0, TypeOf(f), TypeOf(f));
            unit.cards[0].notAnswering = true;
            NextRun([&](RouterSheet& e) {
                program ? e.Program() : e.Read();
                ExpectIdle(e);
            });
            // Registered before Details, because the box is raised while the queued function is
            // running. The check for pending expectations then proves that it really appeared.
            desktop.ExpectMessageBox(kNotAnswering, QStringLiteral("Information!"));
            Details(0);
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
        }
}

// With the password flag set and the lock closed, the program button first opens the password
// dialog. Cancelling it must leave both the phase text and the head end untouched.
TEST_F(RouterEditorTest, RefusedPasswordEndsTheProgramSilently) {
    Prepare(0, 248, 248);
    g_project.SetU8(ProjectBlock::kMtpPasswordSet, 1);
    g_mtpUnlocked = 0;
    NextRun([&](RouterSheet& e) {
        // A marker text: if programming had begun and written a phase, the marker would no longer
        // be there after the click.
        e.SetItemText(cards::IDC_CARD_PHASE, QStringLiteral("vorher"));
        e.ButtonItem(routers::kRouterFrame.program).Click();
        EXPECT_EQ(e.GetItemText(cards::IDC_CARD_PHASE), QStringLiteral("vorher"));
        EXPECT_TRUE(headEnd.requests.empty());
    });
    // The password dialog opens inside the editor's run, so its answer must be in place before
    // Details starts that run.
    desktop.OnModal(IDD_PASSWORTEINGABE, [](ui::Dialog&) { return ui::IDCANCEL; });
    Details(0);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    // The flag lives in the global project block, so the test takes it back itself.
    g_project.SetU8(ProjectBlock::kMtpPasswordSet, 0);
}

// Checks the rule first by direct calls and then through the editor. An output passes if it has a
// drop filter or if its identifiers are set by hand; on the router card it also passes when
// switched off.
TEST_F(RouterEditorTest, DropFilterCheckNamesTheFirstOutputWithoutOne) {
    struct Case {
        Family family;
        bool dropA, dropB;
        bool offA;      // output A switched off
        bool manualA;   // output A's TS-ID/ON-ID set by hand
        int expected;   // output named, -1 none
    } cases[] = {
        {Family::Router, true, true, false, false, -1},
        {Family::Router, false, true, false, false, 0},
        {Family::Router, true, false, false, false, 1},
        {Family::Router, false, true, true, false, -1},
        {Family::Router, false, true, false, true, -1},
        {Family::FourChannel, false, true, true, false, 0},   // no on/off test on the four-channel cards
        {Family::FourChannel, false, true, false, true, -1},
    };
    for (const Case& c : cases) {
        // No installed type is needed, as these cases call the check directly and never open the
        // editor.
        Prepare(0, TypeOf(c.family), 0);
        SetDrop(0, 0, c.dropA);
        SetDrop(0, 1, c.dropB);
        // Bit 0x10 of the card flags switches output A off. This exempts it on the router card,
        // but the four-channel case with the same bit still expects output 0 to be named.
        if (c.offA) Card(0, 0).SetU8(CardRecord::kFlags, 0x10);
        // Stream identifier 4 belongs to output A. A flag of 1 marks its TS-ID and ON-ID as set by
        // hand.
        CardStream(0, 0).SetU32(S::StreamId(4) + S::kIdFlag, c.manualA ? 1 : 0);
        EXPECT_EQ(routers::OutputWithoutDropFilter(0, 0, c.family), c.expected);
    }
    // A drop filter through another input counts too.
    Prepare(0, 248, 0);
    SetDrop(0, 0, false);
    // The arguments of ServiceFilter are the output and then the input, so this gives output A its
    // drop filter through input D.
    CardStream(0, 0).SetU8(S::ServiceFilter(0, 3) + ServiceFilterBlock::kFlags, ServiceFilterBlock::kDropFilter);
    EXPECT_EQ(routers::OutputWithoutDropFilter(0, 0, Family::Router), -1);

    // The editor's check stops OK and programming before anything is sent.
    Prepare(0, 248, 248);
    SetDrop(0, 1, false);
    // Both ways out of the editor are tried in one run. Each raises its own box, the refused OK
    // leaves the dialog running, and no request reaches the head end.
    NextRun([&](RouterSheet& e) {
        e.Program();
        ExpectIdle(e);
        e.OnOK();
        EXPECT_TRUE(e.IsModalRunning());
        EXPECT_TRUE(headEnd.requests.empty());
    });
    // The first box answers Program and the second OnOK, so two expectations are needed for the
    // same text.
    desktop.ExpectMessageBox(QStringLiteral("für den Ausgang B!"), kDropTitle, ui::MB_OK | ui::MB_ICONWARNING);
    desktop.ExpectMessageBox(QStringLiteral("für den Ausgang B!"), kDropTitle);
    Details(0);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// Type 193 is planned and 194 is in the slot. The title of the message counts cards from one, so
// slot 2 is named as the third card, and no write command may follow.
TEST_F(RouterEditorTest, InstalledTypeOtherThanPlannedStopsTheProgram) {
    Prepare(2, 193, 194);
    NextRun([](RouterSheet& e) {
        e.Program();
        ExpectIdle(e);
    });
    desktop.ExpectMessageBox(kMismatch, QStringLiteral("3. Einsteckkarte"), ui::MB_OK | ui::MB_ICONWARNING);
    Details(2);
    EXPECT_EQ(CountCommand(CmdWriteCard), 0);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// One call of Details runs two editors here. The first asks whether to adopt the installed type
// and closes on yes; the second finds g_rereadCard set and does the read on its timer tick.
TEST_F(RouterEditorTest, AdoptingClosesAndTheNewEditorReadsOnItsFirstTick) {
    Prepare(0, 193, 194);
    NextRun([](RouterSheet& e) {
        e.Read();
        EXPECT_FALSE(e.IsModalRunning());
    });
    desktop.ExpectMessageBox(kAdoptQuestion, ui::IDYES);
    // Queued for the second editor. The tick must clear the flag along with reading, or each later
    // tick would find it still set.
    NextRun([&](RouterSheet& e) {
        EXPECT_EQ(g_rereadCard, 1);
        e.OnTimer(TiCardRefresh);
        EXPECT_EQ(g_rereadCard, 0);
        EXPECT_EQ(CountCommand(CmdReadCard), 1);
    });
    Details(0);
    // The planned type 193 has been replaced by the installed 194.
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), 194);
}

TEST_F(RouterEditorTest, RestartTakesTenStepsAndSaysSo) {
    Prepare(0, 248, 248);
    NextRun([&](RouterSheet& e) {
        const uint32_t start = clock.Now();
        e.ButtonItem(routers::kRouterFrame.restart).Click();
        // Ten steps of 1,700 ms take 17,000 ms. The upper bound of 18,700 ms rules out an eleventh
        // step.
        EXPECT_GE(clock.Now() - start, 10 * 1700u);
        EXPECT_LT(clock.Now() - start, 11 * 1700u);
        ExpectIdle(e);
        EXPECT_EQ(e.OnlinePage().measurementStops, 1);
        EXPECT_EQ(e.OnlinePage().newsCheckDisarms, 1);
        EXPECT_EQ(e.OnlinePage().settleAllowanceMs, 15000u);
    });
    desktop.ExpectMessageBox(QStringLiteral("Die Karte wurde neu gestartet!"), QStringLiteral("Information"), ui::MB_OK);
    Details(0);
    // Guards the call of front() below, which needs at least one table.
    ASSERT_FALSE(State(0).tables.empty());
    const sim::Bytes& restart = State(0).tables.front();
    // A restart is a table of kind 6 holding the single record 5, unlike the configuration, which
    // is of kind 3.
    EXPECT_EQ(restart[0], 6);
    EXPECT_EQ(TableTags(restart), std::vector<int>{5});
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// Three sessions in a row: one with a read, closed by OK, and two without a read, closed by OK and
// by Cancel. Only the first may switch the online mode.
TEST_F(RouterEditorTest, ClosingSwitchesTheOnlineModeOffOnlyWhileItIsOn) {
    // After a read: once, on OK.
    Prepare(0, 248, 248);
    NextRun([](RouterSheet& e) {
        e.Read();
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    Details(0);
    EXPECT_EQ(OnlineSwitches(0), (std::vector<int>{1, 0}));
    EXPECT_EQ(g_cardOnlineMode, 0);
    // Already off: nothing on OK or Cancel.
    State(0).tables.clear();
    NextRun([](RouterSheet& e) { e.OnOK(); });
    Details(0);
    NextRun([](RouterSheet& e) { e.OnCancel(); });
    Details(0);
    // The list was emptied after the first session, so any table here would come from one of the
    // two sessions that never switched the mode on.
    EXPECT_TRUE(State(0).tables.empty());
}

// Setting layoutChange does nothing by itself; the next timer tick ends the editor and requests a
// new one. That one starts on page 0, although the first stood on page 1.
TEST_F(RouterEditorTest, LayoutChangeReopensTheRouterEditorOnItsHardwarePage) {
    Prepare(0, 248, 248);
    NextRun([](RouterSheet& e) {
        EXPECT_EQ(e.Sheet().GetActiveIndex(), 1);   // opens on the input page
        e.layoutChange = true;
        e.OnTimer(TiCardRefresh);
        EXPECT_FALSE(e.IsModalRunning());
        EXPECT_EQ(g_reopenCardEditor, 1);
    });
    NextRun([&](RouterSheet& e) {
        // The request is already used up when the new editor runs, so closing it does not open yet
        // another.
        EXPECT_EQ(g_reopenCardEditor, 0);
        EXPECT_EQ(e.Sheet().GetActiveIndex(), 0);
        EXPECT_TRUE(headEnd.requests.empty());
    });
    Details(0);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// Compares the page resources in tab order. Only the router's second page depends on the tuner:
// 272 for satellite and ASI codes, 284 for the multi-standard code 0x15. The four-channel card has
// five pages whatever the code.
TEST_F(RouterEditorTest, PagesByFamilyAndTuner) {
    struct Case {
        int type;
        uint8_t tunerA;
        std::vector<int> resources;
    } cases[] = {
        {248, 0x00, {248, 272, 232, 246, 233, 241}},
        {248, 0x04, {248, 272, 232, 246, 233, 241}},
        {248, 0x15, {248, 284, 232, 246, 233, 241}},
        {193, 0x05, {259, 260, 246, 233, 241}},   // never the multi-standard page
    };
    for (const Case& c : cases) {
        Prepare(0, c.type, c.type);
        CardStream(0, 0).SetU8(S::kTunerA, c.tunerA);
        NextRun([&](RouterSheet& e) {
            std::vector<int> resources;
            for (int k = 0; k < e.Sheet().GetPageCount(); ++k) resources.push_back(e.Sheet().GetPage(k)->ResourceId());
            EXPECT_EQ(resources, c.resources);
            EXPECT_EQ(g_outputTab, 0);
        });
        Details(0);
    }
}

// Programming and OK both have to leave code 0x15 alone, in the project as well as in what is
// sent.
TEST_F(RouterEditorTest, MultiStandardTunerCodeSurvivesOkAndProgramming) {
    Prepare(0, 248, 248);
    Card(0, 0).SetU8(CardRecord::kParamsStored, 1);
    CardStream(0, 0).SetU8(S::kTunerA, 0x15);
    CardStream(0, 0).SetU8(S::kTunerB, 0x15);
    NextRun([](RouterSheet& e) {
        e.Program();
        e.OnOK();
    });
    Details(0);
    EXPECT_EQ(CardStream(0, 0).U8(S::kTunerA), 0x15);
    std::vector<int> tags;
    for (const sim::Bytes& t : State(0).tables)
        if (t[0] == 3) tags = TableTags(t);
    // The next line takes the first three elements, so a shorter list must end the test here.
    ASSERT_GE(tags.size(), 3u);
    // Code 0x15 on both tuners gives record 74 twice, where satellite codes would give 72.
    EXPECT_EQ(std::vector<int>(tags.begin(), tags.begin() + 3), (std::vector<int>{4, 74, 74}));
}

TEST_F(RouterEditorTest, ErrorInfoReadsTheStatusAgainAndListsTheFailingBlocks) {
    Prepare(0, 248, 248);
    // The last four bytes are two pairs, 0x00/0x03 and 0x80/0x01. Each pair has two bits set,
    // which is why each message lists two blocks.
    State(0).status = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x03, 0x80, 0x01};
    desktop.ExpectMessageBox(QStringLiteral("Demodulator 2\nDemodulator 1"), QStringLiteral("Fehlerinfo (0x00/0x03)"),
                             ui::MB_OK | ui::MB_ICONINFORMATION);
    desktop.ExpectMessageBox(QStringLiteral("SRAM Interface 1\nHF-Converter A"), QStringLiteral("Fehlerinfo (0x80/0x01)"));
    // The last argument chooses the byte pair, 0 for the first and 1 for the second. Each call
    // fetches the status anew, hence two status reads in total.
    EXPECT_EQ(routers::ShowCardErrorInfo(&dlg, 0, 0, 0), 0);
    EXPECT_EQ(routers::ShowCardErrorInfo(&dlg, 0, 0, 1), 0);
    EXPECT_EQ(State(0).statusReads, 2);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(RouterEditorTest, ReadThatChangesTheKindOfTunerReopensWithTheFittingInputPage) {
    struct Case {
        uint8_t planned, reported;
        int resource;   // input page after the read
        bool reopens;
    } cases[] = {
        {0x05, 0x00, 272, true},    // a multi-standard card in the project, a satellite card in the slot
        {0x00, 0x15, 284, true},
        {0x00, 0x04, 272, false},   // satellite to ASI: the same page shows both
    };
    for (const Case& c : cases) {
        // Puts both codes into one number: planned 0x05 and reported 0x00 give 5 * 256 + 0 = 1280.
        SCOPED_TRACE(c.planned * 256 + c.reported);
        Prepare(0, 248, 248);
        CardStream(0, 0).SetU8(S::kTunerA, c.planned);
        sim::SetRouterCardInService(unit.cards[0], State(0));
        // Stored after the card has been put in service, so that the tuner codes of the case are
        // the ones it reports.
        State(0).Put(4, {c.reported, c.reported, 0, 0, 0, 0});
        NextRun([&](RouterSheet& e) {
            ASSERT_EQ(e.Sheet().GetPage(1)->ResourceId(), c.planned == 0x05 ? 284 : 272);
            e.Read();
            EXPECT_EQ(e.IsModalRunning(), !c.reopens);
            EXPECT_EQ(g_reopenCardEditor, c.reopens ? 1 : 0);
        });
        // A second function is queued only where a second editor opens; otherwise nothing would
        // ever run it.
        if (c.reopens)
            NextRun([&](RouterSheet& e) {
                EXPECT_EQ(g_reopenCardEditor, 0);
                EXPECT_EQ(e.Sheet().GetActiveIndex(), 1);   // the page shown at the read
                EXPECT_EQ(e.Sheet().GetPage(1)->ResourceId(), c.resource);
                e.OnOK();
                EXPECT_FALSE(e.IsModalRunning());
            });
        Details(0);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(CountCommand(CmdReadCard), 1);   // the editor that opens again reads nothing
        if (c.reported == 0x00) {
            // The satellite tuning read stays as read: 27.50 MS/s, DVB-S2, input in use.
            EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kInputSymbolRate).value, 0x2750);
            // Search mode 2 shifted to bit 2 is 8, and the input switch adds bit 0, so the word is
            // 0x0009.
            EXPECT_EQ(CardStream(0, 0).U16(S::InputOptionWord(0)), (2 << 2) | kInputFrontendActive);
        }
    }
}

// The project starts with no drop filter and no input in use, and the read has to bring both from
// the card. Programming and OK then go through without a box.
TEST_F(RouterEditorTest, CardsReadFromTheSimulatedHeadEndCloseAndProgramWithoutTheDropFilterMessage) {
    for (Family f : {Family::Router, Family::FourChannel}) {
        SCOPED_TRACE(TypeOf(f));
        Prepare(0, TypeOf(f), TypeOf(f));
        // A fresh project: no input in use, every filter a pass filter.
        for (int i = 0; i < 4; ++i) CardStream(0, 0).SetU16(S::InputOptionWord(i), 0);
        for (int o = 0; o < 2; ++o) SetDrop(0, o, false);
        sim::SetRouterCardInService(unit.cards[0], State(0));
        NextRun([&](RouterSheet& e) {
            e.Read();
            EXPECT_EQ(routers::OutputWithoutDropFilter(0, 0, f), -1);
            e.Program();
            EXPECT_EQ(CountCommand(CmdWriteCard), 1);
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        Details(0);
        // The read must have switched inputs A and B on again, after all four words were set to 0
        // above.
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(CardStream(0, 0).U16(S::InputOptionWord(i)) & kInputFrontendActive) << i;
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

// Escape on whatever control of whatever page has the focus, and the close
// box, end the editor, also while the drop-filter check keeps OK and
// programming from going on.
TEST_F(RouterEditorTest, EscapeAndTheCloseBoxAlwaysCloseTheEditor) {
    for (Family f : {Family::Router, Family::FourChannel}) {
        const int pages = f == Family::Router ? 6 : 5;
        // Page -1 stands for the close box; the others are page indexes, six for the router and
        // five for the four-channel card.
        for (int page = -1; page < pages; ++page) {
            SCOPED_TRACE(std::to_string(TypeOf(f)) + " page " + std::to_string(page));
            Prepare(0, TypeOf(f), TypeOf(f));
            SetDrop(0, 0, false);
            int focused = 0;
            NextRun([&](RouterSheet& e) {
                e.Read();
                if (page < 0) {
                    e.Widget()->close();
                } else {
                    e.Sheet().SetActivePage(page);
                    // Every control of the page that takes the focus, one after the other.
                    QWidget* host = e.Sheet().GetPage(page)->Widget();
                    for (QWidget* w : host->findChildren<QWidget*>()) {
                        // The events are delivered synchronously, so the editor has already ended
                        // here if the previous control let Escape through.
                        if (!e.IsModalRunning()) break;
                        // isVisibleTo asks about visibility relative to the page, so it also works
                        // where the page itself is not on screen.
                        if (!w->isVisibleTo(host) || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus) continue;
                        ++focused;
                        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                        QApplication::sendEvent(w, &escape);
                    }
                    // The first control must already end the editor. A count of 2 would mean that
                    // a control kept the key to itself, and 0 that the page offered nothing to
                    // press it on.
                    EXPECT_EQ(focused, 1);
                }
                EXPECT_FALSE(e.IsModalRunning());
            });
            Details(0);
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
        }
    }
}

}  // namespace
