#pragma once
// Window-timer ids. Each window owns its timers; one id serves like purposes
// in different windows.
enum TimerId : int {
    TiModemIdle = 102,
    TiMainTick = 103,
    TiBusScan = 105,
    TiCardRefresh = 106,
    TiChannelViewSave = 109,
    TiPlanningTick = 110,
    TiSignalQuality = 111,
    TiModemDial = 113,
    TiPeriodicRead = 114,
    TiSatIfRefresh = 115,
    TiTreeRefresh = 117,
    TiTreeHover = 118,
    TiAuxRefresh = 119,
    TiGridRefresh = 121,
    TiRowHighlight = 122,
    TiDeferredWrite = 124,
};
