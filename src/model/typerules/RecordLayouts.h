#pragma once
// Card-type rules of what a card record's bytes mean (planning: a type change
// keeps the record only within one layout).
// Each set holds the types that read every byte they share in one meaning:
// a card changed between two of them keeps its values, between any other
// two types it starts as a new card of the new type. A type in no set reads
// its record in a layout of its own. The sets follow the editors' readings:
// an input word is a SAT IF in MHz, a cable or terrestrial frequency in
// 0,1 MHz, or holds nothing on an A/V or ASI input; a rate word is a
// satellite or a cable symbol rate, or a terrestrial bandwidth, mode and
// guard interval; the code-rate byte is a code rate or a search mode; an
// output word is a TV channel in 0,1 MHz or an FM frequency in 0,01 MHz.
#include "model/CodeSet.h"

namespace cardtypes::layouts {

// --- Analogue receivers (one channel) ---
// A satellite transponder with its sound carriers, or no input settings at all.
inline constexpr CodeSet kAnalogueSatellite{0, {64, 69}, 75};
// A TV input channel with its own frequency.
inline constexpr CodeSet kAnalogueInputChannel{74, 76, 77};

// --- Analogue receivers (two channels) ---
// Satellite transponders with sound carriers at +30..+33 and +836..+839.
inline constexpr CodeSet kTwinAnalogueSatellite{80, 85, 87};
// Types 83 (no satellite settings, its own bytes at +30..+33), 86 (input TV
// channels) and 88 (outputs 1B and 2B in the sound-carrier bytes) read alone.

// --- Twin radio cards ---
// A SAT IF input in whole MHz, or none.
inline constexpr CodeSet kRadioSatellite{81, 82};
// Type 84 (an FM input frequency) reads alone.

// --- Twin DVB-to-PAL cards, by input and output ---
inline constexpr CodeSet kTwinPalAudioVideoTv{91, 92};
inline constexpr CodeSet kTwinPalSatelliteTv{209, 210, 211, 226, 230};
inline constexpr CodeSet kTwinPalCableTv{213, 215, 225, 231};
inline constexpr CodeSet kTwinPalTerrestrialTv{212, 214, 224, 227};
// Types 228 and 229 (channel B's output its own, up to 999,9 MHz, where the
// others' B follows A up to 991,9 MHz), 129 and 217 (satellite, ASI outputs; 129 with a search mode in
// place of the code rate), 216 (ASI input, TV), 218 (cable, FM), 219
// (satellite, FM), 222 (cable, ASI outputs) and 223 (terrestrial, ASI
// outputs) read alone.

// --- Single DVB-to-QAM transmodulators ---
inline constexpr CodeSet kSingleTransmodulator{96, 97, 103};

// --- Twin DVB-to-QAM transmodulators, by input ---
// Satellite inputs with a code rate, or with a search mode in its place.
inline constexpr CodeSet kTwinQamSatellite{{112, 116}, 120, 121, 123, 124};
inline constexpr CodeSet kTwinQamSatelliteSearchMode{98, 242, 245, 246};
// Types 122 (ASI inputs), 144 and 146 (their own output symbol rates, which
// the others refuse), and the terrestrial 145 and 208 and the cable 147 and
// 148 (an output rate each keeps on an output without a name, the other's OK
// refuses) read alone.

// --- Single DVB-to-PAL and DVB-S radio cards ---
// Type 102 (FM output), 104 (PAL output), 105 (terrestrial input) and 106
// (cable input) read alone.
inline constexpr CodeSet kSinglePalSatellite{107, 108};

// --- Twin terrestrial converters ---
inline constexpr CodeSet kTerrestrialConverter{109, 160, 161};

// --- A/V encoders ---
// Type 110 (QAM output) and 111 (COFDM output) read alone.

// --- Twin QAM cards with four outputs ---
// A code rate; or a search mode in its place and the output rate from the modulation.
inline constexpr CodeSet kTwinQamFourOutputs{117, 118};
inline constexpr CodeSet kTwinQamFourOutputsSearchMode{244, 247};

// --- DVB to 8 x FM cards, by input ---
inline constexpr CodeSet kFmMultiAsi{128, 220};
inline constexpr CodeSet kFmMultiSatellite{130, 131, 221};
// Type 132 (cable inputs) reads alone.

// --- Stream cards: the inputs' tuners are kept in the stream record ---
// Type 152 holds output B to 47,0-870,0 MHz and reads alone; so do the
// multi-standard 154, 155 and 156, whose kept output rates the others' OK
// refuses.
inline constexpr CodeSet kQuadServiceFilters{{149, 151}, 153, 192, 195};
inline constexpr CodeSet kQuadRouters{193, 194};
// The transmodulators by the input frequencies their tuners take: up to
// 991,9 MHz, up to 999,9 MHz, and 47,0 to 870,0 MHz held to the cable band.
inline constexpr CodeSet kQuadTransmodulators{{198, 201}, 206};
inline constexpr CodeSet kQuadTransmodulatorsTwoOutputs{202, 203};
inline constexpr CodeSet kQuadTransmodulatorsCableBand{204, 205};
// The service filters by output: QAM (249, 250), COFDM (251, 252); 196 (ASI outputs) reads alone.
inline constexpr CodeSet kServiceFilterQam{249, 250};
inline constexpr CodeSet kServiceFilterCofdm{251, 252};

// Every layout that more than one type reads.
inline constexpr const CodeSet* kSharedLayouts[] = {
    &kAnalogueSatellite, &kAnalogueInputChannel, &kTwinAnalogueSatellite, &kRadioSatellite,
    &kTwinPalAudioVideoTv, &kTwinPalSatelliteTv, &kTwinPalCableTv, &kTwinPalTerrestrialTv,
    &kSingleTransmodulator, &kTwinQamSatellite, &kTwinQamSatelliteSearchMode, &kSinglePalSatellite, &kTerrestrialConverter, &kTwinQamFourOutputs,
    &kTwinQamFourOutputsSearchMode,
    &kFmMultiAsi, &kFmMultiSatellite, &kQuadServiceFilters, &kQuadRouters,
    &kQuadTransmodulators, &kQuadTransmodulatorsTwoOutputs, &kQuadTransmodulatorsCableBand,
    &kServiceFilterQam, &kServiceFilterCofdm,
};

// Whether a card of type `from` reads the same record as one of type `to`.
constexpr bool ShareRecordLayout(int from, int to) {
    if (from == to) return true;
    for (const CodeSet* layout : kSharedLayouts)
        if (layout->Has(from)) return layout->Has(to);
    return false;
}

}  // namespace cardtypes::layouts
