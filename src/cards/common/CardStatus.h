#pragma once
// What the card editors share around their read, program and close: the
// adoption of a card type found installed, the restart of cards, the texts of
// a card's status code and of a transport-stream processor's error bits, and
// the parameter transfer of a spare card into the card it replaced. They work
// on the card of g_currentUnit and g_currentSlot.
#include <QString>

class CLabel;
namespace ui { class Window; }

// Offers the type that the slot's identity names ("Kartentyp ... erkannt!").
// Yes: the record takes the installed type (keeping what that type reads
// alike, planning::StartCardAsType), g_rereadCard is set, 1. No: 0.
int AskAdoptInstalledCardType(ui::Window* owner);

// Restarts the card, or all cards of the unit after asking where the unit
// cannot restart single cards. Returns the failing bus result, or the
// answer of the last box.
int RestartCards(ui::Window* owner);

// The status code as "%.2X" and its short and advice texts for the current
// card's type. Flags bit 0x80 names codes above 15 a configuration fault;
// index is the input whose tuner tells the two wrong-stream messages apart.
// Where no wording applies the texts stay as they were.
void DecodeCardStatus(int code, QString& codeText, QString& adviceText, QString& shortText, int flags, int index);

namespace cards {

// Status box of one channel: code, short text and advice fields.
struct StatusBoxIds {
    int code;
    int shortText;
    int advice;
};

// What the status box's texts start from before the code is decoded: what
// the fields show (a code without wording leaves them as they are), or blank.
enum class StatusBoxStart { FieldTexts, Blank };

// Shows a status code in a status box of window w (a dialog or a page) while
// valid word validWord (0-3) of the current slot is set: the code as two hex
// digits with its short and advice texts (DecodeCardStatus with flags and
// index). Returns whether the box shows the code; a caller adds its own
// extras (an error-information button, its own texts) after it.
bool ShowStatusBox(ui::Window& w, int validWord, int code, const StatusBoxIds& box,
                   StatusBoxStart start = StatusBoxStart::FieldTexts, int flags = 0, int index = 0);

// The status code byte of channel 0-3 of the current slot.
int ChannelStatusCode(int channel);

}  // namespace cards

// Shows the code's short text in the label, bold for any code but 0; codes
// above 15 as " (0x20) -> Hardwarefehler!".
void ShowCardStatusText(int code, CLabel& label);
// The same with DecodeCardStatus's flags and input index.
void ShowCardStatusText(int code, CLabel& label, int flags, int index);

// Lists the set error bits of a transport-stream processor card in an
// information box; returns its answer.
int ShowTspErrorInfo(ui::Window* owner, int byte1, int byte2);

// When the current slot is a spare card that replaced a failed one, offers
// to copy its parameters into the failed card's record (with both channels
// switched off there). Asks only while the failed card's record differs from
// what the copy would make of it.
void TransferSpareCardParameters(ui::Window* owner);
