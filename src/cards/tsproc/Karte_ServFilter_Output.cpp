/*
 * Edits channel, frequency, filter, modulation and rate of the card's two outputs, either as COFDM
 * or as QAM depending on the card type. Both kinds use the same record bytes with different
 * meanings, so the type test must give the same answer when combos are filled, shown and stored.
 * RefreshOutput and StoreOutput handle one output each and reach its bytes through FieldsOf.
 * Storing runs in a fixed order, frequency first and symbol rate near the end, and a refused entry
 * ends it there.
 */
#include "cards/tsproc/Karte_ServFilter_Output.h"

#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/routers/RouterOutputPages.h"
#include "cards/routers/TsCardStatus.h"
#include "cards/routers/TsInputFunctions.h"
#include "cards/tsproc/ServFilterOutputRules.h"
#include "model/OutputChannels.h"
#include "model/TypedNumber.h"
#include "model/ValueText.h"
#include "model/typerules/TsProcessing.h"
#include "planning/CardEditorSupport.h"
#include "planning/Pegelanpassung.h"
#include "platform/ui/Controls.h"

namespace servfilter {

namespace tr = cardtypes::tsproc;

namespace {

using namespace routers;

// Off and no-filter are negative flags: a byte with none of the three bits set is an output that
// is on, filtered and not inverted.
constexpr uint8_t kOff = 0x10, kInverted = 0x20, kNoFilter = 0x40;

// The ASI controls of the shared resource, which these cards do not have.
constexpr int kAsiControls[] = {1752, 1753, 1754, 1755, 1756, 1757, 1758, 1759, 1760, 1761, 1230, 1232, 1922,
                                1923, 1924, 1925, 1926, 1927, 1928, 1929, 1930, 1931, 1932, 1933, 1768, 1786};

// Offsets of one output's bytes in the card record, so that the code for A and B can be shared.
struct Fields {
    TextField channel;
    size_t frequency, flags, param1, param2;
};
// The second parameter lies one byte into the symbol rate field, so COFDM settings and a QAM
// symbol rate overlap and cannot both be kept.
Fields FieldsOf(int o) {
    return o == 0 ? Fields{CardRecord::kOutputChannel, CardRecord::kOutputFrequency, CardRecord::kFlags,
                           CardRecord::kOutputModulation, CardRecord::kOutputSymbolRate + 1}
                  : Fields{CardRecord::kOutputChannelB, CardRecord::kOutputFrequencyB, CardRecord::kFlagsB,
                           CardRecord::kOutputModulationB, CardRecord::kOutputSymbolRateB + 1};
}

CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }
int Type() { return Rec().U8(CardRecord::kCardType); }

}  // namespace

Karte_ServFilter_Output::Karte_ServFilter_Output() : OutputPage(OutputPageResource(IDD_SF_OUTPUT)) {
    for (int o = 0; o < 2; ++o) {
        On(IDC_OUT_CHANNEL[o], ui::Notify::SelChange, [this, o] {
            ui::ComboBox& c = Combo(IDC_OUT_CHANNEL[o]);
            const int sel = c.GetCurSel();
            // Without a selection there is no row to look up, so the frequency stays untouched.
            if (sel < 0) return;
            // The last entry stands for a freely typed frequency: in a list of 40 entries that is
            // index 39. Any other entry fills in its channel's centre frequency and locks the
            // field.
            const bool free = sel == c.GetCount() - 1;
            if (!free) ui::SetAnswerText(*this, IDC_OUT_FREQUENCY[o], CentreTextOfRow(ChannelEntryRow(c, sel)));
            EnableItem(IDC_OUT_FREQUENCY[o], free);
        });
        On(IDC_OUT_LEVELS[o], ui::Notify::Clicked, [this] {
            Pegelanpassung levels(this);
            levels.DoModal();
        });
    }
    On(IDC_TS_ERROR_INFO, ui::Notify::Clicked, [this] { ShowCardErrorInfo(this, g_currentUnit, g_currentSlot, 1); });
}

bool Karte_ServFilter_Output::Cofdm() const { return tr::kSfCofdmOutputs.Has(Type()); }
bool Karte_ServFilter_Output::HasChannelFilter() const { return tr::kSfOutputChannelFilter.Has(Type()); }

bool Karte_ServFilter_Output::OnInitDialog() {
    for (int o = 0; o < 2; ++o) {
        ui::SetInputRules(*this, {{IDC_OUT_FREQUENCY[o], kDecimalFrequencyRule}, {IDC_OUT_SYMBOL_RATE[o], kCommaValueRule}});
        // The selection handler and RefreshOutput both rely on the free entry being last in this
        // list, so nothing may be appended after it.
        FillOutputChannelCombo(0, 100, o, Combo(IDC_OUT_CHANNEL[o]), 1, 0);
        FillNoYesCombo(Combo(IDC_OUT_FILTER[o]));
        FillModulationCombo(Combo(IDC_OUT_MODULATION[o]));
        // Only the combos of the card's own kind are filled; those of the other kind stay unfilled
        // and are hidden by RefreshOutput.
        if (Cofdm()) {
            FillBandwidthCombo(Combo(IDC_SFO_BANDWIDTH[o]), 0, 1);
            FillGuardIntervalCombo(Combo(IDC_SFO_GUARD[o]));
            FillCodeRateCombo(Combo(IDC_SFO_FEC[o]), 0);
        } else {
            FillSymbolRatePresets(Combo(IDC_OUT_SYMBOL_RATE[o]), 0);
        }
    }
    return OutputPage::OnInitDialog();
}

bool Karte_ServFilter_Output::OnSetActive() {
    Refresh();
    return OutputPage::OnSetActive();
}

// When the entries are refused, the base class is not called and the page reports that it cannot
// be left.
bool Karte_ServFilter_Output::OnKillActive() { return StoreEntries() && OutputPage::OnKillActive(); }

void Karte_ServFilter_Output::Refresh() {
    RefreshOutput(0);
    RefreshOutput(1);
    for (int id : kAsiControls) ShowItem(id, false);
}

void Karte_ServFilter_Output::RefreshOutput(int o) {
    const CardRecord& c = Rec();
    const Fields f = FieldsOf(o);
    ui::ComboBox& channel = Combo(IDC_OUT_CHANNEL[o]);
    const QString name = c.Text(f.channel);
    const int sel = channel.FindStringExact(name);
    // A stored name that is not in the list selects the last entry.
    channel.SetCurSel(sel >= 0 ? sel : channel.GetCount() - 1);
    const uint8_t flags = c.U8(f.flags);
    CheckButton(IDC_OUT_ACTIVE[o], !(flags & kOff));
    EnableItem(IDC_OUT_FREQUENCY[o], name == QLatin1String("frei"));
    SetItemText(IDC_OUT_FREQUENCY[o], FormatBcdFrequency(c.Bcd(f.frequency), false));

    const bool filter = HasChannelFilter();
    // Index 1 is yes and index 0 is no, the reverse of the stored bit; a type without the filter
    // shows no.
    Combo(IDC_OUT_FILTER[o]).SetCurSel(filter && !(flags & kNoFilter) ? 1 : 0);
    ShowItem(IDC_OUT_FILTER[o], filter);
    ShowItem(IDC_SFO_FILTER_LABEL[o], filter);

    const bool cofdm = Cofdm();
    for (int id : {IDC_SFO_BANDWIDTH[o], IDC_SFO_MODE_TEXT[o], IDC_SFO_GUARD_LABEL[o], IDC_SFO_GUARD[o],
                   IDC_SFO_FEC_LABEL[o], IDC_SFO_FEC[o]})
        ShowItem(id, cofdm);
    for (int id : {IDC_OUT_SYMBOL_RATE[o], IDC_SFO_SPECTRUM_LABEL[o], IDC_OUT_NORMAL[o], IDC_OUT_INVERTED[o]})
        ShowItem(id, !cofdm);
    if (cofdm) {
        SetItemText(IDC_SFO_RATE_LABEL[o], QStringLiteral("Bandbreite:"));
        SetItemText(IDC_SFO_RATE_UNIT[o], QStringLiteral("MHz"));
        // Modulation, bandwidth, guard interval and code rate are packed together in the two
        // parameter bytes, so they are decoded in one step.
        const CofdmChoice choice = DecodeCofdm(c.U8(f.param1), c.U8(f.param2));
        Combo(IDC_OUT_MODULATION[o]).SetCurSel(choice.modulation);
        Combo(IDC_SFO_BANDWIDTH[o]).SetCurSel(choice.bandwidth);
        Combo(IDC_SFO_GUARD[o]).SetCurSel(choice.guard);
        Combo(IDC_SFO_FEC[o]).SetCurSel(choice.fec);
        // What follows reads the same bytes as a QAM modulation and symbol rate, which would be
        // wrong for a COFDM output.
        return;
    }
    SetItemText(IDC_SFO_RATE_LABEL[o], QStringLiteral("Symbolrate:"));
    SetItemText(IDC_SFO_RATE_UNIT[o], QStringLiteral("MS/s"));
    ui::ComboBox& modulation = Combo(IDC_OUT_MODULATION[o]);
    modulation.SetCurSel(QamModulationIndex(c.U8(f.param1), modulation.GetCount()));
    SelectSymbolRateCombo(Combo(IDC_OUT_SYMBOL_RATE[o]), o);
    CheckRadioButton(IDC_OUT_NORMAL[o], IDC_OUT_INVERTED[o], flags & kInverted ? IDC_OUT_INVERTED[o] : IDC_OUT_NORMAL[o]);
}

bool Karte_ServFilter_Output::Store() {
    // A refused symbol rate has shown its message and leaves the outputs
    // after it unstored; once the editor is open it also keeps the page.
    if (!StoreOutput(0) || !StoreOutput(1)) return !firstDisplay;
    return true;
}

bool Karte_ServFilter_Output::StoreOutput(int o) {
    CardRecord& c = Rec();
    const Fields f = FieldsOf(o);
    // The frequency goes straight into the record, one byte into its field. A refusal returns
    // before this output's name, flags or modulation are touched.
    if (!FrequencyTextToBcd(FrequencyField::StreamOutput(this, IDC_OUT_FREQUENCY[o], o), c.At(f.frequency + 1), 0)) return false;
    UpdateOutputChannelName(g_currentUnit, g_currentSlot, o, 1);
    // Keeps the low four bits and rebuilds the rest from the controls. Example: 0x73 starts as
    // 0x03, filter set to no makes it 0x43, and an unticked active box 0x53.
    uint8_t flags = c.U8(f.flags) & 0x0F;
    // A type without a channel filter shows none and leaves the bit as it
    // stands: its value rules keep the filter off (RecordParts.h).
    if (HasChannelFilter() ? Combo(IDC_OUT_FILTER[o]).GetCurSel() == 0 : (c.U8(f.flags) & kNoFilter) != 0) flags |= kNoFilter;
    if (!IsButtonChecked(IDC_OUT_ACTIVE[o])) flags |= kOff;
    c.SetU8(f.flags, flags);
    // An output that is on has its package's default name before its rate
    // is checked: the first OK checks the rate as the named output every
    // later OK finds.
    if (!(flags & kOff)) SetDefaultTransponderName(o == 0 ? CardRecord::kName : CardRecord::kNameB, g_currentUnit, g_currentSlot, o);

    if (Cofdm()) {
        // EncodeCofdm receives the old bytes and changes them in place; the record gets them only
        // afterwards.
        uint8_t p1 = c.U8(f.param1), p2 = c.U8(f.param2);
        EncodeCofdm({Combo(IDC_OUT_MODULATION[o]).GetCurSel(), Combo(IDC_SFO_BANDWIDTH[o]).GetCurSel(),
                     Combo(IDC_SFO_GUARD[o]).GetCurSel(), Combo(IDC_SFO_FEC[o]).GetCurSel()},
                    p1, p2);
        c.SetU8(f.param1, p1);
        c.SetU8(f.param2, p2);
        return true;
    }
    c.SetU8(f.param1, QamParameterByte(c.U8(f.param1), Combo(IDC_OUT_MODULATION[o]).GetCurSel(), 0));
    if (!StoreOutputSymbolRate(Combo(IDC_OUT_SYMBOL_RATE[o]), o)) return false;
    // The inverted bit was cleared with the upper flags and comes back only here, so 0x43 becomes
    // 0x63; a COFDM output never reaches this line and keeps it clear.
    if (IsButtonChecked(IDC_OUT_INVERTED[o])) c.SetU8(f.flags, static_cast<uint8_t>(c.U8(f.flags) | kInverted));
    return true;
}

// Answers false before the dialog exists, without touching the control.
bool Karte_ServFilter_Output::RateTyped(int output) const {
    return IsPageCreated() && !ShowsProgramText(this, IDC_OUT_SYMBOL_RATE[output]);
}

// Reloads only the rate combo from the record and leaves the other entries as they are. COFDM
// types are skipped because their rate combo is hidden and was never filled.
void Karte_ServFilter_Output::ShowStoredRate(int output) {
    if (IsPageCreated() && !Cofdm()) SelectSymbolRateCombo(Combo(IDC_OUT_SYMBOL_RATE[output]), output);
}

std::unique_ptr<OutputPage> MakeOutputPage() { return std::make_unique<Karte_ServFilter_Output>(); }

}  // namespace servfilter
