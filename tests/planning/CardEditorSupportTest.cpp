// The card-editor helpers the planning window builds: output-channel lists,
// channel names from frequencies, program names from the program list and
// the software version text.
#include "planning/CardEditorSupport.h"

#include <cstring>
#include <tuple>

#include "planning/PlanningTestSupport.h"
#include "platform/ui/Dialog.h"

namespace {

// Exercises the helpers that fill an output-channel combo, write channel labels into card records,
// look up program names and format a version text. The tests set raw fields in the global planning
// store, call one helper and read back the record, the combo entries or the returned text. A small
// dialog supplies a real combo box for the list tests. Since the store, the program lists and the
// hardware info are globals, the fixture resets the planning state before and after each test, so
// a test must arrange the fields it depends on itself.
class CardEditorSupportTest : public ::testing::Test {
protected:
    CardEditorSupportTest() {
        planningtest::ResetPlanningState();
        // FormatCardSoftwareVersion takes no unit or slot argument, so the current selection has
        // to point at the card the tests fill, Card(0, 0).
        g_currentUnit = 0;
        g_currentSlot = 0;
        ui::DialogTemplate t;
        t.resourceId = 9001;
        t.cx = 100;
        t.cy = 50;
        // The id 100 must stay the same as the one Combo() looks up.
        t.controls = {{100, ui::Kind::Combo, QString(), 5, 5, 80, 100, ui::S_DROPLIST, 0}};
        dlg = std::make_unique<ui::Dialog>(t);
        dlg->Create();
    }
    ~CardEditorSupportTest() override {
        dlg.reset();
        planningtest::ResetPlanningState();
    }
    ui::ComboBox& Combo() { return dlg->Combo(100); }
    QStringList Entries() {
        QStringList l;
        for (int i = 0; i < Combo().GetCount(); ++i) l << Combo().GetLBText(i);
        return l;
    }
    // Appends to list 0 and raises its count, so entries keep the order of the calls. The entry is
    // handed over to the global list; the returned pointer is just for filling further fields.
    // strcpy checks no lengths, so both texts must fit their fields including the terminator.
    static ProgramListEntry* AddProgram(int input, uint8_t kind, const char* name, const char* ifText) {
        auto* e = new ProgramListEntry();
        e->input = static_cast<uint8_t>(input);
        e->kind = kind;
        std::strcpy(e->name, name);
        std::strcpy(e->ifFrequency, ifText);
        g_programLists[0][g_programListCounts[0]++] = e;
        return e;
    }

    std::unique_ptr<ui::Dialog> dlg;
};

TEST_F(CardEditorSupportTest, OutputChannelListsFromTheRaster) {
    Card(0, 0).SetU8(CardRecord::kCardType, 64);
    // A label of dashes marks a raster entry as unusable: the expected list jumps from K 2 to K 4.
    // The closing "frei " carries a trailing blank that belongs to the entry text.
    std::strcpy(g_tvChannelTable[1].label, "----");
    FillOutputChannelCombo(0, 2, 0, Combo(), 0, 1);
    EXPECT_EQ(Entries(), (QStringList{"K 2 / 48,2 MHz", "K 4 / 62,2 MHz", "frei "}));

    // Entries() reads the whole combo, so it is emptied first to keep entries of the previous fill
    // out of the comparison.
    Combo().ResetContent();
    Card(0, 0).SetU8(CardRecord::kCardType, 81);
    FillOutputChannelCombo(5, 4, 0, Combo(), 0, 1);
    EXPECT_EQ(Entries(), (QStringList{"FM "}));

    // A terrestrial twin shows the digital column unless its channel is in PAL mode.
    Combo().ResetContent();
    Card(0, 0).SetU8(CardRecord::kCardType, 160);
    FillOutputChannelCombo(0, 0, 1, Combo(), 0, 1);
    EXPECT_EQ(Entries().first(), QStringLiteral("K 2 / 50,5 MHz"));
    Combo().ResetContent();
    Card(0, 0).SetU8(CardRecord::kFlagsB, 0x20);
    // Two things differ from the call before: the flag 0x20 is set and the last argument is 0. The
    // entry is then the bare channel name without a frequency.
    FillOutputChannelCombo(0, 0, 1, Combo(), 0, 0);
    EXPECT_EQ(Entries().first(), QStringLiteral("K 2"));
}

TEST_F(CardEditorSupportTest, ChannelNamesFromStoredFrequencies) {
    CardRecord& c = Card(0, 0);
    c.SetU8(CardRecord::kCardType, 98);
    // Frequencies are stored as BCD in steps of 0.1 MHz, so 4740 is 474.0 MHz, the centre of the 8
    // MHz wide channel 21.
    c.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(4740));
    UpdateOutputChannelName(0, 0, 0, 1);
    EXPECT_EQ(c.Ansi(CardRecord::kOutputChannel), "K 21");
    // The last argument picks the raster column. With 1 the value is compared with channel
    // centres, with 0 with vision carriers; 474.0 is no vision carrier, so the label becomes
    // "frei". 479.2 below is the one of channel 22.
    UpdateOutputChannelName(0, 0, 0, 0);
    EXPECT_EQ(c.Ansi(CardRecord::kOutputChannel), "frei");
    c.SetBcd(CardRecord::kOutputFrequencyB, IntToBcdWord(4792));
    UpdateOutputChannelName(0, 0, 1, 0);
    EXPECT_EQ(c.Ansi(CardRecord::kOutputChannelB), "K 22");

    c.SetU8(CardRecord::kCardType, 114);
    c.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(4740));
    // The same 474.0 MHz gave "K 21" for output 0 of type 98. After this call for output 1 of type
    // 114 the first label must still read "frei", the text stored earlier.
    UpdateOutputChannelName(0, 0, 1, 1);
    EXPECT_EQ(c.Ansi(CardRecord::kOutputChannel), "frei");

    // Output 3 of a four-output card from its stream word.
    c.SetU8(CardRecord::kCardType, 150);
    CardStream(0, 0).SetBcd(CardStreamRecord::OutputTuning(2), IntToBcdWord(4820));
    UpdateOutputChannelName(0, 0, 2, 1);
    EXPECT_EQ(CardStream(0, 0).Ansi(TextField{static_cast<uint32_t>(CardStreamRecord::OutputPrograms(2)), 5}), "K 22");
}

TEST_F(CardEditorSupportTest, ThirdOutputLabelOfAFourOutputCardSparesTheTransmodulatorsProgramNames) {
    // +67 is output 3's label on a type 88 card and the second program name of
    // package A on the transmodulators to PAL.
    for (auto [type, frequency, label] : {std::tuple{88, 4792, "K 22"}, {88, 4793, "frei"}, {200, 4792, "Zweites"},
                                          {206, 4793, "Zweites"}}) {
        SCOPED_TRACE(type);
        CardRecord& c = Card(0, 0);
        c.SetU8(CardRecord::kCardType, uint8_t(type));
        // The preset text is restored in every round because the record is not reset between the
        // cases; finding it afterwards means the helper left the field alone.
        c.SetAnsi(CardRecord::kProgramNames.Entry(1), "Zweites");
        // 4792 hits channel 22 exactly and 4793 misses by one step, which gives "frei" on type 88.
        // Type 200 gets the matching value as well, so its unchanged name is not due to a missed
        // lookup.
        c.SetBcd(CardRecord::kOutputFrequency2, IntToBcdWord(frequency));
        UpdateOutputChannelName(0, 0, 2, 0);
        EXPECT_EQ(c.Ansi(CardRecord::kProgramNames.Entry(1)), label);
    }
}

TEST_F(CardEditorSupportTest, ProgramNameFromTheProgramList) {
    // Both entries share the frequency 1250, so input and kind have to tell them apart.
    AddProgram(0, kProgramAnalog, "Das Erste", "1250");
    ProgramListEntry* dvb = AddProgram(1, kProgramDvbS, "ARD", "1250");
    std::strcpy(dvb->tsId, "1101");
    std::strcpy(dvb->onId, "1");
    CardRecord& c = Card(0, 0);
    g_units[0].header.SetU8(UnitHeader::kDeviceType, kDeviceEightSlot);

    // An analogue card finds a program 3 MHz away, a digital one does not.
    c.SetU8(CardRecord::kCardType, 64);
    c.SetBcd(CardRecord::kInputFrequency, IntToBcdWord(1253));
    MatchProgramFromSatList(0, 0);
    EXPECT_EQ(c.Ansi(CardRecord::kName), "Das Erste");

    c.SetU8(CardRecord::kCardType, 98);
    // The name is cleared before the lookup, or the result of the previous match could hide a
    // miss.
    c.SetAnsi(CardRecord::kName, "");
    c.SetU8(CardRecord::kInputIndex, 1);
    MatchProgramFromSatList(0, 1);
    EXPECT_TRUE(c.Ansi(CardRecord::kName).empty());
    // At 1253 the digital card missed the 1250 entry; at 1252, two away, it must match.
    c.SetBcd(CardRecord::kInputFrequency, IntToBcdWord(1252));
    MatchProgramFromSatList(0, 1);
    EXPECT_EQ(c.Ansi(CardRecord::kName), "ARD");
    // The list holds both ids as text, the card record as numbers.
    EXPECT_EQ(c.U16(CardRecord::kTsId), 1101);
    EXPECT_EQ(c.U16(CardRecord::kOnId), 1);

    // On the X/Y units an input 3 with external inputs in use has no program.
    g_units[0].header.SetU8(UnitHeader::kDeviceType, kDeviceFiveSlot);
    g_units[0].header.satInputs[4].SetAnsi(SatInputEntry::kSatelliteName, "Astra");
    c.SetAnsi(CardRecord::kName, "");
    c.SetU8(CardRecord::kFlags, 0x03);
    MatchProgramFromSatList(0, 1);
    EXPECT_TRUE(c.Ansi(CardRecord::kName).empty());
    // kInputIndex is still 1 from above, so the change of kFlags from 0x03 to 0x01 alone brings
    // the match back.
    c.SetU8(CardRecord::kFlags, 0x01);
    MatchProgramFromSatList(0, 1);
    EXPECT_EQ(c.Ansi(CardRecord::kName), "ARD");
}

TEST_F(CardEditorSupportTest, StreamSelectorChoosesOneOfFourInputRecords) {
    AddProgram(2, kProgramDvbS, "3sat", "1250");
    CardRecord& c = Card(0, 0);
    g_units[0].header.SetU8(UnitHeader::kDeviceType, kDeviceEightSlot);
    c.SetU8(CardRecord::kCardType, 192);
    c.SetBcd(CardRecord::kInputFrequency, IntToBcdWord(1250));
    CardStreamRecord& s = CardStream(0, 0);
    // Only bits 0-1 of the selector count: input record 1, whose SAT input is 3.
    s.SetU8(CardStreamRecord::kInputOptionWords + 1, 0xF5);
    // The input code counts from 1 and the program list from 0, so code 3 meets the entry added
    // with input 2.
    s.SetU8(CardStreamRecord::ChannelBlock(1) + CardStreamRecord::kInputCode, 3);
    MatchProgramFromSatList(0, 1);
    EXPECT_EQ(c.Ansi(CardRecord::kName), "3sat");
}

TEST_F(CardEditorSupportTest, SoftwareVersionWithRevisionLetter) {
    HardwareInfo& hw = g_hardwareInfo[0];
    const size_t e = HardwareInfo::CardEntry(0);
    // The two version bytes print as their hex digits, 0x02 and 0x20 giving "02.20". The third
    // byte is a character code: 0x42 is "B".
    hw.SetU8(e + 1, 0x02);
    hw.SetU8(e + 2, 0x20);
    hw.SetU8(e + 3, 0x42);
    QString text = QStringLiteral("alt");
    Card(0, 0).SetU8(CardRecord::kCardType, 209);
    FormatCardSoftwareVersion(text);
    EXPECT_EQ(text, QStringLiteral("02.20B"));
    // The revision byte still holds 0x42, so the missing letter comes from the card type alone.
    Card(0, 0).SetU8(CardRecord::kCardType, 80);
    FormatCardSoftwareVersion(text);
    EXPECT_EQ(text, QStringLiteral("02.20"));
}

}  // namespace
