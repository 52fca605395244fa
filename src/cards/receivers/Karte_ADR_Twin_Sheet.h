#pragma once
// Editor of the radio cards with two FM output channels: type 81 (two radio
// receivers fed from the SAT-IF, analogue sound carriers or ADR, with RDS),
// type 82 (name and frequency only) and type 84 (FM-to-FM converters). One
// page per channel; the timer runs at 200 ms.
#include "cards/common/CardEditorFrame.h"

class Karte_ADR_Twin_Page : public cards::CardEditorPage {
public:
    explicit Karte_ADR_Twin_Page(int channel);

    bool OnInitDialog() override;
    void Refresh() override;
    bool Store() override;
    // Enables the controls by type and modulation when asked to (a change
    // of modulation asks; showing the record enables at once).
    void OnTick() override;

    int Channel() const { return channel_; }
    bool NeedsEnabling() const { return needsEnabling_; }

private:
    void OnRds();

    int channel_;
    bool needsEnabling_ = true;
};

class Karte_ADR_Twin_Sheet : public cards::CardSheetEditor {
public:
    explicit Karte_ADR_Twin_Sheet(ui::Window* parent = nullptr);

    Karte_ADR_Twin_Page pageA{0};
    Karte_ADR_Twin_Page pageB{1};

protected:
    void AddPages() override;
    void CreateSheet() override;
    int ReadFamily() override;
    void UpdateChannelNames() override;
    int ReadLevelsAndStatus() override;
    int WriteFamily() override;
};
