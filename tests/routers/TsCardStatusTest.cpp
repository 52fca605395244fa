// Status codes, error lists and the shared helpers of the transport-stream pages.
#include "cards/routers/TsCardStatus.h"

#include <QWidget>

#include "cards/CardsTestSupport.h"
#include "shell/controls/CLabel.h"

namespace {

using namespace routers;
using U = UnitStatusRecord;

// Checks how raw bytes of a unit's status record become codes, flags, label texts and error lines.
// The tests write the bytes through St() and then call the helpers for unit 0, card 0, so both
// sides meet in the first global status record. The card type set beforehand matters too, as some
// results depend on it.
class TsCardStatusTest : public cardstest::CardsTest {
protected:
    static UnitStatusRecord& St() { return g_unitStatus[0]; }
};

TEST_F(TsCardStatusTest, InputAndOutputCodes) {
    SetType(248);
    struct Case {
        int input;
        uint8_t status, second;
        int code, flags;
    } cases[] = {
        {0, 0x02, 0x00, 0x02, 0x00},   // no signal
        {0, 0xF0, 0x00, 0x20, 0x00},   // only bits 1 and 5 of the status byte count
        {1, 0x00, 0x01, 0x20, 0x01},   // hardware, from the second byte
        {1, 0x00, 0x82, 0x08, 0x82},   // wrong stream; bit 7 goes with the flags
        {2, 0x00, 0x83, 0x28, 0x00},   // inputs C and D pass no flags
    };
    // Bits from both bytes add up in one code: 0x83 in the second byte gives 0x20 for bit 0 and
    // 0x08 for bit 1, together 0x28. In 0xF0 only bit 5 counts, which gives 0x20.
    for (const Case& c : cases) {
        St().SetU8(U::kInputStatus + size_t(c.input), c.status);
        St().SetU8(U::kErrorsA + size_t(c.input), c.second);
        EXPECT_EQ(InputStatusCode(0, 0, c.input), c.code) << c.input;
        EXPECT_EQ(InputStatusFlags(0, 0, c.input), c.flags) << c.input;
    }
    SetType(193);
    // Input B's second byte still holds 0x82 from the loop, so the 0 comes from the card type
    // alone.
    EXPECT_EQ(InputStatusFlags(0, 0, 1), 0);   // four-channel inputs pass no flags

    // The two fault bits are translated separately and combined: 0x11 gives 0x01 and 0x80, so
    // 0x81.
    for (auto [status, code] : {std::pair{0x10, 0x01}, {0x01, 0x80}, {0x00, 0x00}, {0x11, 0x81}}) {
        St().SetU8(U::kErrorsB + 1, uint8_t(status));
        EXPECT_EQ(OutputStatusCode(0, 0, 1), code);
    }
}

TEST_F(TsCardStatusTest, OutputCodeLabels) {
    SetType(248);
    CLabel& label = CLabel::Attach(*host, 101);
    ShowStatusCode(0x01, 0, label);
    EXPECT_EQ(label.GetText(), "Kanalfilter nicht gesteckt!");
    EXPECT_TRUE(label.Widget()->font().bold());
    ShowStatusCode(0x80, 0, label);
    EXPECT_EQ(label.GetText(), " (0x80) -> Hardwarefehler!");
    // The label is still bold from the fault before, so going back to "OK" has to reset the font
    // as well.
    ShowStatusCode(0x00, 0, label);
    EXPECT_EQ(label.GetText(), "OK");
    EXPECT_FALSE(label.Widget()->font().bold());
}

TEST_F(TsCardStatusTest, ErrorInfoButtonNeedsValidStatusAndAnErrorByte) {
    EXPECT_FALSE(HasErrorInfo(0, 0, 0));
    St().SetU8(U::kOutputErrorsA + 1, 0x03);
    EXPECT_FALSE(HasErrorInfo(0, 0, 0));   // valid words 0
    // The error byte was already there; only now that the status counts as valid does it show. The
    // last argument picks the error pair, and one byte other than 0 in the pair is enough.
    St().SetU32(U::kStatusValid, 1);
    EXPECT_TRUE(HasErrorInfo(0, 0, 0));
    EXPECT_FALSE(HasErrorInfo(0, 0, 1));
    St().SetU8(U::kOutputErrorsB, 0x80);
    EXPECT_TRUE(HasErrorInfo(0, 0, 1));
}

TEST_F(TsCardStatusTest, ErrorInfoLines) {
    struct Case {
        int pair, x, y, type;
        QString text;
    } cases[] = {
        {0, 0x00, 0x03, 248, "Demodulator 2\nDemodulator 1"},
        {0, 0x07, 0x40, 248, "Expander\n"},   // the ASI lines only on type 156
        {0, 0x05, 0x24, 156, "ASI Softwareversion\nASI Hardware\nTuner 4\nTuner 1\n"},
        {1, 0xC1, 0x81, 248, "SRAM Interface 1\nSRAM Interface 2\nTSP Hardware\nTemperatursensor\nHF-Converter A"},
        {1, 0x30, 0x00, 248, ""},   // bits 4 and 5 name nothing
        {1, 0x00, 0x0E, 248, "I2C-Bus Expander B\nI2C-Bus Expander A\nHF-Converter B\n"},
    };
    // Lines of x come before those of y, each from the highest bit down: y = 0x0E lists bits 3, 2
    // and 1. The text ends without a line break only where bit 0 of y is set, as with 0x03 and
    // 0x81.
    for (const Case& c : cases) EXPECT_EQ(CardErrorInfoText(c.pair, c.x, c.y, c.type), c.text);
}

TEST_F(TsCardStatusTest, ComboAndFormatButtons) {
    FillSatStandardCombo(Combo());
    EXPECT_EQ(Entries(), (QStringList{"auto", "DVB-S", "DVB-S2"}));

    ui::DialogTemplate t;
    t.resourceId = 9003;
    t.cx = 100;
    t.cy = 50;
    for (int id = 1690; id <= 1693; ++id)
        t.controls.push_back({id, ui::Kind::Button, QString(), 5, 5 + 10 * (id - 1690), 40, 10, 0, 0});
    ui::Dialog page(t);
    page.Create();
    // Hex comes first and decimal second on the same page, so the second pass must replace texts
    // already set.
    for (int hex : {1, 0}) {
        g_showIdsHex = hex;
        UpdateIdFormatButtons(page);
        for (int id = 1690; id <= 1693; ++id)
            EXPECT_EQ(page.GetItemText(id), hex ? "hex.\n\nhex." : "dez.\n\ndez.");
    }
}

}  // namespace
