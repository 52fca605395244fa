#pragma once
// The planning window of one base unit: up to eight card rows (card type,
// programs and output channels of channels A and B, status lamps, "Details"),
// the unit's device type and the unit and system commands. Everything it
// shows lives in the store; the window mirrors g_units[g_currentUnit] and
// writes the user's choices back into it.
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/StoreRecords.h"
#include "platform/ui/Dialog.h"

class W_SystemDlg : public ui::Dialog {
public:
    // owner receives the FrameMessage posts; it may be null.
    explicit W_SystemDlg(ui::Window* owner);
    ~W_SystemDlg() override;

    // --- Life cycle (the main window) -------------------------------------
    void SetCurrentUnit(int unit);
    bool CreateModeless();
    void ClearRows();
    // Rebuilds the rows of the current unit and ends with the switching locks.
    void RefreshUnitView();
    // The rows and commands the spare-card switchings close, or give back
    // when none is pending or applied. The tick and every rebuild run it;
    // the fills that open a row's choices close a switched row themselves.
    void ApplySwitchingLocks();
    int IsBusy() const { return m_busy; }

    // --- Rows (row = slot 0..7 of g_currentUnit) ----------------------------
    void StoreRowTexts();
    // Stores the name the user typed into the row's program list (channel 0
    // or 1); false while the list shows the program's own text.
    bool StoreTypedProgramName(int row, int channel);
    void ApplyCardTypeSelection(int row, ui::ComboBox& type, ui::ComboBox& a, ui::ComboBox& b);
    void FillCardTypeCombos();
    void FillAllProgramCombos();
    void FillProgramCombos(int row, ui::ComboBox& a, ui::ComboBox& b);
    void ReloadProgramCombos();
    void RefreshProgramCombos();
    void CopyProgramTexts(int slot);
    void SelectStoredCardTypes();
    void SelectOutputChannels();
    void SelectRowOutputChannels(int row, ui::ComboBox& a, ui::ComboBox& b);
    void UpdateRowLamps(int row);
    void UpdateAllRowLamps();

    // --- Output channels -----------------------------------------------------
    // Channel B's QAM output (modulation and symbol rate) of a twin whose
    // channel B has no input, when channel A's output is applied: the
    // planning window's own choices give it its defaults; the rebuild of the
    // rows after a card editor keeps what the editor stored and gives the
    // defaults only to a channel B without a rate.
    enum class ChannelBQam { Defaults, KeptFromEditor };
    int RefillOutputChannelList(int row, ui::ComboBox& a, ui::ComboBox& b);
    void RefillOutputChannelCombos(int row, ui::ComboBox& a, ui::ComboBox& b, ChannelBQam qamB = ChannelBQam::Defaults);
    int CheckOutputChannel(int row, int channel, ui::ComboBox& combo, int fromSelection);
    void AskForOutputChannel(int row, ui::ComboBox& combo);

    // --- Program and channel choices -------------------------------------------
    void CheckProgramSelection(int row, int channel, ui::ComboBox& a, ui::ComboBox& b);
    void ApplyOutputChannelA(int row, ui::ComboBox& combo, ChannelBQam qamB = ChannelBQam::Defaults);
    void ApplyOutputChannelB(int row, ui::ComboBox& combo);
    // A follower (channel B beside A; type 88's 2B beside 2A, output 4 beside
    // 3 for channel 1) typed beside a free leader stays: a list choice that
    // names the leader and would move it is refused with a word, the row
    // showing the stored channels again. True when the choice may go on.
    bool KeepsTypedFollower(int row, int channel, ui::ComboBox& combo);

    // --- Device operations ------------------------------------------------------
    // 1 when the unit (255: the current one) is compatible, else 0.
    int IdentifyBaseUnit(int unit);
    // 1 when the card status of every slot was read, 0 when stopped.
    int ReadUnitCardStatus(int unit);
    void RefreshAfterTransfer();

    // --- Card editors, unit and head-end transfers ---------------------------------
    // Opens the card editor of the row (1..8).
    void OpenCardEditor(int row);
    void OnReadUnit();
    void OnProgramUnit();
    void OnReadCardTypes();
    void OnReadSystem();
    // 1 when every phase ran, 0 when it stopped; unit is left out (255: none).
    int ProgramSystem(int unit);

    // --- Handlers ------------------------------------------------------------------
    void OnCardTypeChange(int row);
    void OnProgramChange(int row, int channel);
    void OnOutputChannelChange(int row, int channel);
    void OnOutputChannelKillFocus(int row);
    void OnDetails(int row);
    void OnUnitTypeChange();
    void OnAssignInputs();
    void OnHardwareConfiguration();
    void OnNetworkSegments();
    void OnProgramSystem();
    void OnCloseButton();

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(int timerId) override;

    // --- For the neighbours (dispatch, unit transfers) and for tests ---------------
    ui::ComboBox& TypeCombo(int row) const;
    ui::ComboBox& ProgramCombo(int row, int channel) const;
    ui::ComboBox& OutputCombo(int row, int channel) const;
    ui::ProgressBar& ProgressCtrl() const;
    void SetStatusText(const QString& text);
    void PostFrameMessage(unsigned msg);
    // Marks the project modified and tells the main window.
    void MarkProjectModified();
    // The bitmap shown by a status lamp (IDB_LAMP_*).
    int LampImage(int row, int lamp) const { return m_lampImage[row][lamp]; }
    int UnknownProgramNames() const { return m_unknownProgramNames; }
    int RowLayout() const { return m_rowLayout; }
    int ChannelListBuilt() const { return m_channelListBuilt; }
    UnitRecord& ScratchUnit() { return m_scratchUnit; }

    // Rows that exist for the unit's device type.
    static bool RowVisible(int deviceType, int row);
    // The label of two names as a row shows it, at most 24 characters.
    static std::string JoinChannelLabels(std::string_view text1, std::string_view text2);

private:
    enum class Layout { Eight, One, Two, Five };
    void ConnectHandlers();
    void ApplyLayout(Layout layout, int deviceType, bool fromTypeChange);
    void ApplyDeviceTypeLayout(int deviceType);
    void DropSlots(int firstDropped, const char* question, Layout layout, int deviceType);
    void SelectStoredDeviceType();
    void SetWindowTitle();
    void SetUnitGroupTitle();
    void RestorePlacement();
    void SetLamp(int row, int lamp, int image);
    void ShowUnknownNamesLegend();
    void SelectProgramName(int row, ui::ComboBox& combo, const char* name, bool countMissing);
    // Occupancy of the raster rows by the project's cards (see the channel code).
    void ComputeChannelUse(int row, bool forCheck);
    void MarkChannel(int rasterRow);
    bool ChannelUsed(int rasterRow) const;
    int ProposeFreeChannel(int row, int type, ui::ComboBox& combo, bool channelB);
    void ClearCardStatus(int slot);
    void ClearDroppedSlot(int slot);
    // Closes the row again while a switching holds its slot.
    void CloseSwitchedRow(int row);
    int FillOutputChannelList(int row, ui::ComboBox& a, ui::ComboBox& b);

    ui::Window* m_owner = nullptr;
    uint8_t m_cardFunctionBuffer[152] = {};
    UnitRecord m_scratchUnit{};
    // One flag per raster row and one for the row below the first.
    std::vector<int> m_channelUsed;
    int m_channelListBuilt = 0;
    int m_rowLayout = 0;
    // The eight-row height the five-row layout was shrunk from, given back
    // exactly: 6/5 of the shrunk height loses pixels to the rounding.
    int m_eightRowHeight = 0;
    int m_unknownProgramNames = 0;
    int m_busy = 0;
    int m_lampImage[8][4] = {};
};
