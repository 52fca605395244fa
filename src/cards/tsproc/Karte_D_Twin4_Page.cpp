// The channel page of the twin QAM cards with barker channel. The page fills
// its choice lists and handles the level, error and filter controls; the
// editor shows and stores the record.
#include "bus/BusTypes.h"
#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/common/CardStatus.h"
#include "cards/tsproc/Karte_D_Twin4_Sheet.h"
#include "model/Store.h"
#include "planning/Pegelanpassung.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"

namespace {

using ui::Kind;

ui::DialogTemplate BuildTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_D_TWIN4_PAGE;
    t.caption = QStringLiteral("Kanal A");
    t.cx = 312;
    t.cy = 226;
    // Controls with the disabled style start out locked, so the user cannot type or choose there
    // until code enables them.
    const unsigned drop = ui::S_DROPLIST, dis = ui::S_DISABLED;
    auto label = [](int id, const char* text, int x, int y, int cx) {
        return ui::ControlTemplate{id, Kind::Label, QString::fromUtf8(text), x, y, cx, 9, 0, 0};
    };
    // Order counts in this list. The group style on the "norm" radio opens a group and the one on
    // the output symbol rate closes it, so "norm" and "inv" exclude each other; a control put
    // between them would join that group. The output symbol rate is a dropdown that also takes
    // typed text, whereas the droplists offer fixed choices.
    t.controls = {
        {-1, Kind::GroupBox, QStringLiteral("SAT-Eingang"), 5, 4, 150, 174, 0, 0},
        label(-1, "Programmpaket:", 10, 18, 60),
        label(IDC_T4_PACKAGE, "", 70, 18, 80),
        label(-1, "SAT-ZF-Freq.:", 10, 34, 58),
        {IDC_T4_IF_FREQUENCY, Kind::Edit, QString(), 70, 32, 40, 12, dis, 4},
        label(-1, "MHz", 113, 34, 20),
        label(-1, "Eingang:", 10, 50, 58),
        {IDC_T4_INPUT, Kind::Combo, QString(), 70, 48, 50, 150, drop | dis, 0},
        label(-1, "Symbolrate:", 10, 66, 58),
        {IDC_T4_SYMBOL_RATE, Kind::Edit, QString(), 70, 64, 40, 12, dis, 5},
        label(-1, "MS/s", 113, 66, 20),
        label(-1, "Viterbirate:", 10, 82, 58),
        {IDC_T4_CODE_RATE, Kind::Combo, QString(), 70, 80, 50, 100, drop | dis, 0},
        label(-1, "Suchmodus:", 10, 98, 58),
        {IDC_T4_SEARCH_MODE, Kind::Combo, QString(), 70, 96, 50, 80, drop, 0},
        label(IDC_T4_TS_ID_LABEL, "TS-ID:", 10, 114, 58),
        {IDC_T4_TS_ID, Kind::Edit, QString(), 70, 112, 80, 12, dis, 0},
        label(IDC_T4_ON_ID_LABEL, "ON-ID:", 10, 130, 58),
        {IDC_T4_ON_ID, Kind::Edit, QString(), 70, 128, 80, 12, dis, 0},

        {IDC_T4_OUTPUT_GROUP, Kind::GroupBox, QStringLiteral("HF-Ausgangsparameter"), 160, 4, 147, 174, 0, 0},
        {IDC_T4_ACTIVE, Kind::CheckBox, QStringLiteral("aktiv"), 165, 15, 40, 10, 0, 0},
        {IDC_T4_LEVELS, Kind::Button, QStringLiteral("Pegel"), 262, 13, 40, 13, 0, 0},
        label(-1, "Ausgangskanal:", 165, 30, 70),
        label(IDC_T4_OUTPUT_CHANNEL, "K ??", 237, 30, 40),
        label(-1, "Ausgangsfrequenz:", 165, 44, 70),
        {IDC_T4_OUTPUT_FREQUENCY, Kind::Edit, QString(), 237, 42, 35, 12, dis, 5},
        label(-1, "MHz", 275, 44, 20),
        label(IDC_T4_SPACING_LABEL, "Kanalraster:", 165, 58, 70),
        {IDC_T4_SPACING, Kind::Combo, QString(), 237, 56, 35, 150, drop, 0},
        label(IDC_T4_SPACING_UNIT, "MHz", 275, 58, 20),
        label(IDC_T4_FILTER_LABEL, "Ausgangskanalfilter:", 165, 72, 71),
        {IDC_T4_FILTER, Kind::Combo, QString(), 237, 70, 35, 60, drop, 0},
        label(-1, "Spektrum:", 165, 86, 70),
        {IDC_T4_SPECTRUM_NORMAL, Kind::Radio, QStringLiteral("&norm"), 237, 85, 32, 10, ui::S_GROUP, 0},
        {IDC_T4_SPECTRUM_INVERTED, Kind::Radio, QStringLiteral("&inv"), 270, 85, 32, 10, 0, 0},
        label(-1, "Symbolrate:", 165, 100, 70),
        {IDC_T4_OUTPUT_SYMBOL_RATE, Kind::Combo, QString(), 237, 98, 40, 100, ui::S_DROPDOWN | ui::S_GROUP, 0},
        label(-1, "MS/s", 280, 100, 20),
        label(-1, "Modulationsart:", 165, 114, 70),
        {IDC_T4_MODULATION, Kind::Combo, QString(), 237, 112, 60, 100, drop, 0},

        {-1, Kind::GroupBox, QStringLiteral("Kartenstatus"), 5, 180, 302, 42, 0, 0},
        label(-1, "Fehlercode", 10, 191, 40),
        {kTwin4StatusBox.code, Kind::Edit, QString(), 52, 189, 20, 12, ui::S_READONLY, 0},
        {kTwin4StatusBox.shortText, Kind::Edit, QString(), 75, 189, 178, 12, ui::S_READONLY, 0},
        {IDC_T4_ERROR_INFO, Kind::Button, QStringLiteral("Fehlerinfo"), 256, 188, 46, 13, 0, 0},
        {kTwin4StatusBox.advice, Kind::Edit, QString(), 10, 205, 292, 12, ui::S_READONLY | ui::S_MULTILINE, 0},
    };
    return t;
}

// Runs while the base class is being constructed, so the template is registered before the base
// receives its id.
int Resource() {
    ui::RegisterTemplateOnce(IDD_KARTE_D_TWIN4_PAGE, &BuildTemplate);
    return IDD_KARTE_D_TWIN4_PAGE;
}

}  // namespace

Karte_D_Twin4_Page::Karte_D_Twin4_Page(int channel) : cards::CardEditorPage(Resource()), channel_(channel) {
    // Raised when the filter selection changes; OnInitDialog clears it again once the lists are
    // filled.
    On(IDC_T4_FILTER, ui::Notify::SelChange, [this] { filterChanged = true; });
    // The result of the dialog is dropped, so closing it with or without confirmation looks the
    // same to this page.
    On(IDC_T4_LEVELS, ui::Notify::Clicked, [] {
        Pegelanpassung levels;
        levels.DoModal();
    });
    // Unit and slot are read at the click, not when the page is built, so the error info belongs
    // to the card that is current at that moment.
    On(IDC_T4_ERROR_INFO, ui::Notify::Clicked, [this] {
        const UnitStatusRecord& st = g_unitStatus[g_currentUnit];
        const size_t s = static_cast<size_t>(g_currentSlot);
        // The extra status holds four bytes per slot, of which the first two are passed on: slot 3
        // reads the bytes at offsets 12 and 13.
        ShowTspErrorInfo(this, st.U8(UnitStatusRecord::kStatusExtra + 4 * s), st.U8(UnitStatusRecord::kStatusExtra + 4 * s + 1));
    });
}

// The base call comes first because the controls must exist before rules and list entries can be
// attached to them.
bool Karte_D_Twin4_Page::OnInitDialog() {
    ui::PropertyPage::OnInitDialog();
    // Input rules go to the fields that accept typing, including the output symbol rate, whose
    // combo box has an edit part.
    ui::SetInputRules(*this, {{IDC_T4_IF_FREQUENCY, ui::IR_DIGITS},
                              {IDC_T4_SYMBOL_RATE, kCommaValueRule},
                              {IDC_T4_OUTPUT_FREQUENCY, kDecimalFrequencyRule},
                              {IDC_T4_OUTPUT_SYMBOL_RATE, kCommaValueRule}});
    FillCodeRateCombo(Combo(IDC_T4_CODE_RATE), 1);
    // The list is not sorted, so the order here fixes the indexes: "auto" is 0, "DVB-S" is 1 and
    // "DVB-S2" is 2.
    for (const char* m : {"auto", "DVB-S", "DVB-S2"}) Combo(IDC_T4_SEARCH_MODE).AddString(QString::fromLatin1(m));
    // Steps of 0,25 from 8,00, so index 4 is 9,00 and index 8 is 10,00. The entries are texts with
    // a decimal comma, not numbers.
    for (const char* s : {"8,00", "8,25", "8,50", "8,75", "9,00", "9,25", "9,50", "9,75", "10,00"})
        Combo(IDC_T4_SPACING).AddString(QString::fromLatin1(s));
    FillSymbolRatePresets(Combo(IDC_T4_OUTPUT_SYMBOL_RATE), 0);
    FillNoYesCombo(Combo(IDC_T4_FILTER));
    FillModulationCombo(Combo(IDC_T4_MODULATION));
    FillInputCombo(Combo(IDC_T4_INPUT));
    // Cleared after the filling, so that a notification raised while the lists are set up does not
    // count as a change by the user.
    filterChanged = false;
    // The editor shows the record on the page (FillChannelPage).
    return true;
}
