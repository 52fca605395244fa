// The inventory tells each way a dialog's fields can differ from its lines,
// and what a dialog that nothing lists should be listed as.
#include <QStringList>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "FieldInventory.h"

namespace {

using fieldwalk::Inventory;

TEST(FieldInventory, EveryFieldThatLeftTheWalkIsTold) {
    const QStringList lines = {
        QStringLiteral("FieldWalk/Type1_Bare | type 1 | 0:101d 0:102h 1/0:103d 104t"),
        QStringLiteral("FieldWalk/Type1_Bare | type 1, button \"Tonnorm\" | none"),
        QStringLiteral("FieldWalk/Type1_Bare | type 1, button \"Pegel\" | no dialog"),
        QStringLiteral("FieldWalk/Type10_Bare | type 10 | 0:101d"),
    };
    const auto listed = Inventory::Listed(lines, "FieldWalk/Type1_Bare");
    ASSERT_EQ(listed.size(), 3u);

    // A caption's line break stays on the line.
    EXPECT_EQ(Inventory::OneLine("button \"hex.\n\nhex.\""), "button \"hex.\\n\\nhex.\"");

    Inventory same;
    same.Reached("type 1", {"0:101d", "0:102h", "1/0:103d", "104t"});
    same.Reached("type 1, button \"Tonnorm\"", {});
    same.NoDialog("type 1, button \"Pegel\"");
    EXPECT_TRUE(same.Compare("FieldWalk/Type1_Bare", listed).empty());

    // 101 lost its rule, 102 turned decimal, 103 is gone, 105 is new; the
    // button's dialog now has a field; the other button's dialog is not reached.
    Inventory changed;
    changed.Reached("type 1", {"0:102d", "104t", "105d"}, {"0:101"});
    changed.Reached("type 1, button \"Tonnorm\"", {"7d"});
    changed.Reached("type 1, button \"Neu\"", {});
    const std::vector<std::string> problems = changed.Compare("FieldWalk/Type1_Bare", listed);
    const std::vector<std::string> expected = {
        "type 1, button \"Pegel\": listed in field-inventory.txt, not reached by the walk; the line is "
        "\"FieldWalk/Type1_Bare | type 1, button \"Pegel\" | no dialog\"",
        "type 1: differs from field-inventory.txt; field 0:101 is shown without its input rule; field 0:102h is now "
        "0:102d; field 1/0:103d left the walk; field 105d is new; the line now is \"FieldWalk/Type1_Bare | type 1 | "
        "0:102d 104t 105d\"",
        "type 1, button \"Neu\": reached, not in field-inventory.txt; add the line \"FieldWalk/Type1_Bare | type 1, "
        "button \"Neu\" | none\"",
        "type 1, button \"Tonnorm\": differs from field-inventory.txt; field 7d is new; the line now is "
        "\"FieldWalk/Type1_Bare | type 1, button \"Tonnorm\" | 7d\"",
    };
    EXPECT_EQ(problems, expected);
}

// A case renamed or gone leaves no line behind: every line names a case.
TEST(FieldInventory, EveryLineNamesACaseOfTheWalks) {
    std::set<std::string> cases;
    const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < all.total_test_suite_count(); ++s)
        for (int t = 0; t < all.GetTestSuite(s)->total_test_count(); ++t)
            cases.insert(fieldwalk::InventoryCase(all.GetTestSuite(s)->GetTestInfo(t)));
    std::set<std::string> gone;
    for (const QString& line : Inventory::ReadLines()) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const std::string name = line.section(QStringLiteral(" | "), 0, 0).toStdString();
        if (!cases.count(name)) gone.insert(name);
    }
    for (const std::string& name : gone) ADD_FAILURE() << "no case " << name << ": drop its lines";
}

}  // namespace
