#pragma once
// What the input pages of the transport-stream cards share: the controls
// every input group has, the TS-ID/ON-ID display with its decimal/hexadecimal
// toggle, the question before an input's filters are cleared, and the page
// functions the service-filter and transmodulator pages use as well.
#include <QString>
#include <cstdint>

namespace ui { class ComboBox; class Window; }

namespace routers {

// Controls of input i (0-3) on every transport-stream input page.
inline constexpr int kTsIdEdits[4] = {1300, 1302, 1304, 1306};
inline constexpr int kOnIdEdits[4] = {1301, 1303, 1305, 1307};
inline constexpr int kIdFormatButtons[4] = {1690, 1691, 1692, 1693};
inline constexpr int kFrontendBoxes[4] = {1761, 1764, 1768, 1771};
inline constexpr int kLockBoxes[4] = {1760, 1763, 1767, 1770};
inline constexpr int kSignalQualityButtons[4] = {1759, 1762, 1766, 1769};
inline constexpr int kInputStatusLabels[4] = {1765, 1714, 1715, 1716};
inline constexpr int IDC_TS_ERROR_INFO = 1886;

// An identifier as the pages show it: "%.4X" in hexadecimal, else "%.4d";
// without hex in the shared base (g_showIdsHex).
QString IdText(uint16_t id, bool hex);
QString IdText(uint16_t id);
// The lock TS-ID and ON-ID of inputs 0..inputs-1 of the current card, into
// and out of the page's edits: shown in the shared base, read in the base
// the page shows them in (ShownIdBase.h). A text the ID reader refuses is
// refused in its field and nothing is stored (false). Shown again after a
// switch of the base (answer), the texts answer the user's click.
void ShowInputIds(ui::Window& page, int inputs, bool answer = false);
bool StoreInputIds(ui::Window& page, int inputs);
// After the identifiers are stored: inputs A and B copy theirs into channel
// blocks 0 and 1, and each of the first outputsToFill outputs whose identity
// (hand-set flag, TS-ID, ON-ID) is still all zero takes its input's.
void StoreInputIdCopies(int outputsToFill);

// A list's selection shifted into a word under the mask, or the old word's
// bits there when the list shows no entry (a stored value no entry stands for).
uint16_t ChosenBits(const ui::ComboBox& list, uint16_t old, int shift, uint16_t mask);

// A satellite input's frequency, SAT input, symbol rate and code rate
// ("auto", disabled) from the card record into the page.
void ShowSatTuning(ui::Window& page, int input, int frequencyId, int inputId, int symbolRateId, int codeRateId);
// Input i's SAT-IF frequency from the page's field into the card as typed; a
// text its reader refuses shows the range under "Eingang A" (B, C, D) and
// keeps the focus in the field: false.
bool StoreSatIfFrequency(ui::Window& page, int input, int frequencyId);
// Whether any of the first `outputs` outputs filters, remaps or selects
// services or PIDs of input i.
bool InputHasFilters(int input, int outputs);
// Before input i goes out of use: with filters on it, asks whether they may
// go and clears them on OK (service and PID filters back to pass, all four
// counts 0). false: the user cancelled and nothing changed.
bool ConfirmInputOff(ui::Window* page, int input, int outputs);

// The page functions of the service-filter and transmodulator input pages;
// their page classes reach them under these names.
class Karte_ServFilter_Input {
public:
    // Runs the signal-quality dialog of the input and sets the page's
    // refresh request, which its editor serves on the next tick.
    static void ShowSignalQuality(ui::Window* page, int input, int& refreshRequest);
};

class Karte_Quad_TC_Input_4 {
public:
    static void ShowSignalQuality(ui::Window* page, int input, int& refreshRequest);
};

class Karte_Quad_SF_Input {
public:
    // Copies the chosen package name into the 21-byte name field unless the
    // text is a stored name the list no longer offers ("?name?", or any text
    // that starts or ends with "?") or is longer than 20 characters.
    // Returns whether it stored.
    static bool StorePackageName(const ui::ComboBox& combo, uint8_t* nameField);
};

}  // namespace routers
