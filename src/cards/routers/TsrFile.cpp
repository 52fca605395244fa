/*
 * Turns one output's part of a card stream record into a byte string and back, and wraps both
 * directions in file dialogs and messages. Writing and loading walk the same section table in the
 * same input order, so a change to either affects both and the files already saved. Loading works
 * directly on the caller's record: sections go in one by one, then settings remembered from before
 * the load are put back over them. Both dialogs share one remembered path.
 */
#include "cards/routers/TsrFile.h"

#include <QFileInfo>
#include <array>
#include <cstring>
#include <string_view>

#include "model/SectionFile.h"
#include "model/StreamBlocks.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/Desktop.h"

QString g_tsrFilePath;

namespace routers {

namespace {

using S = CardStreamRecord;
using Si = SiConfigRecord;

// A per-input section: the tag, where block (o, i) lies and its size.
struct InputSection {
    std::string_view tag;
    // Called with (output, input); the result is an offset into the record.
    size_t (*offset)(int, int);
    // Size of one input's block; a section holds four of them back to back.
    size_t size;
};
constexpr std::array<InputSection, 6> kInputSections = {{
    {"[Service-Filter]", &S::ServiceFilter, S::kServiceFilterSize},
    {"[PID-Filter]", &S::PidFilter, S::kPidFilterSize},
    {"[Service-Remap]", &S::ServiceRemap, S::kServiceRemapSize},
    {"[PID-Remap]", &S::PidRemap, S::kPidRemapSize},
    {"[CA_ID_Select]", &S::CaIdSelect, S::kCaIdSelectSize},
    {"[OP_ID_List]", &S::OpIdList, S::kOpIdListSize},
}};

// Input order of the four blocks of a section for output d.
constexpr std::array<int, 4> InputOrder(int d) {
    // The swap is its own inverse, so one order serves writing and reading. For d = 1 the first
    // block in the file is input B, the second input A.
    return d == 0 ? std::array<int, 4>{0, 1, 2, 3} : std::array<int, 4>{1, 0, 2, 3};
}

void Tag(QByteArray& out, std::string_view tag) {
    out.append("\r\n");
    out.append(tag.data(), qsizetype(tag.size()));
    out.append("\r\n");
}

void Raw(QByteArray& out, const CardStreamRecord& r, size_t offset, size_t size) {
    out.append(reinterpret_cast<const char*>(r.At(offset)), qsizetype(size));
}

// Counts from a file are clamped to the room of their block.
void ClampCounts(std::string_view tag, uint8_t* block) {
    // Only the upper end is limited; a count within its room passes unchanged.
    auto clampByte = [](uint8_t& b, int max) { b = static_cast<uint8_t>(std::min<int>(b, max)); };
    if (tag == "[Service-Filter]") {
        auto* sf = reinterpret_cast<ServiceFilterBlock*>(block);
        clampByte(block[ServiceFilterBlock::kCount], ServiceFilterBlock::kMaxEntries);
        // Every slot is checked, not just those below the count, because the whole block is copied
        // into the record.
        for (int e = 0; e < ServiceFilterBlock::kMaxEntries; ++e) {
            const uint8_t sel = sf->Selection(e);
            // The low seven bits are limited and the top bit is kept: 0xFF becomes 0x80 |
            // kMaxComponents.
            if ((sel & 0x7F) > ServiceFilterBlock::kMaxComponents)
                sf->SetU8(ServiceFilterBlock::Entry(e) + ServiceFilterBlock::kEntrySelection,
                          static_cast<uint8_t>((sel & 0x80) | ServiceFilterBlock::kMaxComponents));
        }
    } else if (tag == "[Service-Remap]") {
        clampByte(block[ServiceRemapBlock::kCount], ServiceRemapBlock::kMaxPairs);
    } else if (tag == "[CA_ID_Select]") {
        clampByte(block[CaIdSelectBlock::kCount], CaIdSelectBlock::kMaxIds);
    } else if (tag == "[OP_ID_List]") {
        clampByte(block[OpIdListBlock::kCount], OpIdListBlock::kMaxPairs);
    }
}

// Input references of the file's own output become references to d's input.
void MoveInputReferences(SiConfigRecord& si, int d) {
    // Modes number the inputs from 1, so output C (d = 2) gives 3.
    const uint16_t own = static_cast<uint16_t>(d + 1);
    // Looks at the low three bits only; 0 (auto), 3 and 4 do not match and stay as the file has
    // them.
    auto isAB = [](uint16_t v) { return (v & 7) == 1 || (v & 7) == 2; };
    for (int w : {Si::kPatMode, Si::kBatMode})
        if (isAB(si.Get(w))) si.Set(w, own);
    // These words carry more above the low three bits, which must survive: a CAT mode of 9 moved
    // to output B becomes 10.
    for (int w : {Si::kCatMode, Si::kSdtActualMode, Si::kSdtOtherMode, Si::kEitActualPfMode, Si::kTdtTotMode,
                  Si::kEitActualSchMode, Si::kEitOtherPfMode, Si::kEitOtherSchMode})
        if (isAB(si.Get(w))) si.Set(w, static_cast<uint16_t>((si.Get(w) & ~7) | own));
    // The EITother words hold a second input number in bits 4 to 6. Moved to output C, 0x21 is
    // 0x23 after the loop above and 0x33 after this one.
    for (int w : {Si::kEitOtherPfMode, Si::kEitOtherSchMode}) {
        const int priority = (si.Get(w) >> 4) & 7;
        if (priority == 1 || priority == 2) si.Set(w, static_cast<uint16_t>((si.Get(w) & ~0x70) | (own << 4)));
    }
}

constexpr uint16_t kNitBits = Si::kNitProcessing | Si::kNitCaching;

// Carries over the two NIT flags, the mode and the PID; the target's other flags are kept.
void CopyNit(CardStreamRecord& r, int from, int to) {
    const SiConfigRecord& a = SiConfigOf(r, from);
    SiConfigRecord& b = SiConfigOf(r, to);
    b.Set(Si::kFlags, static_cast<uint16_t>((b.Get(Si::kFlags) & ~kNitBits) | (a.Get(Si::kFlags) & kNitBits)));
    b.Set(Si::kNitMode, a.Get(Si::kNitMode));
    b.Set(Si::kNitPid, a.Get(Si::kNitPid));
}

}  // namespace

QByteArray BuildTsrFile(const CardStreamRecord& r, int d) {
    QByteArray out;
    // The length does not depend on the settings, since blocks are written at full size whatever
    // their counts say.
    out.reserve(kTsrFileSize);
    out.append("[Header]\r\n");
    out.append(static_cast<char>(d));
    out.append(static_cast<char>(0x55));
    Tag(out, "[SI-Config]");
    Raw(out, r, S::SiConfig(d), S::kSiConfigSize);
    Tag(out, "[Repetition]");
    Raw(out, r, S::Repetition(d), S::kRepetitionSize);
    for (const InputSection& s : kInputSections) {
        Tag(out, s.tag);
        for (int i : InputOrder(d)) Raw(out, r, s.offset(d, i), s.size);
    }
    out.append("\r\n[END]");
    return out;
}

TsrLoad ApplyTsrFile(CardStreamRecord& r, int d, const QByteArray& data) {
    SectionFile file(data);
    if (!FindSection(file, "[Header]", 0, 1)) return TsrLoad::NotTsr;
    // The two header bytes are not evaluated, so a file can be loaded into an output other than
    // the one it was saved from.
    uint8_t header[2];
    file.Read(header, 2);

    // A copy, not a reference: it must be taken before the first section overwrites the record.
    const SiConfigRecord before = SiConfigOf(r, d);
    bool complete = true;
    // A section replaces its blocks only when the file holds all of it.
    auto readSection = [&](std::string_view tag, size_t size, auto&& apply) {
        // A missing tag is passed over and does not count as incomplete; after a short read all
        // later sections are skipped.
        if (!complete || !FindSection(file, tag, 0, 1)) return;
        QByteArray scratch(qsizetype(size), '\0');
        if (file.Read(scratch.data(), qsizetype(size)) != qsizetype(size)) {
            complete = false;
            return;
        }
        apply(reinterpret_cast<uint8_t*>(scratch.data()));
    };
    readSection("[SI-Config]", S::kSiConfigSize, [&](const uint8_t* p) {
        std::memcpy(r.At(S::SiConfig(d)), p, S::kSiConfigSize);
        // Runs only when this section was loaded, so references already in the record are not
        // moved.
        MoveInputReferences(SiConfigOf(r, d), d);
    });
    readSection("[Repetition]", S::kRepetitionSize,
                [&](const uint8_t* p) { std::memcpy(r.At(S::Repetition(d)), p, S::kRepetitionSize); });
    for (const InputSection& s : kInputSections) {
        // The four blocks are read as one unit: if the last is cut short, none of them is
        // replaced.
        readSection(s.tag, 4 * s.size, [&](uint8_t* p) {
            int k = 0;
            for (int i : InputOrder(d)) {
                // k is the position in the file, i the input it belongs to.
                uint8_t* block = p + s.size * size_t(k++);
                ClampCounts(s.tag, block);
                std::memcpy(r.At(s.offset(d, i)), block, s.size);
            }
        });
    }

    // Card-wide settings stay as they were.
    SiConfigRecord& si = SiConfigOf(r, d);
    // The tests below use the flags from before the load, not those the file brought in.
    const uint16_t flags = before.Get(Si::kFlags);
    auto has = [flags](uint16_t bits) { return (flags & bits) == bits; };
    if (has(Si::kSiPsiCaching | Si::kSiPsiProcessing) && (before.Get(Si::kSdtOtherMode) & 8))
        si.Set(Si::kSdtOtherMode, before.Get(Si::kSdtOtherMode));
    if (has(Si::kEitCaching | Si::kEitProcessing))
        for (int w : {Si::kEitOtherPfMode, Si::kEitOtherSchMode})
            if (before.Get(w) & 8) si.Set(w, before.Get(w));
    // A static (8) or dynamic (16) NIT that was active wins over the file's, on output A too.
    if (has(kNitBits) && (before.Get(Si::kNitMode) & (8 | 16))) {
        si.Set(Si::kFlags, static_cast<uint16_t>((si.Get(Si::kFlags) & ~kNitBits) | (flags & kNitBits)));
        si.Set(Si::kNitMode, before.Get(Si::kNitMode));
        si.Set(Si::kNitPid, before.Get(Si::kNitPid));
    } else if (d == 0) {
        // Output A's NIT applies to the whole card, so the one just loaded is passed on to the
        // other outputs.
        for (int o = 1; o < 4; ++o) CopyNit(r, 0, o);
    } else {
        // On the other outputs the file's NIT gives way to the one output A has in the record.
        CopyNit(r, 0, d);
    }
    return complete ? TsrLoad::Loaded : TsrLoad::Incomplete;
}

namespace {

bool AskPath(ui::Window* owner, bool save) {
    ui::FileDialogRequest req;
    req.save = save;
    req.filter = QStringLiteral("TSR-Konfiguration (*.tsr)|*.tsr||");
    req.defaultExt = QStringLiteral("tsr");
    if (g_tsrFilePath.isEmpty()) {
        req.initialDir = sys::ProgramDir();
        req.fileName = QStringLiteral("*.tsr");
    } else {
        req.initialDir = QFileInfo(g_tsrFilePath).absolutePath();
        req.fileName = g_tsrFilePath;
    }
    if (!ui::desktop().FileDialog(owner, req)) return false;
    // Set only once the dialog is confirmed, so cancelling keeps the old path. It is set before
    // the file is read or written, so a failed attempt still changes it.
    g_tsrFilePath = req.fileName;
    return true;
}

}  // namespace

void SaveTsrFile(ui::Window* owner, const CardStreamRecord& r, int d) {
    if (!AskPath(owner, true)) return;
    if (!SaveSettingsFile(g_tsrFilePath, BuildTsrFile(r, d), QString(), owner)) return;
    ui::MessageBox(owner, QStringLiteral("TSR-Konfiguration erfolgreich gespeichert!"), QString(), ui::MB_OK);
}

bool LoadTsrFile(ui::Window* owner, CardStreamRecord& r, int d, const std::function<void()>& showPages) {
    if (!AskPath(owner, false)) return false;
    QByteArray data;
    if (!ReadChosenFile(owner, g_tsrFilePath, data)) return false;
    switch (ApplyTsrFile(r, d, data)) {
    case TsrLoad::NotTsr:
        ui::MessageBox(owner, QStringLiteral("Keine gültige TSR-Konfigurationdatei!"), QStringLiteral("Information"),
                       ui::MB_OK | ui::MB_ICONERROR);
        return false;
    case TsrLoad::Incomplete:
        // Earlier sections may already be in the record, so the pages are shown again and the
        // result is true, as after a full load.
        if (showPages) showPages();
        ui::MessageBox(owner,
                       QStringLiteral("Die TSR-Konfigurationsdatei ist unvollständig!\n\n"
                                      "Nicht alle Einstellungen wurden geladen!"),
                       QString(), ui::MB_OK | ui::MB_ICONWARNING);
        return true;
    case TsrLoad::Loaded: break;
    }
    if (showPages) showPages();
    ui::MessageBox(owner, QStringLiteral("TSR-Konfiguration erfolgreich geladen!"), QString(), ui::MB_OK);
    return true;
}

}  // namespace routers
