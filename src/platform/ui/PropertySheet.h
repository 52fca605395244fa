#pragma once
// Property sheets and pages. A sheet is embedded in a dialog (at a Kind::Sheet
// placeholder, a rectangle or a position) or nested inside a page. A page's
// widgets are built and its OnInitDialog runs when it is first activated; a
// page can veto leaving it in OnKillActive.
#include "platform/ui/Dialog.h"

#include <memory>
#include <vector>

class QWidget;

namespace ui {

class PropertySheet;

class PropertyPage : public Dialog {
public:
    explicit PropertyPage(int resourceId);
    explicit PropertyPage(const DialogTemplate& t);
    ~PropertyPage() override;

    // true: the page may be shown. The default copies the members into the
    // controls on every activation but the first (OnInitDialog did it then).
    virtual bool OnSetActive();
    // false: stay on this page. The default copies the controls into the members.
    virtual bool OnKillActive();
    PropertySheet* Sheet() const { return sheet_; }
    bool IsPageCreated() const { return IsCreated(); }

private:
    friend class PropertySheet;
    void CreatePage(QWidget* parent);
    void DestroyPage();
    PropertySheet* sheet_ = nullptr;
    bool firstSetActive_ = true;
};

class PropertySheet {
public:
    PropertySheet();
    ~PropertySheet();
    PropertySheet(const PropertySheet&) = delete;
    PropertySheet& operator=(const PropertySheet&) = delete;

    // The sheet does not own its pages (they are members of the dialog class).
    // Adding a page that is already in the sheet does nothing.
    void AddPage(PropertyPage* page);
    void InsertPage(int index, PropertyPage* page);
    // A removed page loses its widgets; added again, it is built anew. Removing
    // the active page activates its neighbour without asking the removed page.
    void RemovePage(int index);
    void RemovePage(PropertyPage* page);
    int GetPageCount() const;
    PropertyPage* GetPage(int index) const;
    int GetPageIndex(const PropertyPage* page) const;   // -1 when absent
    int GetActiveIndex() const;                         // -1 without pages
    PropertyPage* GetActivePage() const;
    // Runs the old page's OnKillActive, builds the new page on its first
    // activation and runs its OnSetActive; returns false when either refused
    // (the old page then stays). Before the sheet is created it only chooses
    // the page that creation activates (the first one by default).
    bool SetActivePage(int index);
    bool SetActivePage(PropertyPage* page);
    void SetPageTitle(int index, const QString& title);   // the tab text; by default the page's caption
    QString GetPageTitle(int index) const;

    // Embeds the sheet into a created window and activates its start page.
    // Rectangles are in the host's dialog units; CreateAt places the sheet at
    // a pixel position with the size its largest page needs.
    void CreateIn(Dialog& host, int placeholderId);
    void CreateIn(Dialog& host, int x, int y, int cx, int cy);
    void CreateAt(Window& host, int x, int y);
    bool IsCreated() const;
    QWidget* Widget() const;   // null until created
    bool IsWindowVisible() const;

    // Every page in the order its widgets were built (a page removed and added
    // again appears again when it is rebuilt).
    const std::vector<PropertyPage*>& ActivationOrder() const { return activationOrder_; }

private:
    friend class PropertyPage;
    struct Impl;
    void Build(Window& host, const QRect& geometry);
    bool Activate(int index);
    void Forget(PropertyPage* page);
    std::unique_ptr<Impl> d_;
    std::vector<PropertyPage*> activationOrder_;
};

}  // namespace ui
