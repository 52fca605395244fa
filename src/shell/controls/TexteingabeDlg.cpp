#include "shell/controls/TexteingabeDlg.h"

#include "platform/sys/CodePage.h"
#include "resources/SharedDialogs.h"
#include "resources/resource_ids.h"

namespace {

// The template must be registered before the base class looks it up.
int RegisteredTemplate(int id) {
    res::RegisterSharedTemplates();
    return id;
}

}  // namespace

TexteingabeDlg::TexteingabeDlg(ui::Window* parent) : ui::Dialog(RegisteredTemplate(IDD_TEXTEINGABE), parent) {}

void TexteingabeDlg::DoDataExchange(bool save) {
    if (save) {
        prompt = GetItemText(IDC_TEXTEINGABE_PROMPT);
        input = GetItemText(IDC_TEXTEINGABE_INPUT);
    } else {
        SetItemText(IDC_TEXTEINGABE_PROMPT, prompt);
        SetItemText(IDC_TEXTEINGABE_INPUT, input);
    }
}

bool TexteingabeDlg::OnInitDialog() {
    if (useCaption) SetWindowText(sys::FromCp1252(caption, sizeof caption));
    Dialog::OnInitDialog();
    return true;
}
