/*
 * Lists the services of the four inputs as text and saves the list under a name the user picks.
 * ExportStreamInfo runs the dialog, then lets StreamInfoText format the tables with the names from
 * CurrentOutputNames, and writes the result in one go. Input i is paired with output name i, so
 * both arrays must keep the order A1, A2, B1, B2. The chosen path stays in g_streamInfoPath and is
 * proposed the next time.
 */
#include "cards/tsproc/StreamInfoExport.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "model/CardTypeSettings.h"
#include "model/Store.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/Desktop.h"

namespace servfilter {

QString g_streamInfoPath;

namespace {

// The 21-byte fields that name the outputs B1 and B2 in the stream record.
constexpr TextField kOutputNameB1{0x8e, 21};
constexpr TextField kOutputNameB2{0xaa, 21};

QByteArray Bytes(std::string_view s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

// Pads to four upper-case digits, so 0x1a becomes "001A".
QByteArray Hex4(uint16_t v) { return QByteArray::number(v, 16).toUpper().rightJustified(4, '0'); }

bool HasStreamType(const InputServiceEntry& e, std::initializer_list<uint16_t> types) {
    // The count comes from the record, so it is clamped to keep the loop inside the streams array.
    const int n = std::clamp(e.streamCount, 0, InputServiceEntry::kMaxStreams);
    for (int k = 0; k < n; ++k)
        if (std::find(types.begin(), types.end(), e.streams[k].streamType) != types.end()) return true;
    return false;
}

}  // namespace

QByteArray StreamInfoText(const InputServiceTable (&inputs)[kOnlineInputs], const std::array<QByteArray, 4>& outputNames) {
    QByteArray out;
    for (int i = 0; i < kOnlineInputs; ++i) {
        const InputServiceTable& t = inputs[i];
        // An input without services leaves no trace in the text, not even its heading.
        if (t.serviceCount == 0) continue;
        out += outputNames[size_t(i)] + " - (TS-ID: 0x" + Hex4(t.tsId) + " | ON-ID:  0x" + Hex4(t.onId) + ")\r\n";
        const int n = std::clamp(t.serviceCount, 0, InputServiceTable::kMaxServices);
        // Each call walks the whole table again, so services come out grouped by kind, in table
        // order within a group. One that carries both stream type 2 and 0x1B is listed under TV
        // and under HDTV; one that matches no group is left out.
        auto group = [&](const char* label, auto matches) {
            for (int s = 0; s < n; ++s) {
                const InputServiceEntry& e = t.services[s];
                if (!matches(e)) continue;
                out += QByteArray(label) + " 0x" + Hex4(e.serviceId) + " - " +
                       QByteArray(e.name, static_cast<qsizetype>(strnlen(e.name, sizeof e.name))) + "\r\n";
            }
        };
        group("(TV)", [](const InputServiceEntry& e) { return HasStreamType(e, {1, 2}); });
        group("(HDTV)", [](const InputServiceEntry& e) { return HasStreamType(e, {0x1A, 0x1B}); });
        // Television services carry sound streams too, so a service counts as radio only when it
        // has no video type of the two groups above.
        group("(Radio)", [](const InputServiceEntry& e) {
            return HasStreamType(e, {3, 4}) && !HasStreamType(e, {1, 2, 0x1A, 0x1B});
        });
        out += "\r\n";
    }
    return out;
}

std::array<QByteArray, 4> CurrentOutputNames() {
    const CardRecord& card = Card(g_currentUnit, g_currentSlot);
    const CardStreamRecord& stream = CardStream(g_currentUnit, g_currentSlot);
    return {Bytes(card.Ansi(CardRecord::kName)), Bytes(card.Ansi(CardRecord::kNameB)),
            Bytes(stream.Ansi(kOutputNameB1)), Bytes(stream.Ansi(kOutputNameB2))};
}

void ExportStreamInfo(ui::Window* owner) {
    // Only an empty path is filled in. After a cancelled dialog the "*.txt" proposal stays and is
    // offered again.
    if (g_streamInfoPath.isEmpty())
        g_streamInfoPath = QDir(g_projectDir.isEmpty() ? sys::ProgramDir() : g_projectDir).filePath(QStringLiteral("*.txt"));
    ui::FileDialogRequest rq;
    rq.save = true;
    rq.filter = QStringLiteral("StreamInfo-Dateien (*.txt)|*.txt||");
    rq.defaultExt = QStringLiteral("txt");
    rq.initialDir = QFileInfo(g_streamInfoPath).absolutePath();
    rq.fileName = g_streamInfoPath;
    if (!ui::desktop().FileDialog(owner, rq)) return;
    g_streamInfoPath = rq.fileName;

    const QByteArray text = StreamInfoText(g_inputServices[0], CurrentOutputNames());
    // Written beside the chosen file and renamed over it only when complete,
    // so a failed export never leaves a half-written file behind.
    QSaveFile file(g_streamInfoPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        ui::MessageBox(owner, QStringLiteral("Exportdatei kann nicht geöffnet werden!"), QStringLiteral("Information"),
                       ui::MB_OK);
        return;
    }
    // Success needs both the full length written and the commit; a short write skips the commit
    // and falls through to the message.
    if (file.write(text) == text.size() && file.commit()) return;
    file.cancelWriting();
    ui::MessageBox(owner, QStringLiteral("Datei kann nicht geschrieben werden!"), QStringLiteral("Dateifehler!"),
                   ui::MB_OK | ui::MB_ICONWARNING);
}

}  // namespace servfilter
