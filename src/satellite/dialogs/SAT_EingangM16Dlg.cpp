/*
 * Edits the inputs of a base unit with one, eight or sixteen slots or an external one, in the
 * header of the current unit. The device type decides which rows and groups appear, and the unit
 * flags decide how the distribution field rearranges them. Changed rows stay in the controls until
 * StoreAll writes them, while the mode and the field's presence go into the flags at once and
 * cause a new arrangement. Each change also runs through OnChanged, which marks the hardware
 * configuration as pending and offers the button that programs it immediately.
 */
#include "satellite/dialogs/SAT_EingangM16Dlg.h"

#include "bus/BusUtilities.h"
#include "model/Store.h"
#include "planning/BaseUnitConfiguration.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/DialogTemplate.h"
#include "satellite/dialogs/SatInputRows.h"
#include "satellite/dialogs/SatelliteDialogIds.h"

namespace {

// Inputs are numbered from 1 in this dialog, as in the labels, while satInputs counts from 0.
// Input n therefore uses satInputs[n - 1].
constexpr int kInputs = 16;
constexpr int kOneSlotInputs = 2;
// Supply bits this dialog sets; the others come from the hardware configuration.
constexpr uint8_t kSupplyLnc = 0x10;
constexpr uint8_t kSupplyRf = 0x20;
// Distribution-field bits of the unit flags.
constexpr uint8_t kFieldExtended = 0x01;
// This bit is set when the field is absent, so unit flags of 0 mean an installed field in standard
// mode.
constexpr uint8_t kFieldMissing = 0x02;

// Takes the input number from 1 to 16, not an array index.
SatInputRow Row(int n) { return {M16SatelliteCombo(n), M16BandCombo(n), M16OscillatorCombo(n)}; }

int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_SAT_EINGANG_M16, [] {
        using ui::Kind;
        ui::DialogTemplate t;
        t.resourceId = IDD_SAT_EINGANG_M16;
        t.caption = QStringLiteral("Eingangsparameter");
        t.cx = 470;
        t.cy = 276;
        // The group box comes first and spans 42 to 154 vertically in the right column. That
        // encloses inputs 11 to 16, whose rows start at 46 and end with the one at 136.
        t.controls = {
            {IDC_M16_FIELD_INPUTS_GROUP, Kind::GroupBox, QStringLiteral("Eingänge des SAT-Verteilfeldes"), 236, 42, 230,
             112, 0, 0},
        };
        for (int n = 1; n <= kInputs; ++n) {
            // Two columns of eight rows. Input 8 is at x 4, y 136. Input 9 starts the right column
            // at x 238, y 10.
            const int x = n <= 8 ? 4 : 238;
            const int y = 10 + 18 * ((n - 1) % 8);
            const SatInputRow r = Row(n);
            t.controls.push_back({M16InputLabel(n), Kind::Label, QStringLiteral("%1:").arg(n), x + 4, y + 2, 14, 8, 0, 0});
            t.controls.push_back({r.satellite, Kind::Combo, QString(), x + 20, y, 76, 120, ui::S_DROPLIST | ui::S_VSCROLL, 0});
            t.controls.push_back({r.band, Kind::Combo, QString(), x + 100, y, 70, 60, ui::S_DROPLIST, 0});
            t.controls.push_back({r.oscillator, Kind::Combo, QString(), x + 174, y, 36, 60, ui::S_DROPDOWN, 0});
            t.controls.push_back({M16MhzLabel(n), Kind::Label, QStringLiteral("MHz"), x + 212, y + 2, 14, 8, 0, 0});
        }
        const std::vector<ui::ControlTemplate> more{
            {IDC_M16_FIELD_GROUP, Kind::GroupBox, QStringLiteral("SAT-Verteilfeld (KWL 616)"), 4, 160, 230, 82, 0, 0},
            {IDC_M16_FIELD_INSTALLED, Kind::CheckBox, QStringLiteral("installiert"), 12, 173, 60, 10, 0, 0},
            {IDC_M16_MODE_LABEL, Kind::Label, QStringLiteral("Mode:"), 90, 174, 24, 8, 0, 0},
            {IDC_M16_MODE, Kind::Combo, QString(), 116, 172, 70, 60, ui::S_DROPLIST, 0},
            {IDC_M16_FIELD_TEXT, Kind::Label, QString(), 12, 190, 216, 48, 0, 0},
            {IDC_M16_SUPPLY_GROUP, Kind::GroupBox, QStringLiteral("Fernspeisung (12V)"), 238, 160, 228, 50, 0, 0},
            {IDC_M16_LNC_SUPPLY, Kind::CheckBox, QStringLiteral("LNC-Eingänge"), 246, 173, 110, 10, 0, 0},
            {IDC_M16_RF_SUPPLY, Kind::CheckBox, QStringLiteral("HF-Ausgang"), 246, 187, 110, 10, 0, 0},
            {IDC_M16_VERSION_NOTE, Kind::Label, QStringLiteral("ab M16-Version 14.xx"), 360, 174, 100, 8, 0, 0},
            {IDC_M16_SUPPLY_NOTE, Kind::Label, QStringLiteral("(siehe Hardwarekonfiguration)"), 360, 188, 100, 8, 0, 0},
            {-1, Kind::Label, QStringLiteral("Die Parameter werden bei\nden Systemfunktionen ausgelesen/programmiert."),
             246, 216, 170, 20, 0, 0},
            {IDC_M16_PROGRAM_NOW, Kind::Button, QStringLiteral("&Änderungen jetzt schon in die\nGrundeinheit programmieren."),
             4, 248, 140, 24, 0, 0},
            {ui::IDOK, Kind::Button, QStringLiteral("&Schließen"), 416, 256, 50, 14, ui::S_DEFAULT, 0},
        };
        t.controls.insert(t.controls.end(), more.begin(), more.end());
        return t;
    });
    return IDD_SAT_EINGANG_M16;
}

UnitHeader& Header() { return g_units[g_currentUnit].header; }

}  // namespace

SAT_EingangM16Dlg::SAT_EingangM16Dlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {
    using ui::Notify;
    // The band needs its row number, because a new band is applied to that row. The other fields
    // only have to report that something changed, and the oscillator does so both for a choice
    // from its list and for typed text.
    for (int n = 1; n <= kInputs; ++n) {
        const SatInputRow r = Row(n);
        On(r.satellite, Notify::SelChange, &SAT_EingangM16Dlg::OnChanged);
        On(r.band, Notify::SelChange, [this, n] { OnBandChange(n); });
        On(r.oscillator, Notify::SelChange, &SAT_EingangM16Dlg::OnChanged);
        On(r.oscillator, Notify::EditChange, &SAT_EingangM16Dlg::OnChanged);
    }
    On(IDC_M16_LNC_SUPPLY, Notify::Clicked, &SAT_EingangM16Dlg::OnChanged);
    On(IDC_M16_RF_SUPPLY, Notify::Clicked, &SAT_EingangM16Dlg::OnChanged);
    On(IDC_M16_FIELD_INSTALLED, Notify::Clicked, &SAT_EingangM16Dlg::OnFieldInstalled);
    On(IDC_M16_MODE, Notify::SelChange, &SAT_EingangM16Dlg::OnMode);
    On(IDC_M16_PROGRAM_NOW, Notify::Clicked, &SAT_EingangM16Dlg::OnProgramNow);
}

int SAT_EingangM16Dlg::DeviceType() const { return Header().U8(UnitHeader::kDeviceType); }

// Everything except the one-slot unit counts as sixteen inputs, even where some rows are hidden or
// greyed.
int SAT_EingangM16Dlg::InputCount() const { return DeviceType() == kDeviceOneSlot ? kOneSlotInputs : kInputs; }

// Shows or hides the whole row including its label and the MHz text. StoreAll skips rows whose
// satellite list is hidden, so this also decides what is stored.
void SAT_EingangM16Dlg::ShowInput(int n, bool show) {
    const SatInputRow r = Row(n);
    for (int id : {M16InputLabel(n), r.satellite, r.band, r.oscillator, M16MhzLabel(n)}) ShowItem(id, show);
}

// Greys the three fields only. A greyed row is still stored by StoreAll.
void SAT_EingangM16Dlg::EnableInput(int n, bool on) {
    const SatInputRow r = Row(n);
    for (int id : {r.satellite, r.band, r.oscillator}) EnableItem(id, on);
}

bool SAT_EingangM16Dlg::OnInitDialog() {
    const int device = DeviceType();
    // A one-slot unit has no distribution field and no supply options here, and only inputs 1 and
    // 2 remain.
    if (device == kDeviceOneSlot) {
        for (int id : {IDC_M16_FIELD_GROUP, IDC_M16_FIELD_INSTALLED, IDC_M16_MODE_LABEL, IDC_M16_MODE, IDC_M16_FIELD_TEXT,
                       IDC_M16_SUPPLY_GROUP, IDC_M16_LNC_SUPPLY, IDC_M16_RF_SUPPLY, IDC_M16_VERSION_NOTE,
                       IDC_M16_SUPPLY_NOTE, IDC_M16_FIELD_INPUTS_GROUP})
            ShowItem(id, false);
        for (int n = kOneSlotInputs + 1; n <= kInputs; ++n) ShowInput(n, false);
    }

    const QStringList satellites = LoadSatelliteChoices(this, g_useImportedSatDb != 0);
    // All used rows are filled before ArrangeDistributionField hides some of them, so a row that
    // reappears later already has its lists and values.
    for (int n = 1; n <= InputCount(); ++n) {
        const SatInputRow r = Row(n);
        FillSatelliteCombo(Combo(r.satellite), satellites);
        FillBandAndOscillatorCombos(Combo(r.band), &Combo(r.oscillator));
        ShowSatInputRow(*this, Header().satInputs[n - 1], r, UnlistedOscillator::ShownWhenNumeric);
    }

    // Both mode entries must be in the list before ArrangeDistributionField selects one by its
    // position.
    if (device != kDeviceOneSlot) {
        Combo(IDC_M16_MODE).AddString(QStringLiteral("standard"));
        Combo(IDC_M16_MODE).AddString(QStringLiteral("erweitert"));
        ArrangeDistributionField();
        // Read after the arrangement, which sets these flags to 0 for an external unit. Both boxes
        // then come up unchecked.
        const uint8_t supply = Header().U8(UnitHeader::kSupplyFlags);
        CheckButton(IDC_M16_LNC_SUPPLY, (supply & kSupplyLnc) ? ui::BST_CHECKED : ui::BST_UNCHECKED);
        CheckButton(IDC_M16_RF_SUPPLY, (supply & kSupplyRf) ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    }
    if (device == kDeviceEightSlot) {
        SetItemText(IDC_M16_VERSION_NOTE, QStringLiteral("ab W8-Version 14.xx"));
        ShowItem(IDC_M16_RF_SUPPLY, false);
    } else {
        SetItemText(IDC_M16_VERSION_NOTE, QStringLiteral("ab M16-Version 14.xx"));
    }
    // Hidden until OnChanged reports the first change.
    ShowItem(IDC_M16_PROGRAM_NOW, false);
    // The supplies and the field's presence belong to the hardware configuration.
    for (int id : {IDC_M16_FIELD_INSTALLED, IDC_M16_LNC_SUPPLY, IDC_M16_RF_SUPPLY}) EnableItem(id, false);
    return true;
}

// Brings the rows, the mode list and the explaining text in line with the unit flags. It runs when
// the dialog opens and again after each change of the field or its mode. It also writes to the
// header for devices that cannot have a field.
void SAT_EingangM16Dlg::ArrangeDistributionField() {
    UnitHeader& h = Header();
    const int device = DeviceType();
    const bool fieldless = device == kDeviceEightSlot || device == kDeviceExternal;
    if (fieldless) {
        EnableItem(IDC_M16_FIELD_INSTALLED, false);
        // Marking the field as missing sends these devices into the second branch below, whatever
        // was stored before.
        h.SetU8(UnitHeader::kUnitFlags, h.U8(UnitHeader::kUnitFlags) | kFieldMissing);
    }
    if (device == kDeviceExternal) {
        ShowItem(IDC_M16_VERSION_NOTE, false);
        EnableItem(IDC_M16_LNC_SUPPLY, false);
        EnableItem(IDC_M16_RF_SUPPLY, false);
        // An external unit has no remote supply. StoreAll writes 0 for it as well.
        h.SetU8(UnitHeader::kSupplyFlags, 0);
    }
    // Must be read after the missing bit was set above, or a stored 0 would show a field on a unit
    // that has none.
    const uint8_t flags = h.U8(UnitHeader::kUnitFlags);
    // The mode stays stored without a field, and its list shows it greyed.
    const bool extended = (flags & kFieldExtended) != 0;
    // Position 0 is the standard mode and 1 the extended one, in the order OnInitDialog added
    // them.
    Combo(IDC_M16_MODE).SetCurSel(extended ? 1 : 0);
    // For example, flags 0x01 mean an installed field in extended mode with inputs 15 and 16
    // enabled. Flags 0x00 grey these two, and 0x02 or 0x03 lead to the other branch.
    if (!(flags & kFieldMissing)) {
        CheckButton(IDC_M16_FIELD_INSTALLED, ui::BST_CHECKED);
        SetItemText(IDC_M16_LNC_SUPPLY, QStringLiteral("LNC-Eingänge (11,13,15,16)"));
        for (int n = 8; n <= 10; ++n) ShowInput(n, false);
        ShowItem(IDC_M16_FIELD_TEXT, true);
        ShowItem(IDC_M16_FIELD_INPUTS_GROUP, true);
        EnableItem(IDC_M16_MODE, true);
        EnableInput(15, extended);
        EnableInput(16, extended);
        SetItemText(IDC_M16_FIELD_TEXT,
                    extended ? QStringLiteral("Einsteckkarten 1+2 haben Zugriff auf Eingänge 11+12 und 15+16.\n"
                                              "Einsteckkarten 3 bis 8 haben Zugriff auf Eingänge 11+12+13+14.")
                             : QStringLiteral("Eingänge 11+12+13+14 werden auf alle Einsteckkarten verteilt. \n"
                                              "Eingänge 15+16 werden nicht verteilt."));
    } else {
        CheckButton(IDC_M16_FIELD_INSTALLED, ui::BST_UNCHECKED);
        SetItemText(IDC_M16_LNC_SUPPLY, QStringLiteral("LNC-Eingänge"));
        ShowItem(IDC_M16_FIELD_INPUTS_GROUP, false);
        for (int n = 8; n <= 10; ++n) {
            ShowItem(M16InputLabel(n), true);
            ShowItem(M16MhzLabel(n), true);
        }
        // On devices that cannot have a field, only the fields of input 8 are shown here, and
        // those of 9 and 10 keep the visibility they have.
        for (int n = 8; n <= (fieldless ? 8 : 10); ++n) {
            const SatInputRow r = Row(n);
            for (int id : {r.satellite, r.band, r.oscillator}) ShowItem(id, true);
        }
        // Undoes the greying that the standard mode of an installed field may have left on inputs
        // 15 and 16.
        if (!fieldless) {
            EnableInput(15, true);
            EnableInput(16, true);
        }
        EnableItem(IDC_M16_MODE, false);
        SetItemText(IDC_M16_FIELD_TEXT, QString());
    }
}

// Writes the supply bits first and then the visible rows. At the first refused row it returns
// false, with the supply and the rows before it already stored.
bool SAT_EingangM16Dlg::StoreAll() {
    UnitHeader& h = Header();
    const int device = DeviceType();
    // Clears only the two bits of this dialog and keeps the rest. A stored 0x35 becomes 0x05, and
    // with only the LNC box checked 0x15 is written back.
    uint8_t supply = h.U8(UnitHeader::kSupplyFlags) & static_cast<uint8_t>(~(kSupplyLnc | kSupplyRf));
    if (IsButtonChecked(IDC_M16_LNC_SUPPLY) == ui::BST_CHECKED) supply |= kSupplyLnc;
    // The eight-slot unit does not show this box, so its state must not reach the header even if
    // it is checked.
    if (IsButtonChecked(IDC_M16_RF_SUPPLY) == ui::BST_CHECKED && device != kDeviceEightSlot) supply |= kSupplyRf;
    h.SetU8(UnitHeader::kSupplyFlags, device == kDeviceExternal ? 0 : supply);

    for (int n = 1; n <= InputCount(); ++n) {
        // A hidden row (inputs 8-10 behind an installed distribution field)
        // keeps its bytes and is not checked. A disabled one (inputs 15 and 16
        // in the standard mode) is stored as it is shown, but an oscillator
        // there that is no frequency keeps its stored text rather than lock
        // the dialog over a field the user cannot correct.
        if (!Item(Row(n).satellite)->IsVisible()) continue;
        // The message names the input by its number on screen, so the user finds the row among
        // sixteen.
        const QString refusal =
            sys::QFormatC("Die LNC-Frequenz von %d. Eingang ist ungültig!", n);
        if (!StoreSatInputRow(*this, h.satInputs[n - 1], Row(n), refusal)) return false;
    }
    return true;
}

void SAT_EingangM16Dlg::OnOK() {
    if (StoreAll()) EndDialog(ui::IDOK);
}

// The pending mark is only set here. Storing and closing do not reset it in this dialog.
void SAT_EingangM16Dlg::OnChanged() {
    ShowItem(IDC_M16_PROGRAM_NOW, true);
    g_unitConfigPending = 1;
}

// Applies the band to the row before the change is reported.
void SAT_EingangM16Dlg::OnBandChange(int n) {
    ApplyBandChange(*this, Header().satInputs[n - 1], Row(n));
    OnChanged();
}

// The check box and the flag have opposite senses: the bit is cleared first and set again only
// when the box is not checked. The flags have to be stored before the rearrangement, which reads
// them from the header.
void SAT_EingangM16Dlg::OnFieldInstalled() {
    UnitHeader& h = Header();
    uint8_t flags = h.U8(UnitHeader::kUnitFlags) & static_cast<uint8_t>(~kFieldMissing);
    if (IsButtonChecked(IDC_M16_FIELD_INSTALLED) != ui::BST_CHECKED) flags |= kFieldMissing;
    h.SetU8(UnitHeader::kUnitFlags, flags);
    ArrangeDistributionField();
    OnChanged();
}

// Replaces only the mode bit, so the missing bit survives. From 0x02, choosing the second entry
// gives 0x03. As above, the flags are stored before the rearrangement reads them.
void SAT_EingangM16Dlg::OnMode() {
    UnitHeader& h = Header();
    uint8_t flags = h.U8(UnitHeader::kUnitFlags) & static_cast<uint8_t>(~kFieldExtended);
    if (Combo(IDC_M16_MODE).GetCurSel() == 1) flags |= kFieldExtended;
    h.SetU8(UnitHeader::kUnitFlags, flags);
    ArrangeDistributionField();
    OnChanged();
}

void SAT_EingangM16Dlg::OnProgramNow() {
    // Only the shown button programs.
    if (!Item(IDC_M16_PROGRAM_NOW)->IsVisible()) return;
    // The controls are stored first so that the header holds what the dialog shows. The device
    // type is then detected, and the transfer comes last. If one of these steps fails, the button
    // stays visible for another attempt.
    if (!StoreAll()) return;
    if (!DetectBaseUnitType(this)) return;
    if (!TransferUnitHardwareConfig(this, kHardwareConfigProgram, g_currentUnit, 1)) return;
    ui::MessageBox(this, QStringLiteral("Parameter erfolgreich programmiert!"), QStringLiteral("Information"),
                   ui::MB_OK | ui::MB_ICONINFORMATION);
    // Nothing is left to program until OnChanged shows the button again.
    ShowItem(IDC_M16_PROGRAM_NOW, false);
}
