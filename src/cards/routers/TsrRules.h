#pragma once
// The rules of the TSR configuration page as functions over the record: what
// the page of one output shows (and the defaults showing writes back), and how
// its controls are stored into the SI configuration, the repetition rates and
// the output's identity.
#include <QString>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

struct CardStreamRecord;
namespace ui { class Window; }

namespace routers {

struct TsrContext {
    int output = 0;
    bool projectNit = false;          // the project configures a static or dynamic NIT
    bool projectNitDynamic = false;
    uint8_t optionByte = 0;           // the card's option byte (bit 0: global processing)
    unsigned presentOutputs = 0x3;    // bit o: output o exists
};

// Bridges a store that follows a click on a processing box and the next show.
struct TsrMarks {
    bool siPsiWasOn = false;
    bool eitWasOn = false;
};

// A mode list: the texts with their values, the value selected (-1 none).
struct ModeChoice {
    std::vector<std::pair<QString, int>> items;
    int value = -1;
    bool enabled = true;
};

// Rate rows of the page in RepetitionRecord word order (1..11).
using RateTexts = std::array<QString, 12>;

struct TsrView {
    bool fileButtons = true;
    bool siPsiCaching = false, siPsiProcessing = false, eitCaching = false, eitProcessing = false;
    bool nitCaching = false, nitProcessing = false, catEditing = false, manualIds = false;
    bool nitBoxesEnabled = true;
    // Visibility.
    bool siPsiProcessingShown = false, nitProcessingShown = false, eitProcessingShown = false;
    bool rateControlsShown = false, siPsiRows = false, nitRow = false, eitRows = false;
    bool catControlsShown = false, priorityShown = false;
    ModeChoice pat, cat, nit, sdtActual, sdtOther, bat, eitActualPf, eitActualSch, eitOtherPf, eitOtherSch;
    ModeChoice priorityPf, prioritySch, tdt;
    // PIDs and which texts take input.
    uint16_t patPid = 0, catPid = 1, nitPid = 0x10, sdtPid = 0x11, eitPid = 0x12, eitOtherPid = 0x12, tdtPid = 0x14;
    bool catPidEnabled = true, nitPidEnabled = true, eitPidEnabled = true;
    uint16_t tsId = 0, onId = 0;
    bool manualRates = false;
    std::array<int, 12> rates{};
};

// Shows output ctx.output: fills in what the record leaves open (default
// PIDs and rates, modes the flags imply) and returns what the page shows.
TsrView ShowTsrOutput(CardStreamRecord& r, const TsrContext& ctx, TsrMarks& marks);

// The controls of one output page.
struct TsrInput {
    bool siPsiCaching = false, siPsiProcessing = false, eitCaching = false, eitProcessing = false;
    bool nitCaching = false, nitProcessing = false, catEditing = false, manualIds = false;
    // Selected values of the mode lists (-1 none).
    int pat = -1, cat = -1, nit = -1, sdtActual = -1, sdtOther = -1, eitActualPf = -1, eitOtherPf = -1;
    int priorityPf = -1, tdt = -1;
    bool manualRates = false;
    QString catPid, nitPid, eitPid, tsId, onId;
    RateTexts rates;
};

// Stores the page. After a click on a processing box the modes are taken as
// the boxes were before the click and the marks are set for the next show.
// A refused ID, PID or manual rate shows its message and returns 0 before
// anything is stored (the marks too stay as they were), with the focus back
// in its field. Otherwise 1.
int StoreTsrOutput(ui::Window* owner, CardStreamRecord& r, const TsrContext& ctx, const TsrInput& in,
                   bool afterProcessingClick, TsrMarks& marks);

// "Standardwiederholraten setzen": the default of every rate row.
RateTexts DefaultRateTexts();

}  // namespace routers
