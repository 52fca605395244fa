#include "network/NetworkDialogs.h"

#include "bus/ProjectExchangeCommands.h"
#include "network/LcnFiles.h"
#include "network/NetzwerkDLG.h"
#include "shell/ShellSeams.h"

void RegisterNetworkDialogs() {
    shellDialogHooks().networkSettings = [](ui::Window* owner) { return NetzwerkDLG(owner).DoModal(); };
    projectExchangeHooks().lcnUploadRowCount = LoadLcnUploadTable;
}
