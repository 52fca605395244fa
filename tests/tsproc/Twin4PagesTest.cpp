// The barker page of type 117 and the MTP filter page: limits, prompts,
// warnings, programming, the FIFO measurement and the printed report.
#include <QPrinter>

#include "harness/TypeText.h"
#include "Twin4TestSupport.h"
#include "cards/receivers/CatOptionControls.h"
#include "cards/tsproc/MtpLists.h"
#include "shell/RecordingPainter.h"

namespace {

using namespace twin4test;
using cards::IDC_OPT_CAT_CHECK;

// Drives the barker page and the MTP filter page of the card editor against a simulated head end.
// A test puts card records in place with Install or Plan, opens the editor through Run, and works
// the page inside the lambda by clicks or direct calls. Answers to prompts are queued with Type
// and message boxes are announced on desktop before the action that brings them up. Results are
// then read from three places: the controls, the words of the CardRecord, and the number of
// requests the head end received.
class Twin4PagesTest : public Twin4Test {};

TEST_F(Twin4PagesTest, BarkerListsAddDeleteAndLimits) {
    CardRecord& c = Install(0, 117);
    // Nine of the ten places are filled. An entry is a 16-bit word with bit 15 as the in-use mark,
    // so 0x8100 is PID 0x0100, and the free tenth place lies at byte offset 2 * 9 = 18.
    for (int k = 0; k < 9; ++k) c.SetU16(CardRecord::kParamWords + 2 * size_t(k), uint16_t(0x8100 + k));
    Run(0, [&](Sheet& e) {
        Karte_D_Twin4_Page_Opt& p = e.barker;
        EXPECT_EQ(p.Combo(IDC_BK_PASS_LIST).GetLBText(0), QStringLiteral("keine"));
        // A PID beyond 0x1FFF would reach the in-use bit.
        Type(QStringLiteral("2000"));
        // The box has to be announced before the click, because the click runs the prompt and the
        // range check to their end. 0x2000 is the first value past the 13 bits of a PID.
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"));
        p.ButtonItem(IDC_BK_DROP_ADD).Click();
        Type(QStringLiteral("1fff"));
        p.ButtonItem(IDC_BK_DROP_ADD).Click();
        // 0x1FFF with the mark 0x8000 gives 0x9FFF. The barker page writes the record on the click
        // itself, with no separate store.
        EXPECT_EQ(c.U16(CardRecord::kParamWords + 18), 0x9FFF);
        // No answer is queued for this click: a full list is reported instead of asking for a PID.
        desktop.ExpectMessageBox(QStringLiteral("Max. 10 PIDs möglich!"), QStringLiteral("Information"),
                                 ui::MB_OK | ui::MB_ICONINFORMATION);
        p.ButtonItem(IDC_BK_DROP_ADD).Click();
        // The first entry of an empty list; the prompt refuses letters beyond F.
        Type(QStringLiteral("01XYZ05"));
        p.ButtonItem(IDC_BK_PASS_ADD).Click();
        // X, Y and Z are dropped, which leaves 0105, stored with the mark as 0x8105 in the first
        // word of the pass list.
        EXPECT_EQ(c.U16(CardRecord::kParamWordsB), 0x8105);
        p.Combo(IDC_BK_DROP_LIST).SetCurSel(0);
        p.ButtonItem(IDC_BK_DROP_DELETE).Click();
        // Deleting entry 0 moves the later ones up by one, so 0x8101 becomes the first and the
        // tenth word falls back to 0, the value of a free place.
        EXPECT_EQ(c.U16(CardRecord::kParamWords), 0x8101);
        EXPECT_EQ(c.U16(CardRecord::kParamWords + 18), 0);
        // The prompt takes four hex digits: a fifth key is not taken, so the
        // PID added is the one typed, never the low 16 bits of a longer one.
        Type(QStringLiteral("10010"));
        p.ButtonItem(IDC_BK_DROP_ADD).Click();
        // "10010" ends as 1001, stored as 0x9001. Cutting the whole number to 16 bits would have
        // given 0x0010, also a valid PID, so the range check could not have told the difference.
        EXPECT_EQ(c.U16(CardRecord::kParamWords + 18), 0x9001);
        Type(QStringLiteral("11FFF"));
        p.ButtonItem(IDC_BK_PASS_ADD).Click();
        EXPECT_EQ(c.U16(CardRecord::kParamWordsB + 2), 0x91FF);
        Type(QStringLiteral("FFFF"));
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"));
        p.ButtonItem(IDC_BK_PASS_ADD).Click();
        // The refused FFFF leaves the third place free; the two PIDs added before it stay.
        EXPECT_EQ(c.U16(CardRecord::kParamWordsB + 4), 0);
    });
}

TEST_F(Twin4PagesTest, BarkerSetFiltersWarnsAboutUndroppedPassPids) {
    CardRecord& c = Install(0, 117);
    // Drop holds PID 0x0100 and pass holds 0x0200, so the passed PID is missing from the drop list
    // and the warning is due.
    c.SetU16(CardRecord::kParamWords, 0x8100);
    c.SetU16(CardRecord::kParamWordsB, 0x8200);
    Run(0, [&](Sheet& e) {
        desktop.ExpectMessageBox(QStringLiteral("Nicht alle Pass-Filter werden gedroppt!\n\nFortfahren?"),
                                 QStringLiteral("PID-Filter Warnung!"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
        e.barker.SetFilters();
        // "No" at the warning ends SetFilters before any filter request goes out.
        EXPECT_EQ(Count(0, 0x13), 0);
        // PID 0x0200 is now dropped as well as passed. The record is changed directly and not
        // through the page, so Fill has to bring the page up to date before the second attempt.
        c.SetU16(CardRecord::kParamWords + 2, 0x8200);
        e.barker.Fill();
        desktop.ExpectMessageBox(QStringLiteral("PID-Filter erfolgreich programmiert!"));
        e.barker.SetFilters();
        // The count runs on from the first attempt, which left it at 0, so both requests belong to
        // this call.
        EXPECT_EQ(Count(0, 0x13), 2);
    });
}

TEST_F(Twin4PagesTest, BarkerFiltersCopiedIntoEveryOtherCardOfTheType) {
    CardRecord& c = Install(0, 117);
    c.SetU16(CardRecord::kParamWords, 0x8100);
    c.SetU16(CardRecord::kParamWordsB, 0x8200);
    // One card of the same type sits in another unit, one of a different type in the same unit:
    // the copy must go by type, across units.
    CardRecord& same = Plan(1, 5, 117);
    CardRecord& other = Plan(0, 3, 118);
    Run(0, [&](Sheet& e) {
        desktop.ExpectMessageBox(QString(), QStringLiteral("PID-Filter!"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
        e.barker.ButtonItem(IDC_BK_COPY_ALL).Click();
    });
    EXPECT_EQ(same.U16(CardRecord::kParamWords), 0x8100);
    EXPECT_EQ(same.U16(CardRecord::kParamWordsB), 0x8200);
    EXPECT_EQ(other.U16(CardRecord::kParamWords), 0);
    // Copying changes the planned records and sends nothing to the cards.
    EXPECT_TRUE(headEnd.requests.empty());
}

TEST_F(Twin4PagesTest, BarkerFifoMeasurement) {
    Install(0, 117);
    // Maximum 376 bytes, 5 lost packets, current 187 bytes.
    State(0).answers[{0x48, -1}] = {0, 1, 0x78, 0, 0, 5, 0, 0, 0xBB};
    Run(0, [&](Sheet& e) {
        e.Sheet().SetActivePage(2);
        e.barker.ToggleMeasurement();
        // The answer is read as three numbers of three bytes, high byte first: 00 01 78 is 376, 00
        // 00 05 is 5 and 00 00 BB is 187. The lost packets appear as they are, while the two byte
        // counts are converted, 376 to 1 and 187 to 0.
        EXPECT_EQ(e.barker.GetItemText(IDC_BK_FIFO_MAX), QStringLiteral("1"));
        EXPECT_EQ(e.barker.GetItemText(IDC_BK_FIFO_LOST), QStringLiteral("5"));
        EXPECT_EQ(e.barker.GetItemText(IDC_BK_FIFO_NOW), QStringLiteral("0"));
        EXPECT_EQ(e.barker.GetItemText(IDC_BK_MEASURE), QStringLiteral("Messung stoppen!"));
        e.barker.OnTimer(TiPeriodicRead);
        // Starting the measurement has already sent the first request; the timer call, made by
        // hand so that the test need not wait, adds the second.
        EXPECT_EQ(Count(0, 0x48), 2);
        // Leaving the page stops it.
        e.Sheet().SetActivePage(0);
        EXPECT_FALSE(e.barker.Measuring());
        EXPECT_EQ(e.barker.GetItemText(IDC_BK_MEASURE), QStringLiteral("Messung starten"));
    });
}

TEST_F(Twin4PagesTest, MtpListLimitsAndRemapping) {
    CardRecord& c = Install(0, 244);
    std::vector<uint16_t> ids;
    for (int k = 0; k < 64; ++k) ids.push_back(uint16_t(k + 1));
    mtp::SetValues(c, mtp::kSidDrop, ids);
    // A single CA id, so that one deletion empties the list.
    mtp::SetValues(c, mtp::kCaIds, {0x0B00});
    Run(0, [&](Sheet& e) {
        Karte_D_Twin4_Page_Tree& p = e.mtp;
        desktop.ExpectMessageBox(QStringLiteral("Max. 64 IDs möglich!"), QStringLiteral("Information"),
                                 ui::MB_OK | ui::MB_ICONINFORMATION);
        p.ButtonItem(IDC_MTP_SID_ADD).Click();
        EXPECT_FALSE(p.changed);
        // A remapping adds its PID to an empty pass list; letters beyond F are refused.
        Type(QStringLiteral("01QQ00"));
        Type(QStringLiteral("0200"));
        // The click asks twice, first for the PID to be remapped and then for its new value, which
        // is why two answers are queued.
        p.ButtonItem(IDC_MTP_REMAP_ADD).Click();
        EXPECT_EQ(p.Combo(IDC_MTP_PASS_LIST).GetLBText(0), QStringLiteral("0100"));
        EXPECT_EQ(p.Combo(IDC_MTP_REMAP_LIST).GetLBText(0), QStringLiteral("0100 ==> 0200"));
        EXPECT_TRUE(p.changed);
        // The last CA id deleted shows "alle".
        p.ButtonItem(IDC_MTP_CA_DELETE).Click();
        EXPECT_EQ(p.Combo(IDC_MTP_CA_LIST).GetLBText(0), QStringLiteral("alle"));
        // What is selected now is the placeholder "alle". Deleting it must leave it standing, and
        // it must not reach the record as an id.
        p.ButtonItem(IDC_MTP_CA_DELETE).Click();
        EXPECT_EQ(p.Combo(IDC_MTP_CA_LIST).GetCount(), 1);
        // Unlike the barker page, this page keeps its lists to itself until StoreLists writes them
        // to the record. A remapping takes two neighbouring words, the old PID and then the new
        // one.
        p.StoreLists();
        EXPECT_EQ(mtp::Count(c, mtp::kCaIds), 0);
        EXPECT_EQ(mtp::Values(c, mtp::kRemap), (std::vector<uint16_t>{0x0100, 0x0200}));
        // Seven more pairs, 0301 to 0307, join the one already there and reach the limit of eight
        // without a message.
        for (int k = 1; k < 8; ++k) {
            Type(QString::number(0x300 + k, 16));
            Type(QStringLiteral("0400"));
            p.ButtonItem(IDC_MTP_REMAP_ADD).Click();
        }
        desktop.ExpectMessageBox(QStringLiteral("Max. 8 PID-Remappings möglich!"));
        p.ButtonItem(IDC_MTP_REMAP_ADD).Click();
    });
}

TEST_F(Twin4PagesTest, MtpPidsAbove1FFFAndCatIdsBeyondSixteenBitsAreRefused) {
    const QString kInvalidPid = QStringLiteral("Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF");
    CardRecord& c = Install(0, 244);
    Run(0, [&](Sheet& e) {
        Karte_D_Twin4_Page_Tree& p = e.mtp;
        // The list words keep bit 15 as a mark: "8010" would go out as a mark on 0010.
        for (int list : {IDC_MTP_DROP_ADD, IDC_MTP_PASS_ADD}) {
            // One value with the mark bit set, the first one past 1FFF, and the largest that four
            // digits can hold.
            for (const char* text : {"8010", "2000", "FFFF"}) {
                Type(QString::fromLatin1(text));
                desktop.ExpectMessageBox(kInvalidPid, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
                p.ButtonItem(list).Click();
            }
        }
        // The first PID is valid and the second is not. The remapping has to fail as a whole, so
        // 0100 must not be left behind in the pass list.
        Type(QStringLiteral("0100"));
        Type(QStringLiteral("8010"));
        desktop.ExpectMessageBox(kInvalidPid, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        p.ButtonItem(IDC_MTP_REMAP_ADD).Click();
        for (int list : {IDC_MTP_DROP_LIST, IDC_MTP_PASS_LIST, IDC_MTP_REMAP_LIST})
            EXPECT_EQ(p.Combo(list).GetLBText(0), QStringLiteral("keine")) << list;
        EXPECT_FALSE(p.changed);
        // Service and CA ids stay 16-bit words, read by the prompts' rule.
        Type(QStringLiteral("8010"));
        p.ButtonItem(IDC_MTP_SID_ADD).Click();
        Type(QStringLiteral("1FFF"));
        p.ButtonItem(IDC_MTP_DROP_ADD).Click();
        EXPECT_EQ(p.Combo(IDC_MTP_SID_LIST).GetLBText(0), QStringLiteral("8010"));
        EXPECT_EQ(p.Combo(IDC_MTP_DROP_LIST).GetLBText(0), QStringLiteral("1FFF"));

        // Unticked, the CAT ids are disabled: a text their reader refuses is never refused and keeps the stored id.
        ASSERT_FALSE(p.Item(cards::IDC_OPT_OPERATOR_ID)->IsEnabled());
        c.SetU16(CardRecord::kLockOnId, 0x1234);
        p.SetItemText(cards::IDC_OPT_OPERATOR_ID, QString());
        EXPECT_TRUE(p.StoreLists());
        EXPECT_EQ(c.U16(CardRecord::kLockOnId), 0x1234);
        // The successful store above also wrote the service id and the drop PID. Both lists are
        // emptied in the record again, or the check after the refused store could not show that
        // nothing was written.
        mtp::SetValues(c, mtp::kSidDrop, {});
        mtp::SetValues(c, mtp::kPidDrop, {});

        // A CAT id beyond 16 bits stores nothing of the page.
        p.CheckButton(cards::IDC_OPT_CAT_CHECK, 1);
        // The click is sent separately after the tick is set, so that the page reacts as it would
        // to the user and the id field takes part in the store.
        p.SendNotify(cards::IDC_OPT_CAT_CHECK, ui::Notify::Clicked);
        test::SetAsTyped(p, cards::IDC_OPT_OPERATOR_ID, QStringLiteral("12345"));
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene ID ist ungültig!\n\nGültige Eingaben: 0000 bis FFFF"),
                                 QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        EXPECT_FALSE(p.StoreLists());
        EXPECT_EQ(mtp::Count(c, mtp::kSidDrop), 0);
        p.SetItemText(cards::IDC_OPT_OPERATOR_ID, QStringLiteral("BEEF"));
        // The page still holds its lists after the refusal, so correcting the id is enough to
        // store everything.
        EXPECT_TRUE(p.StoreLists());
        EXPECT_EQ(c.U16(CardRecord::kLockOnId), 0xBEEF);
        EXPECT_EQ(mtp::Values(c, mtp::kSidDrop), std::vector<uint16_t>{0x8010});
        EXPECT_EQ(mtp::Values(c, mtp::kPidDrop), std::vector<uint16_t>{0x1FFF});
    });
}

TEST_F(Twin4PagesTest, OpIdProcessingOffClearsTheCatBit) {
    CardRecord& c = Install(0, 118);
    c.SetU8(CardRecord::kLockMode, 0x80);
    Run(0, [&](Sheet& e) {
        // The group shows while the card's CAT bit is set.
        EXPECT_TRUE(e.mtp.Item(IDC_OPT_CAT_CHECK)->IsVisible());
        e.mtp.StoreLists();
        EXPECT_EQ(c.U8(CardRecord::kLockMode), 0);
        // Visibility follows the record when the page is filled: the bit is now clear, so the
        // group disappears.
        e.mtp.Fill();
        EXPECT_FALSE(e.mtp.Item(IDC_OPT_CAT_CHECK)->IsVisible());
        g_extendedFunctions = kExtOpIdProcessing;
        e.mtp.Fill();
        e.mtp.CheckButton(IDC_OPT_CAT_CHECK, 1);
        // With the extended function on and the box ticked, the same call that cleared the bit
        // before now sets it.
        e.mtp.StoreLists();
        EXPECT_EQ(c.U8(CardRecord::kLockMode), 0x80);
    });
}

TEST_F(Twin4PagesTest, MtpSetFilters) {
    CardRecord& c = Install(0, 118);
    mtp::SetValues(c, mtp::kSidDrop, {0x0101});
    Run(0, [&](Sheet& e) {
        e.mtp.changed = true;
        desktop.ExpectMessageBox(QStringLiteral("Service-/PID-Filter erfolgreich programmiert!"));
        e.mtp.SetFilters();
        EXPECT_FALSE(e.mtp.changed);
        EXPECT_EQ(Count(0, 0x69), 1);
        // One refused request is enough to make the whole programming fail. The changed flag then
        // stays set, so the filters still count as not transferred.
        State(0).refused.insert(0x6B);
        e.mtp.changed = true;
        desktop.ExpectMessageBox(QStringLiteral("Service-/PID-Filter nicht gesetzt!"), QStringLiteral("Information"),
                                 ui::MB_OK | ui::MB_ICONWARNING);
        e.mtp.SetFilters();
        EXPECT_TRUE(e.mtp.changed);
    });
}

TEST_F(Twin4PagesTest, PrintedReport) {
    // Slot numbers start at 0 and the printed ones at 1, hence "3. Einsteckkarte" for slot 2.
    CardRecord& c = Install(2, 118);
    std::vector<uint16_t> ids;
    for (int k = 0; k < 64; ++k) ids.push_back(uint16_t(0x100 + k));
    mtp::SetValues(c, mtp::kSidDrop, ids);
    mtp::SetValues(c, mtp::kRemap, {0x0300, 0x0400});
    c.SetU8(CardRecord::kBarkerFlags, 1);
    g_project.SetText(ProjectBlock::kSitePlace, QStringLiteral("Musterstadt"));
    // The document the page prints ends with the print; the test keeps what it drew.
    struct Forward : PagePainter {
        // Held by reference, so the recorder must outlive the document; it is therefore declared
        // outside Run and can still be read once the print is over.
        test::RecordingPainter& to;
        explicit Forward(test::RecordingPainter& r) : to(r) {}
        bool StartPage() override { return to.StartPage(); }
        void EndPage() override { to.EndPage(); }
        bool Failed() const override { return to.Failed(); }
        void SetFont(PrintFont f) override { to.SetFont(f); }
        void Text(int x, int y, TextAlign a, const QString& t) override { to.Text(x, y, a, t); }
        void Line(int x1, int y1, int x2, int y2) override { to.Line(x1, y1, x2, y2); }
        void Outline(int l, int t, int r, int b) override { to.Outline(l, t, r, b); }
    };
    test::RecordingPainter recorded;
    test::RecordingPainter* page = &recorded;
    Run(2, [&](Sheet& e) {
        // Replaces the page's document factory, so the drawing calls land in the recorder instead
        // of on the printer.
        e.mtp.newDocument = [&](QPrinter&, ui::Window*) { return std::make_unique<Forward>(recorded); };
        desktop.ExpectPrintDialog();
        e.mtp.ButtonItem(IDC_MTP_PRINT).Click();
        EXPECT_EQ(page->TextAt(1000, -100), QStringLiteral("Service-/PID-Filter"));
        EXPECT_EQ(page->TextAt(1000, -200), QStringLiteral("1. Grundeinheit / 3. Einsteckkarte"));
        EXPECT_EQ(page->TextAt(250, -400), QStringLiteral("SI-Processing: ausgeschaltet"));
        EXPECT_EQ(page->TextAt(250, -500), QStringLiteral("Service-Filter im Nutzkanal: "));
        // A cell is 160 wide and 50 high, with y falling down the page. 64 ids at ten to a row
        // need seven rows, and 550 + 7 * 50 = 900.
        EXPECT_TRUE(page->HasOutline(250, -550, 410, -600));
        EXPECT_EQ(page->TextAt(270, -558), QStringLiteral("0x0100"));
        // Seven rows of service ids reach to -900: the next section moves below them.
        EXPECT_EQ(page->TextAt(250, -950), QStringLiteral("Drop-Filter im Nutzkanal: keine"));
        EXPECT_EQ(page->TextAt(250, -1200), QStringLiteral("Pass-Filter im Barker: keine"));
        EXPECT_EQ(page->TextAt(250, -1550), QStringLiteral("PID-Remapping im Barker: "));
        // A remapping cell is 320 wide, twice that of a single id, as it holds a pair.
        EXPECT_TRUE(page->HasOutline(250, -1600, 570, -1650));
        EXPECT_EQ(page->TextAt(270, -1608), QStringLiteral("0x0300=>0x0400"));
        EXPECT_EQ(page->TextAt(250, -1900), QStringLiteral("Pass-Filter CA_System_ID (CAT): alle"));
        EXPECT_EQ(page->TextAt(150, -2800), QStringLiteral("Kopfstelle: Musterstadt"));
        // Just the start of the text is compared, because the rest depends on when the test runs.
        EXPECT_TRUE(page->TextAt(1880, -2800).startsWith(QStringLiteral("Ausdruck vom ")));
        EXPECT_EQ(page->endedPages, 1);
    });
}

}  // namespace
