/*
 * Edits the RF and ASI output settings of the router cards directly in the card and stream records
 * of the current slot. The two dialog templates are built in code and registered before a page is
 * constructed on one of them. Refresh copies the records into the controls and Store copies the
 * controls back; both serve RF outputs A and B with the same code, which differs only in control
 * ids and record offsets. OnInitDialog has to fill the lists first, because both directions work
 * with list positions. The family given to the constructor decides whether the ASI outputs are
 * handled too.
 */
#include "cards/routers/RouterOutputPages.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/routers/OutputSubSheet.h"
#include "cards/routers/RouterEditor.h"
#include "cards/routers/RouterPageFactories.h"
#include "cards/routers/TsCardStatus.h"
#include "cards/routers/TsInputFunctions.h"
#include "model/CardTypeSettings.h"
#include "model/CardValueChecks.h"
#include "model/StreamBlocks.h"
#include "model/TvNorm.h"
#include "model/ValueText.h"
#include "model/typerules/Routers.h"
#include "planning/CardEditorSupport.h"
#include "planning/Pegelanpassung.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"

namespace routers {

namespace {

using S = CardStreamRecord;
using ui::Kind;
namespace tr = cardtypes::routers;

// Bits in the upper half of an output's flags byte. Two of them are negative: a set kOff means not
// active, a set kNoFilter means no channel filter. An active, inverted output without filter has
// 0x60 there.
constexpr uint8_t kOff = 0x10, kInverted = 0x20, kNoFilter = 0x40;

// Looks the record up on each call, so the page follows g_currentUnit and g_currentSlot; the
// reference is to the record itself, and a write through it takes effect at once.
CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }
S& Stream() { return CardStream(g_currentUnit, g_currentSlot); }
int Type() { return Rec().U8(CardRecord::kCardType); }

// Where one RF output keeps its values in the card record. With these offsets RefreshRf and
// StoreRf need no separate code for A and B.
struct RfFields {
    TextField channel;
    size_t frequency, modulation, flags;
};
// Output 0 is A; any other number gives the fields of B.
RfFields FieldsOf(int o) {
    return o == 0 ? RfFields{CardRecord::kOutputChannel, CardRecord::kOutputFrequency, CardRecord::kOutputModulation,
                             CardRecord::kFlags}
                  : RfFields{CardRecord::kOutputChannelB, CardRecord::kOutputFrequencyB, CardRecord::kOutputModulationB,
                             CardRecord::kFlagsB};
}

// The controls of the other card variants that share resource 232 (the
// COFDM rows of the service-filter cards); the router page hides them.
constexpr int kOtherVariantControls[] = {1231, 1233, 2000, 2001, 2002, 2003, 2004, 2005, 1234, 1235, 1236, 1237};
// The four-channel page shows two of its resource's four RF groups.
constexpr int kQuadHiddenControls[] = {2008, 2009, 1230, 1232, 1236, 1237, 1234, 1235, 1238, 1239, 1231, 1233, 1240,
                                       1241, 2012, 2013, 1635, 1637, 2006, 2011, 2015, 2094, 1243, 2088, 2089,
                                       IDC_QUAD_SPACING, 2100, 2101, 2084, 2085, 2086, 2087, 2090, 2091,
                                       2092, 2093, 2000, 2001, 2002, 2003};
// Filter combos and their labels in the two groups the four-channel page shows; hidden as well on
// card types that have no output filter.
constexpr int kQuadFilterControls[] = {1629, 1630, 1632, 2095};

// One RF output group of the output resources; 0 leaves a control out, -1
// makes a label without id.
struct RfGroupIds {
    // The lists in RfIds and QuadTemplate fill these members by position, so a new member or a
    // changed order has to be carried through there too.
    int group, active, levels, channel, frequency, modulation, symbolRate, normal, inverted, filter, filterLabel, status;
    // The label ids stand last and have defaults, so RfIds can stop before them; a template sets
    // them only where a page has to reach the label later.
    int symbolRateLabel = -1, unitLabel = -1, spectrumLabel = -1;
    int channelLabel = -1, frequencyLabel = -1, modulationLabel = -1;
};
// Takes the ids the page code itself uses for output o, so this group is the one RefreshRf and
// StoreRf work on.
RfGroupIds RfIds(int o, int group, int filterLabel) {
    return {group, IDC_OUT_ACTIVE[o], IDC_OUT_LEVELS[o], IDC_OUT_CHANNEL[o], IDC_OUT_FREQUENCY[o],
            IDC_OUT_MODULATION[o], IDC_OUT_SYMBOL_RATE[o], IDC_OUT_NORMAL[o], IDC_OUT_INVERTED[o],
            IDC_OUT_FILTER[o], filterLabel, kOutputStatusLabels[o]};
}

// Groups of resource 232 leave room for the COFDM rows.
constexpr int kRfGroupHeight = 172, kQuadGroupHeight = 136;

// Places one RF group with its upper left corner at x, y; the positions inside are offsets from
// there. Only the status line depends on the height: it sits 16 units above the lower edge, at y +
// 156 in a group of 172 and at y + 120 in one of 136.
void AddRfGroup(ui::DialogTemplate& t, const RfGroupIds& ids, const QString& caption, int x, int y,
                const char* filterText, int height = kRfGroupHeight) {
    auto label = [&](int id, const char* text, int lx, int ly, int cx = 70) {
        t.controls.push_back({id, Kind::Label, QString::fromUtf8(text), x + lx, y + ly, cx, 9, 0, 0});
    };
    t.controls.push_back({ids.group, Kind::GroupBox, caption, x, y, 184, height, 0, 0});
    t.controls.push_back({ids.active, Kind::CheckBox, QStringLiteral("aktiv"), x + 6, y + 12, 40, 10, 0, 0});
    t.controls.push_back({ids.levels, Kind::Button, QStringLiteral("Pegel"), x + 140, y + 10, 40, 13, 0, 0});
    label(ids.channelLabel, "Ausgangskanal:", 6, 28);
    t.controls.push_back({ids.channel, Kind::Combo, QString(), x + 80, y + 26, 60, 150, ui::S_DROPLIST, 0});
    label(ids.frequencyLabel, "Ausgangsfrequenz:", 6, 44);
    t.controls.push_back({ids.frequency, Kind::Edit, QString(), x + 80, y + 42, 40, 12, ui::S_DISABLED, 5});
    label(ids.modulationLabel, "Modulationsart:", 6, 60);
    t.controls.push_back({ids.modulation, Kind::Combo, QString(), x + 80, y + 58, 60, 100, ui::S_DROPLIST, 0});
    label(ids.symbolRateLabel, "Symbolrate:", 6, 76);
    t.controls.push_back({ids.symbolRate, Kind::Combo, QString(), x + 80, y + 74, 45, 100, ui::S_DROPDOWN, 0});
    label(ids.unitLabel, "MS/s", 130, 76, 30);
    label(ids.spectrumLabel, "Spektrum:", 6, 92);
    t.controls.push_back({ids.normal, Kind::Radio, QStringLiteral("&norm"), x + 80, y + 91, 34, 10, ui::S_GROUP, 0});
    t.controls.push_back({ids.inverted, Kind::Radio, QStringLiteral("&inv"), x + 118, y + 91, 34, 10, 0, 0});
    // An id of 0 drops the filter row, label included; the B2 group of the four-channel resource
    // uses this.
    if (ids.filter) {
        label(ids.filterLabel, filterText, 6, 108);
        t.controls.push_back({ids.filter, Kind::Combo, QString(), x + 80, y + 106, 40, 60, ui::S_DROPLIST | ui::S_GROUP, 0});
    }
    t.controls.push_back({ids.status, Kind::Label, QString(), x + 6, y + height - 16, 170, 9, 0, 0});
}

// The COFDM rows of an RF group of resource 232: the bandwidth in the place
// of the symbol rate (under its relabelled captions), the transmission mode
// in the place of the spectrum, then guard interval and FEC.
void AddCofdmRows(ui::DialogTemplate& t, int o, int x, int y) {
    // The bandwidth combo lies exactly on the symbol rate combo and the mode label on the spectrum
    // row, so a page must hide one of the two sets. The router page hides this one in
    // OnInitDialog.
    static constexpr int kBandwidth[2] = {1231, 1233}, kMode[2] = {2000, 2001}, kGuardLabel[2] = {2002, 2003},
                         kGuard[2] = {1234, 1235}, kFecLabel[2] = {2004, 2005}, kFec[2] = {1236, 1237};
    t.controls.push_back({kBandwidth[o], Kind::Combo, QString(), x + 80, y + 74, 45, 60, ui::S_DROPLIST, 0});
    t.controls.push_back({kMode[o], Kind::Label, QStringLiteral("Übertragungsmodus:  2k"), x + 6, y + 92, 120, 9, 0, 0});
    t.controls.push_back({kGuardLabel[o], Kind::Label, QStringLiteral("Guardinterval:"), x + 6, y + 124, 70, 9, 0, 0});
    t.controls.push_back({kGuard[o], Kind::Combo, QString(), x + 80, y + 122, 45, 80, ui::S_DROPLIST, 0});
    t.controls.push_back({kFecLabel[o], Kind::Label, QStringLiteral("FEC:"), x + 6, y + 140, 70, 9, 0, 0});
    t.controls.push_back({kFec[o], Kind::Combo, QString(), x + 80, y + 138, 45, 80, ui::S_DROPLIST, 0});
}

// The ids are, in order, the group box, the data rate label, its unit, the TS format label, the
// packet length label and the label before the status text. The third must equal
// IDC_ASI_RATE_UNIT[k], as RefreshAsi hides the unit through that constant.
void AddAsiGroup(ui::DialogTemplate& t, int k, const int (&ids)[6], const QString& caption, int x, int y) {
    t.controls.push_back({ids[0], Kind::GroupBox, caption, x, y, 184, 70, 0, 0});
    t.controls.push_back({IDC_ASI_ACTIVE[k], Kind::CheckBox, QStringLiteral("aktiv"), x + 140, y + 12, 40, 10, ui::S_HIDDEN, 0});
    t.controls.push_back({ids[1], Kind::Label, QStringLiteral("Datenrate:"), x + 6, y + 14, 50, 9, 0, 0});
    t.controls.push_back({IDC_ASI_RATE[k], Kind::Edit, QString(), x + 60, y + 12, 40, 12, 0, 9});
    t.controls.push_back({ids[2], Kind::Label, QStringLiteral("Mbit/s"), x + 104, y + 14, 30, 9, 0, 0});
    t.controls.push_back({ids[3], Kind::Label, QStringLiteral("TS-Format:"), x + 6, y + 30, 50, 9, 0, 0});
    t.controls.push_back({IDC_ASI_CONTINUOUS[k], Kind::Radio, QStringLiteral("Continuous"), x + 60, y + 29, 55, 10, ui::S_GROUP, 0});
    t.controls.push_back({IDC_ASI_BURST[k], Kind::Radio, QStringLiteral("Packet (burst)"), x + 118, y + 29, 62, 10, 0, 0});
    t.controls.push_back({ids[4], Kind::Label, QStringLiteral("Paketlänge:"), x + 6, y + 44, 50, 9, 0, 0});
    t.controls.push_back({IDC_ASI_188[k], Kind::Radio, QStringLiteral("188 Bytes"), x + 60, y + 43, 55, 10, ui::S_GROUP, 0});
    t.controls.push_back({IDC_ASI_204[k], Kind::Radio, QStringLiteral("204 Bytes"), x + 118, y + 43, 55, 10, 0, 0});
    t.controls.push_back({ids[5], Kind::Label, QString(), x + 6, y + 57, 10, 9, 0, 0});
    t.controls.push_back({kOutputStatusLabels[2 + k], Kind::Label, QString(), x + 20, y + 57, 160, 9, 0, 0});
}

// Two columns: the RF groups reach from 4 to 176, and the ASI groups start below them at 180.
ui::DialogTemplate RouterTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_ROUTER_OUTPUT;
    t.caption = QStringLiteral("Ausgangsparameter");
    t.cx = 380;
    t.cy = 280;
    RfGroupIds a = RfIds(0, -1, 1629), b = RfIds(1, -1, 1633);
    // These labels get ids because the COFDM variant of the resource puts other captions on them;
    // the remaining labels keep -1.
    std::tie(a.symbolRateLabel, a.unitLabel, a.spectrumLabel) = std::tuple{1994, 1996, 1998};
    std::tie(b.symbolRateLabel, b.unitLabel, b.spectrumLabel) = std::tuple{1995, 1997, 1999};
    AddRfGroup(t, a, QStringLiteral("Ausgang A (HF)"), 5, 4, "Ausgangskanalfilter:");
    AddRfGroup(t, b, QStringLiteral("Ausgang B (HF)"), 193, 4, "Ausgangskanalfilter:");
    AddCofdmRows(t, 0, 5, 4);
    AddCofdmRows(t, 1, 193, 4);
    AddAsiGroup(t, 0, {1922, 1923, 1924, 1925, 1926, 1927}, QStringLiteral("Ausgang C (ASI)"), 5, 180);
    AddAsiGroup(t, 1, {1928, 1929, 1933, 1930, 1931, 1932}, QStringLiteral("Ausgang D (ASI)"), 193, 180);
    t.controls.push_back({IDC_TS_ERROR_INFO, Kind::Button, QStringLiteral("Fehlerinfo"), 320, 258, 55, 14, ui::S_HIDDEN, 0});
    return t;
}

// Resource 260 holds four RF groups (A1, A2, B1, B2) and the channel raster
// and channel filter of the A and B pairs.
ui::DialogTemplate QuadTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_QUAD_R_OUTPUT;
    t.caption = QStringLiteral("Ausgangsparameter");
    t.cx = 380;
    t.cy = 316;
    const int h = kQuadGroupHeight;
    // A group of 136 units from y = 4 ends at 140, which leaves the strip up to 158 for the raster
    // row of the A pair. The captions "A1" and "A2" are replaced in OnInitDialog, since the page
    // shows these two groups as outputs A and B.
    AddRfGroup(t, RfIds(0, 2082, 1629), QStringLiteral("Ausgang A1"), 5, 4, "Kanalfilter A:", h);
    AddRfGroup(t, RfIds(1, 2083, 2095), QStringLiteral("Ausgang A2"), 193, 4, "Kanalfilter B:", h);
    // The labels of the B1 and B2 groups have ids, so that the page hides them with their group.
    AddRfGroup(t, {2008, 2012, 1635, 1230, 1236, 1234, 1238, 1231, 1233, 2015, 2094, 2006, 2087, 2090, 2091, 2084, 2085, 2086},
               QStringLiteral("Ausgang B1"), 5, 158, "Kanalfilter B:", h);
    AddRfGroup(t, {2009, 2013, 1637, 1232, 1237, 1235, 1239, 1240, 1241, 0, 0, 2011, 2001, 2002, 2003, 2092, 2093, 2000},
               QStringLiteral("Ausgang B2"), 193, 158, "", h);
    t.controls.push_back({2100, Kind::Label, QStringLiteral("Kanalraster A:"), 5, 144, 60, 9, 0, 0});
    t.controls.push_back({IDC_QUAD_SPACING, Kind::Combo, QString(), 68, 142, 40, 150, ui::S_DROPLIST, 0});
    t.controls.push_back({2101, Kind::Label, QStringLiteral("MHz"), 112, 144, 20, 9, 0, 0});
    t.controls.push_back({2088, Kind::Label, QStringLiteral("Kanalraster B:"), 5, 298, 60, 9, 0, 0});
    t.controls.push_back({1243, Kind::Combo, QString(), 68, 296, 40, 150, ui::S_DROPLIST, 0});
    t.controls.push_back({2089, Kind::Label, QStringLiteral("MHz"), 112, 298, 20, 9, 0, 0});
    t.controls.push_back({IDC_TS_ERROR_INFO, Kind::Button, QStringLiteral("Fehlerinfo"), 320, 296, 55, 14, ui::S_HIDDEN, 0});
    return t;
}

// Runs while the base class is being initialised, so the template is registered before
// CardEditorPage gets the resource id.
int Resource(Family f) { return OutputPageResource(f == Family::Router ? IDD_ROUTER_OUTPUT : IDD_QUAD_R_OUTPUT); }

// The channel-centre text of the raster row whose digital label is the text.
QString CentreText(const QString& label) {
    // The count is limited to the size of the table, so a wrong count cannot lead the loop past
    // its end.
    const int rows = std::clamp(g_tvChannelCount, 0, kTvChannelRows);
    for (int r = 0; r < rows; ++r) {
        const TvChannelRow& row = g_tvChannelTable[size_t(r)];
        // The label fields have a fixed size and may be filled to the last byte without a
        // terminator, hence strnlen. The first matching row wins; without a match the result is an
        // empty text.
        if (label == QString::fromLatin1(row.label2, int(strnlen(row.label2, sizeof row.label2))))
            return QString::fromLatin1(row.centreText, int(strnlen(row.centreText, sizeof row.centreText)));
    }
    return QString();
}

// With this extended function on, StoreRf writes a fixed 3 instead of the raster code into output
// A's modulation byte on the four-channel cards.
bool Alternative() { return (g_extendedFunctions & kExtAlternativeOutputParams) != 0; }

}  // namespace

// Registers both templates whichever id is asked for; the id only passes through, which lets a
// constructor call this inside its initialiser list.
int OutputPageResource(int resourceId) {
    ui::RegisterTemplateOnce(IDD_ROUTER_OUTPUT, &RouterTemplate);
    ui::RegisterTemplateOnce(IDD_QUAD_R_OUTPUT, &QuadTemplate);
    return resourceId;
}

// Connects the handlers only; the lists stay empty until OnInitDialog. The handlers take o by
// value, because the loop variable is gone when they run.
RouterOutputPage::RouterOutputPage(Family family) : cards::CardEditorPage(Resource(family)), family_(family) {
    for (int o = 0; o < 2; ++o) {
        On(IDC_OUT_CHANNEL[o], ui::Notify::SelChange, [this, o] { ChannelChosen(o); });
        // Both "Pegel" buttons open the same dialog, which is not told which output's button was
        // clicked.
        On(IDC_OUT_LEVELS[o], ui::Notify::Clicked, [this] {
            Pegelanpassung levels(this);
            levels.DoModal();
        });
    }
    On(IDC_TS_ERROR_INFO, ui::Notify::Clicked, [this] { ShowCardErrorInfo(this, g_currentUnit, g_currentSlot, 1); });
}

Karte_Router_Output::Karte_Router_Output() : RouterOutputPage(Family::Router) {}
Karte_Quad_R_Output::Karte_Quad_R_Output() : RouterOutputPage(Family::FourChannel) {}

bool RouterOutputPage::IsRouter() const { return family_ == Family::Router; }

bool RouterOutputPage::OnInitDialog() {
    for (int o = 0; o < 2; ++o) {
        // The last entry of this list has a special role: ChannelChosen and RefreshRf treat it as
        // the free choice, for which the frequency is typed in by hand.
        FillOutputChannelCombo(0, 100, o, Combo(IDC_OUT_CHANNEL[o]), 1, 0);
        // Entry 0 is no and entry 1 is yes; RefreshRf and StoreRf rely on this order.
        FillNoYesCombo(Combo(IDC_OUT_FILTER[o]));
        FillModulationCombo(Combo(IDC_OUT_MODULATION[o]));
        FillSymbolRatePresets(Combo(IDC_OUT_SYMBOL_RATE[o]), !IsRouter() && Alternative() ? 1 : 0);
        ui::SetInputRules(*this, {{IDC_OUT_FREQUENCY[o], kDecimalFrequencyRule},
                                  {IDC_OUT_SYMBOL_RATE[o], kCommaValueRule},
                                  {IDC_ASI_RATE[o], kCommaValueRule}});
    }
    if (IsRouter()) {
        for (int id : kOtherVariantControls) ShowItem(id, false);
    } else {
        FillChannelSpacingCombo(Combo(IDC_QUAD_SPACING));
        EnableItem(IDC_OUT_CHANNEL[1], true);
        SetItemText(2082, QStringLiteral("Ausgang A"));
        SetItemText(2083, QStringLiteral("Ausgang B"));
        // This hides the raster combo too, yet it stays in use: Refresh selects the record's code
        // in it and StoreRf reads the code back from it. Leaving it unfilled because it is
        // invisible would lose the code on the next store.
        for (int id : kQuadHiddenControls) ShowItem(id, false);
        if (tr::kNoOutputFilter.Has(Type()))
            for (int id : kQuadFilterControls) ShowItem(id, false);
    }
    return cards::CardEditorPage::OnInitDialog();
}

// Reads the records again each time the page comes up, so changes made elsewhere in the meantime
// are shown and not overwritten by old control contents.
bool RouterOutputPage::OnSetActive() {
    Refresh();
    return cards::CardEditorPage::OnSetActive();
}

// Stores before the page is left. If the store is refused, the base class is not asked and the
// result is false.
bool RouterOutputPage::OnKillActive() { return StoreEntries() && cards::CardEditorPage::OnKillActive(); }

// Keeps the frequency field in step with the channel list: the last entry opens the field and
// leaves its text as a starting value, any other entry fills in the channel centre from the TV
// channel table and locks it. Without a selection nothing changes.
void RouterOutputPage::ChannelChosen(int o) {
    ui::ComboBox& c = Combo(IDC_OUT_CHANNEL[o]);
    const int sel = c.GetCurSel();
    if (sel < 0) return;
    if (sel == c.GetCount() - 1) {
        EnableItem(IDC_OUT_FREQUENCY[o], true);
        return;
    }
    ui::SetAnswerText(*this, IDC_OUT_FREQUENCY[o], CentreText(c.GetLBText(sel)));
    EnableItem(IDC_OUT_FREQUENCY[o], false);
}

void RouterOutputPage::Refresh() {
    RefreshRf(0);
    RefreshRf(1);
    if (!IsRouter()) {
        // One raster code serves both outputs, so it is selected once here and not in RefreshRf.
        Combo(IDC_QUAD_SPACING).SetCurSel(GetChannelSpacingCode(kSpacingChannelsAB));
        return;
    }
    RefreshAsi(0);
    RefreshAsi(1);
}

// Shows one RF output from the card record. The handler of the channel list is not relied on: the
// frequency comes from the record, not from the channel table, and the field is locked or opened
// here by the same rule.
void RouterOutputPage::RefreshRf(int o) {
    const CardRecord& c = Rec();
    const RfFields f = FieldsOf(o);
    ui::ComboBox& channel = Combo(IDC_OUT_CHANNEL[o]);
    int sel = channel.FindStringExact(c.Text(f.channel));
    // A stored channel name that the list lacks is shown as the last entry, which keeps the stored
    // frequency visible and editable.
    if (sel < 0) sel = channel.GetCount() - 1;
    channel.SetCurSel(sel);
    const uint8_t flags = c.U8(f.flags);
    CheckButton(IDC_OUT_ACTIVE[o], !(flags & kOff));
    EnableItem(IDC_OUT_FREQUENCY[o], sel == channel.GetCount() - 1);
    SetItemText(IDC_OUT_FREQUENCY[o], FormatBcdFrequency(c.Bcd(f.frequency), false));
    // The bit is negative, so a set kNoFilter selects entry 0. On cards without a filter choice
    // the combo is left alone, and StoreRf ignores it there as well.
    if (IsRouter() || tr::kChoosesOutputFilter.Has(Type())) Combo(IDC_OUT_FILTER[o]).SetCurSel(flags & kNoFilter ? 0 : 1);
    CheckRadioButton(IDC_OUT_NORMAL[o], IDC_OUT_INVERTED[o], flags & kInverted ? IDC_OUT_INVERTED[o] : IDC_OUT_NORMAL[o]);
    SelectSymbolRateCombo(Combo(IDC_OUT_SYMBOL_RATE[o]), o);
    // A code the list lacks shows the first entry, as on a new card; OK stores it.
    Combo(IDC_OUT_MODULATION[o]).SelectStored(c.U8(f.modulation) >> 4, 0);
}

// Shows ASI output C (k = 0) or D (k = 1), which are outputs 2 and 3 of the stream record. An
// output that is not present has its whole group hidden, and its controls then keep old contents
// that StoreAsi must not use.
void RouterOutputPage::RefreshAsi(int k) {
    S& s = Stream();
    const int o = 2 + k;
    const bool shown = OutputPresent(o);
    // The same ids in the same order as in RouterTemplate; a change to one list has to be made in
    // the other.
    static constexpr int kGroups[2][6] = {{1922, 1923, 1924, 1925, 1926, 1927}, {1928, 1929, 1933, 1930, 1931, 1932}};
    for (int id : kGroups[k]) ShowItem(id, shown);
    for (int id : {IDC_ASI_RATE[k], IDC_ASI_CONTINUOUS[k], IDC_ASI_BURST[k], IDC_ASI_188[k], IDC_ASI_204[k],
                   kOutputStatusLabels[o]})
        ShowItem(id, shown);
    ShowItem(IDC_ASI_ACTIVE[k], false);
    if (!shown) return;
    // Bit 0 is active, bit 1 packet (burst) instead of continuous, bit 2 packets of 204 instead of
    // 188 bytes. A word of 5 therefore shows continuous with 204 bytes.
    const uint16_t word = s.U16(S::OutputFlags(o));
    CheckButton(IDC_ASI_ACTIVE[k], word & 1);
    CheckRadioButton(IDC_ASI_CONTINUOUS[k], IDC_ASI_BURST[k], word & 2 ? IDC_ASI_BURST[k] : IDC_ASI_CONTINUOUS[k]);
    CheckRadioButton(IDC_ASI_188[k], IDC_ASI_204[k], word & 4 ? IDC_ASI_204[k] : IDC_ASI_188[k]);
    // A value other than zero in the lower three bits means the rate is not set by hand: the field
    // shows "auto", is locked and loses its unit.
    const bool bypass = s.U8(k == 0 ? S::kAsiOutputA : S::kAsiOutputB) & 7;
    EnableItem(IDC_ASI_RATE[k], !bypass);
    // Must come after the loop over the group's ids, which has just shown the unit label again.
    ShowItem(IDC_ASI_RATE_UNIT[k], !bypass);
    if (bypass) {
        SetItemText(IDC_ASI_RATE[k], QStringLiteral("auto"));
        return;
    }
    uint32_t rate = s.U32(S::OutputSettings(o));
    // A rate above the limit is corrected in the record as well, so that the field and the record
    // agree even if the page is never stored.
    if (rate > kMaxAsiDataRate) {
        rate = kMaxAsiDataRate;
        s.SetU32(S::OutputSettings(o), rate);
    }
    // The rate is kept in thousandths of a Mbit/s. The padding to three digits matters: 38015
    // becomes "38,015", while without it the text would read "38,15".
    SetItemText(IDC_ASI_RATE[k], QStringLiteral("%1,%2").arg(rate / 1000).arg(rate % 1000, 3, 10, QLatin1Char('0')));
}

// Stores output by output and stops at the first one refused. Nothing is rolled back: values
// written before the refusal stay in the record.
bool RouterOutputPage::Store() {
    // A refused symbol rate has shown its message; while the editor opens
    // the page lets it pass with the rest unstored, later it keeps the page.
    if (!StoreRf(0) || !StoreRf(1)) return !setupDone;
    if (!IsRouter()) return true;
    return StoreAsi(0) && StoreAsi(1);
}

// Writes one RF output into the card record and, on the four-channel cards, also into the stream
// record. The checks that can refuse come before the flags, so after a refusal the flags and the
// output word still have their old state.
bool RouterOutputPage::StoreRf(int o) {
    CardRecord& c = Rec();
    const RfFields f = FieldsOf(o);
    // Without a selection GetCurSel is negative; the limit turns that into code 0, the first
    // entry.
    const int modulation = std::max(0, Combo(IDC_OUT_MODULATION[o]).GetCurSel());
    if (!IsRouter() && o == 0) {
        // On the four-channel cards output A's byte also carries the raster code for both outputs
        // below the modulation code. Modulation 2 with raster entry 1 gives 0x21, or 0x23 with the
        // alternative output parameters. Output B has zeros in the lower half.
        uint8_t m = static_cast<uint8_t>(modulation << 4);
        m = Alternative() ? uint8_t(m + 3) : uint8_t(m | std::max(0, Combo(IDC_QUAD_SPACING).GetCurSel()));
        c.SetU8(f.modulation, m);
    } else {
        c.SetU8(f.modulation, static_cast<uint8_t>(modulation << 4));
    }
    if (!FrequencyTextToBcd(FrequencyField::StreamOutput(this, IDC_OUT_FREQUENCY[o], o), c.At(f.frequency + 1), 0)) return false;
    UpdateOutputChannelName(g_currentUnit, g_currentSlot, o, 1);
    if (!StoreOutputSymbolRate(Combo(IDC_OUT_SYMBOL_RATE[o]), o)) return false;
    const bool noFilter = Combo(IDC_OUT_FILTER[o]).GetCurSel() == 0;
    const bool inverted = IsButtonChecked(IDC_OUT_INVERTED[o]) != 0;
    const bool active = IsButtonChecked(IDC_OUT_ACTIVE[o]) != 0;
    // Keeps the lower half of the byte, which does not belong to this page, and builds the upper
    // half anew. An old 0x15 becomes 0x65 when the output is now active, inverted and without
    // filter.
    uint8_t flags = c.U8(f.flags) & 0x0F;
    // The condition as a whole selects between the combo and a fixed true: cards that offer no
    // filter choice get kNoFilter whatever the combo holds.
    if (IsRouter() || tr::kChoosesOutputFilter.Has(Type()) ? noFilter : true) flags |= kNoFilter;
    if (inverted) flags |= kInverted;
    if (!active) flags |= kOff;
    c.SetU8(f.flags, flags);
    if (!IsRouter()) {
        // The four-channel card mirrors the output's state into its output word.
        S& s = Stream();
        // The output word counts the other way round from the flags byte: bit 0 set is active and
        // bit 2 set is filter on. Active, inverted and filtered gives 7 here but 0x20 in the
        // flags. The lower seven bits are replaced, the upper nine stay.
        const int filter = tr::kChoosesOutputFilter.Has(Type()) ? std::max(0, Combo(IDC_OUT_FILTER[o]).GetCurSel()) : 0;
        const uint16_t word = static_cast<uint16_t>((s.U16(S::OutputFlags(o)) & ~0x7F) | (filter << 2) |
                                                    (inverted ? 2 : 0) | (active ? 1 : 0));
        s.SetU16(S::OutputFlags(o), word);
    }
    return true;
}

// Returns false only when the typed data rate is refused; the TS format and packet length are then
// not stored either.
bool RouterOutputPage::StoreAsi(int k) {
    S& s = Stream();
    const int o = 2 + k;
    const bool shown = OutputPresent(o);
    if (!shown) {
        // A hidden output's controls show nothing of the record: it keeps its
        // data rate and TS format, which the card still gets.
        s.SetU16(S::OutputFlags(o), static_cast<uint16_t>(1 | (s.U16(S::OutputFlags(o)) & 6)));
        return true;
    }
    // While the field shows "auto" there is no number to parse, so the stored rate is left as it
    // is.
    if (!(s.U8(k == 0 ? S::kAsiOutputA : S::kAsiOutputB) & 7)) {
        uint32_t rate = s.U32(S::OutputSettings(o));
        if (!ParseAsiDataRate(this, IDC_ASI_RATE[k], o, GetItemText(IDC_ASI_RATE[k]), rate)) return false;
        s.SetU32(S::OutputSettings(o), rate);
    }
    const int burst = IsButtonChecked(IDC_ASI_BURST[k]) ? 1 : 0;
    const int length204 = IsButtonChecked(IDC_ASI_204[k]) ? 1 : 0;
    // The word is written whole, with bit 0 set in every case, since the "aktiv" box of an ASI
    // output is never shown. Packet (burst) with 188 bytes gives 1 + 2 + 0 = 3.
    s.SetU16(S::OutputFlags(o), static_cast<uint16_t>(1 | burst * 2 | length204 * 4));
    return true;
}

}  // namespace routers
