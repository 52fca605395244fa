/*
 * Shows and stores the settings of four ASI outputs fed by two transport streams. Refresh decodes
 * one flag word per output from the card's stream record into the controls, and Store encodes the
 * controls back into the same words, so the two must stay mirror images. The first two records do
 * double duty: index 0 or 1 stands for an output and also for transport stream A or B, whose
 * format, packet length and data rate are kept there. Activating the page refreshes it, and
 * leaving it stores the entries first.
 */
#include "cards/tsproc/Karte_ServFilter_ASI_Output.h"

#include "cards/common/CardConversions.h"
#include "cards/routers/TsCardStatus.h"
#include "cards/routers/TsInputFunctions.h"
#include "cards/tsproc/ServFilterOutputRules.h"
#include "model/StreamBlocks.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"

namespace servfilter {

namespace {

using S = CardStreamRecord;
using ui::Kind;

S& Stream() { return CardStream(g_currentUnit, g_currentSlot); }

ui::DialogTemplate AsiTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_SF_ASI_OUTPUT;
    t.caption = QStringLiteral("Ausgangsparameter");
    t.cx = 380;
    t.cy = 230;
    auto& c = t.controls;
    // Two stream boxes side by side, 184 wide at a step of 188, which leaves a gap of 4: the
    // second starts at x = 193.
    for (int k = 0; k < 2; ++k) {
        const int x = 5 + 188 * k;
        c.push_back({-1, Kind::GroupBox, k == 0 ? QStringLiteral("Transportstrom A") : QStringLiteral("Transportstrom B"),
                     x, 4, 184, 62, 0, 0});
        c.push_back({-1, Kind::Label, QStringLiteral("Datenrate:"), x + 6, 18, 50, 9, 0, 0});
        c.push_back({IDC_SFA_RATE[k], Kind::Edit, QString(), x + 60, 16, 40, 12, 0, 9});
        c.push_back({-1, Kind::Label, QStringLiteral("Mbit/s"), x + 104, 18, 30, 9, 0, 0});
        c.push_back({-1, Kind::Label, QStringLiteral("TS-Format:"), x + 6, 34, 50, 9, 0, 0});
        // S_GROUP on the first button of each pair starts a new radio group, so that format and
        // packet length can be chosen independently within one box.
        c.push_back({IDC_SFA_CONTINUOUS[k], Kind::Radio, QStringLiteral("Continuous"), x + 60, 33, 55, 10, ui::S_GROUP, 0});
        c.push_back({IDC_SFA_BURST[k], Kind::Radio, QStringLiteral("Packet (burst)"), x + 118, 33, 62, 10, 0, 0});
        c.push_back({-1, Kind::Label, QStringLiteral("Paketlänge:"), x + 6, 49, 50, 9, 0, 0});
        c.push_back({IDC_SFA_188[k], Kind::Radio, QStringLiteral("188 Bytes"), x + 60, 48, 55, 10, ui::S_GROUP, 0});
        c.push_back({IDC_SFA_204[k], Kind::Radio, QStringLiteral("204 Bytes"), x + 118, 48, 55, 10, 0, 0});
    }
    for (int i = 0; i < 4; ++i) {
        // Lays the outputs out in two columns and two rows: i = 3 gives x = 193 and y = 138.
        const int x = 5 + 188 * (i % 2), y = 72 + 66 * (i / 2);
        c.push_back({-1, Kind::GroupBox, QStringLiteral("Ausgang %1 (ASI)").arg(QChar(u'A' + i)), x, y, 184, 60, 0, 0});
        c.push_back({IDC_SFA_ACTIVE[i], Kind::CheckBox, QStringLiteral("aktiv"), x + 6, y + 12, 40, 10, 0, 0});
        c.push_back({-1, Kind::Label, QStringLiteral("TS-Auswahl:"), x + 6, y + 28, 50, 9, 0, 0});
        c.push_back({IDC_SFA_STREAM_A[i], Kind::Radio, QStringLiteral("Transportstrom A"), x + 60, y + 27, 80, 10, ui::S_GROUP, 0});
        c.push_back({IDC_SFA_STREAM_B[i], Kind::Radio, QStringLiteral("Transportstrom B"), x + 60, y + 38, 80, 10, 0, 0});
        c.push_back({kAsiOutputStatusLabels[i], Kind::Label, QString(), x + 6, y + 49, 170, 9, 0, 0});
    }
    c.push_back({routers::IDC_TS_ERROR_INFO, Kind::Button, QStringLiteral("Fehlerinfo"), 320, 210, 55, 14, ui::S_HIDDEN, 0});
    return t;
}

int Resource() {
    ui::RegisterTemplateOnce(IDD_SF_ASI_OUTPUT, &AsiTemplate);
    return IDD_SF_ASI_OUTPUT;
}

}  // namespace

Karte_ServFilter_ASI_Output::Karte_ServFilter_ASI_Output() : OutputPage(Resource()) {
    On(routers::IDC_TS_ERROR_INFO, ui::Notify::Clicked, [this] { routers::ShowCardErrorInfo(this, g_currentUnit, g_currentSlot, 1); });
}

bool Karte_ServFilter_ASI_Output::OnInitDialog() {
    for (int id : IDC_SFA_RATE) ui::SetInputRules(*this, {{id, kCommaValueRule}});
    return OutputPage::OnInitDialog();
}

bool Karte_ServFilter_ASI_Output::OnSetActive() {
    Refresh();
    return OutputPage::OnSetActive();
}

// If the entries cannot be stored the base class is not asked and the result is false.
bool Karte_ServFilter_ASI_Output::OnKillActive() { return StoreEntries() && OutputPage::OnKillActive(); }

void Karte_ServFilter_ASI_Output::Refresh() {
    S& s = Stream();
    for (int i = 0; i < 4; ++i) {
        // The index goes into the decoding as well, since the words of the first two outputs also
        // carry the format of a transport stream.
        const AsiOutputState st = DecodeAsiOutputWord(s.U16(S::OutputFlags(i)), i);
        CheckRadioButton(IDC_SFA_STREAM_A[i], IDC_SFA_STREAM_B[i], st.streamB ? IDC_SFA_STREAM_B[i] : IDC_SFA_STREAM_A[i]);
        CheckButton(IDC_SFA_ACTIVE[i], st.active);
        // There are only two transport streams, so the format and rate controls exist for indexes
        // 0 and 1 alone; going on would read past the two-element id arrays.
        if (i >= 2) continue;
        CheckRadioButton(IDC_SFA_CONTINUOUS[i], IDC_SFA_BURST[i], st.burst ? IDC_SFA_BURST[i] : IDC_SFA_CONTINUOUS[i]);
        CheckRadioButton(IDC_SFA_188[i], IDC_SFA_204[i], st.length204 ? IDC_SFA_204[i] : IDC_SFA_188[i]);
        // A rate above what the card can send is lowered in the record as it shows.
        uint32_t rate = s.U32(S::OutputSettings(i));
        if (rate > kMaxAsiDataRate) {
            rate = kMaxAsiDataRate;
            s.SetU32(S::OutputSettings(i), rate);
        }
        SetItemText(IDC_SFA_RATE[i], FormatAsiDataRate(rate));
    }
}

bool Karte_ServFilter_ASI_Output::Store() {
    CardRecord& c = Card(g_currentUnit, g_currentSlot);
    S& s = Stream();
    // The card's RF channels stay switched on behind its ASI outputs.
    c.SetU8(CardRecord::kFlags, static_cast<uint8_t>(c.U8(CardRecord::kFlags) & ~0x10));
    c.SetU8(CardRecord::kFlagsB, static_cast<uint8_t>(c.U8(CardRecord::kFlagsB) & ~0x10));
    for (int i = 0; i < 4; ++i) {
        AsiOutputState st;
        st.streamB = IsButtonChecked(IDC_SFA_STREAM_B[i]) != 0;
        st.active = IsButtonChecked(IDC_SFA_ACTIVE[i]) != 0;
        // For the last two outputs burst and length204 keep the values of a fresh AsiOutputState,
        // as the page has no controls for them.
        if (i < 2) {
            st.burst = IsButtonChecked(IDC_SFA_BURST[i]) != 0;
            st.length204 = IsButtonChecked(IDC_SFA_204[i]) != 0;
        }
        s.SetU16(S::OutputFlags(i), AsiOutputWord(st, i));
        if (i >= 2) {
            // The last two outputs have no stream rate of their own, so their settings word is
            // reset to 0 on each store.
            s.SetU32(S::OutputSettings(i), 0);
            continue;
        }
        uint32_t rate = s.U32(S::OutputSettings(i));
        // The rate goes in with its recorded value and is written back only after a successful
        // parse. A refused entry ends the store midway: if the rate of stream A fails, the flag
        // bytes and the first flag word are already written, while the records of the other three
        // outputs are untouched.
        if (!ParseAsiDataRate(this, IDC_SFA_RATE[i], i, GetItemText(IDC_SFA_RATE[i]), rate)) return false;
        s.SetU32(S::OutputSettings(i), rate);
    }
    return true;
}

// Hands the page out as its base class, so a caller can hold it without knowing the ASI page's own
// type.
std::unique_ptr<OutputPage> MakeAsiOutputPage() { return std::make_unique<Karte_ServFilter_ASI_Output>(); }

}  // namespace servfilter
