#pragma once
// Text exports of the planned head end for other tools: the label data
// (*.bes, one line per card channel), the channel list (*.fms, one record per
// raster channel and output) and the transfer file of the add-on module
// (MP_Trans.fms). The texts are built here from the store; the main window
// writes them to disk.
#include <QByteArray>
#include <QString>
#include <cstdint>

// One line of the label data, without line end: "%d;%2x;" and the five
// fields, each followed by ';'. An empty text and an inputNumber of 0 are
// written as a blank. band is the input's polarisation and band letter.
void WriteLabelLine(QByteArray& file, int unit, int slotCode, int inputNumber, const QByteArray& satelliteName,
                    char band, const QByteArray& channelText, const QByteArray& programName);

// One record of a channel list, without line end: {"K21", 474.00, D}. The
// label loses its second character; the frequency bytes hold d1 d2 and d3 d4.
void WriteChannelRecord(QByteArray& file, const QByteArray& label, uint8_t frequencyHigh, uint8_t frequencyLow,
                        char kind);

// The label data of units 0 .. unitCount - 1, lines joined by CR LF.
QByteArray BuildLabelData();
// The channel list: every switched-on output of each raster channel, or a
// '0' record for a channel no output uses; records joined by CR LF.
QByteArray BuildChannelList();
// The add-on transfer file: the first output of each raster channel, the
// "[Parameter]" line and the project path (projectPath in 8-bit text).
// unitCount is the number of units to go through (the add-on export treats
// a project without units as one with a single unit).
QByteArray BuildAddOnTransfer(int unitCount, const QString& projectPath);
