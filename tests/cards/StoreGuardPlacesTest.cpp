// A card editor's store that can refuse writes field by field as it checks,
// so only cards::StoreOrNothing (through CardEditor::StoreEntries or
// CardEditorPage::StoreEntries) makes its refusal store nothing. This test
// holds that rule over the sources of the card editors: a call of a store
// routine (a function named Store... that returns bool or int, the refusal's
// result) stands inside the argument of StoreEntries or StoreOrNothing, or in
// another store routine (its part of a bigger store, whose own calls are held
// to the same rule). Every other place is listed below with the reason it may
// call a store beside the guard. A new handler that stores beside the guard
// fails this test until it goes through the guard or is listed; a listed
// place that is gone fails it too, so the list stays true.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Place {
    const char* file;       // below src/
    const char* function;   // the function (or constructor) the call stands in
    const char* store;      // the store routine it calls
    const char* reason;
};

// Reasons: "checks first" (the store reads and checks every entry before it
// writes anything, so its refusal has written nothing), "never refuses" (the
// store has no refusal), "base switch" (ChangeIdBase runs the page's store
// under the guard), "not a store" (a name that shares a store's name).
const Place kPlaces[] = {
    {"cards/receivers/DvbPalOptions.cpp", "Karte_DVBT_PAL_Optionen::Karte_DVBT_PAL_Optionen", "StoreOptions",
     "checks first: the options dialog's PIDs, lines and CNI are read before its flags are written"},
    {"cards/receivers/DvbPalOptions.cpp", "Karte_DVBT_PAL_Optionen::CopyOptionsToSameType", "StoreOptions",
     "checks first: the options dialog's PIDs, lines and CNI are read before its flags are written"},
    {"cards/receivers/DvbPalOptions.cpp", "Karte_DVBT_PAL_Optionen::OnOK", "StoreOptions",
     "checks first: the options dialog's PIDs, lines and CNI are read before its flags are written"},
    {"cards/receivers/Karte_AV_QAM_Dlg.cpp", "Karte_AV_QAM_Dlg::ToggleIdDisplay", "StoreIds",
     "checks first: all seven ids are read before any is written"},
    {"cards/receivers/TentrixEditor.cpp", "Karte_Tentrix_Optionen::OnOK", "StoreOptions",
     "checks first: the programme's three PIDs are read before its options are written"},
    {"cards/routers/CatDialog.cpp", "Karte_Router_Offline_CAT::OnOK", "Store",
     "checks first: the descriptor pairs are checked before the CAT lists are written"},
    {"cards/routers/CatDialog.cpp", "Karte_Router_Offline_CAT::SwitchInput", "Store",
     "checks first: the descriptor pairs are checked before the CAT lists are written"},
    {"cards/routers/OfflineRoutingPages.cpp", "OfflineRoutingSheet::OnTimer", "Store",
     "never refuses: an offline routing tab stores its lists as shown"},
    {"cards/routers/OfflineRoutingPages.cpp", "OfflineRoutingSheet::OnKillActive", "StorePages",
     "never refuses: the offline routing tabs store their lists as shown"},
    {"cards/routers/RouterHardwarePage.cpp", "Karte_Router_Hardware_Page::Karte_Router_Hardware_Page", "Store",
     "never refuses: the hardware page stores list choices and boxes"},
    {"cards/routers/RouterHardwarePage.cpp", "Karte_Router_Hardware_Page::OnKillActive", "Store",
     "never refuses: the hardware page stores list choices and boxes"},
    {"cards/routers/RouterHardwarePage.cpp", "Karte_Router_Hardware_Page::Relayout", "Store",
     "never refuses: the hardware page stores list choices and boxes"},
    {"cards/routers/RouterInputPages.cpp", "TsInputPage::TsInputPage", "StoreInputIds", "base switch"},
    {"cards/routers/TsrConfigPages.cpp", "TsrOutputPage::TsrOutputPage", "StorePage", "base switch"},
    {"cards/tsproc/Karte_D_Twin4_Page_Opt.cpp", "Karte_D_Twin4_Page_Opt::SetFilters", "StoreLists",
     "never refuses: the filter lists are stored as the program wrote them"},
    {"cards/tsproc/Karte_D_Twin4_Page_Tree.cpp", "Karte_D_Twin4_Page_Tree::Karte_D_Twin4_Page_Tree", "StoreLists",
     "never refuses: the filter lists are stored as the program wrote them"},
    {"cards/tsproc/Karte_D_Twin4_Page_Tree.cpp", "Karte_D_Twin4_Page_Tree::OnTimer", "StoreLists",
     "never refuses: the filter lists are stored as the program wrote them"},
    {"cards/tsproc/Karte_D_Twin4_Page_Tree.cpp", "Karte_D_Twin4_Page_Tree::Print", "StoreLists",
     "never refuses: the filter lists are stored as the program wrote them"},
    {"cards/tsproc/Karte_D_Twin4_Page_Tree.cpp", "Karte_D_Twin4_Page_Tree::SetFilters", "StoreLists",
     "never refuses: the filter lists are stored as the program wrote them"},
    {"cards/tsproc/Karte_Quad_TC_Input.cpp", "Karte_Quad_TC_Input::Karte_Quad_TC_Input", "StoreInputIds",
     "base switch"},
    {"cards/tsproc/Karte_Quad_TC_Options.cpp", "Karte_Quad_TC_Options::OnOK", "StoreOptions",
     "checks first: every typed value is read before the output's settings are written"},
    {"cards/tsproc/Karte_Quad_TC_Options.cpp", "Karte_Quad_TC_Options::CopyOptions", "StoreOptions",
     "checks first: every typed value is read before the output's settings are written"},
    {"cards/tsproc/Karte_Quad_TC_ProgSelect.cpp", "Karte_Quad_TC_ProgSelect::OnKillActive", "Store",
     "never refuses: the programme choice stores list selections"},
    {"cards/tsproc/Karte_Quad_TC_Sheet.cpp", "Karte_Quad_TC_Hardware::OnKillActive", "Store",
     "never refuses: the hardware page stores its boxes"},
    {"cards/tsproc/Karte_ServFilter_CAM_Sheet.cpp", "Karte_ServFilter_CAM_Sheet::OnKillActive", "StoreCamPages",
     "never refuses: the CAM pages store their trees as shown"},
    {"cards/tsproc/Karte_ServFilter_Hardware.cpp", "Karte_ServFilter_Hardware::Karte_ServFilter_Hardware", "Store",
     "never refuses: the hardware page stores list choices and boxes"},
    {"cards/tsproc/Karte_ServFilter_Hardware.cpp", "Karte_ServFilter_Hardware::OnKillActive", "Store",
     "never refuses: the hardware page stores list choices and boxes"},
    {"cards/tsproc/Karte_ServFilter_Hardware.cpp", "Karte_ServFilter_Hardware::OptionClicked", "Store",
     "never refuses: the hardware page stores list choices and boxes"},
};

// The guard's two ways in; everything inside their parentheses is guarded.
const QStringList kGuards = {QStringLiteral("StoreEntries"), QStringLiteral("StoreOrNothing")};

// Comments, string and character literals and preprocessor lines become
// blanks; line ends stay, so positions keep their lines.
QString Blanked(const QString& text) {
    static const QRegularExpression parts(QStringLiteral(
        R"__(//[^\n]*|/\*[\s\S]*?\*/|R"([^(\s]*)\([\s\S]*?\)\1"|"(?:\\.|[^"\\\n])*"|'(?:\\.|[^'\\\n])*'|^[ \t]*#[^\n]*)__"),
        QRegularExpression::MultilineOption);
    QString out = text;
    for (QRegularExpressionMatchIterator it = parts.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
            if (out[i] != QLatin1Char('\n')) out[i] = QLatin1Char(' ');
    }
    return out;
}

// The name a block's head gives its function: the first (qualified) name
// followed by a parameter list; empty where the head names none.
QString HeadName(const QString& head) {
    static const QRegularExpression call(QStringLiteral(R"(((?:~?[A-Za-z_]\w*\s*::\s*)*~?[A-Za-z_]\w*)\s*\()"));
    static const QSet<QString> keywords = {QStringLiteral("if"), QStringLiteral("for"), QStringLiteral("while"),
                                           QStringLiteral("switch"), QStringLiteral("return"), QStringLiteral("catch")};
    for (QRegularExpressionMatchIterator it = call.globalMatch(head); it.hasNext();) {
        QString name = it.next().captured(1);
        name.remove(QRegularExpression(QStringLiteral(R"(\s+)")));
        if (!keywords.contains(name)) return name;
    }
    return QString();
}

struct Call {
    QString file, function, store;
    int line;
};

bool IsStoreRoutine(const QString& function) {
    const QString last = function.section(QStringLiteral("::"), -1);
    return last.startsWith(QLatin1String("Store")) && !last.startsWith(QLatin1String("Stored"));
}

// The store calls of one file that stand neither in a guard's argument nor
// in a store routine. The function of a position is the one whose head at
// namespace or class scope came last before it (a lambda in a constructor's
// initialisers belongs to the constructor).
std::vector<Call> UnguardedCalls(const QString& rel, const QString& text, const QRegularExpression& stores) {
    const QString code = Blanked(text);
    std::vector<std::pair<qsizetype, qsizetype>> guarded;
    static const QRegularExpression guard(QStringLiteral(R"(\b(?:%1)\s*\()").arg(kGuards.join(QLatin1Char('|'))));
    for (QRegularExpressionMatchIterator it = guard.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        qsizetype i = m.capturedEnd(), depth = 1;
        for (; i < code.size() && depth > 0; ++i) depth += code[i] == QLatin1Char('(') ? 1 : code[i] == QLatin1Char(')') ? -1 : 0;
        guarded.emplace_back(m.capturedEnd(), i);
    }
    // The function of every position, by a walk over the braces.
    std::vector<QString> functionAt(size_t(code.size() + 1));
    static const QRegularExpression scopeHead(QStringLiteral(R"((^|\W)(namespace|class|struct|union|enum|extern)(\W|$))"));
    std::vector<bool> scopes;   // per open block: a namespace or class
    QString function;
    qsizetype headStart = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        const bool atScope = std::all_of(scopes.begin(), scopes.end(), [](bool s) { return s; });
        if (c == QLatin1Char('{')) {
            const QString head = code.mid(headStart, i - headStart);
            const bool scope = atScope && !head.contains(QLatin1Char('(')) && scopeHead.match(head).hasMatch();
            if (atScope && !scope) {
                const QString name = HeadName(head);
                if (!name.isEmpty()) function = name;
            }
            scopes.push_back(scope);
            headStart = i + 1;
        } else if (c == QLatin1Char('}')) {
            if (!scopes.empty()) scopes.pop_back();
            headStart = i + 1;
        } else if (c == QLatin1Char(';') && atScope) {
            headStart = i + 1;
        }
        functionAt[size_t(i)] = atScope && c != QLatin1Char('{') ? QString() : function;
    }
    std::vector<Call> found;
    static const QRegularExpression declaration(QStringLiteral(R"((?:\bbool|\bint|\bvoid)\s+(?:[A-Za-z_]\w*\s*::\s*)*$)"));
    for (QRegularExpressionMatchIterator it = stores.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype at = m.capturedStart(1);
        if (declaration.match(code.left(at).right(80)).hasMatch()) continue;
        const QString& fn = functionAt[size_t(at)];
        if (fn.isEmpty()) continue;   // a declaration at scope
        if (IsStoreRoutine(fn)) continue;
        if (std::any_of(guarded.begin(), guarded.end(), [at](auto s) { return s.first <= at && at < s.second; })) continue;
        found.push_back({rel, fn, m.captured(1), int(code.left(at).count(QLatin1Char('\n'))) + 1});
    }
    return found;
}

struct Sources {
    std::vector<std::pair<QString, QString>> files;   // below src/, text
};

Sources CardSources() {
    const QDir src(QStringLiteral(ORNIX_SOURCE_DIR));
    Sources s;
    QDirIterator it(src.filePath(QStringLiteral("cards")), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) s.files.emplace_back(src.relativeFilePath(path), QString::fromUtf8(f.readAll()));
    }
    return s;
}

// Every function named Store... that returns bool or int (the guard's two
// ways in aside): the store routines whose result is a refusal.
QRegularExpression StoreCalls(const std::vector<std::pair<QString, QString>>& files) {
    static const QRegularExpression defined(
        QStringLiteral(R"((?:\bbool|\bint)\s+(?:[A-Za-z_]\w*\s*::\s*)*(Store(?!d)\w*)\s*\()"));
    std::set<QString> names;
    for (const auto& [rel, text] : files)
        for (QRegularExpressionMatchIterator it = defined.globalMatch(Blanked(text)); it.hasNext();)
            names.insert(it.next().captured(1));
    QStringList list;
    for (const QString& n : names)
        if (!kGuards.contains(n)) list << n;
    return QRegularExpression(QStringLiteral(R"((?<![\w~])(%1)\s*\()").arg(list.join(QLatin1Char('|'))));
}

std::vector<Call> Scan(const std::vector<std::pair<QString, QString>>& files) {
    const QRegularExpression stores = StoreCalls(files);
    std::vector<Call> all;
    for (const auto& [rel, text] : files) {
        const std::vector<Call> found = UnguardedCalls(rel, text, stores);
        all.insert(all.end(), found.begin(), found.end());
    }
    return all;
}

std::vector<std::string> Found(const QString& code) {
    std::vector<std::string> got;
    for (const Call& c : Scan({{QStringLiteral("x.cpp"), code}}))
        got.push_back((c.function + QLatin1Char(' ') + c.store).toStdString());
    return got;
}

TEST(StoreGuardPlaces, TheScannerTellsAGuardedStoreFromOneBesideTheGuard) {
    const QString code = QStringLiteral(R"__(
namespace n {
class Page : public Base {
public:
    bool Store() override;
    bool StoreIds() { return true; }
    int Stored() const { return 0; }
};
// Store() in a comment
Page::Page() : Base(1), base_(*this, [this] { return StoreIds(); }) {
    On(1, [this] { if (StoreEntries([this] { return Store() && StoreIds(); })) Show(); });
}
bool Page::Store() { return StoreIds(); }
void Page::OnTick() {
    const char* s = "Store()";
    if (!StoreIds()) return;
    cards::StoreOrNothing([&] {
        return Store();
    });
    Stored();
}
bool Page::StorePages() { for (int k = 0; k < 2; ++k) if (!Store()) return false; return true; }
}  // namespace n
)__");
    EXPECT_EQ(Found(code), (std::vector<std::string>{"Page::Page StoreIds", "Page::OnTick StoreIds"}));
}

TEST(StoreGuardPlaces, EveryStoreBesideTheGuardIsListedWithItsReason) {
    const Sources sources = CardSources();
    ASSERT_FALSE(sources.files.empty()) << ORNIX_SOURCE_DIR;
    std::set<std::tuple<QString, QString, QString>> listed, seen;
    for (const Place& p : kPlaces)
        listed.emplace(QString::fromLatin1(p.file), QString::fromLatin1(p.function), QString::fromLatin1(p.store));
    for (const Call& c : Scan(sources.files)) {
        const auto key = std::make_tuple(c.file, c.function, c.store);
        seen.insert(key);
        EXPECT_TRUE(listed.count(key)) << c.file.toStdString() << ":" << c.line << " " << c.function.toStdString()
                                       << " calls " << c.store.toStdString()
                                       << " beside the guard: run it through StoreEntries, or list it with its reason";
    }
    for (const auto& key : listed)
        EXPECT_TRUE(seen.count(key)) << std::get<0>(key).toStdString() << " " << std::get<1>(key).toStdString() << " "
                                     << std::get<2>(key).toStdString()
                                     << " is listed but calls no store beside the guard any more";
}

}  // namespace
