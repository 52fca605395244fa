/*
 * Translates one PlantStream into the form each simulated card or check expects, so that they all
 * describe the same services. The card input is scripted by ScriptStreamInput, and the PID list is
 * derived from that same input; the other functions walk the stream's services directly.
 */
#include "sim/PlantStreams.h"

#include "sim/ServiceFilterStreams.h"

namespace sim {

namespace {

using Service = StreamCard::CardState::Service;

bool Scrambled(const Service& s) { return !s.ecms.empty(); }
// MPEG sound, and AC-3 as the cards report it.
bool IsSound(uint8_t streamType) { return streamType == 0x03 || streamType == 0x04 || streamType == 0xF0; }
// The language list may be shorter than the stream list; components beyond its end get an empty
// language.
std::string LanguageOf(const Service& s, size_t i) { return i < s.languages.size() ? s.languages[i] : std::string(); }

}  // namespace

StreamCard::CardState::Input& ReceiveStream(StreamCard::CardState& card, int k, const PlantStream& stream) {
    return ScriptStreamInput(card, k, stream.tsId, stream.onId, stream.services, stream.emms, stream.kbit);
}

StreamCard::CardState::Input InputStream(const PlantStream& stream) {
    StreamCard::CardState scratch;
    // The input is copied out on return, since the scratch card it belongs to ends with this
    // function.
    return ReceiveStream(scratch, 1, stream);
}

std::vector<uint16_t> PidsOf(const PlantStream& stream) {
    std::vector<uint16_t> pids = InputStream(stream).pids;
    pids.pop_back();   // the stuffing
    return pids;
}

std::vector<XmlTransmodulatorCard::Service> XmlServices(const PlantStream& stream) {
    std::vector<XmlTransmodulatorCard::Service> out;
    for (const Service& s : stream.services) {
        // The fourth value is true for every service type except 2, the opposite sense of bit 0 in
        // Programmes.
        XmlTransmodulatorCard::Service x{s.serviceId, s.name, Scrambled(s), s.type != 2, {}, {}};
        // Types and PIDs are paired by index, so the shorter list sets the end. The mask keeps the
        // 13 PID bits: 0xE101 becomes 0x0101.
        for (size_t i = 0; i < s.streamTypes.size() && i < s.streamPids.size(); ++i)
            if (IsSound(s.streamTypes[i]))
                x.audios.push_back({LanguageOf(s, i), uint16_t(s.streamPids[i] & 0x1FFF), s.streamTypes[i] == 0xF0 ? "ac3" : "mpg"});
        out.push_back(std::move(x));
    }
    return out;
}

std::vector<DvbReceiverCard::Programme> Programmes(const PlantStream& stream) {
    std::vector<DvbReceiverCard::Programme> out;
    for (const Service& s : stream.services) {
        // Bit 0 marks service type 2 and bit 1 a scrambled service, so a scrambled service of type
        // 2 gets 0x03.
        DvbReceiverCard::Programme p{s.name, uint8_t((s.type == 2 ? 0x01 : 0) | (Scrambled(s) ? 0x02 : 0)), {}, {}};
        for (size_t i = 0; i < s.streamTypes.size() && i < s.streamPids.size(); ++i)
            if (IsSound(s.streamTypes[i])) p.audio.push_back({uint16_t(s.streamPids[i] & 0x1FFF), LanguageOf(s, i)});
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<StreamCard::CardState::LiveService> LiveServices(const PlantStream& stream) {
    std::vector<StreamCard::CardState::LiveService> out;
    for (const Service& s : stream.services) {
        // The PMT and the PCR first, under the type of the first component.
        const uint8_t first = s.streamTypes.empty() ? 0 : s.streamTypes[0];
        // All components follow these two entries, not just sound, so a service with two
        // components lists four streams. Without components the type here is 0.
        StreamCard::CardState::LiveService live{s.serviceId, s.name, {{first, uint16_t(s.pmtPid)}, {first, uint16_t(s.pcrPid)}}};
        for (size_t i = 0; i < s.streamTypes.size() && i < s.streamPids.size(); ++i)
            live.streams.push_back({s.streamTypes[i], uint16_t(s.streamPids[i] & 0x1FFF)});
        out.push_back(std::move(live));
    }
    return out;
}

}  // namespace sim
