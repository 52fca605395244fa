#pragma once
// The output pages ("Ausgangsparameter") of the router editors: the RF
// outputs A and B of both families and, on the router card (type 248), the
// ASI outputs C and D with data rate, TS format and packet length.
#include "cards/common/CardEditorFrame.h"

namespace routers {

enum class Family;

// RF outputs A / B.
inline constexpr int IDC_OUT_CHANNEL[2] = {1216, 1229};
inline constexpr int IDC_OUT_FREQUENCY[2] = {1218, 1224};
inline constexpr int IDC_OUT_MODULATION[2] = {1222, 1228};
inline constexpr int IDC_OUT_SYMBOL_RATE[2] = {1221, 1227};
inline constexpr int IDC_OUT_NORMAL[2] = {1219, 1225};
inline constexpr int IDC_OUT_INVERTED[2] = {1220, 1226};
inline constexpr int IDC_OUT_FILTER[2] = {1630, 1632};
inline constexpr int IDC_OUT_ACTIVE[2] = {1217, 1223};
inline constexpr int IDC_OUT_LEVELS[2] = {1884, 1634};
inline constexpr int kOutputStatusLabels[4] = {1784, 1766, 1786, 1768};
// ASI outputs C / D.
inline constexpr int IDC_ASI_RATE[2] = {1752, 1757};
inline constexpr int IDC_ASI_CONTINUOUS[2] = {1753, 1758};
inline constexpr int IDC_ASI_BURST[2] = {1754, 1759};
inline constexpr int IDC_ASI_188[2] = {1755, 1760};
inline constexpr int IDC_ASI_204[2] = {1756, 1761};
inline constexpr int IDC_ASI_ACTIVE[2] = {1230, 1232};
inline constexpr int IDC_ASI_RATE_UNIT[2] = {1924, 1933};
inline constexpr int IDC_QUAD_SPACING = 1242;

// Registers the output resources 232 and 260 and returns the id given; the
// service-filter cards' output pages are built from the same resources.
int OutputPageResource(int resourceId);

class RouterOutputPage : public cards::CardEditorPage {
public:
    explicit RouterOutputPage(Family family);
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void Refresh() override;
    bool Store() override;

    // Set by the editor once every page has been shown at its opening: from
    // then on a refused output symbol rate keeps the page (and stops OK and
    // programming) as a refused data rate does. Before, a rate the card
    // reported out of range cannot block the opening.
    bool setupDone = false;

private:
    bool IsRouter() const;
    void ChannelChosen(int output);
    void RefreshRf(int output);
    bool StoreRf(int output);
    void RefreshAsi(int k);
    bool StoreAsi(int k);

    Family family_;
};

class Karte_Router_Output : public RouterOutputPage {
public:
    Karte_Router_Output();
};

class Karte_Quad_R_Output : public RouterOutputPage {
public:
    Karte_Quad_R_Output();
};

}  // namespace routers
