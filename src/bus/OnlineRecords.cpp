/*
 * Defines the global tables for online readings; clearing the measurement assigns a default
 * record, which also zeroes the `measured` bits.
 */
#include "bus/OnlineRecords.h"

InputServiceTable g_inputServices[kOnlineSets][kOnlineInputs];
InputPidTable g_inputPids[kOnlineSets][kOnlineInputs];
SignalMeasurement g_signalMeasurement;
PidRateTable g_onlinePidLists[kOnlineInputs];
PidRemapBlock g_onlinePidRemaps[4][4];
ServiceComponentBlock g_onlineComponents[2];
int g_requestServiceDetails;

void ClearSignalMeasurement() { g_signalMeasurement = SignalMeasurement{}; }
