#pragma once
// The scene of the satellite dialog tests: a fresh project whose unit 1 (bus
// address 1) is a simulated base unit on the simulated COM port, three
// satellite databases in the program directory, a scripted desktop and a
// virtual clock.
#include <gtest/gtest.h>

#include <cstring>

#include "bus/BusGlobals.h"
#include "bus/BusTransport.h"
#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "harness/TypeText.h"
#include "harness/VirtualClock.h"
#include "model/PcSettings.h"
#include "model/Store.h"
#include "platform/ui/Dialog.h"
#include "sim/HeadEnd.h"
#include "sim/SimLinks.h"

namespace sattest {

class SatDialogTest : public ::testing::Test {
protected:
    SatDialogTest() {
        ResetProject();
        std::strcpy(g_interfaceName, "COM1");
        g_interfaceChecked = 1;
        g_comBaudRate = 19200;
        CloseComPort(true);
        g_project.SetI32(ProjectBlock::kUnitCount, 1);
        g_project.SetBusAddress(0, 1);
        g_currentUnit = 0;
        g_currentSlot = 0;
        g_unitConfigPending = 0;
        g_useImportedSatDb = 0;
        for (const char* name : {"Hotbird", "astra", "Eutelsat"})
            dir.Write(QStringLiteral("Satelliten/%1.sat").arg(QString::fromLatin1(name)), "x");
    }
    ~SatDialogTest() override {
        CloseComPort(true);
        ResetProject();
        g_unitConfigPending = 0;
    }

    // Runs the dialog modally; fn acts inside its modal loop.
    template <class D, class F> int Run(int resourceId, F fn) {
        desktop.OnModal<D>(resourceId, fn);
        return D().DoModal();
    }

    static UnitHeader& Header() { return g_units[0].header; }
    static SatInputEntry& Entry(int i) { return g_units[0].header.satInputs[i]; }
    static void SetEntry(SatInputEntry& e, const char* name, char band, const char* oscillator) {
        e.Clear();
        e.SetAnsi(SatInputEntry::kSatelliteName, name);
        e.SetU8(SatInputEntry::kBand, static_cast<uint8_t>(band));
        e.SetAnsi(SatInputEntry::kLncOscillator, oscillator);
    }
    static QString Selected(const ui::Window& w, int id) {
        const ui::ComboBox& c = w.Combo(id);
        return c.GetCurSel() < 0 ? QString() : c.GetLBText(c.GetCurSel());
    }
    // Chooses the line with this text as the user would.
    static void Choose(ui::Window& w, int id, const QString& text) {
        const int line = w.Combo(id).FindStringExact(text);
        ASSERT_NE(line, ui::CB_ERR) << text.toStdString();
        w.Combo(id).SelectByUser(line);
    }
    // Types a text into an editable combo as the user would: the store
    // takes it as typed, not as the program's own.
    static void Type(ui::Window& w, int id, const QString& text) { test::SetAsTyped(w, id, text); }
    static bool Visible(const ui::Window& w, int id) { return w.Item(id)->IsVisible(); }
    static bool Enabled(const ui::Window& w, int id) { return w.Item(id)->IsEnabled(); }

    test::TempProgramDir dir;
    test::ScriptedDesktop desktop;
    test::ScopedVirtualClock clock;
    sim::HeadEnd headEnd;
    sim::BaseUnit& unit = headEnd.AddUnit(1, 0x6001);
    sim::SimSerialPort port{headEnd};
};

}  // namespace sattest
