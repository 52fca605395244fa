#include "platform/ui/DialogTemplate.h"

#include <map>
#include <set>

namespace ui {

namespace {

// Filled by the resource tables at start, read by every dialog afterwards.
std::map<int, DialogTemplate>& Registry() {
    static std::map<int, DialogTemplate> templates;
    return templates;
}

// The builder that registered each template through RegisterTemplateOnce.
std::map<int, DialogTemplate (*)()>& Builders() {
    static std::map<int, DialogTemplate (*)()> builders;
    return builders;
}

std::set<int>& Clashes() {
    static std::set<int> ids;
    return ids;
}

bool SameControl(const ControlTemplate& a, const ControlTemplate& b) {
    return a.id == b.id && a.kind == b.kind && a.text == b.text && a.x == b.x && a.y == b.y && a.cx == b.cx &&
           a.cy == b.cy && a.style == b.style && a.limit == b.limit;
}

bool SameTemplate(const DialogTemplate& a, const DialogTemplate& b) {
    if (a.caption != b.caption || a.cx != b.cx || a.cy != b.cy || a.fontName != b.fontName ||
        a.fontPointSize != b.fontPointSize || a.controls.size() != b.controls.size())
        return false;
    for (size_t i = 0; i < a.controls.size(); ++i)
        if (!SameControl(a.controls[i], b.controls[i])) return false;
    return true;
}

}  // namespace

void RegisterTemplate(const DialogTemplate& t) { Registry()[t.resourceId] = t; }

const DialogTemplate* FindTemplate(int resourceId) {
    auto it = Registry().find(resourceId);
    return it == Registry().end() ? nullptr : &it->second;
}

int RegisterTemplateOnce(int resourceId, DialogTemplate (*build)()) {
    const DialogTemplate* existing = FindTemplate(resourceId);
    if (!existing) {
        RegisterTemplate(build());
        Builders()[resourceId] = build;
        return resourceId;
    }
    // Another builder under a taken id: it is built once, only to be compared.
    auto [it, first] = Builders().try_emplace(resourceId, build);
    if (!first && it->second == build) return resourceId;
    if (!SameTemplate(*existing, build())) Clashes().insert(resourceId);
    it->second = build;   // compared once per change of builder
    return resourceId;
}

std::vector<int> RegisteredTemplateIds() {
    std::vector<int> ids;
    ids.reserve(Registry().size());
    for (const auto& [id, t] : Registry()) ids.push_back(id);
    return ids;
}

std::vector<int> TemplateIdClashes() { return {Clashes().begin(), Clashes().end()}; }

}  // namespace ui
