// The transmodulator sheet: its frame with the XML documents in the read and
// program cycles, the restart waits, the status rounds after programming,
// the status refresh and the XML test file; and the hardware page.
#include "cards/tsproc/Karte_Quad_TC_Sheet.h"

#include <QWidget>
#include <cstring>

#include "bus/BusTransact.h"
#include "bus/BusTypes.h"
#include "bus/BusUtilities.h"
#include "bus/CardLevels.h"
#include "bus/XmlCardSequence.h"
#include "bus/XmlSection.h"
#include "bus/XmlTransfer.h"
#include "cards/common/CardStatus.h"
#include "cards/common/OutputTab.h"
#include "cards/receivers/DvbPalOptions.h"
#include "cards/tsproc/TcEncodings.h"
#include "model/Store.h"
#include "planning/CardEditorSupport.h"
#include "planning/UnitReadProgram.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/MenuTemplate.h"
#include "resources/CardEditorStrings.h"

using namespace cards;

namespace {

using S = CardStreamRecord;
using ui::Kind;

// Room for the tallest page: the four-input page of the types with four inputs.
constexpr int kSheetHeight = 356;
// A step that failed after the called function showed its own message.
constexpr int kStopped = ResCancelled;
// A set bit means off, so it is tested inverted. OutputActive uses it for the first two outputs
// only; the other two have an "on" bit in the stream record instead.
constexpr uint8_t kOutputOff = 0x10;         // +29 and +835
constexpr uint8_t kStatusStarting = 0x04;    // output status: the output is not running yet
constexpr uint8_t kCi = 0x80, kAc3 = 0x20;   // the option byte

int Type() { return CardEditor::CardType(); }
// Returns a reference into the stored record of whichever unit and slot are current at the call,
// so a write through it changes the record at once. The lookup is repeated on each call, because
// the two globals decide which card is meant.
S& Stream() { return CardStream(g_currentUnit, g_currentSlot); }

int EditorResource() {
    ui::RegisterTemplateOnce(IDD_KARTE_QUAD_TC, [] {
        ui::DialogTemplate t;
        t.resourceId = IDD_KARTE_QUAD_TC;
        t.caption = QStringLiteral("Betriebsdaten der x. Einsteckkarte");
        t.cx = 460;
        t.cy = 0;
        // AddFrameControls must run before the next line: the two buttons added here sit 20 units
        // above the bottom edge that t.cy holds after it, and t.cy is still 0 before.
        CardEditor::AddFrameControls(t, kFrame212, kSheetHeight);
        const int y = t.cy - 20;
        // Created hidden, while button 1311 beside it is created visible; OnInitDialog swaps the
        // two, so this sheet offers the status refresh instead.
        t.controls.push_back({IDC_TC_STATUS_REFRESH, Kind::Button, QStringLiteral("Status aktua&lisieren"), 259, y, 80,
                              14, ui::S_HIDDEN, 0});
        t.controls.push_back({1311, Kind::Button, QStringLiteral("Logbuch"), 345, y, 50, 14, 0, 0});
        return t;
    });
    return IDD_KARTE_QUAD_TC;
}

// Table 263 also carries Alt+C of the DVB-T options dialog; whichever
// registers first, both keys end up in it.
const ui::AcceleratorTable& Keys() {
    const ui::Accelerator xmlTest{QKeySequence(QStringLiteral("Alt+T")), ID_XML_TEST_FILE};
    const ui::AcceleratorTable* t = ui::FindAccelerators(IDR_KARTE_QUAD_TC_KEYS);
    if (!t) {
        ui::RegisterAccelerators(
            {IDR_KARTE_QUAD_TC_KEYS, {{QKeySequence(QStringLiteral("Alt+C")), ID_COPY_OPTIONS}, xmlTest}});
    } else {
        // The table outlives a single sheet, so the entry may be there from an earlier opening.
        // Without this test each further opening would append Alt+T again.
        bool has = false;
        for (const ui::Accelerator& a : t->entries) has = has || a.id == ID_XML_TEST_FILE;
        if (!has) {
            // Works on a copy, so the keys registered before are kept: a table holding only Alt+C
            // is registered again with two entries, Alt+C and Alt+T.
            ui::AcceleratorTable merged = *t;
            merged.entries.push_back(xmlTest);
            ui::RegisterAccelerators(merged);
        }
    }
    // Looked up afresh because t is null when the table was first registered here, and would not
    // show the merged entries for certain otherwise.
    return *ui::FindAccelerators(IDR_KARTE_QUAD_TC_KEYS);
}

CycleSettings Cycles() {
    CycleSettings s;
    // The steps leave room for the ones this file sets itself. Reading goes 10, 20, then the XML
    // sections up to 80, and ReadLevelsAndStatus ends at 100. Programming goes 5, 10, XML up to
    // 80, then 85, and WaitForRestart sets 90 and 100.
    s.readStart = 10;
    s.readDetected = 20;
    s.programStart = 5;
    s.programDetected = 10;
    s.programWrite = 85;
    s.progressStep = 5;   // the XML sections step towards 80
    return s;
}

ui::DialogTemplate HardwareTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_QUAD_TC_HARDWARE;
    t.caption = QStringLiteral("Hardwareinformation");
    t.cx = 300;
    t.cy = 150;
    // The lists and check boxes are display only: Refresh sets them from the card type and the
    // option byte. Store still reads the check boxes back, so they must have been refreshed before
    // the page is stored.
    const uint32_t off = ui::S_DISABLED;
    t.controls = {
        {-1, Kind::GroupBox, QStringLiteral("Tunertyp"), 7, 7, 150, 90, 0, 0},
        {-1, Kind::Label, QStringLiteral("Eingang A:"), 14, 22, 50, 9, 0, 0},
        {IDC_TC_TUNER_A, Kind::Combo, QString(), 70, 20, 80, 60, off, 0},
        {-1, Kind::Label, QStringLiteral("Eingang B:"), 14, 40, 50, 9, 0, 0},
        {IDC_TC_TUNER_B, Kind::Combo, QString(), 70, 38, 80, 60, off, 0},
        {IDC_TC_TUNER_C_LABEL, Kind::Label, QStringLiteral("Eingang C:"), 14, 58, 50, 9, 0, 0},
        {IDC_TC_TUNER_C, Kind::Combo, QString(), 70, 56, 80, 60, off, 0},
        {IDC_TC_TUNER_D_LABEL, Kind::Label, QStringLiteral("Eingang D:"), 14, 76, 50, 9, 0, 0},
        {IDC_TC_TUNER_D, Kind::Combo, QString(), 70, 74, 80, 60, off, 0},
        {IDC_TC_OPTIONS_GROUP, Kind::GroupBox, QStringLiteral("Kartenoptionen"), 165, 7, 128, 50, 0, 0},
        {IDC_TC_CI, Kind::CheckBox, QStringLiteral("CI-Interface"), 172, 22, 110, 10, off, 0},
        {IDC_TC_AC3, Kind::CheckBox, QStringLiteral("AC3-Decoder installiert"), 172, 38, 110, 10, off, 0},
    };
    return t;
}

int HardwareResource() {
    ui::RegisterTemplateOnce(IDD_KARTE_QUAD_TC_HARDWARE, &HardwareTemplate);
    return IDD_KARTE_QUAD_TC_HARDWARE;
}

// In input order A to D. Both the filling of the lists and the selection in Refresh run over this
// array, so the four lists get the same entries and the same choice.
constexpr int kTunerLists[4] = {IDC_TC_TUNER_A, IDC_TC_TUNER_B, IDC_TC_TUNER_C, IDC_TC_TUNER_D};

}  // namespace

// --- Hardware page ------------------------------------------------------------------

Karte_Quad_TC_Hardware::Karte_Quad_TC_Hardware() : CardEditorPage(HardwareResource()) {}

bool Karte_Quad_TC_Hardware::OnInitDialog() {
    for (int id : kTunerLists) {
        // The order matters: Refresh selects by position, 0 for DVB-S2 and 1 for DVB-CT2.
        Combo(id).AddString(QStringLiteral("DVB-S2"));
        Combo(id).AddString(QStringLiteral("DVB-CT2"));
    }
    return CardEditorPage::OnInitDialog();
}

bool Karte_Quad_TC_Hardware::OnSetActive() {
    Refresh();
    return CardEditorPage::OnSetActive();
}

// Store comes first and returns true in every case here, so whether the page may be left is
// decided by the base class.
bool Karte_Quad_TC_Hardware::OnKillActive() { return Store() && CardEditorPage::OnKillActive(); }

void Karte_Quad_TC_Hardware::Refresh() {
    const int t = Type();
    const bool fourInputs = tc::InputCount(t) == 4;
    for (int id : {IDC_TC_TUNER_C_LABEL, IDC_TC_TUNER_C, IDC_TC_TUNER_D_LABEL, IDC_TC_TUNER_D}) ShowItem(id, fourInputs);
    for (int id : kTunerLists) Combo(id).SetCurSel(tc::ChecksFrequencies(t) ? 1 : 0);
    // Only types with two outputs show the option byte; for the others 0 is used and both boxes
    // are cleared. Example: 0xA0 checks both boxes, 0x80 only the CI box.
    const uint8_t options = tc::HasTwoOutputs(t) ? Stream().U8(S::kStreamOptions) : 0;
    CheckButton(IDC_TC_CI, (options & kCi) ? 1 : 0);
    CheckButton(IDC_TC_AC3, (options & kAc3) ? 1 : 0);
}

bool Karte_Quad_TC_Hardware::Store() {
    const uint8_t ci = IsButtonChecked(IDC_TC_CI) ? kCi : 0;
    const uint8_t ac3 = IsButtonChecked(IDC_TC_AC3) ? kAc3 : 0;
    // The byte is built from the two boxes alone and replaces the old one, so other bits are lost:
    // a stored 0xA1 with both boxes checked becomes 0xA0.
    Stream().SetU8(S::kStreamOptions, static_cast<uint8_t>(ci | ac3));
    return true;
}

// --- Editor -------------------------------------------------------------------------

Karte_Quad_TC_Sheet::Karte_Quad_TC_Sheet() : CardSheetEditor(EditorResource(), kFrame212, Cycles()) {
    On(kFrame212.restart, ui::Notify::Clicked, [this] { RestartCard(); });
    // Goes through ProgramCard and not straight to Program, because StoreAll has to know that the
    // store belongs to a programming.
    On(kFrame212.program, ui::Notify::Clicked, [this] { ProgramCard(); });
    On(IDC_TC_STATUS_REFRESH, ui::Notify::Clicked, [this] { RefreshStatus(); });
    On(ID_XML_TEST_FILE, ui::Notify::Clicked, [this] { SendXmlTestFile(); });
}

bool Karte_Quad_TC_Sheet::OnInitDialog() {
    g_outputTab = 0;
    S& s = Stream();
    tc::ApplySoundCarrierDefaults(s);
    // The online TS-ID and ON-ID of the inputs are the card's, not the plan's.
    for (size_t at : {size_t{0x08}, size_t{0x10}, size_t{0x18}, size_t{0x20}}) s.SetU32(at, 0);
    CardSheetEditor::OnInitDialog();
    ShowItem(1311, false);
    ShowItem(IDC_TC_STATUS_REFRESH, true);
    // CreateSheet switches this check off while it steps through the pages; here it gets the value
    // that fits the card type.
    output.checkFrequencies = tc::ChecksFrequencies(Type());
    multiStandard.frequencyCheck = tc::ChecksFrequencies(Type());
    programs.SetProgressControls(&Progress(IDC_CARD_PROGRESS),
                                 [this](const QString& text) { SetItemText(IDC_CARD_PHASE, text); },
                                 [this] { ShowTypeAndVersion(); });
    // A key press is passed on as a click notification with the accelerator's id, so Alt+T reaches
    // the handler the constructor registered for ID_XML_TEST_FILE, just like a button.
    if (Widget()) ui::InstallAccelerators(Widget(), Keys(), [this](int id) { SendNotify(id, ui::Notify::Clicked); });
    return true;
}

// The order is a contract with CreateSheet, which finds pages by position: hardware first, the
// input page or pages next, output and program selection as the last two. A page added at the end
// would shift the titles.
void Karte_Quad_TC_Sheet::AddPages() {
    AddPage(&hardware);
    if (tc::HasTwoSatInputs(Type())) AddPage(&twoInputs);
    if (tc::InputCount(Type()) == 4) AddPage(&fourInputs);
    if (tc::ChecksFrequencies(Type())) AddPage(&multiStandard);
    AddPage(&output);
    AddPage(&programs);
}

void Karte_Quad_TC_Sheet::ProgramCard() {
    // Set only around Program, so that StoreAll checks the audio choices during a programming and
    // stays silent on other stores.
    programming_ = true;
    Program();
    programming_ = false;
}

bool Karte_Quad_TC_Sheet::StoreAll() {
    if (!CardSheetEditor::StoreAll()) return false;
    if (programming_) {
        // Paints the sheet at once, since the check that follows may open a message and the window
        // should not stand half drawn behind it.
        if (Widget()) Widget()->repaint();
        // Only warns: the card is programmed whatever the audio choices are.
        programs.CheckAudioSelection(-1);
    }
    return true;
}

void Karte_Quad_TC_Sheet::OnTick() {
    // An AC-3 choice has read the card's options anew.
    if (tc::HasTwoOutputs(Type()) && programs.hardwareRefreshRequest) {
        // The request is cleared even if the page does not exist yet; nothing is lost, as the page
        // refreshes itself when it is activated.
        if (hardware.IsPageCreated()) hardware.Refresh();
        programs.hardwareRefreshRequest = false;
    }
    // After a signal-quality dialog the input status is shown anew.
    if (twoInputs.refreshRequest && twoInputs.IsPageCreated()) {
        twoInputs.ShowInputStatus();
        twoInputs.refreshRequest = 0;
    }
    if (fourInputs.refreshRequest && fourInputs.IsPageCreated()) {
        fourInputs.ShowInputStatus();
        fourInputs.refreshRequest = 0;
    }
    if (multiStandard.refreshRequest && multiStandard.IsPageCreated()) {
        routers::Karte_Quad_SF_M_Input::ShowInputStatus(multiStandard);
        multiStandard.refreshRequest = 0;
    }
}

void Karte_Quad_TC_Sheet::CreateSheet() {
    CardSheetEditor::CreateSheet();
    ui::PropertySheet& sheet = Sheet();
    sheet.SetPageTitle(0, QStringLiteral("Hardwareinformation"));
    // Counted from the end because the number of input pages depends on the type. With one input
    // page there are 4 pages: output is 2 and program selection 3, and page 1 gets the input
    // title. With any other number of input pages that title is not set here.
    const int outputPage = sheet.GetPageCount() - 2;
    if (outputPage == 2) sheet.SetPageTitle(1, QStringLiteral("Eingangsparameter"));
    sheet.SetPageTitle(outputPage, QStringLiteral("Ausgangsparameter"));
    sheet.SetPageTitle(outputPage + 1, QStringLiteral("Programmauswahl"));
    // Every page is laid out once before the user sees the sheet; the output
    // page's frequency check starts only afterwards, so opening never refuses.
    output.checkFrequencies = false;
    for (int i = 1; i < sheet.GetPageCount(); ++i) sheet.SetActivePage(i);
    // The editor opens on the input page.
    sheet.SetActivePage(1);
}

// The first two outputs are read from the card record, where bit 0x10 means off; the others from
// bit 0 of their flag word in the stream record, where 1 means on. So 0x10 in kFlags makes output
// 0 inactive, while a flag word of 1 makes output 2 active.
bool Karte_Quad_TC_Sheet::OutputActive(int output) {
    const CardRecord& c = Record();
    if (output == 0) return !(c.U8(CardRecord::kFlags) & kOutputOff);
    if (output == 1) return !(c.U8(CardRecord::kFlagsB) & kOutputOff);
    return Stream().U16(S::OutputFlags(output)) & 1;
}

int Karte_Quad_TC_Sheet::ReadFamily() {
    ui::ProgressBar& bar = Progress(IDC_CARD_PROGRESS);
    // The helpers report success as 0. Any other result becomes kStopped, and the card record is
    // then not requested at all; only the final Transact passes its own result on.
    if (ReadCardXml(this, &bar, 80, Unit(), Slot()) != 0) return kStopped;
    if (CheckAc3Decoding(this, Unit(), Slot(), 0) != 0) return kStopped;
    return Transact(CmdReadCard);
}

int Karte_Quad_TC_Sheet::ReadLevelsAndStatus() {
    SetProgress(80);
    const int r = ReadCardStatus(this, Unit(), Slot(), 0);
    // Names and program matches are worked out only after a successful status read. On failure the
    // bar stays at 80 and the result goes back to the caller.
    if (r != ResOk) return r;
    for (int output = 0; output < 4; ++output) UpdateOutputChannelName(Unit(), Slot(), output, 0);
    // The inputs carry DVB programs: they are matched by name in the digital column.
    for (int input = 0; input < 4; ++input) MatchProgramFromSatList(input, 1);
    SetProgress(100);
    return ResOk;
}

bool Karte_Quad_TC_Sheet::PassVersionGates(const CardRecord* /*scratch*/) {
    SetPhase(IDS_PHASE_WRITING);
    if (CheckAc3Decoding(this, Unit(), Slot(), 1) != 0) return false;
    // Brings the check boxes in line with the option byte after the check. Store writes that byte
    // from the boxes, so boxes left stale would overwrite it the next time the page is stored.
    if (hardware.IsPageCreated()) hardware.Refresh();
    return true;
}

int Karte_Quad_TC_Sheet::WriteFamily() {
    ui::ProgressBar& bar = Progress(IDC_CARD_PROGRESS);
    return WriteCardXml(this, &bar, 80, Unit(), Slot(), 1) == 0 ? ResOk : kStopped;
}

int Karte_Quad_TC_Sheet::WaitForRestart() {
    // Only a request: the program selection page turns its CAM lamps grey when it next handles it.
    // It is raised before the waits, so the old lamp state need not stand through the restart.
    programs.camResetRequest = true;
    // The waits add up to 5000, or 7000 for types with two outputs. Their results are not looked
    // at, so this step reports ResOk in every case.
    WaitWithAbort(2000);
    SetProgress(90);
    SetPhase(IDS_PHASE_RESTART);
    programs.HideProgramNotice();
    SetProgress(100);
    WaitWithAbort(3000);
    // The cards with CAM slots take longer to start their decoders.
    if (tc::HasTwoOutputs(Type())) WaitWithAbort(2000);
    return ResOk;
}

int Karte_Quad_TC_Sheet::ReadStatusAfterProgram() {
    statusRounds = 0;
    const UnitStatusRecord& st = g_unitStatus[Unit()];
    // Waits before each read, and stops as soon as no output is starting. After kStatusRounds
    // reads it returns ResOk even if one still is, so a slow decoder does not make the programming
    // fail.
    for (int round = 0; round < kStatusRounds; ++round) {
        WaitWithAbort(1000);
        ++statusRounds;
        // A failed read has shown its own message.
        if (ReadCardStatus(this, Unit(), Slot(), 0) != ResOk) return kStopped;
        bool starting = false;
        for (int o = 0; o < tc::OutputCount(Type()); ++o) {
            // Status entries are numbered through the unit, four to a slot: slot 2, output 1 gives
            // k = 9. The valid marks are 32-bit words, hence 4 * k = 36 bytes in; the status is a
            // single byte at offset 9. An output that is off or has no valid status never prolongs
            // the rounds.
            const size_t k = static_cast<size_t>(4 * Slot() + o);
            starting = starting || (OutputActive(o) && st.U32(UnitStatusRecord::kStatusValid + 4 * k) != 0 &&
                                    (st.U8(UnitStatusRecord::kInputStatus + k) & kStatusStarting));
        }
        if (!starting) break;
    }
    return ResOk;
}

void Karte_Quad_TC_Sheet::RestartCard() {
    // The user can click while another cycle is running; such a click is dropped, not queued.
    // RefreshStatus and SendXmlTestFile, which a key can trigger too, do the same.
    if (Busy()) return;
    RunExclusive([this] {
        RestartCards(this);
        programs.camResetRequest = true;
    });
}

void Karte_Quad_TC_Sheet::RefreshStatus() {
    if (Busy()) return;
    RunExclusive([this] {
        SetItemText(IDC_CARD_PHASE, QStringLiteral("Status wird aktualisiert..."));
        SetProgress(30);
        WaitWithAbort(500);
        SetProgress(50);
        // The pages are redrawn only from a successful read; otherwise they keep what they show.
        // The bar and the phase text are run to their end and cleared either way.
        if (ReadCardStatus(this, Unit(), Slot(), 0) == ResOk) RefreshAll();
        SetProgress(100);
        WaitWithAbort(500);
        SetProgress(0);
        ClearPhase();
    });
}

void Karte_Quad_TC_Sheet::SendXmlTestFile() {
    if (Busy()) return;
    RunExclusive([this] {
        // Only the result 0 brings the success message; for any other result nothing further is
        // shown here.
        if (TransferXmlDocument(this, Unit(), Slot(), 1, XsTestFile, 1) == 0)
            ui::MessageBox(this, QStringLiteral("XML-Testdaten erfolgreich übertragen!"), QStringLiteral("Information"),
                           ui::MB_OK | ui::MB_ICONINFORMATION);
    });
}
