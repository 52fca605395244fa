// Programming the whole head end from the planning window: the planned
// cards are checked against the installed ones, the QAM network cards are
// asked for the TS-ID and ON-ID of their input streams, every card is
// programmed and its status read back.
#include <QWidget>
#include <algorithm>
#include <vector>

#include "bus/BusTransact.h"
#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "bus/CardLevels.h"
#include "bus/CardTables.h"
#include "bus/ConfigTable.h"
#include "model/DeviceSlots.h"
#include "model/Store.h"
#include "model/typerules/Transfers.h"
#include "planning/BaseUnitConfiguration.h"
#include "planning/MtpPassword.h"
#include "planning/PlanningGlobals.h"
#include "planning/PlanningIds.h"
#include "planning/UnitReadProgram.h"
#include "planning/UnitReadProgramSupport.h"
#include "planning/W_SystemDlg.h"
#include "planning/W_SystemProgDlg.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Desktop.h"

using namespace planning;
namespace tr = cardtypes::transfers;

namespace {

// Cards with software from this identity byte on run a special version that needs no network read.
constexpr uint8_t kSpecialSoftware = 80;
// PollCard waits 500 before each poll and 1500 between polls. All 25 polls thus take waits of 25 *
// 500 + 24 * 1500 = 48500, and the no-signal verdict at poll 8 comes after 8 * 500 + 7 * 1500 =
// 14500, besides the initial wait.
constexpr int kMaxPolls = 25;
constexpr int kFirstSignalVerdictPoll = 8;
constexpr int kMaxStatusRereads = 10;
// The planning window's byte that goes with the preparation request.
constexpr uint8_t kPreparationByte = 0;

// Network-information status bits of a channel.
constexpr uint8_t kIdsValid = 0x01;
// ReadSlotStatus tests the same bit in the input status bytes to see whether an input is still
// tuning.
constexpr uint8_t kNotReady = 0x02;
constexpr uint8_t kSpecialMode = 0x10;

bool External(int unit) { return g_units[unit].header.U8(UnitHeader::kDeviceType) == kDeviceExternal; }

// Reads the hardware information held in memory and asks no card, so the unit or card must have
// been identified before the value means anything. CheckSlot calls Identity first for that reason.
uint8_t IdentityVersion(int unit, int slot) { return g_hardwareInfo[unit].U8(HardwareInfo::CardEntry(slot) + 2); }

// Unit and slot count from 0 in the code and from 1 for the user: unit 0, slot 2 gives "1.
// Grundeinheit / 3" followed by the suffix.
QString CardPrefix(int unit, int slot) {
    return QString::number(unit + 1) + QStringLiteral(". Grundeinheit / ") + QString::number(slot + 1) +
           QString::fromUtf8(kStrCardCaptionSuffix);
}

// Carries one programming run through its phases. Each phase walks the units again, and marks_
// links them: Validate marks every slot, and a later phase clears the mark of a card that is to be
// left out from then on. Findings that need a question are gathered in flags and asked once after
// the loop over the units. Neither marks nor flags are reset at the start of Run, so an object
// serves a single run.
class SystemProgrammer {
public:
    // The unit count comes from the project data and is clamped because it bounds the index into
    // marks_ and g_units. The setting for reading network information is fetched once, so all
    // phases decide by the same value.
    SystemProgrammer(W_SystemDlg& dlg, uint8_t* buffer, int leftOut)
        : dlg_(dlg), buffer_(buffer), leftOut_(leftOut), steps_(dlg.ProgressCtrl()),
          units_(std::clamp(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits)), nitOn_(NitReadingOn()) {}

    int Run();

private:
    bool Validate(bool& choose);
    bool CheckInstalledCards();
    bool CheckUnit(int u);
    bool CheckSlot(int u, int s, CardBus& bus);
    bool PrepareNetworkRead();
    bool ReadNetworkInformation();
    bool PollCard(int u, int s, CardBus& bus);
    bool ProgramCards();
    bool ProgramCard(int u, int s, CardBus& bus);
    bool ProgramStreamLists(int u, int s, int t, CardBus& bus);
    bool ReadStatus();
    void ReadSlotStatus(int u, int s, CardBus& bus, int& rereads);
    // repaint draws at once, where update would only queue the drawing until control returns to
    // the event loop.
    void Redraw() {
        if (QWidget* w = dlg_.Widget()) w->repaint();
    }
    bool Marked(int u, int s) const { return marks_[u][s] != 0; }
    // Evaluated anew in phases 3 and 4, so a card that lost its mark during preparation is not
    // polled. Version 79 is still read, version 80 no longer.
    bool NeedsNetworkRead(int u, int s) const {
        return Marked(u, s) && nitOn_ && tr::kQamNetworkTypes.Has(Card(u, s).U8(CardRecord::kCardType)) &&
               IdentityVersion(u, s) < kSpecialSoftware;
    }

    W_SystemDlg& dlg_;
    uint8_t* buffer_;
    // Index of the unit that phases 2 and 3 pass over; the other phases do not look at it. An
    // index that matches no unit leaves none out.
    int leftOut_;
    ProgressSteps steps_;
    int units_;
    bool nitOn_;
    bool qamOnly_ = false;
    bool specialSoftware_ = false;
    bool cannotReport_ = false;
    bool specialMode_ = false;
    int marks_[kMaxUnits][kSlotsPerUnit] = {};
    // Working copies for the slots of one unit, indexed by slot alone. The next unit overwrites
    // them, so nothing here may be relied on across units.
    std::vector<CardRecord> installed_ = std::vector<CardRecord>(kSlotsPerUnit);
};

int SystemProgrammer::Run() {
    bool choose = false;
    if (!Validate(choose)) return 0;
    // Without a card that offers the choice the question is not asked and qamOnly_ stays false, so
    // all cards are programmed. Cancelling ends the run before anything was sent.
    if (choose) {
        W_SystemProgDlg choice(&dlg_);
        if (choice.DoModal() == ui::IDCANCEL) return 0;
        qamOnly_ = choice.m_qamNetworkOnly != 0;
    }
    // The chain stops at the first phase that returns false. Progress bar, status text and the
    // dialog's view are renewed only after all phases have passed.
    if (!CheckInstalledCards() || !PrepareNetworkRead() || !ReadNetworkInformation() || !ProgramCards() || !ReadStatus())
        return 0;
    steps_.Set(0);
    dlg_.SetStatusText(QString());
    dlg_.RefreshAfterTransfer();
    return 1;
}

// Phase 1: nothing is sent; every card needs its output channel, and the
// protected cards the MTP password.
bool SystemProgrammer::Validate(bool& choose) {
    for (int u = 0; u < units_; ++u) {
        if (External(u)) continue;
        for (int s = 0; s < SlotsOfDeviceType(g_units[u].header.U8(UnitHeader::kDeviceType)); ++s) {
            // Marks first and checks after; one refused card ends the whole run, so a partly
            // filled marks_ is never used. choose is only ever raised here, so the caller has to
            // start it at false.
            marks_[u][s] = 1;
            if (!MayProgramCard(dlg_, Card(u, s))) return false;
            if (tr::OffersQamNetworkChoice(Card(u, s).U8(CardRecord::kCardType))) choose = true;
        }
    }
    return true;
}

// Phase 2: the installed cards against the planned ones.
bool SystemProgrammer::CheckInstalledCards() {
    for (int u = 0; u < units_; ++u) {
        if (u == leftOut_ || External(u)) continue;
        if (!CheckUnit(u)) return false;
    }
    // Asked once for the whole system, however many cards raised the flag, and only if network
    // information is to be read at all. A "no" ends the run before a card is prepared.
    if (specialSoftware_ && nitOn_ &&
        !AskYes(dlg_,
                QStringLiteral("Es wurden Einsteckkarten mit einer speziellen\nSoftwareversion erkannt!\n\nIst die "
                               "Systemkonfiguration und die Satelliten-\ndatenbank an die Softwareversion angepasst?"),
                QStringLiteral("Hinweis zur Kartensoftware!")))
        return false;
    if (cannotReport_ && nitOn_ &&
        !AskYes(dlg_,
                QStringLiteral("Nicht alle installierten Einsteckkarten unterstützen\ndas Auslesen der "
                               "Netzwerkinformationen!\nDie Netzwerkinformationen dieser Einsteckkarten\nwerden aus der "
                               "Satellitendatenbank übernommen!\n\nIst die Satellitendatenbank aktuell?"),
                QStringLiteral("Aktualisierung der Netzwerkinformationen!")))
        return false;
    return true;
}

bool SystemProgrammer::CheckUnit(int u) {
    steps_.Set(2);
    steps_.SetStep(1);
    dlg_.SetStatusText(QStringLiteral("Überprüfung der installierten Einsteckkarten der ") + QString::number(u + 1) +
                       QStringLiteral(". Grundeinheit..."));
    steps_.Set(5);
    // IdentifiedSlotCount takes no unit, so the unit has to be identified right before the loop
    // over its slots. Phases 4 to 6 keep the same order.
    if (!dlg_.IdentifyBaseUnit(u)) return false;
    if (!TransferUnitHardwareConfig(&dlg_, kHardwareConfigProgram, u, 1)) return false;
    CardBus bus(dlg_, buffer_, u);
    for (int s = 0; s < IdentifiedSlotCount(); ++s)
        if (!CheckSlot(u, s, bus)) return false;
    return true;
}

// false ends the whole run.
bool SystemProgrammer::CheckSlot(int u, int s, CardBus& bus) {
    const CardRecord& card = Card(u, s);
    const int t = card.U8(CardRecord::kCardType);
    // Clearing the mark is what carries the user's QAM-only choice into the later phases: they
    // test marks_ and not qamOnly_.
    if (tr::kNotProgrammed.Has(t) || (qamOnly_ && !tr::kQamNetworkTypes.Has(t))) {
        marks_[u][s] = 0;
        return true;
    }
    CardWriter writer(dlg_, bus, steps_);
    // Stop ends the run, LeaveOut skips just this card, and any other result keeps the mark and
    // goes on with the checks below.
    switch (writer.CheckInstalled(s, installed_[static_cast<size_t>(s)], CardPrefix(u, s))) {
    case CardWriter::Installed::Stop: marks_[u][s] = 0; return false;
    case CardWriter::Installed::LeaveOut: marks_[u][s] = 0; return true;
    default: break;
    }
    if (tr::kQamNetworkTypes.Has(t)) {
        const int id = bus.Identity(s);
        if (id == ResCardNotAnswering) marks_[u][s] = 0;
        if (id != ResOk) return false;
        if (IdentityVersion(u, s) >= kSpecialSoftware) specialSoftware_ = true;
    }
    // Raised for a type that carries network information but is neither known to report it nor
    // exempt from the warning. The ids of such a card come from the database, which the question
    // in CheckInstalledCards points out.
    if (tr::CarriesNetworkInfo(t) && !tr::kNetworkInfoKnownTypes.Has(t) && !tr::kNoNetworkInfoWarning.Has(t))
        cannotReport_ = true;
    return true;
}

// Phase 3: the QAM network cards that will report their input streams get
// the network id and are written once.
bool SystemProgrammer::PrepareNetworkRead() {
    for (int u = 0; u < units_; ++u) {
        if (u == leftOut_ || External(u)) continue;
        Redraw();
        steps_.Set(2);
        CardBus bus(dlg_, buffer_, u);
        const int networkId = g_project.I32(ProjectBlock::kNetworkId);
        // This phase does not identify the units, so the slot count comes from the planned device
        // type and not from IdentifiedSlotCount.
        for (int s = 0; s < SlotsOfDeviceType(g_units[u].header.U8(UnitHeader::kDeviceType)); ++s) {
            if (!NeedsNetworkRead(u, s)) continue;
            const int t = Card(u, s).U8(CardRecord::kCardType);
            dlg_.SetStatusText(sys::QFormatC("Vorbereitung zum Lesen der Netzwerkinformationen der %d. Grundeinheit...", u + 1));
            // The network id goes out high byte first: 0x1234 ends the request as 0x12, 0x34.
            const uint8_t request[] = {5, CfWriteNitOptions, 0x80, kPreparationByte, static_cast<uint8_t>(networkId >> 8),
                                       static_cast<uint8_t>(networkId)};
            // Only the first six bytes of the dialog's shared buffer are replaced, although the
            // transfer below is given its full size.
            std::copy(std::begin(request), std::end(request), buffer_);
            if (BusTransact(&dlg_, CmdCardFunction, u, s, buffer_, bus.Address(), kCardFunctionBufferSize) != ResOk)
                return false;
            if (tr::kPrepareOnlineTypes.Has(t) && !SetCardOnlineMode(&dlg_, u, s, 1, 0)) return false;
            if (tr::kPrepareTableTypes.Has(t) &&
                WriteCardTables(&dlg_, &steps_.Bar(), ProgressSteps::Target(s), u, s, 1) != 0)
                return false;
            const int r = BusTransact(&dlg_, CmdWriteCard, u, s, nullptr, bus.Address());
            // A card that falls silent at this write loses its mark, so polling, programming and
            // status reading pass it by. Any other failure ends the run.
            if (r == ResCardNotAnswering)
                marks_[u][s] = 0;
            else if (r != ResOk)
                return false;
            steps_.Set(ProgressSteps::Target(s));
        }
    }
    return true;
}

// Phase 4: the cards are polled until they know their streams' ids.
bool SystemProgrammer::ReadNetworkInformation() {
    for (int u = 0; u < units_; ++u) {
        if (External(u)) continue;
        Redraw();
        steps_.Set(2);
        if (!dlg_.IdentifyBaseUnit(u)) return false;
        CardBus bus(dlg_, buffer_, u);
        for (int s = 0; s < IdentifiedSlotCount(); ++s)
            if (NeedsNetworkRead(u, s) && !PollCard(u, s, bus)) return false;
    }
    // Asked after all units were polled, because PollCard only notes the special mode and goes on.
    // A "no" ends the run before ProgramCards writes anything.
    if (specialMode_ &&
        !AskYes(dlg_,
                QStringLiteral("Die Netzwerkinformationen der Datenbank werden übernommen,\nstellen Sie sicher, das die "
                               "Datenbank aktuell ist!\n\nFunktion weiter ausführen?"),
                QStringLiteral("Speziellen Softwaremodus erkannt!")))
        return false;
    return true;
}

// false ends the whole run; a card that does not tell its ids is left to
// the database once the user agrees.
bool SystemProgrammer::PollCard(int u, int s, CardBus& bus) {
    CardRecord& card = Card(u, s);
    CardStreamRecord& stream = CardStream(u, s);
    const int t = card.U8(CardRecord::kCardType);
    const bool fourOutputs = tr::kFourOutputTypes.Has(t);
    steps_.SetStep(2);
    dlg_.SetStatusText(sys::QFormatC("Lesen der Netzwerkinformationen der %d. Grundeinheit...", u + 1));
    WaitWithAbort(2000);
    if (tr::kSlowNetworkInfoTypes.Has(t)) WaitWithAbort(5000);

    // Channels A and B, then outputs 3 and 4.
    bool done[4] = {card.Ansi(CardRecord::kName).empty() || (card.U8(CardRecord::kFlags) & kChannelOff),
                    tr::kNoChannelBNetworkRead.Has(t) || card.Ansi(CardRecord::kNameB).empty() ||
                        (card.U8(CardRecord::kFlagsB) & kChannelOff),
                    !fourOutputs, !fourOutputs};
    // done means that nothing is awaited from an output, so unused ones count as done from the
    // start. The flag has the opposite sense to channels A and B: bit 0 set means in use here,
    // while kChannelOff means unused there.
    for (int output = 2; output < 4 && fourOutputs; ++output)
        done[output] = stream.Ansi(CardStreamRecord::OutputName(output)).empty() ||
                       !(stream.U16(CardStreamRecord::OutputFlags(output)) & 1);
    uint8_t status[4] = {};
    const uint8_t version = IdentityVersion(u, s);
    // Type and version decide together: version 17 skips polling for a type of the first set but
    // is polled for one of the second. Such a card returns true after the first short wait, and
    // its record keeps the ids it had.
    const bool answersAtOnce = (tr::kNoNetworkPollBeforeVersion18.Has(t) && version < 18) ||
                               (tr::kNoNetworkPollBeforeVersion17.Has(t) && version < 17);
    bool noSignal = false;
    for (int poll = 1; poll <= kMaxPolls; ++poll) {
        WaitWithAbort(500);
        if (steps_.Pos() < 100) steps_.Step(100);
        if (answersAtOnce) return true;
        if (bus.Direct(s, CfReadNetworkInfo) != ResOk) return false;
        for (int c = 0; c < 4; ++c) {
            // The answer holds five bytes per channel: TS-ID high and low, ON-ID high and low,
            // status. Channel 2 therefore has its ids in bytes 10 to 13 and its status in byte 14;
            // bytes 0x04, 0x01 make the id 0x0401.
            status[c] = bus.Data(5 * c + 4);
            if (done[c]) continue;
            // Not ready outweighs the other bits: ids marked valid are not taken while it is set,
            // and the channel is asked again at the next poll.
            if (status[c] & kNotReady) continue;
            // In special mode the channel counts as done without ids being stored. Outputs 3 and 4
            // are not tested for this bit.
            if (c < 2 && (status[c] & kSpecialMode)) {
                specialMode_ = true;
                done[c] = true;
                continue;
            }
            if (!(status[c] & kIdsValid)) continue;
            const uint16_t tsId = static_cast<uint16_t>(bus.Data(5 * c) << 8 | bus.Data(5 * c + 1));
            const uint16_t onId = static_cast<uint16_t>(bus.Data(5 * c + 2) << 8 | bus.Data(5 * c + 3));
            if (c == 0) {
                card.SetU16(CardRecord::kTsId, tsId);
                card.SetU16(CardRecord::kOnId, onId);
            } else if (c == 1) {
                // For these types the ids of channel B stay as planned, but the channel still
                // becomes done below; otherwise the loop would run on to its last poll.
                if (!tr::kTwoChannelIdsKeptTypes.Has(t)) {
                    card.SetU16(CardRecord::kTsIdB, tsId);
                    card.SetU16(CardRecord::kOnIdB, onId);
                }
            } else {
                stream.SetU16(CardStreamRecord::ChannelBlock(c) + CardStreamRecord::kInputTsId, tsId);
                stream.SetU16(CardStreamRecord::ChannelBlock(c) + CardStreamRecord::kInputOnId, onId);
            }
            done[c] = true;
        }
        if (done[0] && done[1] && done[2] && done[3]) return true;
        // Judged afresh from the latest answer. One open channel without signal is enough to give
        // up from poll 8 on, while a card that only lacks valid ids is asked up to poll 25.
        noSignal = false;
        for (int c = 0; c < 4; ++c) noSignal = noSignal || (!done[c] && (status[c] & kNotReady));
        if (poll >= kFirstSignalVerdictPoll && noSignal) break;
        if (poll == kMaxPolls) break;
        WaitWithAbort(1500);
    }

    // Reached only when polling was given up, so at least one channel is still open.
    QString text = QStringLiteral("Es konnten keine Netzwerkinformationen ausgelesen werden!\n\n");
    if (noSignal) text += QStringLiteral("Grund: Kein Eingangssignal!\n\n");
    text += QStringLiteral("Die Netzwerkinformationen der Datenbank werden übernommen,\n") +
            QStringLiteral("stellen Sie sicher, das die Datenbank aktuell ist!\n\n") +
            QStringLiteral("Funktion mit den anderen Karten weiter ausführen?");
    QString caption = sys::QFormatC("%d. Grundeinheit / %d. Einsteckkarte", u + 1, s + 1);
    static const char* const kTwoChannels[] = {" / Kanal A", " / Kanal B"};
    static const char* const kQuadOutputs[] = {" / Kanal A1", " / Kanal A2", " / Kanal A3", " / Kanal A4"};
    static const char* const kTwinQuadOutputs[] = {" / Kanal A1", " / Kanal A2", " / Kanal B1", " / Kanal B2"};
    const bool allOnChannelA = tr::kFourOutputsOnChannelA.Has(t);
    for (int c = 0; c < (fourOutputs ? 4 : 2); ++c) {
        // Adds each channel that is still open and showed no valid ids in the last answer. On a
        // card with outputs on both channels, output index 2 alone gives "1. Grundeinheit / 3.
        // Einsteckkarte / Kanal B1" for unit 0, slot 2.
        if (done[c] || (status[c] & kIdsValid)) continue;
        caption += QString::fromUtf8(!fourOutputs ? kTwoChannels[c] : allOnChannelA ? kQuadOutputs[c] : kTwinQuadOutputs[c]);
    }
    // On "yes" the ids already read stay in the records and the missing ones keep their previous
    // values. The mark stays too, so the card is still programmed.
    if (!AskYes(dlg_, text, caption)) return false;
    Redraw();
    return true;
}

// Phase 5: every marked card is programmed.
bool SystemProgrammer::ProgramCards() {
    for (int u = 0; u < units_; ++u) {
        if (External(u)) continue;
        Redraw();
        dlg_.SetStatusText(sys::QFormatC("Programmierung aller Einsteckkarten der %d. Grundeinheit...", u + 1));
        steps_.Set(2);
        if (!dlg_.IdentifyBaseUnit(u)) return false;
        CardBus bus(dlg_, buffer_, u);
        for (int s = 0; s < IdentifiedSlotCount(); ++s)
            if (Marked(u, s) && !ProgramCard(u, s, bus)) return false;
    }
    // Only a system with a single unit pauses here; with more units the status reading begins at
    // once.
    if (units_ == 1) {
        steps_.Set(5);
        dlg_.SetStatusText(QStringLiteral("Neustart der Einsteckkarten..."));
        WaitWithAbort(4000);
    }
    return true;
}

// The type sets are independent, so a card passes through each step whose set holds its type. The
// first step that fails returns false, which ends the run and leaves the remaining cards
// unprogrammed.
bool SystemProgrammer::ProgramCard(int u, int s, CardBus& bus) {
    CardRecord& card = Card(u, s);
    const int t = card.U8(CardRecord::kCardType);
    CardWriter writer(dlg_, bus, steps_);
    // Stored levels are read before the first write to this card, since WriteOutputLevels sends
    // levels at the end of the sequence.
    if (card.U8(CardRecord::kParamsStored) && ReadOutputLevels(&dlg_, u, s) != 0) return false;
    if (tr::kBlock176Types.Has(t) && !writer.WriteRdsBlock(s)) return false;
    if (tr::kFmProgramTypes.Has(t) && !writer.WriteFmCard(s)) return false;
    if (tr::kAvParameterTypes.Has(t) && !bus.Parameters(s, 161)) return false;
    if (tr::kIdentityFirstTypes.Has(t) && bus.Identity(s) != ResOk) return false;
    if (tr::kPalOptionsTypes.Has(t) && !writer.WritePalOptions(s, tr::kPalTwinTypes.Has(t))) return false;
    if (tr::kBlock170Types.Has(t) && !writer.WriteSoundBlock(s)) return false;
    if (tr::kExtraParameterTypes.Has(t) && !writer.WriteExtraParameters(s)) return false;
    if (!bus.Parameters(s, 67)) return false;
    if (!ProgramStreamLists(u, s, t, bus)) return false;
    if (tr::kNetworkNameTypes.Has(t) && !writer.WriteNetworkSettings(s, false)) return false;
    if (tr::kIdentityLateTypes.Has(t) && bus.Identity(s) != ResOk) return false;
    if (tr::kPidFilterTypes.Has(t) && !WriteLockInfo(&dlg_, u, s, 0, 1, true)) return false;
    steps_.Set(ProgressSteps::Target(s));
    if (!writer.WriteTablesAndDocuments(s)) return false;
    // CmdWriteCard comes last, after every block and the levels have been sent, and is not issued
    // if the levels failed.
    return WriteOutputLevels(&dlg_, u, s) == 0 && BusTransact(&dlg_, CmdWriteCard, u, s, nullptr, bus.Address()) == ResOk;
}

// The decoder PIDs, parameter words and filter lists of channels A and B.
bool SystemProgrammer::ProgramStreamLists(int u, int s, int t, CardBus& bus) {
    // The first matching set wins, in the same order here and in the second half below. A type
    // found in both of the first two sets takes the path of its own decoder codes for both
    // channels.
    if (tr::kOwnDecoderParameterCodes.Has(t)) {
        if (!bus.Parameters(s, 19, 0)) return false;
    } else if (tr::kPidFilterTypes.Has(t)) {
        if (!(CheckPidFilters(&dlg_, u, s, nullptr, 0) && WritePidFilters(&dlg_, u, s, 0) &&
              WriteSidFilters(&dlg_, u, s, 0) && WriteServiceFilterTable(&dlg_, u, s) &&
              WriteCatSystemIds(&dlg_, u, s, 0) && WriteBarkerFlags(&dlg_, u, s)))
            return false;
    } else if (tr::kDecoderPidTypes.Has(t)) {
        if (!bus.Parameters(s, 17) || (tr::kPidRemapTypes.Has(t) && !WritePidRemaps(&dlg_, u, s, 0))) return false;
    } else {
        return true;
    }
    // Channel A is finished; the bar stops one short of the slot's target, which ProgramCard sets
    // once the remaining settings are written.
    steps_.Set(ProgressSteps::Target(s) - 1);
    if (tr::kOwnDecoderParameterCodes.Has(t)) return bus.Parameters(s, 19, kChannelB);
    if (tr::kPidFilterTypes.Has(t)) return WritePidFilters(&dlg_, u, s, 1) && WritePidRemaps(&dlg_, u, s, 1);
    // Types without channel B parameters skip only this transfer; their PID remaps for channel B
    // are still written if the type has them.
    if (!tr::kNoChannelBParameters.Has(t) && !bus.Parameters(s, 34)) return false;
    return !tr::kPidRemapTypes.Has(t) || WritePidRemaps(&dlg_, u, s, 1);
}

// Phase 6: what the cards report after programming.
bool SystemProgrammer::ReadStatus() {
    // One allowance for the whole system, handed on by reference: if the first card uses seven
    // rereads, three remain for all others. This bounds the total wait however many cards are
    // still tuning.
    int rereads = 0;
    for (int u = 0; u < units_; ++u) {
        if (External(u)) continue;
        Redraw();
        dlg_.SetStatusText(sys::QFormatC("Lesen der Statusinformationen der %d. Grundeinheit...", u + 1));
        steps_.Set(2);
        if (!dlg_.IdentifyBaseUnit(u)) return false;
        CardBus bus(dlg_, buffer_, u);
        for (int s = 0; s < IdentifiedSlotCount(); ++s)
            if (Marked(u, s)) ReadSlotStatus(u, s, bus, rereads);
    }
    return true;
}

// A step that fails ends the work on this slot only.
void SystemProgrammer::ReadSlotStatus(int u, int s, CardBus& bus, int& rereads) {
    steps_.Set(ProgressSteps::Target(s));
    CardRecord& copy = installed_[static_cast<size_t>(s)];
    copy.Clear();
    // A card that does not answer keeps its planned type: nothing was read.
    if (BusTransact(&dlg_, CmdReadCardCopy, u, s, copy.At(CardRecord::kCardType), bus.Address(),
                    static_cast<int>(sizeof(CardRecord) - CardRecord::kCardType)) != ResOk)
        return;
    UnitStatusRecord& status = g_unitStatus[u];
    // Each slot has four status bytes and a 32-bit valid flag every 16 bytes. Slot 2 gives cell 8:
    // its input status takes bytes 8 to 11 and its flag starts at byte 32, both counted from their
    // fields.
    const size_t cell = 4 * static_cast<size_t>(s);
    status.SetU32(UnitStatusRecord::kStatusValid + 4 * cell, 1);
    status.SetU8(UnitStatusRecord::kInputStatus + cell, RecordStatusCode(copy));
    CardRecord& card = Card(u, s);
    // The planned record takes over the type and variant the card reported, and every decision
    // below goes by the reported type.
    card.SetU8(CardRecord::kCardType, copy.U8(CardRecord::kCardType));
    card.SetU8(CardRecord::kVariant, copy.U8(CardRecord::kVariant));
    const int t = card.U8(CardRecord::kCardType);
    if (!tr::kStatusTypes.Has(t)) return;
    if (bus.Identity(s) != ResOk || ReadCardStatus(&dlg_, u, s, 0) != ResOk) return;
    if (tr::kFourInputStatusTypes.Has(t)) {
        const CardStreamRecord& stream = CardStream(u, s);
        // Tells whether an input still shows the not-ready bit; usedOnly limits the test to inputs
        // whose option bit 0 is set.
        auto tuning = [&](bool usedOnly) {
            for (int i = 0; i < 4; ++i)
                if ((!usedOnly || (stream.U16(CardStreamRecord::InputOptionWord(i)) & 1)) &&
                    (status.U8(UnitStatusRecord::kInputStatus + cell + static_cast<size_t>(i)) & kNotReady))
                    return true;
            return false;
        };
        // The first test looks at all four inputs, the one in the loop only at those in use. If
        // just an unused input is not ready, a single reread follows and the loop ends.
        if (tuning(false))
            while (rereads < kMaxStatusRereads) {
                ++rereads;
                WaitWithAbort(1000);
                if (ReadCardStatus(&dlg_, u, s, 0) != ResOk) return;
                if (!tuning(true)) break;
            }
    }
    if (tr::kTableTypes.Has(t) &&
        TransferConfigTable(&dlg_, u, s, TmRead, kTableStatus, TagStatus, 0, 0, nullptr, 0) != 0)
        return;
    // Sends 0 where PrepareNetworkRead sends 1 for the mode. It is the last step for the slot, so
    // its result decides nothing.
    if (tr::kOnlineModeTypes.Has(t)) SetCardOnlineMode(&dlg_, u, s, 0, 0);
}

}  // namespace

// The unit passed in is the one the checking and preparing phases leave out. The result is 1 after
// a complete run and 0 after a refusal, cancellation or failure.
int W_SystemDlg::ProgramSystem(int unit) {
    // Busy while it runs, so that the main window does not close under it.
    m_busy = 1;
    const int result = SystemProgrammer(*this, m_cardFunctionBuffer, unit).Run();
    // Run reports every early end by returning, so the flag is cleared after a cancelled or failed
    // run as well.
    m_busy = 0;
    return result;
}
