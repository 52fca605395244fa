#pragma once
// A fresh temporary folder for one test, removed afterwards; optionally the
// program directory while it lives.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace test {

class TempDir {
public:
    TempDir();
    virtual ~TempDir() = default;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    QString Path() const { return dir_.path(); }
    QString FilePath(const QString& name) const;
    // Writes bytes to a file in the folder (sub-folders are created); returns its path.
    QString Write(const QString& name, const QByteArray& bytes) const;
    // The file's bytes; empty when it does not exist.
    QByteArray Read(const QString& name) const;
    bool Exists(const QString& name) const;

private:
    QTemporaryDir dir_;
};

// A temporary folder that is the program directory while it lives.
class TempProgramDir : public TempDir {
public:
    TempProgramDir();
    ~TempProgramDir() override;

private:
    QString previous_;
};

}  // namespace test
