/*
 * Names the empty hook on stderr, then aborts.
 */
#include "platform/sys/RequiredHook.h"

#include <cstdio>
#include <cstdlib>

namespace sys {

void FailMissingHook(const char* name) {
    std::fprintf(stderr, "no dialog hook installed for %s: a registration function is missing at start\n", name);
    // Must not return: the header declares [[noreturn]].
    std::abort();
}

}  // namespace sys
