#pragma once
// Card functions of the DVB receivers that decode one service per channel
// (the single DVB-to-PAL and DVB-S-to-FM cards, and per channel the twin
// DVB-to-PAL cards): the card scans its input and keeps a programme list;
// the editor reads the list by position and selects programme, audio track
// and subtitles. Every call goes to the card of g_currentUnit and
// g_currentSlot; channel 1 sets bit 7 of the sub-command (channel B).
//
// The answer stays in g_cardFunctionBuffer until the next card function
// ([n][sub-command][data...], data from byte 2; AnswerByte reads it and gives
// 0 beyond what the card sent).
#include <QString>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "model/Bcd.h"
#include "model/StoreRecords.h"

namespace ui { class Window; }

namespace cards::dvb {

enum Function : uint8_t {
    CfSetListIndex = 0x00,        // [programme]: the position of the next name read
    CfSelectProgramme = 0x01,     // [programme from 1]; byte 2 not 0 when taken
    CfReadProgrammeCount = 0x02,  // byte 2: programmes found
    CfReadProgrammeName = 0x05,   // name from byte 2, n - 1 characters
    CfReadServiceInfo = 0x06,     // byte 13: bit 0 radio, bit 1 scrambled
    CfReadAudioCount = 0x08,      // byte 2 tracks; bytes 3 and 4 current tracks
    CfReadAudioTrack = 0x09,      // [track]: bytes 3-4 PID (low first), language from 5
    CfSelectAudioTrack = 0x0A,    // [track]
    CfReadSubtitleCount = 0x0B,   // byte 2 languages; byte 3 the current one
    CfReadSubtitle = 0x0C,        // [number]: byte 2 present, language from 3
    CfSelectSubtitle = 0x0D,      // [number]
    CfSetSubtitleOutput = 0x0E,   // [1 on, 0 off]
    CfStartServiceScan = 0x10,
    CfReadProgrammeInfo = 0x12,   // identity block from byte 2, audio PID bytes 12-13; 22 bytes: second audio
    CfReadTvNorm = 0x20,          // byte 2: 0 PAL, 1 SECAM
    CfWriteTvNorm = 0x21,         // [norm]
};

// The service kind: bit 0 a radio service, bit 1 scrambled.
inline constexpr uint8_t kKindRadio = 0x01;
inline constexpr uint8_t kKindScrambled = 0x02;

// Longest programme name of the card's list; the record keeps 20 characters.
inline constexpr int kListNameLength = 14;
inline constexpr int kRecordNameLength = 20;
inline constexpr int kAudioTextLength = 19;
inline constexpr int kSubtitleLanguageLength = 3;

// One card function; the BusResult.
int Call(ui::Window* owner, uint8_t function, int channel, std::initializer_list<int> data = {});

// count answer characters from byte `from` (fewer when the answer is
// shorter, or a count below 0), ending at a NUL and at most max long.
QString AnswerText(int from, int count, int max);

// The current programme's name (position < 0) or that at a list position
// (CfSetListIndex first, then waitMs); at most maxChars characters.
// 1 on success.
int ReadProgrammeName(ui::Window* owner, int channel, int position, uint32_t waitMs, int maxChars, QString& name);
// The service kind of the current programme. 1 on success.
int ReadServiceInfo(ui::Window* owner, int channel, uint8_t& kind);
// Selects programme n; with tries > 1 the request is repeated while the
// card answers 0 in byte 2, waiting 500, 600, ... ms after each. The
// selection counts as done after the last try. 1 unless the bus failed.
int SelectProgramme(ui::Window* owner, int channel, int n, int tries);
// "PID 1234 - deu" ("???" without a language) from a CfReadAudioTrack answer.
QString AudioTrackText();
// The language of a CfReadSubtitle answer (three characters at most).
QString SubtitleText();
int ReadTvNorm(ui::Window* owner, int channel, uint8_t& norm);
int WriteTvNorm(ui::Window* owner, int channel, int norm);

// The channel raster row whose label (either one) is the name, or whose
// channel-centre word is w; -1 when none is.
int RasterRowOfChannel(const QString& name);
int RasterRowOfCentre(BcdWord w);
// The four digits of a word in 0.1 MHz with a comma before the last ("474,0").
QString TenthsText(BcdWord w);

// PIDs of the option blocks: 13 bits, high part first, edited as "%.4X".
// An edit of an option dialog read for storing: an empty edit is 0 (no PID,
// no code); a PID above 1FFF, or a word beyond four hexadecimal digits, is
// refused in its edit (the focus goes back there) and gives none, unless
// the edit keeps the word stored at `at` (disabled, or still showing it).
std::optional<uint16_t> TakeOptionPid(ui::Window& dialog, int id, const CardRecord& r, size_t at);
std::optional<uint16_t> TakeOptionWord(ui::Window& dialog, int id, const CardRecord& r, size_t at);
void StorePid(CardRecord& r, size_t at, uint16_t pid);
uint16_t StoredPid(const CardRecord& r, size_t at);
QString PidText(const CardRecord& r, size_t at);

// The subtitle entry that switches subtitles off.
inline const QString kNoSubtitles = QStringLiteral("keine / no");

}  // namespace cards::dvb
