// A card editor of the demo head end stays on the card it was opened for:
// whatever the main window's tick or a rebuild of the planning window makes
// current while the editor (or a dialog opened from it) is open, what is
// typed goes into that card, and the signal quality reads that card.
#include "DemoProjectSupport.h"
#include "MainFrameFixture.h"

#include "cards/common/SignalQualityDlg.h"
#include "cards/receivers/AnalogueReceiverIds.h"
#include "cards/receivers/Karte_D_TWIN_Sheet.h"
#include "harness/TypeText.h"
#include "model/Bcd.h"
#include "planning/PlanningIds.h"
#include "planning/TimerId.h"
#include "planning/W_SystemDlg.h"
#include "resources/MainFrameIds.h"
#include "sim/DemoHeadEnd.h"
#include "sim/HeadEnd.h"
#include "sim/SimLinks.h"

#include <QFileInfo>
#include <QTabBar>
#include <cstring>
#include <functional>
#include <memory>

namespace test {
namespace {

constexpr int kTick = 103;
constexpr int kUnit = 1;        // unit 2 of the demo head end, at bus address 2
constexpr int kSlot = 0;        // its card 1, a twin QAM transmodulator (type 112)
constexpr int kLastSlot = 7;    // its card 8, the four-input service filter (type 192)

// Shows the tab with this title as the user's click does.
void ShowTab(ui::Dialog& d, const QString& title) {
    for (QTabBar* tabs : d.Widget()->findChildren<QTabBar*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == title) {
                tabs->setCurrentIndex(i);
                QCoreApplication::sendPostedEvents();
                return;
            }
    ADD_FAILURE() << "no tab " << title.toStdString();
}

class CardEditorUnderTick : public MainFrameFixture {
protected:
    // The demo project with units 2 and 3 read, unit 2's planning window shown.
    TestFrame& OpenUnit2() {
        std::strcpy(g_interfaceName, "COM1");
        TestFrame& f = Start();
        NewDemoProject(f, desktop);
        for (int unit : {2, 1}) {
            f.SendCommand(kShowUnitCommands[unit]);
            Deliver();
            f.Planning().ButtonItem(IDC_READ_UNIT).Click();
            Deliver();
            Deliver();
        }
        EXPECT_EQ(Card(kUnit, kSlot).U8(CardRecord::kCardType), 112);
        EXPECT_EQ(Card(kUnit, kLastSlot).U8(CardRecord::kCardType), 192);
        return f;
    }

    // The number of card-function requests a card of unit 2 received.
    size_t Calls(int slot) { return headEnd.Unit(2)->cards[size_t(slot)].functionCalls.size(); }

    sim::HeadEnd headEnd;
    const sim::UnitCards cards = sim::BuildDemoHeadEnd(headEnd);
    sim::SimSerialPort port{headEnd};
};

// What moves the current card behind the editor's back: the tick that takes
// the switching a login inside the editor reported and then closes the LAN
// connection, or the planning window's rebuild that the tick ran before.
struct Mover {
    const char* name;
    std::function<void(TestFrame&)> move;
};

const Mover kMovers[] = {
    {"the tick after a login, then the LAN close",
     [](TestFrame& f) {
         g_replacementsPending = 1;
         f.OnTimer(kTick);
         g_lanSocket.closed = 1;
         f.OnTimer(kTick);
     }},
    {"a rebuild of the planning window",
     [](TestFrame& f) {
         f.Planning().ClearRows();
         f.Planning().RefreshUnitView();
     }},
};

TEST_F(CardEditorUnderTick, TheEditorAndItsQualityDialogStayOnTheirCard) {
    TestFrame& f = OpenUnit2();
    dir.Write(QStringLiteral("NK_Import/tmp/replace_status.txt"), QByteArray::fromStdString(sim::DemoReplaceStatus()));
    OpenLan();
    g_lastTransactionTick = clock.Now();
    const BcdWord rate = Card(kUnit, kSlot).Bcd(CardRecord::kOutputSymbolRate);
    ASSERT_NE(rate.value, 0x6875);
    for (const Mover& m : kMovers) {
        SCOPED_TRACE(m.name);
        const CardRecord lastCard = Card(kUnit, kLastSlot);
        const auto lastStream = std::make_unique<CardStreamRecord>(CardStream(kUnit, kLastSlot));
        QString qualityTitle;
        desktop.OnModal<Karte_D_TWIN_Sheet>(IDD_KARTE_D_TWIN, [&](Karte_D_TWIN_Sheet& e) {
            ShowTab(e, QStringLiteral("Optionen Kanal A"));
            desktop.OnModal<BitfehlermessungDlg>(IDD_BITFEHLERMESSUNG, [&](BitfehlermessungDlg& q) {
                // A reading as the dialog's timer delivers it: the card it reads and the title it shows.
                const auto tick = [&] {
                    const size_t own = Calls(kSlot), last = Calls(kLastSlot);
                    q.Dispatch([&] { q.OnTimer(TiSignalQuality); });
                    EXPECT_EQ(Calls(kSlot), own + 1);
                    EXPECT_EQ(Calls(kLastSlot), last);
                };
                tick();
                qualityTitle = q.GetWindowText();
                m.move(f);
                tick();
                EXPECT_EQ(q.GetWindowText(), qualityTitle);
                return ui::IDOK;   // "Messung beenden"
            });
            e.ButtonItem(IDC_TWIN_SIGNAL_QUALITY).Click();
            m.move(f);
            ShowTab(e, QStringLiteral("Kanal A"));
            TypeText(e.pageA, IDC_TP_OUTPUT_SYMBOL_RATE, QStringLiteral("6,875"));
            e.ButtonItem(ui::IDOK).Click();   // "Schließen"
            EXPECT_FALSE(e.IsModalRunning());
        });
        f.Planning().OpenCardEditor(kSlot + 1);
        Deliver();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(qualityTitle, QStringLiteral("Signalqualität (Tuner A)"));   // card 8 would say "Tuner A (DVB-S)"
        EXPECT_EQ(Card(kUnit, kSlot).Bcd(CardRecord::kOutputSymbolRate).value, 0x6875);
        EXPECT_EQ(std::memcmp(Card(kUnit, kLastSlot).Bytes(), lastCard.Bytes(), sizeof(CardRecord)), 0);
        EXPECT_EQ(std::memcmp(CardStream(kUnit, kLastSlot).Bytes(), lastStream->Bytes(), sizeof(CardStreamRecord)), 0);
        Card(kUnit, kSlot).SetBcd(CardRecord::kOutputSymbolRate, rate);
    }
}

// A login inside an editor reports a switching: the editor's ticks leave it
// (and the close of the connection) for the first tick after the editor,
// which takes them and leaves the current card as it was.
TEST_F(CardEditorUnderTick, ASwitchingReportedInsideAnEditorIsTakenAfterIt) {
    TestFrame& f = OpenUnit2();
    dir.Write(QStringLiteral("NK_Import/tmp/replace_status.txt"), QByteArray::fromStdString(sim::DemoReplaceStatus()));
    OpenLan();
    g_lastTransactionTick = clock.Now();
    desktop.OnModal<Karte_D_TWIN_Sheet>(IDD_KARTE_D_TWIN, [&](Karte_D_TWIN_Sheet&) {
        g_replacementsPending = 1;
        f.OnTimer(kTick);
        EXPECT_EQ(g_replacementsApplied, 0);
        g_lanSocket.closed = 1;
        f.OnTimer(kTick);
        EXPECT_TRUE(g_lanSocket.IsOpen());
        EXPECT_EQ(g_currentSlot, kSlot);
        return ui::IDCANCEL;
    });
    f.Planning().OpenCardEditor(kSlot + 1);
    g_lanSocket.closed = 0;
    g_currentSlot = kSlot;
    f.OnTimer(kTick);
    EXPECT_EQ(g_replacementsApplied, 1);
    EXPECT_EQ(g_currentUnit, kUnit);
    EXPECT_EQ(g_currentSlot, kSlot);
    g_lanSocket.closed = 1;
    f.OnTimer(kTick);
    EXPECT_FALSE(g_lanSocket.IsOpen());
    EXPECT_EQ(g_replacementsApplied, 0);
    EXPECT_EQ(g_currentUnit, kUnit);
    EXPECT_EQ(g_currentSlot, kSlot);
}

// The login inside an editor reported a switching, and the controller's
// configuration has gone stale: the editor's ticks neither ask the question
// (whose save would apply the switching under the editor) nor change a
// record; the first tick after the editor takes the switching into the
// planning window, then asks.
TEST_F(CardEditorUnderTick, TheStaleQuestionWaitsForTheEditorAndItsSwitching) {
    TestFrame& f = OpenUnit2();
    constexpr int kThird = 2, kFailed = 0, kSpare = 3, kOpened = 1;   // unit 3: card 1 failed, card 4 its spare
    // The failed card on a channel of its own, so that its spare's row shows the copy.
    Card(kThird, kFailed).SetAnsi(CardRecord::kOutputChannel, "S 16");
    f.SendCommand(kShowUnitCommands[kThird]);
    Deliver();
    dir.Write(QStringLiteral("NK_Import/tmp/replace_status.txt"), QByteArray::fromStdString(sim::DemoReplaceStatus()));
    OpenLan();
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 3);
    // A name too long for the controller: the transfer after the save stops there.
    g_projectPath = dir.FilePath(QString(51, QLatin1Char('d')) + QStringLiteral(".m16"));
    g_projectUntitled = 0;
    g_lastTransactionTick = clock.Now();
    g_deviceChanged = 1;
    clock.Advance(180001);

    const auto shown = [&](int slot) {
        ui::ComboBox& c = f.Planning().OutputCombo(slot, 0);
        return c.GetCurSel() < 0 ? QString() : c.GetLBText(c.GetCurSel());
    };
    ASSERT_EQ(shown(kSpare), QStringLiteral("S 12 / 238,2 MHz"));
    const size_t boxes = desktop.Boxes().size();
    desktop.OnModal(analogue::IDD_KARTE_A, [&](ui::Dialog&) {
        const auto planned = std::make_unique<UnitRecord>(g_units[kThird]);
        g_replacementsPending = 1;
        for (int i = 0; i < 2; ++i) f.OnTimer(kTick);
        EXPECT_EQ(desktop.Boxes().size(), boxes);
        EXPECT_EQ(g_deviceChanged, 1);
        EXPECT_EQ(g_replacementsApplied, 0);
        EXPECT_EQ(std::memcmp(&g_units[kThird], planned.get(), sizeof(UnitRecord)), 0);
        EXPECT_EQ(g_currentUnit, kThird);
        EXPECT_EQ(g_currentSlot, kOpened);
        return ui::IDCANCEL;
    });
    f.Planning().OpenCardEditor(kOpened + 1);
    Deliver();
    EXPECT_EQ(desktop.PendingExpectations(), 0u);

    g_currentSlot = kOpened;
    desktop.ExpectMessageBox(QStringLiteral("Aktuelle Datei jetzt speichern"), QStringLiteral("Achtung!"), std::nullopt,
                             ui::IDYES);
    desktop.ExpectMessageBox(QStringLiteral("Dateiname zu lang!"));
    desktop.AllowMessageBox(QStringLiteral("nicht auf den NK 4 übertragen"), ui::IDOK);
    f.OnTimer(kTick);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_TRUE(QFileInfo::exists(g_projectPath));
    EXPECT_EQ(g_replacementsApplied, 1);
    EXPECT_EQ(shown(kSpare), QStringLiteral("S 16 / 266,2 MHz"));
    EXPECT_EQ(g_currentUnit, kThird);
    EXPECT_EQ(g_currentSlot, kOpened);
}

}  // namespace
}  // namespace test
