#pragma once
// The twin DVB-to-PAL cards: two independent channels, each taking a DVB-S,
// DVB-C, DVB-T, A/V or ASI input and putting one decoded programme out as a
// PAL/SECAM channel, an FM channel or (four types) on six ASI outputs. One
// page layout serves every type; the family table decides what it shows.
// Page controls only set request flags; the sheet's timer runs one page
// action per tick (search, programme, audio and subtitle choices, RDS,
// audio mode, input channel, channel B's operating mode).
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

#include "cards/common/CardEditorFrame.h"

inline constexpr int IDD_KARTE_DVB_PAL_TWIN = 212;
inline constexpr int IDD_DVB_PAL_TWIN_PAGE = 213;
inline constexpr int IDD_DVB_PAL_TWIN_ASI = 229;

// Controls of a channel page.
enum : int {
    IDC_TW_FREQUENCY = 1036,
    IDC_TW_INPUT_CHANNEL = 1042,
    IDC_TW_STATUS_SHORT = 1281,
    IDC_TW_STATUS_ADVICE = 1282,
    IDC_TW_STATUS_CODE = 1283,
    IDC_TW_CHANNEL_NAME = 1284,
    IDC_TW_ACTIVE = 1285,
    IDC_TW_OUTPUT_FREQUENCY = 1286,
    IDC_TW_SCRAMBLED = 1307,
    IDC_TW_TV = 1308,
    IDC_TW_RADIO = 1309,
    IDC_TW_LEVEL = 1312,
    IDC_TW_PROGRAMME = 1313,
    IDC_TW_SEARCH = 1314,
    IDC_TW_SUBTITLES = 1315,
    IDC_TW_AUDIO_MODE = 1316,
    IDC_TW_OPERATING_MODE = 1317,
    IDC_TW_RDS = 1318,
    IDC_TW_AUDIO = 1319,
    IDC_TW_AUDIO2 = 1320,
    IDC_TW_TV_NORM = 1323,
    IDC_TW_GUARD = 1504,
    IDC_TW_MODE = 1505,
    IDC_TW_BANDWIDTH = 1506,
    IDC_TW_NAME = 1507,
    IDC_TW_LOWER = 1508,          // modulation, or the audio level on the A/V types
    IDC_TW_PACKAGE = 1556,
    IDC_TW_INPUT_LABEL = 1557,
    IDC_TW_IF_MHZ = 1558,
    IDC_TW_OPTIONS = 1559,
    IDC_TW_IF_FREQUENCY = 1560,
    IDC_TW_LABEL2 = 1561,
    IDC_TW_SECOND = 1562,         // SAT input, or the video level on the A/V types
    IDC_TW_CABLE_RATE = 1563,
    IDC_TW_CABLE_RATE_UNIT = 1564,
    IDC_TW_LABEL3 = 1565,
    IDC_TW_SAT_RATE_UNIT = 1566,
    IDC_TW_SAT_RATE = 1567,
    IDC_TW_LABEL4 = 1568,
    IDC_TW_CODE_RATE = 1569,
    IDC_TW_FILTER = 1625,
    IDC_TW_LEVELS = 1626,
    IDC_TW_FILTER_LABEL = 1627,
    IDC_TW_SOUND_STANDARD = 1628,
    IDC_TW_TV_NORM_LABEL = 1641,
    IDC_TW_SUBTITLES_LABEL = 1642,
    IDC_TW_AUDIO_LABEL = 1643,
    IDC_TW_AUDIO2_LABEL = 1644,
    IDC_TW_OUTPUT_LABEL = 1679,
    IDC_TW_OUTPUT_MHZ = 1680,
    IDC_TW_AUDIO_MODE_LABEL = 1681,
    IDC_TW_LEVEL_LABEL = 1682,
    IDC_TW_TAKEOVER = 1720,
    IDC_TW_SEARCH_MODE = 1814,
    IDC_TW_SEARCH_MODE_LABEL = 1815,
    IDC_TW_NAME_LABEL = 1990,
    IDC_TW_PROGRAMME_GROUP = 1991,
    IDC_TW_INPUT_GROUP = 1992,
    IDC_TW_OPERATING_MODE_LABEL = 1993,
};
// Controls of the sheet besides the frame.
enum : int {
    IDC_TW_SIGNAL_QUALITY = 1380,
    IDC_TW_CI_LABEL = 1721,
};

class Karte_DVB_PAL_Twin_Sheet;

class Karte_DVB_PAL_Twin_Page : public cards::CardEditorPage {
public:
    explicit Karte_DVB_PAL_Twin_Page(int channel);
    bool OnInitDialog() override;
    void Refresh() override;

    // Enables the input controls (channel B's takeover box clears them).
    void EnableInputControls(bool enable);

    const int channel;
    int levelMax = 23;
    bool listsFilled = false;   // the programme lists come from a search in this editor

private:
    Karte_DVB_PAL_Twin_Sheet& Owner() const;
};

class Karte_DVB_PAL_Twin_ASI : public cards::CardEditorPage {
public:
    Karte_DVB_PAL_Twin_ASI();
    void Refresh() override;
    // The radio groups: outputs 1-6 (0 channel A, 1 channel B), TS format, packet length.
    std::array<int, 8> choice{-1, -1, -1, -1, -1, -1, -1, -1};
    void ControlsToMembers();
    void MembersToControls();
};

class Karte_DVB_PAL_Twin_Sheet : public cards::CardSheetEditor {
public:
    static constexpr int kResource = IDD_KARTE_DVB_PAL_TWIN;
    // Page requests, page A's in bits 0-6 and page B's shifted by kPageB,
    // served one per tick in this order; then channel B's operating mode.
    enum Action : unsigned {
        kInputChannel = 0x01,
        kSearch = 0x02,
        kProgramme = 0x04,
        kAudio = 0x08,
        kSubtitle = 0x10,
        kRds = 0x20,
        kAudioMode = 0x40,
    };
    static constexpr int kPageB = 7;
    static constexpr unsigned kOperatingMode = 1u << 14;
    static constexpr int kNameTableSize = 150;

    explicit Karte_DVB_PAL_Twin_Sheet(ui::Window* parent = nullptr);
    static cards::CycleSettings Cycles();
    bool OnInitDialog() override;

    Karte_DVB_PAL_Twin_Page pageA{0};
    Karte_DVB_PAL_Twin_Page pageB{1};
    Karte_DVB_PAL_Twin_ASI asiPage;
    Karte_DVB_PAL_Twin_Page& Page(int ch) { return ch ? pageB : pageA; }
    void RequestAction(int channel, Action a) { Request(channel ? (unsigned(a) << kPageB) : unsigned(a)); }

    // The record into the pages and back.
    void LoadPage(int channel);
    void LoadAsiPage();
    int StorePages();
    void ShowStatus(int channel);
    void UpdateActivePage();

    // The page actions.
    void StartChannelSearch(int channel);
    void SelectProgram(int channel);
    void SelectAudio(int channel);
    void SelectSubtitle(int channel);
    void OpenRdsSettings(int channel);
    void ApplyAudioMode(int channel);
    void EnableSecondAudio(int channel);
    void ApplyInputChannel(int channel);
    void ApplyOperatingMode();
    // Channel B's output follows channel A's while A is on "frei".
    void FollowChannelA();
    void OpenSignalQuality();

    // One exchange each; 1 on success.
    int ReadProgramName(int channel, QString& destination, int number, bool retry, int maxChars);
    int ReadProgramFlags(int channel);
    int ReadProgramInfo(int channel);
    int ReadTvNorm(int channel);
    int WriteTvNorm(int channel);
    int WaitChannelReady(bool wait, int channel);

    bool ciExtension = false;
    bool searchPrompt = false;
    int lastSearchCount = 0;
    // Name table of the last search, entries 1..count.
    std::array<QString, kNameTableSize> nameTable{};
    QString rememberedName;

protected:
    void AddPages() override;
    void Refresh() override;
    bool Store() override;
    bool AfterDeviceCheck(bool pendingBefore) override;
    int ReadFamily() override;
    int ReadLevelsAndStatus() override;
    int ProgramIdentity(const CardRecord& scratch) override;
    bool PassVersionGates(const CardRecord* scratch) override;
    int WriteFamily() override;
    int ReadStatusAfterProgram() override;
    void ServeRequest(unsigned flag) override;
    void OnTick() override;

private:
    void RunAction(int channel, unsigned action);
    void SearchAndList(int channel);
    // Reading the names of a search failed: the card numbers its programmes
    // anew, so the channel's list and the name table are emptied and the
    // page shows the stored programme again.
    void ForgetProgrammeList(int channel);
};
