// What a program or output-channel choice of a planning row writes into the
// card record: the tuning data of the chosen satellite program, and the
// frequencies of the outputs that follow from the chosen channel.
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/Bcd.h"
#include "model/CardTypeRules.h"
#include "model/ChannelBFollowsA.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/ValueText.h"
#include "model/typerules/SystemDialog.h"
#include "planning/CardEditorSupport.h"
#include "planning/PlanningGlobals.h"
#include "planning/PlanningIds.h"
#include "planning/W_SystemDlg.h"
#include "satellite/ProgramLists.h"
#include "satellite/ProgramMatching.h"

namespace tr = cardtypes::system;

namespace {

// The scan stops at the first NUL or at the field's width, so a field filled to its last byte
// needs no terminator. The view points into the caller's record and copies nothing, so it must not
// outlive that record.
std::string_view Fixed(const char* s, size_t width) { return std::string_view(s, strnlen(s, width)); }

// The two output bytes start uninitialised, so DecimalTextToBcd has to fill both of them. The
// first byte becomes the high digit pair.
BcdWord TextToWord(std::string_view text) {
    uint8_t out[2];
    DecimalTextToBcd(text, out);
    return BcdWord::FromPairs(out[0], out[1]);
}

// Rules and distances are worked out on this plain integer, in tenths of a MHz for output
// frequencies: the pairs 21 and 25 give 2125, which is 212.5 MHz.
int WordValue(BcdWord w) { return BcdToInt(w.HighPair(), w.LowPair()); }

// The entry's label: the characters of a list text before " /".
std::string EntryLabel(const QString& entry) {
    // A text without " /" counts as a label as a whole. The callers cut the result to four
    // characters before they store or compare it.
    const int p = entry.indexOf(QStringLiteral(" /"));
    const QByteArray a = WideToAnsi(p >= 0 ? entry.left(p) : entry);
    return std::string(a.constData(), static_cast<size_t>(a.size()));
}

// The raster word of a label: the vision carrier by the first label, else the channel centre by the second.
bool RasterWord(std::string_view label, bool vision, BcdWord& out) {
    // The clamp keeps the loop inside the table even when the global count is negative or larger
    // than the number of rows.
    const int count = std::clamp(g_tvChannelCount, 0, kTvChannelRows);
    for (int r = 0; r < count; ++r) {
        const TvChannelRow& row = g_tvChannelTable[r];
        // The comparison is exact, so a label that merely begins like another does not match, and
        // the first matching row wins. The width of the first label serves both columns, so the
        // second column must be at least as wide.
        if (Fixed(vision ? row.label : row.label2, sizeof row.label) != label) continue;
        const uint8_t* b = vision ? row.vision : row.centre;
        out = BcdWord::FromPairs(b[0], b[1]);
        return true;
    }
    // Without a match the caller's word stays untouched, so callers have to look at the result
    // before they use it.
    return false;
}

// Whether the label a row's list chose (channel 0: the first list; 1: the
// second) names its leader by the vision carrier (the first label) or by
// the channel centre (the second).
bool LeaderByVision(const CardRecord& card, int channel) {
    // Two ways lead to the vision carrier: the card type alone, or, on the types whose column
    // depends on the PAL mode, bit 0x20 in the flags byte of the channel concerned.
    const int t = card.U8(CardRecord::kCardType);
    if (channel == 0)
        return tr::kVisionColumnTypes.Has(t) || (tr::kPalModeOutputColumn.Has(t) && (card.U8(CardRecord::kFlags) & 0x20));
    // Here the second list names output 3 from the stream record, so channel B's flags have no say
    // and the type alone decides.
    if (ChannelBRuleOf(card, 1).inStream) return tr::kOutput3TcTypes.Has(t);
    return tr::kVisionColumnBTypes.Has(t) || (tr::kPalModeOutputColumn.Has(t) && (card.U8(CardRecord::kFlagsB) & 0x20));
}

// How the refusal names the follower and its leader, as the card's editor does.
QString FollowerName(int t, int pair) {
    // The type test has to stay the same as in LeaderName, because the refusal puts both names
    // into one sentence. Pair 0 is the first list's leader and follower, pair 1 the second list's.
    if (tr::kSecondProgramOnNextChannel.Has(t)) return pair == 0 ? QStringLiteral("Kanal 1B") : QStringLiteral("Kanal 2B");
    return pair == 0 ? QStringLiteral("Kanal B") : QStringLiteral("Ausgang 4");
}
QString LeaderName(int t, int pair) {
    if (tr::kSecondProgramOnNextChannel.Has(t)) return pair == 0 ? QStringLiteral("Kanal 1A") : QStringLiteral("Kanal 2A");
    return pair == 0 ? QStringLiteral("Kanal A") : QStringLiteral("Ausgang 3");
}

// The first label of the row whose vision carrier is g; while no row matches
// fully, the last row whose high byte does.
void NameByVision(CardRecord& card, TextField field, int g) {
    // The comparison works on BCD digit pairs. For g = 2103 a row with 21 03 ends the search at
    // once; failing that, a row such as 21 12 is remembered and a later row starting with 21
    // replaces it. A match on the high pair alone therefore means the same 10 MHz span, here 210.0
    // to 219.9 MHz.
    const BcdWord w = IntToBcdWord(g);
    const int count = std::clamp(g_tvChannelCount, 0, kTvChannelRows);
    int found = -1;
    for (int r = 0; r < count; ++r) {
        const TvChannelRow& row = g_tvChannelTable[r];
        if (BcdWord::FromPairs(row.vision[0], row.vision[1]) == w) {
            found = r;
            break;
        }
        if (row.vision[0] == w.HighPair()) found = r;
    }
    // With no row even in the same span, the name already stored stays.
    if (found >= 0) card.SetAnsi(field, Fixed(g_tvChannelTable[found].label, sizeof g_tvChannelTable[found].label));
}

// Byte offsets of one channel's fields in the card record, so that the same code can fill channel
// A or channel B. All but the name are plain size_t, so initialisers in the wrong order would
// still compile and write to the wrong bytes.
struct ChannelFields {
    TextField name;
    size_t flags, inputFrequency, inputIndex, audio1, audio2, audioMode, audioOptions, symbolRate, inputMode;
};
constexpr ChannelFields kChannelA{CardRecord::kName,          CardRecord::kFlags,      CardRecord::kInputFrequency,
                                  CardRecord::kInputIndex,    CardRecord::kAudioSubcarrier1, CardRecord::kAudioSubcarrier2,
                                  CardRecord::kAudioMode,     CardRecord::kAudioOptions, CardRecord::kInputSymbolRate,
                                  CardRecord::kInputMode};
constexpr ChannelFields kChannelB{CardRecord::kNameB,          CardRecord::kFlagsB,      CardRecord::kInputFrequencyB,
                                  CardRecord::kInputIndexB,    CardRecord::kAudioSubcarrier1B, CardRecord::kAudioSubcarrier2B,
                                  CardRecord::kAudioModeB,     CardRecord::kAudioOptionsB, CardRecord::kInputSymbolRateB,
                                  CardRecord::kInputModeB};

// Overwrites without looking at what the channel held. The input frequency, the symbol rate and
// the program name are not touched.
void SetAnalogDefaults(CardRecord& card, const ChannelFields& ch) {
    card.SetBcd(ch.audio1, IntToBcdWord(7020));
    card.SetBcd(ch.audio2, IntToBcdWord(7200));
    card.SetU8(ch.audioMode, 0xD9);
    card.SetU8(ch.audioOptions, 0x70);
}

// A first byte other than zero marks the block as set, and then none of the three bytes changes.
// The defaults themselves put 0x01 there, so a second call does nothing.
void SetPalDefaults(CardRecord& card, size_t palParams, int t) {
    if (card.U8(palParams) != 0) return;
    card.SetU8(palParams, 0x01);
    card.SetU8(palParams + 1, 0x01);
    card.SetU8(palParams + 2, tr::kPalThirdDefault12.Has(t) ? 0x12 : 0x14);
}

// Writes without a check of its own; the callers decide beforehand whether stored output values
// may be replaced.
void SetQamDefaults(CardRecord& card, size_t modulation, size_t symbolRate, int t) {
    card.SetU8(modulation, 0x30);
    card.SetBcd(symbolRate, IntToBcdWord(tr::kQamDefaultRate7146.Has(t) ? 7146 : 6900));
}

// All nine places are written, so names left over from the previous program do not survive next to
// the new ones.
void CopyProgramNames(CardRecord& card, TextField first, const ProgramListEntry& e) {
    for (int i = 0; i < 9; ++i) card.SetAnsi(first.Entry(i), Fixed(e.programs[i], 20));
}

// Takes over the sound settings of an analogue list entry. The audio mode byte is built up from
// zero, so no bit of the previous program remains in it, while the carriers and the options byte
// can keep their old values.
void ApplyAnalogProgram(ui::Window* owner, CardRecord& card, const ChannelFields& ch, const ProgramListEntry& e, int t,
                        bool channelA) {
    // A carrier the card cannot keep is not taken over: the card keeps its own.
    const struct {
        size_t field;
        const char* text;
        const char* what;
    } carriers[] = {{ch.audio1, e.sound1, "Die 1. Tonträgerfrequenz"}, {ch.audio2, e.sound2, "Die 2. Tonträgerfrequenz"}};
    // Each carrier is judged on its own: if the first is refused and reported, the second can
    // still be taken over.
    for (const auto& k : carriers) {
        const std::string_view text = Fixed(k.text, sizeof e.sound1);
        if (const Typed<BcdWord> w = DatabaseSoundCarrierWord(text))
            card.SetBcd(k.field, *w);
        else
            TellNotTakenOver(owner, QString::fromUtf8(kStrInformation), QString::fromUtf8(k.what), text, w.range);
    }
    // The bandwidth fills the top two bits, the de-emphasis bits 4 and 5, the sound mode the low
    // bits. Bandwidth '5', de-emphasis 'J' and sound mode '2' give 0x40 + 0x30 + 2 = 0x72 on a
    // type that is in neither of the two lists tested below.
    uint8_t mode = e.soundBandwidth == '5' ? 0x40 : e.soundBandwidth == 'P' ? 0xC0 : 0x00;
    if (e.deemphasis == 'J') mode |= 0x30;
    if (e.deemphasis == 'P') mode |= 0x10;
    if (channelA && tr::kSoundModeBit3OnChannelA.Has(t)) mode |= 8;
    if (tr::kRadioTwinSoundMode.Has(t)) {
        // On these types 'A' and 'S' share the value 2 in the mode byte, and flag 0x40 tells them
        // apart. It is cleared first because otherwise an earlier 'A' would still show after a
        // change to 'S' or '2'.
        card.SetU8(ch.flags, card.U8(ch.flags) & ~0x40);
        if (e.soundMode == '2') mode |= 1;
        if (e.soundMode == 'A') {
            mode |= 2;
            card.SetU8(ch.flags, card.U8(ch.flags) | 0x40);
        }
        if (e.soundMode == 'S') mode |= 2;
    } else {
        // The other types give each letter a value of its own and need no flag. An unlisted letter
        // leaves these bits at zero.
        if (e.soundMode == '2') mode |= 2;
        if (e.soundMode == 'A') mode |= 4;
        if (e.soundMode == 'S') mode |= 1;
    }
    card.SetU8(ch.audioMode, mode);
    // A value from 0x67 to 0x73, both ends included, is kept as the card's own setting. Anything
    // outside is replaced by the same 0x70 that SetAnalogDefaults writes.
    const uint8_t options = card.U8(ch.audioOptions);
    if (options < 0x67 || options > 0x73) card.SetU8(ch.audioOptions, 0x70);
    // Symbol rate and input mode belong to digital programs; zeroing them removes what a digital
    // predecessor left behind.
    card.SetBcd(ch.symbolRate, BcdWord{});
    card.SetU8(ch.inputMode, 0);
}

// Input mode of a digital program: the DVB-S2 flag, the standard in the
// stream record's input word, or the code rate.
void SetInputMode(CardRecord& card, CardStreamRecord& stream, const ChannelFields& ch, const ProgramListEntry& e, int t,
                  int channel) {
    const bool s2 = e.kind == kProgramDvbS2;
    // The three ways exclude one another and are tried in this order. The first list of types
    // differs between the channels, so one card can keep the mode differently for A and B.
    if ((channel == 0 ? tr::kS2FlagModeTypes : tr::kS2FlagModeBTypes).Has(t)) {
        card.SetU8(ch.inputMode, s2 ? 0xFF : 0x00);
    } else if (tr::kInputWordModeTypes.Has(t)) {
        const size_t word = CardStreamRecord::InputOptionWord(channel);
        // Only bits 2 and 3 change: DVB-S2 stores 2 there (0x08), the other standard 1 (0x04). The
        // remaining bits of the word hold other settings and must survive.
        stream.SetU16(word, static_cast<uint16_t>((stream.U16(word) & ~0x0Cu) | (s2 ? 2u : 1u) << 2));
    } else {
        // The first character of the list's code rate selects the byte, whose two digits are the
        // fraction: '3' becomes 0x34 for 3/4. A character without an entry leaves the stored mode
        // as it is.
        static constexpr std::pair<char, uint8_t> kCodeRates[] = {{'1', 0x12}, {'2', 0x23}, {'3', 0x34},
                                                                 {'5', 0x56}, {'7', 0x78}, {'a', 0x00}};
        for (auto [letter, code] : kCodeRates)
            if (e.fec[0] == letter) card.SetU8(ch.inputMode, code);
    }
}

}  // namespace

// Runs in stages: exits that change no channel data, the clean-up of the list, the question about
// duplicates, the search in the unit's program list, and then the writing, first the fields common
// to both kinds and then the analogue or digital ones. c is 0 for the first list and 1 for the
// second; r is the slot.
void W_SystemDlg::CheckProgramSelection(int r, int c, ui::ComboBox& a, ui::ComboBox& b) {
    const int U = g_currentUnit;
    CardRecord& card = Card(U, r);
    CardStreamRecord& stream = CardStream(U, r);
    const int t = card.U8(CardRecord::kCardType);
    const int tuner = stream.U8(c == 0 ? CardStreamRecord::kTunerA : CardStreamRecord::kTunerB) & 0x0F;
    if (tr::kNoProgramCheckTypes.Has(t) || (tr::kProgramCheckNeedsSatTuner.Has(t) && (tuner == 4 || tuner == 5))) return;
    g_currentSlot = r;
    MarkProjectModified();
    ui::ComboBox& combo = c == 0 ? a : b;
    // With nothing selected in the first list, the sound settings of both channels go back to
    // their defaults. An empty selection in the second list changes no channel data.
    if (c == 0 && a.GetCurSel() < 0) {
        SetAnalogDefaults(card, kChannelA);
        SetAnalogDefaults(card, kChannelB);
        return;
    }
    if (combo.GetCurSel() < 0) return;
    const QString text = combo.GetLBText(combo.GetCurSel());
    // An entry in question marks stands for a stored name that the program list lacks. Choosing it
    // brings no tuning data, so the card stays as it is.
    if (text.startsWith(QLatin1Char('?')) && text.endsWith(QLatin1Char('?'))) return;

    const ChannelFields& ch = c == 0 ? kChannelA : kChannelB;
    // Has to be read before the new name is written below, since it identifies the framed entry
    // that the choice makes obsolete.
    const QString stored = card.Text(ch.name);
    if (combo.GetCount() > 1) {
        const QString framed = QLatin1Char('?') + stored + QLatin1Char('?');
        for (int i = 0; i < combo.GetCount(); ++i)
            if (combo.GetLBText(i) == framed) {
                // Deleting shifts the later entries, so the loop ends here. The chosen text was
                // copied beforehand and does not depend on the list's indexes any more.
                combo.DeleteString(i);
                m_unknownProgramNames = std::max(m_unknownProgramNames - 1, 0);
                break;
            }
        ShowUnknownNamesLegend();
    }

    // The byte array must stay alive as long as chosenName, which merely points into it.
    const QByteArray chosen = WideToAnsi(text);
    const std::string_view chosenName(chosen.constData(), static_cast<size_t>(chosen.size()));
    // Types exempt from the check neither ask when they are chosen for nor count as an earlier
    // user of the program further down.
    if (!(c == 1 && tr::kSingleOutputBTypes.Has(t)) && !tr::kNoDuplicateCheckTypes.Has(t))
        for (int u = 0; u < kMaxUnits; ++u)
            for (int s = 0; s < kSlotsPerUnit; ++s) {
                // The card's own slot is left out, so the same program on both of its channels
                // raises no question.
                if (u == U && s == r) continue;
                const CardRecord& other = Card(u, s);
                const int t2 = other.U8(CardRecord::kCardType);
                if (tr::kNoDuplicateCheckTypes.Has(t2)) continue;
                // The other card's second name is passed over in one case: the choice comes from
                // the first list and the other card is a single-output B type. A choice from the
                // second list compares with both names.
                const bool duplicate = chosenName == other.Ansi(CardRecord::kName) ||
                                       ((c == 1 || !tr::kSingleOutputBTypes.Has(t2)) && chosenName == other.Ansi(CardRecord::kNameB));
                // The switch is tested for each match, so turning the warning off below also
                // silences the remaining matches of this same search. While it is on, each further
                // card with the program asks again.
                if (!duplicate || !g_warnDuplicatePrograms) continue;
                const QString question = QStringLiteral("Das Programm '") + text + QStringLiteral("' wird schon\n\n") +
                                         QStringLiteral("von der %1. Karte in der %2. Grundeinheit umgesetzt!\n\n").arg(s + 1).arg(u + 1) +
                                         QStringLiteral("Programmname übernehmen?");
                // Any answer but Yes leaves before the card's name and tuning data are written.
                // The stored name is therefore still available to put back into the list.
                if (ui::MessageBox(this, question, QString::fromUtf8(kStrInformation), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES) {
                    // The stored name is shown again as the row shows it,
                    // framed by question marks where the program list lacks it.
                    SelectProgramName(r, combo, std::string(card.Ansi(ch.name)).c_str(), true);
                    ShowUnknownNamesLegend();
                    return;
                }
                if (ui::MessageBox(this, QStringLiteral("Weiterhin auf Programmdoppelbelegungen hinweisen?"),
                                   QString::fromUtf8(kStrInformation), ui::MB_YESNO) != ui::IDYES)
                    g_warnDuplicatePrograms = 0;
            }

    MarkProjectModified();
    const UnitHeader& header = g_units[U].header;
    const uint8_t unitFlags = header.U8(UnitHeader::kUnitFlags);
    const ProgramListEntry* e = nullptr;
    // The search ends at the first entry that passes every test. An entry of the right name that
    // fails one does not end it, so a later entry of the same name can still be used.
    for (int i = 0; i < g_programListCounts[U] && !e; ++i) {
        const ProgramListEntry* p = g_programLists[U][i];
        if (!p || Fixed(p->name, sizeof p->name) != chosenName) continue;
        // An analogue entry is usable on cards of the analogue family only; other cards go on to
        // look for a digital entry of that name.
        if (p->kind == kProgramAnalog && !IsAnalogueFamily(t)) continue;
        // Applies to the first two slots, and there to inputs 12 and 13, while unit flag 0x01 is
        // set and 0x02 is not.
        if (r <= 1 && (p->input == 12 || p->input == 13) && (unitFlags & 0x01) && !(unitFlags & 0x02)) continue;
        e = p;
    }
    // A name without a usable entry leaves the card's stored name and tuning data as they were.
    if (!e) return;

    const int device = header.U8(UnitHeader::kDeviceType);
    const bool xyUnit = device == kDeviceFiveSlot || device == kDeviceTwoSlotTwin;
    // A warning only; the choice is still taken over afterwards. Inputs 0 and 1 are the two
    // positions of one switchable input: with 0 chosen here and 1 on the other channel it appears,
    // with 2 or 3 there it does not. A channel without a name does not count.
    if (xyUnit && (IsTwinFamily(t) || tr::kXyConflictLowTypes.Has(t)) && e->input <= 1) {
        const ChannelFields& otherCh = c == 0 ? kChannelB : kChannelA;
        const int otherInput = card.U8(otherCh.flags) & 0x03;
        if (otherInput < 2 && (otherInput & 1) != (e->input & 1) && !card.Ansi(otherCh.name).empty())
            ui::MessageBox(this,
                           QStringLiteral("Beide Kanäle müssen von dem gleichen\numschaltbaren X/Y-Eingang empfangen!\n\n"
                                          "Führen Sie bitte das gewünschte Programm\nüber einen der beiden externen "
                                          "Eingänge zu\noder wählen Sie ein anderes Progamm!"),
                           QStringLiteral("Ebenenkonflikt am X/Y-Eingang!"), ui::MB_OK | ui::MB_ICONWARNING);
    }

    card.SetAnsi(ch.name, Fixed(e->name, 20));
    card.SetBcd(ch.inputFrequency, TextToWord(Fixed(e->ifFrequency, sizeof e->ifFrequency)));
    // The low two bits hold the input on X/Y units and are cleared so that the new number can be
    // ORed in. On other units they stay zero and the input goes into its own byte.
    card.SetU8(ch.flags, card.U8(ch.flags) & ~0x03);
    // Replaces the whole flags byte, so it has to come before the input bits are set; afterwards
    // it would wipe them.
    if (c == 1 && tr::kSingleOutputBTypes.Has(t)) card.SetU8(CardRecord::kFlagsB, 0x10);
    // Two bits reach from 0 to 3, so an input of 4 or more is stored as 3.
    if (xyUnit)
        card.SetU8(ch.flags, static_cast<uint8_t>(card.U8(ch.flags) | (e->input < 4 ? e->input : 3)));
    else
        card.SetU8(ch.inputIndex, e->input);

    if (e->kind == kProgramAnalog) {
        ApplyAnalogProgram(this, card, ch, *e, t, c == 0);
        return;
    }
    // The symbol rate as matching takes it over; a rate no card keeps leaves the card's own.
    const std::string_view rateText = Fixed(e->symbolRate, sizeof e->symbolRate);
    // Checked once, ahead of the split by channel, so a refused rate is reported a single time.
    // takeRate then passes over it silently and the other digital settings are still taken over.
    const Typed<CardSymbolRateWord> rate = DatabaseSymbolRateWord(rateText, t);
    if (!rate)
        TellNotTakenOver(this, QString::fromUtf8(kStrInformation), QStringLiteral("Die Symbolrate"), rateText, rate.range);
    // The rate's word and, on the cards that keep it, its fifth digit.
    const auto takeRate = [&](bool channelB) {
        if (!rate) return;
        card.SetBcd(channelB ? CardRecord::kInputSymbolRateB : CardRecord::kInputSymbolRate, (*rate).word);
        // An offset of zero means that the card has no such byte. The digit goes into the high
        // half: a fifth digit of 5 is stored as 0x50, with the low half cleared.
        if (const size_t fifth = FifthSymbolRateDigitByte(t, channelB))
            card.SetU8(fifth, static_cast<uint8_t>((*rate).fifth * 16));
    };
    // Text that does not start with a number gives 0, and the cast keeps the low 16 bits.
    const uint16_t tsId = static_cast<uint16_t>(std::atoi(e->tsId));
    const uint16_t onId = static_cast<uint16_t>(std::atoi(e->onId));
    if (c == 0) {
        takeRate(false);
        card.SetU16(CardRecord::kTsId, tsId);
        card.SetU16(CardRecord::kOnId, onId);
        SetInputMode(card, stream, kChannelA, *e, t, 0);
        if (tr::kPalDefaultsATypes.Has(t)) SetPalDefaults(card, CardRecord::kPalParams, t);
        // The PAL options byte decides, not the modulation itself: while it is zero, each digital
        // choice writes modulation and output symbol rate anew.
        if (card.U8(CardRecord::kPalOptions) == 0 && !tr::kNoQamDefaultsATypes.Has(t))
            SetQamDefaults(card, CardRecord::kOutputModulation, CardRecord::kOutputSymbolRate, t);
        if (!tr::kNoProgramNamesATypes.Has(t)) CopyProgramNames(card, CardRecord::kProgramNames, *e);
        return;
    }
    card.SetU16(CardRecord::kTsIdB, tsId);
    card.SetU16(CardRecord::kOnIdB, onId);
    takeRate(true);
    SetInputMode(card, stream, kChannelB, *e, t, 1);
    if (card.U8(CardRecord::kPalOptionsB) == 0 && !tr::kNoQamDefaultsBTypes.Has(t))
        SetQamDefaults(card, CardRecord::kOutputModulationB, CardRecord::kOutputSymbolRateB, t);
    if (tr::kPalDefaultsBTypes.Has(t)) SetPalDefaults(card, CardRecord::kPalParamsB, t);
    // The eight entries lie four bytes apart, so entry 3 starts at offset 12. An entry that
    // already has a name belongs to the user and is skipped; of the others the first two bytes are
    // set and the last two stay.
    if (tr::kFmProgramTypes.Has(t))
        for (int p = 0; p < 8; ++p) {
            if (!card.Ansi(CardRecord::kFmProgramNames.Entry(p)).empty()) continue;
            card.SetU8(CardRecord::kFmPrograms + 4 * static_cast<size_t>(p), 0x01);
            card.SetU8(CardRecord::kFmPrograms + 4 * static_cast<size_t>(p) + 1, 0x28);
            // The first two entries are mirrored in the audio fields of channels A and B, which
            // get the same two values.
            if (p == 0) {
                card.SetU8(CardRecord::kAudioMode, 0x01);
                card.SetU8(CardRecord::kAudioOptions, 0x28);
            }
            if (p == 1) {
                card.SetU8(CardRecord::kAudioModeB, 0x01);
                card.SetU8(CardRecord::kAudioOptionsB, 0x28);
            }
        }
    if (!tr::kNoProgramNamesBTypes.Has(t)) CopyProgramNames(card, CardRecord::kProgramNamesB, *e);
}

// Returns true when the new channel may be applied, and false after it has refused and reset the
// lists. It works with the leader's old frequency, so it has to run before ApplyOutputChannelA or
// ApplyOutputChannelB writes the new one.
bool W_SystemDlg::KeepsTypedFollower(int r, int channel, ui::ComboBox& combo) {
    const int sel = combo.GetCurSel();
    if (sel < 0) return true;
    CardRecord& card = Card(g_currentUnit, r);
    const CardRecords records{card, CardStream(g_currentUnit, r)};
    const int t = card.U8(CardRecord::kCardType);
    const ChannelBRule rule = ChannelBRuleOf(card, channel);
    // A follower the card keeps no frequency for, or one that follows a
    // named leader already, is the window's own to move.
    if (tr::kNoRasterOutputFrequency.Has(t) || !rule.Follows() || rule.kind == ChannelBRule::Kind::Zero ||
        ChannelBFollowsNamedLeader(records, channel))
        return true;
    const std::string label = EntryLabel(combo.GetLBText(sel)).substr(0, 4);
    BcdWord w;
    // A free output, FM, or a label missing from the channel table gives no new leader frequency,
    // so there is no move to weigh up.
    if (label == "frei" || label == "FM" || !RasterWord(label, LeaderByVision(card, channel), w)) return true;
    // Beside the free leader (or without a frequency) it follows the leader
    // as the editors move it; elsewhere the user typed it.
    const int a0 = LeaderTenths(rule, records), b = FollowerTenths(rule, records);
    if (b == 0 || b == rule.Place(a0, b - a0)) return true;
    const int a = WordValue(w);
    // Uses the old distance as ApplyOutputChannelA does, so the message names the frequency that
    // would really be written. A leader at 2103 with its follower at 2183 passes on a distance of
    // 80.
    const int moved = rule.Place(a, b - a0);
    // If the move ends on the stored frequency, nothing typed is lost.
    if (moved == b) return true;
    const QString follower = FollowerName(t, channel);
    ui::MessageBox(this,
                   QStringLiteral("%1 folgt %2 auf Kanal %3 und käme auf %4 MHz: die eingegebene Ausgangsfrequenz %5 MHz "
                                  "von %1 ginge verloren!\n\nÄndern Sie bitte zuerst %1 in den Details oder wählen Sie "
                                  "einen anderen Kanal.")
                       .arg(follower, LeaderName(t, channel), AnsiToWide(label),
                            FormatBcdFrequency(IntToBcdWord(moved), false), FormatBcdFrequency(IntToBcdWord(b), false)),
                   QStringLiteral("Fehler in der Kanalbelegung!"), ui::MB_OK | ui::MB_ICONWARNING);
    // Nothing has been written to the card up to here, so its stored channels can be shown again
    // in both lists.
    SelectRowOutputChannels(r, OutputCombo(r, 0), OutputCombo(r, 1));
    return false;
}

// Writes the label and frequency of channel A first and then, by the kind of label and the card's
// rule, the outputs that depend on it. The free and FM cases end early and do not reach the rule.
void W_SystemDlg::ApplyOutputChannelA(int r, ui::ComboBox& combo, ChannelBQam qamB) {
    g_currentSlot = r;
    const int sel = combo.GetCurSel();
    if (sel < 0) return;
    CardRecord& card = Card(g_currentUnit, r);
    const int t = card.U8(CardRecord::kCardType);
    // Has to be read before the raster frequency is written: the follower's distance below is
    // measured from the old leader.
    const int f0 = WordValue(card.Bcd(CardRecord::kOutputFrequency));
    const QString text = combo.GetLBText(sel);
    const std::string label = EntryLabel(text).substr(0, 4);
    card.SetAnsi(CardRecord::kOutputChannel, label);
    if (!tr::kNoRasterOutputFrequency.Has(t)) {
        BcdWord w;
        // A label that the table lacks is stored as a name, while the old frequency stays.
        if (RasterWord(label, LeaderByVision(card, 0), w)) card.SetBcd(CardRecord::kOutputFrequency, w);
    }
    SetStatusText(QString());

    if (label == "frei" || tr::kOwnOutputTypes.Has(t)) {
        // A longer text ends here with the name and any raster frequency from above in place. A
        // bare "frei" has four characters and goes on to the clearing.
        if (text.size() > 5) return;
        if (!tr::kFreeKeepsFrequencies.Has(t)) card.SetBcd(CardRecord::kOutputFrequency, BcdWord{});
        // Channel B is freed along with A unless the type has outputs of its own or keeps its
        // frequencies.
        if (!tr::kOwnOutputTypes.Has(t) && !tr::kFreeKeepsFrequencies.Has(t)) {
            card.SetAnsi(CardRecord::kOutputChannelB, "frei");
            card.SetBcd(CardRecord::kOutputFrequencyB, BcdWord{});
        }
        if (tr::kOutputs34FollowChannelA.Has(t)) {
            CardStreamRecord& stream = CardStream(g_currentUnit, r);
            // The indexes count from zero, so 2 and 3 are outputs 3 and 4.
            for (int o : {2, 3}) {
                stream.SetAnsi(TextField{static_cast<uint32_t>(CardStreamRecord::OutputPrograms(o)), 5}, "frei");
                stream.SetBcd(CardStreamRecord::OutputTuning(o), BcdWord{});
            }
        }
        return;
    }
    if (label == "FM") {
        if (text.size() > 4) return;
        card.SetBcd(CardRecord::kOutputFrequency, BcdWord{});
        card.SetAnsi(CardRecord::kOutputChannelB, "frei");
        card.SetBcd(CardRecord::kOutputFrequencyB, BcdWord{});
        return;
    }
    const ChannelBRule rule = ChannelBRuleOf(card);
    if (!rule.Follows()) return;
    const int f = WordValue(card.Bcd(CardRecord::kOutputFrequency));
    // The old distance is handed over, and the rule decides whether it counts.
    const int g = rule.Place(f, WordValue(card.Bcd(rule.follower)) - f0);
    // On these cards the follower is the second output frequency, so channel B's name and
    // frequency stay untouched.
    if (rule.follower == CardRecord::kOutputFrequency2) {
        card.SetBcd(CardRecord::kOutputFrequency2, IntToBcdWord(g));
        NameByVision(card, CardRecord::kOutputChannel2, g);
        return;
    }
    if (rule.kind == ChannelBRule::Kind::Distance) {
        // A channel B without input still has the output its editor offers:
        // what the editor stored there is the user's, not a default to renew.
        const bool renew = qamB == ChannelBQam::Defaults || card.Bcd(CardRecord::kOutputSymbolRateB) == BcdWord{};
        // A channel B with an input frequency is in use and keeps its modulation and symbol rate.
        if (renew && !tr::kNoQamDefaultsFromChannelA.Has(t) && card.Bcd(CardRecord::kInputFrequencyB) == BcdWord{})
            SetQamDefaults(card, CardRecord::kOutputModulationB, CardRecord::kOutputSymbolRateB, t);
    }
    // A name already present here shows that channel B was set separately; it then keeps its
    // frequency, and outputs 3 and 4 are not moved either.
    if (tr::kOwnChannelBNameTypes.Has(t) && !card.Ansi(CardRecord::kOutputChannelB).empty()) return;
    card.SetBcd(CardRecord::kOutputFrequencyB, IntToBcdWord(g));
    // The frequency is stored first and the name renewed afterwards. The last argument is 0 for
    // the vision carrier's column and 1 for the channel centre's.
    if (!tr::kNoRasterOutputFrequency.Has(t)) UpdateOutputChannelName(g_currentUnit, r, 1, tr::kVisionColumnTypes.Has(t) ? 0 : 1);
    if (tr::kOutputs34FollowChannelA.Has(t)) {
        CardStreamRecord& stream = CardStream(g_currentUnit, r);
        // Outputs 3 and 4 are set one and two steps above channel B, whatever they held before.
        stream.SetBcd(CardStreamRecord::OutputTuning(2), IntToBcdWord(g + kOutputs34Step));
        stream.SetBcd(CardStreamRecord::OutputTuning(3), IntToBcdWord(g + 2 * kOutputs34Step));
        UpdateOutputChannelName(g_currentUnit, r, 2, 1);
        UpdateOutputChannelName(g_currentUnit, r, 3, 1);
    }
}

// The second list can stand for channel B in the card record or for output 3 in the stream record,
// and the rule for pair 1 tells which. Cards whose outputs 3 and 4 follow channel A change nothing
// here, since ApplyOutputChannelA sets those outputs.
void W_SystemDlg::ApplyOutputChannelB(int r, ui::ComboBox& combo) {
    g_currentSlot = r;
    const int sel = combo.GetCurSel();
    CardRecord& card = Card(g_currentUnit, r);
    CardStreamRecord& stream = CardStream(g_currentUnit, r);
    const int t = card.U8(CardRecord::kCardType);
    if (sel < 0 || tr::kOutputs34FollowChannelA.Has(t)) return;
    const std::string label = EntryLabel(combo.GetLBText(sel)).substr(0, 4);
    // On the four-output cards the row's second list names output 3, which
    // output 4 follows.
    const ChannelBRule outputs34 = ChannelBRuleOf(card, 1);
    const CardRecords records{card, stream};
    int f0 = 0;
    if (outputs34.inStream) {
        stream.SetAnsi(outputs34.leaderChannel, label);
        // The old frequency of output 3, needed below for the distance to output 4 and overwritten
        // in between.
        f0 = LeaderTenths(outputs34, records);
    } else {
        card.SetAnsi(CardRecord::kOutputChannelB, label);
    }
    if (tr::kNoRasterOutputFrequency.Has(t)) return;
    BcdWord w;
    if (!outputs34.inStream && LeaderByVision(card, 1)) {
        // Without a row for the label, just the name has changed; both frequencies stay.
        if (!RasterWord(label, true, w)) return;
        card.SetBcd(CardRecord::kOutputFrequencyB, w);
        if (outputs34.Follows() && !outputs34.inStream) {
            // The distance passed is 0, so unlike in ApplyOutputChannelA the follower's earlier
            // position has no influence.
            const int g = outputs34.Place(WordValue(w), 0);
            card.SetBcd(outputs34.follower, IntToBcdWord(g));
            NameByVision(card, CardRecord::kOutputChannel2B, g);
        }
    } else if (outputs34.inStream) {
        const bool vision = LeaderByVision(card, 1);
        if (!RasterWord(label, vision, w)) return;
        // Taken before either frequency is rewritten: if output 3 was at 2103 and output 4 at
        // 2183, the rule gets 80 together with the new leader.
        const int d = FollowerTenths(outputs34, records) - f0;
        stream.SetBcd(outputs34.leader, w);
        stream.SetBcd(outputs34.follower, IntToBcdWord(outputs34.Place(WordValue(w), d)));
        UpdateOutputChannelName(g_currentUnit, r, 3, vision ? 0 : 1);
    } else {
        // Here channel B alone is set, by the channel centre, and no other output is moved.
        if (RasterWord(label, false, w)) card.SetBcd(CardRecord::kOutputFrequencyB, w);
    }
}
