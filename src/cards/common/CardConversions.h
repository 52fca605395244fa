#pragma once
// Conversions between the packed values of card records (four-digit BCD
// words, code-rate bytes) and the German decimal texts the card editors show
// and read back. They work on the card of g_currentUnit and g_currentSlot.
//
// Words of card and stream records keep the byte with digits 3-4 at the
// lower offset. Frequencies: input in MHz (SAT-IF) or 0.1 MHz, output in
// 0.1 MHz (TV) or 0.01 MHz less 100 MHz from 100 MHz on (FM); symbol rates in
// 0.01 MS/s (input, with a fifth digit kept apart) or 0.001 MS/s (output).
#include <QString>
#include <cstdint>

// NormalizeSoundCarrierText, FormatHex4 and ParseHexWord look at no card and
// live in model/, where the satellite database editors reach them too.
#include "model/ValueText.h"

#include "platform/ui/Controls.h"

namespace ui { class ComboBox; class Window; }

// Input rules of the number fields, by the conversion that reads them.
// FrequencyTextToBcd and StoreInputFrequencyDecimal read a comma or a point.
inline constexpr unsigned kDecimalFrequencyRule = ui::IR_COMMA | ui::IR_POINT;
// Symbol rates, sound carriers and data rates are read with a decimal comma.
inline constexpr unsigned kCommaValueRule = ui::IR_COMMA;
// IDs are typed in the base the editors show them in (g_showIdsHex).
unsigned IdInputRule();

// Selector of StoreInputFrequency for the word at +259/+260.
inline constexpr int kInputFrequencySelectorAlt = 10;

// Packs a frequency text into the word whose digits 1-2 byte is highPair (the
// digits 3-4 byte is the one before it). TV form (fm 0): 0.1 MHz, a text
// longer than 5 characters is cut to 5 in place ("855,25" gives 8552). FM
// form: 0.01 MHz, minus 100 MHz from 100 MHz on ("87,5" gives 8750,
// "104,5" gives 0450).
void FrequencyTextToBcd(QString& text, uint8_t* highPair, int fm);
// The word whose digits 3-4 byte is lowPair as text: "855,2", or in FM form
// "87,50" / "104,50".
void FormatOutputFrequency(QString& text, const uint8_t* lowPair, int fm);

// The four digits of input k's frequency word, the leading zero dropped for
// 1..999 ("950"); an unset word shows "0000".
void FormatInputFrequency(QString& text, int input);
// An integer MHz text into the input word of selector 0 (channel A), 1
// (channel B), 2 or 3 (stream inputs) or 10 (+259/+260); others write nothing.
void StoreInputFrequency(const QString& text, int selector);
// A decimal text in 0.1 MHz ("123,4") into channel A's or B's input word.
void StoreInputFrequencyDecimal(const QString& text, int channelB);

// Input symbol rate 1..99 MS/s to two digits, comma, two digits ("6,9" gives
// "06,90"); 0 when out of range.
int NormalizeSymbolRateText(QString& text);
// Input symbol rate of input k (0..3); with fifth the fifth digit too.
void StoreSymbolRate(const QString& text, int input, int fifth);
void FormatSymbolRate(QString& text, int input, int fifth);

// Output symbol rate 1,000..7,500 MS/s of output k from the combo's
// selection or edit text; 1 stored, 0 after the error box (outputs without
// a name store whatever was entered).
int StoreOutputSymbolRate(ui::Window* parent, const ui::ComboBox& combo, int output);
// The code rate chosen in a list that starts with "auto"; no selection is 3/4.
void StoreCodeRate(const ui::ComboBox& combo, int channelB);

// PIDs have 13 bits: the cards keep bit 15 of a PID word as the entry's
// valid flag, so a value above 1FFF would change the word that goes out.
// Such a value shows the refusal ("Gültige Eingaben: 0000 bis 1FFF") and
// gives false.
bool CheckPid(ui::Window* parent, unsigned pid);

// ASI output data rate in Mbit/s with a decimal comma into kbit/s: "10"
// gives 10000, "10,5" 10500, "10,25" 10250, "10,000" 10000; "auto" leaves the
// rate and succeeds. A rate above 100000 kbit/s shows the refusal under
// "Ausgang A (ASI)" (the output index plus 10 as a letter) and returns false
// with the rate as it was.
bool ParseAsiDataRate(ui::Window* parent, int output, const QString& text, uint32_t& rate);
