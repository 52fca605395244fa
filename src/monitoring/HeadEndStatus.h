#pragma once
// The head-end status as the poll stores it and the status dialogs judge it:
// what the answers of the unit and card status commands leave in the
// UnitStatusRecord, the error value of a base unit, the channel error byte of
// a transport-stream card and the temperature of a device. All of it works
// on the configuration store, so the dialogs only read the bus and paint.
#include <cstdint>

#include "model/StoreRecords.h"

// The first answer byte of the last status read of each SAT-IF field (bit 0
// power supply A, bit 1 power supply B, bits 2 and 3 remote supply of SAT
// inputs 1 and 2). Not stored.
extern uint8_t g_satIfStatus[kMaxSatIfFields];

// Card types whose status is completed from their status table.
bool HasStatusTable(int cardType);
// A card type with a channel B: those of kStatusChannelBBelowTwins and every twin family.
bool IsTwoChannelCardType(int cardType);
// Card types left out of a unit's status.
bool IsLeftOutOfStatus(int cardType);
// The card of this slot failed and a spare-card switching took it over. The
// plant reports its fault whatever the project's type of the slot says (a
// plant read leaves the failed slot unread), so the status counts it.
bool FailedForSpare(int unit, int slot);

// A 16-input unit's 0xF0 answer byte rewrites bits 7, 1 and 0 of its unit
// flag byte: bit 7 the answer's bit 7, bit 1 set while answer bit 5 is clear,
// bit 0 the answer's bit 4.
void ApplySupplyConfigAnswer(int unit, uint8_t answer);

// One slot's pair of the 0xF2 answer; 0xFF leaves a stored byte as it is.
void StoreSlotStatusPair(int unit, int slot, uint8_t channelA, uint8_t channelB);

// A five-slot or twin unit's card: the card copy (0xA0) and the card status
// (0xE8) answers. Channel A's status loses its low nibble while the card
// reports channel A off; channel B counts on two-channel cards only.
void StoreCardCopyStatus(int unit, int slot, const uint8_t* cardCopy, const uint8_t* cardStatus);

// The error value of a base unit from its stored status: non-zero means
// "Fehler!".
uint8_t UnitErrorValue(int unit);

// The status byte of channel or input k of a transport-stream card with the
// table's faults folded in: bit 0 the channel filter missing, bit 7 a
// hardware fault or a wrong transport stream.
uint8_t ChannelErrorByte(int unit, int slot, int k);

// The temperature a 0xF4 answer reports: the larger of bytes 0 and 2, or byte
// 0 alone for a SAT-IF field without a second SAT input (configuration bit 2).
int AnswerTemperature(const uint8_t* answer, bool bothSensors);
