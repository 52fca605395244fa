#pragma once
// Start-up registration of the card-editor libraries. Each library makes its
// editor classes known to the planning window's dispatch through one
// registration function; the program and the main-window tests call
// RegisterCardLibraries once at start. (Static registrar objects would not
// do: the linker drops the objects of a static library that nothing names.)
// A new editor library adds its call here and itself to the `cards` target.

#include "cards/receivers/ReceiverEditors.h"
#include "cards/routers/RouterEditors.h"
#include "cards/tsproc/TsProcEditors.h"

inline void RegisterCardLibraries() {
    // The frame library (cards/common) has no editor of its own.
    RegisterReceiverEditors();
    RegisterRouterEditors();
    RegisterTsProcEditors();
}
