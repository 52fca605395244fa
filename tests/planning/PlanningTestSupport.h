#pragma once
// The usual scene of a planning-window test: a fresh project with one unit,
// every card type offered, the built-in channel raster, a scripted desktop
// and a main window that records what the planning window posts to it.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <vector>

#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "model/CardTypeSettings.h"
#include "model/CardTypeTable.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "planning/FrameMessage.h"
#include "planning/PlanningGlobals.h"
#include "planning/PlanningIds.h"
#include "planning/TimerId.h"
#include "planning/W_SystemDlg.h"
#include "satellite/ProgramLists.h"

namespace planningtest {

// Stands in for the main window: records the messages and keeps the
// modified mark as the main window does.
class MainWindowStub : public ui::Window {
public:
    std::vector<unsigned> messages;
    void OnMessage(unsigned msg, uintptr_t, intptr_t) override {
        messages.push_back(msg);
        if (msg == FmProjectModified) g_projectModified = 1;
        if (msg == FmProjectUnmodified) g_projectModified = 0;
    }
    int Count(unsigned msg) const {
        int n = 0;
        for (unsigned m : messages) n += m == msg;
        return n;
    }
};

inline void ResetPlanningState() {
    FreeAllProgramLists();
    ResetProject();
    ResetCardTypeTable();
    for (CardTypeRow& row : g_cardTypeTable) row.enabled = 1;
    LoadBuiltInChannelRaster();
    g_tvChannelCount = kDefaultTvChannelCount;
    g_channelSpacing[0] = 70;
    g_channelSpacing[1] = 80;
    g_channelSpacing[2] = 3000;
    g_extendedFunctions = 0;
    g_eightSlotExtendedTypes = 0;
    g_allCardTypesAllowed = 0;
    g_warnChannelConflicts = 1;
    g_warnDuplicatePrograms = 1;
    g_unitSlotCount = 8;
    g_programNameWarningShown = 1;
    g_replacementsPending = 0;
    g_project.SetI32(ProjectBlock::kUnitCount, 2);
    g_project.SetBusAddress(0, 1);
    g_project.SetBusAddress(1, 2);
}

class PlanningTest : public ::testing::Test {
protected:
    PlanningTest() { ResetPlanningState(); }
    ~PlanningTest() override {
        dlg.DestroyWindow();
        ResetPlanningState();
    }

    static CardRecord& Plan(int unit, int slot, int type, int variant = 0) {
        CardRecord& c = Card(unit, slot);
        c.SetU8(CardRecord::kCardType, static_cast<uint8_t>(type));
        c.SetU8(CardRecord::kVariant, static_cast<uint8_t>(variant));
        return c;
    }
    static void SetDevice(int unit, int deviceType) {
        g_units[unit].header.SetU8(UnitHeader::kDeviceType, static_cast<uint8_t>(deviceType));
    }
    void Open(int unit = 0) {
        dlg.SetCurrentUnit(unit);
        ASSERT_TRUE(dlg.CreateModeless());
        Deliver();
    }
    static void Deliver() { QCoreApplication::sendPostedEvents(); }

    // Selects the entry as the user would (the handlers run).
    void ChooseType(int row, const QString& name) {
        ui::ComboBox& c = dlg.TypeCombo(row);
        const int i = c.FindStringExact(name);
        ASSERT_NE(i, ui::CB_ERR) << name.toStdString();
        c.SelectByUser(i);
    }
    void Choose(ui::ComboBox& c, const QString& prefix) {
        const int i = FindPrefix(c, prefix);
        ASSERT_NE(i, ui::CB_ERR) << prefix.toStdString();
        c.SelectByUser(i);
    }
    static int FindPrefix(const ui::ComboBox& c, const QString& prefix) {
        for (int i = 0; i < c.GetCount(); ++i)
            if (c.GetLBText(i).startsWith(prefix)) return i;
        return ui::CB_ERR;
    }
    static QString Selected(const ui::ComboBox& c) { return c.GetCurSel() < 0 ? QString() : c.GetLBText(c.GetCurSel()); }

    test::TempProgramDir dir;
    test::ScriptedDesktop desktop;
    MainWindowStub owner;
    W_SystemDlg dlg{&owner};
};

}  // namespace planningtest
