#include "cards/tsproc/Karte_Quad_SF_Output.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/routers/RouterOutputPages.h"
#include "cards/routers/TsCardStatus.h"
#include "cards/routers/TsInputFunctions.h"
#include "cards/tsproc/ServFilterOutputRules.h"
#include "model/Bcd.h"
#include "model/CardTypeSettings.h"
#include "model/CardValueChecks.h"
#include "model/TypedFrequency.h"
#include "model/OutputChannels.h"
#include "model/TypedNumber.h"
#include "model/ValueText.h"
#include "model/typerules/TsProcessing.h"
#include "planning/CardEditorSupport.h"
#include "planning/Pegel_Tilt.h"
#include "planning/Pegelanpassung.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"

namespace servfilter {

namespace tr = cardtypes::tsproc;

namespace {

using S = CardStreamRecord;

constexpr uint8_t kOff = 0x10, kInverted = 0x20, kNoFilter = 0x40;

// The controls of the B outputs that two-output cards hide.
constexpr int kBControls[] = {2008, 2009, 1230, 1232, 1236, 1237, 1234, 1235, 1238, 1239, 1231, 1233, 1240, 1241,
                              2012, 2013, 1635, 1637, 2006, 2011, 2088, 1243, 2089, IDC_QSO_FILTER_B, 2094,
                              2084, 2085, 2086, 2087, 2090, 2091, 2092, 2093, 2000, 2001, 2002, 2003};
constexpr int kRasterA[] = {IDC_QSO_RASTER_A, 2100, 2101};
constexpr int kRasterB[] = {2088, IDC_QSO_RASTER_B, 2089};
constexpr int kFilterControls[] = {IDC_QSO_FILTER_A, IDC_QSO_FILTER_B, 1629, 2094};
// The captions of the outputs ("Ausgang A1" ... or "Ausgang A", "Ausgang B").
constexpr int kOutputLabel[] = {2082, 2083, 2008, 2009};

CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }
S& Stream() { return CardStream(g_currentUnit, g_currentSlot); }
int Type() { return Rec().U8(CardRecord::kCardType); }
bool Alternative() { return (g_extendedFunctions & kExtAlternativeOutputParams) != 0; }

bool NoFilterControls(int type) { return tr::kQuadNoFilterControls.Has(type); }
bool FilterOnA(int type) { return tr::kQuadFilterOnA.Has(type); }
bool FilterOnB(int type) { return tr::kQuadFilterOnB.Has(type); }

// Where an output keeps its fields: A1 and A2 in the card record, B1 and B2
// in the stream record's output tuning entries 2 and 3.
struct Fields {
    bool stream;
    TextField channel;
    size_t frequency, rate, param, flags;   // flags: only the A outputs
    size_t word;                            // output word in the stream record
};
Fields FieldsOf(int k) {
    switch (k) {
    case 0:
        return {false, CardRecord::kOutputChannel, CardRecord::kOutputFrequency, CardRecord::kOutputSymbolRate,
                CardRecord::kOutputModulation, CardRecord::kFlags, S::OutputFlags(0)};
    case 1:
        return {false, CardRecord::kOutputChannelB, CardRecord::kOutputFrequencyB, CardRecord::kOutputSymbolRateB,
                CardRecord::kOutputModulationB, CardRecord::kFlagsB, S::OutputFlags(1)};
    default:
        return {true, TextField{static_cast<uint32_t>(S::OutputPrograms(k)), 5}, S::OutputTuning(k),
                S::OutputTuning(k) + 2, S::OutputTuning(k) + 4, 0, S::OutputFlags(k)};
    }
}
uint8_t* Byte(const Fields& f, size_t offset) { return f.stream ? Stream().At(offset) : Rec().At(offset); }

}  // namespace

Karte_Quad_SF_Output::Karte_Quad_SF_Output() : OutputPage(routers::OutputPageResource(IDD_QUAD_SF_OUTPUT)) {
    for (int k = 0; k < 4; ++k) {
        On(IDC_QSO_LEVELS[k], ui::Notify::Clicked, [this] {
            if (tr::kQuadLevelAdjustment.Has(Type())) {
                Pegelanpassung levels(this);
                levels.DoModal();
            } else {
                Pegel_Tilt levels(this);
                levels.DoModal();
            }
        });
    }
    for (int k : {0, 2}) {
        On(IDC_QSO_CHANNEL[k], ui::Notify::SelChange, [this, k] { ChannelChosen(k); });
        On(IDC_QSO_FREQUENCY[k], ui::Notify::EditChange, [this, k] {
            if (!quiet_) FollowFrom(k);
        });
    }
    On(IDC_QSO_RASTER_A, ui::Notify::SelChange, [this] { FollowFrom(0); });
    On(IDC_QSO_RASTER_B, ui::Notify::SelChange, [this] { FollowFrom(2); });
    On(routers::IDC_TS_ERROR_INFO, ui::Notify::Clicked,
       [this] { routers::ShowCardErrorInfo(this, g_currentUnit, g_currentSlot, 1); });
}

bool Karte_Quad_SF_Output::FourOutputs() const { return !tr::kQuadTwoOutputs.Has(Type()); }

bool Karte_Quad_SF_Output::OnInitDialog() {
    for (int k = 0; k < 4; ++k) {
        FillOutputChannelCombo(0, 100, k % 2, Combo(IDC_QSO_CHANNEL[k]), 1, 0);
        FillModulationCombo(Combo(IDC_QSO_MODULATION[k]));
        FillSymbolRatePresets(Combo(IDC_QSO_SYMBOL_RATE[k]), Alternative() ? 1 : 0);
        ui::SetInputRules(*this, {{IDC_QSO_FREQUENCY[k], kDecimalFrequencyRule}, {IDC_QSO_SYMBOL_RATE[k], kCommaValueRule}});
    }
    FillChannelSpacingCombo(Combo(IDC_QSO_RASTER_A));
    FillChannelSpacingCombo(Combo(IDC_QSO_RASTER_B));
    FillNoYesCombo(Combo(IDC_QSO_FILTER_A));
    FillNoYesCombo(Combo(IDC_QSO_FILTER_B));
    if (NoFilterControls(Type()))
        for (int id : kFilterControls) ShowItem(id, false);
    ShowItem(1632, false);
    ShowItem(2095, false);
    return OutputPage::OnInitDialog();
}

bool Karte_Quad_SF_Output::OnSetActive() {
    Refresh();
    return OutputPage::OnSetActive();
}

bool Karte_Quad_SF_Output::OnKillActive() { return StoreEntries() && OutputPage::OnKillActive(); }

void Karte_Quad_SF_Output::Layout() {
    const bool oneRow = tr::kQuadOutputsInOneRow.Has(Type());
    SetItemText(2008, oneRow ? QStringLiteral("Ausgang A3") : QStringLiteral("Ausgang B1"));
    SetItemText(2009, oneRow ? QStringLiteral("Ausgang A4") : QStringLiteral("Ausgang B2"));
    for (int id : kRasterA) ShowItem(id, !oneRow);
    for (int id : kRasterB) ShowItem(id, !oneRow);
    EnableItem(IDC_QSO_CHANNEL[2], !oneRow);

    const bool four = FourOutputs();
    SetItemText(2082, four ? QStringLiteral("Ausgang A1") : QStringLiteral("Ausgang A"));
    SetItemText(2083, four ? QStringLiteral("Ausgang A2") : QStringLiteral("Ausgang B"));
    SetItemText(2100, four ? QStringLiteral("Kanalraster A:") : QStringLiteral("Kanalraster:"));
    SetItemText(1629, four ? QStringLiteral("Kanalfilter A:") : QStringLiteral("Kanalfilter:"));
    if (!four)
        for (int id : kBControls) ShowItem(id, false);
    EnableItem(IDC_QSO_CHANNEL[0], four);
    EnableItem(IDC_QSO_CHANNEL[1], false);
    EnableItem(IDC_QSO_CHANNEL[3], false);
}

void Karte_Quad_SF_Output::Refresh() {
    const bool was = std::exchange(quiet_, true);
    Layout();
    RefreshOutput(0);
    RefreshOutput(1);
    Combo(IDC_QSO_RASTER_A).SetCurSel(GetChannelSpacingCode(kSpacingChannelsAB));
    if (FilterOnA(Type())) Combo(IDC_QSO_FILTER_A).SetCurSel(Rec().U8(CardRecord::kFlags) & kNoFilter ? 0 : 1);
    if (FourOutputs()) {
        RefreshOutput(2);
        RefreshOutput(3);
        Combo(IDC_QSO_RASTER_B).SetCurSel(GetChannelSpacingCode(kSpacingOutputs34));
        if (FilterOnB(Type())) Combo(IDC_QSO_FILTER_B).SetCurSel(Stream().U16(S::OutputFlags(2)) & 4 ? 1 : 0);
    }
    quiet_ = was;
}

void Karte_Quad_SF_Output::RefreshOutput(int k) {
    const Fields f = FieldsOf(k);
    const QString name = f.stream ? Stream().Text(f.channel) : Rec().Text(f.channel);
    ui::ComboBox& channel = Combo(IDC_QSO_CHANNEL[k]);
    const int sel = channel.FindStringExact(name);
    channel.SetCurSel(sel >= 0 ? sel : channel.GetCount() - 1);

    // A card never programmed (no symbol rate) shows 64 QAM.
    const uint8_t* rate = Byte(f, f.rate);
    const bool unset = f.stream ? (rate[0] == 0 && rate[1] == 0) : rate[1] == 0;
    ui::ComboBox& modulation = Combo(IDC_QSO_MODULATION[k]);
    modulation.SetCurSel(unset ? 3 : QamModulationIndex(*Byte(f, f.param), modulation.GetCount()));

    QString text;
    if (f.stream)
        FormatOutputFrequency(text, Byte(f, f.frequency), 0);
    else
        text = FormatBcdFrequency(Rec().Bcd(f.frequency), false);
    SetItemText(IDC_QSO_FREQUENCY[k], text);
    OpenFrequencyIfFree(k, name == QLatin1String("frei"));
    SelectSymbolRateCombo(Combo(IDC_QSO_SYMBOL_RATE[k]), k);

    bool inverted, active;
    if (f.stream) {
        const uint16_t word = Stream().U16(f.word);
        inverted = word & 2;
        active = word & 1;
    } else {
        const uint8_t flags = Rec().U8(f.flags);
        inverted = flags & kInverted;
        active = !(flags & kOff);
    }
    CheckRadioButton(IDC_QSO_NORMAL[k], IDC_QSO_INVERTED[k], inverted ? IDC_QSO_INVERTED[k] : IDC_QSO_NORMAL[k]);
    CheckButton(IDC_QSO_ACTIVE[k], active);
}

bool Karte_Quad_SF_Output::Store() {
    bool stopped = false;
    for (int k = 0; k < (FourOutputs() ? 4 : 2); ++k) {
        if (!StoreOutput(k, stopped)) return false;
        if (stopped) break;
    }
    return true;
}

Karte_Quad_SF_Output::Range Karte_Quad_SF_Output::OwnRange(int k) const {
    // Only type 152 keeps its active outputs in the band, once the editor's
    // set-up is done; every other output takes what its four digits hold.
    if (k < 2 && tr::kQuadChecksOutputFrequency.Has(Type()) && firstDisplay && IsButtonChecked(IDC_QSO_ACTIVE[k]))
        return {47.0, 870.0};
    return {0.0, 999.9};
}

int Karte_Quad_SF_Output::LeaderOf(int k) const {
    if (k == 1 || k == 3) return k - 1;
    return k == 2 && tr::kQuadOutputsInOneRow.Has(Type()) ? 1 : -1;
}

bool Karte_Quad_SF_Output::FrequencyAccepted(int k) {
    // The program's own text (a new card's "000,0") is stored as read. A
    // partner derived in answer to the user (a raster, a leader) is checked
    // even where its field is disabled: it stands for no stored value.
    if (ShowsProgramText(this, IDC_QSO_FREQUENCY[k])) return true;
    const Range own = OwnRange(k);
    const Typed<uint16_t> tenths = ReadTvFrequency(GetItemText(IDC_QSO_FREQUENCY[k]));
    if (tenths && *tenths >= own.low * 10 - 0.5 && *tenths <= own.high * 10 + 0.5) return FollowsNamedA(k, *tenths, own);
    const int leader = LeaderOf(k);
    if (leader < 0 || Item(IDC_QSO_FREQUENCY[k])->IsEnabled()) {
        // Beside a named A1 the refusal names the range that stays there.
        if (!FollowsNamedA(k, std::nullopt, own)) return false;
        // Without a band to keep, the field's reader refuses what its four
        // digits cannot hold as the output is stored.
        if (own.low <= 0.0) return true;
        return RefuseFrequency(FrequencyField::BoxedOutput(this, IDC_QSO_FREQUENCY[k], kOutputLabel[k]),
                               QStringLiteral("Gültige Eingaben: 47,0 bis 870,0 MHz"));
    }
    // A greyed partner (its channel named) cannot be typed in: it took its
    // text from the output before it, which is refused instead, with the
    // range that keeps both, and the message names the output that left
    // its range (the band, or what its four digits hold).
    const double shift = FrequencyOfText(GetItemText(IDC_QSO_FREQUENCY[k])) -
                         FrequencyOfText(GetItemText(IDC_QSO_FREQUENCY[leader]));
    const Range lead = OwnRange(leader);
    FrequencyField field = FrequencyField::BoxedOutput(this, IDC_QSO_FREQUENCY[leader], kOutputLabel[leader]);
    field.heading = QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig: %1 läge außerhalb von %2 bis %3 MHz!")
                        .arg(GetItemText(kOutputLabel[k]), CommaDecimalText(own.low, 1), CommaDecimalText(own.high, 1));
    return RefuseFrequency(field, QStringLiteral("Gültige Eingaben: %1 bis %2 MHz")
                                      .arg(CommaDecimalText(std::max(lead.low, own.low - shift), 1),
                                           CommaDecimalText(std::min(lead.high, own.high - shift), 1)));
}

bool Karte_Quad_SF_Output::FollowsNamedA(int k, std::optional<int> tenths, const Range& own) {
    // Output A2 (B on the two-output cards), and A4 of the cards with their
    // outputs in one row (A3 is greyed), follow A1 once A1 is stored on a
    // named channel: a typed frequency the planning window would move is
    // refused with the range that stays, instead of coming back as another.
    // (B2 moves beside B1 only when B1 is chosen in the window's row.)
    if ((k != 1 && k != 3) || !Item(IDC_QSO_FREQUENCY[k])->IsEnabled()) return true;
    return ChannelBStaysBesideChannelA(FrequencyField::BoxedOutput(this, IDC_QSO_FREQUENCY[k], kOutputLabel[k]), tenths, own.low,
                                       own.high, GetItemText(kOutputLabel[k]), GetItemText(kOutputLabel[0]), k);
}

bool Karte_Quad_SF_Output::FollowersAccepted(int k) {
    // Only a frequency the user typed is refused for the partners it derived:
    // a chosen channel, the editor's set-up and a leader still showing the
    // program's own text leave each partner to its own check, as if typed.
    const bool oneRow = tr::kQuadOutputsInOneRow.Has(Type());
    if ((k != 0 && k != 2) || (k == 2 && (oneRow || !FourOutputs())) || !firstDisplay) return true;
    if (KeepsStoredValue(this, IDC_QSO_FREQUENCY[k])) return true;
    const int last = k == 0 && oneRow ? 3 : k + 1;
    ui::ComboBox& raster = Combo(k == 0 ? IDC_QSO_RASTER_A : IDC_QSO_RASTER_B);
    const int index = raster.GetCurSel();
    const double spacing = RasterSpacing(Type(), Alternative(), index, index >= 0 ? raster.GetLBText(index) : QString());
    // A text the field's reader refuses is refused by the store that follows.
    const Typed<uint16_t> tenths = ReadTvFrequency(GetItemText(IDC_QSO_FREQUENCY[k]));
    if (!tenths) return true;
    const double typed = *tenths / 10.0;
    // The range of output k that keeps it and every derived partner within
    // their own.
    Range range = OwnRange(k);
    QString previous = GetItemText(IDC_QSO_FREQUENCY[k]);
    bool leaves = false;
    for (int j = k + 1; j <= last; ++j) {
        const QString text = FollowingFrequencyText(previous, spacing);
        // A partner the user typed over is no longer derived from k.
        if (GetItemText(IDC_QSO_FREQUENCY[j]) != text) break;
        const Range partner = OwnRange(j);
        const double mhz = FrequencyOfText(text);
        range.low = std::max(range.low, partner.low - (mhz - typed));
        range.high = std::min(range.high, partner.high - (mhz - typed));
        leaves = leaves || mhz < partner.low || mhz > partner.high;
        previous = text;
    }
    if (!leaves) return true;
    return RefuseFrequency(FrequencyField::BoxedOutput(this, IDC_QSO_FREQUENCY[k], kOutputLabel[k]),
                           QStringLiteral("Gültige Eingaben: %1 bis %2 MHz")
                               .arg(CommaDecimalText(range.low, 1), CommaDecimalText(range.high, 1)));
}

bool Karte_Quad_SF_Output::StoreOutput(int k, bool& stopped) {
    if (!FollowersAccepted(k)) return false;
    const Fields f = FieldsOf(k);
    const int type = Type();
    // The first output of each pair keeps the pair's raster code.
    const int rasterId = k == 0 ? IDC_QSO_RASTER_A : IDC_QSO_RASTER_B;
    const int low = k % 2 == 0 ? RasterCode(Alternative(), Combo(rasterId).GetCurSel()) : 0;
    uint8_t* param = Byte(f, f.param);
    *param = QamParameterByte(*param, Combo(IDC_QSO_MODULATION[k]).GetCurSel(), low);

    if (!FrequencyAccepted(k)) return false;
    if (!FrequencyTextToBcd(FrequencyField::BoxedOutput(this, IDC_QSO_FREQUENCY[k], kOutputLabel[k]), Byte(f, f.frequency + 1), 0)) return false;
    UpdateOutputChannelName(g_currentUnit, g_currentSlot, k, 1);
    // An output A that is on has its package's default name before its rate
    // is checked: the first OK checks the rate as the named output every
    // later OK finds.
    if (k < 2 && IsButtonChecked(IDC_QSO_ACTIVE[k]))
        SetDefaultTransponderName(k == 0 ? CardRecord::kName : CardRecord::kNameB, g_currentUnit, g_currentSlot, k);
    if (!StoreOutputSymbolRate(Combo(IDC_QSO_SYMBOL_RATE[k]), k)) {
        // Its message has shown; the outputs after it stay unstored, and
        // once the editor is open the page stays too.
        stopped = true;
        return !firstDisplay;
    }

    const bool inverted = IsButtonChecked(IDC_QSO_INVERTED[k]) != 0;
    const bool active = IsButtonChecked(IDC_QSO_ACTIVE[k]) != 0;
    // A type without a filter on the pair shows none and leaves its bits as
    // they stand: the type's value rules keep them off (RecordParts.h).
    const bool hasFilter = k < 2 ? FilterOnA(type) : FilterOnB(type);
    S& s = Stream();
    const bool filter = hasFilter ? Combo(k < 2 ? IDC_QSO_FILTER_A : IDC_QSO_FILTER_B).GetCurSel() == 1 : (s.U16(f.word) & 4) != 0;
    if (!f.stream) {
        uint8_t flags = Rec().U8(f.flags) & 0x0F;
        if (hasFilter ? !filter : (Rec().U8(f.flags) & kNoFilter) != 0) flags |= kNoFilter;
        if (inverted) flags |= kInverted;
        if (!active) flags |= kOff;
        Rec().SetU8(f.flags, flags);
    }
    s.SetU16(f.word, static_cast<uint16_t>((s.U16(f.word) & ~0x7F) | (filter ? 4 : 0) | (inverted ? 2 : 0) | (active ? 1 : 0)));
    return true;
}

void Karte_Quad_SF_Output::SetQuietly(int id, const QString& text) {
    // A field that already shows the text as the program's own for the
    // stored value keeps it so; any other text the page writes here answers
    // the user's action (a typed leader, a raster, a channel) and is checked
    // as typed when stored, even where the leader still shows its own text.
    if (ShowsProgramText(this, id) && GetItemText(id) == text) return;
    const bool was = std::exchange(quiet_, true);
    ui::SetAnswerText(*this, id, text);
    quiet_ = was;
}

void Karte_Quad_SF_Output::SetFollowingFrequency(int baseFrequencyId, int rasterId, int targetFrequencyId,
                                                 int targetChannelId) {
    ui::ComboBox& raster = Combo(rasterId);
    const int index = raster.GetCurSel();
    const double spacing = RasterSpacing(Type(), Alternative(), index, index >= 0 ? raster.GetLBText(index) : QString());
    const QString target = FollowingFrequencyText(GetItemText(baseFrequencyId), spacing);
    SetQuietly(targetFrequencyId, target);
    ui::ComboBox& channel = Combo(targetChannelId);
    const int entry = ChannelEntryOfRow(channel, RasterRowOfCentre(target));
    channel.SetCurSel(entry);
    // The partner shows its channel as the page shows it once stored.
    for (int k = 0; k < 4; ++k)
        if (IDC_QSO_FREQUENCY[k] == targetFrequencyId) OpenFrequencyIfFree(k, entry == channel.GetCount() - 1);
}

void Karte_Quad_SF_Output::FollowFrom(int k) {
    const int raster = k == 0 ? IDC_QSO_RASTER_A : IDC_QSO_RASTER_B;
    SetFollowingFrequency(IDC_QSO_FREQUENCY[k], raster, IDC_QSO_FREQUENCY[k + 1], IDC_QSO_CHANNEL[k + 1]);
    if (k == 0 && tr::kQuadOutputsInOneRow.Has(Type())) {
        // A3 and A4 continue the row in 8 MHz steps.
        SetFollowingFrequency(IDC_QSO_FREQUENCY[1], raster, IDC_QSO_FREQUENCY[2], IDC_QSO_CHANNEL[2]);
        SetFollowingFrequency(IDC_QSO_FREQUENCY[2], raster, IDC_QSO_FREQUENCY[3], IDC_QSO_CHANNEL[3]);
    }
}

void Karte_Quad_SF_Output::ChannelChosen(int k) {
    ui::ComboBox& c = Combo(IDC_QSO_CHANNEL[k]);
    const int sel = c.GetCurSel();
    if (sel < 0) return;
    const bool free = sel == c.GetCount() - 1;
    if (!free) SetQuietly(IDC_QSO_FREQUENCY[k], CentreTextOfRow(ChannelEntryRow(c, sel)));
    OpenFrequencyIfFree(k, free);
    FollowFrom(k);
}

// An output's frequency is typed only while its channel list shows "frei":
// a named channel gives it. The third output of a row of four continues the
// row and is never typed.
void Karte_Quad_SF_Output::OpenFrequencyIfFree(int k, bool free) {
    EnableItem(IDC_QSO_FREQUENCY[k], free && !(k == 2 && tr::kQuadOutputsInOneRow.Has(Type())));
}

std::unique_ptr<OutputPage> MakeQuadOutputPage() { return std::make_unique<Karte_Quad_SF_Output>(); }

}  // namespace servfilter
