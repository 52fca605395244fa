// A refused entry stores nothing, whatever path stores it: the page left,
// a box or list whose handler stores, the tick after a signal-quality
// reading. After the refusal and Escape the card's record and stream record
// are as they were, byte for byte, though the stores write field by field.
#include <functional>

#include "RouterTestSupport.h"
#include "planning/ProgramInputTestSupport.h"
#include "cards/routers/MultiStandardInput.h"
#include "cards/routers/RouterInputPages.h"
#include "cards/routers/RouterOutputPages.h"
#include "cards/routers/ShownIdBase.h"
#include "cards/routers/TsInputFunctions.h"
#include "harness/CardRecordsSnapshot.h"
#include "harness/TypeText.h"
#include "platform/ui/Dialog.h"

namespace {

using namespace routerstest;
using namespace routers;
using programinputtest::SetSatInput;

const QString kIfRefused = QStringLiteral("Die eingegebene SAT-ZF-Frequenz ist ungültig!");
const QString kRateRefused = QStringLiteral("Die eingegebene Ausgangssymbolrate ist ungültig!");

class RefusalOnEveryPathTest : public RouterEditorTest {};

TEST_F(RefusalOnEveryPathTest, ARefusalThenEscapeLeavesBothRecordsAsTheyWere) {
    struct Path {
        const char* name;
        int type;
        bool outputPage;
        // Types what is stored before the refused field, and the refused field.
        std::function<void(ui::PropertyPage&)> type_in;
        std::function<void(RouterSheet&, ui::PropertyPage&)> store;
        QString refusal;
    };
    // Input A is stored whole before input B's check.
    auto inputAThenEmptyInputB = [](ui::PropertyPage& p) {
        test::TypeText(p, kRouterSatInputs[0].frequency, QStringLiteral("1300"));
        test::TypeText(p, kRouterSatInputs[1].frequency, QString());
    };
    auto freeFrequencyThenRate = [](ui::PropertyPage& p) {
        ui::ComboBox& channel = p.Combo(IDC_OUT_CHANNEL[0]);
        channel.SelectByUser(channel.GetCount() - 1);   // "frei"
        test::TypeText(p, IDC_OUT_FREQUENCY[0], QStringLiteral("600,0"));
        test::TypeText(p, IDC_OUT_SYMBOL_RATE[0], QStringLiteral("10"));
    };
    auto leave = [](RouterSheet& e, ui::PropertyPage& p) {
        const int i = e.Sheet().GetPageIndex(&p);
        EXPECT_FALSE(e.Sheet().SetActivePage(i == e.InputPageIndex() ? i + 1 : e.InputPageIndex()));
    };
    const Path paths[] = {
        {"router output page left", 248, true, freeFrequencyThenRate, leave, kRateRefused},
        {"four-channel output page left", 193, true, freeFrequencyThenRate, leave, kRateRefused},
        {"router input page left", 248, false, inputAThenEmptyInputB, leave, kIfRefused},
        {"four-channel input page left", 193, false, inputAThenEmptyInputB, leave, kIfRefused},
        {"router frontend box", 248, false, inputAThenEmptyInputB,
         [](RouterSheet&, ui::PropertyPage& p) {
             p.CheckItem(kFrontendBoxes[2]).Click();
         },
         kIfRefused},
        {"four-channel card input", 193, false, inputAThenEmptyInputB,
         [](RouterSheet&, ui::PropertyPage& p) {
             ui::ComboBox& in = p.Combo(IDC_IN1 + 1);
             ASSERT_GE(in.GetCount(), 2);
             in.SelectByUser(in.GetCurSel() == 1 ? 0 : 1);
         },
         kIfRefused},
        {"tick after a signal-quality reading", 248, false, inputAThenEmptyInputB,
         [](RouterSheet& e, ui::PropertyPage&) {
             e.InputPage()->refreshRequest = 1;
             e.OnTimer(TiCardRefresh);
         },
         kIfRefused},
    };
    for (const Path& k : paths) {
        SCOPED_TRACE(k.name);
        SetSatInput(0, "Astra", 'h');   // a second entry in the card inputs' lists
        Prepare(0, k.type, k.type);
        Card(0, 0).SetBcd(CardRecord::kInputFrequency, BcdWord{0x1204});
        Card(0, 0).SetBcd(CardRecord::kOutputFrequency, BcdWord{0x4740});
        Card(0, 0).SetBcd(CardRecord::kInputSymbolRate, BcdWord{0x2750});
        NextRun([&](RouterSheet& e) {
            const int index = e.InputPageIndex() + (k.outputPage ? 1 : 0);
            ASSERT_TRUE(e.Sheet().SetActivePage(index));
            ui::PropertyPage& p = *e.Sheet().GetPage(index);
            const test::CardRecordsSnapshot before;
            k.type_in(p);
            desktop.ExpectMessageBox(k.refusal);
            k.store(e, p);
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            EXPECT_EQ(e.Sheet().GetActivePage(), &p);
            e.OnCancel();
            EXPECT_TRUE(before.CardUnchanged());
            EXPECT_TRUE(before.StreamUnchanged());
        });
        Details(0);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

// "dez./hex." stores only the ids, as they show, before it turns them: the
// page's other entries wait for the page to be left or for OK. A bad SAT-IF
// frequency beside them does not block the switch, and Escape drops a valid
// one the switch did not store; a refused id stores nothing.
TEST_F(RefusalOnEveryPathTest, TheBaseSwitchStoresTheIdsOnly) {
    struct Case {
        const char* name;
        int type;
        const char* frequencyA;   // typed into input A's SAT-IF field
        const char* tsIdB;        // typed into input B's TS-ID (decimal); null: left as shown
        QString refusal;
    };
    const Case cases[] = {
        {"router, bad frequency", 248, "", nullptr, QString()},
        {"router, good frequency", 248, "2150", nullptr, QString()},
        {"four-channel, bad frequency", 193, "", nullptr, QString()},
        {"four-channel, good frequency", 193, "950", nullptr, QString()},
        {"router, refused id", 248, "2150", "65536",
         QStringLiteral("Die eingegebene ID ist ungültig!\n\nGültige Eingaben: 0 bis 65535")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Prepare(0, k.type, k.type);
        Card(0, 0).SetBcd(CardRecord::kInputFrequency, BcdWord{0x1204});
        // Input B's TS-ID at the top of its range: shown as "65535", stored again unchanged.
        Card(0, 0).SetU16(InputLockTsIdOffset(1), 0xFFFF);
        g_showIdsHex = 0;
        NextRun([&](RouterSheet& e) {
            ASSERT_TRUE(e.Sheet().SetActivePage(e.InputPageIndex()));
            ui::PropertyPage& p = *e.Sheet().GetPage(e.InputPageIndex());
            const test::CardRecordsSnapshot before;
            test::TypeText(p, kRouterSatInputs[0].frequency, QString::fromLatin1(k.frequencyA));
            if (k.tsIdB) test::TypeText(p, kTsIdEdits[1], QString::fromLatin1(k.tsIdB));
            if (!k.refusal.isEmpty()) desktop.ExpectMessageBox(k.refusal);
            p.ButtonItem(kIdFormatButtons[0]).Click();
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            EXPECT_EQ(g_showIdsHex, k.refusal.isEmpty() ? 1 : 0);
            if (k.refusal.isEmpty()) {
                EXPECT_EQ(p.GetItemText(kTsIdEdits[1]), QStringLiteral("FFFF"));
            }
            e.OnCancel();
            EXPECT_TRUE(before.CardUnchanged());
            EXPECT_TRUE(before.StreamUnchanged());
        });
        Details(0);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
    g_showIdsHex = 0;
}

// A base switch that must happen (hand-set output ids turn every id field to
// hexadecimal) still stores nothing of a page that refuses: its store writes
// as it checks, and what it wrote is put back. The page before it keeps its
// store; without the must, its store is put back too and the base stays.
TEST(IdBaseSwitch, APageThatRefusesStoresNothingWhetherOrNotTheBaseMustChange) {
    g_currentUnit = 0;
    g_currentSlot = 0;
    for (bool always : {true, false}) {
        SCOPED_TRACE(always);
        g_showIdsHex = 0;
        ui::DialogTemplate t;
        t.cx = 40;
        t.cy = 20;
        ui::Dialog first(t), second(t);
        ASSERT_TRUE(first.Create());
        ASSERT_TRUE(second.Create());
        int shownAgain = 0;
        ShownIdBase a(first, [] { Card(0, 0).SetU16(CardRecord::kTsId, 0xFFFF); return true; }, [&] { ++shownAgain; });
        ShownIdBase b(second, [] {
            CardStream(0, 0).SetU16(CardStreamRecord::StreamId(4) + CardStreamRecord::kIdOnId, 0xFFFF);
            return false;
        }, [&] { ++shownAgain; });
        NoteIdsShown(first);
        NoteIdsShown(second);
        const uint16_t tsIdBefore = Card(0, 0).U16(CardRecord::kTsId);
        Card(0, 0).SetU16(CardRecord::kTsId, 0x0001);
        const test::CardRecordsSnapshot before;
        EXPECT_FALSE(ChangeIdBase(true, always));
        EXPECT_EQ(g_showIdsHex, always ? 1 : 0);
        EXPECT_EQ(shownAgain, always ? 1 : 0);
        EXPECT_TRUE(before.StreamUnchanged());
        EXPECT_EQ(Card(0, 0).U16(CardRecord::kTsId), always ? 0xFFFF : 0x0001);
        Card(0, 0).SetU16(CardRecord::kTsId, tsIdBefore);
    }
    g_showIdsHex = 0;
}

}  // namespace
