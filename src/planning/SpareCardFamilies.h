#pragma once
// The card families by which a spare-card switching decides what it reads
// from the failed card and programs into the spare card.
#include "model/CodeSet.h"

namespace spare {

// FM converters: output entries, programmes and RDS; switched off by channel.
inline constexpr CodeSet kFm{128, 130, 131, 132, 162, 220, 221};
// Transport-stream cards with configuration tables.
inline constexpr CodeSet kTable{110, 111, {149, 156}, {192, 196}, {248, 252}};
// Transmodulators with XML documents.
inline constexpr CodeSet kXml{{198, 206}};
// Cards whose stream record holds the two output words switched with the outputs.
inline constexpr CodeSet kStreamWords{149, 150, 151, 192, 195, 198, 199, 200, 201, 206};
// Cards with decoder PIDs, parameter words and network name.
inline constexpr CodeSet kParameter{98, 112, 115, 117, 118, {120, 123}, {144, 148}, 208, 242, {244, 247}};
// Service-filter cards worked on in online mode.
inline constexpr CodeSet kOnline{118, 244, 247};
// QAM modulators.
inline constexpr CodeSet kQam{91, 92, {105, 108}, {209, 216}, {224, 231}};
inline constexpr CodeSet kQamExtended{91, 92, {105, 108}, {209, 216}, {224, 231}, 129, 217, 218, 219, 222, 223};
// QAM modulators with a descriptor block.
inline constexpr CodeSet kQamDescriptor{91, 92, 211, 216, {224, 229}, 231};

}  // namespace spare
