#include "monitoring/KopfstellenstatusdetailDlg.h"

#include "platform/ui/Desktop.h"
#include "shell/ShellSeams.h"

// The breakdown needs the card status texts of the card editors, which are
// not part of the program yet.
int RunStatusDetailDialog(ui::Window* parent, int, int) {
    ShowNotAvailable(parent);
    return ui::IDCANCEL;
}
