#pragma once
// Command codes, results and frame sizes of the bus protocol. Results are
// plain ints: besides the named codes, any device status byte comes back
// unchanged.
#include <cstdint>

// The command codes given to BusTransact. Codes below 0x80 and most above
// go out unchanged as their wire code; the program-side codes 0x90..0xB1
// travel under another wire code with a layout of their own. A code that is
// not listed here still goes out unchanged with no data.
enum BusCommand : int {
    CmdReadCard = 0x00,
    CmdWriteCard = 0x03,
    CmdTableBlock = 0x04,
    CmdXmlBlock = 0x05,
    CmdReadAddress = 0x10,
    CmdSetAddress = 0x11,
    CmdReadDeviceCode = 0x40,
    CmdReadVersion = 0x42,
    CmdReadInfo44 = 0x44,              // two answer bytes, no name of its own
    CmdReadInfo46 = 0x46,              // answer data into the buffer, no name of its own
    CmdReadInputEntry = 0x50,
    CmdWriteInputEntry = 0x51,
    CmdReadUnitName = 0x52,
    CmdWriteUnitName = 0x53,
    CmdReadControllerSettings = 0x90,
    CmdWriteControllerSettings = 0x91,
    CmdIdentify = 0x92,
    CmdReadDiseqcBox = 0x93,
    CmdWriteDiseqcBox = 0x94,
    CmdReadTimePartition = 0x98,
    CmdWriteTimePartition = 0x99,
    CmdReadControllerText = 0x9A,
    CmdWriteControllerText = 0x9B,
    CmdReadControllerDigits = 0x9C,
    CmdWriteControllerDigits = 0x9D,
    CmdReadControllerLine = 0x9E,
    CmdWriteControllerLine = 0x9F,
    CmdReadCardCopy = 0xA0,
    CmdReadControllerStatus = 0xA2,
    CmdWriteSatIfField = 0xB0,
    CmdReadSatIfField = 0xB1,
    CmdReadNitCardEntries = 0xBE,
    CmdWriteNitCardEntries = 0xBF,     // CmdWriteExternalChannels in the NIT dialogs
    CmdNitQuery = 0xCD,                // CmdReadNitSection in the NIT dialogs
    CmdReadLcnRows = 0xCE,             // CmdReadLcnBlock in the NIT dialogs
    CmdWriteLcnRows = 0xCF,            // CmdWriteLcnBlock in the NIT dialogs
    CmdReadNitSettings = 0xD0,
    CmdWriteNitSettings = 0xD1,
    CmdReadNitFrequencies = 0xD2,
    CmdWriteNitFrequencies = 0xD3,
    CmdReadNitRecord = 0xD4,           // CmdReadNetworkNameDescriptor in the NIT dialogs
    CmdWriteNitRecord = 0xD5,          // CmdWriteNetworkNameDescriptor in the NIT dialogs
    CmdWriteUnitCardTypes = 0xDC,
    CmdWriteUnitAddresses = 0xE1,
    CmdReadPhoneNumber = 0xE2,
    CmdWritePhoneNumber = 0xE3,
    CmdReadControllerName = 0xE4,
    CmdWriteControllerName = 0xE5,
    CmdReadCardIdentity = 0xE6,
    CmdCardFunction = 0xE7,
    CmdReadCardStatus = 0xE8,
    CmdWriteFieldAddresses = 0xE9,
    CmdRestartCard = 0xEA,
    CmdReadSupplyConfig = 0xF0,
    CmdWriteSupplyConfig = 0xF1,
    CmdReadUnitStatus = 0xF2,
    CmdReadTemperature = 0xF4,
};

enum BusResult : int {
    ResOk = 0,
    ResNoInterface = 1,
    ResCancelled = 2,
    ResCardNotAnswering = 0x90,
    ResNoAnswer = 241,
    ResDeviceOff = 242,
    ResInvalidData = 243,
    ResIncomplete = 244,
    ResModemNoAnswer = 245,
    ResModemError = 246,
    ResPortError = 247,
    ResNoConnection = 248,
    ResAgentRequestError = 249,
    ResAgentApiError = 250,
    ResLoginCancelled = 257,
    ResControllerBusy = 265,
};

// Bus addresses with a meaning of their own.
inline constexpr uint8_t kAddressSingleDevice = 0;    // the one connected device
inline constexpr uint8_t kAddressBusController = 242;

// Both frame buffers of a transaction; the longest answer the readers accept
// announces L = 147.
inline constexpr int kFrameBufferSize = 200;
inline constexpr int kMaxAnswerLength = 147;
// What BusTransact assumes a caller's data buffer holds when it is not told.
inline constexpr int kBusBufferSize = 150;
// The one card-function buffer of the program.
inline constexpr int kCardFunctionBufferSize = 152;
