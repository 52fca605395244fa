// The demo head end of headend-sim as a user meets it: a new project with its
// three units, each read by its planning window, then the card editors, the
// status poll and the controller's files. What the cards report agrees with
// itself and with what the controller says about them.
#include "DemoProjectSupport.h"
#include "MainFrameFixture.h"
#include "RecordingPainter.h"

#include "bus/ReplaceStatus.h"
#include "bus/XmlSection.h"
#include "bus/XmlTransfer.h"
#include "cards/common/CardStatus.h"
#include "cards/common/Logbook.h"
#include "cards/common/SignalQualityDlg.h"
#include "cards/receivers/DvbPalOptions.h"
#include "cards/routers/OnlineRoutingPages.h"
#include "cards/routers/RouterEditor.h"
#include "cards/tsproc/Karte_Quad_TC_Output.h"
#include "cards/tsproc/MtpRates.h"
#include "cards/tsproc/Karte_Quad_TC_Sheet.h"
#include "cards/tsproc/TcEncodings.h"
#include "cards/tsproc/Karte_ServFilter_Sheet.h"
#include "cards/tsproc/ServFilterOnline.h"
#include "cards/tsproc/ServFilterConfigValues.h"
#include "cards/tsproc/ServFilterPageFactories.h"
#include "cards/tsproc/TcServiceReader.h"
#include "bus/CardLevels.h"
#include "bus/ConfigTable.h"
#include "bus/OnlineRecords.h"
#include "planning/TimerId.h"
#include "model/Bcd.h"
#include "model/CardTypeRules.h"
#include "model/CodeSet.h"
#include "model/StreamBlocks.h"
#include "model/typerules/Bus.h"
#include "model/typerules/Reports.h"
#include "monitoring/KopfstellenstatusDlg.h"
#include "monitoring/ModemConfigZeitPatDlg.h"
#include "monitoring/MonitoringIds.h"
#include "network/NitSections.h"
#include "planning/PlanningIds.h"
#include "planning/W_KanalProgTabDlg.h"
#include "resources/MainFrameIds.h"
#include "shell/Reports.h"
#include "shell/TreeTestSupport.h"
#include "shell/controls/CLabel.h"
#include "sim/DemoHeadEnd.h"
#include "sim/HeadEnd.h"
#include "sim/SimLinks.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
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
        for (int unit : {0, 1, 2}) ReadUnit(f, unit);
        return f;
    }
    // "Einheit auslesen" in the planning window of the unit.
    void ReadUnit(TestFrame& f, int unit) {
        f.SendCommand(kShowUnitCommands[unit]);
        Deliver();
        f.Planning().ButtonItem(IDC_READ_UNIT).Click();
        Deliver();
        Deliver();
    }
    // "Einheit programmieren" in the planning window of the unit, then the unit read back.
    void ProgramAndReadUnit(TestFrame& f, int unit) {
        f.SendCommand(kShowUnitCommands[unit]);
        Deliver();
        f.Planning().ButtonItem(IDC_PROGRAM_UNIT).Click();
        Deliver();
        ReadUnit(f, unit);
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

// "Karte auslesen" takes the picture carriers, sound carriers and audio modes
// of the XML and then the card record, which names the same carriers and the
// symbol rates of the inputs.
TEST_F(DemoHeadEndTest, TransmodulatorsReadTheChannelsAndSoundTheyPutOut) {
    TestFrame& f = ReadAllUnits();
    for (int slot : {5, 6}) {
        EXPECT_EQ(Card(1, slot).Bcd(CardRecord::kInputSymbolRate).value, 0x2750) << slot;
        EXPECT_EQ(Card(1, slot).Bcd(CardRecord::kInputSymbolRateB).value, 0x2750) << slot;
    }
    struct Case {
        int slot;
        QStringList channels, audioModes;
    } cases[] = {
        {5, {"K 39", "K 41"}, {"Stereo", "Stereo"}},
        {6, {"K 43", "K 44", "K 47", "K 48"}, {"Stereo", "Dual L (R)", "Stereo", "Stereo"}},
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
                // The A2 carriers of the B/G sound standard, which both modes use.
                double carriers[2] = {};
                const CardStreamRecord& st = CardStream(1, c.slot);
                std::memcpy(&carriers[0], st.At(TcOutput(o) + TcOutputEntry::kAudio1CarrierFrequency), sizeof(double));
                std::memcpy(&carriers[1], st.At(TcOutput(o) + TcOutputEntry::kAudio2CarrierFrequency), sizeof(double));
                EXPECT_EQ(carriers[0], 5.5) << o;
                EXPECT_EQ(carriers[1], 5.7421875) << o;
            }
            // The four-output card's A2 and B2 lie where its editor puts them:
            // on the channel after A1 and B1.
            for (int o : {0, 2}) {
                if (c.channels.size() < 4) break;
                EXPECT_EQ(p.GetItemText(IDC_TCO_FREQUENCY[o + 1]),
                          tc::PartnerFrequencyText(Card(1, c.slot), p.GetItemText(IDC_TCO_FREQUENCY[o])))
                    << o;
            }
        });
    }
}

// The twin DVB-C to PAL card reports the test lines of a card in service on
// both channels, each in a line that takes it and none twice: its options
// close with "Schließen" without a word.
TEST_F(DemoHeadEndTest, ThePalTwinsOptionsCloseAsRead) {
    ReadAllUnits();
    g_currentUnit = 1;
    g_currentSlot = 3;
    for (int channel : {0, 1}) {
        SCOPED_TRACE(channel);
        desktop.OnModal<Karte_DVBT_PAL_Optionen>(IDD_DVBT_PAL_OPTIONS, [](Karte_DVBT_PAL_Optionen& o) {
            for (int id : {IDC_OPT_CCIR17, IDC_OPT_CCIR18, IDC_OPT_SINX, IDC_OPT_CCIR331, IDC_OPT_RAMP})
                EXPECT_EQ(o.IsButtonChecked(id), 1) << id;
            EXPECT_EQ(o.GetItemText(IDC_OPT_LINE_RAMP), QStringLiteral("329"));
            o.OnOK();
            EXPECT_FALSE(o.IsModalRunning());
        });
        Karte_DVBT_PAL_Optionen o;
        o.m_channel = channel;
        o.DoModal();
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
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
        // A service of the transponder each input receives.
        QStringList services{"Nordlicht HD", "Kino Plus", "Seeblick HD", "Bergblick HD"};
        if (slot == 4) services = {"Seeblick HD", "Kino Plus"};
        auto run = [&](ServFilterSheet& e) {
            e.Sheet().SetActivePage(e.OnlineIndex());
            auto* page = dynamic_cast<ServFilterOnline*>(e.Online());
            ASSERT_NE(page, nullptr);
            page->ReadStreamInfo();
            for (int o = 0; o < int(services.size()); ++o)
                EXPECT_TRUE(TreeText(page->Tab(o).ServiceTree()).contains(services[o])) << o;
        };
        if (slot == 7)
            InEditor<Karte_Quad_SF_Sheet>(f, unit, slot, IDD_SF_SHEET, run);
        else
            InEditor<Karte_ServFilter_Sheet>(f, unit, slot, IDD_SF_SHEET, run);
    }
}

// Every transport stream of the controller's cable NIT lies on the output of
// a card that puts it out with the modulation and symbol rate the NIT names,
// and no two outputs of the head end are on air on one frequency: of the two
// cards that time partitioning switches on K 23, only the one whose time
// slot is current is on air.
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
    QStringList shared;
    for (int i = 0; i < overview.ChannelCount(); ++i) {
        const W_KanalProgTabDlg::ChannelEntry& e = overview.Channel(i);
        const QString place = QStringLiteral("%1/%2 %3").arg(e.unit + 1).arg(e.slot + 1).arg(e.label);
        if (e.label == QLatin1String("frei")) continue;
        const long key = std::lround(e.frequency * 10);
        if (byFrequency.count(key)) shared << byFrequency[key] + QStringLiteral(" and ") + place;
        byFrequency[key] = place;
    }
    // K 23 is on air once: the card whose time slot is current.
    EXPECT_EQ(shared, QStringList{});
    EXPECT_EQ(byFrequency[4872], QStringLiteral("2/4 K 23"));   // 487,2 MHz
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

// What the cards measure is what streams in service carry: video 3-6 Mbit/s,
// sound 0.1-0.4 Mbit/s, tables and data below 0.1 Mbit/s; a router input's
// PIDs add up to its transponder's rate, which its 64-QAM output (6,900 MS/s)
// takes; the twin QAM cards' TS-FIFOs hold packets, and the barker cards'
// inputs and output run at rates between nothing and their whole.
TEST_F(DemoHeadEndTest, CardsMeasureTheRatesOfStreamsInService) {
    const double kUnitBits = 752;
    const double qam64Output = 6900e3 * 6 * 188 / 204;
    for (auto [address, slot] : {std::pair{1, 3}, std::pair{2, 4}}) {
        sim::SimCard& card = headEnd.Unit(uint8_t(address))->cards[size_t(slot)];
        const sim::StreamCard::CardState& s = cards.Family(card.type).State(card);
        for (int k : {1, 2}) {
            SCOPED_TRACE(testing::Message() << address << "/" << slot + 1 << " input " << k);
            const auto& in = s.inputs.at(k);
            double total = 0;
            for (uint16_t pid : in.pids) total += in.pidRates.at(pid) * kUnitBits;
            EXPECT_NEAR(total, 32.5e6, 1e3);
            EXPECT_LT(total, qam64Output);
            for (const auto& service : in.services)
                for (size_t i = 0; i < service.streamPids.size(); ++i) {
                    const double bits = in.pidRates.at(service.streamPids[i]) * kUnitBits;
                    const int type = service.streamTypes[i];
                    if (type == 0x02 || type == 0x1B) {
                        EXPECT_GE(bits, 3e6);
                        EXPECT_LE(bits, 6e6);
                    } else {
                        EXPECT_GE(bits, 0.1e6);
                        EXPECT_LE(bits, 0.4e6);
                    }
                }
            for (uint16_t pid : {0x0000, 0x0010, 0x0011, 0x0012}) EXPECT_LT(in.pidRates.at(pid) * kUnitBits, 0.1e6);
        }
    }
    auto word = [](const sim::Bytes& b, size_t at) { return int(b.at(at) << 8 | b.at(at + 1)); };
    auto bytes24 = [](const sim::Bytes& b, size_t at) { return long(b.at(at)) << 16 | long(b.at(at + 1)) << 8 | b.at(at + 2); };
    for (int slot : {1, 2}) {
        SCOPED_TRACE(slot + 1);
        sim::SimCard& card = headEnd.Unit(2)->cards[size_t(slot)];
        const sim::StreamCard::CardState& s = cards.Family(card.type).State(card);
        const sim::Bytes& fifo = s.answers.at({0x48, -1});
        EXPECT_GT(bytes24(fifo, 6), 188);                  // packets in the FIFO now
        EXPECT_GE(bytes24(fifo, 0), bytes24(fifo, 6));     // its highest level at least that
        if (card.type != 244) continue;
        const sim::Bytes& output = s.answers.at({0x7A, 0x80});
        EXPECT_GT(bytes24(output, 2), 0);
        for (int page : {0x00, 0x80}) {
            const int share = word(s.answers.at({0x6E, page}), 2);
            EXPECT_GT(share, 0);
            EXPECT_LT(share, 1024);
        }
        const double gross = *mtp_rates::GrossRateFromModulation(s.answers.at({0x46, -1}).at(0), 27500);
        const double useful = word(s.answers.at({0x6E, 0x00}), 2) * mtp_rates::NetRate(gross) / 1024;
        const double capacity = *mtp_rates::OutputCapacity(6900, 5);
        const double load = mtp_rates::OutputLoad(uint16_t(word(output, 5)), uint16_t(word(output, 7)), useful, capacity);
        EXPECT_GT(load, useful / capacity * 100);
        EXPECT_LT(load, 100);
    }
}

// What the service filters measure, as the program shows it in the service
// tree of each input once the rates are ticked: a TV service 3-7 Mbit/s, a
// radio service 0.1-0.5 Mbit/s, and where the tree names the rates of the
// components, a video stream 3-6 Mbit/s, a sound stream 0.1-0.4 Mbit/s, a
// PMT or ECM below 0.1 Mbit/s.
TEST_F(DemoHeadEndTest, ServiceFiltersShowTheRatesOfStreamsInService) {
    TestFrame& f = ReadAllUnits();
    static const QRegularExpression serviceLine(QStringLiteral(R"(^0x[0-9A-F]{4} - (\d+\.\d+) Mbps - )"));
    static const QRegularExpression componentLine(QStringLiteral(R"(^\(0x[0-9A-F]{4}(?: - (\d+\.\d+) Mbps)?\) - (.*)$)"));
    auto isVideo = [](const QString& kind) { return kind.startsWith(QLatin1String("Video")) || kind.startsWith(QLatin1String("ITU-T Rec. H.264")); };
    auto isSound = [](const QString& kind) { return kind.startsWith(QLatin1String("Audio")) || kind.startsWith(QLatin1String("DVB AC-3")); };
    for (auto [unit, slot, inputs] : {std::tuple{0, 4, 2}, std::tuple{1, 7, 4}}) {
        SCOPED_TRACE(testing::Message() << unit + 1 << "/" << slot + 1);
        auto run = [&, inputs = inputs](ServFilterSheet& e) {
            e.Sheet().SetActivePage(e.OnlineIndex());
            auto* page = dynamic_cast<ServFilterOnline*>(e.Online());
            ASSERT_NE(page, nullptr);
            page->ReadStreamInfo();
            ServFilterOnlineTab& first = page->Tab(0);
            first.CheckButton(first.RateBoxId(), true);
            first.SendNotify(first.RateBoxId(), ui::Notify::Clicked);
            int tv = 0, radio = 0;
            for (int o = 0; o < inputs; ++o) {
                SCOPED_TRACE(o);
                // The tab shown as a user shows it, its rates read.
                page->Inner().SetActivePage(o);
                page->OnTimer(TiCardRefresh);
                page->OnTimer(TiPeriodicRead);
                ASSERT_TRUE(page->Engine().ratesValid);
                // A service line and the lines of its components.
                const QStringList lines = TreeText(page->Tab(o).ServiceTree()).split(QLatin1Char('\n'));
                for (int k = 0; k < int(lines.size()); ++k) {
                    const QRegularExpressionMatch service = serviceLine.match(lines[k]);
                    if (!service.hasMatch()) continue;
                    SCOPED_TRACE(lines[k].toStdString());
                    bool video = false;
                    for (int j = k + 1; j < int(lines.size()); ++j) {
                        const QRegularExpressionMatch c = componentLine.match(lines[j]);
                        if (!c.hasMatch()) break;
                        const QString kind = c.captured(2);
                        video = video || isVideo(kind);
                        if (c.captured(1).isEmpty()) continue;
                        SCOPED_TRACE(lines[j].toStdString());
                        const double mbps = c.captured(1).toDouble();
                        if (isVideo(kind)) {
                            EXPECT_GE(mbps, 3.0);
                            EXPECT_LE(mbps, 6.0);
                        } else if (isSound(kind)) {
                            EXPECT_GE(mbps, 0.1);
                            EXPECT_LE(mbps, 0.4);
                        } else if (kind.startsWith(QLatin1String("PMT")) || kind.startsWith(QLatin1String("ECM"))) {
                            EXPECT_LT(mbps, 0.1);
                        }
                    }
                    const double mbps = service.captured(1).toDouble();
                    EXPECT_GE(mbps, video ? 3.0 : 0.1);
                    EXPECT_LE(mbps, video ? 7.0 : 0.5);
                    ++(video ? tv : radio);
                }
            }
            EXPECT_GE(tv, inputs);
            EXPECT_GE(radio, 1);
        };
        if (slot == 7)
            InEditor<Karte_Quad_SF_Sheet>(f, unit, slot, IDD_SF_SHEET, run);
        else
            InEditor<Karte_ServFilter_Sheet>(f, unit, slot, IDD_SF_SHEET, run);
    }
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


// --- The whole plant as the program reads it -------------------------------------------------

// Card types whose inputs the program takes from the card's tables or XML
// documents (input words, tuning, the streams they lock on).
constexpr CodeSet kInputsFromTables{{149, 156}, {192, 196}, {198, 206}, {248, 252}};
// Card types that report the transport streams their inputs lock on.
constexpr CodeSet kReportsInputStreams{98, 112, 114, 115, 117, 118, {120, 123}, {144, 156}, {192, 196},
                                       {198, 206}, 208, 242, {244, 252}};
// The transmodulators to PAL, whose outputs decode a service of an input.
constexpr CodeSet kXmlCards{{198, 206}};
// The twin QAM cards whose channel B is the barker input of channel A's output.
constexpr CodeSet kBarkerInput{117, 118, 244, 247};

enum class Tuner { Satellite, Cable, Terrestrial, Asi };

struct ReadInput {
    int unit, slot, input;
    Tuner tuner;
    int frequency;   // SAT IF in MHz; cable and terrestrial in 0.1 MHz
    int symbolRate;
    uint16_t tsId, onId;
    bool digital, reportsStream;
    std::string Place() const {
        return std::to_string(unit + 1) + "/" + std::to_string(slot + 1) + " input " + char('A' + input);
    }
};

Tuner TunerOf(int t, uint8_t tunerByte) {
    if (kInputsFromTables.Has(t)) {
        if ((tunerByte & 0x0F) == 4) return Tuner::Asi;
        if ((tunerByte & 0x0F) == 5 || cardtypes::bus::kCableOrTerrestrialInputs.Has(t) ||
            cardtypes::bus::kDvbCtInputs.Has(t))
            return (tunerByte >> 4) == 0 ? Tuner::Cable : Tuner::Terrestrial;
        return Tuner::Satellite;
    }
    if (cardtypes::reports::kDesignatedDvbC.Has(t)) return Tuner::Cable;
    if (cardtypes::reports::kDesignatedDvbT.Has(t)) return Tuner::Terrestrial;
    if (cardtypes::reports::kDesignatedAsi.Has(t)) return Tuner::Asi;
    return Tuner::Satellite;
}

// The inputs of a card that are in use, as the program holds them after the read.
std::vector<ReadInput> ActiveInputs(int unit, int slot) {
    const CardRecord& c = Card(unit, slot);
    const CardStreamRecord& st = CardStream(unit, slot);
    const int t = c.U8(CardRecord::kCardType);
    std::vector<ReadInput> out;
    if (t == 0) return out;
    const bool digital = !IsAnalogueFamily(t);
    auto fromRecord = [&](int k) {
        const bool b = k == 1;
        return ReadInput{unit, slot, k, TunerOf(t, st.U8(b ? CardStreamRecord::kTunerB : CardStreamRecord::kTunerA)),
                         BcdWordToInt(c.Bcd(b ? CardRecord::kInputFrequencyB : CardRecord::kInputFrequency)),
                         BcdWordToInt(c.Bcd(b ? CardRecord::kInputSymbolRateB : CardRecord::kInputSymbolRate)),
                         c.U16(b ? CardRecord::kTsIdB : CardRecord::kTsId), c.U16(b ? CardRecord::kOnIdB : CardRecord::kOnId),
                         digital, kReportsInputStreams.Has(t)};
    };
    if (kInputsFromTables.Has(t)) {
        const bool satellite34 = cardtypes::bus::kSatInputs34.Has(t) || cardtypes::bus::kFourOutputQam.Has(t) ||
                                 cardtypes::bus::kInputConnectInfo.Has(t);
        for (int k = 0; k < 4; ++k) {
            if (!(st.U16(CardStreamRecord::InputOptionWord(k)) & 1)) continue;
            if (k < 2) {
                out.push_back(fromRecord(k));
                continue;
            }
            const size_t tuning = CardStreamRecord::ExtraInputTuning(k), block = CardStreamRecord::ChannelBlock(k);
            out.push_back({unit, slot, k, satellite34 ? Tuner::Satellite : Tuner::Asi, BcdWordToInt(st.Bcd(tuning)),
                           BcdWordToInt(st.Bcd(tuning + 2)), st.U16(block + CardStreamRecord::kInputTsId),
                           st.U16(block + CardStreamRecord::kInputOnId), true, true});
        }
        return out;
    }
    if (!(c.U8(CardRecord::kFlags) & 0x10)) out.push_back(fromRecord(0));
    if (IsTwinFamily(t) && (!(c.U8(CardRecord::kFlagsB) & 0x10) || kBarkerInput.Has(t))) out.push_back(fromRecord(1));
    return out;
}

// A card switched off because the channel it shares by time partitioning
// belongs to another card in the time slot now current.
bool OffAirInItsTimeSlot(int unit, int slot) {
    const CardRecord& c = Card(unit, slot);
    if (!(c.U8(CardRecord::kFlags) & 0x10)) return false;
    for (int u : {0, 1, 2})
        for (int k = 0; k < kSlotsPerUnit; ++k) {
            const CardRecord& other = Card(u, k);
            if ((u != unit || k != slot) && other.U8(CardRecord::kCardType) != 0 && !(other.U8(CardRecord::kFlags) & 0x10) &&
                other.Ansi(CardRecord::kOutputChannel) == c.Ansi(CardRecord::kOutputChannel))
                return true;
        }
    return false;
}

// A digital output switched on, as the program holds it after the read.
struct ReadOutput {
    int unit, slot, output;
    int frequency;   // 0.1 MHz
    int symbolRate, modulation;
    std::optional<std::pair<uint16_t, uint16_t>> ids;   // the TS-ID and ON-ID it carries, where the program knows them
    std::string Place() const {
        return std::to_string(unit + 1) + "/" + std::to_string(slot + 1) + " output " + char('A' + output);
    }
};

std::vector<ReadOutput> DigitalOutputs(int unit, int slot) {
    const CardRecord& c = Card(unit, slot);
    const CardStreamRecord& st = CardStream(unit, slot);
    const int t = c.U8(CardRecord::kCardType);
    std::vector<ReadOutput> out;
    if (!cardtypes::reports::kDigitalChannels.Has(t)) return out;
    auto ids = [&](int o) -> std::optional<std::pair<uint16_t, uint16_t>> {
        const size_t id = CardStreamRecord::StreamId(4 + o);
        if (st.U32(id + CardStreamRecord::kIdFlag) != 0)
            return std::pair{st.U16(id + CardStreamRecord::kIdTsId), st.U16(id + CardStreamRecord::kIdOnId)};
        // A card without identities of its own passes its input's stream.
        if (o < 2 && kReportsInputStreams.Has(t)) {
            const bool b = o == 1 && !kBarkerInput.Has(t);
            return std::pair{c.U16(b ? CardRecord::kTsIdB : CardRecord::kTsId), c.U16(b ? CardRecord::kOnIdB : CardRecord::kOnId)};
        }
        return std::nullopt;
    };
    for (int o = 0; o < (IsTwinFamily(t) ? 2 : 1); ++o) {
        const bool b = o == 1;
        if (c.U8(b ? CardRecord::kFlagsB : CardRecord::kFlags) & 0x10) continue;
        out.push_back({unit, slot, o, BcdWordToInt(c.Bcd(b ? CardRecord::kOutputFrequencyB : CardRecord::kOutputFrequency)),
                       BcdWordToInt(c.Bcd(b ? CardRecord::kOutputSymbolRateB : CardRecord::kOutputSymbolRate)),
                       c.U8(b ? CardRecord::kOutputModulationB : CardRecord::kOutputModulation) >> 4, ids(o)});
    }
    if (cardtypes::reports::kDigitalOutputsCD.Has(t))
        for (int o = 2; o < 4; ++o) {
            if (!(st.U16(CardStreamRecord::OutputFlags(o)) & 1)) continue;
            const size_t tuning = CardStreamRecord::OutputTuning(o);
            out.push_back({unit, slot, o, BcdWordToInt(st.Bcd(tuning)), BcdWordToInt(st.Bcd(tuning + 2)),
                           st.U8(tuning + 4) >> 4, ids(o)});
        }
    return out;
}

// Card 1 of unit 3, which has failed; its spare took over (sim::DemoReplaceStatus).
bool IsFailedCard(int unit, int slot) { return unit == 2 && slot == 0; }

int RowValue(const uint8_t (&bcd)[2]) { return BcdWordToInt(BcdWord::FromPairs(bcd[0], bcd[1])); }

// The transport streams of the cable NIT the controller generated.
std::vector<NitTransportRow> ControllerNitRows(sim::HeadEnd& headEnd) {
    NitSections nit;
    nit.count = 1;
    const sim::Bytes& section = headEnd.Controller()->nitSections.at(0);
    std::copy(section.begin(), section.end(), nit.data[0].begin());
    return ParseTransportStreams(nit);
}

// Reads every unit through the planning window, then checks each card as a
// working card of its kind: every input in use lies in its tuner's band,
// with a symbol rate where it is a digital satellite input and, where the
// card reports it, the stream of its own transponder; what a card puts out
// comes from an input in use; every digital output has a channel of its own
// and its entry in the controller's cable NIT; programming each unit as read
// goes through without a refusal, and read again every card and every unit
// reports itself working.
TEST_F(DemoHeadEndTest, EveryCardReadsAsAWorkingCardOfItsKind) {
    TestFrame& f = ReadAllUnits();
    std::map<std::tuple<int, Tuner, int>, std::pair<uint16_t, uint16_t>> streamOf;   // (unit, tuner, frequency)
    std::map<std::tuple<int, uint16_t, uint16_t>, std::pair<Tuner, int>> transponderOf;
    int inputs = 0;
    for (int unit : {0, 1, 2})
        for (int slot = 0; slot < kSlotsPerUnit; ++slot) {
            const std::vector<ReadInput> active = ActiveInputs(unit, slot);
            const int t = Card(unit, slot).U8(CardRecord::kCardType);
            EXPECT_TRUE(t == 0 || !active.empty() || IsFailedCard(unit, slot) || OffAirInItsTimeSlot(unit, slot))
                << unit + 1 << "/" << slot + 1 << " has no input in use";
            for (const ReadInput& in : active) {
                SCOPED_TRACE(in.Place());
                ++inputs;
                switch (in.tuner) {
                case Tuner::Satellite:
                    EXPECT_GE(in.frequency, 950);
                    EXPECT_LE(in.frequency, 2150);
                    EXPECT_TRUE(!in.digital || in.symbolRate > 0) << "no symbol rate";
                    break;
                case Tuner::Cable: case Tuner::Terrestrial:
                    EXPECT_GE(in.frequency, 470);
                    EXPECT_LE(in.frequency, 8700);
                    // The multi-standard tuners of the table cards find the rate themselves.
                    EXPECT_TRUE(in.tuner != Tuner::Cable || kInputsFromTables.Has(t) || in.symbolRate > 0) << "no symbol rate";
                    break;
                case Tuner::Asi: break;
                }
                if (!in.reportsStream || in.tuner == Tuner::Asi) continue;
                EXPECT_NE(in.tsId, 0);
                EXPECT_NE(in.onId, 0);
                // One transponder, one stream: the same frequency gives the
                // same stream in one unit, and two frequencies two streams.
                const auto key = std::tuple{unit, in.tuner, in.frequency};
                const auto ids = std::pair{in.tsId, in.onId};
                EXPECT_EQ(streamOf.emplace(key, ids).first->second, ids);
                const auto transponder = std::pair{in.tuner, in.frequency};
                EXPECT_EQ(transponderOf.emplace(std::tuple{unit, in.tsId, in.onId}, transponder).first->second, transponder);
            }
            // What the card passes on comes from an input in use.
            auto inUse = [&](int input) {
                return std::any_of(active.begin(), active.end(), [&](const ReadInput& in) { return in.input == input; });
            };
            const CardStreamRecord& st = CardStream(unit, slot);
            if (kInputsFromTables.Has(t) && !kXmlCards.Has(t))
                for (int o = 0; o < 4; ++o)
                    for (int i = 0; i < 4; ++i) {
                        const ServiceFilterBlock& filter = ServiceFilterOf(st, o, i);
                        const bool passes =
                            (filter.U8(ServiceFilterBlock::kFlags) & ServiceFilterBlock::kDropFilter) || filter.Count() > 0;
                        EXPECT_TRUE(!passes || inUse(i))
                            << unit + 1 << "/" << slot + 1 << ": output " << o + 1 << " takes input " << i + 1;
                    }
            if (kXmlCards.Has(t))
                for (int o = 0; o < 4; ++o) {
                    if (!(st.U16(CardStreamRecord::OutputFlags(o)) & 1)) continue;
                    const size_t settings = CardStreamRecord::kTcOutputSettings + TcOutputSettingsEntry::kSize * size_t(o);
                    const int source = int((st.U32(settings + TcOutputSettingsEntry::kDecoderFlags) >> 16) & 7);
                    EXPECT_TRUE(source >= 1 && inUse(source - 1))
                        << unit + 1 << "/" << slot + 1 << ": output " << o + 1 << " decodes input " << source;
                }
        }
    EXPECT_GE(inputs, 30);
    // A DVB-to-PAL card reports the option block 2 (bit 6 of channel A's
    // first block-1 byte) with its settings.
    const CardRecord& palTwin = Card(1, 3);
    EXPECT_TRUE(palTwin.U8(CardRecord::kCardBlock1) & 0x40);
    EXPECT_NE(palTwin.U8(CardRecord::kCardBlock2), 0);

    // Every digital output has a channel of its own and its entry in the cable NIT.
    const std::vector<NitTransportRow> rows = ControllerNitRows(headEnd);
    std::map<int, std::string> taken;
    int outputs = 0;
    for (int unit : {0, 1, 2})
        for (int slot = 0; slot < kSlotsPerUnit; ++slot)
            for (const ReadOutput& out : DigitalOutputs(unit, slot)) {
                SCOPED_TRACE(out.Place());
                ++outputs;
                EXPECT_TRUE(taken.emplace(out.frequency, out.Place()).second) << "shares with " << taken[out.frequency];
                const auto row = std::find_if(rows.begin(), rows.end(),
                                              [&](const NitTransportRow& r) { return RowValue(r.frequency) == out.frequency; });
                ASSERT_NE(row, rows.end());
                EXPECT_EQ(RowValue(row->symbolRate), out.symbolRate);
                EXPECT_EQ(row->modulation, out.modulation);
                if (out.ids) {
                    EXPECT_EQ(row->tsId, out.ids->first);
                    EXPECT_EQ(row->onId, out.ids->second);
                }
            }
    EXPECT_EQ(outputs, int(rows.size()));

    // Programming each unit as it was read goes through without a refusal
    // (an unexpected message box fails the test).
    for (int unit : {0, 1, 2}) {
        SCOPED_TRACE(unit + 1);
        f.SendCommand(kShowUnitCommands[unit]);
        Deliver();
        const size_t writes = std::count_if(headEnd.requests.begin(), headEnd.requests.end(),
                                            [](const sim::Bytes& frame) { return frame[4] == 0x03; });
        f.Planning().ButtonItem(IDC_PROGRAM_UNIT).Click();
        Deliver();
        const size_t written = std::count_if(headEnd.requests.begin(), headEnd.requests.end(),
                                             [](const sim::Bytes& frame) { return frame[4] == 0x03; });
        const size_t cardsOfUnit[] = {5, 8, 4};
        EXPECT_EQ(written - writes, cardsOfUnit[unit]);   // a card-record write per card
    }
    // The transmodulators were sent the sound carriers they put out.
    for (int slot : {5, 6}) {
        int modulators = 0;
        for (const std::string& d : cards.xml->State(2, uint8_t(slot)).documents) {
            if (d.find("<write>") == std::string::npos || d.find("<modulator ") == std::string::npos) continue;
            ++modulators;
            EXPECT_NE(d.find("<audio1_carrier_frequency>5.5000000<"), std::string::npos) << slot;
            EXPECT_NE(d.find("<audio2_carrier_frequency>5.7421875<"), std::string::npos) << slot;
        }
        EXPECT_EQ(modulators, slot == 5 ? 2 : 4);
    }

    // Read again, every card reports itself working but the failed one, and
    // so does every unit but the failed card's.
    int channels = 0;
    for (int unit : {0, 1, 2}) {
        ReadUnit(f, unit);
        for (int slot = 0; slot < kSlotsPerUnit; ++slot) {
            // A card of a type planned by its variant holds the variant digit
            // where others report their status (+39): it counts as working too.
            const int t = Card(unit, slot).U8(CardRecord::kCardType);
            if (t == 0 || IsFailedCard(unit, slot)) continue;
            g_currentUnit = unit;
            g_currentSlot = slot;
            for (int channel = 0; channel < 4; ++channel) {
                const size_t at = size_t(4 * slot + channel);
                if (g_unitStatus[unit].U32(UnitStatusRecord::kStatusValid + 4 * at) == 0) continue;
                ++channels;
                QString code, advice, text;
                DecodeCardStatus(g_unitStatus[unit].U8(UnitStatusRecord::kInputStatus + at), code, advice, text, 0, channel);
                EXPECT_EQ(text, QStringLiteral("OK")) << unit + 1 << "/" << slot + 1 << " channel " << channel + 1;
            }
        }
    }
    EXPECT_GE(channels, 17);
    desktop.OnModal<KopfstellenstatusDlg>(IDD_KOPFSTELLENSTATUS, [](KopfstellenstatusDlg& d) {
        EXPECT_EQ(d.PollHeadEndStatus(), 1);
        for (int row : {0, 1}) EXPECT_EQ(d.StatusLabel(row).GetText(), QStringLiteral("OK!")) << row + 1;
        EXPECT_EQ(d.StatusLabel(2).GetText(), QStringLiteral("Fehler!"));
        return ui::IDOK;
    });
    KopfstellenstatusDlg dlg;
    dlg.DoModal();
}

// A transport stream is one list of services, whichever card receives it:
// the service tables of the transport-stream cards and the stream
// information of the transmodulators, read as the program reads them, give
// the same services for the same TS-ID and ON-ID; the satellite
// transponders reach more than one card.
TEST_F(DemoHeadEndTest, EqualStreamsListEqualServicesOnEveryCard) {
    ReadAllUnits();
    using Services = std::vector<std::pair<uint16_t, std::string>>;
    std::map<std::pair<uint16_t, uint16_t>, std::pair<Services, std::string>> byStream;
    std::map<std::pair<uint16_t, uint16_t>, int> cardsOf;
    auto take = [&](uint16_t tsId, uint16_t onId, Services services, const std::string& place) {
        SCOPED_TRACE(place);
        if (services.empty()) return;
        std::sort(services.begin(), services.end());
        ++cardsOf[{tsId, onId}];
        const auto [it, first] = byStream.emplace(std::pair{tsId, onId}, std::pair{services, place});
        if (!first) {
            EXPECT_EQ(services, it->second.first) << "as " << it->second.second << " lists them";
        }
    };
    int tables = 0;
    for (int unit : {0, 1, 2})
        for (int slot = 0; slot < kSlotsPerUnit; ++slot) {
            const int t = Card(unit, slot).U8(CardRecord::kCardType);
            g_currentUnit = unit;
            g_currentSlot = slot;
            if (kXmlCards.Has(t)) {
                TcServiceReader reader;
                ASSERT_TRUE(reader.Read(nullptr, nullptr)) << unit + 1 << "/" << slot + 1;
                for (int i = 0; i < 4; ++i) {
                    const StreamInfoRecord& l = reader.List(i);
                    Services services;
                    for (int k = 0; k < l.serviceCount; ++k) services.push_back({l.services[k].serviceId, l.services[k].name});
                    take(l.tsId, l.onId, services, std::to_string(unit + 1) + "/" + std::to_string(slot + 1) + " XML input " + char('A' + i));
                }
                continue;
            }
            for (const ReadInput& in : ActiveInputs(unit, slot)) {
                if (!kInputsFromTables.Has(t) || in.tuner == Tuner::Asi) continue;
                ASSERT_EQ(TransferConfigTable(nullptr, unit, slot, TmRead, kTableStatus, TagInputServices, 0, in.input + 1, nullptr, 0), 0)
                    << in.Place();
                const InputServiceTable& table = g_inputServices[0][in.input];
                Services services;
                for (int k = 0; k < table.serviceCount; ++k) services.push_back({table.services[k].serviceId, table.services[k].name});
                take(table.tsId, table.onId, services, in.Place());
                ++tables;
            }
        }
    EXPECT_GE(tables, 10);
    // The four satellite transponders of unit 2 reach its service filter and
    // its transmodulators, two of them unit 1's service filter too.
    for (uint16_t tsId : {0x0403, 0x040D, 0x0404, 0x0405}) EXPECT_GE((cardsOf[{tsId, 0x0001}]), 2) << std::hex << tsId;
}

// The service filters' pass outputs build their own tables (SI/PSI
// processing on), as the program keeps a pass filter: read from the plant,
// an output's settings load as a pass filter with its services and, stored
// again, keep them; programmed and read again, the card still passes them.
TEST_F(DemoHeadEndTest, APassOutputReadFromThePlantReadsBackAsPass) {
    TestFrame& f = ReadAllUnits();
    struct Case {
        int unit, slot, type;
        std::vector<uint16_t> services[2];   // of outputs A and B
    } cases[] = {{0, 4, 250, {{0x2EE4}, {0x0301, 0x0302}}}, {1, 7, 192, {{0x6D66, 0x2EE3}, {0x6D67}}}};
    auto passes = [](const Case& c) {
        for (int o = 0; o < 2; ++o) {
            const ServiceFilterBlock& b = ServiceFilterOf(CardStream(c.unit, c.slot), o, o);
            EXPECT_FALSE(b.DropFilter()) << c.type << " output " << o + 1;
            std::vector<uint16_t> ids;
            for (int e = 0; e < b.Count(); ++e) ids.push_back(b.ServiceId(e));
            EXPECT_EQ(ids, c.services[o]) << c.type << " output " << o + 1;
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        g_currentUnit = c.unit;
        g_currentSlot = c.slot;
        const ConfigFamily& family = ConfigFamilyOf(c.type);
        for (int o = 0; o < 2; ++o) {
            const ConfigPageValues v = LoadOutputValues(family, CardStream(c.unit, c.slot), c.type, o);
            EXPECT_TRUE(v.processing) << o;
            EXPECT_EQ(v.filterMode, 1) << o;
            StoreOutputValues(family, v, CardStream(c.unit, c.slot), Card(c.unit, c.slot), c.type, o);
        }
        passes(c);
    }
    for (int unit : {0, 1}) ProgramAndReadUnit(f, unit);
    for (const Case& c : cases) passes(c);
}

// The routers put out the streams of their inputs: read from the plant,
// each of their outputs carries the TS-ID and ON-ID the controller's cable
// NIT names for its channel.
TEST_F(DemoHeadEndTest, RouterOutputsReadTheIdentityOfTheirStreams) {
    ReadAllUnits();
    const std::vector<NitTransportRow> rows = ControllerNitRows(headEnd);
    for (auto [unit, slot] : {std::pair{0, 3}, std::pair{1, 4}})
        for (int o : {0, 1}) {
            SCOPED_TRACE(testing::Message() << unit + 1 << "/" << slot + 1 << " output " << char('A' + o));
            const int frequency = BcdWordToInt(Card(unit, slot).Bcd(o == 0 ? CardRecord::kOutputFrequency : CardRecord::kOutputFrequencyB));
            const auto row = std::find_if(rows.begin(), rows.end(),
                                          [&](const NitTransportRow& r) { return RowValue(r.frequency) == frequency; });
            ASSERT_NE(row, rows.end());
            const CardStreamRecord& st = CardStream(unit, slot);
            const size_t id = CardStreamRecord::StreamId(4 + o);
            EXPECT_EQ(st.U16(id + CardStreamRecord::kIdTsId), row->tsId);
            EXPECT_EQ(st.U16(id + CardStreamRecord::kIdOnId), row->onId);
        }
}

// A service filter programmed to a SAT IF that no transponder of the plant
// has finds no signal: read again, its channel A reports it, and so does
// the head-end status of its unit, while the other units stay in order.
TEST_F(DemoHeadEndTest, AServiceFilterTunedToNoTransponderReportsNoSignal) {
    TestFrame& f = ReadAllUnits();
    Card(0, 4).SetBcd(CardRecord::kInputFrequency, IntToBcdWord(1500));
    f.SendCommand(kShowUnitCommands[0]);
    Deliver();
    f.Planning().ButtonItem(IDC_PROGRAM_UNIT).Click();
    Deliver();
    ReadUnit(f, 0);
    ASSERT_EQ(BcdWordToInt(Card(0, 4).Bcd(CardRecord::kInputFrequency)), 1500);
    g_currentUnit = 0;
    g_currentSlot = 4;
    QString code, advice, text;
    DecodeCardStatus(g_unitStatus[0].U8(UnitStatusRecord::kInputStatus + 4 * 4), code, advice, text, 0, 0);
    EXPECT_EQ(text.toStdString(), "Kein Eingangssignal!");
    desktop.OnModal<KopfstellenstatusDlg>(IDD_KOPFSTELLENSTATUS, [](KopfstellenstatusDlg& d) {
        EXPECT_EQ(d.PollHeadEndStatus(), 1);
        EXPECT_EQ(d.StatusLabel(0).GetText().toStdString(), "Fehler!");
        EXPECT_EQ(d.StatusLabel(1).GetText().toStdString(), "OK!");
        return ui::IDOK;
    });
    KopfstellenstatusDlg dlg;
    dlg.DoModal();
}

// The stream cards measure what their inputs are tuned to: the cable
// filter's DVB-C inputs the 64-QAM feed, the service filters' satellite
// inputs the DVB-S and DVB-S2 transponders. Tuned to another transponder and
// programmed, an input lists that transponder's services; tuned to none, it
// measures no signal and lists none.
TEST_F(DemoHeadEndTest, StreamCardsMeasureAndListWhatTheirInputsAreTunedTo) {
    TestFrame& f = ReadAllUnits();
    const auto single = [&](int unit, int slot, int input, std::function<void(BitfehlermessungDlg&)> fn) {
        g_currentUnit = unit;
        g_currentSlot = slot;
        desktop.OnModal<BitfehlermessungDlg>(IDD_BITFEHLERMESSUNG, [&](BitfehlermessungDlg& d) {
            d.OnTimer(TiSignalQuality);
            fn(d);
            return ui::IDOK;
        });
        OpenSignalQuality(nullptr, input, false);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    };
    const auto dvbS2 = [](const QString& title) {
        return [title](BitfehlermessungDlg& d) {
            EXPECT_EQ(d.GetWindowText(), title);
            EXPECT_EQ(d.GetItemText(IDC_SQ_CN), "11.2 dB");
            EXPECT_EQ(d.GetItemText(IDC_SQ_RESERVE), "7.2 dB");
            EXPECT_EQ(d.GetItemText(IDC_SQ_MODCOD), "QPSK 3/4");
            EXPECT_EQ(d.GetItemText(IDC_SQ_PILOT), "Present");
        };
    };
    const auto dvbS = [](const QString& title) {
        return [title](BitfehlermessungDlg& d) {
            EXPECT_EQ(d.GetWindowText(), title);
            EXPECT_EQ(d.GetItemText(IDC_SQ_CN), "11.2 dB");
            EXPECT_EQ(d.GetItemText(IDC_SQ_RESERVE), "4.3 dB");   // against QPSK 3/4's 6.9 dB
            EXPECT_EQ(d.GetItemText(IDC_SQ_ERROR), "< 1.0E-010");
        };
    };
    single(0, 4, 1, dvbS(QStringLiteral("Tuner B (DVB-S)")));
    single(1, 7, 3, dvbS2(QStringLiteral("Kanal B2 (DVB-S2)")));
    for (int input : {0, 1}) {
        SCOPED_TRACE(input);
        g_currentUnit = 0;
        g_currentSlot = 2;
        desktop.OnModal<Bitfehler_Multi_Dlg>(IDD_BITFEHLER_MULTI, [](Bitfehler_Multi_Dlg& d) {
            d.OnTimer(TiSignalQuality);
            EXPECT_EQ(d.GetItemText(IDC_SQM_LEVEL), "64 dBµV");
            EXPECT_EQ(d.GetItemText(IDC_SQ_CN), "36.4 dB");
            EXPECT_EQ(d.GetItemText(IDC_SQM_ERROR), "< 1.0E-008");
            EXPECT_EQ(d.GetItemText(IDC_SQM_PER), "0");
            EXPECT_EQ(d.GetItemText(IDC_SQM_SYMBOL), "6,900 MS/s");
            EXPECT_EQ(d.GetItemText(IDC_SQM_MOD), "64 QAM");
            return ui::IDOK;
        });
        OpenSignalQuality(nullptr, input, true);
    }

    // Input A of the service filter of unit 1, from 1101 to 1236 MHz and then
    // to a SAT IF without a transponder.
    const auto retune = [&](int satIf) {
        Card(0, 4).SetBcd(CardRecord::kInputFrequency, IntToBcdWord(satIf));
        f.SendCommand(kShowUnitCommands[0]);
        Deliver();
        f.Planning().ButtonItem(IDC_PROGRAM_UNIT).Click();
        Deliver();
        ReadUnit(f, 0);
        ASSERT_EQ(BcdWordToInt(Card(0, 4).Bcd(CardRecord::kInputFrequency)), satIf);
        ASSERT_EQ(TransferConfigTable(nullptr, 0, 4, TmRead, kTableStatus, TagInputServices, 0, 1, nullptr, 0), 0);
    };
    const auto services = [] {
        const InputServiceTable& t = g_inputServices[0][0];
        std::vector<uint16_t> ids;
        for (int k = 0; k < t.serviceCount; ++k) ids.push_back(t.services[k].serviceId);
        return ids;
    };
    retune(1236);
    EXPECT_EQ(g_inputServices[0][0].tsId, 0x0403);
    EXPECT_EQ(services(), (std::vector<uint16_t>{0x6D66, 0x2EE3}));
    single(0, 4, 0, dvbS(QStringLiteral("Tuner A (DVB-S)")));
    retune(1500);
    EXPECT_EQ(services(), std::vector<uint16_t>{});
    single(0, 4, 0, [](BitfehlermessungDlg& d) {
        EXPECT_EQ(d.GetWindowText(), "Tuner A");
        EXPECT_EQ(d.GetItemText(IDC_SQ_CN), "Kein Signal!");
    });
    single(0, 4, 1, dvbS(QStringLiteral("Tuner B (DVB-S)")));   // input B stays on its transponder
}

// Every card that receives a carrier of the plant shows what the carrier
// measures, in its own scale and reading: the DVB-S to PAL card and the QAM
// twins their raw readings, the twin DVB-C to PAL card its C/N in tenths on
// both channels, the MTP card a DVB-S2 and a DVB-S transponder, and the
// transmodulators their XML section; all of them the 11,2 dB the service
// filters measure on the satellite transponders and the 36,4 dB of the cable
// feed, none an empty window or the "> 20.0 dB" of words left at zero.
TEST_F(DemoHeadEndTest, EveryCardShowsTheMeasurementOfItsCarrier) {
    ReadAllUnits();
    struct Case {
        int unit, slot, input;
        const char *title, *cn, *errorRate, *reserve, *modcod;
    };
    const Case cases[] = {
        {0, 1, 0, "Signalqualität (Tuner A)", "11.2 dB", "1.0E-010", "", ""},              // 104, own curve
        {1, 0, 0, "Signalqualität (Tuner A)", "11.2 dB", "< 1.0E-010", "", ""},            // 112, raw reading
        {1, 0, 1, "Signalqualität (Tuner B)", "11.2 dB", "< 1.0E-010", "", ""},
        {1, 1, 0, "Signalqualität (Tuner A)", "11.2 dB", "< 1.0E-010", "", ""},            // 117
        {1, 2, 0, "Signalqualität (DVB-S2)", "11.2 dB", "", "  7.2 dB", "QPSK 3/4"},        // 244 on DVB-S2
        {1, 2, 1, "Signalqualität (DVB-S)", "11.2 dB", "< 1.0E-010", "", ""},              // 244 on DVB-S
        {1, 3, 0, "Signalqualität (Tuner A)", "  36.4 dB", "< 1.0E-008", "", ""},          // 213, channel A
        {1, 3, 1, "Signalqualität (Tuner B)", "  36.4 dB", "< 1.0E-008", "", ""},          // 213, function 198
        {1, 5, 0, "Tuner A (DVB-S)", "11.2 dB", "< 1.0E-010", "4.3 dB", ""},               // 203, XML
        {1, 5, 1, "Tuner B (DVB-S)", "11.2 dB", "< 1.0E-010", "4.3 dB", ""},
        {1, 6, 3, "Tuner D (DVB-S2)", "11.2 dB", "", "7.2 dB", "QPSK 3/4"},                // 200, XML
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.unit << "/" << c.slot << "/" << c.input);
        g_currentUnit = c.unit;
        g_currentSlot = c.slot;
        desktop.OnModal<BitfehlermessungDlg>(IDD_BITFEHLERMESSUNG, [&](BitfehlermessungDlg& d) {
            d.OnTimer(TiSignalQuality);
            EXPECT_EQ(d.GetWindowText(), QString::fromUtf8(c.title));
            EXPECT_EQ(d.GetItemText(IDC_SQ_CN), c.cn);
            if (*c.errorRate) {
                EXPECT_EQ(d.GetItemText(IDC_SQ_ERROR), c.errorRate);
            }
            if (*c.reserve) {
                EXPECT_EQ(d.GetItemText(IDC_SQ_RESERVE), c.reserve);
            }
            if (*c.modcod) {
                EXPECT_EQ(d.GetItemText(IDC_SQ_MODCOD), c.modcod);
            }
            return ui::IDOK;
        });
        OpenSignalQuality(nullptr, c.input, false);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    }
}

// A DVB-S tuner does not lock on a DVB-S2 carrier: the DVB-S to PAL card
// tuned to the DVB-S2 transponder of the plant reports no signal in its
// window.
TEST_F(DemoHeadEndTest, ADvbSTunerFindsNoSignalOnADvbS2Carrier) {
    TestFrame& f = ReadAllUnits();
    Card(0, 1).SetBcd(CardRecord::kInputFrequency, IntToBcdWord(1019));
    f.SendCommand(kShowUnitCommands[0]);
    Deliver();
    f.Planning().ButtonItem(IDC_PROGRAM_UNIT).Click();
    Deliver();
    ReadUnit(f, 0);
    ASSERT_EQ(BcdWordToInt(Card(0, 1).Bcd(CardRecord::kInputFrequency)), 1019);
    g_currentUnit = 0;
    g_currentSlot = 1;
    desktop.OnModal<BitfehlermessungDlg>(IDD_BITFEHLERMESSUNG, [](BitfehlermessungDlg& d) {
        d.OnTimer(TiSignalQuality);
        EXPECT_EQ(d.GetItemText(IDC_SQ_CN), "Kein Signal!");
        return ui::IDOK;
    });
    OpenSignalQuality(nullptr, 0, false);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// A satellite tuner finds only the standard its search mode searches: every
// card that keeps a search mode, set to the standard its transponder does
// not carry and programmed, reports no signal; set to "auto", it measures its
// transponder again. The MTP card keeps the mode in its card record, the
// service filters in their input words, the transmodulator in its XML.
TEST_F(DemoHeadEndTest, ATunerFindsOnlyTheStandardItsSearchModeSearches) {
    TestFrame& f = ReadAllUnits();
    enum Mode { Auto, DvbS, DvbS2 };
    struct Case {
        int unit, slot, input;
        bool dvbS2;   // the transponder's standard
    };
    const Case cases[] = {
        {1, 2, 0, true},    // 244, channel A on 1019 MHz
        {1, 2, 1, false},   // 244, channel B on 1101 MHz
        {0, 4, 0, false},   // 250, input A on 1101 MHz
        {1, 7, 3, true},    // 192, B2 on 1019 MHz
        {1, 6, 3, true},    // 200, input D on 1019 MHz
    };
    const auto set = [](const Case& c, Mode mode) {
        if (c.slot == 2) {
            static constexpr uint8_t kBytes[] = {0x80, 0x00, 0xFF};
            Card(c.unit, c.slot).SetU8(c.input == 0 ? CardRecord::kInputMode : CardRecord::kInputModeB, kBytes[mode]);
        } else {
            CardStreamRecord& st = CardStream(c.unit, c.slot);
            const size_t word = CardStreamRecord::InputOptionWord(c.input);
            st.SetU16(word, static_cast<uint16_t>((st.U16(word) & ~0x000C) | mode << 2));
        }
    };
    const auto stored = [](const Case& c) {
        if (c.slot == 2) {
            const uint8_t b = Card(c.unit, c.slot).U8(c.input == 0 ? CardRecord::kInputMode : CardRecord::kInputModeB);
            return b == 0x00 ? DvbS : b == 0xFF ? DvbS2 : Auto;
        }
        return Mode((CardStream(c.unit, c.slot).U16(CardStreamRecord::InputOptionWord(c.input)) >> 2) & 3);
    };
    const auto cn = [&](const Case& c) {
        g_currentUnit = c.unit;
        g_currentSlot = c.slot;
        QString shown;
        desktop.OnModal<BitfehlermessungDlg>(IDD_BITFEHLERMESSUNG, [&](BitfehlermessungDlg& d) {
            d.OnTimer(TiSignalQuality);
            shown = d.GetItemText(IDC_SQ_CN);
            return ui::IDOK;
        });
        OpenSignalQuality(nullptr, c.input, false);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
        return shown.toStdString();
    };
    for (bool other : {true, false}) {
        SCOPED_TRACE(other ? "the other standard" : "auto");
        const auto modeOf = [other](const Case& c) { return !other ? Auto : c.dvbS2 ? DvbS : DvbS2; };
        for (const Case& c : cases) set(c, modeOf(c));
        for (int unit : {0, 1}) ProgramAndReadUnit(f, unit);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.unit + 1 << "/" << c.slot + 1 << "/" << c.input);
            ASSERT_EQ(stored(c), modeOf(c));   // programmed and read back
            EXPECT_EQ(cn(c), other ? "Kein Signal!" : "11.2 dB");
        }
    }
}

// A tuner locks only at its carrier's symbol rate: each card set to another
// rate than its carrier's (22,00 MS/s on a 27,50 MS/s transponder, 6,875 on
// the 6,900 MS/s cable feed) and programmed reports no signal; set back, it
// measures its carrier again. The service filters and the router keep the
// rate in their satellite or cable input records, the transmodulator in its
// XML.
TEST_F(DemoHeadEndTest, ATunerLocksOnlyAtItsCarriersSymbolRate) {
    TestFrame& f = ReadAllUnits();
    struct Case {
        int unit, slot, input;
        int carrierRate, otherRate;
        const char* measured;
    };
    const Case cases[] = {
        {0, 4, 0, 2750, 2200, "11.2 dB"},   // 250, input A on 1101 MHz
        {0, 3, 1, 2750, 2200, "11.2 dB"},   // 248, input B on 1200 MHz
        {1, 5, 1, 2750, 2200, "11.2 dB"},   // 203, input B on 1194 MHz
        {0, 2, 0, 6900, 6875, "> 20.0 dB"},   // 154 with cable tuners, input A on S 26
        {0, 2, 1, 6900, 6875, "> 20.0 dB"},   // and input B on S 27
    };
    const auto rateField = [](const Case& c) { return c.input == 0 ? CardRecord::kInputSymbolRate : CardRecord::kInputSymbolRateB; };
    for (bool carriers : {false, true}) {
        SCOPED_TRACE(carriers ? "the carrier's rate" : "another rate");
        for (const Case& c : cases)
            Card(c.unit, c.slot).SetBcd(rateField(c), IntToBcdWord(carriers ? c.carrierRate : c.otherRate));
        for (int unit : {0, 1}) ProgramAndReadUnit(f, unit);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.unit + 1 << "/" << c.slot + 1 << "/" << c.input);
            const int rate = carriers ? c.carrierRate : c.otherRate;
            ASSERT_EQ(BcdWordToInt(Card(c.unit, c.slot).Bcd(rateField(c))), rate);   // programmed and read back
            g_currentUnit = c.unit;
            g_currentSlot = c.slot;
            desktop.OnModal<BitfehlermessungDlg>(IDD_BITFEHLERMESSUNG, [&](BitfehlermessungDlg& d) {
                d.OnTimer(TiSignalQuality);
                EXPECT_EQ(d.GetItemText(IDC_SQ_CN), carriers ? c.measured : "Kein Signal!");
                return ui::IDOK;
            });
            OpenSignalQuality(nullptr, c.input, false);
            EXPECT_EQ(desktop.PendingExpectations(), 0u);
        }
    }
}

// A retuned transmodulator input lists the TS-ID and services of the
// transponder it now receives, as its signal follows the new carrier; the
// other input keeps its own.
TEST_F(DemoHeadEndTest, ARetunedTransmodulatorInputListsWhatItNowReceives) {
    TestFrame& f = ReadAllUnits();
    Card(1, 5).SetBcd(CardRecord::kInputFrequencyB, IntToBcdWord(1101));
    ProgramAndReadUnit(f, 1);
    ASSERT_EQ(BcdWordToInt(Card(1, 5).Bcd(CardRecord::kInputFrequencyB)), 1101);
    g_currentUnit = 1;
    g_currentSlot = 5;
    TcServiceReader reader;
    ASSERT_TRUE(reader.Read(nullptr, nullptr));
    const auto listed = [&reader](int input) {
        const StreamInfoRecord& l = reader.List(input);
        std::vector<uint16_t> ids = {l.tsId};
        for (int k = 0; k < l.serviceCount; ++k) ids.push_back(l.services[k].serviceId);
        return ids;
    };
    EXPECT_EQ(listed(1), (std::vector<uint16_t>{0x0404, 0x2EE4}));
    EXPECT_EQ(listed(0), (std::vector<uint16_t>{0x0403, 0x6D66, 0x2EE3}));
}

// The twin QAM cards measure what their card record tunes: channel A of the
// MTP card in unit 2 measures its transponder, and programmed to a SAT IF
// without one it measures no signal and says so in its status, while
// channel B stays on its transponder. Its logbook notes the restart of the
// programming and the one asked for, each with what the inputs receive, with
// the head end's date.
TEST_F(DemoHeadEndTest, TwinQamCardsMeasureWhatTheirRecordTunes) {
    TestFrame& f = ReadAllUnits();
    const auto quality = [&](int input, const char* cn) {
        SCOPED_TRACE(input);
        g_currentUnit = 1;
        g_currentSlot = 2;
        desktop.OnModal<BitfehlermessungDlg>(IDD_BITFEHLERMESSUNG, [&](BitfehlermessungDlg& d) {
            d.OnTimer(TiSignalQuality);
            EXPECT_EQ(d.GetItemText(IDC_SQ_CN), cn);
            return ui::IDOK;
        });
        OpenSignalQuality(nullptr, input, false);
        EXPECT_EQ(desktop.PendingExpectations(), 0u);
    };
    // The status code each channel shows in the editor ("00" is OK, bit 1 no input signal).
    const auto status = [](int channel) {
        g_currentUnit = 1;
        g_currentSlot = 2;
        EXPECT_EQ(ReadCardStatus(nullptr, 1, 2, 0), 0);
        return cards::ChannelStatusCode(channel);
    };
    quality(0, "11.2 dB");
    EXPECT_EQ(status(0), 0);
    Card(1, 2).SetBcd(CardRecord::kInputFrequency, IntToBcdWord(1500));
    f.SendCommand(kShowUnitCommands[1]);
    Deliver();
    f.Planning().ButtonItem(IDC_PROGRAM_UNIT).Click();
    Deliver();
    ReadUnit(f, 1);
    ASSERT_EQ(BcdWordToInt(Card(1, 2).Bcd(CardRecord::kInputFrequency)), 1500);
    quality(0, "Kein Signal!");
    quality(1, "11.2 dB");
    EXPECT_EQ(status(0), 0x02);
    EXPECT_EQ(status(1), 0);

    g_currentUnit = 1;
    g_currentSlot = 2;
    desktop.ExpectMessageBox(QStringLiteral("Neustart ausführen?"), ui::IDYES);
    desktop.ExpectMessageBox(QStringLiteral("Die Karten wurden neu gestartet!"), QStringLiteral("Information"));
    RestartCards(nullptr);
    std::vector<LogbookEntry> entries;
    ASSERT_EQ(ReadCardLogbook(nullptr, 1, 2, entries), LogbookRead::Done);
    QStringList events;
    for (const LogbookEntry& e : entries) {
        EXPECT_EQ(LogbookDateText(e.day), QStringLiteral("14.12.2026"));
        events << LogbookEventText(244, e);
    }
    // Programming restarts the card as the restart command does: each
    // restart is noted, then each input with what it then receives.
    const QStringList restart = {"Board is restarted", "Nutzkanal ==>Tuner is unlocked", "Barker ==>Tuner is locked"};
    EXPECT_EQ(events, restart + restart) << events.join(QLatin1Char('|')).toStdString();
}

// A restart stands in the logbook of every kind of stream card with the head
// end's date, in the record format of its type: the router's table record,
// the quad service filter's and the service filter's date and time; then
// each input that has its signal.
TEST_F(DemoHeadEndTest, LogbooksNoteARestartWithTheHeadEndsDate) {
    ReadAllUnits();
    desktop.AllowMessageBox(QStringLiteral("Neustart ausführen?"), ui::IDYES);
    desktop.AllowMessageBox(QStringLiteral("neu gestartet!"), ui::IDOK);
    for (auto [unit, slot, locked] : {std::tuple{0, 3, "Tuner is locked (Input B)"}, std::tuple{1, 7, "Barker ==>Tuner is locked"},
                                      std::tuple{0, 4, "Barker ==>Tuner is locked"}}) {
        SCOPED_TRACE(testing::Message() << unit + 1 << "/" << slot + 1);
        g_currentUnit = unit;
        g_currentSlot = slot;
        RestartCards(nullptr);
        std::vector<LogbookEntry> entries;
        ASSERT_EQ(ReadCardLogbook(nullptr, unit, slot, entries), LogbookRead::Done);
        QStringList events;
        for (const LogbookEntry& e : entries) {
            EXPECT_EQ(LogbookDateText(e.day), QStringLiteral("14.12.2026"));
            events << LogbookEventText(Card(unit, slot).U8(CardRecord::kCardType), e);
        }
        ASSERT_EQ(events.size(), 3);
        EXPECT_EQ(events.front(), "Board is restarted");
        EXPECT_EQ(events.back(), locked);
    }
}

// The router's "Karte neu starten" restarts it by a table (its restart
// record), not by the bus command: that restart stands in its logbook too,
// and the router's programming, which restarts it as well. Each is noted as
// the card takes the table, not at its next command (the editor waits for
// the restart some seconds before it asks anything again).
TEST_F(DemoHeadEndTest, RestartsByTableAndByProgrammingStandInTheRoutersLogbook) {
    TestFrame& f = ReadAllUnits();
    const auto entries = [&] {
        std::vector<LogbookEntry> out;
        EXPECT_EQ(ReadCardLogbook(nullptr, 0, 3, out), LogbookRead::Done);
        return out;
    };
    const auto text = [](const std::vector<LogbookEntry>& list) {
        QStringList out;
        for (const LogbookEntry& e : list) out << LogbookEventText(248, e);
        return out.join(QLatin1Char('|')).toStdString();
    };
    // The head end's time of an entry, in seconds (the entries keep even seconds).
    const auto seconds = [](const LogbookEntry& e) {
        return (int64_t(e.day) - 40587) * 86400 + (e.time >> 11) * 3600 + ((e.time >> 5) & 63) * 60 + (e.time & 31) * 2;
    };
    const sim::SimClock& headEndClock = *cards.stream->clock;
    // The moment the router takes the last block of a table written to it
    // (the restart record, or the programming's table that ends with its address).
    int64_t tableTaken = -1;
    headEnd.Unit(1)->onRequest = [&](const sim::Request& rq) {
        if (rq.command == 0x04 && rq.data.size() > 1 && rq.data[0] == 4 && (rq.data[1] & 0x7F) == 0x03)
            tableTaken = headEndClock.Seconds();
    };
    const auto lastRestart = [](const std::vector<LogbookEntry>& list) {
        const auto r = std::find_if(list.rbegin(), list.rend(), [](const LogbookEntry& e) {
            return LogbookEventText(248, e) == QStringLiteral("Board is restarted");
        });
        return r == list.rend() ? LogbookEntry{} : *r;
    };
    const std::vector<LogbookEntry> before = entries();
    desktop.AllowMessageBox(QStringLiteral("neu gestartet!"), ui::IDOK);
    InEditor<routers::RouterSheet>(f, 0, 3, routers::IDD_ROUTER_SHEET, [](routers::RouterSheet& e) { e.RestartCard(); });
    const std::vector<LogbookEntry> after = entries();
    ASSERT_EQ(after.size(), before.size() + 3) << text(after);
    EXPECT_EQ(LogbookEventText(248, after[before.size()]), "Board is restarted");
    EXPECT_NEAR(double(seconds(after[before.size()])), double(tableTaken), 2.0);

    f.SendCommand(kShowUnitCommands[0]);
    Deliver();
    desktop.AllowMessageBox(QStringLiteral("programmiert"), ui::IDOK);
    f.Planning().ButtonItem(IDC_PROGRAM_UNIT).Click();
    Deliver();
    const std::vector<LogbookEntry> programmed = entries();
    ASSERT_GT(programmed.size(), after.size()) << text(programmed);
    EXPECT_EQ(LogbookEventText(248, programmed[after.size()]), "Board is restarted");
    EXPECT_NEAR(double(seconds(lastRestart(programmed))), double(tableTaken), 2.0) << text(programmed);
}

// The rates a service filter measures move a little from one reading to the
// next, about the rates of its streams.
TEST_F(DemoHeadEndTest, MeasuredRatesMoveFromReadToRead) {
    TestFrame& f = ReadAllUnits();
    InEditor<Karte_ServFilter_Sheet>(f, 0, 4, IDD_SF_SHEET, [](ServFilterSheet& e) {
        e.Sheet().SetActivePage(e.OnlineIndex());
        auto* page = dynamic_cast<ServFilterOnline*>(e.Online());
        ASSERT_NE(page, nullptr);
        page->ReadStreamInfo();
        ServFilterOnlineTab& tab = page->Tab(0);
        tab.CheckButton(tab.RateBoxId(), true);
        tab.SendNotify(tab.RateBoxId(), ui::Notify::Clicked);
        page->OnTimer(TiCardRefresh);
        QStringList shown;
        for (int read = 0; read < 3; ++read) {
            page->OnTimer(TiPeriodicRead);
            ASSERT_TRUE(page->Engine().ratesValid);
            shown << TreeText(tab.ServiceTree());
        }
        EXPECT_NE(shown[0], shown[1]);
        EXPECT_NE(shown[1], shown[2]);
    });
}

// Card 1 of unit 3 has failed and the controller switched its spare in card
// 4 on: card 1 reads with its output off and a hardware fault, which the
// head-end status shows as its unit's fault; card 4 puts out card 1's
// channel. With the switching that the login reports, the planning window
// of unit 3 marks card 1 as replaced by card 4 and leaves it locked.
TEST_F(DemoHeadEndTest, TheFailedCardReportsItsFaultWhileItsSpareTakesItsChannel) {
    TestFrame& f = ReadAllUnits();
    const CardRecord& failed = Card(2, 0);
    const CardRecord& spare = Card(2, 3);
    EXPECT_TRUE(failed.U8(CardRecord::kFlags) & 0x10);
    EXPECT_FALSE(spare.U8(CardRecord::kFlags) & 0x10);
    EXPECT_EQ(spare.Ansi(CardRecord::kOutputChannel), failed.Ansi(CardRecord::kOutputChannel));
    g_currentUnit = 2;
    g_currentSlot = 0;
    QString code, advice, text;
    DecodeCardStatus(g_unitStatus[2].U8(UnitStatusRecord::kInputStatus), code, advice, text, 0, 0);
    EXPECT_EQ(text.toStdString(), "Hardwarefehler!");
    desktop.OnModal<KopfstellenstatusDlg>(IDD_KOPFSTELLENSTATUS, [](KopfstellenstatusDlg& d) {
        EXPECT_EQ(d.PollHeadEndStatus(), 1);
        for (int row : {0, 1}) EXPECT_EQ(d.StatusLabel(row).GetText().toStdString(), "OK!") << row + 1;
        EXPECT_EQ(d.StatusLabel(2).GetText().toStdString(), "Fehler!");
        EXPECT_TRUE(d.Item(kRowDetailsIds[2])->IsEnabled());
        return ui::IDOK;
    });
    KopfstellenstatusDlg dlg;
    dlg.DoModal();

    dir.Write(QStringLiteral("NK_Import/tmp/replace_status.txt"), QByteArray::fromStdString(sim::DemoReplaceStatus()));
    ReadReplaceStatus();
    g_replacementsPending = 1;
    f.SendCommand(kShowUnitCommands[2]);
    Deliver();
    f.Planning().OnTimer(0);
    EXPECT_TRUE(f.Planning().Item(kReplacementIds[0])->IsVisible());
    EXPECT_EQ(f.Planning().GetItemText(kReplacementIds[0]).toStdString(), "->#4 in Adr.3");
    EXPECT_FALSE(f.Planning().Item(kDetailsIds[0])->IsEnabled());
    EXPECT_FALSE(f.Planning().Item(kReplacementIds[3])->IsVisible());
    g_replacementsPending = 0;
}

// The DVB-S to PAL card of unit 1 and channel A of the twin DVB-C to PAL
// card of unit 2 share K 23, so time partitioning offers both; the twin card
// serves as the time reference, and "Uhrzeit auslesen" shows the head end's
// clock, which starts at the simulator's start time.
TEST_F(DemoHeadEndTest, TimePartitioningSwitchesTheSharedChannelAndReadsTheHeadEndsClock) {
    ReadAllUnits();
    ModemConfigZeitPatDlg d;
    ASSERT_TRUE(d.Create());
    ui::ComboBox& switching = d.Combo(IDC_ZEITPAT_CARD_FIRST);
    QStringList entries;
    for (int i = 1; i < switching.GetCount(); ++i) entries << switching.GetLBText(i);
    ASSERT_EQ(entries.size(), 2) << entries.join(QLatin1Char('|')).toStdString();
    for (const QString& e : entries) EXPECT_TRUE(e.startsWith(QStringLiteral("K 23 - "))) << e.toStdString();
    ui::ComboBox& reference = d.Combo(IDC_ZEITPAT_REFERENCE);
    ASSERT_EQ(reference.GetCount(), 2);   // "keine" and the twin card
    reference.SelectByUser(1);
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_REFERENCE_INFO), QStringLiteral("002 - 4. Karte"));
    d.ButtonItem(IDC_ZEITPAT_READ_CLOCK).Click();
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_CLOCK), QStringLiteral("16:00"));
    EXPECT_TRUE(d.Item(IDC_ZEITPAT_DATE)->IsVisible());
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_DATE), QStringLiteral("14.12.2026"));
    // The head end's clock runs on the test's virtual clock, not the host's:
    // eight hours on, it is past midnight of the next day.
    clock.Advance(8 * 3600 * 1000 + 5 * 60 * 1000);
    d.ButtonItem(IDC_ZEITPAT_READ_CLOCK).Click();
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_CLOCK), QStringLiteral("00:05"));
    EXPECT_EQ(d.GetItemText(IDC_ZEITPAT_DATE), QStringLiteral("15.12.2026"));
    d.DestroyWindow();
}

// The transmodulators' time base is the head end's clock: it runs on with
// the program's time, into the next day, on both cards and every output.
TEST_F(DemoHeadEndTest, TransmodulatorsReportTheHeadEndsClock) {
    ReadAllUnits();
    const auto timeBase = [](int slot, int output) {
        EXPECT_EQ(TransferXmlDocument(nullptr, 1, slot, 0, XsDecoderInfo, output + 1), 0);
        const UnitStatusRecord& st = g_unitStatus[1];
        return (st.Text(UnitStatusRecord::kCurrentDate) + QLatin1Char(' ') + st.Text(UnitStatusRecord::kCurrentTime))
            .toStdString();
    };
    for (auto [slot, output] : {std::pair{5, 0}, std::pair{6, 3}}) EXPECT_EQ(timeBase(slot, output), "14.12.2026 16:00");
    clock.Advance(8 * 3600 * 1000 + 7 * 60 * 1000);
    for (auto [slot, output] : {std::pair{5, 1}, std::pair{6, 2}}) EXPECT_EQ(timeBase(slot, output), "15.12.2026 00:07");
}

// A new project plans every unit as an eight-slot unit until it is read: the
// five-slot units, which have no temperature sensors, leave the temperature
// read unanswered ("??"), while the eight-slot unit reports its sensors.
TEST_F(DemoHeadEndTest, OnlyTheUnitWithSensorsAnswersTheTemperatureRead) {
    std::strcpy(g_interfaceName, "COM1");
    TestFrame& f = Start();
    NewDemoProject(f, desktop);
    desktop.AllowMessageBox(QStringLiteral("antwortet nicht"), ui::IDNO);
    desktop.OnModal<KopfstellenstatusDlg>(IDD_KOPFSTELLENSTATUS, [](KopfstellenstatusDlg& d) {
        d.PollHeadEndStatus();
        EXPECT_EQ(d.TemperatureLabel(0).GetText(), QStringLiteral("??"));
        EXPECT_EQ(d.TemperatureLabel(1).GetText(), QString::fromUtf8("41 °C"));
        EXPECT_EQ(d.TemperatureLabel(2).GetText(), QStringLiteral("??"));
        return ui::IDOK;
    });
    KopfstellenstatusDlg dlg;
    dlg.DoModal();
}

// The printed system configuration of unit 2: the one-output twin QAM cards
// put out QAM on channel A and have channel B's output off; the
// four-channel transmodulator's outputs decode its inputs A to D.
TEST_F(DemoHeadEndTest, TheSystemConfigurationShowsTheEightSlotUnitsOutputs) {
    ReadAllUnits();
    RecordingPainter p;
    ASSERT_TRUE(PrintSystemConfiguration(p, 2));
    // Rows of the card table: two a card, from line 2 on.
    auto row = [](int line) { return -1048 - 50 * line; };
    struct Case {
        int line;
        QString modulation, hf;
    } cases[] = {
        {4, QStringLiteral("256QAM"), QStringLiteral("554,0 MHz - K 31")},   // 117, channel A
        {5, QStringLiteral("256QAM"), QStringLiteral("--- aus ---")},        // 117, barker channel
        {6, QStringLiteral("256QAM"), QStringLiteral("570,0 MHz - K 33")},   // 244, channel A
        {7, QStringLiteral("256QAM"), QStringLiteral("--- aus ---")},        // 244, barker channel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(p.TextAt(1500, row(c.line)), c.modulation);
        EXPECT_EQ(p.TextAt(1745, row(c.line)), c.hf);
    }
    QStringList sources;
    for (const DrawnText& t : p.texts)
        for (const char* source : {"[A]>", "[B]>", "[C]>", "[D]>"})
            if (t.x == 675 && t.y <= row(16) && t.y >= row(19) && t.text.contains(QLatin1String(source))) sources << QLatin1String(source);
    EXPECT_EQ(sources, (QStringList{"[A]>", "[B]>", "[C]>", "[D]>"}));
}

}  // namespace
}  // namespace test
