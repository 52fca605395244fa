/*
 * Checks how the satellite files named by a unit's SAT inputs become that unit's program list. The
 * fixture writes small files into a temporary program directory, each test fills input entries of
 * unit 0, and LoadProgramLists rebuilds the global list and count that List() then turns into
 * short strings. The expected message boxes are queued before the load that raises them. Inputs,
 * list and database switch are globals, so the fixture resets them before and after each test.
 */
#include "satellite/ProgramLists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "model/Store.h"
#include "satellite/SatTestFiles.h"

namespace {

using sattest::AnalogLine;
using sattest::DigitalLine;
using sattest::SatFile;

class ProgramListsTest : public ::testing::Test {
protected:
    ProgramListsTest() {
        g_units[0].header.Clear();
        g_useImportedSatDb = 0;
        // Astra: analogue programs on both low bands and the high band, one transponder per standard.
        dir.Write("Satelliten/Astra.sat",
                  SatFile({AnalogLine("Tief H", 'h', "11000", "7,020", "7,200", 'S', '2', 'J'),
                           AnalogLine("Tief V", 'v', "11000", "7,020", "7,200", 'S', '2', 'J'),
                           AnalogLine("Hoch H", 'H', "11000", "6,650", "6,800", 'M', '5', '5')},
                          {DigitalLine('D', "ARD", 'h', "11836", "1101", "1", "27500", "3/4", {"Das Erste", "arte"})},
                          {DigitalLine('2', "HD", 'h', "10950", "5", "9", "22000", "auto", {"HD 1"})}));
        dir.Write("Satelliten/Hotbird.sat",
                  SatFile({AnalogLine("Rai", 'h', "11000", "7,020", "7,200", 'S', '2', 'J')}, {}, {}));
    }
    ~ProgramListsTest() override {
        FreeAllProgramLists();
        g_units[0].header.Clear();
        g_useImportedSatDb = 0;
    }

    void SetInput(int e, const char* satellite, char band, const char* lnc = "") {
        SatInputEntry& in = g_units[0].header.satInputs[e];
        in.SetAnsi(SatInputEntry::kSatelliteName, satellite);
        in.SetU8(SatInputEntry::kBand, static_cast<uint8_t>(band));
        // An empty oscillator text selects the band's default: 9750 for 'h' and 'v', 10600 for 'H'
        // and 'V'.
        in.SetAnsi(SatInputEntry::kLncOscillator, lnc);
    }
    // "input:name:IF" of each entry of unit 0.
    static std::vector<std::string> List() {
        // Copies into strings, so a result stays valid when the next rebuild replaces the entries.
        std::vector<std::string> out;
        for (int i = 0; i < g_programListCounts[0]; ++i) {
            const ProgramListEntry& e = *g_programLists[0][i];
            out.push_back(std::to_string(e.input) + ":" + e.name + ":" + e.ifFrequency);
        }
        return out;
    }

    // As members, both exist before the constructor body writes its files and are still alive
    // while the destructor body frees the lists.
    test::TempProgramDir dir;
    test::ScriptedDesktop desktop;
};

TEST_F(ProgramListsTest, EntriesOfTheInputsBandWithTheirIf) {
    SetInput(0, "Astra", 'h');
    SetInput(1, "unbelegt", 'h');
    // The letter's case counts: 'H' picks only the high-band line of the same file, with 11000 -
    // 10600 = 400 as its IF.
    SetInput(2, "Astra", 'H');
    SetInput(3, "open", 'v');
    // The input's own oscillator replaces the default: 11000 - 10000 = 1000.
    SetInput(4, "Astra", 'v', "10000");
    LoadProgramLists(nullptr, 0);
    // Entries run by input, and within an input analogue first, then DVB-S, then DVB-S2. The names
    // "unbelegt" and "open" mark inputs without a satellite, so they add nothing and need no file.
    EXPECT_EQ(List(), (std::vector<std::string>{"0:Tief H:1250", "0:ARD:2086", "0:HD:1200", "2:Hoch H:0400", "4:Tief V:1000"}));

    const ProgramListEntry& analog = *g_programLists[0][0];
    EXPECT_EQ(analog.kind, kProgramAnalog);
    EXPECT_EQ(analog.band, 'h');
    EXPECT_STREQ(analog.sound1, "7,020");
    EXPECT_EQ(analog.soundMode, 'S');
    EXPECT_EQ(analog.deemphasis, 'J');
    const ProgramListEntry& dvbs = *g_programLists[0][1];
    EXPECT_EQ(dvbs.kind, kProgramDvbS);
    EXPECT_STREQ(dvbs.programs[1], "arte");
    EXPECT_STREQ(dvbs.symbolRate, "27500");
    EXPECT_STREQ(dvbs.fec, "3/4");
    EXPECT_STREQ(dvbs.tsId, "1101");
    EXPECT_STREQ(dvbs.onId, "1");
    EXPECT_EQ(g_programLists[0][2]->kind, kProgramDvbS2);

    // A rebuild replaces the list.
    SetInput(2, "unbelegt", 'H');
    // With this input cleared too, only the three 'h' entries of input 0 remain.
    SetInput(4, "unbelegt", 'H');
    LoadProgramLists(nullptr, 0);
    EXPECT_EQ(g_programListCounts[0], 3);
}

TEST_F(ProgramListsTest, IfTextForms) {
    // Four digits are the limit, so 29750 - 9750 = 20000 becomes 9999. The difference loses its
    // sign: 3700 against 5150 gives 1450. Values below 1000 get one leading zero (400 is "0400", 5
    // is "05"), but zero itself stays "0". An oscillator of "0" counts as none, and "9750 MHz" is
    // read up to its digits.
    struct Case {
        int frequency;
        const char* lnc;
        char band;
        const char* text;
    } cases[] = {
        {11000, "", 'h', "1250"}, {11000, "", 'H', "0400"}, {11000, "0", 'V', "0400"},  {10600, "", 'V', "0"},
        {10605, "", 'V', "05"},   {29750, "", 'v', "9999"}, {5150, "5150", 'h', "0"},   {3700, "5150", 'h', "1450"},
        {11000, "9750 MHz", 'H', "1250"},
    };
    for (const Case& c : cases) {
        // Room for four digits and the terminating null.
        char out[5];
        FormatIfFrequency(c.frequency, c.lnc, c.band, out);
        EXPECT_STREQ(out, c.text) << c.frequency << " " << c.lnc << " " << c.band;
    }
}

TEST_F(ProgramListsTest, SameSatelliteOnExternalInputsIsListedOnce) {
    SetInput(0, "Hotbird", 'h');
    SetInput(2, "Hotbird", 'h');   // not skipped: input 0 is no external input
    SetInput(3, "Hotbird", 'h');   // skipped: input 2 has it
    SetInput(10, "Hotbird", 'h');  // skipped: input 2 has it
    SetInput(11, "Hotbird", 'h');  // skipped too, never because of input 10
    LoadProgramLists(nullptr, 0);
    EXPECT_EQ(List(), (std::vector<std::string>{"0:Rai:1250", "2:Rai:1250"}));
}

TEST_F(ProgramListsTest, MissingFileEndsTheRebuildAfterOneMessage) {
    SetInput(0, "Astra", 'v');
    SetInput(1, "Fehlt", 'h');
    SetInput(2, "Hotbird", 'h');
    desktop.ExpectMessageBox(QStringLiteral("SAT-Datei konnte nicht geöffnet werden:\n\n") + dir.FilePath("Satelliten/Fehlt.sat"),
                             QStringLiteral("Dateifehler!"), ui::MB_OK | ui::MB_ICONWARNING);
    LoadProgramLists(nullptr, 0);
    // Input 0 was read before the failure and stays listed; Hotbird on input 2 has a file but is
    // no longer reached.
    EXPECT_EQ(List(), (std::vector<std::string>{"0:Tief V:1250"}));

    // The file now opens but breaks off in its second heading, which brings the other message and
    // the same early end.
    dir.Write("Satelliten/Fehlt.sat", "SAT-Datei KORVA\r\n***Analoge Programme***\r\n***Digital");
    desktop.ExpectMessageBox(QStringLiteral("Keine gültige Satelliten-Datei!"), QStringLiteral("Dateifehler!"),
                             ui::MB_OK | ui::MB_ICONWARNING);
    LoadProgramLists(nullptr, 0);
    EXPECT_EQ(g_programListCounts[0], 1);
}

TEST_F(ProgramListsTest, ImportedDatabaseAndNamesThatAreNoPlainFileNames) {
    // The differing case of folder, name and extension must not matter. Only "Import" may appear,
    // although the ordinary Astra file has 'h' programs as well.
    dir.Write("nk_import/SATELLITEN/astra.SAT", SatFile({AnalogLine("Import", 'h', "11000", "7,020", "7,200", 'S', '2', 'J')}, {}, {}));
    SetInput(0, "Astra", 'h');
    g_useImportedSatDb = 1;
    LoadProgramLists(nullptr, 0);
    EXPECT_EQ(List(), (std::vector<std::string>{"0:Import:1250"}));

    g_useImportedSatDb = 0;
    // Joined to the folder, this path would lead to the existing Astra file, yet the name is
    // refused as if the file were missing.
    SetInput(0, "../Satelliten/Astra", 'h');
    desktop.ExpectMessageBox(QStringLiteral("SAT-Datei konnte nicht geöffnet werden:"), QStringLiteral("Dateifehler!"));
    LoadProgramLists(nullptr, 0);
    EXPECT_EQ(g_programListCounts[0], 0);
}

TEST_F(ProgramListsTest, AUnitHoldsAtMost600Entries) {
    std::vector<QByteArray> digital;
    for (int i = 0; i < 140; ++i) digital.push_back(DigitalLine('D', "T" + QByteArray::number(i), 'h', "11000", "1", "1", "27500", "auto", {}));
    // Five different names, because a satellite repeated on external inputs would be listed once.
    // They offer 5 * 140 = 700 entries.
    for (int e = 0; e < 5; ++e) {
        const std::string name = "Voll" + std::to_string(e);
        dir.Write(QString::fromStdString("Satelliten/" + name + ".sat"),
                  sattest::SatFile(std::vector<QByteArray>(), digital, std::vector<QByteArray>()));
        SetInput(e, name.c_str(), 'h');
    }
    LoadProgramLists(nullptr, 0);
    ASSERT_EQ(g_programListCounts[0], kMaxProgramListEntries);
    // Four inputs fill 560 places, so index 599 is entry 39 of input 4; the remaining 100 are
    // dropped without a message being expected.
    EXPECT_STREQ(g_programLists[0][599]->name, "T39");
    EXPECT_EQ(g_programLists[0][599]->input, 4);
}

}  // namespace
