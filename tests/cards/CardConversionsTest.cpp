// The conversions between packed card values and the texts of the editors.
#include "cards/common/CardConversions.h"

#include <cstring>

#include "CardsTestSupport.h"
#include "cards/common/CardChoiceLists.h"
#include "harness/TypeText.h"
#include "model/TypedNumber.h"

namespace {

using cardstest::CardsTest;
using Conversions = CardsTest;

// A frequency field on the host: the text typed there and the refusal's words.
class FrequencyConversions : public CardsTest {
protected:
    // Starts with an empty field, so no test depends on a text left in the host.
    FrequencyConversions() { host->SetItemText(kCombo, QString()); }
    // The text lives in the host and the returned field only refers to it by control ID. A second
    // call replaces the text, so a field has to be used before the next one is made.
    FrequencyField Field(const char* text) {
        host->SetItemText(kCombo, QString::fromLatin1(text));
        return FrequencyField{host.get(), kCombo, QStringLiteral("Die eingegebene Frequenz ist ungültig!"), QStringLiteral("Test")};
    }
};

// Without FM the word holds three digits and one decimal, and further decimals are cut, not
// rounded: "855,25" becomes 0x8552. With FM it holds two decimals and drops the leading 1 of
// frequencies from 100 MHz up: "104,5" becomes 0x0450 and is shown as 104,50 again.
TEST_F(FrequencyConversions, OutputFrequenciesPackAsReadAndFormatBack) {
    struct Case {
        const char* text;
        int fm;
        uint16_t word;
        const char* formatted;   // the word shown again
    } cases[] = {
        {"855,25", 0, 0x8552, "855,2"},
        {"48,25", 0, 0x0482, "048,2"},
        {"0855", 0, 0x8550, "855,0"},
        {"5", 0, 0x0050, "005,0"},
        {"87,5", 1, 0x8750, "87,50"},
        {"087,5", 1, 0x8750, "87,50"},
        {"104,5", 1, 0x0450, "104,50"},
        {"108,00", 1, 0x0800, "108,00"},
        {"99,6", 1, 0x9960, "99,60"},
    };
    for (const Case& c : cases) {
        // The packing function gets the address of the word's second byte and fills that byte and
        // the one before it, whereas the formatting function below takes the address of the first.
        EXPECT_TRUE(FrequencyTextToBcd(Field(c.text), Current().At(CardRecord::kOutputFrequency + 1), c.fm)) << c.text;
        EXPECT_EQ(Current().Bcd(CardRecord::kOutputFrequency).value, c.word) << c.text;
        QString shown;
        FormatOutputFrequency(shown, Current().At(CardRecord::kOutputFrequency), c.fm);
        EXPECT_EQ(shown, QString::fromLatin1(c.formatted)) << c.text;
    }
}

// A text the reader refuses leaves the word as it was and names the range.
TEST_F(FrequencyConversions, RefusedTextsLeaveTheWordAndShowTheRange) {
    struct Case {
        const char* text;
        int fm;
        const char* range;
    } cases[] = {
        {"1200,55", 0, "Gültige Eingaben: 0,0 bis 999,9 MHz"},
        {"9999,5", 0, "Gültige Eingaben: 0,0 bis 999,9 MHz"},
        {"110,5", 1, "Gültige Eingaben: 87,50 bis 108,00 MHz"},
        {"200", 1, "Gültige Eingaben: 87,50 bis 108,00 MHz"},
    };
    for (const Case& c : cases) {
        // Known contents, so that a partial write before the refusal would be visible.
        Current().SetBcd(CardRecord::kOutputFrequency, BcdWord{0x4712});
        // The first paragraph is the message carried by the field; the range is added according to
        // the fm argument.
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Frequenz ist ungültig!\n\n") + QString::fromUtf8(c.range),
                                 QStringLiteral("Test"), ui::MB_OK);
        EXPECT_FALSE(FrequencyTextToBcd(Field(c.text), Current().At(CardRecord::kOutputFrequency + 1), c.fm)) << c.text;
        EXPECT_EQ(Current().Bcd(CardRecord::kOutputFrequency).value, 0x4712) << c.text;
    }
}

TEST_F(FrequencyConversions, InputFrequencies) {
    // A non-empty start shows that the formatting replaces the text and does not append to it.
    QString text = QStringLiteral("x");
    FormatInputFrequency(text, 0);
    EXPECT_EQ(text, "0000");   // unset

    struct Store {
        const char* text;
        // Picks the input and with it the record offset: 0 and 1 are the two inputs of the card
        // record, and the alternative selector writes to byte 259.
        int selector;
        size_t offset;
        uint16_t word;
        // Shown with at least three digits, so 0x0095 reads "095"; the unset word above is the
        // exception with four zeros. Null skips the read-back for that row.
        const char* shown;
    } stores[] = {
        {"950", 0, CardRecord::kInputFrequency, 0x0950, "950"},
        {"95", 0, CardRecord::kInputFrequency, 0x0095, "095"},
        {"9", 0, CardRecord::kInputFrequency, 0x0009, "009"},
        {"1234", 1, CardRecord::kInputFrequencyB, 0x1234, "1234"},
        {"1100", kInputFrequencySelectorAlt, 259, 0x1100, nullptr},
    };
    for (const Store& s : stores) {
        EXPECT_TRUE(StoreInputFrequency(Field(s.text), s.selector)) << s.text;
        EXPECT_EQ(Current().Bcd(s.offset).value, s.word) << s.text;
        if (s.shown) {
            FormatInputFrequency(text, s.selector);
            EXPECT_EQ(text, QString::fromLatin1(s.shown)) << s.text;
        }
    }
    // Stream inputs 2 and 3 keep their words in the stream record.
    EXPECT_TRUE(StoreInputFrequency(Field("1550"), 3));
    EXPECT_EQ(CardStream(0, 0).Bcd(CardStreamRecord::ExtraInputTuning(3)).value, 0x1550);
    FormatInputFrequency(text, 3);
    EXPECT_EQ(text, "1550");
    // Any other selector writes nothing.
    const CardRecord before = Current();
    // An unknown selector counts as success, so a caller cannot tell from the result that nothing
    // was stored.
    EXPECT_TRUE(StoreInputFrequency(Field("1200"), 5));
    // Compares the whole record with the copy taken before, so a stray write at any offset is
    // caught.
    EXPECT_EQ(std::memcmp(before.Bytes(), Current().Bytes(), sizeof(CardRecord)), 0);
    // Five digits are no input frequency: refused, the word stays.
    desktop.ExpectMessageBox(QStringLiteral("Gültige Eingaben: 0 bis 9999 MHz"));
    EXPECT_FALSE(StoreInputFrequency(Field("12345"), 0));
    // 0x0009 is left from the third row of the table, the last one that wrote to this input.
    EXPECT_EQ(Current().Bcd(CardRecord::kInputFrequency).value, 0x0009);

    // This variant keeps one decimal in the last digit: "123,4" gives 0x1234 and "123" gives
    // 0x1230, whereas the plain one stores whole MHz. Only three digits remain before the comma,
    // which is why 1200,5 is refused below.
    EXPECT_TRUE(StoreInputFrequencyDecimal(Field("123,4"), 0));
    EXPECT_EQ(Current().Bcd(CardRecord::kInputFrequency).value, 0x1234);
    EXPECT_TRUE(StoreInputFrequencyDecimal(Field("48,25"), 1));
    EXPECT_EQ(Current().Bcd(CardRecord::kInputFrequencyB).value, 0x0482);
    EXPECT_TRUE(StoreInputFrequencyDecimal(Field("123"), 0));
    EXPECT_EQ(Current().Bcd(CardRecord::kInputFrequency).value, 0x1230);
    desktop.ExpectMessageBox(QStringLiteral("Gültige Eingaben: 0,0 bis 999,9 MHz"));
    EXPECT_FALSE(StoreInputFrequencyDecimal(Field("1200,5"), 0));
    EXPECT_EQ(Current().Bcd(CardRecord::kInputFrequency).value, 0x1230);
}

TEST_F(Conversions, InputSymbolRates) {
    // The fifth digit sits in +842 below type 112 and in +44 from 112 on.
    struct Store {
        int type;
        int input;
        uint32_t kSps;
        const char* text;   // as shown again
        size_t word;
        // The first four of five digits: 27505 gives 0x2750 here and its last digit as 0x50 in the
        // fifth byte. 6901 is padded to 06901 first and gives 0x0690 and 0x10.
        uint16_t value;
        size_t fifthByte;
        uint8_t fifth;
    } stores[] = {
        {96, 0, 27505, "27,505", CardRecord::kInputSymbolRate, 0x2750, CardRecord::kInputSymbolRateB, 0x50},
        {120, 0, 6901, "06,901", CardRecord::kInputSymbolRate, 0x0690, CardRecord::kOutputSymbolRate, 0x10},
        {120, 1, 22003, "22,003", CardRecord::kInputSymbolRateB, 0x2200, CardRecord::kOutputSymbolRateB, 0x30},
    };
    for (const Store& s : stores) {
        // Cleared before the type is set, since the type is part of the same record and decides
        // where the fifth digit goes.
        Current().Clear();
        SetType(s.type);
        StoreSymbolRate(s.kSps, s.input, 1);
        EXPECT_EQ(Current().Bcd(s.word).value, s.value) << s.text;
        EXPECT_EQ(Current().U8(s.fifthByte), s.fifth) << s.text;
        QString shown;
        FormatSymbolRate(shown, s.input, 1);
        EXPECT_EQ(shown, QString::fromLatin1(s.text));
        // With 0 as the last argument the fifth digit is left out, so "27,505" is shown as
        // "27,50".
        FormatSymbolRate(shown, s.input, 0);
        EXPECT_EQ(shown, QString::fromLatin1(s.text).left(5));
    }
}

TEST_F(Conversions, OutputSymbolRateRangeWithTheOutputsLabel) {
    struct Case {
        int type;
        int output;
        const char* entry;
        // A named output is limited to 7,500 MS/s, an unnamed one to the 9,999 that four digits
        // can hold; 1,000 is the lower limit for both.
        bool named;
        int stored;
        const char* title;   // of the refusal
    } cases[] = {
        {112, 0, "1,000", true, 1, nullptr},
        {112, 0, "7,500", true, 1, nullptr},
        {112, 0, "0,999", true, 0, "Fehler bei HF-Ausgang A !"},
        {112, 1, "7,501", true, 0, "Fehler bei HF-Ausgang B !"},
        {192, 1, "7,501", true, 0, "Fehler bei HF-Ausgang A2 !"},
        {151, 2, "0,500", true, 0, "Fehler bei HF-Ausgang A3 !"},
        {150, 3, "0,500", true, 0, "Fehler bei HF-Ausgang B2 !"},
        // Named as the boxes read: 151's A1 to A4, the quad routers' A and B.
        {151, 0, "0,999", true, 0, "Fehler bei HF-Ausgang A1 !"},
        {151, 1, "7,501", true, 0, "Fehler bei HF-Ausgang A2 !"},
        {193, 1, "7,501", true, 0, "Fehler bei HF-Ausgang B !"},
        // Without a name the word's own range: below 1,000 it would come back as 6,900.
        {112, 0, "0,999", false, 0, "Fehler bei HF-Ausgang A !"},
        {151, 2, "0", false, 0, "Fehler bei HF-Ausgang A3 !"},
        {112, 1, "7,501", false, 1, nullptr},
        {150, 3, "9,999", false, 1, nullptr},
    };
    for (const Case& c : cases) {
        // Both records start at zero, so a word of zero after a refusal proves that nothing was
        // stored.
        Current().Clear();
        CardStream(0, 0).Clear();
        SetType(c.type);
        if (c.named) {
            Current().SetAnsi(CardRecord::kName, "ARD");
            Current().SetAnsi(CardRecord::kNameB, "ZDF");
            // The name of a stream output is the 21-byte text at the start of its channel block.
            // The two names above belong to outputs 0 and 1.
            CardStream(0, 0).SetAnsi(TextField{static_cast<uint32_t>(CardStreamRecord::ChannelBlock(c.output)), 21}, "3sat");
        }
        // Without entries nothing can be selected, so the store has to read the edit text.
        Combo().ResetContent();
        test::SetAsTyped(*host, kCombo, QString::fromLatin1(c.entry));
        if (c.title)
            desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangssymbolrate ist ungültig!\n\n"
                                                    "Gültige Eingaben: 1,000 bis %1 MS/s")
                                         .arg(c.named ? QStringLiteral("7,500") : QStringLiteral("9,999")),
                                     QString::fromLatin1(c.title), ui::MB_OK);
        EXPECT_EQ(StoreOutputSymbolRate(Combo(), c.output), c.stored) << c.entry;
        QString digits = QString::fromLatin1(c.entry).remove(',');
        // Removing the comma and reading the digits as hex gives the packed form: "7,500" becomes
        // 0x7500.
        const uint16_t packed = static_cast<uint16_t>(digits.toUInt(nullptr, 16));
        const uint16_t word = c.output == 0   ? Current().Bcd(CardRecord::kOutputSymbolRate).value
                              : c.output == 1 ? Current().Bcd(CardRecord::kOutputSymbolRateB).value
                                              : CardStream(0, 0).Bcd(CardStreamRecord::OutputTuning(c.output) + 2).value;
        EXPECT_EQ(word, c.stored ? packed : 0) << c.entry;
    }
    // The selected entry counts before the edit text; "6,9" is 6,900 MS/s.
    Current().Clear();
    Combo().ResetContent();
    // The entry has one decimal only, so the missing digits must be filled with zeros on the
    // right: 0x6900, not 0x0069.
    Combo().AddString(QStringLiteral("6,9"));
    Combo().SetCurSel(0);
    EXPECT_EQ(StoreOutputSymbolRate(Combo(), 0), 1);
    EXPECT_EQ(Current().Bcd(CardRecord::kOutputSymbolRate).value, 0x6900);
}

// What the user types over a selected preset is the rate stored, or the
// range message with the rate left as it was: never the preset, never a
// silent return to the default.
TEST_F(Conversions, TypedOutputSymbolRateOverASelectedPreset) {
    struct Case {
        const char* typed;
        // A refused entry expects 0x5175, the rate stored beforehand. "7" is read as 7,000 and
        // stored as 0x7000.
        uint16_t word;   // after the store
        bool refused;
    };
    const Case cases[] = {{"6,875", 0x6875, false}, {"7", 0x7000, false}, {"6,9", 0x6900, false},
                          {"99999", 0x5175, true}, {"10", 0x5175, true}, {"0,5", 0x5175, true}};
    for (const Case& c : cases) {
        Current().Clear();
        SetType(112);
        // The name makes the upper limit 7,500, which is the range the message below quotes.
        Current().SetAnsi(CardRecord::kName, "ARD");
        Current().SetBcd(CardRecord::kOutputSymbolRate, BcdWord{0x5175});
        Combo().ResetContent();
        FillSymbolRatePresets(Combo(), 0);
        Combo().SetCurSel(2);   // "5,175"
        // Typing has to follow the selection: the store must then prefer the typed text although
        // entry 2 was chosen before it.
        test::TypeText(*host, kCombo, QString::fromLatin1(c.typed));
        if (c.refused)
            desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangssymbolrate ist ungültig!\n\n"
                                                    "Gültige Eingaben: 1,000 bis 7,500 MS/s"),
                                     QStringLiteral("Fehler bei HF-Ausgang A !"), ui::MB_OK);
        EXPECT_EQ(StoreOutputSymbolRate(Combo(), 0), c.refused ? 0 : 1) << c.typed;
        EXPECT_EQ(Current().Bcd(CardRecord::kOutputSymbolRate).value, c.word) << c.typed;
    }
}

// A field shows the program's own text until the user changes it: every text
// the program sets, by text or by a list entry, makes it the program's again.
TEST_F(Conversions, AFieldShowsTheProgramsTextUntilTheUserTypes) {
    Combo().ResetContent();
    FillSymbolRatePresets(Combo(), 0);
    // The check depends on who set the text last, not on the text: typing the same characters in
    // the next step turns the answer to false.
    Combo().SetText(QStringLiteral("0,000"));
    EXPECT_TRUE(ShowsProgramText(host.get(), kCombo));
    test::TypeText(*host, kCombo, QStringLiteral("0,000"));   // the same text, typed
    EXPECT_FALSE(ShowsProgramText(host.get(), kCombo));
    Combo().SetCurSel(1);
    EXPECT_TRUE(ShowsProgramText(host.get(), kCombo));
    // Emptying the field by hand counts as typing too, so an empty text is not mistaken for an
    // untouched field.
    test::TypeText(*host, kCombo, QString());
    EXPECT_FALSE(ShowsProgramText(host.get(), kCombo));
    Combo().SetText(QStringLiteral("6,900"));
    EXPECT_TRUE(ShowsProgramText(host.get(), kCombo));
    EXPECT_FALSE(ShowsProgramText(host.get(), kCombo + 1));   // no such field
    // A missing host or control gives false, so callers treat such a field as not showing the
    // program's text.
    EXPECT_FALSE(ShowsProgramText(nullptr, kCombo));
}

TEST_F(Conversions, CodeRateByListIndex) {
    Combo().ResetContent();
    for (const char* e : {"auto", "1/2", "2/3", "3/4", "5/6", "7/8"}) Combo().AddString(QString::fromLatin1(e));
    // Numerator and denominator as two hex digits, in the order of the list entries; "auto" is
    // 0x00.
    const uint8_t expected[] = {0x00, 0x12, 0x23, 0x34, 0x56, 0x78};
    for (int i = 0; i < 6; ++i) {
        Combo().SetCurSel(i);
        // Even entries go to the first input and odd ones to the second, so both target bytes are
        // covered in one pass.
        StoreCodeRate(Combo(), i % 2);
        EXPECT_EQ(Current().U8(i % 2 ? CardRecord::kInputModeB : CardRecord::kInputMode), expected[i]) << i;
    }
    Combo().SetCurSel(-1);
    StoreCodeRate(Combo(), 0);
    // The last value stored for this input was 0x56 from entry 4, so 0x34 was written by the call
    // above: without a selection the code rate becomes 3/4.
    EXPECT_EQ(Current().U8(CardRecord::kInputMode), 0x34);
}

TEST_F(Conversions, HexWords) {
    // Always four digits, padded with zeros and in capitals.
    EXPECT_EQ(FormatHex4(0x1f), "001F");
    struct Case {
        const char* text;
        bool read;
        uint16_t value;
    } cases[] = {{"1FFF", true, 0x1FFF}, {"00a0", true, 0x00A0}, {"7", true, 7},
                 {"12345", false, 0xBEEF}, {"", false, 0xBEEF}, {"zz", false, 0xBEEF}};
    for (const Case& c : cases) {
        // Preset to a value that no valid row yields, so it shows that a refused text leaves the
        // target untouched. One to four hex digits in either case are read; five digits, an empty
        // text and other letters are refused.
        uint16_t v = 0xBEEF;
        EXPECT_EQ(ParseHexWord(QString::fromLatin1(c.text), v), c.read) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

}  // namespace
