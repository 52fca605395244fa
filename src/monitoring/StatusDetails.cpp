/*
 * Works out label texts and looks from the unit, card and field records in the store, without
 * touching a control. Fault bits and status bytes come in through small offset helpers, and Flag,
 * PairText or DecodedText turn them into a LabelState. A label that does not apply keeps the look
 * Empty, which PaintStatus leaves unpainted. Only the card part needs g_currentUnit and
 * g_currentSlot set first, for decoding.
 */
#include "monitoring/StatusDetails.h"

#include "cards/common/CardStatus.h"
#include "model/CurrentCardKept.h"
#include "model/Store.h"
#include "model/typerules/Monitoring.h"
#include "monitoring/HeadEndStatus.h"
#include "platform/sys/Numbers.h"

namespace {

namespace tr = cardtypes::monitoring;
using U = UnitStatusRecord;

LabelState Flag(bool set) { return set ? LabelState{StatusLook::Error, kErrorText} : LabelState{StatusLook::Ok, kOkText}; }
LabelState NoInfo() { return {StatusLook::NotApplicable, QStringLiteral("keine Info")}; }

// Each slot has four one-byte entries in such a table, so slot 2 with k 3 lies at base + 11.
size_t Index(size_t base, int slot, int k) { return base + 4 * static_cast<size_t>(slot) + static_cast<size_t>(k); }

bool WordBit(const CardStreamRecord& s, size_t off) { return (s.U8(off) & 1) != 0; }
bool InputInUse(const CardStreamRecord& s, int k) { return WordBit(s, CardStreamRecord::kInputOptionWords + 2 * static_cast<size_t>(k)); }
bool OutputInUse(const CardStreamRecord& s, int k) {
    return WordBit(s, CardStreamRecord::kOutputFlags + CardStreamRecord::kOutputEntrySize * static_cast<size_t>(k));
}

// Input k of a router in error beyond its status byte.
bool RouterInputFault(int unit, int slot, int k) {
    // The valid entry is four bytes per channel and 16 per slot, so slot 1 with k 2 lies 24 bytes
    // in. While it is 0 the other bytes count for nothing. A set kErrorsB byte is a fault even on
    // an unused input; the kErrorsA and lock bits count only on an input in use.
    const UnitStatusRecord& st = g_unitStatus[unit];
    if (st.U32(U::kStatusValid + 16 * static_cast<size_t>(slot) + 4 * static_cast<size_t>(k)) == 0) return false;
    if (st.U8(Index(U::kErrorsB, slot, k)) != 0) return true;
    return InputInUse(CardStream(unit, slot), k) &&
           ((st.U8(Index(U::kErrorsA, slot, k)) & 0x03) || (st.U8(Index(U::kLockState, slot, k)) & 0x80));
}

// "<short text> - (E<code>)" of a status byte, channel index k.
QString DecodedText(int code, int k) {
    QString codeText, adviceText, shortText;
    DecodeCardStatus(code, codeText, adviceText, shortText, 0, k);
    return shortText + QStringLiteral(" - (E") + codeText + QStringLiteral(")");
}

QString PairText(const char* format, int first, int second) { return sys::QFormatC(format, first, second); }

}  // namespace

SupplyLines UnitSupplyLines(int unit) {
    SupplyLines lines;
    const uint8_t unitByte = g_unitStatus[unit].U8(U::kUnitStatusFlags);
    switch (g_units[unit].header.U8(UnitHeader::kDeviceType)) {
    case kDeviceOneSlot:
        lines.firstCaption = QStringLiteral("Lüfter:");
        lines.secondShown = false;
        lines.first = Flag(unitByte & 0x08);
        break;
    case kDevice16Input:
        lines.first = Flag(unitByte & 0x01);
        // Without bit 0x80 in the unit flags the second line stays Empty although secondShown is
        // true.
        if (g_units[unit].header.U8(UnitHeader::kUnitFlags) & 0x80) lines.second = Flag(unitByte & 0x02);
        break;
    default:
        lines.first = lines.second = NoInfo();
        break;
    }
    return lines;
}

// Tests the slots from the low end, so each device type drops out at its own limit: the one-slot
// type has slot 0, the twin 0 and 1, the five-slot type 0 to 4, and other types pass for higher
// slots too.
bool CardRowShown(int deviceType, int slot) {
    if (slot == 0) return true;
    if (deviceType == kDeviceOneSlot) return false;
    if (slot == 1) return true;
    if (deviceType == kDeviceTwoSlotTwin) return false;
    if (slot <= 4) return true;
    return deviceType != kDeviceFiveSlot;
}

ChannelStates CardChannelStates(int unit, int slot) {
    // The status texts decode the current card; the unit and slot the user
    // works on (the planning window, the toolbar) are theirs again after.
    const CurrentCardKept kept;
    g_currentUnit = unit;
    g_currentSlot = slot;
    ChannelStates out;
    const CardRecord& card = Card(unit, slot);
    const int t = card.U8(CardRecord::kCardType);
    // A slot without a card leaves both labels Empty, unless FailedForSpare holds for it.
    if (tr::kNoCardInSlot.Has(t) && !FailedForSpare(unit, slot)) return out;
    const UnitStatusRecord& st = g_unitStatus[unit];
    const bool offA = (card.U8(CardRecord::kFlags) & 0x10) != 0;
    const bool offB = tr::kDetailChannelBFollowsA.Has(t) ? offA : (card.U8(CardRecord::kFlagsB) & 0x10) != 0;
    const CardStreamRecord& stream = CardStream(unit, slot);

    int e1 = 0, e2 = 0;
    bool x = false;
    if (tr::kDetailOutputPairs.Has(t)) {
        // An off output is not asked for its error byte, so it stays 0 and counts as faultless.
        if (!offA) e1 = ChannelErrorByte(unit, slot, 0);
        if (!offB) e2 = ChannelErrorByte(unit, slot, 1);
    } else if (tr::kDetailTableChannels.Has(t)) {
        if (!offA) e1 = ChannelErrorByte(unit, slot, 0);
        // Input index 2 is reported with channel A and index 3 with channel B, as channels C and
        // D.
        if (tr::kDetailRouterInputFaults.Has(t)) x = RouterInputFault(unit, slot, 2);
    } else {
        // What the poll kept of an off channel's status is a fault of the card
        // (a failed card switched off for its spare): shown, as the unit's row counts it.
        e1 = st.U8(Index(U::kInputStatus, slot, 0));
    }
    // Pair text comes first and shows both bytes even if one is 0: 0x12 and 0 give "A1 = (E12)  -
    // A2 = (E00)". Otherwise a zero e1 has no status byte to decode, so the fixed text stands in.
    if (e1 == 0 && e2 == 0 && !x)
        out.a = {StatusLook::Ok, kOkText};
    else if (tr::kDetailPairTextA.Has(t))
        out.a = {StatusLook::Error, PairText("A1 = (E%02X)  -  A2 = (E%02X)", e1, e2)};
    else if (e1 == 0)
        out.a = {StatusLook::Error, QStringLiteral("Kanal C: ASI-Fehler!")};
    else
        out.a = {StatusLook::Error, DecodedText(e1, 0)};

    // A card type with one channel leaves label b Empty.
    if (!IsTwoChannelCardType(t)) return out;
    int f1 = 0, f2 = 0;
    bool y = false;
    if (tr::kDetailOutputPairs.Has(t)) {
        if (OutputInUse(stream, 2)) f1 = ChannelErrorByte(unit, slot, 2);
        if (OutputInUse(stream, 3)) f2 = ChannelErrorByte(unit, slot, 3);
    } else if (tr::kDetailTableChannels.Has(t)) {
        if (!offB) f1 = ChannelErrorByte(unit, slot, 1);
        if (tr::kDetailRouterInputFaults.Has(t)) y = RouterInputFault(unit, slot, 3);
    } else {
        f1 = st.U8(Index(U::kInputStatus, slot, 1));
    }
    if (f1 == 0 && f2 == 0 && !y)
        out.b = {StatusLook::Ok, kOkText};
    else if (tr::kDetailPairTextB.Has(t))
        out.b = {StatusLook::Error, PairText("B1 = (E%02X)  -  B2 = (E%02X)", f1, f2)};
    else if (tr::kDetailPairTextA34.Has(t))
        out.b = {StatusLook::Error, PairText("A3 = (E%02X)  -  A4 = (E%02X)", f1, f2)};
    else if (f1 == 0)
        out.b = {StatusLook::Error, QStringLiteral("Kanal D: ASI-Fehler!")};
    else
        out.b = {StatusLook::Error, DecodedText(f1, 1)};
    return out;
}

// Config 0x10 yields only powerA and remote1, while 0x24 yields all four; with 0x24 and status
// 0x02, powerB alone is an error.
FieldLabels FieldStatusLabels(int field) {
    FieldLabels out;
    const uint8_t c = g_satIfFields[field].U8(SatIfFieldRecord::kConfig);
    const uint8_t b = g_satIfStatus[field];
    if (c & 0x30) out.powerA = Flag(b & 0x01);
    if (c & 0x20) out.powerB = Flag(b & 0x02);
    out.remote1 = Flag(b & 0x04);
    if (c & 0x04) out.remote2 = Flag(b & 0x08);
    return out;
}
