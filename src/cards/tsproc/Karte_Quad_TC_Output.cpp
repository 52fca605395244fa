/*
 * Builds and runs the card editor page for the RF outputs of a transmodulator, with two or four
 * output boxes depending on the card type. Values move between controls and two records: the card
 * record holds frequency and flags of outputs 0 and 1 and the levels of all four, while the stream
 * record holds the rest. Layout derives fourOutputs and channelFilter from the card type, and both
 * showing and storing depend on them, so it has to run first. On four-output cards, outputs 0 and
 * 2 lead and outputs 1 and 3 follow, so an edit of a leader immediately rewrites its partner's
 * fields.
 */
#include "cards/tsproc/Karte_Quad_TC_Output.h"

#include <cstring>

#include "bus/XmlSection.h"
#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/common/CardStatus.h"
#include "cards/tsproc/TcEncodings.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/TypedFrequency.h"
#include "model/TypedNumber.h"
#include "model/ValueText.h"
#include "model/typerules/TsProcessing.h"
#include "planning/CardEditorSupport.h"
#include "planning/TonNormConfig.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/controls/CLabel.h"

// Cleared by OnLevelChosen when the user answers Yes. It silences only the message; the partner's
// level is still adjusted.
bool g_tcLevelPairNotice = true;

namespace {

using S = CardStreamRecord;
using O = TcOutputEntry;
using ui::Kind;

// Both bits of the card record's flag bytes are negative: set means filter off or output off. The
// output flag words of the stream record are positive instead, with bit 0 for active and bit 2 for
// filter on.
constexpr uint8_t kNoFilter = 0x40, kOff = 0x10;
// Negative, so it cannot be confused with a row of the channel table, which counts from 0.
constexpr intptr_t kFreeEntry = -1;
// Indexed by output. The levels of outputs 2 and 3 are in the card record too, although their
// frequencies and flags are in the stream record.
constexpr size_t kLevelAt[4] = {CardRecord::kPictureLevels, CardRecord::kPictureLevels + 1, CardRecord::kPictureLevels34,
                                CardRecord::kPictureLevels34 + 1};

int Type() { return cards::CardEditor::CardType(); }
CardRecord& Record() { return cards::CardEditor::Record(); }
// Looks up the current unit and slot on each call, so a reference kept across a change of slot
// would still point to the earlier record.
S& Stream() { return CardStream(g_currentUnit, g_currentSlot); }

// Row labels of an output: ids from 2700 so that the rows of B1 and B2 can be hidden.
constexpr int LabelId(int output, int row) { return 2700 + 10 * output + row; }

// The order must match the ids array in OutputTemplate, because label and control of a row are
// paired by index alone.
const char* const kRowLabels[7] = {"Ausgangskanal:", "Ausgangsfrequenz:", "TV-Norm:", "Audio-Modus:",
                                   "Audio-Hub:", "Audio-Hub (Dual):", "HF-Pegel:"};

ui::DialogTemplate OutputTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_QUAD_TC_OUTPUT;
    t.caption = QStringLiteral("Ausgangsparameter");
    t.cx = 420;
    t.cy = 260;
    for (int o = 0; o < 4; ++o) {
        // The boxes form a two by two grid: even outputs on the left, odd ones on the right,
        // outputs 0 and 1 above 2 and 3.
        const int x = o % 2 == 0 ? 7 : 213;
        const int y = o < 2 ? 5 : 132;
        static const char* const titles[4] = {"Ausgang A1", "Ausgang A2", "Ausgang B1", "Ausgang B2"};
        t.controls.push_back({IDC_TCO_GROUP[o], Kind::GroupBox, QString::fromLatin1(titles[o]), x, y, 200, 124, 0, 0});
        const int ids[7] = {IDC_TCO_CHANNEL[o], IDC_TCO_FREQUENCY[o], IDC_TCO_NORM[o], IDC_TCO_AUDIO_MODE[o],
                            IDC_TCO_DEVIATION[o], IDC_TCO_DUAL_DEVIATION[o], IDC_TCO_LEVEL[o]};
        for (int row = 0; row < 7; ++row) {
            // Rows are 13 units apart, so the last one (row 6) starts at y + 90 and leaves room
            // for the status line at y + 106.
            const int ry = y + 12 + 13 * row;
            t.controls.push_back({LabelId(o, row), Kind::Label, QString::fromUtf8(kRowLabels[row]), x + 4, ry + 2, 66, 9, 0, 0});
            const bool edit = row == 1;
            // Frequencies start disabled, as do the channels of outputs 1 and 3. ShowOutput
            // enables what the card type and the stored channel name allow.
            const uint32_t style = (edit || (row == 0 && (o == 1 || o == 3))) ? uint32_t{ui::S_DISABLED} : 0u;
            t.controls.push_back({ids[row], edit ? Kind::Edit : Kind::Combo, QString(), x + 70, ry, edit ? 50 : 70,
                                  edit ? 12 : 120, style, 0});
            // The unit label takes row number 7, one past the captions, which is why Layout runs
            // over eight label rows.
            if (edit) t.controls.push_back({LabelId(o, 7), Kind::Label, QStringLiteral("MHz"), x + 123, ry + 2, 20, 9, 0, 0});
        }
        t.controls.push_back({IDC_TCO_ACTIVE[o], Kind::CheckBox, QStringLiteral("aktiv"), x + 146, y + 12, 45, 10, 0, 0});
        t.controls.push_back({IDC_TCO_SOUND_STANDARD[o], Kind::Button, QStringLiteral("Tonnorm"), x + 146, y + 50, 48, 14, 0, 0});
        t.controls.push_back({IDC_TCO_STATUS[o], Kind::Label, QString(), x + 6, y + 106, 188, 9, 0, 0});
    }
    // The channel filters beside the first rows of A1/A, A2/B and B1.
    t.controls.push_back({IDC_TCO_FILTER_A_LABEL, Kind::Label, QStringLiteral("Kanalfilter A:"), 153, 84, 50, 9, 0, 0});
    // The coordinates are absolute but follow the boxes: 153 is 7 + 146 and 84 is 5 + 79. Moving
    // the grid means moving these six controls as well.
    t.controls.push_back({IDC_TCO_FILTER_A, Kind::Combo, QString(), 153, 94, 40, 40, 0, 0});
    t.controls.push_back({IDC_TCO_FILTER_B2_LABEL, Kind::Label, QStringLiteral("Kanalfilter B:"), 359, 84, 50, 9, 0, 0});
    t.controls.push_back({IDC_TCO_FILTER_B2, Kind::Combo, QString(), 359, 94, 40, 40, 0, 0});
    t.controls.push_back({IDC_TCO_FILTER_B4_LABEL, Kind::Label, QStringLiteral("Kanalfilter B:"), 153, 211, 50, 9, 0, 0});
    t.controls.push_back({IDC_TCO_FILTER_B4, Kind::Combo, QString(), 153, 221, 40, 40, 0, 0});
    return t;
}

// Called in the constructor's base initializer, so the template is registered before the base
// class receives its id.
int OutputResource() {
    ui::RegisterTemplateOnce(IDD_KARTE_QUAD_TC_OUTPUT, &OutputTemplate);
    return IDD_KARTE_QUAD_TC_OUTPUT;
}

// The row is not range-checked, so callers must pass a valid table row. The length is bounded by
// the array size because a text may fill its field without a terminating zero.
QString VisionText(int row) {
    const TvChannelRow& r = g_tvChannelTable[static_cast<size_t>(row)];
    return QString::fromLatin1(r.visionText, static_cast<qsizetype>(strnlen(r.visionText, sizeof r.visionText)));
}

QString StoredName(int output) {
    if (output == 0) return Record().Text(CardRecord::kOutputChannel);
    if (output == 1) return Record().Text(CardRecord::kOutputChannelB);
    return Stream().Text(OutputLabel(output));
}

}  // namespace

Karte_Quad_TC_Output::Karte_Quad_TC_Output() : cards::CardEditorPage(OutputResource()) {
    // Output 3 has no channel handler because it exists only as a follower, whose channel stays
    // disabled. Frequency edits matter only for the leaders 0 and 2, while levels are handled for
    // all four, since either side of a pair may be changed.
    for (int o : {0, 1, 2}) On(IDC_TCO_CHANNEL[o], ui::Notify::SelChange, [this, o] { OnChannelChosen(o); });
    for (int o : {0, 2}) On(IDC_TCO_FREQUENCY[o], ui::Notify::EditChange, [this, o] { OnFrequencyEdited(o); });
    for (int o = 0; o < 4; ++o) {
        On(IDC_TCO_LEVEL[o], ui::Notify::SelChange, [this, o] { OnLevelChosen(o); });
        On(IDC_TCO_SOUND_STANDARD[o], ui::Notify::Clicked, [this, o] { OpenSoundStandard(o); });
    }
}

bool Karte_Quad_TC_Output::OnInitDialog() {
    fourOutputs = true;
    channelFilter = false;
    const QStringList levels = tc::RfLevelLabels();
    for (int o = 0; o < 4; ++o) {
        // What the frequency reader reads ("855,2").
        ui::SetInputRules(*this, {{IDC_TCO_FREQUENCY[o], kDecimalFrequencyRule, kTvFrequencyChars}});
        ui::ComboBox& channel = Combo(IDC_TCO_CHANNEL[o]);
        // Rows labelled "----" are skipped, so list positions and table rows drift apart. The item
        // data keeps the real row for OnChannelChosen and SetPartner.
        for (int row = 0; row <= 100 && row < g_tvChannelCount; ++row) {
            const QString label = QString::fromLatin1(g_tvChannelTable[static_cast<size_t>(row)].label);
            if (label != QLatin1String("----")) channel.SetItemData(channel.AddString(label), row);
        }
        // Has to remain the last entry: ShowOutput, OnChannelChosen and SetPartner all find it as
        // GetCount() - 1.
        channel.SetItemData(channel.AddString(QStringLiteral("frei ")), kFreeEntry);
        FillTvNormCombo(Combo(IDC_TCO_NORM[o]));
        FillAudioModeCombo(Combo(IDC_TCO_AUDIO_MODE[o]));
        FillOutputLevelCombo(Combo(IDC_TCO_DEVIATION[o]), 1);
        FillOutputLevelCombo(Combo(IDC_TCO_DUAL_DEVIATION[o]), 1);
        for (const QString& l : levels) Combo(IDC_TCO_LEVEL[o]).AddString(l);
    }
    for (int id : {IDC_TCO_FILTER_A, IDC_TCO_FILTER_B2, IDC_TCO_FILTER_B4}) FillNoYesCombo(Combo(id));
    tc::ApplyOutputDefaults(Stream());
    return cards::CardEditorPage::OnInitDialog();
}

bool Karte_Quad_TC_Output::OnSetActive() {
    Refresh();
    return cards::CardEditorPage::OnSetActive();
}

// The base handler runs only after StoreEntries has succeeded; otherwise false is returned at
// once.
bool Karte_Quad_TC_Output::OnKillActive() { return StoreEntries() && cards::CardEditorPage::OnKillActive(); }

void Karte_Quad_TC_Output::Layout() {
    const int t = Type();
    channelFilter = tc::HasChannelFilter(t);
    fourOutputs = !tc::HasTwoOutputs(t);
    SetItemText(IDC_TCO_GROUP[0], fourOutputs ? QStringLiteral("Ausgang A1") : QStringLiteral("Ausgang A"));
    SetItemText(IDC_TCO_GROUP[1], fourOutputs ? QStringLiteral("Ausgang A2") : QStringLiteral("Ausgang B"));
    // The filter of the second output follows its own type set, whereas the other two follow
    // channelFilter.
    const bool filterB2 = cardtypes::tsproc::kTcFilterOnOutputB.Has(t);
    ShowItem(IDC_TCO_FILTER_B2, filterB2);
    ShowItem(IDC_TCO_FILTER_B2_LABEL, filterB2);
    ShowItem(IDC_TCO_FILTER_A, channelFilter);
    ShowItem(IDC_TCO_FILTER_A_LABEL, channelFilter);
    ShowItem(IDC_TCO_FILTER_B4, channelFilter && fourOutputs);
    ShowItem(IDC_TCO_FILTER_B4_LABEL, channelFilter && fourOutputs);
    for (int o = 2; o < 4; ++o) {
        for (int id : {IDC_TCO_GROUP[o], IDC_TCO_CHANNEL[o], IDC_TCO_FREQUENCY[o], IDC_TCO_NORM[o], IDC_TCO_AUDIO_MODE[o],
                       IDC_TCO_DEVIATION[o], IDC_TCO_DUAL_DEVIATION[o], IDC_TCO_LEVEL[o], IDC_TCO_ACTIVE[o],
                       IDC_TCO_SOUND_STANDARD[o], IDC_TCO_STATUS[o]})
            ShowItem(id, fourOutputs);
        // Eight rows: the seven captions and the MHz label.
        for (int row = 0; row < 8; ++row) ShowItem(LabelId(o, row), fourOutputs);
    }
}

void Karte_Quad_TC_Output::Refresh() {
    // Must come first, since both loops that follow take their output count from fourOutputs.
    Layout();
    for (int o = 0; o < (fourOutputs ? 4 : 2); ++o) ShowOutput(o);
    ShowOutputStatus();
}

void Karte_Quad_TC_Output::ShowOutput(int o) {
    const CardRecord& c = Record();
    const S& s = Stream();
    const int t = Type();
    const QString name = StoredName(o);
    ui::ComboBox& channel = Combo(IDC_TCO_CHANNEL[o]);
    const int entry = channel.FindStringExact(name);
    // A stored name that the list lacks falls back to the last entry, the free one.
    channel.SetCurSel(entry >= 0 ? entry : channel.GetCount() - 1);
    QString frequency;
    if (o < 2)
        frequency = FormatBcdFrequency(c.Bcd(o == 0 ? CardRecord::kOutputFrequency : CardRecord::kOutputFrequencyB), false);
    else
        FormatOutputFrequency(frequency, s.At(TcOutput(o) + O::kPictureCarrier), 0);
    SetItemText(IDC_TCO_FREQUENCY[o], frequency);
    const bool free = name == QLatin1String("frei");
    // A follower's channel and frequency come from its leader.
    const bool follower = fourOutputs && (o == 1 || o == 3);
    // The frequency can be typed only when no table channel is chosen; otherwise the channel
    // determines it.
    EnableItem(IDC_TCO_FREQUENCY[o], free && !follower);
    // Output 3 needs no such line: it is shown only on four-output cards, where its channel stays
    // disabled as the template set it.
    if (o == 1) EnableItem(IDC_TCO_CHANNEL[1], !fourOutputs);

    const size_t flagsAt = o == 0 ? CardRecord::kFlags : CardRecord::kFlagsB;
    // The bit is inverted against the list: with 0x40 set, entry 0 (no) is selected, otherwise
    // entry 1 (yes).
    if (o == 0) Combo(IDC_TCO_FILTER_A).SetCurSel((c.U8(flagsAt) & kNoFilter) ? 0 : 1);
    if (o == 1 && cardtypes::tsproc::kTcFilterOnOutputB.Has(t))
        Combo(IDC_TCO_FILTER_B2).SetCurSel((c.U8(flagsAt) & kNoFilter) ? 0 : 1);
    if (o == 2) Combo(IDC_TCO_FILTER_B4).SetCurSel((s.U16(S::OutputFlags(2)) & 4) ? 1 : 0);
    const bool active = o < 2 ? !(c.U8(flagsAt) & kOff) : (s.U16(S::OutputFlags(o)) & 1);
    CheckButton(IDC_TCO_ACTIVE[o], active ? 1 : 0);

    const size_t b = TcOutput(o);
    // A code a list lacks shows, and OK stores, what a new output gets.
    Combo(IDC_TCO_NORM[o]).SelectStored(s.U8(b + O::kNorm), 0);
    Combo(IDC_TCO_AUDIO_MODE[o]).SelectStored(s.U8(b + O::kAudioMode), tc::kNewAudioMode);
    // Deviation codes map to list entries by card type, so the default is translated in the same
    // way as the stored codes before they are compared with the list.
    const int newDeviation = tc::DeviationEntry(t, tc::kNewDeviation);
    Combo(IDC_TCO_DEVIATION[o]).SelectStored(tc::DeviationEntry(t, s.U8(b + O::kAudio1Deviation)), newDeviation);
    Combo(IDC_TCO_DUAL_DEVIATION[o]).SelectStored(tc::DeviationEntry(t, s.U8(b + O::kAudio2Deviation)), newDeviation);
    Combo(IDC_TCO_LEVEL[o]).SelectStored(tc::RfLevelEntry(c.U8(kLevelAt[o])), tc::RfLevelEntry(0));
}

void Karte_Quad_TC_Output::ShowOutputStatus() {
    const UnitStatusRecord& st = g_unitStatus[g_currentUnit];
    for (int o = 0; o < (fourOutputs ? 4 : 2); ++o) {
        // Outputs are numbered through the unit, four per slot: slot 2, output 1 gives k = 9. The
        // valid marks are 32-bit words, hence the offset 4 * k = 36, while the status values are
        // single bytes at k.
        const size_t k = static_cast<size_t>(4 * g_currentSlot + o);
        // Without a valid status the label is left as it is, not emptied.
        if (st.U32(UnitStatusRecord::kStatusValid + 4 * k) == 0) continue;
        // The mask removes bits 1 and 3 before the status is turned into text.
        ShowCardStatusText(st.U8(UnitStatusRecord::kInputStatus + k) & 0xF5, CLabel::Attach(*this, IDC_TCO_STATUS[o]));
    }
}

bool Karte_Quad_TC_Output::Store() {
    // Without created controls there is nothing to read, so the records stay as they are and the
    // store counts as successful.
    if (!IsPageCreated()) return true;
    // The first refusal ends the loop; outputs handled before it are already written to the
    // records.
    for (int o = 0; o < (fourOutputs ? 4 : 2); ++o)
        if (!StoreOutput(o)) return false;
    return true;
}

// Checks a leader through its partner's frequency. Followers, two-output cards and leaders with a
// disabled frequency field pass at once, the last because their value comes from the channel
// table.
bool Karte_Quad_TC_Output::PartnerAccepted(int o) {
    if (!fourOutputs || (o != 0 && o != 2) || !Item(IDC_TCO_FREQUENCY[o])->IsEnabled()) return true;
    // A leader still showing the program's own text (a new card's "000,0")
    // is not refused for the partner derived from it: both are stored as read.
    if (ShowsProgramText(this, IDC_TCO_FREQUENCY[o])) return true;
    // The same function fills the partner in SetPartner, so equal texts show that the partner was
    // derived from this leader.
    const QString partner = tc::PartnerFrequencyText(Record(), GetItemText(IDC_TCO_FREQUENCY[o]));
    // A partner that does not show what the leader derives was not derived from it.
    if (GetItemText(IDC_TCO_FREQUENCY[o + 1]) != partner) return true;
    // The partners of a four-output card keep no band: stored as typed, as
    // far as their four digits hold them.
    if (ReadTvFrequency(partner)) return true;
    // The leader's range: its partner lies one channel spacing above it.
    const double high = 999.9 - ChannelSpacingAt(9999) / 10.0;
    // The refusal points to the leader's field, since the follower's own field is disabled. With a
    // spacing of 80 tenths, for example, the limit shown would be 999.9 - 8.0 = 991,9 MHz.
    return RefuseFrequency(FrequencyField::BoxedOutput(this, IDC_TCO_FREQUENCY[o], IDC_TCO_GROUP[o]),
                           QStringLiteral("Gültige Eingaben: 0,0 bis %1 MHz").arg(CommaDecimalText(high, 1)));
}

bool Karte_Quad_TC_Output::StoreOutput(int o) {
    if (!PartnerAccepted(o)) return false;
    CardRecord& c = Record();
    S& s = Stream();
    const int t = Type();
    const bool active = IsButtonChecked(IDC_TCO_ACTIVE[o]);
    const FrequencyField field = FrequencyField::BoxedOutput(this, IDC_TCO_FREQUENCY[o], IDC_TCO_GROUP[o]);
    // The program's own text (a new card's "000,0") is stored as read, and
    // so is a disabled field's.
    if (o < 2 && checkFrequencies && active && !KeepsStoredValue(this, IDC_TCO_FREQUENCY[o])) {
        // The value is in tenths of a MHz, so 470 and 8700 are 47,0 and 870,0 MHz, both still
        // accepted. Inactive outputs skip this range check.
        const Typed<uint16_t> tenths = ReadTvFrequency(GetItemText(IDC_TCO_FREQUENCY[o]));
        if (!tenths || *tenths < 470 || *tenths > 8700) return RefuseFrequency(field, QStringLiteral("Gültige Eingaben: 47,0 bis 870,0 MHz"));
    }
    const size_t b = TcOutput(o);
    // A text that cannot be converted ends the store here, before this output's name, flags and
    // audio settings are touched.
    if (!FrequencyTextToBcd(field, o == 0   ? c.At(CardRecord::kOutputFrequency + 1)
                                   : o == 1 ? c.At(CardRecord::kOutputFrequencyB + 1)
                                            : s.At(b + O::kPictureCarrier + 1),
                            0))
        return false;
    // The channel list's selection is not read while storing. This call receives no frequency
    // either, so the new one must already be in the record.
    UpdateOutputChannelName(g_currentUnit, g_currentSlot, o, 0);

    // The filter that governs this output's row.
    int filter = 0;
    if (channelFilter) {
        // On four-output cards each pair shares one filter: A for outputs 0 and 1, B4 for 2 and 3.
        // On two-output cards the second output has its own list.
        if (o == 0 || (o == 1 && fourOutputs)) filter = Combo(IDC_TCO_FILTER_A).GetCurSel();
        else if (o == 1) filter = Combo(IDC_TCO_FILTER_B2).GetCurSel();
        else filter = Combo(IDC_TCO_FILTER_B4).GetCurSel();
        // A list without a selection returns -1, which counts as no filter.
        filter = filter > 0 ? 1 : 0;
    }
    if (o < 2) {
        // Bits 0-3 hold the SAT-input choice on five-slot and twin units.
        const size_t at = o == 0 ? CardRecord::kFlags : CardRecord::kFlagsB;
        // The upper four bits are rebuilt from the controls. With 0x03 in the low bits, filter off
        // and output inactive, the byte becomes 0x03 + 0x40 + 0x10 = 0x53.
        uint8_t flags = c.U8(at) & 0x0F;
        // Cards without a channel filter leave this bit clear, so it does not tell them apart from
        // cards whose filter is on.
        if (channelFilter && !filter) flags |= kNoFilter;
        if (!active) flags |= kOff;
        c.SetU8(at, flags);
    }
    // Bits 0 to 6 are cleared and only 0 and 2 are set again; the upper nine bits survive. The
    // word is also written for outputs 0 and 1, though ShowOutput reads their state from the card
    // record's flags.
    uint16_t word = s.U16(S::OutputFlags(o)) & 0xFF80;
    if (channelFilter && filter) word |= 4;
    if (active) word |= 1;
    s.SetU16(S::OutputFlags(o), word);

    // The list position itself is the stored code, so the order of the entries must not change.
    // Without a selection the old code stays.
    if (int i = Combo(IDC_TCO_NORM[o]).GetCurSel(); i >= 0) s.SetU8(b + O::kNorm, static_cast<uint8_t>(i));
    if (int i = Combo(IDC_TCO_AUDIO_MODE[o]).GetCurSel(); i >= 0) s.SetU8(b + O::kAudioMode, static_cast<uint8_t>(i));
    // Deviations go through a type-dependent translation, and a position without a code leaves the
    // record unchanged.
    if (auto code = tc::DeviationCode(t, Combo(IDC_TCO_DEVIATION[o]).GetCurSel())) s.SetU8(b + O::kAudio1Deviation, *code);
    if (auto code = tc::DeviationCode(t, Combo(IDC_TCO_DUAL_DEVIATION[o]).GetCurSel()))
        s.SetU8(b + O::kAudio2Deviation, *code);
    if (int i = Combo(IDC_TCO_LEVEL[o]).GetCurSel(); i >= 0) c.SetU8(kLevelAt[o], static_cast<uint8_t>(i));
    return true;
}

void Karte_Quad_TC_Output::OnChannelChosen(int o) {
    ui::ComboBox& channel = Combo(IDC_TCO_CHANNEL[o]);
    const int sel = channel.GetCurSel();
    // No selection at all is treated like the free entry, so the frequency field becomes editable.
    const bool free = sel < 0 || sel == channel.GetCount() - 1;
    if (!free) {
        const int row = static_cast<int>(channel.GetItemData(sel));
        // Replaces the frequency with the channel's table value. Choosing the free entry keeps the
        // previous text as a starting point for typing.
        if (row >= 0) ui::SetAnswerText(*this, IDC_TCO_FREQUENCY[o], VisionText(row));
    }
    EnableItem(IDC_TCO_FREQUENCY[o], free);
    if (fourOutputs && (o == 0 || o == 2)) SetPartner(o);
}

void Karte_Quad_TC_Output::OnFrequencyEdited(int o) {
    // The guard ignores edit notifications that arrive before the page is fully created, when the
    // partner's controls may not be usable yet.
    if (fourOutputs && IsPageCreated()) SetPartner(o);
}

// Expects a leader, 0 or 2, because it writes to output o + 1. It updates both the partner's
// frequency text and its channel selection.
void Karte_Quad_TC_Output::SetPartner(int o) {
    const QString text = tc::PartnerFrequencyText(Record(), GetItemText(IDC_TCO_FREQUENCY[o]));
    // Derived from the user's entry: the store checks it as typed.
    ui::SetAnswerText(*this, IDC_TCO_FREQUENCY[o + 1], text);
    const int row = tc::ChannelRowOfVisionText(text);
    ui::ComboBox& partner = Combo(IDC_TCO_CHANNEL[o + 1]);
    // The free entry is selected first and remains if the derived frequency belongs to no listed
    // channel. The search leaves this last entry out.
    partner.SetCurSel(partner.GetCount() - 1);
    for (int i = 0; i < partner.GetCount() - 1; ++i)
        if (partner.GetItemData(i) == row) {
            partner.SetCurSel(i);
            break;
        }
}

void Karte_Quad_TC_Output::OnLevelChosen(int o) {
    // Outputs A and B of the two-output cards are no pair.
    if (!fourOutputs) return;
    // Flipping the lowest bit gives the other half of the pair: 0 and 1, 2 and 3.
    const int p = o ^ 1;
    ui::ComboBox& partner = Combo(IDC_TCO_LEVEL[p]);
    const int changed = Combo(IDC_TCO_LEVEL[o]).GetCurSel();
    // Without a selection on both sides there is no difference to limit.
    if (changed < 0 || partner.GetCurSel() < 0) return;
    const int level = tc::AdjustedPartnerLevel(changed, partner.GetCurSel());
    if (level == partner.GetCurSel()) return;
    // The flag is tested first, so once it is cleared no message box opens.
    if (g_tcLevelPairNotice &&
        ui::MessageBox(this,
                       QStringLiteral("Die max. Differenz der HF-Pegel innerhalb\neines Kanalpaares beträgt 2 dB!\n\n"
                                      "Der HF-Pegel für Ausgang ") +
                           tc::OutputName(Type(), p) + QStringLiteral(" wird angepasst!\n\nWeitere Hinweise unterdrücken?"),
                       QStringLiteral("Information"), ui::MB_YESNO | ui::MB_ICONINFORMATION) == ui::IDYES)
        g_tcLevelPairNotice = false;
    // Reached whatever the answer was, since the question concerns only further messages, not the
    // adjustment.
    partner.SetCurSel(level);
}

void Karte_Quad_TC_Output::OpenSoundStandard(int o) {
    TonNormConfig dlg(this);
    dlg.m_output = o;
    dlg.m_title = QStringLiteral("Einstellung der Tonnorm für Ausgang ") + tc::OutputName(Type(), o);
    // The result is ignored: this page neither reloads nor stores anything after the dialog
    // closes.
    dlg.DoModal();
}
