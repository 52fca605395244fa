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
#include <optional>

// FormatHex4 and ParseHexWord look at no card and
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

// A frequency field of a card editor and the words of its refusal: the
// heading ("Die eingegebene Ausgangsfrequenz ist ungültig!"), the caption and
// the message box flags. The valid range comes from the field's reader.
struct FrequencyField {
    ui::Window* owner;
    int id;
    QString heading;
    QString caption;
    unsigned flags = 0;

    // Fields under the program's usual headings: "Die eingegebene
    // Ausgangsfrequenz ist ungültig!", "... SAT-ZF-Frequenz ...",
    // "... Eingangsfrequenz ...".
    static FrequencyField Output(ui::Window* owner, int id, const QString& caption, unsigned flags = 0);
    static FrequencyField SatIf(ui::Window* owner, int id, const QString& caption, unsigned flags = 0);
    static FrequencyField Input(ui::Window* owner, int id, const QString& caption, unsigned flags = 0);
    // An output of a transport-stream card, under "Ausgang A" (output 0) to
    // "Ausgang D" with the information icon.
    static FrequencyField StreamOutput(ui::Window* owner, int id, int output);
    // The same under the caption of the output's group box on the page
    // ("Ausgang A1" .. "Ausgang B2", "Ausgang A3"; "Ausgang A" and "Ausgang B"
    // where the card has two outputs), for the cards that do not letter
    // their outputs A to D.
    static FrequencyField BoxedOutput(ui::Window* owner, int id, int boxId);
};
// Shows the field's refusal with range on its page (a page of a sheet is
// shown first) and puts the focus back into the field. Always false.
bool RefuseFrequency(const FrequencyField& field, const QString& range);

// A channel B's output frequency (output A2 of the four-output cards; with
// `output` 2 or 3, outputs A3 and A4 of the cards whose outputs 3 and 4
// follow channel A; with `pair` 1, type 88's 2B beside 2A), as its field's
// reader read it (none: a text it refuses), within the output's own range
// low..high MHz, beside channel A as the current card stores it. Once A is on
// a named channel the planning window, rebuilt after every card editor, puts
// B anew beside it by ChannelBRuleOf unless B lies where the rule keeps it.
// True when B stays there, A is free, the type's B does not follow A, or the
// field still shows the program's own text; otherwise false after the
// refusal "Die eingegebene Ausgangsfrequenz ist ungültig: <follower> folgt
// <leader> auf Kanal <A's channel>!" with the range that stays, whether the
// text read as a frequency or not (the reader's own range would let pass
// what the window moves).
bool ChannelBStaysBesideChannelA(FrequencyField field, std::optional<int> tenths, double low, double high,
                                 const QString& follower, const QString& leader, int output = 1, int pair = 0);

// The output frequency of the field into the word whose digits 1-2 byte is
// highPair (the digits 3-4 byte is the one before it), as its reader reads
// it: TV form (fm 0) in 0.1 MHz, 0,0 to 999,9 MHz ("855,25" gives 8552); FM
// form in 0.01 MHz within 87,50 to 108,00 MHz, less 100 MHz from 100 MHz on
// ("87,5" gives 8750, "104,5" gives 0450). A text the reader refuses leaves
// the word as it was: false after the refusal.
bool FrequencyTextToBcd(const FrequencyField& field, uint8_t* highPair, int fm);
// The word whose digits 3-4 byte is lowPair as text: "855,2", or in FM form
// "87,50" / "104,50".
void FormatOutputFrequency(QString& text, const uint8_t* lowPair, int fm);

// The four digits of input k's frequency word, the leading zero dropped for
// 1..999 ("950"); an unset word shows "0000".
void FormatInputFrequency(QString& text, int input);
// The field's SAT-IF frequency, whole MHz 0 to 9999, into the input word of
// selector 0 (channel A), 1 (channel B), 2 or 3 (stream inputs) or 10
// (+259/+260); others write nothing. False after the refusal. A disabled
// field whose text the reader refuses keeps the stored word, unrefused.
bool StoreInputFrequency(const FrequencyField& field, int selector);
// The field's input frequency with one decimal, 0,0 to 999,9 MHz, into
// channel A's or B's input word in 0.1 MHz. False after the refusal; a
// disabled field is treated as by StoreInputFrequency.
bool StoreInputFrequencyDecimal(const FrequencyField& field, int channelB);

// Input symbol rate of input k (0..3) in kS/s into its word of 10 kS/s;
// with fifth the last digit too, into the card's fifth-digit byte.
void StoreSymbolRate(uint32_t kSps, int input, int fifth);
// The input symbol rate typed into fieldId of page (ReadInputSymbolRate,
// with or without the fifth digit) into input k; a text that is not a rate
// of 1 to 99 MS/s is refused under "Eingang A".."D" with the focus back in
// the field, and false is returned with nothing stored. A field that still
// shows the program's own text (a tuner never given a rate, "00,00") keeps
// the stored rate, and so does a disabled field whose text is no rate; a
// rate it shows is taken.
bool StoreTypedSymbolRate(ui::Window* page, int fieldId, int input, int fifth);
// The same for a SAT input that the card's configuration table carries
// (ReadTableInputSymbolRate: 1,00 to 65,53 MS/s, no fifth digit). A higher
// rate, or 0, that the field still shows as stored is kept, not refused, and
// so is any rate of a disabled field. TableSymbolRateAccepted checks, and
// refuses, as the store would, storing nothing.
bool StoreTableSymbolRate(ui::Window* page, int fieldId, int input);
bool TableSymbolRateAccepted(ui::Window* page, int fieldId, int input);
// The same for a cable tuner's rate in kS/s (ReadCableSymbolRate, with 0
// refused where zeroRefused), into the symbol-rate word of input 0 or 1. A
// disabled field whose text is no rate keeps the stored rate.
bool StoreTypedCableSymbolRate(ui::Window* page, int fieldId, int input, bool zeroRefused = false);
void FormatSymbolRate(QString& text, int input, int fifth);

// Output symbol rate 1,000..7,500 MS/s of output k from the combo's
// selection, or its edit text when nothing is selected (typing leaves no
// selection); 1 stored, 0 after the refusal, which puts the focus back into
// the combo (outputs without a name take any rate their word can keep from
// 1,000 MS/s on).
int StoreOutputSymbolRate(ui::ComboBox& combo, int output);
// The code rate chosen in a list that starts with "auto"; no selection is 3/4.
void StoreCodeRate(const ui::ComboBox& combo, int channelB);

// PIDs have 13 bits: the cards keep bit 15 of a PID word as the entry's
// valid flag, so a value above 1FFF would change the word that goes out.
// Such a value shows the refusal ("Gültige Eingaben: 0000 bis 1FFF") and
// gives false.
bool CheckPid(ui::Window* parent, unsigned pid);

// ASI output data rate in Mbit/s with a decimal comma into kbit/s: "10"
// gives 10000, "10,5" 10500, "10,25" 10250, "10,000" 10000, a fourth decimal
// is dropped; "auto" leaves the rate and succeeds, an empty field is 0. A
// rate above 100000 kbit/s, or a text that is no such number, shows the
// refusal under "Ausgang A (ASI)" (the output index plus 10 as a letter) with
// the focus back in fieldId and returns false with the rate as it was. Where
// 0 means "not set" to the card (zeroRefused), 0 and an empty field are
// refused too ("Gültige Eingaben: 0,001 bis 100,000 Mbit/s").
bool ParseAsiDataRate(ui::Window* parent, int fieldId, int output, const QString& text, uint32_t& rate,
                      bool zeroRefused = false);
