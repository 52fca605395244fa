/*
 * Builds the list of card types from constant names and answers questions about it by code and
 * variant. The working copy g_cardTypeTable is shared, writable state: sorting moves its rows and
 * the settings code sets their flags, while a constant second copy keeps the built-in state for a
 * reset. A reset has to come before the settings are read, because it overwrites the flags. Row 0
 * stays the unknown type throughout, so the search can return 0 for a miss and callers may index
 * with the result unchecked.
 */
#include "model/CardTypeTable.h"

#include <algorithm>
#include <cstring>

#include "model/typerules/Store.h"

namespace tr = cardtypes::store;

namespace {

// A new row in the list below needs kCardTypeRowCount raised with it. With too few rows the list
// would still compile, but the remaining entries would hold a null name, which MakeBuiltInTable
// reads through.
struct NamedType {
    const char16_t* name;
    uint8_t code;
    uint8_t variant;
};

// Display names of the card types, named after their family and code so that
// every row is unique and the sort by name is fully determined.
constexpr NamedType kNamedTypes[kCardTypeRowCount] = {
    {u"unbekannt", 0, 0},
    {u"Sonderkarte 1", 1, 0},
    {u"SAT analog 64", 64, 0},
    {u"SAT analog 65", 65, 0},
    {u"SAT analog 66", 66, 0},
    {u"SAT analog 67-6", 67, '6'},
    {u"SAT analog 67-8", 67, '8'},
    {u"SAT analog 68", 68, 0},
    {u"SAT analog 69", 69, 0},
    {u"SAT analog 74", 74, 0},
    {u"SAT analog 75-2", 75, '2'},
    {u"SAT analog 75-8", 75, '8'},
    {u"SAT analog 76", 76, 0},
    {u"SAT analog 77", 77, 0},
    {u"Analog-Twin 80", 80, 0},
    {u"Radio-Twin 81", 81, 0},
    {u"Radio-Twin 82", 82, 0},
    {u"Analog-Twin 83", 83, 0},
    {u"Radio-Twin 84", 84, 0},
    {u"Analog-Twin 85", 85, 0},
    {u"Analog-Twin 86", 86, 0},
    {u"Analog-Twin 87", 87, 0},
    {u"Analog-Twin 88", 88, 0},
    {u"DVB-PAL Twin 91", 91, 0},
    {u"DVB-PAL Twin 92", 92, 0},
    {u"DVB-S/QAM 96", 96, 0},
    {u"DVB-S/QAM 97", 97, 0},
    {u"QAM-Twin TM 98", 98, 0},
    {u"DVB-S/PAL 102", 102, 0},
    {u"DVB-S/QAM 103", 103, 0},
    {u"DVB-S/PAL 104", 104, 0},
    {u"DVB-T/PAL 105", 105, 0},
    {u"DVB-T/PAL 106", 106, 0},
    {u"DVB-T/PAL 107", 107, 0},
    {u"DVB-T/PAL 108", 108, 0},
    {u"Terr.-Twin 109", 109, 0},
    {u"AV-Encoder 110", 110, 0},
    {u"AV-Encoder 111", 111, 0},
    {u"QAM-Twin TM 112", 112, 0},
    {u"QAM-Twin TM 113", 113, 0},
    {u"QAM-Twin TM 114", 114, 0},
    {u"QAM-Twin TM 115", 115, 0},
    {u"QAM-Twin TM 116", 116, 0},
    {u"QAM-Twin4 117", 117, 0},
    {u"QAM-Twin4 118", 118, 0},
    {u"QAM-Twin TM 120", 120, 0},
    {u"QAM-Twin TM 121", 121, 0},
    {u"QAM-Twin TM 122", 122, 0},
    {u"QAM-Twin TM 123", 123, 0},
    {u"QAM-Twin TM 124", 124, 0},
    {u"DVB-8xFM 128", 128, 0},
    {u"DVB-PAL Twin 129", 129, 0},
    {u"DVB-8xFM 130", 130, 0},
    {u"DVB-8xFM 131", 131, 0},
    {u"DVB-8xFM 132", 132, 0},
    {u"QAM-Twin TM 144", 144, 0},
    {u"QAM-Twin TM 145", 145, 0},
    {u"QAM-Twin TM 146", 146, 0},
    {u"QAM-Twin TM 147", 147, 0},
    {u"QAM-Twin TM 148", 148, 0},
    {u"Quad-SF 150", 150, 0},
    {u"Quad-SF 151", 151, 0},
    {u"Quad-SF 152", 152, 0},
    {u"Quad-SF 153", 153, 0},
    {u"Quad-SF 154", 154, 0},
    {u"Quad-SF 155", 155, 0},
    {u"Quad-SF 156", 156, 0},
    {u"Terr.-Twin 160", 160, 0},
    {u"Terr.-Twin 161", 161, 0},
    {u"FM-Quad 162", 162, 0},
    {u"Quad-SF 192", 192, 0},
    {u"Quad-Router 193", 193, 0},
    {u"Quad-Router 194", 194, 0},
    {u"Quad-SF 195", 195, 0},
    {u"Servicefilter 196", 196, 0},
    {u"Quad-TC PAL 198", 198, 0},
    {u"Quad-TC PAL 199", 199, 0},
    {u"Quad-TC PAL 200", 200, 0},
    {u"Quad-TC PAL 201", 201, 0},
    {u"Quad-TC PAL 202", 202, 0},
    {u"Quad-TC PAL 203", 203, 0},
    {u"Quad-TC PAL 204", 204, 0},
    {u"Quad-TC PAL 205", 205, 0},
    {u"Quad-TC PAL 206", 206, 0},
    {u"QAM-Twin TM 208", 208, 0},
    {u"DVB-PAL Twin 209", 209, 0},
    {u"DVB-PAL Twin 210", 210, 0},
    {u"DVB-PAL Twin 211", 211, 0},
    {u"DVB-PAL Twin 212", 212, 0},
    {u"DVB-PAL Twin 213", 213, 0},
    {u"DVB-PAL Twin 214", 214, 0},
    {u"DVB-PAL Twin 215", 215, 0},
    {u"DVB-PAL Twin 216", 216, 0},
    {u"DVB-PAL Twin 217", 217, 0},
    {u"DVB-PAL Twin 218", 218, 0},
    {u"DVB-PAL Twin 219", 219, 0},
    {u"DVB-8xFM 220", 220, 0},
    {u"DVB-8xFM 221", 221, 0},
    {u"DVB-PAL Twin 222", 222, 0},
    {u"DVB-PAL Twin 223", 223, 0},
    {u"DVB-PAL Twin 224", 224, 0},
    {u"DVB-PAL Twin 225", 225, 0},
    {u"DVB-PAL Twin 226", 226, 0},
    {u"DVB-PAL Twin 227", 227, 0},
    {u"DVB-PAL Twin 228", 228, 0},
    {u"DVB-PAL Twin 229", 229, 0},
    {u"DVB-PAL Twin 230", 230, 0},
    {u"DVB-PAL Twin 231", 231, 0},
    {u"QAM-Twin TM 242", 242, 0},
    {u"QAM-Twin4 244", 244, 0},
    {u"QAM-Twin TM 245", 245, 0},
    {u"QAM-Twin TM 246", 246, 0},
    {u"QAM-Twin4 247", 247, 0},
    {u"TS-Router 248", 248, 0},
    {u"Servicefilter 249", 249, 0},
    {u"Servicefilter 250", 250, 0},
    {u"Servicefilter 251", 251, 0},
    {u"Servicefilter 252", 252, 0},
};

CardTypeTable MakeBuiltInTable() {
    CardTypeTable t{};
    for (int i = 0; i < kCardTypeRowCount; ++i) {
        CardTypeRow& row = t[size_t(i)];
        const char16_t* name = kNamedTypes[i].name;
        // Stopping at 17 leaves the last of the 18 units at the zero set by t{}, so the name stays
        // terminated. "Servicefilter 249" uses all 17; a longer name would be cut.
        for (int k = 0; k < 17 && name[k]; ++k) row.name[k] = name[k];
        row.code = kNamedTypes[i].code;
        row.variant = kNamedTypes[i].variant;
    }
    // The other rows start switched off and are offered only once the settings code has set their
    // flags.
    t[0].enabled = 1;
    return t;
}

int CompareNames(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        // Code units decide, not German sorting rules: "QAM-Twin TM 112" comes before "QAM-Twin4
        // 117" because a space is lower than '4'. A name that is the start of another sorts first,
        // since its terminator is the lowest value.
        if (*a != *b) return *a < *b ? -1 : 1;
        if (!*a) return 0;
    }
}

// The variant must match exactly here, also for codes with a single row. FindCardTypeRow is more
// lenient and ignores the variant of such codes.
bool RowMatches(const CardTypeRow& row, int code, int variant) {
    return row.code == code && row.variant == variant;
}

}  // namespace

CardTypeTable g_cardTypeTable = MakeBuiltInTable();

const CardTypeTable& BuiltInCardTypeTable() {
    // Built on the first call and then left alone, so sorting and flag changes in the working
    // table do not reach it.
    static const CardTypeTable table = MakeBuiltInTable();
    return table;
}

void ResetCardTypeTable() { g_cardTypeTable = BuiltInCardTypeTable(); }

void SortCardTypeTable() {
    // Starting at 1 keeps "unbekannt" in row 0, whatever its name would sort to. Whole rows are
    // swapped, so the flags travel with their types, but an index found before the sort may
    // afterwards point to another type.
    for (int i = 1; i < kCardTypeRowCount - 1; ++i) {
        for (int j = i + 1; j < kCardTypeRowCount; ++j) {
            if (CompareNames(g_cardTypeTable[size_t(j)].name, g_cardTypeTable[size_t(i)].name) < 0)
                std::swap(g_cardTypeTable[size_t(i)], g_cardTypeTable[size_t(j)]);
        }
    }
}

int FindCardTypeRow(int code, int variant) {
    if (!tr::kMayMatchTableRow.Has(code)) return 0;
    const bool byVariant = tr::kHasVariantRows.Has(code);
    // Codes with several rows cannot be found without their digit: 67 with variant 0 ends here, 67
    // with '7' passes but finds no row, and 67 with '8' skips the '6' row.
    if (byVariant && (variant < '0' || variant > '9')) return 0;
    for (int i = 0; i < kCardTypeRowCount; ++i) {
        const CardTypeRow& row = g_cardTypeTable[size_t(i)];
        if (row.code == code && (!byVariant || row.variant == variant)) return i;
    }
    // A miss and the unknown type give the same result, so a caller that must tell them apart has
    // to look at the code itself.
    return 0;
}

void SetCardTypeEnabled(int code, int variant, bool on) {
    // A pair without a row changes nothing and reports nothing, so a settings entry with an
    // unknown code is dropped. Enabling 67 with variant 0 has no effect either, as its rows carry
    // '6' and '8'.
    for (CardTypeRow& row : g_cardTypeTable)
        if (RowMatches(row, code, variant)) row.enabled = on ? 1 : 0;
}

bool IsCardTypeEnabled(int code, int variant) {
    return std::any_of(g_cardTypeTable.begin(), g_cardTypeTable.end(), [&](const CardTypeRow& row) {
        return RowMatches(row, code, variant) && row.enabled;
    });
}
