// The dispatch from a card row of the planning window to the card's editor:
// the table of editor classes by card type, the editor registry, and
// W_SystemDlg::OpenCardEditor with its reopen loop and the rebuild of the rows.
#include "planning/CardEditorDispatch.h"

#include <QString>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "bus/BusTransact.h"
#include "bus/BusUtilities.h"
#include "model/CardTypeRules.h"
#include "model/Store.h"
#include "model/typerules/RecordParts.h"
#include "model/typerules/SystemDialog.h"
#include "planning/PlanningGlobals.h"
#include "planning/W_SystemDlg.h"
#include "platform/sys/RequiredHook.h"
#include "platform/ui/Desktop.h"

namespace tr = cardtypes::system;

namespace planning {

namespace {

// Ties a set of card types to one editor: its class name, the way it is told which card to edit,
// and whether a layout change reopens it.
struct EditorRow {
    CodeSet types;
    CardEditorClass editor;
};

using H = CardHandover;
// CardEditorClassOf takes the first row that holds the type, so a type listed twice would get the
// earlier editor. The class name is also the registry key and must match the text given to
// RegisterCardEditor exactly. Type 96, for example, opens Karte_D_Dlg after the current card has
// been set, and a layout request does not reopen it.
constexpr EditorRow kEditorTable[] = {
    {{0, {64, 69}, {74, 77}}, {"Karte_A_Dlg", H::SetCurrentCard, false}},
    {{80, 83, {85, 88}}, {"Karte_A_TWIN_Sheet", H::CurrentSlot, false}},
    {{81, 82, 84}, {"Karte_ADR_Twin_Sheet", H::CurrentSlot, false}},
    {{91, 92, 129, {209, 219}, {222, 231}}, {"Karte_DVB_PAL_Twin_Sheet", H::SetCurrentCard, false}},
    {{96, 97, 103}, {"Karte_D_Dlg", H::SetCurrentCard, false}},
    {{98, {112, 116}, {120, 124}, {144, 148}, 208, 242, 245, 246}, {"Karte_D_TWIN_Sheet", H::CurrentSlot, false}},
    {{102, 104}, {"Karte_QPSK_PAL", H::SetCurrentCard, false}},
    {{{105, 108}}, {"Karte_DVBT_PAL", H::SetCurrentCard, false}},
    {{109, 160, 161}, {"Karte_Terr_Twin_Sheet", H::CurrentSlot, false}},
    {{110, 111}, {"Karte_AV_QAM_Dlg", H::SetCurrentCard, false}},
    {{117, 118, 244, 247}, {"Karte_D_Twin4_Sheet", H::CurrentSlot, false}},
    {{128, {130, 132}, 220, 221}, {"Karte_Tentrix_Sheet", H::SetCurrentCard, false}},
    {{{149, 156}, 192, 195}, {"Karte_Quad_SF_Sheet", H::CurrentSlot, false}},
    {{162}, {"Karte_Quad_FMC_Sheet", H::CurrentSlotAfterConstruction, false}},
    {{193, 194}, {"Karte_Quad_R_Sheet", H::CurrentSlot, false}},
    {{196, {249, 252}}, {"Karte_ServFilter_Sheet", H::CurrentSlot, true}},
    {{{198, 206}}, {"Karte_Quad_TC_Sheet", H::CurrentSlot, false}},
    {{248}, {"Karte_Router_Sheet", H::CurrentSlot, true}},
};

std::map<std::string, CardEditorFactory>& Registry() {
    // Built on the first call, so an editor can register from a static initialiser in another
    // source file, whatever the order of initialisation.
    static std::map<std::string, CardEditorFactory> registry;
    return registry;
}

}  // namespace

void CurrentCardEditor::SetCurrentCard(int unit, int slot) {
    g_currentUnit = unit;
    g_currentSlot = slot;
}

const CardEditorClass* CardEditorClassOf(int cardType) {
    // Asked before the table, so a type it turns down gets no editor even when a row lists it.
    // Null makes OpenCardEditor leave its loop; other results point into the constant table and
    // stay valid.
    if (!MayHaveEditor(cardType)) return nullptr;
    for (const EditorRow& row : kEditorTable)
        if (row.types.Has(cardType)) return &row.editor;
    return nullptr;
}

namespace {

namespace parts = cardtypes::parts;

// What a new card of the type holds beside its type: the PAL and QAM output
// defaults, the FM-Quad's levels, outputs 3 and 4 switched on, the twin
// DVB-to-PAL channels' new-card values, the quad service filters' outputs,
// filters and tuners, and the transmodulators' OSD speed.
void NewCardDefaults(CardRecord& card, CardStreamRecord& stream, int to) {
    // Expects cleared records in which the caller has already set the card type. The groups are
    // independent: a type found in several sets gets the values of each, and a later group wins
    // where they write the same byte.
    if (tr::kPalDefaultTypes.Has(to)) {
        card.SetU8(CardRecord::kPalParams, 0x01);
        card.SetU8(CardRecord::kPalParams + 1, 0x01);
        card.SetU8(CardRecord::kPalParams + 2, 0x14);
    }
    if (tr::kToQamTypes.Has(to) || tr::kToQamOneOutputTypes.Has(to)) {
        const uint8_t modulation = tr::kQam64DefaultTypes.Has(to) ? 0x33 : 0x30;
        card.SetU8(CardRecord::kOutputModulation, modulation);
        // Stored as BCD, one decimal digit to each half byte, so 6900 is held as the digit pairs
        // 69 and 00.
        card.SetBcd(CardRecord::kOutputSymbolRate, IntToBcdWord(6900));
        if (tr::kToQamTypes.Has(to)) {
            card.SetU8(CardRecord::kOutputModulationB, modulation);
            card.SetBcd(CardRecord::kOutputSymbolRateB, IntToBcdWord(6900));
        }
    }
    for (int tuner : {0, 1}) parts::fmmulti::StartNewCableTuner(card, to, tuner);
    if (tr::kFourFmProgrammeLevels.Has(to)) {
        // Each programme's level byte, and programme 1's and 2's copies in
        // the channel fields the record transfer carries.
        constexpr uint8_t kZeroDb = 40;
        // The programmes lie four bytes apart with the level in the second byte, which gives the
        // offsets 1, 5, 9 and 13.
        const size_t levels[6] = {CardRecord::kFmPrograms + 1,  CardRecord::kFmPrograms + 5, CardRecord::kFmPrograms + 9,
                                  CardRecord::kFmPrograms + 13, CardRecord::kAudioOptions,    CardRecord::kAudioOptionsB};
        for (size_t at : levels) card.SetU8(at, kZeroDb);
    }
    // Outputs count from 0, so 2 and 3 are outputs 3 and 4. Only the lowest flag is switched on;
    // the other flags keep their state.
    if (tr::kOutputs34OnAtChange.Has(to))
        for (int output : {2, 3})
            stream.SetU16(CardStreamRecord::OutputFlags(output), stream.U16(CardStreamRecord::OutputFlags(output)) | 1);
    if (parts::twinpal::kListedAudio.Has(to) || parts::twinpal::kAsiOutputs.Has(to))
        for (int ch : {0, 1}) parts::twinpal::StartNewChannel(card, to, ch);
    if (parts::stream::kQuad.Has(to)) parts::stream::StartNewQuadCard(card, stream, to);
    if (parts::stream::kFilters.Has(to)) parts::stream::StartNewFilterCard(card, to);
    if (parts::stream::kTc.Has(to)) parts::stream::StartNewTcCard(stream, to);
    if (parts::stream::kTc.Has(to))
        for (int output = 0; output < 4; ++output) stream.SetU8(parts::stream::TcOsdSpeed(output), parts::stream::TcNewOsdSpeed(to));
}

const uint8_t* BytesAt(const CardRecord& card, const CardStreamRecord& stream, const parts::Span& at) {
    // A span names its record, offset and size. The offset means nothing without the record, as
    // card and stream are addressed separately.
    return at.in == parts::In::Card ? card.At(at.at) : stream.At(at.at);
}

// Writes the bytes under the mask (all of them with none) from `from`.
void PutBytes(CardRecord& card, CardStreamRecord& stream, const parts::Span& at, const uint8_t* from, uint8_t mask = 0) {
    uint8_t* p = at.in == parts::In::Card ? card.Span(at.at, at.size) : stream.Span(at.at, at.size);
    // With a mask only the first byte of the span changes: 0xA3 with mask 0x0F and a source byte
    // of 0x15 becomes 0xA5. Without one the source must hold at.size bytes, which the callers
    // ensure by passing the same span of another record.
    if (mask)
        p[0] = static_cast<uint8_t>((p[0] & ~mask) | (from[0] & mask));
    else
        std::memcpy(p, from, at.size);
}

// A rule's value: the byte under its mask, or the number of a BCD word (low pair first).
int ValueAt(const uint8_t* p, const parts::ValueRule& rule) { return rule.mask ? p[0] & rule.mask : BcdToInt(p[1], p[0]); }

bool Holds(const CardRecord& card, const CardStreamRecord& stream, const parts::Where& where) {
    // A zero mask means no condition. With mask 0x30 and code 0x10, a byte of 0x15 holds and 0x25
    // does not.
    return !where.mask || (BytesAt(card, stream, where.at)[0] & where.mask) == where.code;
}

// The values of the record its type does not offer take the bytes of
// `fresh`, a new card of the type; those `typed` names stay.
void RenewValues(CardRecord& card, CardStreamRecord& stream, int type, const CardRecord& fresh,
                 const CardStreamRecord& freshStream, const std::function<bool(const parts::Span&)>& typed) {
    const parts::EditorParts* editor = parts::EditorOf(type);
    if (!editor) return;
    for (const parts::ValueRule& rule : editor->values) {
        // The condition is tested on the card as the earlier rules have left it, so the order of
        // the rules can matter.
        if (!rule.types.Has(type) || !Holds(card, stream, rule.where)) continue;
        // An empty typed means that nothing was typed. It has to be tested first, because calling
        // an empty std::function throws.
        if (rule.offers(type, ValueAt(BytesAt(card, stream, rule.at), rule)) || (typed && typed(rule.at))) continue;
        // A rule without companions renews just its own value. Otherwise the spans in rule.with
        // are written whole, and the rule's own bytes change only if they are among them.
        if (rule.with.empty()) PutBytes(card, stream, rule.at, BytesAt(fresh, freshStream, rule.at), rule.mask);
        for (const parts::Span& at : rule.with) PutBytes(card, stream, at, BytesAt(fresh, freshStream, at));
    }
}

}  // namespace

void StartCardAsType(int unit, int slot, int type) {
    CardRecord& card = Card(unit, slot);
    CardStreamRecord& stream = CardStream(unit, slot);
    const int from = card.U8(CardRecord::kCardType);
    // Choosing the same type again must not reset the card's settings.
    if (from == type) return;
    if (!parts::ShareRecord(from, type)) {
        // A new card: what an emptied slot holds, then what choosing the type there gives.
        card.Clear();
        stream.Clear();
        // Has to follow Clear, which would wipe the type again.
        card.SetU8(CardRecord::kCardType, static_cast<uint8_t>(type));
        NewCardDefaults(card, stream, type);
        return;
    }
    // What a new card of the type holds, for the parts and values it does not keep.
    CardRecord fresh{};
    const auto freshStream = std::make_unique<CardStreamRecord>();
    fresh.SetU8(CardRecord::kCardType, static_cast<uint8_t>(type));
    NewCardDefaults(fresh, *freshStream, type);
    // Used without a null check, so ShareRecord may only accept a type that EditorOf knows.
    const parts::EditorParts& editor = *parts::EditorOf(from);
    for (const parts::PartReading& part : editor.parts) {
        // Parts that both types read alike keep their bytes; the spans of the others are
        // overwritten from the new card.
        if (parts::ReadAlike(part, from, type)) continue;
        for (const parts::Span& at : part.spans) PutBytes(card, stream, at, BytesAt(fresh, *freshStream, at));
    }
    // Comes last, because a part that was kept can still hold a value the new type does not offer.
    RenewValues(card, stream, type, fresh, *freshStream, {});
}

void RenewValuesNotOffered(int unit, int slot, const std::function<bool(const parts::Span&)>& typed) {
    CardRecord& card = Card(unit, slot);
    CardStreamRecord& stream = CardStream(unit, slot);
    // The card keeps its type here. The fresh records only supply replacements for values this
    // type does not offer, and typed lets the caller protect spans from that.
    const int type = card.U8(CardRecord::kCardType);
    CardRecord fresh{};
    const auto freshStream = std::make_unique<CardStreamRecord>();
    fresh.SetU8(CardRecord::kCardType, static_cast<uint8_t>(type));
    NewCardDefaults(fresh, *freshStream, type);
    RenewValues(card, stream, type, fresh, *freshStream, typed);
}

void RegisterCardEditor(const char* className, CardEditorFactory factory) {
    // A second registration under the same name replaces the first, and an empty factory removes
    // the entry.
    if (factory)
        Registry()[className] = std::move(factory);
    else
        Registry().erase(className);
}

bool HasCardEditor(const char* className) { return Registry().count(className) != 0; }

std::vector<const char*> MissingCardEditors() {
    std::vector<const char*> missing;
    // Follows the table, so the names come in its order and point to its string literals.
    for (const EditorRow& row : kEditorTable)
        if (!HasCardEditor(row.editor.name)) missing.push_back(row.editor.name);
    return missing;
}

std::unique_ptr<ui::Dialog> CreateCardEditor(const CardEditorClass& editor) {
    auto it = Registry().find(editor.name);
    std::unique_ptr<ui::Dialog> dlg = it != Registry().end() ? it->second() : nullptr;
    // A name that was never registered and a factory that returns null both end here, with the
    // class name reported.
    if (!dlg) sys::FailMissingHook(editor.name);
    return dlg;
}

}  // namespace planning

using namespace planning;

void W_SystemDlg::OpenCardEditor(int row) {
    if (row < 1 || row > kSlotsPerUnit) return;
    // Rows count from 1 and slots from 0. The unit is held in a local as well, because
    // g_currentUnit may change while an editor is open.
    const int slot = row - 1;
    const int unit = g_currentUnit;
    MarkProjectModified();
    // Comes before the checks, so typed texts are kept even when no editor opens and the output
    // channel test below reads the stored record.
    StoreRowTexts();

    CardRecord& card = Card(unit, slot);
    const int type = card.U8(CardRecord::kCardType);
    const QString info = QStringLiteral("Information!");
    if (tr::kNoDetailSettings.Has(type)) {
        ui::MessageBox(this, QStringLiteral("Keine Detaileinstellungen verfügbar!"), info,
                       ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    }
    bool typeRead = false;
    if (tr::kNoCardInSlot.Has(type)) {
        const QString caption = QStringLiteral("Unbekannter Kartentyp!");
        if (ui::MessageBox(this, QStringLiteral("Soll der Kartentyp ausgelesen werden?"), caption,
                           ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
            return;
        if (!DetectBaseUnitType(this)) return;
        // Only a card that does not answer leads to the question about another try; other failures
        // end the method at once. After a success the local type is still the one from before the
        // read, so the loop below looks the type up in the record again.
        for (;;) {
            const int r = BusTransact(this, CmdReadCard, unit, slot, nullptr, g_project.BusAddress(unit));
            if (r == ResOk) break;
            if (r != ResCardNotAnswering) return;
            if (ui::MessageBox(this, QStringLiteral("Es wurde keine Einsteckkarte erkannt!\n\nFunktion wiederholen?"),
                               caption, ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
                return;
        }
        typeRead = true;
    }
    // A card that has just been read is let through without a channel. Otherwise a channel is
    // demanded only of types that have one of their own and do not set their outputs inside the
    // editor.
    if (!typeRead && !tr::kOutputsInEditor.Has(type) && !tr::kNoCardInSlot.Has(type) && !tr::kNoOwnOutputChannel.Has(type) &&
        card.Ansi(CardRecord::kOutputChannel).empty()) {
        ui::MessageBox(this, QStringLiteral("Bitte ordnen Sie der Einsteckkarte einen Ausgangskanal zu!"), info,
                       ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }

    // Cleared so that a request left from earlier cannot reopen the editor after its first close.
    g_rereadCard = 0;
    // The closed editor may have changed the card type: every turn looks again.
    for (;;) {
        const CardEditorClass* editor = CardEditorClassOf(Card(unit, slot).U8(CardRecord::kCardType));
        if (!editor) break;
        // Set before the dialog is created, so the constructor already sees the slot; the row with
        // CurrentSlotAfterConstruction gets it only afterwards.
        if (editor->handover == CardHandover::CurrentSlot) g_currentSlot = slot;
        std::unique_ptr<ui::Dialog> dlg = CreateCardEditor(*editor);
        if (editor->handover == CardHandover::SetCurrentCard) {
            // An editor that derives from CurrentCardEditor is told on its own object. For the
            // others a temporary sets the global unit and slot.
            if (auto* plain = dynamic_cast<CurrentCardEditor*>(dlg.get()))
                plain->SetCurrentCard(unit, slot);
            else
                CurrentCardEditor().SetCurrentCard(unit, slot);
        } else if (editor->handover == CardHandover::CurrentSlotAfterConstruction) {
            g_currentSlot = slot;
        }
        dlg->DoModal();
        // The old dialog is destroyed before the flags are read and before a successor is created,
        // so two editors never exist at once here.
        dlg.reset();
        // g_rereadCard reopens whichever editor was open, while g_reopenCardEditor counts only for
        // rows marked for it: type 248 comes back on a layout request, type 193 does not.
        if (!(g_rereadCard || (editor->reopenOnLayout && g_reopenCardEditor))) break;
    }

    // The editor's card, whatever was made current while it was open.
    CopyProgramTexts(slot);
    UpdateAllRowLamps();
    SelectStoredCardTypes();
    const int device = g_units[unit].header.U8(UnitHeader::kDeviceType);
    // The lists of all visible rows are refilled before SelectOutputChannels chooses in them; rows
    // the device type does not show are skipped.
    for (int r = 0; r < kSlotsPerUnit; ++r)
        if (RowVisible(device, r))
            RefillOutputChannelCombos(r, OutputCombo(r, 0), OutputCombo(r, 1), ChannelBQam::KeptFromEditor);
    SelectOutputChannels();
    for (int r = 0; r < kSlotsPerUnit; ++r)
        if (RowVisible(device, r)) ApplyCardTypeSelection(r, TypeCombo(r), ProgramCombo(r, 0), ProgramCombo(r, 1));
    // Reached even when the type has no editor and the loop ended at once. The early returns above
    // leave the channel overview unmarked.
    MarkProjectModified();
    g_channelOverviewDirty = 1;
}
