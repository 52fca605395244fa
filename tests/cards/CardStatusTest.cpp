// Status texts, the error list of stream-processor cards, the adoption
// question and the spare-card transfer.
#include "cards/common/CardStatus.h"

#include <QWidget>
#include <cstring>

#include "CardsTestSupport.h"
#include "model/CardTypeTable.h"
#include "planning/CardEditorSupport.h"
#include "shell/controls/CLabel.h"

namespace {

using cardstest::CardsTest;
using CardStatus = CardsTest;

// Every output string is seeded with "alt" before the call, so the checks can tell a text the
// decoder left alone (null in the table, still "alt") from one it cleared (""). For example, type
// 200 with code 0x04 must set "Decoderfehler!" and empty the advice, while type 192 with code 0x08
// sets only the short text and leaves the advice at "alt".
TEST_F(CardStatus, DecodedTexts) {
    const QString kept = QStringLiteral("alt");
    struct Case {
        int type;
        int code;
        // Flag 0x80 changes the wording of one and the same code: 0x12 on type 80 reads
        // "Hardwarekonfiguration!" with it and "Hardwarefehler!" without.
        int flags;
        const char* shortText;   // null: left as it was
        const char* advice;
    } cases[] = {
        {80, 0x00, 0, "OK", ""},
        {80, 0x12, 0x80, "Hardwarekonfiguration!", "Es liegt ein Gerätefehler vor!"},
        {80, 0x12, 0, "Hardwarefehler!", "Es liegt ein Gerätefehler vor!"},
        {80, 0x05, 0, "Hardwarefehler!", "Es liegt ein Gerätefehler vor!"},
        {80, 0x04, 0, nullptr, nullptr},     // below the first generation's fault codes
        {112, 0x0F, 0, "Kein Eingangssignal!", "Überprüfen Sie die Einstellungen und die Anschlüsse!"},
        {112, 0x10, 0, "Hardwarefehler!", "Es liegt ein Gerätefehler vor!"},
        {80, 0x02, 0, "Kein Eingangssignal!", "überprüfen Sie die Einstellungen und die Anschlüsse!"},
        {104, 0x02, 0, "Kein Eingangssignal!", "Überprüfen Sie die Einstellungen und die Anschlüsse!"},
        {77, 0x01, 0, "Kanalfilter nicht gesteckt!", "Bitte stecken Sie das Kanalfilter oder deaktivieren Sie es!"},
        {81, 0x01, 0, "Hardwarefehler!", "Es liegt ein Gerätefehler vor!"},
        {64, 0x01, 0, nullptr, nullptr},     // below 96 and in no list
        {83, 0x02, 0, nullptr, nullptr},     // first-generation type without the input message
        {212, 0x04, 0, "Codiertes Eingangssignal!", "Überprüfen Sie die Ausgangsparameter!"},
        {200, 0x04, 0, "Decoderfehler!", ""},
        {112, 0x04, 0, "Ausgangs-Symbolrate zu niedrig!", "Überprüfen Sie die Ausgangsparameter!"},
        {108, 0x01, 0, "Kanalfilter nicht gesteckt!", "Bitte stecken Sie das Kanalfilter oder deaktivieren Sie es!"},
        {112, 0x01, 0, nullptr, nullptr},
        {192, 0x08, 0, "Falschen TS erkannt (TS-/ ON-ID)!", nullptr},
        {112, 0x08, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SetType(c.type);
        // Seeded anew for each row, so a text from the row before can't pass for this row's
        // result.
        QString code = kept, advice = kept, shortText = kept;
        DecodeCardStatus(c.code, code, advice, shortText, c.flags, 0);
        // The code text is expected in every row, also where no wording exists: two upper-case hex
        // digits with a leading zero, so 0x0F gives "0F" and 0x04 gives "04".
        EXPECT_EQ(code, QStringLiteral("%1").arg(c.code, 2, 16, QLatin1Char('0')).toUpper()) << c.type << " " << c.code;
        EXPECT_EQ(shortText, c.shortText ? QString::fromUtf8(c.shortText) : kept) << c.type << " " << c.code;
        EXPECT_EQ(advice, c.advice ? QString::fromUtf8(c.advice) : kept) << c.type << " " << c.code;
    }
    // The tuner of the named input tells an inactive PLP from a wrong stream.
    SetType(248);
    // The byte lies at index 2 of the tuner bytes and matches the last argument of the next call,
    // input 2. Input 1 has its own byte, which this test leaves untouched, so the same code 0x08
    // reads differently there.
    CardStream(0, 0).SetU8(CardStreamRecord::kTunerA + 2, 0x25);
    QString code, advice, shortText;
    DecodeCardStatus(0x08, code, advice, shortText, 0, 2);
    EXPECT_EQ(shortText, "PLP-ID ist inaktiv!");
    // The strings still hold the result of the call for input 2, so the new short text also shows
    // that an earlier wording is replaced.
    DecodeCardStatus(0x08, code, advice, shortText, 0, 1);
    EXPECT_EQ(shortText, "Falschen TS erkannt (TS-/ ON-ID)!");
}

TEST_F(CardStatus, StatusBoxShowsTheCodeWhileItsValidWordIsSet) {
    ui::DialogTemplate t;
    t.resourceId = 9003;
    t.cx = 100;
    t.cy = 50;
    const cards::StatusBoxIds ids{111, 112, 113};
    // The box needs a control for each of the three ids, because the test both seeds and reads the
    // texts through them.
    for (int id : {ids.code, ids.shortText, ids.advice}) t.controls.push_back({id, ui::Kind::Edit, QString(), 5, 5, 80, 12, 0, 0});
    ui::Dialog box(t);
    box.Create();
    // The box works on the current slot, here 1 and not the fixture's 0. That is why the loop sets
    // the type through Card(0, 1) instead of SetType, which writes to slot 0.
    g_currentSlot = 1;
    // Valid words are 4 bytes each and a slot takes 16 bytes, so slot 1, channel 2 lies at offset
    // 16 + 8 = 24. The other words of the slot stay clear for the rows that must show nothing.
    g_unitStatus[0].SetU32(UnitStatusRecord::kStatusValid + 16 + 4 * 2, 1);   // slot 1, channel 2
    using cards::StatusBoxStart;
    struct Case {
        int validWord;
        int code;
        StatusBoxStart start;
        int flags;
        // The expected return value. Where it is false, the three fields must also keep the texts
        // they had.
        bool shown;
        const char* texts[3];   // code, short text, advice
    } cases[] = {
        {1, 0x02, StatusBoxStart::FieldTexts, 0, false, {"alt", "alt", "alt"}},   // its valid word is clear
        {4, 0x02, StatusBoxStart::FieldTexts, 0, false, {"alt", "alt", "alt"}},   // no such channel
        {2, 0x02, StatusBoxStart::FieldTexts, 0, true, {"02", "Kein Eingangssignal!", "überprüfen Sie die Einstellungen und die Anschlüsse!"}},
        {2, 0x12, StatusBoxStart::Blank, 0x80, true, {"12", "Hardwarekonfiguration!", "Es liegt ein Gerätefehler vor!"}},
        // A code without wording keeps the fields' texts, or leaves them blank.
        {2, 0x01, StatusBoxStart::FieldTexts, 0, true, {"01", "alt", "alt"}},
        {2, 0x01, StatusBoxStart::Blank, 0, true, {"01", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.validWord << " " << c.code);
        // Type 64 has no wording for code 0x01, which the last two rows need; type 80 has wording
        // for 0x02 and 0x12.
        Card(0, 1).SetU8(CardRecord::kCardType, c.code == 0x01 ? 64 : 80);
        // The box is shared by all rows, so its fields are refilled first; otherwise they would
        // still show the previous row's texts.
        for (int id : {ids.code, ids.shortText, ids.advice}) box.SetItemText(id, QStringLiteral("alt"));
        EXPECT_EQ(cards::ShowStatusBox(box, c.validWord, c.code, ids, c.start, c.flags), c.shown);
        EXPECT_EQ(box.GetItemText(ids.code), QString::fromUtf8(c.texts[0]));
        EXPECT_EQ(box.GetItemText(ids.shortText), QString::fromUtf8(c.texts[1]));
        EXPECT_EQ(box.GetItemText(ids.advice), QString::fromUtf8(c.texts[2]));
    }
    // Input status takes one byte per channel and four per slot, so slot 1, channel 2 is at offset
    // 4 + 2 = 6. ChannelStatusCode gets only the channel and takes the slot from g_currentSlot.
    // The value 0x90 has its top bit set and must come back as 144, not as a negative number.
    g_unitStatus[0].SetU8(UnitStatusRecord::kInputStatus + 4 + 2, 0x90);
    EXPECT_EQ(cards::ChannelStatusCode(2), 0x90);
}

TEST_F(CardStatus, StatusLabelBoldForFaults) {
    CLabel& label = CLabel::Attach(*host, 101);
    SetType(104);
    // A hardware fault carries its code in front of the text, with a leading blank, while the
    // input fault 0x02 further down shows its text alone.
    ShowCardStatusText(0x20, label);
    EXPECT_EQ(label.GetText(), " (0x20) -> Hardwarefehler!");
    EXPECT_TRUE(label.Widget()->font().bold());
    // Code 0 comes between two faults on the same label, so the test sees bold being taken away as
    // well as set again.
    ShowCardStatusText(0, label);
    EXPECT_EQ(label.GetText(), "OK");
    EXPECT_FALSE(label.Widget()->font().bold());
    ShowCardStatusText(0x02, label);
    EXPECT_EQ(label.GetText(), "Kein Eingangssignal!");
    EXPECT_TRUE(label.Widget()->font().bold());
}

TEST_F(CardStatus, StreamProcessorErrorList) {
    // Both bytes have bits 0x80 and 0x01 set, which makes four lines in a fixed order, each ended
    // by a line break, the last one too. The caption repeats both bytes as two hex digits.
    desktop.ExpectMessageBox(QStringLiteral("TSP-SRAM Interface\nTSP: Hardware\nModulator: Keine Software\nModulator: Hardware\n"),
                             QStringLiteral("Fehlerinfo (0x81/0x81)"), ui::MB_OK | ui::MB_ICONINFORMATION);
    ShowTspErrorInfo(host.get(), 0x81, 0x81);
    // Without error bits the box still appears, with an empty text.
    desktop.ExpectMessageBox(QString(), QStringLiteral("Fehlerinfo (0x00/0x00)"), ui::MB_OK | ui::MB_ICONINFORMATION);
    ShowTspErrorInfo(host.get(), 0, 0);
    EXPECT_EQ(desktop.Boxes().back().text, QString());
}

TEST_F(CardStatus, AdoptionOfTheInstalledType) {
    SetType(64);
    // The project record says type 64 while the hardware reports 96 for slot 0; this difference is
    // what brings up the question.
    g_hardwareInfo[0].SetU8(HardwareInfo::CardEntry(0), 96);
    const QString question = QStringLiteral("Der ausgewählte Kartentyp entspricht nicht\ndem installierten Kartentyp!\n\n"
                                            "Funktion weiter ausführen?");
    g_rereadCard = 0;
    // The caption is built from the type table's own name for 96, so a renamed table row doesn't
    // break the test.
    const char16_t* name = g_cardTypeTable[static_cast<size_t>(FindCardTypeRow(96, 0))].name;
    const QString caption = QStringLiteral("Kartentyp %1 erkannt!").arg(QString::fromUtf16(name));
    // Makes sure that type 96 has a real name in the table; with the placeholder name the caption
    // check would prove little.
    ASSERT_NE(caption, "Kartentyp unbekannt erkannt!");
    desktop.ExpectMessageBox(question, caption, ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    EXPECT_EQ(AskAdoptInstalledCardType(host.get()), 0);
    EXPECT_EQ(Current().U8(CardRecord::kCardType), 64);
    EXPECT_EQ(g_rereadCard, 0);
    // This form of the expectation takes no caption, so the caption of the second box is compared
    // from the recorded boxes at the end.
    desktop.ExpectMessageBox(question, ui::IDYES);
    EXPECT_EQ(AskAdoptInstalledCardType(host.get()), 1);
    EXPECT_EQ(Current().U8(CardRecord::kCardType), 96);
    EXPECT_EQ(g_rereadCard, 1);
    // The flag is a global that the Yes answer set to 1, so it is put back before other tests run.
    g_rereadCard = 0;
    EXPECT_EQ(desktop.Boxes().back().caption, caption);
}

TEST_F(CardStatus, RasterLabelStaysInsideTheOutputChannelText) {
    SetType(64);
    std::strcpy(g_tvChannelTable[0].label, "S 100");   // five characters
    const uint8_t* v = g_tvChannelTable[0].vision;
    // The card gets exactly the vision frequency of row 0, so the lookup finds the row whose label
    // was just changed.
    Current().SetBcd(CardRecord::kOutputFrequency, BcdWord::FromPairs(v[0], v[1]));
    UpdateOutputChannelName(0, 0, 0, 0);
    EXPECT_EQ(Current().U8(CardRecord::kCardType), 64);
    // The record keeps four characters of the channel text: "S 100" is cut to "S 10", and the type
    // byte checked above must survive the store.
    EXPECT_EQ(Current().Ansi(CardRecord::kOutputChannel), "S 10");
}

// The CardsTest constructor runs first and resets the planning state, so the values set here are
// laid over a fresh project. The transfer reads them along a path: current slot, its pending mark,
// the partner unit and slot, then the saved flags of that partner.
class SpareCard : public CardsTest {
protected:
    // Slot 2 of unit 0 replaced the failed card in slot 5 of unit 1.
    SpareCard() {
        g_currentSlot = 2;
        g_replacementsPending = 1;
        UnitStatusRecord& st = g_unitStatus[0];
        st.SetU8(UnitStatusRecord::kSparePending + 2, 1);
        st.SetU8(UnitStatusRecord::kPartnerUnit + 2, 1);
        st.SetU8(UnitStatusRecord::kPartnerSlot + 2, 5);
        // The saved flags are indexed by the failed card's slot in its own unit, not by the
        // spare's slot.
        g_unitStatus[1].SetU8(UnitStatusRecord::kSavedFlagsA + 5, 0x02);
        g_unitStatus[1].SetU8(UnitStatusRecord::kSavedFlagsB + 5, 0x41);
        CardRecord& spare = Card(0, 2);
        spare.SetU8(CardRecord::kCardType, 128);
        spare.SetAnsi(CardRecord::kName, "Spare");
        spare.SetU8(CardRecord::kFlags, 0x01);
        spare.SetU8(CardRecord::kOutputLevel, 20);
        spare.SetU8(290, 0x05);
    }
    // Runs before the base class destructor and ends the pending state, which is global.
    ~SpareCard() override { g_replacementsPending = 0; }
    const QString question = QStringLiteral("Parameter in die ausgefallene Karte übernehmen?");
};

TEST_F(SpareCard, YesCopiesOnceWithBothChannelsOff) {
    desktop.ExpectMessageBox(question, QString(), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDYES);
    TransferSpareCardParameters(host.get());
    const CardRecord& failed = Card(1, 5);
    EXPECT_EQ(failed.Ansi(CardRecord::kName), "Spare");
    // The flags come from the failed card's saved ones, not from the spare: 0x02 with the off bit
    // 0x10 gives 0x12, and the spare's 0x01 doesn't appear. Channel B likewise goes from 0x41 to
    // 0x51.
    EXPECT_EQ(failed.U8(CardRecord::kFlags), 0x12);
    EXPECT_EQ(failed.U8(CardRecord::kFlagsB), 0x51);
    EXPECT_EQ(failed.U8(CardRecord::kOutputLevel), 17);
    // The spare's value stays and bit 0x80 is added: 0x05 becomes 0x85. The bytes checked next
    // were not set on the spare and hold just 0x80.
    EXPECT_EQ(failed.U8(290), 0x85);
    EXPECT_EQ(failed.U8(286), 0x80);
    EXPECT_EQ(failed.U8(34), 0x80);
    EXPECT_EQ(failed.U8(840), 0x80);
    // The failed card now holds what the transfer makes: asked no more.
    TransferSpareCardParameters(host.get());
    EXPECT_EQ(desktop.Boxes().size(), 1u);
}

// The failed card's level goes 3 down where its own flags have no level
// option (bit 0x40 of channel A's) and the level is above 3.
TEST_F(SpareCard, TheLevelGoesDownByThreeOnlyAboveThreeAndWithoutTheLevelOption) {
    struct Case { uint8_t flagsA, level, expected; };
    // The rows sit on the boundary: 3 stays 3, while 4 drops to 1. Saved flags 0x42 contain 0x40,
    // so both 4 and 20 stay as they are.
    const Case cases[] = {{0x02, 3, 3}, {0x02, 4, 1}, {0x42, 4, 4}, {0x42, 20, 20}};
    for (const Case& c : cases) {
        g_unitStatus[1].SetU8(UnitStatusRecord::kSavedFlagsA + 5, c.flagsA);
        Card(0, 2).SetU8(CardRecord::kOutputLevel, c.level);
        // Emptying the failed card's record makes it differ from the transfer's result again; a
        // record that already matches would bring up no question.
        Card(1, 5).Clear();
        desktop.ExpectMessageBox(question, ui::IDYES);
        TransferSpareCardParameters(host.get());
        EXPECT_EQ(Card(1, 5).U8(CardRecord::kOutputLevel), c.expected) << int(c.flagsA) << " " << int(c.level);
    }
}

TEST_F(SpareCard, NothingToAsk) {
    // A copy, not a reference, so it keeps the bytes from before the calls for the comparison
    // below.
    const CardRecord failedBefore = Card(1, 5);
    // No replacements pending.
    g_replacementsPending = 0;
    TransferSpareCardParameters(host.get());
    g_replacementsPending = 1;
    // Not a spare.
    g_currentSlot = 3;
    // Slot 3 has no pending mark, so the call must return without a box even though a replacement
    // is pending elsewhere.
    TransferSpareCardParameters(host.get());
    g_currentSlot = 2;
    // No: nothing changes, and the question comes again next time.
    desktop.ExpectMessageBox(question, ui::IDNO);
    TransferSpareCardParameters(host.get());
    EXPECT_EQ(std::memcmp(failedBefore.Bytes(), Card(1, 5).Bytes(), sizeof(CardRecord)), 0);
    desktop.ExpectMessageBox(question, ui::IDNO);
    TransferSpareCardParameters(host.get());
    // A partner outside the project names no record.
    g_unitStatus[0].SetU8(UnitStatusRecord::kPartnerSlot + 2, 9);
    TransferSpareCardParameters(host.get());
    // Of the five calls only the two answered with No showed a box; the count proves that the
    // other three asked nothing.
    EXPECT_EQ(desktop.Boxes().size(), 2u);
}

}  // namespace
