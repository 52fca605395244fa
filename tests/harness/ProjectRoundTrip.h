#pragma once
// Saves the open project and opens it again, as a user does: the file is
// written to path, the store cleared and the file read back. Header only, for
// the tests whose binaries link the model library.
#include <QString>
#include <gtest/gtest.h>

#include "model/ProjectFile.h"
#include "model/Store.h"

namespace test {

inline void SaveAndReopenProject(const QString& path) {
    g_projectPath = path;
    g_projectUntitled = 0;
    ASSERT_EQ(WriteProjectFile(nullptr), 1);
    ResetProject();
    g_projectPath = path;
    ASSERT_EQ(ReadProjectFile(nullptr), 1);
}

}  // namespace test
