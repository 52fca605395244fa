/*
 * Checks the sorted card type table and the lookup by code and variant. Row 0, "unbekannt", has
 * two roles: it stays ahead of the sorted names, and its index is what FindCardTypeRow returns for
 * a miss. The table is global, so each test starts from a reset and sorted one.
 */
#include "model/CardTypeTable.h"

#include <QString>
#include <gtest/gtest.h>
#include <set>

namespace {

class CardTypeTableTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetCardTypeTable();
        SortCardTypeTable();
    }
    void TearDown() override { ResetCardTypeTable(); }
};

TEST_F(CardTypeTableTest, RowsAreUniqueShortAndSortedWithUnknownFirst) {
    const CardTypeRow& first = g_cardTypeTable[0];
    EXPECT_EQ(QString::fromUtf16(first.name), "unbekannt");
    EXPECT_EQ(first.enabled, 1);
    std::set<int> codes;
    std::set<QString> names;
    for (int i = 0; i < kCardTypeRowCount; ++i) {
        const CardTypeRow& row = g_cardTypeTable[size_t(i)];
        const QString name = QString::fromUtf16(row.name);
        EXPECT_LE(name.size(), 17);
        // A name has at most 17 characters, and the last element must stay zero because fromUtf16
        // reads up to a terminator.
        EXPECT_EQ(row.name[17], u'\0');
        names.insert(name);
        codes.insert(row.code);
        // Comparing starts with rows 1 and 2, since row 0 stands outside the alphabetical order.
        if (i > 1) {
            EXPECT_LT(QString::fromUtf16(g_cardTypeTable[size_t(i - 1)].name), name);
            EXPECT_EQ(row.enabled, 0);
        }
    }
    EXPECT_EQ(names.size(), size_t(kCardTypeRowCount));
    // Codes 67 and 75 each have two rows, so there are fewer codes than rows.
    EXPECT_EQ(codes.size(), 116u);
    EXPECT_EQ(codes.count(149), 0u);
}

TEST_F(CardTypeTableTest, FindCardTypeRowCases) {
    const int row676 = FindCardTypeRow(67, '6');
    const int row678 = FindCardTypeRow(67, '8');
    const int row752 = FindCardTypeRow(75, '2');
    const int row758 = FindCardTypeRow(75, '8');
    EXPECT_NE(row676, 0);
    EXPECT_NE(row678, 0);
    EXPECT_NE(row676, row678);
    EXPECT_NE(row752, row758);
    EXPECT_EQ(g_cardTypeTable[size_t(row678)].variant, '8');
    EXPECT_EQ(g_cardTypeTable[size_t(row752)].code, 75);

    struct Case { int code, variant; };
    // For 67 and 75 the variant must match exactly: 0 finds nothing, and neither does the number 2
    // in place of the character '2'.
    for (Case c : {Case{67, 0}, Case{67, '3'}, Case{75, 2}, Case{149, 0}, Case{70, 0}, Case{0, 0},
                   Case{253, 0}, Case{2, 0}}) {
        EXPECT_EQ(FindCardTypeRow(c.code, c.variant), 0) << c.code << "/" << c.variant;
    }
    // Other codes match on the code alone, whatever variant digit the record holds.
    const int row110 = FindCardTypeRow(110, 0);
    ASSERT_NE(row110, 0);
    EXPECT_EQ(FindCardTypeRow(110, '5'), row110);
    EXPECT_EQ(g_cardTypeTable[size_t(row110)].code, 110);
}

TEST_F(CardTypeTableTest, EnabledFlagsFollowCodeAndVariant) {
    SetCardTypeEnabled(67, '8', true);
    EXPECT_TRUE(IsCardTypeEnabled(67, '8'));
    EXPECT_FALSE(IsCardTypeEnabled(67, '6'));
    SetCardTypeEnabled(149, 0, true);   // no row: nothing to tick
    // The lookup of 149 ends at row 0, which is enabled, yet the answer must be false and not that
    // row's flag.
    EXPECT_FALSE(IsCardTypeEnabled(149, 0));
}

}  // namespace
