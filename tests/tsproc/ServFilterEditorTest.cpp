// The service-filter editors of both families, opened through the planning
// window's dispatch against simulated service-filter cards: page sets,
// reopen, read, program, restart and the status labels.
#include <QWidget>
#include <functional>

#include "bus/BusTypes.h"
#include "cards/common/CardStatus.h"
#include "cards/routers/MultiStandardInput.h"
#include "cards/tsproc/Karte_ServFilter_Sheet.h"
#include "cards/tsproc/TsProcEditors.h"
#include "model/StreamBlocks.h"
#include "planning/PlanningGlobals.h"
#include "planning/TimerId.h"
#include "planning/UnitReadProgram.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "ServFilterTestSupport.h"
#include "shell/ShellGlobals.h"
#include "shell/controls/CLabel.h"
#include "sim/StreamCard.h"

namespace {

using servfilter::ServFilterSheet;
using S = CardStreamRecord;
using U = UnitStatusRecord;

// The expected message texts. The two texts about the card type differ by more than their use:
// reading asks with a line break in the sentence and accepts yes or no, programming reports the
// same words on one line with just an OK button, so they cannot share a constant.
const QString kNotAnswering = QStringLiteral("Diese Karte ist nicht ansprechbar!");
const QString kAdoptQuestion = QStringLiteral("Der ausgewählte Kartentyp entspricht nicht\ndem installierten Kartentyp!");
const QString kMismatch = QStringLiteral("Der ausgewählte Kartentyp entspricht nicht dem installierten Kartentyp!");
const QString kHardwareMessage = QStringLiteral("Die Hardwarekonfiguration wird von der installierten Einsteckkarte nicht");

// Fixture shared by the tests below. A test plans a slot with Prepare, registers what the next
// editor should do with NextRun, announces the expected message boxes and only then calls Details,
// which opens the editor. The checks inside a NextRun lambda therefore run during Details, after
// code that stands further down in the test. A final count of zero pending expectations shows that
// the registered steps really took place.
class ServFilterEditorTest : public servfiltertest::EditorTest {
protected:
    // The list holds the card types handed to the base fixture. The trace switch is a global, so
    // it is reset before the planning window opens and again in the destructor; the logbook test
    // leaves it set.
    ServFilterEditorTest() : EditorTest({149, 150, 151, 152, 153, 154, 155, 156, 192, 195, 196, 249, 250, 251, 252}) {
        g_traceFrames = 0;
        Open();
    }
    ~ServFilterEditorTest() override { g_traceFrames = 0; }

    // Plans the card and installs one of the given type (0: an empty slot).
    CardRecord& Prepare(int slot, int planned, int installed, uint8_t tunerA = 0, uint8_t options = 0) {
        // The type, tuner and options go straight into the planning records, without passing
        // through an editor page. Both tuner bytes receive the tunerA argument; a test that needs
        // them to differ has to write the stream record itself afterwards.
        CardRecord& c = Plan(0, slot, planned);
        c.SetAnsi(CardRecord::kOutputChannel, "K 21");
        CardStream(0, slot).SetU8(S::kTunerA, tunerA);
        CardStream(0, slot).SetU8(S::kTunerB, tunerA);
        CardStream(0, slot).SetU8(S::kStreamOptions, options);
        // A fresh card replaces the old one so that a changed identity, a restart count or a card
        // told not to answer does not carry over into the next case of a loop. Changes to the card
        // must therefore come after Prepare.
        unit.cards[size_t(slot)] = sim::SimCard();
        if (installed) {
            unit.InsertCard(slot, uint8_t(installed));
            // The card reports the tuners and options it was planned with.
            State(slot) = sim::StreamCard::CardState();
            State(slot).Put(4, {tunerA, tunerA, options, 0, 0, 0});
        }
        // Requests are counted from here on, so a loop can expect the same command count in each
        // of its cases.
        headEnd.requests.clear();
        return c;
    }
    sim::StreamCard::CardState& State(int slot) { return cards->State(unit.cards[size_t(slot)]); }

    // The next editor run; an editor still open afterwards is cancelled.
    void NextRun(std::function<void(ServFilterSheet&)> fn) {
        // The function is captured by value because it runs later, when the sheet opens, and the
        // parameter is gone by then. What the passed lambda itself captures by reference must live
        // until Details returns.
        desktop.OnModal<ServFilterSheet>(servfilter::IDD_SF_SHEET, [fn](ServFilterSheet& e) {
            fn(e);
            if (e.IsModalRunning()) e.OnCancel();
        });
    }
    // Slots count from 0 here and from 1 in the planning window, so Details(2) opens card 3. One
    // call can run two editors in a row when the first closes itself to be reopened; such tests
    // register two runs before it.
    void Details(int slot) {
        dlg.OpenCardEditor(slot + 1);
        Deliver();
    }
    // Called directly after an action to check that the phase text and the progress bar were
    // reset, including on the paths where the action stopped early.
    static void ExpectIdle(ServFilterSheet& e) {
        EXPECT_EQ(e.GetItemText(cards::IDC_CARD_PHASE), QString());
        EXPECT_EQ(e.Progress(cards::IDC_CARD_PROGRESS).GetPos(), 0);
    }
    // Tells the input pages apart by their class, as the cast yields null for a page of another
    // kind.
    static bool ShowsMultiStandardInput(ServFilterSheet& e) {
        return dynamic_cast<routers::Karte_Quad_SF_M_Input*>(e.InputPage()) != nullptr;
    }
    // Counts tables whose first byte is 3. The restart table begins with 6 and is left out, as are
    // empty transfers.
    int TablesSent(int slot) {
        int n = 0;
        for (const sim::Bytes& t : State(slot).tables) n += !t.empty() && t[0] == 3;
        return n;
    }
};

// --- Page sets ----------------------------------------------------------------------------

TEST_F(ServFilterEditorTest, PageSetFollowsTypeTunerAndCiHardware) {
    // The rows pin down which value decides. On type 250 the options 0x80 give a sixth page while
    // 0x40 leaves five. Tuner 0x05 brings the multi-standard page on type 249 but not on 153,
    // whereas 154 and 156 have that page with tuner 0 already.
    struct Case {
        int type;
        uint8_t tuner, options;
        int pages;
        bool multi;      // multi-standard input page
        int firstPage;   // shown when the editor opens
    } cases[] = {
        {196, 0x00, 0x00, 5, false, 1}, {249, 0x00, 0x00, 5, false, 1}, {249, 0x05, 0x00, 5, true, 1},
        {250, 0x00, 0x80, 6, false, 1}, {250, 0x00, 0x40, 5, false, 1}, {251, 0x25, 0x00, 5, true, 1},
        {149, 0x00, 0x00, 3, false, 0}, {153, 0x05, 0x00, 3, false, 0}, {154, 0x00, 0x00, 3, true, 0},
        {156, 0x00, 0x00, 3, true, 0},  {192, 0x00, 0x00, 4, false, 0}, {195, 0x00, 0x00, 4, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(int(c.tuner));
        Prepare(0, c.type, 0, c.tuner, c.options);
        // All four identifiers start with a recognisable value so that clearing can be told from
        // never having been set. For type 250 the first two must end as 0 and the other two stay
        // 0x1234; for type 192 all four must end as 0.
        for (int i = 0; i < 4; ++i) CardStream(0, 0).SetU16(S::StreamId(i) + S::kIdTsId, 0x1234);
        NextRun([&](ServFilterSheet& e) {
            EXPECT_EQ(e.Sheet().GetPageCount(), c.pages);
            EXPECT_EQ(e.Sheet().GetActiveIndex(), c.firstPage);
            EXPECT_EQ(ShowsMultiStandardInput(e), c.multi);
            EXPECT_EQ(e.Sheet().GetPage(e.InputIndex()), e.InputPage());
            EXPECT_EQ(e.Sheet().GetPage(e.OutputIndex()), e.Output());
            // On the cards that are not quad the hardware page takes index 0, which is why those
            // rows open on page 1 and the quad rows on page 0.
            if (!e.IsQuad()) {
                EXPECT_EQ(e.Sheet().GetPage(0), e.Hardware());
            }
            // The ASI output page carries the status labels of four outputs.
            EXPECT_EQ(e.Output()->Item(servfilter::kAsiOutputStatusLabels[0]) != nullptr, c.type == 196);
            // The pages must exist as soon as the editor is up, including those the user has not
            // yet visited, because OK and programming work across the whole set.
            EXPECT_TRUE(e.Output()->firstDisplay);
            for (int k = 0; k < e.Sheet().GetPageCount(); ++k) EXPECT_TRUE(e.Sheet().GetPage(k)->IsPageCreated());
        });
        Details(0);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        // The TS-IDs detected online last time are cleared: A and B, on the quad cards A to D.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(CardStream(0, 0).U16(S::StreamId(i) + S::kIdTsId), i < 2 || c.type < 196 ? 0 : 0x1234) << i;
    }
}

TEST_F(ServFilterEditorTest, RefusingPageKeepsTheEditorOpenAndLeavesTheRestUnstored) {
    // A card reported an output symbol rate out of range: the set-up still
    // builds every page, OK and programming then stop on the output page.
    Prepare(0, 249, 249, 0x05);
    Card(0, 0).SetBcd(CardRecord::kOutputSymbolRate, BcdWord::FromPairs(0x90, 0x00));
    Card(0, 0).SetAnsi(CardRecord::kName, "Paket");   // a named output has its rate checked
    Card(0, 0).SetAnsi(CardRecord::kNameB, "");
    NextRun([&](ServFilterSheet& e) {
        for (int k = 0; k < e.Sheet().GetPageCount(); ++k) EXPECT_TRUE(e.Sheet().GetPage(k)->IsPageCreated());
        // The box raised by the set-up has already been used up here, although its expectation is
        // registered below this lambda. The next two boxes therefore belong to OK and to
        // programming, one each.
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangssymbolrate ist ungültig!"));
        e.OnOK();
        EXPECT_TRUE(e.IsModalRunning());
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangssymbolrate ist ungültig!"));
        e.OnProgramCard();
        ExpectIdle(e);
    });
    // The set-up leaves the output page after its message.
    desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangssymbolrate ist ungültig!"));
    Details(0);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    // Programming stopped at the page check, so nothing at all was sent to the head end, although
    // a matching card is installed.
    EXPECT_TRUE(headEnd.requests.empty());
    // The default package name of channel B comes after the output page and stays unset.
    EXPECT_EQ(Card(0, 0).Text(CardRecord::kNameB), "");
}

// On OK an output without a name gets the default package name while it is
// on, each output by its own switch. A slot each: the planning window shows
// what the slot held before.
TEST_F(ServFilterEditorTest, EachOutputOnGetsTheDefaultPackageNameByItsOwnSwitch) {
    // The default name is built from the unit, the card and the output: slot 2 with both outputs
    // on gives TP_1_3_A and TP_1_3_B. In the first two rows the output that is off must keep its
    // empty name.
    struct Case {
        uint8_t flagsA, flagsB;   // 0x10: output off
        const char *nameA, *nameB;
    } cases[] = {{0x00, 0x10, "TP_1_1_A", ""}, {0x10, 0x00, "", "TP_1_2_B"}, {0x00, 0x00, "TP_1_3_A", "TP_1_3_B"}};
    for (int slot = 0; slot < 3; ++slot) {
        const Case& c = cases[slot];
        SCOPED_TRACE(slot);
        CardRecord& card = Prepare(slot, 154, 0);
        card.SetAnsi(CardRecord::kName, "");
        card.SetAnsi(CardRecord::kNameB, "");
        card.SetU8(CardRecord::kFlags, c.flagsA);
        card.SetU8(CardRecord::kFlagsB, c.flagsB);
        // OnOK closes the editor itself, so the cancel in NextRun is not reached and the names are
        // checked as OK stored them.
        NextRun([&](ServFilterSheet& e) {
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        Details(slot);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(card.Text(CardRecord::kName), QString(c.nameA));
        EXPECT_EQ(card.Text(CardRecord::kNameB), QString(c.nameB));
    }
}

TEST_F(ServFilterEditorTest, LogbookButtonOnlyForQuadTypes149To156WhileFramesAreTraced) {
    // The first two rows differ in the trace switch alone. The last three keep tracing on and show
    // that the type still rules the button out.
    struct Case {
        int type;
        int trace;
        bool shown;
    } cases[] = {{150, 0, false}, {150, 1, true}, {156, 1, true}, {192, 1, false}, {195, 1, false}, {250, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Prepare(0, c.type, 0);
        // Set before Details, so that the switch already has its value when the editor is built.
        g_traceFrames = c.trace;
        NextRun([&](ServFilterSheet& e) { EXPECT_EQ(e.Item(servfilter::IDC_SF_LOGBOOK)->IsVisible(), c.shown); });
        Details(0);
    }
}

TEST_F(ServFilterEditorTest, ReopenShowsTheRememberedPageOrTheLastOne) {
    // Options 0x80 give type 250 six pages, so page 5 exists and is shown. Without them there are
    // five, and the remembered 5 falls back to the last index, 4. Page 2 exists either way.
    for (auto [options, remembered, shown] : {std::tuple{0x80, 5, 5}, {0x00, 5, 4}, {0x00, 2, 2}}) {
        SCOPED_TRACE(remembered);
        Prepare(0, 250, 0, 0, uint8_t(options));
        g_reopenCardEditor = 1;
        g_cardEditorPage = remembered;
        // The value is copied into a capture of its own because a structured binding cannot be
        // captured by a lambda before C++20.
        NextRun([&, shown = shown](ServFilterSheet& e) { EXPECT_EQ(e.Sheet().GetActiveIndex(), shown); });
        Details(0);
        // The reopen request is used up by the opening, and the remembered page takes the value
        // actually shown: in the second row the 5 has become 4.
        EXPECT_EQ(g_reopenCardEditor, 0);
        EXPECT_EQ(g_cardEditorPage, shown);
    }
}

// A change of tuner swaps the input page for another class, so the editor closes and a second one
// is opened in the same Details call. It starts on page 0 although page 2 was active, unlike a
// read that changes the tuner, which returns to the same page.
TEST_F(ServFilterEditorTest, TunerChosenOnTheHardwarePageReopensOnPageZero) {
    Prepare(0, 249, 0);
    NextRun([&](ServFilterSheet& e) {
        e.Sheet().SetActivePage(2);
        CardStream(0, 0).SetU8(S::kTunerA, 5);
        // Stands for the choice made on the page: the page only leaves a mark, and the next
        // refresh timer acts on it by closing the editor.
        e.Hardware()->layoutChange = 1;
        e.OnTimer(TiCardRefresh);
        EXPECT_FALSE(e.IsModalRunning());
    });
    NextRun([&](ServFilterSheet& e) {
        EXPECT_EQ(e.Sheet().GetActiveIndex(), 0);
        EXPECT_TRUE(ShowsMultiStandardInput(e));
    });
    Details(0);
    EXPECT_EQ(g_reopenCardEditor, 0);
}

// Here the page set changes inside the running editor. The CAM page is added at the end, as index
// 5, so the indices of the other pages and the active page 3 are not disturbed.
TEST_F(ServFilterEditorTest, CiHardwareSwitchedOnTheHardwarePageAddsAndRemovesTheCamPage) {
    Prepare(0, 252, 0);
    NextRun([&](ServFilterSheet& e) {
        e.Sheet().SetActivePage(3);
        CardStream(0, 0).SetU8(S::kStreamOptions, 0x80);
        e.Hardware()->camFlag = 1;
        e.OnTimer(TiCardRefresh);
        // The timer clears the mark once it has acted on it; each further switch has to set it
        // again.
        EXPECT_EQ(e.Hardware()->camFlag, 0);
        // An assertion rather than an expectation, since the lines below fetch page 5. On failure
        // it leaves this lambda and the rest of the run is skipped.
        ASSERT_EQ(e.Sheet().GetPageCount(), 6);
        EXPECT_EQ(e.Sheet().GetPage(5), e.Cam());
        EXPECT_TRUE(e.Cam()->IsPageCreated());
        EXPECT_EQ(e.Sheet().GetActiveIndex(), 3);
        CardStream(0, 0).SetU8(S::kStreamOptions, 0x00);
        e.Hardware()->camFlag = 1;
        e.OnTimer(TiCardRefresh);
        EXPECT_EQ(e.Sheet().GetPageCount(), 5);
        // And back once more: the page returns.
        CardStream(0, 0).SetU8(S::kStreamOptions, 0x80);
        e.Hardware()->camFlag = 1;
        e.OnTimer(TiCardRefresh);
        EXPECT_EQ(e.Sheet().GetPageCount(), 6);
    });
    Details(0);
}

// --- Read ---------------------------------------------------------------------------------

TEST_F(ServFilterEditorTest, AdoptingClosesAndTheNewEditorReadsDecliningRefreshesOnly) {
    // One pair from each family, with a planned type that differs from the installed one.
    for (auto [planned, installed] : {std::pair{249, 250}, {154, 155}}) {
        SCOPED_TRACE(planned);
        Prepare(0, planned, installed);
        NextRun([](ServFilterSheet& e) {
            e.OnReadCard();
            EXPECT_FALSE(e.IsModalRunning());
        });
        desktop.ExpectMessageBox(kAdoptQuestion, ui::IDYES);
        // The second editor carries out the read that the first one only requested. The request
        // stays at 1 until the refresh timer handles it, and the single read command shows that
        // the first editor had sent none of its own before closing.
        NextRun([&](ServFilterSheet& e) {
            EXPECT_EQ(g_rereadCard, 1);
            e.OnTimer(TiCardRefresh);
            EXPECT_EQ(g_rereadCard, 0);
            EXPECT_EQ(CountCommand(CmdReadCard), 1);
            ExpectIdle(e);
        });
        Details(0);
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), installed);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);

        // The same mismatch, this time declined: the planned type stays, no card record is read
        // and no reread is left waiting for a later editor.
        Prepare(0, planned, installed);
        NextRun([](ServFilterSheet& e) {
            e.OnReadCard();
            EXPECT_TRUE(e.IsModalRunning());
            ExpectIdle(e);
        });
        desktop.ExpectMessageBox(kAdoptQuestion, ui::IDNO);
        Details(0);
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), planned);
        EXPECT_EQ(CountCommand(CmdReadCard), 0);
        EXPECT_EQ(g_rereadCard, 0);
    }
}

TEST_F(ServFilterEditorTest, CardThatDoesNotAnswerGivesOneMessage) {
    for (int type : {250, 151})
        for (bool program : {false, true}) {
            SCOPED_TRACE(type);
            SCOPED_TRACE(program);
            Prepare(0, type, type);
            // The card is silent from the very first request on, so reading and programming both
            // end at the identity.
            unit.cards[0].notAnswering = true;
            NextRun([&](ServFilterSheet& e) {
                program ? e.OnProgramCard() : e.OnReadCard();
                EXPECT_TRUE(e.IsModalRunning());
                ExpectIdle(e);
            });
            desktop.ExpectMessageBox(kNotAnswering, QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
            Details(0);
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            EXPECT_EQ(g_reopenCardEditor, 0);
        }
}

TEST_F(ServFilterEditorTest, OnlyTheIdentityAndTheCardRecordExplainACardThatStopsAnswering) {
    // A card lost while its record is written is reported. One lost during the status, a table or
    // the reading of the record ends the action without a box, yet the editor must stay open and
    // idle in either case.
    struct Case {
        int type;
        bool program;
        int stopsAt;   // the command from which on the card does not answer
        bool message;
    } cases[] = {
        {250, false, CmdReadCardStatus, false},
        {151, false, CmdReadCardStatus, false},
        {250, false, CmdTableBlock, false},
        {151, false, CmdReadCard, false},
        {250, true, CmdTableBlock, false},
        {151, true, CmdTableBlock, false},
        {250, true, CmdWriteCard, true},
        {151, true, CmdWriteCard, true},
        {250, true, CmdReadCardStatus, false},   // after the restart
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << (c.program ? " program" : " read") << " command " << c.stopsAt);
        Prepare(0, c.type, c.type);
        // The card falls silent on the arrival of the chosen command, so the steps before it still
        // succeed and the action reaches exactly that point.
        unit.onRequest = [&](const sim::Request& rq) {
            if (rq.command == c.stopsAt) unit.cards[0].notAnswering = true;
        };
        // The boxes are counted before and after, because the rows without a message have no
        // expectation that could reveal a surplus one.
        const size_t boxes = desktop.Boxes().size();
        NextRun([&](ServFilterSheet& e) {
            c.program ? e.OnProgramCard() : e.OnReadCard();
            EXPECT_TRUE(e.IsModalRunning());
            ExpectIdle(e);
        });
        if (c.message) desktop.ExpectMessageBox(kNotAnswering, QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
        Details(0);
        // The hook refers to the current table row and would otherwise stay active while the next
        // case is prepared.
        unit.onRequest = nullptr;
        EXPECT_EQ(desktop.Boxes().size(), boxes + (c.message ? 1 : 0));
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        // Proves that the chosen command was really sent. Without this check a row that expects no
        // box would also pass if the action never got that far.
        EXPECT_TRUE(unit.cards[0].notAnswering);
    }
}

TEST_F(ServFilterEditorTest, ReadThatSwitchesTheTunerReopensOnTheSamePage) {
    Prepare(1, 249, 249);
    // Overwrites the report that Prepare derived from the plan: the plan says tuner 0, the card
    // says 5, and the read has to bring the two together.
    State(1).Put(4, {5, 5, 0, 0, 0, 0});   // the card has a multi-standard front end
    NextRun([&](ServFilterSheet& e) {
        e.Sheet().SetActivePage(2);
        e.OnReadCard();
        EXPECT_FALSE(e.IsModalRunning());
    });
    NextRun([&](ServFilterSheet& e) {
        EXPECT_EQ(e.Sheet().GetActiveIndex(), 2);
        EXPECT_TRUE(ShowsMultiStandardInput(e));
    });
    Details(1);
    // The reopened editor shows what was already read and does not read the card a second time.
    EXPECT_EQ(CountCommand(CmdReadCard), 1);

    // A read that stops at a card that does not answer leaves the editor open.
    Prepare(1, 249, 249);
    State(1).Put(4, {5, 5, 0, 0, 0, 0});
    // The read ends before the tuners are known, so the plan keeps tuner 0, the old input page
    // stays and no reopening is requested.
    unit.cards[1].notAnswering = true;
    NextRun([&](ServFilterSheet& e) {
        e.OnReadCard();
        EXPECT_TRUE(e.IsModalRunning());
        EXPECT_FALSE(ShowsMultiStandardInput(e));
    });
    desktop.ExpectMessageBox(kNotAnswering, QStringLiteral("Information!"));
    Details(1);
    EXPECT_EQ(g_reopenCardEditor, 0);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// --- Program ------------------------------------------------------------------------------

TEST_F(ServFilterEditorTest, CiHardwareNeedsSoftware40OnTypes250And252) {
    // The check needs the type, the option 0x80 and an old version together. On type 250 with
    // 0x80, version 0x39 stops and 0x40 passes; type 249 with 0x39 passes, and so does type 250
    // with the option off.
    struct Case {
        int type;
        uint8_t version;
        uint8_t options;
        bool stops;
    } cases[] = {
        {250, 0x39, 0x80, true}, {252, 0x12, 0x80, true}, {250, 0x40, 0x80, false},
        {249, 0x39, 0x80, false}, {251, 0x39, 0x80, false}, {250, 0x39, 0x00, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(int(c.version));
        Prepare(2, c.type, c.type, 0, c.options);
        // The second identity byte is the version compared with 0x40. It is set after Prepare,
        // which installs a new card.
        unit.cards[2].identity[1] = c.version;
        NextRun([](ServFilterSheet& e) {
            e.OnProgramCard();
            ExpectIdle(e);
        });
        if (c.stops)
            desktop.ExpectMessageBox(kHardwareMessage, QStringLiteral("1. Einheit - 3. Karte"),
                                     ui::MB_OK | ui::MB_ICONWARNING);
        Details(2);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        // The check comes before the first table, so a refused card receives neither tables nor a
        // card record and keeps its previous state.
        EXPECT_EQ(TablesSent(2), c.stops ? 0 : 1);
        EXPECT_EQ(CountCommand(CmdWriteCard), c.stops ? 0 : 1);
    }
}

// The same refusal reached from the planning window. No editor run is registered, as unit
// programming goes through the cards without opening one.
TEST_F(ServFilterEditorTest, UnitProgrammingStopsOnTheHardwareCheckToo) {
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    Prepare(2, 250, 250, 0, 0x80);
    unit.cards[2].identity[1] = 0x39;
    desktop.ExpectMessageBox(kHardwareMessage, QStringLiteral("1. Einheit - 3. Karte"));
    dlg.OnProgramUnit();
    Deliver();
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(TablesSent(2), 0);
}

TEST_F(ServFilterEditorTest, ProgramWaitsForTheCardAndGrantsTheOnlinePageTime) {
    // The wait is a fixed 4000 plus the polling. Types 151 and 192 read the status every 1500
    // until the signal is there: two reads without signal and a good one make 4000 + 3 * 1500 =
    // 8500. The limit is eight reads, so the 20 of the last row end at 16000. Type 250 waits 6000
    // and reads once, however many reads would be without signal.
    struct Case {
        int type;
        int busyReads;     // status reads that report every input without signal
        uint32_t waited;   // after the card record went out
        int statusTables;
    } cases[] = {
        {250, 0, 4000 + 6000, 1},
        {250, 5, 4000 + 6000, 1},       // the service-filter family reads once
        {151, 0, 4000 + 1500, 1},
        {151, 2, 4000 + 3 * 1500, 3},
        {192, 20, 4000 + 8 * 1500, 8},  // an input that never gets its signal
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.busyReads);
        Prepare(0, c.type, c.type);
        CardStream(0, 0).SetU16(S::InputOptionWord(1), kInputFrontendActive);
        State(0).busyPollsAfterWrite = c.busyReads;
        uint32_t written = 0, elapsed = 0;
        // The time is taken when the card record goes out, so the duration of the steps before it
        // does not enter the measured wait.
        unit.onRequest = [&](const sim::Request& rq) {
            if (rq.command == CmdWriteCard) written = clock.Now();
        };
        NextRun([&](ServFilterSheet& e) {
            // Zeroed first so that the 15000 found afterwards must come from this programming run.
            e.Online()->graceTime = 0;
            e.OnProgramCard();
            elapsed = clock.Now() - written;
            ExpectIdle(e);
            EXPECT_EQ(e.Online()->graceTime, 15000);
        });
        Details(0);
        unit.onRequest = nullptr;
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_GE(elapsed, c.waited);
        // The upper bound is one polling step above the expected wait. A single read too many
        // would push the time past it.
        EXPECT_LT(elapsed, c.waited + 1500);
        EXPECT_EQ(State(0).statusReads, c.statusTables);
        // 149-156 take one record per table, the others one table.
        EXPECT_TRUE(c.type == 151 ? TablesSent(0) > 1 : TablesSent(0) == 1);
        EXPECT_EQ(CountCommand(CmdWriteCard), 1);
    }
}

// Programming does not offer to adopt the installed type as reading does. It reports the mismatch
// and stops before anything is written.
TEST_F(ServFilterEditorTest, InstalledTypeOtherThanPlannedWritesNothing) {
    Prepare(2, 154, 155);
    NextRun([](ServFilterSheet& e) {
        e.OnProgramCard();
        ExpectIdle(e);
    });
    desktop.ExpectMessageBox(kMismatch, QStringLiteral("3. Einsteckkarte"), ui::MB_OK | ui::MB_ICONWARNING);
    Details(2);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(CountCommand(CmdWriteCard), 0);
    EXPECT_EQ(TablesSent(2), 0);
}

// --- Restart ------------------------------------------------------------------------------

TEST_F(ServFilterEditorTest, RestartOfTheOlderQuadTypesUsesTheRestartCommandOthersTheTable) {
    // Older quad cards: the unit restarts the card itself (this unit restarts single cards).
    unit.version = {0x20, 0x20};
    Prepare(0, 150, 150);
    NextRun([](ServFilterSheet& e) { e.OnRestartCard(); });
    desktop.ExpectMessageBox(QStringLiteral("Die Karte wurde neu gestartet!"), QStringLiteral("Information"));
    Details(0);
    EXPECT_EQ(unit.cards[0].restarts, 1);
    EXPECT_TRUE(State(0).tables.empty());
    EXPECT_EQ(desktop.PendingExpectations(), 0u);

    // These types are restarted by a table sent to the card itself, so the restart counter of the
    // unit must stay at 0.
    for (int type : {192, 250}) {
        SCOPED_TRACE(type);
        Prepare(0, type, type, 0, 0x80);
        uint32_t elapsed = 0;
        NextRun([&](ServFilterSheet& e) {
            // Armed beforehand to show that a restart disarms it.
            e.Online()->newInfoCheckArmed = true;
            const uint32_t start = clock.Now();
            e.OnRestartCard();
            elapsed = clock.Now() - start;
            EXPECT_FALSE(e.Online()->newInfoCheckArmed);
            EXPECT_EQ(e.Online()->graceTime, 15000);
            ExpectIdle(e);
        });
        desktop.ExpectMessageBox(QStringLiteral("Die Karte wurde neu gestartet!"), QStringLiteral("Information"),
                                 ui::MB_OK);
        Details(0);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(unit.cards[0].restarts, 0);
        // Asserted, because the lines below index into the first table.
        ASSERT_EQ(State(0).tables.size(), 1u);
        // Table kind 6 with the empty record 5.
        EXPECT_EQ(State(0).tables[0][0], 6);
        EXPECT_EQ(State(0).tables[0][4], 5);
        // The restart waits ten steps of 1500, that is 15000, and the upper bound excludes an
        // eleventh.
        EXPECT_GE(elapsed, 10 * 1500u);
        EXPECT_LT(elapsed, 11 * 1500u);
    }
}

// --- Status labels ------------------------------------------------------------------------

TEST_F(ServFilterEditorTest, InputAndOutputFlagsFromTheStatusBytes) {
    // The flags come from single bits of two bytes. In the last row 0x02 gives 0x02, and of 0x83
    // the bit 0x01 gives 0x20 and the bit 0x02 gives 0x08, together 0x2A, while 0x80 adds nothing.
    // 0xF5 has the bit 0x02 clear and yields no flag.
    struct Case {
        uint8_t status, second;
        int flags;
    } inputs[] = {{0x00, 0x00, 0x00}, {0x02, 0x00, 0x02}, {0xF5, 0x00, 0x00}, {0x00, 0x01, 0x20},
                  {0x00, 0x02, 0x08}, {0x02, 0x83, 0x2A}};
    for (const Case& c : inputs) {
        // Each slot has four bytes, one per input, so slot 1 and input 2 lie at offset 6.
        g_unitStatus[0].SetU8(U::kInputStatus + 4 * 1 + 2, c.status);
        g_unitStatus[0].SetU8(U::kErrorsA + 4 * 1 + 2, c.second);
        EXPECT_EQ(servfilter::InputStatusFlags(0, 1, 2), c.flags) << int(c.status) << " " << int(c.second);
    }
    // Only two bits count: 0x10 gives 0x01 and 0x01 gives 0x80. 0xEE is the complement of both and
    // must give nothing.
    struct Out {
        uint8_t status;
        int flags;
    } outputs[] = {{0x00, 0x00}, {0x10, 0x01}, {0x01, 0x80}, {0x11, 0x81}, {0xEE, 0x00}};
    for (const Out& o : outputs) {
        g_unitStatus[0].SetU8(U::kErrorsB + 4 * 1 + 3, o.status);
        EXPECT_EQ(servfilter::OutputStatusFlags(0, 1, 3), o.flags) << int(o.status);
    }
}

TEST_F(ServFilterEditorTest, StatusLabelsAndFehlerinfoAfterAProgram) {
    // Input A without signal, input B with a hardware fault that the
    // hardware configuration explains, output A with a hardware fault and
    // error information on the output side only.
    Prepare(0, 250, 250);
    CardStream(0, 0).SetU16(S::InputOptionWord(0), kInputFrontendActive);
    // The first three groups of four bytes are the input status, the second input status and the
    // output status, one byte per channel. Error information follows, with the input side from
    // byte 12 and the output side at byte 14. Byte 5 is therefore input B and byte 8 output A.
    State(0).status = {0x80, 0x00, 0, 0, 0x00, 0x81, 0, 0, 0x01, 0x00, 0, 0, 0, 0, 0x04, 0x00};
    NextRun([&](ServFilterSheet& e) {
        e.OnProgramCard();
        CLabel& a = CLabel::Attach(*e.InputPage(), servfilter::kInputStatusLabels[0]);
        CLabel& b = CLabel::Attach(*e.InputPage(), servfilter::kInputStatusLabels[1]);
        CLabel& outA = CLabel::Attach(*e.Output(), servfilter::kOutputStatusLabels[0]);
        CLabel& outB = CLabel::Attach(*e.Output(), servfilter::kOutputStatusLabels[1]);
        EXPECT_EQ(a.GetText(), QStringLiteral("Kein Eingangssignal!"));
        EXPECT_TRUE(a.Widget()->font().bold());
        EXPECT_EQ(b.GetText(), QStringLiteral(" (0x20) -> Hardwarekonfiguration!"));
        EXPECT_EQ(outA.GetText(), QStringLiteral(" (0x80) -> Hardwarefehler!"));
        EXPECT_EQ(outB.GetText(), QStringLiteral("OK"));
        EXPECT_FALSE(outB.Widget()->font().bold());
        // Only the output side carries error information, so its button shows and the one on the
        // input page stays hidden, even though input B has a fault.
        EXPECT_FALSE(e.InputPage()->Item(servfilter::IDC_TS_ERROR_INFO)->IsVisible());
        EXPECT_TRUE(e.Output()->Item(servfilter::IDC_TS_ERROR_INFO)->IsVisible());
    });
    Details(0);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// A quad card's input page shows the status of all four inputs, the fourth too.
TEST_F(ServFilterEditorTest, EveryInputOfAQuadCardShowsItsStatus) {
    Prepare(0, 192, 0);
    NextRun([&](ServFilterSheet& e) {
        for (int i = 0; i < 4; ++i) {
            // Each input has a validity word of its own, four bytes apart, while the status bytes
            // lie next to each other. The values are written directly since the slot is empty and
            // no card could report them.
            g_unitStatus[0].SetU32(U::kStatusValid + size_t(4 * i), 1);
            g_unitStatus[0].SetU8(U::kInputStatus + size_t(i), 0x02);   // no signal
        }
        e.ShowInputStatus();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(CLabel::Attach(*e.InputPage(), servfilter::kInputStatusLabels[i]).GetText(),
                      QStringLiteral("Kein Eingangssignal!")) << i;
    });
    Details(0);
}

TEST_F(ServFilterEditorTest, InputFehlerinfoFollowsTheErrorBytesOrOnTheQuadMultiStandardPageTheHardwareBit) {
    // For types 250 and 151 the button follows the error information and ignores the fault bit of
    // input B. Type 154, with the multi-standard page, does the reverse: 0x01 in the second status
    // byte shows it and an error byte of 0x02 does not.
    struct Case {
        int type;
        uint8_t secondB;     // second status byte of input B
        uint8_t inputError;  // first error-information byte of the input side
        bool shown;
    } cases[] = {{250, 0x01, 0x00, false}, {250, 0x00, 0x02, true}, {151, 0x00, 0x02, true},
                 {151, 0x01, 0x00, false}, {154, 0x01, 0x00, true}, {154, 0x00, 0x02, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(int(c.secondB));
        Prepare(0, c.type, c.type);
        // Byte 5 is the second status byte of input B and byte 12 the first error byte of the
        // input side; the rest stays zero so that nothing else can influence the button.
        State(0).status = {0, 0, 0, 0, 0, c.secondB, 0, 0, 0, 0, 0, 0, c.inputError, 0, 0, 0};
        NextRun([&](ServFilterSheet& e) {
            e.OnReadCard();
            EXPECT_EQ(e.InputPage()->Item(servfilter::IDC_TS_ERROR_INFO)->IsVisible(), c.shown);
        });
        Details(0);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

}  // namespace
