#pragma once
// "Anpassung" of the multi-programme FM cards: one output level per
// programme, up to eight. Works on the current card.
#include "planning/LevelDialog.h"
#include "resources/LevelDialogResources.h"

class PegelTentrix : public LevelDialog {
public:
    explicit PegelTentrix(ui::Window* parent = nullptr);

    bool OnInitDialog() override;
    void OnReadLevels() override;
    void OnWriteLevels() override;
    void LoadLevelControls() override;
    bool StoreLevelControls() override;
};
