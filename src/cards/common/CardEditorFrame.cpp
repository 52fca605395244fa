/*
 * Runs a card editor dialog from opening to OK. A button, timer tick or posted message starts a
 * cycle; its steps hand bus results upward, a failing result skips the steps after it, and
 * EndCycle resets the display. Derived editors step in through virtual calls between the fixed
 * steps. The steps work in place on the current card's record in the global store, so a store is
 * wrapped in a snapshot that can undo it. The busy flag joins these parts: modal boxes and waits
 * can let timer ticks and clicks in, and the entry points turn back while it is set.
 */
#include "cards/common/CardEditorFrame.h"

#include <QWidget>
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "bus/BusTransact.h"
#include "bus/BusUtilities.h"
#include "bus/CardLevels.h"
#include "cards/common/CardStatus.h"
#include "model/Store.h"
#include "model/CardTypeTable.h"
#include "planning/BaseUnitConfiguration.h"
#include "planning/CardEditorSupport.h"
#include "planning/PlanningGlobals.h"
#include "planning/TimerId.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/CardEditorStrings.h"
#include "resources/MainFrameResources.h"
#include "shell/ShellGlobals.h"

namespace cards {

namespace {

// Posted to an editor without a timer: the re-read after an adoption.
constexpr unsigned kReadWhenShown = ui::WM_USER + 0x106;

// The row is used as an index without a range check, so it has to come from a lookup in the same
// table, as in ShowTypeAndVersion.
QString CardTypeName(int row) { return QString::fromUtf16(g_cardTypeTable[static_cast<size_t>(row)].name); }

}  // namespace

CardEditor::CardEditor(int resourceId, const FrameIds& ids, const CycleSettings& settings, ui::Window* parent)
    : ui::Dialog(resourceId, parent), ids_(ids), settings_(settings) {
    On(ids_.read, ui::Notify::Clicked, [this] { Read(); });
    On(ids_.program, ui::Notify::Clicked, [this] { Program(); });
    // A restart id of 0 means the resource has no such button, so no handler is registered for it.
    if (ids_.restart) On(ids_.restart, ui::Notify::Clicked, [this] { Restart(); });
}

// Returns a pointer into the global hardware information, not a copy: what ReadIdentity receives
// or SetFirstGenerationVersion writes through it is at once what the type compare and the version
// label see.
uint8_t* CardEditor::HardwareEntry() { return g_hardwareInfo[Unit()].At(HardwareInfo::CardEntry(Slot())); }

QString CardEditor::SlotTitle() { return QString::number(Slot() + 1) + res::LoadString(IDS_SLOT_TITLE_SUFFIX); }

// Works downward from the template's old bottom edge. With cy 200 and sheetHeight 150 the sheet
// starts at 204, the labels lie at 360, the progress bar at 372 and the buttons at 384, and cy
// becomes 404. With no sheet, everything after it moves up by 154.
void CardEditor::AddFrameControls(ui::DialogTemplate& t, const FrameIds& ids, int sheetHeight) {
    using ui::Kind;
    // The widths below are taken from cx, so the minimum of 300 has to be applied before the first
    // control is placed.
    t.cx = std::max(t.cx, 300);
    int y = t.cy;
    if (sheetHeight > 0) {
        t.controls.push_back({IDC_CARD_SHEET, Kind::Sheet, QString(), 7, y + 4, t.cx - 14, sheetHeight, 0, 0});
        y += sheetHeight + 4;
    }
    t.controls.push_back({ids.typeLabel, Kind::Label, QStringLiteral("Typ ?"), 7, y + 6, 110, 9, 0, 0});
    t.controls.push_back({ids.version, Kind::Label, QStringLiteral("????"), 120, y + 6, 40, 9, 0, 0});
    t.controls.push_back({IDC_CARD_PHASE, Kind::Label, QString(), 165, y + 6, t.cx - 172, 9, 0, 0});
    t.controls.push_back({IDC_CARD_PROGRESS, Kind::Progress, QString(), 7, y + 18, t.cx - 14, 8, 0, 0});
    int x = 7;
    t.controls.push_back({ids.program, Kind::Button, QStringLiteral("Karte &programmieren"), x, y + 30, 80, 14, 0, 0});
    x += 84;
    t.controls.push_back({ids.read, Kind::Button, QStringLiteral("Karte aus&lesen"), x, y + 30, 80, 14, 0, 0});
    x += 84;
    if (ids.restart)
        t.controls.push_back({ids.restart, Kind::Button, QStringLiteral("Karte &neu starten"), x, y + 30, 80, 14, 0, 0});
    t.controls.push_back({ui::IDOK, Kind::Button, QStringLiteral("&Schließen"), t.cx - 57, y + 30, 50, 14, ui::S_DEFAULT, 0});
    t.cy = y + 50;
}

bool CardEditor::OnInitDialog() {
    // The card the editor was opened for stays its card, and that of every
    // page and dialog opened from it, whatever another window (the main
    // window's tick, a rebuild of the planning window) makes current meanwhile.
    KeepContext([unit = g_currentUnit, slot = g_currentSlot] {
        g_currentUnit = unit;
        g_currentSlot = slot;
    });
    ui::Dialog::OnInitDialog();
    Progress(IDC_CARD_PROGRESS).SetRange(0, 100);
    // Lists are filled before the sheet is created, and the refresh follows both, so that it finds
    // the choices and the built pages it has to show the record in.
    FillLists();
    CreateSheet();
    SetWindowText(res::LoadString(IDS_DETAIL_TITLE_PREFIX) + SlotTitle());
    if (g_directEntryEnabled) EnableDirectEntry();
    RefreshAll();
    if (settings_.timerMs > 0)
        SetTimer(TiCardRefresh, settings_.timerMs);
    else
        PostMessage(kReadWhenShown);
    return true;
}

void CardEditor::ShowTypeAndVersion() {
    const CardRecord& c = Record();
    // The type shown comes from the planning record, while the version below comes from the
    // hardware entry. The two can belong to different cards until a cycle has compared the types.
    SetItemText(ids_.typeLabel, CardTypeName(FindCardTypeRow(c.U8(CardRecord::kCardType), c.U8(CardRecord::kVariant))));
    QString version;
    // A version byte of 0 leaves the label empty instead of formatting a version.
    if (HardwareEntry()[HardwareInfo::kCardVersion] != 0) FormatCardSoftwareVersion(version);
    SetItemText(ids_.version, version);
}

void CardEditor::RefreshAll() {
    ShowTypeAndVersion();
    Refresh();
}

void CardEditor::SetPhase(int stringId) { SetItemText(IDC_CARD_PHASE, res::LoadString(stringId)); }
void CardEditor::ClearPhase() { SetItemText(IDC_CARD_PHASE, QString()); }
void CardEditor::SetProgress(int percent) { Progress(IDC_CARD_PROGRESS).SetPos(percent); }

void CardEditor::StartProgress(int percent) {
    Progress(IDC_CARD_PROGRESS).SetStep(settings_.progressStep);
    SetProgress(percent);
}

// Unit, slot and bus address are taken afresh at each call, so the exchange goes to the card that
// is current at that moment. The bus result is returned unexplained; messages are left to
// Explained and EndCycle.
int CardEditor::Transact(int command, void* buffer, int bufferSize) {
    return BusTransact(this, command, Unit(), Slot(), buffer, g_project.BusAddress(Unit()), bufferSize);
}

int CardEditor::ReadIdentity() {
    return Transact(CmdReadCardIdentity, HardwareEntry(), static_cast<int>(HardwareInfo::kCardEntrySize));
}

int CardEditor::IdentityStep() { return Explained(ReadIdentity()); }

// Removes the 0x80 offset: a version byte of 0x85 is stored as 5, behind a fixed first byte of 16.
// That first byte is not 0, so ShowTypeAndVersion will format the version.
void CardEditor::SetFirstGenerationVersion(uint8_t versionByte) {
    uint8_t* entry = HardwareEntry();
    entry[HardwareInfo::kCardVersion] = 16;
    entry[HardwareInfo::kCardVersion + 1] = static_cast<uint8_t>(versionByte - 128);
}

// The valid words lie 16 bytes apart per slot and the status codes 4 bytes apart, one per channel.
// For slot index 2 this sets the word at +32 and the code at +8 from their bases, which is channel
// 0 of that slot.
void CardEditor::SetStatusFromRecord() {
    UnitStatusRecord& st = g_unitStatus[Unit()];
    const size_t s = static_cast<size_t>(Slot());
    st.SetU32(UnitStatusRecord::kStatusValid + 16 * s, 1);
    st.SetU8(UnitStatusRecord::kInputStatus + 4 * s, RecordStatusCode(Record()));
}

void CardEditor::ShowStatusBox(int channel, const StatusBoxIds& box, int flags, int index) {
    // A slot has four channel codes, so any other channel is ignored before its code is looked up.
    if (channel < 0 || channel > 3) return;
    cards::ShowStatusBox(*this, channel, ChannelStatusCode(channel), box, StatusBoxStart::FieldTexts, flags, index);
}

namespace {

// The bytes [first, last) where two images differ, compared a page at a time:
// the stream record is nearly half a megabyte, most of it unchanged by a store.
std::pair<size_t, size_t> DifferingSpan(const uint8_t* now, const uint8_t* was, size_t size) {
    // Whole pages are skipped from the front, then single bytes, and the same is done from the
    // back. With 10000 bytes that differ at 5000 and 6000, the front scan skips one page and stops
    // at 5000, the back scan stops at 6001, and the result is {5000, 6001}. Equal bytes between
    // two differences stay inside the span.
    constexpr size_t kPage = 4096;
    size_t first = 0, last = size;
    while (last - first >= kPage && std::memcmp(now + first, was + first, kPage) == 0) first += kPage;
    while (first < last && now[first] == was[first]) ++first;
    while (last - first >= kPage && std::memcmp(now + last - kPage, was + last - kPage, kPage) == 0) last -= kPage;
    while (last > first && now[last - 1] == was[last - 1]) --last;
    // For equal images the front scan runs to the end, so first equals last and the span is empty.
    return {first, last};
}

// The current card's records as a store found them. A store that refuses has
// written what it took before its refusal; putting the records back makes a
// refusal store nothing of what was typed, whichever editor refused.
class RecordsBeforeStore {
public:
    // Unit and slot are remembered so that PutBack reaches the same card even if the globals
    // change during the store. They are declared before card_, which is initialised from them;
    // reordering the members would break that.
    RecordsBeforeStore()
        : unit_(g_currentUnit), slot_(g_currentSlot), card_(Card(unit_, slot_)), stream_(TakeCopy()) {
        stream_->CopyFrom(CardStream(unit_, slot_));
    }
    // The buffer goes back to the spare list whether the store succeeded or was refused.
    ~RecordsBeforeStore() { spare_.push_back(std::move(stream_)); }
    RecordsBeforeStore(const RecordsBeforeStore&) = delete;
    RecordsBeforeStore& operator=(const RecordsBeforeStore&) = delete;

    void PutBack() {
        CardRecord& card = Card(unit_, slot_);
        // The record is assigned only when it differs, so an unchanged one is not written at all.
        if (std::memcmp(card.Bytes(), card_.Bytes(), sizeof card_) != 0) card = card_;
        // Only the bytes the store changed: the stream records note every
        // byte written, and clearing them later costs what was noted.
        CardStreamRecord& stream = CardStream(unit_, slot_);
        const uint8_t* was = stream_->Bytes();
        // The comparison reads through a const reference; writable access is requested below for
        // the differing span alone, which keeps the noted range small.
        const auto [first, last] =
            DifferingSpan(static_cast<const CardStreamRecord&>(stream).Bytes(), was, sizeof(CardStreamRecord));
        if (first < last) std::memcpy(stream.Span(first, last - first), was + first, last - first);
    }

private:
    // A store runs at every page change and OK, and stores nest (a sheet's
    // pages inside its own): the copies are kept for the next store rather
    // than taken from the heap each time. The editors run on the one thread.
    static std::unique_ptr<CardStreamRecord> TakeCopy() {
        // Nested stores each need their own buffer, so the list grows to the deepest nesting
        // reached and then stays at that size. A reused buffer still holds old content, which the
        // constructor overwrites with CopyFrom.
        if (spare_.empty()) return std::make_unique<CardStreamRecord>();
        std::unique_ptr<CardStreamRecord> copy = std::move(spare_.back());
        spare_.pop_back();
        return copy;
    }
    static inline std::vector<std::unique_ptr<CardStreamRecord>> spare_;

    int unit_, slot_;
    CardRecord card_;
    std::unique_ptr<CardStreamRecord> stream_;
};

}  // namespace

// When stores nest, an inner refusal goes back to the state at the inner start; if the outer store
// then refuses too, it goes back further, to its own start.
bool StoreOrNothing(const std::function<bool()>& store) {
    RecordsBeforeStore before;
    if (store()) return true;
    before.PutBack();
    return false;
}

bool CardEditor::StoreOrNothing(const std::function<bool()>& store) {
    // The cards:: qualifier is needed: without it the member function of the same name would be
    // found and call itself.
    return cards::StoreOrNothing(store ? store : [this] { return StoreAll(); });
}

bool CardEditor::StoreEntries(const std::function<bool()>& store) {
    // No tick runs while a refusal's box is open: what it read from the card
    // would be put back with the records.
    const bool was = std::exchange(busy_, true);
    const bool stored = StoreOrNothing(store);
    // The earlier value is restored rather than false, because a store can be called from a
    // handler that already runs with the flag set and must keep it until its end.
    busy_ = was;
    return stored;
}

// Clears the flag at the end instead of restoring it, so it is not meant to be nested. Callers
// test busy_ before they enter.
template <class F> void CardEditor::Exclusive(F fn) {
    busy_ = true;
    fn();
    busy_ = false;
}

void CardEditor::RunExclusive(const std::function<void()>& fn) {
    Exclusive([&fn] { fn(); });
}

// --- Read ---------------------------------------------------------------------------

void CardEditor::Read() {
    if (busy_) return;
    // Reset before the cycle because CloseForAdoption sets it from deep inside; it then keeps
    // AfterRead from working on a dialog that has ended.
    closedByRead_ = false;
    Exclusive([this] {
        EndCycle(RunRead());
        if (!closedByRead_) AfterRead();
    });
}

int CardEditor::RunRead() {
    return settings_.read == ReadVariant::RecordCompare ? RunReadRecordCompare() : RunReadIdentity();
}

// The record itself is the probe here: it is read over the planned one, and the type byte before
// and after decides whether to keep it, adopt the new type or undo the read.
int CardEditor::RunReadRecordCompare() {
    SetPhase(IDS_PHASE_READING);
    StartProgress(settings_.readStart);
    // Taken before the device check, which can change the count, so that AfterDeviceCheck can tell
    // new replacements from old ones.
    const bool pendingBefore = g_replacementsPending != 0;
    // Ending with ResultOk keeps EndCycle from adding a message about a card that does not answer.
    if (!DetectBaseUnitType(this)) return ResultOk;
    if (!AfterDeviceCheck(pendingBefore)) return ResultOk;
    SetProgress(settings_.readDetected);
    // The read overwrites the record (and on five-slot and two-slot units the
    // supply character): kept to be put back when the user declines another type.
    const CardRecord before = Record();
    UnitHeader& header = g_units[Unit()].header;
    const uint8_t supplyBefore = header.U8(UnitHeader::kSupplyFlags);
    const int typeBefore = before.U8(CardRecord::kCardType);

    int r = Transact(CmdReadCard);
    if (r != ResOk) return r;
    OnRecordRead();
    const int type = CardType();
    if (type == typeBefore) {
        r = ReadIdentityAfterRecord();
        if (r != ResOk) return r;
        UpdateChannelNames();
        SetProgress(100);
        if (!settings_.refreshAfterCycle) RefreshAll();
        return ResOk;
    }
    // No identity has been read on this path, so the type found in the record is entered as the
    // identity before the question. It stays there when the user declines; only the record and the
    // supply flags are put back.
    HardwareEntry()[HardwareInfo::kCardIdentity] = static_cast<uint8_t>(type);
    if (AskAdoptInstalledCardType(this)) {
        CloseForAdoption();
        return ResOk;
    }
    Record() = before;
    header.SetU8(UnitHeader::kSupplyFlags, supplyBefore);
    return ResOk;
}

int CardEditor::ReadIdentityAfterRecord() { return ReadIdentity(); }

int CardEditor::RunReadIdentity() {
    SetPhase(IDS_PHASE_READING);
    StartProgress(settings_.readStart);
    const bool pendingBefore = g_replacementsPending != 0;
    if (!DetectBaseUnitType(this)) return ResultOk;
    if (!AfterDeviceCheck(pendingBefore)) return ResultOk;
    SetProgress(settings_.readDetected);
    // A repeated pass compares with the identity the first pass read (or
    // the entry as it stood when that read failed).
    for (int identity = IdentityStep();; identity = ResOk) {
        int r = identity;
        // The planning record has not been overwritten yet at this point, so declining the
        // adoption needs no undo, unlike in the record-compare variant.
        if (r == ResOk && CardType() != HardwareEntry()[HardwareInfo::kCardIdentity]) {
            if (AskAdoptInstalledCardType(this)) CloseForAdoption();
            return ResOk;
        }
        if (r == ResOk) {
            ShowTypeAndVersion();
            r = ReadFamily();
        }
        if (r == ResOk) {
            UpdateChannelNames();
            r = ReadLevelsAndStatus();
        }
        // Reached after a failed step as well, so the controls show whatever part of the data did
        // arrive.
        if (!settings_.refreshAfterCycle) RefreshAll();
        if (!RepeatRead()) return r;
    }
}

int CardEditor::ReadFamily() { return Transact(CmdReadCard); }

// Replaces the result of a failed level read with ResultOk, so that EndCycle does not add a second
// message. The bar reaches 100 before the status is read.
int CardEditor::ReadLevelsAndStatus() {
    // A refused or failed level read has shown its own message.
    if (ReadOutputLevels(this, Unit(), Slot()) != 0) return ResultOk;
    SetProgress(100);
    return ReadCardStatus(this, Unit(), Slot(), 0);
}

// --- Program ------------------------------------------------------------------------

void CardEditor::Program() {
    if (busy_) return;
    Exclusive([this] {
        storeRefused_ = false;
        EndCycle(RunProgram());
        // A refused entry stays on its page as typed: nothing went out, and
        // nothing is shown afresh over it.
        if (!storeRefused_) AfterProgram();
    });
}

// Order matters: entries are stored first, then the unit is checked and its configuration sent,
// then the installed type is compared, and only after that does ProgramTail write to the card.
int CardEditor::RunProgram() {
    SetPhase(IDS_PHASE_WRITING);
    StartProgress(settings_.programStart);
    // Nothing goes out while the entries do not validate.
    if (!StoreOrNothing()) {
        storeRefused_ = true;
        return ResultOk;
    }
    // repaint() draws at once, whereas an ordinary update would wait for the event loop while the
    // bus exchanges run.
    if (settings_.program == ProgramVariant::IdentityCheck && Widget()) Widget()->repaint();
    const bool pendingBefore = g_replacementsPending != 0;
    if (!DetectBaseUnitType(this)) return ResultOk;
    if (!AfterDeviceCheck(pendingBefore)) return ResultOk;
    SetProgress(settings_.programDetected);
    if (!TransferUnitHardwareConfig(this, kHardwareConfigProgram, Unit(), 0)) return ResultOk;

    if (settings_.program == ProgramVariant::ScratchCheck) {
        SetProgress(settings_.programScratch);
        // Reading into a scratch copy leaves the entries just stored untouched. The read starts at
        // the type byte and the size is shortened to match, so the bytes before it stay zero.
        CardRecord scratch{};
        int r = Transact(CmdReadCardCopy, scratch.At(CardRecord::kCardType),
                         static_cast<int>(sizeof(CardRecord) - CardRecord::kCardType));
        if (r != ResOk) return r;
        if (!SameInstalledType(scratch)) {
            ui::MessageBox(this, res::LoadString(IDS_CARD_TYPE_MISMATCH), SlotTitle(), ui::MB_OK | ui::MB_ICONWARNING);
            return ResultOk;
        }
        r = ProgramIdentity(scratch);
        if (r != ResOk) return r;
        return ProgramTail(&scratch);
    }
    // A negative setting leaves the bar where the previous step put it.
    if (settings_.programIdentity >= 0) SetProgress(settings_.programIdentity);
    const int r = IdentityStep();
    if (r != ResOk) return r;
    if (settings_.programIdentified >= 0) SetProgress(settings_.programIdentified);
    if (CardType() != HardwareEntry()[HardwareInfo::kCardIdentity]) {
        ui::MessageBox(this, res::LoadString(IDS_CARD_TYPE_MISMATCH), SlotTitle(), ui::MB_OK | ui::MB_ICONWARNING);
        return ResultOk;
    }
    ShowTypeAndVersion();
    return ProgramTail(nullptr);
}

bool CardEditor::SameInstalledType(const CardRecord& scratch) {
    return scratch.U8(CardRecord::kCardType) == CardType();
}

int CardEditor::ProgramIdentity(const CardRecord& /*scratch*/) {
    const int r = ReadIdentity();
    if (r == ResOk) ShowTypeAndVersion();
    return r;
}

// The gates come before the first write, so a refused version leaves the card as it was. Each
// write runs only if the one before it succeeded, but the refresh also follows a failure.
int CardEditor::ProgramTail(const CardRecord* scratch) {
    if (!PassVersionGates(scratch)) return ResultOk;
    int r = WriteFamily();
    if (r == ResOk) r = WriteCardRecord();
    if (r == ResOk) r = WaitForRestart();
    if (r == ResOk) r = ReadStatusAfterProgram();
    if (!settings_.refreshAfterCycle) RefreshAll();
    return r;
}

int CardEditor::WriteCardRecord() {
    SetProgress(settings_.programWrite);
    if (!settings_.keepPhaseOnWrite) SetPhase(IDS_PHASE_STORING);
    return Explained(Transact(CmdWriteCard));
}

// With the default settings: wait 3000 ms, bar to 90, restart text, bar to 100, wait 2000 ms. The
// outcome of the waits is not evaluated, so the status read follows in either case.
int CardEditor::WaitForRestart() {
    WaitWithAbort(settings_.firstWaitMs);
    SetProgress(settings_.afterFirstWait);
    SetPhase(IDS_PHASE_RESTART);
    SetProgress(100);
    if (settings_.secondWaitMs > 0) WaitWithAbort(settings_.secondWaitMs);
    return ResOk;
}

int CardEditor::ReadStatusAfterProgram() { return ReadCardStatus(this, Unit(), Slot(), 0); }

// --- End, restart, timer, OK ----------------------------------------------------------

void CardEditor::EndCycle(int result) {
    // Under AnyStep the message is given here, once per cycle and while the phase text still names
    // the step. Under IdentityAndWrite, Explained has already given it, so the two do not both
    // report one failure.
    if (result == ResCardNotAnswering && settings_.notAnswering == NotAnsweringRule::AnyStep) NotAnswering();
    ClearPhase();
    SetProgress(0);
}

void CardEditor::NotAnswering() { ShowCardNotAnswering(this); }

// Passes the result on unchanged, so it can be wrapped around a step without altering the flow.
int CardEditor::Explained(int result) {
    if (result == ResCardNotAnswering && settings_.notAnswering == NotAnsweringRule::IdentityAndWrite) NotAnswering();
    return result;
}

void CardEditor::Restart() {
    if (busy_) return;
    Exclusive([this] { RestartSequence(); });
}

void CardEditor::RestartSequence() { RestartCards(this); }

void CardEditor::OnTimer(int timerId) {
    if (timerId != TiCardRefresh) {
        ui::Dialog::OnTimer(timerId);
        return;
    }
    // A tick inside a box of a running cycle or request starts nothing.
    if (busy_) return;
    // The order of a tick is: the editor's own check, a due re-read, the tick routines, then one
    // request. The first two can close the editor, and the tick stops there if they do.
    if (!BeforeReread()) return;
    if (g_rereadCard) {
        g_rereadCard = 0;
        Read();
        // The read may have ended the dialog through an adoption; the pages must not be ticked
        // after that.
        if (!IsModalRunning()) return;
    }
    TickAll();
    if (requests_ != 0) {
        // Isolates the lowest set bit: for requests 6 (binary 110) the flag is 2, and 4 is left
        // for the next tick.
        const unsigned flag = requests_ & (~requests_ + 1);
        // Cleared before it is served, so that the same request made again during the work is not
        // lost.
        requests_ &= ~flag;
        Exclusive([this, flag] { ServeRequest(flag); });
    }
}

void CardEditor::OnMessage(unsigned msg, uintptr_t wParam, intptr_t lParam) {
    if (msg != kReadWhenShown) {
        ui::Dialog::OnMessage(msg, wParam, lParam);
        return;
    }
    if (g_rereadCard && !busy_) {
        g_rereadCard = 0;
        Read();
    }
}

void CardEditor::OnOK() {
    if (busy_) return;
    // A refused entry keeps the dialog open, and the timer keeps running because it is stopped
    // only after this point.
    if (!StoreEntries()) return;
    if (settings_.killTimerOnOk) KillTimer(TiCardRefresh);
    if (settings_.spareTransferOnOk) TransferSpareCardParameters(this);
    if (settings_.redrawOnOk && Widget()) Widget()->repaint();
    EndDialog(ui::IDOK);
}

// --- Sheet editors --------------------------------------------------------------------

void CardSheetEditor::AddPage(CardEditorPage* page) {
    // Adding a page twice has no effect; otherwise it would be refreshed, stored and ticked twice.
    // The list holds plain pointers, so a page has to live as long as the editor uses it.
    if (std::find(pages_.begin(), pages_.end(), page) != pages_.end()) return;
    page->editor_ = this;
    pages_.push_back(page);
    sheet_.AddPage(page);
}

void CardSheetEditor::CreateSheet() {
    AddPages();
    sheet_.CreateIn(*this, IDC_CARD_SHEET);
}

void CardSheetEditor::RefreshAll() {
    CardEditor::RefreshAll();
    for (CardEditorPage* p : pages_)
        if (p->IsPageCreated()) p->Refresh();
}

// Stops at the first refusal, when earlier pages have already written to the record. Call it
// through StoreOrNothing, which undoes those writes. Pages not yet built have no entries to store
// and are skipped.
bool CardSheetEditor::StoreAll() {
    if (!Store()) return false;
    for (CardEditorPage* p : pages_)
        if (p->IsPageCreated() && !p->Store()) return false;
    return true;
}

void CardSheetEditor::TickAll() {
    OnTick();
    for (CardEditorPage* p : pages_)
        if (p->IsPageCreated()) p->OnTick();
}

bool CardEditorPage::StoreEntries(const std::function<bool()>& store) {
    // The page's own Store is filled in here because an empty function passed on to the editor
    // would mean StoreAll, and so store every built page instead of this one.
    const std::function<bool()> run = store ? store : [this] { return Store(); };
    // A page of a sheet inside a page has no editor of its own; its store
    // is guarded all the same.
    return editor_ ? editor_->StoreEntries(run) : StoreOrNothing(run);
}

bool CardEditorPage::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    Refresh();
    return true;
}

}  // namespace cards
