/*
 * Edits the CAT lists of one output, one input at a time. The two combo boxes are the working
 * copy: Show fills them from the stream record, the add and delete buttons change the boxes alone,
 * and Store turns their texts back into numbers, checks them and writes them. SwitchInput and OnOK
 * both go through Store, so an input cannot be left that way while its lists disagree. The member
 * output must be set before the dialog opens, since OnInitDialog already reads the record with it.
 */
#include "cards/routers/CatDialog.h"

#include "cards/routers/IdListHelpers.h"
#include "cards/routers/OfflineRouting.h"
#include "model/StreamBlocks.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

#include <QRegularExpression>

namespace routers {

namespace {

using ui::Kind;

// The index is the input number, 0 for A to 3 for D. The control ids run the other way, so the
// radio group is addressed from D, the lowest id, to A, the highest.
constexpr int kRadios[4] = {IDC_CAT_INPUT_A, IDC_CAT_INPUT_B, IDC_CAT_INPUT_C, IDC_CAT_INPUT_D};
// Limit for each of the two lists, counted in entries shown.
constexpr int kMaxIds = 16;

// Both lists carry S_SORT, so their order is that of the texts and not that of entry.
ui::DialogTemplate CatTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_ROUTER_CAT;
    t.caption = QStringLiteral("CAT-Konfiguration");
    t.cx = 300;
    t.cy = 170;
    t.controls = {
        {IDC_CAT_INPUT_A, Kind::Radio, QStringLiteral("Eingang A"), 10, 10, 60, 10, ui::S_GROUP, 0},
        {IDC_CAT_INPUT_B, Kind::Radio, QStringLiteral("Eingang B"), 80, 10, 60, 10, 0, 0},
        {IDC_CAT_INPUT_C, Kind::Radio, QStringLiteral("Eingang C"), 150, 10, 60, 10, 0, 0},
        {IDC_CAT_INPUT_D, Kind::Radio, QStringLiteral("Eingang D"), 220, 10, 60, 10, 0, 0},
        {-1, Kind::GroupBox, QStringLiteral("CAT Einstellungen des selektierten Eingangs"), 5, 28, 290, 115, 0, 0},
        {1831, Kind::GroupBox, QStringLiteral("Pass-Filter CA_system_ID"), 12, 40, 276, 40, 0, 0},
        {-1, Kind::Label, QStringLiteral("CA_system_ID:"), 18, 56, 55, 9, 0, 0},
        {IDC_CAT_PASS_LIST, Kind::Combo, QString(), 75, 54, 60, 80, ui::S_DROPLIST | ui::S_SORT, 0},
        {-1, Kind::Label, QStringLiteral("hex"), 138, 56, 15, 9, 0, 0},
        {IDC_CAT_PASS_ADD, Kind::Button, QStringLiteral("&Hinzufügen"), 160, 53, 55, 14, 0, 0},
        {IDC_CAT_PASS_DELETE, Kind::Button, QStringLiteral("&Löschen"), 222, 53, 55, 14, 0, 0},
        {-1, Kind::GroupBox, QStringLiteral("Parameter der zu bearbeitenden CA-Descriptoren()"), 12, 86, 276, 50, 0, 0},
        {-1, Kind::Label, QStringLiteral("CA_system_ID (Operator_ID)"), 18, 98, 120, 9, 0, 0},
        {IDC_CAT_DESCRIPTOR_LIST, Kind::Combo, QString(), 18, 112, 117, 80, ui::S_DROPLIST | ui::S_SORT, 0},
        {IDC_CAT_DESCRIPTOR_ADD, Kind::Button, QStringLiteral("&Hinzufügen"), 160, 111, 55, 14, 0, 0},
        {IDC_CAT_DESCRIPTOR_DELETE, Kind::Button, QStringLiteral("&Löschen"), 222, 111, 55, 14, 0, 0},
        {ui::IDOK, Kind::Button, QStringLiteral("Schließen"), 120, 150, 60, 14, ui::S_DEFAULT, 0},
    };
    return t;
}

// Runs in the constructor's base initialiser, so the template is registered before ui::Dialog
// needs its id.
int CatResource() {
    ui::RegisterTemplateOnce(IDD_ROUTER_CAT, &CatTemplate);
    return IDD_ROUTER_CAT;
}

// Looks the record up on each call through the current unit and slot, so these must not change
// while the dialog is open.
CardStreamRecord& Stream() { return CardStream(g_currentUnit, g_currentSlot); }

}  // namespace

Karte_Router_Offline_CAT::Karte_Router_Offline_CAT() : ui::Dialog(CatResource()) {
    for (int k = 0; k < 4; ++k) On(kRadios[k], ui::Notify::Clicked, [this, k] { SwitchInput(k); });
    On(IDC_CAT_PASS_ADD, ui::Notify::Clicked, [this] { AddPassId(); });
    // The flag chooses the placeholder for an emptied list: no pass IDs means "alle", no
    // descriptors means "keine".
    On(IDC_CAT_PASS_DELETE, ui::Notify::Clicked, [this] { DeleteSelectedListEntry(Combo(IDC_CAT_PASS_LIST), true); });
    On(IDC_CAT_DESCRIPTOR_ADD, ui::Notify::Clicked, [this] { AddDescriptor(); });
    On(IDC_CAT_DESCRIPTOR_DELETE, ui::Notify::Clicked,
       [this] { DeleteSelectedListEntry(Combo(IDC_CAT_DESCRIPTOR_LIST), false); });
}

bool Karte_Router_Offline_CAT::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    CardStreamRecord& r = Stream();
    input_ = 0;
    for (int k = 0; k < 4; ++k) EnableItem(kRadios[k], InputPresent(r, k));
    const int catInput = CatModeInput(r, output);
    // A result of 0 or more ties the dialog to that input; a negative one leaves the present
    // inputs selectable, beginning with A.
    if (catInput >= 0) {
        input_ = catInput;
        for (int k = 0; k < 4; ++k) {
            if (k == catInput) continue;
            EnableItem(kRadios[k], false);
            // Written to the stream record as the dialog opens, not with OK.
            CaIdSelectOf(r, output, k).SetAllPass();
        }
    }
    Show();
    return true;
}

// Must run after input_ is set, because it reads the record for that input and sets the radio
// button from it.
void Karte_Router_Offline_CAT::Show() {
    const CatLists l = CatListsOf(Stream(), output, input_);
    ui::ComboBox& pass = Combo(IDC_CAT_PASS_LIST);
    pass.ResetContent();
    // The placeholder is what Store later recognises as all-pass; Hex4 writes capitals, so an ID
    // such as 0E00 is not taken for one.
    if (l.allPass) pass.AddString(QStringLiteral("alle"));
    for (uint16_t id : l.ids) pass.AddString(Hex4(id));
    pass.SetCurSel(0);
    ui::ComboBox& desc = Combo(IDC_CAT_DESCRIPTOR_LIST);
    desc.ResetContent();
    if (l.pairs.empty()) desc.AddString(QStringLiteral("keine"));
    for (const IdPair& p : l.pairs) desc.AddString(QStringLiteral("%1 (%2)").arg(Hex4(p.first), Hex4(p.second)));
    desc.SetCurSel(0);
    CheckRadioButton(IDC_CAT_INPUT_D, IDC_CAT_INPUT_A, kRadios[input_]);
}

// Works on a local CatLists, so a refusal leaves the record as it was.
int Karte_Router_Offline_CAT::Store() {
    CatLists l;
    const ui::ComboBox& pass = Combo(IDC_CAT_PASS_LIST);
    l.allPass = IsPlaceholderList(pass);
    for (const QString& t : ListEntries(pass)) l.ids.push_back(ReadHexId(t));
    // Takes an entry apart as Show and AddDescriptor write it: "0B00 (0001)" gives the pair 0x0B00
    // and 0x0001. An entry that does not match is left out.
    static const QRegularExpression kPair(QStringLiteral("^\\s*([0-9A-Fa-f]+)\\s*\\(\\s*([0-9A-Fa-f]+)\\s*\\)"));
    for (const QString& t : ListEntries(Combo(IDC_CAT_DESCRIPTOR_LIST))) {
        const auto m = kPair.match(t);
        if (m.hasMatch()) l.pairs.emplace_back(ReadHexId(m.captured(1)), ReadHexId(m.captured(2)));
    }
    // Checked before anything is written: the blocks keep the last consistent state.
    if (FirstUnpassedDescriptor(l) >= 0) {
        ui::MessageBox(this, QStringLiteral("Achtung, nicht alle zu bearbeitenden CA-Descriptoren() werden gepasst!"),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        return 0;
    }
    StoreCatLists(Stream(), output, input_, l);
    return 1;
}

// Stores the lists under the old input_ before moving on; changing input_ first would write them
// to the wrong input.
void Karte_Router_Offline_CAT::SwitchInput(int input) {
    if (input == input_) return;
    if (!Store()) {
        // The click has already moved the radio button, so after a refusal it is set back to the
        // input whose lists are still shown.
        CheckRadioButton(IDC_CAT_INPUT_D, IDC_CAT_INPUT_A, kRadios[input_]);
        return;
    }
    input_ = input;
    Show();
}

void Karte_Router_Offline_CAT::OnOK() {
    if (Store()) EndDialog(ui::IDOK);
}

// Checked before the prompt, so the user types nothing in vain: 15 entries leave room for one
// more, 16 open the list so that one can be chosen for deletion.
bool Karte_Router_Offline_CAT::Full(int listId) {
    if (Combo(listId).GetCount() < kMaxIds) return false;
    ui::MessageBox(this, QStringLiteral("Max. 16 CA_System_IDs möglich"), QStringLiteral("Information"),
                   ui::MB_OK | ui::MB_ICONINFORMATION);
    Combo(listId).ShowDropDown(true);
    return true;
}

// The first ID added replaces "alle", which turns passing everything into passing that ID alone.
void Karte_Router_Offline_CAT::AddPassId() {
    if (Full(IDC_CAT_PASS_LIST)) return;
    uint16_t id = 0;
    if (!PromptHexId(this, QStringLiteral("Neue CA_System_ID (hex):"), id)) return;
    AddListEntry(Combo(IDC_CAT_PASS_LIST), Hex4(id));
}

void Karte_Router_Offline_CAT::AddDescriptor() {
    if (Full(IDC_CAT_DESCRIPTOR_LIST)) return;
    uint16_t ca = 0, op = 0;
    if (!PromptHexId(this, QStringLiteral("CA_System_ID (hex):"), ca)) return;
    // The second prompt names the ID just typed; cancelling either prompt adds nothing.
    if (!PromptHexId(this, QStringLiteral("Operator_ID für CA_system_ID (0x%1):").arg(Hex4(ca)), op)) return;
    AddListEntry(Combo(IDC_CAT_DESCRIPTOR_LIST), QStringLiteral("%1 (%2)").arg(Hex4(ca), Hex4(op)));
}

}  // namespace routers
