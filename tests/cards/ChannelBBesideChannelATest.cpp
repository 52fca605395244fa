// Channel B typed under direct entry (/P) on every card whose channel B the
// planning window moves beside a named channel A: it comes back as typed, is
// refused with the range that holds, or is greyed and shows where it goes;
// after the window's rebuild, a save and a reopen alike.
#include <string>

#include "bus/CardTables.h"
#include "bus/XmlCardSequence.h"
#include "cards/CardLibraries.h"
#include "cards/common/CardEditorFrame.h"
#include "harness/ProjectRoundTrip.h"
#include "harness/TypeText.h"
#include "model/Bcd.h"
#include "model/ChannelBFollowsA.h"
#include "model/ProjectFile.h"
#include "model/ValueText.h"
#include "planning/TimerId.h"
#include "planning/CardEditorSupport.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "shell/ShellGlobals.h"

namespace {

// The editors, and the output-frequency field of the follower's page. The
// leader's field is the same one a page before, or, where both share a page
// (found by its resource), leaderField beside the leader's channel list.
struct EditorPlace {
    int resource;
    int field;
    int pageResource = 0;
    int leaderField = 0;
    int leaderChannel = 0;
    bool outputs34 = false;   // the four-output cards' output 4 beside output 3
};
constexpr EditorPlace kAnalogueTwin{168, 1262};
constexpr EditorPlace kQamTwin{163, 1218};
constexpr EditorPlace kTwin4{189, 1218};
constexpr EditorPlace kDvbPalTwin{212, 1286};
constexpr EditorPlace kQuadServFilter{288, 1224, 260, 1218, 1216};
constexpr EditorPlace kQuadTranscoder{289, 1224, 267, 1218, 1216};
constexpr EditorPlace kQuadServFilterB2{288, 1237, 260, 1236, 1230, true};
constexpr EditorPlace kQuadTranscoderB2{289, 1237, 267, 1236, 1230, true};

// Greyed: shows where the window puts it; GreyedAsStored: shows and keeps
// what the card stores.
enum class Outcome { Kept, Refused, Greyed, GreyedAsStored };

struct Case {
    int type;
    EditorPlace editor;
    bool freeA;
    QString typed;      // B as typed: "+n" is n tenths above A, anything else as it stands
    Outcome outcome;
    int low = 0, high = 0;   // refused: the range named; greyed: what it shows (low); in tenths above A
    int page = 1;            // the follower's page; 3 is type 88's 2B beside 2A
};

class ChannelBBesideChannelATest : public planningtest::HeadEndTest {
protected:
    ChannelBBesideChannelATest() {
        RegisterCardLibraries();
        // The file keeps outputs 3 and 4 in the card's table and XML text,
        // whose codecs the main window installs.
        InstallXmlProjectCodec();
        InstallConfigTableProjectCodec();
        g_rereadCard = 0;
        g_directEntryEnabled = 0;
        Open();
        g_currentUnit = 0;
        g_currentSlot = 0;
    }
    ~ChannelBBesideChannelATest() override {
        ProjectFileCodec(CardSection::ConfigTable) = CardSectionCodec();
        ProjectFileCodec(CardSection::Xml) = CardSectionCodec();
        g_directEntryEnabled = 0;
    }

    // A project with only this card, its channel A on raster row 20 (K 12),
    // shown in the planning window.
    CardRecord& PlanAfresh(int type) {
        planningtest::ResetPlanningState();
        SetDevice(0, kDeviceEightSlot);
        SetDevice(1, kDeviceEightSlot);
        CardRecord& r = PlanTuned(0, 0, type, 0, 20);
        dlg.SetCurrentUnit(0);
        dlg.RefreshUnitView();
        return r;
    }
    static int Tenths(size_t word) { return BcdWordToInt(Card(0, 0).Bcd(word)); }
    // Where the follower's and the leader's words lie: the card record, or
    // the stream record for output 4 beside output 3.
    struct Word {
        bool stream;
        size_t offset;
        int Tenths() const { return BcdWordToInt(stream ? CardStream(0, 0).Bcd(offset) : Card(0, 0).Bcd(offset)); }
        void Set(int tenths) const {
            if (stream)
                CardStream(0, 0).SetBcd(offset, IntToBcdWord(tenths));
            else
                Card(0, 0).SetBcd(offset, IntToBcdWord(tenths));
        }
    };
    static constexpr size_t kTcOutput3 = CardStreamRecord::kTcOutputs + 2 * TcOutputEntry::kSize;
    static constexpr TextField kOutput3Label{static_cast<uint32_t>(CardStreamRecord::OutputPrograms(2)), 5};
    static Word FollowerWord(const Case& c) {
        if (c.editor.outputs34)
            return c.type >= 198 ? Word{true, kTcOutput3 + TcOutputEntry::kSize} : Word{true, CardStreamRecord::OutputTuning(3)};
        if (c.type == 88) return {false, c.page == 3 ? CardRecord::kOutputFrequency2B : CardRecord::kOutputFrequency2};
        return {false, CardRecord::kOutputFrequencyB};
    }
    static Word LeaderWord(const Case& c) {
        if (c.editor.outputs34) return c.type >= 198 ? Word{true, kTcOutput3} : Word{true, CardStreamRecord::OutputTuning(2)};
        return {false, c.page == 3 ? CardRecord::kOutputFrequencyB : CardRecord::kOutputFrequency};
    }
    static void SetLeaderLabel(const Case& c, const char* label) {
        if (c.editor.outputs34)
            CardStream(0, 0).SetAnsi(kOutput3Label, label);
        else
            Card(0, 0).SetAnsi(c.page == 3 ? CardRecord::kOutputChannelB : CardRecord::kOutputChannel, label);
    }
    static std::string LeaderLabel(const Case& c) {
        if (c.editor.outputs34) return std::string(CardStream(0, 0).Ansi(kOutput3Label));
        return std::string(Card(0, 0).Ansi(c.page == 3 ? CardRecord::kOutputChannelB : CardRecord::kOutputChannel));
    }
    // A frequency as the follower's field shows it (type 88's second pair
    // with a second decimal under direct entry).
    static QString Shown(const Case& c, int tenths) {
        QString text = FormatBcdFrequency(IntToBcdWord(tenths), false);
        if (c.page == 3) text += QLatin1Char('0');
        return text;
    }

    // Opens the editor through the planning window; fn runs inside it on the
    // follower's page, the editor is cancelled when fn leaves it open. The
    // window rebuilds the rows after it.
    void Edit(const Case& c, const std::function<void(cards::CardSheetEditor&, ui::Window&)>& fn) {
        desktop.OnModal<cards::CardSheetEditor>(c.editor.resource, [&](cards::CardSheetEditor& e) {
            int index = c.page;
            for (int i = 0; c.editor.pageResource && i < e.Sheet().GetPageCount(); ++i)
                if (e.Sheet().GetPage(i)->ResourceId() == c.editor.pageResource) index = i;
            e.Sheet().SetActivePage(index);
            fn(e, *e.Sheet().GetPage(index));
            if (e.IsModalRunning()) e.EndDialog(ui::IDCANCEL);
        });
        dlg.OpenCardEditor(1);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }

    // Plans the card afresh, types its follower as the case says and checks
    // it after the window's rebuild, a save and a reopen, and reopened.
    void Run(const Case& c) {
        using O = Outcome;
        const QString path = dir.FilePath(QStringLiteral("channelb.pro"));
        SCOPED_TRACE(std::to_string(c.type) + " page " + std::to_string(c.page) + (c.freeA ? " free A" : " named A") +
                     " typed " + c.typed.toStdString());
        CardRecord& r = PlanAfresh(c.type);
        if (c.page == 3) {
            // 2A on the channel two rows above 1A.
            const TvChannelRow& row = g_tvChannelTable[22];
            r.SetBcd(CardRecord::kOutputFrequencyB, BcdWord::FromPairs(row.vision[0], row.vision[1]));
            UpdateOutputChannelName(0, 0, 1, 0);
            dlg.RefreshUnitView();
        }
        if (c.editor.outputs34) {
            // Output 3 on the channel two rows above A, output 4 2 MHz above
            // it, off the raster.
            const TvChannelRow& row = g_tvChannelTable[22];
            const bool vision = c.type >= 198;
            const uint8_t* f = vision ? row.vision : row.centre;
            LeaderWord(c).Set(BcdWordToInt(BcdWord::FromPairs(f[0], f[1])));
            FollowerWord(c).Set(LeaderWord(c).Tenths() + 20);
            UpdateOutputChannelName(0, 0, 2, vision ? 0 : 1);
            UpdateOutputChannelName(0, 0, 3, vision ? 0 : 1);
            ASSERT_EQ(LeaderLabel(c), row.label);
            dlg.RefreshUnitView();
        }
        Edit(c, [](cards::CardSheetEditor&, ui::Window&) {});   // B where the window puts it
        g_directEntryEnabled = 1;
        if (c.freeA) {
            // Channel A typed off the raster is stored free.
            Case leader = c;
            if (!c.editor.leaderField) leader.page = c.page - 1;
            const int leaderField = c.editor.leaderField ? c.editor.leaderField : c.editor.field;
            const int moved = LeaderWord(c).Tenths() + 3;
            Edit(leader, [&](cards::CardSheetEditor& e, ui::Window& page) {
                ui::Control* channel = c.editor.leaderChannel ? page.Item(c.editor.leaderChannel) : nullptr;
                if (channel && channel->IsEnabled()) {
                    ui::ComboBox& list = static_cast<ui::ComboBox&>(*channel);
                    list.SelectByUser(list.GetCount() - 1);   // "frei"
                }
                if (page.Item(leaderField)->IsEnabled()) {
                    test::TypeInField(test::TypedLineEdit(page, leaderField), Shown(leader, moved));
                    e.OnOK();
                    return;
                }
                LeaderWord(c).Set(moved);
                SetLeaderLabel(c, "frei");
            });
            ASSERT_EQ(LeaderLabel(c), "frei");
        }
        const int a = LeaderWord(c).Tenths();
        const int before = FollowerWord(c).Tenths();
        ASSERT_NE(a, 0);
        const QString typed = c.typed.startsWith(QLatin1Char('+')) ? Shown(c, a + c.typed.mid(1).toInt()) : c.typed;
        int expected = before;
        Edit(c, [&](cards::CardSheetEditor& e, ui::Window& page) {
            ui::Control* field = page.Item(c.editor.field);
            ASSERT_NE(field, nullptr);
            if (c.outcome == O::Greyed || c.outcome == O::GreyedAsStored) {
                EXPECT_FALSE(field->IsEnabled());
                if (c.outcome == O::Greyed) expected = a + c.low;
                EXPECT_EQ(page.GetItemText(c.editor.field), Shown(c, expected));
                e.OnOK();
                EXPECT_FALSE(e.IsModalRunning());
                return;
            }
            ASSERT_TRUE(field->IsEnabled());
            test::TypeInField(test::TypedLineEdit(page, c.editor.field), typed);
            if (c.outcome == O::Refused) {
                desktop.ExpectMessageBox(QStringLiteral("Gültige Eingaben: %1 bis %2 MHz")
                                             .arg(FormatBcdFrequency(IntToBcdWord(a + c.low), false),
                                                  FormatBcdFrequency(IntToBcdWord(a + c.high), false)));
                e.OnOK();
                EXPECT_TRUE(e.IsModalRunning());
                EXPECT_EQ(FollowerWord(c).Tenths(), before);
                return;
            }
            expected = a + c.typed.mid(1).toInt();
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        EXPECT_EQ(FollowerWord(c).Tenths(), expected) << "after the window's rebuild";
        test::SaveAndReopenProject(path);
        EXPECT_EQ(FollowerWord(c).Tenths(), expected) << "after a save and a reopen";
        Edit(c, [&](cards::CardSheetEditor&, ui::Window& page) {
            EXPECT_EQ(page.GetItemText(c.editor.field), Shown(c, expected)) << "reopened";
        });
        EXPECT_EQ(FollowerWord(c).Tenths(), expected) << "after the reopened editor";
        g_directEntryEnabled = 0;
    }
};

TEST_F(ChannelBBesideChannelATest, AnalogueAndQamTwins) {
    using O = Outcome;
    const Case cases[] = {
        // Analogue twins: B on the channel after a named A, greyed there.
        {80, kAnalogueTwin, false, "+30", O::Greyed, 70},
        {83, kAnalogueTwin, false, "+30", O::Greyed, 70},
        {85, kAnalogueTwin, false, "+30", O::Greyed, 70},
        {87, kAnalogueTwin, false, "+30", O::Greyed, 70},
        {88, kAnalogueTwin, false, "+30", O::Greyed, 70},
        {88, kAnalogueTwin, false, "+30", O::Greyed, 70, 0, 3},
        {80, kAnalogueTwin, true, "+1288", O::Kept},
        {85, kAnalogueTwin, true, "+30", O::Kept},
        // QAM twins: a range above A stays, the rest is refused with it,
        // whether the text reads as a frequency or not.
        {112, kQamTwin, false, "+80", O::Kept},
        {112, kQamTwin, false, "+70", O::Refused, 80, 80},
        {112, kQamTwin, false, "9999", O::Refused, 80, 80},
        {120, kQamTwin, false, "+55", O::Kept},
        {120, kQamTwin, false, "+101", O::Refused, 1, 100},
        {120, kQamTwin, false, "9999", O::Refused, 1, 100},
        {146, kQamTwin, false, "abc", O::Refused, 1, 100},
        {112, kQamTwin, true, "+1288", O::Kept},
        {120, kQamTwin, true, "+1288", O::Kept},
        {113, kQamTwin, false, "+100", O::Kept},
        {113, kQamTwin, false, "+101", O::Refused, 1, 100},
        {113, kQamTwin, true, "+1288", O::Kept},
        // Type 114's channel A stays free in the window (its list offers
        // only "frei"), so its B, 8,2 MHz above a named A, stays as typed.
        {114, kQamTwin, true, "+80", O::Kept},
        {114, kQamTwin, true, "+1288", O::Kept},
        {116, kQamTwin, false, "+81", O::Refused, 80, 80},
        {116, kQamTwin, true, "+1", O::Kept},
        {121, kQamTwin, false, "+1", O::Kept},
        {122, kQamTwin, false, "+0", O::Refused, 1, 100},
        {123, kQamTwin, false, "9999", O::Refused, 1, 100},
        {122, kQamTwin, true, "+1288", O::Kept},
        {124, kQamTwin, false, "+80", O::Kept},
        {124, kQamTwin, false, "+100", O::Kept},
        {124, kQamTwin, false, "+101", O::Refused, 1, 100},
        {124, kQamTwin, true, "+1288", O::Kept},
        {144, kQamTwin, false, "+100", O::Kept},
        {145, kQamTwin, false, "abc", O::Refused, 1, 100},
        {147, kQamTwin, false, "+101", O::Refused, 1, 100},
        {148, kQamTwin, false, "+2", O::Kept},
        {144, kQamTwin, true, "+1288", O::Kept},
        {148, kQamTwin, true, "+1288", O::Kept},
        {208, kQamTwin, false, "+101", O::Refused, 1, 100},
        {208, kQamTwin, true, "+1288", O::Kept},
        {242, kQamTwin, false, "+99", O::Kept},
        {245, kQamTwin, false, "9999", O::Refused, 1, 100},
        {246, kQamTwin, false, "+0", O::Refused, 1, 100},
        {242, kQamTwin, true, "+1288", O::Kept},
        {246, kQamTwin, true, "+1288", O::Kept},
        {247, kTwin4, false, "9999", O::Refused, 80, 80},
        {247, kTwin4, false, "+80", O::Kept},
        // The twin-4 cards that keep no channel B frequency.
        {117, kTwin4, false, "", O::GreyedAsStored},
        {118, kTwin4, true, "", O::GreyedAsStored},
        {244, kTwin4, false, "", O::GreyedAsStored},
    };
    for (const Case& c : cases) Run(c);
}

TEST_F(ChannelBBesideChannelATest, DvbToPalTwins) {
    using O = Outcome;
    const Case cases[] = {
        // Twin DVB-to-PAL cards: B follows A, greyed.
        {91, kDvbPalTwin, false, "", O::Greyed, 70},
        {209, kDvbPalTwin, false, "", O::Greyed, 70},
        {231, kDvbPalTwin, true, "", O::GreyedAsStored},
        {92, kDvbPalTwin, false, "", O::Greyed, 70},
        {210, kDvbPalTwin, false, "", O::Greyed, 70},
        {211, kDvbPalTwin, false, "", O::Greyed, 70},
        {212, kDvbPalTwin, false, "", O::Greyed, 70},
        {213, kDvbPalTwin, false, "", O::Greyed, 70},
        {214, kDvbPalTwin, false, "", O::Greyed, 70},
        {215, kDvbPalTwin, false, "", O::Greyed, 70},
        {216, kDvbPalTwin, false, "", O::Greyed, 70},
        {224, kDvbPalTwin, false, "", O::Greyed, 70},
        {225, kDvbPalTwin, false, "", O::Greyed, 70},
        {226, kDvbPalTwin, false, "", O::Greyed, 70},
        {227, kDvbPalTwin, false, "", O::Greyed, 70},
        {230, kDvbPalTwin, false, "", O::Greyed, 70},
        {92, kDvbPalTwin, true, "", O::GreyedAsStored},
        {212, kDvbPalTwin, true, "", O::GreyedAsStored},
        {216, kDvbPalTwin, true, "", O::GreyedAsStored},
        {225, kDvbPalTwin, true, "", O::GreyedAsStored},
        {230, kDvbPalTwin, true, "", O::GreyedAsStored},
    };
    for (const Case& c : cases) Run(c);
}

TEST_F(ChannelBBesideChannelATest, FourOutputCards) {
    using O = Outcome;
    const Case cases[] = {
        // Quad service filters: output A2 (B on the two-output cards) beside
        // A1 as on the QAM twins; 151 keeps it 8 MHz above.
        {149, kQuadServFilter, false, "+100", O::Kept},
        {149, kQuadServFilter, false, "9999", O::Refused, 1, 100},
        {150, kQuadServFilter, false, "abc", O::Refused, 1, 100},
        {151, kQuadServFilter, false, "+80", O::Kept},
        {151, kQuadServFilter, false, "+81", O::Refused, 80, 80},
        {151, kQuadServFilter, false, "9999", O::Refused, 80, 80},
        {152, kQuadServFilter, false, "+1", O::Kept},
        {152, kQuadServFilter, false, "9999", O::Refused, 1, 100},
        {153, kQuadServFilter, false, "abc", O::Refused, 1, 100},
        {154, kQuadServFilter, false, "+100", O::Kept},
        {154, kQuadServFilter, false, "+101", O::Refused, 1, 100},
        {155, kQuadServFilter, false, "abc", O::Refused, 1, 100},
        {156, kQuadServFilter, false, "+101", O::Refused, 1, 100},
        {192, kQuadServFilter, false, "9999", O::Refused, 1, 100},
        {192, kQuadServFilter, false, "+55", O::Kept},
        {195, kQuadServFilter, false, "abc", O::Refused, 1, 100},
        {149, kQuadServFilter, true, "+1288", O::Kept},
        {151, kQuadServFilter, true, "+1288", O::Kept},
        {152, kQuadServFilter, true, "+1288", O::Kept},
        {192, kQuadServFilter, true, "+1288", O::Kept},
        {154, kQuadServFilter, true, "+1288", O::Kept},
        {155, kQuadServFilter, true, "+1", O::Kept},
        // Transmodulators: A2 on the channel after A1, greyed.
        {198, kQuadTranscoder, false, "", O::Greyed, 70},
        {201, kQuadTranscoder, false, "", O::Greyed, 70},
        {206, kQuadTranscoder, false, "", O::Greyed, 70},
        {199, kQuadTranscoder, true, "", O::Greyed, 70},
        {200, kQuadTranscoder, true, "", O::Greyed, 70},
        // Output 4 beside a named output 3: the window moves it only when
        // output 3 is chosen in its row, not when it rebuilds after an
        // editor, so the service filters keep what is typed there and the
        // transmodulators what is stored; beside a free output 3 the
        // transmodulators put it on the channel after.
        {149, kQuadServFilterB2, false, "+100", O::Kept},
        {150, kQuadServFilterB2, false, "+101", O::Kept},
        {192, kQuadServFilterB2, false, "+1", O::Kept},
        {195, kQuadServFilterB2, true, "+150", O::Kept},
        {198, kQuadTranscoderB2, false, "", O::GreyedAsStored},
        {201, kQuadTranscoderB2, true, "", O::Greyed, 70},
    };
    for (const Case& c : cases) Run(c);
}


// Output 3 chosen in the window's row of a four-output card: output 4 goes
// beside it by the card's rule for its second pair, as channel B beside A
// (the service filters keep a distance of 0,1 to 10,0 MHz, else 8 MHz; the
// transmodulators the channel after, over the band gap).
TEST_F(ChannelBBesideChannelATest, OutputFourFollowsOutputThreeChosenInTheWindowByTheChannelBRule) {
    const struct {
        int type;
        const char* output3;
        int distanceBefore;   // output 4 above output 3 before, 0.1 MHz
        int output3After, output4After;
    } cases[] = {
        {150, "K 22", 20, 4820, 4840},  {149, "K 22", 100, 4820, 4920}, {192, "K 22", 150, 4820, 4900},
        {195, "K 22", 0, 4820, 4900},   {198, "K 22", 20, 4792, 4872},  {201, "S 20", 20, 2942, 3032},
        {206, "S 19", 0, 2872, 2942},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.type) + " output 3 on " + k.output3);
        CardRecord& r = PlanAfresh(k.type);
        Case c{k.type, k.type >= 198 ? kQuadTranscoderB2 : kQuadServFilterB2, false, QString(), Outcome::Kept};
        LeaderWord(c).Set(3000);
        FollowerWord(c).Set(3000 + k.distanceBefore);
        Choose(dlg.OutputCombo(0, 1), QString::fromLatin1(k.output3) + QStringLiteral(" /"));
        EXPECT_EQ(LeaderLabel(c), k.output3);
        EXPECT_EQ(LeaderWord(c).Tenths(), k.output3After);
        EXPECT_EQ(FollowerWord(c).Tenths(), k.output4After);
        EXPECT_EQ(ChannelBRuleOf(r, 1).Place(k.output3After, k.distanceBefore), k.output4After);
    }
}

// Channel A typed under direct entry: the editor stores channel B where it
// shows it, and that is where the planning window keeps it (the QAM twin 112
// had stored B beside the old A and shown A + 8 MHz only when reopened; the
// DVB-to-PAL twins followed a free A by the norm's step, not over the band
// gap as the window does).
TEST_F(ChannelBBesideChannelATest, ChannelATypedLeavesChannelBWhereTheEditorShowedIt) {
    const struct {
        int type;
        EditorPlace editor;
        bool freeA;
        int typedA;   // 0.1 MHz
        int b;        // channel B then, 0.1 MHz
        bool followsOnScreen = false;   // channel B's page shows it before the close
    } cases[] = {
        {112, kQamTwin, false, 5120, 5200},   {115, kQamTwin, false, 5123, 5203},
        {80, kAnalogueTwin, false, 2942, 3012}, {85, kAnalogueTwin, false, 2942, 3032},
        {209, kDvbPalTwin, true, 2942, 3032, true}, {91, kDvbPalTwin, true, 2942, 3012, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.type) + " A typed " + std::to_string(k.typedA));
        CardRecord& r = PlanAfresh(k.type);
        Case c{k.type, k.editor, k.freeA, QString(), Outcome::Kept};
        c.page = 0;
        Edit(c, [](cards::CardSheetEditor&, ui::Window&) {});
        if (k.freeA) {
            r.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(Tenths(CardRecord::kOutputFrequency) + 3));
            r.SetAnsi(CardRecord::kOutputChannel, "frei");
            dlg.RefreshUnitView();
        }
        g_directEntryEnabled = 1;
        Edit(c, [&](cards::CardSheetEditor& e, ui::Window& page) {
            ASSERT_TRUE(page.Item(k.editor.field)->IsEnabled());
            test::TypeInField(test::TypedLineEdit(page, k.editor.field), Shown(c, k.typedA));
            for (int i = 0; i < 3; ++i) e.OnTimer(TiCardRefresh);
            if (k.followsOnScreen) {
                EXPECT_EQ(e.Sheet().GetPage(1)->GetItemText(k.editor.field), Shown(c, k.b));
            }
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        EXPECT_EQ(Tenths(CardRecord::kOutputFrequencyB), k.b);
        c.page = 1;
        Edit(c, [&](cards::CardSheetEditor& e, ui::Window& page) {
            EXPECT_EQ(page.GetItemText(k.editor.field), Shown(c, k.b));
            e.OnOK();
        });
        EXPECT_EQ(Tenths(CardRecord::kOutputFrequencyB), k.b);
        g_directEntryEnabled = 0;
    }
}

}  // namespace

