#pragma once
// Moves one XML document between the program and a transmodulator card in
// blocks of at most 128 bytes, each with a CRC-32 (bus command 5). A read
// request is followed by polls until the card's answer is complete; the
// answer then goes into the store.
#include <QString>
#include <cstddef>

namespace ui { class Window; }

inline constexpr int kXmlBlockTextSize = 128;

// The test file chosen last (empty until one is chosen).
extern QString g_lastXmlTestFile;

// write 0 sends a read request for the section and stores the answer; any
// other value sends a write document (or, for XsTestFile, a file the user
// chooses). number counts from 1. Returns 0 when done, 1 after a failure
// or a declined repeat (its message has been shown), 255 when the user
// cancelled the file choice.
int TransferXmlDocument(ui::Window* owner, int unit, int slot, int write, int section, int number);
