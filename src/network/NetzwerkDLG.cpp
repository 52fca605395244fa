/*
 * Edits the project's cable NIT settings. RefreshControls copies g_project into the controls,
 * StoreControls checks them and copies them back, and ShowMode keeps the three mode boxes
 * exclusive and enables what belongs to the chosen one. FillNitGrid lists the output channels, and
 * the row order, which MoveRow changes, is what StoreControls saves as the frequency order.
 * Indexes of the source combo are indexes into g_transponderList, so both must be refilled
 * together. OnOK stores first and then uses modified_ to decide whether to offer programming the
 * controller.
 */
#include "network/NetzwerkDLG.h"

#include "bus/ConfigTable.h"
#include "bus/ProjectExchangeCommands.h"
#include "model/OutputChannels.h"
#include "model/Store.h"
#include "model/TypedIds.h"
#include "model/typerules/Network.h"
#include "network/LCN_Dlg.h"
#include "network/NIT_Analyse.h"
#include "network/NitGrid.h"
#include "network/NitTexts.h"
#include "network/TransponderList.h"
#include "planning/TimerId.h"
#include "platform/sys/CodePage.h"
#include "resources/NetzwerkDlgResource.h"
#include "shell/controls/CMSFlexGrid.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Option bits of the project block's NIT/LCN byte.
constexpr uint8_t kNitOn = 0x01;
constexpr uint8_t kReplaceId = 0x02;
constexpr uint8_t kReplaceName = 0x04;
// Tells the modes apart together with the bits around it: 0x01 is the static NIT, 0x09 one
// generated from all transponders, 0x19 one taken over from a single transponder.
constexpr uint8_t kDynamic = 0x08;
constexpr uint8_t kOneTransponder = 0x10;
constexpr uint8_t kAdaptation = 0x20;
constexpr uint8_t kWithLcn = 0x80;

// Runs while the base class argument is evaluated, so the template is registered before ui::Dialog
// receives its id.
int RegisteredTemplate() {
    res::RegisterNetzwerkTemplate();
    return IDD_NETZWERK;
}

// The value is one below the NK number in the messages: 2 stands for NK 3 and 3 for NK 4.
int Generation() { return g_busController.U8(BusControllerBlock::kControllerGeneration); }
bool BusControllerInstalled() { return g_project.I32(ProjectBlock::kHasBusSystem) != 0; }
bool IsCofdm(int cardType) { return cardtypes::network::kCofdmOutputs.Has(cardType); }

// "474,0" of column 4 as three packed BCD digits of whole MHz; missing characters count as 0.
int32_t FrequencyOrderEntry(const QString& text) {
    // "474,0" gives 4, 7 and 4 and so 0x474. An empty cell gives 0. The mask takes the low four
    // bits of the character, which for '0' to '9' is the digit itself.
    const QByteArray a = text.toLatin1();
    auto digit = [&a](int i) { return i < a.size() ? a[i] & 0x0F : 0; };
    return (digit(0) << 8) | (digit(1) << 4) | digit(2);
}

}  // namespace

NetzwerkDLG::NetzwerkDLG(ui::Window* owner) : ui::Dialog(RegisteredTemplate(), owner) {
    using N = ui::Notify;
    On(IDC_NETZ_STATIC, N::Clicked, &NetzwerkDLG::OnStaticClicked);
    On(IDC_NETZ_ONE_TP, N::Clicked, &NetzwerkDLG::OnOneTransponderClicked);
    On(IDC_NETZ_ALL_TP, N::Clicked, &NetzwerkDLG::OnAllTranspondersClicked);
    On(IDC_NETZ_SOURCE, N::SelChange, &NetzwerkDLG::OnSourceSelected);
    // Typing only marks the dialog as modified; the texts are checked and reach the project in
    // StoreControls.
    for (int id : {IDC_NETZ_NAME, IDC_NETZ_ID, IDC_NETZ_PID}) On(id, N::EditChange, [this] { SetModified(); });
    On(IDC_NETZ_LCN, N::Clicked, [this] { SetModified(); });
    On(IDC_NETZ_POS_UP, N::Clicked, [this] { MoveRow(-1); });
    On(IDC_NETZ_POS_DOWN, N::Clicked, [this] { MoveRow(+1); });
    On(IDC_NETZ_PROGRAM, N::Clicked, &NetzwerkDLG::OnProgramNit);
    On(IDC_NETZ_READ, N::Clicked, &NetzwerkDLG::OnReadNit);
    On(IDC_NETZ_TRANSFER, N::Clicked, &NetzwerkDLG::OnTransferProject);
    On(IDC_NETZ_LCN_EDIT, N::Clicked, &NetzwerkDLG::OnLcnEditor);
    On(IDC_NETZ_ANALYSIS, N::Clicked, [this] { NIT_Analyse(this).DoModal(); });
}

CMSFlexGrid& NetzwerkDLG::Grid() const { return Get<CMSFlexGrid>(IDC_NETZ_GRID); }

bool NetzwerkDLG::Checked(int id) const { return IsButtonChecked(id) == ui::BST_CHECKED; }

bool NetzwerkDLG::OnInitDialog() {
    // The network id and the NIT PID are hexadecimal words.
    ui::SetInputRules(*this, {{IDC_NETZ_ID, ui::IR_HEX}, {IDC_NETZ_PID, ui::IR_HEX}});
    modified_ = staticToggled_ = false;
    CMSFlexGrid::Attach(*this, IDC_NETZ_GRID);
    ShowMoveArrows(*this, IDC_NETZ_POS_UP, IDC_NETZ_POS_DOWN);
    RefreshControls();
    return true;
}

// --- Project block <-> controls ---------------------------------------------------------

void NetzwerkDLG::RefreshControls() {
    // Stays set until the controls are completely filled from the project block. The order below
    // matters: the mode comes first, because the option ticks and the grid depend on it.
    refreshing_ = true;
    const int generation = Generation();
    const uint8_t options = g_project.U8(ProjectBlock::kNitOptions);

    ShowItem(IDC_NETZ_ADAPT, generation >= 3);
    // Without a cable NIT none of the three ways is ticked.
    if (!(options & kNitOn))
        for (int id : {IDC_NETZ_STATIC, IDC_NETZ_ONE_TP, IDC_NETZ_ALL_TP}) CheckButton(id, ui::BST_UNCHECKED);
    // The dynamic modes need an installed controller of generation 2 or 3. Otherwise a stored NIT
    // is shown as static whatever its other bits say, and the controls for generating, reading and
    // programming are disabled.
    if ((generation == 2 || generation == 3) && BusControllerInstalled()) {
        if (options & kNitOn) {
            if (!(options & kDynamic))
                ShowMode(IDC_NETZ_STATIC);
            else if (options & kOneTransponder)
                ShowMode(IDC_NETZ_ONE_TP);
            else
                ShowMode(IDC_NETZ_ALL_TP);
        }
    } else {
        if (options & kNitOn) ShowMode(IDC_NETZ_STATIC);
        for (int id : {IDC_NETZ_ONE_TP, IDC_NETZ_SOURCE, IDC_NETZ_PID, IDC_NETZ_ALL_TP, IDC_NETZ_LCN_EDIT, IDC_NETZ_LCN,
                       IDC_NETZ_PROGRAM, IDC_NETZ_READ, IDC_NETZ_TRANSFER})
            EnableItem(id, false);
    }

    // These ticks must follow ShowMode, which clears the LCN and adaptation boxes when they do not
    // fit the mode. Set earlier, they could be lost.
    auto tick = [this](int id, bool on) { CheckButton(id, on ? ui::BST_CHECKED : ui::BST_UNCHECKED); };
    tick(IDC_NETZ_REPLACE_NAME, options & kReplaceName);
    tick(IDC_NETZ_REPLACE_ID, options & kReplaceId);
    tick(IDC_NETZ_ADAPT, options & kAdaptation);
    tick(IDC_NETZ_LCN, options & kWithLcn);
    SetItemText(IDC_NETZ_NAME, g_project.Text(ProjectBlock::kNetworkName));
    SetItemText(IDC_NETZ_ID, QString::asprintf("%.4X", g_project.U16(ProjectBlock::kNetworkId)));
    SetItemText(IDC_NETZ_PID, QString::asprintf("%.4X", g_project.U16(ProjectBlock::kNitPid)));

    // Generations other than 3 are labelled NK 3. The buttons differ too: NK 4 gets the project
    // transfer in place of separate programming and reading.
    const int nk = generation == 3 ? 4 : 3;
    SetItemText(IDC_NETZ_DYNAMIC_GROUP, QStringLiteral("KABEL-NIT dynamisch mit NK %1 generieren").arg(nk));
    SetItemText(IDC_NETZ_PROGRAM, QStringLiteral("NIT-Konfiguration in NK %1 programmieren").arg(nk));
    SetItemText(IDC_NETZ_READ, QStringLiteral("NIT-Konfiguration aus NK %1 lesen").arg(nk));
    ShowItem(IDC_NETZ_PROGRAM, generation != 3);
    ShowItem(IDC_NETZ_READ, generation != 3);
    ShowItem(IDC_NETZ_TRANSFER, generation == 3);

    ui::ComboBox& source = Combo(IDC_NETZ_SOURCE);
    source.ResetContent();
    BuildTransponderList();
    for (const TransponderListEntry& e : g_transponderList) source.AddString(sys::FromCp1252(e.name.toStdString()));
    // The first entry is only the default; the loop below replaces it when the stored address and
    // slot code are in the list. Both must match, since one unit can hold several sources.
    source.SetCurSel(0);
    const uint8_t address = g_project.U8(ProjectBlock::kNitSourceAddress);
    const uint8_t slotCode = g_project.U8(ProjectBlock::kNitSourceSlot);
    for (size_t i = 0; i < g_transponderList.size(); ++i)
        if (g_transponderList[i].busAddress == address && g_transponderList[i].slotCode == slotCode)
            source.SetCurSel(int(i));

    // The table has to be built before the grid, which takes its rows and their number from it.
    BuildOutputChannelTable();
    FillNitGrid();
    // The placeholder is added after the transponders, so its index lies outside
    // g_transponderList. StoreControls and ChosenSourceText treat it as no source.
    if (OutputChannelCount() == 0) source.AddString(QStringLiteral("Kein TP vorhanden!"));
    // The mode was shown before the combo held its transponders.
    if (Checked(IDC_NETZ_ONE_TP)) SetItemText(IDC_NETZ_GRID_LABEL, ChosenSourceText());
    refreshing_ = false;
}

bool NetzwerkDLG::StoreControls() {
    // The network id and the NIT PID are read first: a refused one stores nothing.
    const std::optional<uint16_t> networkId =
        TakeIdField(*this, IDC_NETZ_ID, true, static_cast<uint16_t>(g_project.U16(ProjectBlock::kNetworkId)));
    if (!networkId) return false;
    // The NIT PID is taken as it shows, also while disabled (no NK 3 or 4,
    // or a mode without a source); one the user cannot correct there keeps
    // the stored PID rather than being refused.
    const std::optional<uint16_t> nitPid = TakePidField(*this, IDC_NETZ_PID, g_project.U16(ProjectBlock::kNitPid));
    if (!nitPid) return false;
    // Copied after both fields are accepted and before the first write, so the comparison at the
    // end sees each change made here.
    const ProjectBlock before = g_project;
    g_project.SetU16(ProjectBlock::kNetworkId, *networkId);
    g_project.SetU16(ProjectBlock::kNitPid, *nitPid);
    g_project.SetText(ProjectBlock::kNetworkName, GetItemText(IDC_NETZ_NAME));

    // Built from zero, so a box that is not ticked clears its bit. One transponder with adaptation
    // gives 0x01 | 0x08 | 0x10 | 0x20 = 0x39; all transponders with channel numbers give 0x09 |
    // 0x80 = 0x89.
    uint8_t options = 0;
    if (Checked(IDC_NETZ_REPLACE_NAME)) options |= kReplaceName;
    if (Checked(IDC_NETZ_REPLACE_ID)) options |= kReplaceId;
    if (Checked(IDC_NETZ_STATIC)) options |= kNitOn;
    if (Checked(IDC_NETZ_ONE_TP)) options |= kNitOn | kDynamic | kOneTransponder;
    if (Checked(IDC_NETZ_ADAPT)) options |= kAdaptation;
    // Removes the single transponder bit as well, so this mode wins should both boxes be ticked.
    if (Checked(IDC_NETZ_ALL_TP)) options = uint8_t((options | kNitOn | kDynamic) & ~kOneTransponder);
    if (Checked(IDC_NETZ_LCN)) options |= kWithLcn;
    g_project.SetU8(ProjectBlock::kNitOptions, options);

    // "Kein TP vorhanden!" and no selection name no source: the stored one stays.
    const int sel = Combo(IDC_NETZ_SOURCE).GetCurSel();
    if (sel >= 0 && sel < int(g_transponderList.size())) {
        g_project.SetU8(ProjectBlock::kNitSourceAddress, g_transponderList[size_t(sel)].busAddress);
        g_project.SetU8(ProjectBlock::kNitSourceSlot, g_transponderList[size_t(sel)].slotCode);
    }

    // The project keeps 112 entries; the grid can show up to 120 outputs.
    const CMSFlexGrid& g = Grid();
    const int count = std::clamp(g.GetRows() - kGridHeaderRows, 0, int(ProjectBlock::kNitFrequencyCount));
    g_project.SetU8(ProjectBlock::kNitFrequencyOrderCount, uint8_t(count));
    // Walks the full array, not just count: entries behind the last row are set to 0 and no
    // frequencies of a longer earlier list remain. The order is taken from the grid, so rows moved
    // by the user are saved as they stand.
    for (int i = 0; i < ProjectBlock::kNitFrequencyCount; ++i)
        g_project.SetNitFrequency(i, i < count ? FrequencyOrderEntry(g.GetTextMatrix(kGridHeaderRows + i, 4)) : 0);

    // The flag is only ever raised here. An unchanged block leaves it as it is, because the
    // project may have been changed elsewhere.
    if (std::memcmp(before.Bytes(), g_project.Bytes(), sizeof before) != 0) g_projectModified = 1;
    return true;
}

// --- The three ways of producing the cable NIT ------------------------------------------

void NetzwerkDLG::ShowMode(int modeBox) {
    // Expects the id of one of the three mode boxes and ticks that one only. It changes controls,
    // never the project; StoreControls later reads the mode back from the ticks.
    const bool oneTransponder = modeBox == IDC_NETZ_ONE_TP, all = modeBox == IDC_NETZ_ALL_TP;
    for (int id : {IDC_NETZ_STATIC, IDC_NETZ_ONE_TP, IDC_NETZ_ALL_TP})
        CheckButton(id, id == modeBox ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    // Channel numbers go only with an NIT generated from all transponders;
    // the adaptation only with one taken over.
    if (!all) CheckButton(IDC_NETZ_LCN, ui::BST_UNCHECKED);
    if (!oneTransponder) CheckButton(IDC_NETZ_ADAPT, ui::BST_UNCHECKED);
    for (int id : {IDC_NETZ_SOURCE, IDC_NETZ_PID, IDC_NETZ_ADAPT}) EnableItem(id, oneTransponder);
    for (int id : {IDC_NETZ_LCN, IDC_NETZ_LCN_EDIT}) EnableItem(id, all);
    SetItemText(IDC_NETZ_GRID_LABEL, oneTransponder ? ChosenSourceText() : QStringLiteral("Übersicht der KABEL-NIT:"));
    // With a single source there is no list to sort, so the grid and its arrows are hidden and the
    // label names the source instead.
    for (int id : {IDC_NETZ_GRID, IDC_NETZ_MOVE_LABEL, IDC_NETZ_POS_UP, IDC_NETZ_POS_DOWN}) ShowItem(id, !oneTransponder);
}

QString NetzwerkDLG::ChosenSourceText() const {
    const int sel = Combo(IDC_NETZ_SOURCE).GetCurSel();
    // Covers an empty selection (-1) and the placeholder entry; the label is then empty.
    if (sel < 0 || sel >= int(g_transponderList.size())) return QString();
    return SourceText(g_transponderList[size_t(sel)].busAddress, g_transponderList[size_t(sel)].slotCode);
}

QString NetzwerkDLG::SourceText(uint8_t address, uint8_t slotCode) {
    // The low four bits hold the slot counted from 1, while Card counts from 0: a low nibble of 3
    // reads Card(unit, 2). The upper bits tell the outputs of the card apart.
    const int slot = slotCode & 0x0F;
    int cardType = 0;
    // The slot range is part of the loop condition, so a slot code without a valid slot never
    // reaches Card. Without a match cardType stays 0 and the text is still built.
    for (int unit = 0; unit < kMaxUnits && slot >= 1 && slot <= kSlotsPerUnit; ++unit) {
        if (g_project.BusAddress(unit) != address) continue;
        cardType = Card(unit, slot - 1).U8(CardRecord::kCardType);
        break;
    }
    // On cards with outputs C and D the C/D bit selects the letter and the channel B bit the
    // digit, so both bits set give "B2" and neither gives "A1". On other cards the channel B bit
    // alone selects A or B.
    const QChar channel = QLatin1Char((HasOutputsCD(cardType) ? slotCode & kSlotCodeOutputsCD : slotCode & kSlotCodeChannelB)
                                          ? 'B'
                                          : 'A');
    QString text = channel;
    if (HasOutputsCD(cardType)) text += QLatin1Char(slotCode & kSlotCodeChannelB ? '2' : '1');
    return QStringLiteral("Die KABEL-NIT wird von der angegebenen PID aus Kanal %1 der %2. Karte der %3. Einheit übernommen!")
        .arg(text)
        .arg(slot)
        .arg(address);
}

void NetzwerkDLG::OnStaticClicked() {
    SetModified();
    // Set on ticking and unticking alike: either way OnOK reminds the user to program the cards.
    staticToggled_ = true;
    // When the click removed the tick, no mode is chosen in its place. With all three boxes clear
    // StoreControls saves no kNitOn, which means no cable NIT.
    if (Checked(IDC_NETZ_STATIC)) ShowMode(IDC_NETZ_STATIC);
    // The static mode leaves out the COFDM outputs, so the rows change with this box.
    FillNitGrid();
}

void NetzwerkDLG::OnOneTransponderClicked() {
    SetModified();
    // No refill is needed here, since ShowMode hides the grid in this mode.
    if (Checked(IDC_NETZ_ONE_TP)) ShowMode(IDC_NETZ_ONE_TP);
}

void NetzwerkDLG::OnAllTranspondersClicked() {
    SetModified();
    if (Checked(IDC_NETZ_ALL_TP)) ShowMode(IDC_NETZ_ALL_TP);
    FillNitGrid();
}

void NetzwerkDLG::OnSourceSelected() {
    // The new source is stored at once, together with all other controls. If the network id or the
    // PID is refused, the method stops and the label keeps its text.
    if (!StoreControls()) return;
    ShowMode(IDC_NETZ_ONE_TP);
    SetModified();
}

void NetzwerkDLG::OnLcnEditor() {
    // The editor is opened only for a project that already has a file path.
    if (g_projectPath.isEmpty()) {
        ui::MessageBox(this, QStringLiteral("Bitte zuerst die Projektdatei abspeichern!"), QStringLiteral("Information"));
        return;
    }
    if (LCN_Dlg(this).DoModal() == ui::IDOK) SetModified();
}

// --- The grid -------------------------------------------------------------------------------

void NetzwerkDLG::FillNitGrid() {
    CMSFlexGrid& g = Grid();
    const int channels = OutputChannelCount();
    const bool leaveOutCofdm = Checked(IDC_NETZ_STATIC);
    // Points into g_outputChannels instead of copying, so the table must not be rebuilt before the
    // rows are written.
    std::vector<const OutputChannelEntry*> shown;
    for (int i = 0; i < channels; ++i)
        if (!(leaveOutCofdm && IsCofdm(g_outputChannels[i].U8(OutputChannelEntry::kCardType))))
            shown.push_back(&g_outputChannels[i]);

    // Without any output channel one row is still reserved, because the message below needs a cell
    // to stand in.
    PrepareNitGrid(g, channels == 0 ? kGridHeaderRows + 1 : kGridHeaderRows + int(shown.size()));
    if (channels == 0) g.SetTextMatrix(2, 1, QStringLiteral("Keine NIT vorhanden!"));
    for (size_t i = 0; i < shown.size(); ++i) {
        const OutputChannelEntry& e = *shown[i];
        const int row = kGridHeaderRows + int(i);
        const uint8_t f1 = e.U8(OutputChannelEntry::kFrequency1), f2 = e.U8(OutputChannelEntry::kFrequency2);
        const uint8_t s1 = e.U8(OutputChannelEntry::kSymbolRate1), s2 = e.U8(OutputChannelEntry::kSymbolRate2);
        const bool cofdm = IsCofdm(e.U8(OutputChannelEntry::kCardType));
        // Numbers the rows shown, not the table entries, so the static list has no gaps where
        // COFDM outputs were left out.
        g.SetTextMatrix(row, 0, QString::number(i + 1));
        g.SetTextMatrix(row, 1, e.Text(OutputChannelEntry::kName));
        g.SetTextMatrix(row, 2, QString::asprintf("%.4X", e.U32(OutputChannelEntry::kTsId)));
        g.SetTextMatrix(row, 3, QString::asprintf("%.4X", e.U32(OutputChannelEntry::kOnId)));
        g.SetTextMatrix(row, 4, BcdFrequencyText(f1, f2));
        // The symbol rate and QAM modulation are not shown for COFDM outputs; fixed texts take
        // their place.
        g.SetTextMatrix(row, 5, cofdm ? QStringLiteral("---") : BcdSymbolRateText(s1, s2));
        g.SetTextMatrix(row, 6, cofdm ? QStringLiteral("COFDM") : ModulationText(e.U8(OutputChannelEntry::kModulation)));
    }

    FinishNitGrid(g);

    // The rows were just rebuilt, so the old highlight no longer applies and the timer sets a new
    // one.
    highlightedRow_ = -1;
    SetTimer(TiGridRefresh, 300);
    g.SetRow(1);
    g.SetCol(1);
}

void NetzwerkDLG::OnTimer(int timerId) {
    if (timerId != TiGridRefresh) return;
    // Stopped during the work and started again after it. The first run comes 300 ms after a
    // refill, later ones every 100 ms, so the highlight follows the selected row.
    KillTimer(TiGridRefresh);
    HighlightSelectedRow();
    SetTimer(TiGridRefresh, 100);
}

void NetzwerkDLG::HighlightSelectedRow() {
    highlightedRow_ = MarkSelectedRow(Grid(), highlightedRow_, 1, kNitGridColumns - 1);
}

void NetzwerkDLG::MoveRow(int direction) {
    CMSFlexGrid& g = Grid();
    const int r = g.Row();
    const int target = r + direction;
    // Header rows can neither be moved nor be a target, and the last row cannot go further down.
    if (r < kGridHeaderRows || target < kGridHeaderRows || target >= g.GetRows()) return;
    // Starts at column 1: the running number in column 0 belongs to the position and stays. Column
    // 4 moves along, which is how the new order reaches StoreControls.
    for (int c = 1; c < kNitGridColumns; ++c) {
        const QString text = g.GetTextMatrix(r, c);
        g.SetTextMatrix(r, c, g.GetTextMatrix(target, c));
        g.SetTextMatrix(target, c, text);
    }
    g.SetRow(target);
    // Scrolls by one row in the direction of the move, enough because the target is next to the
    // old row.
    if (!g.GetRowIsVisible(target)) g.SetTopRow(g.GetTopRow() + direction);
    // Called directly so the highlight moves at once instead of at the next timer tick.
    HighlightSelectedRow();
    SetModified();
}

// --- Closing ---------------------------------------------------------------------------------

void NetzwerkDLG::OnOK() {
    // A refused network id or PID keeps the dialog open with nothing stored.
    if (!StoreControls()) return;
    const int generation = Generation();
    // The offer is made only for controllers that can be programmed from here. Answering no goes
    // on to the reminder and closes the dialog with the settings kept in the project.
    if (modified_ && BusControllerInstalled() && (generation == 2 || generation == 3) &&
        ui::MessageBox(this,
                       QStringLiteral("Die aktuelle NIT-Konfiguration wurde noch nicht in den NK %1 programmiert!\n\n"
                                      "NIT-Konfiguration jetzt in den NK %1 programmieren?")
                           .arg(generation + 1),
                       QStringLiteral("Information!"), ui::MB_YESNO) == ui::IDYES) {
        // The dialog stays open either way; the programming clears the modified flag.
        if (!SaveProjectForTransfer(this)) return;
        g_projectModified = 0;
        OnProgramNit();
        return;
    }
    if (staticToggled_)
        ui::MessageBox(this,
                       QStringLiteral("Bitte führen Sie 'System programmieren' aus, um die\n\n"
                                      "aktuelle NIT-Konfiguration in die Einsteckkarten zu übernehmen!"),
                       QStringLiteral("Information!"), ui::MB_OK);
    EndDialog(ui::IDOK);
}
