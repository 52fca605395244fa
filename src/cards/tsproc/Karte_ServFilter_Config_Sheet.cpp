/*
 * Edits the SI/PSI settings of a service-filter card, one tab per output: SID filter, CAT values,
 * remapping lists and TS identification. LoadOutputPage moves one output from the stream record
 * through the page's values into its controls, and StoreOutputPage goes the opposite way after
 * checking the typed ids. List edits and filter changes stay in the controls until such a store,
 * whereas clicks on certain switches set flags that OnTimer answers with a store and reload.
 * ConfigFamily tells the quad variant from the other in page count, controls and list limits.
 * Pages must be built before they are loaded or stored.
 */
#include "cards/tsproc/Karte_ServFilter_Config_Sheet.h"

#include <optional>

#include "cards/common/OutputTab.h"
#include "cards/routers/IdListHelpers.h"
#include "cards/routers/OfflineRouting.h"
#include "cards/routers/OutputSubSheet.h"
#include "cards/tsproc/ServFilterPageFactories.h"
#include "model/Store.h"
#include "model/TypedIds.h"
#include "planning/TimerId.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/controls/TexteingabeDlg.h"

namespace servfilter {

namespace {

using ui::Kind;

// Labels that come and go with their groups.
enum : int {
    // These labels need ids of their own, 4601 to 4606, so that ArrangeControls can hide them
    // together with their fields; labels that stay visible use -1.
    kServiceIdsLabel = 4601, kServiceIdsHex, kTsIdLabel, kTsIdHex, kOnIdLabel, kOnIdHex,
};

// Hidden as a whole when the card type has a fixed SID filter. The last four entries are the
// explanations, which have these ids in the quad dialog alone, so users of this table must test
// whether the control exists.
constexpr int kSidGroupControls[] = {IDC_CFG_SID_GROUP,      IDC_CFG_PROCESSING,     IDC_CFG_DROP,
                                     IDC_CFG_PASS,           IDC_CFG_UNREFERENCED,   IDC_CFG_SERVICE_IDS,
                                     kServiceIdsLabel,       kServiceIdsHex,         IDC_CFG_SERVICE_ADD,
                                     IDC_CFG_SERVICE_DELETE, IDC_CFG_DROP_NOTE,      IDC_CFG_DROP_NOTE + 1,
                                     IDC_CFG_DROP_NOTE + 2,  IDC_CFG_DROP_NOTE + 3};
// Both dialog variants contain all of these, so they can be shown or hidden without such a test.
constexpr int kTsGroupControls[] = {IDC_CFG_TS_GROUP, kTsIdLabel, IDC_CFG_TS_ID, kTsIdHex,
                                    kOnIdLabel,       IDC_CFG_ON_ID, kOnIdHex,  IDC_CFG_MANUAL_IDS};
// Enabled only while SI/PSI processing is on.
constexpr int kProcessingControls[] = {IDC_CFG_DROP,          IDC_CFG_PASS,           IDC_CFG_SERVICE_IDS,
                                       IDC_CFG_SERVICE_ADD,   IDC_CFG_SERVICE_DELETE, IDC_CFG_CAT_EDIT,
                                       IDC_CFG_UNREFERENCED};

// Builds both variants from one table. They differ in the ids of the explanations, the title and
// height of the remapping group, and the row added at the end.
ui::DialogTemplate PageTemplate(bool quad) {
    ui::DialogTemplate t;
    t.resourceId = quad ? IDD_QUAD_SF_CONFIG_PAGE : IDD_SF_CONFIG_PAGE;
    t.caption = QStringLiteral("Ausgang A");
    t.cx = 382;
    t.cy = 198;
    const unsigned list = ui::S_DROPLIST | ui::S_SORT;
    // Dialog 254 leaves its explanations unnumbered.
    const int note = quad ? IDC_CFG_DROP_NOTE : -1;
    t.controls = {
        {IDC_CFG_SID_GROUP, Kind::GroupBox, QStringLiteral("SID-Filter"), 5, 4, 162, 186, 0, 0},
        {IDC_CFG_PROCESSING, Kind::CheckBox, QStringLiteral("SI-/PSI-Processing"), 12, 16, 120, 10, 0, 0},
        {IDC_CFG_DROP, Kind::Radio, QStringLiteral("Drop-Filter"), 12, 30, 60, 10, ui::S_GROUP, 0},
        {IDC_CFG_PASS, Kind::Radio, QStringLiteral("Pass-Filter"), 80, 30, 60, 10, 0, 0},
        {IDC_CFG_UNREFERENCED, Kind::CheckBox, QStringLiteral("unreferenzierte PIDs übertragen"), 12, 44, 150, 10,
         ui::S_GROUP, 0},
        {kServiceIdsLabel, Kind::Label, QStringLiteral("Service-IDs:"), 12, 62, 42, 9, 0, 0},
        {IDC_CFG_SERVICE_IDS, Kind::Combo, QString(), 55, 60, 44, 90, list, 0},
        {kServiceIdsHex, Kind::Label, QStringLiteral("hex"), 102, 62, 14, 9, 0, 0},
        {IDC_CFG_SERVICE_ADD, Kind::Button, QStringLiteral("&Hinzufügen"), 55, 76, 52, 14, 0, 0},
        {IDC_CFG_SERVICE_DELETE, Kind::Button, QStringLiteral("&Löschen"), 110, 76, 52, 14, 0, 0},
        {note, Kind::Label, QStringLiteral("Drop-Filter = "), 12, 100, 150, 9, 0, 0},
        {quad ? note + 1 : -1, Kind::Label,
         QStringLiteral("Es wird der komplette Eingangstransportstrom ohne die abgewählten Services übertragen!"), 12,
         110, 150, 26, 0, 0},
        {quad ? note + 2 : -1, Kind::Label, QStringLiteral("Pass-Filter ="), 12, 140, 150, 9, 0, 0},
        {quad ? note + 3 : -1, Kind::Label,
         QStringLiteral("Es werden ausschließlich die zum Zeitpunkt der Programmierung ausgewählten Services übertragen!"),
         12, 150, 150, 26, 0, 0},
        {IDC_CFG_CA_GROUP, Kind::GroupBox, QStringLiteral("Parameter des zu bearbeitenden CA_descriptors()"), 172, 4,
         205, 56, 0, 0},
        {IDC_CFG_CAT_EDIT, Kind::CheckBox, QStringLiteral("CAT bearbeiten"), 178, 16, 100, 10, 0, 0},
        {-1, Kind::Label, QStringLiteral("CA_system_ID:"), 178, 31, 53, 9, 0, 0},
        {IDC_CFG_CA_SYSTEM_ID, Kind::Edit, QString(), 232, 29, 30, 12, 0, 4},
        {-1, Kind::Label, QStringLiteral("hex"), 265, 31, 14, 9, 0, 0},
        {-1, Kind::Label, QStringLiteral("Operator_ID:"), 178, 45, 50, 9, 0, 0},
        {IDC_CFG_OPERATOR_ID, Kind::Edit, QString(), 232, 43, 30, 12, 0, 4},
        {-1, Kind::Label, QStringLiteral("hex"), 265, 45, 14, 9, 0, 0},
        {-1, Kind::GroupBox, quad ? QStringLiteral("PID-Remapping") : QStringLiteral("SID/PID-Remapping"), 172, 64, 205,
         quad ? 56 : 62, 0, 0},
        {-1, Kind::Label, QStringLiteral("PIDs:"), 178, 78, 22, 9, 0, 0},
        {IDC_CFG_PID_REMAPS, Kind::Combo, QString(), 200, 76, 76, 90, list, 0},
        {IDC_CFG_PID_REMAP_ADD, Kind::Button, QStringLiteral("&Hinzufügen"), 280, 75, 46, 14, 0, 0},
        {IDC_CFG_PID_REMAP_DELETE, Kind::Button, QStringLiteral("&Löschen"), 328, 75, 44, 14, 0, 0},
        {IDC_CFG_TS_GROUP, Kind::GroupBox, QStringLiteral("TS-Identifikation"), 172, 130, 205, 62, 0, 0},
        {kTsIdLabel, Kind::Label, QStringLiteral("TS-ID:"), 178, 144, 30, 9, 0, 0},
        {IDC_CFG_TS_ID, Kind::Edit, QString(), 210, 142, 30, 12, 0, 5},
        {kTsIdHex, Kind::Label, QStringLiteral("hex"), 243, 144, 14, 9, 0, 0},
        {kOnIdLabel, Kind::Label, QStringLiteral("ON-ID:"), 178, 160, 30, 9, 0, 0},
        {IDC_CFG_ON_ID, Kind::Edit, QString(), 210, 158, 30, 12, 0, 5},
        {kOnIdHex, Kind::Label, QStringLiteral("hex"), 243, 160, 14, 9, 0, 0},
        {IDC_CFG_MANUAL_IDS, Kind::CheckBox, QStringLiteral("manuelle Eingabe"), 178, 175, 100, 10, 0, 0},
    };
    // The quad dialog has no service remapping and uses the space for a note on PID filtering.
    // Code that touches the IDC_CFG_SERVICE_REMAPS list must therefore test family.quad first.
    if (quad) {
        t.controls.push_back({IDC_CFG_PID_FILTER_NOTE, Kind::Label, QStringLiteral("PID-Filter = PID-Remapping auf 1FFF"),
                              178, 100, 150, 9, 0, 0});
    } else {
        t.controls.push_back({-1, Kind::Label, QStringLiteral("SIDs:"), 178, 98, 22, 9, 0, 0});
        t.controls.push_back({IDC_CFG_SERVICE_REMAPS, Kind::Combo, QString(), 200, 96, 76, 90, list, 0});
        t.controls.push_back({IDC_CFG_SERVICE_REMAP_ADD, Kind::Button, QStringLiteral("&Hinzufügen"), 280, 95, 46, 14, 0, 0});
        t.controls.push_back({IDC_CFG_SERVICE_REMAP_DELETE, Kind::Button, QStringLiteral("&Löschen"), 328, 95, 44, 14, 0, 0});
    }
    return t;
}

// The variants have separate resource ids, so each is registered under its own and both can exist
// side by side. Like SheetResource, this runs in a constructor's initialiser list, before the base
// class needs the template.
int PageResource(bool quad) {
    if (quad) {
        ui::RegisterTemplateOnce(IDD_QUAD_SF_CONFIG_PAGE, [] { return PageTemplate(true); });
        return IDD_QUAD_SF_CONFIG_PAGE;
    }
    ui::RegisterTemplateOnce(IDD_SF_CONFIG_PAGE, [] { return PageTemplate(false); });
    return IDD_SF_CONFIG_PAGE;
}

ui::DialogTemplate SheetTemplate(int resourceId) {
    return routers::OuterPageTemplate(resourceId, QStringLiteral("SI-/PSI-Konfiguration"), 388, 250);
}

int SheetResource(bool quad) {
    if (quad)
        return ui::RegisterTemplateOnce(IDD_QUAD_SF_CONFIG_SHEET,
                                        [] { return SheetTemplate(IDD_QUAD_SF_CONFIG_SHEET); });
    return ui::RegisterTemplateOnce(IDD_SF_CONFIG_SHEET, [] { return SheetTemplate(IDD_SF_CONFIG_SHEET); });
}

// Read anew on each call, as is Stream, so loading and storing refer to the slot that is current
// at that moment.
int CurrentType() { return Card(g_currentUnit, g_currentSlot).U8(CardRecord::kCardType); }
CardStreamRecord& Stream() { return CardStream(g_currentUnit, g_currentSlot); }

}  // namespace

// --- Output page --------------------------------------------------------------------------

ServFilterConfigPage::ServFilterConfigPage(const ConfigFamily& f) : ui::PropertyPage(PageResource(f.quad)), family(f) {
    // The switches on which the enabling of other fields depends only set a flag. The sheet's
    // timer then stores and reloads the page, and the reload runs ArrangeControls.
    On(IDC_CFG_PROCESSING, ui::Notify::Clicked, [this] { changeFlag = true; });
    On(IDC_CFG_CAT_EDIT, ui::Notify::Clicked, [this] { changeFlag = true; });
    On(IDC_CFG_MANUAL_IDS, ui::Notify::Clicked, [this] { manualFlag = true; });
    // Both radio buttons share one handler, which finds out from the controls which mode is now
    // set.
    On(IDC_CFG_DROP, ui::Notify::Clicked, [this] { ConfirmFilterMode(); });
    On(IDC_CFG_PASS, ui::Notify::Clicked, [this] { ConfirmFilterMode(); });
    On(IDC_CFG_SERVICE_ADD, ui::Notify::Clicked,
       [this] { AddListEntry(IDC_CFG_SERVICE_IDS, ListLimit(family, ListKind::ServiceId), ListKind::ServiceId); });
    On(IDC_CFG_PID_REMAP_ADD, ui::Notify::Clicked,
       [this] { AddListEntry(IDC_CFG_PID_REMAPS, ListLimit(family, ListKind::PidRemap), ListKind::PidRemap); });
    On(IDC_CFG_SERVICE_REMAP_ADD, ui::Notify::Clicked, [this] {
        AddListEntry(IDC_CFG_SERVICE_REMAPS, ListLimit(family, ListKind::ServiceRemap), ListKind::ServiceRemap);
    });
    for (const auto& buttonAndList : {std::pair{IDC_CFG_SERVICE_DELETE, IDC_CFG_SERVICE_IDS},
                                      std::pair{IDC_CFG_PID_REMAP_DELETE, IDC_CFG_PID_REMAPS},
                                      std::pair{IDC_CFG_SERVICE_REMAP_DELETE, IDC_CFG_SERVICE_REMAPS}}) {
        // Copied into a local so that the handler holds the list id by value; the loop variable no
        // longer exists when the button is clicked. On quad pages the service remapping handlers
        // stay idle, as their buttons do not exist there.
        const int list = buttonAndList.second;
        On(buttonAndList.first, ui::Notify::Clicked, [this, list] { routers::DeleteSelectedListEntry(Combo(list), false); });
    }
}

bool ServFilterConfigPage::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();   // members to controls
    // CAT ids and the output's ids are shown and read as hexadecimal words.
    ui::SetInputRules(*this, {{IDC_CFG_CA_SYSTEM_ID, ui::IR_HEX},
                              {IDC_CFG_OPERATOR_ID, ui::IR_HEX},
                              {IDC_CFG_TS_ID, ui::IR_HEX},
                              {IDC_CFG_ON_ID, ui::IR_HEX}});
    // Drops requests left from an earlier window of the page, so the first tick does not store
    // without a click.
    changeFlag = false;
    manualFlag = false;
    return true;
}

// Copies between values and controls in the direction given by save. It checks nothing: the ids
// travel as typed text, and StoreOutputPage examines them before anything reaches the record.
void ServFilterConfigPage::DoDataExchange(bool save) {
    ConfigPageValues& v = values;
    if (save) {
        v.processing = IsButtonChecked(IDC_CFG_PROCESSING) != 0;
        // Mode 0 is the drop filter and 1 the pass filter. If neither button were checked, the
        // result would be 1.
        v.filterMode = IsButtonChecked(IDC_CFG_DROP) ? 0 : 1;
        v.unreferencedPids = IsButtonChecked(IDC_CFG_UNREFERENCED) != 0;
        v.serviceIds = routers::ListEntries(Combo(IDC_CFG_SERVICE_IDS));
        v.catEdit = IsButtonChecked(IDC_CFG_CAT_EDIT) != 0;
        v.caSystemId = GetItemText(IDC_CFG_CA_SYSTEM_ID);
        v.operatorId = GetItemText(IDC_CFG_OPERATOR_ID);
        v.pidRemaps = routers::ListEntries(Combo(IDC_CFG_PID_REMAPS));
        if (!family.quad) v.serviceRemaps = routers::ListEntries(Combo(IDC_CFG_SERVICE_REMAPS));
        v.tsId = GetItemText(IDC_CFG_TS_ID);
        v.onId = GetItemText(IDC_CFG_ON_ID);
        v.manualIds = IsButtonChecked(IDC_CFG_MANUAL_IDS) != 0;
        return;
    }
    CheckButton(IDC_CFG_PROCESSING, v.processing);
    CheckRadioButton(IDC_CFG_DROP, IDC_CFG_PASS, v.filterMode == 0 ? IDC_CFG_DROP : IDC_CFG_PASS);
    CheckButton(IDC_CFG_UNREFERENCED, v.unreferencedPids);
    routers::FillList(Combo(IDC_CFG_SERVICE_IDS), v.serviceIds);
    CheckButton(IDC_CFG_CAT_EDIT, v.catEdit);
    SetItemText(IDC_CFG_CA_SYSTEM_ID, v.caSystemId);
    SetItemText(IDC_CFG_OPERATOR_ID, v.operatorId);
    routers::FillList(Combo(IDC_CFG_PID_REMAPS), v.pidRemaps);
    if (!family.quad) routers::FillList(Combo(IDC_CFG_SERVICE_REMAPS), v.serviceRemaps);
    SetItemText(IDC_CFG_TS_ID, v.tsId);
    SetItemText(IDC_CFG_ON_ID, v.onId);
    CheckButton(IDC_CFG_MANUAL_IDS, v.manualIds);
}

// Reads values, not the controls, so these must be loaded first. Visibility depends on family and
// card type, enabling on the switches of the output.
void ServFilterConfigPage::ArrangeControls(int type) {
    const bool fixed = FixedSidFilter(family, type);
    // Outside the quad family the explanations carry the id -1, so Item finds no control for them
    // and they are skipped.
    for (int id : kSidGroupControls)
        if (Item(id)) ShowItem(id, !fixed);
    // Takes the place of the hidden SID group on quad cards, where a fixed filter leaves PID
    // remapping as the means of filtering.
    if (family.quad) ShowItem(IDC_CFG_PID_FILTER_NOTE, fixed);
    const bool ts = ShowsTsIdentification(family, type);
    for (int id : kTsGroupControls) ShowItem(id, ts);

    for (int id : kProcessingControls) EnableItem(id, values.processing);
    EnableItem(IDC_CFG_CA_SYSTEM_ID, values.catEdit);
    EnableItem(IDC_CFG_OPERATOR_ID, values.catEdit);
    // Both switches must be on: with manual entry ticked but processing off, the two ids stay
    // locked.
    EnableItem(IDC_CFG_TS_ID, values.manualIds && values.processing);
    EnableItem(IDC_CFG_ON_ID, values.manualIds && values.processing);
    EnableItem(IDC_CFG_MANUAL_IDS, values.processing);
}

// Asks before a change between drop and pass filter. rememberedFilterMode holds the last mode
// loaded or confirmed, and it is what a "no" returns to.
void ServFilterConfigPage::ConfirmFilterMode() {
    UpdateData(true);
    // A click on the button that is already set changes nothing and must not raise the question.
    if (values.filterMode == rememberedFilterMode) return;
    const QString text = values.filterMode == 0
                             ? QStringLiteral("Achtung, der Pass-Filter wird in einen Drop-Filter geändert!\n\n"
                                              "Änderung durchführen?")
                             : QStringLiteral("Achtung, der Drop-Filter wird in einen Pass-Filter geändert!\n\n"
                                              "Änderung durchführen?");
    if (ui::MessageBox(this, text, QStringLiteral("SID-Filterkonfiguration!"), ui::MB_YESNO | ui::MB_ICONQUESTION) ==
        ui::IDYES) {
        rememberedFilterMode = values.filterMode;
        return;
    }
    // The whole page is written back, not just the radio buttons. Other edits survive this because
    // UpdateData(true) took them into values at the start.
    values.filterMode = rememberedFilterMode;
    UpdateData(false);
}

// Asks for one hexadecimal value, or two for a remapping, and adds the resulting text to the list.
// The record is not touched here; the entry reaches it with the next StoreOutputPage.
void ServFilterConfigPage::AddListEntry(int listId, int maximum, ListKind kind) {
    ui::ComboBox& list = Combo(listId);
    // A placeholder list is let through because its row is no real entry and must not count
    // towards the limit. With a maximum of 20 and a PID remapping, the message reads "Max. 20
    // ID-Remappings möglich!".
    if (!routers::IsPlaceholderList(list) && list.GetCount() >= maximum) {
        const QString unit = kind == ListKind::ServiceId ? QStringLiteral("IDs") : QStringLiteral("ID-Remappings");
        ui::MessageBox(this, QStringLiteral("Max. %1 %2 möglich!").arg(maximum).arg(unit), QStringLiteral("Information"),
                       ui::MB_OK | ui::MB_ICONINFORMATION);
        list.ShowDropDown(true);
        return;
    }
    // Returns true only with a usable value in its second argument. Cancelling the dialog returns
    // false without a message, and the caller then leaves the list as it is.
    const auto prompt = [this, kind, listId](const QString& text, uint16_t& value) {
        TexteingabeDlg dlg(this);
        dlg.prompt = text;
        dlg.SetInputRule(ui::IR_HEX, 4);
        if (dlg.DoModal() != ui::IDOK) return false;
        // A refused value adds nothing.
        const Typed<uint16_t> typed = ReadTypedValue(kind, dlg.input);
        // PIDs and service ids are refused by different functions, so the kind has to be
        // distinguished here as well as in ReadTypedValue.
        if (!typed)
            return kind == ListKind::PidRemap ? RefuseTypedPid(this, listId, typed) : RefuseTypedId(this, listId, typed);
        value = *typed;
        return true;
    };
    // Indexed by the numeric value of ListKind, so the order must follow that enum: service id,
    // PID remapping, service remapping. The texts contain umlauts and are therefore read as UTF-8.
    static const char* const kFirst[] = {"Neue Service-ID (hex):", "PID-Remapping für PID (hex):",
                                         "SID-Remapping für Service-ID (hex):"};
    uint16_t first = 0;
    if (!prompt(QString::fromUtf8(kFirst[static_cast<int>(kind)]), first)) return;
    QString entry = routers::Hex4(first);
    // A plain service id is complete after the first question. A remapping needs its target too,
    // and cancelling the second question also discards the first value.
    if (kind != ListKind::ServiceId) {
        const QString second = kind == ListKind::PidRemap ? QStringLiteral("Neue PID-Wert für PID (0x%1):")
                                                          : QStringLiteral("Neue Service-ID für SID (0x%1):");
        uint16_t to = 0;
        if (!prompt(second.arg(routers::Hex4(first)), to)) return;
        entry = RemapText(first, to);
    }
    routers::AddListEntry(list, entry);
}

// --- Sheet --------------------------------------------------------------------------------

ServFilterConfigSheet::ServFilterConfigSheet(const ConfigFamily& f)
    : PerOutputSheet(SheetResource(f.quad), false), family_(f) {
    // A quad sheet owns four pages, the others two. In the latter case pages_[2] and pages_[3] are
    // null when handed on, so loops over pages must stop at pageCount_.
    const size_t count = f.quad ? 4 : 2;
    for (size_t o = 0; o < count; ++o) pages_[o] = std::make_unique<ServFilterConfigPage>(f);
    SetOutputPages({pages_[0].get(), pages_[1].get(), pages_[2].get(), pages_[3].get()});
}

ServFilterConfigSheet::~ServFilterConfigSheet() = default;

// The page count depends on the card type and is fixed here, before the loops that use it. The
// inner sheet must exist before pages can be added, named or activated.
bool ServFilterConfigSheet::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    const int type = CurrentType();
    pageCount_ = ConfigPageCount(family_, type);
    for (int o = 0; o < pageCount_; ++o) Page(o).output = o;
    CreateInner(200);
    // Starts at 2 because the first two pages are not added here; with a page count of 2 the loop
    // does nothing.
    for (int o = 2; o < pageCount_; ++o) Inner().AddPage(&Page(o));
    for (int o = 0; o < pageCount_; ++o) Inner().SetPageTitle(o, ConfigTabText(family_, type, o));
    // Every page's window is built and shows the record; output A stays active.
    for (int o = pageCount_ - 1; o >= 0; --o) {
        // Activating a page creates its window, which LoadOutputPage needs for its controls. With
        // four pages the order is 3, 2, 1, 0, which leaves the first one in front.
        Inner().SetActivePage(o);
        LoadOutputPage(Page(o), o);
    }
    return true;
}

// Guards loading and storing against pages without controls. The final test matters because with a
// count of 0 the loop finds nothing to object to and the answer would otherwise be true.
bool ServFilterConfigSheet::PagesBuilt() const {
    for (int o = 0; o < pageCount_; ++o)
        if (!pages_[size_t(o)]->IsPageCreated()) return false;
    return pageCount_ > 0;
}

// The order counts: values come first, since both UpdateData(false) and ArrangeControls read them.
// The filter mode is remembered here so that a reload does not look like a change made by the
// user.
void ServFilterConfigSheet::LoadOutputPage(ServFilterConfigPage& page, int o) {
    const int type = CurrentType();
    page.values = LoadOutputValues(family_, Stream(), type, o);
    page.rememberedFilterMode = page.values.filterMode;
    page.UpdateData(false);
    page.ArrangeControls(type);
}

// Returns early when one of the four typed ids is refused, and then nothing of this output is
// written to the record.
bool ServFilterConfigSheet::StoreOutputPage(ServFilterConfigPage& page, int o) {
    page.UpdateData(true);
    if (const std::optional<TypedConfigId> refused = RefusedConfigId(page.values)) {
        // Ordered like the enum TypedConfigId, which serves as index. The tab is brought to the
        // front first, so that the refused field is visible when the user is told about it.
        static constexpr int kFields[] = {IDC_CFG_CA_SYSTEM_ID, IDC_CFG_OPERATOR_ID, IDC_CFG_TS_ID, IDC_CFG_ON_ID};
        Inner().SetActivePage(o);
        return RefuseTypedId(&page, kFields[static_cast<int>(*refused)],
                             ReadTypedId(ConfigIdText(page.values, *refused), true));
    }
    StoreOutputValues(family_, page.values, Stream(), Card(g_currentUnit, g_currentSlot), CurrentType(), o);
    return true;
}

// Replaces what the pages show with the record's contents, so edits not yet stored are lost. Does
// nothing until all pages are built.
void ServFilterConfigSheet::Refresh() {
    if (!PagesBuilt()) return;
    for (int o = 0; o < pageCount_; ++o) LoadOutputPage(Page(o), o);
}

// The record may have changed while another page was open, so the outputs are reloaded before the
// shared output tab is selected.
bool ServFilterConfigSheet::OnSetActive() {
    Refresh();
    ActivateOutputTab();
    return ui::PropertyPage::OnSetActive();
}

// Compares the routing held in the record, so the page values must have been stored before.
// OnKillActive keeps to that order.
int ServFilterConfigSheet::CheckOfflineRouting() {
    return routers::RunRoutingConflictCheck(this, Stream(), 4, ConfigCheckSkip(family_, CurrentType(), Stream()));
}

bool ServFilterConfigSheet::OnKillActive() {
    // A sheet never shown holds no page values to store.
    if (!PagesBuilt()) return true;
    // Stops at the first output with a refused id; the ones before it have been passed to
    // StoreOutputValues by then. A false result keeps the user on this page.
    const bool stored = StoreEntries([this] {
        for (int o = 0; o < pageCount_; ++o)
            if (!StoreOutputPage(Page(o), o)) return false;
        return true;
    });
    if (!stored) return false;
    // The check runs for every family, because it stands on the left of the condition. Its result
    // merely decides, together with tabOnLeave, whether the active tab is carried over to other
    // pages.
    if (CheckOfflineRouting() == 1 && family_.tabOnLeave) g_outputTab = ActiveOutput();
    return true;   // the check only warns
}

// Ignores which timer fired. Besides following the active tab, it carries out what the switches of
// that page have asked for.
void ServFilterConfigSheet::OnTimer(int) {
    if (!Inner().IsCreated()) return;
    const int o = ActiveOutput();
    TrackOutputTab();
    ServFilterConfigPage& page = Page(o);
    // A click on a switch: storing and reloading shows what the record now holds.
    for (bool* flag : {&page.changeFlag, &page.manualFlag}) {
        // The flag is lowered before storing. If it stayed up after a refused id, the same refusal
        // would come back on each tick.
        if (!*flag) continue;
        *flag = false;
        // Reloading happens only after a successful store, so a refused entry stays in its field
        // for correction. If both flags are up, the page is stored and reloaded twice.
        if (StoreEntries([&] { return StoreOutputPage(page, o); })) LoadOutputPage(page, o);
    }
}

// The two factories return the common page interface, so callers choose between the normal and the
// quad sheet without knowing either class.
std::unique_ptr<cards::CardEditorPage> MakeConfigSheet() { return std::make_unique<Karte_ServFilter_Config_Sheet>(); }
std::unique_ptr<cards::CardEditorPage> MakeQuadConfigSheet() { return std::make_unique<Karte_Quad_SF_Config_Sheet>(); }

}  // namespace servfilter
