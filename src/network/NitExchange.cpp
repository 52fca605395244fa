// The NIT dialog's exchange with the bus controller: reading the NIT
// settings back and programming them (NK 2 and NK 3 command by command, the
// NK 4 through a project transfer).
#include "network/NitExchange.h"

#include "bus/BusGlobals.h"
#include "bus/BusTransact.h"
#include "bus/CardFunctions.h"
#include "bus/NK4_Socket.h"
#include "bus/ProjectExchange.h"
#include "bus/ProjectExchangeCommands.h"
#include "model/Store.h"
#include "model/typerules/Network.h"
#include "network/LcnFiles.h"
#include "network/NetzwerkDLG.h"
#include "platform/ui/Desktop.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kControllerAddress = 242;
constexpr uint8_t kChannelOff = 0x10;
constexpr uint8_t kWithLcn = 0x80;
constexpr int kNoLcnRows = 255;            // the controller's count when it holds none
constexpr int kMaxControllerLcnRows = 200;
constexpr int kDescriptorBlock = 16;
constexpr int kDescriptorBlocks = 5;       // of the 80-byte exchange buffer
constexpr int kMaxNetworkNameChars = 50;
constexpr int kLcnMinorVersion = 0x06;
constexpr int kExternalChannelsMinorVersion = 0x10;

int Generation() { return g_busController.U8(BusControllerBlock::kControllerGeneration); }

// Sends one command to the controller's fixed address. Without a buffer the command carries only
// its number and value; callers compare the result with ResOk.
int Transact(ui::Window* owner, int command, int value = 0, void* buffer = nullptr, int size = kBusBufferSize) {
    return BusTransact(owner, command, 0, value, buffer, kControllerAddress, size);
}

void Inform(ui::Window* owner, const QString& text, const QString& caption) {
    ui::MessageBox(owner, text, caption, ui::MB_OK | ui::MB_ICONINFORMATION);
}

// Sends blocks 0, 1, ... of `perBlock` entries until `count` entries are covered.
bool SendBlocks(ui::Window* owner, int command, int count, int perBlock) {
    // With 20 entries and 8 per block, 0, 8 and 16 are below 20, so blocks 0 to 2 go out. A count
    // of 0 sends nothing and succeeds. The first failure ends the series.
    for (int i = 0; perBlock * i < count; ++i)
        if (Transact(owner, command, i) != ResOk) return false;
    return true;
}

}  // namespace

int BuildExternalQamChannelTable() {
    // Starts from an empty table, so repeated calls do not add the same cards twice.
    g_nitCardEntries = NitCardEntries();
    const int units = std::clamp(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits);
    for (int unit = 0; unit < units; ++unit) {
        for (int slot = 0; slot < kSlotsPerUnit; ++slot) {
            const CardRecord& card = Card(unit, slot);
            if (!cardtypes::network::kExternalQamChannels.Has(card.U8(CardRecord::kCardType)) ||
                (card.U8(CardRecord::kFlags) & kChannelOff))
                continue;
            // A full table ends the search; cards in later slots are left out rather than written
            // past the end.
            if (g_nitCardEntries.count == kMaxNitCardEntries) return g_nitCardEntries.count;
            uint8_t* e = g_nitCardEntries.entries[g_nitCardEntries.count++];
            const uint16_t tsId = card.U16(CardRecord::kTsId), onId = card.U16(CardRecord::kOnId);
            const size_t frequency = CardRecord::kOutputFrequency, symbolRate = CardRecord::kOutputSymbolRate;
            // Ids go out high byte first: a TS id of 0x0401 becomes 04 01. Frequency and symbol
            // rate are copied with their two stored bytes swapped for the same reason.
            const uint8_t bytes[kNitCardEntrySize] = {uint8_t(tsId >> 8),          uint8_t(tsId),
                                                      uint8_t(onId >> 8),          uint8_t(onId),
                                                      card.U8(frequency + 1),      card.U8(frequency),
                                                      card.U8(CardRecord::kOutputModulation),
                                                      card.U8(symbolRate + 1),     card.U8(symbolRate)};
            std::memcpy(e, bytes, sizeof bytes);
        }
    }
    return g_nitCardEntries.count;
}

bool NetzwerkDLG::CheckBusController() {
    uint8_t code[2] = {};
    if (Transact(this, CmdReadDeviceCode, 0, code, sizeof code) == ResOk) {
        // The bytes 0x10 and 0x03 combine to 0x1003. A failed transfer and an unknown device code
        // both end in the same message and false.
        const int device = code[0] << 8 | code[1];
        if (device == 0x1003 || device == 0x1004) return true;
    }
    ui::MessageBox(this, QStringLiteral("NK %1 nicht erkannt!").arg(Generation() + 1), QStringLiteral("Information"),
                   ui::MB_OK | ui::MB_ICONWARNING);
    return false;
}

void NetzwerkDLG::OnReadNit() {
    // Storing first means a refused id or PID stops the read before any command is sent.
    if (!StoreControls()) return;
    if (!CheckBusController()) return;
    if (Transact(this, CmdReadNitSettings) != ResOk) return;
    if (!SendBlocks(this, CmdReadNitFrequencies, g_project.U8(ProjectBlock::kNitFrequencyOrderCount), 8)) return;
    // 255 means no rows here. Left as it is, the next step would ask for 26 blocks of ten.
    if (g_lcnTable.I32(kLcnRowCount) == kNoLcnRows) g_lcnTable.SetI32(kLcnRowCount, 0);
    if (!SendBlocks(this, CmdReadLcnRows, g_lcnTable.I32(kLcnRowCount), 10)) return;

    std::memset(exchange_, 0, sizeof exchange_);
    if (Transact(this, CmdReadNitRecord, 0, exchange_, kDescriptorBlock) != ResOk) return;
    // The length in byte 1 does not count the two bytes in front of the text. A length of 20 makes
    // 22 bytes, so block 1 is read (14 < 20) and block 2 is not (30 >= 20). The block limit keeps
    // a length of up to 255 inside the 80-byte buffer.
    for (int i = 1; i < kDescriptorBlocks && kDescriptorBlock * i - 2 < exchange_[1]; ++i)
        if (Transact(this, CmdReadNitRecord, i, exchange_ + kDescriptorBlock * i, kDescriptorBlock) != ResOk) return;
    // The name ends at the stated length, at 50 characters or at the first zero byte, whichever
    // comes first.
    const size_t length = std::min<size_t>(exchange_[1], kMaxNetworkNameChars);
    g_project.SetAnsi(ProjectBlock::kNetworkName,
                      std::string_view(reinterpret_cast<const char*>(exchange_ + 2), strnlen(reinterpret_cast<const char*>(exchange_ + 2), length)));

    // The controls are redrawn only after the whole series has succeeded; an earlier failure
    // returns before this.
    if (Transact(this, CmdReadControllerStatus) == ResOk) RefreshControls();
}

bool NetzwerkDLG::NotProgrammed() {
    ui::MessageBox(this, QStringLiteral("NK %1 nicht programmiert!").arg(Generation() + 1),
                   QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    // The fixed false lets ProgramNk3 show the message and leave in one statement.
    return false;
}

void NetzwerkDLG::OnProgramNit() {
    if (!StoreControls()) return;
    const bool withLcn = g_project.U8(ProjectBlock::kNitOptions) & kWithLcn;
    // The table is loaded only when channel numbers are wanted. An empty one stops the programming
    // before the controller is contacted.
    if (withLcn && LoadLcnUploadTable() == 0) {
        Inform(this, QStringLiteral("Es wurde noch keine LCN-Tabelle erstellt!\n\nDefinition über 'LCN-Bearbeitung'."),
               QStringLiteral("Information!"));
        NotProgrammed();
        return;
    }
    if (!CheckBusController()) return;
    // Only generation 3, the NK 4, takes the whole project in one export; others are programmed
    // command by command.
    if (Generation() != 3) {
        ProgramNk3();
        return;
    }
    if (ExportProjectToBusController(nullptr, this) != ResOk) {
        // A controller left with part of the project must be named, as the transfer command does.
        if (g_exportLeftControllerIncomplete)
            ShowExportFailure(this);
        else
            NotProgrammed();
        return;
    }
    if (ui::MessageBox(this,
                       QStringLiteral("Der Buscontroller wurde erfolgreich konfiguriert!\n\nDer Buscontroller startet erst "
                                      "nach einem \"Logout\" mit der neuen Konfiguration!\n\n\"Logout\" jetzt durchführen?"),
                       QStringLiteral("Information!"), ui::MB_YESNO) == ui::IDYES)
        g_lanSocket.closed = 1;
    // Reached with either answer: the configuration is in the controller, so OnOK need not offer
    // it again.
    modified_ = false;
}

// Writes addresses, settings, frequencies, LCN rows, card entries and the network name in this
// order. The first failed command or unmet condition ends it with the message and false, and
// modified_ stays set, so OnOK offers the programming again.
bool NetzwerkDLG::ProgramNk3() {
    const bool withLcn = g_project.U8(ProjectBlock::kNitOptions) & kWithLcn;
    if (Transact(this, CmdWriteUnitAddresses) != ResOk) return NotProgrammed();
    LoadLcnUploadTable();
    BuildExternalQamChannelTable();
    if (Transact(this, CmdWriteNitSettings) != ResOk) return NotProgrammed();
    if (!SendBlocks(this, CmdWriteNitFrequencies, g_project.U8(ProjectBlock::kNitFrequencyOrderCount), 8))
        return NotProgrammed();

    // Both gates below need the version, whatever the LCN setting.
    uint8_t version[2] = {};
    if (Transact(this, CmdReadVersion, 0, version, sizeof version) != ResOk) return NotProgrammed();
    const int minor = version[1];
    if (withLcn && minor < kLcnMinorVersion) {
        Inform(this,
               QString::asprintf("LCN-Unterstützung erst ab Buscontrollerversion xx.06!\n\nAktuelle Buscontrollerversion: "
                                 "xx.%02d",
                                 minor),
               QStringLiteral("Information"));
        return NotProgrammed();
    }
    const int rows = g_lcnTable.I32(kLcnRowCount);
    // Checked whatever the LCN option says, because the rows are sent in both cases.
    if (rows > kMaxControllerLcnRows) {
        Inform(this,
               QStringLiteral("Der W-NK 3 kann max. 200 LCNs verarbeiten!\n\nBitte kürzen Sie die LCN-Tabelle auf max. 200 "
                              "Programme!"),
               QStringLiteral("LCN-Information!"));
        return NotProgrammed();
    }
    if (!SendBlocks(this, CmdWriteLcnRows, rows, 10)) return NotProgrammed();

    // The count decides whether the version check applies and how many blocks follow.
    const int external = BuildExternalQamChannelTable();
    // An older controller is refused only if channel numbers are wanted and external channels
    // exist. Without channel numbers programming goes on and the entries are just not sent.
    if (withLcn && minor < kExternalChannelsMinorVersion && external > 0) {
        Inform(this,
               QString::asprintf("Externe QAM-Kanäle werden erst ab Version xx.10 unterstützt!\n\nAktuelle "
                                 "Buscontrollerversion: xx.%02d",
                                 minor),
               QStringLiteral("Information"));
        return NotProgrammed();
    }
    if (minor >= kExternalChannelsMinorVersion && !SendBlocks(this, CmdWriteNitCardEntries, external, 10))
        return NotProgrammed();

    // Cleared first, so the bytes behind the descriptor in its last block go out as zeros.
    std::memset(exchange_, 0, sizeof exchange_);
    const int length = BuildNetworkNameDescriptor(exchange_);
    // Block 0 is sent even for a length of 0, which overwrites an earlier record. A length of 20
    // sends blocks 0 and 1.
    for (int i = 0; i == 0 || kDescriptorBlock * i < length; ++i)
        if (Transact(this, CmdWriteNitRecord, i, exchange_ + kDescriptorBlock * i, kDescriptorBlock) != ResOk)
            return NotProgrammed();

    Inform(this, QStringLiteral("NK %1 erfolgreich programmiert!").arg(Generation() + 1), QStringLiteral("Information"));
    modified_ = false;
    return true;
}

void NetzwerkDLG::OnTransferProject() {
    if (!StoreControls()) return;
    if (ui::MessageBox(this, QStringLiteral("Aktuelle Datei speichern und Projekt auf NK 4 übertragen?"),
                       QStringLiteral("Programmierung des NK 4!"), ui::MB_YESNO) != ui::IDYES)
        return;
    // If saving does not succeed, nothing is transferred and the modified flag of the project
    // stays.
    if (!SaveProjectForTransfer(this)) return;
    g_projectModified = 0;
    OnProgramNit();
}
