/*
 * Turns the status bytes held in g_unitStatus into German texts for dialogs and labels, and runs a
 * few guarded actions on the selected card. Status codes go through DecodeCardStatus, which picks
 * the wording by card type; the status box and label functions only place its result. The actions
 * take the card from g_currentUnit and g_currentSlot, ask the user where something would be lost,
 * and then change the card record or send a restart over the bus. The spare card transfer first
 * builds the record it would write and uses that both to decide whether to ask and as the data to
 * store.
 */
#include "cards/common/CardStatus.h"

#include <cstring>

#include "bus/BusTransact.h"
#include "model/CardTypeRules.h"
#include "model/CardTypeTable.h"
#include "model/Reach.h"
#include "model/Store.h"
#include "planning/CardEditorDispatch.h"
#include "planning/PlanningGlobals.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Window.h"
#include "shell/controls/CLabel.h"

namespace {

namespace tr = cardtypes::editors;

const QString kDeviceFault = QStringLiteral("Es liegt ein Gerätefehler vor!");
const QString kCheckSettings = QStringLiteral("Überprüfen Sie die Einstellungen und die Anschlüsse!");
const QString kCheckOutput = QStringLiteral("Überprüfen Sie die Ausgangsparameter!");

void Texts(QString& shortText, QString& adviceText, const QString& s, const QString& a) {
    shortText = s;
    adviceText = a;
}
void FilterTexts(QString& shortText, QString& adviceText) {
    Texts(shortText, adviceText, QStringLiteral("Kanalfilter nicht gesteckt!"),
          QStringLiteral("Bitte stecken Sie das Kanalfilter oder deaktivieren Sie es!"));
}

// The row must be a valid index into g_cardTypeTable. Without a length argument fromUtf16 reads up
// to the terminating zero, so each name has to end with one.
QString CardTypeName(int row) { return QString::fromUtf16(g_cardTypeTable[static_cast<size_t>(row)].name); }

// What the failed card's record becomes when it takes the spare card's
// parameters: its own channel flags back, its level lowered by 3 where it
// has no option, both channels switched off.
void ApplySpareParameters(CardRecord& failed, const CardRecord& spare, uint8_t flagsA, uint8_t flagsB) {
    // The assignment overwrites the whole record, so each correction below has to come after it.
    failed = spare;
    failed.SetU8(CardRecord::kFlags, flagsA);
    failed.SetU8(CardRecord::kFlagsB, flagsB);
    // The failed card's own bit 0x40 decides here, not the spare's. Levels of 3 and below stay as
    // they are, so the subtraction cannot wrap: 7 becomes 4, 4 becomes 1, 3 stays 3.
    if (!(flagsA & 0x40) && failed.U8(CardRecord::kOutputLevel) > 3)
        failed.SetU8(CardRecord::kOutputLevel, static_cast<uint8_t>(failed.U8(CardRecord::kOutputLevel) - 3));
    failed.SetU8(CardRecord::kFlags, failed.U8(CardRecord::kFlags) | 0x10);
    failed.SetU8(CardRecord::kFlagsB, failed.U8(CardRecord::kFlagsB) | 0x10);
    // The type was copied along with the record, so this tests the spare card's type.
    if (tr::kSpareParametersFlagFmProgrammes.Has(failed.U8(CardRecord::kCardType))) {
        for (size_t off : {size_t{34}, size_t{840}}) failed.SetU8(off, failed.U8(off) | 0x80);
        // Sets bit 0x80 in eight bytes spaced four apart: 286, 290 and so on up to and including
        // 314.
        for (size_t off = 286; off <= 314; off += 4) failed.SetU8(off, failed.U8(off) | 0x80);
    }
}

}  // namespace

namespace cards {

bool ShowStatusBox(ui::Window& w, int validWord, int code, const StatusBoxIds& box, StatusBoxStart start, int flags,
                   int index) {
    const UnitStatusRecord& st = g_unitStatus[g_currentUnit];
    // Each slot owns four 32-bit valid words, 16 bytes in all; slot 2 with word 1 lies 36 bytes
    // past kStatusValid. The range test comes first because a larger validWord would read the next
    // slot's words. On false the fields are left untouched.
    if (validWord < 0 || validWord > 3 ||
        st.U32(UnitStatusRecord::kStatusValid + 16 * size_t(g_currentSlot) + 4 * size_t(validWord)) == 0)
        return false;
    QString codeText, shortText, advice;
    if (start == StatusBoxStart::FieldTexts) {
        codeText = w.GetItemText(box.code);
        shortText = w.GetItemText(box.shortText);
        advice = w.GetItemText(box.advice);
    }
    // DecodeCardStatus takes the advice text before the short text. All three are plain QString
    // references, so swapping them would compile and put the texts in the wrong fields.
    DecodeCardStatus(code, codeText, advice, shortText, flags, index);
    w.SetItemText(box.code, codeText);
    w.SetItemText(box.shortText, shortText);
    w.SetItemText(box.advice, advice);
    return true;
}

// The status bytes lie four to a slot, one per channel: slot 2, channel 3 is byte 11 after
// kInputStatus.
int ChannelStatusCode(int channel) {
    ORNIX_REACH_CHANNEL("ChannelStatusCode", channel);
    return g_unitStatus[g_currentUnit].U8(UnitStatusRecord::kInputStatus + 4 * size_t(g_currentSlot) + size_t(channel));
}

}  // namespace cards

int AskAdoptInstalledCardType(ui::Window* owner) {
    // Unit and slot are read once, so the question, the conversion and the type written at the end
    // all concern the same card.
    const int unit = g_currentUnit, slot = g_currentSlot;
    const int installed = g_hardwareInfo[unit].U8(HardwareInfo::CardEntry(slot));
    const QString title = QStringLiteral("Kartentyp %1 erkannt!").arg(CardTypeName(FindCardTypeRow(installed, 0))).left(49);
    if (ui::MessageBox(owner,
                       QStringLiteral("Der ausgewählte Kartentyp entspricht nicht\ndem installierten Kartentyp!\n\n"
                                      "Funktion weiter ausführen?"),
                       title, ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return 0;
    g_rereadCard = 1;
    planning::StartCardAsType(unit, slot, installed);
    // Written after StartCardAsType, so the record ends up with the installed type whatever that
    // call leaves in this byte.
    Card(unit, slot).SetU8(CardRecord::kCardType, static_cast<uint8_t>(installed));
    return 1;
}

int RestartCards(ui::Window* owner) {
    const int unit = g_currentUnit, slot = g_currentSlot;
    const int address = g_project.BusAddress(unit);
    HardwareInfo& hw = g_hardwareInfo[unit];
    // The identity is read afresh because its first byte decides below whether a question is
    // needed. If this fails, nothing has been restarted.
    int r = BusTransact(owner, CmdReadVersion, unit, 0, hw.At(HardwareInfo::kUnitIdentity), address, 6);
    if (r != ResOk) return r;
    // A non-zero high nibble marks a unit that restarts single cards: 0x10 does, 0x0F does not.
    // Those units restart without a question, since no other card is affected.
    const bool singleCards = (hw.U8(HardwareInfo::kUnitIdentity) & 0xF0) != 0;
    if (!singleCards && ui::MessageBox(owner,
                                       QStringLiteral("Alle Einsteckkarten der aktuellen Grundeinheit\nwerden neu gestartet!\n\n"
                                                      "Neustart ausführen?"),
                                       QStringLiteral("Karten neu starten?"), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return ui::IDNO;
    uint8_t answer[1] = {0};
    r = BusTransact(owner, CmdRestartCard, unit, slot, answer, address, 1);
    if (r != ResOk) return r;
    return ui::MessageBox(owner,
                          singleCards ? QStringLiteral("Die Karte wurde neu gestartet!")
                                      : QStringLiteral("Die Karten wurden neu gestartet!"),
                          QStringLiteral("Information"), ui::MB_OK);
}

// Only the low byte of code counts, and codeText is set in every case. The tests run from general
// to specific and the first match wins, so their order decides the text when several bits are set:
// code 0x06 on a type without special rules reports the missing input signal, not the symbol rate.
void DecodeCardStatus(int code, QString& codeText, QString& adviceText, QString& shortText, int flags, int index) {
    const int c = code & 0xFF;
    codeText = sys::QFormatC("%.2X", c);
    if (c == 0) {
        Texts(shortText, adviceText, QStringLiteral("OK"), QString());
        return;
    }
    const QString hardware = QStringLiteral("Hardwarefehler!");
    // Codes from 16 up are judged before the card type is looked at, so they read the same on all
    // cards.
    if (c > 15) {
        Texts(shortText, adviceText, (flags & 0x80) ? QStringLiteral("Hardwarekonfiguration!") : hardware, kDeviceFault);
        return;
    }
    const int t = Card(g_currentUnit, g_currentSlot).U8(CardRecord::kCardType);
    // These types treat 5 and above as a hardware fault. For lower codes the two sets decide which
    // bit is named first: with code 3, a type in kNoSignalFirstTypes reports the missing signal,
    // while one that is only in kFilterFirstTypes reports the filter. Codes not settled here go on
    // to the common tests.
    if (tr::kFirstGenerationStatusTypes.Has(t)) {
        if (c >= 5) return Texts(shortText, adviceText, hardware, kDeviceFault);
        if (tr::kNoSignalFirstTypes.Has(t) && (c & 0x02))
            return Texts(shortText, adviceText, QStringLiteral("Kein Eingangssignal!"),
                         QStringLiteral("überprüfen Sie die Einstellungen und die Anschlüsse!"));
        if (tr::kFilterFirstTypes.Has(t) && (c & 0x01)) return FilterTexts(shortText, adviceText);
    }
    if (tr::kEveryStatusIsDeviceFault.Has(t)) return Texts(shortText, adviceText, hardware, kDeviceFault);
    // Analogue cards have no wording for the low codes, so the short and advice texts keep what
    // the caller passed in.
    if (IsAnalogueFamily(t)) return;
    if (c & 0x02) return Texts(shortText, adviceText, QStringLiteral("Kein Eingangssignal!"), kCheckSettings);
    if (c & 0x04) {
        if (tr::kCodedInputStatus.Has(t)) return Texts(shortText, adviceText, QStringLiteral("Codiertes Eingangssignal!"), kCheckOutput);
        if (tr::kDecoderFaultStatus.Has(t)) return Texts(shortText, adviceText, QStringLiteral("Decoderfehler!"), QString());
        return Texts(shortText, adviceText, QStringLiteral("Ausgangs-Symbolrate zu niedrig!"), kCheckOutput);
    }
    if ((c & 0x01) && tr::kFilterStatusTypes.Has(t)) return FilterTexts(shortText, adviceText);
    if ((c & 0x08) && tr::kWrongStreamStatus.Has(t)) {
        // An index outside 0 to 3 reads no tuner byte and counts as 0, which leads to the wrong TS
        // message. Only the high nibble is compared, so 0x21 gives the PLP text and 0x31 does not.
        const int tuner = index >= 0 && index < 4
                              ? CardStream(g_currentUnit, g_currentSlot).U8(CardStreamRecord::kTunerA + static_cast<size_t>(index))
                              : 0;
        shortText = (tuner & 0xF0) == 0x20 ? QStringLiteral("PLP-ID ist inaktiv!") : QStringLiteral("Falschen TS erkannt (TS-/ ON-ID)!");
    }
}

// With flags 0 a code above 15 reads as a hardware fault, and the wrong-stream test looks at the
// tuner of input 0.
void ShowCardStatusText(int code, CLabel& label) { ShowCardStatusText(code, label, 0, 0); }

// The texts start out empty, so a code of 15 or less that has no wording leaves the label blank.
void ShowCardStatusText(int code, CLabel& label, int flags, int index) {
    QString codeText, adviceText, shortText;
    DecodeCardStatus(code, codeText, adviceText, shortText, flags, index);
    label.SetText((code & 0xFF) > 15 ? QStringLiteral(" (0x") + codeText + QStringLiteral(") -> ") + shortText : shortText);
    label.SetBold((code & 0xFF) != 0);
}

int ShowTspErrorInfo(ui::Window* owner, int byte1, int byte2) {
    static const char* const kLines1[] = {"TSP-SRAM Interface",        "TSP-DCM",
                                          "TSP-Modulator B Interface", "TSP-Modulator A Interface",
                                          "Prozessor-TSP Interface",   "TSP: Softwareversion",
                                          "TSP: Software",             "TSP: Hardware"};
    static const char* const kLines2[] = {"Modulator: Keine Software",  "Prozessor-Flash Interface",
                                          "Oszillatorfrequenz",         "Kopierschutz",
                                          "Modulator: I2C-Bus",         "Modulator: Softwareversion",
                                          "Modulator: Falsche Software", "Modulator: Hardware"};
    QString text;
    // The tables run from bit 7 down to bit 0, so their order must follow the bits: a byte1 of
    // 0x41 lists "TSP-DCM" and "TSP: Hardware".
    for (int i = 0; i < 8; ++i)
        if (byte1 & (0x80 >> i)) text += QString::fromLatin1(kLines1[i]) + QLatin1Char('\n');
    for (int i = 0; i < 8; ++i)
        if (byte2 & (0x80 >> i)) text += QString::fromLatin1(kLines2[i]) + QLatin1Char('\n');
    return ui::MessageBox(owner, text, sys::QFormatC("Fehlerinfo (0x%.2X/0x%.2X)", byte1 & 0xFF, byte2 & 0xFF),
                          ui::MB_OK | ui::MB_ICONINFORMATION);
}

void TransferSpareCardParameters(ui::Window* owner) {
    const int u = g_currentUnit, s = g_currentSlot;
    const UnitStatusRecord& status = g_unitStatus[u];
    const size_t slot = static_cast<size_t>(s);
    if (!g_replacementsPending || !status.U8(UnitStatusRecord::kSparePending + slot)) return;
    const int d = status.U8(UnitStatusRecord::kPartnerUnit + slot);
    const int e = status.U8(UnitStatusRecord::kPartnerSlot + slot);
    // The partner comes from the bus controller: a unit or slot the project
    // cannot hold names no record.
    if (d >= kMaxUnits || e >= kSlotsPerUnit) return;
    const UnitStatusRecord& partner = g_unitStatus[d];
    // The flags come from the partner unit's saved status bytes, not from the failed card's
    // record. The expected record therefore does not depend on what an earlier transfer wrote
    // there, and a repeated call computes the same result.
    const uint8_t f = partner.U8(UnitStatusRecord::kSavedFlagsA + static_cast<size_t>(e));
    const uint8_t g = partner.U8(UnitStatusRecord::kSavedFlagsB + static_cast<size_t>(e));
    CardRecord expected;
    ApplySpareParameters(expected, Card(u, s), f, g);
    CardRecord& failed = Card(d, e);
    // Compares the records byte by byte. After an accepted transfer they are equal, so later calls
    // return here without asking until one of the inputs changes.
    if (std::memcmp(expected.Bytes(), failed.Bytes(), sizeof(CardRecord)) == 0) return;
    if (ui::MessageBox(owner, QStringLiteral("Parameter in die ausgefallene Karte übernehmen?"), QString(),
                       ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return;
    // Only the stored record changes; this function sends nothing to the card.
    failed = expected;
}
