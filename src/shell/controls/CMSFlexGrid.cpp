/*
 * Puts the program's grid wrapper over the platform's grid widget, either newly made or from a
 * dialog template, and turns its selection into a sort range for the base grid.
 */
#include "shell/controls/CMSFlexGrid.h"

#include "platform/ui/ControlWidgets.h"
#include "platform/ui/Window.h"
#include "shell/controls/TakeOverControl.h"

#include <QWidget>
#include <algorithm>

CMSFlexGrid* CMSFlexGrid::Create(ui::Window& parent, const QRect& rect, int id) {
    QWidget* host = parent.Widget();
    if (!host) return nullptr;
    // The grid keeps its state in its widget, so our wrapper takes over from the platform's.
    const std::unique_ptr<ui::Control> made = ui::CreateGridControl(parent, id, host);
    QWidget* w = made->Widget();
    w->setGeometry(rect);
    w->show();
    ui::WatchFocus(parent, id, w);
    // ReplaceControl comes last because the new wrapper needs the finished widget.
    return &static_cast<CMSFlexGrid&>(parent.ReplaceControl(id, std::make_unique<CMSFlexGrid>(parent, id, w)));
}

CMSFlexGrid& CMSFlexGrid::Attach(ui::Window& owner, int id) {
    return shell::TakeOverControl<CMSFlexGrid, ui::Grid>(owner, id);
}

void CMSFlexGrid::SetSort(int how) {
    if (how < int(Sort::GenericAscending) || how > int(Sort::StringDescending)) return;
    int firstRow = std::min(Row(), RowSel()), lastRow = std::max(Row(), RowSel());
    // Row 5 with RowSel 2 sorts rows 2 to 5; equal rows, with one fixed row of ten, sort 1 to 9.
    if (firstRow == lastRow) firstRow = FixedRows(), lastRow = Rows() - 1;
    SortRows(firstRow, lastRow, std::min(Col(), ColSel()), std::max(Col(), ColSel()), Sort(how));
}
