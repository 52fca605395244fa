// A card's type changes by three paths: the type chosen in the planning
// window's row, "Kartentypen lesen", and the adoption of the installed type
// an editor finds. Each must decide alike, value by value: what both types
// read in one meaning stays as it was, what the new type reads otherwise or
// does not offer becomes what a new card of it holds, and the new type's
// editor takes it with OK and nothing typed. What programming sends right
// after the change is what the new type's editor shows: the unit programmed
// then and again after OK with nothing typed sends the same bytes.
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "cards/common/CardEditorFrame.h"
#include "cards/common/CardStatus.h"
#include "cards/receivers/Karte_DVB_PAL_Twin_Sheet.h"
#include "cards/receivers/Karte_D_Dlg.h"
#include "cards/receivers/ReceiverEditors.h"
#include "cards/routers/RouterEditors.h"
#include "cards/tsproc/TsProcEditors.h"
#include "model/CardTypeTable.h"
#include "model/typerules/RecordParts.h"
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
    std::vector<Value> kept;          // planted on the old type, and still there after the change
    std::vector<Value> renewed = {};  // planted on the old type, and what a new card of the new type holds after it
};

constexpr size_t kMode = CardRecord::kAudioMode, kLevel = CardRecord::kAudioOptions;
constexpr size_t kModeB = CardRecord::kAudioModeB, kLevelB = CardRecord::kAudioOptionsB;
constexpr size_t kInput = CardRecord::kInputFrequency, kOutput = CardRecord::kOutputFrequency;
constexpr size_t kFlags = CardRecord::kFlags, kRate = CardRecord::kOutputSymbolRate;
const size_t kFlags3 = CardStreamRecord::OutputFlags(2), kFlags4 = CardStreamRecord::OutputFlags(3);
constexpr size_t kTuner = CardStreamRecord::kTunerA, kTunerB = CardStreamRecord::kTunerB;
constexpr uint8_t kMultiStandardTuner = 5;
const size_t kDeviation = cardtypes::parts::stream::TcDeviation(0, 0);
const size_t kOsdSpeed = cardtypes::parts::stream::TcOsdSpeed(0);

std::vector<Value> operator+(std::vector<Value> a, const std::vector<Value>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A SAT IF of 1250 MHz, an output at 450,0 MHz (BCD words, the low pair first).
const std::vector<Value> kSatIf1250 = {{kInput, 0x50}, {kInput + 1, 0x12}};
const std::vector<Value> kOutput450 = {{kOutput, 0x00}, {kOutput + 1, 0x45}};
// Outputs A and B at 450,0 and 458,0 MHz, B 8 MHz above A as the planning window keeps it.
const std::vector<Value> kOutputs450And458 = kOutput450 + std::vector<Value>{{CardRecord::kOutputFrequencyB, 0x80},
                                                                             {CardRecord::kOutputFrequencyB + 1, 0x45}};

// The multi-standard tuner on both inputs, as the hardware page sets it.
const std::vector<Value> kMultiStandard = {{kTuner, kMultiStandardTuner, true}, {kTunerB, kMultiStandardTuner, true}};

// "Mono" and the lowest level on every type here; 10 on the single PAL types is - 10 dB.
const Case kReceiverCases[] = {
    {105, 106, {{kMode, 0}, {kLevel, 10}}},
    {106, 105, {{kMode, 0}, {kLevel, 10}}},
    {107, 105, {{kMode, 0}, {kLevel, 10}}},
    {108, 106, {{kMode, 0}, {kLevel, 10}}},
    {226, 215, {{kMode, 0}, {kLevel, 0}, {kModeB, 0}, {kLevelB, 0}}},
    {226, 213, {{kMode, 0}, {kLevel, 0}, {kModeB, 0}, {kLevelB, 0}}},
    {215, 226, {{kMode, 0}, {kLevel, 0}, {kModeB, 0}, {kLevelB, 0}}},
    // An FM output's 0 dB (half-dB steps from - 9,0 dB) is no TV output's level.
    {219, 230, kSatIf1250, {{kLevel, 18}}},
};

const Case kStreamCases[] = {
    // Outputs 3 and 4 switched off stay off.
    {149, 150, {{kFlags3, 0, true}, {kFlags4, 0, true}}},
    {150, 149, {{kFlags3, 0, true}, {kFlags4, 0, true}}},
    // A tuner's 330,0 MHz is no SAT IF; the outputs are read alike.
    {154, 152, kOutputs450And458, {{kInput, 0x00}, {kInput + 1, 0x33}}},
    // 9,000 MS/s on an output the new type names on OK.
    {149, 154, kOutputs450And458, {{kRate + 1, 0x90}}},
    // Channel filter on ("Ja"), on a type without one.
    {155, 154, kOutputs450And458, {{kFlags, 0x00}}},
    {156, 155, kOutputs450And458 + std::vector<Value>{{kFlags, 0x00}}},
    // The transmodulators: a deviation of + 6 dB (206's list ends at + 3 dB),
    // an OSD speed both offer, no filter where there is none to switch off.
    {198, 206, {}, {{kDeviation, 26, true}}},
    {206, 198, {{kDeviation, 23, true}}},
    {198, 202, {{kOsdSpeed, 9, true}}},
    {199, 198, {}, {{kFlags, 0x40}}},
    // The service filters on the multi-standard tuner, which names their
    // outputs on OK; channel filter on, where 249 has none.
    {249, 250, kMultiStandard},
    {250, 249, kMultiStandard, {{kFlags, 0x00}}},
    {251, 252, kMultiStandard},
    {196, 250, kMultiStandard},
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
        RegisterRouterEditors();
        RegisterTsProcEditors();
        unit.version = {0x20, 0x20};
        g_allCardTypesAllowed = 1;
        for (CardTypeRow& row : g_cardTypeTable) row.enabled = 1;
        desktop.AllowMessageBox(QStringLiteral("Bitte starten Sie die Kanalsuche"), ui::IDOK);
        // The read of the card types stops at the first empty slot after slot 1.
        desktop.AllowMessageBox(QStringLiteral("Die Einsteckkarte ist nicht ansprechbar!"), ui::IDNO);
    }
    ~TypeChangePaths() override { g_rereadCard = 0; }

    // A new card of the type in slot 1, as an empty row gives it and its
    // editor stores it with OK, with the values planted (type 0: the empty row).
    void PlanNew(int type, const std::vector<Value>& values) {
        dlg.DestroyWindow();
        Card(0, 0).Clear();
        CardStream(0, 0).Clear();
        planning::StartCardAsType(0, 0, type);
        CardRecord& c = Card(0, 0);
        c.SetU8(CardRecord::kCardType, static_cast<uint8_t>(type));
        c.SetAnsi(CardRecord::kOutputChannel, "frei");
        unit.cards[0] = sim::SimCard();
        cards.Insert(unit, 0, type);
        Open();
        if (type != 0) OkWithNothingTyped(type);   // an empty row has no editor
        for (const Value& v : values) (v.stream ? CardStream(0, 0).At(v.at)[0] : c.At(v.at)[0]) = v.value;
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
            // The editor closes for the adoption; the window takes the card anew.
            dlg.RefreshUnitView();
            Deliver();
            return;
        }
    }

    // Opens the card's editor through the window and presses OK with nothing typed.
    static int EditorResource(int type) {
        g_currentUnit = 0;
        g_currentSlot = 0;
        return planning::CreateCardEditor(*planning::CardEditorClassOf(type))->ResourceId();
    }

    void OkWithNothingTyped(int type) {
        bool closed = false;
        desktop.OnModal<cards::CardEditor>(EditorResource(type), [&closed](cards::CardEditor& e) {
            e.OnOK();
            closed = !e.IsModalRunning();
            if (e.IsModalRunning()) e.EndDialog(ui::IDCANCEL);
        });
        dlg.OpenCardEditor(1);
        Deliver();
        EXPECT_TRUE(closed) << "OK with nothing typed is refused";
    }

    // What a new card of the type holds at the value's byte.
    static uint8_t NewCardByte(int type, const Value& v) {
        constexpr int kSpare = 7;
        Card(0, kSpare).Clear();
        CardStream(0, kSpare).Clear();
        planning::StartCardAsType(0, kSpare, type);
        const uint8_t b = v.stream ? CardStream(0, kSpare).U8(v.at) : Card(0, kSpare).U8(v.at);
        Card(0, kSpare).Clear();
        CardStream(0, kSpare).Clear();
        return b;
    }

    // The card writes to slot 1 as the head end received them when the
    // unit is programmed, into a card of the type that has taken nothing yet.
    std::vector<sim::Bytes> Programmed(int type) {
        unit.cards[0] = sim::SimCard();
        if (sim::IsXmlCard(type))
            cards.xml->State(1, 0) = {};
        else
            cards.Family(type).State(unit.cards[0]) = {};
        cards.Insert(unit, 0, type);
        headEnd.requests.clear();
        dlg.OnProgramUnit();
        Deliver();
        std::vector<sim::Bytes> sent;
        for (const sim::Bytes& f : headEnd.requests)
            if (f.size() > 6 && f[6] == 1 && (f[4] == 0x03 || f[4] == 0x04 || f[4] == 0x05 || f[4] == 0xE7)) sent.push_back(f);
        return sent;
    }

    // Programs the unit right after the change, then opens the new type's
    // editor on the record the change left, presses OK with nothing typed
    // and programs again: both must send the same bytes, for what the
    // editor shows is what it stores; what both types read alike is still
    // there after that OK.
    void SentIsShown(int type, const std::vector<Value>& kept) {
        const CardRecord changed = Card(0, 0);
        const std::vector<uint8_t> changedStream(CardStream(0, 0).At(0), CardStream(0, 0).At(0) + sizeof(CardStreamRecord));
        const std::vector<sim::Bytes> before = Programmed(type);
        EXPECT_FALSE(before.empty()) << "nothing is programmed";
        Card(0, 0) = changed;
        std::memcpy(CardStream(0, 0).At(0), changedStream.data(), changedStream.size());
        OkWithNothingTyped(type);
        for (const Value& v : kept)
            EXPECT_EQ(v.stream ? CardStream(0, 0).U8(v.at) : Card(0, 0).U8(v.at), v.value)
                << "byte " << v.at << (v.stream ? " of the stream record" : "") << " is not kept by OK";
        const std::vector<sim::Bytes> after = Programmed(type);
        EXPECT_EQ(before.size(), after.size()) << "frames programmed";
        for (size_t i = 0; i < std::min(before.size(), after.size()); ++i) {
            if (before[i] == after[i]) continue;
            size_t at = 0;
            while (at < std::min(before[i].size(), after[i].size()) && before[i][at] == after[i][at]) ++at;
            ADD_FAILURE() << "frame " << i << " (command 0x" << std::hex << int(before[i][4]) << ", sub-command 0x"
                          << int(before[i].size() > 7 ? before[i][7] : 0) << std::dec << ") differs from byte " << at
                          << ": right after the change " << Hex(before[i]) << ", after OK " << Hex(after[i]);
            return;
        }
    }
    static std::string Hex(const sim::Bytes& b) {
        std::string out;
        for (uint8_t x : b) out += "0123456789ABCDEF"[x >> 4], out += "0123456789ABCDEF"[x & 15], out += ' ';
        return out;
    }

    void EveryPath(std::span<const Case> cases);

    sim::UnitCards cards = sim::InstallUnitCards(headEnd);
    std::shared_ptr<sim::DvbReceiverCard> twins = sim::DvbReceiverCard::Install(headEnd, {213, 215, 226});
};

void TypeChangePaths::EveryPath(std::span<const Case> cases) {
    for (Path path : {Path::Window, Path::ReadTypes, Path::Adoption})
        for (const Case& c : cases) {
            if (path == Path::Window && !InTypeList(c.to)) continue;   // 149 is not offered in a row
            SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " by " << Name(path));
            PlanNew(c.from, c.kept + c.renewed);
            Change(path, c.to);
            ASSERT_EQ(Card(0, 0).U8(CardRecord::kCardType), c.to);
            auto now = [](const Value& v) { return v.stream ? CardStream(0, 0).U8(v.at) : Card(0, 0).U8(v.at); };
            for (const Value& v : c.kept)
                EXPECT_EQ(now(v), v.value) << "byte " << v.at << (v.stream ? " of the stream record" : "") << " is not kept";
            for (const Value& v : c.renewed)
                EXPECT_EQ(now(v), NewCardByte(c.to, v)) << "byte " << v.at << (v.stream ? " of the stream record" : "")
                                                        << " is not a new card's";
            // An adopted type's editor opens again at once on what it reads
            // from the card: nothing is programmed before it shows the card.
            if (path == Path::Adoption)
                OkWithNothingTyped(c.to);
            else
                SentIsShown(c.to, c.kept);
        }
}

// A new card, its type chosen in an empty row and its channels named there,
// is taken by OK with nothing typed: the new card holds every value its
// editor checks. The one-output QAM cards' output symbol rate, and the cable
// FM card's tuner rates, which its editor gives only to a tuner without a
// name, were 0 and refused.
TEST_F(TypeChangePaths, ANewCardNamedInItsRowIsTakenWithNothingTyped) {
    for (const int type : {96, 97, 103, 132}) {
        SCOPED_TRACE(type);
        PlanNew(0, {});
        Change(Path::Window, type);
        ASSERT_EQ(Card(0, 0).U8(CardRecord::kCardType), type);
        Card(0, 0).SetText(CardRecord::kName, QStringLiteral("Programm A"));
        Card(0, 0).SetText(CardRecord::kNameB, QStringLiteral("Programm B"));
        dlg.RefreshUnitView();
        ASSERT_EQ(Card(0, 0).Text(CardRecord::kName), "Programm A");
        OkWithNothingTyped(type);
    }
}

TEST_F(TypeChangePaths, WhatBothTypesReadAlikeStaysOnEveryPath) { EveryPath(kReceiverCases); }

TEST_F(TypeChangePaths, WhatBothStreamCardTypesReadAlikeStaysOnEveryPath) { EveryPath(kStreamCases); }

}  // namespace
