// The walk over every number field, carried on where the editors' walk
// does not reach by itself: the dialogs behind an editor's buttons (each
// opened by its button and, once it stored, the editor closed with OK so
// that what it took is kept), the LCN editor with entries (its prompt and
// its service dialog, the LCN file written on "Schließen" and read on
// reopening; and once more with services taken over and the base switched
// after typing), the satellite database editors with an entry (the database
// written on OK and read on reopening), and the network dialog with its
// NIT PID field enabled and disabled. Same rounds, same failures.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "CardEditorStates.h"
#include "DialogStates.h"
#include "EditorButtons.h"
#include "FieldWalk.h"
#include "cards/common/CardEditorFrame.h"
#include "model/Store.h"
#include "network/LCN_Dlg.h"
#include "network/LcnFiles.h"
#include "network/NitGrid.h"
#include "shell/controls/CMSFlexGrid.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Mnemonics.h"
#include "platform/ui/PropertySheet.h"
#include "resources/LcnDialogResources.h"
#include "satellite/SatelliteFile.h"
#include "shell/ShellSeams.h"

namespace {

using namespace fieldwalk;

// ---- The dialogs behind an editor's buttons ------------------------------------------

class DialogFieldWalk : public FieldWalkBase {};

// The parts the buttons of an editor are walked in, one case each.
constexpr int kButtonParts = 2;

class ButtonFieldWalk : public FieldWalkBase, public ::testing::WithParamInterface<CardCase> {};

// Each dialog behind a button of the editor of each card type, bare and
// with every option, that has number fields; each case walks a part of the
// buttons (the transmodulators have a sound standard on every page).
TEST_P(ButtonFieldWalk, EveryNumberFieldBehindAButtonShowsBackWhatWasTyped) {
    const CardCase c = GetParam();
    WalkDesktop walk;
    walk.cardType = c.type;
    Open();
    Plan(0, 0, c.type, c.variant).SetAnsi(CardRecord::kOutputChannel, "K 21");
    shelltest::SetCardOptions(c.options);
    shelltest::GiveOutputsDropFilters(c.type);
    auto openEditor = [this] { dlg.OpenCardEditor(1); };
    std::vector<EditorButton> buttons;
    walk.through = {[&buttons](ui::Dialog& editor) { buttons = ButtonsOf(editor); }};
    Run(walk, WalkDesktop::Mode::Find, Round::Own, openEditor);
    for (size_t i = size_t(c.part); i < buttons.size(); i += size_t(c.parts)) {
        const EditorButton& b = buttons[i];
        walk.subject = "type " + std::to_string(c.type) + " options " + std::to_string(c.options) + ", button \"" +
                       ui::WithoutMnemonics(b.caption).toStdString() + "\" (" +
                       (b.page >= 0 ? "page " + std::to_string(b.page) + ", " : std::string()) + "id " +
                       std::to_string(b.id) + ")";
        walk.through = {[b](ui::Dialog& editor) { Press(editor, b); }};
        walk.fields.clear();
        Run(walk, WalkDesktop::Mode::Find, Round::Own, openEditor);
        // A dialog without a number field, or a button that opens none, is
        // held against the inventory too: a field gone from it fails there.
        if (!walk.reached) inventory.NoDialog(walk.subject);
        else Inventoried(walk.subject, walk);
        if (walk.fields.empty()) continue;
        std::cout << walk.subject << ": " << walk.fields.size() << " fields\n";
        WalkRounds(walk, walk.subject, openEditor);
    }
    walk.through.clear();
    Report(walk);
}

INSTANTIATE_TEST_SUITE_P(Cards, ButtonFieldWalk, ::testing::ValuesIn(EveryCardType(kButtonParts)),
                         CardCaseName);

// ---- The LCN editor with entries -----------------------------------------------------

// The project's LCN table with one row and the pool with two services, as
// files; each round starts from them.
void WriteLcnEntries(std::vector<QString>& kept) {
    const std::vector<LcnGridRow> table{{QStringLiteral("7"), QStringLiteral("Das Erste"), QStringLiteral("SD-TV"),
                                         QStringLiteral("6F01"), QStringLiteral("0401"), QStringLiteral("0001")}};
    const std::vector<LcnGridRow> pool{
        {QString(), QStringLiteral("Arte"), QStringLiteral("HD-TV"), QStringLiteral("2B5C"), QStringLiteral("0401"),
         QStringLiteral("0001")},
        {QString(), QStringLiteral("Bayern 3"), QStringLiteral("Radio"), QStringLiteral("6F33"),
         QStringLiteral("0455"), QStringLiteral("0001")}};
    // The ids are written as the hex texts they are; each opening shows them
    // in the base it is set to.
    const int hexBefore = g_lcnHexDisplay;
    g_lcnHexDisplay = 1;
    const bool written = WriteLcnFiles(nullptr, table, kLcnNorDig, pool);
    g_lcnHexDisplay = hexBefore;
    ASSERT_TRUE(written);
    kept = {LcnFilePath(), LcnDatabasePath()};
    for (const QString& f : kept) ASSERT_TRUE(QFile::exists(f)) << f.toStdString();
}

TEST_F(DialogFieldWalk, TheLcnEditorsEntriesShowBackWhatWasTyped) {
    WriteLcnEntries(keptFiles);
    struct Way {
        const char* name;
        std::function<void(ui::Dialog&)> through;
    } ways[] = {
        {"LCN editor, \"Neuer LCN:\" of the table's first row",
         [](ui::Dialog& d) {
             auto& lcn = dynamic_cast<LCN_Dlg&>(d);
             lcn.TableGrid().SetRow(kGridHeaderRows);
             lcn.EditLcn();
         }},
        {"LCN editor, the pool's first service",
         [](ui::Dialog& d) {
             auto& lcn = dynamic_cast<LCN_Dlg&>(d);
             lcn.PoolGrid().SetRow(kGridHeaderRows);
             lcn.EditService();
         }},
    };
    Open();
    const bool hexBefore = g_lcnHexDisplay;
    for (bool hex : {true, false}) {
        g_lcnHexDisplay = hex;
        for (const Way& way : ways) {
            WalkDesktop walk;
            walk.subject = std::string(way.name) + (hex ? " (hex)" : " (dec)");
            walk.through = {way.through};
            WalkRounds(walk, walk.subject, [] { LCN_Dlg().DoModal(); });
            EXPECT_FALSE(walk.fields.empty()) << walk.subject << ": no number field found";
            Report(walk);
        }
    }
    g_lcnHexDisplay = hexBefore;
}

// A row of the LCN editor's grids as the user reads it: the table's number
// (none in the pool), the service's name and its service id, TS-ID and ON-ID.
struct LcnRowRead {
    QString lcn;
    QString name;
    std::array<unsigned, 3> ids;
};

// The service dialog's id fields, in the order of `LcnRowRead::ids`.
constexpr std::array<int, 3> kLcnIdFields{IDC_LCNIN_SID, IDC_LCNIN_TSID, IDC_LCNIN_ONID};

// The planned rows of `WriteLcnEntries`.
const std::vector<LcnRowRead> kPlannedLcnTable{{QStringLiteral("7"), QStringLiteral("Das Erste"), {0x6F01, 0x0401, 0x0001}}};
const std::vector<LcnRowRead> kPlannedLcnPool{{QString(), QStringLiteral("Arte"), {0x2B5C, 0x0401, 0x0001}},
                                              {QString(), QStringLiteral("Bayern 3"), {0x6F33, 0x0455, 0x0001}}};

// Holds a grid of the open LCN editor against the rows expected: each row's
// number and name as they stand, each id read in the base the grid names
// ("[hex]", "[dez]"), which is to be `hex`.
void JudgeLcnGrid(CMSFlexGrid& g, bool withLcn, const std::vector<LcnRowRead>& rows, bool hex, const std::string& what,
                  std::vector<std::string>& problems) {
    const int first = withLcn ? 1 : 0;
    const QString unit = hex ? QStringLiteral("[hex]") : QStringLiteral("[dez]");
    for (int c = first + 2; c < first + 5; ++c)
        if (g.GetTextMatrix(1, c) != unit)
            problems.push_back(what + ": column " + std::to_string(c) + " names \"" + g.GetTextMatrix(1, c).toStdString() +
                               "\", not \"" + unit.toStdString() + "\"");
    std::vector<LcnRowRead> shown;
    for (int r = kGridHeaderRows; r < g.GetRows(); ++r) {
        if (g.GetTextMatrix(r, first).isEmpty()) continue;   // the table's empty row for new services
        LcnRowRead row{withLcn ? g.GetTextMatrix(r, 0) : QString(), g.GetTextMatrix(r, first), {}};
        for (int k = 0; k < 3; ++k) {
            bool ok = false;
            row.ids[size_t(k)] = g.GetTextMatrix(r, first + 2 + k).trimmed().toUInt(&ok, hex ? 16 : 10);
            if (!ok) row.ids[size_t(k)] = ~0u;
        }
        shown.push_back(row);
    }
    const auto told = [](const std::vector<LcnRowRead>& rs) {
        std::string s;
        for (const LcnRowRead& r : rs)
            s += " [" + r.lcn.toStdString() + " " + r.name.toStdString() + " " +
                 QString::asprintf("%X/%X/%X", r.ids[0], r.ids[1], r.ids[2]).toStdString() + "]";
        return s;
    };
    const auto same = [](const LcnRowRead& a, const LcnRowRead& b) {
        return a.lcn.trimmed() == b.lcn.trimmed() && a.name == b.name && a.ids == b.ids;
    };
    if (!std::equal(shown.begin(), shown.end(), rows.begin(), rows.end(), same))
        problems.push_back(what + ": shows" + told(shown) + " (ids told in hex), not" + told(rows));
}

// The LCN editor's ids after its base switch: the user types a value of its
// own into the pool's first service, or into "Neuer LCN:" of the table's
// first row, takes the pool's first service over below the table's row
// ("übernehmen"), and the second one above it, ticks or clears
// "hexadezimale Darstellung", closes ("Schließen" writes the LCN file and
// the pool) and reopens. What was typed comes back in the base now shown, in
// the service dialog, the pool and the table; the planned ids too; the
// service taken over below has the number after the last row's, the one
// taken over above the first row's number, which moves the run below on.
TEST_F(DialogFieldWalk, TheLcnEditorsEntriesShowBackInTheBaseSwitchedTo) {
    Open();
    const int hexBefore = g_lcnHexDisplay;
    for (bool fromHex : {true, false}) {
        for (bool service : {true, false}) {
            // Each walk starts from the planned rows, in the base it switches from.
            WriteLcnEntries(keptFiles);
            g_lcnHexDisplay = fromHex;
            WalkDesktop walk;
            walk.subject = std::string(service ? "LCN editor, the pool's first service" :
                                                 "LCN editor, \"Neuer LCN:\" of the table's first row") +
                           ", a value of its own typed, services taken over below and above the table's row, "
                           "then the base switched " +
                           (fromHex ? "to decimal" : "to hex");
            std::vector<LcnRowRead> table = kPlannedLcnTable, pool = kPlannedLcnPool;
            int judged = 0;
            walk.through = {[&, service, fromHex](ui::Dialog& d) {
                auto& lcn = dynamic_cast<LCN_Dlg&>(d);
                if (walk.mode == WalkDesktop::Mode::Read) {
                    JudgeLcnGrid(lcn.PoolGrid(), false, pool, !fromHex, walk.subject + ", the pool", walk.problems);
                    JudgeLcnGrid(lcn.TableGrid(), true, table, !fromHex, walk.subject + ", the table", walk.problems);
                    ++judged;
                }
                CMSFlexGrid& opened = service ? lcn.PoolGrid() : lcn.TableGrid();
                opened.SetRow(kGridHeaderRows);
                if (service) lcn.EditService();
                else lcn.EditLcn();
                if (walk.mode != WalkDesktop::Mode::Type || !walk.closed) return;
                // What the walked dialog took, as the rows are to show it.
                for (const auto& [key, text] : walk.typed) {
                    bool ok = false;
                    const unsigned n = text.trimmed().toUInt(&ok, walk.fields.at(key).kind == Kind::Hex ? 16 : 10);
                    if (!ok) continue;
                    if (!service) table[0].lcn = QString::number(n);
                    for (size_t k = 0; service && k < kLcnIdFields.size(); ++k)
                        if (key.id == kLcnIdFields[k]) pool[0].ids[k] = n;
                }
                // The first service taken over into the empty row below the
                // table's gets the number after the last; the second, taken over
                // at the table's first row, gets that row's number, and the run
                // below it (the whole table) moves on by one. The table is
                // judged after each: the second would fill a gap the first left.
                for (const bool below : {true, false}) {
                    LcnRowRead taken = pool[below ? 0 : 1];
                    if (below) {
                        taken.lcn = QString::number(table.back().lcn.toInt() + 1);
                        table.push_back(taken);
                    } else {
                        taken.lcn = table[0].lcn;
                        for (LcnRowRead& r : table) r.lcn = QString::number(r.lcn.toInt() + 1);
                        table.insert(table.begin(), taken);
                    }
                    lcn.PoolGrid().SetRow(kGridHeaderRows + (below ? 0 : 1));
                    lcn.TableGrid().SetRow(kGridHeaderRows + (below ? 1 : 0));
                    lcn.ButtonItem(IDC_LCN_TAKE_OVER).Click();
                    QCoreApplication::sendPostedEvents();
                    JudgeLcnGrid(lcn.TableGrid(), true, table, fromHex,
                                 walk.subject + ", the table once \"" + taken.name.toStdString() + "\" was taken over",
                                 walk.problems);
                }
                const std::vector<Choice> choices = ChoicesOf(lcn);
                const auto base = std::find_if(choices.begin(), choices.end(), [](const Choice& c) { return c.id == IDC_LCN_HEX; });
                if (base == choices.end() || MakeChoice(lcn, *base) != Made::Yes) {
                    walk.problems.push_back(walk.subject + ": the base switch cannot be made");
                    return;
                }
                // The typed ids read on in the other base; an LCN is decimal in either.
                const Kind now = fromHex ? Kind::Decimal : Kind::Hex;
                for (auto& [key, text] : walk.typed) {
                    if (!service) break;
                    FieldInfo& info = walk.fields.at(key);
                    if (const std::optional<QString> other = InOtherBase(text, info.kind, now)) {
                        text = *other;
                        info.kind = now;
                        info.ranges.clear();
                        info.range.reset();
                    }
                }
            }};
            walk.inventoried = false;
            WalkRounds(walk, walk.subject, [] { LCN_Dlg().DoModal(); }, {Round::ValueOfItsOwn});
            EXPECT_FALSE(walk.fields.empty()) << walk.subject << ": no number field found";
            EXPECT_EQ(judged, 1) << walk.subject << ": the reopened editor's grids are not judged";
            EXPECT_EQ(table.size(), kPlannedLcnTable.size() + 2) << walk.subject << ": no service taken over";
            Report(walk);
        }
    }
    g_lcnHexDisplay = hexBefore;
}

// ---- The satellite database editors with an entry -------------------------------------

template <size_t N> void Put(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    std::strncpy(field, text, N - 1);
}

// A satellite with one analogue program and one transponder, as a database file.
QString WriteSatellite() {
    std::vector<SatAnalogRecord> analog(kMaxSatAnalogPrograms);
    std::vector<SatDigitalRecord> digital(kMaxSatTransponders);
    std::memset(analog.data(), 0, analog.size() * sizeof(SatAnalogRecord));
    std::memset(digital.data(), 0, digital.size() * sizeof(SatDigitalRecord));
    SatAnalogRecord& a = analog[0];
    Put(a.name, "Das Erste");
    a.band = 'h';
    Put(a.frequency, "11494");
    Put(a.sound1, "7,020");
    Put(a.sound2, "7,200");
    a.mode = 'S';
    a.bandwidth = 'P';
    a.deemphasis = 'P';
    SatDigitalRecord& d = digital[0];
    Put(d.package, "ARD");
    Put(d.programs[0], "Das Erste");
    d.band = 'h';
    Put(d.frequency, "11836");
    Put(d.symbolRate, "27500");
    Put(d.fec, "3/4");
    Put(d.tsId, "1101");
    Put(d.onId, "1");
    d.standard = '0';
    QDir().mkpath(SatelliteFolder(false));
    const QString path = QDir(SatelliteFolder(false)).filePath(QStringLiteral("Astra.sat"));
    EXPECT_TRUE(TransferSatelliteFile(nullptr, kSatWrite, path, analog.data(), digital.data()));
    return path;
}

TEST_F(DialogFieldWalk, TheSatelliteDatabaseEntriesShowBackWhatWasTyped) {
    keptFiles = {WriteSatellite()};
    Open();
    for (bool digital : {false, true}) {
        WalkDesktop walk;
        walk.subject = digital ? "digital satellite database" : "analogue satellite database";
        WalkRounds(walk, walk.subject, [digital] { RunSatelliteProgramsDialog(nullptr, digital, false); });
        EXPECT_FALSE(walk.fields.empty()) << walk.subject << ": no number field found";
        Report(walk);
    }
}

// ---- The network dialog with its NIT PID field ---------------------------------------

TEST_F(DialogFieldWalk, TheNetworkDialogShowsBackWhatWasTypedWithTheNitPidOnAndOff) {
    Open();
    // A second-generation bus controller generates the cable NIT; taken over
    // from one transponder, the NIT PID is enabled, generated from all, not.
    constexpr uint8_t kNitOn = 0x01, kDynamic = 0x08, kOneTransponder = 0x10;
    g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
    const BusControllerBlock kept = g_busController;
    g_busController.SetU8(BusControllerBlock::kControllerGeneration, 2);
    for (uint8_t nit : {uint8_t(kNitOn | kDynamic | kOneTransponder), uint8_t(kNitOn | kDynamic), uint8_t(kNitOn)}) {
        g_project.SetU8(ProjectBlock::kNitOptions, nit);
        WalkDesktop walk;
        walk.subject = "network dialog, NIT options " + std::to_string(nit);
        WalkRounds(walk, walk.subject, [] { RunNetworkSettingsDialog(nullptr); });
        EXPECT_FALSE(walk.fields.empty()) << walk.subject << ": no number field found";
        Report(walk);
    }
    g_busController = kept;
}

}  // namespace
