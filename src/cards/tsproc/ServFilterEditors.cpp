// The service-filter editors and their hardware check, made known at start.
#include "cards/tsproc/Karte_ServFilter_Sheet.h"
#include "cards/tsproc/TsProcEditors.h"
#include "planning/CardEditorDispatch.h"
#include "planning/UnitReadProgram.h"

void RegisterServFilterEditors() {
    planning::RegisterCardEditor("Karte_ServFilter_Sheet",
                                 [] { return std::make_unique<servfilter::Karte_ServFilter_Sheet>(); });
    planning::RegisterCardEditor("Karte_Quad_SF_Sheet", [] { return std::make_unique<servfilter::Karte_Quad_SF_Sheet>(); });
    // Unit and system programming stop on it as the editor does.
    planning::SetServFilterHardwareCheck(&servfilter::CheckServFilterHardwareConfig);
}
