#pragma once
// The dialog template of the planning window.
#include "platform/ui/DialogTemplate.h"

namespace planning {

// Geometry of the rows in dialog units, shared with the layout code.
inline constexpr int kFirstRowY = 80;
inline constexpr int kRowPitch = 17;

ui::DialogTemplate PlanningWindowTemplate();
// Registers the template with the dialog registry; later calls do nothing.
void RegisterPlanningTemplate();

}  // namespace planning
