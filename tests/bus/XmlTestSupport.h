/*
 * Resets and fills the global store records that tests of XML documents read and write. ClearCard
 * empties the records of the first slot, FillCard writes a broad set of values into the card and
 * stream records of a given slot, and the fixture clears before it sets a card type and again when
 * it is destroyed. All of this works on shared global state, so values left behind would reach the
 * next test. FillCard neither clears nor stores the card type it is given, so UseType has to come
 * first: called afterwards it wipes the filled values.
 */
#pragma once
// A transmodulator card in unit 1, slot 1 of a clean store, with helpers to
// fill its decoder entries.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bus/XmlSection.h"
#include "model/Store.h"

namespace xmltest {

// Ends with its own line feed, so the expected body can be appended directly.
inline const std::string kProlog = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n";

// The card records and the unit status of unit 1, slot 1 start empty.
inline void ClearCard() {
    Card(0, 0).Clear();
    CardStream(0, 0).Clear();
    // The status is indexed by unit alone, so this also empties what other slots of unit 1
    // reported there.
    g_unitStatus[0].Clear();
}

// Fills every value a write document carries with values the document can hold exactly.
inline void FillCard(int unit, int slot, int type) {
    using T = TcOutputSettingsEntry;
    using O = TcOutputEntry;
    CardRecord& c = Card(unit, slot);
    CardStreamRecord& s = CardStream(unit, slot);
    // The names contain &, < and >, which have to be escaped in XML and unescaped on the way back.
    c.SetAnsi(CardRecord::kName, "ARD & ZDF");
    c.SetAnsi(CardRecord::kNameB, "Astra <19.2>");
    c.SetU8(CardRecord::kInputIndex, 2);
    c.SetU8(CardRecord::kInputIndexB, 15);
    // A BcdWord shows its decimal digits in hex notation: 0x1178 is the digit string 1178.
    c.SetBcd(CardRecord::kInputFrequency, BcdWord{0x1178});
    c.SetBcd(CardRecord::kInputFrequencyB, BcdWord{0x0474});
    c.SetBcd(CardRecord::kInputSymbolRate, BcdWord{0x2750});
    c.SetBcd(CardRecord::kInputSymbolRateB, BcdWord{HasDvbCtInputs(type) ? uint16_t(0x2000) : uint16_t(0x0690)});
    c.SetU16(CardRecord::kTsId, 1101);
    c.SetU16(CardRecord::kOnId, 1);
    // The largest value 16 bits can hold.
    c.SetU16(CardRecord::kTsIdB, 65535);
    c.SetU8(CardRecord::kFlags, 0x10);
    c.SetU8(CardRecord::kFlagsB, 0x40);
    c.SetBcd(CardRecord::kOutputFrequency, BcdWord{0x4712});
    c.SetBcd(CardRecord::kOutputFrequencyB, BcdWord{0x1752});
    c.SetU8(CardRecord::kPictureLevels, 3);
    c.SetU8(CardRecord::kPictureLevels + 1, 12);
    c.SetU8(CardRecord::kPictureLevels34, 1);
    c.SetAnsi(CardRecord::kOutputChannel, "K21");
    c.SetAnsi(CardRecord::kOutputChannelB, "S\"5");
    s.SetU8(CardStreamRecord::kTunerA, 0x10);
    s.SetU8(CardStreamRecord::kTunerB, 0x20);
    for (int n = 0; n < 4; ++n) {
        // The + 4 belongs to the second branch only: DVB-C/T types get 0x05 on all four inputs,
        // the others 0x0004, 0x0105, 0x0206 and 0x0307 for n = 0 to 3.
        s.SetU16(CardStreamRecord::InputOptionWord(n), static_cast<uint16_t>(HasDvbCtInputs(type) ? 0x05 : 0x0101 * n + 4));
        const size_t block = CardStreamRecord::ChannelBlock(n);
        s.SetU16(block + CardStreamRecord::kInputCode, static_cast<uint16_t>(n + 3));
        // Inputs 0 and 1 have their names, IDs and tuning in the card record filled above; 2 and 3
        // keep theirs in the stream record.
        if (n >= 2) {
            s.SetAnsi(ExtraInputName(n), n == 2 ? "Hot Bird" : "Eutelsat 'W'");
            s.SetU16(block + CardStreamRecord::kInputTsId, static_cast<uint16_t>(n * 100));
            s.SetU16(block + CardStreamRecord::kInputOnId, static_cast<uint16_t>(n * 10));
            s.SetBcd(CardStreamRecord::ExtraInputTuning(n), BcdWord{0x1234});
            s.SetBcd(CardStreamRecord::ExtraInputTuning(n) + 2, BcdWord{0x2200});
            s.SetU16(CardStreamRecord::OutputFlags(n), static_cast<uint16_t>(n == 2 ? 5 : 0));
            s.SetAnsi(OutputLabel(n), n == 2 ? "E5" : "S41");
            s.SetBcd(TcOutput(n) + O::kPictureCarrier, BcdWord{0x2032});
        }
        const size_t o = TcOutput(n), t = TcSettings(n);
        s.SetU8(o + O::kNorm, n == 1 ? 1 : 0);
        // Gives the outputs 3, 4, 5 and 6, so a mix-up between outputs shows.
        s.SetU8(o + O::kAudioMode, static_cast<uint8_t>(n == 0 ? 3 : n + 3));
        s.SetU8(o + O::kAudio1Deviation, 70);
        s.SetU8(o + O::kAudio2Deviation, 45);
        s.SetU8(o + O::kAudioModulation, 1);
        // Both values are exact in binary, so they can be compared for equality after a round
        // trip. They are copied as bytes because the record offsets need not be aligned for a
        // double.
        const double f1 = 5.5, f2 = 5.75;
        std::memcpy(s.At(o + O::kAudio1CarrierFrequency), &f1, 8);
        std::memcpy(s.At(o + O::kAudio2CarrierFrequency), &f2, 8);
        s.SetI32(o + O::kAudio1CarrierLevel, -137);
        s.SetI32(o + O::kAudio2CarrierLevel, -200);
        // Only the last output works with manual PIDs; the other three select by service ID.
        const bool pidMode = n == 3;
        // For n = 2 this gives input 2, CAM 2 and the test line bit shifted by 2; for n = 3 the
        // CAM value wraps to 0.
        uint32_t flags = (static_cast<uint32_t>(n) << kDecInputSelectShift) |
                         (static_cast<uint32_t>(n % 3) << kDecCamSelectShift) | kDecTeletextOn | kDecVpsOn |
                         (kDecTestLine0 << n) | kDecOsdOn | kDecErrorTextOn;
        if (pidMode) flags |= kDecPidMode | kDecOsdTimer;
        s.SetU32(t + T::kDecoderFlags, flags);
        s.SetU16(t + T::kVpsCni, 0xFDE8);
        s.SetU8(t + T::kAspectModes, static_cast<uint8_t>(HasAspectConversion(type) ? 0x21 : 0x02));
        // Output n fills only its n-th test line word, the one whose flag was set above.
        s.SetU16(t + T::kTestLines + 2 * static_cast<size_t>(n), 77);
        s.SetU16(t + T::kServiceId, pidMode ? 0 : static_cast<uint16_t>(28106 + n));
        s.SetU16(t + T::kVideoPid, 101);
        s.SetU16(t + T::kAudio1Pid, 102);
        s.SetU16(t + T::kAudio2Pid, 103);
        s.SetU16(t + T::kPcrPid, 101);
        s.SetU16(t + T::kTeletextPid, 104);
        s.SetAnsi(TextField{uint32_t(t + T::kVideoPidType.offset), 6}, "mp2v");
        // Holds an ampersand and a single byte above 0x7F, so both escaping and character
        // conversion are exercised.
        s.SetAnsi(TcSettingsText(n, T::kServiceName), "Das Erste & \xC4");
        s.SetAnsi(TcSettingsText(n, T::kAudio1Lang), n == 2 ? "???" : "deu");
        s.SetAnsi(TcSettingsText(n, T::kAudio1Type), "mp2");
        s.SetAnsi(TcSettingsText(n, T::kAudio1PidType), pidMode ? "p03" : "mp2");
        s.SetAnsi(TcSettingsText(n, T::kAudio2Lang), n == 1 ? "   " : "eng");
        s.SetAnsi(TcSettingsText(n, T::kAudio2Type), "ac3");
        s.SetAnsi(TcSettingsText(n, T::kAudio2PidType), pidMode ? "p06" : "ac3");
        s.SetAnsi(TcSettingsText(n, T::kSubtitleLang), "ger");
        s.SetAnsi(TcSettingsText(n, T::kOsdText), "Willkommen <im> \"Hotel\"");
        s.SetAnsi(TcSettingsText(n, T::kErrorText), "Kein Signal");
        s.SetU8(t + T::kOsdDirection, 1);
        s.SetU8(t + T::kOsdYPosition, static_cast<uint8_t>(n));
        s.SetU8(t + T::kOsdSpeed, 4);
        s.SetU8(t + T::kOsdTextColour, 3);
        s.SetU8(t + T::kOsdBorderColour, 8);
        s.SetU8(t + T::kOsdBackgroundColour, 5);
        s.SetU8(t + T::kOsdTextAlpha, 4);
        s.SetU8(t + T::kOsdBorderAlpha, 1);
        s.SetU8(t + T::kOsdBackgroundAlpha, 2);
        s.SetU8(t + T::kOsdBorderThickness, 2);
        s.SetU16(t + T::kErrorTime, 30);
        s.SetU8(t + T::kTimeSyncSource, 2);
        s.SetU16(t + T::kOsdPeriod, 600);
        s.SetU16(t + T::kOsdDuration, 20);
        // A date is a day byte, a month byte and a 16-bit year at + 2, here 24.12.2024; the time
        // is an hour byte and a minute byte.
        s.SetU8(t + T::kOsdOnDate, 24);
        s.SetU8(t + T::kOsdOnDate + 1, 12);
        s.SetU16(t + T::kOsdOnDate + 2, 2024);
        s.SetU8(t + T::kOsdOnTime, 18);
        s.SetU8(t + T::kOsdOnTime + 1, 30);
        s.SetU8(t + T::kOsdOffDate, 1);
        s.SetU8(t + T::kOsdOffDate + 1, 1);
        s.SetU16(t + T::kOsdOffDate + 2, 2025);
        s.SetU8(t + T::kDecoderQuality, 2);
    }
}

class XmlCardTest : public ::testing::Test {
protected:
    explicit XmlCardTest(uint8_t type = 198) { UseType(type); }
    ~XmlCardTest() override { ClearCard(); }

    // Clears first, so anything set in the records before the call is lost.
    void UseType(uint8_t type) {
        ClearCard();
        card().SetU8(CardRecord::kCardType, type);
    }
    static CardRecord& card() { return Card(0, 0); }
    static CardStreamRecord& stream() { return CardStream(0, 0); }

    // Fields of the decoder entry of output n.
    static size_t Dec(int n, size_t field) { return TcSettings(n) + field; }
    // Counterpart of Dec for the modulator side; both return byte offsets into the stream record,
    // not pointers.
    static size_t Out(int n, size_t field) { return TcOutput(n) + field; }
    static void SetDecText(int n, TextField f, const char* s) { stream().SetAnsi(TcSettingsText(n, f), s); }
    static std::string DecText(int n, TextField f) { return std::string(stream().Ansi(TcSettingsText(n, f))); }
    static void SetDouble(size_t at, double v) { std::memcpy(stream().At(at), &v, sizeof v); }
    static double Double(size_t at) {
        double v = 0;
        std::memcpy(&v, stream().At(at), sizeof v);
        return v;
    }
};

}  // namespace xmltest
