// The MTP live dialog: reads the services, streams and PIDs the card
// receives page by page (retrying while the card is not ready), shows them
// in two check-box trees, turns the ticks into the card's filter lists,
// programs and reads back the filters, and measures the net data rates.
#include "cards/tsproc/Karte_D_Twin4_SI.h"

#include <algorithm>

#include "bus/BusTransact.h"
#include "bus/BusTypes.h"
#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "bus/OnlineRecords.h"
#include "cards/common/CardConversions.h"
#include "cards/common/LogbuchDlg.h"
#include "cards/common/TreeCursor.h"
#include "cards/tsproc/MtpLists.h"
#include "cards/tsproc/MtpRates.h"
#include "cards/tsproc/TwinQamTypes.h"
#include "cards/routers/IdListHelpers.h"
#include "cards/routers/OnlineRoutingModel.h"
#include "model/Store.h"
#include "model/TypedIds.h"
#include "model/typerules/TsProcessing.h"
#include "planning/MtpPassword.h"
#include "planning/TimerId.h"
#include "platform/sys/Clock.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/controls/CLabel.h"
#include "shell/controls/CTreeCtrlColor.h"
#include "shell/controls/TexteingabeDlg.h"

using namespace cards::twin4;

namespace {

using ui::Kind;

// The time limit is tested only before an attempt starts, so the last attempt may end after it.
// With quick answers and full 4 s waits, attempts start at 0, 4, 8, 12, 16, 20 and 24 s, which
// makes seven.
constexpr uint32_t kReadyTimeoutMs = 25000;
constexpr uint32_t kNotReadyWaitMs = 4000;
constexpr uint8_t kNotReady = 0xFF;
// The status the bus gives a card-function answer whose sub-command is 0xFF.
constexpr int kNotReadyStatus = 2;
// ApplyTreeChecks enforces the first two limits, on the ticks in the trees, and RemapSelected the
// third. The room in the card record is a separate matter: StoreTreeFilters takes it from the
// capacity of each list.
constexpr int kMaxDroppedServices = 64;
constexpr int kMaxTickedPids = 32;
constexpr int kMaxRemaps = 8;
// OnInitDialog turns each of these into a CLabel and StopMeasurement blanks them. A new
// measurement field belongs in this list, or its old figure stays on screen after the measurement
// stops.
constexpr int kRateLabels[] = {IDC_SI_RATE_A,   IDC_SI_PERCENT_A,   IDC_SI_RATE_B,       IDC_SI_PERCENT_B,
                               IDC_SI_RATE_OUT, IDC_SI_PERCENT_OUT, IDC_SI_RATE_PID,     IDC_SI_PERCENT_PID,
                               IDC_SI_FIFO_PACKETS, IDC_SI_FIFO_PERCENT};

// Builds the dialog layout in code. Controls with the id -1 are fixed texts and frames that the
// class does not address; whatever it reads, writes or attaches to needs its own id. The texts
// made by the label helper share one height of 9 units.
ui::DialogTemplate BuildTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_D_TWIN4_SI;
    t.caption = QStringLiteral("MTP-Funktion");
    t.cx = 420;
    t.cy = 300;
    auto label = [](int id, const char* text, int x, int y, int cx) {
        return ui::ControlTemplate{id, Kind::Label, QString::fromUtf8(text), x, y, cx, 9, 0, 0};
    };
    t.controls = {
        {-1, Kind::GroupBox, QStringLiteral("Drop-List Nutzkanal"), 5, 4, 200, 180, 0, 0},
        {IDC_SI_LEFT_TREE, Kind::Tree, QString(), 10, 16, 190, 148, ui::S_CHECKBOXES, 0},
        {IDC_SI_SERVICE_VIEW, Kind::Radio, QStringLiteral("Serviceansicht"), 10, 168, 70, 10, ui::S_GROUP, 0},
        {IDC_SI_PID_VIEW, Kind::Radio, QStringLiteral("PID-Ansicht"), 90, 168, 70, 10, 0, 0},
        {-1, Kind::GroupBox, QStringLiteral("Pass-List Barker"), 210, 4, 205, 180, 0, 0},
        {IDC_SI_RIGHT_TREE, Kind::Tree, QString(), 215, 16, 195, 148, ui::S_CHECKBOXES, 0},
        {IDC_SI_REMAP, Kind::Button, QStringLiteral("&PID-Remapping"), 215, 166, 70, 14, 0, 0},
        {IDC_SI_PROCESSING, Kind::CheckBox, QStringLiteral("SI-Processing"), 300, 168, 80, 10, 0, 0},
        {IDC_SI_READ_STREAMS, Kind::Button, QStringLiteral("&Lese Streaminformationen"), 5, 188, 100, 14, 0, 0},
        {IDC_SI_READ_FILTERS, Kind::Button, QStringLiteral("&Lese Service/P&ID-Filter"), 110, 188, 100, 14, 0, 0},
        {IDC_SI_SET_FILTERS, Kind::Button, QStringLiteral("&Setze Service/PID-Filter"), 215, 188, 100, 14, 0, 0},
        {IDC_SI_LOGBOOK, Kind::Button, QStringLiteral("&Logbuch"), 320, 188, 45, 14, 0, 0},
        {IDC_SI_RESTART, Kind::Button, QStringLiteral("Karte &neu starten"), 5, 282, 80, 14, 0, 0},
        {-1, Kind::GroupBox, QStringLiteral("Datenratenmessung (netto)"), 5, 206, 410, 72, 0, 0},
        label(-1, "Nutzkanal:", 10, 218, 60),
        label(IDC_SI_PERCENT_A, "", 75, 218, 45),
        label(IDC_SI_RATE_A, "", 125, 218, 45),
        label(-1, "MBit/s", 175, 218, 30),
        label(-1, "Barker:", 10, 230, 60),
        label(IDC_SI_PERCENT_B, "", 75, 230, 45),
        label(IDC_SI_RATE_B, "", 125, 230, 45),
        label(-1, "MBit/s", 175, 230, 30),
        label(-1, "Ausgang:", 10, 242, 60),
        label(IDC_SI_PERCENT_OUT, "", 75, 242, 45),
        label(IDC_SI_RATE_OUT, "", 125, 242, 45),
        label(-1, "MBit/s", 175, 242, 30),
        label(IDC_SI_SELECTED_PID, "Selektierte PID:", 215, 218, 70),
        label(IDC_SI_PERCENT_PID, "", 290, 218, 45),
        label(IDC_SI_RATE_PID, "", 340, 218, 45),
        label(-1, "MBit/s", 388, 218, 25),
        label(-1, "FIFO Füllstand:", 215, 230, 70),
        label(IDC_SI_FIFO_PERCENT, "", 290, 230, 45),
        label(IDC_SI_FIFO_PACKETS, "", 340, 230, 45),
        label(-1, "Pakete", 388, 230, 25),
        {IDC_SI_MEASURE, Kind::Button, QStringLiteral("&Messung starten"), 215, 258, 80, 14, 0, 0},
        {IDC_SI_STATUS, Kind::Label, QString(), 90, 284, 240, 9, 0, 0},
        label(IDC_SI_NEW_INFO, "Es liegen neue Serviceinformationen vor!", 90, 272, 240),
        {ui::IDOK, Kind::Button, QStringLiteral("&Schließen"), 365, 282, 50, 14, ui::S_DEFAULT, 0},
    };
    return t;
}

// Runs while the constructor sets up its base class, so the template is registered before
// ui::Dialog is given its id.
int Resource() {
    ui::RegisterTemplateOnce(IDD_KARTE_D_TWIN4_SI, &BuildTemplate);
    return IDD_KARTE_D_TWIN4_SI;
}

// The record is looked up again on each call from the current unit and slot, so a reference kept
// from an earlier call does not follow a change of these globals.
CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }
// Data and DataWord count from the start of the answer's data, not from the start of the answer.
// They read the shared answer buffer, so values must be taken out before the next request is sent.
uint8_t Data(int n) { return AnswerByte(AnswerDataIndex(n)); }
uint16_t DataWord(int n) { return AnswerWord(AnswerDataIndex(n)); }

bool Contains(const std::vector<uint16_t>& v, uint16_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// The name bytes of a service-name answer that are printable in the
// single-byte set (the control codes 0x80-0x9F of DVB texts are left out).
QString NameFromAnswer() {
    // The name starts at data byte 3 and runs to the last answer byte inclusive, or until kMaxName
    // characters are kept. For example, 0x05 and 0x86 are skipped, while 0xE4 is kept and becomes
    // "ä" through Latin-1.
    QByteArray name;
    for (int i = AnswerDataIndex(3); i <= AnswerCount(); ++i) {
        const uint8_t b = AnswerByte(i);
        if (b > 31 && (b < 0x80 || b > 0x9F)) name.append(char(b));
        if (name.size() >= Karte_D_Twin4_SI::kMaxName) break;
    }
    return QString::fromLatin1(name);
}

ui::TreeItem ItemUnderPointer(ui::TreeCtrl& tree) { return cards::TreeItemUnderPointer(tree); }

}  // namespace

Karte_D_Twin4_SI::Karte_D_Twin4_SI(ui::Window* parent) : ui::Dialog(Resource(), parent) {
    On(IDC_SI_READ_STREAMS, ui::Notify::Clicked, [this] { ReadStreamInformation(); });
    On(IDC_SI_READ_FILTERS, ui::Notify::Clicked, [this] { ReadFilters(); });
    On(IDC_SI_SET_FILTERS, ui::Notify::Clicked, [this] { SetFilters(); });
    On(IDC_SI_SERVICE_VIEW, ui::Notify::Clicked, [this] { SetView(false); });
    On(IDC_SI_PID_VIEW, ui::Notify::Clicked, [this] { SetView(true); });
    On(IDC_SI_MEASURE, ui::Notify::Clicked, [this] { ToggleMeasurement(); });
    On(IDC_SI_LOGBOOK, ui::Notify::Clicked, [this] { OpenLogbook(); });
    On(IDC_SI_RESTART, ui::Notify::Clicked, [this] { RestartCards(); });
    On(IDC_SI_REMAP, ui::Notify::Clicked, [this] { RemapSelected(); });
    On(IDC_SI_RIGHT_TREE, ui::Notify::DblClick, [this] { RemapSelected(); });
    // A click only leaves a note. The next hover or refresh tick that finds busy_ clear runs
    // ApplyTreeChecks, so the tables do not change while a poll or a measurement started by a
    // timer is still talking to the card.
    On(IDC_SI_LEFT_TREE, ui::Notify::Clicked, [this] {
        lastRight_ = false;
        clickPending_ = true;
    });
    On(IDC_SI_RIGHT_TREE, ui::Notify::Clicked, [this] {
        lastRight_ = true;
        clickPending_ = true;
    });
    // A tick by keyboard (space bar) reaches the tables and the limits as a
    // click does; it leaves alone which tree counts as last clicked.
    On(IDC_SI_LEFT_TREE, ui::Notify::CheckChange, [this] { clickPending_ = true; });
    On(IDC_SI_RIGHT_TREE, ui::Notify::CheckChange, [this] { clickPending_ = true; });
    // Bit 0 of the flags is inverted against the box: ticked means 0. With flags 0x05, ticking the
    // box gives 0x04 and unticking it gives 0x05 again; the other bits stay as they are.
    On(IDC_SI_PROCESSING, ui::Notify::Clicked, [this] {
        CardRecord& r = Rec();
        const uint8_t off = IsButtonChecked(IDC_SI_PROCESSING) ? 0 : 1;
        r.SetU8(CardRecord::kBarkerFlags, uint8_t((r.U8(CardRecord::kBarkerFlags) & ~1) | off));
    });
}

// Attaches the coloured controls and starts only the fast hover timer. No card is asked here: the
// 10 s poll starts after the first successful ReadStreamInformation, and the 2 s measurement timer
// starts in ToggleMeasurement.
bool Karte_D_Twin4_SI::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    left_ = &CTreeCtrlColor::Attach(*this, IDC_SI_LEFT_TREE);
    right_ = &CTreeCtrlColor::Attach(*this, IDC_SI_RIGHT_TREE);
    services_.clear();
    previous_.clear();
    usefulPids_.clear();
    barkerPids_.clear();
    lastRight_ = false;
    // This 50 ms tick does two jobs: it follows the pointer for TrackPointer and it carries
    // pending clicks to ApplyTreeChecks. Without it, ticks would reach the tables only with the 10
    // s refresh tick.
    SetTimer(TiTreeHover, 50);
    for (int id : kRateLabels) {
        CLabel& l = CLabel::Attach(*this, id);
        l.SetBackgroundColor(QColor(192, 192, 192));
        l.SetBold(true);
    }
    newInfo_ = &CLabel::Attach(*this, IDC_SI_NEW_INFO);
    newInfo_->SetBold(true);
    newInfo_->SetTextColor(QColor(255, 0, 0));
    ShowItem(IDC_SI_NEW_INFO, false);
    pidView_ = false;
    CheckRadioButton(IDC_SI_SERVICE_VIEW, IDC_SI_PID_VIEW, IDC_SI_SERVICE_VIEW);
    // The box has to show the record's flag from the start, because StoreTreeFilters writes the
    // box back into the record whether or not the user touched it.
    CheckButton(IDC_SI_PROCESSING, (Rec().U8(CardRecord::kBarkerFlags) & 1) ? 0 : 1);
    return true;
}

void Karte_D_Twin4_SI::OnOK() {
    // Ticks live in the tables until they are stored, so this must come before the dialog ends or
    // the latest changes would not reach the card record.
    StoreTreeFilters();
    EndDialog(ui::IDOK);
}

void Karte_D_Twin4_SI::SetStatus(const QString& text) { SetItemText(IDC_SI_STATUS, text); }
void Karte_D_Twin4_SI::ShowNewInfo(bool show) { ShowItem(IDC_SI_NEW_INFO, show); }

// Sends one card function with the given data bytes and leaves the answer in the shared buffer for
// Data and DataWord. A card that is not ready can show up in two ways, as the bus status or as
// 0xFF in the first answer byte, and both become Reply::NotReady so that callers have one case to
// retry.
Karte_D_Twin4_SI::Reply Karte_D_Twin4_SI::Ask(const std::vector<int>& data, int sub) {
    CardFunctionRequest rq(static_cast<uint8_t>(sub));
    for (int d : data) rq.U8(d);
    // The dialog waits for a card that is not ready itself (the bus would
    // ask the user after a few busy answers), so the status comes back raw.
    const int rawBefore = g_rawStatus;
    g_rawStatus = 1;
    const int r = rq.Send(this, g_currentUnit, g_currentSlot);
    // The former value is put back, not a fixed 0, so a caller that had already asked for raw
    // statuses keeps that setting.
    g_rawStatus = rawBefore;
    if (r == kNotReadyStatus) return Reply::NotReady;
    if (r != ResOk) return Reply::Failed;
    return AnswerByte(1) == kNotReady ? Reply::NotReady : Reply::Ok;
}

// --- Timers -----------------------------------------------------------------------------

void Karte_D_Twin4_SI::OnTimer(int timerId) {
    if (timerId == TiAuxRefresh) {
        // After a restart the count is 2, so the next two refresh ticks only count down (2 to 1, 1
        // to 0) and the third asks the card again.
        if (pollsToSkip_ > 0) {
            --pollsToSkip_;
            return;
        }
        if (!busy_) {
            busy_ = true;
            if (PollStreamStatus(true) == 2) {
                // The first report of new service information after a restart is answered by
                // reading the first page of service IDs and is not shown to the user. If that read
                // fails, the flag stays set and the next poll tries again.
                if (restartAckPending_) {
                    if (Ask({0}, CfReadServiceIds) == Reply::Failed) {
                        busy_ = false;
                        return;
                    }
                    restartAckPending_ = false;
                } else {
                    // The note is kept in the PID view too, where the red text stays hidden.
                    // ReadServiceTable clears it after a complete read.
                    newInfoPending_ = true;
                    if (!pidView_) ShowNewInfo(true);
                }
            }
            busy_ = false;
        }
    }
    if (timerId == TiTreeHover || timerId == TiAuxRefresh || timerId == TiPeriodicRead) TrackPointer();
    if ((timerId == TiTreeHover || timerId == TiAuxRefresh) && clickPending_ && !busy_) ApplyTreeChecks();
    // Measuring also waits until the polls to be skipped after a restart have been counted down,
    // so the card is left alone by both timers during that time.
    if (timerId == TiPeriodicRead && pollsToSkip_ == 0 && !busy_) {
        busy_ = true;
        MeasureRates();
        busy_ = false;
    }
    if (timerId != TiTreeHover && timerId != TiAuxRefresh && timerId != TiPeriodicRead) ui::Dialog::OnTimer(timerId);
}

// Returns 2 when the card reports new service information and 0 when it does not, fails, is not
// ready or has no signal. The value 1 comes back only when reporting is false, and then means that
// the card answered with a signal. As a side effect the transport stream and network IDs go into
// the record, but only when the card marks them valid.
int Karte_D_Twin4_SI::PollStreamStatus(bool reporting) {
    if (Ask({}, CfReadNetworkInfo) != Reply::Ok) return 0;
    const uint8_t flags = Data(kFlagsA);
    if (flags & kNoSignal) return 0;
    if (flags & kIdsValid) {
        Rec().SetU16(CardRecord::kTsId, DataWord(0));
        Rec().SetU16(CardRecord::kOnId, DataWord(2));
    }
    if (!reporting) return 1;
    return (flags & kNewServiceInfo) ? 2 : 0;
}

// --- Reading ----------------------------------------------------------------------------

void Karte_D_Twin4_SI::ReadStreamInformation() {
    if (!SetCardOnlineMode(this, g_currentUnit, g_currentSlot, 1, 0)) return;
    // While new service information is waiting to be read, the barker's IDs are not required, so
    // the main channel alone is enough to go on.
    if (!WaitForStreamInfo(!newInfoPending_)) return;
    UpdateData(false);
    // ReadStreamTables skips tables marked as read. Clearing the marks is what forces a real read
    // here, whereas a mere change of view can reuse them.
    servicesRead_ = usefulRead_ = barkerRead_ = false;
    if (!ReadStreamTables()) return;
    FillTrees();
    SetTimer(TiAuxRefresh, 10000);
}

// Asks up to eight times with a 5 s pause after each round, so about 40 s in all. It ends early
// with true once the needed IDs are valid, and with false on a failed request or on a missing
// signal that matters.
bool Karte_D_Twin4_SI::WaitForStreamInfo(bool barkerRequired) {
    const QString title = QStringLiteral("Kein SAT-Signal!");
    for (int round = 0; round < 8; ++round) {
        if (Ask({}, CfReadNetworkInfo) == Reply::Failed) return false;
        SetStatus(QString());
        const uint8_t a = Data(kFlagsA), b = Data(kFlagsB);
        // Valid IDs are tested before the no-signal bits. Flags B count only when the barker is
        // required; otherwise neither its missing IDs nor its missing signal holds up the read.
        if ((a & kIdsValid) && ((b & kIdsValid) || !barkerRequired)) return true;
        if (a & kNoSignal) {
            ui::MessageBox(this, QStringLiteral("Bitte überprüfen Sie das SAT-Signal des Nutzkanals!"), title,
                           ui::MB_OK | ui::MB_ICONWARNING);
            return false;
        }
        if ((b & kNoSignal) && barkerRequired) {
            ui::MessageBox(this, QStringLiteral("Bitte überprüfen Sie das SAT-Signal des Barkers!"), title,
                           ui::MB_OK | ui::MB_ICONWARNING);
            return false;
        }
        SetStatus(QStringLiteral("Warten auf Streaminformationen.."));
        WaitWithAbort(5000);
    }
    ui::MessageBox(this, QStringLiteral("Die Karte konnte keine Transportstrominformationen empfangen!"),
                   QStringLiteral("Fehler!"), ui::MB_OK | ui::MB_ICONWARNING);
    SetStatus(QString());
    return false;
}

// Reads only what is missing for the current view: the PID list or the service list for the left
// tree, and the barker list in both views. Each mark is set after a successful read, so a failed
// table is tried again on the next call.
bool Karte_D_Twin4_SI::ReadStreamTables() {
    ShowNewInfo(false);
    // The ticks must be saved before any table is replaced. Freshly read entries carry no ticks of
    // their own, and FillTrees sets them again from the lists stored here.
    StoreTreeFilters();
    if (pidView_ && !usefulRead_) {
        if (!ReadPidTable(0)) return false;
        usefulRead_ = true;
    }
    if (!pidView_ && !servicesRead_) {
        if (!ReadServiceTable()) return false;
        servicesRead_ = true;
    }
    if (!barkerRead_) {
        if (!ReadPidTable(1)) return false;
        barkerRead_ = true;
    }
    return true;
}

// Fills one PID table page by page; a channel other than 0 means the barker. Word 1 of each answer
// holds the total and up to eight PIDs follow from data byte 3. A total of 19 therefore takes
// three pages with 8, 8 and 3 PIDs. A total of 0 ends after the first page with an empty table and
// counts as success.
bool Karte_D_Twin4_SI::ReadPidTable(int channel) {
    std::vector<Pid>& table = channel ? barkerPids_ : usefulPids_;
    SetStatus(channel ? QStringLiteral("PIDs vom Barker werden gelesen..") : QStringLiteral("PIDs vom Nutzkanal werden gelesen.."));
    const uint32_t start = sys::GetTickCount();
    while (sys::GetTickCount() - start < kReadyTimeoutMs) {
        // A retry starts again at page 0, so PIDs from the interrupted attempt must go or they
        // would appear twice.
        table.clear();
        bool notReady = false;
        for (int page = 0; page < 256 && !notReady; ++page) {
            // Bit 7 of the page byte selects the barker: page 2 is sent as 0x02 for the main
            // channel and as 0x82 for the barker.
            const Reply r = Ask({page | (channel ? 0x80 : 0)}, CfReadStreamPids);
            if (r == Reply::Failed) return false;
            if (r == Reply::NotReady) {
                notReady = true;
                break;
            }
            int count = DataWord(1);
            // This total marks an unusable count. The user is told, but the result is true with an
            // empty table, so the caller goes on with the other tables.
            if (count == 0xFFFF) {
                ui::MessageBox(this, QStringLiteral("Die Anzahl der zu lesenden TS-PIDs ist ungültig!"), QString(), ui::MB_OK);
                table.clear();
                SetStatus(QString());
                return true;
            }
            count = std::min(count, kMaxPids);
            for (int k = 0; k < 8 && int(table.size()) < count; ++k) {
                Pid p;
                p.pid = DataWord(3 + 2 * k);
                table.push_back(p);
            }
            if (int(table.size()) >= count) {
                SetStatus(QString());
                return true;
            }
        }
        if (!notReady) break;   // pages ran out before the count was reached
        WaitWithAbort(kNotReadyWaitMs);
    }
    // Reached when the time is up or the pages ran out. A partly filled table is not kept.
    table.clear();
    ui::MessageBox(this,
                   channel ? QStringLiteral("Bitte überprüfen Sie das SAT-Signal des Barkers!")
                           : QStringLiteral("Bitte überprüfen Sie das SAT-Signal des Nutzkanals!"),
                   QStringLiteral("Schlechtes SAT-Signal!"), ui::MB_OK | ui::MB_ICONWARNING);
    SetStatus(QString());
    return false;
}

// Reads the services in three phases, since each depends on the one before: first the IDs, then a
// name for each ID, then the streams for each ID. Every phase has its own 25 s for retries, and a
// retry repeats the whole phase. At the end the result is compared with the former list to mark
// what is new.
bool Karte_D_Twin4_SI::ReadServiceTable() {
    auto timedOut = [this] {
        ui::MessageBox(this, QStringLiteral("Die Karte konnte noch keine Transportstrominformationen empfangen!"), QString(),
                       ui::MB_OK);
        return false;
    };
    // Runs one phase until it is done, retrying after not-ready answers for
    // 25 s; step returns Ok when done.
    auto phase = [&](const std::function<Reply()>& step) {
        const uint32_t start = sys::GetTickCount();
        while (sys::GetTickCount() - start < kReadyTimeoutMs) {
            const Reply r = step();
            if (r != Reply::NotReady) return r;
            WaitWithAbort(kNotReadyWaitMs);
        }
        return Reply::NotReady;
    };

    SetStatus(QStringLiteral("Service IDs werden gelesen.."));
    // The former list is kept only for the comparison at the end. The clear after the move is
    // needed because a moved-from vector has no guaranteed content.
    previous_ = std::move(services_);
    services_.clear();
    Reply r = phase([&] {
        services_.clear();
        for (int page = 0; page < 256; ++page) {
            const Reply a = Ask({page}, CfReadServiceIds);
            if (a != Reply::Ok) return a;
            // The total is a single byte here, capped at kMaxServices. With 10 services, page 0
            // gives eight IDs and page 1 gives two, at data bytes 2 and 4.
            const int count = std::min<int>(Data(1), kMaxServices);
            for (int k = 0; k < 8 && int(services_.size()) < count; ++k) {
                Service s;
                s.id = DataWord(2 + 2 * k);
                services_.push_back(s);
            }
            if (int(services_.size()) >= count) break;
        }
        return Reply::Ok;
    });
    if (r == Reply::Failed) return false;
    if (r == Reply::NotReady) return timedOut();

    SetStatus(QStringLiteral("Servicenamen werden gelesen.."));
    r = phase([&] {
        // A retry starts again with the first service. That does no harm, because each name is
        // overwritten, not appended.
        for (Service& s : services_) {
            // The service ID travels high byte first: 0x1234 is sent as 0x12, 0x34.
            const Reply a = Ask({0, s.id >> 8, s.id & 0xFF}, CfReadServiceName);
            if (a != Reply::Ok) return a;
            s.name = NameFromAnswer();
        }
        return Reply::Ok;
    });
    if (r == Reply::Failed) return false;
    if (r == Reply::NotReady) return timedOut();

    SetStatus(QStringLiteral("Service-PIDs werden gelesen.."));
    r = phase([&] {
        for (Service& s : services_) {
            // Streams are appended below, so a retry of this phase would double them without this
            // clear.
            s.streams.clear();
            for (int page = 0; page < 256; ++page) {
                const Reply a = Ask({page, s.id >> 8, s.id & 0xFF}, CfReadServicePids);
                if (a != Reply::Ok) return a;
                // Each stream takes three bytes, a type and a PID word, with five streams to a
                // page. The fifth one (k = 4) has its type at data byte 16 and its PID at 17 and
                // 18. Seven streams need two pages, holding five and two.
                const int count = std::min<int>(Data(3), kMaxStreams);
                for (int k = 0; k < 5 && int(s.streams.size()) < count; ++k) {
                    Stream st;
                    st.type = Data(4 + 3 * k);
                    st.pid = DataWord(5 + 3 * k);
                    // The card lists the PMT and PCR first.
                    if (page == 0 && k == 0) st.type = 256;
                    // The values 256 and 257 lie outside the range of a byte, so they cannot clash
                    // with a type sent by the card.
                    if (page == 0 && k == 1) st.type = 257;
                    s.streams.push_back(st);
                }
                if (int(s.streams.size()) >= count) break;
            }
        }
        return Reply::Ok;
    });
    if (r == Reply::Failed) return false;
    if (r == Reply::NotReady) return timedOut();

    // A stream is new when its service was unknown or when no former stream of that service has
    // the same type and PID. One new stream also makes its service new. On the first read the
    // former list is empty, so all entries count as new. A stream that has vanished marks nothing.
    for (Service& s : services_) {
        auto old = std::find_if(previous_.begin(), previous_.end(), [&](const Service& p) { return p.id == s.id; });
        const bool known = old != previous_.end();
        s.isNew = !known;
        for (Stream& st : s.streams) {
            // The test for a known service must come first: old may be the end iterator and is
            // only followed when the service was found.
            st.isNew = !known || std::none_of(old->streams.begin(), old->streams.end(), [&](const Stream& o) {
                           return o.type == st.type && o.pid == st.pid;
                       });
            s.isNew = s.isNew || st.isNew;
        }
    }
    previous_.clear();
    // Cleared only after all three phases succeeded, so a failed read keeps the note and the next
    // ReadStreamInformation still does without the barker.
    newInfoPending_ = false;
    SetStatus(QString());
    return true;
}

// --- Trees ------------------------------------------------------------------------------

void Karte_D_Twin4_SI::TrackPointer() {
    // While the pointer is over an item, the tree's selected item is remembered. Once it leaves,
    // the selection is cleared but the remembered item stays. RemapSelected relies on this, since
    // the pointer has to leave the tree to reach its button.
    for (auto [tree, hover] : {std::pair{left_, &hoverLeft_}, std::pair{right_, &hoverRight_}}) {
        if (!tree) continue;
        if (ItemUnderPointer(*tree))
            *hover = tree->GetSelectedItem();
        else
            tree->SelectItem(0);
    }
}

// Underlined means new since the last read and bold means ticked. Ticked entries are red in the
// left tree, where a tick drops, and green in the right tree, where a tick passes.
void Karte_D_Twin4_SI::SetTreeItemStyle(ui::TreeCtrl& tree, ui::TreeItem item, bool ticked, bool isNew, bool left) {
    tree.SetItemUnderline(item, isNew);
    tree.SetItemBold(item, ticked);
    tree.SetItemTextColor(item, !ticked ? QColor(0, 0, 0) : left ? QColor(255, 0, 0) : QColor(0, 176, 80));
}

// A remapped entry shows both PIDs, for example "PID (0x0100) ==> PID (0x0200)"; others show only
// their own.
QString Karte_D_Twin4_SI::BarkerText(const Pid& p) const {
    QString text = sys::QFormatC("PID (0x%.4X)", p.pid);
    if (p.remapped) text += QStringLiteral(" ==> ") + sys::QFormatC("PID (0x%.4X)", p.newPid);
    return text;
}

void Karte_D_Twin4_SI::ClearLeftTree() {
    left_->DeleteAllItems();
    hoverLeft_ = 0;   // its item is gone
}

// Rebuilds both trees from the tables but takes the ticks from the card record. Ticks that only
// exist in the tables are therefore lost unless StoreTreeFilters ran before. The item handles
// saved here are how later code finds the table entry for a tree item.
void Karte_D_Twin4_SI::FillTrees() {
    const CardRecord& r = Rec();
    ClearLeftTree();
    if (pidView_) {
        const std::vector<uint16_t> dropped = mtp::Values(r, mtp::kPidDrop);
        for (Pid& p : usefulPids_) {
            p.ticked = Contains(dropped, p.pid);
            p.item = left_->InsertItem(sys::QFormatC("PID (0x%.4X)", p.pid));
            left_->SetCheck(p.item, p.ticked);
            SetTreeItemStyle(*left_, p.item, p.ticked, p.isNew, true);
        }
    } else {
        const std::vector<uint16_t> dropped = mtp::Values(r, mtp::kSidDrop);
        for (Service& s : services_) {
            s.dropped = Contains(dropped, s.id);
            s.item = left_->InsertItem(sys::QFormatC("0x%.4X - ", s.id) + s.name);
            left_->SetCheck(s.item, s.dropped);
            SetTreeItemStyle(*left_, s.item, s.dropped, s.isNew, true);
            // FillServicePids: the stream items are made with their service,
            // so expanding a service has nothing left to fill.
            for (Stream& st : s.streams) {
                st.item = left_->InsertItem(routers::FormatPidDescription(st.type, st.pid, 0, 0, 0, 0.0, 0, nullptr), s.item);
                left_->SetCheck(st.item, st.ticked);
                SetTreeItemStyle(*left_, st.item, st.ticked, st.isNew, true);
            }
        }
    }
    right_->DeleteAllItems();
    hoverRight_ = 0;   // its item is gone
    const std::vector<uint16_t> pass = mtp::Values(r, mtp::kPidPass);
    const std::vector<uint16_t> remaps = mtp::Values(r, mtp::kRemap);
    // The remap list is flat, with old and new PID in turn: {0x0100, 0x0200, 0x0101, 0x0201} holds
    // two remaps. An odd word at the end is ignored, and with two pairs for one PID the later one
    // wins. A remapped PID is shown ticked even if the pass list does not name it.
    for (Pid& p : barkerPids_) {
        p.ticked = Contains(pass, p.pid);
        p.remapped = false;
        for (size_t k = 0; k + 1 < remaps.size(); k += 2)
            if (remaps[k] == p.pid) {
                p.remapped = p.ticked = true;
                p.newPid = remaps[k + 1];
            }
        p.item = right_->InsertItem(BarkerText(p));
        right_->SetCheck(p.item, p.ticked);
        SetTreeItemStyle(*right_, p.item, p.ticked, p.isNew, false);
    }
    UpdateData(false);
}

namespace {
// The tick to take back: the item last under the pointer when it is ticked,
// else the tick beyond the limit.
ui::TreeItem LastTicked(const ui::TreeCtrl& tree, ui::TreeItem hover, ui::TreeItem beyond) {
    // The loop meets the limit in tree order, not in click order. If the last 32 entries are
    // ticked and the user then ticks the first, the count passes 32 at the last entry; taking back
    // the item under the pointer removes the new tick instead of an old one.
    return hover && tree.GetCheck(hover) ? hover : beyond;
}
}  // namespace

// Copies the check boxes into the tables, which are what StoreTreeFilters reads later. The left
// tree follows the current view, while the barker tree is handled in both. A limit that is
// exceeded takes back one tick and stops the pass.
void Karte_D_Twin4_SI::ApplyTreeChecks() {
    // The note is cleared before the work, because the limit helper sets it again. The next tick
    // then runs a full pass, which also covers the entries after the point where this one stopped.
    clickPending_ = false;
    auto limit = [&](const QString& text, ui::TreeCtrl& tree, ui::TreeItem item) {
        ui::MessageBox(this, text, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
        tree.SetCheck(item, false);
        clickPending_ = true;
        UpdateData(false);
    };
    if (!pidView_) {
        int count = 0;
        for (Service& s : services_) {
            const bool ticked = left_->GetCheck(s.item);
            if (ticked != s.dropped) filtersChanged_ = true;
            // Only ticked entries are counted, so the message comes with the 65th ticked service,
            // not with the 65th service in the list.
            if (ticked && ++count > kMaxDroppedServices) {
                // The tick beyond the limit is taken back.
                limit(QStringLiteral("Max. 64 Service-Filter möglich!"), *left_, s.item);
                return;
            }
            s.dropped = ticked;
            SetTreeItemStyle(*left_, s.item, ticked, s.isNew, true);
            // Streams follow their service here: a tick set on a single stream is overwritten with
            // the state of its service. Single PIDs are chosen in the PID view.
            for (Stream& st : s.streams) {
                st.ticked = ticked;
                left_->SetCheck(st.item, ticked);
                SetTreeItemStyle(*left_, st.item, ticked, st.isNew, true);
            }
        }
    } else {
        int count = 0;
        for (Pid& p : usefulPids_) {
            const bool ticked = left_->GetCheck(p.item);
            if (ticked != p.ticked) filtersChanged_ = true;
            if (ticked && ++count > kMaxTickedPids) {
                limit(QStringLiteral("Max. 32 PID-Filter möglich!"), *left_, LastTicked(*left_, hoverLeft_, p.item));
                return;
            }
            p.ticked = ticked;
            SetTreeItemStyle(*left_, p.item, ticked, p.isNew, true);
        }
    }
    int count = 0;
    for (Pid& p : barkerPids_) {
        const bool ticked = right_->GetCheck(p.item);
        if (ticked != p.ticked) filtersChanged_ = true;
        if (ticked && ++count > kMaxTickedPids) {
            limit(QStringLiteral("Max. 32 PID-Filter möglich!"), *right_, LastTicked(*right_, hoverRight_, p.item));
            return;
        }
        p.ticked = ticked;
        // Taking away the pass tick also ends the remap, so the text has to be written again
        // without the second PID.
        if (!ticked && p.remapped) {
            p.remapped = false;
            right_->SetItemText(p.item, BarkerText(p));
        }
        SetTreeItemStyle(*right_, p.item, ticked, p.isNew, false);
    }
}

void Karte_D_Twin4_SI::RemapSelected() {
    // The remembered item is used, not the tree's selection, because TrackPointer clears the
    // selection as soon as the pointer moves off the items towards the button.
    const ui::TreeItem item = hoverRight_;
    // The check for a handle other than 0 keeps an entry without a tree item from matching when
    // nothing was under the pointer yet.
    auto it = std::find_if(barkerPids_.begin(), barkerPids_.end(), [&](const Pid& p) { return item && p.item == item; });
    if (!lastRight_ || it == barkerPids_.end()) {
        ui::MessageBox(this, QStringLiteral("Bitte wählen Sie eine PASS-PID aus!"), QString(), ui::MB_OK);
        return;
    }
    const int remapped = int(std::count_if(barkerPids_.begin(), barkerPids_.end(), [](const Pid& p) { return p.remapped; }));
    TexteingabeDlg prompt(this);
    const QByteArray caption = sys::QFormatC("PID-Remapping für PID (0x%.4X)", it->pid).toLatin1();
    // The caption is a fixed character buffer, so a longer text is cut and still ends with a zero.
    qstrncpy(prompt.caption, caption.constData(), sizeof prompt.caption);
    prompt.useCaption = 1;
    prompt.prompt = QStringLiteral("Neue PID (hex):");
    prompt.SetInputRule(ui::IR_HEX, routers::kPromptHexDigits);   // empty: no remapping
    if (prompt.DoModal() != ui::IDOK) return;
    // The remap may add a pass tick, so the next tick of the timer has to check the limit of 32
    // again.
    clickPending_ = true;
    const bool none = prompt.input.trimmed().isEmpty();
    if (remapped >= kMaxRemaps) {
        ui::MessageBox(this, QStringLiteral("Max. 8 PIDS können geremapped werden!"), QString(), ui::MB_OK);
        return;
    }
    if (none) {
        // An empty input takes the remap away but leaves the pass tick as it was.
        it->remapped = false;
    } else {
        // The remap list's words keep bit 15 as a mark: a PID above 1FFF is refused.
        const uint16_t pid = ReadPromptId(prompt.input);
        if (!CheckPid(this, pid)) return;
        it->newPid = pid;
        // A remap always brings the pass tick with it, so StoreTreeFilters puts the PID into both
        // the pass list and the remap list.
        it->ticked = it->remapped = true;
    }
    right_->SetItemText(it->item, BarkerText(*it));
    // The check box must match the table at once. ApplyTreeChecks reads the boxes, and an unticked
    // box would make it remove the remap again.
    right_->SetCheck(it->item, it->ticked);
    SetTreeItemStyle(*right_, it->item, it->ticked, it->isNew, false);
}

// Moves the ticks from the tables into the four filter lists of the record. Entries the card does
// not list at present are kept, because the user had no way to see or untick them. A table that
// has not been read is empty, so the old entries of its list stay, as far as they fit.
void Karte_D_Twin4_SI::StoreTreeFilters() {
    UpdateData(true);
    CardRecord& r = Rec();
    r.SetU8(CardRecord::kBarkerFlags,
            uint8_t((r.U8(CardRecord::kBarkerFlags) & ~1) | (IsButtonChecked(IDC_SI_PROCESSING) ? 0 : 1)));
    int dropped = 0;
    // Ticked entries first, then the older ones the card does not list, while room remains.
    auto merge = [&](const mtp::ListSpec& l, std::vector<uint16_t> fresh, const std::vector<uint16_t>& listed, int per) {
        // With old entries {5, 9}, listed {5, 7} and 7 ticked, the result is {7, 9}: 5 is listed
        // but not ticked and goes, while 9 is not listed and stays. For remaps per is 2, so only
        // the first word of each pair, the original PID, is compared.
        const std::vector<uint16_t> old = mtp::Values(r, l);
        for (size_t k = 0; k + size_t(per) <= old.size(); k += size_t(per)) {
            if (Contains(listed, old[k])) continue;
            // Capacity counts entries, not words: three remaps are six words but take three
            // places. Each old entry that finds no room is counted for the message at the end.
            if (int(fresh.size()) / per >= l.capacity) {
                ++dropped;
                continue;
            }
            fresh.insert(fresh.end(), old.begin() + long(k), old.begin() + long(k) + per);
        }
        dropped += std::max(0, int(fresh.size()) / per - l.capacity);
        mtp::SetValues(r, l, fresh);
    };
    std::vector<uint16_t> ids, listedIds;
    // All services go into the listed IDs, ticked or not. Leaving the unticked ones out would
    // bring back their old entries and make a filter impossible to remove.
    for (const Service& s : services_) {
        listedIds.push_back(s.id);
        if (s.dropped) ids.push_back(s.id);
    }
    merge(mtp::kSidDrop, ids, listedIds, 1);
    std::vector<uint16_t> pids, listedPids;
    for (const Pid& p : usefulPids_) {
        listedPids.push_back(p.pid);
        if (p.ticked) pids.push_back(p.pid);
    }
    merge(mtp::kPidDrop, pids, listedPids, 1);
    std::vector<uint16_t> pass, pairs, listedBarker;
    for (const Pid& p : barkerPids_) {
        listedBarker.push_back(p.pid);
        if (p.ticked) pass.push_back(p.pid);
        if (p.remapped) pairs.insert(pairs.end(), {p.pid, p.newPid});
    }
    merge(mtp::kPidPass, pass, listedBarker, 1);
    merge(mtp::kRemap, pairs, listedBarker, 2);
    if (dropped > 0)
        ui::MessageBox(this,
                       sys::QFormatC("%d ältere Filtereinträge passen nicht mehr in die Filterlisten der Karte "
                                     "und wurden entfernt!",
                                     dropped),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
}

// --- Filters, views, logbook, restart ---------------------------------------------------

void Karte_D_Twin4_SI::SetFilters() {
    // These are the writes the MTP password protects.
    if (!CheckMtpPassword(this)) return;
    // Order matters from here on: online mode first, then the ticks into the record, then the
    // check against the services, and the writes last. The write calls get no lists, only unit and
    // slot, so the record has to be up to date before them.
    ShowNewInfo(false);
    const int u = g_currentUnit, s = g_currentSlot;
    if (!SetCardOnlineMode(this, u, s, 1, 0)) return;
    StoreTreeFilters();
    // The check entries hold raw pointers into these inner vectors, so pids must stay alive and
    // unchanged until CheckPidFilters returns.
    std::vector<std::vector<uint16_t>> pids;
    std::vector<PidCheckService> check;
    for (const Service& sv : services_) {
        std::vector<uint16_t> p;
        for (const Stream& st : sv.streams) p.push_back(st.pid);
        pids.push_back(std::move(p));
    }
    for (size_t k = 0; k < services_.size(); ++k)
        check.push_back({services_[k].dropped, int(pids[k].size()), pids[k].data()});
    if (!CheckPidFilters(this, u, s, check.data(), int(check.size()))) return;
    SetStatus(QStringLiteral("Service-/PID-Filter wird gesetzt.."));
    // The chain stops at the first write that fails. The success message appears only if all of
    // them worked; the parts written before a failure are not taken back here.
    const bool ok = WriteSidFilters(this, u, s, 0) && WriteServiceFilterTable(this, u, s) && WritePidFilters(this, u, s, 0) &&
                    WritePidFilters(this, u, s, 1) && WritePidRemaps(this, u, s, 1) && WriteCatSystemIds(this, u, s, 0) &&
                    WriteBarkerFlags(this, u, s);
    if (ok)
        ui::MessageBox(this, QStringLiteral("Service-/PID-Filter erfolgreich programmiert!"), QStringLiteral("Information"),
                       ui::MB_OK);
    SetStatus(QString());
}

void Karte_D_Twin4_SI::ReadFilters() {
    const int u = g_currentUnit, s = g_currentSlot;
    if (!SetCardOnlineMode(this, u, s, 1, 0)) return;
    SetStatus(QStringLiteral("Service-/PID-Filter wird gelesen.."));
    // The filters are read into the card record, and the trees are redrawn only when every part
    // arrived. Nothing is stored beforehand, so ticks not yet saved give way to what the card
    // holds.
    const bool ok = ReadSidFilters(this, u, s, 0) && ReadPidFilters(this, u, s, 0) && ReadPidFilters(this, u, s, 1) &&
                    ReadPidRemaps(this, u, s, 1) && ReadCatSystemIds(this, u, s, 0) && ReadBarkerFlags(this, u, s);
    if (ok) {
        // The box has to follow the flag just read; otherwise the next StoreTreeFilters would
        // write the old state of the box over it.
        CheckButton(IDC_SI_PROCESSING, (Rec().U8(CardRecord::kBarkerFlags) & 1) ? 0 : 1);
        FillTrees();
    }
    SetStatus(QString());
}

void Karte_D_Twin4_SI::SetView(bool pidView) {
    // Set before ReadStreamTables, which chooses the table for the left tree by this flag.
    pidView_ = pidView;
    CheckRadioButton(IDC_SI_SERVICE_VIEW, IDC_SI_PID_VIEW, pidView ? IDC_SI_PID_VIEW : IDC_SI_SERVICE_VIEW);
    if (pidView) ShowNewInfo(false);
    // Emptying the tree loses no ticks that have reached the tables, because StoreTreeFilters
    // works from the tables and not from the tree. If the read then fails, the left tree stays
    // empty.
    ClearLeftTree();
    if (ReadStreamTables()) FillTrees();
}

void Karte_D_Twin4_SI::OpenLogbook() {
    if (!SetCardOnlineMode(this, g_currentUnit, g_currentSlot, 1, 0)) return;
    // Ends the periodic timer, so no rate requests are sent while the logbook is being read.
    if (measuring_) StopMeasurement();
    SetStatus(QStringLiteral("Logbuch wird gelesen.."));
    ::OpenLogbook(this);
    SetStatus(QString());
}

void Karte_D_Twin4_SI::RestartCards() {
    if (ui::MessageBox(this,
                       QStringLiteral("Alle Einsteckkarten der aktuellen Grundeinheit\nwerden neu gestartet!\n\nNeustart ausführen?"),
                       QStringLiteral("Karten neu starten?"), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return;
    const int u = g_currentUnit, s = g_currentSlot;
    if (!SetCardOnlineMode(this, u, s, 1, 1)) return;
    WaitWithAbort(500);
    uint8_t answer[1] = {0};
    if (BusTransact(this, CmdRestartCard, u, s, answer, g_project.BusAddress(u), 1) != ResOk) return;
    // Keeps the next two polls, and the measurement with them, away from the cards while they
    // start up.
    pollsToSkip_ = 2;
    ui::MessageBox(this, QStringLiteral("Die Karten wurden neu gestartet!"), QStringLiteral("Information"), ui::MB_OK);
    // Tells the poll that the next report of new service information stems from this restart, so
    // it is acknowledged instead of announced.
    restartAckPending_ = true;
}

// --- Measurement ------------------------------------------------------------------------

void Karte_D_Twin4_SI::StopMeasurement() {
    measuring_ = false;
    for (int id : kRateLabels) SetItemText(id, QString());
    // The cast relies on OnInitDialog having attached a CLabel to both of these ids.
    for (int id : {IDC_SI_PERCENT_OUT, IDC_SI_RATE_OUT})
        static_cast<CLabel&>(*Item(id)).SetBackgroundColor(QColor(192, 192, 192));
    SetItemText(IDC_SI_MEASURE, QStringLiteral("&Messung starten"));
    SetItemText(IDC_SI_SELECTED_PID, QStringLiteral("Selektierte PID:"));
    KillTimer(TiPeriodicRead);
}

void Karte_D_Twin4_SI::ToggleMeasurement() {
    measuring_ = !measuring_;
    if (!SetCardOnlineMode(this, g_currentUnit, g_currentSlot, 1, 0)) return;
    if (!measuring_) {
        StopMeasurement();
        return;
    }
    // 0xFFFF stands for no PID. Real PIDs have 13 bits and end at 0x1FFF, so the value cannot
    // clash with one.
    selectedPid_ = 0xFFFF;
    SetItemText(IDC_SI_MEASURE, QStringLiteral("&Messung stoppen"));
    // The first figures appear with the first tick, about 2 s after the button is pressed.
    SetTimer(TiPeriodicRead, 2000);
}

// Collects the channel's counters, six to a page from data byte 6; eight counters need two pages.
// The total is one byte, so at most 43 of the 64 pages are needed. The share is read from every
// page and the last one counts. A card that is not ready also gives false, so that round of
// measuring is left out.
bool Karte_D_Twin4_SI::ReadRateCounters(int channel, int& share, std::vector<int>& values) {
    values.clear();
    for (int page = 0; page < 64; ++page) {
        if (Ask({page | (channel ? 0x80 : 0)}, CfReadRateCounters) != Reply::Ok) return false;
        const int count = Data(1);
        share = DataWord(2);
        for (int k = 0; k < 6 && int(values.size()) < count; ++k) values.push_back(DataWord(6 + 2 * k));
        if (int(values.size()) >= count) break;
    }
    SetStatus(QString());
    return true;
}

bool Karte_D_Twin4_SI::ReadOutputCounters() {
    // Set first, so a failed request does not leave the level of an earlier round behind.
    fifoLevel_ = -1;
    if (Ask({0x80}, CfReadOutputCounters) == Reply::Failed) return false;
    // The level is a 24-bit number with the high byte first: 0x01, 0x02, 0x03 gives 66051.
    fifoLevel_ = long(Data(2)) << 16 | long(Data(3)) << 8 | Data(4);
    counter1_ = DataWord(5);
    counter2_ = DataWord(7);
    return true;
}

// Tells the card which PID to count. The caller gives 0 or 0x80 as the channel, and the PID goes
// high byte first. A card that is not ready brings a message, a failed request only false.
bool Karte_D_Twin4_SI::SelectMeasuredPid(uint16_t pid, int channel) {
    const Reply r = Ask({channel, 1, pid >> 8, pid & 0xFF}, CfSelectMeasuredPid);
    if (r == Reply::Failed) return false;
    if (r == Reply::NotReady) {
        ui::MessageBox(this, QStringLiteral("Karte nicht bereit!"), QString(), ui::MB_OK);
        return false;
    }
    SetStatus(QString());
    return true;
}

// One round of measuring: read the counters of both inputs and the output, work out the gross and
// net rates, show the figures, then deal with the selected PID. If a counter read fails, the round
// ends and the fields keep their last values.
void Karte_D_Twin4_SI::MeasureRates() {
    using namespace mtp_rates;
    int shareA = 0, shareB = 0;
    std::vector<int> valuesA, valuesB;
    if (!ReadRateCounters(0, shareA, valuesA) || !ReadRateCounters(1, shareB, valuesB) || !ReadOutputCounters()) return;
    const CardRecord& r = Rec();
    const int type = r.U8(CardRecord::kCardType);
    std::optional<double> grossA, grossB;
    if (cardtypes::tsproc::kGrossRateFromModulation.Has(type)) {
        // Emptied before the transfer, so that an input missing from the new answer is not given
        // the modulation of an earlier one.
        ClearSignalMeasurement();
        if (!TransferCardParameters(this, CfReadFmInputQuality, g_currentUnit, g_currentSlot, 0)) return;
        // An input whose modulation the answer did not hold has no rate.
        const SignalMeasurement& m = g_signalMeasurement;
        if (m.Has(MfInputA)) grossA = GrossRateFromModulation(m.statusA, InputSymbolRate(r, 0));
        if (m.Has(MfInputB)) grossB = GrossRateFromModulation(m.statusB, InputSymbolRate(r, 1));
    } else {
        grossA = GrossRateFromCodeRate(r.U8(CardRecord::kInputMode), InputSymbolRate(r, 0));
        grossB = GrossRateFromCodeRate(r.U8(CardRecord::kInputModeB), InputSymbolRate(r, 1));
    }
    // Only the upper four bits name the modulation here: a field value of 0x35 passes 3.
    const std::optional<double> capacity = OutputCapacity(OutputSymbolRate(r), r.U8(CardRecord::kOutputModulation) >> 4);
    // The 0 only fills in for an unknown gross rate. It is not shown, because each display below
    // tests the gross rate itself.
    const double netA = grossA ? NetRate(*grossA) : 0, netB = grossB ? NetRate(*grossB) : 0;
    // The percentage needs the output capacity as well and stays blank without it, while the rate
    // is shown on its own. With 19000 of 38000 the percentage is 50.
    auto show = [&](int percentId, int rateId, std::optional<double> kbit) {
        SetItemText(percentId, kbit && capacity ? PercentText(*kbit / *capacity * 100) : QString());
        SetItemText(rateId, kbit ? RateText(*kbit) : QString());
    };
    // The share counts in 1/1024 of the net rate: a share of 512 at a net rate of 30000 gives
    // 15000.
    const std::optional<double> useful = grossA ? std::optional<double>(shareA * netA / 1024) : std::nullopt;
    show(IDC_SI_PERCENT_A, IDC_SI_RATE_A, useful);
    show(IDC_SI_PERCENT_B, IDC_SI_RATE_B, grossB ? std::optional<double>(shareB * netB / 1024) : std::nullopt);
    if (useful && capacity) {
        // The load is a percentage of the capacity and is turned back into a rate for the second
        // field: 80 percent of 38000 is 30400.
        const double load = OutputLoad(counter1_, counter2_, *useful, *capacity);
        SetItemText(IDC_SI_PERCENT_OUT, PercentText(load));
        SetItemText(IDC_SI_RATE_OUT, RateText(load * *capacity / 100));
    } else {
        SetItemText(IDC_SI_PERCENT_OUT, QString());
        SetItemText(IDC_SI_RATE_OUT, QString());
    }
    SetItemText(IDC_SI_FIFO_PERCENT, FifoPercentText(fifoLevel_));
    SetItemText(IDC_SI_FIFO_PACKETS, FifoPacketText(fifoLevel_));

    // The PID the user selected last, in the tree clicked last.
    uint16_t chosen = 0xFFFF;
    // The selection is empty while the pointer is off the tree, so chosen then stays 0xFFFF and
    // the PID measured so far is carried on. Selecting a service ends the PID measurement, because
    // the fields are blanked once selectedPid_ is 0xFFFF.
    if (!lastRight_) {
        const ui::TreeItem item = left_->GetSelectedItem();
        if (pidView_) {
            for (const Pid& p : usefulPids_)
                if (item && p.item == item) chosen = p.pid;
        } else {
            for (const Service& s : services_) {
                if (item && s.item == item) selectedPid_ = 0xFFFF;   // a service is no PID
                for (const Stream& st : s.streams)
                    if (item && st.item == item) chosen = st.pid;
            }
        }
    } else {
        const ui::TreeItem item = right_->GetSelectedItem();
        for (const Pid& p : barkerPids_)
            if (item && p.item == item) chosen = p.pid;
    }
    // Nothing new was chosen: either no PID is being measured and the fields are blanked, or the
    // running one gets its new figure.
    if (chosen == 0xFFFF || chosen == selectedPid_) {
        if (selectedPid_ == 0xFFFF) {
            SetItemText(IDC_SI_SELECTED_PID, QStringLiteral("Selektierte PID:"));
            SetItemText(IDC_SI_PERCENT_PID, QString());
            SetItemText(IDC_SI_RATE_PID, QString());
            return;
        }
        const bool right = lastRight_;
        // The first counter of the channel is taken as the share of the selected PID, again in
        // 1/1024 of the net rate. With an empty list the fields stay blank.
        const std::vector<int>& values = right ? valuesB : valuesA;
        const std::optional<double> gross = right ? grossB : grossA;
        const double net = right ? netB : netA;
        show(IDC_SI_PERCENT_PID, IDC_SI_RATE_PID,
             gross && !values.empty() ? std::optional<double>(values.front() * net / 1024) : std::nullopt);
        return;
    }
    selectedPid_ = chosen;
    // The counters of this round were read before the new PID was selected, so they do not belong
    // to it. The fields stay blank until the next tick brings its first figure.
    if (SelectMeasuredPid(chosen, lastRight_ ? 0x80 : 0)) {
        SetItemText(IDC_SI_SELECTED_PID, sys::QFormatC("PID (0x%.4X):", chosen));
        SetItemText(IDC_SI_PERCENT_PID, QString());
        SetItemText(IDC_SI_RATE_PID, QString());
    }
}
