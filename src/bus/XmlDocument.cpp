/*
 * Turns one section of a card's records into XML text and appends it to a string that a caller may
 * extend over several calls. BuildXmlDocument starts the prolog and root on an empty string,
 * writes the section's tags and, for write 1, lets a DocumentWriter method fill in the values from
 * the card record and the card's stream record. All text passes through DocumentWriter::Put, which
 * keeps the size limits and remembers a refused piece, so the section methods don't check for
 * room. Elements appear in the order of the calls. Building a decoder in PID mode also changes the
 * stream record, so a build is not a pure read.
 */
#include "bus/XmlDocument.h"

#include <cstring>
#include <string_view>

#include "bus/XmlText.h"
#include "model/Bcd.h"
#include "model/Store.h"
#include "platform/sys/Numbers.h"

// A null result for an unknown section makes BuildXmlDocument leave out the section element
// altogether.
const char* XmlSectionElement(int section) {
    switch (section) {
    case XsDecoder: return "decoder";
    case XsInput: return "input";
    case XsModulator: return "modulator";
    case XsStreamInfo: return "streaminfo";
    case XsInputQuality: return "input_quality";
    case XsDecoderInfo: return "decoder_info";
    case XsCam: return "cam";
    case XsCamInfo: return "cam_info";
    case XsHardwareInfo: return "hardware_info";
    default: return nullptr;
    }
}

// Relies on the order of the section constants: one that is inserted between XsDecoder and XsCam
// gets a num attribute too.
bool XmlSectionHasNumber(int section) { return section >= XsDecoder && section <= XsCam; }

namespace {

// The whole document must also fit the card transfer buffer with its NUL.
constexpr size_t kMaxDocumentBytes = kCardXmlBufferSize - 1;

// "<name>\n" or "</name>\n".
std::string Tag(std::string_view opening, std::string_view name) {
    std::string tag(opening);
    tag += name;
    tag += ">\n";
    return tag;
}

// An index into one of the OSD tables; a stored index outside it counts as 0.
template <size_t N> uint32_t TableEntry(const uint32_t (&table)[N], unsigned index) {
    return index < N ? table[index] : table[0];
}

class DocumentWriter {
public:
    // The document is held by reference and extended in place, so text from earlier calls counts
    // towards both limits. The card type is read once here and decides which elements the section
    // methods write.
    DocumentWriter(std::string& doc, size_t limit, int unit, int slot)
        : doc_(doc), limit_(limit), card_(Card(unit, slot)), stream_(CardStream(unit, slot)),
          type_(card_.U8(CardRecord::kCardType)) {}

    bool Complete() const { return complete_; }

    // Appends a piece while the document is below its limit; once one is
    // left out, nothing more is appended.
    void Put(std::string_view piece) {
        // The two limits work differently. A piece that starts below limit_ may run past it: with
        // a limit of 10000, a document of 9990 characters still takes a piece of 40 if the
        // transfer buffer has room, and the next piece is refused. kMaxDocumentBytes is never
        // exceeded. The refusal lasts for this writer, that is for one BuildXmlDocument call.
        if (!complete_ || doc_.size() >= limit_ || doc_.size() + piece.size() > kMaxDocumentBytes) {
            complete_ = false;
            return;
        }
        doc_ += piece;
    }
    void Open(std::string_view name) { Put(Tag("<", name)); }
    void OpenNumbered(const char* name, int n) { Put(sys::FormatC("<%s num=\"%d\">\n", name, n)); }
    void Close(std::string_view name) { Put(Tag("</", name)); }
    void Value(std::string_view name, std::string_view value) {
        const std::string n(name);
        // The value goes in as it is, so text has to be escaped before it gets here, as Stored
        // does. Both tags and the value form one piece, so a limit drops the element whole and
        // never cuts it.
        Put("<" + n + ">" + std::string(value) + "</" + n + ">\n");
    }
    void Number(std::string_view name, long long v) { Value(name, sys::FormatInt(v)); }
    void OnOff(std::string_view name, bool on) { Value(name, on ? "on" : "off"); }
    // A store text as it stands, its XML special characters escaped.
    void Stored(std::string_view name, std::string_view ansi) { Value(name, EscapeXmlText(ansi)); }

    // The section methods write just the content. BuildXmlDocument puts the section's own tags
    // around it and calls them after IsXmlEntry has accepted the index, which counts from 0.
    void Decoder(int n);
    void Input(int n);
    void Modulator(int n);
    void Cam(int n);

private:
    std::string& doc_;
    size_t limit_;
    bool complete_ = true;
    CardRecord& card_;
    // Not const because Decoder resets the service id through it.
    CardStreamRecord& stream_;
    int type_;
};

// Modes 2 and 3 share one name here; Modulator tells them apart in audio_dual_mode, where 3 gives
// "switched". An unknown mode leaves the element empty but present.
std::string_view AudioModeText(uint8_t mode) {
    switch (mode) {
    case 0: return "mono";
    case 1: return "stereo";
    case 2: case 3: return "dual";
    case 4: return "auto";
    case 5: return "2pid_fixed";
    case 6: return "2pid_auto";
    default: return "";
    }
}

// Mode 3 gets its name from the card type: a card with aspect conversion reports "converted",
// others "16_9". Mode 0 and values above 4 count as "auto".
std::string_view WssModeText(unsigned mode, bool aspectConversion) {
    switch (mode) {
    case 1: return "decoder";
    case 2: return "4_3";
    case 3: return aspectConversion ? "converted" : "16_9";
    case 4: return "off";
    default: return "auto";
    }
}

// Colour digits come first, then two alpha digits, both padded with zeros: table entries 0xff00
// and 0x80 give "00ff0080".
std::string OsdColour(uint8_t colour, uint8_t alpha, const uint32_t (&alphas)[5]) {
    return sys::FormatC("%06x%02x", TableEntry(kOsdColours, colour), TableEntry(alphas, alpha));
}

// Reads four bytes from at: two single bytes, padded to two digits, and a 16-bit word.
std::string OsdDate(const CardStreamRecord& s, size_t at) {
    return sys::FormatC("%02d.%02d.%d", s.U8(at), s.U8(at + 1), s.U16(at + 2));
}

std::string OsdTime(const CardStreamRecord& s, size_t at) { return sys::FormatC("%02d:%02d", s.U8(at), s.U8(at + 1)); }

void DocumentWriter::Decoder(int n) {
    using T = TcOutputSettingsEntry;
    // Both are offsets into the stream record, to which the field constants are added.
    const size_t t = TcSettings(n), o = TcOutput(n);
    const uint32_t flags = stream_.U32(t + T::kDecoderFlags);
    const bool pidMode = flags & kDecPidMode;
    const uint8_t audioMode = stream_.U8(o + TcOutputEntry::kAudioMode);
    const auto text = [&](TextField f) { return stream_.Ansi(TcSettingsText(n, f)); };

    Number("input_sel", (flags >> kDecInputSelectShift) & 7);
    // Two bits, 0 to 3. Cam lists this decoder under CAM n when the value is n + 1, so 0 puts it
    // under none.
    Number("cam_sel", (flags >> kDecCamSelectShift) & 3);
    Value("mode", pidMode ? "pid" : "auto");
    Number("tsid", 0);
    Number("onid", 0);
    Value("audio_mode", AudioModeText(audioMode));
    Value("serv_name", EncodeXmlText(text(T::kServiceName)));
    // In PID mode the card decodes by PIDs alone; the service id is dropped.
    if (pidMode) stream_.SetU16(t + T::kServiceId, 0);
    Number("sid", stream_.U16(t + T::kServiceId));
    // A PID has 13 bits; the mask removes whatever the upper three hold. A stored 0xE064 gives
    // 0x0064, written as 100.
    Number("pcr", stream_.U16(t + T::kPcrPid) & 0x1FFF);

    Open("video");
    Value("norm", stream_.U8(o + TcOutputEntry::kNorm) ? "secam" : "pal");
    Number("pid", stream_.U16(t + T::kVideoPid) & 0x1FFF);
    Stored("pid_type", text(T::kVideoPidType));
    Close("video");

    struct Audio {
        TextField lang, type, pidType;
        size_t pid;
    };
    const Audio audios[2] = {{T::kAudio1Lang, T::kAudio1Type, T::kAudio1PidType, T::kAudio1Pid},
                             {T::kAudio2Lang, T::kAudio2Type, T::kAudio2PidType, T::kAudio2Pid}};
    for (int a = 0; a < 2; ++a) {
        const Audio& au = audios[a];
        // Three blanks name no such audio, unless a PID was typed for it by
        // hand: the card decodes by PIDs then, with or without a language.
        const bool manualPid = pidMode && (stream_.U16(t + au.pid) & 0x1FFF) != 0;
        if (text(au.lang) == "   " && !manualPid) continue;
        OpenNumbered("audio", a + 1);
        // The second audio alone carries ena: modes 5 and 6, the two "2pid" modes, switch it on.
        if (a == 1) OnOff("ena", audioMode == 5 || audioMode == 6);
        Stored("lang", text(au.lang));
        Stored("type", text(au.type));
        Value("lang_2", "");
        Number("pid", stream_.U16(t + au.pid) & 0x1FFF);
        // In PID mode the PID's type has a text field of its own; otherwise the audio type is
        // written a second time.
        Stored("pid_type", text(pidMode ? au.pidType : au.type));
        Close("audio");
    }

    Open("teletext");
    OnOff("ena", flags & kDecTeletextOn);
    Number("pid", stream_.U16(t + T::kTeletextPid) & 0x1FFF);
    Close("teletext");

    Open("subtitle");
    OnOff("ena", flags & kDecSubtitlesOn);
    Number("pid", 0);
    Stored("lang", text(T::kSubtitleLang));
    Value("lang_2", "");
    Close("subtitle");

    // One byte holds two settings: the low half is the WSS mode, the high half the conversion. On
    // a card with aspect conversion 0x23 gives "converted" and "anamorph"; a conversion other than
    // 1 or 2 gives "16_9".
    const uint8_t aspect = stream_.U8(t + T::kAspectModes);
    Open("wss");
    Value("mode", WssModeText(aspect & 0x0F, HasAspectConversion(type_)));
    Close("wss");
    if (HasAspectConversion(type_)) {
        const unsigned conversion = aspect >> 4;
        Open("conv");
        Value("mode", conversion == 1 ? "14_9" : conversion == 2 ? "anamorph" : "16_9");
        Close("conv");
        Number("quality", stream_.U8(t + T::kDecoderQuality));
    }

    Open("vps");
    Value("mode", flags & kDecVpsManual ? "man" : "auto");
    OnOff("ena", flags & kDecVpsOn);
    Number("cni", stream_.U16(t + T::kVpsCni));
    Close("vps");

    // The order has to match both the flag bits, which follow kDecTestLine0 upwards, and the
    // 16-bit words from kTestLines on. A line that is switched off is written as 0, whatever its
    // word holds.
    static constexpr const char* kTestLines[6] = {"ccir17", "ccir18", "ccir330", "ccir331", "ramp", "sinxx"};
    Open("testlines");
    for (int k = 0; k < 6; ++k) {
        const bool on = flags & (kDecTestLine0 << k);
        Number(kTestLines[k], on ? stream_.U16(t + T::kTestLines + 2 * static_cast<size_t>(k)) : 0);
    }
    Close("testlines");

    const uint8_t y = stream_.U8(t + T::kOsdYPosition);
    Open("osd");
    // The on flag comes first: without it the timer flag has no effect.
    Value("ena", !(flags & kDecOsdOn) ? "off" : (flags & kDecOsdTimer) ? "timer" : "on");
    // Taken from entry 0 for each decoder, as the source is shared by the outputs.
    Number("time_sync_source", stream_.U8(TcSettings(0) + T::kTimeSyncSource));
    Number("period", stream_.U16(t + T::kOsdPeriod));
    Number("duration", stream_.U16(t + T::kOsdDuration));
    Value("date_on", OsdDate(stream_, t + T::kOsdOnDate));
    Value("time_on", OsdTime(stream_, t + T::kOsdOnTime));
    Value("date_off", OsdDate(stream_, t + T::kOsdOffDate));
    Value("time_off", OsdTime(stream_, t + T::kOsdOffTime));
    Value("text", EncodeXmlText(text(T::kOsdText)));
    Number("dir", stream_.U8(t + T::kOsdDirection));
    OnOff("error_text_ena", flags & kDecErrorTextOn);
    Number("error_time", stream_.U16(t + T::kErrorTime));
    Value("error_text", EncodeXmlText(text(T::kErrorText)));
    Number("y_pos_4_3", TableEntry(kOsdLines, y));
    // Integer arithmetic that multiplies before it divides: a table entry of 101 gives 303 / 4 =
    // 75 and then 147.
    Number("y_pos_16_9", TableEntry(kOsdLines, y) * 3 / 4 + 72);
    Value("txt_color", OsdColour(stream_.U8(t + T::kOsdTextColour), stream_.U8(t + T::kOsdTextAlpha), kOsdTextAlphas));
    Value("bkg_color", OsdColour(stream_.U8(t + T::kOsdBackgroundColour), stream_.U8(t + T::kOsdBackgroundAlpha),
                                 kOsdBackgroundAlphas));
    Value("brd_color",
          OsdColour(stream_.U8(t + T::kOsdBorderColour), stream_.U8(t + T::kOsdBorderAlpha), kOsdBorderAlphas));
    Number("brd_thickn", stream_.U8(t + T::kOsdBorderThickness));
    Number("speed", stream_.U8(t + T::kOsdSpeed));
    Close("osd");
}

void DocumentWriter::Input(int n) {
    const uint16_t options = stream_.U16(CardStreamRecord::InputOptionWord(n));
    const size_t block = CardStreamRecord::ChannelBlock(n);
    // Inputs 0 and 1 have their values in the card record, the second one in the fields ending in
    // B. Further inputs have them in the stream record, hence the two sources for most values
    // below.
    const bool channelB = n == 1;

    OnOff("in_on", options & 1);
    if (HasInputConnectInfo(type_)) {
        Number("card_connect_info", stream_.U16(block + CardStreamRecord::kInputCode) & 0x1F);
        // Bits 8 and 9 count from 0, the element from 1: options 0x0200 gives 3.
        Number("card_in_sel", ((options >> 8) & 3) + 1);
    }
    if (n < 2) {
        Number("in_num", card_.U8(channelB ? CardRecord::kInputIndexB : CardRecord::kInputIndex) + 1);
        Stored("tp_name", card_.Ansi(channelB ? CardRecord::kNameB : CardRecord::kName));
        Number("freq", BcdWordToInt(card_.Bcd(channelB ? CardRecord::kInputFrequencyB : CardRecord::kInputFrequency)));
    } else {
        Stored("tp_name", stream_.Ansi(ExtraInputName(n)));
        Number("freq", BcdWordToInt(stream_.Bcd(CardStreamRecord::ExtraInputTuning(n))));
    }

    // Bits 4 and 5 of the tuner byte. On a DVB-C/T card they index kCtModes below, so 0x25 gives
    // 2, "dvbt2".
    const unsigned tunerMode = (stream_.U8(TunerByte(n)) >> 4) & 3;
    if (HasDvbCtInputs(type_)) {
        if (n < 2 && tunerMode != 0) {
            const size_t rate = channelB ? CardRecord::kInputSymbolRateB : CardRecord::kInputSymbolRate;
            // For the two DVB-T modes the second byte of the symbol rate field holds a bandwidth
            // code in bits 3 to 5: 0x18 gives code 3, written as 7. Codes other than 3, 4 and 5
            // give 8. In mode 0 such a card gets neither a bandwidth nor a symbol rate.
            const unsigned code = (card_.U8(rate + 1) >> 3) & 7;
            Number("bandwidth", code == 3 ? 7 : code == 4 ? 6 : code == 5 ? 5 : 8);
            OnOff("remotepower", options & 4);
        }
    } else {
        const BcdWord rate = n < 2 ? card_.Bcd(channelB ? CardRecord::kInputSymbolRateB : CardRecord::kInputSymbolRate)
                                   : stream_.Bcd(CardStreamRecord::ExtraInputTuning(n) + 2);
        // The stored rate lacks its last digit: 2750 is written as 27500.
        Number("symrate", BcdWordToInt(rate) * 10);
    }
    static constexpr const char* kCtModes[3] = {"dvbc", "dvbt", "dvbt2"};
    static constexpr const char* kSatModes[3] = {"auto", "dvbs", "dvbs2"};
    // Bit 2 of the options has two uses: here it is part of the satellite mode, on DVB-C/T cards
    // it is the remote power switch above. Value 3 has no name in either table, so search_mode is
    // then left out.
    const unsigned searchMode = HasDvbCtInputs(type_) ? tunerMode : (options >> 2) & 3;
    if (searchMode < 3) Value("search_mode", (HasDvbCtInputs(type_) ? kCtModes : kSatModes)[searchMode]);

    if (n < 2) {
        Number("ts_id", card_.U16(channelB ? CardRecord::kTsIdB : CardRecord::kTsId));
        Number("on_id", card_.U16(channelB ? CardRecord::kOnIdB : CardRecord::kOnId));
    } else {
        Number("ts_id", stream_.U16(block + CardStreamRecord::kInputTsId));
        Number("on_id", stream_.U16(block + CardStreamRecord::kInputOnId));
    }
}

void DocumentWriter::Modulator(int n) {
    const size_t o = TcOutput(n);
    // Outputs 0 and 1 use the card record's flag byte, later ones a word in the stream record. The
    // set that doesn't apply stays 0 and is not looked at.
    const uint16_t outputFlags = n >= 2 ? stream_.U16(CardStreamRecord::OutputFlags(n)) : 0;
    const uint8_t channelFlags = n < 2 ? card_.U8(n == 0 ? CardRecord::kFlags : CardRecord::kFlagsB) : 0;

    // The two flag sets have opposite senses: a set 0x10 in the channel flags means off, a set bit
    // 0 in the output flags means on. The filter bits 0x40 and 4 below follow the same pattern, so
    // channel flags 0x50 switch both off and output flags 5 switch both on.
    OnOff("rf_on", n < 2 ? !(channelFlags & 0x10) : (outputFlags & 1));
    // audio1_modulation and audio2_modulation both carry the sound-standard mode byte.
    const uint8_t modulation = stream_.U8(o + TcOutputEntry::kAudioModulation);
    struct Carrier {
        const char* prefix;
        size_t frequency, level, deviation;
    };
    const Carrier carriers[2] = {
        {"audio1", TcOutputEntry::kAudio1CarrierFrequency, TcOutputEntry::kAudio1CarrierLevel,
         TcOutputEntry::kAudio1Deviation},
        {"audio2", TcOutputEntry::kAudio2CarrierFrequency, TcOutputEntry::kAudio2CarrierLevel,
         TcOutputEntry::kAudio2Deviation},
    };
    for (const Carrier& c : carriers) {
        double frequency = 0;
        // Copied byte by byte, since the offset in the record need not be aligned for a double.
        std::memcpy(&frequency, stream_.At(o + c.frequency), sizeof frequency);
        const std::string p = c.prefix;
        Number(p + "_modulation", modulation);
        Value(p + "_carrier_frequency", sys::FormatC("%.7f", frequency));
        // The level is stored in tenths: -125 is written as "-12.5".
        Value(p + "_carrier_level", sys::FormatC("%.1f", stream_.I32(o + c.level) * 0.1));
        // The byte is stored with 20 added, so 70 gives "50.0" and 0 gives "-20.0".
        Value(p + "_deviation", sys::FormatC("%d.0", stream_.U8(o + c.deviation) - 20));
    }
    Value("audio_dual_mode", stream_.U8(o + TcOutputEntry::kAudioMode) == 3 ? "switched" : "normal");

    const BcdWord carrier = n == 0   ? card_.Bcd(CardRecord::kOutputFrequency)
                            : n == 1 ? card_.Bcd(CardRecord::kOutputFrequencyB)
                                     : stream_.Bcd(o + TcOutputEntry::kPictureCarrier);
    // The frequency goes through single precision, as the cards expect its digits.
    const float megahertz = static_cast<float>(BcdWordToInt(carrier)) / 10.0f;
    // The carrier is stored in tenths. 4713 becomes the float nearest to 471.3 and, with 0.05
    // added in double precision, is written as "471.349988"; doing it all in double would change
    // the last digits.
    Value("picture_carrier_frequency", sys::FormatC("%f", static_cast<double>(megahertz) + 0.05));
    // The level comes from the card record for outputs 2 and up too, from a second array that
    // starts again at 0.
    const uint8_t levelByte =
        n < 2 ? card_.U8(CardRecord::kPictureLevels + static_cast<size_t>(n))
              : card_.U8(CardRecord::kPictureLevels34 + static_cast<size_t>(n - 2));
    // Stored as a positive count of half steps below zero: 5 gives "-2.5".
    const float level = -static_cast<float>(levelByte) / 2.0f;
    Value("picture_carrier_level", sys::FormatC("%.1f", static_cast<double>(level)));
    bool filter = false;
    if (HasRfFilter(type_)) filter = n < 2 ? !(channelFlags & 0x40) : (outputFlags & 4);
    OnOff("rf_filter", filter);
    Stored("rf_chan", n == 0   ? card_.Ansi(CardRecord::kOutputChannel)
                      : n == 1 ? card_.Ansi(CardRecord::kOutputChannelB)
                               : stream_.Ansi(OutputLabel(n)));
    Value("modulation", "on");
}

void DocumentWriter::Cam(int n) {
    using T = TcOutputSettingsEntry;
    // Escapes here because the result goes through Value, which doesn't.
    const auto language = [](std::string_view lang) { return lang == "???" ? std::string("all") : EscapeXmlText(lang); };
    // Without lang1 both language elements are left out, as for content 0.
    const auto element = [&](int content, const std::string* lang1) {
        Open("element");
        Number("method", 1);
        Number("content", content);
        if (lang1) {
            Value("lang1", *lang1);
            Value("lang2", "");
        }
        Close("element");
    };
    Open("services");
    for (int d = 0; d < 2; ++d) {
        const size_t t = TcSettings(d);
        // cam_sel counts from 1: for n = 0 a decoder is listed when its two bits read 1. If
        // neither decoder chose this CAM, the services element stays empty.
        if (static_cast<int>((stream_.U32(t + T::kDecoderFlags) >> kDecCamSelectShift) & 3) != n + 1) continue;
        const auto text = [&](TextField f) { return stream_.Ansi(TcSettingsText(d, f)); };
        Put(sys::FormatC("<service sid=\"%d\">\n", stream_.U16(t + T::kServiceId)));
        Number("selective", 1);
        element(0, nullptr);
        const std::string audio1 = language(text(T::kAudio1Lang));
        const std::string audio2 = language(text(T::kAudio2Lang));
        const std::string subtitles = EscapeXmlText(text(T::kSubtitleLang));
        element(1, &audio1);
        element(1, &audio2);
        element(3, &subtitles);
        Close("service");
    }
    Close("services");
}

}  // namespace

int BuildXmlDocument(int unit, int slot, int write, int section, int index, std::string& document, bool close,
                     size_t limit, bool* complete) {
    DocumentWriter w(document, limit, unit, slot);
    // The closing root tag takes its name from this call's write value, not from the text already
    // in the document. Calls that extend one document therefore have to agree on whether write is
    // 0.
    const char* root = write == 0 ? "read" : "write";
    if (document.empty()) {
        w.Put("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n");
        w.Open(root);
    }
    if (const char* element = XmlSectionElement(section)) {
        if (XmlSectionHasNumber(section))
            w.OpenNumbered(element, index + 1);
        else
            w.Open(element);
        // A write value other than 0 and 1, or an index that IsXmlEntry refuses, gives an empty
        // section element.
        if (write == 1 && IsXmlEntry(index)) {
            switch (section) {
            case XsDecoder: w.Decoder(index); break;
            case XsInput: w.Input(index); break;
            case XsModulator: w.Modulator(index); break;
            case XsCam: w.Cam(index); break;
            default: break;
            }
        }
        w.Close(element);
    }
    // This tag is subject to the limits like any other piece, so a full document ends without it
    // and complete reports false.
    if (close) w.Close(root);
    if (complete) *complete = w.Complete();
    return static_cast<int>(document.size());
}
