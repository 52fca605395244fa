/*
 * Moves output levels between a card and its record, switches the bus speed and reads a card's
 * status. For the types that need it, both level functions first pass the version check, then
 * exchange the level block through the shared sub-command buffer and mark the record's parameters
 * as stored. The speed switch takes the unit first, the bus controller second and the program's
 * own baud rate last. The status read fills the unit's status record by slot and input.
 */
#include "bus/CardLevels.h"

#include <QString>
#include <algorithm>

#include "bus/BusTransact.h"
#include "bus/CardFunctions.h"
#include "model/CardValueChecks.h"
#include "model/Store.h"
#include "model/typerules/Bus.h"
#include "platform/ui/Desktop.h"

namespace {

namespace tr = cardtypes::bus;

int LevelBlockSize(int t) { return tr::kEightByteLevelBlock.Has(t) ? 8 : 10; }

// How many level bytes the range check looks at.
int CheckedLevels(int t) {
    // Types in neither set have their first eight level bytes checked, also when their block is
    // ten bytes long.
    if (tr::kTwoCheckedLevels.Has(t)) return 2;
    if (tr::kFourCheckedLevels.Has(t)) return 4;
    return 8;
}

constexpr int kHighestNegativeLevel = 60;   // 61 and above are +0.5 .. +4.5 dB

int CardType(int unit, int slot) { return Card(unit, slot).U8(CardRecord::kCardType); }

// The two ends number the speeds differently: 115,200 baud is 6 for a unit but 2 for the
// controller. Any rate not listed, 19,200 included, gives 0.
int UnitSpeedCode(int baud) { return baud == 57600 ? 1 : baud == 115200 ? 6 : 0; }
int ControllerSpeedCode(int baud) { return baud == 57600 ? 1 : baud == 115200 ? 2 : 0; }

// Controller generations as the bus-controller block counts them ("NK 1" = 0):
// the IP gateway is a generation-2 controller ("NK 3") with the gateway modem,
// generation 3 ("NK 4") has its own LAN port.
constexpr int kSecondGeneration = 2;
constexpr int kThirdGeneration = 3;
constexpr int kIpGatewayModem = 2;

}  // namespace

// The identity read writes straight into g_hardwareInfo, so it also refreshes the versions that
// other code looks up there. It comes before the levels are looked at, so a bus failure gives 0
// even when no level is positive.
int CheckLevelRangeSupport(ui::Window* owner, int unit, int slot) {
    HardwareInfo& hw = g_hardwareInfo[unit];
    uint8_t* identity = hw.At(HardwareInfo::CardEntry(slot));
    if (BusTransact(owner, CmdReadCardIdentity, unit, slot, identity, g_project.BusAddress(unit), 5) != 0) return 0;
    const int hardware = identity[1], software = identity[2];
    if (hardware >= 0x13 && software >= 0x23) return 1;

    const CardRecord& card = Card(unit, slot);
    const int type = card.U8(CardRecord::kCardType);
    bool positive = false;
    for (int i = 0; i < CheckedLevels(type); ++i)
        positive = positive || card.U8(CardRecord::kLevels + size_t(i)) > kHighestNegativeLevel;
    // Older cards pass as long as every checked level is at most 60; a single 61 leads to the
    // refusal box.
    if (!positive) return 1;

    const QString text = QStringLiteral("Der positive Einstellbereich der HF-Pegel (+0,5..+4,5dB)\nwird erst ab der ") +
                         (hardware >= 0x13 ? QStringLiteral("Softwareversion xx.23 unterstützt!")
                                           : QStringLiteral("Hardwareversion 13.xx unterstützt!"));
    // The version bytes are printed as hex digits, so 0x13 and 0x22 show as 13.22. Unit and slot
    // count from 0 and are shown from 1.
    QString caption = QString::asprintf("%d. Einheit - %d. Karte - Version %2x.%2x", unit + 1, slot + 1, hardware,
                                        software);
    if (identity[3] >= 0x41 && identity[3] <= 0x90) caption += QChar(identity[3]);
    ui::MessageBox(owner, text, caption, ui::MB_OK | ui::MB_ICONINFORMATION);
    return 0;
}

// The range check judges the levels the record holds before the read. A failed identity read also
// ends as 1, since the check reports it like a refusal.
int ReadOutputLevels(ui::Window* owner, int unit, int slot) {
    const int type = CardType(unit, slot);
    if (tr::kFmLevelRangeCheck.Has(type) && !CheckLevelRangeSupport(owner, unit, slot)) return 1;
    // These types leave with success before kParamsStored is set.
    if (tr::kLevelsInTables.Has(type)) return 0;
    CardRecord& card = Card(unit, slot);
    if (tr::kHasLevelBlock.Has(type)) {
        // The count includes the sub-command, so below 2 there is not even one level byte.
        if (CardFunctionRequest(CfReadOutputLevels).Send(owner, unit, slot) != 0 || AnswerCount() < 2) return 2;
        if (tr::kLevelsOfTwoChannels.Has(type)) {
            // Only the first and the sixth data byte are used here, one level for each channel.
            card.SetU8(CardRecord::kOutputLevel, AnswerByte(2));
            card.SetU8(CardRecord::kOutputLevelB, AnswerByte(7));
        } else {
            // The card may answer more than its block holds.
            const int n = std::min(AnswerCount() - 1, LevelBlockSize(type));
            // A shorter answer leaves the remaining levels of the record as they were.
            for (int i = 0; i < n; ++i) card.SetU8(CardRecord::kLevels + size_t(i), AnswerByte(2 + i));
        }
    }
    card.SetU8(CardRecord::kParamsStored, 1);
    return 0;
}

int WriteOutputLevels(ui::Window* owner, int unit, int slot) {
    const int type = CardType(unit, slot);
    if (tr::kFmLevelRangeCheck.Has(type) && !CheckLevelRangeSupport(owner, unit, slot)) return 1;
    CardRecord& card = Card(unit, slot);
    if (tr::kHasLevelBlock.Has(type)) {
        // The unused levels are cleared in the record itself, not just in the data sent, so their
        // old values are gone even if the transfer then fails.
        if (tr::kClearsUnusedLevels.Has(type))
            for (size_t i : {1, 2, 6, 7}) card.SetU8(CardRecord::kLevels + i, 0);
        if (CardFunctionRequest(CfWriteOutputLevels)
                .Raw(card.At(CardRecord::kLevels), LevelBlockSize(type))
                .Send(owner, unit, slot) != 0)
            return 2;
    }
    card.SetU8(CardRecord::kParamsStored, 1);
    return 0;
}

// g_comBaudRate changes only after every transfer has succeeded, so the commands themselves still
// go out with the old setting.
int SetBusSpeed(ui::Window* owner, int unit, int slot, int baud) {
    const bool busSystem = g_project.I32(ProjectBlock::kHasBusSystem) == 1;
    const bool lan = busSystem && g_project.I32(ProjectBlock::kUseTcpIp) == 1;
    const int generation = g_busController.U8(BusControllerBlock::kControllerGeneration);
    // Nothing is switched on this path and g_comBaudRate keeps its value, yet the result is 0.
    if (lan && generation == kSecondGeneration &&
        g_busController.U8(BusControllerBlock::kModemType) == kIpGatewayModem)
        return 0;

    // A failed switch may leave one side fast: the program goes back to the safe speed.
    auto fail = [] {
        g_comBaudRate = 19200;
        return 255;
    };
    if (lan && generation == kThirdGeneration) {
        uint8_t version[2] = {};
        if (BusTransact(owner, CmdReadVersion, unit, 0, version, kAddressBusController, sizeof version) != 0)
            return fail();
        // A controller with an older version stays at its speed; the caller gets the same 0 as
        // after a real switch.
        if (version[1] < 0x24) return 0;
    }
    uint8_t code[2] = {static_cast<uint8_t>(UnitSpeedCode(baud)), 0};
    if (BusTransact(owner, CmdWriteSupplyConfig, unit, slot, code, g_project.BusAddress(unit), sizeof code) != 0)
        return fail();
    if (busSystem) {
        code[0] = static_cast<uint8_t>(ControllerSpeedCode(baud));
        if (BusTransact(owner, CmdWriteSupplyConfig, unit, slot, code, kAddressBusController, sizeof code) != 0)
            return fail();
    }
    g_comBaudRate = baud;
    return 0;
}

int ReadCardStatus(ui::Window* owner, int unit, int slot, int check) {
    uint8_t status[4] = {};
    const int r = BusTransact(owner, CmdReadCardStatus, unit, slot, status, g_project.BusAddress(unit), sizeof status);
    if (r == 0) {
        UnitStatusRecord& st = g_unitStatus[unit];
        const bool fourInputs = tr::kFourStatusInputs.Has(CardType(unit, slot));
        for (int i = 0; i < 4; ++i) {
            const size_t k = size_t(4 * slot + i);
            // Inputs 0 and 1 are always marked valid, 2 and 3 only for types with four inputs. In
            // slot 3 they have the indexes 12 to 15; the valid flags are 32 bits wide, hence the
            // extra factor 4.
            if (i < 2 || fourInputs) {
                st.SetU32(UnitStatusRecord::kStatusValid + 4 * k, 1);
                st.SetU8(UnitStatusRecord::kInputStatus + k, status[i]);
            } else {
                // Cards without a third and fourth input keep status bytes 2 and 3 as the
                // slot's two further status bytes, the first two of its four.
                st.SetU8(UnitStatusRecord::kStatusExtra + size_t(4 * slot + i - 2), status[i]);
            }
        }
    }
    // This runs even when the status read failed, and its outcome does not change the returned
    // result.
    if (check) CheckCardFirmwareUpdate(owner, unit, slot, true);
    return r;
}
