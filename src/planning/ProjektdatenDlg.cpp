#include "planning/ProjektdatenDlg.h"

#include <algorithm>
#include <utility>

#include "bus/LanLinks.h"
#include "bus/NK_Login.h"
#include "model/SectionFile.h"
#include "model/Store.h"
#include "model/TypedIpAddress.h"
#include "model/TypedNumber.h"
#include "model/TvNorm.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/ProgramDir.h"
#include "resources/ProjektdatenDlgResource.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace {

constexpr int kNk4 = 3;          // generation index of "NK 4"
constexpr int kIpGateway = 2;    // modem type of an IP gateway (generation "NK 3")
constexpr int kMaxLoginChars = 15;
constexpr int kModemPorts = 50;
constexpr const char* kTvNormFile = "NORM_TV.CFG";

// The template must be registered before the base class looks it up.
int RegisteredTemplate() {
    res::RegisterProjektdatenTemplate();
    return IDD_PROJEKTDATEN;
}

int Generation() { return g_busController.U8(BusControllerBlock::kControllerGeneration); }
int ModemType() { return g_busController.U8(BusControllerBlock::kModemType); }
bool IsNk4(int generation) { return generation == kNk4; }
bool IsIpGateway(int generation) { return generation == 2 && ModemType() == kIpGateway; }
// A project without any bus device still plans one base unit.
int UnitsKept(int units, int fields) { return units == 0 && fields == 0 ? 1 : units; }

void SetTvNormName(const QString& name) {
    const QByteArray a = sys::ToCp1252(name);
    const size_t n = std::min<size_t>(size_t(a.size()), sizeof g_tvNormName - 1);
    std::memcpy(g_tvNormName, a.constData(), n);
    g_tvNormName[n] = '\0';
}

QString TvNormName() { return sys::FromCp1252(g_tvNormName, sizeof g_tvNormName); }

}  // namespace

ProjektdatenDlg::ProjektdatenDlg(ui::Window* owner) : ui::Dialog(RegisteredTemplate(), owner) {
    On(IDC_PROJDATA_BUS_SYSTEM, ui::Notify::Clicked, &ProjektdatenDlg::OnBusSystemClicked);
    On(IDC_PROJDATA_GENERATION, ui::Notify::SelChange, &ProjektdatenDlg::OnGenerationSelected);
    On(IDC_PROJDATA_MODEM_TYPE, ui::Notify::SelChange, &ProjektdatenDlg::OnModemTypeSelected);
    On(IDC_PROJDATA_STORE_PASSWORD, ui::Notify::Clicked, &ProjektdatenDlg::OnStorePasswordClicked);
    On(IDC_PROJDATA_USE_TCPIP, ui::Notify::Clicked, &ProjektdatenDlg::UpdateEnabling);
    On(IDC_PROJDATA_CHANNEL_RASTER, ui::Notify::SelChange, &ProjektdatenDlg::OnChannelRasterSelected);
    On(IDC_PROJDATA_UNIT_COUNT, ui::Notify::SelChange, &ProjektdatenDlg::OnUnitCountSelected);
}

bool ProjektdatenDlg::OnInitDialog() {
    FillChoices();
    AcceptIpAddressOnly(EditItem(IDC_PROJDATA_CONTROLLER_IP));
    Dialog::OnInitDialog();
    UpdateEnabling();
    return true;
}

void ProjektdatenDlg::FillChoices() {
    ui::ComboBox& ports = Combo(IDC_PROJDATA_MODEM_PORT);
    for (int p = 1; p <= kModemPorts; ++p) ports.AddString(QString::asprintf("COM %d", p));
    for (int id : {IDC_PROJDATA_UNIT_COUNT, IDC_PROJDATA_SATIF_COUNT}) {
        ui::ComboBox& c = Combo(id);
        for (int n = 0; n <= kMaxUnits; ++n) c.AddString(QString::number(n));
    }
    ui::ComboBox& generation = Combo(IDC_PROJDATA_GENERATION);
    for (const char* g : {"NK 1", "NK 2", "NK 3", "NK 4"}) generation.AddString(QString::fromLatin1(g));
    ui::ComboBox& modem = Combo(IDC_PROJDATA_MODEM_TYPE);
    modem.AddString(QStringLiteral("analoges Modem"));
    modem.AddString(QStringLiteral("GSM Modem"));
    // The bus controller's configuration makes an IP gateway; here it is
    // offered only to a project that has one, so that it shows and is kept.
    if (ModemType() == kIpGateway) modem.AddString(QStringLiteral("IP-Gateway"));
    FillChannelRasterChoice();
}

// "Norm B,G" and every channel raster file of the program directory, each once.
void ProjektdatenDlg::FillChannelRasterChoice() {
    ui::ComboBox& raster = Combo(IDC_PROJDATA_CHANNEL_RASTER);
    raster.AddString(QString::fromLatin1(kDefaultTvNorm));
    const QFileInfoList files = QDir(sys::ProgramDir())
                                    .entryInfoList({QStringLiteral("*.tvn")}, QDir::Files,
                                                   QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& f : files) {
        const QString fileName = f.fileName();
        if (fileName.size() < 2 || fileName.size() > 21) continue;
        const QString norm = fileName.section(QLatin1Char('.'), 0, 0);
        if (!norm.isEmpty() && raster.FindStringExact(norm) == ui::CB_ERR) raster.AddString(norm);
    }
    raster.Enable(!files.isEmpty());
}

void ProjektdatenDlg::DoDataExchange(bool save) {
    if (save)
        StoreControls();
    else
        LoadControls();
}

void ProjektdatenDlg::LoadControls() {
    using P = ProjectBlock;
    SetItemText(IDC_PROJDATA_SITE_NAME1, g_project.Text(P::kSiteName1));
    SetItemText(IDC_PROJDATA_SITE_NAME2, g_project.Text(P::kSiteName2));
    SetItemText(IDC_PROJDATA_SITE_STREET, g_project.Text(P::kSiteStreet));
    SetItemText(IDC_PROJDATA_SITE_PLACE, g_project.Text(P::kSitePlace));
    // A count beyond the lists' shows, and OK stores, the most they offer,
    // which is all the project holds (a count below 0, none).
    // A project of no unit and no field shows the one unit OK plans for it.
    const int fields = g_project.U8(P::kSatIfFieldCount);
    for (const auto& [id, count] : {std::pair{IDC_PROJDATA_UNIT_COUNT, UnitsKept(g_project.I32(P::kUnitCount), fields)},
                                    std::pair{IDC_PROJDATA_SATIF_COUNT, fields}})
        Combo(id).SelectStored(std::min(count, Combo(id).GetCount() - 1), 0);
    ui::ComboBox& raster = Combo(IDC_PROJDATA_CHANNEL_RASTER);
    raster.SetCurSel(raster.FindStringExact(TvNormName()));

    const bool busSystem = g_project.I32(P::kHasBusSystem) != 0;
    CheckButton(IDC_PROJDATA_BUS_SYSTEM, busSystem ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    // A generation or modem the lists lack shows, and OK stores, what the
    // dialog shows without a bus system: "NK 2" with an analogue modem.
    Combo(IDC_PROJDATA_GENERATION).SelectStored(busSystem ? Generation() : 1, 1);
    Combo(IDC_PROJDATA_MODEM_TYPE).SelectStored(ModemType(), 0);
    // No port chosen yet (a new project's 0) or one the list lacks shows, and
    // OK stores, COM 1, which dialing takes for it.
    Combo(IDC_PROJDATA_MODEM_PORT).SelectStored(g_project.U8(P::kModemComPort) - 1, 0);
    SetItemText(IDC_PROJDATA_MODEM_PHONE, g_project.Text(P::kModemPhoneNumber));
    SetItemText(IDC_PROJDATA_IDENT_CODE, g_project.Text(P::kIdentificationCode));

    CheckButton(IDC_PROJDATA_USE_TCPIP, g_project.I32(P::kUseTcpIp) ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    SetItemText(IDC_PROJDATA_CONTROLLER_IP, IpAddressFieldText(g_project.Text(P::kBusControllerIp)));
    SetItemText(IDC_PROJDATA_LOGIN_USER, g_project.Text(P::kLoginUser));
    const bool storePassword = g_project.I32(P::kStoreLoginPassword) != 0;
    CheckButton(IDC_PROJDATA_STORE_PASSWORD, storePassword ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    SetItemText(IDC_PROJDATA_LOGIN_PASSWORD, storePassword ? g_project.Text(P::kLoginPassword) : QString());
}

int ProjektdatenDlg::SelectionOr(int id, int fallback) const {
    const int sel = Combo(id).GetCurSel();
    return sel == ui::CB_ERR ? fallback : sel;
}

void ProjektdatenDlg::StoreControls() {
    using P = ProjectBlock;
    // The address is read first: a refused one leaves the whole store as it was.
    QString ip;
    if (!ReadControllerIp(ip)) {
        FailDataExchange();
        return;
    }
    g_project.SetText(P::kSiteName1, GetItemText(IDC_PROJDATA_SITE_NAME1));
    g_project.SetText(P::kSiteName2, GetItemText(IDC_PROJDATA_SITE_NAME2));
    g_project.SetText(P::kSiteStreet, GetItemText(IDC_PROJDATA_SITE_STREET));
    g_project.SetText(P::kSitePlace, GetItemText(IDC_PROJDATA_SITE_PLACE));
    const int units = SelectionOr(IDC_PROJDATA_UNIT_COUNT, g_project.I32(P::kUnitCount));
    const int fields = SelectionOr(IDC_PROJDATA_SATIF_COUNT, g_project.U8(P::kSatIfFieldCount));
    g_project.SetI32(P::kUnitCount, UnitsKept(units, fields));
    g_project.SetU8(P::kSatIfFieldCount, uint8_t(fields));
    if (fields == 0)
        for (SatIfFieldRecord& f : g_satIfFields) f.SetU8(SatIfFieldRecord::kBusAddress, 0);

    g_project.SetI32(P::kHasBusSystem, IsButtonChecked(IDC_PROJDATA_BUS_SYSTEM) == ui::BST_CHECKED ? 1 : 0);
    g_busController.SetU8(BusControllerBlock::kControllerGeneration,
                          uint8_t(SelectionOr(IDC_PROJDATA_GENERATION, Generation())));
    g_busController.SetU8(BusControllerBlock::kModemType, uint8_t(SelectionOr(IDC_PROJDATA_MODEM_TYPE, ModemType())));
    g_project.SetU8(P::kModemComPort, uint8_t(Combo(IDC_PROJDATA_MODEM_PORT).GetCurSel() + 1));
    g_project.SetText(P::kModemPhoneNumber, GetItemText(IDC_PROJDATA_MODEM_PHONE));
    g_project.SetText(P::kIdentificationCode, GetItemText(IDC_PROJDATA_IDENT_CODE));

    const int generation = Generation();
    const bool lanCapable = IsNk4(generation) || IsIpGateway(generation);
    if ((ip != g_project.Text(P::kBusControllerIp) || !lanCapable) && LanConnectionHeld()) CloseLanConnection();
    g_project.SetText(P::kBusControllerIp, ip);

    g_project.SetI32(P::kUseTcpIp, lanCapable && IsButtonChecked(IDC_PROJDATA_USE_TCPIP) == ui::BST_CHECKED ? 1 : 0);
    const QString user = GetItemText(IDC_PROJDATA_LOGIN_USER);
    if (user.size() <= kMaxLoginChars) g_project.SetText(P::kLoginUser, user);
    const bool storePassword = IsButtonChecked(IDC_PROJDATA_STORE_PASSWORD) == ui::BST_CHECKED;
    g_project.SetI32(P::kStoreLoginPassword, storePassword ? 1 : 0);
    g_project.SetText(P::kLoginPassword,
                      storePassword ? GetItemText(IDC_PROJDATA_LOGIN_PASSWORD).left(kMaxLoginChars) : QString());

    g_project.SetAnsi(P::kTvNormName, std::string_view(g_tvNormName, strnlen(g_tvNormName, sizeof g_tvNormName)));
}

// The address the field holds as the project keeps it. An empty field is
// no address, as the IP control gives it ("0.0.0.0"). A text that is no
// address is refused while the field can be edited; in a disabled field it
// cannot be mended, so the stored address stays.
bool ProjektdatenDlg::ReadControllerIp(QString& ip) {
    const QString typed = GetItemText(IDC_PROJDATA_CONTROLLER_IP);
    if (typed.trimmed().isEmpty()) {
        ip = IpAddress().Text();
        return true;
    }
    const Typed<IpAddress> read = ReadIpAddress(typed);
    if (read) {
        ip = read.value->Text();
        return true;
    }
    if (KeepsStoredValue(this, IDC_PROJDATA_CONTROLLER_IP)) {
        ip = g_project.Text(ProjectBlock::kBusControllerIp);
        return true;
    }
    return RefuseTyped(this, IDC_PROJDATA_CONTROLLER_IP, QStringLiteral("Die eingegebene IP-Adresse ist ungültig!"),
                       read.range, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
}

void ProjektdatenDlg::UpdateEnabling() {
    const bool busSystem = IsButtonChecked(IDC_PROJDATA_BUS_SYSTEM) == ui::BST_CHECKED;
    const int generation = Combo(IDC_PROJDATA_GENERATION).GetCurSel();
    const bool nk4 = IsNk4(generation), gateway = IsIpGateway(generation);

    EnableItem(IDC_PROJDATA_GENERATION, busSystem);
    EnableItem(IDC_PROJDATA_MODEM_TYPE, busSystem && !nk4);
    EnableItem(IDC_PROJDATA_IDENT_CODE, busSystem && !nk4);
    EnableItem(IDC_PROJDATA_MODEM_PORT, busSystem && !nk4 && !gateway);
    EnableItem(IDC_PROJDATA_MODEM_PHONE, busSystem && !nk4 && !gateway);

    const bool tcpIpAllowed = nk4 || gateway;
    EnableItem(IDC_PROJDATA_USE_TCPIP, tcpIpAllowed);
    const bool tcpIp = tcpIpAllowed && IsButtonChecked(IDC_PROJDATA_USE_TCPIP) == ui::BST_CHECKED;
    EnableItem(IDC_PROJDATA_CONTROLLER_IP, tcpIp);
    // A gateway logs in with its identification code, not with a user.
    const bool login = tcpIp && !gateway;
    EnableItem(IDC_PROJDATA_LOGIN_USER, login);
    EnableItem(IDC_PROJDATA_STORE_PASSWORD, login);
    EnableItem(IDC_PROJDATA_LOGIN_PASSWORD,
               login && IsButtonChecked(IDC_PROJDATA_STORE_PASSWORD) == ui::BST_CHECKED);
}

void ProjektdatenDlg::OnBusSystemClicked() {
    g_busSystemBoxState = IsButtonChecked(IDC_PROJDATA_BUS_SYSTEM);
    UpdateEnabling();
}

void ProjektdatenDlg::OnGenerationSelected() {
    const int sel = Combo(IDC_PROJDATA_GENERATION).GetCurSel();
    if (sel != ui::CB_ERR) g_busController.SetU8(BusControllerBlock::kControllerGeneration, uint8_t(sel));
    UpdateEnabling();
}

void ProjektdatenDlg::OnModemTypeSelected() {
    const int sel = Combo(IDC_PROJDATA_MODEM_TYPE).GetCurSel();
    if (sel != ui::CB_ERR) g_busController.SetU8(BusControllerBlock::kModemType, uint8_t(sel));
    UpdateEnabling();
}

void ProjektdatenDlg::OnStorePasswordClicked() {
    if (IsButtonChecked(IDC_PROJDATA_STORE_PASSWORD) != ui::BST_CHECKED)
        SetItemText(IDC_PROJDATA_LOGIN_PASSWORD, QString());
    UpdateEnabling();
}

void ProjektdatenDlg::OnChannelRasterSelected() {
    ui::ComboBox& raster = Combo(IDC_PROJDATA_CHANNEL_RASTER);
    const int sel = raster.GetCurSel();
    if (sel == ui::CB_ERR) return;
    SetTvNormName(raster.GetLBText(sel));
    // The PC keeps its norm only where it has a norm file; without one the
    // program stays with the built-in raster, and the choice shows that.
    if (QFileInfo::exists(SettingsFilePath(QString::fromLatin1(kTvNormFile)))) {
        WriteTvNorm();
    } else {
        SetTvNormName(QString::fromLatin1(kDefaultTvNorm));
        raster.SetCurSel(raster.FindStringExact(TvNormName()));
    }
}

QString ProjektdatenDlg::DropUnitsQuestion(int keep, int count) {
    QString q = QStringLiteral("Die Konfigurationsdaten der Grundeinheit");
    if (keep == count - 1) {
        q += QStringLiteral(" %1").arg(count);
    } else {
        q += QStringLiteral("en ");
        for (int u = keep + 1; u <= count; ++u) {
            q += QString::number(u);
            if (u == count - 1)
                q += QStringLiteral(" und ");
            else if (u < count)
                q += QStringLiteral(", ");
        }
    }
    return q + QStringLiteral(" werden gelöscht!\n\nWirklich löschen?");
}

void ProjektdatenDlg::OnUnitCountSelected() {
    const int keep = Combo(IDC_PROJDATA_UNIT_COUNT).GetCurSel();
    const int count = std::clamp(g_project.I32(ProjectBlock::kUnitCount), 0, kMaxUnits);
    if (keep == ui::CB_ERR || keep >= count) return;
    if (ui::MessageBox(this, DropUnitsQuestion(keep, count), QStringLiteral("Achtung, möglicher Datenverlust!"),
                       ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES) {
        DropUnits(keep, count);
    } else {
        Combo(IDC_PROJDATA_UNIT_COUNT).SetCurSel(count);
    }
}

// Everything the dropped units had goes with them, so that a unit added
// later starts without the old cards' streams, hardware or status.
void ProjektdatenDlg::DropUnits(int keep, int count) {
    for (int u = keep; u < count; ++u) {
        g_units[u].Clear();
        for (int s = 0; s < kSlotsPerUnit; ++s) CardStream(u, s).Clear();
        g_hardwareInfo[u].Clear();
        g_unitStatus[u].Clear();
    }
    g_project.SetI32(ProjectBlock::kUnitCount, keep);
    g_projectModified = 1;
}
