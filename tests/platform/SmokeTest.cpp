/*
 * Checks that a QApplication already exists when a test runs.
 */
#include <QApplication>
#include <gtest/gtest.h>

TEST(Smoke, ApplicationExists) { EXPECT_NE(QApplication::instance(), nullptr); }
