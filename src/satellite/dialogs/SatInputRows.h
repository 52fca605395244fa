#pragma once
// What the SAT input dialogs share: the choice lists of one input (satellite,
// polarisation and band, LNC oscillator) and how an input row shows, stores
// and proposes its oscillator. The SAT-IF fields use the same satellite and
// band choices for their two inputs.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "model/StoreRecords.h"

namespace ui {
class ComboBox;
class Window;
}  // namespace ui

// The satellite choice's line for an input without a satellite.
inline const QString kUnassignedSatellite = QStringLiteral("unbelegt");

// Fills the band choice with "horizontal / Low", "horizontal / High",
// "vertikal / Low", "vertikal / High" (h, H, v, V) and, when given, the
// oscillator choice with "9750", "10000", "10600"; both at their first line.
void FillBandAndOscillatorCombos(ui::ComboBox& band, ui::ComboBox* oscillator);

// The satellites of the database folder; without any, the box "Keine
// Satellitendatenbanken gefunden!" and an empty list.
QStringList LoadSatelliteChoices(ui::Window* owner, bool imported);
// "unbelegt" and then the satellites.
void FillSatelliteCombo(ui::ComboBox& c, const QStringList& satellites);
// The line equal to the name without regard to case; "unbelegt" for an empty
// name or one whose database is gone.
void SelectSatellite(ui::ComboBox& c, const QString& name);
// The satellite text to store: the chosen line, "unbelegt" when none is chosen.
QString ChosenSatellite(const ui::ComboBox& c);

// Band choice line of a band character (h 0, H 1, v 2, V 3); -1 for any other.
int BandLine(uint8_t band);
// Band character of a choice line; 'h' for no choice.
char BandOfLine(int line);

// The combos of one input row.
struct SatInputRow {
    int satellite;
    int band;
    int oscillator;
};

// What an oscillator text that is not in the list shows: the base units' five-
// and two-slot dialog shows any such text; the other one only a text that
// begins with a digit and shows "9750" for the rest.
enum class UnlistedOscillator { Shown, ShownWhenNumeric };

// Shows the entry's satellite and band in the two choices; a band character
// outside the four shows the first line and becomes 'h' in the entry.
void ShowSatelliteAndBand(ui::Window& w, SatInputEntry& e, int satellite, int band);
// Stores the two choices: the 16-byte name field cleared and the chosen text
// ("unbelegt" included), the band of the chosen line.
void StoreSatelliteAndBand(const ui::Window& w, SatInputEntry& e, int satellite, int band);

// Shows the entry in the row; a band character outside the four becomes 'h'
// in the entry as well.
void ShowSatInputRow(ui::Window& w, SatInputEntry& e, const SatInputRow& row, UnlistedOscillator rule);
// A new band choice: moving from a low to a high band stores the band and
// proposes "10600", from high to low "9750"; within a band nothing happens yet.
void ApplyBandChange(ui::Window& w, SatInputEntry& e, const SatInputRow& row);
// Stores the row into the entry. Every row needs an oscillator of 1000 to
// 13000 MHz written in at most five digits, stored as the number read:
// otherwise the refusal (heading, then "Gültige Eingabe: 1000 bis 13000 MHz")
// is shown under "Ungültige Eingabe!", the oscillator choice gets the focus,
// the entry stays as it was and the result is false. A row without a
// satellite that still shows its stored text keeps it, and so does a row
// whose oscillator choice is disabled (its satellite and band are stored).
bool StoreSatInputRow(ui::Window& w, SatInputEntry& e, const SatInputRow& row, const QString& heading);
// The MHz of an oscillator text of 1000 to 13000 in at most five digits.
std::optional<uint32_t> ReadOscillatorText(const QString& text);
