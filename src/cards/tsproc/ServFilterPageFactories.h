#pragma once
// The pages of the service-filter card editors - Karte_ServFilter_Sheet
// (types 196, 249-252) and Karte_Quad_SF_Sheet (types 149-156, 192, 195) -
// as the editor sees them: their resources, the little the editor calls on
// each, and one factory per page or sheet. Every page lives in files of its
// own that define its factory; the editor knows the pages only through this
// header.
#include <functional>
#include <memory>

#include "cards/common/CardEditorFrame.h"
#include "cards/routers/OutputSubSheet.h"
#include "cards/routers/RouterInputPages.h"
#include "cards/routers/TsInputFunctions.h"

namespace servfilter {

// The two families of one editor design.
enum class Family {
    ServiceFilter,   // Karte_ServFilter_Sheet: 196, 249, 250, 251, 252
    Quad,            // Karte_Quad_SF_Sheet: 149-156, 192, 195
};

bool IsServiceFilterType(int cardType);
bool IsQuadType(int cardType);

// Resources, captions in brackets.
inline constexpr int IDD_SF_SHEET = 288;             // the editor ("Betriebsdaten der x. Einsteckkarte"); not the
                                                     // router's 230, whose frame is narrower and lacks 1211
inline constexpr int IDD_SF_HARDWARE = 265;          // "Hardwarekonfiguration"
inline constexpr int IDD_SF_INPUT = 272;             // "Eingangsparameter" (Karte_ServFilter_Input)
inline constexpr int IDD_QUAD_SF_INPUT = 259;        // "Eingangsparameter" (Karte_Quad_SF_Input)
inline constexpr int IDD_SF_MULTI_INPUT = 284;       // "Eingangsparameter" (Karte_Quad_SF_M_Input)
inline constexpr int IDD_SF_OUTPUT = 232;            // "Ausgangsparameter" (Karte_ServFilter_Output)
inline constexpr int IDD_SF_ASI_OUTPUT = 269;        // "Ausgangsparameter" (Karte_ServFilter_ASI_Output)
inline constexpr int IDD_QUAD_SF_OUTPUT = 260;       // "Ausgangsparameter" (Karte_Quad_SF_Output)
inline constexpr int IDD_SF_CONFIG_SHEET = 253;      // "SI-/PSI-Konfiguration" (Karte_ServFilter_Config_Sheet)
inline constexpr int IDD_SF_CONFIG_PAGE = 254;
inline constexpr int IDD_QUAD_SF_CONFIG_SHEET = 256; // "SI-/PSI-Konfiguration" (Karte_Quad_SF_Config_Sheet)
inline constexpr int IDD_QUAD_SF_CONFIG_PAGE = 255;
inline constexpr int IDD_SF_ONLINE = 251;            // "Online-Servicefilter" (Karte_ServFilter_Online)
inline constexpr int IDD_SF_ONLINE_TAB = 252;
inline constexpr int IDD_QUAD_SF_ONLINE = 257;       // "Online-Servicefilter" (Karte_Quad_SF_Online)
inline constexpr int IDD_QUAD_SF_ONLINE_TAB = 258;
inline constexpr int IDD_SF_CAM_SHEET = 263;         // "CAM" (Karte_ServFilter_CAM_Sheet)
inline constexpr int IDD_SF_CAM_PAGE = 264;

// The editor's "Logbuch" button (quad family, beside "Karte &neu starten").
inline constexpr int IDC_SF_LOGBOOK = 1311;

// The status labels the editor draws on the pages, by input or output entry,
// and their "Fehlerinfo" button (hidden in the resources, shown by the editor).
using routers::kInputStatusLabels;                  // 1765, 1714, 1715, 1716 on every input page
using routers::IDC_TS_ERROR_INFO;                   // 1886 on the input and output pages
inline constexpr int kQuadOutputStatusLabels[4] = {1784, 1766, 2006, 2011};   // A1, A2, B1, B2
inline constexpr int kOutputStatusLabels[2] = {1784, 1766};                    // A, B
inline constexpr int kAsiOutputStatusLabels[4] = {2176, 2175, 2174, 2173};     // A, B, C, D

// Bits of the option byte (CardStreamRecord::kStreamOptions) of the
// service-filter family.
inline constexpr uint8_t kOptionCiHardware = 0x80;
inline constexpr uint8_t kOptionCamCascading = 0x40;
inline constexpr uint8_t kOptionTsSplitter = 0x10;

// Whether the current card's option byte has the CI hardware bit.
bool HasCiHardware();

// --- What the editor calls on its pages -----------------------------------------------
//
// Every page is a CardEditorPage: Refresh moves the record into the controls
// ("members to controls"), Store the controls into the record (false refuses
// after the page's own message); OnSetActive and OnKillActive are the page's
// own activation and store.

// Page 0 of the service-filter family.
class HardwarePage : public cards::CardEditorPage {
public:
    using cards::CardEditorPage::CardEditorPage;
    // Raised by the page after a card option changed; the editor's tick (and
    // its read) clears it and adds or removes the CAM page.
    int camFlag = 0;
    // Raised after the tuner of input A changed; the editor's tick clears it
    // and closes for a reopen on page 0 (the page has stored itself).
    int layoutChange = 0;
    // Called at once after the tuner of input A changed and was stored.
    std::function<void()> tunerChanged;
};

// The output pages: Karte_Quad_SF_Output, Karte_ServFilter_Output and
// Karte_ServFilter_ASI_Output.
class OutputPage : public cards::CardEditorPage {
public:
    using cards::CardEditorPage::CardEditorPage;
    // Set by the editor once its set-up has activated every page: from then
    // on the page's checks that could block the set-up (frequency, refused
    // symbol rate) refuse the page.
    bool firstDisplay = false;
    // Whether the user typed the output's symbol rate in this editor (its
    // field shows no text of the program's), and the stored rate shown anew.
    virtual bool RateTyped(int output) const {
        (void)output;
        return false;
    }
    virtual void ShowStoredRate(int output) { (void)output; }
};

// The input pages are transport-stream input pages (routers::TsInputPage):
// their refreshRequest is set after a signal-quality dialog and served by the
// editor's tick; the status labels are kInputStatusLabels.

// The online pages (Karte_ServFilter_Online, Karte_Quad_SF_Online).
class OnlinePage : public routers::PerOutputSheet {
public:
    // Moves the selection of every output into the store: before programming
    // while the page is active, and from the page's own OnKillActive.
    virtual void StoreAllSelections() = 0;
    // Extra time in ms the next reading of the service information grants the
    // card; the editor sets 15000 after programming or restarting the card.
    int graceTime = 0;
    // The 10-second check for new service information may run; the editor
    // clears it when it restarts the card.
    bool newInfoCheckArmed = false;

protected:
    using routers::PerOutputSheet::PerOutputSheet;
};

// The CAM sheet (Karte_ServFilter_CAM_Sheet), in the service-filter family's
// page set only while the CI hardware bit is set. The editor shows and
// stores it with OnSetActive and OnKillActive.
class CamSheet : public routers::PerOutputSheet {
public:
    // The mode label and the two tab captions from the card's options.
    virtual void RefreshCamCaptions() = 0;
    // Sets the status-reset flag of both CAM pages: their lamps go grey.
    virtual void ResetCamStatus() = 0;

protected:
    using routers::PerOutputSheet::PerOutputSheet;
};

// --- Factories, one per page or sheet --------------------------------------------------

std::unique_ptr<HardwarePage> MakeHardwarePage();                   // Karte_ServFilter_Hardware (265)
std::unique_ptr<OutputPage> MakeQuadOutputPage();                   // Karte_Quad_SF_Output (260)
std::unique_ptr<OutputPage> MakeOutputPage();                       // Karte_ServFilter_Output (232)
std::unique_ptr<OutputPage> MakeAsiOutputPage();                    // Karte_ServFilter_ASI_Output (269)
std::unique_ptr<routers::TsInputPage> MakeQuadInputPage();          // Karte_Quad_SF_Input (259)
std::unique_ptr<routers::TsInputPage> MakeInputPage();              // Karte_ServFilter_Input (272)
std::unique_ptr<cards::CardEditorPage> MakeConfigSheet();           // Karte_ServFilter_Config_Sheet (253)
std::unique_ptr<cards::CardEditorPage> MakeQuadConfigSheet();       // Karte_Quad_SF_Config_Sheet (256)
std::unique_ptr<OnlinePage> MakeOnlinePage();                       // Karte_ServFilter_Online (251)
std::unique_ptr<OnlinePage> MakeQuadOnlinePage();                   // Karte_Quad_SF_Online (257)
std::unique_ptr<CamSheet> MakeCamSheet();                           // Karte_ServFilter_CAM_Sheet (263)

}  // namespace servfilter
