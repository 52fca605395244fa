// The card-editor frame end to end: the test editors opened through the
// planning window's dispatch, reading and programming the simulated head end.
#include "cards/common/CardEditorFrame.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestEditors.h"
#include "bus/BusGlobals.h"
#include "bus/BusTypes.h"
#include "cards/common/CardStatus.h"
#include "model/Store.h"
#include "CardsTestSupport.h"
#include "planning/UnitReadProgramTestSupport.h"

namespace {

using cardstest::SheetTestEditor;
using cardstest::SingleTestEditor;
using cards::IDC_CARD_PHASE;
using cards::IDC_CARD_PROGRESS;
using planning::RegisterCardEditor;

const char* const kSingleClasses[] = {"Karte_A_Dlg", "Karte_D_Dlg"};
const char* const kSheetClasses[] = {"Karte_D_TWIN_Sheet", "Karte_A_TWIN_Sheet"};
const QString kNotAnswering = QStringLiteral("Diese Karte ist nicht ansprechbar!");
const QString kAdoptQuestion = QStringLiteral("Der ausgewählte Kartentyp entspricht nicht\ndem installierten Kartentyp!");
const QString kMismatch = QStringLiteral("Der ausgewählte Kartentyp entspricht nicht dem installierten Kartentyp!");

enum class Editor { Single, Sheet };
enum class Cycle { Read, Program };

using cardstest::TickingDesktop;

// The sheet editor with a family's own ending: it logs the hooks the frame
// runs, and can stop a tick before the re-read.
class HookedSheetEditor : public SheetTestEditor {
public:
    explicit HookedSheetEditor(const cards::CycleSettings& cycles) : SheetTestEditor(cycles) {}
    std::vector<std::string> log;
    bool stopTick = false;

protected:
    void RefreshAll() override {
        log.push_back("refresh");
        SheetTestEditor::RefreshAll();
    }
    bool PassVersionGates(const CardRecord*) override {
        log.push_back("gates at " + std::to_string(Progress(IDC_CARD_PROGRESS).GetPos()));
        return true;
    }
    void AfterRead() override { log.push_back(GetItemText(IDC_CARD_PHASE).isEmpty() ? "after read" : "phase shown"); }
    void AfterProgram() override { log.push_back("after program"); }
    void RestartSequence() override { log.push_back(Busy() ? "restart while busy" : "restart"); }
    bool BeforeReread() override {
        log.push_back("before reread");
        return !stopTick;
    }
};

// A family that explains a card that does not answer only at the identity
// and the card record, and refreshes itself when a cycle has ended.
cards::CycleSettings OwnEnding() {
    cards::CycleSettings s = SheetTestEditor::Cycles();
    s.notAnswering = cards::NotAnsweringRule::IdentityAndWrite;
    s.refreshAfterCycle = true;
    s.programIdentified = 20;
    return s;
}

class CardEditorFrameTest : public planningtest::HeadEndTest {
protected:
    CardEditorFrameTest() {
        for (const char* name : kSingleClasses) RegisterCardEditor(name, [] { return std::make_unique<SingleTestEditor>(); });
        for (const char* name : kSheetClasses) RegisterCardEditor(name, [] { return std::make_unique<SheetTestEditor>(); });
        g_rereadCard = 0;
        Open();
    }
    ~CardEditorFrameTest() override {
        for (const char* name : kSingleClasses) RegisterCardEditor(name, nullptr);
        for (const char* name : kSheetClasses) RegisterCardEditor(name, nullptr);
        g_rereadCard = 0;
    }

    // Plans the card (with an output channel, as the dispatch asks) and puts
    // the installed card into the simulated slot (0: empty).
    CardRecord& Prepare(int slot, int planned, int installed, int answersBeforePull = -1) {
        CardRecord& c = Plan(0, slot, planned);
        c.SetAnsi(CardRecord::kOutputChannel, "K 21");
        c.SetAnsi(CardRecord::kName, "Alt");
        unit.cards[static_cast<size_t>(slot)] = sim::SimCard();
        if (installed) unit.InsertCard(slot, static_cast<uint8_t>(installed)).answersBeforePull = answersBeforePull;
        headEnd.requests.clear();
        return c;
    }
    // The next editor run: fn runs inside its modal loop; an editor still
    // open afterwards is cancelled.
    template <class E> void NextRun(std::function<void(E&)> fn, test::ScriptedDesktop* on = nullptr) {
        (on ? *on : desktop).OnModal<E>(E::kResource, [fn](E& e) {
            fn(e);
            if (e.IsModalRunning()) e.EndDialog(ui::IDCANCEL);
        });
    }
    void NextRun(Editor editor, std::function<void(cards::CardEditor&)> fn, test::ScriptedDesktop* on = nullptr) {
        if (editor == Editor::Single)
            NextRun<SingleTestEditor>([fn](SingleTestEditor& e) { fn(e); }, on);
        else
            NextRun<SheetTestEditor>([fn](SheetTestEditor& e) { fn(e); }, on);
    }
    void Details(int slot) {
        dlg.OpenCardEditor(slot + 1);
        Deliver();
    }
    static void ExpectIdle(cards::CardEditor& e) {
        EXPECT_EQ(e.GetItemText(IDC_CARD_PHASE), QString());
        EXPECT_EQ(e.Progress(IDC_CARD_PROGRESS).GetPos(), 0);
    }
    static void RunCycle(cards::CardEditor& e, Cycle c) { c == Cycle::Read ? e.Read() : e.Program(); }
    static int Planned(Editor e) { return e == Editor::Single ? 64 : 112; }
    static int Other(Editor e) { return e == Editor::Single ? 96 : 80; }
};

TEST_F(CardEditorFrameTest, FrameLabelsAndReadOfTheSameType) {
    Prepare(2, 77, 77);
    unit.cards[2].payload[13] = 0x01;   // +39: the status code of this type
    NextRun<SingleTestEditor>([&](SingleTestEditor& e) {
        EXPECT_EQ(e.GetWindowText(), "Detaileinstellungen der 3. Einsteckkarte");
        EXPECT_NE(e.GetItemText(cards::kFrame131.typeLabel), "Typ ?");
        EXPECT_EQ(e.GetItemText(cards::kFrame131.version), QString());   // no version known yet
        EXPECT_EQ(e.GetItemText(cardstest::kNameEdit), "Alt");
        EXPECT_TRUE(e.HasTimer(TiCardRefresh));
        e.Read();
        ExpectIdle(e);
        EXPECT_EQ(e.GetItemText(cards::kFrame131.version), "10.20");
        EXPECT_EQ(e.GetItemText(cardstest::kStatusBox.code), "01");
        EXPECT_EQ(e.GetItemText(cardstest::kStatusBox.shortText), "Kanalfilter nicht gesteckt!");
    });
    Details(2);
    EXPECT_EQ(Card(0, 2).Ansi(CardRecord::kName), "Alt");             // the read starts at the type byte
    EXPECT_EQ(Card(0, 2).Ansi(CardRecord::kOutputChannel), "frei");   // named from the frequency read
    EXPECT_EQ(g_hardwareInfo[0].U8(HardwareInfo::CardEntry(2) + 1), 0x10);

    // First-generation cards report their version in the record.
    Prepare(0, 64, 64);
    unit.cards[0].payload[12] = 0xA2;
    NextRun<SingleTestEditor>([](SingleTestEditor& e) {
        e.Read();
        EXPECT_EQ(e.GetItemText(cards::kFrame131.version), "10.22");
    });
    Details(0);
}

TEST_F(CardEditorFrameTest, AdoptingClosesAndTheNewTypesEditorReadsOnItsFirstTick) {
    for (Editor editor : {Editor::Single, Editor::Sheet}) {
        Prepare(0, Planned(editor), Other(editor));
        NextRun(editor, [&](cards::CardEditor& e) {
            e.Read();
            EXPECT_FALSE(e.IsModalRunning());
            EXPECT_EQ(g_rereadCard, 1);
        });
        desktop.ExpectMessageBox(kAdoptQuestion, ui::IDYES);
        NextRun(editor, [&](cards::CardEditor& e) {
            const size_t before = headEnd.requests.size();
            e.OnTimer(TiCardRefresh);
            EXPECT_EQ(g_rereadCard, 0);
            EXPECT_GT(CountCommand(CmdReadCard), 0);
            EXPECT_TRUE(e.IsModalRunning());
            ExpectIdle(e);
            const size_t afterRead = headEnd.requests.size();
            EXPECT_GT(afterRead, before);
            e.OnTimer(TiCardRefresh);   // reads once only
            EXPECT_EQ(headEnd.requests.size(), afterRead);
        });
        Details(0);
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), Other(editor));
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

// The identity read adopts the installed type before it reads anything of
// the record: a type whose editor reads another layout starts as a new card
// of it, a sibling type of the planned one keeps every planned value.
TEST_F(CardEditorFrameTest, AnAdoptedTypeOfAnotherEditorStartsAsANewCard) {
    for (const int installed : {80, 113}) {
        SCOPED_TRACE(installed);
        CardRecord& c = Prepare(0, 112, installed);
        c.SetBcd(CardRecord::kInputFrequency, IntToBcdWord(1194));
        c.SetU8(700, 9);
        CardStream(0, 0).SetU8(400000, 9);
        const bool fresh = installed == 80;
        NextRun<SheetTestEditor>([](SheetTestEditor& e) { e.Read(); });
        desktop.ExpectMessageBox(kAdoptQuestion, ui::IDYES);
        NextRun<SheetTestEditor>([&](SheetTestEditor&) {
            g_rereadCard = 0;   // closed unread: the record as the adoption left it
            EXPECT_EQ(c.U8(CardRecord::kCardType), installed);
            EXPECT_EQ(c.Ansi(CardRecord::kName), fresh ? "" : "Alt");
            EXPECT_EQ(c.Bcd(CardRecord::kInputFrequency), IntToBcdWord(fresh ? 0 : 1194));
            EXPECT_EQ(c.U8(700), fresh ? 0 : 9);
            EXPECT_EQ(CardStream(0, 0).U8(400000), fresh ? 0 : 9);
        });
        Details(0);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

TEST_F(CardEditorFrameTest, EditorWithoutTimerReadsOnceWhenShownAfterAnAdoption) {
    cards::CycleSettings noTimer = SingleTestEditor::Cycles();
    noTimer.timerMs = 0;
    RegisterCardEditor("Karte_D_Dlg", [noTimer] { return std::make_unique<SingleTestEditor>(noTimer); });
    Prepare(0, 64, 96);
    NextRun<SingleTestEditor>([](SingleTestEditor& e) { e.Read(); });
    desktop.ExpectMessageBox(kAdoptQuestion, ui::IDYES);
    NextRun<SingleTestEditor>([&](SingleTestEditor& e) {
        EXPECT_FALSE(e.HasTimer(TiCardRefresh));
        Deliver();
        EXPECT_EQ(g_rereadCard, 0);
        EXPECT_EQ(CountCommand(CmdReadCard), 2);   // the adopting read and the re-read
    });
    Details(0);
}

TEST_F(CardEditorFrameTest, DecliningLeavesTheRecordAsItWas) {
    for (Editor editor : {Editor::Single, Editor::Sheet}) {
        CardRecord& c = Prepare(0, Planned(editor), Other(editor));
        c.SetU8(CardRecord::kInputIndex, 7);
        c.SetBcd(CardRecord::kOutputFrequency, BcdWord{0x8552});
        (void)c;
        CardRecord before{};
        const uint8_t supply = g_units[0].header.U8(UnitHeader::kSupplyFlags);
        NextRun(editor, [&](cards::CardEditor& e) {
            before = Card(0, 0);
            e.Read();
            EXPECT_TRUE(e.IsModalRunning());
            ExpectIdle(e);
            EXPECT_EQ(std::memcmp(before.Bytes(), Card(0, 0).Bytes(), sizeof(CardRecord)), 0);
        });
        desktop.ExpectMessageBox(kAdoptQuestion, ui::IDNO);
        Details(0);
        EXPECT_EQ(g_rereadCard, 0);
        EXPECT_EQ(g_hardwareInfo[0].U8(HardwareInfo::CardEntry(0)), Other(editor));   // the installed type
        EXPECT_EQ(g_units[0].header.U8(UnitHeader::kSupplyFlags), supply);
        // Read variant B stops at the identity: the record is never asked for.
        if (editor == Editor::Sheet) {
            EXPECT_EQ(CountCommand(CmdReadCard), 0);
        }
    }
}

TEST_F(CardEditorFrameTest, CardThatDoesNotAnswerGivesOneMessage) {
    struct Case {
        Editor editor;
        Cycle cycle;
        int type;
        bool installed;
        int answersBeforePull;   // the card is pulled in the middle of the cycle
    } cases[] = {
        {Editor::Single, Cycle::Read, 64, false, -1},
        {Editor::Single, Cycle::Read, 77, true, 1},      // pulled before the identity
        {Editor::Single, Cycle::Program, 64, false, -1},
        {Editor::Single, Cycle::Program, 64, true, 1},   // pulled after the scratch read
        {Editor::Single, Cycle::Program, 64, true, 2},   // pulled before the record goes out
        {Editor::Sheet, Cycle::Read, 112, false, -1},
        {Editor::Sheet, Cycle::Read, 112, true, 1},      // pulled before the record read
        {Editor::Sheet, Cycle::Read, 112, true, 2},      // pulled before the status read
        {Editor::Sheet, Cycle::Program, 112, false, -1},
        {Editor::Sheet, Cycle::Program, 112, true, 2},   // pulled while the card restarts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "type " << c.type << " pull " << c.answersBeforePull
                                          << (c.cycle == Cycle::Read ? " read" : " program"));
        Prepare(0, c.type, c.installed ? c.type : 0, c.answersBeforePull);
        const size_t boxes = desktop.Boxes().size();
        NextRun(c.editor, [&](cards::CardEditor& e) {
            RunCycle(e, c.cycle);
            ExpectIdle(e);
        });
        desktop.ExpectMessageBox(kNotAnswering, QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
        Details(0);
        EXPECT_EQ(desktop.Boxes().size(), boxes + 1);
    }
}

TEST_F(CardEditorFrameTest, ProgrammingAnotherInstalledTypeWritesNothing) {
    for (Editor editor : {Editor::Single, Editor::Sheet}) {
        Prepare(2, Planned(editor), Other(editor));
        NextRun(editor, [&](cards::CardEditor& e) {
            e.Program();
            ExpectIdle(e);
        });
        desktop.ExpectMessageBox(kMismatch, QStringLiteral("3. Einsteckkarte"), ui::MB_OK | ui::MB_ICONWARNING);
        Details(2);
        EXPECT_EQ(CountCommand(CmdWriteCard), 0);
        EXPECT_EQ(unit.cards[2].type, Other(editor));
    }
}

TEST_F(CardEditorFrameTest, ValidationFailureKeepsOkOpenAndProgrammingSilent) {
    for (Editor editor : {Editor::Single, Editor::Sheet}) {
        Prepare(0, Planned(editor), Planned(editor));
        NextRun(editor, [&](cards::CardEditor& e) {
            ui::Window& nameHost = editor == Editor::Single ? static_cast<ui::Window&>(e)
                                                            : static_cast<SheetTestEditor&>(e).pageA;
            nameHost.SetItemText(cardstest::kNameEdit, QStringLiteral("ARD!"));
            e.OnOK();
            EXPECT_TRUE(e.IsModalRunning());
            e.Program();
            ExpectIdle(e);
            EXPECT_EQ(nameHost.GetItemText(cardstest::kNameEdit), "ARD!");   // the entry stays
            EXPECT_TRUE(headEnd.requests.empty());
        });
        desktop.ExpectMessageBox(cardstest::kInvalidNameMessage);
        desktop.ExpectMessageBox(cardstest::kInvalidNameMessage);
        Details(0);
    }
}

TEST_F(CardEditorFrameTest, ProgramStoresWritesWaitsAndReadsTheStatus) {
    for (Editor editor : {Editor::Single, Editor::Sheet}) {
        Prepare(0, Planned(editor), Planned(editor));
        unit.cards[0].status = {0x02, 0, 0, 0};
        const uint32_t slept = clock.TotalSlept();
        NextRun(editor, [&](cards::CardEditor& e) {
            ui::Window& nameHost = editor == Editor::Single ? static_cast<ui::Window&>(e)
                                                            : static_cast<SheetTestEditor&>(e).pageA;
            nameHost.SetItemText(cardstest::kNameEdit, QStringLiteral("ZDF"));
            e.Program();
            ExpectIdle(e);
        });
        Details(0);
        EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kName), "ZDF");
        EXPECT_EQ(CountCommand(CmdWriteCard), 1);
        EXPECT_EQ(CountCommand(CmdReadCardStatus), 1);
        EXPECT_GE(clock.TotalSlept() - slept, 5000u);
        EXPECT_EQ(g_unitStatus[0].U8(UnitStatusRecord::kInputStatus), 0x02);
    }
}

// The answer of the card-record write comes late, after the read-back request
// has gone out, and is taken as the read's answer: it is too short for the
// card, so the record stays as programmed and the box offers to read again.
TEST_F(CardEditorFrameTest, LateWriteAnswerToTheReadBackKeepsTheRecordAndOffersARetry) {
    const QString invalid = QStringLiteral("Die empfangenen Daten sind ungültig!\n\nVorgang wiederholen?");
    Prepare(0, 112, 112);
    bool stale = false;
    unit.onRequest = [&](const sim::Request& rq) {
        if (rq.command == CmdReadCard && std::exchange(stale, false)) headEnd.Inject(sim::Fault::StaleWriteAnswer);
    };
    NextRun<SheetTestEditor>([&](SheetTestEditor& e) {
        e.pageA.SetItemText(cardstest::kNameEdit, QStringLiteral("ZDF"));
        e.Program();
        const CardRecord programmed = Card(0, 0);
        for (const int answer : {ui::IDNO, ui::IDYES}) {
            stale = true;
            g_traceFrames = 1;
            desktop.ExpectMessageBox(invalid, QStringLiteral("Schnittstellenfehler!"),
                                     ui::MB_YESNO | ui::MB_ICONQUESTION, answer);
            e.Read();
            g_traceFrames = 0;
            ExpectIdle(e);
            EXPECT_TRUE(g_receivedFrames.contains("<- AA-55-05-01-03-00-01-F6"));
            EXPECT_EQ(e.pageA.GetItemText(cardstest::kNameEdit), "ZDF");
            // Declined, the record is the one programmed; repeated, the card's own answer was read.
            if (answer == ui::IDNO) {
                EXPECT_EQ(std::memcmp(programmed.Bytes(), Card(0, 0).Bytes(), sizeof(CardRecord)), 0);
            }
            EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), 112);
        }
        EXPECT_EQ(CountCommand(CmdReadCard), 3);   // the read that was declined, then two for the repeated one
    });
    Details(0);
    unit.onRequest = nullptr;
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(CardEditorFrameTest, TickInsideABoxStartsNoSecondExchange) {
    TickingDesktop ticking;
    Prepare(0, 112, 80);
    NextRun<SheetTestEditor>(
        [&](SheetTestEditor& e) {
            ticking.onBox = [&] {
                e.Request(cardstest::kRequestStatus);
                const size_t sent = headEnd.requests.size();
                e.OnTimer(TiCardRefresh);
                EXPECT_EQ(headEnd.requests.size(), sent);
                EXPECT_TRUE(e.served.empty());
            };
            e.Read();
            EXPECT_EQ(e.PendingRequests(), cardstest::kRequestStatus);
            e.OnTimer(TiCardRefresh);
            EXPECT_EQ(e.served, std::vector<unsigned>{cardstest::kRequestStatus});
            EXPECT_EQ(CountCommand(CmdReadCardStatus), 1);
        },
        &ticking);
    ticking.ExpectMessageBox(kAdoptQuestion, ui::IDNO);
    Details(0);
}

// A store from a handler keeps the ticks out while it runs (a refusal's box
// may be open): a request waits, and is served by the first tick after.
TEST_F(CardEditorFrameTest, ATickDuringAStoreServesNothing) {
    Prepare(0, 112, 112);
    NextRun<SheetTestEditor>([&](SheetTestEditor& e) {
        e.Request(cardstest::kRequestStatus);
        const bool stored = e.pageB.StoreEntries([&] {
            e.OnTimer(TiCardRefresh);
            EXPECT_TRUE(e.served.empty());
            return true;
        });
        EXPECT_TRUE(stored);
        EXPECT_EQ(CountCommand(CmdReadCardStatus), 0);
        e.OnTimer(TiCardRefresh);
        EXPECT_EQ(e.served, std::vector<unsigned>{cardstest::kRequestStatus});
    });
    Details(0);
}

TEST_F(CardEditorFrameTest, PageRequestsAreServedOnePerTick) {
    Prepare(0, 112, 112);
    NextRun<SheetTestEditor>([&](SheetTestEditor& e) {
        ASSERT_TRUE(e.Sheet().SetActivePage(1));
        e.pageB.SendNotify(cardstest::kRequestButton, ui::Notify::Clicked);
        e.OnTimer(TiCardRefresh);
        EXPECT_EQ(e.served, std::vector<unsigned>{cardstest::kRequestStatus});
        e.OnTimer(TiCardRefresh);
        EXPECT_EQ(e.served, (std::vector<unsigned>{cardstest::kRequestStatus, cardstest::kRequestIdentity}));
        e.OnTimer(TiCardRefresh);
        EXPECT_EQ(e.served.size(), 2u);
        EXPECT_EQ(CountCommand(CmdReadCardStatus), 1);
        EXPECT_EQ(CountCommand(CmdReadCardIdentity), 1);
        // Both pages store on OK.
        e.pageB.SetItemText(cardstest::kNameEdit, QStringLiteral("Kanal B"));
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
        EXPECT_FALSE(e.HasTimer(TiCardRefresh));
    });
    Details(0);
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kNameB), "Kanal B");
}

TEST_F(CardEditorFrameTest, SpareCardParametersOfferedOnceOnOk) {
    Prepare(0, 112, 112);
    g_unitStatus[0].SetU8(UnitStatusRecord::kSparePending, 1);
    g_unitStatus[0].SetU8(UnitStatusRecord::kPartnerUnit, 1);
    g_unitStatus[0].SetU8(UnitStatusRecord::kPartnerSlot, 4);
    // Without pending replacements OK asks nothing (and the planning window
    // settles the record's channel texts); then the first OK asks, the next
    // finds the failed card holding the parameters already.
    for (int run = 0; run < 3; ++run) {
        g_replacementsPending = run > 0;
        NextRun<SheetTestEditor>([](SheetTestEditor& e) {
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        if (run == 1) desktop.ExpectMessageBox(QStringLiteral("Parameter in die ausgefallene Karte übernehmen?"), ui::IDYES);
        Details(0);
        EXPECT_EQ(Card(1, 4).Ansi(CardRecord::kName), run > 0 ? "Alt" : "") << run;
    }
    EXPECT_EQ(Card(1, 4).U8(CardRecord::kFlags) & 0x10, 0x10);
    g_replacementsPending = 0;
}

TEST_F(CardEditorFrameTest, RestartSingleCardOrAllCards) {
    struct Case {
        uint8_t unitVersion;
        int answer;   // to the question for all cards; 0: none asked
        const char* done;
        int restarts;
    } cases[] = {
        {0x21, 0, "Die Karte wurde neu gestartet!", 1},
        {0x01, ui::IDYES, "Die Karten wurden neu gestartet!", 1},
        {0x01, ui::IDNO, nullptr, 0},
    };
    for (const Case& c : cases) {
        Prepare(0, 112, 112);
        unit.version[0] = c.unitVersion;
        NextRun<SheetTestEditor>([](SheetTestEditor& e) { e.SendNotify(cards::kFrame212.restart, ui::Notify::Clicked); });
        if (c.answer)
            desktop.ExpectMessageBox(QStringLiteral("Alle Einsteckkarten der aktuellen Grundeinheit\nwerden neu gestartet!"),
                                     QStringLiteral("Karten neu starten?"), ui::MB_YESNO | ui::MB_ICONQUESTION, c.answer);
        if (c.done) desktop.ExpectMessageBox(QString::fromUtf8(c.done), QStringLiteral("Information"), ui::MB_OK);
        Details(0);
        EXPECT_EQ(unit.cards[0].restarts, c.restarts) << int(c.unitVersion);
        EXPECT_EQ(CountCommand(CmdRestartCard), c.restarts);
    }
}

TEST_F(CardEditorFrameTest, NarrowRuleExplainsOnlyTheIdentityAndTheCardRecord) {
    for (const char* name : kSheetClasses) RegisterCardEditor(name, [] { return std::make_unique<SheetTestEditor>(OwnEnding()); });
    struct Case {
        Cycle cycle;
        bool installed;
        int answersBeforePull;
        bool message;
    } cases[] = {
        {Cycle::Read, false, -1, true},     // the identity
        {Cycle::Read, true, 1, false},      // the record read
        {Cycle::Read, true, 2, false},      // the status read
        {Cycle::Program, false, -1, true},  // the identity
        {Cycle::Program, true, 1, true},    // the card record going out
        {Cycle::Program, true, 2, false},   // the status after the restart
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "pull " << c.answersBeforePull << (c.cycle == Cycle::Read ? " read" : " program"));
        Prepare(0, 112, c.installed ? 112 : 0, c.answersBeforePull);
        const size_t boxes = desktop.Boxes().size();
        NextRun<SheetTestEditor>([&](SheetTestEditor& e) {
            RunCycle(e, c.cycle);
            ExpectIdle(e);
        });
        if (c.message)
            desktop.ExpectMessageBox(kNotAnswering, QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
        Details(0);
        EXPECT_EQ(desktop.Boxes().size(), boxes + (c.message ? 1 : 0));
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

TEST_F(CardEditorFrameTest, FamilyHooksRunWhereTheFrameEndsItsCycles) {
    using Log = std::vector<std::string>;
    struct Case {
        bool ownEnding;
        int installed;
        int adoptAnswer;   // 0: the same type is installed
        Cycle cycle;
        Log log;
    } cases[] = {
        {false, 112, 0, Cycle::Read, {"refresh", "after read"}},
        {true, 112, 0, Cycle::Read, {"after read"}},
        {true, 80, ui::IDNO, Cycle::Read, {"after read"}},
        {true, 80, ui::IDYES, Cycle::Read, {}},   // the editor closed
        {false, 112, 0, Cycle::Program, {"gates at 10", "refresh", "after program"}},
        {true, 112, 0, Cycle::Program, {"gates at 20", "after program"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.ownEnding << " " << c.installed << " " << c.adoptAnswer);
        const cards::CycleSettings settings = c.ownEnding ? OwnEnding() : SheetTestEditor::Cycles();
        for (const char* name : kSheetClasses)
            RegisterCardEditor(name, [settings] { return std::make_unique<HookedSheetEditor>(settings); });
        Prepare(0, 112, c.installed);
        g_rereadCard = 0;
        NextRun<SheetTestEditor>([&](SheetTestEditor& s) {
            auto& e = static_cast<HookedSheetEditor&>(s);
            e.log.clear();
            RunCycle(e, c.cycle);
            EXPECT_EQ(e.log, c.log);
        });
        if (c.adoptAnswer) desktop.ExpectMessageBox(kAdoptQuestion, c.adoptAnswer);
        // The adopted type's editor opens and is closed unread.
        if (c.adoptAnswer == ui::IDYES) NextRun<SheetTestEditor>([](SheetTestEditor&) { g_rereadCard = 0; });
        Details(0);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
    g_rereadCard = 0;

    // A tick the family stops before the re-read reads nothing; the restart
    // button runs the family's restart as a cycle.
    Prepare(0, 112, 112);
    NextRun<SheetTestEditor>([&](SheetTestEditor& s) {
        auto& e = static_cast<HookedSheetEditor&>(s);
        e.log.clear();
        e.stopTick = true;
        g_rereadCard = 1;
        e.OnTimer(TiCardRefresh);
        EXPECT_EQ(g_rereadCard, 1);
        EXPECT_TRUE(headEnd.requests.empty());
        g_rereadCard = 0;
        e.SendNotify(cards::kFrame212.restart, ui::Notify::Clicked);
        EXPECT_EQ(e.log, (Log{"before reread", "restart while busy"}));
    });
    Details(0);
    EXPECT_EQ(CountCommand(CmdRestartCard), 0);
}

// A store that refuses leaves the card's records as it found them, wherever
// in them it wrote: the stream record's first byte, a byte within it, its
// last, or both ends at once; a refusal inside a store that goes on puts back
// only what the inner store wrote.
TEST(StoreOrNothing, ARefusalPutsBackEveryByteItWroteAndNoOther) {
    g_currentUnit = 2;
    g_currentSlot = 5;
    CardStreamRecord& stream = CardStream(2, 5);
    CardRecord& card = Card(2, 5);
    stream.SetU8(100, 0x11);
    card.SetU8(7, 0x22);
    constexpr size_t kLast = sizeof(CardStreamRecord) - 1;
    const std::vector<std::vector<size_t>> writes = {{0}, {sizeof(CardStreamRecord) / 2}, {kLast}, {0, kLast}, {4095, 4096}};
    for (const std::vector<size_t>& at : writes) {
        const std::unique_ptr<CardStreamRecord> was = std::make_unique<CardStreamRecord>(stream);
        const CardRecord cardWas = card;
        EXPECT_FALSE(cards::StoreOrNothing([&] {
            for (size_t a : at) stream.SetU8(a, uint8_t(stream.U8(a) + 1));
            card.SetU8(7, 0x33);
            return false;
        }));
        EXPECT_EQ(std::memcmp(stream.Bytes(), was->Bytes(), sizeof(CardStreamRecord)), 0) << "written at " << at.front();
        EXPECT_EQ(std::memcmp(card.Bytes(), cardWas.Bytes(), sizeof(CardRecord)), 0) << "written at " << at.front();
    }
    EXPECT_TRUE(cards::StoreOrNothing([&] {
        stream.SetU8(0, 0x44);
        EXPECT_FALSE(cards::StoreOrNothing([&] {
            stream.SetU8(0, 0x55);
            stream.SetU8(kLast, 0x66);
            return false;
        }));
        return true;
    }));
    EXPECT_EQ(stream.U8(0), 0x44);
    EXPECT_EQ(stream.U8(kLast), 0);
    EXPECT_EQ(stream.U8(100), 0x11);
}

}  // namespace
