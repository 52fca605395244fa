#pragma once
// The card families a whole unit holds, as unit read and unit and system
// programming meet them: transport-stream and table cards, the
// transmodulators with their XML documents, and every other card, which
// keeps what its card functions write and answers it to the matching reads.
#include <memory>

#include "sim/HeadEnd.h"
#include "sim/StreamCard.h"
#include "sim/XmlTransmodulatorCard.h"

namespace sim {

struct UnitCards {
    std::shared_ptr<StreamCard> stream;          // transport-stream and table cards
    std::shared_ptr<StreamCard> parameters;      // analogue, DVB-to-PAL and A/V cards
    std::shared_ptr<StreamCard> fm;              // FM converters, whose programmes are numbered
    std::shared_ptr<XmlTransmodulatorCard> xml;  // types 198-206

    // The family that answers for a card type.
    StreamCard& Family(int type) const;
    // Fixed answer of a card function for one card (first data byte index, -1 any).
    void Answer(const SimCard& card, int subCommand, const Bytes& data, int index = -1) const;
    // Inserts a card that answers its level block before anything was written to it.
    SimCard& Insert(BaseUnit& unit, int slot, int type) const;
};

// The head end's own lists of the families: the card types that keep
// transport-stream or table data, the transmodulators with XML documents and
// the FM converters with numbered programmes.
bool IsStreamCard(int type);
bool IsXmlCard(int type);
bool IsFmCard(int type);

// Every card type of the head end is answered by one of the families from now on.
UnitCards InstallUnitCards(HeadEnd& headEnd);

}  // namespace sim
