#include "cards/routers/RouterHardwarePage.h"

#include "cards/routers/RouterEditor.h"
#include "model/StreamBlocks.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

#include <algorithm>

namespace routers {

namespace {

using S = CardStreamRecord;
using ui::Kind;

constexpr uint8_t kTunerAsi = 4;

CardStreamRecord& Stream() { return CardStream(g_currentUnit, g_currentSlot); }

ui::DialogTemplate HardwareTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_ROUTER_HARDWARE;
    t.caption = QStringLiteral("Hardwarekonfiguration");
    t.cx = 380;
    t.cy = 200;
    t.controls = {
        {-1, Kind::GroupBox, QStringLiteral("Tunerauswahl"), 7, 7, 170, 50, 0, 0},
        {-1, Kind::Label, QStringLiteral("Eingang A:"), 14, 21, 50, 9, 0, 0},
        {IDC_TUNER_A, Kind::Combo, QString(), 70, 19, 90, 60, 0, 0},
        {-1, Kind::Label, QStringLiteral("Eingang B:"), 14, 38, 50, 9, 0, 0},
        {IDC_TUNER_B, Kind::Combo, QString(), 70, 36, 90, 60, ui::S_DISABLED, 0},
        {1416, Kind::GroupBox, QStringLiteral("ASI-Konfiguration"), 185, 7, 188, 50, 0, 0},
        {IDC_GLOBAL_PROCESSING, Kind::CheckBox, QStringLiteral("Global SDTother/EITother-Processing"), 192, 19, 175, 10,
         0, 0},
        {IDC_ASI_MODE_LABEL, Kind::Label, QStringLiteral("Mode:"), 192, 37, 25, 9, 0, 0},
        {IDC_ASI_MODE, Kind::Combo, QString(), 220, 35, 147, 60, 0, 0},
        {-1, Kind::GroupBox, QStringLiteral("Port-Belegung"), 7, 63, 366, 130, 0, 0},
        {IDC_BYPASS_TITLE, Kind::Label, QStringLiteral("Bypass"), 260, 76, 60, 9, 0, 0},
        {IDC_ROW_C_LABEL, Kind::Label, QStringLiteral("Ausgang C"), 180, 92, 70, 9, 0, 0},
        {IDC_BYPASS_C, Kind::Combo, QString(), 260, 90, 90, 80, 0, 0},
        {IDC_ROW_D_LABEL, Kind::Label, QStringLiteral("Ausgang D"), 180, 112, 70, 9, 0, 0},
        {IDC_BYPASS_D, Kind::Combo, QString(), 260, 110, 90, 80, 0, 0},
        {IDC_INPUT_C_LABEL, Kind::Label, QStringLiteral("Eingang C"), 180, 140, 70, 9, 0, 0},
        {IDC_INPUT_D_LABEL, Kind::Label, QStringLiteral("Eingang D"), 180, 160, 70, 9, 0, 0},
    };
    return t;
}

int HardwareResource() {
    ui::RegisterTemplateOnce(IDD_KARTE_ROUTER_HARDWARE, &HardwareTemplate);
    return IDD_KARTE_ROUTER_HARDWARE;
}

}  // namespace

Karte_Router_Hardware_Page::Karte_Router_Hardware_Page() : cards::CardEditorPage(HardwareResource()) {
    On(IDC_TUNER_A, ui::Notify::SelChange, [this] {
        tunerChosen_ = true;
        if (auto* editor = dynamic_cast<RouterSheet*>(Editor())) editor->layoutChange = true;
        Store();
        Refresh();
    });
    On(IDC_ASI_MODE, ui::Notify::SelChange, [this] { Relayout(); });
    On(IDC_GLOBAL_PROCESSING, ui::Notify::Clicked, [this] { Relayout(); });
    On(IDC_BYPASS_C, ui::Notify::SelChange, [this] { Reminder(IDC_BYPASS_C, QLatin1Char('C')); });
    On(IDC_BYPASS_D, ui::Notify::SelChange, [this] { Reminder(IDC_BYPASS_D, QLatin1Char('D')); });
}

bool Karte_Router_Hardware_Page::OnInitDialog() {
    for (int id : {IDC_TUNER_A, IDC_TUNER_B}) {
        Combo(id).AddString(QStringLiteral("DVB-S2"));
        Combo(id).AddString(QStringLiteral("ASI"));
    }
    Combo(IDC_ASI_MODE).AddString(QStringLiteral("1 ASI-Eingang  / 1 ASI-Ausgang"));
    Combo(IDC_ASI_MODE).AddString(QStringLiteral("2 ASI-Eingänge / kein ASI-Ausgang"));
    return cards::CardEditorPage::OnInitDialog();
}

bool Karte_Router_Hardware_Page::OnSetActive() {
    Refresh();
    return cards::CardEditorPage::OnSetActive();
}

bool Karte_Router_Hardware_Page::OnKillActive() {
    Store();
    return cards::CardEditorPage::OnKillActive();
}

void Karte_Router_Hardware_Page::FillBypassList(int id, bool withInputD) {
    ui::ComboBox& c = Combo(id);
    c.ResetContent();
    c.AddString(QStringLiteral("Nein"));
    for (int k = 10; k <= (withInputD ? 13 : 12); ++k) c.AddString(QStringLiteral("Eingang ") + QString::number(k, 16).toUpper());
}

void Karte_Router_Hardware_Page::Refresh() {
    const S& s = Stream();
    const int tuner = (s.U8(S::kTunerA) & 0x0F) == kTunerAsi ? 1 : 0;
    Combo(IDC_TUNER_A).SetCurSel(tuner);
    Combo(IDC_TUNER_B).SetCurSel(tuner);
    const bool global = s.U8(S::kStreamOptions) & 1;
    const int mode = s.U8(S::kStreamOptions2) & 1;
    CheckItem(IDC_GLOBAL_PROCESSING).SetCheck(global ? 1 : 0);
    Combo(IDC_ASI_MODE).SetCurSel(mode);
    ShowItem(IDC_ASI_MODE, global);
    ShowItem(IDC_ASI_MODE_LABEL, global);
    ShowItem(IDC_BYPASS_TITLE, true);

    // Input D is no input while its ports carry the global stream.
    const bool withInputD = !(global && mode == 0);
    FillBypassList(IDC_BYPASS_C, withInputD);
    FillBypassList(IDC_BYPASS_D, withInputD);
    auto select = [](ui::ComboBox& c, int value) { c.SetCurSel(value < c.GetCount() ? value : 0); };
    select(Combo(IDC_BYPASS_C), s.U8(S::kAsiOutputA) & 7);
    select(Combo(IDC_BYPASS_D), s.U8(S::kAsiOutputB) & 7);

    if (global) {
        SetItemText(IDC_ROW_D_LABEL, QStringLiteral("Ausgang Global"));
        ShowItem(IDC_BYPASS_D, false);
        Combo(IDC_BYPASS_D).SetCurSel(0);
        SetItemText(IDC_INPUT_D_LABEL, QStringLiteral("Eingang Global"));
        if (mode == 1) {
            SetItemText(IDC_ROW_C_LABEL, QStringLiteral("Eingang D"));
            ShowItem(IDC_BYPASS_C, false);
            Combo(IDC_BYPASS_C).SetCurSel(0);
            ShowItem(IDC_BYPASS_TITLE, false);
        } else {
            SetItemText(IDC_ROW_C_LABEL, QStringLiteral("Ausgang C"));
            ShowItem(IDC_BYPASS_C, true);
        }
    } else {
        SetItemText(IDC_ROW_D_LABEL, QStringLiteral("Ausgang D"));
        ShowItem(IDC_BYPASS_D, true);
        SetItemText(IDC_ROW_C_LABEL, QStringLiteral("Ausgang C"));
        ShowItem(IDC_BYPASS_C, true);
        SetItemText(IDC_INPUT_D_LABEL, QStringLiteral("Eingang D"));
    }
}

bool Karte_Router_Hardware_Page::Store() {
    S& s = Stream();
    if (tunerChosen_) {
        const uint8_t low = Combo(IDC_TUNER_A).GetCurSel() == 1 ? kTunerAsi : 0;
        for (size_t field : {S::kTunerA, S::kTunerB}) s.SetU8(field, static_cast<uint8_t>((s.U8(field) & 0xF0) | low));
    }
    const bool global = CheckItem(IDC_GLOBAL_PROCESSING).GetCheck() != 0;
    const int mode = std::max(0, Combo(IDC_ASI_MODE).GetCurSel());
    s.SetU8(S::kStreamOptions, global ? 1 : 0);
    s.SetU8(S::kStreamOptions2, static_cast<uint8_t>(mode));
    if (global && mode == 0)
        s.SetU16(S::InputOptionWord(3), static_cast<uint16_t>(s.U16(S::InputOptionWord(3)) & ~kInputFrontendActive));
    s.SetU8(S::kAsiOutputA, static_cast<uint8_t>(std::max(0, Combo(IDC_BYPASS_C).GetCurSel())));
    s.SetU8(S::kAsiOutputB, static_cast<uint8_t>(std::max(0, Combo(IDC_BYPASS_D).GetCurSel())));
    return true;
}

void Karte_Router_Hardware_Page::Relayout() {
    Store();
    Refresh();
}

void Karte_Router_Hardware_Page::Reminder(int id, QChar output) {
    if (Combo(id).GetCurSel() != 0) return;
    ui::MessageBox(this, QStringLiteral("Bitte kontrollieren Sie die SID/PID-Filtereinstellungen für Ausgang %1!").arg(output),
                   QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONINFORMATION);
}

}  // namespace routers
