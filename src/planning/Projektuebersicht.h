#pragma once
// The project overview: the project files of the program directory with
// their location and bus-controller address in a grid. A double-click on a
// project leaves an open request that the main window's tick carries out.
#include "platform/ui/Dialog.h"

#include <QString>
#include <vector>

namespace ui {
class Grid;
}

class Projektuebersicht : public ui::Dialog {
public:
    static constexpr int kMaxProjects = 100;
    static constexpr int kColumns = 7;

    // What the overview knows of one project file.
    struct ProjectEntry {
        QString name;   // file name without ".m16"
        QString siteName1, siteName2, siteStreet, sitePlace;
        QString busControllerIp;
    };

    explicit Projektuebersicht(ui::Window* owner = nullptr);

    // Creates the window from its template and shows it.
    bool CreateModeless();
    bool OnInitDialog() override;
    void OnTimer(int timerId) override;

    // Reads the project data of every project file (at most 100).
    void ScanProjectFiles();
    // Shows the scanned projects, one grid row each.
    void FillGrid();

    // The open request: the path of the project to open.
    bool HasOpenRequest() const { return openRequested_; }
    const QString& OpenRequestPath() const { return openPath_; }
    void ClearOpenRequest();

    const std::vector<ProjectEntry>& Projects() const { return projects_; }
    int HighlightedRow() const { return highlightedRow_; }
    ui::Grid& GridControl() const;

    // Grid events, as the mouse gives them.
    void OnGridPressed(int mouseRow);
    void OnGridDoubleClick(int row, int col);
    void OnGridWheel(int delta);

private:
    void PlaceBelowOwnersBars();
    void HighlightCurrentRow();
    void SortByColumn(int col);
    void NumberRows();

    std::vector<ProjectEntry> projects_;
    int highlightedRow_ = -1;
    int mouseRow_ = -1;
    bool sortDescending_ = false;
    bool openRequested_ = false;
    QString openPath_;
};
