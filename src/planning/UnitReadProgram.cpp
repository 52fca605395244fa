// Reading and programming the cards of the current unit from the planning
// window, reading only the installed card types, reading every unit of the
// project, and the AC-3 check of the transmodulator cards.
#include "planning/UnitReadProgram.h"

#include <QWidget>
#include <algorithm>
#include <cstring>
#include <vector>

#include "bus/BusTransact.h"
#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "bus/CardLevels.h"
#include "bus/CardTables.h"
#include "bus/ReplaceStatus.h"
#include "bus/XmlAnswer.h"
#include "bus/XmlCardSequence.h"
#include "bus/XmlSection.h"
#include "bus/XmlTransfer.h"
#include "model/CardTypeRules.h"
#include "model/CardValueChecks.h"
#include "model/Store.h"
#include "planning/BaseUnitConfiguration.h"
#include "planning/CardEditorDispatch.h"
#include "planning/CardEditorSupport.h"
#include "planning/MtpPassword.h"
#include "planning/PlanningGlobals.h"
#include "planning/PlanningIds.h"
#include "planning/UnitReadProgramSupport.h"
#include "planning/W_SystemDlg.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Desktop.h"
#include "satellite/ProgramLists.h"

using namespace planning;
namespace tr = cardtypes::transfers;

namespace {

// Hooks filled through the setters below. While one is null, its Run function answers 0 without
// checking anything.
CardProgramCheck s_tsTakeoverCheck = nullptr;
CardProgramCheck s_servFilterHardwareCheck = nullptr;

// The record's last bytes belong to no card read.
constexpr size_t kReadClearedBytes = sizeof(CardRecord) - 18;

// Index into the answer to direct commands 0x06 and 0x86, not an offset in the card record.
constexpr uint8_t kHardwareFlagsByte = 11;
// This bit and the next have the same position in g_cardHardwareFlags and in the stream options,
// so CheckAc3Decoding can copy them with plain masks.
constexpr uint8_t kAc3Decoding = 0x20;
constexpr uint8_t kCiInterface = 0x80;
constexpr int kFirstAc3CheckedSoftware = 32;

int CardType(int unit, int slot) { return Card(unit, slot).U8(CardRecord::kCardType); }

// Both records use the same offset, and the range must lie inside the record.
void CopyField(CardRecord& to, const CardRecord& from, size_t offset, size_t width) {
    std::memcpy(to.At(offset), from.At(offset), width);
}

// High byte first: 0x12 followed by 0x34 gives 0x1234. It reads the current bus answer, so call it
// before the next command.
uint16_t Word(const CardBus& bus, int k) { return static_cast<uint16_t>(bus.Data(k) << 8 | bus.Data(k + 1)); }

int SlotCount() { return IdentifiedSlotCount(); }

// --- Reading a unit ---------------------------------------------------------------------------

class UnitReader {
public:
    // Next goes on with the following slot. Stop leaves the slot loop but still lets Run refresh
    // the window with what was read. Abort ends Run at once, without that refresh.
    enum class SlotEnd { Next, Stop, Abort };

    // The unit is taken once here and used for the whole run, by the reader itself and by its bus
    // helper.
    UnitReader(W_SystemDlg& dlg, uint8_t* buffer)
        : dlg_(dlg), unit_(g_currentUnit), bus_(dlg, buffer, g_currentUnit), steps_(dlg.ProgressCtrl()) {}

    void Run();

private:
    SlotEnd ReadSlot(int s);
    bool ReadCard(int s, int t);
    bool ReadTwoProgramCard(int s, int t);
    bool ReadFmCard(int s);
    bool ReadTransportStreamCard(int s, int t);
    void UpdateOutputChannels(int s, int t);
    void MatchPrograms(int s, int t);

    W_SystemDlg& dlg_;
    int unit_;
    CardBus bus_;
    ProgressSteps steps_;
};

// Identification and the unit's hardware configuration come before the first card, and a failure
// in either ends the run with all card records untouched. The program lists are loaded before the
// loop because MatchPrograms searches for programmes while the cards are being read. The window's
// combos and lamps are refreshed once, after the last slot.
void UnitReader::Run() {
    dlg_.SetStatusText(QStringLiteral("Alle Einsteckkarten werden ausgelesen..."));
    steps_.Set(2);
    steps_.SetStep(1);
    if (!dlg_.IdentifyBaseUnit(255)) return;
    steps_.Set(5);
    if (!TransferUnitHardwareConfig(&dlg_, kHardwareConfigRead, unit_, 1)) return;
    LoadProgramLists(&dlg_, unit_);
    for (int s = 0; s < SlotCount(); ++s) {
        const SlotEnd end = ReadSlot(s);
        if (end == SlotEnd::Abort) return;
        if (end == SlotEnd::Stop) break;
    }
    CheckCardFirmwareUpdate(&dlg_, 0, 0, false);
    dlg_.SelectStoredCardTypes();
    dlg_.RefreshProgramCombos();
    const int device = g_units[unit_].header.U8(UnitHeader::kDeviceType);
    for (int r = 0; r < kSlotsPerUnit; ++r)
        if (W_SystemDlg::RowVisible(device, r)) dlg_.RefillOutputChannelCombos(r, dlg_.OutputCombo(r, 0), dlg_.OutputCombo(r, 1));
    dlg_.SelectOutputChannels();
    dlg_.MarkProjectModified();
    dlg_.UpdateAllRowLamps();
}

// Clears the planned record, puts back the texts to be kept, lets the bus command fill the record
// and then hands over to ReadCard for the remaining blocks. Planned types in kNotRead leave before
// anything is changed.
UnitReader::SlotEnd UnitReader::ReadSlot(int s) {
    CardRecord& card = Card(unit_, s);
    const int planned = card.U8(CardRecord::kCardType);
    if (tr::kNotRead.Has(planned)) return SlotEnd::Next;
    UnitStatusRecord& status = g_unitStatus[unit_];
    const int target = ProgressSteps::Target(s);
    // A slot marked as failed is not asked again; the bar moves on and the planned record stays.
    if (status.U8(UnitStatusRecord::kFailedPending + static_cast<size_t>(s))) {
        steps_.Step(target);
        return SlotEnd::Next;
    }

    // The card replaces the record; only the texts it does not know stay.
    const CardRecord planRecord = card;
    // For the second set of types the names stay when the low four bits of the tuner byte are not
    // zero: 0x12 keeps them, 0x10 does not.
    const bool keepNames =
        tr::kKeepNamesTypes.Has(planned) ||
        (tr::kKeepNamesWithTunerTypes.Has(planned) &&
         (CardStream(unit_, s).U8(CardStreamRecord::kTunerA) & 0x0F) != 0);
    // The copy above must be taken before this, as it is the source of the kept names and of the
    // restore after a bus error.
    card.Fill(0, kReadClearedBytes, 0);
    if (keepNames) {
        CopyField(card, planRecord, CardRecord::kName.offset, CardRecord::kName.width);
        CopyField(card, planRecord, CardRecord::kNameB.offset, CardRecord::kNameB.width);
    }
    if (tr::kKeepProgramNamesTypes.Has(planned)) {
        // The programme names lie one after another, so a single copy takes all of them for each
        // channel.
        const size_t names = CardRecord::kProgramNames.width * CardRecord::kProgramNameCount;
        CopyField(card, planRecord, CardRecord::kProgramNames.offset, names);
        CopyField(card, planRecord, CardRecord::kProgramNamesB.offset, names);
    }

    const int r = BusTransact(&dlg_, CmdReadCard, unit_, s, nullptr, bus_.Address());
    if (r == ResCardNotAnswering) {
        // Where the plan belongs to the types with no card, silence is expected and the user is
        // not asked.
        if (tr::kNoCardInSlot.Has(planned)) {
            steps_.Set(target);
            return SlotEnd::Next;
        }
        // Yes goes on with the next slot; No ends the loop, and the cards read so far are still
        // shown.
        return AskYes(dlg_, QString::fromUtf8(kStrCardNotAnswering), CardCaption(s)) ? SlotEnd::Next : SlotEnd::Stop;
    }
    if (r != ResOk) {
        // Nothing was read: the planned card stays as it was.
        card = planRecord;
        return SlotEnd::Abort;
    }
    // Status bytes are spaced four apart per slot and the valid words sixteen. For slot 3, at is
    // 12, so its status lies at offset 12 and its valid word at offset 48 of their tables.
    const size_t at = static_cast<size_t>(4 * s);
    status.SetU32(UnitStatusRecord::kStatusValid + 4 * at, 1);
    status.SetU8(UnitStatusRecord::kInputStatus + at, RecordStatusCode(card));
    // The type now comes from the record just read, which may differ from the planned one. A
    // failure in the further blocks does not end the run: the loop carries on with the next slot.
    if (!ReadCard(s, card.U8(CardRecord::kCardType))) return SlotEnd::Next;
    steps_.Set(target);
    return SlotEnd::Next;
}

// The steps after the card record came; false when a step failed (the slot
// then keeps what was read so far).
bool UnitReader::ReadCard(int s, int t) {
    CardRecord& card = Card(unit_, s);
    const int target = ProgressSteps::Target(s);
    if (tr::kStatusFirstTypes.Has(t)) {
        if (ReadCardStatus(&dlg_, unit_, s, 0) != ResOk) return false;
        steps_.Step(target);
        // The identity is requested before the next test looks at this card's entry in
        // g_hardwareInfo.
        if (bus_.Identity(s) != ResOk) return false;
        if (tr::kRevisionFlagFromIdentity.Has(t)) {
            // Bit 0 of the revision flags follows the hardware byte: 0x3F clears it, 0x40 sets it.
            // The other seven bits stay as read.
            const bool newHardware = g_hardwareInfo[unit_].U8(HardwareInfo::CardEntry(s) + 1) >= 0x40;
            card.SetU8(CardRecord::kRevisionFlags,
                       static_cast<uint8_t>((card.U8(CardRecord::kRevisionFlags) & ~1) | (newHardware ? 1 : 0)));
        }
    }
    // Code 160 has its counterpart in ProgramCard, which sends 161; in the same way 68 below pairs
    // with 67.
    if (tr::kAvParameterTypes.Has(t) && !bus_.Parameters(s, 160)) return false;
    if (!bus_.Parameters(s, 68)) return false;
    if (tr::kTwoProgramTypes.Has(t) && !ReadTwoProgramCard(s, t)) return false;
    if (tr::kBlock170Types.Has(t)) {
        if (!bus_.Parameters(s, 170)) return false;
        // Marks the sound parameters as present, so the sound standard dialog shows them instead
        // of putting its defaults over them.
        card.SetU8(CardRecord::kExtParamsRead, 1);
    }
    // Mind the two conventions in this method: functions such as this one return 0 for success,
    // while the Parameters calls return true.
    if (ReadOutputLevels(&dlg_, unit_, s) != 0) return false;
    if (tr::kFmProgramTypes.Has(t) && !ReadFmCard(s)) return false;
    if (tr::kBlock176Types.Has(t) &&
        (bus_.Identity(s) != ResOk || !bus_.Parameters(s, 176) || !bus_.Parameters(s, 177)))
        return false;
    if (tr::kTransportStreamTypes.Has(t) && !ReadTransportStreamCard(s, t)) return false;
    if (tr::kOnlineForTableRead.Has(t) && !SetCardOnlineMode(&dlg_, unit_, s, 1, 0)) return false;
    if (tr::kTableTypes.Has(t)) {
        // The bar may run up to one below the slot's target; ReadSlot sets the last step when
        // everything has succeeded.
        if (ReadCardTables(&dlg_, &steps_.Bar(), target - 1, unit_, s) != 0) return false;
        if (tr::kRereadAfterTables.Has(t)) {
            // For these types the card record is fetched a second time after the tables, and the
            // status byte is then taken from the variant in that newer record.
            if (BusTransact(&dlg_, CmdReadCard, unit_, s, nullptr, bus_.Address()) != ResOk) return false;
            g_unitStatus[unit_].SetU8(UnitStatusRecord::kInputStatus + static_cast<size_t>(4 * s),
                                      card.U8(CardRecord::kVariant));
        }
    }
    // The AC-3 check runs with programming set to 0, so it shows no message and takes the card's
    // abilities into the stream options.
    if (tr::kXmlTypes.Has(t) &&
        (ReadCardXml(&dlg_, &steps_.Bar(), target - 1, unit_, s) != 0 || CheckAc3Decoding(&dlg_, unit_, s, 0) != 0))
        return false;
    if (tr::kOnlineModeTypes.Has(t) && !SetCardOnlineMode(&dlg_, unit_, s, 0, 0)) return false;
    // MatchProgramFromSatList and GetChannelSpacingCode are given neither unit nor slot, so the
    // current slot must be this one before the next two calls.
    g_currentSlot = s;
    UpdateOutputChannels(s, t);
    MatchPrograms(s, t);
    return true;
}

// Reads the first channel and, for two-channel types, the second. The second channel's direct
// commands are the first one's plus 0x80: 0x20 and 0xA0, 0x05 and 0x85, 0x06 and 0x86. Each answer
// is taken out of the bus object before the next command is sent.
bool UnitReader::ReadTwoProgramCard(int s, int t) {
    CardRecord& card = Card(unit_, s);
    if (!tr::kNoPalOptionsRead.Has(t)) {
        if (bus_.Direct(s, 0x20) != ResOk) return false;
        card.SetU8(CardRecord::kPalOptions, bus_.Data(0));
    }
    if (bus_.Direct(s, 0x05) != ResOk) return false;
    card.SetAnsi(CardRecord::kServiceName, bus_.Text().toStdString());
    if (bus_.Direct(s, 0x06) != ResOk) return false;
    card.SetU8(CardRecord::kHardwareFlags, bus_.Data(kHardwareFlagsByte));
    if (!bus_.Parameters(s, kCodeReadExt8, 0)) return false;
    if (!tr::kNoExtraParametersRead.Has(t)) {
        if (!bus_.Parameters(s, kCodeReadCardBlock1) || !bus_.Parameters(s, 36)) return false;
        // Set after both blocks have arrived; a failed transfer returns earlier and leaves the
        // flag as it was.
        card.SetU8(CardRecord::kExtraParamsRead, 1);
    }
    // Types with a single channel are complete at this point.
    if (!tr::kTwoChannelTypes.Has(t)) return true;
    if (!tr::kNoPalOptionsBRead.Has(t)) {
        if (bus_.Direct(s, 0xA0) != ResOk) return false;
        card.SetU8(CardRecord::kPalOptionsB, bus_.Data(0));
    }
    if (bus_.Direct(s, 0x85) != ResOk) return false;
    card.SetAnsi(CardRecord::kServiceNameB, bus_.Text().toStdString());
    if (bus_.Direct(s, 0x86) != ResOk) return false;
    card.SetU8(CardRecord::kHardwareFlags, bus_.Data(kHardwareFlagsByte));
    return bus_.Parameters(s, kCodeReadExt8, 1);
}

bool UnitReader::ReadFmCard(int s) {
    // The chain stops at the first failure, so later blocks are not requested from a card that has
    // already failed.
    if (bus_.Identity(s) != ResOk || ReadFmProgramAssignment(&dlg_, unit_, s) != 0 ||
        ReadFmRdsSettings(&dlg_, unit_, s) != 0 || ReadFmOutputEntries(&dlg_, unit_, s) != 0)
        return false;
    // The first two programmes are the two channels as the card record holds them.
    CardRecord& card = Card(unit_, s);
    // An entry has four bytes: mode, options and two bytes of frequency. The frequency is copied
    // as it lies in the record, without conversion. The copy comes after the three FM reads above,
    // so it replaces whatever they left in the first two entries.
    const size_t entry0 = CardRecord::kFmPrograms, entry1 = CardRecord::kFmPrograms + 4;
    card.SetU8(entry0, card.U8(CardRecord::kAudioMode));
    card.SetU8(entry0 + 1, card.U8(CardRecord::kAudioOptions));
    std::memcpy(card.At(entry0 + 2), card.At(CardRecord::kOutputFrequency), 2);
    card.SetU8(entry1, card.U8(CardRecord::kAudioModeB));
    card.SetU8(entry1 + 1, card.U8(CardRecord::kAudioOptionsB));
    std::memcpy(card.At(entry1 + 2), card.At(CardRecord::kOutputFrequencyB), 2);
    return ReadFmProgramOptions(&dlg_, unit_, s) == 0 && ReadRdsTimeSignal(&dlg_, unit_, s) == 0;
}

// Reads the decoder blocks of the first channel, then those of the second, then the network data.
// The PID filter types need extra tables, which are requested in online mode. Every step returns
// false on failure, and what was stored before it remains in the record.
bool UnitReader::ReadTransportStreamCard(int s, int t) {
    CardRecord& card = Card(unit_, s);
    const bool filter = tr::kPidFilterTypes.Has(t);
    const int target = ProgressSteps::Target(s);
    // The identifiers start at 0 and are filled at the end if the card reports them as present;
    // otherwise 0 remains.
    card.SetU16(CardRecord::kTsId, 0);
    card.SetU16(CardRecord::kOnId, 0);
    if (!filter) {
        card.SetU16(CardRecord::kTsIdB, 0);
        card.SetU16(CardRecord::kOnIdB, 0);
    }
    steps_.Step(target);
    // The barker channel's lock information is kept by the card alone (the
    // satellite database may give it again below); programming the card as
    // read must send it back.
    if (filter && !(SetCardOnlineMode(&dlg_, unit_, s, 1, 0) && ReadSidFilters(&dlg_, unit_, s, 0) &&
                    ReadPidFilters(&dlg_, unit_, s, 0) && ReadCatSystemIds(&dlg_, unit_, s, 0) &&
                    ReadBarkerFlags(&dlg_, unit_, s) && ReadLockInfo(&dlg_, unit_, s)))
        return false;
    // Types with their own parameter codes use 18 for both channels and tell them apart by the
    // last argument. The others use 16 here and 33 for the second channel.
    if (tr::kOwnDecoderParameterCodes.Has(t)) {
        if (!bus_.Parameters(s, 18, 0)) return false;
    } else if (!bus_.Parameters(s, 16) || (tr::kPidRemapTypes.Has(t) && !ReadPidRemaps(&dlg_, unit_, s, 0))) {
        return false;
    }
    steps_.Step(target);
    // The second pass repeats the PID filters with index 1 and adds the remaps; the SID filters
    // and CAT ids were read once, with index 0.
    if (filter && !(ReadPidFilters(&dlg_, unit_, s, 1) && ReadPidRemaps(&dlg_, unit_, s, 1))) return false;
    if (tr::kOwnDecoderParameterCodes.Has(t)) {
        if (!bus_.Parameters(s, 18, kChannelB)) return false;
    } else if ((!tr::kNoChannelBParameters.Has(t) && !bus_.Parameters(s, 33)) ||
               (tr::kPidRemapTypes.Has(t) && !ReadPidRemaps(&dlg_, unit_, s, 1))) {
        return false;
    }
    steps_.Step(target);
    // The network information must be the last request, because the lines below read its answer
    // from the bus object.
    if (!bus_.Parameters(s, 54) || !ReadNetworkName(&dlg_, unit_, s) || bus_.Direct(s, CfReadNetworkInfo) != ResOk) return false;
    // Bytes 0 to 3 hold the two identifiers and byte 4 tells whether they count; bytes 5 to 8 and
    // byte 9 do the same for the second channel. The bytes 04 37 at the start give a transport
    // stream id of 0x0437.
    if (bus_.Data(4) != 0) {
        card.SetU16(CardRecord::kTsId, Word(bus_, 0));
        card.SetU16(CardRecord::kOnId, Word(bus_, 2));
    }
    if (bus_.Data(9) != 0 && !filter) {
        card.SetU16(CardRecord::kTsIdB, Word(bus_, 5));
        card.SetU16(CardRecord::kOnIdB, Word(bus_, 7));
    }
    return true;
}

// Refreshes the stored output channel names after a read. The first matching group decides, so a
// type listed in several sets is treated according to the order of the tests. Types in none of the
// first three groups take the last branch, which passes 1 instead of 0 as the final argument.
void UnitReader::UpdateOutputChannels(int s, int t) {
    CardRecord& card = Card(unit_, s);
    if (tr::kVisionCarrierTypes.Has(t)) {
        UpdateOutputChannelName(unit_, s, 0, 0);
        UpdateOutputChannelName(unit_, s, 1, 0);
        if (tr::kFourVisionOutputs.Has(t)) {
            UpdateOutputChannelName(unit_, s, 2, 0);
            UpdateOutputChannelName(unit_, s, 3, 0);
        }
        // The text "FM" must be set after the name updates above, which would otherwise replace
        // it.
        if (tr::kOutputsNamedFmOnRead.Has(t)) {
            card.SetAnsi(CardRecord::kOutputChannel, "FM");
            card.SetAnsi(CardRecord::kOutputChannelB, "FM");
        }
    } else if (tr::kOneOutputTypes.Has(t)) {
        UpdateOutputChannelName(unit_, s, 0, 0);
        if (tr::kSecondOutputOfOneOutputCard.Has(t)) UpdateOutputChannelName(unit_, s, 1, 0);
        if (tr::kFmOutputOfOneOutputCard.Has(t)) card.SetAnsi(CardRecord::kOutputChannel, "FM");
    } else if (tr::kXmlTypes.Has(t)) {
        const int outputs = tr::kTwoOutputXmlTypes.Has(t) ? 2 : 4;
        for (int o = 0; o < outputs; ++o) UpdateOutputChannelName(unit_, s, o, 0);
    } else {
        UpdateOutputChannelName(unit_, s, 0, 1);
        UpdateOutputChannelName(unit_, s, 1, 1);
        if (tr::kFourOutputQamTypes.Has(t)) {
            GetChannelSpacingCode(kSpacingChannelsAB);
            // A type that is also in kTwoOutputQamTypes gets the spacing call for the first pair
            // but no names for outputs three and four.
            if (!tr::kTwoOutputQamTypes.Has(t)) {
                GetChannelSpacingCode(kSpacingOutputs34);
                UpdateOutputChannelName(unit_, s, 2, 1);
                UpdateOutputChannelName(unit_, s, 3, 1);
            }
        }
    }
}

// Looks up the card's programmes in the satellite lists, up to four of them. The first two are
// searched as analogue or digital according to the card family, the third and fourth as digital.
// The texts are copied to the window afterwards so that they show the result of the search.
void UnitReader::MatchPrograms(int s, int t) {
    if (tr::kNoProgramMatchTypes.Has(t)) return;
    const int digital = IsAnalogueFamily(t) ? 0 : 1;
    MatchProgramFromSatList(0, digital);
    if (tr::kSecondProgramMatchTypes.Has(t)) MatchProgramFromSatList(1, digital);
    if (tr::kFourProgramMatchTypes.Has(t)) {
        MatchProgramFromSatList(2, 1);
        MatchProgramFromSatList(3, 1);
    }
    dlg_.CopyProgramTexts(s);
}

// --- Programming a unit -------------------------------------------------------------------------

class UnitProgrammer {
public:
    // The writer is built from bus_ and steps_, so these two must stay declared before it: members
    // are constructed in the order of their declaration.
    UnitProgrammer(W_SystemDlg& dlg, uint8_t* buffer)
        : dlg_(dlg), unit_(g_currentUnit), bus_(dlg, buffer, g_currentUnit), steps_(dlg.ProgressCtrl()),
          writer_(dlg, bus_, steps_) {}

    // true when every selected card was programmed.
    bool Run();

private:
    bool PreCheck();
    bool AskAboutCableNit();
    bool Verify();
    bool VerifySlot(int s);
    bool ProgramCard(int s);
    bool ProgramTransportStream(int s, int t);

    W_SystemDlg& dlg_;
    int unit_;
    CardBus bus_;
    ProgressSteps steps_;
    CardWriter writer_;
    // Run sets the entries of the identified slots, and the verification takes out the cards that
    // are not to be programmed.
    bool selected_[kSlotsPerUnit] = {};
    std::vector<CardRecord> installed_ = std::vector<CardRecord>(kSlotsPerUnit);
};

// Goes over all cards before anything is sent, so one that may not be programmed stops the run
// while the unit is still unchanged.
bool UnitProgrammer::PreCheck() {
    for (int s = 0; s < SlotCount(); ++s)
        if (!MayProgramCard(dlg_, Card(unit_, s))) return false;
    return true;
}

// A single unit with the cable NIT generated by its cards may disturb the
// network information of the others; the user may stop here.
bool UnitProgrammer::AskAboutCableNit() {
    const uint8_t nit = g_project.U8(ProjectBlock::kNitOptions);
    // The question is needed when bit 0x01 is set and bit 0x08 is clear: the value 0x01 asks, 0x09
    // and 0x08 do not.
    if (!(nit & 0x01) || (nit & 0x08)) return true;
    bool streamCard = false;
    for (int s = 0; s < SlotCount(); ++s) {
        const int t = CardType(unit_, s);
        streamCard = streamCard || tr::kTakesPartInCableNit.Has(t);
    }
    // Without a card that takes part in the cable NIT there is nothing to warn about.
    if (!streamCard) return true;
    // The text asks whether to stop, so Yes has to become false.
    return !AskYes(dlg_,
               QStringLiteral("Sie möchten diese Grundeinheit mit der Option 'KABEL-NIT generieren'\nprogrammieren. "
                              "Die Netzwerkinformationen aller Grundeinheiten werden\nnur bei der "
                              "Systemprogrammierung aufeinander abgestimmt.\n\n\t\tFunktion jetzt abbrechen?"),
               QStringLiteral("Fehleinstellungen bei den Netzwerkparametern möglich!"));
}

// Works in stages: checks and questions that send nothing, then the unit's hardware configuration,
// then a comparison of every planned card with the installed one, and last the programming of the
// selected cards. The comparison covers all slots before the first card is written. Each stage
// that fails returns false, which leaves out the stages after it.
bool UnitProgrammer::Run() {
    if (!PreCheck()) return false;
    for (int s = 0; s < SlotCount(); ++s) selected_[s] = true;
    if (!AskAboutCableNit()) return false;
    dlg_.SetStatusText(QStringLiteral("Überprüfung der installierten Einsteckkarten..."));
    steps_.Set(2);
    steps_.SetStep(1);
    if (!dlg_.IdentifyBaseUnit(255) || !TransferUnitHardwareConfig(&dlg_, kHardwareConfigProgram, unit_, 1))
        return false;
    steps_.SetStep(g_progressFactor);
    steps_.Set(5);
    if (!Verify()) return false;
    // Every card left out (another type, an old version, no answer): no card
    // is sent (the unit's hardware configuration already was), nothing
    // restarts, and the rows stay as planned.
    if (std::none_of(selected_, selected_ + SlotCount(), [](bool on) { return on; })) {
        ui::MessageBox(&dlg_, QString::fromUtf8(kStrCardNotProgrammed), QString::fromUtf8(kStrInformation),
                       ui::MB_OK | ui::MB_ICONWARNING);
        return false;
    }
    dlg_.SetStatusText(QStringLiteral("Alle Einsteckkarten werden programmiert..."));
    steps_.Set(2);
    // The first card that fails ends the run. Cards already written stay written, and the wait and
    // refresh below are skipped.
    for (int s = 0; s < SlotCount(); ++s)
        if (selected_[s] && !ProgramCard(s)) return false;
    dlg_.MarkProjectModified();
    steps_.Set(5);
    dlg_.SetStatusText(QStringLiteral("Neustart der Karten..."));
    // The cards restart after programming, so their status is read after this pause and not at
    // once.
    WaitWithAbort(4000);
    dlg_.ReadUnitCardStatus(unit_);
    dlg_.RefreshAfterTransfer();
    return true;
}

bool UnitProgrammer::Verify() {
    for (int s = 0; s < SlotCount(); ++s)
        if (!VerifySlot(s)) return false;
    return true;
}

// false ends the whole run.
bool UnitProgrammer::VerifySlot(int s) {
    const int t = CardType(unit_, s);
    // These types are left out without a message, and the run goes on.
    if (tr::kNotProgrammed.Has(t)) {
        selected_[s] = false;
        return true;
    }
    // A card can be programmed, left out with the run continuing, or end the run altogether, which
    // is the default branch.
    switch (writer_.CheckInstalled(s, installed_[static_cast<size_t>(s)], CardCaption(s))) {
    case CardWriter::Installed::Program: return true;
    case CardWriter::Installed::LeaveOut: selected_[s] = false; return true;
    default: selected_[s] = false; return false;
    }
}

// Sends the separate blocks first and the card record last, with CmdWriteCard. Which blocks are
// sent depends on the type sets, largely mirroring ReadCard. Any failure returns false at once and
// ends the run for the unit.
bool UnitProgrammer::ProgramCard(int s) {
    CardRecord& card = Card(unit_, s);
    const int t = card.U8(CardRecord::kCardType);
    // The levels are written further down; if the record holds none yet, they are fetched from the
    // card first so that its own values go back.
    if (card.U8(CardRecord::kParamsStored) == 0 && ReadOutputLevels(&dlg_, unit_, s) != 0) return false;
    if (tr::kBlock176Types.Has(t) && !writer_.WriteRdsBlock(s)) return false;
    if (tr::kFmProgramTypes.Has(t) && !writer_.WriteFmCard(s)) return false;
    if (tr::kAvParameterTypes.Has(t) && !bus_.Parameters(s, 161)) return false;
    if (tr::kIdentityBeforeProgramTypes.Has(t) && bus_.Identity(s) != ResOk) return false;
    if (tr::kBlock170Types.Has(t) && !writer_.WriteSoundBlock(s)) return false;
    if (tr::kPalOptionTypes.Has(t) && !writer_.WritePalOptions(s, tr::kTakeoverCheckTypes.Has(t))) return false;
    if (tr::kExtraParameterTypes.Has(t) && !writer_.WriteExtraParameters(s)) return false;
    if (!bus_.Parameters(s, 67)) return false;
    // Online mode is switched on before the stream, table and level transfers and off again as the
    // very last step, after the card record was written.
    if (tr::kOnlineModeTypes.Has(t) && !SetCardOnlineMode(&dlg_, unit_, s, 1, 0)) return false;
    if (tr::kTransportStreamTypes.Has(t) && !ProgramTransportStream(s, t)) return false;
    if (tr::kPidFilterTypes.Has(t) && !WriteLockInfo(&dlg_, unit_, s, 0, 1, true)) return false;
    if (!writer_.WriteTablesAndDocuments(s)) return false;
    if (WriteOutputLevels(&dlg_, unit_, s) != 0) return false;
    steps_.Set(ProgressSteps::Target(s));
    if (BusTransact(&dlg_, CmdWriteCard, unit_, s, nullptr, bus_.Address()) != ResOk) return false;
    return !tr::kOnlineModeTypes.Has(t) || SetCardOnlineMode(&dlg_, unit_, s, 0, 0);
}

// Counterpart of ReadTransportStreamCard: 17 and 34 instead of 16 and 33, or 19 instead of 18 for
// types with their own codes. The order is again first channel, second channel, network settings.
bool UnitProgrammer::ProgramTransportStream(int s, int t) {
    const bool filter = tr::kPidFilterTypes.Has(t);
    const int target = ProgressSteps::Target(s);
    // The filter check stands first in the chain, so filters that fail it are not written.
    if (filter && !(CheckPidFilters(&dlg_, unit_, s, nullptr, 0) && WritePidFilters(&dlg_, unit_, s, 0) &&
                    WriteSidFilters(&dlg_, unit_, s, 0) && WriteServiceFilterTable(&dlg_, unit_, s) &&
                    WriteCatSystemIds(&dlg_, unit_, s, 0) && WriteBarkerFlags(&dlg_, unit_, s)))
        return false;
    if (tr::kOwnDecoderParameterCodes.Has(t)) {
        if (!bus_.Parameters(s, 19, 0)) return false;
    } else if (!bus_.Parameters(s, 17) || (tr::kPidRemapTypes.Has(t) && !WritePidRemaps(&dlg_, unit_, s, 0))) {
        return false;
    }
    steps_.Step(target);
    if (filter && !(WritePidFilters(&dlg_, unit_, s, 1) && WritePidRemaps(&dlg_, unit_, s, 1))) return false;
    if (tr::kOwnDecoderParameterCodes.Has(t)) {
        if (!bus_.Parameters(s, 19, kChannelB)) return false;
    } else if ((!tr::kNoChannelBParameters.Has(t) && !bus_.Parameters(s, 34)) ||
               (tr::kPidRemapTypes.Has(t) && !WritePidRemaps(&dlg_, unit_, s, 1))) {
        return false;
    }
    steps_.Step(target);
    // For types without network settings in a unit run the work is done and counts as successful.
    return tr::kNoNetworkSettingsWithUnit.Has(t) || writer_.WriteNetworkSettings(s, true);
}

// --- Reading the card types ------------------------------------------------------------------------

// A card that does not answer may be missing or only unreachable: its
// planned record goes only when the user says the slot is empty.
bool ConfirmEmptySlot(W_SystemDlg& dlg, int slot) {
    // True means the user confirmed an empty slot; any other answer keeps the planned card.
    return AskYes(dlg,
               QStringLiteral("Ist dieser Steckplatz leer?\n\nJa: Die geplante Einsteckkarte wird aus dem Projekt "
                              "entfernt.\nNein: Die geplante Einsteckkarte bleibt erhalten."),
               CardCaption(slot));
}

}  // namespace

// --- The checks of the editor libraries ---------------------------------------------------------------

namespace planning {

// Passing null takes a check out again.
void SetTsTakeoverCheck(CardProgramCheck check) { s_tsTakeoverCheck = check; }
void SetServFilterHardwareCheck(CardProgramCheck check) { s_servFilterHardwareCheck = check; }
// Returns the check's own result, or 0 when none is set.
int RunTsTakeoverCheck(ui::Window* owner, int unit, int slot) {
    return s_tsTakeoverCheck ? s_tsTakeoverCheck(owner, unit, slot) : 0;
}
int RunServFilterHardwareCheck(ui::Window* owner, int unit, int slot) {
    return s_servFilterHardwareCheck ? s_servFilterHardwareCheck(owner, unit, slot) : 0;
}

}  // namespace planning

// Returns 0 when the card may go on and 2 when the transfer failed or the planned AC-3 decoding is
// not supported. Types outside the checked set, and cards with software below 32, return 0 without
// being asked, and their stream options stay unchanged.
int CheckAc3Decoding(ui::Window* owner, int unit, int slot, int programming) {
    if (!tr::kAc3CheckedTypes.Has(CardType(unit, slot))) return 0;
    if (g_hardwareInfo[unit].U8(HardwareInfo::CardEntry(slot) + 2) < kFirstAc3CheckedSoftware) return 0;
    // The hardware document has to be read first, as the tests below use the card's abilities from
    // g_cardHardwareFlags.
    if (TransferXmlDocument(owner, unit, slot, 0, XsHardwareInfo, 1) != 0) return 2;
    CardStreamRecord& stream = CardStream(unit, slot);
    uint8_t options = stream.U8(CardStreamRecord::kStreamOptions);
    // The CI bit follows the card, whatever was planned: options 0x20 with flags 0x80 become 0xA0.
    // It is stored before the AC-3 test, so it stays even when that test refuses.
    options = static_cast<uint8_t>((options & ~kCiInterface) | (g_cardHardwareFlags & kCiInterface));
    stream.SetU8(CardStreamRecord::kStreamOptions, options);
    // Refuses when AC-3 was planned and the card cannot do it. When reading, the same difference
    // is settled below by taking over the card's bit.
    if (programming && (options & kAc3Decoding) && !(g_cardHardwareFlags & kAc3Decoding)) {
        ui::MessageBox(owner,
                       QStringLiteral("Die Decodierung von AC-3 Tönen (Dolby Digital)\nwird von dieser Hardwareversion "
                                      "nicht unterstützt!"),
                       sys::QFormatC("%d. Einheit - %d. Karte", unit + 1, slot + 1), ui::MB_OK | ui::MB_ICONWARNING);
        return 2;
    }
    // Takes over the card's AC-3 bit: options 0x20 with flags 0x00 become 0x00 on a read, and
    // options 0x00 with flags 0x20 become 0x20.
    options = static_cast<uint8_t>((options & ~kAc3Decoding) | (g_cardHardwareFlags & kAc3Decoding));
    stream.SetU8(CardStreamRecord::kStreamOptions, options);
    return 0;
}

// --- The handlers -------------------------------------------------------------------------------------

void W_SystemDlg::OnReadUnit() {
    // The busy flag covers the whole run. Run reports nothing back, so flag, bar and status text
    // are reset here in the same way after success, failure or a stop by the user.
    m_busy = 1;
    UnitReader(*this, m_cardFunctionBuffer).Run();
    m_busy = 0;
    ProgressCtrl().SetPos(0);
    SetStatusText(QString());
}

void W_SystemDlg::OnProgramUnit() {
    // The window's button and the main window's command are closed while a
    // switching stands; a call that comes anyway programs nothing.
    if (SwitchingsStand()) return;
    // The result of Run is not needed: a failed run returns early, and the cleanup below is the
    // same in every case.
    m_busy = 1;
    UnitProgrammer(*this, m_cardFunctionBuffer).Run();
    m_busy = 0;
    ProgressCtrl().SetPos(0);
    SetStatusText(QString());
}

// Reads each card into a scratch record and takes over type and variant from it, so planned
// settings are not overwritten by the card's own. Rows are refreshed and the project marked as
// changed after the loop, controlled by two separate flags.
void W_SystemDlg::OnReadCardTypes() {
    m_busy = 1;
    const int unit = g_currentUnit;
    ProgressSteps steps(ProgressCtrl());
    SetStatusText(QStringLiteral("Alle Kartentypen werden gelesen..."));
    steps.Set(2);
    bool refresh = false, changed = false;
    if (IdentifyBaseUnit(255)) {
        refresh = true;
        steps.SetStep(2 * g_progressFactor);
        steps.Set(5);
        // Cleared so that a slot without an answer cannot hand on the type left from an earlier
        // read.
        m_scratchUnit.Clear();
        const UnitStatusRecord& status = g_unitStatus[unit];
        for (int s = 0; s < SlotCount(); ++s) {
            CardRecord& card = Card(unit, s);
            const int t = card.U8(CardRecord::kCardType);
            if (tr::kNotRead.Has(t)) continue;
            if (status.U8(UnitStatusRecord::kFailedPending + static_cast<size_t>(s))) {
                steps.Step(ProgressSteps::Target(s));
                continue;
            }
            steps.Set(ProgressSteps::Target(s));
            CardRecord& copy = m_scratchUnit.cards[s];
            // The copy starts at the type field, not at the start of the record, so the length is
            // shortened by that offset; the full size would write past the end.
            const int r = BusTransact(this, CmdReadCardCopy, unit, s, copy.At(CardRecord::kCardType),
                                      g_project.BusAddress(unit), static_cast<int>(sizeof(CardRecord) - CardRecord::kCardType));
            // Any other bus error ends the reading and skips the refresh of the rows. Types taken
            // over before it still count as changes.
            if (r != ResOk && r != ResCardNotAnswering) {
                refresh = false;
                break;
            }
            // The type is taken over when the card answered, when the plan has no card there, or
            // when the user confirms that the slot is empty. Otherwise the planned card stays.
            if (r == ResOk || tr::kNoCardInSlot.Has(t) || ConfirmEmptySlot(*this, s)) {
                // Kept before the record is started anew, since the comparison below needs the
                // variant as it was planned.
                const uint8_t variant = card.U8(CardRecord::kVariant);
                planning::StartCardAsType(unit, s, copy.U8(CardRecord::kCardType));
                // Type and variant are set after StartCardAsType, so the values read are the ones
                // that remain.
                card.SetU8(CardRecord::kCardType, copy.U8(CardRecord::kCardType));
                card.SetU8(CardRecord::kVariant, copy.U8(CardRecord::kVariant));
                // Once set the flag stays set, even if later slots match the plan.
                changed = changed || t != card.U8(CardRecord::kCardType) || variant != card.U8(CardRecord::kVariant);
            }
            // A silent slot also raises the question whether to go on. No leaves the loop with
            // refresh still set, so the rows show what has been taken over.
            if (r == ResCardNotAnswering && !AskYes(*this, QString::fromUtf8(kStrCardNotAnswering), CardCaption(s))) break;
        }
    }
    if (refresh) {
        SelectStoredCardTypes();
        const int device = g_units[unit].header.U8(UnitHeader::kDeviceType);
        for (int r = 0; r < kSlotsPerUnit; ++r)
            if (RowVisible(device, r)) {
                ApplyCardTypeSelection(r, TypeCombo(r), ProgramCombo(r, 0), ProgramCombo(r, 1));
                RefillOutputChannelCombos(r, OutputCombo(r, 0), OutputCombo(r, 1));
                UpdateRowLamps(r);
            }
        SelectOutputChannels();
    }
    // A type read changes the plan as a type chosen in a row does: the
    // overview lists the new cards' channels, and a close asks to save.
    if (changed) {
        g_channelOverviewDirty = 1;
        MarkProjectModified();
    }
    m_busy = 0;
    ProgressCtrl().SetPos(0);
    SetStatusText(QString());
}

// Reads the units one after another by making each the current one and calling the handler for a
// single unit. As that handler returns no result, a unit that fails does not keep the following
// ones from being read.
void W_SystemDlg::OnReadSystem() {
    // Limits the stored count to the size the program allows, so the loop cannot run past the last
    // unit.
    const int units = std::clamp(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits);
    // With fewer than two units the bus addresses may not have been entered yet, so the user is
    // asked first; anything but Yes ends here.
    if (units < 2 &&
        ui::MessageBox(this,
                       QStringLiteral("Sind alle Busadressen der angeschlossenen\nGrundeinheiten in dem Projekt "
                                      "hinterlegt?\n\n(siehe 'Planung --> Bearbeitung der Busadressen')"),
                       QStringLiteral("Information"), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return;
    const int remembered = g_currentUnit;
    for (int u = 0; u < units; ++u) {
        // External devices are skipped and never become the current unit.
        if (g_units[u].header.U8(UnitHeader::kDeviceType) == kDeviceExternal) continue;
        g_currentUnit = u;
        RefreshUnitView();
        // Painted at once, because the reading that follows runs in this same call and would delay
        // an ordinary repaint.
        if (QWidget* w = Widget()) w->repaint();
        OnReadUnit();
    }
    // The unit chosen before the run becomes current again, and the view is rebuilt for it.
    g_currentUnit = remembered;
    RefreshUnitView();
}
