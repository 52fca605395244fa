// The twin DVB-to-QAM transmodulator sheet: pages by card type, signal
// quality, the network-information poll while programming, the families
// without filters, and the continuous-test read.
#include "QamTestSupport.h"
#include "cards/receivers/CatOptionControls.h"
#include "cards/common/SignalQualityDlg.h"

namespace {

using qamtest::QamEditorTest;
using Sheet = Karte_D_TWIN_Sheet;
using StreamIds = sim::StreamCard::CardState::StreamIds;

// Drives the twin sheet's Read, Program and SignalQuality in front of a simulated card and judges
// them from both ends: by the commands the card received, and by the card record, project block
// and message boxes left behind. A typical test plans a card, scripts its answers through
// State(0), runs one action inside the sheet's modal loop and then counts. Installing a card
// clears the logged requests, while the list of shown boxes keeps growing, so box checks need a
// starting mark or a total.
const QString kNoIds = QStringLiteral("Es konnten keine Netzwerkinformationen ausgelesen werden!");
const QString kHint = QStringLiteral("Bitte führen Sie jetzt die Funktion 'System programmieren'");

class TwinSheetTest : public QamEditorTest {
protected:
    // A named, switched-on two-channel card whose levels are known.
    CardRecord& Programmable(int slot, int type) {
        CardRecord& c = Install(slot, type);
        // Both channels get a name because an unnamed one is not waited for in the poll; the
        // "empty A, B off" case clears A's name for that reason.
        c.SetAnsi(CardRecord::kName, "Paket A");
        c.SetAnsi(CardRecord::kNameB, "Paket B");
        c.SetU8(CardRecord::kParamsStored, 1);
        return c;
    }
    // Only the options byte follows the switch. The network ID is 0x1234 either way, and the poll
    // request is expected to carry it as 0x12, 0x34.
    static void StaticCableNit(bool on) {
        g_project.SetU8(ProjectBlock::kNitOptions, on ? 0x01 : 0x00);
        g_project.SetI32(ProjectBlock::kNetworkId, 0x1234);
    }
    // Both boxes are allowed beforehand because they appear while Program is still running in the
    // modal loop. Allowing is not expecting: the tests check afterwards which ones were shown.
    void Program(int slot) {
        desktop.AllowMessageBox(kNoIds, ui::IDOK);
        desktop.AllowMessageBox(kHint, ui::IDOK);
        Run<Sheet>(slot, [](Sheet& e) { e.Program(); });
    }
    // Searches the whole list, not just the boxes of the last Program. The pointers lead into
    // desktop.Boxes(), so use them before further boxes are shown.
    std::vector<const test::ShownBox*> BoxesWith(const QString& text) const {
        std::vector<const test::ShownBox*> out;
        for (const test::ShownBox& b : desktop.Boxes())
            if (b.text.contains(text)) out.push_back(&b);
        return out;
    }
    // The network-information requests (0x35 with 0x80 first) the card received.
    int NetworkInfoRequests(int slot) {
        int n = 0;
        // Sub-command 0x35 carries the NIT settings too, so only a first byte of 0x80 counts. The
        // empty check has to come first, as an empty payload has no d[0].
        for (const sim::Bytes& d : State(slot).nitSettingRequests) n += !d.empty() && d[0] == 0x80;
        return n;
    }
};

TEST_F(TwinSheetTest, PagesByCardType) {
    const std::pair<int, QStringList> cases[] = {
        {98, {"Parameter", "Optionen"}},
        {113, {"Kanal A", "Kanal B"}},
        {120, {"Kanal A", "Kanal B", "Optionen Kanal A", "Optionen Kanal B"}},
        {146, {"Kanal A", "Kanal B", "Optionen Kanal A", "Optionen Kanal B"}},
    };
    for (const auto& [type, titles] : cases) {
        Install(0, type);
        // The init captures turn the structured bindings into real variables, since a C++17 lambda
        // cannot capture the bindings themselves.
        Run<Sheet>(0, [&, type = type, titles = titles](Sheet& e) {
            QStringList shown;
            for (int i = 0; i < e.Sheet().GetPageCount(); ++i) shown << e.Sheet().GetPageTitle(i);
            EXPECT_EQ(shown, titles) << type;
            EXPECT_EQ(e.Sheet().GetActiveIndex(), 0);
            // One-channel cards have no spacing to choose.
            EXPECT_EQ(e.pageA.Combo(IDC_TP_SPACING).IsVisible(), type != 98);
        });
    }
}

TEST_F(TwinSheetTest, SignalQualityMeasuresChannelBOnlyOnItsTabs) {
    for (int type : {120, 98}) {
        Install(0, type);
        std::vector<int> inputs;
        // The handler answers for the dialog at once, so each SignalQuality call adds one input
        // and returns to the tab loop.
        desktop.AllowModal<BitfehlermessungDlg>(IDD_BITFEHLERMESSUNG, [&](BitfehlermessungDlg& d) {
            inputs.push_back(d.Input());
            return ui::IDOK;
        });
        Run<Sheet>(0, [](Sheet& e) {
            for (int tab = 0; tab < e.Sheet().GetPageCount(); ++tab) {
                e.Sheet().SetActivePage(tab);
                e.SignalQuality();
            }
        });
        // Type 120 has the tabs A, B, options A, options B, giving 0, 1, 0, 1. Type 98 also has a
        // second tab, but it belongs to the only channel, so the input stays 0 there: the channel
        // counts, not the tab index.
        EXPECT_EQ(inputs, type == 120 ? std::vector<int>({0, 1, 0, 1}) : std::vector<int>({0, 0})) << type;
    }
}

TEST_F(TwinSheetTest, NetworkInformationPollByStatusScript) {
    struct Case {
        const char* what;
        int type;
        std::vector<StreamIds> script;
        uint8_t versionMinor;
        uint8_t flagsB;         // +835
        const char* nameA;
        int polls;
        const char* title;      // nullptr: no box
        const char* reason;
    };
    const StreamIds validA{0x0401, 0x0085, 0x01, 0, 0, 0x00};
    // The order is TS-ID, ON-ID and status for A, then the same for B. Status 0x01 means the IDs
    // are valid, 0x02 that there is no signal, and 0x00 leaves the poll waiting.
    const StreamIds bothValid{0x0401, 0x0085, 0x01, 0x0402, 0x0086, 0x01};
    const StreamIds noSignal{0, 0, 0x02, 0, 0, 0x02};
    const StreamIds nothing{};
    // The poll ends early on valid IDs or on a status that gives a reason; only the silent card
    // uses up all 25 tries. The two "no signal" cases differ in the version byte alone, 0x20
    // against 0x50, and that changes the reason shown. Channels that are unnamed, switched off or
    // absent are not waited for, hence one poll and no box.
    const Case cases[] = {
        {"both read", 120, {nothing, bothValid}, 0x20, 0x00, "Paket A", 2, nullptr, nullptr},
        {"no signal, old software", 120, {noSignal}, 0x20, 0x00, "Paket A", 1,
         "1. Grundeinheit / 1. Einsteckkarte / Kanal A / Kanal B", "Grund: Kein SAT-Signal!"},
        {"no signal, special software", 120, {noSignal}, 0x50, 0x00, "Paket A", 1,
         "1. Grundeinheit / 1. Einsteckkarte / Kanal A / Kanal B", "Grund: Spezielle Softwareversion!"},
        {"special mode on B", 120, {StreamIds{0, 0, 0x00, 0, 0, 0x11}}, 0x20, 0x00, "Paket A", 1,
         "1. Grundeinheit / 1. Einsteckkarte / Kanal A / Kanal B", "Grund: Spezieller Softwaremodus!"},
        {"empty A, B off", 120, {nothing}, 0x20, 0x10, "", 1, nullptr, nullptr},
        {"one channel", 98, {validA}, 0x20, 0x00, "Paket A", 1, nullptr, nullptr},
        {"silent statuses", 120, {nothing}, 0x20, 0x00, "Paket A", 25,
         "1. Grundeinheit / 1. Einsteckkarte / Kanal A / Kanal B", nullptr},
    };
    StaticCableNit(true);
    for (const Case& c : cases) {
        CardRecord& card = Programmable(0, c.type);
        card.SetAnsi(CardRecord::kName, c.nameA);
        card.SetU8(CardRecord::kFlagsB, c.flagsB);
        // A recognisable old value: 7 must survive a failed poll, and must give way to 0x0401 when
        // both channels are read.
        card.SetU16(CardRecord::kTsId, 7);
        // Set after Programmable, which inserts the card again.
        unit.cards[0].identity[2] = c.versionMinor;
        // A fresh state sets the request counters back, so the counts below belong to this case
        // alone. The script has to be assigned after it.
        State(0) = {};
        State(0).streamIdScript = c.script;
        // Boxes pile up over the cases; this mark lets the check below look only at those of the
        // current one.
        const size_t boxesBefore = desktop.Boxes().size();
        Program(0);

        EXPECT_EQ(State(0).streamIdRequests, c.polls) << c.what;
        // The card is asked once to gather the information, however many status polls follow, even
        // for 25 of them.
        EXPECT_EQ(NetworkInfoRequests(0), 1) << c.what;
        const sim::Bytes& request = State(0).nitSettingRequests.front();
        EXPECT_EQ(request, (sim::Bytes{0x80, 0x00, 0x12, 0x34})) << c.what;
        // The record goes out before the poll and after the filters.
        EXPECT_EQ(CountCommand(CmdWriteCard), 2) << c.what;
        std::vector<const test::ShownBox*> shown;
        for (size_t i = boxesBefore; i < desktop.Boxes().size(); ++i)
            if (desktop.Boxes()[i].text.contains(kNoIds)) shown.push_back(&desktop.Boxes()[i]);
        // An assertion rather than an expectation, because shown[0] is used next.
        ASSERT_EQ(shown.size(), c.title ? 1u : 0u) << c.what;
        if (c.title) {
            EXPECT_EQ(shown[0]->caption, QString::fromUtf8(c.title)) << c.what;
            EXPECT_EQ(shown[0]->Icon(), unsigned(ui::MB_ICONWARNING));
            // Without a known reason the box must still appear, but with no "Grund:" line.
            if (c.reason)
                EXPECT_TRUE(shown[0]->text.contains(QString::fromUtf8(c.reason))) << c.what;
            else
                EXPECT_FALSE(shown[0]->text.contains(QStringLiteral("Grund:"))) << c.what;
            EXPECT_EQ(card.U16(CardRecord::kTsId), 7) << c.what;   // the database's IDs stay
        }
        if (std::string(c.what) == "both read") {
            EXPECT_EQ(card.U16(CardRecord::kTsId), 0x0401);
            EXPECT_EQ(card.U16(CardRecord::kOnIdB), 0x0086);
        }
    }
    // Every program cycle with a static cable NIT ends with the hint.
    EXPECT_EQ(BoxesWith(kHint).size(), std::size(cases));
}

TEST_F(TwinSheetTest, WithoutStaticCableNitNoPollAndNoHint) {
    // 0x09 contains the bit 0x01 that StaticCableNit sets, plus 0x08. The poll must therefore not
    // be decided by bit 0x01 alone.
    for (uint8_t options : {0x00, 0x09}) {   // none, and a dynamic NIT
        g_project.SetU8(ProjectBlock::kNitOptions, options);
        Programmable(0, 120);
        State(0) = {};
        Program(0);
        EXPECT_EQ(NetworkInfoRequests(0), 0);
        EXPECT_EQ(State(0).streamIdRequests, 0);
        // One write instead of the two seen with a static cable NIT, since no poll follows that
        // would need the record beforehand.
        EXPECT_EQ(CountCommand(CmdWriteCard), 1);
        EXPECT_TRUE(BoxesWith(kHint).empty());
        const std::vector<int> subs = SubCommands(unit.cards[0]);
        EXPECT_NE(std::find(subs.begin(), subs.end(), 0x11), subs.end());
        EXPECT_NE(std::find(subs.begin(), subs.end(), 0x35), subs.end());   // the NIT settings themselves
    }
}

TEST_F(TwinSheetTest, AFailedNetworkNameEndsProgramming) {
    g_project.SetU8(ProjectBlock::kNitOptions, 0x04);   // the network name only
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused);
        Programmable(0, 120);
        State(0) = {};
        if (refused) State(0).refused = {0x39};
        // Emptied for each pass, because the counts below are exact and must not include calls of
        // the pass before.
        unit.cards[0].functionCalls.clear();
        Program(0);
        const std::vector<int> subs = SubCommands(unit.cards[0]);
        // One call in both passes also means that a refused name is not sent again.
        EXPECT_EQ(std::count(subs.begin(), subs.end(), 0x39), 1);   // the name fits one piece
        // The name goes out before the NIT settings and the card record, so a refusal at 0x39
        // leaves both unsent: 0 and 0 instead of 1 and 1.
        EXPECT_EQ(std::count(subs.begin(), subs.end(), 0x35), refused ? 0 : 1);
        EXPECT_EQ(CountCommand(CmdWriteCard), refused ? 0 : 1);
    }
}

TEST_F(TwinSheetTest, InternetServiceTypesSendNoFiltersRemapsOrNitSettings) {
    // The static NIT is switched on deliberately: it makes type 120 send 0x35, so its absence here
    // comes from the card type and not from the project.
    StaticCableNit(true);
    for (int type : {116, 124}) {
        Programmable(0, type);
        unit.cards[0].functionCalls.clear();
        Program(0);
        // Read follows Program before the calls are collected, so the list below covers sending
        // and fetching alike.
        Run<Sheet>(0, [](Sheet& e) { e.Read(); });
        const std::vector<int> subs = SubCommands(unit.cards[0]);
        for (int sub : {0x10, 0x11, 0x21, 0x22, 0x35, 0x36, 0x37, 0x39, 0x40, 0x42, 0x6C, 0x6D})
            EXPECT_EQ(std::count(subs.begin(), subs.end(), sub), 0) << type << " sends " << std::hex << sub;
        // Their CAT parameters do go out, and come back.
        EXPECT_EQ(std::count(subs.begin(), subs.end(), 0x43), 1) << type;
        EXPECT_EQ(std::count(subs.begin(), subs.end(), 0x44), 1) << type;
    }
}

TEST_F(TwinSheetTest, ReadTakesFiltersIdsAndNetworkSettings) {
    for (int type : {120, 121}) {
        CardRecord& c = Programmable(0, type);
        State(0) = {};
        // The last four bytes are two PIDs, high byte first: 01 00 becomes 0x100 and 02 00 becomes
        // 0x200.
        State(0).answers[{0x10, -1}] = {0x81, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00};
        // The options byte 0x05 comes first and the network ID 0x4321 last, high byte first; both
        // end up in the project, not in the card record.
        State(0).answers[{0x36, -1}] = {0x05, 0x00, 0x43, 0x21};
        // Channel B's status 0x03 has the valid bit and the no-signal bit together. No signal
        // wins, so its 0x0402 must not be stored.
        State(0).streamIdScript = {StreamIds{0x0401, 0x0085, 0x01, 0x0402, 0x0086, 0x03}};
        c.SetU16(CardRecord::kTsIdB, 0);
        Run<Sheet>(0, [](Sheet& e) {
            e.Read();
            // Checked while the sheet is open, as its controls exist only then. The PID shows in
            // hex, but the TS-ID 0x0401 shows as 1025 because the fixture sets g_showIdsHex to 0.
            EXPECT_EQ(e.optionsA.GetItemText(cards::IDC_OPT_PID_FILTER1), "0100");
            EXPECT_EQ(e.optionsA.GetItemText(IDC_TO_TS_ID), "1025");
        });
        EXPECT_EQ(c.U16(CardRecord::kDecoderPids), 0x100) << type;
        if (type == 120) {
            EXPECT_EQ(c.U16(CardRecord::kExtraPids), 0x100);
            EXPECT_EQ(c.U16(CardRecord::kExtraPids + 2), 0x200);
        }
        EXPECT_EQ(g_project.U8(ProjectBlock::kNitOptions), 0x05) << type;
        EXPECT_EQ(g_project.I32(ProjectBlock::kNetworkId), 0x4321) << type;
        EXPECT_EQ(c.U16(CardRecord::kTsId), 0x0401) << type;
        EXPECT_EQ(c.U16(CardRecord::kTsIdB), 0) << type;   // channel B reports no signal
        // Types 121 and 123 keep a remap list of their own, read per channel.
        const std::vector<int> subs = SubCommands(unit.cards[0]);
        EXPECT_EQ(std::count(subs.begin(), subs.end(), 0x6C), type == 121 ? 2 : 0) << type;
    }
}

// Holds the key A once the card has been read a number of times.
class KeyAfterReads : public sim::StreamCard {
public:
    explicit KeyAfterReads(int reads) : left_(reads) {}
    sim::Reply Command(sim::SimCard& card, const sim::Request& rq) override {
        // With 3 the counter runs 2, 1, 0, so the key goes down during the third read, which is
        // still answered normally. Later reads take the counter below zero and never press the key
        // again, so a test can release it for good. The count passed in must be at least 1.
        if (rq.command == CmdReadCard && --left_ == 0) sys::SetKeyHeldOverride('A', true);
        return StreamCard::Command(card, rq);
    }

private:
    int left_;
};

TEST_F(TwinSheetTest, ContinuousTestRepeatsTheReadUntilAIsHeld) {
    // Replaces the simulated family for type 120 only. State(slot) still asks the fixture's own
    // StreamCard, so this test relies on the request log instead.
    headEnd.SetCardFamily({120}, std::make_shared<KeyAfterReads>(3));
    Programmable(0, 120);
    g_continuousTest = 1;
    Run<Sheet>(0, [](Sheet& e) {
        e.Read();
        EXPECT_EQ(e.GetItemText(cards::IDC_CARD_PHASE), QString());
    });
    EXPECT_EQ(CountCommand(CmdReadCard), 3);
    EXPECT_EQ(CountCommand(CmdReadCardIdentity), 1);   // the identity is asked once

    // Without the mode one read.
    sys::ClearKeyOverrides();
    g_continuousTest = 0;
    headEnd.requests.clear();
    Run<Sheet>(0, [](Sheet& e) { e.Read(); });
    EXPECT_EQ(CountCommand(CmdReadCard), 1);
}

}  // namespace
