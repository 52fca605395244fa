#pragma once
// The client area of the main window: a sunken edge around the window
// colour, an arrow cursor, and nothing painted of its own.
#include "platform/ui/Window.h"

namespace ui { class FrameWindow; }

class CChildView : public ui::Window {
public:
    // Becomes the client area of the frame; false when the frame has no window.
    bool Create(ui::FrameWindow& frame);
};
