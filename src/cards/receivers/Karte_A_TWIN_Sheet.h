#pragma once
#include <optional>
// Editor of the analogue cards with two output channels: the twin satellite
// receivers (80, 85, 87), the plain twins (83, and 86 fed from input TV
// channels) and type 88 with four outputs in two pairs of adjacent channels
// and selectable OIRT sound carriers. One page per output; the satellite
// twins add the options page with the timed input switch and the VPS time.
#include <QString>

#include "cards/common/CardEditorFrame.h"
#include "model/typerules/Receivers.h"

namespace analogue {

inline bool IsTwinSatellite(int t) { return cardtypes::receivers::kTwinSatelliteInput.Has(t); }

// The outputs of a twin card: channels A and B, on type 88 1A, 1B, 2A, 2B.
// An output field holds up to 999,9 MHz (in 0.1 MHz); the output beside a
// free one follows it 8 MHz above (7 below 300 MHz).
inline constexpr int kTvFrequencyTenths = 9999;
inline constexpr int kFollowerTenths = 80;
inline double FreeFollowerStep(double mhz) { return mhz < 300 ? 7 : 8; }

enum class TwinOutput { A, B, A2, B2 };
// The output as its tab names it: "Kanal A", "Kanal B"; type 88 "Kanal 1A" to "Kanal 2B".
QString TwinOutputName(TwinOutput o, int type);

}  // namespace analogue

class Karte_A_Twin_Page : public cards::CardEditorPage {
public:
    explicit Karte_A_Twin_Page(analogue::TwinOutput output);

    bool OnInitDialog() override;
    void Refresh() override;
    bool Store() override;
    // The OIRT carrier choices are shown while the sheet's box is ticked.
    void ShowOirt(bool show);
    analogue::TwinOutput Output() const { return output_; }
    // The output channel the page shows: the entry its raster list shows
    // (type 88), else the stored text. The list's entry reaches the record
    // only through the store, which names the output by its frequency, so
    // closing without storing leaves the record as it was.
    QString OutputText() const;

    // The leader's output as the page shows it: its list entry (type 88) and
    // frequency text; and as the sheet last followed it (set when the page
    // is shown).
    struct LeaderState {
        int entry = -1;
        QString frequency;
        bool operator==(const LeaderState&) const = default;
    };
    LeaderState Leader() const;
    LeaderState followed;
    // The output frequency field no longer shows what the program put there
    // (on showing the page, or following the leader): the user typed it.
    bool FrequencyTyped() const;
    void ShowFollowingFrequency(const QString& text);
    // The field lies where it follows a free leader at leaderFrequency, or
    // holds no frequency.
    bool LayBesideFree(const QString& leaderFrequency) const;

private:
    void RefreshSatellite(int channel);
    void RefreshOutput();
    void RefreshStatus();
    bool StoreChannel();
    bool StoreSecondPair();
    // A free output that the one beside it follows 8 MHz above is kept
    // where that one can follow it; false after the refusal.
    bool FollowerCanFollow(const QString& wrongEntry);
    // The frequency the planning window gives this page's output beside its
    // named leader (B beside A, 2B beside 2A), where one is fixed; the field
    // then is greyed and shows it, and the store keeps it.
    std::optional<int> FixedByLeader() const;
    // Stores the page's output frequency: the fixed one, or the field's text.
    bool StoreOutputFrequency(size_t word, const QString& wrongEntry);
    void StoreOirt(size_t first);
    void OnOutputListChanged();
    void OnInputChannelChanged();
    void OnOirtFirstChanged();
    void OnLevel();
    void ShowFrequency(const QString& text);

    analogue::TwinOutput output_;
    QString programFrequency_;
};

class Karte_A_Twin_Page_opt : public cards::CardEditorPage {
public:
    Karte_A_Twin_Page_opt();

    void Refresh() override;
    bool Store() override;
    // Shows the VPS time of tuner B from the last answer of the card.
    void ShowVpsTime();

private:
    void EnableTimes();
};

class Karte_A_TWIN_Sheet : public cards::CardSheetEditor {
public:
    explicit Karte_A_TWIN_Sheet(ui::Window* parent = nullptr);

    Karte_A_Twin_Page pageA{analogue::TwinOutput::A};
    Karte_A_Twin_Page pageB{analogue::TwinOutput::B};
    Karte_A_Twin_Page page2A{analogue::TwinOutput::A2};
    Karte_A_Twin_Page page2B{analogue::TwinOutput::B2};
    Karte_A_Twin_Page_opt options;

    // Requests of the pages served by the timer.
    static constexpr unsigned kRequestVpsTime = 0x01;

protected:
    void AddPages() override;
    void CreateSheet() override;
    void Refresh() override;
    bool Store() override;
    void OnTick() override;
    void ServeRequest(unsigned flag) override;

    int ReadFamily() override;
    void UpdateChannelNames() override;
    bool PassVersionGates(const CardRecord* scratch) override;
    int WriteFamily() override;

private:
    void OnNewOirtHardware();
    // Output y follows output x, chosen from the raster list of x's page.
    // Output y follows what the user did to its leader x since the last tick.
    static void FollowLeader(Karte_A_Twin_Page& x, Karte_A_Twin_Page& y, bool chosenFromList);
    static void FollowOutput(Karte_A_Twin_Page& x, Karte_A_Twin_Page& y);
    // Page y's frequency follows a free output x.
    static void FollowFreeOutput(Karte_A_Twin_Page& x, Karte_A_Twin_Page& y);
};
