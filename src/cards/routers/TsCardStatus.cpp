/*
 * Picks bytes out of the unit status record and turns them into the codes, flags and German text
 * lines the router pages show. The code functions and HasErrorInfo read g_unitStatus as it stands,
 * so a caller that needs fresh values has to transfer the status table first. ShowCardErrorInfo
 * does that itself and then hands the two error bytes of a pair to CardErrorInfoText. Two small
 * helpers fill a combo box and label the id format buttons.
 */
#include "cards/routers/TsCardStatus.h"

#include "bus/ConfigTable.h"
#include "cards/common/CardStatus.h"
#include "cards/routers/ShownIdBase.h"
#include "model/Store.h"
#include "model/typerules/Routers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Window.h"
#include "shell/controls/CLabel.h"

namespace routers {

namespace {

using U = UnitStatusRecord;
namespace tr = cardtypes::routers;

// The bytes of a slot lie together, perSlot of them from base on: input 2 of slot 3 is byte base +
// 14. The error pairs hold two bytes a slot, so their readers pass 2.
uint8_t StatusByte(int unit, size_t base, int slot, int i, int perSlot = 4) {
    return g_unitStatus[unit].U8(base + size_t(perSlot * slot + i));
}

// The lines of a byte's set bits from bit 7 down; null entries have none.
void AddLines(QString& text, int value, const char* const (&lines)[8]) {
    // The table runs against the bit numbers: value 0x81 adds lines[0] for bit 7, then lines[7]
    // for bit 0.
    for (int bit = 7; bit >= 0; --bit)
        if ((value & (1 << bit)) && lines[7 - bit]) text += QString::fromUtf8(lines[7 - bit]) + QLatin1Char('\n');
}

}  // namespace

void ShowStatusCode(int code, int flags, CLabel& label) { ShowCardStatusText(code, label, flags, 0); }

bool StatusValid(int unit, int slot, int input) {
    // Four 32-bit words a slot: input 2 of slot 1 is at offset 24.
    return g_unitStatus[unit].U32(U::kStatusValid + size_t(16 * slot + 4 * input)) != 0;
}

int InputStatusCode(int unit, int slot, int input) {
    const int status = StatusByte(unit, U::kInputStatus, slot, input);
    const int second = StatusByte(unit, U::kErrorsA, slot, input);
    // Bits 1 and 5 stay in place, bit 0 of the second byte joins bit 5 and its bit 1 moves to bit
    // 3: status 0x02 with second byte 0x03 gives 0x2A.
    return (status & 0x22) | ((second & 0x01) << 5) | ((second & 0x02) << 2);
}

int InputStatusFlags(int unit, int slot, int input) {
    if (!tr::kInputErrorFlags.Has(Card(unit, slot).U8(CardRecord::kCardType)) || input > 1) return 0;
    return StatusByte(unit, U::kErrorsA, slot, input);
}

int OutputStatusCode(int unit, int slot, int output) {
    const int status = StatusByte(unit, U::kErrorsB, slot, output);
    // Bit 4 moves down to bit 0 and bit 0 up to bit 7, so 0x11 gives 0x81.
    return ((status & 0x10) >> 4) | ((status & 0x01) << 7);
}

bool HasErrorInfo(int unit, int slot, int pair) {
    // The valid word of input 0 decides for both pairs; while it is 0, the error bytes count as no
    // error.
    if (!StatusValid(unit, slot, 0)) return false;
    const size_t base = pair == 0 ? U::kOutputErrorsA : U::kOutputErrorsB;
    return StatusByte(unit, base, slot, 0, 2) != 0 || StatusByte(unit, base, slot, 1, 2) != 0;
}

QString CardErrorInfoText(int pair, int x, int y, int cardType) {
    QString text;
    if (pair == 0) {
        if (tr::kAsiErrorInfo.Has(cardType)) {
            static const char* const kAsi[8] = {nullptr, nullptr, nullptr, nullptr, nullptr,
                                                "ASI Softwareversion", "ASI Software", "ASI Hardware"};
            AddLines(text, x, kAsi);
        }
        static const char* const kFrontEnd[8] = {nullptr,   "Expander", "Tuner 4",       "Tuner 3",
                                                 "Tuner 2", "Tuner 1",  "Demodulator 2", "Demodulator 1"};
        AddLines(text, y, kFrontEnd);
    } else {
        static const char* const kProcessor[8] = {"SRAM Interface 1",        "SRAM Interface 2",    nullptr,
                                                  nullptr,                   "Prozessor-TSP Interface",
                                                  "TSP Softwareversion",     "TSP Software",        "TSP Hardware"};
        static const char* const kBoard[8] = {"Temperatursensor",   "Prozessor-Flash Interface", "Oszillatorfrequenz",
                                              "Kopierschutz",       "I2C-Bus Expander B",        "I2C-Bus Expander A",
                                              "HF-Converter B",     "HF-Converter A"};
        AddLines(text, x, kProcessor);
        AddLines(text, y, kBoard);
    }
    // The last line of the table ("Demodulator 1", "HF-Converter A") has no line end.
    if ((y & 0x01) && text.endsWith(QLatin1Char('\n'))) text.chop(1);
    return text;
}

int ShowCardErrorInfo(ui::Window* owner, int unit, int slot, int pair) {
    // A failed transfer ends here, before old error bytes could be shown as the present state.
    if (TransferConfigTable(owner, unit, slot, TmRead, kTableStatus, TagStatus, 0, 0, nullptr, 0) != 0) return 2;
    const size_t base = pair == 0 ? U::kOutputErrorsA : U::kOutputErrorsB;
    const int x = StatusByte(unit, base, slot, 0, 2), y = StatusByte(unit, base, slot, 1, 2);
    auto hex2 = [](int v) { return QString::number(v, 16).rightJustified(2, QLatin1Char('0')).toUpper(); };
    const QString title = QStringLiteral("Fehlerinfo (0x%1/0x%2)").arg(hex2(x), hex2(y));
    ui::MessageBox(owner, CardErrorInfoText(pair, x, y, Card(unit, slot).U8(CardRecord::kCardType)), title,
                   ui::MB_OK | ui::MB_ICONINFORMATION);
    return 0;
}

void FillSatStandardCombo(ui::ComboBox& combo) {
    for (const char* s : {"auto", "DVB-S", "DVB-S2"}) combo.AddString(QString::fromLatin1(s));
}

void UpdateIdFormatButtons(ui::Window& page) {
    // The label follows the base this page shows, which can differ from g_showIdsHex after the
    // page refused a forced change.
    const QString text = IdsShownHex(&page) ? QStringLiteral("hex.\n\nhex.") : QStringLiteral("dez.\n\ndez.");
    for (int id = 1690; id <= 1693; ++id)
        if (page.Item(id)) page.SetItemText(id, text);
}

}  // namespace routers
