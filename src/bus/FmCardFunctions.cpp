// Programme settings, output entries and RDS of the FM converter cards.
#include <algorithm>
#include <cstring>

#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "model/Store.h"
#include "model/typerules/Bus.h"

namespace {

namespace tr = cardtypes::bus;

// Result of a failed exchange. A card that the type or software checks leave out gives 0, the same
// as a successful exchange.
constexpr int kBusFailure = 2;
constexpr int kFmProgrammes = 8;
constexpr size_t kProgramOptionsSize = 5;
constexpr size_t kProgramOptions2Size = 2;

int CardType(int unit, int slot) { return Card(unit, slot).U8(CardRecord::kCardType); }
// Taken from the unit's hardware info, not from the card record like the type. The limits tested
// below decide which fields a request or an answer holds.
int Software(int unit, int slot) { return g_hardwareInfo[unit].U8(HardwareInfo::CardEntry(slot) + 2); }

// The converters with two or four programmes instead of eight.
int ProgrammeCount(int type) {
    if (tr::kTwoFmProgrammes.Has(type)) return 2;
    if (tr::kFourFmProgrammes.Has(type)) return 4;
    return kFmProgrammes;
}
bool HasTimeSignal(int unit, int slot) {
    return tr::kRdsTimeSignalOnAnySoftware.Has(CardType(unit, slot)) || Software(unit, slot) > 23;
}

// Programmes count from 1 but the record's tables from 0, hence p - 1 in these helpers: programme
// 3 has its options 10 bytes into the table and its service id 4 bytes into its own.
size_t ProgramOptions(int p) { return CardRecord::kFmProgramOptions + kProgramOptionsSize * size_t(p - 1); }
size_t ProgramOptions2(int p) { return CardRecord::kFmProgramOptions2 + kProgramOptions2Size * size_t(p - 1); }
size_t ServiceId(int p) { return CardRecord::kFmServiceIds + 2 * size_t(p - 1); }
size_t ServiceId2(int p) { return CardRecord::kFmServiceIds2 + 2 * size_t(p - 1); }
size_t RdsType(int p) { return CardRecord::kFmRdsType + 2 * size_t(p - 1); }
size_t RdsWords(int p) { return CardRecord::kFmRdsWords + 4 * size_t(p - 1); }
TextField ProgramName(int p) { return CardRecord::kFmProgramNames.Entry(p - 1); }
TextField RdsText(int p) { return CardRecord::kFmRdsTexts.Entry(p - 1); }
constexpr int kRdsTextLength = 16;

// Runs one exchange per programme; the first bus failure ends the loop.
template <class F> int ForEachProgramme(int unit, int slot, ui::ProgressBar* progress, F exchange) {
    // There is no rollback: if programme 3 fails, programmes 1 and 2 stay read or written and the
    // later ones are not tried. The progress bar may be null; it steps before the exchange, so a
    // failing programme is counted too.
    for (int p = 1; p <= ProgrammeCount(CardType(unit, slot)); ++p) {
        if (progress) StepProgress(progress, 100);
        if (!exchange(p)) return kBusFailure;
    }
    return 0;
}

}  // namespace

int ReadFmProgramOptions(ui::Window* owner, int unit, int slot, ui::ProgressBar* progress) {
    CardRecord& r = Card(unit, slot);
    return ForEachProgramme(unit, slot, progress, [&](int p) {
        if (CardFunctionRequest(CfReadFmProgramOptions).U8(p).Send(owner, unit, slot) != 0) return false;
        for (size_t k = 0; k < kProgramOptionsSize; ++k) r.SetU8(ProgramOptions(p) + k, AnswerByte(3 + int(k)));
        // Answer bytes 3..7 fill the first option table and bytes 8 and 9 the second. Below
        // software 24 the second table is set to zero, so no values from an earlier read remain
        // there.
        const bool withSecond = Software(unit, slot) >= 24;
        for (size_t k = 0; k < kProgramOptions2Size; ++k)
            r.SetU8(ProgramOptions2(p) + k, withSecond ? AnswerByte(8 + int(k)) : 0);
        return true;
    });
}

int WriteFmProgramOptions(ui::Window* owner, int unit, int slot, ui::ProgressBar* progress) {
    const CardRecord& r = Card(unit, slot);
    return ForEachProgramme(unit, slot, progress, [&](int p) {
        CardFunctionRequest rq(CfWriteFmProgramOptions);
        rq.U8(p).Raw(r.At(ProgramOptions(p)), kProgramOptionsSize);
        // The same limit as in the read: from software 24 on the request carries seven option
        // bytes after the programme number, below it five.
        if (Software(unit, slot) > 23) rq.Raw(r.At(ProgramOptions2(p)), kProgramOptions2Size);
        return rq.Send(owner, unit, slot) == 0;
    });
}

int ReadFmOutputEntries(ui::Window* owner, int unit, int slot) {
    if (tr::kNoFmOutputEntries.Has(CardType(unit, slot))) return 0;
    if (CardFunctionRequest(CfReadFmOutputEntries).Send(owner, unit, slot) != 0) return kBusFailure;
    CardRecord& r = Card(unit, slot);
    // The block is copied unchanged from answer bytes 2..25, and the write function sends the same
    // 24 bytes back, so both counts must stay equal.
    for (int k = 0; k < 24; ++k) r.SetU8(CardRecord::kFmOutputBlock + size_t(k), AnswerByte(2 + k));
    return 0;
}

int WriteFmOutputEntries(ui::Window* owner, int unit, int slot) {
    if (tr::kNoFmOutputEntries.Has(CardType(unit, slot))) return 0;
    return CardFunctionRequest(CfWriteFmOutputEntries)
                       .Raw(Card(unit, slot).At(CardRecord::kFmOutputBlock), 24)
                       .Send(owner, unit, slot) == 0
               ? 0
               : kBusFailure;
}

int ReadFmProgramAssignment(ui::Window* owner, int unit, int slot, ui::ProgressBar* progress) {
    CardRecord& r = Card(unit, slot);
    const bool twinNames = tr::kNamesChannelsAfterProgrammes.Has(CardType(unit, slot));
    return ForEachProgramme(unit, slot, progress, [&](int p) {
        if (CardFunctionRequest(CfReadFmProgramAssignment).U8(p).Send(owner, unit, slot) != 0) return false;
        r.SetU16(ServiceId(p), AnswerWord(3));
        r.SetU16(ServiceId2(p), AnswerWord(5));
        // The name starts at answer byte 8 and ends at the byte whose index is the count: a count
        // of 19 gives 12 characters, bytes 8..19. At 7 or less there is no name and the stored one
        // stays. The limit of 20 leaves a zero at the end of the buffer.
        if (AnswerCount() > 7) {
            char name[21] = {};
            const int n = std::min(AnswerCount() - 7, 20);
            for (int k = 0; k < n; ++k) name[k] = static_cast<char>(AnswerByte(8 + k));
            r.SetAnsi(ProgramName(p), std::string_view(name, strnlen(name, sizeof name)));
            // The two-channel converter also names its channels after programmes 1 and 2.
            if (twinNames && p <= 2) r.SetAnsi(p == 1 ? CardRecord::kName : CardRecord::kNameB, r.Ansi(ProgramName(p)));
        }
        return true;
    });
}

int WriteFmProgramAssignment(ui::Window* owner, int unit, int slot, ui::ProgressBar* progress) {
    const CardRecord& r = Card(unit, slot);
    const bool withNames = tr::kWritesProgrammeNames.Has(CardType(unit, slot));
    return ForEachProgramme(unit, slot, progress, [&](int p) {
        CardFunctionRequest rq(CfWriteFmProgramAssignment);
        rq.U8(p).U16(r.U16(ServiceId(p)));
        // A request with a name needs the second id whatever the software, because the name
        // follows it. The zero byte between them matches answer byte 7, which the read skips.
        if (Software(unit, slot) > 21 || withNames) rq.U16(r.U16(ServiceId2(p)));
        if (withNames) {
            const std::string_view name = r.Ansi(ProgramName(p));
            rq.U8(0).Raw(reinterpret_cast<const uint8_t*>(name.data()), static_cast<int>(name.size()));
        }
        return rq.Send(owner, unit, slot) == 0;
    });
}

int ReadFmRdsSettings(ui::Window* owner, int unit, int slot, ui::ProgressBar* progress) {
    CardRecord& r = Card(unit, slot);
    return ForEachProgramme(unit, slot, progress, [&](int p) {
        if (CardFunctionRequest(CfReadFmRdsSettings).U8(p).Send(owner, unit, slot) != 0) return false;
        // The type is one byte on the bus but a 16-bit field in the record; the write function
        // sends only its low byte.
        r.SetU16(RdsType(p), AnswerByte(3));
        const TextField text = RdsText(p);
        for (int k = 0; k < kRdsTextLength; ++k) {
            const uint8_t ch = AnswerByte(4 + k);
            // Control characters become 0, so a 0x0D in the answer ends the stored text at that
            // place.
            r.SetU8(text.offset + size_t(k), ch < 0x20 ? 0 : ch);
        }
        // Closes a text that uses all 16 characters; the entry must therefore have room for 17
        // bytes.
        r.SetU8(text.offset + kRdsTextLength, 0);
        // The two words are stored in the opposite order to the answer: bytes 20 and 21 go to
        // offset 2, bytes 22 and 23 to offset 0. The write function swaps them back, so change
        // both together.
        r.SetU16(RdsWords(p) + 2, AnswerWord(20));
        r.SetU16(RdsWords(p), AnswerWord(22));
        return true;
    });
}

int WriteFmRdsSettings(ui::Window* owner, int unit, int slot, ui::ProgressBar* progress) {
    const CardRecord& r = Card(unit, slot);
    return ForEachProgramme(unit, slot, progress, [&](int p) {
        CardFunctionRequest rq(CfWriteFmRdsSettings);
        rq.U8(p).U8(r.U16(RdsType(p)) & 0xFF);
        // All 16 positions are sent even for a short text, which keeps the two words after it at a
        // fixed place.
        for (int k = 0; k < kRdsTextLength; ++k) {
            const uint8_t ch = r.U8(RdsText(p).offset + size_t(k));
            rq.U8(ch < 0x20 ? 0 : ch);
        }
        rq.U16(r.U16(RdsWords(p) + 2)).U16(r.U16(RdsWords(p)));
        return rq.Send(owner, unit, slot) == 0;
    });
}

int ReadRdsTimeSignal(ui::Window* owner, int unit, int slot) {
    if (!HasTimeSignal(unit, slot)) return 0;
    if (CardFunctionRequest(CfReadRdsTimeSignal).Send(owner, unit, slot) != 0) return kBusFailure;
    // Byte 2 is present only from a count of 2 on. A shorter answer still counts as success and
    // leaves the stored setting as it was.
    if (AnswerCount() > 1) Card(unit, slot).SetU8(CardRecord::kRdsTimeSignal, AnswerByte(2));
    return 0;
}

int WriteRdsTimeSignal(ui::Window* owner, int unit, int slot) {
    // Without the time signal nothing is sent and the result is 0, so 0 alone does not tell the
    // caller that the card took the setting.
    if (!HasTimeSignal(unit, slot)) return 0;
    return CardFunctionRequest(CfWriteRdsTimeSignal)
                       .U8(Card(unit, slot).U8(CardRecord::kRdsTimeSignal))
                       .Send(owner, unit, slot) == 0
               ? 0
               : kBusFailure;
}
