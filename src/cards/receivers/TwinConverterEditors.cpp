/*
 * Enters the three twin and quad converter sheets into the planning window's editor dispatch and
 * hands it the takeover check. Nothing here runs by itself: RegisterTwinConverterEditors has to be
 * called before planning looks up one of these editors.
 */
#include <memory>

#include "cards/receivers/Karte_DVB_PAL_Twin_Sheet.h"
#include "cards/receivers/Karte_Quad_FMC_Sheet.h"
#include "cards/receivers/Karte_Terr_Twin_Sheet.h"
#include "cards/receivers/ReceiverEditors.h"
#include "cards/receivers/TwinPalTypes.h"
#include "planning/CardEditorDispatch.h"
#include "planning/UnitReadProgram.h"

// Each name is the key of its editor and is paired with a factory, so a sheet is built when the
// factory runs, not at registration.
void RegisterTwinConverterEditors() {
    planning::RegisterCardEditor("Karte_DVB_PAL_Twin_Sheet", [] { return std::make_unique<Karte_DVB_PAL_Twin_Sheet>(); });
    planning::RegisterCardEditor("Karte_Terr_Twin_Sheet", [] { return std::make_unique<Karte_Terr_Twin_Sheet>(); });
    planning::RegisterCardEditor("Karte_Quad_FMC_Sheet", [] { return std::make_unique<Karte_Quad_FMC_Sheet>(); });
    // Unit and system programming refuse a takeover the card cannot do.
    planning::SetTsTakeoverCheck(&cards::twinpal::CheckTsTakeoverSupport);
}
