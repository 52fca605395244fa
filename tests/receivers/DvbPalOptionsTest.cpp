// The output options of the DVB-to-PAL cards: defaults, line encoding, test
// line checks, the channel blocks and copying to cards of the same type.
#include "cards/receivers/DvbPalOptions.h"

#include <QWidget>
#include <array>
#include <cstring>
#include <tuple>

#include "PalReceiversTestSupport.h"
#include "harness/TypeText.h"

namespace {

using Options = Karte_DVBT_PAL_Optionen;
constexpr size_t kB1 = CardRecord::kCardBlock1;
constexpr size_t kB2 = CardRecord::kCardBlock2;

class DvbPalOptionsTest : public receiverstest::PalReceiverTest {
protected:
    CardRecord& PlanOptions(int slot, int type) {
        CardRecord& c = Prepare(slot, type);
        g_currentUnit = 0;
        g_currentSlot = slot;
        return c;
    }
    // Runs the dialog for the current card; fn works inside its modal loop.
    // expect queues the boxes the run shows (they come after the dialog).
    void Run(int channel, std::function<void(Options&)> fn, std::function<void()> expect = {}) {
        desktop.OnModal<Options>(IDD_DVBT_PAL_OPTIONS, [fn](Options& o) {
            fn(o);
            if (o.IsModalRunning()) o.EndDialog(ui::IDCANCEL);
        });
        if (expect) expect();
        Options o;
        o.m_channel = channel;
        o.DoModal();
    }
    static std::array<uint8_t, 12> Bytes(size_t at) {
        std::array<uint8_t, 12> out{};
        std::memcpy(out.data(), Card(0, g_currentSlot).At(at), out.size());
        return out;
    }
    static void Tick(Options& o, int check, int edit, const QString& line) {
        o.CheckButton(check, 1);
        test::SetAsTyped(o, edit, line);
    }
};

// Ticking the ramp of a card whose ramp line was never set shows the page's
// 332, which is not one of the lines a user may type: it is the card's own
// line and closes the dialog without a word; the same text typed is refused.
TEST_F(DvbPalOptionsTest, TheRampsOwnLineIsTakenWhenTickedAndRefusedWhenTyped) {
    const QString refusal = QStringLiteral("Die Prüfzeilen können nur in die folgenden Zeilen");
    for (bool typed : {false, true}) {
        SCOPED_TRACE(typed);
        PlanOptions(0, 106);
        Run(0, [](Options&) {});   // the defaults: the ramp line stays unset
        ASSERT_EQ(Bytes(kB2)[1], 0);
        Run(
            0,
            [typed](Options& o) {
                EXPECT_EQ(o.GetItemText(IDC_OPT_LINE_RAMP), "332");
                o.CheckButton(IDC_OPT_RAMP, 1);
                if (typed) test::SetAsTyped(o, IDC_OPT_LINE_RAMP, QStringLiteral("332"));
                o.OnOK();
                EXPECT_EQ(o.IsModalRunning(), typed);
            },
            [&] {
                if (typed) desktop.ExpectMessageBox(refusal, ui::IDOK);
            });
        EXPECT_EQ(Bytes(kB2)[0] & 0x01, typed ? 0 : 1);
        EXPECT_EQ(Options::DecodeLine(Bytes(kB2)[1], 332), 332);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

TEST_F(DvbPalOptionsTest, FirstOpeningWritesTheDefaultsOnce) {
    CardRecord& c = PlanOptions(0, 105);
    Run(0, [](Options& o) {
        EXPECT_EQ(o.IsButtonChecked(IDC_OPT_VPS), 1);
        EXPECT_EQ(o.IsButtonChecked(IDC_OPT_CCIR17), 0);
        EXPECT_EQ(o.GetItemText(IDC_OPT_LINE_CCIR17), "17");
        EXPECT_EQ(o.GetItemText(IDC_OPT_LINE_SINX), "330");
        EXPECT_EQ(o.GetItemText(IDC_OPT_LINE_CCIR331), "331");
        EXPECT_EQ(o.GetItemText(IDC_OPT_LINE_RAMP), "332");   // a zero byte shows the default line
        EXPECT_EQ(o.GetWindowText(), "Optionen");
    });
    EXPECT_EQ(Bytes(kB1), (std::array<uint8_t, 12>{0x41, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x12, 0xCA}));
    EXPECT_EQ(Bytes(kB1 + 12), (std::array<uint8_t, 12>{0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0x12, 0xCA}));
    EXPECT_EQ(Bytes(kB2), (std::array<uint8_t, 12>{0, 0, 0, 0xCB, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(kB2 + 12), Bytes(kB2));
    EXPECT_EQ(c.U8(CardRecord::kExtraParamsRead), 1);

    // Options the card already has are not replaced.
    c.SetU8(kB1 + 9, 0xCF);
    Run(0, [](Options& o) { EXPECT_EQ(o.GetItemText(IDC_OPT_LINE_CCIR17), "335"); });
    EXPECT_EQ(c.U8(kB1 + 9), 0xCF);
}

TEST_F(DvbPalOptionsTest, LineNumbersFromLine329OnKeepSevenBitsAndBit7) {
    const struct {
        int line;
        uint8_t byte;
    } cases[] = {{17, 0x11}, {18, 0x12}, {22, 0x16}, {329, 0xC9}, {330, 0xCA}, {331, 0xCB}, {335, 0xCF}};
    for (const auto& c : cases) {
        EXPECT_EQ(Options::EncodeLine(c.line), c.byte) << c.line;
        EXPECT_EQ(Options::DecodeLine(c.byte, 1), c.line) << c.line;
    }
    EXPECT_EQ(Options::DecodeLine(0, 332), 332);

    // Through the dialog: stored as the byte, shown as the line again.
    PlanOptions(0, 105);
    Run(0, [](Options& o) {
        Tick(o, IDC_OPT_CCIR17, IDC_OPT_LINE_CCIR17, "329");
        Tick(o, IDC_OPT_CCIR18, IDC_OPT_LINE_CCIR18, "331");
        Tick(o, IDC_OPT_SINX, IDC_OPT_LINE_SINX, "330");
        o.OnOK();
    });
    EXPECT_EQ(Bytes(kB1)[9], 0xC9);
    EXPECT_EQ(Bytes(kB1)[10], 0xCB);
    Run(0, [](Options& o) {
        EXPECT_EQ(o.GetItemText(IDC_OPT_LINE_CCIR17), "329");
        EXPECT_EQ(o.GetItemText(IDC_OPT_LINE_CCIR18), "331");
        EXPECT_TRUE(o.EditItem(IDC_OPT_LINE_CCIR17).IsEnabled());
    });
}

TEST_F(DvbPalOptionsTest, TestLinesAreCheckedBeforeTheRestIsStored) {
    const QString warning = QStringLiteral("Teletextdaten in Datenzeile");
    const QString refusal = QStringLiteral("Die Prüfzeilen können nur in die folgenden Zeilen");
    const struct {
        const char* line;
        bool stored;
        const QString* box;   // null: none
    } cases[] = {{"17", true, nullptr}, {"18", true, nullptr},     {"329", true, nullptr}, {"330", true, nullptr},
                 {"331", true, nullptr}, {"22", true, &warning},   {"335", true, &warning}, {"20", false, &refusal}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        PlanOptions(0, 106);
        Run(0, [](Options&) {});   // the defaults
        Run(
            0,
            [&c](Options& o) {
                Tick(o, IDC_OPT_CCIR17, IDC_OPT_LINE_CCIR17, QString::fromLatin1(c.line));
                o.SetItemText(IDC_OPT_VIDEO_PID, QStringLiteral("0123"));
                o.OnOK();
                EXPECT_EQ(o.IsModalRunning(), !c.stored);
            },
            [&] {
                if (c.box) desktop.ExpectMessageBox(*c.box, ui::IDOK);
            });
        const auto b1 = Bytes(kB1);
        EXPECT_EQ(b1[0] & 0x08, c.stored ? 0x08 : 0x00);   // a refusal stores nothing, the flags neither
        EXPECT_EQ(b1[2], c.stored ? 0x23 : 0x00);
        EXPECT_EQ(b1[9], c.stored ? Options::EncodeLine(QString::fromLatin1(c.line).toInt()) : 0x11);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

// An unticked line is not checked, but is stored only where its byte keeps
// the line typed: any other keeps the line stored (18), never another line.
TEST_F(DvbPalOptionsTest, AnUntickedLineIsStoredAsTypedOrKept) {
    const struct {
        const char* text;
        uint8_t byte;
    } cases[] = {{"100", 100}, {"328", 0x12}, {"200", 0x12}, {"300", 0x12}, {"329", 0xC9},
                 {"383", 0xFF}, {"384", 0x12}, {"999", 0x12}, {"0", 0x12},  {"", 0x12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        PlanOptions(0, 106);
        Run(0, [](Options&) {});   // the defaults
        Run(0, [&c](Options& o) {
            ASSERT_FALSE(o.IsButtonChecked(IDC_OPT_CCIR18));
            o.SetItemText(IDC_OPT_LINE_CCIR18, QString::fromLatin1(c.text));
            o.OnOK();
            EXPECT_FALSE(o.IsModalRunning());
        });
        EXPECT_EQ(Bytes(kB1)[10], c.byte);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

TEST_F(DvbPalOptionsTest, TestLineFieldsTakeLineNumbersOfThreeDigitsOnly) {
    PlanOptions(0, 106);
    const struct {
        int check, edit;
        const char *typed, *kept;
    } cases[] = {{IDC_OPT_CCIR17, IDC_OPT_LINE_CCIR17, "1a7", "17"},     {IDC_OPT_CCIR18, IDC_OPT_LINE_CCIR18, "-18", "18"},
                 {IDC_OPT_SINX, IDC_OPT_LINE_SINX, "33,0", "330"},      {IDC_OPT_CCIR331, IDC_OPT_LINE_CCIR331, "3.31", "331"},
                 {IDC_OPT_RAMP, IDC_OPT_LINE_RAMP, "Zeile 3325", "332"}};
    Run(0, [&](Options& o) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            if (!o.IsButtonChecked(c.check)) o.CheckItem(c.check).Click();
            ASSERT_TRUE(o.EditItem(c.edit).IsEnabled());
            test::TypeText(o, c.edit, QString::fromLatin1(c.typed));
            EXPECT_EQ(o.GetItemText(c.edit), QString::fromLatin1(c.kept));
        }
    });
}

TEST_F(DvbPalOptionsTest, TwoTestLinesInOneLineKeepTheDialogOpen) {
    PlanOptions(0, 107);
    Run(
        0,
        [](Options& o) {
            Tick(o, IDC_OPT_CCIR17, IDC_OPT_LINE_CCIR17, "17");
            Tick(o, IDC_OPT_CCIR18, IDC_OPT_LINE_CCIR18, "17");
            o.OnOK();
            EXPECT_TRUE(o.IsModalRunning());
        },
        [this] {
            desktop.ExpectMessageBox(QStringLiteral("je Datenzeile kann nur eine Prüfzeile"),
                                     QStringLiteral("Information (Prüfzeilen)"), ui::MB_OK | ui::MB_ICONWARNING);
        });
    // The duplicate is found before anything is stored.
    EXPECT_EQ(Bytes(kB1)[0] & 0x18, 0x00);
    EXPECT_EQ(Bytes(kB1)[10], 0x12);
}

// A refusal of any check stores nothing of the dialog, neither the flags of
// block 1 nor anything of block 2, and puts the focus in the refused line:
// after Escape the record is as it was.
TEST_F(DvbPalOptionsTest, ARefusedTestLineStoresNothingAndFocusesTheLine) {
    const QString refusal = QStringLiteral("Die Prüfzeilen können nur in die folgenden Zeilen");
    const QString duplicate = QStringLiteral("je Datenzeile kann nur eine Prüfzeile");
    const struct {
        const char* name;
        int check, edit;
        const char* line;
        const QString* box;
    } cases[] = {
        {"block 1 line", IDC_OPT_SINX, IDC_OPT_LINE_SINX, "20", &refusal},
        {"ramp in block 2", IDC_OPT_RAMP, IDC_OPT_LINE_RAMP, "332", &refusal},
        {"ramp in CCIR 17's line", IDC_OPT_RAMP, IDC_OPT_LINE_RAMP, "17", &duplicate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlanOptions(0, 106);
        Run(0, [](Options&) {});   // the defaults
        const auto block1 = Bytes(kB1), block2 = Bytes(kB2);
        Run(0, [&](Options& o) {
            // Ticked as the user ticks, which enables each line.
            for (const int check : {int(IDC_OPT_CCIR17), int(IDC_OPT_CNI), c.check}) o.CheckItem(check).Click();
            o.SetItemText(IDC_OPT_LINE_CCIR17, QStringLiteral("17"));
            o.CheckButton(IDC_OPT_VPS, 0);
            o.SetItemText(IDC_OPT_CNI_CODE, QStringLiteral("FFF"));
            o.Combo(IDC_OPT_WSS).SetCurSel(3);
            test::SetAsTyped(o, c.edit, QString::fromLatin1(c.line));
            desktop.ExpectMessageBox(*c.box, ui::IDOK);
            o.OnOK();
            EXPECT_TRUE(o.IsModalRunning());
            QWidget* field = o.Item(c.edit)->Widget();
            EXPECT_EQ(field->window()->focusWidget(), field);
            EXPECT_EQ(o.GetItemText(c.edit), QString::fromLatin1(c.line));
        });
        EXPECT_EQ(Bytes(kB1), block1);
        EXPECT_EQ(Bytes(kB2), block2);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

// "aktiv" of the manual PIDs shows the record again only after a store that
// took everything; after a refusal the typed text stays for the user to mend.
TEST_F(DvbPalOptionsTest, TheManualPidTickKeepsATypedPidItRefuses) {
    PlanOptions(0, 108);
    Run(0, [&](Options& o) {
        o.CheckItem(IDC_OPT_MANUAL_PIDS).Click();
        ASSERT_TRUE(o.EditItem(IDC_OPT_VIDEO_PID).IsEnabled());
        test::TypeText(o, IDC_OPT_VIDEO_PID, QStringLiteral("2100"));
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene PID ist ungültig!"), ui::IDOK);
        o.CheckItem(IDC_OPT_MANUAL_PIDS).Click();
        EXPECT_EQ(o.GetItemText(IDC_OPT_VIDEO_PID), QStringLiteral("2100"));
        EXPECT_EQ(Bytes(kB1)[0] & 0x04, 0x04);   // the record still holds the tick
        // Shown again from the record after the store: "100" comes back as "0100".
        test::TypeText(o, IDC_OPT_VIDEO_PID, QStringLiteral("100"));
        o.CheckItem(IDC_OPT_MANUAL_PIDS).Click();
        EXPECT_EQ(o.GetItemText(IDC_OPT_VIDEO_PID), QStringLiteral("0100"));
        EXPECT_EQ(o.IsButtonChecked(IDC_OPT_MANUAL_PIDS), o.EditItem(IDC_OPT_VIDEO_PID).IsEnabled() ? 1 : 0);
    });
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(Bytes(kB1)[1], 0x01);
    EXPECT_EQ(Bytes(kB1)[2], 0x00);
}

TEST_F(DvbPalOptionsTest, ChannelBUsesItsBlocksAndChannelAsPresenceBit) {
    CardRecord& c = PlanOptions(0, 212);
    c.SetU8(CardRecord::kExtraParamsRead, 1);
    c.SetU8(kB1, 0x40);            // A: block 2 present
    c.SetU8(kB1 + 12, 0x00);
    c.SetU8(kB2 + 12 + 3, 0xCF);   // B: CCIR 331 in line 335
    Run(1, [](Options& o) {
        EXPECT_EQ(o.GetWindowText(), "Optionen (Kanal B)");
        EXPECT_EQ(o.GetItemText(IDC_OPT_LINE_CCIR331), "335");
        o.CheckButton(IDC_OPT_VPS, 1);
        o.CheckButton(IDC_OPT_RAMP, 1);
        o.SetItemText(IDC_OPT_LINE_RAMP, QStringLiteral("18"));
        o.SetItemText(IDC_OPT_AUDIO_PID, QStringLiteral("1FFF"));
        o.OnOK();
    });
    EXPECT_EQ(c.U8(kB1), 0x40);          // channel A untouched
    EXPECT_EQ(c.U8(kB1 + 12) & 0x01, 0x01);
    EXPECT_EQ(c.U8(kB1 + 12 + 3), 0x1F);
    EXPECT_EQ(c.U8(kB1 + 12 + 4), 0xFF);
    EXPECT_EQ(c.U8(kB2 + 12), 0x01);      // ramp on
    EXPECT_EQ(c.U8(kB2 + 12 + 1), 18);
    EXPECT_EQ(c.U8(kB2), 0x00);

    // Without channel A's presence bit, block 2 is neither shown nor stored,
    // whatever channel B's own byte 0 says.
    c.SetU8(kB1, 0x00);
    c.SetU8(kB1 + 12, 0x40);
    c.SetU8(kB2 + 12, 0x00);
    Run(1, [](Options& o) {
        o.CheckButton(IDC_OPT_RAMP, 1);
        o.OnOK();
    });
    EXPECT_EQ(c.U8(kB2 + 12), 0x00);
    EXPECT_EQ(c.U8(kB1 + 12), 0x40);   // channel B's own bit 6 stays as it was
}

TEST_F(DvbPalOptionsTest, WithoutBlock2ItsControlsTakeNoInput) {
    // Type 211 shows every control of block 2, the second audio PID and the crawl too.
    // Only channel A's presence bit counts, for either channel.
    const struct {
        int channel;
        uint8_t channelA, channelB;
        bool block2;
    } cases[] = {{0, 0x44, 0x44, true}, {0, 0x04, 0x44, false}, {1, 0x44, 0x04, true}, {1, 0x04, 0x44, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "channel " << c.channel << ", A " << int(c.channelA));
        CardRecord& card = PlanOptions(0, 211);
        card.SetU8(CardRecord::kExtraParamsRead, 1);
        card.SetU8(kB1, c.channelA);   // manual PIDs on
        card.SetU8(kB1 + 12, c.channelB);
        for (size_t b2 : {kB2, kB2 + 12}) card.SetU8(b2, 0x84);   // CNI and CCIR 331 ticked
        Run(c.channel, [&c](Options& o) {
            auto check = [&o, &c] {
                for (int id : {IDC_OPT_CNI, IDC_OPT_CNI_CODE, IDC_OPT_RAMP, IDC_OPT_CCIR331, IDC_OPT_LINE_CCIR331,
                               IDC_OPT_NO_OSD_RADIO, IDC_OPT_TEST_PICTURE, IDC_OPT_WSS, IDC_OPT_CRAWL, IDC_OPT_AUDIO2_PID})
                    EXPECT_EQ(o.Item(id)->IsEnabled(), c.block2) << id;
                EXPECT_FALSE(o.Item(IDC_OPT_LINE_RAMP)->IsEnabled());   // its box is not ticked
                // What block 1 holds stays open.
                for (int id : {IDC_OPT_VPS, IDC_OPT_CCIR17, IDC_OPT_AUDIO_PID}) EXPECT_TRUE(o.Item(id)->IsEnabled()) << id;
            };
            check();
            // "aktiv" shows the record again.
            o.SendNotify(IDC_OPT_MANUAL_PIDS, ui::Notify::Clicked);
            check();
        });
    }
}

TEST_F(DvbPalOptionsTest, HexEntriesStoreThePidsTyped) {
    PlanOptions(0, 108);
    Run(0, [](Options& o) {
        o.CheckButton(IDC_OPT_MANUAL_PIDS, 1);
        o.SetItemText(IDC_OPT_VIDEO_PID, QStringLiteral("1FFF"));
        o.SetItemText(IDC_OPT_AUDIO_PID, QStringLiteral("00A1"));
        o.SetItemText(IDC_OPT_PCR_PID, QStringLiteral("0100"));
        o.SetItemText(IDC_OPT_TELETEXT_PID, QString());   // no PID
        o.CheckButton(IDC_OPT_CNI, 1);
        o.SetItemText(IDC_OPT_CNI_CODE, QStringLiteral("ABC"));
        o.OnOK();
        EXPECT_FALSE(o.IsModalRunning());
    });
    const auto b1 = Bytes(kB1);
    EXPECT_EQ((std::array<uint8_t, 8>{b1[1], b1[2], b1[3], b1[4], b1[5], b1[6], b1[7], b1[8]}),
              (std::array<uint8_t, 8>{0x1F, 0xFF, 0x00, 0xA1, 0x01, 0x00, 0, 0}));
    EXPECT_EQ(b1[0] & 0x04, 0x04);
    EXPECT_EQ(Bytes(kB2)[0] & 0x80, 0x80);
    EXPECT_EQ(Bytes(kB2)[4], 0x0A);
    EXPECT_EQ(Bytes(kB2)[5], 0xBC);
    Run(0, [](Options& o) {
        EXPECT_EQ(o.GetItemText(IDC_OPT_CNI_CODE), "abc");
        EXPECT_EQ(o.GetItemText(IDC_OPT_AUDIO_PID), "00A1");
        EXPECT_TRUE(o.EditItem(IDC_OPT_AUDIO_PID).IsEnabled());
    });
}

TEST_F(DvbPalOptionsTest, APidAbove1FFFOrACodeBeyondSixteenBitsKeepsTheDialogOpenAndStoresNothing) {
    struct Case {
        int edit;
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {IDC_OPT_VIDEO_PID, "2100", "Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"},
        {IDC_OPT_PCR_PID, "FFFF", "Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"},
        {IDC_OPT_AUDIO2_PID, "2000", "Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"},
        {IDC_OPT_CNI_CODE, "10000", "Die eingegebene ID ist ungültig!\n\nGültige Eingaben: 0000 bis FFFF"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        PlanOptions(0, 108);
        std::array<uint8_t, 12> block1{}, block2{};
        bool open = false;
        Run(0, [&](Options& o) {
            // The fields open for typing, as the user's ticks open them.
            o.CheckItem(IDC_OPT_MANUAL_PIDS).Click();
            o.CheckItem(IDC_OPT_CNI).Click();
            block1 = Bytes(kB1);   // as the dialog shows them
            block2 = Bytes(kB2);
            o.CheckButton(IDC_OPT_VPS, 1);
            ASSERT_TRUE(o.Item(k.edit)->IsEnabled());
            test::SetAsTyped(o, k.edit, QString::fromLatin1(k.text));
            desktop.ExpectMessageBox(QString::fromUtf8(k.message), QStringLiteral("Information"),
                                     ui::MB_OK | ui::MB_ICONWARNING);
            o.OnOK();
            open = o.IsModalRunning();
            EXPECT_EQ(o.GetItemText(k.edit), QString::fromLatin1(k.text));
        });
        EXPECT_TRUE(open);
        EXPECT_EQ(Bytes(kB1), block1);
        EXPECT_EQ(Bytes(kB2), block2);
    }
}

// With "manuelle PIDs" off the PID fields are disabled: a stored PID above
// 1FFF shows there and stays stored; it is never refused, so OK closes.
TEST_F(DvbPalOptionsTest, DisabledPidsAboveTheRangeStayAndAreNotRefused) {
    CardRecord& c = PlanOptions(0, 108);
    Run(0, [](Options& o) { EXPECT_EQ(o.IsButtonChecked(IDC_OPT_MANUAL_PIDS), 0); });
    for (size_t at : {kB1 + 1, kB1 + 3, kB1 + 5, kB1 + 7}) {
        c.SetU8(at, 0x21);
        c.SetU8(at + 1, 0x00);
    }
    const auto block1 = Bytes(kB1);
    bool open = true;
    Run(0, [&](Options& o) {
        for (int id : {IDC_OPT_VIDEO_PID, IDC_OPT_AUDIO_PID, IDC_OPT_PCR_PID, IDC_OPT_TELETEXT_PID}) {
            EXPECT_FALSE(o.Item(id)->IsEnabled()) << id;
            EXPECT_EQ(o.GetItemText(id), QStringLiteral("2100")) << id;
        }
        o.OnOK();
        open = o.IsModalRunning();
    });
    EXPECT_FALSE(open);
    EXPECT_TRUE(desktop.Boxes().empty());
    EXPECT_EQ(Bytes(kB1), block1);
}

TEST_F(DvbPalOptionsTest, CopyReachesEveryCardOfTheTypeInTheSlotsItsUnitHas) {
    // Unit 1 (eight slots): this card at slot 0, one more at 3 and another
    // type at 4. Unit 2 (five slots): one at slot 2, and one at slot 6 that
    // a five-slot unit does not have.
    CardRecord& source = PlanOptions(0, 107);
    Plan(0, 3, 107);
    Plan(0, 4, 106);
    SetDevice(1, kDeviceFiveSlot);
    Plan(1, 2, 107);
    Plan(1, 6, 107);
    Run(
        0,
        [](Options& o) {
            o.SetItemText(IDC_OPT_AUDIO2_PID, QStringLiteral("0100"));
            o.Combo(IDC_OPT_WSS).SetCurSel(3);
            o.SendNotify(ID_COPY_OPTIONS, ui::Notify::Clicked);
        },
        [this] {
            desktop.ExpectMessageBox(QStringLiteral("Optionen dieser Einsteckkarte in alle Einsteckkarten"), ui::IDYES);
            desktop.ExpectMessageBox(QStringLiteral("Optionen in 2 Einsteckkarte[n] erfolgreich kopiert!"),
                                     QStringLiteral("Information"));
        });
    for (auto [u, s, copied] : {std::tuple{0, 3, true}, std::tuple{1, 2, true}, std::tuple{0, 4, false}, std::tuple{1, 6, false}}) {
        SCOPED_TRACE(testing::Message() << u << "/" << s);
        const CardRecord& target = Card(u, s);
        EXPECT_EQ(std::memcmp(target.At(kB1), source.At(kB1), 50) == 0, copied);
        // Copied options count as the card's own: no defaults, no read replaces them.
        EXPECT_EQ(target.U8(CardRecord::kExtraParamsRead), copied ? 1 : 0);
    }
    // The single receivers have no crawl list: the crawl byte stays 0 and no
    // crawl warning came.
    EXPECT_EQ(source.U8(kB2 + 7), 0);
    EXPECT_EQ(source.U8(kB2 + 6), 3);

    // Declined: nothing is stored; alone in the project: nothing found.
    Plan(0, 3, 0);
    Plan(1, 2, 0);
    Plan(1, 6, 0);
    Run(
        0,
        [](Options& o) {
            o.CheckButton(IDC_OPT_VPS, 0);
            o.SendNotify(ID_COPY_OPTIONS, ui::Notify::Clicked);
            EXPECT_EQ(Card(0, 0).U8(kB1) & 0x01, 0x01);
            o.SendNotify(ID_COPY_OPTIONS, ui::Notify::Clicked);
            EXPECT_EQ(Card(0, 0).U8(kB1) & 0x01, 0x00);
        },
        [this] {
            desktop.ExpectMessageBox(QStringLiteral("Optionen dieser Einsteckkarte"), ui::IDNO);
            desktop.ExpectMessageBox(QStringLiteral("Optionen dieser Einsteckkarte"), ui::IDYES);
            desktop.ExpectMessageBox(QStringLiteral("Keine Einsteckkarten des gleichen Typs gefunden!"),
                                     QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
        });
}

TEST_F(DvbPalOptionsTest, TheTwinCardsShowTheirChannelAndFewerControls) {
    const struct {
        int type;
        QString caption;
        bool rdsOnly, secondAudio, crawl;
        int crawlEntries, testPictures;
    } cases[] = {
        {105, QStringLiteral("Optionen"), false, false, false, 0, 3},
        {209, QStringLiteral("Optionen (Kanal A)"), false, false, true, 32, 7},
        {211, QStringLiteral("Optionen (Kanal A)"), false, true, true, 32, 7},
        {218, QStringLiteral("Optionen (Kanal A)"), true, false, false, 32, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        PlanOptions(0, c.type);
        Run(0, [&c](Options& o) {
            EXPECT_EQ(o.GetWindowText(), c.caption);
            EXPECT_EQ(o.GetItemText(IDC_OPT_VPS), c.rdsOnly ? "RDS" : "VPS");
            EXPECT_EQ(o.GetItemText(IDC_OPT_DATA_GROUP), c.rdsOnly ? "Datendienste" : "Datendienste / OSD");
            for (int id : {IDC_OPT_TELETEXT, IDC_OPT_CCIR17, IDC_OPT_VIDEO_PID, IDC_OPT_TEST_PICTURE, IDC_OPT_CNI})
                EXPECT_EQ(o.Item(id)->IsVisible(), !c.rdsOnly) << id;
            for (int id : {IDC_OPT_AUDIO_PID, IDC_OPT_PCR_PID, IDC_OPT_MANUAL_PIDS}) EXPECT_TRUE(o.Item(id)->IsVisible()) << id;
            EXPECT_EQ(o.Item(IDC_OPT_AUDIO2_PID)->IsVisible(), c.secondAudio);
            EXPECT_EQ(o.GetItemText(IDC_OPT_AUDIO_PID_LABEL), c.secondAudio ? "1. Audio PID:" : "Audio PID:");
            EXPECT_EQ(o.Item(IDC_OPT_CRAWL)->IsVisible(), c.crawl);
            EXPECT_EQ(o.Combo(IDC_OPT_CRAWL).GetCount(), c.crawlEntries);
            EXPECT_EQ(o.Combo(IDC_OPT_TEST_PICTURE).GetCount(), c.testPictures);
            EXPECT_FALSE(o.Item(IDC_OPT_READ_DEBUG)->IsVisible());
        });
    }
}

TEST_F(DvbPalOptionsTest, DebugButtonsReadAndClearTheCardsDebugInformation) {
    PlanOptions(2, 105);
    g_debugInfoReading = 1;
    Run(0, [](Options& o) {
        EXPECT_TRUE(o.Item(IDC_OPT_READ_DEBUG)->IsVisible());
        o.SendNotify(IDC_OPT_READ_DEBUG, ui::Notify::Clicked);
        o.SendNotify(IDC_OPT_CLEAR_DEBUG, ui::Notify::Clicked);
    });
    EXPECT_EQ(CallsOf(Installed(2), 224), (std::vector<sim::Bytes>{{0}, {255}}));
}

}  // namespace
