#pragma once
// Satellite database files written by hand from the byte layout, so the
// tests do not depend on the program's own writer.
#include <QByteArray>
#include <initializer_list>
#include <vector>

namespace sattest {

// One analogue line with the CR LF that precedes it.
inline QByteArray AnalogLine(const QByteArray& name, char band, const QByteArray& freq, const QByteArray& sound1,
                             const QByteArray& sound2, char mode, char bandwidth, char deemphasis) {
    return "\r\nA#" + name + "#" + band + "#" + freq.leftJustified(5, '\0', true) + "#" + sound1 + "#" + sound2 + "#" + mode +
           "#" + bandwidth + "#" + deemphasis;
}

// One transponder line ('D' or '2') with the CR LF that precedes it; missing
// programs are empty.
inline QByteArray DigitalLine(char kind, const QByteArray& package, char band, const QByteArray& freq,
                              const QByteArray& tsId, const QByteArray& onId, const QByteArray& rate,
                              const QByteArray& fec, std::vector<QByteArray> programs) {
    programs.resize(9);
    QByteArray line = "\r\n" + QByteArray(1, kind) + "#" + package + "#" + band + "#" +
                      freq.leftJustified(5, '\0', true) + "#" + tsId + "#" + onId + "#" + rate.leftJustified(5, '\0', true) + "#" + fec;
    for (const QByteArray& p : programs) line += "#" + p;
    return line;
}

template <class A, class D, class S>
QByteArray SatFile(const A& analog, const D& digital, const S& dvbS2) {
    QByteArray f = "SAT-Datei KORVA\r\n***Analoge Programme***";
    for (const QByteArray& l : analog) f += l;
    f += "\r\n***Digitale Programme***";
    for (const QByteArray& l : digital) f += l;
    f += "\r\n***DVB-S2 Transponder***";
    for (const QByteArray& l : dvbS2) f += l;
    return f + "\r\n";
}

inline QByteArray SatFile(std::initializer_list<QByteArray> analog, std::initializer_list<QByteArray> digital,
                          std::initializer_list<QByteArray> dvbS2) {
    return SatFile<std::initializer_list<QByteArray>>(analog, digital, dvbS2);
}

}  // namespace sattest
