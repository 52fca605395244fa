// The TSR configuration: its show and store rules over the record, and the
// page with its requests inside the router editor.
#include "RouterTestSupport.h"
#include "cards/common/OutputTab.h"
#include "cards/routers/CatDialog.h"
#include "cards/routers/IdListHelpers.h"
#include "cards/routers/TsrConfigPages.h"
#include "cards/routers/TsrFile.h"
#include "cards/routers/TsrRules.h"
#include "harness/TempDir.h"
#include "harness/CardRecordsSnapshot.h"
#include "harness/TypeText.h"

#include <QLineEdit>
#include <cstring>
#include <memory>

namespace {

using namespace routerstest;
using namespace routers;
using Si = SiConfigRecord;
using Rep = RepetitionRecord;

// The controls as a page shows them, unchanged by the user.
TsrInput InputFrom(const TsrView& v) {
    TsrInput in;
    in.siPsiCaching = v.siPsiCaching;
    in.siPsiProcessing = v.siPsiProcessing;
    in.eitCaching = v.eitCaching;
    in.eitProcessing = v.eitProcessing;
    in.nitCaching = v.nitCaching;
    in.nitProcessing = v.nitProcessing;
    in.catEditing = v.catEditing;
    in.manualIds = v.manualIds;
    in.pat = v.pat.value;
    in.cat = v.cat.value;
    in.nit = v.nit.value;
    in.sdtActual = v.sdtActual.value;
    in.sdtOther = v.sdtOther.value;
    in.eitActualPf = v.eitActualPf.value;
    in.eitOtherPf = v.eitOtherPf.value;
    in.priorityPf = v.priorityPf.value;
    in.tdt = v.tdt.value;
    in.manualRates = v.manualRates;
    in.catPid = Hex4(v.catPid);
    in.nitPid = Hex4(v.nitPid);
    in.eitPid = Hex4(v.eitPid);
    in.tsId = Hex4(v.tsId);
    in.onId = Hex4(v.onId);
    for (int w = 1; w < 12; ++w) in.rates[size_t(w)] = QString::number(v.rates[size_t(w)]);
    return in;
}

class TsrRulesTest : public ::testing::Test {
protected:
    TsrRulesTest() : r(g_cardStreams[6]) {
        r.Clear();
        g_showIdsHex = 1;
    }
    ~TsrRulesTest() override { r.Clear(); }
    TsrContext Ctx(int o, unsigned present = 0xF) const {
        TsrContext c;
        c.output = o;
        c.presentOutputs = present;
        return c;
    }
    S& r;
    TsrMarks marks;
    test::ScriptedDesktop desktop;
};

TEST_F(TsrRulesTest, ManualRatesAreCheckedOnStore) {
    SiConfigOf(r, 0).Set(Si::kFlags, Si::kSiPsiCaching);
    RepetitionOf(r, 0).SetWord(Rep::kMode, 1);
    RepetitionOf(r, 0).SetWord(Rep::kPat, 24);
    TsrView v = ShowTsrOutput(r, Ctx(0), marks);
    EXPECT_EQ(v.rates[Rep::kPat], 24);   // shown as stored
    EXPECT_EQ(v.rates[Rep::kNit], 5000);  // 0 shows the default ...
    EXPECT_EQ(RepetitionOf(r, 0).Word(Rep::kNit), 5000);   // ... and takes it into the record
    struct Case {
        const char* text;
        bool ok;
    } cases[] = {{"24", false}, {"25", true}, {"500", true}, {"501", false}, {"-30", false}, {"2x", false},
                 {"0025", true}, {" 500 ", true}, {"", false}, {"4294967321", false} /* 2^32 + 25 */};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TsrInput in = InputFrom(v);
        in.rates[Rep::kPat] = QString::fromLatin1(c.text);
        in.rates[Rep::kPmt] = QStringLiteral("99");
        RepetitionOf(r, 0).SetWord(Rep::kPmt, 200);
        if (!c.ok)
            desktop.ExpectMessageBox(
                QStringLiteral("Die Wiederholrate der PAT von HF-Ausgang A ist ungültig!\n\nGültige Eingaben: 25 bis 500 ms"),
                QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        EXPECT_EQ(StoreTsrOutput(nullptr, r, Ctx(0), in, false, marks), c.ok ? 1 : 0);
        EXPECT_EQ(RepetitionOf(r, 0).Word(Rep::kPmt), c.ok ? 99 : 200);   // PAT comes first
    }
    // "auto" tests and stores no rate; the EIT rates need EIT caching.
    TsrInput in = InputFrom(v);
    in.manualRates = false;
    in.rates[Rep::kPat] = QStringLiteral("1");
    EXPECT_EQ(StoreTsrOutput(nullptr, r, Ctx(0), in, false, marks), 1);
    EXPECT_EQ(RepetitionOf(r, 0).Word(Rep::kMode), 0);
    EXPECT_EQ(RepetitionOf(r, 0).Word(Rep::kPat), 500);
    in.manualRates = true;
    in.rates[Rep::kPat] = QStringLiteral("100");
    in.rates[Rep::kEitActualSch] = QStringLiteral("0");
    EXPECT_EQ(StoreTsrOutput(nullptr, r, Ctx(0), in, false, marks), 1);
    in.eitCaching = true;
    in.rates[Rep::kEitActualSch] = QStringLiteral("9000");
    EXPECT_EQ(StoreTsrOutput(nullptr, r, Ctx(0), in, false, marks), 1);
    EXPECT_EQ(RepetitionOf(r, 0).Word(Rep::kEitOtherSch), 9000);
    EXPECT_EQ(DefaultRateTexts()[Rep::kSdtActual], QStringLiteral("1000"));
}

TEST_F(TsrRulesTest, SwitchingProcessingOffTakesTheDropInput) {
    ServiceFilterOf(r, 2, 1).SetDropFilter(true);   // input B is output C's first drop filter
    SiConfigOf(r, 2).Set(Si::kFlags, Si::kSiPsiCaching | Si::kSiPsiProcessing | Si::kEitCaching | Si::kEitProcessing);
    TsrView v = ShowTsrOutput(r, Ctx(2), marks);
    EXPECT_EQ(v.pat.items.size(), 1u);
    // Which SI lists the user may choose in, with processing on and off.
    auto enabled = [](const TsrView& w) {
        return std::vector<bool>{w.pat.enabled, w.sdtActual.enabled, w.sdtOther.enabled, w.bat.enabled};
    };
    EXPECT_EQ(enabled(v), (std::vector<bool>{false, false, true, false}));   // PAT, SDTactual, SDTother, BAT
    TsrInput in = InputFrom(v);
    in.siPsiProcessing = false;   // the click
    ASSERT_EQ(StoreTsrOutput(nullptr, r, Ctx(2), in, true, marks), 1);
    EXPECT_TRUE(marks.siPsiWasOn);
    v = ShowTsrOutput(r, Ctx(2), marks);
    EXPECT_EQ(enabled(v), (std::vector<bool>{true, true, false, false}));
    const SiConfigRecord& si = SiConfigOf(r, 2);
    EXPECT_EQ(si.Get(Si::kPatMode), 2);
    EXPECT_EQ(si.Get(Si::kSdtActualMode), 2);
    EXPECT_EQ(si.Get(Si::kBatMode), 2);
    EXPECT_EQ(si.Get(Si::kCatMode), 0x0A);   // was "auto"
    EXPECT_EQ(si.Get(Si::kSdtOtherMode), 2);
    EXPECT_EQ(v.pat.value, 2);
    EXPECT_TRUE(v.pat.enabled);
    EXPECT_FALSE(marks.siPsiWasOn);
    // Stored as shown, the modes stay.
    ASSERT_EQ(StoreTsrOutput(nullptr, r, Ctx(2), InputFrom(v), false, marks), 1);
    EXPECT_EQ(si.Get(Si::kPatMode), 2);
    EXPECT_EQ(si.Get(Si::kFlags), Si::kSiPsiCaching | Si::kEitCaching | Si::kEitProcessing);

    // Without a drop filter the output takes the input of its own letter: D for output D.
    SiConfigOf(r, 3).Set(Si::kFlags, Si::kSiPsiCaching | Si::kSiPsiProcessing | Si::kEitCaching | Si::kEitProcessing);
    TsrInput own = InputFrom(ShowTsrOutput(r, Ctx(3), marks));
    own.siPsiProcessing = false;
    ASSERT_EQ(StoreTsrOutput(nullptr, r, Ctx(3), own, true, marks), 1);
    ShowTsrOutput(r, Ctx(3), marks);
    EXPECT_EQ(SiConfigOf(r, 3).Get(Si::kPatMode), 4);
    EXPECT_EQ(SiConfigOf(r, 3).Get(Si::kBatMode), 4);
    EXPECT_EQ(SiConfigOf(r, 3).Get(Si::kCatMode), 0x0C);
}

TEST_F(TsrRulesTest, GlobalProcessingAndProjectNit) {
    SiConfigOf(r, 1).Set(Si::kFlags, Si::kSiPsiCaching | Si::kSiPsiProcessing | Si::kEitCaching | Si::kEitProcessing);
    TsrContext c = Ctx(1);
    c.optionByte = 1;
    c.projectNit = true;
    TsrView v = ShowTsrOutput(r, c, marks);
    EXPECT_EQ(v.sdtOther.value, 8);
    EXPECT_EQ(v.sdtOther.items.back().first, QStringLiteral("global"));
    EXPECT_FALSE(v.sdtOther.enabled);
    EXPECT_EQ(SiConfigOf(r, 1).Get(Si::kSdtOtherMode), 8);
    EXPECT_EQ(SiConfigOf(r, 1).Get(Si::kEitOtherPfMode) & 0x0F, 8);
    EXPECT_TRUE(v.nitCaching && v.nitProcessing);
    EXPECT_FALSE(v.nitBoxesEnabled);
    EXPECT_EQ(v.nit.items.front().first, QStringLiteral("statisch"));
    EXPECT_EQ(v.nit.value, 8);
    EXPECT_FALSE(v.nitPidEnabled);
    EXPECT_FALSE(v.eitPidEnabled);   // the EIT PIDs are output A's
    EXPECT_FALSE(v.fileButtons == false);
    EXPECT_FALSE(ShowTsrOutput(r, Ctx(2), marks).fileButtons);

    // On output A, where the NIT list is open without the project's NIT, the
    // project's NIT greys it too: the project decides static or dynamic.
    TsrContext a = Ctx(0);
    EXPECT_TRUE(ShowTsrOutput(r, a, marks).nit.enabled);
    a.projectNit = true;
    const TsrView va = ShowTsrOutput(r, a, marks);
    EXPECT_FALSE(va.nit.enabled);
    EXPECT_FALSE(va.nitPidEnabled);
    EXPECT_EQ(va.nit.items.front().first, QStringLiteral("statisch"));
}

// The processed SDTother and EITother lists show the stored mode whatever the
// card's option byte: "global" while the byte offers the global processing;
// once it is cleared, a global mode left in the record becomes "auto" there
// at once (the priority kept), so that the list never shows nothing over a
// stored mode and OK with nothing chosen stores what the lists show.
TEST_F(TsrRulesTest, TheSdtAndEitOtherListsShowTheStoredModeWithAndWithoutTheGlobalProcessing) {
    struct Case {
        uint8_t optionByte;
        uint16_t sdtOther, eitOther;      // as stored before the show
        int shownSdt, shownEit;           // the entry's value each list shows
        uint16_t keptSdt, keptEit;        // the record after the show, and after OK
    };
    const Case cases[] = {
        {1, 8, 0x28, 8, 8, 8, 0x28},      // global on: "global" offered and shown
        {0, 8, 0x28, 0, 0, 0, 0x20},      // cleared: "auto", the priority stays
        {0, 7, 0x3F, 0, 0, 0, 0x30},      // any mode above 4 stood for global
        {0, 3, 0x22, 3, 2, 3, 0x22},      // an input stays
        {0, 0, 0x20, 0, 0, 0, 0x20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option byte " << int(c.optionByte) << ", SDTother " << c.sdtOther << ", EITother "
                                        << c.eitOther);
        r.Clear();
        SiConfigRecord& si = SiConfigOf(r, 1);
        si.Set(Si::kFlags, Si::kSiPsiCaching | Si::kSiPsiProcessing | Si::kEitCaching | Si::kEitProcessing);
        si.Set(Si::kSdtOtherMode, c.sdtOther);
        si.Set(Si::kEitOtherPfMode, c.eitOther);
        si.Set(Si::kEitOtherSchMode, c.eitOther);
        TsrContext ctx = Ctx(1);
        ctx.optionByte = c.optionByte;
        const TsrView v = ShowTsrOutput(r, ctx, marks);
        EXPECT_EQ(v.sdtOther.value, c.shownSdt);
        EXPECT_EQ(v.eitOtherPf.value, c.shownEit);
        EXPECT_EQ(v.eitOtherSch.value, c.shownEit);
        EXPECT_EQ(si.Get(Si::kSdtOtherMode), c.keptSdt);
        EXPECT_EQ(si.Get(Si::kEitOtherPfMode), c.keptEit);
        ASSERT_EQ(StoreTsrOutput(nullptr, r, ctx, InputFrom(v), false, marks), 1);
        EXPECT_EQ(si.Get(Si::kSdtOtherMode), c.keptSdt);
        EXPECT_EQ(si.Get(Si::kEitOtherPfMode), c.keptEit);
        EXPECT_EQ(si.Get(Si::kEitOtherSchMode), c.keptEit);
    }
}

// Output A's NIT caching and processing, each on its own, both and neither,
// reach every present output and come back on output A's tab as stored;
// another output's tab keeps them, whatever its own boxes say.
TEST_F(TsrRulesTest, NitOfOutputAReachesEveryPresentOutput) {
    for (auto [caching, processing] : {std::pair{true, false}, {false, true}, {true, true}, {false, false}}) {
        SCOPED_TRACE(testing::Message() << caching << processing);
        const uint16_t nitBits =
            static_cast<uint16_t>((caching ? Si::kNitCaching : 0) | (processing ? Si::kNitProcessing : 0));
        for (int o = 0; o < 4; ++o) SiConfigOf(r, o).Set(Si::kFlags, Si::kSiPsiCaching);
        TsrView v = ShowTsrOutput(r, Ctx(0), marks);
        TsrInput in = InputFrom(v);
        in.nitCaching = caching;
        in.nitProcessing = processing;
        in.nit = 3;
        in.nitPid = QStringLiteral("0100");
        ASSERT_EQ(StoreTsrOutput(nullptr, r, Ctx(0, 0x7), in, false, marks), 1);   // D absent
        for (int o = 0; o < 3; ++o) {
            SCOPED_TRACE(o);
            EXPECT_EQ(SiConfigOf(r, o).Get(Si::kNitMode), 3);
            EXPECT_EQ(SiConfigOf(r, o).Get(Si::kNitPid), 0x0100);
            EXPECT_EQ(SiConfigOf(r, o).Get(Si::kFlags), Si::kSiPsiCaching | nitBits);
        }
        EXPECT_EQ(SiConfigOf(r, 3).Get(Si::kNitMode), 0);
        EXPECT_EQ(SiConfigOf(r, 3).Get(Si::kFlags), Si::kSiPsiCaching);
        v = ShowTsrOutput(r, Ctx(0), marks);
        EXPECT_EQ(v.nitCaching, caching);
        EXPECT_EQ(v.nitProcessing, processing);
        // Output B keeps those bits when its own page is stored.
        v = ShowTsrOutput(r, Ctx(1), marks);
        in = InputFrom(v);
        in.nitCaching = !caching;   // disabled there; never read
        in.nitProcessing = !processing;
        ASSERT_EQ(StoreTsrOutput(nullptr, r, Ctx(1), in, false, marks), 1);
        EXPECT_EQ(SiConfigOf(r, 1).Get(Si::kFlags) & (Si::kNitCaching | Si::kNitProcessing), nitBits);
    }
}

TEST_F(TsrRulesTest, IdsAndPidsAreStoredAsTypedOrRefusedBeforeAnythingIsStored) {
    const QString kId = QStringLiteral("Die eingegebene ID ist ungültig!\n\n");
    const QString kPid = QStringLiteral("Die eingegebene PID ist ungültig!\n\n");
    enum Field { TsId, OnId, CatPid, NitPid, EitPid };
    struct Case {
        Field field;
        bool hex;
        const char* text;
        int stored;             // -1: refused
        const char* range;
    };
    const Case cases[] = {
        {TsId, false, "65535", 65535, ""},      {TsId, false, "0042", 42, ""},
        {TsId, false, "70000", -1, "Gültige Eingaben: 0 bis 65535"},
        {TsId, false, "99999", -1, "Gültige Eingaben: 0 bis 65535"},
        {OnId, false, "65536", -1, "Gültige Eingaben: 0 bis 65535"},
        {OnId, false, "", -1, "Gültige Eingaben: 0 bis 65535"},
        {TsId, true, "FFFF", 0xFFFF, ""},       {OnId, true, "1aB", 0x01AB, ""},
        {TsId, true, "ABCDEF", -1, "Gültige Eingaben: 0000 bis FFFF"},
        {OnId, true, "10000", -1, "Gültige Eingaben: 0000 bis FFFF"},
        {CatPid, true, "1FFF", 0x1FFF, ""},     {CatPid, false, "8191", 0x1FFF, ""},
        {CatPid, true, "2000", -1, "Gültige Eingaben: 0001 bis 1FFF"},
        {NitPid, true, "FFFF", -1, "Gültige Eingaben: 0001 bis 1FFF"},
        {NitPid, true, "8010", -1, "Gültige Eingaben: 0001 bis 1FFF"},
        {NitPid, false, "8192", -1, "Gültige Eingaben: 1 bis 8191"},
        // The card puts a table on PID 0 on its standard PID, and the page
        // would show that back: a PID of 0 is refused.
        {CatPid, true, "0000", -1, "Gültige Eingaben: 0001 bis 1FFF"},
        {NitPid, true, "0", -1, "Gültige Eingaben: 0001 bis 1FFF"},
        {EitPid, false, "0000", -1, "Gültige Eingaben: 1 bis 8191"},
        {NitPid, true, "0001", 1, ""},          {EitPid, true, "1ffe", 0x1FFE, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.hex ? " hex" : " dec"));
        g_showIdsHex = c.hex ? 1 : 0;
        TsrView v = ShowTsrOutput(r, Ctx(0), marks);
        TsrInput in = InputFrom(v);
        in.manualIds = true;
        in.tsId = in.onId = QStringLiteral("7");
        in.catPid = in.nitPid = in.eitPid = QStringLiteral("10");
        QString* texts[] = {&in.tsId, &in.onId, &in.catPid, &in.nitPid, &in.eitPid};
        *texts[c.field] = QString::fromUtf8(c.text);
        in.siPsiCaching = !SiConfigOf(r, 0).Get(Si::kFlags);   // a change that a refusal must not store
        const CardStreamRecord& record = r;
        const std::vector<uint8_t> before(record.Bytes(), record.Bytes() + sizeof record);
        if (c.stored < 0)
            desktop.ExpectMessageBox((c.field <= OnId ? kId : kPid) + QString::fromUtf8(c.range), QStringLiteral("Information"),
                                     ui::MB_OK | ui::MB_ICONWARNING);
        ASSERT_EQ(StoreTsrOutput(nullptr, r, Ctx(0), in, false, marks), c.stored < 0 ? 0 : 1);
        if (c.stored < 0) {
            EXPECT_TRUE(std::equal(before.begin(), before.end(), record.Bytes()));
            continue;
        }
        const uint16_t got[] = {r.U16(S::StreamId(4) + S::kIdTsId), r.U16(S::StreamId(4) + S::kIdOnId),
                                SiConfigOf(r, 0).Get(Si::kCatPid), SiConfigOf(r, 0).Get(Si::kNitPid),
                                SiConfigOf(r, 0).Get(Si::kEitActualPfPid)};
        EXPECT_EQ(got[c.field], c.stored);
        // The EITother tables go on the EITactual PID.
        EXPECT_EQ(SiConfigOf(r, 0).Get(Si::kEitOtherPfPid), SiConfigOf(r, 0).Get(Si::kEitActualPfPid));
        EXPECT_EQ(SiConfigOf(r, 0).Get(Si::kEitOtherSchPid), SiConfigOf(r, 0).Get(Si::kEitActualPfPid));
    }
    // Letters in decimal keep their own message.
    g_showIdsHex = 0;
    TsrInput in = InputFrom(ShowTsrOutput(r, Ctx(0), marks));
    in.manualIds = true;
    in.onId = QStringLiteral("1A");
    desktop.ExpectMessageBox(QStringLiteral("Buchstaben sind bei der dezimalen Eingabe nicht erlaubt!"), QString(),
                             ui::MB_OK | ui::MB_ICONWARNING);
    EXPECT_EQ(StoreTsrOutput(nullptr, r, Ctx(0), in, false, marks), 0);
}

// --- The page in the editor ---------------------------------------------------------------

class TsrPageTest : public RouterEditorTest {
protected:
    static constexpr int kTsrPage = 3;   // of the router card's editor
    void OnTsrPage(std::function<void(RouterSheet&, TsrConfigSheet&)> fn) {
        NextRun([fn](RouterSheet& e) {
            e.Sheet().SetActivePage(kTsrPage);
            auto* sheet = dynamic_cast<TsrConfigSheet*>(e.Sheet().GetActivePage());
            ASSERT_NE(sheet, nullptr);
            fn(e, *sheet);
        });
        Details(0);
    }
};

TEST_F(TsrPageTest, InvalidRateKeepsTheUserOnThePage) {
    Prepare(0, 248, 248);
    g_showIdsHex = 1;
    SiConfigOf(0, 0, 0).Set(Si::kFlags, Si::kSiPsiCaching);
    OnTsrPage([&](RouterSheet& e, TsrConfigSheet& sheet) {
        TsrOutputPage& p = sheet.Page(0);
        EXPECT_EQ(sheet.Inner().GetPageCount(), 4);
        p.Combo(IDC_TSR_RATE_MODE).SelectByUser(1);
        sheet.OnTimer(TiCardRefresh);
        EXPECT_TRUE(p.Item(IDC_TSR_RATE_PAT)->IsVisible());
        EXPECT_FALSE(p.Item(IDC_TSR_RATE_EIT_ACTUAL_PF)->IsVisible());
        p.SetItemText(IDC_TSR_RATE_PAT, QStringLiteral("24"));
        desktop.ExpectMessageBox(QStringLiteral("Die Wiederholrate der PAT von HF-Ausgang A ist ungültig!"));
        EXPECT_FALSE(e.Sheet().SetActivePage(e.InputPageIndex()));
        EXPECT_EQ(e.Sheet().GetActiveIndex(), kTsrPage);
        // The defaults fill the texts; only leaving the page stores them.
        p.ButtonItem(IDC_TSR_DEFAULT_RATES).Click();
        EXPECT_EQ(p.GetItemText(IDC_TSR_RATE_PAT), QStringLiteral("200"));
        EXPECT_EQ(p.GetItemText(IDC_TSR_RATE_NIT), QStringLiteral("5000"));
        RepetitionOf(0, 0, 0).SetWord(Rep::kPat, 333);
        EXPECT_TRUE(e.Sheet().SetActivePage(e.InputPageIndex()));
    });
    EXPECT_EQ(RepetitionOf(0, 0, 0).Word(Rep::kPat), 200);
    EXPECT_EQ(RepetitionOf(0, 0, 0).Word(Rep::kMode), 1);
}

// A rate refused on an output whose tab is behind brings that tab to the
// front and puts the focus in the rate, its text selected for retyping.
TEST_F(TsrPageTest, ARefusedRateOfAnotherOutputComesToTheFrontWithTheFocus) {
    Prepare(0, 248, 248);
    SiConfigOf(0, 0, 1).Set(Si::kFlags, Si::kEitCaching);
    RepetitionOf(0, 0, 1).SetWord(Rep::kMode, 1);
    OnTsrPage([&](RouterSheet& e, TsrConfigSheet& sheet) {
        TsrOutputPage& b = sheet.Page(1);
        sheet.Inner().SetActivePage(1);
        b.SetItemText(IDC_TSR_RATE_EIT_OTHER_PF, QStringLiteral("10001"));
        sheet.Inner().SetActivePage(0);
        desktop.ExpectMessageBox(QStringLiteral("Die Wiederholrate der EITother (pf) von HF-Ausgang B ist ungültig!\n\n"
                                                "Gültige Eingaben: 25 bis 10000 ms"),
                                 QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        EXPECT_FALSE(e.Sheet().SetActivePage(e.InputPageIndex()));
        EXPECT_EQ(sheet.Inner().GetActiveIndex(), 1);
        auto* edit = qobject_cast<QLineEdit*>(b.Item(IDC_TSR_RATE_EIT_OTHER_PF)->Widget());
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(b.Widget()->focusWidget(), edit);
        EXPECT_EQ(edit->selectedText(), QStringLiteral("10001"));
    });
    EXPECT_EQ(RepetitionOf(0, 0, 1).Word(Rep::kEitOtherPf), 5000);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// Leaving the page and a request that stores every output (here "save")
// store output A before output B's checks; B's refusal stores nothing of A
// either: after Escape both records are as they were.
TEST_F(TsrPageTest, ARefusalOnOutputBStoresNothingOfOutputA) {
    for (bool leave : {true, false}) {
        SCOPED_TRACE(leave ? "page left" : "save requested");
        Prepare(0, 248, 248);
        for (int o : {0, 1}) {
            SiConfigOf(0, 0, o).Set(Si::kFlags, Si::kSiPsiCaching | Si::kEitCaching);
            RepetitionOf(0, 0, o).SetWord(Rep::kMode, 1);
        }
        RepetitionOf(0, 0, 0).SetWord(Rep::kPat, 100);
        OnTsrPage([&](RouterSheet& e, TsrConfigSheet& sheet) {
            sheet.Inner().SetActivePage(1);
            sheet.Page(1).SetItemText(IDC_TSR_RATE_EIT_OTHER_PF, QStringLiteral("10001"));
            sheet.Inner().SetActivePage(0);
            sheet.Page(0).SetItemText(IDC_TSR_RATE_PAT, QStringLiteral("300"));
            const test::CardRecordsSnapshot before;
            desktop.ExpectMessageBox(QStringLiteral("Die Wiederholrate der EITother (pf) von HF-Ausgang B ist ungültig!"));
            if (leave) {
                EXPECT_FALSE(e.Sheet().SetActivePage(e.InputPageIndex()));
            } else {
                sheet.Page(0).saveFile = true;
                sheet.OnTimer(TiCardRefresh);
            }
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            e.OnCancel();
            EXPECT_TRUE(before.CardUnchanged());
            EXPECT_TRUE(before.StreamUnchanged());
        });
    }
}

// A click on a processing box stores the page (and the other outputs
// first); a refused rate there stores nothing of either: the flags, modes,
// PIDs and ids the store writes before its rates are put back, and after
// Escape both records are as they were.
TEST_F(TsrPageTest, ARefusedRateAfterAProcessingClickStoresNothing) {
    for (int box : {IDC_TSR_SIPSI_PROCESSING, IDC_TSR_EIT_PROCESSING}) {
        SCOPED_TRACE(box);
        Prepare(0, 248, 248);
        g_showIdsHex = 1;
        for (int o : {0, 1}) {
            SiConfigOf(0, 0, o).Set(Si::kFlags, Si::kSiPsiCaching | Si::kEitCaching);
            RepetitionOf(0, 0, o).SetWord(Rep::kMode, 1);
        }
        OnTsrPage([&](RouterSheet& e, TsrConfigSheet& sheet) {
            // Output B holds a valid entry of its own, stored before A's check.
            sheet.Inner().SetActivePage(1);
            test::TypeText(sheet.Page(1), IDC_TSR_PID_CAT, QStringLiteral("1FFE"));
            sheet.Inner().SetActivePage(0);
            TsrOutputPage& a = sheet.Page(0);
            test::TypeText(a, IDC_TSR_PID_CAT, QStringLiteral("0FFF"));
            test::TypeText(a, IDC_TSR_RATE_PAT, QStringLiteral("24"));
            const test::CardRecordsSnapshot before;
            a.CheckItem(box).SetCheck(1);
            a.SendNotify(box, ui::Notify::Clicked);
            desktop.ExpectMessageBox(QStringLiteral("Die Wiederholrate der PAT von HF-Ausgang A ist ungültig!"));
            sheet.OnTimer(TiCardRefresh);
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            EXPECT_EQ(a.GetItemText(IDC_TSR_RATE_PAT), QStringLiteral("24"));   // kept as typed
            e.OnCancel();
            EXPECT_TRUE(before.CardUnchanged());
            EXPECT_TRUE(before.StreamUnchanged());
        });
    }
}

// The mode lists a processing click leaves hold the choices of the boxes
// as the record has them until the page is shown again; read with the
// clicked box by a later store they gave "auto" to tables without
// processing. So a refused store after the click takes the click back, and
// the click made again once the rate is mended stores what a click with a
// good rate stores, byte for byte.
TEST_F(TsrPageTest, ARefusedStoreAfterAProcessingClickTakesTheClickBack) {
    // Each box, and a table it takes out of processing.
    for (const std::pair<int, int>& k : {std::pair<int, int>{IDC_TSR_SIPSI_PROCESSING, Si::kPatMode},
                                         std::pair<int, int>{IDC_TSR_EIT_PROCESSING, Si::kEitActualPfMode}}) {
        const int box = k.first, mode = k.second;
        SCOPED_TRACE(box);
        std::unique_ptr<CardStreamRecord> stored[2];
        for (bool refusedFirst : {false, true}) {
            Prepare(0, 248, 248);
            SiConfigOf(0, 0, 0).Set(Si::kFlags, Si::kSiPsiCaching | Si::kSiPsiProcessing | Si::kEitCaching |
                                                    Si::kEitProcessing);
            RepetitionOf(0, 0, 0).SetWord(Rep::kMode, 1);
            OnTsrPage([&](RouterSheet& e, TsrConfigSheet& sheet) {
                TsrOutputPage& a = sheet.Page(0);
                auto clickOff = [&] {
                    ASSERT_EQ(a.CheckItem(box).GetCheck(), 1);
                    a.CheckItem(box).SetCheck(0);
                    a.SendNotify(box, ui::Notify::Clicked);
                    sheet.OnTimer(TiCardRefresh);
                };
                if (refusedFirst) {
                    test::TypeText(a, IDC_TSR_RATE_PAT, QStringLiteral("24"));
                    desktop.ExpectMessageBox(QStringLiteral("Die Wiederholrate der PAT von HF-Ausgang A ist ungültig!"));
                    clickOff();
                    EXPECT_EQ(desktop.PendingExpectations(), 0u);
                }
                test::TypeText(a, IDC_TSR_RATE_PAT, QStringLiteral("100"));
                clickOff();
                e.OnOK();
                EXPECT_FALSE(e.IsModalRunning());
            });
            stored[refusedFirst] = std::make_unique<CardStreamRecord>(CardStream(0, 0));
        }
        EXPECT_EQ(std::memcmp(stored[0]->Bytes(), stored[1]->Bytes(), sizeof(CardStreamRecord)), 0);
        EXPECT_NE(SiConfigOf(*stored[1], 0).Get(mode), 0);   // the drop input, not "auto"
    }
}

// The EITother tables go on the EITactual PID: their PID texts show it and
// take no input, and a store moves them with it.
TEST_F(TsrPageTest, TheEitOtherPidFollowsTheEitActualPid) {
    Prepare(0, 248, 248);
    g_showIdsHex = 1;
    SiConfigOf(0, 0, 0).Set(Si::kFlags, Si::kEitCaching);
    SiConfigOf(0, 0, 0).Set(Si::kEitActualPfMode, 1);
    SiConfigOf(0, 0, 0).Set(Si::kEitOtherPfPid, 0x0100);
    OnTsrPage([&](RouterSheet& e, TsrConfigSheet& sheet) {
        TsrOutputPage& a = sheet.Page(0);
        EXPECT_EQ(a.GetItemText(IDC_TSR_PID_EIT_OTHER_PF), QStringLiteral("0012"));
        EXPECT_FALSE(a.Item(IDC_TSR_PID_EIT_OTHER_PF)->IsEnabled());
        ASSERT_TRUE(a.Item(IDC_TSR_PID_EIT_ACTUAL_PF)->IsEnabled());
        test::TypeText(a, IDC_TSR_PID_EIT_ACTUAL_PF, QStringLiteral("0123"));
        e.OnOK();
    });
    EXPECT_EQ(SiConfigOf(0, 0, 0).Get(Si::kEitActualPfPid), 0x0123);
    EXPECT_EQ(SiConfigOf(0, 0, 0).Get(Si::kEitOtherPfPid), 0x0123);
    EXPECT_EQ(SiConfigOf(0, 0, 0).Get(Si::kEitOtherSchPid), 0x0123);
}

TEST_F(TsrPageTest, RateFieldsTakeWholeMillisecondsOnly) {
    Prepare(0, 248, 248);
    g_showIdsHex = 1;   // the rates stay decimal while the ids are shown in hex
    SiConfigOf(0, 0, 0).Set(Si::kFlags, Si::kSiPsiCaching);
    const struct {
        int edit;
        const char *typed, *kept;
    } cases[] = {{IDC_TSR_RATE_PAT, "2a00", "200"},        {IDC_TSR_RATE_PMT, "-150", "150"},
                 {IDC_TSR_RATE_CAT, "1.000", "1000"},      {IDC_TSR_RATE_SDT_ACTUAL, "2,5e3", "253"},
                 {IDC_TSR_RATE_BAT, "1 000 ms", "1000"}};
    OnTsrPage([&](RouterSheet&, TsrConfigSheet& sheet) {
        TsrOutputPage& p = sheet.Page(0);
        p.Combo(IDC_TSR_RATE_MODE).SelectByUser(1);
        sheet.OnTimer(TiCardRefresh);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            test::TypeText(p, c.edit, QString::fromLatin1(c.typed));
            EXPECT_EQ(p.GetItemText(c.edit), QString::fromLatin1(c.kept));
        }
    });
}

TEST_F(TsrPageTest, HexToggleNitRefusalAndCatDialog) {
    Prepare(0, 248, 248);
    g_showIdsHex = 1;
    g_project.SetU8(ProjectBlock::kNitOptions, 0x01);
    SiConfigOf(0, 0, 1).Set(Si::kFlags, Si::kSiPsiCaching | Si::kSiPsiProcessing | Si::kCatEditing);
    SiConfigOf(0, 0, 1).Set(Si::kCatPid, 0x0020);
    SiConfigOf(0, 0, 1).Set(Si::kCatMode, 0x0A);   // from input B: the PID is open to edits
    OnTsrPage([&](RouterSheet&, TsrConfigSheet& sheet) {
        sheet.Inner().SetActivePage(1);
        TsrOutputPage& p = sheet.Page(1);
        EXPECT_EQ(p.GetItemText(IDC_TSR_PID_CAT), QStringLiteral("0020"));
        p.ButtonItem(IDC_TSR_PID_BASE).Click();
        sheet.OnTimer(TiCardRefresh);
        EXPECT_EQ(g_outputTab, 1);
        EXPECT_EQ(g_showIdsHex, 0);
        EXPECT_EQ(p.GetItemText(IDC_TSR_PID_CAT), QStringLiteral("0032"));
        EXPECT_EQ(p.GetItemText(IDC_TSR_PID_BASE), QStringLiteral("[dez]"));
        EXPECT_FALSE(p.Item(IDC_TSR_LOAD)->IsVisible() == false);

        TsrOutputPage& a = sheet.Page(0);
        desktop.ExpectMessageBox(QStringLiteral("Die 'Zwischenspeicherung der NIT' kann nicht deaktiviert werden!"),
                                 QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
        a.CheckItem(IDC_TSR_NIT_CACHING).Click();

        EXPECT_TRUE(p.Item(IDC_TSR_CAT_DIALOG)->IsEnabled());
        desktop.OnModal<Karte_Router_Offline_CAT>(IDD_ROUTER_CAT, [](Karte_Router_Offline_CAT& d) {
            EXPECT_EQ(d.output, 1);
            return ui::IDOK;
        });
        p.ButtonItem(IDC_TSR_CAT_DIALOG).Click();
        sheet.OnTimer(TiCardRefresh);
    });
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    g_project.SetU8(ProjectBlock::kNitOptions, 0);
    g_showIdsHex = 1;
}

// The base the ids show in changes on one page while the other, already
// built, shows them in the old base: the other stores what it shows in that
// base and shows it again, so the store on OK reads nothing in another base.
TEST_F(TsrPageTest, AChangeOfTheIdBaseStoresAndShowsTheOtherPageAgain) {
    const struct Case {
        bool hexBefore, onTsrPage;
        const char *tsIdBefore, *nitBefore, *eitBefore, *tsIdAfter, *nitAfter, *eitAfter;
    } cases[] = {
        // The TSR PIDs "0010"/"0012" were stored as 000A/000C.
        {true, false, "0437", "0010", "0012", "1079", "0016", "0018"},
        // The input TS-ID "1079" was stored as 0x1079.
        {false, true, "1079", "0016", "0018", "0437", "0010", "0012"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.onTsrPage);
        Prepare(0, 248, 248);
        Card(0, 0).SetU16(CardRecord::kTsId, 1079);
        SiConfigOf(0, 0, 0).Set(Si::kNitPid, 0x0010);
        SiConfigOf(0, 0, 0).Set(Si::kEitActualPfPid, 0x0012);
        g_showIdsHex = k.hexBefore ? 1 : 0;
        OnTsrPage([&](RouterSheet& e, TsrConfigSheet& sheet) {
            TsrOutputPage& a = sheet.Page(0);
            ui::PropertyPage& input = *e.Sheet().GetPage(e.InputPageIndex());
            EXPECT_EQ(a.GetItemText(IDC_TSR_PID_NIT), k.nitBefore);
            EXPECT_EQ(a.GetItemText(IDC_TSR_PID_EIT_ACTUAL_PF), k.eitBefore);
            EXPECT_EQ(input.GetItemText(1300), k.tsIdBefore);
            if (k.onTsrPage) {
                a.ButtonItem(IDC_TSR_ID_BASE).Click();
                sheet.OnTimer(TiCardRefresh);
            } else {
                ASSERT_TRUE(e.Sheet().SetActivePage(e.InputPageIndex()));
                input.ButtonItem(1690).Click();
            }
            EXPECT_EQ(g_showIdsHex, k.hexBefore ? 0 : 1);
            EXPECT_EQ(a.GetItemText(IDC_TSR_PID_NIT), k.nitAfter);
            EXPECT_EQ(a.GetItemText(IDC_TSR_PID_EIT_ACTUAL_PF), k.eitAfter);
            EXPECT_EQ(input.GetItemText(1300), k.tsIdAfter);
            EXPECT_EQ(input.GetItemText(1690), k.hexBefore ? "dez.\n\ndez." : "hex.\n\nhex.");
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        EXPECT_EQ(Card(0, 0).U16(CardRecord::kTsId), 1079);
        EXPECT_EQ(SiConfigOf(0, 0, 0).Get(Si::kNitPid), 0x0010);
        EXPECT_EQ(SiConfigOf(0, 0, 0).Get(Si::kEitActualPfPid), 0x0012);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
    g_showIdsHex = 1;
}

// CAT, NIT and EIT PIDs above 1FFF from the card or an older file, untouched
// on the page, are not refused: OK keeps them as stored.
TEST_F(TsrPageTest, UntouchedTablePidsAboveTheRangeStay) {
    Prepare(0, 248, 248);
    g_showIdsHex = 1;
    SiConfigOf(0, 0, 0).Set(Si::kFlags, Si::kSiPsiCaching | Si::kSiPsiProcessing | Si::kCatEditing);
    SiConfigOf(0, 0, 0).Set(Si::kCatMode, 0x0A);
    for (int w : {Si::kCatPid, Si::kNitPid, Si::kEitActualPfPid}) SiConfigOf(0, 0, 0).Set(w, 0x2100);
    OnTsrPage([&](RouterSheet& e, TsrConfigSheet& sheet) {
        TsrOutputPage& a = sheet.Page(0);
        for (int id : {IDC_TSR_PID_CAT, IDC_TSR_PID_NIT, IDC_TSR_PID_EIT_ACTUAL_PF})
            EXPECT_EQ(a.GetItemText(id), QStringLiteral("2100")) << id;
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    EXPECT_TRUE(desktop.Boxes().empty());
    for (int w : {Si::kCatPid, Si::kNitPid, Si::kEitActualPfPid}) EXPECT_EQ(SiConfigOf(0, 0, 0).Get(w), 0x2100) << w;
}

TEST_F(TsrPageTest, SaveFromBAndLoadIntoA) {
    test::TempProgramDir dir;
    Prepare(0, 248, 248);
    S& s = CardStream(0, 0);
    ServiceRemapOf(s, 1, 1).SetCount(1);
    ServiceRemapOf(s, 1, 1).SetPair(0, 0x0011, 0x0022);
    OnTsrPage([&](RouterSheet&, TsrConfigSheet& sheet) {
        sheet.Inner().SetActivePage(1);
        desktop.ExpectFileDialog(QStringLiteral("b.tsr"));
        desktop.ExpectMessageBox(QStringLiteral("TSR-Konfiguration erfolgreich gespeichert!"));
        sheet.Page(1).ButtonItem(IDC_TSR_SAVE).Click();
        sheet.OnTimer(TiCardRefresh);
        sheet.Inner().SetActivePage(0);
        desktop.ExpectFileDialog(QStringLiteral("b.tsr"));
        desktop.ExpectMessageBox(QStringLiteral("TSR-Konfiguration erfolgreich geladen!"));
        sheet.Page(0).ButtonItem(IDC_TSR_LOAD).Click();
        sheet.OnTimer(TiCardRefresh);
    });
    EXPECT_EQ(dir.Read(QStringLiteral("b.tsr")).size(), kTsrFileSize);
    EXPECT_EQ(ServiceRemapOf(s, 0, 0).Count(), 1);
    EXPECT_EQ(ServiceRemapOf(s, 0, 0).Second(0), 0x0022);
}

}  // namespace
// Ids typed on output B, then a request served on output A that shows the
// other outputs again (the NIT PID typed there, a base switch after it, a
// processing click): output B keeps what it shows, and OK stores it.
TEST_F(TsrPageTest, ARequestOfOutputAKeepsWhatOutputBShows) {
    enum What { NitPid, NitPidThenBase, ProcessingClick };
    for (What what : {NitPid, NitPidThenBase, ProcessingClick}) {
        SCOPED_TRACE(int(what));
        Prepare(0, 193, 193);
        g_showIdsHex = 1;
        NextRun([&](RouterSheet& e) {
            TsrConfigSheet* sheet = nullptr;
            for (int i = 0; i < e.Sheet().GetPageCount() && !sheet; ++i) {
                e.Sheet().SetActivePage(i);
                sheet = dynamic_cast<TsrConfigSheet*>(e.Sheet().GetActivePage());
            }
            ASSERT_NE(sheet, nullptr);
            sheet->Inner().SetActivePage(1);
            TsrOutputPage& b = sheet->Page(1);
            b.CheckItem(IDC_TSR_MANUAL_IDS).SetCheck(1);
            b.SendNotify(IDC_TSR_MANUAL_IDS, ui::Notify::Clicked);
            sheet->OnTimer(TiCardRefresh);
            test::TypeText(b, IDC_TSR_TS_ID, QStringLiteral("1234"));
            test::TypeText(b, IDC_TSR_ON_ID, QStringLiteral("2345"));
            test::TypeText(b, IDC_TSR_PID_CAT, QStringLiteral("0100"));

            sheet->Inner().SetActivePage(0);
            TsrOutputPage& a = sheet->Page(0);
            if (what == ProcessingClick) {
                a.CheckItem(IDC_TSR_SIPSI_PROCESSING).SetCheck(!a.CheckItem(IDC_TSR_SIPSI_PROCESSING).GetCheck());
                a.SendNotify(IDC_TSR_SIPSI_PROCESSING, ui::Notify::Clicked);
            }
            else test::TypeText(a, IDC_TSR_PID_NIT, QStringLiteral("0200"));
            if (what == NitPidThenBase) a.ButtonItem(IDC_TSR_ID_BASE).Click();
            sheet->OnTimer(TiCardRefresh);
            const bool hex = what != NitPidThenBase;
            EXPECT_EQ(b.GetItemText(IDC_TSR_TS_ID), hex ? "1234" : "4660");
            EXPECT_EQ(b.GetItemText(IDC_TSR_ON_ID), hex ? "2345" : "9029");
            EXPECT_EQ(b.GetItemText(IDC_TSR_PID_CAT), hex ? "0100" : "0256");
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        Details(0);
        const CardStreamRecord& r = CardStream(0, 0);
        EXPECT_EQ(r.U16(CardStreamRecord::StreamId(5) + CardStreamRecord::kIdTsId), 0x1234);
        EXPECT_EQ(r.U16(CardStreamRecord::StreamId(5) + CardStreamRecord::kIdOnId), 0x2345);
        EXPECT_EQ(SiConfigOf(0, 0, 1).Get(Si::kCatPid), 0x0100);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
    g_showIdsHex = 1;
}
