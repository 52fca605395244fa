#pragma once
// The simulated DVB receivers that decode one service (the single DVB to PAL
// and DVB-S to FM cards): they keep a programme list that their scan fills,
// answer the list, name and kind reads by position, and remember which
// programme, audio track and subtitles were chosen. The record's status
// byte (+39) reports bit 1 while the input has no signal and bit 2 while no
// programme is selected.
//
// The twin DVB-to-PAL cards keep a programme list per channel: bit 7 of a
// programme sub-command selects channel B. Their status bytes (command 0xE8)
// report each channel the same way, and 0x28 answers the CI extension.
// A card given the head end's clock reports it with 0xA2, as the time
// reference of time partitioning.
//
// Given the carriers of the plant, a channel finds a signal only where its
// card record tunes it to one of them that its tuner receives and its
// search mode searches (a DVB-S tuner not a DVB-S2 carrier), and the input-quality functions (0x46, 0xC6
// channel B alone) answer what it measures there; without them every
// tuning finds one and the functions answer nothing.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sim/CarrierMeasurement.h"
#include "sim/HeadEnd.h"
#include "sim/SimClock.h"

namespace sim {

class DvbReceiverCard : public CardFamily {
public:
    static std::shared_ptr<DvbReceiverCard> Install(HeadEnd& headEnd,
                                                    std::initializer_list<int> types = {102, 104, 105, 106, 107, 108});

    struct Programme {
        std::string name;
        uint8_t kind = 0;   // bit 0 radio, bit 1 scrambled
        std::vector<std::pair<uint16_t, std::string>> audio{{101, "deu"}};
        std::vector<std::string> subtitles;
    };

    struct State {
        std::vector<Programme> programmes;
        bool noSignal = false;
        int pollsBeforeFound = 0;   // count reads after a scan start that still answer 0
        bool nothingFound = false;  // the count stays 0 after a scan start
        int selectZeroAnswers = 0;  // selections answered "not taken" before one is taken
        int current = 0;            // selected programme from 1, 0 none
        int audioTrack = 1;
        int subtitle = 0;
        int subtitleOutput = -1;
        uint8_t tvNorm = 0;
        int scans = 0;
        int countPolls = 0;
        Bytes block1 = Bytes(24, 0), block2 = Bytes(24, 0), levels = Bytes(10, 0);

        int unknownNameReads = 0;   // name reads answered "???" before the name
        bool ciExtension = false;   // 0x28 (channel A's state)
        bool twoAudioInfo = false;  // 0x12 in its 22-byte form, with the second audio stream
        std::shared_ptr<const SimClock> clock;   // 0xA2 (channel A's state); none: the card has no clock

        int pendingIndex = -1;      // position of the next name read
        int lastNamed = -1;         // position of the last name read by position
        bool scanning = false;
    };
    State& StateOf(const SimCard& card, int channel = 0) { return cards_[{&card, channel}]; }

    // A carrier as the card record names it: the input frequency word (a
    // SAT IF in MHz, a cable frequency in 0.1 MHz) and the symbol rate word
    // (0.01 MS/s from a satellite, kS/s from cable), and what it measures.
    struct Carrier {
        Carrier(int frequency, int symbolRate, const CarrierMeasurement& measured = {})
            : frequency(frequency), symbolRate(symbolRate), measured(measured) {}
        int frequency = 0;
        int symbolRate = 0;
        CarrierMeasurement measured;
    };
    std::vector<Carrier> carriers;

    Reply Command(SimCard& card, const Request& rq) override;

private:
    const Carrier* Locked(const SimCard& card, int channel);
    bool NoSignal(const SimCard& card, int channel);
    Bytes Quality(const SimCard& card, bool channelBAlone);
    Reply Function(SimCard& card, State& s, uint8_t slot1, uint8_t sub, const Bytes& call);
    std::map<std::pair<const SimCard*, int>, State> cards_;
};

}  // namespace sim
