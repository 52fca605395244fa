// The analogue and the digital satellite program editors on a temporary
// program directory: satellites and programs on disk, the store-and-show
// cycle, defaults and the refused inputs.
#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QWidget>

#include "SatTestFiles.h"
#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "harness/TypeText.h"
#include "model/Store.h"
#include "platform/ui/Controls.h"
#include "resources/resource_ids.h"
#include "satellite/dialogs/SAT_ProgAnalogDlg.h"
#include "satellite/dialogs/SAT_ProgDigitalDlg.h"
#include "satellite/dialogs/SatelliteDialogIds.h"
#include "shell/controls/TexteingabeDlg.h"

namespace {

using namespace sattest;

const QByteArray kEmptyFile = SatFile({}, {}, {});

QByteArray Analog(const char* name, const char* sound1 = "7,020") {
    return AnalogLine(name, 'h', "11000", sound1, "7,200", 'A', 'P', 'P');
}

class SatelliteEditors : public ::testing::Test {
protected:
    SatelliteEditors() { g_showIdsHex = 0; }
    ~SatelliteEditors() override { g_showIdsHex = 0; }

    // The next text prompt shows this prompt and is answered with input (OK)
    // or cancelled when input is null.
    void Prompt(const QString& prompt, const char* input) {
        desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [prompt, input](TexteingabeDlg& d) {
            EXPECT_EQ(d.GetItemText(IDC_TEXTEINGABE_PROMPT), prompt);
            if (!input) return ui::IDCANCEL;
            d.SetItemText(IDC_TEXTEINGABE_INPUT, QString::fromUtf8(input));
            return ui::IDOK;
        });
    }
    void Error(const QString& text) { desktop.ExpectMessageBox(text, "Fehler!", ui::MB_OK | ui::MB_ICONWARNING); }
    static void Select(ui::Window& w, int id, int line) {
        w.List(id).SetCurSel(line);
        w.SendNotify(id, ui::Notify::SelChange);
    }
    static QStringList Lines(const ui::Window& w, int id) {
        QStringList lines;
        for (int i = 0; i < w.List(id).GetCount(); ++i) lines << w.List(id).GetText(i);
        return lines;
    }
    template <class D, class F> void Run(int resourceId, F fn) {
        desktop.OnModal<D>(resourceId, fn);
        D().DoModal();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }

    test::TempProgramDir dir;
    test::ScriptedDesktop desktop;
};

TEST_F(SatelliteEditors, SatellitesAreCreatedRenamedAndDeletedOnDisk) {
    dir.Write("Satelliten/Astra.sat", SatFile({}, {DigitalLine('D', "ZDF", 'h', "11953", "0", "0", "27500", "3/4", {})}, {}));
    dir.Write("Satelliten/Hotbird.sat", SatFile({Analog("Rai 1")}, {}, {}));
    const QString newPrompt = "Bitte Satellitennamen eingeben (max. 15 Zeichen):";
    const QString renamePrompt = "Bitte neuen Satellitennamen eingeben (max. 15 Zeichen):";
    Run<SAT_ProgAnalogDlg>(IDD_SAT_PROG_ANALOG, [&](SAT_ProgAnalogDlg& d) {
        EXPECT_EQ(Lines(d, IDC_SPA_SATELLITES), QStringList({"Astra", "Hotbird"}));
        EXPECT_EQ(d.SatelliteName(), "Astra");
        EXPECT_EQ(d.SelectedEntry(), -1);
        EXPECT_FALSE(d.Item(IDC_SPA_NAME)->IsEnabled());

        // Refused names bring the prompt back.
        for (const char* bad : {"Astra/2", "..", "A#B", "Tab\tName"}) {
            Prompt(newPrompt, bad);
            Error("Der Satellitenname enthält ungültige Zeichen!");
        }
        Prompt(newPrompt, "SechzehnZeichen!");
        Error("Länge ungültig!");
        Prompt(newPrompt, "Eutelsat");
        d.ButtonItem(IDC_SPA_NEW_SATELLITE).Click();
        EXPECT_EQ(dir.Read("Satelliten/Eutelsat.sat"), kEmptyFile);
        EXPECT_EQ(d.SatelliteName(), "Eutelsat");
        EXPECT_EQ(Lines(d, IDC_SPA_PROGRAMS), QStringList({"Programm1"}));
        EXPECT_EQ(d.GetItemText(IDC_SPA_SOUND1), "7,020");
        EXPECT_EQ(QByteArray(d.analog[0].sound2), "7,200");

        // A rename of the case alone renames the file in place, without a question.
        Prompt(renamePrompt, "EUTELSAT");
        d.ButtonItem(IDC_SPA_RENAME_SATELLITE).Click();
        EXPECT_FALSE(dir.Exists("Satelliten/Eutelsat.sat"));
        EXPECT_EQ(dir.Read("Satelliten/EUTELSAT.sat"), SatFile({Analog("Programm1")}, {}, {}));
        EXPECT_EQ(Lines(d, IDC_SPA_SATELLITES), QStringList({"Astra", "EUTELSAT", "Hotbird"}));

        // Onto another satellite's file only after the question; No keeps both.
        Prompt(renamePrompt, "Hotbird");
        desktop.ExpectMessageBox("Datei existiert bereits!\n\nÜberschreiben?", "Dateifehler!", std::nullopt, ui::IDNO);
        d.ButtonItem(IDC_SPA_RENAME_SATELLITE).Click();
        Prompt(renamePrompt, "Eutelsat 9");
        d.ButtonItem(IDC_SPA_RENAME_SATELLITE).Click();
        EXPECT_FALSE(dir.Exists("Satelliten/EUTELSAT.sat"));
        EXPECT_TRUE(dir.Exists("Satelliten/Eutelsat 9.sat"));
        EXPECT_EQ(dir.Read("Satelliten/Hotbird.sat"), SatFile({Analog("Rai 1")}, {}, {}));

        // Deleting a satellite that still has transponders says so first.
        Select(d, IDC_SPA_SATELLITES, 0);
        EXPECT_EQ(d.SatelliteName(), "Astra");
        desktop.ExpectMessageBox("Diese SAT-Datei enthält noch digitale Programme!\n\nSatellit 'Astra' löschen?",
                                 "Achtung Datenverlust!", std::nullopt, ui::IDYES);
        d.ButtonItem(IDC_SPA_DELETE_SATELLITE).Click();
        EXPECT_FALSE(dir.Exists("Satelliten/Astra.sat"));
        EXPECT_EQ(d.SatelliteName(), "Eutelsat 9");
        return ui::IDOK;
    });
}

// A new satellite whose file cannot be written (here a folder stands in its
// place) leaves the satellite shown so far as it was: its programs are neither
// emptied nor later written empty over its file.
TEST_F(SatelliteEditors, ANewSatelliteThatCannotBeWrittenKeepsTheShownOne) {
    dir.Write("Satelliten/Astra.sat", SatFile({Analog("ABC"), Analog("beta")}, {}, {}));
    dir.Write("Satelliten/Hotbird.sat", SatFile({Analog("Rai 1")}, {}, {}));
    ASSERT_TRUE(QDir(dir.FilePath("Satelliten")).mkdir("Gesperrt.sat"));
    Run<SAT_ProgAnalogDlg>(IDD_SAT_PROG_ANALOG, [&](SAT_ProgAnalogDlg& d) {
        Select(d, IDC_SPA_PROGRAMS, 1);
        Prompt("Bitte Satellitennamen eingeben (max. 15 Zeichen):", "Gesperrt");
        desktop.ExpectMessageBox("Datei existiert bereits!\n\nÜberschreiben?", "Dateifehler!", std::nullopt, ui::IDYES);
        desktop.ExpectMessageBox("Datei kann nicht geschrieben werden!", "Dateifehler!", std::nullopt);
        d.ButtonItem(IDC_SPA_NEW_SATELLITE).Click();
        EXPECT_EQ(d.SatelliteName(), "Astra");
        EXPECT_EQ(d.List(IDC_SPA_SATELLITES).GetText(d.List(IDC_SPA_SATELLITES).GetCurSel()), "Astra");
        EXPECT_EQ(Lines(d, IDC_SPA_PROGRAMS), QStringList({"ABC", "beta"}));
        EXPECT_EQ(d.SelectedEntry(), 1);
        EXPECT_EQ(d.GetItemText(IDC_SPA_NAME), "beta");
        EXPECT_EQ(QByteArray(d.analog[0].name), "ABC");
        // Leaving the satellite writes its programs, not an empty table.
        Select(d, IDC_SPA_SATELLITES, d.List(IDC_SPA_SATELLITES).FindStringExact("Hotbird"));
        EXPECT_EQ(d.SatelliteName(), "Hotbird");
        return ui::IDOK;
    });
    EXPECT_EQ(dir.Read("Satelliten/Astra.sat"), SatFile({Analog("ABC"), Analog("beta")}, {}, {}));
}

// A satellite file that is there but could not be read whole is left as it
// is: its message says so, and leaving the satellite, renaming it or closing
// the editor never writes the part that was read over it.
TEST_F(SatelliteEditors, AFileThatCouldNotBeReadIsNeverWrittenOver) {
    // Its analogue programs read, then the digital section is missing.
    const QByteArray cut = "SAT-Datei KORVA\r\n***Analoge Programme***" + Analog("Rai 1") + "\r\n***Digitale Prog";
    dir.Write("Satelliten/Astra.sat", cut);
    dir.Write("Satelliten/Hotbird.sat", SatFile({Analog("Rai 2")}, {}, {}));
    const QString refused = "Keine gültige Satelliten-Datei!\n\nDie Datei bleibt unverändert und wird nicht überschrieben.";
    desktop.OnModal<SAT_ProgAnalogDlg>(IDD_SAT_PROG_ANALOG, [&](SAT_ProgAnalogDlg& d) {
        EXPECT_EQ(d.SatelliteName(), "Astra");
        EXPECT_EQ(Lines(d, IDC_SPA_PROGRAMS), QStringList({"Rai 1"}));
        Select(d, IDC_SPA_SATELLITES, 1);
        EXPECT_EQ(d.SatelliteName(), "Hotbird");
        EXPECT_EQ(dir.Read("Satelliten/Astra.sat"), cut);

        desktop.ExpectMessageBox(refused, "Dateifehler!", ui::MB_OK | ui::MB_ICONWARNING);
        Select(d, IDC_SPA_SATELLITES, 0);
        Prompt("Bitte neuen Satellitennamen eingeben (max. 15 Zeichen):", "Astra 2");
        d.ButtonItem(IDC_SPA_RENAME_SATELLITE).Click();   // the file moves as it is
        EXPECT_FALSE(dir.Exists("Satelliten/Astra.sat"));
        EXPECT_EQ(dir.Read("Satelliten/Astra 2.sat"), cut);
        return ui::IDOK;
    });
    desktop.ExpectMessageBox(refused, "Dateifehler!", ui::MB_OK | ui::MB_ICONWARNING);
    SAT_ProgAnalogDlg().DoModal();
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(dir.Read("Satelliten/Astra 2.sat"), cut);
    EXPECT_EQ(dir.Read("Satelliten/Hotbird.sat"), SatFile({Analog("Rai 2")}, {}, {}));
}

TEST_F(SatelliteEditors, AnalogueProgramsStoreShowAndDelete) {
    dir.Write("Satelliten/Astra.sat", SatFile({Analog("Gamma"), Analog("ABC"), Analog("beta")}, {}, {}));
    Run<SAT_ProgAnalogDlg>(IDD_SAT_PROG_ANALOG, [&](SAT_ProgAnalogDlg& d) {
        EXPECT_EQ(Lines(d, IDC_SPA_PROGRAMS), QStringList({"ABC", "beta", "Gamma"}));
        EXPECT_EQ(d.SelectedEntry(), 0);

        // Sound carriers are read as the card reads them and stored in its
        // form; "12" keeps the program selected.
        const struct {
            const char* typed;
            const char* stored;   // null: refused
        } carriers[] = {{"7", "7,000"},    {"10,5", nullptr}, {"5,5", "5,500"}, {"12", nullptr},
                        {"4", nullptr},    {"07,20", "7,200"}, {"9,999", "9,999"}, {"", nullptr}};
        for (const auto& c : carriers) {
            SCOPED_TRACE(c.typed);
            Select(d, IDC_SPA_PROGRAMS, 0);
            test::SetAsTyped(d, IDC_SPA_SOUND1, QString::fromLatin1(c.typed));
            if (!c.stored)
                desktop.ExpectMessageBox("Die 1. Tonträgerfrequenz ist ungültig!\n\nGültige Eingaben: 5,000 bis 9,999 MHz",
                                         "Fehleingabe!", ui::MB_OK | ui::MB_ICONWARNING);
            Select(d, IDC_SPA_PROGRAMS, 1);
            EXPECT_EQ(d.SelectedEntry(), c.stored ? 1 : 0);
            if (c.stored) {
                EXPECT_EQ(QByteArray(d.analog[0].sound1), c.stored);
            } else {
                test::SetAsTyped(d, IDC_SPA_SOUND1, "7,020");
            }
        }

        // A name of another case is taken; the new program is sorted in with its defaults.
        Prompt("Bitte Programmnamen eingeben (max. 20 Zeichen):", "abc");
        Error("Der Programmname ist schon vergeben!");
        Prompt("Bitte Programmnamen eingeben (max. 20 Zeichen):", "Alpha#1");
        d.ButtonItem(IDC_SPA_NEW_PROGRAM).Click();
        EXPECT_EQ(Lines(d, IDC_SPA_PROGRAMS), QStringList({"ABC", "Alpha1", "beta", "Gamma"}));
        EXPECT_EQ(d.SelectedEntry(), 1);
        EXPECT_EQ(d.GetItemText(IDC_SPA_FREQUENCY), "11000");
        EXPECT_EQ(d.GetItemText(IDC_SPA_SOUND1), "7,020");
        EXPECT_EQ(d.GetItemText(IDC_SPA_SOUND2), "7,200");

        // Deleting the first program selects the new first one.
        Select(d, IDC_SPA_PROGRAMS, 0);
        desktop.ExpectMessageBox("Programm 'ABC' löschen?", "Achtung Datenverlust!", std::nullopt, ui::IDYES);
        d.ButtonItem(IDC_SPA_DELETE_PROGRAM).Click();
        EXPECT_EQ(d.SelectedEntry(), 0);
        EXPECT_EQ(d.GetItemText(IDC_SPA_NAME), "Alpha1");
        return ui::IDOK;
    });
    EXPECT_EQ(dir.Read("Satelliten/Astra.sat"),
              SatFile({Analog("Alpha1"), Analog("beta"), Analog("Gamma")}, {}, {}));
}

// The new-program prompt opens with its preset selected: a name typed over it
// replaces it instead of running on from "Programm2".
TEST_F(SatelliteEditors, ANameTypedIntoTheNewProgramPromptReplacesThePreset) {
    dir.Write("Satelliten/Astra.sat", SatFile({Analog("Alpha")}, {}, {}));
    Run<SAT_ProgAnalogDlg>(IDD_SAT_PROG_ANALOG, [&](SAT_ProgAnalogDlg& d) {
        desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [](TexteingabeDlg& p) {
            EXPECT_EQ(p.GetItemText(IDC_TEXTEINGABE_INPUT), "Programm2");
            QWidget* focus = p.Widget()->focusWidget();
            for (const QChar ch : QStringLiteral("Testprogramm 1")) {
                QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                if (focus) QCoreApplication::sendEvent(focus, &key);
            }
            return ui::IDOK;
        });
        d.ButtonItem(IDC_SPA_NEW_PROGRAM).Click();
        EXPECT_EQ(Lines(d, IDC_SPA_PROGRAMS), QStringList({"Alpha", "Testprogramm 1"}));
        return ui::IDOK;
    });
}

TEST_F(SatelliteEditors, ARefusedCarrierKeepsTheSatelliteAndTheEditor) {
    dir.Write("Satelliten/Astra.sat", SatFile({Analog("ABC")}, {}, {}));
    dir.Write("Satelliten/Hotbird.sat", SatFile({Analog("Rai 1")}, {}, {}));
    Run<SAT_ProgAnalogDlg>(IDD_SAT_PROG_ANALOG, [&](SAT_ProgAnalogDlg& d) {
        test::SetAsTyped(d, IDC_SPA_SOUND2, "12");
        desktop.ExpectMessageBox("Die 2. Tonträgerfrequenz ist ungültig!");
        Select(d, IDC_SPA_SATELLITES, 1);
        EXPECT_EQ(d.SatelliteName(), "Astra");
        EXPECT_EQ(d.List(IDC_SPA_SATELLITES).GetCurSel(), 0);
        desktop.ExpectMessageBox("Die 2. Tonträgerfrequenz ist ungültig!");
        d.ButtonItem(ui::IDOK).Click();
        EXPECT_TRUE(d.IsModalRunning());
        test::SetAsTyped(d, IDC_SPA_SOUND2, "6,5");
        return ui::IDOK;
    });
    EXPECT_EQ(dir.Read("Satelliten/Astra.sat"),
              SatFile({AnalogLine("ABC", 'h', "11000", "7,020", "6,500", 'A', 'P', 'P')}, {}, {}));
}

// A refused carrier stores nothing of the entry and puts the focus back in
// its field; a carrier of an older file the card cannot keep stays while it
// is not typed over.
TEST_F(SatelliteEditors, ACarrierTheCardCannotKeepIsRefusedUnlessItIsTheStoredOne) {
    dir.Write("Satelliten/Astra.sat", SatFile({Analog("Alt", "10,50"), Analog("Neu")}, {}, {}));
    Run<SAT_ProgAnalogDlg>(IDD_SAT_PROG_ANALOG, [&](SAT_ProgAnalogDlg& d) {
        EXPECT_EQ(d.GetItemText(IDC_SPA_SOUND1), "10,50");
        Select(d, IDC_SPA_PROGRAMS, 1);
        EXPECT_EQ(d.SelectedEntry(), 1);
        EXPECT_EQ(QByteArray(d.analog[0].sound1), "10,50");

        Select(d, IDC_SPA_PROGRAMS, 0);
        d.SetItemText(IDC_SPA_NAME, "Umbenannt");
        test::SetAsTyped(d, IDC_SPA_SOUND2, "6,5");
        test::SetAsTyped(d, IDC_SPA_SOUND1, "10,5");
        desktop.ExpectMessageBox("Die 1. Tonträgerfrequenz ist ungültig!\n\nGültige Eingaben: 5,000 bis 9,999 MHz");
        Select(d, IDC_SPA_PROGRAMS, 1);
        EXPECT_EQ(d.SelectedEntry(), 0);
        EXPECT_EQ(d.Widget()->focusWidget(), d.Item(IDC_SPA_SOUND1)->Widget());
        EXPECT_EQ(QByteArray(d.analog[0].name), "Alt");
        EXPECT_EQ(QByteArray(d.analog[0].sound2), "7,200");
        test::SetAsTyped(d, IDC_SPA_SOUND1, "9,5");
        return ui::IDOK;
    });
    EXPECT_EQ(dir.Read("Satelliten/Astra.sat"),
              SatFile({AnalogLine("Umbenannt", 'h', "11000", "9,500", "6,500", 'A', 'P', 'P'),
                       AnalogLine("Neu", 'h', "11000", "7,020", "7,200", 'A', 'P', 'P')},
                      {}, {}));
}

// The digital editor takes whole kS/s from 1000 to 99990, what a card can
// take over; a rate of an older file stays while it is not typed over.
TEST_F(SatelliteEditors, SymbolRatesAreWholeKiloSymbolsACardCanTakeOver) {
    dir.Write("Satelliten/Astra.sat",
              SatFile({}, {DigitalLine('D', "Alt", 'h', "11953", "0", "0", "500", "3/4", {}),
                           DigitalLine('D', "ZDF", 'h', "11953", "0", "0", "27500", "3/4", {})},
                      {}));
    Run<SAT_ProgDigitalDlg>(IDD_SAT_PROG_DIGITAL, [&](SAT_ProgDigitalDlg& d) {
        Select(d, IDC_SPD_PACKAGES, 0);
        EXPECT_EQ(d.GetItemText(IDC_SPD_SYMBOL_RATE), "500");
        Select(d, IDC_SPD_PACKAGES, 1);
        EXPECT_EQ(d.SelectedEntry(), 1);
        EXPECT_EQ(QByteArray(d.digital[0].symbolRate), "500");

        const struct {
            const char* typed;
            const char* stored;   // null: refused
        } rates[] = {{"999", nullptr}, {"99991", nullptr}, {"", nullptr}, {"02750", "2750"}, {"99990", "99990"}, {"1000", "1000"}};
        for (const auto& r : rates) {
            SCOPED_TRACE(r.typed);
            Select(d, IDC_SPD_PACKAGES, 0);
            d.SetItemText(IDC_SPD_TS_ID, "5");
            test::SetAsTyped(d, IDC_SPD_SYMBOL_RATE, QString::fromLatin1(r.typed));
            if (!r.stored) {
                desktop.ExpectMessageBox(
                    "Die eingegebene Symbolrate ist ungültig!\n\nGültige Eingaben: 1000 bis 99990 kS/s", "Information",
                    ui::MB_OK | ui::MB_ICONWARNING);
            }
            Select(d, IDC_SPD_PACKAGES, 1);
            EXPECT_EQ(d.SelectedEntry(), r.stored ? 1 : 0);
            if (r.stored) {
                EXPECT_EQ(QByteArray(d.digital[0].symbolRate), r.stored);
                continue;
            }
            EXPECT_EQ(d.Widget()->focusWidget(), d.Item(IDC_SPD_SYMBOL_RATE)->Widget());
            EXPECT_EQ(QByteArray(d.digital[0].tsId), "0");   // nothing of the entry stored
            // Back to the entry's own texts for the next case.
            d.SetItemText(IDC_SPD_SYMBOL_RATE, "500");
            d.SetItemText(IDC_SPD_TS_ID, "0");
        }
        return ui::IDCANCEL;
    });
}

// A DVB-S package whose code rate the list lacks, or holds none, shows the
// rate a new package gets and is stored so: the list never stands empty over
// a stored rate, and the store never empties it.
TEST_F(SatelliteEditors, ACodeRateTheListLacksShowsAndStoresANewPackagesRate) {
    dir.Write("Satelliten/Astra.sat",
              SatFile({}, {DigitalLine('D', "Alt", 'h', "11953", "0", "0", "27500", "8/9", {}),
                           DigitalLine('D', "Leer", 'h', "11954", "0", "0", "27500", "", {}),
                           DigitalLine('D', "ZDF", 'h', "11955", "0", "0", "27500", "3/4", {})},
                      {}));
    Run<SAT_ProgDigitalDlg>(IDD_SAT_PROG_DIGITAL, [&](SAT_ProgDigitalDlg& d) {
        for (int entry : {0, 1}) {
            SCOPED_TRACE(entry);
            Select(d, IDC_SPD_PACKAGES, entry);
            const ui::ComboBox& fec = d.Combo(IDC_SPD_FEC);
            EXPECT_EQ(fec.GetLBText(fec.GetCurSel()), "3/4");
            Select(d, IDC_SPD_PACKAGES, 2);
            EXPECT_EQ(d.SelectedEntry(), 2);
            EXPECT_EQ(QByteArray(d.digital[entry].fec), "3/4");
        }
        return ui::IDCANCEL;
    });
}

// Both editors take a frequency a unit's program list can turn into a
// card's IF (whole MHz up to 22999: the highest oscillator, 13000 MHz, plus
// the IF's four digits); 99999 was kept and gave every card an IF of 9999.
// A refused one stores nothing of the entry and keeps it selected, with the
// focus in the frequency; one of an older file stays while not typed over.
TEST_F(SatelliteEditors, FrequenciesAreOnesAProgramListCanTurnIntoAnIf) {
    const struct {
        const char* typed;
        const char* stored;   // null: refused
    } frequencies[] = {{"23000", nullptr}, {"99999", nullptr}, {"", nullptr}, {"22999", "22999"}, {"01170", "1170"}, {"0", "0"}};
    const QString refusal = "Die eingegebene Frequenz ist ungültig!\n\nGültige Eingaben: 0 bis 22999 MHz";
    struct Editor {
        int frequency, entries, name;
        const char* caption;
    };
    const auto walk = [&](ui::Dialog& d, const Editor& e, const std::function<QByteArray(int)>& stored,
                          const std::function<QByteArray(int)>& name) {
        Select(d, e.entries, 0);
        EXPECT_EQ(d.GetItemText(e.frequency), "99999");
        Select(d, e.entries, 1);   // the older file's frequency, untouched, is kept
        EXPECT_EQ(stored(0), "99999");
        for (const auto& f : frequencies) {
            SCOPED_TRACE(f.typed);
            Select(d, e.entries, 0);
            d.SetItemText(e.name, "Neu");
            test::SetAsTyped(d, e.frequency, QString::fromLatin1(f.typed));
            if (!f.stored) desktop.ExpectMessageBox(refusal, e.caption, ui::MB_OK | ui::MB_ICONWARNING);
            Select(d, e.entries, 1);
            EXPECT_EQ(stored(0), f.stored ? QByteArray(f.stored) : QByteArray("99999"));
            if (f.stored) {
                EXPECT_EQ(name(0), "Neu");
                continue;
            }
            EXPECT_EQ(d.List(e.entries).GetCurSel(), 0);
            EXPECT_EQ(d.Widget()->focusWidget(), d.Item(e.frequency)->Widget());
            EXPECT_EQ(name(0), "Alt");   // nothing of the entry stored
            d.SetItemText(e.name, "Alt");
            d.SetItemText(e.frequency, "99999");   // the entry's own text again
        }
    };
    dir.Write("Satelliten/Astra.sat",
              SatFile({AnalogLine("Alt", 'h', "99999", "7,020", "7,200", 'A', 'P', 'P'), Analog("Zwei")},
                      {DigitalLine('D', "Alt", 'h', "99999", "0", "0", "27500", "3/4", {}),
                       DigitalLine('D', "Zwei", 'h', "11953", "0", "0", "27500", "3/4", {})},
                      {}));
    Run<SAT_ProgDigitalDlg>(IDD_SAT_PROG_DIGITAL, [&](SAT_ProgDigitalDlg& d) {
        walk(d, {IDC_SPD_FREQUENCY, IDC_SPD_PACKAGES, IDC_SPD_PACKAGE, "Information"},
             [&](int i) { return QByteArray(d.digital[i].frequency); }, [&](int i) { return QByteArray(d.digital[i].package); });
        return ui::IDCANCEL;
    });
    Run<SAT_ProgAnalogDlg>(IDD_SAT_PROG_ANALOG, [&](SAT_ProgAnalogDlg& d) {
        walk(d, {IDC_SPA_FREQUENCY, IDC_SPA_PROGRAMS, IDC_SPA_NAME, "Fehleingabe!"},
             [&](int i) { return QByteArray(d.analog[i].frequency); }, [&](int i) { return QByteArray(d.analog[i].name); });
        return ui::IDCANCEL;
    });
}

TEST_F(SatelliteEditors, DigitalPackagesDefaultsStandardsAndIds) {
    dir.Write("Satelliten/Astra.sat", SatFile({Analog("Das Erste")}, {}, {}));
    Run<SAT_ProgDigitalDlg>(IDD_SAT_PROG_DIGITAL, [&](SAT_ProgDigitalDlg& d) {
        // The first package of a new satellite.
        Prompt("Bitte Satellitennamen eingeben (max. 15 Zeichen):", "Hotbird");
        d.ButtonItem(IDC_SPD_NEW_SATELLITE).Click();
        EXPECT_EQ(QByteArray(d.digital[0].package), "Programm1");
        EXPECT_EQ(QByteArray(d.digital[0].frequency), "11000");
        EXPECT_EQ(QByteArray(d.digital[0].symbolRate), "22000");
        EXPECT_EQ(QByteArray(d.digital[0].fec), "auto");

        // A new package gets its own defaults.
        Prompt("Bitte Programmnamen eingeben (max. 20 Zeichen):", "Sky");
        d.ButtonItem(IDC_SPD_NEW_PACKAGE).Click();
        EXPECT_EQ(d.GetItemText(IDC_SPD_FREQUENCY), "12000");
        EXPECT_EQ(d.GetItemText(IDC_SPD_SYMBOL_RATE), "27500");
        EXPECT_EQ(d.Combo(IDC_SPD_FEC).GetLBText(d.Combo(IDC_SPD_FEC).GetCurSel()), "3/4");

        // DVB-S2 stores "auto" whatever the choice showed.
        d.CheckButton(IDC_SPD_DVBS, ui::BST_UNCHECKED);
        d.CheckButton(IDC_SPD_DVBS2, ui::BST_CHECKED);
        d.SendNotify(IDC_SPD_DVBS2, ui::Notify::Clicked);
        EXPECT_FALSE(d.Combo(IDC_SPD_FEC).IsEnabled());

        // Hexadecimal ids are stored as decimal text; an id above FFFF is
        // refused, nothing is stored and the display stays.
        d.ButtonItem(IDC_SPD_ID_FORMAT).Click();
        EXPECT_EQ(d.GetItemText(IDC_SPD_ID_FORMAT), "hex.\n\nhex.");
        EXPECT_EQ(d.GetItemText(IDC_SPD_TS_ID), "0000");
        d.SetItemText(IDC_SPD_TS_ID, "0437");
        for (const char* text : {"10000", "ABCDEF"}) {
            test::SetAsTyped(d, IDC_SPD_ON_ID, QString::fromLatin1(text));
            desktop.ExpectMessageBox("Die eingegebene ID ist ungültig!\n\nGültige Eingaben: 0000 bis FFFF", "Information",
                                     ui::MB_OK | ui::MB_ICONWARNING);
            d.ButtonItem(IDC_SPD_ID_FORMAT).Click();
            EXPECT_EQ(d.GetItemText(IDC_SPD_ID_FORMAT), "hex.\n\nhex.");
            EXPECT_NE(QByteArray(d.digital[1].tsId), "1079");
        }
        d.SetItemText(IDC_SPD_ON_ID, "0");
        d.ButtonItem(IDC_SPD_ID_FORMAT).Click();
        EXPECT_EQ(d.GetItemText(IDC_SPD_TS_ID), "1079");
        EXPECT_EQ(d.GetItemText(IDC_SPD_ON_ID), "0");
        // A decimal id above 65535 is refused when the entry is left, which stays.
        test::SetAsTyped(d, IDC_SPD_ON_ID, QStringLiteral("70000"));
        desktop.ExpectMessageBox("Die eingegebene ID ist ungültig!\n\nGültige Eingaben: 0 bis 65535", "Information",
                                 ui::MB_OK | ui::MB_ICONWARNING);
        Select(d, IDC_SPD_PACKAGES, 0);
        EXPECT_EQ(d.SelectedEntry(), 1);
        EXPECT_NE(QByteArray(d.digital[1].onId), "70000");
        d.SetItemText(IDC_SPD_ON_ID, "0");
        Select(d, IDC_SPD_PACKAGES, 0);
        EXPECT_EQ(QByteArray(d.digital[1].fec), "auto");
        EXPECT_EQ(d.digital[1].standard, '2');
        EXPECT_EQ(QByteArray(d.digital[1].tsId), "1079");

        // Deleting the first package leaves none selected, with empty fields.
        desktop.ExpectMessageBox("Programm 'Programm1' löschen?", "Achtung Datenverlust!", std::nullopt, ui::IDYES);
        d.ButtonItem(IDC_SPD_DELETE_PACKAGE).Click();
        EXPECT_EQ(d.SelectedEntry(), -1);
        EXPECT_EQ(d.List(IDC_SPD_PACKAGES).GetCurSel(), -1);
        EXPECT_EQ(d.GetItemText(IDC_SPD_PACKAGE), "");
        // The id switch without a package only switches the display.
        d.ButtonItem(IDC_SPD_ID_FORMAT).Click();
        EXPECT_EQ(g_showIdsHex, 1);

        // Deleting Astra asks with the note on its analogue programs.
        Select(d, IDC_SPD_SATELLITES, 0);
        desktop.ExpectMessageBox("Diese SAT-Datei enthält noch analoge Programme!\n\nSatellit 'Astra' löschen?",
                                 "Achtung Datenverlust!", std::nullopt, ui::IDNO);
        d.ButtonItem(IDC_SPD_DELETE_SATELLITE).Click();
        Select(d, IDC_SPD_SATELLITES, 1);
        return ui::IDOK;
    });
    EXPECT_EQ(dir.Read("Satelliten/Hotbird.sat"),
              SatFile({}, {}, {DigitalLine('2', "Sky", 'h', "12000", "1079", "0", "27500", "auto", {})}));
    EXPECT_EQ(dir.Read("Satelliten/Astra.sat"), SatFile({Analog("Das Erste")}, {}, {}));
}

// Frequencies, symbol rates and ids take only what the database's readers
// read: whole numbers, the carriers' decimal comma, hex digits in hex display.
TEST_F(SatelliteEditors, TypedNumbersKeepToWhatTheirReadersTake) {
    struct Case {
        int id;
        const char* typed;
        const char* kept;
    };
    dir.Write("Satelliten/Astra.sat", SatFile({Analog("Das Erste")},
                                              {DigitalLine('D', "ZDF", 'h', "11953", "0", "0", "27500", "3/4", {})}, {}));
    Run<SAT_ProgDigitalDlg>(IDD_SAT_PROG_DIGITAL, [&](SAT_ProgDigitalDlg& d) {
        Select(d, IDC_SPD_PACKAGES, 0);
        const Case decimal[] = {{IDC_SPD_FREQUENCY, "abc", ""},    {IDC_SPD_FREQUENCY, "12x5", "125"},
                                {IDC_SPD_SYMBOL_RATE, "xyz", ""},  {IDC_SPD_SYMBOL_RATE, "27,5", "275"},
                                {IDC_SPD_TS_ID, "zz", ""},         {IDC_SPD_ON_ID, "1a2", "12"}};
        for (const Case& k : decimal) {
            test::TypeText(d, k.id, QString::fromLatin1(k.typed));
            EXPECT_EQ(d.GetItemText(k.id), QString::fromLatin1(k.kept)) << k.typed;
        }
        d.SetItemText(IDC_SPD_TS_ID, QStringLiteral("0"));   // the emptied id would be refused
        d.ButtonItem(IDC_SPD_ID_FORMAT).Click();
        test::TypeText(d, IDC_SPD_TS_ID, QStringLiteral("04g37"));
        EXPECT_EQ(d.GetItemText(IDC_SPD_TS_ID), "0437");
        d.ButtonItem(IDC_SPD_ID_FORMAT).Click();
        EXPECT_EQ(d.GetItemText(IDC_SPD_TS_ID), "1079");
        test::TypeText(d, IDC_SPD_TS_ID, QStringLiteral("1a"));
        EXPECT_EQ(d.GetItemText(IDC_SPD_TS_ID), "1");
        return ui::IDCANCEL;
    });
    Run<SAT_ProgAnalogDlg>(IDD_SAT_PROG_ANALOG, [&](SAT_ProgAnalogDlg& d) {
        Select(d, IDC_SPA_PROGRAMS, 0);
        const Case analogue[] = {{IDC_SPA_FREQUENCY, "abc", ""}, {IDC_SPA_FREQUENCY, "11.0", "110"},
                                 {IDC_SPA_SOUND1, "6,5x", "6,5"}, {IDC_SPA_SOUND2, "-7.2", "72"}};
        for (const Case& k : analogue) {
            test::TypeText(d, k.id, QString::fromLatin1(k.typed));
            EXPECT_EQ(d.GetItemText(k.id), QString::fromLatin1(k.kept)) << k.typed;
        }
        return ui::IDCANCEL;
    });
}

TEST_F(SatelliteEditors, DvbSLinesAreWrittenFirstAndListsComeBackSorted) {
    dir.Write("Satelliten/Astra.sat",
              SatFile({}, {DigitalLine('D', "Zulu", 'h', "11000", "1", "1", "27500", "3/4", {"Z1"})},
                      {DigitalLine('2', "Alpha", 'v', "12000", "2", "2", "22000", "auto", {"A1", "A2"})}));
    Run<SAT_ProgDigitalDlg>(IDD_SAT_PROG_DIGITAL, [&](SAT_ProgDigitalDlg& d) {
        EXPECT_EQ(Lines(d, IDC_SPD_PACKAGES), QStringList({"Alpha", "Zulu"}));
        EXPECT_TRUE(d.IsButtonChecked(IDC_SPD_DVBS2));
        EXPECT_EQ(d.GetItemText(IDC_SPD_PROGRAM[1]), "A2");
        Prompt("Bitte Programmnamen eingeben (max. 20 Zeichen):", "Mike");
        d.ButtonItem(IDC_SPD_NEW_PACKAGE).Click();
        return ui::IDOK;
    });
    EXPECT_EQ(dir.Read("Satelliten/Astra.sat"),
              SatFile({},
                      {DigitalLine('D', "Mike", 'h', "12000", "0", "0", "27500", "3/4", {}),
                       DigitalLine('D', "Zulu", 'h', "11000", "1", "1", "27500", "3/4", {"Z1"})},
                      {DigitalLine('2', "Alpha", 'v', "12000", "2", "2", "22000", "auto", {"A1", "A2"})}));
}

TEST_F(SatelliteEditors, FullTablesRefuseANewEntry) {
    std::vector<QByteArray> analog, digital;
    for (int i = 0; i < 120; ++i) analog.push_back(Analog(QByteArray("P") + QByteArray::number(i + 1000)));
    for (int i = 0; i < 150; ++i)
        digital.push_back(DigitalLine('D', "T" + QByteArray::number(i + 1000), 'h', "11000", "0", "0", "27500", "3/4", {}));
    dir.Write("Satelliten/Voll.sat", SatFile(analog, digital, std::vector<QByteArray>{}));
    Run<SAT_ProgAnalogDlg>(IDD_SAT_PROG_ANALOG, [&](SAT_ProgAnalogDlg& d) {
        Error("Es können max. 120 Programme pro Satellit verwaltet werden!");
        d.ButtonItem(IDC_SPA_NEW_PROGRAM).Click();
        return ui::IDCANCEL;
    });
    Run<SAT_ProgDigitalDlg>(IDD_SAT_PROG_DIGITAL, [&](SAT_ProgDigitalDlg& d) {
        Error("Es können max. 150 Programme pro Satellit verwaltet werden!");
        d.ButtonItem(IDC_SPD_NEW_PACKAGE).Click();
        return ui::IDCANCEL;
    });
}

}  // namespace
