#pragma once
// The LAN connection to the fourth-generation bus controller: its own
// connection commands (status, login, file open, block read and write), the
// login, and the LAN transport of the bus frames. Every frame uses the bus
// frame layout with the bus controller's address; a length byte above 240
// stands for (L & 0x0F) x 128 bytes.
//
// The protocol is clear text by the bus controller's design: user name and
// password travel unencrypted over the local network.
#include <QString>
#include <array>
#include <cstdint>

#include "bus/BusFrame.h"

namespace ui { class Window; }

enum LanCommand : int {
    LanStatus = 214,
    LanLogin = 215,
    LanOpenFile = 217,
    LanReadBlock = 218,
    LanWriteBlock = 219,
};

// Results of the login and the file transfer besides those of BusTypes.h.
enum LanResult : int {
    ResLanEcho = 242,           // only the echo of the request came back
    ResLoginTimeout = 258,
    ResLoginRejected = 259,
    ResUpdateRunning = 260,
    ResLoginDeclined = 261,
    ResNoProjectData = 262,
    ResFileMissing = 263,
    ResVersionRejected = 264,
};

// A request frame: the largest is a block write of 1,027 bytes.
inline constexpr int kLanRequestSize = 1028;
inline constexpr int kLanAnswerSize = 1500;
inline constexpr int kLanReceiveChunk = 1050;
inline constexpr int kLanBlockData = 1017;           // file bytes per block
inline constexpr int kLanBlockDataOffset = 9;        // where they start in the frame
inline constexpr uint8_t kLanBlockLength = 0xF8;     // L of a block frame: 1,024 bytes
inline constexpr uint32_t kLanMaxFileSize = 0xFFFFFF;   // 24-bit sizes and offsets
using LanRequest = std::array<uint8_t, kLanRequestSize>;
using LanAnswer = std::array<uint8_t, kLanAnswerSize>;

// Bytes after the length byte that a length byte announces.
int LanRealLength(uint8_t l);

// Sends a connection command and waits for its answer (5,500 ms). For the
// status and the login the request is built here; for the file commands the
// caller fills bytes 6.. and L. Returns 0 or a LanResult.
int SendLanRequest(int command, LanRequest& request, LanAnswer& answer);

// 0 when a connection exists or a login succeeded; otherwise a result code,
// after the login's own message.
int LoginBusController(ui::Window* owner = nullptr);

// The LAN transport of BusTransact: 0, 241 no answer, 242 echo, 244 an
// answer that stopped short, 248 no connection, or a login result.
int SendFrameLan(const BusFrame& request, BusFrame& answer);

// The program version the login announces: the first three runs of digits
// of the version text (7, 40, 0 for "Version 7.40").
std::array<int, 3> ProgramVersionNumbers(const char* versionText);

// Values the login leaves for the windows.
extern QString g_nextTimePartitionText;   // "Nächste Zeitpartagierung am ..." or empty
extern uint32_t g_controllerProjectStamp;  // the controller's project stamp, 0 when unknown
extern int g_onlinePaneDirty;              // the status bar's online pane is to be rebuilt
