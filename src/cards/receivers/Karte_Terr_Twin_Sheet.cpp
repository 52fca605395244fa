/*
 * Edits the record of a terrestrial converter card with one or two channels, using one page class
 * for both and choosing the channel's fields through kFields. LoadPage and ShowOutputChannel carry
 * the record into the controls, StorePages carries the controls back. A changed channel or mode
 * combo only raises a request flag; ServeRequest then runs ApplyInputChannel, which alters
 * controls alone, or ApplyInputMode, which stores the pages first and then moves input list and
 * output channel to the new mode. The methods all work on the card at g_currentUnit and
 * g_currentSlot, and a page that is not yet created is passed over when loading and storing.
 */
#include "cards/receivers/Karte_Terr_Twin_Sheet.h"

#include <algorithm>
#include <cstring>

#include "bus/CardLevels.h"
#include "cards/common/CardConversions.h"
#include "cards/common/CardChoiceLists.h"
#include "cards/common/CardStatus.h"
#include "cards/receivers/DvbReceiverFunctions.h"
#include "model/Bcd.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/typerules/Receivers.h"
#include "planning/CardEditorSupport.h"
#include "planning/Pegelanpassung.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/CardEditorStrings.h"
#include "resources/MainFrameResources.h"

using ui::Kind;

namespace tr = cardtypes::receivers;

namespace {

// kPal, kOff and kFilterOff are bits of the channel's flags byte, kFixedAttenuation is a bit of
// its tuning byte. A PAL channel that is switched off and has its filter off is stored as 0x20 +
// 0x10 + 0x40 = 0x70.
constexpr uint8_t kPal = 0x20;
constexpr uint8_t kOff = 0x10;
constexpr uint8_t kFilterOff = 0x40;
constexpr uint8_t kFixedAttenuation = 0x01;
// Limits the output channel name that ApplyInputMode writes; Label alone would let six characters
// through.
constexpr int kLabelChars = 4;

// Positions of one channel's values in the card record. input and output are BCD words, the others
// single bytes; kFields is indexed by the channel, 0 or 1.
struct Fields {
    TextField name, outputChannel;
    size_t input, flags, output, attenuation, tuning;
};
constexpr Fields kFields[2] = {
    {CardRecord::kName, CardRecord::kOutputChannel, 27, 29, 36, 40, 41},
    {CardRecord::kNameB, CardRecord::kOutputChannelB, 833, 835, 848, 842, 843},
};

CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }
int Type() { return Rec().U8(CardRecord::kCardType); }
// Stops after six characters, so a table text that fills its field needs no terminating zero.
QString Label(const char* s) { return QString::fromLatin1(s, static_cast<int>(strnlen(s, 6))); }
// Brings a table row's two BCD bytes into the form of the record's words, for comparing in
// LoadPage and storing in ApplyInputMode.
BcdWord RowWord(const uint8_t w[2]) { return BcdWord::FromPairs(w[0], w[1]); }

ui::DialogTemplate SheetTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_TERR_TWIN;
    t.caption = QStringLiteral("Betriebsdaten der x. Einsteckkarte");
    t.cx = 330;
    t.cy = 0;
    cards::CardEditor::AddFrameControls(t, cards::kFrame242, 200);
    return t;
}

// Both channels use this template, so the caption is only a start value: the sheet's OnInitDialog
// retitles the second page, or the single page of a one-channel card.
ui::DialogTemplate PageTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_TERR_TWIN_PAGE;
    t.caption = QStringLiteral("Kanal A");
    t.cx = 316;
    t.cy = 184;
    auto& c = t.controls;
    const int lx = 10, cx = 96;
    c.push_back({IDC_TT_NAME_LABEL, Kind::Label, QStringLiteral("Paketname:"), lx, 12, 80, 9, 0, 0});
    c.push_back({IDC_TT_NAME, Kind::Edit, QString(), cx, 10, 110, 12, 0, 20});
    c.push_back({-1, Kind::Label, QStringLiteral("Mode:"), lx, 28, 80, 9, 0, 0});
    c.push_back({IDC_TT_MODE, Kind::Combo, QString(), cx, 26, 50, 60, ui::S_DROPLIST, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Eingangskanal:"), lx, 44, 80, 9, 0, 0});
    c.push_back({IDC_TT_INPUT_CHANNEL, Kind::Combo, QString(), cx, 42, 50, 160, ui::S_DROPLIST, 0});
    c.push_back({IDC_TT_FREQUENCY, Kind::Edit, QString(), cx + 54, 42, 34, 12, 0, 5});
    c.push_back({-1, Kind::Label, QStringLiteral("MHz"), cx + 92, 44, 20, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Bandbreite:"), lx, 60, 80, 9, 0, 0});
    c.push_back({IDC_TT_BANDWIDTH, Kind::Combo, QString(), cx, 58, 50, 60, ui::S_DROPLIST, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("AGC:"), lx, 76, 80, 9, 0, 0});
    c.push_back({IDC_TT_AGC, Kind::Combo, QString(), cx, 74, 60, 160, ui::S_DROPLIST, 0});
    c.push_back({IDC_TT_ACTIVE, Kind::CheckBox, QStringLiteral("aktiv"), 220, 10, 40, 10, 0, 0});
    c.push_back({IDC_TT_CHANNEL_NAME, Kind::Label, QStringLiteral("K ??"), 220, 28, 40, 9, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Ausgangsfrequenz:"), lx, 96, 80, 9, 0, 0});
    // Starts disabled; ShowOutputChannel releases it while the output channel is "frei".
    c.push_back({IDC_TT_OUTPUT_FREQUENCY, Kind::Edit, QString(), cx, 94, 34, 12, ui::S_DISABLED, 5});
    c.push_back({IDC_TT_FILTER_LABEL, Kind::Label, QStringLiteral("Ausgangskanalfilter:"), lx, 112, 80, 9, 0, 0});
    c.push_back({IDC_TT_FILTER, Kind::Combo, QString(), cx, 110, 40, 60, ui::S_DROPLIST, 0});
    c.push_back({IDC_TT_LEVELS, Kind::Button, QStringLiteral("Pegel"), 220, 92, 50, 14, 0, 0});
    c.push_back({-1, Kind::GroupBox, QStringLiteral("Kartenstatus"), 7, 132, 302, 44, 0, 0});
    c.push_back({-1, Kind::Label, QStringLiteral("Fehlercode"), lx, 146, 40, 9, 0, 0});
    c.push_back({IDC_TT_STATUS_CODE, Kind::Edit, QString(), 52, 144, 20, 12, ui::S_READONLY, 0});
    c.push_back({IDC_TT_STATUS_SHORT, Kind::Edit, QString(), 76, 144, 226, 12, ui::S_READONLY, 0});
    c.push_back({IDC_TT_STATUS_ADVICE, Kind::Edit, QString(), 76, 158, 226, 12, ui::S_READONLY, 0});
    return t;
}

}  // namespace

// --- Page ---------------------------------------------------------------------------------

Karte_Terr_Twin_Page::Karte_Terr_Twin_Page(int ch)
    : cards::CardEditorPage(ui::RegisterTemplateOnce(IDD_TERR_TWIN_PAGE, &PageTemplate)), channel(ch) {
    using S = Karte_Terr_Twin_Sheet;
    // Each page raises its own channel's flag, which comes back to the sheet in ServeRequest; the
    // work is not done inside the combo's notification.
    On(IDC_TT_INPUT_CHANNEL, ui::Notify::SelChange, [this] { Editor()->Request(channel ? S::kInputChannelB : S::kInputChannelA); });
    On(IDC_TT_MODE, ui::Notify::SelChange, [this] { Editor()->Request(channel ? S::kModeB : S::kModeA); });
    On(IDC_TT_LEVELS, ui::Notify::Clicked, [this] {
        Pegelanpassung dlg(this);
        dlg.DoModal();
    });
}

// The cast holds only while these pages are used by Karte_Terr_Twin_Sheet alone; in another editor
// it would be undefined behaviour.
Karte_Terr_Twin_Sheet& Karte_Terr_Twin_Page::Owner() const { return *static_cast<Karte_Terr_Twin_Sheet*>(Editor()); }

bool Karte_Terr_Twin_Page::OnInitDialog() {
    ui::SetInputRules(*this, {{IDC_TT_FREQUENCY, kDecimalFrequencyRule}, {IDC_TT_OUTPUT_FREQUENCY, kDecimalFrequencyRule}});
    // The order of the entries in these combos is part of the storage format: mode entry 1 becomes
    // kPal, the bandwidth code is the entry plus 1, and filter entry 0 sets kFilterOff.
    for (const char* s : {"DVB", "PAL"}) Combo(IDC_TT_MODE).AddString(QString::fromLatin1(s));
    for (const char* s : {"7 MHz", "8 MHz"}) Combo(IDC_TT_BANDWIDTH).AddString(QString::fromLatin1(s));
    ui::ComboBox& agc = Combo(IDC_TT_AGC);
    agc.AddString(QStringLiteral("     auto"));
    // Entry 0 is automatic and entry n from 1 to 11 means 3 * (n - 1) dB. LoadPage and StorePages
    // calculate with this step, so all three must change together.
    for (int db = 0; db <= 30; db += 3)
        agc.AddString(sys::QFormatC(db == 0 ? "    %.1f dB" : db <= 9 ? "  - %.1f dB" : "- %.1f dB", double(db)));
    for (const char* s : {"Nein", "Ja"}) Combo(IDC_TT_FILTER).AddString(QString::fromLatin1(s));
    // LoadPage selects in this list but does not fill it, so it is filled for the record's mode
    // before the base class takes over.
    RefillInputChannels(Rec().U8(kFields[channel].flags));
    return cards::CardEditorPage::OnInitDialog();
}

void Karte_Terr_Twin_Page::Refresh() {
    Owner().LoadPage(channel);
    Owner().ShowStatus(channel);
}

void Karte_Terr_Twin_Page::RefillInputChannels(uint8_t flags) {
    ui::ComboBox& c = Combo(IDC_TT_INPUT_CHANNEL);
    c.ResetContent();
    FillInputChannelCombo(c, flags);
    // The list leaves out the "----" rows: pair its entries with their rows.
    const bool pal = (flags & kPal) != 0;
    // List and table run in the same order, and entry advances only on a match. With rows "A",
    // "----", "B" the entries 0 and 1 get the rows 0 and 2. The last entry is kept out of the
    // search.
    int entry = 0;
    for (int row = 0; row < g_tvChannelCount && entry < c.GetCount() - 1; ++row) {
        const TvChannelRow& r = g_tvChannelTable[static_cast<size_t>(row)];
        if (c.GetLBText(entry) == Label(pal ? r.label : r.label2)) c.SetItemData(entry++, row);
    }
    // The row number just past the channels marks the free entry; ApplyInputMode recognises by it
    // that no raster channel is chosen.
    c.SetItemData(c.GetCount() - 1, g_tvChannelCount);
}

// --- Sheet --------------------------------------------------------------------------------

cards::CycleSettings Karte_Terr_Twin_Sheet::Cycles() {
    cards::CycleSettings s;
    s.read = cards::ReadVariant::Identity;
    s.program = cards::ProgramVariant::IdentityCheck;
    // Progress positions and waiting times in milliseconds. The read starts at 10 and 20, below
    // the 30 of UpdateChannelNames and the 100 of ReadLevelsAndStatus, so the bar does not run
    // backwards.
    s.readStart = 10;
    s.readDetected = 20;
    s.programStart = 5;
    s.programDetected = 10;
    s.programWrite = 75;
    s.firstWaitMs = 2000;
    s.afterFirstWait = 90;
    s.secondWaitMs = 2000;
    s.killTimerOnOk = true;
    return s;
}

Karte_Terr_Twin_Sheet::Karte_Terr_Twin_Sheet(ui::Window* parent)
    : cards::CardSheetEditor(ui::RegisterTemplateOnce(IDD_KARTE_TERR_TWIN, &SheetTemplate),
                              cards::kFrame242, Cycles(), parent) {}

bool Karte_Terr_Twin_Sheet::Twin() { return tr::kTerrestrialTwoChannels.Has(Type()); }

// pageB exists as a member for one-channel cards too, but is not added to their sheet.
void Karte_Terr_Twin_Sheet::AddPages() {
    AddPage(&pageA);
    if (Twin()) AddPage(&pageB);
}

bool Karte_Terr_Twin_Sheet::OnInitDialog() {
    cards::CardSheetEditor::OnInitDialog();
    // Page B is activated once before the sheet settles on page A, as loading and storing skip a
    // page whose IsPageCreated is false.
    if (Twin()) {
        Sheet().SetPageTitle(1, QStringLiteral("Kanal B"));
        Sheet().SetActivePage(1);
        Sheet().SetActivePage(0);
    } else {
        Sheet().SetPageTitle(0, QStringLiteral("Parameter"));
    }
    return true;
}

// LoadPageA (ch 0) and LoadPageB (ch 1): the channel's record fields into its page.
void Karte_Terr_Twin_Sheet::LoadPage(int ch) {
    Karte_Terr_Twin_Page& p = Page(ch);
    if (!p.IsPageCreated()) return;
    const CardRecord& r = Rec();
    const Fields& f = kFields[ch];
    const uint8_t flags = r.U8(f.flags), tuning = r.U8(f.tuning);
    const bool pal = (flags & kPal) != 0;
    p.SetItemText(IDC_TT_NAME_LABEL, pal ? QStringLiteral("Programmname:") : QStringLiteral("Paketname:"));
    p.SetItemText(IDC_TT_NAME, r.Text(f.name));
    p.Combo(IDC_TT_MODE).SetCurSel(pal ? 1 : 0);
    ui::ComboBox& channel = p.Combo(IDC_TT_INPUT_CHANNEL);
    // Begins with the free entry and an open frequency field; the search below replaces this when
    // the stored frequency belongs to a listed channel.
    channel.SetCurSel(channel.GetCount() - 1);
    p.EnableItem(IDC_TT_FREQUENCY, true);
    const BcdWord input = r.Bcd(f.input);
    for (int row = 0; row < g_tvChannelCount; ++row) {
        const TvChannelRow& raster = g_tvChannelTable[static_cast<size_t>(row)];
        // A PAL channel is identified by its vision carrier, a DVB channel by its centre
        // frequency. The loop goes on after a hit, so if several listed rows share the frequency,
        // the last one stays selected.
        if (RowWord(pal ? raster.vision : raster.centre) != input) continue;
        if (const int k = channel.FindStringExact(Label(pal ? raster.label : raster.label2)); k != ui::CB_ERR) {
            channel.SetCurSel(k);
            p.EnableItem(IDC_TT_FREQUENCY, false);
        }
    }
    p.SetItemText(IDC_TT_FREQUENCY, cards::dvb::TenthsText(input));
    const int bandwidth = (tuning >> 4) & 0x03;
    p.Combo(IDC_TT_BANDWIDTH).SelectStored(bandwidth - 1, 0);   // codes 1 and 2; 0 and 3 show "7 MHz"
    const int attenuation = r.U8(f.attenuation);
    // A fixed 12 dB gives 12 / 3 + 1 = entry 5, and 30 dB gives entry 11, the last one. Values
    // between the steps round down (14 also gives 5); from 31 on the entry is "auto", as it is
    // without the fixed bit.
    p.Combo(IDC_TT_AGC).SetCurSel((tuning & kFixedAttenuation) && attenuation < 31 ? attenuation / 3 + 1 : 0);
    for (int c = 0; c < (Twin() ? 2 : 1); ++c) ShowOutputChannel(c);
    p.CheckButton(IDC_TT_ACTIVE, (flags & kOff) ? 0 : 1);
    const bool filter = tr::kTerrestrialOutputFilter.Has(Type());
    p.ShowItem(IDC_TT_FILTER, filter);
    p.ShowItem(IDC_TT_FILTER_LABEL, filter);
    if (filter) p.Combo(IDC_TT_FILTER).SetCurSel((flags & kFilterOff) ? 0 : 1);
}

void Karte_Terr_Twin_Sheet::ShowOutputChannel(int ch) {
    Karte_Terr_Twin_Page& p = Page(ch);
    if (!p.IsPageCreated()) return;
    const CardRecord& r = Rec();
    const Fields& f = kFields[ch];
    p.SetItemText(IDC_TT_CHANNEL_NAME, r.Text(f.outputChannel));
    p.SetItemText(IDC_TT_OUTPUT_FREQUENCY, cards::dvb::TenthsText(r.Bcd(f.output)));
    // With a named channel the frequency follows from the name, so it can be typed only for
    // "frei".
    p.EnableItem(IDC_TT_OUTPUT_FREQUENCY, r.Ansi(f.outputChannel) == "frei");
}

// Gives 1 when the created pages are stored. The first refused frequency ends it with 0, and the
// rest of that channel and a following channel are not stored.
int Karte_Terr_Twin_Sheet::StorePages() {
    CardRecord& r = Rec();
    for (int ch = 0; ch < (Twin() ? 2 : 1); ++ch) {
        Karte_Terr_Twin_Page& p = Page(ch);
        // Without controls there is nothing to read, so this channel's record fields stay as they
        // are.
        if (!p.IsPageCreated()) continue;
        const Fields& f = kFields[ch];
        r.SetText(f.name, p.GetItemText(IDC_TT_NAME).left(20));
        // The whole flag byte is rebuilt: mode, off and the filter.
        uint8_t flags = static_cast<uint8_t>(std::max(0, p.Combo(IDC_TT_MODE).GetCurSel()) * 32);
        const QString wrongEntry = res::LoadString(ch == 0 ? IDS_WRONG_ENTRY_A : IDS_WRONG_ENTRY_B);
        if (!StoreInputFrequencyDecimal(FrequencyField::Input(&p, IDC_TT_FREQUENCY, wrongEntry), ch)) return 0;
        // The reverse of LoadPage: "8 MHz" is entry 1 and gives 2 * 16 = 0x20, or 0x21 together
        // with a fixed attenuation.
        uint8_t tuning = static_cast<uint8_t>((p.Combo(IDC_TT_BANDWIDTH).GetCurSel() + 1) * 16);
        const int agc = p.Combo(IDC_TT_AGC).GetCurSel();
        // Entry 5 stores 3 * 5 - 3 = 12 dB. Automatic leaves the fixed bit clear and sets the
        // attenuation to 0.
        if (agc >= 1) {
            tuning |= kFixedAttenuation;
            r.SetU8(f.attenuation, static_cast<uint8_t>(3 * agc - 3));
        } else {
            r.SetU8(f.attenuation, 0);
        }
        r.SetU8(f.tuning, tuning);
        // The address passed is that of the word's high byte, the one ApplyInputMode compares with
        // the leading BCD pair of the table.
        if (!FrequencyTextToBcd(FrequencyField::Output(&p, IDC_TT_OUTPUT_FREQUENCY, wrongEntry), r.At(f.output + 1), 0)) return 0;
        // Must follow the storing of the output frequency, because the name is derived from it.
        UpdateOutputChannelName(g_currentUnit, g_currentSlot, ch, 1);
        if (!p.IsButtonChecked(IDC_TT_ACTIVE)) flags |= kOff;
        if (tr::kTerrestrialOutputFilter.Has(Type()) && p.Combo(IDC_TT_FILTER).GetCurSel() == 0) flags |= kFilterOff;
        r.SetU8(f.flags, flags);
    }
    return 1;
}

// ShowStatusA (ch 0) and ShowStatusB (ch 1): while the channel's valid word is set,
// its status code into the page's code, advice and short text.
void Karte_Terr_Twin_Sheet::ShowStatus(int ch) {
    Karte_Terr_Twin_Page& p = Page(ch);
    if (p.IsPageCreated())
        cards::ShowStatusBox(p, ch, cards::ChannelStatusCode(ch),
                             {IDC_TT_STATUS_CODE, IDC_TT_STATUS_SHORT, IDC_TT_STATUS_ADVICE});
}

void Karte_Terr_Twin_Sheet::UpdateChannelNames() {
    SetProgress(30);
    UpdateOutputChannelName(g_currentUnit, g_currentSlot, 0, 1);
    UpdateOutputChannelName(g_currentUnit, g_currentSlot, 1, 1);
}

// Only the card status is fetched here; no levels are read.
int Karte_Terr_Twin_Sheet::ReadLevelsAndStatus() {
    SetProgress(100);
    return ReadCardStatus(this, g_currentUnit, g_currentSlot, 0);
}

int Karte_Terr_Twin_Sheet::ReadStatusAfterProgram() {
    // The status boxes are refreshed even when this read fails; its result is handed on
    // afterwards.
    const int result = ReadCardStatus(this, g_currentUnit, g_currentSlot, 0);
    ShowStatus(0);
    if (Twin()) ShowStatus(1);
    return result;
}

// Expects a single flag per call, since it compares for equality and does not test bits. Requests
// for channel B are ignored on a one-channel card.
void Karte_Terr_Twin_Sheet::ServeRequest(unsigned flag) {
    if (flag == kInputChannelA) ApplyInputChannel(0);
    else if (flag == kModeA) ApplyInputMode(0);
    else if (flag == kInputChannelB && Twin()) ApplyInputChannel(1);
    else if (flag == kModeB && Twin()) ApplyInputMode(1);
}

void Karte_Terr_Twin_Sheet::ApplyInputChannel(int ch) {
    Karte_Terr_Twin_Page& p = Page(ch);
    ui::ComboBox& channel = p.Combo(IDC_TT_INPUT_CHANNEL);
    const int k = channel.GetCurSel();
    if (k < 0) return;
    // The free entry opens the field and keeps the frequency that is already there.
    if (k == channel.GetCount() - 1) {
        p.EnableItem(IDC_TT_FREQUENCY, true);
        return;
    }
    p.EnableItem(IDC_TT_FREQUENCY, false);
    // The mode comes from the record, not from the combo: ApplyInputMode stores it there before it
    // refills the list from the same bit.
    const bool pal = (Rec().U8(kFields[ch].flags) & kPal) != 0;
    const QString name = channel.GetLBText(k);
    for (int row = 0; row < g_tvChannelCount; ++row) {
        const TvChannelRow& raster = g_tvChannelTable[static_cast<size_t>(row)];
        if (Label(pal ? raster.label : raster.label2) != name) continue;
        if (pal) {
            ui::SetAnswerText(p, IDC_TT_FREQUENCY, Label(raster.visionText));
        } else {
            ui::SetAnswerText(p, IDC_TT_FREQUENCY, Label(raster.centreText));
            // The raster decides the bandwidth by its leading BCD pair: 0x47 (470 MHz and up)
            // gives 8 MHz, 0x19 (190 MHz and up) gives 7 MHz. The limit 0x30 is 300 MHz.
            p.Combo(IDC_TT_BANDWIDTH).SetCurSel(raster.centre[0] >= 0x30 ? 1 : 0);
        }
        break;
    }
}

void Karte_Terr_Twin_Sheet::ApplyInputMode(int ch) {
    Karte_Terr_Twin_Page& p = Page(ch);
    ui::ComboBox& channel = p.Combo(IDC_TT_INPUT_CHANNEL);
    // The raster row of the chosen channel, not its place in the list.
    const int k = channel.GetCurSel();
    // Read before the list is refilled, because the same channel may stand at another place, or be
    // absent, in the other mode's list. No selection counts as the free entry.
    const int row = k >= 0 ? static_cast<int>(channel.GetItemData(k)) : g_tvChannelCount;
    // Puts the newly chosen mode into the flags byte, which is read back below. If an entry is
    // refused, the rest of the switch is left undone.
    if (!StoreEntries([this] { return StorePages() != 0; })) return;
    CardRecord& r = Rec();
    const Fields& f = kFields[ch];
    const uint8_t flags = r.U8(f.flags);
    const bool pal = (flags & kPal) != 0;
    // The channel stays the same but its reference changes between vision carrier and centre. For
    // the free entry the typed frequency remains.
    if (row >= 0 && row < g_tvChannelCount) {
        const TvChannelRow& raster = g_tvChannelTable[static_cast<size_t>(row)];
        ui::SetAnswerText(p, IDC_TT_FREQUENCY, Label(pal ? raster.visionText : raster.centreText));
    }
    if (pal) p.Combo(IDC_TT_BANDWIDTH).SetCurSel(0);
    p.SetItemText(IDC_TT_NAME_LABEL, pal ? QStringLiteral("Programmname:") : QStringLiteral("Paketname:"));
    p.RefillInputChannels(flags);
    // Falls back to the free entry, with the frequency field open, when the former channel is
    // missing from the new list.
    int select = channel.GetCount() - 1;
    for (int i = 0; i < channel.GetCount(); ++i)
        if (channel.GetItemData(i) == row) select = i;
    channel.SetCurSel(select);
    p.EnableItem(IDC_TT_FREQUENCY, select == channel.GetCount() - 1);
    // The output channel follows the mode: the first row at or above the output's 10 MHz band.
    const uint8_t outputHigh = r.U8(f.output + 1);
    // BCD bytes compare like the numbers they show, so an output at 474.0 MHz (0x47) takes the
    // first row whose vision carrier begins with 0x47 or more. If there is none, the row after the
    // channels is used, so the table must have one.
    int out = g_tvChannelCount;
    for (int i = 0; i < g_tvChannelCount; ++i)
        if (g_tvChannelTable[static_cast<size_t>(i)].vision[0] >= outputHigh) {
            out = i;
            break;
        }
    const TvChannelRow& target = g_tvChannelTable[static_cast<size_t>(out)];
    // Name and frequency come from the same row and go straight into the record; ShowOutputChannel
    // then displays them.
    r.SetText(f.outputChannel, Label(pal ? target.label : target.label2).left(kLabelChars));
    r.SetBcd(f.output, RowWord(pal ? target.vision : target.centre));
    // Storing both pages named the other channel's output anew from its frequency.
    for (int c = 0; c < (Twin() ? 2 : 1); ++c) ShowOutputChannel(c);
}
