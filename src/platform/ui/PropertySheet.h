#pragma once
// Property sheets and pages. A sheet is embedded in a dialog (at a Kind::Sheet
// placeholder or a given rectangle) or nested inside a page. Pages are created
// when first activated; a page can veto leaving it in OnKillActive.
#include "platform/ui/Dialog.h"

#include <vector>

namespace ui {

class PropertySheet;

class PropertyPage : public Dialog {
public:
    explicit PropertyPage(int resourceId);
    explicit PropertyPage(const DialogTemplate& t);
    ~PropertyPage() override;

    virtual bool OnSetActive();    // true: the page may be shown
    virtual bool OnKillActive();   // false: stay on this page
    PropertySheet* Sheet() const { return sheet_; }
    bool IsPageCreated() const { return IsCreated(); }

private:
    friend class PropertySheet;
    PropertySheet* sheet_ = nullptr;
};

class PropertySheet {
public:
    PropertySheet();
    ~PropertySheet();
    PropertySheet(const PropertySheet&) = delete;
    PropertySheet& operator=(const PropertySheet&) = delete;

    // The sheet does not own its pages (they are members of the dialog class).
    void AddPage(PropertyPage* page);
    void InsertPage(int index, PropertyPage* page);
    void RemovePage(int index);
    void RemovePage(PropertyPage* page);
    int GetPageCount() const;
    PropertyPage* GetPage(int index) const;
    int GetPageIndex(const PropertyPage* page) const;   // -1 when absent
    int GetActiveIndex() const;
    PropertyPage* GetActivePage() const;
    // Runs the old page's OnKillActive and the new page's OnSetActive;
    // returns false when the change was vetoed.
    bool SetActivePage(int index);
    void SetPageTitle(int index, const QString& title);
    QString GetPageTitle(int index) const;

    // Embeds the sheet into a host window; rect in the host's dialog units
    // or, with placeholderId, the rectangle of that placeholder control.
    void CreateIn(Dialog& host, int placeholderId);
    void CreateIn(Dialog& host, int x, int y, int cx, int cy);
    bool IsCreated() const;

    // The order in which pages were first activated (pages by index at that time).
    const std::vector<PropertyPage*>& ActivationOrder() const { return activationOrder_; }

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
    std::vector<PropertyPage*> activationOrder_;
};

}  // namespace ui
