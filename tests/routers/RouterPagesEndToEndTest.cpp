// The router editors' pages against the simulated cards: what the pages
// store goes to the card and comes back identical; the status the card
// reports shows on the input and output pages.
#include <QWidget>

#include "RouterTestSupport.h"
#include "harness/TypeText.h"
#include "cards/common/SignalQualityDlg.h"
#include "cards/routers/MultiStandardInput.h"
#include "cards/routers/RouterInputPages.h"
#include "cards/routers/RouterOutputPages.h"
#include "cards/routers/TsInputFunctions.h"

namespace {

using namespace routerstest;
using namespace routers;

// Runs each router editor as a user would: Prepare plans and installs a simulated card, NextRun
// queues what is done inside the editor, and Details opens it, so the queued lambda runs only
// then. Two tests program a card, wipe the stored records, read the card back and compare with
// copies taken before the wipe. The others check the status labels, the refresh request of the
// signal quality dialog and the refusal of symbol rates outside their range. The tests work on the
// live global records, so the order of copying, clearing and opening matters.
class RouterPagesEndToEndTest : public RouterEditorTest {};

TEST_F(RouterPagesEndToEndTest, WhatThePagesStoreIsProgrammedAndReadBackIdentical) {
    for (Family f : {Family::Router, Family::FourChannel}) {
        SCOPED_TRACE(TypeOf(f));
        Prepare(0, TypeOf(f), TypeOf(f));
        // Zeroing the block also wipes the input option words that Prepare has just set, which is
        // why they are set again below.
        CardStream(0, 0).Fill(0, S::kRouterBlockSize, 0);
        // Inputs A and B stay in use: the offline page, which stores as the
        // editor opens, would otherwise empty their drop filters.
        for (int i = 0; i < 2; ++i) CardStream(0, 0).SetU16(S::InputOptionWord(i), kInputFrontendActive);
        Card(0, 0).SetU8(CardRecord::kParamsStored, 1);
        const bool router = f == Family::Router;
        NextRun([&](RouterSheet& e) {
            ui::PropertyPage& in = *e.Sheet().GetPage(e.InputPageIndex());
            for (int i = 2; i < 4; ++i) in.CheckItem(kFrontendBoxes[i]).Click();
            in.SetItemText(kTsIdEdits[0], "1079");
            in.SetItemText(kOnIdEdits[2], "0042");
            in.CheckItem(kLockBoxes[1]).Click();
            if (router) {
                in.SetItemText(1308, "ASI C");
                in.Combo(1229).SetCurSel(1);
            } else {
                in.Combo(1231).SetCurSel(2);
                in.Combo(1230).SetCurSel(3);
            }
            const int outputIndex = e.InputPageIndex() + 1;
            // Leaving the input page checks its entries, so a refused value there would keep the
            // output page from coming to the front.
            e.Sheet().SetActivePage(outputIndex);
            ui::PropertyPage& out = *e.Sheet().GetPage(outputIndex);
            out.Combo(IDC_OUT_MODULATION[1]).SetCurSel(2);
            // The first two ids bound the radio group and the third is the button to check, here
            // "inverted" for output A.
            out.CheckRadioButton(IDC_OUT_NORMAL[0], IDC_OUT_INVERTED[0], IDC_OUT_INVERTED[0]);
            if (router) {
                out.SetItemText(IDC_ASI_RATE[0], "25,5");
                out.CheckRadioButton(IDC_ASI_188[1], IDC_ASI_204[1], IDC_ASI_204[1]);
            }
            e.Program();
            // Program has finished when it returns: the phase text is empty again and the progress
            // bar stands at 0.
            ExpectIdle(e);
        });
        Details(0);
        // Both copies must be taken by value before the live records are cleared. The run above
        // ended without OnOK, so NextRun cancelled the editor; what is copied here was stored
        // before that and outlived the cancel.
        const CardRecord card = Card(0, 0);
        const std::vector<uint8_t> block(CardStream(0, 0).Bytes(), CardStream(0, 0).Bytes() + S::kRouterBlockSize);
        // The comparison further down only asks that both sides be equal, so this makes sure there
        // was something to compare. The router's value has one bit more than the four-channel
        // card's: 0x07 is 0x03 plus 0x04.
        ASSERT_EQ(block[S::InputOptionWord(1)], router ? 0x07 : 0x03);   // the pages stored

        // Forget what was stored, read the card and compare.
        CardStream(0, 0).Fill(1, S::kRouterBlockSize - 1, 0);
        // With the live fields at 0, a field that the read fails to fill differs from any copied
        // value other than 0.
        Card(0, 0).Fill(CardRecord::kTsId, 4, 0);
        Card(0, 0).Fill(CardRecord::kTsIdB, 4, 0);
        Card(0, 0).SetU8(CardRecord::kFlags, 0);
        Card(0, 0).SetU8(CardRecord::kOutputModulationB, 0);
        // The pages store on OK what they showed: the four-channel card's
        // mirrors (output words, outputs C and D identifiers) follow the read.
        NextRun([](RouterSheet& e) {
            e.Read();
            e.OnOK();
        });
        Details(0);
        const S& s = CardStream(0, 0);
        // The names of inputs C and D stay in the project; every other field came back from the card.
        auto name = [](size_t off, int i) { return off >= S::ChannelBlock(i) && off < S::ChannelBlock(i) + 21; };
        // Starts at 1 because byte 0 was not cleared above and would match without any read. For
        // input C the skipped name runs from ChannelBlock(2) to ChannelBlock(2) + 20.
        for (size_t off = 1; off < S::kRouterBlockSize; ++off)
            if (!name(off, 2) && !name(off, 3)) { EXPECT_EQ(s.U8(off), block[off]) << std::hex << off; }
        // These identifiers, the flags and output B's modulation are kept in the card record, not
        // in the stream block, so the loop above does not cover them.
        for (size_t off : {CardRecord::kTsId, CardRecord::kOnId, CardRecord::kTsIdB, CardRecord::kOnIdB})
            EXPECT_EQ(Card(0, 0).U16(off), card.U16(off)) << off;
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kFlags), card.U8(CardRecord::kFlags));
        EXPECT_EQ(Card(0, 0).U8(CardRecord::kOutputModulationB), card.U8(CardRecord::kOutputModulationB));
    }
}

TEST_F(RouterPagesEndToEndTest, MultiStandardTuningIsProgrammedAndReadBackIdentical) {
    Prepare(0, 248, 248);
    S& s = CardStream(0, 0);
    s.Fill(0, S::kRouterBlockSize, 0);
    // Set before the editor opens, because the tuner codes decide which input page it is built
    // with.
    s.SetU8(S::kTunerA, 0x05);
    s.SetU8(S::kTunerB, 0x05);
    for (int i = 0; i < 2; ++i) s.SetU16(S::InputOptionWord(i), kInputFrontendActive);   // as above
    Card(0, 0).SetU8(CardRecord::kParamsStored, 1);
    NextRun([](RouterSheet& e) {
        ui::PropertyPage& p = *e.Sheet().GetPage(1);
        // ASSERT leaves only this lambda: on another page the steps below are skipped, but the
        // test body goes on after Details.
        ASSERT_EQ(p.ResourceId(), IDD_MULTI_STANDARD_INPUT);
        p.Combo(IDC_MS_MODE[0]).SelectByUser(1);
        // The channel is looked up by its text after the mode is chosen, so the search sees the
        // entries the list holds in that mode.
        ui::ComboBox& channel = p.Combo(IDC_MS_CHANNEL[0]);
        channel.SelectByUser(channel.FindStringExact(QStringLiteral("K 21")));
        p.CheckItem(kLockBoxes[0]).Click();
        p.Combo(IDC_MS_MODE[1]).SelectByUser(2);
        p.Combo(IDC_MS_BANDWIDTH[1]).SetCurSel(0);   // 5 MHz
        p.SetItemText(IDC_MS_FREQUENCY[1], "650,5");
        e.Program();
    });
    Details(0);
    const CardRecord card = Card(0, 0);
    const std::vector<uint8_t> block(s.Bytes(), s.Bytes() + S::kRouterBlockSize);
    // The chosen mode lands in the upper half of the tuner code and the lower half stays: 0x05
    // with entry 1 gives 0x15, with entry 2 gives 0x25.
    ASSERT_EQ(s.U8(S::kTunerA), 0x15);
    ASSERT_EQ(s.U8(S::kTunerB), 0x25);
    // The frequency is kept as decimal digits with one place after the comma: "650,5" becomes
    // 6505, the pairs 65 and 05.
    ASSERT_EQ(card.Bcd(CardRecord::kInputFrequencyB), BcdWord::FromPairs(0x65, 0x05));

    s.Fill(1, S::kRouterBlockSize - 1, 0);
    for (size_t off : {CardRecord::kInputFrequency, CardRecord::kInputSymbolRate, CardRecord::kInputFrequencyB,
                       CardRecord::kInputSymbolRateB})
        Card(0, 0).SetU16(off, 0);
    // Two runs are queued for the single Details call below: this one reads and is then cancelled
    // by NextRun, the next one meets the editor that opens again.
    NextRun([](RouterSheet& e) { e.Read(); });
    // The tuner codes read ask for the multi-standard page: the editor opens again with it.
    NextRun([](RouterSheet& e) { EXPECT_EQ(e.Sheet().GetPage(1)->ResourceId(), IDD_MULTI_STANDARD_INPUT); });
    Details(0);
    // Leaves out the whole span of the channel blocks of inputs C and D, not just their names as
    // in the test above.
    for (size_t off = 1; off < S::kRouterBlockSize; ++off)
        if (off < S::ChannelBlock(2) || off >= S::ChannelBlock(4)) { EXPECT_EQ(s.U8(off), block[off]) << std::hex << off; }
    for (size_t off : {CardRecord::kInputFrequency, CardRecord::kInputSymbolRate, CardRecord::kInputFrequencyB,
                       CardRecord::kInputSymbolRateB})
        EXPECT_EQ(Card(0, 0).U16(off), card.U16(off)) << off;
}

TEST_F(RouterPagesEndToEndTest, StatusOfTheCardShowsOnTheInputAndOutputPages) {
    // Both tuner codes are tried, since 0x05 brings the multi-standard input page and the labels
    // must behave alike on either page.
    for (uint8_t tuner : {uint8_t(0x00), uint8_t(0x05)}) {
        SCOPED_TRACE(tuner);
        Prepare(0, 248, 248);
        CardStream(0, 0).SetU8(S::kTunerA, tuner);
        CardStream(0, 0).SetU16(S::InputOptionWord(0), kInputFrontendActive);
        // Input A without signal, input B wrong stream; output A without its
        // channel filter, output B failing; front-end error pair 00/03.
        State(0).status = {0x80, 0, 0, 0, 0, 0x02, 0, 0, 0x10, 0x01, 0, 0, 0x00, 0x03, 0, 0};
        NextRun([&](RouterSheet& e) {
            e.Read();
            ui::PropertyPage& in = *e.Sheet().GetPage(1);
            ui::PropertyPage& out = *e.Sheet().GetPage(2);
            // A fault is shown in bold and "OK" in the normal font; input C, at index 2, has no
            // fault bit set.
            EXPECT_NE(in.GetItemText(kInputStatusLabels[0]), QString());
            EXPECT_TRUE(in.Item(kInputStatusLabels[0])->Widget()->font().bold());
            EXPECT_EQ(in.GetItemText(kInputStatusLabels[2]), "OK");
            EXPECT_FALSE(in.Item(kInputStatusLabels[2])->Widget()->font().bold());
            EXPECT_TRUE(in.Item(IDC_TS_ERROR_INFO)->IsVisible());
            e.Sheet().SetActivePage(2);
            // The output bytes are translated before they are shown: output A's 0x10 becomes code
            // 0x01, the missing channel filter, and output B's 0x01 becomes 0x80, the hardware
            // fault.
            EXPECT_EQ(out.GetItemText(kOutputStatusLabels[0]), "Kanalfilter nicht gesteckt!");
            EXPECT_EQ(out.GetItemText(kOutputStatusLabels[1]), " (0x80) -> Hardwarefehler!");
            EXPECT_EQ(out.GetItemText(kOutputStatusLabels[2]), "OK");
            // The last two status bytes are 0, so the output page has no error information to
            // offer although the input page does.
            EXPECT_FALSE(out.Item(IDC_TS_ERROR_INFO)->IsVisible());
        });
        Details(0);
    }
}

TEST_F(RouterPagesEndToEndTest, SignalQualityAsksTheEditorToShowTheInputAgain) {
    for (Family f : {Family::Router, Family::FourChannel}) {
        Prepare(0, TypeOf(f), TypeOf(f));
        CardStream(0, 0).SetU16(S::InputOptionWord(1), kInputFrontendActive);
        NextRun([&](RouterSheet& e) {
            auto* page = e.InputPage();
            // Must be queued before the click, which opens the dialog at once and waits for it to
            // end.
            desktop.OnModal(IDD_BITFEHLERMESSUNG, [](ui::Dialog& d) { d.EndDialog(ui::IDOK); });
            page->ButtonItem(kSignalQualityButtons[1]).Click();
            EXPECT_EQ(page->refreshRequest, 1);
            // Typed between the request and the timer tick that serves it. Showing the input again
            // without storing first would overwrite this entry with the old identifier.
            page->SetItemText(kTsIdEdits[1], "0077");
            e.OnTimer(TiCardRefresh);
            EXPECT_EQ(page->refreshRequest, 0);
            EXPECT_EQ(Card(0, 0).U16(CardRecord::kTsIdB), 77);   // stored before it is shown again
        });
        Details(0);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

}  // namespace

namespace {

// A symbol rate outside its range, typed on the input page or over the
// output page's preset, gets its range message; the page stays in front
// (leaving it, programming and OK are all refused) and nothing reaches the card.
TEST_F(RouterPagesEndToEndTest, ARefusedSymbolRateKeepsItsPageAndSendsNothing) {
    const QString inputRange =
        QStringLiteral("Die eingegebene Eingangssymbolrate ist ungültig!\n\nGültige Eingaben: 1,00 bis 65,53 MS/s");
    const QString outputRange =
        QStringLiteral("Die eingegebene Ausgangssymbolrate ist ungültig!\n\nGültige Eingaben: 1,000 bis 7,500 MS/s");
    for (Family f : {Family::Router, Family::FourChannel}) {
        for (bool onOutput : {false, true}) {
            SCOPED_TRACE(testing::Message() << TypeOf(f) << (onOutput ? " output" : " input"));
            Prepare(0, TypeOf(f), TypeOf(f));
            Card(0, 0).SetAnsi(CardRecord::kName, "Das Erste");
            // Both start values lie inside their ranges, 27,50 and 6,900 MS/s, so only the typed
            // text can cause a refusal.
            Card(0, 0).SetBcd(CardRecord::kInputSymbolRate, BcdWord{0x2750});
            Card(0, 0).SetBcd(CardRecord::kOutputSymbolRate, BcdWord{0x6900});
            NextRun([&](RouterSheet& e) {
                const int pageIndex = e.InputPageIndex() + (onOutput ? 1 : 0);
                ASSERT_TRUE(e.Sheet().SetActivePage(pageIndex));
                ui::PropertyPage& page = *e.Sheet().GetPage(pageIndex);
                // Each refused attempt brings up its own message box, so one is expected anew
                // before leaving, programming and OK.
                auto expectRefusal = [&] {
                    if (onOutput)
                        desktop.ExpectMessageBox(outputRange, QStringLiteral("Fehler bei HF-Ausgang A !"), ui::MB_OK);
                    else
                        desktop.ExpectMessageBox(inputRange, QStringLiteral("Eingang A"), ui::MB_OK | ui::MB_ICONINFORMATION);
                };
                // Both entries lie above the upper limit: 10 against 7,500 and 65,54 against
                // 65,53. In kS/s the latter is 65540, more than the 65535 that 16 bits hold.
                if (onOutput)
                    test::TypeText(page, IDC_OUT_SYMBOL_RATE[0], QStringLiteral("10"));
                else
                    test::TypeText(page, kRouterSatInputs[0].symbolRate, QStringLiteral("65,54"));   // beyond the table's 16 bits
                expectRefusal();
                EXPECT_FALSE(e.Sheet().SetActivePage(onOutput ? e.InputPageIndex() : pageIndex + 1));
                expectRefusal();
                e.Program();
                EXPECT_EQ(e.Sheet().GetActivePage(), &page);
                expectRefusal();
                e.OnOK();
                // The refused OK leaves the editor open; NextRun cancels it once the lambda
                // returns.
                EXPECT_TRUE(e.IsModalRunning());
                EXPECT_EQ(e.Sheet().GetActivePage(), &page);
            });
            Details(0);
            // Prepare empties the request list, so an entry here would have been sent during this
            // run.
            EXPECT_TRUE(headEnd.requests.empty());
            EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kInputSymbolRate), BcdWord{0x2750});
            EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kOutputSymbolRate), BcdWord{0x6900});
        }
    }
}

}  // namespace
