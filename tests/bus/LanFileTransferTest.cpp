// File copies to and from the bus controller in blocks of 1,017 bytes.
#include <QDir>

#include "LanTestSupport.h"
#include "bus/LanFileTransfer.h"

namespace {

// Every test here starts with a logged-in connection, so nk4.frames and nk4.openedFiles already
// hold the login's traffic before the first copy. Tests therefore index past it, as with open[1],
// or compare with a count taken beforehand.
class LanFileTest : public lantest::LanTest {
protected:
    LanFileTest() { EXPECT_EQ(Login(), ResOk); }

    // The factor 7 is odd, so all 256 byte values occur before the pattern repeats. A block is no
    // multiple of 256 bytes, so neighbouring blocks start at different values: byte 0 is 0, byte
    // 1017 is 207. Swapped or repeated blocks thus show up in the comparison.
    static QByteArray Pattern(int size, int seed = 0) {
        QByteArray b(size, 0);
        for (int i = 0; i < size; ++i) b[i] = char((i * 7 + seed) & 0xFF);
        return b;
    }
    static sim::Bytes ToBytes(const QByteArray& b) { return sim::Bytes(b.begin(), b.end()); }
    // Byte 4 of a frame holds its command. The result covers everything since the fixture was
    // built, in order of arrival.
    std::vector<sim::Bytes> FramesOf(int command) const {
        std::vector<sim::Bytes> out;
        for (const sim::Bytes& f : nk4.frames)
            if (f[4] == command) out.push_back(f);
        return out;
    }
    // Takes nk4.mutex itself, so the caller must not hold it: a std::mutex cannot be locked twice
    // by one thread.
    void ServeFile(const std::string& name, const QByteArray& content) {
        std::lock_guard<std::mutex> lock(nk4.mutex);
        nk4.files[name] = ToBytes(content);
    }
};

TEST_F(LanFileTest, ExportSendsBlocksOf1017Bytes) {
    const QByteArray content = Pattern(2100);
    programDir.Write(QStringLiteral("daten.bin"), content);
    EXPECT_EQ(TransferLanFile(kLanExport, kLanFilePlain, QStringLiteral("daten.bin"), false), ResOk);

    const std::vector<sim::Bytes> open = FramesOf(LanOpenFile);
    ASSERT_EQ(open.size(), 2u);   // replace_status.txt at the login, then this file
    // The length counts nine fixed bytes and the nine letters of the name. The size follows as
    // three bytes, high byte first: 0x000834 is 2100. Byte 5 is compared with itself, so any value
    // passes there.
    EXPECT_EQ(sim::Bytes(open[1].begin() + 2, open[1].begin() + 11),
              (sim::Bytes{9 + 9, 242, LanOpenFile, open[1][5], 1, 0x00, 0x08, 0x34, 9}));
    EXPECT_EQ(std::string(open[1].begin() + 11, open[1].begin() + 20), "daten.bin");

    const std::vector<sim::Bytes> blocks = FramesOf(LanWriteBlock);
    ASSERT_EQ(blocks.size(), 3u);
    const uint32_t offsets[] = {0, 1017, 2034};
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        // The last block carries only 2100 - 2034 = 66 bytes of the file, yet its frame is as long
        // as the others: 9 bytes up to the offset, 1017 of data and the check byte.
        ASSERT_EQ(blocks[i].size(), 1027u);
        EXPECT_EQ(blocks[i][2], 0xF8);
        EXPECT_EQ(uint32_t(blocks[i][6] << 16 | blocks[i][7] << 8 | blocks[i][8]), offsets[i]);
        // Bytes 2 to 5 must add up to 0 modulo 256. The cast is needed because the sum is formed
        // as int and would otherwise keep its carry.
        EXPECT_EQ(uint8_t(blocks[i][2] + blocks[i][3] + blocks[i][4] + blocks[i][5]), 0);
        EXPECT_EQ(BusCheckByte(blocks[i].data(), 2, 1025), blocks[i][1026]);
    }
    std::lock_guard<std::mutex> lock(nk4.mutex);
    // Equality includes the length, so the filler of the last block must not end up in the stored
    // file.
    EXPECT_EQ(nk4.files["daten.bin"], ToBytes(content));
}

// A file of a whole number of blocks, and one byte either side, goes out and
// comes back in exactly the blocks it fills; past 64 KiB the offset's high
// byte places the blocks (the bytes do not repeat at 64 KiB).
TEST_F(LanFileTest, BlockCountChangesAtWholeBlocks) {
    // Pattern() would repeat at 64 KiB. Here the last term sets the bytes apart: byte 65536 is 13,
    // byte 0 is 0.
    const auto content = [](int size) {
        QByteArray b(size, 0);
        for (int i = 0; i < size; ++i) b[i] = char((i * 7 + (i >> 8) * 3 + (i >> 16) * 13) & 0xFF);
        return b;
    };
    // 66106 is 65 whole blocks and one byte. Only its last block, at offset 66105, lies beyond
    // 65535.
    for (const int size : {1016, 1017, 1018, 2033, 2034, 2035, 66106}) {
        SCOPED_TRACE(size);
        const QByteArray c = content(size);
        // Rounds up: 1017 gives 2033 / 1017 = 1, 1018 gives 2034 / 1017 = 2.
        const size_t blocks = size_t((size + 1016) / 1017);
        const size_t written = FramesOf(LanWriteBlock).size(), read = FramesOf(LanReadBlock).size();
        programDir.Write(QStringLiteral("daten.bin"), c);
        EXPECT_EQ(TransferLanFile(kLanExport, kLanFilePlain, QStringLiteral("daten.bin"), false), ResOk);
        EXPECT_EQ(FramesOf(LanWriteBlock).size() - written, blocks);
        {
            // The inner scope releases the mutex before ServeFile() locks it again.
            std::lock_guard<std::mutex> lock(nk4.mutex);
            EXPECT_EQ(nk4.files["daten.bin"], ToBytes(c));
        }
        ServeFile("zurueck.bin", c);
        EXPECT_EQ(TransferLanFile(kLanImport, kLanFilePlain, QStringLiteral("zurueck.bin"), false), ResOk);
        EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/zurueck.bin")), c);
        EXPECT_EQ(FramesOf(LanReadBlock).size() - read, blocks);
    }
}

TEST_F(LanFileTest, ImportGoesToItsFolder) {
    const QByteArray content = Pattern(2500, 3);
    ServeFile("Anlage.m16", content);
    ServeFile("Astra.sat", Pattern(10));
    ServeFile("liste.txt", Pattern(1017));
    EXPECT_EQ(TransferLanFile(kLanImport, kLanFilePlain, QStringLiteral("Anlage.m16"), false), ResOk);
    EXPECT_EQ(TransferLanFile(kLanImport, kLanFileSatellite, QStringLiteral("Astra.sat"), false), ResOk);
    EXPECT_EQ(TransferLanFile(kLanImport, kLanFileTmpOrProject, QStringLiteral("liste.txt"), false), ResOk);
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Anlage.m16")), content);
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Satelliten/Astra.sat")), Pattern(10));
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/tmp/liste.txt")), Pattern(1017));
    // 2500 bytes need three blocks. The file of exactly 1017 bytes takes one, with no empty read
    // after it.
    EXPECT_EQ(FramesOf(LanReadBlock).size(), 3u + 1u + 1u);
}

TEST_F(LanFileTest, BrokenBlockLeavesTheOldFile) {
    programDir.Write(QStringLiteral("NK_Import/Anlage.m16"), "alt");
    ServeFile("Anlage.m16", Pattern(3000));
    // The open's answer comes in pieces and is fine; the first block's check
    // byte is wrong: the copy stops, and nothing half-written stays.
    nk4.Inject(sim::LanFault::SplitWrites, 1, 5);
    nk4.Inject(sim::LanFault::CorruptBlock, 1);
    EXPECT_EQ(TransferLanFile(kLanImport, kLanFilePlain, QStringLiteral("Anlage.m16"), false), ResIncomplete);
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Anlage.m16")), QByteArray("alt"));
    // Lists the whole folder, so a leftover temporary file under another name would fail the test
    // too.
    EXPECT_EQ(QDir(programDir.FilePath(QStringLiteral("NK_Import"))).entryList(QDir::Files),
              QStringList{QStringLiteral("Anlage.m16")});

    // A block that never comes is a time-out.
    nk4.Inject(sim::LanFault::Silent, 1, LanReadBlock);
    // Only the block request goes unanswered; the open before it still succeeds. Each fault is
    // injected for one use, which lets the import below run through and replace the old file.
    EXPECT_EQ(TransferLanFile(kLanImport, kLanFilePlain, QStringLiteral("Anlage.m16"), false), ResLoginTimeout);
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Anlage.m16")), QByteArray("alt"));

    EXPECT_EQ(TransferLanFile(kLanImport, kLanFilePlain, QStringLiteral("Anlage.m16"), false), ResOk);
    EXPECT_EQ(programDir.Read(QStringLiteral("NK_Import/Anlage.m16")), Pattern(3000));
}

TEST_F(LanFileTest, MissingAndRefusedFiles) {
    // The last argument decides how a missing file is reported: with true by the result alone,
    // with false by a message box, and the result is then ResOk. A caller passing false cannot
    // tell from the result that nothing was imported.
    EXPECT_EQ(TransferLanFile(kLanImport, kLanFileTmpOrProject, QStringLiteral("fehlt.txt"), true), ResFileMissing);
    desktop.ExpectMessageBox(QStringLiteral("Die zu importierende Datei \"fehlt.txt\" kann nicht vom Buscontroller gelesen werden!"),
                             QString(), ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(TransferLanFile(kLanImport, kLanFilePlain, QStringLiteral("fehlt.txt"), false), ResOk);
    EXPECT_FALSE(programDir.Exists(QStringLiteral("NK_Import/fehlt.txt")));

    nk4.Inject(sim::LanFault::RefuseOpen);
    EXPECT_EQ(TransferLanFile(kLanImport, kLanFilePlain, QStringLiteral("x.m16"), false), ResNoProjectData);

    // The expected text stops at the bracket, so what follows it is left unchecked.
    desktop.ExpectMessageBox(QStringLiteral("Zu exportierende Datei kann nicht geöffnet werden!\n\n ("), QString(),
                             ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(TransferLanFile(kLanExport, kLanFilePlain, QStringLiteral("fehlt.bin"), false), ResNoInterface);
}

TEST_F(LanFileTest, ImportNamesMustBePlain) {
    const size_t opened = nk4.openedFiles.size();
    for (const char* name : {"../Anlage.m16", "a/b.m16", "..", ""}) {
        SCOPED_TRACE(name);
        desktop.ExpectMessageBox(QStringLiteral("Importierte Datei kann nicht gespeichert werden!"), QString(),
                                 ui::MB_OK | ui::MB_ICONWARNING);
        EXPECT_EQ(TransferLanFile(kLanImport, kLanFilePlain, QString::fromLatin1(name), false), ResNoInterface);
    }
    // The names are turned down before any open request reaches the controller.
    EXPECT_EQ(nk4.openedFiles.size(), opened);
}

TEST(LanFileNames, OnlyPlainBaseNamesAreSafe) {
    struct Case {
        const char* name;
        bool safe;
    };
    // Two dots are refused anywhere in the name, not just as a path step, and so are both slashes,
    // the colon and control characters. Blanks, commas and underscores pass. The last two rows
    // mark the length limit: 50 characters pass, 51 do not.
    const Case cases[] = {
        {"Anlage.m16", true},     {"Norm B,G.tvn", true}, {"lcn_database.dat", true},
        {"", false},              {"..", false},          {"a..b.m16", false},
        {"../x.m16", false},      {"x/y.m16", false},     {"x\\y.m16", false},
        {"C:boot.m16", false},    {"a\tb.m16", false},    {"a\x7f.m16", false},
        {"12345678901234567890123456789012345678901234567890", true},
        {"123456789012345678901234567890123456789012345678901", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSafeTransferName(QString::fromLatin1(c.name)), c.safe) << c.name;
}

using LanTransferLoginTest = lantest::LanTest;

// Runs on the plain LanTest scene, because LanFileTest would already be logged in. The file
// exists, so the cancelled dialog is what ends the export, before a single frame is sent.
TEST_F(LanTransferLoginTest, TransferLogsInFirst) {
    desktop.OnModal<NK_Login>(IDD_NK_LOGIN, [](NK_Login&) { return ui::IDCANCEL; });
    programDir.Write(QStringLiteral("daten.bin"), "123");
    EXPECT_EQ(TransferLanFile(kLanExport, kLanFilePlain, QStringLiteral("daten.bin"), false), ResLoginCancelled);
    EXPECT_TRUE(nk4.frames.empty());
}

}  // namespace
