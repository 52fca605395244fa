// RDS data of FM programmes and card channels: the PI, RDS word, options,
// PS text and write payload as functions over the card record, the dialog
// on the simulated FM cards and the single DVB-S to PAL card, and the RDS
// clock source with its version gate and last synchronisation.
#include "bus/BusTestSupport.h"

#include "cards/common/CardDialogHooks.h"
#include "harness/TypeText.h"
#include "network/NetworkDialogs.h"
#include "network/RDS_InfomationenDlg.h"
#include "network/RDS_Zeitsignal.h"
#include "network/RdsFields.h"
#include "resources/SegmentRdsResources.h"
#include "shell/controls/CLabel.h"
#include "sim/FmTentrixCard.h"

#include <QLabel>
#include <memory>

namespace {

using sim::Bytes;

// --- Functions over the record -----------------------------------------------------

TEST(RdsFields, PiComposesAndDecomposes) {
    // The first digit of a PI less one is the country index, the second digit the area index, and
    // the low byte the reference.
    struct Case {
        uint16_t pi;
        int country, area, reference;
        uint16_t composed;   // the PI made again from the parts
    };
    // Zero digits do not survive the way there and back: 0x0A23 has no country and becomes 0x1A23,
    // 0x1B00 has reference 0 and becomes 0x1B01, and 0x0000 becomes 0x1001. A caller that must
    // keep such a PI may not rebuild it from its parts.
    const Case cases[] = {
        {0x1A23, 0, 10, 0x23, 0x1A23}, {0xD123, 12, 1, 0x23, 0xD123}, {0xF0FF, 14, 0, 255, 0xF0FF},
        {0x2305, 1, 3, 5, 0x2305},     {0x0A23, 0, 10, 0x23, 0x1A23}, {0x1B00, 0, 11, 1, 0x1B01},
        {0x0000, 0, 0, 1, 0x1001},     {0x1FFF, 0, 15, 255, 0x1FFF}, {0x2000, 1, 0, 1, 0x2001},
        {0x1423, 0, 4, 0x23, 0x1423},  {0x3780, 2, 7, 0x80, 0x3780}, {0x5840, 4, 8, 0x40, 0x5840},
    };
    for (const Case& c : cases) {
        const rds::PiParts p = rds::DecomposePi(c.pi);
        EXPECT_EQ(p.countryIndex, c.country) << std::hex << c.pi;
        EXPECT_EQ(p.areaIndex, c.area) << std::hex << c.pi;
        EXPECT_EQ(p.reference, c.reference) << std::hex << c.pi;
        EXPECT_EQ(rds::ComposePi(p), c.composed) << std::hex << c.pi;
    }
    EXPECT_EQ(rds::ComposePi({0, 10, 0}), 0x1A01);     // reference 0 counts as 1
    EXPECT_EQ(rds::ComposePi({0, 10, 300}), 0x1AFF);   // while typing, 300 counts as 255
}

// TP is 0x400, the programme type sits five bits up and music is 0x10. TP, type 10 and music give
// 0x400 + 0x140 + 0x10 = 0x550, or 0x540 where the card has no M/S.
TEST(RdsFields, RdsWordAndPty) {
    EXPECT_EQ(rds::ComposeWord({true, 10, true}, true), 0x550);
    EXPECT_EQ(rds::ComposeWord({true, 10, true}, false), 0x540);   // M/S not stored
    EXPECT_EQ(rds::ComposeWord({false, rds::kPtyAlarm, false}, true), 0x3E0);
    // Each field alone, all of them, and the bits beside them, which count for nothing.
    struct Case {
        uint16_t word;
        bool tp;
        int pty;
        bool music;
    };
    // 0xF80F has just the bits outside the three fields set and must decode to nothing.
    for (const Case& c : {Case{0x3F0, false, 31, true}, Case{0x400, true, 0, false}, Case{0x020, false, 1, false},
                          Case{0x200, false, 16, false}, Case{0x010, false, 0, true}, Case{0x7F0, true, 31, true},
                          Case{0xF80F, false, 0, false}}) {
        const rds::Word w = rds::DecomposeWord(c.word);
        EXPECT_EQ(w.tp, c.tp) << std::hex << c.word;
        EXPECT_EQ(w.ptyCode, c.pty) << std::hex << c.word;
        EXPECT_EQ(w.music, c.music) << std::hex << c.word;
    }
    // The list has fewer items than there are codes: index 15 is code 15, but index 16, the last
    // item, is code 31.
    EXPECT_EQ(rds::PtyCodeOfIndex(16), 31);   // "Alarm", the last item
    EXPECT_EQ(rds::PtyIndexOfCode(31), 16);
    EXPECT_EQ(rds::PtyIndexOfCode(15), 15);
}

TEST(RdsFields, OptionsBitPerBox) {
    struct Case {
        bool rds::Options::*box;
        uint8_t bit;
    };
    // Pointers to members let one loop set a box and look at the others, so that swapped bits are
    // found as well as missing ones.
    const Case cases[] = {
        {&rds::Options::psFromStream, 0x80}, {&rds::Options::ptyFromStream, 0x40}, {&rds::Options::rtFromStream, 0x20},
        {&rds::Options::ctOn, 0x10},         {&rds::Options::psFromSdt, 0x08},     {&rds::Options::piFromStream, 0x04},
        {&rds::Options::msFromStream, 0x02}, {&rds::Options::psExtension, 0x01},
    };
    for (const Case& c : cases) {
        rds::Options o;
        o.*c.box = true;
        EXPECT_EQ(rds::ComposeOptions(o, 128), c.bit);
        // Type 162 has no PS from the SDT, so the bit 0x08 is dropped for it even when the box is
        // set.
        EXPECT_EQ(rds::ComposeOptions(o, 162), c.bit == 0x08 ? 0 : c.bit);
        // Its own bit alone sets its box, and every other bit together leaves it clear.
        for (const Case& other : cases) {
            EXPECT_EQ(rds::DecomposeOptions(c.bit).*other.box, other.bit == c.bit) << int(c.bit);
            EXPECT_EQ(rds::DecomposeOptions(uint8_t(~c.bit)).*other.box, other.bit != c.bit) << int(c.bit);
        }
    }
}

TEST(RdsFields, PsTextPacking) {
    struct Case {
        const char* name;
        const char* extension;
        bool withExtension;
        const char* text;
    };
    const Case cases[] = {
        {"Radio", "", false, "Radio   "},
        {"Radio", "Ext1", true, "Radio   Ext1    "},
        {"", "", false, "        "},
        // The PS name is 8 characters, with or without the extension behind it.
        {"Sechzehn Zeichen", "", false, "Sechzehn"},
        {"Sechzehn Zeichen", "Extra", true, "SechzehnExtra   "},
        {"Musik", "Zu langer Text", true, "Musik   Zu lange"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rds::PackPsText(QString::fromUtf8(c.name), QString::fromUtf8(c.extension), c.withExtension),
                  QByteArray(c.text))
            << c.name << "/" << c.extension;
    // Without an extension the result is 8 bytes whatever the length of the name: 30 characters
    // are cut to 8.
    EXPECT_EQ(rds::PackPsText(QString(30, QChar('x')), QString(), false), QByteArray("xxxxxxxx"));
    // Shown without the spaces that fill a shorter name (an empty name is
    // shown empty, not as eight spaces the user must delete before typing);
    // spaces in front stay, and the store pads the shown text to the same bytes.
    EXPECT_EQ(rds::PsNameOfText("Radio   Ext1    "), QStringLiteral("Radio"));
    EXPECT_EQ(rds::PsExtensionOfText("Radio   Ext1    "), QStringLiteral("Ext1"));
    EXPECT_EQ(rds::PsNameOfText("        "), QString());
    EXPECT_EQ(rds::PsNameOfText("  NDR 2 "), QStringLiteral("  NDR 2"));
    // The spaces trimmed for display have to return on packing, so that opening and storing
    // without a change leaves the same 16 bytes, even for an empty name.
    for (const QByteArray& stored : {QByteArray("Radio   Ext1    "), QByteArray("  NDR 2  Info   "), QByteArray(16, ' ')})
        EXPECT_EQ(rds::PackPsText(rds::PsNameOfText(stored), rds::PsExtensionOfText(stored), true), stored) << stored.constData();
}

TEST(RdsFields, FieldMapsPerCardAndChannel) {
    struct Case {
        int type, channel, programme;
        size_t ps, word, pi, options;
        bool fm, ms;
    };
    // On the FM types the fields step by programme: 21 bytes per PS text, 4 per word and PI, 2 per
    // options byte. Programme 3 gives 852 + 63 = 915, 752 + 12 = 764 and 786 + 6 = 792. The other
    // types go by channel instead.
    const Case cases[] = {
        {128, 0, 0, 852, 752, 754, 786, true, true},   {221, 1, 3, 915, 764, 766, 792, true, true},
        {162, 0, 7, 999, 780, 782, 800, true, true},   {102, 0, 0, 915, 266, 268, 0, false, false},
        {217, 1, 0, 936, 1062, 1064, 0, false, false}, {218, 0, 0, 915, 266, 268, 0, false, true},
        {218, 1, 0, 1020, 1062, 1064, 0, false, true}, {219, 1, 0, 1020, 1062, 1064, 0, false, true},
    };
    for (const Case& c : cases) {
        const rds::Layout l = rds::LayoutOf(c.type, c.channel, c.programme);
        EXPECT_EQ(l.psText.offset, c.ps) << c.type << "/" << c.channel << "/" << c.programme;
        EXPECT_EQ(l.psText.width, 21u);
        EXPECT_EQ(l.word, c.word) << c.type;
        EXPECT_EQ(l.pi, c.pi) << c.type;
        // The card types without FM programmes have no options byte, so its offset is compared for
        // FM layouts alone.
        if (c.fm) { EXPECT_EQ(l.options, c.options) << c.type; }
        EXPECT_EQ(l.fm, c.fm) << c.type;
        EXPECT_EQ(l.musicSpeech, c.ms) << c.type;
    }
}

TEST(RdsFields, WritePayloadWithControlCharactersAsSpaces) {
    CardRecord r;
    r.Clear();
    const rds::Layout l = rds::LayoutOf(102, 0, 0);
    r.SetU16(l.pi, 0x1A23);
    r.SetU16(l.word, rds::ComposeWord({true, 10, true}, true));
    // Copied in as raw bytes, since the text needs a control character in the middle and zeros
    // behind it.
    const uint8_t ps[] = {'M', 'u', 0x07, 'i', 'k', 0, 0, 0};
    std::memcpy(r.At(l.psText.offset), ps, sizeof ps);
    const auto d = rds::RdsDataPayload(r, l);
    // The payload is the PI, the RDS word and the eight PS characters, high bytes first. The word
    // is sent with 0x800 added: the stored 0x550 goes out as 0x0D50. The 0x07 and the zeros become
    // spaces.
    EXPECT_EQ(Bytes(d.begin(), d.end()), (Bytes{0x1A, 0x23, 0x0D, 0x50, 'M', 'u', ' ', 'i', 'k', ' ', ' ', ' '}));
}

TEST(RdsFields, CtByteAndLastSynchronisation) {
    struct Case {
        rds::TimeSource s;
        uint8_t byte;
    };
    // The bits are 0x20 for the time from RDS, the programme two bits up, 0x02 for the time from
    // the TDT and 0x01 for the second tuner. RDS with programme index 7 is 0x20 + 0x1C = 0x3C.
    const Case cases[] = {
        {{false, 0, false, 0}, 0x00}, {{true, 0, false, 0}, 0x20}, {{true, 7, false, 0}, 0x3C},
        {{false, 0, true, 1}, 0x03},  {{true, 3, true, 0}, 0x2E},  {{false, 5, false, 1}, 0x15},
        {{false, 1, false, 0}, 0x04}, {{false, 2, false, 0}, 0x08}, {{false, 4, true, 0}, 0x12},
        {{false, 0, false, 1}, 0x01},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rds::ComposeCtByte(c.s), c.byte);
        // Bit 7 is set in the input on purpose. In a byte read from the card it marks a valid last
        // synchronisation, so it may not get into the composed setting.
        const rds::TimeSource back = rds::DecomposeCtByte(uint8_t(c.byte | 0x80));
        EXPECT_EQ(rds::ComposeCtByte(back), c.byte);   // bit 7 never stored
        EXPECT_EQ(back.fromRds, c.s.fromRds) << int(c.byte);
        EXPECT_EQ(back.programme, c.s.programme) << int(c.byte);
        EXPECT_EQ(back.fromTdt, c.s.fromTdt) << int(c.byte);
        EXPECT_EQ(back.tuner, c.s.tuner) << int(c.byte);
    }
    const QString unknown = QStringLiteral("Letzte Zeitsynchronisation: ??.??.?? - ??:??");
    // The date is a Modified Julian Date and the time is BCD, so 45218 with 0x14 and 0x30 reads
    // 06.09.1982, 14:30. Without bit 7 the text stays unknown, whatever the date says.
    EXPECT_EQ(rds::LastSyncText(0x80, 45218, 0x14, 0x30),
              QStringLiteral("Letzte Zeitsynchronisation: 06.09.1982 - 14:30 Uhr"));
    EXPECT_EQ(rds::LastSyncText(0x00, 45218, 0x14, 0x30), unknown);
    EXPECT_EQ(rds::LastSyncText(0x80, 0, 0x14, 0x30), unknown);
    // Day 15079, 01.03.1900, is the first one shown. The day before it counts as unknown, as 0
    // does.
    EXPECT_EQ(rds::LastSyncText(0x80, 15078, 0, 0), unknown);
    EXPECT_EQ(rds::LastSyncText(0x80, 15079, 0x09, 0x05),
              QStringLiteral("Letzte Zeitsynchronisation: 01.03.1900 - 09:05 Uhr"));
}

// --- The dialogs on the simulated head end ----------------------------------------

class RdsDialogTest : public bustest::BusTest {
protected:
    // The hex choice is a global kept from one dialog to the next, so it is reset before and after
    // each test to keep the tests independent.
    RdsDialogTest() { g_rdsHexEntry = 0; }
    ~RdsDialogTest() override {
        if (dlg) dlg->DestroyWindow();
        g_rdsHexEntry = 0;
        // RegisterNetworkDialogs in one of the tests sets these hooks, and they would otherwise
        // stay set after the fixture is gone.
        cards::SetRdsInformationHook(nullptr);
        cards::SetRdsTimeSignalHook(nullptr);
    }

    // A card of that type in slot 2, current.
    sim::SimCard& Plug(int type) {
        // The dialogs take no slot as an argument, so the current slot has to point at the card
        // before one is opened. Rec reads the same slot of unit 0.
        g_currentSlot = 2;
        return PlugCard(2, uint8_t(type));
    }
    RDS_InfomationenDlg& Open(cards::RdsDialogRequest request) {
        // The old window is destroyed before its dialog object is replaced. References from an
        // earlier Open are invalid from here on.
        if (dlg) dlg->DestroyWindow();
        dlg = std::make_unique<RDS_InfomationenDlg>(nullptr, request);
        EXPECT_TRUE(dlg->Create());
        return *dlg;
    }
    // The record of the card that Plug puts in. It belongs to the project and not to the dialog,
    // so it can be filled before Open and checked after Store.
    static CardRecord& Rec() { return Card(0, 2); }
    // The card-function calls (n, code, data) with that code the card received.
    static std::vector<Bytes> Calls(const sim::SimCard& card, uint8_t code) {
        std::vector<Bytes> out;
        for (const Bytes& c : card.functionCalls)
            if (c.size() > 1 && c[1] == code) out.push_back(c);
        return out;
    }
    int Requests(uint8_t command) const {
        int n = 0;
        // The comparison counts as 0 or 1. The log is not emptied by the dialogs, so the number
        // runs over the whole test.
        for (const Bytes& f : headEnd.requests) n += f.size() > 4 && f[4] == command;
        return n;
    }
    QString Text(int id) const { return dlg->GetItemText(id); }
    bool Visible(int id) const { return dlg->Item(id)->IsVisible(); }
    bool Enabled(int id) const { return dlg->Item(id)->IsEnabled(); }

    // Installed for the listed FM types. Types 102, 217, 218 and 219 are not among them, so
    // StateOf is used in these tests with cards from this list alone.
    std::shared_ptr<sim::FmTentrixCard> fm = sim::FmTentrixCard::Install(headEnd, {128, 130, 131, 132, 162, 220, 221});
    std::unique_ptr<RDS_InfomationenDlg> dlg;
};

// Fills programme index 3 with every option set and checks that each control shows its part of the
// record. The title counts programmes from 1, so index 3 is the fourth.
TEST_F(RdsDialogTest, FmProgrammeOpensWithItsFields) {
    Plug(128);
    const rds::Layout l = rds::LayoutOf(128, 0, 3);
    Rec().SetAnsi(l.psText, "Radio   Ext1    ");
    Rec().SetU16(l.word, rds::ComposeWord({true, rds::kPtyAlarm, true}, true));
    Rec().SetU16(l.pi, 0xD123);
    Rec().SetU8(l.options, 0xFF);
    // The request holds the kind of call, the channel and the programme. With 1 in front the
    // button that programs the card is hidden, with 0 it is shown.
    RDS_InfomationenDlg& d = Open({1, 0, 3});
    EXPECT_EQ(d.GetWindowText(), QStringLiteral("RDS-Konfiguration des 4. Programms"));
    EXPECT_EQ(Text(IDC_RDS_PS_NAME), QStringLiteral("Radio"));
    EXPECT_EQ(Text(IDC_RDS_PS_EXTENSION), QStringLiteral("Ext1"));
    EXPECT_EQ(d.Combo(IDC_RDS_PTY).GetCurSel(), 16);
    EXPECT_EQ(d.Combo(IDC_RDS_PTY).GetLBText(16), QStringLiteral("Alarm"));
    EXPECT_EQ(d.Combo(IDC_RDS_MS).GetCurSel(), 1);
    // Index 12 stands for the first digit D, so the item reads (13). The reference is shown in
    // decimal: 0x23 is 35.
    EXPECT_EQ(d.Combo(IDC_RDS_COUNTRY).GetLBText(d.Combo(IDC_RDS_COUNTRY).GetCurSel()), QStringLiteral("(13) Deutschland"));
    EXPECT_EQ(d.Combo(IDC_RDS_AREA).GetLBText(d.Combo(IDC_RDS_AREA).GetCurSel()), QStringLiteral("International"));
    EXPECT_EQ(Text(IDC_RDS_REFERENCE), QStringLiteral("35"));
    EXPECT_EQ(Text(IDC_RDS_PI), QStringLiteral("D123"));
    for (int id : {IDC_RDS_TP, IDC_RDS_PS_EXTENSION_ON, IDC_RDS_PS_FROM_SDT, IDC_RDS_CT, IDC_RDS_TAKE_PS,
                   IDC_RDS_TAKE_PTY, IDC_RDS_TAKE_RT, IDC_RDS_TAKE_PI, IDC_RDS_TAKE_MS})
        EXPECT_EQ(d.IsButtonChecked(id), 1) << id;
    // PS from the SDT is ticked: the PS controls are off.
    for (int id : {IDC_RDS_PS_NAME, IDC_RDS_PS_EXTENSION, IDC_RDS_PS_EXTENSION_ON, IDC_RDS_TAKE_PS})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Visible(ui::IDCANCEL));
    EXPECT_TRUE(Visible(IDC_RDS_STREAM_GROUP));
    EXPECT_FALSE(Visible(IDC_RDS_LABEL_CT));
    EXPECT_FALSE(Enabled(IDC_RDS_PI));   // hex entry off
    EXPECT_TRUE(Enabled(IDC_RDS_REFERENCE));

    // Stored again unchanged, the record stays as it was.
    const CardRecord before = Rec();
    ASSERT_TRUE(d.Store());
    // The whole record is compared, not just the RDS fields. The ticks for the extension and for
    // PS from the stream are greyed out by the SDT box, yet they must be stored as they were
    // loaded.
    EXPECT_EQ(std::memcmp(before.b, Rec().b, sizeof before.b), 0);
}

TEST_F(RdsDialogTest, ControlsShownPerCardType) {
    struct Case {
        int type;
        bool sdt, stream, ms;
    };
    const Case cases[] = {
        {131, true, true, true},    {162, false, true, true},   {102, false, false, false},
        {218, false, false, true},  {219, false, false, true},  {217, false, false, false},
    };
    for (const Case& c : cases) {
        Plug(c.type);
        // The same request is used for each type, so what is shown depends on the card type alone.
        Open({1, 1, 0});
        EXPECT_EQ(Visible(IDC_RDS_PS_FROM_SDT), c.sdt) << c.type;
        // These controls appear and vanish together, as the cards without FM programmes have
        // neither stream settings nor a PS extension.
        for (int id : {IDC_RDS_STREAM_GROUP, IDC_RDS_TAKE_PS, IDC_RDS_LABEL_MS, IDC_RDS_ANALYSE, IDC_RDS_GREEN_NOTE,
                       IDC_RDS_CT, IDC_RDS_PS_EXTENSION_ON, IDC_RDS_PS_EXTENSION})
            EXPECT_EQ(Visible(id), c.stream) << c.type << " control " << id;
        EXPECT_EQ(Visible(IDC_RDS_MS), c.ms) << c.type;
        EXPECT_EQ(Visible(IDC_RDS_MS_LABEL), c.ms) << c.type;
        EXPECT_EQ(Text(IDC_RDS_MS_LABEL), QStringLiteral("M/S-Kennug (M/S) :"));
    }
}

// The hex box decides which side can be edited: the PI as four hex digits, or country, area and
// reference. The other side is greyed out but follows what is entered.
TEST_F(RdsDialogTest, HexEntryKeepsPartsAndPiInStep) {
    Plug(128);
    RDS_InfomationenDlg& d = Open({1, 0, 0});
    d.CheckItem(IDC_RDS_HEX).Click();
    EXPECT_EQ(g_rdsHexEntry, 1);
    EXPECT_TRUE(Enabled(IDC_RDS_PI));
    EXPECT_FALSE(Enabled(IDC_RDS_COUNTRY));
    // Each digit group has to arrive in its list: 1 gives the first country, A the area index 10
    // shown as "Regional (7)", and 23 the reference 35.
    test::SetAsTyped(d, IDC_RDS_PI, QStringLiteral("1A23"));
    EXPECT_EQ(d.Combo(IDC_RDS_COUNTRY).GetLBText(d.Combo(IDC_RDS_COUNTRY).GetCurSel()), QStringLiteral(" (1) Deutschland"));
    EXPECT_EQ(d.Combo(IDC_RDS_AREA).GetLBText(d.Combo(IDC_RDS_AREA).GetCurSel()), QStringLiteral("Regional (7)"));
    EXPECT_EQ(Text(IDC_RDS_REFERENCE), QStringLiteral("35"));
    d.CheckItem(IDC_RDS_HEX).Click();
    EXPECT_EQ(g_rdsHexEntry, 0);
    EXPECT_EQ(Text(IDC_RDS_PI), QStringLiteral("1A23"));
    d.CheckItem(IDC_RDS_HEX).Click();
    EXPECT_EQ(Text(IDC_RDS_PI), QStringLiteral("1A23"));

    // Country code 0: the country stays at its first item while typing, and
    // the PI is refused on storing rather than stored as 1B05.
    test::SetAsTyped(d, IDC_RDS_PI, QStringLiteral("0B05"));
    EXPECT_EQ(d.Combo(IDC_RDS_COUNTRY).GetCurSel(), 0);
    EXPECT_EQ(d.Combo(IDC_RDS_AREA).GetCurSel(), 11);
    EXPECT_EQ(Text(IDC_RDS_REFERENCE), QStringLiteral("5"));
    desktop.ExpectMessageBox(QStringLiteral("Der eingegebene PI-Code ist ungültig!"));
    EXPECT_FALSE(d.Store());
    // The record was never given a PI in this test, so 0 shows that the refused store wrote
    // nothing.
    EXPECT_EQ(Rec().U16(rds::LayoutOf(128, 0, 0).pi), 0);
    test::SetAsTyped(d, IDC_RDS_PI, QStringLiteral("1B05"));
    ASSERT_TRUE(d.Store());
    EXPECT_EQ(Rec().U16(rds::LayoutOf(128, 0, 0).pi), 0x1B05);

    // The choice holds for the next dialog.
    RDS_InfomationenDlg& again = Open({1, 0, 1});
    EXPECT_EQ(again.IsButtonChecked(IDC_RDS_HEX), 1);
    EXPECT_TRUE(Enabled(IDC_RDS_PI));
}

// Out of range, the PI beside the field already shows the nearest valid value, 01 for 0 and FF for
// 300. Storing is refused all the same, so the preview is not taken for what the user entered.
TEST_F(RdsDialogTest, ReferenceOfZeroOrAboveTwoHundredFiftyFiveIsRefused) {
    Plug(128);
    const size_t pi = rds::LayoutOf(128, 0, 0).pi;
    Rec().SetU16(pi, 0x1A23);
    RDS_InfomationenDlg& d = Open({1, 0, 0});
    // A reference of 0 is refused as 256 is, with the focus back in its field.
    d.SetItemText(IDC_RDS_REFERENCE, QStringLiteral("0"));
    EXPECT_EQ(Text(IDC_RDS_PI), QStringLiteral("1A01"));
    desktop.ExpectMessageBox(QStringLiteral("Bitte geben Sie eine Zahl von 1 bis 255 ein!\n\nGültige Eingaben: 1 bis 255"),
                             QStringLiteral("Information"));
    EXPECT_FALSE(d.Store());
    EXPECT_EQ(Rec().U16(pi), 0x1A23);
    // The focus goes back to the reference field, so that the wrong number can be corrected at
    // once.
    EXPECT_EQ(d.Widget()->focusWidget(), d.Item(IDC_RDS_REFERENCE)->Widget());
    d.SetItemText(IDC_RDS_REFERENCE, QStringLiteral("1"));
    ASSERT_TRUE(d.Store());
    EXPECT_EQ(Rec().U16(pi), 0x1A01);

    d.SetItemText(IDC_RDS_REFERENCE, QStringLiteral("300"));
    EXPECT_EQ(Text(IDC_RDS_PI), QStringLiteral("1AFF"));
    d.SetItemText(IDC_RDS_PS_NAME, QStringLiteral("Neu"));
    desktop.ExpectMessageBox(QStringLiteral("Bitte geben Sie eine Zahl von 1 bis 255 ein!"), QStringLiteral("Information"));
    EXPECT_FALSE(d.Store());
    EXPECT_EQ(Rec().U16(pi), 0x1A01);
    // The eight spaces come from the successful store with reference 1, when the name was empty.
    // "Neu" is missing, so the check runs before the first field is written and a refused store is
    // not half done.
    EXPECT_EQ(Rec().Ansi(rds::LayoutOf(128, 0, 0).psText), "        ");   // nothing stored

    // "&Schließen" refuses to close the same way.
    desktop.OnModal<RDS_InfomationenDlg>(IDD_RDS_INFORMATION, [&](RDS_InfomationenDlg& m) {
        m.SetItemText(IDC_RDS_REFERENCE, QStringLiteral("256"));
        desktop.ExpectMessageBox(QStringLiteral("Bitte geben Sie eine Zahl von 1 bis 255 ein!"));
        m.OnOK();
        EXPECT_TRUE(m.IsModalRunning());
        m.SetItemText(IDC_RDS_REFERENCE, QStringLiteral("255"));
        return ui::IDOK;
    });
    RDS_InfomationenDlg modal(nullptr, {1, 0, 0});
    EXPECT_EQ(modal.DoModal(), ui::IDOK);
    EXPECT_EQ(Rec().U16(pi), 0x1AFF);
}

// Without hexadecimal entry a stored PI the parts cannot show (reference 0
// shows as 1) is kept until the country, the area or the reference changes.
TEST_F(RdsDialogTest, StoredPiStaysUntilItsPartsAreChanged) {
    struct Case {
        const char* change;
        uint16_t stored;
    };
    // The stored reference 00 is shown as 1. Once a part is changed the PI is built from what the
    // controls show: a new area gives D2 01 and a new country 13 01, while the reference 7 gives
    // D3 07. With no change the 00 is kept.
    const Case cases[] = {{"none", 0xD300}, {"reference", 0xD307}, {"area", 0xD201}, {"country", 0x1301}};
    Plug(128);
    const size_t pi = rds::LayoutOf(128, 0, 0).pi;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Rec().SetU16(pi, 0xD300);
        RDS_InfomationenDlg& d = Open({1, 0, 0});
        EXPECT_EQ(Text(IDC_RDS_PI), QStringLiteral("D300"));
        const std::string change = c.change;
        // The change is made the way a user makes it, by typing or choosing, and the PI text has
        // to follow before anything is stored.
        if (change == "reference") test::TypeText(d, IDC_RDS_REFERENCE, QStringLiteral("7"));
        if (change == "area") d.Combo(IDC_RDS_AREA).SelectByUser(2);
        if (change == "country") d.Combo(IDC_RDS_COUNTRY).SelectByUser(0);
        EXPECT_EQ(Text(IDC_RDS_PI), QString::asprintf("%04X", c.stored));
        d.OnOK();
        EXPECT_EQ(Rec().U16(pi), c.stored);
    }
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// With hexadecimal entry the PI typed is the PI stored, or refused with its
// range: no country code is raised to 1, no reference to 01.
TEST_F(RdsDialogTest, HexPiIsStoredAsTypedOrRefused) {
    struct Case {
        const char* text;
        int stored;   // -1: refused
    };
    // A valid PI has four digits, a first digit of at least 1 and a low byte other than 00. So
    // 1001 and 10FF pass, 0FFF fails by its country, 1200 and 1000 by their reference, and 012 by
    // its length. Small letters are accepted.
    const Case cases[] = {
        {"1001", 0x1001}, {"FFFF", 0xFFFF}, {"d123", 0xD123}, {"10FF", 0x10FF}, {"0B05", -1},
        {"1200", -1},     {"012", -1},      {"", -1},         {"1000", -1},     {"0FFF", -1},
    };
    const QString refusal =
        QStringLiteral("Der eingegebene PI-Code ist ungültig!\n\nGültige Eingaben: 1001 bis FFFF (Programmnummer 01 bis FF)");
    Plug(128);
    g_rdsHexEntry = 1;
    const size_t pi = rds::LayoutOf(128, 0, 0).pi;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Set anew for each case, so that a refusal can be told by the old PI still being there.
        Rec().SetU16(pi, 0x1A23);
        RDS_InfomationenDlg& d = Open({1, 0, 0});
        test::TypeText(d, IDC_RDS_PI, QString::fromLatin1(c.text));
        if (c.stored < 0) desktop.ExpectMessageBox(refusal, QStringLiteral("Information"));
        EXPECT_EQ(d.Store(), c.stored >= 0);
        EXPECT_EQ(Rec().U16(pi), c.stored >= 0 ? c.stored : 0x1A23);
        if (c.stored < 0) { EXPECT_EQ(d.Widget()->focusWidget(), d.Item(IDC_RDS_PI)->Widget()); }
    }
    // A PI no longer valid that the dialog still shows as it was read stays.
    Rec().SetU16(pi, 0x1200);
    RDS_InfomationenDlg& d = Open({1, 0, 0});
    EXPECT_EQ(Text(IDC_RDS_PI), QStringLiteral("1200"));
    EXPECT_TRUE(d.Store());
    EXPECT_EQ(Rec().U16(pi), 0x1200);
    // A PI without a country, which the country list cannot show, shows and
    // stores the PI of the parts the lists show over it.
    Rec().SetU16(pi, 0x0000);
    RDS_InfomationenDlg& n = Open({1, 0, 0});
    EXPECT_EQ(Text(IDC_RDS_PI), QStringLiteral("1001"));
    EXPECT_TRUE(n.Store());
    EXPECT_EQ(Rec().U16(pi), 0x1001);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// Ticking PS from the SDT makes the other PS settings pointless, so it greys them out and clears
// the boxes for the extension and for PS from the stream. Unticking it enables them again but does
// not bring the old ticks back.
TEST_F(RdsDialogTest, PsControlsFollowSdtAndExtensionBoxes) {
    Plug(131);
    const rds::Layout l = rds::LayoutOf(131, 0, 1);
    Rec().SetU8(l.options, 0x81);   // PS from stream, extension on
    Rec().SetAnsi(l.psText, "Eins    Zwei    ");
    RDS_InfomationenDlg& d = Open({1, 0, 1});
    EXPECT_TRUE(Enabled(IDC_RDS_PS_EXTENSION));
    d.CheckItem(IDC_RDS_PS_FROM_SDT).Click();
    for (int id : {IDC_RDS_PS_NAME, IDC_RDS_PS_EXTENSION, IDC_RDS_PS_EXTENSION_ON, IDC_RDS_TAKE_PS})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(d.IsButtonChecked(IDC_RDS_PS_EXTENSION_ON), 0);
    EXPECT_EQ(d.IsButtonChecked(IDC_RDS_TAKE_PS), 0);
    d.CheckItem(IDC_RDS_PS_FROM_SDT).Click();
    for (int id : {IDC_RDS_PS_NAME, IDC_RDS_PS_EXTENSION, IDC_RDS_PS_EXTENSION_ON, IDC_RDS_TAKE_PS})
        EXPECT_TRUE(Enabled(id)) << id;
    // The extension stays off: its text is not stored.
    ASSERT_TRUE(d.Store());
    // The text was 16 characters before. Stored without its extension it is 8, and "Zwei" is gone.
    EXPECT_EQ(Rec().Ansi(l.psText), "Eins    ");
    EXPECT_EQ(Rec().U8(l.options), 0x00);

    d.CheckItem(IDC_RDS_PS_EXTENSION_ON).Click();
    EXPECT_TRUE(Enabled(IDC_RDS_PS_EXTENSION));
    d.SetItemText(IDC_RDS_PS_NAME, QStringLiteral("Sechzehn Zeichen"));
    d.SetItemText(IDC_RDS_PS_EXTENSION, QStringLiteral("Ext"));
    ASSERT_TRUE(d.Store());
    EXPECT_EQ(Rec().Ansi(l.psText), "SechzehnExt     ");
    EXPECT_EQ(Rec().U8(l.options), 0x01);
    // A PS field is 21 bytes wide, so offset + 21 is the first byte of the next programme's text.
    EXPECT_EQ(Rec().U8(l.psText.offset + 21), 0);   // the next programme's text is untouched
    d.CheckItem(IDC_RDS_PS_EXTENSION_ON).Click();
    EXPECT_FALSE(Enabled(IDC_RDS_PS_EXTENSION));
    // Switching the extension off empties its field as well as greying it, so no text is left on
    // show that would not be stored.
    EXPECT_EQ(Text(IDC_RDS_PS_EXTENSION), QString());
}

// The name field takes the 8 characters of the PS name; what it shows is
// what the record keeps and shows again, on a channel and on an FM programme
// whose extension carries the next 8.
TEST_F(RdsDialogTest, PsNameTakesItsEightCharactersAndComesBackAsTyped) {
    struct Case {
        int type, channel, programme;
        const char* extension;   // nullptr: no extension
        const char* stored;
    };
    const Case cases[] = {{102, 0, 0, nullptr, "Radio Us"}, {218, 1, 0, nullptr, "Radio Us"},
                          {131, 0, 2, "Userland", "Radio UsUserland"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Plug(c.type);
        Rec().Clear();
        // Clear also wipes the card type that Plug had entered, so it is written back before the
        // dialog opens.
        Rec().SetU8(CardRecord::kCardType, uint8_t(c.type));
        RDS_InfomationenDlg& d = Open({1, c.channel, c.programme});
        // Fourteen characters are typed and the field stops after eight. The name is thus cut in
        // view of the user and not silently on storing.
        test::TypeText(d, IDC_RDS_PS_NAME, QStringLiteral("Radio Userland"));
        EXPECT_EQ(Text(IDC_RDS_PS_NAME), QStringLiteral("Radio Us"));
        if (c.extension) {
            // The extension box is ticked before its field is typed into, as the field is greyed
            // out without it.
            d.CheckItem(IDC_RDS_PS_EXTENSION_ON).Click();
            test::TypeText(d, IDC_RDS_PS_EXTENSION, QString::fromLatin1(c.extension));
        }
        ASSERT_TRUE(d.Store());
        EXPECT_EQ(Rec().Ansi(rds::LayoutOf(c.type, c.channel, c.programme).psText), c.stored);
        // Opened again, so that the text shown comes from the record and not from what was left in
        // the old controls.
        Open({1, c.channel, c.programme});
        EXPECT_EQ(Text(IDC_RDS_PS_NAME), QStringLiteral("Radio Us"));
        if (c.extension) {
            EXPECT_EQ(Text(IDC_RDS_PS_EXTENSION), QString::fromLatin1(c.extension));
        }
    }
}

// One set of entries is stored for four card types. The M/S list is set to music in each case, but
// types 102 and 217 have no M/S, so their word lacks the 0x10: 0x540 where the others store 0x550.
TEST_F(RdsDialogTest, StoredFieldsOfFmProgrammeAndChannels) {
    struct Case {
        int type, channel, programme;
        uint16_t word;   // TP, PTY 10, Musik
    };
    const Case cases[] = {{221, 0, 5, 0x550}, {102, 0, 0, 0x540}, {217, 1, 0, 0x540}, {218, 1, 0, 0x550}};
    for (const Case& c : cases) {
        Plug(c.type);
        Rec().Clear();
        Rec().SetU8(CardRecord::kCardType, uint8_t(c.type));
        RDS_InfomationenDlg& d = Open({1, c.channel, c.programme});
        d.SetItemText(IDC_RDS_PS_NAME, QStringLiteral("Radio"));
        d.CheckButton(IDC_RDS_TP, 1);
        d.Combo(IDC_RDS_PTY).SetCurSel(10);
        d.Combo(IDC_RDS_MS).SetCurSel(1);
        // Country index 0, area index 10 and reference 35 make the PI 0x1A23.
        d.Combo(IDC_RDS_COUNTRY).SelectByUser(0);
        d.Combo(IDC_RDS_AREA).SelectByUser(10);
        d.SetItemText(IDC_RDS_REFERENCE, QStringLiteral("35"));
        ASSERT_TRUE(d.Store());
        const rds::Layout l = rds::LayoutOf(c.type, c.channel, c.programme);
        EXPECT_EQ(Rec().Ansi(l.psText), "Radio   ") << c.type;
        EXPECT_EQ(Rec().U16(l.word), c.word) << c.type;
        EXPECT_EQ(Rec().U16(l.pi), 0x1A23) << c.type;
    }
}

// The program button first writes the card record with command 0x03 and then sends the RDS data as
// card function 0x30. It uses the ID of Cancel, which is why the ways of closing a dialog are
// tested here too.
TEST_F(RdsDialogTest, ProgramButtonWritesRecordAndRdsDataOnTheSingleCard) {
    sim::SimCard& card = Plug(102);
    RDS_InfomationenDlg& d = Open({0, 0, 0});
    EXPECT_TRUE(Visible(ui::IDCANCEL));
    EXPECT_EQ(Text(ui::IDCANCEL), QStringLiteral("&RDS-Daten programmieren"));
    d.SetItemText(IDC_RDS_PS_NAME, QStringLiteral("Musik"));
    d.CheckButton(IDC_RDS_TP, 1);
    d.Combo(IDC_RDS_PTY).SetCurSel(10);
    d.Combo(IDC_RDS_AREA).SelectByUser(10);
    d.SetItemText(IDC_RDS_REFERENCE, QStringLiteral("35"));
    // Time on the simulated clock: the click has to take at least 400 ms of it.
    const uint32_t start = clock.Now();
    d.ButtonItem(ui::IDCANCEL).Click();
    EXPECT_EQ(Requests(0x03), 1);
    EXPECT_GE(clock.Now() - start, 400u);
    const auto writes = Calls(card, 0x30);
    ASSERT_EQ(writes.size(), 1u);
    // The leading 13 counts the bytes behind it: the function code, two bytes each for PI and
    // word, and eight characters. The word is 0x540 with 0x800 added for sending.
    EXPECT_EQ(writes[0], (Bytes{13, 0x30, 0x1A, 0x23, 0x0D, 0x40, 'M', 'u', 's', 'i', 'k', ' ', ' ', ' '}));

    // Escape and the close box do nothing.
    d.OnCloseRequest();
    EXPECT_EQ(Calls(card, 0x30).size(), 1u);
    EXPECT_EQ(Requests(0x03), 1);

    // A failed record write sends no RDS data.
    headEnd.Inject(sim::Fault::NoAnswer, -1);
    desktop.AllowMessageBox(QStringLiteral("antwortet nicht"), ui::IDNO);
    d.ButtonItem(ui::IDCANCEL).Click();
    headEnd.ClearFaults();
    EXPECT_EQ(Calls(card, 0x30).size(), 1u);
}

// Here the button is hidden, yet Escape and the close box still arrive under its ID. They must
// neither reach the card nor close the dialog, which leaves OK as the way out in this test.
TEST_F(RdsDialogTest, HiddenProgramButtonAndEscapeNeverProgramAndKeepTheDialogOpen) {
    Plug(128);
    desktop.OnModal<RDS_InfomationenDlg>(IDD_RDS_INFORMATION, [&](RDS_InfomationenDlg& m) {
        m.OnCloseRequest();
        EXPECT_TRUE(m.IsModalRunning());
        m.OnCancel();
        EXPECT_TRUE(m.IsModalRunning());
        return ui::IDOK;
    });
    RDS_InfomationenDlg modal(nullptr, {1, 0, 0});
    EXPECT_EQ(modal.DoModal(), ui::IDOK);
    // The log is empty for the whole run, so opening and closing the dialog do not talk to the
    // card either.
    EXPECT_TRUE(headEnd.requests.empty());
}

// The analysis asks the card what RDS data the stream has and turns the labels of what it finds
// bold and green. When the card reports nothing, a box says so.
TEST_F(RdsDialogTest, StreamAnalysisShowsWhatTheStreamCarries) {
    sim::SimCard& card = Plug(131);
    RDS_InfomationenDlg& d = Open({1, 0, 2});
    desktop.ExpectMessageBox(QStringLiteral("Es wurden keine RDS-Daten im Datenstrom gefunden!"),
                             QStringLiteral("RDS-Informationen des 3. Programms"));
    d.ButtonItem(IDC_RDS_ANALYSE).Click();
    ASSERT_EQ(Calls(card, 0x28).size(), 1u);
    // The card counts programmes from 1, so index 2 is asked for as 3. The leading 2 is the number
    // of bytes that follow.
    EXPECT_EQ(Calls(card, 0x28)[0], (Bytes{2, 0x28, 3}));

    struct Case {
        uint8_t flags;
        std::vector<int> green;
        bool ct;
    };
    // The flags change between clicks in the same dialog, so a label lit by one case must go back
    // to plain black in the next. 0x4C lights three labels at once, and 0x02 belongs to none of
    // them.
    const Case cases[] = {
        {0x80, {IDC_RDS_LABEL_PS}, false},
        {0x4C, {IDC_RDS_LABEL_PTY, IDC_RDS_LABEL_PI, IDC_RDS_LABEL_MS}, false},
        {0x30, {IDC_RDS_LABEL_RT}, true},
        {0x02, {}, false},
    };
    const QColor green(0x00, 0xB0, 0x50);
    for (const Case& c : cases) {
        fm->StateOf(card).rdsFlags = c.flags;
        d.ButtonItem(IDC_RDS_ANALYSE).Click();
        for (int id : {IDC_RDS_LABEL_PS, IDC_RDS_LABEL_PTY, IDC_RDS_LABEL_RT, IDC_RDS_LABEL_PI, IDC_RDS_LABEL_MS}) {
            const bool on = std::find(c.green.begin(), c.green.end(), id) != c.green.end();
            const QWidget* w = d.StreamLabel(id).Widget();
            EXPECT_EQ(w->font().bold(), on) << int(c.flags) << " label " << id;
            EXPECT_EQ(w->palette().color(QPalette::WindowText), on ? green : QColor(Qt::black)) << id;
        }
        // The CT label is not recoloured but shown or hidden, so it is checked apart from the
        // others.
        EXPECT_EQ(Visible(IDC_RDS_LABEL_CT), c.ct) << int(c.flags);
    }
    EXPECT_EQ(Text(IDC_RDS_LABEL_PS), QStringLiteral("Sendername (PS)"));
}

// On this type the analysis also brings the station name, which is added to the PS label. The
// label is rebuilt on each click, so an old name does not stay behind.
TEST_F(RdsDialogTest, Type162ShowsTheReceivedPsName) {
    sim::SimCard& card = Plug(162);
    fm->StateOf(card).rdsFlags = 0x80;
    fm->StateOf(card).rdsPsName = "ANTENNE";
    RDS_InfomationenDlg& d = Open({1, 0, 0});
    d.ButtonItem(IDC_RDS_ANALYSE).Click();
    EXPECT_EQ(Text(IDC_RDS_LABEL_PS), QStringLiteral("Sendername (PS) => ANTENNE"));
    // A card that sends no name brings the plain label back.
    fm->StateOf(card).rdsPsName.clear();
    d.ButtonItem(IDC_RDS_ANALYSE).Click();
    EXPECT_EQ(Text(IDC_RDS_LABEL_PS), QStringLiteral("Sendername (PS)"));
}

TEST_F(RdsDialogTest, CardEditorsReachBothDialogsThroughTheHooks) {
    Plug(128);
    // Enters both dialogs as hooks. The card editors then open them through the cards functions
    // below, without using the dialog classes directly.
    RegisterNetworkDialogs();
    desktop.OnModal<RDS_InfomationenDlg>(IDD_RDS_INFORMATION, [](RDS_InfomationenDlg& m) {
        EXPECT_EQ(m.GetWindowText(), QStringLiteral("RDS-Konfiguration des 6. Programms"));
        return ui::IDOK;
    });
    // The request has to pass through the hook unchanged: programme index 5 shows up as "6." in
    // the title.
    EXPECT_EQ(cards::RunRdsInformation(nullptr, {1, 0, 5}), ui::IDOK);
    desktop.OnModal<RDS_Zeitsignal>(IDD_RDS_TIME_SIGNAL, [](RDS_Zeitsignal&) { return ui::IDOK; });
    EXPECT_EQ(cards::RunRdsTimeSignal(nullptr), ui::IDOK);
}

// --- RDS clock source -----------------------------------------------------------------

class RdsTimeSignalTest : public RdsDialogTest {
protected:
    // Opens a fresh clock dialog, which loads its controls from the current card's record.
    // Settings in the record therefore have to be made before this call.
    RDS_Zeitsignal& OpenClock() {
        if (clockDlg) clockDlg->DestroyWindow();
        clockDlg = std::make_unique<RDS_Zeitsignal>();
        EXPECT_TRUE(clockDlg->Create());
        return *clockDlg;
    }
    ~RdsTimeSignalTest() override {
        if (clockDlg) clockDlg->DestroyWindow();
    }
    std::unique_ptr<RDS_Zeitsignal> clockDlg;
};

TEST_F(RdsTimeSignalTest, ChoicesPerCardType) {
    struct Case {
        int type, programmes;
        bool tuner;
    };
    // The length of the programme list depends on the card type. Type 162 alone among these has no
    // choice of tuner, so it can take the time from RDS but not from the TDT.
    const Case cases[] = {{128, 8, true}, {131, 4, true}, {130, 2, true}, {220, 2, true}, {162, 4, false}, {221, 8, true}};
    for (const Case& c : cases) {
        Plug(c.type);
        RDS_Zeitsignal& d = OpenClock();
        EXPECT_EQ(d.Combo(IDC_CT_PROGRAMME).GetCount(), c.programmes) << c.type;
        EXPECT_EQ(d.Combo(IDC_CT_PROGRAMME).GetLBText(0), QStringLiteral("1"));
        EXPECT_EQ(d.Item(IDC_CT_FROM_TDT)->IsVisible(), c.tuner) << c.type;
        EXPECT_EQ(d.Item(IDC_CT_TUNER)->IsVisible(), c.tuner) << c.type;
        // Checked for type 162 as well: its tuner list is filled although it is hidden.
        EXPECT_EQ(d.Combo(IDC_CT_TUNER).GetLBText(1), QStringLiteral("[B]"));
    }
}

TEST_F(RdsTimeSignalTest, CtByteLoadsIntoControlsAndStoresAtClose) {
    Plug(128);
    struct Case {
        uint8_t stored;
        bool rds;
        int programme;
        bool tdt;
        int tuner;
        uint8_t back;
    };
    // 0xB8 is 0x38 with bit 7 set by an earlier read. It loads as RDS with programme index 6 (0x20
    // + 0x18) and is stored without the bit. The programme and tuner lists are enabled just while
    // their own box is ticked.
    const Case cases[] = {
        {0x00, false, 0, false, 0, 0x00}, {0xB8, true, 6, false, 0, 0x38},
        {0x03, false, 0, true, 1, 0x03},  {0x2E, true, 3, true, 0, 0x2E},
    };
    for (const Case& c : cases) {
        Rec().SetU8(CardRecord::kRdsTimeSignal, c.stored);
        RDS_Zeitsignal& d = OpenClock();
        EXPECT_EQ(d.IsButtonChecked(IDC_CT_FROM_RDS), c.rds);
        EXPECT_EQ(d.Item(IDC_CT_PROGRAMME)->IsEnabled(), c.rds);
        EXPECT_EQ(d.Combo(IDC_CT_PROGRAMME).GetCurSel(), c.programme);
        EXPECT_EQ(d.IsButtonChecked(IDC_CT_FROM_TDT), c.tdt);
        EXPECT_EQ(d.Item(IDC_CT_TUNER)->IsEnabled(), c.tdt);
        EXPECT_EQ(d.Combo(IDC_CT_TUNER).GetCurSel(), c.tuner);
        d.OnOK();
        EXPECT_EQ(Rec().U8(CardRecord::kRdsTimeSignal), c.back) << int(c.stored);
    }
    Rec().SetU8(CardRecord::kRdsTimeSignal, 0);
    RDS_Zeitsignal& d = OpenClock();
    d.CheckItem(IDC_CT_FROM_TDT).Click();
    EXPECT_TRUE(d.Item(IDC_CT_TUNER)->IsEnabled());
    d.Combo(IDC_CT_TUNER).SelectByUser(1);
    d.OnOK();
    // 0x02 for the TDT and 0x01 for the second tuner make 0x03.
    EXPECT_EQ(Rec().U8(CardRecord::kRdsTimeSignal), 0x03);
    EXPECT_TRUE(headEnd.requests.empty());   // closing sends nothing
}

// Both buttons ask for the card's identity before they use the clock. The version is compared as
// BCD, so 0x17 is refused and 0x18 passes.
TEST_F(RdsTimeSignalTest, VersionGateRefusesSoftwareBefore18) {
    for (uint8_t software : {uint8_t(0x17), uint8_t(0x18)}) {
        sim::SimCard& card = Plug(128);
        card.identity[2] = software;
        RDS_Zeitsignal& d = OpenClock();
        if (software < 0x18) {
            for (int button : {IDC_CT_READ, IDC_CT_WRITE}) {
                desktop.ExpectMessageBox(QStringLiteral("Das Zeitsignal ist erst ab Version xx.18 verfügbar!"),
                                         QStringLiteral("Information"));
                d.ButtonItem(button).Click();
            }
            // The refusal has to come before the clock is touched, so no card function may have
            // been called.
            EXPECT_TRUE(card.functionCalls.empty());
        } else {
            d.ButtonItem(IDC_CT_READ).Click();
            d.ButtonItem(IDC_CT_WRITE).Click();
            EXPECT_EQ(Calls(card, 0xA2).size(), 1u);
            EXPECT_EQ(Calls(card, 0xA3).size(), 1u);
        }
        // The log is not emptied between the rounds. Each click asks twice in neither round but
        // once, so two clicks give 2 and four give 4.
        EXPECT_EQ(Requests(0xE6), software < 0x18 ? 2 : 4);
    }
}

// The identity is set to 0x01, which the version check would refuse if it were applied here.
// Reading and writing both work, and the write sends back the 0x24 that the read had fetched.
TEST_F(RdsTimeSignalTest, Type162IsNeverAskedForItsIdentity) {
    sim::SimCard& card = Plug(162);
    card.identity[2] = 0x01;
    fm->StateOf(card).ctByte = 0x24;
    RDS_Zeitsignal& d = OpenClock();
    d.ButtonItem(IDC_CT_READ).Click();
    d.ButtonItem(IDC_CT_WRITE).Click();
    EXPECT_EQ(Requests(0xE6), 0);
    EXPECT_EQ(Calls(card, 0xA3), (std::vector<Bytes>{{2, 0xA3, 0x24}}));
}

// A card that does not answer says so on either button, whether the version
// gate's identity or the clock's card function finds it gone, as the card
// editors say it; the record's CT byte stays.
TEST_F(RdsTimeSignalTest, ACardThatDoesNotAnswerSaysSo) {
    struct Case {
        int type;
        int silent;   // the command the card stops answering; 0: every one
    };
    // The second case stays silent on the card function alone, so the version check still passes
    // and the failure comes one step later. Type 162 has no such check, and there the clock's own
    // function has to notice the missing card.
    for (const Case c : {Case{128, 0}, Case{128, CmdCardFunction}, Case{162, 0}}) {
        for (int button : {IDC_CT_READ, IDC_CT_WRITE}) {
            SCOPED_TRACE(testing::Message() << c.type << " " << c.silent << " " << button);
            sim::SimCard& card = Plug(c.type);
            Rec().SetU8(CardRecord::kRdsTimeSignal, 0x24);
            RDS_Zeitsignal& d = OpenClock();
            // Decided anew for each request, so a card can answer one command and ignore the next.
            // The handler refers to the card of this round and is therefore removed before the
            // round ends.
            unit.onRequest = [&card, c](const sim::Request& rq) {
                card.notAnswering = c.silent == 0 || rq.command == c.silent;
            };
            desktop.ExpectMessageBox(QStringLiteral("Diese Karte ist nicht ansprechbar!"), QStringLiteral("Information!"),
                                     ui::MB_OK | ui::MB_ICONWARNING);
            d.ButtonItem(button).Click();
            unit.onRequest = nullptr;
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
            EXPECT_EQ(Rec().U8(CardRecord::kRdsTimeSignal), 0x24);
        }
    }
}

TEST_F(RdsTimeSignalTest, ReadShowsTheLastSynchronisationAndReloads) {
    sim::SimCard& card = Plug(131);
    sim::FmTentrixCard::State& s = fm->StateOf(card);
    struct Case {
        uint8_t ct;
        uint16_t mjd;
        uint8_t hours, minutes;
        const char* label;
    };
    // Bit 7 and the date both have to be good: 0x28 has a valid date but no bit 7, while 0x82 has
    // the bit but a day that is 0 or one too early.
    const Case cases[] = {
        {0xA8, 45218, 0x14, 0x30, "Letzte Zeitsynchronisation: 06.09.1982 - 14:30 Uhr"},
        {0x28, 45218, 0x14, 0x30, "Letzte Zeitsynchronisation: ??.??.?? - ??:??"},
        {0x82, 0, 0, 0, "Letzte Zeitsynchronisation: ??.??.?? - ??:??"},
        {0x82, 15078, 0x23, 0x59, "Letzte Zeitsynchronisation: ??.??.?? - ??:??"},
        {0x83, 60000, 0x00, 0x05, "Letzte Zeitsynchronisation: 25.02.2023 - 00:05 Uhr"},
    };
    for (const Case& c : cases) {
        s.ctByte = c.ct;
        s.ctMjd = c.mjd;
        s.ctHours = c.hours;
        s.ctMinutes = c.minutes;
        RDS_Zeitsignal& d = OpenClock();
        d.ButtonItem(IDC_CT_READ).Click();
        EXPECT_EQ(d.GetItemText(IDC_CT_LAST_SYNC), QString::fromUtf8(c.label)) << c.mjd;
        // Reading puts the byte into the record as the card sent it, bit 7 included. The bit is
        // dropped later, when the dialog is closed with OK.
        EXPECT_EQ(Rec().U8(CardRecord::kRdsTimeSignal), c.ct);
        EXPECT_EQ(d.IsButtonChecked(IDC_CT_FROM_RDS), (c.ct & 0x20) ? 1 : 0);
        EXPECT_EQ(d.IsButtonChecked(IDC_CT_FROM_TDT), (c.ct & 0x02) ? 1 : 0);
    }
    // A failed read (the identity came, the clock read does not) leaves the label.
    RDS_Zeitsignal& d = OpenClock();
    d.SetItemText(IDC_CT_LAST_SYNC, QStringLiteral("vorher"));
    // The identity request still gets its answer and 0xE7 does not, so the version check passes
    // before the read fails.
    unit.onRequest = [&card](const sim::Request& rq) { card.notAnswering = rq.command == 0xE7; };
    desktop.ExpectMessageBox(QStringLiteral("Diese Karte ist nicht ansprechbar!"), QStringLiteral("Information!"));
    // Earlier reads in this test have already asked for the identity, so the count is taken here
    // and compared with one more.
    const size_t before = Requests(0xE6);
    d.ButtonItem(IDC_CT_READ).Click();
    unit.onRequest = nullptr;
    EXPECT_EQ(size_t(Requests(0xE6)), before + 1);
    EXPECT_EQ(d.GetItemText(IDC_CT_LAST_SYNC), QStringLiteral("vorher"));
}

}  // namespace
