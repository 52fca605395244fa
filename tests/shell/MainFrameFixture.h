#pragma once
// Fixture of the main-window tests: a temporary program directory that is
// also the current directory (the main window takes it as its program
// directory), a scripted desktop, a virtual clock, a USB adapter that the
// test plugs in and out, and a LAN connection the test opens and closes.
#include "ProgramRegistrations.h"
#include "bus/BusGlobals.h"
#include "bus/NK4_Socket.h"
#include "bus/ProjectExchange.h"
#include "bus/ReplaceStatus.h"
#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"
#include "harness/VirtualClock.h"
#include "model/CardTypeTable.h"
#include "model/PcSettings.h"
#include "model/ProjectFile.h"
#include "model/Store.h"
#include "platform/io/HidDevice.h"
#include "platform/ui/Desktop.h"
#include "shell/CMainFrame.h"
#include "shell/ShellGlobals.h"
#include "shell/UsbAdapterWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QTcpServer>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace test {

// The USB adapter as a test plugs it in and out.
class FakeUsbAdapter : public io::HidDevice {
public:
    FakeUsbAdapter() { io::SetHidDevice(this); }
    ~FakeUsbAdapter() override { io::SetHidDevice(nullptr); }
    bool Open() override { return open_ = plugged; }
    void Close() override {
        open_ = false;
        ++closes;
    }
    bool IsOpen() const override { return open_; }
    bool WriteReport(const uint8_t (&)[io::kHidReportSize]) override { return open_; }
    bool ReadReport(uint8_t (&)[io::kHidReportSize]) override { return false; }

    static inline bool plugged = false;
    int closes = 0;

private:
    bool open_ = false;
};

// A frame whose state the tests may read and set.
class TestFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    using CMainFrame::channelOverviewShown;
    using CMainFrame::interfacePaneText;
    using CMainFrame::modemConnected;
    using CMainFrame::onlinePaneText;
    using CMainFrame::remoteDialogShown;
    using CMainFrame::remoteWindow;
    using CMainFrame::reopenChannelOverview;
    using CMainFrame::showUnitChecks;
    using CMainFrame::syncRequested;
    using CMainFrame::syncTicks;
    using CMainFrame::titleText;
    using CMainFrame::usbStateShown;

    bool PlanningWindowBusy() const override { return planningBusy; }
    bool planningBusy = false;
};

class MainFrameFixture : public ::testing::Test {
protected:
    MainFrameFixture() : previousDir_(QDir::currentPath()) {
        RegisterProgramLibraries();
        QDir::setCurrent(dir.Path());
        FakeUsbAdapter::plugged = false;
        previousProbe_ = SetUsbPlugProbe([] { return FakeUsbAdapter::plugged; });
        g_lanSocket.Close();
        g_replacementsPending = 0;
        g_replacementsApplied = 0;
        ResetCardTypeTable();
        g_sentFrames.clear();
        g_receivedFrames.clear();
        g_traceDirty = 0;
        g_deviceChanged = 0;
        g_lastTransactionTick = 0;
        g_exportLeftControllerIncomplete = false;
        g_busController.Clear();
    }
    ~MainFrameFixture() override {
        frame.reset();
        g_lanSocket.Close();
        SetUsbPlugProbe(previousProbe_);
        g_busController.Clear();
        ResetProject();
        g_projectModified = 0;
        QDir::setCurrent(previousDir_);
    }

    // Builds and creates the main window with these command-line arguments.
    TestFrame& Start(const QStringList& args = {}) {
        frame = std::make_unique<TestFrame>(args, exeDir.Path());
        EXPECT_TRUE(frame->Create(QString::fromUtf8(ui::kAppTitle)));
        return *frame;
    }

    // Opens the LAN connection to a controller that listens and says nothing.
    void OpenLan() {
        if (!controller.isListening()) {
            ASSERT_TRUE(controller.listen(QHostAddress::LocalHost));
        }
        ASSERT_TRUE(g_lanSocket.Connect(QStringLiteral("127.0.0.1"), controller.serverPort(), 2000));
    }

    // Delivers the messages the windows posted.
    static void Deliver() { QCoreApplication::processEvents(); }

    TempDir dir;      // program directory and current directory
    TempDir exeDir;   // the folder of the program file
    ScriptedDesktop desktop;
    ScopedVirtualClock clock{1000};
    FakeUsbAdapter usb;
    QTcpServer controller;
    std::unique_ptr<TestFrame> frame;

private:
    QString previousDir_;
    UsbPlugProbe previousProbe_;
};

inline QString InterfaceName() { return QString::fromLatin1(g_interfaceName); }

}  // namespace test
