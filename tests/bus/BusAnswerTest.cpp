// What each command stores, checked against the head end's own image.
#include "BusTestSupport.h"
#include "bus/BusCodec.h"
#include "platform/ui/Desktop.h"

namespace {

using bustest::BusTest;

// Bus address passed to Transact for the commands that go to the controller instead of a unit.
constexpr int kController = 242;
// The text asks whether to repeat the operation. Tests that expect it answer IDNO, so Transact
// gives up and returns ResInvalidData.
const QString kInvalid = QStringLiteral("Die empfangenen Daten sind ungültig!\n\nVorgang wiederholen?");

// Needs at least one recorded request. The reference points into the head end's list, so use it
// before the next Transact adds to that list.
const std::vector<uint8_t>& LastRequest(sim::HeadEnd& h) { return h.requests.back(); }

// --- Cards ---------------------------------------------------------------------------

TEST_F(BusTest, WriteCardWithChannelBSendsThirtyTwo) {
    // Slot 2 travels as 3 in byte 6. Card bytes 26 to 39 follow from byte 7, then 833 to 841 from
    // byte 21 and 848 to 851 from byte 30. The last data byte is 33, which gives the length 32 in
    // byte 2.
    PlugCard(2, 0x55);
    CardRecord& c = Card(0, 2);
    // Each byte holds its own index, cut to eight bits, so a shifted range shows up: 833 becomes
    // 65 and 848 becomes 80.
    for (int i = 27; i < 40; ++i) c.SetU8(static_cast<size_t>(i), static_cast<uint8_t>(i));
    for (int i = 833; i < 852; ++i) c.SetU8(static_cast<size_t>(i), static_cast<uint8_t>(i & 0xFF));
    EXPECT_EQ(Transact(CmdWriteCard, 2), ResOk);
    const auto& rq = LastRequest(headEnd);
    EXPECT_EQ(rq[2], 32);
    EXPECT_EQ(rq[6], 3);
    EXPECT_EQ(rq[7], 0x55);
    EXPECT_EQ(rq[7 + 13], 39);
    EXPECT_EQ(rq[7 + 14], 833 & 0xFF);
    EXPECT_EQ(rq[7 + 23], 848 & 0xFF);
    EXPECT_EQ(g_deviceChanged, 1);
    // ... and reading it back gives the same bytes (the write has applied the supply rule).
    CardRecord before = c;
    // Clears just the ranges that travel. Bytes 842 to 847 keep their pattern, so the full
    // comparison below also proves that the read leaves them alone.
    for (int i = 27; i < 40; ++i) c.SetU8(static_cast<size_t>(i), 0);
    c.Fill(833, 9, 0);
    c.Fill(848, 4, 0);
    EXPECT_EQ(Transact(CmdReadCard, 2), ResOk);
    for (size_t i = 0; i < sizeof c; ++i) EXPECT_EQ(before.U8(i), c.U8(i)) << "card byte " << i;
}

TEST_F(BusTest, WriteCardOfTheNewFamiliesKeepsByteThirteenZero) {
    // A card without the second channel ends at byte 20, hence length 19. Offset 13 is where card
    // byte 39 would go; the record holds 0x31 there, yet 0 must be sent.
    PlugCard(0, 0x61);
    Card(0, 0).SetU8(39, 0x31);
    EXPECT_EQ(Transact(CmdWriteCard, 0), ResOk);
    EXPECT_EQ(LastRequest(headEnd)[2], 19);
    EXPECT_EQ(LastRequest(headEnd)[7 + 13], 0);
}

TEST_F(BusTest, OldAudioFirmwareConvertsOnlyOnTheWire) {
    sim::SimCard& card = PlugCard(1, 0x68);
    // This value in the hardware info of slot 1 selects the conversion. The card's 2 is stored as
    // 17 when read, and 17 goes out as 2 again when written, while the record itself stays at 17.
    g_hardwareInfo[0].SetU8(HardwareInfo::CardEntry(1) + 2, 0x10);
    card.payload[9] = 2;   // answer byte 16 becomes card byte 35
    EXPECT_EQ(Transact(CmdReadCard, 1), ResOk);
    EXPECT_EQ(Card(0, 1).U8(35), 17);
    EXPECT_EQ(Transact(CmdWriteCard, 1), ResOk);
    EXPECT_EQ(LastRequest(headEnd)[7 + 9], 2);
    EXPECT_EQ(Card(0, 1).U8(35), 17);   // the record keeps the value
}

TEST_F(BusTest, EmptySlotGives0x90AndLeavesTheRecord) {
    // Slot 4 has no card plugged in. The markers, 0x5A in the record and 1 in the identity buffer,
    // must survive both reads, since a card that does not answer has nothing to store.
    Card(0, 4).Fill(26, 30, 0x5A);
    Card(0, 4).SetU8(CardRecord::kCardType, 0);
    uint8_t identity[5] = {1, 2, 3, 4, 5};
    EXPECT_EQ(Transact(CmdReadCard, 4), ResCardNotAnswering);
    EXPECT_EQ(Transact(CmdReadCardIdentity, 4, identity), ResCardNotAnswering);
    EXPECT_EQ(Card(0, 4).U8(27), 0x5A);
    EXPECT_EQ(identity[0], 1);
}

TEST_F(BusTest, IdentityOfTheSpecialFirmwareIsNormalised) {
    sim::SimCard& card = PlugCard(0, 0xF8);
    // Of the five bytes the first and last pass through unchanged; the second becomes 0x10 and the
    // two after it become 0, whatever the card sent there.
    card.identity = {0xF8, 0x33, 0x17, 0x61, 0x44};
    uint8_t identity[5] = {};
    EXPECT_EQ(Transact(CmdReadCardIdentity, 0, identity), ResOk);
    EXPECT_EQ((std::vector<uint8_t>(identity, identity + 5)), (std::vector<uint8_t>{0xF8, 0x10, 0, 0, 0x44}));
}

TEST_F(BusTest, ReadCardSecondChannelAndSupplyFlags) {
    sim::SimCard& card = PlugCard(0, 0xD5);
    // Payload byte i arrives as answer byte 7 + i and holds 0x80 + i, so the expected values below
    // name their source: card byte 840 comes from answer byte 28, which is payload byte 21, or
    // 0x95.
    for (size_t i = 1; i < card.payload.size(); ++i) card.payload[i] = static_cast<uint8_t>(0x80 + i);
    // Must follow the loop, which would overwrite it. In a five-slot unit this flag of the card
    // also shows in the unit's supply flags, expected as 0x45.
    card.payload[10 - 7] = 0x08;   // card byte 29, the flags, comes from answer byte 10
    g_units[0].header.SetU8(UnitHeader::kDeviceType, kDeviceFiveSlot);
    EXPECT_EQ(Transact(CmdReadCard, 0), ResOk);
    const CardRecord& c = Card(0, 0);
    EXPECT_EQ(c.U8(840), 0x80 + 28 - 7);
    EXPECT_EQ(c.U8(841), 0x80 + 29 - 7);
    EXPECT_EQ(c.U8(833), 0x80 + 21 - 7);
    EXPECT_EQ(g_units[0].header.U8(UnitHeader::kSupplyFlags), 0x45);
}

TEST_F(BusTest, CardCopyGoesToTheBufferOnly) {
    sim::SimCard& card = PlugCard(0, 0x61);
    // Payload byte 1 would land on card byte 27 in an ordinary read. The copy command must put it
    // into the caller's buffer and leave the record's 0x11 there.
    card.payload[1] = 0x77;
    Card(0, 0).SetU8(27, 0x11);
    uint8_t copy[kBusBufferSize] = {};
    EXPECT_EQ(Transact(CmdReadCardCopy, 0, copy), ResOk);
    EXPECT_EQ(copy[0], 0x61);
    EXPECT_EQ(copy[1], 0x77);
    EXPECT_EQ(Card(0, 0).U8(27), 0x11);
}

TEST_F(BusTest, OverloadedLncSupplyIsSwitchedOff) {
    g_units[0].header.SetU8(UnitHeader::kDeviceType, kDeviceFiveSlot);
    g_units[0].header.SetU8(UnitHeader::kSupplyFlags, 0x45);
    // The load consists of one 0xD3 card in slot 3 and 0x61 cards in the other four slots. Writing
    // any card checks the whole unit: here the write of slot 0 brings up the message, drops 0x04
    // from the supply flags (0x45 to 0x41) and leaves flag 0x08 of that card clear.
    for (int s = 0; s < 5; ++s) PlugCard(s, s == 3 ? 0xD3 : 0x61);
    desktop.ExpectMessageBox("Die LNC-Speisung wird aufgrund von Überlast deaktiviert!", "Informationen!",
                             ui::MB_OK | ui::MB_ICONINFORMATION);
    EXPECT_EQ(Transact(CmdWriteCard, 0), ResOk);
    EXPECT_EQ(g_units[0].header.U8(UnitHeader::kSupplyFlags), 0x41);
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kFlags) & 0x08, 0);
}

TEST_F(BusTest, CardFunctionAnswerIsBoundedByTheBuffer) {
    struct Talkative : sim::CardFamily {
        uint8_t n;
        explicit Talkative(uint8_t n) : n(n) {}
        sim::Reply Command(sim::SimCard&, const sim::Request& rq) override {
            // The answer data are the echoed index, the count n and the code 0x21, padded to 103
            // bytes. So 100 bytes of 0x42 follow the code, whatever n claims.
            sim::Reply r{0, {rq.data[0], n, 0x21}, false};
            r.data.resize(static_cast<size_t>(3 + 100), 0x42);
            return r;
        }
    };
    PlugCard(0, 0x70);
    headEnd.SetCardFamily({0x70}, std::make_shared<Talkative>(20));
    // The count lands in buffer byte 0, the code in byte 1 and the data from byte 2 on.
    uint8_t buffer[kCardFunctionBufferSize] = {1, 0x01};
    EXPECT_EQ(Transact(CmdCardFunction, 0, buffer, 1, 0, kCardFunctionBufferSize), ResOk);
    EXPECT_EQ(buffer[0], 20);
    EXPECT_EQ(buffer[1], 0x21);
    EXPECT_EQ(buffer[2], 0x42);

    headEnd.SetCardFamily({0x70}, std::make_shared<Talkative>(150));   // more than the answer holds
    desktop.ExpectMessageBox(kInvalid, "Schnittstellenfehler!", ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    // The first answer left 20 here. Setting 1 again gives the refused answer a marker that it
    // must not overwrite: a count of 150 goes beyond the 100 data bytes sent.
    buffer[0] = 1;
    EXPECT_EQ(Transact(CmdCardFunction, 0, buffer, 1, 0, kCardFunctionBufferSize), ResInvalidData);
    EXPECT_EQ(buffer[0], 1);
}

TEST_F(BusTest, TableBlockAnswerReplacesTheBuffer) {
    struct Echo : sim::CardFamily {
        sim::Reply Command(sim::SimCard& card, const sim::Request& rq) override {
            if (rq.command != 0x04) return CardFamily::Command(card, rq);
            sim::Reply r{0, {rq.data[0]}, false};
            // Stopping one short of rend() leaves out data byte 0, the index, which already stands
            // at the front of the reply.
            r.data.insert(r.data.end(), rq.data.rbegin(), rq.data.rend() - 1);   // the block reversed
            return r;
        }
    };
    headEnd.SetCardFamily({0x9A}, std::make_shared<Echo>());
    PlugCard(0, 0x9A);
    uint8_t block[kBusBufferSize];
    // With this fill, zeros after the three answered bytes prove that the command replaces the
    // whole buffer and not just the part that the answer covers.
    std::memset(block, 0xEE, sizeof block);
    block[0] = 3;
    block[1] = 'a';
    block[2] = 'b';
    block[3] = 'c';
    EXPECT_EQ(Transact(CmdTableBlock, 0, block), ResOk);
    EXPECT_EQ((std::vector<uint8_t>(block, block + 6)), (std::vector<uint8_t>{3, 'c', 'b', 'a', 0, 0}));
    EXPECT_EQ(block[149], 0);
}

// --- Units and SAT-IF fields ---------------------------------------------------------------

TEST_F(BusTest, InputEntriesRoundTripWithFifteenNameBytes) {
    SatInputEntry& e = g_units[0].header.satInputs[3];
    // The name has exactly fifteen characters, the most that travel. Its terminator in byte 15 is
    // not sent, so the read has to set it.
    e.SetAnsi(SatInputEntry::kSatelliteName, "ASTRA 19.2E Ost");
    e.SetU8(SatInputEntry::kBand, 'H');
    e.SetAnsi(SatInputEntry::kLncOscillator, "10600");
    // The first buffer byte chooses the target: 1 means the unit's own SAT inputs, 0 further down
    // a SAT-IF field.
    uint8_t target[1] = {1};
    EXPECT_EQ(Transact(CmdWriteInputEntry, 3, target), ResOk);
    EXPECT_EQ(g_deviceChanged, 1);
    e.Clear();
    // Filling the name and its terminator with 'z' makes sure that the expected 0 in byte 15 comes
    // from the read and not from Clear().
    e.Fill(0, 16, 'z');
    EXPECT_EQ(Transact(CmdReadInputEntry, 3, target), ResOk);
    EXPECT_EQ(e.Ansi(SatInputEntry::kSatelliteName), "ASTRA 19.2E Ost");
    EXPECT_EQ(e.U8(15), 0);
    EXPECT_EQ(e.U8(SatInputEntry::kBand), 'H');
    EXPECT_EQ(e.Ansi(SatInputEntry::kLncOscillator), "10600");

    // Input Y of the SAT-IF field at address 31.
    field.Register(0x50, 1) = {'S', 'A', 'T', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'v', '9', '7', '5', '0', 0};
    uint8_t fieldTarget[1] = {0};
    EXPECT_EQ(Transact(CmdReadInputEntry, 1, fieldTarget, 31), ResOk);
    EXPECT_EQ(g_satIfFields[0].inputs[1].Ansi(SatInputEntry::kSatelliteName), "SAT");
    EXPECT_EQ(g_satIfFields[0].inputs[1].U8(SatInputEntry::kBand), 'v');
}

TEST_F(BusTest, UnitNameAndSupplyRoundTrip) {
    // The name fills all sixteen bytes that travel, so this also covers a name with no room for a
    // terminator on the wire.
    g_units[0].header.SetAnsi(UnitHeader::kUnitName, "Kopfstelle Nord1");
    EXPECT_EQ(Transact(CmdWriteUnitName, 0), ResOk);
    g_units[0].header.SetAnsi(UnitHeader::kUnitName, "");
    EXPECT_EQ(Transact(CmdReadUnitName, 0), ResOk);
    EXPECT_EQ(g_units[0].header.Ansi(UnitHeader::kUnitName), "Kopfstelle Nord1");

    uint8_t supply[2] = {0x41, 0x07};
    EXPECT_EQ(Transact(CmdWriteSupplyConfig, 0, supply), ResOk);
    // The write and the read share one buffer, so it is cleared in between; otherwise the old
    // values would pass the checks even if nothing came back.
    supply[0] = supply[1] = 0;
    EXPECT_EQ(Transact(CmdReadSupplyConfig, 0, supply), ResOk);
    EXPECT_EQ(supply[0], 0x41);
    EXPECT_EQ(supply[1], 0x07);
}

TEST_F(BusTest, AddressCodeVersionAndSatIfFieldSettings) {
    uint8_t b[20] = {};
    EXPECT_EQ(Transact(CmdReadDeviceCode, 0, b), ResOk);
    EXPECT_EQ(b[0], 0x60);
    EXPECT_EQ(b[1], 0x01);
    // The fifth argument is the bus address: this call asks the SAT-IF field at 31, which must
    // answer with its own address, while the call above leaves the argument at its default.
    EXPECT_EQ(Transact(CmdReadAddress, 0, b, 31), ResOk);
    EXPECT_EQ(b[0], 31);

    // All fourteen bytes are distinct and the checks look at the first and last, so an answer cut
    // short or shifted by one fails.
    uint8_t settings[14] = {3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    EXPECT_EQ(Transact(CmdWriteSatIfField, 0, settings, 31), ResOk);
    std::memset(settings, 0, sizeof settings);
    EXPECT_EQ(Transact(CmdReadSatIfField, 0, settings, 31), ResOk);
    EXPECT_EQ(settings[0], 3);
    EXPECT_EQ(settings[13], 13);

    uint8_t diseqc[7] = {7, 6, 5, 4, 3, 2, 1};
    PlugCard(5, 0x30);
    EXPECT_EQ(Transact(CmdWriteDiseqcBox, 5, diseqc), ResOk);
    std::memset(diseqc, 0, sizeof diseqc);
    EXPECT_EQ(Transact(CmdReadDiseqcBox, 5, diseqc), ResOk);
    EXPECT_EQ(diseqc[0], 7);
    EXPECT_EQ(diseqc[6], 1);
}

// --- Bus controller --------------------------------------------------------------------------

TEST_F(BusTest, TimePartitionTravelsBigEndianAndComesBack) {
    // Partition 2 is used so that a wrong index or offset lands in a neighbour. It holds six
    // entries of four bytes: two single bytes and a 16-bit value.
    const size_t base = BusControllerBlock::kTimePartitions + BusControllerBlock::kTimePartitionSize * 2;
    for (int i = 0; i < 6; ++i) {
        g_busController.SetU8(base + 4 * i, static_cast<uint8_t>(i + 1));
        g_busController.SetU8(base + 4 * i + 1, static_cast<uint8_t>(i + 10));
        g_busController.SetU16(base + 4 * i + 2, static_cast<uint16_t>(0x1234 + i));
    }
    const BusControllerBlock before = g_busController;
    EXPECT_EQ(Transact(CmdWriteTimePartition, 2, nullptr, kController), ResOk);
    EXPECT_EQ(LastRequest(headEnd)[4], 0xE7);
    // Data start at byte 7, so the first entry's 16-bit value 0x1234 stands in bytes 9 and 10,
    // high byte first.
    EXPECT_EQ(LastRequest(headEnd)[9], 0x12);
    EXPECT_EQ(LastRequest(headEnd)[10], 0x34);
    g_busController.Fill(base, 24, 0);
    EXPECT_EQ(Transact(CmdReadTimePartition, 2, nullptr, kController), ResOk);
    // Comparing the whole block instead of the 24 cleared bytes also catches a read that writes
    // outside its partition.
    EXPECT_EQ(std::memcmp(before.Bytes(), g_busController.Bytes(), sizeof before), 0);
}

TEST_F(BusTest, ControllerTextsDigitsAndName) {
    struct Case { int write, read, value; const char* text; };
    // Four command pairs share one round trip: write the text, spoil the buffer, read it back. The
    // value picks the text or line within the controller where there are several.
    for (const Case c : {Case{CmdWriteControllerText, CmdReadControllerText, 4, "Zentrale"},
                         Case{CmdWriteControllerLine, CmdReadControllerLine, 1, "Zeile eins"},
                         Case{CmdWriteControllerDigits, CmdReadControllerDigits, 0, "+4930123"},
                         Case{CmdWriteControllerName, CmdReadControllerName, 0, "NK Mitte"}}) {
        uint8_t text[40] = {};
        std::strcpy(reinterpret_cast<char*>(text), c.text);
        EXPECT_EQ(Transact(c.write, c.value, text, kController, 0, sizeof text), ResOk);
        // Filling with 'x' leaves no terminator in the buffer, so the string comparison holds just
        // when the read supplies one.
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(Transact(c.read, c.value, text, kController, 0, sizeof text), ResOk);
        EXPECT_STREQ(reinterpret_cast<char*>(text), c.text);
    }

    uint8_t phone[24] = "0301234";
    EXPECT_EQ(Transact(CmdWritePhoneNumber, 1, phone, kController), ResOk);
    // The phone number is written from the caller's buffer but read without one: the answer goes
    // to entry 1 of the controller block.
    EXPECT_EQ(Transact(CmdReadPhoneNumber, 1, nullptr, kController), ResOk);
    EXPECT_EQ(g_busController.Ansi(BusControllerBlock::kPhoneNumbers.Entry(1)), "0301234");
}

TEST_F(BusTest, ControllerSettingsAndIdentificationCode) {
    uint8_t settings[20];
    for (int i = 0; i < 20; ++i) settings[i] = static_cast<uint8_t>(i + 1);
    // Set before the write; with this generation in the block all twenty settings are expected to
    // make the round trip, up to the last one.
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
    EXPECT_EQ(Transact(CmdWriteControllerSettings, 0, settings, kController), ResOk);
    std::memset(settings, 0, sizeof settings);
    EXPECT_EQ(Transact(CmdReadControllerSettings, 0, settings, kController), ResOk);
    EXPECT_EQ(settings[19], 20);

    // 0xFE ends the code. The controller must receive eight bytes in which that mark and
    // everything after it are 0.
    uint8_t code[8] = {'4', '7', '1', '1', 0xFE};
    EXPECT_EQ(Transact(CmdIdentify, 0, code, kController), ResOk);
    EXPECT_EQ(controller.lastIdentification, (sim::Bytes{'4', '7', '1', '1', 0, 0, 0, 0}));
}

TEST_F(BusTest, NitSettingsEntriesRowsAndFrequencies) {
    g_project.SetU8(ProjectBlock::kNitOptions, 0x05);
    g_project.SetU16(0x11E, 0x0010);
    g_project.SetU8(0x120, 7);
    g_project.SetI32(ProjectBlock::kNetworkId, 0x3001);
    g_lcnTable.SetI32(kLcnRowCount, 12);
    g_lcnTable.SetU8(kLcnMode, 1);
    g_nitCardEntries.count = 11;
    // Commands below use block 1, so the data are placed there: entries 10 to 19, LCN row 11 out
    // of 10 to 19, and frequencies 8 to 15, because those travel in groups of eight.
    for (int i = 0; i < 10; ++i) g_nitCardEntries.entries[10 + i][0] = static_cast<uint8_t>(i + 1);
    for (int i = 0; i < 8; ++i) g_project.SetNitFrequency(8 + i, 0x0300 + i);
    g_lcnTable.SetU16(kLcnRows + kLcnRowSize * 11 + 8, 0x0207);
    // Snapshots taken before the writes. The fields are cleared afterwards, so what matches at the
    // end must have come back from the controller.
    const ProjectBlock project = g_project;
    const LcnTable lcn = g_lcnTable;
    const NitCardEntries entries = g_nitCardEntries;

    EXPECT_EQ(Transact(CmdWriteNitSettings, 0, nullptr, kController), ResOk);
    EXPECT_EQ(Transact(CmdWriteNitCardEntries, 1, nullptr, kController), ResOk);
    EXPECT_EQ(Transact(CmdWriteLcnRows, 1, nullptr, kController), ResOk);
    EXPECT_EQ(Transact(CmdWriteNitFrequencies, 1, nullptr, kController), ResOk);
    g_project.Fill(ProjectBlock::kNitOptions, 1, 0);
    g_project.Fill(ProjectBlock::kNetworkId, 4, 0);
    g_project.Fill(0x11E, 5, 0);
    g_project.Fill(ProjectBlock::kNitFrequencies, 4 * ProjectBlock::kNitFrequencyCount, 0);
    g_lcnTable.Clear();
    g_nitCardEntries = NitCardEntries();
    // The settings also bring back the LCN row count, the mode and the number of card entries; the
    // other three reads fill in the contents of their tables.
    EXPECT_EQ(Transact(CmdReadNitSettings, 0, nullptr, kController), ResOk);
    EXPECT_EQ(Transact(CmdReadNitCardEntries, 1, nullptr, kController), ResOk);
    EXPECT_EQ(Transact(CmdReadLcnRows, 1, nullptr, kController), ResOk);
    EXPECT_EQ(Transact(CmdReadNitFrequencies, 1, nullptr, kController), ResOk);
    EXPECT_EQ(std::memcmp(project.Bytes(), g_project.Bytes(), sizeof project), 0);
    EXPECT_EQ(std::memcmp(lcn.Bytes(), g_lcnTable.Bytes(), sizeof lcn), 0);
    EXPECT_EQ(g_nitCardEntries.count, entries.count);
    EXPECT_EQ(std::memcmp(entries.entries, g_nitCardEntries.entries, sizeof entries.entries), 0);
}

// NIT card entries and LCN rows travel in blocks of ten by the block's index:
// the last two blocks the tables hold go and come back whole, each entry with
// its own bytes; the block beyond is refused when it comes back.
TEST_F(BusTest, NitEntryAndLcnRowBlocksUpToTheLastOne) {
    // Neighbouring entries start three apart and neighbouring rows five apart, so one that comes
    // back in the wrong place does not match.
    for (int e = 0; e < kMaxNitCardEntries; ++e)
        for (int b = 0; b < kNitCardEntrySize; ++b) g_nitCardEntries.entries[e][b] = static_cast<uint8_t>(e * 3 + b + 1);
    // Just bytes 2 to 9 of a row are filled, since those eight are what travels.
    for (int r = 0; r < kMaxLcnRows; ++r)
        for (size_t b = 0; b < 8; ++b)
            g_lcnTable.SetU8(kLcnRows + kLcnRowSize * size_t(r) + 2 + b, static_cast<uint8_t>(r * 5 + int(b) + 1));
    const NitCardEntries entries = g_nitCardEntries;
    const LcnTable lcn = g_lcnTable;
    struct Case {
        int readCommand, writeCommand, block;
        bool valid;
    };
    for (const Case& c : {Case{CmdReadNitCardEntries, CmdWriteNitCardEntries, kMaxNitCardEntries / 10 - 2, true},
                          Case{CmdReadNitCardEntries, CmdWriteNitCardEntries, kMaxNitCardEntries / 10 - 1, true},
                          Case{CmdReadNitCardEntries, CmdWriteNitCardEntries, kMaxNitCardEntries / 10, false},
                          Case{CmdReadLcnRows, CmdWriteLcnRows, kMaxLcnRows / 10 - 2, true},
                          Case{CmdReadLcnRows, CmdWriteLcnRows, kMaxLcnRows / 10 - 1, true},
                          Case{CmdReadLcnRows, CmdWriteLcnRows, kMaxLcnRows / 10, false}}) {
        SCOPED_TRACE(testing::Message() << "command " << c.readCommand << " block " << c.block);
        // Each case clears both tables, so the full contents are restored before the next write.
        g_nitCardEntries = entries;
        g_lcnTable = lcn;
        EXPECT_EQ(Transact(c.writeCommand, c.block, nullptr, kController), ResOk);
        g_nitCardEntries = NitCardEntries();
        g_lcnTable.Clear();
        // Writing the block beyond the table returns ResOk; the refusal comes when its answer
        // would have to be stored.
        if (!c.valid) {
            desktop.ExpectMessageBox(kInvalid, "Schnittstellenfehler!", ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
            EXPECT_EQ(Transact(c.readCommand, c.block, nullptr, kController), ResInvalidData);
            continue;
        }
        EXPECT_EQ(Transact(c.readCommand, c.block, nullptr, kController), ResOk);
        if (c.readCommand == CmdReadNitCardEntries) {
            // Entries of the block must equal the original and the others must still be empty:
            // block 2, for example, covers entries 20 to 29.
            for (int e = 0; e < kMaxNitCardEntries; ++e)
                EXPECT_EQ(std::memcmp(g_nitCardEntries.entries[e], e / 10 == c.block ? entries.entries[e] : NitCardEntries().entries[e],
                                      kNitCardEntrySize),
                          0)
                    << "entry " << e;
        } else {
            for (int r = 0; r < kMaxLcnRows; ++r) {
                const size_t row = kLcnRows + kLcnRowSize * size_t(r) + 2;
                const bool inBlock = r / 10 == c.block;
                // One comparison covers both directions. Eight consecutive pattern values cannot
                // all be 0, so a cleared row outside the block can never equal its original.
                EXPECT_EQ(std::memcmp(g_lcnTable.At(row), lcn.At(row), 8) == 0, inBlock) << "row " << r;
            }
        }
    }
    // Nothing pending means that the message box of each refused block was really shown.
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(BusTest, BufferReadsOfTheController) {
    controller.Register(0xD4, 3) = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    controller.Register(0xF2) = {9, 8, 7, 6, 5, 4, 3, 2};
    controller.Register(0xCD) = sim::Bytes(67, 0x3C);
    uint8_t buffer[kBusBufferSize] = {};
    EXPECT_EQ(Transact(CmdReadNitRecord, 3, buffer, kController), ResOk);
    EXPECT_EQ(buffer[15], 16);
    EXPECT_EQ(Transact(CmdReadControllerStatus, 0, buffer, kController), ResOk);
    EXPECT_EQ(Transact(CmdReadUnitStatus, 0, buffer, kController), ResOk);
    EXPECT_EQ(buffer[0], 9);
    EXPECT_EQ(buffer[7], 2);
    // The register holds 67 bytes, but the caller announces a buffer of three. The answer is cut
    // to that size and still counts as ResOk.
    uint8_t query[3] = {1, 0, 0};
    EXPECT_EQ(Transact(CmdNitQuery, 0, query, kController, 0, 3), ResOk);   // no more than the buffer
    EXPECT_EQ(query[2], 0x3C);
}

// --- Device indexes out of range --------------------------------------------------------------------

TEST_F(BusTest, DeviceIndexesOutsideTheStoreAreInvalidAnswers) {
    struct Case { int command; int value; };
    // The eleventh byte is the number of card entries. 81 is more than the table holds, so the
    // settings read must be refused as a whole and leave the options at 0x77.
    controller.Register(0xD0) = {1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 81};   // 81 NIT card entries
    g_project.SetU8(ProjectBlock::kNitOptions, 0x77);
    // The block holds ten time partitions; 10..15 would still fit its 510
    // bytes but land on the SMS text and e-mail fields.
    for (const Case c : {Case{CmdReadTimePartition, 10}, Case{CmdReadTimePartition, 15}, Case{CmdReadTimePartition, 16},
                         Case{CmdReadPhoneNumber, 3}, Case{CmdReadNitSettings, 0}}) {
        const BusControllerBlock before = g_busController;
        desktop.ExpectMessageBox(kInvalid, "Schnittstellenfehler!", ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
        EXPECT_EQ(Transact(c.command, c.value, nullptr, kController), ResInvalidData) << c.command;
        EXPECT_EQ(std::memcmp(before.Bytes(), g_busController.Bytes(), sizeof before), 0);
    }
    EXPECT_EQ(g_project.U8(ProjectBlock::kNitOptions), 0x77);
    // In probe mode no message box is expected: the bad index still gives ResInvalidData, but
    // without the question to the user.
    g_probeMode = 1;
    EXPECT_EQ(Transact(CmdReadTimePartition, 200, nullptr, kController), ResInvalidData);
}

// --- Answers that end before what their command reads --------------------------------------

// Everything an answer may write into, to compare before and after.
struct StoreImage {
    // Copies unit 0 and SAT-IF field 0 but no others, so a test that aims a call elsewhere must
    // extend the image to notice a stray write.
    StoreImage() : project(g_project), unit(g_units[0]), controller(g_busController), field(g_satIfFields[0]),
                   lcn(g_lcnTable), entries(g_nitCardEntries) {}
    bool operator==(const StoreImage& o) const {
        return std::memcmp(&project, &o.project, sizeof project) == 0 && std::memcmp(&unit, &o.unit, sizeof unit) == 0 &&
               std::memcmp(&controller, &o.controller, sizeof controller) == 0 &&
               std::memcmp(&field, &o.field, sizeof field) == 0 && std::memcmp(&lcn, &o.lcn, sizeof lcn) == 0 &&
               std::memcmp(&entries, &o.entries, sizeof entries) == 0;
    }
    ProjectBlock project;
    UnitRecord unit;
    BusControllerBlock controller;
    SatIfFieldRecord field;
    LcnTable lcn;
    NitCardEntries entries;
};

// An answer with status 0 whose data run from byte 6 to byte `end` (L = end - 1):
// byte 6 is 0 (the index the controller echoes), byte 7 `byte7`, the rest a pattern.
BusFrame AnswerEndingAt(int end, uint8_t byte7) {
    BusFrame a;
    // An answer ending at byte 9 has length 8 and carries '8' and '9' in bytes 8 and 9, so a test
    // can tell from a stored character which byte it came from.
    a[2] = static_cast<uint8_t>(end - 1);
    a[3] = 1;
    for (int i = 8; i <= end; ++i) a[i] = static_cast<uint8_t>('0' + i % 10);
    // With an end of 6 byte 7 is not data; it is left for the check byte that sealing adds, which
    // is why SealAnswer comes last.
    if (end >= 7) a[7] = byte7;
    a.SealAnswer();
    return a;
}

// Hands an answer straight to the storing step, without head end or Transact. Refusals therefore
// come back as a plain result and need no expected message box.
int Store(int command, const BusFrame& answer, uint8_t* buffer) {
    BusCall call;
    call.command = command;
    call.buffer = buffer;
    BusFrame request;
    return StoreBusAnswer(call, request, answer);
}

// Each command that copies a fixed range takes an answer that reaches its
// last byte, and refuses one that ends a byte before, storing nothing.
TEST_F(BusTest, AnswersEndingBeforeTheirFixedRangeAreInvalidAndStoreNothing) {
    struct Case {
        int command;
        uint8_t byte7;   // the installed type of the card reads
        int last;        // the last answer byte the command reads
    };
    // The last byte follows from the layout: card data start at byte 7, so fourteen bytes end at
    // 20, and the thirteen of the second channel extend that to 33. A time partition of 24 bytes
    // ends at 30. The same type can differ by command, as 0x80 does between reading a card and
    // copying it.
    const Case cases[] = {
        {CmdReadCard, 0x40, 20},         {CmdReadCard, 0x55, 33},           {CmdReadCard, 0x61, 20},
        {CmdReadCard, 0x80, 33},         {CmdReadCardCopy, 0x40, 20},       {CmdReadCardCopy, 0x55, 33},
        {CmdReadCardCopy, 0x80, 20},     {CmdReadCardIdentity, 0x80, 11},   {CmdReadInputEntry, 'A', 27},
        {CmdReadUnitName, 'A', 22},      {CmdReadAddress, 0, 6},            {CmdReadDeviceCode, 0, 7},
        {CmdReadVersion, 0, 7},          {CmdReadInfo44, 0, 7},             {CmdReadControllerSettings, 0, 25},
        {CmdReadDiseqcBox, 0, 14},       {CmdReadTimePartition, 0, 30},     {CmdReadSatIfField, 0, 19},
        {CmdReadNitCardEntries, 0, 96},  {CmdReadLcnRows, 0, 86},           {CmdReadNitSettings, 0, 14},
        {CmdReadNitFrequencies, 0, 22},  {CmdReadNitRecord, 0, 22},         {CmdReadCardStatus, 0, 10},
        {CmdReadPhoneNumber, 0, 6},      {CmdReadSupplyConfig, 0, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command 0x" << std::hex << c.command << " type 0x" << int(c.byte7));
        // The record gets the same type as the answer, so a changed type cannot be the reason for
        // a refusal.
        Card(0, 0).SetU8(CardRecord::kCardType, c.byte7);
        uint8_t buffer[kBusBufferSize];
        std::memset(buffer, 0xEE, sizeof buffer);
        buffer[0] = 1;   // input entries: the unit's own SAT input
        const StoreImage before;
        // The short answer goes first, while buffer and store are untouched. The full one then
        // shows that the missing byte alone caused the refusal.
        EXPECT_EQ(Store(c.command, AnswerEndingAt(c.last - 1, c.byte7), buffer), ResInvalidData);
        EXPECT_TRUE(StoreImage() == before);
        EXPECT_EQ(buffer[0], 1);
        EXPECT_EQ(buffer[1], 0xEE);
        EXPECT_EQ(Store(c.command, AnswerEndingAt(c.last, c.byte7), buffer), ResOk);
    }
}

// A card function's answer ends no sooner than its count n (byte 7): without
// it the answer is invalid. With n = 0 nothing more is read, not even the
// code, whose place holds the check byte; with n > 0 the code and n bytes
// from byte 9 are bounded by L.
TEST_F(BusTest, CardFunctionAnswerEndsNoSoonerThanItsCount) {
    uint8_t buffer[kCardFunctionBufferSize];
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(Store(CmdCardFunction, AnswerEndingAt(6, 0), buffer), ResInvalidData);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(Store(CmdCardFunction, AnswerEndingAt(7, 0), buffer), ResOk);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[1], 0xEE);
    // Byte 7 plus a count of 2 reaches byte 9, the last one, and is accepted. The count of 3
    // further down would reach byte 10 and is refused, with the buffer left as it was.
    EXPECT_EQ(Store(CmdCardFunction, AnswerEndingAt(9, 2), buffer), ResOk);
    EXPECT_EQ(buffer[0], 2);
    EXPECT_EQ(buffer[1], '8');
    EXPECT_EQ(buffer[2], '9');
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(Store(CmdCardFunction, AnswerEndingAt(9, 3), buffer), ResInvalidData);
    EXPECT_EQ(buffer[0], 0xEE);
}

// "Nothing here" is told by byte 7 alone; an answer without byte 7 tells nothing.
TEST_F(BusTest, NothingHereNeedsOnlyByteSeven) {
    struct Case {
        int command;
        uint8_t nothing;
        int result;
    };
    // A type of 0 says that the slot is empty and gives ResCardNotAnswering. For an input entry or
    // unit name 0xFF says that none is stored, which is a valid answer and gives ResOk.
    for (const Case c : {Case{CmdReadCard, 0, ResCardNotAnswering}, Case{CmdReadCardCopy, 0, ResCardNotAnswering},
                         Case{CmdReadCardIdentity, 0, ResCardNotAnswering}, Case{CmdReadInputEntry, 0xFF, ResOk},
                         Case{CmdReadUnitName, 0xFF, ResOk}}) {
        SCOPED_TRACE(c.command);
        Card(0, 0).SetU8(CardRecord::kCardType, 0x61);
        uint8_t buffer[kBusBufferSize];
        std::memset(buffer, 0xEE, sizeof buffer);
        buffer[0] = 1;
        const StoreImage before;
        EXPECT_EQ(Store(c.command, AnswerEndingAt(7, c.nothing), buffer), c.result);
        // The late answer of a write into slot 1: its check byte 0xF6 stands where byte 7 would.
        BusFrame stale;
        // Length 5 puts the last data byte at 6, so byte 7 is the check byte: bytes 2 to 7 add up
        // to 256. Read as data, 0xF6 would pass for a card type or the first character of a name.
        const uint8_t bytes[] = {0xAA, 0x55, 0x05, 0x01, 0x03, 0x00, 0x01, 0xF6};
        std::memcpy(stale.b, bytes, sizeof bytes);
        EXPECT_EQ(Store(c.command, stale, buffer), ResInvalidData);
        // The image dates from before both calls, so this covers the "nothing here" answer as well
        // as the stale one.
        EXPECT_TRUE(StoreImage() == before);
        EXPECT_EQ(buffer[1], 0xEE);
    }
}

}  // namespace

TEST_F(BusTest, NitSettingsKeepAtMost112FrequenciesAndTheFieldsAShortAnswerLacks) {
    sim::Bytes& settings = controller.Register(0xD0);
    // The second byte asks for 200 frequencies, which must be stored as 112. The last three bytes
    // are the row count 7, the mode 1 and the entry count 2; shorter answers drop them from the
    // end.
    settings = {0x89, 200, 3, 0x42, 0x00, 0x10, 0x30, 0x01, 7, 1, 2};
    g_lcnTable.SetU8(kLcnMode, 5);
    g_nitCardEntries.count = 9;
    g_project.SetText(ProjectBlock::kBusControllerIp, QStringLiteral("10.0.0.1"));
    struct Case {
        size_t answerBytes;
        int mode, external;
    };
    // The cases run from short to long because the store is not reset in between. Nine bytes leave
    // mode 5 and count 9 alone, ten bring mode 1, and eleven also bring count 2.
    for (const Case c : {Case{9, 5, 9}, Case{10, 1, 9}, Case{11, 1, 2}}) {
        controller.nitSettingsBytes = c.answerBytes;
        ASSERT_EQ(Transact(CmdReadNitSettings, 0, nullptr, kController), ResOk);
        EXPECT_EQ(g_project.U8(ProjectBlock::kNitFrequencyOrderCount), 112);
        EXPECT_EQ(g_project.U8(ProjectBlock::kNitSourceSlot), 0x42);
        EXPECT_EQ(g_lcnTable.I32(kLcnRowCount), 7);
        EXPECT_EQ(g_lcnTable.U8(kLcnMode), c.mode) << c.answerBytes;
        EXPECT_EQ(g_nitCardEntries.count, c.external) << c.answerBytes;
    }
    // Eight data bytes lack the row count: the byte in its place is the check.
    controller.nitSettingsBytes = 8;
    // Earlier answers have overwritten both fields, so they get fresh markers that the refused
    // answer must leave in place.
    g_project.SetU8(ProjectBlock::kNitOptions, 0x11);
    g_lcnTable.SetI32(kLcnRowCount, 3);
    desktop.ExpectMessageBox(kInvalid, "Schnittstellenfehler!", ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    EXPECT_EQ(Transact(CmdReadNitSettings, 0, nullptr, kController), ResInvalidData);
    EXPECT_EQ(g_project.U8(ProjectBlock::kNitOptions), 0x11);
    EXPECT_EQ(g_lcnTable.I32(kLcnRowCount), 3);
    EXPECT_EQ(g_project.Text(ProjectBlock::kBusControllerIp), QStringLiteral("10.0.0.1"));
}
