/*
 * Shows a set of pages behind a tab bar inside a host window. Pages and titles are parallel lists,
 * which the tab bar mirrors by index once the sheet is built; the stack holds only pages already
 * activated, in the order they were built, so its indexes differ. A tab click or a call to
 * SetActivePage asks the old page, then lets Activate build, ask and show the new one. Page and
 * sheet point at each other, so the one destroyed first clears the other's link.
 */
#include "platform/ui/PropertySheet.h"

#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <functional>

namespace ui {

// ---- PropertyPage

PropertyPage::PropertyPage(int resourceId) : Dialog(resourceId) { KeepTemplateWidths(); }

PropertyPage::PropertyPage(const DialogTemplate& t) : Dialog(t) { KeepTemplateWidths(); }

PropertyPage::~PropertyPage() {
    if (sheet_) sheet_->Forget(this);
}

bool PropertyPage::OnSetActive() {
    // An override that does not call this default leaves the flag set and must fill the controls
    // itself.
    if (firstSetActive_) firstSetActive_ = false;
    else UpdateData(false);
    return true;
}

bool PropertyPage::OnKillActive() { return UpdateData(true); }

void PropertyPage::CreatePage(QWidget* parent) {
    auto* w = new QWidget(parent);
    w->resize(MapDialogRect(0, 0, Template().cx, Template().cy).size());
    AttachWidget(w);
    BuildControls(w);
    firstSetActive_ = true;
    // Dispatched, so that windows opened from OnInitDialog take this page's context.
    Dispatch([this] { OnInitDialog(); });
}

void PropertyPage::DestroyPage() {
    DetachWidget();
    firstSetActive_ = true;
}

// ---- PropertySheet

struct PropertySheet::Impl {
    std::vector<PropertyPage*> pages;
    std::vector<QString> titles;
    int active = -1;   // before creation: the page that creation activates
    QPointer<QWidget> box;
    QTabBar* tabs = nullptr;
    QStackedWidget* stack = nullptr;
    // Kept for the destructor: the callback behind it holds a bare pointer to this struct.
    QMetaObject::Connection boxGone;
    // Runs the sheet's own events as handlers of the window that holds it,
    // so that its pages work in that window's context.
    std::function<void(const std::function<void()>&)> asHost = [](const std::function<void()>& fn) { fn(); };

    // Shows the active page's tab without reporting it as the user's choice.
    void SyncTabs() {
        if (!tabs) return;
        QSignalBlocker block(tabs);
        tabs->setCurrentIndex(active);
    }
};

PropertySheet::PropertySheet() : d_(std::make_unique<Impl>()) {}

PropertySheet::~PropertySheet() {
    // Pages may outlive the sheet; with the link cleared, their destructors do not call Forget on
    // it.
    for (PropertyPage* p : d_->pages) p->sheet_ = nullptr;
    if (d_->box) {
        QObject::disconnect(d_->boxGone);
        delete d_->box.data();   // the pages' widgets go with it
    }
}

void PropertySheet::AddPage(PropertyPage* page) { InsertPage(GetPageCount(), page); }

void PropertySheet::InsertPage(int index, PropertyPage* page) {
    if (!page || GetPageIndex(page) >= 0) return;
    // With three pages, index 9 becomes 3 (append) and -2 becomes 0.
    index = std::clamp(index, 0, GetPageCount());
    page->sheet_ = this;
    d_->pages.insert(d_->pages.begin() + index, page);
    d_->titles.insert(d_->titles.begin() + index, page->Template().caption);
    if (!IsCreated()) {
        // Keeps the same page chosen: with page 1 chosen, an insertion at 0 makes it 2. No choice
        // (-1) stays -1.
        if (d_->active >= index) ++d_->active;
        return;
    }
    {
        // The bar may change its current tab by itself on insertion; unblocked, that would arrive
        // as a click while the active index is still the old one.
        QSignalBlocker block(d_->tabs);
        d_->tabs->insertTab(index, d_->titles[index]);
    }
    if (d_->active >= index) ++d_->active;
    if (d_->active < 0) Activate(index);   // the first page of an empty sheet shows at once
    d_->SyncTabs();
}

void PropertySheet::RemovePage(PropertyPage* page) { RemovePage(GetPageIndex(page)); }

void PropertySheet::RemovePage(int index) {
    if (index < 0 || index >= GetPageCount()) return;
    PropertyPage* page = d_->pages[index];
    const bool wasActive = index == d_->active;
    d_->pages.erase(d_->pages.begin() + index);
    d_->titles.erase(d_->titles.begin() + index);
    page->sheet_ = nullptr;
    if (!IsCreated()) {
        // Of three pages with 2 chosen, removing 0 or 2 gives 1; with 1 chosen, removing 1 keeps
        // 1, now the following page. Removing the only page, if chosen, gives -1.
        if (d_->active > index || d_->active >= GetPageCount()) --d_->active;
        return;
    }
    {
        QSignalBlocker block(d_->tabs);
        d_->tabs->removeTab(index);
    }
    // A page never activated has no widget in the stack. The stack lets go of a widget without
    // deleting it; DestroyPage does that.
    if (page->IsCreated()) {
        d_->stack->removeWidget(page->Widget());
        page->DestroyPage();
    }
    if (index < d_->active) {
        --d_->active;
    } else if (wasActive) {
        // Cleared first, so that no page counts as active if the neighbour refuses. The following
        // page has moved into this index; after the last page goes, the one before it is taken.
        d_->active = -1;
        if (GetPageCount() > 0) Activate(std::min(index, GetPageCount() - 1));
    }
    d_->SyncTabs();
}

// A page being destroyed leaves quietly: no other page is activated, because
// its neighbours may be going away at the same time.
void PropertySheet::Forget(PropertyPage* page) {
    const int index = GetPageIndex(page);
    // Erases every entry, because a page removed and built again is listed more than once.
    std::erase(activationOrder_, page);
    if (index < 0) return;
    d_->pages.erase(d_->pages.begin() + index);
    d_->titles.erase(d_->titles.begin() + index);
    if (d_->tabs) {
        QSignalBlocker block(d_->tabs);
        d_->tabs->removeTab(index);
    }
    if (index < d_->active) --d_->active;
    else if (index == d_->active) d_->active = -1;
    d_->SyncTabs();
}

int PropertySheet::GetPageCount() const { return static_cast<int>(d_->pages.size()); }

PropertyPage* PropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? d_->pages[index] : nullptr;
}

int PropertySheet::GetPageIndex(const PropertyPage* page) const {
    auto it = std::find(d_->pages.begin(), d_->pages.end(), page);
    return it == d_->pages.end() ? -1 : static_cast<int>(it - d_->pages.begin());
}

int PropertySheet::GetActiveIndex() const { return d_->active; }

PropertyPage* PropertySheet::GetActivePage() const { return GetPage(d_->active); }

bool PropertySheet::SetActivePage(PropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

bool PropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= GetPageCount()) return false;
    if (!IsCreated()) {
        d_->active = index;
        return true;
    }
    // The active page is not asked to leave for itself.
    if (index == d_->active) return true;
    PropertyPage* target = d_->pages[index];
    if (PropertyPage* old = GetActivePage(); old && !old->OnKillActive()) {
        d_->SyncTabs();
        return false;
    }
    // The old page's handler may have changed the sheet (a message box runs timers).
    const int now = GetPageIndex(target);
    // If the handler removed page 0, a target at 2 is now at 1; if it removed the target, the
    // index is -1 and the switch fails.
    const bool ok = now >= 0 && IsCreated() && Activate(now);
    d_->SyncTabs();
    return ok;
}

// Builds the page on its first activation, asks it, then shows it.
bool PropertySheet::Activate(int index) {
    PropertyPage* page = d_->pages[index];
    if (!page->IsCreated()) {
        // Run as the host's handler, so that the page's new widget takes the host's context when
        // attached.
        d_->asHost([&] { page->CreatePage(d_->stack); });
        d_->stack->addWidget(page->Widget());
        activationOrder_.push_back(page);
    }
    // A page that refuses stays built; the next attempt asks it again without another
    // OnInitDialog.
    if (!page->OnSetActive()) return false;
    // OnSetActive may run code that moves or removes the page or destroys the sheet, so everything
    // is looked up again.
    const int now = GetPageIndex(page);
    if (now < 0 || !page->IsCreated() || !IsCreated()) return false;
    // The tab bar is left to the callers, which run SyncTabs after success and refusal alike.
    d_->active = now;
    d_->stack->setCurrentWidget(page->Widget());
    return true;
}

void PropertySheet::SetPageTitle(int index, const QString& title) {
    if (index < 0 || index >= GetPageCount()) return;
    d_->titles[index] = title;
    if (d_->tabs) d_->tabs->setTabText(index, title);
}

QString PropertySheet::GetPageTitle(int index) const {
    return index >= 0 && index < GetPageCount() ? d_->titles[index] : QString();
}

void PropertySheet::CreateIn(Dialog& host, int placeholderId) {
    // Stays empty if the template lacks the id; Build then sizes the sheet by its pages, at the
    // host's top left corner.
    QRect r;
    for (const ControlTemplate& c : host.Template().controls) {
        if (c.id == placeholderId) r = host.MapDialogRect(c.x, c.y, c.cx, c.cy);
    }
    Control* placeholder = host.Item(placeholderId);
    if (placeholder) placeholder->Show(false);
    Build(host, r);
    // Tab reaches the sheet where the template places it, not after the
    // controls built before the sheet (see Dialog).
    if (placeholder && d_->box) d_->box->setProperty(kSheetPlaceholderProperty, QVariant::fromValue<QObject*>(placeholder->Widget()));
}

void PropertySheet::CreateIn(Dialog& host, int x, int y, int cx, int cy) {
    Build(host, host.MapDialogRect(x, y, cx, cy));
}

void PropertySheet::CreateAt(Window& host, int x, int y) { Build(host, QRect(x, y, 0, 0)); }

void PropertySheet::Build(Window& host, const QRect& geometry) {
    QWidget* parent = host.Widget();
    if (IsCreated() || !parent) return;
    // Refers to the host weakly; once the host's widget is released, functions passed to it simply
    // run without its context.
    d_->asHost = host.Dispatcher();
    auto* box = new QWidget(parent);
    box->setProperty(kSheetProperty, true);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    d_->tabs = new QTabBar(box);
    d_->tabs->setExpanding(false);
    d_->stack = new QStackedWidget(box);
    d_->stack->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    layout->addWidget(d_->tabs);
    layout->addWidget(d_->stack, 1);
    // Added before the signal is connected, since the bar makes its first tab current by itself.
    for (const QString& t : d_->titles) d_->tabs->addTab(t);
    d_->box = box;
    d_->boxGone = QObject::connect(box, &QObject::destroyed, [d = d_.get()] {
        // The host window took the sheet with it; the pages' widgets are gone too.
        d->tabs = nullptr;
        d->stack = nullptr;
    });
    QObject::connect(d_->tabs, &QTabBar::currentChanged, d_->tabs, [this](int index) {
        if (index == d_->active) return;
        // The tab bar has already moved: put it back until the pages agree.
        d_->SyncTabs();
        // On a click from tab 0 to tab 2 the bar is back at 0 while the pages are asked, and
        // SetActivePage moves it to 2 only if they agree.
        d_->asHost([&] { SetActivePage(index); });
    });

    QSize size = geometry.size();
    if (size.isEmpty()) {
        // Big enough for the largest page, as the sheet sizes itself.
        QSize page;
        // Width and height grow separately: pages of 200x100 and 150x180 give 200x180. With a
        // frame of 1 per side and a tab bar of 230x24, the sheet becomes 230x206.
        for (PropertyPage* p : d_->pages) page = page.expandedTo(p->MapDialogRect(0, 0, p->Template().cx, p->Template().cy).size());
        const int frame = 2 * d_->stack->frameWidth();
        size = QSize(std::max(page.width() + frame, d_->tabs->sizeHint().width()),
                     d_->tabs->sizeHint().height() + page.height() + frame);
    }
    box->setGeometry(QRect(geometry.topLeft(), size));
    box->show();

    const int start = d_->active >= 0 && d_->active < GetPageCount() ? d_->active : (GetPageCount() > 0 ? 0 : -1);
    // The start page counts as active only once Activate succeeds; if it refuses, the sheet begins
    // with no active page.
    d_->active = -1;
    if (start >= 0) Activate(start);
    d_->SyncTabs();
}

// Either pointer may be cleared first while the host is being destroyed, so both must be set.
bool PropertySheet::IsCreated() const { return d_->box != nullptr && d_->stack != nullptr; }

QWidget* PropertySheet::Widget() const { return d_->box; }

bool PropertySheet::IsWindowVisible() const { return d_->box && d_->box->isVisible(); }

}  // namespace ui
