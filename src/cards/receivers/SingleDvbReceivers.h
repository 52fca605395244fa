#pragma once
// The single-channel DVB receivers: one digital service of the input put out
// as a PAL television channel or an FM radio programme. Karte_DVBT_PAL edits
// the DVB-T, DVB-C and DVB-S to PAL cards (types 105-108) and opens their
// output options; Karte_QPSK_PAL the DVB-S to FM radio card (102) and the
// older DVB-S to PAL card (104). The card searches its input itself; the
// editor lists what it found and switches programme, audio track and
// subtitles on the card at once.
#include <QString>
#include <array>
#include <cstdint>

#include "cards/common/CardEditorFrame.h"

inline constexpr int IDD_KARTE_QPSK_PAL = 172;
inline constexpr int IDD_KARTE_DVBT_PAL = 196;

// Controls both editors share.
enum : int {
    IDC_RX_CHANNEL_NAME = 1284,
    IDC_RX_ACTIVE = 1285,
    IDC_RX_OUTPUT_FREQUENCY = 1286,
    IDC_RX_STATUS_SHORT = 1281,
    IDC_RX_STATUS_ADVICE = 1282,
    IDC_RX_STATUS_CODE = 1283,
    IDC_RX_SCRAMBLED = 1307,
    IDC_RX_TV = 1308,
    IDC_RX_RADIO = 1309,
    IDC_RX_LEVEL = 1312,
    IDC_RX_PROGRAMME = 1313,
    IDC_RX_SEARCH = 1314,
    IDC_RX_SUBTITLES = 1315,
    IDC_RX_AUDIO_MODE = 1316,
    IDC_RX_AUDIO = 1319,
    IDC_RX_TV_NORM = 1323,
    IDC_RX_SIGNAL_QUALITY = 1375,
    IDC_RX_AUDIO_LABEL = 1501,
    IDC_RX_SUBTITLES_LABEL = 1502,
    IDC_RX_TV_NORM_LABEL = 1503,
};

// Karte_QPSK_PAL's fixed DVB-S input and its RDS button.
enum : int {
    IDC_QPSK_PACKAGE = 1275,
    IDC_QPSK_IF_FREQUENCY = 1276,
    IDC_QPSK_SYMBOL_RATE = 1279,
    IDC_QPSK_CODE_RATE = 1280,
    IDC_QPSK_INPUT = 1317,
    IDC_QPSK_RDS = 1318,
};

// Karte_DVBT_PAL's input, relabelled by input kind, and its extras.
enum : int {
    IDC_DVBT_FREQUENCY = 1036,
    IDC_DVBT_INPUT_CHANNEL = 1042,
    IDC_DVBT_GUARD = 1504,
    IDC_DVBT_MODE = 1505,
    IDC_DVBT_BANDWIDTH = 1506,
    IDC_DVBT_PACKAGE_EDIT = 1507,
    IDC_DVBT_MODULATION = 1508,
    IDC_DVBT_PACKAGE_LABEL = 1556,
    IDC_DVBT_INPUT_LABEL = 1557,
    IDC_DVBT_IF_MHZ = 1558,
    IDC_DVBT_OPTIONS = 1559,
    IDC_DVBT_IF_FREQUENCY = 1560,
    IDC_DVBT_LABEL2 = 1561,
    IDC_DVBT_SAT_INPUT = 1562,
    IDC_DVBT_CABLE_RATE = 1563,
    IDC_DVBT_CABLE_RATE_UNIT = 1564,
    IDC_DVBT_LABEL3 = 1565,
    IDC_DVBT_SAT_RATE_UNIT = 1566,
    IDC_DVBT_SAT_RATE = 1567,
    IDC_DVBT_LABEL4 = 1568,
    IDC_DVBT_CODE_RATE = 1569,
    IDC_DVBT_FILTER = 1625,
    IDC_DVBT_LEVELS = 1626,
    IDC_DVBT_FILTER_LABEL = 1627,
};

// The status texts of a single receiver's status box. The short form (after
// programming) shows nothing for codes below 15; codes the box has no words
// for leave the texts as they were.
void SingleReceiverStatusTexts(int code, bool shortForm, bool satelliteAdvice, bool channelFilter, QString& codeText,
                               QString& shortText, QString& advice);

// What both single receivers share: the programme table of the channel
// search, the programme, audio and subtitle choices, the status box and the
// prompt to search once after programming.
class SingleDvbReceiver : public cards::CardEditor {
public:
    static constexpr int kMaxProgrammes = 99;

    // Handlers of the programme selection.
    void ChannelSearch();
    void ProgrammeChanged();
    void AudioChanged();
    void SubtitleChanged();

    // The programme table of the last search, positions 1 to count.
    int ProgrammesFound() const { return count_; }
    const QString& TableName(int n) const { return names_[static_cast<size_t>(n)]; }

protected:
    SingleDvbReceiver(int resourceId, const cards::CycleSettings& cycles, bool dvbt, ui::Window* parent);

    bool OnInitDialog() override;
    int ProgramIdentity(const CardRecord& scratch) override;
    // Step 4 of showing: indicators and the stored texts of the choices.
    void ShowProgrammeSelection();
    void StoreProgrammeTexts();
    void ShowIndicators(uint8_t kind);
    // ShowCardStatus: the status box, in its full or short form.
    void ShowStatus(bool shortForm);
    // After programming: "Bitte starten Sie die Kanalsuche ..." once per run.
    void PromptSearchOnce();
    // The current programme's name from the card into +852 (1 on success).
    int ReadCurrentName();
    // The level list's selection from +35 and back (no selection keeps the byte).
    void ShowLevel();
    void StoreLevel();

    int ReadAudioList();
    int ReadSubtitleList();
    // The card's own scan; 1 when programmes were found (or the card was restarted).
    int StartAndPollScan();
    // Lists the table in the programme combo (each entry carries its
    // programme number) and enables the choices.
    void FillProgrammeCombo();
    // The programme number of the selected entry; 0 for an entry the table does not back.
    int SelectedProgramme() const;
    // Up to four status reads while bit 1 (no signal) stays set.
    void WaitForSignal();
    int ReadRecordStatus();

    bool dvbt_;
    bool noSearchYet_ = true;
    bool listed_ = false;
    bool prompted_ = false;
    int count_ = 0;
    QString remembered_;
    std::array<QString, kMaxProgrammes + 1> names_{};
    std::array<uint8_t, kMaxProgrammes + 1> kinds_{};

private:
    int SearchDvbt();
    int SearchQpsk();
};

class Karte_DVBT_PAL : public SingleDvbReceiver {
public:
    static constexpr int kResource = IDD_KARTE_DVBT_PAL;
    explicit Karte_DVBT_PAL(ui::Window* parent = nullptr);
    static cards::CycleSettings Cycles();

    // The input channel choice: "frei" opens the frequency, a channel puts its
    // centre frequency there and picks the bandwidth of its band.
    void InputChannelChanged();
    void OpenOptions();

protected:
    void FillLists() override;
    // LoadControls and StoreControls.
    void Refresh() override;
    bool Store() override;
    int ReadFamily() override;
    void UpdateChannelNames() override;
    int ReadLevelsAndStatus() override;
    bool PassVersionGates(const CardRecord* scratch) override;
    int WriteFamily() override;
    int ReadStatusAfterProgram() override;

private:
    bool Satellite() const;
    void ShowInput();
};

class Karte_QPSK_PAL : public SingleDvbReceiver {
public:
    static constexpr int kResource = IDD_KARTE_QPSK_PAL;
    explicit Karte_QPSK_PAL(ui::Window* parent = nullptr);
    static cards::CycleSettings Cycles();

    void OpenRds();

protected:
    void FillLists() override;
    // LoadControls and StoreControls.
    void Refresh() override;
    bool Store() override;
    void OnRecordRead() override;
    int ReadIdentityAfterRecord() override;
    int WriteFamily() override;
    int ReadStatusAfterProgram() override;
    void AfterProgram() override;

private:
    // After a read of newer cards: the audio and subtitle texts of the record.
    int ReadAudioAndSubtitleTexts();

    // Programming ends with the status box in its short form, also through
    // the refresh that closes the cycle; every other refresh shows the full form.
    bool shortStatus_ = false;
};
