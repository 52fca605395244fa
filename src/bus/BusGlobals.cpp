/*
 * Gives the bus code's shared flags, frame logs and NIT entries their storage, starting zeroed or
 * empty.
 */
#include "bus/BusGlobals.h"

uint32_t g_lastTransactionTick = 0;
int g_deviceChanged = 0;
int g_busQuiet = 0;
int g_traceDirty = 0;
int g_interfaceChecked = 0;
int g_shortTimeoutOnce = 0;
int g_comIdleTicks = 0;
int g_usbAdapterPresent = 0;
QStringList g_sentFrames;
QStringList g_receivedFrames;
NitCardEntries g_nitCardEntries;
