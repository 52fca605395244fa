// The card rows of the planning window: card types, program choices and the
// texts the rows write back into the card records.
#include <cstring>

#include "model/CardTypeRules.h"
#include "model/Store.h"
#include "model/ValueText.h"
#include "model/typerules/SystemDialog.h"
#include "planning/CardEditorDispatch.h"
#include "planning/CardTypeChoice.h"
#include "planning/PlanningGlobals.h"
#include "planning/PlanningIds.h"
#include "planning/W_SystemDlg.h"
#include "satellite/ProgramLists.h"

namespace tr = cardtypes::system;

namespace {

// The tuner setting is the low nibble alone; the upper four bits are masked out so that they
// cannot disturb the comparisons with 0, 4 and 5.
int TunerNibble(int slot, bool channelB) {
    return CardStream(g_currentUnit, slot).U8(channelB ? CardStreamRecord::kTunerB : CardStreamRecord::kTunerA) & 0x0F;
}
bool FixedTuner(int nibble) { return nibble == 4 || nibble == 5; }

QString Wide(std::string_view s) { return AnsiToWide(s); }

// The entry is selected at once, so the row shows the text even when the combo is disabled and the
// user cannot open it.
void SetSingleEntry(ui::ComboBox& combo, const QString& text, bool enabled) {
    combo.ResetContent();
    combo.AddString(text);
    combo.SetCurSel(0);
    combo.Enable(enabled);
}

void Empty(ui::ComboBox& combo, bool enabled) {
    combo.ResetContent();
    combo.Enable(enabled);
}

// Cut before the first '(' and the blank in front of it.
std::string_view CutAtBracket(std::string_view s) {
    // "Name (x)" becomes "Name". Only one blank is removed, and a text that begins with the
    // bracket becomes empty.
    const size_t p = s.find('(');
    if (p == std::string_view::npos) return s;
    s = s.substr(0, p);
    if (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// Returns the first match in the current unit's list, or null. Empty list places are skipped, and
// the comparison stops at the size of the name field, so a name that fills it without a terminator
// still matches.
const ProgramListEntry* FindProgram(const char* name) {
    for (int i = 0; i < g_programListCounts[g_currentUnit]; ++i) {
        const ProgramListEntry* e = g_programLists[g_currentUnit][i];
        if (e && std::strncmp(e->name, name, sizeof e->name) == 0) return e;
    }
    return nullptr;
}

// Copies all nine names of the entry, empty ones too, so nothing of the previous program remains.
// A name of 20 characters has no terminator, hence strnlen.
void CopyNames(CardRecord& card, TextField first, const ProgramListEntry& e) {
    for (int i = 0; i < 9; ++i) card.SetAnsi(first.Entry(i), std::string_view(e.programs[i], strnlen(e.programs[i], 20)));
}

}  // namespace

// Gives the second text its room first and cuts the first to fit. With 16 and 8 characters, keep
// is 20 - 8 = 12, and 12 + 4 for "..| " + 8 makes exactly 24. From 10 characters on in the second
// text, the first keeps 10 and the end of the second is cut instead.
std::string W_SystemDlg::JoinChannelLabels(std::string_view text1, std::string_view text2) {
    // Without this, two empty names would show as a lone separator.
    if (text1.empty() && text2.empty()) return std::string();
    text1 = CutAtBracket(text1);
    text2 = CutAtBracket(text2);
    const size_t k = text2.size();
    const size_t keep = k > 9 ? 10 : 20 - k;
    std::string out(text1.substr(0, keep));
    // Compared before the trailing blank goes, so that dropping the blank alone does not count as
    // shortening.
    const bool shortened = text1.size() > out.size();
    if (!out.empty() && out.back() == ' ') out.pop_back();
    out += shortened ? "..| " : " | ";
    out += text2;
    if (out.size() > 24) out.resize(24);
    return out;
}

// Resets the first valid word and the first input status byte of the slot; for slot 2 these lie 32
// and 8 bytes into their tables. Lamps that depend on that valid word turn neutral, or off, at the
// next UpdateRowLamps.
void W_SystemDlg::ClearCardStatus(int slot) {
    UnitStatusRecord& st = g_unitStatus[g_currentUnit];
    st.SetU32(UnitStatusRecord::kStatusValid + 16 * static_cast<size_t>(slot), 0);
    st.SetU8(UnitStatusRecord::kInputStatus + 4 * static_cast<size_t>(slot), 0);
}

// Leaves every visible row on the first entry, not on its stored type. SelectStoredCardTypes must
// run before the rows are rebuilt, because ApplyCardTypeSelection writes the selected entry into
// the card record.
void W_SystemDlg::FillCardTypeCombos() {
    const int device = g_units[g_currentUnit].header.U8(UnitHeader::kDeviceType);
    for (int r = 0; r < 8; ++r)
        if (RowVisible(device, r)) {
            FillCardTypeCombo(g_currentUnit, TypeCombo(r));
            TypeCombo(r).SetCurSel(0);
        }
}

void W_SystemDlg::SelectStoredCardTypes() {
    const int device = g_units[g_currentUnit].header.U8(UnitHeader::kDeviceType);
    for (int r = 0; r < 8; ++r)
        if (RowVisible(device, r)) {
            const CardRecord& card = Card(g_currentUnit, r);
            SelectCardTypeInCombo(TypeCombo(r), card.U8(CardRecord::kCardType), card.U8(CardRecord::kVariant));
        }
}

// Selects the stored name; a name the program list lacks is shown framed by
// question marks and counted.
void W_SystemDlg::SelectProgramName(int, ui::ComboBox& combo, const char* name, bool countMissing) {
    // The name may fill all 20 bytes without a terminator, so its length is bounded here.
    const QString text = AnsiToWide(std::string_view(name, strnlen(name, 20)));
    const int i = text.isEmpty() ? ui::CB_ERR : combo.FindStringExact(text);
    if (i != ui::CB_ERR) {
        combo.SetCurSel(i);
        return;
    }
    // With an empty name, or a list of fewer than two entries, nothing is selected and nothing
    // counted. StoreRowTexts then leaves the stored name alone.
    if (combo.GetCount() < 2 || text.isEmpty()) {
        combo.SetCurSel(-1);
        return;
    }
    // AddString returns the position of the new entry, which is selected straight away. The
    // question marks also tell StoreRowTexts not to write this text back.
    combo.SetCurSel(combo.AddString(QLatin1Char('?') + text + QLatin1Char('?')));
    if (countMissing) ++m_unknownProgramNames;
}

// Takes the type from the combo into the card record, then clears and refills the row by the group
// the type belongs to. The combo is the source, so it must show the right type beforehand. Every
// rebuild comes through here, not only a change by the user, so the clearing below is repeated
// each time.
void W_SystemDlg::ApplyCardTypeSelection(int row, ui::ComboBox& typeCombo, ui::ComboBox& a, ui::ComboBox& b) {
    g_currentSlot = row;
    CardRecord& card = Card(g_currentUnit, row);
    // Read before the new type overwrites it, since the clearing below depends on what the card
    // was.
    const int old = card.U8(CardRecord::kCardType);
    int t = 0, variant = 0;
    SelectedCardType(typeCombo, t, variant);
    card.SetU8(CardRecord::kCardType, static_cast<uint8_t>(t));
    card.SetU8(CardRecord::kVariant, static_cast<uint8_t>(variant));

    // Channel B's program names survive if either the old type keeps them or the new one is a
    // twin; otherwise 181 bytes from their start are zeroed.
    if (!tr::kKeepsProgramNamesB.Has(old) && !IsTwinFamily(t)) card.Fill(CardRecord::kProgramNamesB.offset, 181, 0);

    const char* name = reinterpret_cast<const char*>(card.At(CardRecord::kName.offset));
    const char* nameB = reinterpret_cast<const char*>(card.At(CardRecord::kNameB.offset));
    const QString nameText = Wide(card.Ansi(CardRecord::kName));
    const QString nameBText = Wide(card.Ansi(CardRecord::kNameB));
    a.ResetContent();
    b.ResetContent();
    a.Enable(true);

    if (tr::kNoProgramChoice.Has(t)) {
        Empty(a, false);
        Empty(b, false);
        if (tr::kNoCardInSlot.Has(t)) {
            // Program list A stays enabled, though empty, for a slot the unit has. The clearing
            // takes in the whole card and stream record, including the type and variant written
            // above.
            a.Enable(row < g_unitSlotCount);
            card.Clear();
            CardStream(g_currentUnit, row).Clear();
        }
        ClearCardStatus(row);
    } else if (tr::kSingleProgramTypes.Has(t)) {
        FillProgramCombos(row, a, b);
        Empty(b, false);
        SelectProgramName(row, a, name, true);
        // Clears from channel B's name onwards, and how far depends on the type: 30 bytes for the
        // short ones, 808 for the rest.
        card.Fill(CardRecord::kNameB.offset, tr::kShortChannelBTypes.Has(t) ? 30 : 808, 0);
    } else if (tr::kFixedNameTypes.Has(t) || tr::kNameOnlyTypes.Has(t)) {
        SetSingleEntry(a, nameText, true);
        if (tr::kFixedNameBTypes.Has(t) || tr::kNameOnlyWithBTypes.Has(t))
            SetSingleEntry(b, nameBText, true);
        else
            Empty(b, false);
        // Comes after the entries are set, because SetSingleEntry has just enabled them.
        if (tr::kFixedNamesLockedTypes.Has(t)) {
            a.Enable(false);
            b.Enable(false);
        }
        if (tr::kFixedNameClearsStatus.Has(t)) ClearCardStatus(row);
    } else if (tr::kChannelPairNames.Has(t)) {
        // Each combo shows two names as one label. It is disabled, so StoreTypedProgramName never
        // takes the joined text for a name.
        SetSingleEntry(a, Wide(JoinChannelLabels(card.Ansi(CardRecord::kName), card.Ansi(CardRecord::kProgramNames.Entry(0)))), false);
        SetSingleEntry(b, Wide(JoinChannelLabels(card.Ansi(CardRecord::kNameB), card.Ansi(CardRecord::kProgramNamesB.Entry(0)))), false);
    } else if (tr::kFourOutputLabelTypes.Has(t)) {
        const CardStreamRecord& stream = CardStream(g_currentUnit, row);
        SetSingleEntry(a, Wide(JoinChannelLabels(card.Ansi(CardRecord::kName), card.Ansi(CardRecord::kNameB))), false);
        // The names of the third and fourth output come from the stream record, those of the first
        // two from the card record.
        SetSingleEntry(b, Wide(JoinChannelLabels(stream.Ansi(CardStreamRecord::OutputName(2)), stream.Ansi(CardStreamRecord::OutputName(3)))), false);
    } else if (tr::kFourProgrammeNames.Has(t)) {
        const TextField names = CardRecord::kProgramNames;
        SetSingleEntry(a, Wide(JoinChannelLabels(card.Ansi(names.Entry(0)), card.Ansi(names.Entry(1)))), false);
        SetSingleEntry(b, Wide(JoinChannelLabels(card.Ansi(names.Entry(2)), card.Ansi(names.Entry(3)))), false);
    } else {
        // Twin and transport-stream cards: a cable, terrestrial or ASI input has a fixed name.
        const bool fixedA = tr::kRowTunerChoice.Has(t) && FixedTuner(TunerNibble(row, false));
        const bool fixedB = tr::kRowTunerChoice.Has(t) && FixedTuner(TunerNibble(row, true));
        // Both lists are filled before the tuners are looked at; a fixed channel then replaces its
        // list with the single stored name. The channels are decided separately, so one may be
        // fixed while the other offers programs.
        FillProgramCombos(row, a, b);
        if (fixedA) {
            SetSingleEntry(a, nameText, false);
        } else {
            a.Enable(true);
            SelectProgramName(row, a, name, true);
        }
        if (fixedB) {
            SetSingleEntry(b, nameBText, false);
        } else {
            b.Enable(true);
            SelectProgramName(row, b, nameB, true);
        }
    }
    // Bit 0x20 takes channel B's choice away again, whatever the branch above put there.
    if (tr::kTakeoverTypes.Has(t) && (card.U8(CardRecord::kFlagsB) & 0x20)) Empty(b, false);
    CloseSwitchedRow(row);
}

// Only appends, so the caller must have emptied both combos. An entry has to pass two filters: its
// input must be offered to this unit and row, and its kind must suit the card type.
void W_SystemDlg::FillProgramCombos(int row, ui::ComboBox& a, ui::ComboBox& b) {
    const int u = g_currentUnit;
    const UnitHeader& h = g_units[u].header;
    const int device = h.U8(UnitHeader::kDeviceType);
    const uint8_t unitFlags = h.U8(UnitHeader::kUnitFlags);
    const int t = Card(u, row).U8(CardRecord::kCardType);
    // The first matching rule decides. On a unit with none of the three device types named here,
    // flag 0x02 opens every input. With flag 0x01 alone, row 0 is offered input 14 but not 12,
    // while row 2 is offered 12 but not 14. Inputs 7 to 9 are refused in both cases.
    auto inputOffered = [&](int input) {
        if (device == kDeviceOneSlot || device == kDeviceTwoSlotTwin) return input <= 2;
        if (device == kDeviceFiveSlot) return input <= 12;
        if (unitFlags & 0x02) return true;
        if (input >= 7 && input <= 9) return false;
        if (!(unitFlags & 0x01)) return input <= 13;
        if (row <= 1) return input != 12 && input != 13;
        return input <= 13;
    };
    const bool tunerChoice = tr::kRowTunerChoice.Has(t);
    for (int i = 0; i < g_programListCounts[u]; ++i) {
        const ProgramListEntry* e = g_programLists[u][i];
        if (!e || !inputOffered(e->input)) continue;
        // Every kind except analog counts as dvb, so dvbS is a subset of it.
        const bool dvbS = e->kind == kProgramDvbS, dvb = e->kind != kProgramAnalog;
        bool toA = false, toB = false;
        if (tr::kDvbSOnlyTypes.Has(t)) {
            toA = dvbS;
            toB = toA && IsTwinFamily(t);
        } else if (tr::kDvbSAndS2Types.Has(t)) {
            toA = dvb;
            toB = toA && IsTwinFamily(t);
        } else if (tunerChoice) {
            // A channel gets the program list only with tuner nibble 0. With 4 or 5
            // ApplyCardTypeSelection shows the fixed name instead; other values leave the list
            // empty.
            toA = dvb && TunerNibble(row, false) == 0;
            toB = dvb && TunerNibble(row, true) == 0;
        } else if (tr::kDvbBothCombosTypes.Has(t)) {
            toA = toB = dvb;
        } else {
            // Types in none of the sets above are offered analog programs only.
            toA = !dvb;
            toB = toA && tr::kAnalogTwinTypes.Has(t);
        }
        const QString name = AnsiToWide(std::string_view(e->name, strnlen(e->name, 20)));
        if (toA) a.AddString(name);
        if (toB) b.AddString(name);
    }
}

// Each row's program choices are rebuilt by its card-type selection, which
// fills the combos from the freshly loaded list.
void W_SystemDlg::FillAllProgramCombos() {
    // Must come first: the refresh reads the global lists this call loads.
    LoadProgramLists(this, g_currentUnit);
    RefreshProgramCombos();
}

void W_SystemDlg::ReloadProgramCombos() {
    const int device = g_units[g_currentUnit].header.U8(UnitHeader::kDeviceType);
    for (int r = 0; r < 8; ++r)
        if (RowVisible(device, r)) {
            // Emptied before the load, so no entry of the old list is on show while the new one is
            // fetched.
            ProgramCombo(r, 0).ResetContent();
            ProgramCombo(r, 1).ResetContent();
        }
    FillAllProgramCombos();
}

void W_SystemDlg::RefreshProgramCombos() {
    // Each rebuilt row adds its missing names to the counter, at most two per row, so it has to
    // start at zero and the legend can be set only after the last row.
    m_unknownProgramNames = 0;
    const int device = g_units[g_currentUnit].header.U8(UnitHeader::kDeviceType);
    for (int r = 0; r < 8; ++r)
        if (RowVisible(device, r)) ApplyCardTypeSelection(r, TypeCombo(r), ProgramCombo(r, 0), ProgramCombo(r, 1));
    ShowUnknownNamesLegend();
}

void W_SystemDlg::ShowUnknownNamesLegend() { ShowItem(IDC_UNKNOWN_NAMES_LEGEND, m_unknownProgramNames > 0); }

// A name the user typed into a row's program list is the card's as the row
// shows it, from the first key on, so that every rebuild of the rows (an
// editor closed, "Eingänge belegen", the main window's refresh) shows it
// again; the list's limit keeps it to what the card holds.
bool W_SystemDlg::StoreTypedProgramName(int row, int channel) {
    const ui::ComboBox& combo = ProgramCombo(row, channel);
    if (!combo.IsEnabled() || ui::ShowsProgramText(combo)) return false;
    Card(g_currentUnit, row).SetText(channel == 0 ? CardRecord::kName : CardRecord::kNameB, combo.GetText());
    return true;
}

// Writes what the rows show into the card records: program names first, then channel A's output
// channel. It does nothing before the window exists.
void W_SystemDlg::StoreRowTexts() {
    if (!IsCreated()) return;
    for (int r = 0; r < 8; ++r) {
        CardRecord& card = Card(g_currentUnit, r);
        // The combos of these types show two names joined and perhaps shortened; stored as one
        // name, that label would destroy the real one.
        if (tr::kJoinedLabelTypes.Has(card.U8(CardRecord::kCardType))) continue;
        for (int c = 0; c < 2; ++c) {
            const ui::ComboBox& combo = ProgramCombo(r, c);
            // Typed with the list open, the text stands whatever entry its
            // start selected.
            if (StoreTypedProgramName(r, c)) continue;
            const int sel = combo.GetCurSel();
            // A combo without a selection (a name the short list could not
            // show, a row without a list) leaves the stored name alone.
            if (sel < 0) continue;
            const QString text = combo.GetLBText(sel);
            // Skips the "?name?" entries SelectProgramName adds for unknown programs, and texts
            // longer than the 20 characters of a name.
            if (text.startsWith(QLatin1Char('?')) || text.endsWith(QLatin1Char('?')) || text.size() > 20) continue;
            card.SetText(c == 0 ? CardRecord::kName : CardRecord::kNameB, text);
        }
    }
    for (int r = 0; r < 8; ++r) {
        const ui::ComboBox& combo = OutputCombo(r, 0);
        const int sel = combo.GetCurSel();
        if (sel < 0) continue;
        QString text = combo.GetLBText(sel);
        const int slash = text.indexOf(QLatin1Char('/'));
        // The character before the slash is dropped as well: "K21 / K22" has the slash at 4 and
        // leaves "K21". A slash at the very start gives an empty text instead of a negative
        // length.
        if (slash >= 0) text = text.left(std::max(slash - 1, 0));
        Card(g_currentUnit, r).SetText(CardRecord::kOutputChannel, text.left(4));
    }
}

// Works from the stored names, not from the combos, so a choice on screen has to be stored first.
// If a name is not in the loaded list, the program names copied earlier stay.
void W_SystemDlg::CopyProgramTexts(int slot) {
    CardRecord& card = Card(g_currentUnit, slot);
    const int t = card.U8(CardRecord::kCardType);
    if (!tr::kCopiesProgramNames.Has(t) || g_programListCounts[g_currentUnit] == 0) return;
    // A copy of its own gives FindProgram a terminated string.
    const std::string name(card.Ansi(CardRecord::kName));
    // Channel A takes the names only from an entry that is not analog; channel B below accepts any
    // kind.
    if (const ProgramListEntry* e = FindProgram(name.c_str()); e && e->kind != kProgramAnalog && !tr::kNoCopiedProgramNamesA.Has(t))
        CopyNames(card, CardRecord::kProgramNames, *e);
    if (tr::kNoCopiedProgramNamesB.Has(t)) return;
    const std::string nameB(card.Ansi(CardRecord::kNameB));
    if (const ProgramListEntry* e = FindProgram(nameB.c_str())) CopyNames(card, CardRecord::kProgramNamesB, *e);
}
