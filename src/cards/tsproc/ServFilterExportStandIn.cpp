// Stand-in of the StreamInfo export of the quad online page until the
// export's own files define it.
#include "cards/tsproc/ServFilterOnline.h"
#include "shell/ShellSeams.h"

namespace servfilter {

void ExportStreamInfo(ui::Window* owner) { ShowNotAvailable(owner); }

}  // namespace servfilter
