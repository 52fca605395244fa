#pragma once
// Hooks through which a lower library calls a dialog of a higher one. Every
// hook is installed at start by the registration function of the library
// that owns the dialog, so an empty hook is a programming error, not
// something a user can meet: it stops the program with the hook's name, and
// the start-up test lists every hook that the registrations leave empty.

namespace sys {

[[noreturn]] void FailMissingHook(const char* name);

// The hook itself, when it is installed.
template <class Hook>
const Hook& RequiredHook(const Hook& hook, const char* name) {
    if (!hook) FailMissingHook(name);
    return hook;
}

}  // namespace sys
