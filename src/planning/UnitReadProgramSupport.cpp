/*
 * Carries the planned settings of one unit's cards over the bus and asks the user whenever the
 * installed card does not fit the plan. CardWriter holds the sequences and sends them through
 * CardBus, which fixes the unit and its bus address and reuses one buffer for each card-function
 * request and its answer. ProgressSteps moves the bar in between. The plan is read from the
 * project's card records, and two flags in those records remember that a card's own block has
 * already been fetched. Steps are chained so that the first failure or refusal ends the sequence;
 * what was sent before it stays sent.
 */
#include "planning/UnitReadProgramSupport.h"

#include "bus/BusTransact.h"
#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "bus/CardTables.h"
#include "bus/XmlCardSequence.h"
#include "model/CardTypeTable.h"
#include "model/Store.h"
#include "model/typerules/Transfers.h"
#include "planning/MtpPassword.h"
#include "planning/UnitReadProgram.h"
#include "planning/PlanningGlobals.h"
#include "planning/PlanningIds.h"
#include "planning/W_SystemDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"

namespace planning {

namespace tr = cardtypes::transfers;

// Slots count from 0 in the code and from 1 for the user, so slot 2 is shown as 3.
QString CardCaption(int slot) { return QString::number(slot + 1) + QString::fromUtf8(kStrCardCaptionSuffix); }

// The switch-off gate comes first because it asks for the higher software byte. With the channel
// off and software 0x95, a type of the first lists gets the 2.20 question, while one found only in
// the last list passes, as 0x95 is not below 0x91. Variant eight is the character '8', not the
// number 8.
const char* VersionGateQuestion(int plannedType, int plannedVariant, uint8_t flags, uint8_t installedSoftware) {
    if ((tr::kSwitchOffTypes.Has(plannedType) ||
         (tr::kSwitchOffInVariantEight.Has(plannedType) && plannedVariant == kVariantEight)) &&
        (flags & kChannelOff) && installedSoftware < kSwitchOffVersion)
        return kStrSwitchOffVersion;
    if (tr::kSwitchOffAndInvertTypes.Has(plannedType) && (flags & (kChannelOff | kSpectrumInverted)) &&
        installedSoftware < kInvertVersion)
        return kStrInvertVersion;
    return nullptr;
}

bool NitReadingOn() {
    // Bit 0 must be set and bit 3 clear: 0x01 gives true, 0x09 gives false.
    const uint8_t nit = g_project.U8(ProjectBlock::kNitOptions);
    return (nit & 0x01) && !(nit & 0x08);
}

bool AskYes(W_SystemDlg& dlg, const QString& text, const QString& caption) {
    return ui::MessageBox(&dlg, text, caption, ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
}

bool MayProgramCard(W_SystemDlg& dlg, const CardRecord& card) {
    const int t = card.U8(CardRecord::kCardType);
    if (tr::kMtpProtectedTypes.Has(t) && !CheckMtpPassword(&dlg)) return false;
    // A card whose output is switched off passes without a channel, as do the types that need
    // none.
    if (!tr::kNoOutputChannelNeeded.Has(t) && !(card.U8(CardRecord::kFlags) & kChannelOff) &&
        card.Ansi(CardRecord::kOutputChannel).empty()) {
        ui::MessageBox(&dlg, QString::fromUtf8(kStrOutputChannelMissing), QString::fromUtf8(kStrInformation),
                       ui::MB_OK | ui::MB_ICONWARNING);
        return false;
    }
    return true;
}

int IdentifiedSlotCount() { return std::min(g_unitSlotCount, kSlotsPerUnit); }

// Targets may lie above 100, so the position is limited here for every caller that goes through
// Set.
void ProgressSteps::Set(int pos) { bar_.SetPos(std::clamp(pos, 0, 100)); }

int ProgressSteps::Pos() const { return bar_.GetPos(); }

void ProgressSteps::Step(int target) {
    const int pos = bar_.GetPos();
    // Stops one short of the target: with target 40 and step 1 the bar creeps to 39 and rests
    // there until Set moves it to 40.
    if (pos < target - 1) Set(pos + step_);
}

// With a factor of 1, slot 0 ends at 10 and slot 2 at 30. The factor is shared, so it has to be
// set before the transfers start.
int ProgressSteps::Target(int slot) { return (slot + 1) * g_progressFactor * 10; }

// The address is looked up once, so one object serves one unit. The buffer stays the caller's; it
// must hold kCardFunctionBufferSize bytes and outlive this object.
CardBus::CardBus(W_SystemDlg& dlg, uint8_t* buffer, int unit)
    : dlg_(dlg), buffer_(buffer), unit_(unit), address_(g_project.BusAddress(unit)) {}

int CardBus::Direct(int slot, int subCommand) {
    // Byte 0 counts the bytes that follow it: 1 for the sub-command alone, 2 in DirectWrite, where
    // a value comes after it.
    buffer_[0] = 1;
    buffer_[1] = static_cast<uint8_t>(subCommand);
    return BusTransact(&dlg_, CmdCardFunction, unit_, slot, buffer_, address_, kCardFunctionBufferSize);
}

int CardBus::DirectWrite(int slot, int subCommand, uint8_t value) {
    buffer_[0] = 2;
    buffer_[1] = static_cast<uint8_t>(subCommand);
    buffer_[2] = value;
    return BusTransact(&dlg_, CmdCardFunction, unit_, slot, buffer_, address_, kCardFunctionBufferSize);
}

// Data follows the length and the sub-command, hence the offset of 2. An index outside the buffer
// gives 0, which a caller cannot tell from a real 0.
uint8_t CardBus::Data(int k) const { return k >= 0 && k + 2 < kCardFunctionBufferSize ? buffer_[2 + k] : 0; }

QByteArray CardBus::Text() const {
    // A length byte of 5 leaves 4 characters; 0 would give -1 and becomes an empty text. A zero
    // byte ends the text earlier.
    const int n = std::clamp(int(buffer_[0]) - 1, 0, kCardFunctionBufferSize - 2);
    int length = 0;
    while (length < n && buffer_[2 + length] != 0) ++length;
    return QByteArray(reinterpret_cast<const char*>(buffer_ + 2), length);
}

int CardBus::Identity(int slot) {
    return BusTransact(&dlg_, CmdReadCardIdentity, unit_, slot, g_hardwareInfo[unit_].At(HardwareInfo::CardEntry(slot)),
                       address_, static_cast<int>(HardwareInfo::kCardEntrySize));
}

bool CardBus::Parameters(int slot, int code, int extra) {
    // Non-zero means success here, whereas the Write functions and checks used below report
    // success with 0.
    return TransferCardParameters(&dlg_, code, unit_, slot, extra) != 0;
}

CardWriter::Installed CardWriter::CheckInstalled(int slot, CardRecord& copy, const QString& caption) {
    const CardRecord& card = Card(bus_.Unit(), slot);
    const int t = card.U8(CardRecord::kCardType);
    copy.Clear();
    // The transfer starts at the type field, so the size is the record less that offset. In this
    // copy the input index field carries the installed software byte, which the version gate reads
    // below.
    const int r = BusTransact(&dlg_, CmdReadCardCopy, bus_.Unit(), slot, copy.At(CardRecord::kCardType), bus_.Address(),
                              static_cast<int>(sizeof(CardRecord) - CardRecord::kCardType));
    if (r == ResCardNotAnswering) {
        if (!AskYes(dlg_, QString::fromUtf8(kStrCardNotAnswering), caption)) return Installed::Stop;
        steps_.Step(ProgressSteps::Target(slot));
        return Installed::LeaveOut;
    }
    // Other bus errors stop at once, without a question.
    if (r != ResOk) return Installed::Stop;
    WaitWithAbort(500);
    steps_.Set(ProgressSteps::Target(slot));
    const int variant = card.U8(CardRecord::kVariant);
    // Table rows are compared, not the raw bytes, so two type and variant pairs that lead to the
    // same row count as the same card.
    if (FindCardTypeRow(copy.U8(CardRecord::kCardType), copy.U8(CardRecord::kVariant)) != FindCardTypeRow(t, variant))
        return AskYes(dlg_, QString::fromUtf8(kStrTypeMismatch), caption) ? Installed::LeaveOut : Installed::Stop;
    // A card that cannot do what is planned is not programmed.
    if (const char* gate = VersionGateQuestion(t, variant, card.U8(CardRecord::kFlags), copy.U8(CardRecord::kInputIndex)))
        return AskYes(dlg_, QString::fromUtf8(gate), caption + QString::fromUtf8(kStrNotProgrammed)) ? Installed::LeaveOut
                                                                                                    : Installed::Stop;
    return Installed::Program;
}

bool CardWriter::WriteRdsBlock(int slot) {
    if (bus_.Identity(slot) != ResOk || !bus_.Parameters(slot, 178) || !bus_.Parameters(slot, 179)) return false;
    WaitWithAbort(500);
    return true;
}

bool CardWriter::WriteFmCard(int slot) {
    const int u = bus_.Unit();
    return bus_.Identity(slot) == ResOk && WriteFmRdsSettings(&dlg_, u, slot) == 0 &&
           WriteFmOutputEntries(&dlg_, u, slot) == 0 && WriteFmProgramAssignment(&dlg_, u, slot) == 0 &&
           WriteFmProgramOptions(&dlg_, u, slot) == 0 && WriteRdsTimeSignal(&dlg_, u, slot) == 0;
}

bool CardWriter::WritePalOptions(int slot, bool channelB) {
    const CardRecord& card = Card(bus_.Unit(), slot);
    if (bus_.DirectWrite(slot, 0x21, card.U8(CardRecord::kPalOptions)) != ResOk) return false;
    // The block goes out only when its first two bytes are both non-zero. The last argument
    // selects the channel, 0 for A and 1 for B.
    if (card.U8(CardRecord::kExt8) && card.U8(CardRecord::kExt8 + 1) && !bus_.Parameters(slot, kCodeWriteExt8, 0))
        return false;
    if (!channelB) return true;
    // Channel A has already been written when this check refuses.
    if (RunTsTakeoverCheck(&dlg_, bus_.Unit(), slot) != 0) return false;
    if (bus_.DirectWrite(slot, 0xA1, card.U8(CardRecord::kPalOptionsB)) != ResOk) return false;
    return !(card.U8(CardRecord::kExt8B) && card.U8(CardRecord::kExt8B + 1)) || bus_.Parameters(slot, kCodeWriteExt8, 1);
}

// The card's own block is read once before it is written back.
bool CardWriter::WriteSoundBlock(int slot) {
    CardRecord& card = Card(bus_.Unit(), slot);
    if (!card.U8(CardRecord::kExtParamsRead)) {
        if (!bus_.Parameters(slot, 170)) return false;
        // Set only after a successful read, so a failed one is repeated on the next call.
        card.SetU8(CardRecord::kExtParamsRead, 1);
    }
    return bus_.Parameters(slot, 171);
}

bool CardWriter::WriteExtraParameters(int slot) {
    CardRecord& card = Card(bus_.Unit(), slot);
    if (card.U8(CardRecord::kExtraParamsRead)) return bus_.Parameters(slot, 35) && bus_.Parameters(slot, 37);
    if (!bus_.Parameters(slot, kCodeReadCardBlock1) || !bus_.Parameters(slot, 36)) return false;
    card.SetU8(CardRecord::kExtraParamsRead, 1);
    return true;
}

bool CardWriter::WriteNetworkSettings(int slot, bool stepBar) {
    const int target = ProgressSteps::Target(slot);
    auto step = [&] {
        if (stepBar) steps_.Step(target);
    };
    if (bus_.Identity(slot) != ResOk) return false;
    step();
    WriteNetworkName(&dlg_, bus_.Unit(), slot);
    step();
    // Without the cable NIT there is nothing to count.
    int nitCount = 0;
    if (NitReadingOn()) {
        nitCount = WriteCableNitEntries(&dlg_, bus_.Unit(), slot);
        // 255 is the failure mark, not a count. A valid count is handed to code 53, so the entries
        // must go first.
        if (nitCount == 255) return false;
    }
    step();
    if (!bus_.Parameters(slot, 53, nitCount)) return false;
    step();
    return true;
}

bool CardWriter::WriteTablesAndDocuments(int slot) {
    const int u = bus_.Unit();
    const int t = Card(u, slot).U8(CardRecord::kCardType);
    const int target = ProgressSteps::Target(slot);
    // A type in neither list returns true without any bus traffic; one in both gets its tables
    // before its XML documents.
    if (tr::kTableTypes.Has(t) && (bus_.Identity(slot) != ResOk || RunServFilterHardwareCheck(&dlg_, u, slot) != 0 ||
                                   WriteCardTables(&dlg_, &steps_.Bar(), target, u, slot, 1) != 0))
        return false;
    return !tr::kXmlTypes.Has(t) || (bus_.Identity(slot) == ResOk && CheckAc3Decoding(&dlg_, u, slot, 1) == 0 &&
                                     WriteCardXml(&dlg_, &steps_.Bar(), target, u, slot, 1) == 0);
}

}  // namespace planning
