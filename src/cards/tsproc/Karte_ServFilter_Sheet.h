#pragma once
// The editor of the service-filter cards, one component for both families:
// Karte_ServFilter_Sheet (types 196, 249-252: hardware, input, output, SI/PSI
// configuration, online and - with CI hardware - CAM page) and
// Karte_Quad_SF_Sheet (types 149-156, 192, 195: input, output, SI/PSI
// configuration and, on 192 and 195, online page). It reads the card with its
// configuration tables, programs the tables and the card record, waits for
// the card's restart and restarts the card on request; the read and program
// run on the frame's cycles (read and program B), with the family's steps in
// the frame's hooks. The service-filter
// family chooses its input page by the tuner of input A and closes for a
// reopen when that changes; the quad family chooses its pages by card type.
#include <memory>
#include <vector>

#include "cards/common/CardEditorFrame.h"
#include "cards/tsproc/ServFilterPageFactories.h"

class CLabel;

namespace servfilter {

// Frame ids of the editor resource (the frame ids of the router's 230).
inline constexpr cards::FrameIds kServFilterFrame{1208, 1209, 1207, 1210, 1310};

// Whether the service-filter card of the current slot takes its inputs from a
// multi-standard front end (types 196, 249-252 with tuner nibble 5 on input A).
bool UsesMultiStandardInput();

// The check before a card of types 250 and 252 with the CI hardware option is
// programmed: software below 40.00 cannot carry it. 0 to go on; 2 after the
// message titled with unit and slot. Unit and system programming run it too.
int CheckServFilterHardwareConfig(ui::Window* owner, int unit, int slot);

// The flags value a status label shows for input i (status byte bit 1, bit 0
// of the second byte as 0x20, its bit 1 as 0x08) and for output o (bit 4 as
// bit 0, bit 0 as bit 7).
int InputStatusFlags(int unit, int slot, int input);
int OutputStatusFlags(int unit, int slot, int output);

// The label shows the title DecodeCardStatus gives for the flags, from 16 on
// prefixed " (0x%.2X) -> "; bold while the flags are not 0.
void ShowStatusLabel(int flags, int secondFlags, CLabel& label, int input);

class ServFilterSheet : public cards::CardSheetEditor {
public:
    explicit ServFilterSheet(Family family);

    bool OnInitDialog() override;

    // The button handlers.
    void OnReadCard() { Read(); }
    void OnProgramCard() { Program(); }
    void OnRestartCard() { Restart(); }
    void OnLogbook();

    // Every page of the set moves its controls into the records; false at
    // the first page that refuses (the rest stays unstored).
    bool StorePages();
    // The active page from the records, then the status labels.
    void RefreshActivePage();
    void ShowInputStatus();
    void ShowOutputStatus();

    Family GetFamily() const { return family_; }
    bool IsQuad() const { return family_ == Family::Quad; }
    int InputIndex() const { return IsQuad() ? 0 : 1; }
    int OutputIndex() const { return IsQuad() ? 1 : 2; }
    int ConfigIndex() const { return IsQuad() ? 2 : 3; }
    // -1 when the set has no online page.
    int OnlineIndex() const;
    static constexpr int kCamIndex = 5;

    HardwarePage* Hardware() const { return hardware_.get(); }
    routers::TsInputPage* InputPage() const { return input_; }
    OutputPage* Output() const { return output_.get(); }
    cards::CardEditorPage* Config() const { return config_.get(); }
    OnlinePage* Online() const { return online_.get(); }
    CamSheet* Cam() const { return cam_.get(); }

protected:
    void AddPages() override;
    void RefreshAll() override;
    bool StoreAll() override { return StorePages(); }
    void OnTick() override;
    bool BeforeReread() override;

    // The family's steps of the read: status, tables and the card record.
    int ReadFamily() override;
    void UpdateChannelNames() override;
    int ReadLevelsAndStatus() override;
    // The layout check and the pages shown anew, whichever way the read ended.
    void AfterRead() override;
    // The family's steps of the program: the hardware-configuration check,
    // the tables, the status after the restart.
    bool PassVersionGates(const CardRecord* scratch) override;
    int WriteFamily() override;
    int ReadStatusAfterProgram() override;
    void AfterProgram() override;
    void RestartSequence() override;

private:
    bool HasOnlinePage() const;
    int Percent(int serviceFilter, int quad) const { return IsQuad() ? quad : serviceFilter; }
    void WaitForQuadInputs();
    // Removes or adds the CAM page as the CI hardware bit asks.
    void CheckCamPage();
    void ShowInputLabels(cards::CardEditorPage& page, int inputs, bool multiStandard);
    void ApplyDefaultPackageNames();
    void TunerChanged();
    // The input, output and SI/PSI pages show the records read.
    void ActivateDataPages();

    Family family_;
    std::unique_ptr<HardwarePage> hardware_;
    std::unique_ptr<routers::TsInputPage> ownInput_;
    std::unique_ptr<routers::TsInputPage> multiInput_;
    routers::TsInputPage* input_ = nullptr;
    std::unique_ptr<OutputPage> output_;
    std::unique_ptr<cards::CardEditorPage> config_;
    std::unique_ptr<OnlinePage> online_;
    std::unique_ptr<CamSheet> cam_;
    int activeIndex_ = 0;
    // Input A's tuner as the running read found it before the tables came
    // in; -1 while the read has not got that far.
    int tunerBefore_ = -1;
};

class Karte_ServFilter_Sheet : public ServFilterSheet {
public:
    static constexpr int kResource = IDD_SF_SHEET;
    Karte_ServFilter_Sheet() : ServFilterSheet(Family::ServiceFilter) {}
};

class Karte_Quad_SF_Sheet : public ServFilterSheet {
public:
    static constexpr int kResource = IDD_SF_SHEET;
    Karte_Quad_SF_Sheet() : ServFilterSheet(Family::Quad) {}
};

}  // namespace servfilter
