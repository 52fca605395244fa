// The transmodulator editor's frame and hardware page against the simulated
// head end, opened through the planning window's dispatch.
#include "cards/tsproc/Karte_Quad_TC_Sheet.h"
#include "cards/tsproc/TcEncodings.h"
#include "cards/tsproc/TcServiceReader.h"
#include "cards/tsproc/TsProcEditors.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <cstring>
#include <functional>

#include "bus/BusTypes.h"
#include "bus/XmlSection.h"
#include "cards/common/CardEditorFrame.h"
#include "planning/CardEditorDispatch.h"
#include "planning/TimerId.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "model/Bcd.h"
#include "platform/ui/MenuTemplate.h"
#include "satellite/ProgramLists.h"
#include "sim/XmlTransmodulatorCard.h"
#include "harness/CardRecordsSnapshot.h"
#include "harness/TypeText.h"

namespace {

using S = CardStreamRecord;
using O = TcOutputEntry;
using Sheet = Karte_Quad_TC_Sheet;

const QString kNotAnswering = QStringLiteral("Diese Karte ist nicht ansprechbar!");
// The same sentence as kMismatch except for the line break. The tests expect this one when reading
// meets another installed type, where Yes adopts that type, and kMismatch when programming does,
// where nothing is sent to the card. Keep the two texts apart.
const QString kAdoptQuestion = QStringLiteral("Der ausgewählte Kartentyp entspricht nicht\ndem installierten Kartentyp!");
const QString kMismatch = QStringLiteral("Der ausgewählte Kartentyp entspricht nicht dem installierten Kartentyp!");

// Runs the editor on a simulated head end. A test calls Prepare to set up plan and card, hands its
// checks to NextRun, adds the message boxes it expects and then calls Details, which opens the
// editor and runs those checks inside it. What the editor stored is checked after Details returns.
class TcSheetTest : public planningtest::HeadEndTest {
protected:
    TcSheetTest() {
        // The library's registration at start; the tests open the editor through the dispatch.
        RegisterTsProcEditors();
        // A global that a read sets when it adopts another card type and the next editor's timer
        // consumes. It is cleared here and in the destructor, because a request left over from one
        // test would make the first editor of the next one read its card.
        g_rereadCard = 0;
        Open();
    }
    ~TcSheetTest() override { g_rereadCard = 0; }

    // `planned` is the type in the project and `installed` the type in the simulated slot;
    // different values give a type mismatch, and 0 leaves the slot empty. A loop calls this once
    // per case, so everything the previous case left behind has to be reset here.
    CardRecord& Prepare(int slot, int planned, int installed) {
        CardRecord& c = Plan(0, slot, planned);
        c.SetAnsi(CardRecord::kOutputChannel, "K 21");
        CardStream(0, slot).Clear();
        // A fresh card drops a scripted status, identity or notAnswering from an earlier case.
        // Tests therefore script the card after Prepare, not before it.
        unit.cards[static_cast<size_t>(slot)] = sim::SimCard();
        if (installed) unit.InsertCard(slot, static_cast<uint8_t>(installed));
        // Unit 0 of the project is addressed as 1 on the simulated bus, hence State(1, slot) next
        // to Plan(0, slot). This forgets the XML documents, sections and speed codes of the case
        // before.
        family->State(1, slot) = {};
        // Cleared last, so that a test counts the commands of its own run: the programming test
        // expects exactly one CmdWriteCard in each pass of its loop.
        headEnd.requests.clear();
        return c;
    }
    // Supplies the body of the next editor that opens. If fn leaves the editor open it is ended
    // with Cancel, otherwise the modal loop would not return. Two calls in a row serve two editors
    // in that order, as the adoption test needs. fn is copied, but what it captures by reference
    // must live until Details has returned.
    void NextRun(std::function<void(Sheet&)> fn) {
        desktop.OnModal<Sheet>(Sheet::kResource, [fn](Sheet& e) {
            fn(e);
            if (e.IsModalRunning()) e.EndDialog(ui::IDCANCEL);
        });
    }
    // The planning window counts cards from 1, so slot 2 is passed as 3 and the editor's title
    // names the 3rd card. The body given to NextRun runs inside this call, so NextRun and the
    // expected boxes must come first.
    void Details(int slot) {
        dlg.OpenCardEditor(slot + 1);
        Deliver();
    }
    // After an operation, successful or not, the phase text must be empty and the progress bar
    // back at 0. The failing paths check this too, since an early return is where the cleanup is
    // easily lost.
    static void ExpectIdle(Sheet& e) {
        EXPECT_EQ(e.GetItemText(cards::IDC_CARD_PHASE), QString());
        EXPECT_EQ(e.Progress(cards::IDC_CARD_PROGRESS).GetPos(), 0);
    }
    // The first byte of register 0xF0 holds the bus speed code: 0 stands for 19,200 baud, and the
    // service reader's test sees 6 for 115,200. Tests compare with 0 to show that an operation put
    // the speed back.
    int SpeedCode() { return unit.Register(0xF0)[0]; }

    // Default member initialisers run after the base class is built and before the constructor
    // body, so the simulated head end already exists here and the card family is in place when
    // Open runs.
    std::shared_ptr<sim::XmlTransmodulatorCard> family = sim::XmlTransmodulatorCard::Install(headEnd);
};

TEST_F(TcSheetTest, OpeningFillsTheSoundCarriersAndClearsTheOnlineIds) {
    Prepare(2, 203, 203);
    S& s = CardStream(0, 2);
    // Output 1 gets a first carrier other than the default 5.5, which marks it as already set up.
    // Opening must leave it at 6.0 while the empty outputs are filled.
    const double kept = 6.0;
    std::memcpy(s.At(TcOutput(1) + O::kAudio1CarrierFrequency), &kept, sizeof kept);
    // Four words, 8 bytes apart. The word at 0x0c lies between the first two and shows that
    // clearing works word by word and not over the whole range.
    for (size_t at : {size_t{0x08}, size_t{0x10}, size_t{0x18}, size_t{0x20}}) s.SetU32(at, 0x12345678);
    s.SetU32(0x0c, 7);   // the TS-ID entries' neighbours stay
    NextRun([&](Sheet& e) {
        EXPECT_EQ(e.GetWindowText(), "Detaileinstellungen der 3. Einsteckkarte");
        EXPECT_FALSE(e.Item(1311)->IsVisible());
        EXPECT_TRUE(e.Item(IDC_TC_STATUS_REFRESH)->IsVisible());
        EXPECT_TRUE(e.HasTimer(TiCardRefresh));
    });
    Details(2);
    // The 203 is a two-output card, yet the defaults go into all four output blocks of the record,
    // so the loop covers outputs 2 and 3 as well.
    for (int o = 0; o < 4; ++o) {
        SCOPED_TRACE(o);
        double first = 0, second = 0;
        std::memcpy(&first, s.At(TcOutput(o) + O::kAudio1CarrierFrequency), sizeof first);
        std::memcpy(&second, s.At(TcOutput(o) + O::kAudio2CarrierFrequency), sizeof second);
        EXPECT_EQ(first, o == 1 ? 6.0 : 5.5);
        if (o != 1) {
            // Exact comparison of doubles is fine here: 5.7421875 is 5 + 95/128 and 5.5 is 5 +
            // 1/2, both of which a double holds without rounding.
            EXPECT_EQ(second, 5.7421875);
            // For output 1 just the first carrier is checked; the test makes no statement about
            // the other sound values of an output that was already set up.
            EXPECT_EQ(s.I32(TcOutput(o) + O::kAudio1CarrierLevel), -130);
            EXPECT_EQ(s.I32(TcOutput(o) + O::kAudio2CarrierLevel), -200);
        }
    }
    for (size_t at : {size_t{0x08}, size_t{0x10}, size_t{0x18}, size_t{0x20}}) EXPECT_EQ(s.U32(at), 0u);
    EXPECT_EQ(s.U32(0x0c), 7u);
}

// Takes the option byte through the page and back. Bit 7 (0x80) ticks the CI box and bit 5 (0x20)
// the AC-3 box, so 0xA0 ticks both and 0x20 AC-3 alone. OK rebuilds the byte from these two: 0xFF
// comes back as 0xA0, and type 200 stores 0 whatever was there.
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
        CardRecord& card = Prepare(0, c.type, c.type);
        CardStream(0, 0).SetU8(S::kStreamOptions, c.options);
        // Outputs switched off: their empty frequencies pass the check of 204 and 205.
        card.SetU8(CardRecord::kFlags, 0x10);
        // The flag works in reverse: bit 0x10 set means the output is off. Both outputs need it,
        // or OK would refuse the empty frequencies of 204 and 205 and the editor would stay open.
        card.SetU8(CardRecord::kFlagsB, 0x10);
        NextRun([&](Sheet& e) {
            Karte_Quad_TC_Hardware& p = e.hardware;
            ASSERT_TRUE(p.IsPageCreated());
            // The tuner lists of C and D are filled with the same text even where their rows are
            // hidden. The four lists stay disabled because they display what the card type has and
            // offer no choice.
            for (int id : {IDC_TC_TUNER_A, IDC_TC_TUNER_B, IDC_TC_TUNER_C, IDC_TC_TUNER_D}) {
                EXPECT_EQ(p.Combo(id).GetLBText(p.Combo(id).GetCurSel()), c.tuner) << id;
                EXPECT_FALSE(p.Item(id)->IsEnabled());
            }
            for (int id : {IDC_TC_TUNER_C, IDC_TC_TUNER_C_LABEL, IDC_TC_TUNER_D, IDC_TC_TUNER_D_LABEL})
                EXPECT_EQ(p.Item(id)->IsVisible(), c.rowsCD) << id;
            EXPECT_EQ(p.IsButtonChecked(IDC_TC_CI), c.ci);
            EXPECT_EQ(p.IsButtonChecked(IDC_TC_AC3), c.ac3);
            // OK is needed for the check on the stored byte: a body that merely returned would
            // have its editor cancelled by NextRun.
            e.OnOK();
        });
        Details(0);
        EXPECT_EQ(CardStream(0, 0).U8(S::kStreamOptions), c.stored);
    }
}

// A read fetches three things: the XML sections, the card record and the status. Each leaves its
// own trace to check: the documents sent, one CmdReadCard and one CmdReadCardStatus.
TEST_F(TcSheetTest, ReadTakesTheXmlDocumentsTheRecordAndTheStatus) {
    Prepare(1, 200, 200);
    // The second and third byte are the version and are shown as two hexadecimal digits each: 0x02
    // and 0x10 appear as "02.10".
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
    // The read may be spread over several documents, so it is enough that one of them is a read
    // request naming input 4. A two-input card's set of sections would not contain it.
    for (const std::string& d : family->State(1, 1).documents)
        input4 = input4 || (d.find("<read>") != std::string::npos && d.find("<input num=\"4\">") != std::string::npos);
    EXPECT_TRUE(input4);
    // The XML numbers inputs from 1 and the record from 0, so the name sent for input num="3" is
    // found at index 2, in the stream record and not in the card record.
    EXPECT_EQ(CardStream(0, 1).Text(ExtraInputName(2)), "Astra 1");
    EXPECT_EQ(SpeedCode(), 0);   // back at 19,200 baud
}

TEST_F(TcSheetTest, ReadMatchesTheInputsByNameAmongTheDvbPrograms) {
    CardRecord& c = Prepare(0, 198, 198);
    // The card answers input A at 1250 MHz on SAT input 1.
    c.SetBcd(CardRecord::kInputFrequency, IntToBcdWord(1250));
    // The card's payload mirrors the card record from the type byte on. Copying it from index 1
    // makes the card answer with the planned values, frequency included, while byte 0 keeps the
    // type that InsertCard put there. Without the copy the read would replace the 1250 just set.
    for (size_t i = 1; i < unit.cards[0].payload.size(); ++i) unit.cards[0].payload[i] = c.U8(CardRecord::kCardType + i);
    // The braces zero the entry, so the fields not set below are empty. The global list takes the
    // raw pointer, and FreeProgramLists at the end of the test releases it.
    auto* dvb = new ProgramListEntry{};
    std::strcpy(dvb->name, "Das Erste HD");
    // The program lies 2 MHz away from the 1250 MHz the card answers and must still be matched:
    // tuned and listed frequency need not be equal.
    std::strcpy(dvb->ifFrequency, "1252");
    std::strcpy(dvb->tsId, "1019");
    std::strcpy(dvb->onId, "1");
    dvb->kind = kProgramDvbS2;
    g_programLists[0][g_programListCounts[0]++] = dvb;
    // The editor is not closed with OK, and yet the record is expected to have the name and the
    // ids: what a read finds goes straight into the record.
    NextRun([](Sheet& e) { e.Read(); });
    Details(0);
    // A digital match takes the program's name and its ids.
    EXPECT_EQ(c.Ansi(CardRecord::kName), "Das Erste HD");
    // The program list keeps its ids as text and the card record as numbers, so "1019" has to
    // arrive as 1019.
    EXPECT_EQ(c.U16(CardRecord::kTsId), 1019);
    EXPECT_EQ(c.U16(CardRecord::kOnId), 1);
    // The lists are global. Entries left in them could be matched by a later test's read.
    FreeProgramLists(0);
}

TEST_F(TcSheetTest, OpensOnTheInputPageAndKeepsTheProgramNamesOfBothPackages) {
    for (int type : {198, 200, 201, 206}) {
        SCOPED_TRACE(type);
        CardRecord& c = Prepare(0, type, type);
        // Fills every name of both packages with a text of its own, so that a label written into
        // the wrong entry shows up as one changed name instead of going unnoticed.
        for (int i = 0; i < CardRecord::kProgramNameCount; ++i) {
            c.SetAnsi(CardRecord::kProgramNames.Entry(i), QStringLiteral("A%1").arg(i).toStdString());
            c.SetAnsi(CardRecord::kProgramNamesB.Entry(i), QStringLiteral("B%1").arg(i).toStdString());
        }
        // Outputs B1 and B2 on raster channels: their labels go to the stream record only.
        S& s = CardStream(0, 0);
        // Frequencies are four BCD digits in tenths of a MHz, so 4792 is 479,2 MHz, which the
        // raster calls K 22. Output 2 must therefore get the label "K 22" when the page is stored.
        s.SetBcd(TcOutput(2) + O::kPictureCarrier, IntToBcdWord(4792));
        s.SetBcd(TcOutput(3) + O::kPictureCarrier, IntToBcdWord(4872));
        NextRun([](Sheet& e) {
            EXPECT_EQ(e.Sheet().GetActiveIndex(), 1);
            e.OnOK();
        });
        Details(0);
        for (int i = 0; i < CardRecord::kProgramNameCount; ++i) {
            EXPECT_EQ(c.Ansi(CardRecord::kProgramNames.Entry(i)), QStringLiteral("A%1").arg(i).toStdString());
            EXPECT_EQ(c.Ansi(CardRecord::kProgramNamesB.Entry(i)), QStringLiteral("B%1").arg(i).toStdString());
        }
        // The field is built on the spot: five bytes at the start of output 2's program names in
        // the stream record. The label belongs there, and the loop above has shown that it did not
        // also land in the card record's names.
        EXPECT_EQ(s.Ansi(TextField{static_cast<uint32_t>(S::OutputPrograms(2)), 5}), "K 22");
    }
}

TEST_F(TcSheetTest, FailingXmlReadLeavesTheBusAt19200) {
    Prepare(0, 203, 203);
    // One refused block is enough to end the read, because the question whether to repeat is
    // answered with No. A Yes would send the block again and the read would go on.
    family->refuseBlocks = 1;
    // Allowed rather than expected: the test does not insist on the question, it just has an
    // answer ready. What it checks is the state afterwards.
    desktop.AllowMessageBox(QStringLiteral("Funktion wiederholen?"), ui::IDNO);
    NextRun([&](Sheet& e) {
        e.Read();
        ExpectIdle(e);
    });
    Details(0);
    // The XML part comes before the card record, so a failure there means that CmdReadCard is
    // never sent.
    EXPECT_EQ(CountCommand(CmdReadCard), 0);
    EXPECT_EQ(SpeedCode(), 0);
}

TEST_F(TcSheetTest, AnotherInstalledTypeIsAdoptedOnReadAndRefusedOnProgram) {
    // The plan says 198 and the slot holds a 203. Reading may change the plan to fit the card,
    // whereas programming must not touch a card of another type.
    Prepare(0, 198, 203);
    NextRun([&](Sheet& e) {
        e.Read();
        // After the Yes the editor closes itself, since its pages were built for the old type. The
        // global carries the request to the editor that opens next, as slot + 1, which is 1 for
        // slot 0.
        EXPECT_FALSE(e.IsModalRunning());
        EXPECT_EQ(g_rereadCard, 1);
    });
    desktop.ExpectMessageBox(kAdoptQuestion, ui::IDYES);
    // The editor of the adopted type reads on its first tick.
    NextRun([&](Sheet& e) {
        // The tick is called by hand instead of waiting for the timer. The request is cleared as
        // it is taken, so later ticks do not read again. One CmdReadCard in total also shows that
        // the first editor saw the mismatch before it read the record.
        e.OnTimer(TiCardRefresh);
        EXPECT_EQ(g_rereadCard, 0);
        EXPECT_EQ(CountCommand(CmdReadCard), 1);
    });
    Details(0);
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), 203);

    // The second half uses another slot, so its counts and its title "3. Einsteckkarte" do not
    // depend on the card adopted above.
    Prepare(2, 198, 203);
    NextRun([&](Sheet& e) {
        e.Program();
        ExpectIdle(e);
    });
    desktop.ExpectMessageBox(kMismatch, QStringLiteral("3. Einsteckkarte"));
    Details(2);
    EXPECT_EQ(CountCommand(CmdWriteCard), 0);
    // Neither the record nor an XML document went out, so the type is compared before the first
    // transfer. Moving that check further back would leave a foreign card half programmed.
    EXPECT_TRUE(family->State(1, 2).documents.empty());
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(TcSheetTest, CardThatDoesNotAnswerGivesOneMessage) {
    for (bool program : {false, true}) {
        SCOPED_TRACE(program);
        Prepare(0, 203, 203);
        // Set after Prepare, which puts a fresh, answering card into the slot. Reading and
        // programming must both end with the same single message and an idle frame.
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

// Programming writes once, waits, and then asks for the status until the active outputs run. With
// two busy answers the third round finds them running, so rounds is 3. With ten it stops after
// five rounds, and with the outputs off one round is enough because there is nothing to wait for.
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
            // Outputs 2 and 3 have their switch in the stream record, where bit 0 set means on,
            // the reverse of bit 0x10 in the card flags. With this one active, the poll of a 198
            // has an output of the second pair to wait for as well.
            CardStream(0, 0).SetU16(S::OutputFlags(2), 1);
        }
        family->busyReadsAfterWrite = c.busyReads;
        uint32_t elapsed = 0;
        int rounds = 0;
        NextRun([&](Sheet& e) {
            // Taken inside the editor and around Program alone, so the time needed for opening
            // does not count. The clock is the simulated one, which makes the limits below
            // repeatable.
            const uint32_t start = clock.Now();
            e.Program();
            elapsed = clock.Now() - start;
            rounds = e.statusRounds;
            // Programming leaves a request to reset the CAM display on the program page. It is
            // checked here because the page is gone once the editor closes.
            EXPECT_TRUE(e.programs.camResetRequest);
            ExpectIdle(e);
        });
        Details(0);
        EXPECT_EQ(rounds, c.rounds);
        EXPECT_EQ(CountCommand(CmdReadCardStatus), c.rounds);
        EXPECT_EQ(CountCommand(CmdWriteCard), 1);
        // The fixed waits plus one second per round, with less than a second of slack. For the 203
        // this is 7000 + 3 * 1000, so 10,000 to 10,999 ms; for the 198 with its outputs off it is
        // 5000 + 1000, so 6000 to 6999 ms.
        EXPECT_GE(elapsed, c.waitMs + 1000u * c.rounds);
        EXPECT_LT(elapsed, c.waitMs + 1000u * c.rounds + 1000u);
        bool decoder = false;
        // Looks for one document that is a write and contains decoder 2, so that the settings of
        // the second output are known to have been sent and not just those of the first.
        for (const std::string& d : family->State(1, 0).documents)
            decoder = decoder || (d.find("<write>") != std::string::npos && d.find("<decoder num=\"2\">") != std::string::npos);
        EXPECT_TRUE(decoder);
        EXPECT_EQ(SpeedCode(), 0);
    }
}

TEST_F(TcSheetTest, StatusRefreshAndXmlTestFile) {
    Prepare(0, 203, 203);
    // The first status byte belongs to input A. The refresh has to copy it into the unit's global
    // status record, where 0x02 is looked up below.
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
    // Exactly one document: the test file itself. The status refresh before it sends none.
    ASSERT_EQ(family->State(1, 0).documents.size(), 1u);
    const ui::AcceleratorTable* keys = ui::FindAccelerators(IDR_KARTE_QUAD_TC_KEYS);
    ASSERT_NE(keys, nullptr);
    bool altT = false;
    for (const ui::Accelerator& a : keys->entries)
        altT = altT || (a.id == ID_XML_TEST_FILE && a.key == QKeySequence(QStringLiteral("Alt+T")));
    EXPECT_TRUE(altT);
}

}  // namespace

namespace {

const QString kLevelNotice = QStringLiteral(
    "Die max. Differenz der HF-Pegel innerhalb\neines Kanalpaares beträgt 2 dB!\n\nDer HF-Pegel für Ausgang A2 wird "
    "angepasst!\n\nWeitere Hinweise unterdrücken?");
const QString kBadFrequency =
    QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig!\n\nGültige Eingaben: 47,0 bis 870,0 MHz");

TEST_F(TcSheetTest, OutputPageOfATwoOutputCardChecksItsFrequencies) {
    CardRecord& card = Prepare(0, 204, 204);
    // With output B off, the page must let a bad frequency stand there. The test switches B on
    // later, and the same text is then refused.
    card.SetU8(CardRecord::kFlagsB, 0x10);   // output B off
    NextRun([&](Sheet& e) {
        Karte_Quad_TC_Output& p = e.output;
        EXPECT_EQ(p.GetItemText(IDC_TCO_GROUP[0]), "Ausgang A");
        EXPECT_EQ(p.GetItemText(IDC_TCO_GROUP[1]), "Ausgang B");
        for (int id : {IDC_TCO_GROUP[2], IDC_TCO_CHANNEL[3], IDC_TCO_LEVEL[2], IDC_TCO_ACTIVE[3], IDC_TCO_FILTER_B4})
            EXPECT_FALSE(p.Item(id)->IsVisible()) << id;
        // On a two-output card the outputs are independent, so B's channel can be chosen. On a
        // four-output card the second of a pair follows the first and its list is disabled.
        EXPECT_TRUE(p.Item(IDC_TCO_CHANNEL[1])->IsEnabled());
        // Output A on at 46,9 MHz: refused, the editor stays open.
        Choose(p.Combo(IDC_TCO_CHANNEL[0]), "frei ");
        test::TypeText(p, IDC_TCO_FREQUENCY[0], QStringLiteral("46,9"));
        test::SetAsTyped(p, IDC_TCO_FREQUENCY[1], QStringLiteral("46,9"));   // B is off: not checked
        e.OnOK();
        EXPECT_TRUE(e.IsModalRunning());
        // The upper limit itself is valid, just as 47,0 is further down. Both ends of the range
        // belong to it, and 46,9 is the first value below it.
        test::TypeText(p, IDC_TCO_FREQUENCY[0], QStringLiteral("870,0"));
        p.CheckButton(IDC_TCO_ACTIVE[1], 1);
        test::SetAsTyped(p, IDC_TCO_FREQUENCY[1], QStringLiteral("46,9"));
        e.OnOK();
        EXPECT_TRUE(e.IsModalRunning());
        test::SetAsTyped(p, IDC_TCO_FREQUENCY[1], QStringLiteral("47,0"));
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    // The order matters: the first OK stops at output A. The second finds A valid and stops at B,
    // which has been switched on in between.
    desktop.ExpectMessageBox(kBadFrequency, QStringLiteral("Ausgang A"), ui::MB_OK | ui::MB_ICONINFORMATION);
    desktop.ExpectMessageBox(kBadFrequency, QStringLiteral("Ausgang B"), ui::MB_OK | ui::MB_ICONINFORMATION);
    Details(0);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    // Tenths of a MHz in four BCD digits: 870,0 becomes 0x8700, and 47,0 becomes 0x0470 with a
    // leading zero.
    EXPECT_EQ(card.Bcd(CardRecord::kOutputFrequency).value, 0x8700);
    EXPECT_EQ(card.Bcd(CardRecord::kOutputFrequencyB).value, 0x0470);
    EXPECT_EQ(card.U8(CardRecord::kFlagsB) & 0x10, 0);
}

// A page left or an input switched on stores the page; a refusal there
// stores nothing of it (output A before output B's check, input A's
// frequency before its rate's): after Escape both records are as they were.
TEST_F(TcSheetTest, ARefusalOnAPageLeftOrAnInputSwitchedStoresNothing) {
    // One way of storing a page other than OK. type_in brings the page to the front and types
    // values of which a later one is invalid; store then triggers the storing and must be met by
    // the refusal.
    struct Path {
        const char* name;
        int type;
        std::function<ui::PropertyPage&(Sheet&)> type_in;   // the page, with what it refuses typed
        std::function<void(Sheet&, ui::PropertyPage&)> store;
        QString refusal;
    };
    // Goes to page 1 from page 0 and to page 0 from the others, so the target always differs from
    // the current page. SetActivePage reports false when the page refuses to be left.
    auto leave = [](Sheet& e, ui::PropertyPage& p) {
        EXPECT_FALSE(e.Sheet().SetActivePage(e.Sheet().GetPageIndex(&p) == 0 ? 1 : 0));
    };
    // The frequency 1234 is valid and is checked before the rate 70,00, which is not. A page that
    // stored field by field would already have written the frequency when the rate is refused.
    auto rateAfterFrequency = [](Sheet& e) -> ui::PropertyPage& {
        Karte_Quad_TC_Input& p = e.twoInputs;
        e.Sheet().SetActivePage(e.Sheet().GetPageIndex(&p));
        test::TypeText(p, 1211, QStringLiteral("1234"));
        test::TypeText(p, 1214, QStringLiteral("70,00"));
        return p;
    };
    const QString badRate = QStringLiteral("Die eingegebene Eingangssymbolrate ist ungültig!");
    const Path paths[] = {
        {"output page left", 204,
         [this](Sheet& e) -> ui::PropertyPage& {
             Karte_Quad_TC_Output& p = e.output;
             e.Sheet().SetActivePage(e.Sheet().GetPageIndex(&p));
             Choose(p.Combo(IDC_TCO_CHANNEL[0]), "frei ");
             test::TypeText(p, IDC_TCO_FREQUENCY[0], QStringLiteral("600,0"));
             p.CheckButton(IDC_TCO_ACTIVE[1], 1);
             test::SetAsTyped(p, IDC_TCO_FREQUENCY[1], QStringLiteral("46,9"));
             return p;
         },
         leave, kBadFrequency},
        {"input page left", 203, rateAfterFrequency, leave, badRate},
        {"input B switched on", 203, rateAfterFrequency,
         [](Sheet&, ui::PropertyPage& p) { p.CheckItem(1764).Click(); }, badRate},
    };
    for (const Path& k : paths) {
        SCOPED_TRACE(k.name);
        CardRecord& card = Prepare(0, k.type, k.type);
        // Known values that differ from the ones typed: 0x1100 against 1234 for the input and
        // 0x4740 against 600,0 for the output. A partial store would therefore show as a changed
        // record.
        card.SetBcd(CardRecord::kInputFrequency, BcdWord{0x1100});
        card.SetBcd(CardRecord::kOutputFrequency, BcdWord{0x4740});
        CardStream(0, 0).SetU16(S::InputOptionWord(0), 1);   // input A on
        NextRun([&](Sheet& e) {
            ui::PropertyPage& p = k.type_in(e);
            // Taken after the typing, because bringing the page to the front leaves another one,
            // and that stores it. A snapshot made earlier would blame the refusal for this
            // legitimate change.
            const test::CardRecordsSnapshot before;
            // Expected from here on and not earlier, so the refusal has to come from the storing
            // and not from the typing.
            desktop.ExpectMessageBox(k.refusal);
            k.store(e, p);
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            EXPECT_EQ(e.Sheet().GetActivePage(), &p);
            e.EndDialog(ui::IDCANCEL);
            EXPECT_TRUE(before.CardUnchanged());
            EXPECT_TRUE(before.StreamUnchanged());
        });
        Details(0);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

// A typed output frequency holds what the store reads, five characters; a
// vision-carrier text the program sets from the raster stands whole.
TEST_F(TcSheetTest, OutputFrequencyTakesWhatTheStoreReads) {
    // The limit applies to typing: of "855,25" the sixth character is dropped and "855,2" remains,
    // while SetItemText puts the same six characters in whole. A limit enforced on every change of
    // the text would cut the raster's own frequencies.
    Prepare(0, 204, 204);
    NextRun([&](Sheet& e) {
        Karte_Quad_TC_Output& p = e.output;
        Choose(p.Combo(IDC_TCO_CHANNEL[0]), "frei ");
        test::TypeText(p, IDC_TCO_FREQUENCY[0], QStringLiteral("9999,9"));
        EXPECT_EQ(p.GetItemText(IDC_TCO_FREQUENCY[0]), "9999,");
        test::TypeText(p, IDC_TCO_FREQUENCY[0], QStringLiteral("855,25"));
        EXPECT_EQ(p.GetItemText(IDC_TCO_FREQUENCY[0]), "855,2");
        p.SetItemText(IDC_TCO_FREQUENCY[0], "855,25");
        EXPECT_EQ(p.GetItemText(IDC_TCO_FREQUENCY[0]), "855,25");
        e.EndDialog(ui::IDCANCEL);
    });
    Details(0);
}

TEST_F(TcSheetTest, OutputPagePartnerChannelFollowsTheRaster) {
    Prepare(0, 199, 199);
    NextRun([&](Sheet& e) {
        Karte_Quad_TC_Output& p = e.output;
        EXPECT_EQ(p.GetItemText(IDC_TCO_GROUP[0]), "Ausgang A1");
        EXPECT_TRUE(p.Item(IDC_TCO_FILTER_B4)->IsVisible());
        EXPECT_FALSE(p.Item(IDC_TCO_FILTER_B2)->IsVisible());
        // Output A2 is derived from A1 on a four-output card, so its channel cannot be chosen by
        // hand.
        EXPECT_FALSE(p.Item(IDC_TCO_CHANNEL[1])->IsEnabled());
        Choose(p.Combo(IDC_TCO_CHANNEL[0]), "S 20");
        // A channel from the raster gives the partner the next raster row and not a fixed
        // distance: S 20 at 294,2 leads to 303,2, which is 9 MHz further, and K 21 leads to K 22
        // at 479,2.
        EXPECT_EQ(p.GetItemText(IDC_TCO_FREQUENCY[0]), "294,2");
        EXPECT_EQ(p.GetItemText(IDC_TCO_FREQUENCY[1]), "303,2");
        Choose(p.Combo(IDC_TCO_CHANNEL[0]), "K 21");
        EXPECT_EQ(p.GetItemText(IDC_TCO_FREQUENCY[1]), "479,2");
        EXPECT_EQ(Selected(p.Combo(IDC_TCO_CHANNEL[1])), "K 22");
        // B1 typed by hand: B2 follows, on no raster row "frei ".
        Choose(p.Combo(IDC_TCO_CHANNEL[2]), "frei ");
        EXPECT_TRUE(p.Item(IDC_TCO_FREQUENCY[2])->IsEnabled());
        // No raster row applies to a typed frequency, so the partner gets a fixed step: 100,0
        // gives 107,0. Lower frequencies use 7 MHz and higher ones 8, as in 20,0 to 27,0 and 880,0
        // to 888,0 in a later test.
        p.SetItemText(IDC_TCO_FREQUENCY[2], "100,0");
        EXPECT_EQ(p.GetItemText(IDC_TCO_FREQUENCY[3]), "107,0");
        EXPECT_EQ(Selected(p.Combo(IDC_TCO_CHANNEL[3])), "frei ");
        e.OnOK();
    });
    Details(0);
    // The card record has room for two outputs. On a four-output card its B fields hold A2, while
    // B1 and B2 are stored in the stream record's output blocks 2 and 3.
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kOutputChannelB), "K 22");
    EXPECT_EQ(CardStream(0, 0).Bcd(TcOutput(3)).value, 0x1070);
}

// A1's typed 999,9 would put A2 at 1007,9, more than its four digits hold:
// A1 itself is refused with the range that keeps A2 readable, the focus stays
// in A1, and after "Abbrechen" nothing of it is stored.
TEST_F(TcSheetTest, ALeaderWhosePartnerCannotBeStoredIsRefusedItself) {
    CardRecord& card = Prepare(0, 199, 199);
    const BcdWord before = card.Bcd(CardRecord::kOutputFrequency);
    NextRun([&](Sheet& e) {
        Karte_Quad_TC_Output& p = e.output;
        e.Sheet().SetActivePage(&p);   // where the user types
        Choose(p.Combo(IDC_TCO_CHANNEL[0]), "frei ");
        test::TypeText(p, IDC_TCO_FREQUENCY[0], QStringLiteral("999,9"));
        // 999,9 + 8 is 1007,9, which needs five digits where the BCD field has four. The highest
        // leader with a partner that can be stored is 999,9 - 8 = 991,9, the upper limit named in
        // the message.
        EXPECT_EQ(p.GetItemText(IDC_TCO_FREQUENCY[1]), "1007,9");
        e.OnOK();
        EXPECT_TRUE(e.IsModalRunning());
        // The refused text is selected as a whole, so the next key typed replaces it. Focus and
        // selection belong on A1, because the partner's field cannot be edited.
        auto* edit = qobject_cast<QLineEdit*>(p.Item(IDC_TCO_FREQUENCY[0])->Widget());
        EXPECT_EQ(p.Widget()->focusWidget(), edit);
        EXPECT_EQ(edit->selectedText(), QStringLiteral("999,9"));
        e.OnCancel();
    });
    desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig!\n\nGültige Eingaben: 0,0 bis "
                                            "991,9 MHz"),
                             QStringLiteral("Ausgang A1"), ui::MB_OK | ui::MB_ICONINFORMATION);
    Details(0);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(card.Bcd(CardRecord::kOutputFrequency), before);
}

// A four-output card keeps no band on any output: active leaders typed below
// and above 47,0-870,0 MHz are stored as typed, and so are the partners
// derived from them.
TEST_F(TcSheetTest, FourOutputsAreStoredAsTypedOutsideTheBand) {
    CardRecord& card = Prepare(0, 199, 199);
    NextRun([&](Sheet& e) {
        Karte_Quad_TC_Output& p = e.output;
        e.Sheet().SetActivePage(&p);
        // With the outputs switched on, a check of the band would have to act. If they were off,
        // passing OK would prove nothing, since a frequency check skips outputs that are off.
        for (int o = 0; o < 4; ++o) p.CheckButton(IDC_TCO_ACTIVE[o], 1);
        Choose(p.Combo(IDC_TCO_CHANNEL[0]), "frei ");
        test::TypeText(p, IDC_TCO_FREQUENCY[0], QStringLiteral("20,0"));
        Choose(p.Combo(IDC_TCO_CHANNEL[2]), "frei ");
        test::TypeText(p, IDC_TCO_FREQUENCY[2], QStringLiteral("880,0"));
        EXPECT_EQ(p.GetItemText(IDC_TCO_FREQUENCY[1]), "27,0");
        EXPECT_EQ(p.GetItemText(IDC_TCO_FREQUENCY[3]), "888,0");
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    Details(0);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(card.Bcd(CardRecord::kOutputFrequency).value, 0x0200);
    EXPECT_EQ(card.Bcd(CardRecord::kOutputFrequencyB).value, 0x0270);
    EXPECT_EQ(CardStream(0, 0).Bcd(TcOutput(2)).value, 0x8800);
    EXPECT_EQ(CardStream(0, 0).Bcd(TcOutput(3)).value, 0x8880);
}

TEST_F(TcSheetTest, OutputPageKeepsLevelPairsWithin2dB) {
    Prepare(0, 198, 198);
    // List index 4 for A2, with A1 at 0. One step is half a dB and a higher index is a lower
    // level, so the permitted 2 dB are four steps and this start is just within them.
    Card(0, 0).SetU8(CardRecord::kPictureLevels + 1, 4);
    // As the program starts (each test begins so): the notice is not yet silenced.
    NextRun([&](Sheet& e) {
        Karte_Quad_TC_Output& p = e.output;
        ui::ComboBox& a1 = p.Combo(IDC_TCO_LEVEL[0]);
        ui::ComboBox& a2 = p.Combo(IDC_TCO_LEVEL[1]);
        EXPECT_EQ(a2.GetCurSel(), 4);
        // A1 at 10 and A2 at 4 are six steps apart, so A2 moves to 10 - 4 = 6. The output the user
        // changed keeps its value and its partner gives way.
        a1.SelectByUser(10);   // 3 dB below A2: A2 goes to 2 dB above A1, after the notice
        EXPECT_EQ(a2.GetCurSel(), 6);
        // Now A2 at 6 is too far below A1 at 0 and comes up to 4. The answer Yes to this second
        // notice switches the notice off, but not the adjustment.
        a1.SelectByUser(0);    // Yes silences the notice
        EXPECT_EQ(a2.GetCurSel(), 4);
        // The rule works in both directions: A2 at 31 pulls A1 to 31 - 4 = 27. After that, 29 is
        // two steps from 27 and moves nothing.
        a2.SelectByUser(31);   // no notice any more
        EXPECT_EQ(a1.GetCurSel(), 27);
        a2.SelectByUser(29);   // within 2 dB: nothing moves
        EXPECT_EQ(a1.GetCurSel(), 27);
        e.OnOK();
    });
    // Two notices for three adjustments. The first is answered No and so comes again, the second
    // Yes, after which the third adjustment happens silently.
    desktop.ExpectMessageBox(kLevelNotice, QStringLiteral("Information"), ui::MB_YESNO | ui::MB_ICONINFORMATION, ui::IDNO);
    desktop.ExpectMessageBox(kLevelNotice, QStringLiteral("Information"), ui::MB_YESNO | ui::MB_ICONINFORMATION, ui::IDYES);
    Details(0);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_FALSE(g_tcLevelPairNotice);
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kPictureLevels), 27);
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kPictureLevels + 1), 29);
}

TEST_F(TcSheetTest, OutputPageShowsAndStoresTheBlocks) {
    for (int type : {198, 206}) {
        SCOPED_TRACE(type);
        CardRecord& card = Prepare(0, type, type);
        S& s = CardStream(0, 0);
        // Output 0 set up: deviation 0 dB, second -20 dB; output 1 with values
        // outside the lists; outputs 2 and 3 empty (defaults).
        s.SetU8(TcOutput(0) + O::kAudioMode, 4);
        // The code for the deviation is the value in dB plus 20, so 20 shows 0,0 dB and 0 shows
        // -20,0 dB. An untouched output also has the code 0 here, yet it must show the default of
        // 0,0 dB, so a zero byte alone does not tell the two apart.
        s.SetU8(TcOutput(0) + O::kAudio1Deviation, 20);
        s.SetU8(TcOutput(0) + O::kAudio2Deviation, 0);
        s.SetU8(TcOutput(1) + O::kNorm, 5);
        s.SetU8(TcOutput(1) + O::kAudioMode, 9);
        s.SetU8(TcOutput(1) + O::kAudio1Deviation, 40);
        // Index 40 is beyond the end of the level list. The page falls back to the first entry,
        // and OK then writes 0.
        card.SetU8(CardRecord::kPictureLevels + 1, 40);
        // The byte is 0xA3. Its low four bits stay at 0x03, the high ones are written anew, and
        // 0x10 stays clear because output A1 is on.
        card.SetU8(CardRecord::kFlags, 0x03 | 0x20 | 0x80);   // SAT input bits and stray high bits
        // The word is 0xFF7E. OK sets bit 0 for the active output and clears bits 1 to 6, which
        // gives 0xFF01.
        s.SetU16(S::OutputFlags(0), 0xFF00 | 0x7E);
        NextRun([&](Sheet& e) {
            Karte_Quad_TC_Output& p = e.output;
            EXPECT_EQ(Selected(p.Combo(IDC_TCO_DEVIATION[0])), "  0,0 dB");
            EXPECT_EQ(Selected(p.Combo(IDC_TCO_DUAL_DEVIATION[0])), "- 20,0 dB");
            EXPECT_EQ(Selected(p.Combo(IDC_TCO_AUDIO_MODE[0])), "Auto-Mode");
            // Codes the lists lack show what a new output gets.
            EXPECT_EQ(p.Combo(IDC_TCO_NORM[1]).GetCurSel(), 0);
            EXPECT_EQ(Selected(p.Combo(IDC_TCO_AUDIO_MODE[1])), "Stereo");
            EXPECT_EQ(Selected(p.Combo(IDC_TCO_DEVIATION[1])), "  0,0 dB");
            EXPECT_EQ(p.Combo(IDC_TCO_LEVEL[1]).GetCurSel(), 0);
            for (int o : {2, 3}) {
                EXPECT_EQ(Selected(p.Combo(IDC_TCO_AUDIO_MODE[o])), "Stereo");
                EXPECT_EQ(Selected(p.Combo(IDC_TCO_DEVIATION[o])), "  0,0 dB");
            }
            e.OnOK();
        });
        Details(0);
        // ... and OK stores what they showed.
        EXPECT_EQ(s.U8(TcOutput(1) + O::kNorm), 0);
        EXPECT_EQ(s.U8(TcOutput(1) + O::kAudioMode), tc::kNewAudioMode);
        EXPECT_EQ(s.U8(TcOutput(1) + O::kAudio1Deviation), tc::kNewDeviation);
        EXPECT_EQ(card.U8(CardRecord::kPictureLevels + 1), 0);
        EXPECT_EQ(s.U8(TcOutput(0) + O::kAudio1Deviation), 20);
        EXPECT_EQ(s.U8(TcOutput(0) + O::kAudio2Deviation), 0);
        // Bits 0-3 survive, bits 4-7 are rewritten; the output word keeps bits 7-15.
        EXPECT_EQ(card.U8(CardRecord::kFlags), 0x03);
        EXPECT_EQ(s.U16(S::OutputFlags(0)), 0xFF01);
    }
}

}  // namespace

namespace {

TEST_F(TcSheetTest, TwoInputPageShowsAndStoresItsSatelliteInputs) {
    CardRecord& card = Prepare(0, 203, 203);
    S& s = CardStream(0, 0);
    card.SetAnsi(CardRecord::kName, "Astra 19.2");
    // The list does not offer this code and shows "auto" for it. Since OK stores what the page
    // shows, the byte has to be 0 afterwards.
    card.SetU8(CardRecord::kInputMode, 0x34);
    // The word is 0x0105: bit 0 switches the input on, the bits from 2 up hold the mode, here 1
    // for DVB-S, and bit 8 has no meaning on this page. With DVB-S2 chosen below, OK writes (2 <<
    // 2) | 1 = 9, without the stray bit.
    s.SetU16(S::InputOptionWord(0), 0x0100 | (1 << 2) | 1);   // DVB-S, on, a stray high bit
    s.SetU16(S::InputOptionWord(1), 3 << 2);                  // a mode without an entry, off
    NextRun([&](Sheet& e) {
        ASSERT_EQ(e.Sheet().GetPageCount(), 4);
        Karte_Quad_TC_Input& p = e.twoInputs;
        ASSERT_TRUE(p.IsPageCreated());
        // These controls are on the page's template but do not apply to this card type, so the
        // page hides them instead of using a second template.
        for (int id : {1417, 1418, 1308, 1309, 1310, 1311, 1760, 1763})
            EXPECT_FALSE(p.Item(id)->IsVisible()) << id;
        EXPECT_EQ(p.GetItemText(1210), "Astra 19.2");
        EXPECT_EQ(Selected(p.Combo(1228)), "DVB-S");
        EXPECT_EQ(Selected(p.Combo(1229)), "auto");   // over a mode the list lacks
        EXPECT_EQ(Selected(p.Combo(1215)), "auto");
        EXPECT_FALSE(p.Item(1215)->IsEnabled());
        EXPECT_TRUE(p.Item(1211)->IsEnabled());
        EXPECT_FALSE(p.Item(1212)->IsEnabled());   // input B is off
        EXPECT_FALSE(p.Item(1300)->IsEnabled());   // the identifiers are the card's
        // Input B switched on: stored at once and its controls open.
        p.CheckItem(1764).Click();
        EXPECT_TRUE(p.Item(1212)->IsEnabled());
        p.Combo(1228).SetCurSel(2);   // DVB-S2
        // The symbol rate is kept with two decimals in four BCD digits, so "27,5" has to be stored
        // as 0x2750 and not as 0x0275.
        p.SetItemText(1214, "27,5");
        e.OnOK();
    });
    Details(0);
    EXPECT_EQ(s.U16(S::InputOptionWord(0)), (2 << 2) | 1);
    EXPECT_EQ(s.U16(S::InputOptionWord(1)), 1);   // "auto", as the list showed over the unlisted mode
    EXPECT_EQ(card.U8(CardRecord::kInputMode), 0);           // code rate "auto"
    EXPECT_EQ(card.Bcd(CardRecord::kInputSymbolRate).value, 0x2750);
}

TEST_F(TcSheetTest, DetailsOpensTheEditorForEveryTransmodulatorType) {
    for (int type = 198; type <= 206; ++type) {
        SCOPED_TRACE(type);
        Prepare(1, type, type);
        // The checks sit in a callback that would never run if the dispatch opened no editor, and
        // the test would then pass without having checked anything. The flag rules that out.
        bool opened = false;
        NextRun([&](Sheet& e) {
            opened = true;
            EXPECT_EQ(e.Sheet().GetPageCount(), 4);
            EXPECT_TRUE(e.programs.IsPageCreated());
        });
        Details(1);
        EXPECT_TRUE(opened);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

TEST_F(TcSheetTest, PagesByType) {
    for (auto [type, pages] : {std::pair{198, 4}, {206, 4}, {202, 4}, {200, 4}, {201, 4}, {204, 4}, {205, 4}}) {
        SCOPED_TRACE(type);
        CardRecord& card = Prepare(0, type, type);
        card.SetU8(CardRecord::kFlags, 0x10);
        card.SetU8(CardRecord::kFlagsB, 0x10);
        // A lambda in C++17 cannot capture structured bindings, so pages and type are copied into
        // variables of the lambda's own.
        NextRun([&, pages = pages, type = type](Sheet& e) {
            EXPECT_EQ(e.Sheet().GetPageCount(), pages);
            // The frequency checks of 204 and 205 start once the editor is set up.
            EXPECT_EQ(e.multiStandard.frequencyCheck, type == 204 || type == 205);
            EXPECT_EQ(e.output.checkFrequencies, type == 204 || type == 205);
        });
        Details(0);
    }
}

}  // namespace

namespace {

TEST_F(TcSheetTest, FourChannelPageListsEachSatelliteOnceAndKeepsUnknownPackages) {
    for (bool sixteen : {false, true}) {
        SCOPED_TRACE(sixteen);
        CardRecord& card = Prepare(0, 200, 200);
        UnitHeader& head = g_units[0].header;
        for (int k = 0; k < kSatInputsPerUnit; ++k) head.satInputs[k].Clear();
        // The letter gives the polarisation and its case the band: 'v' is listed as "vert./ Low",
        // 'V' as "vert./ High" and 'H' as "horz./ High".
        auto sat = [&](int k, const char* name, char band) {
            head.satInputs[k].SetText(SatInputEntry::kSatelliteName, QString::fromLatin1(name));
            head.satInputs[k].SetU8(SatInputEntry::kBand, static_cast<uint8_t>(band));
        };
        sat(0, "Hotbird", 'v');
        sat(2, "Astra 19.2", 'H');
        // The same satellite and band as on input 2. The list must show the pair once, so four
        // inputs in use give three satellite entries plus "unbelegt".
        sat(5, "Astra 19.2", 'H');
        sat(9, "Eutelsat", 'V');
        // The unit flag 0x02 decides whether the third input's list reaches the satellite inputs
        // from 8 up. Eutelsat at index 9 appears there just with the flag set, hence 4 entries
        // against 3, while the first input's list has it in both cases.
        head.SetU8(UnitHeader::kUnitFlags, sixteen ? 0x02 : 0x00);
        // No package list contains this name. The page shows it between question marks, and that
        // marked text must not find its way back into the record when OK stores the page.
        card.SetAnsi(CardRecord::kName, "Alt");
        S& s = CardStream(0, 0);
        s.SetU16(S::InputOptionWord(0), 1 | 2);   // on, with a lock bit these cards do not have
        // The word is 13: on, with mode 3. The list shows "auto" for it, and OK therefore stores
        // mode 0 with the on bit, which is 1.
        s.SetU16(S::InputOptionWord(1), (3 << 2) | 1);   // a search mode without an entry, on
        NextRun([&](Sheet& e) {
            ASSERT_EQ(e.Sheet().GetPageCount(), 4);
            Karte_Quad_TC_Input_4& p = e.fourInputs;
            ASSERT_TRUE(p.IsPageCreated());
            const ui::ComboBox& in1 = p.Combo(routers::IDC_IN1);
            QStringList entries;
            for (int i = 0; i < in1.GetCount(); ++i) entries << in1.GetLBText(i);
            EXPECT_EQ(entries, QStringList({"unbelegt", "Hotbird - vert./ Low", "Astra 19.2 - horz./ High",
                                            "Eutelsat - vert./ High"}));
            EXPECT_EQ(p.Combo(routers::IDC_IN1 + 2).GetCount(), sixteen ? 4 : 3);
            EXPECT_EQ(Selected(p.Combo(routers::IDC_PACKAGE_LIST_A)), "?Alt?");
            for (int id : {1760, 1763, 1767, 1770}) EXPECT_FALSE(p.Item(id)->IsVisible()) << id;
            EXPECT_FALSE(p.Item(1300)->IsEnabled());
            EXPECT_FALSE(p.Item(1690)->IsEnabled());
            EXPECT_EQ(p.GetItemText(2096), "Eingang A");
            EXPECT_EQ(Selected(p.Combo(1229)), "auto");
            e.OnOK();
        });
        Details(0);
        EXPECT_EQ(card.Ansi(CardRecord::kName), "Alt");   // "?Alt?" is never stored
        EXPECT_EQ(s.U16(S::InputOptionWord(0)), 1);
        EXPECT_EQ(s.U16(S::InputOptionWord(1)), 1);   // "auto", as the list showed over the unlisted mode
    }
}

}  // namespace

namespace {

// The short form of the question, without the warning that selected services will be deleted. It
// applies in these tests because no output has chosen a service from the input without signal.
const QString kNoSignalPlain = QStringLiteral("Kein Eingangssignal!\n\nFunktion weiter ausführen?");

class TcServiceReaderTest : public TcSheetTest {
protected:
    // Prepares a 203 with both inputs on. Input A lists an unscrambled service with MPEG sound,
    // input B a scrambled one that has AC-3 sound alone; the page tests build on that contrast.
    // The current unit and slot are set by hand because the reader is also used without an editor,
    // which would otherwise choose the card.
    void Card203(int slot) {
        Prepare(slot, 203, 203);
        g_currentUnit = 0;
        g_currentSlot = slot;
        for (int i = 0; i < 2; ++i) CardStream(0, slot).SetU16(S::InputOptionWord(i), 1);
        family->ScriptStreamInfo(1, slot, 0, 1019, 1, {{0x6D66, "Das Erste HD", false, true, {{"deu", 0x1402, "mpg"}}, {}}});
        family->ScriptStreamInfo(1, slot, 1, 1057, 133, {{0x0301, "Sky", true, true, {{"deu", 0x0202, "ac3"}}, {}}});
    }
};

TEST_F(TcServiceReaderTest, InputWithoutSignalIsSkippedOnYesAndEndsTheReadingOnNo) {
    for (int answer : {ui::IDYES, ui::IDNO}) {
        SCOPED_TRACE(answer);
        Card203(0);
        // The status has one byte per input, and 0x02 in it reports a missing signal, here for
        // input B.
        unit.cards[0].status = {0x00, 0x02, 0, 0};
        desktop.ExpectMessageBox(kNoSignalPlain, QStringLiteral("Eingang B"), ui::MB_YESNO | ui::MB_ICONQUESTION, answer);
        TcServiceReader reader;
        const bool found = reader.Read(nullptr, nullptr);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(reader.reads[1], 0);
        // After No, input A is not read either, although it has a signal. The questions therefore
        // come before the first list is requested, and No gives up the whole reading.
        EXPECT_EQ(reader.reads[0], answer == ui::IDYES ? 1 : 0);
        EXPECT_EQ(found, answer == ui::IDYES);
        EXPECT_EQ(reader.List(1).serviceCount, 0);
        if (answer == ui::IDYES) {
            EXPECT_EQ(reader.List(0).serviceCount, 1);
            // The list was read at 115,200 baud.
            ASSERT_FALSE(family->State(1, 0).speedCodes.empty());
            // The last speed the card saw while its lists were read has to be the fast one. The
            // check after the block then looks at the register, which must be back at 0.
            EXPECT_EQ(family->State(1, 0).speedCodes.back(), 6);
        }
        EXPECT_EQ(SpeedCode(), 0);   // back at 19,200 baud either way
    }
}

TEST_F(TcServiceReaderTest, FourthInputOfAFourInputCardIsNamedD) {
    Prepare(1, 200, 200);
    g_currentUnit = 0;
    g_currentSlot = 1;
    // Just the fourth input is on. After Yes to its question nothing is left to read, so a second
    // box reports that no service information was found, and Read returns false.
    CardStream(0, 1).SetU16(S::InputOptionWord(3), 1);
    unit.cards[1].status = {0, 0, 0, 0x02};
    desktop.ExpectMessageBox(kNoSignalPlain, QStringLiteral("Eingang D"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
    desktop.ExpectMessageBox(QStringLiteral("Es konnten keine Serviceinformationen gelesen werden!"),
                             QStringLiteral("Hinweis"), ui::MB_OK | ui::MB_ICONWARNING);
    TcServiceReader reader;
    EXPECT_FALSE(reader.Read(nullptr, nullptr));
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(SpeedCode(), 0);
}

TEST_F(TcServiceReaderTest, PollsUntilTheInputsListServicesOrTheTimeIsUp) {
    Card203(0);
    // The last argument is the number of answers without a service before the list appears. Input
    // A therefore needs 3 reads, while input B lists its service at once and is not asked again,
    // which keeps its count at 1.
    family->ScriptStreamInfo(1, 0, 0, 1019, 1, {{0x6D66, "Das Erste HD", false, true, {}, {}}}, 2);
    TcServiceReader reader;
    uint32_t start = clock.Now();
    EXPECT_TRUE(reader.Read(nullptr, nullptr));
    EXPECT_EQ(reader.reads[0], 3);
    EXPECT_EQ(reader.reads[1], 1);
    EXPECT_LT(clock.Now() - start, 10000u);

    // An input that never lists a service: a two-input card gives up after 12 s.
    Card203(0);
    family->ScriptStreamInfo(1, 0, 1, 1057, 133, {{0x0301, "Sky", true, true, {}, {}}}, 100);
    start = clock.Now();
    // One input with a service is enough for success. Input B stays empty, but that costs the
    // whole waiting time of 12 s and does not turn the result into a failure.
    EXPECT_TRUE(reader.Read(nullptr, nullptr));
    EXPECT_EQ(reader.List(0).serviceCount, 1);
    EXPECT_EQ(reader.List(1).serviceCount, 0);
    const uint32_t elapsed = clock.Now() - start;
    EXPECT_GT(elapsed, 12000u);
    EXPECT_LT(elapsed, 16000u);
    EXPECT_EQ(SpeedCode(), 0);
}

TEST_F(TcServiceReaderTest, NoActiveInput) {
    // Prepare clears the stream record, so no input is switched on. The reader must notice this
    // from the record alone, without a status request to the card.
    Prepare(0, 203, 203);
    g_currentUnit = 0;
    g_currentSlot = 0;
    desktop.ExpectMessageBox(QStringLiteral("Kein Eingang aktiv!"), QStringLiteral("Hinweis"));
    TcServiceReader reader;
    EXPECT_FALSE(reader.Read(nullptr, nullptr));
    EXPECT_EQ(CountCommand(CmdReadCardStatus), 0);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

}  // namespace

namespace {

using T = TcOutputSettingsEntry;
using Lamp = Karte_Quad_TC_ProgSelect::Lamp;

// The program-selection page of a 203 whose inputs list "Das Erste HD" (A)
// and the scrambled, AC-3-only "Sky" (B).
class TcProgSelectTest : public TcServiceReaderTest {
protected:
    // Puts a stored choice into the record as the page would have left it. The input number counts
    // from 1, so 1 is A and 2 is B. Its three bits are cleared before the new number is set,
    // because OR-ing 2 over an old 1 would give 3.
    void StoreChoice(int output, int input, uint16_t sid, const char* name) {
        S& s = CardStream(0, 0);
        const uint32_t flags = s.U32(TcSettings(output) + T::kDecoderFlags) & ~(7u << kDecInputSelectShift);
        s.SetU32(TcSettings(output) + T::kDecoderFlags, flags | (static_cast<uint32_t>(input) << kDecInputSelectShift));
        s.SetU16(TcSettings(output) + T::kServiceId, sid);
        s.SetAnsi(TcSettingsText(output, T::kServiceName), name);
    }
    static QString Text(const ui::ComboBox& c) { return c.GetCurSel() < 0 ? QString() : c.GetLBText(c.GetCurSel()); }
    const QString kAc3Only = QStringLiteral("(Grund: Der Service beinhaltet nur AC-3 Töne!)");
};

TEST_F(TcProgSelectTest, ReadingListsTheServicesAndLeavingStoresTheChoices) {
    Card203(0);
    StoreChoice(0, 2, 0x0301, "Sky");
    // The id 0x1234 is in neither scripted list. The reading must replace this choice, whereas
    // output A's 0x0301 is found again and kept.
    StoreChoice(1, 1, 0x1234, "Alt");   // no longer on the card
    NextRun([&](Sheet& e) {
        Karte_Quad_TC_ProgSelect& p = e.programs;
        ASSERT_TRUE(p.IsPageCreated());
        EXPECT_FALSE(p.fourOutputs);
        EXPECT_EQ(p.GetItemText(IDC_TCP_GROUP[1]), "Ausgang B");
        // Without a reading the stored services stand alone.
        EXPECT_EQ(Text(p.Combo(IDC_TCP_SERVICE[0])), "[B] Sky");
        EXPECT_FALSE(p.Item(IDC_TCP_SERVICE[0])->IsEnabled());
        // Output A keeps Sky, which has no sound other than AC-3, so the reading itself raises
        // this warning and the user need not select anything.
        desktop.ExpectMessageBox(kAc3Only, QStringLiteral("Ausgang A"));
        p.ReadServiceInformation();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_TRUE(p.servicesPresent);
        EXPECT_TRUE(p.Item(IDC_TCP_SCRAMBLED_NOTICE)->IsVisible());
        ASSERT_EQ(p.Combo(IDC_TCP_SERVICE[1]).GetCount(), 2);
        EXPECT_EQ(p.Combo(IDC_TCP_SERVICE[1]).GetLBText(0), "[A] Das Erste HD");
        EXPECT_EQ(p.Combo(IDC_TCP_SERVICE[1]).GetLBText(1), "[B]# Sky");
        EXPECT_EQ(Text(p.Combo(IDC_TCP_SERVICE[0])), "[B]# Sky");
        EXPECT_EQ(Text(p.Combo(IDC_TCP_AUDIO1[0])), "deu (ac3)");
        // The missing service gives way to the first listed one.
        EXPECT_EQ(Text(p.Combo(IDC_TCP_SERVICE[1])), "[A] Das Erste HD");
        EXPECT_TRUE(p.Item(IDC_TCP_SERVICE[1])->IsEnabled());
        ExpectIdle(e);
        e.OnOK();
    });
    Details(0);
    EXPECT_EQ(SpeedCode(), 0);
    const S& s = CardStream(0, 0);
    EXPECT_EQ(s.U16(TcSettings(1) + T::kServiceId), 0x6D66);
    EXPECT_EQ(s.Text(TcSettingsText(1, T::kServiceName)), "Das Erste HD");
    EXPECT_EQ((s.U32(TcSettings(1) + T::kDecoderFlags) >> kDecInputSelectShift) & 7, 1u);
    EXPECT_EQ(s.Text(TcSettingsText(1, T::kAudio1Lang)), "deu");
    EXPECT_EQ(s.Text(TcSettingsText(1, T::kAudio1Type)), "mpg");
    EXPECT_EQ(s.Text(TcSettingsText(1, T::kSubtitleLang)), "");
    EXPECT_EQ(s.U16(TcSettings(0) + T::kServiceId), 0x0301);
    EXPECT_EQ((s.U32(TcSettings(0) + T::kDecoderFlags) >> kDecInputSelectShift) & 7, 2u);
}

// The choices are stored only while lists are read: a reading that finds
// no service (here: no input active) offers none of them, after a reading
// that found some as well.
TEST_F(TcProgSelectTest, AReadingThatFindsNoServiceLeavesTheChoicesGreyed) {
    Card203(0);
    // Audio mode 5 opens the second sound list of output B. That is why the list of choices below
    // contains AUDIO2 for output B and not for output A.
    CardStream(0, 0).SetU8(TcOutput(1) + O::kAudioMode, 5);   // two audios on output B
    NextRun([&](Sheet& e) {
        Karte_Quad_TC_ProgSelect& p = e.programs;
        const int choices[] = {IDC_TCP_SERVICE[0], IDC_TCP_AUDIO1[0], IDC_TCP_SUBTITLE[0], IDC_TCP_CAM[0],
                               IDC_TCP_SERVICE[1], IDC_TCP_AUDIO1[1], IDC_TCP_AUDIO2[1], IDC_TCP_SUBTITLE[1], IDC_TCP_CAM[1]};
        p.ReadServiceInformation();
        for (int id : choices) EXPECT_TRUE(p.Item(id)->IsEnabled()) << id;
        // Switches the inputs off behind the page's back. The second reading then fails at once,
        // and the lists from the first must not stay selectable.
        for (int i = 0; i < 2; ++i) CardStream(0, 0).SetU16(S::InputOptionWord(i), 0);
        desktop.ExpectMessageBox(QStringLiteral("Kein Eingang aktiv!"), QStringLiteral("Hinweis"));
        p.ReadServiceInformation();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_FALSE(p.servicesPresent);
        for (int id : choices) EXPECT_FALSE(p.Item(id)->IsEnabled()) << id;
        e.OnCancel();
    });
    Details(0);
}

TEST_F(TcProgSelectTest, WithoutAReadingLeavingStoresNothing) {
    Card203(0);
    StoreChoice(0, 2, 0x0301, "Sky");
    StoreChoice(1, 1, 0x6D66, "Das Erste HD");
    S& s = CardStream(0, 0);
    for (int o = 0; o < 2; ++o) {
        s.SetAnsi(TcSettingsText(o, T::kAudio1Lang), "eng");
        s.SetAnsi(TcSettingsText(o, T::kAudio1Type), "mpg");
    }
    // The choices of the page: flags (input, CAM slot, subtitle), id, name, languages and types.
    auto choices = [&s] {
        std::vector<uint8_t> v;
        for (int o = 0; o < 4; ++o) {
            const uint32_t flags = s.U32(TcSettings(o) + T::kDecoderFlags) & ((7u << kDecInputSelectShift) | (3u << kDecCamSelectShift) | kDecSubtitlesOn);
            for (int k = 0; k < 4; ++k) v.push_back(static_cast<uint8_t>(flags >> (8 * k)));
            v.insert(v.end(), s.At(TcSettings(o) + T::kServiceId), s.At(TcSettings(o) + T::kServiceId) + 2);
            v.insert(v.end(), s.At(TcSettings(o) + T::kServiceName.offset), s.At(TcSettings(o) + T::kSubtitleLang.offset + 4));
        }
        return v;
    };
    const std::vector<uint8_t> before = choices();
    NextRun([&](Sheet& e) {
        EXPECT_EQ(Text(e.programs.Combo(IDC_TCP_AUDIO1[1])), "eng (mpg)");
        // OK passes through the page's storing code, which must do nothing without lists: the
        // combos are showing stand-alone texts from which no id or input could be derived.
        e.OnOK();
    });
    Details(0);
    EXPECT_EQ(choices(), before);
}

// An output whose programme is chosen by hand in its options shows the
// notice, bold; the other output none.
TEST_F(TcProgSelectTest, AManualSelectionShowsItsNoticeBold) {
    Card203(0);
    S& s = CardStream(0, 0);
    // The bit is added to the existing flags, since the same word also holds the input and the CAM
    // slot.
    s.SetU32(TcSettings(1) + T::kDecoderFlags, s.U32(TcSettings(1) + T::kDecoderFlags) | kDecPidMode);
    NextRun([&](Sheet& e) {
        Karte_Quad_TC_ProgSelect& p = e.programs;
        EXPECT_FALSE(p.Item(IDC_TCP_MANUAL[0])->IsVisible());
        EXPECT_TRUE(p.Item(IDC_TCP_MANUAL[1])->IsVisible());
        EXPECT_TRUE(p.Item(IDC_TCP_MANUAL[1])->Widget()->font().bold());
        e.OnCancel();
    });
    Details(0);
}

TEST_F(TcProgSelectTest, CamSlotsAndAudioChecks) {
    Card203(0);
    // Replaces the script for input A with two sounds, the second in AC-3, and one subtitle. The
    // check of the second audio needs the AC-3 sound at index 1.
    family->ScriptStreamInfo(1, 0, 0, 1019, 1,
                             {{0x6D66, "Das Erste HD", false, true, {{"deu", 0x1402, "mpg"}, {"eng", 0x1403, "ac3"}}, {"deu"}}});
    S& s = CardStream(0, 0);
    s.SetU8(TcOutput(1) + O::kAudioMode, 5);   // two audios on output B
    StoreChoice(0, 2, 0x0301, "Sky");
    StoreChoice(1, 1, 0x6D66, "Das Erste HD");
    // Output A has a service from input B and holds slot A. Output B has one from input A, so
    // choosing slot A there too would put two different inputs on one slot.
    s.SetU32(TcSettings(0) + T::kDecoderFlags, s.U32(TcSettings(0) + T::kDecoderFlags) | (1u << kDecCamSelectShift));
    NextRun([&](Sheet& e) {
        Karte_Quad_TC_ProgSelect& p = e.programs;
        desktop.ExpectMessageBox(kAc3Only, QStringLiteral("Ausgang A"));
        p.ReadServiceInformation();
        EXPECT_TRUE(p.Item(IDC_TCP_AUDIO2[1])->IsEnabled());
        EXPECT_FALSE(p.Item(IDC_TCP_AUDIO2[0])->IsEnabled());
        EXPECT_EQ(p.Combo(IDC_TCP_SUBTITLE[1]).GetLBText(1), "deu");
        // The service's own sounds and subtitles, no more.
        EXPECT_EQ(p.Combo(IDC_TCP_SUBTITLE[1]).GetCount(), 2);
        EXPECT_EQ(p.Combo(IDC_TCP_AUDIO1[1]).GetCount(), 2);
        // Slot A for both outputs with services of inputs B and A: corrected.
        desktop.ExpectMessageBox(QStringLiteral("Diese CAM-Kongfiguration ist unzulässig!\n\nDie Einstellung wird korrigiert!"),
                                 QStringLiteral("Information"));
        // Index 1 is slot A and index 2 slot B. The choice clashes with output A, and after the
        // message the list just changed moves to 2 while output A keeps its slot.
        p.Combo(IDC_TCP_CAM[1]).SelectByUser(1);
        EXPECT_EQ(p.Combo(IDC_TCP_CAM[1]).GetCurSel(), 2);
        // An AC-3 second audio with mode 5.
        desktop.ExpectMessageBox(QStringLiteral("Als 2. Audio werden nur mpg-Töne (MPEG-2) unterstützt!"), QStringLiteral("Ausgang B"));
        p.Combo(IDC_TCP_AUDIO2[1]).SelectByUser(1);
        EXPECT_TRUE(p.Item(IDC_TCP_PROGRAM_NOTICE)->IsVisible());
        // A changed service takes the slot of its input unless the other output has it.
        desktop.ExpectMessageBox(kAc3Only, QStringLiteral("Ausgang B"));
        // Sky comes from input B, whose own slot is B. Output A occupies slot A, so nothing stands
        // in the way and the slot remains 2, the value found in the record after OK.
        p.Combo(IDC_TCP_SERVICE[1]).SelectByUser(1);   // Sky from input B
        EXPECT_EQ(p.Combo(IDC_TCP_CAM[1]).GetCurSel(), 2);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        e.OnOK();
    });
    Details(0);
    EXPECT_EQ((s.U32(TcSettings(1) + T::kDecoderFlags) >> kDecCamSelectShift) & 3, 2u);
}

TEST_F(TcProgSelectTest, ProgrammingWarnsOfAc3SoundAndGoesOn) {
    Card203(0);
    S& s = CardStream(0, 0);
    StoreChoice(0, 1, 0x6D66, "Das Erste HD");
    s.SetAnsi(TcSettingsText(0, T::kAudio1Lang), "deu");
    s.SetAnsi(TcSettingsText(0, T::kAudio1Type), "ac3");
    // Output A has to be on for this test: the warning concerns the sound of an output that is
    // going to run.
    s.SetU16(S::OutputFlags(0), 1);
    NextRun([&](Sheet& e) {
        desktop.ExpectMessageBox(QStringLiteral("Die Decodierung von AC-3 Tönen (Dolby Digital)\nwird von dieser Hardwareversion "
                                                "nicht unterstützt!"),
                                 QStringLiteral("Ausgang A"));
        // The command starts programming. The AC-3 message is a warning and not a refusal, and the
        // single CmdWriteCard counted at the end shows that the card was written all the same.
        e.SendNotify(1208, ui::Notify::Clicked);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        // An AC-3 choice that passed the card's check shows the hardware page anew on the next tick.
        s.SetU8(S::kStreamOptions, 0x20);
        // The program page leaves the request in a flag, and the frame serves it on its next tick.
        // The hardware page then reads the option byte again and shows the AC-3 box ticked from
        // bit 0x20.
        e.programs.hardwareRefreshRequest = true;
        e.OnTimer(TiCardRefresh);
        EXPECT_FALSE(e.programs.hardwareRefreshRequest);
        EXPECT_EQ(e.hardware.IsButtonChecked(IDC_TC_AC3), 1);
    });
    Details(0);
    EXPECT_EQ(CountCommand(CmdWriteCard), 1);
}

// All six CAM lamps, both slots, show grey as the page opens and again
// after a restart, whatever a reading had lit.
TEST_F(TcProgSelectTest, EveryCamLampStartsAndReturnsGrey) {
    Card203(0);
    family->ScriptCamInfo(1, 0, {true, true, "AlphaCrypt"}, {true, true, "AlphaCrypt"});
    // Reads the colour the user sees instead of the state kept by the page. A label without a
    // picture gives an invalid colour, which equals none of the expected ones, so an unpainted
    // lamp fails the test.
    const auto painted = [](ui::Window& page, int id) {
        const QPixmap pm = qobject_cast<QLabel*>(page.Item(id)->Widget())->pixmap();
        return pm.isNull() ? QColor() : pm.toImage().pixelColor(10, 6);
    };
    const QColor grey(150, 150, 150);
    NextRun([&](Sheet& e) {
        Karte_Quad_TC_ProgSelect& p = e.programs;
        for (int k = 0; k < 2; ++k)
            for (int l = 0; l < 3; ++l) {
                EXPECT_EQ(p.CamLamp(k, l), Lamp::Grey) << k << "/" << l;
                EXPECT_EQ(painted(p, IDC_TCP_CAM_LAMP[k][l]), grey) << "opened: " << k << "/" << l;
            }
        p.RefreshCamStatus();
        // Stops the test if the lamps were not lit, because returning to grey would otherwise
        // prove nothing.
        ASSERT_EQ(p.CamLamp(1, 2), Lamp::Green);
        desktop.ExpectMessageBox(QStringLiteral("neu gestartet!\n\nNeustart"), ui::IDYES);
        desktop.ExpectMessageBox(QStringLiteral("Die Karten wurden neu gestartet!"));
        // The restart command asks first and reports afterwards, hence the two boxes. It does not
        // repaint the lamps itself; the page does that on its next tick, which is called here by
        // hand.
        e.SendNotify(1310, ui::Notify::Clicked);
        p.OnTick();
        for (int k = 0; k < 2; ++k)
            for (int l = 0; l < 3; ++l) {
                EXPECT_EQ(p.CamLamp(k, l), Lamp::Grey) << k << "/" << l;
                EXPECT_EQ(painted(p, IDC_TCP_CAM_LAMP[k][l]), grey) << "restarted: " << k << "/" << l;
            }
    });
    Details(0);
}

TEST_F(TcProgSelectTest, DecoderErrorsAndCamLamps) {
    Card203(0);
    unit.cards[0].status = {0x04, 0x00, 0, 0};
    // The value 0x05 has bits 0 and 2 set, and each set bit adds a line to the message: the failed
    // decoder initialisation first, then the missing service.
    family->ScriptDecoderInfo(1, 0, 0, 0x05);
    family->ScriptCamInfo(1, 0, {true, true, "AlphaCrypt"}, {false, false, ""});
    NextRun([&](Sheet& e) {
        Karte_Quad_TC_ProgSelect& p = e.programs;
        desktop.ExpectMessageBox(QStringLiteral("- Fehler bei der Decoderinitialisierung\n- Service nicht vorhanden"),
                                 QStringLiteral("Fehlerinformation - Ausgang A"));
        p.ShowDecoderErrorInfo(0);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        // The error button appears for the output whose decoder reported something and stays
        // hidden for the other one.
        EXPECT_TRUE(p.Item(IDC_TCP_ERROR_INFO[0])->IsVisible());
        EXPECT_FALSE(p.Item(IDC_TCP_ERROR_INFO[1])->IsVisible());

        EXPECT_EQ(p.CamLamp(0, 0), Lamp::Grey);
        p.RefreshCamStatus();
        EXPECT_EQ(p.GetItemText(IDC_TCP_CAM_TEXT[0]), "AlphaCrypt");
        EXPECT_EQ(p.GetItemText(IDC_TCP_CAM_TEXT[1]), "Kein CAM");
        // The first slot reports a module that is present and ready, so its three lamps are green.
        // The second reports none: its lamps are red rather than grey, since grey means that
        // nothing has been read yet, and its text says "Kein CAM".
        const Lamp a[3] = {Lamp::Green, Lamp::Green, Lamp::Green}, b[3] = {Lamp::Red, Lamp::Red, Lamp::Red};
        for (int l = 0; l < 3; ++l) {
            EXPECT_EQ(p.CamLamp(0, l), a[l]) << l;
            EXPECT_EQ(p.CamLamp(1, l), b[l]) << l;
        }
        // A restart sends the lamps back to grey on the next tick.
        desktop.ExpectMessageBox(QStringLiteral("neu gestartet!\n\nNeustart"), ui::IDYES);
        desktop.ExpectMessageBox(QStringLiteral("Die Karten wurden neu gestartet!"));
        e.SendNotify(1310, ui::Notify::Clicked);
        p.OnTick();
        for (int l = 0; l < 3; ++l) EXPECT_EQ(p.CamLamp(0, l), Lamp::Grey);
    });
    Details(0);
}

}  // namespace
