// The walk over every number field, carried on where the editors' walk
// does not reach by itself: the dialogs behind an editor's buttons (each
// opened by its button and, once it stored, the editor closed with OK so
// that what it took is kept), the LCN editor with entries (its prompt and
// its service dialog, the LCN file written on "Schließen" and read on
// reopening), the satellite database editors with an entry (the database
// written on OK and read on reopening), and the network dialog with its
// NIT PID field enabled and disabled. Same rounds, same failures.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QString>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "CardEditorStates.h"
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
    ASSERT_TRUE(WriteLcnFiles(nullptr, table, kLcnNorDig, pool));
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
