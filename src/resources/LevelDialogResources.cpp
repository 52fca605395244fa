/*
 * Builds the dialogs for output levels, for levels with tilt, for the levels of eight programmes
 * and for the sound standard. The three level dialogs are assembled row by row with push_back,
 * because their rows repeat at a fixed spacing and take their ids from arrays. AddLevelGroup and
 * AddButtons append the parts they have in common, while the sound dialog is one literal table.
 * Controls needed only in some situations are created hidden, so code can show them by id without
 * rebuilding the dialog. The register functions pass the builders to the dialog registry.
 */
#include "resources/LevelDialogResources.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

namespace res {

namespace {

using namespace ui;

ControlTemplate Text(int id, const char* text, int x, int y, int cx, unsigned style = 0) {
    return {id, Kind::Label, QString::fromUtf8(text), x, y, cx, 8, style, 0};
}
// The style argument is added to the drop-list and scroll-bar styles, so callers pass only extras
// such as S_HIDDEN. The height of 120 includes the dropped-down list, as in Win32 resources, which
// is why rows can be just 16 apart.
ControlTemplate List(int id, int x, int y, int cx, unsigned style = 0) {
    return {id, Kind::Combo, QString(), x, y, cx, 120, S_DROPLIST | S_VSCROLL | style, 0};
}
ControlTemplate Push(int id, const char* text, int x, int y, int cx, unsigned style = 0) {
    return {id, Kind::Button, QString::fromUtf8(text), x, y, cx, 14, style, 0};
}

// The group "Ausgangspegel" with its four level rows, the last two hidden.
void AddLevelGroup(DialogTemplate& t) {
    t.controls.push_back({-1, Kind::GroupBox, QStringLiteral("Ausgangspegel"), 7, 7, 160, 80, 0, 0});
    const char* labels[4] = {"Kanal A + B:", "Kanal B:", "", ""};
    // Rows are 16 apart: r = 0 puts the label at y 23 and the list at 21, r = 3 at 71 and 69,
    // still inside the group that ends at 87. The last two labels are also empty, so showing such
    // a row takes a caption as well as making both controls visible.
    for (int r = 0; r < 4; ++r) {
        // The cast gives both branches the type unsigned, so the result combines with the other
        // style bits.
        const unsigned hidden = r >= 2 ? unsigned(S_HIDDEN) : 0u;
        t.controls.push_back(Text(kLevelLabelIds[r], labels[r], 14, 23 + 16 * r, 60, hidden | S_NOTIFY));
        t.controls.push_back(List(kLevelListIds[r], 78, 21 + 16 * r, 80, hidden));
    }
}

// The close button sits 19 below the other two and is 14 high, so a dialog needs a height of at
// least y + 33: for y = 182 that is 215.
void AddButtons(DialogTemplate& t, int y) {
    t.controls.push_back(Push(IDC_LEVEL_READ, "Parameter &lesen", 7, y, 76));
    t.controls.push_back(Push(IDC_LEVEL_WRITE, "Parameter &schreiben", 91, y, 76));
    t.controls.push_back(Push(IDOK, "&Schließen", 117, y + 19, 50, S_DEFAULT));
}

DialogTemplate PegelanpassungTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_PEGELANPASSUNG;
    t.caption = QStringLiteral("Anpassung");
    t.cx = 174;
    t.cy = 215;
    AddLevelGroup(t);
    // Holds what differs between the two channels, so one loop can lay out both groups. The y
    // values 92 and 137 leave a gap of 3 between the groups, each 42 high.
    struct Group {
        int group, t1Label, t1, t2Label, t2, offset, khz;
        const char* title;
        int y;
    };
    const Group groups[2] = {
        {IDC_LEVEL_GROUP_A, IDC_LEVEL_T1_LABEL_A, IDC_LEVEL_T1_A, IDC_LEVEL_T2_LABEL_A, IDC_LEVEL_T2_A,
         IDC_LEVEL_OFFSET_A, IDC_LEVEL_KHZ_A, "Kanal A", 92},
        {IDC_LEVEL_GROUP_B, IDC_LEVEL_T1_LABEL_B, IDC_LEVEL_T1_B, IDC_LEVEL_T2_LABEL_B, IDC_LEVEL_T2_B,
         IDC_LEVEL_OFFSET_B, IDC_LEVEL_KHZ_B, "Kanal B", 137},
    };
    for (const Group& g : groups) {
        t.controls.push_back({g.group, Kind::GroupBox, QString::fromUtf8(g.title), 7, g.y, 160, 42, 0, 0});
        t.controls.push_back(Text(g.t1Label, "T1-Pegel:", 14, g.y + 14, 60));
        t.controls.push_back(List(g.t1, 78, g.y + 12, 80));
        t.controls.push_back(Text(g.t2Label, "T2-Pegel:", 14, g.y + 28, 60));
        t.controls.push_back(List(g.t2, 78, g.y + 26, 80));
        // The offset edit lies on the same spot as the T1 list, x 78 and y 104 for "Kanal A". It
        // starts hidden together with its "kHz" label; code that shows it has to hide the T1 list,
        // or the two overlap.
        t.controls.push_back({g.offset, Kind::Edit, QString(), 78, g.y + 12, 50, 12, S_HIDDEN, 7});
        t.controls.push_back(Text(g.khz, "kHz", 132, g.y + 14, 20, S_HIDDEN));
    }
    AddButtons(t, 182);
    return t;
}

DialogTemplate PegelTiltTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_PEGEL_TILT;
    t.caption = QStringLiteral("Anpassung");
    t.cx = 174;
    t.cy = 210;
    AddLevelGroup(t);
    // The whole tilt group starts hidden and its labels empty, yet its space from y 92 to 172
    // stays reserved, so the buttons at 177 don't depend on whether it is shown.
    t.controls.push_back({IDC_TILT_GROUP, Kind::GroupBox, QStringLiteral("Tilt"), 7, 92, 160, 80, S_HIDDEN, 0});
    for (int r = 0; r < 4; ++r) {
        t.controls.push_back(Text(kTiltLabelIds[r], "", 14, 108 + 16 * r, 60, S_HIDDEN));
        t.controls.push_back(List(kTiltListIds[r], 78, 106 + 16 * r, 80, S_HIDDEN));
    }
    AddButtons(t, 177);
    return t;
}

DialogTemplate PegelTentrixTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_PEGEL_TENTRIX;
    t.caption = QStringLiteral("Anpassung");
    t.cx = 174;
    t.cy = 196;
    t.controls.push_back({-1, Kind::GroupBox, QStringLiteral("Ausgangspegel"), 7, 7, 160, 142, 0, 0});
    // Both id arrays must hold at least eight entries. The captions count from 1, so k = 0 gives
    // "1. Programm:" and k = 7 gives "8. Programm:" at y 135.
    for (int k = 0; k < 8; ++k) {
        // The named QByteArray keeps the bytes alive while Text reads them through constData; Text
        // makes its own QString from them.
        const QByteArray label = QByteArray::number(k + 1) + ". Programm:";
        t.controls.push_back(Text(kTentrixLabelIds[k], label.constData(), 14, 23 + 16 * k, 60));
        t.controls.push_back(List(kTentrixListIds[k], 78, 21 + 16 * k, 80));
    }
    AddButtons(t, 155);
    return t;
}

DialogTemplate TonNormTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_TONNORM;
    t.caption = QStringLiteral("Einstellung der Tonnorm");
    t.cx = 230;
    t.cy = 190;
    // The carrier combos use S_DROPDOWN instead of S_DROPLIST, which in Win32 terms allows typed
    // values besides the listed ones. The captions of channel B have ids, in the order label, dB,
    // label, dB, so the whole group can be switched by code; those of channel A are -1. The write
    // button starts both hidden and disabled, so showing it alone doesn't make it usable.
    t.controls = {
        {-1, Kind::GroupBox, QStringLiteral("Tonnorm"), 7, 7, 216, 28, 0, 0},
        {IDC_TON_A2, Kind::Radio, QStringLiteral("A2"), 14, 19, 50, 10, S_GROUP, 0},
        {IDC_TON_NICAM, Kind::Radio, QStringLiteral("NICAM"), 74, 19, 50, 10, 0, 0},
        {IDC_TON_NICAM_I, Kind::Radio, QStringLiteral("NICAM I"), 134, 19, 60, 10, 0, 0},

        {-1, Kind::GroupBox, QStringLiteral("Tonträger-Abstand zum Bildträger"), 7, 40, 216, 44, 0, 0},
        Text(-1, "1. Tonträger:", 14, 55, 60),
        {IDC_TON_CARRIER1, Kind::Combo, QString(), 78, 53, 80, 80, S_DROPDOWN | S_VSCROLL | S_GROUP, 0},
        Text(-1, "MHz", 162, 55, 20),
        Text(-1, "2. Tonträger:", 14, 70, 60),
        {IDC_TON_CARRIER2, Kind::Combo, QString(), 78, 68, 80, 80, S_DROPDOWN | S_VSCROLL, 0},
        Text(-1, "MHz", 162, 70, 20),

        {IDC_TON_GROUP_A, Kind::GroupBox, QStringLiteral("Tonträger-Pegel - Kanal A"), 7, 89, 105, 44, 0, 0},
        Text(-1, "1. Tonträger:", 14, 104, 48),
        {IDC_TON_LEVEL1_A, Kind::Edit, QString(), 64, 102, 28, 12, S_GROUP, 5},
        Text(-1, "dB", 95, 104, 12),
        Text(-1, "2. Tonträger:", 14, 119, 48),
        {IDC_TON_LEVEL2_A, Kind::Edit, QString(), 64, 117, 28, 12, 0, 5},
        Text(-1, "dB", 95, 119, 12),

        {IDC_TON_GROUP_B, Kind::GroupBox, QStringLiteral("Tonträger-Pegel - Kanal B"), 118, 89, 105, 44, 0, 0},
        Text(kTonGroupBTextIds[0], "1. Tonträger:", 125, 104, 48),
        {IDC_TON_LEVEL1_B, Kind::Edit, QString(), 175, 102, 28, 12, 0, 5},
        Text(kTonGroupBTextIds[1], "dB", 206, 104, 12),
        Text(kTonGroupBTextIds[2], "2. Tonträger:", 125, 119, 48),
        {IDC_TON_LEVEL2_B, Kind::Edit, QString(), 175, 117, 28, 12, 0, 5},
        Text(kTonGroupBTextIds[3], "dB", 206, 119, 12),

        Push(IDC_TON_READ, "Parameter &lesen", 7, 140, 76, S_HIDDEN),
        Push(IDC_TON_WRITE, "Parameter &schreiben", 91, 140, 76, S_HIDDEN | S_DISABLED),
        Push(IDOK, "&Schließen", 173, 169, 50, S_DEFAULT | S_GROUP),
    };
    return t;
}

}  // namespace

void RegisterPegelanpassungTemplate() { ui::RegisterTemplateOnce(IDD_PEGELANPASSUNG, PegelanpassungTemplate); }
void RegisterPegelTiltTemplate() { ui::RegisterTemplateOnce(IDD_PEGEL_TILT, PegelTiltTemplate); }
void RegisterPegelTentrixTemplate() { ui::RegisterTemplateOnce(IDD_PEGEL_TENTRIX, PegelTentrixTemplate); }
void RegisterTonNormTemplate() { ui::RegisterTemplateOnce(IDD_TONNORM, TonNormTemplate); }

}  // namespace res
