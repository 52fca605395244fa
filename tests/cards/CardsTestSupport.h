#pragma once
// A fresh project with the current card at unit 0, slot 0, a scripted
// desktop and a small host dialog with one editable combo box, as the
// conversions and lists of the card editors need them; and a desktop that
// runs a test's code inside the next box.
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>

#include "harness/ScriptedDesktop.h"
#include "planning/PlanningTestSupport.h"
#include "platform/ui/Dialog.h"

namespace cardstest {

// A desktop that runs a test's code when the next message box shows, as a
// window timer firing inside the box would.
class TickingDesktop : public test::ScriptedDesktop {
public:
    int MessageBox(ui::Window* owner, const QString& text, const QString& caption, unsigned flags) override {
        if (auto f = std::exchange(onBox, nullptr)) f();
        return ScriptedDesktop::MessageBox(owner, text, caption, flags);
    }
    std::function<void()> onBox;
};

class CardsTest : public ::testing::Test {
protected:
    static constexpr int kCombo = 100;

    CardsTest() {
        planningtest::ResetPlanningState();
        g_currentUnit = 0;
        g_currentSlot = 0;
        ui::DialogTemplate t;
        t.resourceId = 9002;
        t.cx = 100;
        t.cy = 50;
        t.controls = {{kCombo, ui::Kind::Combo, QString(), 5, 5, 80, 100, ui::S_DROPDOWN, 0},
                      {101, ui::Kind::Label, QString(), 5, 25, 80, 10, 0, 0}};
        host = std::make_unique<ui::Dialog>(t);
        host->Create();
    }
    ~CardsTest() override {
        host.reset();
        planningtest::ResetPlanningState();
    }

    static CardRecord& Current() { return Card(0, 0); }
    static void SetType(int type) { Current().SetU8(CardRecord::kCardType, static_cast<uint8_t>(type)); }
    static void SetDevice(int device) { g_units[0].header.SetU8(UnitHeader::kDeviceType, static_cast<uint8_t>(device)); }
    ui::ComboBox& Combo() { return host->Combo(kCombo); }
    QStringList Entries() {
        QStringList l;
        for (int i = 0; i < Combo().GetCount(); ++i) l << Combo().GetLBText(i);
        return l;
    }

    test::ScriptedDesktop desktop;
    std::unique_ptr<ui::Dialog> host;
};

}  // namespace cardstest
