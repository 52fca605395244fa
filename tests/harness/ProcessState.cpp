#include "harness/ProcessState.h"
#include "platform/io/FtpClient.h"
#include "platform/io/HidDevice.h"
#include "platform/io/ModemPort.h"
#include "platform/io/SerialPort.h"
#include "platform/sys/Clock.h"
#include "platform/sys/KeyState.h"
#include "platform/sys/LocalTime.h"
#include "platform/sys/ProgramDir.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Desktop.h"

#include <QDir>
#include <utility>
#include <vector>

namespace test {
namespace {

struct Kept {
    std::function<std::function<void()>()> take;
    std::function<void()> putBack;
};

// Filled by the state files' initialisers before main(), in no set order.
std::vector<Kept>& Registry() {
    static std::vector<Kept> kept;
    return kept;
}

// The platform's seams: a fixture that installs a desktop or a clock of its
// own puts the one before back when it ends, and a test that ends early
// leaves none behind pointing into its dead fixture.
const bool kPlatform = [] {
    KeepWith([] {
        ui::Desktop* const desktop = &ui::desktop();
        return std::function<void()>([desktop] { ui::SetDesktop(desktop); });
    });
    KeepWith([] {
        sys::Clock* const clock = &sys::clock();
        return std::function<void()>([clock] { sys::SetClock(clock); });
    });
    KeepWith([] {
        return std::function<void()>([] {
            sys::SetLocalTimeSource({});
            sys::ClearKeyOverrides();
        });
    });
    KeepWith([] {
        const sys::ShellOpener opener = sys::SetShellOpener(nullptr);
        sys::SetShellOpener(opener);
        const sys::ProgramStarter starter = sys::SetProgramStarter(nullptr);
        sys::SetProgramStarter(starter);
        return std::function<void()>([opener, starter] {
            sys::SetShellOpener(opener);
            sys::SetProgramStarter(starter);
        });
    });
    // The simulated head end's ports and the FTP peer's factory and limits.
    KeepWith([] {
        const io::FtpClientFactory factory = io::SetFtpClientFactory(nullptr);
        io::SetFtpClientFactory(factory);
        const io::FtpTimeLimits limits = io::SetFtpTimeLimits(io::FtpTimeLimits{});
        io::SetFtpTimeLimits(limits);
        const int loginTimeout = io::SetFtpLoginTimeout(0);
        io::SetFtpLoginTimeout(loginTimeout);
        return std::function<void()>([factory, limits, loginTimeout] {
            io::SetSerialPort(nullptr);
            io::SetModemPort(nullptr);
            io::SetHidDevice(nullptr);
            io::SetFtpClientFactory(factory);
            io::SetFtpTimeLimits(limits);
            io::SetFtpLoginTimeout(loginTimeout);
        });
    });
    KeepWith([] {
        const QString programDir = sys::ProgramDir();
        const QString current = QDir::currentPath();
        return std::function<void()>([programDir, current] {
            sys::SetProgramDir(programDir);
            QDir::setCurrent(current);
        });
    });
    return true;
}();

}  // namespace

bool KeepWith(std::function<std::function<void()>()> take) {
    Registry().push_back({std::move(take), {}});
    return true;
}

// Taken as the tests start, not when registered: a global of another file may not be
// initialised yet while the registrations run.
void TakeStateAtStart() {
    for (Kept& k : Registry()) k.putBack = k.take();
}

void PutStateBackAsAtStart() {
    for (Kept& k : Registry())
        if (k.putBack) k.putBack();
}

}  // namespace test
