/*
 * Builds request frames from BusCall values and compares them byte by byte with the layout
 * expected on the wire, without any device. A frame holds two start bytes, L, address, wire code
 * and a header check; if L is above 3, data from index 6 and a second check at index L + 2 follow,
 * so the whole is L + 3 bytes. BuildBusRequest also draws on global project, unit, card and table
 * blocks, so the tests that build requests call ClearBusState first and then set just the globals
 * they need. Answers are filled in by hand and closed with SealAnswer. The trace tests feed both
 * kinds to the line formatters and check which bytes are masked.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "bus/BusCodec.h"
#include "BusTestSupport.h"

namespace {

using bustest::ClearBusState;

// Copies only the Size() bytes in use, so comparing two vectors checks the frame length along with
// the content.
std::vector<uint8_t> Bytes(const BusFrame& f) { return {f.b, f.b + f.Size()}; }

// The check byte is the two's complement of the sum from L onward: 03 + 05 + 42 = 4A, and 100 - 4A
// = B6. With L = 3 the frame ends there, without a second check.
TEST(BusFrame, CommandWithoutDataIsSixBytesWithHeaderCheckOnly) {
    ClearBusState();
    BusFrame rq;
    BuildBusRequest(BusCall{nullptr, CmdReadVersion, 0, 0, nullptr, 0, 5}, rq);
    EXPECT_EQ(Bytes(rq), (std::vector<uint8_t>{0x55, 0xAA, 0x03, 0x05, 0x42, 0xB6}));
}

// Value 2 goes out as 03, since card slots count from 0 in the call and from 1 on the wire. The
// header bytes 05 + 01 + 00 + FA add up to 100, which is 0 in a byte, so the second check
// effectively depends on the data alone: 100 - 03 = FD.
TEST(BusFrame, DataCheckCoversLengthToLastDataByte) {
    ClearBusState();
    BusFrame rq;
    BuildBusRequest(BusCall{nullptr, CmdReadCard, 0, 2, nullptr, 0, 1}, rq);
    // 55 AA 05 01 00 check(05+01+00) 03 check(05+01+00+FA+03)
    EXPECT_EQ(Bytes(rq), (std::vector<uint8_t>{0x55, 0xAA, 0x05, 0x01, 0x00, 0xFA, 0x03, 0xFD}));
}

// An answer has swapped start bytes, a status byte at index 5 where a request has its header
// check, and a single check at L + 2. Here 05 + 01 + 10 + 00 + 07 = 1D puts E3 into a[7]; changing
// the data byte to 8 would call for E2, so the old check no longer fits.
TEST(BusFrame, AnswerCheck) {
    BusFrame a;
    a[2] = 5;
    a[3] = 1;
    a[4] = 0x10;
    a[5] = 0;
    a[6] = 7;
    a.SealAnswer();
    EXPECT_EQ(a[0], 0xAA);
    EXPECT_EQ(a[1], 0x55);
    EXPECT_TRUE(a.AnswerCheckValid());
    a[6] = 8;
    EXPECT_FALSE(a.AnswerCheckValid());
}

TEST(BusFrame, LinesOfTraceAndStepBoxes) {
    BusFrame a;
    a[2] = 4;
    a[3] = 1;
    a[4] = 0x0A;
    a.SealAnswer();
    EXPECT_EQ(FormatFrameLine("<- ", a, false, 149, FrameSecret::None), "<- AA-55-04-01-0A-00-F1");
    // The check starts at index 2, so spoiling a start byte leaves F1 as it is. With the third
    // argument true, the first byte is padded with a blank instead of a zero, while the later
    // bytes keep two digits.
    a[0] = 0x0;
    EXPECT_EQ(FormatFrameLine("<-- ", a, true, 199, FrameSecret::None), "<--  0-55-04-01-0A-00-F1");
    // A default frame stands for no answer at all and yields the message instead of a row of zero
    // bytes.
    EXPECT_EQ(TraceAnswerLine(BusFrame(), FrameSecret::None), "<- Keine Antwort vom Gerät!");
}

TEST(BusFrame, IdentificationCodeNeverShownInClear) {
    ClearBusState();
    uint8_t code[8] = {'1', '2', '3', '4', 0xFE, 0, 0, 0};
    BusFrame rq;
    // Eight code bytes give L = 3 + 8 + 1 = 12 (0C), and the address 242 appears as F2 in the
    // trace.
    BuildBusRequest(BusCall{nullptr, CmdIdentify, 0, 0, code, 8, 242}, rq);
    EXPECT_EQ(rq[4], 0xE0);
    EXPECT_EQ(rq[10], 0);   // 0xFE goes out as 0
    const QString line = TraceRequestLine(rq);
    // Nine masked bytes follow the header: the eight code bytes and the second check. The header
    // check 22 may stay visible because it covers only L, address and wire code.
    EXPECT_EQ(line, "-> 55-AA-0C-F2-E0-22-**-**-**-**-**-**-**-**-**");
    EXPECT_FALSE(line.contains("31"));
}

// The settings record carries the identification code (bytes 0-7) and the
// SIM PIN (bytes 10-15): the trace shows them, and the check byte that would
// give their sum away, as "**" both ways; the rest stays readable.
TEST(BusFrame, ControllerSettingsHideCodeAndPin) {
    ClearBusState();
    // The generation has to be set before building, because at 0 the same command sends only 10 of
    // the 20 bytes and the PIN positions would not all be in the frame.
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 1);
    uint8_t record[20] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0x05, 0x01,
                          '1', '2', '3', '4', '5', '6', 0x07, 0x46, 0x03, 0x02};
    const QString hidden8 = QStringLiteral("-**").repeated(8), hidden6 = QStringLiteral("-**").repeated(6);
    BusFrame rq;
    BuildBusRequest(BusCall{nullptr, CmdWriteControllerSettings, 0, 0, record, 20, 242}, rq);
    EXPECT_EQ(TraceRequestLine(rq), QString::asprintf("-> 55-AA-18-F2-03-%.2X", rq[5]) + hidden8 + "-05-01" + hidden6 +
                                        "-07-46-03-02-**");

    BusFrame read, a;
    // The request is needed to mask the answer: its address and wire code tell SecretOf what the
    // reply carries, and TraceAnswerLine is handed that result along with the answer.
    BuildBusRequest(BusCall{nullptr, CmdReadControllerSettings, 0, 0, nullptr, 0, 242}, read);
    a[2] = 24;
    a[3] = 242;
    a[4] = 0x00;
    // Answer data starts at index 6, after the status byte. L = 24 counts address, wire code,
    // status, 20 data bytes and the check.
    std::memcpy(a.b + 6, record, sizeof record);
    a.SealAnswer();
    EXPECT_EQ(TraceAnswerLine(a, SecretOf(read)), "<- AA-55-18-F2-00-00" + hidden8 + "-05-01" + hidden6 + "-07-46-03-02-**");

    // The same wire codes to a unit are card commands and stay readable.
    BusFrame card = rq;
    card[3] = 1;
    EXPECT_EQ(SecretOf(card), FrameSecret::None);
    EXPECT_EQ(SecretOf(read), FrameSecret::ControllerSettings);
}

// Wire code, L and the leading data bytes of every command for unit 0, value 2.
struct RequestCase {
    int command;
    uint8_t wire;
    // Expected L, which is 3 for a bare header and otherwise 3 + data bytes + 1 for the second
    // check.
    int length;
    std::vector<uint8_t> leadingData;
};

class RequestTable : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestTable, WireCodeLengthAndData) {
    ClearBusState();
    const RequestCase& c = GetParam();
    uint8_t buffer[kBusBufferSize];
    // Each position gets a digit character, so leadingData shows which buffer byte a command
    // starts from: '1' first means it began at buffer[1], and 4 means it sent buffer[0] as well.
    for (int i = 0; i < kBusBufferSize; ++i) buffer[i] = static_cast<uint8_t>('0' + i % 10);
    buffer[0] = 4;   // n of blocks and card functions
    BusFrame rq;
    BuildBusRequest(BusCall{nullptr, c.command, 0, 2, buffer, kBusBufferSize, 9}, rq);
    EXPECT_EQ(rq[3], 9);
    EXPECT_EQ(rq[4], c.wire);
    EXPECT_EQ(rq.Length(), c.length);
    EXPECT_EQ(rq[5], BusCheckByte(rq.b, 2, 4));
    // At L = 3 there is no second check. At L = 4 it sits directly behind the header with no data
    // between them.
    if (c.length > 3) {
        EXPECT_EQ(rq[c.length + 2], BusCheckByte(rq.b, 2, c.length + 1));
    }
    for (size_t i = 0; i < c.leadingData.size(); ++i) EXPECT_EQ(rq[6 + int(i)], c.leadingData[i]) << "data byte " << i;
}

// Test names are made from the command number, so each row needs its own command; wire codes may
// repeat, as 0x00 and 0x03 do. Rows with 3 in front send value + 1, rows with 2 send the value
// itself. CmdWritePhoneNumber stops at L = 5 because buffer[0] is 4, not a digit character, so
// only the index goes out. The last row shows that an unknown command number becomes the wire code
// of a frame without data.
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, RequestTable,
    ::testing::Values(
        RequestCase{CmdReadCard, 0x00, 5, {3}}, RequestCase{CmdWriteCard, 0x03, 19, {3}},
        RequestCase{CmdTableBlock, 0x04, 9, {3, '1', '2', '3', '4'}}, RequestCase{CmdXmlBlock, 0x05, 9, {3, '1'}},
        RequestCase{CmdReadAddress, 0x10, 3, {}}, RequestCase{CmdSetAddress, 0x11, 5, {4}},
        RequestCase{CmdReadDeviceCode, 0x40, 3, {}}, RequestCase{CmdReadVersion, 0x42, 3, {}},
        RequestCase{CmdReadInfo44, 0x44, 3, {}}, RequestCase{CmdReadInfo46, 0x46, 3, {}},
        RequestCase{CmdReadInputEntry, 0x50, 5, {2}}, RequestCase{CmdWriteInputEntry, 0x51, 26, {2}},
        RequestCase{CmdReadUnitName, 0x52, 5, {2}}, RequestCase{CmdWriteUnitName, 0x53, 21, {2}},
        RequestCase{CmdReadControllerSettings, 0x00, 3, {}},
        RequestCase{CmdWriteControllerSettings, 0x03, 14, {4, '1', '2'}},
        RequestCase{CmdIdentify, 0xE0, 12, {4, '1'}}, RequestCase{CmdReadDiseqcBox, 0x00, 5, {3}},
        RequestCase{CmdWriteDiseqcBox, 0x03, 19, {3, 0x30, 4, '1', '2', '3', '4', '5', '6', 0, 0, 0, 0, 0, 0}},
        RequestCase{CmdReadTimePartition, 0xE6, 5, {2}}, RequestCase{CmdWriteTimePartition, 0xE7, 29, {2}},
        RequestCase{CmdReadControllerText, 0xEA, 5, {2}}, RequestCase{CmdWriteControllerText, 0xEB, 35, {2, 4, '1'}},
        RequestCase{CmdReadControllerDigits, 0xEC, 4, {}},
        RequestCase{CmdWriteControllerDigits, 0xED, 4, {}},
        RequestCase{CmdReadControllerLine, 0xEE, 5, {2}},
        RequestCase{CmdWriteControllerLine, 0xEF, 38, {2, 4, '1'}},
        RequestCase{CmdReadCardCopy, 0x00, 5, {3}}, RequestCase{CmdReadControllerStatus, 0xF2, 4, {}},
        RequestCase{CmdWriteSatIfField, 0x03, 18, {4, '1'}}, RequestCase{CmdReadSatIfField, 0x00, 3, {}},
        RequestCase{CmdReadNitCardEntries, 0xBE, 5, {2}}, RequestCase{CmdWriteNitCardEntries, 0xBF, 95, {2}},
        RequestCase{CmdNitQuery, 0xCD, 7, {4, '1', '2'}}, RequestCase{CmdReadLcnRows, 0xCE, 5, {2}},
        RequestCase{CmdWriteLcnRows, 0xCF, 85, {2}}, RequestCase{CmdReadNitSettings, 0xD0, 3, {}},
        RequestCase{CmdWriteNitSettings, 0xD1, 15, {}}, RequestCase{CmdReadNitFrequencies, 0xD2, 5, {2}},
        RequestCase{CmdWriteNitFrequencies, 0xD3, 21, {2}}, RequestCase{CmdReadNitRecord, 0xD4, 5, {2}},
        RequestCase{CmdWriteNitRecord, 0xD5, 21, {2, 4, '1'}}, RequestCase{CmdWriteUnitCardTypes, 0xDC, 13, {0}},
        RequestCase{CmdWriteUnitAddresses, 0xE1, 24, {0xFF}}, RequestCase{CmdReadPhoneNumber, 0xE2, 5, {2}},
        RequestCase{CmdWritePhoneNumber, 0xE3, 5, {2}},
        RequestCase{CmdReadControllerName, 0xE4, 3, {}}, RequestCase{CmdWriteControllerName, 0xE5, 4 + 31, {4, '1'}},
        RequestCase{CmdReadCardIdentity, 0xE6, 5, {3}}, RequestCase{CmdCardFunction, 0xE7, 10, {3, 4, '1', '2', '3', '4'}},
        RequestCase{CmdReadCardStatus, 0xE8, 5, {3}}, RequestCase{CmdWriteFieldAddresses, 0xE9, 24, {0xFF}},
        RequestCase{CmdRestartCard, 0xEA, 5, {3}}, RequestCase{CmdReadSupplyConfig, 0xF0, 3, {}},
        RequestCase{CmdWriteSupplyConfig, 0xF1, 6, {4, '1'}}, RequestCase{CmdReadUnitStatus, 0xF2, 3, {}},
        RequestCase{CmdReadTemperature, 0xF4, 3, {}}, RequestCase{0x77, 0x77, 3, {}}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return "Command" + std::to_string(info.param.command); });

TEST(BusRequest, ControllerSettingsOfGenerationsOneToThreeCarryTwentyBytes) {
    for (int generation : {0, 1, 2, 3}) {
        ClearBusState();
        g_busController.SetU8(BusControllerBlock::kControllerGeneration, static_cast<uint8_t>(generation));
        uint8_t buffer[20] = {};
        BusFrame rq;
        BuildBusRequest(BusCall{nullptr, CmdWriteControllerSettings, 0, 0, buffer, 20, 242}, rq);
        // Generation 0 sends 10 bytes, 3 + 10 + 1 = 14; the others send 20, 3 + 20 + 1 = 24.
        EXPECT_EQ(rq.Length(), generation == 0 ? 14 : 24) << generation;
    }
}

// The plus sign counts as part of the number, the 'x' ends it, and the '2' behind it is not sent.
// L = 9 is the header's 3, the index 1, the four characters "07+1" and the check.
TEST(BusRequest, DigitsStopAtTheFirstOtherCharacter) {
    ClearBusState();
    uint8_t buffer[30] = {'0', '7', '+', '1', 'x', '2'};
    BusFrame rq;
    BuildBusRequest(BusCall{nullptr, CmdWritePhoneNumber, 0, 1, buffer, 30, 242}, rq);
    EXPECT_EQ(rq.Length(), 9);
    EXPECT_EQ(rq[7], '0');
    EXPECT_EQ(rq[10], '1');
}

TEST(BusRequest, CardFunctionCountIsBoundedByTheBuffer) {
    ClearBusState();
    uint8_t buffer[kCardFunctionBufferSize] = {255, 0x02};
    BusFrame rq;
    BuildBusRequest(BusCall{nullptr, CmdCardFunction, 0, 0, buffer, kCardFunctionBufferSize, 1}, rq);
    EXPECT_LE(rq.Size(), kFrameBufferSize);
    // The count byte in the frame must be the reduced one, not the 255 asked for, or the receiver
    // would expect more bytes than follow. L - 6 takes off address, wire code, header check, slot,
    // the count itself and the final check.
    EXPECT_EQ(rq[7], rq.Length() - 6);
    EXPECT_EQ(g_deviceChanged, 1);   // code 0x02 writes
}

// The count of a card function or a table block is cut where the caller's
// buffer or the 200-byte frame ends: at that count and one on either side,
// the frame carries the bytes up to the count it kept.
TEST(BusRequest, CountsAreCutAtTheBufferAndTheFrame) {
    struct Case {
        int command, count, bufferSize, length;
    };
    // Two limits apply. A 152-byte buffer holds 151 bytes behind its count, so count 152 is cut to
    // 151 and L stays 157. A 200-byte frame allows L = 197 at most, which leaves 191 bytes for a
    // card function and 192 for a table block, as the latter sends no count byte.
    for (const Case& c : {Case{CmdCardFunction, 150, 152, 156}, Case{CmdCardFunction, 151, 152, 157},
                          Case{CmdCardFunction, 152, 152, 157}, Case{CmdCardFunction, 190, 256, 196},
                          Case{CmdCardFunction, 191, 256, 197}, Case{CmdCardFunction, 192, 256, 197},
                          Case{CmdTableBlock, 191, 256, 196}, Case{CmdTableBlock, 192, 256, 197},
                          Case{CmdTableBlock, 193, 256, 197}}) {
        SCOPED_TRACE(testing::Message() << "command " << c.command << " count " << c.count << " buffer " << c.bufferSize);
        ClearBusState();
        uint8_t buffer[256];
        // XOR with the index gives each position its own value, so a cut that is off by one byte
        // shows up in the last comparison.
        for (int i = 0; i < 256; ++i) buffer[i] = static_cast<uint8_t>(0x80 ^ i);
        buffer[0] = static_cast<uint8_t>(c.count);
        buffer[1] = 0x01;
        BusFrame rq;
        BuildBusRequest(BusCall{nullptr, c.command, 0, 0, buffer, c.bufferSize, 1}, rq);
        EXPECT_EQ(rq.Length(), c.length);
        EXPECT_LE(rq.Size(), kFrameBufferSize);
        const int kept = c.length - (c.command == CmdCardFunction ? 6 : 5);
        // Index L + 1 is the last data byte, just before the check; it has to be the last buffer
        // byte that was kept.
        EXPECT_EQ(rq[c.length + 1], buffer[kept]);
    }
}

TEST(BusRequest, UnitAddressesAndCardTypes) {
    ClearBusState();
    g_project.SetI32(ProjectBlock::kUnitCount, 3);
    g_project.SetBusAddress(0, 1);
    g_project.SetBusAddress(1, 2);
    g_project.SetBusAddress(2, 3);
    g_units[1].header.SetU8(UnitHeader::kDeviceType, kDeviceExternal);
    BusFrame rq;
    BuildBusRequest(BusCall{nullptr, CmdWriteUnitAddresses, 0, 0, nullptr, 0, 242}, rq);
    // Unit 1 is external, so its address 2 is replaced by 0xFF; index 3 lies past the unit count
    // and gets 0xFF too.
    EXPECT_EQ((std::vector<uint8_t>(rq.b + 6, rq.b + 10)), (std::vector<uint8_t>{1, 0xFF, 3, 0xFF}));

    g_units[2].header.SetU8(UnitHeader::kDeviceType, kDeviceTwoSlotTwin);
    for (int s = 0; s < 8; ++s) Card(2, s).SetU8(CardRecord::kCardType, static_cast<uint8_t>(0x60 + s));
    // All eight slots have a type, but this device type sends just the first two and zeros for the
    // rest. The frame object is reused, so the builder must write those zeros over the 0xFF bytes
    // of the previous request.
    BuildBusRequest(BusCall{nullptr, CmdWriteUnitCardTypes, 2, 0, nullptr, 0, 242}, rq);
    EXPECT_EQ((std::vector<uint8_t>(rq.b + 6, rq.b + 15)), (std::vector<uint8_t>{2, 0x60, 0x61, 0, 0, 0, 0, 0, 0}));
}

TEST(BusRequest, LcnRowsSetTheTopBitOfHdServicesInModeOne) {
    ClearBusState();
    g_lcnTable.SetU8(kLcnMode, 1);
    // Value 1 selects the second block of ten rows, so its first row is row 10 of the table.
    const size_t row = kLcnRows + kLcnRowSize * 10;   // block 1, first row
    g_lcnTable.SetU8(row, 2);
    g_lcnTable.SetU16(row + 8, 0x0123);
    g_lcnTable.SetU8(row + kLcnRowSize, 1);
    g_lcnTable.SetU16(row + kLcnRowSize + 8, 0x0124);
    BusFrame rq;
    BuildBusRequest(BusCall{nullptr, CmdWriteLcnRows, 0, 1, nullptr, 0, 242}, rq);
    // Wire rows are 8 bytes long from index 7, with the number low byte first in bytes 6 and 7.
    // 0x0123 of the type 2 row becomes 23 81, as 0x80 is added to the high byte; the type 1 row
    // keeps its 01.
    EXPECT_EQ(rq[7 + 6], 0x23);
    EXPECT_EQ(rq[7 + 7], 0x81);
    EXPECT_EQ(rq[15 + 7], 0x01);
}

}  // namespace
