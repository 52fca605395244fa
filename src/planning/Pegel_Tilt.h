#pragma once
// "Anpassung" of the TS-processing QAM cards and the A/V encoders: output
// levels in 0.1 dB steps and a tilt per output, hidden until the first level
// label is double-clicked. Works on the current card.
#include <cstdint>

#include "planning/LevelDialog.h"
#include "resources/LevelDialogResources.h"

class Pegel_Tilt : public LevelDialog {
public:
    explicit Pegel_Tilt(ui::Window* parent = nullptr);

    uint8_t tiltShown = 0;

    bool OnInitDialog() override;
    void OnReadLevels() override;
    void OnWriteLevels() override;
    void LoadLevelControls() override;
    bool StoreLevelControls() override;
    void FillLevelCombos();
    void OnToggleTilt();
};
