#pragma once
// "Optionen" of the PAL output of one channel of a DVB-to-PAL card: VPS, CNI,
// teletext, WSS, OSD messages and text crawl, test lines in the vertical
// blanking interval, a test picture and a manual programme choice by PIDs.
// Edits only the card record (two 24-byte blocks, 12 bytes per channel);
// the card gets them when its editor programs it. Alt+C copies the options
// to every card of the same type in the project.
#include <QString>
#include <cstddef>
#include <cstdint>

#include "platform/ui/Dialog.h"

inline constexpr int IDD_DVBT_PAL_OPTIONS = 202;
inline constexpr int IDR_DVBT_PAL_OPTIONS_KEYS = 263;
inline constexpr int ID_COPY_OPTIONS = 32884;   // Alt+C

// Controls of the options dialog.
enum : int {
    IDC_OPT_VPS = 1556,
    IDC_OPT_TELETEXT = 1557,
    IDC_OPT_MANUAL_PIDS = 1558,
    IDC_OPT_CCIR17 = 1559,
    IDC_OPT_CCIR18 = 1560,
    IDC_OPT_SINX = 1561,
    IDC_OPT_NO_OSD_STATUS = 1562,
    IDC_OPT_NO_OSD_RADIO = 1563,
    IDC_OPT_WRITE_OPTIONS = 1564,   // hidden
    IDC_OPT_READ_OPTIONS = 1565,    // hidden
    IDC_OPT_CCIR331 = 1566,
    IDC_OPT_RAMP = 1567,
    IDC_OPT_CNI = 1568,
    IDC_OPT_PAN_SCAN = 1569,        // hidden
    IDC_OPT_TELETEXT_PID = 1588,
    IDC_OPT_PCR_PID = 1589,
    IDC_OPT_AUDIO_PID = 1590,
    IDC_OPT_VIDEO_PID = 1591,
    IDC_OPT_LINE_CCIR17 = 1592,
    IDC_OPT_LINE_CCIR18 = 1593,
    IDC_OPT_LINE_SINX = 1594,
    IDC_OPT_AUDIO2_PID = 1595,
    IDC_OPT_LINE_CCIR331 = 1596,
    IDC_OPT_LINE_RAMP = 1597,
    IDC_OPT_CNI_CODE = 1598,
    IDC_OPT_TEST_PICTURE = 1640,
    IDC_OPT_WSS = 1641,
    IDC_OPT_CRAWL = 1642,
    IDC_OPT_READ_DEBUG = 1646,
    IDC_OPT_CLEAR_DEBUG = 1647,
    IDC_OPT_DATA_GROUP = 1797,
    IDC_OPT_AUDIO_PID_LABEL = 1952,
    IDC_OPT_AUDIO2_PID_LABEL = 1953,
    IDC_OPT_AUDIO2_PID_HEX = 1954,
    // Labels of this program's layout.
    IDC_OPT_VIDEO_PID_LABEL = 1970,
    IDC_OPT_TELETEXT_PID_LABEL = 1971,
    IDC_OPT_WSS_LABEL = 1972,
    IDC_OPT_CRAWL_LABEL = 1973,
    IDC_OPT_TEST_PICTURE_LABEL = 1974,
    IDC_OPT_TEST_LINE_GROUP = 1975,
    IDC_OPT_TEST_PICTURE_GROUP = 1976,
};

class Karte_DVBT_PAL_Optionen : public ui::Dialog {
public:
    explicit Karte_DVBT_PAL_Optionen(ui::Window* parent = nullptr);

    // The channel whose options the dialog edits: 0 = A, 1 = B.
    int m_channel = 0;

    bool OnInitDialog() override;
    void OnOK() override;

    // The record into the controls.
    void ShowOptions();
    // The controls into the record with the test-line checks; 1, or 0 after
    // a refusal, which stores nothing and puts the focus in the refused field.
    int StoreOptions();
    // 1 when a test line may go into this line (after the warning for the
    // lines that often carry teletext); 0 after the refusal.
    int CheckTestLine(int line);
    // Alt+C: the options of this card into every card of its type.
    void CopyOptionsToSameType();

    // Record offsets of the channel's two blocks.
    size_t Block1() const;
    size_t Block2() const;

    // The byte of a line number and back (0 reads as the default line).
    static uint8_t EncodeLine(int line);
    static int DecodeLine(uint8_t byte, int defaultLine);
    // Writes the defaults when the card record holds no options yet.
    static void WriteDefaultsIfUnset();

private:
    void OnClickEnable(int checkId, int editId);
    void ReadDebugInfo(int value);
};
