#include "bus/ReplaceStatus.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <optional>

#include "bus/ProjectExchange.h"
#include "model/DeviceSlots.h"
#include "model/Store.h"
#include "model/typerules/Bus.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Numbers.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/Desktop.h"

int g_replacementsRenewed = 0;

namespace {

constexpr size_t kFlags = CardRecord::kFlags;          // bit 4 output off, bit 6 spare card
constexpr size_t kFlagsB = CardRecord::kFlagsB;
constexpr size_t kAudioMode = CardRecord::kAudioMode;  // bit 7 off on type 128
constexpr size_t kAudioModeB = CardRecord::kAudioModeB;
constexpr size_t kChannelBytes = CardRecord::kFmPrograms;   // type 128: eight channels, 4 bytes apart
constexpr size_t kLevel = CardRecord::kOutputLevel;
constexpr uint8_t kOutputOff = 0x10;
constexpr uint8_t kSpareMark = 0x40;
constexpr uint8_t kChannelOff = 0x80;
constexpr int kChannelCount = 8;
constexpr int kFieldChars = 10;
constexpr int kMaxMessageChars = 950;

size_t ChannelByte(int k) { return kChannelBytes + 4 * size_t(k); }
size_t At(size_t base, int slot) { return base + size_t(slot); }

// Card bytes 34 and 840 of a failed type-128 card before its switching; the
// unit's status record has no room for them, and they are never stored.
struct SavedAudio {
    uint8_t a = 0;
    uint8_t b = 0;
};
SavedAudio g_savedAudio[kMaxUnits][kSlotsPerUnit];

// The spare card's own record from before a switching overwrote it with a
// copy of the failed card, and the mark that it holds that copy. The copy is
// the controller's doing, not the user's planning: the revert gives the
// spare this record back, so the logout and every save leave the spare as it
// was. A spare whose switching came from a slot without a card received no
// copy: what a read or the user wrote into it is its own and stays. Kept
// here, like the audio bytes, because the status record has no room.
CardRecord g_spareOwnRecord[kMaxUnits][kSlotsPerUnit];
bool g_spareHoldsCopy[kMaxUnits][kSlotsPerUnit];

// The lines the switchings were applied from.
std::vector<CardReplacement> g_appliedLines;

std::function<void()>& ChangedHook() {
    static std::function<void()> hook;
    return hook;
}

void NotifyReplacementsChanged() {
    if (const std::function<void()>& hook = ChangedHook()) hook();
}

// What a save's revert changed in a switched slot, to be put back after the
// write.
struct SuspendedSlot {
    int unit = 0;
    int slot = 0;
    CardRecord card;
    uint8_t failedPending = 0;
    uint8_t sparePending = 0;
    bool holdsCopy = false;
};
std::vector<SuspendedSlot> g_suspended;

int UnitCount() { return std::clamp(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits); }

int SlotsOfUnit(int unit) { return SlotsOfDeviceType(g_units[unit].header.U8(UnitHeader::kDeviceType)); }

int UnitAtAddress(int address) {
    for (int u = 0; u < UnitCount(); ++u)
        if (g_project.BusAddress(u) == address) return u;
    return -1;
}

void SetBits(CardRecord& c, size_t off, uint8_t bits, bool on) {
    c.SetU8(off, on ? uint8_t(c.U8(off) | bits) : uint8_t(c.U8(off) & ~bits));
}

// Bit 7 of the audio bytes and of the eight channel bytes of a type-128 card.
void SetFmChannelsOff(CardRecord& c, bool off) {
    SetBits(c, kAudioMode, kChannelOff, off);
    SetBits(c, kAudioModeB, kChannelOff, off);
    for (int k = 0; k < kChannelCount; ++k) SetBits(c, ChannelByte(k), kChannelOff, off);
}

bool IsEightChannelFmCard(const CardRecord& c) {
    return cardtypes::bus::kEightFmChannelsOff.Has(c.U8(CardRecord::kCardType));
}

QString ReplaceStatusPath() {
    return sys::FindFileNoCase(sys::ProgramDir(), QStringLiteral("NK_Import/tmp/") + QLatin1String(kReplaceStatusName));
}

// Fields of a line: separated by commas, each at most 10 characters.
std::optional<CardReplacement> ParseLine(const QByteArray& line) {
    const QList<QByteArray> fields = line.trimmed().split(',');
    if (fields.size() < 5 || fields[0].left(kFieldChars).trimmed() != "Card") return std::nullopt;
    int v[4] = {};
    for (int i = 0; i < 4; ++i) {
        const QByteArray f = fields[i + 1].left(kFieldChars);
        const std::optional<long long> n = sys::ParseInt(std::string_view(f.constData(), size_t(f.size())));
        if (!n || *n < 0 || *n > 255) return std::nullopt;
        v[i] = int(*n);
    }
    return CardReplacement{v[0], v[1], v[2], v[3]};
}

// What the revert gives a failed card back: its flags and, on a type-128
// card, its audio and channel bytes.
void RestoreFailedSettings(CardRecord& card, const UnitStatusRecord& st, int unit, int slot) {
    card.SetU8(kFlags, st.U8(At(UnitStatusRecord::kSavedFlagsA, slot)));
    card.SetU8(kFlagsB, st.U8(At(UnitStatusRecord::kSavedFlagsB, slot)));
    if (!IsEightChannelFmCard(card)) return;
    card.SetU8(kAudioMode, g_savedAudio[unit][slot].a);
    card.SetU8(kAudioModeB, g_savedAudio[unit][slot].b);
    const size_t saved = UnitStatusRecord::kSavedChannelBytes + 8 * size_t(slot);
    for (int k = 0; k < kChannelCount; ++k) card.SetU8(ChannelByte(k), st.U8(saved + size_t(k)));
}

void Apply(int failedUnit, int f, int spareUnit, int s) {
    UnitStatusRecord& fr = g_unitStatus[failedUnit];
    CardRecord& failed = Card(failedUnit, f);
    const bool fm = IsEightChannelFmCard(failed);
    const size_t savedChannels = UnitStatusRecord::kSavedChannelBytes + 8 * size_t(f);
    // A card named twice is already switched off: only its first switching
    // holds the settings that the revert must give back.
    if (!fr.U8(At(UnitStatusRecord::kFailedPending, f))) {
        fr.SetU8(At(UnitStatusRecord::kSavedFlagsA, f), failed.U8(kFlags));
        fr.SetU8(At(UnitStatusRecord::kSavedFlagsB, f), failed.U8(kFlagsB));
        if (fm) {
            for (int k = 0; k < kChannelCount; ++k) fr.SetU8(savedChannels + size_t(k), failed.U8(ChannelByte(k)));
            g_savedAudio[failedUnit][f] = {failed.U8(kAudioMode), failed.U8(kAudioModeB)};
        }
    }
    fr.SetU8(At(UnitStatusRecord::kFailedPending, f), 1);
    fr.SetU8(At(UnitStatusRecord::kPartnerUnit, f), uint8_t(spareUnit));
    fr.SetU8(At(UnitStatusRecord::kPartnerSlot, f), uint8_t(s));
    const uint8_t savedA = fr.U8(At(UnitStatusRecord::kSavedFlagsA, f));
    const uint8_t savedB = fr.U8(At(UnitStatusRecord::kSavedFlagsB, f));

    SetBits(failed, kFlags, kOutputOff, true);
    SetBits(failed, kFlagsB, kOutputOff, true);
    if (fm) SetFmChannelsOff(failed, true);

    UnitStatusRecord& sr = g_unitStatus[spareUnit];
    CardRecord& spare = Card(spareUnit, s);
    // A mark left from an earlier switching of this slot is not this one's.
    if (!sr.U8(At(UnitStatusRecord::kSparePending, s))) g_spareHoldsCopy[spareUnit][s] = false;
    sr.SetU8(At(UnitStatusRecord::kSparePending, s), 1);
    sr.SetU8(At(UnitStatusRecord::kPartnerUnit, s), uint8_t(failedUnit));
    sr.SetU8(At(UnitStatusRecord::kPartnerSlot, s), uint8_t(f));

    // Copying an empty slot would wipe the spare's record; the spare then
    // keeps what it has.
    if (cardtypes::bus::kNoCardInSlot.Has(failed.U8(CardRecord::kCardType))) return;

    // Only the first copy into a spare finds its own record: a later line
    // naming it finds the copy. A spare that has failed itself is kept with
    // the settings its own revert gives back.
    if (!g_spareHoldsCopy[spareUnit][s]) {
        CardRecord& own = g_spareOwnRecord[spareUnit][s];
        own = spare;
        if (sr.U8(At(UnitStatusRecord::kFailedPending, s))) RestoreFailedSettings(own, sr, spareUnit, s);
        g_spareHoldsCopy[spareUnit][s] = true;
    }
    // An output the failed card had already switched off (the controller
    // switches a failed card's output off) says nothing of the spare, which
    // goes on air in its place: the spare keeps its own output bit there, so
    // the channel overview shows what is on air. Elsewhere its output is on.
    const CardRecord& own = g_spareOwnRecord[spareUnit][s];
    if (&spare != &failed) spare = failed;
    SetBits(spare, kFlags, kSpareMark, true);
    SetBits(spare, kFlagsB, kSpareMark, true);
    if (!(failed.U8(kFlags) & kSpareMark) && spare.U8(kLevel) < 29) spare.SetU8(kLevel, uint8_t(spare.U8(kLevel) + 3));
    SetBits(spare, kFlags, kOutputOff, (savedA & kOutputOff) && (own.U8(kFlags) & kOutputOff));
    SetBits(spare, kFlagsB, kOutputOff, (savedB & kOutputOff) && (own.U8(kFlagsB) & kOutputOff));
    if (fm) SetFmChannelsOff(spare, false);
    if (fm)
        for (int k = 0; k < kChannelCount; ++k)
            if (fr.U8(savedChannels + size_t(k)) & kChannelOff) SetBits(spare, ChannelByte(k), kChannelOff, true);
}

void RevertAll() {
    for (int u = 0; u < UnitCount(); ++u) {
        UnitStatusRecord& st = g_unitStatus[u];
        for (int s = 0; s < SlotsOfUnit(u); ++s) {
            CardRecord& card = Card(u, s);
            if (st.U8(At(UnitStatusRecord::kFailedPending, s))) {
                RestoreFailedSettings(card, st, u, s);
                st.SetU8(At(UnitStatusRecord::kFailedPending, s), 0);
            }
            if (st.U8(At(UnitStatusRecord::kSparePending, s))) {
                if (g_spareHoldsCopy[u][s]) card = g_spareOwnRecord[u][s];
                g_spareHoldsCopy[u][s] = false;
                st.SetU8(At(UnitStatusRecord::kSparePending, s), 0);
            }
        }
    }
    g_replacementsApplied = 0;
}

}  // namespace

std::vector<CardReplacement> ReadReplaceStatusLines(bool* fileFound) {
    std::vector<CardReplacement> lines;
    QFile file(ReplaceStatusPath());
    const bool found = file.open(QIODevice::ReadOnly);
    if (fileFound) *fileFound = found;
    if (!found) return lines;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(256);
        if (const std::optional<CardReplacement> r = ParseLine(line)) lines.push_back(*r);
    }
    return lines;
}

void ShowWebReplacements(ui::Window* owner) {
    bool found = false;
    const std::vector<CardReplacement> lines = ReadReplaceStatusLines(&found);
    if (!found) return;
    QString text = QStringLiteral(
        "Verschiedene Funktionen der ORNIX-Programmiersoftware sind\ndeaktiviert da folgende "
        "Ersatzkartenschaltungen über das\nWeb-Interface aktiviert wurden:\n\n");
    for (const CardReplacement& r : lines) {
        if (text.size() >= kMaxMessageChars) break;
        text += QString::asprintf("Grundeinheit Adr.%03d, Karte #%d --> Grundeinheit Adr. %03d, Karte #%d\n",
                                  r.failedAddress, r.failedCard, r.spareAddress, r.spareCard);
    }
    ui::MessageBox(owner, text, QString(), ui::MB_OK | ui::MB_ICONINFORMATION);
}

void ReadReplaceStatus() {
    bool found = false;
    const std::vector<CardReplacement> lines = ReadReplaceStatusLines(&found);
    if (!found) return;
    g_appliedLines = lines;
    for (const CardReplacement& r : lines) {
        const int failedUnit = UnitAtAddress(r.failedAddress);
        const int spareUnit = UnitAtAddress(r.spareAddress);
        if (failedUnit < 0 || spareUnit < 0) continue;
        const int f = r.failedCard - 1;
        const int s = r.spareCard - 1;
        if (f < 0 || f >= SlotsOfUnit(failedUnit) || s < 0 || s >= SlotsOfUnit(spareUnit)) continue;
        Apply(failedUnit, f, spareUnit, s);
    }
    g_replacementsApplied = 1;
    NotifyReplacementsChanged();
}

void RevertWebReplacements() {
    RevertAll();
    NotifyReplacementsChanged();
}

void EndWebReplacements() {
    const bool held = g_replacementsPending || g_replacementsApplied;
    g_replacementsPending = 0;
    if (g_replacementsApplied) RevertAll();
    if (held) NotifyReplacementsChanged();
}

void SetReplacementsChangedHook(std::function<void()> hook) { ChangedHook() = std::move(hook); }

bool ReplaceStatusDiffersFromApplied() { return ReadReplaceStatusLines() != g_appliedLines; }

bool SpareHoldsCopy(int unit, int slot) {
    if (unit < 0 || unit >= kMaxUnits || slot < 0 || slot >= kSlotsPerUnit) return false;
    return g_unitStatus[unit].U8(At(UnitStatusRecord::kSparePending, slot)) && g_spareHoldsCopy[unit][slot];
}

bool SwitchingsStand() { return g_replacementsPending != 0 || g_replacementsApplied != 0; }

bool SuspendWebReplacements() {
    if (!g_replacementsApplied) return false;
    g_suspended.clear();
    for (int u = 0; u < UnitCount(); ++u) {
        const UnitStatusRecord& st = g_unitStatus[u];
        for (int s = 0; s < SlotsOfUnit(u); ++s) {
            const uint8_t failed = st.U8(At(UnitStatusRecord::kFailedPending, s));
            const uint8_t spare = st.U8(At(UnitStatusRecord::kSparePending, s));
            if (failed || spare) g_suspended.push_back({u, s, Card(u, s), failed, spare, g_spareHoldsCopy[u][s]});
        }
    }
    RevertAll();
    return true;
}

void ResumeWebReplacements() {
    for (const SuspendedSlot& k : g_suspended) {
        UnitStatusRecord& st = g_unitStatus[k.unit];
        Card(k.unit, k.slot) = k.card;
        st.SetU8(At(UnitStatusRecord::kFailedPending, k.slot), k.failedPending);
        st.SetU8(At(UnitStatusRecord::kSparePending, k.slot), k.sparePending);
        g_spareHoldsCopy[k.unit][k.slot] = k.holdsCopy;
    }
    g_suspended.clear();
    g_replacementsApplied = 1;
}
