// Frequencies typed into the DVB receiver and converter editors: a refused
// one keeps its page open with the focus in the field and nothing goes to
// the card; the FM outputs take only the FM band, read as the FM reader
// reads it; each field takes the characters its reader reads.
#include <QWidget>
#include <algorithm>
#include <functional>
#include <initializer_list>
#include <optional>

#include "TwinConverterTestSupport.h"
#include "cards/receivers/Karte_DVB_PAL_Twin_Sheet.h"
#include "cards/receivers/SingleDvbReceivers.h"
#include "cards/receivers/TentrixEditor.h"
#include "harness/TypeText.h"

namespace {

using receiverstest::TwinConverterTest;
using TwinPal = Karte_DVB_PAL_Twin_Sheet;

const QString kBand = QStringLiteral("\n\nGültige Eingaben: 87,50 bis 108,00 MHz");

class FrequencyEntryTest : public TwinConverterTest {
public:
    // Opens the editor of slot 0, planned and installed as type, and hands
    // fn the window that holds the field.
    template <class E>
    void OnField(int type, std::function<ui::Window&(E&)> window, std::function<void(E&, ui::Window&)> fn) {
        const std::initializer_list<int> twins = receiverstest::kTwinPalTypes;
        if (std::find(twins.begin(), twins.end(), type) != twins.end())
            PrepareTwin(0, type);
        else
            Prepare(0, type);
        NextRun<E>([window, fn](E& e) { fn(e, window(e)); });
        Details(0);
    }
};

TEST_F(FrequencyEntryTest, RefusedOutputFrequencyKeepsItsPageAndProgramsNothing) {
    CardRecord& c = PrepareTwin(0, 212);
    c.SetBcd(CardRecord::kOutputFrequency, BcdWord{0x4712});
    NextRun<TwinPal>([&](TwinPal& e) {
        ui::Window& a = e.pageA;
        ASSERT_TRUE(a.Item(IDC_TW_OUTPUT_FREQUENCY)->IsEnabled());
        test::TypeText(a, IDC_TW_OUTPUT_FREQUENCY, QStringLiteral("1000,5"));
        EXPECT_EQ(a.GetItemText(IDC_TW_OUTPUT_FREQUENCY), "1000,");   // five characters
        e.Sheet().SetActivePage(1);
        headEnd.requests.clear();
        desktop.ExpectMessageBox(QStringLiteral("Die eingegebene Ausgangsfrequenz ist ungültig!\n\nGültige Eingaben: 0,0 bis 999,9 MHz"),
                                 QStringLiteral("Fehleingabe Kanal A!"), ui::MB_OK);
        e.Program();
        EXPECT_TRUE(e.IsModalRunning());
        EXPECT_TRUE(headEnd.requests.empty());
        EXPECT_EQ(e.Sheet().GetActivePage(), &e.pageA);
        EXPECT_EQ(a.GetItemText(IDC_TW_OUTPUT_FREQUENCY), "1000,");
        QWidget* field = a.Item(IDC_TW_OUTPUT_FREQUENCY)->Widget();
        EXPECT_EQ(field->window()->focusWidget(), field);
        desktop.ExpectMessageBox(QStringLiteral("Gültige Eingaben: 0,0 bis 999,9 MHz"));
        e.OnOK();
        EXPECT_TRUE(e.IsModalRunning());
        EXPECT_EQ(c.Bcd(CardRecord::kOutputFrequency).value, 0x4712);

        // The number typed is the number stored, its tenth kept.
        test::TypeText(a, IDC_TW_OUTPUT_FREQUENCY, QStringLiteral("0855"));
        e.OnOK();
        EXPECT_FALSE(e.IsModalRunning());
    });
    Details(0);
    EXPECT_EQ(c.Bcd(CardRecord::kOutputFrequency).value, 0x8550);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// The FM outputs of the Tentrix editor, of the twin DVB-to-PAL card's FM
// types and of the single radio receiver: a frequency outside the band is
// refused before anything is stored, and programming sends nothing.
TEST_F(FrequencyEntryTest, FmOutputsTakeOnlyTheFmBand) {
    struct Output {
        int type;
        const char* heading;
        std::function<void(FrequencyEntryTest&, const std::function<void(cards::CardEditor&, ui::Window&, int)>&)> open;
    };
    auto tentrix = [](FrequencyEntryTest& t, const auto& fn) {
        t.OnField<Karte_Tentrix_Sheet>(
            130, [](Karte_Tentrix_Sheet& e) -> ui::Window& { return e.outputPage; },
            [&fn](Karte_Tentrix_Sheet& e, ui::Window& w) { fn(e, w, kTentrixRows[0].frequency); });
    };
    auto twinPal = [](FrequencyEntryTest& t, const auto& fn) {
        t.OnField<TwinPal>(219, [](TwinPal& e) -> ui::Window& { return e.pageA; },
                           [&fn](TwinPal& e, ui::Window& w) { fn(e, w, IDC_TW_OUTPUT_FREQUENCY); });
    };
    auto radio = [](FrequencyEntryTest& t, const auto& fn) {
        t.OnField<Karte_QPSK_PAL>(102, [](Karte_QPSK_PAL& e) -> ui::Window& { return e; },
                                  [&fn](Karte_QPSK_PAL& e, ui::Window& w) { fn(e, w, IDC_RX_OUTPUT_FREQUENCY); });
    };
    const Output outputs[] = {
        {130, "Die Frequenz von Programm 1 ist ungültig!", tentrix},
        {219, "Die Ausgangsfrequenz von Kanal A ist ungültig!", twinPal},
        {102, "Die eingegebene Ausgangsfrequenz ist ungültig!", radio},
    };
    const struct {
        const char* text;
        std::optional<uint16_t> word;   // none: refused
    } cases[] = {{"200", std::nullopt}, {"110,5", std::nullopt}, {"87,4", std::nullopt},
                 {"087,5", 0x8750},     {"0088", 0x8800},        {"104,5", 0x0450}, {"108", 0x0800}};
    for (const Output& o : outputs) {
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << o.type << " " << k.text);
            o.open(*this, [&](cards::CardEditor& e, ui::Window& w, int id) {
                Card(0, 0).SetBcd(CardRecord::kOutputFrequency, BcdWord{0x9000});
                w.EnableItem(id, true);
                test::TypeText(w, id, QString::fromLatin1(k.text));
                if (!k.word) {
                    headEnd.requests.clear();
                    desktop.ExpectMessageBox(QString::fromUtf8(o.heading) + kBand, QStringLiteral("Fehleingabe!"), ui::MB_OK);
                    e.Program();
                    EXPECT_TRUE(headEnd.requests.empty());
                    EXPECT_TRUE(e.IsModalRunning());
                    EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kOutputFrequency).value, 0x9000);
                    return;
                }
                e.OnOK();
                EXPECT_FALSE(e.IsModalRunning());
                EXPECT_EQ(Card(0, 0).Bcd(CardRecord::kOutputFrequency).value, *k.word);
            });
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
        }
    }
}

// An output field takes five characters in the TV form ("855,2") and six in
// the FM form ("104,50").
TEST_F(FrequencyEntryTest, OutputFieldsTakeWhatTheirReaderReads) {
    auto typed = [this](int type, const auto& field, const char* text) {
        QString kept;
        field(*this, type, [&](ui::Window& w, int id) {
            w.EnableItem(id, true);
            test::TypeText(w, id, QString::fromLatin1(text));
            kept = w.GetItemText(id);
        });
        return kept;
    };
    auto twinPal = [](FrequencyEntryTest& t, int type, const auto& fn) {
        t.OnField<TwinPal>(type, [](TwinPal& e) -> ui::Window& { return e.pageB; },
                           [&fn](TwinPal&, ui::Window& w) { fn(w, IDC_TW_OUTPUT_FREQUENCY); });
    };
    auto single = [](FrequencyEntryTest& t, int type, const auto& fn) {
        t.OnField<Karte_QPSK_PAL>(type, [](Karte_QPSK_PAL& e) -> ui::Window& { return e; },
                                  [&fn](Karte_QPSK_PAL&, ui::Window& w) { fn(w, IDC_RX_OUTPUT_FREQUENCY); });
    };
    EXPECT_EQ(typed(211, twinPal, "855,25"), "855,2");
    EXPECT_EQ(typed(219, twinPal, "104,505"), "104,50");
    EXPECT_EQ(typed(104, single, "855,255"), "855,2");
    EXPECT_EQ(typed(102, single, "104,505"), "104,50");
}

// A key a rate or frequency field does not take is no longer dropped without
// a word: the field shows what it takes at the first such key, and the keys
// taken stay.
TEST_F(FrequencyEntryTest, AKeyNotTakenShowsTheFieldsHint) {
    const struct {
        int type;
        int id;
        const char* typed;
        const char* refused;   // 'x' under each key refused with the hint
        const char* kept;
        const char* hint;
    } cases[] = {
        {213, IDC_TW_CABLE_RATE, "6,9", ".x.", "69", "Nur Ziffern, höchstens 4 Zeichen"},
        {213, IDC_TW_SAT_RATE, "7.38", ".x..", "738", "Nur Ziffern und ein Komma, höchstens 6 Zeichen"},
        {211, IDC_TW_OUTPUT_FREQUENCY, "0858,25", ".....xx", "0858,",
         "Nur Ziffern und ein Komma oder ein Punkt, höchstens 5 Zeichen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        OnField<TwinPal>(c.type, [](TwinPal& e) -> ui::Window& { return e.pageB; }, [&](TwinPal&, ui::Window& w) {
            w.EnableItem(c.id, true);
            EXPECT_EQ(test::TypeNotingHints(desktop, w, c.id, QString::fromLatin1(c.typed)), QString::fromLatin1(c.refused));
            EXPECT_EQ(w.GetItemText(c.id), QString::fromLatin1(c.kept));
            ASSERT_FALSE(desktop.Hints().empty());
            EXPECT_EQ(desktop.Hints().back().field, w.Item(c.id)->Widget());
            EXPECT_EQ(desktop.Hints().back().text, QString::fromUtf8(c.hint));
        });
    }
}

}  // namespace
