// The level dialogs on the cards of every layout: which rows they show,
// which bytes of the store they change, and their reads and writes against
// the simulated head end on the virtual clock.
#include <QLineEdit>
#include <algorithm>
#include <QStringList>
#include <optional>
#include <set>
#include <string>

#include "harness/CardRecordsSnapshot.h"
#include "planning/PegelTentrix.h"
#include "planning/Pegel_Tilt.h"
#include "planning/Pegelanpassung.h"
#include "planning/TimerId.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "sim/UnitReadProgramCards.h"

namespace {

// Drives the level dialogs against a planned card and checks three places: the controls, the bytes
// in the store and the frames the simulated head end received. Each test plans a card type in a
// slot, sets bytes where it needs known ones, and passes Run a function that acts inside the open
// dialog. The value that function returns closes the dialog: IDOK stores the controls, IDCANCEL
// leaves without storing them. Tests that read or write also insert a simulated card of the same
// type, because planning alone puts nothing in the slot that could answer.
enum class Kind { Level, Tilt, Tentrix };

// Shared by all tests here: Run opens a dialog, Pattern and Field write and look at the store, and
// the Press helpers click the two transfer buttons. Field and Pattern are tied to unit 0, slot 2,
// so a test that moves to another slot cannot use them for its checks.
class LevelDialogsTest : public planningtest::HeadEndTest {
protected:
    // The dialogs are constructed without arguments and find their card through these two globals,
    // so they have to name the slot that the tests plan and that Field reads.
    LevelDialogsTest() {
        g_currentUnit = 0;
        g_currentSlot = 2;
    }

    // Runs the dialog of the kind on the current card; fn acts inside it.
    template <class F> void Run(Kind kind, F fn) {
        // The handler has to be registered before DoModal, since DoModal returns only after the
        // dialog has closed. Each branch hands fn the common LevelDialog base, which lets one test
        // body serve all three dialogs.
        switch (kind) {
        case Kind::Level:
            desktop.OnModal<Pegelanpassung>(IDD_PEGELANPASSUNG, [&](Pegelanpassung& d) { return fn(static_cast<LevelDialog&>(d)); });
            Pegelanpassung().DoModal();
            break;
        case Kind::Tilt:
            desktop.OnModal<Pegel_Tilt>(IDD_PEGEL_TILT, [&](Pegel_Tilt& d) { return fn(static_cast<LevelDialog&>(d)); });
            Pegel_Tilt().DoModal();
            break;
        case Kind::Tentrix:
            desktop.OnModal<PegelTentrix>(IDD_PEGEL_TENTRIX, [&](PegelTentrix& d) { return fn(static_cast<LevelDialog&>(d)); });
            PegelTentrix().DoModal();
            break;
        }
    }

    // Reads the store, not the dialog, so it shows a choice in a list only after OK or a transfer
    // has put it there.
    static uint8_t Field(int field) { return LevelFieldByte(0, 2, field); }
    static void Pattern() {
        // Gives each level field its own byte, so a stored byte and one written to the wrong field
        // both stand out. The third and fourth outputs lie outside the run 0 to 9 and are set by
        // their own constants.
        for (int k = 0; k < 10; ++k) SetLevelFieldByte(0, 2, k, uint8_t(0xA0 + k));
        SetLevelFieldByte(0, 2, kLevelOutput3, 0xB3);
        SetLevelFieldByte(0, 2, kLevelOutput4, 0xB4);
    }
    // Item is tested first because the same id lists are tried on layouts and dialogs that may
    // lack the control; a missing control counts as hidden.
    static bool Visible(const ui::Window& d, int id) { return d.Item(id) && d.Item(id)->IsVisible(); }
    // Joins the texts in the order of the ids and drops hidden ones, so a single string comparison
    // catches a missing row, an extra row and a wrong caption. Two rows with equal captions stay
    // apart, as in "ZF-Pegel:|ZF-Pegel:".
    static QString VisibleLabels(const ui::Window& d, std::initializer_list<int> ids) {
        QStringList out;
        for (int id : ids)
            if (Visible(d, id)) out << d.GetItemText(id);
        return out.join(QLatin1Char('|'));
    }
    void PressWrite(LevelDialog& d) { d.SendNotify(IDC_LEVEL_WRITE, ui::Notify::Clicked); }
    void PressRead(LevelDialog& d) { d.SendNotify(IDC_LEVEL_READ, ui::Notify::Clicked); }

    // Installed while the fixture is built, before the constructor body runs, so a test can insert
    // cards from its first line.
    sim::UnitCards cards = sim::InstallUnitCards(headEnd);
};

TEST_F(LevelDialogsTest, EachCardTypeShowsItsRowsAndStoresOnlyItsBytes) {
    struct Case {
        Kind kind;
        int type;
        const char* labels;   // visible level labels
        const char* lower;    // visible lower group titles and labels
        // Fields whose byte must differ from the pattern after OK. The check works both ways: a
        // field not named here must still hold its pattern byte.
        std::set<int> changed;
    };
    const int o3 = kLevelOutput3, o4 = kLevelOutput4;
    // Captions follow the card type, and so do the fields: type 88 stores its second pair in field
    // 5, type 152 its second channel in field 1. An HF offset takes two fields, 1 and 2 for
    // channel A, 6 and 7 for channel B, which is why 216 names both pairs.
    const Case cases[] = {
        {Kind::Level, 88, "Kanalpaar 1:|Kanalpaar 2:", "", {0, 5}},
        {Kind::Level, 110, "Kanal A:", "", {0}},
        {Kind::Level, 151, "Kanal A1:|Kanal A2:|Kanal A3:|Kanal A4:", "", {0, 1, o3, o4}},
        {Kind::Level, 152, "Kanal A:|Kanal B:", "", {0, 1}},
        {Kind::Level, 192, "Kanal A1:|Kanal A2:|Kanal B1:|Kanal B2:", "", {0, 1, o3, o4}},
        {Kind::Level, 120, "Kanal A + B:", "Kanal A|Kanal B|ZF-Pegel:|ZF-Pegel:", {0, 1, 6}},
        {Kind::Level, 216, "Kanal A + B:", "Kanal A  (Kalibrierung)|Kanal B  (Kalibrierung)|HF-Offset:|HF-Offset:",
         {0, 1, 2, 6, 7}},
        {Kind::Level, 228, "Kanal A:|Kanal B:", "Kanal A  (Kalibrierung)|Kanal B  (Kalibrierung)|HF-Offset:|HF-Offset:",
         {0, 5, 1, 2, 6, 7}},
        {Kind::Level, 87, "Kanal A + B:", "Kanal A|Kanal B|T1-Pegel:|T2-Pegel:|T1-Pegel:|T2-Pegel:", {0, 1, 2, 6, 7}},
        {Kind::Level, 64, "Kanal A + B:", "", {0}},
        {Kind::Tilt, 110, "Kanal:", "Tilt|Kanal:", {0, 4}},
        {Kind::Tilt, 150, "Kanal A1:|Kanal A2:|Kanal B1:|Kanal B2:", "Tilt|Kanal A1:|Kanal A2:|Kanal B1:|Kanal B2:",
         {0, 1, 4, 5, 6, 7, o3, o4}},
        {Kind::Tilt, 154, "Kanal A:|Kanal B:", "Tilt|Kanal A:|Kanal B:", {0, 1, 4, 5}},
        {Kind::Tentrix, 220, "1. Programm:|2. Programm:", "", {0, 1}},
        {Kind::Tentrix, 131, "1. Programm:|2. Programm:|3. Programm:|4. Programm:", "", {0, 1, 2, 3}},
        {Kind::Tentrix, 132, "", "", {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " dialog " << int(c.kind));
        Plan(0, 2, c.type);
        // Laid down anew for each case, after planning, so that bytes stored by the case before
        // cannot pass for changes of this one.
        Pattern();
        Run(c.kind, [&](LevelDialog& d) {
            // Each opens with the focus in its first list.
            const ui::Control* first = d.Item(c.kind == Kind::Tentrix ? kTentrixListIds[0] : kLevelListIds[0]);
            EXPECT_TRUE(first && d.Widget()->focusWidget() == first->Widget());
            // The double click on the first label has to come before the visibility checks: the
            // expected texts include the "Tilt" group and its rows, and only visible lists are
            // changed further down.
            if (c.kind == Kind::Tilt) d.SendNotify(kLevelLabelIds[0], ui::Notify::DblClick);
            if (c.kind == Kind::Tentrix) {
                const QString eight = QStringLiteral("3. Programm:|4. Programm:|5. Programm:|6. Programm:|7. Programm:|8. Programm:");
                EXPECT_EQ(VisibleLabels(d, {kTentrixLabelIds[2], kTentrixLabelIds[3], kTentrixLabelIds[4], kTentrixLabelIds[5],
                                            kTentrixLabelIds[6], kTentrixLabelIds[7]}),
                          c.type == 131 ? QStringLiteral("3. Programm:|4. Programm:") : c.type == 132 ? eight : QString());
                // Entry 1 never yields a pattern byte: on a Tentrix row it is +4.0 dB, byte 0xF8,
                // on a tilt row 0xED, on a half-dB row from 0.0 dB byte 1. A stored field is
                // therefore sure to differ from 0xA0 to 0xA9, 0xB3 and 0xB4.
                for (int k = 0; k < 8; ++k)
                    if (Visible(d, kTentrixListIds[k])) d.Combo(kTentrixListIds[k]).SetCurSel(1);
            } else {
                EXPECT_EQ(VisibleLabels(d, {1590, 1591, 1592, 1593}), QString::fromUtf8(c.labels));
                const QString lower = c.kind == Kind::Tilt
                                          ? VisibleLabels(d, {IDC_TILT_GROUP, 2329, 2330, 2331, 2332})
                                          : VisibleLabels(d, {IDC_LEVEL_GROUP_A, IDC_LEVEL_GROUP_B, 1637, 1638, 1639, 1640});
                EXPECT_EQ(lower, QString::fromUtf8(c.lower));
                for (int id : {1575, 1582, 1583, 1584, 1576, 1577, 1578, 1579, 2324, 2325, 2326, 2327})
                    if (Visible(d, id)) d.Combo(id).SetCurSel(1);
                // "1,00" is 100 hundredths of a kilohertz, stored as 0x00 and 0x64. Both bytes
                // differ from the pattern, so the high and the low field each count as changed.
                for (int id : {IDC_LEVEL_OFFSET_A, IDC_LEVEL_OFFSET_B})
                    if (Visible(d, id)) d.SetItemText(id, QStringLiteral("1,00"));
            }
            return ui::IDOK;
        });
        for (int field : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, o3, o4}) {
            // Rebuilds what Pattern wrote. The constants of outputs 3 and 4 are negative, and 0xB0
            // minus the field gives 0xB3 for -3 and 0xB4 for -4.
            const uint8_t pattern = field >= 0 ? uint8_t(0xA0 + field) : uint8_t(0xB0 - field);
            EXPECT_EQ(Field(field) != pattern, c.changed.count(field) == 1) << "field " << field;
        }
    }
}

TEST_F(LevelDialogsTest, StoredValuesShowAndStoreBack) {
    struct Case {
        Kind kind;
        int type;
        int list;
        int field;
        uint8_t byte;
        const char* shown;
    };
    // The byte's unit depends on the row. In tenths of a dB, 250 is -25.0 dB on type 248 and 155
    // is -15.5 dB on type 110; in half dB, 60 is -30.0 dB. Levels above zero are negative bytes:
    // 0xF6 is -10, ten half steps up, so +5.0 dB. A tilt has the sign the other way round, 0xEC
    // being -20 and shown as -2.0 dB, and the T row counts from 64, so 69 shows "+05".
    const Case cases[] = {
        {Kind::Level, 248, 1575, 0, 250, "-25.0 dB"},
        {Kind::Level, 248, 1582, 5, 253, "-25.0 dB"},
        {Kind::Level, 91, 1575, 0, 0xF6, "+5.0 dB"},
        {Kind::Level, 218, 1575, 0, 60, "-30.0 dB"},
        {Kind::Level, 110, 1575, 0, 155, "-15.5 dB"},
        {Kind::Level, 120, 1576, 1, 3, "-1.5 dB"},
        {Kind::Level, 87, 1579, 7, 69, "+05"},
        {Kind::Tilt, 110, 2324, 4, 0xEC, "-2.0 dB"},
        {Kind::Tentrix, 220, 1700, 0, 0xF7, "+4.5 dB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " field " << c.field);
        Plan(0, 2, c.type);
        SetLevelFieldByte(0, 2, c.field, c.byte);
        Run(c.kind, [&](LevelDialog& d) {
            const ui::ComboBox& list = d.Combo(c.list);
            EXPECT_GE(list.GetCurSel(), 0);
            // EXPECT_GE does not end the handler, so without this test a list with no selection
            // would be asked for the text of entry -1.
            if (list.GetCurSel() >= 0) {
                EXPECT_EQ(list.GetLBText(list.GetCurSel()), QString::fromLatin1(c.shown));
            }
            return ui::IDOK;
        });
        // Between two entries (253) the entry below is stored back.
        EXPECT_EQ(Field(c.field), c.byte == 253 ? 250 : c.byte);
    }
}

TEST_F(LevelDialogsTest, HfOffsetsShowStoreAndRefuse) {
    Plan(0, 2, 216);
    // An offset is a signed 16-bit count of hundredths of a kilohertz, high byte in the lower
    // field. -50 is 0xFFCE and goes in as 0xFF and 0xCE; 1205 is 0x04B5 and goes in as 0x04 and
    // 0xB5.
    auto setOffset = [](int field, int v) {
        SetLevelFieldByte(0, 2, field, uint8_t(uint16_t(v) >> 8));
        SetLevelFieldByte(0, 2, field + 1, uint8_t(v));
    };
    // The cast to int16_t brings the sign back: 0xFF and 0xCE join to 65486, which becomes -50.
    auto offset = [](int field) { return int16_t(Field(field) << 8 | Field(field + 1)); };
    setOffset(1, -50);
    setOffset(6, 1205);
    Run(Kind::Level, [&](LevelDialog& d) {
        EXPECT_EQ(d.GetItemText(IDC_LEVEL_OFFSET_A), QStringLiteral("-0,50"));
        EXPECT_EQ(d.GetItemText(IDC_LEVEL_OFFSET_B), QStringLiteral("12,05"));
        return ui::IDOK;
    });
    // OK without an edit must give back the same values, so turning an offset into text and the
    // text into an offset loses nothing, not even the minus of "-0,50".
    EXPECT_EQ(offset(1), -50);
    EXPECT_EQ(offset(6), 1205);

    // A refused offset keeps the dialog open with the focus and the text in its
    // field, and stores nothing: neither the offset before it nor the level list.
    struct Case {
        const char* a;
        const char* b;
        int storedA, storedB;
        // Null marks a pair that is accepted; otherwise this is the full text of the box, and the
        // stored values expected are the old ones, -50 and 1205.
        const char* box;
        int refusedField;
    };
    // The span is signed, B minus A. From -60,00 to 60,00 it is exactly 120 kHz and passes, while
    // 60,01 is one hundredth too much and is refused at B. A at 30 with B at -120 gives -150 and
    // passes, because the limit holds in one direction only. In the last pair A alone would be
    // valid, yet it is not stored either.
    const Case cases[] = {
        {"-60,00", "60,00", -6000, 6000, nullptr, 0},
        {"-60,00", "60,01", -50, 1205, "Der Einstellbereich der HF-Offsetwerte ist ungültig!\n\nGültiger "
                                         "Einstellbereich: (HF-Offset B - HF-Offset A) <= 120 kHz",
         IDC_LEVEL_OFFSET_B},
        {"30", "-120", 3000, -12000, nullptr, 0},
        {"120,01", "1", -50, 1205, "Ein eingegebener HF-Offset ist ungültig!\n\nGültige Eingaben: -120,00 bis 120,00 kHz",
         IDC_LEVEL_OFFSET_A},
        {"12,5", "abc", -50, 1205, "Ein eingegebener HF-Offset ist ungültig!\n\nGültige Eingaben: -120,00 bis 120,00 kHz",
         IDC_LEVEL_OFFSET_B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        // An accepted pair leaves its own values in the record, so the starting offsets are set
        // again for each case.
        setOffset(1, -50);
        setOffset(6, 1205);
        // Puts a known byte into field 0, which tells afterwards whether the level list was stored
        // along with the offsets.
        Card(0, 2).SetU8(CardRecord::kLevels, 0xA0);
        Run(Kind::Level, [&](LevelDialog& d) {
            // The list of this type starts at +5.0 dB, so entry 12 is twelve half steps lower,
            // -1.0 dB, which is byte 2. The last check of the loop expects 2 after an accepted
            // pair and 0xA0 after a refused one.
            d.Combo(1575).SetCurSel(12);
            d.SetItemText(IDC_LEVEL_OFFSET_A, QString::fromLatin1(c.a));
            d.SetItemText(IDC_LEVEL_OFFSET_B, QString::fromLatin1(c.b));
            if (!c.box) return ui::IDOK;
            desktop.ExpectMessageBox(QString::fromUtf8(c.box), QStringLiteral("Information"),
                                     ui::MB_OK | ui::MB_ICONWARNING);
            // OK is pressed from within the handler, so the checks after it see the dialog as the
            // refusal left it. Returning IDOK would end the handler and leave no place to look at
            // focus and selection.
            d.OnOK();
            EXPECT_TRUE(d.IsModalRunning());
            auto* edit = qobject_cast<QLineEdit*>(d.Item(c.refusedField)->Widget());
            EXPECT_EQ(d.Widget()->focusWidget(), edit);
            // The whole text has to be selected, so that the next key typed replaces the refused
            // value.
            EXPECT_EQ(edit->selectedText(), QString::fromLatin1(c.refusedField == IDC_LEVEL_OFFSET_A ? c.a : c.b));
            return ui::IDCANCEL;
        });
        EXPECT_EQ(offset(1), c.storedA);
        EXPECT_EQ(offset(6), c.storedB);
        EXPECT_EQ(Field(0), c.box ? 0xA0 : 2);
    }
}

// A refusal stores nothing of the dialog, whichever offset refuses and
// whichever button stores: every level list of the layout at another entry,
// the other offset at a value it takes, then OK or "Schreiben"; after the
// refusal and after Escape both records of the card are byte for byte as
// the dialog opened.
TEST_F(LevelDialogsTest, ARefusalStoresNothingOfTheDialog) {
    struct Refusal {
        const char* a;
        const char* b;
        int field;
        const char* box;
    };
    const Refusal refusals[] = {
        {"120,01", "30", IDC_LEVEL_OFFSET_A, "Ein eingegebener HF-Offset ist ungültig!"},
        {"12,5", "abc", IDC_LEVEL_OFFSET_B, "Ein eingegebener HF-Offset ist ungültig!"},
        {"-60,00", "60,01", IDC_LEVEL_OFFSET_B, "Der Einstellbereich der HF-Offsetwerte ist ungültig!"},
    };
    // Both types show two HF offsets, and 228 has a second level list besides. With two buttons
    // and three refusals this makes twelve runs.
    for (int type : {216, 228})
        for (bool write : {false, true})
            for (const Refusal& r : refusals) {
                SCOPED_TRACE(std::to_string(type) + (write ? " Schreiben " : " OK ") + r.a + " " + r.b);
                Plan(0, 2, type);
                // A card that answers sits in the slot, so an unchanged request count under
                // "Schreiben" comes from the refusal and not from an empty slot.
                cards.Insert(unit, 2, type);
                Pattern();
                std::optional<test::CardRecordsSnapshot> opened;
                Run(Kind::Level, [&](LevelDialog& d) {
                    // Taken once the dialog is open, so anything opening it does to the records
                    // belongs to the starting state. The optional is needed because the snapshot
                    // cannot be made before the handler runs.
                    opened.emplace(0, 2);
                    int lists = 0;
                    for (int id : kLevelListIds)
                        if (Visible(d, id) && d.Combo(id).GetCount() > 1) {
                            // Picks entry 1, or entry 2 where 1 is already selected, so each list
                            // really moves. Setting a list to the entry it already shows would
                            // hide a wrongly stored level.
                            d.Combo(id).SelectByUser(d.Combo(id).GetCurSel() == 1 ? 2 : 1);
                            ++lists;
                        }
                    // Without at least one changed list the checks for unchanged records would
                    // hold for no reason.
                    EXPECT_GE(lists, 1);
                    d.SetItemText(IDC_LEVEL_OFFSET_A, QString::fromLatin1(r.a));
                    d.SetItemText(IDC_LEVEL_OFFSET_B, QString::fromLatin1(r.b));
                    desktop.ExpectMessageBox(QString::fromUtf8(r.box));
                    // Counted just before the button, so requests sent while the dialog opened are
                    // left out.
                    const size_t requests = headEnd.requests.size();
                    if (write)
                        PressWrite(d);
                    else
                        d.OnOK();
                    EXPECT_EQ(desktop.PendingExpectations(), 0u);
                    EXPECT_TRUE(d.IsModalRunning());
                    EXPECT_EQ(headEnd.requests.size(), requests);
                    EXPECT_EQ(d.Widget()->focusWidget(), d.Item(r.field)->Widget());
                    EXPECT_TRUE(opened->CardUnchanged());
                    EXPECT_TRUE(opened->StreamUnchanged());
                    return ui::IDCANCEL;
                });
                // Ends the test if the handler never ran; the two lines below would otherwise use
                // an empty optional. They repeat the comparison after closing, to catch a store
                // made on the way out.
                ASSERT_TRUE(opened);
                EXPECT_TRUE(opened->CardUnchanged());
                EXPECT_TRUE(opened->StreamUnchanged());
            }
}

// The dialog opens with the focus in its first control; a read shows what
// the card answered (a table card too), and "Schreiben" on a card that takes
// its record after its levels sends that record once the levels went out.
TEST_F(LevelDialogsTest, OpensWithTheFocusReadsShowTheCardAndWritesFollowWithTheRecord) {
    for (int type : {192, 88}) {
        SCOPED_TRACE(type);
        Plan(0, 2, type);
        cards.Insert(unit, 2, type);
        int chosen = -1, afterRead = -1;
        Run(Kind::Level, [&](LevelDialog& d) {
            EXPECT_NE(d.Widget()->focusWidget(), nullptr);
            ui::ComboBox& list = d.Combo(kLevelListIds[0]);
            // The last entry is picked as one the card's answer will not select, so a read that
            // changes nothing would leave it there and fail the check below.
            chosen = list.GetCount() - 1;
            list.SelectByUser(chosen);
            PressRead(d);
            // The dialog is cancelled after this, and the second one must still show this entry: a
            // read puts its result into the record at once and does not wait for OK.
            afterRead = list.GetCurSel();
            return ui::IDCANCEL;
        });
        // Opened again, the dialog shows the record as the read left it.
        Run(Kind::Level, [&](LevelDialog& d) {
            EXPECT_NE(d.Combo(kLevelListIds[0]).GetCurSel(), chosen);
            EXPECT_EQ(d.Combo(kLevelListIds[0]).GetCurSel(), afterRead);
            return ui::IDCANCEL;
        });
    }
    Plan(0, 2, 161);
    cards.Insert(unit, 2, 161);
    // Drops what earlier steps sent, so the count below covers this dialog alone.
    headEnd.requests.clear();
    Run(Kind::Level, [&](LevelDialog& d) {
        PressWrite(d);
        return ui::IDCANCEL;
    });
    // The command is the fifth byte of a frame; the length is tested first so that shorter frames
    // are not read past their end.
    EXPECT_EQ(std::count_if(headEnd.requests.begin(), headEnd.requests.end(),
                            [](const sim::Bytes& f) { return f.size() > 4 && f[4] == CmdWriteCard; }),
              1);
}

// The FM level dialog on a card that does not answer says so on either
// button, whether its level-range identity (131) or its level function (162)
// finds the card gone; a read changes nothing shown.
TEST_F(LevelDialogsTest, TheFmLevelsOfACardThatDoesNotAnswerSaySo) {
    for (int type : {131, 162}) {
        for (bool read : {true, false}) {
            SCOPED_TRACE(testing::Message() << type << (read ? " read" : " write"));
            Plan(0, 2, type);
            // By the Tentrix row's conversion, entry 9 is byte 0, so 0x10 is entry 25, -8.0 dB.
            // Starting away from the top of the list makes a read that resets the selection
            // visible.
            SetLevelFieldByte(0, 2, 0, 0x10);
            cards.Insert(unit, 2, type).notAnswering = true;
            Run(Kind::Tentrix, [&](LevelDialog& d) {
                const int shown = d.Combo(kTentrixListIds[0]).GetCurSel();
                desktop.ExpectMessageBox(QStringLiteral("Diese Karte ist nicht ansprechbar!"),
                                         QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
                read ? PressRead(d) : PressWrite(d);
                // No expectation left over means the box did appear; the same check follows a read
                // and a write.
                EXPECT_EQ(desktop.PendingExpectations(), 0u);
                EXPECT_EQ(d.Combo(kTentrixListIds[0]).GetCurSel(), shown);
                return ui::IDCANCEL;
            });
        }
    }
}

// Every level dialog on a card that does not answer says so on either button,
// whichever exchange finds the card gone first: the record read and the
// level function of a calibrated card (216), the record written after the
// levels (88), the table reads and writes of a four-output card (193) and of
// one table an output (151), and the tilt dialog's tables (152). A read
// changes nothing shown.
TEST_F(LevelDialogsTest, EveryLevelDialogOnACardThatDoesNotAnswerSaysSo) {
    const struct {
        Kind kind;
        int type;
    } cases[] = {{Kind::Level, 216}, {Kind::Level, 88}, {Kind::Level, 193}, {Kind::Level, 151}, {Kind::Tilt, 152}};
    for (const auto& c : cases)
        for (bool read : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.type << (read ? " read" : " write"));
            Plan(0, 2, c.type);
            cards.Insert(unit, 2, c.type).notAnswering = true;
            Run(c.kind, [&](LevelDialog& d) {
                // The tilt dialog uses the same id for its first level list, so one check serves
                // both kinds of dialog.
                const int shown = d.Combo(kLevelListIds[0]).GetCurSel();
                desktop.ExpectMessageBox(QStringLiteral("Diese Karte ist nicht ansprechbar!"),
                                         QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONWARNING);
                read ? PressRead(d) : PressWrite(d);
                EXPECT_EQ(desktop.PendingExpectations(), 0u);
                EXPECT_EQ(d.Combo(kLevelListIds[0]).GetCurSel(), shown);
                // A write that finds no answer must not start the waiting period, or a later timer
                // tick would try again without a click.
                EXPECT_FALSE(d.HasTimer(TiDeferredWrite));
                return ui::IDCANCEL;
            });
        }
}

TEST_F(LevelDialogsTest, ARefusedHfOffsetWritesNothingToTheCard) {
    Plan(0, 2, 216);
    cards.Insert(unit, 2, 216);
    // Taken after the card is inserted, so the comparison covers the dialog from opening to
    // closing.
    const size_t requests = headEnd.requests.size();
    Run(Kind::Level, [&](LevelDialog& d) {
        d.SetItemText(IDC_LEVEL_OFFSET_A, QStringLiteral("130"));
        desktop.ExpectMessageBox(QStringLiteral("Gültige Eingaben: -120,00 bis 120,00 kHz"));
        PressWrite(d);
        EXPECT_TRUE(d.IsModalRunning());
        return ui::IDCANCEL;
    });
    EXPECT_EQ(headEnd.requests.size(), requests);
}

// The first click sends at once and starts a timer. Clicks while it runs send nothing and are
// remembered as one further write, which goes out when the timer fires. The test calls OnTimer
// itself, so it decides when a period ends.
TEST_F(LevelDialogsTest, QuickWritesOfATableCardGatherIntoOneMore) {
    Plan(0, 2, 192);
    sim::SimCard& card = cards.Insert(unit, 2, 192);
    Run(Kind::Level, [&](LevelDialog& d) {
        PressWrite(d);
        EXPECT_TRUE(d.HasTimer(TiDeferredWrite));
        EXPECT_EQ(cards.stream->State(card).tables.size(), 1u);
        // Changed after the first table went out and before the next clicks, so the second table
        // shows whether the controls are read on sending.
        d.Combo(1575).SetCurSel(4);
        PressWrite(d);
        PressWrite(d);
        EXPECT_EQ(cards.stream->State(card).tables.size(), 1u);
        d.OnTimer(TiDeferredWrite);
        EXPECT_EQ(cards.stream->State(card).tables.size(), 2u);
        // The second write sent the controls as they were then, and started a new period.
        EXPECT_TRUE(d.HasTimer(TiDeferredWrite));
        EXPECT_EQ(d.writeAgain, 0);
        // Nothing was clicked in the new period, so this tick sends no table and ends the timer.
        d.OnTimer(TiDeferredWrite);
        EXPECT_FALSE(d.HasTimer(TiDeferredWrite));
        return ui::IDCANCEL;
    });
    const auto& tables = cards.stream->State(card).tables;
    // Has to stop the test on a wrong count, because the next check reads the second table.
    ASSERT_EQ(tables.size(), 2u);
    // One table of four output records, kind 4.
    EXPECT_EQ(tables[1][0], 4);
    // Looks up the record with tag 0x45 for output 1. Entry 4 is four half steps below 0.0 dB,
    // -2.0 dB, and the card gets it in tenths, 4 x 5 = 20.
    const sim::StreamCard::Record* out1 = cards.stream->State(card).Find(0x45, 1);
    ASSERT_NE(out1, nullptr);
    EXPECT_EQ(out1->value.back(), 20);   // -2.0 dB in tenth-dB
    for (int k = 1; k <= 4; ++k) EXPECT_NE(cards.stream->State(card).Find(0x45, k), nullptr) << k;
}

TEST_F(LevelDialogsTest, AFailedTableWriteStartsNoTimer) {
    Plan(0, 2, 193);   // no card answers in the slot
    Run(Kind::Level, [&](LevelDialog& d) {
        desktop.ExpectMessageBox(QStringLiteral("Diese Karte ist nicht ansprechbar!"), QStringLiteral("Information!"),
                                 ui::MB_OK | ui::MB_ICONWARNING);
        PressWrite(d);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        EXPECT_FALSE(d.HasTimer(TiDeferredWrite));
        // Nothing is left waiting after the failure, so the next click sends at once instead of
        // being held back.
        EXPECT_EQ(d.writePending, 0);
        return ui::IDCANCEL;
    });
}

TEST_F(LevelDialogsTest, ReadFollowsTheSoftwareOfACalibratedCard) {
    Plan(0, 2, 216);
    sim::SimCard& card = cards.Insert(unit, 2, 216);
    // With 0x22 here a read cuts the list to start at 0.0 dB; with 0x23, further down, the list
    // keeps its start at +5.0 dB. The card's levels are the same in both halves.
    card.identity[2] = 0x22;
    sim::Bytes levels(10, 0);
    levels[0] = 0xF6;   // +5.0 dB, outside the list of an older card
    cards.Family(216).State(card).learned[{0xA4, -1}] = levels;
    Run(Kind::Level, [&](LevelDialog& d) {
        ui::ComboBox& list = d.Combo(1575);
        // From +5.0 down to -15.5 dB in half steps makes 20.5 / 0.5 + 1 = 42 entries; from 0.0 dB
        // it is 15.5 / 0.5 + 1 = 32.
        EXPECT_EQ(list.GetCount(), 42);
        PressRead(d);
        EXPECT_EQ(d.levelMax, 0.0);
        EXPECT_EQ(list.GetCount(), 32);
        EXPECT_EQ(list.GetLBText(0), QStringLiteral("0.0 dB"));
        // A level the list lacks shows the level a new card holds.
        EXPECT_EQ(list.GetCurSel(), 0);
        return ui::IDOK;
    });
    // What the list showed is what OK stores.
    EXPECT_EQ(Field(0), 0);

    // The first dialog only read, so the card still holds 0xF6, and now the list has an entry for
    // it.
    card.identity[2] = 0x23;
    Run(Kind::Level, [&](LevelDialog& d) {
        PressRead(d);
        ui::ComboBox& list = d.Combo(1575);
        EXPECT_EQ(list.GetCount(), 42);
        EXPECT_EQ(list.GetLBText(list.GetCurSel()), QStringLiteral("+5.0 dB"));
        list.SetCurSel(0);
        PressWrite(d);
        return ui::IDOK;
    });
    // OK put the level into the store and "Schreiben" put it on the card, so each place is checked
    // for itself.
    EXPECT_EQ(Field(0), 0xF6);
    EXPECT_EQ(cards.Family(216).State(card).learned[(std::pair{0xA4, -1})][0], 0xF6);
}

TEST_F(LevelDialogsTest, TableReadsTakeEachOutputsLevel) {
    struct Case {
        int type;
        int tag;
        std::vector<int> outputs;
    };
    const Case cases[] = {
        {192, 0x45, {1, 2, 3, 4}}, {110, 0x45, {1}}, {248, 0x45, {1, 2}}, {251, 0x4D, {1, 2}},
    };
    int slot = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Each case has its own slot, counted up from 2, and the global must move along or the
        // dialog would open on the card of the case before.
        g_currentSlot = slot;
        Plan(0, slot, c.type);
        sim::SimCard& card = cards.Insert(unit, slot++, c.type);
        Run(Kind::Level, [&](LevelDialog& d) {
            PressRead(d);
            return ui::IDCANCEL;
        });
        std::vector<int> asked;
        for (const auto& rq : cards.stream->State(card).requests) {
            // The tag depends on the card type: 251 is asked with 0x4D, the others with 0x45.
            EXPECT_EQ(rq.tag, c.tag);
            // The first value byte is the output asked for. A request without a value is noted as
            // 0, which no case expects, so it fails the comparison instead of being read past its
            // end.
            asked.push_back(rq.value.empty() ? 0 : rq.value[0]);
        }
        // Compares order and number too: one request for each output, counted from 1, with none
        // repeated.
        EXPECT_EQ(asked, c.outputs);
    }
}

}  // namespace
