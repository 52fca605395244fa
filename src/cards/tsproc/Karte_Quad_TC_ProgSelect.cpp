/*
 * Lets the user choose the service, two audios, subtitle and CAM slot for the outputs of a
 * transmodulator card, and shows decoder and CAM state. The choices come from service lists that
 * the reader fetches over the bus; the settings live in the stream record of the current unit and
 * slot. After a reading the combos are filled first, then the stored service is looked up, and its
 * audios and subtitles follow from it. Leaving the page writes the selections back, but only while
 * service lists are present. Cards with two outputs show CAM groups where cards with four show the
 * B outputs.
 */
#include "cards/tsproc/Karte_Quad_TC_ProgSelect.h"

#include <cstring>
#include <iterator>

#include "bus/BusTransact.h"
#include "bus/BusTypes.h"
#include "bus/CardLevels.h"
#include "bus/OnlineRecords.h"
#include "bus/XmlAnswer.h"
#include "bus/XmlSection.h"
#include "bus/XmlTransfer.h"
#include "cards/common/CardStatus.h"
#include "cards/common/StatusLamp.h"
#include "cards/tsproc/Karte_Quad_TC_Options.h"
#include "cards/tsproc/TcEncodings.h"
#include "cards/tsproc/TcServiceRules.h"
#include "model/Store.h"
#include "planning/UnitReadProgram.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "shell/controls/CLabel.h"

namespace {

// The row labels of the B1 and B2 groups, which the two-output layout hides
// with their group; the A rows keep theirs without ids.
constexpr int kRowLabels[4][4] = {{-1, -1, -1, -1}, {-1, -1, -1, -1}, {2480, 2481, 2482, 2483}, {2484, 2485, 2486, 2487}};

using S = CardStreamRecord;
using T = TcOutputSettingsEntry;
using ui::Kind;

constexpr uint8_t kAc3Capable = 0x20;   // option byte +0x4A
// Bits of byte 0 in each CAM block, one per lamp row. The first two turn their lamp green when
// set; the fault bit works the other way and turns its lamp red.
constexpr uint8_t kCamInstalled = 0x40, kCamInitialised = 0x20, kCamFault = 0x10;
const QString kNoSubtitle = QStringLiteral("keine / no");

// The fixed texts beside the second and third lamp of a slot.
constexpr int CamRowText(int slot, int row) { return 2460 + 2 * slot + row; }

int Type() { return cards::CardEditor::CardType(); }
// Looked up afresh on each call, so the helpers below follow a change of the current unit or slot.
S& Stream() { return CardStream(g_currentUnit, g_currentSlot); }
// One 32-bit word per output holds the input number, the CAM slot, the PID mode and the subtitle
// switch together. Writers must therefore read it, change their own bits and write it back.
uint32_t Flags(int o) { return Stream().U32(TcSettings(o) + T::kDecoderFlags); }
void SetFlags(int o, uint32_t f) { Stream().SetU32(TcSettings(o) + T::kDecoderFlags, f); }
// Three bits wide and counted from 1, while the reader's lists count from 0: input 2 belongs to
// list 1.
int StoredInput(int o) { return static_cast<int>((Flags(o) >> kDecInputSelectShift) & 7); }
// Modes above 4 are the ones for which this page offers and checks a second audio.
int AudioMode(int o) { return Stream().U8(TcOutput(o) + TcOutputEntry::kAudioMode); }
QString StoredText(int o, TextField f) { return Stream().Text(TcSettingsText(o, f)); }
void SetStoredText(int o, TextField f, const QString& s) { Stream().SetText(TcSettingsText(o, f), s); }
// Status arrays hold four outputs per slot, also for cards with two: slot 2, output 1 gives 4 * 2
// + 1 = 9.
size_t StatusIndex(int o) { return static_cast<size_t>(4 * g_currentSlot + o); }

// strnlen stops at the field size, so a name that fills its field without a terminating zero is
// not read past the end.
QString Latin(const char* s, size_t size) { return QString::fromLatin1(s, static_cast<qsizetype>(strnlen(s, size))); }

// "deu", or "deu (ac3)" on the cards that name the audio type.
QString AudioText(const QString& lang, const QString& type) {
    if (!tc::HasTwoOutputs(Type()) || type.isEmpty()) return lang;
    return QStringLiteral("%1 (%2)").arg(lang, type);
}
// Counterpart of AudioText: takes what stands between the first opening and the last closing
// bracket. In "deu (ac3)" these are at 4 and 8, so three characters from 5 give "ac3". Text
// without brackets gives an empty type.
QString TypeOf(const QString& text) {
    const qsizetype open = text.indexOf(QLatin1Char('(')), close = text.lastIndexOf(QLatin1Char(')'));
    return open >= 0 && close > open ? text.mid(open + 1, close - open - 1) : QString();
}

ui::DialogTemplate ProgSelectTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_QUAD_TC_PROGSELECT;
    t.caption = QStringLiteral("Programmauswahl");
    t.cx = 420;
    t.cy = 270;
    // The combos start greyed; EnableChoices releases them once a reading has found services.
    const uint32_t off = ui::S_DISABLED;
    static const char* const titles[4] = {"Ausgang A1", "Ausgang A2", "Ausgang B1", "Ausgang B2"};
    for (int o = 0; o < 4; ++o) {
        // Outputs fill a grid of two by two: output 3 is odd and not below 2, so it lands at x
        // 213, y 100.
        const int x = o % 2 == 0 ? 7 : 213;
        const int y = o < 2 ? 5 : 100;
        t.controls.push_back({IDC_TCP_GROUP[o], Kind::GroupBox, QString::fromLatin1(titles[o]), x, y, 200, 93, 0, 0});
        t.controls.push_back({kRowLabels[o][0], Kind::Label, QStringLiteral("Service:"), x + 6, y + 14, 40, 9, 0, 0});
        t.controls.push_back({IDC_TCP_SERVICE[o], Kind::Combo, QString(), x + 50, y + 12, 100, 120, off, 0});
        t.controls.push_back({kRowLabels[o][1], Kind::Label, QStringLiteral("1. Audio:"), x + 6, y + 28, 40, 9, 0, 0});
        t.controls.push_back({IDC_TCP_AUDIO1[o], Kind::Combo, QString(), x + 50, y + 26, 60, 80, off, 0});
        t.controls.push_back({kRowLabels[o][2], Kind::Label, QStringLiteral("2. Audio:"), x + 6, y + 42, 40, 9, 0, 0});
        t.controls.push_back({IDC_TCP_AUDIO2[o], Kind::Combo, QString(), x + 50, y + 40, 60, 80, off, 0});
        t.controls.push_back({kRowLabels[o][3], Kind::Label, QStringLiteral("Untertitel:"), x + 6, y + 56, 40, 9, 0, 0});
        t.controls.push_back({IDC_TCP_SUBTITLE[o], Kind::Combo, QString(), x + 50, y + 54, 60, 80, off, 0});
        t.controls.push_back({IDC_TCP_OPTIONS[o], Kind::Button, QStringLiteral("Optionen"), x + 155, y + 12, 40, 14, 0, 0});
        if (o < 2) t.controls.push_back({IDC_TCP_CAM[o], Kind::Combo, QString(), x + 155, y + 40, 40, 60, off, 0});
        t.controls.push_back({IDC_TCP_STATUS[o], Kind::Label, QString(), x + 6, y + 70, 140, 9, 0, 0});
        t.controls.push_back({IDC_TCP_ERROR_INFO[o], Kind::Button, QStringLiteral("Fehlerinfo"), x + 150, y + 68, 45, 12,
                              ui::S_HIDDEN, 0});
        t.controls.push_back({IDC_TCP_MANUAL[o], Kind::Label, QStringLiteral("Manuelle Programmauswahl aktiv! (siehe Optionen)"),
                              x + 6, y + 81, 190, 9, ui::S_HIDDEN, 0});
    }
    for (int k = 0; k < 2; ++k) {
        // Same place as the groups of outputs 2 and 3. Both sets exist in the template, and
        // Refresh must hide one of them.
        const int x = 7 + 206 * k, y = 100;
        t.controls.push_back({IDC_TCP_CAM_GROUP[k], Kind::GroupBox,
                              k == 0 ? QStringLiteral("CAM-Status (Slot A)") : QStringLiteral("CAM-Status (Slot B)"), x, y,
                              200, 60, ui::S_HIDDEN, 0});
        const QString rows[3] = {QStringLiteral("Installation"), QStringLiteral("Initialisierung"),
                                 QStringLiteral("Decodierung")};
        for (int l = 0; l < 3; ++l) {
            t.controls.push_back({IDC_TCP_CAM_LAMP[k][l], Kind::Label, QString(), x + 8, y + 14 + 14 * l, 20, 13, ui::S_HIDDEN, 0});
            // Row 0 has an id of its own because RefreshCamStatus writes the module name there.
            // The other rows are computed: slot 0 gets 2461 and 2462, slot 1 gets 2463 and 2464.
            const int textId = l == 0 ? IDC_TCP_CAM_TEXT[k] : CamRowText(k, l);
            t.controls.push_back({textId, Kind::Label, rows[l], x + 32, y + 16 + 14 * l, 160, 9, ui::S_HIDDEN, 0});
        }
    }
    t.controls.push_back({IDC_TCP_CAM_REFRESH, Kind::Button, QStringLiteral("CAM-Status aktualisieren"), 7, 165, 100, 14,
                          ui::S_HIDDEN, 0});
    t.controls.push_back({IDC_TCP_READ, Kind::Button, QStringLiteral("Lese Serviceinformationen"), 7, 196, 110, 14, 0, 0});
    t.controls.push_back({IDC_TCP_PROGRAM_NOTICE, Kind::Label,
                          QStringLiteral("Zur Aktualisierung der Kartenparameter bitte 'Karte programmieren' ausführen!"), 7, 215,
                          400, 9, ui::S_HIDDEN, 0});
    t.controls.push_back({IDC_TCP_SCRAMBLED_NOTICE, Kind::Label, QStringLiteral("# = Der Service ist senderseitig verschlüsselt."),
                          7, 228, 300, 9, ui::S_HIDDEN, 0});
    return t;
}

// Called while the base class argument is evaluated, so the template is registered before the page
// is constructed with its id.
int ProgSelectResource() {
    ui::RegisterTemplateOnce(IDD_KARTE_QUAD_TC_PROGSELECT, &ProgSelectTemplate);
    return IDD_KARTE_QUAD_TC_PROGSELECT;
}


}  // namespace

Karte_Quad_TC_ProgSelect::Karte_Quad_TC_ProgSelect() : cards::CardEditorPage(ProgSelectResource()) {
    for (int o = 0; o < 4; ++o) {
        On(IDC_TCP_SERVICE[o], ui::Notify::SelChange, [this, o] { OnServiceChanged(o); });
        On(IDC_TCP_AUDIO1[o], ui::Notify::SelChange, [this, o] {
            ShowItem(IDC_TCP_PROGRAM_NOTICE, true);
            // An audio choice is only checked here; the record takes it when StoreOutputSelection
            // runs. A subtitle choice, below, is stored at once.
            CheckAudioSelection(o, 0);
        });
        On(IDC_TCP_AUDIO2[o], ui::Notify::SelChange, [this, o] {
            ShowItem(IDC_TCP_PROGRAM_NOTICE, true);
            CheckAudioSelection(o, 1);
        });
        On(IDC_TCP_SUBTITLE[o], ui::Notify::SelChange, [this, o] {
            ShowItem(IDC_TCP_PROGRAM_NOTICE, true);
            StoreSubtitle(o);
        });
        On(IDC_TCP_OPTIONS[o], ui::Notify::Clicked, [this, o] { OpenOutputOptions(o); });
        On(IDC_TCP_ERROR_INFO[o], ui::Notify::Clicked, [this, o] { ShowDecoderErrorInfo(o); });
    }
    // Only the first two outputs have a CAM combo in the template.
    for (int o = 0; o < 2; ++o) On(IDC_TCP_CAM[o], ui::Notify::SelChange, [this, o] { CheckCamSlots(o); });
    On(IDC_TCP_READ, ui::Notify::Clicked, [this] { ReadServiceInformation(); });
    On(IDC_TCP_CAM_REFRESH, ui::Notify::Clicked, [this] { RefreshCamStatus(); });
}

void Karte_Quad_TC_ProgSelect::SetProgressControls(ui::ProgressBar* bar, std::function<void(const QString&)> status,
                                                   std::function<void()> identityRead) {
    // The page does not own the bar, so it must outlive its use here. The bar and both callbacks
    // may be left unset; the uses in this class test them first.
    bar_ = bar;
    status_ = std::move(status);
    identityRead_ = std::move(identityRead);
}

void Karte_Quad_TC_ProgSelect::Status(const QString& text) {
    if (status_) status_(text);
}

bool Karte_Quad_TC_ProgSelect::OnInitDialog() {
    fourOutputs = !tc::HasTwoOutputs(Type());
    servicesPresent = false;
    camResetRequest = false;
    hardwareRefreshRequest = false;
    reader.Clear();
    // The order of the items is the stored code: index 0 is off, 1 is slot A, 2 is slot B.
    // SelectStoredService and StoreOutputSelection use the index directly as the two CAM bits.
    for (int o = 0; o < 2; ++o)
        for (const char* s : {"aus", "Slot A", "Slot B"}) Combo(IDC_TCP_CAM[o]).AddString(QString::fromLatin1(s));
    ShowItem(IDC_TCP_PROGRAM_NOTICE, false);
    CLabel::Attach(*this, IDC_TCP_PROGRAM_NOTICE).SetBold(true);
    GreyCamLamps();
    return cards::CardEditorPage::OnInitDialog();
}

bool Karte_Quad_TC_ProgSelect::OnSetActive() {
    Refresh();
    return cards::CardEditorPage::OnSetActive();
}

// The selections are stored before the base class lets the page go; a false from Store would keep
// the page active.
bool Karte_Quad_TC_ProgSelect::OnKillActive() { return Store() && cards::CardEditorPage::OnKillActive(); }

void Karte_Quad_TC_ProgSelect::Refresh() {
    fourOutputs = !tc::HasTwoOutputs(Type());
    // Only rows 2 and 3 of kRowLabels are used here, the ones with real ids; the A rows hold -1.
    for (int o = 2; o < 4; ++o)
        for (int id : {IDC_TCP_GROUP[o], IDC_TCP_SERVICE[o], IDC_TCP_AUDIO1[o], IDC_TCP_AUDIO2[o], IDC_TCP_SUBTITLE[o],
                       IDC_TCP_OPTIONS[o], IDC_TCP_STATUS[o], kRowLabels[o][0], kRowLabels[o][1], kRowLabels[o][2],
                       kRowLabels[o][3]})
            ShowItem(id, fourOutputs);
    for (int k = 0; k < 2; ++k) {
        ShowItem(IDC_TCP_CAM[k], !fourOutputs);
        ShowItem(IDC_TCP_CAM_GROUP[k], !fourOutputs);
        for (int l = 0; l < 3; ++l) {
            ShowItem(IDC_TCP_CAM_LAMP[k][l], !fourOutputs);
            ShowItem(l == 0 ? IDC_TCP_CAM_TEXT[k] : CamRowText(k, l), !fourOutputs);
        }
    }
    ShowItem(IDC_TCP_CAM_REFRESH, !fourOutputs);
    SetItemText(IDC_TCP_GROUP[0], fourOutputs ? QStringLiteral("Ausgang A1") : QStringLiteral("Ausgang A"));
    SetItemText(IDC_TCP_GROUP[1], fourOutputs ? QStringLiteral("Ausgang A2") : QStringLiteral("Ausgang B"));
    ShowManualNotices();
    // The audio mode is read again at each activation, as it may have changed while the page was
    // inactive. Combos not yet filled are passed over.
    for (int o = 0; o < Outputs(); ++o)
        if (Combo(IDC_TCP_AUDIO2[o]).GetCount() > 0) EnableItem(IDC_TCP_AUDIO2[o], servicesPresent && AudioMode(o) > 4);
    // This is more than display: when the stored service is missing from the lists, the call also
    // resets the stored languages and the subtitle flag.
    for (int o = 0; o < Outputs(); ++o) SelectStoredService(o);
    ShowDecoderStatus();
}

bool Karte_Quad_TC_ProgSelect::Store() {
    // Before the page is created there are no combos to read, and the record already holds the
    // settings.
    if (!IsPageCreated()) return true;
    for (int o = 0; o < Outputs(); ++o) StoreOutputSelection(o);
    return true;
}

void Karte_Quad_TC_ProgSelect::OnTick() {
    if (!camResetRequest) return;
    // Cleared before the reset runs, so one request causes one reset.
    camResetRequest = false;
    ResetCamStatus();
}

void Karte_Quad_TC_ProgSelect::HideProgramNotice() {
    if (IsPageCreated()) ShowItem(IDC_TCP_PROGRAM_NOTICE, false);
}

// --- Service lists ------------------------------------------------------------------

const StreamServiceEntry* Karte_Quad_TC_ProgSelect::SelectedService(int o, int* list) const {
    // Turns the combo selection back into a service record. The result is null without a selection
    // or when the entry belongs to no list, as with the placeholder shown before a reading. The
    // pointer leads into the reader's lists, so do not keep it across a new reading.
    const ui::ComboBox& c = Combo(IDC_TCP_SERVICE[o]);
    const int index = c.GetCurSel();
    if (index < 0) return nullptr;
    int counts[4];
    for (int k = 0; k < 4; ++k) counts[k] = reader.List(k).serviceCount;
    const auto ref = tc::ServiceOfEntry(c.GetLBText(index), index, counts);
    if (!ref) return nullptr;
    if (list) *list = ref->list;
    return &reader.List(ref->list).services[ref->entry];
}

// The input (from 1) of an output's service: its list, else the stored one.
int Karte_Quad_TC_ProgSelect::ServiceInput(int o) const {
    int list = 0;
    return SelectedService(o, &list) ? list + 1 : StoredInput(o);
}

void Karte_Quad_TC_ProgSelect::FillServiceCombos() {
    // Entries go in list by list, in input order. The index arithmetic in SelectStoredService and
    // SelectedService rests on this order, so sorting the combo or leaving out services would
    // select the wrong one.
    const int lists = tc::InputCount(Type());
    for (int o = 0; o < 4; ++o) {
        ui::ComboBox& c = Combo(IDC_TCP_SERVICE[o]);
        c.ResetContent();
        for (int k = 0; k < lists; ++k) {
            const StreamInfoRecord& l = reader.List(k);
            for (int e = 0; e < l.serviceCount; ++e) c.AddString(tc::ServiceEntryText(k, l.services[e]));
        }
    }
}

// The choices are offered while service lists are read: only then does the
// page store them, so a reading that found none leaves them greyed.
void Karte_Quad_TC_ProgSelect::EnableChoices() {
    for (int o = 0; o < Outputs(); ++o) {
        for (int id : {IDC_TCP_SERVICE[o], IDC_TCP_AUDIO1[o], IDC_TCP_SUBTITLE[o]}) EnableItem(id, servicesPresent);
        if (o < 2) EnableItem(IDC_TCP_CAM[o], servicesPresent);
        // The second audio needs both a reading and an audio mode above 4.
        EnableItem(IDC_TCP_AUDIO2[o], servicesPresent && AudioMode(o) > 4);
    }
}

void Karte_Quad_TC_ProgSelect::ReadServiceInformation() {
    Status(QStringLiteral("Serviceinformationen werden eingelesen..."));
    // The reader clears the lists, asks about inputs without signal and sets
    // the bus back to 19,200 baud however the reading ends.
    servicesPresent = reader.Read(this, bar_);
    // The legend for the # mark appears only on cards with two outputs, and only after services
    // were found.
    ShowItem(IDC_TCP_SCRAMBLED_NOTICE, !fourOutputs && servicesPresent);
    // The order matters: selecting the stored services needs filled combos, and the AC-3 check
    // after it needs a selection.
    FillServiceCombos();
    EnableChoices();
    for (int o = 0; o < Outputs(); ++o) SelectStoredService(o);
    if (!fourOutputs)
        for (int o = 0; o < 2; ++o) CheckAc3OnlyService(o);
    ShowDecoderStatus();
    if (bar_) bar_->SetPos(0);
    Status(QString());
    // The reading may have asked the card's identity: its version shows.
    if (identityRead_) identityRead_();
}

void Karte_Quad_TC_ProgSelect::SelectStoredService(int o) {
    ui::ComboBox& c = Combo(IDC_TCP_SERVICE[o]);
    const int input = StoredInput(o);
    // A match needs both the input and the service id, since the same id on another input is a
    // different entry.
    const uint16_t sid = Stream().U16(TcSettings(o) + T::kServiceId);
    const int lists = tc::InputCount(Type());
    const StreamServiceEntry* service = nullptr;
    // Counts the entries of the lists already passed. With 3 services on input 1 and 5 on input 2,
    // the second service of input 2 has before = 3 and e = 1, which is combo index 4.
    int before = 0;
    for (int k = 0; k < lists && !service; ++k) {
        const StreamInfoRecord& l = reader.List(k);
        if (input == k + 1)
            for (int e = 0; e < l.serviceCount; ++e)
                if (l.services[e].serviceId == sid) {
                    c.SetCurSel(before + e);
                    service = &l.services[e];
                    break;
                }
        before += l.serviceCount;
    }
    if (!service) {
        // Not found has two cases. With no id stored, or with lists present, the first entry is
        // taken; with no lists and an id stored, the combo shows the stored service as its only
        // entry.
        if (sid == 0 || reader.List(0).serviceCount > 0 || reader.List(1).serviceCount > 0) {
            // The stored service is not on the card's lists: the first listed takes its place.
            c.SetCurSel(c.GetCount() > 0 ? 0 : -1);
            service = SelectedService(o);
            // The old languages belong to another service. The question marks find no match among
            // ordinary language codes, so the fills below fall back to their first entry.
            for (TextField f : {T::kAudio1Lang, T::kAudio2Lang, T::kSubtitleLang}) SetStoredText(o, f, QStringLiteral("???"));
            SetFlags(o, Flags(o) & ~uint32_t{kDecSubtitlesOn});
        } else {
            c.ResetContent();
            // The input is shown as a letter through hexadecimal: input 1 gives 10, "A", and input
            // 2 gives 11, "B". The line is display only, because StoreOutputSelection returns
            // early without lists.
            c.AddString(QStringLiteral("[%1] %2").arg(QString::number(input + 9, 16).toUpper(), StoredText(o, T::kServiceName)));
            c.SetCurSel(0);
        }
    }
    FillAudioCombos(o, service);
    FillSubtitleCombo(o, service, true);
    if (o < 2) Combo(IDC_TCP_CAM[o]).SetCurSel(static_cast<int>((Flags(o) >> kDecCamSelectShift) & 3));
}

void Karte_Quad_TC_ProgSelect::FillAudioCombos(int o, const StreamServiceEntry* service) {
    const TextField langs[2] = {T::kAudio1Lang, T::kAudio2Lang};
    const TextField types[2] = {T::kAudio1Type, T::kAudio2Type};
    const int ids[2] = {IDC_TCP_AUDIO1[o], IDC_TCP_AUDIO2[o]};
    for (int a = 0; a < 2; ++a) {
        ui::ComboBox& c = Combo(ids[a]);
        c.ResetContent();
        // Bounded by the array size as well as the reported count, so a count that is too large
        // cannot run past the array.
        if (service)
            for (int k = 0; k < service->audioCount && k < StreamServiceEntry::kMaxAudios; ++k)
                c.AddString(AudioText(Latin(service->audios[k].lang, sizeof service->audios[k].lang),
                                      Latin(service->audios[k].type, sizeof service->audios[k].type)));
        const QString stored = AudioText(StoredText(o, langs[a]), StoredText(o, types[a]));
        // Without a reading the stored audio becomes the only entry, so the greyed combo still
        // shows the setting.
        if (c.GetCount() == 0 && !servicesPresent) c.AddString(stored);
        // Keeps the stored language if the service offers it, otherwise takes the first audio.
        const int at = c.FindStringExact(stored);
        c.SetCurSel(at >= 0 ? at : 0);
    }
}

void Karte_Quad_TC_ProgSelect::FillSubtitleCombo(int o, const StreamServiceEntry* service, bool keepStored) {
    ui::ComboBox& c = Combo(IDC_TCP_SUBTITLE[o]);
    c.ResetContent();
    // Must stay the first entry: StoreSubtitle takes index 0 to mean that subtitles are off.
    c.AddString(kNoSubtitle);
    if (service)
        for (int k = 0; k < service->subtitleCount && k < StreamServiceEntry::kMaxSubtitles; ++k)
            c.AddString(Latin(service->subtitles[k].lang, sizeof service->subtitles[k].lang));
    const QString stored = StoredText(o, T::kSubtitleLang);
    // A count of 1 means the service listed no subtitles. The stored one is then added when the
    // page shows stored settings, but not after the user picks another service, which passes
    // keepStored as false.
    if (keepStored && c.GetCount() == 1 && (Flags(o) & kDecSubtitlesOn)) c.AddString(stored);
    const int at = c.FindStringExact(stored);
    c.SetCurSel(at >= 0 ? at : 0);
}

void Karte_Quad_TC_ProgSelect::OnServiceChanged(int o) {
    ShowItem(IDC_TCP_PROGRAM_NOTICE, true);
    // Only warns; the selection stands, and the lists below are filled for it.
    CheckAc3OnlyService(o);
    int list = 0;
    const StreamServiceEntry* service = SelectedService(o, &list);
    FillAudioCombos(o, service);
    FillSubtitleCombo(o, service, false);
    // The CAM slot is proposed from the new service's input, counted from 1, and the slot selected
    // for the other output.
    if (tc::HasTwoOutputs(Type()) && o < 2 && service)
        Combo(IDC_TCP_CAM[o]).SetCurSel(tc::AutoCamSlot(list + 1, Combo(IDC_TCP_CAM[1 - o]).GetCurSel()));
}

void Karte_Quad_TC_ProgSelect::StoreOutputSelection(int o) {
    // Without lists the combos hold placeholders at best, so the record is left untouched.
    if (!reader.AnyServices()) return;
    int list = 0;
    const StreamServiceEntry* service = SelectedService(o, &list);
    if (!service) return;
    uint32_t flags = Flags(o);
    // In PID mode the input bits are left as they are. Otherwise they are cleared and set from the
    // list: a service on list 1 stores input 2.
    if (!(flags & kDecPidMode))
        flags = (flags & ~(7u << kDecInputSelectShift)) | (static_cast<uint32_t>(list + 1) << kDecInputSelectShift);
    // No selection gives -1, which after the cast and shift would set flags beyond the two CAM
    // bits, so it is raised to 0. Outputs 2 and 3 have no combo and store 0.
    const int cam = o < 2 ? std::max(0, Combo(IDC_TCP_CAM[o]).GetCurSel()) : 0;
    flags = (flags & ~(3u << kDecCamSelectShift)) | (static_cast<uint32_t>(cam) << kDecCamSelectShift);
    // Must come before StoreSubtitle, which reads the word again and changes its subtitle bit;
    // writing this copy later would undo that.
    SetFlags(o, flags);
    SetStoredText(o, T::kServiceName, Latin(service->name, sizeof service->name));
    Stream().SetU16(TcSettings(o) + T::kServiceId, service->serviceId);
    const TextField langs[2] = {T::kAudio1Lang, T::kAudio2Lang};
    const TextField types[2] = {T::kAudio1Type, T::kAudio2Type};
    const int ids[2] = {IDC_TCP_AUDIO1[o], IDC_TCP_AUDIO2[o]};
    for (int a = 0; a < 2; ++a) {
        const ui::ComboBox& c = Combo(ids[a]);
        if (c.GetCurSel() < 0) {
            // Three blanks stand for no audio; the stored type is left alone.
            SetStoredText(o, langs[a], QStringLiteral("   "));
            continue;
        }
        const QString text = c.GetLBText(c.GetCurSel());
        // Splits the entry again: "deu (ac3)" stores "deu" as language and "ac3" as type.
        SetStoredText(o, langs[a], text.left(3));
        // The four-output cards list the language alone; their type stays.
        if (const QString type = TypeOf(text); !type.isEmpty()) SetStoredText(o, types[a], type);
    }
    StoreSubtitle(o);
}

void Karte_Quad_TC_ProgSelect::StoreSubtitle(int o) {
    const ui::ComboBox& c = Combo(IDC_TCP_SUBTITLE[o]);
    // Index 0 clears the language and the flag, a listed language sets both. Without a selection
    // the language becomes blanks and the flag keeps its value.
    const int index = c.GetCurSel();
    if (index == 0) {
        SetStoredText(o, T::kSubtitleLang, QString());
        SetFlags(o, Flags(o) & ~uint32_t{kDecSubtitlesOn});
    } else if (index < 0) {
        SetStoredText(o, T::kSubtitleLang, QStringLiteral("   "));
    } else {
        SetStoredText(o, T::kSubtitleLang, c.GetLBText(index));
        SetFlags(o, Flags(o) | kDecSubtitlesOn);
    }
}

// --- Checks -------------------------------------------------------------------------

void Karte_Quad_TC_ProgSelect::CheckAc3OnlyService(int o) {
    // Applies only to two-output cards whose option byte lacks the AC-3 bit. The caption prints
    // the output as a hexadecimal digit, so output 0 becomes "A" and output 1 "B".
    if (!tc::HasTwoOutputs(Type()) || (Stream().U8(S::kStreamOptions) & kAc3Capable)) return;
    const StreamServiceEntry* service = SelectedService(o);
    if (!service || !tc::IsAc3OnlyService(*service)) return;
    ui::MessageBox(this,
                   QStringLiteral("Der ausgewählte Service kann von dieser Hardwareversion nicht decodiert werden!\n\n"
                                  "(Grund: Der Service beinhaltet nur AC-3 Töne!)\n"),
                   sys::QFormatC("Ausgang %X", o + 10), ui::MB_OK | ui::MB_ICONWARNING);
}

void Karte_Quad_TC_ProgSelect::CheckAudioSelection(int output, int audio) {
    // An output of 0 or more checks just that one choice; a negative one checks both audios of the
    // outputs that are switched on. Choices are reported, not changed.
    if (!tc::HasTwoOutputs(Type()) || !IsPageCreated()) return;
    // One audio choice; true when it showed a finding.
    auto check = [this](int o, int a) {
        const ui::ComboBox& c = Combo(a == 0 ? IDC_TCP_AUDIO1[o] : IDC_TCP_AUDIO2[o]);
        if (c.GetCurSel() < 0) return false;
        const QString type = TypeOf(c.GetLBText(c.GetCurSel()));
        const QString caption = sys::QFormatC("Ausgang %X", o + 10);
        if (a == 0 && type == QLatin1String("ac3")) {
            // A result other than 0 ends the check without a finding. The capability bit is tested
            // only after this call has succeeded, so keep the order.
            if (CheckAc3Decoding(this, g_currentUnit, g_currentSlot, 0) != 0) return false;
            hardwareRefreshRequest = true;
            if (Stream().U8(S::kStreamOptions) & kAc3Capable) return false;
            ui::MessageBox(this,
                           QStringLiteral("Die Decodierung von AC-3 Tönen (Dolby Digital)\nwird von dieser Hardwareversion "
                                          "nicht unterstützt!"),
                           caption, ui::MB_OK | ui::MB_ICONWARNING);
            return true;
        }
        // With a mode of 4 or less the second audio is not in use and is not judged. Otherwise
        // anything but "mpg" is a finding, including an entry without a type.
        if (a == 1 && type != QLatin1String("mpg") && AudioMode(o) > 4) {
            ui::MessageBox(this, QStringLiteral("Als 2. Audio werden nur mpg-Töne (MPEG-2) unterstützt!"), caption,
                           ui::MB_OK | ui::MB_ICONWARNING);
            return true;
        }
        return false;
    };
    if (output >= 0) {
        check(output, audio);
        return;
    }
    for (int o = 0; o < 2; ++o) {
        // Bit 0 of the output flags marks the output as on; others are skipped.
        if (!(Stream().U16(S::OutputFlags(o)) & 1)) continue;
        for (int a = 0; a < 2; ++a)
            if (check(o, a)) return;
    }
}

void Karte_Quad_TC_ProgSelect::CheckCamSlots(int o) {
    if (!tc::HasTwoOutputs(Type()) || o > 1) return;
    ui::ComboBox& c = Combo(IDC_TCP_CAM[o]);
    const int slot = c.GetCurSel();
    // Both outputs count, each with its slot and input. An output without a resolvable service
    // uses its stored input. Only the combo is corrected; the record follows when the page is
    // stored.
    const int corrected = tc::CorrectedCamSlot(slot, ServiceInput(o), Combo(IDC_TCP_CAM[1 - o]).GetCurSel(), ServiceInput(1 - o));
    if (corrected == slot) return;
    ui::MessageBox(this, QStringLiteral("Diese CAM-Kongfiguration ist unzulässig!\n\nDie Einstellung wird korrigiert!"),
                   QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
    c.SetCurSel(corrected);
}

// --- Decoder and CAM status ---------------------------------------------------------

void Karte_Quad_TC_ProgSelect::ShowDecoderStatus() {
    const UnitStatusRecord& st = g_unitStatus[g_currentUnit];
    for (int o = 0; o < Outputs(); ++o) {
        // The validity marks are 32-bit words and the states single bytes, so one index gives two
        // offsets: slot 1, output 2 is index 6, at 24 and 6. While a mark is 0 the old text stays.
        const uint32_t valid = st.U32(UnitStatusRecord::kStatusValid + 4 * StatusIndex(o));
        const uint8_t status = st.U8(UnitStatusRecord::kInputStatus + StatusIndex(o));
        if (valid) ShowCardStatusText(status & 0xF4, CLabel::Attach(*this, IDC_TCP_STATUS[o]));
        // The button needs a mark of exactly 1 and bit 0x04 in the state, while any mark other
        // than 0 is enough for the text.
        ShowItem(IDC_TCP_ERROR_INFO[o], valid == 1 && (status & 0x04));
    }
}

void Karte_Quad_TC_ProgSelect::ShowDecoderErrorInfo(int o) {
    // Two requests in order: the card status first, so the label is current, then the decoder
    // details, for which outputs count from 1. If either fails, no message box with details opens.
    if (ReadCardStatus(this, g_currentUnit, g_currentSlot, 0) != 0) return;
    ShowDecoderStatus();
    if (TransferXmlDocument(this, g_currentUnit, g_currentSlot, 0, XsDecoderInfo, o + 1) != 0) return;
    const auto flags = static_cast<uint32_t>(g_unitStatus[g_currentUnit].I32(UnitStatusRecord::kDecoderStatus + 4 * StatusIndex(o)));
    ui::MessageBox(this, tc::DecoderErrorText(flags), tc::DecoderErrorTitle(Type(), o), ui::MB_OK | ui::MB_ICONINFORMATION);
}

void Karte_Quad_TC_ProgSelect::RefreshCamStatus() {
    // Local copies keep both requests on the same card even if the current selection changes in
    // between.
    const int unit = g_currentUnit, slot = g_currentSlot;
    if (BusTransact(this, CmdReadCardIdentity, unit, slot, g_hardwareInfo[unit].At(HardwareInfo::CardEntry(slot)),
                    g_project.BusAddress(unit), static_cast<int>(HardwareInfo::kCardEntrySize)) != 0)
        return;
    if (identityRead_) identityRead_();
    if (TransferXmlDocument(this, unit, slot, 0, XsCamInfo, 1) != 0) return;
    for (int k = 0; k < 2; ++k) {
        ServiceComponentBlock& block = g_onlineComponents[k];
        uint8_t flags = block.U8(0);
        const QString name = Latin(reinterpret_cast<const char*>(block.At(kCamModuleName)), kCamModuleNameSize);
        if (flags & kCamInstalled) {
            SetLamp(k, 0, Lamp::Green);
            // A module that reports no name is shown simply as installed.
            SetItemText(IDC_TCP_CAM_TEXT[k], name.isEmpty() ? QStringLiteral("Installiert") : name);
        } else {
            // Without a module nothing decodes.
            SetLamp(k, 0, Lamp::Red);
            flags |= kCamFault;
            // The added fault bit is written back, so the shared block agrees with the red
            // decoding lamp set below.
            block.SetU8(0, flags);
            SetItemText(IDC_TCP_CAM_TEXT[k], QStringLiteral("Kein CAM"));
        }
        SetLamp(k, 1, (flags & kCamInitialised) ? Lamp::Green : Lamp::Red);
        SetLamp(k, 2, (flags & kCamFault) ? Lamp::Red : Lamp::Green);
    }
}

void Karte_Quad_TC_ProgSelect::ResetCamStatus() {
    for (int k = 0; k < 2; ++k) {
        ServiceComponentBlock& block = g_onlineComponents[k];
        // Clears just the three lamp bits; the rest of the byte is kept.
        block.SetU8(0, static_cast<uint8_t>(block.U8(0) & ~(kCamInstalled | kCamInitialised | kCamFault)));
    }
    GreyCamLamps();
}

// Every lamp of the grid, counted by the grid itself.
void Karte_Quad_TC_ProgSelect::GreyCamLamps() {
    // Ties the number of lamp ids to the number of stored states, so enlarging one grid alone
    // fails to compile.
    static_assert(sizeof IDC_TCP_CAM_LAMP / sizeof IDC_TCP_CAM_LAMP[0][0] == sizeof lamps_ / sizeof lamps_[0][0]);
    for (int k = 0; k < int(std::size(lamps_)); ++k)
        for (int l = 0; l < int(std::size(lamps_[k])); ++l) SetLamp(k, l, Lamp::Grey);
}

void Karte_Quad_TC_ProgSelect::SetLamp(int slot, int lamp, Lamp state) {
    // The state is kept even when there is no page yet to paint on.
    lamps_[slot][lamp] = state;
    if (!IsPageCreated()) return;
    cards::PaintLamp(Get<ui::Label>(IDC_TCP_CAM_LAMP[slot][lamp]), state == Lamp::Green ? cards::LampColour::Green
                                                                   : state == Lamp::Red ? cards::LampColour::Red
                                                                                        : cards::LampColour::Grey);
}

// --- Options ------------------------------------------------------------------------

void Karte_Quad_TC_ProgSelect::OpenOutputOptions(int o) {
    Karte_Quad_TC_Options dlg(this);
    dlg.output = o;
    dlg.DoModal();
    // Shown however the dialog was closed, as its result is not examined. The manual notices are
    // then refreshed, since the PID mode may have changed.
    ShowItem(IDC_TCP_PROGRAM_NOTICE, true);
    ShowManualNotices();
}

void Karte_Quad_TC_ProgSelect::ShowManualNotices() {
    for (int o = 0; o < 4; ++o) {
        // Outputs the card does not have are forced to hidden, and the order of the test keeps
        // their flags from being read.
        const bool manual = o < Outputs() && (Flags(o) & kDecPidMode);
        ShowItem(IDC_TCP_MANUAL[o], manual);
        if (manual) CLabel::Attach(*this, IDC_TCP_MANUAL[o]).SetBold(true);
    }
}
