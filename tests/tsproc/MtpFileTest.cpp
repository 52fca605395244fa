// MTP files: layout, round trip, missing, cut short and oversized sections,
// the OP-ID section, and the page's load and save buttons with their messages.
#include <QFile>

#include "Twin4TestSupport.h"
#include "cards/tsproc/MtpFile.h"
#include "cards/tsproc/MtpLists.h"
#include "harness/OversizedFile.h"
#include "harness/TempDir.h"
#include "model/SectionFile.h"

namespace {

using namespace twin4test;

CardRecord Filled() {
    CardRecord r{};
    mtp::SetValues(r, mtp::kSidDrop, {0x0101, 0x0102});
    mtp::SetValues(r, mtp::kPidDrop, {0x0100, 0x8200});
    mtp::SetValues(r, mtp::kPidPass, {0x0300});
    mtp::SetValues(r, mtp::kRemap, {0x0300, 0x0400});
    mtp::SetValues(r, mtp::kCaIds, {0x0B00, 0x1702});
    r.SetU8(CardRecord::kLockMode, 0x80);
    r.SetU16(CardRecord::kLockTsId, 0x0B00);
    r.SetU16(CardRecord::kLockOnId, 0x1234);
    return r;
}

bool SameLists(const CardRecord& a, const CardRecord& b) {
    for (const mtp::ListSpec& l : mtp::kAllLists)
        if (mtp::Values(a, l) != mtp::Values(b, l)) return false;
    return true;
}

TEST(MtpFile, LayoutOfEmptyLists) {
    const QByteArray f = mtp::BuildMtpFile(CardRecord{});
    EXPECT_EQ(f.size(), 135);
    EXPECT_TRUE(f.startsWith("[MTP_Header]\r\n\x55\r\n[SID_F_Nutz]\r\n"));
    EXPECT_TRUE(f.endsWith("\r\n[END]"));
    CardRecord r = Filled();
    EXPECT_EQ(mtp::ParseMtpFile(f, r, true), mtp::LoadResult::Loaded);
    EXPECT_TRUE(SameLists(r, CardRecord{}));
    EXPECT_EQ(r.U8(CardRecord::kLockMode), 0);
}

TEST(MtpFile, RoundTripAndOpIdOnlyWithOpIdProcessing) {
    const CardRecord saved = Filled();
    const QByteArray f = mtp::BuildMtpFile(saved);
    for (bool opId : {true, false}) {
        CardRecord r{};
        r.SetU16(CardRecord::kLockOnId, 0x7777);
        EXPECT_EQ(mtp::ParseMtpFile(f, r, opId), mtp::LoadResult::Loaded);
        EXPECT_TRUE(SameLists(r, saved));
        EXPECT_EQ(r.U16(CardRecord::kLockOnId), opId ? 0x1234 : 0x7777);
        EXPECT_EQ(r.U8(CardRecord::kLockMode), opId ? 0x80 : 0);
    }
}

TEST(MtpFile, DamagedFiles) {
    const CardRecord saved = Filled();
    const QByteArray good = mtp::BuildMtpFile(saved);
    CardRecord before{};
    mtp::SetValues(before, mtp::kPidPass, {0x0999});
    mtp::SetValues(before, mtp::kCaIds, {0x0500});

    // Not an MTP file: nothing changes.
    CardRecord r = before;
    EXPECT_EQ(mtp::ParseMtpFile(QByteArray("[SID_F_Nutz]\r\n\0\0", 16), r, true), mtp::LoadResult::NotMtpFile);
    EXPECT_TRUE(SameLists(r, before));

    // Without [PID_F_Barker] the pass list stays, the others load.
    QByteArray missing = good;
    missing.replace("[PID_F_Barker]", "[PID_X_Barker]");
    r = before;
    EXPECT_EQ(mtp::ParseMtpFile(missing, r, true), mtp::LoadResult::Loaded);
    EXPECT_EQ(mtp::Values(r, mtp::kPidPass), (std::vector<uint16_t>{0x0999}));
    EXPECT_EQ(mtp::Values(r, mtp::kCaIds), mtp::Values(saved, mtp::kCaIds));

    // A count beyond the file's end: that list stays, later sections still load.
    QByteArray cut = good;
    const int at = int(cut.indexOf("[PID_F_Barker]\r\n")) + 16;
    cut[at] = char(200);
    r = before;
    EXPECT_EQ(mtp::ParseMtpFile(cut, r, true), mtp::LoadResult::Incomplete);
    EXPECT_EQ(mtp::Values(r, mtp::kPidPass), (std::vector<uint16_t>{0x0999}));
    EXPECT_EQ(mtp::Values(r, mtp::kRemap), mtp::Values(saved, mtp::kRemap));

    // Cut between two sections, or just before its "[END]": the sections
    // read load, the later ones keep their lists, and the file says so.
    for (auto [cutAt, caRead] : {std::pair{"\r\n[CA_SYSTEM_ID]", false}, {"\r\n[END]", true}}) {
        SCOPED_TRACE(cutAt);
        r = before;
        EXPECT_EQ(mtp::ParseMtpFile(good.left(good.indexOf(cutAt)), r, true), mtp::LoadResult::Incomplete);
        EXPECT_EQ(mtp::Values(r, mtp::kPidPass), mtp::Values(saved, mtp::kPidPass));
        EXPECT_EQ(mtp::Values(r, mtp::kCaIds), mtp::Values(caRead ? saved : before, mtp::kCaIds));
    }

    // A count above the capacity loads the first entries up to it.
    CardRecord big{};
    big.SetU16(mtp::kCaIds.count, 6);
    for (int k = 0; k < 6; ++k) big.SetU16(mtp::kCaIds.count + 2 + 2 * size_t(k), uint16_t(0x100 + k));
    QByteArray six = mtp::BuildMtpFile(CardRecord{});
    const int ca = int(six.indexOf("[CA_SYSTEM_ID]\r\n")) + 16;
    QByteArray entries("\x06\x00", 2);
    for (int k = 0; k < 6; ++k) entries.append(char(k)).append(char(1));
    six.replace(ca, 2, entries);
    r = before;
    EXPECT_EQ(mtp::ParseMtpFile(six, r, true), mtp::LoadResult::Loaded);
    EXPECT_EQ(mtp::Values(r, mtp::kCaIds), (std::vector<uint16_t>{0x100, 0x101, 0x102, 0x103}));
}

class MtpFileButtons : public Twin4Test {
protected:
    test::TempDir dir;
};

TEST_F(MtpFileButtons, SaveLoadAndFailedWrite) {
    CardRecord& c = Install(0, 118);
    const CardRecord filled = Filled();
    for (const mtp::ListSpec& l : mtp::kAllLists) mtp::SetValues(c, l, mtp::Values(filled, l));
    const QString path = dir.FilePath("filter.mtp");
    Run(0, [&](Sheet& e) {
        desktop.ExpectFileDialog(path);
        desktop.ExpectMessageBox(QStringLiteral("MTP-Konfiguration erfolgreich gespeichert!"), QStringLiteral("Information"),
                                 ui::MB_OK | ui::MB_ICONINFORMATION);
        e.mtp.ButtonItem(IDC_MTP_SAVE).Click();
        EXPECT_TRUE(dir.Exists("filter.mtp"));
        EXPECT_EQ(dir.Read("filter.mtp"), mtp::BuildMtpFile(c));

        // Loading changes the record and the page, not the changed flag.
        for (const mtp::ListSpec& l : mtp::kAllLists) mtp::SetValues(c, l, {});
        e.mtp.Fill();
        desktop.ExpectFileDialog(path);
        desktop.ExpectMessageBox(QStringLiteral("MTP-Konfiguration erfolgreich geladen!"));
        e.mtp.ButtonItem(IDC_MTP_LOAD).Click();
        EXPECT_EQ(mtp::Values(c, mtp::kCaIds), mtp::Values(filled, mtp::kCaIds));
        EXPECT_EQ(e.mtp.Combo(IDC_MTP_REMAP_LIST).GetLBText(0), QStringLiteral("0300 ==> 0400"));
        EXPECT_FALSE(e.mtp.changed);

        // A file that is no MTP file changes nothing.
        const QString other = dir.Write("other.mtp", "[OTHER]");
        desktop.ExpectFileDialog(other);
        desktop.ExpectMessageBox(QStringLiteral("Keine gültige MTP-Konfigurationdatei!"), QStringLiteral("Information"),
                                 ui::MB_OK | ui::MB_ICONERROR);
        e.mtp.ButtonItem(IDC_MTP_LOAD).Click();
        EXPECT_EQ(mtp::Values(c, mtp::kCaIds), mtp::Values(filled, mtp::kCaIds));

        // A file cut short loads what it holds and says that it is incomplete.
        for (const mtp::ListSpec& l : mtp::kAllLists) mtp::SetValues(c, l, {});
        const QByteArray whole = mtp::BuildMtpFile(filled);
        const QString cut = dir.Write("cut.mtp", whole.left(whole.indexOf("\r\n[CA_SYSTEM_ID]")));
        desktop.ExpectFileDialog(cut);
        desktop.ExpectMessageBox(
            QStringLiteral("Die MTP-Konfigurationsdatei ist unvollständig!\n\nNicht alle Einstellungen wurden geladen!"),
            QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        e.mtp.ButtonItem(IDC_MTP_LOAD).Click();
        EXPECT_EQ(mtp::Values(c, mtp::kRemap), mtp::Values(filled, mtp::kRemap));
        EXPECT_TRUE(mtp::Values(c, mtp::kCaIds).empty());

        // A file above 16 MB is not read at all.
        const QString huge = dir.Write("huge.mtp", whole);
        ASSERT_TRUE(test::GrowPast(huge, kMaxChosenFileBytes));
        desktop.ExpectFileDialog(huge);
        test::ExpectChosenFileTooLarge(desktop, huge);
        e.mtp.ButtonItem(IDC_MTP_LOAD).Click();
        EXPECT_TRUE(mtp::Values(c, mtp::kCaIds).empty());

        // A file that cannot be written keeps the old one and says so.
        const QString blocked = dir.FilePath("no/such/folder/x.mtp");
        desktop.ExpectFileDialog(blocked);
        desktop.ExpectMessageBox(QStringLiteral("Datei kann nicht geschrieben werden!"), QStringLiteral("Dateifehler!"));
        e.mtp.ButtonItem(IDC_MTP_SAVE).Click();
        EXPECT_FALSE(QFile::exists(blocked));
    });
}

}  // namespace
