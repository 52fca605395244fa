#pragma once
// The stream information of the quad service-filter cards as a text file:
// per input the name of the output it feeds, its TS-ID and ON-ID and its
// television, HD-television and radio services.
#include <QByteArray>
#include <QString>
#include <array>

#include "bus/OnlineRecords.h"

namespace ui { class Window; }

namespace servfilter {

// StreamInfoFile: the file's bytes for the four inputs of one table set and the names of
// the outputs they feed (A1, A2, B1, B2), with CR LF line ends; names are
// the bytes the card delivered.
QByteArray StreamInfoText(const InputServiceTable (&inputs)[kOnlineInputs], const std::array<QByteArray, 4>& outputNames);
// The names of the outputs A1, A2, B1 and B2 of the current card.
std::array<QByteArray, 4> CurrentOutputNames();

// The path the export dialog proposed last ("" until the first export).
extern QString g_streamInfoPath;

// Alt+E on the quad online page: asks for a file and writes the stream
// information of set 0 of g_inputServices into it.
void ExportStreamInfo(ui::Window* owner);

}  // namespace servfilter
