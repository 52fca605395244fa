#pragma once
// "Einstellung der Tonnorm": the sound standard of a card's analogue TV
// output (A2, NICAM or NICAM I), the two sound-carrier spacings and the
// levels of both carriers. Works on the current card; a transmodulator keeps
// the values of output m_output.
#include <QString>

#include "platform/ui/Dialog.h"
#include "resources/LevelDialogResources.h"

class TonNormConfig : public ui::Dialog {
public:
    explicit TonNormConfig(ui::Window* parent = nullptr);

    QString m_title;          // used as the window title when not empty
    int m_output = 0;         // output of a transmodulator
    int m_soundStandard = -1; // 0 A2, 1 NICAM, 2 NICAM I

    bool OnInitDialog() override;
    void OnOK() override;
    // Card into dialog, and dialog into card; the store checks every value
    // before it writes one, and at the first invalid value (after its box)
    // returns false having written nothing. A load that follows
    // a switch of the standard shows the second carrier's values as the
    // switch's answer (checked as typed by the next store).
    void Load(bool standardSwitched = false);
    bool Store();

private:
    void OnStandardClicked();
    void OnReadParameters();
    void OnWriteParameters();
};
