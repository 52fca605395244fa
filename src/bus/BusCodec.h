#pragma once
// Building requests from the store and storing answers into it, by command
// code. BusTransact calls these around the exchange; tests call them alone.
#include <cstdint>

#include "bus/BusFrame.h"

namespace ui { class Window; }

// Everything a command needs besides the frames.
struct BusCall {
    ui::Window* owner = nullptr;
    int command = 0;
    int unit = 0;
    int value = 0;             // slot 0..7 of card commands, an index or value otherwise
    uint8_t* buffer = nullptr;
    int bufferSize = kBusBufferSize;
    uint8_t address = 0;
};

// The wire code a command goes out under.
uint8_t WireCommand(int command);
// Commands whose value is a card slot (the request carries slot + 1).
bool IsCardCommand(int command);
// Type of the card the call addresses; 0 (a type in no list) for other commands.
int AddressedCardType(const BusCall& call);

// Builds the complete request, check bytes included, and sets the marks of
// write commands (g_deviceChanged, the LNC supply rule of CmdWriteCard).
void BuildBusRequest(const BusCall& call, BusFrame& request);

// Stores the data of an answer with status 0. Returns ResOk, ResCardNotAnswering
// for an empty slot, or ResInvalidData when the answer ends before the bytes
// the command reads, or the device named an index or a length outside the
// record that would receive it (nothing is stored then).
int StoreBusAnswer(const BusCall& call, const BusFrame& request, const BusFrame& answer);

// The card payload of CmdWriteCard (request bytes 6 ..) and its length L.
int BuildCardPayload(int unit, int slot, uint8_t* request);
// The card parse of CmdReadCard (into the record) or CmdReadCardCopy (into dest).
int ParseCardAnswer(int unit, int slot, const BusFrame& answer, uint8_t* dest, int destSize);
// The last answer byte that parse reads for the installed type (answer byte 7).
int CardAnswerLastByte(int installedType, bool intoRecord);
