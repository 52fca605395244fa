/*
 * Puts the global project store into a known state, runs loads and saves through it, and builds
 * the bytes a save should produce without using the writer. FillSampleProject changes the g_
 * records in place, and SavedBlock, AppendTrailer and SampleFile read those same records, so the
 * store must be filled before an expected file is built. The save tick links the two sides: the
 * fixture's clock starts with it and SavedBlock stamps it into the expected block. A saved file
 * ends with a date line that the expected bytes lack, so WithoutDateLine has to trim it before
 * comparing.
 */
#pragma once
// Fixture of the project-file tests: a clean store, hooks and codecs, a
// temporary program directory, a scripted desktop and a virtual clock; and a
// sample project that uses every kind of section.
#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "harness/VirtualClock.h"
#include "model/CardTypeSettings.h"
#include "model/PcSettings.h"
#include "model/ProjectFile.h"
#include "model/ProjectFileFormat.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "ProjectFileBuilder.h"

#include <QHash>
#include <cstring>
#include <gtest/gtest.h>

namespace test {

inline constexpr uint32_t kSaveTick = 0x12345678;

// A fingerprint of every record a project load may touch.
inline size_t StoreFingerprint() {
    auto h = [](const void* p, size_t n) { return qHash(QByteArrayView(static_cast<const char*>(p), qsizetype(n))); };
    // Each block's hash is shifted by a different amount, so two blocks with equal hashes do not
    // cancel out under XOR and swapped contents still change the result.
    return h(&g_project, sizeof g_project) ^ (h(g_units, sizeof g_units) << 1) ^
           (h(g_cardStreams, sizeof g_cardStreams) << 2) ^ (h(&g_busController, sizeof g_busController) << 3) ^
           (h(g_satIfFields, sizeof g_satIfFields) << 4) ^ (h(g_hardwareInfo, sizeof g_hardwareInfo) << 5) ^
           (h(&g_segmentNames, sizeof g_segmentNames) << 6) ^ (h(g_segmentAssignment, sizeof g_segmentAssignment) << 7);
}

// Offset of the first byte where the two differ, -1 when they are equal.
inline long FirstDifference(const void* a, const void* b, size_t n) {
    const auto* x = static_cast<const uint8_t*>(a);
    const auto* y = static_cast<const uint8_t*>(b);
    for (size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return long(i);
    return -1;
}

// The file without its last line (the date of the save).
inline QByteArray WithoutDateLine(const QByteArray& file) {
    // Searching from the end keeps an earlier "Date: " inside binary section data from cutting the
    // file short. A file without the marker comes back whole.
    const qsizetype date = file.lastIndexOf("Date: ");
    return date < 0 ? file : file.left(date);
}

class ProjectFileFixture : public ::testing::Test {
protected:
    // The body runs after dir, desktop and clock are constructed, so hooks a test needs must be
    // installed after this reset. The norm name is copied first so the destructor can put back the
    // value from before the test.
    ProjectFileFixture() {
        std::memcpy(savedNorm_, g_tvNormName, sizeof savedNorm_);
        CleanUp();
        g_showIdsHex = 0;
        g_projectDir.clear();
        for (QString& p : g_recentProjects) p.clear();
    }
    // Runs while dir, desktop and clock still exist, since members are destroyed after this body.
    // The norm name is restored last so that nothing in the cleanup can override it.
    ~ProjectFileFixture() override {
        CleanUp();
        std::memcpy(g_tvNormName, savedNorm_, sizeof savedNorm_);
    }

    // The reader takes no argument and finds its file through g_projectPath, which stays set after
    // the call.
    int Load(const QString& path) {
        g_projectPath = path;
        return ReadProjectFile();
    }
    int LoadBytes(const QByteArray& bytes, const QString& name = QStringLiteral("p.m16")) {
        return Load(dir.Write(name, bytes));
    }
    int Save(const QString& path) {
        g_projectPath = path;
        return WriteProjectFile();
    }

    TempProgramDir dir;
    ScriptedDesktop desktop;
    ScopedVirtualClock clock{kSaveTick};

private:
    // Used before and after each test, so neither leftovers from elsewhere nor this test's own
    // changes carry over. Hooks and codecs are reset by assigning default-constructed objects.
    static void CleanUp() {
        ResetProject();
        projectfile::ForgetKeptSections();
        projectFileHooks() = ProjectFileHooks();
        ProjectFileCodec(CardSection::ConfigTable) = CardSectionCodec();
        ProjectFileCodec(CardSection::Xml) = CardSectionCodec();
        g_extendedFunctions = 0;
    }

    char savedNorm_[sizeof g_tvNormName];
};

inline void SetCard(int unit, int slot, int type, int seed) {
    CardRecord& c = Card(unit, slot);
    // The pattern covers the whole record, so it must come before the fields below or it would
    // overwrite them. Differing seeds make mixed-up cards visible in a comparison.
    std::memcpy(c.Bytes(), Pattern(sizeof(CardRecord), seed).constData(), sizeof(CardRecord));
    c.SetU8(CardRecord::kCardType, uint8_t(type));
    c.SetAnsi(CardRecord::kName, "Programm");
    c.SetAnsi(CardRecord::kOutputChannel, "K 5");
}

// Three units: a five-slot unit with cards of several families, a one-slot
// unit and an external unit; two SAT-IF fields, segments and hardware info.
inline void FillSampleProject() {
    g_project.SetText(ProjectBlock::kSiteName1, QStringLiteral("Kopfstelle Süd"));
    g_project.SetI32(ProjectBlock::kUnitCount, 3);
    g_project.SetU8(ProjectBlock::kSatIfFieldCount, 2);
    g_project.SetBusAddress(0, 1);
    g_project.SetBusAddress(1, 2);
    g_project.SetAnsi(ProjectBlock::kNetworkName, "Netz");
    g_project.SetU8(ProjectBlock::kPlanningUnit, 0x81);
    g_project.SetAnsi(ProjectBlock::kLoginUser, "admin");
    g_project.SetAnsi(ProjectBlock::kLoginPassword, "geheim");
    // With the value 1, SavedBlock leaves the login bytes in place; any other value makes it zero
    // them.
    g_project.SetI32(ProjectBlock::kStoreLoginPassword, 1);
    for (int i = 0; i < ProjectBlock::kNitFrequencyCount; ++i) g_project.SetNitFrequency(i, 0x474 + i);

    for (int u = 0; u < 3; ++u) {
        UnitRecord& unit = g_units[u];
        std::memcpy(unit.header.Bytes(), Pattern(sizeof(UnitHeader), 10 + u).constData(), sizeof(UnitHeader));
        std::memcpy(unit.multiswitch.Bytes(), Pattern(sizeof(MultiswitchData), 20 + u).constData(),
                    sizeof(MultiswitchData));
        unit.header.satInputs[0].SetAnsi(SatInputEntry::kSatelliteName, "Astra 19.2");
    }
    // Device types are set after the pattern fill above, which would otherwise leave arbitrary
    // values in them.
    g_units[0].header.SetU8(UnitHeader::kDeviceType, kDeviceFiveSlot);
    g_units[1].header.SetU8(UnitHeader::kDeviceType, kDeviceOneSlot);
    g_units[2].header.SetU8(UnitHeader::kDeviceType, kDeviceExternal);

    SetCard(0, 0, 108, 1);                              // DVB-to-PAL
    Card(0, 0).SetU8(CardRecord::kParamsStored, 1);
    SetCard(0, 1, 196, 2);                              // stream card with CAM list
    SetCard(0, 2, 200, 3);                              // transmodulator with XML document
    SetCard(0, 3, 248, 4);                              // stream card, table only
    SetCard(0, 4, 128, 5);                              // FM converter
    Card(0, 4).SetU8(CardRecord::kParamsStored, 1);
    SetCard(1, 0, 197, 6);                              // no stream sections
    // These are the slots of unit 0 holding types 196, 200 and 248, the ones SampleFile writes
    // stream sections for.
    for (int s : {1, 2, 3}) {
        CardStreamRecord& r = CardStream(0, s);
        std::memcpy(r.Bytes(), Pattern(CardStreamRecord::kRouterBlockSize, 30 + s).constData(),
                    CardStreamRecord::kRouterBlockSize);
        // All three slots get this data, but SampleFile expects it only for type 196 in slot 1, so
        // a save that wrote it for slot 2 or 3 would show up as a difference.
        std::memcpy(r.At(CardStreamRecord::kCamInfo), Pattern(1408, 40 + s).constData(), 1408);
    }

    std::memcpy(g_busController.Bytes(), Pattern(510, 50).constData(), 510);
    // The cast to void* avoids the compiler warning about raw writes over class objects.
    std::memcpy(static_cast<void*>(g_satIfFields), Pattern(sizeof g_satIfFields, 60).constData(), sizeof g_satIfFields);
    std::memcpy(static_cast<void*>(g_hardwareInfo), Pattern(sizeof g_hardwareInfo, 70).constData(), sizeof g_hardwareInfo);
    std::memcpy(static_cast<void*>(g_segmentAssignment), Pattern(sizeof g_segmentAssignment, 80).constData(),
                sizeof g_segmentAssignment);
    for (int k = 0; k < SegmentNames::kNameCount; ++k)
        g_segmentNames.SetAnsi(SegmentNames::kNames.Entry(k), ("Segment " + std::to_string(k + 1)).c_str());
    g_segmentNames.SetU32(SegmentNames::kCount, SegmentNames::kNameCount);
    g_extendedFunctions |= kExtNetworkSegments;
}

// Copies the bytes, so later changes to the store do not alter an expected file already built.
inline QByteArray Record(const void* p, size_t n) { return QByteArray(static_cast<const char*>(p), qsizetype(n)); }
template <class R> QByteArray Record(const R& r) { return Record(r.Bytes(), sizeof(R)); }
// A literal with its embedded NULs.
template <size_t N> QByteArray Bin(const char (&s)[N]) { return QByteArray(s, N - 1); }

// The project block as the file must hold it after a save at kSaveTick.
inline QByteArray SavedBlock() {
    // Works on a copy, so computing the expectation leaves g_project unchanged.
    ProjectBlock block = g_project;
    block.SetU8(ProjectBlock::kRevision, 86);
    block.SetU32(ProjectBlock::kSaveTickCount, kSaveTick);
    // Clears bytes 797 to 812 unless the flag is exactly 1.
    if (block.I32(ProjectBlock::kStoreLoginPassword) != 1) block.Fill(797, 16, 0);
    return Record(block);
}

inline void AppendTrailer(ProjectFileBuilder& b, bool segments) {
    b.Section("[Z711]", Record(g_satIfFields, sizeof g_satIfFields));
    if (segments) {
        QByteArray names = LittleEndian32(24);
        // In the store the names lie 31 bytes apart after a 4-byte count, so k = 1 starts at
        // offset 35. In the file two zero bytes precede each name, giving 4 + 24 * 33 = 796 bytes.
        for (int k = 0; k < 24; ++k) names += QByteArray(2, '\0') + Record(g_segmentNames.At(4 + 31 * k), 31);
        b.Section("[Netzsegmentnamen]", names);
        b.Section("[Netzsegmentzuordnung]", Record(g_segmentAssignment, sizeof g_segmentAssignment));
    }
    b.Section("[SW-Informationen]", Record(g_hardwareInfo, sizeof g_hardwareInfo));
    b.Section("[Store information]", "Version: 7.40\r\n");
}

// The sample project in the store, written from the layout with the given
// table block for every stream card and XML text for the transmodulator.
inline QByteArray SampleFile(const QByteArray& table, const QByteArray& xml) {
    ProjectFileBuilder b(86);
    b.Project(SavedBlock());
    for (int u = 0; u < 3; ++u) {
        b.Unit(u, Record(g_units[u].Bytes(), 636));
        // Eight card sections are expected for every unit whatever its device type, 24 in all,
        // including the slots FillSampleProject leaves empty.
        for (int s = 0; s < 8; ++s) {
            b.Section(ProjectFileBuilder::CardTag(u, s, ""), Record(Card(u, s)));
            const int type = Card(u, s).U8(CardRecord::kCardType);
            if (type != 196 && type != 200 && type != 248) continue;
            b.Section(ProjectFileBuilder::CardTag(u, s, "-R"), Record(CardStream(u, s).Bytes(), 504));
            b.Section(ProjectFileBuilder::CardTag(u, s, "-R_Tab"), table);
            if (type == 196)
                b.Section(ProjectFileBuilder::CardTag(u, s, "-R_CAM_Info"),
                          Record(CardStream(u, s).At(CardStreamRecord::kCamInfo), 1408), false);
            // The prefix counts bytes, not characters: 300 bytes of XML give 2C 01 00 00. Empty
            // XML leaves just four zero bytes.
            if (type == 200) b.Section(ProjectFileBuilder::CardTag(u, s, "-XML_Tab"), LittleEndian32(uint32_t(xml.size())) + xml);
        }
        b.Multiswitch(u, Record(g_units[u].multiswitch));
        // There is a single bus controller record, but it is repeated after each unit, so it
        // appears three times.
        b.BusController(Record(g_busController));
    }
    AppendTrailer(b, true);
    return b.Bytes();
}

}  // namespace test
