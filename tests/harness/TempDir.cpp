/*
 * Gives a test a folder of its own for its files, resolving relative names below it, and can make
 * that folder the program directory for as long as the object lives.
 */
#include "harness/TempDir.h"

#include "platform/sys/ProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace test {

TempDir::TempDir() : dir_(QDir::tempPath() + QStringLiteral("/ornix-test-XXXXXX")) {
    if (!dir_.isValid()) ADD_FAILURE() << "cannot create a temporary folder: " << dir_.errorString().toStdString();
}

QString TempDir::FilePath(const QString& name) const { return dir_.filePath(name); }

QString TempDir::Write(const QString& name, const QByteArray& bytes) const {
    const QString path = FilePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A short write counts as a failure too; ADD_FAILURE lets the test run on, so the path is
    // returned either way.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

QByteArray TempDir::Read(const QString& name) const {
    QFile f(FilePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool TempDir::Exists(const QString& name) const { return QFileInfo::exists(FilePath(name)); }

// The base has made the folder by now, and previous_ is read before the body replaces the program
// directory.
TempProgramDir::TempProgramDir() : previous_(sys::ProgramDir()) { sys::SetProgramDir(Path()); }

TempProgramDir::~TempProgramDir() { sys::SetProgramDir(previous_); }

}  // namespace test
