#pragma once
// The live signal quality of one card input: the constant tables, the label,
// tuner kind, row layout, reading route and display of both signal-quality
// dialogs as functions of the reading and the card type, so they can be
// checked without a window. The dialogs (SignalQualityDlg.h) only move these
// texts and row states into their controls.
#include <QString>
#include <cstdint>

struct SignalMeasurement;

namespace signal_quality {

struct ModcodRow {
    const char* name;
    double esN0;         // ideal Es/N0 in dB
    double efficiency;   // bit per symbol (used by the data-rate measurement)
};
extern const ModcodRow ModcodTable[32];

struct CnRow {
    uint32_t raw;        // raw reading, falling
    uint32_t cnTenths;   // C/N in 0.1 dB
};
extern const CnRow CnTable[20];

// Required C/N in 0.1 dB of a DVB-S code-rate code (status bits 2-5), and of
// the code in bits 8-10 of the first word of types 130, 131, 219 and 221.
int DvbsRequiredCn(int code);
int CodedRequiredCn(int code);

// "Kanal A1", "Eingang A", "Tuner B" ...
QString InputLabel(int type, int input);
// 4 is an ASI input; tunerByte is the input's tuner byte of the card's stream record.
int InputTunerKind(int type, int input, uint8_t tunerByte);

// The visible rows and captions of the single-value dialog.
struct Rows {
    bool cn = true, errorRate = true, reserve = false, modcod = false, pilot = false, resetPer = false;
    QString errorCaption = QStringLiteral("V-BER:");
    QString reserveCaption = QStringLiteral("C/N-Reserve:");
    QString modcodCaption = QStringLiteral("MODCOD:");
    QString pilotCaption = QStringLiteral("Pilot:");
};
// a = 0 single-carrier display, 1 DVB-S2 display. Captions stay as given
// except the error-rate caption.
void ArrangeRows(Rows& rows, int type, int tunerKind, int a);

enum class Route { Table, Xml, CardFunction };
Route ReadingRoute(int type);
// CfReadFmInputQuality (70) or CfReadInputQualityB (198) for the card-function route.
int QualityFunction(int type, int input);

// Error-rate readings of the last ticks, oldest first, and their count.
struct Averager {
    int count = 0;
    float readings[256] = {};
    void Push(float reading);   // shifts the buffer by one
    double Mean(int window) const;
    void Clear();
};

// Everything the single-value dialog shows. title stays empty while a tick
// leaves the title as it was.
struct SingleView {
    QString title;
    QString cn, errorRate, reserve, modcod, pilot;
    Rows rows;
};

// The reading count after a successful tick: one more, at most 128 (20 for type 105).
int RaisedCount(int count, int type);

// Whether the reading carries what the card type's display path shows: the
// stream status, or the status and words of the input's half.
bool HoldsReading(const SignalMeasurement& m, int type, int input);
// "Signalqualität (label)", the title as the dialogs open.
QString OpeningTitle(const QString& label);

// The display path and the no-signal rule after a successful reading. A
// reading that does not hold the input's values shows no values and the
// opening title. Any value the reading did not carry shows as no text.
void ShowReading(SingleView& view, Averager& avg, const SignalMeasurement& m, int type, int input, int tunerKind,
                 const QString& label);

// "%.1E" with a three-digit exponent: "2.5E-007".
QString ScientificText(double value);

// The multi-value dialog.
struct MultiView {
    QString title;
    QString level, cn, errorRate, per, symbolRate, constellation, guard;
    bool levelRow = true, cnRow = true, perRow = true, symbolRow = true, constellationRow = true, guardRow = true;
    QString errorCaption = QStringLiteral("BER:");
    QString symbolCaption = QStringLiteral("Symbolrate:");
};
bool IsMultiMode(int type, uint8_t tunerByte);
// Label, title and rows as the dialog opens.
void ArrangeMultiRows(MultiView& view, int type, int input, uint8_t tunerByte);
QString MultiLabel(int type, int input);
// Values and the no-signal rule after a successful reading; a value the
// reading did not carry shows as no text.
void ShowMultiReading(MultiView& view, const SignalMeasurement& m, int type, uint8_t tunerByte, const QString& label);

}  // namespace signal_quality
