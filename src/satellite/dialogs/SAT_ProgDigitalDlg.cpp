/*
 * Edits the digital transponders of a satellite database through one set of fields over the table
 * digital, with SatelliteProgramEditor as the base that reaches the table through the overrides
 * here. StoreEntry carries the fields into a record and ShowEntry carries a record back into the
 * fields. The ids are kept as decimal text, while g_showIdsHex decides the base in which they are
 * read and shown, so a switch of the base stores first and shows afterwards. The standard buttons
 * change controls alone; the record learns of the standard in StoreEntry.
 */
#include "satellite/dialogs/SAT_ProgDigitalDlg.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "model/Store.h"
#include "model/TypedFrequency.h"
#include "model/TypedIds.h"
#include "model/TypedNumber.h"
#include "model/TypedSymbolRate.h"
#include "model/ValueText.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "satellite/dialogs/SatelliteDialogIds.h"
#include "satellite/dialogs/SatelliteEditorControls.h"

namespace {

// Letters in the order of IDC_SPD_BAND and of the radio captions: 'H' is at index 2, as are id
// 1021 and "horizontal / High". The three orders must change together.
constexpr char kBands[] = "hvHV";
constexpr const char* kCodeRates[] = {"auto", "1/2", "2/3", "3/4", "5/6", "7/8"};
constexpr int kNewPackageCodeRate = 3;   // "3/4"
constexpr int kStandardIds[2] = {IDC_SPD_DVBS, IDC_SPD_DVBS2};

// Called in the constructor's initialiser list, so the template is registered before the base
// class receives its id. The registration runs once, however many dialogs are opened.
int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_SAT_PROG_DIGITAL, [] {
        using ui::Kind;
        ui::DialogTemplate t;
        t.resourceId = IDD_SAT_PROG_DIGITAL;
        t.caption = QStringLiteral("Bearbeitung der digitalen Satellitenprogramme");
        t.cx = 470;
        t.cy = 228;
        t.controls = satdlg::ListColumns({IDC_SPD_SATELLITES, IDC_SPD_NEW_SATELLITE, IDC_SPD_RENAME_SATELLITE,
                                          IDC_SPD_DELETE_SATELLITE, IDC_SPD_PACKAGES, IDC_SPD_NEW_PACKAGE,
                                          IDC_SPD_DELETE_PACKAGE},
                                         QStringLiteral("Programmpakete"));
        const int x = 206;
        const std::vector<ui::ControlTemplate> details{
            {-1, Kind::GroupBox, QStringLiteral("Transponderdaten"), x, 7, 257, 116, 0, 0},
            {-1, Kind::Label, QStringLiteral("Programmpaket:"), x + 8, 20, 56, 8, 0, 0},
            {IDC_SPD_PACKAGE, Kind::Edit, QString(), x + 66, 18, 112, 12, 0, 20},
            {-1, Kind::Label, QStringLiteral("Freq.:"), x + 8, 35, 40, 8, 0, 0},
            {IDC_SPD_FREQUENCY, Kind::Edit, QString(), x + 66, 33, 40, 12, 0, kSatelliteFrequencyChars},
            {-1, Kind::Label, QStringLiteral("MHz"), x + 110, 35, 20, 8, 0, 0},
            {-1, Kind::Label, QStringLiteral("Symbolrate:"), x + 8, 50, 56, 8, 0, 0},
            {IDC_SPD_SYMBOL_RATE, Kind::Edit, QString(), x + 66, 48, 40, 12, 0, 5},
            {-1, Kind::Label, QStringLiteral("kS/s"), x + 110, 50, 20, 8, 0, 0},
            {-1, Kind::Label, QStringLiteral("Viterbirate:"), x + 8, 65, 56, 8, 0, 0},
            {IDC_SPD_FEC, Kind::Combo, QString(), x + 66, 63, 40, 80, ui::S_DROPLIST, 0},
            {-1, Kind::Label, QStringLiteral("TS-ID.:"), x + 8, 80, 56, 8, 0, 0},
            {IDC_SPD_TS_ID, Kind::Edit, QString(), x + 66, 78, 40, 12, 0, 5},
            {-1, Kind::Label, QStringLiteral("ON-ID.:"), x + 8, 95, 56, 8, 0, 0},
            {IDC_SPD_ON_ID, Kind::Edit, QString(), x + 66, 93, 40, 12, 0, 5},
            {IDC_SPD_ID_FORMAT, Kind::Button, QStringLiteral("dez.\n\ndez."), x + 110, 78, 24, 27, ui::S_MULTILINE, 0},
        };
        t.controls.insert(t.controls.end(), details.begin(), details.end());
        satdlg::AddRadioGroup(t, QStringLiteral("DVB-Standard"), x + 186, 14, 66, kStandardIds,
                              {"DVB-S", "DVB-S2"});
        satdlg::AddRadioGroup(t, QStringLiteral("Polarisation / Band"), x + 186, 52, 66, IDC_SPD_BAND,
                              {"horizontal / Low", "vertikal / Low", "horizontal / High", "vertikal / High"});
        t.controls.push_back({-1, Kind::GroupBox, QStringLiteral("Enthaltene Programme"), x, 126, 257, 76, 0, 0});
        // Nine fields in three columns, filled row by row: i = 5 is column 2 of row 1, at x + 170
        // and y 158.
        for (int i = 0; i < 9; ++i)
            t.controls.push_back({IDC_SPD_PROGRAM[i], Kind::Edit, QString(), x + 6 + 82 * (i % 3), 138 + 20 * (i / 3),
                                  78, 12, 0, 20});
        t.controls.push_back({ui::IDOK, Kind::Button, QStringLiteral("&Schließen"), 413, 207, 50, 14, ui::S_DEFAULT, 0});
        return t;
    });
    return IDD_SAT_PROG_DIGITAL;
}

constexpr SatelliteProgramEditor::Ids kIds{IDC_SPD_SATELLITES, IDC_SPD_NEW_SATELLITE, IDC_SPD_RENAME_SATELLITE,
                                           IDC_SPD_DELETE_SATELLITE, IDC_SPD_PACKAGES,      IDC_SPD_NEW_PACKAGE,
                                           IDC_SPD_DELETE_PACKAGE,   IDC_SPD_FREQUENCY};

}  // namespace

SAT_ProgDigitalDlg::SAT_ProgDigitalDlg(ui::Window* parent) : SatelliteProgramEditor(RegisteredTemplate(), kIds, parent) {
    On(IDC_SPD_ID_FORMAT, ui::Notify::Clicked, &SAT_ProgDigitalDlg::OnIdFormat);
    On(IDC_SPD_DVBS, ui::Notify::Clicked, [this] { OnStandard(false); });
    On(IDC_SPD_DVBS2, ui::Notify::Clicked, [this] { OnStandard(true); });
}

// The code rates must be in the combo before an entry is shown, because ShowEntry selects by line
// and by text; hence the base class runs last.
bool SAT_ProgDigitalDlg::OnInitDialog() {
    ui::ComboBox& fec = Combo(IDC_SPD_FEC);
    for (const char* rate : kCodeRates) fec.AddString(QString::fromLatin1(rate));
    // Frequency (MHz) and symbol rate (kS/s) are whole numbers in the file.
    ui::SetInputRules(*this, {{IDC_SPD_FREQUENCY, ui::IR_DIGITS}, {IDC_SPD_SYMBOL_RATE, ui::IR_DIGITS}});
    SetIdRules();
    return SatelliteProgramEditor::OnInitDialog();
}

// A zeroed record has an empty package name, which marks the end of the table, and a standard byte
// other than '2', which ShowEntry takes as DVB-S.
void SAT_ProgDigitalDlg::ClearEntry(int i) { std::memset(&digital[i], 0, sizeof digital[i]); }
void SAT_ProgDigitalDlg::CopyEntry(int from, int to) { digital[to] = digital[from]; }
void SAT_ProgDigitalDlg::SwapEntries(int a, int b) { std::swap(digital[a], digital[b]); }

bool SAT_ProgDigitalDlg::StoreIds(SatDigitalRecord& r) {
    const bool hex = g_showIdsHex != 0;
    // Both are read before either is stored. A text the reader refuses
    // keeps the file's text where the field keeps its stored value.
    const Typed<uint16_t> ts = ReadTypedId(GetItemText(IDC_SPD_TS_ID), hex);
    if (!ts && !KeepsStoredValue(this, IDC_SPD_TS_ID)) return RefuseTypedId(this, IDC_SPD_TS_ID, ts);
    const Typed<uint16_t> on = ReadTypedId(GetItemText(IDC_SPD_ON_ID), hex);
    if (!on && !KeepsStoredValue(this, IDC_SPD_ON_ID)) return RefuseTypedId(this, IDC_SPD_ON_ID, on);
    // The file keeps the ids as decimal text, whatever base the fields show.
    if (ts) PutText(r.tsId, 6, QString::number(*ts));
    // The largest id, 65535, has five digits and so fits the six-byte field.
    if (on) PutText(r.onId, 6, QString::number(*on));
    return true;
}

// In hex display the decimal text passes through atoi, so an empty id counts as 0 there, while
// decimal display shows the stored text unchanged, even when empty.
void SAT_ProgDigitalDlg::ShowIds(const SatDigitalRecord& r, bool answer) {
    const struct {
        int id;
        const char* field;
    } ids[] = {{IDC_SPD_TS_ID, r.tsId}, {IDC_SPD_ON_ID, r.onId}};
    for (const auto& i : ids) {
        const QString stored = FieldText(i.field, 6);
        const QString text =
            g_showIdsHex ? FormatHex4(static_cast<uint16_t>(std::atoi(stored.toLatin1().constData()))) : stored;
        // After a switch of the base the texts answer the user's click.
        ui::SetShownText(*this, i.id, text, answer);
    }
}

// The caption has one line for each id field beside the button. It follows a global setting and
// not the entry, which is why ShowEntry calls this even when there is no package.
void SAT_ProgDigitalDlg::ShowIdFormat() {
    SetItemText(IDC_SPD_ID_FORMAT, g_showIdsHex ? QStringLiteral("hex.\n\nhex.") : QStringLiteral("dez.\n\ndez."));
}

// Needed at start-up as well as after a switch, since g_showIdsHex lives outside the dialog and
// may already be set when it opens.
void SAT_ProgDigitalDlg::SetIdRules() {
    const unsigned rule = g_showIdsHex ? ui::IR_HEX : ui::IR_DIGITS;
    ui::SetInputRules(*this, {{IDC_SPD_TS_ID, rule}, {IDC_SPD_ON_ID, rule}});
}

// True means that the caller may go on, not that something was stored: with no entry, or with an
// empty name, the whole record stays as it was. False means that a value was refused and the
// record is unchanged.
bool SAT_ProgDigitalDlg::StoreEntry(int index) {
    if (index < 0) return true;
    SatDigitalRecord& r = digital[index];
    const QString name = GetItemText(IDC_SPD_PACKAGE);
    // An empty name would end the table in the file: the stored name stays.
    if (name.isEmpty()) return true;
    // The frequency, the rate and the ids go first: a refused one stores
    // nothing of the entry. The frequency is one a unit's list can turn into
    // a card's IF; the rate is whole kS/s a card can take over. A value of an
    // older file still shows as it is and is kept while the user has not
    // typed over it.
    QString frequency;
    if (!ReadFrequency(IDC_SPD_FREQUENCY, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING, frequency))
        return false;
    const QString rateText = GetItemText(IDC_SPD_SYMBOL_RATE);
    const Typed<uint32_t> rate = ReadDatabaseSymbolRate(rateText);
    if (!rate && !ShowsProgramText(this, IDC_SPD_SYMBOL_RATE))
        return RefuseTyped(this, IDC_SPD_SYMBOL_RATE, QStringLiteral("Die eingegebene Symbolrate ist ungültig!"),
                           rate.range, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    // The last step that can refuse, and the first that writes to the record. It has to follow the
    // checks of frequency and rate, or their refusal would leave new ids beside old values.
    if (!StoreIds(r)) return false;
    PutText(r.package, sizeof r.package, name);
    r.band = satdlg::RadioLetter(*this, IDC_SPD_BAND, kBands);
    // An empty text here means that ReadFrequency accepted the field without giving a new value,
    // so the stored one stays. An unread rate is passed over in the same way below.
    if (!frequency.isEmpty()) PutText(r.frequency, sizeof r.frequency, frequency);
    if (rate) PutText(r.symbolRate, sizeof r.symbolRate, QString::number(*rate));
    const ui::ComboBox& fec = Combo(IDC_SPD_FEC);
    if (IsButtonChecked(IDC_SPD_DVBS2)) {
        r.standard = '2';
        PutText(r.fec, sizeof r.fec, fec.GetLBText(0));
    } else {
        r.standard = '0';
        PutText(r.fec, sizeof r.fec, fec.GetCurSel() >= 0 ? fec.GetLBText(fec.GetCurSel()) : QString());
    }
    for (int i = 0; i < 9; ++i) PutText(r.programs[i], sizeof r.programs[i], GetItemText(IDC_SPD_PROGRAM[i]));
    return true;
}

void SAT_ProgDigitalDlg::ShowEntry(int index) {
    ui::ComboBox& fec = Combo(IDC_SPD_FEC);
    ShowIdFormat();
    // Without an entry the fields are emptied and the focus goes to the button for a new package.
    // The cleared code rate lets CompleteNewEntry see that a default is needed.
    if (index < 0) {
        for (int id : {IDC_SPD_PACKAGE, IDC_SPD_FREQUENCY, IDC_SPD_SYMBOL_RATE, IDC_SPD_TS_ID, IDC_SPD_ON_ID})
            SetItemText(id, QString());
        for (int id : IDC_SPD_PROGRAM) SetItemText(id, QString());
        fec.SetCurSel(-1);
        ButtonItem(IDC_SPD_NEW_PACKAGE).SetFocus();
        return;
    }
    const SatDigitalRecord& r = digital[index];
    SetItemText(IDC_SPD_PACKAGE, FieldText(r.package, sizeof r.package));
    SetItemText(IDC_SPD_FREQUENCY, FieldText(r.frequency, sizeof r.frequency));
    SetItemText(IDC_SPD_SYMBOL_RATE, FieldText(r.symbolRate, sizeof r.symbolRate));
    satdlg::SetRadioLetter(*this, IDC_SPD_BAND, kBands, r.band);
    ShowIds(r);
    fec.SetCurSel(0);
    // Any byte other than '2' counts as DVB-S, including the zero of a cleared record.
    const bool s2 = r.standard == '2';
    CheckButton(IDC_SPD_DVBS, s2 ? ui::BST_UNCHECKED : ui::BST_CHECKED);
    CheckButton(IDC_SPD_DVBS2, s2 ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    fec.Enable(!s2);
    // A rate the list lacks (none yet, an older or hand-written file) shows,
    // and the store keeps, the rate a new package gets.
    if (!s2) fec.SelectStored(fec.FindStringExact(FieldText(r.fec, sizeof r.fec)), kNewPackageCodeRate);
    for (int i = 0; i < 9; ++i) SetItemText(IDC_SPD_PROGRAM[i], FieldText(r.programs[i], sizeof r.programs[i]));
}

// Fills the controls and leaves the table alone; the values reach a record through StoreEntry. All
// listed texts are overwritten, unlike in CompleteNewEntry.
void SAT_ProgDigitalDlg::ShowNewSatelliteDefaults() {
    SetItemText(IDC_SPD_PACKAGE, QStringLiteral("Programm1"));
    SetItemText(IDC_SPD_FREQUENCY, QStringLiteral("11000"));
    satdlg::SetRadioLetter(*this, IDC_SPD_BAND, kBands, 'h');
    SetItemText(IDC_SPD_TS_ID, QStringLiteral("0"));
    SetItemText(IDC_SPD_ON_ID, QStringLiteral("0"));
    SetItemText(IDC_SPD_SYMBOL_RATE, QStringLiteral("22000"));
    Combo(IDC_SPD_FEC).SetCurSel(0);
    for (int id : IDC_SPD_PROGRAM) SetItemText(id, QString());
}

void SAT_ProgDigitalDlg::CompleteNewEntry() {
    const struct {
        int id;
        const char* text;
    } defaults[] = {{IDC_SPD_FREQUENCY, "12000"}, {IDC_SPD_TS_ID, "0"}, {IDC_SPD_ON_ID, "0"},
                    {IDC_SPD_SYMBOL_RATE, "27500"}};
    for (const auto& d : defaults)
        if (GetItemText(d.id).isEmpty()) SetItemText(d.id, QString::fromLatin1(d.text));
    ui::ComboBox& fec = Combo(IDC_SPD_FEC);
    if (fec.GetCurSel() < 0) fec.SetCurSel(kNewPackageCodeRate);
    for (int id : IDC_SPD_PROGRAM) SetItemText(id, QString());
}

// An empty name ends a table, so the first analogue record alone tells whether there are any
// analogue programs.
QString SAT_ProgDigitalDlg::OtherTableNotice() const {
    return analog[0].name[0] ? QStringLiteral("Diese SAT-Datei enthält noch analoge Programme!\n\n") : QString();
}

// The number is part of the text and does not follow kMaxSatTransponders; a change of that limit
// has to be made here too.
QString SAT_ProgDigitalDlg::LimitMessage() const {
    return QStringLiteral("Es können max. 150 Programme pro Satellit verwaltet werden!");
}

// The fields are stored in the old base before the flag turns. With hex shown, "100" is stored as
// "256" and then appears as 256; turned first, the same text would be read as decimal 100. A
// refused id leaves both the flag and the display as they were.
void SAT_ProgDigitalDlg::OnIdFormat() {
    const int index = SelectedEntry();
    // Without a package the ids belong to nothing: only the display switches.
    if (index >= 0 && !StoreIds(digital[index])) return;
    g_showIdsHex = g_showIdsHex ? 0 : 1;
    // The fields' input rule follows the display; it changes only here.
    SetIdRules();
    if (index >= 0) ShowIds(digital[index], true);
    ShowIdFormat();
}

// Going back to DVB-S enables the combo but leaves it at "auto"; the rate chosen before DVB-S2 is
// not brought back.
void SAT_ProgDigitalDlg::OnStandard(bool s2) {
    ui::ComboBox& fec = Combo(IDC_SPD_FEC);
    if (s2) fec.SetCurSel(0);
    fec.Enable(!s2);
}
