// The rules of the LCN editor over its rows: take-over numbering, the LCN
// edit run, delete, move, the id format toggle, capacity and the import merge.
#include <gtest/gtest.h>

#include "network/LcnRows.h"

namespace {

// A table written as "1 A, 2 B": number and name of each row; the ids follow the name.
std::vector<LcnGridRow> Rows(std::initializer_list<std::pair<int, const char*>> rows) {
    std::vector<LcnGridRow> out;
    // The service id is the character code of the name's first letter, so "B" gets 66 and "C" gets
    // 67. Rows with different first letters therefore have different ids.
    for (const auto& [lcn, name] : rows)
        out.push_back({QString::number(lcn), QString::fromLatin1(name), QStringLiteral("SD-TV"),
                       QString::number(name[0]), QStringLiteral("1"), QStringLiteral("1")});
    return out;
}

// Writes the table in the notation of Rows, and an empty table as an empty string.
std::string Show(const std::vector<LcnGridRow>& rows) {
    std::string s;
    for (const LcnGridRow& r : rows) s += (s.empty() ? "" : ", ") + r.lcn.toStdString() + " " + r.name.toStdString();
    return s;
}

// The number 0 is a placeholder that the take-over replaces.
LcnGridRow Service(const char* name) { return Rows({{0, name}})[0]; }

// The new service takes the number of the row it is put in front of, and the rows below move up by
// one as far as their numbers follow without a gap. Inserted at row 1 of 1, 2, 3, 10 it gets 2, B
// and C become 3 and 4, and 10 stays. Appended, it gets the last number plus one, or 1 in an empty
// table.
TEST(LcnRows, TakeOverNumbersNewServicesAndExtendsTheRunBelow) {
    struct Case {
        std::vector<LcnGridRow> table;
        int at;   // the selected data row; the row count appends
        std::string expected;
        // The data row in which the new service ends up.
        int row;
    };
    const Case cases[] = {
        {{}, 0, "1 N", 0},
        {Rows({{1, "A"}, {7, "B"}}), 2, "1 A, 7 B, 8 N", 2},
        {Rows({{1, "A"}, {2, "B"}, {3, "C"}, {10, "D"}}), 1, "1 A, 2 N, 3 B, 4 C, 10 D", 1},
        {Rows({{1, "A"}, {2, "B"}, {3, "C"}}), 1, "1 A, 2 N, 3 B, 4 C", 1},
        // The service that was there keeps its number's successor; a gap right below stays.
        {Rows({{1, "A"}, {5, "B"}, {6, "C"}}), 1, "1 A, 5 N, 6 B, 7 C", 1},
        {Rows({{1, "A"}, {5, "B"}}), 0, "1 N, 2 A, 5 B", 0},
        {Rows({{3, "A"}}), 0, "3 N, 4 A", 0},
    };
    // Taken by value because the take-over changes the table and the cases are const.
    for (Case c : cases) {
        const int row = TakeOverService(c.table, c.at, Service("N"));
        EXPECT_EQ(Show(c.table), c.expected);
        EXPECT_EQ(row, c.row) << c.expected;
    }
}

// The rows after the deleted one move down by one as far as they continue its run. Without B, the
// C of 1, 2, 3, 10 becomes 2 and D keeps 10. In 5, 10 the second row does not continue the run, so
// it keeps its number when the first is deleted.
TEST(LcnRows, DeleteClosesTheRunThatHeldTheService) {
    struct Case {
        std::vector<LcnGridRow> table;
        int row;
        std::string expected;
    };
    const Case cases[] = {
        {Rows({{1, "A"}, {2, "B"}, {3, "C"}, {10, "D"}, {11, "E"}}), 1, "1 A, 2 C, 10 D, 11 E"},
        {Rows({{1, "A"}, {2, "B"}, {3, "C"}, {10, "D"}}), 1, "1 A, 2 C, 10 D"},
        {Rows({{1, "A"}, {2, "B"}, {3, "C"}}), 1, "1 A, 2 C"},
        // An untouched service keeps its number, and the first row is no header.
        {Rows({{1, "A"}, {5, "B"}, {6, "C"}}), 1, "1 A, 5 C"},
        {Rows({{1, "A"}, {2, "B"}, {3, "C"}}), 0, "1 B, 2 C"},
        {Rows({{5, "A"}, {10, "B"}}), 0, "10 B"},
        {Rows({{1, "A"}, {2, "B"}}), 1, "1 A"},
        {Rows({{1, "A"}}), 0, ""},
        {Rows({{1, "A"}}), 1, "1 A"},   // the empty row: nothing
    };
    for (Case c : cases) {
        DeleteTableRow(c.table, c.row);
        EXPECT_EQ(Show(c.table), c.expected);
    }
}

TEST(LcnRows, EditRenumbersTheRunFromTheRow) {
    auto table = Rows({{1, "A"}, {2, "B"}, {3, "C"}, {10, "D"}});
    // C followed B directly and goes along to 21. D was not part of the run and keeps 10, even
    // though the table is then no longer in ascending order.
    EditLcnRun(table, 1, 20);
    EXPECT_EQ(Show(table), "1 A, 20 B, 21 C, 10 D");
    // A number lower than those above is accepted too, and the rows above the edited one stay as
    // they are.
    EditLcnRun(table, 3, 5);
    EXPECT_EQ(Show(table), "1 A, 20 B, 21 C, 5 D");

}

TEST(LcnRows, MovesSwapServicesWithinTheDataRows) {
    auto table = Rows({{1, "A"}, {2, "B"}, {5, "C"}});
    // The first row cannot go up, the last cannot go down, and index 3 is the empty row below the
    // data. Each refusal returns false and leaves the table as it was.
    EXPECT_FALSE(MoveTableRow(table, 0, -1));
    EXPECT_FALSE(MoveTableRow(table, 2, +1));
    EXPECT_FALSE(MoveTableRow(table, 3, -1));
    EXPECT_EQ(Show(table), "1 A, 2 B, 5 C");
    EXPECT_TRUE(MoveTableRow(table, 2, -1));
    // The numbers stay in their places and the services change rows: C takes over 2 and B gets 5.
    EXPECT_EQ(Show(table), "1 A, 2 C, 5 B");
    EXPECT_EQ(table[1].serviceId, QStringLiteral("67"));   // the whole service moved
}

TEST(LcnRows, IdCellsToggleBetweenDecimalAndHexadecimal) {
    struct Case {
        const char* cell;
        // Tells how the cell is written now. The text alone would not show it, since 28006
        // consists of valid hexadecimal digits too.
        bool fromHex;
        const char* expected;
    };
    // Hexadecimal cells have at least four digits in capitals, so 1 becomes 0001. Decimal cells
    // have no leading zeros.
    const Case cases[] = {
        {"28006", false, "6D66"}, {"6D66", true, "28006"}, {"9C40", true, "40000"}, {"40000", false, "9C40"},
        {"0", false, "0000"},     {"FFFF", true, "65535"}, {"1", false, "0001"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ToggledIdCell(QString::fromLatin1(c.cell), c.fromHex), QString::fromLatin1(c.expected)) << c.cell;

    struct Id {
        const char* text;
        bool hex, valid;
    };
    // An id has to fit in 16 bits, so 65535 and FFFF are the largest. Empty text, a sign and a
    // space within the digits are refused, and 6D66 is valid only as hexadecimal.
    for (const Id& id : {Id{"65535", false, true}, {"99999", false, false}, {"6D66", false, false}, {"6D66", true, true},
                         {"FFFF", true, true}, {"1FFFF", true, false}, {"", false, false}, {"-1", false, false},
                         {"12 3", false, false}})
        EXPECT_EQ(ValidIdText(QString::fromLatin1(id.text), id.hex), id.valid) << id.text << " hex " << id.hex;
}

TEST(LcnRows, OnlyTheExactLimitOfTheControllerRefusesATakeOver) {
    EXPECT_EQ(TakeOverRefusal(2, 200), QStringLiteral("Es können max. 200 Programme definiert werden!"));
    EXPECT_EQ(TakeOverRefusal(3, 1000), QStringLiteral("Es können max. 1000 Programme definiert werden!"));
    // The row count is compared for equality, so 210 rows with generation 2 and 1001 with
    // generation 3 give no refusal. The limit of one generation does not hold for another, and 0
    // and 1 have none in these cases.
    for (auto [generation, rows] : {std::pair{2, 199}, {2, 210}, {3, 200}, {3, 1001}, {1, 200}, {0, 1000}})
        EXPECT_TRUE(TakeOverRefusal(generation, rows).isEmpty()) << generation << " " << rows;
}

TEST(LcnRows, ImportMergesByNameAndIdsAndSortsThePool) {
    std::vector<LcnGridRow> pool = {{"", "ZDF", "SD-TV", "28006", "1079", "1"}, {"", "arte", "SD-TV", "10", "2", "1"}};
    const std::vector<LcnGridRow> imported = {
        {"", "ZDF", "HD-TV", "28006", "1079", "1"},    // same service: its type is taken
        {"", "ZDF", "HD-TV", "28007", "1079", "1"},    // another id: a new row
        {"", "3sat", "Radio", "28007", "1079", "1"},
    };
    // The result counts the rows that were already in the pool. Only the first imported row
    // matches in name and all ids. The second differs in its service id, the third in its name as
    // well.
    EXPECT_EQ(MergeImportedRows(pool, imported), 1);
    std::vector<QString> names, types;
    for (const LcnGridRow& r : pool) {
        names.push_back(r.name);
        types.push_back(r.type);
    }
    // Sorted by character code, with digits before capitals and capitals before small letters, so
    // "arte" comes after "ZDF".
    EXPECT_EQ(names, (std::vector<QString>{"3sat", "ZDF", "ZDF", "arte"}));
    EXPECT_EQ(types, (std::vector<QString>{"Radio", "HD-TV", "HD-TV", "SD-TV"}));
    // A second merge of the same rows finds all three and adds nothing.
    EXPECT_EQ(MergeImportedRows(pool, imported), 3);
    EXPECT_EQ(pool.size(), 4u);
}

}  // namespace
