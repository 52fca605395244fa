// The two-channel analogue editor: the pages by card type, the outputs of
// type 88 following each other, the options page, OIRT carriers, the checks
// of the store and the cycles against the simulated head end.
#include "cards/receivers/Karte_A_TWIN_Sheet.h"

#include <algorithm>

#include "AnalogueEditorTestSupport.h"
#include "cards/receivers/AnalogueCardFields.h"
#include "model/Bcd.h"
#include "model/TvNorm.h"
#include "harness/TypeText.h"

namespace {

using namespace analogue;
using receiverstest::AnalogueEditorTest;
using receiverstest::kCarrier1Invalid;
using receiverstest::kCarrier2Invalid;

QString Label(int row) { return QString::fromLatin1(g_tvChannelTable[static_cast<size_t>(row)].label); }
QString Vision(int row) { return QString::fromLatin1(g_tvChannelTable[static_cast<size_t>(row)].visionText); }
BcdWord VisionWord(int row) {
    const TvChannelRow& r = g_tvChannelTable[static_cast<size_t>(row)];
    return BcdWord::FromPairs(r.vision[0], r.vision[1]);
}

class KarteATwinSheetTest : public AnalogueEditorTest {
protected:
    void Edit(int slot, std::function<void(Karte_A_TWIN_Sheet&)> fn) {
        Details<Karte_A_TWIN_Sheet>(slot, IDD_KARTE_A_TWIN, std::move(fn));
    }
    // A satellite twin with valid carriers on both channels.
    CardRecord& PrepareTwin(int slot, int type, int installed = 0) {
        CardRecord& c = Prepare(slot, type, installed);
        for (size_t off : {30u, 836u}) c.SetBcd(off, BcdWord{0x6500});
        for (size_t off : {32u, 838u}) c.SetBcd(off, BcdWord{0x7020});
        c.SetU8(35, 112);
        c.SetU8(841, 112);
        c.SetAnsi(CardRecord::kOutputChannelB, "K 22");
        return c;
    }
    static void Tick(Karte_A_TWIN_Sheet& e) { e.OnTimer(TiCardRefresh); }
};

TEST_F(KarteATwinSheetTest, PagesByCardType) {
    struct Case {
        int type;
        QStringList tabs;
        bool nameEdit;
        bool inputChannel;
    } cases[] = {
        {80, {"Kanal A", "Kanal B", "Optionen"}, false, false},
        {83, {"Kanal A", "Kanal B"}, true, false},
        {86, {"Kanal A", "Kanal B"}, true, true},
        {88, {"Kanal 1A", "Kanal 1B", "Kanal 2A", "Kanal 2B"}, true, false},
    };
    for (const Case& k : cases) {
        PrepareTwin(0, k.type);
        Edit(0, [&](Karte_A_TWIN_Sheet& e) {
            QStringList tabs;
            for (int i = 0; i < e.Sheet().GetPageCount(); ++i) tabs << e.Sheet().GetPageTitle(i);
            EXPECT_EQ(tabs, k.tabs);
            EXPECT_EQ(e.Item(IDC_TWIN_NEW_OIRT)->IsVisible(), k.type == 88);
            EXPECT_EQ(e.pageA.Item(IDC_TP_NAME_EDIT)->IsVisible(), k.nameEdit);
            EXPECT_EQ(e.pageA.Item(IDC_TP_INPUT_CHANNEL)->IsVisible(), k.inputChannel);
            EXPECT_EQ(e.pageA.Item(IDC_TP_OUTPUT_LIST)->IsVisible(), k.type == 88);
            EXPECT_EQ(e.pageA.Item(IDC_TP_CARRIER_1)->IsEnabled(), !k.nameEdit);
        });
    }
}

// The output beside follows on the page as the list is chosen; the record
// learns both channels from the frequencies when the pages are stored.
TEST_F(KarteATwinSheetTest, OutputsOfType88FollowEachOther) {
    struct Case {
        int index;          // entry chosen for 1A
        QString text1B;     // empty: the next raster row
    } cases[] = {{0, {}}, {5, {}}, {2, "frei"}, {-1, "frei"}};
    for (const Case& k : cases) {
        CardRecord& c = Prepare(0, 88, 0);
        Edit(0, [&](Karte_A_TWIN_Sheet& e) {
            ui::ComboBox& list = e.pageA.Combo(IDC_TP_OUTPUT_LIST);
            const int i = k.index < 0 ? list.GetCount() - 1 : k.index;
            list.SetCurSel(i);
            e.pageA.SendNotify(IDC_TP_OUTPUT_LIST, ui::Notify::SelChange);
            if (k.text1B == QLatin1String("frei")) e.pageA.SetItemText(IDC_TP_OUTPUT_FREQUENCY, QStringLiteral("175,2"));
            Tick(e);
            const QString expected = k.text1B.isEmpty() ? Label(k.index + 1) : k.text1B;
            EXPECT_EQ(e.pageB.GetItemText(IDC_TP_OUTPUT_CHANNEL), expected);
            EXPECT_EQ(e.pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY),
                      k.text1B.isEmpty() ? Vision(k.index + 1) : QStringLiteral("182,2"));

            // The second pair follows while its page is shown.
            e.Sheet().SetActivePage(&e.page2A);
            e.page2A.Combo(IDC_TP_OUTPUT_LIST).SetCurSel(1);
            e.page2A.SendNotify(IDC_TP_OUTPUT_LIST, ui::Notify::SelChange);
            Tick(e);
            EXPECT_EQ(e.page2B.GetItemText(IDC_TP_OUTPUT_CHANNEL), Label(2));
            EXPECT_NEAR(DecimalValue(e.page2B.GetItemText(IDC_TP_OUTPUT_FREQUENCY)), DecimalValue(Vision(2)), 0.01);
            e.OnOK();
            if (k.text1B.isEmpty()) {
                EXPECT_EQ(c.Text(CardRecord::kOutputChannel), Label(k.index));
                EXPECT_EQ(c.Text(TextField{67, 21}), Label(k.index + 1));
            }
            EXPECT_EQ(c.Text(CardRecord::kOutputChannelB), Label(1));
            EXPECT_EQ(c.Text(TextField{873, 21}), Label(2));
        });
    }
}

// A channel chosen in the list and followed by the tick, then the editor
// closed without storing: the record keeps its channels and frequencies, so
// the editor opened again shows the stored channel, and OK stores it as shown.
TEST_F(KarteATwinSheetTest, Type88ChannelChosenAndClosedWithoutStoringIsNotKept) {
    CardRecord& c = Prepare(0, 88, 0);
    for (TextField f : {CardRecord::kOutputChannel, CardRecord::kOutputChannelB}) c.SetAnsi(f, "frei");
    Edit(0, [&](Karte_A_TWIN_Sheet& e) {
        for (Karte_A_Twin_Page* p : {&e.pageA, &e.page2A}) {
            e.Sheet().SetActivePage(p);
            p->Combo(IDC_TP_OUTPUT_LIST).SetCurSel(0);
            p->SendNotify(IDC_TP_OUTPUT_LIST, ui::Notify::SelChange);
            Tick(e);
        }
        e.OnCancel();
    });
    EXPECT_EQ(c.Text(CardRecord::kOutputChannel), "frei");
    EXPECT_EQ(c.Text(CardRecord::kOutputChannelB), "frei");
    Edit(0, [&](Karte_A_TWIN_Sheet& e) {
        EXPECT_EQ(Selected(e.pageA, IDC_TP_OUTPUT_LIST), "frei");
        EXPECT_EQ(Selected(e.page2A, IDC_TP_OUTPUT_LIST), "frei");
        e.OnOK();
    });
    EXPECT_EQ(c.Text(CardRecord::kOutputChannel), "frei");
    EXPECT_EQ(c.Text(CardRecord::kOutputChannelB), "frei");
}

// Type 88's output lists over what a type change, an older file or a
// planning by channel A alone leaves: a name the list lacks shows "frei", its
// frequency open, and OK stores "frei"; a named channel beside another stored
// frequency shows the channel's own vision carrier greyed, and OK stores it,
// so the channel stays named and the next opening shows the same.
TEST_F(KarteATwinSheetTest, Type88OutputListsShowAndStoreAnEntryOverWhatTheyLack) {
    constexpr int kRow = 8;
    for (const char* lacked : {"", "X 99"}) {
        SCOPED_TRACE(testing::Message() << "2A named \"" << lacked << "\"");
        CardRecord& c = Prepare(0, 88, 0);
        c.SetAnsi(CardRecord::kOutputChannel, g_tvChannelTable[kRow].label);
        c.SetBcd(36, BcdWord{0x1000});
        c.SetAnsi(CardRecord::kOutputChannelB, lacked);
        for (int opening = 0; opening < 2; ++opening) {
            Edit(0, [&](Karte_A_TWIN_Sheet& e) {
                EXPECT_EQ(Selected(e.pageA, IDC_TP_OUTPUT_LIST), Label(kRow)) << "opening " << opening;
                EXPECT_FALSE(e.pageA.Item(IDC_TP_OUTPUT_FREQUENCY)->IsEnabled());
                EXPECT_NEAR(DecimalValue(e.pageA.GetItemText(IDC_TP_OUTPUT_FREQUENCY)), DecimalValue(Vision(kRow)), 0.01);
                e.Sheet().SetActivePage(&e.page2A);
                EXPECT_EQ(Selected(e.page2A, IDC_TP_OUTPUT_LIST), "frei") << "opening " << opening;
                EXPECT_TRUE(e.page2A.Item(IDC_TP_OUTPUT_FREQUENCY)->IsEnabled());
                e.OnOK();
                EXPECT_FALSE(e.IsModalRunning());
            });
            EXPECT_EQ(c.Text(CardRecord::kOutputChannel), Label(kRow));
            EXPECT_EQ(c.Bcd(36), VisionWord(kRow));
            EXPECT_EQ(c.Text(CardRecord::kOutputChannelB), "frei");
        }
    }
}

TEST_F(KarteATwinSheetTest, FreeChannelBFollowsAFreeChannelA) {
    struct Case {
        QString a, b;
    } cases[] = {{"450,0", "458,0"}, {"175,2", "182,2"}, {"299,9", "306,9"}};
    for (const Case& k : cases) {
        CardRecord& c = PrepareTwin(0, 80);
        c.SetAnsi(CardRecord::kOutputChannel, "frei");
        Edit(0, [&](Karte_A_TWIN_Sheet& e) {
            EXPECT_TRUE(e.pageA.Item(IDC_TP_OUTPUT_FREQUENCY)->IsEnabled());
            e.pageA.SetItemText(IDC_TP_OUTPUT_FREQUENCY, k.a);
            Tick(e);
            EXPECT_EQ(e.pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY), k.b);
            // Not while another page is shown.
            e.Sheet().SetActivePage(1);
            e.pageA.SetItemText(IDC_TP_OUTPUT_FREQUENCY, QStringLiteral("100,0"));
            Tick(e);
            EXPECT_EQ(e.pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY), k.b);
        });
    }
}

// Channel B's disabled field follows only where it can hold the frequency;
// a free channel A it could not follow is refused when stored, with the
// range B allows it.
TEST_F(KarteATwinSheetTest, AFreeChannelAIsKeptWhereChannelBCanFollow) {
    CardRecord& c = PrepareTwin(0, 80);
    c.SetAnsi(CardRecord::kOutputChannel, "frei");
    Edit(0, [this](Karte_A_TWIN_Sheet& e) {
        test::TypeText(e.pageA, IDC_TP_OUTPUT_FREQUENCY, QStringLiteral("991,9"));
        Tick(e);
        EXPECT_EQ(e.pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY), "999,9");
        test::TypeText(e.pageA, IDC_TP_OUTPUT_FREQUENCY, QStringLiteral("992,0"));
        Tick(e);
        EXPECT_EQ(e.pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY), "999,9");
        desktop.ExpectMessageBox(QStringLiteral("Gültige Eingaben: 0,0 bis 991,9 MHz"));
        e.OnOK();
        EXPECT_TRUE(e.IsModalRunning());
    });
}

// Under direct entry, through the planning row: channel A free, B typed in
// the editor, then A on a named channel in the row. A channel that would move
// the typed B is refused with a word; one that keeps it names A, and the
// row's closing entry no longer names the former free frequency, so "frei"
// chosen there frees A and B typed beside it is what is stored; beside a
// named A, B is greyed.
TEST_F(KarteATwinSheetTest, ChannelBAfterAFreedAndNamedInTheRow) {
    g_directEntryEnabled = 1;
    CardRecord& c = PrepareTwin(0, 80);
    c.SetAnsi(CardRecord::kOutputChannel, "frei");
    c.SetBcd(CardRecord::kOutputFrequency, BcdWord{0x4500});
    c.SetAnsi(CardRecord::kOutputChannelB, "frei");
    dlg.RefreshUnitView();
    ui::ComboBox& rowA = dlg.OutputCombo(0, 0);
    auto typeB = [this](const QString& typed) {
        Edit(0, [&](Karte_A_TWIN_Sheet& e) {
            EXPECT_TRUE(e.pageB.Item(IDC_TP_OUTPUT_FREQUENCY)->IsEnabled());
            e.Sheet().SetActivePage(1);
            test::TypeText(e.pageB, IDC_TP_OUTPUT_FREQUENCY, typed);
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
    };
    typeB(QStringLiteral("600,0"));
    EXPECT_EQ(c.Bcd(CardRecord::kOutputFrequencyB).value, 0x6000);
    EXPECT_EQ(rowA.GetLBText(rowA.GetCount() - 1).toStdString(), "frei / 450,0 MHz");
    desktop.ExpectMessageBox(QStringLiteral("Kanal B folgt Kanal A auf Kanal K 25 und käme auf 511,2 MHz: die eingegebene "
                                            "Ausgangsfrequenz 600,0 MHz von Kanal B ginge verloren!"),
                             QStringLiteral("Fehler in der Kanalbelegung!"));
    Choose(rowA, QStringLiteral("K 25"));
    EXPECT_EQ(c.Ansi(CardRecord::kOutputChannel), "frei");
    EXPECT_EQ(c.Bcd(CardRecord::kOutputFrequencyB).value, 0x6000);

    typeB(QStringLiteral("511,2"));
    Choose(rowA, QStringLiteral("K 25"));
    EXPECT_EQ(rowA.GetLBText(rowA.GetCount() - 1).toStdString(), "frei ");
    Edit(0, [](Karte_A_TWIN_Sheet& e) {
        EXPECT_FALSE(e.pageB.Item(IDC_TP_OUTPUT_FREQUENCY)->IsEnabled());
        EXPECT_EQ(e.pageB.GetItemText(IDC_TP_OUTPUT_FREQUENCY).toStdString(), "511,2");
    });
    Choose(rowA, QStringLiteral("frei"));
    EXPECT_EQ(c.Bcd(CardRecord::kOutputFrequency).value, 0);
    typeB(QStringLiteral("700,0"));
    EXPECT_EQ(c.Ansi(CardRecord::kOutputChannel), "frei");
    EXPECT_EQ(c.Bcd(CardRecord::kOutputFrequencyB).value, 0x7000);
}

// Where each pair of outputs keeps its leader and its follower.
struct PairFields {
    TextField leaderChannel;
    size_t leader;
    TextField followerChannel;
    size_t follower;
    int leaderPage, followerPage;
};
PairFields PairOf(int type, int pair) {
    if (pair == 1) return {CardRecord::kOutputChannelB, 848, {873, 21}, 838, 2, 3};
    if (type == 88) return {CardRecord::kOutputChannel, 36, {67, 21}, 32, 0, 1};
    return {CardRecord::kOutputChannel, 36, CardRecord::kOutputChannelB, 848, 0, 1};
}

// The output beside a leader: typed beside a free leader it is stored as
// typed; beside a named one it is greyed and shows where the planning window
// puts it. Neither the tick, with the leader's page shown, nor the next
// opening and its OK without a keystroke changes what is stored and shown.
TEST_F(KarteATwinSheetTest, FollowerStaysAsTypedOrShownAcrossTicksAndOpenings) {
    struct Case {
        int type, pair;
        bool direct;
    } cases[] = {{80, 0, false}, {83, 0, false}, {85, 0, false}, {87, 0, false},
                 {88, 0, false}, {88, 1, true},  {80, 0, true}};
    constexpr int kRow = 8;
    for (const Case& k : cases) {
        for (const bool free : {true, false}) {
            SCOPED_TRACE(testing::Message() << "type " << k.type << " pair " << k.pair << " direct " << k.direct
                                            << (free ? " leader free" : " leader named"));
            g_directEntryEnabled = k.direct ? 1 : 0;
            CardRecord& c = PrepareTwin(0, k.type);
            const PairFields f = PairOf(k.type, k.pair);
            c.SetAnsi(f.leaderChannel, free ? "frei" : g_tvChannelTable[kRow].label);
            c.SetBcd(f.leader, free ? BcdWord{0x4500} : VisionWord(kRow));
            c.SetAnsi(f.followerChannel, free ? "frei" : g_tvChannelTable[kRow + 1].label);
            c.SetBcd(f.follower, free ? BcdWord{0x3000} : VisionWord(kRow + 1));
            // Typed where it would follow the leader, and still not taken along.
            const BcdWord expected = free ? BcdWord{0x4580} : VisionWord(kRow + 1);
            dlg.RefreshUnitView();
            for (int opening = 0; opening < 2; ++opening) {
                Edit(0, [&](Karte_A_TWIN_Sheet& e) {
                    Karte_A_Twin_Page& leader = *static_cast<Karte_A_Twin_Page*>(e.Sheet().GetPage(f.leaderPage));
                    Karte_A_Twin_Page& follower = *static_cast<Karte_A_Twin_Page*>(e.Sheet().GetPage(f.followerPage));
                    EXPECT_EQ(follower.Item(IDC_TP_OUTPUT_FREQUENCY)->IsEnabled(), free);
                    if (free && opening == 0) {
                        e.Sheet().SetActivePage(f.followerPage);
                        test::TypeText(follower, IDC_TP_OUTPUT_FREQUENCY, QStringLiteral("458,0"));
                        e.Sheet().SetActivePage(f.leaderPage);
                        Tick(e);
                        // Nor does the leader moved afterwards take it along.
                        test::TypeText(leader, IDC_TP_OUTPUT_FREQUENCY, QStringLiteral("460,0"));
                    }
                    e.Sheet().SetActivePage(f.leaderPage);
                    Tick(e);
                    Tick(e);
                    EXPECT_NEAR(DecimalValue(follower.GetItemText(IDC_TP_OUTPUT_FREQUENCY)), BcdWordToInt(expected) / 10.0, 0.01);
                    e.OnOK();
                    EXPECT_FALSE(e.IsModalRunning());
                });
                EXPECT_EQ(c.Bcd(f.follower), expected) << "opening " << opening;
            }
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
        }
    }
    g_directEntryEnabled = 0;
}

// Beside a free leader the follower is stored under the channel its typed
// frequency lies on, or "frei" off the raster; the leader keeps its own.
TEST_F(KarteATwinSheetTest, AFollowerTypedBesideAFreeLeaderIsNamedByItsOwnFrequency) {
    constexpr int kRow = 8;
    struct Case {
        QString typed, label;
    } entries[] = {{Vision(kRow), Label(kRow)}, {QStringLiteral("458,0"), QStringLiteral("frei")}};
    for (int type : {80, 83, 85, 87})
        for (const Case& k : entries) {
            SCOPED_TRACE(testing::Message() << "type " << type << " typed " << k.typed.toStdString());
            CardRecord& c = PrepareTwin(0, type);
            const PairFields f = PairOf(type, 0);
            c.SetAnsi(f.leaderChannel, "frei");
            c.SetBcd(f.leader, BcdWord{0x4500});
            // Stored under another name than the one the frequency typed gives.
            c.SetAnsi(f.followerChannel, k.label == QLatin1String("frei") ? g_tvChannelTable[kRow].label : "frei");
            c.SetBcd(f.follower, BcdWord{0x3000});
            dlg.RefreshUnitView();
            Edit(0, [&](Karte_A_TWIN_Sheet& e) {
                e.Sheet().SetActivePage(f.followerPage);
                test::TypeText(e.pageB, IDC_TP_OUTPUT_FREQUENCY, k.typed);
                e.OnOK();
                EXPECT_FALSE(e.IsModalRunning());
            });
            EXPECT_EQ(c.Text(f.followerChannel).toStdString(), k.label.toStdString());
            EXPECT_EQ(c.Text(f.leaderChannel), "frei");
        }
}

// A free leader typed or chosen onto a raster channel is named by the store,
// and the window then puts the follower on the channel after it: a follower
// shown elsewhere, typed now or before, is refused with the one frequency
// that stays, and stored once typed there. Type 88's list choice puts a
// follower not typed beside the leader, as its tick shows; its second pair
// (2B beside 2A) is checked against 2A alone.
TEST_F(KarteATwinSheetTest, FollowerBesideALeaderNamedByTheStoreIsRefusedUnlessItStays) {
    // Type 88's second pair (2B beside 2A) is edited under direct entry.
    struct Case {
        int type, pair;
        bool typeFollower, refused;
    } cases[] = {{80, 0, true, true}, {80, 0, false, true}, {87, 0, true, true}, {88, 0, true, true},
                 {88, 0, false, false}, {88, 1, true, true}, {88, 1, false, false}};
    constexpr int kRow = 8;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "type " << k.type << " pair " << k.pair
                                        << (k.typeFollower ? " typed" : " stored before"));
        g_directEntryEnabled = k.pair;
        CardRecord& c = PrepareTwin(0, k.type);
        const PairFields f = PairOf(k.type, k.pair);
        if (k.pair == 1) {
            // 1A free and elsewhere: 2B's check is its own pair's.
            c.SetAnsi(CardRecord::kOutputChannel, "frei");
            c.SetBcd(CardRecord::kOutputFrequency, BcdWord{0x6000});
        }
        c.SetAnsi(f.leaderChannel, "frei");
        c.SetBcd(f.leader, BcdWord{0x4500});
        c.SetAnsi(f.followerChannel, "frei");
        c.SetBcd(f.follower, BcdWord{0x3000});
        dlg.RefreshUnitView();
        const QString label = QString::fromLatin1(g_tvChannelTable[kRow].label);
        Edit(0, [&](Karte_A_TWIN_Sheet& e) {
            Karte_A_Twin_Page& leader = *static_cast<Karte_A_Twin_Page*>(e.Sheet().GetPage(f.leaderPage));
            Karte_A_Twin_Page& follower = *static_cast<Karte_A_Twin_Page*>(e.Sheet().GetPage(f.followerPage));
            if (k.typeFollower) {
                e.Sheet().SetActivePage(f.followerPage);
                test::TypeText(follower, IDC_TP_OUTPUT_FREQUENCY, QStringLiteral("310,0"));
            }
            e.Sheet().SetActivePage(f.leaderPage);
            if (k.type == 88) {
                leader.Combo(IDC_TP_OUTPUT_LIST).SetCurSel(kRow);
                leader.SendNotify(IDC_TP_OUTPUT_LIST, ui::Notify::SelChange);
            } else {
                test::TypeText(leader, IDC_TP_OUTPUT_FREQUENCY, Vision(kRow));
            }
            Tick(e);
            const QString shown = follower.GetItemText(IDC_TP_OUTPUT_FREQUENCY);
            EXPECT_NEAR(DecimalValue(shown), k.typeFollower ? 310.0 : k.refused ? 300.0 : DecimalValue(Vision(kRow + 1)), 0.01);
            if (k.refused) {
                const TwinOutput followerOutput = k.pair ? TwinOutput::B2 : TwinOutput::B;
                const TwinOutput leaderOutput = k.pair ? TwinOutput::A2 : TwinOutput::A;
                desktop.ExpectMessageBox(QStringLiteral("%1 folgt %2 auf Kanal %3!\n\nGültige Eingaben: ")
                                             .arg(TwinOutputName(followerOutput, k.type), TwinOutputName(leaderOutput, k.type), label));
                e.OnOK();
                ASSERT_TRUE(e.IsModalRunning());
                EXPECT_EQ(c.Ansi(f.leaderChannel), "frei");
                EXPECT_EQ(c.Bcd(f.follower), BcdWord{0x3000});
                const QString& text = desktop.Boxes().back().text;
                const QString range = text.mid(text.indexOf(QStringLiteral("Gültige Eingaben: ")) + 18);
                const QString low = range.section(QLatin1Char(' '), 0, 0), high = range.section(QLatin1Char(' '), 2, 2);
                EXPECT_EQ(low, high);
                test::TypeText(follower, IDC_TP_OUTPUT_FREQUENCY, low);
            }
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        EXPECT_EQ(c.Text(f.leaderChannel), label);
        EXPECT_EQ(c.Bcd(f.follower), VisionWord(kRow + 1));
    }
    g_directEntryEnabled = 0;
}

TEST_F(KarteATwinSheetTest, SoundCarriersOfSwitchedOnChannels) {
    struct Case {
        int device, page, input;
        bool active;
        QString first, second;
        QString message, title;   // empty: stored
    } cases[] = {
        {kDeviceEightSlot, 0, 0, true, "4,5", "6,5", kCarrier1Invalid, "Fehleingabe Kanal A!"},
        {kDeviceEightSlot, 1, 0, true, "6,5", "4,5", kCarrier2Invalid, "Fehleingabe Kanal B!"},
        {kDeviceFiveSlot, 0, 1, true, "12", "6,5", kCarrier1Invalid, "Fehleingabe Kanal A!"},   // input "Y"
        // A channel not in use refuses them too, rather than dropping them without a word.
        {kDeviceEightSlot, 1, 0, false, "10", "6,5", kCarrier1Invalid, "Fehleingabe Kanal B!"},
        {kDeviceEightSlot, 1, 0, false, "6,5", "4,5", kCarrier2Invalid, "Fehleingabe Kanal B!"},
        {kDeviceEightSlot, 1, 0, false, "9,999", "5", {}, {}},
        {kDeviceEightSlot, 0, 3, true, "6,5", "6,5", {}, {}},
    };
    for (const Case& k : cases) {
        SetDevice(0, k.device);
        CardRecord& c = PrepareTwin(0, 87);
        Edit(0, [&](Karte_A_TWIN_Sheet& e) {
            Karte_A_Twin_Page& p = k.page == 0 ? e.pageA : e.pageB;
            Select(p, IDC_TP_INPUT, k.input);
            p.CheckButton(IDC_TP_ACTIVE, k.active ? ui::BST_CHECKED : ui::BST_UNCHECKED);
            test::TypeText(p, IDC_TP_CARRIER_1, k.first);
            test::TypeText(p, IDC_TP_CARRIER_2, k.second);
            if (!k.message.isEmpty()) {
                desktop.ExpectMessageBox(k.message, k.title, ui::MB_OK);
                e.OnOK();
                EXPECT_TRUE(e.IsModalRunning());
                desktop.ExpectMessageBox(k.message, k.title, ui::MB_OK);
                e.Program();
                ExpectIdle(e);
                return;
            }
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        EXPECT_TRUE(headEnd.requests.empty());
        if (k.message.isEmpty() && k.page == 0) {
            EXPECT_EQ(c.U8(38), k.input);
            EXPECT_EQ(c.U8(29), 0x00);   // filter "Ja", no input bits on an eight-slot unit
            EXPECT_EQ(c.Bcd(30), BcdWord{0x6500});
        }
        if (k.message.isEmpty() && k.page == 1) {
            EXPECT_EQ(c.U8(835) & 0x10, 0x10);
            EXPECT_EQ(c.Bcd(836), BcdWord{0x9999});
            EXPECT_EQ(c.Bcd(838), BcdWord{0x5000});
        }
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

// The store keeps bit 0x08 of channel A's flags and bits 0x08 and 0x40 of
// channel B's; it builds the rest anew.
TEST_F(KarteATwinSheetTest, EachChannelKeepsItsOwnFlagBits) {
    CardRecord& c = PrepareTwin(0, 80);
    c.SetU8(29, 0x48);
    c.SetU8(835, 0x48);
    Edit(0, [](Karte_A_TWIN_Sheet& e) { e.OnOK(); });
    EXPECT_EQ(c.U8(29) & 0x48, 0x08);
    EXPECT_EQ(c.U8(835) & 0x48, 0x48);
}

TEST_F(KarteATwinSheetTest, Type88StatusNibbles) {
    Prepare(0, 88, 88);
    sim::SetOutputPairStatus(Installed(0), 0x1, 0x2, 0x0, 0x4);
    Edit(0, [](Karte_A_TWIN_Sheet& e) {
        e.Read();
        ExpectIdle(e);
        struct Expect {
            Karte_A_Twin_Page* page;
            QString code, text;
        } expected[] = {{&e.pageA, "10", "Hardwarefehler!"},
                        {&e.pageB, "20", "Hardwarefehler!"},
                        {&e.page2A, "00", "OK"},
                        {&e.page2B, "40", "Hardwarefehler!"}};
        for (const Expect& x : expected) {
            EXPECT_EQ(x.page->GetItemText(IDC_TP_STATUS_CODE), x.code);
            EXPECT_EQ(x.page->GetItemText(IDC_TP_STATUS_SHORT), x.text);
        }
    });
}

TEST_F(KarteATwinSheetTest, SwitchingTimesGoToTheCardAndComeBack) {
    CardRecord& c = PrepareTwin(0, 85, 85);
    Edit(0, [](Karte_A_TWIN_Sheet& e) {
        Karte_A_Twin_Page_opt& o = e.options;
        e.Sheet().SetActivePage(&o);
        EXPECT_FALSE(o.Item(IDC_OPT_TIME_1)->IsEnabled());
        o.CheckItem(IDC_OPT_TIMED).Click();
        EXPECT_TRUE(o.Item(IDC_OPT_TIME_1)->IsEnabled());
        o.SetItemText(IDC_OPT_TIME_1, QStringLiteral("6:30"));
        o.SetItemText(IDC_OPT_TIME_2, QStringLiteral("22:00"));
        o.SetItemText(IDC_OPT_VPS_IF, QStringLiteral("1234"));
        e.Program();
        ExpectIdle(e);
    });
    const uint8_t block[] = {1, 0x06, 0x30, 0x22, 0x00, 0x34, 0x12};
    EXPECT_EQ(c.U8(256), 0x06);
    EXPECT_EQ(c.U8(255), 0x30);
    EXPECT_EQ(c.U8(258), 0x22);
    EXPECT_EQ(c.U8(257), 0x00);
    std::vector<int> subs = SubCommands(Installed(0));
    ASSERT_NE(std::find(subs.begin(), subs.end(), 0xA1), subs.end());
    for (const sim::Bytes& call : Installed(0).functionCalls)
        if (call[1] == 0xA1) { EXPECT_EQ(sim::Bytes(call.begin() + 2, call.end()), sim::Bytes(std::begin(block), std::end(block))); }
    EXPECT_EQ(CountCommand(CmdWriteCard), 1);

    // A read brings the block back from the card.
    c.Fill(254, 7, 0);
    Edit(0, [](Karte_A_TWIN_Sheet& e) {
        e.Read();
        EXPECT_EQ(e.options.GetItemText(IDC_OPT_TIME_1), "06:30");
        EXPECT_EQ(e.options.GetItemText(IDC_OPT_TIME_2), "22:00");
        EXPECT_EQ(e.options.GetItemText(IDC_OPT_VPS_IF), "1234");
        EXPECT_EQ(e.options.IsButtonChecked(IDC_OPT_TIMED), ui::BST_CHECKED);
    });
}

// Switching times are hours and minutes: digits and ":" only, five at most.
TEST_F(KarteATwinSheetTest, SwitchingTimesTakeDigitsAndTheColonOnly) {
    CardRecord& c = PrepareTwin(0, 85, 85);
    Edit(0, [](Karte_A_TWIN_Sheet& e) {
        Karte_A_Twin_Page_opt& o = e.options;
        e.Sheet().SetActivePage(&o);
        o.CheckItem(IDC_OPT_TIMED).Click();
        test::TypeText(o, IDC_OPT_TIME_1, QStringLiteral("ab:cd"));
        EXPECT_EQ(o.GetItemText(IDC_OPT_TIME_1), ":");
        test::TypeText(o, IDC_OPT_TIME_1, QStringLiteral("0x7:4y5"));
        EXPECT_EQ(o.GetItemText(IDC_OPT_TIME_1), "07:45");
        test::TypeText(o, IDC_OPT_TIME_2, QStringLiteral("21:150"));
        EXPECT_EQ(o.GetItemText(IDC_OPT_TIME_2), "21:15");
        e.OnOK();
    });
    EXPECT_EQ(c.U8(256), 0x07);
    EXPECT_EQ(c.U8(255), 0x45);
    EXPECT_EQ(c.U8(258), 0x21);
    EXPECT_EQ(c.U8(257), 0x15);
}

// A switching time is the time typed or refused: "12:5" was stored as 01:25
// and "9:5" as 00:95. The refusal names the range and keeps the editor
// open; nothing of the page is stored. A stored time the page still shows
// as it was (BCD 25:99 from an earlier version) stays as it is.
TEST_F(KarteATwinSheetTest, SwitchingTimesAreReadAsClockTimes) {
    const QString refusal =
        QStringLiteral("Die eingegebene Schaltzeit ist ungültig!\n\nGültige Eingaben: 0:00 bis 23:59");
    for (const char* typed : {"12:5", "9:5", "25:99", "24:00", "6:60", "12", "630", ""}) {
        SCOPED_TRACE(typed);
        CardRecord& c = PrepareTwin(0, 85, 85);
        c.SetU8(254, 1);
        for (auto [off, bcd] : {std::pair{256, 0x06}, {255, 0x30}, {258, 0x22}, {257, 0x00}}) c.SetU8(size_t(off), uint8_t(bcd));
        Edit(0, [&](Karte_A_TWIN_Sheet& e) {
            Karte_A_Twin_Page_opt& o = e.options;
            e.Sheet().SetActivePage(&o);
            test::TypeText(o, IDC_OPT_TIME_1, QStringLiteral("23:59"));
            test::TypeText(o, IDC_OPT_TIME_2, QString::fromLatin1(typed));
            desktop.ExpectMessageBox(refusal, QStringLiteral("Fehleingabe!"), ui::MB_OK | ui::MB_ICONWARNING);
            e.OnOK();
            EXPECT_TRUE(e.IsModalRunning());
            EXPECT_EQ(e.Sheet().GetActivePage(), &o);
        });
        EXPECT_EQ(c.U8(256), 0x06);
        EXPECT_EQ(c.U8(255), 0x30);
        EXPECT_EQ(c.U8(258), 0x22);
    }
    CardRecord& c = PrepareTwin(0, 85, 85);
    c.SetU8(254, 1);
    c.SetU8(256, 0x25);
    c.SetU8(255, 0x99);
    Edit(0, [](Karte_A_TWIN_Sheet& e) {
        Karte_A_Twin_Page_opt& o = e.options;
        e.Sheet().SetActivePage(&o);
        EXPECT_EQ(o.GetItemText(IDC_OPT_TIME_1), QStringLiteral("25:99"));
        test::TypeText(o, IDC_OPT_TIME_2, QStringLiteral("9:05"));
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    EXPECT_EQ(c.U8(256), 0x25);
    EXPECT_EQ(c.U8(255), 0x99);
    EXPECT_EQ(c.U8(258), 0x09);
    EXPECT_EQ(c.U8(257), 0x05);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// Unticking "Eingangsdaten zeitgesteuert umschalten" greys the times but
// keeps them: a time the field shows is stored and shown again on reopening;
// one its reader cannot take leaves the stored time and refuses nothing.
TEST_F(KarteATwinSheetTest, GreyedSwitchingTimesAreStoredAsShown) {
    CardRecord& c = PrepareTwin(0, 85, 85);
    c.SetU8(254, 1);
    for (auto [off, bcd] : {std::pair{256, 0x06}, {255, 0x30}, {258, 0x22}, {257, 0x00}}) c.SetU8(size_t(off), uint8_t(bcd));
    Edit(0, [](Karte_A_TWIN_Sheet& e) {
        Karte_A_Twin_Page_opt& o = e.options;
        e.Sheet().SetActivePage(&o);
        test::TypeText(o, IDC_OPT_TIME_1, QStringLiteral("12:00"));
        test::TypeText(o, IDC_OPT_TIME_2, QStringLiteral("25:99"));
        o.CheckItem(IDC_OPT_TIMED).Click();
        EXPECT_FALSE(o.Item(IDC_OPT_TIME_1)->IsEnabled());
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    EXPECT_EQ(c.U8(254), 0);
    EXPECT_EQ(c.U8(256), 0x12);
    EXPECT_EQ(c.U8(255), 0x00);
    EXPECT_EQ(c.U8(258), 0x22);
    EXPECT_EQ(c.U8(257), 0x00);
    Edit(0, [](Karte_A_TWIN_Sheet& e) { EXPECT_EQ(e.options.GetItemText(IDC_OPT_TIME_1), "12:00"); });
}

// Unticking timed switching greys the switching SAT-IF as well: an IF the
// field shows is stored, an emptied field keeps the stored IF, and OK is
// refused for neither. The same empty field left open is refused.
TEST_F(KarteATwinSheetTest, GreyedSwitchingSatIfIsTakenOrKeptNeverRefused) {
    const struct {
        const char* typed;
        bool greyed;
        uint8_t high, low;   // +260, +259
    } cases[] = {{"", true, 0x15, 0x50}, {"1234", true, 0x12, 0x34}, {"", false, 0x15, 0x50}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string("'") + k.typed + (k.greyed ? "' greyed" : "' open"));
        CardRecord& c = PrepareTwin(0, 85, 85);
        c.SetU8(254, 1);
        c.SetU8(260, 0x15);
        c.SetU8(259, 0x50);
        Edit(0, [&](Karte_A_TWIN_Sheet& e) {
            Karte_A_Twin_Page_opt& o = e.options;
            e.Sheet().SetActivePage(&o);
            test::TypeText(o, IDC_OPT_VPS_IF, QString::fromLatin1(k.typed));
            if (k.greyed) {
                o.CheckItem(IDC_OPT_TIMED).Click();
                EXPECT_FALSE(o.Item(IDC_OPT_VPS_IF)->IsEnabled());
            } else {
                desktop.ExpectMessageBox(
                    QStringLiteral("Die eingegebene SAT-ZF-Frequenz ist ungültig!\n\nGültige Eingaben: 0 bis 9999 MHz"));
            }
            e.OnOK();
            EXPECT_EQ(e.IsModalRunning(), !k.greyed);
            if (!k.greyed) {
                EXPECT_EQ(o.Widget()->focusWidget(), o.Item(IDC_OPT_VPS_IF)->Widget());
            }
        });
        EXPECT_EQ(c.U8(260), k.high);
        EXPECT_EQ(c.U8(259), k.low);
        EXPECT_EQ(c.U8(254), k.greyed ? 0 : 1);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

// The output frequency takes the five characters its reader reads, and the
// number typed is the number stored.
TEST_F(KarteATwinSheetTest, OutputFrequencyTakesFiveCharactersAndIsStoredAsTyped) {
    CardRecord& c = PrepareTwin(0, 85, 85);
    c.SetAnsi(CardRecord::kOutputChannel, "frei");
    Edit(0, [](Karte_A_TWIN_Sheet& e) {
        test::TypeText(e.pageA, IDC_TP_OUTPUT_FREQUENCY, QStringLiteral("855,25"));
        EXPECT_EQ(e.pageA.GetItemText(IDC_TP_OUTPUT_FREQUENCY), "855,2");
        test::TypeText(e.pageA, IDC_TP_OUTPUT_FREQUENCY, QStringLiteral("0855"));
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    EXPECT_EQ(c.Bcd(36).value, 0x8550);
}

TEST_F(KarteATwinSheetTest, VpsTimeReadOnTheNextTick) {
    PrepareTwin(0, 80, 80);
    Edit(0, [&](Karte_A_TWIN_Sheet& e) {
        sim::SetVpsTime(cards, Installed(0), 0x21, 0x05);
        e.options.ButtonItem(IDC_OPT_READ_TIME).Click();
        EXPECT_TRUE(headEnd.requests.empty());
        Tick(e);
        EXPECT_EQ(e.options.GetItemText(IDC_OPT_VPS_TIME), "21:05");
        sim::SetNoVpsTime(cards, Installed(0));
        e.options.ButtonItem(IDC_OPT_READ_TIME).Click();
        Tick(e);
        EXPECT_EQ(e.options.GetItemText(IDC_OPT_VPS_TIME), "? : ?");
    });
}

TEST_F(KarteATwinSheetTest, OirtCarrierCodes) {
    CardRecord& c = Prepare(0, 88, 0);
    c.SetU8(CardRecord::kRevisionFlags, 1);
    struct Choice {
        int first, second;
        size_t offset;
        uint8_t a, b;
    } choices[] = {{0, 0, 397, 85, 87}, {1, 1, 399, 101, 98}, {1, 2, 402, 101, 103}, {0, 0, 404, 85, 87}};
    Edit(0, [&](Karte_A_TWIN_Sheet& e) {
        Karte_A_Twin_Page* pages[] = {&e.pageA, &e.pageB, &e.page2A, &e.page2B};
        for (Karte_A_Twin_Page* p : pages) EXPECT_TRUE(p->Item(IDC_TP_OIRT_1)->IsVisible());
        for (size_t i = 0; i < 4; ++i) {
            Select(*pages[i], IDC_TP_OIRT_2, choices[i].second);
            Select(*pages[i], IDC_TP_OIRT_1, choices[i].first);
        }
        // 5,5 MHz takes 5,742 MHz with it.
        e.page2B.Combo(IDC_TP_OIRT_2).SetCurSel(2);
        e.page2B.Combo(IDC_TP_OIRT_1).SelectByUser(0);
        EXPECT_EQ(e.page2B.Combo(IDC_TP_OIRT_2).GetCurSel(), 0);
        e.OnOK();
    });
    for (const Choice& k : choices) {
        EXPECT_EQ(c.U8(k.offset), k.a) << k.offset;
        EXPECT_EQ(c.U8(k.offset + 1), k.b) << k.offset;
    }

    // Unticking hides the choices on every page.
    Edit(0, [](Karte_A_TWIN_Sheet& e) {
        e.CheckItem(IDC_TWIN_NEW_OIRT).Click();
        EXPECT_FALSE(e.page2B.Item(IDC_TP_OIRT_1)->IsVisible());
        e.OnOK();
    });
    EXPECT_EQ(c.U8(CardRecord::kRevisionFlags), 0);
}

TEST_F(KarteATwinSheetTest, NewOirtHardwareNeedsVersion40) {
    CardRecord& c = Prepare(0, 88, 88);
    c.SetU8(CardRecord::kRevisionFlags, 1);
    ExpectBox(QStringLiteral("Keine neue OIRT-Hardware erkannt!"), QStringLiteral("Information"),
                             ui::MB_OK | ui::MB_ICONINFORMATION);
    Edit(0, [](Karte_A_TWIN_Sheet& e) {
        e.Program();
        ExpectIdle(e);
    });
    EXPECT_EQ(CountCommand(CmdWriteCard), 0);
    EXPECT_TRUE(Installed(0).functionCalls.empty());

    // A read of a newer card ticks the box itself; programming then goes out.
    Installed(0).identity[1] = 0x40;
    c.SetU8(CardRecord::kRevisionFlags, 0);
    Edit(0, [](Karte_A_TWIN_Sheet& e) {
        e.Read();
        EXPECT_EQ(e.IsButtonChecked(IDC_TWIN_NEW_OIRT), ui::BST_CHECKED);
        EXPECT_TRUE(e.pageA.Item(IDC_TP_OIRT_1)->IsVisible());
        e.Program();
    });
    EXPECT_EQ(CountCommand(CmdWriteCard), 1);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

}  // namespace
