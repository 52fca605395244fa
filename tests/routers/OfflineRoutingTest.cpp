// Offline routing: storing the lists into the blocks with the online
// selections kept, the conflict check, and the page with its lists, prompts
// and filter-mode question inside the router editors.
#include "RouterTestSupport.h"
#include "cards/common/OutputTab.h"
#include "cards/routers/IdListHelpers.h"
#include "cards/routers/OfflineRouting.h"
#include "cards/routers/OfflineRoutingPages.h"
#include "harness/TypeText.h"
#include "resources/resource_ids.h"
#include "shell/controls/TexteingabeDlg.h"

namespace {

using namespace routerstest;
using namespace routers;

// --- Functions over the record ------------------------------------------------------------

class OfflineStoreTest : public ::testing::Test {
protected:
    // r refers to a slot of the global stream table, so what a test writes there outlives the
    // fixture. Clearing it before and after keeps one test's blocks out of the next.
    OfflineStoreTest() : r(g_cardStreams[5]) { r.Clear(); }
    ~OfflineStoreTest() override { r.Clear(); }
    // An entry the online routing stored: service sid with n components.
    void Selection(int o, int i, int e, uint16_t sid, int n) {
        ServiceFilterBlock& sf = ServiceFilterOf(r, o, i);
        // The selection byte is written after SetWholeService so that it has the last word; 0x80 |
        // n turns the entry into a selection, for example 0x82 for n = 2. Without it the page
        // would list the entry as a whole service.
        sf.SetWholeService(e, sid);
        sf.SetU8(ServiceFilterBlock::Entry(e) + ServiceFilterBlock::kEntrySelection, uint8_t(0x80 | n));
        // Component 0 alone gets a value, even when n is 2; the tests here do not look at the
        // others.
        sf.SetU16(ServiceFilterBlock::Component(e, 0), 0x1B);
        // The count can only grow, so entries may be set in any order: e = 1 on an empty block
        // gives 2, and a later e = 0 leaves it at 2.
        sf.SetCount(std::max(sf.Count(), e + 1));
    }
    S& r;
    test::ScriptedDesktop desktop;
};

TEST_F(OfflineStoreTest, OnlineSelectionsStayUnlessModeChangedOrListedWhole) {
    struct Case {
        const char* name;
        // The mode to be stored. The block starts as a drop filter, so false means that the mode
        // changes.
        bool drop;
        std::vector<uint16_t> services;
        std::vector<uint16_t> want;   // service ids of the block in order
    } cases[] = {
        {"kept behind the list", true, {0x0030}, {0x0030, 0x0010, 0x0020}},
        {"placeholder keeps them too", true, {}, {0x0010, 0x0020}},
        {"listed whole replaces", true, {0x0020}, {0x0020, 0x0010}},
        {"mode changed drops them", false, {0x0030}, {0x0030}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.Clear();
        // The stream ids are set so that the end of the loop can check that the TS id is in the
        // stored block whenever services are listed.
        r.SetU16(S::StreamId(1) + S::kIdTsId, 0x0401);
        r.SetU16(S::StreamId(1) + S::kIdOnId, 0x0085);
        ServiceFilterOf(r, 0, 1).SetDropFilter(true);
        Selection(0, 1, 0, 0x0010, 2);
        Selection(0, 1, 1, 0x0020, 1);
        OfflineLists l;
        l.drop = c.drop;
        l.services = c.services;
        // The result counts selections that found no room. It is 0 in the last case too: entries
        // dropped because of a mode change are not reported as lost.
        EXPECT_EQ(StoreOfflineLists(r, 0, 1, l, false), 0);
        const ServiceFilterBlock& sf = ServiceFilterOf(r, 0, 1);
        // This must be an ASSERT: with a shorter block the loop below would read entries beyond
        // the count. A failure also ends the test, so the remaining cases do not run.
        ASSERT_EQ(sf.Count(), int(c.want.size()));
        for (size_t k = 0; k < c.want.size(); ++k) EXPECT_EQ(sf.ServiceId(int(k)), c.want[k]) << k;
        // One mode in the lists governs both filters. The PID filter was not set to drop above, so
        // the cases with true show that the store writes it as well.
        EXPECT_EQ(PidFilterOf(r, 0, 1).DropFilter(), c.drop);
        // The kept entries keep their components; the page shows only whole services.
        EXPECT_EQ(OfflineListsOf(r, 0, 1, false).services, c.services);
        if (!c.services.empty()) { EXPECT_EQ(sf.U16(ServiceFilterBlock::kTsId), 0x0401); }
    }
    // After the last case entry 0 holds 0x0030, where 0x0010 with selection byte 0x82 stood
    // before. Selection 0 shows that the new entry did not inherit the old byte.
    EXPECT_EQ(ServiceFilterOf(r, 0, 1).Selection(0), 0);
}

// The block holds 128 entries, and 126 listed services plus 3 selections make 129. The listed ones
// take entries 0 to 125 (0x0100 + 125 = 0x017D), 0x0900 and 0x0901 fill the last two, and 0x0902
// is lost, which gives the result 1.
TEST_F(OfflineStoreTest, FullBlockKeepsListedServicesFirst) {
    ServiceFilterOf(r, 1, 0).SetDropFilter(true);
    for (int e = 0; e < 3; ++e) Selection(1, 0, e, uint16_t(0x0900 + e), 1);
    OfflineLists l;
    l.drop = true;
    for (int k = 0; k < 126; ++k) l.services.push_back(uint16_t(0x0100 + k));
    EXPECT_EQ(StoreOfflineLists(r, 1, 0, l, false), 1);
    const ServiceFilterBlock& sf = ServiceFilterOf(r, 1, 0);
    EXPECT_EQ(sf.Count(), 128);
    EXPECT_EQ(sf.ServiceId(125), 0x017D);
    EXPECT_EQ(sf.ServiceId(126), 0x0900);
    EXPECT_EQ(sf.ServiceId(127), 0x0901);
}

// A PID has 13 bits, so bit 15 in a stored word is not part of it. It is removed on reading,
// 0x8100 giving 0x0100 and 0x9300 giving 0x1300, and the blocks hold the reduced values once the
// lists are stored again.
TEST_F(OfflineStoreTest, PidsLoseBitFifteenAndAbsentInputsAreCleared) {
    PidFilterOf(r, 0, 0).SetCount(1);
    PidFilterOf(r, 0, 0).SetPid(0, 0x8100);
    PidRemapOf(r, 0, 0).SetCount(1);
    PidRemapOf(r, 0, 0).SetPair(0, 0x8200, 0x9300);
    // The word two bytes into rate limit entry 0 is not part of the offline lists. It has to
    // survive when the secondary PID is stored into the same entry.
    RateLimitOf(r, 0).SetU16(RateLimitBlock::Entry(0) + 2, 0x4444);
    OfflineLists l = OfflineListsOf(r, 0, 0, true);
    EXPECT_EQ(l.pids, std::vector<uint16_t>{0x0100});
    EXPECT_EQ(l.pidRemaps, (std::vector<IdPair>{{0x0200, 0x1300}}));
    l.secondaryPids = {0x0123};
    StoreOfflineLists(r, 0, 0, l, true);
    EXPECT_EQ(PidFilterOf(r, 0, 0).Pid(0), 0x0100);
    EXPECT_EQ(PidRemapOf(r, 0, 0).First(0), 0x0200);
    EXPECT_EQ(PidRemapOf(r, 0, 0).Second(0), 0x1300);
    EXPECT_EQ(RateLimitOf(r, 0).Count(), 1);
    EXPECT_EQ(RateLimitOf(r, 0).SecondaryPid(0), 0x0123);
    EXPECT_EQ(RateLimitOf(r, 0).U16(RateLimitBlock::Entry(0) + 2), 0x4444);

    // Input C of output A is absent: a pass filter with nothing, no remaps.
    r.SetU16(S::InputOptionWord(0), kInputFrontendActive);
    ServiceFilterOf(r, 0, 2).SetDropFilter(true);
    ServiceFilterOf(r, 0, 2).SetCount(3);
    PidFilterOf(r, 0, 2).SetDropFilter(true);
    PidFilterOf(r, 0, 2).SetCount(2);
    ServiceRemapOf(r, 0, 2).SetCount(1);
    PidRemapOf(r, 0, 2).SetCount(1);
    ClearAbsentInputs(r, 0);
    EXPECT_FALSE(ServiceFilterOf(r, 0, 2).DropFilter());
    EXPECT_EQ(ServiceFilterOf(r, 0, 2).Count(), 0);
    EXPECT_FALSE(PidFilterOf(r, 0, 2).DropFilter());
    EXPECT_EQ(PidFilterOf(r, 0, 2).Count(), 0);
    EXPECT_EQ(ServiceRemapOf(r, 0, 2).Count(), 0);
    EXPECT_EQ(PidRemapOf(r, 0, 2).Count(), 0);
    EXPECT_EQ(PidRemapOf(r, 0, 0).Count(), 1);   // input A is present
}

// Conflicts are judged by the ids that leave an output, after remapping, over its inputs with pass
// filters. The first half checks the list for one output, the second the questions put to the
// user.
TEST_F(OfflineStoreTest, ConflictCheck) {
    auto pass = [&](int o, int i, std::vector<uint16_t> services, std::vector<uint16_t> pids) {
        OfflineLists l;
        l.services = std::move(services);
        l.pids = std::move(pids);
        StoreOfflineLists(r, o, i, l, false);
    };
    // Output A: 0x0010 passed by A and B twice over; PID 0x1FFF twice; PID 0x0100 three times.
    pass(0, 0, {0x0010, 0x0011}, {0x1FFF, 0x0100});
    pass(0, 1, {0x0010, 0x0011}, {0x1FFF, 0x0100});
    pass(0, 2, {}, {0x0100});
    // Output B: a remap to 0x0020 on A meets a passed 0x0020 on B; a remapped PID is not passed as itself.
    pass(1, 0, {0x0010}, {0x0200});
    ServiceRemapOf(r, 1, 0).SetCount(1);
    // Service 0x0010 leaves input A as 0x0020 and meets the 0x0020 that input B passes, so the
    // reported value is the id after the remap.
    ServiceRemapOf(r, 1, 0).SetPair(0, 0x0010, 0x0020);
    pass(1, 1, {0x0020}, {0x0300});
    PidRemapOf(r, 1, 0).SetCount(1);
    // PID 0x0200 leaves input A as 0x0400. The 0x0200 passed by input C is therefore the only one
    // on the output and no conflict.
    PidRemapOf(r, 1, 0).SetPair(0, 0x0200, 0x0400);
    pass(1, 2, {}, {0x0200});
    // A drop filter's list does not count.
    ServiceFilterOf(r, 1, 3).SetDropFilter(true);
    PidFilterOf(r, 1, 3).SetDropFilter(true);
    pass(1, 3, {0x0020}, {0x0300});
    // The store writes the mode of the lists over the one in the blocks, so the drop flags have to
    // be set again after pass. Otherwise 0x0020 and 0x0300 of this input would count.
    ServiceFilterOf(r, 1, 3).SetDropFilter(true);
    PidFilterOf(r, 1, 3).SetDropFilter(true);

    auto values = [&](int o) {
        std::vector<std::pair<bool, int>> out;
        for (const RoutingConflict& c : OutputConflicts(r, o)) out.emplace_back(c.service, c.value);
        return out;
    };
    // Services give one entry, the first clash, although 0x0011 is passed twice as well. PID
    // 0x0100 gives one entry for each of the three inputs passing it. 0x1FFF is the null packet
    // PID, which may come from several inputs, and is not reported.
    EXPECT_EQ(values(0), (std::vector<std::pair<bool, int>>{{true, 0x0010}, {false, 0x0100}, {false, 0x0100},
                                                            {false, 0x0100}}));
    EXPECT_EQ(values(1), (std::vector<std::pair<bool, int>>{{true, 0x0020}}));

    desktop.ExpectMessageBox(QStringLiteral("Die Service-ID (0x0010) wird mehrmals in den Ausgang A gepasst!"),
                             QStringLiteral("ID-Konflikt (Offline-Routing)"), ui::MB_OKCANCEL | ui::MB_ICONWARNING);
    desktop.ExpectMessageBox(QStringLiteral("Die PID (0x0100) wird mehrmals in den Ausgang A gepasst!"),
                             QStringLiteral("PID-Konflikt (Offline-Routing)"), ui::MB_OKCANCEL | ui::MB_ICONWARNING,
                             ui::IDCANCEL);
    // The first box lets the check go on; Cancel in the second ends it with 0. No boxes are
    // scripted for the other two 0x0100 entries or for output B, because the check must not get
    // that far.
    EXPECT_EQ(RunRoutingConflictCheck(nullptr, r, 4, 0), 0);
    // Skipping output A leaves B's conflict.
    desktop.ExpectMessageBox(QStringLiteral("Die Service-ID (0x0020) wird mehrmals in den Ausgang B gepasst!"));
    EXPECT_EQ(RunRoutingConflictCheck(nullptr, r, 4, 0x1), 1);
    // The last argument is a bit mask of outputs to skip, bit 0 for A and bit 1 for B. With 0x3
    // both conflicts are left out and the result is 1 without a box.
    EXPECT_EQ(RunRoutingConflictCheck(nullptr, r, 4, 0x3), 1);
}

// --- The page in the editor ---------------------------------------------------------------

class OfflinePageTest : public RouterEditorTest {
protected:
    // Opens the editor of the card in slot 0 on the offline page and runs fn there.
    void OnOfflinePage(int type, std::function<void(RouterSheet&, OfflineRoutingSheet&)> fn) {
        // The steps are queued before Details opens the editor, since they run while it is open.
        // fn is captured by value so that the queued function has its own copy.
        NextRun([fn](RouterSheet& e) {
            e.Sheet().SetActivePage(e.OfflinePageIndex());
            auto* sheet = dynamic_cast<OfflineRoutingSheet*>(e.Sheet().GetActivePage());
            // Inside the lambda an ASSERT leaves only the lambda. If the page is of another type,
            // fn is skipped but the test goes on after the editor closes.
            ASSERT_NE(sheet, nullptr);
            fn(e, *sheet);
        });
        Details(0);
        (void)type;
    }
    // Queues the answer to one coming prompt, so it has to be called before the click that opens
    // it. Buttons that ask for a pair need two calls, first value first. The text is typed key by
    // key, so the field's own input filter takes part.
    void Type(const QString& text, int answer = ui::IDOK) {
        desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [text, answer](TexteingabeDlg& d) {
            test::TypeText(d, IDC_TEXTEINGABE_INPUT, text);
            return answer;
        });
    }
    static QStringList Entries(ui::ComboBox& c) {
        QStringList l;
        for (int k = 0; k < c.GetCount(); ++k) l << c.GetLBText(k);
        return l;
    }
};

TEST_F(OfflinePageTest, ListsAddAndDeleteWithPlaceholder) {
    Prepare(0, 248, 248);
    OnOfflinePage(248, [&](RouterSheet& e, OfflineRoutingSheet& sheet) {
        OfflineOutputPage& p = sheet.Page(0);
        ui::ComboBox& services = p.Combo(IDC_OFF_SERVICES);
        // An empty list shows one placeholder entry. Deleting must leave it there, and it must
        // never be stored as an id.
        EXPECT_EQ(Entries(services), QStringList{"keine"});
        p.ButtonItem(IDC_OFF_SERVICE_DELETE).Click();   // nothing to delete
        EXPECT_EQ(Entries(services), QStringList{"keine"});
        Type(QStringLiteral("12345"));   // four hex digits: the fifth key is not taken
        p.ButtonItem(IDC_OFF_SERVICE_ADD).Click();
        EXPECT_EQ(Entries(services), QStringList{"1234"});
        // An empty text is read as 0, which is a valid service id, unlike a PID of 0 further down.
        // The new 0000 is placed before 1234, although it was added later.
        Type(QString());
        p.ButtonItem(IDC_OFF_SERVICE_ADD).Click();
        Type(QStringLiteral("1q2r3s45"));   // the letters and the fifth digit are refused: 1234, present already
        p.ButtonItem(IDC_OFF_SERVICE_ADD).Click();
        EXPECT_EQ(Entries(services), (QStringList{"0000", "1234"}));
        Type(QStringLiteral("x"), ui::IDCANCEL);
        p.ButtonItem(IDC_OFF_SERVICE_ADD).Click();
        EXPECT_EQ(services.GetCount(), 2);
        services.SetCurSel(0);
        // Two deletions follow one selection: after 0000 is gone the page must have selected 1234
        // by itself, and removing that brings the placeholder back.
        p.ButtonItem(IDC_OFF_SERVICE_DELETE).Click();
        p.ButtonItem(IDC_OFF_SERVICE_DELETE).Click();
        EXPECT_EQ(Entries(services), QStringList{"keine"});

        // PIDs: 0x1FFE passes, 0x1FFF and 0x0000 (an empty text) do not.
        ui::ComboBox& pids = p.Combo(IDC_OFF_PIDS);
        const QString invalid = QStringLiteral("Zulässige PID-Werte: 0x0001 bis 0x1FFE");
        for (const char* bad : {"1fff", ""}) {
            Type(QString::fromLatin1(bad));
            desktop.ExpectMessageBox(invalid, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
            p.ButtonItem(IDC_OFF_PID_ADD).Click();
        }
        // The scripted text is just a part of the message. Here the whole text of the last box is
        // compared, the one for the empty input, which is reported as 0x0000.
        EXPECT_EQ(desktop.Boxes().back().text,
                  QStringLiteral("Die eingegebene PID (0x0000) ist ungültig!\n\n") + invalid);
        Type(QStringLiteral("1ffe"));
        p.ButtonItem(IDC_OFF_PID_ADD).Click();
        EXPECT_EQ(Entries(pids), QStringList{"1FFE"});

        // Remaps: the second value is checked too.
        ui::ComboBox& remaps = p.Combo(IDC_OFF_PID_REMAPS);
        // The first value is valid in both refused pairs, so the boxes can only come from the
        // check of the second. Nothing is added, not even half a pair.
        Type(QStringLiteral("100"));
        Type(QStringLiteral("1fff"));
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene PID (0x1FFF) ist ungültig!"));
        p.ButtonItem(IDC_OFF_PID_REMAP_ADD).Click();
        Type(QStringLiteral("100"));
        Type(QStringLiteral("0"));
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene PID (0x0000) ist ungültig!"));
        p.ButtonItem(IDC_OFF_PID_REMAP_ADD).Click();
        EXPECT_EQ(Entries(remaps), QStringList{"keine"});
        Type(QStringLiteral("100"));
        Type(QStringLiteral("1ffe"));
        p.ButtonItem(IDC_OFF_PID_REMAP_ADD).Click();
        EXPECT_EQ(Entries(remaps), QStringList{"0100 ==> 1FFE"});
        // The number covers the run so far, so a prompt added or removed above changes it.
        // Thirteen are the queued texts: four for services, three for PIDs and six for the remap
        // pairs.
        EXPECT_EQ(desktop.Modals().size(), 14u);
        Type(QStringLiteral("10"));
        Type(QStringLiteral("20"));
        p.ButtonItem(IDC_OFF_SERVICE_REMAP_ADD).Click();
        EXPECT_EQ(Entries(p.Combo(IDC_OFF_SERVICE_REMAPS)), QStringList{"0010 ==> 0020"});
        // The secondary PID belongs to the four-channel family only.
        EXPECT_FALSE(p.Item(IDC_OFF_SECONDARY)->IsVisible());
        e.OnOK();
    });
    const S& s = CardStream(0, 0);
    EXPECT_EQ(PidFilterOf(s, 0, 0).Count(), 1);
    EXPECT_EQ(PidFilterOf(s, 0, 0).Pid(0), 0x1FFE);
    EXPECT_EQ(PidRemapOf(s, 0, 0).Second(0), 0x1FFE);
    EXPECT_EQ(ServiceRemapOf(s, 0, 0).First(0), 0x0010);
    // The services were all deleted on the page, so the stored block is empty and holds no trace
    // of the placeholder.
    EXPECT_EQ(ServiceFilterOf(s, 0, 0).Count(), 0);
}

TEST_F(OfflinePageTest, FullListsAndTheSecondaryPid) {
    Prepare(0, 193, 193);
    S& s = CardStream(0, 0);
    // Ids 0x0001 to 0x0080 fill all 128 entries as whole services, so the page lists every one of
    // them and has no room left.
    for (int k = 0; k < 128; ++k) ServiceFilterOf(s, 0, 0).SetWholeService(k, uint16_t(k + 1));
    ServiceFilterOf(s, 0, 0).SetCount(128);
    OnOfflinePage(193, [&](RouterSheet& e, OfflineRoutingSheet& sheet) {
        OfflineOutputPage& p = sheet.Page(0);
        desktop.ExpectMessageBox(QStringLiteral("Max. 128 IDs möglich!"), QStringLiteral("Information"),
                                 ui::MB_OK | ui::MB_ICONINFORMATION);
        // No text is queued here: the limit is checked before the prompt opens. The same holds for
        // the second secondary PID below.
        p.ButtonItem(IDC_OFF_SERVICE_ADD).Click();
        EXPECT_TRUE(p.Item(IDC_OFF_SECONDARY)->IsVisible());
        // A typed value is checked as it is, not cut down to 13 bits as a stored one is. 0x8123 is
        // refused rather than taken as 0x0123.
        Type(QStringLiteral("8123"));
        desktop.ExpectMessageBox(QStringLiteral("(0x8123) ist ungültig"));
        p.ButtonItem(IDC_OFF_SECONDARY_ADD).Click();
        Type(QStringLiteral("123"));
        p.ButtonItem(IDC_OFF_SECONDARY_ADD).Click();
        desktop.ExpectMessageBox(QStringLiteral("Max. 1 PID möglich!"));
        p.ButtonItem(IDC_OFF_SECONDARY_ADD).Click();
        EXPECT_EQ(Entries(p.Combo(IDC_OFF_SECONDARY)), QStringList{"0123"});
        e.OnOK();
    });
    EXPECT_EQ(RateLimitOf(s, 0).Count(), 1);
    EXPECT_EQ(RateLimitOf(s, 0).SecondaryPid(0), 0x0123);
}

TEST_F(OfflinePageTest, OnlineSelectionsThatNoLongerFitAreCountedOnce) {
    Prepare(0, 248, 248);
    S& s = CardStream(0, 0);
    // sf refers to the card's own stream, so after the editor has closed it shows what OK stored.
    ServiceFilterBlock& sf = ServiceFilterOf(s, 0, 0);
    for (int k = 0; k < 127; ++k) sf.SetWholeService(k, uint16_t(k + 1));
    sf.SetWholeService(127, 0x0900);
    // A selection byte other than 0 makes entry 127 an online selection. The page therefore lists
    // 127 services, which leaves room for one more although the block is full.
    sf.SetU8(ServiceFilterBlock::Entry(127) + ServiceFilterBlock::kEntrySelection, 1);
    sf.SetCount(128);
    OnOfflinePage(248, [&](RouterSheet& e, OfflineRoutingSheet& sheet) {
        EXPECT_EQ(sheet.Page(0).Combo(IDC_OFF_SERVICES).GetCount(), 127);
        Type(QStringLiteral("7777"));
        sheet.Page(0).ButtonItem(IDC_OFF_SERVICE_ADD).Click();
        // With 0x7777 there are 128 listed services and the selection of 0x0900 no longer fits.
        // One box is scripted for the whole OK, so the loss must be reported a single time.
        desktop.ExpectMessageBox(QStringLiteral("1 Online-Auswahl(en) wurden nicht übernommen!"),
                                 QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        e.OnOK();
    });
    EXPECT_EQ(sf.Count(), 128);
    // The last entry is a whole service now; the listed 0x7777 has pushed out the selection.
    EXPECT_TRUE(sf.WholeService(127));
}

TEST_F(OfflinePageTest, FilterModeQuestionAndInputSwitch) {
    Prepare(0, 248, 248);
    S& s = CardStream(0, 0);
    // Makes input C present so that it can be chosen. Input D gets no such word, and its button
    // stays disabled.
    s.SetU16(S::InputOptionWord(2), kInputFrontendActive);
    OnOfflinePage(248, [&](RouterSheet& e, OfflineRoutingSheet& sheet) {
        OfflineOutputPage& p = sheet.Page(0);
        EXPECT_TRUE(p.IsButtonChecked(IDC_OFF_DROP));
        EXPECT_FALSE(p.Item(IDC_OFF_INPUT_D)->IsEnabled());
        desktop.ExpectMessageBox(QStringLiteral("Achtung, der Drop-Filter von Eingang A wird in einen Pass-Filter "
                                                "geändert!\n\nÄnderung durchführen?"),
                                 QStringLiteral("SIP/PID-Filterkonfiguration!"), ui::MB_YESNO | ui::MB_ICONQUESTION,
                                 ui::IDNO);
        // The click has already moved the radio button when the question comes. After No the page
        // has to put it back, which the next two checks confirm.
        p.CheckItem(IDC_OFF_PASS).Click();
        EXPECT_TRUE(p.IsButtonChecked(IDC_OFF_DROP));
        EXPECT_FALSE(p.IsButtonChecked(IDC_OFF_PASS));
        // Input C: the lists of A are stored on the switch, those of C shown.
        Type(QStringLiteral("77"));
        p.ButtonItem(IDC_OFF_SERVICE_ADD).Click();
        p.CheckItem(IDC_OFF_INPUT_C).Click();
        // The refresh tick is called directly; the shown input and its lists are checked after it.
        sheet.OnTimer(TiCardRefresh);
        EXPECT_EQ(p.shownInput, 2);
        EXPECT_EQ(Entries(p.Combo(IDC_OFF_SERVICES)), QStringList{"keine"});
        EXPECT_TRUE(p.IsButtonChecked(IDC_OFF_PASS));
        desktop.ExpectMessageBox(QStringLiteral("der Pass-Filter von Eingang C wird in einen Drop-Filter"), ui::IDYES);
        // The question names the input on show, so the answer Yes changes C and leaves A alone.
        p.CheckItem(IDC_OFF_DROP).Click();
        e.OnOK();
    });
    // Input A is not on show when OK is pressed. Its 0x0077 is in the stream because the switch to
    // C stored it.
    EXPECT_EQ(ServiceFilterOf(s, 0, 0).ServiceId(0), 0x0077);
    EXPECT_TRUE(ServiceFilterOf(s, 0, 0).DropFilter());
    EXPECT_TRUE(ServiceFilterOf(s, 0, 2).DropFilter());
    // One button changes both the service filter and the PID filter of the input.
    EXPECT_TRUE(PidFilterOf(s, 0, 2).DropFilter());
}

TEST_F(OfflinePageTest, BypassedOutputAndTabs) {
    Prepare(0, 248, 248);
    S& s = CardStream(0, 0);
    s.SetU8(S::kAsiOutputA, 2);   // output C passes input B
    // Output C would conflict if it were checked.
    for (int i = 0; i < 2; ++i) {
        ServiceFilterOf(s, 2, i).SetWholeService(0, 0x0044);
        ServiceFilterOf(s, 2, i).SetCount(1);
    }
    OnOfflinePage(248, [&](RouterSheet& e, OfflineRoutingSheet& sheet) {
        EXPECT_EQ(sheet.Inner().GetPageCount(), 4);
        EXPECT_EQ(sheet.Inner().GetPageTitle(2), QStringLiteral("Ausgang C"));
        sheet.Inner().SetActivePage(2);
        OfflineOutputPage& p = sheet.Page(2);
        EXPECT_EQ(p.GetItemText(IDC_OFF_INPUT_GROUP), QStringLiteral("Bypass: Eingang B !"));
        EXPECT_FALSE(p.Item(IDC_OFF_SERVICES)->IsEnabled());
        EXPECT_FALSE(p.Item(IDC_OFF_INPUT_A)->IsEnabled());
        // A bypassed output has no filter mode, so neither button may be checked.
        EXPECT_FALSE(p.IsButtonChecked(IDC_OFF_DROP) || p.IsButtonChecked(IDC_OFF_PASS));
        // The tick also records the active tab in the global g_outputTab, which must still be 2
        // after the page has been left.
        sheet.OnTimer(TiCardRefresh);
        EXPECT_EQ(g_outputTab, 2);
        // Leaving the page skips the bypassed output: no box.
        e.Sheet().SetActivePage(e.InputPageIndex());
        EXPECT_EQ(g_outputTab, 2);
        // Global processing takes output D away.
        s.SetU8(S::kStreamOptions, 1);
        // The number of tabs is worked out again when the page is activated, so the changed option
        // shows after leaving and coming back.
        e.Sheet().SetActivePage(e.OfflinePageIndex());
        EXPECT_EQ(sheet.Inner().GetPageCount(), 3);
    });
    // The page showed output C but must not write to it: the list stored before the bypass is
    // still there.
    EXPECT_EQ(ServiceFilterOf(s, 2, 0).Count(), 1);
}

}  // namespace

namespace {

using namespace routerstest;
using namespace routers;

// Routing and SI/PSI set at the desk reach the card and come back from it.
TEST_F(OfflinePageTest, OfflineRoutingIsProgrammedAndReadBackIdentical) {
    for (int type : {248, 193}) {
        SCOPED_TRACE(type);
        Prepare(0, type, type);
        S& s = CardStream(0, 0);
        // These records get values other than zero so that, after the routing is wiped below, a
        // read that does not bring them back is noticed.
        SiConfigOf(s, 1).Set(SiConfigRecord::kFlags, SiConfigRecord::kSiPsiCaching | SiConfigRecord::kCatEditing);
        SiConfigOf(s, 1).Set(SiConfigRecord::kPatMode, 2);
        RepetitionOf(s, 1).SetWord(RepetitionRecord::kMode, 1);
        RepetitionOf(s, 1).SetWord(RepetitionRecord::kPat, 120);
        CaIdSelectOf(s, 1, 0).SetListed(1);
        CaIdSelectOf(s, 1, 0).SetId(0, 0x0B00);
        OpIdListOf(s, 1, 0).SetCount(1);
        OpIdListOf(s, 1, 0).SetPair(0, 0x0B00, 0x0007);
        NextRun([&](RouterSheet& e) {
            e.Sheet().SetActivePage(e.OfflinePageIndex());
            // A cast to a reference throws std::bad_cast if another page is active, so the steps
            // below cannot run on the wrong one.
            auto& sheet = dynamic_cast<OfflineRoutingSheet&>(*e.Sheet().GetActivePage());
            OfflineOutputPage& p = sheet.Page(0);
            Type(QStringLiteral("2bc"));
            p.ButtonItem(IDC_OFF_SERVICE_ADD).Click();
            Type(QStringLiteral("100"));
            p.ButtonItem(IDC_OFF_PID_ADD).Click();
            Type(QStringLiteral("101"));
            Type(QStringLiteral("201"));
            p.ButtonItem(IDC_OFF_PID_REMAP_ADD).Click();
            Type(QStringLiteral("10"));
            Type(QStringLiteral("20"));
            p.ButtonItem(IDC_OFF_SERVICE_REMAP_ADD).Click();
            if (type == 193) {
                Type(QStringLiteral("1ff"));
                p.ButtonItem(IDC_OFF_SECONDARY_ADD).Click();
            }
            // OK is not pressed in this run, so Program itself has to bring the lists from the
            // page into the stream before sending them.
            e.Program();
            ExpectIdle(e);
        });
        Details(0);
        // Checked before the copy is taken: if the page's lists had not reached the stream, the
        // comparison below could succeed without them.
        ASSERT_EQ(ServiceFilterOf(s, 0, 0).ServiceId(0), 0x02BC);
        const auto sent = std::make_unique<S>(s);
        // Forget the routing, then read it back from the card.
        for (size_t at = S::kRepetition; at < S::kExtraInputTuning; ++at) s.SetU8(at, 0);
        RateLimitOf(s, 0).Clear();
        NextRun([&](RouterSheet& e) {
            e.Read();
            ExpectIdle(e);
        });
        Details(0);
        // Compares byte for byte, so fields without a check of their own count too. The single
        // checks that follow tell which part is wrong when this one fails.
        EXPECT_EQ(std::memcmp(s.At(S::kRepetition), sent->At(S::kRepetition), S::kExtraInputTuning - S::kRepetition),
                  0);
        EXPECT_EQ(ServiceFilterOf(s, 0, 0).ServiceId(0), 0x02BC);
        EXPECT_EQ(PidRemapOf(s, 0, 0).Second(0), 0x0201);
        EXPECT_EQ(OpIdListOf(s, 1, 0).Second(0), 0x0007);
        EXPECT_EQ(RepetitionOf(s, 1).Word(RepetitionRecord::kPat), 120);
        if (type == 193) { EXPECT_EQ(RateLimitOf(s, 0).SecondaryPid(0), 0x01FF); }
    }
}

}  // namespace
