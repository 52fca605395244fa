// A card's type changes by three paths: the type chosen in the planning
// window's row, "Kartentypen lesen", and the adoption of the installed type
// an editor finds. Each must decide alike, value by value: what both types
// read in one meaning stays as it was, and the new type's editor takes it
// with OK and nothing typed.
#include <QString>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "cards/common/CardEditorFrame.h"
#include "cards/common/CardStatus.h"
#include "cards/receivers/Karte_DVB_PAL_Twin_Sheet.h"
#include "cards/receivers/Karte_D_Dlg.h"
#include "cards/receivers/ReceiverEditors.h"
#include "cards/receivers/TentrixEditor.h"
#include "model/CardTypeTable.h"
#include "planning/CardEditorDispatch.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "sim/DvbReceiverCard.h"
#include "sim/UnitReadProgramCards.h"

namespace {

enum class Path { Window, ReadTypes, Adoption };
const char* Name(Path p) { return p == Path::Window ? "window" : p == Path::ReadTypes ? "Kartentypen lesen" : "adoption"; }

// A value at a byte of the card record or, where `stream`, of the stream record.
struct Value {
    size_t at;
    uint8_t value;
    bool stream = false;
};

struct Case {
    int from, to;
    std::vector<Value> kept;   // planted on the old type, and still there after the change
};

constexpr size_t kMode = CardRecord::kAudioMode, kLevel = CardRecord::kAudioOptions;
constexpr size_t kModeB = CardRecord::kAudioModeB, kLevelB = CardRecord::kAudioOptionsB;
const size_t kFlags3 = CardStreamRecord::OutputFlags(2), kFlags4 = CardStreamRecord::OutputFlags(3);

// "Mono" and the lowest level on every type here; 10 on the single PAL types is - 10 dB.
const Case kCases[] = {
    {105, 106, {{kMode, 0}, {kLevel, 10}}},
    {106, 105, {{kMode, 0}, {kLevel, 10}}},
    {107, 105, {{kMode, 0}, {kLevel, 10}}},
    {108, 106, {{kMode, 0}, {kLevel, 10}}},
    {226, 215, {{kMode, 0}, {kLevel, 0}, {kModeB, 0}, {kLevelB, 0}}},
    {226, 213, {{kMode, 0}, {kLevel, 0}, {kModeB, 0}, {kLevelB, 0}}},
    {215, 226, {{kMode, 0}, {kLevel, 0}, {kModeB, 0}, {kLevelB, 0}}},
    // Outputs 3 and 4 switched off stay off.
    {149, 150, {{kFlags3, 0, true}, {kFlags4, 0, true}}},
    {150, 149, {{kFlags3, 0, true}, {kFlags4, 0, true}}},
};

bool InTypeList(int type) {
    for (const CardTypeRow& row : g_cardTypeTable)
        if (row.code == type) return true;
    return false;
}

class TypeChangePaths : public planningtest::HeadEndTest {
protected:
    TypeChangePaths() {
        RegisterReceiverEditors();
        g_allCardTypesAllowed = 1;
        for (CardTypeRow& row : g_cardTypeTable) row.enabled = 1;
        desktop.AllowMessageBox(QStringLiteral("Bitte starten Sie die Kanalsuche"), ui::IDOK);
        // The read of the card types stops at the first empty slot after slot 1.
        desktop.AllowMessageBox(QStringLiteral("Die Einsteckkarte ist nicht ansprechbar!"), ui::IDNO);
    }
    ~TypeChangePaths() override { g_rereadCard = 0; }

    // A new card of the type in slot 1, as an empty row gives it, with the values planted.
    void PlanNew(int type, const std::vector<Value>& values) {
        dlg.DestroyWindow();
        Card(0, 0).Clear();
        CardStream(0, 0).Clear();
        planning::StartCardAsType(0, 0, type);
        CardRecord& c = Card(0, 0);
        c.SetU8(CardRecord::kCardType, static_cast<uint8_t>(type));
        c.SetAnsi(CardRecord::kOutputChannel, "frei");
        for (const Value& v : values) (v.stream ? CardStream(0, 0).At(v.at)[0] : c.At(v.at)[0]) = v.value;
        unit.cards[0] = sim::SimCard();
        cards.Insert(unit, 0, type);
        Open();
    }

    void Change(Path path, int to) {
        switch (path) {
        case Path::Window: {
            ui::ComboBox& combo = dlg.TypeCombo(0);
            for (int i = 0; i < combo.GetCount(); ++i) {
                const intptr_t row = combo.GetItemData(i);
                if (row >= 0 && row < kCardTypeRowCount && g_cardTypeTable[row].code == to) {
                    combo.SelectByUser(i);
                    return;
                }
            }
            ADD_FAILURE() << to << " is not offered";
            return;
        }
        case Path::ReadTypes:
            unit.cards[0] = sim::SimCard();
            cards.Insert(unit, 0, to);
            dlg.OnReadCardTypes();
            Deliver();
            return;
        case Path::Adoption:
            g_currentUnit = 0;
            g_currentSlot = 0;
            g_hardwareInfo[0].SetU8(HardwareInfo::CardEntry(0), static_cast<uint8_t>(to));
            desktop.ExpectMessageBox(QStringLiteral("dem installierten Kartentyp!"), ui::IDYES);
            EXPECT_EQ(AskAdoptInstalledCardType(&dlg), 1);
            g_rereadCard = 0;
            return;
        }
    }

    // Opens the card's editor through the window and presses OK with nothing typed.
    void OkWithNothingTyped(int resource) {
        bool closed = false;
        desktop.OnModal<cards::CardEditor>(resource, [&closed](cards::CardEditor& e) {
            e.OnOK();
            closed = !e.IsModalRunning();
            if (e.IsModalRunning()) e.EndDialog(ui::IDCANCEL);
        });
        dlg.OpenCardEditor(1);
        Deliver();
        EXPECT_TRUE(closed) << "OK with nothing typed is refused";
    }

    sim::UnitCards cards = sim::InstallUnitCards(headEnd);
    std::shared_ptr<sim::DvbReceiverCard> twins = sim::DvbReceiverCard::Install(headEnd, {213, 215, 226});
};

TEST_F(TypeChangePaths, WhatBothTypesReadAlikeStaysOnEveryPath) {
    for (Path path : {Path::Window, Path::ReadTypes, Path::Adoption})
        for (const Case& c : kCases) {
            if (path == Path::Window && !InTypeList(c.to)) continue;   // 149 is not offered in a row
            SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " by " << Name(path));
            PlanNew(c.from, c.kept);
            Change(path, c.to);
            ASSERT_EQ(Card(0, 0).U8(CardRecord::kCardType), c.to);
            const bool twinPal = c.to == 213 || c.to == 215 || c.to == 226;
            if (twinPal) OkWithNothingTyped(IDD_KARTE_DVB_PAL_TWIN);
            for (const Value& v : c.kept) {
                const uint8_t now = v.stream ? CardStream(0, 0).U8(v.at) : Card(0, 0).U8(v.at);
                EXPECT_EQ(now, v.value) << "byte " << v.at << (v.stream ? " of the stream record" : "");
            }
        }
}

// A new card, its type chosen in an empty row and its channels named there,
// is taken by OK with nothing typed: the new card holds every value its
// editor checks. The one-output QAM cards' output symbol rate, and the cable
// FM card's tuner rates, which its editor gives only to a tuner without a
// name, were 0 and refused.
TEST_F(TypeChangePaths, ANewCardNamedInItsRowIsTakenWithNothingTyped) {
    const std::pair<int, int> cases[] = {{96, Karte_D_Dlg::kResource},
                                         {97, Karte_D_Dlg::kResource},
                                         {103, Karte_D_Dlg::kResource},
                                         {132, Karte_Tentrix_Sheet::kResource}};
    for (const auto& [type, resource] : cases) {
        SCOPED_TRACE(type);
        PlanNew(0, {});
        Change(Path::Window, type);
        ASSERT_EQ(Card(0, 0).U8(CardRecord::kCardType), type);
        Card(0, 0).SetText(CardRecord::kName, QStringLiteral("Programm A"));
        Card(0, 0).SetText(CardRecord::kNameB, QStringLiteral("Programm B"));
        dlg.RefreshUnitView();
        ASSERT_EQ(Card(0, 0).Text(CardRecord::kName), "Programm A");
        OkWithNothingTyped(resource);
    }
}

}  // namespace
