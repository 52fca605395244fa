#include "cards/receivers/Karte_A_TWIN_Sheet.h"

#include "bus/CardFunctions.h"
#include "bus/CardLevels.h"
#include "bus/BusTypes.h"
#include "cards/receivers/AnalogueCardFields.h"
#include "cards/receivers/AnalogueReceiverIds.h"
#include "model/TvNorm.h"
#include "model/typerules/Receivers.h"
#include "planning/CardEditorSupport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

using namespace analogue;
namespace tr = cardtypes::receivers;

namespace {

// A card function or level exchange failed; the bus layer has said why.
constexpr int kExchangeFailed = 1;
// Code of the card function that reads the VPS time of tuner B.
constexpr int kReadVpsTime = 162;
constexpr int kReadTimedSwitching = 160;
constexpr int kWriteTimedSwitching = 161;
// From this major version on, type 88 has the new OIRT hardware.
constexpr uint8_t kOirtHardwareVersion = 0x40;
constexpr TextField kOutputChannel1B{67, 21};

ui::DialogTemplate Template() {
    ui::DialogTemplate t;
    t.resourceId = IDD_KARTE_A_TWIN;
    t.caption = QStringLiteral("Detaileinstellungen");
    t.cx = 330;
    t.cy = 18;
    t.controls.push_back({IDC_TWIN_NEW_OIRT, ui::Kind::CheckBox, QStringLiteral("Neue OIRT-Hardware (ab Version 40.xx)"),
                          7, 5, 200, 10, ui::S_HIDDEN, 0});
    cards::CardEditor::AddFrameControls(t, cards::kFrame168, 215);
    return t;
}

int Resource() {
    ui::RegisterTemplateOnce(IDD_KARTE_A_TWIN, Template);
    return IDD_KARTE_A_TWIN;
}

cards::CycleSettings Cycles() {
    cards::CycleSettings s;
    s.killTimerOnOk = true;
    return s;
}

bool HasOirtHardware() { return cards::CardEditor::HardwareEntry()[HardwareInfo::kCardVersion] >= kOirtHardwareVersion; }

}  // namespace

Karte_A_TWIN_Sheet::Karte_A_TWIN_Sheet(ui::Window* parent)
    : cards::CardSheetEditor(Resource(), cards::kFrame168, Cycles(), parent) {
    On(IDC_TWIN_NEW_OIRT, ui::Notify::Clicked, [this] { OnNewOirtHardware(); });
}

void Karte_A_TWIN_Sheet::AddPages() {
    AddPage(&pageA);
    AddPage(&pageB);
    if (tr::kTwinFourOutputs.Has(CardType())) {
        AddPage(&page2A);
        AddPage(&page2B);
    }
    if (IsTwinSatellite(CardType())) AddPage(&options);
}

void Karte_A_TWIN_Sheet::CreateSheet() {
    cards::CardSheetEditor::CreateSheet();
    ui::PropertySheet& sheet = Sheet();
    const TwinOutput outputs[] = {TwinOutput::A, TwinOutput::B, TwinOutput::A2, TwinOutput::B2};
    for (int i = 0; i < (tr::kTwinFourOutputs.Has(CardType()) ? 4 : 2); ++i)
        sheet.SetPageTitle(i, TwinOutputName(outputs[i], CardType()));
    // Every page is built now, so the store always finds all controls.
    for (int i = 0; i < sheet.GetPageCount(); ++i) sheet.SetActivePage(i);
    sheet.SetActivePage(0);
}

void Karte_A_TWIN_Sheet::Refresh() {
    ShowItem(IDC_TWIN_NEW_OIRT, tr::kTwinOirtHardware.Has(CardType()));
    CheckButton(IDC_TWIN_NEW_OIRT, (Record().U8(CardRecord::kRevisionFlags) & 1) ? ui::BST_CHECKED : ui::BST_UNCHECKED);
}

bool Karte_A_TWIN_Sheet::Store() {
    Record().SetU8(CardRecord::kRevisionFlags, IsButtonChecked(IDC_TWIN_NEW_OIRT) == ui::BST_CHECKED ? 1 : 0);
    return true;
}

void Karte_A_TWIN_Sheet::OnNewOirtHardware() {
    const bool on = IsButtonChecked(IDC_TWIN_NEW_OIRT) == ui::BST_CHECKED;
    for (Karte_A_Twin_Page* p : {&pageA, &pageB, &page2A, &page2B})
        if (p->IsPageCreated()) p->ShowOirt(on);
    // A refused entry stays in its field rather than the record's value.
    if (!StoreEntries()) return;
    for (Karte_A_Twin_Page* p : {&pageA, &pageB, &page2A, &page2B})
        if (p->IsPageCreated()) p->Refresh();
}

void Karte_A_TWIN_Sheet::OnTick() {
    const int t = CardType();
    const int active = Sheet().GetActiveIndex();
    if (tr::kTwinOutputNotEdited.Has(t) || (active != 0 && !tr::kTwinFourOutputs.Has(t))) return;
    if (!pageA.IsPageCreated() || !pageB.IsPageCreated()) return;
    if (tr::kTwinSharedOutputFilter.Has(t)) pageB.Combo(IDC_TP_FILTER).SetCurSel(pageA.Combo(IDC_TP_FILTER).GetCurSel());
    const bool fourOutputs = tr::kTwinFourOutputs.Has(t);
    FollowLeader(pageA, pageB, fourOutputs);
    if (fourOutputs && Sheet().GetActivePage() == &page2A) FollowLeader(page2A, page2B, true);
}

void Karte_A_TWIN_Sheet::FollowLeader(Karte_A_Twin_Page& x, Karte_A_Twin_Page& y, bool chosenFromList) {
    // The output beside follows what the user does to its leader, never the
    // tick itself: an opening shows both as stored, and a frequency typed
    // beside the leader stays as typed.
    const Karte_A_Twin_Page::LeaderState before = x.followed;
    const Karte_A_Twin_Page::LeaderState now = x.Leader();
    if (now == before) return;
    x.followed = now;
    if (y.FrequencyTyped()) return;
    const bool entryChosen = chosenFromList && now.entry != before.entry;
    if (entryChosen) FollowOutput(x, y);
    // A free leader moved: the output beside follows from where it lay
    // beside it (or from no frequency); one of its own stays.
    if (x.OutputText() == QLatin1String("frei") && (entryChosen || y.LayBesideFree(before.frequency)))
        FollowFreeOutput(x, y);
}

void Karte_A_TWIN_Sheet::FollowOutput(Karte_A_Twin_Page& x, Karte_A_Twin_Page& y) {
    const ui::ComboBox& list = x.Combo(IDC_TP_OUTPUT_LIST);
    const int i = list.GetCurSel();
    if (i < 0) return;
    const int last = list.GetCount() - 1;
    // The output beside the third raster entry, beside the last raster row
    // and beside a free output is free, 7 MHz above. The record learns the
    // channels from the frequencies when the pages are stored.
    if (i == 2 || i >= last - 1) {
        y.SetItemText(IDC_TP_OUTPUT_CHANNEL, list.GetLBText(last));
        y.ShowFollowingFrequency(AddMegahertz(x.GetItemText(IDC_TP_OUTPUT_FREQUENCY), 7));
    } else {
        y.SetItemText(IDC_TP_OUTPUT_CHANNEL, list.GetLBText(i + 1));
        y.ShowFollowingFrequency(VisionText(RasterRowOf(list, i + 1)));
    }
}

void Karte_A_TWIN_Sheet::FollowFreeOutput(Karte_A_Twin_Page& x, Karte_A_Twin_Page& y) {
    const QString frequency = x.GetItemText(IDC_TP_OUTPUT_FREQUENCY);
    const double mhz = DecimalValue(frequency);
    // The output beside follows only where its field can hold the
    // frequency: a free output higher is refused when stored.
    if (mhz + FreeFollowerStep(mhz) > kTvFrequencyTenths / 10.0) return;
    y.ShowFollowingFrequency(AddMegahertz(frequency, FreeFollowerStep(mhz)));
    ui::ComboBox& list = y.Combo(IDC_TP_OUTPUT_LIST);
    list.SetCurSel(list.GetCount() - 1);
}

void Karte_A_TWIN_Sheet::ServeRequest(unsigned flag) {
    if (flag == kRequestVpsTime && TransferCardParameters(this, kReadVpsTime, Unit(), Slot(), 0))
        options.ShowVpsTime();
}

int Karte_A_TWIN_Sheet::ReadFamily() {
    CardRecord& c = Record();
    if (tr::kTwinOirtHardware.Has(CardType())) {
        const uint8_t flags = c.U8(CardRecord::kRevisionFlags) & 0xFE;
        c.SetU8(CardRecord::kRevisionFlags, flags | (HasOirtHardware() ? 1 : 0));
        Refresh();
    }
    const int r = Transact(CmdReadCard);
    if (r != ResultOk) return r;
    SetProgress(30);
    return TransferCardParameters(this, kReadTimedSwitching, Unit(), Slot(), 0) ? ResultOk : kExchangeFailed;
}

void Karte_A_TWIN_Sheet::UpdateChannelNames() {
    UpdateOutputChannelName(Unit(), Slot(), 0, 0);
    UpdateOutputChannelName(Unit(), Slot(), 1, 0);
    const int t = CardType();
    if (IsTwinSatellite(t)) {
        MatchProgramFromSatList(0, 0);
        MatchProgramFromSatList(1, 0);
    }
    if (tr::kTwinFourOutputs.Has(t)) {
        CardRecord& c = Record();
        const BcdWord frequency = c.Bcd(CardRecord::kOutputFrequency2);
        for (int row = 0; row < g_tvChannelCount; ++row) {
            const TvChannelRow& r = g_tvChannelTable[static_cast<size_t>(row)];
            if (BcdWord::FromPairs(r.vision[0], r.vision[1]) == frequency) {
                c.SetAnsi(kOutputChannel1B, r.label);
                break;
            }
        }
    }
}

bool Karte_A_TWIN_Sheet::PassVersionGates(const CardRecord*) {
    if (!tr::kTwinOirtHardware.Has(CardType()) || !(Record().U8(CardRecord::kRevisionFlags) & 1) || HasOirtHardware())
        return true;
    ui::MessageBox(this, QStringLiteral("Keine neue OIRT-Hardware erkannt!"), QStringLiteral("Information"),
                   ui::MB_OK | ui::MB_ICONINFORMATION);
    return false;
}

int Karte_A_TWIN_Sheet::WriteFamily() {
    SetProgress(75);
    if (Record().U8(CardRecord::kParamsStored) == 0 && ReadOutputLevels(this, Unit(), Slot()) != 0) return kExchangeFailed;
    if (!TransferCardParameters(this, kWriteTimedSwitching, Unit(), Slot(), 0)) return kExchangeFailed;
    return WriteOutputLevels(this, Unit(), Slot()) == 0 ? ResultOk : kExchangeFailed;
}
