/*
 * Runs one exchange with a card: it puts a document or a chosen file into g_cardXmlBuffer, sends
 * it block by block and, for a read, collects the answer in the same buffer and hands it to the
 * parser. One block record serves both directions, so each answer overwrites the block just sent.
 * The answer to the last block sent is already the first piece of a read answer, which is why
 * SendBlocks passes its record on to CollectAnswer. Errors are shown where they occur, and the
 * callers only see an Outcome.
 */
#include "bus/XmlTransfer.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "bus/BusTransact.h"
#include "bus/XmlAnswer.h"
#include "bus/XmlDocument.h"
#include "bus/XmlText.h"
#include "model/Store.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/Desktop.h"

QString g_lastXmlTestFile;

namespace {

// A block record as BusTransact takes and returns it: n, the text bytes, the CRC.
using BlockRecord = uint8_t[kBusBufferSize];

// Restart asks TransferXmlDocument to begin again with a fresh document; Failed ends the transfer
// with 1.
enum class Outcome { Done, Failed, Restart };

void FillRecord(BlockRecord& record, const uint8_t* text, int count) {
    std::memset(record, 0, sizeof record);
    // The length byte counts the text and the four CRC bytes, but not itself. A poll of one byte
    // gives 5, with the text at index 1 and the CRC at 2 to 5, high byte first; a full block of
    // 128 gives 132. The text must not lie inside the record, which has just been cleared.
    record[0] = static_cast<uint8_t>(count + 4);
    std::memcpy(record + 1, text, static_cast<size_t>(count));
    const uint32_t crc = Crc32(text, static_cast<size_t>(count));
    for (int i = 0; i < 4; ++i) record[1 + count + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
}

// An answer too short to carry its CRC cannot be trusted either.
bool AnswerCrcOk(const BlockRecord& record) {
    const int n = record[0];
    if (n < 4) return false;
    const int count = n - 4;
    uint32_t crc = 0;
    // Puts the CRC together high byte first, the order FillRecord writes.
    for (int i = 0; i < 4; ++i) crc = (crc << 8) | record[1 + count + i];
    return Crc32(record + 1, static_cast<size_t>(count)) == crc;
}

bool AskRepeat(ui::Window* owner, const char* title) {
    return ui::MessageBox(owner, QStringLiteral("Funktion wiederholen?"), QString::fromUtf8(title),
                          ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
}

// The file the user chooses, read into the card transfer buffer.
int LoadTestFile(ui::Window* owner, size_t& length) {
    ui::FileDialogRequest req;
    req.filter = QStringLiteral("XML-Testdateien (*.xml)|*.xml|");
    req.defaultExt = QStringLiteral("xml");
    if (g_lastXmlTestFile.isEmpty()) {
        req.initialDir = sys::ProgramDir();
        req.fileName = QStringLiteral("*.xml");
    } else {
        req.initialDir = QFileInfo(g_lastXmlTestFile).absolutePath();
        req.fileName = g_lastXmlTestFile;
    }
    if (!ui::desktop().FileDialog(owner, req)) return 255;
    // Remembered before the file is opened, so the next dialog starts from this choice even when
    // reading it fails.
    g_lastXmlTestFile = req.fileName;

    QFile file(req.fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        ui::MessageBox(owner, QStringLiteral("Projektdatei kann nicht geöffnet werden!\n\n\"%1\"").arg(req.fileName),
                       QStringLiteral("Dateifehler!"), ui::MB_OK | ui::MB_ICONWARNING);
        return 1;
    }
    if (file.size() > kCardXmlBufferSize) {
        ui::MessageBox(owner, QStringLiteral("Die Testdatei ist größer als %1 Bytes!\n\n\"%2\"")
                                  .arg(kCardXmlBufferSize).arg(req.fileName),
                       QStringLiteral("Dateifehler!"), ui::MB_OK | ui::MB_ICONWARNING);
        return 1;
    }
    const qint64 got = file.read(reinterpret_cast<char*>(g_cardXmlBuffer), kCardXmlBufferSize);
    // A failed read returns a negative count and is treated like an empty file.
    length = got > 0 ? static_cast<size_t>(got) : 0;
    // The document ends at its first NUL, as any text in the buffer does.
    length = static_cast<size_t>(std::find(g_cardXmlBuffer, g_cardXmlBuffer + length, 0) - g_cardXmlBuffer);
    return 0;
}

// The document goes out whole or not at all.
bool BuildDocument(ui::Window* owner, int unit, int slot, int write, int section, int number, size_t& length) {
    std::string doc;
    bool complete = true;
    // number counts from 1 here, but the document builder counts entries from 0.
    BuildXmlDocument(unit, slot, write, section, number - 1, doc, true, kXmlDocumentLimit, &complete);
    if (!complete) {
        ui::MessageBox(owner,
                       QStringLiteral("Das XML-Dokument ist länger als %1 Zeichen\nund wird nicht gesendet!")
                           .arg(kXmlDocumentLimit),
                       QStringLiteral("Kommunikationsfehler!"), ui::MB_OK | ui::MB_ICONWARNING);
        return false;
    }
    length = doc.size();
    std::memcpy(g_cardXmlBuffer, doc.data(), length);
    return true;
}

// Sends the text in blocks; the record then holds the answer to the last block.
Outcome SendBlocks(ui::Window* owner, int unit, int slot, size_t length, BlockRecord& record) {
    const int address = g_project.BusAddress(unit);
    // A text of 300 bytes goes out as blocks of 128, 128 and 44. With length 0 nothing is sent and
    // the record stays unfilled, so callers must not pass an empty text.
    for (size_t pos = 0; pos < length; pos += kXmlBlockTextSize) {
        const int count = static_cast<int>(std::min<size_t>(kXmlBlockTextSize, length - pos));
        FillRecord(record, g_cardXmlBuffer + pos, count);
        // BusTransact puts the answer into the record, so a repeat needs this copy of the block.
        BlockRecord copy;
        std::memcpy(copy, record, sizeof copy);
        for (;;) {
            if (BusTransact(owner, CmdXmlBlock, unit, slot, record, address, sizeof record) != 0) return Outcome::Failed;
            // A damaged answer leaves open what the card took in, so a repeat starts the whole
            // document over and not just this block.
            if (!AnswerCrcOk(record)) return AskRepeat(owner, "CRC-Fehler!") ? Outcome::Restart : Outcome::Failed;
            // Length 5 means a single text byte, the card's acknowledgement; if it is not zero,
            // the same block can be sent again. Answers of other lengths pass, as the last one may
            // already carry document text.
            if (record[0] == 5 && record[1] != 0) {
                if (!AskRepeat(owner, "Kartenbestätigung != 0x00")) return Outcome::Failed;
                std::memcpy(record, copy, sizeof copy);
                continue;
            }
            break;
        }
    }
    return Outcome::Done;
}

// The answer is complete when its last tag is the closing read tag.
bool AnswerComplete(size_t length) {
    const std::string_view text(reinterpret_cast<const char*>(g_cardXmlBuffer), length);
    // Searching from the end ignores anything after the closing tag, such as a line break. A tag
    // split between two blocks does not match until the next block completes it.
    const size_t lt = text.rfind('<');
    return lt != std::string_view::npos && text.substr(lt + 1).substr(0, 6) == "/read>";
}

// Collects the answer, starting with the one the record holds, and polls for the rest.
Outcome CollectAnswer(ui::Window* owner, int unit, int slot, int section, int number, BlockRecord& record) {
    const int address = g_project.BusAddress(unit);
    // The request has been sent by now, so its buffer can be reused for the answer.
    std::memset(g_cardXmlBuffer, 0, sizeof g_cardXmlBuffer);
    size_t length = 0;
    for (;;) {
        // The CRC check has already refused lengths below 4, so count is not negative; an answer
        // without text just leads to the next poll.
        const int count = std::min(record[0] - 4, kXmlBlockTextSize);
        for (int i = 0; i < count; ++i) {
            const uint8_t b = record[1 + i];
            // A bare 0x00 acknowledgement ends here too, so the answer to the last request block
            // must already hold document text.
            if (b == 0) {
                ui::MessageBox(owner, QStringLiteral("Ungültige Konfigurationstabelle empfangen?"),
                               QStringLiteral("Kommunikationsfehler!"), ui::MB_OK | ui::MB_ICONINFORMATION);
                return Outcome::Failed;
            }
            // The text and its terminating NUL must fit the buffer.
            if (length + 1 >= sizeof g_cardXmlBuffer) {
                ui::MessageBox(owner, QStringLiteral("Die Antwort der Karte ist länger als %1 Bytes!")
                                          .arg(kCardXmlBufferSize - 1),
                               QStringLiteral("Kommunikationsfehler!"), ui::MB_OK | ui::MB_ICONINFORMATION);
                return Outcome::Failed;
            }
            g_cardXmlBuffer[length++] = b;
        }
        if (AnswerComplete(length)) {
            g_cardXmlLength = static_cast<uint32_t>(length);
            ParseXmlAnswer(unit, slot, 0, section, number - 1,
                           std::string_view(reinterpret_cast<const char*>(g_cardXmlBuffer), length));
            return Outcome::Done;
        }
        // Each round starts with 0 to fetch the next block. Only after a CRC error does it become
        // 1, and as nothing from the damaged block was appended, the text collected so far stays
        // valid.
        uint8_t poll = 0;   // 1 asks the card for its last block again
        for (;;) {
            FillRecord(record, &poll, 1);
            if (BusTransact(owner, CmdXmlBlock, unit, slot, record, address, sizeof record) != 0) return Outcome::Failed;
            if (AnswerCrcOk(record)) break;
            if (!AskRepeat(owner, "CRC-Fehler")) return Outcome::Failed;
            poll = 1;
        }
    }
}

}  // namespace

int TransferXmlDocument(ui::Window* owner, int unit, int slot, int write, int section, int number) {
    for (;;) {
        std::memset(g_cardXmlBuffer, 0, sizeof g_cardXmlBuffer);
        size_t length = 0;
        if (section == XsTestFile) {
            // Stands inside the loop, so a restart asks for the file again.
            if (const int r = LoadTestFile(owner, length); r != 0) return r;
            // Without text SendBlocks would leave no answer to collect; an empty file counts as
            // done for a write and as a failure for a read.
            if (length == 0) return write ? 0 : 1;
        } else if (!BuildDocument(owner, unit, slot, write, section, number, length)) {
            return 1;
        }
        BlockRecord record;
        const Outcome sent = SendBlocks(owner, unit, slot, length, record);
        if (sent == Outcome::Restart) continue;
        if (sent == Outcome::Failed) return 1;
        // A write is finished with the answer to its last block; no polls follow.
        if (write) return 0;
        return CollectAnswer(owner, unit, slot, section, number, record) == Outcome::Done ? 0 : 1;
    }
}
