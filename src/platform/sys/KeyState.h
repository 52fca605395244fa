#pragma once
// Whether a key is held right now, for waits that pump no events (Q aborts
// a COM wait, A ends a wait early). Reads X11 where a display exists; tests
// set the state themselves.
namespace sys {

bool IsKeyHeld(char key);              // 'Q' or 'A' (letters, case-insensitive)
void SetKeyHeldOverride(char key, bool held);   // tests: force a key's state
void ClearKeyOverrides();

}  // namespace sys
