// The locale the program sets up before Qt starts (the test executables set
// it up the same way): Qt's own texts in German, C runtime numbers in "C".
#include "platform/sys/GermanLocale.h"

#include <QDate>
#include <QLocale>
#include <QMimeDatabase>
#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <locale.h>

namespace {

bool SystemHasGermanLocale() {
    const locale_t l = newlocale(LC_ALL_MASK, "de_DE.UTF-8", locale_t(nullptr));
    if (l) freelocale(l);
    return l != locale_t(nullptr);
}

TEST(GermanLocale, QtTextsAreGermanAndNumbersStayInTheCLocale) {
    EXPECT_EQ(QLocale().language(), QLocale::German);
    // The file dialog's type column.
    EXPECT_EQ(QMimeDatabase().mimeTypeForName(QStringLiteral("text/plain")).comment(), "Einfaches Textdokument");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 62.25);
    EXPECT_STREQ(text, "62.2");
    if (!SystemHasGermanLocale()) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
    // The file dialog's date column.
    EXPECT_EQ(QLocale::system().toString(QDate(2026, 12, 14), QLocale::ShortFormat), "14.12.26");
}

}  // namespace
