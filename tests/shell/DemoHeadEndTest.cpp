// The demo head end of headend-sim as a user meets it: a new project with its
// three units, each read by its planning window, then the card editors, the
// status poll and the controller's files. What the cards report agrees with
// itself and with what the controller says about them.
#include "DemoProjectSupport.h"
#include "MainFrameFixture.h"

#include "bus/ReplaceStatus.h"
#include "cards/routers/OnlineRoutingPages.h"
#include "cards/routers/RouterEditor.h"
#include "cards/tsproc/Karte_Quad_TC_Output.h"
#include "cards/tsproc/Karte_Quad_TC_Sheet.h"
#include "cards/tsproc/Karte_ServFilter_Sheet.h"
#include "cards/tsproc/ServFilterOnline.h"
#include "cards/tsproc/ServFilterPageFactories.h"
#include "model/Bcd.h"
#include "monitoring/KopfstellenstatusDlg.h"
#include "monitoring/MonitoringIds.h"
#include "network/NitSections.h"
#include "planning/PlanningIds.h"
#include "planning/W_KanalProgTabDlg.h"
#include "resources/MainFrameIds.h"
#include "shell/TreeTestSupport.h"
#include "shell/controls/CLabel.h"
#include "sim/DemoHeadEnd.h"
#include "sim/HeadEnd.h"
#include "sim/SimLinks.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace test {
namespace {

using namespace servfilter;
using treetest::TreeText;

class DemoHeadEndTest : public MainFrameFixture {
protected:
    // A new project with the three units of the demo head end, each read by
    // its planning window.
    TestFrame& ReadAllUnits() {
        std::strcpy(g_interfaceName, "COM1");
        TestFrame& f = Start();
        NewDemoProject(f, desktop);
        for (int unit : {0, 1, 2}) {
            f.SendCommand(kShowUnitCommands[unit]);
            Deliver();
            f.Planning().ButtonItem(IDC_READ_UNIT).Click();
            Deliver();
            Deliver();
        }
        return f;
    }

    // Opens the editor of a card from the planning window of its unit; fn acts in it.
    template <class Editor>
    void InEditor(TestFrame& f, int unit, int slot, int resource, std::function<void(Editor&)> fn) {
        f.SendCommand(kShowUnitCommands[unit]);
        Deliver();
        desktop.OnModal<Editor>(resource, [fn](Editor& e) {
            fn(e);
            if (e.IsModalRunning()) e.EndDialog(ui::IDCANCEL);
        });
        f.Planning().OpenCardEditor(slot + 1);
        Deliver();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }

    sim::HeadEnd headEnd;
    const sim::UnitCards cards = sim::BuildDemoHeadEnd(headEnd);
    sim::SimSerialPort port{headEnd};
};

QString Shown(ui::ComboBox& combo) { return combo.GetCurSel() < 0 ? QString() : combo.GetLBText(combo.GetCurSel()); }

// "Karte auslesen" takes the picture carriers and audio modes of the XML and
// then the card record, which names the same carriers.
TEST_F(DemoHeadEndTest, TransmodulatorsReadTheChannelsAndSoundTheyPutOut) {
    TestFrame& f = ReadAllUnits();
    struct Case {
        int slot;
        QStringList channels, audioModes;
    } cases[] = {
        {5, {"K 39", "K 41"}, {"Stereo", "Stereo"}},
        {6, {"K 43", "K 44", "K 47", "K 49"}, {"Stereo", "Dual L (R)", "Stereo", "Stereo"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        InEditor<Karte_Quad_TC_Sheet>(f, 1, c.slot, Karte_Quad_TC_Sheet::kResource, [&](Karte_Quad_TC_Sheet& e) {
            e.Sheet().SetActivePage(2);
            e.Read();
            Karte_Quad_TC_Output& p = e.output;
            for (int o = 0; o < int(c.channels.size()); ++o) {
                EXPECT_EQ(Shown(p.Combo(IDC_TCO_CHANNEL[o])), c.channels[o]) << o;
                EXPECT_NE(p.GetItemText(IDC_TCO_FREQUENCY[o]), QStringLiteral("000,0")) << o;
                EXPECT_EQ(Shown(p.Combo(IDC_TCO_AUDIO_MODE[o])), c.audioModes[o]) << o;
            }
        });
    }
}

// "Lese Streaminformationen" lists the services of every input in use, so a
// user can route them.
TEST_F(DemoHeadEndTest, OnlinePagesListTheServicesOfTheirInputs) {
    TestFrame& f = ReadAllUnits();
    struct RouterCase {
        int unit, slot;
        QStringList services;   // one of input A, one of input B
    } routerCases[] = {{0, 3, {"Nordlicht", "Talblick"}}, {1, 4, {"Seenland", "Bergfunk TV"}}};
    for (const RouterCase& c : routerCases) {
        SCOPED_TRACE(c.slot);
        InEditor<routers::RouterSheet>(f, c.unit, c.slot, routers::IDD_ROUTER_SHEET, [&](routers::RouterSheet& e) {
            e.Sheet().SetActivePage(e.OnlinePageIndex());
            auto* page = dynamic_cast<routers::OnlineRouting*>(&e.OnlinePage());
            ASSERT_NE(page, nullptr);
            page->ReadStreamInfo();
            // Output A's pass list shows the input chosen beside it.
            routers::OutputRoutingPage& out = page->OutputPage(0);
            for (int input = 0; input < 2; ++input) {
                out.CheckRadioButton(routers::IDC_OUT_INPUT_A, routers::IDC_OUT_INPUT_A + 3, routers::IDC_OUT_INPUT_A + input);
                out.SendNotify(routers::IDC_OUT_INPUT_A + input, ui::Notify::Clicked);
                page->OnTimer(106);
                EXPECT_TRUE(TreeText(out.PassTree()).contains(c.services[input])) << input;
            }
        });
    }
    for (int slot : {4, 7}) {   // the service filter of unit 1 and the four-input one of unit 2
        SCOPED_TRACE(slot);
        const int unit = slot == 4 ? 0 : 1;
        const int inputs = slot == 4 ? 2 : 4;
        auto run = [&](ServFilterSheet& e) {
            e.Sheet().SetActivePage(e.OnlineIndex());
            auto* page = dynamic_cast<ServFilterOnline*>(e.Online());
            ASSERT_NE(page, nullptr);
            page->ReadStreamInfo();
            for (int o = 0; o < inputs; ++o)
                EXPECT_TRUE(TreeText(page->Tab(o).ServiceTree()).contains(QStringLiteral("Nordlicht %1").arg(o + 1))) << o;
        };
        if (slot == 7)
            InEditor<Karte_Quad_SF_Sheet>(f, unit, slot, IDD_SF_SHEET, run);
        else
            InEditor<Karte_ServFilter_Sheet>(f, unit, slot, IDD_SF_SHEET, run);
    }
}

// Every transport stream of the controller's cable NIT lies on the output of
// a card that puts it out with the modulation and symbol rate the NIT names,
// and no two outputs of the head end share a frequency.
TEST_F(DemoHeadEndTest, OutputsHaveChannelsOfTheirOwnAndAgreeWithTheCableNit) {
    TestFrame& f = ReadAllUnits();
    const std::vector<sim::Bytes>& sections = headEnd.Controller()->nitSections;
    ASSERT_EQ(sections.size(), 1u);
    NitSections nit;
    nit.count = 1;
    std::copy(sections[0].begin(), sections[0].end(), nit.data[0].begin());
    const std::vector<NitTransportRow> rows = ParseTransportStreams(nit);
    ASSERT_FALSE(rows.empty());

    struct Output {
        int unit, slot;
        BcdWord symbolRate;
        int modulation;
    };
    std::map<uint16_t, Output> digital;   // by frequency, 0.1 MHz as BCD
    for (int unit : {0, 1, 2})
        for (int slot = 0; slot < kSlotsPerUnit; ++slot) {
            const CardRecord& c = Card(unit, slot);
            for (bool b : {false, true}) {
                const BcdWord frequency = c.Bcd(b ? CardRecord::kOutputFrequencyB : CardRecord::kOutputFrequency);
                const BcdWord rate = c.Bcd(b ? CardRecord::kOutputSymbolRateB : CardRecord::kOutputSymbolRate);
                digital[frequency.value] = {unit, slot, rate, c.U8(b ? CardRecord::kOutputModulationB : CardRecord::kOutputModulation) >> 4};
            }
        }
    for (const NitTransportRow& r : rows) {
        SCOPED_TRACE(r.tsId);
        const auto it = digital.find(uint16_t(r.frequency[0] << 8 | r.frequency[1]));
        ASSERT_NE(it, digital.end());
        EXPECT_EQ(it->second.symbolRate.value, uint16_t(r.symbolRate[0] << 8 | r.symbolRate[1]))
            << it->second.unit + 1 << "/" << it->second.slot + 1;
        EXPECT_EQ(it->second.modulation, r.modulation) << it->second.unit + 1 << "/" << it->second.slot + 1;
    }
    // The QAM outputs but the routers' are at 256-QAM and 6,900 MS/s, the
    // DVB-S to QAM card and the cable service filter among them.
    for (auto [unit, slot] : {std::pair{0, 0}, {0, 2}, {0, 4}, {1, 0}, {1, 1}, {1, 2}, {1, 7}}) {
        EXPECT_EQ(Card(unit, slot).U8(CardRecord::kOutputModulation) >> 4, 5) << unit + 1 << "/" << slot + 1;
        EXPECT_EQ(Card(unit, slot).Bcd(CardRecord::kOutputSymbolRate).value, 0x6900) << unit + 1 << "/" << slot + 1;
    }

    W_KanalProgTabDlg& overview = f.Channels();
    overview.BuildChannelList();
    std::map<long, QString> byFrequency;
    for (int i = 0; i < overview.ChannelCount(); ++i) {
        const W_KanalProgTabDlg::ChannelEntry& e = overview.Channel(i);
        const QString place = QStringLiteral("%1/%2 %3").arg(e.unit + 1).arg(e.slot + 1).arg(e.label);
        if (e.label == QLatin1String("frei")) continue;
        const long key = std::lround(e.frequency * 10);
        EXPECT_FALSE(byFrequency.count(key)) << place.toStdString() << " and " << byFrequency[key].toStdString();
        byFrequency[key] = place;
    }
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kOutputChannel), "K 21");   // where the end-to-end test finds it
}

// The eight-slot unit reports temperatures a unit in service has.
TEST_F(DemoHeadEndTest, TheEightSlotUnitReportsPlausibleTemperatures) {
    ReadAllUnits();
    desktop.OnModal<KopfstellenstatusDlg>(IDD_KOPFSTELLENSTATUS, [](KopfstellenstatusDlg& d) {
        EXPECT_EQ(d.PollHeadEndStatus(), 1);
        const QString text = d.TemperatureLabel(1).GetText();
        EXPECT_TRUE(text.endsWith(QString::fromUtf8(" °C"))) << text.toStdString();
        const int degrees = text.section(QLatin1Char(' '), 0, 0).toInt();
        EXPECT_GE(degrees, 35);
        EXPECT_LE(degrees, 45);
        return ui::IDOK;
    });
    KopfstellenstatusDlg dlg;
    dlg.DoModal();
}

// The switching the controller reports pairs a card with a spare of its own
// type, which then takes over the failed card's record.
TEST_F(DemoHeadEndTest, TheReportedSpareSwitchingPairsCardsOfOneType) {
    ReadAllUnits();
    const std::string text = sim::DemoReplaceStatus();
    dir.Write(QStringLiteral("NK_Import/tmp/replace_status.txt"), QByteArray::fromStdString(text));
    const std::vector<CardReplacement> lines = ReadReplaceStatusLines();
    ASSERT_EQ(lines.size(), 1u);
    auto unitOf = [](int address) {
        for (int u = 0; u < 3; ++u)
            if (g_project.BusAddress(u) == address) return u;
        return -1;
    };
    const CardReplacement& r = lines[0];
    const int failedUnit = unitOf(r.failedAddress), spareUnit = unitOf(r.spareAddress);
    ASSERT_GE(failedUnit, 0);
    ASSERT_GE(spareUnit, 0);
    const CardRecord& failed = Card(failedUnit, r.failedCard - 1);
    const CardRecord& spare = Card(spareUnit, r.spareCard - 1);
    EXPECT_NE(failed.U8(CardRecord::kCardType), 0);
    EXPECT_EQ(spare.U8(CardRecord::kCardType), failed.U8(CardRecord::kCardType));
    const std::string channel(failed.Ansi(CardRecord::kOutputChannel));
    ReadReplaceStatus();
    EXPECT_EQ(spare.Ansi(CardRecord::kOutputChannel), channel);
    EXPECT_EQ(spare.Bcd(CardRecord::kOutputFrequency).value, failed.Bcd(CardRecord::kOutputFrequency).value);
}

// The services and modules of the simulation carry invented names.
TEST_F(DemoHeadEndTest, ServicesAndModulesCarryInventedNames) {
    QStringList names;
    for (int address : {1, 2, 3})
        for (sim::SimCard& card : headEnd.Unit(uint8_t(address))->cards) {
            if (card.type == 0 || sim::IsXmlCard(card.type)) continue;
            sim::StreamCard::CardState& s = cards.Family(card.type).State(card);
            for (const auto& [input, in] : s.inputs)
                for (const auto& service : in.services) names << QString::fromStdString(service.name);
            for (const auto& service : s.live.services) names << QString::fromStdString(service.name);
        }
    for (int slot : {5, 6})
        for (const auto& [open, content] : cards.xml->State(2, slot).sections) names << QString::fromStdString(content);
    const QString all = names.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("Nordlicht")));
    for (const char* real : {"Das Erste", "ZDF", "arte", "Sky", "Radio Bremen", "AlphaCrypt"})
        EXPECT_FALSE(all.contains(QLatin1String(real))) << real;
}

}  // namespace
}  // namespace test
