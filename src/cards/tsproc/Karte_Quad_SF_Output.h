#pragma once
// "Ausgangsparameter" of the quad service-filter cards (types 149-156, 192,
// 195): the QAM outputs A1 and A2 in the card record's channel A and B
// fields, B1 and B2 in the stream record. Types 152-156 have two outputs,
// shown as "Ausgang A" and "Ausgang B"; type 151 names its four outputs A1
// to A4 and places A2 to A4 in 8 MHz steps above A1.
#include <optional>

#include "cards/tsproc/ServFilterPageFactories.h"

namespace servfilter {

// Per output A1, A2, B1, B2.
inline constexpr int IDC_QSO_GROUP[4] = {2082, 2083, 2008, 2009};
inline constexpr int IDC_QSO_CHANNEL[4] = {1216, 1229, 1230, 1232};
inline constexpr int IDC_QSO_FREQUENCY[4] = {1218, 1224, 1236, 1237};
inline constexpr int IDC_QSO_MODULATION[4] = {1222, 1228, 1234, 1235};
inline constexpr int IDC_QSO_SYMBOL_RATE[4] = {1221, 1227, 1238, 1239};
inline constexpr int IDC_QSO_NORMAL[4] = {1219, 1225, 1231, 1240};
inline constexpr int IDC_QSO_INVERTED[4] = {1220, 1226, 1233, 1241};
inline constexpr int IDC_QSO_ACTIVE[4] = {1217, 1223, 2012, 2013};
inline constexpr int IDC_QSO_LEVELS[4] = {1884, 1634, 1635, 1637};
// Shared by the A and by the B outputs.
inline constexpr int IDC_QSO_RASTER_A = 1242;
inline constexpr int IDC_QSO_RASTER_B = 1243;
inline constexpr int IDC_QSO_FILTER_A = 1630;
inline constexpr int IDC_QSO_FILTER_B = 2015;

class Karte_Quad_SF_Output : public OutputPage {
public:
    Karte_Quad_SF_Output();

    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void Refresh() override;
    bool Store() override;

    // Writes base + the raster's spacing into the target frequency and
    // selects the target channel whose raster row has that centre. A text
    // other than the target's own is an answer to the user's action.
    void SetFollowingFrequency(int baseFrequencyId, int rasterId, int targetFrequencyId, int targetChannelId);

private:
    bool FourOutputs() const;
    void Layout();
    void RefreshOutput(int k);
    // false when the page refuses; stopped is set when a refused symbol rate
    // ended the store.
    bool StoreOutput(int k, bool& stopped);
    // The MHz that output k takes: 47,0-870,0 for an active output of a type
    // that checks it, else 0,0-999,9.
    struct Range {
        double low, high;
    };
    Range OwnRange(int k) const;
    // The output whose frequency derives output k's; -1 for none.
    int LeaderOf(int k) const;
    bool FrequencyAccepted(int k);
    // Output k's typed frequency (tenths, within its own range; none for a
    // text outside it) stays where the planning window keeps it beside a
    // named output A1; otherwise it is refused with the range that does.
    bool FollowsNamedA(int k, std::optional<int> tenths, const Range& own);
    // The outputs derived from output k's typed frequency stay within their
    // own ranges; otherwise k itself is refused with the range that keeps
    // them there.
    bool FollowersAccepted(int k);
    void ChannelChosen(int k);
    void OpenFrequencyIfFree(int k, bool free);
    void FollowFrom(int k);
    // Sets a text without running its own change handler, as an answer to
    // the user's action (ui::SetAnswerText) unless the field already shows
    // it as the program's own.
    void SetQuietly(int id, const QString& text);

    bool quiet_ = false;
};

}  // namespace servfilter
