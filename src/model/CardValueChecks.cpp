/*
 * Turns stored card values into list codes and tells the user which card types need new firmware.
 * The spacing functions work on the card selected by g_currentUnit and g_currentSlot, subtract its
 * two output frequencies and map the difference to an entry of the spacing list in force. The
 * firmware check takes its unit and slot as parameters, looks first for one card that reports the
 * need and then gathers the affected types of the whole project into one message.
 */
#include "model/CardValueChecks.h"

#include <QString>
#include <array>

#include "model/CardTypeSettings.h"
#include "model/CardTypeTable.h"
#include "model/Store.h"
#include "model/typerules/Editors.h"
#include "model/typerules/Store.h"
#include "platform/ui/Desktop.h"

namespace tr = cardtypes::store;

namespace {

// The first software without the need of a firmware update.
constexpr uint8_t kFirstFixedSoftware = 0x35;

bool IsFirmwareUpdateType(int type) {
    for (int t : tr::kNeedsFirmwareUpdate)
        if (t == type) return true;
    return false;
}

uint8_t SoftwareByte(int unit, int slot) {
    return g_hardwareInfo[unit].U8(HardwareInfo::CardEntry(slot) + 2);
}

bool SlotNeedsUpdate(int unit, int slot) {
    const int type = Card(unit, slot).U8(CardRecord::kCardType);
    // The status bits count only for a listed type with software below 0x35. Both tested bits must
    // then be set; each lies in its own status byte, four bytes further on for each slot.
    if (SoftwareByte(unit, slot) >= kFirstFixedSoftware || !IsFirmwareUpdateType(type)) return false;
    const UnitStatusRecord& st = g_unitStatus[unit];
    return (st.U8(UnitStatusRecord::kInputStatus + 4 * static_cast<size_t>(slot)) & 0x10) != 0 &&
           (st.U8(161 + 4 * static_cast<size_t>(slot)) & 0x08) != 0;
}

int AlternativeSpacingCode(int d) {
    if (d == 70) return 0;
    if (d == 80 || d == 81) return 1;
    if (d >= 84 && d <= 86) return 3;
    if (d == 87 || d == 88) return 4;
    if (d >= 89 && d <= 91) return 5;
    if (d == 92 || d == 93) return 6;
    if (d >= 94 && d <= 96) return 7;
    if (d == 97 || d == 98) return 8;
    if (d == 99 || d == 100) return 9;
    // Code 2 covers 82 and 83 and also serves as the fallback, so 75, 120 or a negative difference
    // end up here too. Differences are in tenths of a MHz, so 85 means 8,5 MHz and gives 3.
    return 2;
}

}  // namespace

// The option is read on each call, so a code is meaningful only with the list it was made for: 1
// stands for 4,0 MHz in the ordinary list but for 8,0 or 8,1 MHz in the alternative one.
bool AlternativeSpacingList(int type) {
    return (g_extendedFunctions & kExtAlternativeOutputParams) != 0 ||
           cardtypes::editors::kAlwaysAlternativeChannelSpacing.Has(type);
}

// Not a pure query: for some types it also writes the code into the current card's data. A source
// other than kSpacingOutputs34 is treated as channels A and B.
int GetChannelSpacingCode(int source) {
    CardRecord& card = Card(g_currentUnit, g_currentSlot);
    CardStreamRecord& stream = CardStream(g_currentUnit, g_currentSlot);
    // The code is the entry of the list the card's editor shows.
    const bool alternative = AlternativeSpacingList(card.U8(CardRecord::kCardType));
    // Outputs 3 and 4 are entries 2 and 3 of the stream record's tuning table.
    const size_t firstTuning = CardStreamRecord::OutputTuning(2);
    const size_t secondTuning = CardStreamRecord::OutputTuning(3);

    const int second = BcdWordToInt(source == kSpacingOutputs34 ? stream.Bcd(secondTuning)
                                                                : card.Bcd(CardRecord::kOutputFrequencyB));
    // Without a second frequency there is no difference to measure, so a fixed entry is returned
    // and the modulation byte stays untouched.
    if (second == 0) return alternative ? 1 : 3;
    const int first = BcdWordToInt(source == kSpacingOutputs34 ? stream.Bcd(firstTuning)
                                                               : card.Bcd(CardRecord::kOutputFrequency));
    const int d = second - first;
    // Leaving here also keeps alternative codes, which go up to 9, out of the two-bit field
    // written below.
    if (alternative) return AlternativeSpacingCode(d);

    const int code = d == 20 ? 0 : d == 40 ? 1 : d == 60 ? 2 : 3;
    if (tr::kSpacingAlsoInModulation.Has(card.U8(CardRecord::kCardType))) {
        const size_t off = source == kSpacingOutputs34 ? firstTuning + 4 : CardRecord::kOutputModulation;
        // The mask keeps the upper six bits: 0x16 with code 1 becomes 0x15.
        uint8_t* mod = source == kSpacingOutputs34 ? stream.At(off) : card.At(off);
        *mod = static_cast<uint8_t>((*mod & 0xFC) | code);
    }
    return code;
}

int FindCodeIndex(uint32_t value, const uint32_t* codes, int count) {
    // Only the value is masked, so a list entry with a bit set above the low 24 can never match.
    const uint32_t key = value & 0xFFFFFF;
    for (int i = 0; i < count; ++i)
        if (codes[i] == key) return i;
    return 0;
}

void CheckCardFirmwareUpdate(ui::Window* owner, int unit, int slot, bool onlyThisSlot) {
    if (unit < 0 || unit >= kMaxUnits) return;
    bool needed = false;
    // The slot is only compared, never used as an index, so one outside the unit simply matches
    // nothing.
    for (int s = 0; s < kSlotsPerUnit && !needed; ++s)
        if ((!onlyThisSlot || s == slot) && SlotNeedsUpdate(unit, s)) needed = true;
    if (!needed) return;

    // One flag per listed type, in the same order as the list, so a type appears once in the
    // message however many cards have it.
    std::array<bool, tr::kNeedsFirmwareUpdate.size()> found{};
    const int units = std::clamp(static_cast<int>(g_project.I32(ProjectBlock::kUnitCount)), 0, kMaxUnits);
    for (int u = 0; u < units; ++u)
        for (int s = 0; s < kSlotsPerUnit; ++s) {
            const int type = Card(u, s).U8(CardRecord::kCardType);
            // This second pass goes by type and software alone, so cards whose status bits are not
            // set are listed as well.
            if (SoftwareByte(u, s) >= kFirstFixedSoftware) continue;
            for (size_t i = 0; i < tr::kNeedsFirmwareUpdate.size(); ++i)
                if (tr::kNeedsFirmwareUpdate[i] == type) found[i] = true;
        }

    QString text = QStringLiteral("Bitte führen Sie bei den folgenden\nKartentypen ein Firmwareupdate aus:\n\n");
    for (size_t i = 0; i < tr::kNeedsFirmwareUpdate.size(); ++i) {
        if (!found[i]) continue;
        const CardTypeRow& row = g_cardTypeTable[static_cast<size_t>(FindCardTypeRow(tr::kNeedsFirmwareUpdate[i], 0))];
        text += QString::fromUtf16(row.name) + QLatin1Char('\n');
    }
    ui::MessageBox(owner, text, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
}
