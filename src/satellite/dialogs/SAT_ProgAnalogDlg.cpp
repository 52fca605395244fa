/*
 * Supplies the analog half of the satellite program editor: the layout, the detail fields and the
 * access to the analog table, on top of SatelliteProgramEditor. ShowEntry copies a record into the
 * controls and StoreEntry checks the controls and copies them back. In between, the controls hold
 * the only copy of what was typed. The choices are kept in the record as single letters, which the
 * tables below tie to the radio buttons by position.
 */
#include "satellite/dialogs/SAT_ProgAnalogDlg.h"

#include <cstring>
#include <utility>

#include "model/TypedFrequency.h"
#include "model/TypedNumber.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "satellite/dialogs/SatelliteDialogIds.h"
#include "satellite/dialogs/SatelliteEditorControls.h"

namespace {

// Each string lists the stored letters in the order of the radio buttons in its group. For kBands,
// 'h' belongs to "horizontal / Low" and 'V' to "vertikal / High". Reordering either the captions
// or the letters alone would change the meaning of stored records.
constexpr char kBands[] = "hvHV";
constexpr char kModes[] = "ASM2";
constexpr char kBandwidths[] = "P25";
constexpr char kDeemphases[] = "P5J";

int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_SAT_PROG_ANALOG, [] {
        using ui::Kind;
        ui::DialogTemplate t;
        t.resourceId = IDD_SAT_PROG_ANALOG;
        t.caption = QStringLiteral("Bearbeitung der analogen Satellitenprogramme");
        t.cx = 420;
        t.cy = 228;
        // This assignment sets the whole control list, so the details and radio groups have to be
        // appended after it.
        t.controls = satdlg::ListColumns({IDC_SPA_SATELLITES, IDC_SPA_NEW_SATELLITE, IDC_SPA_RENAME_SATELLITE,
                                          IDC_SPA_DELETE_SATELLITE, IDC_SPA_PROGRAMS, IDC_SPA_NEW_PROGRAM,
                                          IDC_SPA_DELETE_PROGRAM},
                                         QStringLiteral("Programme"));
        const int x = 206;
        // The carrier fields take 5 characters, enough for a text such as "7,020". With its
        // terminator that fills the 6 bytes StoreEntry writes.
        const std::vector<ui::ControlTemplate> details{
            {-1, Kind::GroupBox, QStringLiteral("Programmdaten"), x, 7, 207, 190, 0, 0},
            {-1, Kind::Label, QStringLiteral("Name:"), x + 8, 22, 40, 8, 0, 0},
            {IDC_SPA_NAME, Kind::Edit, QString(), x + 50, 20, 100, 12, 0, 20},
            {-1, Kind::Label, QStringLiteral("Freq.:"), x + 8, 38, 40, 8, 0, 0},
            {IDC_SPA_FREQUENCY, Kind::Edit, QString(), x + 50, 36, 40, 12, 0, kSatelliteFrequencyChars},
            {-1, Kind::Label, QStringLiteral("MHz"), x + 94, 38, 20, 8, 0, 0},
            {-1, Kind::Label, QStringLiteral("Ton 1:"), x + 8, 54, 40, 8, 0, 0},
            {IDC_SPA_SOUND1, Kind::Edit, QString(), x + 50, 52, 40, 12, 0, 5},
            {-1, Kind::Label, QStringLiteral("MHz"), x + 94, 54, 20, 8, 0, 0},
            {-1, Kind::Label, QStringLiteral("Ton 2:"), x + 8, 70, 40, 8, 0, 0},
            {IDC_SPA_SOUND2, Kind::Edit, QString(), x + 50, 68, 40, 12, 0, 5},
            {-1, Kind::Label, QStringLiteral("MHz"), x + 94, 70, 20, 8, 0, 0},
        };
        t.controls.insert(t.controls.end(), details.begin(), details.end());
        satdlg::AddRadioGroup(t, QStringLiteral("Polarisation / Band"), x + 8, 86, 96, IDC_SPA_BAND,
                              {"horizontal / Low", "vertikal / Low", "horizontal / High", "vertikal / High"});
        satdlg::AddRadioGroup(t, QStringLiteral("Tonmodus"), x + 108, 86, 92, IDC_SPA_MODE,
                              {"Automatisch", "Stereo", "Mono", "2-Kanal"});
        satdlg::AddRadioGroup(t, QStringLiteral("Tonbandbreite"), x + 8, 142, 96, IDC_SPA_BANDWIDTH,
                              {"Wegener Panda", "280 kHz", "500 kHz"});
        satdlg::AddRadioGroup(t, QStringLiteral("Deemphasis"), x + 108, 142, 92, IDC_SPA_DEEMPHASIS,
                              {"Wegener Panda", "50 µS", "J 17"});
        t.controls.push_back({ui::IDOK, Kind::Button, QStringLiteral("&Schließen"), 363, 207, 50, 14, ui::S_DEFAULT, 0});
        return t;
    });
    return IDD_SAT_PROG_ANALOG;
}

// Tells the base class which controls of this template are its lists, buttons and frequency field.
// The order must follow the members of Ids.
constexpr SatelliteProgramEditor::Ids kIds{IDC_SPA_SATELLITES, IDC_SPA_NEW_SATELLITE, IDC_SPA_RENAME_SATELLITE,
                                           IDC_SPA_DELETE_SATELLITE, IDC_SPA_PROGRAMS,      IDC_SPA_NEW_PROGRAM,
                                           IDC_SPA_DELETE_PROGRAM,   IDC_SPA_FREQUENCY};

// The controls that describe one program. They are enabled and greyed together, so a new detail
// field belongs in this list too.
constexpr int kDetailControls[] = {IDC_SPA_NAME,    IDC_SPA_FREQUENCY, IDC_SPA_SOUND1,    IDC_SPA_SOUND2,
                                   IDC_SPA_BAND[0], IDC_SPA_BAND[1],   IDC_SPA_BAND[2],   IDC_SPA_BAND[3],
                                   IDC_SPA_MODE[0], IDC_SPA_MODE[1],   IDC_SPA_MODE[2],   IDC_SPA_MODE[3],
                                   IDC_SPA_BANDWIDTH[0], IDC_SPA_BANDWIDTH[1], IDC_SPA_BANDWIDTH[2],
                                   IDC_SPA_DEEMPHASIS[0], IDC_SPA_DEEMPHASIS[1], IDC_SPA_DEEMPHASIS[2]};

}  // namespace

SAT_ProgAnalogDlg::SAT_ProgAnalogDlg(ui::Window* parent) : SatelliteProgramEditor(RegisteredTemplate(), kIds, parent) {}

bool SAT_ProgAnalogDlg::OnInitDialog() {
    // The frequency is whole MHz; the sound carriers are read with their decimal comma.
    ui::SetInputRules(*this, {{IDC_SPA_FREQUENCY, ui::IR_DIGITS},
                              {IDC_SPA_SOUND1, ui::IR_COMMA},
                              {IDC_SPA_SOUND2, ui::IR_COMMA}});
    return SatelliteProgramEditor::OnInitDialog();
}

// Zeroing the record also leaves its name empty, and an empty name marks the end of the table.
void SAT_ProgAnalogDlg::ClearEntry(int i) { std::memset(&analog[i], 0, sizeof analog[i]); }
void SAT_ProgAnalogDlg::CopyEntry(int from, int to) { analog[to] = analog[from]; }
void SAT_ProgAnalogDlg::SwapEntries(int a, int b) { std::swap(analog[a], analog[b]); }

// Works in two passes: everything that can be refused is read first, and the record is changed
// only afterwards. False means that a value was refused. A negative index means no program is
// selected, which counts as success.
bool SAT_ProgAnalogDlg::StoreEntry(int index) {
    if (index < 0) return true;
    SatAnalogRecord& r = analog[index];
    const QString name = GetItemText(IDC_SPA_NAME);
    // An empty name would end the table in the file and lose every program
    // after this one: the stored name stays.
    if (name.isEmpty()) return true;
    // The frequency and the carriers are read first, the carriers by the
    // reader of the card they go to: a refused one stores nothing of the
    // entry.
    QString frequency;
    if (!ReadFrequency(IDC_SPA_FREQUENCY, QStringLiteral("Fehleingabe!"), ui::MB_OK | ui::MB_ICONWARNING, frequency))
        return false;
    // Ties a carrier's control to its place in the record and its error text, so that both
    // carriers go through the same checks.
    struct Carrier {
        int id;
        char* field;
        const char* heading;
        QString text;   // what is stored; empty keeps the stored text
    };
    Carrier carriers[] = {{IDC_SPA_SOUND1, r.sound1, "Die 1. Tonträgerfrequenz ist ungültig!", QString()},
                          {IDC_SPA_SOUND2, r.sound2, "Die 2. Tonträgerfrequenz ist ungültig!", QString()}};
    // Both carriers are checked before either is stored, so a wrong second one does not leave a
    // new first one behind.
    for (Carrier& c : carriers) {
        const QString typed = GetItemText(c.id);
        const Typed<uint16_t> khz = ReadSoundCarrier(typed);
        if (khz) {
            // Brings kHz back to MHz with three decimals. 7020 gives 7 and 20, and the padding
            // turns that into "7,020". Without it the text would be "7,20", which is 7200 kHz.
            c.text = QStringLiteral("%1,%2").arg(*khz / 1000).arg(*khz % 1000, 3, 10, QLatin1Char('0'));
            continue;
        }
        // A carrier of an older file the card cannot keep still shows as it
        // is; it is kept while the user has not typed over it.
        if (ShowsProgramText(this, c.id)) continue;
        return RefuseTyped(this, c.id, QString::fromUtf8(c.heading), khz.range, QStringLiteral("Fehleingabe!"),
                           ui::MB_OK | ui::MB_ICONWARNING);
    }
    // Nothing is refused from here on, so the record changes as a whole.
    PutText(r.name, sizeof r.name, name);
    r.band = satdlg::RadioLetter(*this, IDC_SPA_BAND, kBands);
    // An empty text means that the stored frequency stays.
    if (!frequency.isEmpty()) PutText(r.frequency, sizeof r.frequency, frequency);
    // The size is written out because the field is only a pointer here, and sizeof would give the
    // size of the pointer.
    for (const Carrier& c : carriers)
        if (!c.text.isEmpty()) PutText(c.field, 6, c.text);
    r.mode = satdlg::RadioLetter(*this, IDC_SPA_MODE, kModes);
    r.bandwidth = satdlg::RadioLetter(*this, IDC_SPA_BANDWIDTH, kBandwidths);
    r.deemphasis = satdlg::RadioLetter(*this, IDC_SPA_DEEMPHASIS, kDeemphases);
    return true;
}

// Fills the controls from the record. With a negative index it greys them, empties the texts and
// sets each radio group to its first choice.
void SAT_ProgAnalogDlg::ShowEntry(int index) {
    const bool shown = index >= 0;
    for (int id : kDetailControls) EnableItem(id, shown);
    if (!shown) {
        for (int id : {IDC_SPA_NAME, IDC_SPA_FREQUENCY, IDC_SPA_SOUND1, IDC_SPA_SOUND2}) SetItemText(id, QString());
        satdlg::SetRadioLetter(*this, IDC_SPA_BAND, kBands, 'h');
        satdlg::SetRadioLetter(*this, IDC_SPA_MODE, kModes, 'A');
        satdlg::SetRadioLetter(*this, IDC_SPA_BANDWIDTH, kBandwidths, 'P');
        satdlg::SetRadioLetter(*this, IDC_SPA_DEEMPHASIS, kDeemphases, 'P');
        // The detail controls have just been greyed, so the focus goes to the button that can
        // create a program.
        ButtonItem(IDC_SPA_NEW_PROGRAM).SetFocus();
        return;
    }
    // Texts are read with the size of their field as the limit.
    const SatAnalogRecord& r = analog[index];
    SetItemText(IDC_SPA_NAME, FieldText(r.name, sizeof r.name));
    SetItemText(IDC_SPA_FREQUENCY, FieldText(r.frequency, sizeof r.frequency));
    SetItemText(IDC_SPA_SOUND1, FieldText(r.sound1, sizeof r.sound1));
    SetItemText(IDC_SPA_SOUND2, FieldText(r.sound2, sizeof r.sound2));
    satdlg::SetRadioLetter(*this, IDC_SPA_BAND, kBands, r.band);
    satdlg::SetRadioLetter(*this, IDC_SPA_MODE, kModes, r.mode);
    satdlg::SetRadioLetter(*this, IDC_SPA_BANDWIDTH, kBandwidths, r.bandwidth);
    satdlg::SetRadioLetter(*this, IDC_SPA_DEEMPHASIS, kDeemphases, r.deemphasis);
}

// Changes only the controls, and no record is touched. The values reach the table when StoreEntry
// runs, which then writes "7,02" as "7,020".
void SAT_ProgAnalogDlg::ShowNewSatelliteDefaults() {
    for (int id : kDetailControls) EnableItem(id, true);
    SetItemText(IDC_SPA_NAME, QStringLiteral("Programm1"));
    SetItemText(IDC_SPA_FREQUENCY, QStringLiteral("11000"));
    SetItemText(IDC_SPA_SOUND1, QStringLiteral("7,02"));
    SetItemText(IDC_SPA_SOUND2, QStringLiteral("7,20"));
    satdlg::SetRadioLetter(*this, IDC_SPA_BAND, kBands, 'h');
    satdlg::SetRadioLetter(*this, IDC_SPA_MODE, kModes, 'A');
    satdlg::SetRadioLetter(*this, IDC_SPA_BANDWIDTH, kBandwidths, 'P');
    satdlg::SetRadioLetter(*this, IDC_SPA_DEEMPHASIS, kDeemphases, 'P');
}

// The frequency is overwritten in any case, while a carrier gets its default only if its field is
// empty. Carriers already shown therefore carry over to the new program.
void SAT_ProgAnalogDlg::CompleteNewEntry() {
    SetItemText(IDC_SPA_FREQUENCY, QStringLiteral("11000"));
    if (GetItemText(IDC_SPA_SOUND1).isEmpty()) SetItemText(IDC_SPA_SOUND1, QStringLiteral("7,020"));
    if (GetItemText(IDC_SPA_SOUND2).isEmpty()) SetItemText(IDC_SPA_SOUND2, QStringLiteral("7,200"));
}

// A first digital record with a non-empty package text is taken as the sign that digital programs
// exist. Otherwise the notice is empty.
QString SAT_ProgAnalogDlg::OtherTableNotice() const {
    return digital[0].package[0] ? QStringLiteral("Diese SAT-Datei enthält noch digitale Programme!\n\n") : QString();
}

// The number is part of the text only. Changing it here does not change how many programs are
// accepted.
QString SAT_ProgAnalogDlg::LimitMessage() const {
    return QStringLiteral("Es können max. 120 Programme pro Satellit verwaltet werden!");
}
