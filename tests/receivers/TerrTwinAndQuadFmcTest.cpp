// The terrestrial twin and four-channel FM converter editors end to end, the
// twin DVB-to-PAL read cycle, and the edits of all three through a saved and
// reopened project file.
#include <algorithm>
#include <cstring>

#include "TwinConverterTestSupport.h"
#include "cards/receivers/Karte_DVB_PAL_Twin_Sheet.h"
#include "cards/receivers/Karte_Quad_FMC_Sheet.h"
#include "cards/receivers/Karte_Terr_Twin_Sheet.h"
#include "cards/common/CardDialogHooks.h"
#include "cards/common/OutputTab.h"
#include "harness/ProjectRoundTrip.h"
#include "model/TvNorm.h"

namespace {

using receiverstest::TwinConverterTest;
using Terr = Karte_Terr_Twin_Sheet;
using Fmc = Karte_Quad_FMC_Sheet;

// Each test follows one pattern: `Prepare` puts a card type into a slot and hands back its record,
// `NextRun` registers what the next editor of that class will do, and `Details` then opens the
// editor. The lambda runs inside `Details`, so message boxes and dialogs may still be announced
// between the two calls, and the record is checked after `Details` returns.
class TerrTwinAndQuadFmcTest : public TwinConverterTest {
protected:
    // Compares the first label column only and gives -1 for a label the raster lacks, so a caller
    // has to check the result before using it as a row.
    static int RasterRow(const char* label) {
        for (int r = 0; r < g_tvChannelCount; ++r)
            if (std::strcmp(g_tvChannelTable[static_cast<size_t>(r)].label, label) == 0) return r;
        return -1;
    }
    // A reference into the simulated card, so a test can change what the card reports while an
    // editor is open.
    sim::FmTentrixCard::State& Fm(int slot = 0) { return fmCards->StateOf(Installed(slot)); }
};

// --- Terrestrial twins -------------------------------------------------------------------------

TEST_F(TerrTwinAndQuadFmcTest, TerrestrialTabsByType) {
    // 160 and 161 differ in the filter alone, while 109 has a single page, which is still reached
    // as `pageA`.
    const struct {
        int type;
        QStringList tabs;
        bool filter;
    } cases[] = {{109, {"Parameter"}, false}, {160, {"Kanal A", "Kanal B"}, false}, {161, {"Kanal A", "Kanal B"}, true}};
    for (const auto& c : cases) {
        Prepare(0, c.type);
        NextRun<Terr>([&c](Terr& e) {
            QStringList tabs;
            for (int i = 0; i < e.Sheet().GetPageCount(); ++i) tabs << e.Sheet().GetPageTitle(i);
            EXPECT_EQ(tabs, c.tabs);
            EXPECT_EQ(e.pageA.Item(IDC_TT_FILTER)->IsVisible(), c.filter);
        });
        Details(0);
    }
}

TEST_F(TerrTwinAndQuadFmcTest, TerrestrialStoresFrequenciesAttenuationAndTheWholeFlagByte) {
    // The word holds tenths of a MHz as four BCD digits, high pair in byte 28 and low pair in byte
    // 27. "47,5" is 475 tenths, so 0x04 and 0x75. "474" without a decimal gives the same 4740 as
    // "474,0".
    const struct {
        const char* text;
        uint8_t high, low;
    } inputs[] = {{"47,5", 0x04, 0x75}, {"474", 0x47, 0x40}, {"474,0", 0x47, 0x40}};
    for (const auto& in : inputs) {
        CardRecord& c = Prepare(0, 160);
        // Every bit except 0x10 starts set. The store has to build the byte anew for the later
        // check to find exactly 0x20; a store that merely changed single bits would leave others
        // behind.
        c.SetU8(29, 0xEF);
        NextRun<Terr>([&in](Terr& e) {
            e.pageA.SetItemText(IDC_TT_FREQUENCY, QString::fromUtf8(in.text));
            // Place 5 on page A ends as 12 in byte 40 with bit 0 of byte 41 set. Place 0 on page B
            // ends as 0 in byte 842 with bit 0 of byte 843 clear.
            e.pageA.Combo(IDC_TT_AGC).SetCurSel(5);
            e.pageB.Combo(IDC_TT_AGC).SetCurSel(0);
            e.OnOK();
        });
        Details(0);
        EXPECT_EQ(c.U8(28), in.high) << in.text;
        EXPECT_EQ(c.U8(27), in.low) << in.text;
        EXPECT_EQ(c.U8(40), 12);
        EXPECT_EQ(c.U8(41) & 0x01, 0x01);
        EXPECT_EQ(c.U8(842), 0);
        EXPECT_EQ(c.U8(843) & 0x01, 0);
        EXPECT_EQ(c.U8(29), 0x20);   // PAL kept, channel on, the other bits gone
    }
}

TEST_F(TerrTwinAndQuadFmcTest, TerrestrialInputChannelAndModeChange) {
    // "K 21" gives 474,0 MHz and 8 MHz in DVB mode, 471,2 MHz in PAL mode.
    Prepare(0, 160);
    NextRun<Terr>([](Terr& e) {
        Choose(e.pageA.Combo(IDC_TT_INPUT_CHANNEL), QStringLiteral("K 21"));
        Tick(e);
        EXPECT_EQ(e.pageA.GetItemText(IDC_TT_FREQUENCY), "474,0");
        EXPECT_EQ(Selected(e.pageA.Combo(IDC_TT_BANDWIDTH)), "8 MHz");
        // A chosen input channel fixes the frequency, so the field is locked against typing.
        EXPECT_FALSE(e.pageA.Item(IDC_TT_FREQUENCY)->IsEnabled());
        // The mode is set here with `SetCurSel`, not `SelectByUser` as further down, and the test
        // stores the pages and refills the channel list itself. 0x20 is the flag bit that stands
        // for PAL in byte 29.
        e.pageB.Combo(IDC_TT_MODE).SetCurSel(1);
        e.StorePages();
        e.pageB.RefillInputChannels(0x20);
        Choose(e.pageB.Combo(IDC_TT_INPUT_CHANNEL), QStringLiteral("K 21"));
        Tick(e);
        EXPECT_EQ(e.pageB.GetItemText(IDC_TT_FREQUENCY), "471,2");
    });
    Details(0);

    // DVB to PAL with the output at 474,0 MHz: K 21 at 471,2 MHz.
    CardRecord& c = Prepare(0, 160);
    // 4740 is 474,0 MHz in tenths. The record and the page's output field start with the same
    // frequency, so the new name and frequency can come only from the mode change.
    c.SetBcd(36, IntToBcdWord(4740));
    NextRun<Terr>([](Terr& e) {
        e.pageA.SetItemText(IDC_TT_OUTPUT_FREQUENCY, QStringLiteral("474,0"));
        e.pageA.Combo(IDC_TT_MODE).SelectByUser(1);
        Tick(e);
        EXPECT_EQ(e.pageA.GetItemText(IDC_TT_CHANNEL_NAME), "K 21");
        EXPECT_EQ(e.pageA.GetItemText(IDC_TT_NAME_LABEL), "Programmname:");
        e.OnOK();
    });
    Details(0);
    // The name and the frequency must move together: K 21 is stored with its PAL value 4712, not
    // the 4740 put in before, and the PAL bit is set in the flag byte.
    EXPECT_EQ(c.Ansi(CardRecord::kOutputChannel), "K 21");
    EXPECT_EQ(BcdWordToInt(c.Bcd(36)), 4712);
    EXPECT_EQ(c.U8(29) & 0x20, 0x20);
}

TEST_F(TerrTwinAndQuadFmcTest, TerrestrialModeChangeKeepsTheRasterRowOnARasterWithGaps) {
    // A raster whose second row is "----" in both columns: the list leaves it
    // out, so list places and raster rows differ from there on.
    const TvChannelTable saved = g_tvChannelTable;
    // Looked up before the table is altered. More than 2 means that K 21 lies behind the row about
    // to be blanked, so its list place really shifts; it also rejects the -1 of a missing label.
    // Stopping here leaves the global table untouched.
    const int k21 = RasterRow("K 21");
    ASSERT_GT(k21, 2);
    // Both columns have to be blanked, since the row is left out of the list only when neither
    // mode has a channel in it.
    std::strcpy(g_tvChannelTable[1].label, "----");
    std::strcpy(g_tvChannelTable[1].label2, "----");
    Prepare(0, 160);
    NextRun<Terr>([](Terr& e) {
        Choose(e.pageA.Combo(IDC_TT_INPUT_CHANNEL), QStringLiteral("K 21"));
        Tick(e);
        e.pageA.Combo(IDC_TT_MODE).SelectByUser(1);
        Tick(e);
        // The refilled list must select by raster row. Taking the old list place for a row, or the
        // reverse, would land on a neighbouring channel. The frequency then changes from the DVB
        // value 474,0 to the PAL value 471,2 of the same channel.
        EXPECT_EQ(Selected(e.pageA.Combo(IDC_TT_INPUT_CHANNEL)), "K 21");
        EXPECT_EQ(e.pageA.GetItemText(IDC_TT_FREQUENCY), "471,2");
        e.OnOK();
    });
    Details(0);
    EXPECT_EQ(BcdWordToInt(Card(0, 0).Bcd(27)), 4712);
    // The raster is global, so the copy goes back for the tests that follow. The checks before
    // this line are `EXPECT`s, which do not leave the test early and skip it.
    g_tvChannelTable = saved;
}

// A mode chosen on channel A's page stores both pages, which names channel
// B's output anew from its frequency: page B shows at once what is stored.
TEST_F(TerrTwinAndQuadFmcTest, AModeChosenOnPageAShowsChannelBsOutputAsStored) {
    CardRecord& c = Prepare(0, 160);
    c.SetAnsi(CardRecord::kOutputChannelB, "K 21");
    // 475,5 MHz is neither the 474,0 nor the 471,2 MHz of K 21, so the stored name and frequency
    // disagree on purpose and naming the output anew gives a different text.
    c.SetBcd(CardRecord::kOutputFrequencyB, IntToBcdWord(4755));
    NextRun<Terr>([&c](Terr& e) {
        // The opening shows the record's name as it is; only the store triggered by the mode
        // change replaces it.
        ASSERT_EQ(e.pageB.GetItemText(IDC_TT_CHANNEL_NAME), "K 21");
        e.pageA.Combo(IDC_TT_MODE).SelectByUser(1);
        Tick(e);
        // Without a changed name in the record the next comparison would prove nothing, because
        // page and record would still agree on "K 21". The record is read while the editor is
        // open, before `OnOK`.
        ASSERT_NE(c.Ansi(CardRecord::kOutputChannelB), "K 21");
        EXPECT_EQ(e.pageB.GetItemText(IDC_TT_CHANNEL_NAME), c.Text(CardRecord::kOutputChannelB));
        EXPECT_EQ(e.pageB.GetItemText(IDC_TT_OUTPUT_FREQUENCY), "475,5");
        // The output frequency can be typed only for a channel named "frei"; for a named channel
        // it is locked.
        EXPECT_EQ(e.pageB.Item(IDC_TT_OUTPUT_FREQUENCY)->IsEnabled(), c.Ansi(CardRecord::kOutputChannelB) == "frei");
        e.OnOK();
    });
    Details(0);
}

// --- Four-channel FM converter -----------------------------------------------------------------

TEST_F(TerrTwinAndQuadFmcTest, FmConverterFrequenciesDeviationAndChannelBits) {
    CardRecord& c = Prepare(0, 162);
    // Each channel byte with other bits of its own beside the off bit.
    c.SetU8(29, 0x10 | 0x21);
    c.SetU8(835, 0x10 | 0x46);
    NextRun<Fmc>([](Fmc& e) {
        EXPECT_EQ(g_outputTab, 0);
        e.inputPage.SetItemText(kFmcInputs[0].frequency, QStringLiteral("87,50"));
        e.inputPage.SetItemText(kFmcInputs[1].frequency, QStringLiteral("100,50"));
        // Place 0 is stored as 58 and the last place, 36, as 22. Steps of one from 58 down to 22
        // give just these 37 entries.
        ui::ComboBox& first = e.outputPage.Combo(kFmcOutputs[0].deviation);
        ASSERT_EQ(first.GetCount(), 37);
        first.SetCurSel(0);
        ui::ComboBox& second = e.outputPage.Combo(kFmcOutputs[1].deviation);
        second.SetCurSel(second.GetCount() - 1);
        e.outputPage.CheckButton(kFmcOutputs[1].active, 0);
        e.OnOK();
    });
    Details(0);
    EXPECT_EQ(c.U8(28), 0x87);
    EXPECT_EQ(c.U8(27), 0x50);
    // 100,50 MHz has five digits but the word holds four, so the leading 1 is dropped and 0x0050
    // is stored. The band from 87,50 to 108,00 has no 0,50, so the second run can show "100,50"
    // again without doubt.
    EXPECT_EQ(c.U8(41), 0x00);
    EXPECT_EQ(c.U8(40), 0x50);
    // Outputs 1 and 2 keep their deviation twice, in bytes 287 and 291 and in the copies 35 and
    // 841; a store has to write both places.
    EXPECT_EQ(c.U8(287), 58);
    EXPECT_EQ(c.U8(35), 58);
    EXPECT_EQ(c.U8(291), 22);
    EXPECT_EQ(c.U8(841), 22);
    // Switching output 2 off is recorded as bit 0x80 of byte 290 and of its copy, byte 840. It
    // does not bring back the 0x10 of byte 835, which is cleared like that of byte 29.
    EXPECT_EQ(c.U8(290) & 0x80, 0x80);
    EXPECT_EQ(c.U8(840) & 0x80, 0x80);
    EXPECT_EQ(c.U8(29), 0x21);    // the off bit cleared, each byte's other bits kept
    EXPECT_EQ(c.U8(835), 0x46);
    // A second opening reads the fields from the record alone, which shows that loading undoes
    // exactly what the store did.
    NextRun<Fmc>([](Fmc& e) {
        EXPECT_EQ(e.inputPage.GetItemText(kFmcInputs[0].frequency), "87,50");
        EXPECT_EQ(e.inputPage.GetItemText(kFmcInputs[1].frequency), "100,50");
        EXPECT_EQ(e.outputPage.Combo(kFmcOutputs[0].deviation).GetCurSel(), 0);
        EXPECT_FALSE(e.outputPage.IsButtonChecked(kFmcOutputs[1].active));
    });
    Details(0);
}

TEST_F(TerrTwinAndQuadFmcTest, FmConverterRefusesFrequenciesOutsideTheFmBand) {
    // Low digit pair of each input's and output's frequency word; outputs 1
    // and 2 are shown from their copies.
    static constexpr size_t kInputWord[4] = {27, 40, 833, 842};
    static constexpr size_t kOutputWord[4] = {288, 292, 296, 300};
    static constexpr size_t kOutputCopy[2] = {36, 848};
    // Joins the two bytes so that the result reads like the digits: 0x87 above 0x50 becomes
    // 0x8750.
    auto word = [](const CardRecord& c, size_t low) { return c.U8(low + 1) << 8 | c.U8(low); };
    struct Case {
        bool output;
        int index;
        const char* text;
        int stored;   // the word as BCD digits; -1: refused
    };
    // Both ends of the band are accepted and the nearest values outside are refused. 108,00 MHz is
    // 10800 without the comma, and losing its leading 1 leaves 0x0800. "0088" is read as 88,00 MHz
    // and stored as 0x8800.
    const Case cases[] = {
        {false, 0, "87,5", 0x8750}, {false, 3, "108,0", 0x0800}, {true, 1, "87,50", 0x8750}, {true, 3, "108,00", 0x0800},
        {false, 2, "87,4", -1},     {false, 1, "108,1", -1},     {true, 0, "87,49", -1},     {true, 3, "108,1", -1},
        {false, 0, "200", -1},      {true, 2, "", -1},
        // A leading zero is no digit: the band check and the store read the same number.
        {false, 1, "087,5", 0x8750}, {true, 0, "0088", 0x8800},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.output ? "Ausgang " : "Eingang ") + std::to_string(k.index + 1) + " " + k.text);
        CardRecord& c = Prepare(0, 162);
        // All inputs, outputs and copies start at a valid 90,00 MHz. Only the field under test can
        // then cause a refusal, and a refused store is recognised by the word still being 0x9000.
        for (size_t low : {27, 40, 833, 842, 288, 292, 296, 300, 36, 848}) {
            c.SetU8(low, 0x00);
            c.SetU8(low + 1, 0x90);   // 90,00 MHz
        }
        const bool refused = k.stored < 0;
        NextRun<Fmc>([&](Fmc& e) {
            cards::CardEditorPage& page = k.output ? static_cast<cards::CardEditorPage&>(e.outputPage) : e.inputPage;
            e.Sheet().SetActivePage(k.output ? 0 : 1);
            page.SetItemText(k.output ? kFmcOutputs[k.index].frequency : kFmcInputs[k.index].frequency, QString::fromLatin1(k.text));
            // The box has to be announced before `OnOK`, which raises it. Its number counts from 1
            // while the case index counts from 0.
            if (refused)
                desktop.ExpectMessageBox(QStringLiteral("Die Frequenz von %1 %2 ist ungültig!\n\nGültige Eingaben: 87,50 bis 108,00 MHz")
                                             .arg(k.output ? "Ausgang" : "Eingang")
                                             .arg(k.index + 1),
                                         QStringLiteral("Fehleingabe!"), ui::MB_OK);
            e.OnOK();
            // A refusal keeps the editor open so that the entry can be corrected; an accepted
            // store closes it.
            EXPECT_EQ(e.IsModalRunning(), refused);
            if (refused) {
                // The editor must bring the page with the wrong field to the front, otherwise the
                // user could be looking at the other one.
                EXPECT_EQ(e.Sheet().GetActivePage(), &page);
            }
        });
        Details(0);
        const size_t low = k.output ? kOutputWord[k.index] : kInputWord[k.index];
        EXPECT_EQ(word(c, low), refused ? 0x9000 : k.stored);
        // The copy follows its word in both outcomes: changed together or left together at 0x9000.
        // A copy left behind would be displayed at the next opening.
        if (k.output && k.index < 2) {
            EXPECT_EQ(word(c, kOutputCopy[k.index]), refused ? 0x9000 : k.stored);
        }
    }

    // A refused store ends the program cycle before anything goes out.
    Prepare(0, 162);
    // `Program` stores the pages first, so the same check applies. The empty phase text and the
    // running editor show that the cycle stopped without getting stuck halfway.
    NextRun<Fmc>([this](Fmc& e) {
        e.outputPage.SetItemText(kFmcOutputs[3].frequency, QStringLiteral("108,1"));
        desktop.ExpectMessageBox(QStringLiteral("Die Frequenz von Ausgang 4 ist ungültig!"), QStringLiteral("Fehleingabe!"), ui::MB_OK);
        e.Program();
        EXPECT_EQ(e.GetItemText(cards::IDC_CARD_PHASE), QString());
        EXPECT_TRUE(e.IsModalRunning());
    });
    Details(0);
    EXPECT_TRUE(headEnd.requests.empty());
}

// A PAL receiver's row changed to the FM quad: the receiver's 1194 MHz,
// 27500 kS/s and 487,2 MHz would be the quad's inputs 11,94, 27,50 and
// 48,72 MHz. The quad starts as a new card, and its editor programs it.
TEST_F(TerrTwinAndQuadFmcTest, AQuadChosenForAPalReceiverProgramsWhatItsEditorAccepts) {
    CardRecord& c = Prepare(0, 104, 162);
    c.SetBcd(CardRecord::kInputFrequency, IntToBcdWord(1194));
    c.SetBcd(CardRecord::kInputSymbolRate, IntToBcdWord(2750));
    c.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(4872));
    Choose(dlg.TypeCombo(0), QStringLiteral("FM-Quad 162"));
    ASSERT_EQ(c.U8(CardRecord::kCardType), 162);
    NextRun<Fmc>([](Fmc& e) {
        // If the old bytes had been kept, input 1 would read 1194 as 11,94 MHz, outside the band,
        // and `Program` would be refused.
        for (int i = 0; i < 4; ++i) EXPECT_NE(e.inputPage.GetItemText(kFmcInputs[i].frequency), QStringLiteral("11,94"));
        e.Program();
        EXPECT_TRUE(e.IsModalRunning());
    });
    // Counted before the run, so that the loop below looks only at boxes raised by this editor.
    // Other boxes may appear; one with the caption for wrong entries fails the test.
    const size_t boxes = desktop.Boxes().size();
    Details(0);
    for (size_t i = boxes; i < desktop.Boxes().size(); ++i)
        EXPECT_FALSE(desktop.Boxes()[i].caption == QStringLiteral("Fehleingabe!")) << desktop.Boxes()[i].text.toStdString();
    EXPECT_EQ(CountCommand(0x03), 1) << "the card record was programmed";
}

TEST_F(TerrTwinAndQuadFmcTest, FmConverterLongNamesStayUnlessTyped) {
    CardRecord& c = Prepare(0, 162);
    // Twenty characters fill the 21-byte field up to its terminator, more than the page will show.
    c.SetAnsi(TextField{88, 21}, "Ein sehr langer Name");
    c.SetAnsi(TextField{109, 21}, "Noch ein langer");
    NextRun<Fmc>([](Fmc& e) {
        // A name too long for the page appears as an empty field. Storing that untouched field
        // must not wipe the name, which is why the record is compared again after `OnOK`; the
        // typed "Kurz" does replace the long name of input 4.
        EXPECT_EQ(e.inputPage.GetItemText(kFmcInputs[2].name), QString());
        e.inputPage.SetItemText(kFmcInputs[3].name, QStringLiteral("Kurz"));
        e.inputPage.SetItemText(kFmcInputs[0].name, QStringLiteral("Antenne"));
        e.OnOK();
    });
    Details(0);
    EXPECT_EQ(c.Ansi(TextField{88, 21}), "Ein sehr langer Name");
    EXPECT_EQ(c.Ansi(TextField{109, 21}), "Kurz");
    // The name of input 1 is stored in two places, the card's own name and the 21-byte field at
    // 46, and both have to follow.
    EXPECT_EQ(c.Ansi(CardRecord::kName), "Antenne");
    EXPECT_EQ(c.Ansi(TextField{46, 21}), "Antenne");
}

TEST_F(TerrTwinAndQuadFmcTest, FmConverterImportsRdsNamesOfTheInputsThatHaveThem) {
    for (int answer : {ui::IDNO, ui::IDYES}) {
        Prepare(0, 162);
        // Inputs 2 and 4 send no name and must not be listed. The long name is cut to twelve
        // characters, "Bayern 3 Ext", in the question as well as in the field.
        Fm().rdsNames = {"Antenne", "", "Bayern 3 Extra Lang", ""};
        NextRun<Fmc>([answer](Fmc& e) {
            // An existing name tells the two answers apart: No has to leave "alt" in place, Yes
            // overwrites it with "Antenne".
            e.inputPage.SetItemText(kFmcInputs[0].name, QStringLiteral("alt"));
            e.inputPage.SendNotify(IDC_FMC_IMPORT_RDS, ui::Notify::Clicked);
            EXPECT_EQ(e.inputPage.GetItemText(kFmcInputs[0].name), answer == ui::IDYES ? "Antenne" : "alt");
            EXPECT_EQ(e.inputPage.GetItemText(kFmcInputs[2].name), answer == ui::IDYES ? "Bayern 3 Ext" : "");
            EXPECT_EQ(e.inputPage.GetItemText(kFmcInputs[1].name), QString());
        });
        desktop.ExpectMessageBox(QStringLiteral("Die RDS-Programmnamen der folgenden Eingänge übernehmen?\n\n"
                                                "Eingang 1:  Antenne\nEingang 3:  Bayern 3 Ext\n"),
                                 QStringLiteral("Übernahme der RDS-Programmnamen"), std::nullopt, answer);
        Details(0);
    }
    // With no input supplying a name, the button gives a plain notice instead of a question.
    Prepare(0, 162);
    NextRun<Fmc>([](Fmc& e) { e.inputPage.SendNotify(IDC_FMC_IMPORT_RDS, ui::Notify::Clicked); });
    desktop.ExpectMessageBox(QStringLiteral("Es wurden keine RDS-Programmnamen im Eingangssignal gefunden!"),
                             QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
    Details(0);
}

// A card that does not answer the name requests says so, as the editor's
// cycles do, and no name changes.
TEST_F(TerrTwinAndQuadFmcTest, FmConverterImportFromACardThatDoesNotAnswerSaysSo) {
    Prepare(0, 162);
    Fm().rdsNames = {"Antenne", "", "", ""};
    NextRun<Fmc>([this](Fmc& e) {
        e.inputPage.SetItemText(kFmcInputs[0].name, QStringLiteral("alt"));
        // Set only once the editor is open, so that the opening succeeds and the name request is
        // the first thing to fail.
        Installed(0).notAnswering = true;
        desktop.ExpectMessageBox(QStringLiteral("Diese Karte ist nicht ansprechbar!"), QStringLiteral("Information!"),
                                 ui::MB_OK | ui::MB_ICONWARNING);
        e.inputPage.SendNotify(IDC_FMC_IMPORT_RDS, ui::Notify::Clicked);
        // Nothing pending means the box came up during the click itself, not at some later step of
        // the run.
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(e.inputPage.GetItemText(kFmcInputs[0].name), QStringLiteral("alt"));
    });
    Details(0);
}

TEST_F(TerrTwinAndQuadFmcTest, FmSignalQualityOfOneInput) {
    Prepare(0, 162);
    // 0x0B has three bits set, matching the three ticked boxes below, with soft mute unticked. The
    // remaining numbers appear in order as level, signal-to-noise, offset, blend and RDS errors.
    Fm().reception[2] = {0x0B, 54, 38, -3, 70, 2};
    // No flag is set but the numbers are not zero: without a lock the dialog must suppress them
    // and not show 99 as a level.
    Fm().reception[1] = {0x00, 99, 99, 9, 9, 9};
    // The clicks go to inputs 3, 2 and 1, and the dialog handlers below are used up in that same
    // order. Changing one order without the other pairs a handler with the wrong input.
    NextRun<Fmc>([](Fmc& e) {
        e.inputPage.SendNotify(kFmcInputs[2].quality, ui::Notify::Clicked);
        e.inputPage.SendNotify(kFmcInputs[1].quality, ui::Notify::Clicked);
        e.inputPage.SendNotify(kFmcInputs[0].quality, ui::Notify::Clicked);
    });
    desktop.OnModal<Bitfehler_UKW_Dlg>(IDD_BITFEHLER_UKW, [](Bitfehler_UKW_Dlg& d) {
        EXPECT_EQ(d.GetWindowText(), "Signalqualität (Eingang 3)");
        // The test fires the timer by hand, so each dialog polls exactly once and the values are
        // there to be checked without waiting.
        d.OnTimer(Bitfehler_UKW_Dlg::kTimer);
        EXPECT_TRUE(d.IsButtonChecked(IDC_UKW_LOCKED));
        EXPECT_TRUE(d.IsButtonChecked(IDC_UKW_PILOT));
        EXPECT_FALSE(d.IsButtonChecked(IDC_UKW_SOFT_MUTE));
        EXPECT_TRUE(d.IsButtonChecked(IDC_UKW_RDS));
        EXPECT_EQ(d.GetItemText(IDC_UKW_LEVEL), "54 dBµV");
        EXPECT_EQ(d.GetItemText(IDC_UKW_SN), "38 dB");
        EXPECT_EQ(d.GetItemText(IDC_UKW_OFFSET), "-3 kHz");
        EXPECT_EQ(d.GetItemText(IDC_UKW_BLEND), "70 %");
        EXPECT_EQ(d.GetItemText(IDC_UKW_RDS_ERRORS), "2 %");
        return ui::IDOK;
    });
    desktop.OnModal<Bitfehler_UKW_Dlg>(IDD_BITFEHLER_UKW, [](Bitfehler_UKW_Dlg& d) {
        d.OnTimer(Bitfehler_UKW_Dlg::kTimer);
        EXPECT_FALSE(d.IsButtonChecked(IDC_UKW_LOCKED));
        EXPECT_EQ(d.GetItemText(IDC_UKW_LEVEL), "Kein Signal!  ");
        EXPECT_EQ(d.GetItemText(IDC_UKW_SN), QString());
        return ui::IDOK;
    });
    // A failed poll ends the dialog by itself.
    desktop.OnModal<Bitfehler_UKW_Dlg>(IDD_BITFEHLER_UKW, [this](Bitfehler_UKW_Dlg& d) {
        Fm().qualityFails = true;
        d.OnTimer(Bitfehler_UKW_Dlg::kTimer);
        EXPECT_FALSE(d.IsModalRunning());
    });
    desktop.AllowMessageBox(QString(), ui::IDOK);
    Details(0);
    // One poll for each of the three dialogs, the failed one included.
    EXPECT_EQ(Fm().qualityPolls, 3);
}

TEST_F(TerrTwinAndQuadFmcTest, FmConverterReadsOnceWhenShownAfterAnAdoption) {
    Prepare(0, 162);
    // The first run adopts another type and closes; the dispatch opens the editor again.
    NextRun<Fmc>([](Fmc& e) {
        // Setting the flag and closing is what makes the dispatch open the editor again, so a
        // single `Details` call uses up both registered runs.
        g_rereadCard = 1;
        e.EndDialog(ui::IDOK);
    });
    NextRun<Fmc>([](Fmc&) { Deliver(); });
    Details(0);
    // The flag has to be used up by the second opening, or each later one would read again.
    // Exactly one record read shows that neither the first run nor a repeat added another.
    EXPECT_EQ(g_rereadCard, 0);
    EXPECT_EQ(CountCommand(0x00), 1);
    EXPECT_EQ(CallsOf(Installed(0), 0x04).size(), 4u);   // the programme assignment of the four inputs
}

// --- Twin DVB-to-PAL read ----------------------------------------------------------------------

TEST_F(TerrTwinAndQuadFmcTest, TwinPalReadTakesNamesLanguagesAndTheCiExtension) {
    PrepareTwin(0, 224, 0x20);
    sim::DvbReceiverCard::State& a = Channel(0);
    sim::DvbReceiverCard::Programme p;
    p.name = "Das Erste HD mit sehr langem Namen";
    p.audio = {{101, "deu"}, {102, "eng"}};
    a.programmes = {p};
    a.current = 1;
    a.twoAudioInfo = true;
    a.ciExtension = true;
    NextRun<Karte_DVB_PAL_Twin_Sheet>([](Karte_DVB_PAL_Twin_Sheet& e) {
        e.Read();
        EXPECT_EQ(e.GetItemText(IDC_TW_CI_LABEL), "CI-Erweiterung installiert!");
        EXPECT_EQ(Selected(e.pageA.Combo(IDC_TW_AUDIO2)), "PID 102 - eng");
    });
    Details(0);
    const CardRecord& c = Card(0, 0);
    // The field takes 21 bytes including the terminator, so the programme name is cut after twenty
    // characters.
    EXPECT_EQ(c.Ansi(TextField{852, 21}), "Das Erste HD mit seh");
    EXPECT_EQ(c.Ansi(TextField{894, 21}), "PID 101 - deu");
    EXPECT_EQ(c.Ansi(TextField{915, 21}), "PID 102 - eng");
    // The card says "???"; the page shows it as the stored text, with the spelling of its list.
    EXPECT_EQ(c.Ansi(TextField{873, 21}), "keine /no");
    EXPECT_EQ(c.U8(414), 'e');
    EXPECT_EQ(c.U8(1161), 1);
}

// --- Read, program and the RDS seam ---------------------------------------------------------

TEST_F(TerrTwinAndQuadFmcTest, ReadAndProgramReachTheCard) {
    for (int type : {160, 162}) {
        SCOPED_TRACE(type);
        Prepare(0, type);
        Installed(0).status = {0x02, 0x00, 0, 0};
        if (type == 160) {
            NextRun<Terr>([](Terr& e) {
                // The name is typed after the read, which would otherwise replace it, and `OnOK`
                // is never called. Finding "Regional" in the record afterwards shows that
                // `Program` stores the pages by itself.
                e.Read();
                EXPECT_EQ(e.pageA.GetItemText(IDC_TT_STATUS_CODE), "02");
                e.pageB.SetItemText(IDC_TT_NAME, QStringLiteral("Regional"));
                e.Program();
                EXPECT_EQ(e.GetItemText(cards::IDC_CARD_PHASE), QString());
            });
        } else {
            NextRun<Fmc>([](Fmc& e) {
                e.Read();
                e.Program();
                EXPECT_EQ(e.GetItemText(cards::IDC_CARD_PHASE), QString());
            });
        }
        Details(0);
        const auto frames = Frames();
        // The record; the converter's program also reads the unit's records into its scratch copy.
        EXPECT_EQ(std::count(frames.begin(), frames.end(), std::pair{1, 0x00}), type == 162 ? 2 : 1);
        EXPECT_EQ(std::count(frames.begin(), frames.end(), std::pair{1, 0x03}), 1);
        if (type == 160) {
            EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kNameB), "Regional");
        } else {
            EXPECT_EQ(CallsOf(Installed(0), 0x03).size(), 4u);   // the programme assignment of the four inputs
        }
    }
}

// Programming ends with the card's status read, which each input and output
// shows at once: a status that changed since the opening is not left as it was.
TEST_F(TerrTwinAndQuadFmcTest, FmConverterShowsTheStatusReadAfterProgramming) {
    Prepare(0, 162);
    Installed(0).status = {0x00, 0x00, 0x00, 0x00};
    NextRun<Fmc>([this](Fmc& e) {
        e.Read();
        EXPECT_EQ(e.inputPage.GetItemText(kFmcInputs[0].status), "OK");
        // Changed after `Read` has shown "OK", so the new texts can come only from the status read
        // that ends the programming.
        Installed(0).status = {0x02, 0x00, 0x02, 0x00};
        e.Program();
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            // Bytes 0 and 2 now hold 0x02, so channels 1 and 3 report the missing signal while 2
            // and 4 stay "OK", on the input and the output page alike.
            const char* shown = i % 2 == 0 ? "Kein Eingangssignal!" : "OK";
            EXPECT_EQ(e.inputPage.GetItemText(kFmcInputs[i].status), shown);
            EXPECT_EQ(e.outputPage.GetItemText(kFmcOutputs[i].status), shown);
        }
    });
    Details(0);
}

TEST_F(TerrTwinAndQuadFmcTest, RdsButtonsOpenTheRdsDialogForTheirChannelOrProgramme) {
    std::vector<cards::RdsDialogRequest> requests;
    // The hook takes the place of the real dialog and keeps a reference to the local vector. It is
    // therefore removed before the first `ASSERT`, which could leave the test with a hook pointing
    // at a vector that no longer exists.
    cards::SetRdsInformationHook([&requests](ui::Window*, const cards::RdsDialogRequest& r) {
        requests.push_back(r);
        return ui::IDOK;
    });
    PrepareTwin(0, 219);
    NextRun<Karte_DVB_PAL_Twin_Sheet>([](Karte_DVB_PAL_Twin_Sheet& e) {
        e.pageB.SendNotify(IDC_TW_RDS, ui::Notify::Clicked);
        Tick(e);
    });
    Details(0);
    Prepare(0, 162);
    NextRun<Fmc>([](Fmc& e) { e.outputPage.SendNotify(kFmcOutputs[2].rdsData, ui::Notify::Clicked); });
    Details(0);
    cards::SetRdsInformationHook(nullptr);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].hideProgramButton, 1);
    // Channels and programmes count from 0 in the request: page B is channel 1, and the third
    // output is programme 2.
    EXPECT_EQ(requests[0].channel, 1);
    EXPECT_EQ(requests[1].programme, 2);
}

// --- Project file ----------------------------------------------------------------------------

TEST_F(TerrTwinAndQuadFmcTest, EditedRecordsComeBackByteForByte) {
    PrepareTwin(0, 225);
    Prepare(1, 161);
    Prepare(2, 162);
    NextRun<Karte_DVB_PAL_Twin_Sheet>([](Karte_DVB_PAL_Twin_Sheet& e) {
        e.pageA.SetItemText(IDC_TW_NAME, QStringLiteral("Kabel Mux"));
        e.pageB.CheckButton(IDC_TW_TAKEOVER, 1);
        e.pageA.Combo(IDC_TW_AUDIO_MODE).SetCurSel(5);
        e.OnOK();
    });
    Details(0);
    NextRun<Terr>([](Terr& e) {
        e.pageB.SetItemText(IDC_TT_NAME, QStringLiteral("Regional"));
        e.pageB.Combo(IDC_TT_FILTER).SetCurSel(0);
        e.pageA.SetItemText(IDC_TT_FREQUENCY, QStringLiteral("506,0"));
        e.OnOK();
    });
    Details(1);
    NextRun<Fmc>([](Fmc& e) {
        e.inputPage.SetItemText(kFmcInputs[3].name, QStringLiteral("Klassik"));
        e.outputPage.CheckButton(kFmcOutputs[2].rds, 1);
        e.OnOK();
    });
    Details(2);
    CardRecord records[3];
    // Copies, not references, because the same slots are read again after the project has been
    // reopened.
    for (int s = 0; s < 3; ++s) records[s] = Card(0, s);
    // These three checks show that the edits reached the records. Without them the comparison at
    // the end would also pass for records that no editor had changed.
    EXPECT_EQ(records[0].U8(835) & 0x20, 0x20);
    EXPECT_EQ(records[1].U8(835) & 0x40, 0x40);
    EXPECT_EQ(records[2].U8(1092), 1);

    // A fatal failure inside the helper leaves only the helper. The macro ends this test too, so
    // that records from a failed reopening are not compared.
    ASSERT_NO_FATAL_FAILURE(test::SaveAndReopenProject(dir.FilePath(QStringLiteral("Kopfstelle.m16"))));
    for (int s = 0; s < 3; ++s)
        EXPECT_EQ(std::memcmp(Card(0, s).Bytes(), records[s].Bytes(), sizeof(CardRecord)), 0) << "slot " << s;
}

}  // namespace
