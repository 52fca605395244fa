// Hooks of the project file and the card sections kept as read.
#include "model/ProjectFileFormat.h"
#include "model/SectionFile.h"
#include "model/Store.h"
#include "model/typerules/Store.h"

#include <array>

namespace {

struct KeptBytes {
    int cardType = 0;
    QByteArray bytes;
};

// One entry per slot of the largest project, indexed unit * kSlotsPerUnit + slot; callers must
// pass 0-based numbers within range.
struct KeptSections {
    QString owner;
    std::array<KeptBytes, kMaxUnits * kSlotsPerUnit> tables;
    std::array<KeptBytes, kMaxUnits * kSlotsPerUnit> xml;

    std::array<KeptBytes, kMaxUnits * kSlotsPerUnit>& Of(CardSection s) {
        return s == CardSection::ConfigTable ? tables : xml;
    }
};

KeptSections& Kept() {
    static KeptSections kept;
    return kept;
}

}  // namespace

CardSectionCodec& ProjectFileCodec(CardSection section) {
    static CardSectionCodec table, xml;
    return section == CardSection::ConfigTable ? table : xml;
}

ProjectFileHooks& projectFileHooks() {
    static ProjectFileHooks hooks;
    return hooks;
}

namespace projectfile {

// Clears the owner too, so a load calls this before it sets the new owner and keeps sections.
void ForgetKeptSections() { Kept() = KeptSections(); }

void KeepSection(CardSection section, int unit, int slot, int cardType, QByteArray bytes) {
    Kept().Of(section)[size_t(unit * kSlotsPerUnit + slot)] = KeptBytes{cardType, std::move(bytes)};
}

// The pointer leads into the shared store: a later KeepSection for the same card or
// ForgetKeptSections changes what it shows.
const QByteArray* KeptSection(CardSection section, int unit, int slot) {
    KeptSections& kept = Kept();
    // A new project (untitled after the reset) never inherits them, even
    // when it is later saved under the same name.
    if (kept.owner.isEmpty() || kept.owner != g_projectPath || g_projectUntitled) return nullptr;
    const KeptBytes& k = kept.Of(section)[size_t(unit * kSlotsPerUnit + slot)];
    // A card changed to another type hides the bytes without deleting them; they count again if
    // the old type returns.
    if (cardtypes::store::kNoCardInSlot.Has(k.cardType) || k.cardType != Card(unit, slot).U8(CardRecord::kCardType))
        return nullptr;
    return &k.bytes;
}

void SetKeptSectionsOwner(const QString& path) { Kept().owner = path; }

void MoveKeptSections(const QString& from, const QString& to) {
    KeptSections& kept = Kept();
    // Saving A as B hands the sections to B only if A owns them; otherwise all are dropped.
    if (!kept.owner.isEmpty() && kept.owner == from)
        kept.owner = to;
    else
        ForgetKeptSections();
}

// Searches forward from the current position, so a caller rewinds first when the section may lie
// earlier.
int FindDataSection(SectionFile& file, const QByteArray& tag) {
    return FindSection(file, std::string_view(tag.constData(), size_t(tag.size())), 0, 1);
}

}  // namespace projectfile
