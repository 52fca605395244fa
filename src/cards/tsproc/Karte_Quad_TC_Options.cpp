/*
 * Runs the options dialog for one output of a transmodulator card: the layout is built in code,
 * filled from the output's settings entry in the card's stream record and written back there. The
 * member output must be set before the dialog opens, because OnInitDialog and the load and store
 * pair locate the entry through it. Changes that affect other controls pass through
 * RefreshOptions, which stores the controls and reloads them from the record, while OK stores with
 * the full test-line check. The time source is shared by the outputs and lives in the entry of
 * output 0. The copy functions work from the stored record, so the dialog stores its fields before
 * it copies.
 */
#include "cards/tsproc/Karte_Quad_TC_Options.h"

#include <QColor>
#include <QFont>
#include <QWidget>
#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "bus/XmlSection.h"
#include "bus/XmlTransfer.h"
#include "cards/common/CardEditorFrame.h"
#include "cards/tsproc/TcEncodings.h"
#include "model/DeviceSlots.h"
#include "model/Store.h"
#include "model/TypedDigits.h"
#include "model/TypedIds.h"
#include "model/TypedNumber.h"
#include "model/typerules/TsProcessing.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

namespace {

using T = TcOutputSettingsEntry;
using S = CardStreamRecord;
using ui::Kind;

// Masks within the decoder flags: three bits for the input, holding its number counted from 1, and
// two bits for the CAM slot.
constexpr uint32_t kInputBits = 7u << kDecInputSelectShift;
constexpr uint32_t kCamBits = 3u << kDecCamSelectShift;
// These labels need ids of their own because they are hidden on cards without two outputs; labels
// that are never addressed use -1.
constexpr int kExpertGroup = 2400, kConversionLabel = 2401, kFilterLabel = 2402, kChromaLabel = 2403;

// Type and Stream look up the current card on each call, so the dialog reads and writes whatever
// card the two globals name at that time.
int Type() { return Card(g_currentUnit, g_currentSlot).U8(CardRecord::kCardType); }
S& Stream() { return CardStream(g_currentUnit, g_currentSlot); }

ui::DialogTemplate OptionsTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_QUAD_TC_OPTIONS;
    t.caption = QStringLiteral("Optionen");
    t.cx = 520;
    t.cy = 330;
    // The texts are read as UTF-8 because several contain umlauts. The last member of the entry
    // stays 0 for each control.
    auto add = [&t](int id, Kind k, const char* text, int x, int y, int cx, int cy, uint32_t style = 0) {
        t.controls.push_back({id, k, QString::fromUtf8(text), x, y, cx, cy, style, 0});
    };
    // Left column: data services, test lines, expert settings, manual selection.
    add(-1, Kind::GroupBox, "Datendienste", 5, 5, 250, 80);
    add(IDC_TCX_VPS, Kind::CheckBox, "VPS", 12, 17, 40, 10);
    add(IDC_TCX_CNI_FIXED, Kind::CheckBox, "CNI-Code festlegen:", 60, 17, 80, 10);
    add(IDC_TCX_CNI, Kind::Edit, "", 145, 15, 35, 12);
    add(-1, Kind::Label, "hex", 184, 17, 20, 9);
    add(IDC_TCX_TELETEXT, Kind::CheckBox, "Teletext", 12, 31, 60, 10);
    add(-1, Kind::Label, "WSS-Signal:", 12, 47, 110, 9);
    add(IDC_TCX_WSS, Kind::Combo, "", 125, 45, 120, 80);
    add(kConversionLabel, Kind::Label, "Video 16:9->4:3 Konvertierung:", 12, 65, 110, 9);
    add(IDC_TCX_CONVERSION, Kind::Combo, "", 125, 63, 120, 80);
    add(-1, Kind::GroupBox, "Prüfzeilen", 5, 88, 250, 62);
    static const char* const lines[6] = {"CCIR 17 in Zeile", "CCIR 18 in Zeile", "CCIR 330 in Zeile",
                                         "CCIR 331 in Zeile", "Rampe in Zeile", "SIN X/X in Zeile"};
    // Two columns and three rows, filled row by row: i = 3 gives x = 132 and y = 116, with its
    // number field at x = 210. The index is also the bit offset from kDecTestLine0 and the
    // position in the record's list of test lines, so the order of the labels must not change.
    for (int i = 0; i < 6; ++i) {
        const int x = 12 + (i % 2) * 120, y = 100 + (i / 2) * 16;
        add(IDC_TCX_TEST_ON[i], Kind::CheckBox, lines[i], x, y, 75, 10);
        add(IDC_TCX_TEST_LINE[i], Kind::Edit, "", x + 78, y - 2, 25, 12);
    }
    add(kExpertGroup, Kind::GroupBox, "Experteneinstellungen", 5, 153, 250, 32);
    add(kFilterLabel, Kind::Label, "Videofilter:", 12, 167, 45, 9);
    add(IDC_TCX_VIDEO_FILTER, Kind::Combo, "", 60, 165, 50, 80);
    add(kChromaLabel, Kind::Label, "Chroma Shift:", 120, 167, 50, 9);
    add(IDC_TCX_CHROMA, Kind::Combo, "", 172, 165, 75, 80);
    add(-1, Kind::GroupBox, "Manuelle Programmwahl", 5, 188, 250, 110);
    add(IDC_TCX_MANUAL, Kind::Combo, "", 12, 200, 90, 80);
    static const char* const pids[5] = {"Video PID:", "1. Audio PID:", "2. Audio PID:", "PCR PID:", "Teletext PID:"};
    for (int i = 0; i < 5; ++i) {
        const int y = 218 + 15 * i;
        add(-1, Kind::Label, pids[i], 12, y + 2, 55, 9);
        add(IDC_TCX_PID[i], Kind::Edit, "", 70, y, 35, 12);
        add(-1, Kind::Label, "hex", 108, y + 2, 18, 9);
    }
    add(-1, Kind::Label, "Typ", 135, 205, 20, 9);
    add(IDC_TCX_VIDEO_TYPE, Kind::Combo, "", 135, 216, 50, 60);
    add(IDC_TCX_AUDIO1_TYPE, Kind::Combo, "", 135, 231, 50, 60);
    add(IDC_TCX_AUDIO2_TYPE, Kind::Combo, "", 135, 246, 50, 60);
    // Right column: running texts and OSD.
    add(-1, Kind::GroupBox, "Laufschrift", 260, 5, 255, 130);
    add(IDC_TCX_OSD_ON, Kind::CheckBox, "eingeschaltet", 267, 17, 60, 10);
    add(IDC_TCX_OSD_TIMED, Kind::CheckBox, "zeitgesteuert", 330, 17, 60, 10);
    add(-1, Kind::Label, "Zeitquelle:", 395, 17, 40, 9);
    add(IDC_TCX_TIME_SOURCE, Kind::Combo, "", 437, 15, 70, 60);
    add(IDC_TCX_READ_TIME, Kind::Button, "Zeitinformation lesen", 437, 31, 70, 14);
    add(-1, Kind::Label, "Start:", 267, 50, 25, 9);
    add(-1, Kind::Label, "Ende:", 267, 66, 25, 9);
    // Widths of the day, month, year, hour and minute combos. With a gap of 3 between them they
    // start at x = 295, 328, 366, 409 and 440, in both the start and the end row.
    const int widths[5] = {30, 35, 40, 28, 28};
    for (int row = 0; row < 2; ++row) {
        int x = 295;
        for (int k = 0; k < 5; ++k) {
            add((row == 0 ? IDC_TCX_START : IDC_TCX_END)[k], Kind::Combo, "", x, 48 + 16 * row, widths[k], 120);
            x += widths[k] + 3;
        }
    }
    add(-1, Kind::Label, "Laufschrift alle", 267, 84, 55, 9);
    add(IDC_TCX_PERIOD, Kind::Edit, "", 325, 82, 25, 12);
    add(-1, Kind::Label, "Minuten für", 353, 84, 40, 9);
    add(IDC_TCX_DURATION, Kind::Edit, "", 395, 82, 25, 12);
    add(-1, Kind::Label, "Minuten einblenden. (0 = kein Interval)", 267, 98, 240, 9);
    add(-1, Kind::Label, "Text:", 267, 114, 20, 9);
    add(IDC_TCX_TEXT, Kind::Edit, "", 290, 112, 218, 12);
    add(-1, Kind::GroupBox, "Laufschrift im Fehlerfall", 260, 138, 255, 45);
    add(IDC_TCX_ERROR_ON, Kind::CheckBox, "eingeschaltet", 267, 150, 60, 10);
    add(-1, Kind::Label, "Einblendung nach", 335, 150, 60, 9);
    add(IDC_TCX_ERROR_DELAY, Kind::Combo, "", 400, 148, 70, 120);
    add(-1, Kind::Label, "Text:", 267, 167, 20, 9);
    add(IDC_TCX_ERROR_TEXT, Kind::Edit, "", 290, 165, 218, 12);
    add(-1, Kind::GroupBox, "OSD-Einstellungen", 260, 186, 255, 112);
    add(-1, Kind::Label, "Leserichtung:", 267, 198, 50, 9);
    add(IDC_TCX_LEFT_TO_RIGHT, Kind::Radio, "L --> R", 320, 198, 40, 10, ui::S_GROUP);
    add(IDC_TCX_RIGHT_TO_LEFT, Kind::Radio, "R --> L", 362, 198, 40, 10);
    add(-1, Kind::Label, "Position:", 267, 212, 50, 9);
    add(IDC_TCX_POSITION, Kind::Combo, "", 320, 210, 80, 80);
    add(-1, Kind::Label, "Geschwindigkeit:", 405, 212, 55, 9);
    add(IDC_TCX_SPEED, Kind::Combo, "", 460, 210, 50, 80);
    add(-1, Kind::Label, "Text", 320, 226, 50, 9);
    add(-1, Kind::Label, "Hintergrund", 375, 226, 50, 9);
    add(-1, Kind::Label, "Umrandung", 430, 226, 50, 9);
    add(-1, Kind::Label, "Farben -->", 267, 240, 50, 9);
    add(IDC_TCX_TEXT_COLOUR, Kind::Combo, "", 320, 238, 52, 120);
    add(IDC_TCX_BACKGROUND_COLOUR, Kind::Combo, "", 375, 238, 52, 120);
    add(IDC_TCX_BORDER_COLOUR, Kind::Combo, "", 430, 238, 52, 120);
    add(-1, Kind::Label, "Transparenz -->", 267, 256, 50, 9);
    add(IDC_TCX_TEXT_ALPHA, Kind::Combo, "", 320, 254, 52, 80);
    add(IDC_TCX_BACKGROUND_ALPHA, Kind::Combo, "", 375, 254, 52, 80);
    add(IDC_TCX_BORDER_ALPHA, Kind::Combo, "", 430, 254, 52, 80);
    add(-1, Kind::Label, "Umrandung:", 267, 272, 50, 9);
    add(IDC_TCX_LINE_WIDTH, Kind::Combo, "", 320, 270, 70, 120);
    add(-1, Kind::Label, "Gewählte Farbdarstellung:", 267, 286, 90, 9);
    add(IDC_TCX_SAMPLE, Kind::Label, "  Beispieltext ", 360, 285, 70, 11);
    add(ui::IDOK, Kind::Button, "&Schließen", 455, 308, 55, 14, ui::S_DEFAULT);
    add(IDC_TCX_COPY, Kind::Button, "Optionen &kopieren", 380, 308, 70, 14);
    return t;
}

// Called while the base class is being constructed, so the template is registered before the
// dialog is given its resource number.
int OptionsResource() {
    ui::RegisterTemplateOnce(IDD_KARTE_QUAD_TC_OPTIONS, &OptionsTemplate);
    return IDD_KARTE_QUAD_TC_OPTIONS;
}

// Entries are appended in list order. Several combos store the selected index itself, so inserting
// or reordering entries would change the meaning of records already stored.
void AddAll(ui::ComboBox& c, const QStringList& entries) {
    for (const QString& e : entries) c.AddString(e);
}

// Maps a stored value outside the list to the first entry: with a count of 5, the value 4 stays 4,
// while 5 and -1 become 0.
int IndexOrZero(int value, int count) { return value >= 0 && value < count ? value : 0; }

}  // namespace

// Controls that only switch one field on or off do so directly. Those that affect several controls
// or the colour sample go through RefreshOptions, since the reload derives the enabled state and
// the sample from the record.
Karte_Quad_TC_Options::Karte_Quad_TC_Options(ui::Window* parent) : ui::Dialog(OptionsResource(), parent) {
    for (int id : {IDC_TCX_OSD_ON, IDC_TCX_ERROR_ON, IDC_TCX_OSD_TIMED})
        On(id, ui::Notify::Clicked, [this] { RefreshOptions(); });
    for (int id : {IDC_TCX_TEXT_COLOUR, IDC_TCX_BACKGROUND_COLOUR, IDC_TCX_MANUAL})
        On(id, ui::Notify::SelChange, [this] { RefreshOptions(); });
    for (int i = 0; i < 6; ++i)
        On(IDC_TCX_TEST_ON[i], ui::Notify::Clicked,
           [this, i] { EnableItem(IDC_TCX_TEST_LINE[i], IsButtonChecked(IDC_TCX_TEST_ON[i])); });
    On(IDC_TCX_CNI_FIXED, ui::Notify::Clicked, [this] { EnableItem(IDC_TCX_CNI, IsButtonChecked(IDC_TCX_CNI_FIXED)); });
    On(IDC_TCX_TIME_SOURCE, ui::Notify::SelChange, [this] { ChangeTimeSource(); });
    On(IDC_TCX_READ_TIME, ui::Notify::Clicked, [this] { ReadTimeInformation(); });
    On(IDC_TCX_COPY, ui::Notify::Clicked, [this] { CopyOptions(); });
}

// Fills the lists before LoadOptions selects in them, and collects the active inputs before the
// two combos that list them. Cards with two outputs get the conversion and expert controls, a
// different fourth WSS entry and fewer line widths.
bool Karte_Quad_TC_Options::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    const int t = Type();
    const bool expert = tc::HasTwoOutputs(t);
    SetWindowText(QStringLiteral("Optionen - Ausgang ") + tc::OutputName(t, output));
    // The CNI code and the PIDs are hexadecimal words.
    ui::SetInputRules(*this, {{IDC_TCX_CNI, ui::IR_HEX}});
    for (int id : IDC_TCX_PID) ui::SetInputRules(*this, {{id, ui::IR_HEX}});
    // The entry index is stored as the low four bits of the aspect byte. The fourth entry has the
    // same index on both kinds of card and differs only in its label.
    AddAll(Combo(IDC_TCX_WSS), {QStringLiteral("Auto Mode"), QStringLiteral("Decoder Format"), QStringLiteral("4:3 Format"),
                                expert ? QStringLiteral("laut Konvertierung") : QStringLiteral("16:9 Format"),
                                QStringLiteral("Aus")});
    if (expert) {
        AddAll(Combo(IDC_TCX_CONVERSION), {QStringLiteral("letterbox 16:9"), QStringLiteral("letterbox 14:9"),
                                           QStringLiteral("anamorph")});
        AddAll(Combo(IDC_TCX_VIDEO_FILTER), {QStringLiteral("Aus"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        AddAll(Combo(IDC_TCX_CHROMA), tc::ChromaShiftLabels());
        Combo(IDC_TCX_CONVERSION).SetCurSel(0);
        Combo(IDC_TCX_VIDEO_FILTER).SetCurSel(0);
        Combo(IDC_TCX_CHROMA).SetCurSel(tc::kChromaShiftOff);
    } else {
        // Hidden here, and LoadOptions and StoreOptions skip these combos for the same card types,
        // so their lists can stay empty.
        for (int id : {IDC_TCX_CONVERSION, kConversionLabel, kExpertGroup, IDC_TCX_VIDEO_FILTER, kFilterLabel,
                       IDC_TCX_CHROMA, kChromaLabel})
            ShowItem(id, false);
    }
    // The active inputs, in input order.
    inputs_.clear();
    const int inputCount = tc::InputCount(t);
    // Bit 0 of the option word marks an active input. The list keeps numbers counted from 1, as
    // the decoder flags and the time source store them.
    for (int i = 0; i < inputCount; ++i)
        if (Stream().U8(S::InputOptionWord(i)) & 1) inputs_.push_back(i + 1);
    // Only the manual selection starts with "Aus", so its entries lie one behind those of the time
    // source. With inputs 1 and 3 active, input 3 is entry 2 in the manual combo and entry 1 in
    // the time source.
    Combo(IDC_TCX_MANUAL).AddString(QStringLiteral("Aus"));
    for (int n : inputs_) {
        // Adding 9 turns the number into a hexadecimal letter: input 1 prints as A and input 4 as
        // D.
        Combo(IDC_TCX_MANUAL).AddString(sys::QFormatC("Eingang %X", n + 9));
        Combo(IDC_TCX_TIME_SOURCE).AddString(sys::QFormatC("Eingang %X", n + 9));
    }
    AddAll(Combo(IDC_TCX_VIDEO_TYPE), {QStringLiteral("mpeg2"), QStringLiteral("h264")});
    for (int id : {IDC_TCX_AUDIO1_TYPE, IDC_TCX_AUDIO2_TYPE})
        AddAll(Combo(id), {QStringLiteral("mpg"), QStringLiteral("aac"), QStringLiteral("ac3")});
    // Both rows get the same five lists. Their entries count from 0, so day entry 0 is the 1st and
    // the year entry is an offset from kFirstScheduleYear; the schedule helpers work with these
    // entries, not with calendar values.
    for (const int* row : {IDC_TCX_START, IDC_TCX_END}) {
        for (int d = 1; d <= 31; ++d) Combo(row[0]).AddString(sys::QFormatC("%d.", d));
        AddAll(Combo(row[1]), tc::MonthLabels());
        for (int y = tc::kFirstScheduleYear; y <= tc::kLastScheduleYear; ++y) Combo(row[2]).AddString(QString::number(y));
        for (int h = 0; h < 24; ++h) Combo(row[3]).AddString(sys::QFormatC("%02d", h));
        for (int m = 0; m < 60; ++m) Combo(row[4]).AddString(sys::QFormatC("%02d", m));
        for (int k = 0; k < 5; ++k) Combo(row[k]).SetCurSel(0);
    }
    AddAll(Combo(IDC_TCX_POSITION), tc::OsdPositionLabels());
    AddAll(Combo(IDC_TCX_SPEED), tc::OsdSpeedLabels(t));
    for (int id : {IDC_TCX_TEXT_COLOUR, IDC_TCX_BORDER_COLOUR, IDC_TCX_BACKGROUND_COLOUR}) AddAll(Combo(id), tc::OsdColourLabels());
    for (int id : {IDC_TCX_TEXT_ALPHA, IDC_TCX_BORDER_ALPHA, IDC_TCX_BACKGROUND_ALPHA}) AddAll(Combo(id), tc::OsdTransparencyLabels());
    for (int s = 5; s <= 60; s += 5) Combo(IDC_TCX_ERROR_DELAY).AddString(sys::QFormatC("%d Sekunden", s));
    Combo(IDC_TCX_LINE_WIDTH).AddString(QStringLiteral("keine"));
    // With "keine" as entry 0, the entry index equals the line width. The list ends at 3 on cards
    // with two outputs and at 10 on the others.
    for (int w = 1; w <= (expert ? 3 : 10); ++w) Combo(IDC_TCX_LINE_WIDTH).AddString(sys::QFormatC("Linienstärke %d", w));
    // Four hexadecimal digits are as many as a 16-bit word can hold; the PID fields get the same
    // limit.
    EditItem(IDC_TCX_CNI).SetLimitText(4);
    // Test-line numbers and the running text's period and duration are whole numbers.
    for (int id : IDC_TCX_TEST_LINE) EditItem(id).SetInputRule(ui::IR_DIGITS, 3);
    for (int id : IDC_TCX_PID) EditItem(id).SetLimitText(4);
    for (int id : {IDC_TCX_PERIOD, IDC_TCX_DURATION}) EditItem(id).SetInputRule(ui::IR_DIGITS, 3);
    for (int id : {IDC_TCX_TEXT, IDC_TCX_ERROR_TEXT}) EditItem(id).SetLimitText(127);
    // Last, because selecting an entry needs the filled lists and the input selections need
    // inputs_.
    LoadOptions();
    return true;
}

// Shows the stored options of this output and sets the enabled state of the dependent fields from
// the flags. It also runs after each successful store in RefreshOptions, so whatever it does not
// show as stored would appear to jump back. It writes to the record in one case, the timer flag of
// a running text that is switched off.
void Karte_Quad_TC_Options::LoadOptions() {
    S& s = Stream();
    const int t = Type();
    const bool expert = tc::HasTwoOutputs(t);
    // Byte offset of this output's entry in the stream record; the T:: constants are added to it.
    const size_t d = TcSettings(output);
    uint32_t flags = s.U32(d + T::kDecoderFlags);
    CheckButton(IDC_TCX_VPS, (flags & kDecVpsOn) ? 1 : 0);
    CheckButton(IDC_TCX_CNI_FIXED, (flags & kDecVpsManual) ? 1 : 0);
    EnableItem(IDC_TCX_CNI, flags & kDecVpsManual);
    CheckButton(IDC_TCX_TELETEXT, (flags & kDecTeletextOn) ? 1 : 0);
    // Padded to at least three hexadecimal digits: 0x5 shows as 005, while 0x1234 keeps its four
    // digits.
    SetItemText(IDC_TCX_CNI, sys::QFormatC("%.3x", s.U16(d + T::kVpsCni)));
    const uint8_t aspect = s.U8(d + T::kAspectModes);
    // The low half of the byte is the WSS entry, the high half the conversion: 0x13 selects WSS
    // entry 3 and conversion entry 1. Values beyond the lists fall back to entry 0.
    Combo(IDC_TCX_WSS).SetCurSel(IndexOrZero(aspect & 0x0F, 5));
    if (expert) Combo(IDC_TCX_CONVERSION).SetCurSel(IndexOrZero(aspect >> 4, 3));
    for (int i = 0; i < 6; ++i) {
        const bool on = flags & (kDecTestLine0 << i);
        CheckButton(IDC_TCX_TEST_ON[i], on ? 1 : 0);
        EnableItem(IDC_TCX_TEST_LINE[i], on);
        SetItemText(IDC_TCX_TEST_LINE[i], QString::number(s.U16(d + T::kTestLines + 2 * static_cast<size_t>(i))));
    }
    if (expert) {
        const uint8_t q = s.U8(d + T::kDecoderQuality);
        Combo(IDC_TCX_VIDEO_FILTER).SetCurSel(tc::VideoFilterOf(q));
        Combo(IDC_TCX_CHROMA).SetCurSel(tc::ChromaShiftEntryOf(q));
    }
    // Manual program selection.
    const bool manual = flags & kDecPidMode;
    int manualEntry = 0;
    // The stored input is looked up among the active ones, and a match k selects entry k + 1. If
    // that input is no longer active, the combo stays on "Aus", and the next store then clears the
    // manual mode.
    if (manual)
        for (size_t k = 0; k < inputs_.size(); ++k)
            if (static_cast<uint32_t>(inputs_[k]) == ((flags & kInputBits) >> kDecInputSelectShift)) manualEntry = static_cast<int>(k) + 1;
    Combo(IDC_TCX_MANUAL).SetCurSel(manualEntry);
    for (int id : IDC_TCX_PID) EnableItem(id, manual);
    for (int id : {IDC_TCX_VIDEO_TYPE, IDC_TCX_AUDIO1_TYPE}) EnableItem(id, manual);
    // The five PIDs are consecutive 16-bit words starting at the video PID, in the order of the
    // field ids.
    for (int i = 0; i < 5; ++i) SetItemText(IDC_TCX_PID[i], sys::QFormatC("%.4X", s.U16(d + T::kVideoPid + 2 * static_cast<size_t>(i))));
    const bool oldCards = cardtypes::tsproc::kTcFixedPidTypes.Has(t);
    // The stream types are stored as text, so the entry is found by its exact label; an unknown or
    // missing text selects the first entry. Types in kTcFixedPidTypes show the first entry
    // whatever is stored.
    auto selectType = [&](int id, TextField f) {
        const int i = Combo(id).FindStringExact(s.Text(TcSettingsText(output, f)));
        Combo(id).SetCurSel(oldCards || i < 0 ? 0 : i);
    };
    selectType(IDC_TCX_VIDEO_TYPE, T::kVideoPidType);
    selectType(IDC_TCX_AUDIO1_TYPE, T::kAudio1PidType);
    // Comes after the manual mode has set these two combos, so that they stay disabled on the
    // fixed types even when PIDs are chosen by hand.
    if (oldCards) {
        EnableItem(IDC_TCX_VIDEO_TYPE, false);
        EnableItem(IDC_TCX_AUDIO1_TYPE, false);
    }
    Combo(IDC_TCX_AUDIO2_TYPE).SetCurSel(0);
    EnableItem(IDC_TCX_AUDIO2_TYPE, false);

    // Running text.
    const bool osd = flags & kDecOsdOn;
    // The timer means nothing without the running text, so it is cleared in the record as well as
    // in the local flags; the timed fields below then come up disabled.
    if (!osd) {
        flags &= ~kDecOsdTimer;
        s.SetU32(d + T::kDecoderFlags, flags);
    }
    const bool timed = flags & kDecOsdTimer;
    CheckButton(IDC_TCX_OSD_ON, osd ? 1 : 0);
    EnableItem(IDC_TCX_TEXT, osd);
    EnableItem(IDC_TCX_OSD_TIMED, osd);
    CheckButton(IDC_TCX_OSD_TIMED, timed ? 1 : 0);
    for (int id : {IDC_TCX_TIME_SOURCE, IDC_TCX_READ_TIME, IDC_TCX_PERIOD, IDC_TCX_DURATION}) EnableItem(id, timed);
    for (const int* row : {IDC_TCX_START, IDC_TCX_END})
        for (int k = 0; k < 5; ++k) EnableItem(row[k], timed);
    SetItemText(IDC_TCX_PERIOD, QString::number(s.U16(d + T::kOsdPeriod)));
    SetItemText(IDC_TCX_DURATION, QString::number(s.U16(d + T::kOsdDuration)));
    // Read from the entry of output 0 whichever output is open, since the time source is common to
    // them.
    const int source = s.U8(TcSettings(0) + T::kTimeSyncSource);
    int sourceEntry = 0;
    // A source that is not among the active inputs shows the first active one; with no active
    // input, nothing is selected.
    for (size_t k = 0; k < inputs_.size(); ++k)
        if (inputs_[k] == source) sourceEntry = static_cast<int>(k);
    Combo(IDC_TCX_TIME_SOURCE).SetCurSel(inputs_.empty() ? -1 : sourceEntry);
    for (int row = 0; row < 2; ++row) {
        const int* ids = row == 0 ? IDC_TCX_START : IDC_TCX_END;
        const tc::ScheduleEntries e = row == 0 ? tc::LoadSchedule(s, d + T::kOsdOnDate, d + T::kOsdOnTime)
                                               : tc::LoadSchedule(s, d + T::kOsdOffDate, d + T::kOsdOffTime);
        const int values[5] = {e.day, e.month, e.year, e.hour, e.minute};
        for (int k = 0; k < 5; ++k) Combo(ids[k]).SetCurSel(values[k]);
    }
    SetItemText(IDC_TCX_TEXT, s.Text(TcSettingsText(output, T::kOsdText)));

    // Error text.
    const bool error = flags & kDecErrorTextOn;
    CheckButton(IDC_TCX_ERROR_ON, error ? 1 : 0);
    EnableItem(IDC_TCX_ERROR_DELAY, error);
    EnableItem(IDC_TCX_ERROR_TEXT, error);
    // The record holds seconds while the combo holds an entry, so the helper converts here and its
    // counterpart converts back on storing.
    Combo(IDC_TCX_ERROR_DELAY).SetCurSel(tc::ErrorDelayEntry(s.U16(d + T::kErrorTime)));
    SetItemText(IDC_TCX_ERROR_TEXT, s.Text(TcSettingsText(output, T::kErrorText)));

    // OSD look.
    CheckRadioButton(IDC_TCX_LEFT_TO_RIGHT, IDC_TCX_RIGHT_TO_LEFT,
                     s.U8(d + T::kOsdDirection) ? IDC_TCX_RIGHT_TO_LEFT : IDC_TCX_LEFT_TO_RIGHT);
    Combo(IDC_TCX_POSITION).SetCurSel(IndexOrZero(s.U8(d + T::kOsdYPosition), 5));
    const tc::OsdChoices c = tc::LoadOsdChoices(s, output, t);
    Combo(IDC_TCX_SPEED).SetCurSel(c.speed);
    const std::pair<int, int> looks[7] = {{IDC_TCX_TEXT_COLOUR, c.textColour},     {IDC_TCX_BORDER_COLOUR, c.borderColour},
                                          {IDC_TCX_BACKGROUND_COLOUR, c.backgroundColour}, {IDC_TCX_TEXT_ALPHA, c.textAlpha},
                                          {IDC_TCX_BORDER_ALPHA, c.borderAlpha},   {IDC_TCX_BACKGROUND_ALPHA, c.backgroundAlpha},
                                          {IDC_TCX_LINE_WIDTH, c.lineWidth}};
    // Checked against the length of the filled list, because it depends on the card type: a line
    // width of 7 exists on a card with one output, but on one with two outputs the list has 4
    // entries and "keine" is selected.
    for (const auto& [id, value] : looks) Combo(id).SetCurSel(IndexOrZero(value, Combo(id).GetCount()));
    // Has to follow the check boxes set above, because it reads them and not the flags.
    EnableGroups();
    ShowSample();
}

// The look applies to the running text and to the error text, so either tick is enough to enable
// it and to show the sample.
void Karte_Quad_TC_Options::EnableGroups() {
    const bool osd = IsButtonChecked(IDC_TCX_OSD_ON) || IsButtonChecked(IDC_TCX_ERROR_ON);
    for (int id : {IDC_TCX_LEFT_TO_RIGHT, IDC_TCX_RIGHT_TO_LEFT, IDC_TCX_POSITION, IDC_TCX_SPEED, IDC_TCX_TEXT_COLOUR,
                   IDC_TCX_TEXT_ALPHA, IDC_TCX_BORDER_COLOUR, IDC_TCX_BORDER_ALPHA, IDC_TCX_BACKGROUND_COLOUR,
                   IDC_TCX_BACKGROUND_ALPHA, IDC_TCX_LINE_WIDTH})
        EnableItem(id, osd);
    ShowItem(IDC_TCX_SAMPLE, osd);
}

// Takes the colours from the record, not from the combos. A newly chosen colour therefore shows
// only after a store, which is why the colour combos trigger RefreshOptions.
void Karte_Quad_TC_Options::ShowSample() {
    const S& s = Stream();
    const size_t d = TcSettings(output);
    QWidget* w = Item(IDC_TCX_SAMPLE) ? Item(IDC_TCX_SAMPLE)->Widget() : nullptr;
    if (!w) return;
    const QColor text(static_cast<QRgb>(tc::OsdPaletteRgb(s.U8(d + T::kOsdTextColour))));
    const QColor background(static_cast<QRgb>(tc::OsdPaletteRgb(s.U8(d + T::kOsdBackgroundColour))));
    // QColor::name gives the #rrggbb form that style sheets accept; the transparency settings play
    // no part in the sample.
    w->setStyleSheet(QStringLiteral("color: %1; background-color: %2; font-weight: bold;").arg(text.name(), background.name()));
}

// Returns false when a field is refused, true when the options are in the record. With check set,
// ticked test lines must also pass CheckTestLine, which may show messages; RefreshOptions passes
// false so that a mere click brings up no such message, and judges the lines afterwards in
// TestLinesAccepted.
bool Karte_Quad_TC_Options::StoreOptions(bool check) {
    // Every check runs before anything is stored: a refused CNI code, PID or
    // test line stores nothing, so the output is never programmed with new
    // and old options mixed.
    // Every field is taken as it shows; a disabled one (the CNI without
    // "fest", the PIDs without manual PIDs) or one still showing a PID above
    // 1FFF from the card's XML keeps what is stored when its reader refuses it.
    S& s = Stream();
    const size_t d = TcSettings(output);
    const std::optional<uint16_t> cni = TakeIdField(*this, IDC_TCX_CNI, true, s.U16(d + T::kVpsCni));
    if (!cni) return false;
    uint16_t pids[5] = {};
    for (int i = 0; i < 5; ++i) {
        const size_t at = d + T::kVideoPid + 2 * static_cast<size_t>(i);
        const std::optional<uint16_t> pid = TakePidField(*this, IDC_TCX_PID[i], s.U16(at));
        if (!pid) return false;
        pids[i] = *pid;
    }
    // A number above three digits (from the card's XML) is kept while its
    // field still shows it or is disabled.
    auto takeDigits = [this](int id, uint16_t stored) -> std::optional<uint16_t> {
        if (KeepsStoredValue(this, id) && !ReadDigitsField(GetItemText(id))) return stored;
        return TakeDigitsField(*this, id);
    };
    uint16_t testLines[6] = {};
    for (int i = 0; i < 6; ++i) {
        const std::optional<uint16_t> line = takeDigits(IDC_TCX_TEST_LINE[i], s.U16(d + T::kTestLines + 2 * static_cast<size_t>(i)));
        if (!line) return false;
        testLines[i] = *line;
    }
    const std::optional<uint16_t> period = takeDigits(IDC_TCX_PERIOD, s.U16(d + T::kOsdPeriod));
    if (!period) return false;
    const std::optional<uint16_t> duration = takeDigits(IDC_TCX_DURATION, s.U16(d + T::kOsdDuration));
    if (!duration) return false;
    // The card keeps a test line by its line number: every ticked line is
    // held to the list, typed or not, or a tick on a line the card cannot
    // use (the 0 of a line never set) would be lost without a word.
    for (int i = 0; check && i < 6; ++i)
        if (IsButtonChecked(IDC_TCX_TEST_ON[i]) && !CheckTestLine(IDC_TCX_TEST_LINE[i], testLines[i])) return false;
    const int t = Type();
    // The program selection owns the CAM slot, the input and the subtitle switch.
    uint32_t flags = s.U32(d + T::kDecoderFlags) & (kCamBits | kInputBits | kDecSubtitlesOn);
    // Apart from the bits kept above, the flags are rebuilt from the controls. A further decoder
    // flag must either join the kept bits or be set here, or each store would drop it.
    if (IsButtonChecked(IDC_TCX_VPS)) flags |= kDecVpsOn;
    if (IsButtonChecked(IDC_TCX_CNI_FIXED)) flags |= kDecVpsManual;
    if (IsButtonChecked(IDC_TCX_TELETEXT)) flags |= kDecTeletextOn;
    for (int i = 0; i < 6; ++i)
        if (IsButtonChecked(IDC_TCX_TEST_ON[i])) flags |= kDecTestLine0 << i;
    s.SetU16(d + T::kVpsCni, *cni);
    // GetCurSel gives -1 for no selection; taking at least 0 stores the first entry instead of a
    // wrapped value.
    const int wss = std::max(Combo(IDC_TCX_WSS).GetCurSel(), 0);
    const int conversion = tc::HasTwoOutputs(t) ? std::max(Combo(IDC_TCX_CONVERSION).GetCurSel(), 0) : 0;
    // WSS entry 3 with conversion entry 1 gives 0x13, the layout LoadOptions takes apart. Cards
    // without two outputs store conversion 0.
    s.SetU8(d + T::kAspectModes, static_cast<uint8_t>((wss & 0x0F) | conversion << 4));
    s.SetU32(d + T::kDecoderFlags, flags);
    for (int i = 0; i < 6; ++i)
        s.SetU16(d + T::kTestLines + 2 * static_cast<size_t>(i), testLines[i]);
    // The other card types do not show these two settings, so their quality byte stays as it is.
    if (tc::HasTwoOutputs(t))
        s.SetU8(d + T::kDecoderQuality,
                tc::QualityByte(std::max(Combo(IDC_TCX_VIDEO_FILTER).GetCurSel(), 0), Combo(IDC_TCX_CHROMA).GetCurSel()));
    const int manual = Combo(IDC_TCX_MANUAL).GetCurSel();
    // Entry 0 or no selection turns manual mode off but leaves the input bits, which then still
    // belong to the program selection. Otherwise they are replaced: with inputs 1 and 3 active,
    // entry 2 reads inputs_[1] and stores input 3.
    if (manual <= 0) {
        flags &= ~kDecPidMode;
    } else {
        flags = (flags & ~kInputBits) | kDecPidMode |
                (static_cast<uint32_t>(inputs_[static_cast<size_t>(manual - 1)]) << kDecInputSelectShift);
    }
    // The label itself goes into the record and is searched for again on loading, so rewording an
    // entry such as "h264" would make stored types unrecognisable.
    s.SetText(TcSettingsText(output, T::kVideoPidType), Combo(IDC_TCX_VIDEO_TYPE).GetLBText(std::max(Combo(IDC_TCX_VIDEO_TYPE).GetCurSel(), 0)));
    s.SetText(TcSettingsText(output, T::kAudio1PidType), Combo(IDC_TCX_AUDIO1_TYPE).GetLBText(std::max(Combo(IDC_TCX_AUDIO1_TYPE).GetCurSel(), 0)));
    // The second audio type cannot be chosen, so its first entry is written each time, matching
    // what the disabled combo shows.
    s.SetText(TcSettingsText(output, T::kAudio2PidType), Combo(IDC_TCX_AUDIO2_TYPE).GetLBText(0));
    for (int i = 0; i < 5; ++i) s.SetU16(d + T::kVideoPid + 2 * static_cast<size_t>(i), pids[i]);
    flags &= ~(kDecOsdOn | kDecOsdTimer | kDecErrorTextOn);
    if (IsButtonChecked(IDC_TCX_OSD_ON)) flags |= kDecOsdOn;
    if (IsButtonChecked(IDC_TCX_OSD_TIMED)) flags |= kDecOsdTimer;
    if (IsButtonChecked(IDC_TCX_ERROR_ON)) flags |= kDecErrorTextOn;
    s.SetU32(d + T::kDecoderFlags, flags);
    s.SetU16(d + T::kOsdPeriod, *period);
    s.SetU16(d + T::kOsdDuration, *duration);
    const int source = Combo(IDC_TCX_TIME_SOURCE).GetCurSel();
    // Goes to the entry of output 0, so storing one output's options sets the time source for the
    // others too. Without a valid selection, input 1 is stored.
    s.SetU8(TcSettings(0) + T::kTimeSyncSource,
            static_cast<uint8_t>(source >= 0 && source < static_cast<int>(inputs_.size()) ? inputs_[static_cast<size_t>(source)] : 1));
    for (int row = 0; row < 2; ++row) {
        const int* ids = row == 0 ? IDC_TCX_START : IDC_TCX_END;
        // Entries counted from 0 are handed over, the same form LoadSchedule returns, so the order
        // day, month, year, hour, minute must match on both sides.
        const tc::ScheduleEntries e{std::max(Combo(ids[0]).GetCurSel(), 0), std::max(Combo(ids[1]).GetCurSel(), 0),
                                    std::max(Combo(ids[2]).GetCurSel(), 0), std::max(Combo(ids[3]).GetCurSel(), 0),
                                    std::max(Combo(ids[4]).GetCurSel(), 0)};
        if (row == 0)
            tc::StoreSchedule(s, d + T::kOsdOnDate, d + T::kOsdOnTime, e);
        else
            tc::StoreSchedule(s, d + T::kOsdOffDate, d + T::kOsdOffTime, e);
    }
    s.SetText(TcSettingsText(output, T::kOsdText), GetItemText(IDC_TCX_TEXT));
    // Stored as seconds, not as the entry.
    s.SetU16(d + T::kErrorTime, tc::ErrorDelaySeconds(Combo(IDC_TCX_ERROR_DELAY).GetCurSel()));
    s.SetText(TcSettingsText(output, T::kErrorText), GetItemText(IDC_TCX_ERROR_TEXT));
    s.SetU8(d + T::kOsdDirection, IsButtonChecked(IDC_TCX_RIGHT_TO_LEFT) ? 1 : 0);
    s.SetU8(d + T::kOsdYPosition, static_cast<uint8_t>(std::max(Combo(IDC_TCX_POSITION).GetCurSel(), 0)));
    tc::OsdChoices c;
    c.speed = Combo(IDC_TCX_SPEED).GetCurSel();
    c.textColour = std::max(Combo(IDC_TCX_TEXT_COLOUR).GetCurSel(), 0);
    c.borderColour = std::max(Combo(IDC_TCX_BORDER_COLOUR).GetCurSel(), 0);
    c.backgroundColour = std::max(Combo(IDC_TCX_BACKGROUND_COLOUR).GetCurSel(), 0);
    c.textAlpha = std::max(Combo(IDC_TCX_TEXT_ALPHA).GetCurSel(), 0);
    c.borderAlpha = std::max(Combo(IDC_TCX_BORDER_ALPHA).GetCurSel(), 0);
    c.backgroundAlpha = std::max(Combo(IDC_TCX_BACKGROUND_ALPHA).GetCurSel(), 0);
    c.lineWidth = std::max(Combo(IDC_TCX_LINE_WIDTH).GetCurSel(), 0);
    tc::StoreOsdChoices(s, output, t, c);
    return true;
}

// Returns true when the line may be stored. A line that may carry teletext only brings up a
// warning and still counts as accepted, whereas a refused one makes StoreOptions return before its
// first write.
bool Karte_Quad_TC_Options::CheckTestLine(int field, int line) {
    switch (tc::CheckTestLineNumber(line)) {
    case tc::TestLineVerdict::Accept: return true;
    case tc::TestLineVerdict::Warn:
        ui::MessageBox(this,
                       sys::QFormatC("Achtung, eventuell vorhandene Teletextdaten in Datenzeile %d\n"
                                     "werden durch die Prüfzeile überschrieben!",
                                     line),
                       QStringLiteral("Warnung (Prüfzeilen)"), ui::MB_OK | ui::MB_ICONWARNING);
        return true;
    case tc::TestLineVerdict::Refuse: break;
    }
    // The refused line keeps its text and gets the focus, for the user to mend.
    return RefuseTyped(this, field,
                       QStringLiteral("Die Prüfzeilen können nur in die folgenden Zeilen\neingefügt werden: 17, 18, 22*, "
                                      "329, 330, 331, 335*!\n(* = Achtung, Zeile wird häufig für Teletext genutzt!)"),
                       QStringLiteral("Bitte überprüfen Sie Ihre Eingaben!"), QStringLiteral("Information (Prüfzeilen)"),
                       ui::MB_OK | ui::MB_ICONINFORMATION);
}

// Uses the record as the way from the changed control to the dependent ones: store, reload, then
// mark typed fields as typed again. The result of the last step decides whether the record keeps
// the change.
void Karte_Quad_TC_Options::RefreshOptions() {
    // The reload shows every field as the page's own text; what the user
    // typed stays typed.
    std::vector<int> fields(std::begin(IDC_TCX_TEST_LINE), std::end(IDC_TCX_TEST_LINE));
    // These fields matter because their readers treat a typed text differently from one the
    // program put there.
    fields.insert(fields.end(), std::begin(IDC_TCX_PID), std::end(IDC_TCX_PID));
    fields.insert(fields.end(), {IDC_TCX_CNI, IDC_TCX_PERIOD, IDC_TCX_DURATION});
    // Collected before the reload, after which each of these fields would count as showing the
    // program's text.
    std::vector<int> typed;
    for (int id : fields)
        if (!ShowsProgramText(this, id)) typed.push_back(id);
    // The reload shows the record, so the options are stored to be shown;
    // they stay stored only when OK would take them, so that a refused test
    // line leaves nothing in the record after Escape. A refused entry keeps
    // its text for the user to mend.
    cards::StoreOrNothing([&] {
        if (!StoreOptions(false)) return false;
        LoadOptions();
        // Sets the text the field already has; the point is the mark as the user's entry, not the
        // content.
        for (int id : typed) ui::SetAnswerText(*this, id, GetItemText(id));
        return TestLinesAccepted();
    });
}

// Judges the test lines just stored, without a message. Only a ticked line with a refused number
// fails; an unticked line may hold any number, and one that merely deserves a warning passes.
bool Karte_Quad_TC_Options::TestLinesAccepted() const {
    const S& s = Stream();
    const size_t d = TcSettings(output);
    const uint32_t flags = s.U32(d + T::kDecoderFlags);
    for (int i = 0; i < 6; ++i)
        if ((flags & (kDecTestLine0 << i)) &&
            tc::CheckTestLineNumber(s.U16(d + T::kTestLines + 2 * static_cast<size_t>(i))) == tc::TestLineVerdict::Refuse)
            return false;
    return true;
}

void Karte_Quad_TC_Options::OnOK() {
    // After a refusal the dialog stays open with the entries as they are.
    if (StoreOptions(true)) EndDialog(ui::IDOK);
}

// Writes the new source at once instead of waiting for OK, after telling the user that it affects
// the other programs as well.
void Karte_Quad_TC_Options::ChangeTimeSource() {
    const int entry = Combo(IDC_TCX_TIME_SOURCE).GetCurSel();
    if (entry < 0 || entry >= static_cast<int>(inputs_.size())) return;
    const int input = inputs_[static_cast<size_t>(entry)];
    S& s = Stream();
    // Choosing the source already stored changes nothing, so no message appears.
    if (input == s.U8(TcSettings(0) + T::kTimeSyncSource)) return;
    ui::MessageBox(this, sys::QFormatC("Die Zeitquelle wird für alle 4 Programme auf Eingang %X geändert!", input + 9),
                   QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONINFORMATION);
    s.SetU8(TcSettings(0) + T::kTimeSyncSource, static_cast<uint8_t>(input));
}

// Fetches the decoder information from the card and then shows it from the unit's status record,
// so the transfer has to succeed first; on any other result the function ends without a message of
// its own. The transfer counts outputs from 1, hence output + 1.
void Karte_Quad_TC_Options::ReadTimeInformation() {
    if (TransferXmlDocument(this, g_currentUnit, g_currentSlot, 0, XsDecoderInfo, output + 1) != 0) return;
    const UnitStatusRecord& st = g_unitStatus[g_currentUnit];
    const QString date = st.Text(UnitStatusRecord::kCurrentDate);
    // A date beginning with a question mark stands for a card that has no time yet.
    if (date.startsWith(QLatin1Char('?'))) {
        ui::MessageBox(this, QStringLiteral("Es sind keine Zeitinformationen auf der Einsteckkarte vorhanden!"),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    }
    // Passing the four texts in one arg call fills the places in a single pass, so a percent sign
    // inside a text cannot be taken for a placeholder.
    ui::MessageBox(this,
                   QStringLiteral("Zeitbasis der Einsteckkarte: %1 - %2 Uhr\n\nLetzte Zeitsynchronisation: %3 - %4 Uhr")
                       .arg(date, st.Text(UnitStatusRecord::kCurrentTime), st.Text(UnitStatusRecord::kLastSyncDate),
                            st.Text(UnitStatusRecord::kLastSyncTime)),
                   QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
}

// Asks two independent questions, so declining the copy to the other outputs still leads to the
// one about other cards. Each copy stores the dialog first, because the copying reads the record
// and would otherwise miss what is still only in the controls.
void Karte_Quad_TC_Options::CopyOptions() {
    if (ui::MessageBox(this,
                       QStringLiteral("Optionen dieses Ausgangkanals in die anderen\nAusgangskanäle dieser Einsteckkarte kopieren?"),
                       QStringLiteral("Optionen kopieren"), ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES &&
        StoreOptions(true)) {
        S& s = Stream();
        // The source output is left out, so its entry is never copied onto itself.
        for (int o = 0; o < 4; ++o)
            if (o != output) tc::CopyOutputOptions(s, output, s, o);
        ui::MessageBox(this, QStringLiteral("Optionen erfolgreich in die anderen Ausgangskanäle kopiert!"),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
    }
    if (ui::MessageBox(this,
                       QStringLiteral("Optionen dieser Einsteckkarte in alle Einsteckkarten\ndes gleichen Kartentyps kopieren?"),
                       QStringLiteral("Optionen kopieren"), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES ||
        !StoreOptions(true))
        return;
    // Takes the four outputs as they stand in the record, not just the one open in this dialog.
    const int n = CopyOptionsToSameTypeCards(g_currentUnit, g_currentSlot);
    ui::MessageBox(this,
                   n > 0 ? sys::QFormatC("Optionen in %d Einsteckkarte[n] erfolgreich kopiert!", n)
                         : QStringLiteral("Keine Einsteckkarten des gleichen Typs gefunden!"),
                   QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
}

// Copies the options of the four outputs, each to the output with the same index, to the other
// cards of the same type in the project. Returns the number of cards written, not of outputs; 0
// means that no other card of the type was found.
int CopyOptionsToSameTypeCards(int unit, int slot) {
    const int type = Card(unit, slot).U8(CardRecord::kCardType);
    const S& from = CardStream(unit, slot);
    int copied = 0;
    // The count comes from project data and is held to 0 to kMaxUnits before it is used as an
    // index limit for the units.
    const int units = std::clamp(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits);
    for (int u = 0; u < units; ++u) {
        // The number of slots depends on the device type, so it is determined anew for each unit.
        const int slotCount = SlotsOfDeviceType(g_units[u].header.U8(UnitHeader::kDeviceType));
        for (int k = 0; k < slotCount; ++k) {
            // Skips the source card, whose record is being read through a reference, and cards of
            // other types.
            if ((u == unit && k == slot) || Card(u, k).U8(CardRecord::kCardType) != type) continue;
            for (int o = 0; o < 4; ++o) tc::CopyOutputOptions(from, o, CardStream(u, k), o);
            ++copied;
        }
    }
    return copied;
}
