#pragma once
// Editor of the A/V encoder cards: one video source with its audio encoded
// into a transport stream with one service, put out as an RF channel (type
// 110 QAM, type 111 COFDM in 2K mode) and on an ASI output. The encoder and
// ASI settings live in the card's stream record and travel in its
// configuration tables; the RF output lives in the card record.
#include "cards/common/CardEditorFrame.h"

inline constexpr int IDD_KARTE_AV_QAM = 279;
inline constexpr int IDC_AV_INPUT = 1134;
inline constexpr int IDC_AV_SYSTEM_RATE = 1135;
inline constexpr int IDC_AV_AUDIO_RATE = 1136;
inline constexpr int IDC_AV_AUDIO_MODE = 1137;
inline constexpr int IDC_AV_AUDIO_GAIN = 1138;
inline constexpr int IDC_AV_AUDIO_GAIN_LABEL = 2318;
inline constexpr int IDC_AV_SCALE_SD = 1773;
inline constexpr int IDC_AV_SERVICE_NAME = 2316;
inline constexpr int IDC_AV_PROVIDER_NAME = 2317;
inline constexpr int IDC_AV_TS_ID = 2322;
inline constexpr int IDC_AV_ON_ID = 2321;
inline constexpr int IDC_AV_SERVICE_ID = 2319;
inline constexpr int IDC_AV_PMT_PID = 1883;
inline constexpr int IDC_AV_VIDEO_PID = 1884;
inline constexpr int IDC_AV_AUDIO_PID = 1885;
inline constexpr int IDC_AV_PCR_PID = 1886;
inline constexpr int IDC_AV_ACTIVE = 1162;
inline constexpr int IDC_AV_OUTPUT_CHANNEL = 1127;
inline constexpr int IDC_AV_OUTPUT_FREQUENCY = 1124;
inline constexpr int IDC_AV_SPECTRUM_NORMAL = 1133;
inline constexpr int IDC_AV_SPECTRUM_INVERTED = 1132;
inline constexpr int IDC_AV_SYMBOL_RATE = 1131;
inline constexpr int IDC_AV_MODULATION = 1130;
inline constexpr int IDC_AV_BANDWIDTH = 1141;
inline constexpr int IDC_AV_GUARD = 1142;
inline constexpr int IDC_AV_FEC = 1143;
inline constexpr int IDC_AV_RF_GROUP = 2385;
inline constexpr int IDC_AV_LABEL_2380 = 2380;   // "Spektrum:" / "Guardinterval:"
inline constexpr int IDC_AV_LABEL_2381 = 2381;   // "Symbolrate:" / "FEC:"
inline constexpr int IDC_AV_MSPS = 2382;
inline constexpr int IDC_AV_BANDWIDTH_LABEL = 2383;
inline constexpr int IDC_AV_MHZ = 2384;
inline constexpr int IDC_AV_ASI_ACTIVE = 1163;
inline constexpr int IDC_AV_ASI_RATE = 2323;
inline constexpr int IDC_AV_TS_FORMAT = 1139;
inline constexpr int IDC_AV_PACKET_LENGTH = 1140;
inline constexpr int IDC_AV_LEVELS = 1631;
inline constexpr int IDC_AV_ERROR_INFO = 1887;
// The "dez." buttons: TS-ID, ON-ID, service ID, then the four PIDs.
inline constexpr int kAvIdButtons[] = {2320, 1889, 1890, 1891, 1892, 1893, 1894};
inline constexpr int kAvIdEdits[] = {IDC_AV_TS_ID,  IDC_AV_ON_ID,    IDC_AV_SERVICE_ID, IDC_AV_PMT_PID,
                                     IDC_AV_VIDEO_PID, IDC_AV_AUDIO_PID, IDC_AV_PCR_PID};
inline constexpr cards::StatusBoxIds kAvStatusBox{1205, 1206, 1204};

class Karte_AV_QAM_Dlg : public cards::CardEditor {
public:
    static constexpr int kResource = IDD_KARTE_AV_QAM;
    explicit Karte_AV_QAM_Dlg(ui::Window* parent = nullptr);

    // The stream record's fields of this family.
    struct Field {
        static constexpr size_t kTsId = 0x28;
        static constexpr size_t kOnId = 0x2A;
        static constexpr size_t kAsiFlags = 0xC8;
        static constexpr size_t kAsiRate = 0xCC;
        static constexpr size_t kServiceName = 0x74B40;
        static constexpr size_t kProviderName = 0x74B61;
        static constexpr size_t kVideoInput = 0x74B82;
        static constexpr size_t kAudioGain = 0x74B83;
        static constexpr size_t kEncoderFlags = 0x74B84;
        static constexpr size_t kSystemRate = 0x74B86;
        static constexpr size_t kAudioRate = 0x74B88;
        static constexpr size_t kPmtPid = 0x74B8A;
        static constexpr size_t kVideoPid = 0x74B8C;
        static constexpr size_t kAudioPid = 0x74B8E;
        static constexpr size_t kPcrPid = 0x74B90;
        static constexpr size_t kServiceId = 0x74B92;
    };

protected:
    void FillLists() override;
    void EnableDirectEntry() override;
    void Refresh() override;
    bool Store() override;
    int ReadFamily() override;
    void UpdateChannelNames() override;
    int ReadLevelsAndStatus() override;
    int WriteFamily() override;
    int ReadStatusAfterProgram() override;

private:
    void ShowLayout();
    void ShowIds(bool answer = false);
    // TS-ID, ON-ID and service id (16 bits) and the four PIDs (13 bits) in
    // the shown base into the stream record; false, with the refusal shown
    // and nothing stored, when one of them is out of its range.
    bool StoreIds();
    void ToggleIdDisplay();
    void OnInputChoice();
    void ShowErrorInfo();
    void ShowStatus();
};
