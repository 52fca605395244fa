#pragma once
// The XML sections a transmodulator card (types 198-206) exchanges, in the
// order the card sequences send them and the project file keeps them; the
// card's whole write document as the project file stores it; reading and
// programming a card section by section.
#include <vector>

namespace ui { class Window; class ProgressBar; }

struct XmlEntry {
    int section;   // XmlSection
    int index;     // input, output or CAM from 0
};

// Inputs 1-2 (1-4 for types 200, 201), modulators 1-2 (1-4 except 202-205),
// decoders 1-2, then CAMs 1-2 (202-205) or decoders 3-4. Empty for other types.
std::vector<XmlEntry> XmlCardSequence(int cardType);

// Builds the card's write document of every entry into g_cardXmlBuffer and
// sets g_cardXmlLength; 0 on success, 255 when it does not fit the buffer.
int BuildCardXmlText(int unit, int slot);

// Takes every entry of a write document held in g_cardXmlBuffer
// (g_cardXmlLength bytes) into the card's records.
void ParseCardXmlText(int unit, int slot);

// Reads (write 0) or programs every entry of the card's sequence at
// 115,200 baud and switches the bus back to 19,200 baud, also after a
// failure; the bar steps after each entry. 0 on success and for other card
// types, 255 on failure.
int ReadCardXml(ui::Window* owner, ui::ProgressBar* bar, int target, int unit, int slot);
// With program clear nothing is sent: the card's document is only built for
// the project file (BuildCardXmlText).
int WriteCardXml(ui::Window* owner, ui::ProgressBar* bar, int target, int unit, int slot, int program);

// Lets the project file build and parse the "-XML_Tab" sections of the transmodulator cards.
void InstallXmlProjectCodec();
