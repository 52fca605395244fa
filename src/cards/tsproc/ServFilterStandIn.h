#pragma once
// Pages that stand in for service-filter editor pages not built yet: each
// carries its caption and says "Diese Funktion ist noch nicht verfügbar.",
// holds the (hidden) controls the editor draws on, and answers what the
// editor calls. A page's own files replace its stand-in.
#include <QString>
#include <vector>

namespace servfilter {

// Registers (once) a page resource under a stand-in id with the caption, the
// sentence, the given status labels and a hidden "Fehlerinfo" button.
int StandInTemplate(int standInId, const QString& caption, const std::vector<int>& statusLabels = {});

// Stand-in resource ids (apart from the real pages' resources).
inline constexpr int IDD_STAND_IN_HARDWARE = 9400;
inline constexpr int IDD_STAND_IN_QUAD_OUTPUT = 9401;
inline constexpr int IDD_STAND_IN_OUTPUT = 9402;
inline constexpr int IDD_STAND_IN_ASI_OUTPUT = 9403;
inline constexpr int IDD_STAND_IN_QUAD_INPUT = 9404;
inline constexpr int IDD_STAND_IN_INPUT = 9405;
inline constexpr int IDD_STAND_IN_CONFIG = 9406;
inline constexpr int IDD_STAND_IN_QUAD_CONFIG = 9407;
inline constexpr int IDD_STAND_IN_ONLINE = 9408;
inline constexpr int IDD_STAND_IN_QUAD_ONLINE = 9409;
inline constexpr int IDD_STAND_IN_CAM = 9410;

}  // namespace servfilter
