// The A/V encoder editor: the start values of a new card, the ASI rate, the
// COFDM output, the ID display, lists over codes they lack, and its tables
// against the simulated card.
#include "QamTestSupport.h"
#include "harness/CardRecordsSnapshot.h"
#include "harness/TypeText.h"

namespace {

using qamtest::QamEditorTest;
using Av = Karte_AV_QAM_Dlg;
using F = Karte_AV_QAM_Dlg::Field;

class AvEncoderTest : public QamEditorTest {
protected:
    static QString Selected(Av& e, int id) {
        ui::ComboBox& c = e.Combo(id);
        return c.GetCurSel() < 0 ? QString() : c.GetLBText(c.GetCurSel());
    }
};

TEST_F(AvEncoderTest, ANewCardOpensWithTheEncoderStartValues) {
    Plan(2, 1, 110);
    Run<Av>(1, [](Av& e) {
        EXPECT_EQ(Selected(e, IDC_AV_INPUT), "HDMI");
        EXPECT_EQ(Selected(e, IDC_AV_SYSTEM_RATE), "5000 kbps");
        EXPECT_EQ(Selected(e, IDC_AV_AUDIO_RATE), "128 kbps");
        EXPECT_EQ(Selected(e, IDC_AV_AUDIO_MODE), "stereo");
        EXPECT_EQ(e.GetItemText(IDC_AV_TS_ID), "49");
        EXPECT_FALSE(e.Item(IDC_AV_AUDIO_GAIN)->IsVisible());   // HDMI carries its own audio level
    }, 2);
    const CardStreamRecord& s = CardStream(2, 1);
    EXPECT_EQ(s.U16(F::kTsId), 0x31);
    EXPECT_EQ(s.U16(F::kOnId), 0x10);
    EXPECT_EQ(s.U16(F::kServiceId), 0x100);
    EXPECT_EQ(s.U16(F::kPmtPid), 0x101);
    EXPECT_EQ(s.U16(F::kVideoPid), 0x102);
    EXPECT_EQ(s.U16(F::kAudioPid), 0x103);
    EXPECT_EQ(s.U16(F::kPcrPid), 0x102);
    EXPECT_EQ(Card(2, 1).U16(CardRecord::kTsId), 0x31);
    EXPECT_EQ(Card(2, 1).U8(CardRecord::kOutputModulation), 0x30);
}

TEST_F(AvEncoderTest, AsiRateIsStoredOrRefusedAndKept) {
    Install(0, 110);
    Run<Av>(0, [](Av& e) {
        EXPECT_EQ(e.GetItemText(IDC_AV_ASI_RATE), "10,000");   // 0 shows as 10 Mbit/s
        e.SetItemText(IDC_AV_ASI_RATE, QStringLiteral("10,5"));
        e.OnOK();
    });
    EXPECT_EQ(CardStream(0, 0).U32(F::kAsiRate), 10500u);

    for (const char* refused : {"100001", "101", "100,01"}) {
        Run<Av>(0, [this, refused](Av& e) {
            desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangsdatenrate ist ungültig!"), QStringLiteral("Ausgang A (ASI)"));
            e.SetItemText(IDC_AV_ASI_RATE, QString::fromLatin1(refused));
            e.OnOK();
            EXPECT_TRUE(e.IsModalRunning());   // the editor stays open with the entry
        });
        EXPECT_EQ(CardStream(0, 0).U32(F::kAsiRate), 10500u) << refused;
    }
    // 0 means "not set" to the encoder and would come back as 10,000: refused
    // by the range, an empty field too.
    for (const char* unset : {"0", "0,000", "0,0004", ""}) {
        Run<Av>(0, [this, unset](Av& e) {
            desktop.ExpectMessageBox(
                QStringLiteral("Die eingegebene Ausgangsdatenrate ist ungültig!\n\nGültige Eingaben: 0,001 bis 100,000 Mbit/s"),
                QStringLiteral("Ausgang A (ASI)"));
            e.SetItemText(IDC_AV_ASI_RATE, QString::fromLatin1(unset));
            e.OnOK();
            EXPECT_TRUE(e.IsModalRunning());
        });
        EXPECT_EQ(CardStream(0, 0).U32(F::kAsiRate), 10500u) << unset;
    }
    Run<Av>(0, [](Av& e) {
        e.SetItemText(IDC_AV_ASI_RATE, QStringLiteral("0,001"));
        e.OnOK();
    });
    EXPECT_EQ(CardStream(0, 0).U32(F::kAsiRate), 1u);
}

TEST_F(AvEncoderTest, CofdmOutputStoresBandwidthAndGuardAsCodes) {
    Install(0, 111);
    Run<Av>(0, [](Av& e) {
        EXPECT_EQ(e.GetItemText(IDC_AV_RF_GROUP), "HF-Ausgangsparameter (2K-Modus)");
        EXPECT_EQ(e.GetItemText(IDC_AV_LABEL_2380), "Guardinterval:");
        EXPECT_FALSE(e.Item(IDC_AV_SYMBOL_RATE)->IsVisible());
        EXPECT_TRUE(e.Item(IDC_AV_BANDWIDTH)->IsVisible());
        EXPECT_EQ(e.Combo(IDC_AV_MODULATION).GetCount(), 3);
        e.Combo(IDC_AV_BANDWIDTH).SetCurSel(e.Combo(IDC_AV_BANDWIDTH).FindStringExact(QStringLiteral("8")));
        e.Combo(IDC_AV_GUARD).SetCurSel(e.Combo(IDC_AV_GUARD).FindStringExact(QStringLiteral("1/4")));
        e.Combo(IDC_AV_FEC).SetCurSel(2);   // "3/4"
        e.Combo(IDC_AV_MODULATION).SetCurSel(2);
        e.OnOK();
    });
    const CardRecord& c = Card(0, 0);
    EXPECT_EQ(c.U8(CardRecord::kOutputModulation), 0x02);   // 64 QAM, bandwidth code 0
    EXPECT_EQ(c.U8(CardRecord::kOutputSymbolRate + 1), 0x32);   // guard code 3, FEC 3/4
    EXPECT_EQ(c.U8(CardRecord::kFlags) & 0x40, 0x40);
    // And back: 7 MHz is code 1, 1/32 is code 0.
    Card(0, 0).SetU8(CardRecord::kOutputModulation, 0x11);
    Card(0, 0).SetU8(CardRecord::kOutputSymbolRate + 1, 0x04);
    Run<Av>(0, [](Av& e) {
        EXPECT_EQ(Selected(e, IDC_AV_BANDWIDTH), "7");
        EXPECT_EQ(Selected(e, IDC_AV_GUARD), "1/32");
        EXPECT_EQ(Selected(e, IDC_AV_FEC), "7/8");
        EXPECT_EQ(Selected(e, IDC_AV_MODULATION), "16 QAM");
    });
}

// The "aktiv" tick shows and stores the switched-off bit of the flags turned
// round; OK keeps bit 3 as stored (bits 3 and 4 are looked at here).
TEST_F(AvEncoderTest, TheActiveTickIsTheSwitchedOffBitTurnedRound) {
    const struct {
        uint8_t stored;
        bool ticked;    // as opened
        bool tick;      // as left
        uint8_t kept;
    } cases[] = {
        {0x00, true, true, 0x00},
        {0x08, true, false, 0x18},
        {0x18, false, true, 0x08},
        {0x10, false, false, 0x10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << int(c.stored) << " ticked " << c.tick);
        Install(0, 110).SetU8(CardRecord::kFlags, c.stored);
        Run<Av>(0, [&c](Av& e) {
            EXPECT_EQ(e.IsButtonChecked(IDC_AV_ACTIVE) != 0, c.ticked);
            e.CheckButton(IDC_AV_ACTIVE, c.tick ? 1 : 0);
            e.OnOK();
        });
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kFlags) & 0x18, c.kept);
    }
}

TEST_F(AvEncoderTest, HdmiHidesTheAudioGainAndOneButtonTurnsAllIds) {
    Install(0, 110);
    Run<Av>(0, [](Av& e) {
        e.Combo(IDC_AV_INPUT).SelectByUser(1);   // CVBS
        EXPECT_TRUE(e.Item(IDC_AV_AUDIO_GAIN)->IsVisible());
        EXPECT_TRUE(e.Item(IDC_AV_AUDIO_GAIN_LABEL)->IsVisible());
        e.Combo(IDC_AV_INPUT).SelectByUser(2);   // HDMI
        EXPECT_FALSE(e.Item(IDC_AV_AUDIO_GAIN)->IsVisible());
        EXPECT_FALSE(e.Item(IDC_AV_AUDIO_GAIN_LABEL)->IsVisible());

        e.SetItemText(IDC_AV_SERVICE_ID, QStringLiteral("40000"));   // above the signed 16-bit range
        e.ButtonItem(kAvIdButtons[4]).Click();
        const QStringList hex = {"0010", "0010", "9C40", "0101", "0102", "0103", "0102"};
        for (int k = 0; k < 7; ++k) {
            EXPECT_EQ(e.GetItemText(kAvIdEdits[k]), hex[k]) << k;
            EXPECT_EQ(e.GetItemText(kAvIdButtons[k]), "hex.");
        }
        e.ButtonItem(kAvIdButtons[0]).Click();
        EXPECT_EQ(e.GetItemText(IDC_AV_SERVICE_ID), "40000");
        EXPECT_EQ(e.GetItemText(kAvIdButtons[6]), "dez.");
    });
}

// The input chosen stores the editor to show its layout; a refusal there
// stores nothing (the input and the service name come before the symbol
// rate's check) and the layout stays that of the stored input.
TEST_F(AvEncoderTest, AnInputChosenWithARefusedEntryStoresNothing) {
    Install(0, 110);
    Run<Av>(0, [this](Av& e) {
        ASSERT_EQ(Selected(e, IDC_AV_INPUT), "HDMI");
        e.SetItemText(IDC_AV_SERVICE_NAME, QStringLiteral("Neu"));
        e.Combo(IDC_AV_SYMBOL_RATE).SetCurSel(-1);
        e.Combo(IDC_AV_SYMBOL_RATE).SetText(QStringLiteral("0,500"));
        const test::CardRecordsSnapshot before;
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangssymbolrate ist ungültig!"));
        e.Combo(IDC_AV_INPUT).SelectByUser(1);   // CVBS
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_FALSE(e.Item(IDC_AV_AUDIO_GAIN)->IsVisible());
        e.OnCancel();
        EXPECT_TRUE(before.CardUnchanged());
        EXPECT_TRUE(before.StreamUnchanged());
    });
}

// "zz" as a service id or "abc" as a rate never gets in: each field takes
// what its conversion reads, the ids in the base they are shown in.
TEST_F(AvEncoderTest, NumberFieldsTakeOnlyWhatTheirConversionReads) {
    Install(0, 110);
    Run<Av>(0, [](Av& e) {
        struct Case {
            int id;
            const char* typed;
            const char* kept;
        } cases[] = {
            {IDC_AV_SERVICE_ID, "zz", ""},        {IDC_AV_TS_ID, "1b2", "12"},
            {IDC_AV_ASI_RATE, "abc", ""},         {IDC_AV_ASI_RATE, "10,5x", "10,5"},
            {IDC_AV_OUTPUT_FREQUENCY, "abc", ""}, {IDC_AV_OUTPUT_FREQUENCY, "474,0", "474,0"},
            {IDC_AV_SYMBOL_RATE, "xyz", ""},      {IDC_AV_SYMBOL_RATE, "6,900", "6,900"},
        };
        for (const Case& k : cases) {
            e.EnableItem(k.id, true);
            test::TypeText(e, k.id, QString::fromLatin1(k.typed));
            EXPECT_EQ(e.GetItemText(k.id), QString::fromLatin1(k.kept)) << k.typed;
        }
        e.SetItemText(IDC_AV_SERVICE_ID, QStringLiteral("1"));   // the emptied id would be refused
        e.ButtonItem(kAvIdButtons[0]).Click();                   // hexadecimal ids
        test::TypeText(e, IDC_AV_SERVICE_ID, QStringLiteral("1Fzg"));
        EXPECT_EQ(e.GetItemText(IDC_AV_SERVICE_ID), "1F");
    });
}

// A code a list has no entry for (a card's, an older file's) shows the entry
// a new card gets, and OK stores that entry's code, not the planted one; the
// rest of the card is not started afresh.
TEST_F(AvEncoderTest, CodesOutsideTheListsShowTheStartEntryAndOkStoresIt) {
    struct Case {
        uint8_t input;
        uint16_t rate;
        uint8_t gain;
        uint8_t modulation;
    };
    // Just past each list's end, far past it, between two entries, the
    // highest codes, and below the lowest gain.
    const Case cases[] = {{3, 15500, 17, 0x60}, {255, 65535, 0x80, 0xF0}, {7, 1250, 0xEF, 0x70}, {128, 65000, 0x7F, 0x60}};
    for (const Case& c : cases) {
        Install(0, 110);
        CardStreamRecord& s = CardStream(0, 0);
        s.SetU16(F::kSystemRate, c.rate);
        s.SetU8(F::kAudioGain, c.gain);
        s.SetU8(F::kVideoInput, c.input);
        s.SetU16(F::kTsId, 0x4444);
        Card(0, 0).SetU8(CardRecord::kOutputModulation, c.modulation);
        Run<Av>(0, [](Av& e) {
            EXPECT_EQ(Selected(e, IDC_AV_INPUT), "HDMI");
            EXPECT_EQ(Selected(e, IDC_AV_SYSTEM_RATE), "5000 kbps");
            EXPECT_EQ(Selected(e, IDC_AV_AUDIO_GAIN), "0.0 dB");
            EXPECT_EQ(Selected(e, IDC_AV_MODULATION), "64 QAM");
            EXPECT_FALSE(e.Item(IDC_AV_AUDIO_GAIN)->IsVisible());   // by the input shown
            e.OnOK();
        });
        const std::string planted = std::to_string(c.input) + "/" + std::to_string(c.rate) + "/" + std::to_string(c.gain);
        EXPECT_EQ(s.U8(F::kVideoInput), 2) << planted;
        EXPECT_EQ(s.U16(F::kSystemRate), 5000) << planted;
        EXPECT_EQ(s.U8(F::kAudioGain), 0) << planted;
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kOutputModulation), 0x30) << planted;
        EXPECT_EQ(s.U16(F::kTsId), 0x4444) << planted;
    }
}

TEST_F(AvEncoderTest, TablesAreProgrammedAndReadBack) {
    for (int type : {110, 111}) {
        Install(0, type);
        Run<Av>(0, [](Av& e) {
            e.SetItemText(IDC_AV_SERVICE_NAME, QStringLiteral("Hausprogramm"));
            e.SetItemText(IDC_AV_PROVIDER_NAME, QStringLiteral("Kopfstelle"));
            e.SetItemText(IDC_AV_ASI_RATE, QStringLiteral("38,5"));
            e.Program();
            EXPECT_EQ(e.GetItemText(cards::IDC_CARD_PHASE), QString());
        });
        EXPECT_FALSE(State(0).tables.empty()) << type;
        const uint16_t pmt = CardStream(0, 0).U16(F::kPmtPid);
        CardStream(0, 0).Fill(CardStreamRecord::kServiceInfo, CardStreamRecord::kServiceInfoSize, 0);
        CardStream(0, 0).SetU32(F::kAsiRate, 0);
        Run<Av>(0, [](Av& e) {
            e.Read();
            EXPECT_EQ(e.GetItemText(IDC_AV_SERVICE_NAME), "Hausprogramm");
            EXPECT_EQ(e.GetItemText(IDC_AV_ASI_RATE), "38,500");
        });
        EXPECT_EQ(CardStream(0, 0).U16(F::kPmtPid), pmt) << type;
        EXPECT_EQ(CardStream(0, 0).Text(TextField{0x74B61, 33}), "Kopfstelle") << type;
    }
}

TEST_F(AvEncoderTest, IdsAndPidsAreStoredAsTypedOrRefusedAndNothingIsProgrammed) {
    struct Case {
        bool hex;
        int id;
        const char* text;
        size_t field;
        int stored;           // -1: refused
        const char* message;
    };
    const Case cases[] = {
        {false, IDC_AV_TS_ID, "65535", F::kTsId, 65535, ""},
        {false, IDC_AV_TS_ID, "99999", F::kTsId, -1, "Die eingegebene ID ist ungültig!\n\nGültige Eingaben: 0 bis 65535"},
        {false, IDC_AV_SERVICE_ID, "65536", F::kServiceId, -1,
         "Die eingegebene ID ist ungültig!\n\nGültige Eingaben: 0 bis 65535"},
        {true, IDC_AV_ON_ID, "ABCDEF", F::kOnId, -1, "Die eingegebene ID ist ungültig!\n\nGültige Eingaben: 0000 bis FFFF"},
        {true, IDC_AV_PMT_PID, "1FFF", F::kPmtPid, 0x1FFF, ""},
        {true, IDC_AV_VIDEO_PID, "2000", F::kVideoPid, -1, "Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"},
        {true, IDC_AV_PCR_PID, "FFFF", F::kPcrPid, -1, "Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"},
        {false, IDC_AV_AUDIO_PID, "8192", F::kAudioPid, -1, "Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0 bis 8191"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Install(0, 110);
        CardStreamRecord& s = CardStream(0, 0);
        s.SetU16(F::kSystemRate, 5000);
        s.SetU16(k.field, 0x0100);
        g_showIdsHex = k.hex ? 1 : 0;
        const bool refused = k.stored < 0;
        const size_t sent = headEnd.requests.size();
        Run<Av>(0, [&](Av& e) {
            test::SetAsTyped(e, k.id, QString::fromLatin1(k.text));
            if (refused)
                desktop.ExpectMessageBox(QString::fromUtf8(k.message), QStringLiteral("Information"),
                                         ui::MB_OK | ui::MB_ICONWARNING);
            e.Program();
            EXPECT_EQ(e.GetItemText(k.id), QString::fromLatin1(k.text));
        });
        EXPECT_EQ(s.U16(k.field), refused ? 0x0100 : k.stored);
        EXPECT_EQ(headEnd.requests.size() == sent, refused);   // a refusal sends nothing
    }
}

// A PID above 1FFF the card or a file gave is not refused while the field
// shows it untouched: it is programmed as stored. Shown again in the other
// base at the user's click, it answers that click and is checked as typed.
TEST_F(AvEncoderTest, AnUntouchedPidAboveTheRangeStaysUntilTheBaseIsSwitched) {
    Install(0, 110);
    CardStreamRecord& s = CardStream(0, 0);
    s.SetU16(F::kSystemRate, 5000);
    s.SetU16(F::kVideoPid, 0x2100);
    g_showIdsHex = 1;
    const size_t sent = headEnd.requests.size();
    Run<Av>(0, [&](Av& e) {
        EXPECT_EQ(e.GetItemText(IDC_AV_VIDEO_PID), QStringLiteral("2100"));
        e.Program();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    });
    EXPECT_EQ(s.U16(F::kVideoPid), 0x2100);
    EXPECT_GT(headEnd.requests.size(), sent);
    Run<Av>(0, [&](Av& e) {
        e.ButtonItem(kAvIdButtons[0]).Click();
        EXPECT_EQ(e.GetItemText(IDC_AV_VIDEO_PID), QStringLiteral("8448"));
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0 bis 8191"),
                                 QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        const size_t before = headEnd.requests.size();
        e.Program();
        EXPECT_EQ(headEnd.requests.size(), before);
    });
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(s.U16(F::kVideoPid), 0x2100);
    g_showIdsHex = 0;
}

TEST_F(AvEncoderTest, ErrorInfoListsTheSetBits) {
    Install(0, 110);
    State(0).SetErrorBytes(0x00, 0x04, 0x81, 0x01);
    Run<Av>(0, [this](Av& e) {
        desktop.ExpectMessageBox(QStringLiteral("HD-Encoder\nSRAM Interface 1\nTSP Hardware\nHF-Converter A"),
                                 QStringLiteral("Fehlerinfo (0x00/0x04/0x81/0x01)"));
        e.ButtonItem(IDC_AV_ERROR_INFO).Click();
    });
}

}  // namespace
