/*
 * Moves bus controller settings between the project's controller block and the byte record
 * exchanged with the device, and turns block, card and clock values into display texts. Most
 * functions work only on their arguments. BuildCandidateLists reads the global units and TV
 * channel table instead, and MarkModifiedIfChanged compares the global controller block with an
 * earlier copy. The slot byte stored in a candidate carries the card's position and is unpacked
 * again by SlotInfoText. The last functions choose modem set-up commands by state and classify the
 * answer to a dial attempt.
 */
#include "monitoring/BusControllerSettings.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "bus/ModemLine.h"
#include "model/Bcd.h"
#include "model/CardDate.h"
#include "model/DeviceSlots.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/typerules/Monitoring.h"
#include "platform/sys/CodePage.h"

namespace {

namespace tr = cardtypes::monitoring;
using B = ControllerFields;

// Layout of the settings record: identification in bytes 0 to 7, ring at 8, modem type at 9, PIN
// in 10 to 15, alarm conditions in 16 to 19. The fields adjoin, so a longer identification or PIN
// would overwrite its neighbour.
constexpr int kIdentificationBytes = 8;
constexpr int kPinBytes = 6;
constexpr int kRecordPin = 10;
constexpr int kRecordRing = 8;
constexpr int kRecordModemType = 9;
constexpr int kRecordAlarm = 16;
constexpr int kInfoHalf = 30;

// Copies a text field up to its NUL into n bytes, the rest zero.
void CopyText(const BusControllerBlock& block, TextField f, uint8_t* out, int n) {
    // Clearing first leaves no stale bytes behind a short text. A text of n bytes or more fills
    // the target without a closing NUL, so readers must go by the fixed width.
    const std::string_view text = block.Ansi(f);
    std::memset(out, 0, size_t(n));
    std::memcpy(out, text.data(), std::min(text.size(), size_t(n)));
}

QString NameOfA(const CardRecord& c) {
    const int t = c.U8(CardRecord::kCardType);
    // The service name wins only for card types in the set and only when it is filled; otherwise
    // the card's own name is used, which may be empty.
    if (tr::kSwitchingServiceNameA.Has(t) && !c.Ansi(CardRecord::kServiceName).empty())
        return c.Text(CardRecord::kServiceName);
    return c.Text(CardRecord::kName);
}
QString NameOfB(const CardRecord& c) {
    const int t = c.U8(CardRecord::kCardType);
    if (tr::kSwitchingServiceNameB.Has(t) && !c.Ansi(CardRecord::kServiceNameB).empty())
        return c.Text(CardRecord::kServiceNameB);
    return c.Text(CardRecord::kNameB);
}

// A label may fill all six bytes without a NUL, so the length search is bounded by the array.
std::string_view Label(const char (&label)[6]) { return std::string_view(label, strnlen(label, sizeof label)); }

void Add(std::vector<SwitchingCandidate>& list, const QString& name, const CardRecord& c, TextField channel,
         int unit, uint8_t slotByte) {
    // Further candidates are dropped silently once the list is full.
    if (int(list.size()) >= kMaxCandidates) return;
    list.push_back({name.left(20), c.Text(channel).left(4), g_project.BusAddress(unit), unit, slotByte});
}

// Reads a decimal number as atoi does: blanks, a sign, digits; 0 without one.
bool ReadDecimal(const QString& text, long long& value) {
    int i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
    long long v = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        any = true;
        // The cap at 2^40 keeps the next multiplication by ten within 64 bits, however many digits
        // follow.
        v = std::min<long long>(v * 10 + (text[i].unicode() - u'0'), 1LL << 40);
    }
    value = negative ? -v : v;
    return any;
}

}  // namespace

// --- Settings record --------------------------------------------------------------------

uint8_t RingByte(int ringIndex) { return static_cast<uint8_t>(2 * (ringIndex + 1) - 1); }
// Inverse of RingByte, which yields odd numbers: index 0 becomes 1, index 1 becomes 3, and 3 >> 1
// gives 1 again.
int RingIndexOfByte(uint8_t ringByte) { return ringByte >> 1; }

void BuildSettingsRecord(const BusControllerBlock& block, int ringIndex, uint8_t (&record)[kSettingsRecordSize]) {
    std::memset(record, 0, sizeof record);
    CopyText(block, B::kIdentificationCode, record, kIdentificationBytes);
    record[kRecordRing] = RingByte(ringIndex);
    record[kRecordModemType] = block.U8(B::kModemType);
    // The PIN is sent for modem type 1 only; for other types its bytes stay zero from the memset.
    if (block.U8(B::kModemType) == 1) CopyText(block, B::kSimPin, record + kRecordPin, kPinBytes);
    for (int i = 0; i < 4; ++i) record[kRecordAlarm + i] = block.U8(B::kAlarmConditions + size_t(i));
}

void ApplySettingsRecord(const uint8_t (&record)[kSettingsRecordSize], BusControllerBlock& block) {
    const size_t code = B::kIdentificationCode.offset;
    for (int i = 0; i < kIdentificationBytes; ++i) block.SetU8(code + size_t(i), record[i]);
    // The record holds eight bytes without a terminator, so the block needs its own NUL after
    // them.
    block.SetU8(code + kIdentificationBytes, 0);
    block.SetU8(B::kRingIndex, static_cast<uint8_t>(RingIndexOfByte(record[kRecordRing])));
    // Bit 7 is masked off, so only the low seven bits reach the block: 0x82 is stored as 2.
    block.SetU8(B::kModemType, record[kRecordModemType] & 0x7F);
    const size_t pin = B::kSimPin.offset;
    for (int i = 0; i < kPinBytes; ++i) {
        const uint8_t ch = record[kRecordPin + i];
        // A byte that is no digit becomes NUL, which ends the PIN text there; filler bytes in the
        // record thus never show up as PIN characters.
        block.SetU8(pin + size_t(i), ch >= '0' && ch <= '9' ? ch : 0);
    }
    block.SetU8(pin + kPinBytes, 0);
    for (int i = 0; i < 4; ++i) block.SetU8(B::kAlarmConditions + size_t(i), record[kRecordAlarm + i]);
}

void MarkModifiedIfChanged(const BusControllerBlock& opening) {
    // Compares the blocks byte for byte and only ever sets the flag, so changes noted elsewhere
    // are not lost.
    if (std::memcmp(opening.Bytes(), g_busController.Bytes(), sizeof opening) != 0) g_projectModified = 1;
}

// --- Type and version -------------------------------------------------------------------

bool IsControllerDeviceCode(int deviceCode) {
    return deviceCode >= kFirstControllerCode && deviceCode <= kFirstControllerCode + 3;
}

QString ControllerTypeText(bool busSystem, int generation, int modemType) {
    if (!busSystem) return QStringLiteral("Kein Bussystem");
    switch (generation) {
    case 0: return QStringLiteral("NK 1");
    case 1: return QStringLiteral("NK 2");
    case 2: return modemType == 2 ? QStringLiteral("NK 3 (IP-Gateway)") : QStringLiteral("NK 3");
    case 3: return QStringLiteral("NK 4");
    default: return QString();
    }
}

// Generation 2 counts as a LAN device only with modem type 2, the same case ControllerTypeText
// names as IP gateway.
bool ControllerOnLan(int generation, int modemType) { return generation == 3 || (generation == 2 && modemType == 2); }

QString ControllerVersionText(uint8_t major, uint8_t minor) {
    // Both bytes are BCD pairs, so 0x01 and 0x14 give the digits 0114 and the text 01.14.
    QString digits = QString::fromStdString(BcdToDigits(BcdWord::FromPairs(major, minor)));
    return digits.insert(2, QLatin1Char('.'));
}

int PartitionsToRead(uint8_t minor, int generation) {
    // The minor version is compared as BCD, so 0x13 means 13. Generations 2 and 3 have all
    // partitions whatever their version.
    return minor > 0x13 || generation == 2 || generation == 3 ? B::kTimePartitionCount : 4;
}

int PartitionsToProgram(uint8_t minor, int generation) {
    // Only generation 1 with a minor version below 14 is limited to four partitions.
    return minor < 0x14 && generation == 1 ? 4 : B::kTimePartitionCount;
}

// --- SMS alarm --------------------------------------------------------------------------

QByteArray InfoText(const BusControllerBlock& block) {
    const std::string_view first = block.Ansi(B::kInfoTextFirst), second = block.Ansi(B::kInfoTextSecond);
    return QByteArray(first.data(), qsizetype(first.size())) + QByteArray(second.data(), qsizetype(second.size()));
}

void StoreInfoText(BusControllerBlock& block, const QByteArray& text) {
    // The limit counts bytes: 45 bytes are split into 30 and 15, and anything beyond 60 is cut
    // off. Both halves are cleared before writing, so a shorter text leaves no remains for
    // InfoText to join on.
    const QByteArray t = text.left(2 * kInfoHalf);
    block.Fill(B::kInfoTextFirst.offset, B::kInfoTextFirst.width, 0);
    block.Fill(B::kInfoTextSecond.offset, B::kInfoTextSecond.width, 0);
    const QByteArray first = t.left(kInfoHalf);
    block.SetAnsi(B::kInfoTextFirst, std::string_view(first.constData(), size_t(first.size())));
    if (t.size() > kInfoHalf) {
        const QByteArray second = t.mid(kInfoHalf);
        block.SetAnsi(B::kInfoTextSecond, std::string_view(second.constData(), size_t(second.size())));
    }
}

bool ParseThreshold(const QString& text, uint8_t& threshold) {
    long long v = 0;
    // Without a digit the caller's threshold stays untouched. Text after the digits is ignored, so
    // "12 dB" gives 12.
    if (!ReadDecimal(text, v)) return false;
    threshold = static_cast<uint8_t>(v);
    return true;
}

// --- Time partitioning ------------------------------------------------------------------

CandidateLists BuildCandidateLists() {
    CandidateLists lists;
    // The stored count is clamped because it bounds the index into the unit array.
    const int units = std::clamp(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits);
    // Rows of the raster that are channels; "frei" after them is no channel to share.
    for (int row = 0; row < g_tvChannelCount && row < kTvChannelRows; ++row) {
        const std::string_view first = Label(g_tvChannelTable[size_t(row)].label);
        const std::string_view second = Label(g_tvChannelTable[size_t(row)].label2);
        // Remembers the list size so that the end of the row can tell how many entries it added.
        // From 4 entries, one match gives 5 and is removed again, while two give 6 and stay. The
        // reference list is not trimmed this way.
        const size_t before = lists.switching.size();
        for (int u = 0; u < units; ++u) {
            const int slotCount = SlotsOfDeviceType(g_units[u].header.U8(UnitHeader::kDeviceType));
            for (int s = 0; s < slotCount; ++s) {
                const CardRecord& c = Card(u, s);
                const int t = c.U8(CardRecord::kCardType);
                // This also skips channel B: a type missing from this set is never examined
                // further, even if it appears in one of the channel B sets.
                if (!tr::kSwitchesChannelA.Has(t)) continue;
                // Slots count from 1 in the slot byte, while the loop index counts from 0.
                const auto slotByte = static_cast<uint8_t>(s + 1);
                const std::string_view channelA = c.Ansi(CardRecord::kOutputChannel);
                const QString nameA = NameOfA(c);
                const bool onRow = channelA == first || (tr::kSwitchesOnSecondLabel.Has(t) && channelA == second);
                if (onRow && !nameA.isEmpty())
                    Add(lists.switching, nameA, c, CardRecord::kOutputChannel, u, slotByte);
                // A time reference needs only the matching first label; unlike a switching
                // candidate it may have an empty name.
                if (tr::kTimeReferenceOnA.Has(t) && channelA == first)
                    Add(lists.reference, nameA, c, CardRecord::kOutputChannel, u, slotByte);
                if (!tr::kSwitchesChannelB.Has(t)) continue;
                const std::string_view channelB = c.Ansi(CardRecord::kOutputChannelB);
                const QString nameB = NameOfB(c);
                if (!nameB.isEmpty()) {
                    if (tr::kSwitchesOnSecondLabel.Has(t) && channelB == second)
                        Add(lists.switching, nameB, c, CardRecord::kOutputChannelB, u, slotByte);
                    else if (channelB == first)
                        Add(lists.switching, nameB, c, CardRecord::kOutputChannelB, u, slotByte | 0x80);
                }
                if (tr::kTimeReferenceOnB.Has(t) && channelB == first)
                    Add(lists.reference, NameOfB(c), c, CardRecord::kOutputChannelB, u, slotByte | 0x80);
            }
        }
        // A channel only one card uses has nothing to switch between.
        if (lists.switching.size() == before + 1) lists.switching.pop_back();
    }
    return lists;
}

QString CandidateText(const SwitchingCandidate& c) { return c.channel + QStringLiteral(" - ") + c.name; }

QString SlotInfoText(uint8_t address, uint8_t slotByte, bool reference) {
    // Address 5 with slot byte 0x83 gives "005 - 3. Karte - Kanal B": the low four bits hold the
    // slot and bit 7 selects the channel text. The reference form leaves the channel out.
    QString text = QString::asprintf("%.3d - %.d", address, slotByte & 0x0F);
    if (reference) return text + QStringLiteral(". Karte");
    return text + QStringLiteral(". Karte - ") + (slotByte & 0x80 ? QStringLiteral("Kanal B") : QStringLiteral("Kanal A"));
}

QString SwitchingTimeText(int minutes) {
    // Hours are not padded but minutes are: 125 gives 2:05.
    return QString::number(minutes / 60) + QLatin1Char(':') + QString::asprintf("%.2d", minutes % 60);
}

void OrderPartition(BusControllerBlock& block, int p) {
    // Exchange sort, ascending by the 16-bit value at offset 2 of each four-byte entry. Values
    // 600, 360, 480 become 360, 600, 480 after the first pass and 360, 480, 600 after the second.
    for (int e = 0; e < B::kSwitchingTimes; ++e) {
        for (int c = e + 1; c < B::kSwitchingTimes; ++c) {
            const size_t te = B::SwitchingTime(p, e), tc = B::SwitchingTime(p, c);
            // A first byte of 0 marks an unused entry, which must not be pulled forward by its
            // value. Equal values are not exchanged.
            if (block.U8(tc) == 0 || block.U16(tc + 2) >= block.U16(te + 2)) continue;
            uint8_t swap[4];
            // All four bytes move together, so each time keeps the data that belongs to it.
            std::memcpy(swap, block.At(te), 4);
            std::memcpy(block.At(te), block.At(tc), 4);
            std::memcpy(block.At(tc), swap, 4);
        }
    }
}

bool NoPartitionInUse(const BusControllerBlock& block) {
    // Only the first entry of each partition is examined, so this relies on used partitions having
    // that entry filled.
    for (int p = 0; p < B::kTimePartitionCount; ++p)
        if (block.U8(B::SwitchingTime(p, 0)) != 0) return false;
    return true;
}

QString CardClockText(uint8_t status, const uint8_t (&time)[2]) {
    // A nonzero status means the time bytes hold no usable reading, so a placeholder is shown.
    // Otherwise BCD bytes 0x09 and 0x05 give 09:05.
    if (status != 0) return QStringLiteral("? : ?");
    QString digits = QString::fromStdString(BcdToDigits(BcdWord::FromPairs(time[0], time[1])));
    return digits.insert(2, QLatin1Char(':'));
}

QString CardDateText(int mjd) {
    const CalendarDate d = MjdToDate(mjd);
    // The day is padded with a blank and the month with a zero, as in " 5.03.2024".
    return QString::asprintf("%2d.%02d.%4d", d.day, d.month, d.year);
}

QByteArray TimeTestLine(const QDateTime& pc, const QString& cardTime) {
    // Date and time come from the one value passed in, so they cannot fall on different sides of
    // midnight.
    const QDate date = pc.date();
    const QTime time = pc.time();
    return QByteArray(QString::asprintf("PC: %02d:%02d %02d.%02d.%04d -> Karte: ", time.hour(), time.minute(),
                                        date.day(), date.month(), date.year())
                          .toLatin1()) +
           sys::ToCp1252(cardTime) + QByteArray("\r\n");
}

// --- Dialling a remote head end ---------------------------------------------------------

DialStep SetUpStep(int state) {
    // States other than the three set-up states return a default step.
    switch (state) {
    case DialInitEcho: return {15, {ModemEchoOn, ModemResultCodesOn}};
    case DialInitDtr: return {30, {ModemIgnoreDtr}};
    case DialInitResults: return {45, {ModemExtendedResults}};
    default: return {};
    }
}

DialOutcome JudgeDialAnswer(const QByteArray& answer) {
    // Only the first seven bytes count, exactly the length of "connect", so that word must open
    // the answer. "CONNECT 9600" is Connected; an empty answer is Failed.
    const QByteArray first = answer.left(7);
    if (first.contains("connect") || first.contains("CONNECT")) return DialOutcome::Connected;
    if (first.contains("busy")) return DialOutcome::Busy;
    return DialOutcome::Failed;
}

bool PhoneNumberAccepted(const QByteArray& number) {
    // The length limit is inclusive, and the number must also pass the dial character check.
    return number.size() <= kMaxPhoneNumberLength && IsDialString(number);
}
