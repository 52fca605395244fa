// Every number field shows back the number typed into it. The walk plans
// each card type in slot 1, bare and with every option bit (as the layout
// walk opens them; one case a state), opens its editor through the planning
// window, shows every page through its tab, and finds every enabled field
// whose input rule admits digits (decimal, hex, clock time, IP address); the
// dialogs of the menus and of the planning window that keep their values in
// the project are walked the same way. Round by round it types one kind of
// text into every such field, key by key as the user does with the focus in
// the field (the field's rule and length limit apply), page by page, each
// page shown by its tab (leaving a page stores it): the longest text the
// field admits (all 9s, all Fs), a leading zero in place of the first digit,
// an empty field, the shown value left alone, the edges of the range a
// refusal named and one step past each, the high edge of a field that
// derives partners with the partners left as derived, and last a value of
// its own for each field inside its range, one decimal more than a decimal
// field shows. Every tab is shown once more, then it presses OK; a refusal
// puts the focus back in its field, where the walk types a text the field
// takes (its text before, a value of its own inside the refusal's range, its
// edges), and the step is tried again. Once the dialog closes, the project is written and read back and
// the dialog opened again to read every field.
//
// It fails when a field shows, once typed, another text than its input rule
// and limit let through, when it shows back another number than that without
// a refusal (decimals cut at the places the field showed; clock times and IP
// addresses part by part; hex ids as hex; an empty field empty or as a zero
// of its kind) or a number outside the range its own refusal named, when a
// refusal came and the dialog closed anyway, when a refusal names a range
// that holds what was typed (or names none and another refusal's range holds
// it), when a field that still shows the program's own text is refused, when
// a dialog does not close, and when a field found is not typed.
//
// The dialogs behind an editor's buttons, the LCN editor and the satellite
// database editors (with the files they write) are walked beside this, in
// FieldWalkDialogsTest.cpp. The pages of sheets nested inside a page (or
// inside the dialog) are walked with it: their tab is clicked before typing.
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FieldWalk.h"
#include "cards/receivers/Karte_D_TWIN_Sheet.h"
#include "model/typerules/Receivers.h"
#include "MenuDialogs.h"
#include "CardEditorStates.h"
#include "model/Store.h"
#include "monitoring/BusControllerSettings.h"
#include "monitoring/MonitoringIds.h"
#include "planning/PlanningSeams.h"
#include "planning/ProjektdatenDlg.h"
#include "planning/W_SystemProgDlg.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellSeams.h"

namespace {

using namespace fieldwalk;

TEST(FieldWalkNumbers, AFieldShowsBackTheSameNumberOnlyInAnotherForm) {
    // places: the decimals the field showed before the typing.
    struct Case {
        Kind kind;
        const char* typed;
        const char* shown;
        size_t places;
        bool same;
    } cases[] = {
        {Kind::Decimal, "99,99", "99,99", 2, true},     {Kind::Decimal, "99,99", "34,45", 2, false},
        {Kind::Decimal, "05", "5,000", 3, true},        {Kind::Decimal, "6,9005", "6,900", 3, true},   // cut
        {Kind::Decimal, "6,9005", "6,901", 3, false},   // rounded
        {Kind::Decimal, "12,34", "12", 2, false},       // the field lost the decimals it showed
        {Kind::Decimal, "2,345", "2,34", 2, true},      {Kind::Decimal, "2,345", "2,35", 2, false},
        {Kind::Decimal, "0474,0", "474,00", 2, true},   {Kind::Decimal, "47,5", "47,5", 0, true},
        {Kind::Decimal, "8,2", "8,1999995", 7, false},  {Kind::Decimal, "999999999999", "999999995904,0000000", 7, false},
        {Kind::Decimal, "", "000,0", 1, true},          {Kind::Decimal, "", "6900", 0, false},
        {Kind::Decimal, "", "", 1, true},               {Kind::Decimal, "", ",", 1, false},
        {Kind::Hex, "", "0000", 0, true},               {Kind::Hex, "", "0:00", 0, false},
        {Kind::Clock, "", "0:00", 0, true},             {Kind::Ip, "", "0.0.0.0", 0, true},
        {Kind::Ip, "", "0.0", 0, false},                {Kind::Ip, "0.0.0.0", "", 0, true},
        {Kind::Ip, "0.0.0.1", "", 0, false},            {Kind::Decimal, "0", "", 0, false},
        {Kind::Decimal, "0", "6900", 0, false},         {Kind::Decimal, "10,5", "1,050", 3, false},
        {Kind::Hex, "0b05", "0B05", 0, true},           {Kind::Hex, "0B05", "1B05", 0, false},
        {Kind::Hex, "10010", "0010", 0, false},         {Kind::Clock, "9:05", "09:05", 0, true},
        {Kind::Clock, "1205", "12:05", 0, true},        {Kind::Clock, "12:5", "01:25", 0, false},
        {Kind::Ip, "192.168.001.020", "192.168.1.20", 0, true}, {Kind::Ip, "192.168.1.20", "192.168.1.2", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SameNumber(c.kind, QString::fromLatin1(c.typed), QString::fromLatin1(c.shown), c.places), c.same)
            << c.typed << " shown as " << c.shown;
}

// Every wording of a refusal that names a range gives its edges.
TEST(FieldWalkNumbers, EveryWordingOfARangeIsRead) {
    struct Case {
        const char* message;
        const char* low;
        const char* high;
    } cases[] = {
        {"Die Symbolrate ist ungültig!\n\nGültige Eingaben: 1,00 bis 65,53 MS/s", "1,00", "65,53"},
        {"Eine eingegebene LNC-Frequenz ist ungültig!\n\nGültige Eingabe: 1000 bis 13000 MHz", "1000", "13000"},
        {"Die Busadresse des 2. SAT-ZF-Vorverteiler ist ungültig!\n\nGültiger Adressbereich: 31 bis 50 !", "31", "50"},
        {"Die neue Busadresse ist ungültig!\n\nGültiger Adressbereich: 1-20, 241 !", "1", "241"},
        {"Der 1. Tonträger-Pegel ist ungültig!\n\nGültiger Bereich: -10.0... 10.0 dB", "-10.0", "10.0"},
        {"Die eingegebene PID (0x2000) ist ungültig!\n\nZulässige PID-Werte: 0x0001 bis 0x1FFE", "0001", "1FFE"},
        {"Die eingegebene Ausgangsdatenrate ist ungültig!\n\nMax. Eingabe: 100,000 Mbit/s", "0,000", "100,000"},
        {"Die eingegebene IP-Adresse ist ungültig!\n\nGültige Eingaben: 0.0.0.0 bis 255.255.255.255", "0.0.0.0",
         "255.255.255.255"},
        {"Gültige Eingaben: 1001 bis FFFF (Programmnummer 01 bis FF)", "1001", "FFFF"},
    };
    for (const Case& c : cases) {
        const std::optional<Range> r = RangeOf(QString::fromUtf8(c.message));
        ASSERT_TRUE(r) << c.message;
        EXPECT_EQ(r->low, QString::fromLatin1(c.low)) << c.message;
        EXPECT_EQ(r->high, QString::fromLatin1(c.high)) << c.message;
    }
    EXPECT_FALSE(RangeOf(QStringLiteral("Die eingegebene PLP-ID ist ungültig!")));
    EXPECT_FALSE(RangeOf(QStringLiteral("Gültiger Einstellbereich: (HF-Offset B - HF-Offset A) <= 120 kHz")));
    // A range of two spans holds neither the gap nor what lies past its top.
    const std::optional<Range> bus = RangeOf(QStringLiteral("Gültiger Adressbereich: 1-20, 241 !"));
    ASSERT_TRUE(bus);
    EXPECT_EQ(Where(Kind::Decimal, *bus, QStringLiteral("20")), 0);
    EXPECT_EQ(Where(Kind::Decimal, *bus, QStringLiteral("241")), 0);
    EXPECT_EQ(Where(Kind::Decimal, *bus, QStringLiteral("21")), 1);
    EXPECT_EQ(Where(Kind::Decimal, *bus, QStringLiteral("242")), 1);
    // A range with a grid holds only the numbers on it, as its reader cuts them.
    const std::optional<Range> grid = RangeOf(QStringLiteral(
        "Der 1. Tonträger-Abstand ist ungültig!\n\nGültige Eingaben: 0,0000005 bis 8,3886075 MHz in Schritten von 0,0000005 MHz"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->step, QStringLiteral("0,0000005"));
    EXPECT_EQ(Where(Kind::Decimal, *grid, QStringLiteral("0,0000006")), 1);
    EXPECT_EQ(Where(Kind::Decimal, *grid, QStringLiteral("5,50000009")), 0);
    // One step above a carrier's shown spacing lies between the steps.
    EXPECT_EQ(Where(Kind::Decimal, *grid, QStringLiteral("5,5000001")), 1);
    EXPECT_EQ(Where(Kind::Decimal, *grid, QStringLiteral("5,5000005")), 0);
    EXPECT_EQ(Where(Kind::Decimal, *grid, QStringLiteral("5,5")), 0);
    FieldInfo carrier;
    carrier.limit = 10;
    carrier.range = grid;
    EXPECT_EQ(TextFor(Round::ValueOfItsOwn, carrier, QStringLiteral("5,5000000"), 2), QStringLiteral("0,00000155"));
    const std::optional<Range> ip = RangeOf(QStringLiteral("Gültige Eingaben: 0.0.0.0 bis 255.255.255.255"));
    ASSERT_TRUE(ip);
    EXPECT_EQ(Where(Kind::Ip, *ip, QStringLiteral("192.168.1.20")), 0);
    EXPECT_EQ(Where(Kind::Ip, *ip, QStringLiteral("192.168.1.256")), 1);
    EXPECT_EQ(Step(Kind::Ip, ip->high, +1, false), QStringLiteral("255.255.255.256"));
    for (const char* refusal : {"Die eingegebene PLP-ID ist ungültig!", "Gültige Eingabe: 1000 bis 13000 MHz",
                                "Buchstaben sind bei der dezimalen Eingabe nicht erlaubt!"})
        EXPECT_TRUE(IsRefusal(QString::fromUtf8(refusal))) << refusal;
    EXPECT_FALSE(IsRefusal(QStringLiteral("Die Daten wurden noch nicht in den NK übertragen!")));
}

// Every text a round types fits the field's limit: a leading zero takes a
// digit's place, one decimal more takes a leading digit's, an edge past the
// limit is not typed, and an edge takes the field's decimal separator.
TEST(FieldWalkNumbers, EveryTextFitsTheFieldsLimit) {
    FieldInfo f;
    f.limit = 6;
    EXPECT_EQ(TextFor(Round::LeadingZero, f, QStringLiteral("474,00")), QStringLiteral("0474,0"));
    EXPECT_EQ(TextFor(Round::LeadingZero, f, QStringLiteral("47,0")), QStringLiteral("047,0"));
    EXPECT_EQ(TextFor(Round::LeadingZero, f, QStringLiteral("12345,")), QStringLiteral("012345"));
    f.limit = 5;
    EXPECT_EQ(TextFor(Round::Longest, f, QStringLiteral("12,34")), QStringLiteral("99999"));
    // A value of its own: the ordinal's steps above the low edge, inside the
    // range, with a decimal more than shown where the limit leaves room.
    FieldInfo rate;
    rate.limit = 6;
    rate.range = Range{QStringLiteral("1,00"), QStringLiteral("65,53"), {}, {}};
    EXPECT_EQ(TextFor(Round::ValueOfItsOwn, rate, QStringLiteral("00,00"), 3), QStringLiteral("1,035"));
    EXPECT_EQ(TextFor(Round::ValueOfItsOwn, rate, QStringLiteral("00,00"), 4), QStringLiteral("1,045"));
    rate.limit = 4;
    EXPECT_EQ(TextFor(Round::ValueOfItsOwn, rate, QStringLiteral("00,00"), 3), QStringLiteral("1,03"));
    FieldInfo narrow;
    narrow.range = Range{QStringLiteral("0"), QStringLiteral("2"), {}, {}};
    EXPECT_EQ(TextFor(Round::ValueOfItsOwn, narrow, QStringLiteral("1"), 7), QStringLiteral("2"));
    FieldInfo pid;
    pid.kind = Kind::Hex;
    pid.limit = 4;
    pid.range = Range{QStringLiteral("0001"), QStringLiteral("1FFE"), {}, {}};
    EXPECT_EQ(TextFor(Round::ValueOfItsOwn, pid, QStringLiteral("0100"), 2), QStringLiteral("0003"));
    f.range = Range{QStringLiteral("-10.0"), QStringLiteral("10.0"), {}, {}};
    f.minus = true;
    EXPECT_EQ(TextFor(Round::Low, f, QString()), QStringLiteral("-10,0"));
    EXPECT_EQ(TextFor(Round::AboveHigh, f, QString()), QStringLiteral("10,1"));
    EXPECT_EQ(TextFor(Round::BelowLow, f, QString()), QStringLiteral("-10,1"));
    f.limit = 4;
    EXPECT_EQ(TextFor(Round::BelowLow, f, QString()), std::nullopt);   // "-10,1" passes the limit
    FieldInfo hex;
    hex.kind = Kind::Hex;
    hex.limit = 4;
    hex.range = Range{QStringLiteral("0000"), QStringLiteral("FFFF"), {}, {}};
    EXPECT_EQ(TextFor(Round::AboveHigh, hex, QString()), std::nullopt);
    EXPECT_EQ(TextFor(Round::LeadingZero, hex, QStringLiteral("1FFF")), QStringLiteral("01FF"));
    FieldInfo clock;
    clock.kind = Kind::Clock;
    clock.limit = 5;
    EXPECT_EQ(TextFor(Round::LeadingZero, clock, QStringLiteral("12:05")), QStringLiteral("02:05"));
}

// The edge rounds type, edge by edge, every edge of every range and span a
// field's refusals named, and one step past each: a unit's bus address 20
// is typed as well as 1 and 241.
TEST(FieldWalkNumbers, TheEdgeRoundsTypeTheEdgesOfEverySpanAndRange) {
    FieldInfo f;
    f.limit = 3;
    f.range = RangeOf(QStringLiteral("Die neue Busadresse ist ungültig!\n\nGültiger Adressbereich: 1-20, 241 !"));
    ASSERT_TRUE(f.range);
    f.ranges = {*f.range, Range{QStringLiteral("31"), QStringLiteral("50"), {}, {}}};
    const struct {
        Round round;
        std::vector<QString> texts;   // by edge
    } cases[] = {
        {Round::Low, {"1", "241", "31"}},
        {Round::High, {"241", "20", "50"}},
        {Round::BelowLow, {"0", "240", "30"}},
        {Round::AboveHigh, {"242", "21", "51"}},
    };
    for (const auto& c : cases) {
        for (size_t e = 0; e < c.texts.size(); ++e)
            EXPECT_EQ(TextFor(c.round, f, QString(), 1, int(e)), c.texts[e]) << Name(c.round) << ", edge " << e;
        EXPECT_EQ(TextFor(c.round, f, QString(), 1, int(c.texts.size())), std::nullopt) << Name(c.round);
    }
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

class FieldWalk : public FieldWalkBase, public ::testing::WithParamInterface<CardCase> {
protected:
    ~FieldWalk() override { g_directEntryEnabled = 0; }
};

// The editor of each card type, bare and with every option, one state a
// case; with every option the program runs with the start option /P, which
// opens the direct-entry fields to typing. A type whose editor shows no
// number field in the case's state must show one in another.
TEST_P(FieldWalk, EveryNumberFieldShowsBackWhatWasTyped) {
    const CardCase c = GetParam();
    WalkDesktop walk;
    walk.subject = "type " + std::to_string(c.type);
    walk.cardType = c.type;
    g_directEntryEnabled = c.options ? 1 : 0;
    Open();
    const auto plan = [&](uint8_t options) {
        Plan(0, 0, c.type, c.variant).SetAnsi(CardRecord::kOutputChannel, "K 21");
        shelltest::SetCardOptions(options);
        shelltest::GiveOutputsDropFilters(c.type);
    };
    plan(c.options);
    WalkRounds(walk, walk.subject + " options " + std::to_string(c.options) + (c.options ? " /P" : ""),
               [this] { dlg.OpenCardEditor(1); });
    Report(walk);
    size_t fields = WalkedFields(walk);
    for (uint8_t options : kCardStates) {
        if (fields > 0 || options == c.options) continue;
        Plan(0, 0, 0);
        plan(options);
        walk.fields.clear();
        Run(walk, WalkDesktop::Mode::Find, Round::Own, [this] { dlg.OpenCardEditor(1); });
        fields += WalkedFields(walk);
    }
    EXPECT_GT(fields, 0u) << "the walk found no number field in the editor";
}

INSTANTIATE_TEST_SUITE_P(Cards, FieldWalk, ::testing::ValuesIn(EveryCardType()),
                         [](const ::testing::TestParamInfo<CardCase>& info) {
                             return CardCaseName(info) + (info.param.options ? "_DirectEntry" : "");
                         });

// Channel B (output A2 of the quad service filters) follows a named
// channel A: the planning window, rebuilt after every editor, puts it anew
// above A unless it lies where the window keeps it. The cases above plan
// "K 21" by name only, which the editor's set-up frees, so B was never
// typed beside a named A. Here A stands on K 21's centre, greyed, and B,
// free above it (7 MHz where the window keeps that), is typed: what it shows once typed must come back
// after the editor closed, or be refused with its range.
class BesideANamedChannelA : public FieldWalkBase, public ::testing::WithParamInterface<int> {
protected:
    ~BesideANamedChannelA() override { g_directEntryEnabled = 0; }
    void WalkChannelB(Key channelB, bool directEntry, int bAboveA = 70, std::set<Key> untyped = {}) {
        const int type = GetParam();
        WalkDesktop walk;
        walk.untyped = std::move(untyped);
        walk.subject = "type " + std::to_string(type) + " output A on K 21" + (directEntry ? " /P" : "");
        walk.cardType = type;
        g_directEntryEnabled = directEntry ? 1 : 0;
        Open();
        CardRecord& card = Plan(0, 0, type);
        int centre = -1;
        for (int r = 0; r < std::clamp(g_tvChannelCount, 0, kTvChannelRows) && centre < 0; ++r)
            if (const char* l = g_tvChannelTable[size_t(r)].label2;
                std::string_view(l, strnlen(l, sizeof g_tvChannelTable[0].label2)) == "K 21")
                centre = BcdToInt(g_tvChannelTable[size_t(r)].centre[0], g_tvChannelTable[size_t(r)].centre[1]);
        ASSERT_GE(centre, 0);
        card.SetAnsi(CardRecord::kOutputChannel, "K 21");
        card.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(centre));
        card.SetAnsi(CardRecord::kOutputChannelB, "frei");
        card.SetBcd(CardRecord::kOutputFrequencyB, IntToBcdWord(centre + bAboveA));
        shelltest::GiveOutputsDropFilters(type);
        WalkRounds(walk, walk.subject, [this] { dlg.OpenCardEditor(1); });
        Report(walk);
        EXPECT_TRUE(walk.fields.count(channelB)) << "channel B's output frequency was not typed";
    }
};

class QuadOutputBesideANamedChannel : public BesideANamedChannelA {};

TEST_P(QuadOutputBesideANamedChannel, EveryNumberFieldShowsBackWhatWasTyped) {
    WalkChannelB(Key{1, -1, servfilter::IDC_QSO_FREQUENCY[1]}, false);
}

INSTANTIATE_TEST_SUITE_P(Cards, QuadOutputBesideANamedChannel, ::testing::ValuesIn(kQuadPairs),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

// The types whose output, planned free, makes the editor's tick write a
// field from another (`kFollowers`): the editor walked with the output
// free and on no channel's centre, so that the leader is open to typing and
// the follower follows it, up to the edge of the follower's field.
class FreeOutputFieldWalk : public FieldWalkBase, public ::testing::WithParamInterface<int> {};

TEST_P(FreeOutputFieldWalk, EveryNumberFieldShowsBackWhatWasTypedAndTheFollowerWhatItsLeaderGives) {
    const int type = GetParam();
    WalkDesktop walk;
    walk.subject = "type " + std::to_string(type) + " with its output free";
    walk.cardType = type;
    Open();
    CardRecord& card = Plan(0, 0, type);
    card.SetAnsi(CardRecord::kOutputChannel, "frei");
    // 477,5 MHz: no round's text ("0477" with a leading zero) is a channel's centre.
    card.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(4775));
    // A leader typed at a channel's centre names the channel: the field is
    // greyed when the editor opens again, and read back so.
    walk.readDisabled = true;
    WalkRounds(walk, walk.subject, [this] { dlg.OpenCardEditor(1); });
    Report(walk);
    EXPECT_GT(walk.followsJudged, 0) << "no round found a follower following";
}

INSTANTIATE_TEST_SUITE_P(Cards, FreeOutputFieldWalk, ::testing::ValuesIn(FollowerTypes()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

// The twin QAM editor opens channel B's output frequency only under the
// start option /P, which opens channel A's too: A is left on K 21, as a
// frequency typed there frees it. Types 112, 115 and 116 keep no distance:
// their channel B starts where the window puts it, 8 MHz above A.
class TwinQamChannelBBesideANamedChannel : public BesideANamedChannelA {};

TEST_P(TwinQamChannelBBesideANamedChannel, EveryNumberFieldShowsBackWhatWasTyped) {
    WalkChannelB(Key{1, -1, IDC_TP_OUTPUT_FREQUENCY}, true, cardtypes::receivers::kQamTwinFollowsBy8MHz.Has(GetParam()) ? 80 : 70,
                 {Key{0, -1, IDC_TP_OUTPUT_FREQUENCY}});
}

INSTANTIATE_TEST_SUITE_P(Cards, TwinQamChannelBBesideANamedChannel,
                         ::testing::Values(112, 113, 114, 115, 116, 120, 121, 122, 123, 124, 144, 145, 146, 147, 148, 208, 242, 245, 246),
                         [](const ::testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

class FieldWalkPages : public FieldWalkBase {};

// The SI/PSI configuration sheet of the four-output service filters builds
// its pages in another order than its tabs: the walk knows each nested page
// by the tab that shows it, and clicking that tab shows the page with its
// fields, as a user's click does.
TEST_F(FieldWalkPages, ANestedPageIsTheOneItsTabShows) {
    for (int type : {150, 151}) {
        SCOPED_TRACE(type);
        WalkDesktop walk;
        walk.cardType = type;
        Open();
        Plan(0, 0, type).SetAnsi(CardRecord::kOutputChannel, "K 21");
        shelltest::SetCardOptions(0xFF);
        std::set<std::pair<const QTabBar*, int>> tabs;
        walk.through = {[&](ui::Dialog& editor) {
            for (const LiveField& f : LiveFields(editor, nullptr)) {
                if (f.key.inner < 0) continue;
                ClickTab(f.tabs, f.tab);
                EXPECT_EQ(StackBeside(f.tabs)->currentWidget(), f.host) << "field " << f.key.id << " tab " << f.tab;
                EXPECT_TRUE(f.edit->isVisibleTo(f.host)) << "field " << f.key.id;
                tabs.insert({f.tabs, f.tab});
            }
        }};
        Run(walk, WalkDesktop::Mode::Find, Round::Own, [this] { dlg.OpenCardEditor(1); });
        EXPECT_GE(tabs.size(), 4u) << "the nested pages with number fields";
        Plan(0, 0, 0);
        shelltest::SetCardOptions(0);
    }
}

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
    EXPECT_EQ(WalkedFields(walk) == 0, c.noNumberField)
        << (c.noNumberField ? "a number field the case does not expect" : "the walk found no number field in the dialog");
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuFieldWalk, ::testing::ValuesIn(MenuDialogs()),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

}  // namespace
