#include "platform/ui/DialogTemplate.h"

#include <map>

namespace ui {

namespace {

// Filled by the resource tables at start, read by every dialog afterwards.
std::map<int, DialogTemplate>& Registry() {
    static std::map<int, DialogTemplate> templates;
    return templates;
}

}  // namespace

void RegisterTemplate(const DialogTemplate& t) { Registry()[t.resourceId] = t; }

const DialogTemplate* FindTemplate(int resourceId) {
    auto it = Registry().find(resourceId);
    return it == Registry().end() ? nullptr : &it->second;
}

void RegisterTemplateOnce(int resourceId, DialogTemplate (*build)()) {
    if (!FindTemplate(resourceId)) RegisterTemplate(build());
}

std::vector<int> RegisteredTemplateIds() {
    std::vector<int> ids;
    ids.reserve(Registry().size());
    for (const auto& [id, t] : Registry()) ids.push_back(id);
    return ids;
}

}  // namespace ui
