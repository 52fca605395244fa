#pragma once
// "Ersatzkartenschaltung": a spare card of the same type takes over the
// whole configuration of a failed card. The dialog reads the failed card
// (or takes the planned configuration), switches its outputs off, copies its
// records to the spare card in the store and programs the spare card.
#include <cstdint>

#include "platform/ui/Dialog.h"
#include "resources/ErsatzkartenschaltungResource.h"

namespace ui {
class ProgressBar;
}

class Ersatzkartenschaltung : public ui::Dialog {
public:
    explicit Ersatzkartenschaltung(ui::Window* parent = nullptr);

    // Unit indexes and slots from 0; a slot of -1 is "keine".
    int m_failedUnit = 0;
    int m_failedSlot = -1;
    int m_spareUnit = 0;
    int m_spareSlot = -1;
    int m_usePlanning = 0;   // box 1830

    bool OnInitDialog() override;
    void DoDataExchange(bool save) override;
    void OnFailedUnitChanged();
    void OnSpareUnitChanged();
    void OnActivate();

private:
    // What the switching keeps of the failed card before switching it off.
    struct Saved {
        uint8_t flags = 0, flagsB = 0;
        uint8_t audio = 0, audioB = 0;
        uint8_t channels[8] = {};
        uint16_t words[2] = {};
    };

    void FillCardList(int comboId, int unit);
    void SelectSlot(int comboId, int slot);
    bool CheckCompatibility();
    bool ReadFailedCard();
    bool SwitchFailedCardOff(Saved& saved);
    void CopyToSpareCard(const Saved& saved);
    bool ProgramSpareCard();
    bool SendCableNit();
    void MarkProjectModified();
    void SetProgress(int pos);
    void SetStatus(const QString& text);
    ui::ProgressBar& Bar();
};
