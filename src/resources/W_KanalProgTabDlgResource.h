#pragma once
// Dialog resource of the channel overview: a sizable window without controls
// that paints its lists itself.

inline constexpr int IDD_KANALPROGTAB = 141;

namespace res {

// Registers the template with the dialog registry; later calls do nothing.
void RegisterKanalProgTabTemplate();

}  // namespace res
