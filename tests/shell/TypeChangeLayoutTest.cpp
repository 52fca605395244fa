// A card whose type is changed to a sibling type of its editor: the editor of
// the new type opens on what the record holds, and that must read in the new
// type's layout. For every editor that serves several types, a card of each
// type is planted through its own editor with a value inside every range its
// refusals name (the longest text each field takes, then the high and the low
// edge of each range named, then each list at its last entry), and changed in
// the planning window's row to each other type of the editor. The new type's
// editor must then close with OK with nothing typed, show an entry in every
// list that shows one on a new card of the type, and take every text it shows
// typed back as it stands: a byte the old type kept in another meaning shows
// outside the range the new type's refusal names (an FM frequency of 48,72
// MHz, a sound carrier of 2,312 MHz). The names and the outputs both types
// read in one meaning are kept as planted.
#include <QString>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DialogStates.h"
#include "FieldWalk.h"
#include "model/CardTypeRules.h"
#include "model/typerules/RecordParts.h"
#include "model/CardTypeTable.h"
#include "planning/CardEditorDispatch.h"
#include "planning/PlanningIds.h"
#include "sim/UnitReadProgramCards.h"

namespace {

using namespace fieldwalk;

struct TypeCase {
    std::string editor;
    int type;
    int variant;
};
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.editor << " type " << c.type << " variant " << c.variant; }

// Every type of every editor that serves several types.
std::vector<TypeCase> TypesOfSharedEditors() {
    std::vector<TypeCase> out;
    for (const auto& [editor, types] : shelltest::TypesByEditor())
        if (types.size() > 1)
            for (auto [type, variant] : types) out.push_back({editor, type, variant});
    return out;
}

// The desktop of a user who works in the card editor alone (nothing behind
// its buttons): it opens the editor, lets the user act, presses OK and
// cancels an editor that stays open.
class EditorUserDesktop : public AnsweringDesktop {
public:
    int RunModal(ui::Dialog& dlg) override {
        if (depth_ > 0) return ui::IDCANCEL;
        ++depth_;
        dlg.CreateForModal();
        QCoreApplication::sendPostedEvents();
        Act(dlg);
        if (dlg.IsModalRunning()) {
            if (ui::Control* ok = dlg.Item(ui::IDOK)) static_cast<ui::Button*>(ok)->Click();
            else dlg.OnOK();
            QCoreApplication::sendPostedEvents();
        }
        closed = !dlg.IsModalRunning();
        if (dlg.IsModalRunning()) dlg.EndDialog(ui::IDCANCEL);
        --depth_;
        return Answer();
    }
    bool closed = false;

protected:
    virtual void Act(ui::Dialog& dlg) = 0;
    virtual int Answer() const { return ui::IDOK; }

private:
    int depth_ = 0;
};

// The desktop of a user who opens the editor and presses OK at once.
class OkAtOnceDesktop : public EditorUserDesktop {
public:
    bool reached = false;
    std::set<std::string> emptyLists;   // the lists that show no entry as the editor opens

protected:
    void Act(ui::Dialog& dlg) override {
        reached = true;
        for (const ListShown& l : ListsOf(dlg))
            if (!l.editable && l.at.entry < 0) emptyLists.insert(ListName(l));
    }
    int Answer() const override { return closed ? ui::IDOK : ui::IDCANCEL; }
};

// The desktop of a user who chooses the last entry of every list the editor
// offers and presses OK.
class LastEntriesDesktop : public EditorUserDesktop {
protected:
    void Act(ui::Dialog& dlg) override {
        ShowEveryTab(dlg);
        for (const ListShown& l : ListsOf(dlg)) {
            if (l.editable || l.entries.size() < 2) continue;
            Choice last = l.at;
            last.entry = int(l.entries.size()) - 1;
            last.entryText = l.entries.back();
            MakeChoice(dlg, last, false);
            if (!dlg.IsModalRunning()) break;   // a choice that reopens the editor in another layout
        }
    }
};

class TypeChangeLayout : public FieldWalkBase, public ::testing::WithParamInterface<TypeCase> {
protected:
    ~TypeChangeLayout() override { g_directEntryEnabled = 0; }
    TypeChangeLayout() {
        g_allCardTypesAllowed = 1;
        for (CardTypeRow& row : g_cardTypeTable) row.enabled = 1;
    }

    void OpenEditor() { dlg.OpenCardEditor(1); }

    // Plans the type in slot 1 and types into its editor, with the start
    // option /P, which opens the direct-entry fields, the longest text each
    // field takes and then the edge (`Round::High`, `Round::Low`) of every
    // range a refusal named (`Round::Longest`: only the longest texts, to
    // learn the ranges). Gives the fields with the ranges they named.
    std::map<Key, FieldInfo> Plant(int type, int variant, Round edge, bool lastEntries = false) {
        dlg.DestroyWindow();
        Plan(0, 0, 0);
        // The outputs free, so that their frequencies are typed too; 477,5
        // MHz is no channel's centre.
        CardRecord& card = Plan(0, 0, type, variant);
        card.SetAnsi(CardRecord::kOutputChannel, "frei");
        card.SetAnsi(CardRecord::kOutputChannelB, "frei");
        card.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(4775));
        shelltest::GiveOutputsDropFilters(type);
        Open();
        WalkDesktop walk;
        walk.subject = "type " + std::to_string(type);
        walk.cardType = type;
        g_directEntryEnabled = 1;
        Run(walk, WalkDesktop::Mode::Find, Round::Own, [this] { OpenEditor(); });
        Run(walk, WalkDesktop::Mode::Type, Round::Longest, [this] { OpenEditor(); });
        if (edge != Round::Longest) Run(walk, WalkDesktop::Mode::Type, edge, [this] { OpenEditor(); });
        g_directEntryEnabled = 0;
        EXPECT_TRUE(walk.closed) << "type " << type << " is not planted: its editor does not close";
        if (lastEntries) {
            LastEntriesDesktop user;
            OpenEditor();
        }
        // A range named for an output that follows another on its channel
        // holds only in the state that met it.
        for (auto& [key, info] : walk.fields)
            std::erase_if(info.ranges, [](const Range& r) { return r.besideLeader; });
        return walk.fields;
    }

    // Chooses the type in row 1 as the user does.
    void ChooseTypeCode(int type, int variant) {
        ui::ComboBox& combo = dlg.TypeCombo(0);
        for (int i = 0; i < combo.GetCount(); ++i) {
            const intptr_t row = combo.GetItemData(i);
            if (row < 0 || row >= kCardTypeRowCount) continue;
            if (g_cardTypeTable[row].code == type && g_cardTypeTable[row].variant == variant) {
                combo.SelectByUser(i);
                return;
            }
        }
        ADD_FAILURE() << "type " << type << " is not offered";
    }

    // The lists the editor of the card in slot 1 shows empty as it opens.
    std::set<std::string> EmptyLists() {
        OkAtOnceDesktop look;
        OpenEditor();
        return look.emptyLists;
    }

    // What the editor of the card in slot 1 shows in each field open to
    // typing with /P, which opens them all: the number each keeps.
    std::map<Key, QString> Shown(int type) {
        WalkDesktop walk;
        walk.subject = "type " + std::to_string(type);
        walk.cardType = type;
        g_directEntryEnabled = 1;
        Run(walk, WalkDesktop::Mode::Read, Round::Own, [this] { OpenEditor(); });
        std::map<Key, QString> kept;
        for (auto [key, text] : walk.read) {
            // A field that shows a digit behind the number it keeps (listed with its rule).
            if (ShownBack(key.id, type, QStringLiteral("1,0")) != QStringLiteral("1,0")) text.chop(1);
            kept[key] = text;
        }
        g_directEntryEnabled = 0;
        return kept;
    }

    // The faults the new type's editor shows on the record the change left:
    // OK with nothing typed must close it, and every field open to typing
    // (with /P, which opens them all) must show a text inside the ranges
    // its refusals named (`ranges`, as planting the type found them).
    // What the editor of the planted card shows as it opens and refuses on
    // OK with nothing typed, as its own type: not the change's doing.
    struct AsPlanted {
        std::set<std::string> emptyLists;
        std::set<QString> refusals;
        bool closed = true;
    };
    AsPlanted OpenedAsPlanted() {
        OkAtOnceDesktop own;
        ResetCardFlags();
        OpenEditor();
        ResetCardFlags();
        AsPlanted seen{own.emptyLists, {}, own.closed};
        for (const QString& b : own.boxes)
            if (IsRefusal(b)) seen.refusals.insert(b);
        return seen;
    }

    std::vector<std::string> AfterTheChange(int type, const std::map<Key, FieldInfo>& ranges,
                                            const std::map<Key, QString>& fresh,
                                            const std::set<std::string>& emptyWhenNew, const AsPlanted& asPlanted) {
        std::vector<std::string> faults;
        {
            OkAtOnceDesktop user;
            ResetCardFlags();
            OpenEditor();
            ResetCardFlags();
            if (!user.reached) faults.push_back("the editor does not open");
            for (const std::string& list : user.emptyLists)
                if (!emptyWhenNew.count(list) && !asPlanted.emptyLists.count(list)) faults.push_back(list + " shows no entry");
            bool refused = false;
            for (const QString& b : user.boxes) {
                if (!IsRefusal(b) || asPlanted.refusals.count(b)) continue;
                faults.push_back("OK with nothing typed is refused: " + b.toStdString());
                refused = true;
            }
            if (user.reached && !user.closed && (refused || asPlanted.closed))
                faults.push_back("OK with nothing typed does not close the editor");
        }
        for (const auto& [key, text] : Shown(type)) {
            const auto it = ranges.find(key);
            // What a new card of the type shows is not the change's doing.
            const auto anew = fresh.find(key);
            if (anew != fresh.end() && anew->second == text) continue;
            if (it != ranges.end() && OutsideEveryRange(it->second, text))
                faults.push_back("field " + std::to_string(key.id) + " on page " + std::to_string(key.page) + " shows \"" +
                                 text.toStdString() + "\", outside " + it->second.ranges.front().low.toStdString() +
                                 " to " + it->second.ranges.front().high.toStdString());
        }
        return faults;
    }
};

// Whether the planted output is one the new type does not offer (a frequency
// outside its range), which a new card's output replaces.
bool OutputNotOffered(int to, const CardRecord& planted, TextField channel) {
    namespace parts = cardtypes::parts;
    for (const parts::ValueRule& rule : parts::EditorOf(to)->values) {
        if (!rule.types.Has(to) || rule.at.in != parts::In::Card) continue;
        for (const parts::Span& at : rule.with) {
            const uint8_t* p = planted.At(rule.at.at);
            if (at.at == channel.offset && !rule.offers(to, rule.mask ? p[0] & rule.mask : BcdToInt(p[1], p[0]))) return true;
        }
    }
    return false;
}

// The names and outputs the planted card held, where both types read them in
// one meaning and the new type offers them: the change keeps them.
std::vector<std::string> KeptParts(int from, int to, const CardRecord& planted) {
    namespace parts = cardtypes::parts;
    std::vector<std::string> faults;
    const CardRecord& card = Card(0, 0);
    auto same = [&](TextField f, const char* what) {
        if (OutputNotOffered(to, planted, f)) return;
        if (card.Ansi(f) != planted.Ansi(f))
            faults.push_back(std::string(what) + " \"" + std::string(planted.Ansi(f)) + "\" became \"" + std::string(card.Ansi(f)) + "\"");
    };
    if (parts::KeepsPart(from, to, parts::Part::NamesAndIds)) same(CardRecord::kName, "the name");
    if (parts::KeepsPart(from, to, parts::Part::Outputs)) {
        same(CardRecord::kOutputChannel, "output A");
        if (IsTwinFamily(to)) same(CardRecord::kOutputChannelB, "output B");
    }
    return faults;
}

TEST_P(TypeChangeLayout, TheNewTypesEditorReadsTheRecordInItsOwnLayout) {
    const TypeCase from = GetParam();
    const auto byEditor = shelltest::TypesByEditor();
    // The ranges each sibling's fields name, from a card of it planted anew,
    // and what a new card of it, chosen in an empty row, shows.
    std::map<int, std::map<Key, FieldInfo>> rangesOf;
    std::map<int, std::map<Key, QString>> freshOf;
    std::map<int, std::set<std::string>> emptyOf;
    for (auto [type, variant] : byEditor.at(from.editor)) {
        if (type == from.type) continue;
        dlg.DestroyWindow();
        Plan(0, 0, 0);
        Open();
        ChooseTypeCode(type, variant);
        freshOf[type] = Shown(type);
        emptyOf[type] = EmptyLists();
        rangesOf[type] = Plant(type, variant, Round::High);
    }
    // Planted four times: the longest texts alone (a refused field keeps
    // 477,5 MHz), then each field at its high edge and at its low edge, then
    // at its high edge with each list at its last entry.
    for (int round = 0; round < 4; ++round) {
        const Round edge = round == 0 ? Round::Longest : round == 2 ? Round::Low : Round::High;
        Plant(from.type, from.variant, edge, round == 3);
        const CardRecord planted = Card(0, 0);
        const std::vector<uint8_t> plantedStream(CardStream(0, 0).At(0), CardStream(0, 0).At(0) + sizeof(CardStreamRecord));
        ASSERT_EQ(planted.U8(CardRecord::kCardType), from.type);
        const AsPlanted asPlanted = OpenedAsPlanted();
        for (auto [type, variant] : byEditor.at(from.editor)) {
            if (type == from.type) continue;
            dlg.DestroyWindow();
            Card(0, 0) = planted;
            std::memcpy(CardStream(0, 0).At(0), plantedStream.data(), plantedStream.size());
            Open();
            ChooseTypeCode(type, variant);
            ASSERT_EQ(Card(0, 0).U8(CardRecord::kCardType), type);
            std::string all;
            for (const std::string& f : KeptParts(from.type, type, planted)) all += "  " + f + "\n";
            for (const std::string& f : AfterTheChange(type, rangesOf[type], freshOf[type], emptyOf[type], asPlanted)) all += "  " + f + "\n";
            EXPECT_TRUE(all.empty()) << from.type << " at " << (round == 3 ? "its lists' last entries" : Name(edge))
                                     << ", changed to " << type << ":\n" << all;
        }
    }
}

// What a row's lamps show: the image of each lamp shown, 0 for a hidden one.
std::vector<int> Lamps(const W_SystemDlg& window, int row) {
    std::vector<int> out;
    for (int k = 0; k < 4; ++k) out.push_back(window.Item(kLampIds[row][k])->IsVisible() ? window.LampImage(row, k) : 0);
    return out;
}

// "Kartentypen lesen" changes the plan as a type chosen in a row does: a type
// of another layout starts as a new card that its editor reads in its own
// layout, each row's lamps show its new type, the channel overview is built
// anew and the project counts as modified, so that a close asks to save it.
TEST_F(TypeChangeLayout, CardTypesReadStartNewCardsAndRefreshTheWindow) {
    g_project.SetI32(ProjectBlock::kUnitCount, 1);
    unit.version = {0x20, 0x20};
    const sim::UnitCards cards = sim::InstallUnitCards(headEnd);
    Open();
    ChooseTypeCode(209, 0);
    const std::map<Key, QString> fresh209 = Shown(209);
    const std::map<Key, FieldInfo> ranges209 = Plant(209, 0, Round::High);
    Plant(219, 0, Round::Low);   // an FM twin, its outputs at 87,50 MHz, where a TV twin is installed
    Plan(0, 1, 131);   // a DVB-to-FM card with four programmes, where one with two is installed
    cards.Insert(unit, 0, 209);
    cards.Insert(unit, 1, 130);
    dlg.DestroyWindow();
    Open();
    ASSERT_EQ(Lamps(dlg, 1), (std::vector<int>{IDB_LAMP_NEUTRAL, IDB_LAMP_NEUTRAL, IDB_LAMP_NEUTRAL, IDB_LAMP_NEUTRAL}));
    g_projectModified = 0;
    g_channelOverviewDirty = 0;
    const int marks = owner.Count(FmProjectModified);
    desktop.ExpectMessageBox(QStringLiteral("Die Einsteckkarte ist nicht ansprechbar!"), ui::IDNO);   // slot 3
    dlg.OnReadCardTypes();
    Deliver();
    EXPECT_EQ(desktop.PendingExpectations(), 0u);
    ASSERT_EQ(Card(0, 0).U8(CardRecord::kCardType), 209);
    EXPECT_EQ(Card(0, 1).U8(CardRecord::kCardType), 130);
    EXPECT_EQ(g_projectModified, 1);
    EXPECT_GT(owner.Count(FmProjectModified), marks);
    EXPECT_EQ(g_channelOverviewDirty, 1);
    // The lamps the window shows for the records as read, as a window opened on them shows them.
    const std::vector<int> read0 = Lamps(dlg, 0), read1 = Lamps(dlg, 1);
    dlg.DestroyWindow();
    Open();
    EXPECT_EQ(read0, Lamps(dlg, 0));
    EXPECT_EQ(read1, Lamps(dlg, 1));
    std::string all;
    for (const std::string& f : AfterTheChange(209, ranges209, fresh209, {}, AsPlanted{})) all += "  " + f + "\n";
    EXPECT_TRUE(all.empty()) << all;
}

INSTANTIATE_TEST_SUITE_P(Cards, TypeChangeLayout, ::testing::ValuesIn(TypesOfSharedEditors()),
                         [](const ::testing::TestParamInfo<TypeCase>& info) {
                             return "Type" + std::to_string(info.param.type) +
                                    (info.param.variant ? "_" + std::to_string(info.param.variant) : std::string());
                         });

}  // namespace
