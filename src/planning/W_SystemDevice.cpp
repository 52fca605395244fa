// The planning window's own device operations: identifying the connected
// base unit and refreshing the rows after a transfer.
#include "bus/BusGlobals.h"
#include "bus/BusTransact.h"
#include "bus/BusUtilities.h"
#include "bus/CardLevels.h"
#include "bus/ConfigTable.h"
#include "platform/sys/Clock.h"
#include "model/CardTypeTable.h"
#include "model/Store.h"
#include "model/typerules/SystemDialog.h"
#include "planning/PlanningGlobals.h"
#include "planning/PlanningIds.h"
#include "planning/W_SystemDlg.h"
#include "platform/ui/Desktop.h"

namespace tr = cardtypes::system;

namespace {

// Shared by a whole ReadUnitCardStatus run and not granted per card, since the counter lives
// outside the slot loop. With one second of sleep before each reread, waiting for tuning inputs
// adds ten seconds at most.
constexpr int kMaxStatusRereads = 10;

// A dropped slot reads as empty: record and stream record alike.
void ClearSlots(int unit, int first) {
    for (int s = first; s < kSlotsPerUnit; ++s) {
        Card(unit, s).Clear();
        CardStream(unit, s).Clear();
    }
}

}  // namespace

// Returns 1 when the unit is identified and 0 on a bus error, an incompatible device or a refused
// question. The value 255 stands for the current unit, and only that form may ask, clear slots or
// change the layout. An explicit number, even that of the current unit, sets just g_unitSlotCount
// and g_progressFactor.
int W_SystemDlg::IdentifyBaseUnit(int unit) {
    const bool current = unit == 255;
    const int u = current ? g_currentUnit : unit;
    if (u < 0 || u >= kMaxUnits) return 0;
    // An external unit counts as identified without any bus traffic, so slot count and progress
    // factor keep their earlier values.
    if (g_units[u].header.U8(UnitHeader::kDeviceType) == kDeviceExternal) return 1;
    HardwareInfo& hw = g_hardwareInfo[u];
    ShortenNextWaitForNewerUnit(u);
    const int address = g_project.BusAddress(u);
    // The version goes straight into g_hardwareInfo, which SetUnitGroupTitle reads, so the title
    // is refreshed only after this succeeds.
    if (BusTransact(this, CmdReadVersion, u, 0, hw.At(HardwareInfo::kUnitVersion), address, 2) != 0) return 0;
    if (u == g_currentUnit) SetUnitGroupTitle();
    uint8_t code[2] = {0, 0};
    if (BusTransact(this, CmdReadDeviceCode, u, 0, code, address, 2) != 0) return 0;

    const QString info = QStringLiteral("Information");
    // A smaller unit than the rows show drops the slots beyond its own after the user agreed.
    auto smallerUnit = [&](int slotCount, int factor, Layout layout, int deviceType, const char* question) {
        // g_unitSlotCount still holds what the rows show now: with eight rows and a five-slot
        // answer, 8 > 5 leads to the question.
        if (current && g_unitSlotCount > slotCount) {
            // A refusal leaves before anything is cleared or counted anew, and the false becomes
            // the 0 that stops the caller.
            if (ui::MessageBox(this, QString::fromUtf8(question), info, ui::MB_YESNO) != ui::IDYES)
                return false;
            ClearSlots(u, slotCount);
            // Runs after the clearing because it reselects the stored card types and updates the
            // lamps. It also writes the device type into the header.
            ApplyLayout(layout, deviceType, false);
        }
        g_progressFactor = factor;
        g_unitSlotCount = slotCount;
        return true;
    };
    // The first byte is the high one: 0x60 and 0x04 give 0x6004.
    switch (code[0] << 8 | code[1]) {
    case 0x6001:
        return smallerUnit(5, 2, Layout::Five, kDeviceFiveSlot,
                           "Geräte-Typ \"W-5 Serie\" erkannt!\n\nDie Eingaben der Karten 6-8 werden gelöscht!\n\n"
                           "Funktion weiter ausführen?");
    case 0x6004:
    case 0x6005: {
        const bool m16 = code[1] == 0x04;
        // Growing to eight slots loses no entries, so the user is only informed, and only if the
        // rows showed another count. The layout is applied in either case, which brings the header
        // to the type found.
        if (current) {
            if (g_unitSlotCount != 8)
                ui::MessageBox(this,
                               m16 ? QStringLiteral("M16 erkannt!\n\nDie Karten 6-8 werden aktiviert!")
                                   : QStringLiteral("W-8 erkannt!\n\nDie Karten 6-8 werden aktiviert!"),
                               info, ui::MB_OK | ui::MB_ICONINFORMATION);
            ApplyLayout(Layout::Eight, m16 ? kDevice16Input : kDeviceEightSlot, false);
        }
        g_unitSlotCount = 8;
        g_progressFactor = 1;
        return 1;
    }
    case 0x6006:
        return smallerUnit(2, 5, Layout::Two, kDeviceTwoSlotTwin,
                           "Geräte-Typ \"W-2 twin\" erkannt!\n\nDie Eingaben der Karten 3-8 werden gelöscht!\n\n"
                           "Funktion weiter ausführen?");
    case 0x6008:
        return smallerUnit(1, 3, Layout::One, kDeviceOneSlot,
                           "Geräte-Typ \"ZR1\" erkannt!\n\nDie Eingaben der Karten 2-8 werden gelöscht!\n\n"
                           "Funktion weiter ausführen?");
    default:
        ui::MessageBox(this, QStringLiteral("Das angeschlossene Gerät ist nicht kompatibel!"), info,
                       ui::MB_OK | ui::MB_ICONERROR);
        // A slot count of zero leaves a loop bounded by g_unitSlotCount nothing to do.
        g_progressFactor = 13;
        g_unitSlotCount = 0;
        return 0;
    }
}

// Returns 0 when the read is broken off and 1 when the slot loop ran to its end, even if single
// slots were skipped on the way. m_busy stays set on return; RefreshAfterTransfer clears it.
int W_SystemDlg::ReadUnitCardStatus(int unit) {
    const int u = unit == 255 ? g_currentUnit : unit;
    if (u < 0 || u >= kMaxUnits) return 0;
    m_busy = 1;
    if (u == g_currentUnit) SetStatusText(QString::fromUtf8(kStrReadingCardStatus));
    ui::ProgressBar& bar = ProgressCtrl();
    bar.SetPos(10);
    // Passes the original argument, not u, so that 255 keeps its right to change the rows. The
    // call must come before the loop, which relies on the slot count and progress factor set by
    // it.
    if (!IdentifyBaseUnit(unit)) return 0;
    bar.SetPos(20);
    const int address = g_project.BusAddress(u);
    UnitStatusRecord& st = g_unitStatus[u];
    int rereads = 0;
    for (int slot = 0; slot < std::min(g_unitSlotCount, kSlotsPerUnit); ++slot) {
        CardRecord& card = Card(u, slot);
        const int planned = card.U8(CardRecord::kCardType);
        if (tr::kNotReadByStatusRead.Has(planned)) continue;
        // Eight slots with factor 1 move the bar from 10 to 80, five slots with factor 2 from 20
        // to 100.
        const int target = (slot + 1) * g_progressFactor * 10;
        bar.SetPos(std::min(target, 100));
        // The copy comes as the record's fields from the card type on.
        CardRecord& scratch = m_scratchUnit.cards[slot];
        // The card is read into a scratch record, so the planned one survives a failed read or a
        // different card in the slot.
        scratch.Clear();
        const int r = BusTransact(this, CmdReadCardCopy, u, slot, scratch.At(CardRecord::kCardType), address,
                                  static_cast<int>(sizeof(CardRecord) - CardRecord::kCardType));
        // A card that does not answer told nothing: the planned card stays.
        if (r == ResCardNotAnswering) {
            if (ui::MessageBox(this, QString::fromUtf8(kStrCardNotAnswering),
                               QString::number(slot + 1) + QString::fromUtf8(kStrCardCaptionSuffix),
                               ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
                return 0;
            continue;
        }
        // Any other error ends the whole read, while results already stored for earlier slots
        // stay.
        if (r != 0) return 0;
        // Each slot owns four status bytes, and each of those has a 32-bit valid flag. For slot 2
        // the cell is 8, so its status byte lies at offset 8 and its flag at offset 32.
        const size_t cell = 4 * static_cast<size_t>(slot);
        st.SetU32(UnitStatusRecord::kStatusValid + 4 * cell, 1);
        st.SetU8(UnitStatusRecord::kInputStatus + cell, RecordStatusCode(scratch));
        const int t = scratch.U8(CardRecord::kCardType);
        // The planned record is laid out for its own type: another card found
        // in the slot shows in the lamp only, and neither its type nor its
        // status reads go into that record. Taking the installed types over is
        // what "Auslesen" and "Kartentypen lesen" are for.
        if (FindCardTypeRow(t, scratch.U8(CardRecord::kVariant)) !=
            FindCardTypeRow(planned, card.U8(CardRecord::kVariant)))
            continue;
        card.SetU8(CardRecord::kCardType, static_cast<uint8_t>(t));
        card.SetU8(CardRecord::kVariant, scratch.U8(CardRecord::kVariant));
        if (!tr::kStatusReadTypes.Has(t)) continue;
        if (BusTransact(this, CmdReadCardIdentity, u, slot, g_hardwareInfo[u].At(HardwareInfo::CardEntry(slot)), address,
                        HardwareInfo::kCardEntrySize) != 0)
            continue;
        // Steps the bar up to this slot's target. The comparison with the earlier position ends
        // the loop if a step no longer moves it.
        while (bar.GetPos() < target && bar.GetPos() < 100) {
            const int before = bar.GetPos();
            StepProgress(&bar, target);
            if (bar.GetPos() == before) break;
        }
        if (ReadCardStatus(this, u, slot, 0) != 0) continue;
        // A four-input card still tuning an input in use is asked again a second later.
        auto tuning = [&](bool usedOnly) {
            const CardStreamRecord& stream = CardStream(u, slot);
            for (int i = 0; i < 4; ++i)
                if ((!usedOnly || (stream.U16(CardStreamRecord::InputOptionWord(i)) & 1)) &&
                    (st.U8(UnitStatusRecord::kInputStatus + cell + static_cast<size_t>(i)) & 2))
                    return true;
            return false;
        };
        bool failed = false;
        // The first check counts all four inputs, so even an unused one that is tuning causes one
        // reread. Further rereads need an input whose option word has bit 0 set and whose status
        // has bit 1 set, such as 0x03.
        if (tr::kFourInputStatusTypes.Has(t) && tuning(false)) {
            do {
                if (rereads >= kMaxStatusRereads) break;
                ++rereads;
                sys::Sleep(1000);
                failed = ReadCardStatus(this, u, slot, 0) != 0;
            } while (!failed && tuning(true));
        }
        // A failed reread skips only this slot's status table; the loop goes on with the next
        // card.
        if (failed) continue;
        if (tr::kStatusTableTypes.Has(t)) TransferConfigTable(this, u, slot, TmRead, kTableStatus, TagStatus, 0, 0, nullptr, 0);
    }
    return 1;
}

// Brings the rows in line with the stored records first and then ends the busy state, emptying the
// progress bar and status line.
void W_SystemDlg::RefreshAfterTransfer() {
    SelectStoredCardTypes();
    RefreshProgramCombos();
    UpdateAllRowLamps();
    m_busy = 0;
    ProgressCtrl().SetPos(0);
    SetStatusText(QString());
}
