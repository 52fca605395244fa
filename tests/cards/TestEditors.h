/*
 * Gives card-editor tests small dialogs whose showing, storing and bus requests can be driven with
 * little more than one name field. Refresh copies a name from the card record into the edit, and
 * Store takes it back through StoreName, the one place here that refuses a value. A page's button
 * only raises request flags on its editor; SheetTestEditor does the bus work in ServeRequest and
 * logs the flags it was given. The pages and StoreName find the card through g_currentUnit and
 * g_currentSlot, so both must point at the edited card before a page is shown or a name stored.
 */
#pragma once
// Two editors built on the card-editor frame the way the real editors are:
// a single dialog with read and program variant A and a "Logbuch" button,
// and a two-page sheet with read and program variant B whose second page
// asks for bus work through a request flag. They register under existing
// editor classes so that the planning window's dispatch opens them.
#include <vector>

#include "bus/BusTypes.h"
#include "cards/common/CardEditorFrame.h"
#include "cards/common/LogbuchDlg.h"
#include "planning/CardEditorSupport.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"

namespace cardstest {

inline constexpr int kNameEdit = 2001;
inline constexpr cards::StatusBoxIds kStatusBox{2002, 2003, 2004};
// A name with this character does not validate.
inline const QString kInvalidName = QStringLiteral("!");
inline const QString kInvalidNameMessage = QStringLiteral("Ungültiger Name!");

// Checks before it writes: "A!" brings up the message and returns false with the record's old name
// untouched, while an empty name passes and is stored.
inline bool StoreName(ui::Window& w, int editId, TextField field) {
    const QString name = w.GetItemText(editId);
    if (name.contains(kInvalidName)) {
        ui::MessageBox(&w, kInvalidNameMessage, QStringLiteral("Fehleingabe!"), ui::MB_OK);
        return false;
    }
    Card(g_currentUnit, g_currentSlot).SetText(field, name);
    return true;
}

class SingleTestEditor : public cards::CardEditor {
public:
    static constexpr int kResource = 9131;

    explicit SingleTestEditor(const cards::CycleSettings& cycles = Cycles())
        : cards::CardEditor(Resource(), cards::kFrame131, cycles) {
        On(IDC_CARD_LOGBOOK, ui::Notify::Clicked, [this] { OpenLogbook(this); });
    }

    // Static because it is the constructor's default argument, evaluated before an editor exists.
    // A test can take this result, change one setting and pass it in.
    static cards::CycleSettings Cycles() {
        cards::CycleSettings s;
        s.read = cards::ReadVariant::RecordCompare;
        s.program = cards::ProgramVariant::ScratchCheck;
        s.readStart = 30;
        s.readDetected = 80;
        s.programStart = 20;
        s.programDetected = 50;
        s.programWrite = 90;
        s.keepPhaseOnWrite = true;
        return s;
    }
    using cards::CardEditor::OnTimer;

protected:
    void Refresh() override {
        SetItemText(kNameEdit, Record().Text(CardRecord::kName));
        ShowStatusBox(0, kStatusBox);
    }
    bool Store() override { return StoreName(*this, kNameEdit, CardRecord::kName); }
    void OnRecordRead() override {
        if (CardType() == 76 || CardType() == 77) SetStatusFromRecord();
    }
    // Types 76 and 77 pass on the result of ReadIdentity. For other types the version comes from
    // the kInputIndex byte of the record, so this step reports ResultOk without calling
    // ReadIdentity.
    int ReadIdentityAfterRecord() override {
        if (CardType() == 76 || CardType() == 77) return ReadIdentity();
        SetFirstGenerationVersion(Record().U8(CardRecord::kInputIndex));
        return ResultOk;
    }
    void UpdateChannelNames() override { UpdateOutputChannelName(Unit(), Slot(), 0, 0); }

private:
    // Runs while the base class is being initialised, hence static: the template is registered
    // before the base receives its id.
    static int Resource() {
        ui::RegisterTemplateOnce(kResource, [] {
            ui::DialogTemplate t;
            t.resourceId = kResource;
            t.cx = 300;
            t.cy = 60;
            t.controls = {{kNameEdit, ui::Kind::Edit, QString(), 7, 7, 120, 12, 0, 20},
                          {kStatusBox.code, ui::Kind::Edit, QString(), 7, 25, 20, 12, ui::S_READONLY, 0},
                          {kStatusBox.shortText, ui::Kind::Edit, QString(), 30, 25, 120, 12, ui::S_READONLY, 0},
                          {kStatusBox.advice, ui::Kind::Edit, QString(), 7, 40, 280, 12, ui::S_READONLY, 0},
                          {IDC_CARD_LOGBOOK, ui::Kind::Button, QStringLiteral("Logbuch"), 230, 7, 60, 14, 0, 0}};
            // Has to follow the assignment to t.controls, which replaces the whole list and would
            // drop controls added earlier.
            cards::CardEditor::AddFrameControls(t, cards::kFrame131);
            return t;
        });
        return kResource;
    }
};

// Requests of the second page.
inline constexpr unsigned kRequestStatus = 0x01;
// A separate bit from kRequestStatus, so one click can leave both requests pending (0x01 | 0x02 =
// 0x03).
inline constexpr unsigned kRequestIdentity = 0x02;
inline constexpr int kRequestButton = 2012;

class NamePage : public cards::CardEditorPage {
public:
    static constexpr int kPageA = 9164;
    static constexpr int kPageB = 9165;

    NamePage(int resource, TextField field) : cards::CardEditorPage(Resource(resource)), field_(field) {
        On(kRequestButton, ui::Notify::Clicked, [this] {
            Editor()->Request(kRequestStatus);
            Editor()->Request(kRequestIdentity);
        });
    }
    void Refresh() override { SetItemText(kNameEdit, Card(g_currentUnit, g_currentSlot).Text(field_)); }
    bool Store() override { return StoreName(*this, kNameEdit, field_); }

private:
    // The id is a template parameter so that each page's builder is a function without arguments,
    // as RegisterTemplateOnce is given below.
    template <int Id> static ui::DialogTemplate PageTemplate() {
        ui::DialogTemplate t;
        t.resourceId = Id;
        t.caption = Id == kPageA ? QStringLiteral("Kanal A") : QStringLiteral("Kanal B");
        t.cx = 200;
        t.cy = 60;
        t.controls = {{kNameEdit, ui::Kind::Edit, QString(), 7, 7, 120, 12, 0, 20},
                      {kRequestButton, ui::Kind::Button, QStringLiteral("Status"), 7, 25, 60, 14, 0, 0}};
        return t;
    }
    // Pass only kPageA or kPageB: another id would be registered with page B's template, which
    // carries the resource id 9165.
    static int Resource(int id) {
        ui::RegisterTemplateOnce(id, id == kPageA ? &PageTemplate<kPageA> : &PageTemplate<kPageB>);
        return id;
    }
    TextField field_;
};

class SheetTestEditor : public cards::CardSheetEditor {
public:
    static constexpr int kResource = 9163;

    explicit SheetTestEditor(const cards::CycleSettings& cycles = Cycles())
        : cards::CardSheetEditor(Resource(), cards::kFrame212, cycles) {}

    static cards::CycleSettings Cycles() {
        cards::CycleSettings s;
        s.killTimerOnOk = true;
        s.spareTransferOnOk = true;
        return s;
    }
    using cards::CardEditor::OnTimer;

    // Both pages use the same control ids and differ only in the record field they edit. They are
    // members, so AddPages can hand out their addresses without allocating.
    NamePage pageA{NamePage::kPageA, CardRecord::kName};
    NamePage pageB{NamePage::kPageB, CardRecord::kNameB};
    std::vector<unsigned> served;

protected:
    void AddPages() override {
        AddPage(&pageA);
        AddPage(&pageB);
    }
    void UpdateChannelNames() override {
        UpdateOutputChannelName(Unit(), Slot(), 0, 1);
        UpdateOutputChannelName(Unit(), Slot(), 1, 1);
    }
    // Expects one flag per call: it compares for equality, so a combined 0x03 would take the
    // identity branch.
    void ServeRequest(unsigned flag) override {
        // Logged before the bus work, so a test sees the request and its order whatever the
        // transfer returns.
        served.push_back(flag);
        if (flag == kRequestStatus) {
            uint8_t status[4];
            Transact(CmdReadCardStatus, status, sizeof status);
        } else {
            ReadIdentity();
        }
    }

private:
    static int Resource() {
        ui::RegisterTemplateOnce(kResource, [] {
            ui::DialogTemplate t;
            t.resourceId = kResource;
            t.cx = 300;
            t.cy = 0;
            cards::CardEditor::AddFrameControls(t, cards::kFrame212, 90);
            return t;
        });
        return kResource;
    }
};

}  // namespace cardstest
