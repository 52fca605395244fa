// The text prompt driven as a modal dialog: title, prompt, preset input,
// OK and Cancel.
#include "harness/ScriptedDesktop.h"
#include "resources/resource_ids.h"
#include "shell/controls/TexteingabeDlg.h"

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
