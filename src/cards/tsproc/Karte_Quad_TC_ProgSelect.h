#pragma once
// "Programmauswahl" of the transmodulators to PAL: per decoder output the
// service, both audios, the subtitle and (on the two-output cards) the CAM
// slot, chosen from the service lists read from the card's inputs. Shows the
// decoder status with its error information and the state of both CAM slots.
// The choices go into the outputs' decoder settings when the page is left,
// and only while service lists are present.
#include <QString>
#include <functional>

#include "cards/common/CardEditorFrame.h"
#include "cards/tsproc/TcServiceReader.h"

namespace ui { class ProgressBar; }
struct StreamServiceEntry;

inline constexpr int IDD_KARTE_QUAD_TC_PROGSELECT = 268;

inline constexpr int IDC_TCP_SERVICE[4] = {2150, 2152, 2153, 2154};
inline constexpr int IDC_TCP_AUDIO1[4] = {2158, 2159, 2160, 2161};
inline constexpr int IDC_TCP_AUDIO2[4] = {2163, 2162, 2164, 2165};
inline constexpr int IDC_TCP_SUBTITLE[4] = {2151, 2155, 2156, 2157};
inline constexpr int IDC_TCP_OPTIONS[4] = {2166, 2167, 2168, 2169};
inline constexpr int IDC_TCP_STATUS[4] = {1784, 1766, 2006, 2011};
inline constexpr int IDC_TCP_ERROR_INFO[4] = {2182, 2183, 2184, 2185};
inline constexpr int IDC_TCP_MANUAL[4] = {2300, 2301, 2302, 2303};
inline constexpr int IDC_TCP_CAM[2] = {2186, 2187};
inline constexpr int IDC_TCP_GROUP[4] = {2120, 2121, 2122, 2123};
inline constexpr int IDC_TCP_READ = 2224;
inline constexpr int IDC_TCP_PROGRAM_NOTICE = 2304;
inline constexpr int IDC_TCP_SCRAMBLED_NOTICE = 2305;
inline constexpr int IDC_TCP_CAM_GROUP[2] = {2435, 2436};
inline constexpr int IDC_TCP_CAM_TEXT[2] = {2437, 2438};
inline constexpr int IDC_TCP_CAM_LAMP[2][3] = {{2443, 2444, 2445}, {2136, 2137, 2138}};
inline constexpr int IDC_TCP_CAM_REFRESH = 2446;

class Karte_Quad_TC_ProgSelect : public cards::CardEditorPage {
public:
    enum class Lamp { Grey, Red, Green };

    Karte_Quad_TC_ProgSelect();

    bool OnSetActive() override;
    bool OnKillActive() override;
    void Refresh() override;
    bool Store() override;
    void OnTick() override;

    // The editor's progress bar and status text, used while reading, and its
    // type and version line, shown again after a reading asked the card's identity.
    void SetProgressControls(ui::ProgressBar* bar, std::function<void(const QString&)> status,
                             std::function<void()> identityRead = {});

    void ReadServiceInformation();
    void SelectStoredService(int output);
    void OnServiceChanged(int output);
    void StoreOutputSelection(int output);
    void StoreSubtitle(int output);
    void CheckAc3OnlyService(int output);
    // One audio choice (audio 0 or 1 of an output), or with output -1 every
    // decoding output; shows the first finding only and never refuses.
    void CheckAudioSelection(int output, int audio = 0);
    void CheckCamSlots(int output);
    void ShowDecoderStatus();
    void ShowDecoderErrorInfo(int output);
    void RefreshCamStatus();
    void ResetCamStatus();
    void OpenOutputOptions(int output);
    void ShowManualNotices();
    void HideProgramNotice();

    Lamp CamLamp(int slot, int lamp) const { return lamps_[slot][lamp]; }

    TcServiceReader reader;
    bool fourOutputs = true;
    bool servicesPresent = false;
    // Set by the editor after programming or a restart: the CAM lamps go grey.
    bool camResetRequest = false;
    // Read by the editor: an AC-3 choice passed the card's check, so the
    // hardware page shows the card's options again.
    bool hardwareRefreshRequest = false;

protected:
    bool OnInitDialog() override;

private:
    int Outputs() const { return fourOutputs ? 4 : 2; }
    const StreamServiceEntry* SelectedService(int output, int* list = nullptr) const;
    void FillServiceCombos();
    void FillAudioCombos(int output, const StreamServiceEntry* service);
    void FillSubtitleCombo(int output, const StreamServiceEntry* service, bool keepStored);
    void EnableChoices();
    int ServiceInput(int output) const;
    void SetLamp(int slot, int lamp, Lamp state);
    void GreyCamLamps();
    void Status(const QString& text);

    Lamp lamps_[2][3] = {};
    ui::ProgressBar* bar_ = nullptr;
    std::function<void(const QString&)> status_;
    std::function<void()> identityRead_;
};
