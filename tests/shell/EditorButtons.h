#pragma once
// The push buttons of a card editor that open a dialog the walks go on in,
// and pressing one as the user does.
#include <QCoreApplication>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

#include "CardEditorStates.h"
#include "cards/common/CardEditorFrame.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Mnemonics.h"
#include "planning/TimerId.h"
#include "platform/ui/PropertySheet.h"

namespace fieldwalk {

// A push button of the editor or of one of its pages (-1: the editor itself).
struct EditorButton {
    int page = -1;
    int id = 0;
    QString caption;
    QString pageTitle;   // the tab of its page (none: the editor's own)
};

// Buttons that end the editor, or that program, read, restart or measure
// the card (their dialogs show what the head end answered, not what was
// typed), are not pressed.
inline bool Pressable(const QString& caption, int id) {
    if (id == ui::IDOK || id == ui::IDCANCEL) return false;
    const QString c = ui::WithoutMnemonics(caption);
    if (shelltest::ClosesTheDialog(c)) return false;
    static const QStringList kDevice = {QStringLiteral("rogrammier"), QStringLiteral("esen"),
                                        QStringLiteral("Lese"),       QStringLiteral("neu starten"),
                                        QStringLiteral("Logbuch"),    QStringLiteral("Messen"),
                                        QStringLiteral("Signal"),     QStringLiteral("Status")};
    // A prompt that adds an entry to a list is read back from the list, not
    // by opening it again (it opens empty); the walk does not reach it.
    if (c.startsWith(QStringLiteral("Hinzufügen"))) return false;
    // The base toggles of the id fields switch the display; they open nothing.
    if (c == QStringLiteral("dez.") || c == QStringLiteral("hex.")) return false;
    for (const QString& d : kDevice)
        if (c.contains(d)) return false;
    return true;
}

inline std::vector<EditorButton> ButtonsOf(ui::Dialog& dlg) {
    std::vector<std::pair<int, ui::Dialog*>> windows{{-1, &dlg}};
    if (auto* sheet = dynamic_cast<cards::CardSheetEditor*>(&dlg))
        for (int i = 0; i < sheet->Sheet().GetPageCount(); ++i)
            if (ui::PropertyPage* p = sheet->Sheet().GetPage(i); p && p->Widget()) windows.emplace_back(i, p);
    std::vector<EditorButton> out;
    for (auto [page, w] : windows)
        for (const ui::ControlTemplate& ct : w->Template().controls) {
            ui::Control* c = ct.id > 0 ? w->Item(ct.id) : nullptr;
            auto* b = c ? qobject_cast<QPushButton*>(c->Widget()) : nullptr;
            if (!b || !b->isEnabled() || !b->isVisibleTo(w->Widget()) || !Pressable(b->text(), ct.id)) continue;
            QString title;
            if (auto* sheet = dynamic_cast<cards::CardSheetEditor*>(&dlg); sheet && page >= 0) title = sheet->Sheet().GetPageTitle(page);
            out.push_back({page, ct.id, b->text(), title});
        }
    return out;
}

// Shows the button's page and presses it.
inline void Press(ui::Dialog& dlg, const EditorButton& b) {
    ui::Window* owner = &dlg;
    if (b.page >= 0) {
        auto* sheet = dynamic_cast<cards::CardSheetEditor*>(&dlg);
        if (!sheet) return;
        sheet->Sheet().SetActivePage(b.page);
        QCoreApplication::sendPostedEvents();
        owner = sheet->Sheet().GetPage(b.page);
    }
    ui::Control* c = owner && owner->Widget() ? owner->Item(b.id) : nullptr;
    auto* button = c ? qobject_cast<QPushButton*>(c->Widget()) : nullptr;
    if (!button || !button->isEnabled()) return;
    button->click();
    QCoreApplication::sendPostedEvents();
    // An editor that serves a button's request on its next tick (a twin
    // receiver's RDS data) opens the dialog there; the tick runs as the
    // timer runs it, in the editor's context (its card).
    if (dlg.IsModalRunning() && dlg.HasTimer(TiCardRefresh)) dlg.Dispatch([&dlg] { dlg.OnTimer(TiCardRefresh); });
}

}  // namespace fieldwalk
