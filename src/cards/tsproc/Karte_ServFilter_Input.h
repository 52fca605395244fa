#pragma once
// "Eingangsparameter" of the service-filter cards (types 196, 249-252) while
// input A's tuner is a satellite or ASI input: per input A and B the tuning
// of a DVB-S2 tuner, or on the types with ASI inputs (196, 250, 252) the
// package name of an ASI input; TS-ID and ON-ID, frontend and lock for both.
// With input A's TS splitter on, input B carries A's stream and is out of
// use. The page shares resource 272 with the router card's input page; the
// ASI groups C and D stay hidden.
#include "cards/routers/RouterInputPages.h"

class Karte_ServFilter_Input : public routers::TsInputPage {
public:
    Karte_ServFilter_Input();
    bool OnInitDialog() override;
    void Refresh() override;
    // Refuses only a SAT-IF frequency its reader refuses.
    bool Store() override;

protected:
    // A change of the id base stores and shows inputs A and B only: the
    // hidden edits of C and D hold no identifiers of this card. The
    // channel-block copies follow.
    int IdInputs() const override { return 2; }
    void IdsStored() override;
};
