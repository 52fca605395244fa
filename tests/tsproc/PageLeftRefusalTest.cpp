// A refused entry on a service-filter editor's page stores nothing when the
// page is left: the page stays, and after Escape the card's record and stream
// record are as they were, byte for byte, though the page's store writes
// field by field before its last check.
#include <functional>

#include "ServFilterTestSupport.h"
#include "cards/common/OutputTab.h"
#include "cards/routers/RouterOutputPages.h"
#include "cards/tsproc/Karte_Quad_SF_Output.h"
#include "cards/tsproc/Karte_ServFilter_ASI_Output.h"
#include "cards/tsproc/Karte_ServFilter_Config_Sheet.h"
#include "cards/tsproc/Karte_ServFilter_Sheet.h"
#include "harness/CardRecordsSnapshot.h"
#include "harness/TypeText.h"
#include "planning/TimerId.h"
#include "platform/ui/Controls.h"

namespace {

using namespace servfilter;
using S = CardStreamRecord;

// Opens the planning dialog with the card types the paths need and starts on output A. Storing
// hand-set ids may switch the global id display to hexadecimal, so the destructor sets it back for
// the next test.
class PageLeftRefusalTest : public servfiltertest::EditorTest {
protected:
    PageLeftRefusalTest() : EditorTest({149, 196, 250}) {
        g_outputTab = 0;
        Open();
    }
    ~PageLeftRefusalTest() override { g_showIdsHex = 0; }
};

TEST_F(PageLeftRefusalTest, ARefusalThenEscapeLeavesBothRecordsAsTheyWere) {
    // Picks the "frei " entry as a user would, so that the frequency typed next is the one stored.
    // The search is for the whole text, trailing blank included.
    auto chooseFree = [](ui::PropertyPage& p, int id) {
        ui::ComboBox& c = p.Combo(id);
        c.SelectByUser(c.FindStringExact(QStringLiteral("frei ")));
    };
    // One way to a refusal: an accepted value that the store writes first, then a value it
    // refuses. Without the accepted one, an early partial write would not show.
    struct Path {
        const char* name;
        int type;
        // Shows the page and types what is stored before the refused field,
        // and the refused field; returns the page to leave.
        std::function<int(ServFilterSheet&)> type_in;
        QString refusal;
    };
    const Path paths[] = {
        {"quad output B1, its frequency in the stream record", 149,
         [&](ServFilterSheet& e) {
             e.Sheet().SetActivePage(e.OutputIndex());
             ui::PropertyPage& p = *e.Output();
             chooseFree(p, IDC_QSO_CHANNEL[2]);
             test::TypeText(p, IDC_QSO_FREQUENCY[2], QStringLiteral("600,0"));
             // The frequency in the field before is valid, the symbol rate of 0,5 is not, so the
             // refusal comes after the frequency was taken.
             test::TypeText(p, IDC_QSO_SYMBOL_RATE[2], QStringLiteral("0,5"));
             return e.OutputIndex();
         },
         QStringLiteral("Die eingegebene Ausgangssymbolrate ist ungültig!")},
        {"RF output A", 250,
         [&](ServFilterSheet& e) {
             e.Sheet().SetActivePage(e.OutputIndex());
             ui::PropertyPage& p = *e.Output();
             chooseFree(p, routers::IDC_OUT_CHANNEL[0]);
             test::TypeText(p, routers::IDC_OUT_FREQUENCY[0], QStringLiteral("600,0"));
             test::TypeText(p, routers::IDC_OUT_SYMBOL_RATE[0], QStringLiteral("10"));
             return e.OutputIndex();
         },
         QStringLiteral("Die eingegebene Ausgangssymbolrate ist ungültig!")},
        {"ASI output A", 196,
         [](ServFilterSheet& e) {
             e.Sheet().SetActivePage(e.OutputIndex());
             ui::PropertyPage& p = *e.Output();
             p.CheckItem(IDC_SFA_ACTIVE[0]).Click();
             test::TypeText(p, IDC_SFA_RATE[0], QStringLiteral("200"));
             return e.OutputIndex();
         },
         QStringLiteral("Die eingegebene Ausgangsdatenrate ist ungültig!")},
        {"SI/PSI of output A stored before output B's refused id", 250,
         [](ServFilterSheet& e) {
             e.Sheet().SetActivePage(e.ConfigIndex());
             auto& sheet = dynamic_cast<ServFilterConfigSheet&>(*e.Config());
             // B is prepared first and A last, which leaves A shown while the refused id stands on
             // B. The tick after each click stores the processing switch and brings the page up to
             // date.
             for (int o : {1, 0}) {
                 sheet.Inner().SetActivePage(o);
                 sheet.Page(o).CheckItem(IDC_CFG_PROCESSING).Click();
                 sheet.OnTimer(TiCardRefresh);
                 sheet.Page(o).CheckButton(IDC_CFG_MANUAL_IDS, 1);
             }
             // Output A's id is valid and comes first in the store; the six digits on B go beyond
             // FFFF. Setting the text directly gets round the limits on typing.
             sheet.Page(0).SetItemText(IDC_CFG_TS_ID, "0777");
             sheet.Page(1).SetItemText(IDC_CFG_TS_ID, "ABCDEF");
             return e.ConfigIndex();
         },
         QStringLiteral("Die eingegebene ID ist ungültig!")},
    };
    for (const Path& k : paths) {
        SCOPED_TRACE(k.name);
        Plan(0, 0, k.type);
        CardStream(0, 0).Clear();
        Card(0, 0).SetAnsi(CardRecord::kOutputChannel, "K 21");
        // A fresh simulated card of the same type as the planned one, so nothing carries over from
        // the path before.
        unit.cards[0] = sim::SimCard();
        unit.InsertCard(0, uint8_t(k.type));
        desktop.OnModal<ServFilterSheet>(IDD_SF_SHEET, [&](ServFilterSheet& e) {
            const int page = k.type_in(e);
            // Taken after the typing, because clicks and ticks in type_in may already have written
            // to the records. Only what leaving the page does is compared.
            const test::CardRecordsSnapshot before;
            // The box opens inside SetActivePage, so its answer has to be queued before that call.
            desktop.ExpectMessageBox(k.refusal);
            EXPECT_FALSE(e.Sheet().SetActivePage(e.InputIndex()));
            EXPECT_EQ(e.Sheet().GetActiveIndex(), page);
            e.OnCancel();
            EXPECT_TRUE(before.CardUnchanged());
            EXPECT_TRUE(before.StreamUnchanged());
        });
        // The handler above must be registered before the editor opens, since it runs inside the
        // modal loop.
        dlg.OpenCardEditor(1);
        Deliver();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

}  // namespace
