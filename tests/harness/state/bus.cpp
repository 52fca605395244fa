// The bus's globals, as at start; the LAN socket closed.
#include "bus/BusGlobals.h"
#include "bus/BusTransport.h"
#include "bus/CardFunctions.h"
#include "bus/ConfigTable.h"
#include "bus/Crc16.h"
#include "bus/LanConnection.h"
#include "bus/ModemLine.h"
#include "bus/NK4_Socket.h"
#include "bus/OnlineRecords.h"
#include "bus/ProjectExchange.h"
#include "bus/ReplaceStatus.h"
#include "bus/XmlAnswer.h"
#include "bus/XmlTransfer.h"
#include "harness/ProcessState.h"

namespace {

using test::KeepAsAtStart;

// The initialiser of a namespace-scope constant makes these calls, so main() need not name them.
// && goes from left to right and stops at the first false: a global added to the chain is reached
// only when every call before it returned true.
const bool kLink = KeepAsAtStart(g_lastTransactionTick) && KeepAsAtStart(g_deviceChanged) && KeepAsAtStart(g_busQuiet) &&
                   KeepAsAtStart(g_traceDirty) && KeepAsAtStart(g_interfaceChecked) &&
                   KeepAsAtStart(g_shortTimeoutOnce) && KeepAsAtStart(g_comIdleTicks) &&
                   KeepAsAtStart(g_usbAdapterPresent) && KeepAsAtStart(g_sentFrames) &&
                   KeepAsAtStart(g_receivedFrames) && KeepAsAtStart(g_sendFrameModem) &&
                   KeepAsAtStart(g_sendFrameLan) && KeepAsAtStart(g_sendCrc) && KeepAsAtStart(g_receiveCrc) &&
                   KeepAsAtStart(g_receiveCrcCheckpoint) && KeepAsAtStart(g_modemPortName) &&
                   KeepAsAtStart(g_lanPort) && KeepAsAtStart(g_controllerProjectStamp) &&
                   KeepAsAtStart(g_nextTimePartitionText);
// The socket is put back by an action, not from a copy: the outer lambda captures nothing and only
// hands back the function that does the work.
const bool kSocket = test::KeepWith([] {
    return std::function<void()>([] {
        g_lanSocket.Close();
        // The flags are set after Close, so they end at 0 whatever Close left in them.
        g_lanSocket.closed = 0;
        g_lanSocket.connected = 0;
    });
});
// The main window sets it while it lives; at start nobody has.
const bool kHook = test::KeepWith([] { return std::function<void()>([] { SetReplacementsChangedHook(nullptr); }); });
// A constant of its own, so these calls are made even if the chain of kLink stopped early.
const bool kCards = KeepAsAtStart(g_nitCardEntries) && KeepAsAtStart(g_cardFunctionBuffer) &&
                    KeepAsAtStart(g_cardClockStatus) && KeepAsAtStart(g_cardClockTime) &&
                    KeepAsAtStart(g_cardClockDate) && KeepAsAtStart(g_cardOnlineMode) &&
                    KeepAsAtStart(g_configTablePos) && KeepAsAtStart(g_configTableOverflow) &&
                    KeepAsAtStart(g_streamInfoTarget) && KeepAsAtStart(g_cardHardwareFlags) &&
                    KeepAsAtStart(g_lastXmlTestFile) && KeepAsAtStart(g_fileInfo) &&
                    KeepAsAtStart(g_exportLeftControllerIncomplete) && KeepAsAtStart(g_replacementsRenewed);
// The backups of g_inputServices and g_inputPids are separate globals, listed in
// state/cards_routers.cpp.
const bool kOnline = KeepAsAtStart(g_inputServices) && KeepAsAtStart(g_inputPids) &&
                     KeepAsAtStart(g_signalMeasurement) && KeepAsAtStart(g_onlinePidLists) &&
                     KeepAsAtStart(g_onlinePidRemaps) && KeepAsAtStart(g_onlineComponents) &&
                     KeepAsAtStart(g_requestServiceDetails);

}  // namespace
