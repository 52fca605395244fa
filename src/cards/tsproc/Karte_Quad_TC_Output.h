#pragma once
// "Ausgangsparameter" of the transmodulators to PAL: per output the channel
// and vision carrier, TV norm, audio mode, the two audio deviations, RF
// level, channel filter and sound standard. On four-output cards A2 and B2
// follow A1 and B1 as the neighbouring channel, and the two outputs of a
// pair stay within 2 dB of each other.
#include "cards/common/CardEditorFrame.h"

inline constexpr int IDD_KARTE_QUAD_TC_OUTPUT = 267;

// Per output 0..3 (A1/A, A2/B, B1, B2).
inline constexpr int IDC_TCO_GROUP[4] = {2082, 2083, 2008, 2009};
inline constexpr int IDC_TCO_CHANNEL[4] = {1216, 1229, 1230, 1232};
inline constexpr int IDC_TCO_FREQUENCY[4] = {1218, 1224, 1236, 1237};
inline constexpr int IDC_TCO_NORM[4] = {2146, 2147, 2148, 2149};
inline constexpr int IDC_TCO_AUDIO_MODE[4] = {2138, 2139, 2140, 2141};
inline constexpr int IDC_TCO_DEVIATION[4] = {2142, 2143, 2144, 2145};
inline constexpr int IDC_TCO_DUAL_DEVIATION[4] = {2150, 2151, 2152, 2154};
inline constexpr int IDC_TCO_LEVEL[4] = {2156, 2157, 2158, 2159};
inline constexpr int IDC_TCO_ACTIVE[4] = {1217, 1223, 2012, 2013};
inline constexpr int IDC_TCO_SOUND_STANDARD[4] = {2286, 2287, 2288, 2289};
inline constexpr int IDC_TCO_STATUS[4] = {1784, 1766, 2006, 2011};
inline constexpr int IDC_TCO_FILTER_A = 1630;    // output 0 row
inline constexpr int IDC_TCO_FILTER_B2 = 1632;   // output 1 row, two-output types
inline constexpr int IDC_TCO_FILTER_B4 = 2015;   // output 2 row, four-output types
inline constexpr int IDC_TCO_FILTER_A_LABEL = 1629;
inline constexpr int IDC_TCO_FILTER_B2_LABEL = 1631;
inline constexpr int IDC_TCO_FILTER_B4_LABEL = 2014;

// The notice before a level pair is moved; on at start, off for the rest of
// the run once the user asks for no more notices.
extern bool g_tcLevelPairNotice;

class Karte_Quad_TC_Output : public cards::CardEditorPage {
public:
    Karte_Quad_TC_Output();
    bool OnSetActive() override;
    bool OnKillActive() override;
    void Refresh() override;
    // False after the frequency message of types 204 and 205 (the page stays).
    bool Store() override;
    // Status bytes of the outputs into their labels.
    void ShowOutputStatus();

    bool fourOutputs = true;
    bool channelFilter = false;
    bool checkFrequencies = false;   // set by the editor for types 204 and 205

    void OnChannelChosen(int output);
    void OnFrequencyEdited(int output);
    void OnLevelChosen(int output);
    void OpenSoundStandard(int output);

private:
    bool OnInitDialog() override;
    void Layout();
    void ShowOutput(int output);
    bool StoreOutput(int output);
    void SetPartner(int output);
    // The partner derived from a leader's typed frequency must be one its
    // field's reader takes; otherwise the leader itself is refused with the
    // range that keeps the partner readable.
    bool PartnerAccepted(int output);
};
