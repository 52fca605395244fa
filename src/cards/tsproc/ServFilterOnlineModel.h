#pragma once
// What the online pages of the service-filter cards compute from the input
// tables, without any tree: the exchange of the check marks with the
// service-filter blocks, the click rules, the CA-ID block of ECMs, the PID
// lists to measure and the rates the card answered, the stream an output will
// carry with its doubled service ids, and the rate an output may carry. Every
// function works on the current card (g_currentUnit, g_currentSlot).
#include <QColor>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "bus/OnlineRecords.h"
#include "cards/tsproc/ServFilterPageFactories.h"

namespace sfonline {

// Quad family (types 192 and 195 show the page): four inputs, whole services
// only. Service-filter family: two inputs, single components.
using Family = servfilter::Family;

inline int InputCount(Family f) { return f == Family::Quad ? 4 : 2; }

// Stream type of a component that marks a service that is not running.
inline constexpr uint16_t kStreamTypeNotRunning = 243;

// --- Selection and store ----------------------------------------------------------------

// Loads the selection of output o into table o of its set; true in drop mode.
bool LoadServiceSelection(Family f, int o, InputServiceTable* set);
// The caption of the selection group box for the mode.
QString SelectionCaption(bool dropMode);

// Writes the selection of output o from its set into the store. Table o is
// written only when shown (its tree root exists) and holding services. The
// names of the services that had to pass whole because their component list
// would not fit an entry are returned.
QStringList StoreServiceSelection(Family f, int o, InputServiceTable* set);

// --- Click rules ---------------------------------------------------------------------------

// The check boxes of a service-selection tree, reached by the items the tables hold.
class CheckBoxes {
public:
    virtual ~CheckBoxes() = default;
    virtual bool Checked(void* item) const = 0;
    virtual void SetChecked(void* item, bool on) = 0;
};
// A message box: text, title, flags; returns the button.
using Prompt = std::function<int(const QString&, const QString&, unsigned)>;

// Takes the check boxes of table t (the input of output o) into the table by
// the rules of the family, answering refused clicks with their boxes. Nothing
// when the table has no root item.
void ApplyServiceSelection(Family f, int o, InputServiceTable& t, InputPidTable& pids, CheckBoxes& boxes,
                           const Prompt& prompt);

// An ECM of input i on output o is blocked when the output's CA-ID selection
// is active and the input's CA-ID block does not list its CA system.
void CheckEcmCaSelection(int o, int i, StreamEntry& ecm);

// Whether a service passes only in part: a component passes otherwise than
// the service, or is remapped.
bool PassesInPart(const InputServiceEntry& e);

// --- Data rates ------------------------------------------------------------------------------

// Per input of the family: the SI PIDs and every component PID of the input's
// services, sorted, without duplicates, cut at 512.
std::array<std::vector<uint16_t>, 4> BuildRateMeasurementLists(Family f, const InputServiceTable* set);
// The card's rates (g_onlinePidLists) into the set's tables; returns the rate
// of the SI PIDs 0x0000-0x0014 of the given input, in bit/s.
uint32_t ApplyMeasuredRates(Family f, InputServiceTable* set, int currentInput);

// --- Output stream ---------------------------------------------------------------------------

struct OutputServiceEntry {
    int input = 0;
    int service = 0;                 // index in the input's table
    uint16_t outputServiceId = 0;
    bool conflict = false;
    uint32_t rate = 0;               // bit/s, while rates are known
    std::vector<int> components;     // indexes of the passing components
};
struct OutputServiceList {
    std::vector<OutputServiceEntry> entries;
    uint32_t rate = 0;               // of the whole output, bit/s, SI PIDs not included
};

// The passed services of output o in the order the output tree shows them,
// with the doubled output service ids marked. Also writes the names of the
// first nine named services into the output's name list.
OutputServiceList BuildOutputServiceList(Family f, int o, const InputServiceTable* set, bool withRates);

// Quad family, outputs 2 and 3: the input (1-7) passed unchanged, 0 none.
int BypassValue(Family f, int o);
QString BypassText(int value);

// The texts of the output tree.
QString OutputServiceText(Family f, const InputServiceEntry& e, int input, bool withRate, uint32_t rate);

// The rate output o may carry, in kbit/s; none where the output's parameters
// name no rate (COFDM constellation 3, code rate above 7/8).
std::optional<float> AllowedRateKbps(Family f, int cardType, int o);
// The useful bit rate of an 8 MHz COFDM channel in whole kbit/s; 0 for values out of range.
int CofdmRateKbps(int constellation, int codeRate, int guard);

struct RateLabels {
    bool shown = false;
    QString allowed;
    QString reserve;
    QColor reserveColor;
    bool overflow = false;
};
// The three rate labels for an output carrying `carriedBits` bit/s.
RateLabels RateLabelsFor(std::optional<float> allowedKbps, bool ratesAvailable, double carriedBits);

}  // namespace sfonline
