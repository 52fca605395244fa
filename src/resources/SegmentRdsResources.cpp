/*
 * Builds four dialog templates in code: the segment names, the segment matrix, the RDS data and
 * the RDS time signal. Small helpers turn a position and a text into a control entry and fix the
 * height for each kind of control. The two segment builders compute their controls in loops from
 * the counts and id functions of the header, while the two RDS builders list theirs by hand. The
 * register functions at the end hand each builder to the dialog registry under the same id that
 * the builder writes into resourceId.
 */
#include "resources/SegmentRdsResources.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

namespace res {

namespace {

using namespace ui;

// This overload takes text composed at run time, such as the row numbers. Labels are 8 units high,
// so callers place them 1 or 2 units lower than the box or field beside them to line up.
ControlTemplate Text(int id, const QString& text, int x, int y, int cx, unsigned style = 0) {
    return {id, Kind::Label, text, x, y, cx, 8, style, 0};
}
// String literals land here, since const char* matches without a conversion to QString. They are
// read as UTF-8, which the umlauts in texts such as "Länderkennung:" need.
ControlTemplate Text(int id, const char* text, int x, int y, int cx, unsigned style = 0) {
    return Text(id, QString::fromUtf8(text), x, y, cx, style);
}
ControlTemplate Push(int id, const char* text, int x, int y, int cx, unsigned style = 0) {
    return {id, Kind::Button, QString::fromUtf8(text), x, y, cx, 14, style, 0};
}
ControlTemplate Check(int id, const char* text, int x, int y, int cx, unsigned style = 0) {
    return {id, Kind::CheckBox, QString::fromUtf8(text), x, y, cx, 10, style, 0};
}
// The limit goes into the last field of the entry, which the other helpers set to 0; callers pass
// 30 for a segment name and 8 for the PS name.
ControlTemplate EditBox(int id, int x, int y, int cx, int limit, unsigned style = 0) {
    return {id, Kind::Edit, QString(), x, y, cx, 12, style, limit};
}
// The height of 120 is far more than the row takes: the PTY list starts at y 55 and the next group
// at 73. As in Windows dialog resources, the height of a combo box counts its opened list.
ControlTemplate DropList(int id, int x, int y, int cx) {
    return {id, Kind::Combo, QString(), x, y, cx, 120, S_DROPLIST | S_VSCROLL, 0};
}
ControlTemplate Group(int id, const char* text, int x, int y, int cx, int cy) {
    return {id, Kind::GroupBox, QString::fromUtf8(text), x, y, cx, cy, 0, 0};
}

DialogTemplate SegmentNamesTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_SEGMENT_NAMES;
    t.caption = QStringLiteral("Bearbeitung der Netzsegmente");
    t.cx = 330;
    t.cy = 218;
    for (int k = 1; k <= kSegmentCount; ++k) {
        const int column = (k - 1) / 12, line = (k - 1) % 12;
        const int x = 7 + column * 162, y = 9 + line * 16;
        t.controls.push_back(Text(-1, QStringLiteral("%1.").arg(k), x, y + 2, 14, S_RIGHT));
        // The ids come from SegmentNameEditId because they have a gap: segment 21 has 2036 and
        // segment 22 has 2038.
        t.controls.push_back(EditBox(SegmentNameEditId(k), x + 18, y, 136, kSegmentNameLength, k == 1 ? unsigned(S_GROUP) : 0u));
    }
    t.controls.push_back(Push(IDOK, "OK", 219, 199, 50, S_DEFAULT | S_GROUP));
    t.controls.push_back(Push(IDCANCEL, "Abbrechen", 273, 199, 50));
    return t;
}

DialogTemplate SegmentMatrixTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_SEGMENT_MATRIX;
    t.caption = QStringLiteral("Zuordnung der Netzsegmente");
    constexpr int kNameWidth = 140, kColumnWidth = 56, kTop = 48, kRowHeight = 10;
    // The size follows from the counts: 7 + 140 + 8 * 56 + 7 = 602 wide and 48 + 24 * 10 + 44 =
    // 332 high. The last 44 units hold the invert buttons and the bottom row.
    t.cx = 7 + kNameWidth + kSegmentColumns * kColumnWidth + 7;
    t.cy = kTop + kSegmentCount * kRowHeight + 44;
    for (int c = 0; c < kSegmentColumns; ++c) {
        const int x = 7 + kNameWidth + c * kColumnWidth;
        t.controls.push_back(Text(-1, QStringLiteral("%1. Karte").arg(c + 1), x, 7, kColumnWidth - 4, S_CENTER));
        // The three caption lines start empty but have ids, so they can be filled for each slot.
        // The ids come from tables because they do not all run in sequence.
        t.controls.push_back(Text(kSegmentCaption1Ids[c], "", x, 17, kColumnWidth - 4, S_CENTER));
        t.controls.push_back(Text(kSegmentCaption2Ids[c], "", x, 26, kColumnWidth - 4, S_CENTER));
        t.controls.push_back(Text(kSegmentCaption3Ids[c], "", x, 35, kColumnWidth - 4, S_CENTER));
    }
    for (int r = 0; r < kSegmentCount; ++r) {
        const int y = kTop + r * kRowHeight;
        // Rows count from 0 here, while SegmentNameEditId counts from 1. Row 23 has the label id
        // 3123 and its last box 3391.
        t.controls.push_back(Text(SegmentRowLabelId(r), "", 7, y + 1, kNameWidth - 4));
        for (int c = 0; c < kSegmentColumns; ++c)
            t.controls.push_back(
                Check(SegmentBoxId(r, c), "", 7 + kNameWidth + c * kColumnWidth + kColumnWidth / 2 - 7, y, 10));
    }
    const int bottom = kTop + kSegmentCount * kRowHeight + 4;
    // Box and button share the column's middle: in the first column the box covers 168 to 178 and
    // the button 163 to 183, both centred on 173, as are the captions.
    for (int c = 0; c < kSegmentColumns; ++c)
        t.controls.push_back(Push(kSegmentInvertIds[c], "inv.",
                                  7 + kNameWidth + c * kColumnWidth + kColumnWidth / 2 - 12, bottom, 20));
    t.controls.push_back(Push(IDC_SEG_EDIT_NAMES, "&Netzsegmente bearbeiten", 7, bottom + 20, 100));
    t.controls.push_back(Push(IDOK, "&Schließen", t.cx - 57, bottom + 20, 50, S_DEFAULT | S_GROUP));
    return t;
}

DialogTemplate RdsInformationTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_RDS_INFORMATION;
    t.caption = QStringLiteral("RDS-Informationen");
    t.cx = 380;
    t.cy = 270;
    // In the stream group each choice is a check box without text beside a label with its own id,
    // so the label can be changed apart from the box; the CT label starts hidden and has no box.
    // The limit of 3 characters alone does not keep the reference within 1...255. IDCANCEL belongs
    // to the button captioned for programming, IDOK to the closing one.
    t.controls = {
        Text(-1, "Sendername (PS):", 7, 9, 80),
        EditBox(IDC_RDS_PS_NAME, 90, 7, 90, 8, S_GROUP),
        Check(IDC_RDS_PS_EXTENSION_ON, "PS-Erweiterung", 190, 8, 70),
        EditBox(IDC_RDS_PS_EXTENSION, 264, 7, 60, 8),
        Check(IDC_RDS_PS_FROM_SDT, "Sendername (PS) aus SDT übernehmen", 90, 23, 180),
        Check(IDC_RDS_TP, "Verkehrsfunkkennung (TP)", 7, 39, 120),
        Check(IDC_RDS_CT, "Zeitsignal (CT)", 190, 39, 120),
        Text(-1, "Programmart (PTY):", 7, 57, 80),
        DropList(IDC_RDS_PTY, 90, 55, 110),
        Text(IDC_RDS_MS_LABEL, "M/S-Kennug (M/S) :", 210, 57, 75),
        DropList(IDC_RDS_MS, 288, 55, 60),
        Group(-1, "Programmkettenkennung (PI)", 7, 73, 366, 62),
        Text(-1, "Länderkennung:", 14, 87, 60),
        DropList(IDC_RDS_COUNTRY, 76, 85, 90),
        Text(-1, "Sendebereich:", 176, 87, 56),
        DropList(IDC_RDS_AREA, 234, 85, 80),
        Text(-1, "Programmreferenz:", 14, 103, 60),
        EditBox(IDC_RDS_REFERENCE, 76, 101, 30, 3, S_NUMBER),
        Text(-1, "(1...255 gültig)", 110, 103, 60),
        Check(IDC_RDS_HEX, "hexadezimale Eingabe", 14, 119, 90),
        Text(-1, "PI-Code:", 176, 119, 40),
        EditBox(IDC_RDS_PI, 234, 117, 40, 4),
        Group(IDC_RDS_STREAM_GROUP, "Selektierte RDS-Daten aus Datenstrom übernehmen", 7, 141, 366, 92),
        Check(IDC_RDS_TAKE_PS, "", 14, 155, 10),
        Text(IDC_RDS_LABEL_PS, "Sendername (PS)", 28, 156, 200),
        Check(IDC_RDS_TAKE_PTY, "", 14, 167, 10),
        Text(IDC_RDS_LABEL_PTY, "Programmart (PTY)", 28, 168, 120),
        Check(IDC_RDS_TAKE_RT, "", 14, 179, 10),
        Text(IDC_RDS_LABEL_RT, "Radiotext (RT)", 28, 180, 120),
        Check(IDC_RDS_TAKE_PI, "", 14, 191, 10),
        Text(IDC_RDS_LABEL_PI, "Programmkettenkennung (PI)", 28, 192, 120),
        Check(IDC_RDS_TAKE_MS, "", 14, 203, 10),
        Text(IDC_RDS_LABEL_MS, "Musik / Sprache-Kennung (M/S)", 28, 204, 120),
        Text(IDC_RDS_LABEL_CT, "Zeitsignal (CT)", 28, 216, 120, S_HIDDEN),
        Push(IDC_RDS_ANALYSE, "Datenstrom analysieren", 250, 167, 110),
        Text(IDC_RDS_GREEN_NOTE, "Grün = Daten im Datenstrom enthalten", 230, 191, 140),
        Push(IDCANCEL, "&RDS-Daten programmieren", 7, 246, 110),
        Push(IDOK, "&Schließen", 323, 246, 50, S_DEFAULT | S_GROUP),
    };
    return t;
}

// Control ids are unique only within one dialog: 1870 to 1873 are lists and buttons here but
// invert buttons in the segment matrix.
DialogTemplate RdsTimeSignalTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_RDS_TIME_SIGNAL;
    t.caption = QStringLiteral("Quelle für das RDS-Zeitsignal (CT)");
    t.cx = 330;
    t.cy = 112;
    t.controls = {
        Check(IDC_CT_FROM_RDS, "Übernahme des RDS-Zeitsignals aus RDS-Datenstrom von Programm:", 7, 9, 260, S_GROUP),
        DropList(IDC_CT_PROGRAMME, 272, 7, 50),
        Check(IDC_CT_FROM_TDT, "Generierung des RDS-Zeitsignals aus Transportdatenstrom (TDT) von Tuner:", 7, 27,
              260),
        DropList(IDC_CT_TUNER, 272, 25, 50),
        Text(IDC_CT_LAST_SYNC, "", 7, 49, 316),
        Push(IDC_CT_READ, "&Lese CT-Konfiguration", 7, 68, 100),
        Push(IDC_CT_WRITE, "&Schreibe CT-Konfiguration", 111, 68, 100),
        Push(IDOK, "&Schließen", 273, 91, 50, S_DEFAULT | S_GROUP),
    };
    return t;
}

}  // namespace

void RegisterSegmentNamesTemplate() { ui::RegisterTemplateOnce(IDD_SEGMENT_NAMES, SegmentNamesTemplate); }
void RegisterSegmentMatrixTemplate() { ui::RegisterTemplateOnce(IDD_SEGMENT_MATRIX, SegmentMatrixTemplate); }
void RegisterRdsInformationTemplate() { ui::RegisterTemplateOnce(IDD_RDS_INFORMATION, RdsInformationTemplate); }
void RegisterRdsTimeSignalTemplate() { ui::RegisterTemplateOnce(IDD_RDS_TIME_SIGNAL, RdsTimeSignalTemplate); }

}  // namespace res
