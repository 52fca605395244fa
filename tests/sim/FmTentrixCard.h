#pragma once
// The simulated DVB to 8 x FM cards: two inputs whose services the card's
// scan lists per tuner (with the TS-IDs of both streams), the programme
// choices it receives recorded in order, and plain answers to the reads of
// the programme settings, RDS, options and levels.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/HeadEnd.h"

namespace sim {

class FmTentrixCard : public CardFamily {
public:
    static std::shared_ptr<FmTentrixCard> Install(HeadEnd& headEnd,
                                                  std::initializer_list<int> types = {128, 130, 131, 132, 220, 221});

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
    };
    State& StateOf(const SimCard& card) { return cards_[&card]; }

    Reply Command(SimCard& card, const Request& rq) override;

private:
    std::map<const SimCard*, State> cards_;
};

}  // namespace sim
