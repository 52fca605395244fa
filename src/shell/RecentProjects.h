#pragma once
// The recent-projects part of the File menu: entries 1..10 of
// g_recentProjects as commands 32907..32916, then "&Beenden".
#include "platform/ui/MenuTemplate.h"

#include <vector>

// A path longer than 60 characters shows its first folder, "..." and its file name.
QString ShortenRecentPath(const QString& path);

// The items that follow "&Drucken..." in the File menu.
std::vector<ui::MenuItem> RecentProjectMenuItems();

// The index 0..9 of a recent-project command, or -1.
int RecentProjectIndex(int commandId);
