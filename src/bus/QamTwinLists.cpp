// The drop, pass and remap lists of the QAM twin cards with a useful
// channel (A) and a Barker channel (B), their lock information and flags,
// and the check that the lists make sense before they are programmed.
#include <QString>
#include <algorithm>

#include "bus/CardFunctions.h"
#include "model/Store.h"
#include "platform/ui/Desktop.h"

namespace {

// One list of a channel in the card record: a u16 count and the values.
struct ListField {
    // Offset of the u16 count in the card record; the values follow two bytes later.
    size_t at;
    // Counted in entries, so a list of pairs has room for twice as many values.
    int capacity;
    int valuesPerEntry;   // 1 single values, 2 pairs
    int entriesPerBlock;  // per request
};

// Channel 0 is the useful channel, where the listed PIDs are dropped; another number selects the
// Barker channel, where they are passed.
ListField PidFilterList(int channel) {
    return {channel ? CardRecord::kPidFilterB : CardRecord::kPidFilter, CardRecord::kPidFilterCapacity, 1, 8};
}
ListField SidFilterList(int channel) {
    return {channel ? CardRecord::kSidFilterB : CardRecord::kSidFilter, CardRecord::kSidFilterCapacity, 1, 8};
}
// Four pairs make eight words, so a full block is as long as one of the single-value lists.
ListField PidRemapList(int channel) {
    return {channel ? CardRecord::kPidRemapB : CardRecord::kPidRemap, CardRecord::kPidRemapCapacity, 2, 4};
}
ListField CatIdList(int channel) {
    return {channel ? CardRecord::kCatIdsB : CardRecord::kCatIds, CardRecord::kCatIdCapacity, 1, 8};
}

// A count in the record above the capacity is cut down here, which keeps the loops over a list
// from running into the fields behind it.
int Count(const CardRecord& r, const ListField& f) { return std::min<int>(r.U16(f.at), f.capacity); }
// k counts values, not entries: pair 1 of a remap list is values 2 and 3, at f.at + 6 and f.at +
// 8.
size_t Value(const ListField& f, int k) { return f.at + 2 + 2 * size_t(k); }

// Bit 7 selects the Barker channel, so block 2 is sent as 0x02 for the useful channel and as 0x82
// for the Barker channel. The block number itself has to stay below 128.
uint8_t BlockNumber(int block, int channel) { return static_cast<uint8_t>(block | (channel ? 0x80 : 0)); }

// Reads a list block by block; each answer carries the total count and the
// next values. Stops when the count is reached, when an answer brings no
// values, or after as many blocks as the list can fill.
int ReadList(ui::Window* owner, int unit, int slot, int channel, uint8_t sub, const ListField& f) {
    // Returns 1 when the list was read and 0 when a request failed. The values go straight into
    // the record, but the count is written last, so after a failure it is still the earlier one.
    CardRecord& r = Card(unit, slot);
    const int capacityValues = f.capacity * f.valuesPerEntry;
    // Rounded up so that a last, partly filled block is asked for too: 20 entries at 8 per block
    // give 27 / 8 = 3 blocks.
    const int maxBlocks = (f.capacity + f.entriesPerBlock - 1) / f.entriesPerBlock;
    int stored = 0;   // values
    for (int block = 0; block < maxBlocks; ++block) {
        if (CardFunctionRequest(sub).U8(BlockNumber(block, channel)).Send(owner, unit, slot) != 0) return 0;
        // The answer counts entries, and the loop counts values: 5 remap pairs become a total of
        // 10.
        const int total = std::min<int>(AnswerByte(3), f.capacity) * f.valuesPerEntry;
        // Three counted bytes are not values and each value takes two, so a count of 19 means 8
        // values. A shorter answer would come out negative and is raised to 0.
        const int carried = std::max(0, (AnswerCount() - 3) / 2);
        // The smallest limit wins. With 10 values in total and 8 stored, the second block gives at
        // most 2, even if the answer is longer.
        const int take = std::min({carried, f.entriesPerBlock * f.valuesPerEntry, total - stored, capacityValues - stored});
        // Also the way out for an empty list, whose total is 0. If a later answer names a smaller
        // total than is already stored, the list is cut to it.
        if (take <= 0) {
            stored = std::min(stored, total);
            break;
        }
        for (int k = 0; k < take; ++k) r.SetU16(Value(f, stored + k), AnswerWord(4 + 2 * k));
        stored += take;
        if (stored >= total) break;
    }
    // Back from values to entries; a half pair at the end is dropped, so 7 values count as 3
    // pairs.
    r.SetU16(f.at, static_cast<uint16_t>(stored / f.valuesPerEntry));
    return 1;
}

// Writes a list in blocks of the same form; an empty list still sends its count.
template <class Transform>
int WriteList(ui::Window* owner, int unit, int slot, int channel, uint8_t sub, const ListField& f, Transform value) {
    // The value function gets the index and the stored value and returns what goes to the card.
    // The record itself stays unchanged, so marks added for the card do not get into it.
    const CardRecord& r = Card(unit, slot);
    const int count = Count(r, f);
    const int blocks = std::max(1, (count + f.entriesPerBlock - 1) / f.entriesPerBlock);
    for (int block = 0; block < blocks; ++block) {
        CardFunctionRequest rq(sub);
        // Each block repeats the count of the whole list, not its own: 10 single values go out as
        // two requests that both say 10, with 8 and then 2 values.
        rq.U8(BlockNumber(block, channel)).U8(count);
        const int first = block * f.entriesPerBlock;
        for (int e = first; e < std::min(count, first + f.entriesPerBlock); ++e)
            for (int v = 0; v < f.valuesPerEntry; ++v) {
                const int k = e * f.valuesPerEntry + v;
                rq.U16(value(k, r.U16(Value(f, k))));
            }
        if (rq.Send(owner, unit, slot) != 0) return 0;
    }
    return 1;
}

uint16_t AsStored(int, uint16_t v) { return v; }

// The record holds plain PIDs, and bit 15 is a mark that belongs to the transfer. Left in, 0x8010
// would not be found as PID 16 by the comparisons below.
void ClearBit15(CardRecord& r, const ListField& f) {
    for (int k = 0; k < Count(r, f) * f.valuesPerEntry; ++k) r.SetU16(Value(f, k), r.U16(Value(f, k)) & 0x7FFF);
}

// Fits the lists of single values only, because k runs over entries and is used as a value index.
bool Contains(const CardRecord& r, const ListField& f, uint16_t pid) {
    for (int k = 0; k < Count(r, f); ++k)
        if (r.U16(Value(f, k)) == pid) return true;
    return false;
}

// The Barker channel's remap pairs: (old, new).
uint16_t RemapOld(const CardRecord& r, int k) { return r.U16(Value(PidRemapList(1), 2 * k)); }
uint16_t RemapNew(const CardRecord& r, int k) { return r.U16(Value(PidRemapList(1), 2 * k + 1)); }

constexpr uint16_t kCatPid = 1;
constexpr uint16_t kNitPid = 16;
constexpr uint8_t kBarkerOwnSi = 0x01;   // bit 0 of barkerFlags: the Barker channel builds its own SI

}  // namespace

int ReadPidFilters(ui::Window* owner, int unit, int slot, int channel) {
    // The mark is stripped only after a complete read; a failed one returns with the list as
    // ReadList left it.
    if (!ReadList(owner, unit, slot, channel, CfReadPidFilters, PidFilterList(channel))) return 0;
    ClearBit15(Card(unit, slot), PidFilterList(channel));
    return 1;
}

int WritePidFilters(ui::Window* owner, int unit, int slot, int channel) {
    const CardRecord& r = Card(unit, slot);
    return WriteList(owner, unit, slot, channel, CfWritePidFilters, PidFilterList(channel), [&](int, uint16_t pid) {
        if (!channel) return pid;
        // The Barker channel marks the PIDs that carry or become its CAT and NIT.
        bool mark = pid == kCatPid || pid == kNitPid;
        // A filter sees the PID before it is remapped, so the old PID of such a pair needs the
        // mark as well: with the pair (500, 16), filter 500 is sent as 0x81F4.
        for (int k = 0; k < Count(r, PidRemapList(1)); ++k)
            if (RemapOld(r, k) == pid && (RemapNew(r, k) == kCatPid || RemapNew(r, k) == kNitPid)) mark = true;
        return mark ? static_cast<uint16_t>(pid | 0x8000) : pid;
    });
}

int ReadPidRemaps(ui::Window* owner, int unit, int slot, int channel) {
    if (!ReadList(owner, unit, slot, channel, CfReadPidRemaps, PidRemapList(channel))) return 0;
    ClearBit15(Card(unit, slot), PidRemapList(channel));
    return 1;
}

int WritePidRemaps(ui::Window* owner, int unit, int slot, int channel) {
    const CardRecord& r = Card(unit, slot);
    const bool ownSi = (r.U8(CardRecord::kBarkerFlags) & kBarkerOwnSi) != 0;
    return WriteList(owner, unit, slot, channel, CfWritePidRemaps, PidRemapList(channel), [&](int k, uint16_t pid) {
        // Values alternate old, new, so odd indexes are the new PIDs, and only these can get the
        // mark. Without its own SI, the pair (500, 16) goes out as 500 and 0x8010.
        const bool isNew = (k % 2) == 1;
        return isNew && !ownSi && (pid == kCatPid || pid == kNitPid) ? static_cast<uint16_t>(pid | 0x8000) : pid;
    });
}

int ReadSidFilters(ui::Window* owner, int unit, int slot, int channel) {
    // Bit 15 is not cleared as it is for PIDs: a service ID uses all 16 bits, while a PID has 13.
    return ReadList(owner, unit, slot, channel, CfReadSidFilters, SidFilterList(channel));
}

int WriteSidFilters(ui::Window* owner, int unit, int slot, int channel) {
    return WriteList(owner, unit, slot, channel, CfWriteSidFilters, SidFilterList(channel), AsStored);
}

int ReadCatSystemIds(ui::Window* owner, int unit, int slot, int channel) {
    // These values too are kept with all 16 bits, as the card sends them.
    return ReadList(owner, unit, slot, channel, CfReadCatSystemIds, CatIdList(channel));
}

int WriteCatSystemIds(ui::Window* owner, int unit, int slot, int channel) {
    return WriteList(owner, unit, slot, channel, CfWriteCatSystemIds, CatIdList(channel), AsStored);
}

int ReadLockInfo(ui::Window* owner, int unit, int slot) {
    if (CardFunctionRequest(CfReadLockInfo).Send(owner, unit, slot) != 0) return 0;
    CardRecord& r = Card(unit, slot);
    // The card's identifiers fill only a channel that has none yet.
    if ((AnswerByte(6) & 1) && r.U16(CardRecord::kTsId) == 0 && r.U16(CardRecord::kOnId) == 0) {
        // One identifier that is not zero is enough to keep both, so the pair is never mixed from
        // two sources. Bit 0 of byte 6 tells whether the card's pair is to be used.
        r.SetU16(CardRecord::kTsId, AnswerWord(2));
        r.SetU16(CardRecord::kOnId, AnswerWord(4));
    }
    // The Barker channel's block has the same form five bytes further on: two words and then the
    // byte with the bit.
    if ((AnswerByte(11) & 1) && r.U16(CardRecord::kTsIdB) == 0 && r.U16(CardRecord::kOnIdB) == 0) {
        r.SetU16(CardRecord::kTsIdB, AnswerWord(7));
        r.SetU16(CardRecord::kOnIdB, AnswerWord(9));
    }
    return 1;
}

int WriteLockInfo(ui::Window* owner, int unit, int slot, int value, int mode, bool checkBarker) {
    const CardRecord& r = Card(unit, slot);
    if (checkBarker && !(r.U8(CardRecord::kFlags) & 0x10) &&
        (r.U16(CardRecord::kTsIdB) == 0 || r.U16(CardRecord::kOnIdB) == 0)) {
        // A single zero identifier is enough to refuse, and nothing is sent then. The caller gets
        // the same 0 as for a failed request.
        ui::MessageBox(owner,
                       QStringLiteral("Die Lock-Informationen für den Barkerkanal sind ungültig!\n\n"
                                      "Bitte ordnen Sie dem Barkerkanal über die SAT-Datenbank\n"
                                      "eine gültige TS-ID und Original Network-ID zu!"),
                       QString::asprintf("%d. Grundeinheit / %d. Karte", unit + 1, slot + 1),
                       ui::MB_OK | ui::MB_ICONWARNING);
        return 0;
    }
    return CardFunctionRequest(CfWriteLockInfo)
                       .U16(r.U16(CardRecord::kTsId))
                       .U16(r.U16(CardRecord::kOnId))
                       .U8(value)
                       .U16(r.U16(CardRecord::kTsIdB))
                       .U16(r.U16(CardRecord::kOnIdB))
                       .U8(mode)
                       .Send(owner, unit, slot) == 0
               ? 1
               : 0;
}

int ReadBarkerFlags(ui::Window* owner, int unit, int slot) {
    if (CardFunctionRequest(CfReadBarkerFlags).Send(owner, unit, slot) != 0) return 0;
    // Stored whole; the next WriteBarkerFlags keeps bit 0 alone and works out the others again.
    Card(unit, slot).SetU8(CardRecord::kBarkerFlags, AnswerByte(2));
    return 1;
}

int WriteBarkerFlags(ui::Window* owner, int unit, int slot) {
    CardRecord& r = Card(unit, slot);
    // The CAT and NIT bits are rebuilt from the Barker channel's pass and remap lists, so these
    // must be up to date in the record before the call.
    uint8_t flags = r.U8(CardRecord::kBarkerFlags) & kBarkerOwnSi;
    // Both PIDs are sent even when their flag bit is clear, and then keep these standard values.
    uint16_t catPid = kCatPid, nitPid = kNitPid;
    if (Contains(r, PidFilterList(1), kCatPid)) flags |= 0x04;
    if (Contains(r, PidFilterList(1), kNitPid)) flags |= 0x02;
    for (int k = 0; k < Count(r, PidRemapList(1)); ++k) {
        // A table that is remapped comes in on the old PID, and the card is told that one: the
        // pair (500, 16) sets 0x02 and sends 500 as the NIT PID. If several pairs lead to the same
        // table, the last one counts.
        if (RemapNew(r, k) == kCatPid) {
            flags |= 0x04;
            catPid = RemapOld(r, k);
        } else if (RemapNew(r, k) == kNitPid) {
            flags |= 0x02;
            nitPid = RemapOld(r, k);
        }
    }
    r.SetU8(CardRecord::kBarkerFlags, flags);
    const uint8_t nit = g_project.U8(ProjectBlock::kNitOptions);
    // Bit 3 follows from the project's NIT options, bit 0 set and bit 3 clear, and goes into the
    // sent byte only. The record keeps the flags without it.
    const uint8_t sent = (nit & 0x01) && !(nit & 0x08) ? static_cast<uint8_t>(flags | 0x08) : flags;
    return CardFunctionRequest(CfWriteBarkerFlags).U8(sent).U16(nitPid).U16(catPid).Send(owner, unit, slot) == 0 ? 1
                                                                                                               : 0;
}

int CheckPidFilters(ui::Window* owner, int unit, int slot, const PidCheckService* services, int serviceCount) {
    // Returns 1 to go on and 0 to stop. The checks read the record without changing it, and a
    // refusal in one ends the function before the next.
    const CardRecord& r = Card(unit, slot);
    const QString title = QString::asprintf("%d. Einheit / %d. Karte: ", unit + 1, slot + 1);
    const ListField dropA = PidFilterList(0), passB = PidFilterList(1), remapB = PidRemapList(1);

    // 1. Everything the Barker channel passes must be dropped from the useful channel.
    bool covered = true;
    for (int k = 0; k < Count(r, passB); ++k) {
        const uint16_t pid = r.U16(Value(passB, k));
        bool remapped = false;
        for (int j = 0; j < Count(r, remapB); ++j) remapped = remapped || RemapOld(r, j) == pid;
        // A remapped PID leaves the Barker channel under its new number, so its old one need not
        // be dropped here.
        covered = covered && (Contains(r, dropA, pid) || remapped);
    }
    // The new number is the one that would clash: for the pair (500, 16) the useful channel must
    // drop 16.
    for (int j = 0; j < Count(r, remapB); ++j) covered = covered && Contains(r, dropA, RemapNew(r, j));
    if (!covered &&
        ui::MessageBox(owner, QStringLiteral("Nicht alle Pass-Filter werden gedroppt!\n\nFortfahren?"),
                       title + QStringLiteral("PID-Filter Warnung!"), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return 0;

    // 2. The SI tables must come from one side only, and PAT and SDT stay with the useful channel.
    if (!(r.U8(CardRecord::kBarkerFlags) & kBarkerOwnSi)) {
        auto inA = [&](uint16_t pid) { return Contains(r, dropA, pid); };
        // The Barker channel supplies a PID either by passing it or by remapping another one to
        // it.
        auto inB = [&](uint16_t pid) {
            bool found = Contains(r, passB, pid);
            for (int j = 0; j < Count(r, remapB); ++j) found = found || RemapNew(r, j) == pid;
            return found;
        };
        // PAT (0) and SDT (17) may be in neither list. NIT (16) and CAT (1) must be in both or
        // neither: dropped from A alone the table would be lost, and supplied by B alone it would
        // come twice.
        const bool bad = inA(0) || inB(0) || inA(17) || inB(17) || (inA(16) != inB(16)) || (inA(1) != inB(1));
        if (bad) {
            ui::MessageBox(owner, QStringLiteral("Die Konfiguration der SI-Tabellen ist unzulässig!\n\n"),
                           title + QStringLiteral("PID-Filter Fehler!"), ui::MB_OK | ui::MB_ICONWARNING);
            return 0;
        }
    }

    // 3. Dropping a PID that a service uses is worth a question.
    if (services) {
        for (int k = 0; k < Count(r, dropA); ++k) {
            const uint16_t pid = r.U16(Value(dropA, k));
            for (int s = 0; s < serviceCount; ++s) {
                const PidCheckService& svc = services[s];
                // Flagged services and those without a PID list do not count as users of a PID.
                if (svc.flagged || !svc.pids) continue;
                if (std::find(svc.pids, svc.pids + svc.pidCount, pid) == svc.pids + svc.pidCount) continue;
                // The first hit decides the result, so the question comes once even when several
                // dropped PIDs belong to services.
                return ui::MessageBox(owner, QStringLiteral("Es wird eine PID von einem Service gedroppt!\n\nFortfahren?"),
                                      title + QStringLiteral("PID-Filter Warnung!"),
                                      ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES
                           ? 1
                           : 0;
            }
        }
    }
    return 1;
}
