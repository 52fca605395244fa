#pragma once
// What the per-output sub-sheets of the router pages (TSR configuration,
// offline routing) share: the tab titles and the pages of outputs C and D,
// which come and go with the card's options.
#include <QString>

#include "platform/ui/PropertySheet.h"

namespace routers {

// "Ausgang A" .. "Ausgang D".
inline QString OutputTabTitle(int o) { return QStringLiteral("Ausgang %1").arg(QChar('A' + o)); }

// Adds the page of output C (D) while the card of the current slot has that
// output and removes it when it no longer has; the active tab stays.
void ReconcileOutputPages(ui::PropertySheet& sheet, ui::PropertyPage& pageC, ui::PropertyPage& pageD);

// Whether output o of the current card exists (A and B always).
bool OutputPresent(int o);
// Bit o set for every existing output of the current card (router family),
// A and B for the four-channel family.
unsigned PresentOutputs(bool router);

// The bypass code (0 routed, 1..4 input A..D) of output C or D of the current card; 0 for A and B.
int BypassCode(int o);

}  // namespace routers
