#pragma once
// The terrestrial converters (types 109, 160, 161): each channel receives a
// terrestrial channel, a digital multiplex ("DVB") or an analogue TV channel
// ("PAL"), and puts it out on an output channel, with automatic or fixed
// input attenuation. Everything travels in the card record. Type 109 has one
// channel; 160 and 161 have two, and 161 a switchable output filter.
#include "cards/common/CardEditorFrame.h"

inline constexpr int IDD_KARTE_TERR_TWIN = 242;
inline constexpr int IDD_TERR_TWIN_PAGE = 243;

enum : int {
    IDC_TT_MODE = 1043,
    IDC_TT_AGC = 1507,
    IDC_TT_NAME = 1835,
    IDC_TT_INPUT_CHANNEL = 1836,
    IDC_TT_FREQUENCY = 1837,
    IDC_TT_BANDWIDTH = 1838,
    IDC_TT_LEVELS = 1839,
    IDC_TT_ACTIVE = 1840,
    IDC_TT_CHANNEL_NAME = 1841,
    IDC_TT_OUTPUT_FREQUENCY = 1843,
    IDC_TT_FILTER = 1844,
    IDC_TT_STATUS_SHORT = 1845,
    IDC_TT_STATUS_ADVICE = 1846,
    IDC_TT_STATUS_CODE = 1847,
    IDC_TT_NAME_LABEL = 1852,
    IDC_TT_FILTER_LABEL = 1854,
};

class Karte_Terr_Twin_Sheet;

class Karte_Terr_Twin_Page : public cards::CardEditorPage {
public:
    explicit Karte_Terr_Twin_Page(int channel);
    // Fills the fixed combos (FillCombos) and the input channels.
    bool OnInitDialog() override;
    void Refresh() override;
    // Fills the input channels for the mode in bit 5 of flags; each entry
    // carries its raster row ("frei" the row after the channels).
    void RefillInputChannels(uint8_t flags);
    const int channel;

private:
    Karte_Terr_Twin_Sheet& Owner() const;
};

class Karte_Terr_Twin_Sheet : public cards::CardSheetEditor {
public:
    static constexpr int kResource = IDD_KARTE_TERR_TWIN;
    static constexpr unsigned kInputChannelA = 0x01, kModeA = 0x02, kInputChannelB = 0x04, kModeB = 0x08;

    explicit Karte_Terr_Twin_Sheet(ui::Window* parent = nullptr);
    static cards::CycleSettings Cycles();
    bool OnInitDialog() override;

    Karte_Terr_Twin_Page pageA{0};
    Karte_Terr_Twin_Page pageB{1};
    Karte_Terr_Twin_Page& Page(int ch) { return ch ? pageB : pageA; }
    static bool Twin();

    void LoadPage(int channel);
    // The channel's output name and frequency as the record holds them.
    void ShowOutputChannel(int channel);
    int StorePages();
    void ShowStatus(int channel);
    void ApplyInputChannel(int channel);
    void ApplyInputMode(int channel);

protected:
    void AddPages() override;
    bool Store() override { return StorePages() != 0; }
    void UpdateChannelNames() override;
    int ReadLevelsAndStatus() override;
    int ReadStatusAfterProgram() override;
    void ServeRequest(unsigned flag) override;
};
