/*
 * Reads the service lists of the current card's inputs into one record per input. Read clears the
 * old lists, lets ReadLists do the bus work and then restores the bus speed, so ReadLists may
 * return at any point. ReadLists first finds the active inputs, asks about those without signal
 * and raises the speed, then polls in rounds until each input is done or time runs out. The parser
 * writes through the global g_streamInfoTarget, which must point at the right list during each
 * transfer.
 */
#include "cards/tsproc/TcServiceReader.h"

#include "bus/BusTransact.h"
#include "bus/BusTypes.h"
#include "bus/CardLevels.h"
#include "bus/XmlSection.h"
#include "bus/XmlTransfer.h"
#include "cards/tsproc/TcEncodings.h"
#include "cards/tsproc/TcServiceRules.h"
#include "model/Store.h"
#include "planning/UnitReadProgram.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"

namespace {

constexpr int kFastBaud = 115200;
constexpr int kNormalBaud = 19200;
constexpr uint32_t kTwoInputLimitMs = 12000;
constexpr uint32_t kLimitMs = 15000;

void Step(ui::ProgressBar* bar) {
    // Each step adds 5 and stops at 100, so a long polling run leaves the bar full. A null bar is
    // accepted.
    if (bar && bar->GetPos() < 100) bar->SetPos(bar->GetPos() + 5);
}
void SetPos(ui::ProgressBar* bar, int pos) {
    if (bar) bar->SetPos(pos);
}

// Points the "streaminfo" parser at a list for one reading.
struct StreamInfoTarget {
    // The destructor resets the global pointer on early returns too, so it does not keep pointing
    // at a list after the transfer.
    explicit StreamInfoTarget(StreamInfoRecord* r) { g_streamInfoTarget = r; }
    ~StreamInfoTarget() { g_streamInfoTarget = nullptr; }
};

}  // namespace

TcServiceReader::TcServiceReader() {
    for (auto& l : lists_) l = std::make_unique<StreamInfoRecord>();
    Clear();
}

void TcServiceReader::Clear() {
    // Only the contents are replaced, not the objects, so references obtained from List() stay
    // valid across readings.
    for (auto& l : lists_) *l = StreamInfoRecord{};
}

bool TcServiceReader::AnyServices() const {
    for (const auto& l : lists_)
        if (l->serviceCount > 0) return true;
    return false;
}

bool TcServiceReader::Read(ui::Window* owner, ui::ProgressBar* bar) {
    SetPos(bar, 10);
    Clear();
    for (int& r : reads) r = 0;
    ReadLists(owner, bar);
    SetPos(bar, 0);
    // Whatever happened, the bus runs at its normal speed again.
    SetBusSpeed(owner, g_currentUnit, g_currentSlot, kNormalBaud);
    // A reading that broke off halfway still returns true when an earlier input had already
    // delivered services.
    return AnyServices();
}

void TcServiceReader::ReadLists(ui::Window* owner, ui::ProgressBar* bar) {
    const int unit = g_currentUnit, slot = g_currentSlot;
    const int type = Card(unit, slot).U8(CardRecord::kCardType);
    const CardStreamRecord& s = CardStream(unit, slot);
    const int inputs = tc::InputCount(type);
    bool active[4] = {};
    bool anyActive = false;
    // The assignment stands left of the || so that it runs for each input. With anyActive first,
    // short-circuiting would leave the later entries of active false.
    for (int i = 0; i < inputs; ++i) anyActive = (active[i] = s.U8(CardStreamRecord::InputOptionWord(i)) & 1) || anyActive;
    if (!anyActive) {
        ui::MessageBox(owner, QStringLiteral("Kein Eingang aktiv!"), QStringLiteral("Hinweis"), ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    }
    SetPos(bar, 30);
    if (CheckAc3Decoding(owner, unit, slot, 0) != 0 || ReadCardStatus(owner, unit, slot, 0) != 0) return;
    bool done[4] = {};
    const UnitStatusRecord& st = g_unitStatus[unit];
    for (int i = 0; i < inputs; ++i) {
        // Each slot owns four status bytes, one per input: slot 3, input 1 is byte 13 after
        // kInputStatus. An input with bit 0x02 set needs the user's consent to go on without it.
        if (!active[i] || !(st.U8(UnitStatusRecord::kInputStatus + static_cast<size_t>(4 * slot + i)) & 0x02)) continue;
        if (ui::MessageBox(owner, tc::NoSignalQuestion(s, type, i), sys::QFormatC("Eingang %X", i + 10),
                           ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
            return;
        done[i] = true;   // not read
    }
    // The identity is read before the speed changes; if that fails, the || skips SetBusSpeed.
    if (BusTransact(owner, CmdReadCardIdentity, unit, slot, g_hardwareInfo[unit].At(HardwareInfo::CardEntry(slot)),
                    g_project.BusAddress(unit), static_cast<int>(HardwareInfo::kCardEntrySize)) != 0 ||
        SetBusSpeed(owner, unit, slot, kFastBaud) != 0)
        return;

    const uint32_t start = sys::GetTickCount();
    for (;;) {
        for (int i = 0; i < inputs; ++i) {
            if (done[i]) continue;
            Step(bar);
            if (!active[i]) {
                done[i] = true;
                continue;
            }
            // Counted before the transfer, so a failed reading is included. The request numbers
            // the inputs from 1.
            ++reads[i];
            StreamInfoTarget target(lists_[i].get());
            if (TransferXmlDocument(owner, unit, slot, 0, XsStreamInfo, i + 1) != 0) return;
            // An answer without services leaves the input open, and the next round asks it again.
            done[i] = lists_[i]->serviceCount > 0;
        }
        // The unsigned difference stays right when the tick counter wraps. Limits are tested only
        // between rounds, so slow transfers can run past them. With quick transfers, rounds start
        // about 3 s apart: a two-input card stops after the round at 12 s, a four-input card after
        // the wait that reaches 15 s.
        const uint32_t elapsed = sys::GetTickCount() - start;
        bool all = true;
        for (int i = 0; i < inputs; ++i) all = all && done[i];
        if (all || (inputs == 2 && elapsed > kTwoInputLimitMs)) break;
        for (int k = 0; k < 3; ++k) {
            sys::Sleep(1000);
            if (k < 2) Step(bar);
        }
        if (sys::GetTickCount() - start >= kLimitMs) break;
    }
    SetPos(bar, 0);
    if (!AnyServices())
        ui::MessageBox(owner, QStringLiteral("Es konnten keine Serviceinformationen gelesen werden!"),
                       QStringLiteral("Hinweis"), ui::MB_OK | ui::MB_ICONWARNING);
}
