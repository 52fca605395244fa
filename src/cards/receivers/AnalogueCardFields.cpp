/*
 * Translates between the bytes of a card record and the controls of the analogue editors: bit
 * groups of the audio byte to list indexes, BCD words to texts with a decimal comma, raster rows
 * to list entries. The Select and Format functions lead from stored to shown, the Bits, From and
 * Store functions back. Both directions rely on the order in which the Fill functions add entries,
 * so a change to one side needs the same change on the other.
 */
#include "cards/receivers/AnalogueCardFields.h"

#include <optional>
#include <string>

#include "cards/common/CardConversions.h"
#include "cards/common/CardStatus.h"
#include "model/TvNorm.h"
#include "model/TypedFrequency.h"
#include "model/TypedNumber.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Window.h"
#include "resources/CardEditorStrings.h"
#include "resources/MainFrameResources.h"

namespace analogue {

namespace {

CardRecord& Current() { return Card(g_currentUnit, g_currentSlot); }

}  // namespace

void FillSoundBandwidthCombo(ui::ComboBox& combo) {
    for (const char* s : {"280 kHz", "500 kHz", "Weg. Panda"}) combo.AddString(QString::fromLatin1(s));
}

void FillDeemphasisCombo(ui::ComboBox& combo) {
    for (const QString& s : {QStringLiteral("50µs"), QStringLiteral("Weg. Panda"), QStringLiteral("J17")})
        combo.AddString(s);
}

// Bits 0x80 share the third entry with 0xC0, and SoundBandwidthBits returns 0xC0 for that entry.
void SelectSoundBandwidth(ui::ComboBox& combo, uint8_t audio) {
    const uint8_t bits = audio & 0xC0;
    combo.SetCurSel(bits == 0x00 ? 0 : bits == 0x40 ? 1 : 2);
}

void SelectDeemphasis(ui::ComboBox& combo, uint8_t audio) {
    const int bits = audio & 0x30;
    // Bits 0x20 have no entry: they show, and OK stores, a new card's entry.
    combo.SelectStored(bits == 0x00 ? 0 : bits == 0x10 ? 1 : bits == 0x30 ? 2 : -1, 0);
}

uint8_t SoundBandwidthBits(const ui::ComboBox& combo) {
    const int i = combo.GetCurSel();
    return i == 1 ? 0x40 : i == 2 ? 0xC0 : 0x00;
}

uint8_t DeemphasisBits(const ui::ComboBox& combo) {
    const int i = combo.GetCurSel();
    return i == 1 ? 0x10 : i == 2 ? 0x30 : 0x00;
}

uint8_t AudioModeBit(int index) { return index == 1 ? 0x01 : index == 2 ? 0x02 : index == 3 ? 0x04 : 0x00; }

// With 13 entries the first one stands for byte 115 (+3 dB). Byte 112 gives index 13 - 112 + 102 =
// 3, the same as the fallback 13 - 10 = 3.
void SelectDeviation(ui::ComboBox& combo, uint8_t deviation) {
    // A byte the list lacks shows, and OK stores, 0 dB (byte 112).
    combo.SelectStored(combo.GetCount() - deviation + 102, combo.GetCount() - 10);
}

// The inverse of SelectDeviation: index 3 of 13 entries gives 13 - 3 + 102 = 112.
uint8_t DeviationFrom(const ui::ComboBox& combo) {
    return static_cast<uint8_t>(combo.GetCount() - combo.GetCurSel() + 102);
}

// The low pair comes first in the record, so the bytes 0x00 and 0x65 make the digits 6500 and the
// text "6,500".
QString FormatSoundCarrier(const CardRecord& card, size_t lowPair) {
    const std::string d = BcdToDigits(BcdWord::FromPairs(card.U8(lowPair + 1), card.U8(lowPair)));
    return QString::fromLatin1(d.substr(0, 1) + ',' + d.substr(1));
}

bool StoreSoundCarrier(ui::Window* owner, int field, size_t lowPair, int message, int title) {
    const Typed<uint16_t> carrier = ReadSoundCarrier(owner->GetItemText(field));
    // A new card's "0,000", or a disabled field, which could not take the
    // focus back for a retype, keeps the stored carrier.
    if (!carrier && KeepsStoredValue(owner, field)) return true;
    if (!carrier) return RefuseTyped(owner, field, res::LoadString(message), carrier.range, res::LoadString(title), ui::MB_OK);
    Current().SetBcd(lowPair, IntToBcdWord(*carrier));
    return true;
}

QString FormatTenths(const CardRecord& card, size_t lowPair) {
    QString text;
    FormatOutputFrequency(text, card.At(lowPair), 0);
    return text;
}

// Skipped rows make list index and table row differ, which is why each entry carries its row.
// Ranges are cut at g_tvChannelCount. "frei" must stay last, because SelectRasterByVision finds it
// by position.
void FillRasterCombo(ui::ComboBox& combo, std::initializer_list<RowRange> ranges) {
    for (const RowRange& r : ranges) {
        for (int row = r.first; row <= r.last && row < g_tvChannelCount; ++row) {
            const TvChannelRow& t = g_tvChannelTable[static_cast<size_t>(row)];
            const QString label = QString::fromLatin1(t.label);
            if (label == QLatin1String("----")) continue;
            combo.SetItemData(combo.AddString(label), row);
        }
    }
    combo.SetItemData(combo.AddString(QStringLiteral("frei")), kFreeEntry);
}

int RasterRowOf(const ui::ComboBox& combo, int index) {
    if (index < 0 || index >= combo.GetCount()) return static_cast<int>(kFreeEntry);
    return static_cast<int>(combo.GetItemData(index));
}

// The last entry is preselected and stays if nothing matches. Where several rows share a vision
// carrier, the first in the list wins.
bool SelectRasterByVision(ui::ComboBox& combo, BcdWord word) {
    combo.SetCurSel(combo.GetCount() - 1);
    for (int i = 0; i < combo.GetCount(); ++i) {
        const int row = RasterRowOf(combo, i);
        // Passes over "frei", whose -1 must not become a table index.
        if (row < 0) continue;
        const TvChannelRow& t = g_tvChannelTable[static_cast<size_t>(row)];
        if (BcdWord::FromPairs(t.vision[0], t.vision[1]) == word) {
            combo.SetCurSel(i);
            return true;
        }
    }
    return false;
}

// Choosing "frei" leaves the edit's text alone, so the previous frequency is the starting point
// for typing.
void TakeRasterChoice(ui::Window& w, int listId, int editId) {
    const ui::ComboBox& list = w.Combo(listId);
    const int row = RasterRowOf(list, list.GetCurSel());
    w.EnableItem(editId, row == kFreeEntry);
    if (row != kFreeEntry) ui::SetAnswerText(w, editId, VisionText(row));
}

// kFreeEntry and rows outside the table give an empty text.
QString VisionText(int row) {
    if (row < 0 || row >= kTvChannelRows) return QString();
    return QString::fromLatin1(g_tvChannelTable[static_cast<size_t>(row)].visionText);
}

double DecimalValue(const QString& text) {
    std::string s = text.trimmed().toStdString();
    for (char& c : s)
        if (c == ',') c = '.';
    return sys::ParseLeadingDecimal<double>(s).value_or(0.0);
}

namespace {

FrequencyField FmField(ui::Window* owner, int fieldId, const QString& heading) {
    return FrequencyField{owner, fieldId, heading, res::LoadString(IDS_WRONG_ENTRY), ui::MB_OK};
}

}  // namespace

bool CheckFmFrequency(ui::Window* owner, int fieldId, const QString& heading) {
    const Typed<uint16_t> f = ReadFmFrequency(owner->GetItemText(fieldId));
    return f || RefuseFrequency(FmField(owner, fieldId, heading), f.range);
}

// The check comes first, so a refused text never reaches the conversion and the word at highPair
// stays as it was.
bool StoreFmFrequency(ui::Window* owner, int fieldId, const QString& heading, uint8_t* highPair) {
    return CheckFmFrequency(owner, fieldId, heading) && FrequencyTextToBcd(FmField(owner, fieldId, heading), highPair, 1);
}

// "48,2" plus 5.5 gives "53,7"; a text that is no number counts as 0.
QString AddMegahertz(const QString& text, double mhz) {
    return sys::QFormatC("%.1f", DecimalValue(text) + mhz).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Decided by the device type of the current unit, not by the card in the slot.
bool InputInFlags() {
    const int d = g_units[g_currentUnit].header.U8(UnitHeader::kDeviceType);
    return d == kDeviceFiveSlot || d == kDeviceTwoSlotTwin;
}

}  // namespace analogue
