#pragma once
// Template pieces and radio helpers of the two satellite program editors.
#include <QString>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Window.h"

namespace satdlg {

struct ListIds {
    int satellites, newSatellite, renameSatellite, deleteSatellite, entries, newEntry, deleteEntry;
};

// The satellite list with its three buttons and the entry list with its two.
inline std::vector<ui::ControlTemplate> ListColumns(const ListIds& ids, const QString& entriesTitle) {
    using ui::Kind;
    return {
        {-1, Kind::GroupBox, QStringLiteral("Satelliten"), 7, 7, 92, 214, 0, 0},
        {ids.satellites, Kind::ListBox, QString(), 13, 19, 80, 150, ui::S_SORT | ui::S_VSCROLL | ui::S_BORDER, 0},
        {ids.newSatellite, Kind::Button, QStringLiteral("Neu"), 13, 173, 80, 13, 0, 0},
        {ids.renameSatellite, Kind::Button, QStringLiteral("Umbenennen"), 13, 188, 80, 13, 0, 0},
        {ids.deleteSatellite, Kind::Button, QStringLiteral("Löschen"), 13, 203, 80, 13, 0, 0},
        {-1, Kind::GroupBox, entriesTitle, 105, 7, 95, 214, 0, 0},
        {ids.entries, Kind::ListBox, QString(), 111, 19, 83, 165, ui::S_VSCROLL | ui::S_BORDER, 0},
        {ids.newEntry, Kind::Button, QStringLiteral("&Neu"), 111, 188, 83, 13, 0, 0},
        {ids.deleteEntry, Kind::Button, QStringLiteral("&Löschen"), 111, 203, 83, 13, 0, 0},
    };
}

// A group box with one radio button per label, ids in the order of the labels.
template <size_t N>
void AddRadioGroup(ui::DialogTemplate& t, const QString& title, int x, int y, int width, const int (&ids)[N],
                   std::initializer_list<const char*> labels) {
    using ui::Kind;
    t.controls.push_back({-1, Kind::GroupBox, title, x, y, width, static_cast<int>(12 + 11 * N), 0, 0});
    size_t i = 0;
    for (const char* label : labels) {
        t.controls.push_back({ids[i], Kind::Radio, QString::fromUtf8(label), x + 6, static_cast<int>(y + 11 + 11 * i),
                              width - 10, 10, i == 0 ? ui::S_GROUP : 0u, 0});
        ++i;
    }
}

// The letter of the checked radio button (the first letter when none is checked).
template <size_t N> char RadioLetter(const ui::Window& w, const int (&ids)[N], const char* letters) {
    for (size_t i = 0; i < N; ++i)
        if (w.IsButtonChecked(ids[i])) return letters[i];
    return letters[0];
}

// Checks the button of a letter; a letter not in the row checks the first.
template <size_t N> void SetRadioLetter(ui::Window& w, const int (&ids)[N], const char* letters, char letter) {
    const char* at = letter ? std::strchr(letters, letter) : nullptr;
    const size_t index = at ? static_cast<size_t>(at - letters) : 0;
    for (size_t i = 0; i < N; ++i) w.CheckButton(ids[i], i == index ? ui::BST_CHECKED : ui::BST_UNCHECKED);
}

}  // namespace satdlg
