#pragma once
// Identifiers the user types: TS-IDs, ON-IDs, service, network and CA ids of
// 16 bits, PIDs of 13 bits, and logical channel numbers. A field's reader
// gives the value typed or a refusal with the valid range; a longer number
// is refused, never cut to its low bits.
//
// The text prompts that ask for a hexadecimal id take four hex digits, so
// what they read is the number typed; ReadPromptHexId re-reads them and the
// list texts the program wrote itself.
#include <QString>
#include <cstdint>
#include <optional>

#include "model/TypedNumber.h"

namespace ui { class Window; }

// A 16-bit id in the base its field shows: decimal 0 to 65535, or
// hexadecimal 0000 to FFFF.
Typed<uint16_t> ReadTypedId(const QString& text, bool hex);

// A PID: 0000 to 1FFF (0 to 8191 where the field shows decimal). The cards
// keep bit 15 of a PID word as the mark of an entry, so a larger value would
// change what the word means.
Typed<uint16_t> ReadTypedPid(const QString& text, bool hex = true);

// The PID a router forms one of its own tables on (CAT, NIT, EIT): 0001 to
// 1FFF (1 to 8191 in decimal). The card reads a PID of 0 as "not set" and
// puts the table on its standard PID, so 0 is refused rather than taken and
// shown back as another number.
Typed<uint16_t> ReadTypedTablePid(const QString& text, bool hex = true);

// A logical channel number, decimal 0 to highest: the number of bits the
// chosen descriptor carries sets highest.
Typed<uint16_t> ReadTypedLcn(const QString& text, uint16_t highest);
// The refusal's range for the numbers 0 to highest.
QString LcnRange(uint16_t highest);

// The refusals of these fields: the heading and the range of the refused
// reading, the focus back in the field with its text selected. Always false.
bool RefuseTypedId(ui::Window* owner, int fieldId, const Typed<uint16_t>& refused);
bool RefuseTypedPid(ui::Window* owner, int fieldId, const Typed<uint16_t>& refused);
bool RefuseTypedLcn(ui::Window* owner, int fieldId, const Typed<uint16_t>& refused);

// A field of owner read for storing: the value read, the stored one where
// the field keeps it (KeepsStoredValue), or none after the refusal.
std::optional<uint16_t> TakeIdField(ui::Window& owner, int fieldId, bool hex, uint16_t stored);
std::optional<uint16_t> TakePidField(ui::Window& owner, int fieldId, uint16_t stored, bool hex = true);

// The id a text prompt of at most four hex digits gives: the digits typed,
// 0000 to FFFF; a prompt left empty gives 0. The prompt admits nothing else,
// so no other text reaches it (such a text would give 0 as well).
uint16_t ReadPromptId(const QString& text);

// A hexadecimal id as a prompt of four hex digits or a list text gives it
// ("%hx"): the first six characters, after blanks an optional sign and "0x",
// read up to the first character that is no hexadecimal digit; a longer
// number, which neither can hold, would keep its low 16 bits ("12345" gives
// 2345). A text without a number gives 0.
uint16_t ReadPromptHexId(const QString& text);
