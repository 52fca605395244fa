#pragma once
// The analogue editors opened from the planning window's row, in front of the
// simulated head end whose card families answer their card functions.
#include <functional>
#include <optional>
#include <vector>
#include <utility>

#include "bus/BusTypes.h"
#include "cards/receivers/AnalogueReceiverIds.h"
#include "cards/receivers/ReceiverEditors.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "shell/ShellGlobals.h"
#include "sim/AnalogueCards.h"

namespace receiverstest {

inline const QString kNotAnswering = QStringLiteral("Diese Karte ist nicht ansprechbar!");
inline const QString kAdoptQuestion = QStringLiteral("Der ausgewählte Kartentyp entspricht nicht\ndem installierten Kartentyp!");
inline const QString kMismatch =
    QStringLiteral("Der ausgewählte Kartentyp entspricht nicht dem installierten Kartentyp!");
inline const QString kCarrier1Invalid =
    QStringLiteral("Die 1. Tonträgerfrequenz ist ungültig!\n\nGültige Eingaben: 5,000 bis 9,999 MHz");
inline const QString kCarrier2Invalid =
    QStringLiteral("Die 2. Tonträgerfrequenz ist ungültig!\n\nGültige Eingaben: 5,000 bis 9,999 MHz");

class AnalogueEditorTest : public planningtest::HeadEndTest {
protected:
    AnalogueEditorTest() {
        RegisterAnalogueReceiverEditors();
        g_rereadCard = 0;
        g_directEntryEnabled = 0;
        Open();
    }
    ~AnalogueEditorTest() override {
        g_rereadCard = 0;
        g_directEntryEnabled = 0;
    }

    // Plans the card with a name and an output channel and puts the
    // installed card into the simulated slot (0: an empty slot).
    CardRecord& Prepare(int slot, int planned, int installed, int variant = 0) {
        CardRecord& c = Plan(0, slot, planned, variant);
        c.SetAnsi(CardRecord::kName, "Alt");
        c.SetAnsi(CardRecord::kOutputChannel, "K 21");
        unit.cards[static_cast<size_t>(slot)] = sim::SimCard();
        if (installed) cards.Insert(unit, slot, installed);
        headEnd.requests.clear();
        return c;
    }
    sim::SimCard& Installed(int slot) { return unit.cards[static_cast<size_t>(slot)]; }

    // Opens the editor of the slot through the row's "Details"; fn runs in
    // its modal loop, and an editor still open afterwards is cancelled.
    template <class E> void Details(int slot, int resourceId, std::function<void(E&)> fn) {
        NextRun<E>(resourceId, std::move(fn));
        for (const Box& b : boxes_) {
            if (b.caption.isEmpty())
                desktop.ExpectMessageBox(b.text, b.answer);
            else
                desktop.ExpectMessageBox(b.text, b.caption, b.flags, b.answer);
        }
        boxes_.clear();
        dlg.OpenCardEditor(slot + 1);
        Deliver();
    }
    template <class E> void NextRun(int resourceId, std::function<void(E&)> fn) {
        desktop.OnModal<E>(resourceId, [fn](E& e) {
            fn(e);
            if (e.IsModalRunning()) e.EndDialog(ui::IDCANCEL);
        });
    }
    // A box the next editor run shows (queued behind that run).
    void ExpectBox(const QString& text, const QString& caption = QString(), std::optional<unsigned> flags = {},
                   int answer = ui::IDOK) {
        boxes_.push_back({text, caption, flags, answer});
    }
    static void Select(ui::Window& w, int id, int index) { w.Combo(id).SetCurSel(index); }
    static QString Selected(const ui::Window& w, int id) {
        const ui::ComboBox& c = w.Combo(id);
        return c.GetCurSel() < 0 ? QString() : c.GetLBText(c.GetCurSel());
    }
    static void ExpectIdle(ui::Window& e) {
        EXPECT_EQ(e.GetItemText(1103), QString());
        EXPECT_EQ(e.Progress(1104).GetPos(), 0);
    }

    sim::UnitCards cards = sim::InstallUnitCards(headEnd);

private:
    struct Box {
        QString text, caption;
        std::optional<unsigned> flags;
        int answer;
    };
    std::vector<Box> boxes_;
};

}  // namespace receiverstest
