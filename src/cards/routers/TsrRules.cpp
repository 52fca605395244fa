#include "cards/routers/TsrRules.h"

#include <optional>
#include <utility>
#include <vector>

#include "cards/routers/IdListHelpers.h"
#include "cards/routers/OfflineRouting.h"
// The control ids of the page, where a refusal puts the focus.
#include "cards/routers/TsrConfigPages.h"
#include "model/StreamBlocks.h"
#include "model/TypedNumber.h"
#include "platform/ui/Desktop.h"

namespace routers {

namespace {

using S = CardStreamRecord;
using Si = SiConfigRecord;
using Rep = RepetitionRecord;

constexpr int kGlobal = 8;
constexpr int kStaticNit = 8;
constexpr int kDynamicNit = 16;

ModeChoice Inputs() {
    ModeChoice c;
    for (int k = 0; k < 4; ++k) c.items.push_back({QStringLiteral("Eingang %1").arg(QChar('A' + k)), k + 1});
    return c;
}
ModeChoice AutoOnly() {
    ModeChoice c;
    c.items.push_back({QStringLiteral("auto"), 0});
    return c;
}
ModeChoice AutoAndInputs() {
    ModeChoice c = Inputs();
    c.items.insert(c.items.begin(), {QStringLiteral("auto"), 0});
    return c;
}
// Selects value when the list holds it.
void Select(ModeChoice& c, int value) {
    c.value = -1;
    for (const auto& item : c.items)
        if (item.second == value) c.value = value;
}

// The first input whose service filter for output o drops, else the output's own letter.
int DropInput(const CardStreamRecord& r, int o) {
    for (int i = 0; i < 4; ++i)
        if (ServiceFilterOf(r, o, i).DropFilter()) return i + 1;
    return o + 1;
}

uint16_t LowBits(uint16_t word, int value) { return static_cast<uint16_t>((word & ~0x0F) | (value & 0x0F)); }

// The mode a processed SDTother or EITother list shows: "global" for a mode
// above 4 while the card offers the global processing; without it a global
// mode left from it becomes "auto" in the record (the low four bits), as OK
// would store the list with nothing chosen, so that the list shows what is
// stored from the moment the global processing is cleared. The mode is the
// word's bits under `mask` (the EITother words keep their priority above).
int GlobalOrAuto(SiConfigRecord& si, int word, bool globalOffered, uint16_t mask = 0xFFFF) {
    const int mode = si.Get(word) & mask;
    if (mode <= 4) return mode;
    if (globalOffered) return kGlobal;
    si.Set(word, static_cast<uint16_t>(si.Get(word) & ~mask));
    return 0;
}

// The word order of the rate rows as the store tests them, with the table
// names and the text each rate is typed into.
struct RateRow {
    int word;
    const char* name;
    int group;   // 0 SI/PSI caching, 1 NIT caching, 2 EIT caching
    int field;
};
constexpr RateRow kRateRows[] = {
    {Rep::kPat, "PAT", 0, IDC_TSR_RATE_PAT},
    {Rep::kPmt, "PMT", 0, IDC_TSR_RATE_PMT},
    {Rep::kCat, "CAT", 0, IDC_TSR_RATE_CAT},
    {Rep::kBat, "BAT", 0, IDC_TSR_RATE_BAT},
    {Rep::kSdtActual, "SDTactual", 0, IDC_TSR_RATE_SDT_ACTUAL},
    {Rep::kSdtOther, "SDTother", 0, IDC_TSR_RATE_SDT_OTHER},
    {Rep::kNit, "NIT", 1, IDC_TSR_RATE_NIT},
    {Rep::kEitActualPf, "EITactual (pf)", 2, IDC_TSR_RATE_EIT_ACTUAL_PF},
    {Rep::kEitActualSch, "EITactual (sch)", 2, IDC_TSR_RATE_EIT_ACTUAL_SCH},
    {Rep::kEitOtherPf, "EITother (pf)", 2, IDC_TSR_RATE_EIT_OTHER_PF},
};

}  // namespace

TsrView ShowTsrOutput(CardStreamRecord& r, const TsrContext& ctx, TsrMarks& marks) {
    const int o = ctx.output;
    SiConfigRecord& si = SiConfigOf(r, o);
    RepetitionRecord& rep = RepetitionOf(r, o);
    TsrView v;
    v.fileButtons = o < 2;

    const uint16_t flags = si.Get(Si::kFlags);
    v.siPsiCaching = flags & Si::kSiPsiCaching;
    v.siPsiProcessing = flags & Si::kSiPsiProcessing;
    v.eitCaching = flags & Si::kEitCaching;
    v.eitProcessing = flags & Si::kEitProcessing;
    v.nitCaching = ctx.projectNit || (flags & Si::kNitCaching);
    v.nitProcessing = ctx.projectNit || (flags & Si::kNitProcessing);
    v.catEditing = flags & Si::kCatEditing;
    v.nitBoxesEnabled = o == 0;

    const bool siPsi = v.siPsiProcessing;
    const bool eit = v.eitProcessing;
    v.siPsiProcessingShown = v.siPsiCaching;
    v.nitProcessingShown = v.nitCaching;
    v.eitProcessingShown = v.eitCaching;
    v.rateControlsShown = v.siPsiCaching || v.nitCaching || v.eitCaching;
    v.siPsiRows = v.siPsiCaching;
    v.nitRow = v.nitCaching;
    v.eitRows = v.eitCaching;
    v.catControlsShown = v.siPsiCaching && siPsi;
    v.priorityShown = v.eitCaching && eit;

    const size_t identity = S::StreamId(4 + o);
    v.manualIds = r.U32(identity + S::kIdFlag) != 0;
    v.tsId = r.U16(identity + S::kIdTsId);
    v.onId = r.U16(identity + S::kIdOnId);

    const int drop = DropInput(r, o);
    if (marks.siPsiWasOn) {
        for (int w : {Si::kPatMode, Si::kSdtActualMode, Si::kBatMode}) si.Set(w, static_cast<uint16_t>(drop));
        if (!siPsi && CatModeInput(r, o) < 0) si.Set(Si::kCatMode, static_cast<uint16_t>(drop | 8));
        marks.siPsiWasOn = false;
    }

    // PAT
    if (siPsi) {
        v.pat = AutoOnly();
        v.pat.enabled = false;
        Select(v.pat, 0);
    } else {
        v.pat = Inputs();
        Select(v.pat, si.Get(Si::kPatMode));
    }
    si.Set(Si::kPatPid, 0);
    v.patPid = 0;

    // CAT
    v.cat = siPsi ? AutoAndInputs() : Inputs();
    Select(v.cat, si.Get(Si::kCatMode) & 7);
    if (si.Get(Si::kCatPid) == 0) si.Set(Si::kCatPid, 1);
    if (siPsi && (si.Get(Si::kCatMode) & 7) == 0) {
        si.Set(Si::kCatPid, 1);
        v.catPidEnabled = false;
    }
    v.catPid = si.Get(Si::kCatPid);

    // NIT
    if (ctx.projectNit) {
        v.nit.items = {{QStringLiteral("statisch"), kStaticNit}, {QStringLiteral("dynamisch"), kDynamicNit}};
        Select(v.nit, ctx.projectNitDynamic ? kDynamicNit : kStaticNit);
        v.nit.enabled = false;
        si.Set(Si::kNitPid, 0x10);
        v.nitPidEnabled = false;
    } else {
        v.nit = Inputs();
        Select(v.nit, si.Get(Si::kNitMode));
        // A mode no input stands for (none chosen yet) shows the input output
        // A's programmes come from, which OK stores for every output.
        if (v.nit.value < 0) Select(v.nit, DropInput(r, 0));
        if (si.Get(Si::kNitPid) == 0) si.Set(Si::kNitPid, 0x10);
    }
    if (o != 0) {
        v.nit.enabled = false;
        v.nitPidEnabled = false;
    }
    v.nitPid = si.Get(Si::kNitPid);

    // SDTactual, SDTother, BAT
    const bool global = ctx.optionByte & 1;
    if (siPsi) {
        v.sdtActual = AutoOnly();
        v.sdtActual.enabled = false;
        Select(v.sdtActual, 0);
        if (global) si.Set(Si::kSdtOtherMode, kGlobal);
    } else {
        v.sdtActual = Inputs();
        Select(v.sdtActual, si.Get(Si::kSdtActualMode));
        si.Set(Si::kSdtOtherMode, si.Get(Si::kSdtActualMode));
    }
    si.Set(Si::kSdtActualPid, 0x11);
    if (siPsi) {
        v.sdtOther = AutoAndInputs();
        if (global) {
            v.sdtOther.items.push_back({QStringLiteral("global"), kGlobal});
            v.sdtOther.enabled = false;
        }
        Select(v.sdtOther, GlobalOrAuto(si, Si::kSdtOtherMode, global));
    } else {
        v.sdtOther = Inputs();
        v.sdtOther.enabled = false;
        Select(v.sdtOther, si.Get(Si::kSdtOtherMode));
    }
    si.Set(Si::kSdtOtherPid, 0x11);
    v.bat = siPsi ? AutoOnly() : Inputs();
    Select(v.bat, siPsi ? 0 : si.Get(Si::kBatMode));
    v.bat.enabled = false;
    si.Set(Si::kBatPid, 0x11);

    // EIT
    if (marks.eitWasOn) {
        for (int w : {Si::kEitActualPfMode, Si::kEitActualSchMode, Si::kEitOtherPfMode})
            si.Set(w, static_cast<uint16_t>(drop));
        marks.eitWasOn = false;
    }
    v.eitActualPf = eit ? AutoAndInputs() : Inputs();
    Select(v.eitActualPf, si.Get(Si::kEitActualPfMode));
    si.Set(Si::kEitActualSchMode, si.Get(Si::kEitActualPfMode));
    if (si.Get(Si::kEitActualPfPid) == 0) si.Set(Si::kEitActualPfPid, 0x12);
    if (eit && si.Get(Si::kEitActualPfMode) == 0) {
        si.Set(Si::kEitActualPfPid, 0x12);
        v.eitPidEnabled = false;
    }
    si.Set(Si::kEitActualSchPid, si.Get(Si::kEitActualPfPid));
    v.eitActualSch = v.eitActualPf;
    v.eitActualSch.enabled = false;

    const uint16_t actual = si.Get(Si::kEitActualPfMode);
    bool otherEnabled = false;
    if (eit && ctx.optionByte != 0)
        for (int w : {Si::kEitOtherPfMode, Si::kEitOtherSchMode}) si.Set(w, LowBits(si.Get(w), kGlobal));
    if (eit && (actual == 0 || ctx.optionByte != 0)) {
        otherEnabled = true;
    } else {
        for (int w : {Si::kEitOtherPfMode, Si::kEitOtherSchMode}) si.Set(w, LowBits(si.Get(w), actual));
    }
    for (ModeChoice* c : {&v.eitOtherPf, &v.eitOtherSch}) {
        const int w = c == &v.eitOtherPf ? Si::kEitOtherPfMode : Si::kEitOtherSchMode;
        const int mode = si.Get(w) & 0x0F;
        if (eit) {
            // The card's option byte puts the EITother tables on the global
            // processing: the lists offer "global" while it does.
            const bool eitGlobal = ctx.optionByte != 0;
            *c = AutoAndInputs();
            if (eitGlobal) c->items.push_back({QStringLiteral("global"), kGlobal});
            Select(*c, GlobalOrAuto(si, w, eitGlobal, 0x0F));
        } else {
            *c = Inputs();
            Select(*c, mode);
        }
    }
    v.eitOtherPf.enabled = otherEnabled;
    v.eitOtherSch.enabled = false;
    const uint16_t eitPid = si.Get(Si::kEitActualPfPid);
    si.Set(Si::kEitOtherPfPid, eitPid);
    si.Set(Si::kEitOtherSchPid, eitPid);
    v.eitPid = eitPid;
    v.eitOtherPid = eitPid;
    if (o != 0) v.eitPidEnabled = false;   // the store reads the EIT PIDs of output A only
    if (eit && siPsi && (si.Get(Si::kEitOtherPfMode) & 0x0F) != 0) v.priorityShown = false;

    v.priorityPf = Inputs();
    v.prioritySch = Inputs();
    v.prioritySch.enabled = false;
    const int priority = (si.Get(Si::kEitOtherPfMode) >> 4) & 7;
    Select(v.priorityPf, priority == 0 ? 1 : priority);
    const int prioritySch = (si.Get(Si::kEitOtherSchMode) >> 4) & 7;
    Select(v.prioritySch, prioritySch == 0 ? 1 : prioritySch);

    v.tdt = Inputs();
    Select(v.tdt, si.Get(Si::kTdtTotMode) == 0 ? 1 : si.Get(Si::kTdtTotMode));

    // Repetition rates: a 0 or a rate above its maximum becomes the default in the record.
    v.manualRates = rep.Manual();
    for (int w = Rep::kPat; w <= Rep::kEitOtherSch; ++w) {
        rep.SetWord(w, static_cast<uint16_t>(rep.ShownRate(w)));
        v.rates[size_t(w)] = rep.Word(w);
    }
    return v;
}

int StoreTsrOutput(ui::Window* owner, CardStreamRecord& r, const TsrContext& ctx, const TsrInput& in,
                   bool afterProcessingClick, TsrMarks& marks) {
    const int o = ctx.output;
    // The PIDs and ids are read before anything is stored: a refused one
    // stores nothing. Output A alone keeps the NIT and EIT PIDs. The
    // EITother tables go on the EITactual PID (the show puts them there
    // whatever is stored), so their PID is taken from it, not typed.
    // A field that keeps its stored value (one from the card or a file that
    // the user has not touched, or a disabled one) keeps it here.
    const SiConfigRecord& shown = SiConfigOf(r, o);
    const size_t shownIdentity = S::StreamId(4 + o);
    uint16_t catPid = shown.Get(Si::kCatPid), nitPid = shown.Get(Si::kNitPid), eitPid = shown.Get(Si::kEitActualPfPid);
    uint16_t tsId = r.U16(shownIdentity + S::kIdTsId), onId = r.U16(shownIdentity + S::kIdOnId);
    const bool typedOk =
        ReadIdField(owner, IDC_TSR_PID_CAT, in.catPid, IdKind::TablePid, catPid) &&
        (o != 0 || (ReadIdField(owner, IDC_TSR_PID_NIT, in.nitPid, IdKind::TablePid, nitPid) &&
                    ReadIdField(owner, IDC_TSR_PID_EIT_ACTUAL_PF, in.eitPid, IdKind::TablePid, eitPid))) &&
        (!in.manualIds || (ReadIdField(owner, IDC_TSR_TS_ID, in.tsId, IdKind::Id, tsId) &&
                           ReadIdField(owner, IDC_TSR_ON_ID, in.onId, IdKind::Id, onId)));
    if (!typedOk) return 0;
    // So are the manual rates, in the order the message names the first bad one.
    std::vector<std::pair<int, uint16_t>> rates;
    const bool groups[3] = {in.siPsiCaching, in.nitCaching, in.eitCaching};
    for (const RateRow& row : kRateRows) {
        if (!in.manualRates || !groups[row.group]) continue;
        const std::optional<uint32_t> typed = ReadWholeNumber(in.rates[size_t(row.word)], false, 0xFFFF);
        const int rate = typed ? static_cast<int>(*typed) : 0;
        if (!typed || !Rep::RateAccepted(row.word, rate)) {
            RefuseTyped(owner, row.field,
                        QStringLiteral("Die Wiederholrate der %1 von HF-Ausgang %2 ist ungültig!")
                            .arg(QString::fromLatin1(row.name), QString(QChar('A' + o))),
                        QStringLiteral("Gültige Eingaben: 25 bis %1 ms").arg(Rep::MaxRate(row.word)),
                        QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
            return 0;
        }
        rates.emplace_back(row.word, static_cast<uint16_t>(rate));
    }
    SiConfigRecord& si = SiConfigOf(r, o);
    const uint16_t stored = si.Get(Si::kFlags);
    // The marks bridge this store and the next show: a refused store leaves them.
    TsrMarks newMarks;
    if (afterProcessingClick) {
        newMarks.siPsiWasOn = stored & Si::kSiPsiProcessing;
        newMarks.eitWasOn = stored & Si::kEitProcessing;
    }
    // The mode lists were filled for the boxes as they were before a processing click.
    const bool siPsi = afterProcessingClick ? (stored & Si::kSiPsiProcessing) != 0 : in.siPsiProcessing;
    const bool eit = afterProcessingClick ? (stored & Si::kEitProcessing) != 0 : in.eitProcessing;
    auto value = [](int v) { return static_cast<uint16_t>(std::max(0, v)); };
    auto forOutputs = [&](auto&& fn) {
        for (int k = 1; k < 4; ++k)
            if (ctx.presentOutputs & (1u << k)) fn(SiConfigOf(r, k));
    };

    si.Set(Si::kPatMode, siPsi ? 0 : value(in.pat));
    uint16_t cat = value(in.cat) & 7;
    if (cat != 0) cat |= 8;
    si.Set(Si::kCatMode, cat);
    const int catInput = CatModeInput(r, o);
    if (catInput >= 0)
        for (int i = 0; i < 4; ++i) {
            if (i == catInput) continue;
            CaIdSelectOf(r, o, i).CopyFrom(CaIdSelectOf(r, o, catInput));
            OpIdListOf(r, o, i).CopyFrom(OpIdListOf(r, o, catInput));
        }
    if (o == 0) {
        const uint16_t nit = ctx.projectNit ? (ctx.projectNitDynamic ? kDynamicNit : kStaticNit) : value(in.nit);
        si.Set(Si::kNitMode, nit);
        forOutputs([nit](SiConfigRecord& other) { other.Set(Si::kNitMode, nit); });
    }
    const uint16_t sdtActual = siPsi ? 0 : value(in.sdtActual);
    si.Set(Si::kSdtActualMode, sdtActual);
    si.Set(Si::kSdtOtherMode, siPsi ? value(in.sdtOther) : sdtActual);
    si.Set(Si::kBatMode, sdtActual);
    si.Set(Si::kEitActualPfMode, value(in.eitActualPf));
    si.Set(Si::kEitActualSchMode, value(in.eitActualPf));
    uint16_t other = si.Get(Si::kEitOtherPfMode);
    if (eit) other = LowBits(other, value(in.eitOtherPf));
    other = static_cast<uint16_t>((other & ~0x70) | ((value(in.priorityPf) & 7) << 4));
    si.Set(Si::kEitOtherPfMode, other);
    si.Set(Si::kEitOtherSchMode, other);
    si.Set(Si::kTdtTotMode, value(in.tdt));

    uint16_t flags = o == 0 ? 0 : static_cast<uint16_t>(stored & (Si::kNitProcessing | Si::kNitCaching));
    if (in.siPsiCaching) flags |= Si::kSiPsiCaching;
    if (in.siPsiProcessing) flags |= Si::kSiPsiProcessing;
    if (in.eitCaching) flags |= Si::kEitCaching;
    if (in.eitProcessing) flags |= Si::kEitProcessing;
    if (in.catEditing) flags |= Si::kCatEditing;
    if (o == 0) {
        uint16_t nitBits = 0;
        if (in.nitCaching) nitBits |= Si::kNitCaching;
        if (in.nitProcessing) nitBits |= Si::kNitProcessing;
        flags |= nitBits;
        forOutputs([nitBits](SiConfigRecord& other) {
            other.Set(Si::kFlags, static_cast<uint16_t>((other.Get(Si::kFlags) & ~(Si::kNitCaching | Si::kNitProcessing)) |
                                                        nitBits));
        });
    }
    si.Set(Si::kFlags, flags);

    si.Set(Si::kCatPid, catPid);
    if (o == 0) {
        si.Set(Si::kNitPid, nitPid);
        forOutputs([nitPid](SiConfigRecord& k) { k.Set(Si::kNitPid, nitPid); });
        si.Set(Si::kEitActualPfPid, eitPid);
        si.Set(Si::kEitActualSchPid, eitPid);
        si.Set(Si::kEitOtherPfPid, eitPid);
        si.Set(Si::kEitOtherSchPid, eitPid);
    }

    const size_t identity = S::StreamId(4 + o);
    r.SetU32(identity + S::kIdFlag, in.manualIds ? 1 : 0);
    if (in.manualIds) {
        r.SetU16(identity + S::kIdTsId, tsId);
        r.SetU16(identity + S::kIdOnId, onId);
    }

    RepetitionRecord& rep = RepetitionOf(r, o);
    rep.SetWord(0, in.manualRates ? 1 : 0);
    if (in.manualRates)
        for (const auto& [word, rate] : rates) {
            rep.SetWord(word, rate);
            if (word == Rep::kEitActualSch) rep.SetWord(Rep::kEitOtherSch, rate);
        }
    marks = newMarks;
    return 1;
}

RateTexts DefaultRateTexts() {
    RateTexts t;
    for (int w = Rep::kPat; w <= Rep::kEitOtherSch; ++w) t[size_t(w)] = QString::number(Rep::DefaultRate(w));
    return t;
}

}  // namespace routers
