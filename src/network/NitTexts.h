#pragma once
// Texts the NIT displays share.
#include <QString>

// "QPSK", "16 QAM" ... "1024 QAM" for the modulation codes 0-7; empty for others.
QString ModulationText(int code);
