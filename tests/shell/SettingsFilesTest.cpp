// The settings files read at start and written later, on the user's road:
// start, open a project, pick a channel raster, save, close. A file that
// exists but could not be read comes out of it unchanged, and the user is
// told so at start and once more at the first choice it cannot keep.
#include "MainFrameFixture.h"

#include "harness/UnreadableFile.h"
#include "model/SectionFile.h"
#include "resources/MainFrameIds.h"
#include "resources/ProjektdatenDlgResource.h"

#include <ostream>
#include <string>

namespace test {
namespace {

struct UnreadableSettings {
    const char* file;
    Unreadable how;
};

void PrintTo(const UnreadableSettings& s, std::ostream* os) { *os << s.file << ' ' << UnreadableName(s.how); }

class SettingsFiles : public MainFrameFixture, public ::testing::WithParamInterface<UnreadableSettings> {};

TEST_P(SettingsFiles, AFileThatCouldNotBeReadIsLeftAsItIs) {
    const QString name = QString::fromLatin1(GetParam().file);
    const QString path = dir.FilePath(name);
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    g_projectPath = dir.FilePath("Anlage.m16");
    ASSERT_EQ(WriteProjectFile(), 1);
    ResetProject();
    dir.Write("OIRT.tvn", "x");
    ASSERT_TRUE(MakeUnreadable(path, GetParam().how, kMaxSectionFileBytes, "[Einstellungen]\r\n"));
    const FileFingerprint before = Fingerprint(path);

    desktop.ExpectMessageBox(NotReadText(path, GetParam().how), QStringLiteral("Dateifehler!"));
    TestFrame& f = Start();
    EXPECT_EQ(desktop.PendingExpectations(), 0u);

    // The first choice that would have been written there: the project
    // folder and the recent projects at the open, the PC's norm in the
    // project data.
    const QString notSaved = QStringLiteral("Die Einstellung kann nicht gespeichert werden!\n\n\"%1\"\n\n"
                                            "Die Datei konnte beim Programmstart nicht gelesen werden. "
                                            "Die Datei bleibt unverändert und wird nicht überschrieben.")
                                 .arg(path);
    desktop.ExpectFileDialog(dir.FilePath("Anlage.m16"));
    if (name != "NORM_TV.CFG") desktop.ExpectMessageBox(notSaved, QStringLiteral("Dateifehler!"));
    f.SendCommand(ID_FILE_OPEN_PROJECT);
    Deliver();
    ASSERT_EQ(g_projectPath, dir.FilePath("Anlage.m16"));

    desktop.OnModal(IDD_PROJEKTDATEN, [](ui::Dialog& d) {
        ui::ComboBox& raster = d.Combo(IDC_PROJDATA_CHANNEL_RASTER);
        raster.SelectByUser(raster.FindStringExact(QStringLiteral("OIRT")));
        return ui::IDOK;
    });
    if (name == "NORM_TV.CFG") desktop.ExpectMessageBox(notSaved, QStringLiteral("Dateifehler!"));
    f.SendCommand(ID_PROJECT_DATA);
    Deliver();
    // A second open is the same choice again: nothing more is said.
    desktop.ExpectMessageBox("Aktuelle Datei speichern?", ui::IDYES);
    desktop.ExpectFileDialog(dir.FilePath("Anlage.m16"));
    f.SendCommand(ID_FILE_OPEN_PROJECT);
    Deliver();
    f.SendCommand(ID_FILE_SAVE_PROJECT);
    Deliver();
    EXPECT_EQ(g_projectModified, 0);
    EXPECT_TRUE(f.OnClose());
    frame.reset();

    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(desktop.Boxes().size(), 3u);
    EXPECT_TRUE(Fingerprint(path) == before);
}

INSTANTIATE_TEST_SUITE_P(
    Each, SettingsFiles,
    ::testing::Values(UnreadableSettings{"Karten.cfg", Unreadable::Folder},
                      UnreadableSettings{"Karten.cfg", Unreadable::TooLarge},
                      UnreadableSettings{"Karten.cfg", Unreadable::ReadError},
                      UnreadableSettings{"ornix_pc.cfg", Unreadable::Folder},
                      UnreadableSettings{"ornix_pc.cfg", Unreadable::TooLarge},
                      UnreadableSettings{"ornix_pc.cfg", Unreadable::ReadError},
                      UnreadableSettings{"NORM_TV.CFG", Unreadable::Folder},
                      UnreadableSettings{"NORM_TV.CFG", Unreadable::TooLarge},
                      UnreadableSettings{"NORM_TV.CFG", Unreadable::ReadError}),
    [](const ::testing::TestParamInfo<UnreadableSettings>& info) {
        std::string file = info.param.file;
        for (char& c : file)
            if (c == '.') c = '_';
        return file + "_" + UnreadableName(info.param.how);
    });

}  // namespace
}  // namespace test
