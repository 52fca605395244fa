#pragma once
// Dialog templates of the shared dialogs. The dialogs register them before
// their first use, so nothing depends on the order of static initialisation
// or on the linker keeping an otherwise unreferenced object file.

namespace res {

// Registers the shared templates with the dialog registry; later calls do nothing.
void RegisterSharedTemplates();

}  // namespace res
