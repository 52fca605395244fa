#pragma once
// Work that walks cards through the current unit and slot (a rebuild of the
// planning rows, the status texts that decode the current card) hands them
// back as it found them: the user's unit and slot stay current.
#include "model/Store.h"

class CurrentCardKept {
public:
    CurrentCardKept() = default;
    ~CurrentCardKept() {
        g_currentUnit = unit_;
        g_currentSlot = slot_;
    }
    CurrentCardKept(const CurrentCardKept&) = delete;
    CurrentCardKept& operator=(const CurrentCardKept&) = delete;

private:
    const int unit_ = g_currentUnit;
    const int slot_ = g_currentSlot;
};
