/*
 * Reads the service and PID tables of the card in the current slot over the bus, marks what has
 * changed since the previous reading, and then polls for new service information and data rates on
 * timer ticks. The card's tables land in set 0 of global arrays; further sets are copies made once
 * a reading is complete. readDone records that ReadStreamInfo got through, and DeviceTick sends no
 * rate lists and looks for no news before that. The family structure supplies what differs between
 * card types, while the host handles display and timers.
 */
#include "cards/routers/OnlineEngine.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "bus/BusTransact.h"
#include "bus/BusTypes.h"
#include "bus/CardFunctions.h"
#include "bus/ConfigTable.h"
#include "bus/ConfigTableFields.h"
#include "bus/OnlineRecords.h"
#include "cards/routers/OnlineRoutingModel.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Desktop.h"

namespace routers {
using configtable::InputStatus;
using configtable::kNoSignal;
using configtable::LockState;

namespace {

using S = CardStreamRecord;

constexpr uint32_t kStartWaitMs = 3000;
constexpr uint32_t kWindowMs = 5000;
constexpr uint32_t kServicePassMs = 1000;
constexpr uint32_t kPidPassMs = 100;
constexpr int kMaxRemapLines = 40;

// One flag per card family, reached through busyFlag, so engines of the same family share it and
// DeviceTick lets one of them work at a time.
int g_routerOnlineBusy = 0;
int g_fourChannelOnlineBusy = 0;

// Base 16 digits from ten upwards give the letter: input 0 is 10 and so A, input 3 is 13 and so D.
QString Letter(int i) { return QString::number(i + 10, 16).toUpper(); }

bool InputInUse(int i) {
    return CardStream(g_currentUnit, g_currentSlot).U16(S::InputOptionWord(i)) & kInputFrontendActive;
}
QString InputCaption(int i) { return QStringLiteral("Eingang %1").arg(Letter(i)); }
QString InputLine(int i) { return QStringLiteral("Eingangskanal %1\n").arg(Letter(i)); }

// The question after inputs that were not read completely; true: read again.
bool AskRepeat(ui::Window* owner, const QString& text, const QString& lines) {
    return !lines.isEmpty() && ui::MessageBox(owner, text.arg(lines), QStringLiteral("Information"),
                                              ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
}

template <class T> void Zero(T& t) { std::memset(static_cast<void*>(&t), 0, sizeof t); }

}  // namespace

OnlineFamily RouterOnlineFamily() {
    OnlineFamily f;
    f.busyFlag = &g_routerOnlineBusy;
    f.readsInput = &InputInUse;
    f.noSignalCaption = &InputCaption;
    f.retryLine = &InputLine;
    return f;
}

OnlineFamily FourChannelOnlineFamily() {
    OnlineFamily f = RouterOnlineFamily();
    f.busyFlag = &g_fourChannelOnlineBusy;
    f.dynamicRemaps = true;
    return f;
}

void OnlineEngineHost::ApplyRates(int sets) { ApplyDataRates(sets); }

int OnlineEngine::Unit() const { return g_currentUnit; }
int OnlineEngine::Slot() const { return g_currentSlot; }

// No buffer is passed: results arrive in global tables, which callers read after a true result.
// Inputs count from 1 here, so input i is asked for as i + 1.
bool OnlineEngine::Table(int mode, int tag, int first, int second) {
    return TransferConfigTable(host_.EngineOwner(), Unit(), Slot(), mode, kTableStatus, tag, first, second, nullptr,
                               0) == 0;
}

// The reply goes straight into the cached hardware entry, so that cache is updated as a side
// effect. Byte 2 must be strictly greater than extendedAbove to turn on the request for service
// details.
bool OnlineEngine::ReadIdentity() {
    uint8_t* identity = g_hardwareInfo[Unit()].At(HardwareInfo::CardEntry(Slot()));
    if (BusTransact(host_.EngineOwner(), CmdReadCardIdentity, Unit(), Slot(), identity,
                    g_project.BusAddress(Unit()), int(HardwareInfo::kCardEntrySize)) != 0)
        return false;
    g_requestServiceDetails = identity[2] > family_.extendedAbove ? 1 : 0;
    return true;
}

// Returns to the state before the first reading. With readDone false the next reading has nothing
// to compare with and marks no news. A settle allowance set earlier is lost, so it has to be set
// after this call.
void OnlineEngine::Reset() {
    for (int set = 0; set < family_.tableSets; ++set)
        for (int i = 0; i < kOnlineInputs; ++i) {
            Zero(g_inputServices[set][i]);
            Zero(g_inputPids[set][i]);
        }
    settleAllowanceMs = 0;
    readDone = newsArmed = measurementOn = rateListsPending = ratesValid = false;
    std::fill(std::begin(reported), std::end(reported), 0);
}

InputServiceTable g_inputServicesBackup[kOnlineInputs];
InputPidTable g_inputPidsBackup[kOnlineInputs];

// Reads the services, then the PIDs if the family has them, and offers a repeat after each part. A
// failed transfer ends it at once and leaves readDone as it was, so a first reading that fails
// does not count as done.
void OnlineEngine::ReadStreamInfo() {
    host_.StoreSelections();
    host_.ShowNewsLabel(false);
    const bool wasRead = readDone;
    if (wasRead) {
        for (int i = 0; i < kOnlineInputs; ++i) {
            g_inputServicesBackup[i] = g_inputServices[0][i];
            g_inputPidsBackup[i] = g_inputPids[0][i];
        }
    }
    // The destructor runs on each way out, including the early returns after a failed transfer, so
    // reading_ and the status text cannot stay set. While reading_ is true, DeviceTick starts no
    // news check.
    struct EndText {
        OnlineEngineHost& h;
        bool& reading;
        ~EndText() {
            reading = false;
            h.SetStatusText(QString());
        }
    } endText{host_, reading_};
    reading_ = true;
    ui::Window* owner = host_.EngineOwner();
    const UnitStatusRecord& st = g_unitStatus[Unit()];
    auto noSignal = [&](int i) { return (st.U8(InputStatus(Slot(), i)) & kNoSignal) != 0; };
    auto present = [&](int i) { return family_.readsInput(i); };

    if (!family_.identityEachAttempt && !ReadIdentity()) return;
    bool remapsReported = false;
    bool startWait = settleAllowanceMs != 0;
    for (;;) {   // one attempt
        if (family_.identityEachAttempt && !ReadIdentity()) return;
        if (!SetCardOnlineMode(owner, Unit(), Slot(), 1, 0)) return;
        host_.SetStatusText(QStringLiteral("Serviceinformationen werden eingelesen..."));
        // The window counts from here, so the start wait is part of it.
        uint32_t start = sys::GetTickCount();
        if (startWait) sys::Sleep(kStartWaitMs);
        startWait = false;
        bool done[4] = {}, failed[4] = {};
        for (;;) {
            if (!Table(TmRead, TagStatus, 0, 0)) return;
            for (int i = 0; i < 4; ++i) {
                if (done[i]) continue;
                if (!present(i)) {
                    done[i] = true;
                } else if (noSignal(i)) {
                    // All sets are cleared, not just set 0, so that no entries from an earlier
                    // reading remain for an input without signal.
                    for (int set = 0; set < kOnlineSets; ++set) {
                        Zero(g_inputServices[set][i]);
                        Zero(g_inputPids[set][i]);
                    }
                    ui::MessageBox(owner, QStringLiteral("Kein Eingangssignal!"), family_.noSignalCaption(i),
                                   ui::MB_OK | ui::MB_ICONWARNING);
                    // The user has just been told, so CheckNewServiceInfo should not announce the
                    // same state again.
                    reported[i] |= 0x80;
                    done[i] = true;
                } else {
                    if (!Table(TmRead, TagInputServices, 0, i + 1)) return;
                    const InputServiceTable& t = g_inputServices[0][i];
                    // Complete means bit 0 set, bit 1 clear and a count other than kMoreServices;
                    // otherwise the input is asked again in the next pass.
                    done[i] = (t.flags & 1) && !(t.flags & 2) && t.serviceCount != InputServiceTable::kMoreServices;
                }
            }
            if (std::all_of(std::begin(done), std::end(done), [](bool d) { return d; })) break;
            sys::Sleep(kServicePassMs);
            // With an allowance of 3000 the limit is 8000 ms, of which the start wait uses 3000.
            // Both apply to the first attempt only, as the allowance is cleared below.
            if (sys::GetTickCount() - start >= kWindowMs + settleAllowanceMs) break;
        }
        settleAllowanceMs = 0;
        QString lines;
        for (int i = 0; i < 4; ++i)
            if (!done[i]) {
                failed[i] = true;
                lines += family_.retryLine(i);
            }
        // Yes starts a whole new attempt for all inputs. Otherwise the reading carries on with
        // what it has, and failed keeps the PID loop from waiting for these inputs.
        if (AskRepeat(owner, QStringLiteral("Die Serviceinformationen der folgenden\nEingangskanäle konnten nicht "
                                            "eingelesen werden:\n\n%1\nVorgang wiederholen?"),
                      lines))
            continue;
        if (!family_.readPids) break;

        host_.SetStatusText(QStringLiteral("TS-PIDS werden eingelesen..."));
        start = sys::GetTickCount();
        std::fill(std::begin(done), std::end(done), false);
        for (;;) {
            for (int i = 0; i < 4; ++i) {
                if (done[i]) continue;
                if (present(i) && !noSignal(i)) {
                    if (!Table(TmRead, TagInputPids, 0, i + 1)) return;
                    const InputPidTable& p = g_inputPids[0][i];
                    if (family_.dynamicRemaps && (p.flags & 0x80)) remapsReported = true;
                    done[i] = failed[i] || ((p.flags & 1) && !(p.flags & 2) && p.count != 0 &&
                                            p.count != InputPidTable::kNotRead);
                } else {
                    done[i] = true;
                }
            }
            if (std::all_of(std::begin(done), std::end(done), [](bool d) { return d; })) break;
            sys::Sleep(kPidPassMs);
            if (sys::GetTickCount() - start >= kWindowMs) break;
        }
        lines.clear();
        for (int i = 0; i < 4; ++i)
            if (!done[i]) {
                if (g_inputPids[0][i].count == InputPidTable::kNotRead) g_inputPids[0][i].count = 0;
                lines += family_.retryLine(i);
            }
        if (AskRepeat(owner, QStringLiteral("Die TS-PIDS der folgenden Eingangskanäle\nkonnten nicht eingelesen "
                                            "werden:\n\n%1\nVorgang wiederholen?"),
                      lines))
            continue;
        break;
    }

    // The PIDs of set 0 take type and CA system from the services.
    for (int i = 0; i < 4; ++i) {
        // The search does not stop at the first hit, so if two services of the input carry the
        // PID, the later one supplies type and CA system. The clamp keeps the card's stream count
        // within the array.
        InputPidTable& p = g_inputPids[0][i];
        const InputServiceTable& t = g_inputServices[0][i];
        for (int k = 0; k < PidCountOf(p); ++k)
            for (int s = 0; s < ServiceCountOf(t); ++s)
                for (int j = 0; j < std::clamp(t.services[s].streamCount, 0, InputServiceEntry::kMaxStreams); ++j) {
                    const StreamEntry& stream = t.services[s].streams[j];
                    if (stream.pid != p.entries[k].pid) continue;
                    p.entries[k].streamType = stream.streamType;
                    p.entries[k].caSystemId = stream.caSystemId;
                    p.entries[k].referenced = 1;
                }
    }
    // Comes before the copying, so that the other sets receive the marks as well.
    if (wasRead) MarkNews();
    for (int set = 1; set < family_.tableSets; ++set)
        for (int i = 0; i < kOnlineInputs; ++i) {
            g_inputServices[set][i] = g_inputServices[0][i];
            g_inputPids[set][i] = g_inputPids[0][i];
        }
    readDone = true;
    newsArmed = true;
    host_.ReadCompleted();
    host_.StartTimer(kTimerNews, kNewsPeriodMs);
    if (remapsReported) AcceptDynamicPidRemaps();
}

// Compares set 0 with the backup, services by ID and streams by PID. If a service had 0x0100 and
// 0x0101 and now has 0x0100 and 0x0102, just 0x0102 is new and newStreams becomes 1. A service
// without a counterpart keeps the marks it was read with.
void OnlineEngine::MarkNews() {
    for (int i = 0; i < 4; ++i) {
        InputServiceTable& t = g_inputServices[0][i];
        const InputServiceTable& old = g_inputServicesBackup[i];
        for (int s = 0; s < ServiceCountOf(t); ++s) {
            InputServiceEntry& e = t.services[s];
            const InputServiceEntry* before = nullptr;
            for (int k = 0; k < ServiceCountOf(old) && !before; ++k)
                if (old.services[k].serviceId == e.serviceId) before = &old.services[k];
            if (!before) continue;
            e.newStreams = 0;
            for (int j = 0; j < std::clamp(e.streamCount, 0, InputServiceEntry::kMaxStreams); ++j) {
                bool known = false;
                for (int k = 0; k < std::clamp(before->streamCount, 0, InputServiceEntry::kMaxStreams); ++k)
                    known = known || before->streams[k].pid == e.streams[j].pid;
                e.streams[j].isNew = known ? 0 : 1;
                e.newStreams |= e.streams[j].isNew;
            }
        }
        InputPidTable& p = g_inputPids[0][i];
        const InputPidTable& oldPids = g_inputPidsBackup[i];
        // Without an earlier PID list each PID would count as new, so the marks are left alone.
        if (PidCountOf(oldPids) == 0) continue;
        for (int k = 0; k < PidCountOf(p); ++k) {
            bool known = false;
            for (int m = 0; m < PidCountOf(oldPids) && !known; ++m) known = oldPids.entries[m].pid == p.entries[k].pid;
            p.entries[k].isNew = known ? 0 : 1;
        }
    }
}

// Disarms itself first and arms again only if nothing was found. After a label or a failed
// transfer it therefore stays quiet until the next complete reading.
void OnlineEngine::CheckNewServiceInfo() {
    newsArmed = false;
    if (!Table(TmRead, TagStatus, 0, 0)) return;
    const UnitStatusRecord& st = g_unitStatus[Unit()];
    for (int i = 0; i < 4; ++i) {
        const uint8_t raw = st.U8(LockState(Slot(), i));
        const bool present = (family_.newsInput ? family_.newsInput : family_.readsInput)(i);
        if (present && (raw & 0x04)) {
            host_.ShowNewsLabel(true);
            return;
        }
        if (present && (raw & 0x80)) {
            // Announced once per occurrence: reported remembers the bit, and the else branch
            // forgets it when the bit drops, so a later return shows the label again.
            if (!(reported[i] & 0x80)) {
                reported[i] |= 0x80;
                host_.ShowNewsLabel(true);
                return;
            }
        } else {
            reported[i] &= ~0x80;
        }
    }
    newsArmed = true;
}

// Takes over at most kMaxPids PIDs per input without bus access; DeviceTick sends them later. The
// same PIDs in another order count as a change and reset the values to 0.
void OnlineEngine::SetMeasuredLists(const std::array<std::vector<uint16_t>, 4>& lists) {
    for (int i = 0; i < 4; ++i) {
        PidRateTable& table = g_onlinePidLists[i];
        const auto& list = lists[size_t(i)];
        const int n = int(std::min<size_t>(list.size(), PidRateTable::kMaxPids));
        if (table.count == n && std::equal(list.begin(), list.begin() + n, table.pids)) continue;
        table.count = n;
        std::copy(list.begin(), list.begin() + n, table.pids);
        std::fill(std::begin(table.values), std::end(table.values), 0);
        rateListsPending = true;
    }
}

void OnlineEngine::SetMeasurement(bool on) {
    if (on == measurementOn) return;
    measurementOn = on;
    if (on) {
        rateListsPending = true;
        host_.StartTimer(kTimerRates, kRatesPeriodMs);
    } else {
        StopMeasurement();
    }
}

void OnlineEngine::StopMeasurement() {
    host_.StopTimer(kTimerRates);
    rateListsPending = false;
    ratesValid = false;
    host_.RatesChanged(false);
}

void OnlineEngine::SendLists() {
    rateListsPending = false;
    if (!SetCardOnlineMode(host_.EngineOwner(), Unit(), Slot(), 1, 0)) return;
    // One table with the four lists; failures are not reported.
    const int last = family_.rateInputs;
    // With four inputs the modes are TmStart, TmAppend, TmAppend and TmAppendSend, and the first
    // failure abandons the sequence. The pending mark is already cleared, so a failure is not
    // tried again on the next tick.
    for (int k = 1; k <= last; ++k)
        if (!Table(k == 1 ? TmStart : k == last ? TmAppendSend : TmAppend, TagPidValues, 0, k)) return;
}

void OnlineEngine::ReadRates() {
    if (!measurementOn || !SetCardOnlineMode(host_.EngineOwner(), Unit(), Slot(), 1, 0)) return;
    // Failure on the first block ends the measurement, while failure on a later one just skips
    // this update and leaves the shown rates in place.
    if (!Table(TmRead, TagPidValues, 0, 1)) {
        StopMeasurement();
        return;
    }
    for (int k = 2; k <= family_.rateInputs; ++k)
        if (!Table(TmRead, TagPidValues, 0, k)) return;
    host_.ApplyRates(family_.tableSets);
    ratesValid = true;
    host_.RatesChanged(true);
}

// Does at most one job per tick, and drops a tick that arrives while another is running. Waiting
// lists go first, whichever timer fired, so that rates are read for the current PIDs. Returning
// between setting and clearing busy would block the family's later ticks.
void OnlineEngine::DeviceTick(int timerId) {
    int& busy = *family_.busyFlag;
    if (busy) return;
    busy = 1;
    if (rateListsPending && readDone)
        SendLists();
    else if (timerId == kTimerRates)
        ReadRates();
    else if (timerId == kTimerNews && readDone && newsArmed && !reading_)
        CheckNewServiceInfo();
    busy = 0;
}

void OnlineEngine::AcceptDynamicPidRemaps() {
    // Cleared first because either read below can be skipped, and blocks not read must not show
    // pairs from an earlier call.
    for (auto& row : g_onlinePidRemaps)
        for (PidRemapBlock& b : row) Zero(b);
    const CardRecord& card = Card(Unit(), Slot());
    if (!(card.U8(CardRecord::kFlags) & 0x10) && !Table(TmRead, TagOnlinePidRemaps, 1, 0)) return;
    if (!(card.U8(CardRecord::kFlagsB) & 0x10) && !Table(TmRead, TagOnlinePidRemaps, 2, 0)) return;
    int pairs = 0;
    QString lines;
    for (int o = 0; o < 4; ++o)
        for (int i = 0; i < 4; ++i) {
            const PidRemapBlock& b = g_onlinePidRemaps[o][i];
            // The pair counter goes on beyond the forty printed lines: 45 pairs give 40 lines and
            // a last one naming 5 more.
            for (int k = 0; k < b.Count(); ++k, ++pairs)
                if (pairs < kMaxRemapLines)
                    lines += QString::asprintf("Ausgang %X [Eingang %X]: 0x%.4X ==> 0x%.4X\n", o + 10, i + 10,
                                               b.First(k), b.Second(k));
        }
    if (pairs == 0) return;
    if (pairs > kMaxRemapLines) lines += QStringLiteral("und %1 weitere PID-Remappings.\n").arg(pairs - kMaxRemapLines);
    const QString head = pairs == 1
                             ? QStringLiteral("Die Einsteckkarte hat 1 PID-Konflikt dynamisch aufgelöst:\n\n")
                             : QStringLiteral("Die Einsteckkarte hat %1 PID-Konflikte dynamisch aufgelöst:\n\n").arg(pairs);
    if (ui::MessageBox(host_.EngineOwner(),
                       head + lines + QStringLiteral("\nDynamische PID-Remappings in das Online-Routing übernehmen?"),
                       QStringLiteral("Dynamisches PID-Remapping"), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return;
    MergeDynamicPidRemaps();
    host_.ReadCompleted();
}

}  // namespace routers
