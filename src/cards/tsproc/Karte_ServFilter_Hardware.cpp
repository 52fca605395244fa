/*
 * Lets the user choose one tuner kind for both inputs and tick three card options, all kept in two
 * tuner bytes and one option byte of the current card's stream record. Refresh copies the record
 * to the controls and Store copies the controls back, so an option click stores first, settles
 * conflicts in the record and then refreshes. Activating the page reloads it and leaving it stores
 * it. The flags layoutChange and camFlag, cleared when the dialog opens, note that the tuner or an
 * option was touched.
 */
#include "cards/tsproc/Karte_ServFilter_Hardware.h"

#include "cards/tsproc/ServFilterOutputRules.h"
#include "model/Store.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"

namespace servfilter {

namespace {

using S = CardStreamRecord;
using ui::Kind;

S& Stream() { return CardStream(g_currentUnit, g_currentSlot); }
int Type() { return Card(g_currentUnit, g_currentSlot).U8(CardRecord::kCardType); }

ui::DialogTemplate HardwareTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_SF_HARDWARE;
    t.caption = QStringLiteral("Hardwarekonfiguration");
    t.cx = 380;
    t.cy = 200;
    t.controls = {
        {-1, Kind::GroupBox, QStringLiteral("Tunerauswahl"), 7, 7, 170, 50, 0, 0},
        {-1, Kind::Label, QStringLiteral("Eingang A:"), 14, 21, 50, 9, 0, 0},
        {IDC_SFH_TUNER_A, Kind::Combo, QString(), 70, 19, 90, 60, ui::S_DROPLIST | ui::S_DISABLED, 0},
        {-1, Kind::Label, QStringLiteral("Eingang B:"), 14, 38, 50, 9, 0, 0},
        {IDC_SFH_TUNER_B, Kind::Combo, QString(), 70, 36, 90, 60, ui::S_DROPLIST | ui::S_DISABLED, 0},
        {IDC_SFH_OPTIONS_GROUP, Kind::GroupBox, QStringLiteral("Kartenoption"), 185, 7, 188, 62, 0, 0},
        {IDC_SFH_CI, Kind::CheckBox, QStringLiteral("CI-Hardware (ab Version 40.xx)"), 192, 19, 175, 10, 0, 0},
        {IDC_SFH_CASCADING, Kind::CheckBox, QStringLiteral("CAM-Kaskadierung (Ausgang A)"), 192, 34, 175, 10, 0, 0},
        {IDC_SFH_SPLITTER, Kind::CheckBox, QStringLiteral("TS-Splitter (Eingang A)"), 192, 49, 175, 10, 0, 0},
    };
    return t;
}

int Resource() {
    // Runs as the argument of the base constructor, so the template is registered before
    // HardwarePage receives its id.
    ui::RegisterTemplateOnce(IDD_SF_HARDWARE, &HardwareTemplate);
    return IDD_SF_HARDWARE;
}

}  // namespace

Karte_ServFilter_Hardware::Karte_ServFilter_Hardware() : HardwarePage(Resource()) {
    // Zero means that this option has no rival bit to clear.
    On(IDC_SFH_CI, ui::Notify::Clicked, [this] { OptionClicked(0); });
    // Cascading and splitter exclude each other: the box just ticked wins.
    On(IDC_SFH_CASCADING, ui::Notify::Clicked, [this] { OptionClicked(0x10); });
    On(IDC_SFH_SPLITTER, ui::Notify::Clicked, [this] { OptionClicked(0x40); });
    On(IDC_SFH_TUNER_A, ui::Notify::SelChange, [this] {
        // The record must hold the new tuner before layoutChange and the callback announce it, or
        // whoever reacts would read the old code.
        Store();
        layoutChange = 1;
        if (tunerChanged) tunerChanged();
    });
}

bool Karte_ServFilter_Hardware::OnInitDialog() {
    camFlag = 0;
    layoutChange = 0;
    for (int id : {IDC_SFH_TUNER_A, IDC_SFH_TUNER_B}) {
        ui::ComboBox& c = Combo(id);
        c.ResetContent();
        c.AddString(QStringLiteral("DVB-S2"));
        // With the ASI entry DVB-CT2 sits at index 2, without it at index 1, so an index has a
        // meaning only together with the card type.
        if (TunerListHasAsi(Type())) c.AddString(QStringLiteral("ASI"));
        c.AddString(QStringLiteral("DVB-CT2"));
    }
    // Input B's combo stays disabled as the template sets it, because it only mirrors A's choice.
    EnableItem(IDC_SFH_TUNER_A, true);
    return cards::CardEditorPage::OnInitDialog();
}

bool Karte_ServFilter_Hardware::OnSetActive() {
    Refresh();
    return cards::CardEditorPage::OnSetActive();
}

bool Karte_ServFilter_Hardware::OnKillActive() {
    Store();
    return cards::CardEditorPage::OnKillActive();
}

void Karte_ServFilter_Hardware::Refresh() {
    const S& s = Stream();
    const int tuner = TunerIndexOfCode(Type(), s.U8(S::kTunerA));
    Combo(IDC_SFH_TUNER_A).SetCurSel(tuner);
    Combo(IDC_SFH_TUNER_B).SetCurSel(tuner);
    const CardOptions o = OptionsOfByte(s.U8(S::kStreamOptions));
    CheckButton(IDC_SFH_CI, o.ci);
    CheckButton(IDC_SFH_CASCADING, o.cascading);
    CheckButton(IDC_SFH_SPLITTER, o.splitter);
    // Cascading and splitter can be clicked only while the stored options include the CI hardware.
    EnableItem(IDC_SFH_CASCADING, o.ci);
    EnableItem(IDC_SFH_SPLITTER, o.ci);
}

bool Karte_ServFilter_Hardware::Store() {
    S& s = Stream();
    const uint8_t a = TunerByteWithCode(s.U8(S::kTunerA), TunerCodeOfIndex(Type(), Combo(IDC_SFH_TUNER_A).GetCurSel()));
    s.SetU8(S::kTunerA, a);
    // B takes its code from A's new byte and not from its own combo: if a is 0x12, B receives code
    // 2.
    s.SetU8(S::kTunerB, TunerByteWithCode(s.U8(S::kTunerB), a & 0x0F));
    s.SetU8(S::kStreamOptions, OptionByte({IsButtonChecked(IDC_SFH_CI) != 0, IsButtonChecked(IDC_SFH_CASCADING) != 0,
                                           IsButtonChecked(IDC_SFH_SPLITTER) != 0}));
    return true;
}

void Karte_ServFilter_Hardware::OptionClicked(uint8_t clearWhenBoth) {
    // The boxes must reach the record first: the test below reads the option byte there, and
    // Refresh redraws from it.
    Store();
    camFlag = 1;
    S& s = Stream();
    const uint8_t options = s.U8(S::kStreamOptions);
    // Acts only when both bits are set: 0x50 with clearWhenBoth 0x10 becomes 0x40, while 0x40 or
    // 0x10 alone stays as it is.
    if (clearWhenBoth && (options & 0x50) == 0x50) s.SetU8(S::kStreamOptions, static_cast<uint8_t>(options & ~clearWhenBoth));
    Refresh();
}

std::unique_ptr<HardwarePage> MakeHardwarePage() { return std::make_unique<Karte_ServFilter_Hardware>(); }

}  // namespace servfilter
