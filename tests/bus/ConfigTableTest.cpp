// Configuration-table records: the bytes each tag builds from the store, what
// a received record does to the store, and that broken tables leave it sane.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bus/ConfigTable.h"
#include "bus/OnlineRecords.h"
#include "model/ServiceFilterList.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"

namespace {

using Bytes = std::vector<uint8_t>;
using S = CardStreamRecord;

// The left operand is taken by value, so it can grow in place and be returned while the caller's
// vector stays as it was. Expected tables are joined from pieces this way, for example a header, a
// text and thirty zeros.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
// One byte per character, without length or terminator; the expected records write their length
// bytes themselves.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A reference into the global store, so a write through it is what the next build reads and a
// parse shows up in it without being fetched again.
CardRecord& C() { return Card(0, 0); }
CardStreamRecord& R() { return CardStream(0, 0); }

// The serializer works on global state: the store, the unit status, the online lists and the table
// buffer. Resetting in the constructor and again in the destructor keeps one test's values out of
// the next and out of other fixtures in the same program.
class ConfigTableTest : public ::testing::Test {
protected:
    ConfigTableTest() { Reset(); }
    ~ConfigTableTest() override { Reset(); }

    // ResetProject comes first, because the unit count and bus address set at the end have to
    // survive it. The address 9 is visible in expected bytes: it is the first value byte of the
    // tag 0x09 record, so changing it here breaks those expectations.
    static void Reset() {
        ResetProject();
        for (int s = 0; s < 4; ++s) CardStream(0, s).Clear();
        g_unitStatus[0].Clear();
        g_headEndServiceFilters = HeadEndServiceFilters();
        g_requestServiceDetails = 0;
        for (auto& l : g_onlinePidLists) l = PidRateTable();
        g_project.SetI32(ProjectBlock::kUnitCount, 1);
        g_project.SetBusAddress(0, 9);
    }
    // Writes the type byte and nothing else, so values stored before stay. The type decides how a
    // tag reads the store: for tag 0x45, output 2 takes its level from a different field on type
    // 192 than on type 249.
    static void SetType(int type) { C().SetU8(CardRecord::kCardType, static_cast<uint8_t>(type)); }

    // The records one build call appends to a new table.
    static Bytes Build(int tag, int first = 0, int second = 0, int mode = TmStart) {
        // Cleared first so that bytes of an earlier table cannot pass for output of this build.
        std::memset(g_cardXmlBuffer, 0, sizeof g_cardXmlBuffer);
        const int n = SerializeConfigTable(0, 0, mode, kTableBuild, g_cardXmlBuffer, tag, first, second, nullptr, 0);
        // Bytes 1 to 3 of the table hold the length of what follows the four header bytes, high
        // byte first. A single empty record 05 00 gives n = 6 and a body of 2.
        const int body = (g_cardXmlBuffer[1] << 16) | (g_cardXmlBuffer[2] << 8) | g_cardXmlBuffer[3];
        // Checked on every build, so each test that uses this helper also covers the header
        // length. The records returned below start behind the header.
        EXPECT_EQ(body, n - 4);
        return Bytes(g_cardXmlBuffer + 4, g_cardXmlBuffer + n);
    }
    // Parses a table with these records; returns the position reached.
    static int Parse(const Bytes& records, void* result = nullptr, int variant = 0, int announced = -1) {
        // Zeros behind the records make a parse that reads too far see zeros and not the rest of
        // an earlier table.
        std::memset(g_cardXmlBuffer, 0, sizeof g_cardXmlBuffer);
        // The default of -1 puts the true size into the header; a value from 0 up replaces it,
        // which lets a test announce more than it delivers.
        const int body = announced >= 0 ? announced : static_cast<int>(records.size());
        g_cardXmlBuffer[0] = 3;
        g_cardXmlBuffer[1] = static_cast<uint8_t>(body >> 16);
        g_cardXmlBuffer[2] = static_cast<uint8_t>(body >> 8);
        g_cardXmlBuffer[3] = static_cast<uint8_t>(body);
        // The records and the four header bytes together have to fit into g_cardXmlBuffer.
        std::memcpy(g_cardXmlBuffer + 4, records.data(), records.size());
        // The returned position counts the header, so a table read to its end gives records.size()
        // + 4.
        return SerializeConfigTable(0, 0, TmRead, kTableParse, g_cardXmlBuffer, 0, 0, 0, result, variant);
    }
};

// --- Build ---------------------------------------------------------------------------------

struct BuildCase {
    // Handed to SCOPED_TRACE, so a mismatch in the shared loop names its case.
    const char* name;
    int type;
    // Runs after the store is reset and the type is set, so it needs to write just the fields its
    // record reads.
    std::function<void()> setup;
    // Both indexes count from 1. Which of them a tag uses differs: 0x45 takes the output from
    // first, 0x48 the input from second. With second at 0, tag 0x81 builds one record for each of
    // the four inputs.
    int tag, first, second;
    // All records of the table without the four header bytes: tag, length, then the values with
    // the high byte first.
    Bytes expected;
};

// Takes the plain decimal number and stores it as packed digits: 4740 becomes 0x4740. Two
// overloads are needed because card and stream records are different ByteRecord types.
void SetBcd(ByteRecord<CardRecord>& r, size_t off, int v) { r.SetBcd(off, IntToBcdWord(v)); }
void SetBcd(ByteRecord<CardStreamRecord>& r, size_t off, int v) { r.SetBcd(off, IntToBcdWord(v)); }

// The list is built once, on the first call, while the setups run later when a test calls them.
// The round-trip test runs many of them one after another on the same store, so a new case can
// overwrite fields of an earlier one there.
const std::vector<BuildCase>& BuildCases() {
    static const std::vector<BuildCase> cases = {
        {"tuners", 248,
         [] {
             // 0x25 goes out unchanged, but 0x24 goes out as 0x04: it loses bit 5.
             R().SetU8(S::kTunerA, 0x25);
             R().SetU8(S::kTunerB, 0x24);
             const uint8_t opts[4] = {0x81, 0x01, 0x02, 0x03};
             std::memcpy(R().At(S::kStreamOptions), opts, 4);
         },
         0x04, 0, 0, {0x04, 0x06, 0x25, 0x04, 0x81, 0x01, 0x02, 0x03}},
        {"input codes: low five bits", 192,
         [] {
             // Masking with 0x1F turns 0x21 into 0x01 and 0xFF into 0x1F, while 3 and 16 pass
             // unchanged.
             const uint16_t codes[4] = {0x21, 3, 0xFF, 16};
             for (int i = 0; i < 4; ++i) R().SetU16(S::ChannelBlock(i) + S::kInputCode, codes[i]);
         },
         0x10, 0, 0, {0x10, 0x04, 0x01, 0x03, 0x1F, 0x10}},
        {"card address", 248, [] {}, 0x09, 0, 0, {0x09, 0x02, 0x09, 0x01}},
        {"empty record", 248, [] {}, 0x05, 0, 0, {0x05, 0x00}},
        {"online mode", 248, [] {}, 0x06, 2, 0, {0x06, 0x01, 0x02}},
        {"head-end service filters", 248,
         [] {
             // Three 16-bit words per entry, so two entries make 12 value bytes, the length 0x0C.
             g_headEndServiceFilters.count = 2;
             g_headEndServiceFilters.entries[0] = {1, 2, 3};
             g_headEndServiceFilters.entries[1] = {4, 5, 0x1234};
         },
         0x08, 0, 0, {0x08, 0x0C, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0x12, 0x34}},
        {"PID values of input 2", 248,
         [] {
             // Input 2 has list index 1: the record counts inputs from 1, the array from 0. The
             // length 5 is the input byte plus two PIDs of two bytes.
             g_onlinePidLists[1].count = 2;
             g_onlinePidLists[1].pids[0] = 0x0100;
             g_onlinePidLists[1].pids[1] = 0x0101;
         },
         0x44, 0, 2, {0x44, 0x05, 0x02, 0x01, 0x00, 0x01, 0x01}},
        {"satellite input 1: symbol rate x 10", 249,
         [] {
             C().SetU16(CardRecord::kTsId, 0x1234);
             C().SetU16(CardRecord::kOnId, 0x0085);
             R().SetU16(S::InputOptionWord(0), 3);
             SetBcd(C(), CardRecord::kInputFrequency, 1234);
             // The stored 2750 goes out as 27500, which is 0x6B6C, in plain binary and not as
             // digits. The largest stored value whose tenfold fits into 16 bits is 6553, giving
             // 65530 or 0xFFFA; the cases for inputs 2 and 3 sit at that limit.
             SetBcd(C(), CardRecord::kInputSymbolRate, 2750);
             C().SetU8(CardRecord::kInputMode, 5);
         },
         0x48, 0, 1, {0x48, 0x0C, 0x01, 0x12, 0x34, 0x00, 0x85, 0x00, 0x03, 0x04, 0xD2, 0x6B, 0x6C, 0x05}},
        // 99,99 MS/s from an earlier project: 99990 kS/s would wrap to 34454.
        {"satellite input 2: a rate beyond 16 bits goes out as the largest kept", 249,
         [] { SetBcd(C(), CardRecord::kInputSymbolRateB, 9999); },
         0x48, 0, 2, {0x48, 0x0C, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFA, 0}},
        {"satellite input 3: 65,53 MS/s, the largest kept", 192,
         [] { SetBcd(R(), S::ExtraInputTuning(2) + 2, 6553); },
         0x48, 0, 3, {0x48, 0x0C, 0x03, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFA, 0}},
        {"satellite input 4: stream record", 192,
         [] {
             // Inputs 3 and 4 have no fields in the card record. Their ids come from the channel
             // block and their tuning from ExtraInputTuning, with the frequency at +0, the symbol
             // rate at +2 and the mode at +4. The rate is multiplied here too: 3000 becomes 30000,
             // 0x7530.
             R().SetU16(S::ChannelBlock(3) + S::kInputTsId, 3);
             R().SetU16(S::ChannelBlock(3) + S::kInputOnId, 4);
             SetBcd(R(), S::ExtraInputTuning(3), 1100);
             SetBcd(R(), S::ExtraInputTuning(3) + 2, 3000);
             R().SetU8(S::ExtraInputTuning(3) + 4, 2);
         },
         0x48, 0, 4, {0x48, 0x0C, 0x04, 0x00, 0x03, 0x00, 0x04, 0x00, 0x00, 0x04, 0x4C, 0x75, 0x30, 0x02}},
        {"cable input 2: symbol rate as stored, mode in the high nibble", 250,
         [] {
             // Unlike the satellite record, the rate is not multiplied: 2750 goes out as 0x0ABE.
             // Mode 3 moves to the high nibble and becomes 0x30.
             C().SetU16(CardRecord::kTsIdB, 1);
             C().SetU16(CardRecord::kOnIdB, 2);
             R().SetU16(S::InputOptionWord(1), 1);
             SetBcd(C(), CardRecord::kInputFrequencyB, 474);
             SetBcd(C(), CardRecord::kInputSymbolRateB, 2750);
             C().SetU8(CardRecord::kInputModeB, 3);
         },
         0x49, 0, 2, {0x49, 0x0C, 0x02, 0x00, 0x01, 0x00, 0x02, 0x00, 0x01, 0x01, 0xDA, 0x0A, 0xBE, 0x30}},
        {"terrestrial input 1: the rate's high byte", 250,
         [] {
             SetBcd(C(), CardRecord::kInputFrequency, 650);
             // The packed word is set directly. Its high byte 0x08 appears in the record as it is;
             // converted to binary like the frequency beside it, 800 would read 0x0320.
             C().SetBcd(CardRecord::kInputSymbolRate, BcdWord{0x0800});
         },
         0x4A, 0, 1, {0x4A, 0x0B, 0x01, 0, 0, 0, 0, 0, 0, 0x02, 0x8A, 0x08, 0x00}},
        {"ASI input 3", 248,
         [] {
             R().SetU16(S::ChannelBlock(2) + S::kInputTsId, 0x0ABC);
             R().SetU16(S::ChannelBlock(2) + S::kInputOnId, 0x0DEF);
             R().SetU16(S::InputOptionWord(2), 0x8001);
         },
         0x4B, 0, 3, {0x4B, 0x07, 0x03, 0x0A, 0xBC, 0x0D, 0xEF, 0x80, 0x01}},
        {"output 1 of a TS-processing QAM", 150,
         [] {
             // Stream ids 0 to 3 belong to the inputs and 4 to 7 to the outputs, so output 1 uses
             // StreamId(4). Its id flag marks a manual identity and sets bit 3 of the record's
             // option byte.
             R().SetU16(S::StreamId(4) + S::kIdTsId, 0x0401);
             R().SetU16(S::StreamId(4) + S::kIdOnId, 0x0001);
             R().SetU32(S::StreamId(4) + S::kIdFlag, 1);
             C().SetU8(CardRecord::kOutputExtra, 7);
             // The option byte 0x0F comes from several places: bits 0 and 2 are set because 0x10
             // and 0x40 are clear in the flags, bit 1 because 0x20 is set, and bit 3 through the
             // manual identity.
             C().SetU8(CardRecord::kFlags, 0x20);
             // The record carries the frequency times 100: 4740 becomes 474000, 0x00073B90. The
             // symbol rate goes out unscaled as 6900, 0x1AF4.
             SetBcd(C(), CardRecord::kOutputFrequency, 4740);
             SetBcd(C(), CardRecord::kOutputSymbolRate, 6900);
             // The high nibble travels alone, so 0x53 goes out as 0x05. The low nibble has another
             // meaning in the store, and a parse leaves it in place.
             C().SetU8(CardRecord::kOutputModulation, 0x53);
             C().SetU8(CardRecord::kOutputLevel, 0x0C);
         },
         0x45, 1, 0, {0x45, 0x0F, 0x01, 0x04, 0x01, 0x00, 0x01, 0x07, 0x0F, 0x00, 0x07, 0x3B, 0x90, 0x1A, 0xF4, 0x05, 0x0C}},
        {"output 2 off: level next to channel A's for type 192", 192,
         [] {
             // 0x10 and 0x40 both set clear bits 0 and 2 of the option byte, which leaves 0x00.
             C().SetU8(CardRecord::kFlagsB, 0x50);
             C().SetU8(CardRecord::kOutputLevelBQam, 0x14);
             // A decoy: if the level were taken from the field that other types use, the record
             // would end in 0x77 and not 0x14.
             C().SetU8(CardRecord::kOutputLevelB, 0x77);
         },
         0x45, 2, 0, {0x45, 0x0F, 0x02, 0, 0, 0, 0, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0x14}},
        {"output 2 level of other types five bytes on", 249,
         [] {
             // With neither 0x10 nor 0x40 set, the option byte is 0x05. It is the counterpart of
             // the case above, where both are set and the byte is 0.
             C().SetU8(CardRecord::kFlagsB, 0x00);
             C().SetU8(CardRecord::kOutputLevelB, 0x77);
         },
         0x45, 2, 0, {0x45, 0x0F, 0x02, 0, 0, 0, 0, 0x00, 0x05, 0, 0, 0, 0, 0, 0, 0x00, 0x77}},
        {"output 3 from the stream record", 192,
         [] {
             // Outputs 3 and 4 are kept in the stream record, not in the card record. Output 3 has
             // index 2 in OutputFlags and OutputTuning, and stream id 4 + 2 = 6.
             R().SetU16(S::StreamId(6) + S::kIdTsId, 0x0300);
             R().SetU16(S::StreamId(6) + S::kIdOnId, 0x0030);
             R().SetU32(S::StreamId(6) + S::kIdFlag, 1);
             // Here the flags are stored in the record's own form, so 0x0005 goes out as it is,
             // with bit 3 added for the manual identity: 0x000D.
             R().SetU16(S::OutputFlags(2), 0x0005);
             // OutputTuning holds the frequency at +0, the symbol rate at +2, the modulation at +4
             // and the level at +5. 3060 times 100 is 306000, 0x0004AB50, and modulation 0x40 goes
             // out as 0x04.
             SetBcd(R(), S::OutputTuning(2), 3060);
             SetBcd(R(), S::OutputTuning(2) + 2, 6875);
             R().SetU8(S::OutputTuning(2) + 4, 0x40);
             R().SetU8(S::OutputTuning(2) + 5, 0x0A);
         },
         0x45, 3, 0, {0x45, 0x0F, 0x03, 0x03, 0x00, 0x00, 0x30, 0x00, 0x0D, 0x00, 0x04, 0xAB, 0x50, 0x1A, 0xDB, 0x04, 0x0A}},
        {"router output 3", 248,
         [] {
             R().SetU16(S::StreamId(6) + S::kIdTsId, 0x11);
             R().SetU16(S::StreamId(6) + S::kIdOnId, 0x22);
             R().SetU32(S::StreamId(6) + S::kIdFlag, 1);
             // The whole 16-bit word travels, and the manual identity adds bit 3 to its low byte:
             // 0x0102 becomes 0x010A.
             R().SetU16(S::OutputFlags(2), 0x0102);
             R().SetU32(S::OutputSettings(2), 0x11223344);
         },
         0x46, 3, 0, {0x46, 0x0B, 0x03, 0x00, 0x11, 0x00, 0x22, 0x01, 0x0A, 0x11, 0x22, 0x33, 0x44}},
        {"COFDM output 2", 251,
         [] {
             // The id flag stays 0 here. The ids 5 and 6 are sent all the same, but bit 3 of the
             // option byte is clear, so it reads 0x05.
             R().SetU16(S::StreamId(5) + S::kIdTsId, 5);
             R().SetU16(S::StreamId(5) + S::kIdOnId, 6);
             SetBcd(C(), CardRecord::kOutputFrequencyB, 5060);
             // 0x62 is split in two: bits 4 to 6 give 0x06 and bits 0 and 1 give 0x02.
             C().SetU8(CardRecord::kOutputModulationB, 0x62);
             // The low three bits of 0x35 are sent in both nibbles of one byte, 0x55, and bits 4
             // and 5 stay in place in the next, 0x30.
             C().SetU8(CardRecord::kOutputSymbolRateB + 1, 0x35);
             C().SetU8(CardRecord::kOutputLevelB, 0x1E);
         },
         0x4D, 2, 0, {0x4D, 0x10, 0x02, 0x00, 0x05, 0x00, 0x06, 0x00, 0x05, 0x00, 0x07, 0xB8, 0x90, 0x06, 0x02, 0x55, 0x30, 0x1E}},
        {"transmodulator output 3", 198,
         [] {
             // The offset of the third entry: output 3 has index 2. Its picture carrier is scaled
             // like other frequencies, 2105 times 100 being 210500 or 0x00033644.
             const size_t tc = S::kTcOutputs + 2 * TcOutputEntry::kSize;
             R().SetU16(S::OutputFlags(2), 0x01);
             SetBcd(R(), tc + TcOutputEntry::kPictureCarrier, 2105);
             R().SetU8(tc + TcOutputEntry::kAudioMode, 2);
             R().SetU8(tc + TcOutputEntry::kAudio1Deviation, 0x32);
             R().SetU16(tc + TcOutputEntry::kOutputParamWord, 0x1234);
         },
         0x4F, 3, 0, {0x4F, 0x0C, 0x03, 0x00, 0x01, 0x00, 0x03, 0x36, 0x44, 0x00, 0x02, 0x32, 0x12, 0x34}},
        {"repetition of output 2", 248,
         [] {
             // Words 1 to 12 are all different, so a swapped or dropped word would show. The
             // length 0x19 is the output byte plus 24 bytes.
             for (int w = 0; w < 12; ++w) RepetitionOf(R(), 1).SetWord(w, static_cast<uint16_t>(w + 1));
         },
         0x47, 2, 0,
         {0x47, 0x19, 0x02, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9, 0, 10, 0, 11, 0, 12}},
        {"SI configuration with the project's own NIT PID", 248,
         [] {
             // The output's own SI record stays cleared in this case, so the flags 0x0044, the
             // mode word 0x000A and the PID 0x0123 in the result all come from the project's
             // settings. The length 0x2D is the output byte plus 22 words.
             g_project.SetU8(ProjectBlock::kNitOptions, 0x19);
             g_project.SetU16(ProjectBlock::kNitPid, 0x0123);
             g_project.SetU8(ProjectBlock::kNitSourceSlot, 0x80);
         },
         0x4C, 2, 0, Bytes{0x4C, 0x2D, 0x02, 0x00, 0x44, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x0A, 0x01, 0x23} + Bytes(30, 0)},
        {"output texts", 192,
         [] {
             // Five bytes are copied to take the terminator along; the record carries these five
             // bytes unchanged.
             std::memcpy(R().At(S::OutputPrograms(0)), "ABCD", 5);
             R().SetAnsi(TextField{uint32_t(S::OutputPrograms(0) + 5), 21}, "Eins");
             // This is the ninth text field of 21 bytes. The record therefore counts 9 texts, and
             // the seven empty ones between "Eins" and "Neun" go out as single length bytes of 0.
             R().SetAnsi(TextField{uint32_t(S::OutputPrograms(0) + 5 + 8 * 21), 21}, "Neun");
         },
         0x4E, 1, 0, Bytes{0x4E, 0x18, 0x01, 'A', 'B', 'C', 'D', 0, 9, 4} + Text("Eins") + Bytes(7, 0) + Bytes{4} +
                         Text("Neun")},
        {"service information", 110,
         [] {
             // In the store two texts of 33 bytes come first, then two bytes at 66 and 67, a word
             // at 68 and seven words from 70 on. The record has another order: the word, the two
             // bytes, the seven words, and then the second text before the first.
             const size_t info = S::kServiceInfo;
             R().SetAnsi(TextField{uint32_t(info), 33}, "AB");
             R().SetAnsi(TextField{uint32_t(info + 33), 33}, "C");
             R().SetU16(info + 68, 0x0102);
             R().SetU8(info + 66, 3);
             R().SetU8(info + 67, 4);
             for (int w = 0; w < 7; ++w) R().SetU16(info + 70 + 2 * size_t(w), static_cast<uint16_t>(0x1001 + w));
         },
         0x50, 0, 1, Bytes{0x50, 0x18, 0x01, 0x01, 0x02, 0x03, 0x04, 0x10, 0x01, 0x10, 0x02, 0x10, 0x03, 0x10, 0x04,
                           0x10, 0x05, 0x10, 0x06, 0x10, 0x07, 0x01, 'C', 0x02, 'A', 'B'}},
        {"service filters of output 1: one record per input", 249,
         [] {
             ServiceFilterBlock& f = ServiceFilterOf(R(), 0, 0);
             f.SetU8(ServiceFilterBlock::kFlags, 0x03);
             f.SetU16(ServiceFilterBlock::kTsId, 0x0101);
             f.SetU16(ServiceFilterBlock::kOnId, 0x0202);
             f.SetCount(2);
             // Entry 0 has no components and takes three bytes in the record, the service id and
             // the selection. Entry 1 takes seven.
             f.SetU16(ServiceFilterBlock::Entry(0), 0x10);
             f.SetU16(ServiceFilterBlock::Entry(1), 0x20);
             // The low bits of the selection count the components that follow, here 2; bit 7 is a
             // flag of its own and travels with them.
             f.SetU8(ServiceFilterBlock::Entry(1) + ServiceFilterBlock::kEntrySelection, 0x82);
             f.SetU16(ServiceFilterBlock::Component(1, 0), 0x0002);
             f.SetU16(ServiceFilterBlock::Component(1, 1), 0x0103);   // one byte of the type travels
             f.SetU8(ServiceFilterBlock::Component(1, 1) + 2, 1);
         },
         0x81, 1, 0,
         Bytes{0x81, 0x12, 1, 1, 0x03, 0x01, 0x01, 0x02, 0x02, 2, 0x00, 0x10, 0x00, 0x00, 0x20, 0x82, 0x02, 0x00, 0x03, 0x01} +
             Bytes{0x81, 0x08, 1, 2, 0, 0, 0, 0, 0, 0} + Bytes{0x81, 0x08, 1, 3, 0, 0, 0, 0, 0, 0} +
             Bytes{0x81, 0x08, 1, 4, 0, 0, 0, 0, 0, 0}},
        {"PID filters: empty blocks go as their indexes", 248,
         [] {
             PidFilterBlock& b = PidFilterOf(R(), 1, 0);
             b.SetU8(PidFilterBlock::kFlags, 1);
             // A block with a count above 0 is sent with flags, count and PIDs. The blocks of
             // inputs 2 to 4 have a count of 0 and shrink to two index bytes.
             b.SetU8(PidFilterBlock::kCount, 2);
             b.SetPid(0, 0x0100);
             b.SetPid(1, 0x8200);
             PidFilterOf(R(), 1, 2).SetU8(PidFilterBlock::kFlags, 1);   // flags alone do not travel
         },
         0x82, 2, 0,
         {0x82, 0x08, 2, 1, 0x01, 0x02, 0x01, 0x00, 0x82, 0x00, 0x82, 0x02, 2, 2, 0x82, 0x02, 2, 3, 0x82, 0x02, 2, 4}},
        {"PID remaps", 248,
         [] {
             // One pair makes the length 7: two indexes, the count and two PIDs. The three blocks
             // without pairs carry their indexes and no count.
             PidRemapOf(R(), 0, 0).SetCount(1);
             PidRemapOf(R(), 0, 0).SetPair(0, 0x100, 0x200);
         },
         0x83, 1, 0,
         {0x83, 0x07, 1, 1, 0x01, 0x01, 0x00, 0x02, 0x00, 0x83, 0x02, 1, 2, 0x83, 0x02, 1, 3, 0x83, 0x02, 1, 4}},
        {"service remaps", 248,
         [] {
             // Both indexes at their highest value, 3, must come out as output 4 and input 4,
             // behind three index-only records.
             ServiceRemapOf(R(), 3, 3).SetCount(1);
             ServiceRemapOf(R(), 3, 3).SetPair(0, 7, 8);
         },
         0x84, 4, 0,
         {0x84, 0x02, 4, 1, 0x84, 0x02, 4, 2, 0x84, 0x02, 4, 3, 0x84, 0x07, 4, 4, 0x01, 0x00, 0x07, 0x00, 0x08}},
        {"CA-id selection: a count above 16 goes out as 0", 248,
         [] {
             // The count byte is written directly to put a value beyond the 16 ids into the store.
             // The record then has count 0 and no ids. Empty blocks of this tag still send flags
             // and count, unlike the PID filters and remaps.
             CaIdSelectOf(R(), 0, 0).SetU8(CaIdSelectBlock::kCount, 17);
             CaIdSelectOf(R(), 0, 1).SetU8(CaIdSelectBlock::kFlags, 1);
             CaIdSelectOf(R(), 0, 1).SetCount(1);
             CaIdSelectOf(R(), 0, 1).SetId(0, 0x0B00);
         },
         0x85, 1, 0,
         {0x85, 0x04, 1, 1, 0, 0, 0x85, 0x06, 1, 2, 0x01, 0x01, 0x0B, 0x00, 0x85, 0x04, 1, 3, 0, 0, 0x85, 0x04, 1, 4,
          0, 0}},
        {"OP-id lists", 248,
         [] {
             OpIdListOf(R(), 0, 0).SetCount(1);
             OpIdListOf(R(), 0, 0).SetPair(0, 0x0500, 0x0001);
             // A count of 40 is more than the list holds and goes out as 0. Empty OP-id lists send
             // their count byte, so their length is 3 and not 2.
             OpIdListOf(R(), 0, 1).SetU8(OpIdListBlock::kCount, 40);
         },
         0x86, 1, 0,
         {0x86, 0x07, 1, 1, 0x01, 0x05, 0x00, 0x00, 0x01, 0x86, 0x03, 1, 2, 0, 0x86, 0x03, 1, 3, 0, 0x86, 0x03, 1, 4,
          0}},
        {"service components of output 1, input 2", 249,
         [] {
             ServiceComponentBlock& b = ServiceComponentsOf(R(), 0, 1);
             // Bit 7 alone reaches the record: 0x81 goes out as 0x80.
             b.SetU8(ServiceComponentBlock::kFlags, 0x81);
             b.SetU16(ServiceComponentBlock::kWord1, 0x1111);
             b.SetU16(ServiceComponentBlock::kWord2, 0x2222);
             b.SetCount(1);
             b.SetU16(ServiceComponentBlock::Entry(0), 0x33);
             b.SetU8(ServiceComponentBlock::Entry(0) + 2, 1);
             const size_t comp = ServiceComponentBlock::Component(0, 0);
             // The component's type is a 16-bit word in the store but one byte in the record.
             // After it come the PID as two bytes, the byte at +4 and the four bytes at +5.
             b.SetU16(comp, 4);
             b.SetU16(comp + 2, 0x0100);
             b.SetU8(comp + 4, 5);
             std::memcpy(b.At(comp + 5), "\x01\x02\x03\x04", 4);
         },
         0x87, 1, 2,
         {0x87, 0x13, 1, 2, 0x80, 0x11, 0x11, 0x22, 0x22, 1, 0x00, 0x33, 0x01, 0x04, 0x01, 0x00, 0x05, 1, 2, 3, 4}},
        {"empty service-id list", 194, [] { ServiceIdListOf(R(), 0).SetU16(ServiceIdListBlock::kHeader, 7); },
         0x89, 1, 0, {0x89, 0x04, 0x01, 0x00, 0x07, 0x00}},
        {"service-id list with an entry", 193,
         [] {
             ServiceIdListBlock& b = ServiceIdListOf(R(), 1);
             b.SetCount(1);
             // An entry is three words. With the output byte, the header word and the count this
             // makes the length 1 + 2 + 1 + 6 = 10.
             for (int w = 0; w < 3; ++w) b.SetU16(ServiceIdListBlock::Entry(0) + 2 * size_t(w), uint16_t(w + 1));
         },
         0x89, 2, 0, {0x89, 0x0A, 0x02, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03}},
        {"network record with the project's channel", 249,
         [] {
             // Bits 1 and 2 of the options become bits 0 and 1 of the record's first byte, so 0x07
             // gives 0x03. Bit 0 does not appear there.
             g_project.SetU8(ProjectBlock::kNitOptions, 0x07);
             // The record has 16 bits for the network id, so 0x12345 goes out as 0x2345.
             g_project.SetI32(ProjectBlock::kNetworkId, 0x12345);
             g_project.SetAnsi(ProjectBlock::kNetworkName, "Netz");
             // The channel comes from a neighbouring card, not from the one the table is for. In
             // the record, 0xF00D holds a length of 13 in its low twelve bits, and the descriptor
             // behind it is the DVB cable delivery descriptor, tag 0x44, with frequency and symbol
             // rate as packed digits.
             CardRecord& q = Card(0, 1);
             q.SetU8(CardRecord::kCardType, 121);
             q.SetAnsi(CardRecord::kName, "Paket A");
             // Switches the second channel of this twin card off, so the record lists one channel.
             q.SetU8(CardRecord::kFlagsB, 0x10);
             q.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(4740));
             q.SetBcd(CardRecord::kOutputSymbolRate, IntToBcdWord(6900));
             q.SetU8(CardRecord::kOutputModulation, 0x53);
             q.SetU16(CardRecord::kTsId, 1001);
             q.SetU16(CardRecord::kOnId, 1);
         },
         0x20, 0, 0,
         Bytes{0x20, 0x1C, 0x03, 0x23, 0x45, 0x04} + Text("Netz") +
             Bytes{0x01, 0x03, 0xE9, 0x00, 0x01, 0xF0, 0x0D, 0x44, 0x0B, 0x04, 0x74, 0x00, 0x00, 0xFF, 0xF2, 0x05, 0x00,
                   0x69, 0x00, 0x0F}},
        {"network record without NIT", 249, [] { g_project.SetU8(ProjectBlock::kNitOptions, 0x02); },
         0x20, 0, 0, {0x20, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00}},
        {"tags without a data record build nothing", 248, [] {}, 0x41, 1, 1, {}},
    };
    return cases;
}

TEST_F(ConfigTableTest, EachTagBuildsItsRecord) {
    for (const BuildCase& c : BuildCases()) {
        SCOPED_TRACE(c.name);
        // The setups write into the global store, so without this a case would see the values of
        // those before it.
        Reset();
        SetType(c.type);
        c.setup();
        EXPECT_EQ(Build(c.tag, c.first, c.second), c.expected);
    }
}

TEST_F(ConfigTableTest, ReadRequestsCarryTheirIndexes) {
    struct Case {
        int tag, first, second;
        Bytes expected;
    };
    // In read mode a record carries indexes instead of data. 0x45 and 0x89 send the first, 0x48
    // and 0x50 the second, 0x81 and 0x88 both, and 0x02 and 0x20 none; 0x4E yields no record.
    // Pairs such as 2, 4 differ so that a mix-up shows.
    const Case cases[] = {
        {0x02, 1, 1, {0x02, 0x00}},           {0x20, 0, 0, {0x20, 0x00}},
        {0x41, 1, 3, {0x41, 0x02, 3, 0xC0}}, {0x48, 1, 4, {0x48, 0x01, 4}},
        {0x50, 2, 1, {0x50, 0x01, 1}},        {0x45, 2, 4, {0x45, 0x01, 2}},
        {0x89, 1, 2, {0x89, 0x01, 1}},        {0x81, 0, 0, {0x81, 0x02, 0, 0}},
        {0x88, 1, 2, {0x88, 0x02, 1, 2}},     {0x4E, 1, 1, {}},
    };
    SetType(248);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(Build(c.tag, c.first, c.second, TmRead), c.expected);
    }
    // The switch for service details adds bits 4 and 5 to the request's last byte, turning 0xC0
    // into 0xF0.
    g_requestServiceDetails = 1;
    EXPECT_EQ(Build(0x41, 0, 2, TmRead), (Bytes{0x41, 0x02, 2, 0xF0}));
}

TEST_F(ConfigTableTest, RecordsAppendAtTheBuildPosition) {
    SetType(248);
    // Starts the table and leaves the build position at 6, which is where the append below goes
    // on.
    Build(0x05);
    // Called directly, because the Build helper clears the buffer and would wipe the first record.
    // The new record takes 4 bytes, so the position goes from 6 to 10, and the body length in the
    // header is rewritten from 2 to 6.
    const int n = SerializeConfigTable(0, 0, TmAppend, kTableBuild, g_cardXmlBuffer, 0x09, 0, 0, nullptr, 0);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(g_configTablePos, 10);
    EXPECT_EQ(Bytes(g_cardXmlBuffer, g_cardXmlBuffer + n), (Bytes{0, 0, 0, 6, 0x05, 0x00, 0x09, 0x02, 0x09, 0x01}));
}

TEST_F(ConfigTableTest, TunerCodesAreReducedInTheStoreToo) {
    SetType(248);
    R().SetU8(S::kTunerA, 0x25);
    R().SetU8(S::kTunerB, 0x24);
    Build(0x04);
    EXPECT_EQ(R().U8(S::kTunerA), 0x25);
    // A build is not read-only: it writes the reduced code back, so the store matches what the
    // card was sent.
    EXPECT_EQ(R().U8(S::kTunerB), 0x04);
}

TEST_F(ConfigTableTest, SiConfigurationOfAllOutputsFollowsTheNitInTheStore) {
    SetType(150);
    for (int o = 0; o < 4; ++o) {
        // All bits start set so that those the build clears stand out. The project's NIT options
        // are 0 after the reset.
        SiConfigOf(R(), o).Set(SiConfigRecord::kFlags, 0xFFFF);
        SiConfigOf(R(), o).Set(SiConfigRecord::kNitMode, 0x00FF);
    }
    // A first index of 0 asks for all four outputs. Each record takes 47 bytes: tag, length,
    // output byte and 22 words.
    const Bytes t = Build(0x4C, 0);
    // An assertion that ends the test, since the loop below indexes up to the last of these bytes.
    ASSERT_EQ(t.size(), 4u * 47);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(t[47 * size_t(k)], 0x4C);
        EXPECT_EQ(t[47 * size_t(k) + 2], k + 1);
        EXPECT_EQ(t[47 * size_t(k) + 3], 0xFF);
        // 0xFFFF has become 0xFFBB: bits 2 and 6 are cleared.
        EXPECT_EQ(t[47 * size_t(k) + 4], 0xBB);
        // Low byte of word 5, at 3 + 2 * 5 + 1. 0xFF has become 0xE7: bits 3 and 4 are cleared.
        EXPECT_EQ(t[47 * size_t(k) + 14], 0xE7);
        EXPECT_EQ(SiConfigOf(R(), k).Get(SiConfigRecord::kFlags), 0xFFBB);
        EXPECT_EQ(SiConfigOf(R(), k).Get(SiConfigRecord::kNitMode), 0x00E7);
    }
    // Types outside the list keep bits 2 and 6 of their flags.
    SetType(248);
    SiConfigOf(R(), 0).Set(SiConfigRecord::kFlags, 0xFFFF);
    Build(0x4C, 1);
    EXPECT_EQ(SiConfigOf(R(), 0).Get(SiConfigRecord::kFlags), 0xFFFF);
}

TEST_F(ConfigTableTest, NitOfATsProcessingQamCountsChannelsWithoutEntries) {
    SetType(150);
    g_project.SetU8(ProjectBlock::kNitOptions, 0x01);
    // Five named, switched-on outputs on three twin cards (one channel off).
    for (int s = 1; s <= 3; ++s) {
        CardRecord& q = Card(0, s);
        q.SetU8(CardRecord::kCardType, 121);
        q.SetAnsi(CardRecord::kName, "A");
        q.SetAnsi(CardRecord::kNameB, "B");
        // Every channel gets a frequency of its own, from 3080 to 3240 and from 4080 to 4240.
        q.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(3000 + 80 * s));
        q.SetBcd(CardRecord::kOutputFrequencyB, IntToBcdWord(4000 + 80 * s));
    }
    Card(0, 3).SetU8(CardRecord::kFlagsB, 0x10);
    // Three cards with two channels each, less the one switched off, give the 5 at the end. The
    // number stands there without channel entries, so the record stays at five value bytes.
    EXPECT_EQ(Build(0x20), (Bytes{0x20, 0x05, 0x00, 0x00, 0x00, 0x00, 0x05}));
}

TEST_F(ConfigTableTest, RoutersWithoutManualIdentityGetADefaultDropFilter) {
    SetType(248);
    // Sets bit 1 in advance, to show that the build adds bit 0 to the flags and does not overwrite
    // them.
    ServiceFilterOf(R(), 1, 1).SetU8(ServiceFilterBlock::kFlags, ServiceFilterBlock::kUnreferencedPidsPass);
    Build(0x81, 2);
    EXPECT_EQ(ServiceFilterOf(R(), 1, 1).U8(ServiceFilterBlock::kFlags), 0x03);   // bit 1 kept
    // A manual identity, or a drop filter on another input, leaves the blocks alone.
    R().SetU32(S::StreamId(4) + S::kIdFlag, 1);
    Build(0x81, 1);
    EXPECT_EQ(ServiceFilterOf(R(), 0, 0).U8(ServiceFilterBlock::kFlags), 0);
    // Type 249 gets no default filter even though output 3 has no manual identity.
    SetType(249);
    Build(0x81, 3);
    EXPECT_EQ(ServiceFilterOf(R(), 2, 2).U8(ServiceFilterBlock::kFlags), 0);
}

// --- Parse ---------------------------------------------------------------------------------

TEST_F(ConfigTableTest, ParsedTablesComeBackAsTheyWereBuilt) {
    // A router and a TS-processing card with values in every record that
    // travels; parsed into a cleared store they must build the same bytes.
    for (int type : {248, 192, 150, 251, 198, 194}) {
        SCOPED_TRACE(type);
        Reset();
        SetType(type);
        // The setups run in list order on one store, whatever type they were written for, so that
        // as many records as possible hold values at once.
        for (const BuildCase& c : BuildCases())
            if (c.tag != 0x20 && c.tag != 0x08 && c.tag != 0x09 && c.tag != 0x44) c.setup();
        // Set once more so that the type under test holds even if a setup writes the card's type.
        SetType(type);
        const std::vector<std::pair<int, int>> tags = {
            {0x04, 0}, {0x10, 0}, {0x45, 1}, {0x45, 2}, {0x45, 3}, {0x46, 3}, {0x4D, 2}, {0x4F, 3},
            {0x47, 2}, {0x4C, 0}, {0x4E, 1}, {0x50, 1}, {0x81, 1}, {0x82, 2}, {0x83, 1}, {0x84, 4}, {0x85, 1},
            {0x86, 1}, {0x89, 1}, {0x89, 2}, {0x48, 1}, {0x48, 4}, {0x49, 2}, {0x4B, 3}};
        // Every Build starts a new table and clears the buffer, so the records are gathered here
        // and later parsed together as one table.
        auto buildAll = [&] {
            Bytes all;
            for (auto [tag, k] : tags) {
                // For these tags the number in the list is an input or service-information index
                // and has to go in as the second argument.
                const bool secondIndexed = tag == 0x48 || tag == 0x49 || tag == 0x4B || tag == 0x50;
                all = all + Build(tag, secondIndexed ? 0 : k, secondIndexed ? k : 0);
            }
            all = all + Build(0x87, 1, 2);
            return all;
        };
        // Building also adjusts the store, for example the tuner codes, so the comparison starts
        // from what was really sent.
        const Bytes before = buildAll();
        // Parsing the SI records changes the project's NIT options, and these feed into the next
        // build of tag 0x4C. They are put back before the second build so that both start from the
        // same options.
        const uint8_t nit = g_project.U8(ProjectBlock::kNitOptions);
        C().Clear();
        R().Clear();
        // Clear has wiped the type too, and both the parse and the second build depend on it.
        SetType(type);
        // Reaching the end shows that the parser took the right length for every record and did
        // not stop at one of them.
        EXPECT_EQ(Parse(before), int(before.size()) + 4);
        EXPECT_EQ(R().U8(S::kStreamFlags) & 0x02, 0x02);
        g_project.SetU8(ProjectBlock::kNitOptions, nit);
        EXPECT_EQ(buildAll(), before);
    }
}

TEST_F(ConfigTableTest, OutputRecordsRestoreFlagsAndIdentity) {
    SetType(192);
    // Bits 4 to 6 start clear and the other bits set, so what the parse sets and what it keeps can
    // be told apart.
    C().SetU8(CardRecord::kFlags, 0x8F);
    C().SetU8(CardRecord::kOutputModulation, 0x03);   // the spacing code in the low bits stays
    // Option 0x0A: off, option bit set, bit 6 clear... and the manual identity.
    Parse({0x45, 0x0F, 0x01, 0x00, 0x07, 0x00, 0x08, 0x55, 0x0A, 0x00, 0x07, 0x3B, 0x90, 0x1A, 0xF4, 0x06, 0x11});
    // From option byte 0x0A: bit 0 clear sets 0x10, bit 1 set gives 0x20 and bit 2 clear sets
    // 0x40. 0x8F with 0x70 is 0xFF.
    EXPECT_EQ(C().U8(CardRecord::kFlags), 0xFF);   // bit 7 and the low bits kept; off, option and option 2 set
    // The record's 0x06 goes to the high nibble, and the 3 in the low nibble is kept.
    EXPECT_EQ(C().U8(CardRecord::kOutputModulation), 0x63);
    // 0x00073B90 is 474000; divided by 100 this is 4740, stored as packed digits.
    EXPECT_EQ(C().Bcd(CardRecord::kOutputFrequency).value, 0x4740);
    EXPECT_EQ(C().Bcd(CardRecord::kOutputSymbolRate).value, 0x6900);
    EXPECT_EQ(C().U8(CardRecord::kOutputLevel), 0x11);
    // Bit 3 of the option byte restores the manual identity flag, the reverse of the build.
    EXPECT_EQ(R().U32(S::StreamId(4) + S::kIdFlag), 1u);
    EXPECT_EQ(R().U16(S::StreamId(4) + S::kIdTsId), 7);
    EXPECT_EQ(C().U8(CardRecord::kOutputExtra), 0);   // type 192 has no extra byte
    EXPECT_EQ(C().U8(CardRecord::kParamsStored), 1);
}

// Frequencies and symbol rates above 9999 keep the cards' packing: the
// thousands run on in the high nibble, up to 15999.
TEST_F(ConfigTableTest, ChannelFieldsBeyondFourDigits) {
    SetType(192);
    struct Case {
        uint32_t frequency;   // in 10 kHz units before the division by 100
        uint16_t rate;
        // In 12345 the thousands, 12, fill the high nibble as 0xC and the remaining digits follow:
        // 0xC345. 15999 becomes 0xF999, and larger values end there too.
        uint16_t frequencyWord, rateWord;
    };
    for (const Case& c : {Case{1234500, 10000, 0xC345, 0xA000}, Case{1599900, 15999, 0xF999, 0xF999},
                          Case{1600000, 0xFFFF, 0xF999, 0xF999}, Case{0xFFFFFFFF, 9999, 0xF999, 0x9999}}) {
        SCOPED_TRACE(c.frequency);
        const uint32_t f = c.frequency;
        Parse({0x45, 0x0F, 0x01, 0x00, 0x07, 0x00, 0x08, 0x55, 0x0A, uint8_t(f >> 24), uint8_t(f >> 16), uint8_t(f >> 8),
               uint8_t(f), uint8_t(c.rate >> 8), uint8_t(c.rate), 0x06, 0x11});
        EXPECT_EQ(C().Bcd(CardRecord::kOutputFrequency).value, c.frequencyWord);
        EXPECT_EQ(C().Bcd(CardRecord::kOutputSymbolRate).value, c.rateWord);
        // Unpacking gives the number back up to the limit: 1234500 yields 12345, while 1600000
        // would be 16000 and is held at 15999.
        EXPECT_EQ(BcdWordToInt(C().Bcd(CardRecord::kOutputFrequency)), std::min<uint32_t>(f / 100, 15999));
    }
}

// The COFDM output packs its modulation byte (bits 4-6 and 0-1) and its rate
// byte (bits 0-2 twice, bits 4-5) into four bytes: each bit alone, all of them
// and the bits beside, on both outputs, there and back.
TEST_F(ConfigTableTest, CofdmOutputPacksEveryBitOfModulationAndRate) {
    SetType(251);
    // 0x73 has all the bits that travel and 0x8C exactly the others. In the rates below, 0x37 and
    // 0xC8 play the same parts.
    const uint8_t modulations[] = {0x01, 0x02, 0x10, 0x20, 0x40, 0x73, 0x8C, 0xFF};
    const uint8_t rates[] = {0x01, 0x02, 0x04, 0x10, 0x20, 0x37, 0xC8, 0xFF};
    for (const int k : {1, 2}) {
        const size_t modulationAt = k == 1 ? CardRecord::kOutputModulation : CardRecord::kOutputModulationB;
        // The rate byte is the second byte of the symbol rate field.
        const size_t rateAt = (k == 1 ? CardRecord::kOutputSymbolRate : CardRecord::kOutputSymbolRateB) + 1;
        for (size_t i = 0; i < std::size(modulations); ++i) {
            const uint8_t m = modulations[i], r = rates[i];
            SCOPED_TRACE(testing::Message() << "output " << k << " modulation " << int(m) << " rate " << int(r));
            C().SetU8(modulationAt, m);
            C().SetU8(rateAt, r);
            const Bytes record = Build(0x4D, k);
            // The length is asserted before the fixed positions below are read.
            ASSERT_EQ(record.size(), 18u);
            EXPECT_EQ(record[2], k);
            EXPECT_EQ(record[13], (m >> 4) & 7);
            EXPECT_EQ(record[14], m & 3);
            // For 0x73 this gives 7, and the next byte 3. A rate of 0x37 becomes 0x77 followed by
            // 0x30.
            EXPECT_EQ(record[15], (r & 7) * 0x11);
            EXPECT_EQ(record[16], r & 0x30);
            // Both bytes are emptied so that the values checked below can have come from the parse
            // alone.
            C().SetU8(modulationAt, 0);
            C().SetU8(rateAt, 0);
            Parse(record);
            // Bits outside the mask are not in the record, so 0x8C comes back as 0 and 0xFF as
            // 0x73.
            EXPECT_EQ(C().U8(modulationAt), m & 0x73);
            EXPECT_EQ(C().U8(rateAt), r & 0x37);
        }
    }
}

TEST_F(ConfigTableTest, IndexOnlyRecords) {
    SetType(248);
    C().SetU8(CardRecord::kOutputLevel, 0x22);
    ServiceFilterOf(R(), 0, 1).SetCount(5);
    ServiceFilterOf(R(), 0, 1).SetU8(ServiceFilterBlock::kFlags, 1);
    PidFilterOf(R(), 0, 1).SetU8(PidFilterBlock::kCount, 3);
    PidFilterOf(R(), 0, 1).SetPid(20, 0x1234);   // beyond the first 24 bytes
    // Three records with indexes and no data. The meaning differs: the output record leaves the
    // store alone and does not set kParamsStored, while the two filter records empty their blocks.
    Parse({0x45, 0x01, 0x01, 0x81, 0x02, 0x01, 0x02, 0x82, 0x02, 0x01, 0x02});
    EXPECT_EQ(C().U8(CardRecord::kOutputLevel), 0x22);
    EXPECT_EQ(C().U8(CardRecord::kParamsStored), 0);
    EXPECT_EQ(ServiceFilterOf(R(), 0, 1).Count(), 0);
    EXPECT_EQ(ServiceFilterOf(R(), 0, 1).U8(ServiceFilterBlock::kFlags), 0);
    EXPECT_EQ(PidFilterOf(R(), 0, 1).Count(), 0);
    // The parse clears just the start of the PID filter block. Entry 20 survives, but the count of
    // 0 takes it out of the list, so readers have to go by the count.
    EXPECT_EQ(PidFilterOf(R(), 0, 1).Pid(20), 0x1234);
}

TEST_F(ConfigTableTest, LevelFetchTakesOnlyTheLevel) {
    SetType(249);
    C().SetU8(CardRecord::kFlags, 0x00);
    Parse({0x45, 0x0F, 0x02, 0x00, 0x07, 0x00, 0x08, 0x55, 0x00, 0x00, 0x07, 0x3B, 0x90, 0x1A, 0xF4, 0x06, 0x11},
          nullptr, 1);
    // Variant 1 of the parse takes the level and skips the rest. Option byte 0 would otherwise
    // have set 0x10 and 0x40 in the flags, and the ids would have been stored.
    EXPECT_EQ(C().U8(CardRecord::kOutputLevelB), 0x11);
    EXPECT_EQ(C().U8(CardRecord::kFlagsB), 0x00);
    EXPECT_EQ(R().U16(S::StreamId(5) + S::kIdTsId), 0);
    EXPECT_EQ(C().U8(CardRecord::kParamsStored), 0);
}

TEST_F(ConfigTableTest, SiConfigurationSetsTheProjectsNitOptions) {
    struct Case {
        uint8_t before;
        uint16_t word5;
        uint8_t after;
    };
    // Bit 3 of word 5 sets 0x09 and bit 4 alone sets 0x01; with neither, both option bits are
    // cleared. In the last case the bits of 0x16 remain and 0x09 is added, giving 0x1F.
    const Case cases[] = {{0x09, 0x0000, 0x00}, {0x08, 0x0010, 0x01}, {0x00, 0x0008, 0x09}, {0x16, 0x000A, 0x1F}};
    SetType(248);
    for (const Case& c : cases) {
        g_project.SetU8(ProjectBlock::kNitOptions, c.before);
        Bytes rec = Bytes{0x4C, 0x2D, 0x03} + Bytes(44, 0);
        // Word 5 starts ten bytes after the tag, length and output byte.
        rec[3 + 10] = static_cast<uint8_t>(c.word5 >> 8);
        rec[3 + 11] = static_cast<uint8_t>(c.word5);
        Parse(rec);
        EXPECT_EQ(g_project.U8(ProjectBlock::kNitOptions), c.after) << int(c.word5);
        EXPECT_EQ(SiConfigOf(R(), 2).Get(SiConfigRecord::kNitMode), c.word5);
    }
}

TEST_F(ConfigTableTest, NetworkRecordSetsIdAndName) {
    SetType(249);
    g_project.SetU8(ProjectBlock::kNitOptions, 0x19);
    g_project.SetAnsi(ProjectBlock::kNetworkName, "alter Name, lang");
    Parse(Bytes{0x20, 0x1C, 0x03, 0x23, 0x45, 0x04} + Text("Netz") + Bytes{0x01} + Bytes(19, 0xEE));
    // Bits 0 and 1 of the record's first byte set option bits 1 and 2: 0x19 becomes 0x1F. The
    // other option bits stay.
    EXPECT_EQ(g_project.U8(ProjectBlock::kNitOptions), 0x1F);
    EXPECT_EQ(g_project.I32(ProjectBlock::kNetworkId), 0x2345);
    EXPECT_EQ(g_project.Ansi(ProjectBlock::kNetworkName), "Netz");
    EXPECT_EQ(g_project.U8(ProjectBlock::kNetworkName.offset + 10), 0);   // the old name is gone entirely
    // Without the option bits neither id nor name is kept.
    Parse(Bytes{0x20, 0x09, 0x00, 0x23, 0x45, 0x04} + Text("Netz") + Bytes{0x00});
    // A first byte of 0 takes bits 1 and 2 away again, which gives 0x19.
    EXPECT_EQ(g_project.U8(ProjectBlock::kNitOptions), 0x19);
    EXPECT_EQ(g_project.I32(ProjectBlock::kNetworkId), 0);
    EXPECT_EQ(g_project.Ansi(ProjectBlock::kNetworkName), "");
}

TEST_F(ConfigTableTest, StatusTableFillsTheUnitStatus) {
    SetType(248);
    // Inputs 1 and 3 in use (bit 0 of their words); input 4's word has every other bit.
    CardStream(0, 2).SetU16(S::InputOptionWord(0), 1);
    CardStream(0, 2).SetU16(S::InputOptionWord(2), 1);
    CardStream(0, 2).SetU16(S::InputOptionWord(3), 0xFFFE);
    C().Clear();
    Card(0, 2).SetU8(CardRecord::kCardType, 248);
    // The unit status keeps four inputs per card, so the card with index 2 starts at 8. The old
    // values set here must be replaced by the parse, not merged with it.
    g_unitStatus[0].SetU8(UnitStatusRecord::kInputStatus + 8 + 1, 0x06);
    g_unitStatus[0].SetU8(UnitStatusRecord::kInputStatus + 8 + 2, 0x02);
    g_unitStatus[0].SetU8(UnitStatusRecord::kInputStatus + 8 + 3, 0x06);
    // Bit 7 of the lock byte alone says no signal; the bits beside it do not.
    const Bytes rec = {0x02, 0x10, 0x80, 0x81, 0x7F, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The Parse helper works on the card with index 0, so the table for index 2 is put together by
    // hand. Its 18 bytes fit into the lowest length byte.
    std::memset(g_cardXmlBuffer, 0, 64);
    g_cardXmlBuffer[3] = static_cast<uint8_t>(rec.size());
    std::memcpy(g_cardXmlBuffer + 4, rec.data(), rec.size());
    SerializeConfigTable(0, 2, TmRead, kTableParse, g_cardXmlBuffer, 0, 0, 0, nullptr, 0);
    const UnitStatusRecord& st = g_unitStatus[0];
    for (int i = 0; i < 4; ++i) EXPECT_EQ(st.U32(UnitStatusRecord::kStatusValid + 4 * size_t(8 + i)), 1u);
    EXPECT_EQ(st.U8(UnitStatusRecord::kLockState + 8), 0x80);
    EXPECT_EQ(st.U8(UnitStatusRecord::kInputStatus + 8), 0x02);       // no signal on an input in use
    EXPECT_EQ(st.U8(UnitStatusRecord::kInputStatus + 8 + 1), 0x00);   // an unused input reports nothing
    // This input is in use, but bit 7 of its lock byte 0x7F is clear, so the earlier 0x02 goes
    // away.
    EXPECT_EQ(st.U8(UnitStatusRecord::kInputStatus + 8 + 2), 0x00);
    EXPECT_EQ(st.U8(UnitStatusRecord::kInputStatus + 8 + 3), 0x00);
    // The lock byte itself is kept even for an input that is not in use.
    EXPECT_EQ(st.U8(UnitStatusRecord::kLockState + 8 + 3), 0xFF);
    EXPECT_EQ(st.U8(UnitStatusRecord::kErrorsA + 8 + 3), 4);
    EXPECT_EQ(st.U8(UnitStatusRecord::kErrorsB + 8), 5);
    // Outputs are kept two per card, so this card's start at 4.
    EXPECT_EQ(st.U8(UnitStatusRecord::kOutputErrorsA + 4), 9);
    EXPECT_EQ(st.U8(UnitStatusRecord::kOutputErrorsB + 5), 12);
}

TEST_F(ConfigTableTest, LogbookEntriesGoToTheResultBuffer) {
    // Prefilled with 0xAA so that a byte the parse leaves out cannot look like a zero it wrote.
    std::vector<uint8_t> out(kLogbookResultSize, 0xAA);
    Parse({0x03, 0x10, 0x12, 0x34, 0x56, 0x78, 1, 2, 3, 4, 0xAB, 0xCD, 0, 1, 5, 6, 7, 8}, out.data());
    // The result starts with a word the parser adds. The entry's 16-bit values are turned to low
    // byte first, 0x1234 becoming 34 12, and its single bytes keep their order.
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 18),
              (Bytes{2, 0, 0x34, 0x12, 0x78, 0x56, 1, 2, 3, 4, 0xCD, 0xAB, 1, 0, 5, 6, 7, 8}));
}

// A service as the card sends it with flags 0xF1 (type, languages, EMMs, ECMs).
Bytes ServiceBytes(uint16_t sid, const std::string& name, uint8_t type = 1) {
    // The length of the name goes into one byte. The stream and ECM lists belong to flags 0xF1;
    // with flags 0x01 a service ends after its PMT and PCR PIDs.
    return Bytes{uint8_t(sid >> 8), uint8_t(sid), type, uint8_t(name.size())} + Text(name) +
           Bytes{0x01, 0x00, 0x01, 0x01,            // PMT 0x100, PCR 0x101
                 3,                                 // three streams
                 0x02, 0x01, 0x01, 'd', 'e', 'u', 0,
                 0x04, 0x81, 0x02, 'e', 'n', 'g', 0,   // scrambled audio
                 0x04, 0x01, 0x03, 'f', 'r', 'a', 0,
                 1, 0x0B, 0x00, 0x01, 0x10};        // one ECM
}

TEST_F(ConfigTableTest, InputServicesKeepTheirComponents) {
    SetType(248);
    Bytes v = {0x02, 0xF1, 0x01, 0x11, 0x00, 0x22,
               1, 0x0B, 0x00, 0x00, 0x20,   // one EMM
               1};
    // The literal is split because "E" is a hex digit and would otherwise be read as part of the
    // escape \x85. The two control codes must vanish from the name, while 0xE4 has to stay.
    v = v + ServiceBytes(0x0042, std::string("Das \x01\x85" "Erste\xE4"));
    // 0x81 says that one length byte follows. The 59 bytes would also fit the short form, so this
    // exercises the long one.
    Bytes rec = Bytes{0x41, 0x81, uint8_t(v.size())} + v;
    Parse(rec);
    const InputServiceTable& t = g_inputServices[0][1];
    EXPECT_EQ(t.flags, 0xF1);
    EXPECT_EQ(t.filled, 1);
    EXPECT_EQ(t.tsId, 0x0111);
    EXPECT_EQ(t.onId, 0x0022);
    EXPECT_EQ(R().U16(S::StreamId(1) + S::kIdTsId), 0x0111);
    ASSERT_EQ(t.emmCount, 1);
    EXPECT_EQ(t.emms[0].caSystemId, 0x0B00);
    ASSERT_EQ(t.serviceCount, 1);
    const InputServiceEntry& e = t.services[0];
    EXPECT_EQ(e.serviceId, 0x42);
    EXPECT_EQ(e.serviceType, 1);
    EXPECT_STREQ(e.name, "Das Erste\xE4");
    // The PMT and PCR PIDs become the first two streams, then come the three from the record and
    // the ECM.
    ASSERT_EQ(e.streamCount, 6);
    EXPECT_EQ(e.streams[0].streamType, kStreamTypePmt);
    EXPECT_EQ(e.streams[0].pid, 0x100);
    EXPECT_EQ(e.streams[1].streamType, kStreamTypePcr);
    EXPECT_EQ(e.streams[2].streamType, 2);
    EXPECT_STREQ(e.streams[2].language, "deu");
    // The PID arrives as 0x8102: bit 15 is the scrambled mark and is split off, which leaves
    // 0x102.
    EXPECT_EQ(e.streams[3].pid, 0x102);
    EXPECT_EQ(e.streams[3].scrambled, 1);
    EXPECT_EQ(e.streams[3].occurrence, 0);
    // Occurrence counts streams of the same type within the service, so the second stream of type
    // 4 gets 1.
    EXPECT_EQ(e.streams[4].occurrence, 1);
    EXPECT_EQ(e.streams[5].streamType, kStreamTypeEcm);
    EXPECT_EQ(e.streams[5].caSystemId, 0x0B00);
    EXPECT_EQ(e.streams[5].pid, 0x0110);
    EXPECT_EQ(e.scrambled, 1);
    // Every output tab gets the same table.
    EXPECT_EQ(g_inputServices[3][1].services[0].serviceId, 0x42);
    EXPECT_EQ(g_inputServices[2][1].serviceCount, 1);
}

TEST_F(ConfigTableTest, MoreThan128ServicesKeepTheLastInTheLastEntry) {
    SetType(248);
    Bytes v = {0x01, 0x01, 0x00, 0x01, 0x00, 0x02, 130};
    // With flags 0x01 a service takes nine bytes. 130 of them and the seven bytes before make
    // 1177, which needs two length bytes, hence 0x82 below.
    for (int s = 0; s < 130; ++s) v = v + Bytes{0x00, uint8_t(s + 1), 0x01, 'S', 0x00, 0x00, 0x00, 0x00, 0x00};
    Parse(Bytes{0x41, 0x82, uint8_t(v.size() >> 8), uint8_t(v.size())} + v);
    const InputServiceTable& t = g_inputServices[0][0];
    // The count stops at 129, while the last service kept sits at index 127. It tells that there
    // were more services than room and must not be used as the bound for walking the entries.
    EXPECT_EQ(t.serviceCount, 129);
    EXPECT_EQ(t.services[0].serviceId, 1);
    EXPECT_EQ(t.services[126].serviceId, 127);
    // Service 130 has replaced those that were at this index before it.
    EXPECT_EQ(t.services[127].serviceId, 130);
}

TEST_F(ConfigTableTest, InputPidsAndStatus) {
    SetType(248);
    Bytes pids = {0x03, 0x01};
    // 600 PIDs are more than the table takes; index 511 is the last one checked below.
    for (int k = 0; k < 600; ++k) pids = pids + Bytes{uint8_t(k >> 8), uint8_t(k)};
    Parse(Bytes{0x42, 0x82, uint8_t(pids.size() >> 8), uint8_t(pids.size())} + pids);
    // With this many PIDs the count becomes kNotRead even though the entries are filled.
    EXPECT_EQ(g_inputPids[0][2].count, InputPidTable::kNotRead);
    EXPECT_EQ(g_inputPids[0][2].entries[511].pid, 511);
    EXPECT_EQ(g_inputPids[1][2].entries[7].pid, 7);
    // A table still collecting keeps only its flags.
    Parse({0x42, 0x04, 0x03, 0x03, 0x01, 0x00});
    EXPECT_EQ(g_inputPids[0][2].flags, 0x03);
    EXPECT_EQ(g_inputPids[0][2].count, 0);

    Parse({0x43, 0x08, 0x02, 0xAA, 0x06, 0xBB, 0x00, 0x01, 0x17, 0x07});
    EXPECT_EQ(g_signalMeasurement.tableInput, 0xAA);
    EXPECT_EQ(g_signalMeasurement.streamStatus, 0x06);
    EXPECT_EQ(g_signalMeasurement.levelDbuv, 0xBB);
    EXPECT_EQ(g_signalMeasurement.cnTenths, 1);
    EXPECT_EQ(g_signalMeasurement.berMantissa, 0x17);
    EXPECT_EQ(g_signalMeasurement.berExponent, 7);
    EXPECT_EQ(g_unitStatus[0].U32(UnitStatusRecord::kStatusValid + 4), 1u);
    // The record's status 0x06 is kept whole in the measurement, but the input status ends up as
    // 0x02.
    EXPECT_EQ(g_unitStatus[0].U8(UnitStatusRecord::kInputStatus + 1), 0x02);
    Parse({0x51, 0x10, 0x02, 0xAB, 0x00, 0x12, 0x34, 0x56, 0x00, 0x07, 0x00, 0x08, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(g_signalMeasurement.symbolRateKs, 0x1234);
    EXPECT_EQ(g_signalMeasurement.modeByte, 0x56);
    EXPECT_EQ(g_signalMeasurement.perCount, 7u);
    EXPECT_EQ(g_signalMeasurement.perSeconds, 8u);
    // The second tag leaves the level and C/N of the first in place.
    EXPECT_EQ(g_signalMeasurement.levelDbuv, 0xBB);
    EXPECT_EQ(g_signalMeasurement.cnTenths, 1);
    // The status byte of the second record is 0, which removes the 0x02 the first one left.
    EXPECT_EQ(g_unitStatus[0].U8(UnitStatusRecord::kInputStatus + 1), 0x00);

    // The values go to the list of input 4, index 3. Both are stored although the list counts one
    // PID.
    g_onlinePidLists[3].count = 1;
    Parse({0x44, 0x05, 0x04, 0x12, 0x34, 0x00, 0x05});
    EXPECT_EQ(g_onlinePidLists[3].values[0], 0x1234);
    EXPECT_EQ(g_onlinePidLists[3].values[1], 5);
}

TEST_F(ConfigTableTest, OnlineComponentsAndRemaps) {
    SetType(249);
    // The component has one of its four closing bytes. The words ahead of the entry are kept,
    // while the incomplete service does not count.
    Parse({0x88, 0x10, 0x02, 0x09, 0x80, 0x00, 0x01, 0x00, 0x02, 0x01, 0x00, 0x33, 0x01, 0x04, 0x01, 0x00, 0x05, 1});
    // The record ends inside its component: the entry is not kept.
    EXPECT_EQ(g_onlineComponents[1].U16(ServiceComponentBlock::kWord2), 2);
    EXPECT_EQ(g_onlineComponents[1].Count(), 0);
    Parse({0x8A, 0x07, 0x02, 0x03, 0x01, 0x01, 0x00, 0x01, 0x01});
    EXPECT_EQ(g_onlinePidRemaps[1][2].Count(), 1);
    EXPECT_EQ(g_onlinePidRemaps[1][2].Second(0), 0x0101);
}

// --- Broken tables -------------------------------------------------------------------------

TEST_F(ConfigTableTest, ALoneTagEndsTheTable) {
    SetType(248);
    // The table is three bytes long, so its end lies at 4 + 3 = 7. The last byte is a tag with no
    // length behind it.
    EXPECT_EQ(Parse({0x05, 0x00, 0x04}), 7);
    // Bit 1 is set, so the table counts as parsed; a parse stopped by a bad length leaves it
    // clear.
    EXPECT_EQ(R().U8(S::kStreamFlags), 0x02);
}

TEST_F(ConfigTableTest, LengthsThatCannotBeTrustedStopTheParse) {
    SetType(248);
    R().SetU8(S::kTunerA, 0x11);
    // A record running past the table end is not handled.
    EXPECT_EQ(Parse({0x04, 0x06, 0x00, 0x00}), 6);
    EXPECT_EQ(R().U8(S::kTunerA), 0x11);
    // The parse stopped at position 6, behind the tag and length, and did not mark the stream
    // record as read.
    EXPECT_EQ(R().U8(S::kStreamFlags), 0);
    // Four length bytes: no record of a table is that long.
    EXPECT_EQ(Parse({0x04, 0x84, 0x00, 0x00, 0x00, 0x06, 1, 2, 3, 4, 5, 6}), 6);
    EXPECT_EQ(R().U8(S::kTunerA), 0x11);
    // A table announcing more than the buffer holds is read only up to the buffer's end.
    Parse({0x04, 0x00}, nullptr, 0, 0xFFFFFF);
    // The empty record reads as tuner code 0. The change from 0x11 shows that the oversized length
    // did not make the parser refuse the table.
    EXPECT_EQ(R().U8(S::kTunerA), 0x00);
}

TEST_F(ConfigTableTest, IndexesOutsideTheCardChangeNothing) {
    SetType(248);
    // Output 0 and 5, input 0, 2 and 9 style limits are mixed over several tags, with values other
    // than 0 behind most of the indexes, so a write to a neighbouring field would show in the
    // comparison.
    const std::vector<Bytes> records = {
        {0x45, 0x0F, 0x00, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {0x45, 0x0F, 0x05, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        Bytes{0x4C, 0x2D, 0xFF} + Bytes(44, 0xFF),
        {0x81, 0x08, 0x05, 0x01, 1, 1, 1, 1, 1, 0},
        {0x84, 0x03, 0x01, 0x00, 0x00},
        {0x89, 0x04, 0x03, 0x00, 0x01, 0x00},
        {0x41, 0x02, 0x00, 0x01},
        {0x88, 0x02, 0x03, 0x01},
        {0x48, 0x0C, 0x09, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    };
    Bytes all;
    for (const Bytes& r : records) all = all + r;
    const CardRecord cardBefore = C();
    // The whole record is copied, so a write anywhere in it is noticed and not just one in the
    // fields the tags name.
    std::vector<uint8_t> streamBefore(R().Bytes(), R().Bytes() + sizeof(S));
    Parse(all);
    EXPECT_EQ(std::memcmp(&cardBefore, &C(), sizeof(CardRecord)), 0);
    // The one change expected. The lengths are sound, so the parser passes over the refused
    // records, reaches the end and marks the table as read.
    streamBefore[S::kStreamFlags] |= 0x02;
    EXPECT_EQ(std::memcmp(streamBefore.data(), R().Bytes(), sizeof(S)), 0);
}

TEST_F(ConfigTableTest, HostileCountsAreCutAtTheBlocksRoom) {
    SetType(248);
    // 200 services of 40 components each announced; the record holds 130 of them.
    Bytes v = {0x01, 0x01, 0x01, 0x00, 0x01, 0x00, 0x02, 200};
    for (int e = 0; e < 130; ++e) {
        // Announces 40 components with bit 7 set, eight more than a service can keep.
        v = v + Bytes{0x00, uint8_t(e), 0x80 | 40};
        for (int k = 0; k < 40; ++k) v = v + Bytes{uint8_t(k), 0x00};
    }
    v = v + Bytes{0x00, 0xFF, 0x05, 0x01};   // a last service whose components are missing
    // Three length bytes with a leading zero: 8 + 130 * 83 + 4 gives 10802 bytes.
    Parse(Bytes{0x81, 0x83, 0x00, uint8_t(v.size() >> 8), uint8_t(v.size())} + v);
    const ServiceFilterBlock& f = ServiceFilterOf(R(), 0, 0);
    EXPECT_EQ(f.U8(ServiceFilterBlock::kCount), 128);
    // Holds only if the eight surplus components of every service are skipped in the input as
    // well; otherwise the ids after the first service would be read from the wrong place.
    EXPECT_EQ(f.ServiceId(127), 127);
    // The count part is cut from 40 to 32 and bit 7 is kept.
    EXPECT_EQ(f.Selection(127), 0x80 | 32);
    EXPECT_EQ(f.U16(ServiceFilterBlock::Component(127, 31)), 31);

    // Counts beyond a list's room: CA ids and OP ids stand for nothing, remaps keep what fits.
    Bytes remaps = {0x02, 0x03, 200};
    for (int k = 0; k < 200; ++k) remaps = remaps + Bytes{0, uint8_t(k), 0, 1};
    // The size is 3 + 200 * 4 = 803, or 0x323, so the length bytes are 0x03 and 0x23.
    Parse(Bytes{0x84, 0x82, 0x03, uint8_t(remaps.size() - 0x300)} + remaps);
    EXPECT_EQ(ServiceRemapOf(R(), 1, 2).U8(ServiceRemapBlock::kCount), 128);
    EXPECT_EQ(ServiceRemapOf(R(), 1, 2).First(127), 127);
    // A CA-id count of 17 and an OP-id count of 32, both above what their lists hold. Such a count
    // becomes 0, where the remaps above keep their first 128 pairs.
    Parse({0x85, 0x06, 0x01, 0x01, 0x00, 0x11, 0x01, 0x00, 0x86, 0x07, 0x01, 0x01, 0x20, 0x00, 0x01, 0x00, 0x02});
    EXPECT_EQ(CaIdSelectOf(R(), 0, 0).U8(CaIdSelectBlock::kCount), 0);
    EXPECT_EQ(OpIdListOf(R(), 0, 0).U8(OpIdListBlock::kCount), 0);
    // A count larger than the record holds keeps only what arrived: whole pairs.
    PidRemapOf(R(), 1, 1).SetPair(2, 0x1FFF, 0x1FFF);
    // Three pairs are announced and ten bytes follow: two whole pairs and half of a third.
    Parse({0x83, 0x0D, 0x02, 0x02, 3, 0x01, 0x02, 0x03, 0x04, 0x11, 0x12, 0x13, 0x14, 0x21, 0x22});
    const PidRemapBlock& pids = PidRemapOf(R(), 1, 1);
    EXPECT_EQ(pids.U8(PidRemapBlock::kCount), 2);
    EXPECT_EQ(pids.First(0), 0x0102);
    EXPECT_EQ(pids.Second(1), 0x1314);
    // The old third pair has been cleared; the half pair is not stored in its place.
    EXPECT_EQ(pids.First(2), 0);
    Parse({0x82, 0x06, 0x01, 0x04, 0x01, 0xFF, 0x01, 0x00});
    // 255 PIDs were announced and one arrived, so the count is corrected to 1.
    EXPECT_EQ(PidFilterOf(R(), 0, 3).Count(), 1);
    Parse({0x89, 0x0A, 0x01, 0x00, 0x00, 0xFF, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03});
    // One entry of six bytes is present, so 1 replaces the announced 255.
    EXPECT_EQ(ServiceIdListOf(R(), 0).U32(ServiceIdListBlock::kCount), 1u);
}

TEST_F(ConfigTableTest, TruncatedServiceListsKeepOnlyWholeServices) {
    SetType(248);
    Bytes v = Bytes{0x01, 0xF1, 0x00, 0x01, 0x00, 0x02, 0, 2} + ServiceBytes(7, "Eins");
    v = v + Bytes{0x00, 0x08, 0x01, 0xFF, 'Z'};   // a name of 255 bytes that is not there
    Parse(Bytes{0x41, uint8_t(v.size())} + v);
    const InputServiceTable& t = g_inputServices[0][0];
    EXPECT_EQ(t.serviceCount, 1);
    EXPECT_EQ(t.services[0].serviceId, 7);
    // The id 8 of the second service was there to read, but its entry stays empty because the name
    // runs past the end of the record.
    EXPECT_EQ(t.services[1].serviceId, 0);
    EXPECT_EQ(t.services[1].name[0], 0);
}

}  // namespace
