/*
 * Brings the programs planned on the cards up to date with the satellite databases. Run first
 * rebuilds the lists of the units, then tries each list entry on each card slot; a channel matches
 * by program name and SAT input. For a match, the database values are gathered as byte changes in
 * a Comparison, and if they differ from the card, Ask puts the question to the user and applies
 * them on a yes. The free functions convert sound, code rate and symbol rate between database text
 * and card bytes.
 */
#include "satellite/ProgramMatching.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/Bcd.h"
#include "model/CardTypeRules.h"
#include "model/Store.h"
#include "model/TypedFrequency.h"
#include "model/TypedSymbolRate.h"
#include "model/typerules/Satellite.h"
#include "model/typerules/SystemDialog.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Desktop.h"
#include "satellite/ProgramLists.h"

namespace tr = cardtypes::satellite;

namespace {

// Where one channel's fields lie in the card record.
struct ChannelFields {
    TextField name;
    size_t frequency, flags, sound1, sound2, soundByte, symbolRate, fec, tsId, onId, inputIndex;
    size_t standardWord;   // in the stream record
};
constexpr ChannelFields kChannelA{CardRecord::kName, 27, 29, 30, 32, 34, 40, 42, 244, 246, 38, 0x4E};
constexpr ChannelFields kChannelB{CardRecord::kNameB, 833, 835, 836, 838, 840, 842, 844, 1050, 1052, 850, 0x50};

// Channels 3 and 4 of the four-channel cards, in the stream record.
struct ExtraChannel {
    size_t entry;          // name char[24], TS-ID u16 at +24, ON-ID u16 at +26
    size_t standardWord;
    size_t tuning;         // IF word, symbol-rate word
};
constexpr ExtraChannel kExtraChannels[2] = {{0x8E, 0x52, 0x4A8C4}, {0xAA, 0x54, 0x4A8CA}};
constexpr size_t kStreamInputEntries = 0x6C;
constexpr size_t kStreamInputEntrySize = 28;
constexpr uint8_t kStandardBits = 0x0C;

// The database values of one channel as byte changes; bits in keep are
// neither compared nor changed.
class Comparison {
public:
    // Only notes the change; nothing is written before Apply, so a refused question leaves these
    // bytes as they were. The pointer leads straight into the card or stream record, which must
    // stay in place until then.
    void Byte(uint8_t* at, uint8_t value, uint8_t keep = 0) { changes_.push_back({at, value, keep}); }
    // A word of two BCD pairs; the byte at lowByte holds digits 3-4.
    void Word(uint8_t* lowByte, const uint8_t pairs[2]) {
        // For 1236 the byte at lowByte takes 0x36 and the one after it 0x12.
        Byte(lowByte, pairs[1]);
        Byte(lowByte + 1, pairs[0]);
    }
    void Bcd(uint8_t* lowByte, BcdWord w) {
        const uint8_t pairs[2] = {w.HighPair(), w.LowPair()};
        Word(lowByte, pairs);
    }
    void U16(uint8_t* at, uint16_t v) {
        // The low byte comes first: 1101 is 0x044D and is stored as 0x4D, 0x04.
        Byte(at, static_cast<uint8_t>(v & 0xFF));
        Byte(at + 1, static_cast<uint8_t>(v >> 8));
    }
    bool Differs() const {
        // Kept bits are masked on both sides. With keep 0x08, a card byte 0x5A and a database
        // value 0x52 count as equal.
        return std::any_of(changes_.begin(), changes_.end(),
                           [](const Change& c) { return (*c.at & ~c.keep) != (c.value & ~c.keep); });
    }
    void Apply() const {
        // Kept bits come from the card and the others from the database: card byte 0x0C, value
        // 0xC1 and keep 0x08 give 0xC9.
        for (const Change& c : changes_) *c.at = static_cast<uint8_t>((*c.at & c.keep) | (c.value & ~c.keep));
    }

private:
    struct Change {
        uint8_t* at;
        uint8_t value;
        uint8_t keep;
    };
    std::vector<Change> changes_;
};

// A field that fills its whole width may lack a terminator, so the length is bounded by the width.
std::string_view FieldText(const char* field, size_t width) { return std::string_view(field, strnlen(field, width)); }

int TextInt(const char* field, size_t width) {
    // strtol needs a terminated text, hence the copy. A field without leading digits gives 0.
    const std::string s(FieldText(field, width));
    return static_cast<int>(std::strtol(s.c_str(), nullptr, 10));
}


uint8_t SoundByte(const ProgramListEntry& e, int type) {
    return SoundByteOf(e.soundMode, e.soundBandwidth, e.deemphasis, type);
}

}  // namespace

// Packs the three sound letters into one card byte: bandwidth in the top two bits, de-emphasis in
// the next two, mode in the lowest three. Letters not listed leave their bits 0. Mode 'S' with 'P'
// and 'J' gives 0xC0 | 0x30 | 0x01 = 0xF1, or 0xF2 on the types in kRadioSoundBits, which number
// the modes differently and do not tell 'A' from 'S'. Bit 0x08 is never set here.
uint8_t SoundByteOf(char mode, char bandwidth, char deemphasis, int type) {
    uint8_t v = 0;
    switch (bandwidth) {
    case '5': v |= 0x40; break;
    case 'P': v |= 0xC0; break;
    default: break;
    }
    switch (deemphasis) {
    case 'J': v |= 0x30; break;
    case 'P': v |= 0x10; break;
    default: break;
    }
    if (tr::kRadioSoundBits.Has(type)) {
        if (mode == '2') v |= 0x01;
        if (mode == 'A' || mode == 'S') v |= 0x02;
    } else {
        if (mode == '2') v |= 0x02;
        if (mode == 'A') v |= 0x04;
        if (mode == 'S') v |= 0x01;
    }
    return v;
}

// The first character alone decides: "5/6" gives 0x56 and "auto" gives 0x00. For other texts, the
// empty one included, the result is false and code keeps its value.
bool FecTextToCode(const char* fec, uint8_t& code) {
    switch (fec[0]) {
    case '1': code = 0x12; return true;
    case '2': code = 0x23; return true;
    case '3': code = 0x34; return true;
    case '5': code = 0x56; return true;
    case '7': code = 0x78; return true;
    case 'a': code = 0x00; return true;
    default: return false;
    }
}

namespace {

// Sets the DVB standard of a stream word to the entry's, unless the word
// says "automatic".
void AdoptStandard(CardStreamRecord& stream, size_t word, const ProgramListEntry& e) {
    const uint8_t low = stream.U8(word);
    // Both standard bits clear means automatic, and that choice is kept. Otherwise exactly one is
    // set, 0x08 for DVB-S2 or 0x04, and the other bits of the byte stay. The write goes directly
    // to the stream record, outside the Comparison and the count of updated channels.
    if ((low & kStandardBits) == 0) return;
    const uint8_t bits = e.kind == kProgramDvbS2 ? 0x08 : 0x04;
    stream.SetU8(word, static_cast<uint8_t>((low & ~kStandardBits) | bits));
}

// The SAT input a stream word of a four-channel card selects.
int StreamInput(const CardStreamRecord& stream, size_t word) {
    // The two lowest bits of the word's high byte pick one of four input entries, and the low five
    // bits of that entry's first byte hold the input number plus 1. High byte 0x02 leads to offset
    // 0x6C + 2 * 28 = 0xA4; a 0x05 there means input 4. A stored 0 gives -1, which no list entry
    // has.
    const int entry = stream.U8(word + 1) & 0x03;
    return (stream.U8(kStreamInputEntries + kStreamInputEntrySize * static_cast<size_t>(entry)) & 0x1F) - 1;
}

// Carries one matching run: the window that owns its message boxes and the number of channels
// updated so far.
class Matcher {
public:
    explicit Matcher(ui::Window* owner) : owner_(owner) {}

    void Run() {
        // The clamp keeps a unit count from the project data within the fixed arrays.
        const int units = std::clamp(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits);
        // The lists are loaded for all units before any card is compared, so messages about files
        // come ahead of the first question.
        for (int u = 0; u < units; ++u) LoadProgramLists(owner_, u);
        for (int u = 0; u < units; ++u) {
            for (int s = 0; s < kSlotsPerUnit; ++s) {
                const int type = Card(u, s).U8(CardRecord::kCardType);
                if (tr::kNeverMatched.Has(type)) continue;
                // The search does not stop at the first match. If two entries share name and
                // input, the second is compared with the card as the first left it.
                for (int i = 0; i < g_programListCounts[u]; ++i) MatchEntry(u, s, *g_programLists[u][i]);
            }
        }
        QString text;
        if (updated_ == 0)
            text = QStringLiteral("Es wurde keine Karte aktualisiert!");
        else
            text = QStringLiteral("Es wurden die Programmdaten von %1 ").arg(updated_) +
                   (updated_ == 1 ? QStringLiteral(" Kanal aktualisiert!") : QStringLiteral(" Kanälen aktualisiert!"));
        ui::MessageBox(owner_, text, QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONINFORMATION);
    }

private:
    // Tries one list entry on each channel the card type has. The checks are independent, so one
    // entry can match several channels of a card, each with its own question. On four-channel
    // cards the fields of channels A and B serve as A1 and A2, and the other two channels are
    // found in the stream record.
    void MatchEntry(int unit, int slot, const ProgramListEntry& e) {
        CardRecord& card = Card(unit, slot);
        CardStreamRecord& stream = CardStream(unit, slot);
        const int type = card.U8(CardRecord::kCardType);
        const bool fourChannel = tr::kMatchesFourChannels.Has(type);

        if (Matches(card.Ansi(kChannelA.name), ChannelInput(unit, card, stream, kChannelA), e)) {
            const char* channel = fourChannel                                               ? " (Kanal A1) "
                                  : tr::kTitlesChannelA.Has(type) || IsTwinFamily(type) ? " (Kanal A) "
                                                                                        : " ";
            CompareChannel(card, stream, kChannelA, e, IsAnalogueFamily(type),
                           sys::QFormatC("%d. Einheit, %d. Karte%s/ Programm: ", unit + 1, slot + 1, channel) +
                               sys::FromCp1252(card.Ansi(kChannelA.name)));
        }
        if ((tr::kMatchesChannelB.Has(type) || IsTwinFamily(type)) &&
            Matches(card.Ansi(kChannelB.name), ChannelInput(unit, card, stream, kChannelB), e)) {
            // Whether channel B is analogue has its own type set, separate from the one for
            // channel A.
            CompareChannel(card, stream, kChannelB, e, tr::kChannelBIsAnalogue.Has(type),
                           sys::QFormatC("%d. Einheit, %d. Karte (Kanal %s) / Programm: ", unit + 1, slot + 1,
                                         fourChannel ? "A2" : "B") +
                               sys::FromCp1252(card.Ansi(kChannelB.name)));
        }
        if (!fourChannel) return;
        // The third and fourth channel are titled A3 and A4 on some types and B1 and B2 on the
        // others, hence k + 3 or k + 1.
        for (int k = 0; k < 2; ++k) {
            const ExtraChannel& x = kExtraChannels[k];
            const std::string_view name = stream.Ansi(TextField{static_cast<uint32_t>(x.entry), 24});
            if (!Matches(name, StreamInput(stream, x.standardWord), e)) continue;
            AdoptStandard(stream, x.standardWord, e);
            Comparison c;
            uint8_t pairs[2];
            DecimalTextToBcd(FieldText(e.ifFrequency, sizeof e.ifFrequency), pairs);
            c.Word(stream.At(x.tuning), pairs);
            const QString title =
                (tr::kNamesChannels34AsA.Has(type)
                     ? sys::QFormatC("%d. Einheit, %d. Karte (Kanal A%d) / Programm: ", unit + 1, slot + 1, k + 3)
                     : sys::QFormatC("%d. Einheit, %d. Karte (Kanal B%d) / Programm: ", unit + 1, slot + 1, k + 1)) +
                sys::FromCp1252(name);
            // The rate word follows the IF word two bytes on. These channels pass null because no
            // byte for a fifth digit is kept for them.
            CompareSymbolRate(c, stream.At(x.tuning + 2), nullptr, e, type, title);
            c.U16(stream.At(x.entry + 24), static_cast<uint16_t>(TextInt(e.tsId, sizeof e.tsId)));
            c.U16(stream.At(x.entry + 26), static_cast<uint16_t>(TextInt(e.onId, sizeof e.onId)));
            Ask(c, title);
        }
    }

    static bool Matches(std::string_view name, int input, const ProgramListEntry& e) {
        // An empty name never matches, so a channel without a program is passed over. The name
        // must agree exactly.
        return !name.empty() && e.input == input && name == FieldText(e.name, sizeof e.name);
    }

    static int ChannelInput(int unit, const CardRecord& card, const CardStreamRecord& stream, const ChannelFields& f) {
        const int device = g_units[unit].header.U8(UnitHeader::kDeviceType);
        // The device type is asked before the card type: on types 0 and 4 the low two bits of the
        // flags byte give input 0 to 3, even for a four-channel card.
        if (device == 0 || device == 4) return card.U8(f.flags) & 0x03;
        if (tr::kMatchesFourChannels.Has(card.U8(CardRecord::kCardType))) return StreamInput(stream, f.standardWord);
        return card.U8(f.inputIndex);
    }

    // Gathers the values of channel A or B, with f supplying the offsets, so that one question
    // covers them together.
    void CompareChannel(CardRecord& card, CardStreamRecord& stream, const ChannelFields& f,
                        const ProgramListEntry& e, bool analogue, const QString& title) {
        const int type = card.U8(CardRecord::kCardType);
        Comparison c;
        uint8_t pairs[2];
        DecimalTextToBcd(FieldText(e.ifFrequency, sizeof e.ifFrequency), pairs);
        c.Word(card.At(f.frequency), pairs);
        if (analogue) {
            const struct {
                const char* text;
                size_t at;
                const char* what;
            } carriers[] = {{e.sound1, f.sound1, "Die 1. Tonträgerfrequenz"}, {e.sound2, f.sound2, "Die 2. Tonträgerfrequenz"}};
            for (const auto& k : carriers) {
                const std::string_view text = FieldText(k.text, sizeof e.sound1);
                // A refused carrier is reported and left out, while the remaining values are still
                // compared.
                if (const Typed<BcdWord> w = DatabaseSoundCarrierWord(text))
                    c.Bcd(card.At(k.at), *w);
                else
                    TellNotTakenOver(owner_, title, QString::fromUtf8(k.what), text, w.range);
            }
            // Bit 0x08 is kept because SoundByteOf never produces it; otherwise a card with that
            // bit set would always count as different.
            c.Byte(card.At(f.soundByte), SoundByte(e, type), 0x08);
            if (tr::kRadioSoundBits.Has(type))
                c.Byte(card.At(f.flags), e.soundMode == 'A' ? 0x40 : 0x00, static_cast<uint8_t>(~0x40));
        } else {
            // The offset of the rate field, 842 against 40, tells channel B from channel A. A
            // result of 0 means there is no such byte.
            const size_t fifth = FifthSymbolRateDigitByte(type, f.symbolRate == kChannelB.symbolRate);
            CompareSymbolRate(c, card.At(f.symbolRate), fifth ? card.At(fifth) : nullptr, e, type, title);
            // The card type decides how the standard or code rate is kept: as a 0xFF or 0x00 mark,
            // in the standard word, or as a code. A mark byte of 0x80 is left alone, and so is the
            // code byte when the text is unknown.
            if (tr::kMarksS2ByCodeRate.Has(type)) {
                if (card.U8(f.fec) != 0x80) c.Byte(card.At(f.fec), e.kind == kProgramDvbS2 ? 0xFF : 0x00);
            } else if (tr::kMarksS2ByStandardWord.Has(type)) {
                AdoptStandard(stream, f.standardWord, e);
            } else if (uint8_t code = 0; FecTextToCode(e.fec, code)) {
                c.Byte(card.At(f.fec), code);
            }
            c.U16(card.At(f.tsId), static_cast<uint16_t>(TextInt(e.tsId, sizeof e.tsId)));
            c.U16(card.At(f.onId), static_cast<uint16_t>(TextInt(e.onId, sizeof e.onId)));
        }
        Ask(c, title);
    }

    // The rate word the card takes over, as choosing the program on the card
    // writes it; a rate no card keeps is not compared, and the user is told.
    // fifthDigit is the card byte of the rate's fifth digit, null where it keeps none.
    void CompareSymbolRate(Comparison& c, uint8_t* lowByte, uint8_t* fifthDigit, const ProgramListEntry& e, int type,
                           const QString& title) {
        const std::string_view text = FieldText(e.symbolRate, sizeof e.symbolRate);
        const Typed<CardSymbolRateWord> rate = DatabaseSymbolRateWord(text, type);
        if (!rate) {
            TellNotTakenOver(owner_, title, QStringLiteral("Die Symbolrate"), text, rate.range);
            return;
        }
        c.Bcd(lowByte, (*rate).word);
        // The digit goes into the upper half of the byte, so 5 becomes 0x50. No bits are kept, so
        // the lower half is compared and written as 0.
        if (fifthDigit) c.Byte(fifthDigit, static_cast<uint8_t>((*rate).fifth << 4));
    }

    void Ask(const Comparison& c, const QString& title) {
        // A channel that already agrees raises no question and is not counted.
        if (!c.Differs()) return;
        if (ui::MessageBox(owner_,
                           QStringLiteral("Sollen die projektierten Programmdaten dieser Karte durch die\naktuellen "
                                          "Programmdaten aus der Satellitendatenbank ersetzt werden?"),
                           title, ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
            return;
        c.Apply();
        // Counts accepted channels, not bytes or cards; two channels of one card add 2.
        ++updated_;
    }

    ui::Window* owner_;
    int updated_ = 0;
};

}  // namespace

bool KeepsFifthSymbolRateDigit(int cardType) { return cardtypes::system::kFifthDigitTypes.Has(cardType); }

size_t FifthSymbolRateDigitByte(int cardType, bool channelB) {
    namespace sys_tr = cardtypes::system;
    // Offset 0 stands for no digit byte, so callers must test for it before forming an address.
    if (!KeepsFifthSymbolRateDigit(cardType)) return 0;
    // These single cards keep channel A's digit in channel B's rate word.
    if (sys_tr::kFifthDigitInRateBTypes.Has(cardType)) return channelB ? 0 : CardRecord::kInputSymbolRateB;
    return channelB ? CardRecord::kOutputSymbolRateB : CardRecord::kOutputSymbolRate;
}

QString SymbolRateFieldText(const CardSymbolRateWord& rate, bool fifthDigit) {
    std::string digits = BcdToDigits(rate.word);
    // Splits the rate into thousands and the rest: word 2750 reads "27,50", and "27,500" with a
    // fifth digit of 0.
    digits.insert(2, 1, ',');
    if (fifthDigit) digits += static_cast<char>('0' + rate.fifth % 10);
    return QString::fromLatin1(digits);
}

// Turns a database rate into the card's form, its tens as four BCD digits plus the units digit
// where the type keeps one. The largest accepted rate depends on the card type, and a refusal
// passes on the permitted range for the message.
Typed<CardSymbolRateWord> DatabaseSymbolRateWord(std::string_view text, int cardType) {
    const bool keepsFifthDigit = KeepsFifthSymbolRateDigit(cardType);
    const Typed<uint32_t> rate =
        ReadDatabaseSymbolRate(sys::FromCp1252(text), tr::kTableSymbolRateTypes.Has(cardType) ? kTableInputSymbolRateMax
                                                                                            : kDatabaseSymbolRateMax);
    if (!rate) return Typed<CardSymbolRateWord>::Refused(rate.range);
    // 99990 kS/s is the largest rate: its word 9999 still holds the rounding.
    const bool cut = cardtypes::system::kSymbolRateCutTypes.Has(cardType);
    // For 27505 the cutting types store 2750 and the others round up to 2751; the fifth digit,
    // where kept, is 5.
    const uint32_t tens = cut ? *rate / 10 : (*rate + 5) / 10;
    return Typed<CardSymbolRateWord>::Ok(
        {IntToBcdWord(static_cast<int>(tens)), static_cast<uint8_t>(keepsFifthDigit ? *rate % 10 : 0)});
}

Typed<BcdWord> DatabaseSoundCarrierWord(std::string_view text) {
    // The carrier is read in kHz, so "7,020" becomes 7020 and fills the four BCD digits.
    const Typed<uint16_t> khz = ReadSoundCarrier(sys::FromCp1252(text));
    if (!khz) return Typed<BcdWord>::Refused(khz.range);
    return Typed<BcdWord>::Ok(IntToBcdWord(*khz));
}

void TellNotTakenOver(ui::Window* owner, const QString& title, const QString& what, std::string_view value,
                      const QString& range) {
    // The three texts are filled in by one arg call, so a percent sign inside the database value
    // is not taken for a placeholder.
    ui::MessageBox(owner,
                   QStringLiteral("%1 \"%2\" aus der Satellitendatenbank kann die Karte nicht übernehmen!\n\n"
                                  "Die Karte behält ihren bisherigen Wert.\n\n%3")
                       .arg(what, sys::FromCp1252(value), range),
                   title, ui::MB_OK | ui::MB_ICONINFORMATION);
}

void OnMatchProgramData(ui::Window* owner) { Matcher(owner).Run(); }
