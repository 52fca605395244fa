// The option page of the twin DVB-to-QAM transmodulators: PID filters, PID
// remapping, TS-ID and ON-ID, and the CA descriptor to edit.
#include <optional>
#include <utility>

#include "cards/common/CardConversions.h"
#include "cards/receivers/CatOptionControls.h"
#include "cards/receivers/Karte_D_TWIN_Sheet.h"
#include "model/Store.h"
#include "model/TypedIds.h"
#include "model/typerules/Receivers.h"
#include "platform/sys/Numbers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DialogTemplate.h"

using namespace cards;
namespace tr = cardtypes::receivers;

namespace {

using ui::Kind;

// The edits that Refresh fills by id arithmetic are added in the loop at the end; the literal list
// holds the rest. Ids of -1 mark controls that the page does not address later.
ui::DialogTemplate BuildTemplate() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_D_TWIN_PAGE_OPT;
    t.caption = QStringLiteral("Optionen Kanal A");
    t.cx = 346;
    t.cy = 160;
    auto label = [](int id, const QString& text, int x, int y, int cx) {
        return ui::ControlTemplate{id, Kind::Label, text, x, y, cx, 9, 0, 0};
    };
    // The TS-ID and ON-ID edits start disabled, and Refresh enables them by card type. Their limit
    // of 5 characters leaves room for the largest decimal value, 65535, while the hexadecimal
    // edits take 4.
    t.controls = {
        {-1, Kind::GroupBox, QStringLiteral("Programmfilter"), 5, 4, 120, 84, 0, 0},
        label(-1, QStringLiteral("0 = PID-Filter deaktiviert"), 10, 74, 110),
        {1647, Kind::GroupBox, QStringLiteral("PID-Remapping"), 130, 4, 177, 84, 0, 0},
        label(-1, QStringLiteral("0 ==> 0 = PID-Remapping deaktiviert"), 135, 74, 165),
        {-1, Kind::GroupBox, QStringLiteral("Transport Stream Information"), 5, 92, 150, 48, 0, 0},
        label(-1, QStringLiteral("Transport Stream ID:"), 10, 106, 75),
        {IDC_TO_TS_ID, Kind::Edit, QString(), 87, 104, 30, 12, ui::S_DISABLED, 5},
        {IDC_TO_TS_ID_FORMAT, Kind::Button, QStringLiteral("dez"), 120, 104, 28, 12, 0, 0},
        label(-1, QStringLiteral("Original Network ID:"), 10, 122, 75),
        {IDC_TO_ON_ID, Kind::Edit, QString(), 87, 120, 30, 12, ui::S_DISABLED, 5},
        {IDC_TO_ON_ID_FORMAT, Kind::Button, QStringLiteral("dez"), 120, 120, 28, 12, 0, 0},
        {IDC_OPT_CAT_GROUP, Kind::GroupBox, QStringLiteral("Parameter des zu bearbeitenden CA_descriptors()"), 160, 92,
         181, 64, 0, 0},
        {IDC_OPT_CAT_CHECK, Kind::CheckBox, QStringLiteral("CAT bearbeiten"), 165, 104, 90, 10, 0, 0},
        label(IDC_OPT_CA_SYSTEM_LABEL, QStringLiteral("CA_system_ID:"), 165, 120, 60),
        {IDC_OPT_CA_SYSTEM_ID, Kind::Edit, QString(), 227, 118, 30, 12, 0, 4},
        label(IDC_OPT_CA_SYSTEM_HEX, QStringLiteral("hex"), 260, 120, 20),
        label(IDC_OPT_OPERATOR_LABEL, QStringLiteral("Operator_ID:"), 165, 136, 60),
        {IDC_OPT_OPERATOR_ID, Kind::Edit, QString(), 227, 134, 30, 12, 0, 4},
        label(IDC_OPT_OPERATOR_HEX, QStringLiteral("hex"), 260, 136, 20),
    };
    // Rows start at y = 16, 30, 44 and 58. The last edit is 12 units high and so ends at 70, just
    // above the hint lines at 74.
    for (int k = 0; k < 4; ++k) {
        const int y = 16 + 14 * k;
        t.controls.push_back(label(-1, QStringLiteral("%1. PID:").arg(k + 1), 10, y + 2, 30));
        t.controls.push_back({IDC_OPT_PID_FILTER1 + k, Kind::Edit, QString(), 42, y, 30, 12, 0, 4});
        t.controls.push_back(label(-1, QStringLiteral("hex"), 75, y + 2, 20));
        t.controls.push_back(label(-1, QStringLiteral("%1. PID:").arg(k + 1), 135, y + 2, 30));
        // Source and target ids alternate: row k uses IDC_OPT_REMAP_FROM1 + 2k and the id after
        // it, so k = 2 gives +4 and +5. Refresh uses the same arithmetic, so both places must
        // change together.
        t.controls.push_back({IDC_OPT_REMAP_FROM1 + 2 * k, Kind::Edit, QString(), 167, y, 30, 12, 0, 4});
        t.controls.push_back(label(-1, QStringLiteral("hex ==> PID:"), 198, y + 2, 49));
        t.controls.push_back({IDC_OPT_REMAP_FROM1 + 2 * k + 1, Kind::Edit, QString(), 247, y, 30, 12, 0, 4});
        t.controls.push_back(label(-1, QStringLiteral("hex"), 280, y + 2, 20));
    }
    return t;
}

// Registers the template and hands back its id in one call, so that the constructor can do both
// while it initialises its base class.
int Resource() {
    ui::RegisterTemplateOnce(IDD_KARTE_D_TWIN_PAGE_OPT, &BuildTemplate);
    return IDD_KARTE_D_TWIN_PAGE_OPT;
}

// Looks the record up through the current unit and slot on each call, so nothing here is tied to
// the card that was current when the page was built.
CardRecord& Rec() { return Card(g_currentUnit, g_currentSlot); }
int Type() { return Rec().U8(CardRecord::kCardType); }

}  // namespace

// Channel 0 is A and 1 is B. The number selects the record fields in the methods below, and
// changes of the CAT controls are passed on from channel A alone.
Karte_D_Twin_Page_opt::Karte_D_Twin_Page_opt(int channel) : cards::CardEditorPage(Resource()), channel_(channel) {
    On(IDC_OPT_CAT_CHECK, ui::Notify::Clicked, [this] { OnCatCheck(); });
    for (int id : {IDC_OPT_CA_SYSTEM_ID, IDC_OPT_OPERATOR_ID})
        On(id, ui::Notify::EditChange, [this] { ShowOnChannelB(); });
    // A click just sets the flag here. The number base itself is g_showIdsHex, which ShowIds and
    // StoreIds both read.
    for (int id : {IDC_TO_TS_ID_FORMAT, IDC_TO_ON_ID_FORMAT}) On(id, ui::Notify::Clicked, [this] { idFormatPressed = true; });
}

bool Karte_D_Twin_Page_opt::CatChecked() const { return IsButtonChecked(IDC_OPT_CAT_CHECK) != 0; }

// The CAT ids can be edited while the box is ticked and the card type does not lock them for this
// channel. Refresh applies the same rule to the stored tick, so keep the two alike.
void Karte_D_Twin_Page_opt::OnCatCheck() {
    const bool on = CatChecked();
    EnableItem(IDC_OPT_CA_SYSTEM_ID, on && !CatIdsLocked(Type(), channel_));
    EnableItem(IDC_OPT_OPERATOR_ID, on && !CatIdsLocked(Type(), channel_));
    ShowOnChannelB();
}

// Lets page B follow what is typed or ticked on page A. The cast is unchecked, so an editor that
// owns this page must be a Karte_D_TWIN_Sheet; with no editor the call does nothing.
void Karte_D_Twin_Page_opt::ShowOnChannelB() {
    if (channel_ == 0)
        if (auto* sheet = static_cast<Karte_D_TWIN_Sheet*>(Editor())) sheet->ShowChannelACatOnB();
}

// Writes the record's ids in the current base, padded to at least four digits: 1000 appears as
// 1000 in decimal and as 03E8 in hexadecimal. The edits are filled from the record, so typed text
// that was not stored is replaced.
void Karte_D_Twin_Page_opt::ShowIds(bool answer) {
    ui::SetInputRules(*this, {{IDC_TO_TS_ID, IdInputRule()}, {IDC_TO_ON_ID, IdInputRule()}});
    const CardRecord& r = Rec();
    const size_t ts = channel_ == 0 ? CardRecord::kTsId : CardRecord::kTsIdB;
    const size_t on = channel_ == 0 ? CardRecord::kOnId : CardRecord::kOnIdB;
    const char* format = g_showIdsHex ? "%.4X" : "%.4d";
    // After a switch of the base the texts answer the user's click.
    for (const auto& [id, at] : {std::pair{IDC_TO_TS_ID, ts}, std::pair{IDC_TO_ON_ID, on}})
        ui::SetShownText(*this, id, sys::QFormatC(format, r.U16(at)), answer);
    const QString caption = g_showIdsHex ? QStringLiteral("hex") : QStringLiteral("dez");
    SetItemText(IDC_TO_TS_ID_FORMAT, caption);
    SetItemText(IDC_TO_ON_ID_FORMAT, caption);
}

// Returns false when a field is refused. The base must be the one the texts were shown in, because
// "1000" read as hexadecimal would become 4096.
bool Karte_D_Twin_Page_opt::StoreIds() {
    const bool hex = g_showIdsHex != 0;
    CardRecord& r = Rec();
    const std::optional<uint16_t> ts = TakeIdField(*this, IDC_TO_TS_ID, hex, r.U16(channel_ == 0 ? CardRecord::kTsId : CardRecord::kTsIdB));
    if (!ts) return false;
    const std::optional<uint16_t> on = TakeIdField(*this, IDC_TO_ON_ID, hex, r.U16(channel_ == 0 ? CardRecord::kOnId : CardRecord::kOnIdB));
    if (!on) return false;
    // Both fields have been accepted by now. Writing earlier would leave a new TS-ID beside the
    // old ON-ID when the second field is refused.
    r.SetU16(channel_ == 0 ? CardRecord::kTsId : CardRecord::kTsIdB, *ts);
    r.SetU16(channel_ == 0 ? CardRecord::kOnId : CardRecord::kOnIdB, *on);
    return true;
}

void Karte_D_Twin_Page_opt::Refresh() {
    // CAT ids, PID filters and remapped PIDs are hexadecimal words.
    ui::SetInputRules(*this, {{IDC_OPT_CA_SYSTEM_ID, ui::IR_HEX}, {IDC_OPT_OPERATOR_ID, ui::IR_HEX}});
    // One loop covers the filter edits and the eight remapping edits, which relies on this id
    // range holding nothing but hexadecimal edits.
    for (int id = IDC_OPT_PID_FILTER1; id < IDC_OPT_REMAP_FROM1 + 8; ++id)
        ui::SetInputRules(*this, {{id, ui::IR_HEX}});
    const CardRecord& r = Rec();
    const int t = Type();
    ArrangeCatOptionControls(*this, channel_);
    const size_t filters = channel_ == 0 ? CardRecord::kDecoderPids : CardRecord::kDecoderPidsB;
    const size_t pairs = channel_ == 0 ? CardRecord::kExtraPids : CardRecord::kExtraPidsB;
    for (int k = 0; k < 4; ++k) {
        SetItemText(IDC_OPT_PID_FILTER1 + k, FormatHex4(r.U16(filters + 2 * size_t(k))));
        // Card types without remapping values show no pair, some show the first one, and the
        // others show four. Pairs not shown get an empty text rather than 0000, which would look
        // like a stored value.
        const bool shown = !tr::kQamTwinNoRemapValues.Has(t) && (!tr::kQamTwinShowsOneRemapPair.Has(t) || k == 0);
        // A pair takes four bytes, source word first. The target of the third pair (k = 2, side =
        // 1) is therefore read at pairs + 10.
        for (int side = 0; side < 2; ++side)
            SetItemText(IDC_OPT_REMAP_FROM1 + 2 * k + side, shown ? FormatHex4(r.U16(pairs + 4 * size_t(k) + 2 * size_t(side))) : QString());
    }
    EnableItem(IDC_TO_TS_ID, tr::kQamTwinNamedInputs.Has(t));
    EnableItem(IDC_TO_ON_ID, tr::kQamTwinNamedInputs.Has(t));
    ShowIds();

    // Option page B of most types shows channel A's single set of CAT parameters.
    const bool own = channel_ == 0 || tr::kQamTwinOwnCatB.Has(t);
    // The B fields are read just for channel B of a type with its own CAT set. In the other cases
    // both ids come from channel A's fields.
    const size_t caSystem = own && channel_ == 1 ? CardRecord::kLockTsIdB : CardRecord::kLockTsId;
    const size_t operatorId = own && channel_ == 1 ? CardRecord::kLockOnIdB : CardRecord::kLockOnId;
    SetItemText(IDC_OPT_CA_SYSTEM_ID, FormatHex4(r.U16(caSystem)));
    SetItemText(IDC_OPT_OPERATOR_ID, FormatHex4(r.U16(operatorId)));
    // One mode byte carries both ticks. With 0x80 stored, page A is ticked, page B is ticked where
    // it shares A's set, and unticked where it has its own, since bit 0x20 is clear.
    const uint8_t bit = own && channel_ == 1 ? 0x20 : 0x80;
    const bool checked = (r.U8(CardRecord::kLockMode) & bit) != 0;
    CheckButton(IDC_OPT_CAT_CHECK, checked ? 1 : 0);
    EnableItem(IDC_OPT_CA_SYSTEM_ID, checked && !CatIdsLocked(t, channel_));
    EnableItem(IDC_OPT_OPERATOR_ID, checked && !CatIdsLocked(t, channel_));
}
