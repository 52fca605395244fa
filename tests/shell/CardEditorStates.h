#pragma once
// The card types whose editors the walks over every dialog open, and the
// states of the card in slot 1 that show every field an editor has: the
// card bare, and with every option bit, every input's frontend and every
// SI processing on.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "model/CardTypeTable.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"
#include "planning/CardEditorDispatch.h"

namespace shelltest {

// Every card type of the type table that has an editor, by editor class.
inline std::map<std::string, std::vector<std::pair<int, int>>> TypesByEditor() {
    std::map<std::string, std::vector<std::pair<int, int>>> out;
    for (const CardTypeRow& row : BuiltInCardTypeTable())
        if (row.code == 0) continue;
        else if (const planning::CardEditorClass* editor = planning::CardEditorClassOf(row.code))
            out[editor->name].emplace_back(row.code, row.variant);
    return out;
}

inline std::vector<std::string> EditorClasses() {
    std::vector<std::string> names;
    for (const auto& [name, types] : TypesByEditor()) names.push_back(name);
    return names;
}

// The third receiving mode of a multi-standard input, "DVB-T2".
inline constexpr int kDvbT2Mode = 2;

inline constexpr uint16_t kEverySiFlag =
    SiConfigRecord::kSiPsiProcessing | SiConfigRecord::kEitProcessing | SiConfigRecord::kNitProcessing |
    SiConfigRecord::kCatEditing | SiConfigRecord::kSiPsiCaching | SiConfigRecord::kEitCaching |
    SiConfigRecord::kNitCaching;

// The receiving mode of inputs A and B (high four bits of the tuner code)
// and the rate mode of every output, of the card in slot 1. A receiving
// mode other than the first is one of the multi-standard tuner, the only
// tuner kind whose mode the card keeps.
inline void SetModes(int inputMode, uint16_t rateMode) {
    CardStreamRecord& s = CardStream(0, 0);
    for (size_t tuner : {CardStreamRecord::kTunerA, CardStreamRecord::kTunerB})
        s.SetU8(tuner, inputMode ? uint8_t(kTunerMultiStandard | (inputMode << 4)) : uint8_t(s.U8(tuner) & 0x0F));
    for (int o = 0; o < 4; ++o) RepetitionOf(s, o).SetWord(RepetitionRecord::kMode, rateMode);
}

// The card in slot 1 bare (0) or with every option (0xFF). With every
// option, every input's frontend is on as well (an input's buttons, its
// signal quality, answer only then), and every output caches and processes
// its SI with CAT editing (which shows the CAT dialog's button). The rows
// that only a mode shows: bare, the inputs receive DVB-C and the outputs
// repeat their tables at the automatic rates; with every option, DVB-T2
// (the PLP-ID) and manual rates.
inline void SetCardOptions(uint8_t options) {
    CardStream(0, 0).SetU8(CardStreamRecord::kStreamOptions, options);
    CardStream(0, 0).SetU8(CardStreamRecord::kStreamOptions2, options);
    for (int i = 0; i < 4; ++i) {
        CardStream(0, 0).SetU16(CardStreamRecord::InputOptionWord(i), options ? kInputFrontendActive : 0);
        SiConfigOf(CardStream(0, 0), i).Set(SiConfigRecord::kFlags, options ? kEverySiFlag : 0);
    }
    SetModes(options ? kDvbT2Mode : 0, options ? 1 : 0);
}

// The editors whose dialogs behind a button offer the card's active inputs
// (the transmodulator options: the manual programme's input, its PIDs and
// their types, the running text's time source). A planned card has no input
// active, so those dialogs are walked once more from a base where the user
// ticked the frontend (`kFrontendBoxes`) of every input but the first in the
// editor and stored: the lists then offer input B first, so an entry's place
// in its list is no input's number.
inline constexpr const char* kEditorsOfferingActiveInputs[] = {"Karte_Quad_TC_Sheet"};

// Whether the type's editor is one of `editors` (by class name).
inline bool EditedByOneOf(int type, std::span<const char* const> editors) {
    const planning::CardEditorClass* editor = planning::CardEditorClassOf(type);
    return editor && std::any_of(editors.begin(), editors.end(),
                                 [editor](const char* name) { return std::string(editor->name) == name; });
}

inline bool OffersActiveInputs(int type) { return EditedByOneOf(type, kEditorsOfferingActiveInputs); }

// The base's name in the walks' messages and in the inventory.
inline constexpr const char* kInputsActiveButTheFirst = "every input's frontend but A's ticked and stored";

// The four-channel routers, whose TSR tabs show a table's processing box only
// while its caching is ticked: their editors are walked once more from a base
// where the user ticked the SI/PSI and the EIT caching of every output and
// stored, so that a walk's choice ticks the processing and the lists it
// opens (SDTother, EITother) are chosen. The card's global processing stays
// off, which would grey them at "global".
inline constexpr const char* kEditorsCachingSiInABase[] = {"Karte_Quad_R_Sheet"};

inline bool CachesSiInABase(int type) { return EditedByOneOf(type, kEditorsCachingSiInABase); }

inline constexpr const char* kSiCachedOnEveryOutput = "every output's SI/PSI and EIT caching ticked and stored";

// The routers whose outputs need a drop filter before their editor closes
// with OK ("Jedem Ausgang muß mindestens ein Drop-Filter"): a planned card
// has none.
inline constexpr int kRoutersNeedingDropFilters[] = {193, 194, 248};

// Gives the filters of inputs A and B of each of the two outputs of the
// card in slot 1 the drop filter that routers need, when the card is one of
// them. Both inputs' frontends are switched on for it: the routing pages
// clear the filters of inputs that are off when they store, so a drop
// filter of an absent input would be gone by the time OK checks. Two inputs,
// so that switching one frontend off, which clears that input's filters
// once the user confirms, leaves the card a state it can close in.
inline void GiveOutputsDropFilters(int type) {
    if (std::find(std::begin(kRoutersNeedingDropFilters), std::end(kRoutersNeedingDropFilters), type) ==
        std::end(kRoutersNeedingDropFilters))
        return;
    CardStreamRecord& s = CardStream(0, 0);
    for (int i = 0; i < 2; ++i) {
        s.SetU16(CardStreamRecord::InputOptionWord(i), uint16_t(s.U16(CardStreamRecord::InputOptionWord(i)) | kInputFrontendActive));
        for (int o = 0; o < 2; ++o) {
            const size_t flags = CardStreamRecord::ServiceFilter(o, i) + ServiceFilterBlock::kFlags;
            s.SetU8(flags, uint8_t(s.U8(flags) | ServiceFilterBlock::kDropFilter));
        }
    }
}

// The captions of the buttons that close a dialog (without mnemonics): the
// walks leave them for the end.
inline bool ClosesTheDialog(const QString& caption) {
    static const QStringList kClosing = {QStringLiteral("OK"), QStringLiteral("Abbrechen"), QStringLiteral("Schließen"),
                                         QStringLiteral("Beenden")};
    return kClosing.contains(caption);
}

}  // namespace shelltest
