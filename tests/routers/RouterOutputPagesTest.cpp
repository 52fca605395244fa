// The output pages of both router families: output channel and frequency,
// the channel filter by type, the ASI outputs with bypass and data rate, and
// a refused output symbol rate before and after the editor's opening.
#include <QWidget>
#include <cstring>

#include "RouterTestSupport.h"
#include "cards/routers/RouterOutputPages.h"
#include "harness/TypeText.h"

namespace {

using namespace routerstest;
using namespace routers;

// Runs the output pages inside the real modal editor and checks both what the controls show and
// what ends up in the card record. A test calls Prepare, writes its starting values to the card,
// and queues a callback that will work on the open page. Details then opens the editor, where the
// callback runs; the stored values are checked once it has returned. Card data must be in place
// before the editor opens, and an expected message box must be announced before the action that
// raises it.
class RouterOutputPagesTest : public RouterEditorTest {
protected:
    // The callback is queued first and the editor opened last, because the callback runs while
    // Details has the editor open. Callers capture their locals by reference, which holds only
    // because the run is over before this returns.
    void OnOutputPage(int outputIndex, std::function<void(RouterSheet&, ui::PropertyPage&)> fn) {
        NextRun([fn, outputIndex](RouterSheet& e) {
            e.Sheet().SetActivePage(outputIndex);
            fn(e, *e.Sheet().GetPage(outputIndex));
        });
        Details(0);
    }
    // strnlen stops at the first NUL or after n characters, so a label that fills its whole array
    // without a terminator is not read past its end.
    static QString Latin(const char* s, size_t n) { return QString::fromLatin1(s, int(strnlen(s, n))); }
    const QString kRateRefused = QStringLiteral("Die eingegebene Ausgangssymbolrate ist ungültig!");
};

TEST_F(RouterOutputPagesTest, ChannelChoiceFillsTheCentreFrequencyAndFreiOpensTheEdit) {
    Prepare(0, 248, 248);
    OnOutputPage(2, [&](RouterSheet&, ui::PropertyPage& p) {
        ui::ComboBox& c = p.Combo(IDC_OUT_CHANNEL[1]);
        // The last entry is "frei", the only choice here that unlocks the frequency edit; entry 5
        // below must lock it again.
        c.SelectByUser(c.GetCount() - 1);
        EXPECT_TRUE(p.Item(IDC_OUT_FREQUENCY[1])->IsEnabled());
        c.SelectByUser(5);
        QString centre;
        // The row is looked up by the label shown, not by index 5, so the list need not follow the
        // table's order.
        for (const TvChannelRow& row : g_tvChannelTable)
            if (Latin(row.label2, sizeof row.label2) == c.GetLBText(5)) {
                centre = Latin(row.centreText, sizeof row.centreText);
                break;
            }
        // Without this check a label absent from the table would leave centre empty, and an empty
        // edit would then pass the comparison.
        ASSERT_FALSE(centre.isEmpty());
        EXPECT_EQ(p.GetItemText(IDC_OUT_FREQUENCY[1]), centre);
        EXPECT_FALSE(p.Item(IDC_OUT_FREQUENCY[1])->IsEnabled());
    });
}

TEST_F(RouterOutputPagesTest, ChannelFilterAndOutputWordByFamilyAndType) {
    // Bit 0x40 means no filter. In the second row 0x05 opens as "Ja"; choosing "Nein" stores 0x65.
    // On type 193 the filter also shows in the output word: 0x0107 with it, 0x0103 without.
    struct Case {
        int type;
        uint8_t before;     // +29 as the page opens (0x40: no filter)
        int shown;          // the filter choice shown for it
        int filterChoice;   // 0 "Nein", 1 "Ja"
        bool filterShown;
        uint8_t flags;      // +29 after the store (low bits 0x05 kept)
        uint16_t word;      // four-channel output word of output A
    } cases[] = {
        {248, 0x05 | 0x40, 0, 1, true, 0x05 | 0x20, 0},
        {248, 0x05, 1, 0, true, 0x05 | 0x20 | 0x40, 0},
        {193, 0x05 | 0x40, 0, 1, true, 0x05 | 0x20, 0x0100 | 0x04 | 0x02 | 0x01},
        {193, 0x05, 1, 0, true, 0x05 | 0x20 | 0x40, 0x0100 | 0x02 | 0x01},
        {194, 0x05, 0, 1, false, 0x05 | 0x20 | 0x40, 0x0100 | 0x02 | 0x01},   // no filter on type 194
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        Prepare(0, k.type, k.type);
        Card(0, 0).SetU8(CardRecord::kFlags, k.before);
        // Seven low bits start set, so the word also proves what the store clears: 0x017F becomes
        // 0x0107 or 0x0103, and 0x0100 survives.
        CardStream(0, 0).SetU16(S::OutputFlags(0), 0x0100 | 0x7F);
        const int page = k.type == 248 ? 2 : 1;
        OnOutputPage(page, [&](RouterSheet& e, ui::PropertyPage& p) {
            EXPECT_EQ(p.Item(IDC_OUT_FILTER[0])->IsVisible(), k.filterShown);
            if (k.filterShown) { EXPECT_EQ(p.Combo(IDC_OUT_FILTER[0]).GetCurSel(), k.shown); }
            if (k.type != 248) { EXPECT_EQ(p.GetItemText(2082), "Ausgang A"); }
            EXPECT_TRUE(p.IsButtonChecked(IDC_OUT_ACTIVE[0]));
            // Type 194 hides the combo and is left alone here, yet its store still sets 0x40.
            if (k.filterShown) p.Combo(IDC_OUT_FILTER[0]).SetCurSel(k.filterChoice);
            p.CheckRadioButton(IDC_OUT_NORMAL[0], IDC_OUT_INVERTED[0], IDC_OUT_INVERTED[0]);
            e.OnOK();
        });
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kFlags), k.flags);
        // The 0 in the rows for type 248 is a filler and is never compared.
        if (k.type != 248) { EXPECT_EQ(CardStream(0, 0).U16(S::OutputFlags(0)), k.word); }
    }
}

TEST_F(RouterOutputPagesTest, AsiOutputsShowAndStoreTheirRateUnlessTheyAreABypass) {
    // Rates are stored in thousandths of a Mbit/s, with a decimal comma on screen: 30000 shows as
    // "30,000", and typing "12,5" stores 12500. An empty typed column leaves the field as it
    // opened.
    struct Case {
        uint8_t bypass;
        uint32_t stored;
        QString shown, typed;
        uint32_t after;
    } cases[] = {
        {0, 30000, "30,000", "12,5", 12500},
        {0, 30000, "30,000", "12", 12000},
        {0, 150000, "100,000", "", 100000},   // lowered when shown
        {2, 150000, "auto", "", 150000},      // a bypass keeps its rate
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed.toStdString() + "/" + std::to_string(k.bypass));
        Prepare(0, 248, 248);
        S& s = CardStream(0, 0);
        s.SetU8(S::kAsiOutputA, k.bypass);
        s.SetU32(S::OutputSettings(2), k.stored);
        OnOutputPage(2, [&](RouterSheet& e, ui::PropertyPage& p) {
            EXPECT_EQ(p.GetItemText(IDC_ASI_RATE[0]), k.shown);
            EXPECT_EQ(p.Item(IDC_ASI_RATE[0])->IsEnabled(), k.bypass == 0);
            EXPECT_EQ(p.Item(IDC_ASI_RATE_UNIT[0])->IsVisible(), k.bypass == 0);
            EXPECT_FALSE(p.Item(IDC_ASI_ACTIVE[0])->IsVisible());
            if (!k.typed.isEmpty()) p.SetItemText(IDC_ASI_RATE[0], k.typed);
            p.CheckRadioButton(IDC_ASI_CONTINUOUS[0], IDC_ASI_BURST[0], IDC_ASI_BURST[0]);
            e.OnOK();
        });
        EXPECT_EQ(s.U32(S::OutputSettings(2)), k.after);
        // Expected for the bypass row as well: a bypass keeps its old rate, but the burst choice
        // is still stored.
        EXPECT_EQ(s.U16(S::OutputFlags(2)), 0x0003);
    }
}

// Letters never reach the card: each field takes the characters its
// conversion reads.
TEST_F(RouterOutputPagesTest, NumberFieldsTakeOnlyWhatTheirConversionReads) {
    struct Case {
        int id;
        const char* typed;
        const char* kept;
    } cases[] = {
        {IDC_ASI_RATE[0], "abc", ""},
        {IDC_ASI_RATE[0], "12,5x", "12,5"},
        {IDC_OUT_FREQUENCY[0], "abc", ""},
        {IDC_OUT_FREQUENCY[0], "474,0", "474,0"},
        {IDC_OUT_FREQUENCY[0], "474.0", "474.0"},   // the frequency reader takes a point too
        {IDC_OUT_SYMBOL_RATE[0], "6,9z", "6,9"},
    };
    Prepare(0, 248, 248);
    OnOutputPage(2, [&](RouterSheet&, ui::PropertyPage& p) {
        for (const Case& k : cases) {
            // The channel choice can lock the frequency edit, so each field is enabled before
            // typing. Rows share one editor run, and their results rely on TypeText replacing what
            // an earlier row left.
            p.EnableItem(k.id, true);
            test::TypeText(p, k.id, QString::fromLatin1(k.typed));
            EXPECT_EQ(p.GetItemText(k.id), QString::fromLatin1(k.kept)) << k.typed;
        }
    });
}

// A frequency the reader refuses keeps the output page, with the focus in
// the field, and programming sends nothing; the number typed is the number
// stored.
TEST_F(RouterOutputPagesTest, RefusedFrequencyKeepsThePageAndProgramsNothing) {
    Prepare(0, 248, 248);
    // A recognisable old value, 471,2 MHz, that must still be there after both refusals.
    Card(0, 0).SetBcd(CardRecord::kOutputFrequency, BcdWord{0x4712});
    const QString refusal = QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig!\n\nGültige Eingaben: 0,0 bis 999,9 MHz");
    OnOutputPage(2, [&](RouterSheet& e, ui::PropertyPage& p) {
        ui::ComboBox& channel = p.Combo(IDC_OUT_CHANNEL[0]);
        channel.SelectByUser(channel.GetCount() - 1);   // "frei"
        test::TypeText(p, IDC_OUT_FREQUENCY[0], QStringLiteral("1000,5"));
        // The field holds five characters, so the final 5 is dropped; 1000 is still above the
        // limit of 999,9.
        EXPECT_EQ(p.GetItemText(IDC_OUT_FREQUENCY[0]), "1000,");
        desktop.ExpectMessageBox(refusal, QStringLiteral("Ausgang A"), ui::MB_OK | ui::MB_ICONINFORMATION);
        EXPECT_FALSE(e.Sheet().SetActivePage(0));
        EXPECT_EQ(e.Sheet().GetActiveIndex(), 2);
        // Emptied so that the check below counts only what Program sends.
        headEnd.requests.clear();
        desktop.ExpectMessageBox(refusal, QStringLiteral("Ausgang A"), ui::MB_OK | ui::MB_ICONINFORMATION);
        e.Program();
        EXPECT_TRUE(headEnd.requests.empty());
        EXPECT_TRUE(e.IsModalRunning());
        QWidget* field = p.Item(IDC_OUT_FREQUENCY[0])->Widget();
        // Asks the window for its focus widget instead of asking the field for hasFocus, which
        // would also need the window to be active.
        EXPECT_EQ(field->window()->focusWidget(), field);
        EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kOutputFrequency).value, 0x4712);
        test::TypeText(p, IDC_OUT_FREQUENCY[0], QStringLiteral("0855"));
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    // "0855" is read as 855,0 MHz: four BCD digits, the last being tenths, so the leading zero
    // disappears.
    EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kOutputFrequency).value, 0x8550);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(RouterOutputPagesTest, RefusedAsiRateKeepsThePageAndStopsOk) {
    Prepare(0, 248, 248);
    OnOutputPage(2, [&](RouterSheet& e, ui::PropertyPage& p) {
        // One step above the highest rate allowed, on output D. Leaving the page and pressing OK
        // must each raise the message, hence two expectations.
        p.SetItemText(IDC_ASI_RATE[1], "100,001");
        desktop.ExpectMessageBox(QStringLiteral("Max. Eingabe: 100,000 Mbit/s"), QStringLiteral("Ausgang D (ASI)"));
        e.Sheet().SetActivePage(3);
        EXPECT_EQ(e.Sheet().GetActiveIndex(), 2);
        desktop.ExpectMessageBox(QStringLiteral("Max. Eingabe"));
        e.OnOK();
        EXPECT_TRUE(e.IsModalRunning());
    });
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(RouterOutputPagesTest, AsiGroupsFollowGlobalProcessing) {
    // Mode 0 shows output C's ASI group and mode 1 hides it; output D's stays hidden in both.
    for (auto [mode, c] : {std::pair{0, true}, {1, false}}) {
        SCOPED_TRACE(mode);
        Prepare(0, 248, 248);
        S& s = CardStream(0, 0);
        s.SetU8(S::kStreamOptions, 1);
        s.SetU8(S::kStreamOptions2, uint8_t(mode));
        // Packet (burst), 204 bytes, and a rate each.
        for (int o : {2, 3}) {
            // C gets 22000 and D 23000, so a store that mixed up the two outputs would be noticed.
            s.SetU32(S::OutputSettings(o), 20000u + 1000u * uint32_t(o));
            s.SetU16(S::OutputFlags(o), 0x0007);
        }
        // The init-capture is needed because lambdas cannot capture a structured binding directly
        // before C++20.
        OnOutputPage(2, [&, c = c](RouterSheet& e, ui::PropertyPage& p) {
            EXPECT_EQ(p.Item(IDC_ASI_RATE[0])->IsVisible(), c);
            EXPECT_EQ(p.Item(1922)->IsVisible(), c);
            EXPECT_FALSE(p.Item(IDC_ASI_RATE[1])->IsVisible());
            EXPECT_FALSE(p.Item(1928)->IsVisible());
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        // A hidden output keeps its rate and TS format; a shown one stores what it shows.
        for (int o : {2, 3}) {
            EXPECT_EQ(s.U32(S::OutputSettings(o)), 20000u + 1000u * uint32_t(o)) << o;
            EXPECT_EQ(s.U16(S::OutputFlags(o)), 0x0007) << o;
        }
        EXPECT_EQ(s.U8(S::kAsiOutputB), 0);   // output D's bypass stays "Nein"
    }
}

TEST_F(RouterOutputPagesTest, RefusedSymbolRatePassesTheOpeningButStopsOkAfterwards) {
    for (Family f : {Family::Router, Family::FourChannel}) {
        SCOPED_TRACE(TypeOf(f));
        Prepare(0, TypeOf(f), TypeOf(f));
        Card(0, 0).SetAnsi(CardRecord::kName, "Paket");
        Card(0, 0).SetBcd(CardRecord::kOutputSymbolRate, BcdWord::FromPairs(0x80, 0x00));   // 8,000 MS/s
        Card(0, 0).SetU8(CardRecord::kFlags, 0x10);
        const int page = f == Family::Router ? 2 : 1;
        // Queued directly, without OnOutputPage, so that the first check runs before any page
        // change: the opening's message must already have been shown by then.
        NextRun([&](RouterSheet& e) {
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            e.Sheet().SetActivePage(page);
            ui::PropertyPage& p = *e.Sheet().GetPage(page);
            // Ticking the output would clear flag 0x10, which makes that bit the witness for
            // whether OK stored anything.
            p.CheckButton(IDC_OUT_ACTIVE[0], 1);
            desktop.ExpectMessageBox(kRateRefused);
            e.OnOK();
            EXPECT_TRUE(e.IsModalRunning());
            // Nothing behind the refused rate was stored.
            EXPECT_EQ(Card(0, 0).U8(CardRecord::kFlags), 0x10);
            // Entry 3 stands for 6,900 MS/s, a rate the page accepts, so the second OK goes
            // through and 0x69, 0x00 replaces 8,000.
            p.Combo(IDC_OUT_SYMBOL_RATE[0]).SetCurSel(3);
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        // The opening stores every page once: the message shows, the editor opens.
        desktop.ExpectMessageBox(kRateRefused, QStringLiteral("Fehler bei HF-Ausgang A !"));
        Details(0);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kOutputSymbolRate), BcdWord::FromPairs(0x69, 0x00));
        // Only bit 0x10 is compared, since the store may set other flags in the same byte.
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kFlags) & 0x10, 0);
    }
}

}  // namespace
