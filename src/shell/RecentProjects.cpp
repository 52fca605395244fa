/*
 * Builds the end of the File menu from g_recentProjects and maps a chosen command back to its list
 * index. Position and command number stay tied: entry n has command ID_RECENT_PROJECT_FIRST + n -
 * 1 even when entries before it are empty, and RecentProjectIndex undoes that sum.
 */
#include "shell/RecentProjects.h"

#include "model/PcSettings.h"
#include "platform/ui/FrameWindow.h"
#include "resources/MainFrameIds.h"

namespace {

constexpr int kLongestShownPath = 60;

bool IsSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

}  // namespace

QString ShortenRecentPath(const QString& path) {
    if (path.size() <= kLongestShownPath) return path;
    // The first folder separator after the root, so "/home/..." keeps "/home/".
    qsizetype first = -1;
    for (qsizetype i = 1; i < path.size(); ++i) {
        if (IsSeparator(path[i])) {
            first = i;
            break;
        }
    }
    qsizetype last = -1;
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (IsSeparator(path[i])) {
            last = i;
            break;
        }
    }
    if (first < 0 || last <= first) return path;
    // Both separators stay, so a long path from "C:\Projekte" down to "Haus.dat" becomes
    // "C:\...\Haus.dat". The file name is kept whole, so the result can still exceed 60
    // characters.
    return path.left(first + 1) + QStringLiteral("...") + path.mid(last);
}

std::vector<ui::MenuItem> RecentProjectMenuItems() {
    std::vector<ui::MenuItem> items;
    if (!g_recentProjects[0].isEmpty()) items.push_back(ui::MenuItem::Separator());
    for (int n = 1; n <= kRecentProjectCount; ++n) {
        const QString& entry = g_recentProjects[n - 1];
        if (entry.isEmpty()) continue;   // its command number stays unused
        // The path goes in last, so a "%1" inside it is not taken for a placeholder.
        items.push_back(ui::MenuItem::Command(ID_RECENT_PROJECT_FIRST + n - 1,
                                              QStringLiteral("&%1: %2").arg(n).arg(ShortenRecentPath(entry))));
    }
    items.push_back(ui::MenuItem::Separator());
    items.push_back(ui::MenuItem::Command(ui::ID_APP_EXIT, QStringLiteral("&Beenden")));
    return items;
}

int RecentProjectIndex(int commandId) {
    return commandId >= ID_RECENT_PROJECT_FIRST && commandId <= ID_RECENT_PROJECT_LAST
               ? commandId - ID_RECENT_PROJECT_FIRST
               : -1;
}
