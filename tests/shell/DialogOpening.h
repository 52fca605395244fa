#pragma once
// Opens every dialog and property page of the program the way the program
// opens it: card editors through the planning window for every card type, the
// dialogs behind their buttons and behind what their timers serve, the menu
// dialogs through their classes, the planning window and the overviews as the
// simulated plant fills them. An observer sees each state the walk shows and
// each dialog once the walk is done with it.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CardEditorStates.h"
#include "bus/CardFunctions.h"
#include "bus/LanConnection.h"
#include "bus/ReplaceStatus.h"
#include "cards/CardLibraries.h"
#include "cards/common/CardEditorFrame.h"
#include "cards/common/SignalQualityDlg.h"
#include "harness/ScriptedDesktop.h"
#include "model/CardTypeDialogs.h"
#include "model/CardTypeTable.h"
#include "model/Store.h"
#include "model/typerules/Network.h"
#include "monitoring/KopfstellenstatusdetailDlg.h"
#include "monitoring/MonitoringDialogs.h"
#include "network/LCN_Dlg.h"
#include "network/NIT_Analyse.h"
#include "network/NetworkDialogs.h"
#include "planning/CardEditorDispatch.h"
#include "planning/MtpPassword.h"
#include "planning/PasswortschutzMTPDlg.h"
#include "planning/PlanningIds.h"
#include "planning/PlanningSeams.h"
#include "planning/ProjektdatenDlg.h"
#include "planning/Projektuebersicht.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "planning/W_KanalProgTabDlg.h"
#include "planning/W_SystemProgDlg.h"
#include "platform/io/SerialPort.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Mnemonics.h"
#include "satellite/dialogs/FTP_ServerDlg.h"
#include "satellite/dialogs/SatelliteDialogs.h"
#include "shell/CAboutDlg.h"
#include "shell/DruckausgabeDlg.h"
#include "shell/RemoteProgrammingWindow.h"
#include "shell/Seri_Portdlg.h"
#include "shell/ShellSeams.h"
#include "shell/controls/TexteingabeDlg.h"
#include "sim/DemoHeadEnd.h"
#include "sim/SimLinks.h"

namespace shelltest {

inline QString TextOf(const QWidget* w) {
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    return QString();
}

// The controls of the dialogs opened so far, for the messages and for what
// only the control knows (a grid's fixed rows).
struct ControlIndex {
    std::map<const QWidget*, int> ids;
    std::map<const QWidget*, const ui::Control*> controls;
    // A widget leaves the index as it goes, so that a later widget built at
    // its address is not taken for it.
    std::unique_ptr<QObject> forget = std::make_unique<QObject>();

    void Add(const ui::Dialog& dlg) {
        for (const ui::ControlTemplate& ct : dlg.Template().controls)
            if (ct.id != -1)
                if (const ui::Control* c = dlg.Item(ct.id); c && c->Widget()) {
                    const QWidget* w = c->Widget();
                    if (!ids.count(w))
                        QObject::connect(w, &QObject::destroyed, forget.get(), [this, w] {
                            ids.erase(w);
                            controls.erase(w);
                        });
                    ids[w] = ct.id;
                    controls[w] = c;
                }
    }
    int IdOf(const QWidget* w) const {
        if (auto it = ids.find(w); it != ids.end()) return it->second;
        // A page of a sheet inside a page: its widgets follow its template's order.
        const QWidget* host = w->parentWidget();
        const QVariant id = host ? host->property(ui::kTemplateIdProperty) : QVariant();
        const ui::DialogTemplate* t = id.isValid() ? ui::FindTemplate(id.toInt()) : nullptr;
        if (!t) return -1;
        size_t k = 0;
        for (const QObject* o : host->children()) {
            if (!o->isWidgetType()) continue;
            if (o == w) return k < t->controls.size() ? t->controls[k].id : -1;
            ++k;
        }
        return -1;
    }
};

inline std::string Describe(const QWidget* w, const ControlIndex& index) {
    QString s = QString::fromLatin1(w->metaObject()->className());
    if (const int id = index.IdOf(w); id != -1) s += QStringLiteral(" %1").arg(id);
    const QString text = TextOf(w);
    if (!text.isEmpty()) s += QStringLiteral(" \"%1\"").arg(text);
    const QRect r = w->geometry();
    s += QStringLiteral(" (%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return s.toStdString();
}


// What a walk does with the dialogs it opens.
class DialogObserver {
public:
    virtual ~DialogObserver() = default;
    // Each state the walk shows: the dialog as built, each tab, after each button.
    virtual void CheckTree(const QWidget* root, const std::string& where, const ControlIndex& index) = 0;
    // A dialog as the walk finds it, before anything is pressed.
    virtual void Opened(ui::Dialog&, const std::string&, const ControlIndex&) {}
    // Once the walk has done with a dialog, while it is still built.
    virtual void Leaving(ui::Dialog&, const std::string&) {}
};

inline std::string Title(const ui::Dialog& dlg) {
    return "dialog " + std::to_string(dlg.ResourceId()) + " \"" + dlg.Template().caption.toStdString() + "\"";
}

// The tab bars of a dialog in the order a user meets them: outer sheets
// before the sheets of their pages.
inline std::vector<QTabBar*> VisibleTabBars(QWidget* root) {
    std::vector<QTabBar*> out;
    for (QTabBar* tabs : root->findChildren<QTabBar*>())
        if (tabs->isVisibleTo(root)) out.push_back(tabs);
    return out;
}

// The desktop of the walk: every modal dialog is built and checked in every
// tab, then its buttons are pressed one by one (each state checked again),
// which opens the dialogs behind them in turn. Message boxes, file, folder
// and print dialogs are cancelled; the text prompt is answered with a hex
// value, so that the lists behind "Hinzufügen" show an entry of their format.
class OpeningDesktop : public test::ScriptedDesktop {
public:
    explicit OpeningDesktop(DialogObserver& observer) : checker_(observer) {}

    int MessageBox(ui::Window*, const QString&, const QString&, unsigned) override { return ui::IDCANCEL; }
    bool ShowFileDialog(ui::Window*, ui::FileDialogRequest&) override { return false; }
    bool ChooseFolder(ui::Window*, const QString&, QString&) override { return false; }
    bool PrintDialog(ui::Window*, QPrinter&, ui::PrintDialogResult&) override { return false; }

    int RunModal(ui::Dialog& dlg) override {
        dlg.CreateForModal();
        QCoreApplication::sendPostedEvents();
        ++runs;
        ++depth_;
        Explore(dlg);
        checker_.Leaving(dlg, Where(dlg));
        --depth_;
        // An editor that asks to be opened again (a new layout) gets a few turns.
        if (depth_ == 0 && ++reopened > 4) {
            g_rereadCard = 0;
            g_reopenCardEditor = 0;
        }
        if (auto* prompt = dynamic_cast<TexteingabeDlg*>(&dlg)) {
            prompt->input = QStringLiteral("0200");
            return ui::IDOK;
        }
        return ui::IDCANCEL;
    }

    // Walks a dialog that is already built (a modeless one) as a modal one.
    void Visit(ui::Dialog& dlg) {
        Explore(dlg);
        if (dlg.Widget()) checker_.Leaving(dlg, Where(dlg));
    }

    std::string Where(const ui::Dialog& dlg) const {
        return Title(dlg) + (cardType >= 0 ? " of card type " + std::to_string(cardType) : "");
    }

    // Checks a dialog that is already built (a modeless one) and presses its buttons.
    void Explore(ui::Dialog& dlg) {
        if (!dlg.Widget()) return;
        const bool modal = dlg.IsModalRunning();
        index.Add(dlg);
        AddPages(dlg);
        QWidget* root = dlg.Widget();
        const std::string where = Where(dlg);
        checker_.Opened(dlg, where, index);
        checker_.CheckTree(root, where, index);
        // What the dialog's timers fill in (grids filled after a delay): each
        // running timer ticks twice, at once.
        Tick(dlg);
        if (!dlg.Widget() || (modal && !dlg.IsModalRunning())) return;
        checker_.CheckTree(root, where, index);
        // Every tab once; a page's own sheets appear when the page is built.
        std::set<std::pair<const QTabBar*, int>> shown;
        std::vector<std::function<void()>> states{[] {}};
        for (bool more = true; more;) {
            more = false;
            for (QTabBar* tabs : VisibleTabBars(root)) {
                for (int i = 0; i < tabs->count() && !more; ++i) {
                    if (!shown.insert({tabs, i}).second) continue;
                    tabs->setCurrentIndex(i);
                    QCoreApplication::sendPostedEvents();
                    // What a page does on its timers once it is shown (the MTP
                    // page opens its live dialog).
                    Tick(dlg);
                    if (!dlg.Widget() || (modal && !dlg.IsModalRunning())) return;
                    AddPages(dlg);
                    checker_.CheckTree(root, where, index);
                    QPointer<QTabBar> bar(tabs);
                    states.push_back([bar, i] {
                        if (bar) bar->setCurrentIndex(i);
                    });
                    more = true;
                }
                if (more) break;
            }
        }
        if (depth_ > maxDepth) return;
        // The buttons of each tab's state, once per dialog, card type, set of
        // tabs and set of buttons offered (a GSM modem offers its alarm).
        std::string key = std::to_string(dlg.ResourceId()) + "/" + std::to_string(everyType ? cardType : 0);
        for (QTabBar* tabs : VisibleTabBars(root))
            for (int i = 0; i < tabs->count(); ++i) key += "/" + tabs->tabText(i).toStdString();
        for (QPushButton* b : root->findChildren<QPushButton*>())
            if (b->isVisibleTo(root) && b->isEnabled()) key += "|" + b->text().toStdString();
        if (!explored_.insert(key).second) return;
        std::set<const QWidget*> pressed;
        for (const std::function<void()>& state : states) {
            // A button may have ended the dialog.
            if (!dlg.Widget() || (modal && !dlg.IsModalRunning())) break;
            state();
            QCoreApplication::sendPostedEvents();
            std::vector<QPointer<QPushButton>> buttons;
            for (QPushButton* b : root->findChildren<QPushButton*>())
                if (b->isVisibleTo(root) && b->isEnabled() && !pressed.count(b) && !Closes(b)) buttons.emplace_back(b);
            for (const QPointer<QPushButton>& b : buttons) {
                if (!b || !b->isVisibleTo(root) || !b->isEnabled() || !dlg.Widget()) continue;
                pressed.insert(b.data());
                b->click();
                QCoreApplication::sendPostedEvents();
                // A button whose work the page's timer serves (the CAT dialog of a router output).
                if (dlg.Widget() && (!modal || dlg.IsModalRunning())) Tick(dlg);
                if (!dlg.Widget() || (modal && !dlg.IsModalRunning())) return;
                AddPages(dlg);
                checker_.CheckTree(root, where, index);
            }
        }
    }

    int runs = 0;       // modal runs
    int reopened = 0;   // runs of the current card editor
    ControlIndex index;
    int cardType = -1;   // the card whose editor is open, for the messages
    // Presses the buttons of a dialog once for each card type that opens it
    // (their layouts differ), or once in all.
    bool everyType = true;
    // How deep the walk presses buttons: 1 those of the dialogs it opens, 0 none.
    int maxDepth = 3;

private:

    // Buttons that end their dialog: OK, Cancel and the like.
    bool Closes(const QPushButton* b) const {
        const int id = index.IdOf(b);
        if (id == ui::IDOK || id == ui::IDCANCEL) return true;
        return shelltest::ClosesTheDialog(ui::WithoutMnemonics(b->text()));
    }

    // Each running timer of the dialog and of its pages ticks twice, at once.
    void Tick(ui::Dialog& dlg) {
        const bool modal = dlg.IsModalRunning();
        auto ended = [&] { return !dlg.Widget() || (modal && !dlg.IsModalRunning()); };
        for (int round = 0; round < 2; ++round) {
            std::vector<ui::Window*> windows{&dlg};
            if (auto* sheet = dynamic_cast<cards::CardSheetEditor*>(&dlg))
                for (int i = 0; i < sheet->Sheet().GetPageCount(); ++i)
                    if (ui::PropertyPage* p = sheet->Sheet().GetPage(i); p && p->Widget()) windows.push_back(p);
            for (ui::Window* w : windows)
                for (int id = 0; id < kTimerIds; ++id) {
                    if (ended()) return;
                    if (w->Widget() && w->HasTimer(id)) {
                        w->OnTimer(id);
                        QCoreApplication::sendPostedEvents();
                    }
                }
        }
    }

    void AddPages(ui::Dialog& dlg) {
        auto* sheet = dynamic_cast<cards::CardSheetEditor*>(&dlg);
        if (!sheet) return;
        for (int i = 0; i < sheet->Sheet().GetPageCount(); ++i)
            if (ui::PropertyPage* p = sheet->Sheet().GetPage(i); p && p->Widget()) index.Add(*p);
    }

    static constexpr int kTimerIds = 2000;   // above every timer id the program uses
    DialogObserver& checker_;
    int depth_ = 0;
    std::set<std::string> explored_;
};

class DialogOpeningTest : public planningtest::HeadEndTest {
protected:
    DialogOpeningTest() {
        RegisterSatelliteDialogs();
        RegisterCardLibraries();
        RegisterNetworkDialogs();
        RegisterMonitoringDialogs();
        ResetCardFlags();
    }
    ~DialogOpeningTest() override { ResetCardFlags(); }

    static void ResetCardFlags() {
        g_rereadCard = 0;
        g_reopenCardEditor = 0;
        g_cardEditorPage = 0;
        g_cardOnlineMode = 0;
    }

    // Opens the editor of every card type of the class, each in the same slot.
    void OpenEditors(OpeningDesktop& fit, const std::string& editorClass) {
        const auto types = TypesByEditor();
        // Each type bare and with every option the card may carry (pages
        // such as the CAM page show only for a card with its hardware).
        for (auto [type, variant] : types.at(editorClass))
            for (uint8_t options : {uint8_t(0), uint8_t(0xFF)}) {
            SCOPED_TRACE(type);
            ResetCardFlags();
            CardRecord& c = Plan(0, 0, type, variant);
            c.SetAnsi(CardRecord::kOutputChannel, "K 21");
            shelltest::SetCardOptions(options);
            fit.cardType = type;
            fit.reopened = 0;
            const int before = fit.runs;
            dlg.OpenCardEditor(1);
            EXPECT_GT(fit.runs, before) << "no editor opened for type " << type;
            Plan(0, 0, 0);
            shelltest::SetCardOptions(0);
        }
        fit.cardType = -1;
        ResetCardFlags();
    }

    // The dialogs of the menus and of the planning window, through the
    // functions the program calls.
    void OpenMenuDialogs(OpeningDesktop& fit) {
        ui::Window* owner = nullptr;
        // The LCN editor opens only for a project that has its file.
        g_projectPath = QDir(dir.Path()).filePath(QStringLiteral("walk.pro"));
        RunBusAddressesDialog(owner, 0);
        RunBusAddressesDialog(owner, 1);
        RunNetworkSettingsDialog(owner);
        RunBusControllerConfigDialog(owner);
        {
            // A second-generation controller with a GSM modem offers the SMS alarm.
            const BusControllerBlock kept = g_busController;
            g_busController.SetU8(BusControllerBlock::kModemType, 1);
            g_busController.SetU8(BusControllerBlock::kControllerGeneration, 1);
            RunBusControllerConfigDialog(owner);
            g_busController = kept;
        }
        RunSatIfDistributionDialog(owner);
        for (bool digital : {false, true})
            for (bool imported : {false, true}) RunSatelliteProgramsDialog(owner, digital, imported);
        // The database download's buttons reach its FTP server: the walk
        // opens its settings dialog itself instead.
        fit.maxDepth = 0;
        RunFtpDownloadDialog(owner);
        FTP_ServerDlg().DoModal();
        fit.maxDepth = 3;
        RunSpareCardsDialog(owner);
        RunHeadEndStatusDialog(owner);
        // The details of a base unit and of a SAT-IF field, as a row's
        // "Details" opens them once a poll has read a fault in the row (the
        // walk does not poll: "Status aktualisieren" is the dialog's Cancel).
        g_project.SetU8(ProjectBlock::kSatIfFieldCount, 1);
        RunStatusDetailDialog(owner, 0, 1);
        RunStatusDetailDialog(owner, 1, 1);
        g_project.SetU8(ProjectBlock::kSatIfFieldCount, 0);
        RunMtpPasswordDialog(owner);
        // What an MTP function asks for when the project's MTP functions are protected.
        g_project.SetU8(ProjectBlock::kMtpPasswordSet, 1);
        g_mtpUnlocked = 0;
        CheckMtpPassword(owner);
        g_project.SetU8(ProjectBlock::kMtpPasswordSet, 0);
        // With both multiswitches installed, their buttons open the DiSEqC dialog.
        for (int sw = 0; sw < 2; ++sw)
            g_units[g_currentUnit].multiswitch.SetU8(MultiswitchData::Offset(sw, MultiswitchData::kInstalled), 1);
        planning::RunSatInputDialog(dlg);
        for (int sw = 0; sw < 2; ++sw)
            g_units[g_currentUnit].multiswitch.SetU8(MultiswitchData::Offset(sw, MultiswitchData::kInstalled), 0);
        planning::RunSatInputM16Dialog(dlg);
        {
            // The multi-value signal quality of a multi-standard input, as its
            // "Signalqualität prüfen" opens it for inputs A and B; the card
            // walk presses that button only in the states that show it.
            const int unit = g_currentUnit, slot = g_currentSlot;
            Plan(0, 0, 204);
            g_currentUnit = 0;
            g_currentSlot = 0;
            OpenSignalQuality(owner, 0, true);
            Plan(0, 0, 0);
            g_currentUnit = unit;
            g_currentSlot = slot;
        }
        planning::RunHardwareConfiguration(dlg);
        planning::RunNetworkSegments(dlg);
        fit.Visit(dlg);
        // The LCN editor of the network dialog, with the dialogs behind its
        // buttons; a card that lists its services offers the import.
        for (const CardTypeRow& row : BuiltInCardTypeTable())
            if (cardtypes::network::kLcnImportOffered.Has(row.code)) {
                PlanTuned(0, 0, row.code, row.variant, 20).SetAnsi(CardRecord::kName, "Transponder 1");
                break;
            }
        LCN_Dlg().DoModal();
        Plan(0, 0, 0);
        // The preferred card types, with the archive and the extended
        // functions behind its buttons.
        KartenauswahlDlg().DoModal();
        // The dialogs of the main window's menus, as it opens them. Their
        // buttons reach ports, files and the LAN: they are not pressed.
        fit.maxDepth = 0;
        // The login of the LAN connection, to a fourth-generation controller
        // and to an IP gateway (which asks for the identification code).
        g_project.SetText(ProjectBlock::kBusControllerIp, QStringLiteral("192.168.1.20"));
        for (auto [modem, generation] : {std::pair{0, 3}, std::pair{2, 2}}) {
            const BusControllerBlock kept = g_busController;
            g_busController.SetU8(BusControllerBlock::kModemType, uint8_t(modem));
            g_busController.SetU8(BusControllerBlock::kControllerGeneration, uint8_t(generation));
            LoginBusController();
            g_busController = kept;
        }
        g_project.SetText(ProjectBlock::kBusControllerIp, QString());
        CAboutDlg().DoModal();
        DruckausgabeDlg().DoModal();
        Seri_Portdlg().DoModal();
        ProjektdatenDlg().DoModal();
        W_SystemProgDlg().DoModal();
        PasswortschutzMTPDlg().DoModal();
        NIT_Analyse().DoModal();
        // The two windows the main window keeps open beside the planning window.
        W_KanalProgTabDlg channels(&this->owner);
        Projektuebersicht overview(&this->owner);
        for (ui::Dialog* window : {static_cast<ui::Dialog*>(&channels), static_cast<ui::Dialog*>(&overview)}) {
            ASSERT_TRUE(window == &channels ? channels.CreateModeless() : overview.CreateModeless());
            fit.Visit(*window);
            window->DestroyWindow();
        }
        // The remote programming window of the modem menu, modeless too.
        int connected = 0;
        std::unique_ptr<RemoteProgrammingWindow> remote = NewRemoteProgrammingWindow();
        ASSERT_TRUE(remote && remote->Create(&this->owner, &connected));
        if (auto* window = dynamic_cast<ui::Dialog*>(remote.get())) fit.Visit(*window);
        remote->Destroy();
        fit.maxDepth = 3;
        g_projectPath.clear();
        OpenPlantWindows(fit);
    }

    // The windows as the simulated plant fills them: the planning window of
    // each of its units as its read leaves it, the channel overview and the
    // project overview, then each unit with the spare-card switching its
    // controller reports, the failed card's partner at the highest bus
    // address a unit can have last. What their buttons do, the walk of the
    // empty unit has seen.
    void OpenPlantWindows(OpeningDesktop& fit) {
        CloseComPort(true);
        {
            sim::HeadEnd plant;
            const sim::UnitCards plantCards = sim::BuildDemoHeadEnd(plant);
            sim::SimSerialPort plantPort{plant};
            g_project.SetI32(ProjectBlock::kUnitCount, 3);
            for (int u = 0; u < 3; ++u) {
                g_project.SetBusAddress(u, uint8_t(u + 1));
                SetDevice(u, u == 1 ? kDeviceEightSlot : kDeviceFiveSlot);
            }
            fit.maxDepth = -1;
            auto showUnit = [&](int u, bool read) {
                dlg.DestroyWindow();
                dlg.SetCurrentUnit(u);
                ASSERT_TRUE(dlg.CreateModeless());
                Deliver();
                if (read) {
                    dlg.OnReadUnit();
                    Deliver();
                }
                fit.Visit(dlg);
            };
            for (int u = 0; u < 3; ++u) showUnit(u, true);
            W_KanalProgTabDlg channels(&this->owner);
            Projektuebersicht overview(&this->owner);
            ASSERT_TRUE(channels.CreateModeless());
            fit.Visit(channels);
            channels.DestroyWindow();
            ASSERT_TRUE(overview.CreateModeless());
            fit.Visit(overview);
            overview.DestroyWindow();
            // The switchings as the login fetches them from the controller.
            dir.Write(QStringLiteral("NK_Import/tmp/replace_status.txt"),
                      QByteArray::fromStdString(sim::DemoReplaceStatus()));
            ReadReplaceStatus();
            g_replacementsPending = 1;
            for (int u = 0; u < 3; ++u) showUnit(u, false);
            for (int u = 0; u < 3; ++u) g_project.SetBusAddress(u, 241);
            for (int u = 0; u < 3; ++u) showUnit(u, false);
            RevertWebReplacements();
            g_replacementsPending = 0;
            CloseComPort(true);
        }
        io::SetSerialPort(&port);
        fit.maxDepth = 3;
    }

};

}  // namespace shelltest
