// The transmodulator editor's frame and hardware page against the simulated
// head end, opened through the planning window's dispatch.
#include "cards/tsproc/Karte_Quad_TC_Sheet.h"

#include <cstring>
#include <functional>

#include "bus/BusTypes.h"
#include "bus/XmlSection.h"
#include "cards/common/CardEditorFrame.h"
#include "planning/CardEditorDispatch.h"
#include "planning/TimerId.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "platform/ui/MenuTemplate.h"
#include "sim/XmlTransmodulatorCard.h"

namespace {

using S = CardStreamRecord;
using O = TcOutputEntry;
using Sheet = Karte_Quad_TC_Sheet;

const QString kNotAnswering = QStringLiteral("Diese Karte ist nicht ansprechbar!");
const QString kAdoptQuestion = QStringLiteral("Der ausgewählte Kartentyp entspricht nicht\ndem installierten Kartentyp!");
const QString kMismatch = QStringLiteral("Der ausgewählte Kartentyp entspricht nicht dem installierten Kartentyp!");

class TcSheetTest : public planningtest::HeadEndTest {
protected:
    TcSheetTest() {
        // The editor is not yet registered at start; the tests open it through the dispatch.
        planning::RegisterCardEditor("Karte_Quad_TC_Sheet", [] { return std::make_unique<Sheet>(); });
        g_rereadCard = 0;
        Open();
    }
    ~TcSheetTest() override {
        planning::RegisterCardEditor("Karte_Quad_TC_Sheet", nullptr);
        g_rereadCard = 0;
    }

    CardRecord& Prepare(int slot, int planned, int installed) {
        CardRecord& c = Plan(0, slot, planned);
        c.SetAnsi(CardRecord::kOutputChannel, "K 21");
        CardStream(0, slot).Clear();
        unit.cards[static_cast<size_t>(slot)] = sim::SimCard();
        if (installed) unit.InsertCard(slot, static_cast<uint8_t>(installed));
        family->State(1, slot) = {};
        headEnd.requests.clear();
        return c;
    }
    void NextRun(std::function<void(Sheet&)> fn) {
        desktop.OnModal<Sheet>(Sheet::kResource, [fn](Sheet& e) {
            fn(e);
            if (e.IsModalRunning()) e.EndDialog(ui::IDCANCEL);
        });
    }
    void Details(int slot) {
        dlg.OpenCardEditor(slot + 1);
        Deliver();
    }
    static void ExpectIdle(Sheet& e) {
        EXPECT_EQ(e.GetItemText(cards::IDC_CARD_PHASE), QString());
        EXPECT_EQ(e.Progress(cards::IDC_CARD_PROGRESS).GetPos(), 0);
    }
    int SpeedCode() { return unit.Register(0xF0)[0]; }

    std::shared_ptr<sim::XmlTransmodulatorCard> family = sim::XmlTransmodulatorCard::Install(headEnd);
};

TEST_F(TcSheetTest, OpeningFillsTheSoundCarriersAndClearsTheOnlineIds) {
    Prepare(2, 203, 203);
    S& s = CardStream(0, 2);
    const double kept = 6.0;
    std::memcpy(s.At(TcOutput(1) + O::kAudio1CarrierFrequency), &kept, sizeof kept);
    for (size_t at : {size_t{0x08}, size_t{0x10}, size_t{0x18}, size_t{0x20}}) s.SetU32(at, 0x12345678);
    s.SetU32(0x0c, 7);   // the TS-ID entries' neighbours stay
    NextRun([&](Sheet& e) {
        EXPECT_EQ(e.GetWindowText(), "Detaileinstellungen der 3. Einsteckkarte");
        EXPECT_FALSE(e.Item(1311)->IsVisible());
        EXPECT_TRUE(e.Item(IDC_TC_STATUS_REFRESH)->IsVisible());
        EXPECT_TRUE(e.HasTimer(TiCardRefresh));
    });
    Details(2);
    for (int o = 0; o < 4; ++o) {
        SCOPED_TRACE(o);
        double first = 0, second = 0;
        std::memcpy(&first, s.At(TcOutput(o) + O::kAudio1CarrierFrequency), sizeof first);
        std::memcpy(&second, s.At(TcOutput(o) + O::kAudio2CarrierFrequency), sizeof second);
        EXPECT_EQ(first, o == 1 ? 6.0 : 5.5);
        if (o != 1) {
            EXPECT_EQ(second, 5.7421875);
            EXPECT_EQ(s.I32(TcOutput(o) + O::kAudio1CarrierLevel), -130);
            EXPECT_EQ(s.I32(TcOutput(o) + O::kAudio2CarrierLevel), -200);
        }
    }
    for (size_t at : {size_t{0x08}, size_t{0x10}, size_t{0x18}, size_t{0x20}}) EXPECT_EQ(s.U32(at), 0u);
    EXPECT_EQ(s.U32(0x0c), 7u);
}

TEST_F(TcSheetTest, HardwarePageByType) {
    struct Case {
        int type;
        uint8_t options;
        const char* tuner;
        bool rowsCD, ci, ac3;
        uint8_t stored;
    } cases[] = {
        {204, 0x00, "DVB-CT2", false, false, false, 0x00},
        {200, 0xA0, "DVB-S2", true, false, false, 0x00},   // no options on four-input cards
        {203, 0xA0, "DVB-S2", false, true, true, 0xA0},
        {203, 0xFF, "DVB-S2", false, true, true, 0xA0},    // only bits 7 and 5 survive
        {205, 0x20, "DVB-CT2", false, false, true, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << int(c.options));
        Prepare(0, c.type, c.type);
        CardStream(0, 0).SetU8(S::kStreamOptions, c.options);
        NextRun([&](Sheet& e) {
            Karte_Quad_TC_Hardware& p = e.hardware;
            ASSERT_TRUE(p.IsPageCreated());
            for (int id : {IDC_TC_TUNER_A, IDC_TC_TUNER_B, IDC_TC_TUNER_C, IDC_TC_TUNER_D}) {
                EXPECT_EQ(p.Combo(id).GetLBText(p.Combo(id).GetCurSel()), c.tuner) << id;
                EXPECT_FALSE(p.Item(id)->IsEnabled());
            }
            for (int id : {IDC_TC_TUNER_C, IDC_TC_TUNER_C_LABEL, IDC_TC_TUNER_D, IDC_TC_TUNER_D_LABEL})
                EXPECT_EQ(p.Item(id)->IsVisible(), c.rowsCD) << id;
            EXPECT_EQ(p.IsButtonChecked(IDC_TC_CI), c.ci);
            EXPECT_EQ(p.IsButtonChecked(IDC_TC_AC3), c.ac3);
            e.OnOK();
        });
        Details(0);
        EXPECT_EQ(CardStream(0, 0).U8(S::kStreamOptions), c.stored);
    }
}

TEST_F(TcSheetTest, ReadTakesTheXmlDocumentsTheRecordAndTheStatus) {
    Prepare(1, 200, 200);
    unit.cards[1].identity = {200, 0x02, 0x10, 0, 0};
    // What the card keeps: a tuned input 3.
    family->State(1, 1).sections["<input num=\"3\">"] = "<tp_name>Astra 1</tp_name>\n";
    NextRun([&](Sheet& e) {
        e.Read();
        ExpectIdle(e);
        EXPECT_EQ(e.GetItemText(cards::kFrame212.version), "02.10");
    });
    Details(1);
    EXPECT_EQ(CountCommand(CmdReadCard), 1);
    EXPECT_EQ(CountCommand(CmdReadCardStatus), 1);
    // The four-input card's sections: inputs 1-4 among them.
    bool input4 = false;
    for (const std::string& d : family->State(1, 1).documents)
        input4 = input4 || (d.find("<read>") != std::string::npos && d.find("<input num=\"4\">") != std::string::npos);
    EXPECT_TRUE(input4);
    EXPECT_EQ(CardStream(0, 1).Text(ExtraInputName(2)), "Astra 1");
    EXPECT_EQ(SpeedCode(), 0);   // back at 19,200 baud
}

TEST_F(TcSheetTest, FailingXmlReadLeavesTheBusAt19200) {
    Prepare(0, 203, 203);
    family->refuseBlocks = 1;
    desktop.AllowMessageBox(QStringLiteral("Funktion wiederholen?"), ui::IDNO);
    NextRun([&](Sheet& e) {
        e.Read();
        ExpectIdle(e);
    });
    Details(0);
    EXPECT_EQ(CountCommand(CmdReadCard), 0);
    EXPECT_EQ(SpeedCode(), 0);
}

TEST_F(TcSheetTest, AnotherInstalledTypeIsAdoptedOnReadAndRefusedOnProgram) {
    Prepare(0, 198, 203);
    NextRun([&](Sheet& e) {
        e.Read();
        EXPECT_FALSE(e.IsModalRunning());
        EXPECT_EQ(g_rereadCard, 1);
    });
    desktop.ExpectMessageBox(kAdoptQuestion, ui::IDYES);
    // The editor of the adopted type reads on its first tick.
    NextRun([&](Sheet& e) {
        e.OnTimer(TiCardRefresh);
        EXPECT_EQ(g_rereadCard, 0);
        EXPECT_EQ(CountCommand(CmdReadCard), 1);
    });
    Details(0);
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), 203);

    Prepare(2, 198, 203);
    NextRun([&](Sheet& e) {
        e.Program();
        ExpectIdle(e);
    });
    desktop.ExpectMessageBox(kMismatch, QStringLiteral("3. Einsteckkarte"));
    Details(2);
    EXPECT_EQ(CountCommand(CmdWriteCard), 0);
    EXPECT_TRUE(family->State(1, 2).documents.empty());
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(TcSheetTest, CardThatDoesNotAnswerGivesOneMessage) {
    for (bool program : {false, true}) {
        SCOPED_TRACE(program);
        Prepare(0, 203, 203);
        unit.cards[0].notAnswering = true;
        NextRun([&](Sheet& e) {
            program ? e.Program() : e.Read();
            ExpectIdle(e);
        });
        desktop.ExpectMessageBox(kNotAnswering, QStringLiteral("Information!"));
        Details(0);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

TEST_F(TcSheetTest, ProgramSendsTheDocumentThenPollsUntilTheOutputsRun) {
    struct Case {
        int type, busyReads;
        bool outputsOff;
        int rounds;
        uint32_t waitMs;
    } cases[] = {
        {203, 2, false, 3, 2000 + 3000 + 2000},
        {198, 10, false, 5, 2000 + 3000},   // at most five rounds
        {198, 10, true, 1, 2000 + 3000},    // outputs switched off do not count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.busyReads);
        CardRecord& card = Prepare(0, c.type, c.type);
        if (c.outputsOff) {
            card.SetU8(CardRecord::kFlags, 0x10);
            card.SetU8(CardRecord::kFlagsB, 0x10);
        } else {
            CardStream(0, 0).SetU16(S::OutputFlags(2), 1);
        }
        family->busyReadsAfterWrite = c.busyReads;
        uint32_t elapsed = 0;
        int rounds = 0;
        NextRun([&](Sheet& e) {
            const uint32_t start = clock.Now();
            e.Program();
            elapsed = clock.Now() - start;
            rounds = e.statusRounds;
            EXPECT_TRUE(e.camResetRequested);
            ExpectIdle(e);
        });
        Details(0);
        EXPECT_EQ(rounds, c.rounds);
        EXPECT_EQ(CountCommand(CmdReadCardStatus), c.rounds);
        EXPECT_EQ(CountCommand(CmdWriteCard), 1);
        EXPECT_GE(elapsed, c.waitMs + 1000u * c.rounds);
        EXPECT_LT(elapsed, c.waitMs + 1000u * c.rounds + 1000u);
        bool decoder = false;
        for (const std::string& d : family->State(1, 0).documents)
            decoder = decoder || (d.find("<write>") != std::string::npos && d.find("<decoder num=\"2\">") != std::string::npos);
        EXPECT_TRUE(decoder);
        EXPECT_EQ(SpeedCode(), 0);
    }
}

TEST_F(TcSheetTest, StatusRefreshAndXmlTestFile) {
    Prepare(0, 203, 203);
    unit.cards[0].status = {0x02, 0x00, 0, 0};
    const QString path = dir.Write("probe.xml", QByteArray("<?xml version=\"1.0\"?>\n<write>\n</write>\n"));
    NextRun([&](Sheet& e) {
        e.ButtonItem(IDC_TC_STATUS_REFRESH).Click();
        ExpectIdle(e);
        EXPECT_EQ(CountCommand(CmdReadCardStatus), 1);
        EXPECT_EQ(g_unitStatus[0].U8(UnitStatusRecord::kInputStatus), 0x02);
        // Alt+T through the editor's accelerator table.
        e.SendNotify(ID_XML_TEST_FILE, ui::Notify::Clicked);
        ExpectIdle(e);
    });
    desktop.ExpectFileDialog(path);
    desktop.ExpectMessageBox(QStringLiteral("XML-Testdaten erfolgreich übertragen!"), QStringLiteral("Information"),
                             ui::MB_OK | ui::MB_ICONINFORMATION);
    Details(0);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    ASSERT_EQ(family->State(1, 0).documents.size(), 1u);
    const ui::AcceleratorTable* keys = ui::FindAccelerators(IDR_KARTE_QUAD_TC_KEYS);
    ASSERT_NE(keys, nullptr);
    bool altT = false;
    for (const ui::Accelerator& a : keys->entries)
        altT = altT || (a.id == ID_XML_TEST_FILE && a.key == QKeySequence(QStringLiteral("Alt+T")));
    EXPECT_TRUE(altT);
}

}  // namespace
