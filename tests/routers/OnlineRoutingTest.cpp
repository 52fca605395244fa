// The online routing page of the router editors against the simulated router
// cards: reading the inputs, news, data rates and the card's own PID remaps.
#include "OnlineRoutingTestSupport.h"

namespace {

using namespace onlinetest;

// Two outcomes of one read are pinned here. Inputs C and D are switched off and must cause no
// request to the card. Input B is switched on but has no signal, so it gets a message box, and its
// content is not requested either.
TEST_F(OnlineRoutingTest, AnAbsentInputIsNeverAskedAndAnInputWithoutSignalIsReported) {
    Prepare(0, 248, 248);
    UseInputs(0, {0, 1});
    Stream(0).inputs[1] = SmallStream(0x0401);
    Stream(0).status[1] = 0x80;   // input B without signal
    RunOnline(0, [&](RouterSheet&, OnlineRouting& page) {
        // The box comes up in the middle of ReadStreamInfo, so its expectation has to be
        // registered before the call.
        desktop.ExpectMessageBox(QStringLiteral("Kein Eingangssignal!"), QStringLiteral("Eingang B"),
                                 ui::MB_OK | ui::MB_ICONWARNING);
        page.ReadStreamInfo();
        EXPECT_TRUE(page.Engine().readDone);
        EXPECT_EQ(page.GetItemText(IDC_ONLINE_STATUS), QString());
        // The buttons follow the inputs in use, not the signal: A and B are enabled although B has
        // none, C and D are not.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(page.OutputPage(0).Get<ui::Control>(IDC_OUT_INPUT_A + k).IsEnabled(), k < 2) << k;
        EXPECT_EQ(page.Engine().reported[1], 0x80);
    });
    // Each request is packed as tag and input number, the number counted from 1, so 0x4101 is tag
    // 0x41 for input A. The expected list holds input A alone, once per tag; a request for B, C or
    // D would add an entry and fail the comparison.
    std::vector<int> asked;
    for (const auto& r : Stream(0).requests)
        if (r.tag == 0x41 || r.tag == 0x42) asked.push_back(r.tag << 8 | r.value[0]);
    EXPECT_EQ(asked, (std::vector<int>{0x4101, 0x4201}));
    EXPECT_EQ(g_inputServices[2][0].serviceCount, 2);   // copied into every set
    // All eight PIDs of SmallStream are counted, the PAT and the null PID included, although no
    // service names those two.
    EXPECT_EQ(g_inputPids[3][0].count, 8);
}

// The time a read waits for a collecting input is 5000 ms plus the settle allowance: 0 gives 5000,
// 15000 gives 20000. Input A answers normally, so the prompt must name input B alone.
TEST_F(OnlineRoutingTest, AnInputStillCollectingIsListedAfterTheWindow) {
    struct Case {
        uint32_t settle;
        uint32_t expected;   // ms from the read to the prompt
    } cases[] = {{0, 5000}, {15000, 20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settle);
        Prepare(0, 193, 193);
        UseInputs(0, {0, 1});
        Stream(0).inputs[1] = SmallStream(0x0401);
        Stream(0).inputs[2] = SmallStream(0x0402);
        // Enough polls that input B is still collecting when the longer window of 20000 ms closes.
        Stream(0).inputs[2].collectingPolls = 1000;
        RunOnline(0, [&](RouterSheet&, OnlineRouting& page) {
            page.SetSettleAllowance(c.settle);
            const uint32_t start = clock.Now();
            uint32_t at = 0;
            // IDNO declines the repetition, so ReadStreamInfo returns after one window and the
            // elapsed time covers a single attempt.
            desktop.ExpectMessageBox(QStringLiteral("konnten nicht eingelesen werden:\n\nEingangskanal B\n\nVorgang "
                                                    "wiederholen?"),
                                     QStringLiteral("Information"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
            desktop.AllowMessageBox(QStringLiteral("TS-PIDS"), ui::IDNO);
            Stream(0).rateReads = 0;
            page.ReadStreamInfo();
            at = clock.Now() - start;
            EXPECT_GE(at, c.expected);
            // The read may overrun the window by less than 1100 ms. For the first case that
            // accepts 5000 to 6099, for the second 20000 to 21099.
            EXPECT_LT(at, c.expected + 1100);
            // The allowance is good for one read: it must be back at zero afterwards, or the next
            // read would wait the longer window as well.
            EXPECT_EQ(page.Engine().settleAllowanceMs, 0u);
        });
    }
}

// An input with 512 PIDs is treated like one that could not be read: it is named in the prompt and
// its table stays empty in the sets of both outputs. Declining the repetition still leaves the
// read marked as done.
TEST_F(OnlineRoutingTest, ATransportStreamWith512PidsIsNotReadAndCountsNoPids) {
    Prepare(0, 248, 248);
    UseInputs(0, {0});
    Stream(0).inputs[1] = SmallStream(0x0401);
    // SmallStream's own eight PIDs go first, so that the list holds exactly 512 distinct values,
    // 0x0020 to 0x021F.
    Stream(0).inputs[1].pids.clear();
    for (int k = 0; k < 512; ++k) Stream(0).inputs[1].pids.push_back(uint16_t(0x20 + k));
    RunOnline(0, [&](RouterSheet&, OnlineRouting& page) {
        desktop.ExpectMessageBox(QStringLiteral("Die TS-PIDS der folgenden Eingangskanäle\nkonnten nicht eingelesen "
                                                "werden:\n\nEingangskanal A\n\nVorgang wiederholen?"),
                                 QStringLiteral("Information"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
        page.ReadStreamInfo();
        EXPECT_EQ(g_inputPids[0][0].count, 0);
        EXPECT_EQ(g_inputPids[1][0].count, 0);
        EXPECT_TRUE(page.Engine().readDone);
    });
}

TEST_F(OnlineRoutingTest, ASecondReadUnderlinesOnlyWhatIsNew) {
    Prepare(0, 248, 248);
    UseInputs(0, {0});
    Stream(0).inputs[1] = SmallStream(0x0401);
    RunOnline(0, [&](RouterSheet&, OnlineRouting& page) {
        page.ReadStreamInfo();
        // The first read has nothing to compare with, so it must mark nothing as new. Otherwise a
        // freshly opened page would underline everything.
        const InputServiceTable& first = g_inputServices[0][0];
        for (int s = 0; s < first.serviceCount; ++s) {
            EXPECT_EQ(first.services[s].newStreams, 0);
            for (int j = 0; j < first.services[s].streamCount; ++j) EXPECT_EQ(first.services[s].streams[j].isNew, 0);
        }
        // A new audio stream in the first service, a new service, a new PID.
        auto& in = Stream(0).inputs[1];
        in.services[0].streamTypes.push_back(4);
        in.services[0].streamPids.push_back(0x0106);
        // The PIDs of the new service, 0x0210 and 0x0211, are deliberately absent from the
        // stream's PID list. This leaves 0x0106 as the one PID the second read finds in addition,
        // which the check of the PID table below relies on.
        in.services.push_back({0x0200, 1, "Neu", {2}, 0x0210, 0x0211, {0x0211}, {}, {}});
        in.pids.push_back(0x0106);
        page.ReadStreamInfo();
        // This looks at set 1, while the first check used set 0, so the marks are also shown to
        // reach the set of another output.
        const InputServiceTable& t = g_inputServices[1][0];
        ASSERT_EQ(t.serviceCount, 3);
        EXPECT_EQ(t.services[0].newStreams, 1);
        for (int j = 0; j < t.services[0].streamCount; ++j)
            EXPECT_EQ(t.services[0].streams[j].isNew, t.services[0].streams[j].pid == 0x0106 ? 1 : 0);
        EXPECT_EQ(t.services[1].newStreams, 0);
        EXPECT_EQ(t.services[2].newStreams, 0);   // a new service keeps no marks
        const InputPidTable& p = g_inputPids[1][0];
        for (int k = 0; k < p.count; ++k) EXPECT_EQ(p.entries[k].isNew, p.entries[k].pid == 0x0106 ? 1 : 0);
        // The PIDs know what they carry.
        EXPECT_EQ(p.entries[0].streamType, kStreamTypePmt);
        // The table keeps the order in which the stream lists its PIDs. Entry 0 is 0x0100, the PMT
        // of the first service, and counts as referenced; entry 6 is 0x0000, the PAT, which no
        // service names.
        EXPECT_EQ(p.entries[0].referenced, 1);
        EXPECT_EQ(p.entries[6].referenced, 0);
    });
}

// The news check runs on a timer and shows the label while newsArmed is set. Showing it disarms
// the check, and a read hides the label again. The steps build on each other, since each one
// starts from the status and arming the previous one left.
TEST_F(OnlineRoutingTest, TheNewsLabelShowsOnNewInformationAndOnceOnALostSignal) {
    Prepare(0, 248, 248);
    UseInputs(0, {0, 1});
    Stream(0).inputs[1] = SmallStream(0x0401);
    Stream(0).inputs[2] = SmallStream(0x0402);
    RunOnline(0, [&](RouterSheet&, OnlineRouting& page) {
        page.ReadStreamInfo();
        EXPECT_TRUE(page.HasTimer(kTimerNews));
        auto news = [&] { return page.Get<ui::Control>(IDC_ONLINE_NEWS).IsVisible(); };
        page.OnTimer(kTimerNews);
        EXPECT_FALSE(news());
        EXPECT_TRUE(page.Engine().newsArmed);

        Stream(0).status[1] = 0x04;   // new service information on B
        page.OnTimer(kTimerNews);
        EXPECT_TRUE(news());
        EXPECT_FALSE(page.Engine().newsArmed);

        // A read hides the label; a lost signal shows it once.
        Stream(0).status[1] = 0;
        page.ReadStreamInfo();
        EXPECT_FALSE(news());
        Stream(0).status[0] = 0x80;
        page.OnTimer(kTimerNews);
        EXPECT_TRUE(news());
        // Hiding the label and arming the check by hand recreates the state before the report,
        // with input A still lost. The tick must stay quiet because this loss has been shown
        // already, and the check must remain armed for other news.
        page.ShowNewsLabel(false);
        page.Engine().newsArmed = true;
        page.OnTimer(kTimerNews);
        EXPECT_FALSE(news());
        EXPECT_TRUE(page.Engine().newsArmed);

        // The check ticks on inside the reading's boxes: a lost signal the
        // reading reports there is not news, then or afterwards.
        Stream(0).status[0] = 0;
        Stream(0).status[1] = 0x80;
        // This runs while a message box is open, which imitates the timer going on behind a modal
        // box.
        desktop.whileBoxShown = [&] {
            page.OnTimer(kTimerNews);
            EXPECT_FALSE(news());   // not behind the box either
        };
        desktop.ExpectMessageBox(QStringLiteral("Kein Eingangssignal!"), QStringLiteral("Eingang B"));
        page.ReadStreamInfo();
        // The callback refers to page and news, which end with this function, while desktop lives
        // on; it has to be removed before then.
        desktop.whileBoxShown = nullptr;
        EXPECT_FALSE(news());
        EXPECT_TRUE(page.Engine().newsArmed);
        page.OnTimer(kTimerNews);
        EXPECT_FALSE(news());
        // Leaving the page disarms the check.
        page.OnKillActive();
        EXPECT_FALSE(page.Engine().newsArmed);
    });
}

// The card reports 41 pairs it remapped by itself, and the user accepts them. Output B's block
// already has a pair for the same input PID and output A's is full, so both the replacing and the
// refusing of pairs are covered.
TEST_F(OnlineRoutingTest, DynamicRemapsAreListedAndTakenIntoTheRemapBlocks) {
    Prepare(0, 193, 193);
    UseInputs(0, {0});
    Stream(0).inputs[1] = SmallStream(0x0401);
    Stream(0).inputs[1].pidFlags = 0x80;
    // 41 pairs: output A input A 0x0100.. -> 0x0800..; output B input A one more.
    sim::Bytes a = {1, 1, 40};
    // Four bytes per pair, high byte first: 01 00 08 00 is 0x0100 to 0x0800, and the last one, 01
    // 27 08 27, is 0x0127 to 0x0827. The three bytes in front are the output, the input and the
    // number of pairs.
    for (int k = 0; k < 40; ++k) a.insert(a.end(), {0x01, uint8_t(k), 0x08, uint8_t(k)});
    Stream(0).dynamicRemaps[1] = {a};
    Stream(0).dynamicRemaps[2] = {{2, 1, 1, 0x01, 0x00, 0x09, 0x00}};
    // PidRemapOf counts output and input from 0, unlike the card's bytes, which count from 1.
    // Output 1, input 0 here is therefore the block that the record starting with 2, 1 refers to.
    PidRemapBlock& b = PidRemapOf(CardStream(0, 0), 1, 0);
    b.SetPair(0, 0x0100, 0x0555);
    b.SetCount(1);
    PidRemapBlock& full = PidRemapOf(CardStream(0, 0), 0, 0);
    // The filler runs from 0x1000 to 0x10FE, clear of the reported 0x0100 to 0x0127. None of the
    // 40 pairs can replace an existing one, so each would need a free place.
    for (int k = 0; k < 255; ++k) full.SetPair(k, uint16_t(0x1000 + k), uint16_t(0x1000 + k));
    full.SetCount(255);
    RunOnline(0, [&](RouterSheet&, OnlineRouting& page) {
        desktop.ExpectMessageBox(QString(), QStringLiteral("Dynamisches PID-Remapping"),
                                 ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
        page.ReadStreamInfo();
        EXPECT_EQ(page.OutputSheet().GetPageCount(), 2);   // outputs A and B only
        EXPECT_EQ(Stream(0).onlineModeRecords, 0);         // the four-channel cards have no online mode
        const auto& box = desktop.Boxes().back();
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Die Einsteckkarte hat 41 PID-Konflikte dynamisch aufgelöst:\n\n"
                                                       "Ausgang A [Eingang A]: 0x0100 ==> 0x0800\n")));
        // The box spells out 40 pairs and merely counts the rest, here 41 - 40 = 1.
        EXPECT_EQ(box.text.count(QStringLiteral("==>")), 40);
        EXPECT_TRUE(box.text.endsWith(QStringLiteral("und 1 weitere PID-Remappings.\n\nDynamische PID-Remappings in das "
                                                     "Online-Routing übernehmen?")));
    });
    EXPECT_EQ(b.Count(), 1);   // the pair of the same input PID was replaced
    EXPECT_EQ(b.Second(0), 0x0900);
    EXPECT_EQ(full.Count(), 255);   // a full block takes none
    EXPECT_EQ(full.First(0), 0x1000);
}

// One measurement is followed from the ticked box to the rate in the tree, then ended twice: by
// unticking the box and by a refused read. Timer 106 needs two ticks to get it going, the first to
// take the request and the second to send the PID lists, before kTimerRates can fetch results.
TEST_F(OnlineRoutingTest, RatesAreMeasuredForSortedListsAndStopWhenInputOneFails) {
    Prepare(0, 248, 248);
    UseInputs(0, {0, 1});
    Stream(0).inputs[1] = SmallStream(0x0401);
    Stream(0).inputs[2] = SmallStream(0x0402);
    for (uint16_t pid : Stream(0).inputs[1].pids) Stream(0).pidRates[pid] = 1000;
    RunOnline(0, [&](RouterSheet&, OnlineRouting& page) {
        page.ReadStreamInfo();
        OutputRoutingPage& out = page.OutputPage(0);
        // Input B passes one service to output A.
        LoadOutputSelection(0, g_inputServices[0], g_inputPids[0]);
        g_inputServices[0][1].services[1].passed = 1;
        for (int j = 0; j < g_inputServices[0][1].services[1].streamCount; ++j)
            g_inputServices[0][1].services[1].streams[j].passed = 1;
        out.CheckButton(IDC_OUT_MEASURE, 1);
        // CheckButton changes the box alone; the request that timer 106 looks for is set
        // separately, here and at each later change.
        out.measureRequest = 1;
        page.OnTimer(106);   // takes the box and the lists
        EXPECT_TRUE(page.HasTimer(kTimerRates));
        // The measurement covers both outputs, so ticking the box on output A ticks the one on B
        // too.
        EXPECT_TRUE(page.OutputPage(1).IsButtonChecked(IDC_OUT_MEASURE));
        page.OnTimer(106);   // sends them
        const PidRateTable& a = g_onlinePidLists[0];
        // Input A's list has all eight of its PIDs in ascending order, although SmallStream puts
        // 0x0000 near the end.
        EXPECT_EQ(std::vector<uint16_t>(a.pids, a.pids + a.count),
                  (std::vector<uint16_t>{0x0000, 0x0100, 0x0101, 0x0102, 0x0103, 0x0104, 0x0105, 0x1FFF}));
        const PidRateTable& b = g_onlinePidLists[1];
        EXPECT_TRUE(std::is_sorted(b.pids, b.pids + b.count));
        // adjacent_find sees equal neighbours only, so it proves the absence of duplicates just
        // because the list is sorted.
        EXPECT_EQ(std::adjacent_find(b.pids, b.pids + b.count), b.pids + b.count);
        // Service 0x0102 uses 0x0104 for both PCR and video, yet the PID appears once. The PIDs of
        // B's other service, which is not passed, stay out.
        EXPECT_EQ(std::vector<uint16_t>(b.pids, b.pids + b.count), (std::vector<uint16_t>{0x0103, 0x0104, 0x0105}));
        // One table with the lists of all four inputs.
        ASSERT_FALSE(Stream(0).tables.empty());
        EXPECT_EQ(TableTags(Stream(0).tables.back()), (std::vector<int>{0x44, 0x44, 0x44, 0x44}));
        const sim::StreamCard::Record* sent = Stream(0).Find(0x44, 2);
        ASSERT_NE(sent, nullptr);
        // The record starts with the input number counted from 1, then gives each PID high byte
        // first: 01 03 is 0x0103.
        EXPECT_EQ(sent->value, (sim::Bytes{2, 0x01, 0x03, 0x01, 0x04, 0x01, 0x05}));

        page.OnTimer(kTimerRates);
        EXPECT_TRUE(page.Engine().ratesValid);
        EXPECT_GE(Stream(0).onlineModeRecords, 1);   // the router card went online
        // A reading of 1000 becomes 1000 * 752 = 752000 bit/s, which the tree shows as 0.752 Mbps.
        EXPECT_EQ(g_inputServices[0][0].services[0].streams[0].rate, 1000u * 752u);
        const QString text = out.PassTree().GetItemText(out.PassTree().GetChildItem(
            out.PassTree().GetChildItem(out.PassTree().GetRootItem())));
        EXPECT_TRUE(text.contains(QStringLiteral(" - 0.752 Mbps"))) << text.toStdString();

        // Unticking removes the rates from every text at once.
        out.CheckButton(IDC_OUT_MEASURE, 0);
        out.measureRequest = 1;
        page.OnTimer(106);
        EXPECT_FALSE(page.HasTimer(kTimerRates));
        EXPECT_FALSE(TreeText(out.PassTree()).contains(QStringLiteral("Mbps")));
        EXPECT_FALSE(TreeText(out.StreamTree()).contains(QStringLiteral("Mb")));

        // A refused read of input 1 stops the measurement; the box stays ticked.
        out.CheckButton(IDC_OUT_MEASURE, 1);
        out.measureRequest = 1;
        page.OnTimer(106);
        page.OnTimer(106);
        // Inputs are numbered from 1 here as well, so this refuses input A.
        Stream(0).refusedRateInputs = {1};
        desktop.AllowMessageBox(QString(), ui::IDOK);
        page.OnTimer(kTimerRates);
        EXPECT_FALSE(page.HasTimer(kTimerRates));
        EXPECT_FALSE(page.Engine().ratesValid);
        EXPECT_TRUE(out.IsButtonChecked(IDC_OUT_MEASURE));
    });
}

// A restart must clear the engine's state, the timer and the boxes of both outputs together. If a
// box or its request survived, the next tick of timer 106 would start measuring again.
TEST_F(OnlineRoutingTest, RestartEndsTheMeasurementAndClearsItsBox) {
    Prepare(0, 248, 248);
    UseInputs(0, {0});
    Stream(0).inputs[1] = SmallStream(0x0401);
    RunOnline(0, [&](RouterSheet& e, OnlineRouting& page) {
        page.ReadStreamInfo();
        OutputRoutingPage& out = page.OutputPage(0);
        out.CheckButton(IDC_OUT_MEASURE, 1);
        out.measureRequest = 1;
        page.OnTimer(106);
        ASSERT_TRUE(page.Engine().measurementOn);
        desktop.ExpectMessageBox(QStringLiteral("Die Karte wurde neu gestartet!"), QStringLiteral("Information"));
        e.ButtonItem(routers::kRouterFrame.restart).Click();
        EXPECT_FALSE(page.Engine().measurementOn);
        EXPECT_FALSE(page.HasTimer(kTimerRates));
        for (int o = 0; o < 2; ++o) {
            EXPECT_FALSE(page.OutputPage(o).IsButtonChecked(IDC_OUT_MEASURE)) << o;
            EXPECT_EQ(page.OutputPage(o).measureBox, 0) << o;
        }
        // The next ticks leave the measurement off.
        page.OnTimer(106);
        page.OnTimer(106);
        EXPECT_FALSE(page.Engine().measurementOn);
        EXPECT_FALSE(page.HasTimer(kTimerRates));
    });
    // Shows that the restart box really appeared, since an expectation that was never met would
    // still be pending.
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// The rates leave every text at once when the card restarts: the pass lists
// and output streams of both outputs (the one shown and the one behind its
// tab) and the rate labels.
TEST_F(OnlineRoutingTest, RestartTakesTheRatesOutOfEveryText) {
    Prepare(0, 248, 248);
    UseInputs(0, {0});
    Stream(0).inputs[1] = SmallStream(0x0401);
    for (uint16_t pid : Stream(0).inputs[1].pids) Stream(0).pidRates[pid] = 1000;
    RunOnline(0, [&](RouterSheet& e, OnlineRouting& page) {
        page.ReadStreamInfo();
        // Each output passes the first service of input A.
        for (int o = 0; o < 2; ++o) {
            // The first index picks the set of the output, so each output gets its own selection
            // of the same input.
            InputServiceEntry& s = g_inputServices[o][0].services[0];
            s.passed = 1;
            for (int j = 0; j < s.streamCount; ++j) s.streams[j].passed = 1;
        }
        OutputRoutingPage& out = page.OutputPage(0);
        out.CheckButton(IDC_OUT_MEASURE, 1);
        out.measureRequest = 1;
        page.OnTimer(106);
        page.OnTimer(106);
        page.OnTimer(kTimerRates);
        ASSERT_TRUE(page.Engine().ratesValid);
        // Output B shown with its rates, then A again.
        for (int tab : {1, 0}) {
            // Each output is brought to the front and given a tick so that its texts take up the
            // rates. Going to B first and then to A leaves A shown and B behind its tab, the two
            // situations the restart has to handle.
            page.OutputSheet().SetActivePage(tab);
            page.OnTimer(106);
        }
        // isVisibleTo asks whether the label would show if its page did. isVisible would be false
        // for all of output B while its tab is behind, and the checks after the restart would then
        // pass without proving anything.
        auto shown = [&](int o, int id) { return page.OutputPage(o).LabelOf(id).Widget()->isVisibleTo(page.OutputPage(o).Widget()); };
        for (int o = 0; o < 2; ++o) {
            // The rates have to be there beforehand, or their absence after the restart would mean
            // nothing.
            ASSERT_TRUE(TreeText(page.OutputPage(o).StreamTree()).contains(QStringLiteral("Mbps"))) << o;
            ASSERT_TRUE(shown(o, IDC_OUT_PERMITTED)) << o;
        }
        desktop.ExpectMessageBox(QStringLiteral("Die Karte wurde neu gestartet!"), QStringLiteral("Information"));
        e.ButtonItem(routers::kRouterFrame.restart).Click();
        for (int o = 0; o < 2; ++o) {
            OutputRoutingPage& p = page.OutputPage(o);
            EXPECT_FALSE(TreeText(p.PassTree()).contains(QStringLiteral("Mbps"))) << o;
            EXPECT_FALSE(TreeText(p.StreamTree()).contains(QStringLiteral("Mbps"))) << o;
            EXPECT_FALSE(shown(o, IDC_OUT_PERMITTED)) << o;
            EXPECT_FALSE(shown(o, IDC_OUT_RESERVE)) << o;
        }
    });
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

}  // namespace
