/*
 * Simulates cards that exchange their settings as XML text in checksummed blocks. Command checks
 * each incoming block and passes its text to Block, which gathers text until a closing read or
 * write tag arrives. TakeDocument then either stores the sections of a write or composes the
 * answer to a read, and Chunk hands that answer out piece by piece through Record, which appends
 * the checksum. The Script functions fill the same section map that write documents fill, so a
 * read finds scripted and written content alike. Sections are keyed by their complete opening
 * line, so a script and a request must spell it identically.
 */
#include "sim/XmlTransmodulatorCard.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/sys/Clock.h"

namespace sim {

namespace {

// Counts answer text only. The slot byte and four checksum bytes come on top, so a full reply
// carries 133 data bytes.
constexpr size_t kChunkSize = 128;

// The view runs from the last opening bracket to the end of the text, including a trailing line
// break, so callers compare only its start. It points into text and is valid only until that
// string changes.
std::string_view LastTag(const std::string& text) {
    const size_t lt = text.rfind('<');
    return lt == std::string::npos ? std::string_view() : std::string_view(text).substr(lt);
}

// The value goes in as it is, so free text must pass through Escaped first. Sections finds a
// section's end by the closing tag with its line break, so that break must stay.
std::string Element(const std::string& name, const std::string& value) {
    return "<" + name + ">" + value + "</" + name + ">\n";
}

// The content must be empty or end in a line break, or the closing tag will not start its own
// line. Callers pass n counted from 1.
std::string Numbered(const std::string& name, size_t n, const std::string& content) {
    return "<" + name + " num=\"" + std::to_string(n) + "\">\n" + content + "</" + name + ">\n";
}

// Works character by character, so the ampersands it inserts are not escaped again. Quotes stay as
// they are, because the results are used as element content and not inside attributes.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string Prolog() { return "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"; }

// The sections of a document body: the opening line and the content up to
// the matching closing line.
std::vector<std::pair<std::string, std::string>> Sections(const std::string& doc, const std::string& root) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t pos = doc.find("<" + root + ">\n");
    if (pos == std::string::npos) return out;
    // Skips the root name, its two brackets and the line break, which is 7 characters for "read".
    pos += root.size() + 3;
    while (pos < doc.size()) {
        const size_t eol = doc.find('\n', pos);
        if (eol == std::string::npos) break;
        const std::string open = doc.substr(pos, eol - pos);
        // A closing tag here is normally that of the root and ends the scan, as does a blank line.
        if (open.size() < 2 || open[1] == '/') break;
        // The search position counts the leading bracket, hence the minus 1: with a space at
        // position 6, the name "input" is 5 characters long.
        const std::string name = open.substr(1, open.find_first_of(" >") - 1);
        const std::string close = "</" + name + ">\n";
        // Searching from the start of the next line lets an empty section match with empty
        // content. The first matching closing tag wins, so a section must not contain an element
        // of its own name.
        const size_t end = doc.find(close, eol + 1);
        if (end == std::string::npos) break;
        out.emplace_back(open, doc.substr(eol + 1, end - eol - 1));
        pos = end + close.size();
    }
    return out;
}

// The content of a "streaminfo" section: the stream's ids and its services.
std::string StreamInfo(uint16_t tsId, uint16_t onId, const std::vector<XmlTransmodulatorCard::Service>& services) {
    // The ids must precede the services, because TakeDocument cuts the content at the first
    // service to imitate a card that has only just tuned.
    std::string content = Element("ts_id", std::to_string(tsId)) + Element("on_id", std::to_string(onId));
    for (size_t k = 0; k < services.size(); ++k) {
        const XmlTransmodulatorCard::Service& s = services[k];
        std::string serv = Element("serv_id", std::to_string(s.sid)) + Element("serv_name", Escaped(s.name)) +
                           Element("serv_type", s.tv ? "tv" : "radio") +
                           Element("serv_scrambled", s.scrambled ? "yes" : "no");
        for (size_t j = 0; j < s.audios.size(); ++j) {
            const XmlTransmodulatorCard::Audio& a = s.audios[j];
            std::string audio = Element("aud_type", a.type) + Element("aud_pid", std::to_string(a.pid));
            if (!a.lang.empty()) audio += Element("aud_lang", a.lang);
            serv += Numbered("audio", j + 1, audio);
        }
        for (size_t j = 0; j < s.subtitles.size(); ++j) serv += Numbered("subtitle", j + 1, Element("sub_lang", s.subtitles[j]));
        content += Numbered("serv", k + 1, serv);
    }
    return content;
}

}  // namespace

// The common reflected CRC-32: starts with all ones and inverts the result. The text "123456789"
// gives 0xCBF43926 and empty input gives 0.
uint32_t SimCrc32(const uint8_t* data, size_t length) {
    uint32_t crc = 0xFFFFFFFF;
    for (size_t i = 0; i < length; ++i) {
        crc ^= data[i];
        // The subtraction yields all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

std::shared_ptr<XmlTransmodulatorCard> XmlTransmodulatorCard::Install(HeadEnd& headEnd) {
    auto family = std::make_shared<XmlTransmodulatorCard>(headEnd);
    // This list must agree with IsXmlCard, whose types InstallUnitCards leaves out of its own
    // loop. One object serves them all, and State keeps the cards apart by address and slot.
    headEnd.SetCardFamily({198, 199, 200, 201, 202, 203, 204, 205, 206}, family);
    return family;
}

void XmlTransmodulatorCard::ScriptStreamInfo(uint8_t address, int slot, int input, uint16_t tsId, uint16_t onId,
                                             const std::vector<Service>& services, int emptyPolls) {
    CardState& state = State(address, slot);
    // Inputs count from 0 in the call and from 1 in the section key, so input 0 is stored under
    // num 1.
    state.sections["<streaminfo num=\"" + std::to_string(input + 1) + "\">"] = StreamInfo(tsId, onId, services);
    // That many reads of this input will answer with the ids alone before the services appear.
    state.emptyStreamPolls[static_cast<size_t>(input)] = emptyPolls;
}

void XmlTransmodulatorCard::ScriptDecoderInfo(uint8_t address, int slot, int output, uint32_t errorFlags,
                                              const std::string& date, const std::string& time,
                                              const std::string& syncDate, const std::string& syncTime) {
    std::string content = Element("status", std::to_string(errorFlags));
    // The date alone decides whether the pair is written. Without it there is no element for
    // WithClock to fill in.
    if (!date.empty()) content += Element("date_act", date) + Element("time_act", time);
    if (!syncDate.empty()) content += Element("date_last_sync", syncDate) + Element("time_last_sync", syncTime);
    State(address, slot).sections["<decoder_info num=\"" + std::to_string(output + 1) + "\">"] = content;
}

void XmlTransmodulatorCard::ScriptDecoder(uint8_t address, int slot, int output, int input, uint16_t sid,
                                          const std::string& serviceName, const std::string& audioMode) {
    // The output is raised by one for the key, while the input number is written exactly as
    // passed.
    State(address, slot).sections["<decoder num=\"" + std::to_string(output + 1) + "\">"] =
        Element("input_sel", std::to_string(input)) + Element("mode", "auto") + Element("audio_mode", audioMode) +
        Element("serv_name", Escaped(serviceName)) + Element("sid", std::to_string(sid));
}

void XmlTransmodulatorCard::ScriptCamInfo(uint8_t address, int slot, const Cam& a, const Cam& b) {
    std::string cams;
    const Cam* both[2] = {&a, &b};
    for (size_t k = 0; k < 2; ++k) {
        const Cam& c = *both[k];
        std::string cam = Element("installed", c.installed ? "1" : "0");
        if (!c.moduleName.empty()) cam += Element("module_name", Escaped(c.moduleName));
        cam += Element("status", c.running ? "running" : "stopped");
        cams += Numbered("cam", k + 1, cam);
    }
    // The outer status element wraps both modules, and each module holds a status of its own. The
    // section ends at its cam_info tag, so this nesting does not disturb Sections.
    State(address, slot).sections["<cam_info>"] = "<status>\n" + cams + "</status>\n";
}

void XmlTransmodulatorCard::ScriptHardwareInfo(uint8_t address, int slot, bool ciInterface, bool ac3Decoder) {
    State(address, slot).sections["<hardware_info>"] =
        Element("ci_interface", ciInterface ? "yes" : "no") + Element("decoder", ac3Decoder ? "h61_ac3" : "h61");
}

void XmlTransmodulatorCard::ScriptModulator(uint8_t address, int slot, int output, const std::string& pictureCarrier) {
    // The sound carriers of the B/G standard with A2 (5.5 and 5.7421875 MHz),
    // which the card puts out for stereo and for two languages alike.
    std::string content = Element("rf_on", "on");
    const char* const carriers[2][3] = {{"audio1", "5.5000000", "-13.0"}, {"audio2", "5.7421875", "-20.0"}};
    for (const auto& [prefix, frequency, level] : carriers) {
        // A std::string is needed here so that the plus signs below join text.
        const std::string p = prefix;
        content += Element(p + "_modulation", "0") + Element(p + "_carrier_frequency", frequency) +
                   Element(p + "_carrier_level", level) + Element(p + "_deviation", "0.0");
    }
    content += Element("audio_dual_mode", "normal") + Element("picture_carrier_frequency", pictureCarrier);
    State(address, slot).sections["<modulator num=\"" + std::to_string(output + 1) + "\">"] = content;
}

// TunedCarrier later reads in_on, freq, symrate and search_mode back out of this section, so their
// names and number formats must match what it parses.
void XmlTransmodulatorCard::ScriptSatInput(uint8_t address, int slot, int input, const SatInput& in) {
    std::string content = Element("in_on", "on");
    if (in.cardInput > 0)
        content += Element("card_connect_info", std::to_string(in.satInput)) +
                   Element("card_in_sel", std::to_string(in.cardInput));
    content += Element("in_num", std::to_string(in.satInput)) + Element("tp_name", Escaped(in.name)) +
               Element("freq", std::to_string(in.satIf)) +
               Element("symrate", std::to_string(in.symbolRate)) + Element("search_mode", in.searchMode) +
               Element("ts_id", std::to_string(in.tsId)) + Element("on_id", std::to_string(in.onId));
    State(address, slot).sections["<input num=\"" + std::to_string(input + 1) + "\">"] = content;
}

Reply XmlTransmodulatorCard::Command(SimCard& card, const Request& rq) {
    const uint8_t slot1 = rq.data.empty() ? 0 : rq.data[0];
    if (rq.command == 0x03 || rq.command == 0xE8) {
        // The base family handles the command first. If it reports an error, the busy state stays
        // untouched.
        Reply reply = CardFamily::Command(card, rq);
        if (reply.status != 0) return reply;
        CardState& state = State(rq.address, slot1 - 1);
        if (rq.command == 0x03) {
            // A write starts two independent busy conditions, a number of status reads and a time
            // span. The card reports busy while either one lasts.
            state.busyReads = busyReadsAfterWrite;
            state.busySince = sys::GetTickCount();
            state.busyTimed = busyMsAfterWrite > 0;
            return reply;
        }
        bool starting = false;
        // With a count of 2 and no time span, the first two reads after a write show the busy bit
        // and the third does not. Reads use up the count even while the time span is running.
        if (state.busyReads > 0) {
            --state.busyReads;
            starting = true;
        }
        if (state.busyTimed) {
            if (sys::GetTickCount() - state.busySince < busyMsAfterWrite)
                starting = true;
            else
                state.busyTimed = false;
        }
        if (starting)
            for (size_t i = 1; i < reply.data.size(); ++i) reply.data[i] |= 0x04;
        return reply;
    }
    if (rq.command != 0x05) return CardFamily::Command(card, rq);
    CardState& state = State(rq.address, slot1 - 1);
    // TunedCarrier receives only the state, yet needs the card type to judge whether the card
    // locks.
    state.type = card.type;
    // Adds one entry per received block, including blocks refused below, so the list follows the
    // speed register over a whole transfer.
    if (BaseUnit* unit = headEnd_.Unit(rq.address)) state.speedCodes.push_back(unit->Register(0xF0)[0]);
    // Drops the slot byte; the minimum keeps the iterator in range when the request has no data.
    // The block is recorded before any check, so refused blocks are listed too.
    card.blocks.emplace_back(rq.data.begin() + std::min<size_t>(1, rq.data.size()), rq.data.end());

    const Bytes& block = card.blocks.back();
    if (block.size() < 4) return Record(slot1, std::string(1, static_cast<char>(refusal)));
    const size_t count = block.size() - 4;
    uint32_t crc = 0;
    // The checksum is the last four bytes, high byte first, as in Record: 12 34 56 78 reads as
    // 0x12345678.
    for (size_t i = 0; i < 4; ++i) crc = (crc << 8) | block[count + i];
    // A damaged block is refused before its text reaches Block, so the gathered document is
    // unchanged and the sender can repeat the block.
    if (SimCrc32(block.data(), count) != crc) return Record(slot1, std::string(1, static_cast<char>(refusal)));
    return Block(state, slot1, Bytes(block.begin(), block.begin() + static_cast<long>(count)));
}

Reply XmlTransmodulatorCard::Block(CardState& state, uint8_t slot1, const Bytes& text) {
    // A single byte 0 or 1 polls for the next block of the answer or the last one again.
    if (text.size() == 1 && text[0] <= 1) return Chunk(state, slot1, text[0] == 1);
    // Polls have already returned above, so they do not use up refusals. A refused block is not
    // appended either, so it can be sent again.
    if (refuseBlocks > 0) {
        --refuseBlocks;
        return Record(slot1, std::string(1, static_cast<char>(refusal)));
    }
    // A document that starts again replaces what came of the last one.
    if (text.size() >= 5 && std::string(text.begin(), text.begin() + 5) == "<?xml") state.incoming.clear();
    state.incoming.append(text.begin(), text.end());
    const std::string_view last = LastTag(state.incoming);
    // The check covers all text gathered so far, so a closing tag split across two blocks is still
    // recognised. A single zero byte accepts the block and leaves the document open.
    if (last.substr(0, 7) != "</read>" && last.substr(0, 8) != "</write>") return Record(slot1, std::string(1, '\0'));
    TakeDocument(state);
    // A write leaves no answer and is acknowledged with a zero byte, while a read returns its
    // first chunk right away.
    if (state.answer.empty()) return Record(slot1, std::string(1, '\0'));
    return Chunk(state, slot1, false);
}

namespace {

// The decoder information with the card's time base replaced by the clock's
// date and time, where it names one.
std::string WithClock(std::string content, const LocalDateTime& now) {
    char date[16], time[8];
    std::snprintf(date, sizeof date, "%02d.%02d.%04d", now.day, now.month, now.year);
    std::snprintf(time, sizeof time, "%02d:%02d", now.hour, now.minute);
    for (const auto& [tag, value] : {std::pair<std::string, std::string>{"date_act", date}, {"time_act", time}}) {
        const std::string open = "<" + tag + ">", close = "</" + tag + ">";
        const size_t from = content.find(open);
        const size_t to = content.find(close);
        // The order check keeps the length below from wrapping around when the closing tag comes
        // first.
        if (from == std::string::npos || to == std::string::npos || to < from) continue;
        content.replace(from + open.size(), to - from - open.size(), value);
    }
    return content;
}

}  // namespace

void XmlTransmodulatorCard::TakeDocument(CardState& state) {
    // Takes the text and leaves the buffer empty, ready for the next document.
    const std::string doc = std::exchange(state.incoming, std::string());
    state.documents.push_back(doc);
    state.answer.clear();
    // The offsets belong to the old answer and must restart with the new one, or Chunk would begin
    // in the middle.
    state.answerSent = state.lastChunkFrom = state.lastChunkSize = 0;
    if (doc.find("<write>\n") != std::string::npos) {
        // Replaces each named section as a whole without merging elements; sections the document
        // does not name keep their content. If one appears twice, the later one stays.
        for (const auto& [open, content] : Sections(doc, "write")) state.sections[open] = content;
        return;
    }
    std::string answer = Prolog() + "<read>\n";
    for (const auto& section : Sections(doc, "read")) {
        const std::string& open = section.first;
        const std::string name = open.substr(1, open.find_first_of(" >") - 1);
        // A section that was neither scripted nor written is created empty and answered with empty
        // content.
        std::string content = state.sections[open];
        if (name == "decoder_info" && clock) content = WithClock(content, clock->Now());
        if (name == "input_quality" && !carriers.empty())
            content = InputQuality(state, open.substr(open.find('"') + 1, open.rfind('"') - open.find('"') - 1));
        if (name == "streaminfo") {
            // The number after the quote counts from 1. Without a usable number the result wraps
            // to a huge index, which the range check below rejects.
            const size_t input = static_cast<size_t>(std::atoi(open.c_str() + open.find('"') + 1) - 1);
            // As soon as one carrier has a stream, the carriers decide for all inputs. An input
            // tuned to none of them answers with both ids 0 and no services, whatever was
            // scripted.
            if (std::any_of(carriers.begin(), carriers.end(), [](const Carrier& c) { return c.stream.has_value(); })) {
                const Carrier* c = TunedCarrier(state, std::to_string(input + 1));
                content = c && c->stream ? StreamInfo(c->stream->tsId, c->stream->onId, c->stream->services)
                                         : StreamInfo(0, 0, {});
            }
            if (input < 4) {
                ++state.streamInfoReads[input];
                // A card that has just tuned names its stream before it lists services.
                if (state.emptyStreamPolls[input] > 0) {
                    --state.emptyStreamPolls[input];
                    // The space in the search text separates a numbered service from elements such
                    // as serv_id. If there is no service, the whole content is kept.
                    content = content.substr(0, content.find("<serv "));
                }
            }
        }
        answer += open + "\n" + content + "</" + name + ">\n";
    }
    state.answer = answer + "</read>\n";
}

const XmlTransmodulatorCard::Carrier* XmlTransmodulatorCard::TunedCarrier(CardState& state,
                                                                          const std::string& number) const {
    // An input without a section gets an empty one here, fails the in_on check and counts as not
    // tuned.
    const std::string& input = state.sections["<input num=\"" + number + "\">"];
    auto value = [&](const std::string& tag) {
        const size_t from = input.find("<" + tag + ">");
        if (from == std::string::npos) return std::string();
        // Skips the tag name and its two brackets; the value ends at the next opening bracket.
        const size_t at = from + tag.size() + 2;
        return input.substr(at, input.find('<', at) - at);
    };
    if (value("in_on") != "on") return nullptr;
    const int satIf = std::atoi(value("freq").c_str());
    // The section names the rate in 0.001 MS/s, the carrier in kS/s: the same number.
    const long symbolRate = std::atol(value("symrate").c_str());
    const SearchMode mode = XmlSearchMode(value("search_mode"));
    // Frequency and symbol rate must match exactly, and the card type must be able to lock in the
    // chosen search mode. The first matching carrier wins.
    const auto c = std::find_if(carriers.begin(), carriers.end(), [&](const Carrier& c) {
        return c.satIf == satIf && c.measured.symbolRateKs == symbolRate && LocksOn(state.type, mode, c.measured);
    });
    // The pointer leads into carriers and holds only while that list is unchanged.
    return c == carriers.end() ? nullptr : &*c;
}

std::string XmlTransmodulatorCard::InputQuality(CardState& state, const std::string& number) const {
    const Carrier* c = TunedCarrier(state, number);
    // An input that is not tuned passes null, leaving InputQualitySection to describe the missing
    // signal.
    return InputQualitySection(c ? &c->measured : nullptr);
}

// An answer of 300 bytes goes out as 128, 128 and 44, and further polls return empty text. A
// repeat sends the last piece again without moving on, so a reader can recover from a damaged
// reply.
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
    // The checksum covers the text but not the slot byte in front of it.
    uint32_t crc = SimCrc32(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // Lets a set number of replies through before damaging any: a skip of 2 with 1 corrupt answer
    // spoils only the third. Acknowledgements and refusals count as well, since they also pass
    // through here.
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
