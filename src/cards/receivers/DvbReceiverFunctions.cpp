/*
 * Sends card functions to DVB receivers and takes names, languages, PIDs and the TV norm out of
 * their answers. Requests go out through Call, and the readers then parse the shared answer
 * buffer, so AudioTrackText and SubtitleText have to run before another card function replaces it.
 * The other helpers need no bus: they search the TV channel raster and convert words between the
 * card record, dialog fields and text.
 */
#include "cards/receivers/DvbReceiverFunctions.h"

#include <algorithm>
#include <string>

#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "cards/common/CardConversions.h"
#include "model/Reach.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/TypedIds.h"
#include "platform/sys/CodePage.h"
#include "platform/ui/Window.h"

namespace cards::dvb {

namespace {

constexpr int kFirstRetryWaitMs = 500;
constexpr int kRetryWaitStepMs = 100;

}  // namespace

int Call(ui::Window* owner, uint8_t function, int channel, std::initializer_list<int> data) {
    ORNIX_REACH_CHANNEL("DvbReceiverFunctions Call", channel);
    // A channel other than 0 counts as B, so function 0x05 goes out as 0x85 there.
    CardFunctionRequest rq(static_cast<uint8_t>(function | (channel ? kChannelB : 0)));
    for (int v : data) rq.U8(v);
    return rq.Send(owner, g_currentUnit, g_currentSlot);
}

QString AnswerText(int from, int count, int max) {
    // The card's length byte may promise more than it sent or than the field holds.
    count = std::min({count, max, AnswerCount() - from + 1});
    // With AnswerCount() 10 and from 2, at most bytes 2 to 10 are read, nine in all. A count below
    // 0 skips the loop and gives an empty text.
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        const uint8_t ch = AnswerByte(from + i);
        if (ch == 0) break;
        bytes.push_back(static_cast<char>(ch));
    }
    return sys::FromCp1252(bytes);
}

int ReadProgrammeName(ui::Window* owner, int channel, int position, uint32_t waitMs, int maxChars, QString& name) {
    if (position >= 0) {
        // The name request carries no position, so the position has to be set first. Position 0 is
        // a real entry; only a negative one means the current programme.
        if (Call(owner, CfSetListIndex, channel, {position}) != 0) return 0;
        if (waitMs) WaitWithAbort(waitMs);
    }
    if (Call(owner, CfReadProgrammeName, channel) != 0) return 0;
    name = AnswerText(2, AnswerCount() - 1, maxChars);
    return 1;
}

int ReadServiceInfo(ui::Window* owner, int channel, uint8_t& kind) {
    if (Call(owner, CfReadServiceInfo, channel) != 0) return 0;
    kind = AnswerByte(13);
    return 1;
}

int SelectProgramme(ui::Window* owner, int channel, int n, int tries) {
    for (int i = 0; i < tries; ++i) {
        if (Call(owner, CfSelectProgramme, channel, {n}) != 0) return 0;
        // A single try ignores the answer byte. With tries 3 and a card that keeps answering 0,
        // the waits are 500, 600 and 700 ms.
        if (AnswerByte(2) != 0 || tries == 1) return 1;
        WaitWithAbort(static_cast<uint32_t>(kFirstRetryWaitMs + kRetryWaitStepMs * i));
    }
    return 1;
}

QString AudioTrackText() {
    // The card sends the low byte first, the reverse of StoredPid: bytes 0x34, 0x12 give 0x1234,
    // shown in decimal as 4660.
    const int pid = AnswerByte(3) | (AnswerByte(4) << 8);
    QString language = AnswerText(5, AnswerCount() - 4, kAudioTextLength);
    if (language.isEmpty()) language = QStringLiteral("???");
    // The limit covers the whole text: "PID 1234 - " takes 11 characters and leaves 8 for the
    // language.
    return (QStringLiteral("PID %1 - ").arg(pid) + language).left(kAudioTextLength);
}

QString SubtitleText() { return AnswerText(3, AnswerCount() - 2, kSubtitleLanguageLength); }

int ReadTvNorm(ui::Window* owner, int channel, uint8_t& norm) {
    if (Call(owner, CfReadTvNorm, channel) != 0) return 0;
    norm = AnswerByte(2);
    return 1;
}

int WriteTvNorm(ui::Window* owner, int channel, int norm) {
    return Call(owner, CfWriteTvNorm, channel, {norm}) == 0 ? 1 : 0;
}

int RasterRowOfChannel(const QString& name) {
    for (int row = 0; row < g_tvChannelCount; ++row) {
        const TvChannelRow& r = g_tvChannelTable[static_cast<size_t>(row)];
        if (QString::fromLatin1(r.label) == name || QString::fromLatin1(r.label2) == name) return row;
    }
    return -1;
}

int RasterRowOfCentre(BcdWord w) {
    for (int row = 0; row < g_tvChannelCount; ++row) {
        const TvChannelRow& r = g_tvChannelTable[static_cast<size_t>(row)];
        if (BcdWord::FromPairs(r.centre[0], r.centre[1]) == w) return row;
    }
    return -1;
}

QString TenthsText(BcdWord w) {
    const QString digits = QString::fromStdString(BcdToDigits(w));
    return digits.left(3) + QLatin1Char(',') + digits.right(1);
}

std::optional<uint16_t> TakeOptionPid(ui::Window& dialog, int id, const CardRecord& r, size_t at) {
    // An emptied field is settled before the stored word comes into play, so clearing it gives 0
    // and not the old PID.
    if (dialog.GetItemText(id).trimmed().isEmpty()) return uint16_t{0};
    return TakePidField(dialog, id, StoredPid(r, at));
}

std::optional<uint16_t> TakeOptionWord(ui::Window& dialog, int id, const CardRecord& r, size_t at) {
    if (dialog.GetItemText(id).trimmed().isEmpty()) return uint16_t{0};
    return TakeIdField(dialog, id, true, StoredPid(r, at));
}

void StorePid(CardRecord& r, size_t at, uint16_t pid) {
    // High byte first: 0x1234 puts 0x12 at `at` and 0x34 behind it, as StoredPid expects.
    r.SetU8(at, static_cast<uint8_t>(pid >> 8));
    r.SetU8(at + 1, static_cast<uint8_t>(pid));
}

uint16_t StoredPid(const CardRecord& r, size_t at) { return static_cast<uint16_t>((r.U8(at) << 8) | r.U8(at + 1)); }

QString PidText(const CardRecord& r, size_t at) { return FormatHex4(StoredPid(r, at)); }

}  // namespace cards::dvb
