// The MTP password: the check before a write, the stored form and the
// dialog that switches the protection.
#include "planning/MtpPassword.h"

#include <gtest/gtest.h>

#include "harness/ScriptedDesktop.h"
#include "model/Store.h"
#include "planning/PasswortschutzMTPDlg.h"

namespace {

// Both ends of a test reset the project, so no stored password or flag leaks into a neighbouring
// test. The same reset ends the unlocking, so a test starts locked.
class MtpPasswordTest : public ::testing::Test {
protected:
    MtpPasswordTest() { ResetProject(); }
    ~MtpPasswordTest() override { ResetProject(); }

    // The next password prompt shows this prompt and gets this answer (none: cancelled).
    void ExpectPrompt(const QString& prompt, const std::optional<QString>& answer) {
        // The handler runs later, when the prompt opens inside the code under test. It captures by
        // value because the arguments, often temporaries, are gone by then.
        desktop.OnModal<PassworteingabeDlg>(IDD_PASSWORTEINGABE, [=](PassworteingabeDlg& d) {
            EXPECT_EQ(d.GetItemText(IDC_PASSWORTEINGABE_PROMPT), prompt);
            if (!answer) return ui::IDCANCEL;
            d.SetItemText(IDC_PASSWORTEINGABE_INPUT, *answer);
            return ui::IDOK;
        });
    }
    void ExpectWrong() {
        desktop.ExpectMessageBox(QStringLiteral("Das eingegebene Passwort ist falsch!"), QStringLiteral("Information"),
                                 ui::MB_OK | ui::MB_ICONWARNING);
    }
    // Puts a password in place without the dialog. The scrambled form and the flag are separate
    // entries, so both are set here.
    static void Protect(const QString& password) {
        StoreMtpPassword(password);
        g_project.SetU8(ProjectBlock::kMtpPasswordSet, 1);
    }
    // Opens the dialog, clicks the protection box (script: the answers to
    // what the click shows) and closes the dialog.
    template <class F> void RunDialogClick(int expectedBefore, int expectedAfter, F script) {
        desktop.OnModal<PasswortschutzMTPDlg>(IDD_PASSWORTSCHUTZ_MTP, [=](PasswortschutzMTPDlg& d) {
            EXPECT_EQ(d.IsButtonChecked(IDC_MTP_PROTECTION), expectedBefore);
            // The script has to run before the click, which opens the prompt and any message box
            // modally. What it captures by reference stays valid, as DoModal below returns before
            // RunDialogClick does.
            script();
            d.CheckItem(IDC_MTP_PROTECTION).Click();
            EXPECT_EQ(d.IsButtonChecked(IDC_MTP_PROTECTION), expectedAfter);
            return ui::IDOK;
        });
        PasswortschutzMTPDlg().DoModal();
    }

    test::ScriptedDesktop desktop;
};

TEST_F(MtpPasswordTest, AnUnprotectedProjectWritesWithoutPrompt) {
    EXPECT_TRUE(CheckMtpPassword(nullptr));
    EXPECT_TRUE(desktop.Modals().empty());
}

TEST_F(MtpPasswordTest, TheStoredFormIsScrambledAndNeverHoldsAZeroBeforeItsEnd) {
    // Six spaces and six tildes are the lowest and highest printable ASCII characters at the full
    // length of six. The lone "a" follows a six-character password without a reset between them,
    // so its pass also shows that the rest of the old form is wiped.
    for (const QString& pw : {QStringLiteral("      "), QStringLiteral("~~~~~~"), QStringLiteral("a")}) {
        StoreMtpPassword(pw);
        const uint8_t* stored = g_project.At(ProjectBlock::kMtpPassword);
        for (int i = 0; i < pw.size(); ++i) {
            EXPECT_NE(stored[i], 0) << pw.toStdString() << i;
            EXPECT_NE(stored[i], static_cast<uint8_t>(pw[i].unicode())) << "stored in clear";
        }
        // Seven bytes are six characters and an end mark. For "a" this checks bytes 1 to 6, for a
        // full-length password just byte 6.
        for (int i = static_cast<int>(pw.size()); i < 7; ++i) EXPECT_EQ(stored[i], 0);
    }
}

TEST_F(MtpPasswordTest, TheCorrectPasswordIsAskedOnceUntilTheNextProject) {
    Protect(QStringLiteral("abc"));
    ExpectPrompt(QStringLiteral("Bitte Passwort eingeben:"), QStringLiteral("abc"));
    EXPECT_TRUE(CheckMtpPassword(nullptr));
    EXPECT_TRUE(CheckMtpPassword(nullptr));
    EXPECT_EQ(desktop.Modals().size(), 1u);

    ResetProject();
    Protect(QStringLiteral("abc"));
    ExpectPrompt(QStringLiteral("Bitte Passwort eingeben:"), std::nullopt);
    EXPECT_FALSE(CheckMtpPassword(nullptr));
    EXPECT_TRUE(desktop.Boxes().empty());   // a cancelled prompt refuses silently
}

TEST_F(MtpPasswordTest, OnlyTheWholePasswordIsAccepted) {
    Protect(QStringLiteral("abc"));
    // Too long, too short, wrong in the last character, and empty: a comparison that stopped at
    // the shorter text would let "ab" or "abcde" through. A refusal must not unlock either.
    for (const QString& typed : {QStringLiteral("abcde"), QStringLiteral("ab"), QStringLiteral("abd"), QString()}) {
        ExpectPrompt(QStringLiteral("Bitte Passwort eingeben:"), typed);
        ExpectWrong();
        EXPECT_FALSE(CheckMtpPassword(nullptr)) << typed.toStdString();
    }
    EXPECT_EQ(g_mtpUnlocked, 0);
}

TEST_F(MtpPasswordTest, SettingAPasswordSwitchesTheProtectionOnAtOnce) {
    // Starts as if a password had been accepted before, so that the 0 expected below can only come
    // from setting the new one.
    g_mtpUnlocked = 1;
    RunDialogClick(ui::BST_UNCHECKED, ui::BST_CHECKED, [&] {
        ExpectPrompt(QStringLiteral("Neues Passwort eingeben (max. 6 Zeichen):"), QStringLiteral("geheim"));
    });
    EXPECT_EQ(g_project.U8(ProjectBlock::kMtpPasswordSet), 1);
    EXPECT_EQ(g_projectModified, 1);
    // The new password has to be entered before the next write.
    EXPECT_EQ(g_mtpUnlocked, 0);
    ExpectPrompt(QStringLiteral("Bitte Passwort eingeben:"), QStringLiteral("geheim"));
    EXPECT_TRUE(CheckMtpPassword(nullptr));
}

TEST_F(MtpPasswordTest, NewPasswordsThatCannotBeStoredAreRefused) {
    // Nothing typed, a letter outside ASCII, and a control character. The project is not reset
    // between the rounds, so the modified mark checked at the end covers all of them.
    for (const QString& pw : {QString(), QStringLiteral("grün"), QStringLiteral("a\tb")}) {
        RunDialogClick(ui::BST_UNCHECKED, ui::BST_UNCHECKED, [&] {
            ExpectPrompt(QStringLiteral("Neues Passwort eingeben (max. 6 Zeichen):"), pw);
            desktop.ExpectMessageBox(pw.isEmpty() ? QStringLiteral("Bitte geben Sie ein Passwort ein!") : QString());
        });
        EXPECT_EQ(g_project.U8(ProjectBlock::kMtpPasswordSet), 0) << pw.toStdString();
    }
    // A cancelled prompt leaves the protection off as well.
    RunDialogClick(ui::BST_UNCHECKED, ui::BST_UNCHECKED, [&] {
        ExpectPrompt(QStringLiteral("Neues Passwort eingeben (max. 6 Zeichen):"), std::nullopt);
    });
    EXPECT_EQ(g_project.U8(ProjectBlock::kMtpPasswordSet), 0);
    EXPECT_EQ(g_projectModified, 0);
}

TEST_F(MtpPasswordTest, SwitchingOffNeedsTheCurrentPassword) {
    Protect(QStringLiteral("x1"));
    // Three tries run on one project: a wrong password, a cancelled prompt, the right password.
    // After the first two the box must still be ticked and the modified mark 0.
    RunDialogClick(ui::BST_CHECKED, ui::BST_CHECKED, [&] {
        ExpectPrompt(QStringLiteral("Aktuelles Passwort eingeben:"), QStringLiteral("x2"));
        ExpectWrong();
    });
    EXPECT_EQ(g_project.U8(ProjectBlock::kMtpPasswordSet), 1);

    RunDialogClick(ui::BST_CHECKED, ui::BST_CHECKED, [&] {
        ExpectPrompt(QStringLiteral("Aktuelles Passwort eingeben:"), std::nullopt);
    });
    EXPECT_EQ(g_project.U8(ProjectBlock::kMtpPasswordSet), 1);
    EXPECT_EQ(g_projectModified, 0);

    RunDialogClick(ui::BST_CHECKED, ui::BST_UNCHECKED, [&] {
        ExpectPrompt(QStringLiteral("Aktuelles Passwort eingeben:"), QStringLiteral("x1"));
    });
    EXPECT_EQ(g_project.U8(ProjectBlock::kMtpPasswordSet), 0);
    EXPECT_EQ(g_projectModified, 1);
}

TEST_F(MtpPasswordTest, CancellingTheDialogKeepsAPasswordJustSet) {
    desktop.OnModal<PasswortschutzMTPDlg>(IDD_PASSWORTSCHUTZ_MTP, [&](PasswortschutzMTPDlg& d) {
        // The prompt is scripted from inside the running dialog. Its OK stores the password and
        // the flag at once, so closing with Cancel has nothing to take back.
        ExpectPrompt(QStringLiteral("Neues Passwort eingeben (max. 6 Zeichen):"), QStringLiteral("pw"));
        d.CheckItem(IDC_MTP_PROTECTION).Click();
        return ui::IDCANCEL;
    });
    PasswortschutzMTPDlg().DoModal();
    EXPECT_EQ(g_project.U8(ProjectBlock::kMtpPasswordSet), 1);
}

}  // namespace
