/*
 * SetUp points the process-wide program directory at a temporary folder and TearDown puts the
 * former one back, so settings code that looks there meets what the test wrote through the
 * helpers.
 */
#pragma once
// A fresh program directory per test for the settings-file readers and writers.
#include "platform/sys/ProgramDir.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class SettingsFileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        previousDir_ = sys::ProgramDir();
        sys::SetProgramDir(dir_.path());
    }
    void TearDown() override { sys::SetProgramDir(previousDir_); }

    QString PathOf(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    void WriteFile(const QString& name, const QByteArray& bytes) const {
        QFile f(PathOf(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // A file that is missing or cannot be opened reads as empty, just like an empty one; Exists
    // tells a missing file apart.
    QByteArray ReadFile(const QString& name) const {
        QFile f(PathOf(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool Exists(const QString& name) const { return QFile::exists(PathOf(name)); }

    QTemporaryDir dir_;
    QString previousDir_;
};
