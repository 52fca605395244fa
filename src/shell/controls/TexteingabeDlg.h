#pragma once
// The one-line text prompt: the caller sets the prompt, may preset the input
// and replace the title, runs it modally and reads the input after "OK".
#include "platform/ui/Dialog.h"

#include <QString>

class TexteingabeDlg : public ui::Dialog {
public:
    explicit TexteingabeDlg(ui::Window* parent = nullptr);

    char caption[100] = {};   // 8-bit text; the title when useCaption is non-zero
    int useCaption = 0;
    QString prompt;
    QString input;

    // A prompt that asks for a number takes only what its reader reads: the
    // input rule (ui::InputRule flags) and, when maxChars > 0, a length that
    // never cuts the preset input. Without a rule the prompt takes any text.
    void SetInputRule(unsigned accept, int maxChars = 0);

    void DoDataExchange(bool save) override;
    bool OnInitDialog() override;

private:
    bool ruled_ = false;
    unsigned accept_ = 0;
    int maxChars_ = 0;
};
