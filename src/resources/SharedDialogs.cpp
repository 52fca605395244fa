/*
 * Describes the one-line text prompt, a label, an input field and two buttons, and registers its
 * builder function under the dialog's id.
 */
#include "resources/SharedDialogs.h"

#include "platform/ui/Desktop.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/resource_ids.h"

namespace res {

namespace {

using namespace ui;

DialogTemplate TexteingabeTemplate() {
    DialogTemplate t;
    t.resourceId = IDD_TEXTEINGABE;
    t.caption = QStringLiteral("Dateneingabe");
    t.cx = 220;
    t.cy = 62;
    // The button pair is centred, with 52 units free on either side. The 8 characters named in the
    // prompt are only text; the input's last field stays 0.
    t.controls = {
        {IDC_TEXTEINGABE_PROMPT, Kind::Label, QStringLiteral("Bitte Satellitenname eingeben (max. 8 Zeichen):"),
         7, 7, 206, 10, S_CENTER, 0},
        {IDC_TEXTEINGABE_INPUT, Kind::Edit, QString(), 7, 20, 206, 13, S_GROUP, 0},
        {IDOK, Kind::Button, QStringLiteral("OK"), 52, 41, 50, 14, S_DEFAULT | S_GROUP, 0},
        {IDCANCEL, Kind::Button, QStringLiteral("Abbrechen"), 118, 41, 50, 14, 0, 0},
    };
    return t;
}

}  // namespace

void RegisterSharedTemplates() { ui::RegisterTemplateOnce(IDD_TEXTEINGABE, TexteingabeTemplate); }

}  // namespace res
