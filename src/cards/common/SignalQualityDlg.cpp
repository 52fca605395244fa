/*
 * Polls one input of the current card on a timer and shows its signal values in one of two modal
 * dialogs. Each tick clears the shared g_signalMeasurement, lets a bus transfer refill it, has the
 * signal_quality functions turn it into a view of texts and row states, and copies that view into
 * the controls with Apply. The card type is read again on each tick, while the tuner kind or tuner
 * byte is taken once when the dialog opens. A failed transfer ends the dialog through OnOK.
 */
#include "cards/common/SignalQualityDlg.h"

#include "bus/ConfigTable.h"
#include "bus/CardFunctions.h"
#include "bus/OnlineRecords.h"
#include "bus/XmlSection.h"
#include "bus/XmlTransfer.h"
#include "model/Store.h"
#include "model/typerules/Editors.h"
#include "planning/TimerId.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/DialogTemplate.h"

using namespace signal_quality;

namespace {

namespace tr = cardtypes::editors;

int CurrentType() { return Card(g_currentUnit, g_currentSlot).U8(CardRecord::kCardType); }

// Only inputs 0 and 1 have their tuner byte looked up in the stream record; a higher input counts
// as 0.
uint8_t TunerByteOf(int input) {
    return input < 2 ? CardStream(g_currentUnit, g_currentSlot).U8(TunerByte(input)) : 0;
}

// The bus numbers inputs from 1, hence input + 1; the closing TagStatus transfer passes 0 instead
// of an input. The transfers run in order and the first failure skips the rest, so true means that
// the whole set arrived.
bool ReadTable(ui::Window* owner, int input, bool extended) {
    const int u = g_currentUnit, s = g_currentSlot;
    if (TransferConfigTable(owner, u, s, TmRead, kTableStatus, TagInputStatus, 0, input + 1, nullptr, 0) != 0)
        return false;
    // The second status block is fetched only for the multi-value dialog in multi mode; the
    // single-value dialog passes false.
    if (extended &&
        TransferConfigTable(owner, u, s, TmRead, kTableStatus, TagInputStatus2, 0, input + 1, nullptr, 0) != 0)
        return false;
    return TransferConfigTable(owner, u, s, TmRead, kTableStatus, TagStatus, 0, 0, nullptr, 0) == 0;
}

bool ReadXml(ui::Window* owner, int input) {
    return TransferXmlDocument(owner, g_currentUnit, g_currentSlot, 0, XsInputQuality, input + 1) == 0;
}

// The label is 8 units high against the edit's 12, so starting it 2 units lower centres it: at y =
// 23 the edit covers 23 to 35 and the label 25 to 33.
void AddRow(ui::DialogTemplate& t, int labelId, const char* caption, int editId, int y, unsigned labelStyle = 0) {
    t.controls.push_back({labelId, ui::Kind::Label, QString::fromUtf8(caption), 7, y + 2, 70, 8, labelStyle, 0});
    t.controls.push_back({editId, ui::Kind::Edit, QString(), 80, y, 90, 12, ui::S_READONLY, 0});
}

// Called in the constructor's initialiser list, so the template is registered before the base
// class receives its id. Repeated openings pass through here again, which is why it registers only
// once.
int SingleTemplate() {
    ui::RegisterTemplateOnce(IDD_BITFEHLERMESSUNG, [] {
        ui::DialogTemplate t;
        t.resourceId = IDD_BITFEHLERMESSUNG;
        t.caption = QStringLiteral("Signalqualität");
        t.cx = 180;
        t.cy = 120;
        // This label carries S_NOTIFY because the base class listens for its double click.
        AddRow(t, IDC_SQ_CN_LABEL, "C/N:", IDC_SQ_CN, 7, ui::S_NOTIFY);
        AddRow(t, IDC_SQ_ERROR_LABEL, "V-BER:", IDC_SQ_ERROR, 23);
        AddRow(t, IDC_SQ_RESERVE_LABEL, "C/N-Reserve:", IDC_SQ_RESERVE, 39);
        AddRow(t, IDC_SQ_MODCOD_LABEL, "MODCOD:", IDC_SQ_MODCOD, 55);
        AddRow(t, IDC_SQ_PILOT_LABEL, "Pilot:", IDC_SQ_PILOT, 71);
        t.controls.push_back({ui::IDOK, ui::Kind::Button, QStringLiteral("&Messung beenden"), 7, 99, 80, 14,
                              ui::S_DEFAULT, 0});
        t.controls.push_back({ui::IDCANCEL, ui::Kind::Button, QStringLiteral("&Reset PER"), 93, 99, 80, 14, 0, 0});
        return t;
    });
    return IDD_BITFEHLERMESSUNG;
}

int MultiTemplate() {
    ui::RegisterTemplateOnce(IDD_BITFEHLER_MULTI, [] {
        ui::DialogTemplate t;
        t.resourceId = IDD_BITFEHLER_MULTI;
        t.caption = QStringLiteral("Signalqualität");
        t.cx = 180;
        t.cy = 150;
        AddRow(t, IDC_SQM_LEVEL_LABEL, "Pegel:", IDC_SQM_LEVEL, 7);
        AddRow(t, IDC_SQ_CN_LABEL, "C/N:", IDC_SQ_CN, 23, ui::S_NOTIFY);
        AddRow(t, IDC_SQM_ERROR_LABEL, "BER:", IDC_SQM_ERROR, 39);
        AddRow(t, IDC_SQM_PER_LABEL, "PER:", IDC_SQM_PER, 55);
        AddRow(t, IDC_SQM_SYMBOL_LABEL, "Symbolrate:", IDC_SQM_SYMBOL, 71);
        AddRow(t, IDC_SQM_MOD_LABEL, "Modulation:", IDC_SQM_MOD, 87);
        AddRow(t, IDC_SQM_GUARD_LABEL, "Guardinterval:", IDC_SQM_GUARD, 103);
        t.controls.push_back({ui::IDOK, ui::Kind::Button, QStringLiteral("&Messung beenden"), 7, 129, 80, 14,
                              ui::S_DEFAULT, 0});
        t.controls.push_back({ui::IDCANCEL, ui::Kind::Button, QStringLiteral("&Reset PER"), 93, 129, 80, 14, 0, 0});
        return t;
    });
    return IDD_BITFEHLER_MULTI;
}

void ShowRow(ui::Window& w, int labelId, int editId, bool on) {
    w.ShowItem(labelId, on);
    w.ShowItem(editId, on);
}

}  // namespace

// --- Shared ----------------------------------------------------------------------------

SignalQualityDialog::SignalQualityDialog(int resourceId, int input, ui::Window* parent)
    : ui::Dialog(resourceId, parent), m_input(input) {
    // The double click only flips the flag. The title follows with the next tick, and only where
    // the reading comes as XML, since XmlLabel is what looks at the flag.
    On(IDC_SQ_CN_LABEL, ui::Notify::DblClick, [this] { m_temperatureTitle = !m_temperatureTitle; });
}

// Also the way out after a failed reading, so the caller gets IDOK in both cases. The timer goes
// first so that no further tick reaches a dialog that is closing.
void SignalQualityDialog::OnOK() {
    KillTimer(TiSignalQuality);
    EndDialog(ui::IDOK);
}

// The link is looked at once, when the dialog opens: a tick every 2 seconds over a modem,
// otherwise every second.
void SignalQualityDialog::StartTimer() {
    m_period = g_modemOnline ? 2000 : 1000;
    SetTimer(TiSignalQuality, m_period);
}

QString SignalQualityDialog::XmlLabel() const {
    const SignalMeasurement& m = g_signalMeasurement;
    // A card that did not answer its temperature gets no 0.0 °C in the title.
    if (!m_temperatureTitle || !m.Has(MfTemperature)) return sys::QFormatC("Tuner %X", m_input + 10);
    // upTime may fill its 16 characters without a closing zero, so the length is capped instead of
    // relying on a terminator.
    return sys::QFormatC("%.1f°C - ", double(m.temperature)) + QString::fromLatin1(m.upTime, int(qstrnlen(m.upTime, 16)));
}

// --- Single-value dialog ----------------------------------------------------------------

BitfehlermessungDlg::BitfehlermessungDlg(int input, ui::Window* parent)
    : SignalQualityDialog(SingleTemplate(), input, parent) {}

// Puts the dialog into its state before the first reading. The title is set directly because the
// view's title is still empty in a new dialog and Apply skips an empty one.
bool BitfehlermessungDlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    m_avg.Clear();
    m_resetPer = m_busy = m_temperatureTitle = false;
    const int type = CurrentType();
    m_tunerKind = InputTunerKind(type, m_input, TunerByteOf(m_input));
    m_label = InputLabel(type, m_input);
    SetWindowText(OpeningTitle(m_label));
    StartTimer();
    ArrangeRows(m_view.rows, type, m_tunerKind, 0);
    // Whatever ArrangeRows decided, the reset button is hidden when the dialog opens.
    m_view.rows.resetPer = false;
    Apply();
    return true;
}

// The request waits for the next tick: Read hands it to the card as 1 on the card-function route,
// and OnTimer clears it after a successful reading.
void BitfehlermessungDlg::OnCancel() { m_resetPer = true; }

// Clearing first keeps values of an earlier tick from passing as part of this reading. The XML
// route also replaces m_label, so the title can change from tick to tick.
bool BitfehlermessungDlg::Read(int type) {
    ClearSignalMeasurement();
    switch (ReadingRoute(type)) {
    case Route::Table:
        return ReadTable(this, m_input, false);
    case Route::Xml:
        if (!ReadXml(this, m_input)) return false;
        m_label = XmlLabel();
        return true;
    case Route::CardFunction:
        // Success is non-zero here, unlike the table and XML transfers, which return 0 for it.
        return TransferCardParameters(this, QualityFunction(type, m_input), g_currentUnit, g_currentSlot,
                                      m_resetPer ? 1 : 0) != 0;
    }
    return false;
}

// A tick that arrives while a reading is still under way is dropped, not queued. The flag is
// released only after a successful reading.
void BitfehlermessungDlg::OnTimer(int timerId) {
    if (timerId != TiSignalQuality) return ui::Dialog::OnTimer(timerId);
    if (m_busy) return;
    m_busy = true;
    const int type = CurrentType();
    if (!Read(type)) {
        OnOK();   // the bus has reported the failure; the busy flag stays set
        return;
    }
    m_resetPer = m_busy = false;
    // Only a reading that holds the input's values joins the error-rate mean.
    if (HoldsReading(g_signalMeasurement, type, m_input)) m_avg.count = RaisedCount(m_avg.count, type);
    // Emptied on each tick so that a title from an earlier one is not applied again; Apply then
    // leaves the window's title alone unless ShowReading sets a new one.
    m_view.title.clear();
    ShowReading(m_view, m_avg, g_signalMeasurement, type, m_input, m_tunerKind, m_label);
    Apply();
}

// Texts and captions are written for hidden rows too, so a row that becomes visible already shows
// the current state.
void BitfehlermessungDlg::Apply() {
    const Rows& r = m_view.rows;
    if (!m_view.title.isEmpty()) SetWindowText(m_view.title);
    ShowRow(*this, IDC_SQ_CN_LABEL, IDC_SQ_CN, r.cn);
    ShowRow(*this, IDC_SQ_ERROR_LABEL, IDC_SQ_ERROR, r.errorRate);
    ShowRow(*this, IDC_SQ_RESERVE_LABEL, IDC_SQ_RESERVE, r.reserve);
    ShowRow(*this, IDC_SQ_MODCOD_LABEL, IDC_SQ_MODCOD, r.modcod);
    ShowRow(*this, IDC_SQ_PILOT_LABEL, IDC_SQ_PILOT, r.pilot);
    ShowItem(ui::IDCANCEL, r.resetPer);
    SetItemText(IDC_SQ_ERROR_LABEL, r.errorCaption);
    SetItemText(IDC_SQ_RESERVE_LABEL, r.reserveCaption);
    SetItemText(IDC_SQ_MODCOD_LABEL, r.modcodCaption);
    SetItemText(IDC_SQ_PILOT_LABEL, r.pilotCaption);
    SetItemText(IDC_SQ_CN, m_view.cn);
    SetItemText(IDC_SQ_ERROR, m_view.errorRate);
    SetItemText(IDC_SQ_RESERVE, m_view.reserve);
    SetItemText(IDC_SQ_MODCOD, m_view.modcod);
    SetItemText(IDC_SQ_PILOT, m_view.pilot);
}

// --- Multi-value dialog -----------------------------------------------------------------

Bitfehler_Multi_Dlg::Bitfehler_Multi_Dlg(int input, ui::Window* parent)
    : SignalQualityDialog(MultiTemplate(), input, parent) {}

// The reset button is hidden here and Apply does not touch it. Apply sets the title without a
// check, so ArrangeMultiRows must have filled the view before it runs.
bool Bitfehler_Multi_Dlg::OnInitDialog() {
    ui::Dialog::OnInitDialog();
    ShowItem(ui::IDCANCEL, false);
    m_busy = m_request = m_temperatureTitle = false;
    const int type = CurrentType();
    m_tunerByte = TunerByteOf(m_input);
    m_label = MultiLabel(type, m_input);
    ArrangeMultiRows(m_view, type, m_input, m_tunerByte);
    StartTimer();
    Apply();
    return true;
}

void Bitfehler_Multi_Dlg::OnCancel() { m_request = true; }

// Types in the XML set are read that way even in multi mode. Otherwise multi mode reads the table
// with the second status block, and types of the always-table set read it without that block. A
// type that fits none of these leaves ok false, and the dialog closes on its first tick.
void Bitfehler_Multi_Dlg::OnTimer(int timerId) {
    if (timerId != TiSignalQuality) return ui::Dialog::OnTimer(timerId);
    if (m_busy) return;
    m_busy = true;
    const int type = CurrentType();
    const bool multi = IsMultiMode(type, m_tunerByte);
    bool ok = false;
    ClearSignalMeasurement();
    if (tr::kMultiQualityFromXml.Has(type)) {
        ok = ReadXml(this, m_input);
        if (ok) m_label = XmlLabel();
    } else if (multi || tr::kMultiQualityFromTableAlways.Has(type)) {
        ok = ReadTable(this, m_input, multi);
    }
    if (!ok) {
        OnOK();
        return;
    }
    m_request = m_busy = false;
    ShowMultiReading(m_view, g_signalMeasurement, type, m_tunerByte, m_label);
    Apply();
}

// The view has no flag for the error-rate row, so that row stays visible and only its caption and
// text change.
void Bitfehler_Multi_Dlg::Apply() {
    const MultiView& v = m_view;
    SetWindowText(v.title);
    ShowRow(*this, IDC_SQM_LEVEL_LABEL, IDC_SQM_LEVEL, v.levelRow);
    ShowRow(*this, IDC_SQ_CN_LABEL, IDC_SQ_CN, v.cnRow);
    ShowRow(*this, IDC_SQM_PER_LABEL, IDC_SQM_PER, v.perRow);
    ShowRow(*this, IDC_SQM_SYMBOL_LABEL, IDC_SQM_SYMBOL, v.symbolRow);
    ShowRow(*this, IDC_SQM_MOD_LABEL, IDC_SQM_MOD, v.constellationRow);
    ShowRow(*this, IDC_SQM_GUARD_LABEL, IDC_SQM_GUARD, v.guardRow);
    SetItemText(IDC_SQM_ERROR_LABEL, v.errorCaption);
    SetItemText(IDC_SQM_SYMBOL_LABEL, v.symbolCaption);
    SetItemText(IDC_SQM_LEVEL, v.level);
    SetItemText(IDC_SQ_CN, v.cn);
    SetItemText(IDC_SQM_ERROR, v.errorRate);
    SetItemText(IDC_SQM_PER, v.per);
    SetItemText(IDC_SQM_SYMBOL, v.symbolRate);
    SetItemText(IDC_SQM_MOD, v.constellation);
    SetItemText(IDC_SQM_GUARD, v.guard);
}

// Each dialog lives on the stack for one opening, so counts, flags and texts start afresh the next
// time.
int OpenSignalQuality(ui::Window* owner, int input, bool multi) {
    if (multi) {
        Bitfehler_Multi_Dlg dlg(input, owner);
        return dlg.DoModal();
    }
    BitfehlermessungDlg dlg(input, owner);
    return dlg.DoModal();
}
