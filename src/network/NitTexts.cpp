/*
 * Looks up the display name of a modulation code in a fixed table after a range check.
 */
#include "network/NitTexts.h"

QString ModulationText(int code) {
    static const char* const kNames[] = {"QPSK",    "16 QAM",  "32 QAM",  "64 QAM",
                                         "128 QAM", "256 QAM", "512 QAM", "1024 QAM"};
    return code >= 0 && code < 8 ? QString::fromLatin1(kNames[code]) : QString();
}
