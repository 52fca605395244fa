#pragma once
// The frame every card editor shares: title and frame labels, the read cycle
// ("Karte aus&lesen") with the adoption of another installed type, the
// program cycle ("Karte &programmieren") with its checks and waits, the
// restart button, timer 106 with the re-read after an adoption and the
// requests of the pages, the status box and the close with OK.
//
// An editor derives from CardEditor (a single dialog) or CardSheetEditor (a
// dialog holding a property sheet of CardEditorPages), gives the frame ids of
// its resource and its cycle settings, and overrides only the hooks of what
// it adds: its lists, refresh and store routines, and the family's steps of
// the cycles. Both cycles end with an empty phase text and the progress bar
// at 0 whatever happens; a card that does not answer gives one message.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "cards/common/CardStatus.h"
#include "model/Store.h"
#include "planning/CardEditorDispatch.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/PropertySheet.h"

namespace ui { struct DialogTemplate; }

namespace cards {

// The frame's controls of a dialog resource; every editor also has the phase
// text, the progress bar and "&Schließen" (IDOK).
struct FrameIds {
    int program;
    int read;
    int typeLabel;
    int version;
    int restart = 0;   // "Karte &neu starten"; 0: the resource has none
};

inline constexpr int IDC_CARD_PHASE = 1103;
inline constexpr int IDC_CARD_PROGRESS = 1104;
// Where a sheet editor's resource places its property sheet.
inline constexpr int IDC_CARD_SHEET = 9060;

// Runs store on the current card; when it refuses, the card's record and
// stream record are put back as they were before it, so a refusal stores
// nothing of what was typed, whatever stored: OK, programming, a page left,
// a handler, or a dialog of the editor that stores to redraw.
bool StoreOrNothing(const std::function<bool()>& store);

// Frame ids by resource (the editor classes that use them in brackets).
inline constexpr FrameIds kFrame131{1045, 1044, 1100, 1311};              // Karte_A_Dlg
inline constexpr FrameIds kFrame144{1126, 1125, 1119, 1249};              // Karte_D_Dlg
inline constexpr FrameIds kFrame279{1126, 1125, 1119, 1249, 1310};        // Karte_AV_QAM_Dlg
inline constexpr FrameIds kFrame168{1250, 1251, 1253, 1252};              // Karte_A_TWIN_Sheet
inline constexpr FrameIds kFrame173{1289, 1290, 1292, 1291};              // Karte_ADR_Twin_Sheet
inline constexpr FrameIds kFrame172{1287, 1288, 1273, 1274, 1310};        // Karte_QPSK_PAL (and 196, Karte_DVBT_PAL)
inline constexpr FrameIds kFrame242{1850, 1851, 1848, 1849};              // Karte_Terr_Twin_Sheet
inline constexpr FrameIds kFrame163{1208, 1209, 1207, 1210};              // Karte_D_TWIN_Sheet, Karte_D_Twin4_Sheet (189)
inline constexpr FrameIds kFrame212{1208, 1209, 1207, 1210, 1310};        // Karte_DVB_PAL_Twin_Sheet; also 219, 273, 230

// Read variants: A compares the type byte around a command-0 read of the
// record; B asks the card's identity first and then reads the family's data.
enum class ReadVariant { RecordCompare, Identity };
// Program variants: A stores, then reads the card into a scratch copy to
// compare types; B stores first (a failed store ends it) and compares the
// identity.
enum class ProgramVariant { ScratchCheck, IdentityCheck };
// Which steps explain a card that does not answer ("Diese Karte ist nicht
// ansprechbar!"): every step of a cycle, once when it ends; or only the
// identity read (read B, program B) and the write of the card record, where
// they fail, the other steps ending without a message.
enum class NotAnsweringRule { AnyStep, IdentityAndWrite };

// The fixed numbers of an editor's cycles; the defaults are the usual ones.
struct CycleSettings {
    ReadVariant read = ReadVariant::Identity;
    ProgramVariant program = ProgramVariant::IdentityCheck;
    int timerMs = 100;              // timer 106; 0: none, the re-read runs once when shown
    // Read: after the phase text, after the device check (B) or before the
    // command-0 read (A).
    int readStart = 10;
    int readDetected = 20;
    // Program: after the phase text, after the device check, before the
    // scratch read (A), before the card record goes out.
    int programStart = 5;
    int programDetected = 10;
    int programIdentity = -1;       // before the identity read (program B); -1: unchanged
    int programIdentified = -1;     // after the identity answered, before the type compare (program B)
    int programScratch = 70;
    int programWrite = 85;
    // How far the bar goes at each step the family's card functions and
    // tables take (its step size), set as read and program start.
    int progressStep = ui::ProgressBar::kDefaultStep;
    // The waits while the card restarts, and the progress between them.
    uint32_t firstWaitMs = 3000;
    int afterFirstWait = 90;
    uint32_t secondWaitMs = 2000;   // 0: none
    bool keepPhaseOnWrite = false;  // the phase text of the start stays while the record goes out
    bool killTimerOnOk = false;
    bool spareTransferOnOk = false; // OK offers the spare card's parameters to the failed card
    bool redrawOnOk = false;        // OK redraws the window at once before the dialog ends
    NotAnsweringRule notAnswering = NotAnsweringRule::AnyStep;
    // The editor refreshes itself in AfterRead and AfterProgram, whichever
    // way the cycle ended, instead of the frame's refresh after a read pass
    // and after the program's writes.
    bool refreshAfterCycle = false;
};

class CardEditor : public ui::Dialog, public planning::CurrentCardEditor {
public:
    CardEditor(int resourceId, const FrameIds& ids, const CycleSettings& settings, ui::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnTimer(int timerId) override;
    void OnMessage(unsigned msg, uintptr_t wParam, intptr_t lParam) override;

    // The button handlers.
    void Read();
    void Program();
    void Restart();

    // Pages and controls whose work needs the bus set a request flag (a bit);
    // each tick of timer 106 serves the lowest pending one, never while a
    // cycle or another request runs.
    void Request(unsigned flag) { requests_ |= flag; }
    unsigned PendingRequests() const { return requests_; }
    bool Busy() const { return busy_; }

    const FrameIds& Ids() const { return ids_; }
    const CycleSettings& Settings() const { return settings_; }

    // The card the editor works on, in place in the store.
    static int Unit() { return g_currentUnit; }
    static int Slot() { return g_currentSlot; }
    static CardRecord& Record() { return Card(g_currentUnit, g_currentSlot); }
    static int CardType() { return Record().U8(CardRecord::kCardType); }
    // The slot's entry of the unit's hardware information.
    static uint8_t* HardwareEntry();

    // "3. Einsteckkarte" for slot index 2.
    static QString SlotTitle();

    // Adds the frame's controls to a resource in a row along its bottom (the
    // template grows by that row); a sheet editor also gets the sheet's place
    // above it, cx by sheetHeight dialog units.
    static void AddFrameControls(ui::DialogTemplate& t, const FrameIds& ids, int sheetHeight = 0);

protected:
    // --- What an editor adds -------------------------------------------------
    virtual void FillLists() {}
    virtual void EnableDirectEntry() {}
    // Shows the record in the controls (the frame has shown type and version).
    virtual void Refresh() {}
    // Copies the controls into the record while it validates: false after a
    // validation message (fields stored before it keep their values).
    virtual bool Store() { return true; }
    virtual void OnTick() {}
    virtual void ServeRequest(unsigned /*flag*/) {}

    // Read A: after command 0 answered (e.g. the status slot from +39).
    virtual void OnRecordRead() {}
    // Read A with the type unchanged: the slot's identity; the default asks
    // the card (command 230). Returns the bus result.
    virtual int ReadIdentityAfterRecord();
    // After a read of the same type: output-channel names and programs from
    // the satellite list.
    virtual void UpdateChannelNames() {}
    // Read B: the family's reads in their order (card functions, the record,
    // tables); the first failing result. The default reads the record.
    virtual int ReadFamily();
    // Read B: output levels, progress 100 and the card status.
    virtual int ReadLevelsAndStatus();
    // Read B, after a pass has refreshed the editor: true runs the pass
    // again from the type compare with the identity already read (a
    // continuous test); the default reads once.
    virtual bool RepeatRead() { return false; }

    // Program A: whether the scratch copy holds the planned type.
    virtual bool SameInstalledType(const CardRecord& scratch);
    // Program A: the identity after the type check (command 230 by default).
    virtual int ProgramIdentity(const CardRecord& scratch);
    // All cycles, right after a successful device check: false ends the cycle
    // (a family that closes when spare-card replacements turned up there).
    // pendingBefore: g_replacementsPending before the check.
    virtual bool AfterDeviceCheck(bool /*pendingBefore*/) { return true; }
    // Both: the family's version gates; false after its message. The scratch
    // copy is null in program variant B.
    virtual bool PassVersionGates(const CardRecord* /*scratch*/) { return true; }
    // Both: the family's writes before the record (card functions, levels, tables).
    virtual int WriteFamily() { return ResultOk; }
    // Both: the record (command 3) with its phase text and progress.
    virtual int WriteCardRecord();
    // Both: the waits while the card restarts.
    virtual int WaitForRestart();
    // Both: the status after programming (ReadCardStatus by default).
    virtual int ReadStatusAfterProgram();
    // Both: after the cycle has ended (empty phase text, progress 0),
    // whichever way it ended, unless the store refused an entry and
    // nothing was sent.
    virtual void AfterProgram() {}
    // Read, both variants: after the cycle has ended (empty phase text,
    // progress 0), whichever way it ended, unless the editor closed (the
    // adoption).
    virtual void AfterRead() {}
    // The restart button: RestartCards by default.
    virtual void RestartSequence();
    // Timer 106, before the re-read: what the editor checks first on every
    // tick; false ends the tick (the editor closed).
    virtual bool BeforeReread() { return true; }

    // --- Helpers ---------------------------------------------------------------
    void SetPhase(int stringId);
    void ClearPhase();
    void SetProgress(int percent);
    // The first position of a cycle, with the family's step size.
    void StartProgress(int percent);
    // One bus exchange for the current card.
    int Transact(int command, void* buffer = nullptr, int bufferSize = 150);
    // Command 230 into the slot's hardware entry.
    int ReadIdentity();
    // The identity read of read B and program B, which explains a card that
    // does not answer under NotAnsweringRule::IdentityAndWrite.
    int IdentityStep();
    // First-generation cards report their version in a byte (value + 0x80).
    static void SetFirstGenerationVersion(uint8_t versionByte);
    void ShowTypeAndVersion();
    // Shows the channel's status code while its valid word is set.
    void ShowStatusBox(int channel, const StatusBoxIds& box, int flags = 0, int index = 0);
    // The refresh of every part (a sheet: every page) and the store of every
    // part, stopping at the first that fails.
    virtual void RefreshAll();
    virtual bool StoreAll() { return Store(); }
    // cards::StoreOrNothing of store (StoreAll when empty).
    bool StoreOrNothing(const std::function<bool()>& store = {});
    // StoreOrNothing from a handler (OK, a search, a page left): no tick of
    // the timer runs meanwhile.
    bool StoreEntries(const std::function<bool()>& store = {});
    virtual void TickAll() { OnTick(); }
    // A sheet editor adds and creates its pages here, after FillLists.
    virtual void CreateSheet() {}
    // Types that report their status in the record: channel 0's status from +39.
    static void SetStatusFromRecord();
    // Runs fn with the busy flag set, as the cycles run (an editor's own
    // button handlers).
    void RunExclusive(const std::function<void()>& fn);
    // Ends the dialog without the store routine (the adoption).
    void CloseForAdoption() {
        closedByRead_ = true;
        EndDialog(ui::IDOK);
    }

    static constexpr int ResultOk = 0;

private:
    friend class CardEditorPage;
    int RunRead();
    int RunReadRecordCompare();
    int RunReadIdentity();
    int RunProgram();
    int ProgramTail(const CardRecord* scratch);
    void EndCycle(int result);
    void NotAnswering();
    // A step that explains a card that does not answer at once (identity,
    // card record) under NotAnsweringRule::IdentityAndWrite.
    int Explained(int result);
    // Runs fn with the busy flag set.
    template <class F> void Exclusive(F fn);

    FrameIds ids_;
    CycleSettings settings_;
    unsigned requests_ = 0;
    bool busy_ = false;
    bool closedByRead_ = false;   // the running read closed the editor
    bool storeRefused_ = false;   // the running program stopped at a refused entry
};

class CardEditorPage;

// A card editor whose fields lie on the pages of a property sheet.
class CardSheetEditor : public CardEditor {
public:
    using CardEditor::CardEditor;

    ui::PropertySheet& Sheet() { return sheet_; }

protected:
    // Adds the pages (in FillLists' place, before the sheet is created).
    virtual void AddPages() = 0;
    void AddPage(CardEditorPage* page);
    // The editor's own refresh and store first, then every page's that has
    // been built (a page not yet shown shows the record when it is built).
    void RefreshAll() override;
    bool StoreAll() override;
    void TickAll() override;
    void CreateSheet() override;

private:
    ui::PropertySheet sheet_;
    std::vector<CardEditorPage*> pages_;
};

// One page of a sheet editor: shows and stores its part of the record.
class CardEditorPage : public ui::PropertyPage {
public:
    using ui::PropertyPage::PropertyPage;

    bool OnInitDialog() override;
    virtual void Refresh() {}
    virtual bool Store() { return true; }
    virtual void OnTick() {}
    CardSheetEditor* Editor() const { return editor_; }
    // Every store of the page outside OK and programming (the page left, a
    // handler, a tick) runs through here: store (Store when empty) as the
    // editor's OK runs it, so that a refusal stores nothing.
    bool StoreEntries(const std::function<bool()>& store = {});

private:
    friend class CardSheetEditor;
    CardSheetEditor* editor_ = nullptr;
};

}  // namespace cards
