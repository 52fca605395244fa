// The walk over every number field, in every state of a dialog that enables
// one. The walks beside it type into the fields a dialog shows as it opens;
// many fields are enabled only once the user ticks a box (a timed switching,
// CAT editing, manual stream ids, the hex entry of an RDS PI), chooses a
// radio button or a list entry (a tuner's receiving mode), or are derived by
// a list entry (a raster, a sound standard, a package). Each such choice is
// found by making it in the opened dialog and looking at what it enabled or
// changed; each one that enables a field not yet walked is then made in the
// dialog, as the user does, before every round of typing, and the round is
// read back from the dialog as the card kept it. A choice that only derives
// fields (or answers the user with the texts they showed) is walked with the
// fields left as they are, so that what the entry derived is what comes
// back, within the ranges the fields name. One choice at a time, not their
// combinations; a choice that changed a field is also undone (a box made
// again), and what the dialog then shows is stored as it shows. A base
// switch ("dez.", "hex.") is a choice too, and shows the numbers the fields
// showed in the other base. A value the user typed survives a choice made
// after it that shows the fields again (a base switch, typed on its own page
// last; a box or entry the program answers by writing a field's text anew):
// stored, saved and reopened, the typed value comes back. Every list is
// chosen at its entries and comes back as chosen; where the record's layout
// names what an entry stands for, the card's records keep that code.
//
// The unit's SAT inputs receive a satellite whose transponders its program
// list holds, so that every package list offers picks; a pick shows the
// numbers of the transponder picked, each in its own field. Besides, each editor
// and the dialogs behind its buttons are opened on a card whose stored ids,
// PIDs and rates lie beyond what the fields take, and stored untouched.
//
// The card is planned bare; choices the card keeps and that change the
// editor only when it opens again (the tuner kind of a service filter) are
// made in the editor, stored with OK, and the walk goes on in the reopened
// editor. Each case fails as the walks beside it do, and when a dialog it
// opens is not reached, a choice cannot be made again, or a round ends
// with the dialog open and nothing said why.
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <memory>
#include <set>
#include <span>
#include <tuple>
#include <algorithm>
#include <string>
#include <vector>

#include "CardEditorStates.h"
#include "DialogStates.h"
#include "EditorButtons.h"
#include "FieldWalk.h"
#include "ListPlaceJudge.h"
#include "MenuDialogs.h"
#include "cards/receivers/Karte_AV_QAM_Dlg.h"
#include "cards/receivers/TentrixEditor.h"
#include "cards/routers/OfflineRouting.h"
#include "cards/routers/RouterHardwarePage.h"
#include "cards/routers/TsInputFunctions.h"
#include "cards/routers/TsrConfigPages.h"
#include "cards/tsproc/Karte_ServFilter_Hardware.h"
#include "sim/XmlTransmodulatorCard.h"
#include "model/Bcd.h"
#include "model/CardTypeSettings.h"
#include "satellite/ProgramLists.h"
#include "model/Store.h"
#include "planning/CardEditorDispatch.h"
#include "planning/ProjektdatenDlg.h"
#include "resources/ProjektdatenDlgResource.h"
#include "monitoring/MonitoringIds.h"
#include "network/RDS_InfomationenDlg.h"
#include "platform/ui/Mnemonics.h"

namespace {

using namespace fieldwalk;

// Lists whose entry the card keeps and whose effect shows only in the
// editor opened again, by editor: a service filter's tuner kind chooses its
// input page.
struct KeptChoice {
    const char* editor;
    int list;
};
const KeptChoice kChoicesKeptForReopening[] = {{"Karte_ServFilter_Sheet", servfilter::IDC_SFH_TUNER_A}};

// Choices that show fields from the card by their rule, by editor, each
// with the rule: a twin DVB-to-PAL card's operating mode other than normal
// switches channel B off at once, and page B shows the card's channel B
// again, what was typed there included.
struct ShownFromTheCard {
    const char* editor;
    int control;
    const char* why;
};
const ShownFromTheCard kChoicesShowingTheCard[] = {
    {"Karte_DVB_PAL_Twin_Sheet", 1317, "an operating mode other than normal switches channel B off at once"},
};

// A choice the round of a value typed and then a choice leaves out: a list
// of `kChoicesKeptForReopening` (its entry builds the editor anew once
// stored, a state of its own) or of `kChoicesShowingTheCard`.
bool LeftOutAfterTyping(int type, int control) {
    const planning::CardEditorClass* editor = type ? planning::CardEditorClassOf(type) : nullptr;
    if (!editor) return false;
    const std::string name = editor->name;
    return std::any_of(std::begin(kChoicesKeptForReopening), std::end(kChoicesKeptForReopening),
                       [&](const KeptChoice& k) { return k.list == control && name == k.editor; }) ||
           std::any_of(std::begin(kChoicesShowingTheCard), std::end(kChoicesShowingTheCard),
                       [&](const ShownFromTheCard& k) { return k.control == control && name == k.editor; });
}

// Lists that choose which part of the dialog shows, not a value it keeps:
// the dialog opens at their first entry again. Type 0: the dialogs of the
// menus and of the planning window.
struct PartList {
    int list;
    int type;
    const char* why;
};
const PartList kListsThatShowAPart[] = {
    {IDC_ZEITPAT_PARTITION, 0, "the switching times show one time partition at a time"},
};

// Lists the editor sets anew each time it opens, by card type, each with its
// rule and whether it holds for a list of the card as stored: the DVB-to-FM
// cards' rows of a programme without a service get audio mode bit 0 and the
// deviation of 0 dB as the editor opens, so what was chosen there comes back
// only once a service is chosen; a programme with one keeps its choice.
struct ListSetOnOpening {
    std::vector<int> types;
    bool (*holds)(int list);
    const char* why;
};
bool ListOfAProgrammeWithoutService(int list) {
    for (size_t i = 0; i < std::size(kTentrixRows); ++i)
        if (kTentrixRows[i].audioMode == list || kTentrixRows[i].deviation == list)
            return Card(0, 0).Ansi(CardRecord::kFmProgramNames.Entry(int(i))).empty();
    return false;
}
const ListSetOnOpening kListsSetOnOpening[] = {
    {{128, 130, 131, 132, 220, 221}, &ListOfAProgrammeWithoutService,
     "a programme without a service gets mode bit 0 and 0 dB as the editor opens"},
};

// The DVB-to-FM cards' programmes as a card read may leave them: each with
// a service but the third, so that the rounds choose the rows' audio modes
// and deviations where the card keeps them, and one row shows them as the
// editor sets them for a programme without.
void GiveProgrammesServices(int type) {
    if (std::none_of(std::begin(kListsSetOnOpening), std::end(kListsSetOnOpening),
                     [&](const ListSetOnOpening& o) { return std::count(o.types.begin(), o.types.end(), type) > 0; }))
        return;
    for (size_t i = 0; i < std::size(kTentrixRows); ++i)
        if (i != 2) Card(0, 0).SetAnsi(CardRecord::kFmProgramNames.Entry(int(i)), "Dienst " + std::to_string(i + 1));
}

// List entries the list rounds leave out, by card type (0: the dialogs of
// the menus and of the planning window), each with its rule: a project
// without a base unit keeps no bus-controller settings, since the project
// file keeps them with each unit, so its generation and modem come back as
// a new project's. The A/V twin cards take a channel without a programme
// name and with level code 0 (the audio level's last entry) for a newly
// planned one, which the editor gives "Stereo" and the level code 20 as it
// opens, so that entry comes back only beside a name.
struct EntryLeftOut {
    int list;
    const char* entry;
    std::vector<int> types;
    const char* why;
};
const EntryLeftOut kEntriesLeftOut[] = {
    {IDC_PROJDATA_UNIT_COUNT, "0", {0}, "the file keeps the bus controller's settings with each base unit"},
    {1508, "- 20,0 dB", {91, 92}, "a channel without a name and with level code 0 gets a new card's audio mode and level"},
};

// A list entry that comes back otherwise than chosen by one of the rules
// above: the list shows a part of the dialog, the editor sets it anew as it
// opens, or the entry is left out.
bool ComesBackOtherwise(int type, int list, const QString& entry) {
    return std::any_of(std::begin(kListsThatShowAPart), std::end(kListsThatShowAPart),
                       [&](const PartList& p) { return p.list == list && p.type == type; }) ||
           std::any_of(std::begin(kListsSetOnOpening), std::end(kListsSetOnOpening),
                       [&](const ListSetOnOpening& o) {
                           return std::count(o.types.begin(), o.types.end(), type) && o.holds(list);
                       }) ||
           std::any_of(std::begin(kEntriesLeftOut), std::end(kEntriesLeftOut), [&](const EntryLeftOut& o) {
               return std::count(o.types.begin(), o.types.end(), type) && o.list == list && entry == QLatin1String(o.entry);
           });
}

// A router's tuner kind closes the editor at its next tick and opens it
// anew on its first page: what the round chose there is the reopened
// editor's, a state of its own, not a page stored with OK.
bool RebuildsTheEditor(int type, int control) {
    const planning::CardEditorClass* editor = type ? planning::CardEditorClassOf(type) : nullptr;
    return editor && std::string(editor->name) == "Karte_Router_Sheet" && control == routers::IDC_TUNER_A;
}

QComboBox* ListWithId(ui::Dialog& dlg, int id) {
    for (QComboBox* list : dlg.Widget()->findChildren<QComboBox*>())
        if (ControlIdOf(list) == id) return list;
    return nullptr;
}

// The page of an editor's sheet that shows the choice's control; -1 for a
// dialog of its own, or a control outside the pages.
int PageOf(ui::Dialog& dlg, const Choice& c) {
    auto* editor = dynamic_cast<cards::CardSheetEditor*>(&dlg);
    const QWidget* w = ControlOf(dlg.Widget(), c);
    if (!editor || !w) return -1;
    for (int i = 0; i < editor->Sheet().GetPageCount(); ++i)
        if (ui::PropertyPage* p = editor->Sheet().GetPage(i); p && p->Widget() && p->Widget()->isAncestorOf(w)) return i;
    return -1;
}

// How often the program has written each open field's text so far.
std::map<Key, int> ProgramWritesOf(ui::Dialog& dlg) {
    std::map<Key, int> out;
    for (const LiveField& f : LiveFields(dlg, nullptr)) out[f.key] = ui::ProgramTextWrites(f.edit);
    return out;
}

// The open fields a choice wrote again as the program's own text, the text
// unchanged: what it shows there comes from elsewhere than the field (the
// record, the page's members), and a value typed there must survive it.
std::set<Key> WrittenAgain(const std::map<Key, Shown>& before, const std::map<Key, int>& writesBefore,
                           const std::map<Key, Shown>& after, const std::map<Key, int>& writesAfter) {
    std::set<Key> out;
    for (const auto& [key, shown] : after) {
        const auto b = before.find(key);
        const auto wb = writesBefore.find(key), wa = writesAfter.find(key);
        if (b == before.end() || wb == writesBefore.end() || wa == writesAfter.end()) continue;
        if (b->second.kind == shown.kind && b->second.text == shown.text && !shown.answer && wa->second > wb->second)
            out.insert(key);
    }
    return out;
}

// The choices that lead to a state, by what they are.
std::string Named(const std::vector<Choice>& choices) {
    std::string out;
    for (const Choice& c : choices) out += c.what + "\n";
    return out;
}

class StateWalk : public FieldWalkBase {
protected:
    StateWalk() : rdsHex_(g_rdsHexEntry), idsHex_(g_showIdsHex) {}
    ~StateWalk() override { ProgramSettingsBack(); }

    // The program's own settings a choice changes (the entry bases of the
    // RDS PI and of the stream ids) are back as they were before each look
    // and each state: every state starts from the same dialog.
    void ProgramSettingsBack() {
        g_rdsHexEntry = rdsHex_;
        g_showIdsHex = idsHex_;
    }

    // Opens the dialog through `way` and hands it to `look`; false when the
    // dialog was not reached.
    bool Look(WalkDesktop& walk, const std::function<void()>& open, std::vector<std::function<void(ui::Dialog&)>> way,
              const std::function<void(ui::Dialog&)>& look) {
        bool reached = false;
        ProgramSettingsBack();
        way.push_back([&](ui::Dialog& d) {
            reached = true;
            look(d);
        });
        walk.through = way;
        walk.enter = nullptr;
        Run(walk, WalkDesktop::Mode::Find, Round::Own, open);
        walk.through.clear();
        return reached;
    }

    // The project as it stands, kept to start every look and state from:
    // a dialog closed with "Abbrechen" may have stored the pages it left.
    void KeepBase() { KeepProjectIn(BaseFile()); }
    void BackToBase() { ProjectBackFrom(BaseFile()); }
    QString BaseFile() const { return QDir(dir.Path()).filePath(QStringLiteral("base.m16")); }

    // The choices that lead to a state, made one after the other, with the
    // fields the last one enables that no state before had (or had of
    // another kind), and what it derives.
    struct Found {
        std::vector<Choice> choices;
        std::set<std::pair<Key, int>> fresh;
        Effect effect;
    };

    // Where a choice stands as the inventory names it: a list's place with
    // "#<entry>", a box's or button's "[page:]id" (its id alone on a page
    // nested in a page).
    static std::string ChoicePlaceIn(ui::Dialog& d, const Choice& c) {
        if (c.entry >= 0) return ListPlaceIn(d, c) + "#" + std::to_string(c.entry);
        const QWidget* w = ControlOf(d.Widget(), c);
        if (auto* editor = dynamic_cast<cards::CardSheetEditor*>(&d))
            for (int i = 0; i < editor->Sheet().GetPageCount(); ++i)
                if (ui::PropertyPage* p = editor->Sheet().GetPage(i); p && p->Widget())
                    if (ui::Control* ctl = p->Item(c.id); ctl && ctl->Widget() == w) return std::to_string(i) + ":" + std::to_string(c.id);
        return std::to_string(c.id);
    }

    // Makes the choices one after the other in the open dialog.
    static Made MakeAll(ui::Dialog& d, const std::vector<Choice>& choices) {
        for (const Choice& c : choices)
            if (const Made m = MakeChoice(d, c); m != Made::Yes) return m;
        return Made::Yes;
    }
    static std::vector<Choice> Joined(const std::vector<Found>& states) {
        std::vector<Choice> all;
        for (const Found& f : states) all.insert(all.end(), f.choices.begin(), f.choices.end());
        return all;
    }

    // The choices made together still enable what each enables alone.
    bool Together(WalkDesktop& walk, const std::function<void()>& open,
                  const std::vector<std::function<void(ui::Dialog&)>>& way, const std::vector<Found>& states) {
        bool all = false;
        BackToBase();
        Look(walk, open, way, [&](ui::Dialog& d) {
            if (MakeAll(d, Joined(states)) != Made::Yes) return;
            const std::map<Key, Shown> after = ShownFields(d);
            all = true;
            for (const Found& f : states)
                for (const auto& [key, kind] : f.fresh) {
                    auto it = after.find(key);
                    all = all && it != after.end() && int(it->second.kind) == kind;
                }
        });
        return all;
    }

    // A case walks its share of a dialog: the choices the dialog offers as
    // it opens (with all they lead to) are dealt out over several cases,
    // each in its time limit.
    int share_ = 0;
    int shares_ = 1;

    // Walks one state: the choices made in the dialog before every round
    // (none: the dialog as it opens), in `rounds` (empty: every round), on
    // the project as `stored` leaves it (none: the base).
    void WalkState(WalkDesktop& walk, const std::string& subject, const std::function<void()>& open,
                   const std::vector<std::function<void(ui::Dialog&)>>& way, const std::vector<Choice>& choices,
                   const std::vector<Round>& rounds, const std::function<void()>& stored = nullptr) {
        BackToBase();
        if (stored) stored();
        walk.subject = subject;
        std::set<std::string> named;
        for (const Choice& c : choices)
            if (named.insert(c.what).second) walk.subject += (named.size() == 1 ? ", " : " and ") + c.what;
        std::cout << walk.subject << (rounds.empty() ? ": enables" : ": derives") << "\n";
        walk.through = way;
        // A list entry that derives fields is judged by them, greyed ones too.
        walk.judgeGreyed = !rounds.empty() && !choices.empty() && choices.back().entry >= 0;
        // The entries the round's lists show once its choices are made: each
        // is to come back as chosen.
        auto chosen = std::make_shared<std::vector<ListChosen>>();
        // A list the user may type into keeps the text of the entry chosen:
        // the round types nothing of its own there.
        const std::set<Key> untypedBefore = walk.untyped;
        walk.enter = [&walk, choices, chosen, lost = listsLost_](ui::Dialog& d) {
            const std::map<Key, Shown> before = ShownFields(d);
            std::vector<Choice> made;
            std::map<std::vector<int>, std::vector<Key>> opened;   // by the list's path
            // The greyed fields too, where what the choice derives into them is judged.
            const std::map<Key, Shown> greyedBefore = walk.judgeGreyed ? ShownFields(d, true) : std::map<Key, Shown>{};
            for (const Choice& c : choices) {
                // A channel list that shows "frei" already keeps its frequency
                // field open, and choosing it opens none: the fields a channel
                // of the list closes are those "frei" keeps open. The user
                // chooses the first channel, "frei" again and types back what
                // the fields showed, before any page is left.
                std::vector<Key> keptOpen;
                if (c.entry > 0 && IsFree(c.entryText))
                    if (auto* list = qobject_cast<QComboBox*>(ControlOf(d.Widget(), c));
                        list && list->isEnabled() && list->currentIndex() == c.entry) {
                        Choice channel = c;
                        channel.entry = 0;
                        channel.entryText = list->itemText(0);
                        const std::map<Key, Shown> open = ShownFields(d);
                        if (MakeChoice(d, channel, false) == Made::Yes) {
                            const std::map<Key, Shown> onChannel = ShownFields(d);
                            for (const auto& [key, shown] : open)
                                if (!onChannel.count(key)) keptOpen.push_back(key);
                            MakeChoice(d, c, false);
                            for (const LiveField& f : LiveFields(d, nullptr))
                                if (std::count(keptOpen.begin(), keptOpen.end(), f.key)) test::TypeInField(f.edit, open.at(f.key).text);
                        }
                    }
                const std::map<Key, Shown> was = ShownFields(d);
                // The records as the choice leaves them, before leaving a page stores it.
                const KeptRecords recordsWere = RecordsOfTheWalkedCard();
                KeptRecords recordsMade;
                if (const Made m = MakeChoice(d, c, true, [&recordsMade] { recordsMade = RecordsOfTheWalkedCard(); });
                    m != Made::Yes) {
                    // Not offered once the round's other choices are made: lost to them.
                    if (c.ifOffered && lost) lost->push_back({c, false, {}, ListPlaceIn(d, c)});
                    if (c.ifOffered) continue;
                    walk.problems.push_back(walk.subject + ": the choice cannot be made");
                    break;
                }
                made.push_back(c);
                walk.choicesMade.insert(ChoicePlaceIn(d, c));
                if (walk.FindsFields()) JudgePick(d, c, was, recordsWere, recordsMade, walk);
                // The fields a channel list's "frei" opens: its frequency, which the list names back.
                if (c.entry >= 0 && IsFree(c.entryText)) {
                    std::vector<Key>& keys = opened[c.path];
                    keys.clear();
                    for (const auto& [key, shown] : ShownFields(d))
                        if (!was.count(key)) keys.push_back(key);
                    if (keys.empty()) keys = keptOpen;
                }
                // A base switch shows the numbers the fields showed, in the other base.
                if (!c.press) continue;
                for (const auto& [key, now] : ShownFields(d))
                    if (auto it = was.find(key); it != was.end() && KeptAcrossBases(it->second, now) == false)
                        walk.problems.push_back(walk.subject + ", field " + std::to_string(key.id) + ": \"" +
                                                it->second.text.toStdString() + "\" is shown as \"" +
                                                now.text.toStdString() + "\" in the other base");
            }
            *chosen = ListsChosen(d, choices);
            for (ListChosen& l : *chosen)
                if (IsFree(l.text) && opened.count(l.at.path)) l.opened = opened.at(l.at.path);
            if (lost)
                for (const LostList& l : LostListChoices(d, made, *chosen)) lost->push_back(l);
            for (const Key& key : KeysOfEditableChosen(d, *chosen)) walk.untyped.insert(key);
            const Effect effect = EffectOf(before, ShownFields(d));
            walk.answered.clear();
            walk.answered.insert(effect.derived.begin(), effect.derived.end());
            if (walk.judgeGreyed)
                for (const Key& key : GreyedDerived(greyedBefore, ShownFields(d, true))) walk.answered.insert(key);
        };
        auto readBack = std::make_shared<bool>(false);
        walk.whenRead = [this, &walk, &subject, chosen, readBack, rounds = listRounds_](ui::Dialog& d) {
            *readBack = true;
            const std::vector<ListChosen> unjudged = JudgeListsBack(d, *chosen, walk);
            NoteListsCompared(d, *chosen, unjudged, walk);
            for (const ListChosen& l : unjudged)
                inventory.LeftUnjudged(subject, kFreeChosen, ListPlaceIn(d, l.at) + "#" + std::to_string(l.entry));
            if (rounds && !chosen->empty()) rounds->push_back({*chosen, RecordsOfTheWalkedCard()});
        };
        walk.readDisabled = !choices.empty() && choices.back().entry >= 0;
        // A choice that only derives fields is judged by what it derived.
        const size_t problemsBefore = walk.problems.size(), unreachedBefore = walk.unreached.size();
        WalkRounds(walk, walk.subject, open, rounds);
        // A round that chose lists and ended unread, told nowhere, judged nothing.
        if (!chosen->empty() && !*readBack && walk.problems.size() == problemsBefore && walk.unreached.size() == unreachedBefore)
            walk.problems.push_back(walk.subject + ": the lists chosen are not read back");
        std::cout << walk.subject << ": " << walk.fields.size() << " number fields in the state\n";
        walk.whenRead = nullptr;
        walk.enter = nullptr;
        walk.untyped = untypedBefore;
        walk.answered.clear();
        walk.readDisabled = false;
        walk.judgeGreyed = false;
        walk.through.clear();
        ProgramSettingsBack();
    }

    // A state of the dialog (the choices that lead to it) and the lists it shows.
    struct ListState {
        std::vector<Choice> state;
        std::vector<ListShown> lists;
    };

    // Every list is chosen at each entry it offers (on a long list its first,
    // middle and last) in the states that fill it, stored, written, read back
    // and reopened: it shows the entry chosen. The lists a state fills anew
    // are chosen together, a round for each entry; in one round each list
    // takes another of its entries, so that two lists alike do not take the
    // same one. A list whose choice another choice of the round changed is
    // not judged by that round, but chosen again in rounds of its own.
    void WalkListEntries(WalkDesktop& walk, const std::string& subject, const std::function<void()>& open,
                         const std::vector<std::function<void(ui::Dialog&)>>& way, const std::vector<ListState>& states) {
        std::set<std::string> fills;   // each list with the entries it offers, once
        int dealt = 0;
        for (const ListState& s : states) {
            std::vector<const ListShown*> fresh;
            for (const ListShown& l : s.lists) {
                // A list the state's own choices set is judged by them.
                if (std::any_of(s.state.begin(), s.state.end(), [&](const Choice& c) { return c.path == l.at.path; })) continue;
                if (std::any_of(std::begin(kListsThatShowAPart), std::end(kListsThatShowAPart),
                                [&](const PartList& p) { return p.list == l.at.id && p.type == walk.cardType; }))
                    continue;
                if (std::any_of(std::begin(kListsSetOnOpening), std::end(kListsSetOnOpening), [&](const ListSetOnOpening& o) {
                        return std::count(o.types.begin(), o.types.end(), walk.cardType) && o.holds(l.at.id);
                    }))
                    continue;
                std::string fill = std::to_string(l.at.id);
                for (const QString& t : l.at.tabs) fill += "|" + t.toStdString();
                for (const QString& e : l.entries) fill += "\n" + e.toStdString();
                if (!fills.insert(fill).second) continue;
                // The lists of the dialog as it opens are dealt out over the shares.
                if (s.state.empty() && dealt++ % shares_ != share_) continue;
                fresh.push_back(&l);
            }
            // Each list with the entries it is chosen at in a pass of rounds.
            using Tries = std::vector<std::pair<const ListShown*, std::vector<int>>>;
            Tries tries;
            for (const ListShown* l : fresh) tries.push_back({l, EntriesTried(int(l->entries.size()))});
            // What each round left in the records, for the codes the lists keep.
            std::vector<ListRound> kept;
            listRounds_ = &kept;
            // Where each entry lost in the last pass stands, as the inventory names it.
            std::map<std::pair<const ListShown*, int>, std::string> lostAt;
            // A list whose entry another choice of its round changed (a level
            // pair's partner moved it) or left unoffered is chosen again:
            // first the lists so lost together, then each left still
            // unjudged in a round of its own.
            for (int pass = 0; pass < 3 && !tries.empty(); ++pass) {
                std::vector<LostList> lost;
                listsLost_ = &lost;
                const auto round = [&](const Tries& lists, size_t r) {
                    std::vector<Choice> choices = s.state;
                    const size_t lostBefore = lost.size();
                    for (size_t j = 0; j < lists.size(); ++j) {
                        const ListShown& l = *lists[j].first;
                        const std::vector<int>& tried = lists[j].second;
                        if (r >= tried.size()) continue;
                        Choice c = l.at;
                        c.entry = tried[(r + j) % tried.size()];
                        if (std::any_of(std::begin(kEntriesLeftOut), std::end(kEntriesLeftOut), [&](const EntryLeftOut& o) {
                                return std::count(o.types.begin(), o.types.end(), walk.cardType) && o.list == c.id &&
                                       l.entries[size_t(c.entry)] == QLatin1String(o.entry);
                            }))
                            continue;
                        c.was = l.at.entry;
                        c.entryText = l.entries[size_t(c.entry)];
                        c.ifOffered = true;
                        c.what = "choosing \"" + c.entryText.toStdString() + "\" in list " + std::to_string(c.id);
                        choices.push_back(c);
                    }
                    walk.inventoried = false;
                    walk.findWhileTyping = true;
                    WalkState(walk, subject, open, way, choices, {Round::Own});
                    walk.findWhileTyping = false;
                    walk.inventoried = true;
                    // Chosen with no other list, it shows another entry: the
                    // dialog itself changed it (its store or its refresh).
                    if (choices.size() == s.state.size() + 1)
                        for (size_t k = lostBefore; k < lost.size(); ++k)
                            if (lost[k].made)
                                walk.problems.push_back(walk.subject + ", list " + std::to_string(lost[k].at.id) + ": \"" +
                                                        lost[k].at.entryText.toStdString() +
                                                        "\" chosen, the list shows \"" + lost[k].shown.toStdString() +
                                                        "\" once the choice is made");
                };
                if (pass < 2) {
                    size_t rounds = 0;
                    for (const auto& t : tries) rounds = std::max(rounds, t.second.size());
                    for (size_t r = 0; r < rounds; ++r) round(tries, r);
                } else {
                    for (const auto& t : tries)
                        for (int e : t.second) round({{t.first, {e}}}, 0);
                }
                listsLost_ = nullptr;
                // The entries lost in this pass that no round judged.
                Tries again;
                for (const auto& [l, tried] : tries) {
                    std::vector<int> missed;
                    for (int e : tried) {
                        const auto sameEntry = [&, l = l](const Choice& c) { return c.path == l->at.path && c.entryText == l->entries[size_t(e)]; };
                        const auto lostOne = std::find_if(lost.begin(), lost.end(), [&](const LostList& o) { return sameEntry(o.at); });
                        if (lostOne == lost.end()) continue;
                        lostAt[{l, e}] = lostOne->place;
                        const bool judged = std::any_of(kept.begin(), kept.end(), [&](const ListRound& k) {
                            return std::any_of(k.chosen.begin(), k.chosen.end(), [&](const ListChosen& c) { return sameEntry(c.at); });
                        });
                        if (!judged) missed.push_back(e);
                    }
                    if (!missed.empty()) again.push_back({l, missed});
                }
                const bool alone = tries.size() == 1;
                tries = again;
                // A pass of one list gave it its rounds alone already.
                if (pass == 1 && alone) break;
            }
            listRounds_ = nullptr;
            // An entry lost in every pass was never judged: the inventory names it.
            for (const auto& [l, missed] : tries)
                for (int e : missed) inventory.LeftUnjudged(subject, kNeverOffered, lostAt[{l, e}] + "#" + std::to_string(e));
            std::string in = subject;
            for (const Choice& c : s.state) in += ", " + c.what;
            if (walk.cardType != 0) JudgeListCodes(fresh, kept, walk, in);
            JudgeListPlaces(fresh, kept, walk, in);
        }
    }
    // Where set, the list rounds' records are kept there as each is read back.
    std::vector<ListRound>* listRounds_ = nullptr;
    // Where set, the list choices of a round that its other choices changed
    // or left unoffered, so that the round does not judge them.
    // (with the entry the list shows instead, or none where not offered).
    std::vector<LostList>* listsLost_ = nullptr;

    // The user types a value of its own into every field of the state, then
    // makes a choice that writes fields anew: one that shows them in another
    // base (a base switch, the hex entry of a PI), or one that wrote the
    // text of fields again without changing it (a box whose handler shows
    // the fields anew), then stores: each field shows the value typed, in the
    // base it then shows, and so after reopening. The fields in `derived` the
    // choice writes by design (a partner, a pick's numbers): they are judged
    // by the walks of what a choice derives, not here. The choice's page is
    // typed last, so that what was typed there is not yet stored.
    void WalkTypedThenChosen(WalkDesktop& walk, const std::string& subject, const std::function<void()>& open,
                             const std::vector<std::function<void(ui::Dialog&)>>& way, const std::vector<Choice>& state,
                             Choice c, const std::set<Key>& derived, bool itsPageLast) {
        // A base switch switches to the base the ids do not show (reading the
        // project can set it); in a state the switch made, it switches back.
        const auto toOther = [](ui::Dialog& d, Choice made) {
            if (made.press)
                made.check = BaseShownBy(qobject_cast<QAbstractButton*>(ControlOf(d.Widget(), made))) != QStringLiteral("hex");
            return made;
        };
        if (std::any_of(state.begin(), state.end(), [&](const Choice& s) { return s.path == c.path; })) {
            if (!c.press) c.check = !c.check;
            if (!c.press && c.entry >= 0) return;
        }
        BackToBase();
        walk.subject = subject;
        for (const Choice& s : state) walk.subject += ", " + (s.press ? std::string("switching the base") : s.what);
        walk.subject += ", a value of its own typed, then " + (c.press ? std::string("switching the base") : c.what);
        std::cout << walk.subject << "\n";
        walk.through = way;
        walk.enter = [&walk, state, toOther, c, itsPageLast](ui::Dialog& d) {
            // Every switch switches the one base: each to the one the first switches to.
            std::optional<bool> hex;
            for (Choice s : state) {
                if (s.press) s.check = *(hex = hex.value_or(toOther(d, s).check));
                if (MakeChoice(d, s) != Made::Yes) {
                    walk.problems.push_back(walk.subject + ": the state cannot be made");
                    return;
                }
            }
            if (itsPageLast) walk.typedLast = PageOf(d, c);
        };
        walk.afterTyping = [&walk, c, toOther, derived](ui::Dialog& d) {
            const std::map<Key, Shown> was = ShownFields(d);
            // A state that closes the switch (its frontend off) offers no such choice.
            // A base switch is looked at alone: the tabs shown after it store
            // their pages, and what they refuse is the walk's next step's.
            if (const Made m = MakeChoice(d, toOther(d, c), !c.press); m != Made::Yes) {
                if (m == Made::Gone) walk.problems.push_back(walk.subject + ": the choice cannot be made after typing");
                return;
            }
            const std::map<Key, Shown> now = ShownFields(d);
            for (const auto& [key, text] : std::map<Key, QString>(walk.typed)) {
                const auto b = was.find(key), n = now.find(key);
                if (n == now.end() || b == was.end()) {
                    // Closed by the choice: what it keeps is another walk's.
                    walk.typed.erase(key);
                    walk.meant.erase(key);
                    continue;
                }
                if (derived.count(key)) {
                    walk.typed.erase(key);
                    walk.meant.erase(key);
                    continue;
                }
                if (b->second.kind == n->second.kind) {
                    if (c.press) continue;
                    if (n->second.text == text) {
                        // What the choice's store makes of the typed text (an extra
                        // decimal cut) is judged by its value, not by the ranges
                        // other states named, which the state walks judge.
                        FieldInfo& info = walk.fields.at(key);
                        info.ranges.clear();
                        info.range.reset();
                        continue;
                    }
                    // Written again as the number typed, in the program's own
                    // form (an extra decimal cut): what that stores is the state
                    // walks' to judge. Another number is the typed one lost.
                    const size_t places = walk.places.count(key) ? walk.places.at(key) : 0;
                    if (!SameNumber(n->second.kind, text, n->second.text, places))
                        walk.problems.push_back(walk.subject + ", field " + std::to_string(key.id) + ": typed \"" +
                                                text.toStdString() + "\", the choice shows \"" +
                                                n->second.text.toStdString() + "\"");
                    walk.typed.erase(key);
                    walk.meant.erase(key);
                    continue;
                }
                const std::optional<QString> other = InOtherBase(text, b->second.kind, n->second.kind);
                if (!other) continue;
                if (!SameNumber(n->second.kind, *other, n->second.text))
                    walk.problems.push_back(walk.subject + ", field " + std::to_string(key.id) + ": typed \"" +
                                            text.toStdString() + "\", the choice shows \"" + n->second.text.toStdString() +
                                            "\" where the number typed reads \"" + other->toStdString() + "\"");
                walk.typed[key] = *other;
                FieldInfo& info = walk.fields.at(key);
                info.kind = n->second.kind;
                info.ranges = walk.knownRanges ? (*walk.knownRanges)[{key, int(info.kind)}] : std::vector<Range>{};
                info.range = info.ranges.empty() ? std::nullopt : std::optional<Range>(info.ranges.front());
            }
        };
        // Reading the project back can set the base (a stream card's ids show
        // in hex): the number shown is compared in the base it was typed in.
        walk.whenRead = [&walk](ui::Dialog& d) {
            for (const auto& [key, shown] : ShownFields(d, true))
                if (walk.read.count(key) && walk.fields.count(key))
                    if (const auto typedBase = InOtherBase(shown.text, shown.kind, walk.fields.at(key).kind))
                        walk.read[key] = *typedBase;
        };
        walk.inventoried = false;
        WalkRounds(walk, walk.subject, open, {Round::ValueOfItsOwn});
        walk.inventoried = true;
        walk.whenRead = nullptr;
        walk.afterTyping = nullptr;
        walk.typedLast = -1;
        walk.enter = nullptr;
        walk.through.clear();
        ProgramSettingsBack();
    }

    // Each page of an editor's sheet, and of each sheet nested in a page, is
    // once the page OK is pressed on: shown through its tabs, each of its
    // controls set the other way (a list at another entry), its fields typed
    // with values of their own, and stored with OK while it is shown, as a
    // user does who looks at no other page. The reopened editor shows what
    // was typed and the entries chosen, and on every page what the same
    // round shows where every tab was shown before OK: leaving a page stores
    // it, so OK stores the page shown as leaving it does, and what a choice
    // does to another page is stored without that page being shown again.
    // `walkedPages` keeps the pages walked, by their tabs, over the calls:
    // each is walked once.
    void WalkStoredOnItsPage(WalkDesktop& walk, const std::string& subject, const std::function<void()>& open,
                             std::set<std::vector<QString>>& walkedPages, std::set<QString>& walked, std::set<QString>& unwalked) {
        // The editor stored once untouched, so that the rounds compared start
        // from the card as the planning window keeps it after an editor closed.
        Look(walk, open, {}, [](ui::Dialog& d) {
            if (ui::Control* ok = d.Item(ui::IDOK)) static_cast<ui::Button*>(ok)->Click();
        });
        KeepBase();
        struct Page {
            std::vector<Choice> choices;   // one of each control
            bool typed = false;            // the page has fields to type
        };
        std::map<std::vector<QString>, Page> pages;
        bool sheet = false;
        Look(walk, open, {}, [&](ui::Dialog& d) {
            sheet = dynamic_cast<cards::CardSheetEditor*>(&d) != nullptr;
            for (const Choice& c : ChoicesOf(d)) {
                const auto* list = qobject_cast<const QComboBox*>(ControlOf(d.Widget(), c));
                if (c.press || c.tabs.empty() || LeftOutAfterTyping(walk.cardType, c.id) || RebuildsTheEditor(walk.cardType, c.id) ||
                    (list && ComesBackOtherwise(walk.cardType, c.id, list->itemText(c.entry))))
                    continue;
                std::vector<Choice>& on = pages[c.tabs].choices;
                if (std::none_of(on.begin(), on.end(), [&](const Choice& o) { return o.path == c.path; })) on.push_back(c);
            }
            for (const LiveField& f : LiveFields(d, nullptr))
                if (std::vector<QString> tabs = TabsOf(d.Widget(), f.edit); !tabs.empty()) pages[tabs].typed = true;
            for (QTabBar* bar : d.Widget()->findChildren<QTabBar*>())
                for (int t = 0; t < bar->count(); ++t) unwalked.insert(bar->tabText(t));
        });
        for (const auto& [tabs, page] : pages)
            for (const QString& t : tabs) walked.insert(t);
        if (!sheet) {
            walk.problems.push_back(subject + ": the editor has no pages");
            return;
        }
        for (const auto& [tabs, page] : pages) {
            if (!walkedPages.insert(tabs).second) continue;
            std::string on;
            for (const QString& t : tabs) on += (on.empty() ? "\"" : " / \"") + t.toStdString() + "\"";
            // A state the choices leave the card unable to store is no round
            // of the page: its fields are typed without them.
            if (!OnItsPageAndLookedThrough(walk, subject + ", OK on page " + on, open, tabs, page.choices, page.typed) &&
                !page.choices.empty() && page.typed)
                OnItsPageAndLookedThrough(walk, subject + ", OK on page " + on + " with no choice made", open, tabs, {}, true);
        }
        BackToBase();
    }

    // One round of `WalkStoredOnItsPage` twice: OK pressed on the page, and
    // OK pressed on it once every tab was shown; both must end alike and
    // leave the same card behind. False where both ended in a refusal of
    // the card's state.
    bool OnItsPageAndLookedThrough(WalkDesktop& walk, const std::string& round, const std::function<void()>& open,
                                   const std::vector<QString>& tabs, const std::vector<Choice>& choices, bool typed) {
        const size_t problemsBefore = walk.problems.size();
        std::map<std::string, QString> shown[2];
        KeptRecords kept[2];
        bool read[2] = {false, false};
        std::string unreached[2];
        for (int looked : {0, 1}) {
            const size_t unreachedBefore = walk.unreached.size();
            auto chosen = std::make_shared<std::vector<ListChosen>>();
            const std::set<Key> untypedBefore = walk.untyped;
            walk.enter = [this, &walk, &tabs, &choices, chosen](ui::Dialog& d) {
                QWidget* root = d.Widget();
                // The page shown through its tabs, by a field on it (a choice shows its own).
                for (const LiveField& f : LiveFields(d, nullptr))
                    if (TabsOf(root, f.edit) == tabs) {
                        ShowTabsOf(root, Choice{PathOf(root, f.edit), -1, true, 0, {}, tabs});
                        break;
                    }
                // A control an earlier choice of the round greyed or hid is
                // not made: the inventory names it. Those made are left
                // unjudged where the card's state refuses the round.
                std::vector<Choice> made;
                std::map<std::vector<int>, std::vector<Key>> opened;   // by a "frei" list's path: the fields it opened
                for (const Choice& c : choices) {
                    const std::map<Key, Shown> was = ShownFields(d);
                    if (MakeChoice(d, c, false) != Made::Yes) {
                        inventory.LeftUnjudged(walk.subject, kGreyedByTheRound, ChoicePlaceIn(d, c));
                        continue;
                    }
                    made.push_back(c);
                    walk.choicesMade.insert(ChoicePlaceIn(d, c));
                    const auto* list = qobject_cast<const QComboBox*>(ControlOf(root, c));
                    if (!list || !IsFree(list->currentText())) continue;
                    std::vector<Key>& keys = opened[c.path];
                    keys.clear();
                    for (const auto& [key, shown] : ShownFields(d))
                        if (!was.count(key)) keys.push_back(key);
                }
                *chosen = ListsChosen(d, made);
                for (ListChosen& l : *chosen)
                    if (IsFree(l.text) && opened.count(l.at.path)) l.opened = opened.at(l.at.path);
                // Only the page's own fields are typed.
                for (const LiveField& f : LiveFields(d, nullptr))
                    if (TabsOf(root, f.edit) != tabs) walk.untyped.insert(f.key);
                for (const Key& key : KeysOfEditableChosen(d, *chosen)) walk.untyped.insert(key);
            };
            walk.whenRead = [&, chosen, looked](ui::Dialog& d) {
                for (const ListChosen& l : JudgeListsBack(d, *chosen, walk))
                    inventory.LeftUnjudged(walk.subject, kFreeChosen, ListPlaceIn(d, l.at) + "#" + std::to_string(l.entry));
                shown[looked] = ShownEverywhere(d);
                kept[looked] = RecordsOfTheWalkedCard();
                read[looked] = true;
            };
            walk.storeOnTheShownPage = true;
            walk.lookThroughFirst = looked != 0;
            walk.inventoried = false;
            // A page whose choices leave no field to type is stored as they leave it.
            for (Round r : {Round::ValueOfItsOwn, Round::Own}) {
                if ((r == Round::ValueOfItsOwn && !typed) || read[looked] || walk.problems.size() != problemsBefore ||
                    walk.unreached.size() != unreachedBefore)
                    continue;
                BackToBase();
                // The planning window shows the project as read: it stores its
                // rows' texts into the card as an editor opens.
                dlg.RefreshUnitView();
                walk.subject = round + (looked ? " once every tab was shown" : "");
                std::cout << walk.subject << "\n";
                WalkRounds(walk, walk.subject, open, {r});
            }
            if (walk.unreached.size() != unreachedBefore) {
                const std::string& u = walk.unreached.back();
                unreached[looked] = u.substr(u.find("): ", walk.subject.size()) + 3);
            }
            walk.inventoried = true;
            walk.storeOnTheShownPage = false;
            walk.lookThroughFirst = false;
            walk.whenRead = nullptr;
            walk.enter = nullptr;
            walk.untyped = untypedBefore;
            ProgramSettingsBack();
        }
        if (walk.problems.size() != problemsBefore) return true;
        if (unreached[0] != unreached[1]) {
            const auto told = [](const std::string& u) { return u.empty() ? std::string("stores") : "is refused: \"" + u + "\""; };
            walk.problems.push_back(round + ": OK " + told(unreached[0]) + ", where once every tab was shown it " + told(unreached[1]));
            return true;
        }
        if (!unreached[0].empty()) return false;
        if (!read[0] || !read[1]) {
            walk.problems.push_back(round + ": the round is not read back");
            return true;
        }
        for (const auto& [where, text] : shown[1]) {
            const auto it = shown[0].find(where);
            if (it == shown[0].end() || it->second != text)
                walk.problems.push_back(round + ": " + where + " shows \"" +
                                        (it == shown[0].end() ? std::string("nothing") : it->second.toStdString()) +
                                        "\" after reopening, where it shows \"" + text.toStdString() +
                                        "\" once every tab was shown before OK");
        }
        const auto same = [&](const KeptBytes KeptRecords::*record, const char* name) {
            const std::vector<uint8_t>& a = kept[0].*record;
            const std::vector<uint8_t>& b = kept[1].*record;
            const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
            if (at.first == a.end()) return;
            const size_t byte = size_t(at.first - a.begin());
            walk.problems.push_back(round + ": the card's " + name + " keeps " + std::to_string(*at.first) + " at byte " +
                                    std::to_string(byte) + ", where it keeps " + std::to_string(*at.second) +
                                    " once every tab was shown before OK");
        };
        same(&KeptRecords::card, "record");
        same(&KeptRecords::stream, "stream record");
        return true;
    }

    // How deep choices lead to choices: a frontend switched on offers its
    // tuner's modes, SI processing ticked offers the manual ids.
    static constexpr int kChoiceDepth = 2;

    // Walks the dialog that `way` leads to in every state a choice of its
    // own enables, and the choices those offer in turn. Check boxes and
    // radio buttons that do not undo each other are made together, in one
    // state; each list entry is a state of its own. `subject` names the
    // dialog.
    void WalkStates(WalkDesktop& walk, const std::string& subject, const std::function<void()>& open,
                    const std::vector<std::function<void(ui::Dialog&)>>& way) {
        KeepBase();
        walk.met = &statesMet[subject];
        std::map<std::pair<Key, int>, std::vector<Range>> ranges;
        walk.knownRanges = &ranges;
        std::set<std::pair<Key, int>> covered;   // field and kind
        // The controls whose choice changed a number field, undone (and a box
        // made again): a state whose texts the dialog must give back as it
        // first showed them, or as the undoing answered.
        std::set<std::vector<int>> undone;
        std::vector<std::vector<Choice>> undoing;
        std::set<std::tuple<std::vector<int>, int, bool>> known;   // choices met
        std::vector<Found> boxes, entries, derivers;
        std::set<std::pair<std::vector<int>, std::string>> derived;   // each entry derives once, whatever led to it
        std::vector<ListState> listStates;   // the lists each state looked at shows
        std::vector<Choice> rebasing;        // the choices that show fields in the other base
        // The choices that wrote fields again without changing them, each
        // with the state it was made in; the fields each control derived.
        struct WritingAgain {
            std::vector<Choice> state;
            Choice c;
            std::set<Key> fields;
        };
        std::vector<WritingAgain> writingAgain;
        std::set<std::pair<std::string, std::vector<int>>> writing;   // by the state's choices and the control
        std::map<std::vector<int>, std::set<Key>> derivedBy;
        std::vector<std::vector<Choice>> walked{{}};   // the states walked, the dialog as it opens first
        std::vector<std::vector<Choice>> frontier{{}};
        for (int depth = 0; depth < kChoiceDepth && !frontier.empty(); ++depth) {
            std::vector<std::vector<Choice>> next;
            for (const std::vector<Choice>& prefix : frontier) {
                std::map<Key, Shown> base;
                std::vector<Choice> offered;
                BackToBase();
                if (!Look(walk, open, way, [&](ui::Dialog& d) {
                        if (MakeAll(d, prefix) != Made::Yes) return;
                        base = ShownFields(d);
                        offered = ChoicesOf(d);
                        listStates.push_back({prefix, ListsOf(d)});
                    })) {
                    walk.problems.push_back(subject + ": the dialog is not reached");
                    walk.knownRanges = nullptr;
                    walk.met = nullptr;
                    return;
                }
                for (const auto& [key, shown] : base) covered.insert({key, int(shown.kind)});
                // The base switches, one of each page: every share's states have them.
                for (const Choice& c : offered)
                    if (depth == 0 && c.press && std::none_of(rebasing.begin(), rebasing.end(), [&](const Choice& r) {
                            return r.press && r.tabs == c.tabs;
                        }))
                        rebasing.push_back(c);
                int dealt = 0;
                std::vector<Choice> todo;
                for (const Choice& c : offered) {
                    // Another case's share is known here too: no choice it
                    // offers is walked again behind one of this share's.
                    if (depth == 0 && dealt++ % shares_ != share_) {
                        known.insert({c.path, c.entry, c.check});
                        continue;
                    }
                    // A control already set on the way is not set again (a box
                    // ticked and cleared is no state of its own).
                    if (std::any_of(prefix.begin(), prefix.end(), [&](const Choice& p) { return p.path == c.path; })) continue;
                    if (!known.insert({c.path, c.entry, c.check}).second) continue;
                    todo.push_back(c);
                }
                // The entries of one list are looked at in one opening of the
                // dialog, one after the other, as the user tries them; a box
                // or a radio button in an opening of its own.
                for (size_t first = 0; first < todo.size();) {
                    size_t end = first + 1;
                    if (todo[first].entry >= 0)
                        while (end < todo.size() && todo[end].entry >= 0 && todo[end].path == todo[first].path) ++end;
                    struct Look1 {
                        Made made = Made::Gone;
                        std::map<Key, Shown> after;
                        std::vector<Choice> offeredThen;
                        std::vector<ListShown> lists;
                        std::set<Key> writtenAgain;
                    };
                    std::vector<Look1> looked(end - first);
                    // A choice at the last step leads to no state looked at
                    // again: the lists it opens or fills are noted here.
                    const bool lastStep = depth + 1 == kChoiceDepth;
                    BackToBase();
                    Look(walk, open, way, [&](ui::Dialog& d) {
                        if (MakeAll(d, prefix) != Made::Yes) return;
                        for (size_t k = first; k < end; ++k) {
                            Look1& l = looked[k - first];
                            const std::map<Key, Shown> was = todo[k].press ? std::map<Key, Shown>{} : ShownFields(d);
                            const std::map<Key, int> writes = todo[k].press ? std::map<Key, int>{} : ProgramWritesOf(d);
                            l.made = MakeChoice(d, todo[k]);
                            if (l.made != Made::Yes) continue;
                            l.after = ShownFields(d);
                            if (!todo[k].press) l.writtenAgain = WrittenAgain(was, writes, l.after, ProgramWritesOf(d));
                            l.offeredThen = ChoicesOf(d);
                            if (todo[k].entry >= 0 || lastStep) l.lists = ListsOf(d);
                        }
                    });
                    for (size_t k = first; k < end; ++k) {
                        const Choice& c = todo[k];
                        Look1& l = looked[k - first];
                        std::vector<Choice> made = prefix;
                        made.push_back(c);
                        if (l.made == Made::Gone)
                            walk.problems.push_back(subject + ": " + c.what + " cannot be made in the dialog opened anew");
                        if (l.made != Made::Yes) continue;
                        if (c.entry >= 0 || lastStep) listStates.push_back({made, l.lists});
                        Found f{made, {}, EffectOf(base, l.after)};
                        derivedBy[c.path].insert(f.effect.derived.begin(), f.effect.derived.end());
                        // One choice of each control that writes fields again, in each
                        // state; one that opens or closes fields (a frontend, a tuner
                        // kind) leads to another state, which the state walks judge.
                        const bool sameFields = f.effect.enabled.empty() && std::all_of(base.begin(), base.end(), [&](const auto& b) {
                            return l.after.count(b.first) > 0;
                        });
                        if (!l.writtenAgain.empty() && sameFields && !LeftOutAfterTyping(walk.cardType, c.id) &&
                            writing.insert({Named(prefix), c.path}).second)
                            writingAgain.push_back({prefix, c, l.writtenAgain});
                        // A choice that shows a field in another kind (the hex
                        // entry of an RDS PI): typed into first, it keeps the value.
                        if (depth == 0 && !c.press && std::any_of(f.effect.enabled.begin(), f.effect.enabled.end(),
                                                                  [&](const Key& k) { return base.count(k) > 0; }))
                            rebasing.push_back(c);
                        for (const Key& key : f.effect.enabled)
                            if (covered.insert({key, int(l.after.at(key).kind)}).second)
                                f.fresh.insert({key, int(l.after.at(key).kind)});
                        if (depth == 0 && f.effect.any && undone.insert(c.path).second)
                            if (const std::optional<Choice> u = Undoing(c)) {
                                undoing.push_back({c, *u});
                                if (c.entry < 0) {
                                    Choice again = c;
                                    again.what += " again";
                                    undoing.push_back({c, *u, again});
                                }
                            }
                        if (!f.fresh.empty()) (c.entry < 0 ? boxes : entries).push_back(f);
                        else if (!f.effect.derived.empty() && derived.insert({c.path, c.what}).second) derivers.push_back(f);
                        const bool offersMore = std::any_of(l.offeredThen.begin(), l.offeredThen.end(), [&](const Choice& o) {
                            return !known.count({o.path, o.entry, o.check});
                        });
                        // A list entry leads on only through the fields it enables:
                        // every entry of a list offers other entries of the lists
                        // it fills (a channel, its bandwidths).
                        if (!f.fresh.empty() || (offersMore && c.entry < 0)) next.push_back(made);
                    }
                    first = end;
                }
            }
            frontier = next;
        }
        while (!boxes.empty()) {
            std::vector<Found> state{boxes.front()}, left;
            for (size_t i = 1; i < boxes.size(); ++i) {
                std::vector<Found> with = state;
                with.push_back(boxes[i]);
                if (Together(walk, open, way, with)) state = with;
                else left.push_back(boxes[i]);
            }
            WalkState(walk, subject, open, way, Joined(state), {});
            walked.push_back(Joined(state));
            boxes = left;
        }
        for (const Found& f : entries) {
            WalkState(walk, subject, open, way, f.choices, {});
            walked.push_back(f.choices);
        }
        // What a choice derives is judged against the ranges its fields name
        // in that state (the longest text first makes them name theirs) or,
        // where the walk cannot type them, named in the states before.
        for (const Found& f : derivers) WalkState(walk, subject, open, way, f.choices, {Round::Longest, Round::Own});
        // A choice that derives a leader's partner is made once more on the
        // card as a controller may have stored it: the leader free where the
        // choice puts the partner exactly on the highest edge its refusals
        // named, and one step past it, the partner greyed by its named
        // channel. Derived from the stored leader, the partner must be taken
        // at its edge and refused past it, where the user cannot type it.
        for (const Found& f : derivers)
            for (const Key& key : f.effect.derived)
                for (const Partners& rule : kDerivedPartners) {
                    if (!std::count(rule.types.begin(), rule.types.end(), walk.cardType) ||
                        !std::count(rule.partners.begin(), rule.partners.end(), key.id))
                        continue;
                    // A partner the walk cannot store beside a free leader, or
                    // whose range no refusal named, is told with its rule.
                    if (!rule.greyed) {
                        inventory.LeftUnjudged(subject, kPartnerEdge, PlaceToken(key));
                        continue;
                    }
                    const auto tenthsOf = [](const QString& text) { return int(MegahertzOf(text) * 10 + 0.5); };
                    int high = -1;
                    for (const auto& [field, named] : ranges)
                        if (field.first == key)
                            for (const Range& r : named) high = std::max(high, tenthsOf(r.high));
                    // How far above the leader the choice puts the partner:
                    // the rule's steps from the leader to it, with the choice made.
                    int offset = -1;
                    BackToBase();
                    Look(walk, open, way, [&](ui::Dialog& d) {
                        if (MakeAll(d, f.choices) != Made::Yes) return;
                        auto* editor = dynamic_cast<cards::CardSheetEditor*>(&d);
                        ui::PropertyPage* page = editor && key.page >= 0 ? editor->Sheet().GetPage(key.page) : nullptr;
                        const ui::Window& owner = page ? static_cast<const ui::Window&>(*page) : d;
                        QString at = QStringLiteral("0,0");
                        for (int p : rule.partners) {
                            at = rule.derive(at, owner, walk.cardType, rule.leader);
                            if (p == key.id) break;
                        }
                        offset = tenthsOf(at);
                    });
                    if (high < 0 || offset < 0 || high < offset) {
                        inventory.LeftUnjudged(subject, kPartnerEdge, PlaceToken(key));
                        continue;
                    }
                    const auto greyed = rule.greyed;
                    for (int past : {0, 1}) {
                        const int tenths = high - offset + past;
                        WalkState(walk,
                                  subject + ", stored with field " + std::to_string(rule.leader) + " free where the choice puts field " +
                                      std::to_string(key.id) + (past ? " one step past" : " exactly on") + " its high edge, greyed",
                                  open, way, f.choices, {Round::Own}, [greyed, tenths] { greyed(Card(0, 0), tenths); });
                    }
                }
        for (const std::vector<Choice>& u : undoing) WalkState(walk, subject, open, way, u, {Round::Own});
        WalkListEntries(walk, subject, open, way, listStates);
        // Each page's switch in the dialog as it opens, dealt out over the
        // shares as the dialog's choices are; in the other states one switch
        // each, taking the pages in turn. Every switch switches the one base,
        // but each stores and shows its own page first: its page is typed
        // last, so that a page the switch leaves unstored loses what was typed.
        std::vector<size_t> switches;
        for (size_t k = 0; k < rebasing.size(); ++k)
            if (rebasing[k].press) switches.push_back(k);
        size_t turn = size_t(share_);
        for (const std::vector<Choice>& state : walked) {
            const size_t inTurn = switches.empty() || state.empty() ? rebasing.size() : switches[turn++ % switches.size()];
            for (size_t k = 0; k < rebasing.size(); ++k)
                if (state.empty() ? int(k) % shares_ == share_ : !rebasing[k].press || k == inTurn)
                    WalkTypedThenChosen(walk, subject, open, way, state, rebasing[k], derivedBy[rebasing[k].path],
                                        rebasing[k].press);
        }
        // The choices that wrote fields again as they were: typed first, each
        // field keeps what was typed (but those the control derives). In each
        // state, as few choices as write every such field again (a page's
        // handlers mostly show the whole page), each state starting its pick
        // at another control, so that over the states each is made.
        std::map<std::string, std::vector<const WritingAgain*>> byState;
        for (const WritingAgain& w : writingAgain)
            if (std::none_of(rebasing.begin(), rebasing.end(), [&](const Choice& r) { return r.path == w.c.path; }))
                byState[Named(w.state)].push_back(&w);
        size_t start = size_t(share_);
        for (const auto& [named, found] : byState) {
            std::set<Key> covered;
            for (size_t i = 0; i < found.size(); ++i) {
                const WritingAgain& w = *found[(start + i) % found.size()];
                if (std::includes(covered.begin(), covered.end(), w.fields.begin(), w.fields.end())) continue;
                covered.insert(w.fields.begin(), w.fields.end());
                WalkTypedThenChosen(walk, subject, open, way, w.state, w.c, derivedBy[w.c.path], true);
            }
            ++start;
        }
        walk.knownRanges = nullptr;
        walk.met = nullptr;
        BackToBase();
    }

    // The bases of a card's walk: the card as planned, and each entry of a
    // list kept for reopening chosen in the editor and stored with OK; for
    // the dialogs behind the buttons (`buttons`) of an editor whose dialogs
    // offer the active inputs, also every input's frontend but the first
    // ticked and stored; for a four-channel router's editor itself, also
    // every output's SI/PSI and EIT caching ticked and stored.
    std::vector<std::pair<std::string, std::function<void(ui::Dialog&)>>> Bases(WalkDesktop& walk, int type,
                                                                                 const std::function<void()>& open,
                                                                                 bool buttons) {
        std::vector<std::pair<std::string, std::function<void(ui::Dialog&)>>> out{{"as planned", nullptr}};
        if (buttons && shelltest::OffersActiveInputs(type)) out.push_back({shelltest::kInputsActiveButTheFirst, &TickFrontendsButTheFirst});
        if (!buttons && shelltest::CachesSiInABase(type)) out.push_back({shelltest::kSiCachedOnEveryOutput, &TickSiCaching});
        const planning::CardEditorClass* editor = planning::CardEditorClassOf(type);
        for (const KeptChoice& kept : kChoicesKeptForReopening) {
            if (!editor || std::string(editor->name) != kept.editor) continue;
            const int id = kept.list;
            std::vector<QString> entries;
            int current = -1;
            Look(walk, open, {}, [&](ui::Dialog& d) {
                if (QComboBox* list = ListWithId(d, id)) {
                    current = list->currentIndex();
                    for (int e = 0; e < list->count(); ++e) entries.push_back(list->itemText(e));
                }
            });
            for (int e = 0; e < int(entries.size()); ++e)
                if (e != current)
                    out.push_back({"\"" + entries[size_t(e)].toStdString() + "\" chosen in list " + std::to_string(id) +
                                       " and stored",
                                   [id, e](ui::Dialog& d) {
                                       QComboBox* list = ListWithId(d, id);
                                       if (!list) return;
                                       if (MakeChoice(d, Choice{PathOf(d.Widget(), list), e, true, id, {}, TabsOf(d.Widget(), list)}) != Made::Yes) return;
                                       if (ui::Control* ok = d.Item(ui::IDOK)) static_cast<ui::Button*>(ok)->Click();
                                   }});
        }
        return out;
    }

    // The "Frontend" box of every input but the first the editor shows
    // ticked, as the user ticks it on its input page, and the editor stored
    // with OK.
    static void TickFrontendsButTheFirst(ui::Dialog& d) { TickAndStore(d, std::span(routers::kFrontendBoxes).subspan(1)); }

    // The SI/PSI and the EIT caching of every output ticked on its TSR tab,
    // and the editor stored with OK.
    static void TickSiCaching(ui::Dialog& d) {
        static constexpr int kBoxes[] = {routers::IDC_TSR_SIPSI_CACHING, routers::IDC_TSR_EIT_CACHING};
        TickAndStore(d, kBoxes);
    }

    // Every box with one of `ids` the editor shows ticked, on whatever page
    // or tab, as the user ticks it, and the editor stored with OK.
    static void TickAndStore(ui::Dialog& d, std::span<const int> ids) {
        QWidget* root = d.Widget();
        for (int id : ids)
            for (QCheckBox* box : root->findChildren<QCheckBox*>())
                if (ControlIdOf(box) == id && !box->isChecked() && ShownWithItsTabs(root, box))
                    MakeChoice(d, Choice{PathOf(root, box), -1, true, id, {}, TabsOf(root, box)});
        if (ui::Control* ok = d.Item(ui::IDOK)) static_cast<ui::Button*>(ok)->Click();
    }

    // The dialog opened on the card as planted, stored untouched, and so
    // with each base switch it offers made.
    void WalkStored(WalkDesktop& walk, const std::string& subject, const std::function<void()>& open,
                    const std::vector<std::function<void(ui::Dialog&)>>& way) {
        KeepBase();
        WalkState(walk, subject, open, way, {}, {Round::Own});
        std::vector<Choice> switches;
        BackToBase();
        // Every switch of a dialog switches the one setting: the first stands for all.
        Look(walk, open, way, [&](ui::Dialog& d) {
            for (const Choice& c : ChoicesOf(d))
                if (c.press && switches.empty()) switches.push_back(c);
        });
        for (const Choice& c : switches) WalkState(walk, subject, open, way, {c}, {Round::Own});
        BackToBase();
    }

    // Stored values a controller or a file of an earlier version may leave,
    // beyond what the fields take: PIDs above 1FFF (a decoder PID filter with
    // its valid bit, 9FFF; the remaps, the A/V encoder's and the DVB-to-PAL
    // and Tentrix options' PIDs, FFFF) and input symbol rates past their
    // fields' range; the 16-bit ids at FFFF, the top of what they take. Each
    // where the type's editor reads it, with what its set-up needs to leave
    // it in place; the options' PIDs with their manual entry off, where the
    // fields are greyed and still stored. (The transmodulator options' PIDs
    // the project file does not carry: `PlantPastTheFile`.)
    static void PlantBeyondRanges(int type) {
        CardRecord& r = Card(0, 0);
        for (size_t pids : {CardRecord::kDecoderPids, CardRecord::kDecoderPidsB})
            for (size_t k = 0; k < 4; ++k) r.SetU16(pids + 2 * k, 0x9FFF);   // valid, PID 0x1FFF
        for (size_t pids : {CardRecord::kExtraPids, CardRecord::kExtraPidsB})
            for (size_t k = 0; k < 8; ++k) r.SetU16(pids + 2 * k, 0xFFFF);
        for (size_t id : {CardRecord::kTsId, CardRecord::kOnId, CardRecord::kLockTsId, CardRecord::kLockOnId,
                          CardRecord::kTsIdB, CardRecord::kOnIdB, CardRecord::kLockTsIdB, CardRecord::kLockOnIdB})
            r.SetU16(id, 0xFFFF);
        // The output symbol rates stay as planned: a rate beyond what a named
        // output takes is told at the editor's set-up and refused on OK with
        // the focus in its open field, as the card's editor asks.
        for (size_t rate : {CardRecord::kInputSymbolRate, CardRecord::kInputSymbolRateB})
            r.SetBcd(rate, BcdWord{0x9999});
        CardStreamRecord& s = CardStream(0, 0);
        for (int e = 0; e < 8; ++e)
            for (size_t id : {CardStreamRecord::kIdTsId, CardStreamRecord::kIdOnId}) s.SetU16(CardStreamRecord::StreamId(e) + id, 0xFFFF);
        for (int c = 0; c < 4; ++c)
            for (size_t id : {CardStreamRecord::kInputTsId, CardStreamRecord::kInputOnId})
                s.SetU16(CardStreamRecord::ChannelBlock(c) + id, 0xFFFF);
        const planning::CardEditorClass* editor = planning::CardEditorClassOf(type);
        const std::string name = editor ? editor->name : "";
        // The PIDs of the options kept as two bytes, high one first.
        const auto pid = [&r](size_t at) {
            r.SetU8(at, 0xFF);
            r.SetU8(at + 1, 0xFF);
        };
        if (name == "Karte_AV_QAM_Dlg") {
            // A system rate below 1000 kbps tells the set-up the encoder was
            // never set up, and it writes its start ids over the planted ones.
            using F = Karte_AV_QAM_Dlg::Field;
            CardStreamRecord& av = CardStream(0, 0);
            av.SetU16(F::kSystemRate, 5000);
            for (size_t at : {F::kTsId, F::kOnId, F::kServiceId, F::kPmtPid, F::kVideoPid, F::kAudioPid, F::kPcrPid})
                av.SetU16(at, 0xFFFF);
        } else if (name == "Karte_DVB_PAL_Twin_Sheet" || name == "Karte_DVBT_PAL") {
            // The options as read from the card (so their set-up writes no
            // start values), block 2 present, the manual PIDs off; the test
            // lines in the lines the card starts with.
            constexpr size_t kChannelBytes = 12;
            r.SetU8(CardRecord::kExtraParamsRead, 1);
            for (size_t ch = 0; ch < 2; ++ch) {
                const size_t b1 = CardRecord::kCardBlock1 + kChannelBytes * ch, b2 = CardRecord::kCardBlock2 + kChannelBytes * ch;
                r.SetU8(b1, uint8_t(0x01 | (ch == 0 ? 0x40 : 0)));   // VPS; block 2 present
                for (size_t at : {b1 + 1, b1 + 3, b1 + 5, b1 + 7, b2 + 10}) pid(at);
                r.SetU8(b1 + 9, 17);
                r.SetU8(b1 + 10, 18);
            }
        } else if (name == "Karte_Tentrix_Sheet") {
            // Each programme's RDS, audio and PCR PIDs, their manual entry off.
            for (size_t p = 0; p < 8; ++p) {
                const size_t options = CardRecord::kFmProgramOptions + 5 * p;
                r.SetU8(options, 0);
                pid(options + 1);
                pid(options + 3);
                pid(CardRecord::kFmProgramOptions2 + 2 * p);
            }
        }
    }

    // What the project file cannot carry: it keeps a transmodulator
    // output's PIDs as the card's XML does, in 13 bits, and the walk writes
    // and reads the project before each opening. A card's XML answer, or a
    // file another version wrote, still leaves them above 1FFF in the store;
    // so they are planted in the open editor, on the way to the dialog behind
    // its button: each decoder output's five PIDs at FFFF, "manuelle PIDs"
    // off, where the fields are greyed and still stored.
    static void PlantPastTheFile(int type) {
        const planning::CardEditorClass* editor = planning::CardEditorClassOf(type);
        if (!editor || std::string(editor->name) != "Karte_Quad_TC_Sheet") return;
        CardStreamRecord& s = CardStream(0, 0);
        for (size_t o = 0; o < 4; ++o)
            for (size_t k = 0; k < 5; ++k)
                s.SetU16(CardStreamRecord::kTcOutputSettings + TcOutputSettingsEntry::kSize * o +
                             TcOutputSettingsEntry::kVideoPid + 2 * k,
                         0xFFFF);
    }

    // The editors whose options, behind a button, get PIDs above 1FFF
    // planted, greyed; but the twin DVB-to-PAL cards with A/V input or ASI
    // outputs, which offer no options. A planted value the walk never meets
    // would let the case pass without trying it: one of those dialogs must
    // show it.
    static bool PlantsOptionPids(int type) {
        static const char* const kEditors[] = {"Karte_DVB_PAL_Twin_Sheet", "Karte_DVBT_PAL", "Karte_Tentrix_Sheet",
                                               "Karte_Quad_TC_Sheet"};
        static const int kWithoutOptions[] = {91, 92, 129, 217, 222, 223};
        const planning::CardEditorClass* editor = planning::CardEditorClassOf(type);
        return editor && std::any_of(std::begin(kEditors), std::end(kEditors), [&](const char* n) { return editor->name == std::string(n); }) &&
               std::find(std::begin(kWithoutOptions), std::end(kWithoutOptions), type) == std::end(kWithoutOptions);
    }
    // A greyed field of the open dialog shows a PID above 1FFF.
    static bool ShowsGreyedPidAbove1FFF(ui::Dialog& d) {
        for (const auto& [key, shown] : ShownFields(d, true)) {
            bool ok = false;
            if (!shown.enabled && shown.kind == Kind::Hex && shown.text.trimmed().toUInt(&ok, 16) > 0x1FFF && ok) return true;
        }
        return false;
    }

    // Four of the unit's SAT inputs receive one satellite in its four bands,
    // and its program list holds two transponders of the first (one
    // of each kind): the package lists offer them, and each pick derives
    // ids, a frequency and a rate, and names programmes the card's programme
    // names do not hold yet. A stream card's channels are fed from
    // those inputs. Every entry of a package list is chosen, in each list:
    // the list is kept short. No number of an entry is zero, equal to
    // another of its numbers or of the other entry's, or reads alike in
    // both bases: a pick that shows a number in the wrong field, base or
    // scale is told, and one the card does not keep shows back another.
    // The fourth band is received on the fifth input and the fourth is
    // free, so that a list of the inputs stands for input codes that are not
    // all its positions: one that keeps the position shows another entry.
    static constexpr int kFedInputs[] = {0, 1, 2, 4};
    static void GiveUnitSatInputs() {
        static const char kBands[] = {'h', 'v', 'H', 'V'};
        UnitHeader& head = g_units[0].header;
        for (int k = 0; k < 4; ++k) {
            SatInputEntry& in = head.satInputs[kFedInputs[k]];
            in.SetAnsi(SatInputEntry::kSatelliteName, "Astra 19,2E");
            in.SetU8(SatInputEntry::kBand, uint8_t(kBands[k]));
            in.SetAnsi(SatInputEntry::kLncOscillator, k < 2 ? "9750" : "10600");
        }
        struct Pick {
            uint8_t kind;
            const char *name, *ifFrequency, *symbolRate, *tsId, *onId;
        };
        static const Pick kPicks[] = {{kProgramDvbS, "Paket %1", "1197", "27500", "1079", "133"},
                                      {kProgramDvbS2, "Paket %1 HD", "2200", "29700", "10301", "318"}};
        FreeProgramLists(0);
        int n = 0;
        for (int k = 0; k < 1; ++k)
            for (const Pick& p : kPicks) {
                auto* e = new ProgramListEntry();
                e->input = uint8_t(k);
                e->kind = p.kind;
                const std::string name = QString::fromLatin1(p.name).arg(QChar('A' + k)).toStdString();
                std::strncpy(e->name, name.c_str(), sizeof e->name - 1);
                e->band = kBands[k];
                std::strncpy(e->ifFrequency, p.ifFrequency, sizeof e->ifFrequency);
                std::strncpy(e->symbolRate, p.symbolRate, sizeof e->symbolRate);
                std::strncpy(e->fec, "3/4", sizeof e->fec);
                std::strncpy(e->tsId, p.tsId, sizeof e->tsId);
                std::strncpy(e->onId, p.onId, sizeof e->onId);
                for (int k = 0; k < 2; ++k) {
                    const std::string programme = name + " " + std::to_string(k + 1);
                    std::strncpy(e->programs[k], programme.c_str(), sizeof e->programs[k] - 1);
                }
                g_programLists[0][n++] = e;
            }
        g_programListCounts[0] = n;
    }
    // A pick of the unit's program list derives the picked entry's numbers:
    // each number field it changes shows, in its own form (the decimals it
    // showed before, its base), the entry's IF in MHz, its symbol rate in
    // MS/s, its TS-ID or its ON-ID, and no two fields the same one. What the
    // card keeps of them the rounds judge. The pick itself stores nothing:
    // what it derives, its programme names too, waits for the page's store,
    // so that Escape leaves the card as it was.
    static void JudgePick(ui::Dialog& d, const Choice& c, const std::map<Key, Shown>& was, const KeptRecords& recordsWere,
                          const KeptRecords& recordsMade, WalkDesktop& walk) {
        auto* list = qobject_cast<QComboBox*>(ControlOf(d.Widget(), c));
        if (!list || c.entry < 0 || c.entry >= list->count()) return;
        const ProgramListEntry* picked = nullptr;
        for (int e = 0; e < g_programListCounts[0] && !picked; ++e)
            if (const ProgramListEntry* p = g_programLists[0][e]; p && QString::fromLatin1(p->name) == list->itemText(c.entry))
                picked = p;
        if (!picked) return;
        for (const auto& [name, before, after] : {std::tuple{"record", &recordsWere.card, &recordsMade.card},
                                                  std::tuple{"stream record", &recordsWere.stream, &recordsMade.stream}})
            if (const auto at = std::mismatch(before->begin(), before->end(), after->begin()).first; at != before->end())
                walk.problems.push_back(walk.subject + ": the pick of \"" + list->itemText(c.entry).toStdString() +
                                        "\" writes the card's " + name + " at byte " +
                                        std::to_string(at - before->begin()) + " before it is stored");
        const auto text = [](const char* f, size_t n) { return QString::fromLatin1(f, int(strnlen(f, n))); };
        const QString rate = text(picked->symbolRate, sizeof picked->symbolRate);
        const auto id = [&](const char* f, size_t n) { return QString::number(text(f, n).toUInt(), 16); };
        struct Number {
            const char* what;
            QString decimal, hex;
        };
        const Number numbers[] = {{"IF", text(picked->ifFrequency, sizeof picked->ifFrequency), {}},
                                  {"symbol rate", rate.left(rate.size() - 3) + ',' + rate.right(3), {}},
                                  {"TS-ID", text(picked->tsId, sizeof picked->tsId), id(picked->tsId, sizeof picked->tsId)},
                                  {"ON-ID", text(picked->onId, sizeof picked->onId), id(picked->onId, sizeof picked->onId)}};
        std::string all;
        for (const Number& n : numbers) all += std::string(all.empty() ? "" : ", ") + n.what + " " + n.decimal.toStdString();
        std::map<std::string, int> shownIn;   // each number, and the field that shows it
        for (const auto& [key, now] : ShownFields(d)) {
            const auto before = was.find(key);
            if (before != was.end() && before->second.text == now.text) continue;
            const std::string place = walk.subject + ", field " + std::to_string(key.id) + ": the pick shows \"" +
                                      now.text.toStdString() + "\"";
            if (before != was.end() && DecimalsOf(before->second.text) != DecimalsOf(now.text))
                walk.problems.push_back(place + ", with other decimals than the \"" + before->second.text.toStdString() +
                                        "\" the field showed");
            const size_t places = before != was.end() ? DecimalsOf(before->second.text) : 0;
            const Number* match = nullptr;
            for (const Number& n : numbers)
                if (const QString& t = now.kind == Kind::Hex ? n.hex : n.decimal; !t.isEmpty() && SameNumber(now.kind, t, now.text, places))
                    match = &n;
            if (!match)
                walk.problems.push_back(place + ", none of the entry's numbers (" + all + ")");
            else if (const auto [it, fresh] = shownIn.insert({match->what, key.id}); !fresh)
                walk.problems.push_back(place + ", its " + match->what + ", which field " + std::to_string(it->second) + " shows too");
        }
    }
    static void FeedInputsFromSatInputs() {
        CardStreamRecord& s = CardStream(0, 0);
        for (int c = 0; c < 4; ++c) {
            const size_t code = CardStreamRecord::ChannelBlock(c) + CardStreamRecord::kInputCode;
            s.SetU16(code, uint16_t((s.U16(code) & ~0x1F) | (kFedInputs[c] + 1)));
        }
    }

    const int rdsHex_;
    const int idsHex_;
};

// The editor of each card type, or the dialogs behind its buttons; the
// editor from one base (see Bases), and a share of the states. Stored: the
// editor and the dialogs behind its buttons opened on a card whose stored
// values lie beyond the fields' ranges, stored untouched, and with each base
// switch made. Pages: an editor whose fields lie on a sheet's pages, each
// page stored with OK where it is shown (`WalkStoredOnItsPage`).
enum class Part { Editor, Buttons, Stored, Pages };
struct StateCase {
    CardCase card;
    Part part;
    int base = -1;    // -1: every base
    int share = 0;
    int shares = 1;
};

// The editors with the most states: their cases by base and share. A
// service filter has three bases (its tuner kinds), a four-channel router
// two (its SI caching off and on).
struct Heavy {
    const char* editor;
    Part part;
    int bases;
    int shares;
};
const Heavy kHeavy[] = {
    {"Karte_ServFilter_Sheet", Part::Editor, 3, 3}, {"Karte_Quad_SF_Sheet", Part::Editor, 1, 12},
    {"Karte_Quad_R_Sheet", Part::Editor, 2, 12},    {"Karte_Router_Sheet", Part::Editor, 1, 12},
    {"Karte_Quad_TC_Sheet", Part::Editor, 1, 5},    {"Karte_Quad_TC_Sheet", Part::Buttons, 2, 6},
    {"Karte_DVB_PAL_Twin_Sheet", Part::Buttons, 1, 3},
};

// The card is planned bare: a state the options enable is one the choices
// reach.
std::vector<StateCase> StateCases() {
    std::vector<StateCase> out;
    for (const CardCase& c : EveryCardType()) {
        if (c.options != 0) continue;
        out.push_back({c, Part::Stored});
        const planning::CardEditorClass* editor = planning::CardEditorClassOf(c.type);
        // The editors on a sheet's pages are the "_Sheet" classes (the case fails on one that has none).
        if (editor && std::string(editor->name).ends_with("_Sheet")) out.push_back({c, Part::Pages});
        for (Part p : {Part::Editor, Part::Buttons}) {
            const Heavy* heavy = nullptr;
            for (const Heavy& h : kHeavy)
                if (editor && std::string(editor->name) == h.editor && h.part == p) heavy = &h;
            if (!heavy) {
                out.push_back({c, p});
                continue;
            }
            for (int b = 0; b < heavy->bases; ++b)
                for (int k = 0; k < heavy->shares; ++k)
                    out.push_back({c, p, heavy->bases > 1 ? b : -1, k, heavy->shares});
        }
    }
    return out;
}

std::string StateCaseName(const ::testing::TestParamInfo<StateCase>& info) {
    const StateCase& c = info.param;
    return CardCaseName(::testing::TestParamInfo<CardCase>(c.card, info.index)) +
           (c.part == Part::Editor ? "_Editor" : c.part == Part::Buttons ? "_Buttons" : c.part == Part::Pages ? "_Pages" : "_Stored") + (c.base >= 0 ? "_Base" + std::to_string(c.base) : "") +
           (c.shares > 1 ? "_Share" + std::to_string(c.share) : "");
}

// "OP-ID Processing" is on, as the user sets it under "Erweiterte
// Funktionen": it shows the CA-descriptor group of a digital twin's options
// and of the MTP page, whose "CAT bearbeiten" opens the CA_system_ID and the
// Operator_ID to typing, and keeps the tick as the card is stored. The other
// extended functions stay off: the channel-spacing lists then derive the
// partners' frequencies.
class CardStateFieldWalk : public StateWalk, public ::testing::WithParamInterface<StateCase> {
protected:
    CardStateFieldWalk() { g_extendedFunctions = kExtOpIdProcessing; }
};

TEST_P(CardStateFieldWalk, EveryStateThatEnablesANumberFieldShowsBackWhatWasTyped) {
    const StateCase sc = GetParam();
    const CardCase c = sc.card;
    WalkDesktop walk;
    walk.cardType = c.type;
    Open();
    const auto openEditor = [this] { dlg.OpenCardEditor(1); };
    const auto plan = [&] {
        Plan(0, 0, c.type, c.variant).SetAnsi(CardRecord::kOutputChannel, "K 21");
        shelltest::SetCardOptions(c.options);
        shelltest::GiveOutputsDropFilters(c.type);
        GiveUnitSatInputs();
        FeedInputsFromSatInputs();
        GiveProgrammesServices(c.type);
        if (sc.part == Part::Stored) PlantBeyondRanges(c.type);
    };
    plan();
    if (sc.part == Part::Stored) {
        const std::string subject = "type " + std::to_string(c.type) + " (stored values beyond the fields' ranges)";
        WalkStored(walk, subject, openEditor, {});
        std::vector<EditorButton> buttons;
        Look(walk, openEditor, {}, [&buttons](ui::Dialog& editor) { buttons = ButtonsOf(editor); });
        bool met = false;
        for (const EditorButton& b : buttons) {
            const auto press = [b, type = c.type](ui::Dialog& editor) {
                PlantPastTheFile(type);
                Press(editor, b);
            };
            if (!Look(walk, openEditor, {press}, [&met](ui::Dialog& d) { met = ShowsGreyedPidAbove1FFF(d) || met; })) continue;
            WalkStored(walk, subject + ", button \"" + ui::WithoutMnemonics(b.caption).toStdString() + "\"", openEditor, {press});
        }
        if (PlantsOptionPids(c.type)) {
            EXPECT_TRUE(met) << subject << ": no dialog behind a button shows a planted options PID above 1FFF";
        }
        Plan(0, 0, 0);
        Report(walk);
        return;
    }
    share_ = sc.share;
    shares_ = sc.shares;
    const auto bases = Bases(walk, c.type, openEditor, sc.part == Part::Buttons);
    if (sc.base >= int(bases.size())) GTEST_SKIP() << "the tuner list has no entry " << sc.base;
    for (size_t k = 0; k < bases.size(); ++k) {
        if (sc.base >= 0 && int(k) != sc.base) continue;
        const auto& [name, prepare] = bases[k];
        plan();
        const std::string subject = "type " + std::to_string(c.type) + " (" + name + ")";
        if (prepare) {
            walk.subject = subject;
            walk.through = {prepare};
            Run(walk, WalkDesktop::Mode::Find, Round::Own, openEditor);
            walk.through.clear();
        }
        if (sc.part == Part::Editor) {
            WalkStates(walk, subject, openEditor, {});
            continue;
        }
        if (sc.part == Part::Pages) {
            std::set<std::vector<QString>> walkedPages;
            std::set<QString> walked, tabs;
            WalkStoredOnItsPage(walk, subject, openEditor, walkedPages, walked, tabs);
            // The pages whose controls the bare card leaves greyed, with every option.
            shelltest::SetCardOptions(0xFF);
            WalkStoredOnItsPage(walk, subject + " with every option", openEditor, walkedPages, walked, tabs);
            // A page with no control open to the user in either state has nothing to store.
            for (const QString& t : tabs)
                if (!walked.count(t)) std::cout << subject << ": page \"" << t.toStdString() << "\" offers no choice and no field\n";
            continue;
        }
        std::vector<EditorButton> buttons;
        Look(walk, openEditor, {}, [&buttons](ui::Dialog& editor) { buttons = ButtonsOf(editor); });
        share_ = 0;
        shares_ = 1;
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (int(i) % sc.shares != sc.share) continue;
            const EditorButton& b = buttons[i];
            // A button that opens no dialog (it switches the editor) is none of this walk's.
            if (!Look(walk, openEditor, {[b](ui::Dialog& editor) { Press(editor, b); }}, [](ui::Dialog&) {})) continue;
            walk.opener = b.pageTitle;
            WalkStates(walk, subject + ", button \"" + ui::WithoutMnemonics(b.caption).toStdString() + "\"", openEditor,
                       {[b](ui::Dialog& editor) { Press(editor, b); }});
            walk.opener.clear();
        }
    }
    Plan(0, 0, 0);
    Report(walk);
}

INSTANTIATE_TEST_SUITE_P(Cards, CardStateFieldWalk, ::testing::ValuesIn(StateCases()), StateCaseName);

// ---- The page a choice leaves, against the editor opened anew ----------------------

// The walked editor at each of its openings: the first makes the choices and
// stores with OK, the next (the program's own, where the editor reopens
// itself, or the walk's) shows the page again. Every dialog the editor opens
// meanwhile is cancelled; the boxes are answered as the walks answer them.
// The editor's ticks run once as it opens, on the page it opens at (a twin
// receiver derives channel B from channel A there).
class ReopeningDesktop : public AnsweringDesktop {
public:
    int RunModal(ui::Dialog& dlg) override {
        if (depth_ > 1 || !atOpening || (depth_ == 1 && !atButtonDialog)) return ui::IDCANCEL;
        ++depth_;
        dlg.CreateForModal();
        QCoreApplication::sendPostedEvents();
        // The ticks of the editor as it opens, on its first page, as the user looks at it.
        TickPages(dlg);
        ShowEveryTab(dlg);
        const int result = depth_ == 2 ? atButtonDialog(dlg, dialogOpenings++) : atOpening(dlg, openings++);
        --depth_;
        if (dlg.IsModalRunning()) dlg.EndDialog(ui::IDCANCEL);
        return result;
    }
    std::function<int(ui::Dialog&, int)> atOpening;
    int openings = 0;
    // A dialog a button of the editor opens; none: it is cancelled.
    std::function<int(ui::Dialog&, int)> atButtonDialog;
    int dialogOpenings = 0;

private:
    int depth_ = 0;
};

// Faults this walk found that are not mended yet, by editor, card types
// (none: every type of the editor) and control: the walk names them each
// time and does not fail on them.
// A control of 0: every control of the tab named.
struct OpenOnReopening {
    const char* editor;
    std::vector<int> types;
    int control;
    const char* fault;
    const char* tab = "";
};
const std::vector<OpenOnReopening> kOpenOnReopening = {
    {"Karte_A_TWIN_Sheet", {88}, 1266,
     "on the card as the planning window plans it, \"frei\" chosen for output 2A shows output 2B \"frei\" 7 MHz above, "
     "and once stored 2B is named by that frequency (\"S 32\")"},
};
bool OpenFaultAt(int type, const std::string& where) {
    const planning::CardEditorClass* editor = planning::CardEditorClassOf(type);
    for (const OpenOnReopening& o : kOpenOnReopening) {
        const std::string control = "control " + std::to_string(o.control);
        const size_t at = where.find(control);
        if (!editor || std::string(editor->name) != o.editor || !(o.types.empty() || std::count(o.types.begin(), o.types.end(), type)))
            continue;
        if (o.control == 0 ? where.find("\"" + std::string(o.tab) + "\", ") != std::string::npos
                           : at != std::string::npos && (at + control.size() == where.size() || where[at + control.size()] == ' '))
            return true;
    }
    return false;
}

// Choices after which OK is refused by the program's rule, by editor, card
// types (none: every type of the editor), the control chosen and a part of
// the message that refuses: a choice the user makes from the lists the
// editor offers is stored with OK, but where such a rule says otherwise.
// A control of 0 holds for any choice. An entry that is `open` is a
// refusal the walk found and nobody has sorted yet into a rule of the
// program or a fault of it or of the walk's card: the walk names it each
// time and does not fail on it.
struct RefusedAfterChoice {
    const char* editor;
    std::vector<int> types;
    int control;
    const char* message;
    const char* rule;
    bool open = false;
};
const std::vector<RefusedAfterChoice> kRefusedAfterChoice = {
    {"Karte_Quad_TC_Sheet", {}, 2204, "Die Prüfzeilen können nur",
     "a test line is inserted into the line its field names: a new card names lines for CCIR 17, 18, 330 and sin x/x "
     "only, so CCIR 331 ticked shows line 0, which OK refuses for the user to type a line the card can insert it into"},
    {"Karte_Quad_TC_Sheet", {}, 2205, "Die Prüfzeilen können nur",
     "a test line is inserted into the line its field names: a new card names none for the ramp, so the ramp ticked "
     "shows line 0, which OK refuses for the user to type a line the card can insert it into"},
    {"Karte_D_Dlg", {}, 1163, "Die eingegebene Ausgangssymbolrate ist ungültig",
     "\"Transparent\" puts out, greyed, the rate the input's symbol rate and code rate give at the modulation chosen: "
     "an input that holds no rate yet (a new card before a programme with its transponder is chosen) gives 0,000 MS/s, "
     "and any input can give a rate outside 1,000-7,500 MS/s, which OK refuses as it refuses a typed one, for the user "
     "to choose the programme, another modulation, or clear the box"},
};

// An OK refused after a choice is a problem of the walk, but where a rule
// above names it.
void TellRefused(std::vector<std::string>& problems, const std::string& subject, int type, const std::string& what, int control,
                 const std::vector<QString>& boxes) {
    const std::string message = boxes.empty() ? std::string("no message") : boxes.back().toStdString();
    const planning::CardEditorClass* editor = planning::CardEditorClassOf(type);
    for (const RefusedAfterChoice& r : kRefusedAfterChoice)
        if (editor && std::string(editor->name) == r.editor && (r.types.empty() || std::count(r.types.begin(), r.types.end(), type)) &&
            (r.control == 0 || r.control == control) && message.find(r.message) != std::string::npos) {
            if (r.open) std::cout << subject << ", " << what << ": OK refused, not sorted yet (" << r.rule << ")\n";
            return;
        }
    problems.push_back(subject + ", " + what + ": OK refused (" + message + ")");
}

// Choices that pick which part of the card a page shows, not what the card
// keeps, by editor, the outer tab and the controls: an editor opened anew
// shows its first part, so the walk makes them again there, as it shows
// the tabs again, and judges the page they show.
struct ViewChoice {
    std::vector<const char*> editors;
    const char* tab;
    std::vector<int> ids;
    const char* why;
};
const ViewChoice kViewChoices[] = {
    {{"Karte_Quad_R_Sheet", "Karte_Router_Sheet"}, "Offline-Routing", {1826, 1827, 1828, 1829},
     "an output's tab shows the lists and filter mode of one input at a time, chosen by the input radios; it opens "
     "on the first input present"},
    {{"Karte_Quad_R_Sheet", "Karte_Router_Sheet"}, "Online-Routing", {1766, 1767, 1768, 1769, 1789, 1790},
     "an output's tab shows the pass list of the input its radios select, in the service or the PID view; it opens "
     "on the first input present, in the service view"},
};
bool IsViewChoice(int type, const Choice& c) {
    const planning::CardEditorClass* editor = planning::CardEditorClassOf(type);
    return editor && !c.tabs.empty() && std::any_of(std::begin(kViewChoices), std::end(kViewChoices), [&](const ViewChoice& v) {
               return std::any_of(v.editors.begin(), v.editors.end(), [editor](const char* name) { return std::string(editor->name) == name; }) &&
                      c.tabs.front() == QString::fromUtf8(v.tab) && std::count(v.ids.begin(), v.ids.end(), c.id);
           });
}

// The same for a dialog behind an editor's button, by its title.
struct DialogViewChoice {
    const char* title;
    std::vector<int> ids;
    const char* rule;
};
const DialogViewChoice kDialogViewChoices[] = {
    {"CAT-Konfiguration", {1826, 1827, 1828, 1829},
     "the router's CAT dialog shows the settings of one input at a time, chosen by the input radios; it opens on "
     "input A, or on the input the output's CAT mode names"},
};
bool IsDialogViewChoice(const std::string& title, const Choice& c) {
    return std::any_of(std::begin(kDialogViewChoices), std::end(kDialogViewChoices),
                       [&](const DialogViewChoice& v) { return title == v.title && std::count(v.ids.begin(), v.ids.end(), c.id); });
}

// A control as the choices deeper down know it: its id and tabs, its place where it has no id.
std::string ControlKey(const Choice& c) {
    std::string key = std::to_string(c.id);
    for (const QString& t : c.tabs) key += "|" + t.toStdString();
    if (c.id == 0)
        for (int i : c.path) key += "/" + std::to_string(i);
    return key;
}

// The tabs shown, each tab bar in view by the title of its current tab, the outer first.
std::vector<QString> TabsInView(ui::Dialog& d) {
    QWidget* root = d.Widget();
    std::vector<std::pair<int, QString>> shown;
    for (QTabBar* tabs : root->findChildren<QTabBar*>()) {
        if (!tabs->isVisibleTo(root) || tabs->currentIndex() < 0) continue;
        int depth = 0;
        for (const QWidget* w = tabs; w && w != root; w = w->parentWidget()) ++depth;
        shown.emplace_back(depth, tabs->tabText(tabs->currentIndex()));
    }
    std::stable_sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<QString> out;
    for (const auto& [depth, title] : shown) out.push_back(title);
    return out;
}

// Shows those tabs again, the outer first, as the user clicks them.
void ShowTabsTitled(ui::Dialog& d, const std::vector<QString>& titles) {
    for (const QString& title : titles)
        for (QTabBar* tabs : d.Widget()->findChildren<QTabBar*>()) {
            if (!tabs->isVisibleTo(d.Widget())) continue;
            int index = -1;
            for (int t = 0; t < tabs->count() && index < 0; ++t)
                if (tabs->tabText(t) == title) index = t;
            if (index < 0) continue;
            if (tabs->currentIndex() != index) ClickTab(tabs, index);
            QCoreApplication::sendPostedEvents();
            break;
        }
}

// What the user sees of the controls in view: of one its page hides, only that.
std::map<std::string, ControlSeen> SeenInView(ui::Dialog& d) {
    std::map<std::string, ControlSeen> out = ControlsInView(d);
    for (auto& [where, seen] : out)
        if (seen.hidden) seen = {"a hidden control", QString(), false, true};
    return out;
}

// What the user sees on every page of the dialog, each page shown in turn
// (a store that writes a choice into its own part and another shows on the
// other's page), the tabs shown before put back after. Of the pages but the
// one in view, the controls with an id: a text without one is the page's
// caption, and which of a page's stacked parts shows is a view.
std::map<std::string, ControlSeen> SeenOnEveryPage(ui::Dialog& d) {
    QWidget* root = d.Widget();
    std::map<std::string, ControlSeen> out = SeenInView(d);
    if (!root) return out;
    const std::vector<QString> tabs = TabsInView(d);
    ShowEveryTab(d, [&] {
        for (auto& [where, seen] : SeenInView(d))
            if (where.find("control ") != std::string::npos && where.find("control at ") == std::string::npos)
                out.insert_or_assign(where, seen);
    });
    ShowTabsTitled(d, tabs);
    return out;
}

// A button that programs, reads or restarts the card, or reads its log: it
// acts on the head end, and what it reads replaces the card's record.
bool TransfersTheCard(const QString& caption) {
    const QString c = ui::WithoutMnemonics(caption);
    return c.contains(QStringLiteral("rogrammier")) || c.contains(QStringLiteral("auslesen")) ||
           c.contains(QStringLiteral("neu starten")) || c.contains(QStringLiteral("Logbuch"));
}

// Everything the user does on the open editor: each choice it offers
// (`ChoicesOf`), each entry of a list the user may type into as well, and
// each push button that acts on the editor (a search, a measurement, a scan,
// "Löschen", "RDS-Namen"; a dialog it opens is cancelled), but those that
// close it or transfer the card.
std::vector<Choice> OffersOf(ui::Dialog& d) {
    std::vector<Choice> out = ChoicesOf(d);
    QWidget* root = d.Widget();
    // A list's entry known by its text as well: another choice may refill the list.
    for (Choice& c : out)
        if (auto* list = qobject_cast<QComboBox*>(c.entry >= 0 ? WidgetAt(root, c.path) : nullptr)) c.entryText = list->itemText(c.entry);
    ControlIds ids;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isEnabled() || !HostTemplate(w->parentWidget()) || !ShownWithItsTabs(root, w)) continue;
        const int id = ids.Of(w);
        if (auto* list = qobject_cast<QComboBox*>(w); list && list->isEditable()) {
            for (int e : EntriesTried(list->count()))
                if (list->itemText(e) != list->currentText())
                    out.push_back({PathOf(root, w), e, true, id,
                                   "choosing \"" + list->itemText(e).toStdString() + "\" in list " + std::to_string(id),
                                   TabsOf(root, w), false, list->currentIndex(), list->itemText(e)});
        } else if (auto* b = qobject_cast<QPushButton*>(w); b && !b->isCheckable() && !IsBaseSwitch(b) && id != ui::IDOK &&
                                                         id != ui::IDCANCEL && !shelltest::ClosesTheDialog(ui::WithoutMnemonics(b->text())) &&
                                                         !TransfersTheCard(b->text())) {
            out.push_back({PathOf(root, w), -1, true, id, "pressing \"" + ui::WithoutMnemonics(b->text()).toStdString() + "\"",
                           TabsOf(root, w)});
        }
    }
    return out;
}

// The transmodulators' "Programmauswahl" offers its choices from the service
// lists "Lese Serviceinformationen" reads from the card: the card is put in
// the simulated unit with its inputs active, and each input lists a free
// service with two sounds and a subtitle and a scrambled one with AC-3 sound.
std::shared_ptr<sim::XmlTransmodulatorCard> GiveReadableServices(sim::HeadEnd& headEnd, sim::BaseUnit& unit, int type) {
    const planning::CardEditorClass* e = planning::CardEditorClassOf(type);
    if (!e || std::string(e->name) != "Karte_Quad_TC_Sheet") return nullptr;
    auto family = sim::XmlTransmodulatorCard::Install(headEnd);
    unit.InsertCard(0, static_cast<uint8_t>(type));
    CardStreamRecord& s = CardStream(0, 0);
    for (int i = 0; i < 4; ++i) {
        s.SetU16(CardStreamRecord::InputOptionWord(i), static_cast<uint16_t>(s.U16(CardStreamRecord::InputOptionWord(i)) | 1));
        const uint16_t sid = static_cast<uint16_t>(0x100 * (i + 1));
        family->ScriptStreamInfo(1, 0, i, static_cast<uint16_t>(1000 + i), 1,
                                 {{sid, "Frei " + std::to_string(i + 1), false, true, {{"deu", 0x1402, "mpg"}, {"eng", 0x1403, "mpg"}}, {"deu"}},
                                  {static_cast<uint16_t>(sid + 1), "Bezahl " + std::to_string(i + 1), true, true, {{"deu", 0x0202, "ac3"}}, {}}});
    }
    return family;
}

// What the user sees after a choice is what the card keeps: each choice the
// editor offers (and the choices a choice newly offers, three deep) is made,
// the editor stored with OK, and the editor opened anew on the stored card
// shows the choice's page: greyed, hidden, text, tick, chosen entry and
// caption as they stood after the choice. A page that draws itself only as
// its editor opens shows alike whenever it is left and shown again; here a
// tick whose effect waits for the next opening shows otherwise.
class ReopenedPageWalk : public StateWalk, public ::testing::WithParamInterface<CardCase> {
protected:
    ReopenedPageWalk() : extended_(g_extendedFunctions), allTypes_(g_allCardTypesAllowed), typeTable_(g_cardTypeTable) {}
    ~ReopenedPageWalk() override {
        g_extendedFunctions = extended_;
        g_allCardTypesAllowed = allTypes_;
        g_cardTypeTable = typeTable_;
    }

    // The card as planned, put back before each try: its records, the
    // unit's own data, and the planning window's rows drawn from them (the
    // editor's opening takes the rows' texts into the card).
    void KeepTheCard() {
        card_ = std::make_unique<CardRecord>(Card(0, 0));
        stream_ = std::make_unique<CardStreamRecord>(CardStream(0, 0));
        header_ = std::make_unique<UnitHeader>(g_units[0].header);
    }
    void CardBack() {
        Card(0, 0) = *card_;
        CardStream(0, 0).CopyFrom(*stream_);
        g_units[0].header = *header_;
        ProgramSettingsBack();
        ResetCardFlags();
        dlg.RefreshUnitView();
    }

    // The card planned as the walks plan it (bare, or with every option and
    // extended function), stored untouched and kept to start each try from.
    void PlanUntouched(ReopeningDesktop& desk, const CardCase& c) {
        g_extendedFunctions =
            c.options ? (kExtOpIdProcessing | kExtAlternativeOutputParams | kExtAdaptiveSymbolRates | kExtNetworkSegments) : 0;
        // Every type is offered in the walk's unit, as the types a user enables
        // are, and as the start option /V offers those an eight-slot unit
        // does not carry.
        SetCardTypeEnabled(c.type, c.variant, true);
        g_allCardTypesAllowed = 1;
        Open();
        // A new card as the user plans it in the planning window, each channel
        // with a programme: a channel without one takes a new card's settings
        // as the editor opens.
        PlanInTheWindow(c.type, c.variant, 40);
        Card(0, 0).SetText(CardRecord::kName, QStringLiteral("Programm A"));
        Card(0, 0).SetText(CardRecord::kNameB, QStringLiteral("Programm B"));
        shelltest::SetCardOptions(c.options);
        shelltest::GiveOutputsDropFilters(c.type);
        GiveUnitSatInputs();
        FeedInputsFromSatInputs();
        GiveProgrammesServices(c.type);
        GiveCatLists(c.type);
        readable_ = GiveReadableServices(headEnd, unit, c.type);
        // The card as its editor stores it untouched (a partner derived, a
        // channel named by its frequency): what a choice changes is judged from there.
        dlg.RefreshUnitView();
        // A new card is stored with nothing typed: a refusal here is the
        // program's (its new-card settings), and would refuse every choice.
        subject_ = "type " + std::to_string(c.type) + (c.options ? " with every option" : " bare");
        for (int store = 0; store < 2; ++store) {
            bool refused = false;
            desk.boxes.clear();
            desk.atOpening = [&refused](ui::Dialog& d, int opening) {
                if (opening > 0) return ui::IDCANCEL;
                if (ui::Control* ok = d.Item(ui::IDOK)) static_cast<ui::Button*>(ok)->Click();
                else d.OnOK();
                QCoreApplication::sendPostedEvents();
                refused = d.IsModalRunning();
                return refused ? ui::IDCANCEL : ui::IDOK;
            };
            ResetCardFlags();
            dlg.OpenCardEditor(1);
            if (refused)
                problems_.push_back(subject_ + " as planned: OK with nothing typed refused (" +
                                    (desk.boxes.empty() ? std::string("no message") : desk.boxes.back().toStdString()) + ")");
        }
        KeepTheCard();
        CardBack();
    }

    // The card in row 1 as the user plans it: its type chosen in the row's
    // list (a new card of the type, on the channel the window proposes),
    // then the channel of raster row `rasterRow` in "Kanal A" where the list
    // offers it, else the entry the window shows (an FM card's FM channel).
    void PlanInTheWindow(int type, int variant, int rasterRow) {
        ui::ComboBox& types = dlg.TypeCombo(0);
        int entry = -1;
        for (int i = 0; i < types.GetCount() && entry < 0; ++i) {
            const intptr_t row = types.GetItemData(i);
            if (row >= 0 && row < kCardTypeRowCount && g_cardTypeTable[size_t(row)].code == type &&
                g_cardTypeTable[size_t(row)].variant == variant)
                entry = i;
        }
        ASSERT_GE(entry, 0) << "type " << type << " variant " << variant << " is not offered in the planning window";
        types.SelectByUser(entry);
        QCoreApplication::sendPostedEvents();
        ui::ComboBox& channels = dlg.OutputCombo(0, 0);
        const TvChannelRow& raster = g_tvChannelTable[size_t(rasterRow)];
        for (const char* label : {raster.label, raster.label2}) {
            const QString name = QString::fromLatin1(label, int(strnlen(label, sizeof raster.label)));
            for (int i = 0; i < channels.GetCount() && !name.isEmpty(); ++i) {
                const QString text = channels.GetLBText(i);
                if (text != name && !text.startsWith(name + QLatin1Char(' '))) continue;
                channels.SelectByUser(i);
                QCoreApplication::sendPostedEvents();
                return;
            }
        }
        // The entry the window shows, taken as "Details" takes it.
        if (channels.GetCurSel() >= 0) channels.SelectByUser(channels.GetCurSel());
        QCoreApplication::sendPostedEvents();
    }

    // A router's CAT dialog lists a CA_system_ID of its own on every input
    // of the first two outputs: what "Löschen" takes from one input, and
    // where it is stored, shows.
    static void GiveCatLists(int type) {
        const planning::CardEditorClass* e = planning::CardEditorClassOf(type);
        if (!e || (std::string(e->name) != "Karte_Router_Sheet" && std::string(e->name) != "Karte_Quad_R_Sheet")) return;
        for (int o = 0; o < 2; ++o)
            for (int i = 0; i < 4; ++i)
                routers::StoreCatLists(CardStream(0, 0), o, i, {false, {uint16_t(0x0100 + 0x10 * o + i)}, {}});
    }

    // The choices made one after the other, stored, and the last one's page
    // judged in the editor opened anew. Returns the choices the last one
    // newly offers (a list at one entry), with `deeper`.
    std::vector<Choice> Try(ReopeningDesktop& desk, const std::vector<Choice>& steps, bool deeper) {
        CardBack();
        const Choice& last = steps.back();
        std::string what;
        for (const Choice& c : steps) what += (what.empty() ? "" : " then ") + c.what;
        std::vector<Choice> newly;
        std::map<std::string, ControlSeen> then;
        std::vector<QString> tabs;
        std::string dialog;
        QString entry;
        bool stored = false;
        desk.openings = 0;
        desk.atOpening = [&](ui::Dialog& d, int opening) {
            if (opening == 0) {
                std::set<std::string> offered;
                for (size_t k = 0; k < steps.size(); ++k) {
                    if (k + 1 == steps.size() && deeper)
                        for (const Choice& o : OffersOf(d))
                            // After a view choice its page shows another part of the card:
                            // every other choice there is made anew on it.
                            if (!IsViewChoice(GetParam().type, last) || o.tabs != last.tabs || IsViewChoice(GetParam().type, o))
                                offered.insert(ControlKey(o));
                    if (MakeChoice(d, steps[k], false) != Made::Yes) return ui::IDCANCEL;
                }
                if (!d.IsModalRunning() || !d.Widget()) return ui::IDCANCEL;
                if (deeper) {
                    std::set<std::string> taken;
                    for (const Choice& o : OffersOf(d))
                        if (!offered.count(ControlKey(o)) && taken.insert(ControlKey(o)).second) newly.push_back(o);
                }
                if (auto* list = qobject_cast<QComboBox*>(ControlOf(d.Widget(), last)); list && last.entry >= 0)
                    entry = list->currentText();
                tabs = TabsInView(d);
                then = SeenOnEveryPage(d);
                dialog = d.Widget()->windowTitle().toStdString();
                desk.boxes.clear();
                if (ui::Control* ok = d.Item(ui::IDOK)) static_cast<ui::Button*>(ok)->Click();
                else d.OnOK();
                QCoreApplication::sendPostedEvents();
                stored = !d.IsModalRunning();
                if (!stored) TellRefused(problems_, subject_, GetParam().type, what, last.id, desk.boxes);
                return stored ? ui::IDOK : ui::IDCANCEL;
            }
            if (opening != 1 || !stored) return ui::IDCANCEL;
            ShowTabsTitled(d, tabs);
            if (TabsInView(d) != tabs) {
                problems_.push_back(subject_ + ", " + what + ": stored with OK, the editor opened anew shows its page no more");
                return ui::IDCANCEL;
            }
            for (const Choice& c : steps)
                if (IsViewChoice(GetParam().type, c) && MakeChoice(d, c, false) != Made::Yes) {
                    problems_.push_back(subject_ + ", " + what + ": stored with OK, the editor opened anew offers " + c.what + " no more");
                    return ui::IDCANCEL;
                }
            TickPages(d);
            std::map<std::string, ControlSeen> again = SeenOnEveryPage(d);
            for (auto* seen : {&then, &again})
                std::erase_if(*seen, [&](const auto& c) {
                    if (!OpenFaultAt(GetParam().type, c.first)) return false;
                    openFaults_.insert(c.first);
                    return true;
                });
            TellSeenOtherwise(problems_, GetParam().type, dialog, what, last.id, entry, then, again,
                              "stored with OK and the editor opened anew,");
            ++judged_;
            return ui::IDCANCEL;
        };
        dlg.OpenCardEditor(1);
        if (stored && desk.openings == 1) dlg.OpenCardEditor(1);
        desk.atOpening = nullptr;
        return newly;
    }

    // The choices a walked choice newly offers, down to `depth` choices in
    // all; a list newly offered is chosen at one entry there.
    void Walk(ReopeningDesktop& desk, const std::vector<Choice>& before, const std::vector<Choice>& offers, int depth) {
        std::set<std::string> listsTaken;
        for (const Choice& o : offers) {
            if (!before.empty() && o.entry >= 0 && !listsTaken.insert(ControlKey(o)).second) continue;
            // An entry a rule above brings back otherwise (set as the editor opens, left out).
            if (o.entry >= 0 && ComesBackOtherwise(GetParam().type, o.id, o.entryText)) continue;
            std::vector<Choice> steps = before;
            steps.push_back(o);
            const std::vector<Choice> newly = Try(desk, steps, int(steps.size()) < depth);
            if (!newly.empty()) Walk(desk, steps, newly, depth);
        }
    }

    const uint8_t extended_;
    const int allTypes_;
    const CardTypeTable typeTable_;
    std::unique_ptr<CardRecord> card_;
    std::unique_ptr<CardStreamRecord> stream_;
    std::unique_ptr<UnitHeader> header_;
    std::string subject_;
    std::vector<std::string> problems_;
    std::set<std::string> openFaults_;   // controls of `kOpenOnReopening` met
    int judged_ = 0;
    std::shared_ptr<sim::XmlTransmodulatorCard> readable_;
};

// The card bare without extended functions, and with every option and every
// extended function ("OP-ID Processing", "Alternative Ausgangsparameter",
// "Adaptive Symbolraten", "Netzsegmente verwenden"): the choices that only
// the options or a function offer are made there.
TEST_P(ReopenedPageWalk, EveryChoiceShowsInTheEditorOpenedAnewAsItWasMade) {
    const CardCase c = GetParam();
    ReopeningDesktop desk;
    PlanUntouched(desk, c);
    std::vector<Choice> offers;
    bool reached = false;
    desk.atOpening = [&offers, &reached](ui::Dialog& d, int) {
        reached = true;
        offers = OffersOf(d);
        return ui::IDCANCEL;
    };
    desk.boxes.clear();
    dlg.OpenCardEditor(1);
    desk.atOpening = nullptr;
    ASSERT_TRUE(reached) << subject_ << ": the editor is not reached ("
                         << (desk.boxes.empty() ? std::string("no message") : desk.boxes.back().toStdString()) << ")";
    // The first choices in parts, one case each; a part walks what each of
    // its choices newly offers.
    std::vector<Choice> part;
    for (size_t i = size_t(c.part); i < offers.size(); i += size_t(c.parts)) part.push_back(offers[i]);
    Walk(desk, {}, part, 3);
    std::cout << subject_ << ": " << judged_ << " choices judged in the editor opened anew\n";
    for (const std::string& c : openFaults_) std::cout << subject_ << ", " << c << ": not judged, a fault still open\n";
    Plan(0, 0, 0);
    for (const std::string& p : problems_) ADD_FAILURE() << p;
}

// "Type248_Bare_Choices2of3".
std::string ChoicePartName(const ::testing::TestParamInfo<CardCase>& info) {
    const CardCase& c = info.param;
    return "Type" + std::to_string(c.type) + (c.variant ? "_" + std::to_string(c.variant) : std::string()) +
           (c.options ? "_EveryOption" : "_Bare") + "_Choices" + std::to_string(c.part + 1) + "of" + std::to_string(c.parts);
}
INSTANTIATE_TEST_SUITE_P(Cards, ReopenedPageWalk, ::testing::ValuesIn(EveryCardType(3)), ChoicePartName);

// A dialog a button of the editor opens ("Optionen" of a transmodulator
// output, ...) shows what it keeps when its button opens it again: each
// choice it offers is made there, the dialog closed with OK and opened again
// by its button in the same editor, and its page compared as it stood after
// the choice. A choice that only picks what the dialog shows
// (`kDialogViewChoices`) is made again before the comparison.
class ReopenedButtonDialogWalk : public ReopenedPageWalk {
protected:
    // Opens the editor on the kept card and presses `button` there; `inDialog`
    // answers each opening of the dialog it opens (0, 1, ...).
    void PressInEditor(ReopeningDesktop& desk, const Choice& button, const std::function<int(ui::Dialog&, int)>& inDialog) {
        CardBack();
        desk.openings = desk.dialogOpenings = 0;
        desk.atButtonDialog = inDialog;
        desk.atOpening = [&](ui::Dialog& editor, int opening) {
            if (opening > 0) return ui::IDCANCEL;
            for (int press = 0; press < 2 && editor.IsModalRunning() && desk.dialogOpenings == press; ++press)
                if (MakeChoice(editor, button, false) != Made::Yes) break;
            return ui::IDCANCEL;
        };
        dlg.OpenCardEditor(1);
        desk.atOpening = nullptr;
        desk.atButtonDialog = nullptr;
    }

    // The choices made one after the other in the dialog `button` opens, the
    // dialog closed with OK, opened again by its button and its pages judged
    // against what they showed after the last choice. Returns the choices the
    // last one newly offers, with `deeper`.
    std::vector<Choice> TryInDialog(ReopeningDesktop& desk, const Choice& button, const std::string& title,
                                    const std::vector<Choice>& steps, bool deeper) {
        const Choice& last = steps.back();
        std::string what = button.what;
        for (const Choice& c : steps) what += " then " + c.what;
        std::vector<Choice> newly;
        std::map<std::string, ControlSeen> then;
        std::vector<QString> tabs;
        QString entry;
        bool stored = false;
        PressInEditor(desk, button, [&](ui::Dialog& d, int opening) {
            if (opening == 0) {
                std::set<std::string> offered;
                for (size_t k = 0; k < steps.size(); ++k) {
                    if (k + 1 == steps.size() && deeper)
                        for (const Choice& o : OffersOf(d))
                            // After a view choice the dialog shows another part: every
                            // other choice there is made anew on it.
                            if (!IsDialogViewChoice(title, last) || IsDialogViewChoice(title, o)) offered.insert(ControlKey(o));
                    if (MakeChoice(d, steps[k], false) != Made::Yes || !d.IsModalRunning()) return ui::IDCANCEL;
                }
                if (deeper) {
                    std::set<std::string> taken;
                    for (const Choice& o : OffersOf(d))
                        // Back to the part shown before is no choice of the part shown now.
                        if (!offered.count(ControlKey(o)) && !(IsDialogViewChoice(title, last) && IsDialogViewChoice(title, o)) &&
                            taken.insert(ControlKey(o)).second)
                            newly.push_back(o);
                }
                if (auto* list = qobject_cast<QComboBox*>(ControlOf(d.Widget(), last)); list && last.entry >= 0)
                    entry = list->currentText();
                tabs = TabsInView(d);
                then = SeenOnEveryPage(d);
                desk.boxes.clear();
                if (ui::Control* ok = d.Item(ui::IDOK)) static_cast<ui::Button*>(ok)->Click();
                else d.OnOK();
                QCoreApplication::sendPostedEvents();
                stored = !d.IsModalRunning();
                if (!stored) TellRefused(problems_, subject_ + ", " + title, GetParam().type, what, last.id, desk.boxes);
                return stored ? ui::IDOK : ui::IDCANCEL;
            }
            if (!stored) return ui::IDCANCEL;
            ShowTabsTitled(d, tabs);
            // What picks the part the dialog shows is made again, as the user does.
            for (const Choice& c : steps)
                if (IsDialogViewChoice(title, c) && MakeChoice(d, c, false) != Made::Yes)
                    problems_.push_back(subject_ + ", " + title + ": " + c.what + " cannot be made again");
            TellSeenOtherwise(problems_, GetParam().type, title, what, last.id, entry, then, SeenOnEveryPage(d),
                              "closed with OK and opened again by its button,");
            ++judged_;
            return ui::IDCANCEL;
        });
        return newly;
    }

    // The choices a walked choice newly offers in the dialog, down to `depth`
    // choices in all; a list newly offered is chosen at one entry there.
    void WalkDialog(ReopeningDesktop& desk, const Choice& button, const std::string& title, const std::vector<Choice>& before,
                    const std::vector<Choice>& offers, int depth) {
        std::set<std::string> listsTaken;
        for (const Choice& o : offers) {
            if (!before.empty() && o.entry >= 0 && !listsTaken.insert(ControlKey(o)).second) continue;
            std::vector<Choice> steps = before;
            steps.push_back(o);
            const std::vector<Choice> newly = TryInDialog(desk, button, title, steps, int(steps.size()) < depth);
            if (!newly.empty()) WalkDialog(desk, button, title, steps, newly, depth);
        }
    }
};

// Three choices deep: a choice under the part of the dialog another choice
// shows (an input of the CAT dialog but the first) is made and judged there.
TEST_P(ReopenedButtonDialogWalk, EveryChoiceShowsWhenItsButtonOpensTheDialogAgain) {
    const CardCase c = GetParam();
    ReopeningDesktop desk;
    PlanUntouched(desk, c);
    std::vector<Choice> buttons;
    desk.atOpening = [&buttons](ui::Dialog& d, int) {
        for (const Choice& o : OffersOf(d))
            if (o.entry < 0 && qobject_cast<QPushButton*>(ControlOf(d.Widget(), o))) buttons.push_back(o);
        return ui::IDCANCEL;
    };
    dlg.OpenCardEditor(1);
    std::set<std::string> dialogs;
    for (size_t b = size_t(c.part); b < buttons.size(); b += size_t(c.parts)) {
        const Choice& button = buttons[b];
        // The dialog's own choices, as it opens.
        std::vector<Choice> offers;
        std::string title;
        PressInEditor(desk, button, [&](ui::Dialog& d, int) {
            offers = OffersOf(d);
            title = d.Widget()->windowTitle().toStdString();
            return ui::IDCANCEL;
        });
        if (title.empty()) continue;
        dialogs.insert(button.what + " (\"" + title + "\")");
        WalkDialog(desk, button, title, {}, offers, 3);
    }
    std::cout << subject_ << ": " << judged_ << " choices judged when opened again by their buttons in";
    for (const std::string& d : dialogs) std::cout << " " << d;
    std::cout << "\n";
    Plan(0, 0, 0);
    for (const std::string& p : problems_) ADD_FAILURE() << p;
}

// Three choices deep in an editor's every dialog take long: its buttons in
// parts, one case each.
INSTANTIATE_TEST_SUITE_P(Cards, ReopenedButtonDialogWalk, ::testing::ValuesIn(EveryCardType(4)), CardCaseName);

// The dialogs of the menus and of the planning window, in every state their
// own choices enable.
class MenuStateFieldWalk : public StateWalk, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuStateFieldWalk, EveryStateThatEnablesANumberFieldShowsBackWhatWasTyped) {
    const MenuCase& c = GetParam();
    WalkDesktop walk;
    Open();
    if (c.setup) c.setup();
    const auto open = c.open;
    WalkStates(walk, c.name, [this, open] { open(dlg); }, c.through);
    Report(walk);
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuStateFieldWalk, ::testing::ValuesIn(MenuDialogs()),
                         [](const ::testing::TestParamInfo<MenuCase>& info) { return std::string(info.param.name); });

class ProjectStateFieldWalk : public StateWalk {};

// The rows of the SAT-IF fields' bus addresses are open to typing once the
// project data give the project SAT-IF fields: the most the list offers,
// chosen there and stored with OK.
TEST_F(ProjectStateFieldWalk, TheBusAddressesOfTheSatIfFieldsTheProjectDataChose) {
    WalkDesktop walk;
    Open();
    bool chosen = false;
    walk.through = {[&chosen](ui::Dialog& d) {
        QComboBox* list = ListWithId(d, IDC_PROJDATA_SATIF_COUNT);
        if (!list || MakeChoice(d, Choice{PathOf(d.Widget(), list), list->count() - 1, true, 0, {}, TabsOf(d.Widget(), list)}) != Made::Yes) return;
        static_cast<ui::Button*>(d.Item(ui::IDOK))->Click();
        chosen = !d.IsModalRunning();
    }};
    Run(walk, WalkDesktop::Mode::Find, Round::Own, [] { ProjektdatenDlg().DoModal(); });
    walk.through.clear();
    ASSERT_TRUE(chosen) << "the project data did not take the SAT-IF fields";
    ASSERT_GT(g_project.U8(ProjectBlock::kSatIfFieldCount), 1);
    walk.subject = "bus addresses of " + std::to_string(g_project.U8(ProjectBlock::kSatIfFieldCount)) + " SAT-IF fields";
    const auto open = [] { RunBusAddressesDialog(nullptr, 1); };
    WalkRounds(walk, walk.subject, open);
    EXPECT_GE(walk.fields.size(), size_t(g_project.U8(ProjectBlock::kSatIfFieldCount))) << "a row of a SAT-IF field is not open to typing";
    WalkStates(walk, walk.subject, open, {});
    Report(walk);
}

}  // namespace
