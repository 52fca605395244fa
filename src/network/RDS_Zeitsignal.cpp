/*
 * Runs the dialog that chooses where a card takes its time signal from: an RDS programme, the TDT
 * of a tuner, or both. The choice is held in one byte of the card record, which LoadControls
 * unpacks into the controls and StoreControls packs again. OK only stores the byte, while the read
 * and write buttons exchange it with the card, after PassesVersionGate has accepted the card's
 * software.
 */
#include "network/RDS_Zeitsignal.h"

#include <algorithm>

#include "bus/BusTransact.h"
#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "model/Store.h"
#include "model/typerules/Network.h"
#include "network/RdsFields.h"
#include "resources/SegmentRdsResources.h"

namespace {

int RegisteredTemplate() {
    res::RegisterRdsTimeSignalTemplate();
    return IDD_RDS_TIME_SIGNAL;
}

// Compared as a hexadecimal byte, so 0x18 is the 18 in the message's "xx.18".
constexpr int kFirstTimeSignalSoftware = 0x18;

// Looked up on each call, so the record always belongs to the current unit and slot.
CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }
int CardType() { return Rec().U8(CardRecord::kCardType); }

}  // namespace

RDS_Zeitsignal::RDS_Zeitsignal(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {
    On(IDC_CT_FROM_RDS, ui::Notify::Clicked, &RDS_Zeitsignal::EnableCombos);
    On(IDC_CT_FROM_TDT, ui::Notify::Clicked, &RDS_Zeitsignal::EnableCombos);
    On(IDC_CT_READ, ui::Notify::Clicked, &RDS_Zeitsignal::OnRead);
    On(IDC_CT_WRITE, ui::Notify::Clicked, &RDS_Zeitsignal::OnWrite);
}

bool RDS_Zeitsignal::OnInitDialog() {
    ui::ComboBox& tuner = Combo(IDC_CT_TUNER);
    tuner.AddString(QStringLiteral("[A]"));
    tuner.AddString(QStringLiteral("[B]"));
    const int type = CardType();
    if (cardtypes::network::kRdsTimeFromRdsOnly.Has(type)) {
        ShowItem(IDC_CT_FROM_TDT, false);
        ShowItem(IDC_CT_TUNER, false);
    }
    // The entries are numbered from 1 but stored by index: a stored 0 shows as programme 1.
    for (int p = 1; p <= rds::FmProgrammeCount(type); ++p) Combo(IDC_CT_PROGRAMME).AddString(QString::number(p));
    LoadControls();
    return true;
}

void RDS_Zeitsignal::LoadControls() {
    const rds::TimeSource s = rds::DecomposeCtByte(Rec().U8(CardRecord::kRdsTimeSignal));
    CheckButton(IDC_CT_FROM_RDS, s.fromRds ? 1 : 0);
    // A programme the card lacks (the three bits hold up to 8) shows, and OK
    // stores, the first, also while the list is greyed.
    Combo(IDC_CT_PROGRAMME).SelectStored(s.programme, 0);
    CheckButton(IDC_CT_FROM_TDT, s.fromTdt ? 1 : 0);
    Combo(IDC_CT_TUNER).SetCurSel(s.tuner);
    // This comes last because it reads the two boxes set above.
    EnableCombos();
}

void RDS_Zeitsignal::EnableCombos() {
    // The two sources are independent boxes, so both lists can be enabled at once.
    EnableItem(IDC_CT_PROGRAMME, IsButtonChecked(IDC_CT_FROM_RDS) != 0);
    EnableItem(IDC_CT_TUNER, IsButtonChecked(IDC_CT_FROM_TDT) != 0);
}

void RDS_Zeitsignal::StoreControls() {
    rds::TimeSource s;
    s.fromRds = IsButtonChecked(IDC_CT_FROM_RDS) != 0;
    // A stored programme beyond the card's list leaves no selection: the first.
    s.programme = std::max(0, Combo(IDC_CT_PROGRAMME).GetCurSel());
    s.fromTdt = IsButtonChecked(IDC_CT_FROM_TDT) != 0;
    s.tuner = std::max(0, Combo(IDC_CT_TUNER).GetCurSel());
    Rec().SetU8(CardRecord::kRdsTimeSignal, rds::ComposeCtByte(s));
}

void RDS_Zeitsignal::OnOK() {
    StoreControls();
    EndDialog(ui::IDOK);
}

bool RDS_Zeitsignal::PassesVersionGate() {
    if (cardtypes::network::kRdsTimeWithoutVersionGate.Has(CardType())) return true;
    const int unit = g_currentUnit, slot = g_currentSlot;
    // The identity is read from the card again into its entry in g_hardwareInfo, so the check
    // below uses the card now in the slot, not an older entry.
    if (BusTransact(this, CmdReadCardIdentity, unit, slot, g_hardwareInfo[unit].At(HardwareInfo::CardEntry(slot)),
                    g_project.BusAddress(unit), int(HardwareInfo::kCardEntrySize)) != ResOk) {
        ExplainCardNotAnswering(this);
        return false;
    }
    // The third byte of the entry is the software version compared here.
    if (g_hardwareInfo[unit].U8(HardwareInfo::CardEntry(slot) + 2) >= kFirstTimeSignalSoftware) return true;
    ui::MessageBox(this, QStringLiteral("Das Zeitsignal ist erst ab Version xx.18 verfügbar!"),
                   QStringLiteral("Information"));
    return false;
}

void RDS_Zeitsignal::OnRead() {
    if (!PassesVersionGate()) return;
    if (ReadRdsTimeSignal(this, g_currentUnit, g_currentSlot) != 0) {
        ExplainCardNotAnswering(this);
        return;
    }
    // The text is built from the answer to the read just made, so no other bus call may come
    // between the two.
    SetItemText(IDC_CT_LAST_SYNC, rds::LastSyncText(Rec().U8(CardRecord::kRdsTimeSignal), AnswerWord(3),
                                                    AnswerByte(6), AnswerByte(7)));
    // The controls are reloaded from the record, so changes not yet stored are lost.
    LoadControls();
}

void RDS_Zeitsignal::OnWrite() {
    if (!PassesVersionGate()) return;
    // Storing waits for the version check, so a refused card leaves the record unchanged. It comes
    // before the write, which is given no values of its own. If the write fails, the new values
    // remain in the record.
    StoreControls();
    if (WriteRdsTimeSignal(this, g_currentUnit, g_currentSlot) != 0) ExplainCardNotAnswering(this);
}
