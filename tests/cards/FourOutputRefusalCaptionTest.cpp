// A frequency refused on the output page of a service filter or
// transmodulator is captioned with the output as its group box names it:
// A1, A2, B1, B2 on the four-output cards (A1 to A4 on the card whose
// outputs form one row), A and B on the two-output cards.
#include <string>

#include "cards/CardLibraries.h"
#include "cards/common/CardEditorFrame.h"
#include "harness/TypeText.h"
#include "model/StoreStreamRecord.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "platform/ui/Desktop.h"

namespace {

constexpr int kServFilterSheet = 288, kServFilterOutputs = 260;
constexpr int kTranscoderSheet = 289, kTranscoderOutputs = 267;
constexpr int kFrequency[4] = {1218, 1224, 1236, 1237};

class FourOutputRefusalCaptionTest : public planningtest::HeadEndTest {
protected:
    FourOutputRefusalCaptionTest() {
        RegisterCardLibraries();
        g_rereadCard = 0;
        Open();
    }

    // The card alone in the unit with every output free, so that every
    // output's frequency field is open.
    void PlanFree(int type) {
        planningtest::ResetPlanningState();
        SetDevice(0, kDeviceEightSlot);
        CardRecord& r = Plan(0, 0, type, 0);
        r.SetAnsi(CardRecord::kOutputChannel, "frei");
        r.SetAnsi(CardRecord::kOutputChannelB, "frei");
        for (int o : {2, 3})
            CardStream(0, 0).SetAnsi(TextField{static_cast<uint32_t>(CardStreamRecord::OutputPrograms(o)), 5}, "frei");
        dlg.SetCurrentUnit(0);
        dlg.RefreshUnitView();
    }
};

TEST_F(FourOutputRefusalCaptionTest, ARefusedFrequencyNamesTheOutputAsItsGroupBox) {
    const struct {
        int type;
        int sheet, page;
        int output;
        const char* caption;
    } cases[] = {
        {150, kServFilterSheet, kServFilterOutputs, 1, "Ausgang A2"},
        {150, kServFilterSheet, kServFilterOutputs, 2, "Ausgang B1"},
        {192, kServFilterSheet, kServFilterOutputs, 3, "Ausgang B2"},
        {151, kServFilterSheet, kServFilterOutputs, 0, "Ausgang A1"},
        {151, kServFilterSheet, kServFilterOutputs, 3, "Ausgang A4"},
        {152, kServFilterSheet, kServFilterOutputs, 1, "Ausgang B"},
        {198, kTranscoderSheet, kTranscoderOutputs, 2, "Ausgang B1"},
        {206, kTranscoderSheet, kTranscoderOutputs, 0, "Ausgang A1"},
        {202, kTranscoderSheet, kTranscoderOutputs, 1, "Ausgang B"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.type) + " output " + std::to_string(k.output));
        PlanFree(k.type);
        desktop.OnModal<cards::CardSheetEditor>(k.sheet, [&](cards::CardSheetEditor& e) {
            ui::PropertyPage* page = nullptr;
            for (int i = 0; i < e.Sheet().GetPageCount(); ++i)
                if (e.Sheet().GetPage(i)->ResourceId() == k.page) page = e.Sheet().GetPage(i);
            ASSERT_NE(page, nullptr);
            e.Sheet().SetActivePage(page);
            ASSERT_TRUE(page->Item(kFrequency[k.output])->IsEnabled());
            test::TypeInField(test::TypedLineEdit(*page, kFrequency[k.output]), QStringLiteral("abc"));
            desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig!"),
                                     QString::fromUtf8(k.caption), ui::MB_OK | ui::MB_ICONINFORMATION);
            e.OnOK();
            EXPECT_TRUE(e.IsModalRunning());
            e.OnCancel();
        });
        dlg.OpenCardEditor(1);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

}  // namespace
