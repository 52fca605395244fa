// A card editor's store that can refuse writes field by field as it checks,
// so only cards::StoreOrNothing (through CardEditor::StoreEntries or
// CardEditorPage::StoreEntries) makes its refusal store nothing, unless the
// store reads and checks every entry before it writes any. This test is a
// guide to where that may be broken, over the sources of the card editors
// and of the dialogs they open (the folders in kFolders): a call of a store
// routine (a function named Store... that returns bool or int, the refusal's
// result) stands inside the argument of StoreEntries or StoreOrNothing, or in
// another store routine (its part of a bigger store, whose own calls are held
// to the same rule). Every other place is listed below with the reason it may
// call a store beside the guard. A new handler that stores beside the guard
// fails this test until it goes through the guard or is listed; a listed
// place that is gone fails it too, so the list stays true. It reads how the
// code is spelt, not what it does (a reason's "checks first" is not tried
// here): that a refusal stores nothing is proven by behaviour, by the walks
// (every store step a walk drives, tests/shell/README.md) and by the tests of
// each store path they do not drive (the refusal tests beside each dialog).
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "harness/SourceScan.h"

namespace {

namespace sourcescan = test::sourcescan;

// The folders that hold card editors and the dialogs they open.
const QStringList kFolders = {QStringLiteral("cards"), QStringLiteral("planning"), QStringLiteral("network")};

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
     "refuses nothing typed: it writes the barker lists as shown (each add and delete wrote them already); "
     "\"Nein\" to its \"Fortfahren?\" stops only the programming"},
    {"cards/tsproc/Karte_D_Twin4_Page_Tree.cpp", "Karte_D_Twin4_Page_Tree::Karte_D_Twin4_Page_Tree", "StoreLists",
     "checks first: the CA_system_ID and Operator_ID are read before the lists and ids are written"},
    {"cards/tsproc/Karte_D_Twin4_Page_Tree.cpp", "Karte_D_Twin4_Page_Tree::OnTimer", "StoreLists",
     "checks first: the CA_system_ID and Operator_ID are read before the lists and ids are written"},
    {"cards/tsproc/Karte_D_Twin4_Page_Tree.cpp", "Karte_D_Twin4_Page_Tree::Print", "StoreLists",
     "checks first: the CA_system_ID and Operator_ID are read before the lists and ids are written"},
    {"cards/tsproc/Karte_D_Twin4_Page_Tree.cpp", "Karte_D_Twin4_Page_Tree::SetFilters", "StoreLists",
     "checks first: the CA_system_ID and Operator_ID are read before the lists and ids are written"},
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
    {"network/NetzwerkDLG.cpp", "NetzwerkDLG::OnOK", "StoreControls",
     "checks first: the network id and the NIT PID are read before anything is written"},
    {"network/NetzwerkDLG.cpp", "NetzwerkDLG::OnSourceSelected", "StoreControls",
     "checks first: the network id and the NIT PID are read before anything is written"},
    {"network/NitExchange.cpp", "NetzwerkDLG::OnProgramNit", "StoreControls",
     "checks first: the network id and the NIT PID are read before anything is written"},
    {"network/NitExchange.cpp", "NetzwerkDLG::OnReadNit", "StoreControls",
     "checks first: the network id and the NIT PID are read before anything is written"},
    {"network/NitExchange.cpp", "NetzwerkDLG::OnTransferProject", "StoreControls",
     "checks first: the network id and the NIT PID are read before anything is written"},
    {"network/RDS_InfomationenDlg.cpp", "RDS_InfomationenDlg::OnOK", "Store",
     "checks first: the PI or its reference is read before the RDS fields are written"},
    {"network/RDS_InfomationenDlg.cpp", "RDS_InfomationenDlg::ProgramCard", "Store",
     "checks first: the PI or its reference is read before the RDS fields are written"},
    {"network/RDS_Zeitsignal.cpp", "RDS_Zeitsignal::OnOK", "StoreControls",
     "never refuses: the time source is stored from its boxes and lists"},
    {"network/RDS_Zeitsignal.cpp", "RDS_Zeitsignal::OnWrite", "StoreControls",
     "never refuses: the time source is stored from its boxes and lists"},
    {"planning/BaseUnitConfiguration.cpp", "BaseUnitConfiguration::OnOK", "StoreValues",
     "checks first: the bus address is read before the unit's header is written"},
    {"planning/BaseUnitConfiguration.cpp", "BaseUnitConfiguration::OnProgramNow", "StoreValues",
     "checks first: the bus address is read before the unit's header is written"},
    {"planning/LevelDialog.cpp", "LevelDialog::OnOK", "StoreLevelControls",
     "checks first: \"Anpassung\" reads both HF offsets before its lists and offsets are written; "
     "the tilt and Tentrix levels never refuse"},
    {"planning/PegelTentrix.cpp", "PegelTentrix::OnWriteLevels", "StoreLevelControls",
     "never refuses: the Tentrix levels are list choices"},
    {"planning/Pegel_Tilt.cpp", "Pegel_Tilt::OnWriteLevels", "StoreLevelControls",
     "never refuses: levels and tilts are list choices"},
    {"planning/Pegelanpassung.cpp", "Pegelanpassung::OnWriteLevels", "StoreLevelControls",
     "checks first: both HF offsets are read before the lists and offsets are written"},
    {"planning/ProjektdatenDlg.cpp", "ProjektdatenDlg::DoDataExchange", "StoreControls",
     "never refuses: the project data are stored as shown"},
    {"planning/TonNormConfig.cpp", "TonNormConfig::OnOK", "Store",
     "checks first: spacings and levels are read before the standard or any of them is written"},
    {"planning/TonNormConfig.cpp", "TonNormConfig::OnStandardClicked", "Store",
     "checks first: spacings and levels are read before the standard or any of them is written"},
    {"planning/TonNormConfig.cpp", "TonNormConfig::OnWriteParameters", "Store",
     "checks first: spacings and levels are read before the standard or any of them is written"},
    {"planning/W_SystemDlg.cpp", "W_SystemDlg::ConnectHandlers", "StoreTypedProgramName",
     "never refuses: a typed programme name is stored as the row shows it, the list's limit keeping it to the card's"},
};

// The guard's two ways in; everything inside their parentheses is guarded.
const QStringList kGuards = {QStringLiteral("StoreEntries"), QStringLiteral("StoreOrNothing")};

struct Call {
    QString file, function, store;
    int line;
};

bool IsStoreRoutine(const QString& function) {
    const QString last = function.section(QStringLiteral("::"), -1);
    return last.startsWith(QLatin1String("Store")) && !last.startsWith(QLatin1String("Stored"));
}

// The store calls of one file that stand neither in a guard's argument nor
// in a store routine.
std::vector<Call> UnguardedCalls(const QString& rel, const QString& text, const QRegularExpression& stores) {
    const QString code = sourcescan::Blanked(text);
    std::vector<std::pair<qsizetype, qsizetype>> guarded;
    static const QRegularExpression guard(QStringLiteral(R"(\b(?:%1)\s*\()").arg(kGuards.join(QLatin1Char('|'))));
    for (QRegularExpressionMatchIterator it = guard.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        qsizetype i = m.capturedEnd(), depth = 1;
        for (; i < code.size() && depth > 0; ++i) depth += code[i] == QLatin1Char('(') ? 1 : code[i] == QLatin1Char(')') ? -1 : 0;
        guarded.emplace_back(m.capturedEnd(), i);
    }
    const sourcescan::Functions functions(code);
    std::vector<Call> found;
    static const QRegularExpression declaration(QStringLiteral(R"((?:\bbool|\bint|\bvoid)\s+(?:[A-Za-z_]\w*\s*::\s*)*$)"));
    for (QRegularExpressionMatchIterator it = stores.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype at = m.capturedStart(1);
        if (declaration.match(code.left(at).right(80)).hasMatch()) continue;
        const QString fn = functions.At(at);
        if (fn.isEmpty()) continue;   // a declaration at scope
        if (IsStoreRoutine(fn)) continue;
        if (std::any_of(guarded.begin(), guarded.end(), [at](auto s) { return s.first <= at && at < s.second; })) continue;
        found.push_back({rel, fn, m.captured(1), sourcescan::LineAt(code, at)});
    }
    return found;
}

// Every function named Store... that returns bool or int (the guard's two
// ways in aside): the store routines whose result is a refusal.
QRegularExpression StoreCalls(const std::vector<sourcescan::SourceFile>& files) {
    static const QRegularExpression defined(
        QStringLiteral(R"((?:\bbool|\bint)\s+(?:[A-Za-z_]\w*\s*::\s*)*(Store(?!d)\w*)\s*\()"));
    std::set<QString> names;
    for (const sourcescan::SourceFile& f : files)
        for (QRegularExpressionMatchIterator it = defined.globalMatch(sourcescan::Blanked(f.text)); it.hasNext();)
            names.insert(it.next().captured(1));
    QStringList list;
    for (const QString& n : names)
        if (!kGuards.contains(n)) list << n;
    return QRegularExpression(QStringLiteral(R"((?<![\w~])(%1)\s*\()").arg(list.join(QLatin1Char('|'))));
}

std::vector<Call> Scan(const std::vector<sourcescan::SourceFile>& files) {
    const QRegularExpression stores = StoreCalls(files);
    std::vector<Call> all;
    for (const sourcescan::SourceFile& f : files) {
        const std::vector<Call> found = UnguardedCalls(f.path, f.text, stores);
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
Page::Page(int a) : a_{a}, b_([this] { return 1; }) { if (!StoreIds()) return; }
void Page::Print() { auto s = [this] { return Store(); }; if (StoreEntries(s)) Show(); }
}  // namespace n
)__");
    // A store in a lambda that is run through the guard by a name is told
    // too: the scan reads the spelling only.
    EXPECT_EQ(Found(code), (std::vector<std::string>{"Page::Page StoreIds", "Page::OnTick StoreIds",
                                                     "Page::Page StoreIds", "Page::Print Store"}));
}

TEST(StoreGuardPlaces, EveryStoreBesideTheGuardIsListedWithItsReason) {
    const std::vector<sourcescan::SourceFile> sources = sourcescan::SourceFiles(QStringLiteral(ORNIX_SOURCE_DIR), kFolders);
    ASSERT_FALSE(sources.empty()) << ORNIX_SOURCE_DIR;
    std::set<std::tuple<QString, QString, QString>> listed, seen;
    for (const Place& p : kPlaces)
        listed.emplace(QString::fromLatin1(p.file), QString::fromLatin1(p.function), QString::fromLatin1(p.store));
    for (const Call& c : Scan(sources)) {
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
