// What a list shows is what the card keeps. Every list of every card
// editor, and of every dialog behind its buttons, whose place the record
// layouts name (`ListPlaces*.h`) is planted with every code its byte can
// hold under its mask, as a type change, a reset, a read card or an older file leaves one,
// on the card as planned and as read: the list must show an entry over it,
// and OK must store the code of the entry shown, not keep the planted one
// without a word. Beside it, what a first
// opening of each editor and of each dialog behind its buttons shows (the
// defaults it fills into a card never edited) is what the next opening
// shows, whether the first closed with OK or with Escape: a default shown is
// a default stored.
#include <QComboBox>
#include <QCoreApplication>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "CardEditorStates.h"
#include "DialogStates.h"
#include "EditorButtons.h"
#include "FieldWalk.h"
#include "MenuDialogs.h"
#include "ListPlaceJudge.h"
#include "model/Store.h"
#include "platform/ui/Mnemonics.h"
#include "resources/SegmentRdsResources.h"

namespace {

using namespace fieldwalk;

// Runs each dialog the editor opens through `atDialog`, with its depth (0:
// the editor); a dialog left open is closed as Escape closes it.
class ListDesktop : public AnsweringDesktop {
public:
    std::function<void(ui::Dialog&, int)> atDialog;

    int RunModal(ui::Dialog& dlg) override {
        const int depth = depth_++;
        dlg.CreateForModal();
        QCoreApplication::sendPostedEvents();
        ShowEveryTab(dlg);
        if (atDialog && dlg.IsModalRunning()) atDialog(dlg, depth);
        --depth_;
        const bool stored = !dlg.IsModalRunning();
        if (dlg.IsModalRunning()) Escape(dlg);
        return stored ? ui::IDOK : ui::IDCANCEL;
    }

    static void Escape(ui::Dialog& dlg) {
        dlg.OnCloseRequest();
        QCoreApplication::sendPostedEvents();
        if (dlg.IsModalRunning()) dlg.EndDialog(ui::IDCANCEL);
    }

    // OK as the user presses it; the box that refused it, if it did.
    std::optional<QString> Ok(ui::Dialog& dlg) {
        boxes.clear();
        if (ui::Control* ok = dlg.Item(ui::IDOK)) static_cast<ui::Button*>(ok)->Click();
        else dlg.OnOK();
        QCoreApplication::sendPostedEvents();
        if (!dlg.IsModalRunning()) return std::nullopt;
        return boxes.empty() ? QStringLiteral("(no message)") : boxes.back();
    }

private:
    int depth_ = 0;
};

class ListOverStoredValue : public FieldWalkBase, public ::testing::WithParamInterface<CardCase> {
protected:
    // The card in slot 1 as the walks plan it, every byte of it new, its
    // output on `channel` by name.
    void PlanCard(const char* channel = "K 21") {
        const CardCase c = GetParam();
        Card(0, 0).Clear();
        CardStream(0, 0).Clear();
        Plan(0, 0, c.type, c.variant).SetAnsi(CardRecord::kOutputChannel, channel);
        shelltest::SetCardOptions(c.options);
        shelltest::GiveOutputsDropFilters(c.type);
    }

    std::string Subject() const {
        const CardCase c = GetParam();
        return "type " + std::to_string(c.type) + " options " + std::to_string(c.options);
    }

    // The editor opened on the card in slot 1; `atDialog` runs in it and in
    // each dialog its buttons open.
    void OpenEditor() {
        ResetCardFlags();
        dlg.OpenCardEditor(1);
        ResetCardFlags();
    }

    static std::string ButtonName(const EditorButton& b) {
        // By its id too: a page may hold two buttons of one caption (an
        // "Optionen" for each output), whose dialogs are told apart.
        return "button \"" + ui::WithoutMnemonics(b.caption).toStdString() + "\" (id " + std::to_string(b.id) + ")" +
               (b.page >= 0 ? " on page " + std::to_string(b.page) : std::string());
    }
};

// Lists the rule does not hold, each with why it stands here (a rule of the
// program's that greys them, or why not yet): a list left off this table
// that shows no entry over a code it lacks, or keeps that code on OK,
// fails. Greyed lists are planted too.
struct NotYetUnderTheRule {
    std::vector<int> types;
    int list;
    const char* why;
};
const NotYetUnderTheRule kNotYetUnderTheRule[] = {
    {{74, 75, 76, 77}, 1034,
     "a receiver without a SAT input has no sound bandwidth of its own: the list stands greyed and is not stored"},
    {{74, 75, 76, 77}, 1035,
     "a receiver without a SAT input has no de-emphasis of its own: the list stands greyed and is not stored"},
    {{74, 75, 76, 77}, 1038,
     "a mono-only receiver shows \"Mono\" greyed and keeps the mode the card reported"},
    {{74, 75, 76, 77}, 1041,
     "a receiver without a SAT input takes its audio from outside: the list shows \"Extern\" greyed and is not stored"},
    {{74, 75, 76, 77}, 1039,
     "a receiver without a SAT input shows its output's fixed level greyed and does not store it"},
    {{198, 199, 200, 201, 202, 203, 204, 205, 206}, 2227,
     "the place of the manual programme spans bits 13-18 of the decoder flags, of which bits 14 and 15 hold other "
     "flags: OK keeps them beside the input of the entry shown, so a code with them set reads back as another code"},
    {{248}, 1911,
     "the tuner code also names tuners the list does not offer (a multi-standard tuner, 5), which a read card brings and "
     "the input pages are built for: it shows as \"DVB-S2\" and is kept until the user chooses"},
};

const NotYetUnderTheRule* NotYet(int type, int list) {
    for (const NotYetUnderTheRule& n : kNotYetUnderTheRule)
        if (n.list == list && std::count(n.types.begin(), n.types.end(), type)) return &n;
    return nullptr;
}

// A list as the dialog shows it, known again in the dialog opened anew.
std::string ListKey(const std::string& dialog, ui::Dialog& d, QComboBox* list) {
    std::string key = dialog + ", list " + std::to_string(ControlIdOf(list));
    for (const QString& tab : TabsOf(d.Widget(), list)) key += " \"" + tab.toStdString() + "\"";
    return key;
}

// Every list a dialog shows and the walks hold to a place: the places, the
// codes to plant there, and the code planted in this round.
struct Planted {
    std::vector<const ListPlace*> places;
    std::vector<int> codes;
    int code = 0;
    int list = 0;
};

// The codes planted at a place of `width` bits: every code a byte's bits
// hold. A place wider than a byte keeps a word (a frequency, a symbol rate,
// a name's letters) that its dialog reads as such and refuses when it is no
// word of its kind: it is planted once, with 0, what a new record holds,
// where no entry stands for it, else with the highest code the bits hold
// that none stands for.
std::vector<int> CodesToPlant(const ListPlace& place, const ListShown& l) {
    const int width = place.width;
    std::vector<int> codes;
    if (width <= 8) {
        for (int v = 0; v < (1 << width); ++v) codes.push_back(v);
        return codes;
    }
    std::set<int> standFor;
    for (const QString& e : l.entries)
        if (const std::optional<int> code = place.code(e.trimmed())) standFor.insert(*code & ((1 << width) - 1));
    if (!standFor.count(0)) return {0};
    for (int v = (1 << width) - 1; v > 0; --v)
        if (!standFor.count(v)) return {v};
    return {};
}

// The lists planted in round `round`, each with its code of the round; a
// list with fewer codes sits the round out.
std::map<std::string, Planted> PlantedInRound(const std::map<std::string, Planted>& planted, size_t round) {
    std::map<std::string, Planted> now;
    for (const auto& [key, p] : planted)
        if (round < p.codes.size()) {
            now[key] = p;
            now[key].code = p.codes[round];
        }
    return now;
}

size_t RoundsOf(const std::map<std::string, Planted>& planted) {
    size_t rounds = 0;
    for (const auto& [key, p] : planted) rounds = std::max(rounds, p.codes.size());
    return rounds;
}

// Each list's faults, as many codes as it fails told by the first few.
void Tell(std::map<int, std::vector<std::string>>& faults, int list, const std::string& fault) {
    constexpr size_t kToldPerList = 4;
    std::vector<std::string>& told = faults[list];
    if (told.size() < kToldPerList) told.push_back(fault);
    else if (told.size() == kToldPerList) told.push_back("list " + std::to_string(list) + ": further codes fail as well");
}

uint32_t ValueAt(const std::vector<uint8_t>& bytes, size_t offset, int shift, int width) {
    uint32_t value = 0;
    const size_t span = size_t(shift + width + 7) / 8;
    for (size_t b = 0; b < span && offset + b < bytes.size(); ++b) value |= uint32_t(bytes[offset + b]) << (8 * b);
    return (value >> shift) & ((1u << width) - 1);
}

// Sets the bits under `bits` of the byte at `at` of the walked record.
void SetBitsOf(Kept record, size_t at, uint8_t bits, uint8_t value) {
    const auto put = [&](auto& r) { r.SetU8(at, uint8_t((r.U8(at) & ~bits) | (value & bits))); };
    switch (record) {
    case Kept::Card: return put(Card(0, 0));
    case Kept::Stream: return put(CardStream(0, 0));
    case Kept::Unit: return put(g_units[0].header);
    case Kept::Project: return put(g_project);
    case Kept::Controller: return put(g_busController);
    case Kept::SatIf: return put(g_satIfFields[0]);
    }
}

void PlantAt(Kept record, size_t offset, int shift, int width, int code) {
    const size_t span = size_t(shift + width + 7) / 8;
    const uint32_t mask = ((1u << width) - 1) << shift;
    for (size_t b = 0; b < span; ++b)
        SetBitsOf(record, offset + b, uint8_t(mask >> (8 * b)), uint8_t((uint32_t(code) << shift) >> (8 * b)));
}

std::vector<size_t> OffsetsOf(const ListPlace& p) {
    std::vector<size_t> at{p.offset};
    at.insert(at.end(), p.orAt.begin(), p.orAt.end());
    return at;
}

// The lists `d` shows that keep their entry at a place of `records` (a
// place of its own: a text kept in slices is not planted), each with every
// code its bits hold, by the list's key.
void FindPlantable(ui::Dialog& d, int type, const std::string& dialog, const std::set<Kept>& records,
                   std::map<std::string, Planted>& planted) {
    for (const ListShown& l : ListsOf(d, true)) {
        if (l.editable || l.entries.size() < 2) continue;
        Planted p;
        for (const ListPlace* place : PlacesOf(type, l))
            if (records.count(place->record)) p.places.push_back(place);
        if (p.places.empty() || (type == 0 && p.places.size() > 1)) continue;
        p.codes = CodesToPlant(*p.places.front(), l);
        if (p.codes.empty()) continue;
        p.list = l.at.id;
        auto* list = qobject_cast<QComboBox*>(WidgetAt(d.Widget(), l.at.path));
        if (list) planted[ListKey(dialog, d, list)] = p;
    }
}

void PlantEvery(const std::map<std::string, Planted>& planted) {
    for (const auto& [key, p] : planted)
        for (const ListPlace* place : p.places)
            for (size_t at : OffsetsOf(*place)) PlantAt(place->record, at, place->shift, place->width, p.code);
}

// What the planted lists show, and those that show no entry (by list).
// `card` names the card's state in what is told.
void JudgeShown(ui::Dialog& d, const std::string& dialog, const std::map<std::string, Planted>& planted,
                std::map<std::string, QString>& shown, std::map<int, std::vector<std::string>>& faults,
                const std::string& card = std::string()) {
    for (QComboBox* list : d.Widget()->findChildren<QComboBox*>()) {
        const std::string key = ListKey(dialog, d, list);
        const auto it = planted.find(key);
        if (it == planted.end() || list->count() == 0) continue;
        if (list->currentIndex() < 0)
            Tell(faults, it->second.list, card + key + ": shows no entry over the stored code " + std::to_string(it->second.code));
        else
            shown[key] = list->currentText().trimmed();
    }
}

// Each list shown over a planted code: OK left the code of the entry shown.
void JudgeStored(const std::map<std::string, Planted>& planted, const std::map<std::string, QString>& shown,
                 std::map<int, std::vector<std::string>>& faults, const std::string& card = std::string()) {
    const KeptRecords kept = RecordsOfTheWalkedCard();
    for (const auto& [key, text] : shown) {
        const Planted& p = planted.at(key);
        bool elsewhere = false, holds = false;
        std::optional<int> code;
        std::string held;
        for (const ListPlace* place : p.places) {
            for (const char* e : place->elsewhere) elsewhere = elsewhere || text == QString::fromUtf8(e);
            const std::optional<int> c2 = place->code(text);
            if (!c2) continue;
            code = *c2 & ((1 << place->width) - 1);
            for (size_t at : OffsetsOf(*place)) {
                const uint32_t v = ValueAt(BytesKept(kept, place->record), at, place->shift, place->width);
                holds = holds || int(v) == *code;
                held += (held.empty() ? "" : ", ") + std::to_string(v);
            }
        }
        if (elsewhere || !code || holds) continue;
        Tell(faults, p.list, card + key + ": shows \"" + text.toStdString() + "\" (code " + std::to_string(*code) + ") over the stored code " +
                                 std::to_string(p.code) + ", and OK left " + held);
    }
}

// Each list of the editor and of the dialogs behind its buttons that keeps
// its entry at a place of the card's records, planted there with each code
// its bits hold, shows an entry; OK stores the code of the entry shown. The
// card as planned, and as read: the card as its first opening set it up,
// marked read, so that no dialog writes its start values over what was
// planted before showing it.
// The codes are split in parts, every `parts`-th round from `part` on, so
// that each part runs side by side with the others and none runs long.
class ListOverStoredValueCodes : public ListOverStoredValue {};
constexpr int kCodeParts = 8;
std::string CodePartName(const ::testing::TestParamInfo<CardCase>& info) {
    std::string name = CardCaseName(info);
    const size_t at = name.rfind("_Buttons");
    return at == std::string::npos ? name : name.replace(at, 8, "_Codes");
}

TEST_P(ListOverStoredValueCodes, EveryListShowsAnEntryOverEveryCodeAndOkStoresIt) {
    const CardCase c = GetParam();
    const std::set<Kept> records{Kept::Card, Kept::Stream};
    Open();
    PlanCard();
    ListDesktop desk;
    std::map<std::string, Planted> planted;
    std::vector<EditorButton> buttons;
    std::string dialog;
    bool reached = false;
    CardRecord asRead{};
    std::unique_ptr<CardStreamRecord> asReadStream;
    // What each dialog shows of the card as planned: its lists and their
    // places; and the card as its dialogs set it up.
    desk.atDialog = [&](ui::Dialog& d, int depth) {
        if (depth == 0) {
            reached = true;
            dialog = "the editor";
            FindPlantable(d, c.type, dialog, records, planted);
            buttons = ButtonsOf(d);
            for (const EditorButton& b : buttons) {
                dialog = ButtonName(b);
                Press(d, b);
            }
            asRead.CopyFrom(Card(0, 0));
            asReadStream = std::make_unique<CardStreamRecord>(CardStream(0, 0));
        } else if (depth == 1) {
            FindPlantable(d, c.type, dialog, records, planted);
        }
    };
    OpenEditor();
    ASSERT_TRUE(reached && asReadStream) << Subject() << ": the editor is not reached";
    asRead.SetU8(CardRecord::kExtraParamsRead, 1);
    asRead.SetU8(CardRecord::kExtParamsRead, 1);

    std::vector<std::string> problems;
    std::map<int, std::vector<std::string>> faults;   // by list
    for (const bool read : {false, true}) {
        const std::string card = read ? "as read, " : "as planned, ";
        for (size_t round = size_t(c.part); round < RoundsOf(planted); round += size_t(c.parts)) {
            if (read) {
                Card(0, 0).CopyFrom(asRead);
                CardStream(0, 0).CopyFrom(*asReadStream);
            } else {
                PlanCard();
            }
            const std::map<std::string, Planted> now = PlantedInRound(planted, round);
            PlantEvery(now);
            std::map<std::string, QString> shown;
            desk.atDialog = [&](ui::Dialog& d, int depth) {
                if (depth == 0) {
                    dialog = "the editor";
                    JudgeShown(d, dialog, now, shown, faults, card);
                    for (const EditorButton& b : buttons) {
                        dialog = ButtonName(b);
                        Press(d, b);
                    }
                    dialog = "the editor";
                    if (const std::optional<QString> refused = desk.Ok(d))
                        problems.push_back(card + dialog + ": OK refused: " + refused->toStdString());
                } else if (depth == 1) {
                    JudgeShown(d, dialog, now, shown, faults, card);
                    if (const std::optional<QString> refused = desk.Ok(d))
                        problems.push_back(card + dialog + ": OK refused: " + refused->toStdString());
                }
            };
            OpenEditor();
            JudgeStored(now, shown, faults, card);
        }
    }
    for (const auto& [list, told] : faults)
        if (!NotYet(c.type, list)) problems.insert(problems.end(), told.begin(), told.end());
    std::sort(problems.begin(), problems.end());
    problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
    for (const std::string& p : problems) ADD_FAILURE() << Subject() << ", " << p;
    std::cout << Subject() << ": " << planted.size() << " lists planted, " << RoundsOf(planted) << " codes\n";
}

// Controls whose second opening shows otherwise by a rule of the program,
// each with the rule; any other control that does fails.
struct ShownOtherwise {
    std::vector<int> types;
    int control;
    const char* why;
};
constexpr const char* kUnnamedChannel =
    "an output channel is named by its stored frequency at every store (\"frei\" for 0 MHz), and only a channel named "
    "\"frei\" opens its frequency: a channel B with no name at all, as a new card holds it before its row in the "
    "planning window names it (the window frees B with A on 80-87), shows its frequency greyed until the first OK names it";
constexpr const char* kDefaultTransponderName =
    "a transponder that is on and has no name is named \"TP_<bus address>_<slot>_<A/B>\" wherever the program needs "
    "its name: at every build of the output channel table (programming, the network and LCN dialogs, a spare switching) "
    "and at the editor's OK, whose output rate check reads it (1,000-7,500 MS/s with a name)";
const ShownOtherwise kShownOtherwise[] = {
    {{80, 83, 85, 87, 88}, 1262, kUnnamedChannel},
    {{160, 161}, 1843, kUnnamedChannel},
    {{228, 229}, 1286, kUnnamedChannel},
    {{122, 144, 145, 146, 147, 148, 208}, 1688, kDefaultTransponderName},
    {{154, 155, 156, 196, 249, 250, 251, 252}, 2408, kDefaultTransponderName},
    {{154, 155, 156, 196, 249, 250, 251, 252}, 2416, kDefaultTransponderName},
};

bool ShownOtherwiseByRule(int type, const std::string& where) {
    for (const ShownOtherwise& o : kShownOtherwise) {
        const std::string end = "control " + std::to_string(o.control);
        if (std::count(o.types.begin(), o.types.end(), type) && where.size() >= end.size() &&
            where.compare(where.size() - end.size(), end.size(), end) == 0)
            return true;
    }
    return false;
}

// What the editor and each dialog behind its buttons show on a card never
// edited is what they show when opened again: the dialogs closed with OK,
// or with Escape and the editor with OK.
TEST_P(ListOverStoredValue, AFirstOpeningsDefaultsAreShownAgainAfterOkAndAfterEscape) {
    Open();
    for (const bool ok : {true, false}) {
        // A free output: a channel named without its frequency is freed
        // by the editor's first store, which is another rule's.
        PlanCard("frei");
        ListDesktop desk;
        std::vector<EditorButton> buttons;
        std::map<std::string, std::map<std::string, QString>> seen[2];
        int opening = 0;
        std::string dialog;
        std::vector<std::string> problems;
        // The dialogs behind the buttons closed with OK or with Escape; the
        // editor with OK, which keeps what they left in the card.
        const auto close = [&](ui::Dialog& d, bool escape) {
            if (escape) return ListDesktop::Escape(d);
            if (const std::optional<QString> refused = desk.Ok(d))
                problems.push_back(dialog + ": OK refused: " + refused->toStdString());
        };
        desk.atDialog = [&](ui::Dialog& d, int depth) {
            if (depth == 0) {
                if (opening == 0) buttons = ButtonsOf(d);
                for (const EditorButton& b : buttons) {
                    dialog = ButtonName(b);
                    Press(d, b);
                }
                dialog = "the editor";
                seen[opening][dialog] = ShownEverywhere(d);
                close(d, false);
            } else if (depth == 1) {
                seen[opening][dialog] = ShownEverywhere(d);
                close(d, !ok);
            }
        };
        OpenEditor();
        ASSERT_TRUE(seen[0].count("the editor")) << Subject() << ": the editor is not reached";
        opening = 1;
        OpenEditor();
        for (const auto& [name, first] : seen[0]) {
            const auto again = seen[1].find(name);
            if (again == seen[1].end()) {
                problems.push_back(name + ": not opened again");
                continue;
            }
            for (const auto& [where, text] : first)
                if (const auto it = again->second.find(where);
                    it != again->second.end() && it->second != text && !ShownOtherwiseByRule(GetParam().type, where))
                    problems.push_back(name + ", " + where + ": \"" + text.toStdString() + "\" first, then \"" +
                                       it->second.toStdString() + "\"");
        }
        for (const std::string& p : problems) ADD_FAILURE() << Subject() << (ok ? " after OK, " : " after Escape, ") << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, ListOverStoredValue, ::testing::ValuesIn(EveryCardType()), CardCaseName);
INSTANTIATE_TEST_SUITE_P(Cards, ListOverStoredValueCodes, ::testing::ValuesIn(EveryCardType(kCodeParts)), CodePartName);

// The same over the lists of the dialogs of the menus and of the planning
// window whose places the layouts name (the unit header, the project and
// bus controller blocks, the SAT-IF fields), each dialog opened as the
// program opens it and the dialogs behind it as the walks reach them.
// Each dialog's codes are split in parts as the cards' are.
class MenuListOverStoredValue : public FieldWalkBase, public ::testing::WithParamInterface<std::tuple<MenuCase, int>> {};
constexpr int kMenuCodeParts = 8;

TEST_P(MenuListOverStoredValue, EveryListShowsAnEntryOverEveryCodeAndOkStoresIt) {
    const MenuCase& c = std::get<0>(GetParam());
    const size_t part = size_t(std::get<1>(GetParam()));
    const std::set<Kept> records{Kept::Unit, Kept::Project, Kept::Controller, Kept::SatIf};
    const auto name = [](int depth) { return "the dialog at depth " + std::to_string(depth); };
    ListDesktop desk;
    std::map<std::string, Planted> planted;
    std::map<int, std::vector<std::string>> faults;   // by list
    std::vector<std::string> problems;
    Open();
    if (c.setup) c.setup();
    desk.atDialog = [&](ui::Dialog& d, int depth) {
        FindPlantable(d, 0, name(depth), records, planted);
        if (size_t(depth) < c.through.size()) c.through[size_t(depth)](d);
    };
    c.open(dlg);
    for (size_t round = part; round < RoundsOf(planted); round += kMenuCodeParts) {
        Open();
        if (c.setup) c.setup();
        const std::map<std::string, Planted> now = PlantedInRound(planted, round);
        PlantEvery(now);
        std::map<std::string, QString> shown;
        desk.atDialog = [&](ui::Dialog& d, int depth) {
            JudgeShown(d, name(depth), now, shown, faults);
            if (size_t(depth) < c.through.size()) c.through[size_t(depth)](d);
            if (const std::optional<QString> refused = desk.Ok(d))
                problems.push_back(name(depth) + ": OK refused: " + refused->toStdString());
        };
        c.open(dlg);
        JudgeStored(now, shown, faults);
    }
    for (const auto& [list, told] : faults)
        if (!NotYet(0, list)) problems.insert(problems.end(), told.begin(), told.end());
    std::sort(problems.begin(), problems.end());
    problems.erase(std::unique(problems.begin(), problems.end()), problems.end());
    for (const std::string& p : problems) ADD_FAILURE() << c.name << ", " << p;
    std::cout << c.name << ": " << planted.size() << " lists planted, " << RoundsOf(planted) << " codes\n";
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuListOverStoredValue,
                         ::testing::Combine(::testing::ValuesIn(MenuDialogs()), ::testing::Range(0, kMenuCodeParts)),
                         [](const ::testing::TestParamInfo<std::tuple<MenuCase, int>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_Codes" +
                                    std::to_string(std::get<1>(info.param) + 1) + "of" + std::to_string(kMenuCodeParts);
                         });

}  // namespace
