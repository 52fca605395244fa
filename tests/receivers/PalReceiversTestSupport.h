#pragma once
// The DVB-to-PAL and DVB-to-FM editors in front of the simulated head end:
// the planning window of unit 1 (bus address 1, eight slots), the editors
// registered as the program registers them, the simulated receiver
// families installed, waits on the virtual clock.
#include <QStringList>
#include <functional>
#include <memory>

#include "bus/BusTypes.h"
#include "cards/receivers/ReceiverEditors.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "sim/DvbReceiverCard.h"
#include "sim/FmTentrixCard.h"

namespace receiverstest {

class PalReceiverTest : public planningtest::HeadEndTest {
protected:
    PalReceiverTest() {
        RegisterPalReceiverEditors();
        g_rereadCard = 0;
        g_rawStatus = 0;
        Open();
    }
    ~PalReceiverTest() override {
        g_rereadCard = 0;
        g_rawStatus = 0;
        g_debugInfoReading = 0;
    }

    // Plans the card at the slot and plugs the same type into the simulated slot.
    CardRecord& Prepare(int slot, int type, int installed = -1) {
        Card(0, slot) = CardRecord{};
        CardRecord& c = Plan(0, slot, type);
        c.SetAnsi(CardRecord::kOutputChannel, "frei");
        unit.cards[static_cast<size_t>(slot)] = sim::SimCard();
        sim::SimCard& card = unit.InsertCard(slot, static_cast<uint8_t>(installed < 0 ? type : installed));
        receivers->StateOf(card) = {};
        fmCards->StateOf(card) = {};
        headEnd.requests.clear();
        return c;
    }
    sim::SimCard& Installed(int slot) { return unit.cards[static_cast<size_t>(slot)]; }

    // The next editor run: fn runs inside its modal loop; an editor still
    // open afterwards is cancelled.
    template <class E> void NextRun(std::function<void(E&)> fn) {
        desktop.OnModal<E>(E::kResource, [fn](E& e) {
            fn(e);
            if (e.IsModalRunning()) e.EndDialog(ui::IDCANCEL);
        });
    }
    void Details(int slot) {
        dlg.OpenCardEditor(slot + 1);
        Deliver();
    }
    static QStringList Entries(const ui::ComboBox& c) {
        QStringList out;
        for (int i = 0; i < c.GetCount(); ++i) out << c.GetLBText(i);
        return out;
    }
    static QString Selected(const ui::ComboBox& c) { return c.GetCurSel() < 0 ? QString() : c.GetLBText(c.GetCurSel()); }
    // Chooses the entry as the user would (the handlers run).
    static void Choose(ui::ComboBox& c, const QString& text) {
        const int i = c.FindStringExact(text);
        ASSERT_NE(i, ui::CB_ERR) << text.toStdString();
        c.SelectByUser(i);
    }
    // Card-function calls of a sub-command, each as its data bytes.
    static std::vector<sim::Bytes> CallsOf(const sim::SimCard& card, int sub) {
        std::vector<sim::Bytes> out;
        for (const sim::Bytes& call : card.functionCalls)
            if (call.size() >= 2 && call[1] == sub) out.emplace_back(call.begin() + 2, call.end());
        return out;
    }

    std::shared_ptr<sim::DvbReceiverCard> receivers = sim::DvbReceiverCard::Install(headEnd);
    std::shared_ptr<sim::FmTentrixCard> fmCards = sim::FmTentrixCard::Install(headEnd);
};

}  // namespace receiverstest
