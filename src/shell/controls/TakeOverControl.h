#pragma once
// Shared controls take over a control that a dialog template made: the new
// wrapper drives the same widget, and the window owns it from then on.
#include "platform/ui/Window.h"

#include <memory>
#include <utility>

namespace shell {

// Replaces the wrapper of control `id` (which must be a Base) by a T built
// on the same widget; a control that already is a T stays as it is.
template <class T, class Base, class... Args> T& TakeOverControl(ui::Window& owner, int id, Args&&... args) {
    Base& old = owner.Get<Base>(id);
    if (auto* done = dynamic_cast<T*>(&old)) return *done;
    auto wrapper = std::make_unique<T>(owner, id, old.Widget(), std::forward<Args>(args)...);
    return static_cast<T&>(owner.ReplaceControl(id, std::move(wrapper)));
}

}  // namespace shell
