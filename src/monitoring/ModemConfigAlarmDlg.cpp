/*
 * Edits the alarm settings held in g_busController: the alarm conditions, the temperature
 * threshold, the phone numbers, the email addresses and the info text. Load copies the block into
 * members and DoDataExchange moves them to and from the controls, so the block itself changes only
 * in Store, after OnOK has accepted the threshold. A copy taken at opening goes to
 * MarkModifiedIfChanged on both ways out.
 */
#include "monitoring/ModemConfigAlarmDlg.h"

#include "model/Store.h"
#include "model/TypedNumber.h"
#include "monitoring/BusControllerSettings.h"
#include "monitoring/MonitoringIds.h"
#include "platform/sys/CodePage.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

#include <cstdint>
#include <optional>

namespace {

using B = ControllerFields;

constexpr int kInfoTextChars = 60;

// The last value of an edit entry is its character limit. Store cuts the texts to the same lengths
// (20, 32 and kInfoTextChars), so a limit changed here has to change there too. The phone and
// email IDs count up from a first one.
ui::DialogTemplate BuildTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_MODEM_CONFIG_ALARM;
    t.caption = QStringLiteral("SMS-Alarmmeldung");
    t.cx = 300;
    t.cy = 262;
    auto& c = t.controls;
    c.push_back({-1, ui::Kind::GroupBox, QStringLiteral("Alarmierung bei"), 7, 5, 286, 50, 0, 0});
    c.push_back({IDC_ALARM_DEVICE, ui::Kind::CheckBox, QStringLiteral("Gerätefehler "), 15, 16, 120, 10, 0, 0});
    c.push_back({IDC_ALARM_INPUT, ui::Kind::CheckBox, QStringLiteral("Eingangssignalfehler"), 15, 28, 120, 10, 0, 0});
    c.push_back({IDC_ALARM_TEMPERATURE, ui::Kind::CheckBox, QStringLiteral("Temperaturanstiege über"), 15, 40, 105,
                 10, 0, 0});
    c.push_back({IDC_ALARM_THRESHOLD, ui::Kind::Edit, QString(), 122, 39, 20, 12, 0, 2});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("°C (nur in W-8 / M16)."), 146, 41, 140, 10, 0, 0});
    c.push_back({-1, ui::Kind::GroupBox, QStringLiteral("SMS-Alarmrufnummern"), 7, 60, 286, 52, 0, 0});
    for (int i = 0; i < B::kPhoneNumberCount; ++i) {
        const int y = 72 + 13 * i;
        c.push_back({-1, ui::Kind::Label, QStringLiteral("%1. Rufnummer:").arg(i + 1), 15, y + 2, 80, 10, 0, 0});
        c.push_back({IDC_ALARM_PHONE_FIRST + i, ui::Kind::Edit, QString(), 100, y, 110, 12, 0, 20});
    }
    c.push_back({-1, ui::Kind::GroupBox, QStringLiteral("eMail-Alarm über SMS"), 7, 117, 286, 78, 0, 0});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("eMail Service-Rufnr.:"), 15, 131, 80, 10, 0, 0});
    c.push_back({IDC_ALARM_SERVICE_NUMBER, ui::Kind::Edit, QString(), 100, 129, 110, 12, 0, 20});
    for (int i = 0; i < B::kEmailAddressCount; ++i) {
        const int y = 144 + 13 * i;
        c.push_back({-1, ui::Kind::Label, QStringLiteral("%1. eMail-Adresse:").arg(i + 1), 15, y + 2, 80, 10, 0, 0});
        c.push_back({IDC_ALARM_EMAIL_FIRST + i, ui::Kind::Edit, QString(), 100, y, 185, 12, 0, 32});
    }
    // The replacement is left to the user: Store writes the address as it was typed.
    c.push_back({-1, ui::Kind::Label, QStringLiteral("Bitte das @- Zeichen durch * (Stern) ersetzen!"), 100, 183, 185,
                 10, 0, 0});
    c.push_back({-1, ui::Kind::GroupBox, QStringLiteral("Kopfstelleninformationen für SMS"), 7, 200, 286, 38, 0, 0});
    c.push_back({-1, ui::Kind::Label, QStringLiteral("Infotext:"), 15, 212, 80, 10, 0, 0});
    c.push_back({IDC_ALARM_INFO_TEXT, ui::Kind::Edit, QString(), 100, 210, 185, 24, ui::S_MULTILINE, kInfoTextChars});
    c.push_back({ui::IDOK, ui::Kind::Button, QStringLiteral("&Schließen"), 223, 243, 70, 14, ui::S_DEFAULT, 0});
    return t;
}

int RegisteredTemplate() {
    ui::RegisterTemplateOnce(IDD_MODEM_CONFIG_ALARM, &BuildTemplate);
    return IDD_MODEM_CONFIG_ALARM;
}

}  // namespace

ModemConfigAlarmDlg::ModemConfigAlarmDlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(), parent) {}

// The copy is taken before anything can change the block. Load has to precede UpdateData(false),
// which shows whatever the members hold at that moment.
bool ModemConfigAlarmDlg::OnInitDialog() {
    m_opening = g_busController;
    ui::SetInputRules(*this, {{IDC_ALARM_THRESHOLD, ui::IR_DIGITS, 2}});   // whole degrees
    Load();
    UpdateData(false);
    return true;
}

// The two arrays run in parallel, so a new check box needs its ID and its member at the same
// position. One lambda serves both directions for the texts, which keeps loading and saving on the
// same list of fields.
void ModemConfigAlarmDlg::DoDataExchange(bool save) {
    const int checks[] = {IDC_ALARM_DEVICE, IDC_ALARM_INPUT, IDC_ALARM_TEMPERATURE};
    int* members[] = {&m_deviceError, &m_inputError, &m_temperature};
    for (int i = 0; i < 3; ++i) {
        if (save)
            *members[i] = IsButtonChecked(checks[i]) == ui::BST_CHECKED ? 1 : 0;
        else
            CheckButton(checks[i], *members[i] ? ui::BST_CHECKED : ui::BST_UNCHECKED);
    }
    auto text = [&](int id, QString& member) {
        if (save)
            member = GetItemText(id);
        else
            SetItemText(id, member);
    };
    text(IDC_ALARM_THRESHOLD, m_threshold);
    for (int i = 0; i < B::kPhoneNumberCount; ++i) text(IDC_ALARM_PHONE_FIRST + i, m_phones[i]);
    text(IDC_ALARM_SERVICE_NUMBER, m_serviceNumber);
    for (int i = 0; i < B::kEmailAddressCount; ++i) text(IDC_ALARM_EMAIL_FIRST + i, m_emails[i]);
    text(IDC_ALARM_INFO_TEXT, m_infoText);
}

// Three bits of the alarm byte drive the check boxes: 0x05 ticks device error and temperature and
// leaves the input signal box clear. The threshold is shown as stored, without a clamp to the two
// digits a user can type.
void ModemConfigAlarmDlg::Load() {
    const BusControllerBlock& b = g_busController;
    const uint8_t alarm = b.U8(B::kAlarmConditions);
    m_deviceError = alarm & 0x01 ? 1 : 0;
    m_inputError = alarm & 0x02 ? 1 : 0;
    m_temperature = alarm & 0x04 ? 1 : 0;
    m_threshold = QString::number(b.U8(B::kTemperatureThreshold));
    for (int i = 0; i < B::kPhoneNumberCount; ++i) m_phones[i] = b.Text(B::kPhoneNumbers.Entry(i));
    m_serviceNumber = b.Text(B::kServiceNumber);
    for (int i = 0; i < B::kEmailAddressCount; ++i) m_emails[i] = b.Text(B::kEmailAddresses.Entry(i));
    // Kept in a local because the string_view points into its bytes during the conversion from
    // Windows-1252.
    const QByteArray info = InfoText(b);
    m_infoText = sys::FromCp1252(std::string_view(info.constData(), size_t(info.size())));
}

// Builds the alarm byte anew from the three members, so bits 3 to 7 come out zero; device error
// and temperature together give 0x01 | 0x04 = 0x05.
void ModemConfigAlarmDlg::Store() {
    BusControllerBlock& b = g_busController;
    b.SetU8(B::kAlarmConditions,
            static_cast<uint8_t>((m_deviceError ? 0x01 : 0) | (m_inputError ? 0x02 : 0) | (m_temperature ? 0x04 : 0)));
    // A text of the program's own that holds no number the byte can keep
    // leaves the threshold as it was (OnOK refuses a typed one).
    if (const std::optional<uint32_t> threshold = ReadWholeNumber(m_threshold, false, 255))
        b.SetU8(B::kTemperatureThreshold, static_cast<uint8_t>(*threshold));
    for (int i = 0; i < B::kPhoneNumberCount; ++i) b.SetText(B::kPhoneNumbers.Entry(i), m_phones[i].left(20));
    b.SetText(B::kServiceNumber, m_serviceNumber.left(20));
    for (int i = 0; i < B::kEmailAddressCount; ++i) b.SetText(B::kEmailAddresses.Entry(i), m_emails[i].left(32));
    // Cut before the conversion, so the limit counts characters as the edit field does.
    StoreInfoText(b, sys::ToCp1252(m_infoText.left(kInfoTextChars)));
}

// A refused threshold returns before Store, so the dialog stays open and none of the other fields
// reach the block either. If KeepsStoredValue lets an unreadable text pass, Store skips the
// threshold and writes the rest.
void ModemConfigAlarmDlg::OnOK() {
    UpdateData(true);
    // The field takes two digits, so only an emptied threshold holds no number.
    if (!ReadWholeNumber(m_threshold, false, 255) && !KeepsStoredValue(this, IDC_ALARM_THRESHOLD)) {
        RefuseTyped(this, IDC_ALARM_THRESHOLD, QStringLiteral("Die eingegebene Temperaturschwelle ist ungültig!"),
                    QStringLiteral("Gültige Eingaben: 0 bis 99 °C"), QStringLiteral("Information"),
                    ui::MB_OK | ui::MB_ICONWARNING);
        return;
    }
    Store();
    // Comes after Store, since the opening copy has to be held against the block with the new
    // values in it.
    MarkModifiedIfChanged(m_opening);
    EndDialog(ui::IDOK);
}

// Store is not called, so typed entries are dropped and the block keeps its values.
void ModemConfigAlarmDlg::OnCancel() {
    MarkModifiedIfChanged(m_opening);
    EndDialog(ui::IDCANCEL);
}
