/*
 * Moves the work of a failed card to a spare card of the same type, over the bus and in the
 * project store. OnActivate drives the sequence: check the device, read the failed card unless the
 * planned data is to be used, switch its outputs off, copy its records to the spare, program the
 * spare, and finally empty the failed card's record. The steps share the store's card and stream
 * records, and the Saved structure carries the output states from before the switch-off into the
 * copy. The failed card is handled first so that it is told to go silent before the spare takes
 * over its channels. A step that returns false ends the sequence, and changes already made to the
 * store remain.
 */
#include "planning/Ersatzkartenschaltung.h"

#include <algorithm>
#include <cstring>

#include "bus/BusTransact.h"
#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "bus/CardLevels.h"
#include "bus/CardTables.h"
#include "bus/XmlCardSequence.h"
#include "model/CardTypeTable.h"
#include "model/OutputChannels.h"
#include "model/DeviceSlots.h"
#include "model/Store.h"
#include "model/typerules/Transfers.h"
#include "planning/FrameMessage.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Desktop.h"

namespace {

namespace tr = cardtypes::transfers;

constexpr uint8_t kOutputOff = 0x10;     // bit 4 of the flags bytes 29 and 835
constexpr uint8_t kSpareOutput = 0x40;   // bit 6: the card runs as a spare
constexpr uint8_t kFmChannelOff = 0x80;  // bit 7 of the FM audio and channel bytes
// Bit 0 of the two stream-record words at offsets 216 and 224; it is cleared to switch off and
// restored on the spare.
constexpr uint16_t kStreamWordOn = 0x0001;
constexpr size_t kStreamWordAt[2] = {216, 224};
constexpr int kFmChannels = 8;
constexpr size_t kQamByte = 45;          // PAL options of channel A: the QAM byte
constexpr size_t kQamByteB = 847;
constexpr size_t kDescriptorBlock = CardRecord::kCardBlock3;
constexpr int kDescriptorBytes = 15;
constexpr uint8_t kBlock2Present = 0x40; // bit 6 of card byte 1082

// NIT options of the project.
constexpr uint8_t kNitOn = 0x01;
// With this project option set, the spare is written with kSpareOutput in both flags bytes.
constexpr uint8_t kNitSpareMark = 0x08;

const QString kInformationBang = QStringLiteral("Information!");
const QString kInformation = QStringLiteral("Information");

// The programs are four bytes apart and the off bit sits in the first of them; program 3 is at
// offset 12 of the block.
size_t FmChannelByte(int k) { return CardRecord::kFmPrograms + 4 * size_t(k); }

// Changes only the named bits. The casts cut the result back to a byte, since the operators work
// on int.
void SetBits(CardRecord& c, size_t at, uint8_t bits, bool on) {
    c.SetU8(at, on ? uint8_t(c.U8(at) | bits) : uint8_t(c.U8(at) & ~bits));
}

// Slots a unit of this kind has.
int SlotsOfUnit(int unit) { return SlotsOfDeviceType(g_units[unit].header.U8(UnitHeader::kDeviceType)); }

int UnitCount() { return std::clamp(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits); }

// The line shown for a slot in both card lists. A slot that takes part in a switching made through
// the web interface shows its partner card in place of its program names.
QString CardText(int unit, int slot) {
    const CardRecord& c = Card(unit, slot);
    const int type = c.U8(CardRecord::kCardType);
    const QString typeName = QString::fromUtf16(g_cardTypeTable[size_t(FindCardTypeRow(type, c.U8(CardRecord::kVariant)))].name);
    QString text = sys::QFormatC("%d. Karte - ", slot + 1) + typeName + QStringLiteral(" - ");
    const UnitStatusRecord& st = g_unitStatus[unit];
    const int partnerUnit = st.U8(UnitStatusRecord::kPartnerUnit + size_t(slot));
    const int partnerSlot = st.U8(UnitStatusRecord::kPartnerSlot + size_t(slot));
    // A partner number outside the units would index the project's addresses wrongly, so it shows
    // address 0.
    const int partnerAddress = partnerUnit < kMaxUnits ? g_project.BusAddress(partnerUnit) : 0;
    if (st.U8(UnitStatusRecord::kFailedPending + size_t(slot)))
        return text + sys::QFormatC("Replaced by Card #%d in Addr.%d (WEB-Interface)", partnerSlot + 1, partnerAddress);
    if (st.U8(UnitStatusRecord::kSparePending + size_t(slot)))
        return text + sys::QFormatC("Activated Replacement for Card #%d in Addr.%d (WEB-Interface)", partnerSlot + 1,
                                    partnerAddress);
    text += c.Text(CardRecord::kName);
    if (tr::kSpareListsNameB.Has(type)) text += QStringLiteral(" / ") + c.Text(CardRecord::kNameB);
    return text;
}

// The card's identity into its entry of the unit's hardware information.
bool ReadIdentity(ui::Window* owner, int unit, int slot) {
    // The answer goes directly into the card's entry of g_hardwareInfo, so a later reader of that
    // entry sees the new identity.
    return BusTransact(owner, CmdReadCardIdentity, unit, slot, g_hardwareInfo[unit].At(HardwareInfo::CardEntry(slot)),
                       g_project.BusAddress(unit), int(HardwareInfo::kCardEntrySize)) == ResOk;
}

// Either mark counts, whether the slot is the replaced card or the replacement.
bool InWebSwitching(int unit, int slot) {
    const UnitStatusRecord& st = g_unitStatus[unit];
    return st.U8(UnitStatusRecord::kFailedPending + size_t(slot)) || st.U8(UnitStatusRecord::kSparePending + size_t(slot));
}

}  // namespace

// The comma expression registers the dialog template before the base class is constructed with its
// id.
Ersatzkartenschaltung::Ersatzkartenschaltung(ui::Window* parent)
    : ui::Dialog((res::RegisterErsatzkartenschaltungTemplate(), IDD_ERSATZKARTENSCHALTUNG), parent) {
    On(IDC_SPARE_FAILED_UNIT, ui::Notify::SelChange, &Ersatzkartenschaltung::OnFailedUnitChanged);
    On(IDC_SPARE_SPARE_UNIT, ui::Notify::SelChange, &Ersatzkartenschaltung::OnSpareUnitChanged);
    On(IDC_SPARE_ACTIVATE, ui::Notify::Clicked, &Ersatzkartenschaltung::OnActivate);
}

bool Ersatzkartenschaltung::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    for (int id : {IDC_SPARE_FAILED_UNIT, IDC_SPARE_SPARE_UNIT}) {
        ui::ComboBox& units = Combo(id);
        units.ResetContent();
        for (int u = 0; u < UnitCount(); ++u) units.AddString(sys::QFormatC("%d. Grundeinheit", u + 1));
        units.SetCurSel(0);
    }
    m_failedUnit = m_spareUnit = 0;
    // The card lists are filled here for unit 0, matching the selection just made in the unit
    // lists.
    FillCardList(IDC_SPARE_FAILED_CARD, 0);
    FillCardList(IDC_SPARE_SPARE_CARD, 0);
    Bar().SetRange(0, 100);
    return true;
}

void Ersatzkartenschaltung::DoDataExchange(bool save) {
    auto slotOf = [this](int id) {
        const ui::ComboBox& c = Combo(id);
        // Entry 0 ("keine") and no selection both give -1, which OnActivate refuses; other entries
        // give the slot in their item data.
        return c.GetCurSel() <= 0 ? -1 : int(c.GetItemData(c.GetCurSel()));
    };
    if (save) {
        // Without a selection the unit falls back to 0, so that it remains usable as an index.
        m_failedUnit = std::max(0, Combo(IDC_SPARE_FAILED_UNIT).GetCurSel());
        m_spareUnit = std::max(0, Combo(IDC_SPARE_SPARE_UNIT).GetCurSel());
        m_failedSlot = slotOf(IDC_SPARE_FAILED_CARD);
        m_spareSlot = slotOf(IDC_SPARE_SPARE_CARD);
        m_usePlanning = IsButtonChecked(IDC_SPARE_USE_PLANNING) ? 1 : 0;
    } else {
        CheckButton(IDC_SPARE_USE_PLANNING, m_usePlanning);
    }
}

void Ersatzkartenschaltung::FillCardList(int comboId, int unit) {
    ui::ComboBox& c = Combo(comboId);
    c.ResetContent();
    c.AddString(QStringLiteral("keine"));
    c.SetItemData(0, -1);
    // A missing unit selection arrives as -1 and leaves only the "keine" entry.
    if (unit < 0 || unit >= UnitCount()) return;
    for (int s = 0; s < SlotsOfUnit(unit); ++s) {
        const int i = c.AddString(CardText(unit, s));
        c.SetItemData(i, s);
    }
}

void Ersatzkartenschaltung::SelectSlot(int comboId, int slot) {
    ui::ComboBox& c = Combo(comboId);
    // Searches by item data because "keine" shifts the entries: slot 2 is entry 3. The selection
    // stays as it is if the slot is not listed.
    for (int i = 0; i < c.GetCount(); ++i)
        if (c.GetItemData(i) == slot) c.SetCurSel(i);
}

// The entry index serves as the unit number because OnInitDialog adds the units in order.
// Refilling the list drops the earlier card choice.
void Ersatzkartenschaltung::OnFailedUnitChanged() {
    FillCardList(IDC_SPARE_FAILED_CARD, Combo(IDC_SPARE_FAILED_UNIT).GetCurSel());
}

void Ersatzkartenschaltung::OnSpareUnitChanged() {
    FillCardList(IDC_SPARE_SPARE_CARD, Combo(IDC_SPARE_SPARE_UNIT).GetCurSel());
}

ui::ProgressBar& Ersatzkartenschaltung::Bar() { return Progress(IDC_SPARE_PROGRESS); }
void Ersatzkartenschaltung::SetProgress(int pos) { Bar().SetPos(pos); }
void Ersatzkartenschaltung::SetStatus(const QString& text) { SetItemText(IDC_SPARE_STATUS, text); }

void Ersatzkartenschaltung::MarkProjectModified() {
    // Marked at once as well: the planning window's refresh after this dialog
    // would otherwise take the switched store for an unmodified one.
    g_projectModified = 1;
    // The message is posted, so the parent handles it later from its queue; a dialog without a
    // parent sets only the flag.
    if (Parent()) Parent()->PostMessage(FmProjectModified, 1, 0);
}

// Asks the device itself for its code and checks that the failed slot exists on it. Only the unit
// of the failed card is tested here, not that of the spare.
bool Ersatzkartenschaltung::CheckCompatibility() {
    const int u = m_failedUnit;
    auto refuse = [this](const QString& text, unsigned icon) {
        ui::MessageBox(this, text, kInformation, ui::MB_OK | icon);
        return false;
    };
    const QString incompatible = QStringLiteral("Das angeschlossene Gerät ist nicht kompatibel!");
    if (g_units[u].header.U8(UnitHeader::kDeviceType) == kDeviceExternal) return refuse(incompatible, ui::MB_ICONERROR);
    uint8_t code[2] = {};
    // A failed transfer ends the check without a message of its own.
    if (BusTransact(this, CmdReadDeviceCode, u, 0, code, g_project.BusAddress(u), sizeof code) != ResOk) return false;
    // The first byte is the high one: 0x60 and 0x01 make 0x6001.
    switch (code[0] << 8 | code[1]) {
    case 0x6004: case 0x6005: return true;
    case 0x6001:
        // Slots count from zero, so slot 4 is the fifth card and still accepted, while slot 5 is
        // refused with the notice.
        if (m_failedSlot <= 4) return true;
        return refuse(QStringLiteral("W-5 Serie erkannt!\n\nDie Karten 6-8 werden ignoriert!"), ui::MB_ICONINFORMATION);
    case 0x6008:
        if (m_failedSlot == 0) return true;
        return refuse(QStringLiteral("W-5 Serie erkannt!\n\nDie Karten 2-8 werden ignoriert!"), ui::MB_ICONINFORMATION);
    default: return refuse(incompatible, ui::MB_ICONERROR);
    }
}

// Brings the failed card's present settings into its store record, so that the spare gets what the
// card really holds. The card type read first decides which further blocks follow.
bool Ersatzkartenschaltung::ReadFailedCard() {
    const int u = m_failedUnit, f = m_failedSlot;
    const int address = g_project.BusAddress(u);
    CardRecord& card = Card(u, f);
    // No buffer is passed: the answer lands in the store record that `card` refers to, which the
    // lines below evaluate.
    const int r = BusTransact(this, CmdReadCard, u, f, nullptr, address);
    if (r == ResCardNotAnswering)
        ui::MessageBox(this,
                       QStringLiteral("Die ausgefallende Einsteckkarte ist nicht ansprechbar!\n\nDie "
                                      "Ersatzsignalschaltung wurde nicht durchgeführt!"),
                       kInformationBang, ui::MB_OK | ui::MB_ICONWARNING);
    if (r != ResOk) return false;
    // The outputs may be off already, from an earlier switching for instance. Going on is allowed,
    // and the spare then keeps that output off too.
    if ((card.U8(CardRecord::kFlags) & kOutputOff) &&
        ui::MessageBox(this,
                       QStringLiteral("Der Ausgangsmodulator der ausgefallenen\nEinsteckkarte ist bereits "
                                      "abgeschaltet!\n\nErsatzsignalschaltung trotzdem durchführen?"),
                       QStringLiteral("Hinweis"), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return false;

    const int t = card.U8(CardRecord::kCardType);
    auto identity = [&] { return ReadIdentity(this, u, f); };
    // TransferCardParameters reports failure as 0, whereas the FM, level, table and XML functions
    // report success as 0. The lambda turns it into true for success; keep the two conventions
    // apart when adding steps.
    auto code = [&](int c, int value = 0) { return TransferCardParameters(this, c, u, f, value) != 0; };
    auto function = [&](uint8_t sub) { return CardFunctionRequest(sub).Send(this, u, f) == ResOk; };

    if (tr::kSpareRdsBlock.Has(t) && !(identity() && code(176) && code(177))) return false;
    if (!code(160)) return false;
    if (tr::kSpareIdentityFirst.Has(t) && !identity()) return false;
    if (!code(68)) return false;

    if (tr::kSpareParameter.Has(t)) {
        SetProgress(15);
        if (tr::kOwnDecoderParameterCodes.Has(t)) {
            if (!code(18)) return false;
        } else if (tr::kSpareOnline.Has(t)) {
            // Online mode is switched on before the filters are read and off again after the
            // second group below, so the two groups form a bracket.
            if (!(SetCardOnlineMode(this, u, f, 1, 0) && ReadSidFilters(this, u, f, 0) && ReadPidFilters(this, u, f, 0) &&
                  ReadCatSystemIds(this, u, f, 0) && ReadBarkerFlags(this, u, f) && ReadLockInfo(this, u, f)))
                return false;
        } else if (!code(16)) {
            return false;
        }
        SetProgress(20);
        if (tr::kOwnDecoderParameterCodes.Has(t)) {
            // The same code reads the second half when given the value 128, where the first call
            // used the default 0.
            if (!code(18, 128)) return false;
        } else if (tr::kSpareOnline.Has(t)) {
            if (!(ReadPidFilters(this, u, f, 1) && ReadPidRemaps(this, u, f, 1) && SetCardOnlineMode(this, u, f, 0, 0)))
                return false;
        } else if (!tr::kNoChannelBParameters.Has(t) && !code(33)) {
            return false;
        }
        if (tr::kSpareReadsNetworkName.Has(t)) {
            SetProgress(25);
            if (!code(54)) return false;
            SetProgress(30);
            if (!identity()) return false;
            SetProgress(35);
            if (!ReadNetworkName(this, u, f)) return false;
        }
    }

    if (tr::kSpareFm.Has(t) &&
        (ReadFmProgramAssignment(this, u, f) != 0 || ReadFmRdsSettings(this, u, f) != 0 ||
         ReadFmOutputEntries(this, u, f) != 0 || ReadFmProgramOptions(this, u, f) != 0 || ReadRdsTimeSignal(this, u, f) != 0))
        return false;

    if (tr::kSpareQamExtended.Has(t)) {
        if (tr::kSpareQam.Has(t)) {
            if (!function(0x20)) return false;
            // The answer byte belongs to the request just sent and is stored before the next
            // transfer.
            card.SetU8(kQamByte, AnswerByte(2));
        }
        if (!code(kCodeReadCardBlock1)) return false;
        // The block just read tells in bit 6 of its first byte whether a second block exists;
        // reading the two in the other order would test an old value.
        if ((card.U8(CardRecord::kCardBlock1) & kBlock2Present) && !code(36)) return false;
        if (tr::kSpareQamDescriptor.Has(t)) {
            if (!function(0xAA)) return false;
            // Answer bytes 2 to 16 fill the 15 descriptor bytes.
            for (int k = 0; k < kDescriptorBytes; ++k) card.SetU8(kDescriptorBlock + size_t(k), AnswerByte(2 + k));
        }
        if (!code(kCodeReadExt8)) return false;
        if (!tr::kSpareChannelAOnly.Has(t)) {
            if (tr::kSpareQam.Has(t)) {
                if (!function(0xA0)) return false;
                card.SetU8(kQamByteB, AnswerByte(2));
            }
            // The value 1 selects the second channel; the same code with the default 0 read the
            // first.
            if (!code(kCodeReadExt8, 1)) return false;
            if (tr::kSpareTwinRdsBlock.Has(t) && !code(176)) return false;
        }
    }

    if (ReadOutputLevels(this, u, f) != 0) return false;
    if (tr::kSpareTable.Has(t) && ReadCardTables(this, &Bar(), 40, u, f) != 0) return false;
    if (tr::kSpareXml.Has(t) && ReadCardXml(this, &Bar(), 40, u, f) != 0) return false;
    return true;
}

// Sets the off bits in the store record and sends it to the failed card. The earlier values go
// into `saved`, without which the copy could not tell outputs switched off here from those that
// were off before.
bool Ersatzkartenschaltung::SwitchFailedCardOff(Saved& saved) {
    const int u = m_failedUnit, f = m_failedSlot;
    CardRecord& card = Card(u, f);
    const int t = card.U8(CardRecord::kCardType);
    saved.flags = card.U8(CardRecord::kFlags);
    saved.flagsB = card.U8(CardRecord::kFlagsB);
    if (tr::kSpareFm.Has(t)) {
        saved.audio = card.U8(CardRecord::kAudioMode);
        saved.audioB = card.U8(CardRecord::kAudioModeB);
        SetBits(card, CardRecord::kAudioMode, kFmChannelOff, true);
        SetBits(card, CardRecord::kAudioModeB, kFmChannelOff, true);
        for (int k = 0; k < kFmChannels; ++k) {
            saved.channels[k] = card.U8(FmChannelByte(k));
            SetBits(card, FmChannelByte(k), kFmChannelOff, true);
        }
        if (WriteFmOutputEntries(this, u, f) != 0) {
            // The spare card is activated all the same.
            ui::MessageBox(this,
                           QStringLiteral("Die HF-Kanäle der ausgefallenen Karte konnten nicht deaktiviert werden!"),
                           kInformation, ui::MB_OK | ui::MB_ICONWARNING);
            // This exit also passes over the table, XML and card writes below.
            return true;
        }
    } else {
        SetBits(card, CardRecord::kFlags, kOutputOff, true);
        SetBits(card, CardRecord::kFlagsB, kOutputOff, true);
        if (tr::kSpareStreamWords.Has(t)) {
            CardStreamRecord& stream = CardStream(u, f);
            for (int w = 0; w < 2; ++w) {
                saved.words[w] = stream.U16(kStreamWordAt[w]);
                // Only bit 0 is cleared: 0x8001 becomes 0x8000, and the other bits are still there
                // for the copy.
                stream.SetU16(kStreamWordAt[w], uint16_t(saved.words[w] & ~kStreamWordOn));
            }
        }
    }
    // The stream tables and XML data go out before the card record, which is the last transfer of
    // the switch-off.
    if (tr::kSpareTable.Has(t) && WriteCardTables(this, &Bar(), 44, u, f, 1) != 0) return false;
    if (tr::kSpareXml.Has(t) && WriteCardXml(this, &Bar(), 44, u, f, 1) != 0) return false;
    SetProgress(45);
    return BusTransact(this, CmdWriteCard, u, f, nullptr, g_project.BusAddress(u)) == ResOk;
}

// Gives the spare the failed card's records and turns on again just those outputs that
// SwitchFailedCardOff turned off. It must run after that method and before ProgramSpareCard, which
// sends what is stored here.
void Ersatzkartenschaltung::CopyToSpareCard(const Saved& saved) {
    const CardRecord& failed = Card(m_failedUnit, m_failedSlot);
    CardRecord& spare = Card(m_spareUnit, m_spareSlot);
    const int t = failed.U8(CardRecord::kCardType);
    // The copy includes the off bits that were just set, so they have to be taken back below.
    spare = failed;
    if (tr::kSpareTable.Has(t) || tr::kSpareXml.Has(t)) {
        const CardStreamRecord& from = CardStream(m_failedUnit, m_failedSlot);
        // The stream record is copied whole, but only for types that transfer it as tables or XML.
        std::memcpy(CardStream(m_spareUnit, m_spareSlot).At(0), from.At(0), sizeof from.b);
    }
    if (tr::kSpareFm.Has(t)) {
        if (!(saved.audio & kFmChannelOff)) SetBits(spare, CardRecord::kAudioMode, kFmChannelOff, false);
        if (!(saved.audioB & kFmChannelOff)) SetBits(spare, CardRecord::kAudioModeB, kFmChannelOff, false);
        for (int k = 0; k < kFmChannels; ++k)
            if (!(saved.channels[k] & kFmChannelOff)) SetBits(spare, FmChannelByte(k), kFmChannelOff, false);
        return;
    }
    // Flags of 0x01 became 0x11 at the switch-off and return to 0x01 here; flags that were 0x11
    // from the start stay 0x11, so an output that was off remains off.
    if (!(saved.flags & kOutputOff)) SetBits(spare, CardRecord::kFlags, kOutputOff, false);
    if (!(saved.flagsB & kOutputOff)) SetBits(spare, CardRecord::kFlagsB, kOutputOff, false);
    if (tr::kSpareStreamWords.Has(t)) {
        CardStreamRecord& stream = CardStream(m_spareUnit, m_spareSlot);
        for (int w = 0; w < 2; ++w)
            if (saved.words[w] & kStreamWordOn)
                stream.SetU16(kStreamWordAt[w], uint16_t(stream.U16(kStreamWordAt[w]) | kStreamWordOn));
    }
}

// The cable NIT entries of the output-channel table, each with its cable
// delivery system descriptor, then the NIT settings.
bool Ersatzkartenschaltung::SendCableNit() {
    const int u = m_spareUnit, s = m_spareSlot;
    // Rebuilt here because the preceding copy changed the store from which the outputs are listed.
    BuildOutputChannelTable();
    int sent = 0;
    const uint8_t nit = g_project.U8(ProjectBlock::kNitOptions);
    // With the NIT option off no entry is sent, but the settings below still go out with a count
    // of 0.
    for (int k = 0; k < kMaxOutputChannels && (nit & kNitOn); ++k) {
        const OutputChannelEntry& e = g_outputChannels[k];
        // The first entry without a name marks the end of the table.
        if (e.Ansi(OutputChannelEntry::kName).empty()) break;
        const uint8_t f1 = e.U8(OutputChannelEntry::kFrequency1), f2 = e.U8(OutputChannelEntry::kFrequency2);
        CardFunctionRequest rq(CfWriteCableNitEntry);
        rq.U8(k).U16(int(e.U32(OutputChannelEntry::kTsId) & 0xFFFF));
        // The length 11 covers four frequency bytes, two bytes for the reserved bits and outer
        // FEC, one for modulation, and four for symbol rate and inner FEC. A change of the fields
        // below must change it too.
        rq.U8(0x44).U8(11);   // cable delivery system descriptor
        // The descriptor wants eight BCD digits with the decimal point after the fourth, while the
        // stored word counts tenths of a MHz. Shifting by half a byte aligns them: 0x47 0x40
        // becomes 04 74 00 00, which is 474.0000 MHz.
        rq.U8(f1 >> 4).U8(uint8_t(f1 << 4) | (f2 >> 4)).U8(uint8_t(f2 << 4)).U8(0);
        rq.U8(0xFF).U8(0xF2).U8(e.U8(OutputChannelEntry::kModulation));
        // Seven BCD digits of symbol rate with the point after the third, then the inner FEC in
        // the low half of the last byte: 0x69 0x00 gives 00 69 00 0F, or 6.9 Msymbol/s without
        // inner coding.
        rq.U8(0).U8(e.U8(OutputChannelEntry::kSymbolRate1)).U8(e.U8(OutputChannelEntry::kSymbolRate2)).U8(0x0F);
        if (rq.Send(this, u, s) != ResOk) return false;
        StepProgress(&Bar(), 100);
        ++sent;
    }
    const int networkId = g_project.I32(ProjectBlock::kNetworkId);
    // The card learns how many entries were sent, followed by the network id with its high byte
    // first.
    return CardFunctionRequest(CfWriteNitOptions).U8(nit).U8(sent).U8(networkId >> 8).U8(networkId).Send(this, u, s) == ResOk;
}

// Sends the spare's store records to the card, mirroring ReadFailedCard group by group. Each
// failed transfer tested here ends the method with false.
bool Ersatzkartenschaltung::ProgramSpareCard() {
    const int u = m_spareUnit, s = m_spareSlot;
    const int address = g_project.BusAddress(u);
    CardRecord& card = Card(u, s);
    // The type comes from the copied record, so it equals that of the failed card.
    const int t = card.U8(CardRecord::kCardType);
    auto identity = [&] { return ReadIdentity(this, u, s); };
    // The codes are the writing partners of those in ReadFailedCard: 160 is read there and 161
    // written here, likewise 68 and 67, 16 and 17, 33 and 34, 176 and 178. A block added to one
    // method needs its partner in the other.
    auto code = [&](int c, int value = 0) { return TransferCardParameters(this, c, u, s, value) != 0; };

    if (tr::kSpareFm.Has(t) &&
        !(identity() && WriteFmRdsSettings(this, u, s) == 0 && WriteFmOutputEntries(this, u, s) == 0 &&
          WriteFmProgramOptions(this, u, s) == 0 && WriteRdsTimeSignal(this, u, s) == 0 &&
          WriteFmProgramAssignment(this, u, s) == 0))
        return false;

    if (tr::kSpareRdsBlock.Has(t) && !(identity() && code(178) && code(179))) return false;
    if (!code(161)) return false;
    if (tr::kSpareIdentityFirst.Has(t) && !identity()) return false;
    if (!code(67)) return false;

    if (tr::kSpareParameter.Has(t)) {
        SetProgress(47);
        if (tr::kOwnDecoderParameterCodes.Has(t)) {
            if (!code(19)) return false;
        } else if (tr::kSpareOnline.Has(t)) {
            // Online mode is entered for the filter writes and, unlike when reading, is not left
            // in this method; OnActivate ends it after the card record has been written.
            if (!(SetCardOnlineMode(this, u, s, 1, 0) && CheckPidFilters(this, u, s, nullptr, 0) &&
                  WritePidFilters(this, u, s, 0) && WriteSidFilters(this, u, s, 0) && WriteServiceFilterTable(this, u, s) &&
                  WriteCatSystemIds(this, u, s, 0) && WriteBarkerFlags(this, u, s) && WriteLockInfo(this, u, s, 0, 1, true)))
                return false;
        } else if (!code(17)) {
            return false;
        }
        SetProgress(50);
        if (tr::kOwnDecoderParameterCodes.Has(t)) {
            if (!code(19, 128)) return false;
        } else if (tr::kSpareOnline.Has(t)) {
            if (!(WritePidFilters(this, u, s, 1) && WritePidRemaps(this, u, s, 1))) return false;
        } else if (!tr::kNoChannelBParameters.Has(t) && !code(34)) {
            return false;
        }
    }
    if (tr::kSpareWritesNetworkName.Has(t)) {
        SetProgress(53);
        WriteNetworkName(this, u, s);
        if (!SendCableNit()) return false;
    }

    if (tr::kSpareQamExtended.Has(t)) {
        SetProgress(50);
        if (tr::kSpareQam.Has(t) && CardFunctionRequest(0x21).U8(card.U8(kQamByte)).Send(this, u, s) != ResOk)
            return false;
        SetProgress(55);
        if (!code(35)) return false;
        WaitWithAbort(500);
        // The same presence bit as in reading, so the second block is sent only if the copied
        // settings include one.
        if (card.U8(CardRecord::kCardBlock1) & kBlock2Present) {
            SetProgress(60);
            if (!code(37)) return false;
            WaitWithAbort(300);
        }
        if (tr::kSpareQamDescriptor.Has(t)) {
            // The 15 bytes go out exactly as function 0xAA delivered them.
            if (CardFunctionRequest(0xAB).Raw(card.At(kDescriptorBlock), kDescriptorBytes).Send(this, u, s) != ResOk)
                return false;
            WaitWithAbort(300);
        }
        SetProgress(70);
        if (!code(kCodeWriteExt8)) return false;
        WaitWithAbort(200);
        if (!tr::kSpareChannelAOnly.Has(t)) {
            // Channel B has its own QAM byte and function number; the byte sent here came from
            // function 0xA0.
            if (tr::kSpareQam.Has(t)) {
                SetProgress(75);
                if (CardFunctionRequest(0xA1).U8(card.U8(kQamByteB)).Send(this, u, s) != ResOk) return false;
            }
            if (!code(kCodeWriteExt8, 1)) return false;
            WaitWithAbort(200);
            if (tr::kSpareTwinRdsBlock.Has(t)) {
                SetProgress(80);
                if (!(code(178) && code(179))) return false;
            }
        }
    }

    SetProgress(82);
    if (WriteOutputLevels(this, u, s) != 0) return false;
    SetProgress(85);
    // The spare mark is set after the copy and before CmdWriteCard, so it reaches both the card
    // and the store; the failed card's record does not get it.
    if (g_project.U8(ProjectBlock::kNitOptions) & kNitSpareMark) {
        SetBits(card, CardRecord::kFlags, kSpareOutput, true);
        SetBits(card, CardRecord::kFlagsB, kSpareOutput, true);
    }
    if (tr::kSpareTable.Has(t) && WriteCardTables(this, &Bar(), 85, u, s, 1) != 0) return false;
    if (tr::kSpareXml.Has(t) && WriteCardXml(this, &Bar(), 44, u, s, 1) != 0) return false;

    // The card record goes last, after its parameters, levels and tables, and it carries the
    // restored output bits.
    const int r = BusTransact(this, CmdWriteCard, u, s, nullptr, address);
    if (r == ResCardNotAnswering)
        ui::MessageBox(this, QStringLiteral("Die Einsteckkarte ist nicht ansprechbar!\n\nFunktion weiter ausführen?"),
                       kInformationBang, ui::MB_OK | ui::MB_ICONWARNING);
    return r == ResOk;
}

// Runs the whole switching. Choices are checked first, then the devices, and only after both cards
// are known to have the same type is anything changed on them.
void Ersatzkartenschaltung::OnActivate() {
    // Fetches the current selections through DoDataExchange; the member variables are not kept up
    // to date by the selection handlers.
    UpdateData(true);
    if (m_failedSlot < 0) {
        ui::MessageBox(this, QStringLiteral("Bitte wählen Sie die ausgefallene Einsteckkarte aus!"), kInformationBang);
        return;
    }
    if (m_spareSlot < 0) {
        ui::MessageBox(this, QStringLiteral("Bitte wählen Sie eine Ersatzkarte aus!"), kInformationBang);
        return;
    }
    // The same card as both would get the record that the end of the
    // switching clears.
    if (m_failedUnit == m_spareUnit && m_failedSlot == m_spareSlot) {
        ui::MessageBox(this, QStringLiteral("Die Ersatzkarte muss eine andere Karte als die ausgefallene Karte sein!"),
                       kInformationBang);
        return;
    }
    // Clears the status line and the progress bar, and serves the early exits as well as the
    // normal end.
    auto stop = [this] {
        SetStatus(QString());
        SetProgress(0);
    };
    SetStatus(QStringLiteral("Die ausgefallene Karte wird deaktiviert..."));
    SetProgress(5);
    // Cards already tied to a switching made through the web interface are refused before the
    // first bus transfer.
    if (InWebSwitching(m_failedUnit, m_failedSlot) || InWebSwitching(m_spareUnit, m_spareSlot)) {
        ui::MessageBox(this,
                       QStringLiteral("Ersatzschaltung nicht möglich, da eine der ausgewählten Karten\nbereits "
                                      "Bestandteil einer über das WEB-Interface aktivierten\nErsatzschaltung ist!"),
                       kInformationBang);
        return stop();
    }
    if (!CheckCompatibility()) return stop();
    SetProgress(10);
    // With "use planning" chosen, the failed card is not read and its store record is taken as
    // planned.
    if (!m_usePlanning && !ReadFailedCard()) return stop();

    SetProgress(40);
    // Reading the spare replaces its store record, so the type compared below is that of the card
    // in the slot and not the planned one.
    const int r = BusTransact(this, CmdReadCard, m_spareUnit, m_spareSlot, nullptr, g_project.BusAddress(m_spareUnit));
    if (r == ResCardNotAnswering)
        ui::MessageBox(this,
                       QStringLiteral("Die Ersatzkarte ist nicht ansprechbar!\n\nDie Ersatzsignalschaltung wurde nicht "
                                      "durchgeführt!"),
                       kInformationBang, ui::MB_OK | ui::MB_ICONWARNING);
    if (r != ResOk) return stop();
    // Kept in a local variable because the failed card's record is cleared further down and the
    // type is put back from here.
    const int t = Card(m_failedUnit, m_failedSlot).U8(CardRecord::kCardType);
    if (Card(m_spareUnit, m_spareSlot).U8(CardRecord::kCardType) != t) {
        ui::MessageBox(this,
                       QStringLiteral("Der Kartentyp der Ersatzkarte entspricht nicht dem Kartentyp der ausgefallenden "
                                      "Karte!\n\nDie Ersatzsignalschaltung wurde nicht durchgeführt!"),
                       QStringLiteral("Ersatzkarte nicht kompatibel!"), ui::MB_OK | ui::MB_ICONWARNING);
        return stop();
    }

    // From here on the store holds what the switching changes.
    MarkProjectModified();
    Saved saved;
    // A false result stops before the copy, so the spare's record is not overwritten.
    if (!SwitchFailedCardOff(saved)) return stop();
    SetStatus(QStringLiteral("Die Ersatzkarte wird aktiviert..."));
    CopyToSpareCard(saved);
    if (!ProgramSpareCard()) return stop();

    CardRecord& failed = Card(m_failedUnit, m_failedSlot);
    // Clears the failed card's record only once the spare has been programmed. The type and the
    // off bits are put back, leaving a card of the same kind with its outputs off.
    failed.Fill(0, sizeof failed.b, 0);
    failed.SetU8(CardRecord::kCardType, uint8_t(t));
    if (tr::kSpareFm.Has(t)) {
        failed.SetAnsi(CardRecord::kOutputChannel, "FM");
        failed.SetAnsi(CardRecord::kOutputChannelB, "FM");
        SetBits(failed, CardRecord::kAudioMode, kFmChannelOff, true);
        SetBits(failed, CardRecord::kAudioModeB, kFmChannelOff, true);
        for (int k = 0; k < kFmChannels; ++k) SetBits(failed, FmChannelByte(k), kFmChannelOff, true);
    } else {
        // Needed after the clearing, because a zero bit means the output is on and the record may
        // be written to the card below.
        SetBits(failed, CardRecord::kFlags, kOutputOff, true);
        SetBits(failed, CardRecord::kFlagsB, kOutputOff, true);
    }
    // Ends the online mode that ProgramSpareCard started.
    if (tr::kSpareOnline.Has(t) && !SetCardOnlineMode(this, m_spareUnit, m_spareSlot, 0, 0)) return stop();
    if (!tr::kSpareFm.Has(t)) failed.SetAnsi(CardRecord::kOutputChannel, "frei");

    QString text = QStringLiteral("Die Ersatzkarte wurde erfolgreich aktiviert!");
    SetStatus(text);
    WaitWithAbort(2500);
    SetProgress(90);
    // Sends the emptied record to the failed card. The spare is already working, so a failure only
    // adds a request to check the switch-off to the closing message. With planned data this write
    // is left out.
    if (!m_usePlanning &&
        BusTransact(this, CmdWriteCard, m_failedUnit, m_failedSlot, nullptr, g_project.BusAddress(m_failedUnit)) != ResOk)
        text += QStringLiteral("\n\n Bitte überprüfen Sie die Abschaltung der ausgefallenen Karte!");
    WaitWithAbort(4000);
    SetProgress(95);
    if (tr::kSpareFm.Has(t)) WaitWithAbort(2000);
    ReadCardStatus(this, m_spareUnit, m_spareSlot, 0);
    SetProgress(100);
    ui::MessageBox(this, text, kInformationBang, ui::MB_OK | ui::MB_ICONWARNING);
    // Both lists are rebuilt because the names moved from one slot to the other; the choices are
    // then restored by slot.
    FillCardList(IDC_SPARE_FAILED_CARD, m_failedUnit);
    FillCardList(IDC_SPARE_SPARE_CARD, m_spareUnit);
    SelectSlot(IDC_SPARE_FAILED_CARD, m_failedSlot);
    SelectSlot(IDC_SPARE_SPARE_CARD, m_spareSlot);
    stop();
}
