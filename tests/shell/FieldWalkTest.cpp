// Every number field shows back the number typed into it. The walk plans
// each card type in slot 1, bare and with every option bit (as the layout
// walk opens them), opens its editor through the planning window, shows
// every page, and finds every enabled field whose input rule admits digits
// (decimal, hex, clock time, IP address); the dialogs of the menus and of
// the planning window that keep their values in the project are walked the
// same way. Round by round it types one kind of text into every such field,
// key by key as the user does (the field's rule and length limit apply) and
// page by page (leaving a page stores it): the longest text the field admits
// (all 9s, all Fs), a leading zero before the shown value, one decimal more
// than the field shows, an empty field, the shown value left alone, and the
// edges of the range a refusal named and one step past each. It presses OK;
// a refusal puts the focus back in its field, which gets its text back, and
// the step is tried again. Once the dialog closes, the project is written
// and read back and the dialog opened again to read every field.
//
// It fails when a field shows back another number than typed without a
// refusal (after the cut of decimals the field shows; clock times and IP
// addresses part by part; hex ids as hex), when a refusal came and the dialog
// closed anyway, when a refusal names a range that holds what was typed, and
// when a field that still shows the program's own text is refused.
//
// The dialogs behind an editor's buttons, the LCN editor and the satellite
// database editors (with the files they write) are walked beside this, in
// FieldWalkDialogsTest.cpp. The pages of sheets nested inside a page (or
// inside the dialog) are walked with it: their tab is shown before typing.
#include <QString>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "FieldWalk.h"
#include "MenuDialogs.h"
#include "CardEditorStates.h"
#include "model/Store.h"
#include "monitoring/BusControllerSettings.h"
#include "monitoring/MonitoringIds.h"
#include "planning/PlanningSeams.h"
#include "planning/ProjektdatenDlg.h"
#include "planning/W_SystemProgDlg.h"
#include "shell/ShellSeams.h"

namespace {

using namespace fieldwalk;

TEST(FieldWalkNumbers, AFieldShowsBackTheSameNumberOnlyInAnotherForm) {
    struct Case {
        Kind kind;
        const char* typed;
        const char* shown;
        bool same;
    } cases[] = {
        {Kind::Decimal, "99,99", "99,99", true},     {Kind::Decimal, "99,99", "34,45", false},
        {Kind::Decimal, "05", "5,000", true},        {Kind::Decimal, "6,9005", "6,900", true},   // cut
        {Kind::Decimal, "6,9005", "6,901", true},    // rounded
        {Kind::Decimal, "8,2", "8,1999995", false},  {Kind::Decimal, "999999999999", "999999995904,0000000", false},
        {Kind::Decimal, "", "000,0", true},          {Kind::Decimal, "", "6900", false},
        {Kind::Decimal, "0", "6900", false},         {Kind::Decimal, "10,5", "1,050", false},
        {Kind::Hex, "0b05", "0B05", true},           {Kind::Hex, "0B05", "1B05", false},
        {Kind::Hex, "10010", "0010", false},         {Kind::Clock, "9:05", "09:05", true},
        {Kind::Clock, "1205", "12:05", true},        {Kind::Clock, "12:5", "01:25", false},
        {Kind::Ip, "192.168.001.020", "192.168.1.20", true}, {Kind::Ip, "192.168.1.20", "192.168.1.2", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameNumber(c.kind, QString::fromLatin1(c.typed), QString::fromLatin1(c.shown)), c.same)
            << c.typed << " shown as " << c.shown;
}

TEST(FieldWalkNumbers, ARefusalsRangeHoldsWhatLiesBetweenItsEdges) {
    const std::optional<Range> r = RangeOf(QStringLiteral("Die Symbolrate ist ungültig!\n\nGültige Eingaben: 1,00 bis 65,53 MS/s"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->low, QStringLiteral("1,00"));
    EXPECT_EQ(r->high, QStringLiteral("65,53"));
    EXPECT_EQ(Where(Kind::Decimal, *r, QStringLiteral("65,53")), 0);
    EXPECT_EQ(Where(Kind::Decimal, *r, QStringLiteral("65,54")), 1);
    EXPECT_EQ(Where(Kind::Decimal, *r, QStringLiteral("0,99")), -1);
    EXPECT_EQ(Where(Kind::Decimal, *r, QStringLiteral("99999999999999999999")), 1);
    EXPECT_EQ(Step(Kind::Decimal, r->high, +1, false), QStringLiteral("65,54"));
    EXPECT_EQ(Step(Kind::Decimal, QStringLiteral("0"), -1, false), std::nullopt);
    const std::optional<Range> pi = RangeOf(QStringLiteral("Gültige Eingaben: 1001 bis FFFF (Programmnummer 01 bis FF)"));
    ASSERT_TRUE(pi);
    EXPECT_EQ(Where(Kind::Hex, *pi, QStringLiteral("1000")), -1);
    EXPECT_EQ(Where(Kind::Hex, *pi, QStringLiteral("0b05")), -1);
    EXPECT_EQ(Step(Kind::Hex, pi->high, +1, false), QStringLiteral("10000"));
    const std::optional<Range> clock = RangeOf(QStringLiteral("Gültige Eingaben: 0:00 bis 23:59"));
    ASSERT_TRUE(clock);
    EXPECT_EQ(Where(Kind::Clock, *clock, QStringLiteral("23:60")), 1);
    EXPECT_EQ(Where(Kind::Clock, *clock, QStringLiteral("12:05")), 0);
    EXPECT_EQ(Step(Kind::Clock, clock->high, +1, false), QStringLiteral("23:60"));
}

class FieldWalk : public FieldWalkBase, public ::testing::WithParamInterface<CardCase> {};

// The editor of each card type, bare and with every option.
TEST_P(FieldWalk, EveryNumberFieldShowsBackWhatWasTyped) {
    const CardCase c = GetParam();
    WalkDesktop walk;
    walk.subject = "type " + std::to_string(c.type);
    walk.cardType = c.type;
    Open();
    size_t fields = 0;
    for (uint8_t options : {uint8_t(0), uint8_t(0xFF)}) {
        SCOPED_TRACE(options);
        Plan(0, 0, c.type, c.variant).SetAnsi(CardRecord::kOutputChannel, "K 21");
        shelltest::SetCardOptions(options);
        shelltest::GiveOutputsDropFilters(c.type);
        WalkRounds(walk, walk.subject + " options " + std::to_string(options), [this] { dlg.OpenCardEditor(1); });
        fields += walk.fields.size();
        Plan(0, 0, 0);
        shelltest::SetCardOptions(0);
    }
    Report(walk);
    EXPECT_GT(fields, 0u) << "the walk found no number field in the editor";
}

INSTANTIATE_TEST_SUITE_P(Cards, FieldWalk, ::testing::ValuesIn(EveryCardType()),
                         CardCaseName);

class MenuFieldWalk : public FieldWalkBase, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuFieldWalk, EveryNumberFieldShowsBackWhatWasTyped) {
    const MenuCase& c = GetParam();
    WalkDesktop walk;
    walk.subject = c.name;
    Open();
    if (c.setup) c.setup();
    walk.through = c.through;
    const auto open = c.open;
    WalkRounds(walk, walk.subject, [this, open] { open(dlg); });
    Report(walk);
    EXPECT_EQ(walk.fields.empty(), c.noNumberField)
        << (c.noNumberField ? "a number field the case does not expect" : "the walk found no number field in the dialog");
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuFieldWalk, ::testing::ValuesIn(MenuDialogs()),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

}  // namespace
