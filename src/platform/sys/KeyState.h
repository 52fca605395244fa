#pragma once
// Whether a key is held right now, for waits that pump no events (Q aborts
// a COM wait, A ends a wait early) and for commands that a held Ctrl key
// changes. Reads X11 where a display exists; tests set the state themselves.
namespace sys {

inline constexpr char kCtrlKey = '\x11';   // either Ctrl key

bool IsKeyHeld(char key);              // a letter (case-insensitive) or kCtrlKey
void SetKeyHeldOverride(char key, bool held);   // tests: force a key's state
void ClearKeyOverrides();

}  // namespace sys
