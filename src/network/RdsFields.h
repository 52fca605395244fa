#pragma once
// The RDS data of one FM programme or one card channel as the card record
// holds them, and the bytes the cards take: programme identification (PI),
// the RDS word (TP, PTY, M/S), the options byte of the multi-programme FM
// cards, the packed programme service name (PS) and the CT configuration
// byte of the RDS clock.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

#include "model/StoreRecords.h"
#include "model/TypedNumber.h"

namespace rds {

// The cards with FM programmes of their own (several programmes, options).
bool IsMultiProgrammeFmCard(int type);
// Cards that store the music/speech flag.
bool HasMusicSpeech(int type);
// Programmes of an FM card: 2, 4 or 8.
int FmProgrammeCount(int type);

// Where the fields of one programme (FM cards) or one channel live.
struct Layout {
    TextField psText;        // 21 bytes
    size_t word = 0;         // u16 RDS word
    size_t pi = 0;           // u16 PI
    size_t options = 0;      // u8 options (FM cards only)
    bool fm = false;
    bool musicSpeech = false;
};
Layout LayoutOf(int type, int channel, int programme);

// PI: country index 0-14 (code - 1), area 0-15, reference 1-255.
struct PiParts {
    int countryIndex = 0;
    int areaIndex = 0;
    int reference = 1;
};
uint16_t ComposePi(const PiParts& parts);
// A PI below 0x2000 leaves the country at its first item; reference 0 becomes 1.
PiParts DecomposePi(uint16_t pi);
// While the user types, a reference out of range counts as its nearest limit.
int ClampReference(int reference);

// The PI typed with hexadecimal entry: 1001 to FFFF with a programme
// reference (the low byte) of 01 to FF, stored as typed. A country code of
// 0 or a reference of 00 is refused, not made into another PI.
Typed<uint16_t> ReadHexPi(const QString& text);
inline constexpr const char* kPiHeading = "Der eingegebene PI-Code ist ungültig!";
// The programme reference typed with hexadecimal entry off: 1 to 255.
Typed<int> ReadReference(const QString& text);
inline constexpr const char* kReferenceHeading = "Bitte geben Sie eine Zahl von 1 bis 255 ein!";

// The PTY list ends with code 31 (alarm) after the codes 0-15.
inline constexpr int kPtyAlarm = 31;
int PtyCodeOfIndex(int index);
int PtyIndexOfCode(int code);

struct Word {
    bool tp = false;
    int ptyCode = 0;
    bool music = false;
};
uint16_t ComposeWord(const Word& w, bool withMusicSpeech);
Word DecomposeWord(uint16_t word);

// What a programme takes from the received stream and sends.
struct Options {
    bool psFromStream = false, ptyFromStream = false, rtFromStream = false, ctOn = false, psFromSdt = false,
         piFromStream = false, msFromStream = false, psExtension = false;
};
uint8_t ComposeOptions(const Options& o, int cardType);
Options DecomposeOptions(uint8_t byte);

// The PS text of the record: the name, cut and padded with spaces to 8,
// then with the extension on the extension cut and padded to 8. The PS name
// is 8 characters; the next 8 are the extension's, so the name never runs
// into them, and the 21-byte field keeps its terminator.
QByteArray PackPsText(const QString& name, const QString& extension, bool withExtension);
// The name and the extension as the dialog shows them from a PS text.
QString PsNameOfText(const QByteArray& text);
QString PsExtensionOfText(const QByteArray& text);

// The 12 data bytes of the RDS write of a single-channel card: PI, the RDS
// word with bit 3 of its high byte set, the 8 PS characters (control
// characters as spaces).
std::array<uint8_t, 12> RdsDataPayload(const CardRecord& card, const Layout& layout);

// The CT configuration byte: bit 5 RDS of a programme (bits 2-4), bit 1 TDT
// of a tuner (bit 0); bit 7, the card's "synchronised", is never stored.
struct TimeSource {
    bool fromRds = false;
    int programme = 0;
    bool fromTdt = false;
    int tuner = 0;
};
uint8_t ComposeCtByte(const TimeSource& s);
TimeSource DecomposeCtByte(uint8_t byte);
// "Letzte Zeitsynchronisation: ..." from the CT byte, the MJD and the BCD
// hours and minutes of the card's answer.
QString LastSyncText(uint8_t ctByte, int mjd, uint8_t hoursBcd, uint8_t minutesBcd);

}  // namespace rds
