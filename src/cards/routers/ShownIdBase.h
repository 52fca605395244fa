#pragma once
// The card editors show identifiers in one base, decimal or hexadecimal
// (g_showIdsHex, the "dez."/"hex." buttons). It changes from a format
// button of an input page, from the TSR page's buttons, and when hand-set
// output identities are stored. Pages built before a change still show
// their ids in the old base; reading them in the new one would store
// another number ("1079" as 0x1079). So every page that shows ids in the
// shared base takes part here: it knows the base its id fields show, reads
// them only in that base, and a change of the base first has every built
// page store what it shows, in the base it shows, and then show it again.
#include <functional>

namespace ui { class Window; }

namespace routers {

// A page's part: registered while it lives. store keeps the ids the page
// shows, read in the base they show (false after a refusal in its field);
// show writes them again in the shared base and notes it (NoteIdsShown).
class ShownIdBase {
public:
    ShownIdBase(ui::Window& page, std::function<bool()> store, std::function<void()> show);
    ~ShownIdBase();
    ShownIdBase(const ShownIdBase&) = delete;
    ShownIdBase& operator=(const ShownIdBase&) = delete;

    const ui::Window& Page() const { return page_; }
    // Whether the page's ids show at all (its window is built and has shown
    // them) and in which base.
    bool Shown() const;
    bool Hex() const { return hex_; }

private:
    friend void NoteIdsShown(const ui::Window& page);
    friend bool ChangeIdBase(bool hex, bool always);
    ui::Window& page_;
    std::function<bool()> store_;
    std::function<void()> show_;
    bool shown_ = false;
    bool hex_ = false;
};

// The base the ids of page show in; for a page that takes no part, or has
// not shown its ids yet, the shared base.
bool IdsShownHex(const ui::Window* page);
// Page has just written its ids in the shared base.
void NoteIdsShown(const ui::Window& page);

// Changes the shared base to hexadecimal (hex) or decimal. Every built page
// whose ids show in the other base first stores them, read in that base,
// each under cards::StoreOrNothing; when one refuses (its refusal shown in
// its field), what the pages stored is put back, the base stays and false
// is returned. With always the base changes anyway, as a store that sets it
// must: a page that refused stores nothing, keeps its text and goes on
// reading it in the base it shows. The pages that stored then show their
// ids again.
// A change asked for while one is under way (from a page's store) is left
// to that one: false.
bool ChangeIdBase(bool hex, bool always = false);

}  // namespace routers
