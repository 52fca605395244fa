// The project file writer: the whole store, section by section, in the
// newest revision. The file is built in memory and replaces the old one only
// when all of it was written, so a failed save never costs the user the last
// good file.
#include "model/CardTypeSettings.h"
#include "model/ProjectFileFormat.h"
#include "model/Store.h"
#include "model/typerules/Store.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Desktop.h"

#include <QDateTime>
#include <QSaveFile>
#include <algorithm>

namespace tr = cardtypes::store;

namespace {

using namespace projectfile;

void Append(QByteArray& out, const void* bytes, size_t n) {
    out.append(static_cast<const char*>(bytes), qsizetype(n));
}

template <class R>
void AppendRecord(QByteArray& out, const R& record) {
    Append(out, record.Bytes(), sizeof(R));
}

void AppendU32(QByteArray& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.append(char(v >> (8 * i)));
}

// Every section line but the CAM-info one starts on a new line.
void AppendTag(QByteArray& out, const QByteArray& tag, bool newLineFirst = true) {
    if (newLineFirst) out.append("\r\n");
    out.append(tag);
    out.append("\r\n");
}

QByteArray BufferBytes(size_t n) {
    return QByteArray(reinterpret_cast<const char*>(g_cardXmlBuffer),
                      qsizetype(std::min<size_t>(n, kCardXmlBufferSize)));
}

// The card's configuration table with its head. A card whose table cannot be
// built gets an empty table, so that the section keeps its shape.
QByteArray ConfigTableBlock(int unit, int slot) {
    const CardSectionCodec& codec = ProjectFileCodec(CardSection::ConfigTable);
    if (codec.build) {
        if (codec.build(unit, slot) == 0) return BufferBytes(kTableHeadSize + TableBodyLength(g_cardXmlBuffer));
    } else if (const QByteArray* kept = KeptSection(CardSection::ConfigTable, unit, slot)) {
        return *kept;
    }
    return QByteArray(qsizetype(kTableHeadSize), '\0');
}

QByteArray CardXmlText(int unit, int slot) {
    const CardSectionCodec& codec = ProjectFileCodec(CardSection::Xml);
    if (codec.build) {
        if (codec.build(unit, slot) == 0) return BufferBytes(g_cardXmlLength);
    } else if (const QByteArray* kept = KeptSection(CardSection::Xml, unit, slot)) {
        return *kept;
    }
    return QByteArray();
}

void AppendCard(QByteArray& out, int unit, int slot) {
    const CardRecord& card = Card(unit, slot);
    const int type = card.U8(CardRecord::kCardType);
    const bool streamCard = tr::kOwnsStreamRecord.Has(type);
    // Building the table and the XML text brings some fields of the records
    // into their sent form; built first, the records written hold what the
    // built sections hold, and a load of the file gives them back unchanged.
    const QByteArray table = streamCard ? ConfigTableBlock(unit, slot) : QByteArray();
    const QByteArray text = streamCard && tr::kHasXmlSection.Has(type) ? CardXmlText(unit, slot) : QByteArray();

    AppendTag(out, CardTag(unit, slot, kCardSuffix));
    AppendRecord(out, card);
    if (!streamCard) return;
    const CardStreamRecord& stream = CardStream(unit, slot);
    AppendTag(out, CardTag(unit, slot, kRouterSuffix));
    Append(out, stream.Bytes(), CardStreamRecord::kRouterBlockSize);
    AppendTag(out, CardTag(unit, slot, kTableSuffix));
    out.append(table);
    if (tr::kHasCamInfoSection.Has(type)) {
        AppendTag(out, CardTag(unit, slot, kCamInfoSuffix), false);
        Append(out, stream.At(CardStreamRecord::kCamInfo), kCamInfoSize);
    }
    if (tr::kHasXmlSection.Has(type)) {
        AppendTag(out, CardTag(unit, slot, kXmlSuffix));
        AppendU32(out, uint32_t(text.size()));
        out.append(text);
    }
}

void AppendUnit(QByteArray& out, int unit) {
    AppendTag(out, UnitTag(unit));
    Append(out, g_units[unit].Bytes(), kUnitSectionSize);
    for (int slot = 0; slot < kSlotsPerUnit; ++slot) AppendCard(out, unit, slot);
    AppendTag(out, MultiswitchTag(unit));
    AppendRecord(out, g_units[unit].multiswitch);
    AppendTag(out, kBusControllerTag);
    AppendRecord(out, g_busController);
}

void AppendSegments(QByteArray& out) {
    AppendTag(out, kSegmentNamesTag);
    AppendU32(out, SegmentNames::kNameCount);
    for (int k = 0; k < SegmentNames::kNameCount; ++k) {
        const TextField name = SegmentNames::kNames.Entry(k);
        out.append(qsizetype(kSegmentNameGap), '\0');
        Append(out, g_segmentNames.At(name.offset), name.width);
    }
    AppendTag(out, kSegmentAssignmentTag);
    Append(out, g_segmentAssignment, sizeof g_segmentAssignment);
}

void AppendStoreInformation(QByteArray& out) {
    AppendTag(out, kStoreInfoTag);
    const std::string_view version(kProgramVersionText);
    const size_t digit = version.find_first_of("0123456789");
    out.append("Version: ");
    if (digit != std::string_view::npos) Append(out, version.data() + digit, version.size() - digit);
    out.append("\r\n");
    const QDateTime now = QDateTime::currentDateTime();
    out.append(now.toString(QStringLiteral("'Date: 'dd.MM.yyyy' - 'HH:mm:ss")).toLatin1());
    out.append("\r\n");
}

// An upper bound of the file's size, so that the output buffer is allocated
// once instead of growing section by section. Only stream cards have large
// sections, at most a full transfer buffer each for the table and the XML text.
qsizetype ProjectFileCapacity(int units) {
    constexpr qsizetype kTagLine = 64;   // a section line with its line ends
    constexpr qsizetype kStreamSections =
        CardStreamRecord::kRouterBlockSize + 2 * qsizetype(kCardXmlBufferSize) + kCamInfoSize + 4 + 4 * kTagLine;
    constexpr qsizetype kCard = sizeof(CardRecord) + kTagLine;
    constexpr qsizetype kUnit = kUnitSectionSize + kSlotsPerUnit * kCard + sizeof(MultiswitchData) +
                                sizeof(BusControllerBlock) + 3 * kTagLine;
    constexpr qsizetype kFixed = sizeof(ProjectBlock) + sizeof g_satIfFields + sizeof g_segmentNames +
                                 sizeof g_segmentAssignment + sizeof g_hardwareInfo + 8 * kTagLine + 512;
    qsizetype size = kFixed + units * kUnit;
    for (int unit = 0; unit < units; ++unit)
        for (int slot = 0; slot < kSlotsPerUnit; ++slot)
            if (tr::kOwnsStreamRecord.Has(Card(unit, slot).U8(CardRecord::kCardType))) size += kStreamSections;
    return size;
}

// The file is built in one buffer that lives on between saves: a fresh one of
// several megabytes would have every page faulted in anew, which costs more
// than building the file.
QByteArray BuildProjectFile(const ProjectBlock& block, bool segmentsOn) {
    const int units = std::clamp<int>(block.I32(ProjectBlock::kUnitCount), 0, kMaxUnits);
    static QByteArray out;
    out.resize(0);
    out.reserve(ProjectFileCapacity(units));
    AppendTag(out, kProjectTag, false);
    AppendRecord(out, block);
    for (int unit = 0; unit < units; ++unit) AppendUnit(out, unit);
    AppendTag(out, kSatIfTag);
    Append(out, g_satIfFields, sizeof g_satIfFields);
    if (segmentsOn) AppendSegments(out);
    AppendTag(out, kHardwareTag);
    Append(out, g_hardwareInfo, sizeof g_hardwareInfo);
    AppendStoreInformation(out);
    return out;
}

// A file that holds the LAN login password is for its owner only; any other
// keeps the mode of the file it replaces, and a new one follows the umask.
bool SaveFileAtomically(const QString& path, const QByteArray& bytes, bool ownerOnly) {
    if (path.isEmpty()) return false;
    QSaveFile f(path);
    // Unbuffered, so a write the disk cuts short fails here: a buffered one
    // would only fail in commit's flush, which QSaveFile does not report.
    if (f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
        (!ownerOnly || f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) &&
        f.write(bytes) == bytes.size() && f.commit())
        return true;
    f.cancelWriting();
    return false;
}

}  // namespace

int WriteProjectFile(ui::Window* owner) {
    ProjectFileHooks& hooks = projectFileHooks();
    const bool reverted = hooks.revertReplacements && hooks.revertReplacements();

    // The store takes the new revision, save tick and segment count only once
    // the file holds them.
    ProjectBlock block = g_project;
    block.SetU8(ProjectBlock::kRevision, kProjectFileRevision);
    block.SetU32(ProjectBlock::kSaveTickCount, sys::GetTickCount());
    const bool holdsPassword = block.I32(ProjectBlock::kStoreLoginPassword) == 1;
    if (!holdsPassword) block.Fill(ProjectBlock::kLoginPassword.offset, ProjectBlock::kLoginPassword.width, 0);
    const bool segmentsOn = (g_extendedFunctions & kExtNetworkSegments) != 0;
    const QByteArray bytes = BuildProjectFile(block, segmentsOn);

    if (reverted && hooks.reapplyReplacements) hooks.reapplyReplacements();

    if (!SaveFileAtomically(g_projectPath, bytes, holdsPassword)) {
        ui::MessageBox(owner, g_projectPath + QStringLiteral("\n\nMöglicherweise ist die Datei schreibgeschützt!"),
                       QStringLiteral("Die Projektdatei kann nicht gesichert werden!"),
                       ui::MB_OK | ui::MB_ICONWARNING);
        return 0;
    }
    g_project.SetU8(ProjectBlock::kRevision, kProjectFileRevision);
    g_project.SetU32(ProjectBlock::kSaveTickCount, block.U32(ProjectBlock::kSaveTickCount));
    if (segmentsOn) g_segmentNames.SetU32(SegmentNames::kCount, SegmentNames::kNameCount);
    return 1;
}
