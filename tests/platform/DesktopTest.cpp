/*
 * Exercises the Qt-backed desktop layer: translating Windows filter strings, mapping message box
 * flags to buttons and results, and running file dialogs. A real dialog blocks its caller in a
 * nested event loop, so a test first queues a callback and only then opens the dialog; the
 * callback inspects the widget and ends it, which lets the blocked call return. The repeated
 * asking after a wildcard name is tested without widgets, through a subclass that replaces the
 * showing step with canned answers.
 */
#include "harness/TempDir.h"
#include "platform/ui/Desktop.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Runs fn on the first modal widget that appears, from inside its own loop.
template <class W> void WhenModalShows(std::function<void(W&)> fn) {
    // A zero timer fires only once an event loop runs, here the dialog's own. fn is captured by
    // value because this function has returned by then. fn must end the dialog, or the call that
    // opened it never returns.
    QTimer::singleShot(0, [fn] {
        W* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w) {
            ADD_FAILURE() << "no modal widget of the expected kind";
            // Closing the unexpected modal ends its loop, so the test fails instead of hanging.
            if (QWidget* other = QApplication::activeModalWidget()) other->close();
            return;
        }
        fn(*w);
    });
}

TEST(ConvertFilter, WindowsFiltersBecomeQtFilters) {
    struct Case {
        QString in, out;
    };
    // Input alternates name and pattern between bars; output joins the pairs with ";;". Inside a
    // pattern ";" becomes a space, so "*.m16;*.w10" gives "(*.m16 *.w10)", and "*.*" becomes "*".
    const Case cases[] = {
        {"Projektdateien (*.m16)|*.m16|Alle Dateien (*.*)|*.*||", "Projektdateien (*.m16);;Alle Dateien (*)"},
        {"Projekte (*.m16;*.w10)|*.m16;*.w10||", "Projekte (*.m16 *.w10)"},
        // The patterns Qt filters by are the pair's own, not the name's.
        {"TSR-Dateien|*.tsr||", "TSR-Dateien (*.tsr)"},
        {"Logbuch (*.txt)|*.log|", "Logbuch (*.log)"},
        {"Text (*.txt);;Alle (*)", "Text (*.txt);;Alle (*)"},   // already in Qt's form
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::ConvertFilter(c.in), c.out) << c.in.toStdString();
}

TEST(RealDesktop, MessageBoxShowsTheButtonsIconAndCaptionAsked) {
    struct Case {
        unsigned flags;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon;
        QMessageBox::StandardButton defaultButton;
        QMessageBox::StandardButton press;
        int result;
    };
    using QB = QMessageBox;
    // The default is the first button unless MB_DEFBUTTON2 moves it to the second. The three
    // middle rows press a button other than the default, so their result must come from the click.
    const Case cases[] = {
        {ui::MB_OK, QB::Ok, QB::NoIcon, QB::Ok, QB::Ok, ui::IDOK},
        {ui::MB_OKCANCEL | ui::MB_ICONINFORMATION, QB::Ok | QB::Cancel, QB::Information, QB::Ok, QB::Cancel,
         ui::IDCANCEL},
        {ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_DEFBUTTON2, QB::Yes | QB::No, QB::Question, QB::No, QB::Yes,
         ui::IDYES},
        {ui::MB_YESNOCANCEL | ui::MB_ICONWARNING, QB::Yes | QB::No | QB::Cancel, QB::Warning, QB::Yes, QB::No,
         ui::IDNO},
        {ui::MB_RETRYCANCEL | ui::MB_ICONERROR, QB::Retry | QB::Cancel, QB::Critical, QB::Retry, QB::Retry,
         ui::IDRETRY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        WhenModalShows<QMessageBox>([&c](QMessageBox& box) {
            // The call below passes an empty caption, which falls back to the application title.
            EXPECT_EQ(box.windowTitle(), QString::fromUtf8(ui::kAppTitle));
            EXPECT_EQ(box.text(), QStringLiteral("Schließen?"));
            // Plain text keeps Qt from interpreting markup in a message.
            EXPECT_EQ(box.textFormat(), Qt::PlainText);
            EXPECT_EQ(box.standardButtons(), c.buttons);
            EXPECT_EQ(box.icon(), c.icon);
            EXPECT_EQ(box.standardButton(box.defaultButton()), c.defaultButton);
            for (QAbstractButton* b : box.buttons()) {
                const QString text = b->text();
                EXPECT_TRUE(text == "OK" || text == "Abbrechen" || text == "&Ja" || text == "&Nein" ||
                            text == "&Wiederholen")
                    << text.toStdString();
            }
            // The click ends the box's loop; without it the MessageBox call below would block
            // forever.
            box.button(c.press)->click();
        });
        EXPECT_EQ(ui::Desktop().MessageBox(nullptr, QStringLiteral("Schließen?"), QString(), c.flags), c.result);
    }
}

TEST(RealDesktop, SaveDialogUsesTheFilterAndAddsTheDefaultExtension) {
    test::TempDir dir;
    ui::Desktop real;   // the tests' own desktop refuses real dialogs
    ui::FileDialogRequest req;
    req.save = true;
    req.title = QStringLiteral("Projekt speichern");
    req.filter = QStringLiteral("Projektdateien (*.m16)|*.m16||");
    req.defaultExt = QStringLiteral("m16");
    // The bare name selected below resolves against this directory, hence the expected path inside
    // it.
    req.initialDir = dir.Path();
    WhenModalShows<QFileDialog>([](QFileDialog& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Projekt speichern"));
        EXPECT_EQ(dlg.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dlg.nameFilters(), QStringList{QStringLiteral("Projektdateien (*.m16)")});
        // Typed without an extension, so the ".m16" in the result can only come from defaultExt.
        dlg.selectFile(QStringLiteral("Anlage"));
        static_cast<QDialog&>(dlg).accept();   // public in the base, runs the file dialog's own
    });
    ASSERT_TRUE(real.FileDialog(nullptr, req));
    EXPECT_EQ(req.fileName, dir.FilePath("Anlage.m16"));

    // The request is reused and still carries the name chosen in the first run; rejecting must
    // report false regardless.
    WhenModalShows<QFileDialog>([](QFileDialog& dlg) { dlg.reject(); });
    EXPECT_FALSE(real.FileDialog(nullptr, req));
}

// A desktop whose file dialog answers from a list and whose boxes are counted.
class AnsweringDesktop : public ui::Desktop {
public:
    QStringList answers;
    QStringList proposed;   // the name each showing started with
    QStringList boxes;
    // Runs once per showing and notes the proposed name before overwriting it. An exhausted list
    // acts as a cancel, which is what ends the asking when every answer was refused.
    bool ShowFileDialog(ui::Window*, ui::FileDialogRequest& req) override {
        proposed << req.fileName;
        if (answers.isEmpty()) return false;
        req.fileName = answers.takeFirst();
        return true;
    }
    int MessageBox(ui::Window*, const QString& text, const QString& caption, unsigned) override {
        // Caption and text share one string, so a single prefix check covers both.
        boxes << caption + QLatin1Char('|') + text;
        return ui::IDOK;
    }
};

TEST(FileDialog, SaveRefusesWildcardNamesAndAsksAgain) {
    struct Case {
        bool save;
        QStringList answers;
        bool chosen;
        QString result;
        int boxes;
    };
    const Case cases[] = {
        {true, {"/p/*.m16", "/p/Anlage.m16"}, true, "/p/Anlage.m16", 1},
        {true, {"/p/Anl?ge.m16", "/p/x*", "/p/Anlage.m16"}, true, "/p/Anlage.m16", 2},
        {true, {"/p/*.m16"}, false, "", 1},   // cancelled after the refusal
        {true, {"/p/Anlage.m16"}, true, "/p/Anlage.m16", 0},
        {false, {"/p/*.m16"}, true, "/p/*.m16", 0},   // open dialogs name existing files
    };
    for (const Case& c : cases) {
        AnsweringDesktop d;
        d.answers = c.answers;
        ui::FileDialogRequest req;
        req.save = c.save;
        // The starting name has a wildcard itself, yet the row with a valid answer expects no box:
        // only the answer is judged.
        req.fileName = QStringLiteral("/p/*.m16");
        const bool chosen = d.FileDialog(nullptr, req);
        const std::string what = c.answers.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(chosen, c.chosen) << what;
        if (chosen) {
            EXPECT_EQ(req.fileName, c.result) << what;
        }
        ASSERT_EQ(d.boxes.size(), c.boxes) << what;
        for (const QString& b : d.boxes)
            EXPECT_TRUE(b.startsWith(QStringLiteral("Speichern unter|Der Dateiname \""))) << b.toStdString();
        // Each new showing starts with the refused name, as typed.
        for (int i = 1; i < d.proposed.size(); ++i) EXPECT_EQ(d.proposed[i], c.answers[i - 1]) << what;
    }
}

}  // namespace
