#pragma once
// The sections of the XML documents exchanged with the transmodulator cards
// (types 198-206), the fixed OSD tables, and where a section's values live
// in the card's records. Inputs, outputs and CAMs count from 0 here and from
// 1 in the documents.
#include <cstddef>
#include <cstdint>

#include "model/StoreStreamRecord.h"
#include "model/typerules/Bus.h"

enum XmlSection : int {
    XsDecoder = 1,
    XsInput = 2,
    XsModulator = 3,
    XsStreamInfo = 4,
    XsInputQuality = 5,
    XsDecoderInfo = 6,
    XsCam = 7,
    XsCamInfo = 8,
    XsHardwareInfo = 9,
    XsTestFile = 32,   // a file the user chooses is sent instead of a built document
};

// Element name of a section and whether it carries num="n"; null for none.
const char* XmlSectionElement(int section);
bool XmlSectionHasNumber(int section);

// Inputs, outputs and CAMs of one card.
inline constexpr int kXmlEntryCount = 4;
inline bool IsXmlEntry(int index) { return index >= 0 && index < kXmlEntryCount; }

// OSD value tables (the colour is 0xRRGGBB).
inline constexpr uint32_t kOsdLines[5] = {31, 149, 268, 385, 504};
inline constexpr uint32_t kOsdColours[9] = {0x000000, 0x666666, 0xCCCCCC, 0xCC0000, 0xCCCC00,
                                            0x00CC00, 0x00CCCC, 0x0000CC, 0xCC00CC};
inline constexpr uint32_t kOsdTextAlphas[5] = {1, 64, 128, 192, 255};
inline constexpr uint32_t kOsdBorderAlphas[5] = {8, 63, 127, 191, 254};
inline constexpr uint32_t kOsdBackgroundAlphas[5] = {0, 62, 126, 190, 253};

// Card-type lists of the XML documents.
inline bool IsXmlCardType(int type) { return cardtypes::bus::kXmlCards.Has(type); }
inline bool HasDvbCtInputs(int type) { return cardtypes::bus::kDvbCtInputs.Has(type); }
inline bool HasInputConnectInfo(int type) { return cardtypes::bus::kInputConnectInfo.Has(type); }
inline bool HasCamSections(int type) { return cardtypes::bus::kCamSections.Has(type); }
inline bool HasRfFilter(int type) { return cardtypes::bus::kRfFilter.Has(type); }
inline bool HasAspectConversion(int type) { return cardtypes::bus::kAspectConversion.Has(type); }

// Offsets inside the card's stream record.
inline constexpr size_t TcOutput(int n) { return CardStreamRecord::kTcOutputs + TcOutputEntry::kSize * static_cast<size_t>(n); }
inline constexpr size_t TcSettings(int n) {
    return CardStreamRecord::kTcOutputSettings + TcOutputSettingsEntry::kSize * static_cast<size_t>(n);
}
inline constexpr TextField TcSettingsText(int n, TextField f) {
    return TextField{static_cast<uint32_t>(TcSettings(n) + f.offset), f.width};
}
// The tuner byte of an input: inputs 1 and 2 have one each.
inline constexpr size_t TunerByte(int input) {
    return input == 0 ? CardStreamRecord::kTunerA : CardStreamRecord::kTunerB;
}
// Names of inputs 3 and 4 hold at most 20 characters.
inline constexpr TextField ExtraInputName(int input) {
    return TextField{static_cast<uint32_t>(CardStreamRecord::ChannelBlock(input)), 21};
}
// The RF channel label of outputs 3 and 4.
inline constexpr TextField OutputLabel(int output) {
    return TextField{static_cast<uint32_t>(CardStreamRecord::OutputPrograms(output)), 5};
}

// Decoder flag bits of a tcOutputSettings entry.
enum : uint32_t {
    kDecVpsOn = 1u << 0,
    kDecVpsManual = 1u << 1,
    kDecTeletextOn = 1u << 2,
    kDecSubtitlesOn = 1u << 3,
    kDecTestLine0 = 1u << 5,   // bits 5-10: CCIR 17, CCIR 18, CCIR 330, CCIR 331, ramp, sin x/x
    kDecPidMode = 1u << 13,
    kDecOsdOn = 1u << 14,
    kDecErrorTextOn = 1u << 15,
    kDecInputSelectShift = 16,   // bits 16-18
    kDecCamSelectShift = 29,     // bits 29-30
    kDecOsdTimer = 1u << 31,
};
