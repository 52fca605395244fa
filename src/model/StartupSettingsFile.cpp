/*
 * Guards startup settings files against being overwritten after a failed read. Read records the
 * outcome in keptPath_, and Write consults it through Kept before saving, so Read has to come
 * first for the guard to work.
 */
#include "model/StartupSettingsFile.h"

#include "platform/ui/Desktop.h"

#include <utility>

QString StartupSettingsFile::Path() const { return SettingsFilePath(name_); }

RewriteRead StartupSettingsFile::Read(SectionFile& f) {
    const QString path = Path();
    QByteArray data;
    // At start no window is up yet: the report has no owner.
    const RewriteRead read = ReadFileToRewrite(nullptr, path, kMaxSectionFileBytes, data);
    keptPath_ = read == RewriteRead::Kept ? path : QString();
    changeReported_ = false;
    // Missing and Kept both hand back a closed SectionFile, so only the return value tells them
    // apart.
    f = read == RewriteRead::Read ? SectionFile(std::move(data)) : SectionFile();
    return read;
}

// The path is resolved again, so the guard holds only while the name still leads to the file that
// failed.
bool StartupSettingsFile::Kept() const { return !keptPath_.isEmpty() && Path() == keptPath_; }

bool StartupSettingsFile::Write(const QByteArray& bytes, bool changed, bool update) {
    const QString path = Path();
    if (Kept()) {
        // A write without a user change fails silently and does not use up the single report.
        if (changed && !changeReported_) {
            changeReported_ = true;
            ui::MessageBox(nullptr,
                           QStringLiteral("Die Einstellung kann nicht gespeichert werden!\n\n\"%1\"\n\n"
                                          "Die Datei konnte beim Programmstart nicht gelesen werden. ")
                                   .arg(path) +
                               KeptFileNote(),
                           QStringLiteral("Dateifehler!"), ui::MB_OK | ui::MB_ICONWARNING);
        }
        return false;
    }
    const QString failure = QStringLiteral("Datei kann nicht geschrieben werden!\n\n\"%1\"").arg(path);
    return update ? UpdateSettingsFile(path, bytes, failure) : SaveSettingsFile(path, bytes, failure);
}
