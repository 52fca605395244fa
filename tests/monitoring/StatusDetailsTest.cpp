// The texts of the detail dialogs, from what the last poll stored.
#include <functional>

#include "MonitoringTestSupport.h"
#include "monitoring/MonitoringIds.h"
#include "monitoring/StatusDetails.h"

namespace monitoringtest {
namespace {

using U = UnitStatusRecord;

class Details : public StoreTest {};

TEST_F(Details, SupplyLinesByDeviceType) {
    SetDevice(0, kDeviceOneSlot);
    st.SetU8(U::kUnitStatusFlags, 0x08);
    SupplyLines l = UnitSupplyLines(0);
    EXPECT_EQ(l.firstCaption, QString::fromUtf8("Lüfter:"));
    EXPECT_FALSE(l.secondShown);
    EXPECT_EQ(l.first, (LabelState{StatusLook::Error, "Fehler!"}));

    SetDevice(0, kDevice16Input);
    st.SetU8(U::kUnitStatusFlags, 0x02);
    l = UnitSupplyLines(0);
    EXPECT_EQ(l.first, (LabelState{StatusLook::Ok, "OK!"}));
    EXPECT_EQ(l.second, LabelState{});   // no second supply fitted
    g_units[0].header.SetU8(UnitHeader::kUnitFlags, 0x80);
    EXPECT_EQ(UnitSupplyLines(0).second, (LabelState{StatusLook::Error, "Fehler!"}));

    for (int type : {kDeviceEightSlot, kDeviceFiveSlot, kDeviceTwoSlotTwin}) {
        SetDevice(0, type);
        l = UnitSupplyLines(0);
        EXPECT_EQ(l.first, (LabelState{StatusLook::NotApplicable, "keine Info"})) << type;
        EXPECT_EQ(l.second, (LabelState{StatusLook::NotApplicable, "keine Info"})) << type;
    }
}

TEST_F(Details, CardRowsByDeviceType) {
    const std::pair<int, int> shown[] = {{kDeviceOneSlot, 1}, {kDeviceTwoSlotTwin, 2}, {kDeviceFiveSlot, 5},
                                         {kDeviceEightSlot, 8}, {kDevice16Input, 8}};
    for (auto [type, rows] : shown)
        for (int slot = 0; slot < 8; ++slot) EXPECT_EQ(CardRowShown(type, slot), slot < rows) << type << "/" << slot;
}

struct ChannelCase {
    const char* name;
    int type;
    std::function<void(U&, CardRecord&)> setup;
    LabelState a, b;
};

TEST_F(Details, ChannelTexts) {
    const LabelState ok{StatusLook::Ok, "OK!"};
    const auto err = [](const char* t) { return LabelState{StatusLook::Error, QString::fromUtf8(t)}; };
    const ChannelCase cases[] = {
        {"empty slot", 0, [](U&, CardRecord&) {}, {}, {}},
        {"all clear, two channels", 120, [](U&, CardRecord&) {}, ok, ok},
        {"single channel leaves B empty", 100, [](U&, CardRecord&) {}, ok, {}},
        // A failed card switched off for its spare: the fault the poll kept is shown, as the unit's row counts it.
        {"a card switched off shows its fault", 120,
         [](U& s, CardRecord& c) {
             c.SetU8(CardRecord::kFlags, 0x10);
             c.SetU8(CardRecord::kFlagsB, 0x10);
             s.SetU8(StatusAt(U::kInputStatus, 0, 0), 0x80);
             s.SetU8(StatusAt(U::kInputStatus, 0, 1), 0x02);
         },
         err("Hardwarefehler! - (E80)"), err("Kein Eingangssignal! - (E02)")},
        {"channel A off without a fault shows OK", 120,
         [](U&, CardRecord& c) { c.SetU8(CardRecord::kFlags, 0x10); }, ok, ok},
        {"decoded status byte", 120, [](U& s, CardRecord&) { s.SetU8(StatusAt(U::kInputStatus, 0, 1), 0x02); }, ok,
         err("Kein Eingangssignal! - (E02)")},
        {"pairs of the four-input family", 150,
         [](U& s, CardRecord&) {
             s.SetU8(StatusAt(U::kInputStatus, 0, 1), 0x02);
             s.SetU8(StatusAt(U::kErrorsB, 0, 0), 0x10);
             SetOutputWord(0, 0, 3);
             s.SetU8(StatusAt(U::kErrorsA, 0, 3), 0x01);
         },
         err("A1 = (E01)  -  A2 = (E02)"), err("B1 = (E00)  -  B2 = (E80)")},
        {"type 151 names A3 and A4", 151,
         [](U& s, CardRecord&) {
             SetOutputWord(0, 0, 2);
             s.SetU8(StatusAt(U::kInputStatus, 0, 2), 0x02);
         },
         ok, err("A3 = (E02)  -  A4 = (E00)")},
        {"router input C fault without status byte", 248,
         [](U& s, CardRecord&) {
             s.SetU32(ValidAt(0, 2), 1);
             s.SetU8(StatusAt(U::kErrorsB, 0, 2), 0x04);
         },
         err("Kanal C: ASI-Fehler!"), ok},
        {"router input D via stream byte 0x54", 248,
         [](U& s, CardRecord&) {
             s.SetU32(ValidAt(0, 3), 1);
             SetInputWord(0, 0, 3);
             s.SetU8(StatusAt(U::kLockState, 0, 3), 0x80);
         },
         ok, err("Kanal D: ASI-Fehler!")},
        {"router uses channel A's switch for both", 248,
         [](U& s, CardRecord& c) {
             c.SetU8(CardRecord::kFlags, 0x10);
             s.SetU8(StatusAt(U::kInputStatus, 0, 1), 0x02);
         },
         ok, ok},
        {"193 with only A2 in error", 193, [](U& s, CardRecord&) { s.SetU8(StatusAt(U::kInputStatus, 0, 1), 0x02); },
         err("Kanal C: ASI-Fehler!"), ok},
    };
    for (const ChannelCase& c : cases) {
        ResetMonitoringState();
        SetDevice(0, kDeviceEightSlot);
        c.setup(st, Plan(0, 0, c.type));
        const ChannelStates got = CardChannelStates(0, 0);
        EXPECT_EQ(got.a, c.a) << c.name << ": " << got.a.text.toStdString();
        EXPECT_EQ(got.b, c.b) << c.name << ": " << got.b.text.toStdString();
    }
}

TEST_F(Details, DecodingLeavesTheCurrentCardOnTheLastSlot) {
    Plan(1, 4, 120);
    CardChannelStates(1, 4);
    EXPECT_EQ(g_currentUnit, 1);
    EXPECT_EQ(g_currentSlot, 4);
}

TEST_F(Details, FieldLabelsFollowTheConfigurationByte) {
    struct Case {
        uint8_t config, status;
        LabelState powerA, powerB, remote1, remote2;
    };
    const LabelState ok{StatusLook::Ok, "OK!"}, bad{StatusLook::Error, "Fehler!"}, none{};
    const Case cases[] = {
        {0x00, 0x0F, none, none, bad, none},
        {0x10, 0x01, bad, none, ok, none},
        {0x20, 0x02, ok, bad, ok, none},
        {0x04, 0x08, none, none, ok, bad},
    };
    for (const Case& c : cases) {
        g_satIfFields[2].SetU8(SatIfFieldRecord::kConfig, c.config);
        g_satIfStatus[2] = c.status;
        const FieldLabels l = FieldStatusLabels(2);
        EXPECT_EQ(l.powerA, c.powerA) << int(c.config);
        EXPECT_EQ(l.powerB, c.powerB) << int(c.config);
        EXPECT_EQ(l.remote1, c.remote1) << int(c.config);
        EXPECT_EQ(l.remote2, c.remote2) << int(c.config);
    }
}

}  // namespace
}  // namespace monitoringtest
