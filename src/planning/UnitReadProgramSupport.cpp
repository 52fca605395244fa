#include "planning/UnitReadProgramSupport.h"

#include "bus/BusTransact.h"
#include "bus/CardFunctions.h"
#include "model/Store.h"
#include "planning/PlanningGlobals.h"
#include "planning/PlanningIds.h"
#include "planning/W_SystemDlg.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"

namespace planning {

QString CardCaption(int slot) { return QString::number(slot + 1) + QString::fromUtf8(kStrCardCaptionSuffix); }

const char* VersionGateQuestion(int plannedType, int plannedVariant, uint8_t flags, uint8_t installedSoftware) {
    if ((kSwitchOffTypes.Has(plannedType) || (plannedType == 75 && plannedVariant == kVariantEight)) &&
        (flags & kChannelOff) && installedSoftware < kSwitchOffVersion)
        return kStrSwitchOffVersion;
    if (plannedType == 96 && (flags & (kChannelOff | kSpectrumInverted)) && installedSoftware < kInvertVersion)
        return kStrInvertVersion;
    return nullptr;
}

bool NitReadingOn() {
    const uint8_t nit = g_project.U8(ProjectBlock::kNitOptions);
    return (nit & 0x01) && !(nit & 0x08);
}

bool AskYes(W_SystemDlg& dlg, const QString& text, const QString& caption) {
    return ui::MessageBox(&dlg, text, caption, ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
}

int IdentifiedSlotCount() { return std::min(g_unitSlotCount, kSlotsPerUnit); }

void ProgressSteps::Set(int pos) { bar_.SetPos(std::clamp(pos, 0, 100)); }

int ProgressSteps::Pos() const { return bar_.GetPos(); }

void ProgressSteps::Step(int target) {
    const int pos = bar_.GetPos();
    if (pos < target - 1) Set(pos + step_);
}

int ProgressSteps::Target(int slot) { return (slot + 1) * g_progressFactor * 10; }

CardBus::CardBus(W_SystemDlg& dlg, uint8_t* buffer, int unit)
    : dlg_(dlg), buffer_(buffer), unit_(unit), address_(g_project.BusAddress(unit)) {}

int CardBus::Direct(int slot, int subCommand) {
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

uint8_t CardBus::Data(int k) const { return k >= 0 && k + 2 < kCardFunctionBufferSize ? buffer_[2 + k] : 0; }

QByteArray CardBus::Text() const {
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
    return TransferCardParameters(&dlg_, code, unit_, slot, extra) != 0;
}

}  // namespace planning
