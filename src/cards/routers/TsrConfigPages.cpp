/*
 * Builds the TSR sheet with one page for each of four outputs and carries their settings between
 * the controls and the current card's stream record. To show, ShowTsrOutput makes a TsrView of the
 * record and the page's Show writes it; to store, the page's Read collects a TsrInput and
 * StoreTsrOutput checks and keeps it. Clicks and edits mostly just set request flags in their
 * page. The sheet's timer hands the active page to Serve, which works the flags off in a fixed
 * order, wraps its stores in StoreEntries and shows the pages again afterwards.
 */
#include "cards/routers/TsrConfigPages.h"

#include <QComboBox>

#include "cards/common/CardConversions.h"
#include "cards/common/OutputTab.h"
#include "cards/routers/CatDialog.h"
#include "cards/routers/IdListHelpers.h"
#include "cards/routers/OutputSubSheet.h"
#include "cards/routers/RouterPageFactories.h"
#include "cards/routers/TsrFile.h"
#include "model/StreamBlocks.h"
#include "model/typerules/Routers.h"
#include "planning/TimerId.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

namespace routers {

namespace {

using ui::Kind;
using Rep = RepetitionRecord;
namespace tr = cardtypes::routers;

// One table line with the control ids of its fields. An id of 0 means the line has no such
// control, as with PMT, which has just a rate field; code that walks the rows must test for it.
struct Row {
    const char* label;
    int mode, pid, rate, priority;
};
// The table of dialog 247, top to bottom.
constexpr Row kRows[] = {
    {"TDT/TOT", IDC_TSR_TDT, IDC_TSR_PID_TDT, 0, 0},
    {"PAT", IDC_TSR_PAT, IDC_TSR_PID_PAT, IDC_TSR_RATE_PAT, 0},
    {"PMT", 0, 0, IDC_TSR_RATE_PMT, 0},
    {"CAT", IDC_TSR_CAT, IDC_TSR_PID_CAT, IDC_TSR_RATE_CAT, 0},
    {"SDTactual", IDC_TSR_SDT_ACTUAL, IDC_TSR_PID_SDT_ACTUAL, IDC_TSR_RATE_SDT_ACTUAL, 0},
    {"SDTother", IDC_TSR_SDT_OTHER, IDC_TSR_PID_SDT_OTHER, IDC_TSR_RATE_SDT_OTHER, 0},
    {"BAT", IDC_TSR_BAT, IDC_TSR_PID_BAT, IDC_TSR_RATE_BAT, 0},
    {"NIT", IDC_TSR_NIT, IDC_TSR_PID_NIT, IDC_TSR_RATE_NIT, 0},
    {"EITactual (pf)", IDC_TSR_EIT_ACTUAL_PF, IDC_TSR_PID_EIT_ACTUAL_PF, IDC_TSR_RATE_EIT_ACTUAL_PF, 0},
    {"EITactual (sch)", IDC_TSR_EIT_ACTUAL_SCH, IDC_TSR_PID_EIT_ACTUAL_SCH, IDC_TSR_RATE_EIT_ACTUAL_SCH, 0},
    {"EITother (pf)", IDC_TSR_EIT_OTHER_PF, IDC_TSR_PID_EIT_OTHER_PF, IDC_TSR_RATE_EIT_OTHER_PF, IDC_TSR_PRIORITY_PF},
    {"EITother (sch)", IDC_TSR_EIT_OTHER_SCH, IDC_TSR_PID_EIT_OTHER_SCH, IDC_TSR_RATE_EIT_OTHER_SCH,
     IDC_TSR_PRIORITY_SCH},
};
// Positions in kRows and in kRowRate, so all three lists need the same order and length. Show also
// relies on the grouping: PAT to BAT in one run, then NIT, then the EIT rows. Entry 0 of kRowRate
// is a filler that is not used, because the TDT row has no rate field.
enum RowIndex { kRowTdt, kRowPat, kRowPmt, kRowCat, kRowSdtActual, kRowSdtOther, kRowBat, kRowNit, kRowEitActualPf,
                kRowEitActualSch, kRowEitOtherPf, kRowEitOtherSch };
// Rate word of each row.
constexpr int kRowRate[] = {0, Rep::kPat, Rep::kPmt, Rep::kCat, Rep::kSdtActual, Rep::kSdtOther, Rep::kBat, Rep::kNit,
                            Rep::kEitActualPf, Rep::kEitActualSch, Rep::kEitOtherPf, Rep::kEitOtherSch};

// Controls with id -1 are fixed texts and frames that no code addresses later. The rest must keep
// their ids, as Show, Read and the handlers of the page find them by id.
ui::DialogTemplate OutputTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_TSR_OUTPUT;
    t.caption = QStringLiteral("Ausgang");
    t.cx = 470;
    t.cy = 250;
    auto& c = t.controls;
    c.push_back({IDC_TSR_SIPSI_CACHING, Kind::CheckBox, QStringLiteral("Zwischenspeicherung der SI-/PSI-Tabellen"), 5, 8, 165, 10, 0, 0});
    c.push_back({IDC_TSR_SIPSI_PROCESSING, Kind::CheckBox, QStringLiteral("SI-/PSI-Processing"), 15, 20, 140, 10, 0, 0});
    c.push_back({IDC_TSR_NIT_CACHING, Kind::CheckBox, QStringLiteral("Zwischenspeicherung der NIT"), 5, 36, 150, 10, 0, 0});
    c.push_back({IDC_TSR_NIT_PROCESSING, Kind::CheckBox, QStringLiteral("NIT-Processing"), 15, 48, 140, 10, 0, 0});
    c.push_back({IDC_TSR_EIT_CACHING, Kind::CheckBox, QStringLiteral("Zwischenspeicherung der EIT"), 5, 64, 150, 10, 0, 0});
    c.push_back({IDC_TSR_EIT_PROCESSING, Kind::CheckBox, QStringLiteral("EIT-Processing"), 15, 76, 140, 10, 0, 0});
    c.push_back({IDC_TSR_LOAD, Kind::Button, QStringLiteral("TSR-Konfiguration (incl. SID/PID-Filter) laden"), 4, 100, 168, 14, 0, 0});
    c.push_back({IDC_TSR_SAVE, Kind::Button, QStringLiteral("TSR-Konfiguration (incl. SID/PID-Filter) speichern"), 4, 118, 168, 14, 0, 0});
    c.push_back({-1, Kind::GroupBox, QStringLiteral("TS-Identifikation"), 5, 140, 150, 70, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("TS-ID:"), 12, 154, 30, 9, 0, 0});
    c.push_back({IDC_TSR_TS_ID, Kind::Edit, QString(), 45, 152, 40, 12, 0, 5});
    c.push_back({-1, Kind::Label, QStringLiteral("ON-ID:"), 12, 170, 30, 9, 0, 0});
    c.push_back({IDC_TSR_ON_ID, Kind::Edit, QString(), 45, 168, 40, 12, 0, 5});
    c.push_back({IDC_TSR_ID_BASE, Kind::Button, QStringLiteral("hex.\n\nhex."), 95, 152, 40, 28, 0, 0});
    c.push_back({IDC_TSR_MANUAL_IDS, Kind::CheckBox, QStringLiteral("manuelle Eingabe"), 12, 190, 100, 10, 0, 0});
    // Above the table.
    c.push_back({IDC_TSR_PID_BASE, Kind::Button, QStringLiteral("[hex]"), 265, 5, 30, 12, 0, 0});
    c.push_back({IDC_TSR_RATE_MODE, Kind::Combo, QString(), 305, 5, 50, 40, ui::S_DROPLIST, 0});
    c.push_back({IDC_TSR_DEFAULT_RATES, Kind::Button, QStringLiteral("Standardwiederholraten setzen"), 357, 5, 111, 12, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Mode"), 223, 22, 40, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("PID"), 280, 22, 30, 9, 0, 0});
    c.push_back({IDC_TSR_RATE_HEADER, Kind::Label, QStringLiteral("Wiederholrate [ms]"), 320, 22, 70, 9, 0, 0});
    c.push_back({IDC_TSR_PRIORITY_HEADER, Kind::Label, QStringLiteral("Priorität"), 392, 22, 40, 9, 0, 0});
    int y = 34;
    // Row k stands at y = 34 + 16 * k: NIT, row 7, at 146 and the last row at 210, which still
    // fits the height of 250.
    for (int k = 0; k < int(std::size(kRows)); ++k, y += 16) {
        const Row& r = kRows[k];
        // The labels take consecutive ids from IDC_TSR_ROW_LABELS on, so Show reaches them by row
        // number. A new row needs one more free id behind that block.
        c.push_back({IDC_TSR_ROW_LABELS + k, Kind::Label, QString::fromLatin1(r.label), 173, y + 2, 50, 9, 0, 0});
        if (r.mode) {
            // These three lists start disabled and are for display: Read takes no value from them.
            // Show sets the enabled state again from the view.
            const unsigned style = r.mode == IDC_TSR_BAT || r.mode == IDC_TSR_EIT_ACTUAL_SCH || r.mode == IDC_TSR_EIT_OTHER_SCH
                                       ? ui::S_DROPLIST | ui::S_DISABLED
                                       : ui::S_DROPLIST;
            c.push_back({r.mode, Kind::Combo, QString(), 223, y, 54, 80, style, 0});
        }
        if (r.pid) c.push_back({r.pid, Kind::Edit, QString(), 280, y, 32, 12, 0, 5});
        if (r.rate)
            c.push_back({r.rate, Kind::Edit, QString(), 320, y, 40, 12,
                         r.rate == IDC_TSR_RATE_EIT_OTHER_SCH ? ui::S_DISABLED : 0u, 0});
        if (r.priority)
            c.push_back({r.priority, Kind::Combo, QString(), 392, y, 45, 80,
                         r.priority == IDC_TSR_PRIORITY_SCH ? ui::S_DROPLIST | ui::S_DISABLED : ui::S_DROPLIST, 0});
        // The CAT row alone gets a check box and a button to the right of its rate field.
        if (r.mode == IDC_TSR_CAT) {
            c.push_back({IDC_TSR_CAT_EDITING, Kind::CheckBox, QString(), 365, y + 1, 10, 10, 0, 0});
            c.push_back({IDC_TSR_CAT_DIALOG, Kind::Button, QStringLiteral("CAT-Konfiguration"), 388, y, 78, 12, 0, 0});
        }
    }
    return t;
}

// Called while the base class of a page is being initialised, so the template is registered before
// the page refers to it. The pages share the one registration.
int OutputResource() {
    ui::RegisterTemplateOnce(IDD_TSR_OUTPUT, &OutputTemplate);
    return IDD_TSR_OUTPUT;
}

// Both forms have at least four digits: PID 17 reads "0017" in decimal and "0011" in hexadecimal.
QString IdText(uint16_t v) {
    return g_showIdsHex ? Hex4(v) : QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0'));
}

// The same entries as the list holds; every showing of the sheet shows all
// four outputs again, and the entries change only with the card's state.
bool HoldsEntries(const ui::ComboBox& c, const ModeChoice& m) {
    const auto* list = qobject_cast<const QComboBox*>(c.Widget());
    // A control that is no plain drop-down list counts as different, so Fill rebuilds it. The same
    // holds for a different number of entries, which also keeps the index into m.items below
    // within its range.
    if (!list || list->isEditable() || c.GetCount() != int(m.items.size())) return false;
    for (int k = 0; k < c.GetCount(); ++k)
        if (c.GetLBText(k) != m.items[size_t(k)].first || c.GetItemData(k) != m.items[size_t(k)].second) return false;
    return true;
}

void Fill(ui::ComboBox& c, const ModeChoice& m) {
    // A list that already holds the right entries is not emptied, just selected anew.
    if (!HoldsEntries(c, m)) {
        c.ResetContent();
        for (const auto& [text, value] : m.items) c.SetItemData(c.AddString(text), value);
    }
    // The selection goes by the value attached to an entry, not by its position. A value without
    // an entry leaves the list with no selection, which Value later reports as -1; if two entries
    // carry the same value, the later one is selected.
    int sel = -1;
    for (int k = 0; k < c.GetCount(); ++k)
        if (c.GetItemData(k) == m.value) sel = k;
    c.SetCurSel(sel);
    c.Enable(m.enabled);
}

// Gives the value attached to the chosen entry rather than its index, since the entries offered
// change with the card's state. -1 stands for no choice.
int Value(const ui::ComboBox& c) {
    const int sel = c.GetCurSel();
    return sel < 0 ? -1 : static_cast<int>(c.GetItemData(sel));
}

}  // namespace

// --- Output page --------------------------------------------------------------------------

TsrOutputPage::TsrOutputPage(TsrConfigSheet& sheet, int output)
    : ui::PropertyPage(OutputResource()),
      sheet_(sheet),
      output_(output),
      idBase_(*this, [this] { return sheet_.StorePage(*this); }, [this] { sheet_.ShowPage(*this, true); }) {
    // The handlers set a flag and leave the work to the next timer tick, outside the control's own
    // notification. Two clicks before that tick merge into one request, so the base then changes
    // once.
    for (int id : {IDC_TSR_ID_BASE, IDC_TSR_PID_BASE}) On(id, ui::Notify::Clicked, [this] { hexToggle = true; });
    for (int id : {IDC_TSR_MANUAL_IDS, IDC_TSR_SIPSI_CACHING, IDC_TSR_EIT_CACHING, IDC_TSR_CAT_EDITING})
        On(id, ui::Notify::Clicked, [this] { storeAndShow = true; });
    for (int id : {IDC_TSR_RATE_MODE, IDC_TSR_CAT, IDC_TSR_NIT, IDC_TSR_SDT_ACTUAL, IDC_TSR_SDT_OTHER,
                   IDC_TSR_EIT_ACTUAL_PF, IDC_TSR_EIT_OTHER_PF, IDC_TSR_PRIORITY_PF})
        On(id, ui::Notify::SelChange, [this] { storeAndShow = true; });
    // These text fields ask for a store when the focus leaves them, not on each key, so a
    // half-typed number is not stored by their own request.
    for (int id : {IDC_TSR_PID_EIT_ACTUAL_PF, IDC_TSR_RATE_EIT_ACTUAL_SCH})
        On(id, ui::Notify::KillFocus, [this] { storeAndShow = true; });
    // These boxes take the other path through Serve: when the store is refused,
    // TakeBackProcessingClick sets them back to the record.
    for (int id : {IDC_TSR_SIPSI_PROCESSING, IDC_TSR_EIT_PROCESSING})
        On(id, ui::Notify::Clicked, [this] { storeAfterClick = true; });
    // The store is requested even when NitCheck answers with its message. With a project NIT, the
    // showing after that store then brings the box back in line with the view.
    On(IDC_TSR_NIT_CACHING, ui::Notify::Clicked, [this] {
        storeAfterClick = true;
        NitCheck(true);
    });
    On(IDC_TSR_NIT_PROCESSING, ui::Notify::Clicked, [this] {
        storeAndShow = true;
        NitCheck(false);
    });
    // This fires on every change of the text, also when the page writes it itself, which is why
    // Show puts the flag back afterwards.
    On(IDC_TSR_PID_NIT, ui::Notify::EditChange, [this] { nitPropagation = true; });
    On(IDC_TSR_CAT_DIALOG, ui::Notify::Clicked, [this] { catDialog = true; });
    On(IDC_TSR_LOAD, ui::Notify::Clicked, [this] { loadFile = true; });
    On(IDC_TSR_SAVE, ui::Notify::Clicked, [this] { saveFile = true; });
    // Fills the rate fields and raises no request, so the defaults reach the record with the next
    // store. The texts are looked up by rate word through kRowRate, not by row number.
    On(IDC_TSR_DEFAULT_RATES, ui::Notify::Clicked, [this] {
        UpdateData(true);
        const RateTexts t = DefaultRateTexts();
        for (int k = 0; k < int(std::size(kRows)); ++k)
            if (kRows[k].rate) SetItemText(kRows[k].rate, t[size_t(kRowRate[k])]);
    });
}

bool TsrOutputPage::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    // The order matters: Show selects by index and Read takes index 1 as manual. Both entries must
    // be there before ShowPage makes the first selection.
    Combo(IDC_TSR_RATE_MODE).AddString(QStringLiteral("auto"));
    Combo(IDC_TSR_RATE_MODE).AddString(QStringLiteral("manuell"));
    sheet_.ShowPage(*this);
    return true;
}

// Without a project NIT the click is passed on as a propagation request; with one the user is told
// that the box cannot be switched off. The inserted text brings the opening quote and the fixed
// text the closing one, so the two must be changed together.
void TsrOutputPage::NitCheck(bool caching) {
    if (!sheet_.Context(output_).projectNit) {
        nitPropagation = true;
        return;
    }
    ui::MessageBox(this,
                   QStringLiteral("%1' kann nicht deaktiviert werden!\n\nEs wurde eine statische/dynamische NIT im "
                                  "Dialog 'Netzwerk (NIT)' konfiguriert!\n")
                       .arg(caching ? QStringLiteral("Die 'Zwischenspeicherung der NIT") : QStringLiteral("Das 'NIT-Processing")),
                   QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
}

// Writes the complete view into the controls, hidden ones included, so that a later Read finds a
// value in each of them. The answer flag reaches just the id and PID texts, through showId.
void TsrOutputPage::Show(const TsrView& v, bool answer) {
    // PIDs and ids show in the shared base; the store reads them in it.
    const unsigned idRule = IdInputRule();
    ui::SetInputRules(*this, {{IDC_TSR_TS_ID, idRule},
                              {IDC_TSR_ON_ID, idRule},
                              {IDC_TSR_PID_CAT, idRule},
                              {IDC_TSR_PID_NIT, idRule},
                              {IDC_TSR_PID_EIT_ACTUAL_PF, idRule}});
    // Repetition rates are whole milliseconds, always decimal.
    for (const Row& r : kRows)
        if (r.rate) ui::SetInputRules(*this, {{r.rate, ui::IR_DIGITS}});
    ShowItem(IDC_TSR_LOAD, v.fileButtons);
    ShowItem(IDC_TSR_SAVE, v.fileButtons);
    CheckItem(IDC_TSR_SIPSI_CACHING).SetCheck(v.siPsiCaching);
    CheckItem(IDC_TSR_SIPSI_PROCESSING).SetCheck(v.siPsiProcessing);
    CheckItem(IDC_TSR_EIT_CACHING).SetCheck(v.eitCaching);
    CheckItem(IDC_TSR_EIT_PROCESSING).SetCheck(v.eitProcessing);
    CheckItem(IDC_TSR_NIT_CACHING).SetCheck(v.nitCaching);
    CheckItem(IDC_TSR_NIT_PROCESSING).SetCheck(v.nitProcessing);
    CheckItem(IDC_TSR_CAT_EDITING).SetCheck(v.catEditing);
    EnableItem(IDC_TSR_NIT_CACHING, v.nitBoxesEnabled);
    EnableItem(IDC_TSR_NIT_PROCESSING, v.nitBoxesEnabled);
    EnableItem(IDC_TSR_CAT_DIALOG, v.catEditing);

    ShowItem(IDC_TSR_SIPSI_PROCESSING, v.siPsiProcessingShown);
    ShowItem(IDC_TSR_NIT_PROCESSING, v.nitProcessingShown);
    ShowItem(IDC_TSR_EIT_PROCESSING, v.eitProcessingShown);
    for (int id : {IDC_TSR_RATE_HEADER, IDC_TSR_RATE_MODE, IDC_TSR_DEFAULT_RATES}) ShowItem(id, v.rateControlsShown);
    for (int k = 0; k < int(std::size(kRows)); ++k) {
        // Row 0, TDT/TOT, is always shown. Rows 1 to 6 follow siPsiRows, row 7 follows nitRow and
        // rows 8 to 11 follow eitRows.
        const bool shown = k == kRowTdt || (k <= kRowBat ? v.siPsiRows : k == kRowNit ? v.nitRow : v.eitRows);
        const Row& r = kRows[k];
        ShowItem(IDC_TSR_ROW_LABELS + k, shown);
        if (r.mode) ShowItem(r.mode, shown);
        if (r.pid) ShowItem(r.pid, shown);
        // A rate field needs both its row and the manual rate mode, whereas the priority lists
        // follow priorityShown alone.
        if (r.rate) ShowItem(r.rate, shown && v.manualRates);
        if (r.priority) ShowItem(r.priority, v.priorityShown);
    }
    ShowItem(IDC_TSR_CAT_EDITING, v.catControlsShown);
    ShowItem(IDC_TSR_CAT_DIALOG, v.catControlsShown);
    ShowItem(IDC_TSR_PRIORITY_HEADER, v.priorityShown);

    Fill(Combo(IDC_TSR_PAT), v.pat);
    Fill(Combo(IDC_TSR_CAT), v.cat);
    Fill(Combo(IDC_TSR_NIT), v.nit);
    Fill(Combo(IDC_TSR_SDT_ACTUAL), v.sdtActual);
    Fill(Combo(IDC_TSR_SDT_OTHER), v.sdtOther);
    Fill(Combo(IDC_TSR_BAT), v.bat);
    Fill(Combo(IDC_TSR_EIT_ACTUAL_PF), v.eitActualPf);
    Fill(Combo(IDC_TSR_EIT_ACTUAL_SCH), v.eitActualSch);
    Fill(Combo(IDC_TSR_EIT_OTHER_PF), v.eitOtherPf);
    Fill(Combo(IDC_TSR_EIT_OTHER_SCH), v.eitOtherSch);
    Fill(Combo(IDC_TSR_PRIORITY_PF), v.priorityPf);
    Fill(Combo(IDC_TSR_PRIORITY_SCH), v.prioritySch);
    Fill(Combo(IDC_TSR_TDT), v.tdt);

    // Just the CAT, NIT and first EIT fields can become editable, and Read takes back those three.
    // The others repeat a value of the view: SDTactual, SDTother and BAT share sdtPid, and the two
    // EITother rows share eitOtherPid.
    const struct {
        int id;
        uint16_t value;
        bool enabled;
    } pids[] = {
        {IDC_TSR_PID_PAT, v.patPid, false},        {IDC_TSR_PID_CAT, v.catPid, v.catPidEnabled},
        {IDC_TSR_PID_NIT, v.nitPid, v.nitPidEnabled}, {IDC_TSR_PID_SDT_ACTUAL, v.sdtPid, false},
        {IDC_TSR_PID_SDT_OTHER, v.sdtPid, false}, {IDC_TSR_PID_BAT, v.sdtPid, false},
        {IDC_TSR_PID_EIT_ACTUAL_PF, v.eitPid, v.eitPidEnabled},
        {IDC_TSR_PID_EIT_ACTUAL_SCH, v.eitPid, false},
        {IDC_TSR_PID_EIT_OTHER_PF, v.eitOtherPid, false},
        {IDC_TSR_PID_EIT_OTHER_SCH, v.eitOtherPid, false}, {IDC_TSR_PID_TDT, v.tdtPid, false},
    };
    // The NIT PID text raises no request while the page writes it.
    const bool nitRequest = nitPropagation;
    auto showId = [this, answer](int id, uint16_t value) { ui::SetShownText(*this, id, IdText(value), answer); };
    for (const auto& p : pids) {
        showId(p.id, p.value);
        EnableItem(p.id, p.enabled);
    }
    // Writing the NIT PID may have set the flag through the edit handler, which would cause a
    // needless store on the next tick. The earlier value is put back rather than false, so a
    // request the user raised before is not lost.
    nitPropagation = nitRequest;
    SetItemText(IDC_TSR_ID_BASE, g_showIdsHex ? QStringLiteral("hex.\n\nhex.") : QStringLiteral("dez.\n\ndez."));
    SetItemText(IDC_TSR_PID_BASE, g_showIdsHex ? QStringLiteral("[hex]") : QStringLiteral("[dez]"));
    showId(IDC_TSR_TS_ID, v.tsId);
    showId(IDC_TSR_ON_ID, v.onId);
    EnableItem(IDC_TSR_TS_ID, v.manualIds);
    EnableItem(IDC_TSR_ON_ID, v.manualIds);
    CheckItem(IDC_TSR_MANUAL_IDS).SetCheck(v.manualIds);
    Combo(IDC_TSR_RATE_MODE).SetCurSel(v.manualRates ? 1 : 0);
    for (int k = 0; k < int(std::size(kRows)); ++k)
        if (kRows[k].rate) SetItemText(kRows[k].rate, QString::number(v.rates[size_t(kRowRate[k])]));
    // From here on the page's ids are read in the base just written, and the next click on a base
    // button toggles from it.
    NoteIdsShown(*this);
}

// Collects the controls as they stand, whether visible or not, and checks nothing. Texts go out
// unparsed, so that StoreTsrOutput can refuse one and report it in its field.
TsrInput TsrOutputPage::Read() const {
    TsrInput in;
    in.siPsiCaching = CheckItem(IDC_TSR_SIPSI_CACHING).GetCheck() != 0;
    in.siPsiProcessing = CheckItem(IDC_TSR_SIPSI_PROCESSING).GetCheck() != 0;
    in.eitCaching = CheckItem(IDC_TSR_EIT_CACHING).GetCheck() != 0;
    in.eitProcessing = CheckItem(IDC_TSR_EIT_PROCESSING).GetCheck() != 0;
    in.nitCaching = CheckItem(IDC_TSR_NIT_CACHING).GetCheck() != 0;
    in.nitProcessing = CheckItem(IDC_TSR_NIT_PROCESSING).GetCheck() != 0;
    in.catEditing = CheckItem(IDC_TSR_CAT_EDITING).GetCheck() != 0;
    in.manualIds = CheckItem(IDC_TSR_MANUAL_IDS).GetCheck() != 0;
    in.pat = Value(Combo(IDC_TSR_PAT));
    in.cat = Value(Combo(IDC_TSR_CAT));
    in.nit = Value(Combo(IDC_TSR_NIT));
    in.sdtActual = Value(Combo(IDC_TSR_SDT_ACTUAL));
    in.sdtOther = Value(Combo(IDC_TSR_SDT_OTHER));
    in.eitActualPf = Value(Combo(IDC_TSR_EIT_ACTUAL_PF));
    in.eitOtherPf = Value(Combo(IDC_TSR_EIT_OTHER_PF));
    in.priorityPf = Value(Combo(IDC_TSR_PRIORITY_PF));
    in.tdt = Value(Combo(IDC_TSR_TDT));
    // Index 0 and no selection both count as automatic.
    in.manualRates = Combo(IDC_TSR_RATE_MODE).GetCurSel() == 1;
    in.catPid = GetItemText(IDC_TSR_PID_CAT);
    in.nitPid = GetItemText(IDC_TSR_PID_NIT);
    in.eitPid = GetItemText(IDC_TSR_PID_EIT_ACTUAL_PF);
    in.tsId = GetItemText(IDC_TSR_TS_ID);
    in.onId = GetItemText(IDC_TSR_ON_ID);
    // The rates are filed by rate word, as Show takes them from the view. Rate words without a
    // field keep what TsrInput starts with.
    for (int k = 0; k < int(std::size(kRows)); ++k)
        if (kRows[k].rate) in.rates[size_t(kRowRate[k])] = GetItemText(kRows[k].rate);
    return in;
}

// --- Sheet --------------------------------------------------------------------------------

namespace {

ui::DialogTemplate SheetTemplate() {
    return OuterPageTemplate(IDD_ROUTER_TSR, QStringLiteral("TSR-Konfiguration"), 480, 300);
}

}  // namespace

TsrConfigSheet::TsrConfigSheet(bool router)
    : PerOutputSheet(ui::RegisterTemplateOnce(IDD_ROUTER_TSR, &SheetTemplate), router) {
    // All four pages are made, even for a card with fewer outputs; InSheet later tells which of
    // them take part. The pages receive a reference to a sheet still under construction, which
    // their constructor just keeps for later calls.
    for (int o = 0; o < 4; ++o) pages_[size_t(o)] = std::make_unique<TsrOutputPage>(*this, o);
    SetOutputPages({pages_[0].get(), pages_[1].get(), pages_[2].get(), pages_[3].get()});
}

TsrConfigSheet::~TsrConfigSheet() = default;

// Put together anew for each showing and each store, so a change of the project's NIT options or
// of the card takes effect without any notice to this sheet.
TsrContext TsrConfigSheet::Context(int o) const {
    TsrContext c;
    c.output = o;
    const uint8_t nit = g_project.U8(ProjectBlock::kNitOptions);
    // Bit 0 and bit 3 are tested separately: an option byte of 0x08 gives projectNitDynamic
    // without projectNit, and 0x09 gives both.
    c.projectNit = nit & 0x01;
    c.projectNitDynamic = nit & 0x08;
    c.optionByte = CardStream(g_currentUnit, g_currentSlot).U8(CardStreamRecord::kStreamOptions);
    c.presentOutputs = PresentOutputs(IsRouter());
    return c;
}

void TsrConfigSheet::ShowPage(TsrOutputPage& page, bool answer) {
    // A tab whose window is not built has no controls to write to. It is filled when OnInitDialog
    // calls this function.
    if (!page.IsPageCreated()) return;
    page.Show(ShowTsrOutput(CardStream(g_currentUnit, g_currentSlot), Context(page.Output()), page.marks), answer);
}

bool TsrConfigSheet::StorePage(TsrOutputPage& page, bool afterProcessingClick) {
    // A page that was not built holds no entries, so it counts as stored. With false here, a tab
    // the user never opened would block every store of the sheet.
    if (!page.IsPageCreated()) return true;
    return StoreTsrOutput(&page, CardStream(g_currentUnit, g_currentSlot), Context(page.Output()), page.Read(),
                          afterProcessingClick, page.marks) != 0;
}

// Runs after a refused store that followed a click on a processing or NIT caching box. It touches
// these boxes alone; the texts stay as typed, so the user can correct the refused one.
void TsrConfigSheet::TakeBackProcessingClick(TsrOutputPage& page) {
    // The mode lists still offer the choices of the boxes as the record has
    // them; a later store reads them with the boxes, so the boxes go back to
    // the record too (a project NIT shows NIT caching set whatever is stored).
    const uint16_t flags = SiConfigOf(g_currentUnit, g_currentSlot, page.Output()).Get(SiConfigRecord::kFlags);
    page.CheckItem(IDC_TSR_SIPSI_PROCESSING).SetCheck((flags & SiConfigRecord::kSiPsiProcessing) != 0);
    page.CheckItem(IDC_TSR_EIT_PROCESSING).SetCheck((flags & SiConfigRecord::kEitProcessing) != 0);
    if (page.Output() == 0)
        page.CheckItem(IDC_TSR_NIT_CACHING)
            .SetCheck(Context(0).projectNit || (flags & SiConfigRecord::kNitCaching) != 0);
}

// Stops at the first refusal, when the pages before it have already written to the record. Callers
// that need all or nothing therefore go through StoreEntries.
bool TsrConfigSheet::StoreAllPages() {
    for (int o = 0; o < 4; ++o)
        if (InSheet(o) && !StorePage(*pages_[size_t(o)])) return false;
    return true;
}

// For steps in which the given page is stored last with its own flag, or is not to be stored at
// all, as before a file is loaded.
bool TsrConfigSheet::StoreOtherPages(const TsrOutputPage& page) {
    for (int o = 0; o < 4; ++o)
        if (InSheet(o) && pages_[size_t(o)].get() != &page && !StorePage(*pages_[size_t(o)])) return false;
    return true;
}

void TsrConfigSheet::ShowAllPages() {
    for (int o = 0; o < 4; ++o)
        if (InSheet(o)) ShowPage(*pages_[size_t(o)]);
}

bool TsrConfigSheet::OnInitDialog() {
    CreateInner(100);
    return cards::CardEditorPage::OnInitDialog();
}

void TsrConfigSheet::Refresh() { ShowAllPages(); }

bool TsrConfigSheet::Store() { return StoreAllPages(); }

bool TsrConfigSheet::OnSetActive() {
    // The set of outputs is brought up to date first, since ShowAllPages visits just the outputs
    // that InSheet accepts.
    ReconcileOutputs();
    ShowAllPages();
    ActivateOutputTab();
    return ui::PropertyPage::OnSetActive();
}

bool TsrConfigSheet::OnKillActive() {
    // A refused store keeps the sheet active, and the remembered output tab stays as it was.
    if (!StoreEntries()) return false;
    if (IsRouter()) g_outputTab = ActiveOutput();
    return true;
}

void TsrConfigSheet::OnTimer(int timerId) {
    // busy_ keeps a tick from entering Serve again while a message box or dialog opened there runs
    // its own event loop.
    if (timerId != TiCardRefresh || busy_ || !Inner().IsCreated()) return;
    TrackOutputTab();
    // Just the active page is served; a request left on another page waits until its tab is the
    // active one.
    Serve(*pages_[size_t(ActiveOutput())]);
}

// Several requests can be served in one tick, in the order written here. Each flag is cleared
// before its work starts, so a request raised during that work remains for the next tick.
void TsrConfigSheet::Serve(TsrOutputPage& page) {
    busy_ = true;
    const int o = page.Output();
    if (page.nitPropagation) {
        page.nitPropagation = false;
        // Just output 0 passes its NIT settings on; a request from another output is dropped. Its
        // page is stored after the others, and then outputs 1 to 3 are shown again. Output 0
        // itself is not rewritten, so the text being typed in its NIT PID field stays untouched.
        if (o == 0 && StoreEntries([&] { return StoreOtherPages(page) && StorePage(page); })) {
            for (int k = 1; k < 4; ++k)
                if (InSheet(k)) ShowPage(*pages_[size_t(k)]);
        }
    }
    if (page.hexToggle) {
        // The new base is the opposite of what this page shows, not of the shared one. If the page
        // still shows decimal while the shared base is hexadecimal, the click asks for
        // hexadecimal, and the page stores its ids as decimal and then shows them in the new base.
        page.hexToggle = false;
        // Every tab and every other page showing ids stores and shows again.
        ChangeIdBase(!IdsShownHex(&page));
    }
    if (page.storeAndShow) {
        page.storeAndShow = false;
        // After a refusal nothing is shown again, since that would overwrite the text the user has
        // to correct.
        if (StoreEntries()) ShowAllPages();
    }
    if (page.storeAfterClick) {
        page.storeAfterClick = false;
        // The other pages and this one in one store: a refusal on this page
        // puts back what the others stored.
        if (StoreEntries([&] { return StoreOtherPages(page) && StorePage(page, true); }))
            ShowAllPages();
        else
            TakeBackProcessingClick(page);
    }
    if (page.catDialog) {
        page.catDialog = false;
        Karte_Router_Offline_CAT dlg;
        // The dialog learns its output here and runs until it is closed; ticks in the meantime are
        // turned away by busy_.
        dlg.output = o;
        dlg.DoModal();
    }
    if (page.loadFile) {
        page.loadFile = false;
        // The entries of this page are not stored, as the file is loaded for its output. Those of
        // the other pages must be, because the callback shows all pages from the record and would
        // wipe out what was typed there.
        if (StoreEntries([&] { return StoreOtherPages(page); }))
            LoadTsrFile(this, CardStream(g_currentUnit, g_currentSlot), o, [this] { ShowAllPages(); });
    }
    if (page.saveFile) {
        page.saveFile = false;
        // The file is written from the record, so the entries have to be in it first; a refusal
        // writes no file.
        if (StoreEntries()) SaveTsrFile(this, CardStream(g_currentUnit, g_currentSlot), o);
    }
    // This line must be reached on every path: a return further up would leave busy_ set, and the
    // timer would serve no more requests.
    busy_ = false;
}

std::unique_ptr<cards::CardEditorPage> MakeTsrConfigSheet() {
    // The type of the current card is read once, when the sheet is made, and decides which of the
    // two sheet classes is used.
    if (tr::kRouterTsrSheet.Has(Card(g_currentUnit, g_currentSlot).U8(CardRecord::kCardType)))
        return std::make_unique<Karte_Router_MTP_Config_Sheet>();
    return std::make_unique<Karte_Quad_R_Config_Sheet>();
}

}  // namespace routers
