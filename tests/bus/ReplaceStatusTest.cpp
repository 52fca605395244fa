// Spare-card switchings from the bus controller's replace_status.txt:
// applied to the card records, undone before a save and when the LAN
// connection closes.
#include "LanTestSupport.h"
#include "bus/ProjectExchange.h"
#include "model/ProjectFile.h"

#include <cstring>
#include <vector>

namespace {

constexpr size_t kChannel0 = CardRecord::kFmPrograms;   // type 128: channel k at +4k

class ReplaceStatusTest : public bustest::BusTest {
protected:
    ReplaceStatusTest() {
        InstallRemoteLinks();
        g_project.SetI32(ProjectBlock::kUnitCount, 2);
        g_project.SetBusAddress(0, 5);
        g_project.SetBusAddress(1, 7);
        g_units[0].header.SetU8(UnitHeader::kDeviceType, kDeviceEightSlot);
        g_units[1].header.SetU8(UnitHeader::kDeviceType, kDeviceEightSlot);
        CardRecord& failed = Card(0, 2);
        failed.SetU8(CardRecord::kCardType, 100);
        failed.SetText(CardRecord::kName, QStringLiteral("Ausfall"));
        failed.SetU8(CardRecord::kFlags, 0x01);
        failed.SetU8(CardRecord::kFlagsB, 0x02);
        failed.SetU8(CardRecord::kOutputLevel, 20);
        Card(1, 0).SetU8(CardRecord::kCardType, 100);
        Card(1, 0).SetText(CardRecord::kName, QStringLiteral("Reserve"));
    }
    ~ReplaceStatusTest() override {
        g_replacementsPending = g_replacementsApplied = 0;
        for (auto& s : g_unitStatus) s.Clear();
        g_projectPath.clear();
    }
    void WriteStatus(const QByteArray& text) { programDir.Write(QStringLiteral("NK_Import/tmp/replace_status.txt"), text); }
    uint8_t Status(int unit, size_t field, int slot) const { return g_unitStatus[unit].U8(field + size_t(slot)); }
};

bool SameRecord(const CardRecord& a, const CardRecord& b) { return std::memcmp(a.Bytes(), b.Bytes(), sizeof a) == 0; }

TEST_F(ReplaceStatusTest, SpareTakesOverTheFailedCardAndGetsItsOwnRecordBack) {
    const CardRecord planned = Card(1, 0);
    WriteStatus("Ersatzschaltungen\r\nCard,5,3,7,1\r\n");
    ReadReplaceStatus();
    EXPECT_EQ(g_replacementsApplied, 1);
    const CardRecord& failed = Card(0, 2);
    const CardRecord& spare = Card(1, 0);
    EXPECT_EQ(failed.U8(CardRecord::kFlags), 0x11);    // output off
    EXPECT_EQ(failed.U8(CardRecord::kFlagsB), 0x12);
    EXPECT_EQ(spare.Text(CardRecord::kName), QStringLiteral("Ausfall"));
    EXPECT_EQ(spare.U8(CardRecord::kFlags), 0x41);     // marked as spare, output on
    EXPECT_EQ(spare.U8(CardRecord::kFlagsB), 0x42);
    EXPECT_EQ(spare.U8(CardRecord::kOutputLevel), 23);
    EXPECT_EQ(Status(0, UnitStatusRecord::kFailedPending, 2), 1);
    EXPECT_EQ(Status(0, UnitStatusRecord::kPartnerUnit, 2), 1);
    EXPECT_EQ(Status(0, UnitStatusRecord::kPartnerSlot, 2), 0);
    EXPECT_EQ(Status(1, UnitStatusRecord::kSparePending, 0), 1);
    EXPECT_EQ(Status(1, UnitStatusRecord::kPartnerUnit, 0), 0);
    EXPECT_EQ(Status(1, UnitStatusRecord::kPartnerSlot, 0), 2);

    RevertWebReplacements();
    EXPECT_EQ(g_replacementsApplied, 0);
    EXPECT_EQ(failed.U8(CardRecord::kFlags), 0x01);
    EXPECT_EQ(failed.U8(CardRecord::kFlagsB), 0x02);
    EXPECT_TRUE(SameRecord(spare, planned)) << "the spare's own record, every byte";
    EXPECT_EQ(Status(0, UnitStatusRecord::kFailedPending, 2), 0);
    EXPECT_EQ(Status(1, UnitStatusRecord::kSparePending, 0), 0);
}

// The controller switches a failed card's output off; the spare goes on air
// in its place. Where the failed card's output was off, the spare keeps its
// own bit (the channel overview shows what is on air); elsewhere it is on.
// Outputs A and B are planted apart, so one read from the other fails.
TEST_F(ReplaceStatusTest, SpareKeepsItsOwnOutputBitWhereTheFailedCardWasOff) {
    struct Case {
        uint8_t failedA, failedB, ownA, ownB, spareA, spareB;
    };
    const Case cases[] = {
        {0x11, 0x02, 0x00, 0x00, 0x41, 0x42},   // A was off, the spare's A on: on air
        {0x11, 0x02, 0x10, 0x00, 0x51, 0x42},   // A was off, the spare's own A off: stays off
        {0x01, 0x12, 0x00, 0x00, 0x41, 0x42},   // B was off: the spare's B on air
        {0x01, 0x12, 0x00, 0x10, 0x41, 0x52},
        {0x01, 0x02, 0x10, 0x10, 0x41, 0x42},   // both were on: on, whatever the spare had
        {0x11, 0x12, 0x10, 0x00, 0x51, 0x42},
        {0x11, 0x12, 0x00, 0x10, 0x41, 0x52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "failed " << int(c.failedA) << "/" << int(c.failedB) << ", own "
                                        << int(c.ownA) << "/" << int(c.ownB));
        CardRecord& failed = Card(0, 2);
        CardRecord& spare = Card(1, 0);
        failed.SetU8(CardRecord::kFlags, c.failedA);
        failed.SetU8(CardRecord::kFlagsB, c.failedB);
        spare.SetU8(CardRecord::kFlags, c.ownA);
        spare.SetU8(CardRecord::kFlagsB, c.ownB);
        const CardRecord plannedFailed = failed, plannedSpare = spare;
        WriteStatus("Card,5,3,7,1\r\n");
        ReadReplaceStatus();
        EXPECT_EQ(failed.U8(CardRecord::kFlags), c.failedA | 0x10);
        EXPECT_EQ(failed.U8(CardRecord::kFlagsB), c.failedB | 0x10);
        EXPECT_EQ(spare.U8(CardRecord::kFlags), c.spareA);
        EXPECT_EQ(spare.U8(CardRecord::kFlagsB), c.spareB);
        RevertWebReplacements();
        EXPECT_TRUE(SameRecord(failed, plannedFailed));
        EXPECT_TRUE(SameRecord(spare, plannedSpare));
    }
}

// Every save while logged in reverts around the write: the file holds the
// planned cards, the spare's own record among them, and the store carries
// the switching again; the revert at the logout leaves the spare as planned.
TEST_F(ReplaceStatusTest, SavedProjectHoldsThePlannedCardsAndTheSparesOwnRecord) {
    Card(1, 0).SetU8(CardRecord::kFlags, 0x01);
    Card(1, 0).SetU8(CardRecord::kOutputLevel, 17);
    const CardRecord plannedFailed = Card(0, 2), plannedSpare = Card(1, 0);
    WriteStatus("Card,5,3,7,1\n");
    g_replacementsPending = 1;
    ReadReplaceStatus();
    g_projectPath = programDir.FilePath(QStringLiteral("Anlage.m16"));
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        ASSERT_EQ(WriteProjectFile(), 1);
        // The store carries the switching again after the save.
        EXPECT_EQ(Card(0, 2).U8(CardRecord::kFlags), 0x11);
        EXPECT_EQ(Card(1, 0).U8(CardRecord::kFlags), 0x41);
        EXPECT_EQ(Card(1, 0).Text(CardRecord::kName), QStringLiteral("Ausfall"));
    }
    RevertWebReplacements();
    EXPECT_TRUE(SameRecord(Card(1, 0), plannedSpare)) << "after the logout";

    g_replacementsPending = g_replacementsApplied = 0;
    Card(1, 0).Clear();
    ASSERT_EQ(ReadProjectFile(), 1);
    EXPECT_TRUE(SameRecord(Card(0, 2), plannedFailed)) << "the saved failed card";
    EXPECT_TRUE(SameRecord(Card(1, 0), plannedSpare)) << "the saved spare";
}

// A save while a reported switching still waits for the main window's tick
// (an open card editor) applies nothing: the tick does, after the editor.
TEST_F(ReplaceStatusTest, ASaveAppliesNoSwitchingThatWaitsForTheTick) {
    const CardRecord plannedFailed = Card(0, 2), plannedSpare = Card(1, 0);
    WriteStatus("Card,5,3,7,1\n");
    g_replacementsPending = 1;
    g_projectPath = programDir.FilePath(QStringLiteral("Anlage.m16"));
    ASSERT_EQ(WriteProjectFile(), 1);
    EXPECT_EQ(g_replacementsApplied, 0);
    EXPECT_TRUE(SameRecord(Card(0, 2), plannedFailed));
    EXPECT_TRUE(SameRecord(Card(1, 0), plannedSpare));
    EXPECT_EQ(Status(0, UnitStatusRecord::kFailedPending, 2), 0);
    EXPECT_EQ(Status(1, UnitStatusRecord::kSparePending, 0), 0);
}

// A project read while logged in leaves the failed slot unread, so it holds
// no card: the spare keeps its own record, through every save (each one
// reverts and applies the switchings again) and in the saved file.
TEST_F(ReplaceStatusTest, SpareOfASlotWithoutCardKeepsItsRecordThroughTwoSaves) {
    Card(0, 2).Clear();
    CardRecord& spare = Card(1, 0);
    spare.SetU8(CardRecord::kFlags, 0x01);
    spare.SetU8(CardRecord::kFlagsB, 0x02);
    spare.SetU8(CardRecord::kOutputLevel, 20);
    const CardRecord planned = spare;
    WriteStatus("Card,5,3,7,1\n");
    g_replacementsPending = 1;
    ReadReplaceStatus();
    EXPECT_EQ(std::memcmp(spare.Bytes(), planned.Bytes(), sizeof planned), 0) << "every byte as it was";
    // The switching itself is still known, and the empty slot is off.
    EXPECT_EQ(Status(0, UnitStatusRecord::kFailedPending, 2), 1);
    EXPECT_EQ(Status(1, UnitStatusRecord::kSparePending, 0), 1);
    EXPECT_EQ(Status(1, UnitStatusRecord::kPartnerSlot, 0), 2);
    EXPECT_EQ(Card(0, 2).U8(CardRecord::kFlags), 0x10);

    g_projectPath = programDir.FilePath(QStringLiteral("Anlage.m16"));
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        ASSERT_EQ(WriteProjectFile(), 1);
        EXPECT_EQ(spare.U8(CardRecord::kOutputLevel), 20);
        EXPECT_EQ(spare.U8(CardRecord::kFlags), 0x01);
        EXPECT_EQ(spare.U8(CardRecord::kFlagsB), 0x02);
        EXPECT_EQ(std::memcmp(spare.Bytes(), planned.Bytes(), sizeof planned), 0);
        EXPECT_EQ(Status(1, UnitStatusRecord::kSparePending, 0), 1);
    }

    RevertWebReplacements();
    EXPECT_EQ(std::memcmp(spare.Bytes(), planned.Bytes(), sizeof planned), 0) << "not switched off by the revert";
    EXPECT_EQ(Card(0, 2).U8(CardRecord::kFlags), 0x00);
    EXPECT_EQ(Status(1, UnitStatusRecord::kSparePending, 0), 0);

    g_replacementsPending = 0;
    ASSERT_EQ(ReadProjectFile(), 1);
    EXPECT_EQ(std::memcmp(Card(1, 0).Bytes(), planned.Bytes(), sizeof planned), 0) << "the saved spare";
    EXPECT_EQ(Card(0, 2).U8(CardRecord::kCardType), 0);
}

// The failed slot holds no card, so the spare received no copy: what the
// unit read (which skips only the failed slot) or the user wrote into it is
// the spare's own, in the store after every save, after the revert and in
// the file. A second line copying a card into it makes it a copy holder.
TEST_F(ReplaceStatusTest, WhatIsWrittenIntoASpareWithoutACopyStays) {
    Card(0, 2).Clear();
    Card(0, 3).Clear();
    WriteStatus("Card,5,3,7,1\n");
    g_replacementsPending = 1;
    ReadReplaceStatus();
    EXPECT_FALSE(SpareHoldsCopy(1, 0));
    CardRecord& spare = Card(1, 0);
    spare.SetU8(CardRecord::kCardType, 66);   // as the read of the unit writes it
    spare.SetText(CardRecord::kName, QStringLiteral("Gelesen"));
    spare.SetText(CardRecord::kOutputChannel, QStringLiteral("S 12"));
    const CardRecord written = spare;

    g_projectPath = programDir.FilePath(QStringLiteral("Anlage.m16"));
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        ASSERT_EQ(WriteProjectFile(), 1);
        EXPECT_TRUE(SameRecord(spare, written));
        EXPECT_EQ(Status(1, UnitStatusRecord::kSparePending, 0), 1);
    }
    RevertWebReplacements();
    EXPECT_TRUE(SameRecord(spare, written)) << "after the revert";
    g_replacementsPending = 0;
    spare.Clear();
    ASSERT_EQ(ReadProjectFile(), 1);
    EXPECT_TRUE(SameRecord(Card(1, 0), written)) << "the saved spare";

    // An empty slot first, then a card: the copy marks the spare, and the
    // revert gives back what it held before the copy.
    const CardRecord before = Card(1, 0);
    WriteStatus("Card,5,4,7,1\nCard,5,1,7,1\n");
    Card(0, 0).SetU8(CardRecord::kCardType, 100);
    Card(0, 0).SetText(CardRecord::kName, QStringLiteral("Erste"));
    ReadReplaceStatus();
    EXPECT_TRUE(SpareHoldsCopy(1, 0));
    EXPECT_EQ(Card(1, 0).Text(CardRecord::kName), QStringLiteral("Erste"));
    RevertWebReplacements();
    EXPECT_FALSE(SpareHoldsCopy(1, 0));
    EXPECT_TRUE(SameRecord(Card(1, 0), before));
}

// A save takes the switchings out of the records for the write only: the
// store comes back as the save found it (what a read wrote into the copy
// included), not applied anew from replace_status.txt, which a later login
// may have replaced meanwhile.
TEST_F(ReplaceStatusTest, ASaveLeavesTheSwitchedRecordsAsItFoundThem) {
    const CardRecord plannedFailed = Card(0, 2), plannedSpare = Card(1, 0);
    WriteStatus("Card,5,3,7,1\n");
    g_replacementsPending = 1;
    ReadReplaceStatus();
    Card(1, 0).SetU8(CardRecord::kOutputLevel, 27);   // what the plant's spare reported
    const CardRecord switchedFailed = Card(0, 2), switchedSpare = Card(1, 0);
    WriteStatus("Card,5,4,7,2\n");   // a new login's list, not yet taken by the tick

    g_projectPath = programDir.FilePath(QStringLiteral("Anlage.m16"));
    ASSERT_EQ(WriteProjectFile(), 1);
    EXPECT_EQ(g_replacementsApplied, 1);
    EXPECT_TRUE(SameRecord(Card(0, 2), switchedFailed));
    EXPECT_TRUE(SameRecord(Card(1, 0), switchedSpare));
    EXPECT_TRUE(SpareHoldsCopy(1, 0));
    EXPECT_EQ(Status(0, UnitStatusRecord::kFailedPending, 2), 1);
    EXPECT_EQ(Status(0, UnitStatusRecord::kFailedPending, 3), 0);
    EXPECT_TRUE(ReplaceStatusDiffersFromApplied());

    RevertWebReplacements();
    EXPECT_TRUE(SameRecord(Card(1, 0), plannedSpare));
    g_replacementsPending = 0;
    ASSERT_EQ(ReadProjectFile(), 1);
    EXPECT_TRUE(SameRecord(Card(0, 2), plannedFailed)) << "the saved failed card";
    EXPECT_TRUE(SameRecord(Card(1, 0), plannedSpare)) << "the saved spare";
}

// One spare named by an empty slot and by a card, or by two cards: it
// holds the copy of the card, and the revert gives it its own record back,
// in either order; a spare that failed itself (card 1 of the second unit
// on to its card 2), before or after its switching, gets the same.
TEST_F(ReplaceStatusTest, SpareGetsItsOwnRecordBackWhateverOrder) {
    const QByteArray kLines[] = {
        "Card,5,4,7,1\nCard,5,3,7,1\n",
        "Card,5,3,7,1\nCard,5,4,7,1\n",
        "Card,5,2,7,1\nCard,5,3,7,1\n",
        "Card,5,3,7,1\nCard,7,1,7,2\n",
        "Card,7,1,7,2\nCard,5,3,7,1\n",
    };
    Card(0, 1).SetU8(CardRecord::kCardType, 100);
    Card(0, 1).SetText(CardRecord::kName, QStringLiteral("Zweiter"));
    Card(1, 0).SetU8(CardRecord::kFlags, 0x01);
    Card(1, 0).SetU8(CardRecord::kFlagsB, 0x12);
    Card(1, 1).SetU8(CardRecord::kCardType, 100);
    Card(1, 1).SetText(CardRecord::kName, QStringLiteral("Reserve 2"));
    std::vector<CardRecord> planned;
    for (int u = 0; u < 2; ++u)
        for (int s = 0; s < kSlotsPerUnit; ++s) planned.push_back(Card(u, s));
    for (const QByteArray& lines : kLines) {
        SCOPED_TRACE(lines.constData());
        WriteStatus(lines);
        ReadReplaceStatus();
        EXPECT_EQ(Card(1, 0).U8(CardRecord::kFlags) & 0x40, 0x40);
        EXPECT_NE(Card(1, 0).Text(CardRecord::kName), QStringLiteral("Reserve"));
        RevertWebReplacements();
        for (int u = 0; u < 2; ++u)
            for (int s = 0; s < kSlotsPerUnit; ++s)
                EXPECT_TRUE(SameRecord(Card(u, s), planned[size_t(u * kSlotsPerUnit + s)])) << u + 1 << "/" << s + 1;
    }
}

TEST_F(ReplaceStatusTest, FmCardGetsItsChannelAndAudioBytesBack) {
    CardRecord& failed = Card(0, 2);
    failed.SetU8(CardRecord::kCardType, 128);
    failed.SetU8(CardRecord::kFlags, 0x40);   // already a spare: the level stays
    failed.SetU8(CardRecord::kAudioMode, 0x05);
    failed.SetU8(CardRecord::kAudioModeB, 0x06);
    for (int k = 0; k < 8; ++k) failed.SetU8(kChannel0 + 4 * size_t(k), uint8_t(0x10 + k + (k == 2 ? 0x80 : 0)));
    const CardRecord planned = failed;
    const CardRecord plannedSpare = Card(1, 0);
    WriteStatus("Card,5,3,7,1\n");
    ReadReplaceStatus();

    const CardRecord& spare = Card(1, 0);
    EXPECT_EQ(failed.U8(CardRecord::kAudioMode), 0x85);
    EXPECT_EQ(failed.U8(CardRecord::kAudioModeB), 0x86);
    EXPECT_EQ(spare.U8(CardRecord::kAudioMode), 0x05);
    EXPECT_EQ(spare.U8(CardRecord::kOutputLevel), 20);
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(failed.U8(kChannel0 + 4 * size_t(k)) & 0x80, 0x80);
        EXPECT_EQ(spare.U8(kChannel0 + 4 * size_t(k)), planned.U8(kChannel0 + 4 * size_t(k)));
    }

    RevertWebReplacements();
    EXPECT_EQ(std::memcmp(failed.Bytes(), planned.Bytes(), sizeof planned), 0) << "every byte as planned";
    EXPECT_TRUE(SameRecord(spare, plannedSpare));
}

// A controller that lists one switching twice: the second must neither save
// the switched-off bytes nor pass them on to the spare, nor keep the copy
// as the spare's own record.
TEST_F(ReplaceStatusTest, CardNamedTwiceKeepsItsSettings) {
    for (const uint8_t type : {uint8_t(100), uint8_t(128)}) {
        SCOPED_TRACE(int(type));
        CardRecord& failed = Card(0, 2);
        failed.SetU8(CardRecord::kCardType, type);
        failed.SetU8(CardRecord::kAudioMode, 0x05);
        for (int k = 0; k < 8; ++k) failed.SetU8(kChannel0 + 4 * size_t(k), uint8_t(0x10 + k));
        const CardRecord planned = failed;
        const CardRecord plannedSpare = Card(1, 0);
        WriteStatus("Card,5,3,7,1\nCard,5,3,7,1\n");
        ReadReplaceStatus();

        const CardRecord& spare = Card(1, 0);
        EXPECT_EQ(spare.U8(CardRecord::kFlags), 0x41);   // output on
        EXPECT_EQ(spare.U8(CardRecord::kFlagsB), 0x42);
        EXPECT_EQ(spare.U8(kChannel0 + 4) & 0x80, 0);     // FM channel on
        RevertWebReplacements();
        EXPECT_EQ(std::memcmp(failed.Bytes(), planned.Bytes(), sizeof planned), 0) << "every byte as planned";
        EXPECT_TRUE(SameRecord(spare, plannedSpare));
    }
}

TEST_F(ReplaceStatusTest, LinesOutsideTheProjectAreSkipped) {
    g_units[1].header.SetU8(UnitHeader::kDeviceType, kDeviceFiveSlot);
    WriteStatus("Card,5,0,7,1\n"
                "Card,5,9,7,1\n"
                "Card,5,3,7,6\n"            // slot 6 of a five-slot unit
                "Card,9,3,7,1\n"            // no unit at address 9
                "Card,5,3\n"
                "Karte,5,3,7,1\n"
                "Card,5,x,7,1\n"
                "Card,5,3,7,12345678901\n"  // fields hold ten characters
                "Card,5,-3,7,1\n");
    const CardRecord before0 = Card(0, 2), before1 = Card(1, 0);
    ReadReplaceStatus();
    EXPECT_EQ(std::memcmp(Card(0, 2).Bytes(), before0.Bytes(), sizeof before0), 0);
    EXPECT_EQ(std::memcmp(Card(1, 0).Bytes(), before1.Bytes(), sizeof before1), 0);
    for (int u = 0; u < 2; ++u)
        for (int s = 0; s < kSlotsPerUnit; ++s) {
            EXPECT_EQ(Status(u, UnitStatusRecord::kFailedPending, s), 0);
            EXPECT_EQ(Status(u, UnitStatusRecord::kSparePending, s), 0);
        }
}

TEST_F(ReplaceStatusTest, SwitchingsAreListed) {
    desktop.ExpectMessageBox(QStringLiteral("Verschiedene Funktionen der ORNIX-Programmiersoftware sind\ndeaktiviert da "
                                            "folgende Ersatzkartenschaltungen über das\nWeb-Interface aktiviert wurden:\n\n"
                                            "Grundeinheit Adr.005, Karte #3 --> Grundeinheit Adr. 007, Karte #1\n"
                                            "Grundeinheit Adr.012, Karte #8 --> Grundeinheit Adr. 013, Karte #2\n"),
                             QString(), ui::MB_OK | ui::MB_ICONINFORMATION);
    WriteStatus("Card,5,3,7,1\r\nStatus,ok\r\nCard,12,8,13,2\r\n");
    ShowWebReplacements(nullptr);

}

// Lines are added while the message holds fewer than 950 characters. A line
// takes 67 to 71 of them after a head of 149, so eleven lines leave at most
// 930 and twelve at least 953: a twelfth line is always added, a thirteenth
// never, whatever the lines' lengths.
TEST_F(ReplaceStatusTest, TheSwitchingsListStopsOnceTheMessageHolds950Characters) {
    const QString head = QStringLiteral(
        "Verschiedene Funktionen der ORNIX-Programmiersoftware sind\ndeaktiviert da folgende "
        "Ersatzkartenschaltungen über das\nWeb-Interface aktiviert wurden:\n\n");
    ASSERT_EQ(head.size(), 149);
    for (const char* line : {"Card,5,3,7,1\n", "Card,5,103,7,201\n"}) {
        SCOPED_TRACE(line);
        QByteArray many;
        for (int i = 0; i < 40; ++i) many += line;
        WriteStatus(many);
        desktop.ExpectMessageBox(QString());
        ShowWebReplacements(nullptr);
        ASSERT_FALSE(desktop.Boxes().empty());
        const QString text = desktop.Boxes().back().text;
        EXPECT_TRUE(text.startsWith(head));
        EXPECT_EQ(text.mid(head.size()).count(QLatin1Char('\n')), 12) << text.size();
    }
}

using ReplaceLoginTest = lantest::LanTest;

TEST_F(ReplaceLoginTest, LoginFetchesTheSwitchingsAndTheCloseUndoesThem) {
    g_project.SetI32(ProjectBlock::kUnitCount, 2);
    g_project.SetBusAddress(0, 5);
    g_project.SetBusAddress(1, 7);
    Card(0, 2).SetU8(CardRecord::kFlags, 0x01);
    {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        const std::string text = "Card,5,3,7,1\r\n";
        nk4.files["replace_status.txt"] = sim::Bytes(text.begin(), text.end());
    }
    programDir.Write(QStringLiteral("NK_Import/tmp/replace_status.txt"), "Card,5,1,7,2\n");   // an old copy
    ExpectLoginDialog();
    desktop.ExpectMessageBox(QStringLiteral("Grundeinheit Adr.005, Karte #3 --> Grundeinheit Adr. 007, Karte #1\n"),
                             QString(), ui::MB_OK | ui::MB_ICONINFORMATION);
    EXPECT_EQ(LoginBusController(nullptr), ResOk);
    EXPECT_EQ(g_replacementsPending, 1);

    ReadReplaceStatus();   // the main window's tick
    EXPECT_EQ(Card(0, 2).U8(CardRecord::kFlags), 0x11);
    CloseLanConnection();
    EXPECT_FALSE(g_lanSocket.IsOpen());
    EXPECT_EQ(g_replacementsPending, 0);
    EXPECT_EQ(g_replacementsApplied, 0);
    EXPECT_EQ(Card(0, 2).U8(CardRecord::kFlags), 0x01);
}

}  // namespace
