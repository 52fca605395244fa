#pragma once
// "RDS-Informationen": the RDS data of one FM programme or one channel of
// the current card (PS name and extension, TP, PTY, M/S, PI, and on the
// multi-programme FM cards what is taken from the received stream). Only
// "&Schließen" stores and closes; button 2 programs a single-channel card
// when the opener allows it, and Escape and the close box do nothing.
#include "cards/common/CardDialogHooks.h"
#include "network/RdsFields.h"
#include "platform/ui/Dialog.h"

class CLabel;

// The state of "hexadezimale Eingabe" for the rest of the run.
extern int g_rdsHexEntry;

class RDS_InfomationenDlg : public ui::Dialog {
public:
    RDS_InfomationenDlg(ui::Window* parent, const cards::RdsDialogRequest& request);

    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;          // button 2: program the card
    void OnCloseRequest() override;    // Escape and the close box: nothing

    // Stores the controls into the card record; false (after a box) when
    // the reference number is out of range, and nothing is stored.
    bool Store();
    void ComposePi();
    void AnalyseStream();
    void ProgramCard();

    CLabel& StreamLabel(int id) const;

private:
    CardRecord& Rec() const;
    int CardType() const;
    void LoadFields();
    void EnableEntryMode();
    void EnablePsControls();
    void OnPsFromSdt();
    void OnExtensionOn();
    void OnHexEntry();
    void OnPiPartChanged();
    rds::PiParts PiPartsOfControls(int reference) const;

    cards::RdsDialogRequest request_;
    rds::Layout layout_;
    bool composing_ = false;
    // The user changed the country, the area or the reference since the
    // parts were taken from a PI (the stored one, or one typed in hex).
    bool partsChanged_ = false;
};
