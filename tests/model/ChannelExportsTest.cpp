#include "model/ChannelExports.h"

#include "model/Store.h"
#include "model/TvNorm.h"

#include <cstring>
#include <vector>
#include <gtest/gtest.h>

namespace {

void SetRow(int r, const char* label, uint8_t visionHigh, uint8_t visionLow) {
    TvChannelRow& row = g_tvChannelTable[size_t(r)];
    row = TvChannelRow{};
    std::strncpy(row.label, label, sizeof row.label - 1);
    row.vision[0] = visionHigh;
    row.vision[1] = visionLow;
}

CardRecord& Channel(int unit, int slot, int type, const char* name, const char* label, int frequency) {
    CardRecord& c = Card(unit, slot);
    c.SetU8(CardRecord::kCardType, uint8_t(type));
    c.SetAnsi(CardRecord::kName, name);
    c.SetAnsi(CardRecord::kOutputChannel, label);
    c.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(frequency));
    return c;
}

void ChannelB(CardRecord& c, const char* name, const char* label, int frequency, int input = 0) {
    c.SetAnsi(CardRecord::kNameB, name);
    c.SetAnsi(CardRecord::kOutputChannelB, label);
    c.SetBcd(CardRecord::kOutputFrequencyB, IntToBcdWord(frequency));
    c.SetU8(CardRecord::kInputIndexB, uint8_t(input));
}

void SatInput(int unit, int input, const char* name, char band) {
    SatInputEntry& e = g_units[unit].header.satInputs[input];
    e.SetAnsi(SatInputEntry::kSatelliteName, name);
    e.SetU8(SatInputEntry::kBand, uint8_t(band));
}

void StreamOutput(int unit, int slot, int output, const char* label, size_t frequencyOffset, int frequency) {
    CardStreamRecord& s = CardStream(unit, slot);
    s.SetU16(CardStreamRecord::OutputFlags(output), 1);
    s.SetAnsi(TextField{uint32_t(CardStreamRecord::OutputPrograms(output)), 5}, label);
    s.SetBcd(frequencyOffset, IntToBcdWord(frequency));
}

// Two units with the card types 80, 88, an FM card (81), 129, 198 and 149,
// over a raster of five channels of which "K 5" is used by nobody.
class ChannelExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProject();
        for (int u = 0; u < 2; ++u) {
            for (int s = 0; s < kSlotsPerUnit; ++s) {
                Card(u, s).Clear();
                CardStream(u, s).Clear();
            }
        }
        savedRaster_ = g_tvChannelTable;
        savedCount_ = g_tvChannelCount;
        SetRow(0, "K 2", 0x04, 0x82);
        SetRow(1, "S 10", 0x16, 0x72);
        SetRow(2, "K 21", 0x47, 0x12);
        SetRow(3, "D 73", 0x73, 0x00);
        SetRow(4, "K 5", 0x06, 0x22);
        g_tvChannelCount = 5;
        g_project.SetI32(ProjectBlock::kUnitCount, 2);

        SatInput(0, 0, "Astra 19.2", 'H');
        SatInput(0, 1, "Hotbird", 'v');
        SatInput(1, 0, "Eutelsat", 'V');

        ChannelB(Channel(0, 0, 80, "Das Erste", "K 21", 4712), "ZDF", "K 2", 482, 1);

        CardRecord& c88 = Channel(0, 1, 88, "RTL", "S 10", 1672);
        c88.SetAnsi(CardRecord::kOutputChannel2, "K 21");
        c88.SetBcd(CardRecord::kOutputFrequency2, IntToBcdWord(4712));
        c88.SetAnsi(CardRecord::kOutputChannelB, "D 73");
        c88.SetU8(CardRecord::kFlagsB, 0x10);
        c88.SetAnsi(CardRecord::kOutputChannel2B, "K 2");
        c88.SetBcd(CardRecord::kOutputFrequency2B, IntToBcdWord(482));

        Channel(0, 2, 81, "Radio", "FM", 8750);
        Channel(0, 3, 129, "ASI-Strom", "D 73", 7300);

        CardRecord& trans = Channel(1, 0, 198, "Trans", "K 2", 482);
        ChannelB(trans, "Trans B", "", 4820);
        trans.SetU8(CardRecord::kFlagsB, 0x10);
        StreamOutput(1, 0, 2, "S 10", CardStreamRecord::kTcOutputs + 2 * TcOutputEntry::kSize, 1672);

        CardRecord& filter = Channel(1, 7, 149, "Paket", "D 73", 7300);
        ChannelB(filter, "Paket B", "frei", 3060, 20);
        StreamOutput(1, 7, 2, "K 21", CardStreamRecord::OutputTuning(2), 4740);
    }
    void TearDown() override {
        g_tvChannelTable = savedRaster_;
        g_tvChannelCount = savedCount_;
        ResetProject();
    }

private:
    TvChannelTable savedRaster_;
    int savedCount_ = 0;
};

QByteArray Lines(std::initializer_list<const char*> lines) {
    QByteArray out;
    for (const char* l : lines) {
        if (!out.isEmpty()) out += "\r\n";
        out += l;
    }
    return out;
}

TEST_F(ChannelExportsTest, LabelDataHasOneLinePerChannelOfEveryUnit) {
    EXPECT_EQ(BuildLabelData(), Lines({
        "1; 1;1;Astra 19.2;horiz. / high;K 21;Das Erste;",
        "1;81;2;Hotbird;vert. / low;K 2;ZDF;",
        "1; 2;1;Astra 19.2;horiz. / high;S 10;RTL;",
        "1;82; ; ; ; ; ;",
        "1; 3;1;Astra 19.2;horiz. / high;87,50 MHz;Radio;",
        "1;83; ; ; ; ; ;",
        "1; 4;1;Astra 19.2;horiz. / high;ASI;ASI-Strom;",
        "1;84; ; ; ; ; ;",
        "1; 5; ; ; ; ; ;", "1;85; ; ; ; ; ;", "1; 6; ; ; ; ; ;", "1;86; ; ; ; ; ;",
        "1; 7; ; ; ; ; ;", "1;87; ; ; ; ; ;", "1; 8; ; ; ; ; ;", "1;88; ; ; ; ; ;",
        "2; 1;1;Eutelsat;vert. / high;K 2;Trans;",
        "2;81;1;Eutelsat;vert. / high;482,0 MHz;no HF;",
        "2; 2; ; ; ; ; ;", "2;82; ; ; ; ; ;", "2; 3; ; ; ; ; ;", "2;83; ; ; ; ; ;",
        "2; 4; ; ; ; ; ;", "2;84; ; ; ; ; ;", "2; 5; ; ; ; ; ;", "2;85; ; ; ; ; ;",
        "2; 6; ; ; ; ; ;", "2;86; ; ; ; ; ;", "2; 7; ; ; ; ; ;", "2;87; ; ; ; ; ;",
        "2; 8;1;Eutelsat;vert. / high;D 73;Paket;",
        // An input index beyond the unit's 16 inputs names no input.
        "2;88; ; ; ;306,0 MHz;Paket B;",
    }));
}

TEST_F(ChannelExportsTest, ChannelListWritesEveryOutputOfEachRasterChannel) {
    EXPECT_EQ(BuildChannelList(), Lines({
        "{\"K2\", 48.25, A}",     // channel B of the 80
        "{\"K2\", 48.25, A}",     // fourth output of the 88
        "{\"K2\", 48.25, A}",     // channel A of the transmodulator
        "{\"S10\", 167.25, A}",   // channel A of the 88
        "{\"S10\", 167.25, A}",   // output 3 of the transmodulator
        "{\"K21\", 471.25, A}",
        "{\"K21\", 471.25, A}",   // second output of the 88
        "{\"K21\", 474.00, D}",   // output 3 of the service filter
        "{\"D73\", 730.00, D}",
        "{\"D73\", 730.00, D}",
        "{\"K5\", 62.25, 0}",     // used by nobody
    }));
}

// Output 4 is listed with its own label and frequency, and by its own switch
// bit alone: the transmodulator's and the service filter's, on the raster
// channel nobody else uses.
TEST_F(ChannelExportsTest, OutputFourIsListedByItsOwnSwitchLabelAndFrequency) {
    StreamOutput(1, 0, 3, "K 5", CardStreamRecord::kTcOutputs + 3 * TcOutputEntry::kSize, 622);
    StreamOutput(1, 7, 3, "K 5", CardStreamRecord::OutputTuning(3), 628);
    CardStream(1, 7).SetU16(CardStreamRecord::OutputFlags(3), 0xFFFE);
    const QByteArray list = BuildChannelList();
    EXPECT_TRUE(list.contains("{\"K5\", 62.25, A}")) << list.toStdString();
    EXPECT_FALSE(list.contains("{\"K5\", 62.80, D}")) << list.toStdString();
    EXPECT_FALSE(list.contains("{\"K5\", 62.25, 0}")) << list.toStdString();
    CardStream(1, 7).SetU16(CardStreamRecord::OutputFlags(3), 0x0001);
    EXPECT_TRUE(BuildChannelList().contains("{\"K5\", 62.80, D}"));
}

TEST_F(ChannelExportsTest, AddOnTransferTakesTheFirstOutputAndNamesTheProject) {
    EXPECT_EQ(BuildAddOnTransfer(2, QStringLiteral("/daten/Anlage Müller.m16")),
              Lines({"{\"K2\", 48.25, A}", "{\"S10\", 167.25, A}", "{\"K21\", 471.25, A}", "{\"D73\", 730.00, D}",
                     "{\"K5\", 62.25, 0}", "[Parameter]", "/daten/Anlage M\xfcller.m16"}) +
                  "\r\n");
    // Without units every raster channel is unused.
    EXPECT_EQ(BuildAddOnTransfer(0, QStringLiteral("x")).left(18), QByteArray("{\"K2\", 48.25, 0}\r\n"));
}

TEST_F(ChannelExportsTest, BothExportsTakeChannelBOfTheSameCards) {
    // Channel B of a card in an otherwise empty slot on the raster channel
    // nobody else uses: the list and the transfer name it or leave it free
    // together, for every type code.
    auto onK5 = [](const QByteArray& file) { return !file.contains("{\"K5\", 62.25, 0}"); };
    for (int type = 1; type < 256; ++type) {
        CardRecord& c = Channel(0, 5, type, "Karte", "", 0);
        c.SetU8(CardRecord::kFlags, 0x10);
        ChannelB(c, "Kanal B", "K 5", 622);
        EXPECT_EQ(onK5(BuildChannelList()), onK5(BuildAddOnTransfer(2, QStringLiteral("x")))) << type;
    }
    // The router (248) and the service filters (249-252) put channel B out
    // as a digital channel; the cards without a channel B leave it free.
    struct Case {
        int type;
        bool listed;
    };
    for (const Case k : {Case{248, true}, Case{249, true}, Case{250, true}, Case{251, true}, Case{252, true},
                         Case{124, true}, Case{111, false}, Case{90, false}}) {
        CardRecord& c = Channel(0, 5, k.type, "Karte", "", 0);
        c.SetU8(CardRecord::kFlags, 0x10);
        ChannelB(c, "Kanal B", "K 5", 622);
        const QByteArray list = BuildChannelList();
        EXPECT_EQ(list.contains("{\"K5\", 62.20, D}"), k.listed) << k.type;
        EXPECT_EQ(list.contains("{\"K5\", 62.25, 0}"), !k.listed) << k.type;
    }
}

// Each type the label rules treat apart, every member on its own: the output
// in the FM form or as "ASI", the service instead of the programme's name,
// and a channel B with no output or none at all, alone and together. Both
// outputs sit on no named channel, so the frequency stands in the label.
TEST_F(ChannelExportsTest, LabelOfEachTypeThatTheRulesTreatApart) {
    struct Row {
        std::vector<int> types;
        const char* channelA;
        bool service;              // the label names the service, not the programme
        const char* channelB;      // null: channel B's line stays empty
    };
    const Row rows[] = {
        {{81, 82, 84}, "87,50 MHz", false, "87,50 MHz"},
        {{128, 130, 131, 132, 162, 218, 219, 220, 221}, "87,50 MHz", true, "87,50 MHz"},
        {{102}, "87,50 MHz", true, nullptr},
        {{129, 196, 217, 222, 223}, "ASI", false, "ASI"},
        {{209, 210, 211, 212, 213, 214, 215, 216, 224, 225, 226, 227, 228, 229, 230, 231}, "875,0 MHz", true, "875,0 MHz"},
        {{104, 105, 106, 107, 108}, "875,0 MHz", true, nullptr},
        {{117, 118, 244, 247}, "875,0 MHz", false, ""},
        {{1, 64, 79, 89, 90, 93, 96, 103, 109, 110, 111}, "875,0 MHz", false, nullptr},
        {{80, 83, 88, 91, 92, 112, 116, 119, 243, 245, 248}, "875,0 MHz", false, "875,0 MHz"},
    };
    for (const Row& row : rows) {
        for (const int type : row.types) {
            CardRecord& c = Channel(0, 4, type, "Prog", "FM", 8750);
            ChannelB(c, "ProgB", "frei", 8750);
            c.SetAnsi(CardRecord::kServiceName, "Dienst");
            c.SetAnsi(CardRecord::kServiceNameB, "DienstB");
            QByteArray a, b;
            WriteLabelLine(a, 1, 5, 1, "Astra 19.2", 'H', row.channelA, row.service ? "Dienst" : "Prog");
            if (row.channelB)
                WriteLabelLine(b, 1, 0x85, 1, "Astra 19.2", 'H', row.channelB, row.service ? "DienstB" : "ProgB");
            else
                WriteLabelLine(b, 1, 0x85, 0, {}, 0, {}, {});
            const QByteArray labels = BuildLabelData();
            EXPECT_TRUE(labels.contains(a + "\r\n")) << type << ": " << labels.mid(labels.indexOf("1; 5;"), 60).toStdString();
            EXPECT_TRUE(labels.contains(b + "\r\n")) << type << ": " << labels.mid(labels.indexOf("1;85;"), 60).toStdString();
        }
    }
}

TEST(ChannelExportLines, FieldsAndRecordsAtTheirEdges) {
    struct LabelCase {
        int unit, slotCode, input;
        const char* satellite;
        char band;
        const char* channel;
        const char* program;
        const char* expected;
    };
    const LabelCase labels[] = {
        {20, 0x88, 16, "Astra", 'h', "K 5", "Sender", "20;88;16;Astra;horiz./ low;K 5;Sender;"},
        {1, 1, 0, "", 'x', "", "", "1; 1; ; ; ; ; ;"},
        {3, 0x81, 2, "Sat", 'V', "ASI", "no HF", "3;81;2;Sat;vert. / high;ASI;no HF;"},
    };
    for (const LabelCase& c : labels) {
        QByteArray out;
        WriteLabelLine(out, c.unit, c.slotCode, c.input, c.satellite, c.band, c.channel, c.program);
        EXPECT_EQ(out, QByteArray(c.expected));
    }

    struct RecordCase {
        const char* label;
        uint8_t high, low;
        char kind;
        const char* expected;
    };
    const RecordCase records[] = {
        {"K 2", 0x04, 0x82, 'A', "{\"K2\", 48.25, A}"},
        {"D 73", 0x73, 0x00, 'D', "{\"D73\", 730.00, D}"},
        {"S 10", 0x16, 0x72, '0', "{\"S10\", 167.25, 0}"},
        {"K 21", 0x47, 0x40, 'D', "{\"K21\", 474.00, D}"},
    };
    for (const RecordCase& c : records) {
        QByteArray out;
        WriteChannelRecord(out, c.label, c.high, c.low, c.kind);
        EXPECT_EQ(out, QByteArray(c.expected));
    }
}

}  // namespace
