/*
 * Answers what a card type of the twin family can do and whether a card may be programmed as
 * planned. Find looks the type up in one constant table, and IsFamily and CheckTsTakeoverSupport
 * rest on it. The takeover check reads the card's record and its software version, asks the card
 * itself through QueryCiExtension, and shows its refusals through Refuse. The status and level
 * helpers only fill texts and lists and touch no record.
 */
#include "cards/receivers/TwinPalTypes.h"

#include <array>

#include "bus/CardFunctions.h"
#include "model/Reach.h"
#include "model/Store.h"
#include "model/typerules/Receivers.h"
#include "planning/PlanningGlobals.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"

namespace cards::twinpal {

namespace {

using I = Input;
using O = Output;

// Columns follow TypeInfo: 216 takes ASI, puts out TV, has second audio, channel filter and sound
// standard, and keeps level codes up to 30. The array size must match the rows; with a row too
// few, the remainder would have type 0 and Find(0) would succeed.
constexpr std::array<TypeInfo, 24> kTypes{{
    {91, I::AudioVideo, O::Tv, false, false, true, 30},
    {92, I::AudioVideo, O::Tv, false, true, true, 30},
    {216, I::Asi, O::Tv, true, true, true, 30},
    {209, I::Satellite, O::Tv, false, true, false, 23},
    {210, I::Satellite, O::Tv, false, false, false, 23},
    {211, I::Satellite, O::Tv, true, true, true, 30},
    {226, I::Satellite, O::Tv, true, false, true, 30},
    {228, I::Satellite, O::Tv, true, false, true, 30},
    {230, I::Satellite, O::Tv, true, false, true, 30},
    {219, I::Satellite, O::Fm, false, false, false, 30},
    {129, I::Satellite, O::AsiOutputs, false, false, false, 23},
    {217, I::Satellite, O::AsiOutputs, false, false, false, 23},
    {213, I::Cable, O::Tv, false, true, false, 23},
    {215, I::Cable, O::Tv, false, false, false, 23},
    {225, I::Cable, O::Tv, true, true, true, 30},
    {231, I::Cable, O::Tv, true, false, true, 30},
    {218, I::Cable, O::Fm, false, false, false, 30},
    {222, I::Cable, O::AsiOutputs, false, false, false, 23},
    {212, I::Terrestrial, O::Tv, false, true, false, 23},
    {214, I::Terrestrial, O::Tv, false, false, false, 23},
    {224, I::Terrestrial, O::Tv, true, true, true, 30},
    {227, I::Terrestrial, O::Tv, true, false, true, 30},
    {229, I::Terrestrial, O::Tv, true, false, true, 30},
    {223, I::Terrestrial, O::AsiOutputs, false, false, false, 23},
}};

// Software minor versions (packed BCD, compared as bytes).
constexpr uint8_t kLastVersionWithoutCi = 0x13;
// Packed BCD keeps the order of the decimal versions, so 0x14 is the xx.14 named in the refusal
// text and a plain byte comparison is enough.
constexpr uint8_t kFirstTakeoverVersion = 0x14;
constexpr uint8_t kTakeoverRequest = 0x20;   // +835 bit 5

// Reads the version held in g_hardwareInfo, not the card, so it is as current as that record.
uint8_t MinorVersion(int unit, int slot) { return g_hardwareInfo[unit].U8(HardwareInfo::CardEntry(slot) + 2); }

void Refuse(ui::Window* owner, const QString& text) {
    ui::MessageBox(owner, text, QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
}

}  // namespace

// Returns a pointer into the constant table, so callers may keep it and must not free it.
const TypeInfo* Find(int type) {
    for (const TypeInfo& t : kTypes)
        if (t.type == type) return &t;
    return nullptr;
}

bool IsLateSoftware(int type) { return cardtypes::receivers::kTwinPalIgnoresSoftwareVersion.Has(type); }

// The code is treated as bits and the first matching rule wins. Code 0x06 reports the missing
// input signal, not the coded one; 0x0C names the CI extension on channel 0 but the coded signal
// on channel 1.
void FormatTwinPalStatus(int code, int channel, QString& codeText, QString& advice, QString& shortText) {
    ORNIX_REACH_CHANNEL("FormatTwinPalStatus", channel);
    codeText = sys::QFormatC("%.2X", code);
    auto set = [&](const char* s, const char* a) {
        shortText = QString::fromUtf8(s);
        advice = QString::fromUtf8(a);
    };
    // Must come first: 0x12 also has bit 1 set and would otherwise be reported as a missing input
    // signal.
    if (code >= 16) set("Hardwarefehler!", "Es liegt ein Gerätefehler vor!");
    else if (code == 0) set("OK", "");
    else if ((code & 0x08) && channel == 0) set("Die CI-Erweiterung ist nicht kompatibel!", "Bitte tauschen Sie die CI-Erweiterung!");
    else if (code & 0x02) set("Kein Eingangssignal!", "Überprüfen Sie die Einstellungen und die Anschlüsse!");
    else if (code & 0x04)
        set("Codiertes Eingangssignal oder Service noch nicht ausgewählt!", "Es ist kein decodierbares Eingangssignal vorhanden!");
    else if (code & 0x01) set("Kanalfilter nicht gesteckt!", "Bitte stecken Sie das Kanalfilter oder deaktivieren Sie es!");
}

// Old software is answered with 255 without a request being sent: version 0x13 stops here, 0x14
// goes on to ask the card. Late types skip the version test.
int QueryCiExtension(ui::Window* owner, int unit, int slot) {
    const int type = Card(unit, slot).U8(CardRecord::kCardType);
    if (!IsLateSoftware(type) && MinorVersion(unit, slot) <= kLastVersionWithoutCi) return 255;
    if (CardFunctionRequest(CfReadCiExtension).Send(owner, unit, slot) != 0) return 0;
    return (AnswerByte(2) & 0x01) ? 1 : 255;
}

// The version is tested before the CI query, so old software gets the message about its version
// instead of the one about a missing extension.
int CheckTsTakeoverSupport(ui::Window* owner, int unit, int slot) {
    const CardRecord& r = Card(unit, slot);
    const int type = r.U8(CardRecord::kCardType);
    if (!IsFamily(type)) return 0;
    const bool takeover = (r.U8(CardRecord::kFlagsB) & kTakeoverRequest) != 0;
    if (!IsLateSoftware(type) && MinorVersion(unit, slot) < kFirstTakeoverVersion && takeover) {
        Refuse(owner, QStringLiteral("Die Transportstreamübernahme von Kanal A wird erst ab der Version xx.14 unterstützt!"));
        return 2;
    }
    // Asked even when no takeover is planned, because the five-slot rule below concerns the
    // extension itself.
    const int ci = QueryCiExtension(owner, unit, slot);
    if (ci == 1 && g_units[unit].header.U8(UnitHeader::kDeviceType) == kDeviceFiveSlot && !g_allCardTypesAllowed) {
        Refuse(owner, QStringLiteral("Karten mit CI-Erweiterung dürfen in der Basis W-5 Twin nicht betrieben werden!"));
        return 2;
    }
    if (!takeover) return 0;
    if (ci == 255) {
        Refuse(owner, QStringLiteral("Die Übernahme des Transportstroms von Kanal A\n\nist nur mit der installierten "
                                     "CI-Erweiterung möglich!"));
        return 2;
    }
    // Only 0 and 1 are left here: a failed query refuses the takeover, while without a takeover
    // the same failure has already let programming go on.
    return ci == 1 ? 0 : 2;
}

void FillVideoLevelCombo(ui::ComboBox& combo) {
    for (int level = 80; level <= 150; ++level) combo.AddString(QStringLiteral("%1%").arg(level));
}

}  // namespace cards::twinpal
