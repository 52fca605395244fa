// The single-channel analogue editor: its field map, the checks of its
// store, and its read and program cycles against the simulated head end.
#include "cards/receivers/Karte_A_Dlg.h"

#include "AnalogueEditorTestSupport.h"
#include "harness/TypeText.h"
#include "resources/CardEditorStrings.h"
#include "resources/LevelDialogResources.h"
#include "resources/MainFrameResources.h"

namespace {

using namespace analogue;
using receiverstest::AnalogueEditorTest;
using receiverstest::kAdoptQuestion;
using receiverstest::kCarrier1Invalid;
using receiverstest::kCarrier2Invalid;
using receiverstest::kMismatch;
using receiverstest::kNotAnswering;

const QString kGate = QStringLiteral("Die Abschaltung des Ausgangskanals wird\nerst ab der Kartenversion 2.20");

class KarteADlgTest : public AnalogueEditorTest {
protected:
    void Edit(int slot, std::function<void(Karte_A_Dlg&)> fn) { Details<Karte_A_Dlg>(slot, IDD_KARTE_A, std::move(fn)); }
    // A satellite card with valid carriers, as a read leaves it.
    CardRecord& PrepareSatellite(int slot, int type, int installed = 0) {
        CardRecord& c = Prepare(slot, type, installed);
        c.SetBcd(30, BcdWord{0x6500});
        c.SetBcd(32, BcdWord{0x7020});
        c.SetU8(35, 112);
        return c;
    }
};

TEST_F(KarteADlgTest, SatelliteFieldMapRoundTrips) {
    struct Case {
        int bandwidth, deemphasis, audio, video, deviation;
        uint8_t audioByte, deviationByte, flags;
    } cases[] = {
        {0, 0, 0, 0, 0, 0x08, 115, 0x00},    // 280 kHz, 50µs, audio inside, +3 dB
        {1, 1, 1, 1, 12, 0x50, 103, 0x40},   // 500 kHz, Weg. Panda, outside, -9 dB, video outside
        {2, 2, 0, 0, 3, 0xF8, 112, 0x00},    // Weg. Panda, J17, 0 dB
    };
    for (const Case& k : cases) {
        CardRecord& c = PrepareSatellite(0, 64);
        Edit(0, [&](Karte_A_Dlg& e) {
            Select(e, IDC_A_BANDWIDTH, k.bandwidth);
            Select(e, IDC_A_DEEMPHASIS, k.deemphasis);
            Select(e, IDC_A_AUDIO, k.audio);
            Select(e, IDC_A_VIDEO, k.video);
            Select(e, IDC_A_DEVIATION, k.deviation);
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        EXPECT_EQ(c.U8(34), k.audioByte);
        EXPECT_EQ(c.U8(35), k.deviationByte);
        EXPECT_EQ(c.U8(29) & 0x40, k.flags);
        Edit(0, [&](Karte_A_Dlg& e) {
            EXPECT_EQ(e.Combo(IDC_A_BANDWIDTH).GetCurSel(), k.bandwidth);
            EXPECT_EQ(e.Combo(IDC_A_DEEMPHASIS).GetCurSel(), k.deemphasis);
            EXPECT_EQ(e.Combo(IDC_A_AUDIO).GetCurSel(), k.audio);
            EXPECT_EQ(e.Combo(IDC_A_VIDEO).GetCurSel(), k.video);
            EXPECT_EQ(e.Combo(IDC_A_DEVIATION).GetCurSel(), k.deviation);
        });
    }
}

TEST_F(KarteADlgTest, OutputSwitchAndFilterByType) {
    // Type 75 with variant "2" can never switch its output off.
    CardRecord& c = Prepare(0, 75, 0, '2');
    c.SetU8(29, 0x10);
    Edit(0, [](Karte_A_Dlg& e) {
        EXPECT_FALSE(e.Item(IDC_A_ACTIVE)->IsVisible());
        EXPECT_FALSE(e.Item(IDC_A_AUDIO_MODE)->IsEnabled());
        e.OnOK();
    });
    EXPECT_EQ(c.U8(29) & 0x10, 0);

    // A hidden box keeps the output as it was.
    CardRecord& sat = PrepareSatellite(1, 64);
    Edit(1, [](Karte_A_Dlg& e) {
        EXPECT_FALSE(e.Item(IDC_A_ACTIVE)->IsVisible());
        e.OnOK();
    });
    EXPECT_EQ(sat.U8(29) & 0x10, 0);

    // Type 77: "Nein" means no output-channel filter.
    CardRecord& t77 = Prepare(2, 77, 0);
    Edit(2, [&](Karte_A_Dlg& e) {
        EXPECT_TRUE(e.Item(IDC_A_FILTER)->IsVisible());
        EXPECT_TRUE(e.Item(IDC_A_LEVEL)->IsVisible());
        EXPECT_EQ(Selected(e, IDC_A_FILTER), "Ja");
        desktop.OnModal(IDD_PEGELANPASSUNG, [](ui::Dialog&) { return ui::IDCANCEL; });
        e.ButtonItem(IDC_A_LEVEL).Click();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        Select(e, IDC_A_FILTER, 0);
        e.CheckButton(IDC_A_ACTIVE, ui::BST_UNCHECKED);
        e.OnOK();
    });
    EXPECT_EQ(t77.U8(29), 0x50);
}

TEST_F(KarteADlgTest, ChosenAudioModeReplacesTheOldOne) {
    struct Case {
        int type, variant;
        uint8_t before;
        int choose;   // -1: the list is fixed
        uint8_t after;
    } cases[] = {
        {75, '8', 0x02, 1, 0x01},    // 2-Kanal to Stereo: bit 1 goes
        {75, '8', 0x84, 0, 0x80},    // Automatisch to Mono; the other bits stay
        {74, 0, 0x05, -1, 0x05},     // mono only: the card's bits stay
        {64, 0, 0x06, 3, 0x0C},      // satellite: the whole byte is rebuilt (audio inside)
    };
    for (const Case& k : cases) {
        CardRecord& c = k.type == 64 ? PrepareSatellite(0, k.type) : Prepare(0, k.type, 0, k.variant);
        c.SetU8(34, k.before);
        Edit(0, [&](Karte_A_Dlg& e) {
            EXPECT_EQ(e.Item(IDC_A_AUDIO_MODE)->IsEnabled(), k.choose >= 0);
            if (k.type == 64) Select(e, IDC_A_AUDIO, 0);
            if (k.choose >= 0) Select(e, IDC_A_AUDIO_MODE, k.choose);
            e.OnOK();
        });
        EXPECT_EQ(c.U8(34), k.after) << k.type;
    }
}

TEST_F(KarteADlgTest, InputChannelFromTheRasterOrFree) {
    CardRecord& c = Prepare(0, 76, 0);
    Edit(0, [](Karte_A_Dlg& e) {
        ui::ComboBox& list = e.Combo(IDC_A_INPUT_CHANNEL);
        EXPECT_TRUE(list.IsVisible());
        EXPECT_EQ(e.GetItemText(IDC_A_FREQUENCY_LABEL), "Eingangskanal:");
        EXPECT_EQ(list.GetLBText(list.GetCount() - 1), "frei");
        // Row 12 follows row 2 in the list.
        EXPECT_EQ(QString::fromLatin1(g_tvChannelTable[12].label), list.GetLBText(3));
        list.SelectByUser(3);
        EXPECT_FALSE(e.Item(IDC_A_INPUT_FREQUENCY)->IsEnabled());
        EXPECT_EQ(e.GetItemText(IDC_A_INPUT_FREQUENCY), QString::fromLatin1(g_tvChannelTable[12].visionText));
        e.OnOK();
    });
    const uint8_t* v = g_tvChannelTable[12].vision;
    EXPECT_EQ(c.Bcd(27), BcdWord::FromPairs(v[0], v[1]));

    Edit(0, [](Karte_A_Dlg& e) {
        EXPECT_EQ(e.Combo(IDC_A_INPUT_CHANNEL).GetCurSel(), 3);
        ui::ComboBox& list = e.Combo(IDC_A_INPUT_CHANNEL);
        list.SelectByUser(list.GetCount() - 1);
        EXPECT_TRUE(e.Item(IDC_A_INPUT_FREQUENCY)->IsEnabled());
        e.SetItemText(IDC_A_INPUT_FREQUENCY, QStringLiteral("99,5"));
        e.OnOK();
    });
    EXPECT_EQ(c.Bcd(27), BcdWord{0x0995});
}

TEST_F(KarteADlgTest, DirectEntryShowsTheOutputWithOneMoreDigit) {
    CardRecord& c = PrepareSatellite(0, 64);
    c.SetBcd(36, BcdWord{0x8552});
    g_directEntryEnabled = 1;
    Edit(0, [](Karte_A_Dlg& e) {
        EXPECT_EQ(e.GetItemText(IDC_A_OUTPUT_FREQUENCY), "855,25");
        EXPECT_TRUE(e.Item(IDC_A_OUTPUT_FREQUENCY)->IsEnabled());
        e.OnOK();
        EXPECT_EQ(Card(0, 0).Bcd(36), BcdWord{0x8552});
    });
}

TEST_F(KarteADlgTest, SoundCarriersAreCheckedWhateverTheInputAndOutput) {
    struct Case {
        int device, type, input;
        bool active;
        QString first, second;
        QString message;   // empty: stored
    } cases[] = {
        {kDeviceEightSlot, 64, 0, true, "4,5", "6,5", kCarrier1Invalid},
        {kDeviceEightSlot, 64, 0, true, "6,5", "11", kCarrier2Invalid},
        {kDeviceFiveSlot, 64, 1, true, "12", "6,5", kCarrier1Invalid},   // input "Y"
        {kDeviceFiveSlot, 66, 1, false, "6,5", "12", kCarrier2Invalid},  // output switched off too
        // The word keeps one whole MHz digit: 10 MHz would come back as 1,000.
        {kDeviceFiveSlot, 64, 1, true, "6,5", "10", kCarrier2Invalid},
        {kDeviceFiveSlot, 64, 1, true, "06,5", "9,999", QString()},   // a leading zero is no digit
    };
    for (const Case& k : cases) {
        SetDevice(0, k.device);
        CardRecord& c = PrepareSatellite(0, k.type);
        const CardRecord before = c;
        Edit(0, [&](Karte_A_Dlg& e) {
            Select(e, IDC_A_INPUT, k.input);
            e.CheckButton(IDC_A_ACTIVE, k.active ? ui::BST_CHECKED : ui::BST_UNCHECKED);
            test::TypeText(e, IDC_A_CARRIER_1, k.first);
            test::TypeText(e, IDC_A_CARRIER_2, k.second);
            if (!k.message.isEmpty()) {
                desktop.ExpectMessageBox(k.message, QStringLiteral("Fehleingabe!"), ui::MB_OK);
                e.OnOK();
                EXPECT_TRUE(e.IsModalRunning());
                // Programming stops before anything goes out.
                desktop.ExpectMessageBox(k.message, QStringLiteral("Fehleingabe!"), ui::MB_OK);
                e.Program();
                ExpectIdle(e);
                return;
            }
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        if (k.message.isEmpty()) {
            EXPECT_EQ(c.Bcd(30), BcdWord{0x6500});
            EXPECT_EQ(c.Bcd(32), BcdWord{0x9999});
            EXPECT_EQ(c.U8(29), 1);   // the input in the flags of a five-slot unit
        } else {
            EXPECT_TRUE(headEnd.requests.empty());
            if (k.message == kCarrier1Invalid) { EXPECT_EQ(c.Bcd(30), before.Bcd(30)); }
        }
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

// A sound carrier takes one decimal comma: a second one typed is refused, so
// the card is programmed with the carrier the field shows.
TEST_F(KarteADlgTest, TypedSoundCarrierKeepsOneCommaUpToTheCard) {
    CardRecord& c = Prepare(0, 67, 67, '3');
    c.SetBcd(30, BcdWord{0x6500});
    c.SetBcd(32, BcdWord{0x7020});
    sim::SetRecordVersionByte(Installed(0), 0xA2);
    Installed(0).payload[39 - 26] = '3';
    Edit(0, [](Karte_A_Dlg& e) {
        test::TypeText(e, IDC_A_CARRIER_1, QStringLiteral("7,,5"));
        EXPECT_EQ(e.GetItemText(IDC_A_CARRIER_1), "7,5");
        e.Program();
        ExpectIdle(e);
    });
    EXPECT_EQ(CountCommand(CmdWriteCard), 1);
    EXPECT_EQ(c.Bcd(30), BcdWord{0x7500});
    EXPECT_EQ(Installed(0).payload[30 - 26], c.U8(30));
    EXPECT_EQ(Installed(0).payload[31 - 26], c.U8(31));
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(KarteADlgTest, ReadFillsTheRecordAndShowsTheStatus) {
    CardRecord& c = Prepare(0, 77, 77);
    sim::SetRecordStatusCode(Installed(0), 0x01);
    Installed(0).payload[36 - 26] = 0x52;   // output 855,2
    Installed(0).payload[37 - 26] = 0x85;
    Edit(0, [](Karte_A_Dlg& e) {
        e.Read();
        ExpectIdle(e);
        EXPECT_EQ(e.GetItemText(IDC_A_STATUS_CODE), "01");
        EXPECT_EQ(e.GetItemText(IDC_A_STATUS_SHORT), "Kanalfilter nicht gesteckt!");
        EXPECT_EQ(e.GetItemText(IDC_A_OUTPUT_FREQUENCY), "855,2");
        EXPECT_EQ(e.GetItemText(cards::kFrame131.version), "10.20");
    });
    EXPECT_EQ(c.Bcd(36), BcdWord{0x8552});

    // First-generation cards report their version in the record.
    PrepareSatellite(1, 64, 64);
    sim::SetRecordVersionByte(Installed(1), 0xA2);
    Edit(1, [](Karte_A_Dlg& e) {
        e.Read();
        EXPECT_EQ(e.GetItemText(cards::kFrame131.version), "10.22");
    });
    EXPECT_EQ(CountCommand(CmdReadCardIdentity), 0);
}

TEST_F(KarteADlgTest, AnotherInstalledTypeIsAdoptedOrLeftAlone) {
    // No: the record stays as it was before the read.
    CardRecord& c = PrepareSatellite(0, 64, 76);
    c.SetBcd(36, BcdWord{0x4711});
    const CardRecord before = c;
    ExpectBox(kAdoptQuestion, QString(), {}, ui::IDNO);
    Edit(0, [&](Karte_A_Dlg& e) {
        e.Read();
        EXPECT_TRUE(e.IsModalRunning());
        EXPECT_EQ(std::memcmp(before.Bytes(), c.Bytes(), sizeof(CardRecord)), 0);
    });

    // Yes: the editor of the adopted type opens and reads on its first tick.
    NextRun<Karte_A_Dlg>(IDD_KARTE_A, [](Karte_A_Dlg& e) { e.Read(); });
    desktop.ExpectMessageBox(kAdoptQuestion, ui::IDYES);
    sim::SetRecordStatusCode(Installed(0), 0x01);
    Edit(0, [&](Karte_A_Dlg& e) {
        const int reads = CountCommand(CmdReadCard);
        e.OnTimer(TiCardRefresh);
        EXPECT_EQ(g_rereadCard, 0);
        EXPECT_EQ(CountCommand(CmdReadCard), reads + 1);
        EXPECT_TRUE(e.Item(IDC_A_INPUT_CHANNEL)->IsVisible());
        EXPECT_EQ(e.GetItemText(IDC_A_STATUS_CODE), "01");
    });
    EXPECT_EQ(c.U8(CardRecord::kCardType), 76);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(KarteADlgTest, CardThatDoesNotAnswerOrDiffers) {
    // An empty slot: one message for read and one for program.
    PrepareSatellite(0, 64, 0);
    ExpectBox(kNotAnswering);
    ExpectBox(kNotAnswering);
    Edit(0, [](Karte_A_Dlg& e) {
        e.Read();
        ExpectIdle(e);
        e.Program();
        ExpectIdle(e);
    });
    int notAnswering = 0;
    for (const auto& b : desktop.Boxes()) notAnswering += b.text == kNotAnswering;
    EXPECT_EQ(notAnswering, 2);

    // Another installed type: the slot's mismatch box, nothing written.
    PrepareSatellite(1, 64, 65);
    ExpectBox(kMismatch, QStringLiteral("2. Einsteckkarte"), ui::MB_OK | ui::MB_ICONWARNING);
    Edit(1, [](Karte_A_Dlg& e) { e.Program(); });
    EXPECT_EQ(CountCommand(CmdWriteCard), 0);

    // A card pulled before its record goes out: the cycle ends there.
    Prepare(2, 77, 77);
    Installed(2).answersBeforePull = 2;   // the scratch read and the identity
    ExpectBox(kNotAnswering);
    Edit(2, [](Karte_A_Dlg& e) { e.Program(); });
    EXPECT_EQ(CountCommand(CmdWriteCard), 1);
    EXPECT_EQ(CountCommand(CmdReadCard), 1);   // the scratch read only, no status read after
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(KarteADlgTest, SwitchingTheOutputOffNeedsVersion220) {
    struct Case {
        int type, variant;
        uint8_t version;
        bool active;
        bool programmed;
    } cases[] = {
        {66, 0, 0xA1, false, false}, {67, '3', 0xA1, false, false}, {74, 0, 0x90, false, false},
        {75, '8', 0xA1, false, false}, {66, 0, 0xA2, false, true}, {66, 0, 0xA1, true, true},
        {75, '1', 0xA1, true, true},   // no switch on this variant
    };
    for (const Case& k : cases) {
        CardRecord& c = k.type == 66 ? PrepareSatellite(0, k.type, k.type) : Prepare(0, k.type, k.type, k.variant);
        sim::SetRecordVersionByte(Installed(0), k.version);
        Installed(0).payload[39 - 26] = static_cast<uint8_t>(k.variant);
        if (!k.programmed)
            ExpectBox(kGate, res::LoadString(IDS_CARD_NOT_PROGRAMMED), ui::MB_OK | ui::MB_ICONWARNING);
        Edit(0, [&](Karte_A_Dlg& e) {
            e.CheckButton(IDC_A_ACTIVE, k.active ? ui::BST_CHECKED : ui::BST_UNCHECKED);
            e.Program();
            ExpectIdle(e);
        });
        EXPECT_EQ(CountCommand(CmdWriteCard), k.programmed ? 1 : 0) << k.type;
        if (k.programmed) { EXPECT_EQ(Installed(0).payload[29 - 26] & 0x10, k.active ? 0 : 0x10); }
        (void)c;
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

}  // namespace
