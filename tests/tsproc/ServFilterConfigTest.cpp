// SI/PSI configuration of the service-filter cards: the moves between the
// page values and the records, the list entries typed on a page, the filter
// mode question, and the sheet with its tabs, tick and offline check.
#include <QTabBar>
#include <QWidget>

#include "bus/CardTables.h"

#include "cards/CardsTestSupport.h"
#include "cards/common/OutputTab.h"
#include "cards/routers/IdListHelpers.h"
#include "cards/tsproc/Karte_ServFilter_Config_Sheet.h"
#include "harness/ProjectRoundTrip.h"
#include "harness/TempDir.h"
#include "harness/TypeText.h"
#include "model/ProjectFile.h"
#include "model/StreamBlocks.h"
#include "planning/TimerId.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PropertySheet.h"
#include "resources/resource_ids.h"
#include "shell/controls/TexteingabeDlg.h"
#include "cards/tsproc/Karte_ServFilter_Sheet.h"
#include "cards/tsproc/TsProcEditors.h"
#include "planning/CardEditorDispatch.h"
#include "planning/PlanningGlobals.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "ServFilterTestSupport.h"
#include "sim/StreamCard.h"

namespace {

using namespace servfilter;
using S = CardStreamRecord;

// The two card families under test. They differ in their limits, in which groups a page shows, and
// in where a stored filter's stream ids come from, so most tests name the family they use.
const ConfigFamily& kQuad = QuadConfigFamily();
const ConfigFamily& kSf = ServFilterConfigFamily();

// The service ids of block [o][o] of the current card, in order.
std::vector<uint16_t> Services(int o) {
    // Block [o][o] is the filter of output o for its own input o, the only input the configuration
    // page edits for that output.
    std::vector<uint16_t> ids;
    const ServiceFilterBlock& sf = ServiceFilterOf(CardStream(0, 0), o, o);
    for (int e = 0; e < sf.Count(); ++e) ids.push_back(sf.ServiceId(e));
    return ids;
}
// An empty list on a page shows the placeholder "keine", so the tests compare with that text and
// not with an empty list.
QStringList ListTexts(ui::ComboBox& c) {
    QStringList l;
    for (int k = 0; k < c.GetCount(); ++k) l << c.GetLBText(k);
    return l;
}

class ServFilterConfigTest : public cardstest::CardsTest {
protected:
    // The remembered output tab and the hexadecimal id display are globals. They are set back here
    // and in the destructor, or one test would change where the next one's sheet opens.
    ServFilterConfigTest() { g_outputTab = 0; }
    ~ServFilterConfigTest() override {
        g_showIdsHex = 0;
        g_outputTab = 0;
    }
    static S& Stream() { return CardStream(0, 0); }
    // The SI flags word of output o. Bit 3 (0x08) is the CAT switch; 0x33 is processing with a
    // service filter, 0x11 processing on cards with a fixed filter, and 0 processing off.
    static uint16_t Flags(int o) { return SiConfigOf(Stream(), o).Get(SiConfigRecord::kFlags); }
    // Bit 0 of this byte makes the block a drop filter, bit 1 lets unreferenced PIDs pass. A value
    // of 0 is therefore a pass filter that drops them.
    static uint8_t FilterFlags(int o, int i) { return ServiceFilterOf(Stream(), o, i).U8(ServiceFilterBlock::kFlags); }
    // An entry the online page stored with only some components of the service.
    static void Selection(int o, int e, uint16_t sid) {
        // SetWholeService writes the id first; the selection byte, nonzero afterwards, turns the
        // entry into a partial one. The count only grows, so entries may be set in any order
        // without cutting off a later one.
        ServiceFilterBlock& sf = ServiceFilterOf(Stream(), o, o);
        sf.SetWholeService(e, sid);
        sf.SetU8(ServiceFilterBlock::Entry(e) + ServiceFilterBlock::kEntrySelection, 0x82);
        sf.SetCount(std::max(sf.Count(), e + 1));
    }
    // The type is set before the store, so that the current card's record and the type passed on
    // agree.
    static void Store(const ConfigFamily& f, const ConfigPageValues& v, int type, int o) {
        SetType(type);
        StoreOutputValues(f, v, Stream(), Current(), type, o);
    }
    // Page values for a pass filter with processing on: filterMode 1 is pass, 0 is drop.
    // Unreferenced PIDs and CAT editing keep their defaults, and the cases below change single
    // fields of a copy.
    static ConfigPageValues Pass(QStringList services) {
        ConfigPageValues v;
        v.processing = true;
        v.filterMode = 1;
        v.serviceIds = std::move(services);
        return v;
    }
};

// --- Values and records ----------------------------------------------------------------------

TEST_F(ServFilterConfigTest, FixedFilterCardsLoadAndStoreDropModeWithoutServices) {
    // Only the CAT bit is set at first, so the load has to add the two others: 0x08 | 0x11 = 0x19.
    SiConfigOf(Stream(), 1).Set(SiConfigRecord::kFlags, 0x08);
    Selection(1, 0, 0x0101);
    // Entry 0 is a partial selection and entry 1 a whole service. Only the whole one, 0102, may
    // appear in the page's list.
    ServiceFilterOf(Stream(), 1, 1).SetWholeService(1, 0x0102);
    ServiceFilterOf(Stream(), 1, 1).SetCount(2);
    ConfigPageValues v = LoadOutputValues(kQuad, Stream(), 150, 1);
    EXPECT_EQ(Flags(1), 0x19);   // the load itself sets bits 0 and 4
    EXPECT_TRUE(v.processing);
    EXPECT_TRUE(v.catEdit);
    EXPECT_EQ(v.serviceIds, QStringList{"0102"});

    for (bool cat : {false, true}) {
        SCOPED_TRACE(cat);
        // The values ask for a pass filter with service 0102 and for unreferenced PIDs to be
        // dropped. These cards take none of that from the page: whatever it says, they store a
        // drop filter with an empty list.
        v.catEdit = cat;
        v.filterMode = 1;
        v.unreferencedPids = false;
        Store(kQuad, v, 150, 1);
        EXPECT_EQ(Flags(1), cat ? 0x19 : 0x11);
        EXPECT_EQ(FilterFlags(1, 1) & 3, 3);   // drop filter, unreferenced PIDs pass
        EXPECT_EQ(ServiceFilterOf(Stream(), 1, 1).Count(), 0);
        EXPECT_TRUE(PidFilterOf(Stream(), 1, 1).DropFilter());
        // The operator id list counts one pair with CAT editing on and none with it off.
        EXPECT_EQ(OpIdListOf(Stream(), 1, 1).Count(), cat ? 1 : 0);
    }
}

// Stores page values into a cleared filter and checks flags, filter mode, services and the stream
// ids written beside them. The ids come from the input's online pair if there is one, otherwise
// from a planned pair that depends on family and output. With no service stored they are 0.
TEST_F(ServFilterConfigTest, StoreSetsFilterModeAndStreamIdsOfTheListedServices) {
    // Each possible source gets its own pair, so a wrong choice shows in the number. Outputs A and
    // B use the card record's two pairs; output C uses channel block 2 in the four-input family,
    // but the record's B pair in the service-filter family.
    Current().SetU16(CardRecord::kTsId, 0x0A01);
    Current().SetU16(CardRecord::kOnId, 0x0A02);
    Current().SetU16(CardRecord::kTsIdB, 0x0B01);
    Current().SetU16(CardRecord::kOnIdB, 0x0B02);
    Stream().SetU16(S::ChannelBlock(2) + S::kInputTsId, 0x0C01);
    Stream().SetU16(S::ChannelBlock(2) + S::kInputOnId, 0x0C02);
    struct Case {
        const char* name;
        const ConfigFamily* f;
        int type, o;
        ConfigPageValues v;
        bool online;            // a stream id detected online on input o
        uint16_t flags;         // SI flags word
        uint8_t filter;         // service-filter flags byte, low two bits
        std::vector<uint16_t> services;
        uint16_t ts, on;
    } cases[] = {
        {"processing off", &kQuad, 192, 0, [] { auto v = Pass({"0010"}); v.processing = false; v.unreferencedPids = true; return v; }(),
         false, 0x00, 3, {}, 0, 0},
        {"pass, output A", &kQuad, 192, 0, Pass({"0010", "0020"}), false, 0x33, 0, {0x10, 0x20}, 0x0A01, 0x0A02},
        {"pass, online pair", &kQuad, 192, 0, Pass({"0010"}), true, 0x33, 0, {0x10}, 0x0777, 0x0888},
        {"pass, output B", &kQuad, 195, 1, Pass({"0010"}), false, 0x33, 0, {0x10}, 0x0B01, 0x0B02},
        {"pass, output C", &kQuad, 192, 2, Pass({"0010"}), false, 0x33, 0, {0x10}, 0x0C01, 0x0C02},
        {"service filter, output C", &kSf, 250, 2, Pass({"0010"}), false, 0x33, 0, {0x10}, 0x0B01, 0x0B02},
        {"drop with CAT", &kSf, 250, 0, [] { auto v = Pass({"0030"}); v.filterMode = 0; v.catEdit = true; return v; }(),
         false, 0x3B, 1, {0x30}, 0x0A01, 0x0A02},
        {"empty list", &kSf, 250, 1, Pass({}), false, 0x33, 0, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stream ids 0 to 3 belong to the inputs, 4 to 7 to the outputs.
        for (int o = 0; o < 4; ++o) Stream().SetU32(S::StreamId(o) + S::kIdFlag, 0);
        // An id pair other than 0 on the input counts as detected online and goes before the
        // planned ids; with 0 the planned pair is used.
        Stream().SetU16(S::StreamId(c.o) + S::kIdTsId, c.online ? 0x0777 : 0);
        Stream().SetU16(S::StreamId(c.o) + S::kIdOnId, c.online ? 0x0888 : 0);
        // The reference points into the stream record, so the checks after the store read the new
        // content. Clearing drops the entries of the case before.
        ServiceFilterBlock& sf = ServiceFilterOf(Stream(), c.o, c.o);
        sf.Clear();
        Store(*c.f, c.v, c.type, c.o);
        EXPECT_EQ(Flags(c.o), c.flags);
        EXPECT_EQ(FilterFlags(c.o, c.o) & 3, c.filter);
        EXPECT_EQ(PidFilterOf(Stream(), c.o, c.o).DropFilter(), (c.filter & 1) != 0);
        EXPECT_EQ(Services(c.o), c.services);
        // Selection 0 means the whole service, which is how a service typed in the page's list is
        // stored.
        for (size_t e = 0; e < c.services.size(); ++e) EXPECT_EQ(sf.Selection(int(e)), 0);
        EXPECT_EQ(sf.U16(ServiceFilterBlock::kTsId), c.ts);
        EXPECT_EQ(sf.U16(ServiceFilterBlock::kOnId), c.on);
        // What was stored loads back as it was set.
        const ConfigPageValues back = LoadOutputValues(*c.f, Stream(), c.type, c.o);
        EXPECT_EQ(back.processing, c.v.processing);
        // With processing off the store replaces the page's mode and list by a drop filter without
        // services, so only the switch itself can come back.
        if (c.v.processing) {
            EXPECT_EQ(back.filterMode, c.v.filterMode);
            EXPECT_EQ(back.serviceIds, c.v.serviceIds);
        }
    }
}

// Partial selections are not in the page's list, so a store must carry them over by itself. It
// does so only in the service-filter family, with processing on and both filter mode and
// unreferenced PIDs unchanged. They then follow the listed services; a service that is also listed
// becomes whole and is not repeated.
TEST_F(ServFilterConfigTest, ComponentSelectionsSurviveOnlyAnUnchangedFilter) {
    struct Case {
        const char* name;
        const ConfigFamily* f;
        ConfigPageValues v;
        std::vector<uint16_t> want;
    } cases[] = {
        {"kept behind the list", &kSf, Pass({"0030"}), {0x30, 0x10, 0x20}},
        {"placeholder keeps them", &kSf, Pass({}), {0x10, 0x20}},
        {"listed whole", &kSf, Pass({"0020"}), {0x20, 0x10}},
        {"mode changed", &kSf, [] { auto v = Pass({"0030"}); v.filterMode = 0; return v; }(), {0x30}},
        {"unreferenced changed", &kSf, [] { auto v = Pass({"0030"}); v.unreferencedPids = true; return v; }(), {0x30}},
        {"processing off", &kSf, [] { auto v = Pass({"0030"}); v.processing = false; return v; }(), {}},
        {"four-input family drops them", &kQuad, Pass({"0030"}), {0x30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same filter: services 10 and 20, both partial, in a block
        // whose flags match what Pass() asks for.
        ServiceFilterOf(Stream(), 0, 0).Clear();   // pass filter, unreferenced PIDs dropped
        Selection(0, 0, 0x0010);
        Selection(0, 1, 0x0020);
        // Marks the first component of entry 1, service 20, so that the check below can tell
        // whether the components moved along with their entry.
        ServiceFilterOf(Stream(), 0, 0).SetU16(ServiceFilterBlock::Component(1, 0), 0x1B);
        Store(*c.f, c.v, c.f->quad ? 192 : 250, 0);
        // With "0030" listed, service 20 goes from entry 1 to entry 2, behind 30 and 10.
        EXPECT_EQ(Services(0), c.want);
        // A kept selection keeps its components.
        const ServiceFilterBlock& sf = ServiceFilterOf(Stream(), 0, 0);
        // Looks the service up by id, since its place differs between cases. Where it was listed
        // it is now whole and has no component to compare.
        for (int e = 0; e < sf.Count(); ++e)
            if (sf.ServiceId(e) == 0x20 && !sf.WholeService(e)) {
                EXPECT_EQ(sf.U16(ServiceFilterBlock::Component(e, 0)), 0x1B);
            }
        // The page lists only whole services.
        EXPECT_EQ(LoadOutputValues(*c.f, Stream(), 250, 0).serviceIds, c.v.processing ? c.v.serviceIds : QStringList{});
    }
}

// Follows one output, B, through load, store, change and store again, and checks what the store
// does to blocks the page does not show.
TEST_F(ServFilterConfigTest, RemapsCaPairOtherInputsAndOutputIds) {
    // Bit 15 is set in both PIDs. The load hides it, and the store writes back what is shown, so
    // 0x8100 becomes 0x0100.
    PidRemapOf(Stream(), 1, 1).SetPair(0, 0x8100, 0x8200);
    PidRemapOf(Stream(), 1, 1).SetCount(1);
    ServiceRemapOf(Stream(), 1, 1).SetPair(0, 0x0010, 0x0011);
    ServiceRemapOf(Stream(), 1, 1).SetCount(1);
    // Only the pair is written, the list's count stays 0. The page shows the ids all the same,
    // with CAT editing off.
    OpIdListOf(Stream(), 1, 1).SetPair(0, 0x0B00, 0x0001);
    // Gives the output's blocks for the other inputs filters, remaps and CA ids. A store has to
    // empty them, as the output carries only its own input.
    for (int i : {0, 2, 3}) {
        ServiceFilterOf(Stream(), 1, i).SetU8(ServiceFilterBlock::kFlags, 3);
        ServiceFilterOf(Stream(), 1, i).SetCount(5);
        PidFilterOf(Stream(), 1, i).SetU8(PidFilterBlock::kFlags, 1);
        PidFilterOf(Stream(), 1, i).SetCount(5);
        PidRemapOf(Stream(), 1, i).SetCount(2);
        ServiceRemapOf(Stream(), 1, i).SetCount(2);
        CaIdSelectOf(Stream(), 1, i).SetU8(CaIdSelectBlock::kFlags, 1);
        CaIdSelectOf(Stream(), 1, i).SetCount(3);
    }
    Stream().SetU16(S::ChannelBlock(1) + S::kInputTsId, 0x0444);
    Stream().SetU16(S::ChannelBlock(1) + S::kInputOnId, 0x0555);

    ConfigPageValues v = LoadOutputValues(kSf, Stream(), 250, 1);
    EXPECT_EQ(v.pidRemaps, QStringList{"0100 ==> 0200"});   // bit 15 not shown
    EXPECT_EQ(v.serviceRemaps, QStringList{"0010 ==> 0011"});
    EXPECT_EQ(v.caSystemId, "0B00");
    EXPECT_EQ(v.operatorId, "0001");
    EXPECT_FALSE(v.catEdit);
    Store(kSf, v, 250, 1);   // stored back as shown
    EXPECT_EQ(PidRemapOf(Stream(), 1, 1).First(0), 0x0100);
    EXPECT_EQ(PidRemapOf(Stream(), 1, 1).Second(0), 0x0200);

    v.processing = true;
    // One id is valid and one is not a number. Each field is judged on its own, so the CA system
    // id changes while the operator id keeps 0001.
    v.caSystemId = "0B01";
    v.operatorId = "xy";   // no number: the stored value stays
    // Five pairs for a limit of four: the first four are stored and the last, 0100 ==> 0200, is
    // dropped.
    v.pidRemaps = QStringList{"0001 ==> 0002", "0003 ==> 0004", "0005 ==> 0006", "0007 ==> 0008", "0100 ==> 0200"};
    Store(kSf, v, 250, 1);
    const PidRemapBlock& pr = PidRemapOf(Stream(), 1, 1);
    EXPECT_EQ(pr.Count(), 4);   // cut to the family's limit
    EXPECT_EQ(pr.First(3), 0x0007);
    EXPECT_EQ(ServiceRemapOf(Stream(), 1, 1).Second(0), 0x0011);
    const OpIdListBlock& op = OpIdListOf(Stream(), 1, 1);
    EXPECT_EQ(op.Count(), 0);   // "CAT bearbeiten" off, the pair stored all the same
    EXPECT_EQ(op.First(0), 0x0B01);
    EXPECT_EQ(op.Second(0), 0x0001);
    for (int i : {0, 2, 3}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(FilterFlags(1, i), 2);   // bit 0 cleared, others kept
        EXPECT_EQ(ServiceFilterOf(Stream(), 1, i).Count(), 0);
        EXPECT_EQ(PidFilterOf(Stream(), 1, i).U8(PidFilterBlock::kFlags), 0);
        EXPECT_EQ(PidFilterOf(Stream(), 1, i).Count(), 0);
        EXPECT_EQ(PidRemapOf(Stream(), 1, i).Count(), 0);
        EXPECT_EQ(ServiceRemapOf(Stream(), 1, i).Count(), 0);
        EXPECT_FALSE(CaIdSelectOf(Stream(), 1, i).AllPass());
        EXPECT_EQ(CaIdSelectOf(Stream(), 1, i).Count(), 0);
    }
    // Automatic output ids follow the input page's ids of the input.
    EXPECT_EQ(Stream().U16(S::StreamId(5) + S::kIdTsId), 0x0444);
    EXPECT_EQ(Stream().U16(S::StreamId(5) + S::kIdOnId), 0x0555);
    EXPECT_EQ(g_showIdsHex, 0);

    // Hand-set ids: read as hexadecimal, and the input pages switch to hexadecimal.
    v.manualIds = true;
    v.tsId = "1a2b";
    v.onId = "";   // nothing to read: stays
    Store(kSf, v, 250, 1);
    EXPECT_EQ(Stream().U32(S::StreamId(5) + S::kIdFlag), 1u);
    EXPECT_EQ(Stream().U16(S::StreamId(5) + S::kIdTsId), 0x1A2B);
    EXPECT_EQ(Stream().U16(S::StreamId(5) + S::kIdOnId), 0x0555);
    EXPECT_EQ(g_showIdsHex, 1);
    const ConfigPageValues back = LoadOutputValues(kSf, Stream(), 250, 1);
    EXPECT_TRUE(back.manualIds);
    EXPECT_EQ(back.tsId, "1A2B");
}

// Without "manuelle Eingabe" an output carries its input's ids: the greyed
// fields show them, not ids stored before the input changed, so what the page
// shows is what OK stores. Set by hand, the output's own ids are shown.
TEST_F(ServFilterConfigTest, OutputIdsShowWhatOkStores) {
    struct Case {
        const ConfigFamily* family;
        int type, o;
    };
    for (const Case c : {Case{&kSf, 250, 1}, Case{&kQuad, 192, 0}, Case{&kQuad, 192, 3}}) {
        for (const bool manual : {false, true}) {
            SCOPED_TRACE(std::to_string(c.type) + " output " + std::to_string(c.o) + (manual ? " by hand" : ""));
            // The output gets ids that differ from its input's, as they would be after the input
            // was changed. The manual flag alone decides which pair the load shows.
            Stream().SetU16(S::StreamId(4 + c.o) + S::kIdTsId, 0x0437);
            Stream().SetU16(S::StreamId(4 + c.o) + S::kIdOnId, 0x0085);
            Stream().SetU32(S::StreamId(4 + c.o) + S::kIdFlag, manual ? 1 : 0);
            Stream().SetU16(S::ChannelBlock(c.o) + S::kInputTsId, 0x0001);
            Stream().SetU16(S::ChannelBlock(c.o) + S::kInputOnId, 0x0002);
            const ConfigPageValues shown = LoadOutputValues(*c.family, Stream(), c.type, c.o);
            EXPECT_EQ(shown.tsId.toStdString(), manual ? "0437" : "0001");
            EXPECT_EQ(shown.onId.toStdString(), manual ? "0085" : "0002");
            // Stores exactly what was shown. Automatic ids replace the old 0437 and 0085 in the
            // record, hand-set ones come through unchanged.
            Store(*c.family, shown, c.type, c.o);
            EXPECT_EQ(Stream().U16(S::StreamId(4 + c.o) + S::kIdTsId), manual ? 0x0437 : 0x0001);
            EXPECT_EQ(Stream().U16(S::StreamId(4 + c.o) + S::kIdOnId), manual ? 0x0085 : 0x0002);
        }
    }
    g_showIdsHex = 0;
}

// The number of pages and their titles depend on the card type, not on the family alone: 153 and
// 151 are in the same family but have two and four outputs.
TEST_F(ServFilterConfigTest, FamilyTable) {
    struct Case {
        int type;
        QStringList tabs;
    } cases[] = {
        {153, {"Ausgang A", "Ausgang B"}},
        {151, {"Ausgang A1", "Ausgang A2", "Ausgang A3", "Ausgang A4"}},
        {192, {"Ausgang A1", "Ausgang A2", "Ausgang B1", "Ausgang B2"}},
        {196, {"Transportstrom A", "Transportstrom B"}},
        {250, {"Ausgang A", "Ausgang B"}},
    };
    for (const Case& c : cases) {
        const ConfigFamily& f = ConfigFamilyOf(c.type);
        QStringList tabs;
        for (int k = 0; k < ConfigPageCount(f, c.type); ++k) tabs << ConfigTabText(f, c.type, k);
        EXPECT_EQ(tabs, c.tabs) << c.type;
    }
    // The offline check covers C and D of four-page cards, and of service-filter
    // cards only while the output's mode byte has its low three bits clear.
    EXPECT_EQ(ConfigCheckSkip(kQuad, 192, Stream()), 0u);
    EXPECT_EQ(ConfigCheckSkip(kQuad, 153, Stream()), 0xCu);
    // 0x09 has a low bit set, so D is skipped. In 0x08 only bit 3 is set, which does not count, so
    // C is still checked: the mask is 0x8.
    Stream().SetU8(S::kAsiOutputB, 0x09);
    Stream().SetU8(S::kAsiOutputA, 0x08);
    EXPECT_EQ(ConfigCheckSkip(kSf, 250, Stream()), 0x8u);
}

// --- The sheet --------------------------------------------------------------------------------

class ConfigSheetTest : public ServFilterConfigTest {
protected:
    // Creates the sheet class of the type's family and puts it as a page into an outer property
    // sheet, which is created inside the host window. The outer sheet holds only a pointer to the
    // page, so a test that opens a second one first resets outer, then sheet.
    ServFilterConfigSheet& Open(int type) {
        SetType(type);
        const ConfigFamily& f = ConfigFamilyOf(type);
        sheet = f.quad ? std::unique_ptr<ServFilterConfigSheet>(std::make_unique<Karte_Quad_SF_Config_Sheet>())
                       : std::make_unique<Karte_ServFilter_Config_Sheet>();
        outer = std::make_unique<ui::PropertySheet>();
        outer->AddPage(sheet.get());
        outer->CreateIn(*host, 0, 0, 360, 250);
        return *sheet;
    }
    // Queues the answer to one text prompt and must be called before the click that opens it. Two
    // calls in a row answer two prompts in that order, as a remap asks for the old value and then
    // the new one.
    void Type(const QString& text, int answer = ui::IDOK) {
        desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [text, answer](TexteingabeDlg& d) {
            test::TypeText(d, IDC_TEXTEINGABE_INPUT, text);
            return answer;
        });
    }
    // Reads the titles from the sheet's inner tabs as built, not from the family table.
    static QStringList Tabs(ServFilterConfigSheet& s) {
        QStringList l;
        for (int k = 0; k < s.Inner().GetPageCount(); ++k) l << s.Inner().GetPageTitle(k);
        return l;
    }
    std::unique_ptr<ui::PropertySheet> outer;
    std::unique_ptr<ServFilterConfigSheet> sheet;
};

TEST_F(ConfigSheetTest, TabsAndShownGroupsByType) {
    struct Case {
        int type;
        QStringList tabs;
        bool sidFilter, tsIds, serviceRemaps;
    } cases[] = {
        {153, {"Ausgang A", "Ausgang B"}, false, false, false},
        {151, {"Ausgang A1", "Ausgang A2", "Ausgang A3", "Ausgang A4"}, false, false, false},
        {192, {"Ausgang A1", "Ausgang A2", "Ausgang B1", "Ausgang B2"}, true, true, false},
        {196, {"Transportstrom A", "Transportstrom B"}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ServFilterConfigSheet& s = Open(c.type);
        EXPECT_EQ(Tabs(s), c.tabs);
        EXPECT_EQ(s.ActiveOutput(), 0);
        // The last page is looked at, which shows that the groups follow the card type on a later
        // page as well as on the first.
        ServFilterConfigPage& p = s.Page(int(c.tabs.size()) - 1);
        EXPECT_EQ(p.output, int(c.tabs.size()) - 1);
        EXPECT_EQ(p.Item(IDC_CFG_SERVICE_IDS)->IsVisible(), c.sidFilter);
        EXPECT_EQ(p.Item(IDC_CFG_PROCESSING)->IsVisible(), c.sidFilter);
        EXPECT_EQ(p.Item(IDC_CFG_TS_ID)->IsVisible(), c.tsIds);
        // The service remap list is missing from the four-input dialog altogether, while the other
        // groups are there but hidden. Hence the test for a null item here.
        EXPECT_EQ(p.Item(IDC_CFG_SERVICE_REMAPS) != nullptr, c.serviceRemaps);
        if (ConfigFamilyOf(c.type).quad) { EXPECT_EQ(p.Item(IDC_CFG_PID_FILTER_NOTE)->IsVisible(), !c.sidFilter); }
        // The outer sheet goes first, as it still points to the page.
        outer.reset();
        sheet.reset();
    }
}

TEST_F(ConfigSheetTest, ListEntriesTypedOnThePage) {
    // 0x33 is processing with a service filter, so the page opens with its list buttons usable.
    SiConfigOf(Stream(), 0).Set(SiConfigRecord::kFlags, 0x33);
    ServFilterConfigSheet& s = Open(192);
    ServFilterConfigPage& p = s.Page(0);
    ui::ComboBox& services = p.Combo(IDC_CFG_SERVICE_IDS);
    ui::ComboBox& remaps = p.Combo(IDC_CFG_PID_REMAPS);
    EXPECT_EQ(ListTexts(services), QStringList{"keine"});
    Type("1a2b");
    p.ButtonItem(IDC_CFG_SERVICE_ADD).Click();
    // The reader takes four hex digits: the prompt takes no more, and no letter beyond F.
    desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [](TexteingabeDlg& d) {
        test::TypeText(d, IDC_TEXTEINGABE_INPUT, QStringLiteral("123456"));
        EXPECT_EQ(d.GetItemText(IDC_TEXTEINGABE_INPUT), QStringLiteral("1234"));
        return ui::IDOK;
    });
    p.ButtonItem(IDC_CFG_SERVICE_ADD).Click();
    // The prompt does not take the letter g, so "12g4" arrives as 124 and is listed as "0124".
    Type("12g4");
    p.ButtonItem(IDC_CFG_SERVICE_ADD).Click();
    Type("1234", ui::IDCANCEL);
    p.ButtonItem(IDC_CFG_SERVICE_ADD).Click();
    // Three entries remain of four clicks, as the cancelled prompt adds nothing. They are sorted
    // by value, not by the order of typing.
    EXPECT_EQ(ListTexts(services), (QStringList{"0124", "1234", "1A2B"}));

    // A PID above 1FFF is refused with the range and adds nothing, as the
    // first value or the second; an equal pair is refused, the same old PID
    // twice is not.
    const QString kInvalidPid = QStringLiteral("Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF");
    // The old PID is refused at once, before the prompt for the new one, so only one answer is
    // queued.
    Type("FFFF");
    desktop.ExpectMessageBox(kInvalidPid, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    p.ButtonItem(IDC_CFG_PID_REMAP_ADD).Click();
    // 1FFF is the highest PID accepted and 2000 the first one refused.
    Type("1FFF");
    Type("2000");
    desktop.ExpectMessageBox(kInvalidPid, QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    p.ButtonItem(IDC_CFG_PID_REMAP_ADD).Click();
    EXPECT_EQ(ListTexts(remaps), QStringList{"keine"});
    // The second round repeats the pair 1FFF ==> 0000 and is dropped without a message; the third
    // differs in its target and is added.
    for (const char* to : {"0000", "0000", "0001"}) {
        Type("1FFF");
        Type(to);
        p.ButtonItem(IDC_CFG_PID_REMAP_ADD).Click();
    }
    // Cancelling the second prompt discards the first value too.
    Type("0005");
    Type("0006", ui::IDCANCEL);
    p.ButtonItem(IDC_CFG_PID_REMAP_ADD).Click();
    EXPECT_EQ(ListTexts(remaps), (QStringList{"1FFF ==> 0000", "1FFF ==> 0001"}));
    // Two remaps are in the list, so six more reach the limit of eight.
    for (int k = 0; k < 6; ++k) {
        Type(QString::number(0x100 + k, 16));
        Type("0200");
        p.ButtonItem(IDC_CFG_PID_REMAP_ADD).Click();
    }
    EXPECT_EQ(remaps.GetCount(), 8);
    // The limit is checked before any prompt, so the click shows the box and no answer has to be
    // queued.
    desktop.ExpectMessageBox(QStringLiteral("Max. 8 ID-Remappings möglich!"), QStringLiteral("Information"),
                             ui::MB_OK | ui::MB_ICONINFORMATION);
    p.ButtonItem(IDC_CFG_PID_REMAP_ADD).Click();

    // Deleting the last entry leaves the placeholder, which stores as an empty list.
    for (int k = 0; k < 3; ++k) p.ButtonItem(IDC_CFG_SERVICE_DELETE).Click();
    EXPECT_EQ(ListTexts(services), QStringList{"keine"});
    // Stores this one page directly, with no tick and no page change.
    s.StoreOutputPage(p, 0);
    EXPECT_EQ(ServiceFilterOf(Stream(), 0, 0).Count(), 0);
    EXPECT_EQ(PidRemapOf(Stream(), 0, 0).Count(), 8);
    // The list is sorted, so 0100 comes before 1FFF though it was typed later.
    EXPECT_EQ(PidRemapOf(Stream(), 0, 0).First(0), 0x0100);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(ConfigSheetTest, ServiceFilterFamilyLimitsAndRemaps) {
    // Fills the filter up to the family's limit of 128 services, so that the next click on Add is
    // refused without a prompt.
    for (int e = 0; e < 128; ++e) ServiceFilterOf(Stream(), 0, 0).SetWholeService(e, uint16_t(0x100 + e));
    ServiceFilterOf(Stream(), 0, 0).SetCount(128);
    SiConfigOf(Stream(), 0).Set(SiConfigRecord::kFlags, 0x33);
    ServFilterConfigSheet& s = Open(250);
    ServFilterConfigPage& p = s.Page(0);
    EXPECT_EQ(p.Combo(IDC_CFG_SERVICE_IDS).GetCount(), 128);
    desktop.ExpectMessageBox(QStringLiteral("Max. 128 IDs möglich!"));
    p.ButtonItem(IDC_CFG_SERVICE_ADD).Click();
    // This family's remaps are PIDs too: above 1FFF they are refused.
    Type("FFFF");
    desktop.ExpectMessageBox(QStringLiteral("Die eingegebene PID ist ungültig!\n\nGültige Eingaben: 0000 bis 1FFF"),
                             QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
    p.ButtonItem(IDC_CFG_PID_REMAP_ADD).Click();
    // Four remaps are this family's limit, half of the other's. 1FFF is accepted as the old PID
    // here too.
    for (int k = 0; k < 4; ++k) {
        Type("1FFF");
        Type(QString::number(0x1000 + k, 16));
        p.ButtonItem(IDC_CFG_PID_REMAP_ADD).Click();
    }
    EXPECT_EQ(p.Combo(IDC_CFG_PID_REMAPS).GetLBText(0), "1FFF ==> 1000");   // taken as typed
    desktop.ExpectMessageBox(QStringLiteral("Max. 4 ID-Remappings möglich!"));
    p.ButtonItem(IDC_CFG_PID_REMAP_ADD).Click();
    // Service remaps have a list of their own, so the full PID list does not stop this one.
    Type("0010");
    Type("0011");
    p.ButtonItem(IDC_CFG_SERVICE_REMAP_ADD).Click();
    EXPECT_EQ(ListTexts(p.Combo(IDC_CFG_SERVICE_REMAPS)), QStringList{"0010 ==> 0011"});
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(ConfigSheetTest, FilterModeQuestionAndTickStoresSwitches) {
    // Output B starts as a pass filter with one whole service, so a change of mode has something
    // to affect.
    SiConfigOf(Stream(), 1).Set(SiConfigRecord::kFlags, 0x33);
    ServiceFilterOf(Stream(), 1, 1).SetWholeService(0, 0x0042);
    ServiceFilterOf(Stream(), 1, 1).SetCount(1);
    ServFilterConfigSheet& s = Open(250);
    s.Inner().SetActivePage(1);
    ServFilterConfigPage& p = s.Page(1);
    EXPECT_TRUE(p.IsButtonChecked(IDC_CFG_PASS));

    // Answering No must put the radio buttons back to pass, as the click has already moved them.
    desktop.ExpectMessageBox(QStringLiteral("Achtung, der Pass-Filter wird in einen Drop-Filter geändert!\n\nÄnderung durchführen?"),
                             QStringLiteral("SID-Filterkonfiguration!"), ui::MB_YESNO | ui::MB_ICONQUESTION, ui::IDNO);
    p.CheckItem(IDC_CFG_DROP).Click();
    EXPECT_TRUE(p.IsButtonChecked(IDC_CFG_PASS));
    EXPECT_FALSE(p.IsButtonChecked(IDC_CFG_DROP));
    // Part of the text is enough for this expectation. After Yes the mode changes, and the service
    // list stays as it was.
    desktop.ExpectMessageBox(QStringLiteral("der Pass-Filter wird in einen Drop-Filter"), ui::IDYES);
    p.CheckItem(IDC_CFG_DROP).Click();
    EXPECT_TRUE(p.IsButtonChecked(IDC_CFG_DROP));
    p.CheckItem(IDC_CFG_DROP).Click();   // unchanged: no question
    EXPECT_EQ(ListTexts(p.Combo(IDC_CFG_SERVICE_IDS)), QStringList{"0042"});

    // Unticking processing stores drop mode with an empty list on the next tick.
    p.CheckItem(IDC_CFG_PROCESSING).Click();
    EXPECT_EQ(Flags(1), 0x33);
    s.OnTimer(TiCardRefresh);
    // The stored filter is empty now, so the list falls back to its placeholder, and the controls
    // that depend on processing are disabled.
    EXPECT_EQ(Flags(1), 0);
    EXPECT_EQ(ServiceFilterOf(Stream(), 1, 1).Count(), 0);
    EXPECT_EQ(ListTexts(p.Combo(IDC_CFG_SERVICE_IDS)), QStringList{"keine"});
    EXPECT_FALSE(p.Item(IDC_CFG_SERVICE_ADD)->IsEnabled());
    EXPECT_FALSE(p.Item(IDC_CFG_MANUAL_IDS)->IsEnabled());
    // Ticking it again brings back the same flags, 0x33. The id fields still wait for the switch
    // for manual entry.
    p.CheckItem(IDC_CFG_PROCESSING).Click();
    s.OnTimer(TiCardRefresh);
    EXPECT_EQ(Flags(1), 0x33);
    EXPECT_TRUE(p.Item(IDC_CFG_MANUAL_IDS)->IsEnabled());
    EXPECT_FALSE(p.Item(IDC_CFG_TS_ID)->IsEnabled());
    p.CheckItem(IDC_CFG_MANUAL_IDS).Click();
    s.OnTimer(TiCardRefresh);
    EXPECT_TRUE(p.Item(IDC_CFG_TS_ID)->IsEnabled());
    // The tick has already stored the manual flag of output B, stream id 4 + 1, before any id is
    // typed.
    EXPECT_EQ(Stream().U32(S::StreamId(5) + S::kIdFlag), 1u);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

TEST_F(ConfigSheetTest, OutputTabIsRememberedAcrossActivations) {
    ServFilterConfigSheet& s = Open(250);
    // Leaving the sheet stores its inner tab in the global, and showing a new sheet takes it from
    // there. That is how output B stays selected.
    s.Inner().SetActivePage(1);
    EXPECT_TRUE(s.OnKillActive());
    EXPECT_EQ(g_outputTab, 1);
    outer.reset();
    sheet.reset();
    ServFilterConfigSheet& again = Open(250);
    EXPECT_TRUE(again.OnSetActive());
    EXPECT_EQ(again.ActiveOutput(), 1);
    // A new editor sets the tab back to A.
    outer.reset();
    sheet.reset();
    g_outputTab = 0;
    EXPECT_EQ(Open(250).ActiveOutput(), 0);

    // The four-input family remembers the tab only by its tick, while shown.
    outer.reset();
    sheet.reset();
    // The tick of the four-input family looks at whether the sheet is visible, so the host window
    // has to be shown first.
    host->Widget()->show();
    ServFilterConfigSheet& quad = Open(192);
    quad.Inner().SetActivePage(3);
    // Leaving does not change the remembered tab in this family; the tick after it does.
    quad.OnKillActive();
    EXPECT_EQ(g_outputTab, 0);
    quad.OnTimer(TiCardRefresh);
    EXPECT_EQ(g_outputTab, 3);
}

TEST_F(ConfigSheetTest, OfflineCheckWarnsPerOutputAndCancelStops) {
    // Output A: a service remapped onto a passed one, twice, and PIDs passed twice.
    SiConfigOf(Stream(), 0).Set(SiConfigRecord::kFlags, 0x33);
    ServiceFilterBlock& a = ServiceFilterOf(Stream(), 0, 0);
    // Services 0x10 to 0x12 pass. Remapping 0x10 onto 0x11 makes that id appear twice, and 0x20
    // onto 0x12 does the same for another; only the first, 0x0011, is reported.
    for (int e = 0; e < 3; ++e) a.SetWholeService(e, uint16_t(0x10 + e));
    a.SetCount(3);
    ServiceRemapOf(Stream(), 0, 0).SetPair(0, 0x0010, 0x0011);
    ServiceRemapOf(Stream(), 0, 0).SetPair(1, 0x0020, 0x0012);
    ServiceRemapOf(Stream(), 0, 0).SetCount(2);
    // Two PIDs go to 1FFF, the PID of null packets, which may occur more than once and gives no
    // warning. Two others go to 0x0300, which does.
    PidRemapOf(Stream(), 0, 0).SetPair(0, 0x0100, 0x1FFF);
    PidRemapOf(Stream(), 0, 0).SetPair(1, 0x0101, 0x1FFF);
    PidRemapOf(Stream(), 0, 0).SetPair(2, 0x0102, 0x0300);
    PidRemapOf(Stream(), 0, 0).SetPair(3, 0x0103, 0x0300);
    PidRemapOf(Stream(), 0, 0).SetCount(4);
    // Output B the same service twice.
    SiConfigOf(Stream(), 1).Set(SiConfigRecord::kFlags, 0x33);
    ServiceRemapOf(Stream(), 1, 1).SetPair(0, 0x0050, 0x0060);
    ServiceRemapOf(Stream(), 1, 1).SetPair(1, 0x0051, 0x0060);
    ServiceRemapOf(Stream(), 1, 1).SetCount(2);
    // Output C is checked in mode 0 only.
    ServiceRemapOf(Stream(), 2, 2).SetPair(0, 0x0070, 0x0080);
    ServiceRemapOf(Stream(), 2, 2).SetPair(1, 0x0071, 0x0080);
    ServiceRemapOf(Stream(), 2, 2).SetCount(2);
    // A mode byte with a low bit set takes output C out of the check, so its double service 0x0080
    // gives no box.
    Stream().SetU8(S::kAsiOutputA, 1);

    ServFilterConfigSheet& s = Open(250);
    // The order matters: outputs from A on, and within an output the services before the PIDs. The
    // last box names output B.
    desktop.ExpectMessageBox(QStringLiteral("Die Service-ID (0x0011) wird mehrmals in den Ausgang A gepasst!"),
                             QStringLiteral("ID-Konflikt (Offline-Routing)"), ui::MB_OKCANCEL | ui::MB_ICONWARNING);
    desktop.ExpectMessageBox(QStringLiteral("Die PID (0x0300) wird mehrmals in den Ausgang A gepasst!"),
                             QStringLiteral("PID-Konflikt (Offline-Routing)"), ui::MB_OKCANCEL | ui::MB_ICONWARNING);
    desktop.ExpectMessageBox(QStringLiteral("Die Service-ID (0x0060) wird mehrmals in den Ausgang B gepasst!"));
    EXPECT_TRUE(s.OnKillActive());
    EXPECT_EQ(desktop.PendingExpectations(), 0u);

    // Cancel ends the whole check; the page is left all the same and the tab not remembered.
    s.Inner().SetActivePage(1);
    desktop.ExpectMessageBox(QStringLiteral("Service-ID (0x0011)"), ui::IDCANCEL);
    EXPECT_TRUE(s.OnKillActive());
    EXPECT_EQ(g_outputTab, 0);
    desktop.ExpectMessageBox(QStringLiteral("Service-ID (0x0011)"), ui::IDCANCEL);
    // A cancelled check returns 0. The boxes for the PID and for output B do not follow.
    EXPECT_EQ(s.CheckOfflineRouting(), 0);
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
}

// --- End to end ----------------------------------------------------------------------------

class ConfigEndToEndTest : public servfiltertest::EditorTest {
protected:
    // The card types are passed on so that a derived fixture can plan others. The tab is set to A
    // before the dialog opens.
    explicit ConfigEndToEndTest(std::initializer_list<int> types = {192, 250}) : EditorTest(types) {
        g_outputTab = 0;
        Open();
    }
    ~ConfigEndToEndTest() override { g_showIdsHex = 0; }
    // A new card of the type in slot 0, planned and in the unit, with its output channel.
    void PlanNew(int type) {
        // The stream record and the simulated card are both replaced, as leftovers in either would
        // look like stored or programmed data.
        Plan(0, 0, type);
        CardStream(0, 0).Clear();
        unit.cards[0] = sim::SimCard();
        unit.InsertCard(0, uint8_t(type));
        Card(0, 0).SetAnsi(CardRecord::kOutputChannel, "K 21");
    }
    // Opens the card editor on its configuration page, runs fn inside the modal loop and closes
    // with Cancel if fn has not ended it. What fn leaves unstored is therefore lost, which the
    // tests for refused entries rely on.
    void Run(std::function<void(ServFilterSheet&, ServFilterConfigSheet&)> fn) {
        desktop.OnModal<ServFilterSheet>(IDD_SF_SHEET, [fn](ServFilterSheet& e) {
            e.Sheet().SetActivePage(e.ConfigIndex());
            auto* sheet = dynamic_cast<ServFilterConfigSheet*>(e.Config());
            EXPECT_NE(sheet, nullptr);
            if (sheet) fn(e, *sheet);
            if (e.IsModalRunning()) e.OnCancel();
        });
        dlg.OpenCardEditor(1);
        Deliver();
    }
    // The bytes the SI/PSI pages edit for output o.
    static std::vector<uint8_t> Edited(int o) {
        const S& s = CardStream(0, 0);
        std::vector<uint8_t> out;
        auto take = [&](size_t off, size_t n) { out.insert(out.end(), s.Bytes() + off, s.Bytes() + off + n); };
        take(S::SiConfig(o), 2);
        take(S::StreamId(4 + o), S::kStreamIdSize);
        const ServiceFilterBlock& sf = ServiceFilterOf(s, o, o);
        take(S::ServiceFilter(o, o), ServiceFilterBlock::Entry(sf.Count()));
        take(S::PidRemap(o, o), PidRemapBlock::Pair(PidRemapOf(s, o, o).Count()));
        take(S::ServiceRemap(o, o), ServiceRemapBlock::Pair(ServiceRemapOf(s, o, o).Count()));
        take(S::OpIdList(o, o), OpIdListBlock::Pair(1));
        return out;
    }
    // Clears the output's blocks before a read, so that equal bytes afterwards can only have come
    // from the card. Four filter entries are enough for the two services the test stores.
    static void Forget(int o) {
        S& s = CardStream(0, 0);
        s.Fill(S::SiConfig(o), S::kSiConfigSize, 0);
        s.Fill(S::StreamId(4 + o), S::kStreamIdSize, 0);
        s.Fill(S::ServiceFilter(o, o), ServiceFilterBlock::Entry(4), 0);
        s.Fill(S::PidFilter(o, o), 2, 0);
        s.Fill(S::PidRemap(o, o), S::kPidRemapSize, 0);
        s.Fill(S::ServiceRemap(o, o), S::kServiceRemapSize, 0);
        s.Fill(S::OpIdList(o, o), S::kOpIdListSize, 0);
    }
};

// Programming stores the pages first. A refused id on a tab that is not shown has to bring that
// tab to the front, leave the record alone and send nothing to the unit.
TEST_F(ConfigEndToEndTest, ARefusedIdKeepsItsPageShownAndNothingIsStoredOrProgrammed) {
    struct Case {
        int field;
        const char* text;
    };
    // Too many digits in three fields, and an empty field in the last case. The texts are set
    // directly, as typing would be limited.
    const Case cases[] = {{IDC_CFG_TS_ID, "ABCDEF"}, {IDC_CFG_ON_ID, "10000"}, {IDC_CFG_CA_SYSTEM_ID, "12345"},
                          {IDC_CFG_OPERATOR_ID, ""}};
    for (int type : {192, 250}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::to_string(type) + " " + k.text);
            PlanNew(type);
            std::vector<uint8_t> before;
            Run([&](ServFilterSheet& e, ServFilterConfigSheet& sheet) {
                ServFilterConfigPage& b = sheet.Page(1);
                b.CheckItem(IDC_CFG_PROCESSING).Click();
                // The tick stores the processing switch and enables what depends on it.
                sheet.OnTimer(TiCardRefresh);
                b.CheckButton(IDC_CFG_MANUAL_IDS, 1);
                b.SetItemText(IDC_CFG_TS_ID, "0777");   // would be stored but for the refusal
                b.SetItemText(IDC_CFG_ON_ID, "0001");
                // Overwrites one field with the refused text. In the TS and ON cases this replaces
                // the valid id just set there.
                b.SetItemText(k.field, QString::fromLatin1(k.text));
                // Shows tab A, so that the refused id is on a hidden page when programming starts.
                sheet.Inner().SetActivePage(0);
                // Taken only now, as the tick above has already changed the record.
                before = Edited(1);
                // Drops the requests made so far; what arrives from here on comes from the
                // programming.
                headEnd.requests.clear();
                desktop.ExpectMessageBox(QStringLiteral("Die eingegebene ID ist ungültig!\n\nGültige Eingaben: 0000 bis FFFF"),
                                         QStringLiteral("Information"), ui::MB_OK | ui::MB_ICONWARNING);
                e.OnProgramCard();
                EXPECT_TRUE(headEnd.requests.empty());
                EXPECT_EQ(sheet.Inner().GetActiveIndex(), 1);
                // The refused text stays in its field, so the user can correct it.
                EXPECT_EQ(b.GetItemText(k.field), QString::fromLatin1(k.text));
            });
            EXPECT_EQ(Edited(1), before);
        }
    }
}

TEST_F(ConfigEndToEndTest, WhatThePagesEditIsProgrammedAndReadBackIdentical) {
    for (int type : {192, 250}) {
        SCOPED_TRACE(type);
        PlanNew(type);
        // These ids go beside the service list in output A's filter. They differ from the 0777 and
        // 0001 typed as the output's own ids, so a mix-up would show.
        Card(0, 0).SetU16(CardRecord::kTsId, 0x0401);
        Card(0, 0).SetU16(CardRecord::kOnId, 0x0085);
        Run([&](ServFilterSheet& e, ServFilterConfigSheet& sheet) {
            ServFilterConfigPage& a = sheet.Page(0);
            a.CheckItem(IDC_CFG_PROCESSING).Click();
            sheet.OnTimer(TiCardRefresh);
            a.CheckRadioButton(IDC_CFG_DROP, IDC_CFG_PASS, IDC_CFG_PASS);
            // Fills the lists directly and skips the prompts, whose rules have their own tests.
            // The second remap goes to 1FFF.
            routers::FillList(a.Combo(IDC_CFG_SERVICE_IDS), {"0010", "1A2B"});
            a.CheckButton(IDC_CFG_CAT_EDIT, 1);
            a.SetItemText(IDC_CFG_CA_SYSTEM_ID, "0B00");
            a.SetItemText(IDC_CFG_OPERATOR_ID, "0042");
            routers::FillList(a.Combo(IDC_CFG_PID_REMAPS), {"0100 ==> 0200", "0101 ==> 1FFF"});
            // The four-input page has no service remap list to fill.
            if (!sheet.Family().quad) routers::FillList(a.Combo(IDC_CFG_SERVICE_REMAPS), {"0010 ==> 0011"});
            a.CheckButton(IDC_CFG_MANUAL_IDS, 1);
            a.SetItemText(IDC_CFG_TS_ID, "0777");
            a.SetItemText(IDC_CFG_ON_ID, "0001");
            // Output B is edited and still shown when programming starts, while A is already
            // hidden. Both have to reach the card.
            sheet.Inner().SetActivePage(1);
            ServFilterConfigPage& b = sheet.Page(1);
            b.CheckItem(IDC_CFG_PROCESSING).Click();
            sheet.OnTimer(TiCardRefresh);
            b.CheckButton(IDC_CFG_UNREFERENCED, 1);
            routers::FillList(b.Combo(IDC_CFG_PID_REMAPS), {"0030 ==> 0031"});
            e.OnProgramCard();
        });
        // Makes sure the values were stored at all, since two empty records would also compare
        // equal. 0x3B is the pass filter's 0x33 with the CAT bit 0x08.
        ASSERT_EQ(SiConfigOf(CardStream(0, 0), 0).Get(SiConfigRecord::kFlags), 0x3B);
        ASSERT_EQ(Services(0), (std::vector<uint16_t>{0x0010, 0x1A2B}));
        ASSERT_EQ(ServiceFilterOf(CardStream(0, 0), 0, 0).U16(ServiceFilterBlock::kTsId), 0x0401);
        ASSERT_EQ(CardStream(0, 0).U16(S::StreamId(4) + S::kIdTsId), 0x0777);
        // Copies of the bytes as programmed, taken before the records are cleared.
        const std::vector<uint8_t> a = Edited(0), b = Edited(1);

        Forget(0);
        Forget(1);
        Run([](ServFilterSheet& e, ServFilterConfigSheet& sheet) {
            // Reading has to fill the records and also refresh the open page. Run then cancels the
            // editor, and what was read stays in the records.
            e.OnReadCard();
            EXPECT_EQ(ListTexts(sheet.Page(0).Combo(IDC_CFG_SERVICE_IDS)), (QStringList{"0010", "1A2B"}));
        });
        EXPECT_EQ(Edited(0), a);
        EXPECT_EQ(Edited(1), b);
    }
}

// The service filters that show the TS identification, on their first tab.
class FirstTabConfigTest : public ConfigEndToEndTest {
protected:
    // Replaces the base fixture's types with those of the service-filter family that this test and
    // the next go through.
    FirstTabConfigTest() : ConfigEndToEndTest({196, 249, 250, 251, 252}) {}
};

// What is typed on the tab shown is stored, whether the other tabs were ever
// shown or not.
TEST_F(FirstTabConfigTest, IdsTypedOnTheShownTabAreStored) {
    for (int type : {196, 249, 250, 251, 252}) {
        SCOPED_TRACE(type);
        PlanNew(type);
        Run([&](ServFilterSheet& e, ServFilterConfigSheet& sheet) {
            ServFilterConfigPage& a = sheet.Page(0);
            // Processing comes first, since the other two switches are disabled without it. Each
            // click is followed by a tick, which enables the fields that belong to the switch.
            for (int id : {IDC_CFG_PROCESSING, IDC_CFG_MANUAL_IDS, IDC_CFG_CAT_EDIT}) {
                a.CheckItem(id).Click();
                sheet.OnTimer(TiCardRefresh);
            }
            test::TypeText(a, IDC_CFG_CA_SYSTEM_ID, QStringLiteral("0B00"));
            test::TypeText(a, IDC_CFG_OPERATOR_ID, QStringLiteral("0042"));
            test::TypeText(a, IDC_CFG_TS_ID, QStringLiteral("0777"));
            test::TypeText(a, IDC_CFG_ON_ID, QStringLiteral("0001"));
            // OK is pressed without any change of tab or a further tick, so the store has to read
            // the shown page itself.
            e.OnOK();
            // A refused entry would keep the editor open.
            EXPECT_FALSE(e.IsModalRunning());
        });
        const ConfigPageValues v = LoadOutputValues(kSf, CardStream(0, 0), type, 0);
        EXPECT_EQ(v.caSystemId, QStringLiteral("0B00"));
        EXPECT_EQ(v.operatorId, QStringLiteral("0042"));
        EXPECT_EQ(v.tsId, QStringLiteral("0777"));
        EXPECT_EQ(v.onId, QStringLiteral("0001"));
    }
}

// The same ids typed on every tab of a card that keeps them, each tab
// reached through its tab bar as the user clicks it: what is typed is
// stored, shown when the editor opens again, and still there after the
// project is saved and opened again.
class TypedIdsConfigTest : public FirstTabConfigTest {
protected:
    // Registers the codec that carries the configuration table in project files, which the save
    // and reopen below needs. The destructor puts an empty codec back, so later tests do not find
    // it installed.
    TypedIdsConfigTest() { InstallConfigTableProjectCodec(); }
    ~TypedIdsConfigTest() override { ProjectFileCodec(CardSection::ConfigTable) = CardSectionCodec(); }
    static void ClickTab(ui::PropertySheet& s, int k) {
        // Only direct children are searched, so the tab bar found is that of this sheet and not
        // one nested deeper in a page.
        s.Widget()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)->setCurrentIndex(k);
    }
    test::TempDir dir;
};

TEST_F(TypedIdsConfigTest, IdsTypedOnEveryTabAreShownAgainAfterReopeningAndSaving) {
    // What is typed and what must be shown later. They differ only for short entries: "012" is
    // stored as a number and comes back as "0012". The two tabs use different values, so swapped
    // outputs would be noticed.
    struct Ids {
        const char* typed[4];   // CA system, operator, TS, ON
        const char* shown[4];
    };
    static constexpr int kFields[] = {IDC_CFG_CA_SYSTEM_ID, IDC_CFG_OPERATOR_ID, IDC_CFG_TS_ID, IDC_CFG_ON_ID};
    const Ids tabs[2] = {{{"9999", "FFFF", "012", "FFFF"}, {"9999", "FFFF", "0012", "FFFF"}},
                         {{"012", "9999", "FFFF", "9999"}, {"0012", "9999", "FFFF", "9999"}}};
    // Opens the editor anew and checks both tabs. It closes with OK, not Cancel, so the shown
    // values are stored once more and must survive that too.
    const auto expectShown = [&](const char* when) {
        Run([&](ServFilterSheet& e, ServFilterConfigSheet& sheet) {
            for (int o : {0, 1}) {
                SCOPED_TRACE(std::string(when) + ", tab " + char('A' + o));
                ClickTab(sheet.Inner(), o);
                ServFilterConfigPage& p = sheet.Page(o);
                EXPECT_TRUE(p.IsButtonChecked(IDC_CFG_MANUAL_IDS));
                for (int f = 0; f < 4; ++f) {
                    EXPECT_EQ(p.GetItemText(kFields[f]), QString::fromLatin1(tabs[o].shown[f])) << kFields[f];
                    EXPECT_TRUE(p.Item(kFields[f])->IsEnabled()) << kFields[f];
                }
            }
            e.OnOK();
        });
    };
    for (int type : {196, 249, 250, 251, 252}) {
        SCOPED_TRACE(type);
        PlanNew(type);
        Run([&](ServFilterSheet& e, ServFilterConfigSheet& sheet) {
            for (int o : {0, 1}) {
                ClickTab(sheet.Inner(), o);
                ServFilterConfigPage& p = sheet.Page(o);
                // Processing is clicked first, as the other switches depend on it, and each tick
                // stores a switch before the next click.
                for (int id : {IDC_CFG_PROCESSING, IDC_CFG_UNREFERENCED, IDC_CFG_CAT_EDIT, IDC_CFG_MANUAL_IDS}) {
                    p.CheckItem(id).Click();
                    sheet.OnTimer(TiCardRefresh);
                }
                for (int f = 0; f < 4; ++f) test::TypeText(p, kFields[f], QString::fromLatin1(tabs[o].typed[f]));
            }
            e.OnOK();
            EXPECT_FALSE(e.IsModalRunning());
        });
        expectShown("reopened");
        // The reopened project replaces the records in memory, so the check after it sees what the
        // file held. A fatal failure in the helper ends the test here.
        ASSERT_NO_FATAL_FAILURE(test::SaveAndReopenProject(dir.FilePath(QStringLiteral("SF.m16"))));
        expectShown("saved and opened again");
    }
}

}  // namespace
