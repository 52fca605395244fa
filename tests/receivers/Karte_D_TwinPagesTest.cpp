// The channel and option pages of the twin DVB-to-QAM transmodulator editor:
// channel spacing, input channels, default names, remaps, ID display, and
// the CAT controls by card type.
#include <algorithm>
#include <cstring>

#include "QamTestSupport.h"
#include "harness/CardRecordsSnapshot.h"
#include "harness/TypeText.h"
#include "cards/common/CardConversions.h"
#include "cards/receivers/CatOptionControls.h"
#include "model/Bcd.h"
#include "model/CardTypeSettings.h"
#include "model/TvNorm.h"
#include "model/typerules/Receivers.h"
#include "model/ValueText.h"

namespace {

using qamtest::QamEditorTest;
using Sheet = Karte_D_TWIN_Sheet;

class TwinPagesTest : public QamEditorTest {
protected:
    static int Tenths(size_t field) { return BcdWordToInt(Card(0, 0).Bcd(field)); }
    static void SetTenths(size_t field, int v) { Card(0, 0).SetBcd(field, IntToBcdWord(v)); }
    // Index of a raster row with a real label whose centre lies below
    // (above) 300 MHz.
    static int RowBelow300(bool below) {
        for (int r = 0; r < g_tvChannelCount; ++r) {
            const TvChannelRow& row = g_tvChannelTable[size_t(r)];
            if (std::strncmp(row.label, "----", 4) != 0 && (row.centre[0] < 0x30) == below && row.centre[0] != 0) return r;
        }
        return -1;
    }
};

TEST_F(TwinPagesTest, AlternativeParametersPutChannelAOnTheQuarterRaster) {
    g_extendedFunctions = kExtAlternativeOutputParams;
    struct Case {
        int a;         // channel A as typed, 0.1 MHz
        int spacing;   // index in "7,00" .. "10,00"
        int newA, b;
    };
    const Case cases[] = {
        {4740, 1, 4740, 4820}, {4741, 1, 4740, 4820}, {4742, 1, 4742, 4822}, {4743, 1, 4742, 4822},
        {4744, 1, 4745, 4825}, {4745, 1, 4745, 4825}, {4746, 1, 4745, 4825}, {4747, 1, 4747, 4827},
        {4748, 1, 4747, 4827}, {4749, 1, 4750, 4830},
        // The quarter is kept for the spacings that end in 25 or 75.
        {4743, 4, 4742, 4830}, {4743, 2, 4742, 4825}, {4740, 4, 4740, 4827}, {4748, 0, 4747, 4817},
        // Channel A on a quarter (474,25 and 474,75 MHz) across every spacing
        // of the list: B lies the spacing above it, written the same way.
        {4742, 0, 4742, 4812}, {4742, 1, 4742, 4822}, {4742, 2, 4742, 4825}, {4742, 3, 4742, 4827},
        {4742, 4, 4742, 4830}, {4742, 5, 4742, 4832}, {4742, 6, 4742, 4835}, {4742, 7, 4742, 4837},
        {4742, 8, 4742, 4840}, {4742, 9, 4742, 4842},
        {4748, 0, 4747, 4817}, {4748, 1, 4747, 4827}, {4748, 2, 4747, 4830}, {4748, 3, 4747, 4832},
        {4748, 4, 4747, 4835}, {4748, 5, 4747, 4837}, {4748, 6, 4747, 4840}, {4748, 7, 4747, 4842},
        {4748, 8, 4747, 4845}, {4748, 9, 4747, 4847},
    };
    for (const Case& c : cases) {
        Install(0, 113);
        SetTenths(CardRecord::kOutputFrequency, c.a);
        Run<Sheet>(0, [&](Sheet& e) {
            e.pageA.Combo(IDC_TP_SPACING).SelectByUser(c.spacing);
            Tick(e);
            EXPECT_EQ(Tenths(CardRecord::kOutputFrequency), c.newA) << c.a << " / " << c.spacing;
            EXPECT_EQ(Tenths(CardRecord::kOutputFrequencyB), c.b) << c.a << " / " << c.spacing;
        });
    }
}

// The input standard list of a satellite input: where the card searches by
// standard it shows the stored one, open to a choice; a DVB-S-only input
// shows "DVB-S", greyed. Each channel its own.
TEST_F(TwinPagesTest, TheSearchModeListShowsTheInputsStandard) {
    struct Case {
        int type;
        uint8_t modeA, modeB;
        const char *shownA, *shownB;
        bool open;
    } cases[] = {{98, 0x80, 0, "auto", nullptr, true},   {98, 0x00, 0, "DVB-S", nullptr, true},
                 {98, 0xFF, 0, "DVB-S2", nullptr, true}, {242, 0x80, 0xFF, "auto", "DVB-S2", true},
                 {242, 0xFF, 0x00, "DVB-S2", "DVB-S", true}, {112, 0x34, 0x56, "DVB-S", "DVB-S", false},
                 {120, 0x80, 0x00, "DVB-S", "DVB-S", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Install(0, c.type);
        Card(0, 0).SetU8(CardRecord::kInputMode, c.modeA);
        Card(0, 0).SetU8(CardRecord::kInputModeB, c.modeB);
        Run<Sheet>(0, [&](Sheet& e) {
            ASSERT_EQ(e.pageB.IsPageCreated(), c.shownB != nullptr);
            for (auto* page : {&e.pageA, &e.pageB}) {
                if (!page->IsPageCreated()) continue;
                const ui::ComboBox& search = page->Combo(IDC_TP_SEARCH_MODE);
                ASSERT_TRUE(page->Item(IDC_TP_SEARCH_MODE)->IsVisible());
                EXPECT_EQ(search.GetLBText(search.GetCurSel()).toStdString(), page == &e.pageA ? c.shownA : c.shownB);
                EXPECT_EQ(page->Item(IDC_TP_SEARCH_MODE)->IsEnabled(), c.open);
            }
        });
    }
}

TEST_F(TwinPagesTest, ChannelBFollowsChannelABySpacing) {
    for (int index : {0, 1, 2, 3}) {
        Install(0, 120);
        SetTenths(CardRecord::kOutputFrequency, 4740);
        SetTenths(CardRecord::kOutputFrequencyB, 4820);
        Run<Sheet>(0, [&](Sheet& e) {
            Tick(e);   // the first tick keeps a matching B
            e.pageA.Combo(IDC_TP_SPACING).SelectByUser(index);
            Tick(e);
            EXPECT_EQ(Tenths(CardRecord::kOutputFrequencyB), 4740 + 20 * (index + 1)) << index;
            EXPECT_EQ(e.pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY), FormatBcdFrequency(IntToBcdWord(4740 + 20 * (index + 1)), false));
            EXPECT_EQ(Card(0, 0).U8(CardRecord::kOutputModulation) & 3, index);
        });
    }
}

// What channel A chooses for both channels shows greyed on channel B's pages
// as it is chosen, before any tick and before OK: the raster on every
// two-channel type that offers one, and the CAT box and ids on the types
// whose CAT parameters are channel A's.
TEST_F(TwinPagesTest, WhatChannelAChoosesForBothShowsOnChannelBsPagesAtOnce) {
    namespace tr = cardtypes::receivers;
    int rasterTypes = 0, catTypes = 0;
    for (int type = 0; type < 256; ++type) {
        if (!std::count(qamtest::kStreamTypes.begin(), qamtest::kStreamTypes.end(), type) || tr::kQamTwinOneChannel.Has(type)) continue;
        SCOPED_TRACE(type);
        if (tr::kQamTwinSpacingChoice.Has(type)) {
            ++rasterTypes;
            Install(0, type);
            Run<Sheet>(0, [](Sheet& e) {
                ui::ComboBox& a = e.pageA.Combo(IDC_TP_SPACING);
                const ui::ComboBox& b = e.pageB.Combo(IDC_TP_SPACING);
                ASSERT_GE(a.GetCount(), 3);
                for (int entry : {0, a.GetCount() - 1, 1}) {
                    a.SelectByUser(entry);
                    EXPECT_EQ(b.GetCurSel(), entry) << a.GetLBText(entry).toStdString();
                }
            });
        }
        if (tr::kQamTwinCatOfChannelA.Has(type)) {
            ++catTypes;
            Install(0, type);
            Run<Sheet>(0, [](Sheet& e) {
                ui::CheckBox& cat = e.optionsA.CheckItem(cards::IDC_OPT_CAT_CHECK);
                for (bool on : {!e.optionsA.CatChecked(), e.optionsA.CatChecked()}) {
                    if (e.optionsA.CatChecked() != on) cat.Click();
                    EXPECT_EQ(e.optionsB.CatChecked(), on);
                }
                if (!e.optionsA.CatChecked()) cat.Click();
                test::TypeInField(test::TypedLineEdit(e.optionsA, cards::IDC_OPT_CA_SYSTEM_ID), QStringLiteral("1A2B"));
                test::TypeInField(test::TypedLineEdit(e.optionsA, cards::IDC_OPT_OPERATOR_ID), QStringLiteral("3C"));
                EXPECT_EQ(e.optionsB.GetItemText(cards::IDC_OPT_CA_SYSTEM_ID), "1A2B");
                EXPECT_EQ(e.optionsB.GetItemText(cards::IDC_OPT_OPERATOR_ID), "3C");
            });
        }
    }
    EXPECT_GT(rasterTypes, 1);
    EXPECT_EQ(catTypes, 3);
}

// A channel filter chosen after channel A's frequency was typed, before the
// next tick, leaves that frequency for the tick to follow: channel B's
// greyed field shows its place beside the new A.
TEST_F(TwinPagesTest, AFilterChosenAfterATypedFrequencyStillMovesChannelB) {
    Install(0, 121).SetAnsi(CardRecord::kOutputChannel, "frei");
    SetTenths(CardRecord::kOutputFrequency, 4740);
    SetTenths(CardRecord::kOutputFrequencyB, 4820);
    Run<Sheet>(0, [](Sheet& e) {
        Tick(e);
        ASSERT_FALSE(e.pageB.Item(IDC_TP_OUTPUT_FREQUENCY)->IsEnabled());
        test::TypeInField(test::TypedLineEdit(e.pageA, IDC_TP_OUTPUT_FREQUENCY), QStringLiteral("500,0"));
        ui::ComboBox& filter = e.pageA.Combo(IDC_TP_CHANNEL_FILTER);
        filter.SelectByUser(filter.GetCurSel() == 0 ? 1 : 0);
        Tick(e);
        EXPECT_EQ(e.pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY), "508,0");
    });
}

// Channel A's filter choice sets the filter bit of channel A's flags at the
// tick and keeps their other bits; channel B's flags stay as stored.
TEST_F(TwinPagesTest, ChannelAsFilterChoiceMarksOnlyChannelAsFlags) {
    CardRecord& c = Install(0, 121);
    c.SetU8(CardRecord::kFlags, 0x20);
    c.SetU8(CardRecord::kFlagsB, 0x11);
    Run<Sheet>(0, [&c](Sheet& e) {
        Tick(e);
        for (int sel : {0, 1}) {
            e.pageA.Combo(IDC_TP_CHANNEL_FILTER).SelectByUser(sel);
            Tick(e);
            EXPECT_EQ(c.U8(CardRecord::kFlags), sel == 0 ? 0x60 : 0x20) << sel;
            EXPECT_EQ(c.U8(CardRecord::kFlagsB), 0x11) << sel;
        }
    });
}

TEST_F(TwinPagesTest, AMismatchingChannelBChangesAtTheFirstTick) {
    Install(0, 120);
    SetTenths(CardRecord::kOutputFrequency, 4740);
    SetTenths(CardRecord::kOutputFrequencyB, 5000);
    Run<Sheet>(0, [](Sheet& e) {
        EXPECT_EQ(Tenths(CardRecord::kOutputFrequencyB), 5000);
        Tick(e);
        EXPECT_EQ(Tenths(CardRecord::kOutputFrequencyB), 4820);   // "8,00", derived from the mismatch
        EXPECT_EQ(e.pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY), "482,0");
    });
}

TEST_F(TwinPagesTest, FreeChannelAOfTheTypesWithoutSpacingDrivesChannelB) {
    CardRecord& c = Install(0, 112);
    c.SetAnsi(CardRecord::kOutputChannel, "frei");
    SetTenths(CardRecord::kOutputFrequency, 4743);
    Run<Sheet>(0, [](Sheet& e) {
        EXPECT_TRUE(e.pageA.EditItem(IDC_TP_OUTPUT_FREQUENCY).IsEnabled());
        e.pageA.SetItemText(IDC_TP_OUTPUT_FREQUENCY, QStringLiteral("500,5"));
        Tick(e);
        EXPECT_EQ(e.pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY), "508,5");
    });
}

// Channel B follows only where its field can hold the frequency; a channel
// A it could not follow is refused when stored, with the range B allows it.
TEST_F(TwinPagesTest, AFreeChannelAIsKeptWhereChannelBCanFollow) {
    CardRecord& c = Install(0, 112);
    c.SetAnsi(CardRecord::kOutputChannel, "frei");
    SetTenths(CardRecord::kOutputFrequency, 4743);
    Run<Sheet>(0, [this](Sheet& e) {
        const QString b = e.pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY);
        test::TypeInField(test::TypedLineEdit(e.pageA, IDC_TP_OUTPUT_FREQUENCY), QStringLiteral("992,0"));
        Tick(e);
        EXPECT_EQ(e.pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY), b);
        desktop.ExpectMessageBox(QStringLiteral("Gültige Eingaben: 0,0 bis 991,9 MHz"));
        EXPECT_FALSE(e.pageA.StoreChannel());
        test::TypeInField(test::TypedLineEdit(e.pageA, IDC_TP_OUTPUT_FREQUENCY), QStringLiteral("991,9"));
        Tick(e);
        EXPECT_EQ(e.pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY), "999,9");
        EXPECT_TRUE(e.pageA.StoreChannel());
    });
}

TEST_F(TwinPagesTest, TerrestrialInputChannelLocksItsFrequency) {
    const int low = RowBelow300(true), high = RowBelow300(false);
    ASSERT_GE(low, 0);
    ASSERT_GE(high, 0);
    const TvChannelRow& lowRow = g_tvChannelTable[size_t(low)];
    const TvChannelRow& highRow = g_tvChannelTable[size_t(high)];
    CardRecord& c = Install(0, 144);
    c.SetBcd(CardRecord::kInputFrequency, BcdWord::FromPairs(highRow.centre[0], highRow.centre[1]));
    Run<Sheet>(0, [&](Sheet& e) {
        ui::ComboBox& channels = e.pageA.Combo(IDC_TP_INPUT_CHANNEL);
        ui::Edit& frequency = e.pageA.EditItem(IDC_TP_INPUT_FREQUENCY);
        EXPECT_TRUE(channels.IsVisible());
        EXPECT_FALSE(e.pageA.Combo(IDC_TP_INPUT).IsVisible());
        EXPECT_EQ(channels.GetLBText(channels.GetCurSel()), QString::fromLatin1(highRow.label));
        EXPECT_FALSE(frequency.IsEnabled());

        channels.SelectByUser(channels.GetCount() - 1);   // "frei"
        Tick(e);
        EXPECT_TRUE(frequency.IsEnabled());

        for (const TvChannelRow* row : {&lowRow, &highRow}) {
            channels.SelectByUser(channels.FindStringExact(QString::fromLatin1(row->label)));
            Tick(e);
            EXPECT_FALSE(frequency.IsEnabled());
            EXPECT_EQ(frequency.GetText(), QString::fromLatin1(row->centreText));
            ui::ComboBox& bandwidth = e.pageA.Combo(IDC_TP_BANDWIDTH);
            EXPECT_EQ(bandwidth.GetLBText(bandwidth.GetCurSel()), row == &lowRow ? "7 MHz" : "8 MHz");
        }
    });
}

TEST_F(TwinPagesTest, AnEmptyNamedInputGetsItsDefaultNameOnlyWhileOn) {
    g_project.SetBusAddress(0, 3);
    CardRecord& c = Install(2, 144);
    c.SetU8(CardRecord::kFlagsB, 0x10);   // channel B off
    Run<Sheet>(2, [](Sheet& e) { e.OnOK(); });
    EXPECT_EQ(c.Ansi(CardRecord::kName), "TP_3_3_A");
    EXPECT_EQ(c.Ansi(CardRecord::kNameB), "");
}

// A channel B without an input keeps the output its page stored, although
// closing the editor rebuilds the planning rows; one that has no rate yet
// gets the defaults there.
TEST_F(TwinPagesTest, ChannelBOutputStoredWithoutAnInputStaysAfterTheEditor) {
    auto openFromRow = [this](std::function<void(Sheet&)> fn) {
        desktop.OnModal<Sheet>(Sheet::kResource, [fn](Sheet& e) {
            e.Sheet().SetActivePage(&e.pageB);
            fn(e);
            if (e.IsModalRunning()) e.EndDialog(ui::IDCANCEL);
        });
        dlg.OpenCardEditor(1);
    };
    for (int type : {112, 113, 146, 208}) {
        SCOPED_TRACE(type);
        CardRecord& c = Install(0, type);
        ASSERT_EQ(c.Bcd(CardRecord::kInputFrequencyB), BcdWord{});
        openFromRow([](Sheet& e) {
            test::TypeInField(test::TypedLineEdit(e.pageB, IDC_TP_OUTPUT_SYMBOL_RATE), QStringLiteral("6,901"));
            e.pageB.Combo(IDC_TP_MODULATION).SelectByUser(1);   // 16 QAM
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        EXPECT_EQ(c.Bcd(CardRecord::kOutputSymbolRateB), BcdWord{0x6901});
        EXPECT_EQ(c.U8(CardRecord::kOutputModulationB), 0x10);
        openFromRow([](Sheet& e) {
            EXPECT_EQ(e.pageB.Combo(IDC_TP_OUTPUT_SYMBOL_RATE).GetText(), QStringLiteral("6,901"));
            EXPECT_EQ(e.pageB.Combo(IDC_TP_MODULATION).GetCurSel(), 1);
        });

        c.SetBcd(CardRecord::kOutputSymbolRateB, BcdWord{});
        c.SetU8(CardRecord::kOutputModulationB, 0x10);
        openFromRow([](Sheet&) {});
        EXPECT_EQ(c.Bcd(CardRecord::kOutputSymbolRateB), IntToBcdWord(6900));
        EXPECT_EQ(c.U8(CardRecord::kOutputModulationB), 0x30);
    }
}

// The types that name their input streams name each channel that is on as
// it is stored; the output rate is checked at that OK for the name it is
// stored with, so the OK that names it holds the rate to 1,000-7,500 MS/s as
// every later one does, and a card reopened as its own type closes with OK.
TEST_F(TwinPagesTest, AChannelNamedAtOkTakesTheNamedOutputRateAtThatOk) {
    const QString refused = QStringLiteral("Die eingegebene Ausgangssymbolrate ist ungültig!\n\nGültige Eingaben: 1,000 bis 7,500 MS/s");
    for (int type : {145, 147, 208}) {
        SCOPED_TRACE(type);
        CardRecord& c = Install(0, type);
        c.SetAnsi(CardRecord::kName, "");
        c.SetAnsi(CardRecord::kNameB, "");
        Run<Sheet>(0, [this, &refused](Sheet& e) {
            test::TypeInField(test::TypedLineEdit(e.pageA, IDC_TP_OUTPUT_SYMBOL_RATE), QStringLiteral("9,000"));
            desktop.ExpectMessageBox(refused);
            e.OnOK();
            EXPECT_TRUE(e.IsModalRunning());
        });
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(c.Ansi(CardRecord::kName), "");
        Run<Sheet>(0, [](Sheet& e) {
            test::TypeInField(test::TypedLineEdit(e.pageA, IDC_TP_OUTPUT_SYMBOL_RATE), QStringLiteral("7,500"));
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        EXPECT_FALSE(c.Ansi(CardRecord::kName).empty());
        EXPECT_FALSE(c.Ansi(CardRecord::kNameB).empty());
        EXPECT_EQ(BcdWordToInt(c.Bcd(CardRecord::kOutputSymbolRate)), 7500);
        Run<Sheet>(0, [](Sheet& e) {
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
    }
}

// Direct entry opens channel B's output frequency. Beside a channel A on a
// named channel the planning window, rebuilt after the editor closes, puts
// B anew above A unless B lies 0,1 to 10,0 MHz above it (8,0 MHz on the
// types that keep no distance, 8,2 on type 114): 866,2 came back as A plus
// 8 MHz. Such a B is refused with the range that stays; one in that range,
// or any beside a free A, comes back as typed.
TEST_F(TwinPagesTest, ChannelBTypedUnderDirectEntryBesideANamedChannelAComesBackOrIsRefused) {
    const struct {
        int type;
        int aboveA;        // B typed this far above A, 0.1 MHz
        int low, high;     // the range that stays, above A; low > high: kept
        bool freeA = false;
    } cases[] = {
        {120, 3922, 1, 100}, {120, 0, 1, 100}, {120, 100, 1, 0}, {120, 1, 1, 0},
        {112, 70, 80, 80},   {112, 80, 1, 0},  {146, -4740, 1, 100}, {114, 70, 1, 0},
        {120, 3922, 1, 0, true},
    };
    g_directEntryEnabled = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " B at A + " + std::to_string(c.aboveA) + (c.freeA ? " free A" : ""));
        CardRecord& r = Install(0, c.type);
        if (c.freeA) SetTenths(CardRecord::kOutputFrequency, Tenths(CardRecord::kOutputFrequency) + 3);
        const int a = Tenths(CardRecord::kOutputFrequency);
        const QString typed = FormatBcdFrequency(IntToBcdWord(a + c.aboveA), false);
        const bool refused = c.low <= c.high;
        int storedB = -1;
        desktop.OnModal<Sheet>(Sheet::kResource, [&](Sheet& e) {
            Tick(e);   // channel B as the editor derives it
            storedB = Tenths(CardRecord::kOutputFrequencyB);
            e.Sheet().SetActivePage(&e.pageB);
            ASSERT_TRUE(e.pageB.Item(IDC_TP_OUTPUT_FREQUENCY)->IsEnabled());
            test::TypeInField(test::TypedLineEdit(e.pageB, IDC_TP_OUTPUT_FREQUENCY), typed);
            if (refused) {
                ASSERT_NE(r.Ansi(CardRecord::kOutputChannel), "frei");
                desktop.ExpectMessageBox(
                    QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig: Kanal B folgt Kanal A auf Kanal %1!\n\n"
                                   "Gültige Eingaben: %2 bis %3 MHz")
                        .arg(r.Text(CardRecord::kOutputChannel).trimmed(), FormatBcdFrequency(IntToBcdWord(a + c.low), false),
                             FormatBcdFrequency(IntToBcdWord(a + c.high), false)));
                e.OnOK();
                EXPECT_TRUE(e.IsModalRunning());
                EXPECT_EQ(e.pageB.Widget()->focusWidget(), e.pageB.Item(IDC_TP_OUTPUT_FREQUENCY)->Widget());
                EXPECT_EQ(Tenths(CardRecord::kOutputFrequencyB), storedB);
                e.EndDialog(ui::IDCANCEL);
                return;
            }
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        dlg.OpenCardEditor(1);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        if (refused) continue;
        EXPECT_EQ(Tenths(CardRecord::kOutputFrequencyB), a + c.aboveA);
        desktop.OnModal<Sheet>(Sheet::kResource, [&](Sheet& e) {
            EXPECT_EQ(e.pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY), typed);
            e.EndDialog(ui::IDCANCEL);
        });
        dlg.OpenCardEditor(1);
    }
    g_directEntryEnabled = 0;
}

// Under direct entry beside a free channel A channel B's field is the
// user's: typed, it is stored as typed; neither the tick that follows a free
// A nor the next opening and its OK without a keystroke moves it. A frequency
// of A typed afterwards does not take it along either.
TEST_F(TwinPagesTest, ChannelBTypedBesideAFreeChannelAStaysAcrossTicksAndOpenings) {
    g_directEntryEnabled = 1;
    for (const int type : {112, 115, 116, 120}) {
        SCOPED_TRACE(type);
        CardRecord& r = Install(0, type);
        r.SetAnsi(CardRecord::kOutputChannel, "frei");
        SetTenths(CardRecord::kOutputFrequency, 4500);
        dlg.RefreshUnitView();
        for (int opening = 0; opening < 2; ++opening) {
            desktop.OnModal<Sheet>(Sheet::kResource, [&](Sheet& e) {
                if (opening == 0) {
                    e.Sheet().SetActivePage(&e.pageB);
                    test::TypeInField(test::TypedLineEdit(e.pageB, IDC_TP_OUTPUT_FREQUENCY), QStringLiteral("300,0"));
                    e.Sheet().SetActivePage(&e.pageA);
                    Tick(e);
                    test::TypeInField(test::TypedLineEdit(e.pageA, IDC_TP_OUTPUT_FREQUENCY), QStringLiteral("460,0"));
                }
                Tick(e);
                Tick(e);
                EXPECT_EQ(e.pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY), "300,0");
                e.OnOK();
                EXPECT_FALSE(e.IsModalRunning());
            });
            dlg.OpenCardEditor(1);
            EXPECT_EQ(Tenths(CardRecord::kOutputFrequencyB), 3000) << "opening " << opening;
        }
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
    g_directEntryEnabled = 0;
}

TEST_F(TwinPagesTest, RemapPairsByType) {
    // Type 112 stores one pair and a count of 1; the other remap types four.
    for (int type : {112, 120}) {
        CardRecord& c = Install(0, type);
        c.SetU16(CardRecord::kExtraPids + 4, 0x0777);
        Run<Sheet>(0, [](Sheet& e) {
            for (int k = 0; k < 8; ++k) e.optionsA.SetItemText(cards::IDC_OPT_REMAP_FROM1 + k, FormatHex4(0x100 + k));
            EXPECT_EQ(e.optionsA.EditItem(cards::IDC_OPT_REMAP_FROM1 + 2).IsEnabled(), cards::CardEditor::CardType() != 112);
            e.OnOK();
        });
        EXPECT_EQ(c.U16(CardRecord::kPidRemap), type == 112 ? 1 : 4);
        EXPECT_EQ(c.U16(CardRecord::kExtraPids), 0x100);
        EXPECT_EQ(c.U16(CardRecord::kExtraPids + 2), 0x101);
        EXPECT_EQ(c.U16(CardRecord::kExtraPids + 4), type == 112 ? 0x0777 : 0x102);
    }
    // These show no remap values at all.
    for (int type : {114, 115, 116, 124}) {
        CardRecord& c = Install(0, type);
        c.SetU16(CardRecord::kExtraPids, 0x0123);
        Run<Sheet>(0, [type](Sheet& e) {
            EXPECT_EQ(e.optionsA.GetItemText(cards::IDC_OPT_REMAP_FROM1), QString()) << type;
            EXPECT_FALSE(e.optionsA.EditItem(cards::IDC_OPT_REMAP_FROM1).IsEnabled()) << type;
        });
    }
}

TEST_F(TwinPagesTest, PidsAboveThirteenBitsAreRefusedOnTheirPage) {
    using cards::IDC_OPT_PID_FILTER1;
    using cards::IDC_OPT_REMAP_FROM1;
    const QString kInvalidPid = QStringLiteral("Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF");
    struct Case {
        int type, channel, id;
        const char* text;
        int stored;   // -1: refused
    };
    const Case cases[] = {
        {120, 0, IDC_OPT_PID_FILTER1, "1FFF", 0x1FFF},      {120, 1, IDC_OPT_PID_FILTER1 + 3, "0", 0},
        {120, 1, IDC_OPT_REMAP_FROM1 + 7, "1FFF", 0x1FFF},  {120, 0, IDC_OPT_PID_FILTER1 + 2, "2000", -1},
        {120, 1, IDC_OPT_PID_FILTER1, "FFFF", -1},          {120, 0, IDC_OPT_REMAP_FROM1, "8000", -1},
        {120, 1, IDC_OPT_REMAP_FROM1 + 7, "2000", -1},      {112, 0, IDC_OPT_REMAP_FROM1 + 1, "FFFF", -1},
        {144, 1, IDC_OPT_REMAP_FROM1 + 2, "E000", -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.type) + " / " + std::to_string(k.channel) + " / " + k.text);
        CardRecord& c = Install(0, k.type);
        const bool filter = k.id < IDC_OPT_REMAP_FROM1;
        const size_t field = (filter ? (k.channel ? CardRecord::kDecoderPidsB : CardRecord::kDecoderPids)
                                     : (k.channel ? CardRecord::kExtraPidsB : CardRecord::kExtraPids)) +
                             2 * size_t(k.id - (filter ? IDC_OPT_PID_FILTER1 : IDC_OPT_REMAP_FROM1));
        c.SetU16(field, 0x0100);
        const bool refused = k.stored < 0;
        Run<Sheet>(0, [&](Sheet& e) {
            Karte_D_Twin_Page_opt& page = k.channel ? e.optionsB : e.optionsA;
            test::SetAsTyped(page, k.id, QString::fromLatin1(k.text));
            if (refused) desktop.ExpectMessageBox(kInvalidPid, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
            e.OnOK();
            EXPECT_EQ(e.IsModalRunning(), refused);
            if (refused) {
                EXPECT_EQ(e.Sheet().GetActivePage(), &page);
            }
        });
        EXPECT_EQ(c.U16(field), refused ? 0x0100 : k.stored);
    }

    // A locked filter shows the record's own value and does not stop the store.
    CardRecord& locked = Install(1, 116);
    locked.SetU16(CardRecord::kDecoderPids, 0xE000);
    Run<Sheet>(1, [](Sheet& e) {
        ASSERT_FALSE(e.optionsA.EditItem(IDC_OPT_PID_FILTER1).IsEnabled());
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });

    // Programming stops before anything goes out.
    Install(0, 120);
    Run<Sheet>(0, [&](Sheet& e) {
        test::SetAsTyped(e.optionsB, IDC_OPT_PID_FILTER1 + 1, QStringLiteral("FFFF"));
        desktop.ExpectMessageBox(kInvalidPid);
        e.Program();
        EXPECT_TRUE(e.IsModalRunning());
        EXPECT_EQ(e.Sheet().GetActivePage(), &e.optionsB);
    });
    EXPECT_TRUE(headEnd.requests.empty());
}

TEST_F(TwinPagesTest, IdsBeyondSixteenBitsAreRefusedOnTheirPageAndNothingGoesOut) {
    using cards::IDC_OPT_CA_SYSTEM_ID;
    using cards::IDC_OPT_OPERATOR_ID;
    struct Case {
        int type, channel, id;
        bool hex;
        const char* text;
        size_t field;
        int stored;          // -1: refused
        const char* range;
    };
    const Case cases[] = {
        {144, 0, IDC_TO_TS_ID, false, "65535", CardRecord::kTsId, 65535, ""},
        {144, 1, IDC_TO_ON_ID, false, "70000", CardRecord::kOnIdB, -1, "0 bis 65535"},
        {144, 0, IDC_TO_TS_ID, false, "99999", CardRecord::kTsId, -1, "0 bis 65535"},
        {144, 0, IDC_TO_ON_ID, false, "", CardRecord::kOnId, -1, "0 bis 65535"},
        {144, 1, IDC_TO_ON_ID, true, "FFFF", CardRecord::kOnIdB, 0xFFFF, ""},
        {144, 0, IDC_TO_TS_ID, true, "ABCDEF", CardRecord::kTsId, -1, "0000 bis FFFF"},
        {144, 1, IDC_OPT_CA_SYSTEM_ID, false, "10000", CardRecord::kLockTsIdB, -1, "0000 bis FFFF"},
        {116, 0, IDC_OPT_OPERATOR_ID, false, "12345", CardRecord::kLockOnId, -1, "0000 bis FFFF"},
        {116, 0, IDC_OPT_OPERATOR_ID, false, "BEEF", CardRecord::kLockOnId, 0xBEEF, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.type) + " / " + std::to_string(k.channel) + " / " + k.text);
        CardRecord& c = Install(0, k.type);
        c.SetU16(k.field, 0x0100);
        g_showIdsHex = k.hex ? 1 : 0;
        const bool refused = k.stored < 0;
        Run<Sheet>(0, [&](Sheet& e) {
            Karte_D_Twin_Page_opt& page = k.channel ? e.optionsB : e.optionsA;
            // The CAT ids take typing once their box is ticked.
            if (!page.Item(k.id)->IsEnabled()) page.CheckItem(cards::IDC_OPT_CAT_CHECK).Click();
            ASSERT_TRUE(page.Item(k.id)->IsEnabled());
            test::SetAsTyped(page, k.id, QString::fromLatin1(k.text));
            if (refused)
                desktop.ExpectMessageBox(QStringLiteral("Die eingegebene ID ist ungültig!\n\nGültige Eingaben: ") +
                                             QString::fromLatin1(k.range),
                                         QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
            e.OnOK();
            EXPECT_EQ(e.IsModalRunning(), refused);
            if (refused) {
                EXPECT_EQ(e.Sheet().GetActivePage(), &page);
                EXPECT_EQ(page.GetItemText(k.id), QString::fromLatin1(k.text));
            }
        });
        EXPECT_EQ(c.U16(k.field), refused ? 0x0100 : k.stored);
    }

    // Programming stops before anything goes out.
    Install(0, 144);
    g_showIdsHex = 0;
    Run<Sheet>(0, [&](Sheet& e) {
        test::SetAsTyped(e.optionsA, IDC_TO_TS_ID, QStringLiteral("70000"));
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene ID ist ungültig!\n\nGültige Eingaben: 0 bis 65535"));
        e.Program();
        EXPECT_TRUE(e.IsModalRunning());
        EXPECT_EQ(e.Sheet().GetActivePage(), &e.optionsA);
    });
    EXPECT_TRUE(headEnd.requests.empty());
}

TEST_F(TwinPagesTest, DecHexTurnsTheIdsOfBothChannels) {
    CardRecord& c = Install(0, 144);
    c.SetU16(CardRecord::kTsId, 4660);
    c.SetU16(CardRecord::kOnIdB, 4660);
    Run<Sheet>(0, [&](Sheet& e) {
        EXPECT_EQ(e.optionsA.GetItemText(IDC_TO_TS_ID), "4660");
        EXPECT_EQ(e.optionsB.GetItemText(IDC_TO_ON_ID), "4660");
        e.optionsB.ButtonItem(IDC_TO_ON_ID_FORMAT).Click();
        Tick(e);
        EXPECT_EQ(e.optionsA.GetItemText(IDC_TO_TS_ID), "1234");
        EXPECT_EQ(e.optionsB.GetItemText(IDC_TO_ON_ID), "1234");
        EXPECT_EQ(e.optionsA.GetItemText(IDC_TO_TS_ID_FORMAT), "hex");
        // A typed hexadecimal ID is read as such.
        e.optionsA.SetItemText(IDC_TO_TS_ID, QStringLiteral("FFFE"));
        e.optionsA.ButtonItem(IDC_TO_TS_ID_FORMAT).Click();
        Tick(e);
        EXPECT_EQ(e.optionsA.GetItemText(IDC_TO_TS_ID), "65534");
        EXPECT_EQ(e.optionsB.GetItemText(IDC_TO_ON_ID), "4660");
        EXPECT_EQ(e.optionsB.GetItemText(IDC_TO_TS_ID_FORMAT), "dez");
    });
    EXPECT_EQ(c.U16(CardRecord::kTsId), 65534);
}

// The base switch stores channel A's ids before channel B's are read; B's
// refusal stores nothing of A's either, and after Escape both records are
// as they were.
TEST_F(TwinPagesTest, ARefusedIdOfChannelBAtTheBaseSwitchStoresNothingOfChannelA) {
    for (int type : {122, 144, 145, 146, 147, 148, 208}) {
        SCOPED_TRACE(type);
        CardRecord& c = Install(0, type);
        c.SetU16(CardRecord::kTsId, 0x0100);
        c.SetU16(CardRecord::kOnId, 0x0200);
        g_showIdsHex = 1;
        Run<Sheet>(0, [&](Sheet& e) {
            test::SetAsTyped(e.optionsA, IDC_TO_TS_ID, QStringLiteral("FFFF"));
            test::SetAsTyped(e.optionsA, IDC_TO_ON_ID, QStringLiteral("8001"));
            test::SetAsTyped(e.optionsB, IDC_TO_TS_ID, QString());
            const test::CardRecordsSnapshot before;
            e.optionsA.ButtonItem(IDC_TO_TS_ID_FORMAT).Click();
            desktop.ExpectMessageBox(QStringLiteral("Die eingegebene ID ist ungültig!\n\nGültige Eingaben: 0000 bis FFFF"));
            Tick(e);
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            EXPECT_EQ(e.optionsA.GetItemText(IDC_TO_TS_ID_FORMAT), "hex");   // the base stays
            e.OnCancel();
            EXPECT_TRUE(before.CardUnchanged());
            EXPECT_TRUE(before.StreamUnchanged());
        });
        EXPECT_EQ(c.U16(CardRecord::kTsId), 0x0100);
    }
    g_showIdsHex = 0;
}

TEST_F(TwinPagesTest, CatOptionControlsByTypeChannelAndSettings) {
    struct Case {
        int type, channel;
        bool opId;
        uint8_t catBits;   // +261
        bool groupShown, filtersLocked, firstPairLocked, laterPairsLocked, checkLocked;
        const char* groupText;
    };
    const char* const ca = "Parameter des zu bearbeitenden CA_descriptors()";
    const char* const ip = "Parameter für Internetservice";
    const Case cases[] = {
        // These never send CAT parameters: hidden whatever is set.
        {98, 0, true, 0x80, false, false, false, false, false, nullptr},
        {112, 0, true, 0x80, false, false, false, true, false, nullptr},
        {114, 0, false, 0x00, false, false, true, true, false, nullptr},
        {245, 1, true, 0x20, false, false, false, false, false, nullptr},
        // The others show it while "OP-ID Processing" is on or the channel's bit is set.
        {121, 0, false, 0x00, false, false, false, false, false, nullptr},
        {121, 0, true, 0x00, true, false, false, false, false, ca},
        {121, 0, false, 0x80, true, false, false, false, false, ca},
        {121, 0, false, 0x20, false, false, false, false, false, nullptr},
        {121, 1, false, 0x20, true, false, false, false, false, ca},
        // 115, 116 and 124 always; channel B follows A; 116 and 124 are internet services.
        {115, 0, false, 0x00, true, false, true, true, false, ca},
        {115, 1, false, 0x00, true, false, true, true, true, ca},
        {116, 0, false, 0x00, true, true, true, true, false, ip},
        {124, 1, false, 0x00, true, true, true, true, true, ip},
    };
    Karte_D_Twin_Page_opt registersTheTemplate{0};
    for (const Case& c : cases) {
        g_extendedFunctions = c.opId ? kExtOpIdProcessing : 0;
        Plan(0, 0, c.type).SetU8(CardRecord::kLockMode, c.catBits);
        ui::Dialog page(IDD_KARTE_D_TWIN_PAGE_OPT);
        page.Create();
        cards::ArrangeCatOptionControls(page, c.channel);
        const std::string what = std::to_string(c.type) + "/" + std::to_string(c.channel);
        EXPECT_EQ(page.Item(cards::IDC_OPT_CAT_GROUP)->IsVisible(), c.groupShown) << what;
        EXPECT_EQ(page.Item(cards::IDC_OPT_CA_SYSTEM_ID)->IsVisible(), c.groupShown) << what;
        EXPECT_EQ(page.EditItem(cards::IDC_OPT_PID_FILTER1 + 3).IsEnabled(), !c.filtersLocked) << what;
        EXPECT_EQ(page.EditItem(cards::IDC_OPT_REMAP_FROM1 + 1).IsEnabled(), !c.firstPairLocked) << what;
        EXPECT_EQ(page.EditItem(cards::IDC_OPT_REMAP_FROM1 + 7).IsEnabled(), !c.laterPairsLocked) << what;
        if (c.groupShown) {
            EXPECT_EQ(page.CheckItem(cards::IDC_OPT_CAT_CHECK).IsEnabled(), !c.checkLocked) << what;
            EXPECT_EQ(page.GetItemText(cards::IDC_OPT_CAT_GROUP), QString::fromUtf8(c.groupText)) << what;
        }
        page.DestroyWindow();
    }
}

}  // namespace
