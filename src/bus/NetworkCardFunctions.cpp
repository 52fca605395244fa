// Card functions of the network information (cable NIT entries, network
// name), the head-end service-filter list and the online mode.
#include <algorithm>
#include <cstring>

#include "bus/CardFunctions.h"
#include "bus/ConfigTable.h"
#include "bus/NK4_Socket.h"
#include "model/OutputChannels.h"
#include "model/ServiceFilterList.h"
#include "model/Store.h"
#include "model/typerules/Bus.h"

namespace {

namespace tr = cardtypes::bus;

constexpr uint8_t kNitOn = 0x01;
constexpr uint8_t kNitNetworkName = 0x04;
constexpr int kNamePiece = 16;
// Pieces are sent at their full 16 bytes, so the buffer holds five whole pieces and is zeroed
// before use.
constexpr int kDescriptorBuffer = 80;
constexpr int kMaxSentServiceFilters = 64;
constexpr int kServiceFiltersPerBlock = 3;

int CardType(int unit, int slot) { return Card(unit, slot).U8(CardRecord::kCardType); }

// The card the last online-mode request reached (its state is g_cardOnlineMode).
struct OnlineModeRequest {
    // No card has been reached yet.
    int unit = -1;
    int slot = -1;
};
OnlineModeRequest lastOnlineMode;

}  // namespace

// Returns the number of entries sent, or 255 as soon as one request fails. With the NIT option off
// the result is 0 and nothing is sent.
int WriteCableNitEntries(ui::Window* owner, int unit, int slot) {
    BuildOutputChannelTable();
    int sent = 0;
    for (int i = 0; i < kMaxOutputChannels; ++i) {
        if (!(g_project.U8(ProjectBlock::kNitOptions) & kNitOn)) break;
        // The first channel without a name ends the list; channels behind it are not sent.
        if (g_outputChannels[i].Ansi(OutputChannelEntry::kName).empty()) break;
        uint8_t entry[kNitEntrySize];
        BuildNitTransportEntry(g_outputChannels[i], entry);
        if (CardFunctionRequest(CfWriteCableNitEntry).U8(i).Raw(entry, kNitEntrySize).Send(owner, unit, slot) != 0)
            return 255;
        ++sent;
    }
    return sent;
}

// Writes tag, length and name and returns the total size. An empty name becomes a single blank, so
// the descriptor has at least 3 bytes. The buffer needs room for the name and two more bytes.
int BuildNetworkNameDescriptor(uint8_t* buffer) {
    const std::string_view name = g_project.Ansi(ProjectBlock::kNetworkName);
    buffer[0] = 0x40;   // network_name_descriptor
    if (name.empty()) {
        buffer[1] = 1;
        buffer[2] = ' ';
        return 3;
    }
    buffer[1] = static_cast<uint8_t>(name.size());
    std::memcpy(buffer + 2, name.data(), name.size());
    return 2 + static_cast<int>(name.size());
}

int WriteNetworkName(ui::Window* owner, int unit, int slot) {
    // A switched-off network name counts as success, with nothing sent.
    if (!(g_project.U8(ProjectBlock::kNitOptions) & kNitNetworkName)) return 1;
    uint8_t descriptor[kDescriptorBuffer] = {};
    const int length = BuildNetworkNameDescriptor(descriptor);
    // A name of 20 characters makes 22 bytes: piece 0 carries 16 of them, piece 1 the other 6 and
    // ten zeros.
    for (int piece = 0; piece * kNamePiece < length; ++piece)
        if (CardFunctionRequest(CfWriteNetworkName)
                .U8(piece)
                .Raw(descriptor + kNamePiece * piece, kNamePiece)
                .Send(owner, unit, slot) != 0)
            return 0;
    return 1;
}

// The project's name is replaced only after every piece has been read; a failed request returns 0
// and leaves it unchanged.
int ReadNetworkName(ui::Window* owner, int unit, int slot) {
    // A descriptor length byte admits 255 name bytes behind the two head bytes.
    uint8_t descriptor[2 + 256 + kNamePiece] = {};
    if (CardFunctionRequest(CfReadNetworkName).U8(0).Send(owner, unit, slot) != 0) return 0;
    for (int k = 0; k < std::min(AnswerCount() - 2, kNamePiece); ++k) descriptor[k] = AnswerByte(3 + k);
    const int length = descriptor[1];
    // Piece 0 holds 14 name bytes, each further one 16. Length 20 needs piece 1 only (20 - 14 = 6,
    // then -10). Length 255 ends with piece 16, whose last index 271 still lies in the buffer.
    for (int piece = 1; length - 14 - kNamePiece * (piece - 1) > 0; ++piece) {
        if (CardFunctionRequest(CfReadNetworkName).U8(piece).Send(owner, unit, slot) != 0) return 0;
        for (int k = 0; k < kNamePiece; ++k) descriptor[kNamePiece * piece + k] = AnswerByte(3 + k);
    }
    const TextField name = ProjectBlock::kNetworkName;
    // Clearing the whole field removes the rest of a longer earlier name; width - 1 below keeps a
    // terminating zero.
    g_project.Fill(name.offset, name.width, 0);
    g_project.SetAnsi(name, std::string_view(reinterpret_cast<const char*>(descriptor + 2),
                                             std::min<size_t>(length, name.width - 1)));
    return 1;
}

int WriteServiceFilterTable(ui::Window* owner, int unit, int slot) {
    if (!CollectProjectServiceFilters(owner, unit, slot)) return 0;
    const HeadEndServiceFilters& list = g_headEndServiceFilters;
    const int count = std::clamp(list.count, 0, kMaxSentServiceFilters);
    // Rounded up: 7 filters make 3 blocks of 3, 3 and 1. An empty list still sends one block,
    // which tells the card that the count is 0.
    const int blocks = std::max(1, (count + kServiceFiltersPerBlock - 1) / kServiceFiltersPerBlock);
    for (int block = 0; block < blocks; ++block) {
        CardFunctionRequest rq(CfWriteServiceFilters);
        // Each block repeats the total count, not the number of filters in it.
        rq.U8(block).U8(count);
        const int first = block * kServiceFiltersPerBlock;
        for (int k = first; k < std::min(count, first + kServiceFiltersPerBlock); ++k)
            rq.U16(list.entries[k].tsId).U16(list.entries[k].onId).U16(list.entries[k].serviceId);
        if (rq.Send(owner, unit, slot) != 0) return 0;
    }
    return 1;
}

// Holds the on value of the last successful request, not the mode byte, and belongs to the card in
// lastOnlineMode.
int g_cardOnlineMode = 0;

int SetCardOnlineMode(ui::Window* owner, int unit, int slot, int on, int force) {
    const int type = CardType(unit, slot);
    if (!tr::kHasOnlineMode.Has(type)) return 1;
    const OnlineModeRequest request{unit, slot};
    // Only the last card is remembered, so a repeat for it is skipped, while going to another card
    // and back sends again. force sends in any case.
    if (!force && g_cardOnlineMode == on && lastOnlineMode.unit == unit && lastOnlineMode.slot == slot) return 1;

    uint8_t mode = 0;
    // 0 is off, 1 on over the local bus, 2 on over modem or LAN.
    if (on) mode = g_modemOnline || g_lanSocket.IsOpen() ? 2 : 1;
    const bool byTable = tr::kOnlineModeByTable.Has(type);
    // Cards switched by function request get bit 7 for a forced change: on over LAN becomes 0x82.
    if (force && !byTable) mode |= 0x80;
    const int r = byTable ? TransferConfigTable(owner, unit, slot, TmStartSend, kTableOnlineMode, TagOnlineMode, mode,
                                                 0, nullptr, 0)
                           : CardFunctionRequest(CfSetOnlineMode).U8(mode).Send(owner, unit, slot);
    // After a failure the remembered state stays as it was, so it does not claim a switching that
    // failed.
    if (r != 0) return 0;
    lastOnlineMode = request;
    g_cardOnlineMode = on;
    return 1;
}
