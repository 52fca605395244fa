#pragma once
// The simulated transmodulator cards (types 198-206): they take XML
// documents in blocks with a CRC-32 (bus command 5), keep the sections of
// the write documents they receive, and answer read requests with the
// sections they keep, block by block as the program polls. The monitoring
// sections (stream, decoder, CAM and hardware information) can be scripted,
// and the outputs can be kept starting for some status reads after a write.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/CarrierMeasurement.h"
#include "sim/HeadEnd.h"
#include "sim/SimClock.h"

namespace sim {

class XmlTransmodulatorCard : public CardFamily {
public:
    explicit XmlTransmodulatorCard(HeadEnd& headEnd) : headEnd_(headEnd) {}
    // Answers for the card types 198-206 of the head end from now on.
    static std::shared_ptr<XmlTransmodulatorCard> Install(HeadEnd& headEnd);

    Reply Command(SimCard& card, const Request& rq) override;

    // What one card holds, by the unit's bus address and the slot (from 0).
    struct CardState {
        // Section content by its opening tag as the documents write it ("<input num=\"1\">").
        std::map<std::string, std::string> sections;
        std::vector<std::string> documents;   // complete documents received, oldest first
        std::vector<int> speedCodes;          // the unit's bus-speed code at each block
        std::string incoming;
        std::string answer;
        size_t answerSent = 0;
        size_t lastChunkFrom = 0;
        size_t lastChunkSize = 0;
        std::array<int, 4> streamInfoReads{};   // "streaminfo" readings per input
        std::array<int, 4> emptyStreamPolls{};  // readings still to find no service, per input
        int busyReads = 0;                      // status reads still reporting bit 2
        uint32_t busySince = 0;                 // tick of the last card-record write
        bool busyTimed = false;                 // the outputs start busyMsAfterWrite after busySince
        int type = 0;                           // the card type that sent the last block
    };
    CardState& State(uint8_t address, int slot) { return cards_[{address, slot}]; }

    // Faults: after corruptSkip good ones, the next corruptAnswers answer
    // records carry a wrong CRC-32; the next refuseBlocks document blocks are
    // refused with the acknowledgement byte `refusal`.
    // The head end's clock, which the outputs' decoder information reports
    // as the card's time base; none keeps the scripted date and time.
    std::shared_ptr<const SimClock> clock;

    int corruptSkip = 0;
    int corruptAnswers = 0;
    int refuseBlocks = 0;
    uint8_t refusal = 3;

    // After each accepted card-record write the card reports status bit 2
    // (output not running yet) in all four status bytes for this many reads,
    // and for this many milliseconds of the program's clock (a real card
    // starts in a time, however often it is asked).
    int busyReadsAfterWrite = 0;
    uint32_t busyMsAfterWrite = 0;

    // Scripted monitoring answers; each replaces the kept section.
    struct Audio {
        std::string lang;   // empty: the card names no language
        uint16_t pid = 0;
        std::string type;   // "mpg", "ac3", ...
    };
    struct Service {
        uint16_t sid = 0;
        std::string name;
        bool scrambled = false;
        bool tv = true;
        std::vector<Audio> audios;
        std::vector<std::string> subtitles;
    };
    // The services of an input (from 0); the next emptyPolls readings list none yet.
    void ScriptStreamInfo(uint8_t address, int slot, int input, uint16_t tsId, uint16_t onId,
                          const std::vector<Service>& services, int emptyPolls = 0);
    // Error flags and clock of an output (from 0); an empty date leaves the
    // clock out of the answer. With a head-end clock (below) the answer
    // carries its date and time instead of the scripted ones.
    void ScriptDecoderInfo(uint8_t address, int slot, int output, uint32_t errorFlags, const std::string& date = {},
                           const std::string& time = {}, const std::string& syncDate = {},
                           const std::string& syncTime = {});
    // What the decoder of an output (from 0) decodes: the service of an input
    // (from 1) and its sound as the card names the mode ("mono", "stereo", "dual", ...).
    void ScriptDecoder(uint8_t address, int slot, int output, int input, uint16_t sid, const std::string& serviceName,
                       const std::string& audioMode);
    struct Cam {
        bool installed = false;
        bool running = false;
        std::string moduleName;
    };
    void ScriptCamInfo(uint8_t address, int slot, const Cam& a, const Cam& b);
    void ScriptHardwareInfo(uint8_t address, int slot, bool ciInterface, bool ac3Decoder);
    // A running PAL output (from 0) on a picture carrier, in MHz as the card
    // writes it ("567.25"), with the A2 sound carriers of the B/G standard.
    void ScriptModulator(uint8_t address, int slot, int output, const std::string& pictureCarrier);
    // A satellite input (from 0) in use, as a programmed card keeps it: the
    // unit's SAT input (from 1) and, on four-input cards, the card input (from
    // 1) that feed it, the SAT IF (MHz), the symbol rate (0.001 MS/s), the
    // transport stream it locks on, the package name the card keeps and its
    // search mode ("auto", "dvbs", "dvbs2").
    struct SatInput {
        std::string name;
        int satInput = 1;
        int cardInput = 0;   // 0: the card has no choice of card input
        uint16_t satIf = 0;
        uint32_t symbolRate = 27500;
        uint16_t tsId = 0, onId = 0;
        std::string searchMode = "dvbs2";
    };
    void ScriptSatInput(uint8_t address, int slot, int input, const SatInput& in);

    // The carriers of the plant by SAT IF (MHz). Given them, an input's
    // "input_quality" answers what the carrier its kept input section tunes
    // measures where its search mode finds it at the carrier's symbol rate,
    // or no signal where it tunes none, searches another standard, tunes
    // another rate or is off; without them it answers what was kept.
    // Where carriers carry a stream, an input's "streaminfo" lists the
    // stream of the carrier it tunes (its TS-ID, ON-ID and services), and
    // no service where it tunes none: it follows a retuning as its signal
    // does. Without streams it answers what was scripted.
    struct Stream {
        uint16_t tsId = 0, onId = 0;
        std::vector<Service> services;
    };
    struct Carrier {
        int satIf = 0;
        CarrierMeasurement measured;
        std::optional<Stream> stream;
    };
    std::vector<Carrier> carriers;

private:
    Reply Block(CardState& state, uint8_t slot1, const Bytes& text);
    Reply Chunk(CardState& state, uint8_t slot1, bool repeat);
    Reply Record(uint8_t slot1, const std::string& text);
    void TakeDocument(CardState& state);
    std::string InputQuality(CardState& state, const std::string& number) const;
    const Carrier* TunedCarrier(CardState& state, const std::string& number) const;

    HeadEnd& headEnd_;
    std::map<std::pair<uint8_t, int>, CardState> cards_;
};

// CRC-32 of IEEE 802.3, written out here so the simulator checks the program independently.
uint32_t SimCrc32(const uint8_t* data, size_t length);

}  // namespace sim
