#include "satellite/dialogs/SatInputRows.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/Window.h"
#include "satellite/SatelliteFile.h"

namespace {

const char* const kBandTexts[] = {"horizontal / Low", "horizontal / High", "vertikal / Low", "vertikal / High"};
constexpr char kBands[] = {'h', 'H', 'v', 'V'};
const char* const kOscillators[] = {"9750", "10000", "10600"};
const QString kLowBandOscillator = QStringLiteral("9750");
const QString kHighBandOscillator = QStringLiteral("10600");

// The stored oscillator text keeps five characters and its terminator; the
// byte after it belongs to no one here.
constexpr TextField kStoredOscillator{SatInputEntry::kLncOscillator.offset, 6};
constexpr int kMaxOscillatorChars = 5;
constexpr int kMinOscillatorMHz = 1000;
constexpr int kMaxOscillatorMHz = 13000;

bool IsLowBand(uint8_t band) { return band == 'h' || band == 'v'; }
bool IsHighBand(uint8_t band) { return band == 'H' || band == 'V'; }

void SelectOscillator(ui::ComboBox& c, const QString& text) { c.SetCurSel(c.FindStringExact(text)); }

}  // namespace

void FillBandAndOscillatorCombos(ui::ComboBox& band, ui::ComboBox* oscillator) {
    band.ResetContent();
    for (const char* t : kBandTexts) band.AddString(QString::fromLatin1(t));
    band.SetCurSel(0);
    if (!oscillator) return;
    oscillator->ResetContent();
    for (const char* t : kOscillators) oscillator->AddString(QString::fromLatin1(t));
    oscillator->SetCurSel(0);
    // A typed oscillator frequency is whole MHz; its length and range are checked on storing.
    oscillator->SetInputRule(ui::IR_DIGITS);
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
    if (line < 0) {
        line = 0;
        e.SetU8(SatInputEntry::kBand, 'h');
    }
    w.Combo(band).SetCurSel(line);
}

void StoreSatelliteAndBand(const ui::Window& w, SatInputEntry& e, int satellite, int band) {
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

bool IsValidOscillatorText(const QString& text) {
    if (text.isEmpty() || text.size() > kMaxOscillatorChars) return false;
    int mhz = 0;
    for (QChar ch : text) {
        if (ch.unicode() < '0' || ch.unicode() > '9') return false;
        mhz = 10 * mhz + (ch.unicode() - '0');
    }
    return mhz >= kMinOscillatorMHz && mhz <= kMaxOscillatorMHz;
}

bool StoreSatInputRow(ui::Window& w, SatInputEntry& e, const SatInputRow& row, const QString& refusal) {
    const QString satellite = ChosenSatellite(w.Combo(row.satellite));
    const QString oscillator = w.Combo(row.oscillator).GetText();
    if (satellite != kUnassignedSatellite && !IsValidOscillatorText(oscillator)) {
        ui::MessageBox(&w, refusal, QStringLiteral("Ungültige Eingabe!"), ui::MB_OK | ui::MB_ICONINFORMATION);
        w.Combo(row.oscillator).SetFocus();
        return false;
    }
    StoreSatelliteAndBand(w, e, row.satellite, row.band);
    e.Fill(kStoredOscillator.offset, kStoredOscillator.width, 0);
    e.SetText(kStoredOscillator, oscillator.left(kMaxOscillatorChars));
    return true;
}
