/*
 * Builds the dialogs that switch card types and extended functions on and off, and moves the check
 * boxes to and from the settings. The templates are assembled in code from tables of checks, split
 * into groups by predicates, and registered when a dialog is constructed. CardTypeCheckDialog
 * loads its boxes on opening and stores them on OK. Only the selection dialog calls
 * WriteCardSettings here, so changes made in the two dialogs opened from it reach that call when
 * the selection dialog is closed with OK.
 */
#include "model/CardTypeDialogs.h"

#include "model/CardTypeSettings.h"
#include "model/CardTypeTable.h"
#include "model/Store.h"
#include "model/typerules/Store.h"

#include <algorithm>
#include <span>

namespace tr = cardtypes::store;

namespace {

using ui::DialogTemplate;
using ui::Kind;

constexpr int kCheckWidth = 80;
constexpr int kCheckHeight = 10;
constexpr int kColumns = 4;
// Gives 344. The group boxes run from 7 to 337, so the button column starts 7 units to their
// right.
constexpr int kButtonX = kColumns * kCheckWidth + 24;
constexpr int kButtonWidth = 80;

const char kDisabledHint[] = "Kartentypen des aktuellen Projektes können nicht deaktiviert werden.";

// The box text: the card type's display name, or its code where no row names it.
QString CheckText(const CardTypeCheck& c) {
    // Code and variant must both match, since one code can stand for several card types.
    for (const CardTypeRow& row : BuiltInCardTypeTable())
        if (row.code == c.code && row.variant == c.variant) return QString::fromUtf16(row.name);
    return QStringLiteral("Kartentyp %1").arg(c.code);
}

// A group box with its check boxes in columns, placed at y; returns the y below it.
int AddCheckGroup(DialogTemplate& t, const QString& title, int y, const std::vector<CardTypeCheck>& checks) {
    // Rounds up to full rows: 9 checks give (9 + 3) / 4 = 3 rows and a height of 3 * 12 + 16 = 52.
    // An empty group still gets a box of height 16.
    const int rows = (int(checks.size()) + kColumns - 1) / kColumns;
    const int height = rows * (kCheckHeight + 2) + 16;
    t.controls.push_back({-1, Kind::GroupBox, title, 7, y, kColumns * kCheckWidth + 10, height, 0, 0});
    for (size_t i = 0; i < checks.size(); ++i) {
        const int col = int(i) % kColumns, row = int(i) / kColumns;
        // A hidden type keeps its control and its cell in the grid. The dialog therefore loads and
        // stores it like the others, and its setting survives an OK.
        const unsigned style = tr::kHiddenInCardTypeChoice.Has(checks[i].code) ? ui::S_HIDDEN : 0u;
        // The boxes fill row by row: index 5 lands in column 1, row 1, at x = 92 and 24 below the
        // top of the group.
        t.controls.push_back({checks[i].control, Kind::CheckBox, CheckText(checks[i]), 12 + col * kCheckWidth,
                              y + 12 + row * (kCheckHeight + 2), kCheckWidth - 4, kCheckHeight, style, 0});
    }
    return y + height + 5;
}

bool IsAnalogueInput(int code) { return tr::kChoiceGroupAnalogueInput.Has(code); }
bool IsAsiInput(int code) { return tr::kChoiceGroupAsiInput.Has(code); }
bool IsAsiOutput(int code) { return tr::kChoiceGroupAsiOutput.Has(code); }
// Defined as the remainder, so a code in none of the three other sets still finds a group. A new
// card type needs no entry here to appear in the selection dialog.
bool IsDigitalInput(int code) { return !IsAnalogueInput(code) && !IsAsiInput(code) && !IsAsiOutput(code); }

// A group box of the dialog and the card types that stand in it.
struct CheckGroup {
    const char* title;
    // A plain function pointer, so a predicate cannot carry state; it decides by the card code
    // alone and does not see the variant.
    bool (*holds)(int code);
};

// A dialog of card-type boxes in their groups, the hint and the close button.
DialogTemplate BuildCheckTemplate(int resourceId, const char* caption, std::span<const CardTypeCheck> checks,
                                  std::initializer_list<CheckGroup> groups) {
    DialogTemplate t;
    t.resourceId = resourceId;
    t.caption = QString::fromUtf8(caption);
    // y runs down the dialog: each group returns where the next one starts, and the last value
    // places the hint and sets the height.
    int y = 7;
    for (const CheckGroup& g : groups) {
        std::vector<CardTypeCheck> inGroup;
        // copy_if keeps the table's order within a group. The predicates are asked independently,
        // so a code that satisfied two of them would get two boxes with the same control id.
        std::copy_if(checks.begin(), checks.end(), std::back_inserter(inGroup),
                     [&](const CardTypeCheck& c) { return g.holds(c.code); });
        y = AddCheckGroup(t, QString::fromUtf8(g.title), y, inGroup);
    }
    t.controls.push_back({-1, Kind::Label, QString::fromUtf8(kDisabledHint), 7, y, kColumns * kCheckWidth + 10, 8, 0, 0});
    t.controls.push_back({ui::IDOK, Kind::Button, QStringLiteral("&Schließen"), kButtonX, 7, kButtonWidth, 14,
                          ui::S_DEFAULT | ui::S_GROUP, 0});
    t.cx = kButtonX + kButtonWidth + 7;
    // The hint is 8 units high, which leaves a margin of 6 below it.
    t.cy = y + 14;
    return t;
}

DialogTemplate BuildSelectionTemplate() {
    DialogTemplate t = BuildCheckTemplate(IDD_KARTENAUSWAHL, "Angezeigte Einsteckkarten in der Auswahlbox Kartentyp",
                                          kCardTypeChecks,
                                          {{"Karten für analoge Eingangssignale", IsAnalogueInput},
                                           {"Karten für digitale Eingangssignale", IsDigitalInput},
                                           {"Karten mit ASI-Eingang", IsAsiInput},
                                           {"Karten mit ASI-Ausgang", IsAsiOutput}});
    // The two extra buttons continue the column under the close button in steps of 20: y = 7, 27,
    // 47.
    t.controls.push_back({IDC_KARTENARCHIV, Kind::Button, QStringLiteral("&Kartenarchiv"), kButtonX, 27,
                          kButtonWidth, 14, 0, 0});
    t.controls.push_back({IDC_ERWEITERTE_FUNKTIONEN, Kind::Button, QStringLiteral("Erweiterte &Funktionen"), kButtonX,
                          47, kButtonWidth, 14, 0, 0});
    return t;
}

DialogTemplate BuildArchiveTemplate() {
    // There are no ASI groups here, so a type from those sets in kArchiveCardTypeChecks would get
    // no box, although the dialog would still load and store its control.
    return BuildCheckTemplate(IDD_KARTENARCHIV, "Kartenarchiv", kArchiveCardTypeChecks,
                              {{"Karten für analoge Eingangssignale", IsAnalogueInput},
                               {"Karten für digitale Eingangssignale", IsDigitalInput}});
}

DialogTemplate BuildFunctionsTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_KARTENFUNKTIONEN;
    t.caption = QStringLiteral("Erweiterte Funktionen");
    t.cx = 230;
    t.cy = 100;
    t.controls = {
        {-1, Kind::GroupBox, QStringLiteral("QAM-Einsteckkarten"), 7, 7, 130, 52, 0, 0},
        {IDC_OP_ID_PROCESSING, Kind::CheckBox, QStringLiteral("OP-ID Processing"), 14, 19, 116, 10, ui::S_GROUP, 0},
        {IDC_ALTERNATIVE_AUSGANGSPARAMETER, Kind::CheckBox, QStringLiteral("Alternative Ausgangsparameter"), 14, 31,
         116, 10, 0, 0},
        {IDC_ADAPTIVE_SYMBOLRATEN, Kind::CheckBox, QStringLiteral("Adaptive Symbolraten"), 14, 43, 116, 10, 0, 0},
        {-1, Kind::GroupBox, QStringLiteral("Allgemein"), 7, 63, 130, 28, 0, 0},
        {IDC_NETZSEGMENTE, Kind::CheckBox, QStringLiteral("Netzsegmente verwenden"), 14, 75, 116, 10, ui::S_GROUP, 0},
        {ui::IDOK, Kind::Button, QStringLiteral("&Schließen"), 150, 7, 73, 14, ui::S_DEFAULT | ui::S_GROUP, 0},
    };
    return t;
}

// A card of that type is planned in one of the project's units.
bool IsPlanned(int code, int variant) {
    // The count comes from project data; the clamp keeps the loop within the units that exist,
    // whatever is stored there.
    const int units = std::clamp(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits);
    for (int u = 0; u < units; ++u) {
        for (int s = 0; s < kSlotsPerUnit; ++s) {
            const CardRecord& card = Card(u, s);
            if (card.U8(CardRecord::kCardType) != code) continue;
            // The variant matters only for the codes in kPlannedByVariant. For other codes, a
            // planned card of any variant counts.
            if (!tr::kPlannedByVariant.Has(code) || card.U8(CardRecord::kVariant) == variant) return true;
        }
    }
    return false;
}

// Ties a check box to its bit in g_extendedFunctions. Loading and storing both run over this one
// table, so a new option needs a row here and a check box in BuildFunctionsTemplate.
struct OptionCheck {
    int control;
    uint8_t bit;
};
constexpr OptionCheck kOptionChecks[] = {
    {IDC_OP_ID_PROCESSING, kExtOpIdProcessing},
    {IDC_ALTERNATIVE_AUSGANGSPARAMETER, kExtAlternativeOutputParams},
    {IDC_ADAPTIVE_SYMBOLRATEN, kExtAdaptiveSymbolRates},
    {IDC_NETZSEGMENTE, kExtNetworkSegments},
};

}  // namespace

void ShowCardTypeCheck(ui::Dialog& dialog, int control, int code, int variant) {
    dialog.CheckButton(control, IsCardTypeEnabled(code, variant) ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    // Disabling leaves the tick as it was loaded, and StoreCardTypeCheck still reads the box, so
    // OK writes the same state back for a planned type.
    if (IsPlanned(code, variant)) dialog.EnableItem(control, false);
}

void StoreCardTypeCheck(ui::Dialog& dialog, int control, int code, int variant) {
    SetCardTypeEnabled(code, variant, dialog.IsButtonChecked(control) == ui::BST_CHECKED);
}

CardTypeCheckDialog::CardTypeCheckDialog(int resourceId, std::span<const CardTypeCheck> checks, ui::Window* parent)
    : Dialog(resourceId, parent), checks_(checks) {}

bool CardTypeCheckDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    for (const CardTypeCheck& c : checks_) ShowCardTypeCheck(*this, c.control, c.code, c.variant);
    return true;
}

// Kept apart from OnOK so that a derived dialog can do further work between storing the boxes and
// closing.
void CardTypeCheckDialog::StoreChecks() {
    for (const CardTypeCheck& c : checks_) StoreCardTypeCheck(*this, c.control, c.code, c.variant);
}

void CardTypeCheckDialog::OnOK() {
    StoreChecks();
    EndDialog(ui::IDOK);
}

KartenauswahlDlg::KartenauswahlDlg(ui::Window* parent)
    : CardTypeCheckDialog(ui::RegisterTemplateOnce(IDD_KARTENAUSWAHL, &BuildSelectionTemplate), kCardTypeChecks,
                          parent) {
    On(IDC_KARTENARCHIV, ui::Notify::Clicked, &KartenauswahlDlg::OnKartenarchiv);
    On(IDC_ERWEITERTE_FUNKTIONEN, ui::Notify::Clicked, &KartenauswahlDlg::OnErweiterteFunktionen);
}

void KartenauswahlDlg::OnOK() {
    // The boxes must be stored first, otherwise WriteCardSettings would run with the previous
    // choices. The base OnOK is not called because it would close the dialog before the settings
    // are written.
    StoreChecks();
    WriteCardSettings();
    EndDialog(ui::IDOK);
}

void KartenauswahlDlg::OnKartenarchiv() {
    // The archive dialog stores its boxes on its own OK. Cancelling the selection dialog
    // afterwards does not take those changes back.
    KartenArchivauswahlDlg dlg(this);
    dlg.DoModal();
}

void KartenauswahlDlg::OnErweiterteFunktionen() {
    KartenfunktionenDlg dlg(this);
    dlg.DoModal();
}

KartenArchivauswahlDlg::KartenArchivauswahlDlg(ui::Window* parent)
    : CardTypeCheckDialog(ui::RegisterTemplateOnce(IDD_KARTENARCHIV, &BuildArchiveTemplate), kArchiveCardTypeChecks,
                          parent) {}

KartenfunktionenDlg::KartenfunktionenDlg(ui::Window* parent)
    : Dialog(ui::RegisterTemplateOnce(IDD_KARTENFUNKTIONEN, &BuildFunctionsTemplate), parent) {}

bool KartenfunktionenDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    // Each box shows whether its bit is set; the bits are independent, so several can be ticked
    // together.
    for (const OptionCheck& o : kOptionChecks)
        CheckButton(o.control, (g_extendedFunctions & o.bit) ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    return true;
}

void KartenfunktionenDlg::OnOK() {
    // The byte is rebuilt from 0, so unticked options are cleared without a separate step. A bit
    // without a row in kOptionChecks does not survive an OK.
    uint8_t bits = 0;
    for (const OptionCheck& o : kOptionChecks)
        if (IsButtonChecked(o.control) == ui::BST_CHECKED) bits |= o.bit;
    // Changes only the global; nothing is written until the selection dialog's OK.
    g_extendedFunctions = bits;
    EndDialog(ui::IDOK);
}
