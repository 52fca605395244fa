/*
 * Runs the planning window, which shows the current base unit as up to eight card rows and writes
 * the user's choices into the shared project records. Which unit that is comes from g_currentUnit,
 * so SetCurrentUnit has to be followed by RefreshUnitView before the window matches it.
 * RefreshUnitView leads through ApplyDeviceTypeLayout to ApplyLayout, which sets device type, slot
 * count, visible rows and buttons together, and then fills programs and outputs. Control events
 * arrive through the table built in ConnectHandlers. Changes are reported to the owner window by
 * posted messages, and bus transfers are handed to functions of the planning namespace.
 */
#include "planning/W_SystemDlg.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

#include "bus/BusTransport.h"
#include "bus/ReplaceStatus.h"
#include "model/Bcd.h"
#include "model/CardTypeSettings.h"
#include "model/Store.h"
#include "model/typerules/SystemDialog.h"
#include "planning/CardEditorDispatch.h"
#include "planning/CardTypeChoice.h"
#include "planning/FrameMessage.h"
#include "planning/PlanningGlobals.h"
#include "planning/PlanningIds.h"
#include "planning/PlanningSeams.h"
#include "planning/PlanningTemplate.h"
#include "planning/TimerId.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Desktop.h"

namespace tr = cardtypes::system;

namespace {

// Called while the base class is being constructed, so the template is registered before the
// dialog receives its identifier.
int RegisteredPlanningTemplate() {
    planning::RegisterPlanningTemplate();
    return IDD_W_SYSTEM;
}

// Entries of the device-type choice and the device type each stands for.
constexpr const char* kDeviceTypeNames[6] = {"W-5 Serie", "W-8", "M 16", "ZR1", "W-2 twin", "Extern"};
// Runs parallel to kDeviceTypeNames, and OnUnitTypeChange switches on the same positions as plain
// numbers. A reordering has to change all three places.
constexpr int kDeviceTypeOfEntry[6] = {kDeviceFiveSlot,   kDeviceEightSlot,   kDevice16Input,
                                       kDeviceOneSlot,    kDeviceTwoSlotTwin, kDeviceExternal};

// Gives -1 for a type without an entry, and SelectStoredDeviceType hands that on to SetCurSel.
int EntryOfDeviceType(int deviceType) {
    for (int e = 0; e < 6; ++e)
        if (kDeviceTypeOfEntry[e] == deviceType) return e;
    return -1;
}

// Looked up anew at each call, so it follows g_currentUnit; a reference kept across a unit change
// would still point to the old unit.
UnitHeader& CurrentHeader() { return g_units[g_currentUnit].header; }
int CurrentDeviceType() { return CurrentHeader().U8(UnitHeader::kDeviceType); }

}  // namespace

W_SystemDlg::W_SystemDlg(ui::Window* owner) : ui::Dialog(RegisteredPlanningTemplate()), m_owner(owner) {
    ConnectHandlers();
}

W_SystemDlg::~W_SystemDlg() = default;

void W_SystemDlg::ConnectHandlers() {
    using ui::Notify;
    // The row is captured by value, so each handler keeps its own index after the loop has moved
    // on.
    for (int r = 0; r < 8; ++r) {
        On(kCardTypeIds[r], Notify::SelChange, [this, r] { OnCardTypeChange(r); });
        On(kProgramAIds[r], Notify::SelChange, [this, r] { OnProgramChange(r, 0); });
        On(kProgramBIds[r], Notify::SelChange, [this, r] { OnProgramChange(r, 1); });
        for (int c = 0; c < 2; ++c)
            On(c == 0 ? kProgramAIds[r] : kProgramBIds[r], Notify::EditChange, [this, r, c] {
                // Typing marks the project only when StoreTypedProgramName reports true, not at
                // every edit notification.
                if (StoreTypedProgramName(r, c)) MarkProjectModified();
            });
        On(kOutputAIds[r], Notify::SelChange, [this, r] { OnOutputChannelChange(r, 0); });
        On(kOutputBIds[r], Notify::SelChange, [this, r] { OnOutputChannelChange(r, 1); });
        On(kOutputAIds[r], Notify::KillFocus, [this, r] { OnOutputChannelKillFocus(r); });
        On(kDetailsIds[r], Notify::Clicked, [this, r] { OnDetails(r); });
    }
    On(IDC_DEVICE_TYPE, Notify::SelChange, &W_SystemDlg::OnUnitTypeChange);
    On(IDC_ASSIGN_INPUTS, Notify::Clicked, &W_SystemDlg::OnAssignInputs);
    On(IDC_HARDWARE_CONFIG, Notify::Clicked, &W_SystemDlg::OnHardwareConfiguration);
    On(IDC_NETWORK_SEGMENTS, Notify::Clicked, &W_SystemDlg::OnNetworkSegments);
    On(IDC_READ_UNIT, Notify::Clicked, [this] { planning::ReadUnit(*this); });
    On(IDC_PROGRAM_UNIT, Notify::Clicked, [this] { planning::ProgramUnit(*this); });
    // The five-row and the other layouts have their own set of these buttons, of which ApplyLayout
    // shows one. Both sets lead to the same action.
    for (int id : {IDC_READ_CARD_TYPES8, IDC_READ_CARD_TYPES5})
        On(id, Notify::Clicked, [this] { planning::ReadCardTypes(*this); });
    for (int id : {IDC_READ_SYSTEM8, IDC_READ_SYSTEM5}) On(id, Notify::Clicked, [this] { planning::ReadSystem(*this); });
    for (int id : {IDC_PROGRAM_SYSTEM8, IDC_PROGRAM_SYSTEM5}) On(id, Notify::Clicked, &W_SystemDlg::OnProgramSystem);
    for (int id : {IDC_CLOSE8, IDC_CLOSE5}) On(id, Notify::Clicked, &W_SystemDlg::OnCloseButton);
}

// --- Controls ------------------------------------------------------------------

ui::ComboBox& W_SystemDlg::TypeCombo(int row) const { return Combo(kCardTypeIds[row]); }
ui::ComboBox& W_SystemDlg::ProgramCombo(int row, int channel) const {
    return Combo(channel == 0 ? kProgramAIds[row] : kProgramBIds[row]);
}
ui::ComboBox& W_SystemDlg::OutputCombo(int row, int channel) const {
    return Combo(channel == 0 ? kOutputAIds[row] : kOutputBIds[row]);
}
ui::ProgressBar& W_SystemDlg::ProgressCtrl() const { return Progress(IDC_PROGRESS); }
void W_SystemDlg::SetStatusText(const QString& text) { SetItemText(IDC_STATUS_TEXT, text); }

// Rows count from 0, and the smaller devices are ruled out step by step: one slot ends after row
// 0, the twin after row 1, five slots after row 4. Any other type, known or not, shows all eight.
bool W_SystemDlg::RowVisible(int deviceType, int row) {
    if (row == 0) return true;
    if (deviceType == kDeviceOneSlot) return false;
    if (row == 1) return true;
    if (deviceType == kDeviceTwoSlotTwin) return false;
    if (row <= 4) return true;
    return deviceType != kDeviceFiveSlot;
}

// --- Messages to the main window ---------------------------------------------------

void W_SystemDlg::PostFrameMessage(unsigned msg) {
    // Without an owner the message is dropped, so the window also works standing alone.
    if (m_owner) m_owner->PostMessage(msg, 1, 0);
}

void W_SystemDlg::MarkProjectModified() {
    // Marked at once as well, so that a rebuild that follows before the main
    // window has seen the message does not take the change for its own.
    g_projectModified = 1;
    PostFrameMessage(FmProjectModified);
}

// --- Life cycle ------------------------------------------------------------------

void W_SystemDlg::SetCurrentUnit(int unit) {
    // A number outside the range is pulled to the nearest unit, -1 to 0 for example. Nothing is
    // redrawn here.
    g_currentUnit = std::clamp(unit, 0, kMaxUnits - 1);
    m_busy = 0;
    m_channelListBuilt = 0;
}

bool W_SystemDlg::CreateModeless() { return Create(nullptr); }

void W_SystemDlg::ClearRows() {
    if (!IsCreated()) return;
    for (int r = 0; r < 8; ++r) {
        TypeCombo(r).ResetContent();
        for (int c = 0; c < 2; ++c) {
            ProgramCombo(r, c).ResetContent();
            OutputCombo(r, c).ResetContent();
        }
        // The second output of rows 6 to 8 is closed along with the emptying.
        if (r >= 5) OutputCombo(r, 1).Enable(false);
    }
}

bool W_SystemDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    g_reopenCardEditor = 0;
    ui::ComboBox& types = Combo(IDC_DEVICE_TYPE);
    types.ResetContent();
    for (const char* name : kDeviceTypeNames) types.AddString(QString::fromLatin1(name));
    // A program name is typed into the row as the card keeps it: twenty characters at most.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 2; ++c) ProgramCombo(r, c).SetInputRule(ui::IR_ANY_TEXT, int(CardRecord::kName.width) - 1);
    RestorePlacement();
    // Zero means full height, which the new window still has. ApplyLayout, reached through
    // RefreshUnitView, needs this to decide whether to shrink it.
    m_rowLayout = 0;
    RefreshUnitView();
    SetTimer(TiPlanningTick, 1000);
    return true;
}

// The stored position is used only while it lies on a screen that exists
// now; the size always stays the window's own. Only the tick stores the
// placement: the size at creation is the eight-row size without the frame,
// and storing it would make a project saved right after its load differ
// from the file it was loaded from.
void W_SystemDlg::RestorePlacement() {
    QWidget* w = Widget();
    if (!w) return;
    const QRect now = w->frameGeometry();
    // Bit 0x80 tells that a position has been stored. Without it the two coordinates are ignored
    // and the window is centred.
    if (g_project.U8(ProjectBlock::kPlanningUnit) & 0x80) {
        // The coordinates are signed, since a screen left of or above the primary one has negative
        // positions.
        const QRect stored(g_project.I16(ProjectBlock::kPlanningRect), g_project.I16(ProjectBlock::kPlanningRect + 2),
                           now.width(), now.height());
        for (QScreen* s : QGuiApplication::screens())
            if (s->availableGeometry().intersects(stored)) {
                w->move(stored.topLeft());
                return;
            }
    }
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        QRect centred = now;
        centred.moveCenter(s->availableGeometry().center());
        w->move(centred.topLeft());
    }
}

void W_SystemDlg::RefreshUnitView() {
    if (!IsCreated()) return;
    // Taken before anything is filled, because the filling below can set the flag itself.
    const bool wasModified = g_projectModified != 0;
    if (g_extendedFunctions & kExtNetworkSegments) {
        ShowItem(IDC_NETWORK_SEGMENTS, true);
        bool allEmpty = true;
        for (int k = 0; k < SegmentNames::kNameCount; ++k)
            if (!g_segmentNames.Ansi(SegmentNames::kNames.Entry(k)).empty()) allEmpty = false;
        // Only a wholly empty name table gets the default, together with fresh assignments for all
        // entries. A single name in use leaves both untouched.
        if (allEmpty) {
            g_segmentNames.SetAnsi(SegmentNames::kNames.Entry(0), "Default");
            for (SegmentAssignment& a : g_segmentAssignment) a.Fill(0, 2, 1);
        }
    } else {
        ShowItem(IDC_NETWORK_SEGMENTS, false);
    }
    EnableUsedCardTypes();
    SetWindowTitle();
    ProgressCtrl().SetRange(0, 100);
    SetUnitGroupTitle();
    ApplyDeviceTypeLayout(CurrentDeviceType());
    FillAllProgramCombos();
    // Read again because ApplyDeviceTypeLayout may just have replaced an unknown type in the
    // header with the five-slot one.
    const int device = CurrentDeviceType();
    for (int r = 0; r < 8; ++r)
        if (RowVisible(device, r)) RefillOutputChannelList(r, OutputCombo(r, 0), OutputCombo(r, 1));
    SelectOutputChannels();
    // The type rules above open the rows' programs and outputs: the rows a
    // switching closes are closed again before anyone can type into them.
    ApplySwitchingLocks();
    // The rebuild cancels only what its own filling marked; an earlier change stays unsaved.
    if (!wasModified) PostFrameMessage(FmProjectUnmodified);
}

void W_SystemDlg::OnOK() {
    // Texts are taken over while the controls still exist, as the branch without an owner destroys
    // the window below.
    StoreRowTexts();
    m_rowLayout = 0;
    // Like every other close of the port, this one returns it to 19,200 baud,
    // so the next transaction does not start at a speed the bus has left.
    if (ComPortOpen()) CloseComPort(true);
    // With an owner, the window is only reported as closed and the rest is left to the receiver.
    // Standing alone, it stops its timer and destroys itself.
    if (m_owner) {
        UpdateData(true);
        PostFrameMessage(FmUnitViewClosed);
    } else {
        KillTimer(TiPlanningTick);
        DestroyWindow();
    }
}

// Cancelling does nothing, so it cannot bypass the storing and port closing done in OnOK.
void W_SystemDlg::OnCancel() {}

void W_SystemDlg::OnCloseButton() { OnOK(); }

// --- Titles ---------------------------------------------------------------------

void W_SystemDlg::SetWindowTitle() {
    // The bracket stays open until the last line so that the database note falls inside it. Unit 0
    // at bus address 5 without a note reads "Planungsfenster der 1. Grundeinheit - [ Busadresse: 5
    // ]".
    QString title = sys::QFormatC("Planungsfenster der %d. Grundeinheit", g_currentUnit + 1) +
                    sys::QFormatC(" - [ Busadresse: %d", g_project.BusAddress(g_currentUnit));
    if (g_importedSatDbAvailable)
        title += g_useImportedSatDb ? QStringLiteral(" - Importierte Satellitendatenbank aktiv!")
                                    : QStringLiteral(" - Lokale Satellitendatenbank aktiv!");
    SetWindowText(title + QStringLiteral(" ]"));
}

void W_SystemDlg::SetUnitGroupTitle() {
    const HardwareInfo& hw = g_hardwareInfo[g_currentUnit];
    const uint8_t hi = hw.U8(HardwareInfo::kUnitVersion), lo = hw.U8(HardwareInfo::kUnitVersion + 1);
    // Two zero bytes are taken as no version known, and the caption then carries none.
    if (hi == 0 && lo == 0) {
        SetItemText(IDC_UNIT_GROUP, QStringLiteral("Grundeinheit"));
        return;
    }
    // Each byte holds two decimal digits: 0x01 and 0x23 become "0123" and are shown as 01.23.
    const std::string d = BcdToDigits(BcdWord::FromPairs(hi, lo));
    SetItemText(IDC_UNIT_GROUP, QStringLiteral("Grundeinheit: Version ") + QString::fromLatin1(d.substr(0, 2)) +
                                    QLatin1Char('.') + QString::fromLatin1(d.substr(2, 2)));
}

// --- Layouts ----------------------------------------------------------------------

void W_SystemDlg::ApplyDeviceTypeLayout(int deviceType) {
    switch (deviceType) {
    case kDevice16Input:
    case kDeviceEightSlot:
    case kDeviceExternal: ApplyLayout(Layout::Eight, deviceType, false); break;
    case kDeviceOneSlot: ApplyLayout(Layout::One, deviceType, false); break;
    case kDeviceTwoSlotTwin: ApplyLayout(Layout::Two, deviceType, false); break;
    // A type without a case of its own is treated as five-slot, and ApplyLayout writes that type
    // into the header.
    default: ApplyLayout(Layout::Five, kDeviceFiveSlot, false); break;
    }
}

// Acts on the current unit and changes its header, so it is more than a redraw. fromTypeChange is
// true only when the user picked the type in the combo box, and it matters just for the second
// programs of the last three rows.
void W_SystemDlg::ApplyLayout(Layout layout, int deviceType, bool fromTypeChange) {
    EnableItem(IDC_HARDWARE_CONFIG, layout == Layout::Eight || layout == Layout::One);
    CurrentHeader().SetU8(UnitHeader::kDeviceType, static_cast<uint8_t>(deviceType));
    SelectStoredDeviceType();

    if (QDialog* d = qobject_cast<QDialog*>(Widget())) {
        const int h = d->height();
        // m_rowLayout keeps a repeated five-row call from shrinking twice: 600 becomes 500, and a
        // second pass would make it 416. The full height is remembered, not computed back, because
        // the division rounds: 601 also gives 500.
        if (layout == Layout::Five && m_rowLayout == 0) {
            m_eightRowHeight = h;
            d->setFixedHeight(h * 5 / 6);
            m_rowLayout = 1;
        } else if (layout != Layout::Five && m_rowLayout == 1) {
            d->setFixedHeight(m_eightRowHeight);
            m_rowLayout = 0;
        }
    }
    const int slotCount = layout == Layout::Eight ? 8 : layout == Layout::One ? 1 : layout == Layout::Two ? 2 : 5;
    g_unitSlotCount = slotCount;
    // Starts at 1 because the first row belongs to every layout.
    for (int r = 1; r < 8; ++r) {
        const bool shown = r < slotCount;
        for (int id : {kCardTypeIds[r], kProgramAIds[r], kProgramBIds[r], kOutputAIds[r], kOutputBIds[r], kDetailsIds[r],
                       kRowNumberIds[r]})
            ShowItem(id, shown);
        if (!shown) {
            // Lamps and replacement marks are only hidden here. A row that becomes visible does
            // not bring them back by itself.
            for (int id : kLampIds[r]) ShowItem(id, false);
            ShowItem(kReplacementIds[r], false);
        }
    }
    const bool five = layout == Layout::Five;
    for (int id : {IDC_CARDS_GROUP5, IDC_CLOSE5, IDC_READ_CARD_TYPES5, IDC_SYSTEM_GROUP5, IDC_PROGRAM_SYSTEM5, IDC_READ_SYSTEM5})
        ShowItem(id, five);
    for (int id : {IDC_CARDS_GROUP8, IDC_CLOSE8, IDC_READ_CARD_TYPES8, IDC_SYSTEM_GROUP8, IDC_PROGRAM_SYSTEM8, IDC_READ_SYSTEM8})
        ShowItem(id, !five);
    // Every layout gives back what the tick takes while spare-card switchings are
    // reported; an external unit is neither read nor programmed.
    for (int id : {five ? IDC_READ_CARD_TYPES5 : IDC_READ_CARD_TYPES8, five ? IDC_PROGRAM_SYSTEM5 : IDC_PROGRAM_SYSTEM8,
                   IDC_PROGRAM_UNIT, IDC_READ_UNIT})
        EnableItem(id, deviceType != kDeviceExternal);
    EnableItem(IDC_DEVICE_TYPE, true);
    for (int r = 0; r < 8; ++r) TypeCombo(r).ResetContent();
    // The lists must be filled before the stored types can be selected in them.
    FillCardTypeCombos();
    SelectStoredCardTypes();
    UpdateAllRowLamps();
    if (fromTypeChange && layout == Layout::Eight)
        for (int r = 5; r < 8; ++r) ProgramCombo(r, 1).Enable(false);
    // A layout the unit's read or identification applies opens programming
    // and the device type as every layout does: not while a switching stands.
    ApplySwitchingLocks();
}

void W_SystemDlg::SelectStoredDeviceType() { Combo(IDC_DEVICE_TYPE).SetCurSel(EntryOfDeviceType(CurrentDeviceType())); }

void W_SystemDlg::ClearDroppedSlot(int slot) {
    Card(g_currentUnit, slot).Clear();
    CardStream(g_currentUnit, slot).Clear();
}

// Drops the slots from firstDropped on after the user agreed; the dropped
// slots read as empty afterwards, records and stream records alike.
void W_SystemDlg::DropSlots(int firstDropped, const char* question, Layout layout, int deviceType) {
    bool used = false;
    // A card in any of the dropped slots is enough to ask; if all are empty, the change goes ahead
    // without a question.
    for (int s = firstDropped; s < 8; ++s)
        if (!tr::kNoCardInSlot.Has(Card(g_currentUnit, s).U8(CardRecord::kCardType))) used = true;
    if (used && ui::MessageBox(this, QString::fromUtf8(question), QStringLiteral("Achtung, möglicher Datenverlust!"),
                               ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES) {
        if (layout == Layout::Five) g_unitSlotCount = 8;
        // The combo box already shows the refused choice, while the header still holds the old
        // type, so selecting from the header puts it back.
        SelectStoredDeviceType();
        return;
    }
    // Records are emptied before the layout is applied, so the rows are rebuilt from empty slots.
    for (int s = firstDropped; s < 8; ++s) ClearDroppedSlot(s);
    ApplyLayout(layout, deviceType, true);
    for (int r = firstDropped; r < 8; ++r) {
        // Hidden rows pass through the same steps as a type chosen by hand, which also marks the
        // project as modified.
        OnCardTypeChange(r);
        ProgramCombo(r, 0).ResetContent();
    }
}

void W_SystemDlg::OnUnitTypeChange() {
    const int e = Combo(IDC_DEVICE_TYPE).GetCurSel();
    switch (e) {
    case 1:
    case 2:
    // The eight-row types keep every slot, so they need no question. The entry number doubles as
    // index: entry 2 yields kDevice16Input.
    case 5: ApplyLayout(Layout::Eight, kDeviceTypeOfEntry[e], true); break;
    case 0:
        DropSlots(5, "Achtung, die Eingaben der Karten 6-8 werden gelöscht!\n\nFunktion weiter ausführen?", Layout::Five,
                  kDeviceFiveSlot);
        break;
    case 3:
        DropSlots(1, "Achtung, die Eingaben der Karten 2-8 werden gelöscht!\n\nFunktion weiter ausführen?", Layout::One,
                  kDeviceOneSlot);
        break;
    case 4:
        DropSlots(2, "Achtung, die Eingaben der Karten 3-8 werden gelöscht!\n\nFunktion weiter ausführen?", Layout::Two,
                  kDeviceTwoSlotTwin);
        break;
    // Also catches a combo box without a selection, leaving the unit as it is.
    default: break;
    }
}

// --- Row handlers -------------------------------------------------------------------

void W_SystemDlg::OnCardTypeChange(int row) {
    int type = 0, variant = 0;
    SelectedCardType(TypeCombo(row), type, variant);
    // The record is started for the new type first, since the program and output lists that follow
    // are filled for that card.
    planning::StartCardAsType(g_currentUnit, row, type);
    ApplyCardTypeSelection(row, TypeCombo(row), ProgramCombo(row, 0), ProgramCombo(row, 1));
    RefillOutputChannelCombos(row, OutputCombo(row, 0), OutputCombo(row, 1));
    AskForOutputChannel(row, OutputCombo(row, 0));
    UpdateRowLamps(row);
    MarkProjectModified();
}

void W_SystemDlg::OnProgramChange(int row, int channel) {
    CheckProgramSelection(row, channel, ProgramCombo(row, 0), ProgramCombo(row, 1));
}

void W_SystemDlg::OnOutputChannelChange(int row, int channel) {
    ui::ComboBox& combo = OutputCombo(row, channel);
    // A rejected channel ends here, before anything is stored or the project is marked.
    if (!CheckOutputChannel(row, channel, combo, 1)) return;
    if (channel == 0) {
        ApplyOutputChannelA(row, combo);
        // A choice in the first output selects both boxes of the row anew; one in the second
        // leaves the first alone.
        SelectRowOutputChannels(row, OutputCombo(row, 0), OutputCombo(row, 1));
    } else {
        ApplyOutputChannelB(row, combo);
    }
    MarkProjectModified();
}

void W_SystemDlg::OnOutputChannelKillFocus(int row) {
    // If the check fails on leaving the box, progress bar and status text stay as they are.
    if (!CheckOutputChannel(row, 0, OutputCombo(row, 0), 0)) return;
    ProgressCtrl().SetPos(0);
    SetStatusText(QString());
}

void W_SystemDlg::OnDetails(int row) {
    // With the upper digits of the output frequency at zero, the channel selected in the row is
    // applied first, so that the editor opens on a record that has been through that step.
    if (Card(g_currentUnit, row).Bcd(CardRecord::kOutputFrequency).HighPair() == 0) OnOutputChannelChange(row, 0);
    // The editor counts cards from 1, the rows from 0.
    planning::OpenCardEditor(*this, row + 1);
}

// --- Command buttons ------------------------------------------------------------------

void W_SystemDlg::OnAssignInputs() {
    const int device = CurrentDeviceType();
    if (device == kDeviceFiveSlot || device == kDeviceTwoSlotTwin) {
        UnitHeader& h = CurrentHeader();
        // The default is set before the value is remembered for comparison, so filling it in does
        // not by itself bring up the hint about a changed supply.
        if (h.U8(UnitHeader::kSupplyFlags) == 0) h.SetU8(UnitHeader::kSupplyFlags, 0x41);
        const uint8_t before = h.U8(UnitHeader::kSupplyFlags);
        planning::RunSatInputDialog(*this);
        if (h.U8(UnitHeader::kSupplyFlags) != before)
            ui::MessageBox(this, QString::fromUtf8(kStrSupplyChangeHint), QString::fromUtf8(kStrInformation), ui::MB_OK);
    } else {
        planning::RunSatInputM16Dialog(*this);
    }
    ReloadProgramCombos();
    MarkProjectModified();
}

void W_SystemDlg::OnHardwareConfiguration() {
    planning::RunHardwareConfiguration(*this);
    // The title contains the bus address, so it is built again after the hardware dialog.
    SetWindowTitle();
}

void W_SystemDlg::OnNetworkSegments() {
    planning::RunNetworkSegments(*this);
    g_channelOverviewDirty = 1;
}

void W_SystemDlg::OnProgramSystem() {
    // While a switching stands, the button does nothing, not even show a message.
    if (SwitchingsStand()) return;
    if (planning::ProgramSystem(*this, 255) == 0)
        ui::MessageBox(this, QString::fromUtf8(kStrNotAllProgrammed), QString::fromUtf8(kStrInformation),
                       ui::MB_OK | ui::MB_ICONWARNING);
    // The bar is emptied after success and failure alike.
    ProgressCtrl().SetPos(0);
}
