#pragma once
// What the output and hardware pages of the service-filter cards compute,
// as functions over the record bytes: the COFDM parameter bytes, the QAM
// parameter byte with its channel-raster code, the following output
// frequency of a raster, the ASI output words, the tuner codes and the card
// options. A choice list that shows no entry (a code the card reported
// outside the list) passes -1, which keeps the stored bits.
#include <QString>
#include <cstdint>

namespace ui { class ComboBox; }

namespace servfilter {

// --- RF outputs -------------------------------------------------------------------

// The choices of a COFDM output; each index is its entry in its list
// (modulation QPSK/16/64 QAM, bandwidth 6/7/8 MHz, guard 1/4..1/32, FEC 1/2..7/8).
struct CofdmChoice {
    int modulation = 0;
    int bandwidth = 0;
    int guard = 0;
    int fec = 0;
    bool operator==(const CofdmChoice&) const = default;
};

// Parameter byte 1: modulation in bits 0-1, bandwidth code (2 - index) in
// bits 4-6; byte 2: guard-interval code (3 - index) in bits 4-6, FEC in
// bits 0-2. Codes outside the lists show the list's usual entry.
CofdmChoice DecodeCofdm(uint8_t param1, uint8_t param2);
// Writes the choices into the stored bytes; a choice of -1 keeps its bits.
void EncodeCofdm(const CofdmChoice& choice, uint8_t& param1, uint8_t& param2);

// The modulation entry of a QAM parameter byte (its high nibble); -1 when the
// list of count entries has none for it.
int QamModulationIndex(uint8_t param, int count);
// The parameter byte with the modulation choice in its high nibble and the
// low nibble given (-1 keeps the stored one); a modulation of -1 keeps the
// stored high nibble.
uint8_t QamParameterByte(uint8_t stored, int modulation, int lowNibble);
// The raster code of the first output of a pair: 3 while the alternative
// output parameters are on, else the raster choice (-1 keeps the stored code).
int RasterCode(bool alternative, int rasterChoice);

// The spacing in MHz by which a following output lies above its base: 8 on
// type 151 whatever the raster; with the alternative output parameters the
// raster index's spacing (8,2 for "8,25" as the card counts it); else the
// number the raster list shows ("6,00" gives 6).
double RasterSpacing(int type, bool alternative, int rasterIndex, const QString& rasterText);
// A frequency text (decimal comma or point) as MHz; 0 without a number.
double FrequencyOfText(const QString& text);
// base + spacing with one decimal and a decimal comma ("482,2").
QString FollowingFrequencyText(const QString& base, double spacing);
// The first row of the channel raster whose channel-centre text is the text;
// -1 when none is.
int RasterRowOfCentre(const QString& centre);
// The channel-centre text of a raster row; empty for a row outside the raster.
QString CentreTextOfRow(int row);
// Output-channel lists carry each entry's raster row (FillOutputChannelCombo):
// the row of an entry (-1 for the free entry or none), and the entry of a
// row (the free entry, the last, when no entry carries it).
int ChannelEntryRow(const ui::ComboBox& combo, int entry);
int ChannelEntryOfRow(const ui::ComboBox& combo, int row);

// --- ASI outputs ------------------------------------------------------------------

// One ASI output of type 196: which transport stream it sends and whether it
// is active; outputs 0 and 1 also carry their transport stream's format.
struct AsiOutputState {
    bool streamB = false;
    bool active = false;
    bool burst = false;       // transport stream i in packet (burst) format
    bool length204 = false;   // transport stream i with 204-byte packets
    bool operator==(const AsiOutputState&) const = default;
};
AsiOutputState DecodeAsiOutputWord(uint16_t word, int output);
// The word as stored: every other bit cleared; outputs 2 and 3 carry no format.
uint16_t AsiOutputWord(const AsiOutputState& state, int output);
// A data rate in kbit/s as the page shows it in Mbit/s: 38000 gives "38,000".
QString FormatAsiDataRate(uint32_t kbits);

// --- Hardware configuration -------------------------------------------------------

// Whether the tuner list offers "ASI" (types 196, 250, 252).
bool TunerListHasAsi(int type);
// The list entry of the tuner code in the low nibble of a tuner byte.
int TunerIndexOfCode(int type, uint8_t tunerByte);
// The tuner code of a list entry (0 "DVB-S2", 4 "ASI", 5 "DVB-CT2").
uint8_t TunerCodeOfIndex(int type, int index);
// A tuner byte with a new code in its low nibble: the sub-mode in the high
// nibble stays only with the multi-standard code 5.
uint8_t TunerByteWithCode(uint8_t stored, uint8_t code);

// The card options of the option byte as the page shows them: cascading and
// splitter only with CI hardware, and the splitter only without cascading.
struct CardOptions {
    bool ci = false;
    bool cascading = false;
    bool splitter = false;
    bool operator==(const CardOptions&) const = default;
};
CardOptions OptionsOfByte(uint8_t optionByte);
// The option byte written whole: bit 7 CI, bit 6 cascading, bit 4 splitter.
uint8_t OptionByte(const CardOptions& options);

}  // namespace servfilter
