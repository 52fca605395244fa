#pragma once
// Dialog resource of the project overview: one grid of the project files.

inline constexpr int IDD_PROJEKTUEBERSICHT = 226;
inline constexpr int IDC_PROJEKTUEBERSICHT_GRID = 1724;

namespace res {

// Registers the template with the dialog registry; later calls do nothing.
void RegisterProjektuebersichtTemplate();

}  // namespace res
