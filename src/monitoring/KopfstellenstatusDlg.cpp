/*
 * Polls the devices of one kind, base units or SAT-IF fields, over the bus and shows an error
 * state and a temperature per row. The button and the timer both go through PollHeadEndStatus and
 * PollRows. For a row, ReadRowStatus puts the answers into the configuration store and judges the
 * stored bytes, then ReadRowTemperature fills the second label. The order matters, because a
 * field's temperature is judged with the configuration byte the status step has just stored.
 */
#include "monitoring/KopfstellenstatusDlg.h"

#include <QWidget>
#include <cstring>

#include "bus/BusTransact.h"
#include "bus/ConfigTable.h"
#include "model/Store.h"
#include "model/typerules/Monitoring.h"
#include "monitoring/HeadEndStatus.h"
#include "monitoring/KopfstellenstatusdetailDlg.h"
#include "monitoring/MonitoringIds.h"
#include "monitoring/StatusColours.h"
#include "planning/TimerId.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/controls/CLabel.h"

namespace {

constexpr int kPollPeriodMs = 10000;
// Shorter period after a Details dialog: the next tick comes after one second, and OnTimer goes
// back to kPollPeriodMs when it restarts the timer.
constexpr int kAfterDetailsMs = 1000;
const char* const kUnitTemperatureHeader = "Temperatur (W-8 / M16 / ZR1)";

// Twenty rows in two columns of ten. For half 1 and i 3 the row index is 13, the caption reads
// "14." and the row sits at x 214, y 83. The ID arrays need an entry for each index.
ui::DialogTemplate BuildTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KOPFSTELLENSTATUS;
    t.caption = QStringLiteral("Kopfstellenstatus");
    t.cx = 420;
    t.cy = 250;
    auto& c = t.controls;
    c.push_back({IDC_STATUS_UNITS, ui::Kind::Radio, QStringLiteral("Grundeinheiten (W-5 Serie / W-8 / M16 / ZR1)"), 10,
                 8, 190, 10, ui::S_GROUP, 0});
    c.push_back({IDC_STATUS_FIELDS, ui::Kind::Radio, QStringLiteral("SAT-ZF-Vorverteiler (Z7xx Serie)"), 210, 8, 190,
                 10, 0, 0});
    c.push_back({IDC_STATUS_GROUP, ui::Kind::GroupBox, QStringLiteral("Grundeinheiten"), 7, 22, 406, 160, 0, 0});
    for (int half = 0; half < 2; ++half) {
        const int x = 14 + 200 * half;
        c.push_back({-1, ui::Kind::Label, QStringLiteral("Status"), x + 18, 33, 50, 8, ui::S_CENTER, 0});
        c.push_back({half == 0 ? IDC_STATUS_TEMP_HEADER_LEFT : IDC_STATUS_TEMP_HEADER_RIGHT, ui::Kind::Label,
                     QString::fromUtf8(kUnitTemperatureHeader), x + 72, 33, 80, 8, ui::S_CENTER, 0});
        for (int i = 0; i < 10; ++i) {
            const int row = 10 * half + i;
            const int y = 44 + 13 * i;
            c.push_back({-1, ui::Kind::Label, QStringLiteral("%1.").arg(row + 1), x, y + 1, 16, 8, ui::S_RIGHT, 0});
            c.push_back({kRowStatusIds[row], ui::Kind::Label, QString(), x + 18, y, 50, 10, ui::S_CENTER | ui::S_BORDER, 0});
            c.push_back({kRowTemperatureIds[row], ui::Kind::Label, QString(), x + 72, y, 80, 10,
                         ui::S_CENTER | ui::S_BORDER, 0});
            c.push_back({kRowDetailsIds[row], ui::Kind::Button, QStringLiteral("Details"), x + 156, y - 1, 36, 12,
                         ui::S_DISABLED, 0});
        }
    }
    c.push_back({IDC_STATUS_PROGRESS_TEXT, ui::Kind::Label, QString(), 10, 188, 400, 8, 0, 0});
    c.push_back({IDC_STATUS_PROGRESS, ui::Kind::Progress, QString(), 10, 198, 400, 8, 0, 0});
    c.push_back({IDC_STATUS_AUTOMATIC, ui::Kind::CheckBox,
                 QStringLiteral("Status automatisch alle 10 Sekunden aktualisieren"), 10, 212, 250, 10, 0, 0});
    c.push_back({IDC_STATUS_REFRESH, ui::Kind::Button, QStringLiteral("&Status aktualisieren"), 10, 228, 90, 14, 0, 0});
    c.push_back({ui::IDOK, ui::Kind::Button, QStringLiteral("&Schließen"), 323, 228, 90, 14, ui::S_DEFAULT, 0});
    return t;
}

int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_KOPFSTELLENSTATUS, &BuildTemplate);
    return IDD_KOPFSTELLENSTATUS;
}

int DeviceType(int unit) { return g_units[unit].header.U8(UnitHeader::kDeviceType); }

}  // namespace

KopfstellenstatusDlg::KopfstellenstatusDlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {
    On(IDC_STATUS_UNITS, ui::Notify::Clicked, [this] { SelectKind(0); });
    On(IDC_STATUS_FIELDS, ui::Notify::Clicked, [this] { SelectKind(1); });
    for (int row = 0; row < kStatusRows; ++row)
        On(kRowDetailsIds[row], ui::Notify::Clicked, [this, row] { OpenStatusDetails(row + 1); });
}

// The labels are attached first, because ClearStatusRows fetches them as CLabel. The timer runs
// even with the automatic box unticked; OnTimer decides at the tick whether to poll.
bool KopfstellenstatusDlg::OnInitDialog() {
    for (int row = 0; row < kStatusRows; ++row) {
        CLabel::Attach(*this, kRowStatusIds[row]);
        CLabel::Attach(*this, kRowTemperatureIds[row]);
    }
    m_kind = 0;
    StartTimer(kPollPeriodMs);
    ClearStatusRows();
    return ui::Dialog::OnInitDialog();
}

// The automatic box has no click handler; OnTimer fetches its state through UpdateData(true). The
// kind is also set at once by SelectKind, so a poll by button needs no exchange first.
void KopfstellenstatusDlg::DoDataExchange(bool save) {
    if (save) {
        m_kind = IsButtonChecked(IDC_STATUS_FIELDS) == ui::BST_CHECKED ? 1 : 0;
        m_automatic = IsButtonChecked(IDC_STATUS_AUTOMATIC) == ui::BST_CHECKED ? 1 : 0;
    } else {
        CheckRadioButton(IDC_STATUS_UNITS, IDC_STATUS_FIELDS, m_kind == 1 ? IDC_STATUS_FIELDS : IDC_STATUS_UNITS);
        CheckButton(IDC_STATUS_AUTOMATIC, m_automatic ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    }
}

void KopfstellenstatusDlg::OnOK() {
    StopTimer();
    EndDialog(ui::IDOK);
}

// Button 2 is "&Status aktualisieren"; the dialog closes with button 1 only.
void KopfstellenstatusDlg::OnCancel() { PollHeadEndStatus(); }

CLabel& KopfstellenstatusDlg::StatusLabel(int row) const { return Get<CLabel>(kRowStatusIds[row]); }
CLabel& KopfstellenstatusDlg::TemperatureLabel(int row) const { return Get<CLabel>(kRowTemperatureIds[row]); }

void KopfstellenstatusDlg::StartTimer(int ms) {
    SetTimer(TiPeriodicRead, ms);
    timerPeriod_ = ms;
}

void KopfstellenstatusDlg::StopTimer() {
    KillTimer(TiPeriodicRead);
    timerPeriod_ = 0;
}

// Only relabels and empties the rows, because the old results belong to other devices. The new
// kind is read at the next poll.
void KopfstellenstatusDlg::SelectKind(int kind) {
    m_kind = kind;
    SetItemText(IDC_STATUS_GROUP, kind == 0 ? QStringLiteral("Grundeinheiten") : QStringLiteral("SAT-ZF-Vorverteiler"));
    const QString header = kind == 0 ? QString::fromUtf8(kUnitTemperatureHeader) : QStringLiteral("Temperatur");
    SetItemText(IDC_STATUS_TEMP_HEADER_LEFT, header);
    SetItemText(IDC_STATUS_TEMP_HEADER_RIGHT, header);
    ClearStatusRows();
}

void KopfstellenstatusDlg::ClearStatusRows() {
    for (int row = 0; row < kStatusRows; ++row) ClearRow(row);
    if (Widget()) Widget()->repaint();
}

void KopfstellenstatusDlg::ClearRow(int row) {
    for (CLabel* l : {&StatusLabel(row), &TemperatureLabel(row)}) {
        l->SetText(QString());
        l->SetBackgroundColor(kStatusGrey);
    }
    EnableItem(kRowDetailsIds[row], false);
}

int KopfstellenstatusDlg::RowCount() const {
    return m_kind == 1 ? g_project.U8(ProjectBlock::kSatIfFieldCount) : g_project.I32(ProjectBlock::kUnitCount);
}

// Windows progress bars wrap to the start when a step passes the end.
void KopfstellenstatusDlg::StepProgress() {
    progress_ += step_;
    if (progress_ > 100) progress_ %= 100;
    Progress(IDC_STATUS_PROGRESS).SetPos(progress_);
}

// polling_ spans the whole pass, question box included, so that OnTimer cannot start a second poll
// inside this one.
int KopfstellenstatusDlg::PollHeadEndStatus() {
    const int units = g_project.I32(ProjectBlock::kUnitCount);
    if (units < 1) return 0;
    polling_ = true;
    const int result = PollRows(units);
    polling_ = false;
    return result;
}

// Walks all rows whatever the count; those beyond it pass as read without a bus command. A failed
// status skips that row's temperature, yet the pass still counts as completed if the user goes on
// and reaches the end.
int KopfstellenstatusDlg::PollRows(int units) {
    progress_ = 0;
    Progress(IDC_STATUS_PROGRESS).SetPos(0);
    // Two steps per unit, one for each read, rounded down: 3 units give 100 / 6 = 16. The caller's
    // check for at least one unit keeps the divisor above zero.
    step_ = 100 / (2 * units);
    int completed = 1;
    for (int row = 0; row < kStatusRows; ++row) {
        if (ReadRowStatus(row, StatusLabel(row), kRowDetailsIds[row])) {
            ReadRowTemperature(row, TemperatureLabel(row));
            continue;
        }
        // A row that could not be read must not go on showing the state of an earlier poll.
        ClearRow(row);
        if (!AskContinueAfterReadError(row)) {
            completed = 0;
            break;
        }
    }
    // Whether the poll ran through or ended early, no bar stays half full.
    if (Widget()) Widget()->repaint();
    progress_ = 0;
    Progress(IDC_STATUS_PROGRESS).SetPos(0);
    SetItemText(IDC_STATUS_PROGRESS_TEXT, QString());
    return completed;
}

// A row with an answer reaches the common painting at the end. An external unit, or one whose
// cards all stay silent, leaves earlier with 1, so it raises no read-error question.
int KopfstellenstatusDlg::ReadRowStatus(int row, CLabel& status, int detailsId) {
    if (row >= RowCount()) return 1;
    StepProgress();
    if (m_kind == 0) SetItemText(IDC_STATUS_PROGRESS_TEXT, QStringLiteral("%1. Grundeinheit wird gelesen...").arg(row + 1));
    std::memset(m_answer, 0, sizeof m_answer);
    uint8_t error = 0;
    if (m_kind == 1) {
        if (!ReadFieldStatus(row)) return 0;
        // The raw status byte is the error value, so a single set bit such as 0x02 (supply B)
        // makes an error row.
        error = g_satIfStatus[row];
    } else {
        const int r = ReadUnitStatus(row, status, detailsId, error);
        if (r < 0) return 0;
        if (r == 0) return 1;
    }
    EnableItem(detailsId, error != 0);
    PaintStatus(status, error == 0 ? StatusLook::Ok : StatusLook::Error, error == 0 ? kOkText : kErrorText);
    return 1;
}

// Both commands fill the same buffer, so the configuration byte is stored before the second one
// overwrites it. If the second fails, the configuration is already new while g_satIfStatus keeps
// its earlier value.
bool KopfstellenstatusDlg::ReadFieldStatus(int row) {
    SatIfFieldRecord& field = g_satIfFields[row];
    const int address = field.U8(SatIfFieldRecord::kBusAddress);
    if (BusTransact(this, CmdReadSupplyConfig, row, 0, m_answer, address, sizeof m_answer) != ResOk) return false;
    field.SetU8(SatIfFieldRecord::kConfig, m_answer[0]);
    // The status byte must be in the answer: the zero an answer without it
    // leaves would read "no error".
    if (BusTransact(this, CmdReadUnitStatus, 0, 1, m_answer, address, sizeof m_answer) != ResOk) return false;
    g_satIfStatus[row] = m_answer[0];
    return true;
}

// Units with a common status answer fail as a whole when a command fails; five-slot and twin units
// are asked card by card and may have silent cards. Both ways only fill the store, and
// UnitErrorValue judges it last.
int KopfstellenstatusDlg::ReadUnitStatus(int row, CLabel& status, int detailsId, uint8_t& error) {
    const int address = g_project.BusAddress(row);
    const int type = DeviceType(row);
    switch (type) {
    case kDeviceExternal:
        EnableItem(detailsId, false);
        PaintStatus(status, StatusLook::NotApplicable, QStringLiteral("n/a"));
        return 0;
    case kDevice16Input:
        if (BusTransact(this, CmdReadSupplyConfig, row, 0, m_answer, address, sizeof m_answer) != ResOk) return -1;
        // Used at once, because the status read after the fallthrough fills the same m_answer.
        ApplySupplyConfigAnswer(row, m_answer[0]);
        [[fallthrough]];
    case kDeviceEightSlot: case kDeviceOneSlot: {
        // An answer that ends before the bytes the row reads (two per slot,
        // and the unit byte 16 but on eight-slot units) is the row's read
        // error: the zeros it leaves would read "no error" for slots the
        // unit never reported.
        const int statusBytes = type == kDeviceEightSlot ? 2 * kSlotsPerUnit : 2 * kSlotsPerUnit + 1;
        if (BusTransact(this, CmdReadUnitStatus, 0, statusBytes, m_answer, address, sizeof m_answer) != ResOk)
            return -1;
        // Slot s owns bytes 2s and 2s + 1, channel A first: slot 3 takes bytes 6 and 7.
        for (int s = 0; s < kSlotsPerUnit; ++s) {
            StoreSlotStatusPair(row, s, m_answer[2 * s], m_answer[2 * s + 1]);
            // A failed table read leaves the table bytes as they stand.
            if (HasStatusTable(Card(row, s).U8(CardRecord::kCardType)))
                TransferConfigTable(this, row, s, TmRead, kTableStatus, TagStatus, 0, 0, nullptr, 0);
        }
        // Byte 16 is not demanded from an eight-slot unit, so a fixed zero is stored and no flags
        // of an earlier poll stay behind for UnitErrorValue.
        g_unitStatus[row].SetU8(UnitStatusRecord::kUnitStatusFlags, type == kDeviceEightSlot ? 0 : m_answer[16]);
        break;
    }
    case kDeviceFiveSlot: case kDeviceTwoSlotTwin: {
        // Stays false when no card answers. The row then keeps its present look and the stored
        // status is not judged again.
        bool answered = false;
        for (int s = 0; s < (type == kDeviceFiveSlot ? 5 : 2); ++s) {
            // Empty and left-out slots cost no bus command. A slot taken over by a spare card is
            // asked even if its stored type would skip it.
            const int cardType = Card(row, s).U8(CardRecord::kCardType);
            if (!FailedForSpare(row, s) && (cardtypes::monitoring::kNoCardInSlot.Has(cardType) || IsLeftOutOfStatus(cardType)))
                continue;
            // A card that does not answer is left out of the status.
            uint8_t card[32] = {};
            // The buffers start at zero for each slot, so nothing of the previous card is carried
            // over. A card is stored only when both commands succeed.
            uint8_t cardStatus[8] = {};
            if (BusTransact(this, CmdReadCardCopy, row, s, card, address, sizeof card) != ResOk) continue;
            if (BusTransact(this, CmdReadCardStatus, row, s, cardStatus, address, sizeof cardStatus) != ResOk) continue;
            answered = true;
            StoreCardCopyStatus(row, s, card, cardStatus);
        }
        if (!answered) return 0;
        break;
    }
    default:
        return 0;
    }
    error = UnitErrorValue(row);
    return 1;
}

// Returns 1 in every case: a failed temperature read shows in the label and neither stops the poll
// nor asks the user. Unit types not listed below keep their label as it is.
int KopfstellenstatusDlg::ReadRowTemperature(int row, CLabel& temperature) {
    StepProgress();
    std::memset(m_answer, 0, sizeof m_answer);
    if (row >= RowCount()) return 1;
    int address = 0;
    bool bothSensors = true;
    if (m_kind == 1) {
        address = g_satIfFields[row].U8(SatIfFieldRecord::kBusAddress);
        // The bit comes from the configuration ReadFieldStatus stored in this pass. With 41 in
        // answer byte 0 and 47 in byte 2, the row shows 47 if it is set and 41 if it is clear.
        bothSensors = (g_satIfFields[row].U8(SatIfFieldRecord::kConfig) & 0x04) != 0;
    } else {
        const int type = DeviceType(row);
        if (type != kDevice16Input && type != kDeviceEightSlot && type != kDeviceOneSlot) return 1;
        address = g_project.BusAddress(row);
    }
    if (BusTransact(this, CmdReadTemperature, 0, 0, m_answer, address, sizeof m_answer) != ResOk) {
        PaintTemperatureFailure(temperature);
    } else {
        m_lastTemperature = static_cast<uint8_t>(AnswerTemperature(m_answer, bothSensors));
        PaintTemperature(temperature, m_lastTemperature);
    }
    if (Widget()) Widget()->repaint();
    return 1;
}

int KopfstellenstatusDlg::AskContinueAfterReadError(int row) {
    // The last row of the kind shown ends the poll without a question.
    if (row + 1 >= RowCount()) return 0;
    if (ui::MessageBox(this, QStringLiteral("Fehler beim Auslesen der %1. Einheit!\n\nFunktion weiter ausführen?").arg(row + 1),
                       QStringLiteral("Kommunikationsfehler!"), ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES)
        return 1;
    return 0;
}

// The timer is off while the modal dialog is open, so no timed poll changes the stored status it
// shows. Focus moves to the refresh button, as the next poll may disable the Details button just
// used.
void KopfstellenstatusDlg::OpenStatusDetails(int rowNumber) {
    StopTimer();
    RunStatusDetailDialog(this, m_kind, rowNumber);
    if (ui::Control* refresh = Item(IDC_STATUS_REFRESH)) refresh->SetFocus();
    StartTimer(kAfterDetailsMs);
}

void KopfstellenstatusDlg::OnTimer(int timerId) {
    if (timerId != TiPeriodicRead) return ui::Dialog::OnTimer(timerId);
    // A tick while a box of a running poll or exchange is open leaves it to finish first.
    if (polling_ || BusTransactionRunning()) return;
    // Stopped before the poll, so the next period counts from its end however long the bus takes.
    // With the automatic box unticked the timer is simply started again without a poll.
    StopTimer();
    UpdateData(true);
    // A poll that ends early leaves the timer off until the next Details dialog.
    if (!m_automatic || PollHeadEndStatus()) StartTimer(kPollPeriodMs);
}
