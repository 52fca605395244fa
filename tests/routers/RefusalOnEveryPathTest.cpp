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
#include "cards/routers/TsInputFunctions.h"
#include "harness/CardRecordsSnapshot.h"
#include "harness/TypeText.h"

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

}  // namespace
