/*
 * Checks the helpers around a bus transaction: detecting the base unit's type, accepting an
 * interface, mapping COM names to device paths, waiting with an abort key and stepping a progress
 * bar. Detection and the interface check run in the full simulated scene and share its globals, so
 * a test that calls them repeatedly sets the flags again in between. The other helpers need at
 * most a virtual clock or a small dialog.
 */
#include "BusTestSupport.h"
#include "bus/BusUtilities.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Desktop.h"

#include <cstdio>
#include <string>

namespace {

using bustest::BusTest;

struct DetectCase {
    uint16_t code;
    int deviceType;   // -1: not compatible
};

class DetectTest : public BusTest, public ::testing::WithParamInterface<DetectCase> {};

TEST_P(DetectTest, DeviceCodeGivesTheUnitsDeviceType) {
    const DetectCase c = GetParam();
    unit.deviceCode = c.code;
    // The preset 0x55 is none of the expected types, so an incompatible unit can be seen to leave
    // the stored type alone.
    g_units[0].header.SetU8(UnitHeader::kDeviceType, 0x55);
    if (c.deviceType < 0)
        desktop.ExpectMessageBox("Das angeschlossene Gerät ist nicht kompatibel!", "Information",
                                 ui::MB_OK | ui::MB_ICONERROR);
    EXPECT_EQ(DetectBaseUnitType(nullptr), c.deviceType < 0 ? 0 : 1);
    EXPECT_EQ(g_units[0].header.U8(UnitHeader::kDeviceType), c.deviceType < 0 ? 0x55 : c.deviceType);
    // The version is stored in every case, even for a device that is then turned down.
    EXPECT_EQ(g_hardwareInfo[0].U8(HardwareInfo::kUnitVersion + 1), unit.version[1]);
}

INSTANTIATE_TEST_SUITE_P(EveryCode, DetectTest,
                         ::testing::Values(DetectCase{0x6001, kDeviceFiveSlot}, DetectCase{0x6004, kDevice16Input},
                                           DetectCase{0x6005, kDeviceEightSlot}, DetectCase{0x6006, kDeviceTwoSlotTwin},
                                           DetectCase{0x6008, kDeviceOneSlot}, DetectCase{0x6002, -1},
                                           DetectCase{0x1004, -1}),
                         [](const ::testing::TestParamInfo<DetectCase>& info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names. "Code6001" with its closing zero needs 9 of the 16 bytes.
                             char name[16];
                             std::snprintf(name, sizeof name, "Code%04X", unsigned(info.param.code));
                             return std::string(name);
                         });

TEST_F(BusTest, FiveSlotUnitWithAHighSlotIsReported) {
    // Slots count from 0, so 5 is the sixth card, one more than this unit has. The type is stored
    // all the same; only the result becomes 0.
    g_currentSlot = 5;
    desktop.ExpectMessageBox("W-5 Serie erkannt!\n\nDie Karten 6-8 werden ignoriert!", "Information",
                             ui::MB_OK | ui::MB_ICONINFORMATION);
    EXPECT_EQ(DetectBaseUnitType(nullptr), 0);
    EXPECT_EQ(g_units[0].header.U8(UnitHeader::kDeviceType), kDeviceFiveSlot);
}

TEST_F(BusTest, ExternalUnitIsNotAsked) {
    // The stored type alone decides here: an external unit gives 1 without a request.
    g_units[0].header.SetU8(UnitHeader::kDeviceType, kDeviceExternal);
    EXPECT_EQ(DetectBaseUnitType(nullptr), 1);
    EXPECT_TRUE(headEnd.requests.empty());
}

// Only a unit past version 32 gets the 800 ms first wait; 32 itself keeps the
// probe mode's 500 ms, as every later send does.
TEST_F(BusTest, NewerUnitShortensTheNextWait) {
    struct Case {
        uint8_t version;
        uint32_t firstWait;   // ms until the first send gives up
    };
    for (const Case c : {Case{33, 800}, Case{32, 500}}) {
        SCOPED_TRACE(int(c.version));
        // The version has to be in place before the call, because it already sets the wait of the
        // first send. Version 33 must then take 2000 to 2200 ms and version 32 1700 to 1900 ms,
        // ranges that do not overlap.
        g_hardwareInfo[0].SetU8(HardwareInfo::kUnitVersion, c.version);
        g_shortTimeoutOnce = 0;
        headEnd.Inject(sim::Fault::NoAnswer);
        g_probeMode = 1;
        const uint32_t start = clock.Now();
        EXPECT_EQ(DetectBaseUnitType(nullptr), 1);
        EXPECT_GE(clock.Now() - start, c.firstWait + 1200u);
        EXPECT_LT(clock.Now() - start, c.firstWait + 100u + 1200u + 100u);
    }
}

TEST_F(BusTest, CheckInterfaceAcceptsOnlyComPortsItCanOpen) {
    g_interfaceChecked = 0;
    EXPECT_EQ(CheckInterface(nullptr), 1);
    EXPECT_EQ(g_interfaceChecked, 1);
    EXPECT_EQ(port.opens, 0);   // opened and closed again by the check only

    g_interfaceChecked = 0;
    std::strcpy(g_interfaceName, "../x");   // never a path
    desktop.ExpectMessageBox("../x kann nicht geöffnet werden!", "Schnittstellenfehler!", ui::MB_OK);
    EXPECT_EQ(CheckInterface(nullptr), 0);
    EXPECT_EQ(g_interfaceChecked, 0);

    // The bad name is still set, so this shows that an online modem passes the check whatever the
    // interface is called.
    g_modemOnline = 1;
    EXPECT_EQ(CheckInterface(nullptr), 1);
}

TEST(SerialDevicePath, ComNamesOnly) {
    unsetenv("COM12");
    // The device number is one below the COM number, which may run from 1 to 50; a leading zero as
    // in COM01 is refused.
    EXPECT_EQ(io::SerialDevicePath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(io::SerialDevicePath("COM12"), "/dev/ttyS11");
    EXPECT_EQ(io::SerialDevicePath("COM50"), "/dev/ttyS49");
    for (const char* bad : {"COM0", "COM51", "COM", "USB", "/dev/ttyS0", "COM1/..", "COM01"})
        EXPECT_TRUE(io::SerialDevicePath(bad).isEmpty()) << bad;
}

TEST(WaitWithAbort, RunsItsTimeOrEndsOnA) {
    test::ScopedVirtualClock clock;
    sys::ClearKeyOverrides();
    EXPECT_GE(WaitWithAbort(1000), 1000u);
    EXPECT_EQ(clock.Now(), 1000u);
    sys::SetKeyHeldOverride('A', true);
    // An aborted wait also returns a value other than 0, so 0 is no sign of an abort; the clock
    // that stays at 1000 shows it.
    EXPECT_NE(WaitWithAbort(1000), 0u);
    EXPECT_EQ(clock.Now(), 1000u);
    sys::ClearKeyOverrides();
}

TEST(StepProgress, StepsOnlyBelowTheTarget) {
    ui::DialogTemplate t;
    t.resourceId = 0x7F01;
    t.cx = 100;
    t.cy = 40;
    t.controls = {{100, ui::Kind::Progress, "", 5, 5, 90, 10, 0, 0}};
    ui::Dialog dlg{t};
    dlg.CreateForModal();
    ui::ProgressBar& bar = dlg.Progress(100);
    bar.SetRange(0, 100);
    // The result is the position before the step, hence 0, 10 and 20; at the target of 20 the bar
    // stays put.
    EXPECT_EQ(StepProgress(&bar, 20), 0);
    EXPECT_EQ(StepProgress(&bar, 20), 10);
    EXPECT_EQ(StepProgress(&bar, 20), 20);
    EXPECT_EQ(bar.GetPos(), 20);
    EXPECT_EQ(StepProgress(nullptr, 20), 0);
}

}  // namespace
