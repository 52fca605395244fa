#pragma once
// Card-type rules of what each part of a card record means (planning: a type
// change keeps a part where both types read it in one meaning, and within it
// the values the new type offers).
//
// The types of one editor share a record: each part of it (the input block,
// the outputs, names and ids, audio, levels, options) lies at the same bytes
// for all of them, but a type may read a part in a meaning of its own: an
// input word is a SAT IF in MHz, a cable or terrestrial frequency in 0,1 MHz,
// or holds nothing on an A/V or ASI input; a code-rate byte a code rate or a
// search mode; an output word a TV channel or an FM frequency; the output
// parameters QAM or COFDM settings. A part of an editor that no entry names
// is read by all its types in one meaning. Within a part read alike, a value
// can still be one the new type does not offer (an entry its list lacks, a
// number outside its range): the value rules name those.
// Types of different editors share nothing.
#include <cstdint>
#include <span>

#include "model/Bcd.h"
#include "model/CodeSet.h"
#include "model/Reach.h"
#include "model/StoreRecords.h"
#include "model/StoreStreamRecord.h"
#include "model/typerules/Editors.h"
#include "model/typerules/Receivers.h"
#include "model/typerules/Routers.h"
#include "model/typerules/TsProcessing.h"

namespace cardtypes::parts {

enum class Part : uint8_t { Input, InputMode, Outputs, OutputParameters, NamesAndIds, Audio, Levels, Options };

// Where a part or value lies: bytes of the card record or of the stream record.
enum class In : uint8_t { Card, Stream };
struct Span {
    In in;
    uint32_t at, size;
};
constexpr Span C(size_t at, size_t size) { return {In::Card, static_cast<uint32_t>(at), static_cast<uint32_t>(size)}; }
constexpr Span S(size_t at, size_t size) { return {In::Stream, static_cast<uint32_t>(at), static_cast<uint32_t>(size)}; }

// How the types of an editor read one part: each set reads it in one meaning
// of its own. A type of the editor in no set does not read the part.
struct PartReading {
    Part part;
    std::span<const Span> spans;
    std::span<const CodeSet> meanings;
};

// Where a value rule holds: where the byte at `at` holds `code` under `mask`
// (a choice of the record, as a tuner kind); everywhere with `mask` 0.
struct Where {
    Span at{In::Card, 0, 0};
    uint8_t mask = 0;
    uint8_t code = 0;
};

// A value the types of `types` read in one meaning and offer in part: a byte
// under `mask`, or a BCD word (low pair first) of 0,1 MHz (`mask` 0). What
// the new type does not offer takes a new card's bytes: the value's own, or
// those of `with` where the value stands for more (an output's frequency for
// the output, whose channel a new card is given by the planning window).
// A rule with `where` holds only on the records it names; the rules of an
// editor are applied in their order, so a choice a rule decides comes before
// the rules that hold where it is made.
struct ValueRule {
    CodeSet types;
    Span at;
    uint8_t mask;
    bool (*offers)(int type, int value);
    std::span<const Span> with = {};
    Where where = {};
};

struct EditorParts {
    CodeSet types;
    std::span<const PartReading> parts;
    std::span<const ValueRule> values;
};

// --- List lengths the value rules compare with (the editors' lists, cards/common) ---

// Entries of the audio mode list.
constexpr int AudioModeEntries(int type) {
    namespace e = cardtypes::editors;
    int n = e::kNoStereoAudioMode.Has(type) ? 1 : 2;
    if (e::kAutoAudioMode.Has(type)) n += 1;
    else if (e::kDualAudioWithoutAutoMode.Has(type)) n += 2;
    else n += 3;   // "Mono L", "Mono R", "Auto-Mode" or the two dual modes and "Auto-Mode"
    return n + (e::kTwoPidAudioModes.Has(type) ? 2 : 0);
}
// Entries of the output level list the twin DVB-to-PAL editor fills (the
// extended one): half-dB steps from - 9,0 dB up to + 9,0 or + 6,0 dB, or
// 1-dB steps from - 20 dB up to + 6 or + 3 dB. The level code counts from
// the lowest entry.
constexpr int OutputLevelEntries(int type) {
    namespace e = cardtypes::editors;
    if (e::kHalfDbLevelsFromNine.Has(type)) return 37;
    if (e::kHalfDbLevelsFromSix.Has(type)) return 31;
    return e::kOutputLevelsFromSixDb.Has(type) ? 27 : 24;
}
// Entries of the TV norm list.
constexpr int TvNormEntries(int type) {
    namespace e = cardtypes::editors;
    return e::kNegativePositiveTvNorm.Has(type) ? 2 : e::kSecamLTvNorm.Has(type) ? 3 : 2;
}

// --- Twin DVB-to-PAL cards ---
namespace twinpal {
inline constexpr CodeSet kSatelliteInput{129, 209, 210, 211, 217, 219, 226, 228, 230};
inline constexpr CodeSet kCableInput{213, 215, 218, 222, 225, 231};
inline constexpr CodeSet kTerrestrialInput{212, 214, 223, 224, 227, 229};
inline constexpr CodeSet kAudioVideoInput{91, 92};
inline constexpr CodeSet kAsiInput{216};
// The code-rate byte: a code rate, or a search mode in its place.
inline constexpr CodeSet kCodeRate{209, 210, 211, 217, 219, 226, 228, 230};
inline constexpr CodeSet kSearchMode{129};
inline constexpr CodeSet kTvOutput{91, 92, {209, 216}, {224, 231}};
inline constexpr CodeSet kFmOutput{218, 219};
inline constexpr CodeSet kAsiOutputs{129, 217, 222, 223};
// TV outputs with a PAL/SECAM norm (the A/V types read "negativ"/"positiv" from bit 1).
inline constexpr CodeSet kPalSecamNorm{{209, 216}, {224, 231}};
// Channel B's output follows channel A's 8 MHz above, so A's stays up to 991,9 MHz.
inline constexpr CodeSet kOutputBFollowsA{91, 92, {209, 216}, {224, 227}, 230, 231};

// The input's symbol rate keeps its fifth digit in the high nibble of +44 (B: +846).
inline constexpr Span kInputSpans[] = {C(27, 2), C(38, 1), C(40, 2), C(43, 2), C(833, 2), C(850, 1), C(842, 2), C(845, 2)};
inline constexpr Span kInputModeSpans[] = {C(42, 1), C(844, 1)};
// The programme names, the service texts, the identities and the PIDs belong to the input's services.
inline constexpr Span kNameSpans[] = {C(0, 21), C(806, 21), C(236, 12), C(406, 8), C(852, 168), C(1042, 12), C(1132, 8)};
inline constexpr Span kOutputSpans[] = {C(21, 5), C(36, 2), C(827, 5), C(848, 2)};
inline constexpr Span kAudioSpans[] = {C(34, 1), C(45, 1), C(840, 1), C(847, 1), C(1140, 15)};
inline constexpr Span kLevelSpans[] = {C(35, 1), C(841, 1)};

inline constexpr CodeSet kInputMeanings[] = {kSatelliteInput, kCableInput, kTerrestrialInput, kAudioVideoInput, kAsiInput};
inline constexpr CodeSet kInputModeMeanings[] = {kCodeRate, kSearchMode};
inline constexpr CodeSet kOutputMeanings[] = {kTvOutput, kFmOutput, kAsiOutputs};
// The A/V types read the norm byte's bit 1 and offer no "Auto-Mode"; the ASI
// outputs keep their settings in the audio mode byte.
inline constexpr CodeSet kAudioMeanings[] = {kPalSecamNorm, kAudioVideoInput, kFmOutput, kAsiOutputs};
// The level byte: 1-dB steps from - 20 dB on the TV outputs, half-dB steps
// from - 9,0 dB on the FM outputs, the audio level of the A/V inputs.
inline constexpr CodeSet kTvLevels{{209, 216}, {224, 231}};
inline constexpr CodeSet kLevelMeanings[] = {kTvLevels, kFmOutput, kAudioVideoInput};

inline constexpr PartReading kParts[] = {
    {Part::Input, kInputSpans, kInputMeanings},
    {Part::InputMode, kInputModeSpans, kInputModeMeanings},
    {Part::NamesAndIds, kNameSpans, kInputMeanings},
    {Part::Outputs, kOutputSpans, kOutputMeanings},
    {Part::Audio, kAudioSpans, kAudioMeanings},
    {Part::Levels, kLevelSpans, kLevelMeanings},
};

constexpr bool OffersAudioMode(int type, int mode) { return mode < AudioModeEntries(type); }
constexpr bool OffersTvNorm(int type, int norm) { return norm < TvNormEntries(type); }
constexpr bool OffersLevel(int type, int level) { return level < OutputLevelEntries(type); }
constexpr bool OffersOutputA(int type, int tenths) { return !kOutputBFollowsA.Has(type) || tenths <= 9919; }

inline constexpr CodeSet kListedAudio{91, 92, {209, 216}, {218, 219}, {224, 231}};
inline constexpr ValueRule kValues[] = {
    {kListedAudio, C(34, 1), 0x07, OffersAudioMode},
    {kListedAudio, C(840, 1), 0x07, OffersAudioMode},
    {kPalSecamNorm, C(45, 1), 0x03, OffersTvNorm},
    {kPalSecamNorm, C(847, 1), 0x03, OffersTvNorm},
    {kListedAudio, C(35, 1), 0xFF, OffersLevel},
    {kListedAudio, C(841, 1), 0xFF, OffersLevel},
    {kTvOutput, C(36, 2), 0, OffersOutputA},
};

// What a channel of a new card holds before anything is shown of it: the
// editor gives it to a channel without a programme name whose input was
// never set, and a new card of a type gets it when the type is chosen, so
// that a type change gives a part the new type reads otherwise what a new
// card of it shows (and not the editor, afterwards, to the parts kept).
// A cable input starts at 6900 kS/s and 64-QAM, a terrestrial one at its
// bandwidth byte, both with 0 dB and "Stereo" (channel A of the ASI outputs
// with their settings); the A/V inputs start at 0 dB and "Stereo" where
// their level is the lowest; the satellite ASI outputs with their settings.
inline constexpr CodeSet kAsiOutputDefaults{129, 217};
inline void StartNewChannel(CardRecord& r, int type, int ch) {
    ORNIX_REACH_CHANNEL("StartNewChannel", ch);
    constexpr uint8_t kAsiSettings = 0x38, kStereo = 1, kZeroDb = 20;
    const size_t audioMode = ch == 0 ? CardRecord::kAudioMode : CardRecord::kAudioModeB;
    const size_t level = ch == 0 ? CardRecord::kAudioOptions : CardRecord::kAudioOptionsB;
    const size_t rate = ch == 0 ? CardRecord::kInputSymbolRate : CardRecord::kInputSymbolRateB;
    const size_t modulation = rate + 3;
    if (!r.Ansi(ch == 0 ? CardRecord::kName : CardRecord::kNameB).empty()) return;
    const uint8_t mode = ch == 0 && kAsiOutputs.Has(type) ? kAsiSettings : kStereo;
    auto sound = [&] {
        r.SetU8(level, kZeroDb);
        r.SetU8(audioMode, mode);
    };
    if (kAudioVideoInput.Has(type)) {
        if (r.U8(level) == 0) sound();
    } else if (kAsiOutputDefaults.Has(type)) {
        if (r.U8(rate + 1) == 0) r.SetU8(audioMode, kAsiSettings);
    } else if (kTerrestrialInput.Has(type)) {
        if (r.U8(rate + 1) == 0) {
            r.SetU8(rate + 1, 0x60);
            sound();
        }
    } else if (kCableInput.Has(type)) {
        if (r.U8(rate) == 0 && r.U8(rate + 1) == 0) {
            r.SetU8(rate + 1, 0x69);
            r.SetU8(modulation, 3);
            sound();
        }
    }
}
}  // namespace twinpal

// --- Twin DVB-to-QAM transmodulators ---
namespace twinqam {
inline constexpr CodeSet kSatelliteInput{98, {112, 116}, {120, 121}, {123, 124}, 242, 245, 246};
inline constexpr CodeSet kAsiInput{122};
inline constexpr CodeSet kTerrestrialInput{144, 145, 208};
inline constexpr CodeSet kCableInput{146, 147, 148};
inline constexpr CodeSet kCodeRate{{112, 116}, {120, 121}, {123, 124}};
inline constexpr CodeSet kSearchMode{98, 242, 245, 246};
// The CAT bytes: the CA system and operator ids, or the internet service's ids.
inline constexpr CodeSet kCaIds{98, {121, 123}, 144, 145, 147, 148, 242, 246, 115};
inline constexpr CodeSet kInternetServiceIds{116, 124};
// The output channel filter of channel A can be switched off.
inline constexpr CodeSet kOutputFilter{121, 122, 144, 148, 242};
// Each channel that is on is named on OK, and a named output takes 1,000 to 7,500 MS/s.
inline constexpr CodeSet kNamedOnOk{122, {144, 148}, 208};
// The levels are set (the others show none).
inline constexpr CodeSet kLevels{98, 113, {120, 124}, {144, 148}, 208, 242, 245, 246};

inline constexpr Span kInputSpans[] = {C(27, 2), C(38, 1), C(40, 2), C(833, 2), C(850, 1), C(842, 2)};
inline constexpr Span kInputModeSpans[] = {C(42, 1), C(844, 1)};
inline constexpr Span kNameSpans[] = {C(0, 21), C(806, 21), C(244, 4), C(1050, 4)};
inline constexpr Span kCatSpans[] = {C(261, 5), C(1058, 4)};
inline constexpr Span kLevelSpans[] = {C(396, 10)};

inline constexpr CodeSet kInputMeanings[] = {kSatelliteInput, kAsiInput, kTerrestrialInput, kCableInput};
// The code-rate byte holds a cable input's modulation.
inline constexpr CodeSet kInputModeMeanings[] = {kCodeRate, kSearchMode, kCableInput};
inline constexpr CodeSet kCatMeanings[] = {kCaIds, kInternetServiceIds};
inline constexpr CodeSet kLevelMeanings[] = {kLevels};

inline constexpr PartReading kParts[] = {
    {Part::Input, kInputSpans, kInputMeanings},
    {Part::InputMode, kInputModeSpans, kInputModeMeanings},
    {Part::NamesAndIds, kNameSpans, kInputMeanings},
    {Part::Options, kCatSpans, kCatMeanings},
    {Part::Levels, kLevelSpans, kLevelMeanings},
};

constexpr bool OffersFilterSwitch(int type, int bit) { return bit == 0 || kOutputFilter.Has(type); }
constexpr bool OffersOutputRate(int type, int rate) { return !kNamedOnOk.Has(type) || rate <= 7500; }

inline constexpr CodeSet kAll{98, {112, 116}, {120, 124}, {144, 148}, 208, 242, 245, 246};
inline constexpr ValueRule kValues[] = {
    {kAll, C(29, 1), 0x40, OffersFilterSwitch},
    {kAll, C(44, 2), 0, OffersOutputRate},
    {kAll, C(846, 2), 0, OffersOutputRate},
};
}  // namespace twinqam

// --- Analogue receivers ---
namespace analogue {
// One channel: a satellite transponder with its sound carriers (75 and 0 hold
// no input settings and keep the satellite types' names), or an input channel.
inline constexpr CodeSet kSatellite{0, {64, 69}, 75};
inline constexpr CodeSet kInputChannel{74, 76, 77};
inline constexpr Span kInputSpans[] = {C(0, 21), C(27, 2), C(30, 4), C(38, 1)};
inline constexpr CodeSet kInputMeanings[] = {kSatellite, kInputChannel};
inline constexpr PartReading kParts[] = {{Part::Input, kInputSpans, kInputMeanings}};

// Two channels: satellite transponders with their sound carriers; 86 input
// channels; 83 its own bytes in the sound carriers' place; 88 outputs 1B and
// 2B there and in the second output channels.
inline constexpr CodeSet kTwinSatellite{80, 85, 87};
inline constexpr Span kTwinInputSpans[] = {C(0, 21), C(27, 2), C(38, 1), C(806, 21), C(833, 2), C(850, 1)};
inline constexpr Span kTwinSoundSpans[] = {C(30, 4), C(67, 5), C(836, 4), C(873, 5)};
inline constexpr CodeSet kTwinInputMeanings[] = {kTwinSatellite, {86}};
inline constexpr CodeSet kTwinSoundMeanings[] = {kTwinSatellite, {83}, {88}};
inline constexpr PartReading kTwinParts[] = {
    {Part::Input, kTwinInputSpans, kTwinInputMeanings},
    {Part::Audio, kTwinSoundSpans, kTwinSoundMeanings},
};

// Twin radio cards: a SAT IF in whole MHz (82 none), or an FM input frequency;
// sound carriers on 81 only.
inline constexpr CodeSet kRadioInputMeanings[] = {{81, 82}, {84}};
inline constexpr Span kRadioSoundSpans[] = {C(30, 4), C(836, 4)};
inline constexpr CodeSet kRadioSoundMeanings[] = {{81}};
inline constexpr PartReading kRadioParts[] = {
    {Part::Input, kTwinInputSpans, kRadioInputMeanings},
    {Part::Audio, kRadioSoundSpans, kRadioSoundMeanings},
};
}  // namespace analogue

// --- Single DVB cards ---
namespace single {
// DVB-S to FM (102) or to PAL (104).
inline constexpr Span kOutputSpans[] = {C(21, 5), C(36, 2)};
inline constexpr CodeSet kRadioOrPalMeanings[] = {{102}, {104}};
inline constexpr PartReading kRadioOrPalParts[] = {{Part::Outputs, kOutputSpans, kRadioOrPalMeanings}};

// DVB to PAL: satellite, terrestrial or cable input, and the services found there.
// The input's symbol rate keeps its fifth digit in the high nibble of +842.
inline constexpr Span kInputSpans[] = {C(27, 2), C(38, 1), C(40, 3), C(43, 1), C(842, 1)};
inline constexpr Span kNameSpans[] = {C(0, 21), C(236, 12)};
inline constexpr CodeSet kPalInputMeanings[] = {{107, 108}, {105}, {106}};
inline constexpr PartReading kPalParts[] = {
    {Part::Input, kInputSpans, kPalInputMeanings},
    {Part::NamesAndIds, kNameSpans, kPalInputMeanings},
};

// The A/V encoder's output parameters: QAM (110) or COFDM (111).
inline constexpr Span kOutputParameterSpans[] = {C(43, 3)};
inline constexpr CodeSet kEncoderMeanings[] = {{110}, {111}};
inline constexpr PartReading kEncoderParts[] = {{Part::OutputParameters, kOutputParameterSpans, kEncoderMeanings}};
}  // namespace single

// --- Twin QAM cards with four outputs ---
namespace fouroutputs {
// A code rate; or a search mode in its place and the output rates from the modulation.
inline constexpr Span kInputModeSpans[] = {C(42, 1), C(844, 1)};
inline constexpr Span kOutputParameterSpans[] = {C(43, 3), C(845, 3), S(CardStreamRecord::kOutputTuning, 24)};
inline constexpr CodeSet kMeanings[] = {{117, 118}, {244, 247}};
inline constexpr PartReading kParts[] = {
    {Part::InputMode, kInputModeSpans, kMeanings},
    {Part::OutputParameters, kOutputParameterSpans, kMeanings},
};
}  // namespace fouroutputs

// --- DVB to 8 x FM cards ---
namespace fmmulti {
// The symbol rates keep their fifth digits in the high nibbles of +44 and +846.
inline constexpr Span kInputSpans[] = {C(0, 21), C(27, 2), C(40, 2), C(43, 2), C(244, 2),
                                       C(806, 21), C(833, 2), C(842, 2), C(845, 2), C(1050, 2)};
inline constexpr CodeSet kInputMeanings[] = {{128, 220}, {130, 131, 221}, {132}};
inline constexpr PartReading kParts[] = {{Part::Input, kInputSpans, kInputMeanings}};
// A cable tuner of a new card starts at 6900 kS/s and 64-QAM: the editor
// gives it to a tuner without a programme name whose rate was never set,
// and a new card gets it when the type is chosen, so that OK takes the card
// with nothing typed whatever the row named (a rate of 0 is refused).
inline void StartNewCableTuner(CardRecord& r, int type, int tuner) {
    if (!cardtypes::receivers::kFmMultiCableInput.Has(type) || !r.Ansi(tuner == 0 ? CardRecord::kName : CardRecord::kNameB).empty()) return;
    const size_t rate = tuner == 0 ? CardRecord::kInputSymbolRate : CardRecord::kInputSymbolRateB;
    if (r.U8(rate) != 0 || r.U8(rate + 1) != 0) return;
    r.SetU8(rate + 1, 0x69);
    r.SetU8(tuner == 0 ? CardRecord::kOutputModulation : CardRecord::kOutputModulationB, 3);
}
}  // namespace fmmulti

// --- Stream cards ---
namespace stream {
// The quad service filters read their outputs alike. 152 holds outputs A
// and B to 47,0-870,0 MHz (an output out of it goes whole); the
// multi-standard 154, 155 and 156 name their outputs on OK, and a named
// output takes a rate up to 7,500 MS/s.
constexpr bool InCableBand(int, int tenths) { return tenths >= 470 && tenths <= 8700; }
constexpr bool OffersQuadOutputRate(int type, int rate) {
    return !cardtypes::tsproc::kQuadDefaultPackageNames.Has(type) || rate <= 7500;
}
// The channel filter of outputs A (and B) and of outputs 3 and 4: the
// no-filter bit of the channel flags (+29, +835) and the filter bit of each
// output's word. A type without a filter there keeps it off (the no-filter
// bit set, the filter bit clear), which is what a new card of it holds and
// its editor leaves as it stands.
constexpr bool OffersQuadNoFilterBitA(int type, int bit) { return bit != 0 || cardtypes::tsproc::kQuadFilterOnA.Has(type); }
constexpr bool OffersQuadFilterBitA(int type, int bit) { return bit == 0 || cardtypes::tsproc::kQuadFilterOnA.Has(type); }
constexpr bool OffersQuadFilterBitB(int type, int bit) { return bit == 0 || cardtypes::tsproc::kQuadFilterOnB.Has(type); }
// 154 and 155 have multi-standard tuners by their type, and a new card of
// them holds that kind (the high nibble keeps the tuner's mode).
inline constexpr uint8_t kTunerMultiStandard = 5;
constexpr bool OffersQuadTuner(int type, int kind) {
    return !cardtypes::routers::kMultiStandardTunersByType.Has(type) || kind == kTunerMultiStandard;
}
inline constexpr CodeSet kQuad = cardtypes::tsproc::kQuadSheetTypes;
// What a new card holds before anything is shown of it, as its editor shows
// and stores it: each output at 64 QAM and 6,900 MS/s (outputs 3 and 4 on
// the four-output types), the channel filter off where there is none, and
// the multi-standard tuners of 154 and 155.
inline void StartNewQuadCard(CardRecord& r, CardStreamRecord& s, int type) {
    namespace ts = cardtypes::tsproc;
    constexpr uint8_t k64Qam = 0x30, kNoFilter = 0x40;
    const BcdWord rate = IntToBcdWord(6900);
    for (size_t at : {CardRecord::kOutputModulation, CardRecord::kOutputModulationB}) r.SetU8(at, k64Qam);
    for (size_t at : {CardRecord::kOutputSymbolRate, CardRecord::kOutputSymbolRateB}) r.SetBcd(at, rate);
    if (!ts::kQuadTwoOutputs.Has(type))
        for (int k : {2, 3}) {
            s.SetBcd(CardStreamRecord::OutputTuning(k) + 2, rate);
            s.SetU8(CardStreamRecord::OutputTuning(k) + 4, k64Qam);
        }
    if (!ts::kQuadFilterOnA.Has(type))
        for (size_t at : {CardRecord::kFlags, CardRecord::kFlagsB}) r.SetU8(at, r.U8(at) | kNoFilter);
    if (cardtypes::routers::kMultiStandardTunersByType.Has(type))
        for (size_t at : {CardStreamRecord::kTunerA, CardStreamRecord::kTunerB}) s.SetU8(at, kTunerMultiStandard);
}
inline constexpr Span kQuadOutputA[] = {C(21, 5), C(36, 2), C(43, 3)};
inline constexpr Span kQuadOutputB[] = {C(827, 5), C(845, 5)};
inline constexpr ValueRule kQuadValues[] = {
    {cardtypes::tsproc::kQuadChecksOutputFrequency, C(36, 2), 0, InCableBand, kQuadOutputA},
    {cardtypes::tsproc::kQuadChecksOutputFrequency, C(848, 2), 0, InCableBand, kQuadOutputB},
    {cardtypes::tsproc::kQuadDefaultPackageNames, C(44, 2), 0, OffersQuadOutputRate},
    {cardtypes::tsproc::kQuadDefaultPackageNames, C(846, 2), 0, OffersQuadOutputRate},
    {kQuad, C(29, 1), 0x40, OffersQuadNoFilterBitA},
    {kQuad, C(835, 1), 0x40, OffersQuadNoFilterBitA},
    {kQuad, S(CardStreamRecord::OutputFlags(0), 1), 0x04, OffersQuadFilterBitA},
    {kQuad, S(CardStreamRecord::OutputFlags(1), 1), 0x04, OffersQuadFilterBitA},
    {kQuad, S(CardStreamRecord::OutputFlags(2), 1), 0x04, OffersQuadFilterBitB},
    {kQuad, S(CardStreamRecord::OutputFlags(3), 1), 0x04, OffersQuadFilterBitB},
    {kQuad, S(CardStreamRecord::kTunerA, 1), 0x0F, OffersQuadTuner},
    {kQuad, S(CardStreamRecord::kTunerB, 1), 0x0F, OffersQuadTuner},
};
// Their inputs A and B: a SAT IF in MHz with its rate and code rate, or on
// the multi-standard 154, 155 and 156 a tuner's frequency in 0,1 MHz with
// its rate and mode.
inline constexpr Span kQuadInputSpans[] = {C(27, 2), C(40, 3), C(833, 2), C(842, 3)};
inline constexpr CodeSet kQuadInputMeanings[] = {{{149, 153}, 192, 195}, {{154, 156}}};
inline constexpr PartReading kQuadParts[] = {{Part::Input, kQuadInputSpans, kQuadInputMeanings}};

// The service filters: QAM (249, 250), COFDM (251, 252) or ASI (196) outputs.
inline constexpr Span kFilterOutputSpans[] = {C(21, 5), C(36, 2), C(827, 5), C(848, 2),
                                              S(CardStreamRecord::kOutputFlags, 4 * CardStreamRecord::kOutputEntrySize)};
inline constexpr Span kFilterParameterSpans[] = {C(43, 3), C(845, 3), S(CardStreamRecord::kOutputTuning, 24)};
inline constexpr CodeSet kFilterOutputMeanings[] = {{{249, 252}}, {196}};
inline constexpr CodeSet kFilterParameterMeanings[] = {{249, 250}, {251, 252}};
inline constexpr PartReading kFilterParts[] = {
    {Part::Outputs, kFilterOutputSpans, kFilterOutputMeanings},
    {Part::OutputParameters, kFilterParameterSpans, kFilterParameterMeanings},
};
// The tuner kind of the inputs: ASI only on the types that offer it.
inline constexpr CodeSet kAsiTuner{196, 250, 252};
inline constexpr uint8_t kTunerAsi = 4;
constexpr bool OffersTuner(int type, int kind) { return kind != kTunerAsi || kAsiTuner.Has(type); }
inline constexpr CodeSet kFilters{196, {249, 252}};
// The output channel filter of the QAM and COFDM outputs: a type without one
// keeps it off (the no-filter bit of the channel flags set), which is what a
// new card of it holds and its editor leaves as it stands.
inline constexpr CodeSet kFilterRfOutputs{{249, 252}};
constexpr bool OffersFilterNoFilterBit(int type, int bit) {
    return bit != 0 || cardtypes::tsproc::kSfOutputChannelFilter.Has(type);
}
// On the multi-standard tuner the QAM outputs (249, 250) are named on OK, and
// a named output takes a rate up to 7,500 MS/s; a rate above takes a new
// card's, whether the type or the tuner list changed.
inline constexpr Where kOnMultiStandardTuner{S(CardStreamRecord::kTunerA, 1), 0x0F, kTunerMultiStandard};
constexpr bool OffersNamedOutputRate(int, int rate) { return rate <= 7500; }
inline constexpr ValueRule kFilterValues[] = {
    {kFilters, S(CardStreamRecord::kTunerA, 1), 0x0F, OffersTuner},
    {kFilters, S(CardStreamRecord::kTunerB, 1), 0x0F, OffersTuner},
    {kFilterRfOutputs, C(29, 1), 0x40, OffersFilterNoFilterBit},
    {kFilterRfOutputs, C(835, 1), 0x40, OffersFilterNoFilterBit},
    {cardtypes::tsproc::kSfQamAllowedRate, C(44, 2), 0, OffersNamedOutputRate, {}, kOnMultiStandardTuner},
    {cardtypes::tsproc::kSfQamAllowedRate, C(846, 2), 0, OffersNamedOutputRate, {}, kOnMultiStandardTuner},
};
// What a new card holds beside the QAM defaults: the channel filter off where there is none.
inline void StartNewFilterCard(CardRecord& r, int type) {
    constexpr uint8_t kNoFilter = 0x40;
    if (kFilterRfOutputs.Has(type) && !cardtypes::tsproc::kSfOutputChannelFilter.Has(type))
        for (size_t at : {CardRecord::kFlags, CardRecord::kFlagsB}) r.SetU8(at, r.U8(at) | kNoFilter);
}

// The transmodulators to PAL: their outputs' picture carriers. A leader of
// the four-output types keeps its partner one channel above, up to 991,9
// MHz (a leader out of it goes with its partner); the multi-standard 204 and
// 205 hold outputs A and B to 47,0-870,0 MHz.
inline constexpr CodeSet kTcFourOutputs{{198, 201}, 206};
inline constexpr CodeSet kTcCableBand{204, 205};
constexpr bool OffersTcLeader(int, int tenths) { return tenths <= 9919; }
inline constexpr CodeSet kTc{{198, 206}};
// The RF channel labels of outputs 3 and 4, which only the four-output types
// read: the label of a carrier of no channel is "frei", as on a new card.
inline constexpr Span kTcLabels34[] = {S(CardStreamRecord::OutputPrograms(2), 5), S(CardStreamRecord::OutputPrograms(3), 5)};
inline constexpr CodeSet kTcLabelMeanings[] = {kTcFourOutputs};
inline constexpr PartReading kTcParts[] = {{Part::Outputs, kTcLabels34, kTcLabelMeanings}};
inline void StartNewTcCard(CardStreamRecord& s, int type) {
    if (kTcFourOutputs.Has(type))
        for (int k : {2, 3}) s.SetAnsi(TextField{static_cast<uint32_t>(CardStreamRecord::OutputPrograms(k)), 5}, "frei");
}
inline constexpr Span kTcOutputA[] = {C(21, 5), C(36, 2)};
inline constexpr Span kTcOutputB[] = {C(827, 5), C(848, 2)};
inline constexpr Span kTcOutputsAB[] = {C(21, 5), C(36, 2), C(827, 5), C(848, 2)};
// The audio deviations: 1-dB steps up to + 6 dB, or up to + 3 dB (206).
constexpr int TcDeviationEntries(int type) { return cardtypes::tsproc::kTcDeviationFromPlus6Db.Has(type) ? 27 : 24; }
constexpr bool OffersTcDeviation(int type, int code) { return code < TcDeviationEntries(type); }
// The OSD's running-text speed: "keine", "langsam", "normal", "schnell" as
// 0, 2, 5, 9 on the two-output types, "langsam" to "schnell" as 3, 6, 9 on
// the others. A new card holds what its editor shows for it: "keine", and
// "normal" where there is no "keine".
constexpr bool OffersTcOsdSpeed(int type, int code) {
    return cardtypes::tsproc::kTcTwoOutputs.Has(type) ? code == 0 || code == 2 || code == 5 || code == 9
                                                       : code == 3 || code == 6 || code == 9;
}
constexpr uint8_t TcNewOsdSpeed(int type) { return cardtypes::tsproc::kTcTwoOutputs.Has(type) ? 0 : 6; }
// The output channel filter's switch: the no-filter bit of the channel
// flags (channels A and B) and the filter bit of each output's word.
constexpr bool OffersTcFilterSwitch(int type, int bit) { return bit == 0 || cardtypes::tsproc::kTcChannelFilter.Has(type); }
constexpr size_t TcDeviation(int output, int second) {
    return CardStreamRecord::kTcOutputs + static_cast<size_t>(output) * TcOutputEntry::kSize +
           (second ? TcOutputEntry::kAudio2Deviation : TcOutputEntry::kAudio1Deviation);
}
constexpr size_t TcOsdSpeed(int output) {
    return CardStreamRecord::kTcOutputSettings + static_cast<size_t>(output) * TcOutputSettingsEntry::kSize +
           TcOutputSettingsEntry::kOsdSpeed;
}
inline constexpr ValueRule kTcValues[] = {
    {kTcFourOutputs, C(36, 2), 0, OffersTcLeader, kTcOutputsAB},
    {kTcFourOutputs, S(CardStreamRecord::kTcOutputs + 2 * TcOutputEntry::kSize, 2), 0, OffersTcLeader},
    {kTcCableBand, C(36, 2), 0, InCableBand, kTcOutputA},
    {kTcCableBand, C(848, 2), 0, InCableBand, kTcOutputB},
    {kTc, S(TcDeviation(0, 0), 1), 0xFF, OffersTcDeviation}, {kTc, S(TcDeviation(0, 1), 1), 0xFF, OffersTcDeviation},
    {kTc, S(TcDeviation(1, 0), 1), 0xFF, OffersTcDeviation}, {kTc, S(TcDeviation(1, 1), 1), 0xFF, OffersTcDeviation},
    {kTc, S(TcDeviation(2, 0), 1), 0xFF, OffersTcDeviation}, {kTc, S(TcDeviation(2, 1), 1), 0xFF, OffersTcDeviation},
    {kTc, S(TcDeviation(3, 0), 1), 0xFF, OffersTcDeviation}, {kTc, S(TcDeviation(3, 1), 1), 0xFF, OffersTcDeviation},
    {kTc, S(TcOsdSpeed(0), 1), 0xFF, OffersTcOsdSpeed}, {kTc, S(TcOsdSpeed(1), 1), 0xFF, OffersTcOsdSpeed},
    {kTc, S(TcOsdSpeed(2), 1), 0xFF, OffersTcOsdSpeed}, {kTc, S(TcOsdSpeed(3), 1), 0xFF, OffersTcOsdSpeed},
    {kTc, C(29, 1), 0x40, OffersTcFilterSwitch}, {kTc, C(835, 1), 0x40, OffersTcFilterSwitch},
    {kTc, S(CardStreamRecord::OutputFlags(0), 1), 0x04, OffersTcFilterSwitch},
    {kTc, S(CardStreamRecord::OutputFlags(1), 1), 0x04, OffersTcFilterSwitch},
    {kTc, S(CardStreamRecord::OutputFlags(2), 1), 0x04, OffersTcFilterSwitch},
    {kTc, S(CardStreamRecord::OutputFlags(3), 1), 0x04, OffersTcFilterSwitch},
};
}  // namespace stream

// Every editor that serves several types, with the parts its types read
// apart and the values they offer in part.
inline constexpr EditorParts kEditors[] = {
    {{0, {64, 69}, {74, 77}}, analogue::kParts, {}},
    {{80, 83, {85, 88}}, analogue::kTwinParts, {}},
    {{81, 82, 84}, analogue::kRadioParts, {}},
    {{91, 92, 129, {209, 219}, {222, 231}}, twinpal::kParts, twinpal::kValues},
    {{96, 97, 103}, {}, {}},
    {twinqam::kAll, twinqam::kParts, twinqam::kValues},
    {{102, 104}, single::kRadioOrPalParts, {}},
    {{{105, 108}}, single::kPalParts, {}},
    {{109, 160, 161}, {}, {}},
    {{110, 111}, single::kEncoderParts, {}},
    {{117, 118, 244, 247}, fouroutputs::kParts, {}},
    {{128, {130, 132}, 220, 221}, fmmulti::kParts, {}},
    {stream::kQuad, stream::kQuadParts, stream::kQuadValues},
    {{193, 194}, {}, {}},
    {stream::kFilters, stream::kFilterParts, stream::kFilterValues},
    {stream::kTc, stream::kTcParts, stream::kTcValues},
};

// The editor whose record a type reads; null for a type of its own.
constexpr const EditorParts* EditorOf(int type) {
    for (const EditorParts& e : kEditors)
        if (e.types.Has(type)) return &e;
    return nullptr;
}

// Whether both types read the part in one meaning.
constexpr bool ReadAlike(const PartReading& part, int from, int to) {
    for (const CodeSet& meaning : part.meanings)
        if (meaning.Has(from)) return meaning.Has(to);
    return false;
}

// Whether a card changed from `from` to `to` keeps anything of its record:
// the two types are one, or read the record of one editor.
constexpr bool ShareRecord(int from, int to) {
    if (from == to) return true;
    const EditorParts* e = EditorOf(from);
    return e && e->types.Has(to);
}

// Whether a card changed from `from` to `to` keeps the part: both types
// read it in one meaning (a part the editor's entry does not name is read
// alike by all its types).
constexpr bool KeepsPart(int from, int to, Part part) {
    if (from == to) return true;
    if (!ShareRecord(from, to)) return false;
    for (const PartReading& p : EditorOf(from)->parts)
        if (p.part == part && !ReadAlike(p, from, to)) return false;
    return true;
}

}  // namespace cardtypes::parts
