#pragma once
// The built-in table of the card types: display name, code, variant digit and
// whether the type is offered in the card-type choices of the planning window.
// Its order is sorted by name once at start; after that only code and variant
// identify a row, never its index.
#include <array>
#include <cstdint>

struct CardTypeRow {
    char16_t name[18];   // at most 17 characters, NUL-terminated
    uint8_t code;        // CardTypeCode
    uint8_t variant;     // 0, or an ASCII digit telling two rows of one code apart
    uint8_t enabled;     // 1 = offered in the card-type choices
    uint8_t reserved;
};
static_assert(sizeof(CardTypeRow) == 40);

inline constexpr int kCardTypeRowCount = 118;
using CardTypeTable = std::array<CardTypeRow, kCardTypeRowCount>;

// The table in its current order; row 0 is always "unbekannt".
extern CardTypeTable g_cardTypeTable;

// The rows in their built-in order, with every flag but row 0's cleared.
const CardTypeTable& BuiltInCardTypeTable();
// Restores the built-in order and flags (tests, start-up).
void ResetCardTypeTable();
// Exchange sort by name (code-unit comparison); row 0 stays first.
void SortCardTypeTable();

// Row of the card type, or 0 ("unbekannt") when none matches. Codes 67 and 75
// match only with their variant digit.
int FindCardTypeRow(int code, int variant);

// Sets the enabled flag of every row with that code and variant.
void SetCardTypeEnabled(int code, int variant, bool on);
// True when a row with that code and variant is enabled.
bool IsCardTypeEnabled(int code, int variant);
