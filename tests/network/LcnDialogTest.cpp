// The LCN editor as the installer uses it from the network dialog: taking
// services over, numbering, the pool kept by hand, the id format, and the
// files written only when it closes with "&Schließen".
#include <string_view>
#include "NitTestSupport.h"
#include "harness/TypeText.h"

#include "harness/OversizedFile.h"
#include "model/SectionFile.h"
#include "network/LCN_Dlg.h"
#include "network/LCN_InputDlg.h"
#include "planning/TimerId.h"
#include "resources/LcnDialogResources.h"
#include "resources/resource_ids.h"
#include "shell/controls/TexteingabeDlg.h"

#include <QDir>
#include <QLineEdit>
#include <functional>

namespace nittest {
namespace {

QByteArray FileHead(const char* format = "dec") {
    return QByteArray(";Valid Input format of the IDs: hex or dec\r\n[ID-Format]\r\n") + format +
           "\r\n;LCN;TS-ID;ON-ID;Service-ID;Type;Program name\r\n;Valid values for type: 1 = SD-TV, 2 = HD-TV, 10 = "
           "Radio\r\n[LCN-Tab]\r\n";
}
const QByteArray kModeHead = ";Valid values for LCN-Mode: 0 = NorDig, 1 = IEC62216-1\r\n[LCN-Mode]\r\n";

class LcnEditorTest : public NitTest {
protected:
    LcnEditorTest() {
        g_project.SetU8(ProjectBlock::kNitOptions, 0x89);   // all transponders with LCN
        QDir().mkpath(programDir.FilePath(QStringLiteral("Satelliten")));
        WritePool("0001;1079;1;28006;1;ZDF\r\n0002;1025;1;11110;1;arte\r\n");
    }
    void WritePool(const QByteArray& lines) { programDir.Write(QStringLiteral("Satelliten/lcn_database.dat"), FileHead() + lines); }
    QByteArray Pool() const { return programDir.Read(QStringLiteral("Satelliten/lcn_database.dat")); }
    QByteArray Table() const { return programDir.Read(QStringLiteral("Anlage.lcn")); }
    static QByteArray TableFile(const QByteArray& lines, int mode = 0) {
        return kModeHead + QByteArray::number(mode) + "\r\n" + FileHead() + lines;
    }

    // Runs the editor from the network dialog's button; fn drives it and
    // returns the button that ends it.
    template <class F> void RunEditor(F fn) {
        if (!dlg) Open();
        desktop.OnModal<LCN_Dlg>(IDD_LCN, fn);
        dlg->ButtonItem(IDC_NETZ_LCN_EDIT).Click();
    }
    static std::vector<QString> Column(const CMSFlexGrid& g, int col) {
        std::vector<QString> out;
        for (int r = 2; r < g.GetRows(); ++r) out.push_back(g.GetTextMatrix(r, col));
        return out;
    }
};

TEST_F(LcnEditorTest, TakeOverAsksForAServiceAlreadyNumberedAndWritesOnlyOnClose) {
    WriteLcnFile(TableFile("0001;1079;1;28006;2;ZDF HD\r\n"));
    const QByteArray tableBefore = Table(), poolBefore = Pool();
    RunEditor([&](LCN_Dlg& d) {
        CMSFlexGrid& pool = d.PoolGrid();
        CMSFlexGrid& table = d.TableGrid();
        EXPECT_EQ(Column(pool, 0), (std::vector<QString>{"ZDF", "arte"}));
        EXPECT_EQ(table.GetRows(), 4);   // headers, one service, the empty row
        EXPECT_EQ(d.GetItemText(IDC_LCN_TABLE_LABEL), QStringLiteral("Projektierte LCN-Tabelle: (1 Programme)"));
        EXPECT_EQ(pool.GetTextMatrix(1, 2), QStringLiteral("[dez]"));

        pool.SetRow(0);   // a header row is no service
        desktop.ExpectMessageBox(QStringLiteral("Bitte wählen Sie ein Programm aus!"), QStringLiteral("Information!"));
        d.ButtonItem(IDC_LCN_TAKE_OVER).Click();

        pool.SetRow(2);
        const QString question = QStringLiteral("Diesem Service wurde bereits der Programmplatz 1 zugeordnet!\n\n"
                                                "Service in die LCN-Tabelle übernehmen?");
        desktop.ExpectMessageBox(question, QStringLiteral("LCN-Hinweis - ZDF"), ui::MB_YESNO, ui::IDNO);
        d.ButtonItem(IDC_LCN_TAKE_OVER).Click();
        EXPECT_EQ(d.Table().size(), 1u);
        desktop.ExpectMessageBox(question, QStringLiteral("LCN-Hinweis - ZDF"), ui::MB_YESNO, ui::IDYES);
        d.SendNotify(IDC_LCN_POOL, ui::Notify::DblClick);
        pool.SetRow(3);
        table.SetRow(2);   // inserted before the selected service
        d.ButtonItem(IDC_LCN_TAKE_OVER).Click();
        EXPECT_EQ(Column(table, 0), (std::vector<QString>{"1", "2", "3", ""}));
        EXPECT_EQ(Column(table, 1), (std::vector<QString>{"arte", "ZDF HD", "ZDF", ""}));
        EXPECT_EQ(table.Row(), 3);   // the selection stays with the service that moved down
        EXPECT_EQ(d.GetItemText(IDC_LCN_TABLE_LABEL), QStringLiteral("Projektierte LCN-Tabelle: (3 Programme)"));
        EXPECT_EQ(Table(), tableBefore);
        EXPECT_EQ(Pool(), poolBefore);
        return ui::IDOK;
    });
    EXPECT_TRUE(dlg->Modified());
    EXPECT_EQ(Table(), TableFile("0001;1025;1;11110;1;arte\r\n0002;1079;1;28006;2;ZDF HD\r\n0003;1079;1;28006;1;ZDF\r\n"));
    EXPECT_EQ(programDir.Read(QStringLiteral("Satelliten/lcn_database.old")), poolBefore);

    // Closing any other way keeps the files as they are.
    const QByteArray written = Table();
    RunEditor([&](LCN_Dlg& d) {
        d.TableGrid().SetRow(2);
        d.ButtonItem(IDC_LCN_DELETE).Click();
        EXPECT_EQ(d.Table().size(), 2u);
        return ui::IDCANCEL;
    });
    EXPECT_EQ(Table(), written);
}

TEST_F(LcnEditorTest, EditMoveAndDeleteWorkOnTheSelectedRow) {
    WriteLcnFile(TableFile("0001;1;1;1;1;A\r\n0002;1;1;2;1;B\r\n0003;1;1;3;1;C\r\n0010;1;1;4;1;D\r\n", 1));
    RunEditor([&](LCN_Dlg& d) {
        EXPECT_EQ(d.Mode(), kLcnIec62216);
        CMSFlexGrid& table = d.TableGrid();
        table.SetRow(3);
        // The prompt takes five digits at most; letters are refused as typed.
        // A number it cannot take is refused with the range and asked for
        // again with the text typed; the table changes only with a number.
        const struct {
            const char* preset;
            const char* typed;
            const char* kept;
        } steps[] = {{"2", "abc", ""}, {"", "700001", "70000"}, {"70000", "1024", "1024"}, {"1024", "2x0", "20"}};
        for (const auto& step : steps) {
            desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [&](TexteingabeDlg& t) {
                EXPECT_EQ(t.GetItemText(IDC_TEXTEINGABE_PROMPT), QStringLiteral("Neuer LCN:"));
                EXPECT_EQ(t.GetItemText(IDC_TEXTEINGABE_INPUT), QString::fromLatin1(step.preset));
                test::TypeText(t, IDC_TEXTEINGABE_INPUT, QString::fromLatin1(step.typed));
                EXPECT_EQ(t.GetItemText(IDC_TEXTEINGABE_INPUT), QString::fromLatin1(step.kept));
                return ui::IDOK;
            });
            if (std::string_view(step.kept) != "20")
                desktop.ExpectMessageBox(QStringLiteral("Der eingegebene LCN ist ungültig!\n\nGültige Eingaben: 0 bis 1023"),
                                         QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        }
        d.ButtonItem(IDC_LCN_EDIT).Click();
        EXPECT_EQ(Column(table, 0), (std::vector<QString>{"1", "20", "21", "10", ""}));

        table.SetRow(5);   // the last service cannot go down into the empty row
        d.ButtonItem(IDC_LCN_POS_DOWN).Click();
        table.SetRow(2);
        d.ButtonItem(IDC_LCN_POS_UP).Click();
        EXPECT_EQ(Column(table, 1), (std::vector<QString>{"A", "B", "C", "D", ""}));
        d.ButtonItem(IDC_LCN_POS_DOWN).Click();
        EXPECT_EQ(Column(table, 1), (std::vector<QString>{"B", "A", "C", "D", ""}));
        EXPECT_EQ(table.Row(), 3);

        table.SetRow(6);   // the empty row: nothing to delete
        d.ButtonItem(IDC_LCN_DELETE).Click();
        table.SetRow(2);
        d.ButtonItem(IDC_LCN_DELETE).Click();
        EXPECT_EQ(Column(table, 0), (std::vector<QString>{"20", "21", "10", ""}));
        EXPECT_EQ(Column(table, 1), (std::vector<QString>{"A", "C", "D", ""}));
        return ui::IDCANCEL;
    });
}

// "Schließen" refuses a number the chosen mode cannot carry (NorDig 0 to
// 16383, IEC 62216-1 0 to 1023) wherever it came from: typed, renumbered with
// its run, given to a service taken over, or left by a switch of the mode.
// The row is shown and no file is written. A row as it was read, under the
// mode it was read with, is the user's own and passes.
TEST_F(LcnEditorTest, ANumberTheModeCannotCarryKeepsTheEditorOpen) {
    const auto typeLcn = [this](const char* typed) {
        desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [typed](TexteingabeDlg& t) {
            test::TypeText(t, IDC_TEXTEINGABE_INPUT, QString::fromLatin1(typed));
            return ui::IDOK;
        });
    };
    struct Case {
        const char* name;
        const char* lines;
        int mode;
        std::function<void(LCN_Dlg&)> act;
        const char* refused;   // the message's heading; nullptr: the editor closes and writes
        int row;               // the data row shown
        int highest;
    };
    const Case cases[] = {
        {"typed beyond IEC 62216-1", "0001;1;1;1;1;A\r\n", 1,
         [&](LCN_Dlg& d) {
             d.TableGrid().SetRow(2);
             typeLcn("1024");
             desktop.ExpectMessageBox(QStringLiteral("Gültige Eingaben: 0 bis 1023"));
             desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [](TexteingabeDlg&) { return ui::IDCANCEL; });
             d.ButtonItem(IDC_LCN_EDIT).Click();
         },
         nullptr, 0, 0},
        {"a run renumbered past 16383", "0001;1;1;1;1;A\r\n0002;1;1;2;1;B\r\n0010;1;1;3;1;C\r\n", 0,
         [&](LCN_Dlg& d) {
             d.TableGrid().SetRow(2);
             typeLcn("16383");
             d.ButtonItem(IDC_LCN_EDIT).Click();
         },
         "Der LCN 16384 des Programms \"B\" ist im gewählten Modus ungültig!", 1, 16383},
        {"a service taken over after 16383", "16383;1;1;1;1;A\r\n", 0,
         [](LCN_Dlg& d) {
             d.TableGrid().SetRow(3);   // the empty row: appended
             d.PoolGrid().SetRow(2);
             d.ButtonItem(IDC_LCN_TAKE_OVER).Click();
         },
         "Der LCN 16384 des Programms \"ZDF\" ist im gewählten Modus ungültig!", 1, 16383},
        {"the mode switched", "0001;1;1;1;1;A\r\n0005;1;1;2;1;B\r\n5000;1;1;3;1;C\r\n", 0,
         [](LCN_Dlg& d) { d.CheckRadioButton(IDC_LCN_NORDIG, IDC_LCN_IEC, IDC_LCN_IEC); },
         "Der LCN 5000 des Programms \"C\" ist im gewählten Modus ungültig!", 2, 1023},
        {"as read, IEC 62216-1", "0001;1;1;1;1;A\r\n2000;1;1;2;1;B\r\n", 1, [](LCN_Dlg&) {}, nullptr, 0, 0},
        {"as read, NorDig", "20000;1;1;1;1;A\r\n", 0, [](LCN_Dlg&) {}, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLcnFile(TableFile(c.lines, c.mode));
        const QByteArray before = Table();
        RunEditor([&](LCN_Dlg& d) {
            c.act(d);
            if (!c.refused) return ui::IDOK;
            desktop.ExpectMessageBox(QString::fromUtf8(c.refused) + QStringLiteral("\n\nGültige Eingaben: 0 bis %1").arg(c.highest),
                                     QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
            d.OnOK();
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            EXPECT_TRUE(d.IsModalRunning());
            EXPECT_EQ(d.TableGrid().Row(), 2 + c.row);
            return ui::IDCANCEL;
        });
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(Table(), before);
    }
}

TEST_F(LcnEditorTest, ThePoolIsKeptByHandAndItsIdsFollowTheHexSwitch) {
    RunEditor([&](LCN_Dlg& d) {
        CMSFlexGrid& pool = d.PoolGrid();
        // An id that is no 16-bit number is refused with the entry's message.
        desktop.OnModal<LCN_InputDlg>(IDD_LCN_INPUT, [&](LCN_InputDlg& in) {
            EXPECT_EQ(in.GetWindowText(), QStringLiteral("LCN-Auswahl: Programm einfügen"));
            EXPECT_EQ(in.GetItemText(IDC_LCNIN_SID_UNIT), QStringLiteral("dez."));
            in.SetItemText(IDC_LCNIN_NAME, QStringLiteral("Bayern"));
            in.Combo(IDC_LCNIN_TYPE).SetCurSel(1);
            in.SetItemText(IDC_LCNIN_SID, QStringLiteral("99999"));
            in.SetItemText(IDC_LCNIN_TSID, QStringLiteral("1"));
            in.SetItemText(IDC_LCNIN_ONID, QStringLiteral("1"));
            desktop.ExpectMessageBox(
                QStringLiteral("Bitte geben Sie einen gültigen Namen, Typ, Service-ID,\nTS-ID und ON-ID ein!"),
                QStringLiteral("Information"));
            in.ButtonItem(ui::IDOK).Click();
            EXPECT_TRUE(in.IsModalRunning());
            // The user goes on in the field the entry cannot take.
            auto* sid = qobject_cast<QLineEdit*>(in.Item(IDC_LCNIN_SID)->Widget());
            EXPECT_NE(sid, nullptr);
            EXPECT_EQ(in.Widget()->focusWidget(), sid);
            EXPECT_EQ(sid ? sid->selectedText() : QString(), QStringLiteral("99999"));
            in.SetItemText(IDC_LCNIN_SID, QStringLiteral("40000"));
            return ui::IDOK;
        });
        d.ButtonItem(IDC_LCN_ADD_SERVICE).Click();
        EXPECT_EQ(Column(pool, 0), (std::vector<QString>{"Bayern", "ZDF", "arte"}));
        EXPECT_EQ(pool.Row(), 2);
        EXPECT_EQ(pool.GetTextMatrix(2, 1), QStringLiteral("HD-TV"));

        d.CheckItem(IDC_LCN_HEX).Click();
        EXPECT_EQ(g_lcnHexDisplay, 1);
        EXPECT_EQ(Column(pool, 2), (std::vector<QString>{"9C40", "6D66", "2B66"}));
        EXPECT_EQ(pool.GetTextMatrix(1, 3), QStringLiteral("[hex]"));
        d.CheckItem(IDC_LCN_HEX).Click();
        EXPECT_EQ(Column(pool, 2), (std::vector<QString>{"40000", "28006", "11110"}));
        d.CheckItem(IDC_LCN_HEX).Click();

        pool.SetRow(3);
        desktop.OnModal<LCN_InputDlg>(IDD_LCN_INPUT, [&](LCN_InputDlg& in) {
            EXPECT_EQ(in.GetItemText(IDC_LCNIN_SID), QStringLiteral("6D66"));
            EXPECT_EQ(in.GetItemText(IDC_LCNIN_SID_UNIT), QStringLiteral("hex."));
            in.SetItemText(IDC_LCNIN_NAME, QStringLiteral("3sat"));
            in.Combo(IDC_LCNIN_TYPE).SetCurSel(2);
            return ui::IDOK;
        });
        d.ButtonItem(IDC_LCN_EDIT_SERVICE).Click();
        EXPECT_EQ(Column(pool, 0), (std::vector<QString>{"3sat", "Bayern", "arte"}));
        EXPECT_EQ(pool.GetTextMatrix(2, 1), QStringLiteral("Radio"));

        pool.SetRow(4);   // deleting the last row selects the one above
        d.ButtonItem(IDC_LCN_DELETE_SERVICE).Click();
        EXPECT_EQ(pool.Row(), 3);
        return ui::IDOK;
    });
    EXPECT_EQ(Pool(), FileHead("hex") + "0001;437;1;6d66;10;3sat\r\n0002;1;1;9c40;2;Bayern\r\n");
    g_lcnHexDisplay = 0;
}

TEST_F(LcnEditorTest, AnEmptyPoolIsWrittenOnlyWhenTheUserAgrees) {
    const QByteArray poolBefore = Pool();
    for (int answer : {ui::IDNO, ui::IDYES}) {
        RunEditor([&](LCN_Dlg& d) {
            for (int i = 0; i < 2; ++i) {
                d.PoolGrid().SetRow(2);
                d.ButtonItem(IDC_LCN_DELETE_SERVICE).Click();
            }
            EXPECT_TRUE(d.Pool().empty());
            desktop.ExpectMessageBox(QStringLiteral("Komplette LCN-Auswahl löschen?"), QStringLiteral("LCN-Bearbeitung!"),
                                     ui::MB_YESNO, answer);
            return ui::IDOK;
        });
        EXPECT_EQ(Pool(), answer == ui::IDNO ? poolBefore : FileHead()) << answer;
        EXPECT_EQ(Table(), TableFile(""));
    }
}

TEST_F(LcnEditorTest, TheGenerationsLimitStopsOnlyAtItsExactSize) {
    struct Case {
        int generation, rows;
        bool refused;
    };
    for (const Case& c : {Case{2, 200, true}, Case{2, 210, false}, Case{3, 200, false}}) {
        g_busController.SetU8(BusControllerBlock::kControllerGeneration, uint8_t(c.generation));
        QByteArray lines;
        for (int i = 1; i <= c.rows; ++i) lines += QByteArray::number(i) + ";1;1;" + QByteArray::number(i) + ";1;P\r\n";
        WriteLcnFile(TableFile(lines));
        Open();
        RunEditor([&](LCN_Dlg& d) {
            d.PoolGrid().SetRow(3);
            if (c.refused)
                desktop.ExpectMessageBox(QStringLiteral("Es können max. 200 Programme definiert werden!"));
            d.ButtonItem(IDC_LCN_TAKE_OVER).Click();
            EXPECT_EQ(int(d.Table().size()), c.refused ? c.rows : c.rows + 1) << c.generation << " " << c.rows;
            return ui::IDCANCEL;
        });
    }
}

// A file that is there but could not be read (above 16 MB, or not to be
// opened) is left as it is: the editor says so when it opens and does not
// write it when it closes with "&Schließen"; the other file is written.
TEST_F(LcnEditorTest, AFileFoundButNotReadIsNotWrittenOver) {
    const QString kept = QStringLiteral("\n\nDie Datei bleibt unverändert und wird nicht überschrieben.");
    struct Case {
        const char* name;
        bool pool;        // the pool's file, else the table's
        bool tooLarge;    // else it cannot be opened (a folder stands in its name)
    };
    const Case cases[] = {{"table too large", false, true},
                          {"table not to be opened", false, false},
                          {"pool too large", true, true},
                          {"pool not to be opened", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tablePath = programDir.FilePath(QStringLiteral("Anlage.lcn"));
        const QString poolPath = programDir.FilePath(QStringLiteral("Satelliten/lcn_database.dat"));
        QFile::remove(tablePath);
        QDir(tablePath).removeRecursively();
        QFile::remove(poolPath);
        QDir(poolPath).removeRecursively();
        QFile::remove(programDir.FilePath(QStringLiteral("Satelliten/lcn_database.old")));
        WritePool("0001;1079;1;28006;1;ZDF\r\n");
        WriteLcnFile(TableFile("0001;1025;1;11110;1;arte\r\n"));
        const QString path = c.pool ? poolPath : tablePath;
        if (c.tooLarge) {
            ASSERT_TRUE(test::GrowPast(path, kMaxChosenFileBytes));
        } else {
            ASSERT_TRUE(QFile::remove(path));
            ASSERT_TRUE(QDir().mkpath(path));
        }
        const QString refusal = c.tooLarge ? QStringLiteral("Die Datei ist zu groß und wird nicht geladen!\n\n\"%1\"\n\n"
                                                            "Es werden nur Dateien bis 16 MB geladen.")
                                                 .arg(path)
                                           : QStringLiteral("Die Datei kann nicht geöffnet werden!\n\n\"%1\"").arg(path);
        if (!dlg) Open();
        desktop.OnModal<LCN_Dlg>(IDD_LCN, [&](LCN_Dlg& d) {
            // The file found is no missing database: the timer has nothing to report.
            d.OnTimer(TiGridRefresh);
            EXPECT_EQ(d.Table().size(), c.pool ? 1u : 0u);
            EXPECT_EQ(d.Pool().size(), c.pool ? 0u : 1u);
            if (!c.pool) {   // a service taken over: the closing would have something to write
                d.PoolGrid().SetRow(2);
                d.ButtonItem(IDC_LCN_TAKE_OVER).Click();
            }
            return ui::IDOK;   // "&Schließen": no question about clearing the pool
        });
        desktop.ExpectMessageBox(refusal + kept, QStringLiteral("Dateifehler!"), ui::MB_OK | ui::MB_ICONWARNING);
        dlg->ButtonItem(IDC_NETZ_LCN_EDIT).Click();
        if (c.tooLarge)
            EXPECT_EQ(QFileInfo(path).size(), kMaxChosenFileBytes + 1);
        else
            EXPECT_TRUE(QFileInfo(path).isDir());
        if (c.pool) {
            EXPECT_FALSE(programDir.Exists(QStringLiteral("Satelliten/lcn_database.old")));
            EXPECT_EQ(Table(), TableFile("0001;1025;1;11110;1;arte\r\n"));
        } else {
            EXPECT_EQ(Pool(), FileHead() + "0001;1079;1;28006;1;ZDF\r\n");
        }
    }
}

// A project taken over from the bus controller uses NK_Import's satellite folder,
// which the take-over does not make: "Schließen" makes it and closes the editor.
TEST_F(LcnEditorTest, AfterATakeOverFromTheControllerSchliessenCloses) {
    g_useImportedSatDb = 1;
    WriteLcnFile(TableFile("0001;1079;1;28006;2;ZDF HD\r\n"));
    RunEditor([&](LCN_Dlg& d) {
        EXPECT_TRUE(d.Pool().empty());
        desktop.ExpectMessageBox(QStringLiteral("Komplette LCN-Auswahl löschen?"), ui::IDYES);
        return ui::IDOK;
    });
    g_useImportedSatDb = 0;
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Satelliten/lcn_database.dat")), FileHead());
    EXPECT_EQ(Table(), TableFile("0001;1079;1;28006;2;ZDF HD\r\n"));
}

TEST_F(LcnEditorTest, AMissingPoolIsReportedOnceByTheTimer) {
    QFile::remove(programDir.FilePath(QStringLiteral("Satelliten/lcn_database.dat")));
    RunEditor([&](LCN_Dlg& d) {
        EXPECT_TRUE(d.Pool().empty());
        EXPECT_FALSE(d.Item(IDC_LCN_IMPORT)->IsVisible());   // no card could read services
        desktop.ExpectMessageBox(QStringLiteral("Keine LCN-Datenbank für die LCN-Auswahl gefunden!"),
                                 QStringLiteral("Information"));
        d.OnTimer(TiGridRefresh);
        d.OnTimer(TiGridRefresh);
        return ui::IDCANCEL;
    });
}

}  // namespace
}  // namespace nittest
