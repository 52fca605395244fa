/*
 * Saves the filter lists and the operator lock values of a card record to an MTP file and loads
 * them back. A file is a row of text tags, each followed by binary data, and BuildMtpFile and
 * ParseMtpFile must agree on every tag and byte. SaveMtpFile and LoadMtpFile put the file dialog
 * and the messages around them and share the path last chosen. Loading changes the record section
 * by section, so an incomplete file can still leave some of its values there.
 */
#include "cards/tsproc/MtpFile.h"

#include <algorithm>
#include <string_view>

#include "cards/tsproc/MtpLists.h"
#include "model/CardTypeSettings.h"
#include "model/SectionFile.h"
#include "model/Store.h"
#include "platform/sys/ProgramDir.h"
#include "platform/ui/Desktop.h"

namespace mtp {

// Takes the new path as soon as the dialog is confirmed, so it stays the next suggestion even if
// the file then cannot be read or written.
QString g_mtpFilePath;

namespace {

// Read with the same index as kAllLists, so both must keep the same order and length; a swap would
// put values into the wrong list.
constexpr const char* kTags[] = {"[SID_F_Nutz]", "[PID_F_Nutz]", "[PID_F_Barker]", "[PID_RM_Barker]", "[CA_SYSTEM_ID]"};
constexpr uint8_t kHeaderMark = 0x55;

// Low byte first, whatever the machine: 0x1234 is written as 34 12, which is how the parser puts
// it together.
void PutWord(QByteArray& b, uint16_t v) {
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

const QString kFilter = QStringLiteral("MTP-Konfiguration (*.mtp)|*.mtp||");

ui::FileDialogRequest Request(bool save) {
    ui::FileDialogRequest rq;
    rq.save = save;
    rq.filter = kFilter;
    rq.defaultExt = QStringLiteral("mtp");
    if (g_mtpFilePath.isEmpty()) {
        rq.initialDir = sys::ProgramDir();
        rq.fileName = QStringLiteral("*.mtp");
    } else {
        rq.fileName = g_mtpFilePath;
    }
    return rq;
}

}  // namespace

QByteArray BuildMtpFile(const CardRecord& r) {
    QByteArray b("[MTP_Header]\r\n");
    b.append(char(kHeaderMark));
    for (size_t i = 0; i < std::size(kAllLists); ++i) {
        b.append("\r\n");
        b.append(kTags[i]);
        b.append("\r\n");
        const ListSpec& l = kAllLists[i];
        const std::vector<uint16_t> v = Values(r, l);
        // Counts entries, not words: six values of a pair list are written as 3, followed by all
        // six words.
        PutWord(b, uint16_t(v.size() / (l.pairs ? 2 : 1)));
        for (uint16_t w : v) PutWord(b, w);
    }
    b.append("\r\n[OP_ID]\r\n");
    // Five bytes in all, one for the mode and two for each id; the parser reads exactly this
    // block.
    b.append(char(r.U8(CardRecord::kLockMode)));
    PutWord(b, r.U16(CardRecord::kLockTsId));
    PutWord(b, r.U16(CardRecord::kLockOnId));
    b.append("\r\n[END]");
    return b;
}

LoadResult ParseMtpFile(const QByteArray& data, CardRecord& r, bool opIdProcessing) {
    SectionFile f(data);
    // Tested before anything is written, so a foreign file leaves the record untouched.
    if (!FindSection(f, "[MTP_Header]", 0, 1)) return LoadResult::NotMtpFile;
    bool complete = true;
    auto word = [&f](uint16_t& v) {
        uint8_t b[2];
        if (f.Read(b, 2) != 2) return false;
        v = uint16_t(b[0] | b[1] << 8);
        return true;
    };
    for (size_t i = 0; i < std::size(kAllLists); ++i) {
        // A missing section leaves its list as it was and does not by itself make the file
        // incomplete.
        if (!FindSection(f, kTags[i], 0, 1)) continue;
        const ListSpec& l = kAllLists[i];
        uint16_t count = 0;
        if (!word(count)) {
            complete = false;
            continue;
        }
        const int per = l.pairs ? 2 : 1;
        const int64_t start = f.Pos();
        std::vector<uint16_t> values;
        bool whole = true;
        for (int k = 0; k < count * per && whole; ++k) {
            uint16_t v = 0;
            whole = word(v);
            // Entries beyond the list's capacity are read but dropped, so the position still moves
            // past them. With a capacity of 10 pairs and a count of 12, 24 words are read and 20
            // kept.
            if (whole && k < l.capacity * per) values.push_back(v);
        }
        if (!whole) {
            // Cut short: the list stays, the next tag is searched from its entries on.
            complete = false;
            f.Seek(start);
            continue;
        }
        // The list is replaced only once all its words are in, never by a part of them.
        SetValues(r, l, values);
    }
    // With the processing switched off the section is passed over, the lock values stay and the
    // result can still be Loaded.
    if (opIdProcessing && FindSection(f, "[OP_ID]", 0, 1)) {
        uint8_t b[5];
        if (f.Read(b, 5) == 5) {
            r.SetU8(CardRecord::kLockMode, b[0]);
            r.SetU16(CardRecord::kLockTsId, uint16_t(b[1] | b[2] << 8));
            r.SetU16(CardRecord::kLockOnId, uint16_t(b[3] | b[4] << 8));
        } else {
            complete = false;
        }
    }
    // "[END]" closes every file the program writes: a file cut between two
    // sections lacks it, and the sections not read keep their lists.
    if (!FindSection(f, "[END]", 0, 0)) complete = false;
    return complete ? LoadResult::Loaded : LoadResult::Incomplete;
}

void SaveMtpFile(ui::Window* owner, const CardRecord& r) {
    ui::FileDialogRequest rq = Request(true);
    if (!ui::desktop().FileDialog(owner, rq)) return;
    g_mtpFilePath = rq.fileName;
    // Written through a temporary file: a failed write keeps the old file and says so.
    if (!SaveSettingsFile(g_mtpFilePath, BuildMtpFile(r), QString(), owner)) return;
    ui::MessageBox(owner, QStringLiteral("MTP-Konfiguration erfolgreich gespeichert!"), QStringLiteral("Information"),
                   ui::MB_OK | ui::MB_ICONINFORMATION);
}

bool LoadMtpFile(ui::Window* owner, CardRecord& r) {
    ui::FileDialogRequest rq = Request(false);
    if (!ui::desktop().FileDialog(owner, rq)) return false;
    g_mtpFilePath = rq.fileName;
    QByteArray data;
    if (!ReadChosenFile(owner, g_mtpFilePath, data)) return false;
    // Writes straight into the caller's record; from here on only the NotMtpFile result means that
    // nothing changed.
    const LoadResult result = ParseMtpFile(data, r, (g_extendedFunctions & kExtOpIdProcessing) != 0);
    if (result == LoadResult::NotMtpFile) {
        ui::MessageBox(owner, QStringLiteral("Keine gültige MTP-Konfigurationdatei!"), QStringLiteral("Information"),
                       ui::MB_OK | ui::MB_ICONERROR);
        return false;
    }
    // An incomplete file warns but still returns true, because the record may already hold new
    // values that the caller has to show.
    if (result == LoadResult::Incomplete)
        ui::MessageBox(owner,
                       QStringLiteral("Die MTP-Konfigurationsdatei ist unvollständig!\n\nNicht alle Einstellungen wurden geladen!"),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    else
        ui::MessageBox(owner, QStringLiteral("MTP-Konfiguration erfolgreich geladen!"), QStringLiteral("Information"),
                       ui::MB_OK | ui::MB_ICONINFORMATION);
    return true;
}

}  // namespace mtp
