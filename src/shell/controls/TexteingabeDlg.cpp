#include "shell/controls/TexteingabeDlg.h"

#include "platform/sys/CodePage.h"
#include "platform/ui/Controls.h"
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

void TexteingabeDlg::SetInputRule(unsigned accept, int maxChars) {
    ruled_ = true;
    accept_ = accept;
    maxChars_ = maxChars;
}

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
    // The rule is set before the preset input is shown, which it lets stand.
    if (ruled_) EditItem(IDC_TEXTEINGABE_INPUT).SetInputRule(accept_, maxChars_);
    Dialog::OnInitDialog();
    return true;
}
