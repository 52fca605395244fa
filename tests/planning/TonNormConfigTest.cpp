// The sound-standard dialog: its defaults, the lists of each standard, the
// level and spacing checks, the transmodulator outputs and the sound block's
// exchange with the simulated card.
#include <QWidget>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "harness/CardRecordsSnapshot.h"
#include "harness/TypeText.h"
#include "planning/TonNormConfig.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "sim/UnitReadProgramCards.h"

namespace {

class TonNormConfigTest : public planningtest::HeadEndTest {
protected:
    TonNormConfigTest() {
        g_currentUnit = 0;
        g_currentSlot = 3;
    }
    template <class F> void Run(F fn, int output = 0, const QString& title = QString()) {
        desktop.OnModal<TonNormConfig>(IDD_TONNORM, fn);
        TonNormConfig dlg;
        dlg.m_output = output;
        dlg.m_title = title;
        dlg.DoModal();
    }
    static std::vector<uint8_t> Block() {
        const uint8_t* b = Card(0, 3).At(CardRecord::kCardBlock3);
        return {b, b + 15};
    }
    static QStringList Entries(const ui::ComboBox& c) {
        QStringList out;
        for (int i = 0; i < c.GetCount(); ++i) out << c.GetLBText(i);
        return out;
    }
    static uint32_t Spacing(int carrier) {
        const uint8_t* b = Card(0, 3).At(carrier == 1 ? CardRecord::kSoundCarrier1 : CardRecord::kSoundCarrier2);
        return uint32_t(b[0]) << 16 | b[1] << 8 | b[2];
    }
    static void SetLevels(TonNormConfig& d, const char* a1, const char* a2, const char* b1 = "-13,0",
                          const char* b2 = "-20,0") {
        test::SetAsTyped(d, IDC_TON_LEVEL1_A, QString::fromLatin1(a1));
        test::SetAsTyped(d, IDC_TON_LEVEL2_A, QString::fromLatin1(a2));
        test::SetAsTyped(d, IDC_TON_LEVEL1_B, QString::fromLatin1(b1));
        test::SetAsTyped(d, IDC_TON_LEVEL2_B, QString::fromLatin1(b2));
    }

    const std::vector<uint8_t> kDefault{0x00, 0xA7, 0xD8, 0xC0, 0xAF, 0x3C, 0xD7, 0xFF,
                                        0x7E, 0xFF, 0x38, 0xFF, 0x7E, 0xFF, 0x38};
};

TEST_F(TonNormConfigTest, ACardWithoutSoundValuesOpensWithTheDefaults) {
    Plan(0, 3, 161);
    Run([&](TonNormConfig& d) {
        EXPECT_EQ(Block(), kDefault);
        EXPECT_EQ(Card(0, 3).U8(CardRecord::kExtParamsRead), 1);
        EXPECT_EQ(d.m_soundStandard, 0);
        EXPECT_EQ(d.GetCheckedRadioButton(IDC_TON_A2, IDC_TON_NICAM_I), IDC_TON_A2);
        EXPECT_EQ(d.Combo(IDC_TON_CARRIER1).GetText(), QStringLiteral("5,5000000"));
        EXPECT_EQ(d.Combo(IDC_TON_CARRIER2).GetText(), QStringLiteral("5,7421875"));
        EXPECT_EQ(Entries(d.Combo(IDC_TON_CARRIER2)),
                  QStringList({"4,7240000", "5,7421875", "6,2578125", "6,7421875"}));
        for (int id : {IDC_TON_LEVEL1_A, IDC_TON_LEVEL1_B}) EXPECT_EQ(d.GetItemText(id), QStringLiteral("-13,0"));
        for (int id : {IDC_TON_LEVEL2_A, IDC_TON_LEVEL2_B}) EXPECT_EQ(d.GetItemText(id), QStringLiteral("-20,0"));
        EXPECT_FALSE(d.Item(IDC_TON_READ)->IsVisible());
        EXPECT_FALSE(d.Item(IDC_TON_WRITE)->IsVisible());
        return ui::IDOK;
    });
    // Closing stores the same block again.
    EXPECT_EQ(Block(), kDefault);
}

TEST_F(TonNormConfigTest, NicamOffersItsOwnSecondCarriersAndRange) {
    Plan(0, 3, 161);
    Run([&](TonNormConfig& d) {
        d.CheckItem(IDC_TON_NICAM).Click();
        EXPECT_EQ(d.m_soundStandard, 1);
        EXPECT_FALSE(d.Item(IDC_TON_CARRIER2)->IsEnabled());
        EXPECT_EQ(Entries(d.Combo(IDC_TON_CARRIER2)), QStringList({"5,8500000", "6,5520000", "6,8750000"}));
        // A level valid for NICAM only.
        SetLevels(d, "-13,0", "-15,0");
        return ui::IDOK;
    });
    EXPECT_EQ(Card(0, 3).U8(CardRecord::kSoundStandard) & 3, 1);
    const CardRecord& c = Card(0, 3);
    EXPECT_EQ(int16_t(c.U8(CardRecord::kSoundLevel2A) << 8 | c.U8(CardRecord::kSoundLevel2A + 1)), -150);

    Card(0, 3).SetU8(CardRecord::kSoundStandard, 0);
    Run([&](TonNormConfig& d) {
        desktop.ExpectMessageBox(QStringLiteral("Der 2. Tonträger-Pegel ist ungültig!\n\nGültiger Bereich: -21.0... -15.5 dB"),
                                 QStringLiteral("Kanal A"), ui::MB_OK | ui::MB_ICONWARNING);
        SetLevels(d, "-13,0", "-15,0");
        d.OnOK();
        EXPECT_TRUE(d.IsModalRunning());
        desktop.ExpectMessageBox(QStringLiteral("Der 1. Tonträger-Pegel ist ungültig!\n\nGültiger Bereich: -16.8... -10.4 dB"),
                                 QStringLiteral("Kanal B"));
        SetLevels(d, "-13,0", "-20,0", "-10,3");
        d.OnOK();
        EXPECT_TRUE(d.IsModalRunning());
        return ui::IDCANCEL;
    });
}

// A switch of the standard shows the second carrier's levels under the new
// range: they are checked as typed, though the user has not touched them. A
// level from the card that the range of its own standard refuses is kept.
TEST_F(TonNormConfigTest, ASwitchOfTheStandardChecksTheLevelsItShows) {
    Plan(0, 3, 161);
    // NICAM with a second level valid for NICAM only, as a card would report it.
    Run([&](TonNormConfig& d) {
        d.CheckItem(IDC_TON_NICAM).Click();
        SetLevels(d, "-13,0", "-15,0", "-13,0", "-25,0");
        return ui::IDOK;
    });
    auto level2 = [](size_t at) {
        const CardRecord& c = Card(0, 3);
        return int16_t(c.U8(at) << 8 | c.U8(at + 1));
    };
    ASSERT_EQ(level2(CardRecord::kSoundLevel2A), -150);
    Run([&](TonNormConfig& d) {
        desktop.ExpectMessageBox(QStringLiteral("Der 2. Tonträger-Pegel ist ungültig!\n\nGültiger Bereich: -21.0... -15.5 dB"),
                                 QStringLiteral("Kanal A"), ui::MB_OK | ui::MB_ICONWARNING);
        d.CheckItem(IDC_TON_A2).Click();
        EXPECT_EQ(d.GetItemText(IDC_TON_LEVEL2_A), QStringLiteral("-15,0"));
        d.OnOK();
        EXPECT_TRUE(d.IsModalRunning());
        EXPECT_EQ(d.Widget()->focusWidget(), d.Item(IDC_TON_LEVEL2_A)->Widget());
        // Back to NICAM, the same levels are valid again.
        d.CheckItem(IDC_TON_NICAM).Click();
        d.OnOK();
        EXPECT_FALSE(d.IsModalRunning());
        return ui::IDOK;
    });
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(Card(0, 3).U8(CardRecord::kSoundStandard) & 3, 1);
    EXPECT_EQ(level2(CardRecord::kSoundLevel2A), -150);

    // A level the card reports outside its own standard's range is not refused untouched.
    Card(0, 3).SetU8(CardRecord::kSoundStandard, 0);
    Run([&](TonNormConfig& d) {
        d.OnOK();
        EXPECT_FALSE(d.IsModalRunning());
        return ui::IDOK;
    });
    EXPECT_EQ(level2(CardRecord::kSoundLevel2A), -150);
    EXPECT_EQ(level2(CardRecord::kSoundLevel2B), -250);
}

TEST_F(TonNormConfigTest, SpacingsAreStoredInHalfHertzAndChecked) {
    Plan(0, 3, 161);
    Run([&](TonNormConfig& d) {
        test::SetAsTyped(d, IDC_TON_CARRIER1, QStringLiteral("5,85"));
        d.Combo(IDC_TON_CARRIER2).SetCurSel(3);
        return ui::IDOK;
    });
    EXPECT_EQ(Spacing(1), 11700000u);
    EXPECT_EQ(Spacing(2), 13484375u);

    for (const char* bad : {"9", "8,388608", "0", "-1", "abc", "", "nan", "inf", "-inf"}) {
        SCOPED_TRACE(bad);
        Run([&](TonNormConfig& d) {
            desktop.ExpectMessageBox(QStringLiteral("Der 1. Tonträger-Abstand ist ungültig!"), QStringLiteral("Kanal A"));
            test::SetAsTyped(d, IDC_TON_CARRIER1, QString::fromLatin1(bad));
            d.OnOK();
            EXPECT_TRUE(d.IsModalRunning());
            return ui::IDCANCEL;
        });
        EXPECT_EQ(Spacing(1), 11700000u);
    }
}

// A spacing is stored as the exact decimal typed and shown back as typed,
// on a card's 24-bit field and on a transmodulator's double alike; a text
// the field cannot keep is refused with the range and the focus in the field.
TEST_F(TonNormConfigTest, SpacingsAreKeptAsTheDecimalTyped) {
    for (int type : {161, 198}) {
        SCOPED_TRACE(type);
        Plan(0, 3, type);
        const QString caption = type == 198 ? QStringLiteral("Information") : QStringLiteral("Kanal A");
        Run([&](TonNormConfig& d) {
            test::SetAsTyped(d, IDC_TON_CARRIER1, QStringLiteral("8,2"));
            test::SetAsTyped(d, IDC_TON_CARRIER2, QStringLiteral("0,0000005"));
            SetLevels(d, "-13,0", "-20,0");
            return ui::IDOK;
        });
        if (type == 161) {
            EXPECT_EQ(Spacing(1), 16400000u);
            EXPECT_EQ(Spacing(2), 1u);
        }
        Run([&](TonNormConfig& d) {
            EXPECT_EQ(d.Combo(IDC_TON_CARRIER1).GetText(), QStringLiteral("8,2000000"));
            EXPECT_EQ(d.Combo(IDC_TON_CARRIER2).GetText(), QStringLiteral("0,0000005"));
            for (const char* bad : {"999999999999", "8,3886080", "5,1234567", "5,12345675"}) {
                SCOPED_TRACE(bad);
                desktop.ExpectMessageBox(
                    QStringLiteral("Der 2. Tonträger-Abstand ist ungültig!\n\n"
                                   "Gültige Eingaben: 0,0000005 bis 8,3886075 MHz in Schritten von 0,0000005 MHz"),
                    caption, ui::MB_OK | ui::MB_ICONWARNING);
                test::SetAsTyped(d, IDC_TON_CARRIER2, QString::fromLatin1(bad));
                d.OnOK();
                EXPECT_TRUE(d.IsModalRunning());
                EXPECT_EQ(d.Widget()->focusWidget(), d.Combo(IDC_TON_CARRIER2).Widget());
            }
            test::SetAsTyped(d, IDC_TON_CARRIER2, QStringLiteral("8,3886075"));
            return ui::IDOK;
        });
        Run([&](TonNormConfig& d) {
            EXPECT_EQ(d.Combo(IDC_TON_CARRIER2).GetText(), QStringLiteral("8,3886075"));
            // Decimals past the seventh are dropped, not refused.
            test::SetAsTyped(d, IDC_TON_CARRIER1, QStringLiteral("5,50000009"));
            return ui::IDOK;
        });
        if (type == 161) { EXPECT_EQ(Spacing(1), 11000000u); }
        Run([&](TonNormConfig& d) {
            EXPECT_EQ(d.Combo(IDC_TON_CARRIER1).GetText(), QStringLiteral("5,5000000"));
            return ui::IDCANCEL;
        });
    }
}

// A level is stored in the tenths typed and shown back so; a second decimal
// is cut before the range check (the field shows one), so the edges hold.
TEST_F(TonNormConfigTest, LevelsAreStoredAsTheTenthsTyped) {
    Plan(0, 3, 161);
    Run([](TonNormConfig&) { return ui::IDOK; });
    const struct {
        const char* typed;
        const char* shown;   // null: refused, the stored -13,0 stays
    } cases[] = {{"-16,8", "-16,8"}, {"-10,4", "-10,4"}, {"-16,85", "-16,8"}, {"-10,45", "-10,4"},
                 {"-12", "-12,0"},    {"-12.5", "-12,5"}, {" -011,1 ", "-11,1"}, {"-16,9", nullptr},
                 {"-10,3", nullptr},  {"12", nullptr},    {"- 12", nullptr},     {"--12", nullptr},
                 {"-", nullptr},      {"", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Run([&](TonNormConfig& d) {
            if (!c.shown)
                desktop.ExpectMessageBox(
                    QStringLiteral("Der 1. Tonträger-Pegel ist ungültig!\n\nGültiger Bereich: -16.8... -10.4 dB"),
                    QStringLiteral("Kanal A"));
            SetLevels(d, c.typed, "-20,0");
            d.OnOK();
            EXPECT_EQ(d.IsModalRunning(), !c.shown);
            return ui::IDCANCEL;
        });
        Run([&](TonNormConfig& d) {
            EXPECT_EQ(d.GetItemText(IDC_TON_LEVEL1_A), QString::fromLatin1(c.shown ? c.shown : "-13,0"));
            SetLevels(d, "-13,0", "-20,0");
            return ui::IDOK;
        });
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

// "nan" and "inf" are no numbers: they fail the range checks like any other
// text and leave the stored values alone.
TEST_F(TonNormConfigTest, NumbersThatAreNotNumbersAreRefused) {
    Plan(0, 3, 161);
    Run([](TonNormConfig&) { return ui::IDOK; });
    const std::vector<uint8_t> before = Block();
    for (const char* bad : {"nan", "NAN", "inf", "-inf", "1e999"}) {
        SCOPED_TRACE(bad);
        Run([&](TonNormConfig& d) {
            desktop.ExpectMessageBox(QStringLiteral("Der 1. Tonträger-Pegel ist ungültig!\n\nGültiger Bereich: -16.8... -10.4 dB"),
                                     QStringLiteral("Kanal A"));
            SetLevels(d, bad, "-20,0");
            d.OnOK();
            EXPECT_TRUE(d.IsModalRunning());
            return ui::IDCANCEL;
        });
        EXPECT_EQ(Block(), before);
    }
    // A transmodulator keeps its spacing as a double: infinity must not get there.
    Plan(0, 3, 198);
    for (const char* bad : {"inf", "nan"}) {
        SCOPED_TRACE(bad);
        Run(
            [&](TonNormConfig& d) {
                desktop.ExpectMessageBox(QStringLiteral("Der 1. Tonträger-Abstand ist ungültig!"), QStringLiteral("Information"));
                test::SetAsTyped(d, IDC_TON_CARRIER1, QString::fromLatin1(bad));
                d.OnOK();
                EXPECT_TRUE(d.IsModalRunning());
                return ui::IDCANCEL;
            },
            0);
    }
}

TEST_F(TonNormConfigTest, TransmodulatorEditsOneOutputWithoutChannelB) {
    Plan(0, 3, 198);
    Run(
        [&](TonNormConfig& d) {
            EXPECT_EQ(d.GetWindowText(), QStringLiteral("Einstellung der Tonnorm für Ausgang 3"));
            EXPECT_EQ(d.GetItemText(IDC_TON_GROUP_A), QStringLiteral("Tonträger-Pegel"));
            for (int id : {IDC_TON_GROUP_B, IDC_TON_LEVEL1_B, IDC_TON_LEVEL2_B, 2287, 2288, 2289, 2290})
                EXPECT_FALSE(d.Item(id)->IsVisible()) << id;
            test::SetAsTyped(d, IDC_TON_CARRIER1, QStringLiteral("8,3886075"));   // the largest, as on the cards
            d.Combo(IDC_TON_CARRIER2).SetCurSel(1);
            desktop.ExpectMessageBox(QStringLiteral("Gültiger Bereich: -17.0... -11.0 dB"), QStringLiteral("Information"));
            SetLevels(d, "-16,9", "-21,5");   // valid for other cards, not here
            test::SetAsTyped(d, IDC_TON_LEVEL1_A, QStringLiteral("-17,5"));
            d.OnOK();
            EXPECT_TRUE(d.IsModalRunning());
            SetLevels(d, "-11,0", "-21,5");
            return ui::IDOK;
        },
        2, QStringLiteral("Einstellung der Tonnorm für Ausgang 3"));
    const CardStreamRecord& s = CardStream(0, 3);
    const size_t entry = CardStreamRecord::kTcOutputs + 2 * TcOutputEntry::kSize;
    double first = 0, second = 0;
    std::memcpy(&first, s.At(entry + TcOutputEntry::kAudio1CarrierFrequency), 8);
    std::memcpy(&second, s.At(entry + TcOutputEntry::kAudio2CarrierFrequency), 8);
    EXPECT_DOUBLE_EQ(first, 8.3886075);
    EXPECT_DOUBLE_EQ(second, 5.7421875);
    EXPECT_EQ(s.I32(entry + TcOutputEntry::kAudio1CarrierLevel), -110);
    EXPECT_EQ(s.I32(entry + TcOutputEntry::kAudio2CarrierLevel), -215);
    // Output 1 and the card's own block of channel B are not touched.
    EXPECT_EQ(s.I32(CardStreamRecord::kTcOutputs + TcOutputEntry::kAudio1CarrierLevel), 0);
    EXPECT_EQ(Block(), kDefault);
}

// A new transmodulator output shows spacings and levels of 0, which the
// checks refuse: texts the program put there are not refused and leave the
// values as they are; the same text typed is refused.
TEST_F(TonNormConfigTest, TheProgramsOwnTextsAreNotRefused) {
    Plan(0, 3, 198);
    const size_t entry = CardStreamRecord::kTcOutputs + TcOutputEntry::kSize;
    Run(
        [&](TonNormConfig& d) {
            EXPECT_EQ(d.Combo(IDC_TON_CARRIER1).GetText(), QStringLiteral("0,0000000"));
            EXPECT_EQ(d.GetItemText(IDC_TON_LEVEL1_A), QStringLiteral("0,0"));
            d.OnOK();
            EXPECT_FALSE(d.IsModalRunning());
            return ui::IDOK;
        },
        1);
    const CardStreamRecord& s = CardStream(0, 3);
    double first = 1;
    std::memcpy(&first, s.At(entry + TcOutputEntry::kAudio1CarrierFrequency), 8);
    EXPECT_EQ(first, 0.0);
    EXPECT_EQ(s.I32(entry + TcOutputEntry::kAudio1CarrierLevel), 0);
    Run(
        [&](TonNormConfig& d) {
            desktop.ExpectMessageBox(QStringLiteral("Der 1. Tonträger-Abstand ist ungültig!"), QStringLiteral("Information"));
            test::TypeText(d, IDC_TON_CARRIER1, QStringLiteral("0,0000000"));
            d.OnOK();
            EXPECT_TRUE(d.IsModalRunning());
            return ui::IDCANCEL;
        },
        1);
}

// A refusal stores nothing of the dialog, whichever field refuses and
// whichever path stores: every other field typed with a value it takes (and
// one the card does not hold yet), the refused one with one it does not,
// then OK, "Schreiben" or a switch of the standard; after the refusal and
// after Escape both records of the card are byte for byte as the dialog
// opened. A refused switch leaves the standard the card keeps chosen.
TEST_F(TonNormConfigTest, ARefusalStoresNothingOfTheDialog) {
    const sim::UnitCards cards = sim::InstallUnitCards(headEnd);
    struct Field {
        int id;
        const char* valid;
        const char* refused;
        const char* box;
    };
    struct Path {
        const char* name;
        std::function<void(TonNormConfig&)> store;
    };
    const Path paths[] = {
        {"OK", [](TonNormConfig& d) { d.OnOK(); }},
        {"Schreiben", [](TonNormConfig& d) { d.SendNotify(IDC_TON_WRITE, ui::Notify::Clicked); }},
        {"NICAM", [](TonNormConfig& d) { d.CheckItem(IDC_TON_NICAM).Click(); }},
    };
    for (int type : {161, 198}) {
        const bool transmodulator = type == 198;
        // Every field of the dialog, with a text it takes under both standards
        // and one it refuses under both.
        std::vector<Field> fields = {
            {IDC_TON_CARRIER1, "6,0", "9", "Der 1. Tonträger-Abstand ist ungültig!"},
            {IDC_TON_CARRIER2, "6,2578125", "8,3886080", "Der 2. Tonträger-Abstand ist ungültig!"},
            {IDC_TON_LEVEL1_A, "-12,0", "-18,0", "Der 1. Tonträger-Pegel ist ungültig!"},
            {IDC_TON_LEVEL2_A, "-19,0", "-10,0", "Der 2. Tonträger-Pegel ist ungültig!"},
        };
        if (!transmodulator) {
            fields.push_back({IDC_TON_LEVEL1_B, "-11,0", "-18,0", "Der 1. Tonträger-Pegel ist ungültig!"});
            fields.push_back({IDC_TON_LEVEL2_B, "-17,0", "-10,0", "Der 2. Tonträger-Pegel ist ungültig!"});
        }
        for (const Path& path : paths)
            for (const Field& refused : fields) {
                SCOPED_TRACE(std::to_string(type) + " " + path.name + " " + std::to_string(refused.id));
                // Each case on a card as planned: what an earlier case stored
                // would hide a write of the same value.
                planningtest::ResetPlanningState();
                SetDevice(0, kDeviceEightSlot);
                g_currentUnit = 0;
                g_currentSlot = 3;
                Plan(0, 3, type);
                cards.Insert(unit, 3, type);
                std::optional<test::CardRecordsSnapshot> opened;
                Run(
                    [&](TonNormConfig& d) {
                        opened.emplace(0, 3);
                        for (const Field& f : fields)
                            test::SetAsTyped(d, f.id, QString::fromLatin1(&f == &refused ? f.refused : f.valid));
                        desktop.ExpectMessageBox(QString::fromUtf8(refused.box));
                        const size_t requests = headEnd.requests.size();
                        path.store(d);
                        EXPECT_EQ(desktop.PendingExpectations(), 0u);
                        EXPECT_TRUE(d.IsModalRunning());
                        EXPECT_EQ(headEnd.requests.size(), requests);
                        EXPECT_TRUE(opened->CardUnchanged());
                        EXPECT_TRUE(opened->StreamUnchanged());
                        EXPECT_EQ(d.GetCheckedRadioButton(IDC_TON_A2, IDC_TON_NICAM_I), IDC_TON_A2);
                        const bool spacing = refused.id == IDC_TON_CARRIER1 || refused.id == IDC_TON_CARRIER2;
                        EXPECT_EQ(spacing ? d.Combo(refused.id).GetText() : d.GetItemText(refused.id),
                                  QString::fromLatin1(refused.refused));
                        return ui::IDCANCEL;
                    },
                    transmodulator ? 2 : 0);
                ASSERT_TRUE(opened);
                EXPECT_TRUE(opened->CardUnchanged());
                EXPECT_TRUE(opened->StreamUnchanged());
            }
    }
}

TEST_F(TonNormConfigTest, CardsWithA2OnlyHideTheNicamChoices) {
    for (int type : {228, 229, 230}) {
        Plan(0, 3, type);
        Card(0, 3).SetU8(CardRecord::kExtParamsRead, 1);
        Card(0, 3).SetU8(CardRecord::kSoundStandard, 1);
        Run([&](TonNormConfig& d) {
            EXPECT_FALSE(d.Item(IDC_TON_NICAM)->IsVisible());
            EXPECT_FALSE(d.Item(IDC_TON_NICAM_I)->IsVisible());
            EXPECT_EQ(d.m_soundStandard, 0);
            return ui::IDCANCEL;
        });
    }
}

TEST_F(TonNormConfigTest, SoundBlockTravelsWithCodes170And171) {
    const sim::UnitCards cards = sim::InstallUnitCards(headEnd);
    Plan(0, 3, 161);
    sim::SimCard& card = cards.Insert(unit, 3, 161);
    Run([&](TonNormConfig& d) {
        SetLevels(d, "-12,5", "-19,0", "-14,0", "-18,0");
        d.SendNotify(IDC_TON_WRITE, ui::Notify::Clicked);
        EXPECT_FALSE(card.functionCalls.empty());
        EXPECT_EQ(card.functionCalls.back()[1], 171);
        EXPECT_EQ(card.functionCalls.back()[0], 16);
        SetLevels(d, "-11,0", "-11,0", "-11,0", "-11,0");
        d.SendNotify(IDC_TON_READ, ui::Notify::Clicked);
        EXPECT_EQ(card.functionCalls.back()[1], 170);
        EXPECT_EQ(d.GetItemText(IDC_TON_LEVEL1_A), QStringLiteral("-12,5"));
        EXPECT_EQ(d.GetItemText(IDC_TON_LEVEL2_B), QStringLiteral("-18,0"));
        return ui::IDCANCEL;
    });
}

// On a card that does not answer, "Lesen" and "Schreiben" say so, and
// neither changes the sound block.
TEST_F(TonNormConfigTest, ACardThatDoesNotAnswerSaysSo) {
    Plan(0, 3, 161);
    sim::UnitCards cards = sim::InstallUnitCards(headEnd);
    cards.Insert(unit, 3, 161).notAnswering = true;
    for (int button : {IDC_TON_READ, IDC_TON_WRITE}) {
        SCOPED_TRACE(button);
        std::vector<uint8_t> before;
        Run([&](TonNormConfig& d) {
            before = Block();
            desktop.ExpectMessageBox(QStringLiteral("Diese Karte ist nicht ansprechbar!"),
                                     QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
            d.SendNotify(button, ui::Notify::Clicked);
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            return ui::IDCANCEL;
        });
        EXPECT_EQ(Block(), before);
    }
}

}  // namespace
