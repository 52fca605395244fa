// The text prompt driven as a modal dialog: title, prompt, preset input,
// OK and Cancel, and the input rule a caller gives it.
#include "harness/ScriptedDesktop.h"
#include "harness/TypeText.h"
#include "platform/ui/Controls.h"
#include "resources/resource_ids.h"
#include "shell/controls/TexteingabeDlg.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <cstring>
#include <gtest/gtest.h>

TEST(TexteingabeDlg, OkReturnsTheEnteredTextUnderTheResourceTitle) {
    test::ScriptedDesktop desktop;
    TexteingabeDlg dlg;
    dlg.prompt = "Name des Programms:";
    dlg.input = "ARD";
    std::strcpy(dlg.caption, "nicht gezeigt");
    desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [](TexteingabeDlg& d) {
        EXPECT_EQ(d.GetWindowText(), "Dateneingabe");
        EXPECT_EQ(d.GetItemText(IDC_TEXTEINGABE_PROMPT), "Name des Programms:");
        EXPECT_EQ(d.GetItemText(IDC_TEXTEINGABE_INPUT), "ARD");
        d.SetItemText(IDC_TEXTEINGABE_INPUT, "ZDF neo");
        return ui::IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    EXPECT_EQ(dlg.input, "ZDF neo");
}

TEST(TexteingabeDlg, CaptionReplacesTheTitleAndCancelKeepsTheInput) {
    test::ScriptedDesktop desktop;
    TexteingabeDlg dlg;
    std::strcpy(dlg.caption, "Satellit f\xFCr Kan\xE4le");   // 8-bit text
    dlg.useCaption = 1;
    dlg.input = "Astra";
    desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [](TexteingabeDlg& d) {
        EXPECT_EQ(d.GetWindowText(), "Satellit für Kanäle");
        EXPECT_EQ(d.GetItemText(IDC_TEXTEINGABE_PROMPT), "");   // the resource text never shows
        d.SetItemText(IDC_TEXTEINGABE_INPUT, "Hotbird");
        return ui::IDCANCEL;
    });
    EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
    EXPECT_EQ(dlg.input, "Astra");
}

// A prompt that asks for a number takes only the characters its reader reads
// and, where the reader takes a few, no more than those; a preset the program
// gives stands whole. Without a rule the prompt takes any text.
TEST(TexteingabeDlg, InputRuleRefusesWhatTheReaderCannotRead) {
    struct Case {
        unsigned accept;
        int maxChars;
        const char* preset;
        const char* typed;
        const char* kept;
    } cases[] = {
        {ui::IR_HEX, 0, "", "1aXyz2F", "1a2F"},
        {ui::IR_HEX, 0, "", "12345", "12345"},
        {ui::IR_HEX, 4, "", "123456", "1234"},
        {ui::IR_HEX, 0, "", "QQ", ""},
        {ui::IR_DIGITS, 5, "", "1a2345678", "12345"},
        {ui::IR_DIGITS, 5, "1234567", nullptr, "1234567"},
    };
    for (const Case& c : cases) {
        test::ScriptedDesktop desktop;
        TexteingabeDlg dlg;
        dlg.input = QString::fromLatin1(c.preset);
        dlg.SetInputRule(c.accept, c.maxChars);
        desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [&c](TexteingabeDlg& d) {
            if (c.typed) test::TypeText(d, IDC_TEXTEINGABE_INPUT, QString::fromLatin1(c.typed));
            return ui::IDOK;
        });
        EXPECT_EQ(dlg.DoModal(), ui::IDOK);
        EXPECT_EQ(dlg.input, QString::fromLatin1(c.kept)) << c.typed;
    }
    test::ScriptedDesktop desktop;
    TexteingabeDlg free;
    desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [](TexteingabeDlg& d) {
        test::TypeText(d, IDC_TEXTEINGABE_INPUT, QStringLiteral("Astra 1,2.3"));
        return ui::IDOK;
    });
    free.DoModal();
    EXPECT_EQ(free.input, QStringLiteral("Astra 1,2.3"));
}

// The prompt opens with the focus in its field and the preset selected: what the
// user types replaces the preset, as in the satellite editors' "Programm1" and
// the LCN editor's channel number.
TEST(TexteingabeDlg, TypingReplacesThePreset) {
    test::ScriptedDesktop desktop;
    TexteingabeDlg dlg;
    dlg.prompt = "Bitte Programmnamen eingeben (max. 20 Zeichen):";
    dlg.input = "Programm1";
    desktop.OnModal<TexteingabeDlg>(IDD_TEXTEINGABE, [](TexteingabeDlg& d) {
        QWidget* focus = d.Widget()->focusWidget();
        EXPECT_EQ(focus, d.Item(IDC_TEXTEINGABE_INPUT)->Widget());
        for (const QChar ch : QStringLiteral("Testprogramm 1")) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            if (focus) QCoreApplication::sendEvent(focus, &key);
        }
        return ui::IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    EXPECT_EQ(dlg.input, "Testprogramm 1");
}
