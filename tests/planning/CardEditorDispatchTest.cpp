// The dispatch from a planning row to the card editor: the editor of every
// card type, how each learns its card, the reopen loops, the refusals and
// the rebuild of the rows afterwards.
#include "planning/CardEditorDispatch.h"

#include <cstring>
#include <map>
#include <string>
#include <tuple>

#include "model/typerules/RecordParts.h"
#include "model/typerules/SystemDialog.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "platform/ui/DialogTemplate.h"

namespace {

using planning::CardEditorClassOf;
using planning::RegisterCardEditor;

constexpr int kFakeEditorTemplate = 9101;

// A registered editor: it records where it was opened and runs the test's
// script inside its modal loop.
struct Opening {
    std::string name;
    int slotAtConstruction;
    int unitSet = -1, slotSet = -1;   // by SetCurrentCard
    int slotAtRun;
};

std::vector<Opening> g_openings;

class FakeEditor : public ui::Dialog, public planning::CurrentCardEditor {
public:
    explicit FakeEditor(std::string name) : ui::Dialog(Template()), name_(std::move(name)) {
        g_openings.push_back({name_, g_currentSlot, -1, -1, -1});
    }
    void SetCurrentCard(int unit, int slot) override {
        CurrentCardEditor::SetCurrentCard(unit, slot);
        g_openings.back().unitSet = unit;
        g_openings.back().slotSet = slot;
    }
    bool OnInitDialog() override {
        g_openings.back().slotAtRun = g_currentSlot;
        return ui::Dialog::OnInitDialog();
    }

private:
    static int Template() {
        static const bool registered = [] {
            ui::DialogTemplate t;
            t.resourceId = kFakeEditorTemplate;
            t.cx = 100;
            t.cy = 40;
            t.controls = {{ui::IDOK, ui::Kind::Button, QStringLiteral("OK"), 10, 10, 50, 14, 0, 0}};
            ui::RegisterTemplate(t);
            return true;
        }();
        (void)registered;
        return kFakeEditorTemplate;
    }
    std::string name_;
};

const char* const kEditorNames[] = {"Karte_A_Dlg",         "Karte_A_TWIN_Sheet",  "Karte_ADR_Twin_Sheet",
                                    "Karte_DVB_PAL_Twin_Sheet", "Karte_D_Dlg",     "Karte_D_TWIN_Sheet",
                                    "Karte_QPSK_PAL",      "Karte_DVBT_PAL",      "Karte_Terr_Twin_Sheet",
                                    "Karte_AV_QAM_Dlg",    "Karte_D_Twin4_Sheet", "Karte_Tentrix_Sheet",
                                    "Karte_Quad_SF_Sheet", "Karte_Quad_FMC_Sheet", "Karte_Quad_R_Sheet",
                                    "Karte_ServFilter_Sheet", "Karte_Quad_TC_Sheet", "Karte_Router_Sheet"};

class CardEditorDispatchTest : public planningtest::HeadEndTest {
protected:
    CardEditorDispatchTest() {
        g_openings.clear();
        for (const char* name : kEditorNames)
            RegisterCardEditor(name, [name] { return std::make_unique<FakeEditor>(name); });
        g_rereadCard = 0;
        g_reopenCardEditor = 0;
        g_channelOverviewDirty = 0;
    }
    ~CardEditorDispatchTest() override {
        for (const char* name : kEditorNames) RegisterCardEditor(name, nullptr);
        g_rereadCard = 0;
        g_reopenCardEditor = 0;
    }
    // The next editor run does what fn says and closes.
    template <class F> void NextEditorRun(F fn) {
        desktop.OnModal(kFakeEditorTemplate, [fn](ui::Dialog&) {
            fn();
            return ui::IDOK;
        });
    }
    void NextEditorRun() {
        NextEditorRun([] {});
    }
    static CardRecord& PlanWithChannel(int slot, int type) {
        CardRecord& c = Plan(0, slot, type);
        c.SetAnsi(CardRecord::kOutputChannel, "K 21");
        return c;
    }
    void Details(int row) {
        dlg.OpenCardEditor(row);
        Deliver();
    }
};

TEST_F(CardEditorDispatchTest, EveryCardTypeHasTheEditorOfItsFamily) {
    const std::map<std::string, std::vector<std::pair<int, int>>> expected = {
        {"Karte_A_Dlg", {{0, 0}, {64, 69}, {74, 77}}},
        {"Karte_A_TWIN_Sheet", {{80, 80}, {83, 83}, {85, 88}}},
        {"Karte_ADR_Twin_Sheet", {{81, 82}, {84, 84}}},
        {"Karte_DVB_PAL_Twin_Sheet", {{91, 92}, {129, 129}, {209, 219}, {222, 231}}},
        {"Karte_D_Dlg", {{96, 97}, {103, 103}}},
        {"Karte_D_TWIN_Sheet", {{98, 98}, {112, 116}, {120, 124}, {144, 148}, {208, 208}, {242, 242}, {245, 246}}},
        {"Karte_QPSK_PAL", {{102, 102}, {104, 104}}},
        {"Karte_DVBT_PAL", {{105, 108}}},
        {"Karte_Terr_Twin_Sheet", {{109, 109}, {160, 161}}},
        {"Karte_AV_QAM_Dlg", {{110, 111}}},
        {"Karte_D_Twin4_Sheet", {{117, 118}, {244, 244}, {247, 247}}},
        {"Karte_Tentrix_Sheet", {{128, 128}, {130, 132}, {220, 221}}},
        {"Karte_Quad_SF_Sheet", {{149, 156}, {192, 192}, {195, 195}}},
        {"Karte_Quad_FMC_Sheet", {{162, 162}}},
        {"Karte_Quad_R_Sheet", {{193, 194}}},
        {"Karte_ServFilter_Sheet", {{196, 196}, {249, 252}}},
        {"Karte_Quad_TC_Sheet", {{198, 206}}},
        {"Karte_Router_Sheet", {{248, 248}}},
    };
    std::map<int, std::string> byCode;
    for (const auto& [name, ranges] : expected)
        for (auto [lo, hi] : ranges)
            for (int c = lo; c <= hi; ++c) byCode[c] = name;
    for (int code = 0; code < 256; ++code) {
        const planning::CardEditorClass* editor = CardEditorClassOf(code);
        auto it = byCode.find(code);
        if (it == byCode.end()) {
            EXPECT_EQ(editor, nullptr) << code;
        } else {
            ASSERT_NE(editor, nullptr) << code;
            EXPECT_EQ(editor->name, it->second) << code;
        }
    }
    // Only the router and service-filter editors reopen for another page layout.
    for (int code = 0; code < 256; ++code) {
        if (const planning::CardEditorClass* e = CardEditorClassOf(code)) {
            EXPECT_EQ(e->reopenOnLayout, code == 248 || code == 196 || (code >= 249 && code <= 252)) << code;
        }
    }
}

TEST_F(CardEditorDispatchTest, EachEditorLearnsItsCardItsOwnWay) {
    Open();
    g_currentSlot = 0;
    PlanWithChannel(2, 66);    // SetCurrentCard
    PlanWithChannel(3, 98);    // g_currentSlot before construction
    PlanWithChannel(4, 162);   // g_currentSlot after construction
    for (int row : {3, 4, 5}) {
        g_currentSlot = 7;
        NextEditorRun();
        Details(row);
    }
    ASSERT_EQ(g_openings.size(), 3u);
    EXPECT_EQ(g_openings[0].name, "Karte_A_Dlg");
    EXPECT_EQ(g_openings[0].unitSet, 0);
    EXPECT_EQ(g_openings[0].slotSet, 2);
    EXPECT_EQ(g_openings[1].name, "Karte_D_TWIN_Sheet");
    EXPECT_EQ(g_openings[1].slotAtConstruction, 3);
    EXPECT_EQ(g_openings[1].slotSet, -1);
    EXPECT_EQ(g_openings[2].name, "Karte_Quad_FMC_Sheet");
    EXPECT_EQ(g_openings[2].slotAtConstruction, 7);
    EXPECT_EQ(g_openings[2].slotAtRun, 4);
}

TEST_F(CardEditorDispatchTest, AnAdoptedCardTypeOpensTheEditorOfTheNewType) {
    Open();
    PlanWithChannel(0, 98);
    NextEditorRun([] {
        Card(0, 0).SetU8(CardRecord::kCardType, 117);
        g_rereadCard = 1;
    });
    // The new editor's first tick clears the flag before it reads the card.
    NextEditorRun([] { g_rereadCard = 0; });
    owner.messages.clear();
    Details(1);
    ASSERT_EQ(g_openings.size(), 2u);
    EXPECT_EQ(g_openings[1].name, "Karte_D_Twin4_Sheet");
    EXPECT_EQ(g_openings[1].slotAtConstruction, 0);
    EXPECT_EQ(owner.Count(FmProjectModified), 2);
    EXPECT_EQ(g_channelOverviewDirty, 1);
    EXPECT_EQ(dlg.TypeCombo(0).GetLBText(dlg.TypeCombo(0).GetCurSel()),
              QString::fromUtf16(g_cardTypeTable[static_cast<size_t>(FindCardTypeRow(117, 0))].name));
}

TEST_F(CardEditorDispatchTest, OnlyRouterAndServiceFilterEditorsReopenForAnotherLayout) {
    Open();
    PlanWithChannel(0, 248);
    NextEditorRun([] { g_reopenCardEditor = 1; });
    NextEditorRun([] { g_reopenCardEditor = 0; });   // its OnInitDialog clears the flag
    Details(1);
    EXPECT_EQ(g_openings.size(), 2u);

    g_openings.clear();
    PlanWithChannel(1, 198);
    NextEditorRun([] { g_reopenCardEditor = 1; });
    Details(2);
    EXPECT_EQ(g_openings.size(), 1u);
}

TEST_F(CardEditorDispatchTest, CardsWithoutDetailsOrChannelAreRefused) {
    Open();
    // Type 1: marked modified and the row texts stored, then only the box.
    Plan(0, 0, 1);
    dlg.ProgramCombo(0, 0).SetText(QStringLiteral("Programm"));
    owner.messages.clear();
    desktop.ExpectMessageBox(QStringLiteral("Keine Detaileinstellungen verfügbar!"), QStringLiteral("Information!"),
                             ui::MB_OK | ui::MB_ICONINFORMATION);
    Details(1);
    EXPECT_EQ(owner.Count(FmProjectModified), 1);
    EXPECT_EQ(g_channelOverviewDirty, 0);

    // Without an output channel most cards are refused ...
    Plan(0, 1, 75);
    desktop.ExpectMessageBox(QStringLiteral("Bitte ordnen Sie der Einsteckkarte einen Ausgangskanal zu!"),
                             QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
    Details(2);
    EXPECT_TRUE(g_openings.empty());
    // ... those without an own output channel open anyway.
    for (int type : {86, 88, 129, 196, 217, 222, 223, 193, 194}) {
        Plan(0, 1, type);
        NextEditorRun();
        Details(2);
    }
    EXPECT_EQ(g_openings.size(), 9u);
}

TEST_F(CardEditorDispatchTest, ATypeWithoutEditorStillRebuildsTheRows) {
    Open();
    PlanWithChannel(0, 70);
    owner.messages.clear();
    Details(1);
    EXPECT_TRUE(g_openings.empty());
    EXPECT_EQ(owner.Count(FmProjectModified), 2);
    EXPECT_EQ(g_channelOverviewDirty, 1);
}

// The rows rebuilt after an editor closes store what the unit's showing
// stored: an FM card's editor opened and left without a change leaves the
// card as the planning window showed it (type 102 has no channel B).
TEST_F(CardEditorDispatchTest, AnFmEditorLeftUnchangedLeavesItsCardAsShown) {
    for (int type = 0; type < 256; ++type) {
        if (!cardtypes::system::kFmOutputChannelTypes.Has(type)) continue;
        SCOPED_TRACE(type);
        planningtest::ResetPlanningState();
        SetDevice(0, kDeviceEightSlot);
        Plan(0, 0, type).SetAnsi(CardRecord::kOutputChannel, "FM");
        Open();
        const CardRecord shown = Card(0, 0);
        NextEditorRun();
        Details(1);
        ASSERT_EQ(g_openings.size(), 1u);
        g_openings.clear();
        EXPECT_EQ(std::memcmp(shown.Bytes(), Card(0, 0).Bytes(), sizeof(CardRecord)), 0);
        EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kOutputChannelB), cardtypes::system::kFmWithoutChannelB.Has(type) ? "" : "FM");
        dlg.DestroyWindow();
    }
}

TEST_F(CardEditorDispatchTest, AnUnregisteredEditorIsListedAsMissing) {
    // The start-up test relies on this list: an editor of the table that no
    // library registers is named, so it can never be reached by "Details".
    EXPECT_TRUE(planning::MissingCardEditors().empty());
    RegisterCardEditor("Karte_QPSK_PAL", nullptr);
    const std::vector<const char*> missing = planning::MissingCardEditors();
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_STREQ(missing[0], "Karte_QPSK_PAL");
}

TEST_F(CardEditorDispatchTest, AnAdoptedTypeWithoutItsEditorStopsWithTheEditorsName) {
    // No stand-in dialog opens, and so no loop of reopenings can start: a
    // registration missing at start is a programming error.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RegisterCardEditor("Karte_QPSK_PAL", nullptr);
    Open();
    PlanWithChannel(0, 98);
    EXPECT_DEATH(
        {
            NextEditorRun([] {
                Card(0, 0).SetU8(CardRecord::kCardType, 102);
                g_rereadCard = 1;
            });
            Details(1);
        },
        "Karte_QPSK_PAL");
}

TEST_F(CardEditorDispatchTest, AnUnknownCardTypeIsReadFromTheUnit) {
    Open();
    const QString caption = QStringLiteral("Unbekannter Kartentyp!");
    // No: nothing happens.
    desktop.ExpectMessageBox(QStringLiteral("Soll der Kartentyp ausgelesen werden?"), caption,
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    Details(1);
    EXPECT_TRUE(headEnd.requests.empty());

    // An empty slot: a repeat is offered until the user declines.
    desktop.ExpectMessageBox(QStringLiteral("Soll der Kartentyp ausgelesen werden?"), ui::IDYES);
    desktop.ExpectMessageBox(QStringLiteral("Es wurde keine Einsteckkarte erkannt!\n\nFunktion wiederholen?"), caption,
                             ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
    desktop.ExpectMessageBox(QStringLiteral("Es wurde keine Einsteckkarte erkannt!"), ui::IDNO);
    Details(1);
    EXPECT_EQ(CountCommand(0x00), 2);
    EXPECT_TRUE(g_openings.empty());

    // A card answers: its editor opens although the row has no output channel.
    unit.InsertCard(0, 105);
    desktop.ExpectMessageBox(QStringLiteral("Soll der Kartentyp ausgelesen werden?"), ui::IDYES);
    NextEditorRun();
    Details(1);
    EXPECT_EQ(Card(0, 0).U8(CardRecord::kCardType), 105);
    ASSERT_EQ(g_openings.size(), 1u);
    EXPECT_EQ(g_openings[0].name, "Karte_DVBT_PAL");
}

}  // namespace

namespace {

namespace parts = cardtypes::parts;

// The record parts: each editor of the rule is one editor of the dispatch,
// with every type of it, and a part's meanings name only its types.
TEST(CardRecordParts, EachEditorOfTheRuleIsOneEditorOfTheDispatch) {
    for (const parts::EditorParts& editor : parts::kEditors) {
        const planning::CardEditorClass* dispatched = nullptr;
        for (int type = 0; type < 256; ++type) {
            if (!editor.types.Has(type) || !CardEditorClassOf(type)) continue;
            if (!dispatched) dispatched = CardEditorClassOf(type);
            EXPECT_EQ(CardEditorClassOf(type), dispatched) << type;
        }
        ASSERT_NE(dispatched, nullptr);
        for (int type = 0; type < 256; ++type) {
            EXPECT_TRUE(CardEditorClassOf(type) != dispatched || editor.types.Has(type)) << dispatched->name << " " << type;
        }
        for (const parts::PartReading& part : editor.parts)
            for (const CodeSet& meaning : part.meanings)
                for (int type = 0; type < 256; ++type) {
                    EXPECT_TRUE(!meaning.Has(type) || editor.types.Has(type)) << dispatched->name << " " << type;
                }
    }
    for (int type = 0; type < 256; ++type) {
        int editors = 0;
        for (const parts::EditorParts& editor : parts::kEditors) editors += editor.types.Has(type);
        EXPECT_LE(editors, 1) << type;
    }
}

// A planted card changed to a sibling type keeps what both read in one
// meaning and the values the new type offers; the rest is what a new card of
// the new type holds.
class TypeChangeParts : public ::testing::Test {
protected:
    TypeChangeParts() { Reset(); }
    ~TypeChangeParts() override { Reset(); }
    static void Reset() {
        Card(0, 0).Clear();
        CardStream(0, 0).Clear();
    }
    // A card of the type with every byte of its record (but the type) and of the
    // stream bytes the parts name set to the value.
    static CardRecord& Planted(int type, uint8_t value = 0x11) {
        CardRecord& card = Card(0, 0);
        card.Fill(0, sizeof(CardRecord), value);
        card.SetU8(CardRecord::kCardType, static_cast<uint8_t>(type));
        return card;
    }
    static void Change(int to) {
        planning::StartCardAsType(0, 0, to);
        Card(0, 0).SetU8(CardRecord::kCardType, static_cast<uint8_t>(to));
    }
};

TEST_F(TypeChangeParts, ValuesTheNewTypeLacksBecomeItsDefaults) {
    // 211 with "dual 2PIDs" and "SECAM_L" on both channels, changed to 209.
    CardRecord& card = Planted(211);
    for (size_t mode : {CardRecord::kAudioMode, CardRecord::kAudioModeB}) card.SetU8(mode, 5);
    for (size_t norm : {CardRecord::kPalOptions, CardRecord::kPalOptionsB}) card.SetU8(norm, 2);
    card.SetU8(CardRecord::kAudioOptions, 30);   // the level
    Change(209);
    EXPECT_EQ(card.U8(CardRecord::kAudioMode), 0);
    EXPECT_EQ(card.U8(CardRecord::kAudioModeB), 0);
    EXPECT_EQ(card.U8(CardRecord::kPalOptions), 0);
    EXPECT_EQ(card.U8(CardRecord::kPalOptionsB), 0);
    EXPECT_EQ(card.U8(CardRecord::kAudioOptions), 0);   // 209's levels end at code 23
    EXPECT_EQ(card.U8(CardRecord::kName.offset), 0x11);  // one input, one meaning

    // What 209 offers is kept: "auto 2PIDs" is none of it, "Auto-Mode" is.
    card = Planted(211);
    card.SetU8(CardRecord::kAudioMode, 4);
    card.SetU8(CardRecord::kPalOptions, 1);
    card.SetU8(CardRecord::kAudioOptions, 23);
    Change(209);
    EXPECT_EQ(card.U8(CardRecord::kAudioMode), 4);
    EXPECT_EQ(card.U8(CardRecord::kPalOptions), 1);
    EXPECT_EQ(card.U8(CardRecord::kAudioOptions), 23);

    // An ASI input on a service filter whose inputs take none.
    for (auto [from, to] : {std::pair{250, 249}, std::pair{252, 251}, std::pair{250, 251}}) {
        Reset();
        Planted(from);
        CardStream(0, 0).SetU8(CardStreamRecord::kTunerA, 0x34);
        CardStream(0, 0).SetU8(CardStreamRecord::kTunerB, 0x34);
        Change(to);
        EXPECT_EQ(CardStream(0, 0).U8(CardStreamRecord::kTunerA), 0x30) << from << " to " << to;
        EXPECT_EQ(CardStream(0, 0).U8(CardStreamRecord::kTunerB), 0x30) << from << " to " << to;
    }
    Reset();
    Planted(249);
    CardStream(0, 0).SetU8(CardStreamRecord::kTunerA, 0x05);
    Change(252);
    EXPECT_EQ(CardStream(0, 0).U8(CardStreamRecord::kTunerA), 0x05);

    // The CAT bytes: the internet service's ids are no CA ids.
    for (auto [from, to, kept] : {std::tuple{116, 115, false}, std::tuple{124, 121, false}, std::tuple{121, 115, true},
                                  std::tuple{115, 123, true}, std::tuple{121, 112, false}}) {
        Planted(from);
        Change(to);
        EXPECT_EQ(card.U16(CardRecord::kLockTsId), kept ? 0x1111 : 0) << from << " to " << to;
        EXPECT_EQ(card.U16(CardRecord::kLockOnIdB), kept ? 0x1111 : 0) << from << " to " << to;
    }
}

TEST_F(TypeChangeParts, PartsBothTypesReadAlikeAreKept) {
    auto expectKept = [](size_t at, size_t n, const std::string& what) {
        for (size_t k = 0; k < n; ++k) EXPECT_EQ(Card(0, 0).U8(at + k), 0x11) << what << " byte " << at + k;
    };
    auto expectReset = [](size_t at, size_t n, const std::string& what) {
        for (size_t k = 0; k < n; ++k) EXPECT_NE(Card(0, 0).U8(at + k), 0x11) << what << " byte " << at + k;
    };
    // Cable to terrestrial: the outputs and the level stay, the input and its services go.
    CardRecord& card = Planted(213);
    card.SetU8(CardRecord::kAudioOptions, 20);   // the levels
    card.SetU8(CardRecord::kAudioOptionsB, 20);
    Change(214);
    expectKept(CardRecord::kOutputChannel.offset, 5, "213 to 214 output A");
    expectKept(CardRecord::kOutputChannelB.offset, 5, "213 to 214 output B");
    expectKept(CardRecord::kOutputFrequency, 2, "213 to 214 output A");
    EXPECT_EQ(card.U8(CardRecord::kAudioOptions), 20);
    EXPECT_EQ(card.U8(CardRecord::kAudioOptionsB), 20);
    expectKept(CardRecord::kAudioMode, 1, "213 to 214 audio mode");
    expectReset(CardRecord::kInputFrequency, 2, "213 to 214 input");
    expectReset(CardRecord::kName.offset, 21, "213 to 214 name");

    // The transmodulators keep their inputs (a SAT IF of 1250 MHz) and outputs.
    Planted(203);
    card.SetBcd(CardRecord::kInputFrequency, IntToBcdWord(1250));
    card.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(4775));
    Change(198);
    EXPECT_EQ(BcdWordToInt(card.Bcd(CardRecord::kInputFrequency)), 1250);
    EXPECT_EQ(BcdWordToInt(card.Bcd(CardRecord::kOutputFrequency)), 4775);
    expectKept(CardRecord::kOutputChannel.offset, 5, "203 to 198 output A");
    expectKept(CardRecord::kOutputChannelB.offset, 5, "203 to 198 output B");

    // The A/V encoder keeps its output and its switch, not its QAM parameters.
    Planted(110);
    Change(111);
    expectKept(CardRecord::kFlags, 1, "110 to 111 flags");
    expectKept(CardRecord::kOutputChannel.offset, 5, "110 to 111 output");
    expectKept(CardRecord::kName.offset, 21, "110 to 111 name");
    expectReset(CardRecord::kOutputModulation, 1, "110 to 111 modulation");

    // The twin QAM transmodulators that differ in their CAT settings or the output filter.
    for (auto [from, to] : {std::pair{145, 208}, std::pair{208, 145}, std::pair{147, 148}, std::pair{148, 147}}) {
        const std::string pair = std::to_string(from) + " to " + std::to_string(to);
        Planted(from);
        card.SetBcd(CardRecord::kOutputSymbolRate, IntToBcdWord(6900));
        card.SetBcd(CardRecord::kOutputSymbolRateB, IntToBcdWord(6900));
        Change(to);
        for (size_t at : {CardRecord::kName.offset, CardRecord::kNameB.offset}) expectKept(at, 21, pair + " name");
        for (size_t at : {CardRecord::kOutputChannel.offset, CardRecord::kOutputChannelB.offset}) expectKept(at, 5, pair + " output");
        expectKept(CardRecord::kDecoderPids, 8, pair + " PIDs");
        expectKept(CardRecord::kTsId, 4, pair + " ids");
        expectKept(CardRecord::kDecoderPidsB, 12, pair + " PIDs and ids B");
        expectKept(CardRecord::kInputFrequency, 2, pair + " input");
        EXPECT_EQ(BcdWordToInt(card.Bcd(CardRecord::kOutputSymbolRate)), 6900) << pair;
    }
    // 148 switches channel A's output filter, 147 has none.
    Planted(148);
    card.SetU8(CardRecord::kFlags, 0x51);
    Change(147);
    EXPECT_EQ(card.U8(CardRecord::kFlags), 0x11);   // the filter bit alone

    // A transmodulator's output the new type does not take goes whole (its
    // partner with a four-output type's leader), for a channel the planning
    // window gives it.
    struct OutputCase {
        int from, to, tenths;
        bool keptA, keptB;
    } outputs[] = {{202, 198, 9950, false, false}, {202, 198, 9919, true, true}, {198, 204, 4775, true, true},
                   {198, 204, 9000, false, true},  {198, 205, 400, false, true}, {204, 202, 9000, true, true}};
    for (const OutputCase& o : outputs) {
        const std::string pair = std::to_string(o.from) + " to " + std::to_string(o.to) + " at " + std::to_string(o.tenths);
        Planted(o.from);
        card.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(o.tenths));
        card.SetBcd(CardRecord::kOutputFrequencyB, IntToBcdWord(4855));
        Change(o.to);
        EXPECT_EQ(BcdWordToInt(card.Bcd(CardRecord::kOutputFrequency)), o.keptA ? o.tenths : 0) << pair;
        EXPECT_EQ(card.U8(CardRecord::kOutputChannel.offset), o.keptA ? 0x11 : 0) << pair;
        EXPECT_EQ(BcdWordToInt(card.Bcd(CardRecord::kOutputFrequencyB)), o.keptB ? 4855 : 0) << pair;
    }

    // Another editor: a new card.
    Planted(64);
    Change(98);
    expectReset(CardRecord::kName.offset, 21, "64 to 98 name");
    expectReset(CardRecord::kOutputChannel.offset, 5, "64 to 98 output");
}

}  // namespace

namespace {

// A new FM-Quad 162 holds 0 dB on its four programmes (and on programme 1's
// and 2's copies), as its page shows a new card (no other type shares its
// record, so a change to it always starts a new card).
TEST(CardTypeChangeDefaults, TheFmQuadsProgrammesStartAtZeroDb) {
    constexpr uint8_t kZeroDb = 40;
    const size_t levels[6] = {CardRecord::kFmPrograms + 1,  CardRecord::kFmPrograms + 5, CardRecord::kFmPrograms + 9,
                              CardRecord::kFmPrograms + 13, CardRecord::kAudioOptions,    CardRecord::kAudioOptionsB};
    Card(0, 0).Clear();
    Card(0, 0).SetU8(CardRecord::kCardType, 1);
    planning::StartCardAsType(0, 0, 162);
    for (size_t at : levels) EXPECT_EQ(Card(0, 0).U8(at), kZeroDb) << at;
    Card(0, 0).Clear();
}

}  // namespace
