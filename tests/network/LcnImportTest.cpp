// The import of received services into the LCN pool: the programme type of
// a service, the service lists read from simulated transport-stream cards
// (card function 0x50 and table tag 0x41), and the merge into the pool.
#include "NitTestSupport.h"

#include "bus/OnlineRecords.h"
#include "model/StreamBlocks.h"
#include "network/LCN_Dlg.h"
#include "network/LCN_ImportDlg.h"
#include "network/NIT_Analyse.h"
#include "planning/TimerId.h"
#include "resources/LcnDialogResources.h"
#include "sim/NitSim.h"
#include "sim/StreamCard.h"

#include <QDir>
#include <QTreeWidgetItem>

namespace nittest {
namespace {

using Service = sim::StreamCard::CardState::Service;
// What these tests set of a service; the simulator's other fields keep their defaults.
struct Listed {
    uint16_t serviceId;
    uint8_t type;
    std::string name;
    // The components of the service. They decide the programme type where type is 0, or where the
    // card software is too old to be asked for types.
    std::vector<uint8_t> streamTypes;
};
using Input = sim::StreamCard::CardState::Input;

// A nonzero service type decides alone: type 12 stays out although its component 0x1B would count
// as HD-TV. With type 0 the components decide by rank, not by order. In {0x03, 0x02} the picture
// component 0x02 makes the service SD-TV although the sound comes first, and a service with only
// sound components is Radio.
TEST(LcnImportRules, ServiceTypeDecidesTheProgrammeType) {
    struct Case {
        int serviceType;
        std::vector<uint16_t> streams;
        const char* type;   // "" stays out
    };
    const Case cases[] = {
        {1, {}, "SD-TV"},   {22, {}, "SD-TV"},  {24, {}, "SD-TV"},       {211, {}, "SD-TV"},  {2, {}, "Radio"},
        {10, {}, "Radio"},  {25, {}, "HD-TV"},  {31, {}, "HD-TV"},       {32, {}, ""},        {12, {0x1B}, ""},
        {0, {kStreamTypePmt, 0x1B, 0x04}, "HD-TV"}, {0, {0x03, 0x02}, "SD-TV"}, {0, {0x0F, 0x81}, "Radio"},
        {0, {0x11}, "Radio"}, {0, {kStreamTypePcr, 0x06}, ""},              {0, {}, ""},
    };
    for (const Case& c : cases) {
        InputServiceEntry e;
        e.serviceType = uint8_t(c.serviceType);
        // The index and the count advance together, so streamCount matches the filled entries. The
        // longest case has three components.
        for (uint16_t st : c.streams) e.streams[e.streamCount++].streamType = st;
        // The number of components is part of the message because type 0 occurs in several cases
        // and would not tell them apart.
        EXPECT_EQ(LcnTypeOfService(e), QString::fromLatin1(c.type)) << c.serviceType << " " << c.streams.size();
    }
    // The two top bits of a slot code select the input and the low bits have no influence: 0x80
    // adds one and 0x40 adds two to input 1, so 0xC3 is input 4.
    EXPECT_EQ((std::vector<int>{InputOfSlotCode(0x03), InputOfSlotCode(0x83), InputOfSlotCode(0x43),
                                InputOfSlotCode(0xC3)}),
              (std::vector<int>{1, 2, 3, 4}));
}

// Plans simulated cards with service lists and runs the import dialog against them. The tables in
// g_inputServices and the flag g_requestServiceDetails are global, so the constructor resets them
// before each test. The tests call Plan first, then RunImport, and inside it Read.
class LcnImportTest : public NitTest {
protected:
    LcnImportTest() {
        g_project.SetU8(ProjectBlock::kNitOptions, 0x89);
        // The directory has to exist before the database file is written into it. The file holds
        // just the section header, so it contributes no services.
        QDir().mkpath(programDir.FilePath(QStringLiteral("Satelliten")));
        programDir.Write(QStringLiteral("Satelliten/lcn_database.dat"), "[LCN-Tab]\r\n");
        // Lists read by an earlier test would otherwise still stand in these tables and could pass
        // for a result of the current one.
        for (auto& set : g_inputServices)
            for (auto& t : set) t = InputServiceTable();
        g_requestServiceDetails = 0;
    }
    // An import may leave the flag at 1, so it is put back for tests outside this fixture too.
    ~LcnImportTest() override { g_requestServiceDetails = 0; }

    // A card of that type in the slot, with a named output and the services of its input 1.
    sim::StreamCard::CardState& Plan(int slot, int type, const char* name, Input input) {
        // The output's value follows from the slot, 0x3060 for slot 0 and 0x3070 for slot 1, so
        // two planned cards differ in it.
        PlanOutput(0, slot, name, uint16_t(0x3060 + slot * 0x10), type);
        sim::SimCard& card = PlugCard(slot, uint8_t(type));
        // The state is found through the plugged card, so PlugCard has to come first. The
        // reference returned below lets a test change the card afterwards.
        sim::StreamCard::CardState& state = streams->State(card);
        // The state's inputs are addressed from 1, as in the results of InputOfSlotCode.
        state.inputs[1] = std::move(input);
        return state;
    }
    // The default tsId 0x0401 is 1025 in decimal, which is why most expected rows end in
    // "/1025/1".
    static Input Services(const std::vector<Listed>& services, uint16_t tsId = 0x0401) {
        Input in;
        in.tsId = tsId;
        in.onId = 1;
        for (const Listed& l : services) {
            Service s;
            s.serviceId = l.serviceId;
            s.type = l.type;
            s.name = l.name;
            s.streamTypes = l.streamTypes;
            in.services.push_back(std::move(s));
        }
        return in;
    }

    // Opens the import, fills its tree, ticks the transponders by row and reads them.
    void Read(LCN_ImportDlg& d, std::initializer_list<size_t> rows) {
        // The timer handler fills the tree. Without this call ItemOf would have no item to tick.
        d.OnTimer(TiCardRefresh);
        for (size_t r : rows) d.Tree(IDC_LCNIMP_TREE).SetCheck(d.ItemOf(r), true);
        // The reading is done when Click returns, so callers can check the rows directly
        // afterwards. A message box that the reading raises must be expected before Read is
        // called.
        d.ButtonItem(IDC_LCNIMP_READ).Click();
    }
    // One line for each row as "name type serviceId/tsId/onId". The grid keeps the ids as decimal
    // text, so service 0x6D66 shows as 28006.
    static std::vector<std::string> Shown(const LCN_ImportDlg& d) {
        std::vector<std::string> out;
        for (const LcnGridRow& r : d.ImportRows())
            out.push_back((r.name + " " + r.type + " " + r.serviceId + "/" + r.tsId + "/" + r.onId).toStdString());
        return out;
    }
    // Runs the import modally on the fixture's pool. The handler is registered first because
    // DoModal calls it. It ends each run with Cancel, and services imported by a click on OK stay
    // in the pool because the dialog works on it through the pointer.
    template <class F> void RunImport(F fn) {
        LCN_ImportDlg d;
        d.pool = &pool;
        desktop.OnModal<LCN_ImportDlg>(IDD_LCN_IMPORT, [&](LCN_ImportDlg& dlg) {
            fn(dlg);
            return ui::IDCANCEL;
        });
        d.DoModal();
    }

    // Kept as a member so that Plan can reach the state of a card it has just plugged.
    std::shared_ptr<sim::StreamCard> streams = sim::StreamCard::Install(headEnd, {110, 149, 192, 242, 248});
    // Outlives the dialog of RunImport, so a test can fill it beforehand and check it after the
    // dialog has closed.
    std::vector<LcnGridRow> pool;
};

TEST_F(LcnImportTest, BothReadingsGiveTheServicesWithTheirTypesAndNamesCut) {
    // With the "!" the name has 40 characters. The dialog keeps 32 of them, up to and including
    // "mit".
    const std::string longName = "Ein sehr langer Programmname mit 40 Zei";   // 39 + 1 below
    // Four of the five services become rows: "Daten" has type 12 and stays out. The control bytes
    // 0x86 and 0x1F around "Nachrichten" must not reach the name.
    Plan(0, 149, "Astra 1",   // read with card function 0x50
         Services({{0x6D66, 25, "Das Erste HD", {}}, {0x6D67, 2, "WDR 2", {}}, {0x10, 12, "Daten", {}},
                   {0x11, 1, longName + "!", {}}, {0x12, 1, "\x86Nachrichten\x1F", {}}}));
    // The first two services have type 0 and are judged by their components, while "3sat" is
    // settled by its type 1. The other tsId, 0x0402 or 1026, tells these rows from those of the
    // first card.
    Plan(1, 192, "Astra 2",   // read as table tag 0x41
         Services({{0x2B66, 0, "arte", {0x1B, 0x04}}, {0x2B67, 0, "Radio X", {0x03}}, {0x2B68, 1, "3sat", {0x02}}},
                  0x0402));
    RunImport([&](LCN_ImportDlg& d) {
        // The rows 0 and 1 used below need both transponders. A failed ASSERT leaves just this
        // lambda, and RunImport still closes the dialog.
        ASSERT_EQ(d.Transponders().size(), 2u);
        Read(d, {0, 1});
        // The rows keep the order of the transponders and, within each, the order of its list:
        // four from "Astra 1", then three from "Astra 2".
        EXPECT_EQ(Shown(d), (std::vector<std::string>{
                                "Das Erste HD HD-TV 28006/1025/1", "WDR 2 Radio 28007/1025/1",
                                "Ein sehr langer Programmname mit SD-TV 17/1025/1", "Nachrichten SD-TV 18/1025/1",
                                "arte HD-TV 11110/1026/1", "Radio X Radio 11111/1026/1", "3sat SD-TV 11112/1026/1"}));
        EXPECT_EQ(d.GetItemText(IDC_LCNIMP_GRID_GROUP), QStringLiteral("Eingelesene LCN-Informationen (7 Programme)"));
        // The rows of the two inputs are told apart by their shade.
        CMSFlexGrid& g = d.Grid();
        // CellBackColor answers for the current row, so SetRow comes before each query. Row 2 lies
        // among the services of "Astra 1", row 6 among those of "Astra 2".
        g.SetRow(2);
        EXPECT_EQ(g.CellBackColor(), QColor(0xFFFFFF));
        g.SetRow(6);
        EXPECT_EQ(g.CellBackColor(), QColor(0xF0F0F0));
        EXPECT_TRUE(d.GetItemText(IDC_LCNIMP_READING).isEmpty());

        // Reading the same transponders again adds nothing.
        d.ButtonItem(IDC_LCNIMP_READ).Click();
        EXPECT_EQ(d.ImportRows().size(), 7u);
    });
    EXPECT_EQ(g_requestServiceDetails, 1);   // the cards' software 0x20 answers with types
    // The 0x50 list is asked for in pieces of 100 bytes from the input's offset.
    const std::vector<sim::Bytes>& calls = unit.cards[0].functionCalls;
    // Guards the access to the first call below.
    ASSERT_GE(calls.size(), 1u);
    EXPECT_EQ(calls[0], (sim::Bytes{4, 0x50, 1, 0, 0}));
}

TEST_F(LcnImportTest, TheServiceTypeIsAskedForOnlyFromNewerCardSoftware) {
    Plan(0, 192, "Astra", Services({{0x20, 1, "Eins", {}}, {0x21, 0, "Zwei", {0x02}}}));
    // Lowers the software version from the simulator's 0x20. It has to follow Plan, which plugs
    // the card.
    unit.cards[0].identity[2] = 0x14;
    RunImport([&](LCN_ImportDlg& d) {
        Read(d, {0});
        // Without types both count by their components: "Eins" has none and stays out.
        EXPECT_EQ(Shown(d), (std::vector<std::string>{"Zwei SD-TV 33/1025/1"}));
    });
    // The flag stays at the value the constructor gave it, so no types were requested.
    EXPECT_EQ(g_requestServiceDetails, 0);
}

TEST_F(LcnImportTest, ListsThatAreInvalidTooLongOrMissingGiveUpAfterFiveSeconds) {
    std::vector<Listed> many;
    // Gives the ids 1 to 130 and the names S000 to S129, two services more than the 128 that are
    // kept.
    for (int i = 0; i < 130; ++i) many.push_back({uint16_t(i + 1), 1, QString::asprintf("S%03d", i).toStdString(), {}});
    struct Case {
        int type;
        Input input;
        size_t rows;
    };
    // The list has a usable service, so the result of 0 rows comes from the cleared valid flag and
    // not from an empty list.
    Input invalid = Services({{1, 1, "Eins", {}}});
    invalid.valid = false;
    // Both ways of reading, type 149 with 0x50 and type 192 with 0x41, have to give up in the same
    // manner.
    const Case cases[] = {{149, invalid, 0}, {192, invalid, 0}, {149, Services(many), 128}, {192, Services(many), 128}};
    for (const Case& c : cases) {
        // Plans slot 0 anew in each round, so the card type and its list change together.
        Plan(0, c.type, "Astra", c.input);
        const uint32_t start = sys::GetTickCount();
        RunImport([&](LCN_ImportDlg& d) {
            // The message also comes for the list that is too long, although its first 128
            // services are shown as rows.
            desktop.ExpectMessageBox(QStringLiteral("Keine LCN-Informationen vorhanden!"),
                                     QStringLiteral("Transponder \"Astra\""));
            Read(d, {0});
            EXPECT_EQ(d.ImportRows().size(), c.rows) << c.type;
        });
        // The unsigned difference stays right even if the tick counter wraps around between the
        // two readings.
        EXPECT_GE(sys::GetTickCount() - start, 5000u) << c.type;
        // A list that is too long leaves kMoreServices in the count, an invalid one leaves 0.
        EXPECT_EQ(g_inputServices[0][0].serviceCount, c.rows ? InputServiceTable::kMoreServices : 0) << c.type;
    }
}

TEST_F(LcnImportTest, NoSignalStopsTheReadingOfTheRest) {
    Plan(0, 192, "Astra 1", Services({{0x20, 1, "Eins", {}}}));
    Plan(1, 192, "Astra 2", Services({{0x21, 1, "Zwei", {}}}));
    // The lost signal is tested with the frontend of input 1 marked active. Index 0 stands for
    // input 1 here and in the status below.
    CardStream(0, 0).SetU16(CardStreamRecord::InputOptionWord(0), kInputFrontendActive);
    streams->State(unit.cards[0]).status[0] = 0x80;   // input 1 has lost its signal
    RunImport([&](LCN_ImportDlg& d) {
        // The box names the transponder without a signal, here the first of the two ticked ones.
        desktop.ExpectMessageBox(QStringLiteral("Kein Eingangssignal!"), QStringLiteral("Transponder \"Astra 1\""),
                                 ui::MB_OK | ui::MB_ICONWARNING);
        Read(d, {0, 1});
        EXPECT_TRUE(d.ImportRows().empty());
    });
    // The second card was ticked as well, yet no block is recorded for it: the reading ended at
    // the first card.
    EXPECT_TRUE(unit.cards[1].blocks.empty());
}

TEST_F(LcnImportTest, AnUnreadableTransponderCannotStayTicked) {
    Plan(0, 192, "Astra", Services({}));
    // This output is planned with type 120 and no card is plugged for it. Type 120 is not among
    // the types installed in the fixture either.
    PlanOutput(0, 1, "Kabel", 0x1140, 120);
    RunImport([&](LCN_ImportDlg& d) {
        d.OnTimer(TiCardRefresh);
        ui::TreeCtrl& tree = d.Tree(IDC_LCNIMP_TREE);
        ASSERT_EQ(d.Transponders()[1].name, QByteArray("Kabel"));
        // Bold type marks the transponders that can be read.
        EXPECT_TRUE(tree.IsItemBold(d.ItemOf(0)));
        EXPECT_FALSE(tree.IsItemBold(d.ItemOf(1)));
        for (size_t row : {size_t(0), size_t(1)}) {
            // Sets the tick on the Qt item itself, past the tree's own SetCheck, as a click would.
            // The dialog does not react until its next timer tick.
            reinterpret_cast<QTreeWidgetItem*>(d.ItemOf(row))->setCheckState(0, Qt::Checked);   // the user's tick
            // Only row 1 raises the message. It is expected before the timer call that takes the
            // tick away again.
            if (row == 1)
                desktop.ExpectMessageBox(QStringLiteral("Das Lesen der LCN-Informationen wird von der Einsteckkarte"),
                                         QStringLiteral("Information"));
            d.OnTimer(TiCardRefresh);
        }
        EXPECT_TRUE(tree.GetCheck(d.ItemOf(0)));
        EXPECT_FALSE(tree.GetCheck(d.ItemOf(1)));

        // Row 1 has already lost its tick, so after this no transponder is ticked and the click on
        // Read has to ask for one.
        tree.SetCheck(d.ItemOf(0), false);
        desktop.ExpectMessageBox(QStringLiteral("Bitte wählen Sie einen Transponder aus!"), QStringLiteral("Information"));
        d.ButtonItem(IDC_LCNIMP_READ).Click();
    });
}

TEST_F(LcnImportTest, ImportCountsNewRowsAndDuplicates) {
    Plan(0, 192, "Astra", Services({{0x20, 25, "Eins", {}}, {0x21, 1, "Zwei", {}}, {0x22, 1, "Drei", {}}}));
    // The ids 32 and 33 are the services 0x20 and 0x21, so two of the three imported services are
    // already here. "Eins" is stored as SD-TV while the card reports type 25, which is HD-TV.
    pool = {{"", "Eins", "SD-TV", "32", "1025", "1"}, {"", "Zwei", "SD-TV", "33", "1025", "1"}};
    RunImport([&](LCN_ImportDlg& d) {
        desktop.ExpectMessageBox(QStringLiteral("Keine LCN-Informationen zum Importieren vorhanden!"),
                                 QStringLiteral("Information"));
        // OK before any reading finds no rows and imports nothing.
        d.ButtonItem(ui::IDOK).Click();
        Read(d, {0});
        desktop.ExpectMessageBox(QStringLiteral("Es wurden 1 neue LCN-Informationen importiert!\n\n"
                                                "2 Datensätze waren bereits in der Datenbank enthalten!"),
                                 QStringLiteral("Information"));
        d.ButtonItem(ui::IDOK).Click();
        EXPECT_TRUE(d.IsModalRunning());
        // The first import left the pool sorted as Drei, Eins, Zwei. Erasing two rows leaves
        // "Zwei", so the same rows now count as two new services and one duplicate, which brings
        // up the singular wording.
        pool.erase(pool.begin(), pool.begin() + 2);
        desktop.ExpectMessageBox(QStringLiteral("Es wurden 2 neue LCN-Informationen importiert!\n\n"
                                                "1 Datensatz war bereits in der Datenbank enthalten!"));
        d.ButtonItem(ui::IDOK).Click();
    });
    std::vector<QString> names;
    for (const LcnGridRow& r : pool) names.push_back(r.name + " " + r.type);
    // "Eins" was erased and added again, so it now has the type from the card.
    EXPECT_EQ(names, (std::vector<QString>{"Drei SD-TV", "Eins HD-TV", "Zwei SD-TV"}));
}

TEST_F(LcnImportTest, ImportedServicesReachTheControllerAndItsGeneratedNit) {
    Plan(0, 149, "Astra", Services({{0x6D66, 25, "Das Erste HD", {}}, {0x6D67, 1, "ZDF", {}}}));
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 2);
    NetzwerkDLG& nit = Open();
    // The handlers are nested like the dialogs: this one runs during the click on the editor
    // button below, and the one inside it during the click on Import.
    desktop.OnModal<LCN_Dlg>(IDD_LCN, [&](LCN_Dlg& editor) {
        EXPECT_TRUE(editor.Item(IDC_LCN_IMPORT)->IsVisible());
        desktop.OnModal<LCN_ImportDlg>(IDD_LCN_IMPORT, [&](LCN_ImportDlg& d) {
            Read(d, {0});
            desktop.ExpectMessageBox(QStringLiteral("Es wurden 2 neue LCN-Informationen importiert!"));
            d.ButtonItem(ui::IDOK).Click();
            return ui::IDCANCEL;
        });
        // Returns after the import dialog has closed, so the pool can be checked at once.
        editor.ButtonItem(IDC_LCN_IMPORT).Click();
        EXPECT_EQ(editor.Pool().size(), 2u);
        // The two imported services stand in grid rows 2 and 3. Taking them over in this order
        // gives "Das Erste HD" the LCN 1 and "ZDF" the LCN 2.
        for (int row : {2, 3}) {
            editor.PoolGrid().SetRow(row);
            editor.ButtonItem(IDC_LCN_TAKE_OVER).Click();
        }
        editor.CheckRadioButton(IDC_LCN_NORDIG, IDC_LCN_IEC, IDC_LCN_IEC);
        return ui::IDOK;
    });
    nit.ButtonItem(IDC_NETZ_LCN_EDIT).Click();
    desktop.ExpectMessageBox(QStringLiteral("NK 3 erfolgreich programmiert!"));
    nit.ButtonItem(IDC_NETZ_PROGRAM).Click();
    // ON-ID, TS-ID, service id, LCN, each low byte first; the HD service marked in IEC mode.
    const sim::Bytes rows = controller.Register(0xCE, 0);
    // Two rows of eight bytes. "Das Erste HD" is ON-ID 1, TS-ID 0x0401 as 01 04, service 0x6D66 as
    // 66 6D and LCN 1, with 0x80 in the high byte as the HD mark. "ZDF" has LCN 2 and no mark.
    EXPECT_EQ(sim::Bytes(rows.begin(), rows.begin() + 16),
              (sim::Bytes{1, 0, 0x01, 0x04, 0x66, 0x6D, 1, 0x80, 1, 0, 0x01, 0x04, 0x67, 0x6D, 2, 0x00}));

    // The controller's NIT carries them in a private descriptor the analysis steps over.
    sim::SimNit generated;
    generated.networkId = 0x0F01;
    generated.version = 2;
    generated.name = "Kabel";
    generated.streams = {{0x0401, 0x0001, 0x03060000, 3, 0x0069000, true}};
    // Built from what the controller received, so programming has to come before this step.
    generated.lcnRows = sim::LcnRowsOf(controller, 2);
    controller.nitSections = {sim::BuildNitSection(generated)};
    desktop.OnModal<NIT_Analyse>(IDD_NIT_ANALYSE, [&](NIT_Analyse& d) {
        d.ButtonItem(IDC_NITAN_READ).Click();
        EXPECT_EQ(d.GetItemText(IDC_NITAN_NAME), QStringLiteral("Kabel"));
        // One transport stream gives three grid rows, and its values stand in row 2.
        EXPECT_EQ(d.Grid().GetRows(), 3);
        EXPECT_EQ(d.Grid().GetTextMatrix(2, 2), QStringLiteral("0401"));
        // The frequency is stored as decimal digits with four places after the point: 0x03060000
        // reads 0306.0000 MHz and is shown as 306,0.
        EXPECT_EQ(d.Grid().GetTextMatrix(2, 4), QStringLiteral("306,0"));
        return ui::IDOK;
    });
    nit.ButtonItem(IDC_NETZ_ANALYSIS).Click();
}

}  // namespace
}  // namespace nittest
