// Answers into the store: each section's mapping, its defaults, what a
// broken or partial answer leaves, and build -> parse round trips.
#include <cmath>
#include <memory>
#include <string>

#include "XmlTestSupport.h"
#include "bus/OnlineRecords.h"
#include "bus/XmlAnswer.h"
#include "bus/XmlDocument.h"

namespace {

using xmltest::kProlog;
using T = TcOutputSettingsEntry;
using O = TcOutputEntry;

// A read answer with one section element and its content.
std::string Answer(const std::string& section, const std::string& content, const char* root = "read") {
    // The closing tag must not carry the attributes, so the name is cut at the first blank: `input
    // num="1"` closes as `</input>`. A section without attributes, such as `cam_info`, has no
    // blank; `find` then returns `npos` and `substr` keeps the whole string.
    const std::string name = section.substr(0, section.find(' '));
    // The content goes in unchanged and has to bring its own line breaks and balanced tags. The
    // section's spelling is kept in both tags, which lets a test send upper-case names.
    return kProlog + "<" + root + ">\n<" + section + ">\n" + content + "</" + name + ">\n</" + root + ">\n";
}

// Shortens the calls for the tests of single sections. The first two arguments of the parser stay
// 0 throughout, so the checks look at the same card and at `g_unitStatus[0]`.
class XmlAnswerTest : public xmltest::XmlCardTest {
protected:
    // `index` counts from 0 while the `num` attribute in the text counts from 1, so index 1 goes
    // with `num="2"`; a mismatch stores nothing. `write` picks the expected root: 0 takes "read",
    // 1 takes "write".
    void Parse(int section, int index, const std::string& text, int write = 0) {
        ParseXmlAnswer(0, 0, write, section, index, text);
    }
    uint32_t DecoderFlags(int n) { return stream().U32(Dec(n, T::kDecoderFlags)); }
};

// Each of the first five answers breaks one condition, and the values planted before must survive
// them all. The last call sends the same content with everything in order, which proves that the
// content itself was fit to be stored.
TEST_F(XmlAnswerTest, NothingIsStoredWithoutDeclarationRootOrSection) {
    // The planted values differ from the content and also from the defaults, an empty name and
    // frequency 0. A section taken by mistake would therefore show even if only its defaults were
    // written.
    card().SetAnsi(CardRecord::kName, "keep");
    card().SetBcd(CardRecord::kInputFrequency, BcdWord{0x1234});
    const std::string content = "<tp_name>new</tp_name>\n<freq>99</freq>\n";
    Parse(XsInput, 0, "<read>\n<input num=\"1\">\n" + content + "</input>\n</read>\n");   // no declaration
    Parse(XsInput, 0, Answer("input num=\"1\"", content, "write"));                       // other root
    Parse(XsInput, 0, Answer("input num=\"2\"", content));                                // other input
    // XML predefines only five entities and `nbsp` is not among them, so the text is malformed.
    // The good fields in front of it must not be stored either: the answer is taken as a whole or
    // not at all.
    Parse(XsInput, 0, Answer("input num=\"1\"", content + "&nbsp;"));                     // does not parse
    Parse(XsInput, 0, "");
    EXPECT_EQ(card().Ansi(CardRecord::kName), "keep");
    EXPECT_EQ(card().Bcd(CardRecord::kInputFrequency).value, 0x1234);
    // The project file's text has the root "write".
    Parse(XsInput, 0, Answer("input num=\"1\"", content, "write"), 1);
    EXPECT_EQ(card().Ansi(CardRecord::kName), "new");
}

// An input answer replaces the settings instead of merging into them: name, frequency and TS id
// are planted, left out of the answer, and must come back empty or 0.
TEST_F(XmlAnswerTest, InputDefaultsAndTuning) {
    card().SetAnsi(CardRecord::kName, "old");
    card().SetBcd(CardRecord::kInputFrequency, BcdWord{0x1234});
    card().SetU16(CardRecord::kTsId, 5);
    // Bit 0 is the input switch; 0x0008 and 0x0004 are the bits that "dvbs2" and "dvbt2" set
    // further down. With all three planted, the expected 0 shows that the switch and both search
    // mode bits are cleared.
    stream().SetU16(CardStreamRecord::InputOptionWord(0), 0x000D);
    // The section is sent in upper case and must still be found, so element and attribute names
    // are matched without regard to case here.
    Parse(XsInput, 0, Answer("INPUT NUM=\"1\"", "<in_on>off</in_on>\n<symrate>27500</symrate>\n"));
    EXPECT_EQ(card().Ansi(CardRecord::kName), "");
    EXPECT_EQ(card().Bcd(CardRecord::kInputFrequency).value, 0);
    // The word has room for four digits, so the symbol rate is kept without its last one: 27500
    // becomes 2750, stored as 0x2750.
    EXPECT_EQ(card().Bcd(CardRecord::kInputSymbolRate).value, 0x2750);
    EXPECT_EQ(card().U16(CardRecord::kTsId), 0);
    // in_on cleared bit 0; the missing search mode is "auto".
    EXPECT_EQ(stream().U16(CardStreamRecord::InputOptionWord(0)), 0x0000);

    Parse(XsInput, 1, Answer("input num=\"2\"", "<in_num>0</in_num>\n<tp_name>Ein sehr langer Name 123</tp_name>\n"
                                                "<freq>11778</freq>\n<search_mode>dvbs2</search_mode>\n"
                                                "<ts_id>1089</ts_id>\n<on_id>1</on_id>\n"));
    EXPECT_EQ(card().U8(CardRecord::kInputIndexB), 0);
    // The name field takes 20 characters; the blank and "123" that follow are cut off.
    EXPECT_EQ(card().Ansi(CardRecord::kNameB), "Ein sehr langer Name");
    EXPECT_EQ(card().Bcd(CardRecord::kInputFrequencyB).value, 0xB778);   // the thousands run on in the high nibble
    EXPECT_EQ(stream().U16(CardStreamRecord::InputOptionWord(1)), 0x0008);
    EXPECT_EQ(card().U16(CardRecord::kTsIdB), 1089);
    EXPECT_EQ(card().U16(CardRecord::kOnIdB), 1);
    // An input number outside the card's inputs is ignored.
    card().SetU8(CardRecord::kInputIndex, 4);
    Parse(XsInput, 0, Answer("input num=\"1\"", "<in_num>17</in_num>\n"));
    Parse(XsInput, 0, Answer("input num=\"1\"", "<in_num>-2</in_num>\n"));
    EXPECT_EQ(card().U8(CardRecord::kInputIndex), 4);
    Parse(XsInput, 0, Answer("input num=\"1\"", "<in_num>16</in_num>\n"));
    // The answer counts inputs from 1 and the store from 0, so 16 is the highest number accepted
    // and lands as 15.
    EXPECT_EQ(card().U8(CardRecord::kInputIndex), 15);
}

// Above 9999 the channel fields keep the cards' packing up to 15999; what a
// word cannot hold is clamped, and a carrier that is no number keeps the value.
TEST_F(XmlAnswerTest, ChannelFieldsBeyondFourDigits) {
    UseType(199);
    // One text is fed to three fields that scale it differently. The frequency takes the whole
    // number, the symbol rate drops the last digit and the carrier counts tenths. For "1234.5"
    // that gives 1234, 123 and 12345, the last stored as 0xC345 because twelve thousands make the
    // nibble C.
    struct Case {
        const char* value;
        uint16_t frequency, symbolRate, carrier;
    };
    // The limit applies after scaling, so one text can clamp in one field and fit in another:
    // "15999" still fits as a frequency, is 1599 as a symbol rate, and is clamped to 0xF999 as a
    // carrier of 159990 tenths. "inf" reads as 0 in the two whole-number fields, while the decimal
    // carrier field refuses it.
    for (const Case& c : {Case{"12345", 0xC345, 0x1234, 0xF999}, Case{"15999", 0xF999, 0x1599, 0xF999},
                          Case{"159990", 0xF999, 0xF999, 0xF999}, Case{"99999999999999", 0xF999, 0xF999, 0xF999},
                          Case{"-5", 0x0000, 0x0000, 0x0000}, Case{"1234.5", 0x1234, 0x0123, 0xC345},
                          Case{"inf", 0x0000, 0x0000, 0x4712}}) {
        SCOPED_TRACE(c.value);
        // Planted anew on each pass, because the "inf" case expects this very value back. Without
        // it the carrier of the case before, 0xC345, would still be there.
        card().SetBcd(CardRecord::kOutputFrequency, BcdWord{0x4712});
        const std::string v = c.value;
        Parse(XsInput, 0, Answer("input num=\"1\"", "<freq>" + v + "</freq>\n<symrate>" + v + "</symrate>\n"));
        Parse(XsModulator, 0,
              Answer("modulator num=\"1\"", "<picture_carrier_frequency>" + v + "</picture_carrier_frequency>\n"));
        EXPECT_EQ(card().Bcd(CardRecord::kInputFrequency).value, c.frequency);
        EXPECT_EQ(card().Bcd(CardRecord::kInputSymbolRate).value, c.symbolRate);
        EXPECT_EQ(card().Bcd(CardRecord::kOutputFrequency).value, c.carrier);
    }
}

TEST_F(XmlAnswerTest, DvbCtInputBandwidthSearchModeAndRemotePower) {
    UseType(204);
    // The bandwidth code sits in bits 3 to 5 of this byte. The bits around it are planted as ones,
    // so a store that overwrites the whole byte fails; 7 MHz has code 3 and turns 0xC7 into 0xDF.
    card().SetU8(CardRecord::kInputSymbolRate + 1, 0xC7);
    stream().SetU8(CardStreamRecord::kTunerA, 0xC5);
    // Bandwidth and symbol rate share this word on input 2: the bandwidth code lies in the second
    // byte. The first byte, 0x11, is checked at the end and would be 0 if a missing symbol rate
    // were stored as its default.
    card().SetBcd(CardRecord::kInputSymbolRateB, BcdWord{0x1111});
    Parse(XsInput, 0, Answer("input num=\"1\"", "<bandwidth>7</bandwidth>\n<remotepower>on</remotepower>\n"
                                                "<search_mode>dvbt2</search_mode>\n<symrate>6900</symrate>\n"));
    EXPECT_EQ(card().U8(CardRecord::kInputSymbolRate + 1), (0xC7 & ~0x38) | (3 << 3));
    // Only the high nibble belongs to the answer. The planted C is replaced, while the low nibble
    // 5 has to survive.
    EXPECT_EQ(stream().U8(CardStreamRecord::kTunerA), 0x25);
    EXPECT_EQ(stream().U16(CardStreamRecord::InputOptionWord(0)), 0x0004);
    // The bandwidth code is 10 minus the bandwidth: 5 gives 5, 6 gives 4 and 8 gives 2. Text that
    // is no number counts like 8. The search mode is compared exactly, so "DVBT" does not select
    // what "dvbt" does. The low nibble in the last column is masked out of the comparison.
    const struct {
        const char* bandwidth;
        int code;
        const char* mode;
        uint8_t tuner;
    } cases[] = {{"5", 5, "dvbc", 0x05}, {"6", 4, "dvbt", 0x15}, {"8", 2, "DVBT", 0x05}, {"x", 2, "", 0x05}};
    for (const auto& c : cases) {
        Parse(XsInput, 1, Answer("input num=\"2\"", std::string("<bandwidth>") + c.bandwidth + "</bandwidth>\n"
                                                        "<search_mode>" + c.mode + "</search_mode>\n"));
        EXPECT_EQ((card().U8(CardRecord::kInputSymbolRateB + 1) >> 3) & 7, c.code) << c.bandwidth;
        EXPECT_EQ(stream().U8(CardStreamRecord::kTunerB) & 0xF0, c.tuner & 0xF0) << c.mode;
    }
    // No symbol rate on these cards: the store keeps it.
    EXPECT_EQ(card().U8(CardRecord::kInputSymbolRateB), 0x11);
}

TEST_F(XmlAnswerTest, FourInputCardKeepsInputsThreeAndFourInTheStreamRecord) {
    UseType(200);
    Parse(XsInput, 3, Answer("input num=\"4\"", "<in_on>on</in_on>\n<card_connect_info>5</card_connect_info>\n"
                                                "<card_in_sel>4</card_in_sel>\n<in_num>3</in_num>\n"
                                                "<tp_name>Hot &#x0026; Bird</tp_name>\n<freq>1175</freq>\n"
                                                "<symrate>27500</symrate>\n<ts_id>7</ts_id>\n<on_id>8</on_id>\n"));
    // Inputs 3 and 4 have no fields of their own in the card record as inputs 1 and 2 do. Their
    // code and ids lie in a block per channel, addressed with the zero-based index, here 3 for
    // input 4.
    const size_t block = CardStreamRecord::ChannelBlock(3);
    EXPECT_EQ(stream().U16(block + CardStreamRecord::kInputCode), 5);
    // Two elements meet in this word: `in_on` sets bit 0, and `card_in_sel` goes into the high
    // byte counted from 0, so 4 is stored as 3.
    EXPECT_EQ(stream().U16(CardStreamRecord::InputOptionWord(3)), 0x0301);
    EXPECT_EQ(stream().Ansi(ExtraInputName(3)), "Hot & Bird");
    EXPECT_EQ(stream().Bcd(CardStreamRecord::ExtraInputTuning(3)).value, 0x1175);
    // The symbol rate follows the frequency directly, two bytes further on, and loses its last
    // digit as on the other inputs.
    EXPECT_EQ(stream().Bcd(CardStreamRecord::ExtraInputTuning(3) + 2).value, 0x2750);
    EXPECT_EQ(stream().U16(block + CardStreamRecord::kInputTsId), 7);
    EXPECT_EQ(stream().U16(block + CardStreamRecord::kInputOnId), 8);
    EXPECT_EQ(card().U8(CardRecord::kInputIndex), 0);   // in_num is not for inputs 3 and 4
}

TEST_F(XmlAnswerTest, ModulatorValues) {
    UseType(199);
    // Both bits are planted set and both must go: 0x10 means output off and is cleared by `rf_on`,
    // and 0x40 goes with `rf_filter`, which this card type has.
    card().SetU8(CardRecord::kFlags, 0x50);
    Parse(XsModulator, 0,
          Answer("modulator num=\"1\"",
                 "<rf_on>on</rf_on>\n<audio1_modulation>2</audio1_modulation>\n"
                 "<audio1_carrier_frequency>5.74</audio1_carrier_frequency>\n"
                 "<audio1_carrier_level>-13.7</audio1_carrier_level>\n<audio1_deviation>50.0</audio1_deviation>\n"
                 "<audio2_carrier_level>2.25</audio2_carrier_level>\n<audio_dual_mode>switched</audio_dual_mode>\n"
                 "<picture_carrier_frequency>471.250012</picture_carrier_frequency>\n"
                 "<picture_carrier_level>-1.5</picture_carrier_level>\n<rf_filter>on</rf_filter>\n"
                 "<rf_chan>K21xyz</rf_chan>\n"));
    EXPECT_EQ(card().U8(CardRecord::kFlags), 0x00);
    EXPECT_EQ(stream().U8(Out(0, O::kAudioModulation)), 2);
    EXPECT_EQ(Double(Out(0, O::kAudio1CarrierFrequency)), 5.74);
    // Carrier levels are whole tenths, rounded to the nearest: -13.7 becomes -137, and 2.25 is
    // 22.5 tenths and becomes 23.
    EXPECT_EQ(stream().I32(Out(0, O::kAudio1CarrierLevel)), -137);
    EXPECT_EQ(stream().I32(Out(0, O::kAudio2CarrierLevel)), 23);
    EXPECT_EQ(stream().U8(Out(0, O::kAudio1Deviation)), 70);
    // The modulator answer leaves only a mark here, not a finished mode. The next decoder answer
    // combines the mark with its own `audio_mode`.
    EXPECT_EQ(stream().U8(Out(0, O::kAudioMode)), 0x80);
    // The carrier is stored in tenths and cut, not rounded: 471.250012 is 4712.50012 tenths and
    // becomes 4712. Rounding would give 4713.
    EXPECT_EQ(card().Bcd(CardRecord::kOutputFrequency).value, 0x4712);
    // The picture level is stored as the value times -2, so half steps stay whole numbers: -1.5
    // becomes 3, and -4.0 on output 3 below becomes 8.
    EXPECT_EQ(card().U8(CardRecord::kPictureLevels), 3);
    // The channel label keeps four characters and the rest is dropped.
    EXPECT_EQ(card().Ansi(CardRecord::kOutputChannel), "K21x");
    // The spacing is written back as it was read.
    std::string doc;
    BuildXmlDocument(0, 0, 1, XsModulator, 0, doc, true);
    EXPECT_NE(doc.find("<audio1_carrier_frequency>5.7400000</audio1_carrier_frequency>"), std::string::npos);

    // Outputs 3 and 4 keep their switches in the output flags; on a card without
    // the filter the answer's filter leaves its bits as they were.
    UseType(198);
    // The planted 0x0004 is the filter's bit, which must outlast an answer that contains
    // `rf_filter`.
    stream().SetU16(CardStreamRecord::OutputFlags(2), 0x0004);
    Parse(XsModulator, 2, Answer("modulator num=\"3\"", "<rf_on>on</rf_on>\n<rf_filter>on</rf_filter>\n"
                                                        "<picture_carrier_frequency>203.249997</picture_carrier_frequency>\n"
                                                        "<picture_carrier_level>-4.0</picture_carrier_level>\n"
                                                        "<rf_chan>S21</rf_chan>\n"));
    // Bit 0 set means on here, the reverse of the flag bytes for outputs 1 and 2, where 0x10 set
    // means off.
    EXPECT_EQ(stream().U16(CardStreamRecord::OutputFlags(2)), 0x0005);
    EXPECT_EQ(stream().Bcd(Out(2, O::kPictureCarrier)).value, 0x2032);
    EXPECT_EQ(card().U8(CardRecord::kPictureLevels34), 8);
    EXPECT_EQ(stream().Ansi(OutputLabel(2)), "S21");
    Parse(XsModulator, 1, Answer("modulator num=\"2\"", "<rf_on>off</rf_on>\n<rf_filter>on</rf_filter>\n"));
    EXPECT_EQ(card().U8(CardRecord::kFlagsB), 0x10);
}

// Decimals that are no finite number, or whose integer would not fit an int,
// leave their fields as they were; -1.5 still stores 3 and the byte wraps.
TEST_F(XmlAnswerTest, DecimalsThatAreNotNumbersLeaveTheirFields) {
    UseType(199);
    // Expected results of one text sent to three fields of different kinds: a byte, an int in
    // tenths and a double. Each has its own range, so one text may be refused by one field and
    // taken by another.
    struct Case {
        const char* text;
        int pictureLevel;      // the level byte after the answer (0x77 before)
        int audioLevel;        // in 0.1 dB (-99 before)
        bool frequencyKept;    // 5.5 before
    };
    // 1e20 is too large for an int, so both levels stay, yet the spacing takes it; 1e50 is refused
    // there too. For "1.9" the picture level is -3.8, cut to -3, which is 0xFD as a byte. For
    // "-200" it is 400, of which the byte keeps 0x90.
    for (const Case c : {Case{"nan", 0x77, -99, true}, Case{"inf", 0x77, -99, true}, Case{"-inf", 0x77, -99, true},
                         Case{"1e50", 0x77, -99, true}, Case{"1e20", 0x77, -99, false}, Case{"-1.5", 3, -15, false},
                         Case{"1.9", 0xFD, 19, false}, Case{"-200", 400 & 0xFF, -2000, false}}) {
        SCOPED_TRACE(c.text);
        // All three fields are planted again on every pass. Otherwise a refused text would be
        // compared with what the previous case had stored.
        card().SetU8(CardRecord::kPictureLevels, 0x77);
        stream().SetI32(Out(0, O::kAudio1CarrierLevel), -99);
        const double frequency = 5.5;
        // The double is copied bytewise because it lies in a raw byte record, where its offset
        // need not be aligned for direct access.
        std::memcpy(stream().At(Out(0, O::kAudio1CarrierFrequency)), &frequency, sizeof frequency);
        const std::string v = c.text;
        Parse(XsModulator, 0,
              Answer("modulator num=\"1\"", ("<picture_carrier_level>" + v + "</picture_carrier_level>\n"
                                              "<audio1_carrier_level>" + v + "</audio1_carrier_level>\n"
                                              "<audio1_carrier_frequency>" + v + "</audio1_carrier_frequency>\n").c_str()));
        EXPECT_EQ(card().U8(CardRecord::kPictureLevels), c.pictureLevel);
        EXPECT_EQ(stream().I32(Out(0, O::kAudio1CarrierLevel)), c.audioLevel);
        // This only tells whether the planted 5.5 is still there; the value stored in its place is
        // not checked.
        EXPECT_EQ(Double(Out(0, O::kAudio1CarrierFrequency)) == 5.5, c.frequencyKept);
    }
}

// A sound-carrier spacing comes back to the half hertz it was written with,
// also above 8 MHz where single precision steps by nearly a hertz, and both
// spacings are read alike.
TEST_F(XmlAnswerTest, SoundCarrierSpacingsKeepTheHalfHertz) {
    UseType(199);
    // Stored spacings are multiples of 0.0000005. 5.7399998 is 11479999.6 of these steps and
    // rounds to 11480000, which is 5.74; 0.00000026 is 0.52 of a step and rounds up to one. The
    // two values near 8.3886 lie a single step apart and must stay distinct.
    const struct {
        const char* text;
        double stored;
        const char* written;
    } cases[] = {
        {"5.74", 5.74, "5.7400000"},          {"5.7399998", 5.74, "5.7400000"},
        {"8.3886075", 8.3886075, "8.3886075"}, {"8.3886070", 8.388607, "8.3886070"},
        {"6.2578125", 6.2578125, "6.2578125"}, {"0.00000026", 0.0000005, "0.0000005"},
        {"-4.5", -4.5, "-4.5000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string v = c.text;
        Parse(XsModulator, 0,
              Answer("modulator num=\"1\"", "<audio1_carrier_frequency>" + v + "</audio1_carrier_frequency>\n"
                                              "<audio2_carrier_frequency>" + v + "</audio2_carrier_frequency>\n"));
        // The comparison is exact on purpose: the stored double must be the one nearest to the
        // decimal text, not merely close to it.
        EXPECT_EQ(Double(Out(0, O::kAudio1CarrierFrequency)), c.stored);
        EXPECT_EQ(Double(Out(0, O::kAudio2CarrierFrequency)), c.stored);
        std::string doc;
        BuildXmlDocument(0, 0, 1, XsModulator, 0, doc, true);
        EXPECT_NE(doc.find(std::string("<audio2_carrier_frequency>") + c.written + "</audio2_carrier_frequency>"),
                  std::string::npos);
    }
}

// The mode byte is settled by two answers in a fixed order: the modulator sets or clears the mark,
// then the decoder turns it into a mode. The decoder's result no longer contains the mark, which
// is why the modulator answer is sent again before each case that needs it.
TEST_F(XmlAnswerTest, AudioModeFollowsTheModulatorsSwitchedMark) {
    // An empty string stands for a decoder answer without any `audio_mode` element, not for one
    // with an empty element.
    const auto decoderWith = [](const std::string& audioMode) {
        return Answer("decoder num=\"1\"", audioMode.empty() ? "" : "<audio_mode>" + audioMode + "</audio_mode>\n");
    };
    const auto modulatorWith = [](const char* dual) {
        return Answer("modulator num=\"1\"", std::string("<audio_dual_mode>") + dual + "</audio_dual_mode>\n");
    };
    // Planted so that the missing element has something to reset: an absent `audio_mode` stores 0
    // and does not keep the 6.
    stream().SetU8(Out(0, O::kAudioMode), 6);
    Parse(XsDecoder, 0, decoderWith(""));
    EXPECT_EQ(stream().U8(Out(0, O::kAudioMode)), 0);
    Parse(XsDecoder, 0, decoderWith("dual"));
    EXPECT_EQ(stream().U8(Out(0, O::kAudioMode)), 2);
    Parse(XsModulator, 0, modulatorWith("switched"));
    Parse(XsDecoder, 0, decoderWith("dual"));
    // "dual" is 2 by itself and 3 when the modulator had announced "switched".
    EXPECT_EQ(stream().U8(Out(0, O::kAudioMode)), 3);
    Parse(XsModulator, 0, modulatorWith("switched"));
    Parse(XsDecoder, 0, decoderWith("stereo"));
    // The mark matters for "dual" only. With "stereo" the result is the plain 1, and nothing of
    // the mark is left in the byte.
    EXPECT_EQ(stream().U8(Out(0, O::kAudioMode)), 1);
    Parse(XsModulator, 0, modulatorWith("normal"));
    Parse(XsDecoder, 0, decoderWith("2pid_auto"));
    EXPECT_EQ(stream().U8(Out(0, O::kAudioMode)), 6);
    Parse(XsDecoder, 0, decoderWith("Dual"));   // compared exactly
    EXPECT_EQ(stream().U8(Out(0, O::kAudioMode)), 0);
}

TEST_F(XmlAnswerTest, MissingSecondAudioStoresBlanksAndDropsItFromTheNextDocument) {
    // The language planted for the second audio must not outlive an answer that names only the
    // first.
    SetDecText(0, T::kAudio2Lang, "eng");
    Parse(XsDecoder, 0, Answer("decoder num=\"1\"", "<audio num=\"1\">\n<lang>deu</lang>\n<type>mp2</type>\n"
                                                    "<pid>0x66</pid>\n<pid_type>mp2</pid_type>\n</audio>\n"));
    EXPECT_EQ(DecText(0, T::kAudio1Lang), "deu");
    // The absent language is stored as three blanks, not as an empty text. The document built
    // below leaves out the second audio in this state.
    EXPECT_EQ(DecText(0, T::kAudio2Lang), "   ");
    EXPECT_EQ(stream().U16(Dec(0, T::kAudio1Pid)), 0);   // "0x66" reads as the number 0
    std::string doc;
    BuildXmlDocument(0, 0, 1, XsDecoder, 0, doc, true);
    EXPECT_NE(doc.find("<audio num=\"1\">"), std::string::npos);
    EXPECT_EQ(doc.find("<audio num=\"2\">"), std::string::npos);
}

TEST_F(XmlAnswerTest, DecoderFlagsAndAspectModes) {
    // Every answer goes to decoder 2, so each call works on the flags and values left by the call
    // before.
    const auto decoder = [&](const std::string& content) { Parse(XsDecoder, 1, Answer("decoder num=\"2\"", content)); };
    decoder("<input_sel>13</input_sel>\n<cam_sel>7</cam_sel>\n<mode>pid</mode>\n"
            "<teletext>\n<ena>on</ena>\n<pid>99</pid>\n</teletext>\n<subtitle>\n<ena>on</ena>\n<lang>fra</lang>\n</subtitle>\n"
            "<vps>\n<ena>on</ena>\n<mode>man</mode>\n<cni>4660</cni>\n</vps>\n"
            "<testlines>\n<ccir17>0</ccir17>\n<ccir18>50</ccir18>\n<sinxx>3</sinxx>\n</testlines>\n"
            "<osd>\n<ena>timer</ena>\n<error_text_ena>on</error_text_ena>\n</osd>\n");
    // Selections too large for their fields keep the low bits: 13 leaves 5 in three bits, and 7
    // leaves 3 in two. A test line gets its flag when its value is not 0, so `ccir17` sets none
    // while `ccir18` and `sinxx` set flags 1 and 5. "timer" sets the OSD's on flag as well as the
    // timer flag.
    const uint32_t expected = (5u << kDecInputSelectShift) | (3u << kDecCamSelectShift) | kDecPidMode |
                              kDecTeletextOn | kDecSubtitlesOn | kDecVpsOn | kDecVpsManual | (kDecTestLine0 << 1) |
                              (kDecTestLine0 << 5) | kDecOsdOn | kDecOsdTimer | kDecErrorTextOn;
    EXPECT_EQ(DecoderFlags(1), expected);
    EXPECT_EQ(stream().U16(Dec(1, T::kTeletextPid)), 99);
    EXPECT_EQ(DecText(1, T::kSubtitleLang), "fra");
    EXPECT_EQ(stream().U16(Dec(1, T::kVpsCni)), 4660);
    // The test line values are 16 bits each, so `ccir18`, the second one, lies at offset 2.
    EXPECT_EQ(stream().U16(Dec(1, T::kTestLines + 2)), 50);
    decoder("<osd>\n<ena>on</ena>\n</osd>\n<vps>\n<mode>auto</mode>\n</vps>\n");
    // The flags follow the new answer in both directions: "on" drops the timer flag that "timer"
    // had set, and "auto" drops the manual flag.
    EXPECT_EQ(DecoderFlags(1) & (kDecOsdOn | kDecOsdTimer | kDecVpsManual), kDecOsdOn);
    decoder("<osd>\n<ena>blink</ena>\n</osd>\n");
    // A word other than the known ones switches the OSD off; it does not keep the previous state.
    EXPECT_EQ(DecoderFlags(1) & (kDecOsdOn | kDecOsdTimer), 0u);

    // The low nibble comes from the `wss` mode and the high nibble from the `conv` mode.
    // "converted" and "16_9" share the low value 3, and an unknown word gives 0. For `conv`, "14"
    // and "a4" count like "14_9", so a 4 as the second character is enough.
    const struct {
        const char* wss;
        const char* conv;
        uint8_t aspect;
    } cases[] = {{"16_9", "16_9", 0x03}, {"converted", "14_9", 0x13}, {"4_3", "anamorph", 0x22}, {"decoder", "x", 0x01},
                 {"off", "", 0x04},      {"auto", "14", 0x10},        {"weird", "a4", 0x10}};
    for (const auto& c : cases) {
        decoder(std::string("<wss>\n<mode>") + c.wss + "</mode>\n</wss>\n<conv>\n<mode>" + c.conv + "</mode>\n</conv>\n");
        EXPECT_EQ(stream().U8(Dec(1, T::kAspectModes)), c.aspect) << c.wss << " " << c.conv;
    }
}

TEST_F(XmlAnswerTest, OsdValues) {
    stream().SetU8(Dec(1, T::kDecoderQuality), 9);
    Parse(XsDecoder, 1,
          Answer("decoder num=\"2\"",
                 "<serv_name>Das Erste &#x0026; \xC3\xA4</serv_name>\n"
                 "<osd>\n<time_sync_source>2</time_sync_source>\n<period>10</period>\n<duration>5</duration>\n"
                 "<date_on>01.02.2024</date_on>\n<time_on>08:05</time_on>\n<date_off>31.12</date_off>\n"
                 "<time_off>23:59</time_off>\n<text>Gr\xC3\xBC\xC3\x9F" "e &amp;amp; mehr</text>\n<dir>1</dir>\n"
                 "<error_time>30</error_time>\n<error_text>Kein Signal</error_text>\n<y_pos_4_3>268</y_pos_4_3>\n"
                 "<txt_color>cc0000ff</txt_color>\n<bkg_color>123456fd</bkg_color>\n<brd_color>6666667f</brd_color>\n"
                 "<brd_thickn>2</brd_thickn>\n<speed>3</speed>\n</osd>\n"));
    // The answer is UTF-8 and the store has one byte per character: the two bytes C3 A4 become the
    // single E4.
    EXPECT_EQ(DecText(1, T::kServiceName), "Das Erste & \xE4");
    EXPECT_EQ(stream().U8(Dec(0, T::kTimeSyncSource)), 2);   // kept with output 1
    EXPECT_EQ(stream().U8(Dec(1, T::kTimeSyncSource)), 0);
    EXPECT_EQ(stream().U16(Dec(1, T::kOsdPeriod)), 10);
    EXPECT_EQ(stream().U16(Dec(1, T::kOsdDuration)), 5);
    // A date is laid out as one byte for the day, one for the month and two for the year; a time
    // as one byte each for hour and minute.
    EXPECT_EQ(stream().U8(Dec(1, T::kOsdOnDate)), 1);
    EXPECT_EQ(stream().U8(Dec(1, T::kOsdOnDate + 1)), 2);
    EXPECT_EQ(stream().U16(Dec(1, T::kOsdOnDate + 2)), 2024);
    EXPECT_EQ(stream().U8(Dec(1, T::kOsdOnTime + 1)), 5);
    EXPECT_EQ(stream().U16(Dec(1, T::kOsdOffDate + 2)), 0);   // an incomplete date is not taken
    EXPECT_EQ(stream().U8(Dec(1, T::kOsdOffTime)), 23);
    // The text is unescaped twice: the XML parser makes `&amp;` out of `&amp;amp;`, and the second
    // pass makes the plain character. The literal is split before the "e" because a hex escape
    // takes in every hex digit that follows it.
    EXPECT_EQ(DecText(1, T::kOsdText), "Gr\xFC\xDF" "e & mehr");
    EXPECT_EQ(stream().U8(Dec(1, T::kOsdDirection)), 1);
    EXPECT_EQ(stream().U16(Dec(1, T::kErrorTime)), 30);
    EXPECT_EQ(DecText(1, T::kErrorText), "Kein Signal");
    EXPECT_EQ(stream().U8(Dec(1, T::kOsdYPosition)), 2);
    // The first six hex digits are looked up as a colour and the last two give the alpha level: ff
    // and fd both give 4, 7f gives 2. The halves are independent, so the background below keeps
    // its alpha although its colour is unknown.
    EXPECT_EQ(stream().U8(Dec(1, T::kOsdTextColour)), 3);
    EXPECT_EQ(stream().U8(Dec(1, T::kOsdTextAlpha)), 4);
    EXPECT_EQ(stream().U8(Dec(1, T::kOsdBackgroundColour)), 0);   // not in the table
    EXPECT_EQ(stream().U8(Dec(1, T::kOsdBackgroundAlpha)), 4);
    EXPECT_EQ(stream().U8(Dec(1, T::kOsdBorderColour)), 1);
    EXPECT_EQ(stream().U8(Dec(1, T::kOsdBorderAlpha)), 2);
    EXPECT_EQ(stream().U8(Dec(1, T::kOsdBorderThickness)), 2);
    EXPECT_EQ(stream().U8(Dec(1, T::kOsdSpeed)), 3);
    EXPECT_EQ(stream().U8(Dec(1, T::kDecoderQuality)), 0);   // missing quality gives 0
}

TEST_F(XmlAnswerTest, StreamInfoFillsServicesUpToTheFirstGap) {
    auto info = std::make_unique<StreamInfoRecord>();
    *info = StreamInfoRecord{};
    // The parser writes through this global pointer, so it has to be set before the call. It is
    // reset straight afterwards, because it would dangle once `info` is destroyed.
    g_streamInfoTarget = info.get();
    Parse(XsStreamInfo, 1,
          Answer("streaminfo num=\"2\"",
                 "<ts_id>1101</ts_id>\n<on_id>1</on_id>\n"
                 "<serv num=\"1\">\n<serv_id>28106</serv_id>\n<serv_name>Das Erste HD</serv_name>\n<serv_type>tv</serv_type>\n"
                 "<serv_scrambled>no</serv_scrambled>\n<audio num=\"1\">\n<aud_type>mp2</aud_type>\n<aud_lang>deu</aud_lang>\n"
                 "<aud_pid>8293</aud_pid>\n</audio>\n<audio num=\"2\">\n<aud_type>ac3</aud_type>\n</audio>\n"
                 "<subtitle num=\"1\">\n<sub_lang>deu</sub_lang>\n</subtitle>\n</serv>\n"
                 "<serv num=\"2\">\n<serv_id>10301</serv_id>\n<serv_name>Radio &amp; mehr</serv_name>\n"
                 "<serv_type>radio</serv_type>\n<serv_scrambled>yes</serv_scrambled>\n</serv>\n"
                 "<serv num=\"4\">\n<serv_id>1</serv_id>\n</serv>\n"));
    g_streamInfoTarget = nullptr;
    EXPECT_EQ(info->tsId, 1101);
    EXPECT_EQ(info->onId, 1);
    // Services are read in order of their number and reading ends at the first one missing. Number
    // 3 is absent, so number 4 is never reached and slot 2 of the array stays 0.
    ASSERT_EQ(info->serviceCount, 2);
    const StreamServiceEntry& tv = info->services[0];
    EXPECT_EQ(tv.serviceId, 28106);
    EXPECT_STREQ(tv.name, "Das Erste HD");
    // The low bits hold the number of the input that the answer belongs to: 2 for this answer, 1
    // for the one sent with index 0 below. The radio and scrambled marks are added on top as 0x80
    // and 0x40.
    EXPECT_EQ(tv.serviceFlags, 2);
    ASSERT_EQ(tv.audioCount, 2);
    EXPECT_STREQ(tv.audios[0].lang, "deu");
    // A PID has 13 bits, so 8293 is stored as 101.
    EXPECT_EQ(tv.audios[0].pid, 8293 & 0x1FFF);
    EXPECT_STREQ(tv.audios[1].type, "ac3");
    // An audio without a language gets question marks as a placeholder and still counts as an
    // audio.
    EXPECT_STREQ(tv.audios[1].lang, "???");
    ASSERT_EQ(tv.subtitleCount, 1);
    EXPECT_STREQ(tv.subtitles[0].lang, "deu");
    EXPECT_EQ(info->services[1].serviceFlags, 2 | 0x80 | 0x40);
    EXPECT_STREQ(info->services[1].name, "Radio & mehr");
    EXPECT_EQ(info->services[2].serviceId, 0);

    // A second answer into the same record sets the counts anew; no target stores nothing.
    Parse(XsStreamInfo, 0, Answer("streaminfo num=\"1\"", "<serv num=\"1\">\n<serv_id>5</serv_id>\n</serv>\n"));
    EXPECT_EQ(info->serviceCount, 2);
    g_streamInfoTarget = info.get();
    Parse(XsStreamInfo, 0, Answer("streaminfo num=\"1\"", "<serv num=\"1\">\n<serv_id>5</serv_id>\n</serv>\n"));
    g_streamInfoTarget = nullptr;
    EXPECT_EQ(info->serviceCount, 1);
    // The same slot held two audios after the first answer; an answer without any must bring the
    // count back to 0.
    EXPECT_EQ(info->services[0].audioCount, 0);
    EXPECT_EQ(info->services[0].serviceFlags, 1);
}

TEST_F(XmlAnswerTest, StreamInfoCountsAreCapped) {
    std::string services;
    // Two services and, in the first of them, two audios more than fit. The elements are empty,
    // since the numbered element alone is enough to be counted.
    for (int k = 1; k <= 130; ++k) {
        services += "<serv num=\"" + std::to_string(k) + "\">\n";
        if (k == 1)
            for (int j = 1; j <= 18; ++j) services += "<audio num=\"" + std::to_string(j) + "\">\n</audio>\n";
        services += "</serv>\n";
    }
    auto info = std::make_unique<StreamInfoRecord>();
    *info = StreamInfoRecord{};
    g_streamInfoTarget = info.get();
    Parse(XsStreamInfo, 0, Answer("streaminfo num=\"1\"", services));
    g_streamInfoTarget = nullptr;
    EXPECT_EQ(info->serviceCount, 128);
    EXPECT_EQ(info->services[0].audioCount, 16);
}

TEST_F(XmlAnswerTest, InputQualityOfCableAndTerrestrialTuners) {
    UseType(204);
    g_signalMeasurement = SignalMeasurement{};
    g_unitStatus[0].SetU8(UnitStatusRecord::kInputStatus + 1, 0x01);
    // The high nibble of the tuner byte decides how `mod` is read: 0x00 is cable, as "dvbc" stores
    // it, and the 0x10 planted for input 1 below is what "dvbt" stores.
    stream().SetU8(CardStreamRecord::kTunerB, 0x00);
    Parse(XsInputQuality, 1, Answer("input_quality num=\"2\"",
                                    "<status>3</status>\n<s_n>28.7</s_n>\n<ber>2.5e-7</ber>\n<temperature>41.5</temperature>\n"
                                    "<up_time>12d 03:04:05 and more</up_time>\n<level>62</level>\n<per>17</per>\n"
                                    "<sb_rate>6900</sb_rate>\n<mod>256QAM</mod>\n"));
    // A reference to the global, not a copy, so the checks after later answers and after the reset
    // further down see the current values.
    const SignalMeasurement& q = g_signalMeasurement;
    EXPECT_EQ(q.streamStatus, 3);
    // The valid marks are 32 bits per input, so input 2 has its own at offset 4.
    EXPECT_EQ(g_unitStatus[0].U32(UnitStatusRecord::kStatusValid + 4), 1u);
    EXPECT_EQ(g_unitStatus[0].U8(UnitStatusRecord::kInputStatus + 1), 0x03);
    EXPECT_EQ(q.cnTenths, 287);
    EXPECT_DOUBLE_EQ(q.berValue, 2.5e-7);
    EXPECT_FLOAT_EQ(q.temperature, 41.5f);
    // The up time keeps 15 characters and the terminating zero; the rest of the text is dropped.
    EXPECT_STREQ(q.upTime, "12d 03:04:05 an");
    EXPECT_EQ(q.levelDbuv, 62);
    EXPECT_EQ(q.perCount, 17u);
    EXPECT_EQ(q.symbolRateKs, 6900);
    EXPECT_EQ(q.modeByte, 0x50);
    Parse(XsInputQuality, 1, Answer("input_quality num=\"2\"", "<status>1</status>\n<mod>1024QAM</mod>\n"));
    EXPECT_EQ(q.modeByte, 0x70);
    EXPECT_EQ(g_unitStatus[0].U8(UnitStatusRecord::kInputStatus + 1), 0x01);

    stream().SetU8(CardStreamRecord::kTunerA, 0x10);
    // On a terrestrial input the byte combines transmission, modulation and guard interval. The
    // guard interval is in the low bits: 1/4 adds 4, 1/32 adds 1 and a missing one adds nothing.
    // The empty answer gives 0, so nothing is carried over from the answer before.
    const struct {
        const char* content;
        uint8_t constellation;
    } cases[] = {{"<transmission>8K</transmission>\n<mod>64QAM</mod>\n<guard_iv>1/4</guard_iv>\n", 0x10 + 0xC0 + 4},
                 {"<transmission>2K</transmission>\n<mod>QPSK</mod>\n<guard_iv>1/32</guard_iv>\n", 0x41},
                 {"<transmission>4K</transmission>\n<mod>256QAM</mod>\n", 0x30},
                 {"", 0x00}};
    for (const auto& c : cases) {
        Parse(XsInputQuality, 0, Answer("input_quality num=\"1\"", c.content));
        EXPECT_EQ(q.modeByte, c.constellation) << c.content;
    }
    // Only the cable and terrestrial cards report level and constellation.
    UseType(198);
    g_signalMeasurement = SignalMeasurement{};
    Parse(XsInputQuality, 0, Answer("input_quality num=\"1\"", "<level>62</level>\n<mod>QPSK</mod>\n<s_n>9.9</s_n>\n"));
    EXPECT_EQ(q.levelDbuv, 0);
    EXPECT_EQ(q.cnTenths, 99);
}

TEST_F(XmlAnswerTest, DecoderInfoDatesAndStatus) {
    const UnitStatusRecord& status = g_unitStatus[0];
    Parse(XsDecoderInfo, 2, Answer("decoder_info num=\"3\"", "<status>-4</status>\n<time_act>12:00</time_act>\n"
                                                             "<date_last_sync>01.01.2024</date_last_sync>\n"
                                                             "<time_last_sync>11:59:59</time_last_sync>\n"));
    EXPECT_EQ(status.I32(UnitStatusRecord::kDecoderStatus + 4 * 2), -4);
    EXPECT_EQ(status.U32(UnitStatusRecord::kStatusValid + 4 * 2), 1u);
    EXPECT_EQ(status.Ansi(UnitStatusRecord::kCurrentDate), "??.??.????");
    // The answer does contain a `time_act`, but without `date_act` the time is not taken and both
    // fields show question marks.
    EXPECT_EQ(status.Ansi(UnitStatusRecord::kCurrentTime), "??:??");
    EXPECT_EQ(status.Ansi(UnitStatusRecord::kLastSyncDate), "01.01.2024");
    // Times are kept to the minute, five characters, so the seconds are cut.
    EXPECT_EQ(status.Ansi(UnitStatusRecord::kLastSyncTime), "11:59");
    Parse(XsDecoderInfo, 0, Answer("decoder_info num=\"1\"", "<date_act>24.12.2024 x</date_act>\n<time_act>18:30</time_act>\n"));
    // The date field takes eleven characters, one more than a full date, so the blank after it is
    // stored and the "x" is not.
    EXPECT_EQ(status.Ansi(UnitStatusRecord::kCurrentDate), "24.12.2024 ");
    EXPECT_EQ(status.Ansi(UnitStatusRecord::kCurrentTime), "18:30");
}

TEST_F(XmlAnswerTest, CamInfoModulesAndServiceErrors) {
    UseType(204);
    // The `sid` of a service in the answer is matched against the service ids of the decoders, so
    // both ids have to be planted first.
    stream().SetU16(Dec(0, T::kServiceId), 100);
    stream().SetU16(Dec(1, T::kServiceId), 200);
    for (auto& b : g_onlineComponents) b.Clear();
    // Byte 0 of a component holds the flags and its name starts at byte 7. Both are planted so
    // that an untouched field can be told from one that was cleared.
    g_onlineComponents[0].SetU8(7, 'x');
    g_onlineComponents[1].SetU8(0, 0x10);
    Parse(XsCamInfo, 0,
          Answer("cam_info", "<status>\n"
                             "<cam num=\"1\">\n<module_name>AlphaCrypt</module_name>\n<installed>1</installed>\n"
                             "<status>running</status>\n<service sid=\"100\">\n<errors flag=\"3\"/>\n</service>\n"
                             "<service sid=\"200\">\n<errors flag=\"0\"/>\n</service>\n</cam>\n"
                             "<cam num=\"2\">\n<installed>0</installed>\n<service sid=\"200\"/>\n</cam>\n"
                             "</status>\n"));
    EXPECT_EQ(g_onlineComponents[0].U8(0), 0x40 | 0x20);   // the last service handled had no errors
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_onlineComponents[0].At(7))), "AlphaCrypt");
    EXPECT_EQ(g_onlineComponents[1].U8(0), 0x10);         // a service without children ends the CAM
    Parse(XsCamInfo, 0, Answer("cam_info", "<status>\n<cam num=\"1\">\n<service sid=\"100\">\n<errors flag=\"1\"/>\n"
                                           "</service>\n<service sid=\"200\">\n<x/>\n</service>\n</cam>\n</status>\n"));
    EXPECT_EQ(g_onlineComponents[0].U8(0), 0x60);         // errors of 100, then 200 without "errors" ends it
    // The name was already cleared when the CAM ended early: this answer has no `module_name`, so
    // "AlphaCrypt" is gone while the flags stay.
    EXPECT_EQ(g_onlineComponents[0].U8(7), 0);
    Parse(XsCamInfo, 0, Answer("cam_info", "<cam num=\"1\">\n<installed>0</installed>\n</cam>\n"));
    EXPECT_EQ(g_onlineComponents[0].U8(0), 0x60);         // no "status": nothing
}

TEST_F(XmlAnswerTest, HardwareInfoFlags) {
    // Bit 0 belongs to neither element and has to survive all three answers.
    g_cardHardwareFlags = 0x01;
    Parse(XsHardwareInfo, 0, Answer("hardware_info", "<ci_interface>yes</ci_interface>\n<decoder>h61_ac3</decoder>\n"));
    EXPECT_EQ(g_cardHardwareFlags, 0xA1);
    Parse(XsHardwareInfo, 0, Answer("hardware_info", "<ci_interface>no</ci_interface>\n"));
    // An element that is absent leaves its flag alone: only 0x80 goes with "no", and the decoder's
    // 0x20 stays until an answer names another decoder.
    EXPECT_EQ(g_cardHardwareFlags, 0x21);
    Parse(XsHardwareInfo, 0, Answer("hardware_info", "<decoder>mpeg</decoder>\n"));
    EXPECT_EQ(g_cardHardwareFlags, 0x01);
}

// The whole card document in the order the project file keeps it.
std::string CardDocument(int type) {
    std::string doc;
    const int entries = 4;
    for (int section : {XsInput, XsModulator, XsDecoder, XsCam}) {
        for (int n = 0; n < entries; ++n) {
            // CAM sections exist only for some card types, and there only for the first two
            // indices; the other sections run through all four.
            if (section == XsCam && (!HasCamSections(type) || n >= 2)) continue;
            BuildXmlDocument(0, 0, 1, section, n, doc, false);
        }
    }
    // The sections were appended with the last argument false; this call with section 0 and true
    // ends the document. It has to be complete, since text that does not parse stores nothing.
    BuildXmlDocument(0, 0, 1, 0, 0, doc, true);
    return doc;
}

// The card fixture is already a GoogleTest fixture, so only the parameter interface is added;
// `TestWithParam` would bring in a second `Test` base.
class XmlRoundTripTest : public xmltest::XmlCardTest, public ::testing::WithParamInterface<int> {};

TEST_P(XmlRoundTripTest, EveryWrittenValueComesBackIntoTheStore) {
    const int type = GetParam();
    UseType(static_cast<uint8_t>(type));
    xmltest::FillCard(0, 0, type);
    const std::string first = CardDocument(type);
    // Makes sure that the filled card contains an escaped character, so that the round trip covers
    // escaping as well.
    ASSERT_NE(first.find("&#x0026;"), std::string::npos);

    // The comparison below only has meaning if the filled values are gone from the records at this
    // point and come back from the text.
    UseType(static_cast<uint8_t>(type));
    // The document is built with the root "write", so it is parsed with `write` set to 1. Each
    // call picks its one section out of the full text by kind and number.
    for (int section : {XsInput, XsModulator, XsDecoder})
        for (int n = 0; n < 4; ++n) ParseXmlAnswer(0, 0, 1, section, n, first);
    EXPECT_EQ(CardDocument(type), first);
    // Comparing the two texts would miss an error that building makes alike both times, so a few
    // values are also checked directly in the records, among them markup characters and an umlaut.
    EXPECT_EQ(card().Ansi(CardRecord::kName), "ARD & ZDF");
    EXPECT_EQ(DecText(0, T::kServiceName), "Das Erste & \xC4");
    EXPECT_EQ(DecText(3, T::kOsdText), "Willkommen <im> \"Hotel\"");
}

// The generated names may hold only letters, digits and underscores and must be unique, hence
// "Type" followed by the number.
INSTANTIATE_TEST_SUITE_P(CardTypes, XmlRoundTripTest, ::testing::Values(198, 201, 204, 206),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

}  // namespace
