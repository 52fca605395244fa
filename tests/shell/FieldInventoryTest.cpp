// The inventory tells each way a dialog's fields can differ from its lines,
// and what a dialog that nothing lists should be listed as.
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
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

// What no state reached: a place newly unreached, or reached now, is told by
// its place; one without a reason fails unless another share of the walk
// reaches it.
TEST(FieldInventory, WhatNoStateReachesIsToldAndNeedsAReason) {
    const std::string notTyped = std::string("type 7 (as planned)") + Inventory::kNoStateTypes;
    const std::string notChosen = std::string("type 7 (as planned)") + Inventory::kNoStateChooses;
    const QStringList lines = {
        QString::fromStdString("StateWalk/Type7_Share0 | " + notTyped + " | 0:11 0:12 0:16 1/100:13"),
        QString::fromStdString("StateWalk/Type7_Share0 | " + notChosen + " | 14"),
        QString::fromStdString("StateWalk/Type7_Share1 | " + notTyped + " | 0:11 0:12 0:16"),
        QString::fromStdString("StateWalk/Type7_Share1 | " + notChosen + " | none"),
        QStringLiteral("FieldWalk/Type7_EveryOption_DirectEntry | type 7 options 255 /P | 0:16d"),
        QString::fromStdString("StateWalk/Type8 | type 8 (as planned)" + std::string(Inventory::kNoStateTypes) + " | 11"),
        QStringLiteral("PromptFieldWalk/Type8_Bare | type 8 options 0, button \"Hinzuf\u00fcgen\", prompt 1 | 11d"),
    };
    Inventory now;
    now.NoStateReached("type 7 (as planned)", {"0:12", "0:15"}, {"14"});
    EXPECT_EQ(now.Compare("StateWalk/Type7_Share0", Inventory::Listed(lines, "StateWalk/Type7_Share0")),
              std::vector<std::string>{notTyped + ": differs from field-inventory.txt; 0:11 is now opened to typing in a walked "
                                                  "state; 0:16 is now opened to typing in a walked state; 1/100:13 is now opened to typing in a walked state; 0:15 is opened "
                                                  "to typing in no walked state; the line now is \"StateWalk/Type7_Share0 | " +
                                       notTyped + " | 0:12 0:15\""});

    // Field 11 has a reason on type 7 only; 12 is reached by no share and
    // typed by no walk; 13 and list 14 are reached by share 1; 16 is typed
    // by the /P walk; type 8's 11 only by a prompt, whose fields are its own.
    const fieldwalk::Unwalked reasons[] = {{"", {7}, "(as planned)", {"11"}, "a reason"}};
    const std::vector<std::string> unexplained = {
        "StateWalk/Type7 | " + notTyped + ": field 0:12, typed by no walk, has no reason in kUnwalked (FieldInventory.h): "
                                          "give one, or walk a state that reaches it",
        "StateWalk/Type8 | type 8 (as planned)" + std::string(Inventory::kNoStateTypes) +
            ": field 11, typed by no walk, has no reason in kUnwalked (FieldInventory.h): give one, or walk a state that "
            "reaches it",
    };
    EXPECT_EQ(Inventory::Unexplained(lines, {}, reasons), unexplained);
    // A case is told only its own walk's.
    EXPECT_EQ(Inventory::Unexplained(lines, "StateWalk/Type7_Share1", reasons), std::vector<std::string>{unexplained[0]});
    EXPECT_EQ(Inventory::ReasonFor("type 8 (as planned)" + std::string(Inventory::kNoStateChooses), "0:11", reasons), nullptr);
    EXPECT_STREQ(Inventory::ReasonFor(notTyped, "2:11", reasons), "a reason");
    // Every walk's name of one dialog is the same dialog.
    for (const char* name : {"type 7 options 0, button \"Pegel\" (id 1626)", "type 7 (as planned), button \"Pegel\", ticking \"x\"",
                             "type 7 (\"DVB-S2\" chosen in list 3 and stored), button \"Pegel\": chosen in no state"})
        EXPECT_EQ(Inventory::DialogOf(name), "type 7, button \"Pegel\"") << name;
    EXPECT_EQ(Inventory::DialogOf("SatInput, ticking \"x\": opened to typing in no state"), "SatInput");
}

// What a round left unjudged stands on a line of its kind: a change of it is
// told, and each place needs a reason of that kind, which holds a list's
// entries by the list's place.
TEST(FieldInventory, WhatARoundLeftUnjudgedIsToldAndNeedsAReasonOfItsKind) {
    const std::string kind = "entry never offered";
    const std::string line = std::string("type 7 (as planned)") + Inventory::kLeftUnjudged + kind;
    const QStringList lines = {
        QString::fromStdString("StateWalk/Type7 | " + line + " | 0:14#2 0:15#0"),
        QString::fromStdString("StateWalk/Type8 | type 8 (as planned)" + std::string(Inventory::kLeftUnjudged) + kind + " | 14#1"),
    };
    Inventory now;
    now.LeftUnjudged("type 7 (as planned)", kind, "0:14#2");
    now.LeftUnjudged("type 7 (as planned)", kind, "0:16#1");
    EXPECT_EQ(now.Compare("StateWalk/Type7", Inventory::Listed(lines, "StateWalk/Type7")),
              std::vector<std::string>{line + ": differs from field-inventory.txt; 0:15#0 is judged now; 0:16#1 is left "
                                              "unjudged; the line now is \"StateWalk/Type7 | " + line + " | 0:14#2 0:16#1\""});
    // The reason for list 14 on type 7 holds its every entry, not list 15,
    // not type 8, not another kind.
    const fieldwalk::Unjudged reasons[] = {{"entry never offered", {"", {7}, "", {"14"}, "a reason"}},
                                           {"chosen \"frei\"", {"", {8}, "", {"14"}, "another reason"}}};
    EXPECT_EQ(Inventory::UnjudgedUnexplained(lines, {}, reasons),
              (std::vector<std::string>{
                  "StateWalk/Type7 | " + line + ": 0:15#0 has no reason in kUnjudged (FieldInventory.h): give one, or let a round judge it",
                  "StateWalk/Type8 | type 8 (as planned)" + std::string(Inventory::kLeftUnjudged) + kind +
                      ": 14#1 has no reason in kUnjudged (FieldInventory.h): give one, or let a round judge it"}));
    EXPECT_EQ(Inventory::UnjudgedUnexplained(lines, "StateWalk/Type8", reasons).size(), 1u);
    // Its places are not fields or lists some walk reached.
    EXPECT_EQ(Inventory::DialogOf(line), "type 7");
    EXPECT_TRUE(Inventory::UnreachedPlaces(lines).empty());
}

// Every field and list no state reaches has its reason, and every reason
// still gives the reason for one: a reason left behind, or one an earlier
// reason hides, would excuse a fault later.
TEST(FieldInventory, EveryPlaceNoStateReachesHasAReasonAndEveryReasonAPlace) {
    const QStringList lines = Inventory::ReadLines();
    for (const std::string& p : Inventory::Unexplained(lines)) ADD_FAILURE() << p;
    std::set<const fieldwalk::Unwalked*> giving;
    for (const Inventory::Unreached& u : Inventory::UnreachedPlaces(lines))
        giving.insert(Inventory::EntryFor(u.dialog, u.place));
    for (const fieldwalk::Unwalked& u : fieldwalk::kUnwalked) {
        std::string where = std::string(u.editor) + " " + u.dialog;
        for (int t : u.types) where += " " + std::to_string(t);
        for (const std::string& p : u.places) where += " " + p;
        EXPECT_TRUE(giving.count(&u)) << "the reason \"" << u.why << "\" (" << where
                                      << ") gives the reason for no place of field-inventory.txt that no state reaches: drop it";
    }
    // So too what the rounds left unjudged.
    for (const std::string& p : Inventory::UnjudgedUnexplained(lines)) ADD_FAILURE() << p;
    std::set<const fieldwalk::Unjudged*> givingUnjudged;
    for (const QString& line : lines) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const std::string name = line.section(QStringLiteral(" | "), 0, 0).toStdString();
        for (const auto& [dialog, tokens] : Inventory::Listed({line}, name))
            for (const std::string& t : tokens) givingUnjudged.insert(Inventory::UnjudgedEntryFor(dialog, t));
    }
    for (const fieldwalk::Unjudged& u : fieldwalk::kUnjudged)
        EXPECT_TRUE(givingUnjudged.count(&u)) << "the reason \"" << u.where.why << "\" for what was left unjudged ("
                                              << u.kind << ") gives the reason for no place of field-inventory.txt: drop it";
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
