// The hardware configuration of a base unit: the transfer with the unit
// (which parts for which kind of unit, the supply bytes) and the dialog.
#include "planning/BaseUnitConfiguration.h"

#include <functional>

#include "planning/UnitReadProgramTestSupport.h"

namespace {

class BaseUnitConfigurationTest : public planningtest::HeadEndTest {
protected:
    BaseUnitConfigurationTest() { g_unitConfigPending = 0; }
    ~BaseUnitConfigurationTest() override { g_unitConfigPending = 0; }

    static UnitHeader& Header() { return g_units[0].header; }
    uint8_t SentSupplyByte(int i) { return unit.Register(0xF0)[static_cast<size_t>(i)]; }
    int Program() { return TransferUnitHardwareConfig(nullptr, kHardwareConfigProgram, 0, 1); }

    template <class F> int Run(F fn) {
        desktop.OnModal<BaseUnitConfiguration>(IDD_BASE_UNIT_CONFIGURATION, fn);
        return BaseUnitConfiguration().DoModal();
    }
};

TEST_F(BaseUnitConfigurationTest, OnlyUnitsWithAConfigurationAreAskedAndOnlyWhenDue) {
    SetDevice(0, kDeviceFiveSlot);
    EXPECT_EQ(Program(), 1);
    SetDevice(0, kDeviceEightSlot);
    EXPECT_EQ(TransferUnitHardwareConfig(nullptr, kHardwareConfigProgram, 0, 0), 1);
    EXPECT_TRUE(headEnd.requests.empty());

    g_unitConfigPending = 1;
    EXPECT_EQ(TransferUnitHardwareConfig(nullptr, kHardwareConfigProgram, 0, 0), 1);
    EXPECT_EQ(g_unitConfigPending, 0);
    EXPECT_EQ(CountCommand(0x51), 16);
    EXPECT_EQ(CountCommand(0x53), 0);   // this unit's version keeps no description
    EXPECT_EQ(CountCommand(0xF1), 1);
}

TEST_F(BaseUnitConfigurationTest, AOneSlotUnitTransfersTwoInputsAndItsDescription) {
    SetDevice(0, kDeviceOneSlot);
    Header().SetAnsi(UnitHeader::kUnitName, "Keller");
    EXPECT_EQ(Program(), 1);
    EXPECT_EQ(CountCommand(0x51), 2);
    EXPECT_EQ(CountCommand(0x53), 1);
    EXPECT_EQ(CountCommand(0xF1), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(unit.Register(0x52, 1).data()), 6), "Keller");
}

TEST_F(BaseUnitConfigurationTest, SupplyBytesFollowTheSettings) {
    struct Case {
        uint8_t supplyFlags, unitFlags;
        uint8_t byte0, byte1;
    };
    const Case cases[] = {
        {0x30, 0x00, 0x28, 0x1F},   // LNC and RF powered, temperature-controlled fan, field installed
        {0x70, 0x00, 0x28, 0x3F},   // the same with a constant fan
        {0x00, 0x03, 0x18, 0x15},   // field missing, distribution mode 1
    };
    unit.version = {0x20, 0x50};
    for (const Case& c : cases) {
        Header().SetU8(UnitHeader::kSupplyFlags, c.supplyFlags);
        Header().SetU8(UnitHeader::kUnitFlags, c.unitFlags);
        ASSERT_EQ(Program(), 1);
        EXPECT_EQ(SentSupplyByte(0), c.byte0) << int(c.supplyFlags);
        EXPECT_EQ(SentSupplyByte(1), c.byte1) << int(c.supplyFlags);
    }
    // Reading takes the bits back, and the two power supplies with them.
    unit.Register(0xF0) = {0xA8, 0x17};
    Header().SetU8(UnitHeader::kSupplyFlags, 0x41);
    Header().SetU8(UnitHeader::kUnitFlags, 0x02);
    EXPECT_EQ(TransferUnitHardwareConfig(nullptr, kHardwareConfigRead, 0, 1), 1);
    EXPECT_EQ(Header().U8(UnitHeader::kSupplyFlags), 0x11);
    EXPECT_EQ(Header().U8(UnitHeader::kUnitFlags), 0x80);
}

TEST_F(BaseUnitConfigurationTest, AnOldUnitGetsNoRemotePowering) {
    unit.version = {19, 0x20};
    Header().SetU8(UnitHeader::kSupplyFlags, 0x10);
    desktop.ExpectMessageBox(QStringLiteral("Bitte setzen Sie die entsprechenden Steckbrücken auf dem Mainboard!"),
                             QStringLiteral("1. Grundeinheit - 12V-Fernspeisung (LNC-Eingänge / HF-Ausgang)"),
                             ui::MB_OK | ui::MB_ICONINFORMATION);
    EXPECT_EQ(Program(), 1);
    EXPECT_EQ(SentSupplyByte(1), 0x15);
    EXPECT_EQ(Header().U8(UnitHeader::kSupplyFlags), 0x00);
}

TEST_F(BaseUnitConfigurationTest, AFailedExchangeEndsTheTransfer) {
    g_unitConfigPending = 1;
    headEnd.Inject(sim::Fault::NoAnswer, -1);
    desktop.AllowMessageBox(QStringLiteral("antwortet nicht"), ui::IDNO);
    EXPECT_EQ(Program(), 0);
    EXPECT_EQ(g_unitConfigPending, 1);
}

TEST_F(BaseUnitConfigurationTest, TheDialogStoresOnCloseAndMarksChangesForTheNextTransfer) {
    Header().SetAnsi(UnitHeader::kUnitName, "Alt");
    Run([&](BaseUnitConfiguration& d) {
        EXPECT_EQ(d.GetWindowText(), QStringLiteral("Hardwarekonfiguration der 1. Grundeinheit"));
        EXPECT_FALSE(d.Item(IDC_HWCFG_PROGRAM_NOW)->IsVisible());
        EXPECT_FALSE(d.Item(IDC_HWCFG_RF_SUPPLY)->IsVisible());   // the eight-slot unit has no RF powering
        EXPECT_EQ(g_unitConfigPending, 0);                          // filling the controls is no change
        d.SetItemText(IDC_HWCFG_DESCRIPTION, QStringLiteral("Neu"));
        EXPECT_TRUE(d.Item(IDC_HWCFG_PROGRAM_NOW)->IsVisible());
        d.CheckItem(IDC_HWCFG_LNC_SUPPLY).Click();
        d.Combo(IDC_HWCFG_FAN).SelectByUser(1);
        d.SetItemText(IDC_HWCFG_ADDRESS, QStringLiteral("241"));
        return ui::IDOK;
    });
    EXPECT_EQ(Header().Ansi(UnitHeader::kUnitName), "Neu");
    EXPECT_EQ(Header().U8(UnitHeader::kSupplyFlags), 0x50);
    EXPECT_EQ(g_project.BusAddress(0), 241);
    EXPECT_EQ(g_unitConfigPending, 1);

    // Leaving with Esc keeps the edits out of the store.
    Run([](BaseUnitConfiguration& d) {
        d.SetItemText(IDC_HWCFG_DESCRIPTION, QStringLiteral("Verworfen"));
        return ui::IDCANCEL;
    });
    EXPECT_EQ(Header().Ansi(UnitHeader::kUnitName), "Neu");
}

TEST_F(BaseUnitConfigurationTest, AChangedStoreMarksTheProjectModified) {
    const struct {
        const char* what;
        std::function<void(BaseUnitConfiguration&)> edit;
        int button;
        bool modified;
    } cases[] = {
        {"nothing changed", [](BaseUnitConfiguration&) {}, ui::IDOK, false},
        {"the same description typed again",
         [](BaseUnitConfiguration& d) { d.SetItemText(IDC_HWCFG_DESCRIPTION, QStringLiteral("Keller")); }, ui::IDOK, false},
        {"description", [](BaseUnitConfiguration& d) { d.SetItemText(IDC_HWCFG_DESCRIPTION, QStringLiteral("Dach")); },
         ui::IDOK, true},
        {"description, left with Esc",
         [](BaseUnitConfiguration& d) { d.SetItemText(IDC_HWCFG_DESCRIPTION, QStringLiteral("Dach")); }, ui::IDCANCEL, false},
        {"fan", [](BaseUnitConfiguration& d) { d.Combo(IDC_HWCFG_FAN).SelectByUser(1); }, ui::IDOK, true},
        {"address", [](BaseUnitConfiguration& d) { d.SetItemText(IDC_HWCFG_ADDRESS, QStringLiteral("7")); }, ui::IDOK, true},
        // The distribution field is stored at the click, Esc or not.
        {"distribution field", [](BaseUnitConfiguration& d) { d.CheckItem(IDC_HWCFG_FIELD_INSTALLED).Click(); }, ui::IDCANCEL,
         true},
    };
    SetDevice(0, kDevice16Input);   // a unit with a distribution field to tick
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Header().SetAnsi(UnitHeader::kUnitName, "Keller");
        Header().SetU8(UnitHeader::kSupplyFlags, 0);
        Header().SetU8(UnitHeader::kUnitFlags, 0);
        g_project.SetBusAddress(0, 1);
        g_projectModified = 0;
        Run([&c](BaseUnitConfiguration& d) {
            c.edit(d);
            return c.button;
        });
        EXPECT_EQ(g_projectModified, c.modified ? 1 : 0);
    }
    g_projectModified = 0;
}

TEST_F(BaseUnitConfigurationTest, AnAddressOutsideTheRangeIsNeitherStoredNorSent) {
    Run([&](BaseUnitConfiguration& d) {
        for (const char* typed : {"21", "261"}) {
            d.SetItemText(IDC_HWCFG_ADDRESS, QString::fromLatin1(typed));
            desktop.ExpectMessageBox(QStringLiteral("Die neue Busadresse ist ungültig!\n\n Gültiger Adressbereich: 1-20, 241 !"),
                                     QStringLiteral("Ungültige Busadresse!"), ui::MB_OK | ui::MB_ICONWARNING);
            d.SendNotify(IDC_HWCFG_PROGRAM_ADDRESS, ui::Notify::Clicked);
            desktop.ExpectMessageBox(QStringLiteral("Die Busadresse der 1. Grundeinheit ist ungültig!"));
            d.OnOK();
            EXPECT_TRUE(d.IsModalRunning());
        }
        EXPECT_TRUE(headEnd.requests.empty());
        return ui::IDCANCEL;
    });
    EXPECT_EQ(g_project.BusAddress(0), 1);
}

TEST_F(BaseUnitConfigurationTest, ProgrammingTheAddressOfTheOneConnectedUnit) {
    Run([&](BaseUnitConfiguration& d) {
        d.SetItemText(IDC_HWCFG_ADDRESS, QStringLiteral("5"));
        desktop.ExpectMessageBox(QStringLiteral("Es darf nur eine Grundeinheit angeschlossen sein!"),
                                 QStringLiteral("Busadresse lesen"), ui::MB_OKCANCEL, ui::IDOK);
        desktop.ExpectMessageBox(QStringLiteral("Die Busadresse '1' wurde auf '5' geändert!"), QStringLiteral("Information!"));
        d.SendNotify(IDC_HWCFG_PROGRAM_ADDRESS, ui::Notify::Clicked);

        desktop.ExpectMessageBox(QStringLiteral("Es darf nur eine Grundeinheit"), ui::IDOK);
        desktop.ExpectMessageBox(QStringLiteral("Die neue Busadresse '5' ist im Bussystem schon vorhanden!"),
                                 QStringLiteral("Busadresse programmieren!"));
        d.SendNotify(IDC_HWCFG_PROGRAM_ADDRESS, ui::Notify::Clicked);

        desktop.ExpectMessageBox(QStringLiteral("Es darf nur ein Gerät angeschlossen sein!"), ui::IDOK);
        desktop.ExpectMessageBox(QStringLiteral("Busadresse des angeschlossenen Gerätes: '5'"));
        d.SendNotify(IDC_HWCFG_READ_ADDRESS, ui::Notify::Clicked);
        return ui::IDCANCEL;
    });
    EXPECT_EQ(unit.address, 5);
}

TEST_F(BaseUnitConfigurationTest, PowerSuppliesAndProgrammingAtOnce) {
    unit.deviceCode = 0x6004;
    unit.version = {0x20, 0x20};
    SetDevice(0, kDevice16Input);
    unit.Register(0xF0) = {0x80, 0x00};
    Run([&](BaseUnitConfiguration& d) {
        EXPECT_FALSE(d.Item(IDC_HWCFG_PROGRAM_POWER)->IsEnabled());
        d.SendNotify(IDC_HWCFG_READ_POWER, ui::Notify::Clicked);
        EXPECT_EQ(d.IsButtonChecked(IDC_HWCFG_POWER_TWO), ui::BST_CHECKED);
        EXPECT_TRUE(d.Item(IDC_HWCFG_PROGRAM_POWER)->IsEnabled());
        desktop.ExpectMessageBox(QStringLiteral("Netzteilkonfiguration erfolgreich programmiert!"),
                                 QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
        d.SendNotify(IDC_HWCFG_PROGRAM_POWER, ui::Notify::Clicked);
        EXPECT_EQ(SentSupplyByte(0), 0xC0);

        d.CheckItem(IDC_HWCFG_RF_SUPPLY).Click();
        desktop.ExpectMessageBox(QStringLiteral("Parameter erfolgreich programmiert!"), QStringLiteral("Information"),
                                 ui::MB_OK | ui::MB_ICONINFORMATION);
        d.SendNotify(IDC_HWCFG_PROGRAM_NOW, ui::Notify::Clicked);
        EXPECT_FALSE(d.Item(IDC_HWCFG_PROGRAM_NOW)->IsVisible());
        EXPECT_EQ(SentSupplyByte(1), 0x1D);
        return ui::IDCANCEL;
    });
    EXPECT_EQ(g_unitConfigPending, 0);
}

}  // namespace
