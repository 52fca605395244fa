#pragma once
// Card-function answers of the twin QAM cards with barker channel.
#include <cstdint>

namespace cards::twin4 {

// Data byte n of a card-function answer: the n-th byte after the
// sub-command (answers repeat the request's data first).
inline constexpr int AnswerDataIndex(int n) { return 2 + n; }

// Flags of the network-information answer (0x42), data byte 4 for channel A
// and 9 for channel B.
inline constexpr uint8_t kIdsValid = 0x01;
inline constexpr uint8_t kNoSignal = 0x02;
inline constexpr uint8_t kNewServiceInfo = 0x04;
inline constexpr int kFlagsA = 4;
inline constexpr int kFlagsB = 9;

}  // namespace cards::twin4
