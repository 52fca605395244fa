#pragma once
// The device side of the online pages of the transport-stream cards: reading
// what the inputs receive, marking what is new, the periodic check for news,
// the data-rate measurement and (four-channel routers) taking over the PID
// remaps the card made by itself. The card family is a parameter; the pages
// own the trees and are reached through OnlineEngineHost.
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "bus/OnlineRecords.h"

namespace ui { class Window; }

namespace routers {

// Set 0 of the input tables as it was before the last read that followed an
// earlier one: what a read marks as new is measured against it.
extern InputServiceTable g_inputServicesBackup[kOnlineInputs];
extern InputPidTable g_inputPidsBackup[kOnlineInputs];

struct OnlineFamily {
    int tableSets = 4;                  // sets of the input tables in use
    bool identityEachAttempt = false;   // else once before the first attempt
    bool readPids = true;               // the PID pass after the services
    bool dynamicRemaps = false;         // ask for the card's own PID remaps after a read
    int rateInputs = 4;                 // inputs whose PID lists are sent and whose rates are read
    int extendedAbove = 20;             // software versions above ask for the detailed service records
    int* busyFlag = nullptr;            // process-wide guard of the family's device ticks
    bool (*readsInput)(int input) = nullptr;
    QString (*noSignalCaption)(int input) = nullptr;
    QString (*retryLine)(int input) = nullptr;
    // Inputs the news check looks at; readsInput when not set.
    bool (*newsInput)(int input) = nullptr;
};

// The families of the router cards.
OnlineFamily RouterOnlineFamily();
OnlineFamily FourChannelOnlineFamily();

class OnlineEngineHost {
public:
    virtual ~OnlineEngineHost() = default;
    virtual ui::Window* EngineOwner() = 0;
    virtual void StoreSelections() = 0;
    virtual void ShowNewsLabel(bool on) = 0;
    virtual void SetStatusText(const QString& text) = 0;
    // A read ended complete: load the selections and rebuild the views.
    virtual void ReadCompleted() = 0;
    // Rates came in (true) or the texts go back to no rates (false).
    virtual void RatesChanged(bool valid) = 0;
    // The card's rates into the tables (the router pages: ApplyDataRates).
    virtual void ApplyRates(int sets);
    virtual void StartTimer(int timerId, int ms) = 0;
    virtual void StopTimer(int timerId) = 0;
};

inline constexpr int kTimerRates = 114;
inline constexpr int kTimerNews = 119;
inline constexpr int kRatesPeriodMs = 1500;
inline constexpr int kNewsPeriodMs = 10000;

class OnlineEngine {
public:
    OnlineEngine(OnlineFamily family, OnlineEngineHost& host) : family_(family), host_(host) {}

    // Clears the sets in use and the page state.
    void Reset();
    // The read of button "Lese Streaminformationen".
    void ReadStreamInfo();
    void CheckNewServiceInfo();
    // New lists to measure (per input); changed lists are sent on the next tick.
    void SetMeasuredLists(const std::array<std::vector<uint16_t>, 4>& lists);
    // The box "Datenratenmessung" taken over.
    void SetMeasurement(bool on);
    void StopMeasurement();
    // The device part of a tick: pending lists, a rate read on timer 114, the
    // news check on timer 119 (not while a reading runs: what it finds is what
    // the reading is telling). Nothing while another tick is inside it.
    void DeviceTick(int timerId);
    void AcceptDynamicPidRemaps();

    uint32_t settleAllowanceMs = 0;
    bool readDone = false;           // streamInfoRead: read at least once since the page opened
    bool newsArmed = false;
    bool measurementOn = false;      // rateMeasurement: the data-rate box at the last evaluation
    bool rateListsPending = false;   // the measured lists changed and go to the card
    bool ratesValid = false;
    uint8_t reported[4] = {};        // noSignalSeen: per input, bit 7 last seen without signal

private:
    int Unit() const;
    int Slot() const;
    bool Table(int mode, int tag, int first, int second);
    bool ReadIdentity();
    void MarkNews();
    void SendLists();
    void ReadRates();

    bool reading_ = false;   // a reading runs; its boxes let ticks through
    OnlineFamily family_;
    OnlineEngineHost& host_;
};

}  // namespace routers
