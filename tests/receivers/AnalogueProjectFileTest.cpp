// What the analogue editors store reaches the project file and comes back
// from it byte for byte.
#include <cstring>

#include "AnalogueEditorTestSupport.h"
#include "cards/receivers/Karte_ADR_Twin_Sheet.h"
#include "cards/receivers/Karte_A_Dlg.h"
#include "cards/receivers/Karte_A_TWIN_Sheet.h"
#include "model/ProjectFile.h"

namespace {

using namespace analogue;

class AnalogueProjectFileTest : public receiverstest::AnalogueEditorTest {};

// Each of the four slots is prepared, edited through its own editor and closed with OK, so the
// records compared at the end hold what the editors stored and not only hand-set bytes.
TEST_F(AnalogueProjectFileTest, EditedRecordsComeBackByteForByte) {
    CardRecord& single = Prepare(0, 64, 0);
    single.SetU8(35, 112);
    Details<Karte_A_Dlg>(0, IDD_KARTE_A, [](Karte_A_Dlg& e) {
        e.SetItemText(IDC_A_CARRIER_1, QStringLiteral("6,5"));
        e.SetItemText(IDC_A_CARRIER_2, QStringLiteral("7,02"));
        Select(e, IDC_A_BANDWIDTH, 2);
        Select(e, IDC_A_DEVIATION, 12);
        e.OnOK();
    });

    CardRecord& twin = Prepare(1, 88, 0);
    twin.SetU8(CardRecord::kRevisionFlags, 1);
    Details<Karte_A_TWIN_Sheet>(1, IDD_KARTE_A_TWIN, [](Karte_A_TWIN_Sheet& e) {
        e.pageA.Combo(IDC_TP_OUTPUT_LIST).SetCurSel(4);
        e.OnTimer(TiCardRefresh);
        e.page2B.SetItemText(IDC_TP_NAME_EDIT, QStringLiteral("Zweites B"));
        e.page2B.CheckButton(IDC_TP_ACTIVE, ui::BST_UNCHECKED);
        Select(e.page2A, IDC_TP_OIRT_1, 0);
        e.OnOK();
    });

    CardRecord& options = Prepare(2, 80, 0);
    // These words are set before the editor opens, so it starts from filled records. The second
    // pair lies 806 bytes above the first (836 = 30 + 806).
    for (size_t off : {30u, 32u, 836u, 838u}) options.SetBcd(off, BcdWord{0x6500});
    Details<Karte_A_TWIN_Sheet>(2, IDD_KARTE_A_TWIN, [](Karte_A_TWIN_Sheet& e) {
        e.options.CheckButton(IDC_OPT_TIMED, ui::BST_CHECKED);
        e.options.SetItemText(IDC_OPT_TIME_1, QStringLiteral("6:30"));
        e.OnOK();
    });

    CardRecord& radio = Prepare(3, 81, 0);
    radio.SetAnsi(CardRecord::kOutputChannel, "FM");
    radio.SetAnsi(CardRecord::kOutputChannelB, "FM");
    for (size_t off : {30u, 32u, 836u, 838u}) radio.SetBcd(off, BcdWord{0x6500});
    Details<Karte_ADR_Twin_Sheet>(3, IDD_KARTE_ADR_TWIN, [](Karte_ADR_Twin_Sheet& e) {
        e.pageA.SetItemText(IDC_RP_OUTPUT_FREQUENCY, QStringLiteral("104,5"));
        e.pageB.SetItemText(IDC_RP_OUTPUT_FREQUENCY, QStringLiteral("88,0"));
        Select(e.pageB, IDC_RP_MODULATION, 1);
        e.OnOK();
    });
    // Spot checks on the live records come first: without them, an editor that stored nothing
    // would still pass the round trip.
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    EXPECT_EQ(single.Bcd(30), BcdWord{0x6500});
    EXPECT_EQ(twin.Ansi(TextField{852, 21}), "Zweites B");
    EXPECT_EQ(options.U8(256), 0x06);
    // Four BCD digits hold tens, units, tenths and hundredths of a MHz, so 104,5 loses its leading
    // 1 and becomes 04 50.
    EXPECT_EQ(radio.Bcd(36), BcdWord{0x0450});

    // Copies by value, because the records themselves are wiped before reading.
    CardRecord saved[4];
    for (int s = 0; s < 4; ++s) saved[s] = Card(0, s);
    g_projectPath = dir.FilePath(QStringLiteral("Analog.m16"));
    ASSERT_EQ(WriteProjectFile(), 1);
    // With the records emptied, a match can only come from the file; otherwise a read that did
    // nothing would pass.
    for (int s = 0; s < 4; ++s) Card(0, s).Clear();
    ASSERT_EQ(ReadProjectFile(), 1);
    // The whole record is compared, so bytes that no editor touched must survive too.
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(std::memcmp(saved[s].Bytes(), Card(0, s).Bytes(), sizeof(CardRecord)), 0) << "slot " << s;
}

}  // namespace
