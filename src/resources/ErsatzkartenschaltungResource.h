#pragma once
// Dialog resource of the spare-card switching: the failed card, the spare
// card, the activation button with its progress and status text.

inline constexpr int IDD_ERSATZKARTENSCHALTUNG = 170;
inline constexpr int IDC_SPARE_USE_PLANNING = 1830;
inline constexpr int IDC_SPARE_FAILED_UNIT = 1272;
inline constexpr int IDC_SPARE_FAILED_CARD = 1273;
inline constexpr int IDC_SPARE_SPARE_UNIT = 1274;
inline constexpr int IDC_SPARE_SPARE_CARD = 1275;
inline constexpr int IDC_SPARE_ACTIVATE = 1271;
inline constexpr int IDC_SPARE_PROGRESS = 1163;
inline constexpr int IDC_SPARE_STATUS = 1164;

namespace res {

// Registers the template with the dialog registry; later calls do nothing.
void RegisterErsatzkartenschaltungTemplate();

}  // namespace res
