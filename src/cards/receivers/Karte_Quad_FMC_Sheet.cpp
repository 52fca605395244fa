/*
 * Edits a card with four FM inputs and four FM outputs on a two-page sheet and shows the signal
 * quality of one input in a separate dialog. Each page's Refresh copies the current card's record
 * into the controls, and its Store checks the FM frequencies before it writes back. The sheet
 * reads and writes the card over the bus and passes the unit's status bytes to the labels of both
 * pages. The output page takes its programme names from the record fields that the input page
 * stores. Both pages must have been created before OK, since both are stored then.
 */
#include "cards/receivers/Karte_Quad_FMC_Sheet.h"

#include <QWidget>

#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "bus/CardLevels.h"
#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/common/CardDialogHooks.h"
#include "cards/common/CardStatus.h"
#include "cards/common/OutputTab.h"
#include "cards/receivers/AnalogueCardFields.h"
#include "cards/receivers/DvbReceiverFunctions.h"
#include "cards/receivers/ReceiverSheetSupport.h"
#include "model/Store.h"
#include "planning/PegelTentrix.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/PropertySheet.h"
#include "shell/controls/CLabel.h"

using ui::Kind;

// Row i belongs to input i + 1. The values are positional, so their order must follow the members
// of FmcInputIds.
const FmcInputIds kFmcInputs[4] = {
    {2262, 2260, 2268, 1765, 1759}, {2263, 2261, 2269, 1714, 1762}, {2264, 2266, 2270, 1715, 1766}, {2265, 2267, 2271, 1716, 1769}};
// Row i belongs to output i + 1, again in member order. Id 1766 also occurs among the inputs; the
// two tables go into separate page templates.
const FmcOutputIds kFmcOutputs[4] = {
    {1219, 1218, 2138, 2142, 1217, 1225, 1784, 1885}, {1220, 1224, 2139, 2143, 1223, 1226, 1766, 1886},
    {1221, 1236, 2140, 2144, 2012, 1227, 2006, 1887}, {1222, 1237, 2141, 2145, 2013, 1228, 2011, 1888}};

namespace {

// Length limit of the name edits and of the names taken from RDS. The record can hold longer
// names, which the input page treats specially in Refresh and Store.
constexpr int kNameChars = 12;
constexpr uint8_t kHasRdsName = 0x80;
// Set in an output's mode byte when the output is off, so the "aktiv" box shows the inverse of
// this bit.
constexpr uint8_t kOutputOff = 0x80;
// The output page does not show this bit of the mode byte; Store carries it over unchanged.
constexpr uint8_t kKeptModeBit = 0x04;
constexpr uint8_t kChannelOff = 0x10;
// Links the position in the deviation list with the stored byte: byte = count - index + 21. The
// list runs against the byte, so a higher position gives a smaller value.
constexpr int kDeviationOffset = 21;
// What the pages show a new card: no attenuation, "Auto" and 0 dB.
constexpr int kNewAttenuation = 0, kNewAudioMode = 1;

CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }

QString FrequencyHeading(const char* what, int i) {
    return QStringLiteral("Die Frequenz von %1 %2 ist ungültig!").arg(QString::fromLatin1(what)).arg(i + 1);
}

// The page's four FM frequencies must lie in the FM band before any of them
// is stored: a refused one shows its message on its page with the focus in
// its edit.
template <class Ids> bool CheckFrequencies(cards::CardEditorPage& page, const Ids (&ids)[4], const char* what) {
    // Stops at the first refused frequency, so the user gets one message at a time. Both id
    // structures fit the template because just their frequency member is used.
    for (int i = 0; i < 4; ++i)
        if (!analogue::CheckFmFrequency(&page, ids[i].frequency, FrequencyHeading(what, i))) return false;
    return true;
}

// Input i's programme name (the record's two copies of inputs 1 and 2 are kept alike).
constexpr TextField kNames[4] = {CardRecord::kName, CardRecord::kNameB, TextField{88, 21}, TextField{109, 21}};
// With the fields of inputs 3 and 4 at 88 and 109, these form a run of four names whose starts lie
// 21 apart.
constexpr TextField kNameCopies[2] = {TextField{46, 21}, TextField{67, 21}};
// Refresh formats a frequency from these offsets, while Store hands over the address one byte
// further on. Keep that difference when moving a field.
constexpr size_t kInputFrequency[4] = {27, 40, 833, 842};
// The byte holds the position in the attenuation list, which is the number of half-dB steps.
constexpr size_t kAttenuation[4] = {42, 44, 844, 846};
// Start of output i's four-byte entry: mode at +0, deviation at +1 and the frequency from +2.
// Output 4 (i = 3) begins 12 bytes after output 1.
size_t Entry(int i) { return CardRecord::kFmPrograms + 4 * size_t(i); }
// The entries lie five bytes apart; this page uses the first byte of each, with the RDS switch in
// bit 0.
size_t RdsFlag(int i) { return CardRecord::kFmProgramOptions + 5 * size_t(i); }
// Outputs 1 and 2 also keep mode, deviation and frequency where the record transfer carries them.
constexpr size_t kModeCopy[2] = {34, 840};
constexpr size_t kDeviationCopy[2] = {35, 841};
// Two bytes are copied to each of these places, taken from +2 and +3 of the output's entry.
constexpr size_t kFrequencyCopy[2] = {36, 848};

ui::DialogTemplate SheetTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_QUAD_FMC;
    t.caption = QStringLiteral("Betriebsdaten der x. Einsteckkarte");
    // The sheet holds the 366 units of its pages inside its own frame.
    t.cx = 386;
    t.cy = 0;
    cards::CardEditor::AddFrameControls(t, cards::kFrame212, 170);
    return t;
}

ui::DialogTemplate InputTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_QUAD_FMC_INPUT;
    t.caption = QStringLiteral("Eingangsparameter");
    t.cx = 366;
    t.cy = 156;
    auto& c = t.controls;
    c.push_back({-1, Kind::Label, QStringLiteral("Frequenz (MHz)"), 40, 6, 60, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Dämpfung"), 104, 6, 50, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Programmname"), 160, 6, 60, 9, 0, 0});
    for (int i = 0; i < 4; ++i) {
        const FmcInputIds& d = kFmcInputs[i];
        // Rows start at 18, 40, 62 and 84. The last 14-unit button ends at 98, which leaves the
        // line at 110 free for the RDS import.
        const int y = 18 + 22 * i;
        c.push_back({-1, Kind::Label, QStringLiteral("Eingang %1:").arg(i + 1), 3, y + 2, 37, 9, 0, 0});
        c.push_back({d.frequency, Kind::Edit, QString(), 40, y, 40, 12, 0, 6});
        c.push_back({d.attenuation, Kind::Combo, QString(), 104, y, 50, 200, ui::S_DROPLIST, 0});
        c.push_back({d.name, Kind::Edit, QString(), 160, y, 64, 12, 0, kNameChars});
        c.push_back({d.status, Kind::Label, QString(), 228, y + 2, 60, 9, 0, 0});
        c.push_back({d.quality, Kind::Button, QStringLiteral("Signalqualität prüfen"), 290, y, 75, 14, 0, 0});
    }
    c.push_back({IDC_FMC_IMPORT_RDS, Kind::Button, QStringLiteral("Programmnamen aus RDS-Daten übernehmen"), 7, 110, 166, 14, 0, 0});
    return t;
}

ui::DialogTemplate OutputTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_QUAD_FMC_OUTPUT;
    t.caption = QStringLiteral("Ausgangsparameter");
    t.cx = 366;
    t.cy = 156;
    auto& c = t.controls;
    c.push_back({-1, Kind::Label, QStringLiteral("Programm"), 40, 6, 60, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Frequenz"), 106, 6, 40, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Audio-Modus:"), 150, 6, 50, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Audio-Hub:"), 204, 6, 50, 9, 0, 0});
    for (int i = 0; i < 4; ++i) {
        const FmcOutputIds& d = kFmcOutputs[i];
        // The status line begins 13 units below the row start and is 8 high. It ends at y + 21,
        // just inside the row step of 22.
        const int y = 18 + 22 * i;
        c.push_back({-1, Kind::Label, QStringLiteral("Ausgang %1:").arg(i + 1), 3, y + 2, 40, 9, 0, 0});
        // The name is display text here; it is edited on the input page.
        c.push_back({d.programme, Kind::Edit, QString(), 44, y, 58, 12, ui::S_DISABLED, 0});
        c.push_back({d.frequency, Kind::Edit, QString(), 106, y, 40, 12, 0, 6});
        c.push_back({d.audioMode, Kind::Combo, QString(), 150, y, 50, 80, ui::S_DROPLIST, 0});
        c.push_back({d.deviation, Kind::Combo, QString(), 204, y, 50, 200, ui::S_DROPLIST, 0});
        c.push_back({d.active, Kind::CheckBox, QStringLiteral("aktiv"), 258, y + 1, 28, 10, 0, 0});
        c.push_back({d.rds, Kind::CheckBox, QStringLiteral("RDS"), 288, y + 1, 26, 10, 0, 0});
        c.push_back({d.rdsData, Kind::Button, QStringLiteral("RDS-Daten"), 316, y, 44, 13, 0, 0});
        c.push_back({d.status, Kind::Label, QString(), 40, y + 13, 120, 8, 0, 0});
    }
    c.push_back({IDC_FMC_RDS_CLOCK, Kind::Button, QStringLiteral("RDS-Zeitsignalquelle"), 7, 110, 90, 14, 0, 0});
    c.push_back({IDC_FMC_LEVELS, Kind::Button, QStringLiteral("Pegel"), 101, 110, 50, 14, 0, 0});
    return t;
}

ui::DialogTemplate QualityTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_BITFEHLER_UKW;
    t.caption = QStringLiteral("Signalqualität");
    t.cx = 200;
    t.cy = 140;
    auto& c = t.controls;
    c.push_back({IDC_UKW_LOCKED, Kind::CheckBox, QStringLiteral("Locked"), 7, 7, 44, 10, ui::S_DISABLED, 0});
    c.push_back({IDC_UKW_PILOT, Kind::CheckBox, QStringLiteral("Pilot"), 55, 7, 40, 10, ui::S_DISABLED, 0});
    c.push_back({IDC_UKW_SOFT_MUTE, Kind::CheckBox, QStringLiteral("Soft Mute"), 99, 7, 48, 10, ui::S_DISABLED, 0});
    c.push_back({IDC_UKW_RDS, Kind::CheckBox, QStringLiteral("RDS"), 151, 7, 40, 10, ui::S_DISABLED, 0});
    const std::pair<int, const char*> rows[] = {{IDC_UKW_LEVEL, "Pegel:"}, {IDC_UKW_SN, "S/N:"}, {IDC_UKW_OFFSET, "Frequenzablage:"},
                                                {IDC_UKW_BLEND, "Stereo Blend:"}, {IDC_UKW_RDS_ERRORS, "RDS-Fehler:"}};
    // The five rows take y = 24 to 88 and leave y at 104, so the button lands at 108. A further
    // row moves it down by 16 and needs a larger t.cy.
    int y = 24;
    for (auto [id, label] : rows) {
        c.push_back({-1, Kind::Label, QString::fromUtf8(label), 7, y + 2, 70, 9, 0, 0});
        c.push_back({id, Kind::Edit, QString(), 80, y, 70, 12, ui::S_READONLY, 0});
        y += 16;
    }
    c.push_back({ui::IDOK, Kind::Button, QStringLiteral("&Messung beenden"), 7, y + 4, 70, 14, ui::S_DEFAULT, 0});
    return t;
}

}  // namespace

// --- Input page ------------------------------------------------------------------------------

Karte_Quad_FMC_Input::Karte_Quad_FMC_Input()
    : cards::CardEditorPage(ui::RegisterTemplateOnce(IDD_QUAD_FMC_INPUT, &InputTemplate)) {
    // The index is captured by value because the handlers run long after the loop has ended. The
    // dialog needs m_input before DoModal, since its title and its place in the answer depend on
    // it.
    for (int i = 0; i < 4; ++i)
        On(kFmcInputs[i].quality, ui::Notify::Clicked, [this, i] {
            Bitfehler_UKW_Dlg dlg(this);
            dlg.m_input = i;
            dlg.DoModal();
        });
    On(IDC_FMC_IMPORT_RDS, ui::Notify::Clicked, [this] { ImportRdsNames(); });
}

// Refresh selects the attenuation by position, so the lists have to be filled before it runs.
bool Karte_Quad_FMC_Input::OnInitDialog() {
    for (const FmcInputIds& d : kFmcInputs) {
        ui::SetInputRules(*this, {{d.frequency, kDecimalFrequencyRule}});
        ui::ComboBox& c = Combo(d.attenuation);
        // Entry k stands for k * 0.5 dB, from 0.0 to 31.5 dB; position 5 reads "2.5 dB".
        // Reordering the list would change the meaning of stored bytes.
        for (int step = 0; step < 64; ++step) c.AddString(sys::QFormatC("%.1f dB", step * 0.5));
        c.SetCurSel(kNewAttenuation);
        CLabel::Attach(*this, d.status);
    }
    return cards::CardEditorPage::OnInitDialog();
}

void Karte_Quad_FMC_Input::Refresh() {
    const CardRecord& r = Rec();
    for (int i = 0; i < 4; ++i) {
        const FmcInputIds& d = kFmcInputs[i];
        const QString name = r.Text(kNames[i]);
        // A name of more than 12 characters does not fit the edit and is not put there. The flag,
        // together with the edit's text remembered in shown_, lets Store tell whether the user
        // typed a replacement.
        hidden_[size_t(i)] = name.size() > kNameChars;
        if (!hidden_[size_t(i)]) SetItemText(d.name, name);
        shown_[size_t(i)] = GetItemText(d.name);
        QString text;
        FormatOutputFrequency(text, r.At(kInputFrequency[i]), 1);
        SetItemText(d.frequency, text);
        Combo(d.attenuation).SelectStored(r.U8(kAttenuation[i]), kNewAttenuation);
    }
    // The cast is unchecked and the result is used at once, so this page can be refreshed only
    // inside a Karte_Quad_FMC_Sheet.
    static_cast<Karte_Quad_FMC_Sheet*>(Editor())->ShowInputStatus();
}

// The frequencies are checked in a pass of their own. Otherwise a bad value at input 3 would be
// noticed after inputs 1 and 2 had already been written.
bool Karte_Quad_FMC_Input::Store() {
    if (!CheckFrequencies(*this, kFmcInputs, "Eingang")) return false;
    CardRecord& r = Rec();
    for (int i = 0; i < 4; ++i) {
        const FmcInputIds& d = kFmcInputs[i];
        const QString name = GetItemText(d.name);
        // An untouched edit must not overwrite a long name it could not show. For a stored
        // 15-character name the record stays as it is until the text differs from shown_; after
        // that the new text counts as the shown one.
        if (!(hidden_[size_t(i)] && name == shown_[size_t(i)])) {
            r.SetText(kNames[i], name);
            if (i < 2) r.SetText(kNameCopies[i], name);
            hidden_[size_t(i)] = false;
            shown_[size_t(i)] = name;
        }
        if (!analogue::StoreFmFrequency(this, d.frequency, FrequencyHeading("Eingang", i), r.At(kInputFrequency[i] + 1)))
            return false;
        // With no selection the position is negative, and the stored attenuation is kept.
        if (const int k = Combo(d.attenuation).GetCurSel(); k >= 0) r.SetU8(kAttenuation[i], static_cast<uint8_t>(k));
    }
    return true;
}

// Asks the card for one input after another and fills the name edits after the user agrees. The
// first failed request ends the import before an edit is changed, even if earlier inputs had
// delivered names.
void Karte_Quad_FMC_Input::ImportRdsNames() {
    std::array<QString, 4> names{};
    std::array<bool, 4> found{};
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        // The request counts inputs from 1, the arrays here from 0.
        if (CardFunctionRequest(CfReadRdsProgrammeName).U8(i + 1).Send(this, g_currentUnit, g_currentSlot) != 0) {
            ExplainCardNotAnswering(this);
            return;
        }
        // A clear bit means no name for this input; found stays false, and the input is left out
        // of the question and of the import.
        if (!(AnswerByte(3) & kHasRdsName)) continue;
        names[size_t(i)] = cards::dvb::AnswerText(4, AnswerCount() - 3, kNameChars);
        found[size_t(i)] = any = true;
    }
    if (!any) {
        ui::MessageBox(this, QStringLiteral("Es wurden keine RDS-Programmnamen im Eingangssignal gefunden!"),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONINFORMATION);
        return;
    }
    QString question = QStringLiteral("Die RDS-Programmnamen der folgenden Eingänge übernehmen?\n\n");
    for (int i = 0; i < 4; ++i)
        if (found[size_t(i)]) question += QStringLiteral("Eingang %1:  %2\n").arg(i + 1).arg(names[size_t(i)]);
    if (ui::MessageBox(this, question, QStringLiteral("Übernahme der RDS-Programmnamen"), ui::MB_YESNO | ui::MB_ICONQUESTION) !=
        ui::IDYES)
        return;
    // The names go into the edits, not the record. They are stored with the rest of the page, so
    // cancelling the sheet drops them.
    for (int i = 0; i < 4; ++i)
        if (found[size_t(i)]) SetItemText(kFmcInputs[i].name, names[size_t(i)]);
}

// --- Output page -----------------------------------------------------------------------------

Karte_Quad_FMC_Output::Karte_Quad_FMC_Output()
    : cards::CardEditorPage(ui::RegisterTemplateOnce(IDD_QUAD_FMC_OUTPUT, &OutputTemplate)) {
    for (int i = 0; i < 4; ++i)
        On(kFmcOutputs[i].rdsData, ui::Notify::Clicked, [this, i] { cards::RunRdsInformation(this, cards::RdsDialogRequest{1, 0, i}); });
    On(IDC_FMC_RDS_CLOCK, ui::Notify::Clicked, [this] { cards::RunRdsTimeSignal(this); });
    On(IDC_FMC_LEVELS, ui::Notify::Clicked, [this] {
        PegelTentrix levels(this);
        levels.DoModal();
    });
}

bool Karte_Quad_FMC_Output::OnInitDialog() {
    for (const FmcOutputIds& d : kFmcOutputs) {
        ui::SetInputRules(*this, {{d.frequency, kDecimalFrequencyRule}});
        FillAudioModeCombo(Combo(d.audioMode));
        Combo(d.audioMode).SetCurSel(kNewAudioMode);
        FillOutputLevelCombo(Combo(d.deviation), 1);
        // The position of 0 dB is looked up in the list itself, so this has to follow the filling.
        Combo(d.deviation).SetCurSel(ZeroDbEntry(Combo(d.deviation)));
        CLabel::Attach(*this, d.status);
    }
    return cards::CardEditorPage::OnInitDialog();
}

// Outputs 1 and 2 are shown from their copies, outputs 3 and 4 from the entries. Store writes both
// places for the first two, which keeps them in step.
void Karte_Quad_FMC_Output::Refresh() {
    const CardRecord& r = Rec();
    for (int i = 0; i < 4; ++i) {
        const FmcOutputIds& d = kFmcOutputs[i];
        SetItemText(d.programme, r.Text(kNames[i]));
        uint8_t mode = r.U8(Entry(i)), deviation = r.U8(Entry(i) + 1);
        const uint8_t* frequency = r.At(Entry(i) + 2);
        if (i < 2) {
            mode = r.U8(kModeCopy[i]);
            deviation = r.U8(kDeviationCopy[i]);
            frequency = r.At(kFrequencyCopy[i]);
        }
        QString text;
        FormatOutputFrequency(text, frequency, 1);
        SetItemText(d.frequency, text);
        // The low two bits select the audio mode. A mode byte of 0x81 shows entry 1 with the
        // "aktiv" box cleared.
        Combo(d.audioMode).SelectStored(mode & 0x03, kNewAudioMode);
        ui::ComboBox& levels = Combo(d.deviation);
        // Reverses the formula in Store. In a list of 30 entries a stored 41 gives 30 - 41 + 21 =
        // 10, and Store turns position 10 back into 30 - 10 + 21 = 41.
        levels.SelectStored(levels.GetCount() - deviation + kDeviationOffset, ZeroDbEntry(levels));
        CheckButton(d.active, (mode & kOutputOff) ? 0 : 1);
        CheckButton(d.rds, r.U8(RdsFlag(i)) & 0x01);
    }
    static_cast<Karte_Quad_FMC_Sheet*>(Editor())->ShowOutputStatus();
}

bool Karte_Quad_FMC_Output::Store() {
    if (!CheckFrequencies(*this, kFmcOutputs, "Ausgang")) return false;
    CardRecord& r = Rec();
    for (int i = 0; i < 4; ++i) {
        const FmcOutputIds& d = kFmcOutputs[i];
        if (!analogue::StoreFmFrequency(this, d.frequency, FrequencyHeading("Ausgang", i), r.At(Entry(i) + 3))) return false;
        // The mode byte is rebuilt from the controls around the one kept bit. An old 0x85 with
        // audio entry 2 chosen and "aktiv" ticked becomes 0x04 | 0x02 = 0x06.
        uint8_t mode = r.U8(Entry(i)) & kKeptModeBit;
        if (const int k = Combo(d.audioMode).GetCurSel(); k >= 0) mode |= static_cast<uint8_t>(k);
        if (!IsButtonChecked(d.active)) mode |= kOutputOff;
        r.SetU8(Entry(i), mode);
        const ui::ComboBox& levels = Combo(d.deviation);
        // Without a selection the formula would work on a negative position, so the stored
        // deviation is left alone.
        if (levels.GetCurSel() >= 0)
            r.SetU8(Entry(i) + 1, static_cast<uint8_t>(levels.GetCount() - levels.GetCurSel() + kDeviationOffset));
        // Writes the whole byte as 0 or 1, whereas Refresh looks at bit 0 alone.
        r.SetU8(RdsFlag(i), IsButtonChecked(d.rds) ? 1 : 0);
    }
    // Has to follow the loop above, because it copies from the finished entries. Without it
    // Refresh would go on showing the old mode, deviation and frequency for outputs 1 and 2.
    for (int i = 0; i < 2; ++i) {
        r.SetU8(kFrequencyCopy[i], r.U8(Entry(i) + 2));
        r.SetU8(kFrequencyCopy[i] + 1, r.U8(Entry(i) + 3));
        r.SetU8(kModeCopy[i], r.U8(Entry(i)));
        r.SetU8(kDeviationCopy[i], r.U8(Entry(i) + 1));
    }
    // The outputs' own off bits carry the state; the channel bits stay clear.
    r.SetU8(CardRecord::kFlags, r.U8(CardRecord::kFlags) & ~kChannelOff);
    r.SetU8(CardRecord::kFlagsB, r.U8(CardRecord::kFlagsB) & ~kChannelOff);
    return true;
}

// --- Sheet -----------------------------------------------------------------------------------

cards::CycleSettings Karte_Quad_FMC_Sheet::Cycles() {
    // No timer: the re-read after an adoption runs once when shown; OK
    // offers no spare-card transfer.
    cards::CycleSettings s = cards::SheetCycles(40, 80);
    s.timerMs = 0;
    s.killTimerOnOk = false;
    s.spareTransferOnOk = false;
    s.progressStep = 1;   // one step per programme of each card function
    return s;
}

// Cycles() is evaluated for the base class's constructor, before the pages and other members
// exist, so it must not use them.
Karte_Quad_FMC_Sheet::Karte_Quad_FMC_Sheet(ui::Window* parent)
    : cards::CardSheetEditor(ui::RegisterTemplateOnce(IDD_KARTE_QUAD_FMC, &SheetTemplate),
                              cards::kFrame212, Cycles(), parent) {}

// The order fixes the page numbers used in OnInitDialog: 0 for the inputs, 1 for the outputs. The
// sheet gets pointers to its own members, so the pages live as long as the sheet object.
void Karte_Quad_FMC_Sheet::AddPages() {
    AddPage(&inputPage);
    AddPage(&outputPage);
}

bool Karte_Quad_FMC_Sheet::OnInitDialog() {
    g_outputTab = 0;
    cards::CardSheetEditor::OnInitDialog();
    // Both pages are built, so that both are stored.
    Sheet().SetActivePage(1);
    // Selecting page 0 last leaves the input page in front when the sheet opens.
    Sheet().SetActivePage(0);
    return true;
}

// The sheet stays open while a bus transfer is running or when the entries could not be stored, so
// the user can correct the refused one.
void Karte_Quad_FMC_Sheet::OnOK() {
    if (Busy() || !StoreEntries()) return;
    if (Widget()) Widget()->repaint();
    EndDialog(ui::IDOK);
}

// A slot has four 32-bit valid flags and four status bytes. For slot 2 and the third input (i = 2)
// these lie at offsets 32 + 8 = 40 and 8 + 2 = 10. Where the flag is zero the label keeps its
// present text. Before the page is created there are no labels to write to, hence the early
// return.
void Karte_Quad_FMC_Sheet::ShowInputStatus() {
    if (!inputPage.IsPageCreated()) return;
    const UnitStatusRecord& st = g_unitStatus[g_currentUnit];
    const size_t s = static_cast<size_t>(g_currentSlot);
    for (size_t i = 0; i < 4; ++i)
        if (st.U32(UnitStatusRecord::kStatusValid + 16 * s + 4 * i) != 0)
            ShowCardStatusText(st.U8(UnitStatusRecord::kInputStatus + 4 * s + i), inputPage.Get<CLabel>(kFmcInputs[i].status));
}

// Outputs use the same status bytes as the inputs, with bit 0 masked out, so a status of 0x03 is
// shown as 0x02 here.
void Karte_Quad_FMC_Sheet::ShowOutputStatus() {
    if (!outputPage.IsPageCreated()) return;
    const UnitStatusRecord& st = g_unitStatus[g_currentUnit];
    const size_t s = static_cast<size_t>(g_currentSlot);
    for (size_t i = 0; i < 4; ++i)
        if (st.U32(UnitStatusRecord::kStatusValid + 16 * s + 4 * i) != 0)
            ShowCardStatusText(st.U8(UnitStatusRecord::kInputStatus + 4 * s + i) & ~0x01,
                               outputPage.Get<CLabel>(kFmcOutputs[i].status));
}

// Reads the card record first and the converter functions after it. A failed record read returns
// its code at once, so the functions are not requested. Progress is set to 50 between the two
// parts, and the callback passes on the later values.
int Karte_Quad_FMC_Sheet::ReadFamily() {
    const int r = Transact(CmdReadCard);
    if (r != ResOk) return r;
    SetProgress(50);
    return cards::ReadFmConverterFunctions(this, &Progress(cards::IDC_CARD_PROGRESS), true, [this](int p) { SetProgress(p); });
}

// Sends nothing and reports success, so this step cannot make a read cycle fail.
int Karte_Quad_FMC_Sheet::ReadLevelsAndStatus() { return ResOk; }

// Type and version are shown only after a successful read; a failure goes back to the caller with
// the display unchanged. The scratch record is not used.
int Karte_Quad_FMC_Sheet::ProgramIdentity(const CardRecord& /*scratch*/) {
    SetProgress(45);
    const int r = ReadIdentity();
    if (r == ResOk) ShowTypeAndVersion();
    return r;
}

// Counterpart to the second half of ReadFamily: it sends the converter functions and returns their
// result, without a record command of its own.
int Karte_Quad_FMC_Sheet::WriteFamily() {
    return cards::WriteFmConverterFunctions(this, &Progress(cards::IDC_CARD_PROGRESS), [this](int p) { SetProgress(p); });
}

// Refreshes the labels from newly read status. Either page may not have been created yet; the two
// display methods check that themselves. After a failed read the old texts remain.
int Karte_Quad_FMC_Sheet::ReadStatusAfterProgram() {
    const int r = ReadCardStatus(this, g_currentUnit, g_currentSlot, 0);
    if (r == ResOk) {
        ShowOutputStatus();
        ShowInputStatus();
    }
    return r;
}

// --- Signal quality of one FM input ------------------------------------------------------------

Bitfehler_UKW_Dlg::Bitfehler_UKW_Dlg(ui::Window* parent)
    : ui::Dialog(ui::RegisterTemplateOnce(IDD_BITFEHLER_UKW, &QualityTemplate), parent) {}

// m_input counts from 0 and the title from 1. Over a modem the card is polled every two seconds
// instead of every second, which halves the requests on the slower link.
bool Bitfehler_UKW_Dlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    SetWindowText(sys::QFormatC("Signalqualität (Eingang %X)", m_input + 1));
    SetTimer(kTimer, g_modemOnline ? 2000 : 1000);
    return true;
}

void Bitfehler_UKW_Dlg::OnTimer(int timerId) {
    if (timerId != kTimer) {
        ui::Dialog::OnTimer(timerId);
        return;
    }
    // A tick inside the bus layer's boxes waits for the running one.
    if (running_) return;
    running_ = true;
    const int result = CardFunctionRequest(CfReadFmInputQuality).Send(this, g_currentUnit, g_currentSlot);
    running_ = false;
    // The timer is stopped before the dialog closes, so that no further request goes to a card
    // that has just failed to answer.
    if (result != 0) {
        KillTimer(kTimer);
        EndDialog(ui::IDOK);
        return;
    }
    // The request names no input; the answer holds six bytes per input after two leading ones.
    // Input 3 (m_input = 2) starts at byte 14 and ends at byte 19: flags, level, S/N, offset,
    // blend and RDS errors.
    const int at = 2 + 6 * m_input;
    const uint8_t flags = AnswerByte(at);
    const bool locked = (flags & 0x01) != 0;
    CheckButton(IDC_UKW_LOCKED, locked);
    // The other flags count only while the receiver is locked; without lock their boxes are
    // cleared whatever the answer contains.
    CheckButton(IDC_UKW_PILOT, locked && (flags & 0x02));
    CheckButton(IDC_UKW_SOFT_MUTE, locked && (flags & 0x04));
    CheckButton(IDC_UKW_RDS, locked && (flags & 0x08));
    if (locked) {
        SetItemText(IDC_UKW_LEVEL, QStringLiteral("%1 dBµV").arg(AnswerByte(at + 1)));
        SetItemText(IDC_UKW_SN, QStringLiteral("%1 dB").arg(AnswerByte(at + 2)));
        // The offset is a signed byte, so 0xFB has to appear as -5 kHz and not as 251.
        SetItemText(IDC_UKW_OFFSET, QStringLiteral("%1 kHz").arg(static_cast<int8_t>(AnswerByte(at + 3))));
        SetItemText(IDC_UKW_BLEND, QStringLiteral("%1 %").arg(AnswerByte(at + 4)));
        SetItemText(IDC_UKW_RDS_ERRORS, QStringLiteral("%1 %").arg(AnswerByte(at + 5)));
    } else {
        SetItemText(IDC_UKW_LEVEL, QStringLiteral("Kein Signal!  "));
        // Clears the readings of the previous tick, which would otherwise stand beside the "Kein
        // Signal!" text as if they were current.
        for (int id : {IDC_UKW_SN, IDC_UKW_OFFSET, IDC_UKW_BLEND, IDC_UKW_RDS_ERRORS}) SetItemText(id, QString());
    }
}
