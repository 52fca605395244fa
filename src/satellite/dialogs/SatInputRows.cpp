/*
 * Moves satellite, band and oscillator between a SatInputEntry and the combos of an input row. The
 * combos are filled first, since showing a row selects lines by index or by matching text. Showing
 * may correct the band in the entry, a band change may store the new band at once, and
 * StoreSatInputRow finally checks the oscillator and writes the row. The band byte in the entry is
 * the shared state: ApplyBandChange compares the new choice with it to decide whether to propose
 * another oscillator.
 */
#include "satellite/dialogs/SatInputRows.h"

#include "model/TypedNumber.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Window.h"
#include "satellite/SatelliteFile.h"

namespace {

// Runs parallel to kBands, so a combo line is also the index of its letter. The order is h, H, v,
// V, not the h, v, H, V of the digital program editor.
const char* const kBandTexts[] = {"horizontal / Low", "horizontal / High", "vertikal / Low", "vertikal / High"};
constexpr char kBands[] = {'h', 'H', 'v', 'V'};
const char* const kOscillators[] = {"9750", "10000", "10600"};
const QString kLowBandOscillator = QStringLiteral("9750");
const QString kHighBandOscillator = QStringLiteral("10600");

// The stored oscillator text keeps five characters and its terminator; the
// byte after it belongs to no one here.
constexpr TextField kStoredOscillator{SatInputEntry::kLncOscillator.offset, 6};
// Five digits are enough for the upper limit of 13000 and leave one of the six stored bytes for
// the terminator.
constexpr int kMaxOscillatorChars = 5;
constexpr int kMinOscillatorMHz = 1000;
constexpr int kMaxOscillatorMHz = 13000;

// A letter outside the four is neither low nor high, so ApplyBandChange would not react to it.
bool IsLowBand(uint8_t band) { return band == 'h' || band == 'v'; }
bool IsHighBand(uint8_t band) { return band == 'H' || band == 'V'; }

// Both proposed texts must stay in kOscillators; otherwise the search finds no line to select.
void SelectOscillator(ui::ComboBox& c, const QString& text) { c.SetCurSel(c.FindStringExact(text)); }

}  // namespace

// Old lines are removed first, so a repeated call does not double the lists. The oscillator may be
// null for inputs that offer a band alone.
void FillBandAndOscillatorCombos(ui::ComboBox& band, ui::ComboBox* oscillator) {
    band.ResetContent();
    for (const char* t : kBandTexts) band.AddString(QString::fromLatin1(t));
    band.SetCurSel(0);
    if (!oscillator) return;
    oscillator->ResetContent();
    for (const char* t : kOscillators) oscillator->AddString(QString::fromLatin1(t));
    oscillator->SetCurSel(0);
    // A typed oscillator frequency is whole MHz in at most the five digits the
    // entry keeps; its range is checked on storing.
    oscillator->SetInputRule(ui::IR_DIGITS, kMaxOscillatorChars);
}

QStringList LoadSatelliteChoices(ui::Window* owner, bool imported) {
    const QStringList names = SatelliteDatabaseNames(SatelliteFolder(imported));
    if (names.isEmpty())
        ui::MessageBox(owner, QStringLiteral("Keine Satellitendatenbanken gefunden!"), QStringLiteral("Dateifehler!"),
                       ui::MB_OK | ui::MB_ICONWARNING);
    return names;
}

void FillSatelliteCombo(ui::ComboBox& c, const QStringList& satellites) {
    c.ResetContent();
    c.AddString(kUnassignedSatellite);
    for (const QString& s : satellites) c.AddString(s);
    c.SetCurSel(0);
}

void SelectSatellite(ui::ComboBox& c, const QString& name) {
    const int line = name.isEmpty() ? ui::CB_ERR : c.FindStringExact(name);
    c.SetCurSel(line == ui::CB_ERR ? 0 : line);
}

QString ChosenSatellite(const ui::ComboBox& c) {
    const int line = c.GetCurSel();
    return line == ui::CB_ERR ? kUnassignedSatellite : c.GetLBText(line);
}

int BandLine(uint8_t band) {
    for (int i = 0; i < 4; ++i)
        if (band == static_cast<uint8_t>(kBands[i])) return i;
    return -1;
}

char BandOfLine(int line) { return line >= 0 && line < 4 ? kBands[line] : 'h'; }

void ShowSatelliteAndBand(ui::Window& w, SatInputEntry& e, int satellite, int band) {
    SelectSatellite(w.Combo(satellite), e.Text(SatInputEntry::kSatelliteName));
    int line = BandLine(e.U8(SatInputEntry::kBand));
    // The correction goes into the entry and not just the display, so that a later ApplyBandChange
    // starts from a known band and can propose an oscillator.
    if (line < 0) {
        line = 0;
        e.SetU8(SatInputEntry::kBand, 'h');
    }
    w.Combo(band).SetCurSel(line);
}

void StoreSatelliteAndBand(const ui::Window& w, SatInputEntry& e, int satellite, int band) {
    // Clearing the full width first keeps the tail of a longer old name from remaining behind a
    // shorter new one.
    e.Fill(SatInputEntry::kSatelliteName.offset, SatInputEntry::kSatelliteName.width, 0);
    e.SetText(SatInputEntry::kSatelliteName, ChosenSatellite(w.Combo(satellite)));
    e.SetU8(SatInputEntry::kBand, static_cast<uint8_t>(BandOfLine(w.Combo(band).GetCurSel())));
}

void ShowSatInputRow(ui::Window& w, SatInputEntry& e, const SatInputRow& row, UnlistedOscillator rule) {
    ShowSatelliteAndBand(w, e, row.satellite, row.band);

    ui::ComboBox& osc = w.Combo(row.oscillator);
    const QString text = e.Text(SatInputEntry::kLncOscillator);
    const int listed = text.isEmpty() ? 0 : osc.FindStringExact(text);
    const bool showText = listed == ui::CB_ERR && (rule == UnlistedOscillator::Shown || text.front().isDigit());
    if (showText) {
        osc.SetCurSel(-1);
        osc.SetText(text);
    } else {
        osc.SetCurSel(listed == ui::CB_ERR ? 0 : listed);
    }
}

// The comparison is with the entry, not with the previous combo line. From 'h' to "vertikal / Low"
// the entry keeps 'h' until the row is stored; going on to "vertikal / High" still counts as low
// to high, stores 'V' and proposes "10600".
void ApplyBandChange(ui::Window& w, SatInputEntry& e, const SatInputRow& row) {
    const uint8_t before = e.U8(SatInputEntry::kBand);
    const auto after = static_cast<uint8_t>(BandOfLine(w.Combo(row.band).GetCurSel()));
    if (IsLowBand(before) && IsHighBand(after)) {
        e.SetU8(SatInputEntry::kBand, after);
        SelectOscillator(w.Combo(row.oscillator), kHighBandOscillator);
    } else if (IsHighBand(before) && IsLowBand(after)) {
        e.SetU8(SatInputEntry::kBand, after);
        SelectOscillator(w.Combo(row.oscillator), kLowBandOscillator);
    }
}

std::optional<uint32_t> ReadOscillatorText(const QString& text) {
    // The length is checked apart from the value: "009750" is refused for its six characters
    // although its number is in range.
    if (text.size() > kMaxOscillatorChars) return std::nullopt;
    const std::optional<uint32_t> mhz = ReadWholeNumber(text, false, kMaxOscillatorMHz);
    if (!mhz || *mhz < kMinOscillatorMHz) return std::nullopt;
    return mhz;
}

// All texts are read and judged before the first write, so a refusal leaves the entry whole.
bool StoreSatInputRow(ui::Window& w, SatInputEntry& e, const SatInputRow& row, const QString& heading) {
    const QString satellite = ChosenSatellite(w.Combo(row.satellite));
    const QString oscillator = w.Combo(row.oscillator).GetText();
    const std::optional<uint32_t> mhz = ReadOscillatorText(oscillator);
    // A row without a satellite that still shows its stored text keeps it: the
    // user typed nothing there, so nothing is refused. Nor is a disabled
    // oscillator, which the user cannot correct: its stored text stays.
    const ui::Control* field = w.Item(row.oscillator);
    const bool untouched = (satellite == kUnassignedSatellite && ShowsProgramText(&w, row.oscillator)) ||
                           (field && !field->IsEnabled());
    if (!mhz && !untouched)
        return RefuseTyped(&w, row.oscillator, heading, QStringLiteral("Gültige Eingabe: 1000 bis 13000 MHz"),
                           QStringLiteral("Ungültige Eingabe!"), ui::MB_OK | ui::MB_ICONINFORMATION);
    StoreSatelliteAndBand(w, e, row.satellite, row.band);
    // Without a readable number the row got here as untouched: satellite and band have been
    // stored, and the oscillator bytes stay.
    if (mhz) {
        e.Fill(kStoredOscillator.offset, kStoredOscillator.width, 0);
        e.SetText(kStoredOscillator, QString::number(*mhz));
    }
    return true;
}
