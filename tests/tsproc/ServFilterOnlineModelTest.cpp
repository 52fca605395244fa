// What the online pages of the service-filter cards compute without trees:
// the selection against the filter blocks, the click rules, the measured
// rates, the output stream and the rate an output may carry.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "cards/tsproc/ServFilterOnlineModel.h"
#include "model/Store.h"
#include "model/StreamBlocks.h"
#include "platform/ui/Desktop.h"

namespace {

using namespace sfonline;
using S = CardStreamRecord;
using SF = ServiceFilterBlock;

// The model works on global records, so the constructor brings unit 0, slot 0 and the input tables
// back to zero before each test, and nothing a test sets can reach the next one. The helpers then
// build tables in g_inputServices[o][i], where o is the set (the output) and i the input.
class SfModelTest : public ::testing::Test {
protected:
    SfModelTest() {
        g_currentUnit = 0;
        g_currentSlot = 0;
        // The records are cleared as raw bytes, which puts the filter blocks in pass mode with no
        // entries and leaves bypass, CA selection and remaps off. Tests that set none of these
        // rely on that. The cast to void* keeps compilers from warning about memset on a class
        // type.
        std::memset(static_cast<void*>(&CardStream(0, 0)), 0, sizeof(CardStreamRecord));
        std::memset(static_cast<void*>(&Card(0, 0)), 0, sizeof(CardRecord));
        Card(0, 0).SetU8(CardRecord::kCardType, 250);
        for (auto& set : g_inputServices)
            for (auto& t : set) std::memset(static_cast<void*>(&t), 0, sizeof t);
        for (auto& set : g_inputPids)
            for (auto& t : set) std::memset(static_cast<void*>(&t), 0, sizeof t);
        for (auto& l : g_onlinePidLists) l = PidRateTable();
    }
    static CardStreamRecord& R() { return CardStream(0, 0); }
    static InputServiceTable* Set(int o) { return g_inputServices[o]; }

    // A service on input i of set o with components {type, PID}; PMT and PCR are 256 and 257.
    static InputServiceEntry& AddService(int o, int i, uint16_t sid, const char* name,
                                         std::initializer_list<std::pair<uint16_t, uint16_t>> streams) {
        // Returns a reference into the table's own array, so it stays valid while more services
        // are added, but assigning a new InputServiceTable to the slot resets the entry behind it.
        // Tests that do this in a loop must fetch the reference again after the reset.
        InputServiceTable& t = g_inputServices[o][i];
        t.filled = 1;
        t.flags = 1;
        t.tsId = 0x0401;
        t.onId = 0x0085;
        t.rootItem = Item();
        InputServiceEntry& e = t.services[t.serviceCount++];
        e.serviceId = sid;
        e.treeItem = Item();
        std::strncpy(e.name, name, InputServiceEntry::kMaxNameLength);
        for (auto [type, pid] : streams) {
            StreamEntry& s = e.streams[e.streamCount];
            // Occurrence numbers components of equal type from 0 in list order: for types 4, 4 the
            // first gets 0 and the second 1. The stored filter items tell two audios apart by this
            // number. It is counted up from the present value, so the entry must be zero
            // beforehand.
            for (int k = 0; k < e.streamCount; ++k)
                if (e.streams[k].streamType == type) ++s.occurrence;
            s.streamType = type;
            s.pid = pid;
            s.treeItem = Item();
            ++e.streamCount;
        }
        return e;
    }
    // Gives out distinct non-null pointers as tree items. They serve as map keys in FakeBoxes and
    // are never dereferenced there; two equal items would make two boxes share one state.
    static void* Item() {
        static intptr_t next = 1;
        return reinterpret_cast<void*>(next++);
    }
    // The usual TV service: PMT, PCR, video, two audios.
    static InputServiceEntry& Tv(int o, uint16_t sid, const char* name, uint16_t base) {
        // Puts the service on input o of set o, the input that belongs to the output. Component
        // order is fixed and tests index it directly: 0 PMT, 1 PCR, 2 video, 3 and 4 the audios.
        // PCR and video share base + 1, which matters wherever rates are summed by PID.
        return AddService(o, o, sid, name,
                          {{256, base}, {257, uint16_t(base + 1)}, {2, uint16_t(base + 1)}, {4, uint16_t(base + 2)},
                           {4, uint16_t(base + 3)}});
    }
    // Returns the raw passed flags in component order. A blocked component still reads 1 here,
    // although its box is shown unchecked.
    static std::vector<int> Checks(const InputServiceEntry& e) {
        std::vector<int> v;
        for (int j = 0; j < e.streamCount; ++j) v.push_back(e.streams[j].passed);
        return v;
    }
};

// The tree's check boxes as a map, and the boxes the rules answered with.
struct FakeBoxes : CheckBoxes {
    std::map<void*, bool> on;
    // An item that was never shown or set counts as unchecked, so a test must call Show before it
    // imitates a click; otherwise all boxes would look cleared by the user.
    bool Checked(void* item) const override {
        auto it = on.find(item);
        return it != on.end() && it->second;
    }
    void SetChecked(void* item, bool v) override { on[item] = v; }
    // The boxes as the table shows them.
    void Show(const InputServiceTable& t) {
        on[t.rootItem] = t.rootPassed;
        for (int s = 0; s < t.serviceCount; ++s) {
            const InputServiceEntry& e = t.services[s];
            on[e.treeItem] = e.passed;
            for (int j = 0; j < e.streamCount; ++j) on[e.streams[j].treeItem] = e.streams[j].passed && !e.streams[j].blocked;
        }
    }
};

// Records the texts of the message boxes and replies with a preset answer. The function from
// prompt() keeps a pointer to this object, so the object must outlive it and must not be moved
// while the function is in use.
struct Boxes {
    std::vector<QString> texts;
    int answer = ui::IDYES;
    Prompt prompt() {
        return [this](const QString& text, const QString&, unsigned) {
            texts.push_back(text);
            return answer;
        };
    }
};

TEST_F(SfModelTest, DropModeWithoutEntriesChecksEverythingAndStoresNothing) {
    for (Family f : {Family::Quad, Family::ServiceFilter}) {
        SF& block = ServiceFilterOf(R(), 1, 1);
        block.SetDropFilter(true);
        block.SetCount(0);
        // Both families run on the same slot, so the table is emptied first; without this the
        // second pass would append to the services of the first and index 0 and 1 would show old
        // entries.
        g_inputServices[1][1] = InputServiceTable();
        Tv(1, 0x0101, "Das Erste", 0x100);
        Tv(1, 0x0102, "ZDF", 0x200);
        // Output 1's blocks of the other inputs are left over from another layout.
        ServiceFilterOf(R(), 1, 0).SetDropFilter(true);
        ServiceFilterOf(R(), 1, 0).SetCount(3);
        ServiceRemapOf(R(), 1, 0).SetCount(2);
        EXPECT_TRUE(LoadServiceSelection(f, 1, Set(1)));
        EXPECT_EQ(SelectionCaption(true), QStringLiteral("Serviceauswahl (Drop-Filter-Mode)"));
        const InputServiceTable& t = g_inputServices[1][1];
        EXPECT_EQ(t.rootPassed, 1);
        for (int s = 0; s < 2; ++s) EXPECT_EQ(Checks(t.services[s]), (std::vector<int>{1, 1, 1, 1, 1}));
        // An empty drop list means nothing is dropped, so all ten components load as checked, and
        // storing that state must give an empty list again rather than two whole-service entries.
        // The returned list names services that could not be stored component by component; here
        // there are none.
        EXPECT_TRUE(StoreServiceSelection(f, 1, Set(1)).isEmpty());
        EXPECT_TRUE(block.DropFilter());
        EXPECT_EQ(block.Count(), 0);
        // The transport stream ID is written even though no service is listed. The blocks of input
        // 0 are cleared by the same store, so a selection for another input cannot stay active on
        // this output.
        EXPECT_EQ(block.U16(SF::kTsId), 0x0401);
        EXPECT_EQ(ServiceFilterOf(R(), 1, 0).Count(), 0);
        EXPECT_FALSE(ServiceFilterOf(R(), 1, 0).DropFilter());
        EXPECT_EQ(ServiceRemapOf(R(), 1, 0).Count(), 0);
    }
}

TEST_F(SfModelTest, QuadStoresWholeServicesOnly) {
    InputServiceEntry& a = Tv(2, 0x0101, "Das Erste", 0x100);
    Tv(2, 0x0102, "ZDF", 0x200);
    InputServiceEntry& c = Tv(2, 0x0103, "arte", 0x300);
    LoadServiceSelection(Family::Quad, 2, Set(2));   // pass mode, nothing listed
    a.passed = 1;
    for (int j = 0; j < a.streamCount; ++j) a.streams[j].passed = 1;
    a.streams[3].passed = 0;   // a component never splits a quad service
    c.passed = 1;
    EXPECT_TRUE(StoreServiceSelection(Family::Quad, 2, Set(2)).isEmpty());
    const SF& b = ServiceFilterOf(R(), 2, 2);
    // ZDF was not passed, so arte moves up to entry 1: entries are packed in table order and their
    // index is not the service's index in the table.
    ASSERT_EQ(b.Count(), 2);
    EXPECT_EQ(b.ServiceId(0), 0x0101);
    EXPECT_TRUE(b.WholeService(0));
    EXPECT_EQ(b.ServiceId(1), 0x0103);
    // Loading again checks the listed services whole.
    a.passed = c.passed = 0;
    // The flags were cleared above, so the five ones come from the block alone. Component 3
    // returns as 1 although it was 0 at the time of storing, because the entry says whole service
    // and holds no component.
    LoadServiceSelection(Family::Quad, 2, Set(2));
    EXPECT_EQ(Checks(a), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(g_inputServices[2][2].services[1].passed, 0);
    // The quad family leaves the name lists to the output tree.
    EXPECT_TRUE(Card(0, 0).Ansi(CardRecord::kProgramNames.Entry(0)).empty());
}

TEST_F(SfModelTest, PartlyPassedServiceRoundTripsInBothModes) {
    for (bool drop : {false, true}) {
        g_inputServices[0][0] = InputServiceTable();
        SF& b = ServiceFilterOf(R(), 0, 0);
        b.SetDropFilter(drop);
        b.SetCount(0);
        InputServiceEntry& e = Tv(0, 0x0101, "A very long service name", 0x100);
        e.streams[5 - 1].passed = 0;
        LoadServiceSelection(Family::ServiceFilter, 0, Set(0));
        // The user keeps the service and drops its second audio.
        e.passed = 1;
        for (int j = 0; j < e.streamCount; ++j) e.streams[j].passed = 1;
        e.streams[4].passed = 0;
        StoreServiceSelection(Family::ServiceFilter, 0, Set(0));
        ASSERT_EQ(b.Count(), 1);
        EXPECT_EQ(b.ServiceId(0), 0x0101);
        // The same selection is stored as opposite lists. Pass mode lists what goes through, drop
        // mode what is left out. In the selection byte the low bits count the items and bit 7
        // stands for the PCR: 0x82 is the PCR plus two items, 0x01 is one dropped item without the
        // PCR.
        if (!drop) {
            // PMT not listed, PCR as bit 7, video and the first audio as items.
            EXPECT_EQ(b.Selection(0), 0x82);
            EXPECT_EQ(b.U16(SF::Component(0, 0)), 2);
            EXPECT_EQ(b.U16(SF::Component(0, 1)), 4);
            EXPECT_EQ(b.U8(SF::Component(0, 1) + 2), 0);
        } else {
            EXPECT_EQ(b.Selection(0), 0x01);
            // The item is the type followed by the occurrence in the third byte. Type 4 with
            // occurrence 1 is the second audio; with occurrence 0 the first one would be dropped
            // instead.
            EXPECT_EQ(b.U16(SF::Component(0, 0)), 4);
            EXPECT_EQ(b.U8(SF::Component(0, 0) + 2), 1);
        }
        // The name is cut to the 20 characters of a card entry, which here leaves the trailing
        // blank in place.
        EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kProgramNames.Entry(0)), "A very long service ");
        // 7 is neither checked nor unchecked, so a flag that the load skips shows up in the
        // comparison instead of passing by chance with its old value.
        for (int j = 0; j < e.streamCount; ++j) e.streams[j].passed = 7;
        e.passed = 7;
        LoadServiceSelection(Family::ServiceFilter, 0, Set(0));
        EXPECT_EQ(e.passed, 1) << drop;
        EXPECT_EQ(Checks(e), (std::vector<int>{1, 1, 1, 1, 0})) << drop;
    }
}

TEST_F(SfModelTest, EcmsAreNoItemsAndOverlongListsPassWhole) {
    for (bool drop : {false, true}) {
        g_inputServices[0][0] = InputServiceTable();
        SF& b = ServiceFilterOf(R(), 0, 0);
        b.SetDropFilter(drop);
        b.SetCount(0);
        InputServiceEntry& pay = AddService(0, 0, 0x0201, "Pay", {{256, 0x100}, {257, 0x101}, {27, 0x101}, {4, 0x102}, {4, 0x103}, {258, 0x110}});
        InputServiceEntry& big = AddService(0, 0, 0x0202, "Big", {{256, 0x200}});
        // With the PMT this makes 41 components. They are filled in by hand, so the occurrence
        // that AddService would count has to be set here as well.
        for (int k = 0; k < 40; ++k) {
            StreamEntry& s = big.streams[big.streamCount++];
            s.streamType = 6;
            s.occurrence = uint8_t(k);
            s.pid = uint16_t(0x300 + k);
        }
        for (InputServiceEntry* e : {&pay, &big}) {
            e->passed = 1;
            for (int j = 0; j < e->streamCount; ++j) e->streams[j].passed = 1;
        }
        pay.streams[4].passed = 0;
        // In drop mode 34 dropped components would not fit the entry either.
        for (int k = 0; k < 34; ++k) big.streams[1 + k].passed = drop ? 0 : 1;
        // In pass mode 39 of the 40 type 6 components still pass, more than an entry can list. The
        // service is then stored whole and its name is returned, so the caller can tell the user
        // that the finer choice was not kept.
        if (!drop) big.streams[40].passed = 0;
        const QStringList whole = StoreServiceSelection(Family::ServiceFilter, 0, Set(0));
        EXPECT_EQ(whole, QStringList{QStringLiteral("Big")}) << drop;
        if (!drop) {
            ASSERT_EQ(b.Count(), 2);
            EXPECT_EQ(b.Selection(0), 0x82);   // video and audio 1; no 258 item
            for (int c = 0; c < 2; ++c) EXPECT_NE(b.U16(SF::Component(0, c)), 258);
            EXPECT_EQ(b.ServiceId(1), 0x0202);
            EXPECT_TRUE(b.WholeService(1));
        } else {
            // Passing whole needs no entry in a drop list, so Big disappears from the block and
            // just Pay remains, with its second audio as the single dropped item.
            ASSERT_EQ(b.Count(), 1);
            EXPECT_EQ(b.Selection(0), 0x01);
        }
    }
}

TEST_F(SfModelTest, LoadTakesRemapsAndPidFilter) {
    InputServiceEntry& e = Tv(1, 0x0101, "Das Erste", 0x100);
    PidRemapOf(R(), 1, 1).SetPair(0, 0x102, 0x902);
    PidRemapOf(R(), 1, 1).SetCount(1);
    ServiceRemapOf(R(), 1, 1).SetPair(0, 0x0101, 0x0701);
    ServiceRemapOf(R(), 1, 1).SetCount(1);
    // PID 0x103 is the second audio. Its entry in the PID filter leaves the check flags alone: the
    // service filter lists the service whole, so all five components load as checked.
    PidFilterOf(R(), 1, 1).SetPid(0, 0x103);
    PidFilterOf(R(), 1, 1).SetCount(1);
    ServiceFilterOf(R(), 1, 1).SetWholeService(0, 0x0101);
    ServiceFilterOf(R(), 1, 1).SetCount(1);
    LoadServiceSelection(Family::ServiceFilter, 1, Set(1));
    // The remap is matched by PID: 0x102 belongs to component 3, the first audio, which takes on
    // 0x902 as its new PID. The service ID remap is matched by service ID in the same way.
    EXPECT_EQ(e.streams[3].remapped, 1);
    EXPECT_EQ(e.streams[3].newPid, 0x902);
    EXPECT_EQ(e.idRemapped, 1);
    EXPECT_EQ(e.newServiceId, 0x0701);
    EXPECT_EQ(Checks(e), (std::vector<int>{1, 1, 1, 1, 1}));
    // Nothing of the remaps or the PID filter is written back.
    StoreServiceSelection(Family::ServiceFilter, 1, Set(1));
    EXPECT_EQ(PidRemapOf(R(), 1, 1).Count(), 1);
    EXPECT_EQ(ServiceRemapOf(R(), 1, 1).Count(), 1);
    EXPECT_EQ(PidFilterOf(R(), 1, 1).Count(), 1);
}

TEST_F(SfModelTest, ClickRulesOfBothFamilies) {
    InputServiceEntry& e = AddService(0, 0, 0x0101, "Pay", {{256, 0x100}, {257, 0x101}, {2, 0x101}, {4, 0x102}, {258, 0x110}});
    e.streams[4].caSystemId = 0x0B00;
    InputServiceEntry& other = Tv(0, 0x0102, "ZDF", 0x200);
    InputServiceTable& t = g_inputServices[0][0];
    FakeBoxes boxes;
    Boxes prompts;
    // Each call imitates one round after a click: the boxes hold the new state, the table the old
    // one, and the rules reconcile the two and write both. The lambda holds the table and boxes by
    // reference, so changes made between calls are seen.
    auto apply = [&](Family f) { ApplyServiceSelection(f, 0, t, g_inputPids[0][0], boxes, prompts.prompt()); };
    // The user ticks the first service: every component follows it.
    boxes.Show(t);
    boxes.on[e.treeItem] = true;
    apply(Family::ServiceFilter);
    EXPECT_EQ(Checks(e), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_TRUE(prompts.texts.empty());
    // Applying also carries the input's transport stream ID, 0x0401 from AddService, into the
    // stream record.
    EXPECT_EQ(R().U16(S::StreamId(4) + S::kIdTsId), 0x0401);

    // Quad: a single component is refused and follows the service.
    boxes.on[e.streams[3].treeItem] = false;
    apply(Family::Quad);
    ASSERT_EQ(prompts.texts.size(), 1u);
    EXPECT_EQ(prompts.texts[0], QStringLiteral("Bei diesem Kartentyp können nur vollständige Services gedropt oder gepasst werden!"));
    // A refusal has to restore the box as well as the flag. If the box stayed cleared, the next
    // round would take it for a new click and ask again.
    EXPECT_TRUE(boxes.Checked(e.streams[3].treeItem));
    EXPECT_EQ(e.streams[3].passed, 1);

    // Service filters: the audio goes, the PMT and the ECM are refused.
    prompts.texts.clear();
    // Three boxes change in one round. The messages come in component order, PMT before ECM, and
    // the refused components do not stop the permitted audio from being dropped, so exactly flag 3
    // turns to 0.
    boxes.on[e.streams[3].treeItem] = false;
    boxes.on[e.streams[0].treeItem] = false;
    boxes.on[e.streams[4].treeItem] = false;
    apply(Family::ServiceFilter);
    ASSERT_EQ(prompts.texts.size(), 2u);
    EXPECT_EQ(prompts.texts[0], QStringLiteral("Die PMT eines Services kann nicht gedropt werden!"));
    EXPECT_TRUE(prompts.texts[1].startsWith(QStringLiteral("Die ECM-PID eines Services kann nicht manuell gepasst oder gedropt werden!")));
    EXPECT_EQ(Checks(e), (std::vector<int>{1, 1, 1, 0, 1}));
    EXPECT_TRUE(PassesInPart(e));
    EXPECT_FALSE(PassesInPart(other));

    // The root clears every service and ticks them all again; the mode stays.
    boxes.on[t.rootItem] = false;
    // The stored root flag is set to 1 so that the cleared root box differs from it, as after a
    // click on a checked root.
    t.rootPassed = 1;
    apply(Family::ServiceFilter);
    EXPECT_EQ(e.passed, 0);
    EXPECT_EQ(other.passed, 0);
    boxes.on[t.rootItem] = true;
    apply(Family::ServiceFilter);
    // The root also restores the audio that was dropped singly before: checking a service from
    // above checks its components too, and no earlier partial choice is remembered.
    EXPECT_EQ(e.passed + other.passed, 2);
    EXPECT_EQ(Checks(e), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_FALSE(ServiceFilterOf(R(), 0, 0).DropFilter());
}

TEST_F(SfModelTest, ClearingARemappedServiceAsksToDeleteTheRemapsAndAnotherNothing) {
    InputServiceEntry& e = Tv(0, 0x0101, "Das Erste", 0x100);
    InputServiceTable& t = g_inputServices[0][0];
    InputPidTable& pids = g_inputPids[0][0];
    pids.count = 1;
    pids.entries[0].pid = 0x102;
    pids.entries[0].remapped = 1;
    pids.entries[0].newPid = 0x902;
    // The order of the answers matters. No leaves the PID entry remapped, so the second round
    // still has a remap to delete. With Yes first, the entry would already be cleared when the No
    // round expects it to be kept.
    for (int answer : {ui::IDNO, ui::IDYES}) {
        e.passed = 1;
        for (int j = 0; j < e.streamCount; ++j) e.streams[j].passed = 1;
        e.streams[3].remapped = 1;
        FakeBoxes boxes;
        boxes.Show(t);
        Boxes prompts;
        prompts.answer = answer;
        boxes.on[e.treeItem] = false;
        ApplyServiceSelection(Family::ServiceFilter, 0, t, pids, boxes, prompts.prompt());
        ASSERT_EQ(prompts.texts.size(), 1u);
        EXPECT_EQ(prompts.texts[0], QStringLiteral("Für diesen Service gesetzte PID-Remappings löschen?"));
        // Whatever the answer, component 3 loses its mark because it no longer passes. The answer
        // decides just the entry in the PID table, which holds the actual remap of 0x102 to 0x902.
        EXPECT_EQ(pids.entries[0].remapped, answer == ui::IDYES ? 0 : 1);
        EXPECT_EQ(e.streams[3].remapped, 0);   // a component that does not pass loses its mark
    }
    // A service none of whose components is remapped is cleared without a question.
    e.passed = 1;
    for (int j = 0; j < e.streamCount; ++j) {
        e.streams[j].passed = 1;
        e.streams[j].remapped = 0;
    }
    // The Yes round cleared this entry, so it is set again. It still names PID 0x102 of this
    // service, which shows that the question depends on the marks of the components and not on a
    // search through the PID table.
    pids.entries[0].remapped = 1;
    FakeBoxes boxes;
    boxes.Show(t);
    Boxes prompts;
    boxes.on[e.treeItem] = false;
    ApplyServiceSelection(Family::ServiceFilter, 0, t, pids, boxes, prompts.prompt());
    EXPECT_TRUE(prompts.texts.empty());
    EXPECT_EQ(e.passed, 0);
    EXPECT_EQ(pids.entries[0].remapped, 1);
}

TEST_F(SfModelTest, EcmOutsideTheCaIdBlockIsBlocked) {
    StreamEntry ecm;
    ecm.streamType = 258;
    ecm.caSystemId = 0x0B00;
    CheckEcmCaSelection(1, 1, ecm);
    EXPECT_EQ(ecm.blocked, 0);   // selection inactive
    // This bit in the SI configuration of output 1 turns the CA selection on. Before that the ID
    // block is not consulted; afterwards the all-pass setting still lets 0x0B00 through.
    SiConfigOf(R(), 1).SetU8(0, 0x08);
    CaIdSelectBlock& ids = CaIdSelectOf(R(), 1, 1);
    ids.SetAllPass();
    CheckEcmCaSelection(1, 1, ecm);
    EXPECT_EQ(ecm.blocked, 0);
    ids.SetId(0, 0x1702);
    ids.SetListed(1);
    // With 0x1702 as the sole listed ID, 0x0B00 finds no match and is blocked. Adding it as the
    // second ID releases it, so the check must also clear a blocked flag set earlier, not merely
    // set it.
    CheckEcmCaSelection(1, 1, ecm);
    EXPECT_EQ(ecm.blocked, 1);
    ids.SetId(1, 0x0B00);
    ids.SetListed(2);
    CheckEcmCaSelection(1, 1, ecm);
    EXPECT_EQ(ecm.blocked, 0);

    // The blocked ECM shows unchecked under its checked service, which passes in part.
    ids.SetListed(1);
    InputServiceEntry& e = AddService(1, 1, 0x0101, "Pay", {{256, 0x100}, {2, 0x101}, {258, 0x110}});
    e.streams[2].caSystemId = 0x0B00;
    FakeBoxes boxes;
    boxes.Show(g_inputServices[1][1]);
    boxes.on[e.treeItem] = true;
    Boxes prompts;
    ApplyServiceSelection(Family::ServiceFilter, 1, g_inputServices[1][1], g_inputPids[1][1], boxes, prompts.prompt());
    // Passed and blocked are separate flags. The ECM follows its service and is passed, while the
    // CA selection holds it back; the box shows the two combined. No message appears, since the
    // user did not touch the ECM box.
    EXPECT_EQ(e.streams[2].passed, 1);
    EXPECT_EQ(e.streams[2].blocked, 1);
    EXPECT_FALSE(boxes.Checked(e.streams[2].treeItem));
    EXPECT_TRUE(PassesInPart(e));
    EXPECT_TRUE(prompts.texts.empty());
}

TEST_F(SfModelTest, RateListsAndMeasuredRates) {
    InputServiceEntry& e = AddService(0, 0, 0x0101, "A", {{256, 0x100}, {257, 0x101}, {2, 0x101}, {4, 0x1FFF}});
    AddService(0, 0, 0x0102, "Off", {{256, 0x200}, {243, 0x201}, {4, 0x202}});
    AddService(0, 1, 0x0201, "B", {{256, 0x0005}});
    const auto lists = BuildRateMeasurementLists(Family::ServiceFilter, Set(0));
    // Besides the component PIDs the list holds six fixed low PIDs, present for input B too. It is
    // sorted and free of duplicates: 0x0101 serves PCR and video but is listed once. Input C stays
    // empty because this family measures two inputs.
    EXPECT_EQ(lists[0], (std::vector<uint16_t>{0x0000, 0x0001, 0x0010, 0x0011, 0x0012, 0x0014, 0x0100, 0x0101,
                                               0x0200, 0x0201, 0x0202, 0x1FFF}));
    EXPECT_EQ(lists[1], (std::vector<uint16_t>{0x0000, 0x0001, 0x0005, 0x0010, 0x0011, 0x0012, 0x0014}));
    EXPECT_TRUE(lists[2].empty());
    // More PIDs than the card's list holds are cut after sorting.
    InputServiceEntry& big = AddService(1, 2, 0x0301, "Big", {});
    for (int k = 0; k < 60; ++k) big.streams[big.streamCount++].pid = uint16_t(0x1000 - k);
    for (int s = 1; s < 10; ++s) g_inputServices[1][2].services[g_inputServices[1][2].serviceCount++] = big;
    // The copies all carry the same PIDs, so they are renumbered to 600 different ones, from
    // 0x1000 down to 0x1000 - 599. Without this, removing duplicates would leave too few to reach
    // the limit.
    for (int s = 0; s < 10; ++s)
        for (int k = 0; k < 60; ++k) g_inputServices[1][2].services[s].streams[k].pid = uint16_t(0x1000 - 60 * s - k);
    const auto quad = BuildRateMeasurementLists(Family::Quad, Set(1));
    ASSERT_EQ(quad[2].size(), 512u);
    // Six fixed PIDs come first, so 506 of the 600 fit into 512 places. The lowest is 0x1000 -
    // 599, and the 506th from there is 0x1000 - 94. The highest PIDs are the ones that go
    // unmeasured.
    EXPECT_EQ(quad[2].back(), 0x1000 - 600 + 506);

    for (int n = 0; n < 2; ++n) {
        PidRateTable& slot = g_onlinePidLists[n];
        slot.count = int(lists[size_t(n)].size());
        for (int k = 0; k < slot.count; ++k) {
            slot.pids[k] = lists[size_t(n)][size_t(k)];
            slot.values[k] = 100;
        }
    }
    // A list the two-input card does not have is left out, however it is filled.
    PidRateTable& third = g_onlinePidLists[2];
    third.count = 2;
    third.pids[0] = 0x0010;
    third.pids[1] = 0x0100;
    third.values[0] = third.values[1] = 500;
    // Input C gets a copy of input A's services, so PID 0x0100 of the third list would find a
    // component if that list were evaluated. Its rate staying 0 proves that it is not.
    g_inputServices[0][2] = g_inputServices[0][0];
    // The last argument selects the input whose SI rate is returned, here B: six fixed PIDs and
    // 0x0005 make seven times 75200.
    const uint32_t si = ApplyMeasuredRates(Family::ServiceFilter, Set(0), 1);
    EXPECT_EQ(g_inputServices[0][2].services[0].streams[0].rate, 0u);
    EXPECT_EQ(si, 6u * 100 * 752 + 100 * 752);   // input B: its PID 0x0005 lies in the SI range
    EXPECT_EQ(e.streams[0].rate, 75200u);        // word 100: 0.075 Mbps
    EXPECT_EQ(e.serviceRate, 2u * 75200);        // PCR and video share a PID; 0x1FFF not added
    EXPECT_EQ(e.streams[3].rate, 75200u);
    const InputServiceEntry& off = g_inputServices[0][0].services[1];
    EXPECT_EQ(off.serviceRate, 75200u);          // the components after the not-running mark are skipped
    EXPECT_EQ(off.streams[2].rate, 0u);
    // The total counts measured PIDs and not components: 12 are in the list, and without the null
    // packets on 0x1FFF 11 remain. PIDs 0x0201 and 0x0202 are included although their service
    // leaves them out of its own rate.
    EXPECT_EQ(g_inputServices[0][0].totalRate, 11u * 75200);
}

TEST_F(SfModelTest, OutputStreamConflictsNamesAndBypass) {
    InputServiceEntry& a = Tv(1, 0x0101, "Das Erste", 0x100);
    InputServiceEntry& b = Tv(1, 0x0102, "ZDF", 0x200);
    Tv(1, 0x0103, "arte", 0x300);
    for (InputServiceEntry* e : {&a, &b}) {
        e->passed = 1;
        for (int j = 0; j < e->streamCount; ++j) {
            e->streams[j].passed = 1;
            e->streams[j].rate = 1000000;
        }
    }
    // The blocked second audio is missing from the output's components and from its rate: 3000000
    // instead of the 4000000 of the first service, which gives 7000000 together.
    b.streams[4].blocked = 1;
    b.idRemapped = 1;
    // The conflict is judged by the ID that leaves the card. ZDF goes out as 0x0101 and meets Das
    // Erste there, so both entries are marked, not just the remapped one.
    b.newServiceId = 0x0101;
    OutputServiceList out = BuildOutputServiceList(Family::ServiceFilter, 1, Set(1), true);
    ASSERT_EQ(out.entries.size(), 2u);
    EXPECT_TRUE(out.entries[0].conflict);
    EXPECT_TRUE(out.entries[1].conflict);
    EXPECT_EQ(out.entries[1].components, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(out.entries[0].rate, 4000000u);   // PCR and video on one PID count once
    EXPECT_EQ(out.rate, 7000000u);
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kProgramNamesB.Entry(0)), "Das Erste");
    EXPECT_EQ(Card(0, 0).Ansi(CardRecord::kProgramNamesB.Entry(1)), "ZDF");
    // A remapped service shows both IDs. The input letter in brackets appears for the quad family,
    // whose output mixes inputs, and the rate is left out when the flag before it is false.
    EXPECT_EQ(OutputServiceText(Family::ServiceFilter, b, 1, true, out.entries[1].rate),
              QStringLiteral("0x0102 ==> 0x0101 - 3.000 Mbs - ZDF"));
    EXPECT_EQ(OutputServiceText(Family::Quad, a, 1, true, 4000000), QStringLiteral("[B] - 0x0101 - 4.000 Mbs - Das Erste"));
    EXPECT_EQ(OutputServiceText(Family::Quad, a, 1, false, 0), QStringLiteral("0x0101 - Das Erste"));
    // Clearing the mark alone ends the conflict; newServiceId still holds 0x0101 but counts for
    // nothing without it.
    b.idRemapped = 0;
    EXPECT_FALSE(BuildOutputServiceList(Family::ServiceFilter, 1, Set(1), false).entries[0].conflict);

    // Quad output B1: the names of outputs 2 and 3 lie in the stream record; bit 0-2 bypass.
    g_inputServices[2][2] = g_inputServices[1][1];
    BuildOutputServiceList(Family::Quad, 2, Set(2), false);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(R().Bytes() + 0x4aa71)), "Das Erste");
    R().SetU8(0x4a + 2, 0x02);
    EXPECT_EQ(BypassValue(Family::Quad, 2), 2);
    EXPECT_EQ(BypassText(2), QStringLiteral("Bypass: Eingang B"));
    EXPECT_EQ(BypassValue(Family::ServiceFilter, 0), 0);
}

// The four-input card's output carries what is passed on every input, the
// fourth included; a service filter's output takes its own input only.
TEST_F(SfModelTest, TheQuadOutputGathersEveryInput) {
    const char* names[] = {"Eins", "Zwei", "Drei", "Vier"};
    for (int i = 0; i < 4; ++i) {
        InputServiceEntry& e = AddService(0, i, uint16_t(0x0101 + i), names[i], {{256, uint16_t(0x100 * (i + 1))}});
        e.passed = 1;
        e.streams[0].passed = 1;
    }
    std::vector<int> inputs;
    // The loop binds directly to the entries member of the returned list, which keeps the
    // temporary alive until the loop ends. A call chained through a function that returns a
    // reference would not do that.
    for (const OutputServiceEntry& e : BuildOutputServiceList(Family::Quad, 0, Set(0), false).entries)
        inputs.push_back(e.input);
    EXPECT_EQ(inputs, (std::vector<int>{0, 1, 2, 3}));
    inputs.clear();
    for (const OutputServiceEntry& e : BuildOutputServiceList(Family::ServiceFilter, 0, Set(0), false).entries)
        inputs.push_back(e.input);
    EXPECT_EQ(inputs, std::vector<int>{0});
}

TEST_F(SfModelTest, AllowedRatesAndReserve) {
    CardRecord& c = Card(0, 0);
    c.SetU8(43, 0x50);   // 256-QAM
    c.SetU8(44, 0x00);
    c.SetU8(45, 0x69);   // 6900 kBd
    const auto qam = AllowedRateKbps(Family::ServiceFilter, 250, 0);
    ASSERT_TRUE(qam);
    // The rate is symbol rate times bits per symbol times the Reed-Solomon share: 6900 * 8 * 188 /
    // 204 = 50870.6 kbps.
    EXPECT_NEAR(*qam, 50870.6, 0.1);
    struct Case {
        double carried;
        const char* reserve;
        QColor color;
        bool overflow;
    };
    // The carried rate is in bit/s while the allowed rate is in kbps. Against 50.871 Mbps the
    // cases leave 0.371, less than nothing, 1.371 and 10.871 Mbps. Small reserves are shown as an
    // upper bound, a negative one as zero with the overflow flag, and a comfortable one as the
    // figure itself.
    for (const Case& k : {Case{50.5e6, "Nullpaketrate:\n< 0.500 Mbps", QColor(255, 0, 0), false},
                          Case{51e6, "Nullpaketrate:\n0.000 Mbps", QColor(255, 0, 0), true},
                          Case{49.5e6, "Nullpaketrate:\n< 1.500 Mbps", QColor(255, 127, 0), false},
                          Case{40e6, "Nullpaketrate:\n 10.871 Mbps", QColor(0, 176, 80), false}}) {
        const RateLabels l = RateLabelsFor(qam, true, k.carried);
        EXPECT_TRUE(l.shown);
        EXPECT_EQ(l.allowed, QStringLiteral("Zulässige Datenrate:\n50.871 Mbps"));
        EXPECT_EQ(l.reserve, QString::fromUtf8(k.reserve));
        EXPECT_EQ(l.reserveColor, k.color);
        EXPECT_EQ(l.overflow, k.overflow);
    }
    EXPECT_FALSE(RateLabelsFor(qam, false, 1).shown);
    EXPECT_FALSE(RateLabelsFor(std::nullopt, true, 1).shown);

    // The arguments are constellation, code rate and guard interval as indices, and the results
    // are the DVB-T rates for 8 MHz. The guard index runs from the shortest, 0 for 1/32, to the
    // longest, 3 for 1/4, so a higher index lowers the rate.
    EXPECT_EQ(CofdmRateKbps(0, 0, 3), 4976);
    EXPECT_EQ(CofdmRateKbps(2, 4, 0), 31668);
    EXPECT_EQ(CofdmRateKbps(1, 1, 2), 14745);
    // Output B of a COFDM card in 7 MHz, 16-QAM, 2/3, 1/8.
    c.SetU8(845, 0x11);
    c.SetU8(847, 0x21);
    EXPECT_FLOAT_EQ(*AllowedRateKbps(Family::ServiceFilter, 252, 1), 14745.0f * 7 / 8);
    // Constellation 3 or a code rate above 7/8 names no rate: the labels stay hidden.
    for (auto [b1, b3] : {std::pair{0x03, 0x00}, {0x00, 0x05}}) {
        c.SetU8(845, uint8_t(b1));
        c.SetU8(847, uint8_t(b3));
        EXPECT_FALSE(AllowedRateKbps(Family::ServiceFilter, 251, 1));
    }
    // ASI output: its data rate word; quad outputs B1/B2 from the stream record.
    R().SetU32(S::OutputSettings(1), 38000);
    EXPECT_FLOAT_EQ(*AllowedRateKbps(Family::ServiceFilter, 196, 1), 38000.0f);
    // For this quad output the two symbol rate bytes come before the modulation byte, the reverse
    // of bytes 43 to 45 above. 64-QAM carries 6 bits per symbol, so 6900 kBd gives about 38152.9
    // kbps.
    R().SetU8(0x4a8d2 + 12, 0x00);
    R().SetU8(0x4a8d3 + 12, 0x69);
    R().SetU8(0x4a8d4 + 12, 0x30);   // 64-QAM
    EXPECT_NEAR(*AllowedRateKbps(Family::Quad, 192, 2), 6900 * 188.0 / 204 * 6, 0.1);
}

}  // namespace
