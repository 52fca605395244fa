// The card editors with the main window's tick running while they are open.
// The main window shows the planning window of unit 1, whose card 1 is the
// card walked (bare and with every option, as the field walk plans it) and
// whose card 8 is a card of its own; unit 2 holds a failed card and its
// spare. While the editor is open, a login has reported the spare-card
// switching and the tick comes, then the LAN connection closes and the tick
// comes again. The walk then types one text into every number field (one
// step above what it shows) and closes with "Schließen". The editor's own
// card holds what was typed (the editor opened again shows it back; a text
// the field refuses leaves its value), and every other card of the project,
// with the rest of the store, is as it was. An editor that shows no number
// field open to typing in these states (an analogue twin whose outputs have
// their channels) still stores on "Schließen", and the store is compared.
#include <QByteArray>
#include <QDir>
#include <QHostAddress>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CardEditorStates.h"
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

    // The editor as planned (its fields found), then with the ticks and one
    // text per field, then opened again to read what it shows.
    void WalkWithTheTick(WalkDesktop& walk, const std::string& what) {
        const auto open = [this] { frame_->Planning().OpenCardEditor(1); };
        walk.fields.clear();
        Run(walk, WalkDesktop::Mode::Find, Round::Step, open);
        // The rows of the planning window have been rebuilt once: what
        // changes now is the editor's doing or the tick's.
        const StoreImage before;
        EXPECT_TRUE(g_lanSocket.Connect(QStringLiteral("127.0.0.1"), controller_.serverPort(), 2000));
        g_lastTransactionTick = clock.Now();
        walk.whenOpened = [this](ui::Dialog&) { TickWhileOpen(); };
        Run(walk, WalkDesktop::Mode::Type, Round::Step, open);
        walk.whenOpened = nullptr;
        for (const std::string& change : before.Changes())
            walk.problems.push_back(what + ": " + change + " while the editor was open");
        // What the ticks left waiting is not this walk's business.
        g_lanSocket.Close();
        g_replacementsPending = 0;
        if (!walk.closed) {
            walk.unreached.push_back(what + ": the editor did not close with \"Schließen\"");
            return;
        }
        const std::map<Key, QString> typed = walk.typed;
        Run(walk, WalkDesktop::Mode::Read, Round::Step, open);
        for (const auto& [key, text] : typed) {
            if (Excused(key.id, walk.cardType)) continue;
            const std::string where = what + ", field " + std::to_string(key.id) + " on page " + std::to_string(key.page) +
                                      " (\"" + text.toStdString() + "\")";
            auto it = walk.read.find(key);
            if (it == walk.read.end())
                walk.problems.push_back(where + ": the field is gone after reopening");
            else if (!SameNumber(walk.fields.at(key).kind, text, it->second))
                walk.problems.push_back(where + ": shown back \"" + it->second.toStdString() + "\"");
        }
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
    for (uint8_t options : {uint8_t(0), uint8_t(0xFF)}) {
        SCOPED_TRACE(options);
        PlanTheOtherCards();
        Plan(0, 0, c.type, c.variant).SetAnsi(CardRecord::kOutputChannel, "K 21");
        shelltest::SetCardOptions(options);
        shelltest::GiveOutputsDropFilters(c.type);
        frame_->ShowBaseUnit(0);
        WalkWithTheTick(walk, walk.subject + " options " + std::to_string(options));
        Plan(0, 0, 0);
        shelltest::SetCardOptions(0);
    }
    Report(walk);
}

INSTANTIATE_TEST_SUITE_P(Cards, FieldWalkTick, ::testing::ValuesIn(EveryCardType()), CardCaseName);

}  // namespace
