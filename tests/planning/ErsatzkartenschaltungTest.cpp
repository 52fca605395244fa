// Spare-card switching against the simulated head end: the request sequence
// of each card family, the refusals before and during a switching, the NIT
// entries sent to the spare card and the store afterwards.
#include <QStringList>
#include <functional>

#include "model/Bcd.h"
#include "planning/Ersatzkartenschaltung.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "sim/UnitReadProgramCards.h"

namespace {

// Drives the spare-card dialog against a simulated head end and checks the frames sent, the
// message boxes shown and the planning store left behind. TwoCards puts one card type into both
// the store and the simulated unit, ExpectBox queues the boxes, and Switch opens the dialog, makes
// the choices, arms the queued boxes and presses the button. Boxes must therefore be queued before
// Switch is called. Afterwards the tests read the recorded frames, directly or through Sequence
// and Writes, and compare the store.
const QString kSuccess = QStringLiteral("Die Ersatzkarte wurde erfolgreich aktiviert!");

class ErsatzkartenschaltungTest : public planningtest::HeadEndTest {
protected:
    // Starts from zero so that a later 1 can be put down to the switching.
    ErsatzkartenschaltungTest() { g_projectModified = 0; }

    // Plans and inserts the same card type in two slots of unit 1.
    void TwoCards(int type, int failed = 0, int spare = 1) {
        for (int s : {failed, spare}) {
            // The store and the simulated device are filled separately and must agree on the type;
            // the "other type" case breaks just this by inserting another card into the device.
            Plan(0, s, type);
            cards.Insert(unit, s, type);
        }
        Card(0, failed).SetAnsi(CardRecord::kName, "Ausfall");
    }

    // Runs the dialog; picks the cards (slots from 0, -1 none) and presses
    // "Ersatzkarte aktivieren" once.
    void Switch(int failedSlot, int spareSlot, bool usePlanning = false, int failedUnit = 0, int spareUnit = 0) {
        // The handler is registered before DoModal because it acts as the user while the dialog is
        // open.
        desktop.OnModal<Ersatzkartenschaltung>(IDD_ERSATZKARTENSCHALTUNG, [&](Ersatzkartenschaltung& d) {
            d.Combo(IDC_SPARE_FAILED_UNIT).SelectByUser(failedUnit);
            d.Combo(IDC_SPARE_SPARE_UNIT).SelectByUser(spareUnit);
            // The card lists have one entry ahead of the first slot, hence the + 1: slot 0 is
            // index 1, and -1 selects index 0, no card. The unit lists have no such entry.
            d.Combo(IDC_SPARE_FAILED_CARD).SelectByUser(failedSlot + 1);
            d.Combo(IDC_SPARE_SPARE_CARD).SelectByUser(spareSlot + 1);
            if (usePlanning) d.CheckItem(IDC_SPARE_USE_PLANNING).Click();
            for (const auto& expect : boxes_) expect();
            // Emptied so that a second Switch in the same test, as in the loops over cases, does
            // not expect the old boxes again.
            boxes_.clear();
            d.ButtonItem(IDC_SPARE_ACTIVATE).Click();
            // Status and progress are back to rest after any end.
            EXPECT_EQ(d.GetItemText(IDC_SPARE_STATUS), QString());
            EXPECT_EQ(d.Progress(IDC_SPARE_PROGRESS).GetPos(), 0);
            return ui::IDOK;
        });
        Ersatzkartenschaltung(&owner).DoModal();
    }
    // A box the next switching shows (queued once its dialog runs).
    template <class... A> void ExpectBox(A... a) {
        // The arguments are captured by value because the queued call runs later, when temporaries
        // such as a converted QString no longer exist.
        boxes_.push_back([=, this] { desktop.ExpectMessageBox(a...); });
    }
    void ExpectSuccess() { ExpectBox(kSuccess, QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING); }

    // Requests as "command" or "E7/sub-command", with runs of table and XML
    // blocks and of speed switches shown once; card commands carry the slot.
    QStringList Sequence() const {
        // In a frame, byte 3 is the unit, byte 4 the command, byte 6 the card slot counted from 1
        // and, for 0xE7, byte 8 the sub-command. A frame for slot 1 with 0xE7 and 0xA4 becomes
        // "E7/a4@1".
        QStringList out;
        for (const sim::Bytes& f : headEnd.requests) {
            const int cmd = f[4];
            QString s;
            if (cmd == 0x04 || cmd == 0x05)
                s = QStringLiteral("%1@%2").arg(cmd == 0x04 ? "T" : "X").arg(f[6]);
            else if (cmd == 0xE7)
                s = QStringLiteral("E7/%1@%2").arg(f[8], 2, 16, QLatin1Char('0')).arg(f[6]);
            else if (cmd == 0x00 || cmd == 0x03 || cmd == 0xE6 || cmd == 0xE8)
                s = QStringLiteral("%1@%2").arg(cmd, 2, 16, QLatin1Char('0')).arg(f[6]);
            else
                s = QStringLiteral("%1").arg(cmd, 2, 16, QLatin1Char('0'));
            // Unit 1 is left unmarked; a frame to unit 2 gets ">2" appended, so traffic to a wrong
            // unit shows up in the comparison.
            if (f[3] != 1) s += QStringLiteral(">%1").arg(f[3]);
            // Folding applies to commands 0x04 and 0x05 alone. Other repeats stay visible, such as
            // the eight E7/04@1 of type 128, so their number is checked too.
            if (out.isEmpty() || out.last() != s || !(cmd == 0x04 || cmd == 0x05)) out << s;
        }
        return out;
    }
    // Counts record writes, command 0x03. The parameter counts slots from 0 and the frame from 1;
    // the unit byte is not looked at.
    int Writes(int slot) const {
        int n = 0;
        for (const sim::Bytes& f : headEnd.requests) n += f[4] == 0x03 && f[6] == slot + 1;
        return n;
    }

    // headEnd belongs to the base class and so exists before this member is initialised.
    sim::UnitCards cards = sim::InstallUnitCards(headEnd);

private:
    std::vector<std::function<void()>> boxes_;
};

TEST_F(ErsatzkartenschaltungTest, EachFamilyFollowsItsSequence) {
    struct Case {
        int type;
        const char* sequence;
    };
    // Type 77 shows the basic order: read the failed card (00@1) and its extra data (E7/a4@1),
    // read the spare (00@2), switch the failed card off (03@1), send the extra data and the record
    // to the spare (E7/a5@2, 03@2), then write the cleared record to the failed slot (03@1). The
    // other families put their own transfers at the same places; on type 198 each XML run is
    // enclosed by f1.
    const Case cases[] = {
        {77, "40 00@1 E7/a4@1 00@2 03@1 E7/a5@2 03@2 03@1 e8@2"},
        {192, "40 00@1 T@1 00@2 T@1 03@1 T@2 03@2 03@1 e8@2"},
        {198, "40 00@1 e6@1 f1 X@1 f1 00@2 e6@1 f1 X@1 f1 03@1 e6@2 f1 X@2 f1 03@2 03@1 e8@2"},
        {118, "40 00@1 e6@1 E7/44@1 E7/79@1 E7/68@1 E7/6a@1 E7/74@1 E7/76@1 E7/4a@1 E7/6a@1 E7/6c@1 E7/79@1 E7/36@1 "
              "e6@1 E7/40@1 00@2 03@1 e6@2 E7/43@2 E7/79@2 E7/6b@2 E7/69@2 E7/73@2 E7/75@2 E7/77@2 E7/49@2 E7/6b@2 "
              "E7/6d@2 E7/35@2 03@2 E7/79@2 03@1 e8@2"},
        {211, "40 00@1 E7/20@1 E7/22@1 E7/aa@1 E7/12@1 E7/a0@1 E7/92@1 E7/a4@1 00@2 03@1 E7/21@2 E7/23@2 E7/ab@2 "
              "E7/11@2 E7/a1@2 E7/91@2 E7/a5@2 03@2 03@1 e8@2"},
        {128, "40 00@1 E7/04@1 E7/04@1 E7/04@1 E7/04@1 E7/04@1 E7/04@1 E7/04@1 E7/04@1 E7/26@1 E7/26@1 E7/26@1 "
              "E7/26@1 E7/26@1 E7/26@1 E7/26@1 E7/26@1 E7/00@1 E7/22@1 E7/22@1 E7/22@1 E7/22@1 E7/22@1 E7/22@1 "
              "E7/22@1 E7/22@1 E7/a2@1 e6@1 E7/a4@1 00@2 E7/01@1 03@1 e6@2 E7/27@2 E7/27@2 E7/27@2 E7/27@2 E7/27@2 "
              "E7/27@2 E7/27@2 E7/27@2 E7/01@2 E7/23@2 E7/23@2 E7/23@2 E7/23@2 E7/23@2 E7/23@2 E7/23@2 E7/23@2 "
              "E7/a3@2 E7/03@2 E7/03@2 E7/03@2 E7/03@2 E7/03@2 E7/03@2 E7/03@2 E7/03@2 e6@2 E7/a5@2 03@2 03@1 e8@2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The simulated head end keeps collecting frames, so the list is emptied to hold one
        // switching per case.
        headEnd.requests.clear();
        TwoCards(c.type);
        // The lock information of the barker channel must be valid to be written.
        Card(0, 0).SetU16(CardRecord::kTsIdB, 1);
        Card(0, 0).SetU16(CardRecord::kOnIdB, 1);
        ExpectSuccess();
        Switch(0, 1);
        EXPECT_EQ(Sequence().join(QLatin1Char(' ')).toStdString(), std::string(c.sequence));
    }
}

TEST_F(ErsatzkartenschaltungTest, RefusalsBeforeAnyBusTraffic) {
    struct Case {
        const char* name;
        int failed, spare;
        const char* box;
    };
    const Case cases[] = {
        {"no failed card", -1, 1, "Bitte wählen Sie die ausgefallene Einsteckkarte aus!"},
        {"no spare card", 0, -1, "Bitte wählen Sie eine Ersatzkarte aus!"},
        {"the same card", 0, 0, "Die Ersatzkarte muss eine andere Karte als die ausgefallene Karte sein!"},
        {"spare in a web switching", 0, 2, "bereits Bestandteil einer über das WEB-Interface aktivierten"},
        {"failed in a web switching", 3, 1, "bereits Bestandteil einer über das WEB-Interface aktivierten"},
    };
    TwoCards(77);
    // The pending flags are one byte per slot. Marking slot 2 as spare and slot 3 as failed leaves
    // slots 0 and 1 free, so each web case fails through one of its two cards only.
    g_unitStatus[0].SetU8(UnitStatusRecord::kSparePending + 2, 1);
    g_unitStatus[0].SetU8(UnitStatusRecord::kFailedPending + 3, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectBox(QString::fromUtf8(c.box), QStringLiteral("Information!"));
        Switch(c.failed, c.spare);
        // Requests are not cleared inside the loop, so a frame sent by any earlier case would also
        // fail here.
        EXPECT_TRUE(headEnd.requests.empty());
    }
    EXPECT_EQ(g_projectModified, 0);
    EXPECT_TRUE(owner.messages.empty());
}

TEST_F(ErsatzkartenschaltungTest, TheFailedUnitMustBeCompatible) {
    struct Case {
        uint16_t deviceCode;
        int failedSlot;
        const char* box;   // none: the switching goes on
        unsigned icon;
    };
    // The slots here count from 0, the cards in the messages from 1. On 0x6001 slot 4 is the last
    // one accepted and slot 5, card 6, is refused; on 0x6008 only slot 0 passes.
    const Case cases[] = {
        {0x6004, 5, nullptr, 0},
        {0x6001, 4, nullptr, 0},
        {0x6001, 5, "W-5 Serie erkannt!\n\nDie Karten 6-8 werden ignoriert!", ui::MB_ICONINFORMATION},
        {0x6008, 0, nullptr, 0},
        {0x6008, 1, "W-5 Serie erkannt!\n\nDie Karten 2-8 werden ignoriert!", ui::MB_ICONINFORMATION},
        {0x6006, 0, "Das angeschlossene Gerät ist nicht kompatibel!", ui::MB_ICONERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.deviceCode << " slot " << c.failedSlot);
        headEnd.requests.clear();
        // This is the code the simulated unit reports; the planned device type stays as it was.
        unit.deviceCode = c.deviceCode;
        // The spare must differ from the failed slot. It is slot 7 in these cases, also where
        // 0x6001 succeeds with slot 4, so the slot limit is applied to the failed card and not to
        // the spare.
        const int spare = c.failedSlot == 7 ? 6 : 7;
        TwoCards(77, c.failedSlot, spare);
        if (c.box)
            ExpectBox(QString::fromUtf8(c.box), QStringLiteral("Information"), ui::MB_OK | c.icon);
        else
            ExpectSuccess();
        Switch(c.failedSlot, spare);
        // A refusal must leave the spare unwritten, while a successful switching writes it exactly
        // once.
        EXPECT_EQ(Writes(spare), c.box ? 0 : 1);
    }
    // An external unit is refused without asking it.
    headEnd.requests.clear();
    SetDevice(0, kDeviceExternal);
    ExpectBox(QStringLiteral("Das angeschlossene Gerät ist nicht kompatibel!"), QStringLiteral("Information"),
                             ui::MB_OK | ui::MB_ICONERROR);
    Switch(0, 1);
    EXPECT_TRUE(headEnd.requests.empty());
}

TEST_F(ErsatzkartenschaltungTest, CardsThatCannotTakePartStopTheSwitching) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* box;
        const char* caption;
        // The button that closes the box. The last case asks a question, and answering No must
        // stop the switching just as the errors do.
        int answer;
    };
    const Case cases[] = {
        {"failed card silent", [&] { unit.cards[0].notAnswering = true; },
         "Die ausgefallende Einsteckkarte ist nicht ansprechbar!\n\nDie Ersatzsignalschaltung wurde nicht durchgeführt!",
         "Information!", ui::IDOK},
        {"spare card silent", [&] { unit.cards[1].notAnswering = true; },
         "Die Ersatzkarte ist nicht ansprechbar!\n\nDie Ersatzsignalschaltung wurde nicht durchgeführt!", "Information!",
         ui::IDOK},
        {"other type", [&] { cards.Insert(unit, 1, 88); },
         "Der Kartentyp der Ersatzkarte entspricht nicht dem Kartentyp der ausgefallenden Karte!\n\n"
         "Die Ersatzsignalschaltung wurde nicht durchgeführt!",
         "Ersatzkarte nicht kompatibel!", ui::IDOK},
        {"output already off", [&] { unit.cards[0].payload[CardRecord::kFlags - CardRecord::kCardType] |= 0x10; },
         "Der Ausgangsmodulator der ausgefallenen\nEinsteckkarte ist bereits abgeschaltet!\n\n"
         "Ersatzsignalschaltung trotzdem durchführen?",
         "Hinweis", ui::IDNO},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headEnd.requests.clear();
        TwoCards(77);
        // Runs after TwoCards, which inserts both cards anew and would undo a changed type. The
        // simulated payload begins at kCardType, which is why the flag case subtracts that offset;
        // bit 0x10 is the switched-off output.
        c.arrange();
        ExpectBox(QString::fromUtf8(c.box), QString::fromUtf8(c.caption), std::nullopt, c.answer);
        Switch(0, 1);
        // Only writes are ruled out. Reads may have taken place, since these obstacles show up
        // once the cards have been asked.
        EXPECT_EQ(Writes(0), 0);
        EXPECT_EQ(Writes(1), 0);
        EXPECT_EQ(g_projectModified, 0);
        // Silence is set on the simulated cards directly and has to be taken back by hand, or the
        // next case would fail on the wrong card.
        unit.cards[0].notAnswering = unit.cards[1].notAnswering = false;
    }
}

TEST_F(ErsatzkartenschaltungTest, TheStoreHoldsTheSpareCardAndAnEmptySwitchedOffSlot) {
    TwoCards(77);
    ExpectSuccess();
    Switch(0, 1);
    const CardRecord& failed = Card(0, 0);
    const CardRecord& spare = Card(0, 1);
    EXPECT_EQ(failed.U8(CardRecord::kCardType), 77);
    EXPECT_EQ(failed.Text(CardRecord::kOutputChannel), QStringLiteral("frei"));
    // An exact comparison: nothing but the switched-off bit may remain in the emptied slot. For
    // the spare below, just that bit is tested, as its other flags come from the failed card.
    EXPECT_EQ(failed.U8(CardRecord::kFlags), 0x10);
    EXPECT_EQ(failed.U8(CardRecord::kFlagsB), 0x10);
    EXPECT_EQ(failed.Text(CardRecord::kName), QString());
    EXPECT_EQ(spare.U8(CardRecord::kCardType), 77);
    EXPECT_EQ(spare.U8(CardRecord::kFlags) & 0x10, 0);
    // The failed card was written twice: switched off, then with its cleared record.
    EXPECT_EQ(Writes(0), 2);
    EXPECT_EQ(Writes(1), 1);
    // Marked modified at once and told to the owner.
    EXPECT_EQ(g_projectModified, 1);
    // The modified flag is set directly, but the message to the owner is posted and arrives only
    // when the event queue is processed.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(owner.Count(FmProjectModified), 1);
}

TEST_F(ErsatzkartenschaltungTest, PlannedConfigurationWithoutReadingTheFailedCard) {
    TwoCards(77);
    // Replaces the name given by TwoCards in the store alone. Finding it on the spare at the end
    // shows that the planned record was used.
    Card(0, 0).SetAnsi(CardRecord::kName, "Geplant");
    ExpectSuccess();
    Switch(0, 1, true);
    for (const sim::Bytes& f : headEnd.requests)
        EXPECT_FALSE(f[4] == 0x00 && f[6] == 1) << "the failed card was read";
    // Switched off once with its planned record, not written again at the end.
    EXPECT_EQ(Writes(0), 1);
    EXPECT_EQ(Card(0, 1).Text(CardRecord::kName), QStringLiteral("Geplant"));
}

TEST_F(ErsatzkartenschaltungTest, AnFmCardWhoseChannelsStayOnIsStillReplaced) {
    TwoCards(128);
    CardRecord& failed = Card(0, 0);
    // Each FM program takes 4 bytes and bit 0x80 of the first switches it off, so offset 4 * 3 is
    // channel 4.
    failed.SetU8(CardRecord::kFmPrograms + 4 * 3, 0x80);   // channel 4 was off before
    // Makes the failed card reject sub-command 0x01, the one that switches its channels off.
    cards.fm->State(unit.cards[0]).refused = {0x01};
    // Two boxes are queued in the order they must appear: the warning first, then success, because
    // the refusal does not end the switching.
    ExpectBox(QStringLiteral("Die HF-Kanäle der ausgefallenen Karte konnten nicht deaktiviert werden!"),
                             QStringLiteral("Information"));
    ExpectSuccess();
    int refused = 0;
    // Uses the planned record, since the switched-off channel 4 was set in the store only.
    Switch(0, 1, true);
    for (const sim::Bytes& call : unit.cards[0].functionCalls) refused += call[1] == 0x01;
    // Exactly one refused call: the command is tried, and not repeated after the refusal.
    EXPECT_EQ(refused, 1);
    // No record write of the switched-off card after the refused channels.
    EXPECT_EQ(Writes(0), 0);
    const CardRecord& spare = Card(0, 1);
    // The spare takes over the channel states from before the switching: channel 1 on, channel 4
    // still off.
    EXPECT_EQ(spare.U8(CardRecord::kFmPrograms) & 0x80, 0);
    EXPECT_EQ(spare.U8(CardRecord::kFmPrograms + 4 * 3) & 0x80, 0x80);
    EXPECT_EQ(Card(0, 0).Text(CardRecord::kOutputChannel), QStringLiteral("FM"));
    EXPECT_EQ(Card(0, 0).Text(CardRecord::kOutputChannelB), QStringLiteral("FM"));
    // In the store the failed card counts as switched off although the device refused; channel 8
    // is checked as an example.
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kFmPrograms + 4 * 7) & 0x80, 0x80);
}

TEST_F(ErsatzkartenschaltungTest, SpareCardGetsTheCableNitEntries) {
    TwoCards(120);
    Card(0, 0).SetAnsi(CardRecord::kName, "");
    // Another unit's COFDM modulator gives the one output channel.
    CardRecord& mux = Plan(1, 0, 251);
    mux.SetAnsi(CardRecord::kName, "Mux 1");
    // 4712 stands for 471.2 MHz and 6900 for a symbol rate of 6900 kBd. They return in the
    // expected entry as the BCD bytes 04 71 20 00 and 00 69 00, the last followed by 0F.
    mux.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(4712));
    mux.SetBcd(CardRecord::kOutputSymbolRate, IntToBcdWord(6900));
    mux.SetU8(CardRecord::kOutputModulation, 0x30);
    mux.SetU16(CardRecord::kTsId, 0x0457);
    // The failed card reports the NIT on, network id 0x1234.
    cards.Answer(unit.cards[0], 54, {0x01, 0x00, 0x12, 0x34});
    ExpectSuccess();
    Switch(0, 1);
    std::vector<sim::Bytes> nit;
    // Keeps just the two NIT sub-commands in the order they were sent, so the test also requires
    // the entry (0x37) to come before the switch-on with the network id (0x35).
    for (const sim::Bytes& call : unit.cards[1].functionCalls)
        if (call[1] == 0x37 || call[1] == 0x35) nit.push_back(call);
    // ASSERT ends the test here, because the lines below index both elements.
    ASSERT_EQ(nit.size(), 2u);
    // The first byte is the count of bytes after it, 17. Then come the sub-command, the transport
    // stream id 0x0457 and a DVB cable delivery descriptor: tag 0x44, length 0x0B, frequency,
    // modulation 0x30 and symbol rate.
    EXPECT_EQ(nit[0], (sim::Bytes{17, 0x37, 0, 0x04, 0x57, 0x44, 0x0B, 0x04, 0x71, 0x20, 0x00, 0xFF, 0xF2, 0x30, 0x00,
                                  0x69, 0x00, 0x0F}));
    EXPECT_EQ(nit[1], (sim::Bytes{5, 0x35, 0x01, 1, 0x12, 0x34}));
}

}  // namespace
