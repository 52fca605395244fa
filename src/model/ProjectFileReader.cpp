// The project file reader. Every section is found by searching its tag
// forward, so sections of unexpected length and missing optional sections do
// no harm; older revisions are converted on the way. The project block is
// checked before anything of the open project is touched, and every length
// the file announces is held to the buffer that receives it.
#include "model/CardTypeSettings.h"
#include "model/ProjectFileFormat.h"
#include "model/SectionFile.h"
#include "model/DeviceSlots.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/typerules/Store.h"
#include "platform/ui/Desktop.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace tr = cardtypes::store;

namespace {

using namespace projectfile;

const char kFileErrorCaption[] = "Dateifehler!";

void ShowFileError(ui::Window* owner, const QString& text) {
    ui::MessageBox(owner, text, QString::fromUtf8(kFileErrorCaption), ui::MB_OK | ui::MB_ICONWARNING);
}

// --- Version check ------------------------------------------------------------------

// One number of a version as the file has it. A number of more digits than
// can be compared without overflow is kept as its text only.
struct VersionNumber {
    long long value = 0;
    bool comparable = true;
    std::string text;   // sign and digits, leading zeros dropped
};

struct VersionText {
    VersionNumber major;
    VersionNumber minor;
    std::string suffix;   // up to four characters, empty for none
};

constexpr size_t kMaxVersionSuffix = 4;
// major * 100 + minor stays far inside a long long for numbers up to this.
constexpr long long kLargestComparable = 1'000'000'000'000'000LL;

void SkipBlanks(std::string_view& s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
}

bool TakeNumber(std::string_view& s, VersionNumber& n) {
    SkipBlanks(s);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n.value);
    if (ec == std::errc::invalid_argument) return false;
    n.comparable = ec == std::errc() && n.value <= kLargestComparable && n.value >= -kLargestComparable;
    if (!n.comparable) n.value = 0;
    std::string_view digits = s.substr(0, size_t(end - s.data()));
    s.remove_prefix(digits.size());
    n.text.clear();
    if (digits.front() == '-') {
        n.text = "-";
        digits.remove_prefix(1);
    }
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    n.text.append(digits);
    return true;
}

// "<prefix> <major>.<minor><suffix>", the suffix only when asked for.
bool ParseVersion(std::string_view s, std::string_view prefix, bool withSuffix, VersionText& v) {
    if (s.substr(0, prefix.size()) != prefix) return false;
    s.remove_prefix(prefix.size());
    if (!TakeNumber(s, v.major) || s.empty() || s.front() != '.') return false;
    s.remove_prefix(1);
    if (!TakeNumber(s, v.minor)) return false;
    if (withSuffix) {
        SkipBlanks(s);
        size_t n = 0;
        while (n < s.size() && n < kMaxVersionSuffix && s[n] != ' ' && s[n] != '\t') ++n;
        v.suffix.assign(s.substr(0, n));
    }
    return true;
}

// A version too large to compare counts as newer, so that the user decides.
bool IsNewer(const VersionText& file, const VersionText& program) {
    if (!file.major.comparable || !file.minor.comparable) return true;
    const long long f = file.major.value * 100 + file.minor.value;
    const long long p = program.major.value * 100 + program.minor.value;
    auto first = [](const std::string& suffix) { return suffix.empty() ? 0 : static_cast<unsigned char>(suffix[0]); };
    return f > p || (f == p && first(file.suffix) > first(program.suffix));
}

// false when the file was written by a newer program and the user declines it.
bool AcceptFileVersion(SectionFile& f, ui::Window* owner) {
    f.Seek(0);
    if (!FindDataSection(f, kStoreInfoTag)) return true;
    VersionText program;
    ParseVersion(kProgramVersionText, "Version", true, program);

    QByteArray line = f.ReadLine(499);
    const bool withSuffix = line.size() > 15;
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    VersionText file;
    if (!ParseVersion(std::string_view(line.constData(), size_t(line.size())), "Version:", withSuffix, file) ||
        !IsNewer(file, program))
        return true;

    const QString suffix = QString::fromLatin1(file.suffix.data(), qsizetype(file.suffix.size()));
    const QString text =
        QStringLiteral("Die ausgewählte Konfigurationdatei ist mit einer neueren Version\n"
                       "der ORNIX-Programmiersoftware (Ver. %1.%2%3) gespeichert worden!\n\n"
                       "Achtung, es können Konfigurationsparameter verloren gehen!\n\n"
                       "Konfigurationdatei trotzdem laden?")
            .arg(QString::fromStdString(file.major.text))
            .arg(QString::fromStdString(file.minor.text), 2, QLatin1Char('0'))
            .arg(suffix);
    return ui::MessageBox(owner, text, QStringLiteral("Versionskonflikt!"), ui::MB_YESNO | ui::MB_ICONQUESTION) ==
           ui::IDYES;
}

// --- The project block -------------------------------------------------------------------

// The revision byte counts as signed: 128..255 are older than everything.
int RevisionOf(const ProjectBlock& block) { return static_cast<int8_t>(block.U8(ProjectBlock::kRevision)); }

bool IsReadableRevision(int revision) { return revision == 53 || revision >= 64; }

// Revision 53 had a network name of 31 characters, so everything from the
// modem port on stood 20 bytes earlier, and it knew only ten units.
void ConvertRevision53Block(ProjectBlock& block) {
    constexpr size_t kOldTail = 227, kTailSize = 63;
    constexpr size_t kGrowth = ProjectBlock::kModemComPort - kOldTail;
    std::memmove(block.At(ProjectBlock::kModemComPort), block.At(kOldTail), kTailSize);
    block.Fill(kOldTail, kGrowth, 0);
    for (int unit = 10; unit < kMaxUnits; ++unit) block.SetBusAddress(unit, kUnaddressedUnit);
    constexpr size_t kPlanningWidth = ProjectBlock::kPlanningRect + 4;
    block.SetI16(kPlanningWidth, int16_t(block.I16(kPlanningWidth) + 16));
}

// Reads and checks the project block; false when the file is not one this
// program can load.
bool ReadProjectBlock(SectionFile& f, ProjectBlock& block) {
    f.Seek(0);
    block.Clear();
    if (!FindDataSection(f, kProjectTag) || f.Read(block.Bytes(), sizeof block) != qint64(sizeof block)) return false;
    const int revision = RevisionOf(block);
    if (!IsReadableRevision(revision)) return false;
    if (revision == 53) ConvertRevision53Block(block);
    const int32_t units = block.I32(ProjectBlock::kUnitCount);
    return units >= 0 && units <= kMaxUnits && block.U8(ProjectBlock::kSatIfFieldCount) <= kMaxSatIfFields;
}

template <class T, size_t N>
void ClearAll(T (&records)[N]) {
    std::memset(static_cast<void*>(records), 0, sizeof(records));
}

void ResetBusController(BusControllerBlock& block) {
    block.Clear();
    block.SetU8(BusControllerBlock::kControllerGeneration, 1);
}

// What the file does not hold must not come from the project that was open before.
void ClearStoreForLoad(const ProjectBlock& block) {
    g_programNameWarningShown = 0;
    ClearAll(g_units);
    // The switchings' marks go with the store they were applied to; the
    // tick applies the reported ones to the loaded project.
    ClearAll(g_unitStatus);
    g_replacementsApplied = 0;
    ClearAll(g_hardwareInfo);
    ClearAll(g_outputChannels);
    ClearCardStreams();
    g_segmentNames.Clear();
    ClearAll(g_segmentAssignment);
    ResetBusController(g_busController);
    ClearAll(g_satIfFields);
    ForgetKeptSections();
    g_project = block;
}

// --- Sections of the units -----------------------------------------------------------

class ProjectReader {
public:
    ProjectReader(SectionFile& f, int revision) : f_(f), revision_(revision) {}

    void ReadUnits(int unitCount);
    void ReadTrailingSections();
    bool SkippedSections() const { return skipped_; }
    // Units (0-based) with a section missing, short or skipped; empty when
    // every unit was loaded whole.
    const std::vector<int>& IncompleteUnits() const { return incompleteUnits_; }
    // The tags of the sections after the units that the file's revision
    // always wrote but that are missing or cut.
    const QStringList& MissingSections() const { return missingSections_; }
    bool Complete() const { return incompleteUnits_.empty() && missingSections_.isEmpty() && !skipped_; }

private:
    size_t UnitSectionSize() const {
        if (revision_ == 53) return 520;
        return revision_ >= 85 ? kUnitSectionSize : 456;
    }
    // How far an old, shorter card record is read beyond its end.
    int64_t CardOverread() const {
        if (revision_ == 53) return 900;
        return revision_ >= 64 && revision_ <= 70 ? 1200 : 0;
    }
    // Reads n bytes; a file that ends before the needed ones is cut.
    void ReadOrMarkCut(void* dst, int64_t n, int64_t needed);
    void MarkIncomplete() { unitIncomplete_ = true; }
    // The card sections behind a card record came with the revision this
    // program writes; an older file may lack them without harm.
    bool CardSectionsRequired() const { return revision_ >= kProjectFileRevision; }
    void ReadUnit(int unit);
    bool FindUnitBusController(int unit);
    // Reads a section after the units whole, or names it as missing.
    void ReadTrailingSection(const char* tag, void* dst, int64_t n);
    void ReadCard(int unit, int slot);
    void ReadConfigTable(int unit, int slot, int type);
    void ReadCardXml(int unit, int slot, int type);
    void ConvertOldCardLayout(CardRecord& card);
    bool ReadBusController();
    void ReadSegments();
    // Reads n bytes of a length-checked section into the transfer buffer.
    QByteArray ReadIntoBuffer(size_t at, size_t n);
    bool Fits(size_t n, size_t capacity) const {
        return n <= capacity && qint64(n) <= f_.Size() - f_.Pos();
    }
    // A length the buffer could hold but the file does not reach means a cut
    // file, a larger one a skipped section; either way the unit lacks it.
    void MarkSkippedOrCut(size_t n, size_t capacity) {
        if (n > capacity) skipped_ = true;
        MarkIncomplete();
    }

    SectionFile& f_;
    const int revision_;
    int unitCount_ = 0;
    bool skipped_ = false;
    // A section of the current unit is missing, short or skipped.
    bool unitIncomplete_ = false;
    std::vector<int> incompleteUnits_;
    QStringList missingSections_;
};

void ProjectReader::ReadUnits(int unitCount) {
    f_.Seek(0);
    unitCount_ = unitCount;
    for (int unit = 0; unit < unitCount; ++unit) {
        unitIncomplete_ = false;
        ReadUnit(unit);
        if (unitIncomplete_) incompleteUnits_.push_back(unit);
    }
}

void ProjectReader::ReadOrMarkCut(void* dst, int64_t n, int64_t needed) {
    if (f_.Read(dst, n) < needed) MarkIncomplete();
}

void ProjectReader::ReadUnit(int unit) {
    const QByteArray tag = UnitTag(unit);
    const auto unitSize = int64_t(UnitSectionSize());
    if (FindSection(f_, std::string_view(tag.constData(), size_t(tag.size())), 1, 1))
        ReadOrMarkCut(g_units[unit].Bytes(), unitSize, unitSize);
    else
        MarkIncomplete();
    for (int slot = 0; slot < kSlotsPerUnit; ++slot) ReadCard(unit, slot);
    constexpr auto kMultiswitchSize = int64_t(sizeof(MultiswitchData));
    if (FindDataSection(f_, MultiswitchTag(unit)))
        ReadOrMarkCut(g_units[unit].multiswitch.Bytes(), kMultiswitchSize, kMultiswitchSize);
    else
        MarkIncomplete();
    // Every unit carries the same block; the last copy stays.
    if (revision_ >= 54 && !(FindUnitBusController(unit) && ReadBusController())) MarkIncomplete();
}

// The block has no unit number in its tag: one found only behind the next
// unit's section belongs to that unit, which would then be read from behind it.
bool ProjectReader::FindUnitBusController(int unit) {
    const int64_t start = f_.Pos();
    int64_t nextUnit = -1;
    if (unit + 1 < unitCount_ && FindDataSection(f_, UnitTag(unit + 1))) {
        nextUnit = f_.Pos();
        f_.Seek(start);
    }
    if (!FindDataSection(f_, kBusControllerTag)) return false;
    if (nextUnit < 0 || f_.Pos() < nextUnit) return true;
    f_.Seek(start);
    return false;
}

void ProjectReader::ReadCard(int unit, int slot) {
    CardRecord& card = Card(unit, slot);
    // Every unit holds eight card sections: one not found (a damaged tag, or
    // a file that ends early) leaves its record cleared and the unit incomplete.
    if (!FindDataSection(f_, CardTag(unit, slot, kCardSuffix))) {
        card.Clear();
        MarkIncomplete();
        return;
    }
    constexpr auto kRecordSize = int64_t(sizeof(CardRecord));
    ReadOrMarkCut(card.Bytes(), kRecordSize, kRecordSize - CardOverread());
    const int type = card.U8(CardRecord::kCardType);

    if (tr::kOwnsStreamRecord.Has(type)) {
        g_showIdsHex = 1;
        CardStreamRecord& stream = CardStream(unit, slot);
        const bool required = CardSectionsRequired();
        if (FindDataSection(f_, CardTag(unit, slot, kRouterSuffix))) {
            const int64_t start = f_.Pos();
            constexpr auto kRouterSize = int64_t(CardStreamRecord::kRouterBlockSize);
            if (f_.Read(stream.Span(0, kRouterSize), kRouterSize) < kRouterSize && required) MarkIncomplete();
            f_.Seek(start);
        } else if (required) {
            MarkIncomplete();
        }
        if (FindDataSection(f_, CardTag(unit, slot, kTableSuffix)))
            ReadConfigTable(unit, slot, type);
        else if (required)
            MarkIncomplete();
        if (tr::kHasCamInfoSection.Has(type)) {
            constexpr auto kCamSize = int64_t(kCamInfoSize);
            const bool whole = FindDataSection(f_, CardTag(unit, slot, kCamInfoSuffix)) &&
                               f_.Read(stream.Span(CardStreamRecord::kCamInfo, kCamSize), kCamSize) == kCamSize;
            if (!whole && required) MarkIncomplete();
        }
    }
    if (tr::kHasXmlSection.Has(type)) ReadCardXml(unit, slot, type);
    ConvertOldCardLayout(card);
}

QByteArray ProjectReader::ReadIntoBuffer(size_t at, size_t n) {
    f_.Read(g_cardXmlBuffer + at, qint64(n));
    return QByteArray(reinterpret_cast<const char*>(g_cardXmlBuffer), qsizetype(at + n));
}

void ProjectReader::ReadConfigTable(int unit, int slot, int type) {
    std::memset(g_cardXmlBuffer, 0, sizeof g_cardXmlBuffer);
    g_configTableLength = 0;
    if (!Fits(kTableHeadSize, kCardXmlBufferSize)) {
        MarkSkippedOrCut(kTableHeadSize, kCardXmlBufferSize);
        return;
    }
    f_.Read(g_cardXmlBuffer, kTableHeadSize);
    const size_t n = TableBodyLength(g_cardXmlBuffer);
    if (!Fits(n, kCardXmlBufferSize - kTableHeadSize)) {
        std::memset(g_cardXmlBuffer, 0, kTableHeadSize);
        MarkSkippedOrCut(n, kCardXmlBufferSize - kTableHeadSize);
        return;
    }
    KeepSection(CardSection::ConfigTable, unit, slot, type, ReadIntoBuffer(kTableHeadSize, n));
    g_configTableLength = int(kTableHeadSize + n);
    if (const CardSectionCodec& codec = ProjectFileCodec(CardSection::ConfigTable); codec.parse)
        codec.parse(unit, slot);
}

void ProjectReader::ReadCardXml(int unit, int slot, int type) {
    std::memset(g_cardXmlBuffer, 0, sizeof g_cardXmlBuffer);
    g_cardXmlLength = 0;
    if (!FindDataSection(f_, CardTag(unit, slot, kXmlSuffix))) {
        if (CardSectionsRequired()) MarkIncomplete();
        return;
    }
    uint8_t length[4] = {};
    if (!Fits(sizeof length, sizeof length)) {
        MarkSkippedOrCut(sizeof length, sizeof length);
        return;
    }
    f_.Read(length, sizeof length);
    const uint32_t n = uint32_t(length[0]) | (uint32_t(length[1]) << 8) | (uint32_t(length[2]) << 16) |
                       (uint32_t(length[3]) << 24);
    if (!Fits(n, kCardXmlBufferSize)) {
        MarkSkippedOrCut(n, kCardXmlBufferSize);
        return;
    }
    g_cardXmlLength = n;
    KeepSection(CardSection::Xml, unit, slot, type, ReadIntoBuffer(0, n));
    if (const CardSectionCodec& codec = ProjectFileCodec(CardSection::Xml); codec.parse) codec.parse(unit, slot);
}

// Older card layouts were shorter: the record read ran into what follows it,
// so after moving channel B into place the position goes back by the surplus.
void ProjectReader::ConvertOldCardLayout(CardRecord& card) {
    uint8_t* b = card.Bytes();
    if (revision_ == 53) {
        std::memmove(b + 806, b + 257, 471);
        card.Fill(257, 319, 0);
        card.Fill(1054, 334, 0);
        f_.Seek(f_.Pos() - 900);
    } else if (revision_ >= 64 && revision_ <= 70) {
        uint8_t channelB[452];
        std::memcpy(channelB, b + 489, sizeof channelB);
        std::memcpy(b + 806, channelB, 235);
        std::memcpy(b + 1042, channelB + 235, 217);
        card.Fill(554, 252, 0);
        card.Fill(1364, 252, 0);
        f_.Seek(f_.Pos() - 1200);
    }
}

// False when the file ends inside the block; what it still holds is taken.
bool ProjectReader::ReadBusController() {
    BusControllerBlock block;
    ResetBusController(block);
    const int64_t start = f_.Pos();
    int64_t size = int64_t(sizeof block);
    if (revision_ <= 66) {
        size = 71;
    } else if (revision_ <= 70) {
        size = 366;
    } else if (revision_ <= 72) {
        // The block was 350 bytes long then; what follows it belongs to the next section.
        size = 350;
    }
    const bool whole = f_.Read(block.Bytes(), size) == size;
    if (revision_ >= 67 && revision_ <= 70) block.Fill(214, 358 - 214, 0);
    if (revision_ >= 71 && revision_ <= 72) f_.Seek(start + size);
    g_busController = block;
    return whole;
}

void ProjectReader::ReadTrailingSections() {
    f_.Seek(f_.Pos() - 1000);
    if (revision_ >= 69) {
        ReadTrailingSection(kSatIfTag, g_satIfFields, sizeof g_satIfFields);
        // Written only while the segments are on: a file without them is whole.
        if (FindDataSection(f_, kSegmentNamesTag)) ReadSegments();
    }
    if (revision_ >= 85) {
        f_.Seek(f_.Pos() - 2000);
        ReadTrailingSection(kHardwareTag, g_hardwareInfo, sizeof g_hardwareInfo);
    }
}

void ProjectReader::ReadTrailingSection(const char* tag, void* dst, int64_t n) {
    if (!FindDataSection(f_, tag) || f_.Read(dst, n) < n) missingSections_ << QString::fromLatin1(tag);
}

void ProjectReader::ReadSegments() {
    g_extendedFunctions |= kExtNetworkSegments;
    uint8_t count[4] = {};
    f_.Read(count, sizeof count);
    const uint32_t n =
        uint32_t(count[0]) | (uint32_t(count[1]) << 8) | (uint32_t(count[2]) << 16) | (uint32_t(count[3]) << 24);
    if (n > uint32_t(SegmentNames::kNameCount)) {
        skipped_ = true;
    } else {
        g_segmentNames.SetU32(SegmentNames::kCount, n);
        for (int k = 0; k < int(n); ++k) {
            const TextField name = SegmentNames::kNames.Entry(k);
            f_.Seek(f_.Pos() + qint64(kSegmentNameGap));
            f_.Read(g_segmentNames.At(name.offset), name.width);
        }
    }
    f_.Seek(f_.Pos() - 100);
    if (FindDataSection(f_, kSegmentAssignmentTag)) f_.Read(g_segmentAssignment, sizeof g_segmentAssignment);
}

// --- After loading -----------------------------------------------------------------

void TakeTvNorm() {
    const std::string_view norm = g_project.Ansi(ProjectBlock::kTvNormName);
    if (norm.empty()) return;
    std::memset(g_tvNormName, 0, sizeof g_tvNormName);
    std::memcpy(g_tvNormName, norm.data(), std::min(norm.size(), sizeof g_tvNormName - 1));
    LoadTvNorm(0);
}

void TakeLoginFields(int revision) {
    constexpr TextField user = ProjectBlock::kLoginUser, password = ProjectBlock::kLoginPassword;
    if (revision == 83) {
        g_project.Fill(user.offset, user.width, 0);
        g_project.Fill(password.offset, password.width, 0);
    }
    if (g_project.I32(ProjectBlock::kStoreLoginPassword) > 1) g_project.SetI32(ProjectBlock::kStoreLoginPassword, 0);
    // A password the user did not ask to keep never stays in the store.
    if (g_project.I32(ProjectBlock::kStoreLoginPassword) != 1) g_project.Fill(password.offset, password.width, 0);
}

// Older files used English placeholders.
void RepairPlaceholders(int unitCount) {
    for (int unit = 0; unit < unitCount; ++unit) {
        for (SatInputEntry& input : g_units[unit].header.satInputs)
            if (input.Ansi(SatInputEntry::kSatelliteName) == "open")
                input.SetAnsi(SatInputEntry::kSatelliteName, "unbelegt");
        for (CardRecord& card : g_units[unit].cards)
            for (TextField label : {CardRecord::kOutputChannel, CardRecord::kOutputChannelB})
                if (card.Ansi(label) == "free") card.SetAnsi(label, "frei");
    }
}

void TakePlanningUnit() {
    const uint8_t planning = g_project.U8(ProjectBlock::kPlanningUnit);
    const int unit = planning & 0x7F;
    g_currentUnit = (planning & 0x80) && unit < kMaxUnits ? unit : 0;
}

QString IncompleteFileText(const std::vector<int>& units, const QStringList& missingSections) {
    QStringList lines;
    if (!units.empty()) {
        QStringList numbers;
        for (int unit : units) numbers << QString::number(unit + 1);
        lines << QStringLiteral("Folgende Einheiten konnten nicht vollständig geladen werden: %1")
                     .arg(numbers.join(QStringLiteral(", ")));
    }
    if (!missingSections.isEmpty())
        lines << QStringLiteral("Fehlende Abschnitte: %1").arg(missingSections.join(QStringLiteral(", ")));
    return QStringLiteral("Die Projektdatei ist unvollständig!\n\n") + lines.join(QLatin1Char('\n'));
}

void UpdateInterfacePane() {
    if (const auto& update = projectFileHooks().updateInterfacePane) update();
}

}  // namespace

bool ProjectNeedsCardSync() {
    const int units = std::clamp<int>(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits);
    for (int unit = 0; unit < units; ++unit) {
        const int kind = g_units[unit].header.U8(UnitHeader::kDeviceType);
        if (kind == kDeviceExternal) continue;
        for (int slot = 0; slot < SlotsOfDeviceType(kind); ++slot) {
            const CardRecord& card = Card(unit, slot);
            if (tr::kReadsParametersAfterLoad.Has(card.U8(CardRecord::kCardType)) &&
                card.U8(CardRecord::kParamsStored) != 1)
                return true;
        }
    }
    return false;
}

int ReadProjectFile(ui::Window* owner) {
    SectionFile f;
    if (!f.Open(g_projectPath)) {
        ShowFileError(owner, QStringLiteral("Projektdatei kann nicht geöffnet werden!\n\n\"%1\"").arg(g_projectPath));
        UpdateInterfacePane();
        return 0;
    }
    if (f.GetByte() != '[') {
        ShowFileError(owner, QStringLiteral("Der Konfigurationsdatei ist mit dieser \n\nSoftwareversion nicht kompatibel!"));
        return 0;
    }
    if (!AcceptFileVersion(f, owner)) return 0;

    ProjectBlock block;
    if (!ReadProjectBlock(f, block)) {
        ShowFileError(owner, QStringLiteral("Die Konfigurationsdatei ist mit dieser \n\nSoftwareversion nicht kompatibel!"));
        return 0;
    }
    const int revision = RevisionOf(block);
    const int unitCount = block.I32(ProjectBlock::kUnitCount);
    ClearStoreForLoad(block);

    // A converted project is saved in the current format under the current extension.
    if (revision == 53) g_projectPath = WithExtension(g_projectPath, "m16");
    SetKeptSectionsOwner(g_projectPath);
    TakeTvNorm();
    TakeLoginFields(revision);

    ProjectReader reader(f, revision);
    reader.ReadUnits(unitCount);
    reader.ReadTrailingSections();
    f.Close();
    g_projectModified = 0;
    // A project loaded only in part is no copy of its file: "Speichern" asks
    // for a name instead of writing the part over the whole.
    g_projectUntitled = reader.Complete() ? 0 : 1;

    RepairPlaceholders(unitCount);
    ClearAll(g_unitStatus);
    // One warning: the units explain their skipped sections as well.
    if (!reader.IncompleteUnits().empty() || !reader.MissingSections().isEmpty())
        ShowFileError(owner, IncompleteFileText(reader.IncompleteUnits(), reader.MissingSections()));
    else if (reader.SkippedSections())
        ShowFileError(owner, QStringLiteral("Die Projektdatei enthält Abschnitte mit ungültiger Länge.\n\n"
                                            "Diese Abschnitte wurden nicht geladen!"));

    TakePlanningUnit();
    if (unitCount > 0) g_unitConfigPending = 1;
    if (const auto& loaded = projectFileHooks().projectLoaded) loaded(ProjectNeedsCardSync());
    UpdateInterfacePane();
    return 1;
}

bool ProjectFileMayHoldPassword(const QByteArray& data) {
    SectionFile f(data);
    ProjectBlock block;
    if (!ReadProjectBlock(f, block)) return true;
    const uint8_t* password = block.At(ProjectBlock::kLoginPassword.offset);
    return block.I32(ProjectBlock::kStoreLoginPassword) == 1 ||
           std::any_of(password, password + ProjectBlock::kLoginPassword.width, [](uint8_t b) { return b != 0; });
}

void KeepImportedProjectPrivate(const QString& path) {
    QByteArray data;
    const FileRead read = ReadWholeFile(path, kMaxSectionFileBytes, data);
    if (read == FileRead::CannotOpen && !QFileInfo::exists(path)) return;
    if (read != FileRead::Ok || ProjectFileMayHoldPassword(data))
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

int OpenProjectFile(const QString& path, ui::Window* owner) {
    const QString previous = g_projectPath;
    g_projectPath = QFileInfo(path).absoluteFilePath();
    if (ReadProjectFile(owner)) return 1;
    g_projectPath = previous;
    return 0;
}
