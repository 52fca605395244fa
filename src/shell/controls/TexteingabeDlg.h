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

    void DoDataExchange(bool save) override;
    bool OnInitDialog() override;
};
