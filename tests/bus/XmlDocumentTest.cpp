// Document building: the exact text of every section, the limit, the text
// helpers and the CRC-32.
#include <clocale>

#include "XmlTestSupport.h"
#include "bus/XmlDocument.h"
#include "bus/XmlText.h"

namespace {

using xmltest::kProlog;
using T = TcOutputSettingsEntry;
using O = TcOutputEntry;

// Renders card records into XML text and compares it with the expected bytes, then checks the text
// helpers on their own. Tests set the type with UseType, store raw values through card() and
// stream(), and have this helper render one section into a fresh string. The card type and the
// packed option bits decide which elements appear, so a missing element matters as much as a wrong
// value. BuildXmlDocument appends to the string it is given, which is why tests that span several
// sections call it directly with one string.
std::string Build(int write, int section, int index, bool close = true) {
    std::string doc;
    BuildXmlDocument(0, 0, write, section, index, doc, close);
    return doc;
}

// The document around one section of a write document.
std::string Written(const std::string& body) { return kProlog + "<write>\n" + body + "</write>\n"; }

// Adds nothing to its base, but gives the suite its own name and serves XmlDecoderTest as a base.
class XmlDocumentTest : public xmltest::XmlCardTest {};

TEST_F(XmlDocumentTest, ReadRequestsOfEverySection) {
    const std::string input1 = Build(0, XsInput, 0);
    EXPECT_EQ(input1, kProlog + "<read>\n<input num=\"1\">\n</input>\n</read>\n");
    // The tags take 7 + 16 + 9 + 8 = 40 bytes, so this also pins the prolog to 56 bytes.
    EXPECT_EQ(input1.size(), 96u);
    const struct {
        int section;
        const char* element;
    } cases[] = {
        {XsDecoder, "<decoder num=\"3\">\n</decoder>\n"},
        {XsModulator, "<modulator num=\"3\">\n</modulator>\n"},
        {XsStreamInfo, "<streaminfo num=\"3\">\n</streaminfo>\n"},
        {XsInputQuality, "<input_quality num=\"3\">\n</input_quality>\n"},
        {XsDecoderInfo, "<decoder_info num=\"3\">\n</decoder_info>\n"},
        {XsCam, "<cam num=\"3\">\n</cam>\n"},
        {XsCamInfo, "<cam_info>\n</cam_info>\n"},
        {XsHardwareInfo, "<hardware_info>\n</hardware_info>\n"},
        {0, ""},
        {10, ""},
    };
    // Index 2 must come out as num 3, as element numbers start at 1. The CAM info and hardware
    // info sections carry no number, and the section codes 0 and 10 leave just the empty root
    // element.
    for (const auto& c : cases)
        EXPECT_EQ(Build(0, c.section, 2), kProlog + "<read>\n" + c.element + "</read>\n") << c.section;
    // Only write == 1 carries the values; other non-zero values write an empty section.
    EXPECT_EQ(Build(2, XsInput, 0), kProlog + "<write>\n<input num=\"1\">\n</input>\n</write>\n");
}

TEST_F(XmlDocumentTest, SectionsAppendToARunningDocument) {
    std::string doc;
    // With close false the root stays open. The next call finds text in the string and adds
    // neither the prolog nor the root again. The return value is the length of the whole document
    // so far, not of the part just added.
    const int first = BuildXmlDocument(0, 0, 0, XsInput, 0, doc, false);
    EXPECT_EQ(first, static_cast<int>(doc.size()));
    const int second = BuildXmlDocument(0, 0, 0, XsCamInfo, 0, doc, true);
    EXPECT_EQ(doc, kProlog + "<read>\n<input num=\"1\">\n</input>\n<cam_info>\n</cam_info>\n</read>\n");
    EXPECT_EQ(second, static_cast<int>(doc.size()));
}

TEST_F(XmlDocumentTest, DvbCtInputWithoutTunerModeHasNoBandwidth) {
    UseType(204);
    // 0x0005 sets bit 0 (on) and bit 2 (remote power). The tuner byte still selects DVB-C, so the
    // remote power bit has no effect on the text and neither <remotepower> nor <bandwidth> is
    // written.
    stream().SetU16(CardStreamRecord::InputOptionWord(0), 0x0005);   // on, remote power
    // The stored index counts from 0 and the element from 1, so 2 goes out as 3.
    card().SetU8(CardRecord::kInputIndex, 2);
    card().SetAnsi(CardRecord::kName, "ARD");
    // The BCD digits are the text itself: 0x1234 gives "1234", not 4660.
    card().SetBcd(CardRecord::kInputFrequency, BcdWord{0x1234});
    card().SetU16(CardRecord::kTsId, 1);
    card().SetU16(CardRecord::kOnId, 2);
    EXPECT_EQ(Build(1, XsInput, 0), Written("<input num=\"1\">\n<in_on>on</in_on>\n<in_num>3</in_num>\n"
                                            "<tp_name>ARD</tp_name>\n<freq>1234</freq>\n"
                                            "<search_mode>dvbc</search_mode>\n<ts_id>1</ts_id>\n<on_id>2</on_id>\n"
                                            "</input>\n"));
}

TEST_F(XmlDocumentTest, DvbCtInputWithTunerModeWritesBandwidthAndRemotePower) {
    UseType(205);
    stream().SetU8(CardStreamRecord::kTunerB, 0x10);                  // DVB-T
    // 3 << 3 is 0x18, which puts code 3 into bits 3-5 of the byte; that code goes out as 7.
    card().SetU8(CardRecord::kInputSymbolRateB + 1, 3 << 3);          // bandwidth code 3
    card().SetAnsi(CardRecord::kNameB, "Mux <1>");
    // The largest 16-bit value shows that the ID is written unsigned, as 65535 and not as -1.
    card().SetU16(CardRecord::kTsIdB, 0xFFFF);
    EXPECT_EQ(Build(1, XsInput, 1), Written("<input num=\"2\">\n<in_on>off</in_on>\n<in_num>1</in_num>\n"
                                            "<tp_name>Mux &#x003c;1&#x003e;</tp_name>\n<freq>0</freq>\n"
                                            "<bandwidth>7</bandwidth>\n<remotepower>off</remotepower>\n"
                                            "<search_mode>dvbt</search_mode>\n<ts_id>65535</ts_id>\n"
                                            "<on_id>0</on_id>\n</input>\n"));
}

TEST_F(XmlDocumentTest, FourInputCardWritesConnectInfoAndExtraTuning) {
    UseType(200);
    // 0x0209 has bit 0 set for on, the value 2 in bits 2-3 for dvbs2 and the value 2 in bits 8-9,
    // which is written one higher as card input 3.
    stream().SetU16(CardStreamRecord::InputOptionWord(2), 0x0209);    // on, DVB-S2, card input 3
    const size_t block = CardStreamRecord::ChannelBlock(2);
    // Only the low five bits count: 0x25 & 0x1F is 5, so bit 5 must not reach the text.
    stream().SetU16(block + CardStreamRecord::kInputCode, 0x25);
    stream().SetU16(block + CardStreamRecord::kInputTsId, 7);
    stream().SetU16(block + CardStreamRecord::kInputOnId, 8);
    stream().SetAnsi(ExtraInputName(2), "Astra \xE4");   // stored bytes go out unchanged
    stream().SetBcd(CardStreamRecord::ExtraInputTuning(2), BcdWord{0x1175});
    // The symbol rate is stored without its last digit, so BCD 2750 goes out as 27500, while the
    // frequency above keeps its four digits.
    stream().SetBcd(CardStreamRecord::ExtraInputTuning(2) + 2, BcdWord{0x2750});
    EXPECT_EQ(Build(1, XsInput, 2), Written("<input num=\"3\">\n<in_on>on</in_on>\n"
                                            "<card_connect_info>5</card_connect_info>\n<card_in_sel>3</card_in_sel>\n"
                                            "<tp_name>Astra \xE4</tp_name>\n<freq>1175</freq>\n"
                                            "<symrate>27500</symrate>\n<search_mode>dvbs2</search_mode>\n"
                                            "<ts_id>7</ts_id>\n<on_id>8</on_id>\n</input>\n"));
    // Search mode 3 writes no element.
    stream().SetU16(CardStreamRecord::InputOptionWord(2), 0x000C);
    EXPECT_EQ(Build(1, XsInput, 2).find("search_mode"), std::string::npos);
}

TEST_F(XmlDocumentTest, ModulatorOne) {
    UseType(199);
    // For the first output the flag bits switch things off: with none set, rf_on, rf_filter and
    // modulation all read "on".
    card().SetU8(CardRecord::kFlags, 0x00);
    // BCD 4712 stands for 471.2, and 0.05 is added for the text. The tail of 471.250012 comes from
    // 471.2 in single precision, which is about 471.200012, so the expected text depends on the
    // calculation staying in that precision.
    card().SetBcd(CardRecord::kOutputFrequency, BcdWord{0x4712});
    // Levels count downwards in steps of 0.5, so 3 becomes -1.5.
    card().SetU8(CardRecord::kPictureLevels, 3);
    card().SetAnsi(CardRecord::kOutputChannel, "K<2");
    // One stored modulation value serves both carriers and appears in audio1_modulation and
    // audio2_modulation alike.
    stream().SetU8(Out(0, O::kAudioModulation), 2);
    stream().SetU8(Out(0, O::kAudioMode), 3);
    SetDouble(Out(0, O::kAudio1CarrierFrequency), 5.5);
    // The audio level is signed and held in tenths: -137 becomes -13.7. The second carrier's level
    // is not set and goes out as 0.0.
    stream().SetI32(Out(0, O::kAudio1CarrierLevel), -137);
    // The stored deviation is not the written one: 70 goes out as 50.0, and 20 for the second
    // carrier as 0.0.
    stream().SetU8(Out(0, O::kAudio1Deviation), 70);
    SetDouble(Out(0, O::kAudio2CarrierFrequency), 5.74);
    stream().SetU8(Out(0, O::kAudio2Deviation), 20);
    EXPECT_EQ(Build(1, XsModulator, 0),
              Written("<modulator num=\"1\">\n<rf_on>on</rf_on>\n"
                      "<audio1_modulation>2</audio1_modulation>\n"
                      "<audio1_carrier_frequency>5.5000000</audio1_carrier_frequency>\n"
                      "<audio1_carrier_level>-13.7</audio1_carrier_level>\n<audio1_deviation>50.0</audio1_deviation>\n"
                      "<audio2_modulation>2</audio2_modulation>\n"
                      "<audio2_carrier_frequency>5.7400000</audio2_carrier_frequency>\n"
                      "<audio2_carrier_level>0.0</audio2_carrier_level>\n<audio2_deviation>0.0</audio2_deviation>\n"
                      "<audio_dual_mode>switched</audio_dual_mode>\n"
                      "<picture_carrier_frequency>471.250012</picture_carrier_frequency>\n"
                      "<picture_carrier_level>-1.5</picture_carrier_level>\n<rf_filter>on</rf_filter>\n"
                      "<rf_chan>K&#x003c;2</rf_chan>\n<modulation>on</modulation>\n</modulator>\n"));
}

// The text of one element of a document, "<none>" where it is missing.
std::string Element(const std::string& doc, const std::string& name) {
    // Only tags without attributes match, because '>' has to follow the name at once. Where a name
    // occurs more than once, the first one is taken.
    const size_t from = doc.find("<" + name + ">");
    const size_t to = doc.find("</" + name + ">");
    // For "<freq>1234</freq>" from is 0 and to is 10; the text starts at 0 + 4 + 2 = 6 and is 10 -
    // 0 - 4 - 2 = 4 characters long.
    return from == std::string::npos ? std::string("<none>") : doc.substr(from + name.size() + 2, to - from - name.size() - 2);
}

// Every bit of the packed input fields alone, all of them together and a bit
// beside each mask, on both inputs a path serves.
TEST_F(XmlDocumentTest, InputElementsReadEveryBitOfTheirFields) {
    struct Case {
        const char* element;
        uint16_t options, code;
        const char* text;
    };
    UseType(200);   // four inputs: connect info, card input and the satellite search modes
    for (const int n : {2, 3}) {
        // card_in_sel is bits 8-9 plus one, so 0x0300 gives 4, while 0x04FF sets only bits around
        // the field and gives 1. The connect info is the low five bits, so 0x20 gives 0. The
        // search mode sits in bits 2-3, and 0x0013 leaves both clear, which means auto.
        for (const Case& c : {Case{"card_in_sel", 0x0000, 0, "1"}, Case{"card_in_sel", 0x0100, 0, "2"},
                              Case{"card_in_sel", 0x0200, 0, "3"}, Case{"card_in_sel", 0x0300, 0, "4"},
                              Case{"card_in_sel", 0x04FF, 0, "1"}, Case{"card_connect_info", 0, 0x01, "1"},
                              Case{"card_connect_info", 0, 0x02, "2"}, Case{"card_connect_info", 0, 0x04, "4"},
                              Case{"card_connect_info", 0, 0x08, "8"}, Case{"card_connect_info", 0, 0x10, "16"},
                              Case{"card_connect_info", 0, 0x1F, "31"}, Case{"card_connect_info", 0, 0x20, "0"},
                              Case{"search_mode", 0x0000, 0, "auto"}, Case{"search_mode", 0x0004, 0, "dvbs"},
                              Case{"search_mode", 0x0008, 0, "dvbs2"}, Case{"search_mode", 0x000C, 0, "<none>"},
                              Case{"search_mode", 0x0013, 0, "auto"}}) {
            SCOPED_TRACE(testing::Message() << n << " " << c.element << " " << c.options << "/" << c.code);
            // Both words are written for each case, since the record keeps its values between
            // cases and a leftover bit would blur which field is being read.
            stream().SetU16(CardStreamRecord::InputOptionWord(n), c.options);
            stream().SetU16(CardStreamRecord::ChannelBlock(n) + CardStreamRecord::kInputCode, c.code);
            EXPECT_EQ(Element(Build(1, XsInput, n), c.element), c.text);
        }
    }

    // DVB-C/T inputs: the medium in bits 4-5 of the tuner byte, the bandwidth
    // code in bits 3-5 of the symbol rate's second byte, remote power in bit 2.
    struct CtCase {
        uint8_t tuner, rateByte;
        uint16_t options;
        const char* mode;
        const char* bandwidth;
        const char* power;
    };
    UseType(205);
    for (const int n : {0, 1}) {
        // The first two inputs keep their tuning in separate A and B fields, so each case runs
        // once on either set.
        const size_t rate = n == 0 ? CardRecord::kInputSymbolRate : CardRecord::kInputSymbolRateB;
        // Only medium 0 drops bandwidth and remote power. Medium 3 (0x30) has no search mode but
        // still writes both. Bandwidth codes 3, 4 and 5 give 7, 6 and 5, and the other codes fall
        // back to 8. The last two cases set bits beside the field: 0x5F still holds code 3 and
        // 0xA7 code 4. In the same way 0x4F leaves tuner bits 4-5 clear and stays dvbc.
        for (const CtCase& c : {CtCase{0x00, 0x18, 0x04, "dvbc", "<none>", "<none>"},
                                CtCase{0x10, 0x18, 0x04, "dvbt", "7", "on"},
                                CtCase{0x20, 0x20, 0x00, "dvbt2", "6", "off"},
                                CtCase{0x30, 0x28, 0x02, "<none>", "5", "off"},
                                CtCase{0x4F, 0x18, 0x04, "dvbc", "<none>", "<none>"},
                                CtCase{0x10, 0x00, 0x08, "dvbt", "8", "off"},
                                CtCase{0x10, 0x08, 0x04, "dvbt", "8", "on"},
                                CtCase{0x10, 0x10, 0x04, "dvbt", "8", "on"},
                                CtCase{0x10, 0x30, 0x04, "dvbt", "8", "on"},
                                CtCase{0x10, 0x38, 0x04, "dvbt", "8", "on"},
                                CtCase{0x10, 0x5F, 0x04, "dvbt", "7", "on"},
                                CtCase{0x10, 0xA7, 0x04, "dvbt", "6", "on"}}) {
            SCOPED_TRACE(testing::Message() << n << " tuner " << int(c.tuner) << " rate " << int(c.rateByte));
            stream().SetU8(n == 0 ? CardStreamRecord::kTunerA : CardStreamRecord::kTunerB, c.tuner);
            card().SetU8(rate + 1, c.rateByte);
            stream().SetU16(CardStreamRecord::InputOptionWord(n), c.options);
            const std::string doc = Build(1, XsInput, n);
            EXPECT_EQ(Element(doc, "search_mode"), c.mode);
            EXPECT_EQ(Element(doc, "bandwidth"), c.bandwidth);
            EXPECT_EQ(Element(doc, "remotepower"), c.power);
        }
    }
}

TEST_F(XmlDocumentTest, ModulatorSwitchesAndFiltersPerOutput) {
    const auto element = Element;
    UseType(201);
    card().SetU8(CardRecord::kFlagsB, 0x50);   // channel B off, filter off
    // Outputs 3 and 4 use the opposite sense to the first two: a set bit means on. Output 3
    // therefore reports rf_on and rf_filter as on, while output 4, whose flags are left alone,
    // reports rf_on as off.
    stream().SetU16(CardStreamRecord::OutputFlags(2), 0x0005);
    stream().SetAnsi(OutputLabel(3), "S21");
    // BCD 2032 is 203.2, which single precision holds as about 203.199997; adding 0.05 gives the
    // expected 203.249997.
    stream().SetBcd(Out(3, O::kPictureCarrier), BcdWord{0x2032});
    // The second byte of this pair belongs to output 4; 8 steps of 0.5 give -4.0.
    card().SetU8(CardRecord::kPictureLevels34 + 1, 8);
    std::string b = Build(1, XsModulator, 1), m3 = Build(1, XsModulator, 2), m4 = Build(1, XsModulator, 3);
    EXPECT_EQ(element(b, "rf_on"), "off");
    EXPECT_EQ(element(b, "rf_filter"), "off");
    EXPECT_EQ(element(m3, "rf_on"), "on");
    EXPECT_EQ(element(m3, "rf_filter"), "on");
    EXPECT_EQ(element(m4, "rf_on"), "off");
    EXPECT_EQ(element(m4, "rf_chan"), "S21");
    EXPECT_EQ(element(m4, "picture_carrier_frequency"), "203.249997");
    EXPECT_EQ(element(m4, "picture_carrier_level"), "-4.0");
    // Cards without an RF filter always say off.
    UseType(198);
    EXPECT_EQ(element(Build(1, XsModulator, 0), "rf_filter"), "off");
}

// Supplies one decoder with mostly distinct values, so that a field read from the wrong offset
// shows up in the text.
class XmlDecoderTest : public XmlDocumentTest {
protected:
    void FillDecoder() {
        // kDecPidMode is left out, which makes the mode "auto". The subtitle bit is missing too,
        // so subtitles read "off" although their language is stored and still written.
        const uint32_t flags = (2u << kDecInputSelectShift) | (1u << kDecCamSelectShift) | kDecTeletextOn |
                               kDecVpsOn | kDecVpsManual | kDecTestLine0 | kDecOsdOn | kDecOsdTimer |
                               kDecErrorTextOn;
        stream().SetU32(Dec(0, T::kDecoderFlags), flags);
        // The audio mode lives in the output entry, not in the decoder entry, yet it is written in
        // the decoder section; 1 means stereo here.
        stream().SetU8(Out(0, O::kAudioMode), 1);
        // The service name is both escaped and converted to UTF-8, so \xC4 becomes \xC3\x84. The
        // transponder and channel names are only escaped and keep their stored bytes.
        SetDecText(0, T::kServiceName, "A&B \xC4");
        stream().SetU16(Dec(0, T::kServiceId), 28106);
        // A PID has 13 bits, so the bits above are dropped: 0x2100 & 0x1FFF is 0x0100, written as
        // 256.
        stream().SetU16(Dec(0, T::kPcrPid), 0x2100);
        stream().SetU16(Dec(0, T::kVideoPid), 101);
        SetDecText(0, T::kVideoPidType, "mp2v");
        SetDecText(0, T::kAudio1Lang, "deu");
        SetDecText(0, T::kAudio1Type, "mp2");
        // In auto mode this stored PID type does not reach the text, and pid_type reads "mp2".
        // Only PID mode sends the stored type.
        SetDecText(0, T::kAudio1PidType, "0x03");
        stream().SetU16(Dec(0, T::kAudio1Pid), 102);
        // A language of nothing but blanks counts as empty, and the whole second audio block is
        // left out.
        SetDecText(0, T::kAudio2Lang, "   ");
        stream().SetU16(Dec(0, T::kTeletextPid), 104);
        SetDecText(0, T::kSubtitleLang, "ger");
        // 0x23 gives the WSS mode 16_9 and no <conv> block. The PID mode test stores 0x13, where
        // only the upper digit differs, and gets "converted" together with a <conv> block.
        stream().SetU8(Dec(0, T::kAspectModes), 0x23);
        stream().SetU16(Dec(0, T::kVpsCni), 0x1234);
        stream().SetU16(Dec(0, T::kTestLines), 100);
        // This value must not appear: only kDecTestLine0 is set in the flags, so the second test
        // line is written as 0 despite its stored 50.
        stream().SetU16(Dec(0, T::kTestLines + 2), 50);
        stream().SetU8(Dec(0, T::kTimeSyncSource), 1);
        stream().SetU16(Dec(0, T::kOsdPeriod), 10);
        stream().SetU16(Dec(0, T::kOsdDuration), 5);
        // Day and month take one byte each and the year a 16-bit word behind them. Day and month
        // are padded to two digits and the year is not, so an unset date reads 00.00.0.
        stream().SetU8(Dec(0, T::kOsdOnDate), 1);
        stream().SetU8(Dec(0, T::kOsdOnDate + 1), 2);
        stream().SetU16(Dec(0, T::kOsdOnDate + 2), 2024);
        stream().SetU8(Dec(0, T::kOsdOnTime), 8);
        stream().SetU8(Dec(0, T::kOsdOnTime + 1), 5);
        SetDecText(0, T::kOsdText, "Hallo");
        stream().SetU8(Dec(0, T::kOsdDirection), 1);
        stream().SetU16(Dec(0, T::kErrorTime), 30);
        SetDecText(0, T::kErrorText, "Fehler");
        // Position, colour and alpha are table indexes, not values. Position 1 is written as two
        // lines, 149 for 4:3 and 183 for 16:9.
        stream().SetU8(Dec(0, T::kOsdYPosition), 1);
        stream().SetU8(Dec(0, T::kOsdTextColour), 3);
        stream().SetU8(Dec(0, T::kOsdTextAlpha), 4);
        stream().SetU8(Dec(0, T::kOsdBorderColour), 1);
        stream().SetU8(Dec(0, T::kOsdBorderAlpha), 2);
        stream().SetU8(Dec(0, T::kOsdBorderThickness), 2);
        stream().SetU8(Dec(0, T::kOsdSpeed), 3);
    }
};

TEST_F(XmlDecoderTest, DecoderOne) {
    FillDecoder();
    EXPECT_EQ(Build(1, XsDecoder, 0),
              Written("<decoder num=\"1\">\n<input_sel>2</input_sel>\n<cam_sel>1</cam_sel>\n<mode>auto</mode>\n"
                      "<tsid>0</tsid>\n<onid>0</onid>\n<audio_mode>stereo</audio_mode>\n"
                      "<serv_name>A&#x0026;B \xC3\x84</serv_name>\n<sid>28106</sid>\n<pcr>256</pcr>\n"
                      "<video>\n<norm>pal</norm>\n<pid>101</pid>\n<pid_type>mp2v</pid_type>\n</video>\n"
                      "<audio num=\"1\">\n<lang>deu</lang>\n<type>mp2</type>\n<lang_2></lang_2>\n<pid>102</pid>\n"
                      "<pid_type>mp2</pid_type>\n</audio>\n"
                      "<teletext>\n<ena>on</ena>\n<pid>104</pid>\n</teletext>\n"
                      "<subtitle>\n<ena>off</ena>\n<pid>0</pid>\n<lang>ger</lang>\n<lang_2></lang_2>\n</subtitle>\n"
                      "<wss>\n<mode>16_9</mode>\n</wss>\n"
                      "<vps>\n<mode>man</mode>\n<ena>on</ena>\n<cni>4660</cni>\n</vps>\n"
                      "<testlines>\n<ccir17>100</ccir17>\n<ccir18>0</ccir18>\n<ccir330>0</ccir330>\n"
                      "<ccir331>0</ccir331>\n<ramp>0</ramp>\n<sinxx>0</sinxx>\n</testlines>\n"
                      "<osd>\n<ena>timer</ena>\n<time_sync_source>1</time_sync_source>\n<period>10</period>\n"
                      "<duration>5</duration>\n<date_on>01.02.2024</date_on>\n<time_on>08:05</time_on>\n"
                      "<date_off>00.00.0</date_off>\n<time_off>00:00</time_off>\n<text>Hallo</text>\n<dir>1</dir>\n"
                      "<error_text_ena>on</error_text_ena>\n<error_time>30</error_time>\n"
                      "<error_text>Fehler</error_text>\n<y_pos_4_3>149</y_pos_4_3>\n<y_pos_16_9>183</y_pos_16_9>\n"
                      "<txt_color>cc0000ff</txt_color>\n<bkg_color>00000000</bkg_color>\n"
                      "<brd_color>6666667f</brd_color>\n<brd_thickn>2</brd_thickn>\n<speed>3</speed>\n</osd>\n"
                      "</decoder>\n"));
}

TEST_F(XmlDecoderTest, PidModeDropsTheServiceIdAndSendsPidTypes) {
    UseType(202);
    FillDecoder();
    // This replaces all flag bits of the second decoder. With kDecOsdOn but no kDecOsdTimer the
    // OSD reads "on" instead of "timer".
    stream().SetU32(Dec(1, T::kDecoderFlags), kDecPidMode | kDecOsdOn);
    stream().SetU16(Dec(1, T::kServiceId), 555);
    stream().SetU8(Out(1, O::kAudioMode), 5);
    stream().SetU8(Dec(1, T::kAspectModes), 0x13);
    stream().SetU8(Dec(1, T::kDecoderQuality), 2);
    // The time sync source is taken from the first decoder for the whole card: it is set on
    // decoder 0, and the text of decoder 1 shows the 4.
    stream().SetU8(Dec(0, T::kTimeSyncSource), 4);
    SetDecText(1, T::kAudio1Lang, "???");
    SetDecText(1, T::kAudio1Type, "ac3");
    SetDecText(1, T::kAudio1PidType, "p06");
    SetDecText(1, T::kAudio2Lang, "eng");
    SetDecText(1, T::kAudio2PidType, "p04");
    const std::string doc = Build(1, XsDecoder, 1);
    // Building is not free of side effects here: in PID mode it also clears the stored service ID,
    // so the 555 set above is gone from the record afterwards.
    EXPECT_EQ(stream().U16(Dec(1, T::kServiceId)), 0);
    const auto has = [&](const std::string& piece) { return doc.find(piece) != std::string::npos; };
    EXPECT_TRUE(has("<mode>pid</mode>\n<tsid>0</tsid>\n<onid>0</onid>\n<audio_mode>2pid_fixed</audio_mode>\n"
                    "<serv_name></serv_name>\n<sid>0</sid>\n"));
    EXPECT_TRUE(has("<audio num=\"1\">\n<lang>?\?\?</lang>\n<type>ac3</type>\n<lang_2></lang_2>\n<pid>0</pid>\n"
                    "<pid_type>p06</pid_type>\n</audio>\n"
                    "<audio num=\"2\">\n<ena>on</ena>\n<lang>eng</lang>\n<type></type>\n<lang_2></lang_2>\n"
                    "<pid>0</pid>\n<pid_type>p04</pid_type>\n</audio>\n"));
    EXPECT_TRUE(has("<wss>\n<mode>converted</mode>\n</wss>\n<conv>\n<mode>14_9</mode>\n</conv>\n"
                    "<quality>2</quality>\n<vps>\n"));
    EXPECT_TRUE(has("<ena>on</ena>\n<time_sync_source>4</time_sync_source>\n"));
    // A stored table index outside its table counts as the first entry.
    stream().SetU8(Dec(1, T::kOsdYPosition), 9);
    stream().SetU8(Dec(1, T::kOsdTextColour), 200);
    const std::string clamped = Build(1, XsDecoder, 1);
    EXPECT_NE(clamped.find("<y_pos_4_3>31</y_pos_4_3>\n<y_pos_16_9>95</y_pos_16_9>\n<txt_color>00000001</txt_color>"),
              std::string::npos);
}

TEST_F(XmlDocumentTest, CamServicesOfTheDecodersThatSelectIt) {
    UseType(204);
    // The selection counts from 1, so the value 1 belongs to the CAM section with index 0. The
    // second decoder selects 2 and must not show up there.
    stream().SetU32(Dec(0, T::kDecoderFlags), 1u << kDecCamSelectShift);
    stream().SetU16(Dec(0, T::kServiceId), 100);
    SetDecText(0, T::kAudio1Lang, "???");
    SetDecText(0, T::kAudio2Lang, "eng");
    SetDecText(0, T::kSubtitleLang, "deu");
    stream().SetU32(Dec(1, T::kDecoderFlags), 2u << kDecCamSelectShift);
    EXPECT_EQ(Build(1, XsCam, 0),
              Written("<cam num=\"1\">\n<services>\n<service sid=\"100\">\n<selective>1</selective>\n"
                      "<element>\n<method>1</method>\n<content>0</content>\n</element>\n"
                      "<element>\n<method>1</method>\n<content>1</content>\n<lang1>all</lang1>\n<lang2></lang2>\n"
                      "</element>\n"
                      "<element>\n<method>1</method>\n<content>1</content>\n<lang1>eng</lang1>\n<lang2></lang2>\n"
                      "</element>\n"
                      "<element>\n<method>1</method>\n<content>3</content>\n<lang1>deu</lang1>\n<lang2></lang2>\n"
                      "</element>\n</service>\n</services>\n</cam>\n"));
    // No decoder selects CAM 3, so its service list is written empty rather than left out.
    EXPECT_EQ(Build(1, XsCam, 2), Written("<cam num=\"3\">\n<services>\n</services>\n</cam>\n"));
}

TEST_F(XmlDocumentTest, NumbersAreFormattedInTheCLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The returned name is copied because the pointer may refer to storage that the next setlocale
    // call overwrites.
    const std::string saved = old ? old : "C";
    // German uses a decimal comma, so number formatting that follows the global locale would fail
    // the checks below. If the call fails the locale is unchanged, and skipping needs no restore.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale installed";
    card().SetBcd(CardRecord::kOutputFrequency, BcdWord{0x4712});
    SetDouble(Out(0, O::kAudio1CarrierFrequency), 5.5);
    const std::string doc = Build(1, XsModulator, 0);
    // The old locale is restored before the checks, so later tests do not run with the German one.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_NE(doc.find("<picture_carrier_frequency>471.250012<"), std::string::npos);
    EXPECT_NE(doc.find("<audio1_carrier_frequency>5.5000000<"), std::string::npos);
}

TEST_F(XmlDecoderTest, LimitLeavesOutTheLastPieces) {
    UseType(202);
    // A long OSD text in every decoder: escaped, each character takes 8 bytes.
    for (int n = 0; n < 4; ++n) {
        // 127 characters of 8 bytes each make 1016 bytes, and the error text adds as many. The
        // four decoders thus reach more than 8000 bytes from these texts alone.
        SetDecText(n, T::kOsdText, std::string(127, '&').c_str());
        SetDecText(n, T::kErrorText, std::string(127, '<').c_str());
    }
    std::string doc;
    bool complete = true;
    for (int n = 0; n < 4; ++n) BuildXmlDocument(0, 0, 1, XsDecoder, n, doc, n == 3, kXmlDocumentLimit, &complete);
    EXPECT_FALSE(complete);
    EXPECT_GE(doc.size(), kXmlDocumentLimit);
    // The size is tested before a piece is added, so the last piece may run past the limit. The
    // longest one here is 1016 bytes plus its tags, hence the margin of 1100.
    EXPECT_LT(doc.size(), kXmlDocumentLimit + 1100);
    // Once the limit is reached even the closing root tag is left out, although the last call asks
    // for it.
    EXPECT_NE(doc.substr(doc.size() - 9), "</write>\n");
    // With the buffer as the limit the same card fits whole.
    std::string whole;
    for (int n = 0; n < 4; ++n) {
        // Reset before each call, so that every call has to report success itself.
        complete = false;
        BuildXmlDocument(0, 0, 1, XsDecoder, n, whole, n == 3, kCardXmlBufferSize - 1, &complete);
        EXPECT_TRUE(complete);
    }
    EXPECT_EQ(whole.substr(whole.size() - 9), "</write>\n");
    // The short document must be an exact prefix of the whole one: the limit cuts the tail and
    // leaves no gaps in the middle.
    EXPECT_EQ(whole.compare(0, doc.size(), doc), 0);
}

TEST(XmlTextTest, Crc32Vectors) {
    const auto crc = [](const std::string& s) {
        return Crc32(reinterpret_cast<const uint8_t*>(s.data()), s.size());
    };
    EXPECT_EQ(crc("abc"), 0x352441C2u);
    EXPECT_EQ(crc(""), 0x00000000u);
    // This is the customary check value of the common CRC-32. The single zero byte below has a
    // non-zero result because the register does not start at 0.
    EXPECT_EQ(crc("123456789"), 0xCBF43926u);
    const uint8_t zero = 0;
    EXPECT_EQ(Crc32(&zero, 1), 0xD202EF8Du);
}

TEST(XmlTextTest, EncodeEscapesAndConvertsToUtf8) {
    EXPECT_EQ(EncodeXmlText("A&B"), "A&#x0026;B");
    EXPECT_EQ(EncodeXmlText("\"'<>"), "&#x0022;&#x0027;&#x003c;&#x003e;");
    // 0x80 becomes the euro sign, so the source bytes are read as Windows-1252 and not as Latin-1,
    // where 0x80 is a control character.
    EXPECT_EQ(EncodeXmlText("M\xFC" "nchen \x80"), "M\xC3\xBCnchen \xE2\x82\xAC");
    EXPECT_EQ(EncodeXmlText(std::string(1023, 'a')), std::string(1023, 'a'));
    // The input limit is 1023 characters; one more gives an empty string, not a shortened text.
    EXPECT_EQ(EncodeXmlText(std::string(1024, 'a')), "");
    // Shorter texts whose escaped form would not fit the work buffer give nothing either.
    EXPECT_EQ(EncodeXmlText(std::string(200, '&')), "");
    // EscapeXmlText only escapes: \xE4 stays a single byte, where EncodeXmlText would turn it into
    // two.
    EXPECT_EQ(EscapeXmlText("K<2 \xE4"), "K&#x003c;2 \xE4");
}

TEST(XmlTextTest, DecodeReplacesLowerCaseEntitiesAndConvertsToAnsi) {
    EXPECT_EQ(DecodeXmlText("a&amp;b&lt;&gt;&quot;"), "a&b<>\"");
    // The apostrophe entity becomes the acute accent 0xB4, not the plain apostrophe 0x27, so such
    // a text does not come back as it was.
    EXPECT_EQ(DecodeXmlText("it&apos;s"), "it\xB4s");
    EXPECT_EQ(DecodeXmlText("&AMP; & &nbsp;"), "&AMP; & &nbsp;");
    // Replaced text is not scanned again; otherwise "&amp;lt;" would end up as "<".
    EXPECT_EQ(DecodeXmlText("&amp;lt;"), "&lt;");
    EXPECT_EQ(DecodeXmlText("M\xC3\xBCnchen"), "M\xFCnchen");
    EXPECT_EQ(DecodeXmlText(std::string(255, 'x')), std::string(255, 'x'));
    // Decoding has a lower limit than encoding: 255 characters pass, and 256 give an empty string.
    EXPECT_EQ(DecodeXmlText(std::string(256, 'x')), "");
}

TEST(XmlTextTest, WideningIsByteTransparent) {
    std::string all;
    // Byte 0 is left out; the remaining 255 values are checked in two parts, 1 to 200 and 201 to
    // 255.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(NarrowXmlText(WidenXmlBytes(all.substr(0, 200))), all.substr(0, 200));
    EXPECT_EQ(NarrowXmlText(WidenXmlBytes(all.substr(200))), all.substr(200));
    // This range includes 0x80 to 0x9F, where Windows-1252 differs from Latin-1, so those bytes
    // too must survive the way to UTF-8 and back.
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all.substr(0, 200))), all.substr(0, 200));
}

}  // namespace
