#pragma once
// The small status lamps of the card pages (CAM installation, initialisation
// and decoding): grey while nothing is known, green or red after a reading.
namespace ui { class Label; }

namespace cards {

enum class LampColour { Grey, Green, Red };

// Draws the lamp into the label.
void PaintLamp(ui::Label& label, LampColour colour);

}  // namespace cards
