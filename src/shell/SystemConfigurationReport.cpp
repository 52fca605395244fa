// One page per base unit: its model, software version and bus address, the
// assignment of its SAT inputs, and a table of its card slots with card
// type, program names, input and output frequencies and modulation.
#include "model/CardTypeRules.h"
#include "model/CardTypeTable.h"
#include "model/typerules/Reports.h"
#include "model/Store.h"
#include "model/ValueText.h"
#include "platform/sys/LocalTime.h"
#include "shell/PagePainter.h"
#include "shell/ReportSupport.h"
#include "shell/Reports.h"

#include <array>

namespace {

namespace tr = cardtypes::reports;
using S = CardStreamRecord;

// Bits count from 0 at the least significant end, so bit 5 tests the mask 0x20.
bool Bit(uint32_t value, int bit) { return (value >> bit) & 1; }

// --- Frequency texts -------------------------------------------------------------------

QString MhzText(BcdWord w) { return FormatBcdFrequency(w, false); }
QString FmText(BcdWord w) { return FormatBcdFrequency(w, true); }
// The digits come without a decimal point; callers that need one insert it themselves.
QString Digits(BcdWord w) { return QString::fromLatin1(BcdToDigits(w)); }

// Megahertz of a SAT-IF: "1.234", or "950" without the leading zero.
QString SatIfText(BcdWord w) {
    // Reads the first digit directly, so Digits has to give at least one character. "1234" becomes
    // "1.234" and "0950" becomes "950".
    const QString d = Digits(w);
    return d[0] == QLatin1Char('0') ? d.mid(1) : d.left(1) + QLatin1Char('.') + d.mid(1);
}

// An analogue carrier: the 0.1 MHz text with the 5 of its 0.05 MHz step.
QString CarrierText(BcdWord w) { return w.HighPair() ? MhzText(w) + QLatin1Char('5') : Digits(w); }
// With an empty high pair the digits are printed as they are; otherwise the value goes through the
// same format as an output frequency.
QString MhzOrDigits(BcdWord w) { return w.HighPair() ? MhzText(w) : Digits(w); }

// --- Card fields -----------------------------------------------------------------------

// The input selected for output k (from 0): high byte of its option word.
int SelectedInput(const CardStreamRecord& st, int k) { return st.U16(S::InputOptionWord(k)) >> 8; }

// "%d(In%d)": the unit's SAT input that feeds the input selected for output k.
QString InputOfOutput(const CardStreamRecord& st, int k) {
    // The mask keeps the block index within 0 to 3. A high byte of 2 reads channel block 2 and is
    // printed as In3, because the report counts inputs from 1.
    const int input = SelectedInput(st, k) & 3;
    // The low five bits hold the SAT input's number, which is printed as stored, without adding 1.
    const int satInput = st.U16(S::ChannelBlock(input) + S::kInputCode) & 0x1F;
    return QString::asprintf("%d(In%d)", satInput, SelectedInput(st, k) + 1);
}

// Offset within the stream record: the settings entries of the outputs follow one another, kSize
// bytes each.
size_t TcSettings(int output) { return S::kTcOutputSettings + TcOutputSettingsEntry::kSize * size_t(output); }

// The field constant is relative to one settings entry, so its offset is moved to the entry of
// this output while the width stays the same.
QString TcName(const CardStreamRecord& st, int output) {
    return st.Text(TextField{uint32_t(TcSettings(output) + TcOutputSettingsEntry::kServiceName.offset),
                             TcOutputSettingsEntry::kServiceName.width});
}

// The source input (1-4, 0 none) of a transmodulator output, as the letter
// the report prints: 9 + source in hexadecimal, so source 1 is A.
QString TcSource(const CardStreamRecord& st, int output) {
    // The source sits in bits 16 to 18. Source 4 gives 13, printed as D, and source 0 gives 9,
    // which marks an output without a source.
    const uint32_t flags = st.U32(TcSettings(output) + TcOutputSettingsEntry::kDecoderFlags);
    return QString::asprintf("%X", int((flags >> 16) & 7) + 9);
}

// The label is a text field of five characters in the output's program entry.
QString OutputProgramLabel(const CardStreamRecord& st, int output) {
    return st.Text(TextField{uint32_t(S::OutputPrograms(output)), 5});
}

// Each FM program takes four bytes. CardRow uses bit 7 of the first byte as the off switch and
// reads the frequency from offset 2.
size_t FmProgram(int k) { return CardRecord::kFmPrograms + 4 * size_t(k); }

bool TwoChannelCard(int t) { return tr::kConfigChannelBRow.Has(t) || IsTwinFamily(t); }

// Sets both the height of a slot in PrintCardTable and the number of names CardRow fills. It must
// not exceed 4, the size of the array CardRow returns.
int RowLines(int t) { return tr::kConfigFourRows.Has(t) ? 4 : 2; }

// --- Input designation ------------------------------------------------------------------

QString TunerKind(uint8_t tuner) { return (tuner >> 4) ? QStringLiteral("DVB-T") : QStringLiteral("DVB-C"); }

// The designation of line 0 (channel A) or 1 (channel B).
QString Designation(int u, int s, int line) {
    // Both records of the slot are needed: the card record has the type and input index, the
    // stream record the tuner bytes and output options.
    const CardRecord& c = Card(u, s);
    const CardStreamRecord& st = CardStream(u, s);
    const int t = c.U8(CardRecord::kCardType);
    const bool a = line == 0;
    const uint8_t tuner = st.U8(a ? S::kTunerA : S::kTunerB);
    const auto standard = [&]() -> QString {
        if (tr::kDesignatedAv.Has(t) || (a && tr::kDesignatedAvOnA.Has(t))) return QStringLiteral("AV");
        if (tr::kDesignatedAsi.Has(t)) return QStringLiteral("ASI");
        if (tr::kDesignatedDvbT.Has(t)) return QStringLiteral("DVB-T");
        if (tr::kDesignatedDvbC.Has(t)) return QStringLiteral("DVB-C");
        if (tr::kDesignatedByTuner.Has(t)) return TunerKind(tuner);
        // A low nibble of 0 means not set and falls through to the rules below. Otherwise 4 means
        // ASI and the high nibble decides the rest: 0x14 gives ASI, 0x11 DVB-T and 0x01 DVB-C.
        if (tr::kDesignatedByTunerWhenSet.Has(t) && (tuner & 0x0F) != 0)
            return (tuner & 0x0F) == 4 ? QStringLiteral("ASI") : TunerKind(tuner);
        // The inner brackets close and reopen the pair that withDesignation puts around the text,
        // so input index 0 appears as "[Terr][1]".
        if (tr::kDesignatedTerrestrial.Has(t) || (a && tr::kDesignatedTerrestrialOnA.Has(t)))
            return QString::asprintf("Terr][%d", c.U8(a ? CardRecord::kInputIndex : CardRecord::kInputIndexB) + 1);
        if (tr::kDesignatedByOutputInput.Has(t)) return InputOfOutput(st, line);
        return QString::asprintf(a ? "%d(A)" : "%d(B)",
                                 c.U8(a ? CardRecord::kInputIndex : CardRecord::kInputIndexB) + 1);
    };
    // Tested before the standard rules, so it overrides them. Bit 5 of the channel B flags marks a
    // line B that is fed by channel A, and it counts only when channel A has a name.
    if (!a && tr::kDesignatedChannelAOnB.Has(t) && Bit(c.U8(CardRecord::kFlagsB), 5) &&
        !c.Text(CardRecord::kName).isEmpty())
        return QStringLiteral("Kanal A");
    return standard();
}

// --- One row of the card table -----------------------------------------------------------

struct Line {
    QString name;
    PrintFont nameFont = PrintFont::Body;
    QString satIf, hf;
    // PrintCardTable prints modulation and HF only when this is set. It stays false for a line
    // that SetHf never touched, and both cells remain empty.
    bool hasHf = false;
};

// A switched-off output still sets hasHf, so its modulation is printed beside the off text.
void SetHf(Line& l, const QString& text, bool off) {
    l.hf = off ? QStringLiteral("--- aus ---") : text;
    l.hasHf = true;
}

// Builds the texts of one slot in three passes: names, SAT-IF, then HF. Each pass starts from the
// general case and lets the card type's rule sets replace it. Four lines are returned whatever the
// card, and the caller prints only the first "lines" of them, so texts set beyond that do not
// appear.
std::array<Line, 4> CardRow(int u, int s, int lines) {
    const CardRecord& c = Card(u, s);
    const CardStreamRecord& st = CardStream(u, s);
    const int t = c.U8(CardRecord::kCardType);
    const int deviceType = g_units[u].header.U8(UnitHeader::kDeviceType);
    // These two device types print bare names. PrintCardTable makes the same distinction when it
    // drops "[Eingang]" from the column heading, so the two conditions have to agree.
    const bool designate = deviceType != kDeviceFiveSlot && deviceType != kDeviceTwoSlotTwin;
    const auto withDesignation = [&](const QString& name, int line) {
        return designate ? name + QStringLiteral(" [") + Designation(u, s, line) + QLatin1Char(']') : name;
    };
    // k counts from 0 and selects an entry of the card's program name table.
    const auto programName = [&](int k) { return c.Text(CardRecord::kProgramNames.Entry(k)); };
    const bool twoChannels = TwoChannelCard(t);
    std::array<Line, 4> row;

    // Program names.
    row[0].name = withDesignation(c.Text(CardRecord::kName), 0);
    if (twoChannels) row[1].name = withDesignation(c.Text(CardRecord::kNameB), 1);
    // Only the first matching branch of this chain runs, so a type that is in several sets is
    // handled by the earliest one.
    if (tr::kConfigServiceNames.Has(t)) {
        row[0].nameFont = row[1].nameFont = PrintFont::Small;
        if (tr::kConfigRowBNamesChannelA.Has(t) && Bit(c.U8(CardRecord::kFlagsB), 5))
            row[1].name = withDesignation(c.Text(CardRecord::kName), 1);
        const QString service = c.Text(CardRecord::kServiceName), serviceB = c.Text(CardRecord::kServiceNameB);
        // The service is appended to the name already in the line, while an empty service leaves
        // that name alone.
        if (!service.isEmpty()) row[0].name += QStringLiteral("-> ") + service;
        if (!serviceB.isEmpty()) row[1].name += QStringLiteral("-> ") + serviceB;
    } else if (tr::kConfigTranscoderNames.Has(t)) {
        // These lines join name, input, source and service in one cell, hence the smallest font on
        // each printed line.
        for (int k = 0; k < lines; ++k) row[size_t(k)].nameFont = PrintFont::Tiny;
        // The first two outputs extend the channel names set above: a name "X [1(A)]" with source
        // 2 and service "Y" becomes "X [1(A)]-[B]>Y". Without a service name nothing is added.
        for (int k = 0; k < 2; ++k)
            if (!TcName(st, k).isEmpty())
                row[size_t(k)].name += QStringLiteral("-[") + TcSource(st, k) + QStringLiteral("]>") + TcName(st, k);
        // Runs only for cards with four lines. Outputs 2 and 3 have no channel name to extend, so
        // the whole text is assigned.
        for (int k = 2; k < lines; ++k) {
            if (tr::kConfigTranscoderOutputInputs.Has(t))
                row[size_t(k)].name = st.Text(S::OutputName(k)) + QStringLiteral(" [") + InputOfOutput(st, k) +
                                      QStringLiteral("]-[") + TcSource(st, k) + QStringLiteral("]>") + TcName(st, k);
            else
                row[size_t(k)].name = QLatin1Char('[') + TcSource(st, k) + QStringLiteral("]>") + TcName(st, k);
        }
    } else if (tr::kConfigFmProgramNames.Has(t)) {
        row[0].nameFont = row[1].nameFont = PrintFont::Small;
        if (!programName(0).isEmpty()) row[0].name += QStringLiteral("-> ") + programName(0);
        row[1].name += QStringLiteral("-> ") + programName(1);
        // Programs 2 and 3 stand alone in their lines because no channel name was put there.
        if (tr::kConfigMoreFmProgramNames.Has(t))
            for (int k = 2; k < 4; ++k) {
                row[size_t(k)].nameFont = PrintFont::Small;
                if (!programName(k).isEmpty()) row[size_t(k)].name = QStringLiteral("-> ") + programName(k);
            }
    } else if (tr::kConfigFmProgramRows.Has(t)) {
        for (int k = 0; k < 4; ++k)
            if (!programName(k).isEmpty()) row[size_t(k)].name = programName(k);
    } else if (tr::kConfigStreamServiceName.Has(t)) {
        const QString service = c.Text(CardRecord::kServiceName);
        if (!c.Text(CardRecord::kName).isEmpty() && !service.isEmpty())
            row[1].name = QStringLiteral("Stream-> ") + service;
    } else if (tr::kConfigSecondOutputs.Has(t)) {
        row[1].name = withDesignation(programName(0), 0);
        row[2].name = c.Text(CardRecord::kNameB) + QStringLiteral(" [AV]");
        row[3].name = c.Text(CardRecord::kProgramNamesB.Entry(0)) + QStringLiteral(" [AV]");
    } else if (tr::kConfigOutputNamesCD.Has(t)) {
        // The further outputs take their names from the stream record and show the SAT input
        // behind each one.
        for (int k = 2; k < lines; ++k)
            row[size_t(k)].name = st.Text(S::OutputName(k)) + QStringLiteral(" [") + InputOfOutput(st, k) + QLatin1Char(']');
    }

    // SAT-IF of channels A and B.
    for (int line = 0; line < (twoChannels ? 2 : 1); ++line) {
        // Unlike the rules in Designation, the last match wins here: the satellite format is the
        // default and each later rule that applies overwrites it.
        const bool a = line == 0;
        const BcdWord input = c.Bcd(a ? CardRecord::kInputFrequency : CardRecord::kInputFrequencyB);
        const uint8_t tuner = st.U8(a ? S::kTunerA : S::kTunerB);
        QString& text = row[size_t(line)].satIf;
        text = SatIfText(input);
        if (tr::kSatIfCarrier.Has(t) || (a && tr::kSatIfCarrierOnA.Has(t))) text = CarrierText(input);
        if (tr::kSatIfMhz.Has(t)) text = MhzOrDigits(input);
        // The low nibble of the tuner byte selects the format: 0 is a satellite input, 4 has no
        // frequency to show, and the other values are printed as megahertz or plain digits.
        if (tr::kSatIfByTuner.Has(t))
            text = (tuner & 0x0F) == 0   ? SatIfText(input)
                   : (tuner & 0x0F) == 4 ? QStringLiteral("----")
                                         : MhzOrDigits(input);
        if (tr::kSatIfNone.Has(t) || (a && tr::kSatIfNoneOnA.Has(t)))
            text = QStringLiteral("----");
        if (tr::kSatIfFm.Has(t))
            text = FmText(a ? input
                            : c.Bcd(tr::kSatIfFmBWithChannelB.Has(t) ? CardRecord::kInputFrequencyB
                                                                      : CardRecord::kInputSymbolRate));
    }

    // HF of channels A and B.
    const bool fm = tr::kHfFm.Has(t);
    const bool asi = tr::kHfAsi.Has(t);
    for (int line = 0; line < (twoChannels ? 2 : 1); ++line) {
        const bool a = line == 0;
        const BcdWord out = c.Bcd(a ? CardRecord::kOutputFrequency : CardRecord::kOutputFrequencyB);
        // The general form is frequency and channel; FM drops the channel, and ASI, tested last,
        // replaces the whole text.
        QString text = MhzText(out) + QStringLiteral(" MHz - ") +
                       c.Text(a ? CardRecord::kOutputChannel : CardRecord::kOutputChannelB);
        if (fm) text = FmText(out) + QStringLiteral(" MHz");
        if (asi) text = QStringLiteral("ASI");
        // Bit 4 of a channel's flag byte switches its output off. Types with FM programs take bit
        // 7 of the program entry instead of it.
        bool off = Bit(c.U8(a ? CardRecord::kFlags : CardRecord::kFlagsB), 4);
        if (tr::kHfOffByFmProgram.Has(t)) off = Bit(c.U8(FmProgram(line)), 7);
        if (tr::kConfigSecondOutputs.Has(t) && !a) {
            text = MhzText(c.Bcd(CardRecord::kOutputFrequency2)) + QStringLiteral(" MHz - ") +
                   c.Text(CardRecord::kOutputChannel2);
            off = Bit(c.U8(CardRecord::kFlags2), 4);
        }
        SetHf(row[size_t(line)], text, off);
    }

    // Lines 3 and 4: the further outputs.
    if (tr::kConfigSecondOutputs.Has(t)) {
        for (Line& l : row) l.satIf = QStringLiteral("----");
        SetHf(row[2],
              MhzText(c.Bcd(CardRecord::kOutputFrequencyB)) + QStringLiteral(" MHz - ") +
                  c.Text(CardRecord::kOutputChannelB),
              Bit(c.U8(CardRecord::kFlagsB), 4));
        SetHf(row[3],
              MhzText(c.Bcd(CardRecord::kOutputFrequency2B)) + QStringLiteral(" MHz - ") +
                  c.Text(CardRecord::kOutputChannel2B),
              Bit(c.U8(CardRecord::kFlags2B), 4));
    }
    // Runs for two-line cards as well; what it sets there is not printed. Later rules overwrite
    // earlier ones, including the texts of the second outputs.
    for (int k = 2; k < 4; ++k) {
        Line& l = row[size_t(k)];
        // The sense is opposite to the channel flags: here a set bit 0 means the output is on.
        const bool outputOff = !(st.U16(S::OutputFlags(k)) & 1);
        if (tr::kSatIfExtraInputs.Has(t)) l.satIf = SatIfText(st.Bcd(S::ExtraInputTuning(k)));
        if (tr::kHfOutputTuningCD.Has(t))
            SetHf(l, MhzText(st.Bcd(S::OutputTuning(k))) + QStringLiteral(" MHz - ") + OutputProgramLabel(st, k),
                  outputOff);
        // Only the frequency comes from the transcoder's own output table. The programme label and
        // the on flag are read from the same places as for the other cards.
        if (tr::kHfTranscoderCD.Has(t))
            SetHf(l,
                  MhzText(st.Bcd(S::kTcOutputs + TcOutputEntry::kSize * size_t(k))) + QStringLiteral(" MHz - ") +
                      OutputProgramLabel(st, k),
                  outputOff);
        if (tr::kSatIfFmRowsCD.Has(t))
            l.satIf = FmText(c.Bcd(k == 2 ? CardRecord::kInputFrequencyB : CardRecord::kInputSymbolRateB));
        // Reads the program entry's frequency at offset 2 and its off switch in bit 7 of the first
        // byte.
        if (tr::kHfFmRowsCD.Has(t))
            SetHf(l, FmText(c.Bcd(FmProgram(k) + 2)) + QStringLiteral(" MHz"), Bit(c.U8(FmProgram(k)), 7));
    }
    return row;
}

// --- Page parts ----------------------------------------------------------------------------

QString VersionDigits(uint8_t high, uint8_t low) {
    // Each half byte is printed as one digit: 0x07 and 0x41 give "07.41".
    return QString::asprintf("%d%d.%d%d", high >> 4, high & 15, low >> 4, low & 15);
}

void PrintUnitLine(PagePainter& p, int u) {
    const UnitHeader& h = g_units[u].header;
    QString line = QString::asprintf("%d. Grundeinheit:", u + 1);
    // A device type not listed leaves the line without a model name.
    switch (h.U8(UnitHeader::kDeviceType)) {
    case 0: line += QStringLiteral(" W-5 Serie"); break;
    case 1: line += QStringLiteral(" M16"); break;
    case 2: line += QStringLiteral(" W-8"); break;
    case 3: line += QStringLiteral(" ZR1"); break;
    case 4: line += QStringLiteral(" W-2 twin"); break;
    case 16: line += QStringLiteral(" Extern"); break;
    default: break;
    }
    const HardwareInfo& hw = g_hardwareInfo[u];
    // A zero first byte counts as no version known, and the text is left out.
    if (hw.U8(HardwareInfo::kUnitVersion) != 0)
        line += QStringLiteral(" - Version ") +
                VersionDigits(hw.U8(HardwareInfo::kUnitVersion), hw.U8(HardwareInfo::kUnitVersion + 1));
    // The address is printed only for a project with a bus system, and only if at least one of the
    // unit's first two SAT inputs has a name.
    if (g_project.I32(ProjectBlock::kHasBusSystem) &&
        (!h.satInputs[0].Text(SatInputEntry::kSatelliteName).isEmpty() ||
         !h.satInputs[1].Text(SatInputEntry::kSatelliteName).isEmpty()))
        line += QString::asprintf(" (Busadresse: %d)", g_project.BusAddress(u));
    p.SetFont(PrintFont::Underlined);
    p.Text(1000, -70, TextAlign::Centre, line);
}

// The letter gives the polarisation and its case the band: capitals are high, small letters low.
// Other values give an empty text.
QString BandText(char band) {
    switch (band) {
    case 'H': return QStringLiteral("horizontal / high");
    case 'V': return QStringLiteral("vertikal / high");
    case 'h': return QStringLiteral("horizontal / low");
    case 'v': return QStringLiteral("vertikal / low");
    default: return QString();
    }
}

// Draws the input table from the top down; y is negative and falls by 50 for each row. The label
// column and the three data columns are drawn in separate loops, so both must use the same row
// formula.
void PrintSatInputs(PagePainter& p, int u) {
    const UnitHeader& h = g_units[u].header;
    const int type = h.U8(UnitHeader::kDeviceType);
    p.SetFont(PrintFont::Heading);
    const struct {
        int left, right, centre;
        const char* text;
    } heads[] = {{200, 400, 300, "Eingang"},
                 {400, 1000, 700, "Satellitenname"},
                 {1000, 1500, 1250, "Polarisation / Frequenzband"},
                 {1500, 1800, 1650, "LNC-Frequenz"}};
    for (const auto& c : heads) {
        p.Outline(c.left, -150, c.right, -200);
        p.Text(c.centre, -158, TextAlign::Centre, QString::fromUtf8(c.text));
    }

    const int labelRows = type == kDeviceFiveSlot || type == kDeviceTwoSlotTwin ? 4 : 16;
    for (int i = 0; i < labelRows; ++i) {
        const int top = -200 - 50 * i;
        p.Outline(200, top, 400, top - 50);
        QString label = QString::number(i + 1);
        // Rows 0 and 1 are X and Y; from row 2 on i - 1 counts the external inputs, so rows 2 and
        // 3 read "Extern 1" and "Extern 2".
        if (type == kDeviceFiveSlot) label = i < 2 ? QString(QLatin1Char(i == 0 ? 'X' : 'Y')) : QString::asprintf("Extern %d", i - 1);
        // Gives 1-A, 2-A, 1-B and 2-B for rows 0 to 3.
        if (type == kDeviceTwoSlotTwin) label = i < 2 ? QString::asprintf("%d-A", i + 1) : QString::asprintf("%d-B", i - 1);
        // A unit with one slot has two inputs; the remaining label cells are outlined but left
        // blank.
        if (type == kDeviceOneSlot && i >= 2) label.clear();
        if (!label.isEmpty()) p.Text(300, top - 8, TextAlign::Centre, label);
    }

    const int rows = type == kDeviceTwoSlotTwin ? 4 : type == kDeviceFiveSlot ? 12 : 16;
    // Either of the two low flag bits admits inputs 15 and 16. With both clear, rows 14 and 15
    // stay empty even if names are stored for them.
    const bool allInputs = h.U8(UnitHeader::kUnitFlags) & 3;
    p.SetFont(PrintFont::Body);
    for (int i = 0; i < rows; ++i) {
        const int top = -200 - 50 * i;
        p.Outline(400, top, 1000, top - 50);
        p.Outline(1000, top, 1500, top - 50);
        p.Outline(1500, top, 1800, top - 50);
        // Comes after the outlines, so a row without an entry still has its frame.
        if (!(i < 14 || allInputs) || (type == kDeviceOneSlot && i > 1)) continue;
        const SatInputEntry& in = h.satInputs[i];
        const QString name = in.Text(SatInputEntry::kSatelliteName);
        // A never-configured input has no name: its row stays empty like an unused one.
        if (name.isEmpty() || name == QLatin1String("unbelegt")) continue;
        p.Text(700, top - 8, TextAlign::Centre, name);
        p.Text(1250, top - 8, TextAlign::Centre, BandText(char(in.U8(SatInputEntry::kBand))));
        p.Text(1650, top - 8, TextAlign::Centre, in.Text(SatInputEntry::kLncOscillator) + QStringLiteral(" MHz"));
    }

    // Only these two device types get the supply voltage line.
    if (type != kDeviceFiveSlot && type != kDeviceTwoSlotTwin) return;
    // Continues directly below the last data row: with 4 rows the line starts at -400.
    const int top = -200 - 50 * rows;
    p.Outline(200, top, 1800, top - 50);
    p.SetFont(PrintFont::Heading);
    // Only the value 'E' prints EIN; every other value prints AUS.
    p.Text(230, top - 8, TextAlign::Left,
           QStringLiteral("LNC-Speisespannung für ") +
               (type == kDeviceTwoSlotTwin ? QStringLiteral("Eingang 1-A: ") : QStringLiteral("X/Y Eingänge: ")) +
               (h.U8(UnitHeader::kSupplyFlags) == 'E' ? QStringLiteral("EIN") : QStringLiteral("AUS")));
}

// Must match the left and right edges of the headings in PrintCardTable, as the vertical lines
// below the headings are drawn from this list.
constexpr int kColumnEdges[] = {200, 300, 650, 1260, 1420, 1590, 1900};

// Walks through the slots with a running line number, because a slot takes two or four lines
// depending on its card. Texts, the bottom rule and the column lines of a slot are all placed from
// that number.
void PrintCardTable(PagePainter& p, int u) {
    const int type = g_units[u].header.U8(UnitHeader::kDeviceType);
    p.SetFont(PrintFont::Heading);
    const struct {
        int left, right, centre;
        QString text;
    } heads[] = {{200, 300, 250, QStringLiteral("Nr.")},
                 {300, 650, 475, QStringLiteral("Kartentyp")},
                 {650, 1260, 950,
                  type == kDeviceFiveSlot || type == kDeviceTwoSlotTwin ? QStringLiteral("Programmname")
                                                                        : QStringLiteral("Programmname [Eingang]")},
                 {1260, 1420, 1340, QStringLiteral("SAT-ZF")},
                 {1420, 1590, 1500, QStringLiteral("Mod.")},
                 {1590, 1900, 1740, QStringLiteral("HF-Freq. - Kanal")}};
    for (const auto& c : heads) {
        p.Outline(c.left, -1040, c.right, -1140);
        p.Text(c.centre, -1048, TextAlign::Centre, c.text);
    }
    p.Text(1340, -1098, TextAlign::Centre, QStringLiteral("[MHz]"));

    // Device types other than these three are printed with eight slots.
    const int slotCount = type == kDeviceOneSlot ? 1 : type == kDeviceTwoSlotTwin ? 2 : type == kDeviceFiveSlot ? 5 : 8;
    int lineNo = 2;
    for (int s = 0; s < slotCount; ++s) {
        const CardRecord& c = Card(u, s);
        const int t = c.U8(CardRecord::kCardType);
        // An empty slot takes two lines, whatever RowLines would give for its type value.
        const int lines = tr::kNoCardInSlot.Has(t) ? 2 : RowLines(t);
        const auto textY = [lineNo](int j) { return -1048 - 50 * (lineNo + j); };
        p.SetFont(PrintFont::Body);
        p.Text(280, textY(0), TextAlign::Right, QString::asprintf("%d.", s + 1));
        if (tr::kNoCardInSlot.Has(t)) {
            p.Text(325, textY(0), TextAlign::Left, QStringLiteral("unbestückt"));
        } else {
            // Type and variant together select the row, which has to be a valid index into
            // g_cardTypeTable.
            const int row = FindCardTypeRow(t, c.U8(CardRecord::kVariant));
            p.Text(325, textY(0), TextAlign::Left, QString::fromUtf16(g_cardTypeTable[size_t(row)].name));
            const size_t version = HardwareInfo::CardEntry(s) + HardwareInfo::kCardVersion;
            // As with the unit, a zero first byte means no version to print. The version goes on
            // the slot's second line, which exists because a slot has at least two.
            if (g_hardwareInfo[u].U8(version) != 0) {
                p.SetFont(PrintFont::Tiny);
                p.Text(325, textY(1), TextAlign::Left,
                       QStringLiteral("Version ") +
                           VersionDigits(g_hardwareInfo[u].U8(version), g_hardwareInfo[u].U8(version + 1)));
            }
            const std::array<Line, 4> texts = CardRow(u, s, lines);
            // Empty texts are left out: the cell stays empty.
            const auto text = [&](int x, int j, TextAlign align, const QString& t) {
                if (!t.isEmpty()) p.Text(x, textY(j), align, t);
            };
            for (int j = 0; j < lines; ++j) {
                const Line& l = texts[size_t(j)];
                // The font stays in force until the next SetFont, so the name's font is set for
                // each line and changed back before the frequencies.
                p.SetFont(l.nameFont);
                text(675, j, TextAlign::Left, l.name);
                p.SetFont(PrintFont::Body);
                text(1340, j, TextAlign::Centre, l.satIf);
                // FormatModulation gives a text even for a line without an output, so hasHf has to
                // guard the modulation as well as the frequency.
                if (l.hasHf) {
                    text(1500, j, TextAlign::Centre, FormatModulation(u, s, j));
                    text(1745, j, TextAlign::Centre, l.hf);
                }
            }
        }
        // Only the lower edge is drawn, since the upper one is the bottom of the heading or of the
        // previous slot. A first slot with two lines runs from -1140 to -1240.
        const int top = -1040 - 50 * lineNo, bottom = top - 50 * lines;
        p.Line(200, bottom, 1900, bottom);
        for (int x : kColumnEdges) p.Line(x, top, x, bottom);
        // Must follow the drawing of this slot, which still needs its own first line.
        lineNo += lines;
    }
}

QString ProjectFileTitle() {
    // Accepts both kinds of path separator and cuts after the later one. If neither occurs, -1 + 1
    // gives 0 and the whole text is kept.
    QString name = g_projectPath.mid(qMax(g_projectPath.lastIndexOf(QLatin1Char('/')),
                                          g_projectPath.lastIndexOf(QLatin1Char('\\'))) +
                                     1);
    // Removes only the last extension: "house.v2.dat" becomes "house.v2".
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0) name.truncate(dot);
    return name;
}

void PrintFooter(PagePainter& p, const QDate& date) {
    p.SetFont(PrintFont::Body);
    // The separator appears only when the second field is filled, so a single value stands alone.
    const auto pair = [](TextField first, TextField second) {
        const QString b = g_project.Text(second);
        return g_project.Text(first) + (b.isEmpty() ? QString() : QStringLiteral(" / ") + b);
    };
    // The first field decides: when it is empty, the caption and the second field are left out
    // too. The address below follows the same rule.
    if (!g_project.Text(ProjectBlock::kSiteName1).isEmpty()) {
        p.Text(200, -2700, TextAlign::Left, QStringLiteral("Projekt: "));
        p.Text(440, -2700, TextAlign::Left, pair(ProjectBlock::kSiteName1, ProjectBlock::kSiteName2));
    }
    if (!g_project.Text(ProjectBlock::kSiteStreet).isEmpty()) {
        p.Text(200, -2750, TextAlign::Left, QStringLiteral("Anschrift: "));
        p.Text(440, -2750, TextAlign::Left, pair(ProjectBlock::kSiteStreet, ProjectBlock::kSitePlace));
    }
    p.Text(200, -2800, TextAlign::Left, ReportDateText(date));
    p.Text(1800, -2800, TextAlign::Right, QStringLiteral("Projektdatei: ") + ProjectFileTitle());
}

}  // namespace

// unit, slot and line all count from 0. The card type decides first, and a type in none of the
// four sets is reported as PAL; only QAM types look at the stored modulation, which differs per
// line.
QString FormatModulation(int unit, int slot, int line) {
    const CardRecord& c = Card(unit, slot);
    const int t = c.U8(CardRecord::kCardType);
    if (tr::kModulationFm.Has(t)) return QStringLiteral("FM");
    if (tr::kModulationNone.Has(t)) return QStringLiteral("----");
    if (tr::kModulationDvbT.Has(t)) return QStringLiteral("DVB-T");
    if (!tr::kModulationQam.Has(t)) return QStringLiteral("PAL");
    int nibble = 0;
    // The modulation is the high half of the byte: 0x30 gives 3, which is 64QAM.
    if (line == 0) nibble = c.U8(CardRecord::kOutputModulation) >> 4;
    if (line == 1) nibble = c.U8(CardRecord::kOutputModulationB) >> 4;
    // The further outputs keep it in the stream record, four bytes after the start of their tuning
    // entry.
    if (line >= 2) nibble = CardStream(unit, slot).U8(S::OutputTuning(line) + 4) >> 4;
    static const char* const kNames[] = {"QPSK", "16QAM", "32QAM", "64QAM", "128QAM", "256QAM"};
    // Values without a name leave the cell empty.
    return nibble <= 5 ? QString::fromLatin1(kNames[nibble]) : QString();
}

// unit counts from 1, while the page parts and the global tables count from 0. The result is false
// for a unit out of range or when the page cannot be started; in both cases nothing is drawn.
bool PrintSystemConfiguration(PagePainter& p, int unit) {
    if (unit < 1 || unit > kMaxUnits) return false;
    const QDate date = sys::LocalNow().date();
    if (!p.StartPage()) return false;
    const int u = unit - 1;
    p.SetFont(PrintFont::Title);
    p.Text(1000, 0, TextAlign::Centre, QStringLiteral("Systemkonfiguration"));
    PrintUnitLine(p, u);
    PrintSatInputs(p, u);
    PrintCardTable(p, u);
    PrintFooter(p, date);
    return true;
}
