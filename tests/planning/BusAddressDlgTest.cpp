// The bus-address dialog against the simulated head end: the overview's
// range and duplicate checks, programming a new address, reading the
// address of a single device and the scan on the virtual clock.
#include "planning/BusAddressDlg.h"

#include "harness/TypeText.h"
#include "planning/TimerId.h"
#include "planning/UnitReadProgramTestSupport.h"

#include <QWidget>

namespace {

class BusAddressDlgTest : public planningtest::HeadEndTest {
protected:
    BusAddressDlgTest() {
        g_project.SetI32(ProjectBlock::kUnitCount, 2);
        g_project.SetBusAddress(0, 1);
        g_project.SetBusAddress(1, 2);
    }
    // Runs the dialog in the mode; fn acts inside it and returns the closing button.
    template <class F> int Run(int mode, F fn) {
        desktop.OnModal<BusadressenDlg>(IDD_BUSADRESSEN, fn);
        return BusadressenDlg(mode).DoModal();
    }
    // Types key by key, as the user does.
    static void Type(BusadressenDlg& d, int id, const QString& text) { test::TypeText(d, id, text); }
    void ExpectInvalid(const QString& text) {
        desktop.ExpectMessageBox(text, QStringLiteral("Ungültige Busadresse!"), ui::MB_OK | ui::MB_ICONWARNING);
    }
};

TEST_F(BusAddressDlgTest, OverviewShowsTheProjectsRowsOnly) {
    Run(BusadressenDlg::kUnits, [](BusadressenDlg& d) {
        EXPECT_EQ(d.GetItemText(kBusAddressRowIds[0]), QStringLiteral("1"));
        EXPECT_EQ(d.GetItemText(kBusAddressRowIds[1]), QStringLiteral("2"));
        EXPECT_TRUE(d.Item(kBusAddressRowIds[1])->IsEnabled());
        EXPECT_FALSE(d.Item(kBusAddressRowIds[2])->IsEnabled());
        EXPECT_EQ(d.GetItemText(kBusAddressRowIds[2]), QStringLiteral("0"));
        EXPECT_EQ(d.GetItemText(IDC_BUSADR_OLD), QStringLiteral("241"));
        return ui::IDCANCEL;
    });
    g_project.SetU8(ProjectBlock::kSatIfFieldCount, 1);
    g_satIfFields[0].SetU8(SatIfFieldRecord::kBusAddress, 33);
    Run(BusadressenDlg::kFields, [](BusadressenDlg& d) {
        EXPECT_EQ(d.GetWindowText(),
                  QStringLiteral("Eingabe und Programmierung der Busadressen von SAT-ZF-Vorverteiler (Z7xx)"));
        EXPECT_EQ(d.GetItemText(kBusAddressLabelIds[19]), QStringLiteral("20.  Z7xx:"));
        EXPECT_EQ(d.GetItemText(kBusAddressRowIds[0]), QStringLiteral("33"));
        EXPECT_TRUE(d.Item(kBusAddressRowIds[0])->IsEnabled());
        EXPECT_FALSE(d.Item(kBusAddressRowIds[1])->IsEnabled());
        return ui::IDCANCEL;
    });
    // Without a field nothing would be stored: the first row takes no typing either.
    g_project.SetU8(ProjectBlock::kSatIfFieldCount, 0);
    Run(BusadressenDlg::kFields, [](BusadressenDlg& d) {
        EXPECT_FALSE(d.Item(kBusAddressRowIds[0])->IsEnabled());
        return ui::IDOK;
    });
}

TEST_F(BusAddressDlgTest, GroupTitleFitsTheFontInUse) {
    Run(BusadressenDlg::kUnits, [](BusadressenDlg& d) {
        const QWidget* group = d.Item(IDC_BUSADR_GROUP)->Widget();
        EXPECT_GT(group->width(), group->fontMetrics().horizontalAdvance(d.GetItemText(IDC_BUSADR_GROUP)));
        return ui::IDCANCEL;
    });
}

TEST_F(BusAddressDlgTest, OverviewAddressesAreCheckedAsWholeNumbers) {
    struct Case {
        int mode;
        const char* typed;
        bool accepted;
    };
    const Case cases[] = {
        {BusadressenDlg::kUnits, "0", false},  {BusadressenDlg::kUnits, "1", true},
        {BusadressenDlg::kUnits, "20", true},  {BusadressenDlg::kUnits, "21", false},
        {BusadressenDlg::kUnits, "240", false}, {BusadressenDlg::kUnits, "241", true},
        {BusadressenDlg::kUnits, "261", false}, {BusadressenDlg::kUnits, "", false},
        {BusadressenDlg::kFields, "30", false}, {BusadressenDlg::kFields, "31", true},
        {BusadressenDlg::kFields, "50", true},  {BusadressenDlg::kFields, "51", false},
        {BusadressenDlg::kFields, "287", false},
    };
    g_project.SetU8(ProjectBlock::kSatIfFieldCount, 2);
    g_satIfFields[0].SetU8(SatIfFieldRecord::kBusAddress, 40);
    for (const Case& c : cases) {
        const bool units = c.mode == BusadressenDlg::kUnits;
        const int result = Run(c.mode, [&](BusadressenDlg& d) {
            if (!c.accepted)
                ExpectInvalid(units ? QStringLiteral("Die Busadresse der 2. Grundeinheit ist ungültig!\n\nGültiger "
                                                     "Adressbereich: 1-20, 241 !")
                                    : QStringLiteral("Die Busadresse des 2. SAT-ZF-Vorverteiler ist ungültig!\n\n"
                                                     "Gültiger Adressbereich: 31 bis 50 !"));
            Type(d, kBusAddressRowIds[1], QString::fromLatin1(c.typed));
            d.OnOK();
            // A refused row keeps the dialog open.
            if (d.IsModalRunning()) return ui::IDCANCEL;
            return ui::IDOK;
        });
        EXPECT_EQ(result, c.accepted ? ui::IDOK : ui::IDCANCEL) << c.typed;
        const int stored = units ? g_project.BusAddress(1) : g_satIfFields[1].U8(SatIfFieldRecord::kBusAddress);
        if (c.accepted) {
            EXPECT_EQ(stored, std::atoi(c.typed)) << c.typed;
        } else {
            EXPECT_NE(stored, std::atoi(c.typed) % 256) << c.typed;
        }
        EXPECT_EQ(desktop.PendingExpectations(), 0u) << c.typed;
    }
}

TEST_F(BusAddressDlgTest, DuplicatesCountOnlyWithABusSystem) {
    EXPECT_EQ(Run(BusadressenDlg::kUnits, [](BusadressenDlg& d) {
                  Type(d, kBusAddressRowIds[1], QStringLiteral("1"));
                  d.OnOK();
              }),
              ui::IDOK);
    EXPECT_EQ(g_project.BusAddress(1), 1);

    g_project.SetBusAddress(0, 241);
    g_project.SetBusAddress(1, 241);
    g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
    // A pair is reported at the row typed into; the focus goes to the first row.
    struct Case {
        int row;   // typed "241"
        const char* message;
    };
    const Case cases[] = {{1, "Die Busadresse der 2. Grundeinheit wird schon verwendet!"},
                          {0, "Die Busadresse der 1. Grundeinheit wird schon verwendet!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(Run(BusadressenDlg::kUnits, [&](BusadressenDlg& d) {
                      Type(d, kBusAddressRowIds[c.row], QStringLiteral("241"));
                      desktop.ExpectMessageBox(QString::fromUtf8(c.message), QStringLiteral("Doppelte Busadresse!"),
                                               ui::MB_OK | ui::MB_ICONWARNING);
                      d.OnOK();
                      EXPECT_EQ(d.Widget()->focusWidget(), d.Item(kBusAddressRowIds[0])->Widget());
                      return ui::IDCANCEL;
                  }),
                  ui::IDCANCEL);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
    // A pair neither row was typed into is no refusal: both keep what the project holds.
    EXPECT_EQ(Run(BusadressenDlg::kUnits, [](BusadressenDlg& d) { d.OnOK(); }), ui::IDOK);
    EXPECT_EQ(g_project.BusAddress(0), 241);
    EXPECT_EQ(g_project.BusAddress(1), 241);
    // Rows before hold their new address when the later ones are compared.
    EXPECT_EQ(Run(BusadressenDlg::kUnits, [](BusadressenDlg& d) {
                  Type(d, kBusAddressRowIds[0], QStringLiteral("3"));
                  d.OnOK();
              }),
              ui::IDOK);
    EXPECT_EQ(g_project.BusAddress(0), 3);
    EXPECT_EQ(g_project.BusAddress(1), 241);
}

// A row still showing the program's own text is not refused, even when the
// project holds an address outside the range: it keeps that address.
TEST_F(BusAddressDlgTest, AnUntouchedRowIsNeverRefused) {
    g_project.SetBusAddress(1, 0);
    EXPECT_EQ(Run(BusadressenDlg::kUnits, [](BusadressenDlg& d) {
                  EXPECT_EQ(d.GetItemText(kBusAddressRowIds[1]), QStringLiteral("0"));
                  Type(d, kBusAddressRowIds[0], QStringLiteral("7"));
                  d.OnOK();
              }),
              ui::IDOK);
    EXPECT_EQ(g_project.BusAddress(0), 7);
    EXPECT_EQ(g_project.BusAddress(1), 0);
}

// Every row is checked before the first is stored: after a refusal of a
// later row, "Abbrechen" leaves every row of the project as it was.
TEST_F(BusAddressDlgTest, ARefusedRowLeavesEveryRowUnstored) {
    g_project.SetI32(ProjectBlock::kUnitCount, 3);
    g_project.SetBusAddress(2, 3);
    g_project.SetI32(ProjectBlock::kHasBusSystem, 1);
    struct Case {
        const char* row3;
        const char* message;
    };
    const Case cases[] = {
        {"21", "Die Busadresse der 3. Grundeinheit ist ungültig!"},
        {"5", "Die Busadresse der 3. Grundeinheit wird schon verwendet!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row3);
        EXPECT_EQ(Run(BusadressenDlg::kUnits, [&](BusadressenDlg& d) {
                      Type(d, kBusAddressRowIds[0], QStringLiteral("5"));
                      Type(d, kBusAddressRowIds[1], QStringLiteral("6"));
                      Type(d, kBusAddressRowIds[2], QString::fromLatin1(c.row3));
                      desktop.ExpectMessageBox(QString::fromUtf8(c.message));
                      d.OnOK();
                      EXPECT_TRUE(d.IsModalRunning());
                      return ui::IDCANCEL;
                  }),
                  ui::IDCANCEL);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(g_project.BusAddress(0), 1);
        EXPECT_EQ(g_project.BusAddress(1), 2);
        EXPECT_EQ(g_project.BusAddress(2), 3);
    }
}

TEST_F(BusAddressDlgTest, ProgrammingANewAddress) {
    const QString caption = QStringLiteral("Busadresse programmieren!");
    Run(BusadressenDlg::kUnits, [&](BusadressenDlg& d) {
        // Invalid new addresses are refused before anything is sent.
        for (const char* typed : {"21", "240", "261"}) {
            ExpectInvalid(QStringLiteral("Die neue Busadresse ist ungültig!\n\nGültiger Adressbereich: 1-20, 241 !"));
            Type(d, IDC_BUSADR_NEW, QString::fromLatin1(typed));
            d.SendNotify(IDC_BUSADR_PROGRAM, ui::Notify::Clicked);
        }
        EXPECT_TRUE(headEnd.requests.empty());

        Type(d, IDC_BUSADR_OLD, QStringLiteral("7"));
        Type(d, IDC_BUSADR_NEW, QStringLiteral("241"));
        desktop.ExpectMessageBox(QStringLiteral("Die alte Busadresse ist im Bussystem nicht vorhanden!"), caption,
                                 ui::MB_OK | ui::MB_ICONINFORMATION);
        d.SendNotify(IDC_BUSADR_PROGRAM, ui::Notify::Clicked);

        headEnd.AddUnit(241);
        Type(d, IDC_BUSADR_OLD, QStringLiteral("1"));
        desktop.ExpectMessageBox(QStringLiteral("Die neue Busadresse '241' ist im Bussystem schon vorhanden!"), caption);
        d.SendNotify(IDC_BUSADR_PROGRAM, ui::Notify::Clicked);

        Type(d, IDC_BUSADR_NEW, QStringLiteral("20"));
        desktop.ExpectMessageBox(QStringLiteral("Die Busadresse '1' wurde in '20' geändert!"),
                                 QStringLiteral("Information!"));
        d.SendNotify(IDC_BUSADR_PROGRAM, ui::Notify::Clicked);
        return ui::IDCANCEL;
    });
    EXPECT_EQ(unit.address, 20);
    EXPECT_EQ(g_project.BusAddress(0), 1);   // the project's table stays
    EXPECT_EQ(g_probeMode, 0);
}

TEST_F(BusAddressDlgTest, FieldAddressesKeepToTheirRange) {
    sim::SatIfField& field = headEnd.AddField(31);
    Run(BusadressenDlg::kFields, [&](BusadressenDlg& d) {
        for (const char* typed : {"30", "51"}) {
            ExpectInvalid(QStringLiteral("Die neue Busadresse ist ungültig!\n\nGültiger Adressbereich: 31 bis 50 !"));
            Type(d, IDC_BUSADR_NEW, QString::fromLatin1(typed));
            d.SendNotify(IDC_BUSADR_PROGRAM, ui::Notify::Clicked);
        }
        Type(d, IDC_BUSADR_OLD, QStringLiteral("31"));
        Type(d, IDC_BUSADR_NEW, QStringLiteral("50"));
        desktop.ExpectMessageBox(QStringLiteral("Die Busadresse '31' wurde in '50' geändert!"));
        d.SendNotify(IDC_BUSADR_PROGRAM, ui::Notify::Clicked);
        return ui::IDCANCEL;
    });
    EXPECT_EQ(field.address, 50);
}

TEST_F(BusAddressDlgTest, ReadingTheAddressOfTheOneConnectedDevice) {
    Run(BusadressenDlg::kUnits, [&](BusadressenDlg& d) {
        desktop.ExpectMessageBox(QStringLiteral("Es darf nur ein Gerät an das Bussystem angeschlossen sein!"),
                                 QStringLiteral("Busadresse lesen"), ui::MB_OKCANCEL, ui::IDCANCEL);
        d.SendNotify(IDC_BUSADR_READ, ui::Notify::Clicked);
        EXPECT_TRUE(headEnd.requests.empty());

        desktop.ExpectMessageBox(QStringLiteral("Es darf nur ein Gerät"), ui::IDOK);
        desktop.ExpectMessageBox(QStringLiteral("Busadresse des angeschlossenen Gerätes: 1"), QStringLiteral("Information!"),
                                 ui::MB_OK | ui::MB_ICONINFORMATION);
        d.SendNotify(IDC_BUSADR_READ, ui::Notify::Clicked);

        headEnd.AddUnit(2);   // two devices: none answers the single-device address
        desktop.ExpectMessageBox(QStringLiteral("Es darf nur ein Gerät"), ui::IDOK);
        desktop.ExpectMessageBox(QStringLiteral("Kein Gerät erkannt!\n\nBitte überprüfen Sie die Verbindungen!"));
        d.SendNotify(IDC_BUSADR_READ, ui::Notify::Clicked);
        return ui::IDCANCEL;
    });
    EXPECT_EQ(g_probeMode, 0);
}

TEST_F(BusAddressDlgTest, TheScanListsEachDeviceAndWaitsLongerAfterSilence) {
    headEnd.AddController();
    headEnd.AddUnit(3, 0x6006);
    headEnd.AddField(31);
    Run(BusadressenDlg::kUnits, [&](BusadressenDlg& d) {
        d.SendNotify(IDC_BUSADR_SCAN, ui::Notify::Clicked);
        EXPECT_TRUE(d.IsScanning());
        EXPECT_TRUE(d.HasTimer(TiBusScan));
        EXPECT_EQ(d.GetItemText(IDC_BUSADR_SCAN), QStringLiteral("*** Scannvorgang abbrechen ***"));
        std::vector<int> intervals;
        for (int a = 1; a <= 31; ++a) {
            d.OnTimer(TiBusScan);
            intervals.push_back(d.ScanInterval());
        }
        EXPECT_EQ(intervals[0], 500);    // the unit at 1
        EXPECT_EQ(intervals[1], 3000);   // nothing at 2
        EXPECT_EQ(intervals[2], 500);    // the twin at 3
        EXPECT_EQ(intervals[30], 500);   // the field at 31
        EXPECT_EQ(d.GetItemText(IDC_BUSADR_SCAN_PROGRESS), QStringLiteral("31 von 241 Adressen gescannt!"));
        const ui::ListBox& list = d.List(IDC_BUSADR_SCAN_LIST);
        EXPECT_EQ(list.GetCount(), 4);
        EXPECT_EQ(list.GetText(0), QStringLiteral("242 = fest / NK 4"));
        EXPECT_EQ(list.GetText(1), QStringLiteral("001 / Basis W-8"));
        EXPECT_EQ(list.GetText(2), QStringLiteral("003 unbekannt"));
        EXPECT_EQ(list.GetText(3), QStringLiteral("031 / Z7xx"));

        // Stopping waits for the devices and asks the controller once more.
        const uint32_t slept = clock.TotalSlept();
        const size_t requests = headEnd.requests.size();
        d.SendNotify(IDC_BUSADR_SCAN, ui::Notify::Clicked);
        EXPECT_FALSE(d.IsScanning());
        EXPECT_FALSE(d.HasTimer(TiBusScan));
        EXPECT_GE(clock.TotalSlept() - slept, 4000u);
        EXPECT_EQ(headEnd.requests.size(), requests + 1);
        EXPECT_EQ(headEnd.requests.back()[3], 242);
        EXPECT_EQ(d.GetItemText(IDC_BUSADR_SCAN), QStringLiteral("Scannvorgang starten"));
        return ui::IDCANCEL;
    });
    EXPECT_EQ(g_probeMode, 0);
}

TEST_F(BusAddressDlgTest, AnAbortedScanKeepsTheTypedAddresses) {
    headEnd.AddController();
    Run(BusadressenDlg::kUnits, [&](BusadressenDlg& d) {
        Type(d, kBusAddressRowIds[0], QStringLiteral("5"));
        Type(d, kBusAddressRowIds[1], QStringLiteral("7"));
        d.SendNotify(IDC_BUSADR_SCAN, ui::Notify::Clicked);
        d.OnTimer(TiBusScan);
        d.SendNotify(IDC_BUSADR_SCAN, ui::Notify::Clicked);
        EXPECT_FALSE(d.IsScanning());
        EXPECT_EQ(d.GetItemText(kBusAddressRowIds[0]), QStringLiteral("5"));
        EXPECT_EQ(d.GetItemText(kBusAddressRowIds[1]), QStringLiteral("7"));
        EXPECT_FALSE(d.Item(kBusAddressRowIds[2])->IsEnabled());
        return ui::IDOK;
    });
    EXPECT_EQ(g_project.BusAddress(0), 5);
    EXPECT_EQ(g_project.BusAddress(1), 7);
}

// A box of a probe keeps the events flowing; the scan's tick under it
// sends nothing, so the box takes its answer at once, and the probe keeps
// its probe mode.
TEST_F(BusAddressDlgTest, TheScanWaitsWhileABoxOfItsProbeIsOpen) {
    headEnd.AddController();
    headEnd.AddUnit(1, 0x6006);
    Run(BusadressenDlg::kUnits, [&](BusadressenDlg& d) {
        d.SendNotify(IDC_BUSADR_SCAN, ui::Notify::Clicked);
        headEnd.Inject(sim::Fault::WrongDataCheck);
        size_t sentUnderBox = 0;
        desktop.whileBoxShown = [&] {
            const size_t before = headEnd.requests.size();
            d.OnTimer(TiBusScan);
            sentUnderBox = headEnd.requests.size() - before;
            EXPECT_EQ(g_probeMode, 1);
        };
        desktop.ExpectMessageBox(QStringLiteral("Checksummenfehler!"), ui::IDNO);
        d.OnTimer(TiBusScan);
        desktop.whileBoxShown = nullptr;
        EXPECT_EQ(sentUnderBox, 0u);
        EXPECT_EQ(d.GetItemText(IDC_BUSADR_SCAN_PROGRESS), QStringLiteral("1 von 241 Adressen gescannt!"));
        d.OnTimer(TiBusScan);   // the scan goes on with the next address
        EXPECT_EQ(d.GetItemText(IDC_BUSADR_SCAN_PROGRESS), QStringLiteral("2 von 241 Adressen gescannt!"));
        return ui::IDCANCEL;
    });
}

TEST_F(BusAddressDlgTest, TheScanEndsAfterTheLastAddressAndNeedsTheController) {
    Run(BusadressenDlg::kUnits, [&](BusadressenDlg& d) {
        desktop.ExpectMessageBox(QStringLiteral("Der Buscontroller antwortet nicht!\n\nDer Scannvorgang wird abgebrochen!"),
                                 QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
        d.SendNotify(IDC_BUSADR_SCAN, ui::Notify::Clicked);
        EXPECT_FALSE(d.IsScanning());

        headEnd.AddController();
        d.SendNotify(IDC_BUSADR_SCAN, ui::Notify::Clicked);
        for (int tick = 0; tick < 241 && d.IsScanning(); ++tick) d.OnTimer(TiBusScan);
        EXPECT_TRUE(d.IsScanning());
        d.OnTimer(TiBusScan);   // beyond 241
        EXPECT_FALSE(d.IsScanning());
        return ui::IDCANCEL;
    });
}

}  // namespace
