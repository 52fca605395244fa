/*
 * Edits the time reference and the switching times in g_busController, one time partition at a
 * time. The combos are filled from candidate lists built once at opening; entry 0 means none, so
 * combo index n stands for candidate n - 1. ShowPartition brings a partition from the block to the
 * rows, and StorePartition checks the rows and writes them back before another partition is shown
 * or OK closes the dialog. Reading the clock and the repeated time test use the reference selected
 * in the combo, even before it is stored.
 */
#include "monitoring/ModemConfigZeitPatDlg.h"

#include <QFile>
#include <algorithm>

#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "model/Store.h"
#include "model/TypedClockTime.h"
#include "model/TypedNumber.h"
#include "monitoring/MonitoringIds.h"
#include "platform/sys/KeyState.h"
#include "platform/sys/LocalTime.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

namespace {

using B = ControllerFields;

// 20 seconds between two readings of the time test.
constexpr uint32_t kTimeTestPeriodMs = 20000;

ui::DialogTemplate BuildTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_MODEM_CONFIG_ZEITPAT;
    t.caption = QStringLiteral("Zeitpartagierung");
    t.cx = 340;
    t.cy = 282;
    auto& c = t.controls;
    c.push_back({IDC_ZEITPAT_REFERENCE_GROUP, ui::Kind::GroupBox, QStringLiteral("Kanal zum Auslesen der Zeitinformation"),
                 7, 5, 326, 82, 0, 0});
    c.push_back({IDC_ZEITPAT_REFERENCE_TEXT, ui::Kind::Label,
                 QStringLiteral("Als Zeitreferenz eignen sich analoge Twin-Receiver mit auswertbarem Videotext-Signal "
                                "oder Karten der DVB-Serie."),
                 15, 16, 310, 18, 0, 0});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("Zeitreferenz:"), 15, 40, 55, 10, 0, 0});
    c.push_back({IDC_ZEITPAT_REFERENCE, ui::Kind::Combo, QString(), 72, 38, 150, 150, ui::S_DROPLIST, 0});
    c.push_back({IDC_ZEITPAT_REFERENCE_INFO, ui::Kind::Label, QString(), 228, 40, 100, 10, 0, 0});
    c.push_back({IDC_ZEITPAT_READ_CLOCK, ui::Kind::Button, QStringLiteral("Uhrzeit auslesen"), 15, 60, 70, 14, 0, 0});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("Uhrzeit:"), 92, 63, 32, 10, 0, 0});
    c.push_back({IDC_ZEITPAT_CLOCK, ui::Kind::Edit, QString(), 126, 61, 40, 12, ui::S_READONLY, 0});
    // Starts hidden; ReadClock shows it once a card delivers a date.
    c.push_back({IDC_ZEITPAT_DATE, ui::Kind::Edit, QString(), 170, 61, 50, 12, ui::S_READONLY | ui::S_HIDDEN, 0});
    c.push_back({IDC_ZEITPAT_TIME_TEST, ui::Kind::Button, QStringLiteral("Uhrzeittest"), 258, 60, 70, 14, 0, 0});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("Bearbeitung der "), 15, 97, 62, 10, 0, 0});
    c.push_back({IDC_ZEITPAT_PARTITION, ui::Kind::Combo, QString(), 80, 95, 100, 150, ui::S_DROPLIST, 0});
    c.push_back({IDC_ZEITPAT_GROUP, ui::Kind::GroupBox, QString(), 7, 113, 326, 142, 0, 0});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("Uhrzeit"), 15, 124, 40, 10, 0, 0});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("Kanal - Programmname"), 60, 124, 130, 10, 0, 0});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("Steckplatzinformationen"), 205, 124, 120, 10, 0, 0});
    // Each row takes its three ids from a first id plus r, so each id range needs kSwitchingTimes
    // consecutive values. Rows are 19 units apart: row 2 is at 137 + 38 = 175.
    for (int r = 0; r < B::kSwitchingTimes; ++r) {
        const int y = 137 + 19 * r;
        c.push_back({IDC_ZEITPAT_TIME_FIRST + r, ui::Kind::Edit, QString(), 15, y, 38, 12, 0, 5});
        c.push_back({IDC_ZEITPAT_CARD_FIRST + r, ui::Kind::Combo, QString(), 60, y, 140, 150, ui::S_DROPLIST, 0});
        c.push_back({IDC_ZEITPAT_INFO_FIRST + r, ui::Kind::Label, QString(), 205, y + 2, 120, 10, 0, 0});
    }
    c.push_back({ui::IDOK, ui::Kind::Button, QStringLiteral("&Schließen"), 263, 262, 70, 14, ui::S_DEFAULT, 0});
    return t;
}

int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_MODEM_CONFIG_ZEITPAT, &BuildTemplate);
    return IDD_MODEM_CONFIG_ZEITPAT;
}

// The combo index of the entry with this unit address and slot byte; 0 ("keine", "unbelegt") when none.
int IndexOf(const std::vector<SwitchingCandidate>& list, uint8_t address, uint8_t slotByte) {
    // A match at position 2 returns 3, because the combo's fixed entry comes first. With
    // duplicates the first match wins.
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].address == address && list[i].slotByte == slotByte) return int(i) + 1;
    return 0;
}

}  // namespace

ModemConfigZeitPatDlg::ModemConfigZeitPatDlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {
    On(IDC_ZEITPAT_REFERENCE, ui::Notify::SelChange, &ModemConfigZeitPatDlg::OnReferenceChanged);
    On(IDC_ZEITPAT_PARTITION, ui::Notify::SelChange, &ModemConfigZeitPatDlg::OnPartitionChanged);
    // Wrapped in a lambda because ReadClock returns a result, which the time test needs and the
    // button does not.
    On(IDC_ZEITPAT_READ_CLOCK, ui::Notify::Clicked, [this] { ReadClock(); });
    On(IDC_ZEITPAT_TIME_TEST, ui::Notify::Clicked, &ModemConfigZeitPatDlg::RunTimeTest);
    // The row number is captured by value, since the handler runs long after the loop has ended.
    for (int r = 0; r < B::kSwitchingTimes; ++r)
        On(IDC_ZEITPAT_CARD_FIRST + r, ui::Notify::SelChange, [this, r] { OnSwitchingChanged(r); });
}

bool ModemConfigZeitPatDlg::OnInitDialog() {
    m_opening = g_busController;
    // Built before the combos are filled and left unchanged afterwards: both the selections and
    // the pointer from ReferenceChoice refer to positions in these lists.
    m_lists = BuildCandidateLists();
    ShowItem(IDC_ZEITPAT_TIME_TEST, g_traceFrames != 0);

    ui::ComboBox& reference = Combo(IDC_ZEITPAT_REFERENCE);
    reference.AddString(QStringLiteral("keine"));
    for (const SwitchingCandidate& c : m_lists.reference) reference.AddString(CandidateText(c));
    // A stored reference that is not in the list selects "keine", and the next StorePartition then
    // writes zeros for it.
    reference.SetCurSel(IndexOf(m_lists.reference, g_busController.U8(B::kTimeReferenceAddress),
                                g_busController.U8(B::kTimeReferenceSlot)));
    ShowReferenceInfo();

    for (int r = 0; r < B::kSwitchingTimes; ++r) {
        // A switching time is hours and minutes; the store reads digits only.
        EditItem(IDC_ZEITPAT_TIME_FIRST + r).SetInputRule(ui::IR_COLON, kClockTimeChars);
        ui::ComboBox& row = Combo(IDC_ZEITPAT_CARD_FIRST + r);
        row.AddString(QStringLiteral("unbelegt"));
        for (const SwitchingCandidate& c : m_lists.switching) row.AddString(CandidateText(c));
    }
    ui::ComboBox& partition = Combo(IDC_ZEITPAT_PARTITION);
    for (int p = 1; p <= B::kTimePartitionCount; ++p) partition.AddString(QStringLiteral("%1. Zeitpartagierung").arg(p));
    partition.SetCurSel(0);
    m_partition = 0;
    ShowPartition();
    return true;
}

// Null stands for "keine" as well as for no selection. The pointer leads into m_lists, so it lasts
// only as long as that list is left alone.
const SwitchingCandidate* ModemConfigZeitPatDlg::ReferenceChoice() const {
    const int sel = Combo(IDC_ZEITPAT_REFERENCE).GetCurSel();
    return sel >= 1 && size_t(sel) <= m_lists.reference.size() ? &m_lists.reference[size_t(sel) - 1] : nullptr;
}

void ModemConfigZeitPatDlg::ShowReferenceInfo() {
    const SwitchingCandidate* c = ReferenceChoice();
    SetItemText(IDC_ZEITPAT_REFERENCE_INFO, c ? SlotInfoText(c->address, c->slotByte, true) : QString());
}

void ModemConfigZeitPatDlg::OnReferenceChanged() { ShowReferenceInfo(); }

// Adjusts the row's time field and slot text to the new choice without writing to the block; that
// is left to StorePartition.
void ModemConfigZeitPatDlg::OnSwitchingChanged(int row) {
    const int sel = Combo(IDC_ZEITPAT_CARD_FIRST + row).GetCurSel();
    const bool used = sel >= 1 && size_t(sel) <= m_lists.switching.size();
    const int time = IDC_ZEITPAT_TIME_FIRST + row;
    EnableItem(time, used);
    // This asks what the block holds, not what the combo shows. In a row unused there, choosing a
    // card shows the time for 0 minutes and going back to "unbelegt" empties the field again, as
    // long as the user has not typed in it.
    const bool inUse = g_busController.U8(B::SwitchingTime(m_partition, row)) != 0;
    const bool untouched = ShowsProgramText(this, time);
    if (used && !inUse && untouched && GetItemText(time).isEmpty()) {
        // A row that had no time is stored at 0:00 until one is typed: it
        // shows so.
        SetItemText(time, SwitchingTimeText(0));
    } else if (!used && !inUse && untouched) {
        SetItemText(time, QString());   // back as the row was shown
    } else if (!used && !GetItemText(time).isEmpty()) {
        // Emptying a time the row showed answers the user's "unbelegt": when
        // a card is chosen again, the empty field is read as typed, so the
        // time it no longer shows is not stored behind the user's back.
        ui::SetAnswerText(*this, time, QString());
    }
    const SwitchingCandidate* c = used ? &m_lists.switching[size_t(sel) - 1] : nullptr;
    SetItemText(IDC_ZEITPAT_INFO_FIRST + row, c ? SlotInfoText(c->address, c->slotByte, false) : QString());
}

void ModemConfigZeitPatDlg::OnPartitionChanged() {
    // A refused time keeps its partition in front.
    if (!StorePartition()) {
        // The combo has already moved on, so it is set back to the partition whose rows are still
        // on screen.
        Combo(IDC_ZEITPAT_PARTITION).SetCurSel(m_partition);
        return;
    }
    // Changed only after the store, because StorePartition writes to m_partition: the rows belong
    // to the old partition while the combo already names the new one. No selection falls back to
    // the first partition.
    m_partition = std::max(0, Combo(IDC_ZEITPAT_PARTITION).GetCurSel());
    ShowPartition();
}

void ModemConfigZeitPatDlg::ShowPartition() {
    SetItemText(IDC_ZEITPAT_GROUP, QStringLiteral("Schaltzeiten der %1. Zeitpartagierung").arg(m_partition + 1));
    for (int r = 0; r < B::kSwitchingTimes; ++r) {
        // An entry has four bytes: unit address, slot byte and a 16-bit time in minutes of the
        // day, so 6:30 is 390. Address 0 marks the row as unused.
        const size_t at = B::SwitchingTime(m_partition, r);
        const uint8_t address = g_busController.U8(at), slotByte = g_busController.U8(at + 1);
        const int time = IDC_ZEITPAT_TIME_FIRST + r;
        const int index = address == 0 ? 0 : IndexOf(m_lists.switching, address, slotByte);
        Combo(IDC_ZEITPAT_CARD_FIRST + r).SetCurSel(index);
        // Follows the stored address, not the combo index: a card missing from the list selects
        // "unbelegt" while its time stays enabled and visible.
        EnableItem(time, address != 0);
        SetItemText(time, address == 0 ? QString() : SwitchingTimeText(g_busController.U16(at + 2)));
        // A card that left the list still shows where the stored time switches.
        SetItemText(IDC_ZEITPAT_INFO_FIRST + r, address == 0 ? QString() : SlotInfoText(address, slotByte, false));
    }
}

// Returns false only when a time is refused; callers must then keep the partition on screen. The
// first pass collects the minutes and the second writes them.
bool ModemConfigZeitPatDlg::StorePartition() {
    // Every used row's time is read before anything is written: a refusal
    // stores nothing of the partition.
    int minutes[B::kSwitchingTimes] = {};
    for (int r = 0; r < B::kSwitchingTimes; ++r) {
        const int sel = Combo(IDC_ZEITPAT_CARD_FIRST + r).GetCurSel();
        // Rows without a card are skipped, so text left in their time field cannot cause a
        // refusal.
        if (sel < 1 || size_t(sel) > m_lists.switching.size()) continue;
        const int field = IDC_ZEITPAT_TIME_FIRST + r;
        const uint16_t stored = g_busController.U16(B::SwitchingTime(m_partition, r) + 2);
        const Typed<ClockTime> time = ReadClockTime(GetItemText(field));
        // A readable time is taken first. An unreadable one passes only if KeepsStoredValue allows
        // the stored minutes to stay; otherwise the refusal ends the store.
        if (time)
            minutes[r] = (*time).MinutesOfDay();
        else if (KeepsStoredValue(this, field))
            minutes[r] = stored;   // as shown from a file of an earlier version
        else
            return RefuseClockTime(this, field, time, QStringLiteral("Zeitpartagierung"));
    }
    // The reference belongs to no single partition, so it is written with each store, including
    // the one made when the user only changes partition.
    if (const SwitchingCandidate* c = ReferenceChoice()) {
        g_busController.SetU8(B::kTimeReferenceAddress, c->address);
        g_busController.SetU8(B::kTimeReferenceSlot, c->slotByte);
    } else {
        g_busController.SetU8(B::kTimeReferenceAddress, 0);
        g_busController.SetU8(B::kTimeReferenceSlot, 0);
    }
    for (int r = 0; r < B::kSwitchingTimes; ++r) {
        const size_t at = B::SwitchingTime(m_partition, r);
        const int sel = Combo(IDC_ZEITPAT_CARD_FIRST + r).GetCurSel();
        if (sel < 1 || size_t(sel) > m_lists.switching.size()) {
            // Clears all four bytes, so neither the slot nor the time of a removed entry remains.
            g_busController.Fill(at, 4, 0);
            continue;
        }
        const SwitchingCandidate& c = m_lists.switching[size_t(sel) - 1];
        g_busController.SetU8(at, c.address);
        g_busController.SetU8(at + 1, c.slotByte);
        g_busController.SetU16(at + 2, static_cast<uint16_t>(minutes[r]));
    }
    // Works on the whole partition, so it has to wait until the loop has written the last row.
    OrderPartition(g_busController, m_partition);
    // Looks at the whole block after this partition is in it. Without any partition in use the
    // reference just written is cleared again; generation 3 keeps it.
    if (g_busController.U8(B::kControllerGeneration) != 3 && NoPartitionInUse(g_busController)) {
        g_busController.SetU8(B::kTimeReferenceAddress, 0);
        g_busController.SetU8(B::kTimeReferenceSlot, 0);
    }
    return true;
}

void ModemConfigZeitPatDlg::OnOK() {
    // A refused time leaves the dialog open with nothing of this partition stored.
    if (!StorePartition()) return;
    MarkModifiedIfChanged(m_opening);
    EndDialog(ui::IDOK);
}

// The rows on screen are dropped, but partitions stored while switching between them remain in the
// block, so the comparison is needed here too.
void ModemConfigZeitPatDlg::OnCancel() {
    MarkModifiedIfChanged(m_opening);
    EndDialog(ui::IDCANCEL);
}

// False means no reference is chosen or the transfer failed. A clock status other than 0 still
// returns true: the clock field shows the text for that status and the date field stays as it was,
// so a time test carries on and logs it.
bool ModemConfigZeitPatDlg::ReadClock() {
    const SwitchingCandidate* c = ReferenceChoice();
    if (!c) return false;
    // The low four bits of the slot byte count from 1 and the call takes them from 0: 0x23 gives 3
    // and passes 2. The card clock globals are read only after this has succeeded.
    if (!TransferCardParameters(this, 162, c->unit, (c->slotByte & 0x0F) - 1, 0)) return false;
    SetItemText(IDC_ZEITPAT_CLOCK, CardClockText(g_cardClockStatus, g_cardClockTime));
    if (g_cardClockStatus == 0) {
        // A date of 0 means none was delivered, so the field is hidden rather than filled.
        ShowItem(IDC_ZEITPAT_DATE, g_cardClockDate != 0);
        if (g_cardClockDate != 0) SetItemText(IDC_ZEITPAT_DATE, CardDateText(g_cardClockDate));
    }
    return true;
}

// Logs the reference's clock against the local time, a line per reading, until a reading or a
// write fails or the key is held. It does nothing without a reference. The file closes when the
// method returns, whichever way it ends.
void ModemConfigZeitPatDlg::RunTimeTest() {
    if (!ReferenceChoice()) return;
    ui::FileDialogRequest req;
    req.save = true;
    req.filter = QStringLiteral("Zeit-Test (*.tst)|*.tst||");
    req.defaultExt = QStringLiteral("tst");
    req.initialDir = sys::ProgramDir();
    req.fileName = QStringLiteral("*.tst");
    // The dialog puts the chosen name into req, replacing the "*.tst" preset; cancelling ends the
    // test before a file is created.
    if (!ui::desktop().FileDialog(this, req)) return;

    QFile file(req.fileName);
    auto refused = [this] {
        ui::MessageBox(this,
                       QStringLiteral("Datei kann nicht geschrieben werden!\n\nMöglicherweise ist die Datei "
                                      "schreibgeschützt!"),
                       QStringLiteral("Dateifehler!"), ui::MB_OK | ui::MB_ICONWARNING);
    };
    // Truncates, so choosing an existing file discards its earlier readings.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        refused();
        return;
    }
    // Each line reaches the disk before the next wait, so a test that ends
    // any way keeps every reading; holding A ends the test as it ends a wait.
    while (ReadClock()) {
        const QByteArray line = TimeTestLine(sys::LocalNow(), GetItemText(IDC_ZEITPAT_CLOCK));
        // A short write counts as a failure just like a failed flush, and either one ends the test
        // with the message.
        if (file.write(line) != line.size() || !file.flush()) {
            refused();
            return;
        }
        WaitWithAbort(kTimeTestPeriodMs);
        // Checked after the wait, so the key must still be down when WaitWithAbort returns;
        // otherwise the next reading follows.
        if (sys::IsKeyHeld('A')) return;
    }
}
