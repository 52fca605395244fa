// The output channels of the planning rows: the lists from the channel
// raster, the channels the project's cards occupy, the proposal of a free
// channel and the check of a chosen one.
#include <cstring>

#include "model/CardTypeRules.h"
#include "model/CardTypeSettings.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/ValueText.h"
#include "model/typerules/SystemDialog.h"
#include "planning/CardEditorSupport.h"
#include "planning/OutputChannelText.h"
#include "planning/PlanningGlobals.h"
#include "planning/PlanningIds.h"
#include "planning/W_SystemDlg.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Desktop.h"

namespace tr = cardtypes::system;

namespace {

// Every row test here goes through this limited count, so a wrong table count cannot lead past the
// table's rows.
int RasterCount() { return std::clamp(g_tvChannelCount, 0, kTvChannelRows); }

// Cards that block the raster row below their own.
bool NotAdjacentCapable(const CardRecord& card) {
    const int t = card.U8(CardRecord::kCardType);
    // The variant is stored as a character, so it is compared with '1' to '4' and not with the
    // numbers.
    const int v = card.U8(CardRecord::kVariant);
    return tr::kBlocksRowBelow.Has(t) || (tr::kBlocksRowBelowInVariants1To4.Has(t) && v >= '1' && v <= '4');
}

// A label that fills its whole field has no terminating zero; the length is therefore bounded by
// the field width.
std::string_view Field(const char* s, size_t width) { return std::string_view(s, strnlen(s, width)); }

int RasterRowOfLabel(std::string_view label, bool digital) {
    // An empty label must not be searched for, or it would match the first raster row whose label
    // is empty and mark that row as occupied.
    if (label.empty()) return -1;
    for (int r = 0; r < RasterCount(); ++r) {
        const TvChannelRow& row = g_tvChannelTable[r];
        if (Field(digital ? row.label2 : row.label, sizeof row.label) == label) return r;
    }
    return -1;
}

// The label of a list entry: its text before " /", without trailing blanks.
QByteArray EntryLabel(const QString& entry) {
    // "K 21 / 471,25" gives "K 21", the form in which the cards store the label; an entry without
    // " /" is used whole.
    const int p = entry.indexOf(QStringLiteral(" /"));
    QString label = p >= 0 ? entry.left(p) : entry;
    while (label.endsWith(QLatin1Char(' '))) label.chop(1);
    return WideToAnsi(label);
}

TextField Output3Label() { return TextField{static_cast<uint32_t>(CardStreamRecord::OutputPrograms(2)), 5}; }

// Bit 0 set means on, unlike the 0x10 bit of channels A and B, where set means off.
bool OutputActive(const CardStreamRecord& stream, int output) { return stream.U16(CardStreamRecord::OutputFlags(output)) & 1; }

// Cards of another network segment share no channels with the current card.
bool SharesSegment(int unit, int slot) {
    // "Mine" is the card at g_currentUnit and g_currentSlot, so the caller must set both before it
    // asks. A card without segments shares with no card, not even with itself.
    const SegmentAssignment& mine = g_segmentAssignment[g_currentUnit * kSlotsPerUnit + g_currentSlot];
    const SegmentAssignment& other = g_segmentAssignment[unit * kSlotsPerUnit + slot];
    const int n = std::min<int>(mine.U8(0), 40), m = std::min<int>(other.U8(0), 40);
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j)
            if (mine.U8(static_cast<size_t>(i)) == other.U8(static_cast<size_t>(j))) return true;
    return false;
}

}  // namespace

// --- Occupancy ------------------------------------------------------------------

void W_SystemDlg::MarkChannel(int rasterRow) {
    // The map is shifted by one place, so that row -1, the one below raster row 0, has a cell of
    // its own. A card on row 0 that blocks the row below it lands there. Rows outside this range
    // are ignored.
    if (rasterRow >= -1 && rasterRow < RasterCount()) m_channelUsed[static_cast<size_t>(rasterRow + 1)] = 1;
}

bool W_SystemDlg::ChannelUsed(int rasterRow) const {
    // A row outside the map counts as free, so callers may ask for r - 1 or r + 3 without testing
    // the ends. The map must have been built by ComputeChannelUse for the present raster.
    return rasterRow >= -1 && rasterRow < RasterCount() && m_channelUsed[static_cast<size_t>(rasterRow + 1)] != 0;
}

// Rebuilds the map from the labels stored in all slots. Without forCheck it serves the proposals
// and reserves generously, mostly whether or not an output is on. With forCheck it judges a chosen
// channel and counts only outputs that are switched on, on cards that share a segment when
// segments are in use.
void W_SystemDlg::ComputeChannelUse(int, bool forCheck) {
    const int count = RasterCount();
    m_channelUsed.assign(static_cast<size_t>(count) + 1, 0);
    const bool segments = forCheck && (g_extendedFunctions & kExtNetworkSegments);
    for (int u = 0; u < kMaxUnits; ++u)
        for (int s = 0; s < kSlotsPerUnit; ++s) {
            const CardRecord& card = Card(u, s);
            const CardStreamRecord& stream = CardStream(u, s);
            const int t = card.U8(CardRecord::kCardType);
            if (forCheck && (tr::kNotCheckedTypes.Has(t) || (segments && !SharesSegment(u, s)))) continue;
            // The refill looks up each card by the first label column; the check uses label2
            // except for types in kCheckAnalogLabelTypes.
            const bool digital = forCheck && !tr::kCheckAnalogLabelTypes.Has(t);
            const bool offA = card.U8(CardRecord::kFlags) & 0x10, offB = card.U8(CardRecord::kFlagsB) & 0x10;
            const std::string_view label = card.Ansi(CardRecord::kOutputChannel);
            const int k = RasterRowOfLabel(label, digital);
            // The row above a twin's channel A, unless that is the last row or one before a band gap.
            auto aboveAllowed = [&](int row, std::string_view rowLabel) {
                // Both modes stop at the last row; the labels before a band gap matter only for
                // the check.
                return row >= 0 && row < count - 1 && (!forCheck || (rowLabel != "K 4" && rowLabel != "S 38"));
            };
            // The refill reserves channel A even when it is switched off.
            if (k >= 0 && (!forCheck || !offA)) {
                MarkChannel(k);
                if (NotAdjacentCapable(card)) MarkChannel(k - 1);
            }
            if (k >= 0) {
                if (!forCheck) {
                    if (tr::kRefillChannelAboveTypes.Has(t) && aboveAllowed(k, label)) MarkChannel(k + 1);
                    // The refill reserves all three rows above: a card on row 20 takes 21, 22 and
                    // 23. The check below takes k + 2 only when output 3 is on and k + 3 only when
                    // output 4 is on.
                    if (tr::kOutputsOnNextThreeChannels.Has(t))
                        for (int n = 1; n <= 3; ++n)
                            if (k + n < count) MarkChannel(k + n);
                } else {
                    if (tr::kCheckChannelAboveTypes.Has(t) && !offB && aboveAllowed(k, label)) MarkChannel(k + 1);
                    if (tr::kSecondProgramOnNextChannel.Has(t) && !(card.U8(CardRecord::kFlags2) & 0x10) && aboveAllowed(k, label)) MarkChannel(k + 1);
                    if (tr::kOutputsOnNextThreeChannels.Has(t) && OutputActive(stream, 2) && k + 2 < count) MarkChannel(k + 2);
                    if (tr::kOutputsOnNextThreeChannels.Has(t) && OutputActive(stream, 3) && k + 3 < count) MarkChannel(k + 3);
                }
            }
            const std::string_view labelB = card.Ansi(CardRecord::kOutputChannelB);
            const int kb = RasterRowOfLabel(labelB, digital);
            if (tr::kSecondProgramOnNextChannel.Has(t) && kb >= 0) {
                if (!forCheck || !offB) MarkChannel(kb);
                // The conditional covers the whole test: the refill asks only whether a next row
                // exists, the check also wants the second program of channel B switched on and no
                // band gap above.
                if (!forCheck ? kb + 1 < count
                              : !(card.U8(CardRecord::kFlags2B) & 0x10) && aboveAllowed(kb, labelB))
                    MarkChannel(kb + 1);
            }
            // Here channel B has a label of its own, and its off bit is respected in both modes.
            if (kb >= 0 && !offB && (forCheck ? tr::kCheckIndependentBTypes : tr::kRefillIndependentBTypes).Has(t)) MarkChannel(kb);
            if (tr::kOutput3LabelTypes.Has(t)) {
                // Output 3 has its own label in the stream record; output 4 has none and takes the
                // row above it.
                const int k3 = RasterRowOfLabel(stream.Ansi(Output3Label()), digital);
                if (k3 >= 0) {
                    if (!forCheck || OutputActive(stream, 2)) MarkChannel(k3);
                    if ((!forCheck || OutputActive(stream, 3)) && k3 + 1 < count) MarkChannel(k3 + 1);
                }
            }
        }
}

// --- Lists ----------------------------------------------------------------------

// Selects the first entry of the combo whose raster row is free and marks it
// taken; 0 (after the message) when every entry is taken.
int W_SystemDlg::ProposeFreeChannel(int row, int type, ui::ComboBox& combo, bool channelB) {
    const CardRecord& card = Card(g_currentUnit, row);
    const bool blocksBelow = NotAdjacentCapable(card);
    // Chooses the label column in which the list entries are looked up; with the wrong column the
    // rows would not be found and every entry would pass as free.
    const bool digital =
        tr::kFullDigitalTypes.Has(type) || tr::kTwinDigitalTypes.Has(type) || tr::kDigitalOutputRows31To49.Has(type);
    for (int i = 0; i < combo.GetCount(); ++i) {
        const int r = RasterRowOfLabel(EntryLabel(combo.GetLBText(i)).toStdString(), digital);
        // An entry that names no raster row, such as a closing "frei", passes this test and ends
        // the search without marking anything. A card that blocks the row below also needs that
        // row free.
        if (r >= 0 && (ChannelUsed(r) || (blocksBelow && ChannelUsed(r - 1)))) continue;
        if (r >= 0) {
            // The rows are marked at once, so that a proposal for channel B in the same refill
            // does not offer them again.
            MarkChannel(r);
            if (tr::kProposalTakesNextTypes.Has(type) && r + 1 < RasterCount()) MarkChannel(r + 1);
            if (tr::kOutputsOnNextThreeChannels.Has(type))
                for (int n = 1; n <= 3; ++n)
                    if (r + n < RasterCount()) MarkChannel(r + n);
        }
        combo.SetCurSel(i);
        // The proposal is only a selection in the combo. The stored label is emptied, and a new
        // one is written when CheckOutputChannel accepts the choice.
        Card(g_currentUnit, row).SetAnsi(channelB ? CardRecord::kOutputChannelB : CardRecord::kOutputChannel, "");
        return 1;
    }
    ui::MessageBox(this, QStringLiteral("In diesem Frequenzbereich sind alle Ausgangskanäle belegt!"),
                   QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONINFORMATION);
    return 0;
}

// The row's output choices as its type has them; a row a switching holds
// stays closed whatever the list opened.
int W_SystemDlg::RefillOutputChannelList(int row, ui::ComboBox& a, ui::ComboBox& b) {
    const int filled = FillOutputChannelList(row, a, b);
    CloseSwitchedRow(row);
    return filled;
}

// Fills the lists by card type, then makes sure channel A, and for some types channel B, shows a
// stored or a proposed channel. Returns 0 when no channel could be proposed, and the caller then
// leaves out the steps that follow.
int W_SystemDlg::FillOutputChannelList(int row, ui::ComboBox& a, ui::ComboBox& b) {
    const int u = g_currentUnit;
    CardRecord& card = Card(u, row);
    const int t = card.U8(CardRecord::kCardType);
    const int v = card.U8(CardRecord::kVariant);
    const int last = RasterCount() - 1;
    a.ResetContent();
    b.ResetContent();
    a.Enable(!tr::kOutputListDisabled.Has(t));
    b.Enable(tr::kOutputBEnabledTypes.Has(t));
    if (tr::kNoOutputChannelTypes.Has(t)) {
        a.Enable(false);
        return 1;
    }
    // The current slot moves to this row and stays there after the return.
    g_currentSlot = row;
    auto fill = [&](ui::ComboBox& combo, int first, int lastRow, bool digital, bool channelB) {
        FillOutputChannelCombo(first, lastRow, channelB, combo, digital, 1);
    };
    // The first set that holds the type decides, so the order of the branches matters for a type
    // found in more than one. The numbers are raster rows.
    if (tr::kOutputRows53To101.Has(t)) fill(a, 53, 101, false, false);
    else if (tr::kOutputRows8To34.Has(t)) fill(a, 8, 34, false, false);
    else if (tr::kOutputRowsByVariant6.Has(t)) v == '6' ? fill(a, 53, 72, false, false) : fill(a, 73, last + 1, false, false);
    else if (tr::kOutputRows10To37.Has(t)) fill(a, 10, 37, false, false);
    else if (tr::kOutputRowsByVariant.Has(t)) {
        // Other variants, such as '5', leave the list empty; unless the card shows a free output
        // or FM, the function then ends with 0 further down.
        if (v == '1' || v == '3' || v == '7') fill(a, 10, 37, false, false);
        else if (v == '2' || v == '4') fill(a, 53, last, false, false);
        else if (v == '8') fill(a, 53, 72, false, false);
        else if (v == '9') fill(a, 73, last, false, false);
    } else if (tr::kFullAnalogTypes.Has(t)) fill(a, 0, last, false, false);
    else if (tr::kDigitalOutputRows31To49.Has(t)) fill(a, 31, 49, true, false);
    else if (tr::kFullDigitalTypes.Has(t)) fill(a, 0, last, true, false);
    else if (tr::kClosingEntryOnlyA.Has(t)) fill(a, 1, 0, false, false);
    else if (tr::kTwinAnalogTypes.Has(t)) {
        fill(a, 0, last, false, false);
        fill(b, 0, last, false, true);
    } else if (tr::kTwinDigitalTypes.Has(t)) {
        fill(a, 0, last, true, false);
        fill(b, 0, last, true, true);
    } else if (tr::kClosingEntryOnlyTypes.Has(t)) {
        // The range from 1 to 0 is empty, so no raster row is requested.
        fill(a, 1, 0, false, false);
        fill(b, 1, 0, false, true);
        a.Enable(false);
    }
    // Must come before the proposals below, which look for free rows in this map.
    ComputeChannelUse(row, false);

    const QString text = FormatOutputChannelText(u, row, 0);
    // A lower-case f marks a free output, which needs no raster channel and no proposal. "FM"
    // starts with a capital and goes on into the branch.
    if (!text.startsWith(QLatin1Char('f'))) {
        if (tr::kFmOutputChannelTypes.Has(t)) {
            card.SetAnsi(CardRecord::kOutputChannel, "FM");
            // A card without a channel B keeps that half empty, as its type
            // choice leaves it after every editor: no text stored that no list shows.
            if (!tr::kFmWithoutChannelB.Has(t)) card.SetAnsi(CardRecord::kOutputChannelB, "FM");
            a.ResetContent();
            a.SetCurSel(a.AddString(text));
            if (!tr::kFmWithoutChannelB.Has(t)) {
                b.ResetContent();
                b.SetCurSel(b.AddString(FormatOutputChannelText(u, row, 1)));
            }
            return 1;
        }
        const int i = text.isEmpty() ? ui::CB_ERR : a.FindStringExact(text);
        if (i != ui::CB_ERR) {
            a.SetCurSel(i);
        } else {
            // Tells CheckOutputChannel that the selection is a proposal: called with fromSelection
            // 0, it checks only while this is set, and clears it again.
            m_channelListBuilt = 1;
            // An empty list gives 0 without the message that all channels are taken.
            if (a.GetCount() == 0 || !ProposeFreeChannel(row, t, a, false)) return 0;
        }
    }
    if (tr::kTwoChannelProposalTypes.Has(t)) {
        const QString textB = FormatOutputChannelText(u, row, 1);
        // A stored channel B that the list contains is not selected here; SelectRowOutputChannels
        // does that afterwards.
        if (!textB.startsWith(QLatin1Char('f')) && (textB.isEmpty() || b.FindStringExact(textB) == ui::CB_ERR))
            if (!ProposeFreeChannel(row, t, b, true)) return 0;
    }
    return 1;
}

void W_SystemDlg::RefillOutputChannelCombos(int row, ui::ComboBox& a, ui::ComboBox& b, ChannelBQam qamB) {
    a.ResetContent();
    b.ResetContent();
    // On failure neither channel is applied and no row is selected anew, so the combos stay as the
    // refill left them.
    if (!RefillOutputChannelList(row, a, b)) return;
    ApplyOutputChannelA(row, a, qamB);
    ApplyOutputChannelB(row, b);
    SelectOutputChannels();
}

// Goes through all visible rows of the unit, not just the changed one.
void W_SystemDlg::SelectOutputChannels() {
    const int device = g_units[g_currentUnit].header.U8(UnitHeader::kDeviceType);
    for (int r = 0; r < 8; ++r)
        if (RowVisible(device, r)) SelectRowOutputChannels(r, OutputCombo(r, 0), OutputCombo(r, 1));
}

void W_SystemDlg::SelectRowOutputChannels(int row, ui::ComboBox& a, ui::ComboBox& b) {
    const CardRecord& card = Card(g_currentUnit, row);
    const int t = card.U8(CardRecord::kCardType);
    // Without a stored channel the row keeps what it shows (a proposal of the refill).
    auto select = [](ui::ComboBox& combo, const QString& text, bool mayReplaceLast) {
        if (text.isEmpty()) return;
        const int last = combo.GetCount() - 1;
        if (mayReplaceLast && last >= 0) {
            // The closing entry names a free output with its frequency only
            // while the card holds one; beside a named channel it is the plain
            // closing entry again. Chosen, the frequency of a former free
            // output would keep the named channel's frequency under "frei",
            // and the editors would take the output for free.
            const QString closing = combo.GetLBText(last);
            // With "K 21 / 471,25" to select, a closing entry "frei / 474,0" shrinks to "frei ";
            // with "frei / 500,0" to select, it becomes exactly that text. A last entry that is an
            // ordinary channel stays unless the text to select is itself a free or FM one.
            const int slash = closing.indexOf(QStringLiteral(" /"));
            QString replacement;
            if (text.startsWith(QLatin1Char('f')) || text.startsWith(QLatin1Char('F')))
                replacement = text;
            else if (slash > 0 && (closing.left(slash) == QLatin1String("frei") || closing.left(slash) == QLatin1String("FM")))
                replacement = closing.left(slash) + QLatin1Char(' ');
            if (!replacement.isEmpty() && replacement != closing) {
                combo.DeleteString(last);
                combo.AddString(replacement);
            }
        }
        combo.SelectString(text);
    };
    select(a, FormatOutputChannelText(g_currentUnit, row, 0), true);
    // Either of the bits 0x80 and 0x20 in channel A's flags is enough; channel B then shows only
    // this one hint and its stored channel is not selected.
    if (tr::kChannelBSeeDetails.Has(t) && (card.U8(CardRecord::kFlags) & 0xA0)) {
        b.ResetContent();
        b.SetCurSel(b.AddString(QStringLiteral("siehe Details")));
        return;
    }
    select(b, FormatOutputChannelText(g_currentUnit, row, 1), !tr::kKeepsLastChannelBEntry.Has(t));
}

// --- The check of a chosen channel ----------------------------------------------------

int W_SystemDlg::CheckOutputChannel(int row, int channel, ui::ComboBox& combo, int fromSelection) {
    // Returns 1 when the caller may go on and 0 when the choice was turned down. The label is
    // stored only after the conflict questions, so a refusal can put the previous one back.
    const int u = g_currentUnit;
    CardRecord& card = Card(u, row);
    CardStreamRecord& stream = CardStream(u, row);
    const int t = card.U8(CardRecord::kCardType);
    if (fromSelection != 0 && !KeepsTypedFollower(row, channel, combo)) return 0;
    // Without a selection by the user, only a proposal from the last refill is checked; a channel
    // that was already stored passes unasked.
    if (tr::kNotCheckedTypes.Has(t) || (fromSelection == 0 && m_channelListBuilt == 0)) return 1;
    const int sel = combo.GetCurSel();
    if (sel < 0) return 1;
    // For these types the second combo holds the channel of output 3, so reading and writing go to
    // the stream record instead of the card's channel B.
    const bool output3 = channel == 1 && tr::kOutput3LabelTypes.Has(t);
    auto setField = [&](std::string_view v) {
        if (output3)
            stream.SetAnsi(Output3Label(), v);
        else
            card.SetAnsi(channel == 0 ? CardRecord::kOutputChannel : CardRecord::kOutputChannelB, v);
    };
    // This has to be an owned copy: the field is emptied below, and a view into the record would
    // lose the text needed to restore it after a refusal.
    const std::string old(output3 ? stream.Ansi(Output3Label())
                                  : card.Ansi(channel == 0 ? CardRecord::kOutputChannel : CardRecord::kOutputChannelB));
    const QByteArray label = EntryLabel(combo.GetLBText(sel));
    if (label == "frei" || label == "free") return 1;

    // The card's own label is taken out before the map is built; otherwise choosing the same
    // channel again would be reported as a conflict with itself.
    setField("");
    QByteArray offeredB;
    if (channel == 0 && tr::kKeepsOwnChannelBTypes.Has(t))
        offeredB = QByteArray(card.Ansi(CardRecord::kOutputChannelB).data(), static_cast<qsizetype>(card.Ansi(CardRecord::kOutputChannelB).size()));
    else if (channel == 0 && tr::kOffersChannelBTypes.Has(t) && sel + 1 < combo.GetCount())
        offeredB = EntryLabel(combo.GetLBText(sel + 1));

    // Has to precede ComputeChannelUse, which compares the segments of the other cards with those
    // of the current slot.
    g_currentSlot = row;
    ComputeChannelUse(row, true);
    const bool digital = !tr::kCheckAnalogLabelTypes.Has(t);
    const int found = RasterRowOfLabel(label.toStdString(), digital);
    const int r = std::max(found, 0);
    m_channelListBuilt = 0;

    bool refused = false;
    if (g_warnChannelConflicts == 1) {
        const QString caption = QStringLiteral("Fehler in der Kanalbelegung!");
        // True means the channel is taken over in spite of the conflict. The second question comes
        // only after a yes; a no to it switches the conflict questions off for later checks too,
        // as the setting is global.
        auto ask = [&](const QString& question) {
            if (ui::MessageBox(this, question, caption, ui::MB_YESNO) != ui::IDYES) return false;
            if (ui::MessageBox(this, QStringLiteral("Weiterhin auf Kanaldoppelbelegungen hinweisen?"),
                               QStringLiteral("Information!"), ui::MB_YESNO) != ui::IDYES)
                g_warnChannelConflicts = 0;
            return true;
        };
        const QString cardQuestion = QStringLiteral(
            "Ein Ausgangskanal der Einsteckkarte ist schon belegt oder\nwegen einer übernachbarkanaltauglichen Karte "
            "gesperrt!\n\nAusgangskanal übernehmen?");
        if (ChannelUsed(r) || (NotAdjacentCapable(card) && ChannelUsed(r - 1)))
            refused = !ask(QStringLiteral("Der Ausgangskanal %1 ist schon belegt oder\nwegen einer "
                                          "übernachbarkanaltauglichen Karte gesperrt!\n\nAusgangskanal übernehmen?")
                               .arg(AnsiToWide(label)));
        // Twins and a few other types also occupy the row above channel A while channel B is on.
        // "K 4" is left out, as it is when the map is built.
        const bool nextTaken = channel == 0 && label != "K 4" && !(card.U8(CardRecord::kFlagsB) & 0x10) &&
                               ChannelUsed(r + 1) &&
                               ((IsTwinFamily(t) && !tr::kNoNextChannelCheckTypes.Has(t)) || tr::kNextChannelCheckLowTypes.Has(t));
        // Matches the layout used for the map: output 3 lies two rows above the chosen channel and
        // output 4 three rows above.
        const bool outputs34Taken = tr::kOutputsOnNextThreeChannels.Has(t) && ((OutputActive(stream, 2) && ChannelUsed(r + 2)) ||
                                                 (OutputActive(stream, 3) && ChannelUsed(r + 3)));
        if (!refused && (nextTaken || outputs34Taken)) refused = !ask(cardQuestion);
        // The chosen channel belongs to output 3 here, so output 4, if on, needs the row directly
        // above.
        if (!refused && channel == 1 && output3 && OutputActive(stream, 3) && ChannelUsed(r + 1)) refused = !ask(cardQuestion);
    }
    // Puts the old label back and opens the list again for another choice. An old label under
    // three characters, such as "FM", is restored in the record but not selected in the combo.
    if (refused) {
        setField(old);
        combo.SetCurSel(-1);
        if (old.size() >= 3) combo.SelectString(AnsiToWide(old));
        combo.SetFocus();
        combo.ShowDropDown(true);
        return 0;
    }
    setField(std::string_view(label.constData(), static_cast<size_t>(label.size())));
    // The suggestion fills channel B only if it is still empty, so a channel the user has already
    // given it is kept.
    if (channel == 0 && !tr::kKeepsOwnChannelBTypes.Has(t) && card.Ansi(CardRecord::kOutputChannelB).empty())
        card.SetAnsi(CardRecord::kOutputChannelB, std::string_view(offeredB.constData(), static_cast<size_t>(offeredB.size())));
    return 1;
}

void W_SystemDlg::AskForOutputChannel(int row, ui::ComboBox& combo) {
    const CardRecord& card = Card(g_currentUnit, row);
    // A channel that is merely proposed also leads to the request, because ProposeFreeChannel
    // leaves the stored label empty.
    if (!card.Ansi(CardRecord::kOutputChannel).empty() || tr::kNoAskForChannelTypes.Has(card.U8(CardRecord::kCardType))) return;
    SetStatusText(sys::QFormatC("Bitte ordnen Sie der %d. Karte einen Augangskanal zu!", row + 1));
    combo.SetFocus();
    combo.ShowDropDown(true);
}
