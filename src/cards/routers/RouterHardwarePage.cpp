/*
 * Shows and edits the router card's tuner choice, its ASI options and the bypass of outputs C and
 * D. The slot's stream record is the shared state: Refresh fills the controls and the port picture
 * from it, and Store writes the controls back. A change that alters the layout stores first and
 * refreshes afterwards, since the lists and labels depend on the options just stored. A new tuner
 * choice also sets the sheet's layoutChange flag, because the sheet may then need another input
 * page.
 */
#include "cards/routers/RouterHardwarePage.h"

#include "cards/routers/RouterEditor.h"
#include "model/StreamBlocks.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace routers {

namespace {

using S = CardStreamRecord;
using ui::Kind;

// Value of a tuner byte's low nibble for ASI. Refresh shows every other value as DVB-S2, including
// code 5 of the multi-standard front end.
constexpr uint8_t kTunerAsi = 4;

// Looked up on each call, because the current unit and slot are globals that can change between
// calls.
CardStreamRecord& Stream() { return CardStream(g_currentUnit, g_currentSlot); }

ui::DialogTemplate HardwareTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_ROUTER_HARDWARE;
    t.caption = QStringLiteral("Hardwarekonfiguration");
    t.cx = 380;
    t.cy = 200;
    // Tuner B is created disabled because it follows tuner A: Refresh shows the same choice in
    // both lists and Store writes the same code to both bytes.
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
        {IDC_PORT_PICTURE, Kind::Custom, QString(), 14, 78, 160, 110, 0, 0},
    };
    return t;
}

// Draws the card's front with its four ASI ports in the rows of their labels
// (output D, output C, input C, input D); an arrow shows whether a port sends
// or receives, a filled port carries the global stream.
class PortPicture : public QWidget {
public:
    explicit PortPicture(QWidget* parent) : QWidget(parent) {}
    // Asks for a repaint through update(), so drawing happens later in paintEvent with the roles
    // stored here.
    void SetRoles(const PortRoles& roles) {
        roles_ = roles;
        update();
    }
    // The rows of the labels 1914, 1915, 1916, 1917 in the picture's own coordinates.
    void SetRows(const int (&rows)[4]) { std::copy(std::begin(rows), std::end(rows), rows_); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRect card(4, 2, width() / 3, height() - 4);
        p.setPen(QPen(palette().color(QPalette::WindowText), 1));
        p.drawRoundedRect(card, 4, 4);
        p.drawText(card.adjusted(0, 4, 0, 0), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("ASI"));
        const int portX = card.right();
        const int lineEnd = width() - 4;
        for (int k = 0; k < 4; ++k) {
            const int y = rows_[k];
            p.setBrush(roles_.global[k] ? palette().color(QPalette::WindowText) : palette().color(QPalette::Base));
            p.drawEllipse(QPoint(portX, y), 5, 5);
            p.drawLine(portX + 6, y, lineEnd, y);
            // The arrow head at the end the stream flows to.
            const int tip = roles_.output[k] ? lineEnd : portX + 6;
            // The strokes run from the tip back along the line. In a picture 160 wide, a sending
            // port has its tip at 156 and strokes ending at 150; a receiving port has its tip
            // beside the circle and strokes ending six pixels to the right.
            const int dir = roles_.output[k] ? -1 : 1;
            p.drawLine(tip, y, tip + 6 * dir, y - 4);
            p.drawLine(tip, y, tip + 6 * dir, y + 4);
        }
    }

private:
    PortRoles roles_{};
    // Rows used until SetRows supplies the positions of the labels.
    int rows_[4] = {10, 30, 50, 70};
};

int HardwareResource() {
    ui::RegisterTemplateOnce(IDD_KARTE_ROUTER_HARDWARE, &HardwareTemplate);
    return IDD_KARTE_ROUTER_HARDWARE;
}

}  // namespace

// Index 0 is output D, 1 output C, 2 input C and 3 input D. Global processing in mode 1 gives
// output {true, false, false, false} and global {true, false, false, true}: one port sends, and
// the outer two carry the global stream.
PortRoles RouterPortRoles(bool globalProcessing, int asiMode) {
    PortRoles r{{true, true, false, false}, {false, false, false, false}};
    if (globalProcessing) {
        r.global[0] = r.global[3] = true;
        r.output[1] = asiMode != 1;   // mode 1: the port of output C is input D
    }
    return r;
}

Karte_Router_Hardware_Page::Karte_Router_Hardware_Page() : cards::CardEditorPage(HardwareResource()) {
    On(IDC_TUNER_A, ui::Notify::SelChange, [this] {
        // Has to be set before Store, which leaves the tuner bytes alone without it.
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
    // The list order carries meaning: Refresh and Store take index 0 as DVB-S2 and index 1 as ASI.
    for (int id : {IDC_TUNER_A, IDC_TUNER_B}) {
        Combo(id).AddString(QStringLiteral("DVB-S2"));
        Combo(id).AddString(QStringLiteral("ASI"));
    }
    // The list index is stored as the mode itself, so index 0 keeps output C and index 1 turns its
    // port into input D.
    Combo(IDC_ASI_MODE).AddString(QStringLiteral("1 ASI-Eingang  / 1 ASI-Ausgang"));
    Combo(IDC_ASI_MODE).AddString(QStringLiteral("2 ASI-Eingänge / kein ASI-Ausgang"));
    if (QWidget* host = Item(IDC_PORT_PICTURE)->Widget()) {
        // The host widget owns the picture as its Qt parent and deletes it.
        auto* picture = new PortPicture(host);
        // Refresh finds the picture again by this name, so both places must use the same text.
        picture->setObjectName(QStringLiteral("portPicture"));
        picture->resize(host->size());
        // Each port in the row of its label.
        int rows[4];
        const int labels[4] = {IDC_ROW_D_LABEL, IDC_ROW_C_LABEL, IDC_INPUT_C_LABEL, IDC_INPUT_D_LABEL};
        for (int k = 0; k < 4; ++k) {
            const QWidget* label = Item(labels[k])->Widget();
            // Turns the label's centre into the picture's coordinates: a centre at 120 with the
            // host's top at 90 gives row 30. This needs both geometries to be relative to the same
            // parent.
            rows[k] = label->geometry().center().y() - host->geometry().top();
        }
        picture->SetRows(rows);
    }
    return cards::CardEditorPage::OnInitDialog();
}

bool Karte_Router_Hardware_Page::OnSetActive() {
    // The record may have changed while another page was shown, for instance through a read from
    // the card.
    Refresh();
    return cards::CardEditorPage::OnSetActive();
}

bool Karte_Router_Hardware_Page::OnKillActive() {
    // The result can be ignored because Store accepts whatever the controls hold and returns true.
    Store();
    return cards::CardEditorPage::OnKillActive();
}

// The list index is the bypass code: 0 for none, then 1 to 4 for inputs A to D. The letters are 10
// to 13 in hexadecimal; without input D the list ends at C with index 3.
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
    // Both lists are rebuilt before a selection is made, since emptying a list also drops its
    // selection.
    FillBypassList(IDC_BYPASS_C, withInputD);
    FillBypassList(IDC_BYPASS_D, withInputD);
    // A code beyond the end of the list shows as no bypass. Code 4, input D, falls back to 0 when
    // the list has just the four entries up to C.
    auto select = [](ui::ComboBox& c, int value) { c.SetCurSel(value < c.GetCount() ? value : 0); };
    select(Combo(IDC_BYPASS_C), s.U8(S::kAsiOutputA) & 7);
    select(Combo(IDC_BYPASS_D), s.U8(S::kAsiOutputB) & 7);

    if (auto* picture = dynamic_cast<PortPicture*>(
            Item(IDC_PORT_PICTURE)->Widget()->findChild<QWidget*>(QStringLiteral("portPicture"))))
        picture->SetRoles(RouterPortRoles(global, mode));
    if (global) {
        SetItemText(IDC_ROW_D_LABEL, QStringLiteral("Ausgang Global"));
        ShowItem(IDC_BYPASS_D, false);
        // The hidden list is set to 0 as well, so that the next Store writes no bypass for a port
        // that now carries the global stream.
        Combo(IDC_BYPASS_D).SetCurSel(0);
        SetItemText(IDC_INPUT_D_LABEL, QStringLiteral("Eingang Global"));
        if (mode == 1) {
            // In mode 1 this port receives, so its row takes the name of input D and loses its
            // bypass list.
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
    // Without a choice by the user the bytes stay as they are. Otherwise a card with tuner code 5,
    // shown as DVB-S2, would be set to 0 just by leaving the page.
    if (tunerChosen_) {
        const uint8_t low = Combo(IDC_TUNER_A).GetCurSel() == 1 ? kTunerAsi : 0;
        // Replaces the low nibble and keeps the high one: 0x25 becomes 0x24 when ASI is chosen.
        for (size_t field : {S::kTunerA, S::kTunerB}) s.SetU8(field, static_cast<uint8_t>((s.U8(field) & 0xF0) | low));
    }
    const bool global = CheckItem(IDC_GLOBAL_PROCESSING).GetCheck() != 0;
    const int mode = std::max(0, Combo(IDC_ASI_MODE).GetCurSel());
    s.SetU8(S::kStreamOptions, global ? 1 : 0);
    s.SetU8(S::kStreamOptions2, static_cast<uint8_t>(mode));
    // The same condition by which Refresh drops input D from the bypass lists. The input loses its
    // active flag, while the other bits of its option word stay.
    if (global && mode == 0)
        s.SetU16(S::InputOptionWord(3), static_cast<uint16_t>(s.U16(S::InputOptionWord(3)) & ~kInputFrontendActive));
    // An empty selection is reported as a negative index and stored as 0, no bypass.
    s.SetU8(S::kAsiOutputA, static_cast<uint8_t>(std::max(0, Combo(IDC_BYPASS_C).GetCurSel())));
    s.SetU8(S::kAsiOutputB, static_cast<uint8_t>(std::max(0, Combo(IDC_BYPASS_D).GetCurSel())));
    return true;
}

void Karte_Router_Hardware_Page::Relayout() {
    // Refresh reads the record, so the new option has to be stored first or the control would jump
    // back to its old state.
    Store();
    Refresh();
}

void Karte_Router_Hardware_Page::Reminder(int id, QChar output) {
    // Just the return to no bypass needs the reminder, because the output is then routed through
    // its own filters again.
    if (Combo(id).GetCurSel() != 0) return;
    ui::MessageBox(this, QStringLiteral("Bitte kontrollieren Sie die SID/PID-Filtereinstellungen für Ausgang %1!").arg(output),
                   QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONINFORMATION);
}

}  // namespace routers
