/*
 * Builds the planning window's control list in code: the head controls, eight card rows, then the
 * bottom controls twice. The second bottom set and the smaller card frame start hidden three row
 * pitches higher up, so the five-row layout needs only a change of visibility and size, not new
 * controls. Vertical positions of the rows and of all below them follow from the row origin and
 * pitch in the header. The builder is handed to the dialog registry, which must happen before the
 * window is looked up by its id.
 */
#include "planning/PlanningTemplate.h"

#include "planning/PlanningIds.h"

namespace planning {

namespace {

using ui::ControlTemplate;
using ui::Kind;

// Columns of a card row.
constexpr int kNumberX = 12, kTypeX = 24, kProgramAX = 118, kProgramBX = 218, kOutputAX = 318, kOutputBX = 396;
// The status column holds the lamps or, for a card a spare replaces, the
// spare's place: "->#8 in Adr.241" at the widest.
constexpr int kLampX = 474, kLampPitch = 12, kStatusWidth = 62, kDetailsX = kLampX + kStatusWidth + 4;
// The Details button starts at 474 + 62 + 4 = 540 and is 42 wide; 12 more units of margin make
// 594.
constexpr int kWidth = kDetailsX + 54;
// Rows 6-8 are what the five-row layout leaves out.
constexpr int kBottom8Y = kFirstRowY + 8 * kRowPitch + 6;
// The bottoms lie at 80 + 136 + 6 = 222 and 222 - 51 = 171. Row 6 starts at 165, so rows 6 to 8
// must be hidden while the five-row bottom shows.
constexpr int kBottom5Y = kBottom8Y - 3 * kRowPitch;

// Takes the row as an index from 0: r = 7 lands at 80 + 119 = 199 and is labelled "8.".
void AddRow(std::vector<ControlTemplate>& c, int r) {
    const int y = kFirstRowY + r * kRowPitch;
    c.push_back({kRowNumberIds[r], Kind::Label, QStringLiteral("%1.").arg(r + 1), kNumberX, y + 2, 10, 9, 0, 0});
    // In a Windows combo box the height includes the opened list, so 150 does not clash with the
    // row pitch of 17.
    c.push_back({kCardTypeIds[r], Kind::Combo, QString(), kTypeX, y, 90, 150, ui::S_DROPLIST | ui::S_VSCROLL | ui::S_DISABLED, 0});
    // The program boxes are S_DROPDOWN and accept typed text; the S_DROPLIST boxes of the row
    // allow list entries only.
    c.push_back({kProgramAIds[r], Kind::Combo, QString(), kProgramAX, y, 96, 150, ui::S_DROPDOWN | ui::S_VSCROLL, 0});
    c.push_back({kProgramBIds[r], Kind::Combo, QString(), kProgramBX, y, 96, 150, ui::S_DROPDOWN | ui::S_VSCROLL, 0});
    c.push_back({kOutputAIds[r], Kind::Combo, QString(), kOutputAX, y, 74, 150, ui::S_DROPLIST | ui::S_VSCROLL, 0});
    c.push_back({kOutputBIds[r], Kind::Combo, QString(), kOutputBX, y, 74, 150, ui::S_DROPLIST | ui::S_VSCROLL, 0});
    for (int k = 0; k < 4; ++k)
        c.push_back({kLampIds[r][k], Kind::Label, QString(), kLampX + k * kLampPitch, y + 2, 9, 9, ui::S_HIDDEN, 0});
    // Shares its place with the four lamps. Both start hidden, and only one of the two may be
    // shown at a time.
    c.push_back({kReplacementIds[r], Kind::Edit, QString(), kLampX, y, kStatusWidth, 12,
                 ui::S_HIDDEN | ui::S_READONLY, 20});
    c.push_back({kDetailsIds[r], Kind::Button, QStringLiteral("Details"), kDetailsX, y, 42, 13, ui::S_DISABLED, 0});
}

void AddBottom(std::vector<ControlTemplate>& c, int y, bool eight) {
    // The cast gives both branches of the conditional the same unsigned type.
    const unsigned hidden = eight ? 0u : static_cast<unsigned>(ui::S_HIDDEN);
    c.push_back({eight ? IDC_SYSTEM_GROUP8 : IDC_SYSTEM_GROUP5, Kind::GroupBox, QStringLiteral("Gesamte Kopfstelle"), 7, y,
                 194, 30, hidden, 0});
    c.push_back({eight ? IDC_READ_SYSTEM8 : IDC_READ_SYSTEM5, Kind::Button, QStringLiteral("System aus&lesen"), 13, y + 11,
                 88, 14, hidden, 0});
    c.push_back({eight ? IDC_PROGRAM_SYSTEM8 : IDC_PROGRAM_SYSTEM5, Kind::Button, QStringLiteral("System program&mieren"),
                 105, y + 11, 90, 14, hidden, 0});
    c.push_back({eight ? IDC_READ_CARD_TYPES8 : IDC_READ_CARD_TYPES5, Kind::Button, QStringLiteral("&Kartentypen lesen"),
                 209, y + 11, 80, 14, hidden, 0});
    // Ends at kWidth - 7, flush with the right edge of the card frame.
    c.push_back({eight ? IDC_CLOSE8 : IDC_CLOSE5, Kind::Button, QStringLiteral("&Schließen"), kWidth - 67, y + 11, 60, 14,
                 hidden, 0});
}

}  // namespace

ui::DialogTemplate PlanningWindowTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_W_SYSTEM;
    t.caption = QStringLiteral("Planungsfenster");
    t.cx = kWidth;
    // Sized for eight rows: the bottom frame ends at 222 + 30 = 252, leaving 6 units below it.
    t.cy = kBottom8Y + 36;
    auto& c = t.controls;
    c.push_back({-1, Kind::GroupBox, QStringLiteral("Geräte-Typ"), 7, 4, 90, 30, 0, 0});
    c.push_back({IDC_DEVICE_TYPE, Kind::Combo, QString(), 13, 15, 78, 100, ui::S_DROPLIST, 0});
    c.push_back({IDC_UNIT_GROUP, Kind::GroupBox, QStringLiteral("Grundeinheit"), 103, 4, 150, 30, 0, 0});
    c.push_back({IDC_READ_UNIT, Kind::Button, QStringLiteral("&Auslesen"), 109, 14, 68, 14, 0, 0});
    c.push_back({IDC_PROGRAM_UNIT, Kind::Button, QStringLiteral("&Programmieren"), 181, 14, 68, 14, 0, 0});
    c.push_back({IDC_ASSIGN_INPUTS, Kind::Button, QStringLiteral("&Eingänge belegen"), 261, 14, 76, 14, 0, 0});
    c.push_back({IDC_HARDWARE_CONFIG, Kind::Button, QStringLiteral("&Hardwarekonfiguration"), 341, 14, 88, 14, 0, 0});
    c.push_back({IDC_NETWORK_SEGMENTS, Kind::Button, QStringLiteral("&Netzsegmente"), 433, 14, 66, 14, ui::S_HIDDEN, 0});
    c.push_back({IDC_STATUS_TEXT, Kind::Label, QString(), 7, 39, 300, 9, 0, 0});
    c.push_back({IDC_PROGRESS, Kind::Progress, QString(), 311, 38, 190, 9, 0, 0});
    c.push_back({IDC_UNKNOWN_NAMES_LEGEND, Kind::Label,
                 QStringLiteral("?Programmname? ==> Programmname ist nicht in der Satellitendatenbank enthalten!"), 7, 50,
                 490, 9, ui::S_HIDDEN, 0});
    // The frame ends 4 units above its bottom controls: 60 + 158 = 218 against 222, and 60 + 107 =
    // 167 against 171 for the five-row frame.
    c.push_back({IDC_CARDS_GROUP8, Kind::GroupBox, QStringLiteral("Einsteckkarten"), 7, 60, kWidth - 14,
                 kBottom8Y - 64, 0, 0});
    c.push_back({IDC_CARDS_GROUP5, Kind::GroupBox, QStringLiteral("Einsteckkarten"), 7, 60, kWidth - 14,
                 kBottom5Y - 64, ui::S_HIDDEN, 0});
    // The headings are 9 high, so they end one unit above the first row.
    const int headY = kFirstRowY - 10;
    c.push_back({-1, Kind::Label, QStringLiteral("Kartentyp"), kTypeX, headY, 90, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Kanal A"), kProgramAX, headY, 96, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Kanal B"), kProgramBX, headY, 96, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("HF-Parameter A"), kOutputAX, headY, 74, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("HF-Parameter B"), kOutputBX, headY, 74, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Status"), kLampX, headY, kStatusWidth, 9, 0, 0});
    // Windows dialogs tab through controls in template order, so keeping each row's controls
    // together lets Tab finish one row before the next.
    for (int r = 0; r < 8; ++r) AddRow(c, r);
    AddBottom(c, kBottom8Y, true);
    AddBottom(c, kBottom5Y, false);
    return t;
}

void RegisterPlanningTemplate() { ui::RegisterTemplateOnce(IDD_W_SYSTEM, PlanningWindowTemplate); }

}  // namespace planning
