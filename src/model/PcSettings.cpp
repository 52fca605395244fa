#include "model/PcSettings.h"

#include "model/SectionFile.h"
#include "model/StartupSettingsFile.h"
#include "model/Store.h"
#include "platform/sys/CodePage.h"

#include <algorithm>
#include <cstring>

char g_interfaceName[6] = "COM1";
QString g_recentProjects[kRecentProjectCount];

namespace {

StartupSettingsFile g_pcSettingsFile("ornix_pc.cfg");
const char kDefaultInterface[] = "COM1";
// The interface the file holds, written back instead of g_interfaceName
// while an interface for this run only is in use.
char g_savedInterfaceName[6] = "COM1";
bool g_interfaceForThisRunOnly = false;

QByteArray ProjectTag(int number) { return "[PROJECT_" + QByteArray::number(number) + "]"; }

// The interface as read: only a name the program knows is taken, so nothing
// else from the file ever becomes a device name.
void TakeInterfaceName(const char (&bytes)[6], int size) {
    std::memset(g_savedInterfaceName, 0, sizeof g_savedInterfaceName);
    if (IsValidInterfaceName(bytes, size)) {
        std::memcpy(g_savedInterfaceName, bytes, size_t(size));
        g_savedInterfaceName[sizeof g_savedInterfaceName - 1] = '\0';
    } else {
        std::memcpy(g_savedInterfaceName, kDefaultInterface, sizeof kDefaultInterface);
    }
    if (!g_interfaceForThisRunOnly) std::memcpy(g_interfaceName, g_savedInterfaceName, sizeof g_interfaceName);
}

void MoveCurrentProjectToFront() {
    if (g_projectPath.isEmpty() || g_projectPath.contains(QLatin1Char('*'))) return;
    int place = 0;
    while (place < kRecentProjectCount - 1 && g_recentProjects[place] != g_projectPath) ++place;
    for (; place > 0; --place) g_recentProjects[place] = g_recentProjects[place - 1];
    g_recentProjects[0] = g_projectPath;
}

}  // namespace

bool IsValidInterfaceName(const char* name, int size) {
    int n = 0;
    while (n < size && name[n] != '\0') ++n;
    while (n > 0 && name[n - 1] == ' ') --n;
    const std::string_view s(name, size_t(n));
    if (s == "USB") return true;
    if (s.size() < 4 || s.size() > 5 || s.substr(0, 3) != "COM" || s[3] == '0') return false;
    int port = 0;
    for (char c : s.substr(3)) {
        if (c < '0' || c > '9') return false;
        port = port * 10 + (c - '0');
    }
    return port >= 1 && port <= 50;
}

void SetInterfaceName(const QByteArray& name, bool thisRunOnly) {
    std::memset(g_interfaceName, 0, sizeof g_interfaceName);
    std::memcpy(g_interfaceName, name.constData(), size_t(std::min(name.size(), qsizetype(sizeof g_interfaceName) - 1)));
    g_interfaceForThisRunOnly = thisRunOnly;
    if (!thisRunOnly) std::memcpy(g_savedInterfaceName, g_interfaceName, sizeof g_savedInterfaceName);
}

int ReadPcSettings() {
    SectionFile f;
    if (g_pcSettingsFile.Read(f) != RewriteRead::Read) return 0;
    if (FindSection(f, "[SETUP-PC]", 0, 1)) {
        char bytes[6] = {};
        TakeInterfaceName(bytes, int(f.Read(bytes, sizeof bytes)));
    }
    for (int i = 0; i < kRecentProjectCount; ++i) {
        if (!FindSection(f, ProjectTag(i + 1).toStdString(), 0, 1)) continue;
        QByteArray line = f.ReadLine(499);
        if (line.endsWith('\n')) line.chop(1);
        g_recentProjects[i] = sys::FromCp1252(std::string_view(line.constData(), size_t(line.size())))
                                  .left(kMaxPathChars);
    }
    return 1;
}

void WritePcSettings(int moveCurrentToFront) {
    QString recent[kRecentProjectCount];
    std::copy(g_recentProjects, g_recentProjects + kRecentProjectCount, recent);
    if (moveCurrentToFront) MoveCurrentProjectToFront();

    QByteArray bytes("[SETUP-PC]\r\n");
    bytes.append(g_interfaceForThisRunOnly ? g_savedInterfaceName : g_interfaceName, sizeof g_interfaceName);
    bytes.append("\r\n");
    for (int i = 0; i < kRecentProjectCount; ++i) {
        if (g_recentProjects[i].isEmpty()) continue;
        bytes += ProjectTag(i + 1) + "\r\n" + sys::ToCp1252(g_recentProjects[i]) + "\n";
    }
    // The interface command is a choice; the menu rebuild is one when it
    // changed the list (opening a project), not when it only rewrites it.
    const bool changed = !moveCurrentToFront || !std::equal(recent, recent + kRecentProjectCount, g_recentProjects);
    // A file that cannot be written leaves the list as it was.
    if (!g_pcSettingsFile.Write(bytes, changed, true)) std::copy(recent, recent + kRecentProjectCount, g_recentProjects);
}
