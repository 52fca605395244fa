/*
 * Shows and edits the bus-controller block g_busController and moves it between program and device
 * in bus transactions. ShowBlock carries the block into members and controls; UpdateData and
 * StoreControls carry the edits back. Reading and programming are chains of steps that stop at the
 * first one not answering ResOk. The generation, taken from the device code, decides which
 * controls are offered and which steps run; generation 3 replaces most of the chain with one
 * exchange of settings or project. The block is compared with a copy taken at opening when the
 * dialog closes, whichever button closes it.
 */
#include "monitoring/ModemConfigDlg.h"

#include "bus/BusTransact.h"
#include "bus/NK4_Socket.h"
#include "bus/ProjectExchange.h"
#include "bus/ProjectExchangeCommands.h"
#include "model/Store.h"
#include "monitoring/BusControllerSettings.h"
#include "monitoring/ModemConfigAlarmDlg.h"
#include "monitoring/ModemConfigZeitPatDlg.h"
#include "monitoring/MonitoringIds.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

namespace {

using B = ControllerFields;

ui::DialogTemplate BuildTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_MODEM_CONFIG;
    t.caption = QStringLiteral("Buscontrollerkonfiguration");
    t.cx = 262;
    t.cy = 196;
    auto& c = t.controls;
    c.push_back({-1, ui::Kind::GroupBox, QStringLiteral("Buscontroller"), 7, 5, 248, 50, 0, 0});
    c.push_back({IDC_MODEM_TYPE_NAME, ui::Kind::Label, QString(), 15, 17, 110, 10, 0, 0});
    c.push_back({IDC_MODEM_VERSION, ui::Kind::Label, QString(), 135, 17, 110, 10, 0, 0});
    c.push_back({IDC_MODEM_KIND_CAPTION, ui::Kind::Label, QStringLiteral("Art des Modems:"), 15, 36, 70, 10, 0, 0});
    c.push_back({IDC_MODEM_KIND, ui::Kind::Label, QString(), 90, 36, 155, 10, 0, 0});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("Identifizierungscode:"), 15, 66, 95, 10, 0, 0});
    // The 8 at the end matches the length StoreControls cuts the code to, as the 6 of the PIN
    // field does for the PIN.
    c.push_back({IDC_MODEM_IDENT, ui::Kind::Edit, QString(), 115, 64, 60, 12, ui::S_PASSWORD, 8});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("Rufannahme nach dem"), 15, 82, 95, 10, 0, 0});
    c.push_back({IDC_MODEM_RING, ui::Kind::Combo, QString(), 115, 80, 80, 120, ui::S_DROPLIST, 0});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("PIN-Code der SIM-Karte:"), 15, 98, 95, 10, 0, 0});
    c.push_back({IDC_MODEM_PIN, ui::Kind::Edit, QString(), 115, 96, 40, 12, ui::S_PASSWORD, 6});
    c.push_back({IDC_MODEM_SWITCHING_TIMES, ui::Kind::Button, QStringLiteral(" >> Schaltzeiten definieren"), 7, 118,
                 120, 14, 0, 0});
    c.push_back({IDC_MODEM_ALARM, ui::Kind::Button, QStringLiteral(">> Alarmierung definieren"), 135, 118, 120, 14, 0, 0});
    c.push_back({IDC_MODEM_READ, ui::Kind::Button, QStringLiteral("Buscontroller auslesen"), 7, 138, 120, 14, 0, 0});
    c.push_back({IDC_MODEM_PROGRAM, ui::Kind::Button, QStringLiteral("Buscontroller programmieren"), 135, 138, 120, 14,
                 0, 0});
    // Occupies the same row as the read and program buttons, so it starts hidden; ShowBlock shows
    // either that pair or this button.
    c.push_back({IDC_MODEM_TRANSFER_NK4, ui::Kind::Button, QStringLiteral("Projekt auf NK 4 übertragen"), 7, 138, 248,
                 14, ui::S_HIDDEN, 0});
    c.push_back({IDC_MODEM_PROGRESS, ui::Kind::Progress, QString(), 7, 158, 248, 8, 0, 0});
    c.push_back({ui::IDOK, ui::Kind::Button, QStringLiteral("&Schließen"), 185, 175, 70, 14, ui::S_DEFAULT, 0});
    return t;
}

// Called while the base class argument is evaluated, so the template is registered before
// ui::Dialog receives its id.
int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_MODEM_CONFIG, &BuildTemplate);
    return IDD_MODEM_CONFIG;
}

// Caption of the two version messages in ProgramController, which calls ReadVersion first, so it
// names the version of the connected device and not one from an earlier session.
QString VersionTitle() {
    const HardwareInfo& hw = g_hardwareInfo[0];
    return QStringLiteral("NK 2 / Version ") + ControllerVersionText(hw.U8(B::kVersionInHardwareInfo),
                                                                     hw.U8(B::kVersionInHardwareInfo + 1));
}

// Only current after ReadVersion: both chains call that before they ask for the minor version.
uint8_t MinorVersion() { return g_hardwareInfo[0].U8(B::kVersionInHardwareInfo + 1); }

}  // namespace

ModemConfigDlg::ModemConfigDlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {
    On(IDC_MODEM_PROGRAM, ui::Notify::Clicked, &ModemConfigDlg::OnProgram);
    On(IDC_MODEM_READ, ui::Notify::Clicked, &ModemConfigDlg::OnRead);
    On(IDC_MODEM_ALARM, ui::Notify::Clicked, &ModemConfigDlg::OnAlarm);
    On(IDC_MODEM_SWITCHING_TIMES, ui::Notify::Clicked, &ModemConfigDlg::OnSwitchingTimes);
    On(IDC_MODEM_TRANSFER_NK4, ui::Notify::Clicked, &ModemConfigDlg::OnTransferProject);
}

int ModemConfigDlg::Generation() const { return g_busController.U8(B::kControllerGeneration); }

// Binds each command to the bus controller's address. The value picks the entry where a command
// has several, such as a phone number or a partition. Commands called without a buffer pass null
// and size 0. Callers compare the result with ResOk.
int ModemConfigDlg::Transact(int command, int value, void* buffer, int size) {
    return BusTransact(this, command, 0, value, buffer, kAddressBusController, size);
}

void ModemConfigDlg::SetProgress(int pos) { Progress(IDC_MODEM_PROGRESS).SetPos(pos); }

bool ModemConfigDlg::OnInitDialog() {
    // Taken before anything can edit the block, since OnOK and OnCancel measure changes against
    // it.
    m_opening = g_busController;
    ui::ComboBox& ring = Combo(IDC_MODEM_RING);
    // The list must be filled before ShowBlock selects in it. The block stores the index, not the
    // number shown: index 2 is "3. Klingelzeichen".
    for (int i = 1; i <= kRingChoices; ++i) ring.AddString(QStringLiteral("%1. Klingelzeichen").arg(i));
    Progress(IDC_MODEM_PROGRESS).SetRange(0, 100);
    ShowBlock();
    return true;
}

void ModemConfigDlg::DoDataExchange(bool save) {
    if (save) {
        m_ident = GetItemText(IDC_MODEM_IDENT);
        m_pin = GetItemText(IDC_MODEM_PIN);
        // The index can be negative when nothing is selected, so StoreControls and
        // ProgramController test m_ring before they use it.
        m_ring = Combo(IDC_MODEM_RING).GetCurSel();
    } else {
        SetItemText(IDC_MODEM_IDENT, m_ident);
        SetItemText(IDC_MODEM_PIN, m_pin);
        Combo(IDC_MODEM_RING).SetCurSel(m_ring);
    }
}

void ModemConfigDlg::ShowVersion() {
    const HardwareInfo& hw = g_hardwareInfo[0];
    // A first version byte of 0 counts as no version known: the label keeps its text, which is
    // empty at the start.
    if (hw.U8(B::kVersionInHardwareInfo) == 0) return;
    SetItemText(IDC_MODEM_VERSION, QStringLiteral("Version ") +
                                       ControllerVersionText(hw.U8(B::kVersionInHardwareInfo),
                                                             hw.U8(B::kVersionInHardwareInfo + 1)));
}

// Runs at opening, when the generation changes and after a complete read. Except for generation 3,
// it reloads the three members from the block, so entries typed but not yet stored are replaced.
void ModemConfigDlg::ShowBlock() {
    const int generation = Generation();
    const int modemType = g_busController.U8(B::kModemType);
    SetItemText(IDC_MODEM_TYPE_NAME,
                ControllerTypeText(g_project.I32(ProjectBlock::kHasBusSystem) != 0, generation, modemType));
    ShowVersion();

    const bool lan = ControllerOnLan(generation, modemType);
    SetItemText(IDC_MODEM_KIND_CAPTION, lan ? QStringLiteral("TCP/IP-Adresse:") : QStringLiteral("Art des Modems:"));
    if (lan)
        SetItemText(IDC_MODEM_KIND, g_project.Text(ProjectBlock::kBusControllerIp));
    else
        SetItemText(IDC_MODEM_KIND, modemType == 1 ? QStringLiteral("GSM Modem") : QStringLiteral("analoges Modem"));

    // Generations count from 0, as the device code less kFirstControllerCode, so 3 is the fourth,
    // the "NK 4" of the button text.
    const bool fourth = generation == 3;
    ShowItem(IDC_MODEM_TRANSFER_NK4, fourth);
    ShowItem(IDC_MODEM_PROGRAM, !fourth);
    ShowItem(IDC_MODEM_READ, !fourth);
    if (!fourth) {
        // A ring the list lacks shows, and OK stores, the first, which
        // programming sends for it.
        m_ring = g_busController.U8(B::kRingIndex) < kRingChoices ? g_busController.U8(B::kRingIndex) : 0;
        m_ident = g_busController.Text(B::kIdentificationCode);
        m_pin = g_busController.Text(B::kSimPin);
    }
    // Has to come before the GSM case below selects ring 0, or m_ring would overwrite that
    // selection.
    UpdateData(false);

    // The modem type sets the fields first and the LAN case overrides them afterwards, so the
    // order matters. With modem type 1 and lan true, PIN and alarm are enabled here and disabled
    // again below; the switching times end up enabled whatever the generation.
    const bool gsm = modemType == 1;
    EnableItem(IDC_MODEM_SWITCHING_TIMES, generation != 0);
    EnableItem(IDC_MODEM_RING, !gsm);
    EnableItem(IDC_MODEM_PIN, gsm);
    EnableItem(IDC_MODEM_ALARM, gsm);
    EnableItem(IDC_MODEM_IDENT, true);
    // Changes the control only. With ring 3 in the block, m_ring stays 3 until OK or programming
    // reads the controls, and then 0 is stored.
    if (gsm) Combo(IDC_MODEM_RING).SetCurSel(0);
    if (lan) {
        EnableItem(IDC_MODEM_PIN, false);
        EnableItem(IDC_MODEM_RING, false);
        EnableItem(IDC_MODEM_ALARM, false);
        EnableItem(IDC_MODEM_SWITCHING_TIMES, true);
        if (fourth) EnableItem(IDC_MODEM_IDENT, false);
    }
}

// The fourth generation shows none of the three fields (its configuration
// travels in the project file), so they are stored only for the others:
// storing the empty controls would wipe the block's code, PIN and ring.
void ModemConfigDlg::StoreControls() {
    if (Generation() == 3) return;
    // An index outside the list leaves the stored byte as it is; without the test the cast would
    // turn -1 into 255.
    if (m_ring >= 0 && m_ring < kRingChoices) g_busController.SetU8(B::kRingIndex, static_cast<uint8_t>(m_ring));
    // Cleared first: the controller reads the whole field, not only up to the end of the text.
    g_busController.Fill(B::kIdentificationCode.offset, B::kIdentificationCode.width, 0);
    g_busController.SetText(B::kIdentificationCode, m_ident.left(8));
    g_busController.Fill(B::kSimPin.offset, B::kSimPin.width, 0);
    g_busController.SetText(B::kSimPin, m_pin.left(6));
}

// The order is fixed: controls into members, members into the block, and only then the comparison
// with the opening copy, which would otherwise miss these edits.
void ModemConfigDlg::OnOK() {
    UpdateData(true);
    StoreControls();
    MarkModifiedIfChanged(m_opening);
    EndDialog(ui::IDOK);
}

// Drops the text in the three fields but does not restore the block. What a read, a programming
// run or the two sub-dialogs have put there stays, so it still has to be checked for changes.
void ModemConfigDlg::OnCancel() {
    MarkModifiedIfChanged(m_opening);
    EndDialog(ui::IDCANCEL);
}

// The generation decides which buttons and fields the dialog offers: they
// follow it at once, however the rest of the read ends.
void ModemConfigDlg::SetGeneration(int generation) {
    // An unchanged generation returns without ShowBlock, so fields the user has typed into are not
    // reloaded in the middle of a read.
    if (generation == Generation()) return;
    g_busController.SetU8(B::kControllerGeneration, static_cast<uint8_t>(generation));
    ShowBlock();
}

// Reads into a local buffer, so a failed transaction leaves the known version in place. On success
// it updates both the hardware info that MinorVersion uses and the label.
bool ModemConfigDlg::ReadVersion() {
    uint8_t version[2] = {};
    if (Transact(CmdReadVersion, 0, version, sizeof version) != ResOk) return false;
    g_hardwareInfo[0].SetU8(B::kVersionInHardwareInfo, version[0]);
    g_hardwareInfo[0].SetU8(B::kVersionInHardwareInfo + 1, version[1]);
    ShowVersion();
    return true;
}

// The bar is reset here for each way out of ReadController, which therefore returns without
// touching it.
void ModemConfigDlg::OnRead() {
    ReadController();
    SetProgress(0);
}

// The order carries the dependencies: the device code gives the generation, the generation and the
// version give the partition count, and the settings record is applied before the modem type is
// tested. A failed step ends the read, but values already placed in the block stay there.
bool ModemConfigDlg::ReadController() {
    uint8_t code[2] = {};
    if (Transact(CmdReadDeviceCode, 0, code, sizeof code) != ResOk) return false;
    // The code arrives with its high byte first: bytes 0x01 and 0x02 make 0x0102.
    const int device = code[0] << 8 | code[1];
    // Any other device would set a generation that steers every later step.
    if (!IsControllerDeviceCode(device)) {
        ui::MessageBox(this, QStringLiteral("NK %1 nicht erkannt!").arg(Generation() + 1),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        return false;
    }
    // The check above has limited the difference before SetGeneration narrows it to a byte. A code
    // of kFirstControllerCode + 2 gives generation 2.
    SetGeneration(device - kFirstControllerCode);
    const int generation = Generation();
    SetProgress(25);

    if (!ReadVersion()) return false;
    const int partitions = PartitionsToRead(MinorVersion(), generation);
    SetProgress(50);

    // This generation delivers its settings in one import, so none of the single records below are
    // requested.
    if (generation == 3) {
        if (ImportBusControllerSettings(this) != ResOk) return false;
        ShowBlock();
        return true;
    }

    uint8_t record[kSettingsRecordSize];
    // One buffer serves both ways: it is filled from the block, handed to the read command and
    // then applied to the block.
    BuildSettingsRecord(g_busController, g_busController.U8(B::kRingIndex), record);
    if (Transact(CmdReadControllerSettings, 0, record, sizeof record) != ResOk) return false;
    ApplySettingsRecord(record, g_busController);
    SetProgress(70);

    // Generation 0 has no partitions to read, which agrees with ShowBlock disabling the switching
    // times for it outside the LAN case.
    if (generation != 0)
        for (int p = 0; p < partitions; ++p)
            if (Transact(CmdReadTimePartition, p) != ResOk) return false;
    SetProgress(85);

    if (g_busController.U8(B::kModemType) == 1) {
        for (int i = 0; i < B::kPhoneNumberCount; ++i) {
            const TextField f = B::kPhoneNumbers.Entry(i);
            // Cleared before the request, so an answer shorter than the old number cannot leave
            // old digits behind it.
            g_busController.Fill(f.offset, f.width, 0);
            if (Transact(CmdReadPhoneNumber, i) != ResOk) return false;
        }
        if (Transact(CmdReadControllerName, 0, g_busController.At(B::kInfoTextFirst.offset),
                     int(B::kInfoTextFirst.width)) != ResOk)
            return false;
    }

    // Must stay the counterpart of the version test in ProgramController. For generation 1, minor
    // version 0x15 skips this part and 0x16 reads it; generation 2 reads it with any minor
    // version.
    if (MinorVersion() > 0x15 || generation == 2) {
        g_busController.Fill(B::kServiceNumber.offset, B::kServiceNumber.width, 0);
        if (Transact(CmdReadControllerDigits, 0, g_busController.At(B::kServiceNumber.offset),
                     int(B::kServiceNumber.width)) != ResOk)
            return false;
        for (int i = 0; i < B::kEmailAddressCount; ++i) {
            const TextField f = B::kEmailAddresses.Entry(i);
            g_busController.Fill(f.offset, f.width, 0);
            if (Transact(CmdReadControllerLine, i, g_busController.At(f.offset), int(f.width)) != ResOk) return false;
        }
        // Text 0 goes to the same field as the controller name read above for a GSM modem, so here
        // the later answer is the one kept.
        if (Transact(CmdReadControllerText, 0, g_busController.At(B::kInfoTextFirst.offset),
                     int(B::kInfoTextFirst.width)) != ResOk ||
            Transact(CmdReadControllerText, 1, g_busController.At(B::kInfoTextSecond.offset),
                     int(B::kInfoTextSecond.width)) != ResOk)
            return false;
    }
    SetProgress(100);
    ShowBlock();
    return true;
}

// The checks come before StoreControls, so a failed code read, a wrong device or an empty code
// leaves the block as it was. OnTransferProject ends here too.
void ModemConfigDlg::OnProgram() {
    UpdateData(true);
    SetProgress(10);
    uint8_t code[2] = {};
    if (Transact(CmdReadDeviceCode, 0, code, sizeof code) != ResOk) {
        SetProgress(0);
        return;
    }
    SetProgress(20);
    const int generation = Generation();
    // Unlike a read, programming does not adopt the generation of the connected device: a
    // difference stops it before anything is written.
    if ((code[0] << 8 | code[1]) - kFirstControllerCode != generation) {
        ui::MessageBox(this,
                       QStringLiteral("Der ausgewählte Kopfstellencontroller entspricht nicht\ndem angeschlossenen "
                                      "Kopfstellencontroller!"),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        SetProgress(0);
        return;
    }
    // ShowBlock does not load the code for generation 3, so m_ident may be empty there without
    // meaning anything.
    if (generation != 3 && m_ident.isEmpty()) {
        ui::MessageBox(this, QStringLiteral("Bitte geben Sie einen Identifizierungscode ein!"),
                       QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
        EditItem(IDC_MODEM_IDENT).SetFocus();
        SetProgress(0);
        return;
    }
    // ProgramController sends from the block, so the entries have to be in it first. They stay
    // there even when programming then fails.
    StoreControls();
    if (ProgramController(generation))
        ShowProgrammed(generation);
    else if (generation == 3 && g_exportLeftControllerIncomplete)
        ShowExportFailure(this);   // the controller holds part of the project: say so, as the transfer command does
    else
        ui::MessageBox(this, QStringLiteral("Fehler bei der Konfiguration des Buscontrollers!"),
                       QStringLiteral("Fehler!"), ui::MB_OK | ui::MB_ICONWARNING);
    SetProgress(0);
}

// Reads the version first, because the partition count and the e-mail part depend on it. A failed
// transaction ends the run without undoing the steps already sent.
bool ModemConfigDlg::ProgramController(int generation) {
    if (!ReadVersion()) return false;
    if (generation == 3) return ExportProjectToBusController(&Progress(IDC_MODEM_PROGRESS), this) == ResOk;

    uint8_t record[kSettingsRecordSize];
    // The ring is passed separately from the block; no selection is sent as the first ring, index
    // 0.
    BuildSettingsRecord(g_busController, m_ring < 0 ? 0 : m_ring, record);
    if (Transact(CmdWriteControllerSettings, 0, record, sizeof record) != ResOk) return false;
    SetProgress(50);
    // Generation 0 takes the settings record only, and that already counts as success.
    if (generation == 0) return true;

    if (Transact(CmdWriteUnitAddresses) != ResOk) return false;
    SetProgress(60);
    // Sends each number at its full field width whatever the modem type. An entry emptied in the
    // block goes out as well, rather than being skipped.
    for (int i = 0; i < B::kPhoneNumberCount; ++i) {
        const TextField f = B::kPhoneNumbers.Entry(i);
        if (Transact(CmdWritePhoneNumber, i, g_busController.At(f.offset), int(f.width)) != ResOk) return false;
    }
    if (Transact(CmdWriteControllerName, 0, g_busController.At(B::kInfoTextFirst.offset),
                 int(B::kInfoTextFirst.width)) != ResOk)
        return false;
    SetProgress(70);

    const int partitions = PartitionsToProgram(MinorVersion(), generation);
    // The count is also the index of the first partition left out: with 4, index 4 is the fifth. A
    // nonzero address in its first row brings up the message, after which the partitions that fit
    // are still written. The first test keeps the index within the block.
    if (partitions < B::kTimePartitionCount && g_busController.U8(B::SwitchingTime(partitions, 0)) != 0)
        ui::MessageBox(this,
                       QStringLiteral("Mit dieser Version des NK 2 können nur\n4 Zeitpartagierungen konfiguriert "
                                      "werden.\n\nBitte führen Sie ein NK 2 Update durch!"),
                       VersionTitle(), ui::MB_OK | ui::MB_ICONWARNING);
    for (int p = 0; p < partitions; ++p)
        if (Transact(CmdWriteTimePartition, p) != ResOk) return false;
    SetProgress(90);

    // Returning true makes the steps done so far count as success. The service number, e-mail
    // addresses and both info texts are not sent to such a version.
    if (MinorVersion() < 0x16 && generation == 1) {
        ui::MessageBox(this,
                       QStringLiteral("Diese NK 2 Version unterstützt nicht\ndie eMail-Alarmnierung über SMS!\n\nBitte "
                                      "führen Sie ein NK 2 Update durch\nund programmieren den NK 2 erneut!"),
                       VersionTitle(), ui::MB_OK | ui::MB_ICONWARNING);
        return true;
    }
    if (Transact(CmdWriteFieldAddresses) != ResOk) return false;
    if (Transact(CmdWriteControllerDigits, 0, g_busController.At(B::kServiceNumber.offset),
                 int(B::kServiceNumber.width)) != ResOk)
        return false;
    for (int i = 0; i < B::kEmailAddressCount; ++i) {
        const TextField f = B::kEmailAddresses.Entry(i);
        if (Transact(CmdWriteControllerLine, i, g_busController.At(f.offset), int(f.width)) != ResOk) return false;
    }
    // The second text is sent only when the first was accepted.
    return Transact(CmdWriteControllerText, 0, g_busController.At(B::kInfoTextFirst.offset),
                    int(B::kInfoTextFirst.width)) == ResOk &&
           Transact(CmdWriteControllerText, 1, g_busController.At(B::kInfoTextSecond.offset),
                    int(B::kInfoTextSecond.width)) == ResOk;
}

void ModemConfigDlg::ShowProgrammed(int generation) {
    SetProgress(100);
    QString text = QStringLiteral("Der Buscontroller wurde erfolgreich konfiguriert!");
    if (generation == 3) {
        text += QStringLiteral("\n\nDer Buscontroller startet erst nach einem \"Logout\" mit der neuen Konfiguration!"
                               "\n\n\"Logout\" jetzt durchführen?");
        // The connection is marked closed only on a yes; otherwise the message's condition for
        // starting with the new configuration remains open.
        if (ui::MessageBox(this, text, QStringLiteral("Information!"), ui::MB_YESNO | ui::MB_ICONINFORMATION) ==
            ui::IDYES)
            g_lanSocket.closed = 1;
        return;
    }
    if (g_busController.U8(B::kModemType) == 1)
        text += QStringLiteral("\n\nBitte überprüfem Sie die Konfiguration des GSM-Modems!\n(siehe Online-Hilfe)");
    ui::MessageBox(this, text, QStringLiteral("Information!"), ui::MB_OK | ui::MB_ICONINFORMATION);
}

void ModemConfigDlg::OnAlarm() {
    if (Generation() == 3) {
        ui::MessageBox(this, QStringLiteral("Modul noch nicht integriert!"), QStringLiteral("Information!"));
        return;
    }
    // The dialog edits the block itself, so there is no result to fetch; closing this dialog finds
    // the change by comparing with m_opening.
    ModemConfigAlarmDlg(this).DoModal();
}

void ModemConfigDlg::OnSwitchingTimes() { ModemConfigZeitPatDlg(this).DoModal(); }

// Each step must succeed before the next: TCP/IP enabled, the user's consent, the file saved, then
// programming. Saving comes first because the fourth generation is programmed from the project.
void ModemConfigDlg::OnTransferProject() {
    if (g_project.I32(ProjectBlock::kUseTcpIp) == 0) {
        ui::MessageBox(this,
                       QStringLiteral("Bitte aktivieren Sie die 'Ansteuerung über TCP/IP' in dem Dialog "
                                      "'Projektdaten'!"),
                       QStringLiteral("Information"));
        return;
    }
    if (ui::MessageBox(this, QStringLiteral("Aktuelle Datei speichern und Projekt auf NK 4 übertragen?"),
                       QStringLiteral("Programmierung des NK 4!"), ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES)
        return;
    if (!SaveProjectForTransfer(this)) return;
    g_projectModified = 0;
    // The file now holds this block: closing need not ask to save it again.
    m_opening = g_busController;
    OnProgram();
}
