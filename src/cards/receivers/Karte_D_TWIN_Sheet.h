#pragma once
#include <optional>
// Editor of the twin DVB-to-QAM transmodulators (card types 98, 112-116,
// 120-124, 144-148, 208, 242, 245, 246): one or two input streams from a
// SAT input, a terrestrial or cable channel or the ASI socket, each put out
// as a QAM channel. A sheet of a channel page per channel and an option
// page (PID filters, remapping, TS-ID/ON-ID, CAT parameters) per channel.
#include <QString>
#include <vector>

#include "cards/common/CardEditorFrame.h"

// Channel B of a free channel A follows it this far above (8 MHz, in 0.1
// MHz) on the types that keep their outputs 8 MHz apart; an output field
// holds up to 999,9 MHz.
inline constexpr int kTwinFollowerTenths = 80;
inline constexpr int kTvFrequencyTenthsMax = 9999;

inline constexpr int IDD_KARTE_D_TWIN = 163;
inline constexpr int IDD_KARTE_D_TWIN_PAGE = 162;
inline constexpr int IDD_KARTE_D_TWIN_PAGE_OPT = 164;
inline constexpr int IDC_TWIN_SIGNAL_QUALITY = 1380;

// Channel page.
inline constexpr int IDC_TP_PACKAGE_EDIT = 1688;
inline constexpr int IDC_TP_PACKAGE = 1210;
inline constexpr int IDC_TP_IF_FREQUENCY = 1211;
inline constexpr int IDC_TP_INPUT = 1226;
inline constexpr int IDC_TP_SYMBOL_RATE = 1214;
inline constexpr int IDC_TP_CODE_RATE = 1215;
inline constexpr int IDC_TP_SEARCH_MODE = 1228;
inline constexpr int IDC_TP_INPUT_CHANNEL = 1863;
inline constexpr int IDC_TP_INPUT_FREQUENCY = 1864;
inline constexpr int IDC_TP_BANDWIDTH = 1865;
inline constexpr int IDC_TP_FFT = 1866;
inline constexpr int IDC_TP_GUARD = 1867;
inline constexpr int IDC_TP_CABLE_RATE = 1988;
inline constexpr int IDC_TP_KSPS = 1987;
inline constexpr int IDC_TP_CABLE_MODULATION = 1989;
inline constexpr int IDC_TP_ACTIVE = 1217;
inline constexpr int IDC_TP_OUTPUT_CHANNEL = 1216;
inline constexpr int IDC_TP_OUTPUT_FREQUENCY = 1218;
inline constexpr int IDC_TP_SPACING = 1227;
inline constexpr int IDC_TP_SPACING_LABEL = 1677;
inline constexpr int IDC_TP_SPACING_UNIT = 1678;
inline constexpr int IDC_TP_CHANNEL_FILTER = 1630;
inline constexpr int IDC_TP_CHANNEL_FILTER_LABEL = 1629;
inline constexpr int IDC_TP_SPECTRUM_NORMAL = 1219;
inline constexpr int IDC_TP_SPECTRUM_INVERTED = 1220;
inline constexpr int IDC_TP_OUTPUT_SYMBOL_RATE = 1221;
inline constexpr int IDC_TP_ADAPTIVE = 1632;
inline constexpr int IDC_TP_ADAPTIVE_LABEL = 1972;
inline constexpr int IDC_TP_MODULATION = 1222;
inline constexpr int IDC_TP_LEVELS = 1631;
inline constexpr int IDC_TP_ERROR_INFO = 1636;
// Labels the input layouts rename.
inline constexpr int IDC_TP_LABEL_1862 = 1862;   // "SAT-ZF-Freq.:" / "Eingangskanal:"
inline constexpr int IDC_TP_LABEL_1861 = 1861;   // "Eingang:" / "Bandbreite:" / "Symbolrate:"
inline constexpr int IDC_TP_LABEL_1684 = 1684;   // "Symbolrate:" / "FFT-Mode:" / "Modulation:"
inline constexpr int IDC_TP_LABEL_1686 = 1686;   // "Viterbirate:" / "Guardinterval:"
inline constexpr int IDC_TP_LABEL_1687 = 1687;   // "Suchmodus:"
inline constexpr int IDC_TP_LABEL_1685 = 1685;   // "MS/s" of the input symbol rate
inline constexpr int IDC_TP_LABEL_1868 = 1868;   // "MHz" of the IF frequency
inline constexpr cards::StatusBoxIds kTwinStatusBox{1223, 1224, 1225};

// Option page (the filter, remap and CAT ids are in CatOptionControls.h).
inline constexpr int IDC_TO_TS_ID = 1300;
inline constexpr int IDC_TO_ON_ID = 1301;
inline constexpr int IDC_TO_TS_ID_FORMAT = 1869;
inline constexpr int IDC_TO_ON_ID_FORMAT = 1870;

class Karte_D_TWIN_Sheet;

// The input and QAM output parameters of one channel.
class Karte_D_Twin_Page : public cards::CardEditorPage {
public:
    explicit Karte_D_Twin_Page(int channel);

    void Refresh() override;
    // Stores the page into its channel's fields; false after the refusal of
    // the output symbol rate.
    bool StoreChannel();
    void ShowStatusBox();
    // Takes the chosen input channel's frequency and bandwidth.
    void TakeInputChannel();

    int Channel() const { return channel_; }
    bool modified = false;        // output frequency, spacing or channel filter changed
    bool spacingChosen = false;   // the spacing among them
    bool inputChannelChosen = false;
    // The output frequency as the program last put it into the field (on
    // showing the page, or channel B following channel A): the user typed
    // the field once it differs. Channel A's as the timer last followed it.
    QString programOutput, followedOutput;
    void ShowFollowingOutput(const QString& text);
    // Channel B was shown beside a free channel A (or one it does not follow).
    bool ShownBesideFreeA() const { return shownBesideFreeA_; }

private:
    bool OnInitDialog() override;
    void FillLists();
    void ShowSatelliteLayout();
    void ShowAsiLayout();
    void ShowTunerLayout(bool terrestrial);
    // Channel B where channel A as stored leaves it: beside a named A where
    // the planning window puts it, beside a free A that the timer follows
    // 8 MHz above it; none where B is the user's.
    std::optional<int> ChannelBBesideStoredA() const;
    bool StoreChannelBBesideA(const QString& wrongEntry);
    int channel_;
    bool shownBesideFreeA_ = false;
};

// PID filters, remap pairs, TS-ID/ON-ID and CAT parameters of one channel.
class Karte_D_Twin_Page_opt : public cards::CardEditorPage {
public:
    explicit Karte_D_Twin_Page_opt(int channel);

    void Refresh() override;
    void ShowIds(bool answer = false);
    // The TS-ID and ON-ID texts in the current display into the record;
    // false, with the refusal shown and nothing stored, when one is no id.
    bool StoreIds();
    int Channel() const { return channel_; }
    bool CatChecked() const;

    bool idFormatPressed = false; // a "dez"/"hex" button

private:
    void OnCatCheck();
    // Channel A's CAT box and ids onto channel B's page, where B shows A's.
    void ShowOnChannelB();
    int channel_;
};

class Karte_D_TWIN_Sheet : public cards::CardSheetEditor {
public:
    static constexpr int kResource = IDD_KARTE_D_TWIN;
    Karte_D_TWIN_Sheet();

    bool OnInitDialog() override;
    // The signal-quality button: channel B on its channel or option tab.
    void SignalQuality();
    // What channel A chooses for both channels shows on channel B's pages at
    // once, greyed there, so that every page shows what OK stores before it
    // is pressed: the raster, and the CAT box and ids on the types whose CAT
    // parameters are channel A's.
    void ShowChannelASpacingOnB();
    void ShowChannelACatOnB();

    Karte_D_Twin_Page pageA{0};
    Karte_D_Twin_Page pageB{1};
    Karte_D_Twin_Page_opt optionsA{0};
    Karte_D_Twin_Page_opt optionsB{1};
    bool TwoChannels() const { return twoChannels_; }
    bool OptionPages() const { return optionPages_; }

protected:
    void AddPages() override;
    void CreateSheet() override;
    bool Store() override;
    void OnTick() override;
    int ReadFamily() override;
    bool RepeatRead() override;
    int WriteFamily() override;
    void AfterProgram() override;

private:
    // The options into the record; their entries are checked before.
    void StoreOptions();
    // The ids of the PID filter and remap edits the option pages store.
    std::vector<int> StoredPidEdits() const;
    // The ids of the TS-ID/ON-ID and CAT edits the store reads from page.
    std::vector<int> StoredIdEdits(const Karte_D_Twin_Page_opt& page) const;
    // Refuses a PID above 1FFF or an id that is no 16-bit number on the
    // page before anything is stored: the page is shown, then the refusal
    // puts the focus into that edit.
    bool CheckEntries(Karte_D_Twin_Page_opt& page);
    // spacingChosen: the user chose the spacing (rather than typed channel A,
    // or the editor opened).
    void ApplyChannelSpacing(bool spacingChosen);
    // Channel B follows a free channel A 8 MHz above (types 112, 115, 116).
    void FollowFreeChannelA();
    void ToggleIdDisplay();
    // Program: the IDs the card finds in its input streams, asked for until
    // both channels report them (or cannot), before the NIT entries go out.
    int ReadNetworkInformation();
    // One request 0x42: the status bytes of A and B into the arguments,
    // TS-ID A, ON-ID A, TS-ID B, ON-ID B into lastIds_.
    int ReadStreamIds(uint8_t& statusA, uint8_t& statusB);
    uint16_t lastIds_[4] = {};

    bool twoChannels_ = true;
    bool optionPages_ = true;
};

// Whether the project generates a static cable NIT (on, not dynamic).
bool ProjectHasStaticCableNit();
