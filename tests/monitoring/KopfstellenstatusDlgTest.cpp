// The head-end status poll against the simulated head end.
#include <QApplication>
#include <QWidget>
#include <iterator>

#include "MonitoringTestSupport.h"
#include "monitoring/KopfstellenstatusDlg.h"
#include "monitoring/MonitoringIds.h"
#include "monitoring/StatusDetails.h"
#include "monitoring/StatusColours.h"
#include "planning/TimerId.h"
#include "shell/controls/CLabel.h"

namespace monitoringtest {
namespace {

using U = UnitStatusRecord;
using Dlg = KopfstellenstatusDlg;

class StatusPoll : public HeadEndTest {
protected:
    // Runs the dialog modally; fn acts inside it.
    template <class F> void Run(F fn) {
        desktop.OnModal<Dlg>(IDD_KOPFSTELLENSTATUS, [&](Dlg& d) {
            fn(d);
            return ui::IDOK;
        });
        Dlg dlg;
        dlg.DoModal();
    }
    static QString Text(const CLabel& l) { return l.GetText(); }
    static QColor Background(const CLabel& l) { return l.BackgroundColor(); }
    static bool DetailsEnabled(const Dlg& d, int row) { return d.Item(kRowDetailsIds[row])->Widget()->isEnabled(); }
    void Tick(Dlg& d, bool automatic) {
        d.CheckButton(IDC_STATUS_AUTOMATIC, automatic ? ui::BST_CHECKED : ui::BST_UNCHECKED);
        d.OnTimer(TiPeriodicRead);
    }
};

TEST_F(StatusPoll, OpensWithoutPollingAndTheTimerAtTenSeconds) {
    AddUnits(1, kDeviceEightSlot);
    Run([&](Dlg& d) {
        EXPECT_EQ(d.TimerPeriod(), 10000);
        EXPECT_EQ(d.IsButtonChecked(IDC_STATUS_UNITS), ui::BST_CHECKED);
        EXPECT_EQ(Background(d.StatusLabel(0)), kStatusGrey);
        EXPECT_TRUE(headEnd.requests.empty());
        Tick(d, false);   // not ticked: no poll, the timer goes on
        EXPECT_TRUE(headEnd.requests.empty());
        EXPECT_EQ(d.TimerPeriod(), 10000);
    });
}

TEST_F(StatusPoll, EightSlotUnitsOkErrorAndTemperatures) {
    AddUnits(3, kDeviceEightSlot);
    SetDevice(2, kDeviceExternal);
    SimUnit(0).Register(0xF4) = {54, 0, 57, 0};
    SimUnit(1).Register(0xF2)[6] = 0x02;   // slot 3, channel A: no input signal
    SimUnit(1).Register(0xF4) = {52, 0, 12, 0};
    Run([&](Dlg& d) {
        EXPECT_EQ(d.PollHeadEndStatus(), 1);
        EXPECT_EQ(Text(d.StatusLabel(0)), "OK!");
        EXPECT_EQ(Background(d.StatusLabel(0)), kStatusGreen);
        EXPECT_FALSE(DetailsEnabled(d, 0));
        EXPECT_EQ(Text(d.TemperatureLabel(0)), QString::fromUtf8("57 °C"));
        EXPECT_EQ(Background(d.TemperatureLabel(0)), kStatusRed);

        EXPECT_EQ(Text(d.StatusLabel(1)), "Fehler!");
        EXPECT_EQ(Background(d.StatusLabel(1)), kStatusRed);
        EXPECT_TRUE(d.StatusLabel(1).Widget()->font().bold());
        EXPECT_TRUE(DetailsEnabled(d, 1));
        EXPECT_EQ(g_unitStatus[1].U8(StatusAt(U::kInputStatus, 3, 0)), 0x02);
        EXPECT_EQ(Background(d.TemperatureLabel(1)), kStatusYellow);

        EXPECT_EQ(Text(d.StatusLabel(2)), "n/a");   // external unit
        EXPECT_EQ(Background(d.StatusLabel(2)), kStatusGrey);
        EXPECT_FALSE(DetailsEnabled(d, 2));
        EXPECT_EQ(Text(d.TemperatureLabel(2)), "");
        EXPECT_EQ(Text(d.StatusLabel(3)), "");   // beyond the count
        EXPECT_EQ(d.GetItemText(IDC_STATUS_PROGRESS_TEXT), "");
    });
}

TEST_F(StatusPoll, AnswerByte0xFFKeepsTheStoredStatusAndTheUnitByteCounts) {
    AddUnits(2, kDeviceOneSlot);
    g_unitStatus[0].SetU8(StatusAt(U::kInputStatus, 0, 0), 0x02);
    SimUnit(0).Register(0xF2)[0] = 0xFF;
    SimUnit(1).Register(0xF2)[16] = 0x08;   // fan
    Run([&](Dlg& d) {
        d.PollHeadEndStatus();
        EXPECT_EQ(Text(d.StatusLabel(0)), "Fehler!");
        EXPECT_EQ(Text(d.StatusLabel(1)), "Fehler!");
        EXPECT_EQ(g_unitStatus[1].U8(U::kUnitStatusFlags), 0x08);
    });
}

TEST_F(StatusPoll, SixteenInputUnitRewritesItsSupplyFlagsAndStreamCardsReadTheirTable) {
    AddUnits(1, kDevice16Input);
    auto cards = sim::StreamCard::Install(headEnd, {149});
    Plan(0, 1, 149);
    sim::SimCard& card = SimUnit(0).InsertCard(1, 149);
    SimUnit(0).Register(0xF0) = {0x90, 0};
    SimUnit(0).Register(0xF2)[16] = 0x02;   // power supply B
    Run([&](Dlg& d) {
        d.PollHeadEndStatus();
        EXPECT_EQ(g_units[0].header.U8(UnitHeader::kUnitFlags), 0x83);
        EXPECT_EQ(Text(d.StatusLabel(0)), "Fehler!");
    });
    ASSERT_EQ(cards->State(card).requests.size(), 1u);
    EXPECT_EQ(cards->State(card).requests[0].tag, 0x02);
}

TEST_F(StatusPoll, FiveSlotUnitReadsEachCardAndKeepsItsLabelWhenNoneAnswers) {
    AddUnits(2, kDeviceFiveSlot);
    Plan(0, 0, 100);
    Plan(0, 1, 1);   // left out: never asked
    Plan(0, 4, 120);
    SimUnit(0).InsertCard(0, 100).status = {0x00, 0x02, 0, 0};   // channel B of a single-channel card
    sim::SimCard& twin = SimUnit(0).InsertCard(4, 120);
    twin.status = {0x00, 0x02, 0, 0};
    Plan(1, 0, 100);   // planned but not installed: no card answers
    desktop.AllowMessageBox("", ui::IDNO);
    Run([&](Dlg& d) {
        d.StatusLabel(1).SetText("alt");
        EXPECT_EQ(d.PollHeadEndStatus(), 1);
        EXPECT_EQ(Text(d.StatusLabel(0)), "Fehler!");   // the two-channel card's channel B
        EXPECT_EQ(g_unitStatus[0].U32(ValidAt(0, 1)), 0u);
        EXPECT_EQ(g_unitStatus[0].U32(ValidAt(4, 1)), 1u);
        EXPECT_EQ(Text(d.StatusLabel(1)), "alt");
        EXPECT_EQ(Text(d.TemperatureLabel(0)), "");   // five-slot units have no temperature
    });
}

// A plant read leaves the card a spare took over unread, so the project may
// plan no card, or one left out of the status, in its slot: the failed slot
// is polled all the same and its fault counts, in the row and the details.
TEST_F(StatusPoll, ASlotFailedForItsSpareIsPolledWhateverItsPlannedType) {
    const struct {
        int planned;
        bool failed;
        const char* row;
    } cases[] = {{0, true, "Fehler!"}, {1, true, "Fehler!"}, {103, true, "Fehler!"}, {0, false, "OK!"}, {1, false, "OK!"}};
    const int n = int(std::size(cases));
    AddUnits(n, kDeviceFiveSlot);
    for (int u = 0; u < n; ++u) {
        Plan(u, 0, cases[u].planned);
        Plan(u, 1, 100);
        SimUnit(u).InsertCard(1, 100);
        // The failed card: the controller switched its output off; it reports a hardware fault.
        sim::SimCard& failed = SimUnit(u).InsertCard(0, 66);
        failed.payload[3] |= 0x10;
        failed.status = {0x80, 0, 0, 0};
        g_unitStatus[u].SetU8(U::kFailedPending, cases[u].failed ? 1 : 0);
    }
    Run([&](Dlg& d) {
        EXPECT_EQ(d.PollHeadEndStatus(), 1);
        for (int u = 0; u < n; ++u) {
            SCOPED_TRACE(u);
            EXPECT_EQ(Text(d.StatusLabel(u)), cases[u].row);
            EXPECT_EQ(DetailsEnabled(d, u), cases[u].failed);
        }
    });
    // The details name the failed slot's fault, whatever type the project plans there.
    for (int u = 0; u < 3; ++u)
        EXPECT_EQ(CardChannelStates(u, 0).a, (LabelState{StatusLook::Error, QStringLiteral("Hardwarefehler! - (E80)")})) << u;
}

TEST_F(StatusPoll, FailedUnitAsksAndYesGoesOnWithTheNext) {
    AddUnits(18, kDeviceEightSlot);
    SimUnit(16).silentTo = {0xF2};
    desktop.AllowMessageBox("antwortet nicht", ui::IDNO);
    Run([&](Dlg& d) {
        desktop.ExpectMessageBox("Fehler beim Auslesen der 17. Einheit!\n\nFunktion weiter ausführen?",
                                 "Kommunikationsfehler!", ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
        EXPECT_EQ(d.PollHeadEndStatus(), 1);
        EXPECT_EQ(Text(d.StatusLabel(15)), "OK!");
        EXPECT_EQ(Text(d.StatusLabel(16)), "");
        EXPECT_EQ(Text(d.TemperatureLabel(16)), "");   // not read after the failure
        EXPECT_EQ(Text(d.StatusLabel(17)), "OK!");
    });
}

// An 0xF2 answer that ends before the bytes its row reads (two per slot of
// the eight, and byte 16 but on eight-slot units; a field's status byte) is
// that row's read error: the row is cleared and the poll asks to go on. The
// zeros it lacks never show "OK!".
TEST_F(StatusPoll, StatusAnswerEndingBeforeTheRowsBytesIsTheRowsReadError) {
    const struct {
        int type;
        size_t bytes;
        bool read;
    } units[] = {{kDeviceEightSlot, 16, true}, {kDeviceEightSlot, 15, false}, {kDeviceOneSlot, 17, true},
                 {kDeviceOneSlot, 16, false},  {kDevice16Input, 16, false},   {kDevice16Input, 17, true}};
    const int n = int(std::size(units));
    AddUnits(n, kDeviceEightSlot);
    AddFields(2);
    for (int u = 0; u < n; ++u) {
        SetDevice(u, units[u].type);
        SimUnit(u).statusBytes = units[u].bytes;
    }
    SimField(0).statusBytes = 0;
    desktop.AllowMessageBox("Die empfangenen Daten sind ungültig!", ui::IDNO);
    desktop.AllowMessageBox("Funktion weiter ausführen?", ui::IDYES);
    Run([&](Dlg& d) {
        for (int u = 0; u < n; ++u) d.StatusLabel(u).SetText("alt");
        EXPECT_EQ(d.PollHeadEndStatus(), 1);
        for (int u = 0; u < n; ++u) {
            SCOPED_TRACE(testing::Message() << "type " << units[u].type << ", " << units[u].bytes << " bytes");
            EXPECT_EQ(Text(d.StatusLabel(u)), units[u].read ? "OK!" : "");
        }
        d.CheckItem(IDC_STATUS_FIELDS).Click();
        d.StatusLabel(0).SetText("alt");
        EXPECT_EQ(d.PollHeadEndStatus(), 1);
        EXPECT_EQ(Text(d.StatusLabel(0)), "");
        EXPECT_EQ(Text(d.StatusLabel(1)), "OK!");
    });
    int questions = 0;
    for (const auto& box : desktop.Boxes()) questions += box.text.startsWith("Fehler beim Auslesen der ");
    EXPECT_EQ(questions, 4);
}

TEST_F(StatusPoll, NoEndsThePollAndLeavesTheRowsAfter) {
    AddUnits(3, kDeviceEightSlot);
    SimUnit(0).silentTo = {0xF2};
    desktop.AllowMessageBox("antwortet nicht", ui::IDNO);
    Run([&](Dlg& d) {
        desktop.ExpectMessageBox("1. Einheit", ui::IDNO);
        EXPECT_EQ(d.PollHeadEndStatus(), 0);
        EXPECT_EQ(Text(d.StatusLabel(1)), "");
        EXPECT_EQ(d.GetItemText(IDC_STATUS_PROGRESS_TEXT), "");
    });
}

// A row that was "Fehler!" and fails on the next poll is cleared whatever the
// answer to the question (or without one on the last row); after "Nein" the
// rows behind it keep what the earlier poll showed, and the progress bar is
// reset.
struct FailedRowCase { int failing; int answer; int result; };
class FailedRowPoll : public StatusPoll, public ::testing::WithParamInterface<FailedRowCase> {};

TEST_P(FailedRowPoll, FailedRowLosesItsEarlierState) {
    const FailedRowCase c = GetParam();
    AddUnits(3, kDeviceEightSlot);
    for (int u = 0; u < 3; ++u) SimUnit(u).Register(0xF4) = {40, 0, 40, 0};
    SimUnit(c.failing).Register(0xF2)[6] = 0x02;
    desktop.AllowMessageBox("antwortet nicht", ui::IDNO);
    Run([&](Dlg& d) {
        ASSERT_EQ(d.PollHeadEndStatus(), 1);
        ASSERT_EQ(Text(d.StatusLabel(c.failing)), "Fehler!");
        ASSERT_TRUE(DetailsEnabled(d, c.failing));
        SimUnit(c.failing).silentTo = {0xF2};
        if (c.answer) desktop.ExpectMessageBox("Fehler beim Auslesen", c.answer);
        EXPECT_EQ(d.PollHeadEndStatus(), c.result);
        EXPECT_EQ(Text(d.StatusLabel(c.failing)), "");
        EXPECT_EQ(Background(d.StatusLabel(c.failing)), kStatusGrey);
        EXPECT_EQ(Text(d.TemperatureLabel(c.failing)), "");
        EXPECT_EQ(Background(d.TemperatureLabel(c.failing)), kStatusGrey);
        EXPECT_FALSE(DetailsEnabled(d, c.failing));
        // However the poll ended, the bar and its text are back at their start.
        EXPECT_EQ(d.Progress(IDC_STATUS_PROGRESS).GetPos(), 0);
        EXPECT_EQ(d.GetItemText(IDC_STATUS_PROGRESS_TEXT), "");
        if (c.failing + 1 < 3) {
            EXPECT_EQ(Text(d.StatusLabel(c.failing + 1)), "OK!");
        }
    });
}

INSTANTIATE_TEST_SUITE_P(StatusPoll, FailedRowPoll,
                         ::testing::Values(FailedRowCase{0, ui::IDYES, 1}, FailedRowCase{0, ui::IDNO, 0},
                                           FailedRowCase{2, 0, 0}));

// The automatic tick under a box of a running poll (its retry box or its
// question) starts no second poll: the box takes its answer at once.
TEST_F(StatusPoll, TickUnderABoxOfThePollStartsNoSecondPoll) {
    AddUnits(2, kDeviceEightSlot);
    SimUnit(0).silentTo = {0xF2};
    Run([&](Dlg& d) {
        d.CheckButton(IDC_STATUS_AUTOMATIC, ui::BST_CHECKED);
        size_t sentUnderBoxes = 0;
        desktop.whileBoxShown = [&] {
            const size_t before = headEnd.requests.size();
            d.OnTimer(TiPeriodicRead);
            sentUnderBoxes += headEnd.requests.size() - before;
        };
        desktop.ExpectMessageBox("antwortet nicht", ui::IDNO);
        desktop.ExpectMessageBox("Fehler beim Auslesen der 1. Einheit!", ui::IDNO);
        EXPECT_EQ(d.PollHeadEndStatus(), 0);
        desktop.whileBoxShown = nullptr;
        EXPECT_EQ(sentUnderBoxes, 0u);
        EXPECT_EQ(d.TimerPeriod(), 10000);   // the tick left the timer running
    });
}

TEST_F(StatusPoll, LastUnitFailingEndsWithoutQuestionAndStopsAutomaticPolling) {
    AddUnits(2, kDeviceEightSlot);
    SimUnit(1).silentTo = {0xF2};
    desktop.AllowMessageBox("antwortet nicht", ui::IDNO);
    Run([&](Dlg& d) {
        Tick(d, true);
        EXPECT_EQ(Text(d.StatusLabel(0)), "OK!");
        EXPECT_EQ(d.TimerPeriod(), 0);
        EXPECT_FALSE(d.HasTimer(TiPeriodicRead));
    });
    for (const test::ShownBox& b : desktop.Boxes()) EXPECT_FALSE(b.text.contains("Fehler beim Auslesen"));
}

TEST_F(StatusPoll, WithoutUnitsNothingIsPolledInEitherKind) {
    AddFields(2);
    Run([&](Dlg& d) {
        EXPECT_EQ(d.PollHeadEndStatus(), 0);
        d.CheckItem(IDC_STATUS_FIELDS).Click();
        EXPECT_EQ(d.PollHeadEndStatus(), 0);
        Tick(d, true);
        EXPECT_EQ(d.TimerPeriod(), 0);
    });
    EXPECT_TRUE(headEnd.requests.empty());
}

TEST_F(StatusPoll, FailedTemperatureShowsQuestionMarksOnGrey) {
    AddUnits(1, kDeviceEightSlot);
    SimUnit(0).silentTo = {0xF4};
    desktop.AllowMessageBox("antwortet nicht", ui::IDNO);
    Run([&](Dlg& d) {
        EXPECT_EQ(d.PollHeadEndStatus(), 1);
        EXPECT_EQ(Text(d.StatusLabel(0)), "OK!");
        EXPECT_EQ(Text(d.TemperatureLabel(0)), "??");
        EXPECT_EQ(Background(d.TemperatureLabel(0)), kStatusGrey);
    });
}

TEST_F(StatusPoll, SatIfFieldsReadConfigurationStatusAndTemperature) {
    AddUnits(1, kDeviceEightSlot);
    AddFields(3);
    SimField(0).configuration = 0x00;
    SimField(0).temperatures = {40, 60};   // second sensor ignored without bit 2
    SimField(1).configuration = 0x04;
    SimField(1).Register(0xF2) = {0x04};   // remote supply of SAT input 1
    SimField(1).temperatures = {40, 60};
    Run([&](Dlg& d) {
        d.CheckItem(IDC_STATUS_FIELDS).Click();
        EXPECT_EQ(d.GetItemText(IDC_STATUS_GROUP), "SAT-ZF-Vorverteiler");
        EXPECT_EQ(d.GetItemText(IDC_STATUS_TEMP_HEADER_LEFT), "Temperatur");
        EXPECT_EQ(d.PollHeadEndStatus(), 1);
        EXPECT_EQ(Text(d.StatusLabel(0)), "OK!");
        EXPECT_EQ(Text(d.TemperatureLabel(0)), QString::fromUtf8("40 °C"));
        EXPECT_EQ(Text(d.StatusLabel(1)), "Fehler!");
        EXPECT_EQ(Text(d.TemperatureLabel(1)), QString::fromUtf8("60 °C"));
        EXPECT_EQ(Text(d.StatusLabel(2)), "OK!");   // fields beyond the unit count are read too
        EXPECT_EQ(d.GetItemText(IDC_STATUS_PROGRESS_TEXT), "");
    });
    EXPECT_EQ(g_satIfFields[1].U8(SatIfFieldRecord::kConfig), 0x04);
    EXPECT_EQ(g_satIfStatus[1], 0x04);
}

// The question counts the rows of the kind shown: a failing field among
// three asks even though the project has one unit.
TEST_F(StatusPoll, FailedFieldAsksAgainstTheFieldCount) {
    AddUnits(1, kDeviceEightSlot);
    AddFields(3);
    SimField(1).silentTo = {0xF0};
    desktop.AllowMessageBox("antwortet nicht", ui::IDNO);
    Run([&](Dlg& d) {
        d.CheckItem(IDC_STATUS_FIELDS).Click();
        desktop.ExpectMessageBox("Fehler beim Auslesen der 2. Einheit!", ui::IDYES);
        EXPECT_EQ(d.PollHeadEndStatus(), 1);
        EXPECT_EQ(Text(d.StatusLabel(2)), "OK!");
    });
}

TEST_F(StatusPoll, SwitchingKindClearsEveryRow) {
    AddUnits(2, kDeviceEightSlot);
    SimUnit(1).Register(0xF2)[0] = 0x02;
    Run([&](Dlg& d) {
        d.PollHeadEndStatus();
        ASSERT_TRUE(DetailsEnabled(d, 1));
        d.CheckItem(IDC_STATUS_FIELDS).Click();
        d.CheckItem(IDC_STATUS_UNITS).Click();
        EXPECT_EQ(d.GetItemText(IDC_STATUS_TEMP_HEADER_RIGHT), QString::fromUtf8("Temperatur (W-8 / M16 / ZR1)"));
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(Text(d.StatusLabel(row)), "");
            EXPECT_EQ(Text(d.TemperatureLabel(row)), "");
            EXPECT_EQ(Background(d.StatusLabel(row)), kStatusGrey);
            EXPECT_FALSE(DetailsEnabled(d, row));
        }
    });
}

TEST_F(StatusPoll, AutomaticTickPollsAndKeepsTheTimer) {
    AddUnits(1, kDeviceEightSlot);
    Run([&](Dlg& d) {
        Tick(d, true);
        EXPECT_EQ(Text(d.StatusLabel(0)), "OK!");
        EXPECT_EQ(d.TimerPeriod(), 10000);
    });
}

TEST_F(StatusPoll, DetailsStopTheTimerAndTheNextTickFollowsAfterOneSecond) {
    AddUnits(2, kDeviceEightSlot);
    SimUnit(1).Register(0xF2)[0] = 0x02;
    Run([&](Dlg& d) {
        d.PollHeadEndStatus();
        desktop.OnModal(IDD_KOPFSTELLENSTATUS_DETAIL, [](ui::Dialog& detail) {
            EXPECT_EQ(detail.GetWindowText(), "Fehlerstatus der 2. Grundeinheit!");
            return ui::IDOK;
        });
        d.ButtonItem(kRowDetailsIds[1]).Click();
        EXPECT_EQ(d.TimerPeriod(), 1000);
        Tick(d, true);
        EXPECT_EQ(d.TimerPeriod(), 10000);
    });
}

}  // namespace
}  // namespace monitoringtest
