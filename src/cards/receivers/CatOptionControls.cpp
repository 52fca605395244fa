/*
 * Sets visibility, enabling and captions of an option page's PID and CA controls from the current
 * card's type, its lock mode byte and the extended functions setting. It reads the card record and
 * changes only the page. The remap pairs and PID filters are handled for every card; the CA
 * group's captions and locks follow only when the group is shown.
 */
#include "cards/receivers/CatOptionControls.h"

#include <QString>

#include "model/CardTypeSettings.h"
#include "model/Reach.h"
#include "model/Store.h"
#include "model/typerules/Receivers.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Window.h"

namespace cards {

namespace {

namespace tr = cardtypes::receivers;

constexpr int kCatGroupIds[] = {IDC_OPT_CAT_GROUP,       IDC_OPT_CAT_CHECK,    IDC_OPT_CA_SYSTEM_LABEL,
                                IDC_OPT_CA_SYSTEM_ID,    IDC_OPT_CA_SYSTEM_HEX, IDC_OPT_OPERATOR_LABEL,
                                IDC_OPT_OPERATOR_ID,     IDC_OPT_OPERATOR_HEX};

void Enable(ui::Window& w, int id, bool on) {
    if (ui::Control* c = w.Item(id)) c->Enable(on);
}
void Show(ui::Window& w, int id, bool on) {
    if (ui::Control* c = w.Item(id)) c->Show(on);
}
void Text(ui::Window& w, int id, const QString& text) {
    if (ui::Control* c = w.Item(id)) c->SetText(text);
}

}  // namespace

bool CatIdsLocked(int cardType, int channel) {
    ORNIX_REACH_CHANNEL("CatIdsLocked", channel);
    return channel == 1 && tr::kCatAlwaysShown.Has(cardType);
}

void ArrangeCatOptionControls(ui::Window& page, int channel) {
    ORNIX_REACH_CHANNEL("ArrangeCatOptionControls", channel);
    const CardRecord& card = Card(g_currentUnit, g_currentSlot);
    const int t = card.U8(CardRecord::kCardType);
    const bool cat = (card.U8(CardRecord::kLockMode) & (channel == 0 ? 0x80 : 0x20)) != 0;

    for (int pair = 0; pair < 4; ++pair) {
        // The first pair has a type list of its own, so a type can keep pair 1 open while pairs 2
        // to 4 are locked.
        const bool locked = pair == 0 ? tr::kAllRemapsLocked.Has(t) : tr::kLaterRemapsLocked.Has(t);
        // Each pair takes two consecutive ids: pair 2 gives 1233 + 4 = 1237 and 1238.
        Enable(page, IDC_OPT_REMAP_FROM1 + 2 * pair, !locked);
        Enable(page, IDC_OPT_REMAP_FROM1 + 2 * pair + 1, !locked);
    }
    // The list of types without CAT parameters is tested first and wins over both the extended
    // function and the channel's CAT bit.
    const bool hidden = tr::kNoCatParameters.Has(t) ||
                        (!tr::kCatAlwaysShown.Has(t) && !(g_extendedFunctions & kExtOpIdProcessing) && !cat);
    for (int id : kCatGroupIds) Show(page, id, !hidden);

    const bool internet = tr::kCatGroupForInternetService.Has(t);
    for (int k = 0; k < 4; ++k) Enable(page, IDC_OPT_PID_FILTER1 + k, !internet);
    // Remaps and PID filters are already set at this point; only work on the hidden group is
    // skipped.
    if (hidden) return;
    Text(page, IDC_OPT_CAT_GROUP,
         internet ? QStringLiteral("Parameter für Internetservice")
                  : QStringLiteral("Parameter des zu bearbeitenden CA_descriptors()"));
    Text(page, IDC_OPT_CAT_CHECK, internet ? QStringLiteral("Internet ID bearbeiten") : QStringLiteral("CAT bearbeiten"));
    Text(page, IDC_OPT_CA_SYSTEM_LABEL, internet ? QStringLiteral("Netzbetreiber ID:") : QStringLiteral("CA_system_ID:"));
    Text(page, IDC_OPT_OPERATOR_LABEL, internet ? QStringLiteral("Netz ID:") : QStringLiteral("Operator_ID:"));
    Enable(page, IDC_OPT_CAT_CHECK, !CatIdsLocked(t, channel));
    // This branch only locks. For other cards the state of the two edits is left to the page.
    if (CatIdsLocked(t, channel)) {
        Enable(page, IDC_OPT_CA_SYSTEM_ID, false);
        Enable(page, IDC_OPT_OPERATOR_ID, false);
    }
}

}  // namespace cards
