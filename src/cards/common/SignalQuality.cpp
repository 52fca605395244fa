/*
 * Turns a card's signal measurement into the texts, captions and visible rows of the quality
 * displays. ShowReading picks one of several paths by card type and input; the path calls
 * ArrangeRows, then fills in C/N, reserve and error rate, and a final step overrides the result
 * when there is no signal. ShowMultiReading does the same for the multi-value view, whose rows
 * ArrangeMultiRows sets up. The Averager passed in by the caller is the only state carried from
 * one reading to the next. Sets of card types from cardtypes::editors steer nearly every choice.
 */
#include "cards/common/SignalQuality.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "bus/OnlineRecords.h"
#include "platform/sys/Numbers.h"
#include "model/typerules/Editors.h"

namespace signal_quality {

// Indexed by the five-bit MODCOD from the status byte, so the order of the rows is fixed and all
// 32 must exist. The second figure is the Es/N0 in dB that the reserve is measured against; the
// third is bits per symbol times code rate, such as 3 * 3 / 4 = 2.25 for 8PSK 3/4. Rows with an
// Es/N0 of 0 yield a reserve equal to the C/N, up to 20 dB.
const ModcodRow ModcodTable[32] = {
    {"Unused", 0, 0},
    {"QPSK 1/4", -2.35, 2.0 / 4},        {"QPSK 1/3", -1.24, 2.0 / 3},        {"QPSK 2/5", -0.30, 2.0 * 2 / 5},
    {"QPSK 1/2", 1.00, 2.0 / 2},         {"QPSK 3/5", 2.23, 2.0 * 3 / 5},     {"QPSK 2/3", 3.10, 2.0 * 2 / 3},
    {"QPSK 3/4", 4.03, 2.0 * 3 / 4},     {"QPSK 4/5", 4.68, 2.0 * 4 / 5},     {"QPSK 5/6", 5.18, 2.0 * 5 / 6},
    {"QPSK 8/9", 6.20, 2.0 * 8 / 9},     {"QPSK 9/10", 6.42, 2.0 * 9 / 10},   {"8PSK 3/5", 5.50, 3.0 * 3 / 5},
    {"8PSK 2/3", 6.62, 3.0 * 2 / 3},     {"8PSK 3/4", 7.91, 3.0 * 3 / 4},     {"8PSK 5/6", 9.35, 3.0 * 5 / 6},
    {"8PSK 8/9", 10.69, 3.0 * 8 / 9},    {"8PSK 9/10", 10.98, 3.0 * 9 / 10},  {"16APSK 2/3", 8.97, 4.0 * 2 / 3},
    {"16APSK 3/4", 10.21, 4.0 * 3 / 4},  {"16APSK 4/5", 11.03, 4.0 * 4 / 5},  {"16APSK 5/6", 11.61, 4.0 * 5 / 6},
    {"16APSK 8/9", 12.89, 4.0 * 8 / 9},  {"16APSK 9/10", 13.13, 4.0 * 9 / 10}, {"32APSK 3/4", 12.73, 5.0 * 3 / 4},
    {"32APSK 4/5", 13.64, 5.0 * 4 / 5},  {"32APSK 5/6", 14.28, 5.0 * 5 / 6},  {"32APSK 8/9", 15.69, 5.0 * 8 / 9},
    {"32APSK 9/10", 16.05, 5.0 * 9 / 10}, {"Unused", 0, 0},                    {"BPSK 1/3", 0, 1.0 / 3},
    {"BPSK 1/4", 0, 1.0 / 4},
};

// Raw reading against C/N in tenths of a dB. The raw values must fall strictly from row to row:
// CnTableText searches in that order and divides by the difference of two neighbours.
const CnRow CnTable[20] = {{9600, 15}, {9450, 20}, {9000, 30}, {8600, 40}, {8195, 50}, {7632, 60}, {6992, 70},
                           {6352, 80}, {5728, 90}, {5184, 100}, {4656, 110}, {4224, 120}, {3780, 130}, {3424, 140},
                           {3104, 150}, {2816, 160}, {2544, 170}, {2336, 180}, {2128, 190}, {1952, 200}};

namespace {

const QString kNoSignal = QStringLiteral("Kein Signal!");

namespace tr = cardtypes::editors;

// A C/N formula in pieces: from `from` on, a - b * v.
struct Piece {
    // Smallest raw value the piece applies to. Pieces are sorted by it in rising order, as
    // Evaluate relies on that.
    int from;
    double a, b;
};
// Uses the last piece whose start is not above v; a v below the first start still gets the first
// piece. For kType104Cn and v = 6100 that is the second piece: 24.69 - 0.00173 * 6100 = 14.1 dB.
double Evaluate(const Piece* pieces, int n, int v) {
    int k = 0;
    while (k + 1 < n && v >= pieces[k + 1].from) ++k;
    return pieces[k].a - pieces[k].b * v;
}
// Shown after rounding to single precision.
QString DbText(double v) { return sys::QFormatC("%.1f dB", double(float(v))); }
// Splits tenths into whole and fraction, 87 giving 8 and 7. A negative figure would put a minus on
// both parts, so the caller has to negate it and write the sign in the format, as
// ShowStreamCardQuality does.
QString TenthsText(const char* fmt, int tenths) { return sys::QFormatC(fmt, tenths / 10, tenths % 10); }

// From 5475 on, this curve is kRawCn raised by 5.3 dB with the same slopes.
const Piece kType104Cn[] = {{0, 25.59, 0.00188}, {6005, 24.69, 0.00173}, {6585, 25.22, 0.00181},
                            {7140, 22.79, 0.00147}, {7820, 23.5, 0.00156}};
// The last piece is constant, so readings from 789 up give 0 dB and not a negative value.
const Piece kSatS2Cn[] = {{0, 26.66667, 0.33333},  {23, 24.5, 0.25},         {30, 20.85714, 0.14287},
                          {34, 19.55556, 0.11111}, {41, 19.0, 0.1},          {50, 18.0, 0.08333},
                          {60, 16.8, 0.06667},     {72, 15.14268, 0.04762},  {87, 14.5, 0.04167},
                          {108, 12.77142, 0.02857}, {132, 12.51351, 0.02703}, {167, 10.84906, 0.01887},
                          {204, 10.43103, 0.01724}, {257, 7.97169, 0.00943},  {315, 9.84722, 0.01389},
                          {421, 6.76336, 0.00763},  {493, 5.78182, 0.00606},  {624, 4.73934, 0.00474},
                          {789, 0, 0}};
const Piece kRawCn[] = {{0, 37.53, 0.0073},     {2550, 33.25, 0.00562}, {2730, 31.93, 0.00514},
                        {2925, 29.27, 0.00423}, {3160, 28.23, 0.0039},  {3420, 25.22, 0.00302},
                        {3750, 24.96, 0.00295}, {4090, 23.16, 0.00251}, {4485, 23.65, 0.00262},
                        {4865, 19.03, 0.00165}, {5475, 20.29, 0.00188}, {6005, 19.39, 0.00173},
                        {6585, 19.92, 0.00181}, {7140, 17.49, 0.00147}, {7820, 18.2, 0.00156}};
// Takes the number of pieces from the array type, so a table can grow without a count to keep in
// step.
template <size_t N> double Cn(const Piece (&p)[N], int v) { return Evaluate(p, int(N), v); }

// Bits 2 to 6 of the status hold the MODCOD and bit 7 the pilot flag. Status 0x91 gives (0x91 >>
// 2) & 0x1F = 4, which is "QPSK 1/2", with the pilot present. The mask keeps the index inside the
// table.
void ModcodAndPilot(SingleView& view, uint8_t status) {
    view.modcod = QString::fromLatin1(ModcodTable[(status >> 2) & 0x1F].name);
    view.pilot = status & 0x80 ? QStringLiteral("Present") : QStringLiteral("Not present");
}

// Reserve of a C/N in dB against the MODCOD's Es/N0.
QString S2Reserve(double x, double e, const char* fmtAbove) {
    // Above 20 dB the C/N counts only as a lower bound, and so does the reserve. With e = 6.62, an
    // x of 12.0 gives 5.4 dB and an x of 25 gives "> 13.4 dB". At or below e the reserve is zero,
    // never negative.
    if (x > 20) return sys::QFormatC("> %.1f dB", 20 - e);
    if (x > e) return sys::QFormatC(fmtAbove, x - e);
    return QStringLiteral("  0.0 dB");
}

// A text of a field the reading carried; no text for a field it did not.
QString IfMeasured(const SignalMeasurement& m, uint32_t fields, const QString& text) {
    // The text is already built when this runs, so callers format fields even if the reading lacks
    // them; such a text is merely dropped.
    return m.Has(fields) ? text : QString();
}

// The floor itself counts as below, so a mean of 0 shows the `below` text.
QString MeanText(double mean, double floor, const QString& below) {
    return mean <= floor ? below : ScientificText(mean);
}

// Here the card delivers finished figures, so nothing is averaged. Status bit 0 selects DVB-S2 and
// bit 1 means no signal; in that case the title is left to the closing step of ShowReading. Inputs
// from 2 up count as DVB-S capable only for the types in kDvbsOnEveryInput.
void ShowStreamCardQuality(SingleView& v, const SignalMeasurement& m, int type, int input, int kind,
                           const QString& label) {
    const uint8_t st = m.streamStatus;
    const bool capable = tr::kDvbsOnEveryInput.Has(type) || input < 2;
    if ((st & 0x01) && capable) {
        if (!(st & 0x02)) v.title = sys::QFormatC("%s (DVB-S2)", label.toUtf8().constData());
        ArrangeRows(v.rows, type, kind, 1);
        ModcodAndPilot(v, st);
        // Read as a signed 16-bit number, because DVB-S2 can work below 0 dB: 0xFFF1 becomes -15
        // and shows "-1.5 dB". QPSK 1/4 needs just -2.35 dB, so a negative C/N can still leave a
        // reserve.
        const int cn = int16_t(m.cnTenths);
        v.cn = IfMeasured(m, MfCn,
                          cn < 0      ? TenthsText("-%d.%d dB", -cn)
                          : cn > 200 ? QStringLiteral("> 20.0 dB")
                                     : TenthsText("%d.%d dB", cn));
        const double e = ModcodTable[(st >> 2) & 0x1F].esN0;
        const double x = cn / 10.0;
        v.reserve = IfMeasured(m, MfCn,
                               x > 20  ? sys::QFormatC("> %.1f dB", 20 - e)
                               : x > e ? sys::QFormatC("%.1f dB", x - e)
                                       : QStringLiteral("0.0 dB"));
        return;
    }
    if (!(st & 0x02))
        v.title = sys::QFormatC(capable && kind != 4 ? "%s (DVB-S)" : "%s (ASI)", label.toUtf8().constData());
    ArrangeRows(v.rows, type, kind, 0);
    const int cn = m.cnTenths;
    v.cn = IfMeasured(m, MfCn, cn > 200 ? QStringLiteral("> 20.0 dB") : TenthsText("%d.%d dB", cn));
    // In DVB-S the same status bits carry a four-bit code. Code 3 requires 69 tenths, so a C/N of
    // 95 leaves 2.6 dB, and one above 200 shows "> 13.1 dB".
    const int h = DvbsRequiredCn((st >> 2) & 0x0F);
    v.reserve = IfMeasured(m, MfCn,
                           cn > 200  ? sys::QFormatC("> %.1f dB", (200 - h) / 10.0)
                           : cn > h ? sys::QFormatC("%.1f dB", (cn - h) / 10.0)
                                    : QStringLiteral("  0.0 dB"));
    // The error rate comes as a number, as mantissa and exponent, or not at all, depending on type
    // and input. The mantissa is in tenths: 25 with exponent 7 reads "2.5E-007".
    if (tr::kBerAsValue.Has(type))
        v.errorRate = IfMeasured(m, MfBerValue,
                                 m.berValue < 1.0e-10 ? QStringLiteral("< 1.0E-010") : ScientificText(m.berValue));
    else if (capable && kind != 4)
        v.errorRate = IfMeasured(m, MfBer,
                                 m.berExponent >= 10 ? QStringLiteral("< 1.0E-010")
                                                     : sys::QFormatC("%d.%dE-%03d", m.berMantissa / 10,
                                                                     m.berMantissa % 10, m.berExponent));
    else
        v.errorRate = QStringLiteral("< 1.0E-006");
}

// The C/N curve reaches 15.0 dB at a raw value of 5633, and smaller readings mean a better signal,
// so below that only the bound is shown.
void Type104Path(SingleView& v, Averager& avg, int w1, int w3, int type) {
    ArrangeRows(v.rows, type, 1, 0);
    v.cn = w3 < 5633 ? QStringLiteral("> 15 dB") : DbText(Cn(kType104Cn, w3));
    // The word is a fraction of 2^24. Pushing before taking the mean lets the new reading count at
    // once. With whole, non-negative words, the smallest mean above zero over 128 readings is
    // about 4.7E-010, so the limit of 1.0e-18 catches only a mean of zero.
    avg.Push(float(w1 / 16777216.0));
    const double mean = avg.Mean(128);
    v.errorRate = mean <= 1.0e-18 ? QStringLiteral("1.0E-010") : ScientificText(mean);
}

// For cards whose third word is already the C/N in tenths of a dB. The first word is shared: its
// low byte is the top of the error count, and bits 8 to 10 are the code for the reserve.
void DirectPath(SingleView& v, Averager& avg, int type, int w1, int w2, int w3, const SignalMeasurement& m) {
    ArrangeRows(v.rows, type, 1, 0);
    const int t = tr::kCnUpToFiftyDb.Has(type) ? 500 : 240;
    v.cn = w3 >= t ? sys::QFormatC("> %d dB", t / 10) : TenthsText("  %2d.%d dB", w3);
    if (tr::kCodedCnReserve.Has(type)) {
        // With w1 = 0x0200 the code is 2 and the requirement 75 tenths, so a w3 of 100 leaves 2.5
        // dB.
        const int h = CodedRequiredCn((w1 >> 8) & 7);
        v.reserve = w3 > 200 ? sys::QFormatC("> %.1f dB", (200 - h) / 10.0)
                    : w3 > h ? sys::QFormatC("  %.1f dB", (w3 - h) / 10.0)
                             : QStringLiteral("  0.0 dB");
    }
    // Low byte and second word form a 24-bit count per 10^8: a byte of 0 and a w2 of 250 give
    // 2.5E-006.
    avg.Push(float(((w1 & 0xFF) * 65536.0 + w2) / 1.0e8));
    const double mean = avg.Mean(60);
    v.errorRate = MeanText(mean, 1.0e-8, tr::kBerFloorTenToMinusTen.Has(type) ? QStringLiteral("< 1.0E-010")
                                                                        : QStringLiteral("< 1.0E-008"));
    // ShowLevelAndPer: level and packet errors in the reserve, MODCOD and pilot rows.
    if (tr::kShowsLevelAndPer.Has(type)) {
        // Has to follow ArrangeRows and the reserve step above, because it switches these rows
        // back on and replaces a C/N reserve already written.
        v.rows.reserveCaption = QStringLiteral("Pegel:");
        v.rows.modcodCaption = QStringLiteral("PER:");
        v.rows.pilotCaption = QStringLiteral("PER (Zeit):");
        v.rows.reserve = v.rows.modcod = v.rows.pilot = v.rows.resetPer = true;
        v.reserve = IfMeasured(m, MfLevelTenths, TenthsText("%2d.%d dBµV", m.levelTenths));
        v.modcod = IfMeasured(m, MfPerCount, QString::number(m.perCount));
        // From one day on, the seconds are dropped: 93784 s reads "1d-02h-03m", while 3725 s reads
        // "01h-02m-05s".
        const uint32_t s = m.perSeconds;
        v.pilot = IfMeasured(m, MfPerSeconds,
                             s >= 86400 ? sys::QFormatC("%ud-%02uh-%02um", s / 86400, s / 3600 % 24, s / 60 % 60)
                                        : sys::QFormatC("%02uh-%02um-%02us", s / 3600, s / 60 % 60, s % 60));
    }
}

// Finds the first row whose raw value is below c and interpolates between it and the row before.
// For c = 8800 these are 9000 and 8600: 30 + 200 * 10 / 400 = 35, shown as 3.5 dB. If no row is
// below c, that is for c up to 1952, the reading is beyond the best row.
QString CnTableText(int c) {
    int i = 0;
    while (i < 20 && !(int(CnTable[i].raw) < c)) ++i;
    if (i == 20) return QStringLiteral("> 20.0 dB");
    // Above the first row the table says nothing finer than its lowest value.
    if (i == 0) return QStringLiteral("< 1.5 dB");
    const CnRow& a = CnTable[i - 1];
    const CnRow& b = CnTable[i];
    const int cn = int(a.cnTenths) + (int(a.raw) - c) * int(b.cnTenths - a.cnTenths) / int(a.raw - b.raw);
    return sys::QFormatC("%.1f dB", cn / 10.0);
}

// Status bit 0 chooses between DVB-S2 and DVB-S. Only the DVB-S part shows an error rate and feeds
// the averager. Within each part, some types report the C/N directly in tenths and the others as a
// raw reading that needs a curve or table.
void ShowSatelliteQuality(SingleView& v, Averager& avg, int type, uint8_t st, int w1, int w2, int c) {
    if (st & 0x01) {
        v.title = QStringLiteral("Signalqualität (DVB-S2)");
        ArrangeRows(v.rows, type, 1, 1);
        ModcodAndPilot(v, st);
        double m;
        if (tr::kSatelliteCnInTenths.Has(type)) {
            v.cn = c >= 240 ? sys::QFormatC("> %d dB", 24) : TenthsText("  %2d.%d dB", c);
            m = c / 10.0;
        } else {
            m = Cn(kSatS2Cn, c);
            // The curve gives 20.0 dB at c = 20. Below that only the bound is shown, and m is set
            // just over 20 so that S2Reserve also answers with a bound.
            if (c < 20) {
                v.cn = QStringLiteral("> 20.0 dB");
                m = 20.1;
            } else {
                v.cn = DbText(m);
            }
            if (c > 108) {
                // For larger readings the C/N is computed from noise and amplitude: x extends c by
                // three bits from w2, and y is the high byte of w2. With c = 500 and w2 = 0x6400,
                // x / y² = 500 / 10000, which gives 13.0 dB and replaces the text set above.
                const int x = ((w2 & 7) << 16) + c;
                const int y = (w2 >> 8) & 0xFF;
                if (x == 1)
                    m = 30.1;
                else if (x == 2)
                    m = 27.0;
                else if (y != 0)   // without an amplitude the table's value stands
                    m = -10.0 * std::log10(double(x) / (double(y) * y));
                v.cn = DbText(m);
            }
        }
        // Works on m, not on the displayed text, so each branch above has to leave a value in it.
        v.reserve = S2Reserve(m, ModcodTable[(st >> 2) & 0x1F].esN0, "  %.1f dB");
        return;
    }
    v.title = QStringLiteral("Signalqualität (DVB-S)");
    ArrangeRows(v.rows, type, 1, 0);
    if (tr::kSatelliteCnInTenths.Has(type)) {
        v.cn = c >= 240 ? sys::QFormatC("> %d dB", 24) : TenthsText("  %2d.%d dB", c);
        const int h = DvbsRequiredCn((st >> 2) & 0x0F);
        v.reserve = c > 200 ? sys::QFormatC("> %.1f dB", (c - h) / 10.0)
                    : c > h ? sys::QFormatC("  %.1f dB", (c - h) / 10.0)
                            : QStringLiteral("  0.0 dB");
        avg.Push(float(((w1 & 0xFF) * 65536.0 + w2) / 1.0e8));
        const double mean = avg.Mean(30);
        v.errorRate = mean == 0 ? QStringLiteral("< 1.0E-008") : ScientificText(mean);
        return;
    }
    // The remaining types use the interpolated table, and their error word is a fraction of 2^23,
    // where Type104Path divides by 2^24.
    v.cn = CnTableText(c);
    avg.Push(float(w1 / 8388608.0));
    v.errorRate = MeanText(avg.Mean(128), 1.0e-18, QStringLiteral("< 1.0E-010"));
}

// The fallback for types and channels no other path claims. The curve gives 20.0 dB at 2400, and
// smaller readings are better, hence the bound below that value.
void ShowCnFromRawReading(SingleView& v, Averager& avg, int type, int w1, int w3) {
    ArrangeRows(v.rows, type, 1, 0);
    v.cn = w3 < 2400 ? QStringLiteral("> 20.0 dB") : DbText(Cn(kRawCn, w3));
    avg.Push(float(w1 / 8388608.0));
    v.errorRate = MeanText(avg.Mean(128), 1.0e-18, QStringLiteral("< 1.0E-010"));
}

}  // namespace

// Required C/N in tenths of a dB. Codes without an entry, such as 0 and 4, return 0, which makes
// the reserve equal to the C/N.
int DvbsRequiredCn(int code) {
    switch (code) {
    case 1: return 38;
    case 2: return 56;
    case 3: return 69;
    case 5: return 75;
    case 6: return 80;
    case 7: return 84;
    default: return 0;
    }
}

// Numbers its codes differently from DvbsRequiredCn, so the two cannot be exchanged: code 2 means
// 7.5 dB here and 5.6 dB there. Codes 5 to 7, which the three-bit field can also hold, return 0.
int CodedRequiredCn(int code) {
    static constexpr int kTenths[] = {56, 69, 75, 84, 38};
    return code >= 0 && code < 5 ? kTenths[code] : 0;
}

// The hexadecimal format turns input 0 into "A" and input 1 into "B", which works up to input 5.
// Types labelled "Kanal" number their inputs either A1 to A4 or in pairs, where input 3 becomes
// "Kanal B2".
QString InputLabel(int type, int input) {
    if (tr::kInputsLabelledKanal.Has(type)) {
        const int n = tr::kInputsLabelledKanalA1ToA4.Has(type) ? input + 1 : input % 2 + 1;
        return tr::kInputsLabelledKanalA1ToA4.Has(type) ? sys::QFormatC("Kanal A%d", n) : sys::QFormatC("Kanal %c%d", input < 2 ? 'A' : 'B', n);
    }
    if (tr::kInputsLabelledEingang.Has(type)) return sys::QFormatC("Eingang %X", input + 10);
    return sys::QFormatC("Tuner %X", input + 10);
}

// Kind 4 is what ArrangeRows treats as ASI. On ASI-capable types, inputs from 2 up have it
// whatever the tuner byte says; the first two take the low four bits of that byte.
int InputTunerKind(int type, int input, uint8_t tunerByte) {
    if (!tr::kAsiCapableInputs.Has(type)) return 1;
    return input > 1 ? 4 : tunerByte & 0x0F;
}

// Here a is 1 for DVB-S2 and 0 otherwise. DVB-S2 swaps the error rate row for MODCOD and pilot,
// and packet counting removes the C/N row and renames the error row. The ASI exception for the
// reserve comes last because it must win over the rules before it.
void ArrangeRows(Rows& r, int type, int kind, int a) {
    const bool asi = tr::kAsiCapableInputs.Has(type) && kind == 4;
    const bool packets = tr::kCountsPacketErrors.Has(type) || asi;
    r.cn = !packets;
    r.errorRate = a == 0;
    r.errorCaption = tr::kErrorCaptionBer.Has(type) ? QStringLiteral("BER:") : QStringLiteral("V-BER:");
    if (packets) r.errorCaption = QStringLiteral("Paketfehler (TEI):");
    const bool reserveType = tr::kShowsCnReserve.Has(type) || (tr::kShowsCnReserveUnlessAsi.Has(type) && kind != 4);
    r.reserve = reserveType || a == 1;
    if (tr::kNoCnReserveOnAsi.Has(type) && kind == 4) r.reserve = false;
    r.modcod = r.pilot = a == 1;
}

// The status table is asked first, so it wins for a type that is in both sets.
Route ReadingRoute(int type) {
    if (tr::kQualityFromStatusTable.Has(type)) return Route::Table;
    if (tr::kQualityFromXml.Has(type)) return Route::Xml;
    return Route::CardFunction;
}

int QualityFunction(int type, int input) {
    const bool b = tr::kChannelBQualityFunction.Has(type);
    return input == 1 && b ? 198 : 70;
}

// Drops the oldest reading and puts the new one last. It does not change count, so Mean goes on
// using the old number of readings until count is raised separately.
void Averager::Push(float reading) {
    std::move(readings + 1, readings + 256, readings);
    readings[255] = reading;
}

// Averages the newest n readings, which sit at the end of the array: count 5 and window 60 use
// indexes 251 to 255. The lower clamp prevents a division by zero when count is 0; the upper one
// keeps the index inside the array.
double Averager::Mean(int window) const {
    const int n = std::clamp(std::min(count, window), 1, 256);
    double sum = 0;
    for (int k = 256 - n; k < 256; ++k) sum += readings[k];
    return sum / n;
}

void Averager::Clear() {
    count = 0;
    std::fill(std::begin(readings), std::end(readings), 0.0f);
}

// The cap can be tighter than the window a path asks for: a type with the short average never
// covers more than 20 readings, even where Mean is given 128.
int RaisedCount(int count, int type) { return std::min(count + 1, tr::kShortQualityAverage.Has(type) ? 20 : 128); }

QString ScientificText(double value) {
    QString s = sys::QFormatC("%.1E", value);
    // Three exponent digits, as the card's figures are always written.
    const int e = s.indexOf(QLatin1Char('E'));
    // Pads a two-digit exponent: in "2.5E-07" the E is at 3 and two digits follow the sign, so a
    // zero goes in at 5 and gives "2.5E-007". An exponent that already has three digits stays as
    // it is.
    if (e >= 0 && s.size() - e - 2 == 2) s.insert(e + 2, QLatin1Char('0'));
    return s;
}

// Stream cards are judged by their status field, the others by the channel flag, where any input
// but 0 counts as channel B.
bool HoldsReading(const SignalMeasurement& m, int type, int input) {
    if (tr::kStreamQuality.Has(type)) return m.Has(MfStatus);
    return m.Has(input == 0 ? MfInputA : MfInputB);
}

QString OpeningTitle(const QString& label) { return QStringLiteral("Signalqualität (%1)").arg(label); }

// The order of the tests matters: types that use a special path on channel A only fall through to
// a later test for channel B. Without a reading the function returns early and leaves both the
// rows and the averager untouched.
void ShowReading(SingleView& v, Averager& avg, const SignalMeasurement& m, int type, int input, int kind,
                 const QString& label) {
    if (!HoldsReading(m, type, input)) {
        // Nothing measured: no values, and no standard in the title that the reading did not name.
        v.title = OpeningTitle(label);
        v.cn = v.errorRate = v.reserve = v.modcod = v.pilot = QString();
        return;
    }
    const bool a = input == 0;
    const uint8_t st = a ? m.statusA : m.statusB;
    const int w1 = a ? m.wordA1 : m.wordB1, w2 = a ? m.wordA2 : m.wordB2, w3 = a ? m.wordA3 : m.wordB3;
    uint8_t status = st;
    if (tr::kStreamQuality.Has(type)) {
        ShowStreamCardQuality(v, m, type, input, kind, label);
        // Stream cards keep their status in a field of their own, so the no-signal test below must
        // look at that one.
        status = m.streamStatus;
    } else if (tr::kOwnCnCurveOnChannelA.Has(type) && input == 0) {
        Type104Path(v, avg, w1, w3, type);
    } else if (tr::kDirectQualityWords.Has(type) && (input == 0 || !tr::kDirectQualityOnChannelAOnly.Has(type))) {
        DirectPath(v, avg, type, w1, w2, w3, m);
    } else if (tr::kSatelliteQuality.Has(type) || (input == 0 && tr::kSatelliteQualityOnChannelA.Has(type))) {
        ShowSatelliteQuality(v, avg, type, st, w1, w2, w3);
    } else {
        ShowCnFromRawReading(v, avg, type, w1, w3);
    }
    // ShowNoSignal: with status bit 1 (no signal) every text becomes "Kein Signal!"
    // and the readings gathered so far are dropped.
    if (!(status & 0x02)) return;
    // Must stay after the paths, which have just set title, rows and texts and may have pushed a
    // reading that Clear now discards.
    v.rows.errorRate = tr::kKeepsErrorRowWithoutSignal.Has(type);
    v.rows.reserve = v.rows.modcod = v.rows.pilot = v.rows.resetPer = false;
    v.title = label;
    v.cn = v.errorRate = v.reserve = v.modcod = v.pilot = kNoSignal;
    avg.Clear();
}

// --- Multi-value dialog --------------------------------------------------------------------

bool IsMultiMode(int type, uint8_t tunerByte) {
    // The low half of the tuner byte is the tuner kind; the high half, used by the functions
    // below, is the medium.
    return (tr::kMultiValuesOnTunerKindFive.Has(type) && (tunerByte & 0x0F) == 5) || tr::kAlwaysMultiValues.Has(type);
}

QString MultiLabel(int type, int input) {
    return sys::QFormatC(tr::kMultiInputLabelledEingang.Has(type) ? "Eingang %X" : "Tuner %X", input + 10);
}

// Cases 0 and 1 do not switch the symbol and constellation rows on; they keep whatever the view
// came in with. Outside multi mode just the title and, for ASI-only types, the error row are
// prepared.
void ArrangeMultiRows(MultiView& v, int type, int input, uint8_t tunerByte) {
    const QString label = MultiLabel(type, input);
    if (tr::kMultiAsiPacketErrorsOnly.Has(type)) {
        v.levelRow = v.cnRow = v.perRow = v.symbolRow = v.constellationRow = v.guardRow = false;
        v.errorCaption = QStringLiteral("Paketfehler (TEI):");
    }
    v.title = OpeningTitle(label);
    if (!IsMultiMode(type, tunerByte)) return;
    switch (tunerByte >> 4) {
    case 0:
        v.symbolCaption = QStringLiteral("Symbolrate:");
        v.guardRow = false;
        break;
    case 1:
        v.symbolCaption = QStringLiteral("Übertragungsmodus:");
        v.guardRow = true;
        break;
    default:
        v.symbolRow = v.constellationRow = v.guardRow = false;
        break;
    }
}

// The error rate is filled in for each type, the other values only in multi mode. The no-signal
// step comes last so that it overrides them all.
void ShowMultiReading(MultiView& v, const SignalMeasurement& m, int type, uint8_t tunerByte, const QString& label) {
    const bool multi = IsMultiMode(type, tunerByte);
    const int medium = tunerByte >> 4;
    if (multi) {
        v.level = IfMeasured(m, MfLevel, sys::QFormatC("%d dBµV", m.levelDbuv));
        const int cn = m.cnTenths;
        // The displayed C/N is capped at 50 dB for medium 0 and at 35 dB for the others.
        v.cn = IfMeasured(m, MfCn,
                          medium == 0 && cn > 500   ? QStringLiteral("> 50.0 dB")
                          : medium != 0 && cn > 350 ? QStringLiteral("> 35.0 dB")
                                                    : TenthsText("%d.%d dB", cn));
    }
    if (tr::kMultiBerAsValue.Has(type))
        v.errorRate = IfMeasured(m, MfBerValue,
                                 m.berValue < 1.0e-10 ? QStringLiteral("< 1.0E-010") : ScientificText(m.berValue));
    else
        v.errorRate = IfMeasured(m, MfBer,
                                 m.berExponent >= 8 ? QStringLiteral("< 1.0E-008")
                                                    : sys::QFormatC("%d.%dE-%03d", m.berMantissa / 10,
                                                                    m.berMantissa % 10, m.berExponent));
    if (multi) {
        v.per = IfMeasured(m, MfPerCount, QString::number(m.perCount));
        if (medium == 0) {
            static const char* const kCable[] = {"QPSK", "16 QAM", "32 QAM", "64 QAM", "128 QAM", "256 QAM"};
            // Bits 4 to 6 choose the constellation, 0x30 giving "64 QAM". The values 6 and 7 have
            // no name and show "?". The symbol rate is written with a decimal comma and three
            // places, 6900 as "6,900 MS/s".
            const int k = (m.modeByte >> 4) & 7;
            v.symbolRate = IfMeasured(m, MfSymbolRate,
                                      sys::QFormatC("%d,%03d MS/s", m.symbolRateKs / 1000, m.symbolRateKs % 1000));
            v.constellation = IfMeasured(m, MfMode, QString::fromLatin1(k < 6 ? kCable[k] : "?"));
        } else {
            static const char* const kFft[] = {"2k", "8k"};
            static const char* const kConst[] = {"?", "QPSK", "16 QAM", "64 QAM"};
            static const char* const kGuard[] = {"?", "1/32", "1/16", "1/8", "1/4"};
            // The same byte is split differently here: 0xD4 gives "64 QAM" from bits 6 and 7, "8k"
            // from bits 4 and 5, and guard "1/4" from bits 0 to 2. The mode goes into symbolRate,
            // since ArrangeMultiRows changes that row's caption for medium 1.
            const int fft = (m.modeByte >> 4) & 3, guard = m.modeByte & 7;
            v.symbolRate = IfMeasured(m, MfMode, QString::fromLatin1(fft < 2 ? kFft[fft] : "?"));
            v.constellation = IfMeasured(m, MfMode, QString::fromLatin1(kConst[(m.modeByte >> 6) & 3]));
            v.guard = IfMeasured(m, MfMode, QString::fromLatin1(guard < 5 ? kGuard[guard] : "?"));
        }
    }
    if (!(m.streamStatus & 0x02)) return;
    v.title = label;
    v.level = kNoSignal;
    // ArrangeMultiRows hides the level row for these types, so the message has to appear in the
    // error row, the one they still show.
    v.errorRate = tr::kMultiAsiPacketErrorsOnly.Has(type) ? kNoSignal : QString();
    v.cn = v.per = v.symbolRate = v.constellation = v.guard = QString();
}

}  // namespace signal_quality
