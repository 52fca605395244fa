#pragma once
// "Anpassung": the output levels of most card families and, by family, the
// IF levels, the T1/T2 values or the HF offsets of channels A and B; read
// from the card or written to it at once. Works on the current card.
#include <QString>

#include "planning/LevelDialog.h"
#include "resources/LevelDialogResources.h"

class Pegelanpassung : public LevelDialog {
public:
    explicit Pegelanpassung(ui::Window* parent = nullptr);

    // The HF-offset texts of channels A and B (edits 1883, 1884).
    QString m_offsetA;
    QString m_offsetB;

    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;
    void OnReadLevels() override;
    void OnWriteLevels() override;
    void LoadLevelControls() override;
    bool StoreLevelControls() override;
    void FillLevelCombos();
    // Checks one offset text (channel B against the channel-A value accepted
    // before it); refuses it in its field. True with *value when accepted.
    bool CheckHfOffset(int fieldId, const QString& text, const int* acceptedA, int* value);

private:
    void MoveListRows(bool store);
};
