/*
 * Reads the service lists of ticked transponders from the cards and collects them as grid rows,
 * which are then merged into the pool handed in by the opener. The transponder list is built on
 * opening; the tree follows at the first timer tick or when reading starts. For each transponder a
 * read takes card identity, input status and service list, then adds rows. Lists pass through the
 * shared g_inputServices[0], so rows must be taken before the next read on that input. By index,
 * items_, ticks_ and transponders_ belong together once the tree is filled, as do rows_ and
 * shaded_.
 */
#include "network/LCN_ImportDlg.h"

#include "bus/BusTransact.h"
#include "bus/CardFunctions.h"
#include "bus/CardLevels.h"
#include "bus/ConfigTable.h"
#include "bus/ConfigTableFields.h"
#include "bus/OnlineRecords.h"
#include "model/OutputChannels.h"
#include "model/Store.h"
#include "model/typerules/Network.h"
#include "network/LcnRows.h"
#include "network/NitGrid.h"
#include "network/TransponderList.h"
#include "planning/TimerId.h"
#include "platform/sys/Clock.h"
#include "platform/sys/CodePage.h"
#include "resources/LcnDialogResources.h"
#include "shell/controls/CLabel.h"
#include "shell/controls/CMSFlexGrid.h"
#include "shell/controls/CTreeCtrlColor.h"

#include <QColor>
#include <algorithm>
#include <cstring>

namespace {

namespace tr = cardtypes::network;

constexpr int kColumns = 5;
constexpr int kNameCells = 32;             // of a service name in the import grid
constexpr int kServiceListPiece = 100;
constexpr int kListHead = 8;               // total, flag, TS-ID, ON-ID, count
constexpr uint8_t kListValid = 0x01;
constexpr uint8_t kNewerCardSoftware = 0x14;
constexpr uint32_t kRetryMs = 1000;
constexpr uint32_t kGiveUpMs = 5000;
constexpr QRgb kShaded = 0xF0F0F0;

// Called in the constructor's initialiser list, so the template is registered before ui::Dialog
// gets its id.
int RegisteredTemplate() {
    res::RegisterLcnImportTemplate();
    return IDD_LCN_IMPORT;
}

// The three stream type sets do not overlap, so one stream counts for one kind at most. They
// matter only for services whose own type is 0.
bool IsHdVideo(int t) { return t == 0x19 || t == 0x1A || t == 0x1B; }
bool IsSdVideo(int t) { return t == 0x01 || t == 0x02; }
bool IsAudio(int t) { return t == 0x03 || t == 0x04 || t == 0x0F || t == 0x11 || t == 0x81; }

// 100 becomes "0064" in hexadecimal display and "100" in decimal. Rows hold this text and not the
// number, so IDs compare correctly only when both were made in the same display mode.
QString IdText(uint16_t id) { return g_lcnHexDisplay ? QString::asprintf("%.4X", id) : QString::number(id); }

// The unit index of a bus address among the project's units; -1 for none.
int UnitOfAddress(uint8_t address) {
    // The clamp keeps the loop within kMaxUnits whatever count the project holds.
    const int units = std::clamp(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits);
    for (int u = 0; u < units; ++u)
        if (g_project.BusAddress(u) == address) return u;
    return -1;
}

// Drops 0x00-0x1F and 0x80-0x9F, which are control codes in broadcast service names and not
// characters to show.
bool KeptNameByte(uint8_t ch) { return ch >= 0x20 && !(ch >= 0x80 && ch <= 0x9F); }

// The list as read into the table: at most 128 services kept, 129 for
// more; a service that does not lie whole inside the list ends it.
void StoreServiceList(const std::vector<uint8_t>& list, InputServiceTable& t) {
    // Sets the whole flag byte, so the other bits are cleared as well. The caller must pass at
    // least kListHead bytes, since the head is read here without a check.
    t.flags = kListValid;
    t.tsId = uint16_t(list[3] << 8 | list[4]);
    t.onId = uint16_t(list[5] << 8 | list[6]);
    const int announced = list[7];
    size_t pos = kListHead;
    int complete = 0;
    // An entry is service ID (2 bytes), type (1), name length (1) and the name. With a 5-byte name
    // the first entry fills bytes 8 to 16 and the next starts at 17. Both length checks come
    // before the bytes they cover are read.
    for (int s = 0; s < announced; ++s) {
        if (pos + 4 > list.size()) break;
        const size_t nameLength = list[pos + 3];
        if (pos + 4 + nameLength > list.size()) break;
        // Services past the limit are still counted, though not stored; the count is what later
        // tells a full table from one with more services than fit.
        if (complete < InputServiceTable::kMaxServices) {
            InputServiceEntry& e = t.services[complete];
            e = InputServiceEntry();
            e.serviceId = uint16_t(list[pos] << 8 | list[pos + 1]);
            e.serviceType = list[pos + 2];
            int kept = 0;
            for (size_t k = 0; k < nameLength; ++k) {
                const uint8_t ch = list[pos + 4 + k];
                // Bytes filtered out take no room: kept counts only what is stored, while pos
                // moves on by the announced name length.
                if (KeptNameByte(ch) && kept < InputServiceEntry::kMaxNameLength) e.name[kept++] = char(ch);
            }
        }
        ++complete;
        pos += 4 + nameLength;
    }
    t.serviceCount = complete > InputServiceTable::kMaxServices ? InputServiceTable::kMoreServices : complete;
}

}  // namespace

// --- Functions ------------------------------------------------------------------------------

std::vector<LcnTransponderRow> BuildLcnTransponderRows() {
    std::vector<LcnTransponderRow> rows;
    // Rows come from two sources: the named output channels, then the extra outputs C and D of the
    // cards that have them. Channels without a name are left out, as the tree would have nothing
    // to show for them.
    for (int i = 0; i < OutputChannelCount(); ++i) {
        const OutputChannelEntry& e = g_outputChannels[i];
        const std::string_view name = e.Ansi(OutputChannelEntry::kName);
        if (name.empty()) continue;
        rows.push_back({QByteArray(name.data(), qsizetype(name.size())), e.U8(OutputChannelEntry::kBusAddress),
                        e.U8(OutputChannelEntry::kOutputCode), e.U8(OutputChannelEntry::kCardType)});
    }
    for (int unit = 0; unit < kMaxUnits; ++unit) {
        for (int slot = 0; slot < kSlotsPerUnit; ++slot) {
            const uint8_t type = Card(unit, slot).U8(CardRecord::kCardType);
            if (!tr::kLcnOutputsCDListed.Has(type)) continue;
            const CardStreamRecord& stream = CardStream(unit, slot);
            // Outputs count from 0 here, so 2 and 3 are C and D. Each is listed only if it is
            // switched on and named.
            for (int output : {2, 3}) {
                const std::string_view name = stream.Ansi(CardStreamRecord::OutputName(output));
                if (!ExtraOutputOn(stream, output) || name.empty()) continue;
                // The low four bits hold the slot counted from 1, which OnReadLcnInfo turns back
                // into an index; output D differs from C by the channel B bit.
                const uint8_t code = uint8_t((slot + 1) | kSlotCodeOutputsCD | (output == 3 ? kSlotCodeChannelB : 0));
                rows.push_back({QByteArray(name.data(), qsizetype(name.size())), g_project.BusAddress(unit), code, type});
            }
        }
    }
    // Compares the raw name bytes, so capitals come before small letters and umlauts after both.
    // Being stable, the sort leaves equal names in the order they were collected.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LcnTransponderRow& a, const LcnTransponderRow& b) { return a.name < b.name; });
    return rows;
}

bool ServiceListReadable(int t) { return tr::kLcnServiceListReadable.Has(t); }

// The top two bits select the input, and not in counting order: 0x80 is input 2 and 0x40 is input
// 3. A slot code of 0x83 thus means input 2 of the card in slot 3.
int InputOfSlotCode(uint8_t slotCode) {
    switch (slotCode & 0xC0) {
    case 0x00: return 1;
    case 0x80: return 2;
    case 0x40: return 3;
    default: return 4;
    }
}

// An empty result means the service is neither television nor radio, and AddServiceRows leaves it
// out. A known service type decides alone; the streams are looked at only for type 0.
QString LcnTypeOfService(const InputServiceEntry& s) {
    const int t = s.serviceType;
    if (t == 1 || (t >= 22 && t <= 24) || t == 211) return QStringLiteral("SD-TV");
    if (t == 2 || t == 10) return QStringLiteral("Radio");
    if (t >= 25 && t <= 31) return QStringLiteral("HD-TV");
    if (t != 0) return QString();
    // The first video stream settles the type, while audio is only remembered until all streams
    // are seen. Streams 0x03 and 0x1B therefore give "HD-TV", and 0x03 alone gives "Radio".
    const int streams = std::clamp(s.streamCount, 0, InputServiceEntry::kMaxStreams);
    bool audio = false;
    for (int k = 0; k < streams; ++k) {
        const int st = s.streams[k].streamType;
        if (IsHdVideo(st)) return QStringLiteral("HD-TV");
        if (IsSdVideo(st)) return QStringLiteral("SD-TV");
        audio = audio || IsAudio(st);
    }
    return audio ? QStringLiteral("Radio") : QString();
}

// Fetches the list in pieces and stores it only when all have arrived. A bus error is returned at
// once and leaves the table as it was. A list that is not valid yet returns ResOk with the valid
// flag cleared, which makes ReadInputServices try again.
int ReadServiceList(ui::Window* owner, int unit, int slot, int input) {
    InputServiceTable& t = g_inputServices[0][input - 1];
    std::vector<uint8_t> list;
    size_t size = kListHead;   // until the first piece tells the whole size
    for (size_t offset = 0; offset < size; offset += kServiceListPiece) {
        const int r = CardFunctionRequest(CfReadServiceList).U8(input).U16(int(offset)).Send(owner, unit, slot);
        if (r != ResOk) return r;
        // The answer counts one byte more than the list data, which starts at answer byte 2. The
        // clamp turns an empty answer into 0 instead of -1.
        const int delivered = std::clamp(AnswerCount() - 1, 0, kServiceListPiece);
        if (offset == 0) {
            // Answer byte 4 is list byte 2, the flag, so at least three data bytes are needed
            // before it may be tested.
            if (delivered < 3 || !(AnswerByte(4) & kListValid)) {
                t.flags &= uint8_t(~kListValid);
                return ResOk;
            }
            // The whole list is its total (bytes 0-1) and the three bytes before it counts from.
            size = size_t(AnswerWord(2)) + 3;
            // StoreServiceList reads the full head, so a shorter list must not reach it.
            if (size < kListHead) {
                t.flags &= uint8_t(~kListValid);
                return ResOk;
            }
            list.assign(size, 0);
        }
        // The last piece is cut to what is left: a total of 247 gives a size of 250, read at
        // offsets 0, 100 and 200, with 50 bytes taken from the third answer.
        const size_t take = std::min({size_t(delivered), size - offset, size_t(kServiceListPiece)});
        for (size_t k = 0; k < take; ++k) list[offset + k] = AnswerByte(2 + int(k));
    }
    StoreServiceList(list, t);
    return ResOk;
}

// --- Dialog ---------------------------------------------------------------------------------

LCN_ImportDlg::LCN_ImportDlg(ui::Window* owner) : ui::Dialog(RegisteredTemplate(), owner) {
    On(IDC_LCNIMP_READ, ui::Notify::Clicked, &LCN_ImportDlg::OnReadLcnInfo);
    On(IDC_LCNIMP_TREE, ui::Notify::CheckChange, &LCN_ImportDlg::OnTreeCheckChange);
}

CMSFlexGrid& LCN_ImportDlg::Grid() const { return Get<CMSFlexGrid>(IDC_LCNIMP_GRID); }

// 0 stands for no item, as it also does in clicked_ and CheckUnsupportedItem.
ui::TreeItem LCN_ImportDlg::ItemOf(size_t transponder) const {
    return transponder < items_.size() ? items_[transponder] : ui::TreeItem(0);
}

// The output channel table must be built before the transponder rows, which are read from it. The
// tree is only marked as pending here.
bool LCN_ImportDlg::OnInitDialog() {
    CTreeCtrlColor::Attach(*this, IDC_LCNIMP_TREE);
    CLabel::Attach(*this, IDC_LCNIMP_TRANSPONDER);
    CMSFlexGrid::Attach(*this, IDC_LCNIMP_GRID).SetWheelRows(kGridHeaderRows);
    BuildOutputChannelTable();
    transponders_ = BuildLcnTransponderRows();
    treePending_ = true;
    rows_.clear();
    shaded_.clear();
    shade_ = false;
    FillGrid();
    // This one timer serves both the delayed filling of the tree and the check of a newly ticked
    // item.
    SetTimer(TiCardRefresh, 200);
    return true;
}

// Clears treePending_ first, so the tree is filled once, whether the timer or the read button gets
// here first.
void LCN_ImportDlg::FillTree() {
    treePending_ = false;
    auto& tree = Get<CTreeCtrlColor>(IDC_LCNIMP_TREE);
    tree.DeleteAllItems();
    items_.clear();
    for (size_t i = 0; i < transponders_.size(); ++i) {
        const ui::TreeItem item = tree.InsertItem(sys::FromCp1252(transponders_[i].name.toStdString()));
        tree.SetItemData(item, intptr_t(i));
        if (ServiceListReadable(transponders_[i].cardType))
            tree.SetItemBold(item, true);
        else
            tree.SetItemColor(item, QColor(128, 128, 128));   // cannot be read
        items_.push_back(item);
    }
    // All ticks start as false, matching new items without a check mark; OnTreeCheckChange finds
    // changes by comparing against this copy.
    ticks_.assign(items_.size(), false);
}

// The notification does not say which item changed, so the check marks are compared with ticks_.
// The message for unsupported cards is left to OnTimer, outside the tree's own notification.
void LCN_ImportDlg::OnTreeCheckChange() {
    // The item whose tick changed is selected, and checked at the next tick.
    ui::TreeCtrl& tree = Tree(IDC_LCNIMP_TREE);
    for (size_t i = 0; i < items_.size(); ++i) {
        const bool now = tree.GetCheck(items_[i]);
        if (now == ticks_[i]) continue;
        ticks_[i] = now;
        tree.SelectItem(items_[i]);
        clicked_ = items_[i];
    }
}

// Takes the tick off again if the card cannot deliver a service list, and tells the user. Returns
// true only in that case; an unknown item, an unticked one or a readable card gives false.
bool LCN_ImportDlg::CheckUnsupportedItem(ui::TreeItem item) {
    ui::TreeCtrl& tree = Tree(IDC_LCNIMP_TREE);
    const auto it = std::find(items_.begin(), items_.end(), item);
    if (item == 0 || it == items_.end() || !tree.GetCheck(item)) return false;
    const size_t index = size_t(it - items_.begin());
    if (ServiceListReadable(transponders_[index].cardType)) return false;
    tree.SetCheck(item, false);
    // Keeps the copy equal to the tree, so a later notification does not take this item as changed
    // once more.
    ticks_[index] = false;
    ui::MessageBox(this,
                   QStringLiteral("Das Lesen der LCN-Informationen wird von der Einsteckkarte\ndie diesen Transponder "
                                  "umsetzt nicht unterstützt!"),
                   QStringLiteral("Information"));
    return true;
}

void LCN_ImportDlg::OnTimer(int timerId) {
    if (timerId != TiCardRefresh) return;
    if (treePending_) FillTree();
    if (clicked_ != 0) {
        const ui::TreeItem item = clicked_;
        // Cleared before the check, because that may open a message box; a timer tick arriving
        // meanwhile then finds nothing to do and opens no second one.
        clicked_ = 0;
        CheckUnsupportedItem(item);
    }
}

// Three empty strings clear the display, as at the end of a read.
void LCN_ImportDlg::SetProgressLabels(const QString& reading, const QString& name, const QString& place) {
    SetItemText(IDC_LCNIMP_READING, reading);
    auto& label = Get<CLabel>(IDC_LCNIMP_TRANSPONDER);
    label.SetBold(!name.isEmpty());
    label.SetText(name);
    SetItemText(IDC_LCNIMP_PLACE, place);
}

// Works through the ticked transponders in tree order. One that cannot be placed in the project is
// skipped, but a failed read ends the whole run; rows gathered up to then stay in the grid.
void LCN_ImportDlg::OnReadLcnInfo() {
    if (treePending_) FillTree();
    ui::TreeCtrl& tree = Tree(IDC_LCNIMP_TREE);
    bool any = false;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (!tree.GetCheck(items_[i])) continue;
        // Set before the unit is looked up, so the closing request to choose a transponder appears
        // only if nothing was ticked.
        any = true;
        const LcnTransponderRow& row = transponders_[i];
        const int unit = UnitOfAddress(row.busAddress);
        // Undoes the slot numbering from 1; a code with no slot gives -1 and is skipped below.
        const int slot = (row.slotCode & 0x0F) - 1;
        if (unit < 0 || slot < 0 || slot >= kSlotsPerUnit) continue;   // a transponder of no planned unit
        const int input = InputOfSlotCode(row.slotCode);
        const QString name = sys::FromCp1252(row.name.toStdString());
        SetProgressLabels(QStringLiteral("Lesen der LCN-Informationen von"), name,
                          QStringLiteral("(%1. Einheit - %2. Karte)").arg(unit + 1).arg(slot + 1));
        sys::Sleep(300);
        // The identity is read into the shared hardware information of the unit, and the version
        // test below relies on this fresh copy.
        uint8_t* identity = g_hardwareInfo[unit].At(HardwareInfo::CardEntry(slot));
        if (BusTransact(this, CmdReadCardIdentity, unit, slot, identity, g_project.BusAddress(unit),
                        int(HardwareInfo::kCardEntrySize)) != ResOk)
            break;
        // Newer card software answers the service request with types and languages.
        g_requestServiceDetails = identity[HardwareInfo::kCardVersion + 1] > kNewerCardSoftware;
        if (ReadInputServices(unit, slot, input, name) == 0) break;
        if (g_inputServices[0][input - 1].serviceCount > 0) AddServiceRows(input);
    }
    SetProgressLabels(QString(), QString(), QString());
    if (!any) ui::MessageBox(this, QStringLiteral("Bitte wählen Sie einen Transponder aus!"), QStringLiteral("Information"));
}

// Returns 0 when the run should stop (bus error or no signal) and 1 when the caller may go on. 1
// does not promise services; the caller looks at serviceCount for that.
int LCN_ImportDlg::ReadInputServices(int unit, int slot, int input, const QString& rowName) {
    const uint32_t start = sys::GetTickCount();
    InputServiceTable& t = g_inputServices[0][input - 1];
    const QString caption = QStringLiteral("Transponder \"%1\"").arg(rowName);
    const int type = Card(unit, slot).U8(CardRecord::kCardType);
    for (;;) {
        // Emptied before each attempt, so services of an earlier transponder on the same input
        // number cannot be taken for this one's.
        t = InputServiceTable();
        const int status = tr::kLcnInputStatusByCardStatus.Has(type)
                               ? ReadCardStatus(this, unit, slot, 0)
                               : TransferConfigTable(this, unit, slot, TmRead, kTableStatus, TagStatus, 0, 0, nullptr, 0);
        if (status != 0) return 0;
        // Each slot has four input status bytes in a row: slot index 2 with input 3 is at offset 4
        // * 2 + 3 - 1 = 10. The status must have been read just before, or this would test an old
        // signal state.
        if (g_unitStatus[unit].U8(UnitStatusRecord::kInputStatus + size_t(4 * slot + input - 1)) & configtable::kNoSignal) {
            t = InputServiceTable();
            ui::MessageBox(this, QStringLiteral("Kein Eingangssignal!"), caption, ui::MB_OK | ui::MB_ICONWARNING);
            return 0;
        }
        const int read = tr::kLcnServicesByCardFunction.Has(type)
                             ? ReadServiceList(this, unit, slot, input)
                             : TransferConfigTable(this, unit, slot, TmRead, kTableStatus, TagInputServices, 0, input,
                                                   nullptr, 0);
        if (read != 0) return 0;
        // Finished only if bit 0 is set, bit 1 is clear and the list fits the table. Anything else
        // counts as not ready and is tried again.
        if ((t.flags & 0x03) == kListValid && t.serviceCount != InputServiceTable::kMoreServices) return 1;
        sys::Sleep(kRetryMs);
        // Tested after the wait, so there is at least one attempt; with quick answers there are
        // about five, one second apart.
        if (sys::GetTickCount() - start >= kGiveUpMs) break;
    }
    ui::MessageBox(this, QStringLiteral("Keine LCN-Informationen vorhanden!"), caption);
    return 1;
}

// Appends the services just read that are not in the grid yet, so reading the same transponder
// twice adds nothing the second time.
void LCN_ImportDlg::AddServiceRows(int input) {
    const InputServiceTable& t = g_inputServices[0][input - 1];
    const int count = std::clamp(t.serviceCount, 0, InputServiceTable::kMaxServices);
    bool added = false;
    for (int s = 0; s < count; ++s) {
        const InputServiceEntry& e = t.services[s];
        // The length is bounded by the array, as a name may fill it without a terminating zero.
        const size_t length = strnlen(e.name, sizeof e.name);
        if (length == 0) continue;
        LcnGridRow row;
        // Cut before conversion, which is harmless in CP1252 because each character is a single
        // byte.
        row.name = sys::FromCp1252(std::string(e.name, std::min<size_t>(length, kNameCells)));
        row.serviceId = IdText(e.serviceId);
        row.tsId = IdText(t.tsId);
        row.onId = IdText(t.onId);
        // The type is not compared: the same name with the same three IDs is the same service.
        const bool known = std::any_of(rows_.begin(), rows_.end(), [&row](const LcnGridRow& r) {
            return r.name == row.name && r.serviceId == row.serviceId && r.tsId == row.tsId && r.onId == row.onId;
        });
        if (known) continue;
        row.type = LcnTypeOfService(e);
        if (row.type.isEmpty()) continue;
        rows_.push_back(row);
        shaded_.push_back(shade_);
        added = true;
    }
    // The shade changes only when rows were added, so a read that brought nothing new does not
    // give two neighbouring groups the same background.
    if (added) shade_ = !shade_;
    FillGrid();
}

// Rebuilds the whole grid from rows_ and shaded_; nothing is kept in the grid alone. Titles and
// cells must both have kColumns entries in the same order.
void LCN_ImportDlg::FillGrid() {
    CMSFlexGrid& g = Grid();
    g.Clear();
    g.SetCols(kColumns);
    g.SetRows(kGridHeaderRows + int(rows_.size()));
    g.SetFixedRows(kGridHeaderRows);
    g.SetFixedCols(0);
    static const std::pair<const char*, int> kTitles[] = {
        {"Programm", 2500}, {"Typ", 940}, {"Serv-ID", 940}, {"TS-ID", 940}, {"ON-ID", 940}};
    for (int c = 0; c < kColumns; ++c) {
        g.SetTextMatrix(0, c, QString::fromLatin1(kTitles[c].first));
        g.SetColWidth(c, kTitles[c].second);
    }
    // Only the three ID columns carry a number base, so the second header row starts at column 2.
    for (int c = 2; c < kColumns; ++c) g.SetTextMatrix(1, c, g_lcnHexDisplay ? QStringLiteral("[hex]") : QStringLiteral("[dez]"));
    for (size_t i = 0; i < rows_.size(); ++i) {
        const int r = kGridHeaderRows + int(i);
        const LcnGridRow& row = rows_[i];
        const QString cells[] = {row.name, row.type, row.serviceId, row.tsId, row.onId};
        for (int c = 0; c < kColumns; ++c) {
            g.SetTextMatrix(r, c, cells[c]);
            // Alignment and background apply to the current cell, so row and column must be set
            // before them.
            g.SetRow(r);
            g.SetCol(c);
            g.SetCellAlignment(c == 0 ? ui::Grid::AlignLeftCenter : ui::Grid::AlignCenterCenter);
            g.SetCellBackColor(QColor(shaded_[i] ? kShaded : kGridRowPlain));
        }
    }
    SetItemText(IDC_LCNIMP_GRID_GROUP, QStringLiteral("Eingelesene LCN-Informationen (%1 Programme)").arg(rows_.size()));
}

// Confirming the dialog imports the rows and does not call the base class, so the dialog is not
// closed from here.
void LCN_ImportDlg::OnOK() { OnImport(); }

void LCN_ImportDlg::OnImport() {
    // Without a pool there is nowhere to merge to, so that case ends with the same message as an
    // empty grid.
    if (rows_.empty() || !pool) {
        ui::MessageBox(this, QStringLiteral("Keine LCN-Informationen zum Importieren vorhanden!"),
                       QStringLiteral("Information"));
        return;
    }
    // MergeImportedRows changes the pool and returns how many rows it already held; 12 rows with 3
    // duplicates are reported as 9 new ones. The callback comes after the merge, so the opener
    // sees the finished pool.
    const int duplicates = MergeImportedRows(*pool, rows_);
    if (poolChanged) poolChanged();
    QString text = QStringLiteral("Es wurden %1 neue LCN-Informationen importiert!").arg(int(rows_.size()) - duplicates);
    if (duplicates == 1)
        text += QStringLiteral("\n\n%1 Datensatz war bereits in der Datenbank enthalten!").arg(duplicates);
    else if (duplicates > 1)
        text += QStringLiteral("\n\n%1 Datensätze waren bereits in der Datenbank enthalten!").arg(duplicates);
    ui::MessageBox(this, text, QStringLiteral("Information"));
}
