// The single DVB receivers end to end: showing and storing the record, the
// channel search against the simulated card, the programme, audio and
// subtitle choices, read and program.
#include "cards/receivers/SingleDvbReceivers.h"

#include <QProgressBar>
#include <cstring>
#include <tuple>

#include "PalReceiversTestSupport.h"
#include "bus/BusTransact.h"
#include "cards/common/CardDialogHooks.h"
#include "cards/receivers/DvbReceiverFunctions.h"
#include "harness/ProjectRoundTrip.h"
#include "model/ProjectFile.h"

namespace {

// A four-digit number as the card's answer holds it: a BCD word, low pair first.
void PutBcdWord(sim::SimCard& card, size_t at, int value) {
    // Splits a number from 0 to 99 into two hex digits that read like the decimal ones. For 1194
    // the low pair 94 gives 0x94 at the first byte and the high pair 11 gives 0x11 at the next.
    auto pair = [](int v) { return uint8_t((v / 10 % 10) << 4 | v % 10); };
    card.payload[at] = pair(value % 100);
    card.payload[at + 1] = pair(value / 100 % 100);
}

using receiverstest::PalReceiverTest;
using sim::DvbReceiverCard;

const QString kNothingFound = QStringLiteral("Es konnten keine Programminhalte gefunden werden!");
const QString kPrompt = QStringLiteral("Bitte starten Sie die Kanalsuche, um ein Programm auszuwählen!");

// A test prepares a record and its simulated card, hands NextRun the steps to take inside the
// editor, queues the message boxes those steps will raise, and then calls Details, which opens the
// editor and runs the steps. What comes after Details therefore checks the finished run.
class SingleDvbReceiversTest : public PalReceiverTest {
protected:
    // Gives the live state of the simulated card in any slot; the 0 in the name is just the
    // default. Tests change it before the run to shape the answers and read it later to see what
    // arrived.
    DvbReceiverCard::State& Card0(int slot = 0) { return receivers->StateOf(Installed(slot)); }
    // Selections sent to the card, by programme number.
    std::vector<int> Selections(int slot = 0) {
        std::vector<int> out;
        // A call without data is noted as -1, outside the range of a byte, so it still counts as a
        // call and cannot pass for a programme number.
        for (const sim::Bytes& b : CallsOf(Installed(slot), cards::dvb::CfSelectProgramme)) out.push_back(b.empty() ? -1 : b[0]);
        return out;
    }
    // In the tests below kind 0x01 ticks radio, 0x02 ticks scrambled and the default 0 ticks TV.
    // Audio and subtitles stay as the simulator sets them unless a test fills them in.
    static DvbReceiverCard::Programme Programme(const char* name, uint8_t kind = 0) {
        DvbReceiverCard::Programme p;
        p.name = name;
        p.kind = kind;
        return p;
    }
    // Finds a table row by its centre frequency text, written with a decimal comma. It returns -1
    // when no row matches, so callers must check the result before they use it as an index; cast
    // to size_t it would point far outside the table.
    static int RasterRow(const char* centre) {
        for (int r = 0; r < g_tvChannelCount; ++r)
            if (std::strcmp(g_tvChannelTable[static_cast<size_t>(r)].centreText, centre) == 0) return r;
        return -1;
    }
};

TEST(SingleReceiverStatusTextsTest, WordsByCodeFormAndEditor) {
    // One row holds the status code, the three switches and the expected texts. A text of "alt"
    // means that the function must leave the caller's string alone, while an empty text means that
    // it must clear it.
    const struct {
        int code;
        bool shortForm, satellite, filter;
        const char* codeText;
        const char* shortText;
        const char* advice;
    } cases[] = {
        {0x00, false, false, true, "00", "OK", ""},
        {0x02, false, false, true, "02", "Kein Eingangssignal!", "Überprüfen Sie die Einstellungen und die Anschlüsse!"},
        {0x02, false, true, false, "02", "Kein Eingangssignal!", "Überprüfen Sie die Einstellungen und die SAT-Anschlüsse!"},
        {0x06, false, false, true, "06", "Kein Eingangssignal!", "Überprüfen Sie die Einstellungen und die Anschlüsse!"},
        {0x04, false, true, false, "04", "Codiertes Eingangssignal oder Service noch nicht ausgewählt!",
         "Es ist kein decodierbares Eingangssignal vorhanden!"},
        {0x01, false, false, true, "01", "Kanalfilter nicht gesteckt!", "Bitte stecken Sie das Kanalfilter oder deaktivieren Sie es!"},
        {0x01, false, true, false, "01", "alt", "alt"},   // no channel filter on this card
        {0x08, false, false, true, "08", "alt", "alt"},   // no words for it: the texts stay
        {0x12, false, false, true, "12", "Hardwarefehler!", "Es liegt ein Gerätefehler vor!"},
        {0x12, true, false, true, "12", "Hardwarefehler!", "Es liegt ein Gerätefehler vor!"},
        {0x04, true, false, true, "", "", ""},            // the short form keeps quiet below 15
    };
    for (const auto& c : cases) {
        // The strings are passed in already filled with "alt", so a text that was left untouched
        // can be told from one that was written or emptied.
        QString code, shortText = QStringLiteral("alt"), advice = QStringLiteral("alt");
        SingleReceiverStatusTexts(c.code, c.shortForm, c.satellite, c.filter, code, shortText, advice);
        // The expected words contain umlauts, so they are decoded as UTF-8; other tests use
        // fromLatin1 where the text is plain ASCII.
        EXPECT_EQ(code, QString::fromUtf8(c.codeText)) << c.code;
        EXPECT_EQ(shortText, QString::fromUtf8(c.shortText)) << c.code;
        EXPECT_EQ(advice, QString::fromUtf8(c.advice)) << c.code;
    }
}

TEST_F(SingleDvbReceiversTest, InputChannelSetsFrequencyAndBandwidthByBand) {
    // Two rows on either side of the bandwidth change: choosing 296,5 must select 7 MHz and
    // choosing 306,0 must select 8 MHz.
    const int s20 = RasterRow("296,5"), s21 = RasterRow("306,0");
    ASSERT_GE(s20, 0);
    ASSERT_GE(s21, 0);
    Prepare(0, 105);
    NextRun<Karte_DVBT_PAL>([&](Karte_DVBT_PAL& e) {
        ui::ComboBox& channel = e.Combo(IDC_DVBT_INPUT_CHANNEL);
        EXPECT_EQ(e.GetItemText(IDC_DVBT_INPUT_LABEL), "Eingangskanal:");
        EXPECT_EQ(Selected(channel), "frei");
        // Choosing a channel fills in its centre frequency and locks the field, so that frequency
        // and channel cannot drift apart. Only the entry "frei" leaves the frequency open for
        // typing.
        Choose(channel, QString::fromLatin1(g_tvChannelTable[size_t(s20)].label2));
        EXPECT_EQ(e.GetItemText(IDC_DVBT_FREQUENCY), "296,5");
        EXPECT_FALSE(e.Item(IDC_DVBT_FREQUENCY)->IsEnabled());
        EXPECT_EQ(Selected(e.Combo(IDC_DVBT_BANDWIDTH)), "7 MHz");
        Choose(channel, QString::fromLatin1(g_tvChannelTable[size_t(s21)].label2));
        EXPECT_EQ(Selected(e.Combo(IDC_DVBT_BANDWIDTH)), "8 MHz");
        e.OnOK();
    });
    Details(0);
    // The second choice, 306,0, is what OnOK stores: without the comma it is 3060, kept as BCD
    // with the low pair first, so 0x60 and then 0x30.
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kInputFrequency), 0x60);
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kInputFrequency + 1), 0x30);
    // The bandwidth shares its byte with other data and sits in bits 4 and 5, hence the shift and
    // the mask. The value 2 belongs to the 8 MHz chosen last.
    EXPECT_EQ((Card(0, 0).U8(CardRecord::kInputSymbolRate + 1) >> 4) & 3, 2);
    // The second opening must find the channel again from the stored record and lock the frequency
    // at once, without a new choice by the user.
    NextRun<Karte_DVBT_PAL>([&](Karte_DVBT_PAL& e) {
        EXPECT_EQ(Selected(e.Combo(IDC_DVBT_INPUT_CHANNEL)), QString::fromLatin1(g_tvChannelTable[size_t(s21)].label2));
        EXPECT_FALSE(e.Item(IDC_DVBT_FREQUENCY)->IsEnabled());
        Choose(e.Combo(IDC_DVBT_INPUT_CHANNEL), QStringLiteral("frei"));
        EXPECT_TRUE(e.Item(IDC_DVBT_FREQUENCY)->IsEnabled());
    });
    Details(0);
}

TEST_F(SingleDvbReceiversTest, StoreRebuildsTheFlagsAndKeepsTheLevelRange) {
    CardRecord& c = Prepare(0, 108);
    // Starts with bits that the dialog's two choices do not produce, to show that storing builds
    // the byte anew instead of merging into the old one.
    c.SetU8(CardRecord::kFlags, 0x2F);
    NextRun<Karte_DVBT_PAL>([](Karte_DVBT_PAL& e) {
        EXPECT_TRUE(e.Item(IDC_DVBT_FILTER)->IsVisible());
        EXPECT_EQ(e.GetItemText(IDC_DVBT_INPUT_LABEL), "SAT-ZF-Freq.:");
        e.Combo(IDC_DVBT_FILTER).SetCurSel(0);   // "Nein"
        e.CheckButton(IDC_RX_ACTIVE, 0);
        e.OnOK();
    });
    Details(0);
    // Filter "Nein" and an inactive card give 0x40 and 0x10, together 0x50. Nothing of the earlier
    // 0x2F is left, and turning both choices round further down brings the byte to 0x00.
    EXPECT_EQ(c.U8(CardRecord::kFlags), 0x50);
    NextRun<Karte_DVBT_PAL>([](Karte_DVBT_PAL& e) {
        EXPECT_EQ(Selected(e.Combo(IDC_DVBT_FILTER)), "Nein");
        e.Combo(IDC_DVBT_FILTER).SetCurSel(1);
        e.CheckButton(IDC_RX_ACTIVE, 1);
        e.OnOK();
    });
    Details(0);
    EXPECT_EQ(c.U8(CardRecord::kFlags), 0x00);

    // The level list counts from its end; a byte beyond it shows the fourth entry.
    for (auto [level, index] : {std::pair{0, 23}, std::pair{23, 0}, std::pair{24, 3}, std::pair{200, 3}}) {
        // For stored levels 0 to 23 the list index is 23 minus the level, so 0 shows entry 23 and
        // 23 shows entry 0. The values 24 and 200 lie past the list and both show index 3.
        c.SetU8(CardRecord::kAudioOptions, static_cast<uint8_t>(level));
        // The binding is copied with index = index because C++17 does not let a lambda capture a
        // structured binding by its plain name.
        NextRun<Karte_DVBT_PAL>([index = index](Karte_DVBT_PAL& e) { EXPECT_EQ(e.Combo(IDC_RX_LEVEL).GetCurSel(), index); });
        Details(0);
    }
    NextRun<Karte_DVBT_PAL>([](Karte_DVBT_PAL& e) {
        e.Combo(IDC_RX_LEVEL).SetCurSel(3);
        e.OnOK();
    });
    Details(0);
    // The same rule backwards: index 3 is stored as 23 - 3 = 20.
    EXPECT_EQ(c.U8(CardRecord::kAudioOptions), 20);
}

TEST_F(SingleDvbReceiversTest, RadioCardKeepsFmFrequenciesAboveAndBelow100MHz) {
    CardRecord& c = Prepare(0, 102);
    for (auto [text, low, high] : {std::tuple{"104,50", 0x50, 0x04}, std::tuple{"87,50", 0x50, 0x87}}) {
        // Both frequencies go through the same record, so the second pass also shows that the
        // bytes of the first are fully replaced.
        NextRun<Karte_QPSK_PAL>([text = text](Karte_QPSK_PAL& e) {
            EXPECT_TRUE(e.Item(IDC_QPSK_RDS)->IsVisible());
            // The FM card has no TV norm to choose, so that list is hidden; the audio mode stays
            // in view but is locked.
            EXPECT_FALSE(e.Item(IDC_RX_TV_NORM)->IsVisible());
            EXPECT_FALSE(e.Item(IDC_RX_AUDIO_MODE)->IsEnabled());
            e.SetItemText(IDC_RX_OUTPUT_FREQUENCY, QString::fromLatin1(text));
            e.OnOK();
        });
        Details(0);
        // Four BCD digits cannot hold 104,50 in full, so the hundred is dropped: 10450 becomes
        // 0450, stored as 0x50 and 0x04. 87,50 fits as 8750 and becomes 0x50 and 0x87.
        EXPECT_EQ(c.U8(CardRecord::kOutputFrequency), low) << text;
        EXPECT_EQ(c.U8(CardRecord::kOutputFrequency + 1), high) << text;
        // Reopening must put the hundred back: a high pair of 04 has to show as 104,50, while 87
        // has to stay 87,50.
        NextRun<Karte_QPSK_PAL>([text = text](Karte_QPSK_PAL& e) {
            EXPECT_EQ(e.GetItemText(IDC_RX_OUTPUT_FREQUENCY), QString::fromLatin1(text));
        });
        Details(0);
    }
}

// The code rate list shows the stored code of every rate, the first one
// after "auto" included; a code the list does not know shows "auto".
TEST_F(SingleDvbReceiversTest, EachStoredCodeRateIsShown) {
    CardRecord& c = Prepare(0, 104);
    // The two hex digits of a code are the two figures of the rate, so 0x34 is 3/4 and 0x78 is
    // 7/8. 0x99 follows the same pattern but is not in the list.
    const std::pair<uint8_t, const char*> cases[] = {{0x00, "auto"}, {0x12, "1/2"}, {0x23, "2/3"}, {0x34, "3/4"},
                                                     {0x56, "5/6"},  {0x78, "7/8"}, {0x99, "auto"}};
    for (const auto& [code, text] : cases) {
        // The byte is written straight into the record, so the test covers showing a code apart
        // from the way the editor stores one.
        c.SetU8(CardRecord::kInputMode, code);
        NextRun<Karte_QPSK_PAL>([text = text](Karte_QPSK_PAL& e) {
            EXPECT_EQ(Selected(e.Combo(IDC_QPSK_CODE_RATE)), QString::fromLatin1(text));
        });
        Details(0);
    }
}

TEST_F(SingleDvbReceiversTest, SearchListsNamedProgrammesAndSendsTheirNumbers) {
    Prepare(0, 107);
    DvbReceiverCard::State& s = Card0();
    // The second programme has no name and the third has one longer than the list keeps, so list
    // index, programme number and stored text all differ in this test.
    s.programmes = {Programme("Erstes"), Programme(""), Programme("Drittes Programm", 0x02), Programme("Viertes", 0x01)};
    s.programmes[2].subtitles = {"deu", "eng"};
    // Programme numbers count from 1, so 4 is "Viertes". The search must find this programme again
    // in the new list by its name.
    s.current = 4;
    s.pollsBeforeFound = 3;
    NextRun<Karte_DVBT_PAL>([&](Karte_DVBT_PAL& e) {
        e.ChannelSearch();
        ui::ComboBox& programmes = e.Combo(IDC_RX_PROGRAMME);
        EXPECT_EQ(Entries(programmes), (QStringList{"Erstes", "Drittes Progra", "Viertes"}));   // 14 characters kept
        // The count is that of the card, with the nameless programme included, while the list
        // above holds just three entries.
        EXPECT_EQ(e.ProgrammesFound(), 4);
        EXPECT_EQ(Selected(programmes), "Viertes");   // the programme current before
        EXPECT_TRUE(programmes.IsEnabled());
        EXPECT_EQ(g_rawStatus, 0);
        // The search itself sends the programme it found again, once, so later choices are added
        // behind this first entry.
        EXPECT_EQ(Selections(), (std::vector<int>{4}));
        programmes.ShowDropDown(false);

        // The nameless second programme is not listed and shifts nothing.
        Choose(programmes, QStringLiteral("Drittes Progra"));
        // "Drittes Progra" is the second entry of the list, yet number 3 has to be sent. Sending
        // the list index plus one would select the nameless programme.
        EXPECT_EQ(Selections(), (std::vector<int>{4, 3}));
        EXPECT_TRUE(e.IsButtonChecked(IDC_RX_SCRAMBLED));
        // The card reports two subtitles; the editor puts its own "keine / no" in front, so the
        // list index of a real subtitle equals its number on the card, counted from 1.
        EXPECT_EQ(Entries(e.Combo(IDC_RX_SUBTITLES)), (QStringList{"keine / no", "deu", "eng"}));
        // Programme() sets no audio track, so this one comes from the simulator.
        EXPECT_EQ(Entries(e.Combo(IDC_RX_AUDIO)), QStringList{"PID 101 - deu"});

        Choose(e.Combo(IDC_RX_SUBTITLES), QStringLiteral("eng"));
        // "eng" is the second subtitle of the card. The choice both selects it and switches the
        // output on.
        EXPECT_EQ(s.subtitle, 2);
        EXPECT_EQ(s.subtitleOutput, 1);
        Choose(e.Combo(IDC_RX_SUBTITLES), QStringLiteral("keine / no"));
        // Choosing none switches the output off without selecting another subtitle, which is why
        // the select call below is still counted just once.
        EXPECT_EQ(s.subtitleOutput, 0);
        EXPECT_EQ(CallsOf(Installed(0), cards::dvb::CfSelectSubtitle).size(), 1u);
        e.OnOK();
    });
    Details(0);
    // The record gets the name as the list shows it, cut to 14 characters, and not the full name
    // the card holds.
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kServiceName), "Drittes Progra");
    // The chosen subtitle text is stored as shown, the editor's own entry for none included. The
    // field starts at 873 and is 21 bytes long, so it ends where the audio text at 894 begins.
    EXPECT_EQ(Card(0, 0).Ansi(TextField{873, 21}), "keine / no");
}

// The searches step the bar by the steps they set: the DVB-T search by one
// through its polls and names, the satellite search by two through its
// polls and by one through its names (three programmes, found at the third
// poll).
TEST_F(SingleDvbReceiversTest, SearchesStepTheBarByTheirOwnSteps) {
    const struct {
        int type, resource;
        // With two empty polls and one that finds, DVB-T goes from 5 to 8, jumps to 40, counts
        // three names to 43, then goes to 95 and back to 0. Satellite goes from 5 to 11 by twos,
        // jumps to 45 and counts to 48 by ones.
        std::vector<int> positions;
    } cases[] = {
        {107, Karte_DVBT_PAL::kResource, {5, 6, 7, 8, 40, 41, 42, 43, 95, 0}},
        {104, Karte_QPSK_PAL::kResource, {5, 7, 9, 11, 45, 46, 47, 48, 98, 0}},
    };
    for (const auto& c : cases) {
        Prepare(0, c.type);
        DvbReceiverCard::State& s = Card0();
        s.programmes = {Programme("Eins"), Programme("Zwei"), Programme("Drei")};
        s.current = 1;
        s.pollsBeforeFound = 2;
        std::vector<int> taken;
        // The handler is registered by dialog resource and takes the common base class, so one
        // body serves both editors.
        desktop.OnModal<SingleDvbReceiver>(c.resource, [&taken](SingleDvbReceiver& e) {
            auto* bar = static_cast<QProgressBar*>(e.Progress(cards::IDC_CARD_PROGRESS).Widget());
            // QProgressBar emits valueChanged only when the value really changes, so setting the
            // same position twice leaves one entry. Using the bar as context ends the connection
            // together with the bar.
            QObject::connect(bar, &QProgressBar::valueChanged, bar, [&taken](int pos) { taken.push_back(pos); });
            e.ChannelSearch();
            e.Combo(IDC_RX_PROGRAMME).ShowDropDown(false);
            // This run is registered on the desktop directly, so it ends the dialog itself; the
            // check avoids ending one that has already closed.
            if (e.IsModalRunning()) e.EndDialog(ui::IDCANCEL);
        });
        Details(0);
        EXPECT_EQ(taken, c.positions) << c.type;
    }
}

TEST_F(SingleDvbReceiversTest, SearchListsAtMost99AndFallsBackToTheFirst) {
    Prepare(0, 104);
    DvbReceiverCard::State& s = Card0();
    // 120 programmes go well past the limit of 99. The first alone is a radio programme, so the
    // radio tick further down proves that the first one's details are shown.
    for (int i = 1; i <= 120; ++i) s.programmes.push_back(Programme(("P" + std::to_string(i)).c_str(), i == 1 ? 1 : 0));
    s.current = 0;   // no programme selected: no name to find again
    NextRun<Karte_QPSK_PAL>([&](Karte_QPSK_PAL& e) {
        e.ChannelSearch();
        EXPECT_EQ(e.Combo(IDC_RX_PROGRAMME).GetCount(), 99);
        // TableName counts from 1 like the programme numbers, so 99 is the last one kept and P100
        // to P120 are left out.
        EXPECT_EQ(e.TableName(99), "P99");
        EXPECT_EQ(Selected(e.Combo(IDC_RX_PROGRAMME)), "P1");
        EXPECT_TRUE(e.IsButtonChecked(IDC_RX_RADIO));
        e.Combo(IDC_RX_PROGRAMME).ShowDropDown(false);
    });
    Details(0);
    // The current name, then 99 names by position; nothing selected without a match.
    EXPECT_EQ(CallsOf(Installed(0), cards::dvb::CfReadProgrammeName).size(), 100u);
    // P1 is merely shown as the fallback. Sending it would switch the card to a programme that
    // nobody chose.
    EXPECT_TRUE(Selections().empty());
}

TEST_F(SingleDvbReceiversTest, NoSignalCancelsBeforeTheScan) {
    Prepare(0, 106);
    Card0().noSignal = true;
    // A programme is there to be found, so the search can stop early only because of the missing
    // signal.
    Card0().programmes = {Programme("Eins")};
    NextRun<Karte_DVBT_PAL>([&](Karte_DVBT_PAL& e) {
        e.ChannelSearch();
        EXPECT_EQ(e.GetItemText(IDC_RX_STATUS_SHORT), "Kein Eingangssignal!");
        EXPECT_EQ(e.GetItemText(cards::IDC_CARD_PHASE), QString());
    });
    // The box is queued here, before Details, because it opens while the run is still inside
    // ChannelSearch.
    desktop.ExpectMessageBox(QStringLiteral("Die Kanalsuche wird abgebrochen!"), QStringLiteral("Kein Eingangssignal!"),
                             ui::MB_OK | ui::MB_ICONWARNING);
    Details(0);
    // The simulator counts the scans it was told to start; zero shows that the signal was checked
    // before any command to search went out.
    EXPECT_EQ(Card0().scans, 0);
}

TEST_F(SingleDvbReceiversTest, FailedSearchRewritesTheRecordTwiceAndLeavesStatusMessagesOn) {
    Prepare(0, 105);
    Card0().nothingFound = true;
    NextRun<Karte_DVBT_PAL>([&](Karte_DVBT_PAL& e) {
        e.ChannelSearch();
        // Zero is the state the test name calls status messages on. The failure path has to
        // restore it just as a successful search does, or later status messages would stay off.
        EXPECT_EQ(g_rawStatus, 0);
        EXPECT_EQ(e.Progress(cards::IDC_CARD_PROGRESS).GetPos(), 0);
        EXPECT_FALSE(e.Item(IDC_RX_PROGRAMME)->IsEnabled());
    });
    desktop.ExpectMessageBox(kNothingFound, QStringLiteral("Fehler bei der Kanalsuche!"), ui::MB_OK | ui::MB_ICONWARNING);
    Details(0);
    // The whole run reads the programme count 31 times on this card, more than the radio card
    // below, which restarts after 26 empty polls.
    EXPECT_EQ(CallsOf(Installed(0), cards::dvb::CfReadProgrammeCount).size(), 31u);
    EXPECT_EQ(CountCommand(CmdWriteCard), 2);
}

TEST_F(SingleDvbReceiversTest, RadioCardRestartsAfter26EmptyPolls) {
    Prepare(0, 102);
    Card0().nothingFound = true;
    unit.version = {0x11, 0x20};   // a unit that restarts single cards
    NextRun<Karte_QPSK_PAL>([&](Karte_QPSK_PAL& e) {
        e.ChannelSearch();
        EXPECT_EQ(g_rawStatus, 0);
        e.Combo(IDC_RX_PROGRAMME).ShowDropDown(false);
    });
    // The radio card answers an empty search with a restart and this notice, where the DVB-T card
    // above reports kNothingFound.
    desktop.ExpectMessageBox(QStringLiteral("Die Karte wurde neu gestartet!"), ui::IDOK);
    Details(0);
    EXPECT_EQ(Installed(0).restarts, 1);
    EXPECT_EQ(CallsOf(Installed(0), cards::dvb::CfReadProgrammeCount).size(), 27u);   // 26 polls and the count
}

TEST_F(SingleDvbReceiversTest, ReadFillsNameTextsNormAndOptions) {
    Prepare(0, 105);
    DvbReceiverCard::State& s = Card0();
    s.programmes = {Programme("Das Erste")};
    s.programmes[0].audio = {{1234, "deu"}};
    s.current = 1;
    s.tvNorm = 1;
    // Marker bytes at chosen places in the two option blocks. Two of them are looked for later at
    // the same index in the record, which would reveal a block copied with a shift.
    s.block1[0] = 0x41;
    s.block1[9] = 0xCF;
    s.block2[3] = 0xCB;
    NextRun<Karte_DVBT_PAL>([](Karte_DVBT_PAL& e) {
        e.Read();
        EXPECT_EQ(Selected(e.Combo(IDC_RX_PROGRAMME)), "Das Erste");
        EXPECT_EQ(Selected(e.Combo(IDC_RX_TV_NORM)), "SECAM");
        EXPECT_EQ(Selected(e.Combo(IDC_RX_AUDIO)), "PID 1234 - deu");
        EXPECT_EQ(e.GetItemText(IDC_RX_STATUS_SHORT), "OK");
        EXPECT_TRUE(e.IsButtonChecked(IDC_RX_TV));
    });
    Details(0);
    const CardRecord& c = Card(0, 0);
    // The run calls no OnOK, so these values show that Read itself fills the record and not just
    // the controls.
    EXPECT_EQ(c.Ansi(CardRecord::kServiceName), "Das Erste");
    EXPECT_EQ(c.Ansi(TextField{894, 21}), "PID 1234 - deu");
    EXPECT_EQ(c.Ansi(TextField{873, 21}), "keine / no");
    // The card's norm 1 appears as "SECAM" in the list and is stored as the same number 1.
    EXPECT_EQ(c.U8(CardRecord::kOutputModulationB), 1);
    EXPECT_EQ(c.U8(CardRecord::kExtraParamsRead), 1);
    EXPECT_EQ(c.U8(CardRecord::kCardBlock1 + 9), 0xCF);
    EXPECT_EQ(c.U8(CardRecord::kCardBlock2 + 3), 0xCB);
}

// From the TV-norm software on, the satellite receiver's read takes the
// texts of the audio track and the subtitles the card has chosen, not those
// of the first of each.
TEST_F(SingleDvbReceiversTest, SatelliteReadTakesTheChosenAudioAndSubtitleTexts) {
    Prepare(0, 104);
    Installed(0).identity[2] = 0x12;
    DvbReceiverCard::State& s = Card0();
    s.programmes = {Programme("Das Erste")};
    s.programmes[0].audio = {{1234, "deu"}, {2345, "eng"}};
    s.programmes[0].subtitles = {"deu", "fra"};
    s.current = 1;
    // Tracks and subtitles count from 1, so 2 means the second of each, "eng" and "fra". Taking
    // the first of each would store "PID 1234 - deu" and "deu".
    s.audioTrack = 2;
    s.subtitle = 2;
    NextRun<Karte_QPSK_PAL>([](Karte_QPSK_PAL& e) { e.Read(); });
    Details(0);
    const CardRecord& c = Card(0, 0);
    EXPECT_EQ(c.Ansi(TextField{894, 21}), "PID 2345 - eng");
    EXPECT_EQ(c.Ansi(TextField{873, 21}), "fra");
}

// The radio receiver's RDS dialog finds a programme-service name of eight
// characters at most: the programme's name where none is stored, a longer
// stored text cut after eight.
TEST_F(SingleDvbReceiversTest, RdsDialogFindsANameOfEightCharacters) {
    const struct {
        const char* stored;
        const char* found;
    } cases[] = {
        {"", "Deutschl"},
        {"Klassikradio Extra", "Klassikr"},
    };
    std::string found;
    // The hook stands in for the RDS dialog. It reads the record at the moment the dialog would
    // open, because that is when the shortened name has to be in place.
    cards::SetRdsInformationHook([&found](ui::Window*, const cards::RdsDialogRequest&) {
        found = Card(0, 0).Ansi(TextField{915, 21});
        return ui::IDOK;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CardRecord& r = Prepare(0, 102);
        r.SetAnsi(CardRecord::kServiceName, "Deutschlandfunk");
        r.SetAnsi(TextField{915, 21}, c.stored);
        // Emptied before each pass, so a dialog that does not open cannot pass with the name left
        // from the case before.
        found.clear();
        NextRun<Karte_QPSK_PAL>([](Karte_QPSK_PAL& e) { e.SendNotify(IDC_QPSK_RDS, ui::Notify::Clicked); });
        Details(0);
        EXPECT_EQ(found, c.found);
    }
    // The hook refers to the local variable found, so it has to be removed before the test
    // returns.
    cards::SetRdsInformationHook(nullptr);
}

TEST_F(SingleDvbReceiversTest, ProgrammingAsksForASearchOncePerRun) {
    // In the first slot and in another: each card's own status decides.
    for (auto [type, slot] : {std::pair{105, 0}, std::pair{104, 0}, std::pair{105, 3}, std::pair{104, 3}}) {
        SCOPED_TRACE(testing::Message() << "type " << type << " slot " << slot);
        Prepare(slot, type);
        Card0(slot).programmes = {Programme("Eins")};   // none selected: the card reports bit 2
        // The desk of sent commands keeps counting through all four passes, so the writes of one
        // pass are taken as a difference.
        const int writesBefore = CountCommand(CmdWriteCard);
        // Both editors derive from SingleDvbReceiver, so the steps are written once against the
        // base class and handed to whichever editor the type opens.
        std::function<void(SingleDvbReceiver&)> run = [](SingleDvbReceiver& e) {
            e.Program();
            e.Program();   // asks no more
            EXPECT_EQ(e.GetItemText(cards::IDC_CARD_PHASE), QString());
        };
        if (type == 105) NextRun<Karte_DVBT_PAL>([run](Karte_DVBT_PAL& e) { run(e); });
        else NextRun<Karte_QPSK_PAL>([run](Karte_QPSK_PAL& e) { run(e); });
        desktop.ExpectMessageBox(kPrompt, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
        Details(slot);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        // Both calls to Program write the record; the second merely leaves out the prompt.
        EXPECT_EQ(CountCommand(CmdWriteCard) - writesBefore, 2);
    }
    // The options reach the card with the record: block 1 in 12 bytes, block 2, TV norm.
    EXPECT_EQ(CallsOf(Installed(0), 0x21).size(), 2u);
    Prepare(0, 105);
    NextRun<Karte_DVBT_PAL>([](Karte_DVBT_PAL& e) {
        e.ChannelSearch();
        e.Combo(IDC_RX_PROGRAMME).ShowDropDown(false);
        e.Program();   // after a search: no prompt
    });
    // This card has no programmes, so the search may report that it found nothing. The box is
    // allowed and not demanded, since the test is about the missing prompt.
    desktop.AllowMessageBox(kNothingFound, ui::IDOK);
    Details(0);
    const auto block1 = CallsOf(Installed(0), 0x23);
    // Asserted and not just expected, because the next check reads the first element.
    ASSERT_EQ(block1.size(), 1u);
    EXPECT_EQ(block1[0].size(), 12u);
    EXPECT_EQ(CallsOf(Installed(0), 0x25).size(), 1u);
}

// Programming ends with the status box in its short form on the DVB-S to
// FM and PAL cards (nothing below code 15), in the full form on the DVB-T/C/S
// to PAL cards; a read afterwards shows the full form on both.
TEST_F(SingleDvbReceiversTest, ProgrammingEndsWithTheStatusFormOfTheEditor) {
    const struct {
        int type;
        const char* code;
        const char* shortText;
    } cases[] = {{105, "00", "OK"}, {107, "00", "OK"}, {104, "", ""}, {102, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Prepare(0, c.type);
        Card0().programmes = {Programme("Eins")};
        // A current programme is set so that the prompt for a channel search does not get in the
        // way of the status check.
        Card0().current = 1;
        std::function<void(SingleDvbReceiver&)> run = [&c](SingleDvbReceiver& e) {
            e.Program();
            EXPECT_EQ(e.GetItemText(IDC_RX_STATUS_CODE), QString::fromLatin1(c.code));
            EXPECT_EQ(e.GetItemText(IDC_RX_STATUS_SHORT), QString::fromLatin1(c.shortText));
            e.Read();
            EXPECT_EQ(e.GetItemText(IDC_RX_STATUS_CODE), "00");
            EXPECT_EQ(e.GetItemText(IDC_RX_STATUS_SHORT), "OK");
        };
        // In this table the types from 105 up open the DVB-T editor and those below open the QPSK
        // editor.
        if (c.type >= 105) NextRun<Karte_DVBT_PAL>([run](Karte_DVBT_PAL& e) { run(e); });
        else NextRun<Karte_QPSK_PAL>([run](Karte_QPSK_PAL& e) { run(e); });
        Details(0);
    }
}

TEST_F(SingleDvbReceiversTest, DecliningAnotherInstalledTypeRestoresTheRecord) {
    // The record is planned as type 102 while the simulated card in the slot is a 104.
    CardRecord& c = Prepare(0, 102, 104);
    c.SetAnsi(CardRecord::kServiceName, "Radio");
    c.SetU8(CardRecord::kOutputFrequency, 0x50);
    c.SetU8(CardRecord::kInputIndex, 5);
    // A copy, because c refers to the live record that Read may overwrite before the question is
    // answered.
    const CardRecord before = c;
    NextRun<Karte_QPSK_PAL>([](Karte_QPSK_PAL& e) {
        e.Read();
        EXPECT_TRUE(e.IsModalRunning());
    });
    desktop.ExpectMessageBox(QStringLiteral("Der ausgewählte Kartentyp entspricht nicht"), ui::IDNO);
    Details(0);
    // The full record is compared, so a single field left over from the declined card would fail
    // the test.
    EXPECT_EQ(std::memcmp(before.Bytes(), c.Bytes(), sizeof(CardRecord)), 0);
    // The hardware list keeps the type actually found, 104; declining restores the plan and not
    // the finding.
    EXPECT_EQ(g_hardwareInfo[0].U8(HardwareInfo::CardEntry(0)), 104);
}

TEST_F(SingleDvbReceiversTest, EditedRecordsSurviveSaveAndLoadByteForByte) {
    CardRecord& cable = Prepare(0, 106);
    CardRecord& radio = Prepare(1, 102);
    NextRun<Karte_DVBT_PAL>([](Karte_DVBT_PAL& e) {
        e.SetItemText(IDC_DVBT_PACKAGE_EDIT, QStringLiteral("Kabelpaket"));
        e.SetItemText(IDC_DVBT_CABLE_RATE, QStringLiteral("6900"));
        e.Combo(IDC_DVBT_MODULATION).SetCurSel(4);
        e.Combo(IDC_RX_TV_NORM).SetCurSel(1);
        e.OnOK();
    });
    Details(0);
    NextRun<Karte_QPSK_PAL>([](Karte_QPSK_PAL& e) {
        e.SetItemText(IDC_QPSK_IF_FREQUENCY, QStringLiteral("1234"));
        e.SetItemText(IDC_QPSK_SYMBOL_RATE, QStringLiteral("27,5"));
        e.SetItemText(IDC_RX_OUTPUT_FREQUENCY, QStringLiteral("99,60"));
        e.OnOK();
    });
    Details(1);
    // 6900 is stored with the low pair 00 first, so the second byte is 0x69. The 27,5 of the radio
    // card is kept as 2750 and gives 0x27 in the same place.
    EXPECT_EQ(cable.U8(CardRecord::kInputSymbolRate + 1), 0x69);
    EXPECT_EQ(cable.U8(CardRecord::kOutputModulation), 4);
    EXPECT_EQ(radio.U8(CardRecord::kInputSymbolRate + 1), 0x27);
    // Copies are needed because both names refer to live records, and the comparison further down
    // must hold against the state before saving.
    const CardRecord savedCable = cable, savedRadio = radio;

    // A fatal failure in a helper ends just the helper. This macro ends the test as well, so
    // nothing is compared after a failed save.
    ASSERT_NO_FATAL_FAILURE(test::SaveAndReopenProject(dir.FilePath(QStringLiteral("Empfaenger.m16"))));
    EXPECT_EQ(std::memcmp(savedCable.Bytes(), Card(0, 0).Bytes(), sizeof(CardRecord)), 0);
    EXPECT_EQ(std::memcmp(savedRadio.Bytes(), Card(0, 1).Bytes(), sizeof(CardRecord)), 0);
    // Opening and closing the editors changes nothing more.
    NextRun<Karte_DVBT_PAL>([](Karte_DVBT_PAL& e) { e.OnOK(); });
    Details(0);
    NextRun<Karte_QPSK_PAL>([](Karte_QPSK_PAL& e) { e.OnOK(); });
    Details(1);
    EXPECT_EQ(std::memcmp(savedCable.Bytes(), Card(0, 0).Bytes(), sizeof(CardRecord)), 0);
    EXPECT_EQ(std::memcmp(savedRadio.Bytes(), Card(0, 1).Bytes(), sizeof(CardRecord)), 0);
}

// A card given the plant's carriers finds a signal only where its record
// tunes it to one of them, frequency and symbol rate; without carriers every
// tuning finds one. The read record reports it in its status byte (+39).
TEST_F(SingleDvbReceiversTest, TheCardLocksOnlyOnACarrierOfThePlant) {
    struct Case {
        bool carriers;
        int frequency, symbolRate;
        bool signal;
    } cases[] = {
        {true, 1194, 2750, true},   // a transponder of the plant
        {true, 99, 2750, false},    // no carrier there
        {true, 1194, 2200, false},  // the right frequency at another rate
        {true, 3460, 6900, true},   // the cable feed
        {false, 99, 2750, true},    // a card without carriers finds every tuning
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frequency << " " << c.symbolRate << " " << c.carriers);
        Prepare(0, 104);
        Card0().current = 1;
        Card0().programmes = {Programme("Eins")};
        receivers->carriers.clear();
        if (c.carriers) receivers->carriers = {{1194, 2750}, {3460, 6900}};
        sim::SimCard& card = Installed(0);
        // The payload starts at +36 of the record, as its index 6 is +42. Index 1 is thus the
        // frequency at +37 and index 4 the symbol rate at +40, with the status byte at +39 between
        // them.
        PutBcdWord(card, 1, c.frequency);
        PutBcdWord(card, 4, c.symbolRate);
        // The read goes straight over the bus without an editor, so the result depends on the
        // simulated card and the transfer alone.
        ASSERT_EQ(BusTransact(nullptr, CmdReadCard, 0, 0, nullptr, 1), ResOk);
        // Bit 1 set means no signal, the same code 0x02 that the status texts show as "Kein
        // Eingangssignal!".
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kVariant) & 0x02, c.signal ? 0 : 0x02);
    }
}

// A tuner finds a carrier only of a standard its search mode searches: the
// twin with a search mode in place of channel A's code rate (129) keeps it
// at +42 (0x00 DVB-S, 0xFF DVB-S2, anything else both); on a type that keeps
// a code rate there the byte searches nothing (104, DVB-S).
TEST_F(SingleDvbReceiversTest, TheSearchModeDecidesWhichStandardTheTunerFinds) {
    const auto twins = sim::DvbReceiverCard::Install(headEnd, {129});
    const sim::CarrierMeasurement dvbS2 = sim::DvbS2Carrier(7, 58, 112, 27500);
    const sim::CarrierMeasurement dvbS = sim::DvbSCarrier(3, 58, 112, 27500);
    twins->carriers = {{1019, 2750, dvbS2}, {1194, 2750, dvbS}};
    // Both simulations get the same two carriers, so the 104 and the 129 differ only in how they
    // treat the mode byte.
    receivers->carriers = twins->carriers;
    struct Case {
        // On the 129, 0x00 finds just 1194 (DVB-S), 0xFF just 1019 (DVB-S2), and 0x80 and 0x01
        // find both. The 104 finds 1194 even with 0xFF, because it does not take the byte as a
        // search mode.
        int type, frequency;
        uint8_t mode;
        bool signal;
    } cases[] = {
        {129, 1019, 0x80, true},  {129, 1194, 0x80, true},  {129, 1019, 0x00, false}, {129, 1194, 0x00, true},
        {129, 1019, 0xFF, true},  {129, 1194, 0xFF, false}, {129, 1019, 0x01, true},  {104, 1194, 0xFF, true},
        {104, 1194, 0x00, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.frequency << " " << int(c.mode));
        Prepare(0, c.type);
        sim::SimCard& card = Installed(0);
        PutBcdWord(card, 1, c.frequency);
        PutBcdWord(card, 4, 2750);
        card.payload[6] = c.mode;   // +42
        ASSERT_EQ(BusTransact(nullptr, CmdReadCard, 0, 0, nullptr, 1), ResOk);
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kVariant) & 0x02, c.signal ? 0 : 0x02);
    }
}

}  // namespace
