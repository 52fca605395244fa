#pragma once
// "Optionen" of one decoder output of a transmodulator to PAL: data services,
// test lines, expert video settings, manual program selection by PIDs, the
// running text with its schedule, the error running text and the OSD look.
// The dialog edits the output's decoder settings in the card's stream record.
#include <vector>

#include "platform/ui/Dialog.h"

inline constexpr int IDD_KARTE_QUAD_TC_OPTIONS = 270;

inline constexpr int IDC_TCX_VPS = 2196;
inline constexpr int IDC_TCX_CNI_FIXED = 2197;
inline constexpr int IDC_TCX_CNI = 2198;
inline constexpr int IDC_TCX_TELETEXT = 2199;
inline constexpr int IDC_TCX_WSS = 2200;
inline constexpr int IDC_TCX_CONVERSION = 2201;
// Test lines in record order: CCIR 17, CCIR 18, CCIR 330, CCIR 331, ramp, sin x/x.
inline constexpr int IDC_TCX_TEST_ON[6] = {2202, 2203, 2223, 2204, 2205, 2206};
inline constexpr int IDC_TCX_TEST_LINE[6] = {2207, 2208, 2224, 2209, 2210, 2211};
inline constexpr int IDC_TCX_VIDEO_FILTER = 2212;
inline constexpr int IDC_TCX_CHROMA = 2216;
inline constexpr int IDC_TCX_MANUAL = 2227;
inline constexpr int IDC_TCX_PID[5] = {2217, 2218, 2219, 2220, 2221};   // video, audio 1, audio 2, PCR, teletext
inline constexpr int IDC_TCX_VIDEO_TYPE = 1652;
inline constexpr int IDC_TCX_AUDIO1_TYPE = 1657;
inline constexpr int IDC_TCX_AUDIO2_TYPE = 1658;
inline constexpr int IDC_TCX_OSD_ON = 1564;
inline constexpr int IDC_TCX_OSD_TIMED = 1566;
inline constexpr int IDC_TCX_TIME_SOURCE = 1664;
inline constexpr int IDC_TCX_READ_TIME = 2299;
inline constexpr int IDC_TCX_START[5] = {1651, 1654, 1653, 1655, 1656};   // day, month, year, hour, minute
inline constexpr int IDC_TCX_END[5] = {1659, 1661, 1660, 1662, 1663};
inline constexpr int IDC_TCX_PERIOD = 2225;
inline constexpr int IDC_TCX_DURATION = 2226;
inline constexpr int IDC_TCX_TEXT = 2190;
inline constexpr int IDC_TCX_ERROR_ON = 1565;
inline constexpr int IDC_TCX_ERROR_DELAY = 2195;
inline constexpr int IDC_TCX_ERROR_TEXT = 2194;
inline constexpr int IDC_TCX_LEFT_TO_RIGHT = 2191;
inline constexpr int IDC_TCX_RIGHT_TO_LEFT = 2192;
inline constexpr int IDC_TCX_POSITION = 1643;
inline constexpr int IDC_TCX_SPEED = 2193;
inline constexpr int IDC_TCX_TEXT_COLOUR = 1644;
inline constexpr int IDC_TCX_TEXT_ALPHA = 1645;
inline constexpr int IDC_TCX_BORDER_COLOUR = 1646;
inline constexpr int IDC_TCX_BORDER_ALPHA = 1647;
inline constexpr int IDC_TCX_BACKGROUND_COLOUR = 1648;
inline constexpr int IDC_TCX_BACKGROUND_ALPHA = 1649;
inline constexpr int IDC_TCX_LINE_WIDTH = 1650;
inline constexpr int IDC_TCX_SAMPLE = 2222;
inline constexpr int IDC_TCX_COPY = 2300;

class Karte_Quad_TC_Options : public ui::Dialog {
public:
    static constexpr int kResource = IDD_KARTE_QUAD_TC_OPTIONS;
    explicit Karte_Quad_TC_Options(ui::Window* parent = nullptr);

    int output = 0;   // set by the caller before the dialog is shown

    bool OnInitDialog() override;
    void OnOK() override;

    void LoadOptions();
    // False after a refusal (CNI code, a PID or, with check, a test line),
    // which stores nothing and puts the focus in the refused field.
    bool StoreOptions(bool check);
    void RefreshOptions();
    void ChangeTimeSource();
    void ReadTimeInformation();
    void CopyOptions();

private:
    bool CheckTestLine(int field, int line);
    // Whether every ticked test line of the record is one OK takes (quietly).
    bool TestLinesAccepted() const;
    void EnableGroups();
    void ShowSample();
    std::vector<int> inputs_;   // input numbers (1-4) of the card's active inputs
};

// Copies the options of all four outputs of the card to every card of the
// same type in the project, within the slots of each unit's kind; returns
// how many cards received them.
int CopyOptionsToSameTypeCards(int unit, int slot);
