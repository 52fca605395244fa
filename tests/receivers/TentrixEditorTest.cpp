// The DVB to 8 x FM editor end to end: pages by card type, rows, options,
// tuner status, the service scan and the immediate service choice, and the
// frame paths of this family.
#include "cards/receivers/TentrixEditor.h"

#include <array>
#include <cstring>
#include <tuple>

#include "PalReceiversTestSupport.h"
#include "cards/common/CardDialogHooks.h"
#include "harness/ProjectRoundTrip.h"
#include "harness/TypeText.h"
#include "model/ProjectFile.h"
#include "planning/TimerId.h"

namespace {

using receiverstest::PalReceiverTest;
using Sheet = Karte_Tentrix_Sheet;

// The box that names stored services missing from the scan result begins with these words.
const QString kMissing = QStringLiteral("In den Eingangs-Transportströmen sind nicht alle");

// The tests run the sheet as the other receiver tests do: NextRun takes the steps, Details opens
// the editor. The helpers here add the simulated FM card and the scan and choice that are finished
// by a timer tick.
class TentrixEditorTest : public PalReceiverTest {
protected:
    // The pending count and the hook are global and outlive a test. Resetting them in the
    // destructor also works when an ASSERT ends the test early.
    ~TentrixEditorTest() override {
        g_replacementsPending = 0;
        cards::SetRdsInformationHook(nullptr);
    }
    sim::FmTentrixCard::State& Fm(int slot = 0) { return fmCards->StateOf(Installed(slot)); }
    // Programmes are counted from 1 as on the screen and the row table from 0, hence the minus
    // one. Passing 0 would read in front of the table.
    static ui::ComboBox& Service(Sheet& e, int programme) { return e.outputPage.Combo(kTentrixRows[programme - 1].service); }
    static void Scan(Sheet& e) {
        e.outputPage.SendNotify(IDC_TX_SCAN, ui::Notify::Clicked);
        // The tick of the refresh timer is given by hand, so the scan started by the click runs to
        // its end here without waiting for real time.
        e.OnTimer(TiCardRefresh);
    }
    static void Choose(Sheet& e, int programme, const QString& text) {
        ui::ComboBox& c = Service(e, programme);
        const int k = c.FindStringExact(text);
        // A missing entry ends this helper only, not the test that called it: nothing is chosen
        // and the caller's next checks run on.
        ASSERT_NE(k, ui::CB_ERR) << text.toStdString();
        c.SelectByUser(k);
        // As with the scan, the choice reaches the card in the timer tick, so checks on what was
        // sent have to come after it.
        e.OnTimer(TiCardRefresh);
    }
    // A DVB-S card whose tuners are tuned (tuner B only when asked).
    CardRecord& Tuned(int type, bool tunerB, uint8_t firmware) {
        // Returns the live record. A nonzero frequency is what makes a tuner count as in use, so
        // without tunerB the second one stays at 0 and unused.
        CardRecord& c = Prepare(0, type);
        c.SetU8(CardRecord::kInputFrequency + 1, 0x12);
        if (tunerB) c.SetU8(CardRecord::kInputFrequencyB + 1, 0x11);
        Installed(0).identity[2] = firmware;
        // An entry holds the service id, the name and a byte that the scan table hands on. The
        // nameless entry and the long name are there to test leaving out and shortening.
        Fm().tunerA = {{0x1001, "Bayern 3", 7}, {0x1002, "", 0}, {0x1003, "Deutschlandfunk Kultur", 0}};
        Fm().tunerB = {{0x2001, "WDR 2", 0}};
        Fm().tsIdA = 0x0401;
        Fm().tsIdB = 0x0455;
        return c;
    }
};

TEST_F(TentrixEditorTest, ProgrammeRowsAndCardFunctionsFollowTheType) {
    const struct {
        int type;
        int programmes;
        bool outputEntries;
    } cases[] = {{130, 2, false}, {220, 2, false}, {131, 4, true}, {221, 8, true}, {128, 8, true}};
    // The last column tells which types are also asked for the two card-wide functions: those with
    // more than two programmes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Prepare(0, c.type);
        NextRun<Sheet>([&c](Sheet& e) {
            for (int p = 1; p <= 8; ++p) EXPECT_EQ(Service(e, p).IsVisible(), p <= c.programmes) << p;
            EXPECT_EQ(e.outputPage.Item(1954)->IsVisible(), c.programmes > 2);
            // Read and Program run once each, so the calls counted after Details divide evenly
            // into one per programme and function.
            e.Read();
            e.Program();
            EXPECT_EQ(e.GetItemText(cards::IDC_CARD_PHASE), QString());
        });
        Details(0);
        // A two-programme card must get two calls and not eight, so the loops have to follow the
        // type and not the size of the row table.
        EXPECT_EQ(CallsOf(Installed(0), 0x04).size(), size_t(c.programmes));
        EXPECT_EQ(CallsOf(Installed(0), 0x03).size(), size_t(c.programmes));
        EXPECT_EQ(CallsOf(Installed(0), 0x00).size(), c.outputEntries ? 1u : 0u);
        EXPECT_EQ(CallsOf(Installed(0), 0x01).size(), c.outputEntries ? 1u : 0u);
        EXPECT_EQ(CountCommand(CmdWriteCard), 1);
    }
}

TEST_F(TentrixEditorTest, OpeningMutesProgrammesWithoutAServiceAndStoresRows) {
    CardRecord& c = Prepare(0, 221);
    // Entry 2 is the third programme, the one programme here that has a service. A programme's row
    // takes four bytes, so its row begins at 2 * 4 = 8.
    c.SetAnsi(CardRecord::kFmProgramNames.Entry(2), "Bayern 3");
    c.SetU8(CardRecord::kFmPrograms + 8, 0x02);
    c.SetU8(CardRecord::kFmPrograms + 9, 50);
    NextRun<Sheet>([](Sheet& e) {
        // The deviation list runs from +9 dB to -9 dB in half dB steps.
        EXPECT_EQ(e.outputPage.Combo(kTentrixRows[0].deviation).GetCount(), 37);
        EXPECT_EQ(Selected(e.outputPage.Combo(kTentrixRows[0].deviation)), QStringLiteral("  0,0 dB"));
        EXPECT_EQ(Selected(Service(e, 3)), "[A] Bayern 3");   // stored, unmarked, not yet scanned
        EXPECT_FALSE(Service(e, 3).IsEnabled());
        // The stored value is 58 minus the index: 0 gives 58, 18 gives 40 and 36 gives 22. The 50
        // stored for programme 3 would be index 8, or +5 dB.
        e.outputPage.Combo(kTentrixRows[0].deviation).SetCurSel(0);
        e.outputPage.Combo(kTentrixRows[1].deviation).SetCurSel(18);
        e.outputPage.Combo(kTentrixRows[3].deviation).SetCurSel(36);
        e.outputPage.CheckButton(kTentrixRows[0].active, 0);
        e.outputPage.SetItemText(kTentrixRows[1].frequency, QStringLiteral("104,5"));
        e.OnOK();
    });
    Details(0);
    // Programme 1 is left out because its byte also carries the off bit and is checked below;
    // index 2 is left out because it has a service and must not be muted.
    for (int i : {1, 3, 4, 5, 6, 7}) EXPECT_EQ(c.U8(CardRecord::kFmPrograms + 4 * size_t(i)) & 0x01, 0x01) << i;
    EXPECT_EQ(c.U8(CardRecord::kFmPrograms + 8), 0x02);    // programme 3 has a service: as stored
    EXPECT_EQ(c.U8(CardRecord::kFmPrograms + 9), 50);
    EXPECT_EQ(c.U8(CardRecord::kAudioOptions), 58);         // +9 dB
    EXPECT_EQ(c.U8(CardRecord::kAudioOptionsB), 40);        // 0 dB
    // Programme 4 begins at 3 * 4 = 12 and its deviation is the second byte of the row, hence 13.
    // Programmes 1 and 2 have theirs in the audio option fields checked above.
    EXPECT_EQ(c.U8(CardRecord::kFmPrograms + 13), 22);      // -9 dB
    EXPECT_EQ(c.U8(CardRecord::kAudioMode), 0x81);          // off, mode bit 0
    // The first programme's mode is held twice, in kAudioMode and in its row, and both copies have
    // to agree.
    EXPECT_EQ(c.U8(CardRecord::kFmPrograms), 0x81);
    // 104,5 is 104,50 without its hundred, so 0450 with the low pair first.
    EXPECT_EQ(c.U8(CardRecord::kOutputFrequencyB), 0x50);
    EXPECT_EQ(c.U8(CardRecord::kOutputFrequencyB + 1), 0x04);
    // The copy of that frequency in programme 2's row: the row begins at 4 and the frequency at
    // its third byte, 4 + 2 = 6.
    EXPECT_EQ(c.U8(CardRecord::kFmPrograms + 6), 0x50);
    EXPECT_EQ(c.Ansi(CardRecord::kFmProgramNames.Entry(2)), "Bayern 3");
}

TEST(TentrixTunerStatusTest, DescriptionByCode) {
    const struct {
        int code;
        const char* description;
    } cases[] = {{0x00, "OK"},          {0x02, "Kein Eingangssignal!"}, {0x03, "Kein Eingangssignal!"},
                 {0x01, "Fehler TS-Tabellen!"}, {0x04, "Fehler Audiodecoder!"}, {0x08, "alt"},
                 {0x10, "Hardwarefehler!"}, {0x28, "Hardwarefehler!"}};
    for (const auto& c : cases) {
        QString code, description = QStringLiteral("alt");
        Karte_Tentrix_Sheet::FormatTunerStatus(c.code, code, description);
        // The code is written out as two hex digits in every case, even where the description
        // stays untouched.
        EXPECT_EQ(code, QString::asprintf("%.2X", c.code));
        EXPECT_EQ(description, QString::fromUtf8(c.description)) << c.code;
    }
}

TEST_F(TentrixEditorTest, ServiceErrorInfoListsTheProgrammesOfTheType) {
    for (auto [type, text] : {std::pair{221, "Service nicht vorhanden:\n\n1. Programm\n3. Programm\n"},
                              std::pair{130, "Service nicht vorhanden:\n\n1. Programm\n"}}) {
        Prepare(0, type);
        // The first two bytes are the codes of tuners A and B, the third holds A's missing
        // services as bits. 0x05 has bits 0 and 2 set, which means programmes 1 and 3.
        Installed(0).status = {0x04, 0x00, 0x05, 0x00};
        // On type 130, with two programmes, bit 2 has no programme and is left out of the list,
        // while the caption still shows the full 0x05.
        NextRun<Sheet>([](Sheet& e) {
            e.Read();
            EXPECT_TRUE(e.inputPage.Item(IDC_TX_ERROR_INFO_A)->IsVisible());
            EXPECT_FALSE(e.inputPage.Item(IDC_TX_ERROR_INFO_B)->IsVisible());
            EXPECT_EQ(e.outputPage.GetItemText(IDC_TX_STATUS_TEXT_A), "Fehler Audiodecoder!");
            EXPECT_EQ(e.inputPage.GetItemText(IDC_TX_STATUS_TEXT_B), "OK");
            // The box also opens in the timer tick, so the click alone would not yet show it.
            e.inputPage.SendNotify(IDC_TX_ERROR_INFO_A, ui::Notify::Clicked);
            e.OnTimer(TiCardRefresh);
        });
        desktop.ExpectMessageBox(QString::fromUtf8(text), QStringLiteral("Fehlerinfo (0x05)"), ui::MB_OK | ui::MB_ICONINFORMATION);
        Details(0);
    }
}

TEST_F(TentrixEditorTest, NewCableCardStartsWith6900AndQam64) {
    CardRecord& c = Prepare(0, 132);
    NextRun<Sheet>([](Sheet& e) {
        // The pairs are the rate field and the modulation list of one tuner, first A and then B.
        for (auto [rate, modulation] : {std::pair{1563, 1508}, std::pair{1565, 1509}}) {
            EXPECT_EQ(e.inputPage.GetItemText(rate), "6900");
            EXPECT_EQ(Selected(e.inputPage.Combo(modulation)), "64 QAM");
        }
        EXPECT_EQ(e.inputPage.GetItemText(1106), "Eingangskanal:");
        EXPECT_FALSE(e.inputPage.Item(1211)->IsVisible());
    });
    Details(0);
    // The defaults are shown and on closing are also in the record, although no step here stores
    // them: 6900 as 0x00 and 0x69, 64 QAM as list index 3.
    EXPECT_EQ(c.U8(CardRecord::kInputSymbolRate), 0x00);
    EXPECT_EQ(c.U8(CardRecord::kInputSymbolRate + 1), 0x69);
    EXPECT_EQ(c.U8(CardRecord::kOutputModulation), 3);
    EXPECT_EQ(c.U8(CardRecord::kInputSymbolRateB + 1), 0x69);
    EXPECT_EQ(c.U8(CardRecord::kOutputModulationB), 3);

    // An ASI card shows "ASI" that cannot be edited and stores only the names.
    CardRecord& asi = Prepare(0, 220);
    NextRun<Sheet>([](Sheet& e) {
        EXPECT_EQ(e.inputPage.GetItemText(1211), "ASI");
        EXPECT_FALSE(e.inputPage.Item(1211)->IsEnabled());
        e.inputPage.SetItemText(1689, QStringLiteral("Strom B"));
        e.OnOK();
    });
    Details(0);
    EXPECT_EQ(asi.Ansi(CardRecord::kNameB), "Strom B");
    // The word "ASI" stands in the frequency field for display and must not be turned into a
    // frequency when the page is stored.
    EXPECT_EQ(asi.U8(CardRecord::kInputFrequency + 1), 0);
}

// A cable rate of 0 would come back as the new card's 6900 kS/s and 64 QAM:
// it is refused by the range on either tuner, and the tuner keeps its rate.
TEST_F(TentrixEditorTest, CableRateOfZeroIsRefusedNotReplacedByTheDefault) {
    for (auto [rateField, word, caption] : {std::tuple{1563, CardRecord::kInputSymbolRate, "Eingang A"},
                                            std::tuple{1565, CardRecord::kInputSymbolRateB, "Eingang B"}}) {
        SCOPED_TRACE(caption);
        CardRecord& c = Prepare(0, 132);
        // A recognisable rate that is neither 0 nor 6900, so a refused entry can be told from a
        // cleared and from a replaced one.
        c.SetBcd(word, BcdWord{0x1234});
        NextRun<Sheet>([&, rateField = rateField, word = word, caption = caption](Sheet& e) {
            e.inputPage.SetItemText(rateField, QStringLiteral("0"));
            // Just one box is queued for two calls of OnOK: the first is refused, the second with
            // the lowest valid rate has to go through silently.
            desktop.ExpectMessageBox(
                QStringLiteral("Die eingegebene Eingangssymbolrate ist ungültig!\n\nGültige Eingaben: 1 bis 9999 kS/s"),
                QString::fromLatin1(caption), ui::MB_OK | ui::MB_ICONINFORMATION);
            e.OnOK();
            EXPECT_TRUE(e.IsModalRunning());
            // Checked while the dialog is still open, since a refused entry must not have reached
            // the record at that point.
            EXPECT_EQ(c.Bcd(word), BcdWord{0x1234});
            e.inputPage.SetItemText(rateField, QStringLiteral("1"));
            e.OnOK();
        });
        Details(0);
        EXPECT_EQ(c.Bcd(word), BcdWord{0x0001});
    }
}

TEST_F(TentrixEditorTest, ProgrammeOptionsStoreThePidsTypedOrRefuseThemAndStayOpen) {
    CardRecord& c = Prepare(0, 221);
    // The options dialog is opened directly and not through Details, so the globals that tell it
    // which card to edit have to be set here.
    g_currentUnit = 0;
    g_currentSlot = 0;
    // The options take five bytes per programme, so index 2 begins at 2 * 5 = 10. The RDS PID lies
    // in a second block with two bytes per programme, at 2 * 2 = 4.
    const size_t at = CardRecord::kFmProgramOptions + 10;
    struct Case {
        const char* pcr;
        bool refused;
        std::array<uint8_t, 2> stored;
    };
    // 1FFF is the highest value accepted and 2000 the first one refused; an empty field counts as
    // 0000.
    const Case cases[] = {
        {"0100", false, {0x01, 0x00}}, {"1FFF", false, {0x1F, 0xFF}}, {"", false, {0x00, 0x00}},
        {"2100", true, {}},            {"2000", true, {}},            {"FFFF", true, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pcr);
        c.SetU8(at, 0);
        // Filled with 0x0A so that bytes the dialog did not write can be recognised, also where 0
        // would be a valid result.
        for (size_t i = 1; i <= 4; ++i) c.SetU8(at + i, 0x0A);
        c.SetU16(CardRecord::kFmProgramOptions2 + 4, 0x0A0A);
        bool open = false;
        desktop.OnModal<Karte_Tentrix_Optionen>(IDD_TENTRIX_OPTIONS, [&](Karte_Tentrix_Optionen& o) {
            EXPECT_EQ(o.GetWindowText(), "Optionen des 3. Programms");
            o.CheckButton(1711, 1);
            // The ticks open the PID fields for typing.
            o.CheckItem(1713).Click();
            o.CheckItem(1714).Click();
            // The audio and RDS PIDs are valid in every case. When the middle one is refused they
            // must not be stored either, which shows that all fields are checked before the first
            // is written.
            test::SetAsTyped(o, 1712, QStringLiteral("1FFF"));   // audio
            test::SetAsTyped(o, 1716, QString::fromLatin1(k.pcr));
            test::SetAsTyped(o, 1715, QStringLiteral("0020"));   // RDS
            if (k.refused)
                desktop.ExpectMessageBox(QStringLiteral("Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"),
                                         QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
            o.OnOK();
            open = o.IsModalRunning();
            // After a refusal the typed text stays in the field, so the user can correct it.
            EXPECT_EQ(o.GetItemText(1716), QString::fromLatin1(k.pcr));
            if (open) o.EndDialog(ui::IDCANCEL);
        });
        Karte_Tentrix_Optionen o;
        // Counted from 0 here, so 2 is the third programme, as the window title confirms.
        o.m_programme = 2;
        o.DoModal();
        EXPECT_EQ(open, k.refused);
        const size_t rds = CardRecord::kFmProgramOptions2 + 4;
        const std::array<uint8_t, 6> pids{c.U8(at + 1), c.U8(at + 2), c.U8(at + 3), c.U8(at + 4), c.U8(rds), c.U8(rds + 1)};
        if (k.refused) {
            EXPECT_EQ(c.U8(at), 0x00);   // nothing of the options is stored
            EXPECT_EQ(pids, (std::array<uint8_t, 6>{0x0A, 0x0A, 0x0A, 0x0A, 0x0A, 0x0A}));
        } else {
            // The three ticks set the bits 0x01, 0x02 and 0x04, together 0x07.
            EXPECT_EQ(c.U8(at), 0x07);
            // A PID is stored with its high byte first: 1FFF as 0x1F and 0xFF, 0020 as 0x00 and
            // 0x20. This is the opposite order to the BCD words of the frequencies.
            EXPECT_EQ(pids, (std::array<uint8_t, 6>{0x1F, 0xFF, k.stored[0], k.stored[1], 0x00, 0x20}));
        }
    }
}

// Disabled PID fields (manual PIDs and RDS from a PID off) show what is
// stored; a PID above 1FFF there stays stored and is never refused.
TEST_F(TentrixEditorTest, DisabledProgrammePidsAboveTheRangeStay) {
    CardRecord& c = Prepare(0, 221);
    g_currentUnit = 0;
    g_currentSlot = 0;
    const size_t at = CardRecord::kFmProgramOptions + 10;
    const size_t rds = CardRecord::kFmProgramOptions2 + 4;
    c.SetU8(at, 0);
    // Writes 0x2100 as both the audio PID (offsets 1 and 2) and the one behind it (offsets 3 and
    // 4); typed into an open field this value would be refused.
    for (size_t i : {size_t(1), size_t(3)}) {
        c.SetU8(at + i, 0x21);
        c.SetU8(at + i + 1, 0x00);
    }
    c.SetU8(rds, 0xFF);
    c.SetU8(rds + 1, 0xFF);
    // Starts as true so that a dialog that never opens fails the check below.
    bool open = true;
    desktop.OnModal<Karte_Tentrix_Optionen>(IDD_TENTRIX_OPTIONS, [&](Karte_Tentrix_Optionen& o) {
        for (int id : {1712, 1715, 1716}) EXPECT_FALSE(o.Item(id)->IsEnabled()) << id;
        o.OnOK();
        open = o.IsModalRunning();
        if (open) o.EndDialog(ui::IDCANCEL);
    });
    Karte_Tentrix_Optionen o;
    o.m_programme = 2;
    o.DoModal();
    EXPECT_FALSE(open);
    // No box may appear at all, because the user could not correct a field that is disabled.
    EXPECT_TRUE(desktop.Boxes().empty());
    const std::array<uint8_t, 6> pids{c.U8(at + 1), c.U8(at + 2), c.U8(at + 3), c.U8(at + 4), c.U8(rds), c.U8(rds + 1)};
    EXPECT_EQ(pids, (std::array<uint8_t, 6>{0x21, 0x00, 0x21, 0x00, 0xFF, 0xFF}));
}

TEST_F(TentrixEditorTest, RdsOpensOnlyForProgrammesWithRdsOn) {
    CardRecord& c = Prepare(0, 221);
    // Five option bytes per programme put programme 2 at offset 5; programme 1 keeps RDS off and
    // so gets the message box.
    c.SetU8(CardRecord::kFmProgramOptions + 5, 0x01);   // programme 2: RDS on
    std::vector<int> opened;
    cards::SetRdsInformationHook([&opened](ui::Window*, const cards::RdsDialogRequest& rq) {
        opened.push_back(rq.programme);
        return ui::IDOK;
    });
    NextRun<Sheet>([](Sheet& e) {
        e.outputPage.SendNotify(kTentrixRows[0].rds, ui::Notify::Clicked);
        e.outputPage.SendNotify(kTentrixRows[1].rds, ui::Notify::Clicked);
    });
    desktop.ExpectMessageBox(QStringLiteral("Der Datendienst RDS ist deaktiviert!\n(siehe Dialog Optionen)"),
                             QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
    Details(0);
    // The request counts programmes from 0, so 1 is the second programme and the first one opened
    // nothing.
    EXPECT_EQ(opened, std::vector<int>{1});
}

TEST_F(TentrixEditorTest, ScanListsBothTunersAndSendsTheChoiceByFirmware) {
    const struct {
        uint8_t firmware;
        int entrySub;
        // The newer firmware takes the programme with 0x80 added for tuner B, the service id and
        // the transport stream id, so 2 on B becomes 0x82. The older one takes programme and
        // service id, with the tuner in a last byte of 0x00 or 0x80.
        sim::Bytes choiceA, choiceB;
    } cases[] = {
        {0x29, 0x11, {1, 0x10, 0x01, 0x04, 0x01}, {2 | 0x80, 0x20, 0x01, 0x04, 0x55}},
        {0x28, 0x08, {1, 0x10, 0x01, 0x00}, {2, 0x20, 0x01, 0x80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firmware);
        CardRecord& r = Tuned(221, true, c.firmware);
        r.SetU16(CardRecord::kFmRdsType, 0x0003);
        NextRun<Sheet>([](Sheet& e) {
            Scan(e);
            // Both tuners share one list and the prefix tells them apart. The nameless service is
            // missing and the long name is cut to 14 characters.
            EXPECT_EQ(Entries(Service(e, 1)), (QStringList{"[A] Bayern 3", "[A] Deutschlandfun", "[B] WDR 2"}));
            EXPECT_TRUE(Service(e, 1).IsEnabled());
            // The table keeps the nameless service as well, three from A and one from B, so a list
            // index is not an index into the table.
            EXPECT_EQ(e.ScanTable().size(), 4u);
            EXPECT_EQ(e.ScanTable()[0].scanByte, 7);
            Choose(e, 1, QStringLiteral("[A] Bayern 3"));
            Choose(e, 2, QStringLiteral("[B] WDR 2"));
        });
        Details(0);
        EXPECT_EQ(CallsOf(Installed(0), c.entrySub).size(), c.firmware > 0x28 ? 3u : 4u);
        EXPECT_EQ(Fm().choices, (std::vector<sim::Bytes>{c.choiceA, c.choiceB}));
        EXPECT_EQ(r.U16(CardRecord::kTsId), 0x0401);
        EXPECT_EQ(r.U16(CardRecord::kTsIdB), 0x0455);
        // Programme 1 took Bayern 3 with id 0x1001. In the second block, with two bytes per
        // programme, offset 2 holds the stream id 0x0455 of programme 2.
        EXPECT_EQ(r.U16(CardRecord::kFmServiceIds), 0x1001);
        EXPECT_EQ(r.U16(CardRecord::kFmServiceIds2 + 2), 0x0455);
        EXPECT_EQ(r.Ansi(CardRecord::kFmProgramNames.Entry(1)), "WDR 2");
        EXPECT_EQ(r.Ansi(CardRecord::kFmRdsTexts.Entry(0)), "Bayern 3");
        // Starting from 0x0003, programme 1's bit goes and programme 2's bit 1 stays.
        EXPECT_EQ(r.U16(CardRecord::kFmRdsType), 0x0002);   // bit 0 cleared by the choice
    }
}

TEST_F(TentrixEditorTest, ChoiceWritesEightCharactersOfRdsText) {
    CardRecord& r = Tuned(221, false, 0x29);
    NextRun<Sheet>([](Sheet& e) {
        Scan(e);
        Choose(e, 3, QStringLiteral("[A] Deutschlandfun"));
        e.OnOK();
    });
    Details(0);
    // The choice writes two texts from one service: eight characters for RDS, the most a
    // programme-service name holds, and the 14 of the list for the programme name.
    EXPECT_EQ(r.Ansi(CardRecord::kFmRdsTexts.Entry(2)), "Deutschl");
    EXPECT_EQ(r.Ansi(CardRecord::kFmProgramNames.Entry(2)), "Deutschlandfun");
    EXPECT_EQ(r.U8(CardRecord::kFmPrograms + 8) & 0x04, 0);
}

TEST_F(TentrixEditorTest, OnlyTunerAInUseEndsThePollWhenItReports) {
    Tuned(131, false, 0x29);
    // Two empty polls mean that the third one succeeds. Waiting for the unused tuner B would let
    // the poll run on.
    Fm().pollsBeforeFound = 2;
    NextRun<Sheet>([](Sheet& e) {
        Scan(e);
        EXPECT_EQ(g_rawStatus, 0);
        EXPECT_EQ(Service(e, 4).GetCount(), 3);
        EXPECT_FALSE(Service(e, 5).IsVisible());
    });
    Details(0);
    EXPECT_EQ(CallsOf(Installed(0), 0x06).size(), 4u);   // three polls and the count read
}

TEST_F(TentrixEditorTest, ScanFailuresEndWithTheirMessages) {
    // Both tuners in use, both without signal: nothing is sent.
    Tuned(221, true, 0x29);
    Installed(0).status = {0x02, 0x02, 0, 0};
    NextRun<Sheet>([](Sheet& e) { Scan(e); });
    desktop.ExpectMessageBox(QStringLiteral("Die Kanalsuche wird abgebrochen!"), QStringLiteral("Kein Eingangssignal!"),
                             ui::MB_OK | ui::MB_ICONWARNING);
    Details(0);
    // With no signal on either tuner the scan must stop before the command that starts it on the
    // card.
    EXPECT_TRUE(CallsOf(Installed(0), 0x10).empty());

    // Nothing found within 26 polls.
    Tuned(221, true, 0x29);
    Fm().nothingFound = true;
    NextRun<Sheet>([](Sheet& e) {
        Scan(e);
        EXPECT_EQ(g_rawStatus, 0);
        EXPECT_FALSE(Service(e, 1).IsEnabled());
    });
    desktop.ExpectMessageBox(QStringLiteral("Es konnten keine Programminhalte gefunden werden!"),
                             QStringLiteral("Fehler bei der Kanalsuche!"), ui::MB_OK | ui::MB_ICONWARNING);
    Details(0);
    // All 26 polls came back empty, and no further read of the count follows them.
    EXPECT_EQ(CallsOf(Installed(0), 0x06).size(), 26u);
}

// After a scan a programme without a service stays without one. A later
// scan whose listing fails part-way empties the table and the combos that
// point into it: each programme shows its stored service again, and no
// choice sends a service of the new, partial list.
TEST_F(TentrixEditorTest, AFailedListingEmptiesTheServiceLists) {
    CardRecord& r = Tuned(221, false, 0x29);
    r.SetAnsi(CardRecord::kFmProgramNames.Entry(0), "Bayern 3");
    r.SetU16(CardRecord::kFmServiceIds, 0x1001);
    int entryReads = 0;
    // Runs on each request the unit gets and counts just the entry reads, the size check coming
    // first so that short requests are not read past their end. At the fifth read the card falls
    // silent in the middle of the listing.
    unit.onRequest = [&](const sim::Request& rq) {
        // The second entry of the second listing (three are read by the first).
        if (rq.command == 0xE7 && rq.data.size() > 2 && rq.data[2] == 0x11 && ++entryReads == 3 + 2)
            Installed(0).notAnswering = true;
    };
    NextRun<Sheet>([&](Sheet& e) {
        Scan(e);
        EXPECT_EQ(Selected(Service(e, 1)), "[A] Bayern 3");
        EXPECT_EQ(Service(e, 2).GetCurSel(), ui::CB_ERR);   // not the first listed service
        EXPECT_EQ(Service(e, 2).GetCount(), 3);

        // The second listing puts a new service first, so a combo that still pointed into the old
        // table would now stand for a different service.
        Fm().tunerA = {{0x3001, "Antenne", 0}, {0x1001, "Bayern 3", 0}};
        Scan(e);
        // The card answers again from here on, so the missing choices below are the editor's doing
        // and not the result of a dead card.
        Installed(0).notAnswering = false;
        EXPECT_TRUE(e.ScanTable().empty());
        EXPECT_EQ(Entries(Service(e, 1)), QStringList{"[A] Bayern 3"});
        EXPECT_EQ(Selected(Service(e, 1)), "[A] Bayern 3");
        EXPECT_FALSE(Service(e, 1).IsEnabled());
        EXPECT_EQ(Service(e, 2).GetCount(), 0);
        // The one entry left is the stored name without a scanned service behind it; picking it
        // must not send anything.
        Service(e, 1).SelectByUser(0);
        e.OnTimer(TiCardRefresh);
        EXPECT_TRUE(Fm().choices.empty());
        e.OnOK();
    });
    Details(0);
    // The hook refers to the local counter, so it is removed before the test returns.
    unit.onRequest = nullptr;
    EXPECT_EQ(r.Ansi(CardRecord::kFmProgramNames.Entry(0)), "Bayern 3");
    EXPECT_EQ(r.Ansi(CardRecord::kFmProgramNames.Entry(1)), "");   // left unset
    EXPECT_EQ(r.U16(CardRecord::kFmServiceIds), 0x1001);
}

TEST_F(TentrixEditorTest, StoredServiceNotFoundIsMarkedAndNeverSent) {
    CardRecord& r = Tuned(221, false, 0x29);
    r.SetAnsi(CardRecord::kFmProgramNames.Entry(0), "Alter Sender");
    // None of the services set up by Tuned has this id, so the scan cannot find the stored
    // service.
    r.SetU16(CardRecord::kFmServiceIds, 0x7777);
    NextRun<Sheet>([&](Sheet& e) {
        Scan(e);
        ui::ComboBox& c = Service(e, 1);
        EXPECT_EQ(Selected(c), "! [A] Alter Sender");
        Choose(e, 1, QStringLiteral("[A] Bayern 3"));
        Choose(e, 1, QStringLiteral("! [A] Alter Sender"));
        // Two choices were made but one was sent: the marked entry has no scanned service behind
        // it. Choosing it still makes it the programme's service again in the record.
        EXPECT_EQ(Fm().choices.size(), 1u);
        e.OnOK();
    });
    desktop.ExpectMessageBox(kMissing, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
    Details(0);
    EXPECT_EQ(r.Ansi(CardRecord::kFmProgramNames.Entry(0)), "Alter Sender");   // the marker is not stored

    // Reopened: the stored service of a programme whose service was sent shows unmarked.
    NextRun<Sheet>([](Sheet& e) {
        // The list holds the stored service alone, since the scan table of the earlier run is gone
        // with its dialog.
        EXPECT_EQ(Entries(Service(e, 1)), QStringList{"[A] Alter Sender"});
        Service(e, 1).SelectByUser(0);
        e.OnTimer(TiCardRefresh);   // stands for nothing the card found: not sent
    });
    Details(0);
    EXPECT_EQ(Fm().choices.size(), 1u);
}

// Once the programme holds a service the scan found, the marked entry of the
// service it held before leaves its list when the page is shown again.
TEST_F(TentrixEditorTest, TheMarkedEntryLeavesOnceAFoundServiceIsStored) {
    CardRecord& r = Tuned(221, false, 0x29);
    r.SetAnsi(CardRecord::kFmProgramNames.Entry(0), "Alter Sender");
    r.SetU16(CardRecord::kFmServiceIds, 0x7777);
    NextRun<Sheet>([&](Sheet& e) {
        Scan(e);
        EXPECT_EQ(Selected(Service(e, 1)), "! [A] Alter Sender");
        Choose(e, 1, QStringLiteral("[A] Bayern 3"));
        e.Program();   // shows the pages again from the stored record
        EXPECT_EQ(r.Ansi(CardRecord::kFmProgramNames.Entry(0)), "Bayern 3");
        EXPECT_EQ(Selected(Service(e, 1)), "[A] Bayern 3");
        EXPECT_FALSE(Entries(Service(e, 1)).contains(QStringLiteral("! [A] Alter Sender")));
    });
    // Whether the notice about missing services comes up is not the point here, so it is allowed
    // and not demanded.
    desktop.AllowMessageBox(kMissing, ui::IDOK);
    Details(0);
}

TEST_F(TentrixEditorTest, ReplacementsFoundDuringTheDeviceCheckCloseTheEditor) {
    Prepare(0, 221);
    unit.onRequest = [](const sim::Request& rq) {
        // Sets the count from inside a request, so the replacement turns up while Read is already
        // under way and not before the editor opens.
        if (rq.command == 0x40) g_replacementsPending = 1;
    };
    NextRun<Sheet>([](Sheet& e) {
        e.Read();
        EXPECT_FALSE(e.IsModalRunning());
    });
    desktop.ExpectMessageBox(QStringLiteral("Der Detaildialog wurden geschlossen da zuerst die"), QString(),
                             ui::MB_OK | ui::MB_ICONINFORMATION);
    Details(0);
    // Closing has to stop Read before it fetches the card, or data would arrive for an editor that
    // is gone.
    EXPECT_EQ(CountCommand(CmdReadCard), 0);
    unit.onRequest = nullptr;
}

TEST_F(TentrixEditorTest, SpareCardTitleAndTransferOnClose) {
    for (auto [partnerUnit, title] : {std::pair{1, "1. Einsteckkarte -> Aktivierte Ersatzkarte für #4 in Adr.2!"},
                                      std::pair{25, "1. Einsteckkarte -> Aktivierte Ersatzkarte für #4 in Adr.0!"}}) {
        CardRecord& spare = Prepare(0, 221);
        spare.SetAnsi(CardRecord::kName, "Ersatz");
        g_replacementsPending = 1;
        UnitStatusRecord& st = g_unitStatus[0];
        st.SetU8(UnitStatusRecord::kSparePending, 1);
        // The stored unit counts from 0 and the title from 1, so 1 appears as address 2 and slot 3
        // as #4. The value 25 appears as address 0, and no transfer is offered for it.
        st.SetU8(UnitStatusRecord::kPartnerUnit, static_cast<uint8_t>(partnerUnit));
        st.SetU8(UnitStatusRecord::kPartnerSlot, 3);
        // Plans the failed card as the same type, so that the spare's parameters have a record to
        // go to.
        Plan(1, 3, 221);
        NextRun<Sheet>([title = title](Sheet& e) {
            EXPECT_EQ(e.GetWindowText(), QString::fromUtf8(title));
            e.OnOK();
        });
        if (partnerUnit == 1)
            desktop.ExpectMessageBox(QStringLiteral("Parameter in die ausgefallene Karte übernehmen?"), ui::IDYES);
        Details(0);
        if (partnerUnit == 1) {
            EXPECT_EQ(Card(1, 3).Ansi(CardRecord::kName), "Ersatz");
            // Besides the parameters, the transfer has to leave bit 0x10 set in the record of the
            // failed card.
            EXPECT_EQ(Card(1, 3).U8(CardRecord::kFlags) & 0x10, 0x10);
        }
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        // The count is global; resetting it lets the next pass prepare its card without a pending
        // replacement.
        g_replacementsPending = 0;
    }
}

TEST_F(TentrixEditorTest, ProgrammingAnotherInstalledTypeWritesNothing) {
    // Planned as 221 with a 131 in the slot. The two have different numbers of programmes, so
    // writing would send rows that the card does not have.
    Prepare(0, 221, 131);
    NextRun<Sheet>([](Sheet& e) { e.Program(); });
    desktop.ExpectMessageBox(QStringLiteral("Der ausgewählte Kartentyp entspricht nicht dem installierten Kartentyp!"),
                             QStringLiteral("1. Einsteckkarte"), ui::MB_OK | ui::MB_ICONWARNING);
    Details(0);
    // Besides the record, no function call may go out either, so the type has to be checked before
    // the first step of programming.
    EXPECT_TRUE(Installed(0).functionCalls.empty());
    EXPECT_EQ(CountCommand(CmdWriteCard), 0);
}

TEST_F(TentrixEditorTest, EditedRecordSurvivesSaveAndLoadByteForByte) {
    CardRecord& c = Prepare(0, 221);
    NextRun<Sheet>([](Sheet& e) {
        e.inputPage.SetItemText(1211, QStringLiteral("1180"));
        e.inputPage.SetItemText(1216, QStringLiteral("22,000"));
        e.inputPage.Combo(1217).SetCurSel(2);
        e.outputPage.SetItemText(kTentrixRows[4].frequency, QStringLiteral("91,30"));
        e.outputPage.Combo(kTentrixRows[4].audioMode).SetCurSel(1);   // an unnamed programme keeps bit 0 set
        e.OnOK();
    });
    Details(0);
    // Tuner B's code rate lies 802 bytes behind tuner A's. Index 2 of the list is 2/3, after
    // "auto" and 1/2, and its digits give 0x23.
    EXPECT_EQ(c.U8(CardRecord::kInputMode + 802), 0x23);   // tuner B code rate 2/3
    const CardRecord saved = c;
    ASSERT_NO_FATAL_FAILURE(test::SaveAndReopenProject(dir.FilePath(QStringLiteral("FM.m16"))));
    EXPECT_EQ(std::memcmp(saved.Bytes(), Card(0, 0).Bytes(), sizeof(CardRecord)), 0);
    // Opening and confirming again must not change a byte, which would show up as rounding or as
    // defaults filled in on loading.
    NextRun<Sheet>([](Sheet& e) { e.OnOK(); });
    Details(0);
    EXPECT_EQ(std::memcmp(saved.Bytes(), Card(0, 0).Bytes(), sizeof(CardRecord)), 0);
}

// The Viterbi rate each tuner of a DVB-S card stores is the one it shows:
// "auto" (0x00) included, through OK, a save and the next opening.
TEST_F(TentrixEditorTest, StoredCodeRatesAreShownAndStoredAsTheyAre) {
    const struct {
        uint8_t a, b;
        const char* shownA;
        const char* shownB;
    } rates[] = {{0x00, 0x56, "auto", "5/6"}, {0x78, 0x00, "7/8", "auto"}, {0x00, 0x00, "auto", "auto"}};
    for (int type : {130, 131, 221}) {
        for (const auto& r : rates) {
            SCOPED_TRACE(std::to_string(type) + " " + r.shownA + " " + r.shownB);
            CardRecord& c = Prepare(0, type);
            c.SetU8(CardRecord::kInputMode, r.a);
            c.SetU8(CardRecord::kInputModeB, r.b);
            // Opens the editor, checks both lists and confirms, so that every check also stores
            // once more. It runs before and after the save.
            const auto shows = [&] {
                NextRun<Sheet>([&](Sheet& e) {
                    EXPECT_EQ(Selected(e.inputPage.Combo(1215)), QString::fromLatin1(r.shownA));
                    EXPECT_EQ(Selected(e.inputPage.Combo(1217)), QString::fromLatin1(r.shownB));
                    e.OnOK();
                });
                Details(0);
                // Fetches the record anew and does not use c, because the second call comes after
                // the project has been loaded again.
                EXPECT_EQ(Card(0, 0).U8(CardRecord::kInputMode), r.a);
                EXPECT_EQ(Card(0, 0).U8(CardRecord::kInputModeB), r.b);
            };
            shows();
            ASSERT_NO_FATAL_FAILURE(test::SaveAndReopenProject(dir.FilePath(QStringLiteral("FM.m16"))));
            shows();
        }
    }
}

}  // namespace
