#pragma once
// "Eingangsparameter" of the transmodulators with two satellite inputs
// (types 198, 199, 202, 203, 206): per input the SAT IF frequency, the SAT
// input of the unit, search mode, symbol rate and whether the front end is
// in use. The page shares resource 272 with the router card's input page;
// the ASI groups C and D stay hidden.
#include "cards/common/CardEditorFrame.h"
#include "cards/routers/RouterInputPages.h"
#include "cards/routers/ShownIdBase.h"

class Karte_Quad_TC_Input : public cards::CardEditorPage {
public:
    Karte_Quad_TC_Input();
    bool OnSetActive() override;
    bool OnKillActive() override;
    void Refresh() override;
    // Refuses only a SAT-IF frequency its reader refuses; other texts that are
    // no numbers are stored as their digits give them.
    bool Store() override;
    // Status bytes of the inputs into their labels.
    void ShowInputStatus();

    // Set after a signal-quality dialog; the editor's timer shows the input status.
    int refreshRequest = 0;

private:
    bool OnInitDialog() override;
    // The ids (read-only here) follow every change of the id base, so the
    // store reads them in the base they show.
    routers::ShownIdBase idBase_;
};

// "Eingangsparameter" of types 200 and 201: four receiving channels fed by
// the card inputs In1 to In4, each choosing a package of the unit's program
// list. It works as the four-channel routers' page does, without their
// lock on TS-ID and ON-ID: the identifiers are the card's and stay read-only.
class Karte_Quad_TC_Input_4 : public routers::Karte_Quad_R_Input {
public:
    void Refresh() override;
    bool Store() override;
    void ShowInputStatus();
};
