/*
 * Identifies the current base unit, checks the selected PC interface and supplies the waits,
 * progress steps and messages used around an exchange. DetectBaseUnitType sends its two queries
 * through BusTransact, which in turn calls CheckInterface and WaitWithAbort from here. Results
 * pass partly through globals: the one-time short time-out, the interface-checked flag and the
 * last bus result.
 */
#include "bus/BusUtilities.h"

#include <QString>

#include "bus/BusGlobals.h"
#include "bus/BusTransact.h"
#include "model/PcSettings.h"
#include "model/Store.h"
#include "platform/io/SerialPort.h"
#include "platform/sys/Clock.h"
#include "platform/sys/KeyState.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "resources/CardEditorStrings.h"
#include "resources/MainFrameResources.h"

namespace {

constexpr uint32_t kKeyHeldState = 0x8000;

// Device codes of the base units and the device type each one gives.
int DeviceTypeForCode(int code) {
    switch (code) {
    case 0x6001: return kDeviceFiveSlot;
    case 0x6004: return kDevice16Input;
    case 0x6005: return kDeviceEightSlot;
    case 0x6006: return kDeviceTwoSlotTwin;
    case 0x6008: return kDeviceOneSlot;
    default: return -1;
    }
}

}  // namespace

void ShortenNextWaitForNewerUnit(int unit) {
    if (g_hardwareInfo[unit].U8(HardwareInfo::kUnitVersion) > 32) g_shortTimeoutOnce = 1;
}

int DetectBaseUnitType(ui::Window* owner) {
    const int u = g_currentUnit;
    HardwareInfo& hw = g_hardwareInfo[u];
    // Judges by the version stored earlier, so it has to come before the query that overwrites it.
    ShortenNextWaitForNewerUnit(u);
    UnitHeader& header = g_units[u].header;
    if (header.U8(UnitHeader::kDeviceType) == kDeviceExternal) return 1;
    const int address = g_project.BusAddress(u);
    if (BusTransact(owner, CmdReadVersion, u, 0, hw.At(HardwareInfo::kUnitVersion), address, 2) != 0) return 0;
    uint8_t code[2] = {0, 0};
    if (BusTransact(owner, CmdReadDeviceCode, u, 0, code, address, 2) != 0) return 0;
    // The high byte comes first: 0x60 and 0x04 give 0x6004, the 16-input device.
    const int deviceType = DeviceTypeForCode(code[0] << 8 | code[1]);
    // Must precede the cast below, which would store -1 as 255.
    if (deviceType < 0) {
        ui::MessageBox(owner, QStringLiteral("Das angeschlossene Gerät ist nicht kompatibel!"),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONERROR);
        return 0;
    }
    header.SetU8(UnitHeader::kDeviceType, static_cast<uint8_t>(deviceType));
    // Slots count from 0, so indexes 5 to 7 are cards 6 to 8. The new type is already stored
    // although the result is 0.
    if (deviceType == kDeviceFiveSlot && g_currentSlot > 4) {
        ui::MessageBox(owner, QStringLiteral("W-5 Serie erkannt!\n\nDie Karten 6-8 werden ignoriert!"),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
        return 0;
    }
    return 1;
}

int CheckInterface(ui::Window* owner) {
    if (g_modemOnline) return 1;
    const QString name = QString::fromLatin1(g_interfaceName).trimmed();
    if (name.startsWith(QLatin1Char('U'))) {
        // The USB branch never sets g_interfaceChecked, so the adapter's presence is tested again
        // before each USB exchange.
        if (g_usbAdapterPresent) return 1;
        ui::MessageBox(owner, QStringLiteral("Es ist kein kompatibles USB-Gerät angeschlossen!"),
                       QStringLiteral("Information"), ui::MB_OK);
        return 0;
    }
    // Only COM1..COM50 become a device path; any other name fails here.
    if (io::serialPort().CanOpen(name)) {
        // From now on SendOverTransport skips this check; after a failure the flag stays unset and
        // the next exchange tests the port again.
        g_interfaceChecked = 1;
        return 1;
    }
    ui::MessageBox(owner, name + QStringLiteral(" kann nicht geöffnet werden!"),
                   QStringLiteral("Schnittstellenfehler!"), ui::MB_OK);
    return 0;
}

uint32_t WaitWithAbort(uint32_t ms) {
    const uint32_t start = sys::GetTickCount();
    for (;;) {
        // The key ends only this wait. RunTransaction ignores the return value and goes on to its
        // next send.
        if (sys::IsKeyHeld('A')) return kKeyHeldState;
        // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is
        // 32 ms.
        const uint32_t elapsed = sys::GetTickCount() - start;
        if (elapsed >= ms) return elapsed;
        sys::Sleep(10);
    }
}

int StepProgress(ui::ProgressBar* bar, int target) {
    if (!bar) return 0;
    const int pos = bar->GetPos();
    // The last step may pass the target: at 8 with step 5 and target 10, the bar is set to 13.
    if (pos < target) bar->SetPos(pos + bar->Step());
    return pos;
}

void ShowCardNotAnswering(ui::Window* owner) {
    ui::MessageBox(owner, res::LoadString(IDS_CARD_NOT_ANSWERING), QStringLiteral("Information!"),
                   ui::MB_OK | ui::MB_ICONWARNING);
}

bool ExplainCardNotAnswering(ui::Window* owner) {
    // Call this before any further exchange, which would replace the result tested here.
    if (LastBusResult() != ResCardNotAnswering) return false;
    ShowCardNotAnswering(owner);
    return true;
}
