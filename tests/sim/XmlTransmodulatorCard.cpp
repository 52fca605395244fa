#include "sim/XmlTransmodulatorCard.h"

#include <algorithm>

namespace sim {

namespace {

constexpr size_t kChunkSize = 128;

std::string_view LastTag(const std::string& text) {
    const size_t lt = text.rfind('<');
    return lt == std::string::npos ? std::string_view() : std::string_view(text).substr(lt);
}

std::string Prolog() { return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"; }

// The sections of a document body: the opening line and the content up to
// the matching closing line.
std::vector<std::pair<std::string, std::string>> Sections(const std::string& doc, const std::string& root) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t pos = doc.find("<" + root + ">\n");
    if (pos == std::string::npos) return out;
    pos += root.size() + 3;
    while (pos < doc.size()) {
        const size_t eol = doc.find('\n', pos);
        if (eol == std::string::npos) break;
        const std::string open = doc.substr(pos, eol - pos);
        if (open.size() < 2 || open[1] == '/') break;
        const std::string name = open.substr(1, open.find_first_of(" >") - 1);
        const std::string close = "</" + name + ">\n";
        const size_t end = doc.find(close, eol + 1);
        if (end == std::string::npos) break;
        out.emplace_back(open, doc.substr(eol + 1, end - eol - 1));
        pos = end + close.size();
    }
    return out;
}

}  // namespace

uint32_t SimCrc32(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

std::shared_ptr<XmlTransmodulatorCard> XmlTransmodulatorCard::Install(HeadEnd& headEnd) {
    auto family = std::make_shared<XmlTransmodulatorCard>(headEnd);
    headEnd.SetCardFamily({198, 199, 200, 201, 202, 203, 204, 205, 206}, family);
    return family;
}

Reply XmlTransmodulatorCard::Command(SimCard& card, const Request& rq) {
    if (rq.command != 0x05) return CardFamily::Command(card, rq);
    const uint8_t slot1 = rq.data.empty() ? 0 : rq.data[0];
    CardState& state = State(rq.address, slot1 - 1);
    if (BaseUnit* unit = headEnd_.Unit(rq.address)) state.speedCodes.push_back(unit->Register(0xF0)[0]);
    card.blocks.emplace_back(rq.data.begin() + std::min<size_t>(1, rq.data.size()), rq.data.end());

    const Bytes& block = card.blocks.back();
    if (block.size() < 4) return Record(slot1, std::string(1, static_cast<char>(refusal)));
    const size_t count = block.size() - 4;
    uint32_t crc = 0;
    for (size_t i = 0; i < 4; ++i) crc = (crc << 8) | block[count + i];
    if (SimCrc32(block.data(), count) != crc) return Record(slot1, std::string(1, static_cast<char>(refusal)));
    return Block(state, slot1, Bytes(block.begin(), block.begin() + static_cast<long>(count)));
}

Reply XmlTransmodulatorCard::Block(CardState& state, uint8_t slot1, const Bytes& text) {
    // A single byte 0 or 1 polls for the next block of the answer or the last one again.
    if (text.size() == 1 && text[0] <= 1) return Chunk(state, slot1, text[0] == 1);
    if (refuseBlocks > 0) {
        --refuseBlocks;
        return Record(slot1, std::string(1, static_cast<char>(refusal)));
    }
    // A document that starts again replaces what came of the last one.
    if (text.size() >= 5 && std::string(text.begin(), text.begin() + 5) == "<?xml") state.incoming.clear();
    state.incoming.append(text.begin(), text.end());
    const std::string_view last = LastTag(state.incoming);
    if (last.substr(0, 7) != "</read>" && last.substr(0, 8) != "</write>") return Record(slot1, std::string(1, '\0'));
    TakeDocument(state);
    if (state.answer.empty()) return Record(slot1, std::string(1, '\0'));
    return Chunk(state, slot1, false);
}

void XmlTransmodulatorCard::TakeDocument(CardState& state) {
    const std::string doc = std::exchange(state.incoming, std::string());
    state.documents.push_back(doc);
    state.answer.clear();
    state.answerSent = state.lastChunkFrom = state.lastChunkSize = 0;
    if (doc.find("<write>\n") != std::string::npos) {
        for (const auto& [open, content] : Sections(doc, "write")) state.sections[open] = content;
        return;
    }
    std::string answer = Prolog() + "<read>\n";
    for (const auto& [open, content] : Sections(doc, "read")) {
        const std::string name = open.substr(1, open.find_first_of(" >") - 1);
        answer += open + "\n" + state.sections[open] + "</" + name + ">\n";
    }
    state.answer = answer + "</read>\n";
}

Reply XmlTransmodulatorCard::Chunk(CardState& state, uint8_t slot1, bool repeat) {
    if (!repeat) {
        state.lastChunkFrom = state.answerSent;
        const size_t rest = state.answer.size() - std::min(state.answerSent, state.answer.size());
        state.lastChunkSize = std::min(kChunkSize, rest);
        state.answerSent += state.lastChunkSize;
    }
    return Record(slot1, state.answer.substr(state.lastChunkFrom, state.lastChunkSize));
}

Reply XmlTransmodulatorCard::Record(uint8_t slot1, const std::string& text) {
    Reply reply;
    reply.data.push_back(slot1);
    reply.data.insert(reply.data.end(), text.begin(), text.end());
    uint32_t crc = SimCrc32(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (corruptSkip > 0) {
        --corruptSkip;
    } else if (corruptAnswers > 0) {
        --corruptAnswers;
        crc ^= 1;
    }
    for (int i = 0; i < 4; ++i) reply.data.push_back(static_cast<uint8_t>(crc >> (24 - 8 * i)));
    return reply;
}

}  // namespace sim
