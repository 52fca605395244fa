#pragma once
// Helpers that reading and programming a unit and programming the whole
// head end share: the window's card-function buffer and the progress bar's
// steps. The card-type lists they decide by are in model/typerules/Transfers.h.
#include <QString>
#include <algorithm>
#include <cstdint>

struct CardRecord;

class W_SystemDlg;
namespace ui { class ProgressBar; }

namespace planning {

// Flag bits of a card record's flag byte.
inline constexpr uint8_t kChannelOff = 0x10;
inline constexpr uint8_t kSpectrumInverted = 0x20;

// The variant of the card whose output switch-off needs card software 2.20,
// and the software bytes from which the gates let a card through.
inline constexpr int kVariantEight = '8';
inline constexpr uint8_t kSwitchOffVersion = 0xA2;
inline constexpr uint8_t kInvertVersion = 0x91;

inline constexpr const char* kStrTypeMismatch =
    "Der gewählte Kartentyp entspricht nicht dem installierten Kartentyp!\n\nFunktion mit den anderen Karten weiter "
    "ausführen?";   // 61218
inline constexpr const char* kStrSwitchOffVersion =
    "Die Abschaltung des Ausgangskanals wird\nerst ab der Kartenversion 2.20 unterstützt!\n\nFunktion mit den "
    "anderen Karten weiter ausführen?";   // 61219
inline constexpr const char* kStrNotProgrammed = " nicht programmiert!";   // 61220
inline constexpr const char* kStrCardNotProgrammed = "Einsteckkarte nicht programmiert!";
inline constexpr const char* kStrInvertVersion =
    "Die Abschaltung des Ausgangskanals und\ndie Inversschaltung des Spektrums werden\n erst ab der Kartenversion "
    "1.10 unterstützt!\n\nFunktion mit den anderen Karten weiter ausführen?";   // 61221
inline constexpr const char* kStrOutputChannelMissing =
    "Bitte ordnen Sie jeder Einsteckkarte einen Ausgangskanal zu!";   // 61215

// The caption of the per-card questions: "3. Einsteckkarte".
QString CardCaption(int slot);

// The question of a version gate that leaves the installed card out, or
// none when the card may be programmed.
const char* VersionGateQuestion(int plannedType, int plannedVariant, uint8_t flags, uint8_t installedSoftware);

// Reading the network information from the cards: the cable NIT is on and
// the cards generate it.
bool NitReadingOn();

// A Yes/No question with the question icon; true for Yes.
bool AskYes(W_SystemDlg& dlg, const QString& text, const QString& caption);

// The checks of a planned card before anything is sent: the MTP password of
// the protected cards and an output channel; false after a refusal.
bool MayProgramCard(W_SystemDlg& dlg, const CardRecord& card);

// The slots of the unit last identified.
int IdentifiedSlotCount();

// The progress bar as the transfers move it: "stepping" moves it by the
// step size while it is below the target less one.
class ProgressSteps {
public:
    explicit ProgressSteps(ui::ProgressBar& bar) : bar_(bar) {}
    void SetStep(int step) { step_ = step; }
    void Set(int pos);
    void Step(int target);
    int Pos() const;
    // The bar's position once slot s is done.
    static int Target(int slot);
    ui::ProgressBar& Bar() { return bar_; }

private:
    ui::ProgressBar& bar_;
    int step_ = 1;
};

// The bus exchanges of one unit's cards through the planning window.
class CardBus {
public:
    CardBus(W_SystemDlg& dlg, uint8_t* buffer, int unit);
    // A card function of the window's buffer: length 1 and the sub-command;
    // DirectWrite adds one data byte. The answer replaces the request.
    int Direct(int slot, int subCommand);
    int DirectWrite(int slot, int subCommand, uint8_t value);
    // Data byte k of the last answer.
    uint8_t Data(int k) const;
    // The last answer as text (its length less the sub-command).
    QByteArray Text() const;
    // The card's identity into its entry of the unit's hardware information.
    int Identity(int slot);
    // TransferCardParameters; true on success.
    bool Parameters(int slot, int code, int extra = 0);
    int Address() const { return address_; }
    int Unit() const { return unit_; }

private:
    W_SystemDlg& dlg_;
    uint8_t* buffer_;
    int unit_;
    int address_;
};

// The steps that programming a unit and programming the head end share:
// each returns false when a transfer failed or a check refused.
class CardWriter {
public:
    CardWriter(W_SystemDlg& dlg, CardBus& bus, ProgressSteps& steps) : dlg_(dlg), bus_(bus), steps_(steps) {}

    enum class Installed { Program, LeaveOut, Stop };
    // Compares the installed card (read into copy) with the planned one and
    // asks what to do when they differ; caption names the card.
    Installed CheckInstalled(int slot, CardRecord& copy, const QString& caption);

    bool WriteRdsBlock(int slot);          // the RDS block (codes 178 and 179)
    bool WriteFmCard(int slot);            // the FM converters
    // Channel A's PAL options and ext8, and with channelB those of channel B
    // after the transport-stream takeover check.
    bool WritePalOptions(int slot, bool channelB);
    bool WriteSoundBlock(int slot);        // the block of codes 170 and 171
    bool WriteExtraParameters(int slot);   // the blocks of codes 35 to 37
    // Network name, cable NIT entries and NIT settings; stepping the bar between them when asked.
    bool WriteNetworkSettings(int slot, bool stepBar);
    // The tables of the stream cards and the XML documents of the transmodulators.
    bool WriteTablesAndDocuments(int slot);

private:
    W_SystemDlg& dlg_;
    CardBus& bus_;
    ProgressSteps& steps_;
};

}  // namespace planning
