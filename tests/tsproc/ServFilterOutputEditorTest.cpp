// The hardware and output pages inside the service-filter editors against
// simulated cards: options programmed into the card and read back, and
// values the card reported that the output pages refuse, which must not
// block the editor's set-up but do stop OK afterwards.
#include <cstring>
#include <functional>
#include <vector>

#include "cards/routers/MultiStandardInput.h"
#include "cards/routers/RouterOutputPages.h"
#include "cards/tsproc/Karte_Quad_SF_Output.h"
#include "cards/tsproc/Karte_ServFilter_Hardware.h"
#include "cards/tsproc/Karte_ServFilter_Output.h"
#include "cards/tsproc/Karte_ServFilter_Sheet.h"
#include "cards/tsproc/TsProcEditors.h"
#include "planning/PlanningGlobals.h"
#include "planning/TimerId.h"
#include "planning/UnitReadProgram.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "ServFilterTestSupport.h"
#include "platform/ui/Controls.h"
#include "sim/StreamCard.h"
#include "harness/TypeText.h"

namespace {

using namespace servfilter;
using S = CardStreamRecord;

const QString kRateRefused = QStringLiteral("Die eingegebene Ausgangssymbolrate ist ungültig!");

class ServFilterOutputEditorTest : public servfiltertest::EditorTest {
protected:
    ServFilterOutputEditorTest() : EditorTest({149, 151, 152, 154, 249, 250, 252}) { Open(); }

    // The card planned and installed in slot 0 with CI-capable software.
    CardRecord& Install(int type) {
        CardRecord& c = Plan(0, 0, type);
        c.SetAnsi(CardRecord::kOutputChannel, "K 21");
        unit.cards[0] = sim::SimCard();
        unit.InsertCard(0, uint8_t(type)).identity[1] = 0x40;
        cards->State(unit.cards[0]) = sim::StreamCard::CardState();
        cards->State(unit.cards[0]).Put(4, {0, 0, 0, 0, 0, 0});
        return c;
    }
    sim::StreamCard::CardState& State() { return cards->State(unit.cards[0]); }
    // Chooses an entry as the user does; the entry a list shows.
    static void Choose(ui::PropertyPage& p, int id, const QString& text) {
        ui::ComboBox& c = p.Combo(id);
        c.SelectByUser(c.FindStringExact(text));
    }
    static QString Shown(ui::PropertyPage& p, int id) {
        ui::ComboBox& c = p.Combo(id);
        return c.GetCurSel() >= 0 ? c.GetLBText(c.GetCurSel()) : QString();
    }

    // The next editor run; an editor still open afterwards is cancelled.
    void NextRun(std::function<void(ServFilterSheet&)> fn) {
        desktop.OnModal<ServFilterSheet>(servfilter::IDD_SF_SHEET, [fn](ServFilterSheet& e) {
            fn(e);
            if (e.IsModalRunning()) e.OnCancel();
        });
    }
    void Details() {
        dlg.OpenCardEditor(1);
        Deliver();
    }
};

TEST_F(ServFilterOutputEditorTest, CardOptionsAreProgrammedAndReadBack) {
    Install(250);
    NextRun([&](ServFilterSheet& e) {
        e.Sheet().SetActivePage(0);
        auto& hw = *e.Hardware();
        hw.CheckItem(IDC_SFH_CI).Click();
        hw.CheckItem(IDC_SFH_SPLITTER).Click();
        e.OnProgramCard();
        const sim::StreamCard::Record* kept = State().Find(4, 0);
        ASSERT_NE(kept, nullptr);
        ASSERT_GE(kept->value.size(), 3u);
        EXPECT_EQ(kept->value[2], 0x90);

        // Forgotten in the project, the options come back from the card.
        CardStream(0, 0).SetU8(S::kStreamOptions, 0);
        e.OnReadCard();
        EXPECT_TRUE(e.IsModalRunning());
        e.Sheet().SetActivePage(0);
        EXPECT_TRUE(hw.IsButtonChecked(IDC_SFH_CI));
        EXPECT_TRUE(hw.IsButtonChecked(IDC_SFH_SPLITTER));
        EXPECT_FALSE(hw.IsButtonChecked(IDC_SFH_CASCADING));
    });
    Details();
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(CardStream(0, 0).U8(S::kStreamOptions), 0x90);
}

TEST_F(ServFilterOutputEditorTest, RfOutputsAreProgrammedAndReadBack) {
    using namespace routers;
    for (int type : {250, 252}) {
        SCOPED_TRACE(type);
        Install(type);
        NextRun([&](ServFilterSheet& e) {
            e.Sheet().SetActivePage(e.OutputIndex());
            ui::PropertyPage& p = *e.Output();
            auto choose = [&](int id, const QString& text) { Choose(p, id, text); };
            choose(IDC_OUT_CHANNEL[0], "K 22");
            choose(IDC_OUT_FILTER[0], "Ja");
            p.CheckButton(IDC_OUT_ACTIVE[0], 1);
            p.CheckButton(IDC_OUT_ACTIVE[1], 0);
            if (type == 250) {
                choose(IDC_OUT_MODULATION[0], "256 QAM");
                choose(IDC_OUT_SYMBOL_RATE[0], "5,175");
                p.CheckRadioButton(IDC_OUT_NORMAL[0], IDC_OUT_INVERTED[0], IDC_OUT_INVERTED[0]);
            } else {
                choose(IDC_OUT_MODULATION[0], "16 QAM");
                choose(IDC_SFO_BANDWIDTH[0], "7");
                choose(IDC_SFO_GUARD[0], "1/8");
                choose(IDC_SFO_FEC[0], "5/6");
            }
            e.OnProgramCard();

            // Forgotten in the project, the outputs come back from the card.
            CardRecord& r = Card(0, 0);
            for (size_t off : {size_t(29), size_t(835)}) r.SetU8(off, 0);
            for (size_t off = 36; off < 46; ++off) r.SetU8(off, 0);
            for (size_t off = 845; off < 850; ++off) r.SetU8(off, 0);
            e.OnReadCard();
            ASSERT_TRUE(e.IsModalRunning());
            e.Sheet().SetActivePage(e.OutputIndex());
            auto shown = [&](int id) { return Shown(p, id); };
            EXPECT_EQ(p.GetItemText(IDC_OUT_FREQUENCY[0]), "482,0");
            EXPECT_EQ(shown(IDC_OUT_FILTER[0]), "Ja");
            EXPECT_TRUE(p.IsButtonChecked(IDC_OUT_ACTIVE[0]));
            EXPECT_FALSE(p.IsButtonChecked(IDC_OUT_ACTIVE[1]));
            if (type == 250) {
                EXPECT_EQ(shown(IDC_OUT_MODULATION[0]), "256 QAM");
                EXPECT_EQ(shown(IDC_OUT_SYMBOL_RATE[0]), "5,175");
                EXPECT_TRUE(p.IsButtonChecked(IDC_OUT_INVERTED[0]));
            } else {
                EXPECT_EQ(shown(IDC_OUT_MODULATION[0]), "16 QAM");
                EXPECT_EQ(shown(IDC_SFO_BANDWIDTH[0]), "7");
                EXPECT_EQ(shown(IDC_SFO_GUARD[0]), "1/8");
                EXPECT_EQ(shown(IDC_SFO_FEC[0]), "5/6");
            }
        });
        Details();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

TEST_F(ServFilterOutputEditorTest, QuadOutputsAreProgrammedAndReadBack) {
    Install(149);
    NextRun([&](ServFilterSheet& e) {
        e.Sheet().SetActivePage(e.OutputIndex());
        ui::PropertyPage& p = *e.Output();
        auto choose = [&](int id, const QString& text) { Choose(p, id, text); };
        auto shown = [&](int id) { return Shown(p, id); };
        // The second output of each pair follows its first: its list is greyed.
        EXPECT_FALSE(p.Item(IDC_QSO_CHANNEL[1])->IsEnabled());
        EXPECT_FALSE(p.Item(IDC_QSO_CHANNEL[3])->IsEnabled());
        choose(IDC_QSO_CHANNEL[0], "K 21");
        choose(IDC_QSO_RASTER_B, "8,00");
        choose(IDC_QSO_CHANNEL[2], "K 30");
        EXPECT_EQ(p.GetItemText(IDC_QSO_FREQUENCY[3]), "554,0");
        EXPECT_EQ(shown(IDC_QSO_CHANNEL[3]), "K 31");
        choose(IDC_QSO_MODULATION[2], "128 QAM");
        choose(IDC_QSO_FILTER_B, "Ja");
        for (int k = 0; k < 4; ++k) {
            choose(IDC_QSO_SYMBOL_RATE[k], "6,900");
            p.CheckButton(IDC_QSO_ACTIVE[k], k != 3);
        }
        e.OnProgramCard();

        S& s = CardStream(0, 0);
        for (int k = 2; k < 4; ++k) {
            for (size_t off = 0; off < 6; ++off) s.SetU8(S::OutputTuning(k) + off, 0);
            s.SetU16(S::OutputFlags(k), 0);
        }
        e.OnReadCard();
        ASSERT_TRUE(e.IsModalRunning());
        e.Sheet().SetActivePage(e.OutputIndex());
        EXPECT_EQ(p.GetItemText(IDC_QSO_FREQUENCY[2]), "546,0");
        EXPECT_EQ(p.GetItemText(IDC_QSO_FREQUENCY[3]), "554,0");
        EXPECT_EQ(shown(IDC_QSO_MODULATION[2]), "128 QAM");
        EXPECT_EQ(shown(IDC_QSO_FILTER_B), "Ja");
        EXPECT_EQ(shown(IDC_QSO_RASTER_B), "8,00");
        EXPECT_TRUE(p.IsButtonChecked(IDC_QSO_ACTIVE[2]));
        EXPECT_FALSE(p.IsButtonChecked(IDC_QSO_ACTIVE[3]));
    });
    Details();
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// The output channel lists end with row 100 of the raster, also where a
// loaded raster holds more rows.
TEST_F(ServFilterOutputEditorTest, QuadOutputListsEndWithRow100OfALongerRaster) {
    const TvChannelRow kept = g_tvChannelTable[101];
    const int keptCount = g_tvChannelCount;
    g_tvChannelCount = 110;
    std::strcpy(g_tvChannelTable[101].label2, "D 99");
    Install(149);
    NextRun([&](ServFilterSheet& e) {
        e.Sheet().SetActivePage(e.OutputIndex());
        ui::PropertyPage& p = *e.Output();
        for (int k = 0; k < 4; ++k) EXPECT_EQ(p.Combo(IDC_QSO_CHANNEL[k]).FindStringExact(QStringLiteral("D 99")), ui::CB_ERR) << k;
    });
    Details();
    g_tvChannelTable[101] = kept;
    g_tvChannelCount = keptCount;
}

// A stored output channel the list lacks shows the list's last entry, "frei ".
TEST_F(ServFilterOutputEditorTest, AnOutputChannelTheListLacksShowsFree) {
    Install(250).SetAnsi(CardRecord::kOutputChannel, "X 99");
    NextRun([&](ServFilterSheet& e) {
        e.Sheet().SetActivePage(e.OutputIndex());
        EXPECT_EQ(Shown(*e.Output(), routers::IDC_OUT_CHANNEL[0]), "frei ");
    });
    Details();
}

TEST_F(ServFilterOutputEditorTest, ChoosingDvbCt2ReopensWithTheMultiStandardInputPage) {
    Install(250);
    NextRun([&](ServFilterSheet& e) {
        e.Sheet().SetActivePage(0);
        e.Hardware()->Combo(IDC_SFH_TUNER_A).SelectByUser(2);
        e.OnTimer(TiCardRefresh);
        EXPECT_FALSE(e.IsModalRunning());
    });
    NextRun([&](ServFilterSheet& e) {
        EXPECT_EQ(e.Sheet().GetActiveIndex(), 0);
        EXPECT_NE(dynamic_cast<routers::Karte_Quad_SF_M_Input*>(e.InputPage()), nullptr);
        EXPECT_EQ(e.Hardware()->Combo(IDC_SFH_TUNER_B).GetCurSel(), 2);
    });
    Details();
    EXPECT_EQ(CardStream(0, 0).U8(S::kTunerA), 0x05);
    EXPECT_EQ(CardStream(0, 0).U8(S::kTunerB), 0x05);
}

TEST_F(ServFilterOutputEditorTest, RateOutOfRangeFromTheCardSetsUpEveryPageButStopsOk) {
    struct Case {
        int type;
        QString title;
    } cases[] = {{250, "Fehler bei HF-Ausgang A !"}, {149, "Fehler bei HF-Ausgang A1 !"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CardRecord& r = Install(c.type);
        if (c.type == 250) CardStream(0, 0).SetU8(S::kStreamOptions, 0x80);   // with the CAM page
        r.SetAnsi(CardRecord::kName, "Paket");
        r.SetBcd(CardRecord::kOutputSymbolRate, BcdWord::FromPairs(0x80, 0x00));   // 8,000 MS/s
        NextRun([&](ServFilterSheet& e) {
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            for (int k = 0; k < e.Sheet().GetPageCount(); ++k) EXPECT_TRUE(e.Sheet().GetPage(k)->IsPageCreated());
            EXPECT_EQ(e.Sheet().GetPageCount(), c.type == 250 ? 6 : 3);
            desktop.ExpectMessageBox(kRateRefused, c.title);
            e.OnOK();
            EXPECT_TRUE(e.IsModalRunning());
            // Leaving the page is refused as well.
            e.Sheet().SetActivePage(e.OutputIndex());
            desktop.ExpectMessageBox(kRateRefused);
            e.Sheet().SetActivePage(e.OutputIndex() + 1);
            EXPECT_EQ(e.Sheet().GetActiveIndex(), e.OutputIndex());
            e.Output()->Combo(1221).SetCurSel(3);
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        // The set-up shows the message once and goes on.
        desktop.ExpectMessageBox(kRateRefused, c.title);
        Details();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kOutputSymbolRate), BcdWord::FromPairs(0x69, 0x00));
    }
}

// An output switched on in the editor takes its package's default name on
// OK, and its rate is checked as the named output it is stored as at that
// first OK as at every later one: a rate a named output does not take is
// refused at once rather than kept and then refused at every OK.
TEST_F(ServFilterOutputEditorTest, AnOutputNamedOnOkHasItsRateCheckedAtTheFirstOk) {
    for (int type : {154, 249}) {
        SCOPED_TRACE(type);
        Card(0, 0).Clear();
        CardStream(0, 0).Clear();
        Install(type);
        if (type == 249) CardStream(0, 0).SetU8(S::kTunerA, 0x05);   // the multi-standard tuner
        Card(0, 0).SetU8(CardRecord::kFlags, 0x10);                    // output A off: not named yet
        NextRun([&](ServFilterSheet& e) {
            e.Sheet().SetActivePage(e.OutputIndex());
            e.Output()->CheckButton(IDC_QSO_ACTIVE[0], 1);
            e.Output()->SendNotify(IDC_QSO_ACTIVE[0], ui::Notify::Clicked);
            test::TypeText(*e.Output(), IDC_QSO_SYMBOL_RATE[0], QStringLiteral("9,000"));
            desktop.ExpectMessageBox(kRateRefused);
            e.OnOK();
            ASSERT_TRUE(e.IsModalRunning());
            test::TypeText(*e.Output(), IDC_QSO_SYMBOL_RATE[0], QStringLiteral("7,500"));
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        Details();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_FALSE(Card(0, 0).Ansi(CardRecord::kName).empty());
        for (int run = 0; run < 2; ++run) {
            NextRun([&](ServFilterSheet& e) {
                e.OnOK();
                EXPECT_FALSE(e.IsModalRunning()) << "OK " << run + 1 << " with nothing typed";
            });
            Details();
        }
    }
}

// A type without a channel filter shows none, and OK leaves the no-filter
// bit of channels A and B and the filter bit of the output words as the
// record holds them (a type change and a new card keep the filter off).
TEST_F(ServFilterOutputEditorTest, OkLeavesTheFilterBitsOfATypeWithoutAFilter) {
    for (int type : {152, 154, 249})
        for (uint8_t noFilter : {uint8_t(0x00), uint8_t(0x40)}) {
            SCOPED_TRACE(testing::Message() << type << " no-filter bit " << int(noFilter));
            Card(0, 0).Clear();
            CardStream(0, 0).Clear();
            CardRecord& r = Install(type);
            r.SetU8(CardRecord::kFlags, noFilter);
            r.SetU8(CardRecord::kFlagsB, noFilter);
            CardStream(0, 0).SetU16(S::OutputFlags(0), 0x05);
            dlg.DestroyWindow();
            Open();
            NextRun([&](ServFilterSheet& e) {
                e.OnOK();
                EXPECT_FALSE(e.IsModalRunning());
            });
            Details();
            EXPECT_EQ(r.U8(CardRecord::kFlags) & 0x40, noFilter);
            EXPECT_EQ(r.U8(CardRecord::kFlagsB) & 0x40, noFilter);
            if (type != 249) {
                EXPECT_EQ(CardStream(0, 0).U16(S::OutputFlags(0)) & 4, 4);
            }
        }
}

// The tuner list's last entry, the multi-standard tuner ("DVB-CT2"), names
// the QAM outputs on OK, and a named output takes 1,000 to 7,500 MS/s. A
// stored rate above takes a new card's 6,900 MS/s as the tuner is chosen,
// each output alone, so that OK with nothing typed is accepted; a rate the
// user typed in the editor stays in its field, and OK refuses it with its
// message.
TEST_F(ServFilterOutputEditorTest, TheMultiStandardTunerRenewsTheRatesItRefusesButNoneTyped) {
    struct Case {
        int type;
        int storedA, storedB;   // MS/s x 1000
        const char* typedA;     // typed into output A before the tuner is chosen
        int afterA, afterB;
    } cases[] = {
        {249, 9999, 7500, nullptr, 6900, 7500},
        {250, 7501, 1000, nullptr, 6900, 1000},
        {250, 6900, 9999, "8,000", 8000, 6900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.storedA << " " << c.storedB);
        Card(0, 0).Clear();
        CardStream(0, 0).Clear();
        CardRecord& r = Install(c.type);
        r.SetBcd(CardRecord::kOutputSymbolRate, IntToBcdWord(c.storedA));
        r.SetBcd(CardRecord::kOutputSymbolRateB, IntToBcdWord(c.storedB));
        dlg.DestroyWindow();   // rows that show the card as planted
        Open();
        NextRun([&](ServFilterSheet& e) {
            if (c.typedA) {
                e.Sheet().SetActivePage(e.OutputIndex());
                test::TypeText(*e.Output(), routers::IDC_OUT_SYMBOL_RATE[0], QString::fromLatin1(c.typedA));
            }
            e.Sheet().SetActivePage(0);
            ui::ComboBox& tuner = e.Hardware()->Combo(IDC_SFH_TUNER_A);
            tuner.SelectByUser(tuner.GetCount() - 1);
            ASSERT_EQ(CardStream(0, 0).U8(S::kTunerA) & 0x0F, 5);
            if (c.typedA) desktop.ExpectMessageBox(kRateRefused);
            e.OnOK();
            EXPECT_EQ(e.IsModalRunning(), c.typedA != nullptr) << "OK with nothing typed";
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
        });
        Details();
        EXPECT_EQ(BcdToInt(r.Bcd(CardRecord::kOutputSymbolRate).HighPair(), r.Bcd(CardRecord::kOutputSymbolRate).LowPair()), c.afterA);
        EXPECT_EQ(BcdToInt(r.Bcd(CardRecord::kOutputSymbolRateB).HighPair(), r.Bcd(CardRecord::kOutputSymbolRateB).LowPair()), c.afterB);
    }
}

// Output B1 keeps its frequency in the stream record, stored before its
// symbol rate is checked: a refused rate keeps nothing of the frequency
// typed, in the stream record as in the card record.
TEST_F(ServFilterOutputEditorTest, ARefusedRateKeepsNothingOfTheOutputsTypedFrequency) {
    Install(149);
    S& s = CardStream(0, 0);
    s.SetBcd(S::OutputTuning(2), BcdWord::FromPairs(0x54, 0x60));
    NextRun([&](ServFilterSheet& e) {
        e.Sheet().SetActivePage(e.OutputIndex());
        ui::PropertyPage& p = *e.Output();
        Choose(p, IDC_QSO_CHANNEL[2], QStringLiteral("frei "));
        test::TypeText(p, IDC_QSO_FREQUENCY[2], QStringLiteral("600,0"));
        test::TypeText(p, IDC_QSO_SYMBOL_RATE[2], QStringLiteral("0,5"));
        const std::vector<uint8_t> streamBefore(s.Bytes(), s.Bytes() + sizeof(S));
        const CardRecord cardBefore = Card(0, 0);
        desktop.ExpectMessageBox(kRateRefused);
        e.OnOK();
        EXPECT_TRUE(e.IsModalRunning());
        EXPECT_EQ(std::memcmp(s.Bytes(), streamBefore.data(), sizeof(S)), 0);
        EXPECT_EQ(std::memcmp(Card(0, 0).Bytes(), cardBefore.Bytes(), sizeof(CardRecord)), 0);
    });
    Details();
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(s.Bcd(S::OutputTuning(2)), BcdWord::FromPairs(0x54, 0x60));
}

// The frequency the program shows, from the card (900,0) or of a new card
// (000,0), is not refused: it is stored as read. A frequency typed is checked.
TEST_F(ServFilterOutputEditorTest, Type152FrequencyShownByTheProgramIsKeptATypedOneChecked) {
    for (uint8_t high : {0x90, 0x00}) {
        SCOPED_TRACE(high);
        CardRecord& r = Install(152);
        r.SetAnsi(CardRecord::kOutputChannel, "frei");
        r.SetBcd(CardRecord::kOutputFrequency, BcdWord::FromPairs(high, 0x00));
        r.SetBcd(CardRecord::kOutputFrequencyB, BcdWord::FromPairs(0x47, 0x40));
        NextRun([&](ServFilterSheet& e) {
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        Details();
        EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kOutputFrequency), BcdWord::FromPairs(high, 0x00));
    }
    // Typed, A1 derives B 8 MHz above it: the range named is the one that keeps both.
    NextRun([&](ServFilterSheet& e) {
        desktop.ExpectMessageBox(QStringLiteral("Gültige Eingaben: 47,0 bis 862,0 MHz"), QStringLiteral("Ausgang A"));
        test::TypeText(*e.Output(), IDC_QSO_FREQUENCY[0], QStringLiteral("000,0"));
        e.OnOK();
        EXPECT_TRUE(e.IsModalRunning());
        test::TypeText(*e.Output(), IDC_QSO_FREQUENCY[0], QStringLiteral("474,0"));
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    Details();
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kOutputFrequency), BcdWord::FromPairs(0x47, 0x40));
}

// A partner the program derives in answer to the user's raster change is
// checked as typed: A1 stored at 866,0 and untouched is never refused for
// itself; the raster from 2,00 to 8,00 derives B 874,0, on no channel, so
// B's field opens as the page shows it once stored and OK refuses B with its
// own range, the focus in its field. Nothing of it reaches the card record;
// the raster chosen back lets OK through.
TEST_F(ServFilterOutputEditorTest, Type152PartnerDerivedByARasterChangeIsChecked) {
    CardRecord& r = Install(152);
    r.SetAnsi(CardRecord::kOutputChannel, "frei");
    r.SetBcd(CardRecord::kOutputFrequency, BcdWord::FromPairs(0x86, 0x60));
    r.SetBcd(CardRecord::kOutputFrequencyB, BcdWord::FromPairs(0x86, 0x80));
    NextRun([&](ServFilterSheet& e) {
        ui::PropertyPage& p = *e.Output();
        EXPECT_EQ(Shown(p, IDC_QSO_RASTER_A), QStringLiteral("2,00"));
        Choose(p, IDC_QSO_RASTER_A, QStringLiteral("8,00"));
        EXPECT_EQ(p.GetItemText(IDC_QSO_FREQUENCY[1]), QStringLiteral("874,0"));
        desktop.ExpectMessageBox(
            QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig!\n\nGültige Eingaben: 47,0 bis 870,0 MHz"),
            QStringLiteral("Ausgang B"));
        e.OnOK();
        EXPECT_TRUE(e.IsModalRunning());
        EXPECT_EQ(p.Widget()->focusWidget(), p.Item(IDC_QSO_FREQUENCY[1])->Widget());
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kOutputFrequencyB), BcdWord::FromPairs(0x86, 0x80));
        Choose(p, IDC_QSO_RASTER_A, QStringLiteral("2,00"));
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    Details();
    EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kOutputFrequency), BcdWord::FromPairs(0x86, 0x60));
    EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kOutputFrequencyB), BcdWord::FromPairs(0x86, 0x80));
}

// Output B typed on a type 152 whose output A is on a named channel came
// back after "Schließen" as A's frequency plus 8 MHz: the planning window,
// rebuilt after every editor, puts B anew above a named A unless B lies
// 0,1 to 10,0 MHz above it. Such a B is refused with the range that stays;
// one in that range, or any beside a free A, comes back as typed.
TEST_F(ServFilterOutputEditorTest, Type152OutputBTypedBesideANamedOutputAComesBackOrIsRefused) {
    const struct {
        const char* channelA;
        const char* typed;
        const char* refusedWith;   // null: kept
    } cases[] = {
        {"K 21", "866,2", "Gültige Eingaben: 474,1 bis 484,0 MHz"},
        {"K 21", "114", "Gültige Eingaben: 474,1 bis 484,0 MHz"},
        {"K 21", "474,0", "Gültige Eingaben: 474,1 bis 484,0 MHz"},
        {"K 21", "484,0", nullptr},
        {"K 21", "474,1", nullptr},
        {"frei", "866,2", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.channelA) + " " + c.typed);
        CardRecord& r = Install(152);
        r.SetAnsi(CardRecord::kOutputChannel, c.channelA);
        // On K 21's centre A is named K 21 when stored, beside it "frei".
        const bool named = std::string(c.channelA) != "frei";
        r.SetBcd(CardRecord::kOutputFrequency, BcdWord::FromPairs(0x47, named ? 0x40 : 0x50));
        r.SetAnsi(CardRecord::kOutputChannelB, "frei");
        r.SetBcd(CardRecord::kOutputFrequencyB, BcdWord::FromPairs(0x48, 0x10));
        const QString typed = QString::fromLatin1(c.typed);
        NextRun([&](ServFilterSheet& e) {
            e.Sheet().SetActivePage(e.OutputIndex());
            ui::PropertyPage& p = *e.Output();
            ASSERT_TRUE(p.Item(IDC_QSO_FREQUENCY[1])->IsEnabled());
            test::TypeText(p, IDC_QSO_FREQUENCY[1], typed);
            if (c.refusedWith) {
                desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig: Ausgang B folgt "
                                                        "Ausgang A auf Kanal K 21!\n\n") +
                                             QString::fromUtf8(c.refusedWith),
                                         QStringLiteral("Ausgang B"));
                e.OnOK();
                EXPECT_TRUE(e.IsModalRunning());
                EXPECT_EQ(p.Widget()->focusWidget(), p.Item(IDC_QSO_FREQUENCY[1])->Widget());
                EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kOutputFrequencyB), BcdWord::FromPairs(0x48, 0x10));
                return;
            }
            e.OnOK();   // "Schließen"
            EXPECT_FALSE(e.IsModalRunning());
        });
        Details();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        const QString shown = c.refusedWith ? QStringLiteral("481,0") : (typed.contains(u',') ? typed : typed + ",0");
        NextRun([&](ServFilterSheet& e) {
            e.Sheet().SetActivePage(e.OutputIndex());
            EXPECT_EQ(e.Output()->GetItemText(IDC_QSO_FREQUENCY[1]), shown);
        });
        Details();
    }
}

// Type 151 puts its four outputs in one row: the planning window puts
// outputs A3 and A4 anew 8 and 16 MHz above A2 whenever A1 is on a named
// channel, A2 itself 8 MHz above A1. A3 is greyed and follows; A4, typeable
// while free, is refused unless it lies where the window puts it.
TEST_F(ServFilterOutputEditorTest, Type151OutputA4TypedBesideANamedOutputA1ComesBackOrIsRefused) {
    const struct {
        const char* typed;
        bool refused;
    } cases[] = {{"600,0", true}, {"497,9", true}, {"498,0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CardRecord& r = Install(151);
        r.SetBcd(CardRecord::kOutputFrequency, BcdWord::FromPairs(0x47, 0x40));   // K 21's centre
        r.SetAnsi(CardRecord::kOutputChannelB, "K 22");
        r.SetBcd(CardRecord::kOutputFrequencyB, BcdWord::FromPairs(0x48, 0x20));
        S& s = CardStream(0, 0);
        s.SetAnsi(TextField{static_cast<uint32_t>(S::OutputPrograms(2)), 5}, "K 23");
        s.SetBcd(S::OutputTuning(2), BcdWord::FromPairs(0x49, 0x00));
        s.SetAnsi(TextField{static_cast<uint32_t>(S::OutputPrograms(3)), 5}, "frei");
        s.SetBcd(S::OutputTuning(3), BcdWord::FromPairs(0x50, 0x53));
        const QString typed = QString::fromLatin1(c.typed);
        NextRun([&](ServFilterSheet& e) {
            e.Sheet().SetActivePage(e.OutputIndex());
            ui::PropertyPage& p = *e.Output();
            EXPECT_FALSE(p.Item(IDC_QSO_FREQUENCY[2])->IsEnabled());
            ASSERT_TRUE(p.Item(IDC_QSO_FREQUENCY[3])->IsEnabled());
            test::TypeText(p, IDC_QSO_FREQUENCY[3], typed);
            if (c.refused) {
                desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig: Ausgang A4 folgt "
                                                        "Ausgang A1 auf Kanal K 21!\n\nGültige Eingaben: 498,0 bis 498,0 MHz"),
                                         QStringLiteral("Ausgang A4"));
                e.OnOK();
                EXPECT_TRUE(e.IsModalRunning());
                EXPECT_EQ(p.Widget()->focusWidget(), p.Item(IDC_QSO_FREQUENCY[3])->Widget());
                EXPECT_EQ(CardStream(0, 0).Bcd(S::OutputTuning(3)), BcdWord::FromPairs(0x50, 0x53));
                return;
            }
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        Details();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        if (c.refused) continue;
        NextRun([&](ServFilterSheet& e) {
            e.Sheet().SetActivePage(e.OutputIndex());
            EXPECT_EQ(e.Output()->GetItemText(IDC_QSO_FREQUENCY[3]), typed);
        });
        Details();
    }
}

}  // namespace
