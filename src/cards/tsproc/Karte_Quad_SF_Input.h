#pragma once
// "Eingangsparameter" of the four-input service-filter cards (types 149-153,
// 192, 195). Four-channel cards (149, 150, 151, 192, 195) receive four
// satellite channels fed by the card inputs "In1" to "In4", each choosing a
// package of the unit's program list; the two-channel cards (152, 153) have
// channels A and B with the SAT input chosen per channel. The lock on
// TS-ID/ON-ID exists on types 192 and 195 only. The page shares resource 259
// and its list, package and take-over functions with the four-channel
// routers' input page.
#include "cards/routers/RouterInputPages.h"

class Karte_Quad_SF_Input : public routers::Karte_Quad_R_Input {
public:
    Karte_Quad_SF_Input();
    bool OnInitDialog() override;
    void Refresh() override;
    // Refuses only a SAT-IF frequency its reader refuses.
    bool Store() override;

protected:
    // A change of the id base stores the identifiers as a store of the page
    // does: the channel-block copies and the unset output identities follow.
    int IdInputs() const override { return Channels(); }
    void IdsStored() override;

private:
    bool FourChannel() const;
    int Channels() const { return FourChannel() ? 4 : 2; }
    void SelectPackageName(int channel);
    // Two-channel cards: the greyed assignment list of channel A or B names
    // the SAT input its "Eingang:" list chooses, at opening and at each choice.
    void ShowChannelSource(int channel);
};
