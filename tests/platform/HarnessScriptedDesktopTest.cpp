/*
 * Tests drive the user interface without a person at the screen. A test queues answers on a desk
 * object and then makes the ordinary ui calls, which reach the desk while it lives. The desk
 * answers, records what was shown and raises a test failure for what the script does not cover.
 * Where that failure is the wanted outcome, EXPECT_NONFATAL_FAILURE catches it and compares a
 * piece of its text. Answers must be queued before the call that uses them, since modal calls
 * return only once answered.
 */
#include "harness/ScriptedDesktop.h"
#include "harness/TempDir.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using namespace ui;

TEST(ScriptedDesktop, AnswersBoxesInOrderAndRecordsThem) {
    test::ScriptedDesktop desk;
    // The text is matched as a fragment. Caption and flags are compared only where given, and a
    // box with no answer named, like the third, returns IDOK.
    desk.ExpectMessageBox("nicht geschrieben", "Dateifehler!", MB_OK | MB_ICONERROR, IDOK);
    desk.ExpectMessageBox("speichern?", IDNO);
    desk.ExpectMessageBox("", "Information");   // any text

    EXPECT_EQ(ui::MessageBox(nullptr, "Die Datei wurde nicht geschrieben.", "Dateifehler!", MB_OK | MB_ICONERROR),
              IDOK);
    EXPECT_EQ(ui::MessageBox(nullptr, "Projekt speichern?", "", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(ui::MessageBox(nullptr, "Fertig.", "Information"), IDOK);

    ASSERT_EQ(desk.Boxes().size(), 3u);
    EXPECT_EQ(desk.Boxes()[1].caption, QString::fromUtf8(kAppTitle));   // an empty caption shows the title
    // Icon() and Buttons() split the one flags value the caller passed, so each half can be
    // checked by itself.
    EXPECT_EQ(desk.Boxes()[1].Icon(), unsigned(MB_ICONQUESTION));
    EXPECT_EQ(desk.Boxes()[1].Buttons(), unsigned(MB_YESNOCANCEL));
    EXPECT_EQ(desk.Boxes()[2].text, QStringLiteral("Fertig."));
    EXPECT_EQ(desk.PendingExpectations(), 0u);
}

TEST(ScriptedDesktop, AnUnexpectedBoxFailsWithItsTextAndGetsTheSafeAnswer) {
    test::ScriptedDesktop desk;
    struct Case {
        unsigned flags;
        int safe;
    };
    // The fallback is the answer that declines: Cancel where the box has it, otherwise No, and OK
    // only when it is the sole button. MB_YESNOCANCEL therefore gives IDCANCEL, not IDNO.
    const Case cases[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNO, IDNO}, {MB_YESNOCANCEL, IDCANCEL}, {MB_RETRYCANCEL, IDCANCEL},
    };
    for (const Case& c : cases) {
        int answer = 0;
        // The call has to return after reporting its failure, so the answer is assigned inside the
        // macro and checked after it.
        EXPECT_NONFATAL_FAILURE(answer = ui::MessageBox(nullptr, "Keine Antwort vom Gerät!", "Fehler", c.flags),
                                "text=\"Keine Antwort vom Gerät!\" caption=\"Fehler\"");
        EXPECT_EQ(answer, c.safe) << c.flags;
    }
}

TEST(ScriptedDesktop, MismatchesFail) {
    test::ScriptedDesktop desk;
    desk.ExpectMessageBox("Karte", "Information", MB_OK, IDOK);
    // Text and caption fit; only the icon bit differs, so flags are compared whole. The mismatch
    // still uses up the expectation, or the next box would be held against "Karte".
    EXPECT_NONFATAL_FAILURE(ui::MessageBox(nullptr, "Karte gelesen", "Information", MB_OK | MB_ICONINFORMATION),
                            "expected: message box containing \"Karte\"");
    desk.ExpectMessageBox("Wiederholen?", IDYES);   // not a button of a retry box
    // The macro accepts exactly one failure. The inner EXPECT_EQ must therefore pass, which shows
    // that the impossible IDYES was replaced by IDCANCEL.
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(ui::MessageBox(nullptr, "Wiederholen?", "", MB_RETRYCANCEL), IDCANCEL),
                            "no such button");
    desk.ExpectFileDialog("/tmp/x.m16");
    EXPECT_NONFATAL_FAILURE(ui::MessageBox(nullptr, "Hallo"), "next expected: file dialog");
    EXPECT_EQ(desk.PendingExpectations(), 1u);   // the box did not take the file dialog's turn
    // Uses up the file dialog still queued; left there, it would be reported as never shown when
    // the desk is destroyed.
    FileDialogRequest req;
    EXPECT_TRUE(desk.FileDialog(nullptr, req));
}

TEST(ScriptedDesktop, ExpectationsNeverMetFailAtTheEnd) {
    // The braces end the desk's life inside the macro's statement, because the failure comes from
    // its destructor and must be raised where it is caught.
    EXPECT_NONFATAL_FAILURE(
        {
            test::ScriptedDesktop desk;
            desk.ExpectMessageBox("nie gezeigt", IDOK);
        },
        "expected but never shown: message box containing \"nie gezeigt\"");
}

TEST(ScriptedDesktop, AllowedBoxesPassAnyNumberOfTimes) {
    test::ScriptedDesktop desk;
    // An allowed box stands outside the queue: three of them pass while "Abbruch" keeps its turn.
    // They are still recorded, which makes 3 + 1 = 4 boxes.
    desk.AllowMessageBox("Keine Antwort", IDRETRY);
    desk.ExpectMessageBox("Abbruch", IDOK);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ui::MessageBox(nullptr, "Keine Antwort vom Gerät!", "", MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(ui::MessageBox(nullptr, "Abbruch"), IDOK);
    EXPECT_EQ(desk.Boxes().size(), 4u);
}

TEST(ScriptedDesktop, FileAndFolderDialogsAnswerFromTheScript) {
    test::TempDir dir;
    test::ScriptedDesktop desk;
    desk.ExpectFileDialog("Anlage");
    desk.ExpectFileDialogCancel();
    desk.ExpectFolder(dir.Path());
    desk.ExpectFolderCancel();

    FileDialogRequest req;
    req.save = true;
    req.defaultExt = "m16";
    req.initialDir = dir.Path();
    ASSERT_TRUE(ui::desktop().FileDialog(nullptr, req));
    // The script names just "Anlage"; the request's initialDir and defaultExt complete it to the
    // full path ending in Anlage.m16.
    EXPECT_EQ(req.fileName, dir.FilePath("Anlage.m16"));
    EXPECT_FALSE(ui::desktop().FileDialog(nullptr, req));
    ASSERT_EQ(desk.FileDialogs().size(), 2u);
    EXPECT_TRUE(desk.FileDialogs()[0].request.save);
    // A cancelled dialog is recorded too, with chosen left false.
    EXPECT_FALSE(desk.FileDialogs()[1].chosen);

    QString folder = "/";
    ASSERT_TRUE(ui::desktop().ChooseFolder(nullptr, "Zielordner", folder));
    EXPECT_EQ(folder, dir.Path());
    EXPECT_FALSE(ui::desktop().ChooseFolder(nullptr, "Zielordner", folder));
    // Cancelling leaves the caller's folder as the previous choice set it.
    EXPECT_EQ(folder, dir.Path());
    EXPECT_NONFATAL_FAILURE(ui::desktop().ChooseFolder(nullptr, "Zielordner", folder), "unexpected folder dialog");
}

}  // namespace

namespace {

using namespace ui;

// No ScriptedDesktop lives here, so a test that forgets its script gets a failure and the
// declining answer, not a hang.
TEST(HeadlessDesktop, ABoxNoScriptAnswersFailsInsteadOfBlocking) {
    int answer = 0;
    EXPECT_NONFATAL_FAILURE(answer = ui::MessageBox(nullptr, "Niemand antwortet", "", MB_YESNO),
                            "unexpected message box text=\"Niemand antwortet\"");
    EXPECT_EQ(answer, IDNO);
}

// The desk finds a modal dialog's handler by these resource ids, and they appear in its failure
// texts.
constexpr int kOuterId = 9101, kInnerId = 9102;
constexpr int kEditId = 1001, kAskId = 1002, kMoreId = 1003;

DialogTemplate MakeTemplate(int id) {
    DialogTemplate t;
    t.resourceId = id;
    t.caption = QStringLiteral("Probe");
    t.cx = 120;
    t.cy = 60;
    t.controls = {
        {kEditId, Kind::Edit, "", 5, 5, 60, 12, 0, 0},
        {kAskId, Kind::Button, "Fragen", 5, 20, 40, 14, 0, 0},
        {kMoreId, Kind::Button, "Mehr", 50, 20, 40, 14, 0, 0},
        {IDOK, Kind::Button, "OK", 5, 40, 40, 14, S_DEFAULT, 0},
        {IDCANCEL, Kind::Button, "Abbrechen", 50, 40, 40, 14, 0, 0},
    };
    return t;
}

// A dialog that asks a question and opens another dialog from its buttons,
// and keeps the edit's text when OK ends it.
class ProbeDlg : public Dialog {
public:
    explicit ProbeDlg(int id, Window* parent = nullptr) : Dialog(MakeTemplate(id), parent) {
        On(kAskId, Notify::Clicked, [this] { answer = ui::MessageBox(this, "Wirklich?", "", MB_YESNO); });
        On(kMoreId, Notify::Clicked, [this] {
            // DoModal runs the inner dialog to its end inside this click. The inner object dies
            // with the handler, so its result and text are copied out first.
            ProbeDlg inner(kInnerId, this);
            innerResult = inner.DoModal();
            innerText = inner.text;
        });
    }
    void DoDataExchange(bool save) override {
        // Only the saving direction is handled, so text stays empty until OK ends the dialog.
        if (save) text = GetItemText(kEditId);
    }
    QString text;
    int answer = 0;
    int innerResult = 0;
    QString innerText;
};

TEST(ScriptedDesktop, DrivesNestedModalDialogs) {
    test::ScriptedDesktop desk;
    // The two handlers end their dialogs differently: this one returns IDOK, the inner one clicks
    // the OK button and returns nothing. Both ways must save the edit's text into the member.
    desk.OnModal<ProbeDlg>(kOuterId, [](ProbeDlg& dlg) {
        EXPECT_TRUE(dlg.IsModalRunning());
        dlg.SetItemText(kEditId, "außen");
        dlg.ButtonItem(kAskId).Click();
        dlg.ButtonItem(kMoreId).Click();
        return IDOK;
    });
    desk.ExpectMessageBox("Wirklich?", IDYES);
    desk.OnModal(kInnerId, [](Dialog& dlg) {
        dlg.SetItemText(kEditId, "innen");
        dlg.ButtonItem(IDOK).Click();
    });

    ProbeDlg outer(kOuterId);
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_EQ(outer.text, QStringLiteral("außen"));
    EXPECT_EQ(outer.answer, IDYES);
    EXPECT_EQ(outer.innerResult, IDOK);
    EXPECT_EQ(outer.innerText, QStringLiteral("innen"));
    // Dialogs are listed in the order they open, so the outer one comes first although the inner
    // one ends first.
    EXPECT_EQ(desk.Modals(), (std::vector<int>{kOuterId, kInnerId}));
}

TEST(ScriptedDesktop, ModalDialogsNobodyEndsOrExpectsFailAndAreCancelled) {
    test::ScriptedDesktop desk;
    // This handler neither returns a result nor ends the dialog; the desk has to cancel it, or
    // DoModal would never return.
    desk.OnModal(kOuterId, [](Dialog&) {});
    ProbeDlg left(kOuterId);
    int result = 0;
    EXPECT_NONFATAL_FAILURE(result = left.DoModal(), "left modal dialog 9101 open");
    EXPECT_EQ(result, IDCANCEL);

    ProbeDlg unexpected(kInnerId);
    EXPECT_NONFATAL_FAILURE(result = unexpected.DoModal(), "unexpected modal dialog 9102");
    EXPECT_EQ(result, IDCANCEL);

    // A persistent handler serves every run of its dialog.
    desk.AllowModal(kInnerId, [](Dialog&) { return IDOK; });
    // The same object runs twice, so a finished modal run must leave the dialog fit to be shown
    // again.
    EXPECT_EQ(unexpected.DoModal(), IDOK);
    EXPECT_EQ(unexpected.DoModal(), IDOK);
}

}  // namespace
