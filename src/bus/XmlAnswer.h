#pragma once
// Takes the values of one section of a transmodulator's XML document into
// the store: the card's settings (inputs, modulators, decoders) from its
// answers and from the project file, and the monitoring records (stream
// information, input quality, decoder and CAM state, hardware) from its
// answers.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "bus/XmlSection.h"

// The "cam_info" reading keeps the CAM's module name (moduleName) in the
// slot's online component block, behind the service count; bits 6, 5 and 4
// of its first byte tell installed, initialised and decoding fault.
inline constexpr size_t kCamModuleName = 7;
inline constexpr size_t kCamModuleNameSize = 260;

struct StreamAudioEntry {
    char lang[4];
    uint16_t pid;
    char type[4];
};

// ServiceEntry: one service of a "streaminfo" answer.
struct StreamServiceEntry {
    static constexpr int kMaxAudios = 16;
    static constexpr int kMaxSubtitles = 16;

    uint16_t serviceId;
    uint16_t serviceFlags;   // bits 0-1 the input number modulo 4, bit 6 scrambled, bit 7 not a TV service
    char name[21];
    uint8_t audioCount;
    StreamAudioEntry audios[kMaxAudios];
    uint8_t subtitleCount;
    struct {
        char lang[4];
    } subtitles[kMaxSubtitles];
};

// ServiceList: the services of one input as a "streaminfo" answer lists them.
struct StreamInfoRecord {
    static constexpr int kMaxServices = 128;

    uint16_t tsId;
    uint16_t onId;
    int32_t serviceCount;
    StreamServiceEntry services[kMaxServices];
};

// Set by the caller before it reads a "streaminfo" section; null stores nothing.
extern StreamInfoRecord* g_streamInfoTarget;
// Bit 7: the card has a CI interface; bit 5: it decodes AC-3 sound.
extern uint8_t g_cardHardwareFlags;

// Stores the section of the document text (bytes, up to a NUL) for the card
// in unit and slot; write selects the root element ("write" or "read") and
// index the input, output or CAM from 0. A text that does not parse, or that
// lacks the root or the section, stores nothing; values missing inside a
// present section leave their fields or take the stated defaults.
void ParseXmlAnswer(int unit, int slot, int write, int section, int index, std::string_view text);

// The same for several sections (section, index) of one text, in the order
// given; the text is parsed once.
void ParseXmlAnswers(int unit, int slot, int write, const std::vector<std::pair<int, int>>& sections,
                     std::string_view text);
