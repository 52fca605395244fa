// Output channels of the planning rows: lists, proposals, occupancy checks
// and the frequencies a chosen channel gives the further outputs.
#include <cstring>
#include <string>
#include <utility>

#include "planning/OutputChannelText.h"
#include "planning/PlanningTestSupport.h"

namespace {

const QString kConflictCaption = QStringLiteral("Fehler in der Kanalbelegung!");
QString ChannelQuestion(const char* label) {
    return QStringLiteral("Der Ausgangskanal %1 ist schon belegt oder\nwegen einer übernachbarkanaltauglichen Karte "
                          "gesperrt!\n\nAusgangskanal übernehmen?")
        .arg(QString::fromLatin1(label));
}

class W_SystemChannelsTest : public planningtest::PlanningTest {
protected:
    W_SystemChannelsTest() {
        SetDevice(0, kDeviceEightSlot);
        SetDevice(1, kDeviceEightSlot);
    }
    static CardRecord& OnChannel(int unit, int slot, int type, const char* label, int variant = 0) {
        CardRecord& c = Plan(unit, slot, type, variant);
        c.SetAnsi(CardRecord::kOutputChannel, label);
        return c;
    }
    void PickChannel(int row, const char* label) {
        const QString l = QString::fromLatin1(label);
        Choose(dlg.OutputCombo(row, 0), l == QStringLiteral("frei") ? l : l + QStringLiteral(" /"));
    }
};

// Which earlier card makes the choice of a channel for a type 98 card in row 2 a conflict.
TEST_F(W_SystemChannelsTest, OccupiedAndBlockedChannels) {
    struct Case {
        const char* name;
        int type;
        int variant;
        const char* label;
        int flags;
        const char* chosen;
        bool asks;
    } cases[] = {
        {"same channel", 98, 0, "K 21", 0, "K 21", true},
        {"other channel", 98, 0, "K 23", 0, "K 21", false},
        {"row below a card that is not adjacent-channel capable", 64, 0, "K 6", 0, "K 5", true},
        {"row below an adjacent-channel capable card", 98, 0, "K 6", 0, "K 5", false},
        {"variant 2 of type 75 blocks too", 75, '2', "K 22", 0, "K 21", true},
        {"channel A switched off", 98, 0, "K 21", 0x10, "K 21", false},
        {"channel B of a twin", 112, 0, "S 41", 0, "K 21", true},
        {"FM cards do not count", 81, 0, "K 21", 0, "K 21", false},
        {"frei asks nothing", 98, 0, "K 21", 0, "frei", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planningtest::ResetPlanningState();
        SetDevice(0, kDeviceEightSlot);
        OnChannel(0, 0, c.type, c.label, c.variant).SetU8(CardRecord::kFlags, static_cast<uint8_t>(c.flags));
        CardRecord& card = OnChannel(0, 1, 98, "K 40");
        Open();
        if (c.asks) {
            desktop.ExpectMessageBox(ChannelQuestion(c.chosen), kConflictCaption, ui::MB_YESNO, ui::IDYES);
            desktop.ExpectMessageBox(QStringLiteral("Weiterhin auf Kanaldoppelbelegungen hinweisen?"),
                                     QStringLiteral("Information!"), ui::MB_YESNO, ui::IDYES);
        }
        PickChannel(1, c.chosen);
        EXPECT_EQ(card.Ansi(CardRecord::kOutputChannel), c.chosen);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        dlg.DestroyWindow();
    }
}

// Channel B of the analogue twin with a second programme (88) takes the row
// above its own for that programme, unless the programme is switched off or
// the row lies beyond a band gap.
TEST_F(W_SystemChannelsTest, TheSecondProgrammeOfChannelBTakesTheRowAbove) {
    struct Case {
        const char* name;
        const char* labelB;
        int flags2B;
        const char* chosen;
        bool asks;
    } cases[] = {
        {"second programme on", "K 25", 0, "K 26", true},
        {"second programme switched off", "K 25", 0x10, "K 26", false},
        {"its own row is taken either way", "K 25", 0x10, "K 25", true},
        {"beyond the band gap", "S 38", 0, "S 39", false},
        {"beyond the lowest band", "K 4", 0, "D 73", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planningtest::ResetPlanningState();
        SetDevice(0, kDeviceEightSlot);
        CardRecord& twin = OnChannel(0, 0, 88, "K 30");
        twin.SetAnsi(CardRecord::kOutputChannelB, c.labelB);
        twin.SetU8(CardRecord::kFlags2B, static_cast<uint8_t>(c.flags2B));
        CardRecord& card = OnChannel(0, 1, 98, "K 40");
        Open();
        if (c.asks) desktop.ExpectMessageBox(ChannelQuestion(c.chosen), kConflictCaption, ui::MB_YESNO, ui::IDNO);
        PickChannel(1, c.chosen);
        EXPECT_EQ(card.Ansi(CardRecord::kOutputChannel), c.asks ? "K 40" : c.chosen);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        dlg.DestroyWindow();
    }
}

// The card chosen blocks more than its own channel: one that is not
// adjacent-channel capable the row below, a four-output card the rows of its
// active outputs 3 and 4 (two and three above). A card already there asks.
TEST_F(W_SystemChannelsTest, TheRowsTheChosenCardBlocksBesideItsOwn) {
    struct Case {
        const char* name;
        int type;
        uint16_t outputs34;   // bit 0: output 3 active, bit 1: output 4
        const char* taken;
        const char* chosen;
        bool asks;
    } cases[] = {
        {"not adjacent-channel capable, the row below taken", 64, 0, "K 5", "K 6", true},
        {"not adjacent-channel capable, two rows below taken", 64, 0, "K 5", "K 7", false},
        {"output 3 active, two rows above taken", 151, 1, "K 32", "K 30", true},
        {"output 3 active, three rows above taken", 151, 1, "K 33", "K 30", false},
        {"output 4 active, three rows above taken", 151, 2, "K 33", "K 30", true},
        {"output 4 active, two rows above taken", 151, 2, "K 32", "K 30", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        planningtest::ResetPlanningState();
        SetDevice(0, kDeviceEightSlot);
        OnChannel(0, 0, 98, c.taken);
        CardRecord& card = OnChannel(0, 1, c.type, "K 40");
        for (int o : {2, 3}) CardStream(0, 1).SetU16(CardStreamRecord::OutputFlags(o), (c.outputs34 >> (o - 2)) & 1);
        Open();
        if (c.asks)
            desktop.ExpectMessageBox(c.type == 64 ? ChannelQuestion(c.chosen)
                                                  : QStringLiteral("Ein Ausgangskanal der Einsteckkarte ist schon belegt"),
                                     kConflictCaption, ui::MB_YESNO, ui::IDNO);
        const std::string before(card.Ansi(CardRecord::kOutputChannel));
        PickChannel(1, c.chosen);
        EXPECT_EQ(card.Ansi(CardRecord::kOutputChannel), c.asks ? before : std::string(c.chosen));
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        dlg.DestroyWindow();
    }
}

// Output 3 of the four-output cards is chosen in the second list; output 4
// lies on the channel above, so a taken channel there asks only while
// output 4 is active.
TEST_F(W_SystemChannelsTest, Output3AsksForTheChannelAboveWhileOutput4IsActive) {
    for (const bool output4 : {false, true}) {
        SCOPED_TRACE(output4 ? "output 4 active" : "output 4 off");
        planningtest::ResetPlanningState();
        SetDevice(0, kDeviceEightSlot);
        OnChannel(0, 0, 98, "K 22");
        OnChannel(0, 1, 192, "K 40");
        CardStreamRecord& stream = CardStream(0, 1);
        stream.SetU16(CardStreamRecord::OutputFlags(3), output4 ? 1 : 0);
        Open();
        if (output4) {
            desktop.ExpectMessageBox(QStringLiteral("Ein Ausgangskanal der Einsteckkarte ist schon belegt oder\nwegen einer "
                                                    "übernachbarkanaltauglichen Karte gesperrt!\n\nAusgangskanal übernehmen?"),
                                     kConflictCaption, ui::MB_YESNO, ui::IDNO);
        }
        Choose(dlg.OutputCombo(1, 1), QStringLiteral("K 21 /"));
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(stream.Ansi(TextField{static_cast<uint32_t>(CardStreamRecord::OutputPrograms(2)), 5}), output4 ? "" : "K 21");
        dlg.DestroyWindow();
    }
}

TEST_F(W_SystemChannelsTest, RefusedChannelKeepsTheOldOne) {
    OnChannel(0, 0, 98, "K 21");
    CardRecord& card = OnChannel(0, 1, 98, "K 40");
    Open();
    desktop.ExpectMessageBox(ChannelQuestion("K 21"), kConflictCaption, ui::MB_YESNO, ui::IDNO);
    PickChannel(1, "K 21");
    EXPECT_EQ(card.Ansi(CardRecord::kOutputChannel), "K 40");
    EXPECT_TRUE(Selected(dlg.OutputCombo(1, 0)).startsWith(QStringLiteral("K 40 /")));
}

TEST_F(W_SystemChannelsTest, NoToTheFollowUpStopsTheConflictQuestions) {
    OnChannel(0, 0, 98, "K 21");
    OnChannel(0, 1, 98, "K 22");
    CardRecord& card = OnChannel(0, 2, 98, "K 40");
    Open();
    desktop.ExpectMessageBox(ChannelQuestion("K 21"), kConflictCaption, ui::MB_YESNO, ui::IDYES);
    desktop.ExpectMessageBox(QStringLiteral("Weiterhin auf Kanaldoppelbelegungen hinweisen?"), QStringLiteral("Information!"),
                             ui::MB_YESNO, ui::IDNO);
    PickChannel(2, "K 21");
    PickChannel(2, "K 22");
    EXPECT_EQ(card.Ansi(CardRecord::kOutputChannel), "K 22");
    EXPECT_EQ(g_warnChannelConflicts, 0);
}

TEST_F(W_SystemChannelsTest, CardsOfAnotherNetworkSegmentShareNoChannels) {
    g_extendedFunctions = kExtNetworkSegments;
    g_segmentNames.SetAnsi(SegmentNames::kNames.Entry(0), "Nord");
    g_segmentNames.SetAnsi(SegmentNames::kNames.Entry(1), "Sued");
    const uint8_t segmentOf[3] = {1, 2, 1};
    for (int s = 0; s < 3; ++s) {
        g_segmentAssignment[s].SetU8(0, 1);
        g_segmentAssignment[s].SetU8(1, segmentOf[s]);
    }
    OnChannel(0, 0, 98, "K 21");
    CardRecord& card = OnChannel(0, 1, 98, "K 40");
    OnChannel(0, 2, 98, "K 41");
    Open();
    EXPECT_TRUE(dlg.Item(IDC_NETWORK_SEGMENTS)->IsVisible());
    PickChannel(1, "K 21");
    EXPECT_EQ(card.Ansi(CardRecord::kOutputChannel), "K 21");
    desktop.ExpectMessageBox(ChannelQuestion("K 21"), kConflictCaption, ui::MB_YESNO, ui::IDNO);
    PickChannel(2, "K 21");
}

// A card's record has forty places for its segments: one it shares at the
// last of them still shares the channels, whichever card has the long list.
TEST_F(W_SystemChannelsTest, ASegmentSharedAtTheLastOfFortyPlacesSharesTheChannels) {
    g_extendedFunctions = kExtNetworkSegments;
    g_segmentNames.SetAnsi(SegmentNames::kNames.Entry(0), "Nord");
    g_segmentAssignment[0].SetU8(0, 40);
    for (int i = 1; i <= 40; ++i) g_segmentAssignment[0].SetU8(size_t(i), uint8_t(i));
    g_segmentAssignment[1].SetU8(0, 1);
    g_segmentAssignment[1].SetU8(1, 40);
    OnChannel(0, 0, 98, "K 30");
    OnChannel(0, 1, 98, "K 40");
    Open();
    desktop.ExpectMessageBox(ChannelQuestion("K 30"), kConflictCaption, ui::MB_YESNO, ui::IDNO);
    PickChannel(1, "K 30");
    desktop.ExpectMessageBox(ChannelQuestion("K 40"), kConflictCaption, ui::MB_YESNO, ui::IDNO);
    PickChannel(0, "K 40");
}

// Channel B without an input also gets its QAM defaults from the choice.
TEST_F(W_SystemChannelsTest, ATwinFillsAnEmptyChannelBWithTheNextChannel) {
    CardRecord& card = Plan(0, 0, 112);
    card.SetAnsi(CardRecord::kOutputChannel, "K 30");
    Open();
    card.SetBcd(CardRecord::kOutputSymbolRateB, IntToBcdWord(6901));
    card.SetU8(CardRecord::kOutputModulationB, 0x10);
    PickChannel(0, "K 21");
    EXPECT_EQ(card.Ansi(CardRecord::kOutputChannel), "K 21");
    EXPECT_EQ(card.Ansi(CardRecord::kOutputChannelB), "K 22");
    EXPECT_EQ(card.Bcd(CardRecord::kOutputFrequency), IntToBcdWord(4740));
    EXPECT_EQ(card.Bcd(CardRecord::kOutputFrequencyB), IntToBcdWord(4820));
    EXPECT_EQ(card.Bcd(CardRecord::kOutputSymbolRateB), IntToBcdWord(6900));
    EXPECT_EQ(card.U8(CardRecord::kOutputModulationB), 0x30);
}

TEST_F(W_SystemChannelsTest, NextOutputOfTheAnalogueTwins) {
    struct Case {
        int type;
        const char* label;
        int a, b;
    } cases[] = {{85, "K 21", 4712, 4792}, {85, "S 20", 2942, 3032}, {80, "S 20", 2942, 3012}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        planningtest::ResetPlanningState();
        SetDevice(0, kDeviceEightSlot);
        CardRecord& card = OnChannel(0, 0, c.type, "K 60");
        Open();
        PickChannel(0, c.label);
        EXPECT_EQ(card.Bcd(CardRecord::kOutputFrequency), IntToBcdWord(c.a));
        EXPECT_EQ(card.Bcd(CardRecord::kOutputFrequencyB), IntToBcdWord(c.b));
        dlg.DestroyWindow();
    }
}

// A follower typed beside a free leader is the user's: a channel chosen for
// the leader that would move it is refused with a word, and the row shows
// the stored channels again. A follower beside the free leader (or without
// a frequency) follows it as the editors move it. Frequencies in 0.1 MHz;
// K 40 lies at 623,2 MHz (vision carrier) and 626,0 MHz (channel centre).
TEST_F(W_SystemChannelsTest, AFollowerTypedBesideAFreeLeaderIsNotMovedWithoutAWord) {
    struct Case {
        int type;
        int list;          // 0: the row's first list (A), 1: the second
        size_t leader, follower;
        int a0, b;         // the free leader's and the follower's frequency
        const char* refusal;   // the message's start; null: the follower goes to `moved`
        int moved = 0;
    } cases[] = {
        {80, 0, CardRecord::kOutputFrequency, CardRecord::kOutputFrequencyB, 0, 6050,
         "Kanal B folgt Kanal A auf Kanal K 40 und käme auf 631,2 MHz: die eingegebene Ausgangsfrequenz 605,0 MHz"},
        {80, 0, CardRecord::kOutputFrequency, CardRecord::kOutputFrequencyB, 0, 0, nullptr, 6312},
        {80, 0, CardRecord::kOutputFrequency, CardRecord::kOutputFrequencyB, 0, 6312, nullptr, 6312},
        {80, 0, CardRecord::kOutputFrequency, CardRecord::kOutputFrequencyB, 5972, 6052, nullptr, 6312},
        {112, 0, CardRecord::kOutputFrequency, CardRecord::kOutputFrequencyB, 6000, 6050,
         "Kanal B folgt Kanal A auf Kanal K 40 und käme auf 634,0 MHz"},
        {120, 0, CardRecord::kOutputFrequency, CardRecord::kOutputFrequencyB, 6000, 6050, nullptr, 6310},
        {88, 0, CardRecord::kOutputFrequency, CardRecord::kOutputFrequency2, 0, 6050,
         "Kanal 1B folgt Kanal 1A auf Kanal K 40"},
        {88, 1, CardRecord::kOutputFrequencyB, CardRecord::kOutputFrequency2B, 0, 6050,
         "Kanal 2B folgt Kanal 2A auf Kanal K 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", list " << c.list << ", follower " << c.b);
        planningtest::ResetPlanningState();
        SetDevice(0, kDeviceEightSlot);
        CardRecord& card = OnChannel(0, 0, c.type, "frei");
        card.SetAnsi(CardRecord::kOutputChannelB, "frei");
        card.SetBcd(c.leader, IntToBcdWord(c.a0));
        card.SetBcd(c.follower, IntToBcdWord(c.b));
        Open();
        ui::ComboBox& list = dlg.OutputCombo(0, c.list);
        const QString shown = Selected(list);
        if (c.refusal)
            desktop.ExpectMessageBox(QString::fromUtf8(c.refusal), QStringLiteral("Fehler in der Kanalbelegung!"),
                                     ui::MB_OK | ui::MB_ICONWARNING);
        Choose(list, QStringLiteral("K 40 /"));
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        if (c.refusal) {
            EXPECT_EQ(card.Ansi(c.list == 0 ? CardRecord::kOutputChannel : CardRecord::kOutputChannelB), "frei");
            EXPECT_EQ(card.Bcd(c.leader), IntToBcdWord(c.a0));
            EXPECT_EQ(card.Bcd(c.follower), IntToBcdWord(c.b));
            EXPECT_EQ(Selected(list), shown);
        } else {
            EXPECT_EQ(card.Bcd(c.follower), IntToBcdWord(c.moved));
        }
        dlg.DestroyWindow();
    }
}

TEST_F(W_SystemChannelsTest, FreiClearsBothOutputsOfATwin) {
    CardRecord& card = OnChannel(0, 0, 85, "K 21");
    card.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(4712));
    card.SetAnsi(CardRecord::kOutputChannelB, "K 22");
    card.SetBcd(CardRecord::kOutputFrequencyB, IntToBcdWord(4792));
    Open();
    Choose(dlg.OutputCombo(0, 0), QStringLiteral("frei"));
    EXPECT_EQ(card.Bcd(CardRecord::kOutputFrequency), BcdWord{});
    EXPECT_EQ(card.Ansi(CardRecord::kOutputChannelB), "frei");
    EXPECT_EQ(card.Bcd(CardRecord::kOutputFrequencyB), BcdWord{});
    EXPECT_EQ(FormatOutputChannelText(0, 0, 0), QStringLiteral("frei / 000,0 MHz"));
}

// A free output's own entry ("frei" with the frequency the card keeps)
// chosen again keeps that frequency, channel B's beside it too; the raster's
// closing row, "frei" as well, lies behind the rows the choice looks in.
TEST_F(W_SystemChannelsTest, AFreeOutputChosenAgainKeepsItsFrequency) {
    for (const int type : {98, 64, 85}) {
        SCOPED_TRACE(type);
        planningtest::ResetPlanningState();
        SetDevice(0, kDeviceEightSlot);
        CardRecord& card = OnChannel(0, 0, type, "frei");
        card.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(3060));
        card.SetAnsi(CardRecord::kOutputChannelB, "frei");
        card.SetBcd(CardRecord::kOutputFrequencyB, IntToBcdWord(3140));
        Open();
        Choose(dlg.OutputCombo(0, 0), QStringLiteral("frei / 306,0 MHz"));
        EXPECT_EQ(card.Ansi(CardRecord::kOutputChannel), "frei");
        EXPECT_EQ(card.Bcd(CardRecord::kOutputFrequency), IntToBcdWord(3060));
        if (type == 85) {
            EXPECT_EQ(card.Bcd(CardRecord::kOutputFrequencyB), IntToBcdWord(3140));
        }
        dlg.DestroyWindow();
    }
}

TEST_F(W_SystemChannelsTest, ANewCardIsOfferedTheFirstFreeChannel) {
    OnChannel(0, 1, 98, "K 2");
    Open();
    ChooseType(0, QStringLiteral("QAM-Twin TM 98"));
    const CardRecord& card = Card(0, 0);
    EXPECT_EQ(card.Ansi(CardRecord::kOutputChannel), "K 3");
    EXPECT_TRUE(Selected(dlg.OutputCombo(0, 0)).startsWith(QStringLiteral("K 3 /")));
    EXPECT_EQ(dlg.ChannelListBuilt(), 1);
    // Leaving the combo confirms the proposal.
    dlg.SendNotify(kOutputAIds[0], ui::Notify::KillFocus);
    EXPECT_EQ(dlg.ChannelListBuilt(), 0);
    EXPECT_EQ(card.Ansi(CardRecord::kOutputChannel), "K 3");
}

// A new card that is not adjacent-channel capable is not offered the row
// above a taken one either.
TEST_F(W_SystemChannelsTest, ANewCardNotAdjacentChannelCapableSkipsTheRowAboveATakenOne) {
    OnChannel(0, 0, 98, "S 8");
    Open();
    ChooseType(1, QStringLiteral("SAT analog 64"));
    EXPECT_EQ(Card(0, 1).Ansi(CardRecord::kOutputChannel), "S 10");
}

// The first entry of a row's channel list is a channel like any other: its
// frequency, as the list shows it, goes into the card with it; in channel B's
// own list too.
TEST_F(W_SystemChannelsTest, TheFirstChannelOfTheListIsTakenWithItsFrequency) {
    for (const auto& [type, channel] : {std::pair{98, 0}, {160, 1}}) {
        planningtest::ResetPlanningState();
        SetDevice(0, kDeviceEightSlot);
        OnChannel(0, 1, type, "K 40");
        Open();
        ui::ComboBox& list = dlg.OutputCombo(1, channel);
        for (int entry : {1, 0}) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", entry " << entry);
            const QString text = list.GetLBText(entry);   // "K 2 / 050,5 MHz"
            Choose(list, text);
            const QString digits =
                text.section(QStringLiteral(" / "), 1).remove(QStringLiteral(" MHz")).remove(QLatin1Char(','));
            const size_t field = channel == 0 ? CardRecord::kOutputFrequency : CardRecord::kOutputFrequencyB;
            EXPECT_EQ(Card(0, 1).Bcd(field).value, digits.toUInt(nullptr, 16)) << text.toStdString();
        }
        dlg.DestroyWindow();
    }
}

TEST_F(W_SystemChannelsTest, ListsFollowTheCardType) {
    OnChannel(0, 0, 64, "S 8");
    OnChannel(0, 1, 102, "FM");
    OnChannel(0, 2, 96, "S 21");
    Open();
    const ui::ComboBox& analog = dlg.OutputCombo(0, 0);
    EXPECT_EQ(analog.GetLBText(0), QStringLiteral("S 8 / 154,2 MHz"));
    EXPECT_EQ(analog.GetLBText(analog.GetCount() - 1), QStringLiteral("frei "));
    EXPECT_EQ(analog.GetCount(), 29);
    EXPECT_EQ(Selected(analog), QStringLiteral("S 8 / 154,2 MHz"));
    EXPECT_EQ(Selected(dlg.OutputCombo(1, 0)), QStringLiteral("FM / 100,00 MHz"));
    EXPECT_EQ(dlg.OutputCombo(2, 0).GetLBText(0), QStringLiteral("S 21 / 306,0 MHz"));
}

TEST_F(W_SystemChannelsTest, OutputChannelTexts) {
    CardRecord& c = OnChannel(0, 0, 98, "K 21");
    EXPECT_EQ(FormatOutputChannelText(0, 0, 0), QStringLiteral("K 21 / 474,0 MHz"));
    EXPECT_EQ(FormatOutputChannelText(0, 0, 1), QString());
    c.SetU8(CardRecord::kCardType, 64);
    EXPECT_EQ(FormatOutputChannelText(0, 0, 0), QStringLiteral("K 21 / 471,2 MHz"));
    c.SetAnsi(CardRecord::kOutputChannel, "K 99");
    EXPECT_EQ(FormatOutputChannelText(0, 0, 0), QString());
    c.SetU8(CardRecord::kCardType, 81);
    c.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(8750));
    EXPECT_EQ(FormatOutputChannelText(0, 0, 0), QStringLiteral("FM / 87,50 MHz"));

    uint8_t pair[2];
    IntToBcdPair(4712, pair);
    EXPECT_EQ(pair[0], 0x47);
    EXPECT_EQ(pair[1], 0x12);
    EXPECT_EQ(BcdPairToInt(pair), 4712);
}

}  // namespace

namespace {

// Cards near the end of a short raster mark no rows behind it.
// A user raster may label a row with five characters; the record keeps four.
// Channel B takes the frequency of the row its stored label names, so that
// the label and the frequency kept name one row ("K 210" is kept as "K 21").
TEST_F(W_SystemChannelsTest, AFiveCharacterLabelGivesChannelBTheRowItsKeptLabelNames) {
    for (TvChannelRow& row : g_tvChannelTable)
        if (std::strcmp(row.label, "K 40") == 0) {
            std::strcpy(row.label, "K 210");
            std::strcpy(row.label2, "K 210");
        }
    CardRecord& card = OnChannel(0, 0, 112, "K 30");
    Open();
    Choose(dlg.OutputCombo(0, 1), QStringLiteral("K 210 /"));
    EXPECT_EQ(card.Ansi(CardRecord::kOutputChannelB), "K 21");
    EXPECT_EQ(card.Bcd(CardRecord::kOutputFrequencyB), IntToBcdWord(4740));
}

// A user raster may leave a row's label empty: its entry begins with the
// frequency, and choosing it stores the empty label, never a piece of the
// frequency text.
TEST_F(W_SystemChannelsTest, ARowWithoutALabelStoresNoPieceOfItsFrequency) {
    for (TvChannelRow& row : g_tvChannelTable)
        if (std::strcmp(row.label, "K 40") == 0) {
            row.label[0] = '\0';
            row.label2[0] = '\0';
        }
    CardRecord& card = OnChannel(0, 0, 98, "K 30");
    Open();
    Choose(dlg.OutputCombo(0, 0), QStringLiteral(" / 626,0 MHz"));
    EXPECT_EQ(card.Ansi(CardRecord::kOutputChannel), "");
}

TEST_F(W_SystemChannelsTest, AShortRasterBoundsEveryNeighbour) {
    g_tvChannelCount = 6;
    std::strcpy(g_tvChannelTable[6].label, "frei");
    OnChannel(0, 0, 151, "S 3");
    OnChannel(0, 1, 88, "S 3").SetAnsi(CardRecord::kOutputChannelB, "S 3");
    OnChannel(0, 2, 65, "K 2");
    Open();
    EXPECT_EQ(dlg.OutputCombo(2, 0).GetCount(), 1);
    EXPECT_EQ(dlg.OutputCombo(0, 0).GetLBText(dlg.OutputCombo(0, 0).GetCount() - 1), QStringLiteral("frei "));
    PickChannel(1, "K 2");
    EXPECT_EQ(Card(0, 1).Ansi(CardRecord::kOutputChannel), "K 2");
}

}  // namespace
