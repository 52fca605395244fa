#include "sim/UnitReadProgramCards.h"

namespace sim {

bool IsStreamCard(int t) {
    return t == 98 || t == 110 || t == 111 || t == 112 || t == 114 || t == 115 || t == 117 || t == 118 ||
           (t >= 120 && t <= 123) || (t >= 144 && t <= 156) || (t >= 192 && t <= 196) || t == 208 || t == 242 ||
           (t >= 244 && t <= 252);
}

bool IsXmlCard(int t) { return t >= 198 && t <= 206; }
bool IsFmCard(int t) { return t == 128 || (t >= 130 && t <= 132) || t == 162 || t == 220 || t == 221; }

UnitCards InstallUnitCards(HeadEnd& headEnd) {
    UnitCards cards;
    cards.stream = std::make_shared<StreamCard>();
    // Decoder PIDs of both channels, the channel parameter words, the CA
    // descriptor with the lock information and the NIT settings.
    for (auto [w, r] : {std::pair{17, 16}, {34, 33}, {67, 68}, {53, 54}}) cards.stream->Learn(uint8_t(w), uint8_t(r), false);
    cards.stream->Learn(19, 18, true);

    cards.parameters = std::make_shared<StreamCard>();
    // PAL options, ext8, the parameter blocks, the sound block, A/V and RDS
    // settings and the CA descriptor.
    for (auto [w, r] : {std::pair{0x21, 0x20}, {0xA1, 0xA0}, {0x11, 0x12}, {0x91, 0x92}, {0x23, 0x22}, {0x25, 0x24},
                        {0xAB, 0xAA}, {0xB2, 0xB0}, {0xB3, 0xB1}, {0x43, 0x44}})
        cards.parameters->Learn(uint8_t(w), uint8_t(r), false);

    cards.fm = std::make_shared<StreamCard>();
    // Output entries and time signal once a card, the rest per programme.
    for (auto [w, r] : {std::pair{0x01, 0x00}, {0xA3, 0xA2}, {0x43, 0x44}}) cards.fm->Learn(uint8_t(w), uint8_t(r), false);
    for (auto [w, r] : {std::pair{0x03, 0x04}, {0x23, 0x22}, {0x27, 0x26}}) cards.fm->Learn(uint8_t(w), uint8_t(r), true);

    for (int t = 1; t < 256; ++t) {
        if (IsXmlCard(t)) continue;
        headEnd.SetCardFamily({t}, IsStreamCard(t) ? cards.stream : IsFmCard(t) ? cards.fm : cards.parameters);
    }
    cards.xml = XmlTransmodulatorCard::Install(headEnd);
    return cards;
}

StreamCard& UnitCards::Family(int type) const {
    return IsStreamCard(type) ? *stream : IsFmCard(type) ? *fm : *parameters;
}

void UnitCards::Answer(const SimCard& card, int subCommand, const Bytes& data, int index) const {
    Family(card.type).State(card).answers[{subCommand, index}] = data;
}

}  // namespace sim

namespace sim {

SimCard& UnitCards::Insert(BaseUnit& unit, int slot, int type) const {
    SimCard& card = unit.InsertCard(slot, static_cast<uint8_t>(type));
    if (!IsXmlCard(type)) Family(type).State(card).learned[{0xA4, -1}] = Bytes(10, 0x10);
    return card;
}

}  // namespace sim
