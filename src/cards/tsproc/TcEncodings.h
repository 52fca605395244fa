#pragma once
// How the transmodulator editor (types 198-206) turns the values of its
// records into list entries and back: audio deviation, RF level, the OSD
// settings of the running text, the expert video byte and the schedule. The
// pages and the options dialog only move list indexes; everything that knows
// a code lives here, so that it can be checked without a window.
//
// A list index of -1 means "no entry shown": such a value is left in the
// record as it was instead of being turned into a code.
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "model/StoreRecords.h"
#include "model/StoreStreamRecord.h"
#include "model/typerules/TsProcessing.h"

namespace tc {

// Card-type layout.
inline bool IsTcType(int type) { return cardtypes::tsproc::kTcTypes.Has(type); }
inline bool HasTwoOutputs(int type) { return cardtypes::tsproc::kTcTwoOutputs.Has(type); }   // outputs A, B; CAM slots
inline int OutputCount(int type) { return HasTwoOutputs(type) ? 2 : 4; }
inline int InputCount(int type) { return cardtypes::tsproc::kTcFourInputs.Has(type) ? 4 : 2; }
inline bool HasChannelFilter(int type) { return cardtypes::tsproc::kTcChannelFilter.Has(type); }
inline bool ChecksFrequencies(int type) { return cardtypes::tsproc::kTcChecksFrequencies.Has(type); }
// The cards whose input page shows two satellite inputs (the others: four
// receiving channels on 200, 201; the multi-standard page on 204, 205).
inline bool HasTwoSatInputs(int type) { return IsTcType(type) && InputCount(type) == 2 && !ChecksFrequencies(type); }
// Output name in messages and titles: "A1".."B2", or "A", "B" on two-output types.
QString OutputName(int type, int output);

// Audio deviation (main and dual sound): the stored code is the dB value + 20
// and is shown counted from the end of the deviation list, which starts at
// +6 dB on types 198-205 and at +3 dB on 206; both end at -20 dB.
int DeviationListCount(int type);
int DeviationEntry(int type, uint8_t code);                   // -1: outside the list
std::optional<uint8_t> DeviationCode(int type, int entry);    // none: no entry chosen

// RF level: the stored byte is the index of the list 0 dB, -0.5 dB .. -15.5 dB.
inline constexpr int kRfLevelCount = 32;
QStringList RfLevelLabels();
int RfLevelEntry(uint8_t stored);                              // -1: outside the list
// The two outputs of a pair may differ by at most 4 steps (2 dB): the level
// the partner gets when `changed` was chosen; equal to `partner` when it may stay.
int AdjustedPartnerLevel(int changed, int partner);

// Neighbouring channel of a four-output card: the partner's vision-carrier
// text ("%.1f" with a decimal comma), where the planning window puts the
// card's channel B beside A, and its row in the output-channel list (the
// entry after the last raster row, "frei ", when no row has that text).
QString PartnerFrequencyText(const CardRecord& card, const QString& frequency);
int ChannelRowOfVisionText(const QString& text);

// Running-text speed: 202-205 list "keine", "langsam", "normal", "schnell"
// (codes 0, 2, 5, 9); the others "langsam", "normal", "schnell" (3, 6, 9).
QStringList OsdSpeedLabels(int type);
int OsdSpeedEntry(int type, uint8_t speed);                    // unknown codes show "normal"
uint8_t OsdSpeedCode(int type, int entry);

// OSD colours and transparencies.
inline constexpr int kOsdPaletteCount = 9;
QStringList OsdColourLabels();
uint32_t OsdPaletteRgb(int index);                             // 0xRRGGBB, black outside the palette
QStringList OsdTransparencyLabels();
enum class OsdLayer { Text, Border, Background };
uint32_t OsdAlpha(OsdLayer layer, int index);                  // index 0 "transparent" .. 4 "solid"

// Running-text position: list index 0 "oben" .. 4 "unten" and its lines.
QStringList OsdPositionLabels();
uint32_t OsdLine43(int index);
uint32_t OsdLine169(int index);

// Expert video settings (types 202-205), byte 378 of the decoder settings:
// bits 2-3 video filter, bits 4-7 chroma-shift code.
QStringList ChromaShiftLabels();
int ChromaShiftEntry(int code);                                // unknown codes show "Aus"
int ChromaShiftCode(int entry);
inline constexpr int kChromaShiftOff = 3;                      // the entry "Aus"
int VideoFilterOf(uint8_t quality);
int ChromaShiftEntryOf(uint8_t quality);
uint8_t QualityByte(int videoFilter, int chromaEntry);

// Error running text delay: "5 Sekunden" .. "60 Sekunden".
int ErrorDelayEntry(uint16_t seconds);                         // 0 s shows "10 Sekunden"
uint16_t ErrorDelaySeconds(int entry);

// Test lines: the lines a test signal may go into.
enum class TestLineVerdict { Accept, Warn, Refuse };
TestLineVerdict CheckTestLineNumber(int line);                 // 22 and 335 carry teletext often

// Start and end of the timed running text as list indexes: day "1.".."31.",
// month "Jan".."Dez", year "2013".."2029", hour "00".."23", minute "00".."59".
struct ScheduleEntries {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0;
};
inline constexpr int kFirstScheduleYear = 2013;
inline constexpr int kLastScheduleYear = 2029;
QStringList MonthLabels();
// `dateAt` is day, month, u16 year; `timeAt` is hour, minute. An impossible
// value shows the first entry.
ScheduleEntries LoadSchedule(const CardStreamRecord& r, size_t dateAt, size_t timeAt);
void StoreSchedule(CardStreamRecord& r, size_t dateAt, size_t timeAt, const ScheduleEntries& e);

// The OSD appearance of one output as list indexes.
struct OsdChoices {
    int speed = 0;
    int textColour = 0, borderColour = 0, backgroundColour = 0;
    int textAlpha = 0, borderAlpha = 0, backgroundAlpha = 0;
    int lineWidth = 0;
};
// A record never set up (every byte of the look 0) gets the defaults, all
// of them stored: "normal" ("langsam" on 202-205), "weiss" text with
// "schwarz" border on "grau", solid text and border on 75 %, no border line.
OsdChoices LoadOsdChoices(CardStreamRecord& r, int output, int type);
void StoreOsdChoices(CardStreamRecord& r, int output, int type, const OsdChoices& c);

// Defaults when the editor opens: the sound carriers of every output whose
// first carrier distance is 0 (5.5 and 5.7421875 MHz, -13 and -20 dB).
void ApplySoundCarrierDefaults(CardStreamRecord& r);
// What a new output gets: "Stereo" and 0 dB (the deviation code).
inline constexpr uint8_t kNewAudioMode = 1, kNewDeviation = 20;
// When the output page is created: an output whose audio mode and both
// deviation codes are 0 gets "Stereo", 0 dB twice and its decoder defaults
// (VPS and teletext on, test lines 17, 18, 330, 331).
void ApplyOutputDefaults(CardStreamRecord& r);

// Copies one output's options to another output (of the same or another
// card): the target keeps its input number, service choice, PIDs and types,
// and ends without manual program selection.
void CopyOutputOptions(const CardStreamRecord& from, int fromOutput, CardStreamRecord& to, int toOutput);

}  // namespace tc
