/*
 * Takes the XML text a card sends in answer and stores its values in the card, stream and status
 * records of the store and in a few online globals. ParseXmlAnswers checks unit and slot, parses
 * the text once and hands each requested section to ReadSection, which finds the element and calls
 * the matching AnswerReader method. A value missing from the text comes through as an empty
 * optional and in many places leaves the stored field as it was, while some fields fall back to
 * zero, blanks or a default code. Sections depend on each other through the stream record: Decoder
 * uses a mark left by Modulator, InputQuality the reception mode left by Input, and CamInfo the
 * service ids left by Decoder. The order in which sections are handled therefore matters.
 */
#include "bus/XmlAnswer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "bus/OnlineRecords.h"
#include "bus/XmlDom.h"
#include "bus/XmlText.h"
#include "model/Bcd.h"
#include "model/CardValueChecks.h"
#include "model/Store.h"
#include "platform/sys/Numbers.h"

// While this is null, a stream info section is passed over without storing anything. The reader
// only writes through the pointer, so the record must outlive the parsing.
StreamInfoRecord* g_streamInfoTarget = nullptr;
// Only bits 0x80 and 0x20 are written here, each only when the hardware answer carries its
// element. Otherwise the bit of an earlier answer stays, so a caller that changes cards has to
// reset the byte itself.
uint8_t g_cardHardwareFlags = 0;

namespace {

using T = TcOutputSettingsEntry;
using O = TcOutputEntry;

// An element that is present without text can give no value either, which is why DecoderAudio asks
// for the "lang" element itself before it decides.
std::optional<QString> FirstText(const XmlNode& parent, const char* name) { return TextAt(FindChild(parent, name), 0); }

// A value's text as 8-bit text, cut to max bytes.
std::optional<std::string> Text(const XmlNode& parent, const char* name, size_t max) {
    const auto t = FirstText(parent, name);
    if (!t) return std::nullopt;
    std::string s = NarrowXmlText(*t);
    if (s.size() > max) s.resize(max);
    return s;
}

// A text the card sends escaped and in UTF-8.
std::optional<std::string> Decoded(const XmlNode& parent, const char* name, size_t max) {
    // Up to 259 raw bytes are read first, because escapes and UTF-8 sequences take more room than
    // the characters they stand for. The limit max then counts decoded bytes, so cutting earlier
    // would shorten the text and could split an escape.
    const auto t = Text(parent, name, 259);
    if (!t) return std::nullopt;
    std::string s = DecodeXmlText(*t);
    if (s.size() > max) s.resize(max);
    return s;
}

// The leading number of a text ("50.0" reads as 50); none without digits.
std::optional<long long> LeadingInteger(std::string_view s, int base = 10) {
    // std::from_chars accepts a leading minus but no plus, so the plus is taken off by hand. It
    // skips no blanks either: a text that starts with one gives no number.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long long v = 0;
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    // A number too large for long long ends here as well, through its error code, and is treated
    // like a missing one rather than being cut.
    if (ec != std::errc() || ptr == s.data()) return std::nullopt;
    return v;
}

std::optional<long long> Integer(const XmlNode& parent, const char* name, int base = 10) {
    const auto t = Text(parent, name, 259);
    return t ? LeadingInteger(*t, base) : std::nullopt;
}

// A finite decimal; "nan", "inf" and numbers beyond F leave the field as it was.
template <class F> std::optional<F> Decimal(const XmlNode& parent, const char* name) {
    const auto t = Text(parent, name, 259);
    return t ? sys::ParseLeadingDecimal<F>(*t) : std::nullopt;
}

void SetBit(uint32_t& value, uint32_t bit, bool on) { value = on ? (value | bit) : (value & ~bit); }
void SetFlag(uint8_t& value, uint8_t bit, bool on) {
    value = static_cast<uint8_t>(on ? (value | bit) : (value & ~bit));
}
template <class R> void SetBit8(R& record, size_t at, uint8_t bit, bool on) {
    const uint8_t v = record.U8(at);
    record.SetU8(at, static_cast<uint8_t>(on ? (v | bit) : (v & ~bit)));
}
template <class R> void SetBit16(R& record, size_t at, uint16_t bit, bool on) {
    const uint16_t v = record.U16(at);
    record.SetU16(at, static_cast<uint16_t>(on ? (v | bit) : (v & ~bit)));
}

// The child with num="number".
XmlNode NumberedChild(const XmlNode& parent, const char* name, int number) {
    const QString num = QString::number(number);
    return FindChildWithAttribute(parent, name, "num", &num);
}

// Calls f(child, k) for the children numbered 1, 2, ... up to the first
// missing number, at most max of them; returns how many there were.
template <class F> int ForEachNumbered(const XmlNode& parent, const char* name, int max, F f) {
    // The limit is tested before the lookup, so f never receives an index of max or more and can
    // write into a fixed array. A gap ends the count: children numbered 1, 2 and 4 give two calls,
    // with k = 0 and 1, and the result 2.
    int k = 0;
    for (XmlNode child; k < max && !(child = NumberedChild(parent, name, k + 1)).IsEmpty(); ++k) f(child, k);
    return k;
}

// Each slot has four consecutive entries, one per input or output: slot 2 with n = 1 gives 9. This
// is an entry number, not a byte offset, so callers multiply it by 4 for fields of 32 bits, here
// giving byte 36.
size_t StatusIndex(int slot, int n) { return static_cast<size_t>(slot * 4 + n); }

// A code by the first matching text, else the fallback.
struct Code {
    std::string_view text;
    int code;
};
// The comparison is exact, including upper and lower case. A missing text and an unknown one both
// end in the fallback, so a caller that wants to keep the old value must test for the text before
// calling.
template <size_t N> int CodeOf(const std::optional<std::string>& t, const Code (&codes)[N], int fallback) {
    if (t)
        for (const Code& c : codes)
            if (*t == c.text) return c.code;
    return fallback;
}

// A reader serves one section of one answer. card_ and stream_ refer straight into the store, so a
// write counts at once and nothing is rolled back if later values are missing. n_ counts from 0.
// For inputs and modulators, entries 0 and 1 have their basic fields in the card record, while
// entries 2 and 3 keep them in the stream record, which explains the many tests for n_ < 2.
class AnswerReader {
public:
    AnswerReader(int unit, int slot, int n)
        : unit_(unit), slot_(slot), n_(n), card_(Card(unit, slot)), stream_(CardStream(unit, slot)),
          type_(card_.U8(CardRecord::kCardType)) {}

    void Decoder(const XmlNode& s);
    void Input(const XmlNode& s);
    void Modulator(const XmlNode& s);
    void StreamInfo(const XmlNode& s, StreamInfoRecord& r);
    void InputQuality(const XmlNode& s);
    void DecoderInfo(const XmlNode& s);
    void CamInfo(const XmlNode& status);

private:
    void DecoderAudio(const XmlNode& s, int a);
    void Osd(const XmlNode& osd, uint32_t& flags);

    int unit_, slot_, n_;
    CardRecord& card_;
    CardStreamRecord& stream_;
    // Has to stay declared after card_: members are initialised in the order of declaration, and
    // this one is read from the card's record.
    int type_;
};

// Reads audio track a (0 or 1), numbered a + 1 in the XML. When the whole element is missing, only
// the language is blanked; type, PID and PID type keep their old values.
void AnswerReader::DecoderAudio(const XmlNode& s, int a) {
    const XmlNode audio = NumberedChild(s, "audio", a + 1);
    const TextField lang = a == 0 ? T::kAudio1Lang : T::kAudio2Lang;
    if (audio.IsEmpty()) {
        stream_.SetAnsi(TcSettingsText(n_, lang), "   ");
        return;
    }
    const size_t t = TcSettings(n_);
    // A language of blanks (manual PIDs of a program that names none) comes
    // back as an empty element: it stays three blanks.
    if (auto v = Text(audio, "lang", 3))
        stream_.SetAnsi(TcSettingsText(n_, lang), v->find_first_not_of(' ') == std::string::npos ? "   " : *v);
    else if (!FindChild(audio, "lang").IsEmpty())
        stream_.SetAnsi(TcSettingsText(n_, lang), "   ");
    if (auto v = Text(audio, "type", 3)) stream_.SetAnsi(TcSettingsText(n_, a == 0 ? T::kAudio1Type : T::kAudio2Type), *v);
    if (auto v = Integer(audio, "pid")) stream_.SetU16(t + (a == 0 ? T::kAudio1Pid : T::kAudio2Pid), static_cast<uint16_t>(*v));
    if (auto v = Text(audio, "pid_type", 3))
        stream_.SetAnsi(TcSettingsText(n_, a == 0 ? T::kAudio1PidType : T::kAudio2PidType), *v);
}

// Works on Decoder's copy of the flags and never stores them itself. The bits set here reach the
// record only through the write at the end of Decoder.
void AnswerReader::Osd(const XmlNode& osd, uint32_t& flags) {
    const size_t t = TcSettings(n_);
    if (auto v = Text(osd, "ena", 259)) {
        // "timer" sets both bits, since a timed display is also switched on. "on" sets the first
        // and clears the second, and any other text clears both.
        SetBit(flags, kDecOsdOn, *v == "timer" || *v == "on");
        SetBit(flags, kDecOsdTimer, *v == "timer");
    }
    // One clock source per card, kept with output 1.
    if (auto v = Integer(osd, "time_sync_source")) stream_.SetU8(TcSettings(0) + T::kTimeSyncSource, static_cast<uint8_t>(*v));
    if (auto v = Integer(osd, "period")) stream_.SetU16(t + T::kOsdPeriod, static_cast<uint16_t>(*v));
    if (auto v = Integer(osd, "duration")) stream_.SetU16(t + T::kOsdDuration, static_cast<uint16_t>(*v));
    // All or nothing: unless three numbers are read, the stored date stays whole. "24.12.2024"
    // becomes the bytes 24 and 12 followed by the 16-bit year 2024, four bytes from at onwards.
    // The numbers are not checked for being a real date.
    const auto date = [&](const char* name, size_t at) {
        const auto v = Text(osd, name, 259);
        int day = 0, month = 0, year = 0;
        if (v && std::sscanf(v->c_str(), "%d.%d.%d", &day, &month, &year) == 3) {
            stream_.SetU8(at, static_cast<uint8_t>(day));
            stream_.SetU8(at + 1, static_cast<uint8_t>(month));
            stream_.SetU16(at + 2, static_cast<uint16_t>(year));
        }
    };
    // Same rule as for the date, with two bytes: "6:30" is stored as 6 and 30, and a text without
    // both numbers changes nothing.
    const auto time = [&](const char* name, size_t at) {
        const auto v = Text(osd, name, 259);
        int hour = 0, minute = 0;
        if (v && std::sscanf(v->c_str(), "%d:%d", &hour, &minute) == 2) {
            stream_.SetU8(at, static_cast<uint8_t>(hour));
            stream_.SetU8(at + 1, static_cast<uint8_t>(minute));
        }
    };
    date("date_on", t + T::kOsdOnDate);
    time("time_on", t + T::kOsdOnTime);
    date("date_off", t + T::kOsdOffDate);
    time("time_off", t + T::kOsdOffTime);
    if (auto v = Decoded(osd, "text", 127)) stream_.SetAnsi(TcSettingsText(n_, T::kOsdText), *v);
    if (auto v = Text(osd, "error_text_ena", 259)) SetBit(flags, kDecErrorTextOn, *v == "on");
    if (auto v = Decoded(osd, "error_text", 127)) stream_.SetAnsi(TcSettingsText(n_, T::kErrorText), *v);
    if (auto v = Integer(osd, "error_time")) stream_.SetU16(t + T::kErrorTime, static_cast<uint16_t>(*v));
    if (auto v = Integer(osd, "dir")) stream_.SetU8(t + T::kOsdDirection, static_cast<uint8_t>(*v));
    // What is stored is the position in the five-entry table kOsdLines, not the line number the
    // card sends.
    if (auto v = Integer(osd, "y_pos_4_3"))
        stream_.SetU8(t + T::kOsdYPosition, static_cast<uint8_t>(FindCodeIndex(static_cast<uint32_t>(*v), kOsdLines, 5)));
    // The text is hexadecimal, with the alpha value in the lowest byte and the colour above it:
    // "8040C0FF" splits into colour 8040C0 and alpha FF. Both are stored as table positions. The
    // alpha table is a parameter because text, background and border each have their own, while
    // the nine colours are shared.
    const auto colour = [&](const char* name, size_t colourAt, size_t alphaAt, const uint32_t (&alphas)[5]) {
        const auto v = Integer(osd, name, 16);
        if (!v) return;
        const auto value = static_cast<uint32_t>(*v);
        stream_.SetU8(colourAt, static_cast<uint8_t>(FindCodeIndex(value >> 8, kOsdColours, 9)));
        stream_.SetU8(alphaAt, static_cast<uint8_t>(FindCodeIndex(value & 0xFF, alphas, 5)));
    };
    colour("txt_color", t + T::kOsdTextColour, t + T::kOsdTextAlpha, kOsdTextAlphas);
    colour("bkg_color", t + T::kOsdBackgroundColour, t + T::kOsdBackgroundAlpha, kOsdBackgroundAlphas);
    colour("brd_color", t + T::kOsdBorderColour, t + T::kOsdBorderAlpha, kOsdBorderAlphas);
    if (auto v = Integer(osd, "brd_thickn")) stream_.SetU8(t + T::kOsdBorderThickness, static_cast<uint8_t>(*v));
    if (auto v = Integer(osd, "speed")) stream_.SetU8(t + T::kOsdSpeed, static_cast<uint8_t>(*v));
}

void AnswerReader::Decoder(const XmlNode& s) {
    const size_t t = TcSettings(n_), o = TcOutput(n_);
    // All flag changes of this answer, those made in Osd included, gather in this copy and are
    // stored once at the end. Code that changed the stored flags in between would have its change
    // overwritten.
    uint32_t flags = stream_.U32(t + T::kDecoderFlags);

    // The mask keeps the value inside its three bits, so an input_sel of 9 is stored as 1 and
    // cannot spill into neighbouring flags.
    if (auto v = Integer(s, "input_sel"))
        flags = (flags & ~(7u << kDecInputSelectShift)) | ((static_cast<uint32_t>(*v) & 7) << kDecInputSelectShift);
    if (auto v = Integer(s, "cam_sel"))
        flags = (flags & ~(3u << kDecCamSelectShift)) | ((static_cast<uint32_t>(*v) & 3) << kDecCamSelectShift);
    if (auto v = Text(s, "mode", 259)) SetBit(flags, kDecPidMode, *v == "pid");

    // A "switched" mark that the modulator answer of this output left turns dual into 3.
    uint8_t mode = stream_.U8(o + O::kAudioMode) & 0x80;
    static constexpr Code kAudioModes[] = {{"stereo", 1}, {"dual", 2}, {"auto", 4}, {"2pid_fixed", 5}, {"2pid_auto", 6}};
    // The low bits start from zero, so a missing or unknown audio_mode stores 0 and not the former
    // mode. Only the mark in bit 7 was carried over from the record.
    mode = static_cast<uint8_t>(mode | CodeOf(Text(s, "audio_mode", 20), kAudioModes, 0));
    // With the mark set, "dual" gives 0x82 and becomes 3, whereas "stereo" gives 0x81 and ends as
    // 1. This works only if the modulator answer of the same output was stored before this one.
    if ((mode & 7) == 2 && (mode & 0x80)) mode = 3;
    // Bit 7 is dropped here, so the mark serves a single decoder answer. A later "dual" becomes 3
    // again only after another modulator answer has renewed the mark.
    stream_.SetU8(o + O::kAudioMode, mode & 0x7F);

    if (auto v = Decoded(s, "serv_name", 20)) stream_.SetAnsi(TcSettingsText(n_, T::kServiceName), *v);
    if (auto v = Integer(s, "sid")) stream_.SetU16(t + T::kServiceId, static_cast<uint16_t>(*v));
    if (auto v = Integer(s, "pcr")) stream_.SetU16(t + T::kPcrPid, static_cast<uint16_t>(*v));

    const XmlNode video = FindChild(s, "video");
    if (auto v = Integer(video, "pid")) stream_.SetU16(t + T::kVideoPid, static_cast<uint16_t>(*v));
    if (auto v = Text(video, "pid_type", 5)) stream_.SetAnsi(TcSettingsText(n_, T::kVideoPidType), *v);
    // The norm goes to the output entry and not to the settings entry that holds the other video
    // values. Any text other than "secam" counts as 0.
    if (auto v = Text(video, "norm", 259)) stream_.SetU8(o + O::kNorm, *v == "secam" ? 1 : 0);

    DecoderAudio(s, 0);
    DecoderAudio(s, 1);

    const XmlNode teletext = FindChild(s, "teletext");
    if (auto v = Text(teletext, "ena", 259)) SetBit(flags, kDecTeletextOn, *v == "on");
    if (auto v = Integer(teletext, "pid")) stream_.SetU16(t + T::kTeletextPid, static_cast<uint16_t>(*v));
    const XmlNode subtitle = FindChild(s, "subtitle");
    if (auto v = Text(subtitle, "ena", 259)) SetBit(flags, kDecSubtitlesOn, *v == "on");
    if (auto v = Text(subtitle, "lang", 3)) stream_.SetAnsi(TcSettingsText(n_, T::kSubtitleLang), *v);

    // One byte holds two settings, the wss mode in the low half and the conversion in the high
    // half. Each is replaced separately, so an answer with only one of them keeps the other.
    uint8_t aspect = stream_.U8(t + T::kAspectModes);
    if (auto v = Text(FindChild(s, "wss"), "mode", 259)) {
        const char c = v->empty() ? '\0' : (*v)[0];
        // Only the first character decides, and an empty or unknown text gives 0. The codes are
        // stored values, so their numbers must not be rearranged.
        const int wss = c == '1' || c == 'c' ? 3 : c == '4' ? 2 : c == 'd' ? 1 : c == 'o' ? 4 : 0;
        aspect = static_cast<uint8_t>((aspect & 0xF0) | wss);
    }
    if (auto v = Text(FindChild(s, "conv"), "mode", 259)) {
        // Here the second character decides. The length test covers texts of fewer than two
        // characters, which give 0 like an unknown one.
        const char c = v->size() > 1 ? (*v)[1] : '\0';
        const int conversion = c == '4' ? 1 : c == 'n' ? 2 : 0;
        aspect = static_cast<uint8_t>((aspect & 0x0F) | (conversion << 4));
    }
    stream_.SetU8(t + T::kAspectModes, aspect);
    // Unlike the fields around it, a missing quality is stored as 0 and does not keep its old
    // value.
    stream_.SetU8(t + T::kDecoderQuality, static_cast<uint8_t>(Integer(s, "quality").value_or(0)));

    const XmlNode vps = FindChild(s, "vps");
    if (auto v = Text(vps, "ena", 259)) SetBit(flags, kDecVpsOn, *v == "on");
    if (auto v = Text(vps, "mode", 259)) SetBit(flags, kDecVpsManual, *v == "man");
    if (auto v = Integer(vps, "cni")) stream_.SetU16(t + T::kVpsCni, static_cast<uint16_t>(*v));

    // The order of these names is part of the storage layout: position k selects both the 16-bit
    // field and the flag bit. "ccir330" at position 2 goes to byte offset 4 of the test line block
    // and to kDecTestLine0 shifted by 2.
    static constexpr const char* kTestLines[6] = {"ccir17", "ccir18", "ccir330", "ccir331", "ramp", "sinxx"};
    const XmlNode testLines = FindChild(s, "testlines");
    for (int k = 0; k < 6; ++k) {
        if (auto v = Integer(testLines, kTestLines[k])) {
            stream_.SetU16(t + T::kTestLines + 2 * static_cast<size_t>(k), static_cast<uint16_t>(*v));
            SetBit(flags, kDecTestLine0 << k, *v != 0);
        }
    }

    // Must come before the flags are stored, because Osd still changes them.
    Osd(FindChild(s, "osd"), flags);
    stream_.SetU32(t + T::kDecoderFlags, flags);
}

void AnswerReader::Input(const XmlNode& s) {
    const size_t optionsAt = CardStreamRecord::InputOptionWord(n_);
    const size_t block = CardStreamRecord::ChannelBlock(n_);
    const bool channelB = n_ == 1;

    if (auto v = Text(s, "in_on", 259)) SetBit16(stream_, optionsAt, 1, *v == "on");
    if (HasInputConnectInfo(type_)) {
        if (auto v = Integer(s, "card_connect_info"))
            stream_.SetU16(block + CardStreamRecord::kInputCode, static_cast<uint16_t>(*v));
        // The choice is stored one lower in the high byte of the option word, and the low byte
        // with the on/off bits is kept. A value of 3 puts 0x02 there, and 0 wraps to 0xFF.
        if (auto v = Integer(s, "card_in_sel"))
            stream_.SetU16(optionsAt, static_cast<uint16_t>((stream_.U16(optionsAt) & 0xFF) | (((*v - 1) & 0xFF) << 8)));
    }
    // The card counts inputs from 1 and the record from 0. Both 0 and 1 are stored as index 0, and
    // 16 as 15, while 17 or a negative number leaves the old index. Entries 2 and 3 have no such
    // field here.
    if (auto v = Integer(s, "in_num"); v && n_ < 2) {
        const long long number = *v == 0 ? 1 : *v;
        // A card has at most 16 inputs to choose from.
        if (number >= 1 && number <= 16)
            card_.SetU8(channelB ? CardRecord::kInputIndexB : CardRecord::kInputIndex, static_cast<uint8_t>(number - 1));
    }
    // A missing name clears the stored one, just as a missing frequency, symbol rate or stream id
    // below is stored as 0. An input element is thus taken as a full description of these fields.
    const std::string name = Text(s, "tp_name", 20).value_or(std::string());
    if (n_ < 2)
        card_.SetAnsi(channelB ? CardRecord::kNameB : CardRecord::kName, name);
    else
        stream_.SetAnsi(ExtraInputName(n_), name);

    const BcdWord frequency = IntToBcdNibbles(Integer(s, "freq").value_or(0));
    if (n_ < 2)
        card_.SetBcd(channelB ? CardRecord::kInputFrequencyB : CardRecord::kInputFrequency, frequency);
    else
        stream_.SetBcd(CardStreamRecord::ExtraInputTuning(n_), frequency);

    // For entries 2 and 3 this offset would name the first channel's field, so it may be used only
    // under n_ < 2.
    const size_t rateAt = channelB ? CardRecord::kInputSymbolRateB : CardRecord::kInputSymbolRate;
    if (HasDvbCtInputs(type_)) {
        if (auto v = Integer(s, "bandwidth"); v && n_ < 2) {
            // On these cards the second byte of the symbol rate field carries the bandwidth in
            // bits 3 to 5. A bandwidth of 7 gives code 3, stored as 0x18, and a number other than
            // 5, 6 or 7 gives code 2.
            const int code = *v == 5 ? 5 : *v == 6 ? 4 : *v == 7 ? 3 : 2;
            card_.SetU8(rateAt + 1, static_cast<uint8_t>((card_.U8(rateAt + 1) & ~0x38) | (code << 3)));
        }
        // Bit 0x04 of the option word means remote power only on this kind of card. In the other
        // branch the same bit belongs to the search mode, so the two cases must stay apart.
        if (auto v = Text(s, "remotepower", 259)) SetBit16(stream_, optionsAt, 4, *v == "on");
        static constexpr Code kModes[] = {{"dvbc", 0}, {"dvbt", 1}, {"dvbt2", 2}};
        const int mode = CodeOf(Text(s, "search_mode", 259), kModes, 0);
        const size_t tuner = TunerByte(n_);
        // The mode goes into the high half of the tuner byte, where InputQuality later reads it to
        // decide how to interpret the measurements. A missing or unknown mode is stored as 0, the
        // code for "dvbc".
        stream_.SetU8(tuner, static_cast<uint8_t>((stream_.U8(tuner) & 0x0F) | (mode << 4)));
    } else {
        // The last digit is dropped before the conversion: a symrate of 27500 is stored as the
        // decimal digits 2750.
        const BcdWord rate = IntToBcdNibbles(Integer(s, "symrate").value_or(0) / 10);
        if (n_ < 2)
            card_.SetBcd(rateAt, rate);
        else
            stream_.SetBcd(CardStreamRecord::ExtraInputTuning(n_) + 2, rate);
        static constexpr Code kModes[] = {{"auto", 0}, {"dvbs", 1}, {"dvbs2", 2}};
        const int mode = CodeOf(Text(s, "search_mode", 259), kModes, 0);
        // Bits 2 and 3 hold the search mode, so "dvbs2" with code 2 sets 0x08. A missing or
        // unknown text falls back to "auto" and clears both bits.
        stream_.SetU16(optionsAt, static_cast<uint16_t>((stream_.U16(optionsAt) & ~0x0C) | (mode << 2)));
    }

    const auto tsId = static_cast<uint16_t>(Integer(s, "ts_id").value_or(0));
    const auto onId = static_cast<uint16_t>(Integer(s, "on_id").value_or(0));
    if (n_ < 2) {
        card_.SetU16(channelB ? CardRecord::kTsIdB : CardRecord::kTsId, tsId);
        card_.SetU16(channelB ? CardRecord::kOnIdB : CardRecord::kOnId, onId);
    } else {
        stream_.SetU16(block + CardStreamRecord::kInputTsId, tsId);
        stream_.SetU16(block + CardStreamRecord::kInputOnId, onId);
    }
}

void AnswerReader::Modulator(const XmlNode& s) {
    const size_t o = TcOutput(n_);
    // For entries 2 and 3 this names the second channel's flags and must not be used; they have
    // their own word at outputFlagsAt.
    const size_t flagsAt = n_ == 0 ? CardRecord::kFlags : CardRecord::kFlagsB;
    const size_t outputFlagsAt = CardStreamRecord::OutputFlags(n_);

    // The two places have opposite senses: in the card record bit 0x10 means output off, in the
    // stream record bit 1 means output on. The rf_filter bits further down differ in the same way.
    if (auto v = Text(s, "rf_on", 259)) {
        if (n_ < 2)
            SetBit8(card_, flagsAt, 0x10, *v != "on");
        else
            SetBit16(stream_, outputFlagsAt, 1, *v == "on");
    }
    if (auto v = Integer(s, "audio1_modulation")) stream_.SetU8(o + O::kAudioModulation, static_cast<uint8_t>(*v));
    struct Carrier {
        const char *frequency, *level, *deviation;
        size_t frequencyAt, levelAt, deviationAt;
    };
    static constexpr Carrier kCarriers[2] = {
        {"audio1_carrier_frequency", "audio1_carrier_level", "audio1_deviation", O::kAudio1CarrierFrequency,
         O::kAudio1CarrierLevel, O::kAudio1Deviation},
        {"audio2_carrier_frequency", "audio2_carrier_level", "audio2_deviation", O::kAudio2CarrierFrequency,
         O::kAudio2CarrierLevel, O::kAudio2Deviation},
    };
    for (const Carrier& c : kCarriers) {
        // The cards keep the spacing in single precision, whose step above 8 MHz
        // is nearly a hertz: what they can hold is taken, read in double
        // precision and kept to the half hertz the editor works in, so a
        // spacing comes back as it was typed.
        if (Decimal<float>(s, c.frequency))
            if (auto v = Decimal<double>(s, c.frequency)) {
                // Multiplying by 2e6 turns megahertz into half hertz steps: 5.74218774 becomes
                // 11484375.48, is rounded to 11484375 and is stored as 5.7421875.
                const double halfHertz = std::round(*v * 2e6) / 2e6;
                // Copied as raw bytes, so the offset in the record need not be aligned for a
                // double.
                std::memcpy(stream_.At(o + c.frequencyAt), &halfHertz, sizeof halfHertz);
            }
        // The level is kept in tenths, -13.0 as -130. Rounding before the truncation matters,
        // because a product just short of a whole tenth would otherwise lose one. A value that
        // does not fit an int is skipped.
        if (auto v = Decimal<double>(s, c.level))
            if (auto tenths = sys::TruncToInt(std::round(*v * 10))) stream_.SetI32(o + c.levelAt, *tenths);
        // Stored with an offset of 20, so a deviation of 30 is kept as 50 and -20 as 0.
        if (auto v = Integer(s, c.deviation)) stream_.SetU8(o + c.deviationAt, static_cast<uint8_t>(*v + 20));
    }
    // Sets or clears only bit 7 and leaves the mode below it alone. The bit waits there for the
    // decoder answer of this output, which combines it with its own audio mode.
    if (auto v = Text(s, "audio_dual_mode", 259)) SetBit8(stream_, o + O::kAudioMode, 0x80, *v == "switched");

    if (auto v = Decimal<float>(s, "picture_carrier_frequency")) {
        // Clamped before the conversion: a float beyond the range of an integer has no integer value.
        const double tenths = std::clamp(static_cast<double>(*v) * 10.0, -1.0, 16000.0);
        // Tenths are truncated and not rounded: 471.25 becomes 4712.
        const BcdWord carrier = IntToBcdNibbles(static_cast<long long>(tenths));
        if (n_ < 2)
            card_.SetBcd(n_ == 0 ? CardRecord::kOutputFrequency : CardRecord::kOutputFrequencyB, carrier);
        else
            stream_.SetBcd(o + O::kPictureCarrier, carrier);
    }
    if (auto v = Text(s, "rf_chan", 4)) {
        if (n_ < 2)
            card_.SetAnsi(n_ == 0 ? CardRecord::kOutputChannel : CardRecord::kOutputChannelB, *v);
        else
            stream_.SetAnsi(OutputLabel(n_), *v);
    }
    // Times -2 in single precision, truncated toward zero; the byte keeps the low eight bits.
    if (auto v = Decimal<float>(s, "picture_carrier_level"))
        if (auto level = sys::TruncToInt(*v * -2.0f))
            card_.SetU8(n_ < 2 ? CardRecord::kPictureLevels + static_cast<size_t>(n_)
                               : CardRecord::kPictureLevels34 + static_cast<size_t>(n_ - 2),
                        static_cast<uint8_t>(*level));
    // A card without the filter is sent "off" whatever its flags hold: bit 6
    // of its channel flags is not the filter's, so the answer leaves it alone.
    if (auto v = HasRfFilter(type_) ? Text(s, "rf_filter", 259) : std::optional<std::string>()) {
        const bool on = *v == "on";
        if (n_ < 2)
            SetBit8(card_, flagsAt, 0x40, !on);
        else
            SetBit16(stream_, outputFlagsAt, 4, on);
    }
}

// Fills the record in place without clearing it first. Only the entries below the new counts
// belong to this answer, and a value missing within them keeps what the record held before.
void AnswerReader::StreamInfo(const XmlNode& s, StreamInfoRecord& r) {
    if (auto v = Integer(s, "ts_id")) r.tsId = static_cast<uint16_t>(*v);
    if (auto v = Integer(s, "on_id")) r.onId = static_cast<uint16_t>(*v);
    // Cuts the text so that the closing NUL still fits; size counts the whole field and must be at
    // least 1.
    const auto copy = [](char* dest, size_t size, const std::string& text) {
        const size_t n = std::min(text.size(), size - 1);
        std::memcpy(dest, text.data(), n);
        dest[n] = '\0';
    };
    r.serviceCount = ForEachNumbered(s, "serv", StreamInfoRecord::kMaxServices, [&](const XmlNode& serv, int k) {
        StreamServiceEntry& e = r.services[k];
        // Starts the flags anew with the entry number in the two lowest bits: entries 0, 1 and 2
        // give 1, 2 and 3, and entry 3 gives 0.
        e.serviceFlags = static_cast<uint16_t>((n_ + 1) & 3);
        if (auto v = Integer(serv, "serv_id")) e.serviceId = static_cast<uint16_t>(*v);
        if (auto v = Decoded(serv, "serv_name", 20)) copy(e.name, sizeof e.name, *v);
        // Bit 0x80 marks a service that is not television. As the flags were just reset, a service
        // without a type counts as television, and one without a scrambling element as not
        // scrambled.
        if (auto v = Text(serv, "serv_type", 259))
            e.serviceFlags = static_cast<uint16_t>(*v == "tv" ? e.serviceFlags & ~0x80 : e.serviceFlags | 0x80);
        if (auto v = Text(serv, "serv_scrambled", 259))
            e.serviceFlags = static_cast<uint16_t>(*v == "yes" ? e.serviceFlags | 0x40 : e.serviceFlags & ~0x40);
        e.audioCount = static_cast<uint8_t>(
            ForEachNumbered(serv, "audio", StreamServiceEntry::kMaxAudios, [&](const XmlNode& audio, int j) {
                StreamAudioEntry& a = e.audios[j];
                if (auto v = Text(audio, "aud_type", 3)) copy(a.type, sizeof a.type, *v);
                copy(a.lang, sizeof a.lang, Text(audio, "aud_lang", 3).value_or("???"));
                // A PID in a transport stream has 13 bits, so anything above them is cut off.
                if (auto v = Integer(audio, "aud_pid")) a.pid = static_cast<uint16_t>(*v & 0x1FFF);
            }));
        e.subtitleCount = static_cast<uint8_t>(
            ForEachNumbered(serv, "subtitle", StreamServiceEntry::kMaxSubtitles, [&](const XmlNode& subtitle, int j) {
                // The size of 4 leaves room for three letters and the closing NUL.
                if (auto v = Text(subtitle, "sub_lang", 3)) copy(e.subtitles[j].lang, 4, *v);
            }));
    });
}

// Each value read sets its bit in q.measured, by which a reader can tell a fresh value from an old
// one. Bits are only added here, so they pile up over several answers until other code clears
// them.
void AnswerReader::InputQuality(const XmlNode& s) {
    SignalMeasurement& q = g_signalMeasurement;
    UnitStatusRecord& status = g_unitStatus[unit_];
    if (auto v = Integer(s, "status")) {
        q.streamStatus = static_cast<uint8_t>(*v);
        q.measured |= MfStatus;
        // The valid marks are 32-bit fields and need the factor 4, while the input status below
        // has one byte per entry and uses the index directly.
        status.SetU32(UnitStatusRecord::kStatusValid + 4 * StatusIndex(slot_, n_), 1);
        SetBit8(status, UnitStatusRecord::kInputStatus + StatusIndex(slot_, n_), 0x02, *v & 0x02);
    }
    if (auto v = Decimal<double>(s, "s_n")) {
        // Rounded to single precision as the card does, once the value is known to fit an int.
        const double tenths = *v * 10.0;
        // The narrowing can change the result: 122.9999999 tenths would truncate to 122 in double
        // precision, but become 123 in single precision. The first call only makes sure that the
        // value fits an int.
        if (auto t = sys::TruncToInt(tenths) ? sys::TruncToInt(static_cast<float>(tenths)) : std::nullopt) {
            q.cnTenths = static_cast<uint16_t>(*t);
            q.measured |= MfCn;
        }
    }
    if (auto v = Decimal<double>(s, "ber")) {
        q.berValue = *v;
        q.measured |= MfBerValue;
    }
    if (auto v = Decimal<float>(s, "temperature")) {
        q.temperature = *v;
        q.measured |= MfTemperature;
    }
    if (auto v = Text(s, "up_time", 15)) {
        // Cleared first because the copy brings no NUL of its own, and a shorter text would leave
        // the end of the former one standing.
        std::memset(q.upTime, 0, sizeof q.upTime);
        std::memcpy(q.upTime, v->data(), v->size());
        q.measured |= MfUpTime;
    }
    // The values below are read only for cards with DVB-C/T inputs; on other cards their bits in
    // q.measured are left untouched.
    if (!HasDvbCtInputs(type_)) return;

    if (auto v = Integer(s, "level")) {
        q.levelDbuv = static_cast<uint8_t>(*v);
        q.measured |= MfLevel;
    }
    if (auto v = Integer(s, "per")) {
        q.perCount = static_cast<uint32_t>(*v);
        q.measured |= MfPerCount;
    }
    // Taken from the stored search mode and not from this answer, so the input section has to be
    // read first. Code 0 is cable and 1 is DVB-T; with code 2 nothing further is stored.
    const int medium = stream_.U8(TunerByte(n_)) >> 4;
    const auto mod = Text(s, "mod", 259);
    if (medium == 0) {
        if (auto v = Integer(s, "sb_rate")) {
            q.symbolRateKs = static_cast<uint16_t>(*v);
            q.measured |= MfSymbolRate;
        }
        static constexpr Code kCable[] = {{"QPSK", 0}, {"16QAM", 1}, {"32QAM", 2}, {"64QAM", 3}, {"128QAM", 4}, {"256QAM", 5}};
        if (mod) {
            // The modulation code goes into the high half of the byte: "64QAM" gives 48, and an
            // unknown text gives 112.
            q.modeByte = static_cast<uint8_t>(16 * CodeOf(mod, kCable, 7));
            q.measured |= MfMode;
        }
    } else if (medium == 1) {
        static constexpr Code kTransmission[] = {{"2K", 0}, {"8K", 0x10}};
        static constexpr Code kTerrestrial[] = {{"QPSK", 1}, {"16QAM", 2}, {"64QAM", 3}};
        static constexpr Code kGuard[] = {{"1/32", 1}, {"1/16", 2}, {"1/8", 3}, {"1/4", 4}};
        // The byte packs three values: the guard interval in the low bits, the transmission mode
        // from bit 4 and the modulation from bit 6. "8K", "64QAM" and "1/4" add up to 16 + 192 + 4
        // = 212. An unknown transmission text gives 0x30, but a missing one counts as 0 like "2K".
        int c = 0;
        const auto transmission = Text(s, "transmission", 259), guard = Text(s, "guard_iv", 259);
        if (transmission) c = CodeOf(transmission, kTransmission, 0x30);
        c += 64 * CodeOf(mod, kTerrestrial, 0);
        c += CodeOf(guard, kGuard, 0);
        q.modeByte = static_cast<uint8_t>(c);
        // The byte is written even when all three texts are missing. Only this bit tells a
        // measured value from the default 0.
        if (transmission || mod || guard) q.measured |= MfMode;
    }
}

// The status belongs to one slot and output, but the dates and times exist once per unit, so the
// card read last determines them.
void AnswerReader::DecoderInfo(const XmlNode& s) {
    UnitStatusRecord& status = g_unitStatus[unit_];
    if (auto v = Integer(s, "status")) {
        status.SetI32(UnitStatusRecord::kDecoderStatus + 4 * StatusIndex(slot_, n_), static_cast<int32_t>(*v));
        status.SetU32(UnitStatusRecord::kStatusValid + 4 * StatusIndex(slot_, n_), 1);
    }
    // The time is read only together with a date. With a date but no time, the former time stays.
    if (auto date = Text(s, "date_act", 11)) {
        status.SetAnsi(UnitStatusRecord::kCurrentDate, *date);
        if (auto time = Text(s, "time_act", 5)) status.SetAnsi(UnitStatusRecord::kCurrentTime, *time);
    } else {
        // Without a date both fields get question marks, so an outdated clock is not shown as
        // current. The last synchronisation below is simply kept when missing.
        status.SetAnsi(UnitStatusRecord::kCurrentDate, "??.??.????");
        status.SetAnsi(UnitStatusRecord::kCurrentTime, "??:??");
    }
    if (auto v = Text(s, "date_last_sync", 11)) status.SetAnsi(UnitStatusRecord::kLastSyncDate, *v);
    if (auto v = Text(s, "time_last_sync", 5)) status.SetAnsi(UnitStatusRecord::kLastSyncTime, *v);
}

// Handles the modules numbered 1 and 2, each with its own block. A module missing from the answer
// keeps its block unchanged. Byte 0 of the block holds the flags: 0x40 installed, 0x20 running,
// 0x10 errors.
void AnswerReader::CamInfo(const XmlNode& status) {
    for (int k = 0; k < 2; ++k) {
        const XmlNode cam = NumberedChild(status, "cam", k + 1);
        if (cam.IsEmpty()) continue;
        ServiceComponentBlock& block = g_onlineComponents[k];
        // Zeroing the whole name field supplies the closing NUL, since at most one byte less than
        // its size is copied into it.
        block.Fill(kCamModuleName, kCamModuleNameSize, 0);
        if (auto v = Text(cam, "module_name", kCamModuleNameSize - 1))
            std::memcpy(block.At(kCamModuleName), v->data(), v->size());
        if (auto v = Integer(cam, "installed")) SetBit8(block, 0, 0x40, *v == 1);
        if (auto v = Text(cam, "status", 259)) SetBit8(block, 0, 0x20, *v == "running");

        // Bit 4 tells whether the last decoded service handled reports errors.
        for (int d = 0; d < 2; ++d) {
            // The services looked for are those stored for the first two outputs. If the module
            // lists both and both report an errors element, the second one decides the bit.
            const QString sid = QString::number(stream_.U16(TcSettings(d) + T::kServiceId));
            const XmlNode service = FindChildWithAttribute(cam, "service", "sid", &sid);
            if (service.IsEmpty()) continue;
            // A service without any children says nothing about errors, so the search ends with
            // the bit as it was.
            if (service.ChildCount() == 0) break;
            // Cleared before the search, so a service that has children but no errors element
            // counts as free of errors.
            SetBit8(block, 0, 0x10, false);
            const XmlNode errors = FindChildWithAttribute(service, "errors", "flag");
            if (errors.IsEmpty()) break;
            const auto first = AttributeValueAt(errors, 0);
            const auto value = first ? LeadingInteger(NarrowXmlText(*first)) : std::nullopt;
            SetBit8(block, 0, 0x10, value && *value != 0);
        }
    }
}

// The root element ("write" or "read") of a document text (bytes, up to a
// NUL); empty where the text does not parse or lacks it.
XmlNode AnswerDocument(int write, std::string_view text) {
    const size_t nul = text.find('\0');
    if (nul != std::string_view::npos) text = text.substr(0, nul);
    // The root must be the child of the declaration: a text without one stores nothing.
    return FindChild(ParseXmlDocument(WidenXmlBytes(text)), write ? "write" : "read");
}

// Stores nothing, and reports nothing, when the section is unknown, the index is out of range or
// the element is missing from the document.
void ReadSection(int unit, int slot, const XmlNode& document, int section, int index) {
    const char* element = XmlSectionElement(section);
    if (!element || section == XsCam) return;
    XmlNode s;
    if (XmlSectionHasNumber(section)) {
        // The methods use the index to compute offsets in the records, so it is checked before a
        // reader is built. The XML counts from 1: index 0 looks for num="1".
        if (!IsXmlEntry(index)) return;
        s = NumberedChild(document, element, index + 1);
    } else {
        s = FindChild(document, element);
    }
    if (s.IsEmpty()) return;

    // Built anew for every section, so the card type is read from the record as it stands at that
    // moment.
    AnswerReader reader(unit, slot, index);
    switch (section) {
    case XsDecoder: reader.Decoder(s); break;
    case XsInput: reader.Input(s); break;
    case XsModulator: reader.Modulator(s); break;
    case XsStreamInfo:
        if (g_streamInfoTarget) reader.StreamInfo(s, *g_streamInfoTarget);
        break;
    case XsInputQuality: reader.InputQuality(s); break;
    case XsDecoderInfo: reader.DecoderInfo(s); break;
    case XsCamInfo:
        if (const XmlNode status = FindChild(s, "status"); !status.IsEmpty()) reader.CamInfo(status);
        break;
    case XsHardwareInfo:
        if (auto v = Text(s, "ci_interface", 259)) SetFlag(g_cardHardwareFlags, 0x80, *v == "yes");
        if (auto v = Text(s, "decoder", 259)) SetFlag(g_cardHardwareFlags, 0x20, *v == "h61_ac3");
        break;
    default: break;
    }
}

}  // namespace

void ParseXmlAnswer(int unit, int slot, int write, int section, int index, std::string_view text) {
    ParseXmlAnswers(unit, slot, write, {{section, index}}, text);
}

// Sections are handled in the order of the list. When one answer carries several, the modulator
// must precede the decoder of the same output, and the input must precede its quality values. A
// nonzero write looks for the root "write", zero for "read".
void ParseXmlAnswers(int unit, int slot, int write, const std::vector<std::pair<int, int>>& sections,
                     std::string_view text) {
    // Needed before anything else, because the reader takes references into the store for this
    // unit and slot without checking them again.
    if (unit < 0 || unit >= kMaxUnits || slot < 0 || slot >= kSlotsPerUnit) return;
    // The tree is only read, so one parse serves every section.
    const XmlNode document = AnswerDocument(write, text);
    // A text that does not parse or has the other root leaves the store untouched. The caller gets
    // no return value to tell this from success.
    if (document.IsEmpty()) return;
    for (const auto& [section, index] : sections) ReadSection(unit, slot, document, section, index);
}
