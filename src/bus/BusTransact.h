#pragma once
// One request/answer exchange with a bus device. Builds the request from the
// command and the store, chooses the transport, retries, shows the bus's
// error boxes itself, checks the answer and stores its data. Returns a
// BusResult (0 success) or a device status byte.
#include <cstdint>

#include "bus/BusTypes.h"

namespace ui { class Window; }

// unit: base unit (or SAT-IF field) index 0..19; slotOrValue: card slot 0..7
// of card commands, else an index or value; buffer: request data of writes,
// destination of reads, bufferSize bytes long.
int BusTransact(ui::Window* owner, int command, int unit, int slotOrValue, void* buffer, int address,
                int bufferSize = kBusBufferSize);

// True while an exchange runs, its retry and error boxes included. Work that
// timers start must wait while it is: a box of the exchange keeps the events
// flowing, and a second exchange from a tick would hold the line and the
// window for its own time-outs while the box waits for its answer.
bool BusTransactionRunning();

// The result of the last exchange, whoever sent it. The card-function
// helpers answer only success or failure; their callers tell by this a card
// that did not answer (ResCardNotAnswering) from the failures the exchange
// has already reported.
int LastBusResult();
