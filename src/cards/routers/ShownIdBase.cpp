#include "cards/routers/ShownIdBase.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "cards/common/CardEditorFrame.h"
#include "model/Store.h"
#include "platform/ui/Window.h"

namespace routers {

namespace {

// Every living page that shows ids in the shared base, in the order they were made.
std::vector<ShownIdBase*>& Pages() {
    static std::vector<ShownIdBase*> pages;
    return pages;
}

ShownIdBase* Find(const ui::Window* page) {
    for (ShownIdBase* p : Pages())
        if (&p->Page() == page) return p;
    return nullptr;
}

}  // namespace

ShownIdBase::ShownIdBase(ui::Window& page, std::function<bool()> store, std::function<void()> show)
    : page_(page), store_(std::move(store)), show_(std::move(show)) {
    Pages().push_back(this);
}

ShownIdBase::~ShownIdBase() { std::erase(Pages(), this); }

bool ShownIdBase::Shown() const { return shown_ && page_.IsCreated(); }

bool IdsShownHex(const ui::Window* page) {
    const ShownIdBase* p = Find(page);
    return p && p->Shown() ? p->Hex() : g_showIdsHex != 0;
}

void NoteIdsShown(const ui::Window& page) {
    if (ShownIdBase* p = Find(&page)) {
        p->shown_ = true;
        p->hex_ = g_showIdsHex != 0;
    }
}

bool ChangeIdBase(bool hex, bool always) {
    // A refusal brings its page to the front, and leaving another page stores
    // that one, which may ask for a change in turn: the change under way
    // decides, and every page still reads in the base it shows.
    static bool changing = false;
    if (changing) return false;
    changing = true;
    struct Done {
        ~Done() { changing = false; }
    } done;
    // A store may run other code: work on a copy, and on the pages still
    // registered when their turn comes.
    std::vector<ShownIdBase*> stored;
    const std::vector<ShownIdBase*> pages = Pages();
    bool refused = false;
    // Each page's store is guarded on its own: a page that refuses stores
    // nothing of what it shows. Without always, a refusal on a later page
    // puts back what the earlier ones stored too, so the switch stores nothing.
    auto storePages = [&] {
        for (ShownIdBase* p : pages) {
            if (std::find(Pages().begin(), Pages().end(), p) == Pages().end()) continue;
            if (!p->Shown() || p->Hex() == hex) continue;
            if (cards::StoreOrNothing(p->store_)) {
                stored.push_back(p);
            } else {
                refused = true;
                if (!always) return false;
            }
        }
        return true;
    };
    if (always)
        storePages();
    else if (!cards::StoreOrNothing(storePages))
        return false;
    g_showIdsHex = hex ? 1 : 0;
    for (ShownIdBase* p : stored)
        if (std::find(Pages().begin(), Pages().end(), p) != Pages().end()) p->show_();
    return !refused;
}

}  // namespace routers
