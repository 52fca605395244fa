/*
 * Edits the options of one channel of a card on a dialog built in code, with the card record as
 * the only store. Construction registers the template and connects the clicks. OnInitDialog gives
 * an unset card its defaults, trims the page to the card type and fills the lists, after which
 * ShowOptions loads the record. StoreOptions goes the other way, checking first and writing last;
 * closing with OK, copying to other cards and ticking the manual PIDs all pass through it. Both
 * channels share this code, with Block1 and Block2 giving the offsets of the channel's bytes.
 */
#include "cards/receivers/DvbPalOptions.h"

#include <QKeySequence>
#include <QWidget>
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "bus/CardFunctions.h"
#include "cards/common/CardConversions.h"
#include "cards/receivers/DvbReceiverFunctions.h"
#include "model/DeviceSlots.h"
#include "model/Store.h"
#include "model/TypedDigits.h"
#include "model/TypedNumber.h"
#include "model/typerules/Receivers.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MenuTemplate.h"

namespace {

using ui::Kind;

constexpr size_t kBlock1 = CardRecord::kCardBlock1;
constexpr size_t kBlock2 = CardRecord::kCardBlock2;
// Size of one channel's part in either block; channel B's part starts this many bytes after
// channel A's.
constexpr size_t kChannelBytes = 12;
// What Alt+C copies: both blocks of both channels.
constexpr size_t kCopiedBytes = 50;
constexpr int kLineEditLimit = 3;
// Four hexadecimal digits reach at most FFFF, which fits the two bytes a PID or the CNI code takes
// in the record.
constexpr int kHexEditLimit = 4;
// The crawl height is stored in the upper five bits of a byte, so 31 is the largest that fits: 31
// << 3 = 248.
constexpr int kCrawlHeights = 31;
// This and kClearDebug are the values sent along with kCodeDebugInfo; the value alone tells
// reading from clearing.
constexpr int kReadDebug = 0;
constexpr int kClearDebug = 255;
constexpr int kCodeDebugInfo = 224;

// Block 1, byte 0.
constexpr uint8_t kVps = 0x01;
// The sense is inverted: a set bit means teletext is off, while the check box is ticked for
// teletext on. ShowOptions and StoreOptions both turn it round.
constexpr uint8_t kTeletextOff = 0x02;
constexpr uint8_t kManualPids = 0x04;
constexpr uint8_t kCcir17 = 0x08;
constexpr uint8_t kCcir18 = 0x10;
constexpr uint8_t kSinX = 0x20;
// Only channel A's flag byte is asked for this bit, and its answer holds for both channels.
constexpr uint8_t kHasBlock2 = 0x40;
constexpr uint8_t kNoOsdStatus = 0x80;
// Block 2, byte 0.
constexpr uint8_t kRamp = 0x01;
constexpr uint8_t kCcir331 = 0x04;
constexpr uint8_t kNoOsdRadio = 0x08;
// Bits 4 to 6 of the same byte are not flags: they hold the list index of the test picture, 0 to
// 7.
constexpr uint8_t kCniSet = 0x80;

// The defaults below are shown when the stored line byte is 0, which stands for a line never set.
constexpr int kDefaultCcir17 = 17;
constexpr int kDefaultCcir18 = 18;
constexpr int kDefaultSinX = 330;
constexpr int kDefaultRamp = 332;
constexpr int kDefaultCcir331 = 331;
// Lines from here on are stored in seven bits with bit 7 set.
constexpr int kHighLines = 329;

namespace tr = cardtypes::receivers;

bool SinglePal(int t) { return tr::kSinglePalOptions.Has(t); }
bool RdsOnly(int t) { return tr::kRdsOnlyOptions.Has(t); }
bool HasSecondAudio(int t) { return tr::kSecondAudioPidOptions.Has(t); }
// Types with RDS options only get the channel in the title even if the naming list does not
// contain them.
bool NamesChannel(int t) { return tr::kOptionsNameChannel.Has(t) || RdsOnly(t); }

// Looks up the card at every call, so it follows the two globals. The reference leads into the
// store itself, and a write through it takes effect at once.
CardRecord& Current() { return Card(g_currentUnit, g_currentSlot); }
int CurrentType() { return Current().U8(CardRecord::kCardType); }

// Lays out the page in its fullest form, the same for all card types. Controls that depend on the
// type or on a setting are hidden here or later in OnInitDialog. An id of -1 marks a control the
// code never addresses.
ui::DialogTemplate OptionsTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_DVBT_PAL_OPTIONS;
    t.caption = QStringLiteral("Optionen");
    t.cx = 370;
    t.cy = 262;
    auto& c = t.controls;
    // Data services and OSD.
    c.push_back({IDC_OPT_DATA_GROUP, Kind::GroupBox, QStringLiteral("Datendienste / OSD"), 7, 7, 190, 132, 0, 0});
    c.push_back({IDC_OPT_VPS, Kind::CheckBox, QStringLiteral("VPS"), 14, 20, 60, 10, 0, 0});
    c.push_back({IDC_OPT_CNI, Kind::CheckBox, QStringLiteral("CNI-Code festlegen:"), 14, 34, 84, 10, 0, 0});
    // Starts disabled because its check box starts unticked; ShowOptions and OnClickEnable open it
    // with the tick.
    c.push_back({IDC_OPT_CNI_CODE, Kind::Edit, QString(), 102, 32, 30, 12, ui::S_DISABLED, kHexEditLimit});
    c.push_back({IDC_OPT_TELETEXT, Kind::CheckBox, QStringLiteral("Teletext"), 14, 48, 60, 10, 0, 0});
    c.push_back({IDC_OPT_NO_OSD_STATUS, Kind::CheckBox, QStringLiteral("Keine OSD-Statusmeldungen"), 14, 62, 140, 10, 0, 0});
    c.push_back({IDC_OPT_NO_OSD_RADIO, Kind::CheckBox, QStringLiteral("Keine OSD-Anzeige bei Radio"), 14, 76, 140, 10, 0, 0});
    c.push_back({IDC_OPT_WSS_LABEL, Kind::Label, QStringLiteral("WSS-Signal:"), 14, 92, 88, 9, 0, 0});
    c.push_back({IDC_OPT_WSS, Kind::Combo, QString(), 106, 90, 84, 80, ui::S_DROPLIST, 0});
    c.push_back({IDC_OPT_CRAWL_LABEL, Kind::Label, QStringLiteral("Laufbandüberblendung:"), 14, 108, 88, 9, 0, 0});
    c.push_back({IDC_OPT_CRAWL, Kind::Combo, QString(), 106, 106, 84, 120, ui::S_DROPLIST, 0});
    // The doubled ampersand shows as a single one; a lone one would mark a keyboard shortcut.
    c.push_back({IDC_OPT_PAN_SCAN, Kind::CheckBox, QStringLiteral("Pan && Scan"), 14, 122, 80, 10, ui::S_HIDDEN, 0});
    // Test lines.
    c.push_back({IDC_OPT_TEST_LINE_GROUP, Kind::GroupBox, QStringLiteral("Prüfzeilen"), 203, 7, 160, 92, 0, 0});
    const std::array<std::pair<int, int>, 5> lines{{{IDC_OPT_CCIR17, IDC_OPT_LINE_CCIR17},
                                                    {IDC_OPT_CCIR18, IDC_OPT_LINE_CCIR18},
                                                    {IDC_OPT_CCIR331, IDC_OPT_LINE_CCIR331},
                                                    {IDC_OPT_RAMP, IDC_OPT_LINE_RAMP},
                                                    {IDC_OPT_SINX, IDC_OPT_LINE_SINX}}};
    // Paired with the ids above by index, so both lists must keep the same order.
    const char* lineTexts[] = {"CCIR 17 in Zeile", "CCIR 18 in Zeile", "CCIR 331 in Zeile", "Rampe in Zeile", "sin x/x in Zeile"};
    for (size_t i = 0; i < lines.size(); ++i) {
        // Rows are 15 units apart: the third (i = 2) has its box at 50 and its edit at 48, two
        // units higher because the edit is taller.
        const int y = 20 + 15 * static_cast<int>(i);
        c.push_back({lines[i].first, Kind::CheckBox, QString::fromUtf8(lineTexts[i]), 210, y, 100, 10, 0, 0});
        c.push_back({lines[i].second, Kind::Edit, QString(), 320, y - 2, 30, 12, ui::S_DISABLED, kLineEditLimit});
    }
    // Test picture.
    c.push_back({IDC_OPT_TEST_PICTURE_GROUP, Kind::GroupBox, QStringLiteral("Testbild"), 203, 103, 160, 36, 0, 0});
    c.push_back({IDC_OPT_TEST_PICTURE_LABEL, Kind::Label, QStringLiteral("Testbild:"), 210, 118, 40, 9, 0, 0});
    c.push_back({IDC_OPT_TEST_PICTURE, Kind::Combo, QString(), 254, 116, 100, 100, ui::S_DROPLIST, 0});
    // Manual programme choice.
    c.push_back({-1, Kind::GroupBox, QStringLiteral("Manuelle Programmwahl"), 7, 145, 356, 86, 0, 0});
    c.push_back({IDC_OPT_MANUAL_PIDS, Kind::CheckBox, QStringLiteral("aktiv"), 14, 158, 60, 10, 0, 0});
    struct PidRow {
        int label, edit;
        const char* text;
        unsigned style;
    } pids[] = {{IDC_OPT_VIDEO_PID_LABEL, IDC_OPT_VIDEO_PID, "Video PID:", 0},
                {IDC_OPT_AUDIO_PID_LABEL, IDC_OPT_AUDIO_PID, "Audio PID:", 0},
                {IDC_OPT_AUDIO2_PID_LABEL, IDC_OPT_AUDIO2_PID, "2. Audio PID:", ui::S_HIDDEN},
                {-1, IDC_OPT_PCR_PID, "PCR PID:", 0},
                {IDC_OPT_TELETEXT_PID_LABEL, IDC_OPT_TELETEXT_PID, "Teletext PID:", 0}};
    int y = 174;
    for (size_t i = 0; i < std::size(pids); ++i) {
        // The first three PIDs form the left column and the others the right one, with rows
        // counted from 0 again. For i = 4 that gives x = 210, row 1 and y = 190.
        const int x = i < 3 ? 14 : 210;
        const int row = i < 3 ? static_cast<int>(i) : static_cast<int>(i) - 3;
        y = 174 + 16 * row;
        c.push_back({pids[i].label, Kind::Label, QString::fromUtf8(pids[i].text), x, y + 2, 60, 9, pids[i].style, 0});
        c.push_back({pids[i].edit, Kind::Edit, QString(), x + 64, y, 34, 12, pids[i].style, kHexEditLimit});
        // Only the second audio row is shown and hidden as a whole, so only its "hex" label needs
        // an id.
        const int hexId = pids[i].edit == IDC_OPT_AUDIO2_PID ? IDC_OPT_AUDIO2_PID_HEX : -1;
        c.push_back({hexId, Kind::Label, QStringLiteral("hex"), x + 102, y + 2, 20, 9, pids[i].style, 0});
    }
    // Buttons.
    c.push_back({IDC_OPT_READ_DEBUG, Kind::Button, QStringLiteral("Lese Debug-Info"), 7, 240, 70, 14, ui::S_HIDDEN, 0});
    c.push_back({IDC_OPT_CLEAR_DEBUG, Kind::Button, QStringLiteral("Lösche Debug-Info"), 81, 240, 70, 14, ui::S_HIDDEN, 0});
    c.push_back({IDC_OPT_READ_OPTIONS, Kind::Button, QStringLiteral("Lese Optionen"), 155, 240, 60, 14, ui::S_HIDDEN, 0});
    c.push_back({IDC_OPT_WRITE_OPTIONS, Kind::Button, QStringLiteral("Setze Optionen"), 219, 240, 60, 14, ui::S_HIDDEN, 0});
    c.push_back({ui::IDOK, Kind::Button, QStringLiteral("&Schließen"), 313, 240, 50, 14, ui::S_DEFAULT, 0});
    return t;
}

// Runs while the base class is being constructed, so the template is registered before ui::Dialog
// receives its id. The accelerator table is looked up first and registered only if it is not there
// yet, which lets the dialog be opened repeatedly.
int OptionsResource() {
    ui::RegisterTemplateOnce(IDD_DVBT_PAL_OPTIONS, &OptionsTemplate);
    if (!ui::FindAccelerators(IDR_DVBT_PAL_OPTIONS_KEYS))
        ui::RegisterAccelerators({IDR_DVBT_PAL_OPTIONS_KEYS, {{QKeySequence(QStringLiteral("Alt+C")), ID_COPY_OPTIONS}}});
    return IDD_DVBT_PAL_OPTIONS;
}

}  // namespace

Karte_DVBT_PAL_Optionen::Karte_DVBT_PAL_Optionen(ui::Window* parent) : ui::Dialog(OptionsResource(), parent) {
    for (const std::pair<int, int> boxAndEdit :
         {std::pair{IDC_OPT_CCIR17, IDC_OPT_LINE_CCIR17}, std::pair{IDC_OPT_CCIR18, IDC_OPT_LINE_CCIR18},
          std::pair{IDC_OPT_SINX, IDC_OPT_LINE_SINX}, std::pair{IDC_OPT_CCIR331, IDC_OPT_LINE_CCIR331},
          std::pair{IDC_OPT_RAMP, IDC_OPT_LINE_RAMP}, std::pair{IDC_OPT_CNI, IDC_OPT_CNI_CODE}}) {
        const int check = boxAndEdit.first;
        const int edit = boxAndEdit.second;
        // The ids are captured by value because the handler outlives the loop variables.
        On(check, ui::Notify::Clicked, [this, check, edit] { OnClickEnable(check, edit); });
    }
    // The tick enables the PID fields through the record; after a refusal
    // every field keeps what the user typed.
    On(IDC_OPT_MANUAL_PIDS, ui::Notify::Clicked, [this] {
        if (StoreOptions()) ShowOptions();
    });
    // The menu-style id has no control on the page; its click comes from the Alt+C accelerator
    // installed in OnInitDialog.
    On(ID_COPY_OPTIONS, ui::Notify::Clicked, [this] { CopyOptionsToSameType(); });
    On(IDC_OPT_READ_DEBUG, ui::Notify::Clicked, [this] { ReadDebugInfo(kReadDebug); });
    On(IDC_OPT_CLEAR_DEBUG, ui::Notify::Clicked, [this] { ReadDebugInfo(kClearDebug); });
}

// Offset of the channel's first byte in block 1, its flags. Then come the video, audio, PCR and
// teletext PIDs at 1, 3, 5 and 7, and the line bytes for CCIR 17, CCIR 18 and sin x/x at 9, 10 and
// 11.
size_t Karte_DVBT_PAL_Optionen::Block1() const { return kBlock1 + kChannelBytes * (m_channel ? 1 : 0); }
// The same for block 2: flags at 0, ramp line at 1, CCIR 331 line at 3, CNI code at 4 and 5, WSS
// at 6, crawl at 7 and the second audio PID at 10.
size_t Karte_DVBT_PAL_Optionen::Block2() const { return kBlock2 + kChannelBytes * (m_channel ? 1 : 0); }

uint8_t Karte_DVBT_PAL_Optionen::EncodeLine(int line) {
    return static_cast<uint8_t>(line < kHighLines ? line : ((line & 0x7F) | 0x80));
}

// Reverses EncodeLine: 202 has bit 7 set, so 74 + 256 = 330, while 17 stays 17. A zero byte yields
// defaultLine, which lets a caller pass -1 to recognise a line that encodes to nothing.
int Karte_DVBT_PAL_Optionen::DecodeLine(uint8_t byte, int defaultLine) {
    if (byte == 0) return defaultLine;
    return (byte & 0x80) ? (byte & 0x7F) + 256 : byte;
}

// Fills both channels in one go, because the mark kExtraParamsRead is shared by the whole record.
// Once it is set, opening the page for either channel leaves the stored options alone.
void Karte_DVBT_PAL_Optionen::WriteDefaultsIfUnset() {
    CardRecord& r = Current();
    if (r.U8(CardRecord::kExtraParamsRead) != 0) return;
    // VPS on, block 2 present, CCIR 17 in line 17, CCIR 18 in 18, sin x/x in 330.
    const uint8_t block1[kChannelBytes] = {kVps | kHasBlock2, 0, 0, 0, 0, 0, 0, 0, 0, 17, 18, EncodeLine(kDefaultSinX)};
    // CCIR 331 in line 331.
    const uint8_t block2[kChannelBytes] = {0, 0, 0, EncodeLine(kDefaultCcir331), 0, 0, 0, 0, 0, 0, 0, 0};
    for (size_t ch = 0; ch < 2; ++ch) {
        for (size_t k = 0; k < kChannelBytes; ++k) {
            r.SetU8(kBlock1 + kChannelBytes * ch + k, block1[k]);
            r.SetU8(kBlock2 + kChannelBytes * ch + k, block2[k]);
        }
    }
    r.SetU8(kBlock1 + kChannelBytes, kVps);   // channel B has no presence bit of its own
    r.SetU8(CardRecord::kExtraParamsRead, 1);
}

// The order matters: defaults go into the record before it is shown, and the lists are filled
// before ShowOptions selects entries in them.
bool Karte_DVBT_PAL_Optionen::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    // The CNI code and the PIDs are hexadecimal words; the test lines are
    // read as decimal line numbers.
    ui::SetInputRules(*this, {{IDC_OPT_CNI_CODE, ui::IR_HEX},
                              {IDC_OPT_VIDEO_PID, ui::IR_HEX},
                              {IDC_OPT_AUDIO_PID, ui::IR_HEX},
                              {IDC_OPT_PCR_PID, ui::IR_HEX},
                              {IDC_OPT_TELETEXT_PID, ui::IR_HEX},
                              {IDC_OPT_AUDIO2_PID, ui::IR_HEX},
                              {IDC_OPT_LINE_CCIR17, ui::IR_DIGITS, kLineEditLimit},
                              {IDC_OPT_LINE_CCIR18, ui::IR_DIGITS, kLineEditLimit},
                              {IDC_OPT_LINE_CCIR331, ui::IR_DIGITS, kLineEditLimit},
                              {IDC_OPT_LINE_RAMP, ui::IR_DIGITS, kLineEditLimit},
                              {IDC_OPT_LINE_SINX, ui::IR_DIGITS, kLineEditLimit}});
    WriteDefaultsIfUnset();
    // A key press is turned into a Clicked notification with the key's id, so it reaches the
    // handler connected in the constructor. Without a native widget there is nothing to install
    // the keys on.
    if (const ui::AcceleratorTable* keys = ui::FindAccelerators(IDR_DVBT_PAL_OPTIONS_KEYS); keys && Widget())
        ui::InstallAccelerators(Widget(), *keys, [this](int id) { SendNotify(id, ui::Notify::Clicked); });

    const bool debug = g_debugInfoReading != 0;
    ShowItem(IDC_OPT_READ_DEBUG, debug);
    ShowItem(IDC_OPT_CLEAR_DEBUG, debug);

    const int t = CurrentType();
    // These types reuse the VPS box and its bit for RDS. The audio and PCR PIDs and the manual
    // tick stay visible.
    if (RdsOnly(t)) {
        SetItemText(IDC_OPT_DATA_GROUP, QStringLiteral("Datendienste"));
        SetItemText(IDC_OPT_VPS, QStringLiteral("RDS"));
        for (int id : {IDC_OPT_CNI, IDC_OPT_CNI_CODE, IDC_OPT_TELETEXT, IDC_OPT_NO_OSD_STATUS, IDC_OPT_NO_OSD_RADIO,
                       IDC_OPT_WSS_LABEL, IDC_OPT_WSS, IDC_OPT_CRAWL_LABEL, IDC_OPT_CRAWL, IDC_OPT_PAN_SCAN,
                       IDC_OPT_TEST_LINE_GROUP, IDC_OPT_CCIR17, IDC_OPT_LINE_CCIR17, IDC_OPT_CCIR18, IDC_OPT_LINE_CCIR18,
                       IDC_OPT_CCIR331, IDC_OPT_LINE_CCIR331, IDC_OPT_RAMP, IDC_OPT_LINE_RAMP, IDC_OPT_SINX,
                       IDC_OPT_LINE_SINX, IDC_OPT_TEST_PICTURE_GROUP, IDC_OPT_TEST_PICTURE_LABEL, IDC_OPT_TEST_PICTURE,
                       IDC_OPT_VIDEO_PID_LABEL, IDC_OPT_VIDEO_PID, IDC_OPT_TELETEXT_PID_LABEL, IDC_OPT_TELETEXT_PID})
            ShowItem(id, false);
    }
    // The template hides this row, so only these types bring it into view.
    if (HasSecondAudio(t)) {
        SetItemText(IDC_OPT_AUDIO_PID_LABEL, QStringLiteral("1. Audio PID:"));
        for (int id : {IDC_OPT_AUDIO2_PID_LABEL, IDC_OPT_AUDIO2_PID_HEX, IDC_OPT_AUDIO2_PID}) ShowItem(id, true);
    }
    if (NamesChannel(t))
        SetWindowText(m_channel ? QStringLiteral("Optionen (Kanal B)") : QStringLiteral("Optionen (Kanal A)"));

    ui::ComboBox& wss = Combo(IDC_OPT_WSS);
    // The position in the list is the value stored, so the order of the entries must not change:
    // "Auto Mode" is 0 and "aus" is 4.
    for (const char* s : {"Auto Mode", "Decoder Format", "4:3 Format", "16:9 Format", "aus"}) wss.AddString(QString::fromUtf8(s));
    ui::ComboBox& picture = Combo(IDC_OPT_TEST_PICTURE);
    for (const char* s : {"Nein", "Schwarzbild", "Farbbalken 75%"}) picture.AddString(QString::fromUtf8(s));
    // The extra pictures are appended after the common three, which keeps indexes 0 to 2 the same
    // on all types. The last index, 6, still fits the three bits kept for it.
    if (!SinglePal(t))
        for (const char* s : {"Farbbalken 100%", "Weissbild (229)", "Weissbild (235)", "Weissbild (255)"})
            picture.AddString(QString::fromUtf8(s));
    if (SinglePal(t)) {
        ShowItem(IDC_OPT_CRAWL, false);
        ShowItem(IDC_OPT_CRAWL_LABEL, false);
    } else {
        ui::ComboBox& crawl = Combo(IDC_OPT_CRAWL);
        // With "aus" at index 0, the index of every other entry equals its height.
        crawl.AddString(QStringLiteral("aus"));
        for (int h = 1; h <= kCrawlHeights; ++h) crawl.AddString(QStringLiteral("Höhe %1").arg(h));
    }
    // ShowOptions leaves this list alone on a card without block 2, so an entry is selected
    // beforehand.
    picture.SetCurSel(0);
    ShowOptions();
    return true;
}

// Loads the channel's options from the record into the controls, and sets which of them take
// input. It also runs after a click on the manual PID box, once StoreOptions has accepted the
// page, so the PID fields follow the new tick.
void Karte_DVBT_PAL_Optionen::ShowOptions() {
    const CardRecord& r = Current();
    const size_t b1 = Block1(), b2 = Block2();
    const uint8_t flags = r.U8(b1);
    CheckButton(IDC_OPT_VPS, (flags & kVps) ? 1 : 0);
    const bool manual = (flags & kManualPids) != 0;
    CheckButton(IDC_OPT_MANUAL_PIDS, manual ? 1 : 0);
    // What block 2 holds is neither stored nor programmed on a card without it, so
    // its controls take no input there.
    const bool block2 = (r.U8(kBlock1) & kHasBlock2) != 0;
    for (int id : {IDC_OPT_CNI, IDC_OPT_CNI_CODE, IDC_OPT_RAMP, IDC_OPT_LINE_RAMP, IDC_OPT_CCIR331, IDC_OPT_LINE_CCIR331,
                   IDC_OPT_NO_OSD_RADIO, IDC_OPT_TEST_PICTURE_LABEL, IDC_OPT_TEST_PICTURE, IDC_OPT_WSS_LABEL, IDC_OPT_WSS,
                   IDC_OPT_CRAWL_LABEL, IDC_OPT_CRAWL, IDC_OPT_AUDIO2_PID_LABEL, IDC_OPT_AUDIO2_PID_HEX})
        EnableItem(id, block2);
    for (int id : {IDC_OPT_VIDEO_PID, IDC_OPT_AUDIO_PID, IDC_OPT_PCR_PID, IDC_OPT_TELETEXT_PID})
        EnableItem(id, manual);
    // Needs both conditions, as this PID is stored in block 2 but used with the manual choice.
    EnableItem(IDC_OPT_AUDIO2_PID, manual && block2);
    // The audio and PCR PIDs are offered on every card type, so they are shown
    // on every type too (a store writes them back).
    SetItemText(IDC_OPT_AUDIO_PID, cards::dvb::PidText(r, b1 + 3));
    SetItemText(IDC_OPT_PCR_PID, cards::dvb::PidText(r, b1 + 5));
    // These two fields are hidden on such types, yet StoreOptions still takes them along with the
    // visible PIDs, so they are given a zero PID.
    if (RdsOnly(CurrentType())) {
        SetItemText(IDC_OPT_VIDEO_PID, QStringLiteral("0000"));
        SetItemText(IDC_OPT_TELETEXT_PID, QStringLiteral("0000"));
    } else {
        CheckButton(IDC_OPT_TELETEXT, (flags & kTeletextOff) ? 0 : 1);
        CheckButton(IDC_OPT_NO_OSD_STATUS, (flags & kNoOsdStatus) ? 1 : 0);
        const struct {
            int check, edit;
            uint8_t bit;
            size_t at;
            int defaultLine;
        } lines[] = {{IDC_OPT_CCIR17, IDC_OPT_LINE_CCIR17, kCcir17, 9, kDefaultCcir17},
                     {IDC_OPT_CCIR18, IDC_OPT_LINE_CCIR18, kCcir18, 10, kDefaultCcir18},
                     {IDC_OPT_SINX, IDC_OPT_LINE_SINX, kSinX, 11, kDefaultSinX}};
        // The line number is shown whether the box is ticked or not; the tick only decides whether
        // it can be edited.
        for (const auto& l : lines) {
            CheckButton(l.check, (flags & l.bit) ? 1 : 0);
            EnableItem(l.edit, (flags & l.bit) != 0);
            SetItemText(l.edit, QString::number(DecodeLine(r.U8(b1 + l.at), l.defaultLine)));
        }
        SetItemText(IDC_OPT_VIDEO_PID, cards::dvb::PidText(r, b1 + 1));
        SetItemText(IDC_OPT_TELETEXT_PID, cards::dvb::PidText(r, b1 + 7));
    }
    if (block2) {
        const uint8_t f2 = r.U8(b2);
        CheckButton(IDC_OPT_CNI, (f2 & kCniSet) ? 1 : 0);
        // The loop above has enabled this edit for a card with block 2; here its own tick narrows
        // that again, as for the ramp and CCIR 331 lines below.
        EnableItem(IDC_OPT_CNI_CODE, (f2 & kCniSet) != 0);
        CheckButton(IDC_OPT_RAMP, (f2 & kRamp) ? 1 : 0);
        EnableItem(IDC_OPT_LINE_RAMP, (f2 & kRamp) != 0);
        CheckButton(IDC_OPT_NO_OSD_RADIO, (f2 & kNoOsdRadio) ? 1 : 0);
        CheckButton(IDC_OPT_CCIR331, (f2 & kCcir331) ? 1 : 0);
        EnableItem(IDC_OPT_LINE_CCIR331, (f2 & kCcir331) != 0);
        // For a flag byte of 0xA4, (0xA4 >> 4) & 7 = 2 selects "Farbbalken 75%"; bit 7 is the CNI
        // tick and bit 2 the CCIR 331 tick.
        Combo(IDC_OPT_TEST_PICTURE).SelectStored((f2 >> 4) & 0x07, 0);
        SetItemText(IDC_OPT_LINE_RAMP, QString::number(DecodeLine(r.U8(b2 + 1), kDefaultRamp)));
        SetItemText(IDC_OPT_LINE_CCIR331, QString::number(DecodeLine(r.U8(b2 + 3), kDefaultCcir331)));
        // High byte first, padded to at least three digits: bytes 0D and C1 show as "dc1".
        SetItemText(IDC_OPT_CNI_CODE, sys::QFormatC("%.3x", (r.U8(b2 + 4) << 8) | r.U8(b2 + 5)));
        Combo(IDC_OPT_WSS).SelectStored(r.U8(b2 + 6), 0);
        Combo(IDC_OPT_CRAWL).SelectStored(r.U8(b2 + 7) >> 3, 0);
        CheckButton(IDC_OPT_PAN_SCAN, r.U8(b2 + 7) & 0x01);
        SetItemText(IDC_OPT_AUDIO2_PID, cards::dvb::PidText(r, b2 + 10));
    }
    UpdateData(false);
}

int Karte_DVBT_PAL_Optionen::CheckTestLine(int line) {
    switch (line) {
    case 17: case 18: case 329: case 330: case 331:
        return 1;
    case 22: case 335:
        ui::MessageBox(this,
                       sys::QFormatC("Achtung, eventuell vorhandene Teletextdaten in Datenzeile %d\nwerden durch die "
                                     "Prüfzeile überschrieben!", line),
                       QStringLiteral("Warnung (Prüfzeilen)"), ui::MB_OK | ui::MB_ICONWARNING);
        return 1;
    default:
        ui::MessageBox(this,
                       QStringLiteral("Die Prüfzeilen können nur in die folgenden Zeilen\neingefügt werden: 17, 18, "
                                      "22*, 329, 330, 331, 335*!\n(* = Achtung, Zeile wird häufig für Teletext "
                                      "genutzt!)\n\nBitte überprüfen Sie Ihre Eingaben!"),
                       QStringLiteral("Information (Prüfzeilen)"), ui::MB_OK | ui::MB_ICONINFORMATION);
        return 0;
    }
}

// Takes the page into the record and answers 1, or answers 0 after a refused input with the record
// unchanged. Callers go on only after a 1: OnOK then closes, the copy command then copies.
int Karte_DVBT_PAL_Optionen::StoreOptions() {
    UpdateData(true);
    CardRecord& r = Current();
    const size_t b1 = Block1(), b2 = Block2();
    auto ticked = [this](int id) { return IsButtonChecked(id) != 0; };
    // A refused test line keeps its text and gets the focus, for the user to mend.
    auto refuseLine = [this](int edit) {
        FocusForRetyping(this, edit);
        return 0;
    };

    // Every check runs before the first write: a refusal stores nothing, so
    // what the card is programmed with never mixes new and old options.
    const bool block2 = (r.U8(kBlock1) & kHasBlock2) != 0;
    // A PID is taken as it shows, also while "manuelle PIDs" is off; there,
    // or while it still shows a stored PID above 1FFF, a text its reader
    // refuses keeps the stored PID.
    std::optional<uint16_t> pids[6];
    const int pidEdits[6] = {IDC_OPT_VIDEO_PID, IDC_OPT_AUDIO_PID, IDC_OPT_PCR_PID, IDC_OPT_TELETEXT_PID,
                             IDC_OPT_AUDIO2_PID, IDC_OPT_CNI_CODE};
    const size_t storedAt[6] = {b1 + 1, b1 + 3, b1 + 5, b1 + 7, b2 + 10, b2 + 4};
    // The order of the arrays carries meaning. The first four entries are block 1's and lie two
    // bytes apart, which the write loop relies on. The last two belong to block 2 and stay empty
    // on a card without it, so they may be read only under the block2 test.
    for (int k = 0; k < (block2 ? 6 : 4); ++k) {
        pids[k] = pidEdits[k] == IDC_OPT_CNI_CODE ? cards::dvb::TakeOptionWord(*this, pidEdits[k], r, storedAt[k])
                                                  : cards::dvb::TakeOptionPid(*this, pidEdits[k], r, storedAt[k]);
        if (!pids[k]) return 0;
    }
    // The ticked test lines with their line numbers, in the order they are checked.
    std::vector<std::pair<int, int>> used;   // line, its edit
    std::vector<std::pair<int, int>> testLines{{IDC_OPT_CCIR17, IDC_OPT_LINE_CCIR17},
                                               {IDC_OPT_CCIR18, IDC_OPT_LINE_CCIR18},
                                               {IDC_OPT_SINX, IDC_OPT_LINE_SINX}};
    if (block2) testLines.insert(testLines.end(), {{IDC_OPT_CCIR331, IDC_OPT_LINE_CCIR331}, {IDC_OPT_RAMP, IDC_OPT_LINE_RAMP}});
    std::vector<std::pair<int, int>> lines;   // edit, the line typed
    for (auto [check, edit] : testLines) {
        // Every line field is read, ticked or not, because the numbers of unticked lines are
        // stored too.
        const std::optional<uint16_t> typed = TakeDigitsField(*this, edit);
        if (!typed) return 0;
        lines.emplace_back(edit, *typed);
    }
    auto line = [&lines](int edit) {
        for (auto [e, l] : lines)
            if (e == edit) return l;
        return 0;
    };
    // A line that still shows what the page loaded for it (the ramp's 332 for
    // a line never set) is the card's own and is not held to the list; it still
    // counts against a second test line in the same data line.
    for (auto [check, edit] : testLines) {
        // An unticked line is neither held to the list of lines nor counted as occupying one.
        if (!ticked(check)) continue;
        if (!ui::ShowsProgramText(*Item(edit)) && !CheckTestLine(line(edit))) return refuseLine(edit);
        used.emplace_back(line(edit), edit);
    }
    for (size_t i = 0; i < used.size(); ++i) {
        for (size_t j = i + 1; j < used.size(); ++j) {
            if (used[i].first != used[j].first) continue;
            ui::MessageBox(this,
                           QStringLiteral("Achtung, je Datenzeile kann nur eine Prüfzeile dargestellt werden!\n\n"
                                          "Bitte überprüfen Sie Ihre Eingaben!"),
                           QStringLiteral("Information (Prüfzeilen)"), ui::MB_OK | ui::MB_ICONWARNING);
            return refuseLine(used[j].second);
        }
    }

    // Starts from the presence bit alone, so a removed tick clears its bit while the bit the page
    // does not offer survives. With block 2 present and only VPS and teletext ticked, the result
    // is 0x41.
    uint8_t flags = r.U8(b1) & kHasBlock2;
    if (ticked(IDC_OPT_VPS)) flags |= kVps;
    if (!ticked(IDC_OPT_TELETEXT)) flags |= kTeletextOff;
    if (ticked(IDC_OPT_MANUAL_PIDS)) flags |= kManualPids;
    if (ticked(IDC_OPT_CCIR17)) flags |= kCcir17;
    if (ticked(IDC_OPT_CCIR18)) flags |= kCcir18;
    if (ticked(IDC_OPT_SINX)) flags |= kSinX;
    if (ticked(IDC_OPT_NO_OSD_STATUS)) flags |= kNoOsdStatus;
    r.SetU8(b1, flags);
    // The offsets run 1, 3, 5, 7, matching storedAt above.
    for (int k = 0; k < 4; ++k) cards::dvb::StorePid(r, b1 + 1 + 2 * size_t(k), *pids[k]);
    // A line the byte cannot hold (only an unticked line is unchecked) keeps
    // the line stored rather than becoming another line.
    auto storeLine = [&](size_t at, int edit) {
        const int typed = line(edit);
        // Encodes and decodes to see whether the number survives. 330 becomes 202 and comes back,
        // so it is stored; 200 would come back as 328, and 0 as -1, so both leave the old byte in
        // place.
        if (DecodeLine(EncodeLine(typed), -1) == typed) r.SetU8(at, EncodeLine(typed));
    };
    storeLine(b1 + 9, IDC_OPT_LINE_CCIR17);
    storeLine(b1 + 10, IDC_OPT_LINE_CCIR18);
    storeLine(b1 + 11, IDC_OPT_LINE_SINX);

    if (block2) {
        // A negative answer, meaning no selection, is stored as the first entry; the other two
        // lists below are treated alike.
        const int picture = std::max(0, Combo(IDC_OPT_TEST_PICTURE).GetCurSel());
        uint8_t f2 = static_cast<uint8_t>((picture & 0x07) << 4);
        if (ticked(IDC_OPT_NO_OSD_RADIO)) f2 |= kNoOsdRadio;
        if (ticked(IDC_OPT_CCIR331)) f2 |= kCcir331;
        if (ticked(IDC_OPT_RAMP)) f2 |= kRamp;
        if (ticked(IDC_OPT_CNI)) f2 |= kCniSet;
        r.SetU8(b2, f2);
        storeLine(b2 + 1, IDC_OPT_LINE_RAMP);
        storeLine(b2 + 3, IDC_OPT_LINE_CCIR331);
        const uint16_t cni = *pids[5];
        r.SetU8(b2 + 4, static_cast<uint8_t>(cni >> 8));
        r.SetU8(b2 + 5, static_cast<uint8_t>(cni));
        r.SetU8(b2 + 6, static_cast<uint8_t>(std::max(0, Combo(IDC_OPT_WSS).GetCurSel())));
        // The single receivers have no crawl list: their crawl stays off.
        const int crawl = SinglePal(CurrentType()) ? 0 : std::max(0, Combo(IDC_OPT_CRAWL).GetCurSel());
        // Height 5 is stored as 40, and ShowOptions gets it back with 40 >> 3.
        r.SetU8(b2 + 7, static_cast<uint8_t>(crawl << 3));
        // The notice comes with every store while a height is chosen, including one caused by a
        // click on the manual PID box.
        if (crawl > 0)
            ui::MessageBox(this,
                           QStringLiteral("Achtung, bei einer aktivierten Laufbandüberblendung\nwerden keine "
                                          "Untertitel dargestellt!"),
                           QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
        cards::dvb::StorePid(r, b2 + 10, *pids[4]);
    }
    return 1;
}

// Changes only whether the edit takes input. The record is not touched until StoreOptions runs.
void Karte_DVBT_PAL_Optionen::OnClickEnable(int checkId, int editId) {
    UpdateData(true);
    EnableItem(editId, IsButtonChecked(checkId) != 0);
}

// Stores this page first, so the copies carry what is on screen, then overwrites the options of
// both channels on every other card of the same type in the project.
void Karte_DVBT_PAL_Optionen::CopyOptionsToSameType() {
    if (ui::MessageBox(this, QStringLiteral("Optionen dieser Einsteckkarte in alle Einsteckkarten\ndes gleichen Typs kopieren?"),
                       QStringLiteral("Optionen kopieren"), ui::MB_YESNO) != ui::IDYES)
        return;
    // After a refusal no card is changed, neither this one nor the others.
    if (!StoreOptions()) return;
    const CardRecord& source = Current();
    const uint8_t type = source.U8(CardRecord::kCardType);
    int copied = 0;
    // The count comes from project data; clamping keeps the index inside the unit array.
    const int units = std::clamp(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits);
    for (int u = 0; u < units; ++u) {
        const int slotCount = SlotsOfDeviceType(g_units[u].header.U8(UnitHeader::kDeviceType));
        for (int s = 0; s < slotCount; ++s) {
            // The source card is left out: it would be copied onto itself, which memcpy does not
            // allow, and would be counted as a copy.
            if (u == g_currentUnit && s == g_currentSlot) continue;
            CardRecord& target = Card(u, s);
            if (target.U8(CardRecord::kCardType) != type) continue;
            // The presence bit of block 2 travels with the bytes, so a target card takes over that
            // state as well.
            std::memcpy(target.At(kBlock1), source.At(kBlock1), kCopiedBytes);
            // The copy counts as the card's options: neither the options
            // dialog nor programming replaces it with defaults or card values.
            target.SetU8(CardRecord::kExtraParamsRead, 1);
            ++copied;
        }
    }
    // Reaching the other branch does not undo anything: this card's own options are stored by
    // then.
    if (copied > 0)
        ui::MessageBox(this, sys::QFormatC("Optionen in %d Einsteckkarte[n] erfolgreich kopiert!", copied),
                       QStringLiteral("Information"), ui::MB_OK);
    else
        ui::MessageBox(this, QStringLiteral("Keine Einsteckkarten des gleichen Typs gefunden!"), QStringLiteral("Information"),
                       ui::MB_OK | ui::MB_ICONINFORMATION);
}

// Serves both debug buttons; value is kReadDebug or kClearDebug, and the transfer goes to the
// current card.
void Karte_DVBT_PAL_Optionen::ReadDebugInfo(int value) {
    TransferCardParameters(this, kCodeDebugInfo, g_currentUnit, g_currentSlot, value);
}

// The dialog stays open after a refused input, so the user can correct it.
void Karte_DVBT_PAL_Optionen::OnOK() {
    if (StoreOptions() == 1) EndDialog(ui::IDOK);
}
