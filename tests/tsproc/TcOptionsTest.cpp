// The options dialog of a transmodulator output on the records of the current card.
#include "cards/tsproc/Karte_Quad_TC_Options.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QWidget>
#include <cstring>
#include <functional>
#include <memory>
#include <tuple>

#include "bus/XmlSection.h"
#include "harness/ScriptedDesktop.h"
#include "harness/TypeText.h"
#include "model/Store.h"
#include "platform/ui/Controls.h"

namespace {

using T = TcOutputSettingsEntry;
using S = CardStreamRecord;
using Dlg = Karte_Quad_TC_Options;

const QString kRefused = QStringLiteral(
    "Die Prüfzeilen können nur in die folgenden Zeilen\neingefügt werden: 17, 18, 22*, 329, 330, 331, 335*!\n"
    "(* = Achtung, Zeile wird häufig für Teletext genutzt!)\n\nBitte überprüfen Sie Ihre Eingaben!");
const QString kLine22 = QStringLiteral(
    "Achtung, eventuell vorhandene Teletextdaten in Datenzeile 22\nwerden durch die Prüfzeile überschrieben!");

class TcOptionsTest : public ::testing::Test {
protected:
    TcOptionsTest() { Reset(); }
    ~TcOptionsTest() override { Reset(); }
    static void Reset() {
        g_currentUnit = 0;
        g_currentSlot = 0;
        g_project.Clear();
        for (int u = 0; u < 2; ++u) {
            g_units[u].header.Clear();
            for (int k = 0; k < kSlotsPerUnit; ++k) {
                Card(u, k).Clear();
                CardStream(u, k).Clear();
            }
        }
    }
    static void UseType(int type) {
        Card(0, 0).SetU8(CardRecord::kCardType, static_cast<uint8_t>(type));
        // Inputs A and B active.
        CardStream(0, 0).SetU16(S::InputOptionWord(0), 1);
        CardStream(0, 0).SetU16(S::InputOptionWord(1), 1);
    }
    // Shows the dialog for the output and runs fn inside it.
    // Boxes the dialog shows are expected by `boxes`, after the dialog itself.
    int Run(int output, const std::function<void(Dlg&)>& fn, const std::function<void()>& boxes = {}) {
        desktop.OnModal<Dlg>(Dlg::kResource, [fn](Dlg& d) {
            fn(d);
            if (d.IsModalRunning()) d.EndDialog(ui::IDCANCEL);
        });
        if (boxes) boxes();
        Dlg d;
        d.output = output;
        return d.DoModal();
    }
    static void Type(Dlg& d, int id, const QString& text) { test::TypeInField(test::TypedLineEdit(d, id), text); }
    static QString Selected(const ui::ComboBox& c) { return c.GetCurSel() < 0 ? QString() : c.GetLBText(c.GetCurSel()); }
    static uint32_t Flags(int output) { return CardStream(0, 0).U32(TcSettings(output) + T::kDecoderFlags); }

    test::ScriptedDesktop desktop;
};

TEST_F(TcOptionsTest, TestLinesAreCheckedOnClose) {
    UseType(198);
    const int r = Run(0, [](Dlg& d) {
        d.CheckItem(IDC_TCX_TEST_ON[0]).Click();
        EXPECT_TRUE(d.Item(IDC_TCX_TEST_LINE[0])->IsEnabled());
        Type(d, IDC_TCX_TEST_LINE[0], QStringLiteral("21"));
        d.OnOK();
        EXPECT_TRUE(d.IsModalRunning());
        Type(d, IDC_TCX_TEST_LINE[0], QStringLiteral("22"));
        d.OnOK();
    }, [this] {
        desktop.ExpectMessageBox(kRefused, QStringLiteral("Information (Prüfzeilen)"), ui::MB_OK | ui::MB_ICONINFORMATION);
        desktop.ExpectMessageBox(kLine22, QStringLiteral("Warnung (Prüfzeilen)"), ui::MB_OK | ui::MB_ICONWARNING);
    });
    EXPECT_EQ(r, ui::IDOK);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(CardStream(0, 0).U16(TcSettings(0) + T::kTestLines), 22);
    EXPECT_TRUE(Flags(0) & kDecTestLine0);
}

// The card keeps a test line by its line number, so every ticked line is
// held to the list on OK, whether the page loaded it (the 0 of a line never
// set, a number above three digits from the card, a valid line) or the user
// typed it, also after a click that stored and reloaded the page. A refused
// line keeps the dialog open with the focus in it.
TEST_F(TcOptionsTest, EveryTickedLineIsHeldToTheList) {
    struct Case {
        const char* name;
        std::function<void(Dlg&)> act;   // after ticking CCIR 330
        uint16_t stored;                 // CCIR 330's line on the card before
        bool refused;
    };
    const Case cases[] = {
        {"the page's 0", [](Dlg&) {}, 0, true},
        {"the card's 1000", [](Dlg&) {}, 1000, true},
        {"the card's 330", [](Dlg&) {}, 330, false},
        {"0 typed", [](Dlg& d) { Type(d, IDC_TCX_TEST_LINE[2], QStringLiteral("0")); }, 0, true},
        {"21 typed, then the running text switched on",
         [](Dlg& d) {
             Type(d, IDC_TCX_TEST_LINE[2], QStringLiteral("21"));
             d.CheckItem(IDC_TCX_OSD_ON).Click();
         },
         0, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Reset();
        UseType(198);
        const size_t line = TcSettings(0) + T::kTestLines + 4;
        CardStream(0, 0).SetU16(line, k.stored);
        CardStream(0, 0).SetU16(TcSettings(0) + T::kOsdPeriod, 1000);   // from the card as well
        bool open = false;
        bool focused = false;
        Run(0, [&](Dlg& d) {
            d.CheckItem(IDC_TCX_TEST_ON[2]).Click();
            EXPECT_EQ(d.GetItemText(IDC_TCX_TEST_LINE[2]), QString::number(k.stored));
            k.act(d);
            if (k.refused)
                desktop.ExpectMessageBox(kRefused, QStringLiteral("Information (Prüfzeilen)"), ui::MB_OK | ui::MB_ICONINFORMATION);
            d.OnOK();
            open = d.IsModalRunning();
            focused = d.Widget()->focusWidget() == d.Item(IDC_TCX_TEST_LINE[2])->Widget();
        });
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_EQ(open, k.refused);
        EXPECT_EQ(focused, k.refused);
        if (!k.refused) {
            EXPECT_NE(Flags(0) & (kDecTestLine0 << 2), 0u);
            EXPECT_EQ(CardStream(0, 0).U16(line), k.stored);
            EXPECT_EQ(CardStream(0, 0).U16(TcSettings(0) + T::kOsdPeriod), 1000);
        }
    }
}

// A refused test line stores nothing of the dialog, neither the flags and
// the CNI code before it nor the lines and options after it, and puts the
// focus in the refused line: after Escape the record is as it was.
TEST_F(TcOptionsTest, ARefusedTestLineStoresNothingAndFocusesTheLine) {
    for (int refused : {0, 4}) {
        SCOPED_TRACE(refused);
        Reset();
        UseType(198);
        std::unique_ptr<S> before;
        Run(0, [&](Dlg& d) {
            before = std::make_unique<S>(CardStream(0, 0));   // as the dialog shows it
            d.CheckButton(IDC_TCX_VPS, 1);
            d.CheckButton(IDC_TCX_CNI_FIXED, 1);
            d.SetItemText(IDC_TCX_CNI, QStringLiteral("0FFF"));
            for (int i : {1, 5}) {
                d.CheckItem(IDC_TCX_TEST_ON[i]).Click();
                Type(d, IDC_TCX_TEST_LINE[i], i == 1 ? QStringLiteral("18") : QStringLiteral("330"));
            }
            d.CheckItem(IDC_TCX_TEST_ON[refused]).Click();
            Type(d, IDC_TCX_TEST_LINE[refused], QStringLiteral("332"));
            d.SetItemText(IDC_TCX_PERIOD, QStringLiteral("15"));
            d.OnOK();
            EXPECT_TRUE(d.IsModalRunning());
            QWidget* field = d.Item(IDC_TCX_TEST_LINE[refused])->Widget();
            EXPECT_EQ(field->window()->focusWidget(), field);
        }, [this] {
            desktop.ExpectMessageBox(kRefused, QStringLiteral("Information (Prüfzeilen)"), ui::MB_OK | ui::MB_ICONINFORMATION);
        });
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        ASSERT_TRUE(before);
        EXPECT_EQ(std::memcmp(before->b, CardStream(0, 0).b, sizeof before->b), 0);
    }
}

// Every click that stores to show the dialog again (the two "eingeschaltet"
// boxes, the timer box, the text and background colours, the manual list)
// keeps what it stored only when OK would take it: after a refused test line
// and Escape the record is as the dialog found it, while a line OK takes
// stays stored with the click. The dialog shows what was typed either way.
TEST_F(TcOptionsTest, AClickThatStoresToShowKeepsNothingOkWouldRefuse) {
    struct Click {
        const char* name;
        std::function<void(Dlg&)> act;
    };
    const Click clicks[] = {
        {"running text", [](Dlg& d) { d.CheckItem(IDC_TCX_OSD_ON).Click(); }},
        {"error text", [](Dlg& d) { d.CheckItem(IDC_TCX_ERROR_ON).Click(); }},
        {"timer", [](Dlg& d) { d.CheckItem(IDC_TCX_OSD_TIMED).Click(); }},
        {"text colour", [](Dlg& d) { d.Combo(IDC_TCX_TEXT_COLOUR).SelectByUser(3); }},
        {"background colour", [](Dlg& d) { d.Combo(IDC_TCX_BACKGROUND_COLOUR).SelectByUser(5); }},
        {"manual list", [](Dlg& d) { d.Combo(IDC_TCX_MANUAL).SelectByUser(1); }},
    };
    for (const char* line : {"21", "330"}) {
        const bool refused = QLatin1String(line) == QLatin1String("21");
        for (const Click& k : clicks) {
            SCOPED_TRACE(testing::Message() << k.name << " " << line);
            Reset();
            UseType(198);
            // The running text on, so that the timer box and the colours are open.
            CardStream(0, 0).SetU32(TcSettings(0) + T::kDecoderFlags, kDecOsdOn);
            std::unique_ptr<S> before;
            Run(0, [&](Dlg& d) {
                before = std::make_unique<S>(CardStream(0, 0));   // as the dialog shows it
                d.CheckItem(IDC_TCX_TEST_ON[2]).Click();
                Type(d, IDC_TCX_TEST_LINE[2], QLatin1String(line));
                k.act(d);
                EXPECT_TRUE(d.IsButtonChecked(IDC_TCX_TEST_ON[2]));
                EXPECT_EQ(d.GetItemText(IDC_TCX_TEST_LINE[2]), QLatin1String(line));
                if (!refused) return;
                desktop.ExpectMessageBox(kRefused, QStringLiteral("Information (Prüfzeilen)"), ui::MB_OK | ui::MB_ICONINFORMATION);
                d.OnOK();
                EXPECT_TRUE(d.IsModalRunning());
            });
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            ASSERT_TRUE(before);
            if (refused) {
                EXPECT_EQ(std::memcmp(before->b, CardStream(0, 0).b, sizeof before->b), 0);
            } else {
                EXPECT_NE(Flags(0) & (kDecTestLine0 << 2), 0u);
                EXPECT_EQ(CardStream(0, 0).U16(TcSettings(0) + T::kTestLines + 4), 330);
            }
        }
    }
}

TEST_F(TcOptionsTest, RecordNeverSetUpShowsTheOsdDefaults) {
    for (int type : {198, 203}) {
        SCOPED_TRACE(type);
        Reset();
        UseType(type);
        Run(1, [type](Dlg& d) {
            EXPECT_EQ(d.GetWindowText(), type == 203 ? "Optionen - Ausgang B" : "Optionen - Ausgang A2");
            EXPECT_EQ(Selected(d.Combo(IDC_TCX_SPEED)), type == 203 ? "langsam" : "normal");
            EXPECT_EQ(Selected(d.Combo(IDC_TCX_TEXT_COLOUR)), "weiss");
            EXPECT_EQ(Selected(d.Combo(IDC_TCX_BACKGROUND_COLOUR)), "grau");
            EXPECT_EQ(Selected(d.Combo(IDC_TCX_BORDER_COLOUR)), "schwarz");
            EXPECT_EQ(Selected(d.Combo(IDC_TCX_BACKGROUND_ALPHA)), "75%");
            EXPECT_EQ(Selected(d.Combo(IDC_TCX_LINE_WIDTH)), "keine");
            EXPECT_EQ(d.Item(IDC_TCX_CHROMA)->IsVisible(), type == 203);
            EXPECT_EQ(d.Combo(IDC_TCX_LINE_WIDTH).GetCount(), type == 203 ? 4 : 11);
        });
    }
}

TEST_F(TcOptionsTest, SpeedAndExpertSettingsAreStoredAsCodes) {
    UseType(198);
    Run(0, [](Dlg& d) {
        d.Combo(IDC_TCX_SPEED).SetCurSel(0);   // "langsam"
        d.OnOK();
    });
    EXPECT_EQ(CardStream(0, 0).U8(TcSettings(0) + T::kOsdSpeed), 3);
    Run(0, [](Dlg& d) { EXPECT_EQ(Selected(d.Combo(IDC_TCX_SPEED)), "langsam"); });

    Reset();
    UseType(203);
    Run(1, [](Dlg& d) {
        d.Combo(IDC_TCX_VIDEO_FILTER).SetCurSel(2);
        d.Combo(IDC_TCX_CHROMA).SetCurSel(5);   // "2px rechts"
        d.Combo(IDC_TCX_SPEED).SetCurSel(3);    // "schnell"
        d.OnOK();
    });
    EXPECT_EQ(CardStream(0, 0).U8(TcSettings(1) + T::kDecoderQuality), 2 * 4 + 10 * 16);
    EXPECT_EQ(CardStream(0, 0).U8(TcSettings(1) + T::kOsdSpeed), 9);
}

TEST_F(TcOptionsTest, ManualSelectionSetsAndKeepsTheInputNumber) {
    UseType(203);
    // The program selection's subtitle switch and CAM slot survive the dialog.
    CardStream(0, 0).SetU32(TcSettings(0) + T::kDecoderFlags, kDecSubtitlesOn | (1u << kDecCamSelectShift));
    Run(0, [](Dlg& d) {
        ui::ComboBox& manual = d.Combo(IDC_TCX_MANUAL);
        EXPECT_EQ(manual.GetCount(), 3);
        EXPECT_FALSE(d.Item(IDC_TCX_PID[0])->IsEnabled());
        manual.SelectByUser(manual.FindStringExact("Eingang B"));
        EXPECT_TRUE(d.Item(IDC_TCX_PID[0])->IsEnabled());
        d.OnOK();
    });
    EXPECT_EQ(Flags(0) & kDecPidMode, kDecPidMode);
    EXPECT_EQ((Flags(0) >> kDecInputSelectShift) & 7, 2u);
    EXPECT_EQ(Flags(0) & kDecSubtitlesOn, kDecSubtitlesOn);
    EXPECT_EQ((Flags(0) >> kDecCamSelectShift) & 3, 1u);
    Run(0, [](Dlg& d) {
        EXPECT_EQ(Selected(d.Combo(IDC_TCX_MANUAL)), "Eingang B");
        d.Combo(IDC_TCX_MANUAL).SelectByUser(0);
        d.OnOK();
    });
    EXPECT_EQ(Flags(0) & kDecPidMode, 0u);
    EXPECT_EQ((Flags(0) >> kDecInputSelectShift) & 7, 2u);
}

TEST_F(TcOptionsTest, ManualPidsAreStoredAsTypedOrRefusedWithTheDialogKeptOpen) {
    struct Case {
        int edit;
        const char* text;
        int stored;   // -1: refused
        const char* message;
    };
    const Case cases[] = {
        {IDC_TCX_PID[0], "1FFF", 0x1FFF, ""},
        {IDC_TCX_PID[1], "2000", -1, "Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"},
        {IDC_TCX_PID[4], "FFFF", -1, "Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"},
        {IDC_TCX_PID[2], "", -1, "Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"},
        {IDC_TCX_CNI, "", -1, "Die eingegebene ID ist ungültig!\n\nGültige Eingaben: 0000 bis FFFF"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        Reset();
        UseType(203);
        CardStream(0, 0).SetU16(TcSettings(0) + T::kVideoPid, 0x0100);
        // Manual PIDs from input A and a fixed CNI: the fields can be typed.
        CardStream(0, 0).SetU32(TcSettings(0) + T::kDecoderFlags, kDecPidMode | kDecVpsManual | (1u << kDecInputSelectShift));
        bool open = false;
        Run(0, [&](Dlg& d) {
            EXPECT_TRUE(d.Item(k.edit)->IsEnabled());
            d.CheckButton(IDC_TCX_VPS, 1);   // a change the refusal must not store
            test::SetAsTyped(d, k.edit, QString::fromLatin1(k.text));
            if (k.stored < 0)
                desktop.ExpectMessageBox(QString::fromUtf8(k.message), QStringLiteral("Information"),
                                         ui::MB_OK | ui::MB_ICONWARNING);
            d.OnOK();
            open = d.IsModalRunning();
            EXPECT_EQ(d.GetItemText(k.edit), QString::fromLatin1(k.text));
        });
        EXPECT_EQ(open, k.stored < 0);
        EXPECT_EQ((Flags(0) & kDecVpsOn) != 0, k.stored >= 0);
        EXPECT_EQ(CardStream(0, 0).U16(TcSettings(0) + T::kVideoPid), k.stored < 0 ? 0x0100 : k.stored);
    }
}

// Without manual PIDs and without a fixed CNI their fields are disabled: not
// read, never refused, and what is stored stays (a PID above 1FFF from the
// card's XML too).
TEST_F(TcOptionsTest, DisabledPidsAndCniAreNotReadAndStay) {
    UseType(203);
    const size_t d0 = TcSettings(0);
    CardStream(0, 0).SetU16(d0 + T::kVideoPid, 0x2000);
    CardStream(0, 0).SetU16(d0 + T::kVideoPid + 8, 0xFFFF);
    CardStream(0, 0).SetU16(d0 + T::kVpsCni, 0x0ABC);
    Run(0, [](Dlg& d) {
        EXPECT_FALSE(d.Item(IDC_TCX_PID[0])->IsEnabled());
        EXPECT_FALSE(d.Item(IDC_TCX_CNI)->IsEnabled());
        d.SetItemText(IDC_TCX_CNI, QString());
        d.CheckButton(IDC_TCX_VPS, 1);
        d.OnOK();
        EXPECT_FALSE(d.IsModalRunning());
    });
    EXPECT_EQ(CardStream(0, 0).U16(d0 + T::kVideoPid), 0x2000);
    EXPECT_EQ(CardStream(0, 0).U16(d0 + T::kVideoPid + 8), 0xFFFF);
    EXPECT_EQ(CardStream(0, 0).U16(d0 + T::kVpsCni), 0x0ABC);
    EXPECT_NE(Flags(0) & kDecVpsOn, 0u);
}

TEST_F(TcOptionsTest, CopiesSkipSlotsBeyondEachUnitsKind) {
    g_project.SetI32(ProjectBlock::kUnitCount, 2);
    g_units[0].header.SetU8(UnitHeader::kDeviceType, kDeviceFiveSlot);
    g_units[1].header.SetU8(UnitHeader::kDeviceType, kDeviceEightSlot);
    for (auto [u, k, type] : {std::tuple{0, 0, 198}, {0, 4, 198}, {0, 6, 198}, {1, 7, 198}, {1, 2, 199}})
        Card(u, k).SetU8(CardRecord::kCardType, static_cast<uint8_t>(type));
    CardStream(0, 0).SetU16(TcSettings(3) + T::kVpsCni, 0x1234);
    EXPECT_EQ(CopyOptionsToSameTypeCards(0, 0), 2);
    EXPECT_EQ(CardStream(0, 4).U16(TcSettings(3) + T::kVpsCni), 0x1234);
    EXPECT_EQ(CardStream(1, 7).U16(TcSettings(3) + T::kVpsCni), 0x1234);
    EXPECT_EQ(CardStream(0, 6).U16(TcSettings(3) + T::kVpsCni), 0);   // beyond the five slots
    EXPECT_EQ(CardStream(1, 2).U16(TcSettings(3) + T::kVpsCni), 0);   // another type
}

}  // namespace

// The running text's period and duration and the test-line numbers are whole
// numbers of at most three digits: letters never reach them, so nothing typed
// is stored as 0.
TEST_F(TcOptionsTest, MinutesAndTestLinesTakeDigitsOnly) {
    UseType(198);
    Run(0, [](Dlg& d) {
        d.CheckItem(IDC_TCX_OSD_ON).Click();
        d.CheckItem(IDC_TCX_OSD_TIMED).Click();
        d.CheckItem(IDC_TCX_TEST_ON[0]).Click();
        for (int id : {IDC_TCX_PERIOD, IDC_TCX_DURATION, IDC_TCX_TEST_LINE[0]}) {
            test::TypeText(d, id, QStringLiteral("1x5y"));
            EXPECT_EQ(d.GetItemText(id), QStringLiteral("15")) << id;
            test::TypeText(d, id, QStringLiteral("12345"));
            EXPECT_EQ(d.GetItemText(id), QStringLiteral("123")) << id;
        }
        test::TypeText(d, IDC_TCX_PERIOD, QStringLiteral("a1b0"));
        test::TypeText(d, IDC_TCX_DURATION, QStringLiteral("x2"));
        test::TypeText(d, IDC_TCX_TEST_LINE[0], QStringLiteral("1y7"));
        d.OnOK();
    });
    EXPECT_EQ(CardStream(0, 0).U16(TcSettings(0) + T::kOsdPeriod), 10);
    EXPECT_EQ(CardStream(0, 0).U16(TcSettings(0) + T::kOsdDuration), 2);
}

// The running text and the error text hold 127 characters: a longer paste is
// refused whole with the hint, never cut to fit without a word.
TEST_F(TcOptionsTest, ATextPastedPastItsLimitIsRefusedWhole) {
    UseType(198);
    Run(0, [this](Dlg& d) {
        d.CheckItem(IDC_TCX_OSD_ON).Click();
        d.CheckItem(IDC_TCX_ERROR_ON).Click();
        for (int id : {IDC_TCX_TEXT, IDC_TCX_ERROR_TEXT}) {
            SCOPED_TRACE(id);
            auto* edit = qobject_cast<QLineEdit*>(d.Item(id)->Widget());
            ASSERT_NE(edit, nullptr);
            d.SetItemText(id, QStringLiteral("Willkommen"));
            const size_t before = desktop.Hints().size();
            QApplication::clipboard()->setText(QString(240, QLatin1Char('x')));
            edit->end(false);
            edit->paste();
            EXPECT_EQ(d.GetItemText(id), QStringLiteral("Willkommen"));
            ASSERT_EQ(desktop.Hints().size(), before + 1);
            EXPECT_EQ(desktop.Hints().back().text, QStringLiteral("Höchstens 127 Zeichen"));
        }
        d.OnOK();
    });
    EXPECT_EQ(CardStream(0, 0).Text(TcSettingsText(0, T::kOsdText)), QStringLiteral("Willkommen"));
}
