// The card editors with the main window's tick running while they are open.
// The main window shows the planning window of unit 1, whose card 1 is the
// card walked (bare or with every option, one case each, as the field walk plans it) and
// whose card 8 is a card of its own; unit 2 holds a failed card and its
// spare. While the editor is open, a login has reported the spare-card
// switching and the tick comes, then the LAN connection closes and the tick
// comes again, and the planning window is rebuilt, which makes card 8
// current. The walk then types one text into every number field (one step
// above what it shows) and closes with "Schließen". Each dialog behind the
// editor's buttons is walked the same way, the planning window rebuilt
// while it runs (the tick waits while a dialog of the editor runs). The
// editor's own card holds what was typed (the project written and read
// back, the dialog opened again shows it back at the places it showed; a
// text the field refuses leaves its value), and every other card of the
// project, with the rest of the store, is as it was. An editor or dialog
// that shows no number field open to typing in these states (an analogue
// twin whose outputs have their channels) still stores on "Schließen", and
// the store is compared. An editor that is not reached or does not close
// fails.
#include <QByteArray>
#include <QDir>
#include <QHostAddress>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CardEditorStates.h"
#include "EditorButtons.h"
#include "FieldWalk.h"
#include "MainFrameFixture.h"
#include "ProgramRegistrations.h"
#include "bus/BusGlobals.h"
#include "bus/NK4_Socket.h"
#include "bus/ReplaceStatus.h"
#include "model/Store.h"
#include "planning/PlanningGlobals.h"
#include "shell/CMainFrame.h"
#include "shell/ShellGlobals.h"

namespace {

using namespace fieldwalk;

constexpr int kTick = 103;   // the main window's housekeeping timer

// The parts of the store a card editor of unit 1, card 1 has no business
// changing: every other card with its stream record, the units' other data,
// the bus controller and the SAT-IF fields.
class StoreImage {
public:
    StoreImage() {
        for (int u = 0; u < Units(); ++u) {
            units_.push_back(std::make_unique<UnitRecord>(g_units[u]));
            for (int s = 0; s < kSlotsPerUnit; ++s)
                if (u != 0 || s != 0) streams_.push_back(std::make_unique<CardStreamRecord>(CardStream(u, s)));
        }
        std::memcpy(&busController_, &g_busController, sizeof busController_);
        std::memcpy(&fields_, &g_satIfFields, sizeof fields_);
    }

    // What differs now, one line each.
    std::vector<std::string> Changes() const {
        std::vector<std::string> out;
        size_t k = 0;
        for (int u = 0; u < Units(); ++u) {
            const UnitRecord& was = *units_[size_t(u)];
            for (int s = 0; s < kSlotsPerUnit; ++s) {
                if (u == 0 && s == 0) continue;
                const std::string card = "unit " + std::to_string(u + 1) + ", card " + std::to_string(s + 1);
                if (std::memcmp(was.cards[s].Bytes(), Card(u, s).Bytes(), sizeof(CardRecord)) != 0)
                    out.push_back(card + ": its record changed");
                if (std::memcmp(streams_[k++]->Bytes(), CardStream(u, s).Bytes(), sizeof(CardStreamRecord)) != 0)
                    out.push_back(card + ": its stream record changed");
            }
            if (std::memcmp(was.header.Bytes(), g_units[u].header.Bytes(), sizeof(UnitHeader)) != 0 ||
                std::memcmp(was.multiswitch.Bytes(), g_units[u].multiswitch.Bytes(), sizeof(MultiswitchData)) != 0)
                out.push_back("unit " + std::to_string(u + 1) + ": its own data changed");
        }
        if (std::memcmp(&busController_, &g_busController, sizeof busController_) != 0)
            out.push_back("the bus controller's data changed");
        if (std::memcmp(&fields_, &g_satIfFields, sizeof fields_) != 0) out.push_back("the SAT-IF fields changed");
        return out;
    }

private:
    static int Units() { return g_project.I32(ProjectBlock::kUnitCount); }

    std::vector<std::unique_ptr<UnitRecord>> units_;
    std::vector<std::unique_ptr<CardStreamRecord>> streams_;
    uint8_t busController_[sizeof(BusControllerBlock)];
    uint8_t fields_[sizeof(g_satIfFields)];
};

class FieldWalkTick : public FieldWalkBase, public ::testing::WithParamInterface<CardCase> {
protected:
    FieldWalkTick() : previousDir_(QDir::currentPath()), previousProbe_(SetUsbPlugProbe([] { return false; })) {
        RegisterProgramLibraries();
        // The main window takes the current directory as the program's.
        QDir::setCurrent(dir.Path());
        frame_ = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame_->Create(QString::fromUtf8(ui::kAppTitle)));
        g_lanSocket.Close();
        g_replacementsApplied = 0;
        planningtest::ResetPlanningState();
        SetDevice(0, kDeviceEightSlot);
        SetDevice(1, kDeviceEightSlot);
        dir.Write(QStringLiteral("NK_Import/tmp/replace_status.txt"), "Card,2,1,2,2\r\n");
        EXPECT_TRUE(controller_.listen(QHostAddress::LocalHost));
    }
    ~FieldWalkTick() override {
        g_lanSocket.Close();
        g_replacementsPending = 0;
        g_replacementsApplied = 0;
        frame_.reset();
        SetUsbPlugProbe(previousProbe_);
        QDir::setCurrent(previousDir_);
    }

    // Card 8 of unit 1, and unit 2's failed card and its spare, on channels
    // of their own.
    static void PlanTheOtherCards() {
        PlanTuned(0, 7, 76, 0, 60);
        PlanTuned(1, 0, 76, 0, 62);
        PlanTuned(1, 1, 76, 0, 64);
    }

    // A login inside the editor reported a switching; the tick comes, the
    // connection closes, the tick comes again.
    void TickWhileOpen() {
        g_replacementsPending = 1;
        frame_->OnTimer(kTick);
        g_lanSocket.closed = 1;
        frame_->OnTimer(kTick);
    }

    // What moves the current card while a dialog opened from the editor
    // runs (the tick waits then): a rebuild of the planning window, which
    // makes its rows current one after the other, card 8 last.
    void MoveCurrentCard(WalkDesktop& walk, const std::string& what) {
        frame_->Planning().ClearRows();
        frame_->Planning().RefreshUnitView();
        if (g_currentUnit == 0 && g_currentSlot == 0)
            walk.problems.push_back(what + ": the rebuild of the planning window left card 1 current");
    }

    // One text per field typed in the dialog `through` leads to (none: the
    // editor itself) while `moving` runs in it, stored with "Schließen",
    // the project written and read back, and the dialog opened again to read
    // what it shows. The rest of the store is as it was. `buttons`, when
    // given, gets the editor's buttons that open a dialog.
    // `editor` names the editor in the inventory, `button` the one pressed
    // on the way (none: the editor itself is walked).
    void WalkOne(WalkDesktop& walk, const std::string& editor, const std::string& what,
                 const std::function<void(ui::Dialog&)>& moving, std::vector<std::function<void(ui::Dialog&)>> through,
                 const EditorButton* button = nullptr, std::vector<EditorButton>* buttons = nullptr) {
        const auto open = [this] { frame_->Planning().OpenCardEditor(1); };
        const StoreImage before;
        walk.through = through;
        walk.whenOpened = [&](ui::Dialog& d) {
            if (buttons) *buttons = ButtonsOf(d);
            moving(d);
        };
        const size_t unreachedBefore = walk.unreached.size();
        // A refusal stores nothing, and the Escape that answers the first of
        // each kind of step neither: the card's records stay as the last
        // step that went through left them. Escape closes the editor; it is
        // walked again, the refusal answered with a text the field takes.
        walk.refusalsStoreNothing = true;
        walk.walkedCard = {0, 0};
        Run(walk, WalkDesktop::Mode::Type, Round::Step, open);
        while (walk.Escaped() && !HasFatalFailure()) Run(walk, WalkDesktop::Mode::Type, Round::Step, open);
        walk.refusalsStoreNothing = false;
        walk.whenOpened = nullptr;
        for (const std::string& change : before.Changes())
            walk.problems.push_back(what + ": " + change + " while the editor was open");
        // What the ticks left waiting is not this walk's business.
        g_lanSocket.Close();
        g_replacementsPending = 0;
        // A button that opens no dialog (it switches the editor), or a dialog
        // a refusal of the card's state ends, is left unjudged with its rule.
        if (!walk.reached) {
            if (through.empty()) walk.problems.push_back(what + ": the editor is not reached");
            else if (button) inventory.LeftUnjudged(editor, kNotReachedByTheTickWalk, ButtonPlace(*button));
            return;
        }
        if (!walk.closed) {
            if (walk.unreached.size() == unreachedBefore)
                walk.problems.push_back(what + ": the dialog did not close with \"Schließen\"");
            else if (button)
                inventory.LeftUnjudged(editor, kNotReachedByTheTickWalk, ButtonPlace(*button));
            else
                LeftUnjudged(editor, kNotReachedByTheTickWalk, walk.meant);
            return;
        }
        const std::map<Key, QString> typed = walk.typed;
        const std::map<Key, size_t> places = walk.places;
        if (typed.empty()) return;   // nothing typed to read back: the store was compared
        // The main window opens a project it was started with and forgets the
        // path: the walk's own file is named again.
        g_projectPath = QDir(dir.Path()).filePath(QStringLiteral("walk.m16"));
        ASSERT_EQ(WriteProjectFile(), 1);
        // Reading a project with a stream card shows the ids in hex; the
        // fields are read back in the base they were typed in.
        const int idsHex = g_showIdsHex;
        ASSERT_EQ(ReadProjectFile(), 1);
        g_showIdsHex = idsHex;
        // Opening the editor again and leaving it shows what the card keeps
        // and stores nothing else.
        const CardImage read = CardImage::Of(0, 0);
        Run(walk, WalkDesktop::Mode::Read, Round::Step, open);
        walk.through.clear();
        const CardImage reopened = CardImage::Of(0, 0);
        if (const std::string changed = read.Changes(reopened); !changed.empty())
            walk.problems.push_back(what + ": opened again and left, " + changed);
        for (const auto& [key, text] : typed) {
            if (Excused(key.id, walk.cardType)) continue;
            const std::string where = what + ", field " + std::to_string(key.id) + " on page " + std::to_string(key.page) +
                                      " (\"" + text.toStdString() + "\")";
            auto it = walk.read.find(key);
            if (it == walk.read.end())
                walk.problems.push_back(where + ": the field is gone after reopening");
            else if (!SameNumber(walk.fields.at(key).kind, text, it->second, places.count(key) ? places.at(key) : 0))
                walk.problems.push_back(where + ": shown back \"" + it->second.toStdString() + "\"");
        }
    }

    // The editor as planned (its fields found), then with the ticks and one
    // text per field, then each dialog behind its buttons with the current
    // card moved while it runs.
    // `dialogs`: the dialogs behind the buttons too.
    void WalkWithTheTick(WalkDesktop& walk, const std::string& what, bool dialogs) {
        const auto open = [this] { frame_->Planning().OpenCardEditor(1); };
        walk.fields.clear();
        walk.through.clear();
        Run(walk, WalkDesktop::Mode::Find, Round::Step, open);
        if (!walk.reached) {
            walk.problems.push_back(what + ": the editor is not reached");
            return;
        }
        // The rows of the planning window have been rebuilt once: what
        // changes now is the editor's doing or the tick's.
        EXPECT_TRUE(g_lanSocket.Connect(QStringLiteral("127.0.0.1"), controller_.serverPort(), 2000));
        g_lastTransactionTick = clock.Now();
        std::vector<EditorButton> buttons;
        WalkOne(walk, what, what, [&](ui::Dialog&) {
            TickWhileOpen();
            MoveCurrentCard(walk, what);
        }, {}, nullptr, &buttons);
        if (!dialogs) buttons.clear();
        for (const EditorButton& b : buttons) {
            const std::string where = what + ", button \"" + ui::WithoutMnemonics(b.caption).toStdString() + "\"";
            walk.fields.clear();
            WalkOne(walk, what, where, [&](ui::Dialog&) { MoveCurrentCard(walk, where); },
                    {[b](ui::Dialog& editor) { Press(editor, b); }}, &b);
        }
        walk.through.clear();
    }

    // Where the tick walk leaves a button unjudged: by its page and id.
    static std::string ButtonPlace(const EditorButton& b) {
        return (b.page >= 0 ? std::to_string(b.page) + ":" : std::string()) + std::to_string(b.id);
    }

    test::FakeUsbAdapter usb_;   // no adapter: the main window looks for none of the machine's
    std::unique_ptr<CMainFrame> frame_;
    QTcpServer controller_;   // the bus controller at the other end of the LAN connection

private:
    QString previousDir_;
    UsbPlugProbe previousProbe_;
};

TEST_P(FieldWalkTick, TheEditorStoresIntoItsOwnCardOnly) {
    const CardCase c = GetParam();
    WalkDesktop walk;
    walk.subject = "type " + std::to_string(c.type);
    walk.cardType = c.type;
    PlanTheOtherCards();
    Plan(0, 0, c.type, c.variant).SetAnsi(CardRecord::kOutputChannel, "K 21");
    shelltest::SetCardOptions(c.options);
    shelltest::GiveOutputsDropFilters(c.type);
    frame_->ShowBaseUnit(0);
    // A dialog keeps its card alike in every state of the card: the dialogs
    // are walked with every option, where the editor offers the most.
    WalkWithTheTick(walk, walk.subject + " options " + std::to_string(c.options), c.options != 0);
    Plan(0, 0, 0);
    shelltest::SetCardOptions(0);
    Report(walk);
}

INSTANTIATE_TEST_SUITE_P(Cards, FieldWalkTick, ::testing::ValuesIn(EveryCardType()), CardCaseName);

}  // namespace
