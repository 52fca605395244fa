#pragma once
// Reads the service lists of a transmodulator's inputs from the card: the
// "streaminfo" sections at 115,200 baud, input by input, polled until each
// active input lists services (two-input cards give up after 12 s, all
// after 15 s). The bus goes back to 19,200 baud on every path.
#include <memory>

#include "bus/XmlAnswer.h"

namespace ui { class Window; class ProgressBar; }

class TcServiceReader {
public:
    TcServiceReader();

    // One list per card input; empty until a reading fills it.
    StreamInfoRecord& List(int input) { return *lists_[input]; }
    const StreamInfoRecord& List(int input) const { return *lists_[input]; }
    void Clear();
    bool AnyServices() const;

    // Reads the lists of the current card. Inputs without signal are
    // skipped after the user agrees, No ends the reading. The bar (may be
    // null) shows the progress. Returns whether any list holds services.
    bool Read(ui::Window* owner, ui::ProgressBar* bar);

    // Readings of each input in the last Read (for the status of a test).
    int reads[4] = {};

private:
    void ReadLists(ui::Window* owner, ui::ProgressBar* bar);
    std::unique_ptr<StreamInfoRecord> lists_[4];
};
