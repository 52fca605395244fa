#pragma once
// The simulated DVB to 8 x FM cards: two inputs whose services the card's
// scan lists per tuner (with the TS-IDs of both streams), the programme
// choices it receives recorded in order, plain answers to the reads of the
// programme settings, RDS, options and levels, the RDS found in the
// received stream, the RDS writes and the RDS clock configuration. Installed
// for type 162 too, it answers the four-channel converter's RDS names per
// input (0x28) and the reception of its inputs (0x46).
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/HeadEnd.h"

namespace sim {

class FmTentrixCard : public CardFamily {
public:
    static std::shared_ptr<FmTentrixCard> Install(HeadEnd& headEnd,
                                                  std::initializer_list<int> types = {128, 130, 131, 132, 162, 220, 221});

    struct Service {
        uint16_t id = 0;
        std::string name;
        uint8_t scanByte = 0;
    };

    struct State {
        std::vector<Service> tunerA, tunerB;
        uint16_t tsIdA = 0, tsIdB = 0;
        bool withTsIds = true;      // the scan status carries the two TS-IDs
        int pollsBeforeFound = 0;   // status reads after a scan start that still report nothing
        bool nothingFound = false;
        bool scanning = false;
        int polls = 0;
        std::vector<Bytes> choices;   // data of each programme choice (0x03)
        Bytes levels = Bytes(8, 40);
        // RDS of the received stream (0x28): presence flags per programme
        // and the PS name type 162 reports.
        uint8_t rdsFlags = 0;
        std::string rdsPsName;
        std::vector<Bytes> rdsWrites;   // data of each RDS write (0x30)
        // The RDS clock (0xA2/0xA3): CT byte (bit 7 after a synchronisation),
        // the date as MJD and the BCD time of the last synchronisation.
        uint8_t ctByte = 0;
        uint16_t ctMjd = 0;
        uint8_t ctHours = 0, ctMinutes = 0;
        // The four-channel FM converter: the RDS programme name each input
        // receives (empty: none), and the reception of each input.
        std::array<std::string, 4> rdsNames{};
        struct Reception {
            uint8_t flags = 0;   // bit 0 locked, 1 pilot, 2 soft mute, 3 RDS
            uint8_t level = 0, sn = 0;
            int8_t offset = 0;
            uint8_t blend = 0, rdsErrors = 0;
        };
        std::array<Reception, 4> reception{};
        bool qualityFails = false;   // 0x46 answered "card not answering"
        int qualityPolls = 0;
    };
    State& StateOf(const SimCard& card) { return cards_[&card]; }

    Reply Command(SimCard& card, const Request& rq) override;

private:
    std::map<const SimCard*, State> cards_;
};

}  // namespace sim
