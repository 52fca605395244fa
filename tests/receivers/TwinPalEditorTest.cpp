// The twin DVB-to-PAL editor end to end: the pages by card type, new-card
// defaults, channel B's modes and its output following channel A, the
// status texts, the takeover and CI check (also as the planning window's
// hook), programming and the programme search on the simulated card.
#include "cards/receivers/Karte_DVB_PAL_Twin_Sheet.h"

#include <QWidget>
#include <cstring>
#include <tuple>

#include "TwinConverterTestSupport.h"
#include "cards/common/CardConversions.h"
#include "cards/receivers/DvbReceiverFunctions.h"
#include "cards/receivers/TwinPalTypes.h"
#include "harness/TypeText.h"
#include "model/TvNorm.h"
#include "planning/PlanningGlobals.h"
#include "planning/UnitReadProgram.h"

namespace {

using receiverstest::TwinConverterTest;
using Sheet = Karte_DVB_PAL_Twin_Sheet;
using sim::DvbReceiverCard;
namespace tp = cards::twinpal;

const QString kVersionMessage = QStringLiteral("Die Transportstreamübernahme von Kanal A wird erst ab der Version xx.14 unterstützt!");
const QString kCiMessage = QStringLiteral("ist nur mit der installierten CI-Erweiterung möglich!");
const QString kW5Message = QStringLiteral("Karten mit CI-Erweiterung dürfen in der Basis W-5 Twin nicht betrieben werden!");

class TwinPalEditorTest : public TwinConverterTest {
protected:
    static DvbReceiverCard::Programme Programme(const char* name, std::vector<std::pair<uint16_t, std::string>> audio = {{101, "deu"}}) {
        DvbReceiverCard::Programme p;
        p.name = name;
        p.audio = std::move(audio);
        return p;
    }
    static void Search(Sheet& e, int ch) {
        e.Page(ch).SendNotify(IDC_TW_SEARCH, ui::Notify::Clicked);
        Tick(e);
    }
    std::vector<sim::Bytes> Calls(int sub) { return CallsOf(Installed(0), sub); }
};

TEST_F(TwinPalEditorTest, PagesFollowTheFamilyTable) {
    for (int type : receiverstest::kTwinPalTypes) {
        SCOPED_TRACE(type);
        PrepareTwin(0, type);
        const tp::TypeInfo* info = tp::Find(type);
        ASSERT_NE(info, nullptr);
        NextRun<Sheet>([&](Sheet& e) {
            const bool asiOut = type == 129 || type == 217 || type == 222 || type == 223;
            EXPECT_EQ(e.Sheet().GetPageCount(), asiOut ? 3 : 2);
            EXPECT_EQ(e.Sheet().GetPageTitle(1), "Kanal B");
            Karte_DVB_PAL_Twin_Page& a = e.pageA;
            const char* inputLabel = info->input == tp::Input::Satellite ? "SAT-ZF-Freq.:"
                                     : info->input == tp::Input::Cable || info->input == tp::Input::Terrestrial
                                         ? "Eingangskanal:"
                                         : "Eingang:";
            EXPECT_EQ(a.GetItemText(IDC_TW_INPUT_LABEL), QString::fromUtf8(inputLabel));
            EXPECT_EQ(a.Item(IDC_TW_AUDIO2)->IsVisible(), info->secondAudio);
            EXPECT_EQ(a.Item(IDC_TW_FILTER)->IsVisible(), info->channelFilter && !asiOut);
            EXPECT_EQ(a.Item(IDC_TW_RDS)->IsVisible(), type == 218 || type == 219);
            EXPECT_EQ(a.Item(IDC_TW_TV_NORM)->IsVisible(), !asiOut && type != 218 && type != 219);
            EXPECT_EQ(a.Item(IDC_TW_PROGRAMME)->IsVisible(), type != 91 && type != 92);
            EXPECT_EQ(e.Item(IDC_TW_SIGNAL_QUALITY)->IsVisible(), type != 91 && type != 92);
            EXPECT_EQ(a.GetItemText(IDC_TW_SEARCH), asiOut ? "Transportstream Info" : "&Kanalsuche starten");
            EXPECT_FALSE(a.Item(IDC_TW_TAKEOVER)->IsVisible());
            EXPECT_EQ(e.pageB.Item(IDC_TW_TAKEOVER)->IsVisible(), type != 91 && type != 92);
            if (type == 91) {
                EXPECT_EQ(a.GetItemText(IDC_TW_TV_NORM_LABEL), "Video-Modulation:");
            }
            EXPECT_EQ(a.GetItemText(IDC_TW_AUDIO_LABEL), info->secondAudio ? "1. Audio:" : "Audio:");
        });
        Details(0);
    }
}

TEST_F(TwinPalEditorTest, NewCardsGetTheirDefaultsAndLevelsShowWithinTheirRange) {
    // A new DVB-C twin: 6900 kS/s, 64 QAM and level code 20 on both pages.
    PrepareTwin(0, 213);
    NextRun<Sheet>([](Sheet& e) {
        for (int ch = 0; ch < 2; ++ch) {
            EXPECT_EQ(e.Page(ch).GetItemText(IDC_TW_CABLE_RATE), "6900") << ch;
            EXPECT_EQ(Selected(e.Page(ch).Combo(IDC_TW_LOWER)), "64 QAM") << ch;
        }
        e.OnOK();
    });
    Details(0);
    EXPECT_EQ(Card(0, 0).U8(35), 20);
    EXPECT_EQ(Card(0, 0).U8(841), 20);
    EXPECT_EQ(Card(0, 0).U8(41), 0x69);

    // Type 223: the ASI byte 0x38, and the ASI page shows it.
    PrepareTwin(0, 223);
    NextRun<Sheet>([](Sheet& e) {
        EXPECT_TRUE(e.asiPage.IsButtonChecked(1750));
        EXPECT_TRUE(e.asiPage.IsButtonChecked(1757));
        EXPECT_TRUE(e.asiPage.IsButtonChecked(1762));
        EXPECT_TRUE(e.asiPage.IsButtonChecked(1764));
        e.OnOK();
    });
    Details(0);
    EXPECT_EQ(Card(0, 0).U8(34), 0x38);

    // A level code above the maximum (23 on type 213) shows list entry 3 and stores that entry.
    CardRecord& c = PrepareTwin(0, 213);
    c.SetAnsi(CardRecord::kName, "Kabel");
    c.SetU8(35, 40);
    NextRun<Sheet>([](Sheet& e) { EXPECT_EQ(e.pageA.Combo(IDC_TW_LEVEL).GetCurSel(), 3); });
    Details(0);
}

TEST_F(TwinPalEditorTest, Type129StoresTheSearchMode) {
    const std::pair<int, uint8_t> modes[] = {{0, 0x80}, {1, 0x00}, {2, 0xFF}};
    for (auto [index, code] : modes) {
        PrepareTwin(0, 129);
        NextRun<Sheet>([index = index](Sheet& e) {
            EXPECT_FALSE(e.pageA.Item(IDC_TW_CODE_RATE)->IsEnabled());
            EXPECT_EQ(Selected(e.pageA.Combo(IDC_TW_CODE_RATE)), "auto");
            e.pageA.Combo(IDC_TW_SEARCH_MODE).SetCurSel(index);
            e.OnOK();
        });
        Details(0);
        EXPECT_EQ(Card(0, 0).U8(42), code) << index;
    }
}

// The Viterbi rate of each channel of a satellite twin is the one it shows,
// "auto" (0x00) included: OK stores it unchanged.
TEST_F(TwinPalEditorTest, StoredCodeRatesAreShownAndStoredAsTheyAre) {
    for (int type : {209, 210, 211, 217, 219, 226, 228, 230}) {
        for (auto [a, b, shownA, shownB] : {std::tuple{uint8_t(0x00), uint8_t(0x23), "auto", "2/3"},
                                            std::tuple{uint8_t(0x12), uint8_t(0x00), "1/2", "auto"}}) {
            SCOPED_TRACE(std::to_string(type) + " " + shownA + " " + shownB);
            CardRecord& c = PrepareTwin(0, type);
            c.SetU8(CardRecord::kInputMode, a);
            c.SetU8(CardRecord::kInputModeB, b);
            NextRun<Sheet>([shownA = shownA, shownB = shownB](Sheet& e) {
                EXPECT_EQ(Selected(e.pageA.Combo(IDC_TW_CODE_RATE)), QString::fromLatin1(shownA));
                EXPECT_EQ(Selected(e.pageB.Combo(IDC_TW_CODE_RATE)), QString::fromLatin1(shownB));
                e.OnOK();
            });
            Details(0);
            EXPECT_EQ(Card(0, 0).U8(CardRecord::kInputMode), a);
            EXPECT_EQ(Card(0, 0).U8(CardRecord::kInputModeB), b);
        }
    }
}

// A SAT input index the list has no entry for (16 and above) shows the
// first input, and OK stores its index, on both channels.
TEST_F(TwinPalEditorTest, AnInputIndexPastTheListShowsTheFirstInputAndOkStoresIt) {
    for (uint8_t index : {uint8_t(16), uint8_t(200), uint8_t(255)}) {
        SCOPED_TRACE(int(index));
        CardRecord& c = PrepareTwin(0, 209);
        c.SetU8(CardRecord::kInputIndex, index);
        c.SetU8(CardRecord::kInputIndexB, index);
        NextRun<Sheet>([](Sheet& e) {
            EXPECT_EQ(Selected(e.pageA.Combo(IDC_TW_SECOND)), "1");
            EXPECT_EQ(Selected(e.pageB.Combo(IDC_TW_SECOND)), "1");
            e.OnOK();
        });
        Details(0);
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kInputIndex), 0);
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kInputIndexB), 0);
    }
}

TEST_F(TwinPalEditorTest, ChannelBModesAndTheOutputFollowingChannelA) {
    // Redundancy: page B shows channel A's output and cannot change it.
    CardRecord& c = PrepareTwin(0, 212);
    c.SetAnsi(CardRecord::kName, "Mux");
    c.SetU8(29, 0x80);
    c.SetBcd(36, IntToBcdWord(4740));
    c.SetAnsi(CardRecord::kOutputChannel, "K 21");
    c.SetBcd(848, IntToBcdWord(6060));
    NextRun<Sheet>([](Sheet& e) {
        EXPECT_EQ(e.pageB.GetItemText(IDC_TW_OUTPUT_FREQUENCY), "474,0");
        EXPECT_EQ(e.pageB.GetItemText(IDC_TW_CHANNEL_NAME), "K 21");
        EXPECT_EQ(Selected(e.pageB.Combo(IDC_TW_OPERATING_MODE)), "Redundanz für Kanal A");
        for (int id : {IDC_TW_ACTIVE, IDC_TW_AUDIO_MODE, IDC_TW_LEVEL, IDC_TW_TV_NORM, IDC_TW_OUTPUT_FREQUENCY})
            EXPECT_FALSE(e.pageB.Item(id)->IsEnabled()) << id;
    });
    Details(0);

    // A new mode switches channel B off at once.
    for (int mode : {1, 2}) {
        CardRecord& d = PrepareTwin(0, 212);
        d.SetAnsi(CardRecord::kName, "Mux");
        NextRun<Sheet>([mode](Sheet& e) {
            e.pageB.Combo(IDC_TW_OPERATING_MODE).SelectByUser(mode);
            Tick(e);
            EXPECT_EQ(Card(0, 0).U8(835) & 0x10, 0x10);
            EXPECT_EQ(Card(0, 0).U8(29) & 0xA0, mode == 1 ? 0x80 : 0x20);
            EXPECT_FALSE(e.pageB.IsButtonChecked(IDC_TW_ACTIVE));
        });
        Details(0);
    }

    // Channel A on "frei": page B follows with the norm's spacing, exactly.
    const int saved[3] = {g_channelSpacing[0], g_channelSpacing[1], g_channelSpacing[2]};
    const struct {
        int type;
        int spacing;
        const char* a;
        const char* b;
    } cases[] = {{212, 70, "290,0", "297,0"}, {212, 70, "300,0", "308,0"}, {212, 75, "290,0", "297,5"},
                 {228, 70, "290,0", "111,1"}, {229, 70, "290,0", "111,1"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.type);
        g_channelSpacing[0] = k.spacing;
        CardRecord& d = PrepareTwin(0, k.type);
        d.SetAnsi(CardRecord::kName, "Mux");
        NextRun<Sheet>([&k](Sheet& e) {
            EXPECT_EQ(e.Sheet().GetActiveIndex(), 0);
            // The planning row keeps the channel of the case before: A is "frei" here.
            Card(0, 0).SetAnsi(CardRecord::kOutputChannel, "frei");
            e.pageB.SetItemText(IDC_TW_OUTPUT_FREQUENCY, QStringLiteral("111,1"));
            e.pageA.SetItemText(IDC_TW_OUTPUT_FREQUENCY, QString::fromUtf8(k.a));
            Tick(e);
            EXPECT_EQ(e.pageB.GetItemText(IDC_TW_OUTPUT_FREQUENCY), QString::fromUtf8(k.b));
        });
        Details(0);
    }
    std::copy(saved, saved + 3, g_channelSpacing);
}

// Channel B follows A one channel above, in a field the user cannot type:
// A's 999,9 would put B at 1007,9, so A itself is refused with its own range.
TEST_F(TwinPalEditorTest, AnOutputWhoseFollowerWouldLeaveItsFieldIsRefusedItself) {
    CardRecord& c = PrepareTwin(0, 212);
    c.SetAnsi(CardRecord::kName, "Mux");
    c.SetAnsi(CardRecord::kOutputChannel, "frei");
    NextRun<Sheet>([](Sheet& e) {
        Card(0, 0).SetAnsi(CardRecord::kOutputChannel, "frei");
        e.pageA.SetItemText(IDC_TW_OUTPUT_FREQUENCY, QStringLiteral("999,9"));
        Tick(e);
        EXPECT_EQ(e.pageB.GetItemText(IDC_TW_OUTPUT_FREQUENCY), "1007,9");
        EXPECT_FALSE(e.pageB.Item(IDC_TW_OUTPUT_FREQUENCY)->IsEnabled());
        e.OnOK();
        EXPECT_TRUE(e.IsModalRunning());
        EXPECT_EQ(e.pageA.Widget()->focusWidget(), e.pageA.Item(IDC_TW_OUTPUT_FREQUENCY)->Widget());
        e.pageA.SetItemText(IDC_TW_OUTPUT_FREQUENCY, QStringLiteral("991,9"));
        Tick(e);
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    desktop.ExpectMessageBox(QStringLiteral("Gültige Eingaben: 0,0 bis 991,9 MHz"));
    Details(0);
    EXPECT_EQ(c.Bcd(CardRecord::kOutputFrequency), IntToBcdWord(9919));
    EXPECT_EQ(c.Bcd(848), IntToBcdWord(9999));
}

TEST(TwinPalStatusTest, StatusTextsByCodeAndChannel) {
    const struct {
        int code, channel;
        const char* codeText;
        const char* shortText;
        const char* advice;
    } cases[] = {
        {0x00, 0, "00", "OK", ""},
        {0x08, 0, "08", "Die CI-Erweiterung ist nicht kompatibel!", "Bitte tauschen Sie die CI-Erweiterung!"},
        {0x08, 1, "08", "alt", "alt"},   // bit 3 counts on channel A only
        {0x0A, 0, "0A", "Die CI-Erweiterung ist nicht kompatibel!", "Bitte tauschen Sie die CI-Erweiterung!"},
        {0x0A, 1, "0A", "Kein Eingangssignal!", "Überprüfen Sie die Einstellungen und die Anschlüsse!"},
        {0x06, 1, "06", "Kein Eingangssignal!", "Überprüfen Sie die Einstellungen und die Anschlüsse!"},
        {0x04, 0, "04", "Codiertes Eingangssignal oder Service noch nicht ausgewählt!",
         "Es ist kein decodierbares Eingangssignal vorhanden!"},
        {0x01, 1, "01", "Kanalfilter nicht gesteckt!", "Bitte stecken Sie das Kanalfilter oder deaktivieren Sie es!"},
        {0x10, 0, "10", "Hardwarefehler!", "Es liegt ein Gerätefehler vor!"},
    };
    for (const auto& c : cases) {
        QString code, advice = QStringLiteral("alt"), shortText = QStringLiteral("alt");
        tp::FormatTwinPalStatus(c.code, c.channel, code, advice, shortText);
        EXPECT_EQ(code, QString::fromUtf8(c.codeText)) << c.code;
        EXPECT_EQ(shortText, QString::fromUtf8(c.shortText)) << c.code << " " << c.channel;
        EXPECT_EQ(advice, QString::fromUtf8(c.advice)) << c.code << " " << c.channel;
    }
}

TEST_F(TwinPalEditorTest, TakeoverAndCiCheckAlsoThroughThePlanningHook) {
    const struct {
        int type;
        uint8_t software;
        bool takeover, ci;
        int device;
        bool allTypes;
        int result;
        const QString* message;
        size_t ciQueries;
    } cases[] = {
        {213, 0x13, true, true, kDeviceEightSlot, false, 2, &kVersionMessage, 0},
        {213, 0x13, false, true, kDeviceEightSlot, false, 0, nullptr, 0},   // too old to have CI at all
        {213, 0x14, true, false, kDeviceEightSlot, false, 2, &kCiMessage, 1},
        {213, 0x14, true, true, kDeviceEightSlot, false, 0, nullptr, 1},
        {228, 0x10, true, true, kDeviceEightSlot, false, 0, nullptr, 1},     // 228-230 ignore the version
        {213, 0x20, false, true, kDeviceFiveSlot, false, 2, &kW5Message, 1},
        {213, 0x20, false, true, kDeviceFiveSlot, true, 0, nullptr, 1},
        {213, 0x20, false, false, kDeviceFiveSlot, false, 0, nullptr, 1},
    };
    for (bool throughHook : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.type << " " << int(c.software) << " hook " << throughHook);
            CardRecord& r = PrepareTwin(0, c.type, c.software);
            g_hardwareInfo[0].SetU8(HardwareInfo::CardEntry(0) + 2, c.software);
            r.SetU8(835, c.takeover ? 0x20 : 0);
            Channel(0).ciExtension = c.ci;
            SetDevice(0, c.device);
            g_allCardTypesAllowed = c.allTypes ? 1 : 0;
            if (c.message) desktop.ExpectMessageBox(*c.message, QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
            const int result = throughHook ? planning::RunTsTakeoverCheck(&dlg, 0, 0) : tp::CheckTsTakeoverSupport(&dlg, 0, 0);
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(Calls(0x28).size(), c.ciQueries);
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
        }
    }
    SetDevice(0, kDeviceEightSlot);
}

TEST_F(TwinPalEditorTest, ProgrammingFmAndSoundStandardTypes) {
    // FM output below xx.11: the Audio-Hub notice, and the card is programmed.
    desktop.AllowMessageBox(QStringLiteral("Bitte starten Sie die Kanalsuche"), ui::IDOK);
    PrepareTwin(0, 218, 0x10);
    NextRun<Sheet>([](Sheet& e) { e.Program(); });
    desktop.ExpectMessageBox(QStringLiteral("ein Softwareupdate der Karte auf Version xx.11 oder höher durch!"),
                             QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
    Details(0);
    EXPECT_EQ(CountCommand(0x03), 1);
    EXPECT_EQ(Calls(0x27).size(), 1u);   // RDS of both outputs
    EXPECT_EQ(Calls(0xA7).size(), 1u);
    EXPECT_TRUE(Calls(0x21).empty());    // no TV norm on FM outputs

    // A sound-standard type reads its block once, then only writes it.
    PrepareTwin(0, 211, 0x20);
    NextRun<Sheet>([](Sheet& e) {
        e.Program();
        e.Program();
    });
    desktop.AllowMessageBox(QStringLiteral("Bitte starten Sie die Kanalsuche"), ui::IDOK);
    Details(0);
    EXPECT_EQ(Calls(170).size(), 1u);
    EXPECT_EQ(Calls(171).size(), 2u);
    EXPECT_EQ(Card(0, 0).U8(1160), 1);
    EXPECT_EQ(Card(0, 0).U8(1161), 1);
    EXPECT_EQ(Calls(0x21).size(), 2u);
    EXPECT_EQ(Calls(0xA1).size(), 2u);
    EXPECT_EQ(CountCommand(0x03), 2);
}

// A channel whose extension block holds data gets it written as the card is
// programmed, and the programming goes on to the status read that follows;
// a block whose first two bytes are empty is not written.
TEST_F(TwinPalEditorTest, ProgrammingWritesTheExtensionBlockOfEachChannelThatHoldsOne) {
    desktop.AllowMessageBox(QStringLiteral("Bitte starten Sie die Kanalsuche"), ui::IDOK);
    const sim::Bytes blockA{1, 2, 3, 4, 5, 6, 7, 8}, blockB{9, 10, 11, 12, 13, 14, 15, 16};
    for (const bool both : {true, false}) {
        SCOPED_TRACE(both ? "both blocks" : "only channel B's");
        CardRecord& c = PrepareTwin(0, 212);
        for (size_t k = 0; k < 8; ++k) {
            c.SetU8(CardRecord::kExt8 + k, both || k >= 2 ? blockA[k] : 0);
            c.SetU8(CardRecord::kExt8B + k, blockB[k]);
        }
        Installed(0).functionCalls.clear();
        NextRun<Sheet>([](Sheet& e) { e.Program(); });
        Details(0);
        const std::vector<sim::Bytes> a = Calls(0x11), b = Calls(0x91);
        ASSERT_EQ(a.size(), both ? 1u : 0u);
        if (both) {
            EXPECT_EQ(sim::Bytes(a[0].begin(), a[0].begin() + 8), blockA);
        }
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(sim::Bytes(b[0].begin(), b[0].begin() + 8), blockB);
        // The status read after programming.
        EXPECT_EQ(Calls(0x12).size(), 1u);
        EXPECT_EQ(Calls(0x92).size(), 1u);
    }
}

TEST_F(TwinPalEditorTest, SearchThatFindsNothingLeavesTheList) {
    CardRecord& c = PrepareTwin(0, 212);
    c.SetAnsi(CardRecord::kName, "Mux");
    c.SetAnsi(TextField{852, 21}, "Alt");
    Channel(0).programmes = {Programme("Das Erste")};
    Channel(0).nothingFound = true;
    NextRun<Sheet>([](Sheet& e) {
        Search(e, 0);
        EXPECT_EQ(g_rawStatus, 0);
        EXPECT_EQ(Entries(e.pageA.Combo(IDC_TW_PROGRAMME)), QStringList{"Alt"});
        EXPECT_EQ(e.GetItemText(cards::IDC_CARD_PHASE), QString());
    });
    desktop.ExpectMessageBox(QStringLiteral("Es konnten keine Programminhalte gefunden werden!"),
                             QStringLiteral("Fehler bei der Kanalsuche!"), ui::MB_OK | ui::MB_ICONWARNING);
    Details(0);
    EXPECT_EQ(Calls(0x02).size(), 16u);
    EXPECT_TRUE(Calls(0x01).empty());

    // No input signal: refused before the card is asked.
    PrepareTwin(0, 212).SetAnsi(CardRecord::kName, "Mux");
    Channel(1).noSignal = true;
    NextRun<Sheet>([](Sheet& e) { Search(e, 1); });
    desktop.ExpectMessageBox(QStringLiteral("Die Kanalsuche wird abgebrochen!"), QStringLiteral("Kein Eingangssignal!"),
                             ui::MB_OK | ui::MB_ICONWARNING);
    Details(0);
    EXPECT_TRUE(Calls(0x90).empty());
}

TEST_F(TwinPalEditorTest, SearchKeepsTheFormerProgrammeAndReadsUnknownNamesAgain) {
    CardRecord& c = PrepareTwin(0, 224);
    c.SetAnsi(CardRecord::kName, "Mux");
    // Channel B: three programmes, the second current; its name is not ready for three reads.
    DvbReceiverCard::State& b = Channel(1);
    b.programmes = {Programme("Das Erste"), Programme("ZDF", {{110, "deu"}, {111, "eng"}, {112, "fra"}}), Programme("arte")};
    b.current = 2;
    b.pollsBeforeFound = 3;
    NextRun<Sheet>([](Sheet& e) {
        e.Sheet().SetActivePage(1);
        e.pageB.SendNotify(IDC_TW_SEARCH, ui::Notify::Clicked);
        Tick(e);
        EXPECT_EQ(g_rawStatus, 0);
        EXPECT_EQ(Entries(e.pageB.Combo(IDC_TW_PROGRAMME)), (QStringList{"Das Erste", "ZDF", "arte"}));
        EXPECT_EQ(Selected(e.pageB.Combo(IDC_TW_PROGRAMME)), "ZDF");
        EXPECT_TRUE(e.pageB.listsFilled);
        EXPECT_EQ(e.lastSearchCount, 3);
        // Choosing it fills both audio lists with the three streams.
        e.pageB.Combo(IDC_TW_PROGRAMME).SelectByUser(1);
        Tick(e);
        const QStringList audio{"PID 110 - deu", "PID 111 - eng", "PID 112 - fra"};
        EXPECT_EQ(Entries(e.pageB.Combo(IDC_TW_AUDIO)), audio);
        EXPECT_EQ(Entries(e.pageB.Combo(IDC_TW_AUDIO2)), audio);
        EXPECT_EQ(Entries(e.pageB.Combo(IDC_TW_SUBTITLES)), QStringList{"keine / no"});
        // Both audio choices go out on channel B with the second stream's number.
        e.pageB.Combo(IDC_TW_AUDIO2).SelectByUser(2);
        Tick(e);
    });
    Details(0);
    // The programme that was current is sent again after the search, on channel B.
    ASSERT_GE(Calls(0x81).size(), 1u);
    EXPECT_EQ(Calls(0x81).front(), sim::Bytes{2});
    EXPECT_TRUE(Calls(0x01).empty());
    EXPECT_EQ(Calls(0x8A).back(), (sim::Bytes{1, 3}));

}

// The programme that was current is found again by the 14 characters the
// list keeps. A later search whose names cannot all be read empties the list:
// the card has numbered its programmes anew, so an old entry would switch the
// channel to another programme than it names. The page shows the stored
// programme again, and choosing it sends nothing.
TEST_F(TwinPalEditorTest, AFailedListingEmptiesTheProgrammeList) {
    PrepareTwin(0, 212).SetAnsi(CardRecord::kName, "Mux");
    DvbReceiverCard::State& a = Channel(0);
    a.programmes = {Programme("Das Erste"), Programme("Deutschlandfunk Kultur"), Programme("arte")};
    a.current = 2;
    int nameReads = 0;
    unit.onRequest = [&](const sim::Request& rq) {
        // The third name read of the second search (its current name and one list name are read).
        if (rq.command == 0xE7 && rq.data.size() > 2 && rq.data[2] == 0x05 && ++nameReads == 3 + 4)
            Installed(0).notAnswering = true;
    };
    NextRun<Sheet>([&](Sheet& e) {
        Search(e, 0);
        ui::ComboBox& list = e.pageA.Combo(IDC_TW_PROGRAMME);
        EXPECT_EQ(Entries(list), (QStringList{"Das Erste", "Deutschlandfun", "arte"}));
        EXPECT_EQ(Selected(list), "Deutschlandfun");
        ASSERT_EQ(Calls(0x01), (std::vector<sim::Bytes>{{2}}));
        EXPECT_EQ(e.lastSearchCount, 3);

        a.programmes = {Programme("KiKA"), Programme("3sat"), Programme("Deutschlandfunk Kultur"), Programme("phoenix")};
        a.current = 3;
        Search(e, 0);
        Installed(0).notAnswering = false;
        EXPECT_EQ(e.lastSearchCount, 0);
        EXPECT_FALSE(e.pageA.listsFilled);
        EXPECT_EQ(Entries(list), QStringList{"Deutschlandfun"});
        EXPECT_EQ(Selected(list), "Deutschlandfun");
        EXPECT_EQ(e.GetItemText(cards::IDC_CARD_PHASE), QString());
        list.SelectByUser(0);
        Tick(e);
        EXPECT_EQ(Calls(0x01).size(), 1u);
    });
    Details(0);
    unit.onRequest = nullptr;
}

TEST_F(TwinPalEditorTest, UnknownNamesAreReadAgainAtMostTenTimes) {
    // The first "???" goes to the current name, which is read once; a list
    // name is read again while it is "???", at most ten more times.
    const struct {
        int unknown;
        size_t reads;
        const char* listed;
    } cases[] = {{4, 5, "Das Erste"}, {20, 12, "???"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unknown);
        PrepareTwin(0, 212).SetAnsi(CardRecord::kName, "Mux");
        Channel(0).programmes = {Programme("Das Erste")};
        Channel(0).unknownNameReads = c.unknown;
        NextRun<Sheet>([&c](Sheet& e) {
            Search(e, 0);
            EXPECT_EQ(Entries(e.pageA.Combo(IDC_TW_PROGRAMME)), QStringList{QString::fromUtf8(c.listed)});
        });
        Details(0);
        EXPECT_EQ(Calls(0x05).size(), c.reads);
    }
}

TEST_F(TwinPalEditorTest, SpareCardTitleAndTransferOnOk) {
    CardRecord& spare = PrepareTwin(0, 212);
    spare.SetAnsi(CardRecord::kName, "Ersatz");
    g_replacementsPending = 1;
    UnitStatusRecord& st = g_unitStatus[0];
    st.SetU8(UnitStatusRecord::kSparePending, 1);
    st.SetU8(UnitStatusRecord::kPartnerUnit, 1);
    st.SetU8(UnitStatusRecord::kPartnerSlot, 3);
    Plan(1, 3, 212);
    NextRun<Sheet>([](Sheet& e) {
        EXPECT_EQ(e.GetWindowText(), "1. Einsteckkarte -> Aktivierte Ersatzkarte für #4 in Adr.2!");
        e.OnOK();
    });
    desktop.ExpectMessageBox(QStringLiteral("Parameter in die ausgefallene Karte übernehmen?"), ui::IDYES);
    Details(0);
    EXPECT_EQ(Card(1, 3).Ansi(CardRecord::kName), "Ersatz");
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    st.SetU8(UnitStatusRecord::kSparePending, 0);
}

TEST_F(TwinPalEditorTest, InputChannelOfTheTerrestrialAndCableTypes) {
    // A stored centre frequency of the raster shows its channel and locks the
    // frequency; whichever labels the type's list shows.
    for (int type : {212, 229}) {
        SCOPED_TRACE(type);
        CardRecord& c = PrepareTwin(0, type);
        c.SetAnsi(CardRecord::kName, "Mux");
        c.SetBcd(27, IntToBcdWord(4740));
        NextRun<Sheet>([](Sheet& e) {
            ui::ComboBox& channel = e.pageA.Combo(IDC_TW_INPUT_CHANNEL);
            EXPECT_NE(Selected(channel), "frei");
            EXPECT_FALSE(e.pageA.Item(IDC_TW_FREQUENCY)->IsEnabled());
            Choose(channel, QStringLiteral("frei"));
            Tick(e);
            EXPECT_TRUE(e.pageA.Item(IDC_TW_FREQUENCY)->IsEnabled());
            channel.SelectByUser(channel.GetCount() - 2);
            Tick(e);
            EXPECT_FALSE(e.pageA.Item(IDC_TW_FREQUENCY)->IsEnabled());
            EXPECT_EQ(Selected(e.pageA.Combo(IDC_TW_BANDWIDTH)), "8 MHz");
        });
        Details(0);
    }
}

TEST_F(TwinPalEditorTest, AudioVideoTypesStoreLevelsAndModulationButNoTuning) {
    CardRecord& c = PrepareTwin(0, 91);
    c.SetU8(41, 0x5A);
    c.SetU8(30, 200);   // outside 80..150: shows 100 %
    NextRun<Sheet>([](Sheet& e) {
        Karte_DVB_PAL_Twin_Page& a = e.pageA;
        EXPECT_EQ(a.GetItemText(IDC_TW_LABEL2), "Videopegel:");
        EXPECT_EQ(Selected(a.Combo(IDC_TW_SECOND)), "100%");
        EXPECT_EQ(a.GetItemText(IDC_TW_IF_FREQUENCY), "AV");
        EXPECT_FALSE(a.Item(IDC_TW_LEVEL)->IsVisible());
        EXPECT_EQ(Entries(a.Combo(IDC_TW_TV_NORM)), (QStringList{"negativ", "positiv"}));
        a.Combo(IDC_TW_SECOND).SetCurSel(40);
        a.Combo(IDC_TW_TV_NORM).SetCurSel(1);
        e.OnOK();
    });
    Details(0);
    EXPECT_EQ(c.U8(30), 120);
    EXPECT_EQ(c.U8(45) & 0x03, 0x02);
    EXPECT_EQ(c.U8(41), 0x5A);
    EXPECT_EQ(c.U8(35), 20);   // the new card's audio level, from the audio level list
    EXPECT_EQ(c.U8(34), 1);
}

// The lowest audio level is level code 0, which on a channel without a
// programme name marks a newly planned one: such a channel opens again with
// "Stereo" and 0 dB, while a named channel keeps the level and audio mode
// chosen, on both pages.
TEST_F(TwinPalEditorTest, AudioVideoLowestLevelComesBackBesideAName) {
    for (const int type : {91, 92})
        for (const bool named : {false, true}) {
            SCOPED_TRACE(std::to_string(type) + (named ? " named" : " unnamed"));
            CardRecord& c = PrepareTwin(0, type);
            NextRun<Sheet>([&](Sheet& e) {
                for (const int ch : {0, 1}) {
                    Karte_DVB_PAL_Twin_Page& p = e.Page(ch);
                    p.SetItemText(IDC_TW_NAME, !named ? QString() : ch ? QStringLiteral("Kamera B") : QStringLiteral("Kamera A"));
                    ui::ComboBox& level = p.Combo(IDC_TW_LOWER);
                    level.SetCurSel(level.GetCount() - 1);
                    ASSERT_EQ(Selected(level), "- 20,0 dB");
                    p.Combo(IDC_TW_AUDIO_MODE).SetCurSel(3);
                    ASSERT_EQ(Selected(p.Combo(IDC_TW_AUDIO_MODE)), "Dual R (L)");
                }
                e.OnOK();
            });
            Details(0);
            EXPECT_EQ(c.U8(35), 0);
            EXPECT_EQ(c.U8(841), 0);
            NextRun<Sheet>([&](Sheet& e) {
                for (const int ch : {0, 1}) {
                    SCOPED_TRACE(ch);
                    Karte_DVB_PAL_Twin_Page& p = e.Page(ch);
                    EXPECT_EQ(Selected(p.Combo(IDC_TW_LOWER)), named ? "- 20,0 dB" : "  0,0 dB");
                    EXPECT_EQ(Selected(p.Combo(IDC_TW_AUDIO_MODE)), named ? "Dual R (L)" : "Stereo");
                }
                e.OnCancel();
            });
            Details(0);
        }
}

}  // namespace

namespace {

// The tuning rates are kept as typed: a cable rate is whole kS/s ("69" is
// 69 kS/s, not 6900), a satellite rate MS/s with the fifth digit ("033,5"
// is 33,500). A satellite rate above 99 MS/s on channel B is refused under
// "Eingang B" with channel B's page in front, and nothing is programmed.
TEST_F(TwinPalEditorTest, TypedSymbolRatesAsTypedOrRefusedOnTheirPage) {
    int satellite = 0;
    for (int type : receiverstest::kTwinPalTypes)
        if (!satellite && tp::Find(type)->input == tp::Input::Satellite) satellite = type;
    ASSERT_NE(satellite, 0);

    PrepareTwin(0, 213);
    NextRun<Sheet>([](Sheet& e) {
        e.pageA.SetItemText(IDC_TW_CABLE_RATE, QStringLiteral("69"));
        e.OnOK();
    });
    Details(0);
    EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kInputSymbolRate), BcdWord{0x0069});

    PrepareTwin(0, satellite);
    NextRun<Sheet>([](Sheet& e) {
        e.pageA.SetItemText(IDC_TW_SAT_RATE, QStringLiteral("033,5"));
        e.OnOK();
    });
    Details(0);
    QString shown;
    g_currentUnit = 0;   // the card the conversion shows
    g_currentSlot = 0;
    FormatSymbolRate(shown, 0, 1);
    EXPECT_EQ(shown, QStringLiteral("33,500")) << satellite;

    CardRecord& c = PrepareTwin(0, satellite);
    c.SetBcd(CardRecord::kInputSymbolRateB, BcdWord{0x2200});
    NextRun<Sheet>([&](Sheet& e) {
        e.Sheet().SetActivePage(&e.pageB);
        test::SetAsTyped(e.pageB, IDC_TW_SAT_RATE, QStringLiteral("100"));
        e.Sheet().SetActivePage(&e.pageA);
        desktop.ExpectMessageBox(
            QStringLiteral("Die eingegebene Eingangssymbolrate ist ungültig!\n\nGültige Eingaben: 1,000 bis 99,999 MS/s"),
            QStringLiteral("Eingang B"), ui::MB_OK | ui::MB_ICONINFORMATION);
        e.Program();
        EXPECT_TRUE(e.IsModalRunning());
        EXPECT_EQ(e.Sheet().GetActivePage(), &e.pageB);
    });
    Details(0);
    EXPECT_TRUE(headEnd.requests.empty());
    EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kInputSymbolRateB), BcdWord{0x2200});
}

// A cable rate of 0 would come back as the new card's 6900 kS/s with its
// modulation, level and audio mode: it is refused by the range instead, on
// either channel, and the rate stays.
TEST_F(TwinPalEditorTest, CableRateOfZeroIsRefusedNotReplacedByTheDefault) {
    int cables = 0;
    for (int type : receiverstest::kTwinPalTypes) {
        if (tp::Find(type)->input != tp::Input::Cable) continue;
        ++cables;
        for (int ch : {0, 1}) {
            SCOPED_TRACE(std::to_string(type) + (ch ? " B" : " A"));
            CardRecord& c = PrepareTwin(0, type);
            c.SetBcd(ch ? CardRecord::kInputSymbolRateB : CardRecord::kInputSymbolRate, BcdWord{0x1234});
            NextRun<Sheet>([&](Sheet& e) {
                Karte_DVB_PAL_Twin_Page& page = ch ? e.pageB : e.pageA;
                e.Sheet().SetActivePage(&page);
                page.SetItemText(IDC_TW_CABLE_RATE, QStringLiteral("0"));
                e.Sheet().SetActivePage(ch ? &e.pageA : &e.pageB);
                desktop.ExpectMessageBox(
                    QStringLiteral("Die eingegebene Eingangssymbolrate ist ungültig!\n\nGültige Eingaben: 1 bis 9999 kS/s"),
                    ch ? QStringLiteral("Eingang B") : QStringLiteral("Eingang A"), ui::MB_OK | ui::MB_ICONINFORMATION);
                e.OnOK();
                EXPECT_TRUE(e.IsModalRunning());
                EXPECT_EQ(e.Sheet().GetActivePage(), &page);
                EXPECT_EQ(c.Bcd(ch ? CardRecord::kInputSymbolRateB : CardRecord::kInputSymbolRate), BcdWord{0x1234});
                page.SetItemText(IDC_TW_CABLE_RATE, QStringLiteral("1"));
                e.OnOK();
            });
            Details(0);
            EXPECT_EQ(c.Bcd(ch ? CardRecord::kInputSymbolRateB : CardRecord::kInputSymbolRate), BcdWord{0x0001});
        }
    }
    EXPECT_GT(cables, 0);
}

// The store writes channel A (its name, its frequency) before channel B's
// checks: a refusal of channel B, on OK or on programming, keeps nothing
// of channel A's typing, and "Abbrechen" leaves the card as it was.
TEST_F(TwinPalEditorTest, ARefusedStoreKeepsNothingOfWhatWasTyped) {
    for (bool program : {false, true}) {
        SCOPED_TRACE(program ? "program" : "OK");
        CardRecord& c = PrepareTwin(0, 213);
        c.SetText(CardRecord::kName, QStringLiteral("Alt"));
        c.SetBcd(CardRecord::kInputFrequency, BcdWord{0x4750});   // no channel centre: open to typing
        c.SetBcd(CardRecord::kInputSymbolRate, BcdWord{0x6900});
        c.SetBcd(CardRecord::kInputSymbolRateB, BcdWord{0x1234});
        const CardRecord before = c;
        NextRun<Sheet>([&](Sheet& e) {
            e.Sheet().SetActivePage(&e.pageA);
            test::TypeText(e.pageA, IDC_TW_NAME, QStringLiteral("Neu"));
            test::TypeText(e.pageA, IDC_TW_FREQUENCY, QStringLiteral("602,0"));
            e.Sheet().SetActivePage(&e.pageB);
            test::TypeText(e.pageB, IDC_TW_CABLE_RATE, QStringLiteral("0"));
            desktop.ExpectMessageBox(
                QStringLiteral("Die eingegebene Eingangssymbolrate ist ungültig!\n\nGültige Eingaben: 1 bis 9999 kS/s"),
                QStringLiteral("Eingang B"));
            if (program)
                e.Program();
            else
                e.OnOK();
            EXPECT_TRUE(e.IsModalRunning());
            EXPECT_EQ(e.pageA.GetItemText(IDC_TW_NAME), QStringLiteral("Neu"));   // the page keeps what was typed
            EXPECT_EQ(std::memcmp(c.Bytes(), before.Bytes(), sizeof before), 0);
            e.EndDialog(ui::IDCANCEL);   // "Abbrechen"
        });
        Details(0);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(c.Text(CardRecord::kName), QStringLiteral("Alt"));
        EXPECT_EQ(c.Bcd(CardRecord::kInputFrequency), BcdWord{0x4750});
        EXPECT_EQ(c.Bcd(CardRecord::kInputSymbolRateB), BcdWord{0x1234});
        EXPECT_TRUE(headEnd.requests.empty());
    }
}

// "Übernahme" greys channel B's input: a rate its field shows is taken, a
// text that is no rate keeps the stored rate, and neither is refused.
TEST_F(TwinPalEditorTest, GreyedCableRateOfChannelBIsTakenOrKeptNeverRefused) {
    const struct {
        const char* typed;
        uint16_t stored;
    } cases[] = {{"0", 0x1234}, {"5000", 0x5000}};
    for (int type : {213, 215}) {
        for (const auto& k : cases) {
            SCOPED_TRACE(std::to_string(type) + " " + k.typed);
            CardRecord& c = PrepareTwin(0, type);
            Channel(0).ciExtension = true;
            c.SetBcd(CardRecord::kInputSymbolRateB, BcdWord{0x1234});
            NextRun<Sheet>([&](Sheet& e) {
                e.Sheet().SetActivePage(&e.pageB);
                test::TypeText(e.pageB, IDC_TW_CABLE_RATE, QString::fromLatin1(k.typed));
                e.pageB.CheckItem(IDC_TW_TAKEOVER).Click();
                EXPECT_FALSE(e.pageB.Item(IDC_TW_CABLE_RATE)->IsEnabled());
                e.OnOK();
                EXPECT_FALSE(e.IsModalRunning());
            });
            Details(0);
            EXPECT_EQ(c.Bcd(CardRecord::kInputSymbolRateB), BcdWord{k.stored});
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
        }
    }
}

// On the satellite types "Übernahme" greys channel B's SAT-IF too: an IF
// the field shows is taken, an emptied field keeps the stored IF, and OK
// is refused for neither. The same text in the open field is refused.
TEST_F(TwinPalEditorTest, GreyedSatIfOfChannelBIsTakenOrKeptNeverRefused) {
    const struct {
        const char* typed;
        bool greyed;
        uint16_t stored;
    } cases[] = {{"", true, 0x1550}, {"1234", true, 0x1234}, {"", false, 0x1550}};
    for (int type : {211, 226}) {
        ASSERT_EQ(tp::Find(type)->input, tp::Input::Satellite);
        for (const auto& k : cases) {
            SCOPED_TRACE(std::to_string(type) + " '" + k.typed + (k.greyed ? "' greyed" : "' open"));
            CardRecord& c = PrepareTwin(0, type);
            Channel(0).ciExtension = true;
            c.SetBcd(CardRecord::kInputFrequencyB, BcdWord{0x1550});
            NextRun<Sheet>([&](Sheet& e) {
                e.Sheet().SetActivePage(&e.pageB);
                test::TypeText(e.pageB, IDC_TW_IF_FREQUENCY, QString::fromLatin1(k.typed));
                if (k.greyed) {
                    e.pageB.CheckItem(IDC_TW_TAKEOVER).Click();
                    EXPECT_FALSE(e.pageB.Item(IDC_TW_IF_FREQUENCY)->IsEnabled());
                } else {
                    desktop.ExpectMessageBox(
                        QStringLiteral("Die eingegebene SAT-ZF-Frequenz ist ungültig!\n\nGültige Eingaben: 0 bis 9999 MHz"));
                }
                e.OnOK();
                EXPECT_EQ(e.IsModalRunning(), !k.greyed);
                if (!k.greyed) {
                    EXPECT_EQ(e.pageB.Widget()->focusWidget(), e.pageB.Item(IDC_TW_IF_FREQUENCY)->Widget());
                }
            });
            Details(0);
            EXPECT_EQ(c.Bcd(CardRecord::kInputFrequencyB), BcdWord{k.stored});
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
        }
    }
}

}  // namespace
