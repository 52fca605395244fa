// The CAM sheet of the service-filter cards on its own against the
// simulated card: captions by option, the trees from the online tables, the
// store into the selection blocks, the CAM status with its lamps.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "ServFilterCamTestSupport.h"
#include "cards/tsproc/Karte_ServFilter_CAM_Sheet.h"
#include "cards/tsproc/Karte_ServFilter_Sheet.h"
#include "cards/tsproc/TsProcEditors.h"
#include "planning/UnitReadProgram.h"
#include "cards/common/OutputTab.h"
#include "cards/common/TreeCursor.h"
#include "model/StreamBlocks.h"
#include "planning/TimerId.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/controls/CTreeCtrlColor.h"
#include "sim/ServFilterCamSim.h"
#include "sim/StreamCard.h"

namespace {

using namespace camtest;
using namespace servfilter;
using B = ServiceComponentBlock;
using S = CardStreamRecord;
using servfilter::ServFilterSheet;

// Every text of a tree, one line per item; children indented, a red item
// marked "!", a green one "+", a ticked one "[x]".
std::string TreeText(const CTreeCtrlColor& tree) {
    QString out;
    // The walker is held in a std::function so that it can call itself for the children. The loop
    // goes along the siblings and the recursion goes down, so an item's children print right below
    // it.
    std::function<void(ui::TreeItem, int)> walk = [&](ui::TreeItem item, int depth) {
        for (; item; item = tree.GetNextSiblingItem(item)) {
            Color_Font entry;
            // An item without an entry of its own gets an invalid colour, which equals neither red
            // nor green and so prints without a mark.
            const QColor c = tree.GetItemEntry(item, &entry) ? entry.color : QColor();
            // Only these two exact RGB values give a mark. If the pages chose another shade, the
            // expected texts would lose their "!" or "+".
            QString mark = c == QColor(255, 0, 0) ? QStringLiteral("!") : c == QColor(0, 176, 80) ? QStringLiteral("+") : QString();
            out += QString(depth * 2, QLatin1Char(' ')) + mark + tree.GetItemText(item) +
                   (tree.GetCheck(item) ? QStringLiteral(" [x]") : QString()) + QLatin1Char('\n');
            walk(tree.GetChildItem(item), depth + 1);
        }
    };
    walk(tree.GetRootItem(), 0);
    return out.toStdString();
}

// Fixture that runs one CAM sheet in a plain host dialog. OpenCard must come first, since `cam` is
// null until then and the helpers go through it. The pages work on global tables, which is why
// constructor and destructor both reset them.
class CamPageTest : public planningtest::HeadEndTest {
protected:
    CamPageTest() {
        ui::DialogTemplate t;
        t.resourceId = 9003;
        t.cx = 400;
        t.cy = 320;
        host = std::make_unique<ui::Dialog>(t);
        host->Create();
        g_outputTab = 0;
        ClearTables();
    }
    ~CamPageTest() override {
        // Taken down from the inside out: the sheet is a page of `outer`, and `outer` was created
        // in `host`. The globals are reset last, when no window is left that could still use them.
        sheet.reset();
        outer.reset();
        host.reset();
        ClearTables();
        // ClearTables covers the received services only, so the online component blocks, where the
        // CAM status lies, are emptied separately.
        for (B& b : g_onlineComponents) b.Clear();
        g_outputTab = 0;
    }
    static void ClearTables() {
        for (auto& set : g_inputServices)
            for (InputServiceTable& t : set) {
                // Only count and flags are reset; old service entries stay in memory behind a
                // count of 0.
                t.serviceCount = 0;
                t.flags = 0;
            }
    }
    // Plans and installs the card with these options and opens its CAM sheet.
    void OpenCard(int type, uint8_t options = 0x80) {
        Plan(0, 0, type);
        CardStream(0, 0).Clear();
        // The options must be in the record before the sheet is created, because the tests check
        // captions and trees right after opening. 0x80 alone keeps the two CAMs separate; 0x40 in
        // addition cascades them, and 0x10 in addition selects the splitter.
        CardStream(0, 0).SetU8(S::kStreamOptions, options);
        unit.InsertCard(0, static_cast<uint8_t>(type));
        g_currentUnit = 0;
        g_currentSlot = 0;
        sheet = std::make_unique<Karte_ServFilter_CAM_Sheet>();
        outer = std::make_unique<ui::PropertySheet>();
        outer->AddPage(sheet.get());
        outer->CreateIn(*host, 0, 0, 390, 310);
        outer->SetActivePage(0);
        // `cam` owns nothing. The editor test points it at the sheet inside the real editor, so
        // that the same helpers work there.
        cam = sheet.get();
    }
    // Runs the refresh timer's handler by hand. Clicks and status requests are worked off in this
    // handler, so the tests call it before they look at the result.
    void Tick() { cam->OnTimer(TiCardRefresh); }
    Karte_ServFilter_CAM_Page& Page(int k) { return cam->Page(k); }
    std::string ServiceTree(int k) { return TreeText(Page(k).ServiceTree()); }
    std::string DecryptionTree(int k) { return TreeText(Page(k).DecryptionTree()); }
    // The user's click on the check box of the tree's n-th top item (or its child c).
    void Click(int k, int n, int c = -1) {
        CTreeCtrlColor& tree = Page(k).ServiceTree();
        // Top items are reached by n sibling steps from the first one. With c left at -1 the
        // service item itself is toggled, otherwise its child c, so Click(0, 1, 1) hits the second
        // component of the second service on the first page.
        ui::TreeItem item = tree.GetRootItem();
        for (int i = 0; i < n; ++i) item = tree.GetNextSiblingItem(item);
        if (c >= 0) {
            item = tree.GetChildItem(item);
            for (int i = 0; i < c; ++i) item = tree.GetNextSiblingItem(item);
        }
        // The check box is changed first and the notification sent after it, so the handler finds
        // the new state in the tree.
        tree.SetCheck(item, !tree.GetCheck(item));
        Page(k).SendNotify(IDC_CAM_SERVICE_TREE, ui::Notify::CheckChange);
    }
    int CamStatusReads() {
        int n = 0;
        // Counts over the whole request log of the card, so the result is a running total: a
        // second read shows as 2, not as 1.
        for (const auto& r : cards->State(unit.cards[0]).requests) n += r.tag == 0x88;
        return n;
    }
    // Returns a reference into the stream record itself, so the tests can both prepare a stored
    // choice and read what the sheet wrote.
    static B& Block(int cam) { return CamSelectionBlock(CardStream(0, 0), cam); }

    // Input A of sets 0 and 1: "Eins" with a scrambled video and audio, an
    // ECM; "Zwei" in the clear. Input B: "Drei".
    static void Receive() {
        // Both sets receive the same services, so the pages find the same content whichever set
        // they take.
        for (int set = 0; set < 2; ++set) {
            InputServiceTable& a = g_inputServices[set][0];
            a.flags = 1;
            a.tsId = 0x0401;
            a.onId = 0x0085;
            AddService(a, 0x0101, "Eins",
                       {{kStreamTypePmt, 0x100}, {kStreamTypePcr, 0x110}, {2, 0x110}, {3, 0x111, 0, "deu"},
                        {kStreamTypeEcm, 0x112}});
            AddService(a, 0x0102, "Zwei", {{2, 0x120}, {3, 0x121, 0, "deu"}});
            // Streams 2 and 3 are the video and the audio in the list above; 0, 1 and 4 are PMT,
            // PCR and ECM. The service has a scrambled flag of its own, which is set by hand as
            // well.
            for (int k : {2, 3}) a.services[0].streams[k].scrambled = 1;
            a.services[0].scrambled = 1;
            InputServiceTable& b = g_inputServices[set][1];
            b.flags = 1;
            b.tsId = 0x0402;
            AddService(b, 0x0201, "Drei", {{2, 0x200}});
        }
    }

    std::shared_ptr<sim::StreamCard> cards = sim::StreamCard::Install(headEnd, {196, 249, 250, 251, 252});
    std::unique_ptr<ui::Dialog> host;
    std::unique_ptr<ui::PropertySheet> outer;
    std::unique_ptr<Karte_ServFilter_CAM_Sheet> sheet;
    Karte_ServFilter_CAM_Sheet* cam = nullptr;   // the sheet the helpers work on
};

// Type 196 names its tabs after transport streams, the others after outputs. As soon as a mode bit
// is set the tabs read "CAM 1" and "CAM 2" for either type, and the label names the mode.
TEST_F(CamPageTest, CaptionsAndModeLabelFollowTheCardsOptions) {
    struct Case {
        int type;
        uint8_t options;
        const char *tab1, *tab2, *label;
    } cases[] = {
        {250, 0x80, "Ausgang A", "Ausgang B", nullptr},
        {196, 0x80, "Transportstrom A", "Transportstrom B", nullptr},
        {250, 0xC0, "CAM 1", "CAM 2", "CAM-Kaskadierung: Ausgang A"},
        {196, 0xC0, "CAM 1", "CAM 2", "CAM-Kaskadierung: Transportstrom A"},
        {251, 0x90, "CAM 1", "CAM 2", "TS-Splitter: Eingang A"},
    };
    for (const Case& c : cases) {
        // Joins type and options into one number for the failure message: type 250 with 0xC0 (192)
        // reads 250192.
        SCOPED_TRACE(c.type * 1000 + c.options);
        OpenCard(c.type, c.options);
        EXPECT_EQ(sheet->Inner().GetPageTitle(0), QString::fromUtf8(c.tab1));
        EXPECT_EQ(sheet->Inner().GetPageTitle(1), QString::fromUtf8(c.tab2));
        EXPECT_EQ(sheet->Item(IDC_CAM_MODE_LABEL)->IsVisible(), c.label != nullptr);
        if (c.label) {
            EXPECT_EQ(sheet->GetItemText(IDC_CAM_MODE_LABEL), QString::fromUtf8(c.label));
        }
        // The editor asks again after an option changed.
        CardStream(0, 0).SetU8(S::kStreamOptions, 0x80);
        sheet->RefreshCamCaptions();
        // Back at 0x80 the mode label must vanish and the tabs return to the names of the type,
        // also for 251, which started as a splitter.
        EXPECT_EQ(sheet->Inner().GetPageTitle(1), c.type == 196 ? "Transportstrom B" : "Ausgang B");
        EXPECT_FALSE(sheet->Item(IDC_CAM_MODE_LABEL)->IsVisible());
    }
}

TEST_F(CamPageTest, WithoutStreamInformationTheTreeSaysSoAndTheBlockStays) {
    OpenCard(250);
    // One stored entry with a service that no table lists. A store that rebuilt the block from the
    // empty tree would lose it.
    Block(0).SetCount(1);
    Block(0).SetU16(B::Entry(0), 0x0777);
    // The mode bit lies in byte 0 of each CAM's block. CAM 2 has it stored beforehand to test
    // loading, while CAM 1 gets it on the page to test storing.
    Block(1).SetU8(0, kCaMode2);
    ASSERT_TRUE(sheet->OnSetActive());
    EXPECT_EQ(ServiceTree(0), "!Keine Streaminformationen vorhanden!\n");
    EXPECT_TRUE(Page(1).Mode2());
    Page(0).SetMode2(true);
    ASSERT_TRUE(sheet->OnKillActive());
    EXPECT_EQ(Block(0).Count(), 1);
    EXPECT_EQ(Block(0).U16(B::Entry(0)), 0x0777);
    // The mode is written even though the entries are left alone: without stream information only
    // the choice is kept back, not the page's other setting.
    EXPECT_EQ(Block(0).U8(0), kCaMode2);
}

// Follows one choice all the way round: ticks, decryption tree, the card's status, the stored
// blocks and the ticks restored from them. Each stage builds on the state the one before left, so
// the steps can't be reordered.
TEST_F(CamPageTest, TickedServicesAreStoredAndComeBackWithTheirDecryptionState) {
    OpenCard(250);
    Receive();
    sheet->OnSetActive();
    Tick();
    // PMT, PCR and ECM are not listed; the scrambled ones are red.
    EXPECT_EQ(ServiceTree(0), "!0x0101 - Eins\n"
                              "  !(0x0110 - 0.000 Mbps) - Video MPEG-2\n"
                              "  !(0x0111 - 0.000 Mbps) - Audio MPEG-2 (deu)\n"
                              "0x0102 - Zwei\n"
                              "  (0x0120 - 0.000 Mbps) - Video MPEG-2\n"
                              "  (0x0121 - 0.000 Mbps) - Audio MPEG-2 (deu)\n");
    EXPECT_EQ(ServiceTree(1), "0x0201 - Drei\n  (0x0200 - 0.000 Mbps) - Video MPEG-2\n");

    Click(0, 0);      // the whole of "Eins"
    Click(0, 1, 1);   // the audio of "Zwei"
    Tick();
    EXPECT_EQ(Page(0).GetItemText(IDC_CAM_SERVICES), "2 Services");
    // Two components of "Eins" and one of "Zwei". PMT, PCR and ECM aren't listed and don't count,
    // although the whole of "Eins" was ticked.
    EXPECT_EQ(Page(0).GetItemText(IDC_CAM_PIDS), "3 PIDs");
    // Only ticked components appear here, so the video of "Zwei" is missing. Before the card has
    // reported anything they are all green, also those that arrive scrambled.
    EXPECT_EQ(DecryptionTree(0), "0x0101 - Eins\n"
                                 "  +(0x0110 - 0.000 Mbps) - Video MPEG-2\n"
                                 "  +(0x0111 - 0.000 Mbps) - Audio MPEG-2 (deu)\n"
                                 "0x0102 - Zwei\n"
                                 "  +(0x0121 - 0.000 Mbps) - Audio MPEG-2 (deu)\n");

    // The card still finds the audio of "Eins" scrambled and reports a decoding fault.
    sim::SetCamStatus(cards->State(unit.cards[0]), 1,
                      {true, true, true, 0x0401, 0x0085, {{0x0101, {{3, 0x111, 0, "deu", true}, {2, 0x110, 0, "", false}}}}});
    Page(0).SendNotify(IDC_CAM_REFRESH, ui::Notify::Clicked);
    Tick();
    Tick();
    // Two ticks but one read: the button's request is used up by a single read and isn't repeated
    // on later ticks.
    EXPECT_EQ(CamStatusReads(), 1);
    EXPECT_EQ(Page(0).LampState(0), Lamp::Green);
    EXPECT_EQ(Page(0).LampState(1), Lamp::Green);
    // The third lamp stands for decoding. The card reports its fault while installation and
    // initialisation are good, so only this lamp turns red.
    EXPECT_EQ(Page(0).LampState(2), Lamp::Red);
    EXPECT_EQ(DecryptionTree(0), "0x0101 - Eins\n"
                                 "  +(0x0110 - 0.000 Mbps) - Video MPEG-2\n"
                                 "  !(0x0111 - 0.000 Mbps) - Audio MPEG-2 (deu)\n"
                                 "0x0102 - Zwei\n"
                                 "  +(0x0121 - 0.000 Mbps) - Audio MPEG-2 (deu)\n");
    // A read, program or restart of the card: every lamp grey again.
    sheet->ResetCamStatus();
    Tick();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Page(0).LampState(k), Lamp::Grey);
    // The status bits must go from the online block too, since the lamps are derived from its
    // first byte.
    EXPECT_EQ(g_onlineComponents[0].U8(0) & 0x70, 0);

    ASSERT_TRUE(sheet->OnKillActive());
    EXPECT_EQ(Block(0).Count(), 2);
    EXPECT_EQ(Block(0).U16(B::kWord1), 0x0401);
    // A component count of 0 stands for the whole service. "Eins" was ticked completely and gets
    // 0; "Zwei" lists its one audio and gets 1.
    EXPECT_EQ(Block(0).ComponentCount(0), 0);
    EXPECT_EQ(Block(0).ComponentCount(1), 1);
    EXPECT_EQ(Block(1).Count(), 0);
    // The store also fills the CAM info list of the record. The service ID lies at offset 8 of an
    // entry, and entry 1 is "Zwei" because "Eins" took entry 0.
    EXPECT_EQ(CardStream(0, 0).U16(S::CamInfo(1) + 8), 0x0102);

    // Shown again, the choice is ticked from the blocks.
    sheet->OnSetActive();
    EXPECT_EQ(ServiceTree(0), "!0x0101 - Eins [x]\n"
                              "  !(0x0110 - 0.000 Mbps) - Video MPEG-2 [x]\n"
                              "  !(0x0111 - 0.000 Mbps) - Audio MPEG-2 (deu) [x]\n"
                              "0x0102 - Zwei [x]\n"
                              "  (0x0120 - 0.000 Mbps) - Video MPEG-2\n"
                              "  (0x0121 - 0.000 Mbps) - Audio MPEG-2 (deu) [x]\n");
    // Unticking the last component unticks the service.
    Click(0, 1, 1);
    Tick();
    // The line break in the pattern matters: a ticked service has " [x]" before it, so this text
    // is found only when the tick is gone.
    EXPECT_NE(ServiceTree(0).find("0x0102 - Zwei\n"), std::string::npos);
    EXPECT_EQ(Page(0).GetItemText(IDC_CAM_SERVICES), "1 Services");

    // What the online page stops passing leaves the CAM's choice too (the
    // untick above was not stored: the stored "Zwei" comes back).
    g_inputServices[0][0].services[0].passed = 0;
    // Activating the page again loads the tables and the stored blocks afresh, which drops both
    // the unstored untick and the service that no longer passes.
    cam->OnSetActive();
    EXPECT_EQ(ServiceTree(0).find("Eins"), std::string::npos);
    cam->OnKillActive();
    // The next store writes the shortened choice, so "Zwei" moves up from entry 1 to entry 0.
    ASSERT_EQ(Block(0).Count(), 1);
    EXPECT_EQ(Block(0).U16(B::Entry(0)), 0x0102);
}

TEST_F(CamPageTest, TheItemUnderTheMouseIsSelectedAndTheOutputTabFollowsTheCam) {
    OpenCard(250);
    Receive();
    cam->OnSetActive();
    ui::TreeItem hovered = 0;
    // Puts a function in place of the mouse. It holds `hovered` by reference, so assigning that
    // variable moves the pointer to another item.
    cards::SetTreeCursor([&](ui::TreeCtrl&) { return hovered; });
    hovered = Page(0).ServiceTree().GetRootItem();
    Tick();
    EXPECT_EQ(Page(0).ServiceTree().GetSelectedItem(), hovered);
    // 0 means that the mouse is over no item; the next tick must then take the selection away
    // again.
    hovered = 0;
    Tick();
    EXPECT_EQ(Page(0).ServiceTree().GetSelectedItem(), ui::TreeItem(0));
    // The function refers to a local variable and is held outside this test, so it has to be
    // removed before the test returns.
    cards::SetTreeCursor(nullptr);
    cam->Inner().SetActivePage(1);
    Tick();
    EXPECT_EQ(g_outputTab, 1);
    cam->OnKillActive();
    // Leaving the page must keep the tab chosen last, not set it back to 0.
    EXPECT_EQ(g_outputTab, 1);
}

TEST_F(CamPageTest, WithCascadingTheSecondCamListsInputAAndItsTabFollowsTheFirst) {
    OpenCard(250, 0xC0);
    Receive();
    sheet->OnSetActive();
    // With cascading both CAMs work on the stream of input A, so the second page lists "Eins" and
    // "Zwei" instead of "Drei".
    EXPECT_EQ(ServiceTree(1), ServiceTree(0));
    sheet->Inner().SetActivePage(1);
    Tick();
    Click(1, 1);
    Tick();
    // The second CAM page is active, yet the output tab stays at 0, where separate CAMs would have
    // moved it to 1.
    EXPECT_EQ(g_outputTab, 0);
    ASSERT_TRUE(sheet->OnKillActive());
    EXPECT_EQ(Block(1).Count(), 1);
    EXPECT_EQ(Block(1).U16(B::Entry(0)), 0x0102);
    EXPECT_EQ(Block(1).U16(B::kWord1), 0x0401);
    // CAM 1 has chosen nothing, so CAM 2's service takes the first entry. Its first word is still
    // CAM 2's 0x0101, although the service comes from input A.
    EXPECT_EQ(CardStream(0, 0).U16(S::CamInfo(0)), 0x0101);
}

TEST_F(CamPageTest, ATickDuringTheStatusReadStartsNoSecondRead) {
    OpenCard(250);
    Receive();
    sheet->OnSetActive();
    Tick();
    bool inside = false;
    // The status read sleeps on the simulated clock while it waits for the card. The hook uses
    // that moment to run another tick inside the first one, as a timer message arriving during the
    // wait would.
    clock.OnSleep([&](uint32_t) {
        // The hook is called at each sleep, so without this guard the extra request and tick would
        // be repeated.
        if (inside) return;
        inside = true;
        Page(0).statusRequest = true;
        Tick();
    });
    Page(0).statusRequest = true;
    Tick();
    clock.OnSleep(nullptr);
    // Makes sure that the read really slept. Otherwise the nested tick would never have run and
    // the count below would prove nothing.
    ASSERT_TRUE(inside);
    EXPECT_EQ(CamStatusReads(), 1);
    // The request that arrived meanwhile is served by the next tick.
    EXPECT_TRUE(Page(0).statusRequest);
    Tick();
    EXPECT_EQ(CamStatusReads(), 2);
    // A card without a CAM record reports no CAM.
    EXPECT_EQ(Page(0).LampState(0), Lamp::Red);
}

TEST_F(CamPageTest, TheEditorStoresTheCamChoiceWhenProgrammingAndGreysTheLampsAfterProgramAndRestart) {
    RegisterServFilterEditors();
    Plan(0, 0, 250).SetAnsi(CardRecord::kOutputChannel, "K 21");
    CardStream(0, 0).Clear();
    CardStream(0, 0).SetU8(S::kStreamOptions, 0x80);
    unit.InsertCard(0, 250);
    unit.cards[0].identity[1] = 0x41;   // software that carries the CI hardware
    cards->State(unit.cards[0]).Put(4, {0x00, 0x00, 0x80, 0x00, 0x00, 0x00});
    Open();
    // This function runs while the editor is open as a modal dialog, once the editor is opened
    // further down. It sets `cam` to the editor's own CAM sheet, and the fixture's helpers then
    // work on that one.
    desktop.OnModal<ServFilterSheet>(IDD_SF_SHEET, [&](ServFilterSheet& e) {
        cam = dynamic_cast<Karte_ServFilter_CAM_Sheet*>(e.Cam());
        ASSERT_NE(cam, nullptr);
        Receive();
        e.Sheet().SetActivePage(5);
        EXPECT_EQ(e.Sheet().GetPageTitle(5), "CAM");
        Tick();
        Click(0, 1);
        Tick();
        // The lamps are set by hand, without a status read, so grey lamps afterwards can only come
        // from the action under test. This is repeated before the restart and the reading, as each
        // action has to clear them by itself.
        Page(0).ShowLamps({Lamp::Green, Lamp::Green, Lamp::Red});
        e.OnProgramCard();
        // Programming has to fetch the choice from the open page: the block is filled although the
        // CAM page was never left.
        EXPECT_EQ(Block(0).Count(), 1);
        EXPECT_EQ(Block(0).U16(B::Entry(0)), 0x0102);
        Tick();
        EXPECT_EQ(Page(0).LampState(2), Lamp::Grey);

        Page(0).ShowLamps({Lamp::Green, Lamp::Green, Lamp::Red});
        // Has to be announced before the restart, because the message box comes up during the
        // call.
        desktop.ExpectMessageBox(QStringLiteral("Die Karte wurde neu gestartet!"));
        e.OnRestartCard();
        Tick();
        EXPECT_EQ(Page(0).LampState(0), Lamp::Grey);

        Page(0).ShowLamps({Lamp::Red, Lamp::Red, Lamp::Red});
        e.OnReadCard();
        Tick();
        EXPECT_EQ(Page(0).LampState(1), Lamp::Grey);
        e.OnCancel();
    });
    dlg.OpenCardEditor(1);
    Deliver();
    // Fails if the dialog or the message box never came up; without it the checks inside the
    // function could be skipped unnoticed.
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    // The registrations are global, so they are taken back for the tests that run later in the
    // same process.
    planning::RegisterCardEditor("Karte_ServFilter_Sheet", nullptr);
    planning::RegisterCardEditor("Karte_Quad_SF_Sheet", nullptr);
    planning::SetServFilterHardwareCheck(nullptr);
}

}  // namespace
