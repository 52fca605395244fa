#pragma once
// The card editors by card type and the registry through which the editor
// libraries make their classes known to the planning window: planning does
// not know the editors' headers, it only knows their class names and how
// each one learns its card.
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/Dialog.h"

namespace cardtypes::parts { struct Span; }

namespace planning {

// How an editor learns the card it works on.
enum class CardHandover {
    SetCurrentCard,               // SetCurrentCard (unit, slot) after construction
    CurrentSlot,                  // g_currentSlot set before construction
    CurrentSlotAfterConstruction, // g_currentSlot set after construction, before the modal run
};

struct CardEditorClass {
    const char* name;       // the editor's class name, e.g. "Karte_A_Dlg"
    CardHandover handover;
    bool reopenOnLayout;    // also opened again while g_reopenCardEditor is set
};

// The editor class of a card type; null for the types without details
// (and for codes above 252).
const CardEditorClass* CardEditorClassOf(int cardType);

// Every change of a card's planned type passes here before anything else of
// it, and decides what the card keeps (model/typerules/RecordParts.h): a
// type of another editor starts as a new card of the new type (the card and
// stream records cleared, the type and its defaults set, the variant left to
// the caller). Between types of one editor the card keeps every part both
// read in one meaning and, within those, every value the new type offers;
// the other parts and values take what a new card of the new type holds, and
// the type byte is left to the caller.
void StartCardAsType(int unit, int slot, int type);

// After a choice of the record that changes what its type offers (the
// service filters' tuner list), every value of the card in the slot that the
// type does not offer now takes what a new card of the type holds, by the
// same value rules as a type change; a value `typed` names (what the user
// typed in the open editor) stays, for its OK to refuse with its message.
void RenewValuesNotOffered(int unit, int slot, const std::function<bool(const cardtypes::parts::Span&)>& typed = {});

// The plain editors, which learn their card through SetCurrentCard, derive
// from this besides their dialog class.
class CurrentCardEditor {
public:
    virtual ~CurrentCardEditor() = default;
    // Makes the card the current one: g_currentUnit := unit, g_currentSlot := slot.
    virtual void SetCurrentCard(int unit, int slot);
};

using CardEditorFactory = std::function<std::unique_ptr<ui::Dialog>()>;

// Makes an editor class available to the dispatch; a later registration of
// the same class replaces the earlier one, an empty factory removes it.
void RegisterCardEditor(const char* className, CardEditorFactory factory);
bool HasCardEditor(const char* className);
// The editor classes of the table that no library has registered.
std::vector<const char*> MissingCardEditors();

// The editor of the class. Every editor of the table is registered at start,
// so a missing one is a programming error that stops the program.
std::unique_ptr<ui::Dialog> CreateCardEditor(const CardEditorClass& editor);

}  // namespace planning
