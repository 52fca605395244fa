// The hardware and output pages of the service-filter cards on a sheet of
// their own: layout by type, what each control stores, the following
// frequencies of the quad cards, the COFDM and ASI outputs, and the checks
// that refuse the page once the editor's set-up is done.
#include <QWidget>
#include <cstring>
#include <functional>

#include "cards/CardsTestSupport.h"
#include "cards/common/CardConversions.h"
#include "cards/routers/RouterOutputPages.h"
#include "cards/tsproc/Karte_Quad_SF_Output.h"
#include "cards/tsproc/Karte_ServFilter_ASI_Output.h"
#include "cards/tsproc/Karte_ServFilter_Hardware.h"
#include "cards/tsproc/Karte_ServFilter_Output.h"
#include "cards/tsproc/ServFilterOutputRules.h"
#include "model/CardTypeSettings.h"
#include "model/TvNorm.h"
#include "model/ValueText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PropertySheet.h"
#include "harness/TypeText.h"

namespace {

using namespace servfilter;
using S = CardStreamRecord;

// Both the quad page and the RF page must show this exact text when a symbol rate is refused. Only
// the caption differs, as it names the output.
const QString kRateRefused = QStringLiteral("Die eingegebene Ausgangssymbolrate ist ungültig!");

// The table's text fields have a fixed size, and strnlen stops at n bytes. A label that fills its
// field without a terminating zero is therefore read only to its end.
QString Latin(const char* s, size_t n) { return QString::fromLatin1(s, int(strnlen(s, n))); }
// Returns the row in the full channel table, not a position in a page's list. The two differ as
// soon as the list leaves rows out. The first match wins, and -1 means that no row has the label.
int RowOfLabel(const QString& label) {
    for (int r = 0; r < g_tvChannelCount; ++r)
        if (Latin(g_tvChannelTable[size_t(r)].label2, 6) == label) return r;
    return -1;
}
// Like Label2 below, this indexes the table directly, so the row must lie between 0 and
// g_tvChannelCount - 1. A -1 from RowOfLabel must not be passed on.
QString Centre(int row) { return Latin(g_tvChannelTable[size_t(row)].centreText, 6); }
QString Label2(int row) { return Latin(g_tvChannelTable[size_t(row)].label2, 6); }
// A combo box without a selection gives an empty text instead of an invalid GetLBText call. A
// comparison with an expected entry then fails normally.
QString Selected(ui::ComboBox& c) { return c.GetCurSel() >= 0 ? c.GetLBText(c.GetCurSel()) : QString(); }

// Fixture for all three page classes. A test plants bytes in the records of card (0, 0), opens a
// page on them with OnPage, works its controls and then reads the same records again. Nothing is
// handed over between page and test except through these records, the page's own members and the
// global settings.
class ServFilterPagesTest : public cardstest::CardsTest {
protected:
    // g_extendedFunctions is global and would carry over into the next test. Resetting it here
    // rather than at the end of a test body also covers a test that leaves early on a failed
    // ASSERT.
    ~ServFilterPagesTest() override { g_extendedFunctions = 0; }

    // Shows a fresh page of the class for a card of the type.
    template <class P> void OnPage(int type, const std::function<void(P&)>& fn) {
        // The type has to be set before the page is created, because the layout and the lists the
        // tests expect depend on it. Records a test plants must likewise be in place before OnPage
        // is called.
        SetType(type);
        P page;
        ui::PropertySheet sheet;
        sheet.AddPage(&page);
        sheet.CreateIn(*host, 0, 0, 400, 400);
        // The page and its sheet live only for this call. Checks on controls belong inside fn,
        // while checks on what was stored may follow after OnPage. The sheet is declared after the
        // page and so is destroyed first.
        fn(page);
    }
    // This and Stream() return references to the live records, so a Set call plants a value
    // directly and a later read sees what the page has stored. To compare before and after, a test
    // must take a copy by value.
    static CardRecord& Rec() { return Card(0, 0); }
    static S& Stream() { return CardStream(0, 0); }
};

// --- Hardware page ----------------------------------------------------------------------

TEST_F(ServFilterPagesTest, HardwareTunerListsAndCodesByType) {
    // One pick in tuner A's list sets the code of both tuners, while each byte keeps its own high
    // nibble if the code is 5. In the last row choice 2 is code 5, so 0x20 becomes 0x25 and 0x10
    // becomes 0x15. Code 0 clears the nibble as well: 0x25 becomes 0x00.
    struct Case {
        int type;
        QStringList list;
        int choice;
        uint8_t tunerA, tunerB;   // stored before
        uint8_t afterA, afterB;
    } cases[] = {
        {249, {"DVB-S2", "DVB-CT2"}, 1, 0x00, 0x30, 0x05, 0x35},
        {251, {"DVB-S2", "DVB-CT2"}, 0, 0x25, 0x25, 0x00, 0x00},
        {250, {"DVB-S2", "ASI", "DVB-CT2"}, 1, 0x25, 0x15, 0x04, 0x04},   // ASI clears the sub-modes
        {196, {"DVB-S2", "ASI", "DVB-CT2"}, 2, 0x20, 0x10, 0x25, 0x15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Stream().SetU8(S::kTunerA, c.tunerA);
        Stream().SetU8(S::kTunerB, c.tunerB);
        OnPage<Karte_ServFilter_Hardware>(c.type, [&](Karte_ServFilter_Hardware& p) {
            ui::ComboBox& a = p.Combo(IDC_SFH_TUNER_A);
            QStringList list;
            for (int i = 0; i < a.GetCount(); ++i) list << a.GetLBText(i);
            EXPECT_EQ(list, c.list);
            EXPECT_TRUE(a.IsEnabled());
            // Tuner B cannot be chosen by itself. Its list only shows what the pick for tuner A
            // has set.
            EXPECT_FALSE(p.Item(IDC_SFH_TUNER_B)->IsEnabled());
            EXPECT_EQ(p.layoutChange, 0);
            // SelectByUser stands for a pick by the user, so the page reacts to it. Both bytes are
            // checked straight afterwards without OnKillActive, which means the pick itself must
            // store them.
            a.SelectByUser(c.choice);
            EXPECT_EQ(p.layoutChange, 1);
            EXPECT_EQ(Stream().U8(S::kTunerA), c.afterA);
            EXPECT_EQ(Stream().U8(S::kTunerB), c.afterB);
            // Activating the page again makes it show the stored bytes, so tuner B's list must now
            // show the same entry as A's.
            p.OnSetActive();
            EXPECT_EQ(p.Combo(IDC_SFH_TUNER_B).GetCurSel(), c.choice);
        });
    }
}

TEST_F(ServFilterPagesTest, HardwareOptionsFollowCiHardwareAndExcludeEachOther) {
    // 0xD0 is 0x80 for the CI hardware, 0x40 for cascading and 0x10 for the splitter. The record
    // can hold both options at once, although the page lets only one of them be ticked.
    Stream().SetU8(S::kStreamOptions, 0xD0);
    OnPage<Karte_ServFilter_Hardware>(250, [&](Karte_ServFilter_Hardware& p) {
        // Both set: only cascading shows, and storing drops the splitter.
        EXPECT_TRUE(p.IsButtonChecked(IDC_SFH_CI));
        EXPECT_TRUE(p.IsButtonChecked(IDC_SFH_CASCADING));
        EXPECT_FALSE(p.IsButtonChecked(IDC_SFH_SPLITTER));
        // Leaving the page rewrites the byte from the check boxes, even though nothing was
        // clicked: 0xD0 becomes 0xC0.
        EXPECT_TRUE(p.OnKillActive());
        EXPECT_EQ(Stream().U8(S::kStreamOptions), 0xC0);

        // Ticking the splitter unticks cascading.
        p.CheckItem(IDC_SFH_SPLITTER).Click();
        // A click on an option has to raise camFlag and store the byte at once, here 0x80 + 0x10 =
        // 0x90. Later checks rely on the store having happened without leaving the page.
        EXPECT_EQ(p.camFlag, 1);
        EXPECT_EQ(Stream().U8(S::kStreamOptions), 0x90);
        EXPECT_FALSE(p.IsButtonChecked(IDC_SFH_CASCADING));
        p.CheckItem(IDC_SFH_CASCADING).Click();
        EXPECT_EQ(Stream().U8(S::kStreamOptions), 0xC0);
        EXPECT_FALSE(p.IsButtonChecked(IDC_SFH_SPLITTER));

        // Without CI hardware both go unticked and disabled, and store as 0.
        p.camFlag = 0;
        // CI was ticked until now, so this click unticks it. camFlag was set back to 0 just
        // before, so the 1 found afterwards comes from this click and not from the earlier ones.
        p.CheckItem(IDC_SFH_CI).Click();
        EXPECT_EQ(p.camFlag, 1);
        EXPECT_FALSE(p.IsButtonChecked(IDC_SFH_CASCADING));
        EXPECT_FALSE(p.Item(IDC_SFH_CASCADING)->IsEnabled());
        EXPECT_FALSE(p.Item(IDC_SFH_SPLITTER)->IsEnabled());
        // The byte is read only after the page has been left. With all three boxes unticked, the
        // whole byte is 0x00, with no option bit remaining from the earlier 0xC0.
        p.OnKillActive();
        EXPECT_EQ(Stream().U8(S::kStreamOptions), 0x00);
    });
}

// --- Quad output page -------------------------------------------------------------------

TEST_F(ServFilterPagesTest, QuadOutputLayoutByType) {
    struct Case {
        // Types 153 and 154 have two outputs, named A and B, and hide the other two groups. Type
        // 151 uses the same four groups as one run from A1 to A4. There the third output follows
        // A1 too, which is why its channel list is disabled and no raster can be chosen.
        int type;
        QString a1, a2, b1, b2;
        bool bShown, rasterA, rasterB, filter, a1ChannelEnabled, b1ChannelEnabled;
    } cases[] = {
        {149, "Ausgang A1", "Ausgang A2", "Ausgang B1", "Ausgang B2", true, true, true, true, true, true},
        {192, "Ausgang A1", "Ausgang A2", "Ausgang B1", "Ausgang B2", true, true, true, true, true, true},
        {150, "Ausgang A1", "Ausgang A2", "Ausgang B1", "Ausgang B2", true, true, true, false, true, true},
        {151, "Ausgang A1", "Ausgang A2", "Ausgang A3", "Ausgang A4", true, false, false, false, true, false},
        {154, "Ausgang A", "Ausgang B", "", "", false, true, false, false, false, false},
        {153, "Ausgang A", "Ausgang B", "", "", false, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        OnPage<Karte_Quad_SF_Output>(c.type, [&](Karte_Quad_SF_Output& p) {
            EXPECT_EQ(p.GetItemText(IDC_QSO_GROUP[0]), c.a1);
            EXPECT_EQ(p.GetItemText(IDC_QSO_GROUP[1]), c.a2);
            EXPECT_EQ(p.Item(IDC_QSO_GROUP[2])->IsVisible(), c.bShown);
            EXPECT_EQ(p.Item(IDC_QSO_CHANNEL[3])->IsVisible(), c.bShown);
            // The captions of the last two groups are compared only where the groups are visible.
            // The empty texts in the table are placeholders, not expected captions.
            if (c.bShown) {
                EXPECT_EQ(p.GetItemText(IDC_QSO_GROUP[2]), c.b1);
                EXPECT_EQ(p.GetItemText(IDC_QSO_GROUP[3]), c.b2);
            }
            EXPECT_EQ(p.Item(IDC_QSO_RASTER_A)->IsVisible(), c.rasterA);
            EXPECT_EQ(p.Item(IDC_QSO_RASTER_B)->IsVisible(), c.rasterB);
            EXPECT_EQ(p.Item(IDC_QSO_FILTER_A)->IsVisible(), c.filter);
            EXPECT_FALSE(p.Item(1632)->IsVisible());
            // The caption depends on whether the second pair of groups is shown, not on whether
            // the raster list is. Type 151 therefore has the text "Kanalraster A:" although its
            // raster list is hidden.
            EXPECT_EQ(p.GetItemText(2100), c.bShown ? "Kanalraster A:" : "Kanalraster:");
            EXPECT_EQ(p.Item(IDC_QSO_CHANNEL[0])->IsEnabled(), c.a1ChannelEnabled);
            // The second output takes its channel from the first on each of these types, so its
            // list is never open to a pick. The third list is open only where that output leads a
            // pair of its own.
            EXPECT_FALSE(p.Item(IDC_QSO_CHANNEL[1])->IsEnabled());
            if (c.bShown) { EXPECT_EQ(p.Item(IDC_QSO_CHANNEL[2])->IsEnabled(), c.b1ChannelEnabled); }
        });
    }
}

// The single pick in A1 must set three partners. From 474,0 the steps of 8 MHz give 482,0, 490,0
// and 498,0, and each partner's channel list moves to the row with that centre, K 22 to K 24.
TEST_F(ServFilterPagesTest, Type151PlacesA2ToA4In8MHzStepsWhateverTheRaster) {
    const int row = RowOfLabel("K 21");
    // Without a K 21 row in the table the lookup in the list below would find nothing, so the test
    // stops here instead of failing in a confusing way.
    ASSERT_GE(row, 0);
    OnPage<Karte_Quad_SF_Output>(151, [&](Karte_Quad_SF_Output& p) {
        ui::ComboBox& a1 = p.Combo(IDC_QSO_CHANNEL[0]);
        a1.SelectByUser(a1.FindStringExact("K 21"));
        EXPECT_EQ(p.GetItemText(IDC_QSO_FREQUENCY[0]), "474,0");
        // A named channel fixes the frequency, so the field is greyed. It opens only with the free
        // entry.
        EXPECT_FALSE(p.Item(IDC_QSO_FREQUENCY[0])->IsEnabled());
        EXPECT_EQ(p.GetItemText(IDC_QSO_FREQUENCY[1]), "482,0");
        EXPECT_EQ(p.GetItemText(IDC_QSO_FREQUENCY[2]), "490,0");
        EXPECT_EQ(p.GetItemText(IDC_QSO_FREQUENCY[3]), "498,0");
        EXPECT_EQ(Selected(p.Combo(IDC_QSO_CHANNEL[1])), "K 22");
        EXPECT_EQ(Selected(p.Combo(IDC_QSO_CHANNEL[3])), "K 24");
    });
}

// The displayed raster and the step used for the partner differ: the list says 8,25, but the
// partner is set 8,2 above its leader. 474,0 therefore gives 482,2 and not 482,3.
TEST_F(ServFilterPagesTest, AlternativeRaster825FollowsWith82) {
    // The flag must be set before the page is created, so that the raster list is filled with the
    // alternative steps.
    g_extendedFunctions = kExtAlternativeOutputParams;
    // The free entry opens A1's frequency field, which the typed value below needs. With a named
    // channel the field would be greyed.
    Rec().SetAnsi(CardRecord::kOutputChannel, "frei");
    OnPage<Karte_Quad_SF_Output>(149, [&](Karte_Quad_SF_Output& p) {
        EXPECT_TRUE(p.Item(IDC_QSO_FREQUENCY[0])->IsEnabled());
        p.Combo(IDC_QSO_RASTER_A).SelectByUser(2);
        EXPECT_EQ(p.Combo(IDC_QSO_RASTER_A).GetLBText(2), "8,25");
        p.SetItemText(IDC_QSO_FREQUENCY[0], "474,0");   // typed
        // The partner follows as soon as the leader's text changes, without any store.
        EXPECT_EQ(p.GetItemText(IDC_QSO_FREQUENCY[1]), "482,2");
        // No raster row has that centre: A2 shows the free entry.
        ui::ComboBox& a2 = p.Combo(IDC_QSO_CHANNEL[1]);
        // The free entry is the last one in the channel list, so its position is derived from the
        // count and holds for any number of channel rows.
        EXPECT_EQ(a2.GetCurSel(), a2.GetCount() - 1);
        // The A1 parameter byte carries code 3 with the alternative parameters.
        p.Combo(IDC_QSO_MODULATION[0]).SetCurSel(4);
        // Entries from the list are valid rates, so the store below is not stopped by the rate
        // check and the parameter byte can be examined.
        p.Combo(IDC_QSO_SYMBOL_RATE[0]).SetCurSel(0);
        p.Combo(IDC_QSO_SYMBOL_RATE[1]).SetCurSel(0);
        EXPECT_TRUE(p.Store());
        // The high nibble is the index in the modulation list and the low nibble the raster code:
        // entry 4 with code 3 gives 0x43.
        EXPECT_EQ(Rec().U8(CardRecord::kOutputModulation), 0x43);
    });
}

TEST_F(ServFilterPagesTest, ChannelEntriesKeepTheirRowsWhenTheRasterSkipsRows) {
    // A raster whose first rows are unused: the list leaves them out.
    for (int r = 0; r < 3; ++r) std::memcpy(g_tvChannelTable[size_t(r)].label2, "----", 5);
    // The rows marked "----" stay in the table, so this index still counts them, while the page's
    // list has fewer entries. A page that took the list position for the table row would pick a
    // channel some rows too low.
    const int row = RowOfLabel("K 21");
    OnPage<Karte_Quad_SF_Output>(149, [&](Karte_Quad_SF_Output& p) {
        ui::ComboBox& a1 = p.Combo(IDC_QSO_CHANNEL[0]);
        a1.SelectByUser(a1.FindStringExact("K 21"));
        // The frequency must come from the row behind the entry, so it is compared with the table
        // itself and not with a fixed text.
        EXPECT_EQ(p.GetItemText(IDC_QSO_FREQUENCY[0]), Centre(row));
        p.Combo(IDC_QSO_RASTER_A).SelectByUser(3);   // 8 MHz
        // One raster step of 8 MHz leads from K 21 to the next row of the table. This checks the
        // way back, from a frequency to a row and from there to the right list entry.
        EXPECT_EQ(Selected(p.Combo(IDC_QSO_CHANNEL[1])), Label2(row + 1));
        ui::ComboBox& b1 = p.Combo(IDC_QSO_CHANNEL[2]);
        // B1 leads the second pair and maps entries to rows in the same way. Five rows further on,
        // any shift between list and table would show in the centre frequency.
        b1.SelectByUser(b1.FindStringExact(Label2(row + 5)));
        EXPECT_EQ(p.GetItemText(IDC_QSO_FREQUENCY[2]), Centre(row + 5));
    });
}

TEST_F(ServFilterPagesTest, Type152FrequencyCheckOnlyForActiveOutputsAfterTheSetUp) {
    Rec().SetAnsi(CardRecord::kOutputChannel, "frei");
    // 900,0 lies above the band of type 152 in each case. It is refused only when the set-up is
    // done and the output is active. If either condition fails, the page may be left with the
    // value as it is.
    struct Case {
        bool setUpDone, active;
        bool refused;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setUpDone * 10 + c.active);
        OnPage<Karte_Quad_SF_Output>(152, [&](Karte_Quad_SF_Output& p) {
            // Set to true, firstDisplay stands for the state after the set-up, when a refusal
            // keeps the page open. It is false in the last case, where the same value passes.
            p.firstDisplay = c.setUpDone;
            p.CheckButton(IDC_QSO_ACTIVE[0], c.active);
            // A2 follows A1 and would be out of the band too. With A2 switched off, only A1's
            // state decides the result.
            p.CheckButton(IDC_QSO_ACTIVE[1], 0);
            test::TypeText(p, IDC_QSO_FREQUENCY[0], QStringLiteral("900,0"));
            p.Combo(IDC_QSO_SYMBOL_RATE[0]).SetCurSel(0);
            p.Combo(IDC_QSO_SYMBOL_RATE[1]).SetCurSel(0);
            if (c.refused)
                desktop.ExpectMessageBox(
                    QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig!\n\nGültige Eingaben: 47,0 bis 870,0 MHz"),
                    QStringLiteral("Ausgang A"), ui::MB_OK | ui::MB_ICONINFORMATION);
            // A refusal shows as false, which keeps the page open. The line after it makes sure
            // that an expected message box really appeared.
            EXPECT_EQ(p.OnKillActive(), !c.refused);
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
        });
    }
}

// A partner derived from A1's typed frequency that would leave its own range
// refuses A1 itself, with the range that keeps both, before anything of A1 is
// stored. Only type 152 keeps its active outputs within 47,0-870,0 MHz; the
// other outputs take what their four digits hold, 0,0-999,9.
TEST_F(ServFilterPagesTest, ATypedFrequencyWhosePartnerLeavesTheBandIsRefusedItself) {
    struct Case {
        int type;
        const char* a1;
        const char* range;   // none: stored
    };
    // The upper limit for A1 is its own limit less the distance to its furthest partner. Type 149
    // has one partner 8 MHz above, so 999,9 - 8,0 = 991,9. Type 151 has three, the last 24 MHz
    // above, so 975,9. Type 152 ends at 870,0, so 862,0. The value at each limit is in the table
    // as well and must be stored.
    const Case cases[] = {
        {149, "999,9", "Gültige Eingaben: 0,0 bis 991,9 MHz"},
        {149, "991,9", nullptr},
        {149, "30,0", nullptr},
        {151, "990,0", "Gültige Eingaben: 0,0 bis 975,9 MHz"},
        {151, "975,9", nullptr},
        {152, "865,0", "Gültige Eingaben: 47,0 bis 862,0 MHz"},
        {152, "862,0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.a1);
        Rec().SetAnsi(CardRecord::kOutputChannel, "frei");
        // A known old frequency of 474,0, held as the four BCD digits 47 40 in tenths of a MHz,
        // makes it visible whether a refused value has overwritten it.
        Rec().SetBcd(CardRecord::kOutputFrequency, BcdWord::FromPairs(0x47, 0x40));
        OnPage<Karte_Quad_SF_Output>(c.type, [&](Karte_Quad_SF_Output& p) {
            p.firstDisplay = true;
            // Type 151 offers no raster choice and uses 8 MHz anyway. The other types need the
            // pick so that the distance to the partner is known.
            if (c.type != 151) p.Combo(IDC_QSO_RASTER_A).SelectByUser(3);   // 8 MHz
            for (int k = 0; k < 4; ++k) {
                p.Combo(IDC_QSO_SYMBOL_RATE[k]).SetCurSel(0);
                // Type 152 checks the band only for active outputs, so they are all switched on.
                // Otherwise a partner out of the band would go unnoticed.
                p.CheckButton(IDC_QSO_ACTIVE[k], 1);
            }
            // Both copies are taken before the modulation and the frequency change. If the store
            // wrote A1's parameter byte first and checked the frequency afterwards, the comparison
            // of the records below would find it.
            const CardRecord before = Rec();
            const S streamBefore = Stream();
            p.Combo(IDC_QSO_MODULATION[0]).SetCurSel(4);
            test::TypeText(p, IDC_QSO_FREQUENCY[0], QString::fromLatin1(c.a1));   // its partners follow
            if (c.range) {
                desktop.ExpectMessageBox(
                    QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig!\n\n") + QString::fromUtf8(c.range),
                    c.type == 152 ? QStringLiteral("Ausgang A") : QStringLiteral("Ausgang A1"), ui::MB_OK | ui::MB_ICONINFORMATION);
            }
            EXPECT_EQ(p.Store(), !c.range);
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            if (c.range) {
                // The focus goes to the leader's field, because its value is the one the user has
                // to change, even when only a partner is out of range.
                EXPECT_EQ(p.Widget()->focusWidget(), p.Item(IDC_QSO_FREQUENCY[0])->Widget());
                // The whole record is compared rather than just the frequency, and the stream
                // record with it, since the outputs are stored in both.
                EXPECT_EQ(std::memcmp(Rec().Bytes(), before.Bytes(), sizeof before), 0);
                EXPECT_EQ(std::memcmp(Stream().Bytes(), streamBefore.Bytes(), sizeof streamBefore), 0);
            } else {
                // The values are compared as numbers because the stored text may be padded: 30,0
                // may come back as 030,0.
                EXPECT_DOUBLE_EQ(FrequencyOfText(FormatBcdFrequency(Rec().Bcd(CardRecord::kOutputFrequency), false)),
                                 FrequencyOfText(QString::fromLatin1(c.a1)));
            }
        });
    }
}

// A new card's leaders still show the program's "000,0" and are never
// refused: stored as read. The partner a raster choice (or the program
// setting its leader's text again) derives from one stands for no stored
// value: it is checked as if typed, on its own. Type 152 refuses an active A2
// of 8,0 with A2's own range, the focus in A2 and nothing of it stored; the
// other types take what four digits hold.
TEST_F(ServFilterPagesTest, APartnerDerivedFromAnUntouchedLeaderIsCheckedOnItsOwn) {
    struct Case {
        int type;
        // The index is 0 for A1 or 2 for B1. The partner is the output after it, so the same steps
        // serve both pairs.
        int leader;              // output index of the leader
        bool byRaster;           // else: typed over, then given its own text again
        const char* partner;     // the derived text
        const char* refusal;     // none: stored
    };
    // The derived text is 0,0 plus the raster: 2,0 after the pick of 2,00. In the second row no
    // raster is picked, and the step of 8 MHz the page starts with gives 8,0. Only type 152 has a
    // lower limit of 47,0, so only its rows expect a refusal.
    const Case cases[] = {
        {152, 0, true, "2,0", "Gültige Eingaben: 47,0 bis 870,0 MHz"},
        {152, 0, false, "8,0", "Gültige Eingaben: 47,0 bis 870,0 MHz"},
        {149, 0, true, "2,0", nullptr},
        {192, 0, true, "2,0", nullptr},
        {150, 2, true, "2,0", nullptr},
        {195, 2, true, "2,0", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + (c.byRaster ? " raster" : " set again"));
        Rec().SetAnsi(CardRecord::kOutputChannel, "frei");
        Rec().SetAnsi(CardRecord::kOutputChannelB, "frei");
        Rec().SetBcd(CardRecord::kOutputFrequency, BcdWord::FromPairs(0x00, 0x00));
        Rec().SetBcd(CardRecord::kOutputFrequencyB, BcdWord::FromPairs(0x00, 0x00));
        OnPage<Karte_Quad_SF_Output>(c.type, [&](Karte_Quad_SF_Output& p) {
            p.firstDisplay = true;
            for (int k = 0; k < 4; ++k) {
                p.Combo(IDC_QSO_SYMBOL_RATE[k]).SetCurSel(0);
                p.CheckButton(IDC_QSO_ACTIVE[k], 1);
            }
            // A1 off: only A2's own range can refuse.
            p.CheckButton(IDC_QSO_ACTIVE[0], 0);
            const int leader = IDC_QSO_FREQUENCY[c.leader], partner = IDC_QSO_FREQUENCY[c.leader + 1];
            if (c.byRaster)
                p.Combo(c.leader == 0 ? IDC_QSO_RASTER_A : IDC_QSO_RASTER_B).SelectByUser(0);   // 2,00
            else {
                // After the typed 999,9 the field no longer holds 000,0, so setting that text
                // again really changes it and the partner is derived anew. The value also stops
                // counting as typed, since the program has set it.
                test::TypeText(p, leader, QStringLiteral("999,9"));
                p.SetItemText(leader, QStringLiteral("000,0"));   // what the load put there
            }
            // The raster pick must move only the partner. If the leader's text were rewritten, it
            // could lose its standing as a value read from the record.
            EXPECT_EQ(p.GetItemText(leader), "000,0");
            // The checks that follow make sense only if the partner shows the derived value, so
            // the test stops here otherwise.
            ASSERT_EQ(p.GetItemText(partner), QString::fromLatin1(c.partner));
            const CardRecord before = Rec();
            const S streamBefore = Stream();
            if (c.refusal)
                desktop.ExpectMessageBox(
                    QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig!\n\n") + QString::fromUtf8(c.refusal),
                    QStringLiteral("Ausgang B"), ui::MB_OK | ui::MB_ICONINFORMATION);
            EXPECT_EQ(p.Store(), !c.refusal);
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            if (c.refusal) {
                // Here the focus goes to the partner and not to the leader, because the leader
                // still shows the value it was loaded with and has nothing to correct.
                EXPECT_EQ(p.Widget()->focusWidget(), p.Item(partner)->Widget());
                // Only the partner's frequency is compared. A refused partner, unlike a refused
                // leader, is not required to leave the whole record as it was.
                EXPECT_EQ(Rec().Bcd(CardRecord::kOutputFrequencyB), before.Bcd(CardRecord::kOutputFrequencyB));
            } else if (c.leader == 0) {
                EXPECT_EQ(Rec().Bcd(CardRecord::kOutputFrequency), BcdWord::FromPairs(0x00, 0x00));
                // 2,0 MHz is 20 tenths, so the four BCD digits are 0020, or the pairs 0x00 and
                // 0x20.
                EXPECT_EQ(Rec().Bcd(CardRecord::kOutputFrequencyB), BcdWord::FromPairs(0x00, 0x20));
            } else {
                // The B outputs keep their frequency in the first two bytes of their tuning block
                // in the stream record, not in the card record. The leader's two bytes must not
                // change.
                EXPECT_EQ(std::memcmp(Stream().At(S::OutputTuning(2)), streamBefore.At(S::OutputTuning(2)), 2), 0);
                QString b2;
                // Formatting the stored bytes gives the padded "002,0", while the field showed
                // "2,0". Both are the same frequency.
                FormatOutputFrequency(b2, Stream().At(S::OutputTuning(3)), 0);
                EXPECT_EQ(b2, "002,0");
            }
        });
    }
}

// A partner with its channel named is greyed; a raster choice that derives
// it out of its range (type 152's band, or what the four digits of any
// other type hold) leaves it on no channel, so its list shows "frei" and its
// field opens, as the page shows it once stored: the store refuses the
// partner itself with its own range, the focus in its field.
TEST_F(ServFilterPagesTest, APartnerDerivedOutOfItsRangeOpensAndIsRefusedItself) {
    struct Case {
        int type;
        // With the raster of 2,00 picked below, a leader of 0,0 gives 2,0, which is under the band
        // of type 152. A leader of 999,9 gives 1001,9, which needs five digits and cannot be held
        // by the four of the BCD word.
        uint8_t leaderHigh, leaderLow;   // the leader's stored frequency, BCD
        const char *partner, *message, *caption;
    };
    const Case cases[] = {
        {152, 0x00, 0x00, "2,0", "Die eingegebene Ausgangsfrequenz ist ungültig!\n\nGültige Eingaben: 47,0 bis 870,0 MHz",
         "Ausgang B"},
        {150, 0x99, 0x99, "1001,9", "Die eingegebene Ausgangsfrequenz ist ungültig!\n\nGültige Eingaben: 0,0 bis 999,9 MHz",
         "Ausgang A2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Rec().SetAnsi(CardRecord::kOutputChannel, "frei");
        // A named channel makes A2's field start greyed. Its opening later on can then only come
        // from the raster pick.
        Rec().SetAnsi(CardRecord::kOutputChannelB, "K 21");
        Rec().SetBcd(CardRecord::kOutputFrequency, BcdWord::FromPairs(c.leaderHigh, c.leaderLow));
        OnPage<Karte_Quad_SF_Output>(c.type, [&](Karte_Quad_SF_Output& p) {
            p.firstDisplay = true;
            for (int k = 0; k < 4; ++k) p.Combo(IDC_QSO_SYMBOL_RATE[k]).SetCurSel(0);
            // With A1 off and A2 on, only the partner's own range can cause the refusal on type
            // 152.
            p.CheckButton(IDC_QSO_ACTIVE[0], 0);
            p.CheckButton(IDC_QSO_ACTIVE[1], 1);
            // Without this starting state the check that the field has opened would prove nothing.
            ASSERT_FALSE(p.Item(IDC_QSO_FREQUENCY[1])->IsEnabled());
            p.Combo(IDC_QSO_RASTER_A).SelectByUser(0);   // 2,00
            ASSERT_EQ(p.GetItemText(IDC_QSO_FREQUENCY[1]), QString::fromLatin1(c.partner));
            // The field must be open before the store, because the refusal puts the focus there
            // and the user has to be able to correct the value.
            EXPECT_TRUE(p.Item(IDC_QSO_FREQUENCY[1])->IsEnabled());
            // Taken after the raster pick, so the comparison at the end covers just what the
            // refused store might have written.
            const CardRecord before = Rec();
            desktop.ExpectMessageBox(QString::fromUtf8(c.message), QString::fromLatin1(c.caption),
                                     ui::MB_OK | ui::MB_ICONINFORMATION);
            EXPECT_FALSE(p.Store());
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            EXPECT_EQ(p.Widget()->focusWidget(), p.Item(IDC_QSO_FREQUENCY[1])->Widget());
            EXPECT_EQ(Rec().Bcd(CardRecord::kOutputFrequencyB), before.Bcd(CardRecord::kOutputFrequencyB));
        });
    }
}

// A typed leader whose partner leaves its own range is refused itself.
TEST_F(ServFilterPagesTest, ATypedLeaderOfANewCardIsCheckedWithItsPartner) {
    Rec().SetAnsi(CardRecord::kOutputChannel, "frei");
    Rec().SetBcd(CardRecord::kOutputFrequency, BcdWord::FromPairs(0x00, 0x00));
    OnPage<Karte_Quad_SF_Output>(152, [&](Karte_Quad_SF_Output& p) {
        p.firstDisplay = true;
        for (int k = 0; k < 2; ++k) {
            p.Combo(IDC_QSO_SYMBOL_RATE[k]).SetCurSel(0);
            p.CheckButton(IDC_QSO_ACTIVE[k], 1);
        }
        p.Combo(IDC_QSO_RASTER_A).SelectByUser(3);   // 8 MHz
        // The typed text is the same as the one the page loaded, yet it now counts as the user's
        // value. It is therefore checked together with its partner, while an untouched 000,0 would
        // be stored as read.
        test::TypeText(p, IDC_QSO_FREQUENCY[0], QStringLiteral("000,0"));
        // The range already allows for the partner: 870,0 less the raster of 8,0 gives 862,0. The
        // caption names A, the leader, not B.
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig!\n\nGültige Eingaben: 47,0 bis 862,0 MHz"),
                                 QStringLiteral("Ausgang A"), ui::MB_OK | ui::MB_ICONINFORMATION);
        EXPECT_FALSE(p.Store());
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(p.Widget()->focusWidget(), p.Item(IDC_QSO_FREQUENCY[0])->Widget());
    });
}

// A partner typed over after A1 is A2's own value: A1 is not refused for it.
TEST_F(ServFilterPagesTest, APartnerTypedOverIsCheckedOnItsOwn) {
    Rec().SetAnsi(CardRecord::kOutputChannel, "frei");
    Rec().SetAnsi(CardRecord::kOutputChannelB, "frei");
    OnPage<Karte_Quad_SF_Output>(149, [&](Karte_Quad_SF_Output& p) {
        p.Combo(IDC_QSO_RASTER_A).SelectByUser(3);
        for (int k = 0; k < 4; ++k) p.Combo(IDC_QSO_SYMBOL_RATE[k]).SetCurSel(0);
        // The order matters. Typing into A1 makes A2 follow with 874,0, so A2's own value has to
        // be typed afterwards or it would be overwritten.
        test::TypeText(p, IDC_QSO_FREQUENCY[0], QStringLiteral("866,0"));
        test::TypeText(p, IDC_QSO_FREQUENCY[1], QStringLiteral("600,0"));
        EXPECT_TRUE(p.Store());
    });
    EXPECT_EQ(Rec().Bcd(CardRecord::kOutputFrequency), BcdWord::FromPairs(0x86, 0x60));
}

// The high nibble of the parameter byte is the modulation, but it counts only if a symbol rate is
// stored. A1 holds code 1 without a rate and shows entry 3. B1 holds code 5 with a rate and shows
// entry 5.
TEST_F(ServFilterPagesTest, QuadModulationFromTheRecord) {
    // Never programmed (no symbol rate): 64 QAM. A code the list does not
    // have shows no entry and is stored again as it was.
    Rec().SetU8(CardRecord::kOutputModulation, 0x12);
    Rec().SetU8(CardRecord::kOutputModulationB, 0x70);
    Rec().SetBcd(CardRecord::kOutputSymbolRateB, BcdWord::FromPairs(0x69, 0x00));
    // In the tuning block of a B output the symbol rate is at offset 2 and the parameter byte at
    // offset 4, after the two bytes of the frequency.
    Stream().SetU8(S::OutputTuning(2) + 4, 0x52);
    Stream().SetBcd(S::OutputTuning(2) + 2, BcdWord::FromPairs(0x69, 0x00));
    OnPage<Karte_Quad_SF_Output>(149, [&](Karte_Quad_SF_Output& p) {
        EXPECT_EQ(p.Combo(IDC_QSO_MODULATION[0]).GetCurSel(), 3);
        EXPECT_EQ(p.Combo(IDC_QSO_MODULATION[1]).GetCurSel(), -1);
        EXPECT_EQ(p.Combo(IDC_QSO_MODULATION[2]).GetCurSel(), 5);
        EXPECT_EQ(p.Combo(IDC_QSO_MODULATION[3]).GetCurSel(), 3);
        for (int k = 0; k < 4; ++k) p.Combo(IDC_QSO_SYMBOL_RATE[k]).SetCurSel(3);
        EXPECT_TRUE(p.Store());
        // Output A2 had no entry selected, so its code 7 must come back from the record and not be
        // replaced by a default.
        EXPECT_EQ(Rec().U8(CardRecord::kOutputModulationB), 0x70);
        // Only the modulation is compared, since the low nibble holds the raster code, which the
        // store takes from the page.
        EXPECT_EQ(Stream().U8(S::OutputTuning(2) + 4) >> 4, 5);
    });
}

// In the flag byte 0x10 means switched off, 0x20 inverted and 0x40 no filter. In the output word 1
// is active, 2 inverted and 4 filter. Activity and filter thus have opposite senses in the two
// places, and a change to one of them needs the other kept in step.
TEST_F(ServFilterPagesTest, QuadFlagsAndOutputWordsWithChannelFilters) {
    struct Case {
        int type;
        uint8_t flagsA1;     // after the store, low bits 0x05 kept
        uint16_t wordA1, wordB1;
    } cases[] = {
        {149, 0x05 | 0x20, 0x0100 | 4 | 2 | 1, 0x0100 | 4 | 1},
        // No channel filters: the no-filter bit and the words' filter bits stay as the record holds them.
        {150, 0x05 | 0x20, 0x0100 | 4 | 2 | 1, 0x0100 | 4 | 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Rec().SetU8(CardRecord::kFlags, 0x05);
        // 0x017F sets the seven low bits and one bit above them. After the store bits 3 to 6 are
        // gone and 0x0100 is still there: 0x0107 for the inverted A1, 0x0105 for B1.
        for (int k = 0; k < 4; ++k) Stream().SetU16(S::OutputFlags(k), 0x017F);
        OnPage<Karte_Quad_SF_Output>(c.type, [&](Karte_Quad_SF_Output& p) {
            // The filter lists are hidden on type 150 but are set all the same, so the test shows
            // that a hidden control has no say in what is stored.
            p.Combo(IDC_QSO_FILTER_A).SetCurSel(1);
            p.Combo(IDC_QSO_FILTER_B).SetCurSel(1);
            // A1 is inverted and B1 normal, so the two expected words differ in bit 2. The
            // activity is not touched and stays as it was read from the record.
            p.CheckRadioButton(IDC_QSO_NORMAL[0], IDC_QSO_INVERTED[0], IDC_QSO_INVERTED[0]);
            p.CheckRadioButton(IDC_QSO_NORMAL[2], IDC_QSO_INVERTED[2], IDC_QSO_NORMAL[2]);
            for (int k = 0; k < 4; ++k) p.Combo(IDC_QSO_SYMBOL_RATE[k]).SetCurSel(3);
            EXPECT_TRUE(p.Store());
        });
        EXPECT_EQ(Rec().U8(CardRecord::kFlags), c.flagsA1);
        EXPECT_EQ(Stream().U16(S::OutputFlags(0)), c.wordA1);
        EXPECT_EQ(Stream().U16(S::OutputFlags(2)), c.wordB1);
    }
}

// Whatever the other bits of the A outputs' flag bytes and of every output
// word hold, the store keeps them (the flag bytes' low four, the words' bits
// from 7 on) and sets filter, inversion and activity from the page alone.
TEST_F(ServFilterPagesTest, QuadFlagsKeepTheirOtherBitsAndTakeThePagesOwn) {
    // Second row: from 0x05 with no filter, inverted and switched off comes 0x05 + 0x40 + 0x20 +
    // 0x10 = 0x75, and the word becomes just 2. First row: 0xFFFF keeps 0xFF80 and gains 4 for the
    // filter and 1 for active, 0xFF85.
    struct Case {
        uint8_t flags;   // planted in both A outputs' flag bytes
        uint16_t word;   // planted in every output word
        bool filter, inverted, active;
        uint8_t flagsAfter;
        uint16_t wordAfter;
    } cases[] = {
        {0xFA, 0xFFFF, true, false, true, 0x0A, 0xFF85},
        {0x05, 0x0000, false, true, false, 0x75, 0x0002},
        {0x0F, 0x0080, false, false, true, 0x4F, 0x0081},
        {0xF0, 0xFF7F, true, true, false, 0x30, 0xFF06},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.flags) << " / " << c.word);
        // Only the two A outputs have a flag byte in the card record. The B outputs show the same
        // settings in their output words alone.
        Rec().SetU8(CardRecord::kFlags, c.flags);
        Rec().SetU8(CardRecord::kFlagsB, c.flags);
        for (int k = 0; k < 4; ++k) Stream().SetU16(S::OutputFlags(k), c.word);
        OnPage<Karte_Quad_SF_Output>(149, [&](Karte_Quad_SF_Output& p) {
            p.Combo(IDC_QSO_FILTER_A).SetCurSel(c.filter ? 1 : 0);
            p.Combo(IDC_QSO_FILTER_B).SetCurSel(c.filter ? 1 : 0);
            for (int k = 0; k < 4; ++k) {
                p.CheckRadioButton(IDC_QSO_NORMAL[k], IDC_QSO_INVERTED[k], c.inverted ? IDC_QSO_INVERTED[k] : IDC_QSO_NORMAL[k]);
                p.CheckButton(IDC_QSO_ACTIVE[k], c.active ? 1 : 0);
                p.Combo(IDC_QSO_SYMBOL_RATE[k]).SetCurSel(3);
            }
            EXPECT_TRUE(p.Store());
        });
        EXPECT_EQ(Rec().U8(CardRecord::kFlags), c.flagsAfter);
        EXPECT_EQ(Rec().U8(CardRecord::kFlagsB), c.flagsAfter);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(Stream().U16(S::OutputFlags(k)), c.wordAfter) << k;
    }
}

TEST_F(ServFilterPagesTest, RefusedSymbolRateLeavesTheRestAndRefusesOnlyAfterTheSetUp) {
    // The message box is expected in both runs, but only after the set-up does it keep the page
    // open. Before that, OnKillActive returns true although the rate was refused.
    for (bool setUpDone : {false, true}) {
        SCOPED_TRACE(setUpDone);
        Rec().SetAnsi(CardRecord::kName, "Paket");
        // 0x10 is the bit for switched off. Both outputs are ticked as active below, so a store of
        // either flag byte would clear it, and an unchanged 0x10 shows that nothing was written.
        Rec().SetU8(CardRecord::kFlags, 0x10);
        Rec().SetU8(CardRecord::kFlagsB, 0x10);
        OnPage<Karte_Quad_SF_Output>(149, [&](Karte_Quad_SF_Output& p) {
            p.firstDisplay = setUpDone;
            // The selection is removed first so that the text counts as a typed rate and not as an
            // entry of the list.
            p.Combo(IDC_QSO_SYMBOL_RATE[0]).SetCurSel(-1);
            p.Combo(IDC_QSO_SYMBOL_RATE[0]).SetText("8,000");
            p.CheckButton(IDC_QSO_ACTIVE[0], 1);
            p.CheckButton(IDC_QSO_ACTIVE[1], 1);
            desktop.ExpectMessageBox(kRateRefused, QStringLiteral("Fehler bei HF-Ausgang A1 !"));
            EXPECT_EQ(p.OnKillActive(), !setUpDone);
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
        });
        // Neither A1's flags nor A2 were stored.
        EXPECT_EQ(Rec().U8(CardRecord::kFlags), 0x10);
        EXPECT_EQ(Rec().U8(CardRecord::kFlagsB), 0x10);
    }
}

// --- RF output page ---------------------------------------------------------------------

TEST_F(ServFilterPagesTest, RfOutputLayoutByType) {
    // The COFDM types 251 and 252 show bandwidth, guard interval and FEC in place of symbol rate
    // and inversion. The channel filter is a separate property: 250 and 252 have it, so each
    // combination occurs once.
    struct Case {
        int type;
        bool cofdm, filter;
        int modulations;
    } cases[] = {{249, false, false, 6}, {250, false, true, 6}, {251, true, false, 3}, {252, true, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        OnPage<Karte_ServFilter_Output>(c.type, [&](Karte_ServFilter_Output& p) {
            for (int o = 0; o < 2; ++o) {
                EXPECT_EQ(p.Item(IDC_SFO_BANDWIDTH[o])->IsVisible(), c.cofdm);
                EXPECT_EQ(p.Item(IDC_SFO_GUARD[o])->IsVisible(), c.cofdm);
                EXPECT_EQ(p.Item(IDC_SFO_FEC[o])->IsVisible(), c.cofdm);
                EXPECT_EQ(p.Item(IDC_SFO_MODE_TEXT[o])->IsVisible(), c.cofdm);
                EXPECT_EQ(p.Item(routers::IDC_OUT_SYMBOL_RATE[o])->IsVisible(), !c.cofdm);
                EXPECT_EQ(p.Item(routers::IDC_OUT_INVERTED[o])->IsVisible(), !c.cofdm);
                EXPECT_EQ(p.Item(routers::IDC_OUT_FILTER[o])->IsVisible(), c.filter);
                EXPECT_EQ(p.Item(IDC_SFO_FILTER_LABEL[o])->IsVisible(), c.filter);
                // The rate's label and unit serve both kinds of output. Their text changes with
                // the type instead of a second pair being shown.
                EXPECT_EQ(p.GetItemText(IDC_SFO_RATE_LABEL[o]), c.cofdm ? "Bandbreite:" : "Symbolrate:");
                EXPECT_EQ(p.GetItemText(IDC_SFO_RATE_UNIT[o]), c.cofdm ? "MHz" : "MS/s");
                EXPECT_EQ(p.Combo(routers::IDC_OUT_MODULATION[o]).GetCount(), c.modulations);
            }
            // The text is the same for each type. It is checked on QAM types too, although the
            // control is hidden there.
            EXPECT_EQ(p.GetItemText(IDC_SFO_MODE_TEXT[0]), "Übertragungsmodus:  2k");
            if (c.cofdm) {
                EXPECT_EQ(p.Combo(IDC_SFO_GUARD[0]).GetCount(), 4);
                EXPECT_EQ(p.Combo(IDC_SFO_FEC[0]).GetCount(), 5);
            }
            EXPECT_FALSE(p.Item(routers::IDC_ASI_RATE[0])->IsVisible());
            EXPECT_FALSE(p.Item(1922)->IsVisible());
        });
    }
}

TEST_F(ServFilterPagesTest, CofdmControlsFromAndToTheParameterBytes) {
    // Channel B holds codes outside the lists; both are shown and stored again.
    Rec().SetU8(CardRecord::kOutputModulation, 0x12);
    // On COFDM cards the second byte of the symbol rate word holds bandwidth and FEC, and the
    // modulation byte holds guard interval and modulation. In 0x24 the 2 stands for 7 MHz and the
    // 4 for 7/8.
    Rec().SetU8(CardRecord::kOutputSymbolRate + 1, 0x24);
    Rec().SetU8(CardRecord::kOutputModulationB, 0x33);
    Rec().SetU8(CardRecord::kOutputSymbolRateB + 1, 0x45);
    OnPage<Karte_ServFilter_Output>(252, [&](Karte_ServFilter_Output& p) {
        auto shown = [&](int o) {
            return QStringList{Selected(p.Combo(routers::IDC_OUT_MODULATION[o])), Selected(p.Combo(IDC_SFO_BANDWIDTH[o])),
                               Selected(p.Combo(IDC_SFO_GUARD[o])), Selected(p.Combo(IDC_SFO_FEC[o]))};
        };
        EXPECT_EQ(shown(0), (QStringList{"64 QAM", "7", "1/8", "7/8"}));
        EXPECT_EQ(shown(1), (QStringList{"16 QAM", "8", "1/4", "2/3"}));
        // Nothing was touched, but leaving the page still writes what the lists show. That leaves
        // A's bytes alone and turns B's 0x33 and 0x45 into 0x01 and 0x31.
        EXPECT_TRUE(p.OnKillActive());
    });
    EXPECT_EQ(Rec().U8(CardRecord::kOutputModulation), 0x12);
    EXPECT_EQ(Rec().U8(CardRecord::kOutputSymbolRate + 1), 0x24);
    EXPECT_EQ(Rec().U8(CardRecord::kOutputModulationB), 0x01);
    EXPECT_EQ(Rec().U8(CardRecord::kOutputSymbolRateB + 1), 0x31);
}

TEST_F(ServFilterPagesTest, RfFlagsByTypeAndChannelFilter) {
    // Starting from 0x1F, activating the output clears 0x10 and leaves 0x0F. Inversion adds 0x20
    // on the QAM types, and filter entry 0 adds 0x40 on type 250. On type 249 bit 6 was not set
    // before and so stays clear whatever the hidden list says.
    struct Case {
        int type;
        int filterChoice;
        uint8_t flags;   // both outputs, stored before 0x1F
    } cases[] = {
        {249, 1, 0x0F | 0x20},          // no channel filter: bit 6 as the record holds it
        {250, 1, 0x0F | 0x20},
        {250, 0, 0x0F | 0x40 | 0x20},
        {251, 1, 0x0F},                 // COFDM: no spectrum bit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 10 + c.filterChoice);
        Rec().SetU8(CardRecord::kFlags, 0x1F);
        Rec().SetU8(CardRecord::kFlagsB, 0x1F);
        OnPage<Karte_ServFilter_Output>(c.type, [&](Karte_ServFilter_Output& p) {
            for (int o = 0; o < 2; ++o) {
                // The stored 0x1F contains the bit for switched off, so both boxes start unticked
                // and the tick on the next line is a real change.
                EXPECT_FALSE(p.IsButtonChecked(routers::IDC_OUT_ACTIVE[o]));
                p.CheckButton(routers::IDC_OUT_ACTIVE[o], 1);
                p.Combo(routers::IDC_OUT_FILTER[o]).SetCurSel(c.filterChoice);
                // The inversion buttons are set for each type, including type 251 where they are
                // hidden, to show that the COFDM store ignores them.
                p.CheckRadioButton(routers::IDC_OUT_NORMAL[o], routers::IDC_OUT_INVERTED[o], routers::IDC_OUT_INVERTED[o]);
            }
            EXPECT_TRUE(p.OnKillActive());
        });
        EXPECT_EQ(Rec().U8(CardRecord::kFlags), c.flags);
        EXPECT_EQ(Rec().U8(CardRecord::kFlagsB), c.flags);
    }
}

TEST_F(ServFilterPagesTest, RfChannelChoiceAndFreeEntry) {
    // Channel B starts with the free entry and an odd frequency, 474,1. Its field must be open and
    // show the stored value, while A with its named channel has a greyed field.
    Rec().SetAnsi(CardRecord::kOutputChannelB, "frei");
    Rec().SetBcd(CardRecord::kOutputFrequencyB, BcdWord::FromPairs(0x47, 0x41));
    OnPage<Karte_ServFilter_Output>(250, [&](Karte_ServFilter_Output& p) {
        using routers::IDC_OUT_CHANNEL, routers::IDC_OUT_FREQUENCY;
        EXPECT_FALSE(p.Item(IDC_OUT_FREQUENCY[0])->IsEnabled());
        EXPECT_TRUE(p.Item(IDC_OUT_FREQUENCY[1])->IsEnabled());
        EXPECT_EQ(p.GetItemText(IDC_OUT_FREQUENCY[1]), "474,1");
        ui::ComboBox& a = p.Combo(IDC_OUT_CHANNEL[0]);
        a.SelectByUser(a.FindStringExact("K 22"));
        EXPECT_EQ(p.GetItemText(IDC_OUT_FREQUENCY[0]), "482,0");
        EXPECT_FALSE(p.Item(IDC_OUT_FREQUENCY[0])->IsEnabled());
        EXPECT_FALSE(ui::ShowsProgramText(*p.Item(IDC_OUT_FREQUENCY[0])));   // the pick is the user's
        p.SetItemText(IDC_OUT_FREQUENCY[1], "475,5");
        ui::ComboBox& b = p.Combo(IDC_OUT_CHANNEL[1]);
        // Picking the last entry, the free one, must keep the frequency in the field. It is the
        // user's value and there is no channel row to take another one from.
        b.SelectByUser(b.GetCount() - 1);
        EXPECT_EQ(p.GetItemText(IDC_OUT_FREQUENCY[1]), "475,5");
        EXPECT_TRUE(p.Item(IDC_OUT_FREQUENCY[1])->IsEnabled());
        EXPECT_TRUE(p.OnKillActive());
    });
    EXPECT_EQ(Rec().Text(CardRecord::kOutputChannel), "K 22");
    // 475,5 MHz is 4755 tenths, stored as the BCD pairs 0x47 and 0x55.
    EXPECT_EQ(Rec().Bcd(CardRecord::kOutputFrequencyB), BcdWord::FromPairs(0x47, 0x55));
    EXPECT_EQ(Rec().Text(CardRecord::kOutputChannelB), "frei");
}

// On this page the active flag is stored before the rate is checked and the spectrum after it, so
// the moment of the refusal shows in the flag byte.
TEST_F(ServFilterPagesTest, RfRefusedSymbolRateKeepsSpectrumAndRefusesAfterTheSetUp) {
    for (bool setUpDone : {false, true}) {
        SCOPED_TRACE(setUpDone);
        Rec().SetAnsi(CardRecord::kName, "Paket");
        Rec().SetU8(CardRecord::kFlags, 0x00);
        OnPage<Karte_ServFilter_Output>(249, [&](Karte_ServFilter_Output& p) {
            p.firstDisplay = setUpDone;
            p.Combo(routers::IDC_OUT_SYMBOL_RATE[0]).SetCurSel(-1);
            p.Combo(routers::IDC_OUT_SYMBOL_RATE[0]).SetText("0,500");
            p.CheckRadioButton(routers::IDC_OUT_NORMAL[0], routers::IDC_OUT_INVERTED[0], routers::IDC_OUT_INVERTED[0]);
            // The flags start at 0x00, which means active. Unticking the box would store 0x10, so
            // a write of this one setting can be told from none at all.
            p.CheckButton(routers::IDC_OUT_ACTIVE[0], 0);
            desktop.ExpectMessageBox(kRateRefused, QStringLiteral("Fehler bei HF-Ausgang A !"));
            EXPECT_EQ(p.OnKillActive(), !setUpDone);
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
        });
        // Active (249 has no filter to store) is stored before the rate, the
        // spectrum is not; once the page stays for the refusal, nothing of it is stored.
        EXPECT_EQ(Rec().U8(CardRecord::kFlags), setUpDone ? 0x00 : 0x10);
    }
}

// --- ASI output page --------------------------------------------------------------------

TEST_F(ServFilterPagesTest, AsiOutputsShowAndStore) {
    // The rates are held in kbit/s, so 150000 lies above the limit of 100,000 Mbit/s. Merely
    // showing the page lowers the stored value to 100000, before anything is entered or the page
    // is left.
    Stream().SetU32(S::OutputSettings(0), 150000);
    Stream().SetU32(S::OutputSettings(1), 38000);
    Stream().SetU32(S::OutputSettings(2), 5);
    // 0x4007 is output A with all four settings on. 0x0100 belongs to none of them and must be
    // gone after the store, unlike on the quad page, which keeps the bits from 7 on.
    Stream().SetU16(S::OutputFlags(0), 0x4007 | 0x0100);
    Stream().SetU16(S::OutputFlags(3), 0x4001);
    // 0x10 is the bit for a switched-off RF channel. The low bits 0x03 are planted to show that
    // the store clears only that bit.
    Rec().SetU8(CardRecord::kFlags, 0x13);
    Rec().SetU8(CardRecord::kFlagsB, 0x10);
    OnPage<Karte_ServFilter_ASI_Output>(196, [&](Karte_ServFilter_ASI_Output& p) {
        EXPECT_EQ(p.GetItemText(IDC_SFA_RATE[0]), "100,000");
        EXPECT_EQ(Stream().U32(S::OutputSettings(0)), 100000u);   // lowered on display
        EXPECT_EQ(p.GetItemText(IDC_SFA_RATE[1]), "38,000");
        EXPECT_TRUE(p.IsButtonChecked(IDC_SFA_BURST[0]));
        EXPECT_TRUE(p.IsButtonChecked(IDC_SFA_204[0]));
        EXPECT_TRUE(p.IsButtonChecked(IDC_SFA_STREAM_B[0]));
        EXPECT_TRUE(p.IsButtonChecked(IDC_SFA_ACTIVE[0]));
        EXPECT_TRUE(p.IsButtonChecked(IDC_SFA_STREAM_B[3]));
        EXPECT_FALSE(p.IsButtonChecked(IDC_SFA_ACTIVE[1]));
        // Fewer than three decimals are accepted: 38,5 is read as 38500 kbit/s and not as 385 or
        // 38005.
        p.SetItemText(IDC_SFA_RATE[1], "38,5");
        p.CheckButton(IDC_SFA_ACTIVE[2], 1);
        EXPECT_TRUE(p.OnKillActive());
    });
    EXPECT_EQ(Stream().U16(S::OutputFlags(0)), 0x4007);   // other bits cleared
    EXPECT_EQ(Stream().U32(S::OutputSettings(1)), 38500u);
    // Output C has only the active bit 0x0001 and the stream choice 0x4000, as outputs C and D
    // carry no format.
    EXPECT_EQ(Stream().U16(S::OutputFlags(2)), 0x0001);
    EXPECT_EQ(Stream().U32(S::OutputSettings(2)), 0u);
    // Both RF channels are switched on.
    EXPECT_EQ(Rec().U8(CardRecord::kFlags), 0x03);
    EXPECT_EQ(Rec().U8(CardRecord::kFlagsB), 0x00);
}

// Each run puts the excess rate in one of the two fields. 101 Mbit/s is 101000 kbit/s, just over
// the limit of 100000, and the caption must name the field that is wrong.
TEST_F(ServFilterPagesTest, AsiRateAbove100MbitRefusesThePage) {
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        Stream().SetU32(S::OutputSettings(1), 1000);
        OnPage<Karte_ServFilter_ASI_Output>(196, [&](Karte_ServFilter_ASI_Output& p) {
            p.SetItemText(IDC_SFA_RATE[k], "101");
            // In the first run B gets a valid new rate of 2. If the page stored it although A was
            // refused, the 1000 checked at the end would have become 2000.
            if (k == 0) p.SetItemText(IDC_SFA_RATE[1], "2");
            desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangsdatenrate ist ungültig!\n\nMax. Eingabe: 100,000 Mbit/s"),
                                     k == 0 ? QStringLiteral("Ausgang A (ASI)") : QStringLiteral("Ausgang B (ASI)"));
            EXPECT_FALSE(p.OnKillActive());
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
        });
        // Transport stream B's rate stays when A's refused.
        EXPECT_EQ(Stream().U32(S::OutputSettings(1)), 1000u);
    }
}

}  // namespace
