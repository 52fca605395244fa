/*
 * Keeps one table of resources per template type, keyed by resource id, which the Register
 * functions fill and the Find functions read. An accelerator table becomes live when its entries
 * are turned into shortcuts of a window.
 */
#include "platform/ui/MenuTemplate.h"

#include <QShortcut>
#include <QWidget>
#include <map>

namespace ui {

namespace {

// Built on the first call, so a static initializer in another file can register in whatever order
// they run.
template <class T> std::map<int, T>& Registry() {
    static std::map<int, T> tables;
    return tables;
}

// The pointer survives later insertions, since map nodes do not move; registering the same id
// again overwrites what it points to.
template <class T> const T* Find(int resourceId) {
    const auto& r = Registry<T>();
    auto it = r.find(resourceId);
    return it == r.end() ? nullptr : &it->second;
}

}  // namespace

void RegisterMenu(const MenuTemplate& t) { Registry<MenuTemplate>()[t.resourceId] = t; }
const MenuTemplate* FindMenu(int resourceId) { return Find<MenuTemplate>(resourceId); }
void RegisterToolBar(const ToolBarTemplate& t) { Registry<ToolBarTemplate>()[t.resourceId] = t; }
const ToolBarTemplate* FindToolBar(int resourceId) { return Find<ToolBarTemplate>(resourceId); }
void RegisterAccelerators(const AcceleratorTable& t) { Registry<AcceleratorTable>()[t.resourceId] = t; }
const AcceleratorTable* FindAccelerators(int resourceId) { return Find<AcceleratorTable>(resourceId); }

void InstallAccelerators(QWidget* host, const AcceleratorTable& t, std::function<void(int id)> command) {
    for (const Accelerator& a : t.entries) {
        auto* sc = new QShortcut(a.key, host);
        sc->setContext(Qt::WindowShortcut);
        QObject::connect(sc, &QShortcut::activated, host, [command, id = a.id] { command(id); });
    }
}

}  // namespace ui
