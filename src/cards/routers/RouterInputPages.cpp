/*
 * Two dialog pages let the user edit the inputs of a router card and of the four-channel router
 * cards. Their templates are built in code and registered under a resource id on first use.
 * OnInitDialog fills the lists, Refresh copies the card and stream records of the current unit and
 * slot into the controls, and Store checks the controls and writes them back. Activating a page
 * refreshes it, and leaving it stores it, where a refused entry keeps the user on the page. A
 * click that changes what the page has to show stores first and refreshes afterwards, because
 * Refresh reads only the records and drops whatever is not stored.
 */
#include "cards/routers/RouterInputPages.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/routers/RouterPageFactories.h"
#include "cards/routers/TsCardStatus.h"
#include "cards/routers/TsInputFunctions.h"
#include "model/StreamBlocks.h"
#include "model/TypedFrequency.h"
#include "model/typerules/Routers.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "satellite/ProgramLists.h"
#include "satellite/ProgramMatching.h"

namespace routers {

namespace {

using S = CardStreamRecord;
using ui::Kind;
namespace tr = cardtypes::routers;

// Both helpers look up the current unit and slot on every call. A reference kept across a change
// of g_currentUnit or g_currentSlot goes on pointing at the earlier card's record.
CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }
S& Stream() { return CardStream(g_currentUnit, g_currentSlot); }

// Entries 2 and 3 hold just a name edit, since inputs C and D have no satellite tuning. The ids
// must be the ones RouterPageTemplate gives its controls.
constexpr SatIds kRouterSat[4] = {kRouterSatInputs[0], kRouterSatInputs[1], {1308, 0, 0, 0, 0, 0, 0},
                                  {1309, 0, 0, 0, 0, 0, 0}};
// The two leading zeros are the name edit and name label, which this page replaces by a package
// list. QuadPageTemplate takes its ids from this table, so a change here moves control and access
// together.
constexpr SatIds kQuadSat[4] = {{0, 0, 1211, 1226, 1228, 1214, 1215},
                                {0, 0, 1212, 1227, 1229, 1216, 1217},
                                {0, 0, 1222, 1230, 1231, 1223, 1224},
                                {0, 0, 1225, 1233, 1234, 1232, 1235}};
// The last two ids are not in ascending order, so the group of channel i has to be looked up and
// cannot be computed from the first id.
constexpr int kQuadGroups[4] = {2096, 2097, 2099, 2098};

// The offset counts from the card record for inputs 0 and 1 and from the stream record for 2 and
// 3. The field is valid only with its own record, a pairing that the three helpers below keep. The
// pages cut typed names to 20 characters for the 21 bytes.
TextField NameField(int input) {
    switch (input) {
    case 0: return CardRecord::kName;
    case 1: return CardRecord::kNameB;
    default: return TextField{static_cast<uint32_t>(S::ChannelBlock(input)), 21};
    }
}
QString StoredName(int input) { return input < 2 ? Rec().Text(NameField(input)) : Stream().Text(NameField(input)); }
// The pointer leads into the record itself, so what is written through it changes the stored name
// at once.
uint8_t* NameBytes(int input) { return input < 2 ? Rec().At(NameField(input).offset) : Stream().At(NameField(input).offset); }
void SetStoredName(int input, const QString& name) {
    if (input < 2) Rec().SetText(NameField(input), name);
    else Stream().SetText(NameField(input), name);
}
// In the option word bits 2 and 3 hold the search mode and, on the four-channel page, bits 8 and 9
// the chosen card input, beside the flags for active front end and lock. Card input 2 with search
// mode 1 gives 0x0204 before the flags.
uint16_t Word(int input) { return Stream().U16(S::InputOptionWord(input)); }
void SetWord(int input, uint16_t w) { Stream().SetU16(S::InputOptionWord(input), w); }

// The nine program names of channel i: A and B in the card record, C and D
// behind the label of the stream record's program blocks 2 and 3.
TextField ProgramName(int channel, int k) {
    if (channel == 0) return CardRecord::kProgramNames.Entry(k);
    if (channel == 1) return CardRecord::kProgramNamesB.Entry(k);
    return TextField{static_cast<uint32_t>(S::OutputPrograms(channel) + 5), 21}.Entry(k);
}

// One input group of the templates: ids by role, 0 where the page has none.
struct GroupIds {
    // The templates fill this struct by position, so a field inserted in the middle shifts every
    // id behind it.
    int group;
    QString caption;
    // A 0 for the name edit, name label or package list makes AddGroup leave that control out. A
    // -1 still creates the label, only without an id of its own by which it could be hidden or
    // changed.
    int nameEdit = 0, nameLabel = 0, packageList = 0, tsLabel = -1, onLabel = -1, nameCaption = -1;
    int freqLabel = -1, freq = 0, freqUnit = -1, inputLabel = -1, input = 0, searchLabel = -1, search = 0,
        rateLabel = -1, rate = 0, rateUnit = -1, codeLabel = -1, code = 0;
};

// Group heights: a satellite input and an ASI input.
constexpr int kSatGroupHeight = 148;
// In an ASI group the button ends at 55 + 12 + 13 = 80 of 83 units. A satellite group puts five
// lines of 13 units and a gap of 2 before it, so there the button ends at 147 of 148. Another line
// in AddGroup needs a larger height here.
constexpr int kAsiGroupHeight = 83;
constexpr int kGroupWidth = 184;

// Adds one input's controls, with x and y as the upper left corner of the group. The index i picks
// the ids shared by both pages, such as kTsIdEdits[i], so it must be the same input number that
// Refresh and Store use.
void AddGroup(ui::DialogTemplate& t, const GroupIds& g, int i, int x, int y, bool satellite) {
    auto label = [&](int id, const char* text, int lx, int ly, int cx) {
        t.controls.push_back({id, Kind::Label, QString::fromUtf8(text), x + lx, y + ly, cx, 9, 0, 0});
    };
    t.controls.push_back({g.group, Kind::GroupBox, g.caption, x, y, kGroupWidth,
                          satellite ? kSatGroupHeight : kAsiGroupHeight, 0, 0});
    label(g.nameCaption, "Programmpaket:", 6, 13, 58);
    // Edit, label and package list share one place. Inputs A and B of the router card get both the
    // edit and the label, and Refresh shows one of the two according to the tuner.
    if (g.nameEdit) t.controls.push_back({g.nameEdit, Kind::Edit, QString(), x + 64, y + 11, 112, 12, 0, 20});
    if (g.nameLabel) t.controls.push_back({g.nameLabel, Kind::Label, QString(), x + 64, y + 13, 112, 9, 0, 0});
    if (g.packageList)
        t.controls.push_back({g.packageList, Kind::Combo, QString(), x + 64, y + 11, 112, 120, ui::S_DROPLIST, 0});
    // TS-ID above ON-ID, the format button beside both.
    label(g.tsLabel, "TS-ID:", 6, 28, 30);
    t.controls.push_back({kTsIdEdits[i], Kind::Edit, QString(), x + 40, y + 26, 36, 12, 0, 6});
    label(g.onLabel, "ON-ID:", 6, 41, 30);
    t.controls.push_back({kOnIdEdits[i], Kind::Edit, QString(), x + 40, y + 39, 36, 12, 0, 6});
    t.controls.push_back({kIdFormatButtons[i], Kind::Button, QStringLiteral("dez.\n\ndez."), x + 80, y + 26, 26, 25, 0, 0});
    int row = y + 55;
    if (satellite) {
        // Adds label, control and unit of one tuning line and moves row down by 13, so the order
        // of the calls is the order on the page. A unit of 0 adds no unit label, while -1 does add
        // one.
        auto line = [&](int lid, const char* text, int cid, Kind kind, int unit, const char* unitText) {
            t.controls.push_back({lid, Kind::Label, QString::fromUtf8(text), x + 6, row + 2, 56, 9, 0, 0});
            // The frequency edit is told from the rate edit by its id: it takes
            // kInputFrequencyChars characters, the rate 5. Lists get no limit.
            const int limit = kind != Kind::Edit ? 0 : cid == g.freq ? kInputFrequencyChars : 5;
            // The lines are 13 units apart, so the 100 units of a list include the part that drops
            // down over the lines below.
            t.controls.push_back({cid, kind, QString(), x + 64, row, 60, kind == Kind::Combo ? 100 : 12,
                                  kind == Kind::Combo ? unsigned(ui::S_DROPLIST) : 0u, limit});
            if (unit) t.controls.push_back({unit, Kind::Label, QString::fromUtf8(unitText), x + 128, row + 2, 30, 9, 0, 0});
            row += 13;
        };
        line(g.freqLabel, "SAT-ZF-Freq.:", g.freq, Kind::Edit, g.freqUnit, "MHz");
        line(g.inputLabel, "Eingang:", g.input, Kind::Combo, 0, "");
        line(g.searchLabel, "Suchmodus:", g.search, Kind::Combo, 0, "");
        line(g.rateLabel, "Symbolrate:", g.rate, Kind::Edit, g.rateUnit, "MS/s");
        line(g.codeLabel, "Viterbirate:", g.code, Kind::Combo, 0, "");
        row += 2;
    }
    t.controls.push_back({kFrontendBoxes[i], Kind::CheckBox, QStringLiteral("Frontend aktiv"), x + 6, row, 80, 10, 0, 0});
    t.controls.push_back({kLockBoxes[i], Kind::CheckBox, QStringLiteral("Lock on TS-/ ON-ID"), x + 90, row, 90, 10, 0, 0});
    t.controls.push_back({kSignalQualityButtons[i], Kind::Button, QStringLiteral("Signalqualität prüfen"), x + 6,
                          row + 12, 80, 13, 0, 0});
    t.controls.push_back({kInputStatusLabels[i], Kind::Label, QString(), x + 90, row + 14, 88, 9, 0, 0});
}

// Inputs A and B get the full satellite group whatever tuner the card has. The template is
// registered once and serves all router cards, so fitting it to a card is left to Refresh.
ui::DialogTemplate RouterPageTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_ROUTER_INPUT;
    t.caption = QStringLiteral("Eingangsparameter");
    t.cx = 380;
    t.cy = 250;
    AddGroup(t, {-1, QStringLiteral("Eingang A"), 1310, 1210, 0, -1, -1, -1, 1106, 1211, 2066, 2067, 1226, 2068, 1228,
                 2070, 1214, 2071, 2069, 1215},
             0, 5, 4, true);
    AddGroup(t, {1416, QStringLiteral("Eingang B"), 1311, 1213, 0, -1, -1, -1, 1751, 1212, 2072, 2073, 1227, 2079, 1229,
                 2075, 1216, 2076, 2077, 1217},
             1, 193, 4, true);
    GroupIds c{kInputCGroup[0], QStringLiteral("Eingang C (ASI)"), 1308, 0, 0, kInputCGroup[2], kInputCGroup[3],
               kInputCGroup[1]};
    GroupIds d{1418, QStringLiteral("Eingang D (ASI)"), 1309, 0, 0, 1685, 1686, 1943};
    AddGroup(t, c, 2, 5, 154, false);
    AddGroup(t, d, 3, 193, 154, false);
    // 1944: the mark of input D's port in its group.
    t.controls.push_back({1944, Kind::Label, QString(), 355, 154, 18, 9, 0, 0});
    // Created hidden. Both templates use the same id, so the one click handler in the TsInputPage
    // constructor serves either page.
    t.controls.push_back({IDC_TS_ERROR_INFO, Kind::Button, QStringLiteral("Fehlerinfo"), 322, 240, 55, 13, ui::S_HIDDEN, 0});
    return t;
}

// Places the four channels in two columns and two rows: odd channels at x = 193, channels 2 and 3
// at y = 154, just below the upper groups, which end at 4 + 148 = 152.
ui::DialogTemplate QuadPageTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_QUAD_R_INPUT;
    t.caption = QStringLiteral("Eingangsparameter");
    t.cx = 380;
    t.cy = 340;
    const char* const captions[4] = {"Kanal A1", "Kanal A2", "Kanal B1", "Kanal B2"};
    for (int i = 0; i < 4; ++i) {
        const SatIds& s = kQuadSat[i];
        // Ten consecutive ids starting at l name the labels of one channel, up to l + 9 for the
        // code rate, so the id ranges of two channels must lie at least ten apart.
        const int l = QuadLabelId(i, 0);
        AddGroup(t, {kQuadGroups[i], QString::fromLatin1(captions[i]), 0, 0, IDC_PACKAGE_LIST_A + i, l, l + 1, l + 2,
                     l + 3, s.frequency, l + 4, l + 5, s.input, l + 6, s.searchMode, l + 7, s.symbolRate, l + 8, l + 9,
                     s.codeRate},
                 i, i % 2 ? 193 : 5, i < 2 ? 4 : 154, true);
    }
    t.controls.push_back({IDC_IN_GROUP, Kind::GroupBox, QStringLiteral("Belegung der Karteneingänge"), 5, 304, 310, 30, 0, 0});
    // The ids of the labels and lists run on from IDC_IN1_LABEL and IDC_IN1, and the code below
    // relies on this when it reaches list k as IDC_IN1 + k.
    for (int k = 0; k < 4; ++k) {
        t.controls.push_back({IDC_IN1_LABEL + k, Kind::Label, QStringLiteral("In%1:").arg(k + 1), 10 + 76 * k, 318, 16, 9, 0, 0});
        t.controls.push_back({IDC_IN1 + k, Kind::Combo, QString(), 27 + 76 * k, 316, 56, 150, ui::S_DROPLIST, 0});
    }
    t.controls.push_back({IDC_TS_ERROR_INFO, Kind::Button, QStringLiteral("Fehlerinfo"), 322, 318, 55, 13, ui::S_HIDDEN, 0});
    return t;
}

// Registers the template before handing out its id. The page constructors call this while
// initializing their base class, so the template is known by the time the base receives the id.
int RouterPageResource() {
    ui::RegisterTemplateOnce(IDD_ROUTER_INPUT, &RouterPageTemplate);
    return IDD_ROUTER_INPUT;
}
int QuadPageResource() {
    ui::RegisterTemplateOnce(IDD_QUAD_R_INPUT, &QuadPageTemplate);
    return IDD_QUAD_R_INPUT;
}

bool Checked(const ui::Window& w, int id) { return w.IsButtonChecked(id) != 0; }
// A list without a selection reports a negative index. Taken as 0 it can be shifted into the
// option word, where -1 would set the flag bits and all the higher ones.
int Sel(const ui::Window& w, int id) { return std::max(0, w.Combo(id).GetCurSel()); }

}  // namespace

int RouterInputPageResource() { return RouterPageResource(); }

// --- Shared -------------------------------------------------------------------------------

TsInputPage::TsInputPage(int resourceId)
    : cards::CardEditorPage(resourceId),
      idBase_(
          *this,
          // Only the ids: the page's other entries wait for the page to be
          // left or for OK, where a refusal keeps them as typed.
          [this] {
              // The typed ids are read in the base they are still shown in, so they have to be
              // stored before the base changes.
              if (!StoreInputIds(*this, IdInputs())) return false;
              IdsStored();
              return true;
          },
          [this] {
              // The ids are written to the fields again from the record, now in the new base. The
              // base holds for the whole page, so all format buttons are updated whichever one was
              // clicked.
              ShowInputIds(*this, IdInputs(), true);
              UpdateIdFormatButtons(*this);
          }) {
    // A refused id leaves the base as it is.
    for (int id : kIdFormatButtons) On(id, ui::Notify::Clicked, [this] { ChangeIdBase(!IdsShownHex(this)); });
    On(IDC_TS_ERROR_INFO, ui::Notify::Clicked, [this] { ShowCardErrorInfo(this, g_currentUnit, g_currentSlot, 0); });
}

// Reads the records again on each activation, because the tuners of A and B and the global
// processing, which decide what this page shows, are set on another page.
bool TsInputPage::OnSetActive() {
    Refresh();
    return cards::CardEditorPage::OnSetActive();
}

// A refused entry ends the expression before the base class is asked, and the false keeps the page
// open.
bool TsInputPage::OnKillActive() { return StoreEntries() && cards::CardEditorPage::OnKillActive(); }

// The box has already changed when this runs, so an unchecked box means the user is turning the
// input off. That needs a confirmation, and a refusal sets the box again and stores nothing.
void TsInputPage::FrontendClicked(int input, int outputs) {
    if (!Checked(*this, kFrontendBoxes[input]) && !ConfirmInputOff(this, input, outputs)) {
        CheckButton(kFrontendBoxes[input], 1);
        return;
    }
    // A refused entry keeps its field as typed.
    if (!StoreEntries()) return;
    // Enables or disables the input's fields by the stored active bit. It has to follow the store,
    // or the box would jump back to its old state.
    Refresh();
}

// --- Router card ----------------------------------------------------------------------------

Karte_Router_Page::Karte_Router_Page() : TsInputPage(RouterPageResource()) {
    for (int i = 0; i < 4; ++i) {
        On(kFrontendBoxes[i], ui::Notify::Clicked, [this, i] { FrontendClicked(i, 4); });
        On(kSignalQualityButtons[i], ui::Notify::Clicked,
           [this, i] { Karte_ServFilter_Input::ShowSignalQuality(this, i, refreshRequest); });
    }
}

// Fills the lists of inputs A and B, the two with tuning fields. Refresh merely selects entries in
// them, so they must be filled before the page is first shown.
bool Karte_Router_Page::OnInitDialog() {
    for (int i = 0; i < 2; ++i) {
        ui::SetInputRules(*this, {{kRouterSat[i].frequency, ui::IR_DIGITS}, {kRouterSat[i].symbolRate, kCommaValueRule}});
        FillInputCombo(Combo(kRouterSat[i].input));
        FillCodeRateCombo(Combo(kRouterSat[i].codeRate), 1);
        FillSatStandardCombo(Combo(kRouterSat[i].searchMode));
    }
    UpdateIdFormatButtons(*this);
    return cards::CardEditorPage::OnInitDialog();
}

void Karte_Router_Page::Refresh() {
    refreshRequest = 0;
    ShowInputIds(*this, 4);
    UpdateIdFormatButtons(*this);
    const S& s = Stream();
    for (int i = 0; i < 2; ++i) {
        const SatIds& c = kRouterSat[i];
        // Anything but an ASI code shows as a satellite input, a code with
        // high bits set included.
        const bool asi = (s.U8(i == 0 ? S::kTunerA : S::kTunerB) & 0x0F) == kTunerAsi;
        const uint16_t word = Word(i);
        // An ASI input's name can be typed here. A satellite input shows its name as a label, and
        // Store leaves that name untouched.
        ShowItem(c.nameEdit, asi);
        for (int id : {c.nameLabel, c.frequency, c.input, c.searchMode, c.symbolRate, c.codeRate}) ShowItem(id, !asi);
        for (int id : kRouterSatLabels[i]) ShowItem(id, !asi);
        if (asi) {
            SetItemText(c.nameEdit, StoredName(i));
        } else {
            SetItemText(c.nameLabel, StoredName(i));
            ShowSatTuning(*this, i, c.frequency, c.input, c.symbolRate, c.codeRate);
            // Takes bits 2 and 3 of the option word: 0x0008 gives entry 2.
            Combo(c.searchMode).SelectStored((word >> 2) & 3, 0);
        }
        const bool active = word & kInputFrontendActive;
        CheckButton(kFrontendBoxes[i], active);
        CheckButton(kLockBoxes[i], (word & kInputLockOnIds) != 0);
        // The front end box is left out of this list, so that an inactive input can be turned on
        // again.
        for (int id : {c.nameEdit, c.frequency, c.symbolRate, c.input, kTsIdEdits[i], kOnIdEdits[i], kIdFormatButtons[i],
                       c.searchMode, kLockBoxes[i], kSignalQualityButtons[i]})
            EnableItem(id, active);
    }
    // Inputs C and D are ASI inputs; input D exists unless global processing
    // carries the global stream on its ports.
    const bool hasD = !((s.U8(S::kStreamOptions) & 1) && !(s.U8(S::kStreamOptions2) & 1));
    // Input D is missing in one case only: bit 0 set in kStreamOptions and clear in
    // kStreamOptions2. With both bits set, or with the first one clear, its controls stay visible.
    for (int id : kInputDControls) ShowItem(id, hasD);
    for (int i = 2; i < 4; ++i) {
        SetItemText(kRouterSat[i].nameEdit, StoredName(i));
        const uint16_t word = Word(i);
        // Without an input D its box is cleared even if the stored bit is set. Store reads the
        // box, so the next store clears the bit in the record too.
        const bool active = (word & kInputFrontendActive) && (i == 2 || hasD);
        CheckButton(kFrontendBoxes[i], active);
        CheckButton(kLockBoxes[i], (word & kInputLockOnIds) != 0);
        for (int id : {kRouterSat[i].nameEdit, kTsIdEdits[i], kOnIdEdits[i], kIdFormatButtons[i], kLockBoxes[i],
                       kSignalQualityButtons[i]})
            EnableItem(id, active);
    }
}

// Returns false at the first refused entry. What comes before it is then already in the record,
// and what comes after it keeps its stored value.
bool Karte_Router_Page::Store() {
    if (!StoreInputIds(*this, 4)) return false;
    const S& s = Stream();
    for (int i = 0; i < 2; ++i) {
        const SatIds& c = kRouterSat[i];
        uint16_t word = 0;
        // This must be the same test as in Refresh, so that the fields read here are the ones the
        // user sees and not the hidden ones.
        if ((s.U8(i == 0 ? S::kTunerA : S::kTunerB) & 0x0F) == kTunerAsi) {
            SetStoredName(i, GetItemText(c.nameEdit).left(20));
        } else {
            if (!StoreSatIfFrequency(*this, i, c.frequency)) return false;
            StoreInputSelection(Combo(c.input), i);
            if (!StoreTableSymbolRate(this, c.symbolRate, i)) return false;
            word = static_cast<uint16_t>(Sel(*this, c.searchMode) << 2);
            StoreCodeRate(Combo(c.codeRate), i);
        }
        // The option word is written whole and not merged with the stored one, so bits not set
        // here become 0. For an ASI input that includes the search mode.
        SetWord(i, static_cast<uint16_t>(word | (Checked(*this, kFrontendBoxes[i]) ? kInputFrontendActive : 0) |
                                         (Checked(*this, kLockBoxes[i]) ? kInputLockOnIds : 0)));
    }
    // Inputs C and D have no tuning, so their option words consist of the two flags alone.
    for (int i = 2; i < 4; ++i) {
        SetStoredName(i, GetItemText(kRouterSat[i].nameEdit).left(20));
        SetWord(i, static_cast<uint16_t>((Checked(*this, kFrontendBoxes[i]) ? kInputFrontendActive : 0) |
                                         (Checked(*this, kLockBoxes[i]) ? kInputLockOnIds : 0)));
    }
    return true;
}

// --- Four-channel router cards ------------------------------------------------------------------

Karte_Quad_R_Input::Karte_Quad_R_Input() : TsInputPage(QuadPageResource()) {
    for (int i = 0; i < 4; ++i) {
        On(kFrontendBoxes[i], ui::Notify::Clicked, [this, i] { FrontendClicked(i, 4); });
        On(kSignalQualityButtons[i], ui::Notify::Clicked,
           [this, i] { Karte_Quad_TC_Input_4::ShowSignalQuality(this, i, refreshRequest); });
        // A new source for one channel changes the packages offered to all four, so the handler
        // needs no channel number. A package pick concerns its own channel only.
        On(IDC_IN1 + i, ui::Notify::SelChange, [this] { SourceChanged(); });
        On(IDC_PACKAGE_LIST_A + i, ui::Notify::SelChange, [this, i] { PackageChosen(i); });
    }
}

bool Karte_Quad_R_Input::OnInitDialog() {
    FillSourceLists();
    FillPackageLists();
    for (int i = 0; i < 4; ++i) {
        ui::SetInputRules(*this, {{kQuadSat[i].frequency, ui::IR_DIGITS}, {kQuadSat[i].symbolRate, kCommaValueRule}});
        FillInputCombo(Combo(kQuadSat[i].input));
        FillCodeRateCombo(Combo(kQuadSat[i].codeRate), 1);
        FillSatStandardCombo(Combo(kQuadSat[i].searchMode));
        // Replaces the caption from the template, so the groups read "Eingang A" to "Eingang D".
        SetItemText(kQuadGroups[i], QStringLiteral("Eingang %1").arg(QChar('A' + i)));
    }
    UpdateIdFormatButtons(*this);
    return cards::CardEditorPage::OnInitDialog();
}

// Offers the unit's SAT inputs in the four source lists. Each entry carries its source code as
// item data: 0 for "unbelegt", otherwise the index of the SAT input plus 1.
void Karte_Quad_R_Input::FillSourceLists(bool keepRepeats) {
    const UnitHeader& head = g_units[g_currentUnit].header;
    const bool sixteen = head.U8(UnitHeader::kUnitFlags) & 0x02;
    for (int k = 0; k < 4; ++k) {
        ui::ComboBox& c = Combo(IDC_IN1 + k);
        c.ResetContent();
        c.SetItemData(c.AddString(QStringLiteral("unbelegt")), 0);
    }
    auto name = [&](int k) { return head.satInputs[k].Text(SatInputEntry::kSatelliteName); };
    auto band = [&](int k) { return char(head.satInputs[k].U8(SatInputEntry::kBand)); };
    for (int k = 0; k < kSatInputsPerUnit; ++k) {
        const QString sat = name(k);
        // Unused inputs are skipped, so the position in a list says nothing about the input. Code
        // that reads the lists has to use the item data.
        if (sat.isEmpty() || sat == QLatin1String("unbelegt")) continue;
        // From the fourth input on, a satellite and band that an input from
        // the third on already has is listed once.
        bool repeated = false;
        // Input 5 is compared with inputs 2 to 4, input 12 with inputs 2 to 9. With keepRepeats
        // set the loop does not run and every used input is listed.
        for (int j = 2; !keepRepeats && k >= 3 && j <= std::min(k - 1, 9); ++j) repeated = repeated || (name(j) == sat && band(j) == band(k));
        if (repeated) continue;
        QString text = sat;
        switch (band(k)) {
        case 'H': text += QStringLiteral(" - horz./ High"); break;
        case 'V': text += QStringLiteral(" - vert./ High"); break;
        case 'h': text += QStringLiteral(" - horz./ Low"); break;
        case 'v': text += QStringLiteral(" - vert./ Low"); break;
        default: break;
        }
        for (int n = 0; n < 4; ++n) {
            // The third and fourth list stop after the unit's eighth input unless the unit flag
            // 0x02 is set. Without it, input index 8 is offered as code 9 in the first two lists
            // only.
            if (n >= 2 && k > 7 && !sixteen) continue;
            ui::ComboBox& c = Combo(IDC_IN1 + n);
            c.SetItemData(c.AddString(text), k + 1);
        }
    }
}

int Karte_Quad_R_Input::SourceCode(int channel) const {
    // The source code is in the low five bits and the bits above are ignored: 0x0025 gives 5,
    // which is SAT input index 4.
    return Stream().U16(S::ChannelBlock(channel) + S::kInputCode) & 0x1F;
}

// Offers the satellite packages of the unit's program list that arrive on a SAT input feeding one
// of the four channels. All lists get the same entries. The selections are lost with the old
// contents, so a Refresh has to follow once the page is in use.
void Karte_Quad_R_Input::FillPackageLists() {
    for (int i = 0; i < 4; ++i) Combo(IDC_PACKAGE_LIST_A + i).ResetContent();
    // The count is held within the table's size, so a wrong count cannot lead the loop past its
    // end.
    const int n = std::clamp(g_programListCounts[g_currentUnit], 0, kMaxProgramListEntries);
    for (int e = 0; e < n; ++e) {
        const ProgramListEntry* p = g_programLists[g_currentUnit][e];
        if (!p || (p->kind != kProgramDvbS && p->kind != kProgramDvbS2)) continue;
        bool fed = false;
        // Compares with the stored codes, not with the source lists. The entry's input counts from
        // 0 and the code from 1, so input 4 matches code 5.
        for (int i = 0; i < 4; ++i) fed = fed || SourceCode(i) == p->input + 1;
        if (!fed) continue;
        // The name may fill its array without a terminating zero, so its length is bounded by the
        // array's size.
        const QString name = sys::FromCp1252(std::string_view(p->name, strnlen(p->name, sizeof p->name)));
        for (int i = 0; i < 4; ++i) Combo(IDC_PACKAGE_LIST_A + i).AddString(name);
    }
}

void Karte_Quad_R_Input::SelectInputSourceCombo() {
    // The two-channel service-filter cards name their channels' SAT inputs
    // in the first two lists as their "Eingang:" lists choose them.
    if (tr::kInputIndexInCardRecord.Has(Rec().U8(CardRecord::kCardType))) return;
    for (int k = 0; k < 4; ++k) SelectSourceCode(Combo(IDC_IN1 + k), SourceCode(k));
}

// Searches by item data, because skipped inputs make positions and codes differ. Without a match
// the list keeps its selection and the result is false.
bool Karte_Quad_R_Input::SelectSourceCode(ui::ComboBox& list, int code) {
    for (int e = 0; e < list.GetCount(); ++e)
        if (list.GetItemData(e) == code) {
            list.SetCurSel(e);
            return true;
        }
    return false;
}

void Karte_Quad_R_Input::Refresh() {
    refreshRequest = 0;
    // The lists show the stored packages again: a pick not stored is gone.
    pickedNames_.fill(std::nullopt);
    ShowInputIds(*this, 4);
    UpdateIdFormatButtons(*this);
    SelectInputSourceCombo();
    for (int i = 0; i < 4; ++i) {
        const SatIds& c = kQuadSat[i];
        ui::ComboBox& list = Combo(IDC_PACKAGE_LIST_A + i);
        const QString name = StoredName(i);
        int e = list.FindStringExact(name);
        if (e < 0 && !name.isEmpty()) {
            // A stored package the program list no longer offers.
            const QString marked = QLatin1Char('?') + name + QLatin1Char('?');
            // The marked entry may still be there from an earlier Refresh, and looking for it
            // first keeps it from being added twice. PackageChosen knows such an entry by its
            // question marks.
            e = list.FindStringExact(marked);
            if (e < 0) e = list.InsertString(0, marked);
        }
        // A name that is empty and not in the list leaves e negative, which selects nothing.
        list.SetCurSel(e);
        const uint16_t word = Word(i);
        QString text;
        FormatInputFrequency(text, i);
        SetItemText(c.frequency, text);
        Combo(c.input).SetCurSel((word >> 8) & 3);
        Combo(c.searchMode).SelectStored((word >> 2) & 3, 0);
        FormatSymbolRate(text, i, 0);
        SetItemText(c.symbolRate, text);
        Combo(c.codeRate).SetCurSel(0);
        EnableItem(c.codeRate, false);
        const bool active = word & kInputFrontendActive;
        CheckButton(kFrontendBoxes[i], active);
        CheckButton(kLockBoxes[i], (word & kInputLockOnIds) != 0);
        for (int id : {IDC_PACKAGE_LIST_A + i, kTsIdEdits[i], kOnIdEdits[i], kIdFormatButtons[i], c.frequency, c.input,
                       c.searchMode, c.symbolRate, kLockBoxes[i], kSignalQualityButtons[i]})
            EnableItem(id, active);
    }
}

// Writes the chosen sources to the stream record, and those of the first two channels to the card
// record as well.
void Karte_Quad_R_Input::StoreSourceCodes() {
    S& s = Stream();
    int codes[4];
    for (int i = 0; i < 4; ++i) {
        ui::ComboBox& c = Combo(IDC_IN1 + i);
        // A list without a selection keeps the stored code, so a source the list does not offer is
        // not replaced by "unbelegt".
        codes[i] = c.GetCurSel() >= 0 ? int(c.GetItemData(c.GetCurSel())) : SourceCode(i);
        s.SetU16(S::ChannelBlock(i) + S::kInputCode, static_cast<uint16_t>(codes[i]));
    }
    // The card record counts the inputs from 0: code 3 is stored as 2, and code 0, no source,
    // wraps to 255.
    Rec().SetU8(CardRecord::kInputIndex, static_cast<uint8_t>(codes[0] - 1));
    Rec().SetU8(CardRecord::kInputIndexB, static_cast<uint8_t>(codes[1] - 1));
}

bool Karte_Quad_R_Input::Store() {
    // The rates are checked before anything is stored: a package pick whose
    // rate the card's table cannot keep stores neither its ids nor its
    // frequency.
    for (int i = 0; i < 4; ++i)
        if (!TableSymbolRateAccepted(this, kQuadSat[i].symbolRate, i)) return false;
    if (!StoreInputIds(*this, 4)) return false;
    S& s = Stream();
    StoreSourceCodes();
    // Outputs C and D carry the identifiers of channels C and D.
    for (int i = 2; i < 4; ++i) {
        // Copies from the stream record, not from the fields, so this has to come after
        // StoreInputIds. Channels 2 and 3 go to stream ids 6 and 7.
        s.SetU16(S::StreamId(4 + i) + S::kIdTsId, s.U16(S::ChannelBlock(i) + S::kInputTsId));
        s.SetU16(S::StreamId(4 + i) + S::kIdOnId, s.U16(S::ChannelBlock(i) + S::kInputOnId));
    }
    for (int i = 0; i < 4; ++i) {
        const SatIds& c = kQuadSat[i];
        // The package name and the program names of a pending pick are written one after the
        // other, so that the stored program names belong to the stored package.
        Karte_Quad_SF_Input::StorePackageName(Combo(IDC_PACKAGE_LIST_A + i), NameBytes(i));
        StorePickedProgramNames(i);
        if (!StoreSatIfFrequency(*this, i, c.frequency)) return false;
        SetWord(i, static_cast<uint16_t>((Sel(*this, c.input) << 8) | (Sel(*this, c.searchMode) << 2) |
                                         (Checked(*this, kFrontendBoxes[i]) ? kInputFrontendActive : 0) |
                                         (Checked(*this, kLockBoxes[i]) ? kInputLockOnIds : 0)));
        if (!StoreTableSymbolRate(this, c.symbolRate, i)) return false;
        // The code rate is always "auto": channel A's into its field, the
        // others' into channel B's.
        StoreCodeRate(Combo(c.codeRate), i == 0 ? 0 : 1);
    }
    return true;
}

// FillPackageLists reads the sources from the stream record, so the new choice must be stored
// first. The store also takes in a pending package pick, which the Refresh at the end would
// otherwise discard. That Refresh selects the stored packages in the refilled lists.
void Karte_Quad_R_Input::SourceChanged() {
    // A refused entry keeps its field as typed.
    if (!StoreEntries()) return;
    FillPackageLists();
    Refresh();
}

// Copies the picked package's values from the program list into the channel's fields. No record is
// changed here: the values are checked and stored with the rest of the page.
void Karte_Quad_R_Input::PackageChosen(int channel) {
    ui::ComboBox& list = Combo(IDC_PACKAGE_LIST_A + channel);
    if (list.GetCount() == 0 || list.GetCurSel() < 0) return;
    const QString text = list.GetLBText(list.GetCurSel());
    if (text.startsWith(QLatin1Char('?')) && text.endsWith(QLatin1Char('?'))) {
        // The stored package is shown again, and with it its stored names.
        pickedNames_[size_t(channel)].reset();
        return;
    }
    int codes[4];
    for (int k = 0; k < 4; ++k) {
        ui::ComboBox& c = Combo(IDC_IN1 + k);
        // The sources are read from the lists as they stand on the page. A list without a
        // selection counts as 0, the code for no source.
        codes[k] = c.GetCurSel() >= 0 ? int(c.GetItemData(c.GetCurSel())) : 0;
    }
    const int n = std::clamp(g_programListCounts[g_currentUnit], 0, kMaxProgramListEntries);
    for (int e = 0; e < n; ++e) {
        const ProgramListEntry* p = g_programLists[g_currentUnit][e];
        if (!p || (p->kind != kProgramDvbS && p->kind != kProgramDvbS2)) continue;
        int card = -1;
        // Goes from the last list to the first and stops at the first match. If In2 and In4 both
        // have code 5, a package on SAT input 4 gets card = 3, the fourth card input.
        for (int k = 3; k >= 0 && card < 0; --k)
            if (codes[k] == p->input + 1) card = k;
        auto text0 = [](const char* f, size_t n) { return QString::fromLatin1(f, int(strnlen(f, n))); };
        // The name alone does not settle the entry: one of the same name on a SAT input that feeds
        // no list is passed over. The first entry that meets both conditions is taken.
        if (card < 0 || sys::FromCp1252(std::string_view(p->name, strnlen(p->name, sizeof p->name))) != text) continue;
        const SatIds& c = kQuadSat[channel];
        Combo(c.input).SetCurSel(card);
        // In the base the page's other ids show in, which its store reads.
        const bool hex = IdsShownHex(this);
        // The pick's texts answer the user's choice: the store checks them as typed.
        ui::SetAnswerText(*this, kTsIdEdits[channel], IdText(static_cast<uint16_t>(text0(p->tsId, sizeof p->tsId).toInt()), hex));
        ui::SetAnswerText(*this, kOnIdEdits[channel], IdText(static_cast<uint16_t>(text0(p->onId, sizeof p->onId).toInt()), hex));
        ui::SetAnswerText(*this, c.frequency, text0(p->ifFrequency, sizeof p->ifFrequency));
        // The entry's kind serves directly as the position in the list, so the order in which
        // FillSatStandardCombo adds its entries has to fit the kind values.
        Combo(c.searchMode).SetCurSel(p->kind);
        // The rate as every other way of taking it over takes it; one the card
        // cannot keep leaves the field as it was, and the user is told.
        const std::string_view rateText(p->symbolRate, strnlen(p->symbolRate, sizeof p->symbolRate));
        const int type = Rec().U8(CardRecord::kCardType);
        if (const Typed<CardSymbolRateWord> rate = DatabaseSymbolRateWord(rateText, type))
            ui::SetAnswerText(*this, c.symbolRate, SymbolRateFieldText(*rate, KeepsFifthSymbolRateDigit(type)));
        else
            TellNotTakenOver(this, QStringLiteral("Information"), QStringLiteral("Die Symbolrate"), rateText, rate.range);
        // The names have no field on the page: they are stored with the
        // package name, so that Escape leaves the card's names as they were.
        std::array<std::string, 9>& names = pickedNames_[size_t(channel)].emplace();
        // Each name is read up to 21 bytes, so one that fills its field without a terminating zero
        // does not run into the next.
        for (int k = 0; k < 9; ++k) names[size_t(k)].assign(p->programs[k], strnlen(p->programs[k], 21));
        return;
    }
}

// Without a pending pick the stored program names stay as they are. The pick is not cleared here
// but by the next Refresh, so storing twice writes the same names again.
void Karte_Quad_R_Input::StorePickedProgramNames(int channel) {
    const std::optional<std::array<std::string, 9>>& names = pickedNames_[size_t(channel)];
    if (!names) return;
    // Generic because the card and stream records are different types. ProgramName gives offsets
    // into the card record for channels 0 and 1 and into the stream record for 2 and 3, so the
    // calls below must pass the matching record.
    const auto write = [&](auto& record) {
        for (int k = 0; k < 9; ++k) {
            const TextField f = ProgramName(channel, k);
            // The whole field is rewritten: nothing of an older, longer name stays behind the end.
            record.Fill(f.offset, f.width, 0);
            record.SetAnsi(f, (*names)[size_t(k)]);
        }
    };
    if (channel < 2) write(Rec());
    else write(Stream());
}

}  // namespace routers
