/*
 * Moves the input settings of the transport-stream pages between their controls and the records of
 * the current card, chosen by g_currentUnit and g_currentSlot. For the lock identifiers,
 * ShowInputIds writes the fields and notes their base, StoreInputIds reads them back, and
 * StoreInputIdCopies then spreads the stored values to the channel blocks and unset outputs.
 * ConfirmInputOff asks InputHasFilters whether there is anything to lose before it questions the
 * user and clears the filters. The remaining functions serve tuning fields, list choices and
 * package names.
 */
#include "cards/routers/TsInputFunctions.h"

#include <cstring>
#include <utility>

#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardConversions.h"
#include "cards/common/SignalQualityDlg.h"
#include "cards/routers/IdListHelpers.h"
#include "cards/routers/ShownIdBase.h"
#include "cards/routers/TsCardStatus.h"
#include "model/StreamBlocks.h"
#include "platform/sys/CodePage.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Window.h"

namespace routers {

namespace {

using S = CardStreamRecord;

// Inputs 0 and 1 keep their lock ids in the card record, inputs 2 and 3 in the stream record. The
// offset must belong to the same input, as it counts from the start of that record.
void SetLockId(int input, size_t offset, uint16_t value) {
    if (input < 2) Card(g_currentUnit, g_currentSlot).SetU16(offset, value);
    else CardStream(g_currentUnit, g_currentSlot).SetU16(offset, value);
}

}  // namespace

// Id 1079 reads "1079" in decimal and "0437" in hexadecimal. Padding only fills up: 65535 keeps
// its five decimal digits.
QString IdText(uint16_t id, bool hex) {
    return hex ? QString::number(id, 16).toUpper().rightJustified(4, QLatin1Char('0'))
               : QString::number(id).rightJustified(4, QLatin1Char('0'));
}

QString IdText(uint16_t id) { return IdText(id, g_showIdsHex != 0); }

void ShowInputIds(ui::Window& page, int inputs, bool answer) {
    for (int i = 0; i < inputs; ++i) {
        ui::SetInputRules(page, {{kTsIdEdits[i], IdInputRule()}, {kOnIdEdits[i], IdInputRule()}});
        const std::pair<int, uint16_t> ids[] = {{kTsIdEdits[i], InputLockTsId(g_currentUnit, g_currentSlot, i)},
                                                {kOnIdEdits[i], InputLockOnId(g_currentUnit, g_currentSlot, i)}};
        for (const auto& [id, value] : ids) ui::SetShownText(page, id, IdText(value), answer);
    }
    // Noted once all fields are written. Without this, IdsShownHex would answer with the base of
    // an earlier showing and the next store would read the texts wrongly.
    NoteIdsShown(page);
}

bool StoreInputIds(ui::Window& page, int inputs) {
    // Every identifier is read before any is stored: a refused one stores none.
    // A field that keeps its stored id (ReadIdField) keeps it here.
    uint16_t ids[4][2] = {};
    for (int i = 0; i < inputs; ++i) {
        ids[i][0] = InputLockTsId(g_currentUnit, g_currentSlot, i);
        ids[i][1] = InputLockOnId(g_currentUnit, g_currentSlot, i);
    }
    // The first refused field ends the reading, so the fields after it are not looked at.
    for (int i = 0; i < inputs; ++i)
        if (!ReadIdField(&page, kTsIdEdits[i], page.GetItemText(kTsIdEdits[i]), IdKind::Id, ids[i][0]) ||
            !ReadIdField(&page, kOnIdEdits[i], page.GetItemText(kOnIdEdits[i]), IdKind::Id, ids[i][1]))
            return false;
    for (int i = 0; i < inputs; ++i) {
        SetLockId(i, InputLockTsIdOffset(i), ids[i][0]);
        SetLockId(i, InputLockOnIdOffset(i), ids[i][1]);
    }
    return true;
}

void StoreInputIdCopies(int outputsToFill) {
    S& s = CardStream(g_currentUnit, g_currentSlot);
    // All four inputs are visited whatever outputsToFill is, because the channel block copies of
    // inputs 0 and 1 do not depend on it.
    for (int i = 0; i < 4; ++i) {
        const uint16_t ts = InputLockTsId(g_currentUnit, g_currentSlot, i);
        const uint16_t on = InputLockOnId(g_currentUnit, g_currentSlot, i);
        if (i < 2) {
            s.SetU16(S::ChannelBlock(i) + S::kInputTsId, ts);
            s.SetU16(S::ChannelBlock(i) + S::kInputOnId, on);
        }
        if (i >= outputsToFill) continue;
        // An output whose identity is still unset takes its input's.
        const size_t out = S::StreamId(4 + i);
        // All three must be zero: an output with TS-ID 0 but ON-ID 1 counts as set and is left
        // alone. The output entries start at stream index 4, so input 0 serves entry 4.
        if (s.U32(out + S::kIdFlag) == 0 && s.U16(out + S::kIdTsId) == 0 && s.U16(out + S::kIdOnId) == 0) {
            s.SetU16(out + S::kIdTsId, ts);
            s.SetU16(out + S::kIdOnId, on);
        }
    }
}

// The result holds the masked bits alone; the other bits of the word have to be merged in by the
// caller. With shift 4 and mask 0x30, entry 2 gives 0x20, and without a selection an old word
// 0x1234 gives 0x30.
uint16_t ChosenBits(const ui::ComboBox& list, uint16_t old, int shift, uint16_t mask) {
    const int sel = list.GetCurSel();
    return sel >= 0 ? static_cast<uint16_t>((sel << shift) & mask) : static_cast<uint16_t>(old & mask);
}

void ShowSatTuning(ui::Window& page, int input, int frequencyId, int inputId, int symbolRateId, int codeRateId) {
    QString text;
    FormatInputFrequency(text, input);
    page.SetItemText(frequencyId, text);
    SelectInputCombo(page.Combo(inputId), input);
    FormatSymbolRate(text, input, 0);
    page.SetItemText(symbolRateId, text);
    // The code rate is not taken from the card: the first entry is selected, so the list must be
    // filled before this call.
    page.Combo(codeRateId).SetCurSel(0);
    page.EnableItem(codeRateId, false);
}

bool StoreSatIfFrequency(ui::Window& page, int input, int frequencyId) {
    return StoreInputFrequency(FrequencyField::SatIf(&page, frequencyId, QStringLiteral("Eingang %1").arg(QChar(u'A' + input)),
                                                     ui::MB_OK | ui::MB_ICONINFORMATION),
                               input);
}

bool InputHasFilters(int input, int outputs) {
    const CardStreamRecord& s = CardStream(g_currentUnit, g_currentSlot);
    // One non-zero count in any of the four blocks of an output settles the answer.
    for (int o = 0; o < outputs; ++o)
        if (ServiceFilterOf(s, o, input).Count() != 0 || PidFilterOf(s, o, input).Count() != 0 ||
            ServiceRemapOf(s, o, input).Count() != 0 || PidRemapOf(s, o, input).Count() != 0)
            return true;
    return false;
}

bool ConfirmInputOff(ui::Window* page, int input, int outputs) {
    if (!InputHasFilters(input, outputs)) return true;
    // Input number plus 10 as a hexadecimal digit gives the input's letter: input 0 is "A", input
    // 3 is 13 and so "D".
    const QString text = QStringLiteral("Alle PID-Filtereinstellungen des Eingangs %1 werden gelöscht!")
                             .arg(QString::number(input + 10, 16).toUpper());
    if (ui::MessageBox(page, text, QStringLiteral("Information"), ui::MB_OKCANCEL | ui::MB_ICONINFORMATION) != ui::IDOK)
        return false;
    CardStreamRecord& s = CardStream(g_currentUnit, g_currentSlot);
    for (int o = 0; o < outputs; ++o) {
        ServiceFilterBlock& sf = ServiceFilterOf(s, o, input);
        // Setting the count to 0 alone would leave the drop mode on over an empty list. The other
        // flag bits keep their values.
        sf.SetU8(ServiceFilterBlock::kFlags, sf.U8(ServiceFilterBlock::kFlags) & ~ServiceFilterBlock::kDropFilter);
        sf.SetCount(0);
        PidFilterBlock& pf = PidFilterOf(s, o, input);
        pf.SetU8(PidFilterBlock::kFlags, pf.U8(PidFilterBlock::kFlags) & ~1);
        pf.SetU8(PidFilterBlock::kCount, 0);
        ServiceRemapOf(s, o, input).SetCount(0);
        PidRemapOf(s, o, input).SetCount(0);
    }
    return true;
}

void Karte_ServFilter_Input::ShowSignalQuality(ui::Window* page, int input, int& refreshRequest) {
    OpenSignalQuality(page, input);
    // Set after the dialog call has returned, so that the request follows whatever was done there.
    refreshRequest = 1;
}

void Karte_Quad_TC_Input_4::ShowSignalQuality(ui::Window* page, int input, int& refreshRequest) {
    Karte_ServFilter_Input::ShowSignalQuality(page, input, refreshRequest);
}

bool Karte_Quad_SF_Input::StorePackageName(const ui::ComboBox& combo, uint8_t* nameField) {
    // A selected entry goes before the text of the edit part, which counts only when nothing is
    // selected. An empty text passes the checks below and clears the name.
    const int sel = combo.GetCurSel();
    const QString text = sel >= 0 ? combo.GetLBText(sel) : combo.GetText();
    if (text.startsWith(QLatin1Char('?')) || text.endsWith(QLatin1Char('?')) || text.size() > 20) return false;
    const QByteArray bytes = sys::ToCp1252(text);
    // The whole field is cleared first, so no tail of a longer old name remains. At most 20 bytes
    // are copied, which keeps byte 21 as the closing zero.
    std::memset(nameField, 0, 21);
    std::memcpy(nameField, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), 20)));
    return true;
}

}  // namespace routers
