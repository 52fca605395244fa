// Programming the whole head end against the simulated head end: the
// choice dialog, the checks of the installed cards, the network-information
// phases with their polling, external units and the status read at the end.
#include <set>

#include "planning/MtpPassword.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "planning/W_SystemProgDlg.h"
#include "sim/UnitReadProgramCards.h"

namespace {

using sim::Bytes;

// Each test plans cards in the project and, where needed, puts matching ones into the simulated
// unit, then changes one side to provoke a question or a refusal. What the run did is read from
// the recorded requests, the card's function calls and the project records.
class SystemProgrammingTest : public planningtest::HeadEndTest {
protected:
    SystemProgrammingTest() {
        g_project.SetI32(ProjectBlock::kUnitCount, 1);
        unit.version = {0x20, 0x20};
        // ProgramSystem returns after the whole run, when the status text is empty again. Taking
        // the text at each sleep keeps the intermediate ones; a text replaced without a sleep in
        // between is not caught.
        clock.OnSleep([this](uint32_t) { statusTexts.insert(dlg.GetItemText(IDC_STATUS_TEXT)); });
    }
    // The callback uses this object's status texts, which are destroyed before the base class
    // part, so it is removed first.
    ~SystemProgrammingTest() override { clock.OnSleep(nullptr); }

    // A planned card with an output channel of its own, and the same card in the head end.
    CardRecord& Both(int slot, int type, int variant = 0) {
        // Channels three rows apart in the band each card offers.
        const int row = type == 75 || type == 67 ? 55 + 3 * slot : type == 96 ? 31 + 3 * slot : 20 + 3 * slot;
        // The row depends on type and slot so that cards of one band do not share a channel: type
        // 66 in slot 0 gets 20, type 96 in slot 2 gets 31 + 6 = 37, type 75 in slot 1 gets 55 + 3
        // = 58.
        CardRecord& c = PlanTuned(0, slot, type, variant, row);
        c.SetAnsi(CardRecord::kName, "Programm");
        sim::SimCard& card = cards.Insert(unit, slot, type);
        // The installed card reports the planned variant, so the comparison finds no difference
        // unless a test makes one.
        card.payload[13] = static_cast<uint8_t>(variant);
        return c;
    }
    int WritesTo(int slot, int address = 1) const {
        int n = 0;
        // Counts write requests (0x03) to one bus address and slot. Slots are numbered from 1 on
        // the wire, so slot 0 matches a byte of 1, and the size is checked before that byte is
        // read.
        for (const Bytes& f : headEnd.requests) n += f[3] == address && f[4] == 0x03 && f.size() > 6 && f[6] == slot + 1;
        return n;
    }
    int Run() {
        // The dialog is opened for the first run and reused by later ones. The result is 1 for a
        // run that went to its end and 0 for one that was cancelled or refused.
        if (!dlg.IsCreated()) Open();
        const int r = dlg.ProgramSystem(255);
        Deliver();
        return r;
    }
    void Choose(int button) {
        desktop.OnModal<W_SystemProgDlg>(IDD_W_SYSTEM_PROG, [button](W_SystemProgDlg& d) {
            EXPECT_EQ(d.m_qamNetworkOnly, 0);
            // Cancel is just returned as the dialog's result, while the other buttons are clicked
            // through their notification so that the dialog's own handler makes the choice.
            if (button == ui::IDCANCEL) return static_cast<int>(ui::IDCANCEL);
            d.SendNotify(button, ui::Notify::Clicked);
            return 0;
        });
    }
    // The answer of card function 0x42 (TS-ID, ON-ID, status for A, B, outputs 3, 4).
    void NetworkAnswer(int slot, std::initializer_list<uint8_t> bytes) {
        cards.Answer(unit.cards[static_cast<size_t>(slot)], 0x42, Bytes(bytes));
    }
    std::vector<int> SubCommandsOf(int slot) const { return SubCommands(unit.cards[static_cast<size_t>(slot)]); }
    // Switches on the preparation and polling that precede programming; without it the run asks no
    // card for network information.
    static void EnableNitReading() { g_project.SetU8(ProjectBlock::kNitOptions, 0x01); }

    sim::UnitCards cards = sim::InstallUnitCards(headEnd);
    std::set<QString> statusTexts;
};

TEST_F(SystemProgrammingTest, OlderCardsProgramWithoutTheChoice) {
    Both(0, 66);
    Both(1, 105);
    EXPECT_EQ(Run(), 1);
    // Neither planned type brings up the choice dialog, so the run must start without opening any
    // modal dialog.
    EXPECT_TRUE(desktop.Modals().empty());
    EXPECT_EQ(WritesTo(0), 1);
    EXPECT_EQ(WritesTo(1), 1);
    EXPECT_TRUE(statusTexts.count(QStringLiteral("Überprüfung der installierten Einsteckkarten der 1. Grundeinheit...")));
    EXPECT_TRUE(statusTexts.count(QStringLiteral("Neustart der Einsteckkarten...")));
    EXPECT_EQ(dlg.GetItemText(IDC_STATUS_TEXT), QString());
    EXPECT_EQ(dlg.ProgressCtrl().GetPos(), 0);
    EXPECT_EQ(dlg.IsBusy(), 0);
    // The status record becomes valid through the status read that closes the run.
    EXPECT_EQ(g_unitStatus[0].U32(UnitStatusRecord::kStatusValid), 1u);
}

// A planned card of type 112 brings up the choice. Cancelling must end the run before anything is
// sent; the QAM choice must leave slot 0 alone, and the full choice must write it as well.
TEST_F(SystemProgrammingTest, TheChoiceCanCancelOrKeepToTheQamNetwork) {
    Both(0, 66);
    Both(1, 112);
    Choose(ui::IDCANCEL);
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(headEnd.requests.empty());

    Choose(IDC_SYSPROG_QAM_ONLY);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(WritesTo(0), 0);
    EXPECT_EQ(WritesTo(1), 1);
    // Skipping the write is not enough: a 0x00 request with slot byte 1 would mean that the card
    // left out was still checked.
    for (const Bytes& f : headEnd.requests) EXPECT_FALSE(f[4] == 0x00 && f[6] == 1) << "the analogue card was compared";

    // WritesTo counts everything recorded so far, so the log is emptied to count this run alone.
    headEnd.requests.clear();
    Choose(IDC_SYSPROG_ALL);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(WritesTo(0), 1);
}

// Five cards, one check: slot 0 holds another type, slots 1 and 2 are too old for the function
// their flags ask for, slots 3 and 4 pass. Yes to a question continues with the remaining cards
// but does not write the card in question.
TEST_F(SystemProgrammingTest, InstalledCardsThatDifferAreLeftOut) {
    Both(0, 98);
    unit.cards[0].type = 112;   // another card is installed
    // The simulated card holds its type twice, as a member and in the data it reports, and both
    // must agree.
    unit.cards[0].payload[0] = 112;
    Both(1, 75, '8').SetU8(CardRecord::kFlags, 0x10);
    unit.cards[1].payload[12] = 161;
    Both(2, 96).SetU8(CardRecord::kFlags, 0x10);
    unit.cards[2].payload[12] = 144;
    Both(3, 96).SetU8(CardRecord::kFlags, 0x20);
    // One more than the value in slot 2, and this card is accepted, though its flag is a different
    // one too.
    unit.cards[3].payload[12] = 145;
    Both(4, 66);
    desktop.ExpectMessageBox(QStringLiteral("Der gewählte Kartentyp entspricht nicht dem installierten Kartentyp!"),
                             QStringLiteral("1. Grundeinheit / 1. Einsteckkarte"), ui::MB_YESNO | ui::MB_ICONQUESTION,
                             ui::IDYES);
    desktop.ExpectMessageBox(QStringLiteral("erst ab der Kartenversion 2.20 unterstützt!"),
                             QStringLiteral("1. Grundeinheit / 2. Einsteckkarte nicht programmiert!"),
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
    desktop.ExpectMessageBox(QStringLiteral("erst ab der Kartenversion 1.10 unterstützt!"),
                             QStringLiteral("1. Grundeinheit / 3. Einsteckkarte nicht programmiert!"),
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(WritesTo(0), 0);
    EXPECT_EQ(WritesTo(1), 0);
    EXPECT_EQ(WritesTo(2), 0);   // marked "nicht programmiert!", so it is not
    EXPECT_EQ(WritesTo(3), 1);
    EXPECT_EQ(WritesTo(4), 1);
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), 98);   // left alone, also by the status read
}

TEST_F(SystemProgrammingTest, NoToAQuestionStopsEverything) {
    Both(0, 66);
    Both(1, 66);
    // A default SimCard stands for a slot in which nothing answers.
    unit.cards[0] = sim::SimCard();
    desktop.ExpectMessageBox(QStringLiteral("Die Einsteckkarte ist nicht ansprechbar!\n\nFunktion weiter ausführen?"),
                             QStringLiteral("1. Grundeinheit / 1. Einsteckkarte"), ui::MB_YESNO | ui::MB_ICONQUESTION,
                             ui::IDNO);
    EXPECT_EQ(Run(), 0);
    // The second card is sound, yet it is not written either: the checks come before the first
    // write, so a No leaves the head end as it was.
    EXPECT_EQ(CountCommand(0x03), 0);
    // The busy state must also end on the way out after a refusal, not just after a complete run.
    EXPECT_EQ(dlg.IsBusy(), 0);
}

TEST_F(SystemProgrammingTest, WithoutNitReadingNothingIsPreparedOrPolled) {
    Both(0, 112);
    Choose(IDC_SYSPROG_ALL);
    EXPECT_EQ(Run(), 1);
    const std::vector<int> subs = SubCommandsOf(0);
    // Byte 1 of a function call is its sub-command. Both the preparation and the programming use
    // 0x35, so a count of one shows that no preparation took place.
    EXPECT_EQ(std::count(subs.begin(), subs.end(), 0x35), 1);   // only the NIT settings of programming
    EXPECT_EQ(std::count(subs.begin(), subs.end(), 0x42), 0);
    const Bytes& settings = *std::find_if(unit.cards[0].functionCalls.begin(), unit.cards[0].functionCalls.end(),
                                          [](const Bytes& call) { return call[1] == 0x35; });
    EXPECT_EQ(settings[3], 0);   // no NIT entries counted
}

TEST_F(SystemProgrammingTest, NetworkInformationIsReadBeforeProgramming) {
    EnableNitReading();
    g_project.SetI32(ProjectBlock::kNetworkId, 0x1234);
    Both(0, 98);
    // Two groups of five bytes, each with TS-ID, ON-ID and a status. 0x0A, 0x0B become TS-ID
    // 0x0A0B, high byte first, and 0x0C, 0x0D become ON-ID 0x0C0D; status 1 ends the polling for
    // that output.
    NetworkAnswer(0, {0x0A, 0x0B, 0x0C, 0x0D, 0x01, 0, 0, 0, 0, 0});
        desktop.ExpectMessageBox(QStringLiteral("Nicht alle installierten Einsteckkarten unterstützen"),
                             QStringLiteral("Aktualisierung der Netzwerkinformationen!"),
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
    EXPECT_EQ(Run(), 1);
    EXPECT_EQ(Card(0, 0).U16(CardRecord::kTsId), 0x0A0B);
    EXPECT_EQ(Card(0, 0).U16(CardRecord::kOnId), 0x0C0D);
    // The preparation carries the network id, then the card is written twice.
    const Bytes& prepare = unit.cards[0].functionCalls.front();
    // The first byte counts the five that follow, and the network id 0x1234 stands at the end,
    // high byte first. The preparation has to be the card's first function call.
    EXPECT_EQ(prepare, (Bytes{5, 0x35, 0x80, 0x00, 0x12, 0x34}));
    EXPECT_EQ(WritesTo(0), 2);
    EXPECT_TRUE(statusTexts.count(QStringLiteral("Lesen der Netzwerkinformationen der 1. Grundeinheit...")));
}

TEST_F(SystemProgrammingTest, ACardWithoutInputSignalIsGivenUpFromTheEighthPoll) {
    EnableNitReading();
    Both(0, 98);
    // Status 2 reports a missing input signal. The ids stay zero, so there is nothing to take
    // over.
    NetworkAnswer(0, {0, 0, 0, 0, 0x02, 0, 0, 0, 0, 0});
        desktop.AllowMessageBox(QStringLiteral("Nicht alle installierten"), ui::IDYES);
    const QString text = QStringLiteral(
        "Es konnten keine Netzwerkinformationen ausgelesen werden!\n\nGrund: Kein Eingangssignal!\n\nDie "
        "Netzwerkinformationen der Datenbank werden übernommen,\nstellen Sie sicher, das die Datenbank aktuell ist!\n\n"
        "Funktion mit den anderen Karten weiter ausführen?");
    // The No stops the run after the polls, so the second write, the actual programming, does not
    // happen.
    desktop.ExpectMessageBox(text, QStringLiteral("1. Grundeinheit / 1. Einsteckkarte / Kanal A"),
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    EXPECT_EQ(Run(), 0);
    const std::vector<int> subs = SubCommandsOf(0);
    EXPECT_EQ(std::count(subs.begin(), subs.end(), 0x42), 8);
    EXPECT_EQ(WritesTo(0), 1);   // the preparation only
}

TEST_F(SystemProgrammingTest, ACardThatNeverTellsIsGivenUpAfterTwentyFivePolls) {
    EnableNitReading();
    CardRecord& card = Both(0, 150);
    card.SetAnsi(CardRecord::kNameB, "Zweites");
    CardStream(0, 0).SetAnsi(CardStreamRecord::OutputName(2), "Drittes");
    CardStream(0, 0).SetU16(CardStreamRecord::OutputFlags(2), 1);
    // Four groups of five bytes: the first output reports status 1, the others stay at 0. The
    // question names the second and third output, which were given names above, but not the
    // finished first one or the unnamed fourth.
    NetworkAnswer(0, {0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0x00, 0, 0, 0, 0, 0x00, 0, 0, 0, 0, 0});
    Choose(IDC_SYSPROG_ALL);
    desktop.AllowMessageBox(QStringLiteral("Nicht alle installierten"), ui::IDYES);
    desktop.ExpectMessageBox(QStringLiteral("Es konnten keine Netzwerkinformationen ausgelesen werden!\n\nDie "),
                             QStringLiteral("1. Grundeinheit / 1. Einsteckkarte / Kanal A2 / Kanal B1"),
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
    // The clock adds up all sleeps, so the run is measured as a difference. The waits come to at
    // least 2000 + 5000 + 12500 + 36000 = 55500 ms.
    const uint32_t before = clock.TotalSlept();
    EXPECT_EQ(Run(), 1);
    const std::vector<int> subs = SubCommandsOf(0);
    EXPECT_EQ(std::count(subs.begin(), subs.end(), 0x42), 25);
    // 2 s and 5 s before, then 25 polls of 0.5 s with 1.5 s between them.
    EXPECT_GE(clock.TotalSlept() - before, 2000u + 5000u + 25 * 500u + 24 * 1500u);
    // After Yes the card is still programmed, with the network information already in the project,
    // so the preparation is followed by a second write.
    EXPECT_EQ(WritesTo(0), 2);
}

TEST_F(SystemProgrammingTest, SpecialCardSoftwareIsAskedAbout) {
    EnableNitReading();
    Both(0, 98);
    // This identity value makes the card count as one with special software. The question comes
    // before any write, so No leaves the card unchanged.
    unit.cards[0].identity[2] = 80;
        desktop.ExpectMessageBox(QStringLiteral("Es wurden Einsteckkarten mit einer speziellen"),
                             QStringLiteral("Hinweis zur Kartensoftware!"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    EXPECT_EQ(Run(), 0);
    EXPECT_EQ(CountCommand(0x03), 0);
}

TEST_F(SystemProgrammingTest, ExternalUnitsAreSkippedInEveryPhase) {
    g_project.SetI32(ProjectBlock::kUnitCount, 3);
    SetDevice(1, kDeviceExternal);
    Plan(1, 0, 66);   // without an output channel: an external unit is not even validated
    // Bus addresses differ from unit positions here, so a request sent by position instead of
    // address would show up in the set below. Address 7 belongs to the external unit and must not
    // appear there.
    g_project.SetBusAddress(1, 7);
    g_project.SetBusAddress(2, 3);
    SetDevice(2, kDeviceFiveSlot);
    // The simulated unit gets address 3, the one planned for the third unit, so that the requests
    // reach it.
    sim::BaseUnit& third = headEnd.AddUnit(3, 0x6001);
    third.version = {0x20, 0x20};
    PlanTuned(2, 0, 66, 0, 20);
    cards.Insert(third, 0, 66);
    Both(0, 66);
    EXPECT_EQ(Run(), 1);
    std::set<int> addresses;
    for (const Bytes& f : headEnd.requests) addresses.insert(f[3]);
    EXPECT_EQ(addresses, (std::set<int>{1, 3}));
    EXPECT_EQ(WritesTo(0, 3), 1);
    EXPECT_FALSE(statusTexts.count(QStringLiteral("Neustart der Einsteckkarten...")));   // more than one unit
}

TEST_F(SystemProgrammingTest, TheStatusReadKeepsACardThatStoppedAnswering) {
    Both(0, 66);
    Both(1, 67, '6');
    int copies = 0;
    // The second card answers the check, then falls silent.
    class Fading : public sim::CardFamily {
    public:
        explicit Fading(int& n) : n_(n) {}
        sim::Reply Command(sim::SimCard& card, const sim::Request& rq) override {
            // The counter rises just for checks of the second card, whose slot byte is 2: the
            // first is answered, later ones are not. Other commands go to the normal card, so
            // programming itself succeeds.
            if (rq.command == 0x00 && rq.data[0] == 2 && ++n_ > 1) return {0x90, {}, false};
            return CardFamily::Command(card, rq);
        }

    private:
        int& n_;
    };
    headEnd.SetCardFamily({67}, std::make_shared<Fading>(copies));
    EXPECT_EQ(Run(), 1);
    // Silence during the final status read must not clear the planned card: type and variant stay
    // as planned.
    EXPECT_EQ(Card(0, 1).U8(CardRecord::kCardType), 67);
    EXPECT_EQ(Card(0, 1).U8(CardRecord::kVariant), '6');
}

TEST_F(SystemProgrammingTest, ProtectedCardsNeedThePasswordAndEveryCardAChannel) {
    // Blanking the channel set by the helper makes the plan incomplete, which the run reports
    // before it sends anything.
    Both(0, 66).SetAnsi(CardRecord::kOutputChannel, "");
    desktop.ExpectMessageBox(QStringLiteral("Bitte ordnen Sie jeder Einsteckkarte einen Ausgangskanal zu!"),
                             QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(Run(), 0);

    // Planning slot 0 again gives it a channel, so this run passes the channel check and reaches
    // the password prompt.
    Both(0, 248);
    StoreMtpPassword(QStringLiteral("pw"));
    g_project.SetU8(ProjectBlock::kMtpPasswordSet, 1);
    desktop.OnModal(IDD_PASSWORTEINGABE, [](ui::Dialog&) { return ui::IDCANCEL; });
    EXPECT_EQ(Run(), 0);
    // Covers both runs: neither the missing channel nor the cancelled password may lead to a
    // request.
    EXPECT_TRUE(headEnd.requests.empty());
}

}  // namespace
