// The signal-quality dialogs: the display rules as functions of the reading
// and the card type, then both dialogs against the simulated head end.
#include "cards/common/SignalQualityDlg.h"

#include <cstring>
#include <functional>
#include <utility>

#include "bus/OnlineRecords.h"
#include "planning/TimerId.h"
#include "CardsTestSupport.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "sim/StreamCard.h"
#include "sim/XmlTransmodulatorCard.h"

namespace {

using namespace signal_quality;

// Renders one reading the way a dialog tick does. The count is raised before ShowReading, so the
// mean already includes this reading, and it is raised only when the answer holds something for
// this input. Without an avg the reading gets a fresh local Averager and stands alone, so the
// table-driven cases below cannot influence each other.
SingleView Show(const SignalMeasurement& m, int type, int input = 0, int kind = 1, Averager* avg = nullptr) {
    SingleView v;
    Averager local;
    Averager& a = avg ? *avg : local;
    if (HoldsReading(m, type, input)) a.count = RaisedCount(a.count, type);
    ShowReading(v, a, m, type, input, kind, InputLabel(type, input));
    return v;
}

// Reserve is the C/N minus what the code rate needs. DVB-S code 2 needs 5.6 dB, so 20.0 dB leaves
// 14.4 dB, and anything at or below 5.6 dB is held at 0.0 dB. In the DVB-S2 rows QPSK 1/2 needs
// 1.0 dB. Above 20.0 dB both texts turn into lower bounds with a leading ">", while exactly 200
// tenths still prints as a plain value.
TEST(SignalQualityDisplay, StreamCardReadings) {
    struct Case {
        const char* what;
        int type, input;
        uint8_t status;
        int cn, mantissa, exponent;
        const char *cnText, *reserve, *errorRate, *modcod, *title;
    } cases[] = {
        {"DVB-S2 negative C/N", 149, 0, 0x01 | (4 << 2), -25, 0, 0, "-2.5 dB", "0.0 dB", "", "QPSK 1/2",
         "Kanal A1 (DVB-S2)"},
        {"DVB-S2 above 20 dB", 248, 0, 0x81 | (4 << 2), 201, 0, 0, "> 20.0 dB", "> 19.0 dB", "", "QPSK 1/2",
         "Tuner A (DVB-S2)"},
        {"DVB-S2 between E and 20", 151, 2, 0x01 | (4 << 2), 150, 0, 0, "15.0 dB", "14.0 dB", "", "QPSK 1/2",
         "Kanal A3 (DVB-S2)"},
        {"DVB-S above 20 dB, code 2", 150, 0, 2 << 2, 250, 23, 7, "> 20.0 dB", "> 14.4 dB", "2.3E-007", "",
         "Kanal A1 (DVB-S)"},
        {"DVB-S2 at 20 dB", 248, 0, 0x81 | (4 << 2), 200, 0, 0, "20.0 dB", "19.0 dB", "", "QPSK 1/2",
         "Tuner A (DVB-S2)"},
        {"DVB-S at 20 dB", 150, 0, 2 << 2, 200, 23, 7, "20.0 dB", "14.4 dB", "2.3E-007", "", "Kanal A1 (DVB-S)"},
        {"DVB-S at the need of code 2", 150, 0, 2 << 2, 56, 23, 7, "5.6 dB", "  0.0 dB", "2.3E-007", "",
         "Kanal A1 (DVB-S)"},
        {"DVB-S just above the need", 150, 0, 2 << 2, 57, 23, 7, "5.7 dB", "0.1 dB", "2.3E-007", "", "Kanal A1 (DVB-S)"},
        {"DVB-S below the need", 150, 1, 2 << 2, 50, 99, 9, "5.0 dB", "  0.0 dB", "9.9E-009", "", "Kanal A2 (DVB-S)"},
        {"DVB-S error rate floor", 150, 0, 1 << 2, 100, 5, 10, "10.0 dB", "6.2 dB", "< 1.0E-010", "",
         "Kanal A1 (DVB-S)"},
        {"input 2 of a twin card is not DVB-S2 capable", 196, 2, 0x01, 100, 0, 0, "10.0 dB", "10.0 dB",
         "< 1.0E-006", "", "Tuner C (ASI)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SignalMeasurement m;
        m.measured = MfStatus | MfLevel | MfCn | MfBer;   // a tag-0x43 answer
        m.streamStatus = c.status;
        // Goes through int16_t because the field is unsigned but carries a signed value: -25 is
        // stored as 0xFFE7 and has to come back as "-2.5 dB".
        m.cnTenths = uint16_t(int16_t(c.cn));
        m.berMantissa = uint8_t(c.mantissa);
        m.berExponent = uint8_t(c.exponent);
        // The kind comes from the type and input as well as the tuner value 1. Input 2 of type 196
        // therefore becomes ASI, and its status bit 0, which marks DVB-S2 in the other rows, is
        // ignored: the error rate is shown and the modulation text stays empty.
        const int kind = InputTunerKind(c.type, c.input, 1);
        const SingleView v = Show(m, c.type, c.input, kind);
        EXPECT_EQ(v.cn, c.cnText);
        EXPECT_EQ(v.reserve, c.reserve);
        EXPECT_EQ(v.errorRate, c.errorRate);
        EXPECT_EQ(v.modcod, c.modcod);
        EXPECT_EQ(v.title, c.title);
    }
}

// w3 carries the C/N reading in every row, but its scale depends on the type: a raw value where
// larger means worse (120, 104, 98, 244), or tenths of a dB (130, 146, 129). The leading blanks in
// some expected texts belong to the format and are compared exactly. For type 130 the need comes
// from w1: 0x0400 has code 4 in bits 8-10, and 24 dB less 7.8 dB gives "> 16.2 dB". The noise sum
// row reads 10.0 dB at 1000, although the table alone is already down to 0.0 dB from 789 on.
TEST(SignalQualityDisplay, CardFunctionReadings) {
    struct Case {
        const char* what;
        int type, input;
        uint8_t status;
        uint16_t w1, w2, w3;
        const char *cnText, *reserve, *errorRate;
    } cases[] = {
        // Raw-reading path: formula edges.
        {"raw below 2400", 120, 0, 0, 0, 0, 2399, "> 20.0 dB", "", "< 1.0E-010"},
        {"raw 2549", 120, 0, 0, 0, 0, 2549, "18.9 dB", "", "< 1.0E-010"},
        {"raw 2550", 120, 0, 0, 0, 0, 2550, "18.9 dB", "", "< 1.0E-010"},
        {"raw 4865", 120, 0, 0, 0, 0, 4865, "11.0 dB", "", "< 1.0E-010"},
        {"raw 7820", 120, 0, 0, 8388, 0, 7820, "6.0 dB", "", "1.0E-003"},
        // Type 104.
        {"104 below 5633", 104, 0, 0, 0, 0, 5632, "> 15 dB", "", "1.0E-010"},
        {"104 at 6005", 104, 0, 0, 0, 0, 6005, "14.3 dB", "", "1.0E-010"},
        {"104 at 7820", 104, 0, 0, 0, 0, 7820, "11.3 dB", "", "1.0E-010"},
        // Direct C/N with the required C/N of bits 8-10.
        {"130 reserve code 0", 130, 0, 0, 0x0000, 0, 100, "  10.0 dB", "  4.4 dB", "< 1.0E-008"},
        {"130 at its ceiling", 130, 0, 0, 0x0400, 0, 240, "> 24 dB", "> 16.2 dB", "< 1.0E-008"},
        {"146 at its ceiling", 146, 1, 0, 0x0001, 0, 500, "> 50 dB", "", "6.6E-004"},
        // Satellite DVB-S through the C/N table, decision on readings above the table.
        {"CnTable 1952", 98, 0, 0, 0, 0, 1952, "> 20.0 dB", "", "< 1.0E-010"},
        {"CnTable 5184", 98, 0, 0, 0, 0, 5184, "10.0 dB", "", "< 1.0E-010"},
        {"CnTable between rows", 244, 1, 0, 0, 0, 5000, "10.3 dB", "", "< 1.0E-010"},
        {"CnTable above 9600", 244, 0, 0, 0, 0, 9601, "< 1.5 dB", "", "< 1.0E-010"},
        // Satellite DVB-S2 by the piecewise table and the noise sum.
        {"S2 below 20", 244, 0, 0x01 | (4 << 2), 0, 0, 19, "> 20.0 dB", "> 19.0 dB", ""},
        {"S2 at 22", 244, 0, 0x01 | (4 << 2), 0, 0, 22, "19.3 dB", "  18.3 dB", ""},
        {"S2 at 23", 244, 0, 0x01 | (4 << 2), 0, 0, 23, "18.8 dB", "  17.8 dB", ""},
        {"S2 from 789", 244, 0, 0x01 | (4 << 2), 0, 0, 789, "0.0 dB", "  0.0 dB", ""},
        {"S2 noise sum", 244, 0, 0x01 | (4 << 2), 0, 0x6400, 1000, "10.0 dB", "  9.0 dB", ""},
        {"S2 zero amplitude keeps the table", 244, 0, 0x01 | (4 << 2), 0, 0x0000, 200, "7.1 dB", "  6.1 dB", ""},
        {"129 S2", 129, 1, 0x01 | (4 << 2), 0, 0, 240, "> 24 dB", "> 19.0 dB", ""},
        {"129 DVB-S", 129, 0, 2 << 2, 0, 0, 100, "  10.0 dB", "  4.4 dB", "< 1.0E-008"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SignalMeasurement m;
        // Only the tested input is marked as answered and only its status and words are filled, so
        // a display that read the fields of the other input would find defaults and miss the
        // expected texts.
        m.measured = c.input == 0 ? MfInputA : MfInputB;
        (c.input == 0 ? m.statusA : m.statusB) = c.status;
        (c.input == 0 ? m.wordA1 : m.wordB1) = c.w1;
        (c.input == 0 ? m.wordA2 : m.wordB2) = c.w2;
        (c.input == 0 ? m.wordA3 : m.wordB3) = c.w3;
        const SingleView v = Show(m, c.type, c.input);
        EXPECT_EQ(v.cn, c.cnText);
        EXPECT_EQ(v.reserve, c.reserve);
        EXPECT_EQ(v.errorRate, c.errorRate);
    }
}

// The two functions are checked separately: QualityFunction yields a number for Table and Xml
// types too, where 70 is simply the result for types without a special case. Function 198 applies
// only to input 1 of types such as 130 and 231; input 1 of type 120 stays with 70.
TEST(SignalQualityDisplay, ReadingRouteByType) {
    struct Case {
        int type, input;
        Route route;
        int function;
    } cases[] = {
        {248, 1, Route::Table, 70},        {156, 0, Route::Table, 70},        {198, 0, Route::Xml, 70},
        {204, 0, Route::Xml, 70},          // its display shows the stream fields only XML fills
        {130, 1, Route::CardFunction, 198}, {130, 0, Route::CardFunction, 70}, {120, 1, Route::CardFunction, 70},
        {231, 1, Route::CardFunction, 198},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadingRoute(c.type), c.route) << c.type;
        EXPECT_EQ(QualityFunction(c.type, c.input), c.function) << c.type << "/" << c.input;
    }
}

// Type 132 reuses the rows of the single view: the reserve row shows the level, the modcod row the
// packet error count and the pilot row the time. The time text has two forms. 90061 seconds is 1
// day, 1 hour, 1 minute and 1 second and drops the seconds, while 3661 seconds has no full day and
// keeps them.
TEST(SignalQualityDisplay, LevelAndPacketErrorsOfType132) {
    struct Case {
        uint32_t seconds;
        const char* text;
    } cases[] = {{86400 + 3600 + 61, "1d-01h-01m"}, {3661, "01h-01m-01s"}};
    for (const Case& c : cases) {
        SignalMeasurement m;
        m.measured = MfInputA | MfLevelTenths | MfPerCount | MfPerSeconds;
        m.levelTenths = 653;
        m.perCount = 17;
        m.perSeconds = c.seconds;
        const SingleView v = Show(m, 132);
        EXPECT_EQ(v.rows.reserveCaption, "Pegel:");
        EXPECT_EQ(v.rows.modcodCaption, "PER:");
        EXPECT_EQ(v.rows.pilotCaption, "PER (Zeit):");
        EXPECT_TRUE(v.rows.resetPer);
        EXPECT_EQ(v.reserve, "65.3 dBµV");
        EXPECT_EQ(v.modcod, "17");
        EXPECT_EQ(v.pilot, c.text);
    }
}

// The same input number is labelled differently by type: input 3 is "Kanal B2" on 149, which
// counts two per letter, but "Kanal A4" on 151. The tuner value decides the rows as well: 248 with
// tuner 4 loses C/N and reserve and counts packet errors instead, and its input 2 does so even
// with tuner 1.
TEST(SignalQualityDisplay, LabelsAndRowsByTypeAndTuner) {
    struct Case {
        int type, input;
        uint8_t tuner;
        const char* label;
        bool cn, reserve;
        const char* errorCaption;
    } cases[] = {
        {132, 0, 0, "Tuner A", true, false, "V-BER:"},
        {149, 3, 0, "Kanal B2", true, true, "V-BER:"},
        {151, 3, 0, "Kanal A4", true, true, "V-BER:"},
        {162, 1, 0, "Eingang B", true, false, "V-BER:"},
        {196, 1, 4, "Tuner B", false, false, "Paketfehler (TEI):"},
        {248, 0, 4, "Tuner A", false, false, "Paketfehler (TEI):"},
        {248, 0, 1, "Tuner A", true, true, "V-BER:"},
        {248, 2, 1, "Tuner C", false, false, "Paketfehler (TEI):"},
        {122, 0, 0, "Tuner A", false, false, "Paketfehler (TEI):"},
        {156, 1, 0, "Tuner B", true, false, "V-BER:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.type << "/" << c.input);
        EXPECT_EQ(InputLabel(c.type, c.input), c.label);
        Rows r;
        // The tuner value is not passed on directly; InputTunerKind may override it by type and
        // input first, as for 248/2. With 0 as the last argument no modcod row is expected for any
        // case, whereas the error row is always there.
        ArrangeRows(r, c.type, InputTunerKind(c.type, c.input, c.tuner), 0);
        EXPECT_EQ(r.cn, c.cn);
        EXPECT_EQ(r.reserve, c.reserve);
        EXPECT_EQ(r.errorCaption, c.errorCaption);
        EXPECT_TRUE(r.errorRate);
        EXPECT_FALSE(r.modcod);
    }
}

// The count stops rising at a cap that depends on the type, 128 for type 120 and 20 for type 105.
// The mean is then followed on a shared Averager until old readings have dropped out, and through
// a loss of signal.
TEST(SignalQualityDisplay, AveragingWindowsCapsAndNoSignal) {
    EXPECT_EQ(RaisedCount(127, 120), 128);
    EXPECT_EQ(RaisedCount(128, 120), 128);
    EXPECT_EQ(RaisedCount(20, 105), 20);
    // W = 30 on the 129 DVB-S path: 31 readings of 0 then 30 of 1e-8 -> mean 1e-8 exactly.
    Averager avg;
    SignalMeasurement m;
    m.measured = MfInputA;
    // Forty zero readings are more than the window of 30 holds, so the window is full of zeros
    // before the first non-zero reading arrives.
    for (int k = 0; k < 40; ++k) Show(m, 129, 0, 1, &avg);
    m.wordA2 = 1;
    SingleView v;
    for (int k = 0; k < 29; ++k) v = Show(m, 129, 0, 1, &avg);
    // One zero is still in the window here, so the mean is 29e-8 / 30, about 9.67e-9. The next
    // reading pushes that zero out and the mean reaches 1e-8.
    EXPECT_EQ(v.errorRate, ScientificText(29 * 1e-8f / 30));
    v = Show(m, 129, 0, 1, &avg);
    EXPECT_EQ(v.errorRate, "1.0E-008");
    // No signal clears the mean; the next reading stands alone.
    m.statusA = 0x02;
    v = Show(m, 120, 0, 1, &avg);
    EXPECT_EQ(v.cn, "Kein Signal!");
    EXPECT_EQ(v.title, "Tuner A");
    // Show raised the count for this reading too, as the input did answer; ShowReading then put it
    // back to 0 on finding no signal.
    EXPECT_EQ(avg.count, 0);
    m.statusA = 0;
    m.wordA1 = 8388;   // 1.0E-003 alone
    // With the earlier readings of about 1e-8 still in the mean, this would come out at roughly a
    // thirtieth of 1.0E-003.
    EXPECT_EQ(Show(m, 120, 0, 1, &avg).errorRate, "1.0E-003");
}

// The upper four bits of the tuner byte select the layout: 1 is DVB-T, 0 in these cases DVB-C. The
// ceiling differs, so 351 tenths prints as 35.1 dB for DVB-C but as "> 35.0 dB" for DVB-T. For
// DVB-T the symbol row shows the transmission mode from the mode byte, and the 6900 in the record
// must not appear. Codes without a name show "?".
TEST(SignalQualityDisplay, MultiValueReadings) {
    struct Case {
        const char* what;
        int type;
        uint8_t tuner;
        int cn;
        uint8_t mode;
        const char *cnText, *symbol, *constellation, *guard;
    } cases[] = {
        {"DVB-C", 250, 0x05, 351, 0x30, "35.1 dB", "6,900 MS/s", "64 QAM", ""},
        {"DVB-C above 50", 250, 0x05, 501, 0x70, "> 50.0 dB", "6,900 MS/s", "?", ""},
        {"DVB-T", 154, 0x15, 351, 0x5B, "> 35.0 dB", "8k", "QPSK", "1/8"},
        {"DVB-T unknown codes", 154, 0x15, 350, 0x27, "35.0 dB", "?", "?", "?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SignalMeasurement m;
        m.measured = MfStatus | MfLevel | MfCn | MfBer | MfSymbolRate | MfMode | MfPerCount | MfPerSeconds;
        m.cnTenths = uint16_t(c.cn);
        m.symbolRateKs = 6900;
        m.modeByte = c.mode;
        m.levelDbuv = 62;
        m.berExponent = 8;
        MultiView v;
        // Rows, captions and the opening title are set here, before the values; ShowMultiReading
        // then fills in the texts.
        ArrangeMultiRows(v, c.type, 0, c.tuner);
        ShowMultiReading(v, m, c.type, c.tuner, MultiLabel(c.type, 0));
        EXPECT_EQ(v.level, "62 dBµV");
        EXPECT_EQ(v.cn, c.cnText);
        EXPECT_EQ(v.errorRate, "< 1.0E-008");
        EXPECT_EQ(v.symbolRate, c.symbol);
        EXPECT_EQ(v.constellation, c.constellation);
        EXPECT_EQ(v.guard, c.guard);
        EXPECT_EQ(v.guardRow, (c.tuner >> 4) == 1);
        EXPECT_EQ(v.symbolCaption, (c.tuner >> 4) == 1 ? "Übertragungsmodus:" : "Symbolrate:");
    }
    MultiView asi;
    ArrangeMultiRows(asi, 156, 1, 0x04);
    EXPECT_EQ(asi.title, "Signalqualität (Eingang B)");
    EXPECT_EQ(asi.errorCaption, "Paketfehler (TEI):");
    EXPECT_FALSE(asi.levelRow || asi.cnRow || asi.perRow || asi.symbolRow || asi.guardRow);
    SignalMeasurement m;
    m.measured = MfStatus | MfLevel | MfCn | MfBer;
    m.streamStatus = 0x02;
    ShowMultiReading(asi, m, 156, 0x04, MultiLabel(156, 1));
    // A lost signal is written to the level text as well, even though the level row is hidden for
    // this tuner value. The title changes from the opening form to the bare input label.
    EXPECT_EQ(asi.errorRate, "Kein Signal!");
    EXPECT_EQ(asi.level, "Kein Signal!");
    EXPECT_EQ(asi.title, "Eingang B");
}

// Every field holding a value, as a reading of another input leaves the
// record, of which only the `measured` fields were answered.
SignalMeasurement Answered(uint32_t measured, uint8_t streamStatus = 0) {
    SignalMeasurement m;
    m.measured = measured;
    m.statusA = m.statusB = 0x01;
    m.wordA3 = m.wordB3 = 120;
    m.streamStatus = streamStatus;
    m.levelDbuv = 62;
    m.cnTenths = 150;
    m.berMantissa = 23;
    m.berExponent = 7;
    m.berValue = 2.5e-7;
    m.levelTenths = 653;
    m.perCount = 5;
    m.symbolRateKs = 6900;
    m.modeByte = 0x30;
    return m;
}

// A reading shows what its answer carried and nothing else: no value of
// the input read before, and no zero of a field the answer left out.
TEST(SignalQualityDisplay, AReadingShowsOnlyWhatItsAnswerCarried) {
    struct Case {
        const char* what;
        int type, input;
        uint8_t streamStatus;
        uint32_t measured;
        const char *cnText, *reserve, *errorRate, *modcod, *title;
    } cases[] = {
        {"table answer without a measurement", 248, 0, 0, 0, "", "", "", "", "Signalqualität (Tuner A)"},
        {"card function answer without input B", 130, 1, 0, MfInputA, "", "", "", "", "Signalqualität (Tuner B)"},
        {"XML status without C/N and BER", 198, 0, 0, MfStatus, "", "", "", "", "Tuner A (DVB-S)"},
        {"XML status and C/N without BER", 198, 0, 0, MfStatus | MfCn, "15.0 dB", "15.0 dB", "", "", "Tuner A (DVB-S)"},
        {"DVB-S2 status without C/N", 150, 0, 0x01 | 7 << 2, MfStatus | MfBer, "", "", "", "QPSK 3/4",
         "Kanal A1 (DVB-S2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SignalMeasurement m = Answered(c.measured, c.streamStatus);
        Averager avg;
        const SingleView v = Show(m, c.type, c.input, 1, &avg);
        EXPECT_EQ(v.cn, c.cnText);
        EXPECT_EQ(v.reserve, c.reserve);
        EXPECT_EQ(v.errorRate, c.errorRate);
        EXPECT_EQ(v.modcod, c.modcod);
        EXPECT_EQ(v.title, c.title);
        // A reading that holds nothing of the input takes no part in the mean.
        EXPECT_EQ(avg.count, HoldsReading(m, c.type, c.input) ? 1 : 0);
    }
    // Type 132 without the 18-byte answer: no level and no packet errors.
    const SingleView v = Show(Answered(MfInputA), 132);
    EXPECT_EQ(v.cn, "  12.0 dB");
    EXPECT_EQ(v.reserve, "");
    EXPECT_EQ(v.modcod, "");
    EXPECT_EQ(v.pilot, "");
}

// The two stream tags fill separate groups of fields: 0x43 brings level, C/N and error rate, 0x51
// brings symbol rate, mode and packet errors. Either group can be absent without affecting the
// other. In the DVB-T row the symbol text is empty because it depends on the missing mode, not on
// the symbol rate.
TEST(SignalQualityDisplay, AMultiReadingShowsOnlyWhatItsAnswerCarried) {
    struct Case {
        const char* what;
        uint8_t tuner;
        uint32_t measured;
        const char *level, *cn, *per, *symbol, *constellation, *guard;
    } cases[] = {
        {"DVB-C, tag 0x43 alone", 0x05, MfStatus | MfLevel | MfCn | MfBer, "62 dBµV", "15.0 dB", "", "", "", ""},
        {"DVB-C, tag 0x51 alone", 0x05, MfStatus | MfSymbolRate | MfMode | MfPerCount | MfPerSeconds, "", "", "5",
         "6,900 MS/s", "64 QAM", ""},
        {"DVB-T without a mode", 0x15, MfStatus | MfLevel | MfCn | MfBer | MfPerCount, "62 dBµV", "15.0 dB", "5", "", "",
         ""},
        {"nothing", 0x05, 0, "", "", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SignalMeasurement m = Answered(c.measured);
        MultiView v;
        ArrangeMultiRows(v, 250, 0, c.tuner);
        ShowMultiReading(v, m, 250, c.tuner, MultiLabel(250, 0));
        EXPECT_EQ(v.level, c.level);
        EXPECT_EQ(v.cn, c.cn);
        EXPECT_EQ(v.errorRate, m.Has(MfBer) ? "2.3E-007" : "");
        EXPECT_EQ(v.per, c.per);
        EXPECT_EQ(v.symbolRate, c.symbol);
        EXPECT_EQ(v.constellation, c.constellation);
        EXPECT_EQ(v.guard, c.guard);
    }
}

// --- Against the simulated head end ------------------------------------------------------

using cardstest::TickingDesktop;

// Runs the real dialogs through scripted modal handlers. The selected unit and slot, the
// measurement record and the modem flag are globals that outlive a test, so the constructor resets
// the first three and the destructor the flag. Each test installs a card, prepares its answers,
// opens the dialog and calls OnTimer itself for each reading.
class SignalQualityDialogTest : public planningtest::HeadEndTest {
protected:
    SignalQualityDialogTest() {
        Open();
        g_currentUnit = 0;
        g_currentSlot = 0;
        g_signalMeasurement = SignalMeasurement();
    }
    ~SignalQualityDialogTest() override { g_modemOnline = 0; }

    // Plans the type in slot 0 and inserts the matching card, since the tests need plan and
    // hardware to agree. The tuner byte goes into the card's stream record, from where the dialog
    // learns the input's kind. Requests logged so far are cleared, so a test sees only what
    // follows. A second call within a test changes the card in the same slot.
    sim::SimCard& Install(int type, uint8_t tunerA = 0x01) {
        Plan(0, 0, type);
        CardStream(0, 0).SetU8(CardStreamRecord::kTunerA, tunerA);
        sim::SimCard& c = unit.InsertCard(0, uint8_t(type));
        headEnd.requests.clear();
        return c;
    }
    // The handler has to be registered before OpenSignalQuality, which only comes back once the
    // dialog has ended. fn does the ticks and checks while the dialog is modal; afterwards the
    // dialog is closed with OK unless fn or a failed reading has already ended it.
    template <class D> void Run(int input, bool multi, std::function<void(D&)> fn, test::ScriptedDesktop* on = nullptr) {
        (on ? *on : desktop).OnModal<D>(multi ? IDD_BITFEHLER_MULTI : IDD_BITFEHLERMESSUNG, [fn](D& d) {
            fn(d);
            if (d.IsModalRunning()) d.OnOK();
        });
        OpenSignalQuality(nullptr, input, multi);
    }
    // Lists the tags in the order the card received them, so a test can check the sequence of
    // requests as well as their number.
    std::vector<int> Tags(sim::StreamCard& family, sim::SimCard& card) {
        std::vector<int> out;
        for (const auto& r : family.State(card).requests) out.push_back(r.tag);
        return out;
    }
    // Initialised before the constructor body, so this card family is registered with the head end
    // before Open runs. Type 198 is not in the list; tests using it install the XML card
    // simulation themselves.
    std::shared_ptr<sim::StreamCard> stream =
        sim::StreamCard::Install(headEnd, {130, 132, 150, 156, 248, 250});
};

// In the answer, byte 0 is the input counted from 1, byte 2 the status, byte 3 the level and bytes
// 4-5 the C/N with the high byte first: 0, 250 is 25.0 dB and shows as "> 20.0 dB". Status 2 << 2
// is DVB-S code 2, hence the reserve of 14.4 dB.
TEST_F(SignalQualityDialogTest, TableRouteReadsTheInputThenTheStatus) {
    sim::SimCard& card = Install(248);
    // V[6] mantissa 23, V[7] exponent 7: swapped they would not read 2.3E-007.
    stream->State(card).Put(0x43, {2, 0, 2 << 2, 70, 0, 250, 23, 7});
    Run<BitfehlermessungDlg>(1, false, [&](BitfehlermessungDlg& d) {
        EXPECT_EQ(d.GetWindowText(), "Signalqualität (Tuner B)");
        EXPECT_EQ(d.TimerPeriod(), 1000);
        d.OnTimer(TiSignalQuality);
        EXPECT_EQ(d.GetItemText(IDC_SQ_CN), "> 20.0 dB");
        EXPECT_EQ(d.GetItemText(IDC_SQ_RESERVE), "> 14.4 dB");
        EXPECT_EQ(d.GetItemText(IDC_SQ_ERROR), "2.3E-007");
        EXPECT_EQ(d.GetWindowText(), "Tuner B (DVB-S)");
        EXPECT_EQ(Tags(*stream, card), (std::vector<int>{0x43, 0x02}));
        // Input 1 of the dialog is asked for as 2, because the card counts its inputs from 1.
        EXPECT_EQ(stream->State(card).requests.front().value, sim::Bytes{2});
        // The input loses its signal between ticks.
        stream->State(card).Put(0x43, {2, 0, 0x02, 0, 0, 0, 0, 0});
        d.OnTimer(TiSignalQuality);
        EXPECT_EQ(d.GetItemText(IDC_SQ_CN), "Kein Signal!");
        EXPECT_EQ(d.GetWindowText(), "Tuner B");
        // Losing the signal is a valid reading and not a failure: the mean starts over and the
        // dialog stays open, ready for the signal to return.
        EXPECT_EQ(d.ReadingCount(), 0);
        EXPECT_TRUE(d.IsModalRunning());
    });
}

// Both answers of a tick go into one record, so the second must not wipe what the first delivered.
// 0x01, 0x1F is 287, or 28.7 dB, from tag 0x43; 0x1A, 0xF4 is 6900, or "6,900 MS/s", from tag
// 0x51.
TEST_F(SignalQualityDialogTest, BothTagsInOneTickKeepTheirOwnFields) {
    sim::SimCard& card = Install(250, 0x05);
    stream->State(card).Put(0x43, {1, 0, 0, 62, 0x01, 0x1F, 23, 7});
    stream->State(card).Put(0x51, {1, 0, 0, 0x1A, 0xF4, 0x30, 0, 5, 0, 9, 0, 0, 0, 0, 0, 0});
    Run<Bitfehler_Multi_Dlg>(0, true, [&](Bitfehler_Multi_Dlg& d) {
        d.OnTimer(TiSignalQuality);
        EXPECT_EQ(Tags(*stream, card), (std::vector<int>{0x43, 0x51, 0x02}));
        EXPECT_EQ(d.GetItemText(IDC_SQM_LEVEL), "62 dBµV");
        EXPECT_EQ(d.GetItemText(IDC_SQ_CN), "28.7 dB");
        EXPECT_EQ(d.GetItemText(IDC_SQM_ERROR), "2.3E-007");
        EXPECT_EQ(d.GetItemText(IDC_SQM_SYMBOL), "6,900 MS/s");
        EXPECT_EQ(d.GetItemText(IDC_SQM_MOD), "64 QAM");
        EXPECT_EQ(d.GetItemText(IDC_SQM_PER), "5");
    });
}

// The record is emptied before every reading: an answer that holds no
// measurement shows no values, neither those of the reading before nor zeros.
TEST_F(SignalQualityDialogTest, AnAnswerWithoutAMeasurementShowsNoValues) {
    sim::SimCard& card = Install(248);
    auto& records = stream->State(card).records;
    records.push_back({0x43, {1, 0, 0x01 | 4 << 2, 70, 0, 150, 23, 7}});
    Run<BitfehlermessungDlg>(0, false, [&](BitfehlermessungDlg& d) {
        d.OnTimer(TiSignalQuality);
        EXPECT_EQ(d.GetItemText(IDC_SQ_CN), "15.0 dB");
        EXPECT_EQ(d.GetWindowText(), "Tuner A (DVB-S2)");
        // The card answers tag 0x43 with the input's index alone.
        records.clear();
        d.OnTimer(TiSignalQuality);
        for (int id : {IDC_SQ_CN, IDC_SQ_ERROR, IDC_SQ_RESERVE, IDC_SQ_MODCOD, IDC_SQ_PILOT})
            EXPECT_EQ(d.GetItemText(id), "") << id;
        // The title falls back as well, since the standard came from the status of the previous
        // answer.
        EXPECT_EQ(d.GetWindowText(), "Signalqualität (Tuner A)");
        EXPECT_TRUE(d.IsModalRunning());
    });

    // A DVB-C input whose card answers tag 0x43 but not tag 0x51: no symbol
    // rate, modulation or packet errors ("0,000 MS/s", "QPSK", "0").
    sim::SimCard& cable = Install(250, 0x05);
    stream->State(cable).Put(0x43, {1, 0, 0, 62, 0x01, 0x1F, 23, 7});
    Run<Bitfehler_Multi_Dlg>(0, true, [&](Bitfehler_Multi_Dlg& d) {
        d.OnTimer(TiSignalQuality);
        EXPECT_EQ(d.GetItemText(IDC_SQM_LEVEL), "62 dBµV");
        EXPECT_EQ(d.GetItemText(IDC_SQ_CN), "28.7 dB");
        EXPECT_EQ(d.GetItemText(IDC_SQM_ERROR), "2.3E-007");
        for (int id : {IDC_SQM_SYMBOL, IDC_SQM_MOD, IDC_SQM_PER}) EXPECT_EQ(d.GetItemText(id), "") << id;
    });
}

// A card-function answer too short to hold the input's status and words
// shows no values, joins no mean and leaves the unit status as it was.
TEST_F(SignalQualityDialogTest, AShortCardFunctionAnswerShowsNoValues) {
    sim::SimCard& card = Install(130);
    g_unitStatus[0].SetU32(UnitStatusRecord::kStatusValid, 1);
    g_unitStatus[0].SetU8(UnitStatusRecord::kInputStatus, 0x02);   // no signal
    stream->State(card).answers[{70, -1}] = {};
    Run<BitfehlermessungDlg>(0, false, [&](BitfehlermessungDlg& d) {
        d.OnTimer(TiSignalQuality);
        for (int id : {IDC_SQ_CN, IDC_SQ_ERROR, IDC_SQ_RESERVE}) EXPECT_EQ(d.GetItemText(id), "") << id;
        EXPECT_EQ(d.ReadingCount(), 0);
        EXPECT_EQ(g_unitStatus[0].U8(UnitStatusRecord::kInputStatus), 0x02);
        // A full answer counts from one.
        stream->State(card).answers[{70, -1}] = {0, 0x01, 0, 0, 0, 0, 120};
        d.OnTimer(TiSignalQuality);
        EXPECT_EQ(d.GetItemText(IDC_SQ_CN), "  12.0 dB");
        EXPECT_EQ(d.ReadingCount(), 1);
    });
    // One call per tick: the short answer is not asked for again within the same tick.
    EXPECT_EQ(card.functionCalls.size(), 2u);
    // The unit status is global and the fixture does not reset it, so the planted no-signal status
    // is removed here for the tests that follow.
    g_unitStatus[0] = UnitStatusRecord();
}

TEST_F(SignalQualityDialogTest, AnXmlAnswerWithoutTemperatureOrBerShowsNeither) {
    auto xml = sim::XmlTransmodulatorCard::Install(headEnd);
    Install(198);
    xml->State(1, 0).sections["<input_quality num=\"1\">"] = "<status>0</status>\n<s_n>12.3</s_n>\n";
    Run<BitfehlermessungDlg>(0, false, [&](BitfehlermessungDlg& d) {
        // Double-clicking the C/N label asks for the temperature title. This answer has no
        // temperature, so the title must stay with the input label and the standard.
        d.SendNotify(IDC_SQ_CN_LABEL, ui::Notify::DblClick);
        d.OnTimer(TiSignalQuality);
        EXPECT_EQ(d.GetItemText(IDC_SQ_CN), "12.3 dB");
        EXPECT_EQ(d.GetItemText(IDC_SQ_ERROR), "");
        EXPECT_EQ(d.GetWindowText(), "Tuner A (DVB-S)");
    });
}

TEST_F(SignalQualityDialogTest, CardFunctionRouteAndTheResetFormSentOnce) {
    sim::SimCard& card = Install(132);
    // After the status and three words come the extras of type 132: 0x028D is 653, or 65.3 dBµV,
    // then a packet error count of 3, then 0x0E4D, which is 3661 seconds or 01h-01m-01s.
    stream->State(card).answers[{70, -1}] = {0, 0, 0, 0, 0, 0, 100, 0x02, 0x8D, 0, 0, 0, 3, 0, 0, 0x0E, 0x4D};
    Run<BitfehlermessungDlg>(0, false, [&](BitfehlermessungDlg& d) {
        d.OnTimer(TiSignalQuality);
        EXPECT_EQ(d.GetItemText(IDC_SQ_RESERVE_LABEL), "Pegel:");
        EXPECT_EQ(d.GetItemText(IDC_SQ_RESERVE), "65.3 dBµV");
        EXPECT_EQ(d.GetItemText(IDC_SQ_MODCOD), "3");
        EXPECT_EQ(d.GetItemText(IDC_SQ_PILOT), "01h-01m-01s");
        // For type 132 Cancel does not close the dialog but marks a reset, which goes out with the
        // next tick. Two ticks follow so that the second can show the mark was cleared.
        d.OnCancel();   // Esc as "&Reset PER"
        EXPECT_TRUE(d.IsModalRunning());
        d.OnTimer(TiSignalQuality);
        d.OnTimer(TiSignalQuality);
    });
    // Each call starts with the number of bytes that follow. The reset form {2, 70, 1} replaces
    // the plain {1, 70} for exactly one tick.
    EXPECT_EQ(card.functionCalls, (std::vector<sim::Bytes>{{1, 70}, {2, 70, 1}, {1, 70}}));

    // Type 130 reads its input B with function 198.
    sim::SimCard& twin = Install(130);
    stream->State(twin).answers[{198, -1}] = {0, 0x01, 0, 0, 0, 0, 120};
    Run<BitfehlermessungDlg>(1, false, [&](BitfehlermessungDlg& d) {
        d.OnTimer(TiSignalQuality);
        EXPECT_EQ(d.GetItemText(IDC_SQ_CN), "  12.0 dB");
        EXPECT_EQ(d.GetItemText(IDC_SQ_RESERVE), "  5.1 dB");   // code 1: 6.9 dB needed
    });
    EXPECT_EQ(twin.functionCalls, (std::vector<sim::Bytes>{{1, 198}}));
}

// The XML section is numbered from 1, so num="1" belongs to input 0. Here the error rate arrives
// as a decimal number and not as mantissa and exponent. After the double click the title shows
// temperature and up time in place of the input label but keeps the standard.
TEST_F(SignalQualityDialogTest, XmlRouteWithTheTemperatureTitle) {
    auto xml = sim::XmlTransmodulatorCard::Install(headEnd);
    Install(198);
    xml->State(1, 0).sections["<input_quality num=\"1\">"] =
        "<status>0</status>\n<s_n>12.3</s_n>\n<ber>2.5e-7</ber>\n<temperature>41.5</temperature>\n"
        "<up_time>3d 04:05:06</up_time>\n";
    Run<BitfehlermessungDlg>(0, false, [&](BitfehlermessungDlg& d) {
        d.OnTimer(TiSignalQuality);
        EXPECT_EQ(d.GetItemText(IDC_SQ_CN), "12.3 dB");
        EXPECT_EQ(d.GetItemText(IDC_SQ_ERROR), "2.5E-007");
        EXPECT_EQ(d.GetWindowText(), "Tuner A (DVB-S)");
        d.SendNotify(IDC_SQ_CN_LABEL, ui::Notify::DblClick);
        d.OnTimer(TiSignalQuality);
        EXPECT_EQ(d.GetWindowText(), "41.5°C - 3d 04:05:06 (DVB-S)");
    });
}

// Opens the dialog without Run because the return value and the message boxes matter here. When
// the user answers No to the retry prompt, the reading fails and the dialog closes itself, yet
// OpenSignalQuality still returns IDOK. With the modem online the timer period is 2000 instead of
// 1000.
TEST_F(SignalQualityDialogTest, FailedReadingClosesWithoutAMessageOfItsOwn) {
    TickingDesktop ticking;
    Install(150);
    g_modemOnline = 1;
    bool ended = false;
    ticking.OnModal<BitfehlermessungDlg>(IDD_BITFEHLERMESSUNG, [&](BitfehlermessungDlg& d) {
        EXPECT_EQ(d.TimerPeriod(), 2000);
        // The timer can fire again while the retry prompt is open. Such a nested tick must send
        // nothing, or a second reading would start in the middle of the first one.
        ticking.onBox = [&] {
            const size_t sent = headEnd.requests.size();
            d.OnTimer(TiSignalQuality);   // a tick inside the retry prompt
            EXPECT_EQ(headEnd.requests.size(), sent);
        };
        headEnd.Inject(sim::Fault::NoAnswer, -1);
        d.OnTimer(TiSignalQuality);
        // Noted before the fallback OnOK, so a dialog that wrongly stays open is reported by the
        // check on ended and the modal loop still finishes.
        ended = !d.IsModalRunning();
        if (!ended) d.OnOK();
    });
    ticking.ExpectMessageBox("antwortet nicht", "Schnittstellenfehler!", ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    EXPECT_EQ(OpenSignalQuality(nullptr, 0), ui::IDOK);
    EXPECT_TRUE(ended);
    // The only box is the retry prompt; a further message from the dialog itself would make it
    // two.
    EXPECT_EQ(ticking.Boxes().size(), 1u);
}

}  // namespace
