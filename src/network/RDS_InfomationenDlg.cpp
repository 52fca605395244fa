/*
 * Runs the dialog that edits the RDS data of one programme or channel in the record of the current
 * card. OnInitDialog fills the lists, picks the record layout for the card type and hides what
 * that layout lacks; LoadFields then copies the record into the controls, and Store copies them
 * back. The PI can be edited as a hexadecimal code or as country, area and reference; ComposePi
 * keeps the two views in step, with composing_ blocking its own change notifications and
 * partsChanged_ telling whether the parts or the code count. ProgramCard and AnalyseStream talk to
 * the card over the bus, and ProgramCard stores the controls first.
 */
#include "network/RDS_InfomationenDlg.h"

#include <QColor>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "bus/BusTransact.h"
#include "bus/BusUtilities.h"
#include "bus/CardFunctions.h"
#include "model/Store.h"
#include "model/TypedIds.h"
#include "model/TypedNumber.h"
#include "model/typerules/Network.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "resources/SegmentRdsResources.h"
#include "shell/controls/CLabel.h"

// ComposePi writes it from the check box and OnInitDialog reads it, so the next dialog opens in
// the same entry mode.
int g_rdsHexEntry = 0;

namespace {

// Called within the constructor's initialiser, so that the template is registered before the base
// class receives its number.
int RegisteredTemplate() {
    res::RegisterRdsInformationTemplate();
    return IDD_RDS_INFORMATION;
}

// The position in this table is the list index, not the PTY code; LoadFields and Store convert
// between them, so a changed order has to be matched there.
constexpr const char* kPtyNames[] = {
    "Keine Kennung", "Nachrichten", "Politik", "Information", "Sport", "Lernen u. Weiterbildg.",
    "Hörspiel u. Literatur", "Kultur,Kirche", "Wissenschaft", "Unterhaltendes Wort", "Popmusik", "Rockmusik",
    "Unterhaltungsmusik", "Leichte klass. Musik", "Ernste klass. Musik", "Spezielle Musikprogr.", "Alarm",
};
constexpr const char* kCountries[] = {
    " (1) Deutschland", " (2) Algerien", " (3) Polen",    " (4) Schweiz",   " (5) Italien",
    " (6) Belgien",     " (7) Luxemburg", " (8) Holland", " (9) Dänemark",  "(10) Österreich",
    "(11) Ungarn",      "(12) England",   "(13) Deutschland", "(14) Schweden", "(15) Frankreich",
};

// The controls of the stream group, hidden on the cards without programmes.
constexpr int kStreamControls[] = {IDC_RDS_STREAM_GROUP, IDC_RDS_TAKE_PS,  IDC_RDS_TAKE_PTY,  IDC_RDS_TAKE_RT,
                                   IDC_RDS_TAKE_PI,      IDC_RDS_TAKE_MS,  IDC_RDS_LABEL_PS,  IDC_RDS_LABEL_CT,
                                   IDC_RDS_LABEL_PTY,    IDC_RDS_LABEL_RT, IDC_RDS_LABEL_PI,  IDC_RDS_LABEL_MS,
                                   IDC_RDS_ANALYSE,      IDC_RDS_GREEN_NOTE};
// OnInitDialog attaches a CLabel to each of these. A label that AnalyseStream is to colour must be
// listed here, since StreamLabel fetches it as a CLabel.
constexpr int kStreamLabels[] = {IDC_RDS_LABEL_PS, IDC_RDS_LABEL_CT, IDC_RDS_LABEL_PTY,
                                 IDC_RDS_LABEL_RT, IDC_RDS_LABEL_PI, IDC_RDS_LABEL_MS};

const QColor kPresentGreen(0x00, 0xB0, 0x50);
// The pause ProgramCard makes between writing the card and sending the RDS data.
constexpr uint32_t kWriteSettleMs = 400;

void Fill(ui::ComboBox& combo, std::initializer_list<QString> items) {
    for (const QString& s : items) combo.AddString(s);
    combo.SetCurSel(0);
}

}  // namespace

// The three part controls report to OnPiPartChanged, which notes the change by the user, while the
// PI field goes straight to ComposePi: typing a code must not count as a change of the parts.
RDS_InfomationenDlg::RDS_InfomationenDlg(ui::Window* parent, const cards::RdsDialogRequest& request)
    : ui::Dialog(RegisteredTemplate(), parent), request_(request) {
    On(IDC_RDS_PS_FROM_SDT, ui::Notify::Clicked, &RDS_InfomationenDlg::OnPsFromSdt);
    On(IDC_RDS_PS_EXTENSION_ON, ui::Notify::Clicked, &RDS_InfomationenDlg::OnExtensionOn);
    On(IDC_RDS_HEX, ui::Notify::Clicked, &RDS_InfomationenDlg::OnHexEntry);
    On(IDC_RDS_REFERENCE, ui::Notify::EditChange, &RDS_InfomationenDlg::OnPiPartChanged);
    On(IDC_RDS_PI, ui::Notify::EditChange, &RDS_InfomationenDlg::ComposePi);
    On(IDC_RDS_COUNTRY, ui::Notify::SelChange, &RDS_InfomationenDlg::OnPiPartChanged);
    On(IDC_RDS_AREA, ui::Notify::SelChange, &RDS_InfomationenDlg::OnPiPartChanged);
    On(IDC_RDS_ANALYSE, ui::Notify::Clicked, &RDS_InfomationenDlg::AnalyseStream);
}

// The card is looked up anew on each call through the current unit and slot, so both must stay the
// same while the dialog is open.
CardRecord& RDS_InfomationenDlg::Rec() const { return Card(g_currentUnit, g_currentSlot); }
int RDS_InfomationenDlg::CardType() const { return Rec().U8(CardRecord::kCardType); }
CLabel& RDS_InfomationenDlg::StreamLabel(int id) const { return Get<CLabel>(id); }

bool RDS_InfomationenDlg::OnInitDialog() {
    // The PI code is a 16-bit word: four hexadecimal digits.
    EditItem(IDC_RDS_PI).SetInputRule(ui::IR_HEX, 4);
    // This must come before any use of StreamLabel.
    for (int id : kStreamLabels) CLabel::Attach(*this, id);
    ui::ComboBox& pty = Combo(IDC_RDS_PTY);
    for (const char* s : kPtyNames) pty.AddString(QString::fromUtf8(s));
    pty.SetCurSel(0);
    ui::ComboBox& country = Combo(IDC_RDS_COUNTRY);
    for (const char* s : kCountries) country.AddString(QString::fromUtf8(s));
    country.SetCurSel(0);
    ui::ComboBox& area = Combo(IDC_RDS_AREA);
    area.AddString(QStringLiteral("Lokal"));
    area.AddString(QStringLiteral("International"));
    area.AddString(QStringLiteral("National"));
    area.AddString(QStringLiteral("Supra-regional"));
    for (int k = 1; k <= 12; ++k) area.AddString(QStringLiteral("Regional (%1)").arg(k));
    area.SetCurSel(0);
    Fill(Combo(IDC_RDS_MS), {QStringLiteral("Sprache"), QStringLiteral("Musik")});
    // The box is set from the remembered mode before ComposePi can run, because ComposePi
    // overwrites that mode with the state of the box.
    CheckButton(IDC_RDS_HEX, g_rdsHexEntry ? 1 : 0);
    EnableEntryMode();

    const int type = CardType();
    if (cardtypes::network::kRdsWithoutPsFromSdt.Has(type)) ShowItem(IDC_RDS_PS_FROM_SDT, false);
    if (request_.hideProgramButton) ShowItem(ui::IDCANCEL, false);
    // LoadFields and Store take their offsets from this layout, so it has to be set before
    // LoadFields runs.
    layout_ = rds::LayoutOf(type, request_.channel, request_.programme);
    if (layout_.fm) {
        SetWindowText(QStringLiteral("RDS-Konfiguration des %1. Programms").arg(request_.programme + 1));
    } else {
        // Without the FM layout there is no options byte to load or store, so its check boxes
        // disappear along with the stream group.
        for (int id : {IDC_RDS_PS_FROM_SDT, IDC_RDS_CT, IDC_RDS_PS_EXTENSION, IDC_RDS_PS_EXTENSION_ON})
            ShowItem(id, false);
        for (int id : kStreamControls) ShowItem(id, false);
        if (!layout_.musicSpeech) {
            ShowItem(IDC_RDS_MS_LABEL, false);
            ShowItem(IDC_RDS_MS, false);
        }
    }
    // LoadFields needs the filled lists, as it selects by index. EnablePsControls follows because
    // it reads the SDT box just loaded. ComposePi comes last: in hexadecimal mode it takes the
    // parts from the PI shown, otherwise it leaves the code alone, as no part has been changed
    // yet.
    LoadFields();
    EnablePsControls();
    ComposePi();
    return true;
}

void RDS_InfomationenDlg::LoadFields() {
    const CardRecord& r = Rec();
    // Name and extension share one text field in the record; both are cut out of these bytes.
    const QByteArray text(reinterpret_cast<const char*>(r.At(layout_.psText.offset)),
                          int(r.Ansi(layout_.psText).size()));
    SetItemText(IDC_RDS_PS_NAME, rds::PsNameOfText(text));
    const rds::Word word = rds::DecomposeWord(r.U16(layout_.word));
    CheckButton(IDC_RDS_TP, word.tp ? 1 : 0);
    Combo(IDC_RDS_PTY).SetCurSel(rds::PtyIndexOfCode(word.ptyCode));
    Combo(IDC_RDS_MS).SetCurSel(word.music ? 1 : 0);
    uint16_t pi = r.U16(layout_.pi);
    const rds::PiParts parts = rds::DecomposePi(pi);
    // A PI without a country (a new card's 0) shows, and OK stores, the PI of
    // the parts the lists show over it: the first country.
    if ((pi >> 12) == 0) pi = rds::ComposePi(parts);
    // While the flag is set, change notifications from the controls neither mark the parts as
    // changed nor compose a PI from half-loaded values.
    composing_ = true;
    Combo(IDC_RDS_COUNTRY).SetCurSel(parts.countryIndex);
    Combo(IDC_RDS_AREA).SetCurSel(parts.areaIndex);
    SetItemInt(IDC_RDS_REFERENCE, parts.reference);
    SetItemText(IDC_RDS_PI, sys::QFormatC("%.4X", pi));
    composing_ = false;
    // The remaining controls come from the options byte, which only the FM layout has.
    if (!layout_.fm) return;
    const rds::Options o = rds::DecomposeOptions(r.U8(layout_.options));
    CheckButton(IDC_RDS_PS_EXTENSION_ON, o.psExtension);
    EnableItem(IDC_RDS_PS_EXTENSION, o.psExtension);
    if (o.psExtension) SetItemText(IDC_RDS_PS_EXTENSION, rds::PsExtensionOfText(text));
    CheckButton(IDC_RDS_TAKE_PS, o.psFromStream);
    CheckButton(IDC_RDS_TAKE_PTY, o.ptyFromStream);
    CheckButton(IDC_RDS_TAKE_RT, o.rtFromStream);
    CheckButton(IDC_RDS_CT, o.ctOn);
    CheckButton(IDC_RDS_PS_FROM_SDT, o.psFromSdt);
    CheckButton(IDC_RDS_TAKE_PI, o.piFromStream);
    CheckButton(IDC_RDS_TAKE_MS, o.msFromStream);
}

void RDS_InfomationenDlg::EnableEntryMode() {
    // Either the PI field or the three part controls accept input, so the two views cannot be
    // edited at the same time.
    const bool hex = IsButtonChecked(IDC_RDS_HEX) != 0;
    EnableItem(IDC_RDS_PI, hex);
    for (int id : {IDC_RDS_COUNTRY, IDC_RDS_AREA, IDC_RDS_REFERENCE}) EnableItem(id, !hex);
}

void RDS_InfomationenDlg::EnablePsControls() {
    // A name taken from the SDT replaces the one typed here, so the name, its extension and the
    // box for taking it from the stream are greyed together.
    const bool fromSdt = IsButtonChecked(IDC_RDS_PS_FROM_SDT) != 0;
    for (int id : {IDC_RDS_PS_NAME, IDC_RDS_PS_EXTENSION, IDC_RDS_PS_EXTENSION_ON, IDC_RDS_TAKE_PS})
        EnableItem(id, !fromSdt);
}

void RDS_InfomationenDlg::OnPsFromSdt() {
    EnablePsControls();
    // Both boxes are cleared whichever way the SDT box was clicked. Store then packs the name
    // without an extension.
    CheckButton(IDC_RDS_PS_EXTENSION_ON, 0);
    CheckButton(IDC_RDS_TAKE_PS, 0);
}

void RDS_InfomationenDlg::OnExtensionOn() {
    const bool on = IsButtonChecked(IDC_RDS_PS_EXTENSION_ON) != 0;
    EnableItem(IDC_RDS_PS_EXTENSION, on);
    // Switching the extension off discards its text; switching it on again starts with an empty
    // field.
    if (!on) SetItemText(IDC_RDS_PS_EXTENSION, QString());
}

void RDS_InfomationenDlg::OnPiPartChanged() {
    // The mark has to be set before ComposePi, which composes a new code only when it is set.
    // Changes made by the dialog itself under composing_ do not count.
    if (!composing_) partsChanged_ = true;
    ComposePi();
}

void RDS_InfomationenDlg::OnHexEntry() {
    // Switched on, ComposePi derives the parts from the code shown. Switched off, the code stays
    // as typed until a part is changed, because the hexadecimal branch has cleared partsChanged_.
    EnableEntryMode();
    ComposePi();
}

rds::PiParts RDS_InfomationenDlg::PiPartsOfControls(int reference) const {
    rds::PiParts p;
    // A list without a selection reports a negative index, which counts as the first entry. The
    // reference is passed in because ComposePi clamps it while Store refuses a bad one.
    p.countryIndex = std::max(0, Combo(IDC_RDS_COUNTRY).GetCurSel());
    p.areaIndex = std::max(0, Combo(IDC_RDS_AREA).GetCurSel());
    p.reference = reference;
    return p;
}

void RDS_InfomationenDlg::ComposePi() {
    // Setting the controls below can raise the same notifications that lead here; the flag ends
    // such a nested call at once.
    if (composing_) return;
    composing_ = true;
    g_rdsHexEntry = IsButtonChecked(IDC_RDS_HEX) ? 1 : 0;
    if (g_rdsHexEntry) {
        // An empty code counts as 0 while the user types.
        const rds::PiParts parts = rds::DecomposePi(ReadTypedId(GetItemText(IDC_RDS_PI), true).value.value_or(0));
        Combo(IDC_RDS_COUNTRY).SetCurSel(parts.countryIndex);
        Combo(IDC_RDS_AREA).SetCurSel(parts.areaIndex);
        SetItemInt(IDC_RDS_REFERENCE, parts.reference);
        // The parts now stem from the code, so leaving hexadecimal mode must not compose a new PI
        // over it.
        partsChanged_ = false;
    } else if (partsChanged_) {
        // While the user types, a number out of range counts as its nearest
        // limit; storing refuses it.
        const std::optional<uint32_t> typed = ReadWholeNumber(GetItemText(IDC_RDS_REFERENCE), false, 0xFFFFFFFFu);
        // The number is cut to 256 before the cast, since an entry such as 4000000000 does not fit
        // an int; ClampReference then applies the actual limits.
        const int reference = rds::ClampReference(static_cast<int>(std::min<uint32_t>(typed.value_or(0), 256)));
        SetItemText(IDC_RDS_PI, sys::QFormatC("%.4X", rds::ComposePi(PiPartsOfControls(reference))));
    }
    composing_ = false;
}

bool RDS_InfomationenDlg::Store() {
    // The PI is settled first because it is the one value that can be refused. The record is
    // written only after that, so a refusal leaves it as it was.
    CardRecord& r = Rec();
    uint16_t pi = 0;
    if (IsButtonChecked(IDC_RDS_HEX)) {
        // The PI typed is the PI stored; a text that is no PI is refused,
        // unless it still shows the stored PI (one from an earlier version
        // or a card), which then stays as it is.
        const QString text = GetItemText(IDC_RDS_PI);
        const Typed<uint16_t> typed = rds::ReadHexPi(text);
        if (typed)
            pi = *typed;
        else if (ShowsProgramText(this, IDC_RDS_PI))
            pi = r.U16(layout_.pi);
        else
            return RefuseTyped(this, IDC_RDS_PI, QString::fromUtf8(rds::kPiHeading), typed.range,
                               QStringLiteral("Information"), ui::MB_OK);
    } else if (!partsChanged_) {
        // The parts show the PI they were taken from, but cannot show every
        // PI (a reference of 0 shows as 1): until one of them is changed, the
        // PI shown is kept, or the stored one where it is no PI.
        const Typed<uint16_t> shown = rds::ReadHexPi(GetItemText(IDC_RDS_PI));
        pi = shown ? *shown : r.U16(layout_.pi);
    } else {
        const Typed<int> reference = rds::ReadReference(GetItemText(IDC_RDS_REFERENCE));
        // Unlike ComposePi, which clamps a number while it is being typed, storing stops here with
        // a message.
        if (!reference)
            return RefuseTyped(this, IDC_RDS_REFERENCE, QString::fromUtf8(rds::kReferenceHeading), reference.range,
                               QStringLiteral("Information"), ui::MB_OK);
        pi = rds::ComposePi(PiPartsOfControls(*reference));
    }
    const int type = CardType();
    // The extension box is hidden without the FM layout, so its state counts only with it.
    const bool extension = layout_.fm && IsButtonChecked(IDC_RDS_PS_EXTENSION_ON);
    const QByteArray ps =
        rds::PackPsText(GetItemText(IDC_RDS_PS_NAME), GetItemText(IDC_RDS_PS_EXTENSION), extension);
    // The whole field is zeroed first, so that a shorter name leaves no end of the old one behind
    // it.
    r.Fill(layout_.psText.offset, layout_.psText.width, 0);
    r.SetAnsi(layout_.psText, std::string_view(ps.constData(), size_t(ps.size())));
    rds::Word word;
    word.tp = IsButtonChecked(IDC_RDS_TP) != 0;
    word.ptyCode = rds::PtyCodeOfIndex(Combo(IDC_RDS_PTY).GetCurSel());
    word.music = Combo(IDC_RDS_MS).GetCurSel() == 1;
    // The layout decides whether the music/speech choice applies; on other layouts its list is
    // hidden.
    r.SetU16(layout_.word, rds::ComposeWord(word, layout_.musicSpeech));
    r.SetU16(layout_.pi, pi);
    // Other layouts have no options byte, so nothing is written for them.
    if (layout_.fm) {
        rds::Options o;
        o.psFromStream = IsButtonChecked(IDC_RDS_TAKE_PS);
        o.ptyFromStream = IsButtonChecked(IDC_RDS_TAKE_PTY);
        o.rtFromStream = IsButtonChecked(IDC_RDS_TAKE_RT);
        o.ctOn = IsButtonChecked(IDC_RDS_CT);
        o.psFromSdt = IsButtonChecked(IDC_RDS_PS_FROM_SDT);
        o.piFromStream = IsButtonChecked(IDC_RDS_TAKE_PI);
        o.msFromStream = IsButtonChecked(IDC_RDS_TAKE_MS);
        o.psExtension = extension;
        r.SetU8(layout_.options, rds::ComposeOptions(o, type));
    }
    return true;
}

void RDS_InfomationenDlg::OnOK() {
    // After a refused PI the dialog stays open for a correction.
    if (Store()) EndDialog(ui::IDOK);
}

void RDS_InfomationenDlg::OnCancel() {
    // The base class is not called, so the button programs the card and leaves the dialog open.
    // With the button hidden by the opener, nothing happens.
    if (!request_.hideProgramButton) ProgramCard();
}

void RDS_InfomationenDlg::OnCloseRequest() {}

void RDS_InfomationenDlg::ProgramCard() {
    // The controls go into the record first, as the data sent below is built from it. They stay
    // stored there even if the bus transfer then fails.
    if (!Store()) return;
    const int unit = g_currentUnit, slot = g_currentSlot;
    if (BusTransact(this, CmdWriteCard, unit, slot, nullptr, g_project.BusAddress(unit)) != ResOk) return;
    // The RDS data follows only after the card was written without error and this pause has
    // passed.
    WaitWithAbort(kWriteSettleMs);
    // The payload is built for channel 0 and programme 0, not from layout_, as this button serves
    // single-channel cards.
    const std::array<uint8_t, 12> data = rds::RdsDataPayload(Rec(), rds::LayoutOf(CardType(), 0, 0));
    // The card applies the data on its own; its answer says nothing more.
    CardFunctionRequest(CfWriteRdsData).Raw(data.data(), int(data.size())).Send(this, unit, slot);
}

void RDS_InfomationenDlg::AnalyseStream() {
    CLabel& ps = StreamLabel(IDC_RDS_LABEL_PS);
    // An earlier analysis may have added a station name to this caption, so it is reset before the
    // card is asked.
    ps.SetText(QStringLiteral("Sendername (PS)"));
    const int p = request_.programme;
    // The programme counts from 0 here but from 1 on the bus: programme 0 is requested as 1.
    if (CardFunctionRequest(CfReadRdsStreamInfo).U8(p + 1).Send(this, g_currentUnit, g_currentSlot) != 0) return;
    const int n = AnswerCount();
    const uint8_t flags = AnswerByte(3);
    if (flags == 0) {
        ui::MessageBox(this, QStringLiteral("Es wurden keine RDS-Daten im Datenstrom gefunden!"),
                       QStringLiteral("RDS-Informationen des %1. Programms").arg(p + 1));
        return;
    }
    const std::pair<int, uint8_t> items[] = {{IDC_RDS_LABEL_PS, 0x80}, {IDC_RDS_LABEL_PTY, 0x40},
                                             {IDC_RDS_LABEL_RT, 0x20}, {IDC_RDS_LABEL_PI, 0x08},
                                             {IDC_RDS_LABEL_MS, 0x04}};
    // Each bit stands for one item found in the stream. With flags 0xC0, PS and PTY turn bold and
    // green while RT, PI and MS become plain black.
    for (const auto& [id, bit] : items) {
        CLabel& label = StreamLabel(id);
        const bool present = (flags & bit) != 0;
        label.SetBold(present);
        label.SetTextColor(present ? kPresentGreen : QColor(Qt::black));
    }
    CLabel& ct = StreamLabel(IDC_RDS_LABEL_CT);
    const bool clock = (flags & 0x10) != 0;
    // The clock label is hidden when its bit is missing, where the others merely lose their
    // highlight.
    ct.Show(clock);
    if (clock) {
        ct.SetBold(true);
        ct.SetTextColor(kPresentGreen);
    }
    // The name follows the flags, from byte 4 to the last one: an answer count of 11 gives eight
    // characters. A count of 3 or less carries no name.
    if (cardtypes::network::kRdsAnswerWithPsName.Has(CardType()) && n > 3) {
        std::string name;
        for (int i = 4; i <= n; ++i) name.push_back(char(AnswerByte(i)));
        ps.SetText(QStringLiteral("Sendername (PS) => ") + sys::FromCp1252(name));
    }
}
