#pragma once
// What the NIT exchange with the bus controller builds from the project.

// Fills g_nitCardEntries with the QAM channels that outside equipment
// produces (cards of cardtypes::network::kExternalQamChannels that are
// switched on), at most 80; returns their count.
int BuildExternalQamChannelTable();
