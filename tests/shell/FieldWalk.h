#pragma once
// The machinery of the walks that type into every number field: how a field
// shows a number, the fields of an open dialog, the rounds of texts, the
// places listed with their rule, the desktop that types, stores and reads
// back, and the fixture that writes and reads the project between.
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QValidator>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "CardEditorStates.h"
#include "FieldInventory.h"
#include "bus/CardFunctions.h"
#include "bus/CardTables.h"
#include "bus/XmlCardSequence.h"
#include "cards/CardLibraries.h"
#include "cards/common/CardEditorFrame.h"
#include "planning/PlanningGlobals.h"
#include "planning/TimerId.h"
#include "cards/tsproc/Karte_Quad_SF_Output.h"
#include "cards/tsproc/Karte_Quad_TC_Options.h"
#include "harness/ScriptedDesktop.h"
#include "harness/TypeText.h"
#include "model/Bcd.h"
#include "model/CardTypeTable.h"
#include "model/ProjectFile.h"
#include "model/Store.h"
#include "model/TvNorm.h"
#include "model/typerules/TsProcessing.h"
#include "monitoring/MonitoringDialogs.h"
#include "network/NetworkDialogs.h"
#include "network/RDS_InfomationenDlg.h"
#include "planning/BusAddressDlg.h"
#include "planning/PlanningSeams.h"
#include "planning/UnitReadProgramTestSupport.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/PropertySheet.h"
#include "resources/LevelDialogResources.h"
#include "satellite/dialogs/SatelliteDialogs.h"
#include "cards/receivers/AnalogueReceiverIds.h"
#include "cards/receivers/Karte_D_TWIN_Sheet.h"
#include "shell/ShellGlobals.h"
#include "shell/ShellSeams.h"

namespace fieldwalk {

// ---- Numbers as the fields show them ---------------------------------------------

enum class Kind { Decimal, Hex, Clock, Ip };

// A decimal text without sign, leading zeros of its whole part or trailing
// zeros of its decimals, so that two texts of one number compare equal.
struct Decimal {
    bool negative = false;
    std::string whole;   // no leading zeros; empty for 0
    std::string frac;    // no trailing zeros

    static std::optional<Decimal> Parse(const QString& text) {
        Decimal d;
        QString t = text.trimmed();
        if (t.startsWith(QLatin1Char('-'))) {
            d.negative = true;
            t.remove(0, 1);
        }
        const qsizetype sep = std::max(t.indexOf(QLatin1Char(',')), t.indexOf(QLatin1Char('.')));
        QString w = sep < 0 ? t : t.left(sep);
        QString f = sep < 0 ? QString() : t.mid(sep + 1);
        if (w.isEmpty() && f.isEmpty()) return std::nullopt;
        for (const QString& part : {w, f})
            for (QChar c : part)
                if (!c.isDigit()) return std::nullopt;
        while (w.startsWith(QLatin1Char('0'))) w.remove(0, 1);
        while (f.endsWith(QLatin1Char('0'))) f.chop(1);
        d.whole = w.toStdString();
        d.frac = f.toStdString();
        if (d.whole.empty() && d.frac.empty()) d.negative = false;
        return d;
    }
    bool operator==(const Decimal&) const = default;

    // Cut to n decimals; rounded half up when round is set.
    Decimal Cut(size_t n, bool round) const {
        Decimal d = *this;
        if (d.frac.size() <= n) return d;
        const bool up = round && d.frac[n] >= '5';
        d.frac.resize(n);
        if (up) {
            std::string digits = d.whole + d.frac;
            size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
            if (i == 0) digits.insert(digits.begin(), '1');
            else ++digits[i - 1];
            d.whole = digits.substr(0, digits.size() - n);
            d.frac = digits.substr(digits.size() - n);
        }
        while (!d.whole.empty() && d.whole.front() == '0') d.whole.erase(0, 1);
        while (!d.frac.empty() && d.frac.back() == '0') d.frac.pop_back();
        return d;
    }

    // -1, 0, 1 for this below, equal to, above o.
    int Compare(const Decimal& o) const {
        if (negative != o.negative) return (whole.empty() && frac.empty() && o.whole.empty() && o.frac.empty()) ? 0
                                           : negative ? -1 : 1;
        int c = 0;
        if (whole.size() != o.whole.size()) c = whole.size() < o.whole.size() ? -1 : 1;
        else if (whole != o.whole) c = whole < o.whole ? -1 : 1;
        else {
            const size_t n = std::max(frac.size(), o.frac.size());
            std::string a = frac, b = o.frac;
            a.resize(n, '0');
            b.resize(n, '0');
            c = a == b ? 0 : a < b ? -1 : 1;
        }
        return negative ? -c : c;
    }
};

inline size_t DecimalsOf(const QString& text) {
    const qsizetype sep = std::max(text.indexOf(QLatin1Char(',')), text.indexOf(QLatin1Char('.')));
    return sep < 0 ? 0 : size_t(text.size() - sep - 1);
}

// Hours and minutes of "H:MM", "HH:MM" or "HHMM"; the parts as typed otherwise.
// A clock time in one of the forms the program reads ("H:MM", "HH:MM",
// "HHMM"); none for another text ("12:5", "010:0"), which no range holds.
inline std::optional<std::pair<int, int>> ClockParts(const QString& text) {
    QString h, m;
    if (const qsizetype colon = text.indexOf(QLatin1Char(':')); colon >= 0) {
        h = text.left(colon);
        m = text.mid(colon + 1);
    } else if (text.size() == 4) {
        h = text.left(2);
        m = text.right(2);
    }
    if (h.isEmpty() || h.size() > 2 || m.size() != 2) return std::nullopt;
    bool okH = false, okM = false;
    const int hh = h.toInt(&okH), mm = m.toInt(&okM);
    if (!okH || !okM) return std::nullopt;
    return std::pair{hh, mm};
}

inline std::optional<std::vector<long long>> IpParts(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) return std::nullopt;
    std::vector<long long> out;
    for (const QString& p : parts) {
        bool ok = false;
        out.push_back(p.toLongLong(&ok));
        if (!ok) return std::nullopt;
    }
    return out;
}

inline QString HexNorm(QString text) {
    text = text.trimmed().toUpper();
    while (text.size() > 1 && text.startsWith(QLatin1Char('0'))) text.remove(0, 1);
    return text;
}

// The zero of a field of `kind` in one of its forms ("000,0", "0000",
// "0:00", "0.0.0.0"): not a text of zeros and separators of another kind.
inline bool IsZero(Kind kind, const QString& text) {
    switch (kind) {
    case Kind::Decimal: {
        const auto d = Decimal::Parse(text);
        return d && d->whole.empty() && d->frac.empty();
    }
    case Kind::Hex: {
        static const QRegularExpression zeros(QStringLiteral("^0+$"));
        return zeros.match(text.trimmed()).hasMatch();
    }
    case Kind::Clock:
        return ClockParts(text) == std::pair{0, 0};
    case Kind::Ip:
        return IpParts(text) == std::vector<long long>(4, 0);
    }
    return false;
}

// The field shows back the number typed. An empty field that its reader
// takes shows back empty or as the zero of its kind; an address field shows
// the zero address (no address) empty. Decimals are compared at
// `places`, the places the field showed before the typing (or shows now,
// where that is more): what the field does not show is cut, never rounded.
inline bool SameNumber(Kind kind, const QString& typed, const QString& shown, size_t places = 0) {
    if (typed.trimmed().isEmpty()) return shown.trimmed().isEmpty() || IsZero(kind, shown);
    if (shown.trimmed().isEmpty()) return kind == Kind::Ip && IsZero(kind, typed);
    switch (kind) {
    case Kind::Hex:
        return HexNorm(typed) == HexNorm(shown);
    case Kind::Clock: {
        const auto a = ClockParts(typed), b = ClockParts(shown);
        return a && b ? *a == *b : typed == shown;
    }
    case Kind::Ip: {
        const auto a = IpParts(typed), b = IpParts(shown);
        return a && b ? *a == *b : typed == shown;
    }
    case Kind::Decimal: {
        const auto a = Decimal::Parse(typed), b = Decimal::Parse(shown);
        if (!a || !b) return typed == shown;
        return a->Cut(std::max(places, DecimalsOf(shown)), false) == *b;
    }
    }
    return false;
}

// The range a refusal names, in any of the program's wordings ("Gültige
// Eingaben: 1,00 bis 65,53 MS/s", "Gültige Eingabe: 1000 bis 13000 MHz",
// "Gültiger Adressbereich: 1-20, 241 !", "Gültiger Bereich: -10.0... 10.0
// dB", "Zulässige PID-Werte: 0x0001 bis 0x1FFE", "Max. Eingabe: 100,000
// Mbit/s"): its edges, and the spans it holds where it names more than one.
struct Range {
    QString low, high;
    std::vector<std::pair<QString, QString>> spans;   // empty: low to high
    QString step;   // "in Schritten von 0,0000005 MHz": the numbers it holds lie on its grid
    // Named for an output that follows another on its named channel ("B
    // folgt A auf Kanal K 2"): it holds while that channel does, so only in
    // the state that met it, not in one where the leader is free.
    bool besideLeader = false;
};

// A decimal text in units of its n-th decimal, the places beyond cut as the
// readers cut them.
inline std::optional<long long> Scaled(const QString& text, size_t n) {
    const std::optional<Decimal> d = Decimal::Parse(text);
    if (!d || d->whole.size() > 12 || n > 6 + 12) return std::nullopt;
    const Decimal c = d->Cut(n, false);
    const std::string digits = c.whole + c.frac + std::string(n - c.frac.size(), '0');
    const long long v = std::stoll(digits.empty() ? std::string("0") : digits);
    return c.negative ? -v : v;
}

inline QString FromScaled(long long v, size_t n, QChar separator) {
    QString text = QString::number(v < 0 ? -v : v).rightJustified(qsizetype(n) + 1, QLatin1Char('0'));
    if (n > 0) text.insert(text.size() - qsizetype(n), separator);
    return v < 0 ? QLatin1Char('-') + text : text;
}

inline std::optional<Range> RangeOf(const QString& message) {
    static const QString num = QStringLiteral("(-?(?:0x)?[0-9A-Fa-f]+(?:[:.,][0-9A-Fa-f]+)*)");
    static const QRegularExpression label(QStringLiteral(
        "(Gültige Eingaben?|Gültiger Adressbereich|Gültiger Bereich|Zulässige [^:\\n]*-Werte)\\s*:\\s*"));
    static const QRegularExpression span(QStringLiteral("^") + num +
                                         QStringLiteral("\\s*(?:[^0-9\\s.]+\\s*)?(?:bis|\\.\\.\\.|-)\\s*") + num);
    static const QRegularExpression more(QStringLiteral("^\\s*,\\s*") + num + QStringLiteral("(?![0-9A-Za-z])"));
    static const QRegularExpression max(QStringLiteral("Max\\. Eingabe\\s*:\\s*") + num);
    const auto clean = [](QString s) {
        if (s.startsWith(QLatin1String("0x"))) s.remove(0, 2);
        if (s.startsWith(QLatin1String("-0x"))) s.remove(1, 2);
        return s;
    };
    if (const QRegularExpressionMatch m = max.match(message); m.hasMatch()) {
        // A top alone: the field holds no sign, so its bottom is 0 at the top's places.
        const QString high = clean(m.captured(1));
        QString low = QStringLiteral("0");
        if (const size_t n = DecimalsOf(high)) low += high.at(high.size() - qsizetype(n) - 1) + QString(qsizetype(n), u'0');
        return Range{low, high, {}, {}};
    }
    const QRegularExpressionMatch l = label.match(message);
    if (!l.hasMatch()) return std::nullopt;
    QString rest = message.mid(l.capturedEnd());
    const QRegularExpressionMatch m = span.match(rest);
    if (!m.hasMatch()) return std::nullopt;
    Range r{clean(m.captured(1)), clean(m.captured(2)), {}, {}};
    static const QRegularExpression beside(QStringLiteral(" folgt .+ auf Kanal "));
    r.besideLeader = beside.match(message).hasMatch();
    rest = rest.mid(m.capturedEnd());
    static const QRegularExpression grid(QStringLiteral("in Schritten von\\s*") + num);
    if (const QRegularExpressionMatch g = grid.match(rest); g.hasMatch()) r.step = g.captured(1);
    for (QRegularExpressionMatch n = more.match(rest); n.hasMatch(); n = more.match(rest)) {
        if (r.spans.empty()) r.spans.emplace_back(r.low, r.high);
        r.spans.emplace_back(clean(n.captured(1)), clean(n.captured(1)));
        r.high = clean(n.captured(1));
        rest = rest.mid(n.capturedEnd());
    }
    return r;
}

// The range holds the value: -1 below, 0 inside, 1 above (or between two
// spans); nullopt when the two cannot be compared.
inline std::optional<int> Where(Kind kind, const Range& r, const QString& typed);

inline std::optional<int> WhereInSpan(Kind kind, const QString& low, const QString& high, const QString& typed) {
    if (typed.trimmed().isEmpty()) return std::nullopt;
    switch (kind) {
    case Kind::Hex: {
        bool a = false, b = false, c = false;
        const qulonglong lo = low.toULongLong(&a, 16), hi = high.toULongLong(&b, 16);
        const QString t = HexNorm(typed);
        if (!a || !b || t.size() > 15) return (a && b) ? std::optional<int>(1) : std::nullopt;
        const qulonglong v = t.toULongLong(&c, 16);
        if (!c) return std::nullopt;
        return v < lo ? -1 : v > hi ? 1 : 0;
    }
    case Kind::Clock: {
        const auto lo = ClockParts(low), hi = ClockParts(high), v = ClockParts(typed);
        if (!lo || !hi || !v) return std::nullopt;
        if (v->second > 59) return 1;
        const int m = v->first * 60 + v->second;
        return m < lo->first * 60 + lo->second ? -1 : m > hi->first * 60 + hi->second ? 1 : 0;
    }
    case Kind::Ip: {
        // Part by part: each part within the parts of the edges.
        const auto lo = IpParts(low), hi = IpParts(high), v = IpParts(typed);
        if (!lo || !hi || !v) return std::nullopt;
        for (size_t i = 0; i < 4; ++i) {
            if ((*v)[i] < (*lo)[i]) return -1;
            if ((*v)[i] > (*hi)[i]) return 1;
        }
        return 0;
    }
    case Kind::Decimal: {
        const auto lo = Decimal::Parse(low), hi = Decimal::Parse(high), v = Decimal::Parse(typed);
        if (!lo || !hi || !v) return std::nullopt;
        return v->Compare(*lo) < 0 ? -1 : v->Compare(*hi) > 0 ? 1 : 0;
    }
    }
    return std::nullopt;
}

inline std::optional<int> Where(Kind kind, const Range& r, const QString& typed) {
    const std::optional<int> whole = WhereInSpan(kind, r.low, r.high, typed);
    if (whole == 0 && kind == Kind::Decimal && !r.step.isEmpty()) {
        // Off the grid is between two of its numbers.
        const size_t n = std::max(DecimalsOf(r.low), DecimalsOf(r.step));
        const auto v = Scaled(typed, n), low = Scaled(r.low, n), step = Scaled(r.step, n);
        if (!v || !low || !step || *step <= 0) return std::nullopt;
        if ((*v - *low) % *step != 0) return 1;
    }
    if (!whole || *whole != 0 || r.spans.empty()) return whole;
    for (const auto& [lo, hi] : r.spans)
        if (WhereInSpan(kind, lo, hi, typed) == 0) return 0;
    return 1;
}

// One step of the range's last place beside an edge; nullopt where there is
// no such number (below 0 for a field without a minus).
inline std::optional<QString> Step(Kind kind, const QString& edge, int by, bool minusAllowed) {
    switch (kind) {
    case Kind::Hex: {
        bool ok = false;
        const qlonglong v = edge.toLongLong(&ok, 16) + by;
        if (!ok || v < 0) return std::nullopt;
        return QString::number(v, 16).toUpper().rightJustified(edge.size(), QLatin1Char('0'));
    }
    case Kind::Clock: {
        const auto p = ClockParts(edge);
        if (!p) return std::nullopt;
        // One minute past the top is the minute 60, one below the bottom has none.
        if (by > 0) return QStringLiteral("%1:%2").arg(p->first).arg(p->second + 1, 2, 10, QLatin1Char('0'));
        if (p->first == 0 && p->second == 0) return std::nullopt;
        const int m = p->first * 60 + p->second - 1;
        return QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
    }
    case Kind::Ip: {
        // The last part one past its edge: "255.255.255.256"; none below 0.
        auto parts = IpParts(edge);
        if (!parts) return std::nullopt;
        const long long last = parts->back() + by;
        if (last < 0) return std::nullopt;
        return edge.section(QLatin1Char('.'), 0, 2) + QLatin1Char('.') + QString::number(last);
    }
    case Kind::Decimal: {
        const size_t n = DecimalsOf(edge);
        QString digits = edge;
        const bool negative = digits.startsWith(QLatin1Char('-'));
        const QChar sep = edge.contains(QLatin1Char('.')) ? QLatin1Char('.') : QLatin1Char(',');
        digits.remove(QLatin1Char('-')).remove(QLatin1Char(',')).remove(QLatin1Char('.'));
        bool ok = false;
        qlonglong v = digits.toLongLong(&ok);
        if (!ok) return std::nullopt;
        v = (negative ? -v : v) + by;
        if (v < 0 && !minusAllowed) return std::nullopt;
        QString text = QString::number(v < 0 ? -v : v).rightJustified(int(n) + 1, QLatin1Char('0'));
        if (n > 0) text.insert(text.size() - qsizetype(n), sep);
        return v < 0 ? QLatin1Char('-') + text : text;
    }
    }
    return std::nullopt;
}

// A message box that refuses what was typed: it names a range, or calls
// something invalid or not allowed.
inline bool IsRefusal(const QString& message) {
    return RangeOf(message).has_value() || message.contains(QStringLiteral("ungültig"), Qt::CaseInsensitive) ||
           message.contains(QStringLiteral("nicht erlaubt")) || message.contains(QStringLiteral("Gültige")) ||
           message.contains(QStringLiteral("Gültiger"));
}

// ---- The fields ------------------------------------------------------------------

// A field of an open editor: the page it is on (-1: the dialog itself), the
// page of a sheet nested there (-1: none; sheet's order * 100 + page index)
// and its id.
struct Key {
    int page = -1;
    int inner = -1;
    int id = 0;
    auto operator<=>(const Key&) const = default;
};

struct FieldInfo {
    Kind kind = Kind::Decimal;
    bool minus = false;
    QChar separator = QLatin1Char(',');   // of decimals the field admits
    int limit = 0;     // the typing limit; 0: none
    QString page;      // the page's title, for the messages
    std::optional<Range> range;   // the first range a refusal named
    std::vector<Range> ranges;    // every range a refusal of the field named
};

// A field of the open dialog, with the tab that shows its page where it is
// on a page of a sheet nested in a page or the dialog.
struct LiveField {
    Key key;
    ui::Window* owner = nullptr;   // null on a page of a nested sheet
    QLineEdit* edit = nullptr;
    QTabBar* tabs = nullptr;       // the nested sheet's tab bar
    int tab = -1;                  // the tab that shows the field's page
    QWidget* host = nullptr;       // the nested page
};

// The tab bar of the sheet whose pages a stack shows.
inline QTabBar* TabsBeside(const QStackedWidget* stack) {
    return stack && stack->parentWidget()
               ? stack->parentWidget()->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly)
               : nullptr;
}

// The stack that shows the pages of a tab bar's sheet.
inline QStackedWidget* StackBeside(const QTabBar* tabs) {
    return tabs && tabs->parentWidget()
               ? tabs->parentWidget()->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly)
               : nullptr;
}

// Clicks a tab as the user does: the sheet shows the page it maps to the tab.
inline void ClickTab(QTabBar* tabs, int index) {
    if (!tabs || tabs->currentIndex() == index) return;
    tabs->setCurrentIndex(index);
    QCoreApplication::sendPostedEvents();
}

// The page a sheet shows when its tab was clicked, marked with the tab by
// `ShowEveryTab`: the pages are built in the order they are first shown, not
// in the order of their tabs.
inline const char* const kShownByTab = "fieldwalk_tab";

// Types as the user does: the focus in the field, key by key, then out.
// `shownTyped`, when given, gets what the field shows once typed, before
// the focus leaves it: what the walk expects back.
inline void TypeInto(const LiveField& f, const QString& text, QString* shownTyped = nullptr) {
    test::TypeInField(f.edit, text, shownTyped);
}

// What a text typed key by key leaves in the field by the field's own input
// rule and limit: a key the rule refuses, or one past the limit, is not taken.
inline QString OwnCut(const QLineEdit* e, const QString& text) {
    const QValidator* v = e->validator();
    const QVariant limitProperty = e->property("ui_typing_limit");
    const int limit = limitProperty.isValid() ? limitProperty.toInt() : e->maxLength();
    QString cut;
    for (QChar ch : text) {
        QString next = cut + ch;
        int pos = int(next.size());
        if ((limit > 0 && next.size() > limit) || (v && v->validate(next, pos) == QValidator::Invalid)) continue;
        cut = next;
    }
    return cut;
}

inline bool Admits(const QValidator* v, const char* text) {
    QString t = QString::fromLatin1(text);
    int pos = int(t.size());
    return v->validate(t, pos) != QValidator::Invalid;
}

// A field whose input rule admits digits and no letters beyond hex: its kind.
inline std::optional<FieldInfo> NumberField(const QLineEdit* e) {
    const QValidator* v = e->validator();
    if (!v || !Admits(v, "7") || Admits(v, "G")) return std::nullopt;
    FieldInfo f;
    const bool hex = Admits(v, "A"), comma = Admits(v, "7,"), point = Admits(v, "7."), colon = Admits(v, "7:");
    f.minus = Admits(v, "-7");
    f.separator = comma || !point ? QLatin1Char(',') : QLatin1Char('.');
    const QVariant limit = e->property("ui_typing_limit");
    f.limit = limit.isValid() ? limit.toInt() : (e->maxLength() < 32767 ? e->maxLength() : 0);
    if (colon) f.kind = Kind::Clock;
    else if (point && !comma && (e->text().count(QLatin1Char('.')) == 3 || f.limit == 15)) f.kind = Kind::Ip;
    else if (hex) f.kind = Kind::Hex;
    else f.kind = Kind::Decimal;
    return f;
}

inline QLineEdit* LineEditOf(QWidget* w) {
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->isEditable() ? combo->lineEdit() : nullptr;
    return qobject_cast<QLineEdit*>(w);
}

// The built pages of the sheets nested directly in a window's host: their
// hosts (the template id they carry names their controls, in widget order)
// with the key's inner index and the tab's title.
struct NestedPage {
    int inner = -1;
    QWidget* host = nullptr;
    QString title;
    QTabBar* tabs = nullptr;
    int tab = -1;
};

inline QWidget* TemplateHostAbove(QWidget* w) {
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (p->property(ui::kTemplateIdProperty).isValid()) return p;
    return nullptr;
}

inline std::vector<NestedPage> NestedPages(QWidget* host, const std::set<const QWidget*>& known) {
    std::vector<NestedPage> out;
    int sheet = 0;
    for (QStackedWidget* stack : host->findChildren<QStackedWidget*>()) {
        if (TemplateHostAbove(stack) != host) continue;
        bool outer = false;
        for (int i = 0; i < stack->count(); ++i) outer = outer || known.count(stack->widget(i));
        if (outer) continue;
        QTabBar* tabs = TabsBeside(stack);
        // A page is known by the tab that showed it: the stack holds the
        // pages in the order they were built.
        for (int i = 0; i < stack->count(); ++i) {
            QWidget* page = stack->widget(i);
            const QVariant tab = page->property(kShownByTab);
            if (!page->property(ui::kTemplateIdProperty).isValid() || !tab.isValid() || !tabs) continue;
            const int t = tab.toInt();
            out.push_back({sheet * 100 + t, page, t < tabs->count() ? tabs->tabText(t) : QString(), tabs, t});
        }
        ++sheet;
    }
    return out;
}

// Every number field and every list a dialog holds on its built pages,
// greyed, hidden or read-only too, each with its widget.
struct Held {
    std::map<Key, const QWidget*> fields, lists;
    void Hold(const Key& key, QWidget* w, QLineEdit* e) {
        if (qobject_cast<QComboBox*>(w)) lists[key] = w;
        if (e && NumberField(e)) fields[key] = w;
    }
};

// Every enabled, visible, writable number field of the editor, its built
// pages and the built pages of sheets nested in them.
// With `disabledToo`, the visible fields a state of the dialog disables as
// well. `plain`, when given, gets the line edits beside them whose input
// rule admits no number: a field that lost its rule is one of them. `held`,
// when given, gets every number field and list the pages hold.
inline std::vector<LiveField> LiveFields(ui::Dialog& dlg, std::map<Key, FieldInfo>* found, bool disabledToo = false,
                                         std::set<Key>* plain = nullptr, Held* held = nullptr) {
    std::vector<std::pair<int, ui::Dialog*>> windows{{-1, &dlg}};
    auto* editor = dynamic_cast<cards::CardSheetEditor*>(&dlg);
    if (editor)
        for (int i = 0; i < editor->Sheet().GetPageCount(); ++i)
            if (ui::PropertyPage* p = editor->Sheet().GetPage(i); p && p->Widget()) windows.emplace_back(i, p);
    std::set<const QWidget*> known;
    for (auto [page, w] : windows) known.insert(w->Widget());
    std::vector<LiveField> out;
    auto add = [&](const Key& key, ui::Window* owner, QLineEdit* e, const QString& title, QTabBar* tabs = nullptr,
                   int tab = -1, QWidget* host = nullptr) {
        std::optional<FieldInfo> info = NumberField(e);
        if (!info && plain) plain->insert(key);
        if (!info) return;
        out.push_back({key, owner, e, tabs, tab, host});
        if (found && !found->count(key)) {
            info->page = title;
            (*found)[key] = *info;
        }
    };
    auto usable = [disabledToo](QWidget* w, QLineEdit* e, QWidget* host) {
        return e && (disabledToo || e->isEnabled()) && !e->isReadOnly() && w->isVisibleTo(host);
    };
    for (auto [page, w] : windows) {
        const QString title = page >= 0 ? editor->Sheet().GetPageTitle(page) : QString();
        for (const ui::ControlTemplate& ct : w->Template().controls) {
            ui::Control* c = ct.id > 2 ? w->Item(ct.id) : nullptr;
            QLineEdit* e = c && c->Widget() ? LineEditOf(c->Widget()) : nullptr;
            if (held && c) held->Hold(Key{page, -1, ct.id}, c->Widget(), e);
            if (usable(c ? c->Widget() : nullptr, e, w->Widget())) add(Key{page, -1, ct.id}, w, e, title);
        }
        for (const NestedPage& n : NestedPages(w->Widget(), known)) {
            const int templateId = n.host->property(ui::kTemplateIdProperty).toInt();
            const ui::DialogTemplate* t = ui::FindTemplate(templateId);
            if (!t) continue;
            // The page's widgets follow its template's order.
            size_t k = 0;
            for (QObject* o : n.host->children()) {
                auto* widget = qobject_cast<QWidget*>(o);
                if (!widget) continue;
                const int id = k < t->controls.size() ? t->controls[k].id : -1;
                ++k;
                if (id <= 2) continue;
                QLineEdit* e = LineEditOf(widget);
                if (held) held->Hold(Key{page, n.inner, id}, widget, e);
                if (usable(widget, e, n.host))
                    add(Key{page, n.inner, id}, nullptr, e,
                        (title.isEmpty() ? QString() : title + QStringLiteral(" / ")) + n.title, n.tabs, n.tab, n.host);
            }
        }
    }
    return out;
}

// Notes, while it lives, every object given a parent anywhere: since the tab
// bars were last found, a new one can only be one of these or inside one.
class ChildrenAdded : public QObject {
public:
    ChildrenAdded() { QCoreApplication::instance()->installEventFilter(this); }
    ~ChildrenAdded() override { QCoreApplication::instance()->removeEventFilter(this); }
    std::vector<QPointer<QObject>> added;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::ChildAdded) added.emplace_back(static_cast<QChildEvent*>(e)->child());
        return false;
    }
};

// Shows every tab once, as the user clicks them, so that every page is built;
// each page shown is marked with the tab that showed it. `afterClick`, when
// given, runs after each click: what a page shows as it is first shown.
inline void ShowEveryTab(ui::Dialog& dlg, const std::function<void()>& afterClick = nullptr) {
    QWidget* root = dlg.Widget();
    std::set<std::pair<const QTabBar*, int>> shown;
    // The dialog's tab bars are found once; after a click only what was
    // added is searched for new ones.
    ChildrenAdded watch;
    std::vector<QPointer<QTabBar>> bars;
    const auto take = [&bars](QTabBar* t) {
        if (std::none_of(bars.begin(), bars.end(), [t](const QPointer<QTabBar>& b) { return b == t; })) bars.emplace_back(t);
    };
    if (root)
        for (QTabBar* t : root->findChildren<QTabBar*>()) take(t);
    // A bar's depth below the dialog, -1 when it is not inside it.
    const auto depth = [root](const QObject* o) {
        int d = 0;
        for (; o && o != root; o = o->parent()) ++d;
        return o ? d : -1;
    };
    // Where a bar stands in the tree, for bars alike in depth: the first in
    // the tree's order comes first.
    const auto path = [root](const QObject* o) {
        std::vector<qsizetype> out;
        for (; o && o != root; o = o->parent()) out.insert(out.begin(), o->parent() ? o->parent()->children().indexOf(o) : 0);
        return out;
    };
    // The innermost tab bar in view first: a page's own tabs are all shown
    // before a tab outside it takes the page out of view.
    for (bool more = true; more && dlg.Widget();) {
        more = false;
        for (const QPointer<QObject>& o : watch.added) {
            if (!o) continue;
            if (auto* t = qobject_cast<QTabBar*>(o.data())) take(t);
            for (QTabBar* t : o->findChildren<QTabBar*>()) take(t);
        }
        watch.added.clear();
        QTabBar* next = nullptr;
        int nextTab = -1, nextDepth = -1;
        for (const QPointer<QTabBar>& tabs : bars) {
            if (!tabs) continue;
            const int d = depth(tabs);
            if (d < 0 || d < nextDepth || !tabs->isVisibleTo(root)) continue;
            int unshown = -1;
            for (int i = 0; i < tabs->count() && unshown < 0; ++i)
                if (!shown.count({tabs, i})) unshown = i;
            if (unshown < 0 || (d == nextDepth && path(next) < path(tabs))) continue;
            next = tabs;
            nextTab = unshown;
            nextDepth = d;
        }
        if (!next) break;
        shown.insert({next, nextTab});
        ClickTab(next, nextTab);
        if (QStackedWidget* stack = StackBeside(next); stack && next->currentIndex() == nextTab && stack->currentWidget())
            stack->currentWidget()->setProperty(kShownByTab, nextTab);
        if (afterClick) afterClick();
        more = true;
    }
}

// Runs once the refresh tick of every page of an editor that has one (the
// sheets that take a click in on their tick: the SI/PSI sheet's manual ids),
// then the editor's own (a twin receiver's channel B that follows channel A,
// its CAT copy, its base switch).
inline void TickPages(ui::Dialog& dlg) {
    auto* editor = dynamic_cast<cards::CardSheetEditor*>(&dlg);
    if (!editor) return;
    for (int i = 0; i < editor->Sheet().GetPageCount(); ++i)
        if (ui::PropertyPage* p = editor->Sheet().GetPage(i); p && p->Widget() && p->HasTimer(TiCardRefresh)) {
            p->OnTimer(TiCardRefresh);
            QCoreApplication::sendPostedEvents();
        }
    if (dlg.IsModalRunning() && dlg.Widget() && dlg.HasTimer(TiCardRefresh)) {
        dlg.OnTimer(TiCardRefresh);
        QCoreApplication::sendPostedEvents();
    }
}

// ---- The rounds ----------------------------------------------------------------------

// DerivedHigh types only the fields whose typing derives partners, each
// with its range's high edge, and leaves the partners as derived: the store
// must refuse a partner it derived past its range, as a typed one.
// Step: one step above the shown value in its last place, a text of its own
// that the walk with the main window's tick types (not one of kRounds).
// ValueOfItsOwn: a number inside the range for each field, no two fields of
// a dialog alike, with one decimal more than a decimal field shows; last,
// when the other rounds' refusals have named the ranges.
enum class Round { Longest, LeadingZero, ValueOfItsOwn, Empty, Own, Low, High, BelowLow, AboveHigh, DerivedHigh, Step };
inline constexpr Round kRounds[] = {Round::Longest,  Round::LeadingZero, Round::Empty,
                                    Round::Own,      Round::Low,         Round::High,
                                    Round::BelowLow, Round::AboveHigh,   Round::DerivedHigh,
                                    Round::ValueOfItsOwn};

inline const char* Name(Round r) {
    switch (r) {
    case Round::Longest: return "the longest text";
    case Round::LeadingZero: return "a leading zero";
    case Round::ValueOfItsOwn: return "a value of its own, one decimal more";
    case Round::Empty: return "an empty field";
    case Round::Own: return "the shown value";
    case Round::Low: return "the range's low edge";
    case Round::High: return "the range's high edge";
    case Round::BelowLow: return "one step below the range";
    case Round::AboveHigh: return "one step above the range";
    case Round::Step: return "one step above the shown value";
    case Round::DerivedHigh: return "a leader's high edge, its partners derived";
    }
    return "";
}

// A leading zero in place of the first digit where the text fills the field:
// "0474,0" for "474,00" with a limit of 6, "02:05" for "12:05".
inline std::optional<QString> LeadingZero(const FieldInfo& f, const QString& shown, int limit) {
    if (f.kind == Kind::Ip) return std::nullopt;
    if (shown.isEmpty() || !shown.front().isDigit()) return QStringLiteral("05");
    if (f.kind == Kind::Clock) {
        const auto p = ClockParts(shown);
        if (!p) return std::nullopt;
        return QStringLiteral("0%1:%2").arg(p->first % 10).arg(p->second, 2, 10, QLatin1Char('0'));
    }
    QString text = (QLatin1Char('0') + shown).left(limit);
    while (text.endsWith(QLatin1Char(',')) || text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

// `by` steps of the last place above `from` (minutes of a clock time).
inline std::optional<QString> StepsAbove(Kind kind, const QString& from, int by, bool minusAllowed) {
    if (by == 0) return from;
    if (kind != Kind::Clock) return Step(kind, from, by, minusAllowed);
    const auto p = ClockParts(from);
    if (!p) return std::nullopt;
    const int m = p->first * 60 + p->second + by;
    return QStringLiteral("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QLatin1Char('0'));
}

// A value of its own for the `ordinal`-th field of a dialog: that many steps
// of the last place above the low edge of its range (of the shown value
// while no refusal named one), fewer where that leaves the range, so two
// fields with one range get two numbers. A decimal field gets one decimal
// more than it shows, a "5", which its reader cuts: "1,035" for a field
// showing "00,00" with the range 1,00 to 65,53 (ordinal 3).
inline std::optional<QString> ValueOfItsOwn(const FieldInfo& f, const QString& shown, int ordinal, int limit) {
    const QString base = f.range ? (f.range->spans.empty() ? f.range->low : f.range->spans.front().first) : shown;
    if (base.trimmed().isEmpty()) return std::nullopt;
    // A range with a grid is stepped on its grid.
    const QString grid = f.kind == Kind::Decimal && f.range ? f.range->step : QString();
    const size_t n = std::max(DecimalsOf(base), DecimalsOf(grid));
    const auto onGrid = [&](int by) -> std::optional<QString> {
        const auto from = Scaled(base, n), step = Scaled(grid, n);
        if (!from || !step) return std::nullopt;
        return FromScaled(*from + by * *step, n, f.separator);
    };
    std::optional<QString> value;
    for (int by = ordinal; by >= 0 && !value; --by) {
        value = grid.isEmpty() ? StepsAbove(f.kind, base, by, f.minus) : onGrid(by);
        if (value && f.range && Where(f.kind, *f.range, *value).value_or(0) != 0) value.reset();
    }
    if (!value) return std::nullopt;
    if (f.kind == Kind::Decimal) value->replace(f.separator == u',' ? u'.' : u',', f.separator);
    const size_t places = DecimalsOf(shown);
    if (f.kind == Kind::Decimal && places > 0 && DecimalsOf(*value) <= places) {
        QString more = *value;
        if (DecimalsOf(more) == 0) more += f.separator;
        more += QString(qsizetype(places - DecimalsOf(more)), u'0') + QLatin1Char('5');
        if (more.size() <= limit) return more;
    }
    if (value->size() > limit) return std::nullopt;
    return value;
}

// The low and the high edges of every range the field named, each once:
// first those of its first range, then each span's (a range of spans, "1-20,
// 241", has its inner edges 20 and 241 too) and each other range's. The
// edge rounds type the `edge`-th of them.
struct Edges {
    std::vector<QString> lows, highs;
};
inline Edges EdgesOf(const FieldInfo& f) {
    Edges e;
    const auto add = [&f](std::vector<QString>& to, const QString& edge) {
        if (std::none_of(to.begin(), to.end(), [&](const QString& t) { return SameNumber(f.kind, t, edge); }))
            to.push_back(edge);
    };
    std::vector<Range> all;
    if (f.range) all.push_back(*f.range);
    all.insert(all.end(), f.ranges.begin(), f.ranges.end());
    for (const Range& r : all) {
        add(e.lows, r.low);
        add(e.highs, r.high);
        for (const auto& [lo, hi] : r.spans) {
            add(e.lows, lo);
            add(e.highs, hi);
        }
    }
    return e;
}

inline bool IsEdgeRound(Round r) {
    return r == Round::Low || r == Round::High || r == Round::BelowLow || r == Round::AboveHigh;
}

// What the round types into a field showing `shown`, the `ordinal`-th of its
// dialog; nullopt leaves it alone. Every text is one the field's limit lets
// through whole. The edge rounds type the `edge`-th edge of `EdgesOf`.
inline std::optional<QString> TextFor(Round r, const FieldInfo& f, const QString& shown, int ordinal = 1, int edge = 0) {
    const int limit = f.limit > 0 ? f.limit : 20;
    // An edge in the field's own decimal separator ("-10.0" of a refusal
    // for a field that takes "-10,0").
    const auto fits = [&](std::optional<QString> text) -> std::optional<QString> {
        if (!text || text->size() > limit) return std::nullopt;
        if (f.kind == Kind::Decimal) text->replace(f.separator == u',' ? u'.' : u',', f.separator);
        return text;
    };
    switch (r) {
    case Round::Longest:
        switch (f.kind) {
        case Kind::Decimal: return QString(limit, QLatin1Char('9'));
        case Kind::Hex: return QString(f.limit > 0 ? f.limit : 8, QLatin1Char('F'));
        case Kind::Clock: return fits(QStringLiteral("99:99"));
        case Kind::Ip: return fits(QStringLiteral("999.999.999.999"));
        }
        break;
    case Round::LeadingZero:
        return LeadingZero(f, shown, limit);
    case Round::ValueOfItsOwn:
        return ValueOfItsOwn(f, shown, ordinal, limit);
    case Round::Empty:
        return QString();
    case Round::Own:
        return std::nullopt;
    case Round::DerivedHigh:
        return f.range ? fits(f.range->high) : std::nullopt;
    case Round::Low:
    case Round::High:
    case Round::BelowLow:
    case Round::AboveHigh: {
        const Edges e = EdgesOf(f);
        const std::vector<QString>& edges = r == Round::Low || r == Round::BelowLow ? e.lows : e.highs;
        if (edge < 0 || size_t(edge) >= edges.size()) return std::nullopt;
        const QString& at = edges[size_t(edge)];
        if (r == Round::Low || r == Round::High) return fits(at);
        return fits(Step(f.kind, at, r == Round::BelowLow ? -1 : +1, f.minus));
    }
    case Round::Step:
        return Step(f.kind, shown, +1, f.minus);
    }
    return std::nullopt;
}

// ---- Fields whose value the program derives or rounds by design ---------------------

struct Listed {
    std::vector<int> fields;
    std::vector<int> types;   // empty: every type with the field
    const char* why;
};

// Fields whose value the program derives or rounds by design, each with its
// rule. (An empty field its reader takes shows back as 0: SameNumber.)
// A partner output's frequency (A2 = A1 plus the raster spacing, B2 from
// B1) is derived while the user types; the walk compares what the field
// holds when it is stored, so it needs no entry. Type 0: the dialogs of the
// menus and of the planning window.
inline const Listed kDerivedByDesign[] = {
    // The old and new address of the bus-address dialog's addressing are the
    // arguments of one programming, not stored: on opening, the old address
    // is the last base unit's (241 when it has none) and the new one empty.
    {{1156, 1157}, {0}, "the addressing's arguments: not stored"},
};

// Partners that typing a field derives: typing `leader` writes each of
// `partners` in turn, each from the one before by `derive`. The walk expects
// a partner it did not type over to show what the rule gives, never what the
// page shows.
struct Partners {
    int leader;
    std::vector<int> partners;
    std::vector<int> types;
    QString (*derive)(const QString& from, const ui::Window& page, int type, int leader);
    const char* why;
    // Stores the card as a controller or an older file may leave it: the
    // leader free at `tenths` and its partner's channel named, so that the
    // partner is greyed when the editor opens and a choice derives it there
    // from the leader's stored value. Null where the walk knows no such card.
    void (*greyed)(CardRecord& card, int tenths) = nullptr;
};

// The number a frequency field shows, as far as it reads as one.
inline double MegahertzOf(const QString& text) {
    QString number;
    for (QChar ch : text.trimmed()) {
        if (ch.isDigit()) number += ch;
        else if ((ch == u',' || ch == u'.') && !number.contains(u'.')) number += u'.';
        else break;
    }
    return number.toDouble();
}

// A quad output's partner lies one raster spacing above the output before
// it, at one decimal: the spacing the raster list shows (the walk plans
// without the alternative output parameters), 8 MHz on the cards that keep
// their outputs in one row.
inline QString OneRasterAbove(const QString& from, const ui::Window& page, int type, int leader) {
    double spacing = 8.0;
    if (!cardtypes::tsproc::kQuadEightMhzRaster.Has(type)) {
        const ui::Control* raster =
            page.Item(leader == servfilter::IDC_QSO_FREQUENCY[0] ? servfilter::IDC_QSO_RASTER_A : servfilter::IDC_QSO_RASTER_B);
        spacing = raster ? MegahertzOf(raster->GetText()) : 0.0;
    }
    return QString::asprintf("%.1f", MegahertzOf(from) + spacing).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The quad service filters whose output page derives the partners.
inline const std::vector<int> kQuadPairs = {149, 150, 152, 153, 154, 155, 156, 192, 195};

// Output A1 free at `tenths`, A2 on the centre of the highest channel below
// it: the editor's set-up names A2's channel, which greys its field.
inline void SecondOutputOnAChannel(CardRecord& card, int tenths) {
    int centre = -1;
    for (int r = 0; r < std::clamp(g_tvChannelCount, 0, kTvChannelRows); ++r) {
        const uint8_t* c = g_tvChannelTable[size_t(r)].centre;
        const int t = BcdToInt(c[0], c[1]);
        if (t <= tenths && t > centre) centre = t;
    }
    if (centre < 0) return;
    card.SetBcd(CardRecord::kOutputFrequency, IntToBcdWord(tenths));
    card.SetBcd(CardRecord::kOutputFrequencyB, IntToBcdWord(centre));
}

inline const Partners kDerivedPartners[] = {
    {servfilter::IDC_QSO_FREQUENCY[0],
     {servfilter::IDC_QSO_FREQUENCY[1], servfilter::IDC_QSO_FREQUENCY[2], servfilter::IDC_QSO_FREQUENCY[3]},
     {151}, OneRasterAbove, "outputs A2 to A4 follow A1 in a row"},
    {servfilter::IDC_QSO_FREQUENCY[2], {servfilter::IDC_QSO_FREQUENCY[3]}, {151}, OneRasterAbove, "A4 follows A3"},
    {servfilter::IDC_QSO_FREQUENCY[0], {servfilter::IDC_QSO_FREQUENCY[1]}, kQuadPairs, OneRasterAbove, "A2 follows A1",
     SecondOutputOnAChannel},
    {servfilter::IDC_QSO_FREQUENCY[2], {servfilter::IDC_QSO_FREQUENCY[3]}, kQuadPairs, OneRasterAbove, "B2 follows B1"},
};

// Fields that follow another on the editor's tick while the card's output
// is free: the tick writes `follower` (page and id) from what `leader`
// shows, by `follows`, while the follower is greyed; none where the follower
// does not follow. The walk expects the follower to show what the rule gives
// once the ticks ran, and back after reopening. A free output is planned in the
// cases of the types listed (`FollowerTypes`).
struct Follower {
    Key leader, follower;
    std::vector<int> types;
    std::optional<QString> (*follows)(const QString& leader);
    const char* why;
};

// 8 MHz above, as far as the output frequency field holds it (999,9 MHz).
inline std::optional<QString> EightMegahertzAbove(const QString& leader) {
    const std::optional<Decimal> d = Decimal::Parse(leader);
    const std::optional<long long> tenths = d && !d->negative ? Scaled(leader, 1) : std::nullopt;
    if (!tenths || *tenths + 80 > 9999) return std::nullopt;
    return FromScaled(*tenths + 80, 1, QLatin1Char(','));
}

inline const Follower kFollowers[] = {
    {{0, -1, IDC_TP_OUTPUT_FREQUENCY}, {1, -1, IDC_TP_OUTPUT_FREQUENCY}, {112, 115, 116}, EightMegahertzAbove,
     "a twin QAM's channel B follows a free channel A 8 MHz above"},
};

// The card types a follower rule lists.
inline std::vector<int> FollowerTypes() {
    std::set<int> types;
    for (const Follower& f : kFollowers) types.insert(f.types.begin(), f.types.end());
    return {types.begin(), types.end()};
}

// The partners typing `leader` derives on a card of `type`; null: none.
inline const Partners* PartnersOf(int leader, int type) {
    for (const Partners& p : kDerivedPartners)
        if (p.leader == leader && std::count(p.types.begin(), p.types.end(), type)) return &p;
    return nullptr;
}

inline bool IsListed(const Listed* begin, const Listed* end, int field, int type) {
    for (const Listed* l = begin; l != end; ++l)
        if (std::count(l->fields.begin(), l->fields.end(), field) &&
            (l->types.empty() || std::count(l->types.begin(), l->types.end(), type)))
            return true;
    return false;
}

// Keeps the project as it stands in `copy`, and reads it back from there, so
// that every round of a walk starts from the same project.
inline void KeepProjectIn(const QString& copy) {
    ASSERT_EQ(WriteProjectFile(), 1);
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(g_projectPath, copy));
}
inline void ProjectBackFrom(const QString& copy) {
    QFile::remove(g_projectPath);
    ASSERT_TRUE(QFile::copy(copy, g_projectPath));
    ASSERT_EQ(ReadProjectFile(), 1);
}

inline bool Excused(int field, int type) {
    return IsListed(std::begin(kDerivedByDesign), std::end(kDerivedByDesign), field, type);
}

// Fields that show back a number the program forms from the one typed, each
// with its rule: what the rule gives of the text typed is compared with what
// the field shows.
struct ShownByRule {
    std::vector<int> fields;
    std::vector<int> types;
    QString (*shows)(const QString& typed);
    const char* why;
};

// With the start option /P the analogue receiver's output frequency shows
// its tenths and a "5" behind them: "999,9" shows back as "999,95". The
// field keeps tenths, so a hundredth typed is cut.
inline QString TenthsAndAFive(const QString& typed) {
    if (!g_directEntryEnabled) return typed;
    const Decimal d = Decimal::Parse(typed).value_or(Decimal{}).Cut(1, false);
    return (d.whole.empty() ? QStringLiteral("0") : QString::fromStdString(d.whole)) + QLatin1Char(',') +
           (d.frac.empty() ? QStringLiteral("0") : QString::fromStdString(d.frac)) + QLatin1Char('5');
}

inline const ShownByRule kShownByRule[] = {
    {{analogue::IDC_A_OUTPUT_FREQUENCY}, {64, 65, 66, 67, 68, 69, 74, 75, 76, 77}, TenthsAndAFive,
     "with /P the output frequency shows a \"5\" behind its tenths"},
};

// What a field typed `typed` is to show back: what its rule gives, where one
// lists it.
inline QString ShownBack(int field, int type, const QString& typed) {
    for (const ShownByRule& r : kShownByRule)
        if (std::count(r.fields.begin(), r.fields.end(), field) && std::count(r.types.begin(), r.types.end(), type))
            return r.shows(typed);
    return typed;
}

// The number a field that shows `shown` back keeps: the one typed, where a
// rule forms what it shows from that.
inline QString KeptOf(int field, int type, const QString& typed, const QString& shown) {
    return ShownBack(field, type, typed) == typed ? shown : typed;
}

// Fields whose own text a state refuses on storing, each with the text the
// walk types to go on and its rule: the refusal is right, the field is not
// compared in that round. It holds only where the refused text is the one
// the rule names (`refused`), in the state it names: the box beside the
// field (`boxes`, one for each of `fields`) ticked.
struct OwnTextRefused {
    std::vector<int> fields;
    std::vector<int> boxes;
    std::vector<int> types;
    const char* refused;
    const char* text;
    const char* why;
};
inline const OwnTextRefused kOwnTextRefusedInState[] = {
    // The transmodulator options keep a test line's tick by its line
    // number: a ticked line never set shows 0, which no test line can be.
    {{IDC_TCX_TEST_LINE[0], IDC_TCX_TEST_LINE[1], IDC_TCX_TEST_LINE[2], IDC_TCX_TEST_LINE[3], IDC_TCX_TEST_LINE[4],
      IDC_TCX_TEST_LINE[5]},
     {IDC_TCX_TEST_ON[0], IDC_TCX_TEST_ON[1], IDC_TCX_TEST_ON[2], IDC_TCX_TEST_ON[3], IDC_TCX_TEST_ON[4], IDC_TCX_TEST_ON[5]},
     {198, 199, 200, 201, 202, 203, 204, 205, 206}, "0", "17", "a ticked test line left at 0 is refused"},
};

// The text to go on with where `field` of `owner` refused `refused` and a
// listed rule holds for it there; null where none does.
inline const char* OwnTextRefusedGoOn(const ui::Window& owner, int field, int type, const QString& refused) {
    for (const OwnTextRefused& l : kOwnTextRefusedInState) {
        if (!std::count(l.types.begin(), l.types.end(), type) || refused.trimmed() != QLatin1String(l.refused)) continue;
        const auto it = std::find(l.fields.begin(), l.fields.end(), field);
        if (it != l.fields.end() && owner.IsButtonChecked(l.boxes[size_t(it - l.fields.begin())])) return l.text;
    }
    return nullptr;
}

// Refusals of a card's state rather than of a field, or that name no field:
// a round they end is not reached, and the walk says so.
inline const char* const kStateRefusals[] = {
    // The LCN editor's service dialog refuses an empty name with the text
    // it refuses its ids with; the focus then goes to the name, no number
    // field.
    "Bitte geben Sie einen gültigen Namen, Typ, Service-ID",
    // A router's outputs each need a drop filter; an input switched off keeps none.
    "Jedem Ausgang muß mindestens ein Drop-Filter",
};

inline bool StateRefusal(const QString& message) {
    for (const char* text : kStateRefusals)
        if (message.contains(QString::fromUtf8(text))) return true;
    return false;
}

// The field a refusal names in its text (and caption) where the dialog's
// own rule puts the focus elsewhere:
// - the bus-address dialog puts it in its first row whichever row it
//   refuses, and names the row ("Die Busadresse der 2. Grundeinheit …",
//   "Die Busadresse des 2. SAT-ZF-Vorverteiler …"). Without this the walk
//   would take a later row's refusal for one of the first row's own text.
//   (The hardware configuration's refusal of its one address reads alike
//   and puts the focus in that field: it is told by the focus.)
// - the sound standard refuses a carrier's level with the focus in no
//   field; its text names the carrier ("Der 2. Tonträger-Pegel …") and its
//   caption the channel ("Kanal A", "Kanal B"; a transmodulator has one
//   channel, captioned "Information").
inline std::optional<int> FieldNamedIn(const ui::Dialog& dlg, const QString& message, const QString& caption) {
    if (dlg.ResourceId() == IDD_TONNORM) {
        static const QRegularExpression level(QStringLiteral("^Der ([12])\\. Tonträger-Pegel ist ungültig!"));
        const QRegularExpressionMatch m = level.match(message);
        if (!m.hasMatch()) return std::nullopt;
        const bool first = m.captured(1) == QLatin1String("1");
        if (caption == QLatin1String("Kanal B")) return first ? IDC_TON_LEVEL1_B : IDC_TON_LEVEL2_B;
        return first ? IDC_TON_LEVEL1_A : IDC_TON_LEVEL2_A;
    }
    if (dlg.ResourceId() != IDD_BUSADRESSEN) return std::nullopt;
    static const QRegularExpression row(QStringLiteral("^Die Busadresse de[rs] (\\d+)\\. "));
    const QRegularExpressionMatch m = row.match(message);
    if (!m.hasMatch()) return std::nullopt;
    const int n = m.captured(1).toInt();
    if (n < 1 || n > int(std::size(kBusAddressRowIds))) return std::nullopt;
    return kBusAddressRowIds[n - 1];
}

// ---- The desktop of the walk ---------------------------------------------------------

// A desktop that answers as the walks do: every box is kept, a question is
// answered yes (but those offering to program the head end or a card), and no file,
// folder or printer is chosen.
class AnsweringDesktop : public test::ScriptedDesktop {
public:
    int MessageBox(ui::Window*, const QString& text, const QString& caption, unsigned flags) override {
        boxes.push_back(text);
        captions[text] = caption;
        const unsigned buttons = flags & ui::MB_BUTTONMASK;
        // The walk stores; it does not program the head end or a card.
        if (text.contains(QStringLiteral("noch nicht in den NK")) || text.contains(QStringLiteral("in die Einsteckkarte übernehmen")))
            return ui::IDNO;
        if (buttons == ui::MB_YESNO || buttons == ui::MB_YESNOCANCEL) return ui::IDYES;
        return ui::IDOK;
    }
    bool ShowFileDialog(ui::Window*, ui::FileDialogRequest&) override { return false; }
    bool ChooseFolder(ui::Window*, const QString&, QString&) override { return false; }
    bool PrintDialog(ui::Window*, QPrinter&, ui::PrintDialogResult&) override { return false; }

    std::vector<QString> boxes;
    std::map<QString, QString> captions;   // of each box's text
};

class WalkDesktop : public AnsweringDesktop {
public:
    enum class Mode { Find, Type, Read };

    int RunModal(ui::Dialog& dlg) override {
        // Dialogs opened by the walked dialog's own store, and dialogs that
        // ask to be opened again, are not walked. A prompt that refused what
        // was typed asks again: that is its way of staying open, and it is
        // answered once with a text it takes.
        const int walked = int(through.size());
        // An editor that closed itself as it was stored, to show the layout a
        // choice asks for (another tuner kind), is opened again by the
        // program: the user goes on there once.
        const bool reopened = depth_ == walked && entered_.count(depth_) && mode == Mode::Type && closed &&
                              refusedOnClose_.isEmpty() && g_reopenCardEditor && !reopened_;
        if (!reopened && (depth_ > walked || entered_.count(depth_))) {
            if (depth_ == walked && mode == Mode::Type && (closed || !refusedOnClose_.isEmpty())) {
                AskedAgain();
                if (const int answer = AnswerAskedAgain(dlg); answer != ui::IDCANCEL) return answer;
            }
            g_rereadCard = 0;
            g_reopenCardEditor = 0;
            return ui::IDCANCEL;
        }
        if (reopened) GoOnInTheReopened();
        entered_.insert(depth_);
        ++depth_;
        dlg.CreateForModal();
        QCoreApplication::sendPostedEvents();
        ShowEveryTab(dlg);
        int result = ui::IDCANCEL;
        if (depth_ - 1 == walked) {
            reached = true;
            // The state the walk is in is chosen in the dialog each time it
            // is walked; on reading back, the dialog shows what the card kept.
            // The choices made before it closed are the editor's to keep.
            if (enter && mode != Mode::Read && !reopened) {
                enter(dlg);
                QCoreApplication::sendPostedEvents();
            }
        }
        if (depth_ - 1 < walked) {
            // A dialog on the way: it opens the next one, and once that
            // stored what was typed, it stores too, as the user closes it.
            through[size_t(depth_ - 1)](dlg);
            QCoreApplication::sendPostedEvents();
            if (mode == Mode::Type && closed && dlg.IsModalRunning() && dlg.Widget()) StoreOnTheWay(dlg);
            if (!dlg.IsModalRunning()) result = ui::IDOK;
        } else if (mode == Mode::Find) {
            FindFields(dlg);
        } else if (mode == Mode::Read) {
            for (const LiveField& f : LiveFields(dlg, nullptr, true))
                if (readDisabled || f.edit->isEnabled() || (judgeGreyed && answered.count(f.key)) || followed.count(f.key))
                    read[f.key] = f.edit->text();
            if (whenRead) whenRead(dlg);
        } else {
            if (findWhileTyping) FindFields(dlg);
            if (whenOpened) whenOpened(dlg);
            result = TypeAndStore(dlg);
        }
        --depth_;
        if (dlg.IsModalRunning()) dlg.EndDialog(ui::IDCANCEL);
        return result;
    }

    // The opening searches the fields the round is to type (and notes what
    // the state holds): the search opening, or a typed one that has none before it.
    bool FindsFields() const { return mode == Mode::Find || (findWhileTyping && mode == Mode::Type); }
    void FindFields(ui::Dialog& dlg) {
        Held held;
        LiveFields(dlg, &fields, false, &plainFields, met ? &held : nullptr);
        for (const Key& k : untyped) fields.erase(k);
        // The layout an editor reopened in is another state's, walked there.
        if (met && !reopened_) met->Add(held, fields);
    }

    void Start(Mode m, Round r) {
        mode = m;
        round = r;
        // What a round's choices and ticks answered is judged once read back.
        if (m == Mode::Type) {
            answered.clear();
            followed.clear();
            choicesMade.clear();
        }
        entered_.clear();
        refusedOnClose_.clear();
        askedAgain_ = false;
        answeredAgain_ = false;
        reopened_ = false;
        escaped_ = false;
        read.clear();
        plainFields.clear();
        ForgetTyped();
        closed = false;
        reached = false;
    }

    // A refusal that came as the walked dialog closed is a fault unless the
    // dialog was asked again (a prompt's way of staying open), whatever its
    // wording and whether or not it names a range.
    void Finish() {
        if (!refusedOnClose_.isEmpty() && !askedAgain_)
            problems.push_back(RoundName() + ": the dialog closed after the refusal \"" +
                               refusedOnClose_.toStdString() + "\"");
    }

    // The walked dialog was opened again after a refusal as it closed: a
    // prompt's way of staying open.
    bool AskedAgainAfterARefusal() const { return askedAgain_; }

    // The dialogs on the way to the walked one: each opens the next (a
    // button of an editor's page, a row's edit); empty: the first dialog
    // opened is walked.
    std::vector<std::function<void(ui::Dialog&)>> through;
    // Runs in the walked dialog before the walk types into it (empty:
    // nothing): what happens while the user has it open.
    std::function<void(ui::Dialog&)> whenOpened;
    // Runs in the walked dialog once the round's texts are typed, before its
    // tabs are shown and it is stored (empty: nothing): a choice the user
    // makes after typing. It leaves in `typed` what each field is then to
    // give back.
    std::function<void(ui::Dialog&)> afterTyping;
    // OK is pressed on the page the round typed, with no other tab shown
    // after the typing; with `lookThroughFirst`, every tab is shown first
    // and then that page again: the round to compare it with.
    bool storeOnTheShownPage = false;
    bool lookThroughFirst = false;
    // The page of a sheet typed last (-1: the pages in their order): the
    // page of the choice made after typing, which finds what was typed there
    // not yet stored, as leaving a page stores it.
    int typedLast = -1;
    // Runs in the reopened dialog once its fields are read (empty: nothing):
    // what else the round is judged by (the entries its lists show).
    std::function<void(ui::Dialog&)> whenRead;
    // Chooses the state the walked dialog is typed in (a box ticked, a list
    // entry chosen), as the user does, before the fields are found and typed.
    std::function<void(ui::Dialog&)> enter;
    // Fields the case leaves as they show: typing them would leave the state
    // the case walks (a named channel A that a typed frequency frees).
    std::set<Key> untyped;
    // The fields whose text the state's choice derived (a partner of a
    // raster): an answer to the user, checked as typed.
    std::set<Key> answered;
    // Where set, the ranges refusals named, carried from one walk of the
    // dialog to the next (by field and kind): a derived text in a field the
    // walk cannot type (disabled) is judged against the ranges it named when
    // another state's refusal named them.
    std::map<std::pair<Key, int>, std::vector<Range>>* knownRanges = nullptr;
    // Read back the fields the reopened dialog shows disabled too: a list
    // entry that enabled a field is one the values choose again (a channel
    // for a frequency that is its centre, no longer "frei").
    bool readDisabled = false;
    // The followers the round's ticks wrote (`kFollowers`): read back
    // greyed or not.
    std::set<Key> followed;
    int followsJudged = 0;   // the followers found following, over every round
    // The greyed fields among `answered` are judged too: what they show as
    // the dialog is stored is expected back, and held to the ranges the field
    // named where it was open to typing (`knownRanges`).
    bool judgeGreyed = false;
    // The fields the round finds are held against the inventory; not for the
    // rounds that walk the states again in another order (a list's every
    // entry, a choice made after typing), whose fields the states' own
    // rounds hold.
    bool inventoried = true;
    // The fields are found in the typed opening itself, with no opening
    // to search them first: a round judged by its lists, in a state whose
    // fields other rounds search.
    bool findWhileTyping = false;
    // What a state walk met of the dialog it walks, over all its states:
    // every number field and list the dialog held (greyed and hidden ones
    // too), the fields a state opened to typing and the lists whose chosen
    // entry was compared after reopening. Null outside a state walk.
    struct Met {
        std::set<Key> fields, lists, typed, compared;
        void Add(const Held& held, const std::map<Key, FieldInfo>& open) {
            for (const auto& [key, w] : held.fields) fields.insert(key);
            for (const auto& [key, w] : held.lists) lists.insert(key);
            for (const auto& [key, info] : open) typed.insert(key);
        }
    };
    Met* met = nullptr;

    Mode mode = Mode::Find;
    Round round = Round::Longest;
    int edge = 0;           // the edge rounds' edge of `EdgesOf`
    int cardType = 0;       // the card whose editor is walked; 0 for other dialogs
    QString opener;         // the editor page whose button opened the dialog walked (none: no page)
    std::string subject;    // the card type or dialog, for the messages
    std::map<Key, FieldInfo> fields;   // every field found, with what refusals told of it
    // What each field is expected to show back: what it showed right after
    // the walk typed it, or for a partner that typing derived, what the
    // listed rule gives.
    std::map<Key, QString> typed;
    std::map<Key, QString> read;       // what each field shows on reopening
    std::map<Key, QString> shownBefore;   // what each field showed before the round's typing
    std::map<Key, size_t> places;      // the decimals each field showed before the typing
    std::set<Key> meant;               // the fields the round has a text for
    std::set<Key> refused;
    std::set<Key> plainFields;         // the line edits found without a number rule
    // Texts refused with a message that names no range, judged once the
    // walk knows the ranges the field's other refusals named.
    struct Unnamed {
        Key key;
        QString text;
        QString refusal;
        std::string place;
    };
    std::vector<Unnamed> unnamed;
    std::vector<std::string> problems;
    std::vector<std::string> unreached;   // rounds a refusal of the card's state ended
    bool closed = false;   // the editor closed with OK
    bool reached = false;  // the walked dialog was opened
    // Where set, a refusal stores nothing: after it the walked card's record
    // and stream record are byte for byte as the typing began or as the
    // last step that went through (a page left, a tick) left them. The
    // first refusal of each kind of step (leaving a page, a tick, OK) is
    // answered with Escape, which leaves them so too; the round is then
    // walked again, answering it with a text the field takes.
    bool refusalsStoreNothing = false;
    // The places of the choices the round's `enter` made in the dialog (a
    // list's with "#<entry>"): a refusal of the card's state that ends the
    // round leaves them unjudged, with the fields it was to type.
    std::set<std::string> choicesMade;
    // The card the walked editor edits (unit, slot), where the walk moves
    // the current card while it runs; none: the current one.
    std::optional<std::pair<int, int>> walkedCard;
    // The typed opening ended with Escape after a refusal: the round is to
    // be walked again.
    bool Escaped() const { return escaped_; }

    std::string Place(const Key& k) const {
        const FieldInfo& f = fields.at(k);
        std::string s = subject + ", field " + std::to_string(k.id);
        if (k.page >= 0 || k.inner >= 0)
            s += " on page " + std::to_string(k.page) + (k.inner >= 0 ? "/" + std::to_string(k.inner) : std::string()) +
                 " \"" + f.page.toStdString() + "\"";
        return s + " (" + RoundText() + ")";
    }

    // The round's name, with the edge it types where that is not the first.
    std::string RoundText() const {
        return Name(round) + (IsEdgeRound(round) && edge > 0 ? std::string(", edge ") + std::to_string(edge + 1) : std::string());
    }

private:
    // The field's text answers the user: the state's choice derived it, or
    // derived a partner from it (a leader refused for the sake of a greyed
    // partner is refused for the choice).
    bool Answers(const Key& k) const {
        if (answered.count(k)) return true;
        const Partners* rule = PartnersOf(k.id, cardType);
        return rule && std::any_of(rule->partners.begin(), rule->partners.end(),
                                   [&](int p) { return answered.count(Key{k.page, k.inner, p}) > 0; });
    }

    // Every problem is told, on a listed field too: the list excuses what a
    // field shows back, nothing else.
    void Problem(const Key& k, const std::string& what) { problems.push_back(Place(k) + ": " + what); }

    std::string RoundName() const { return subject + " (" + RoundText() + ")"; }

    // The tab bar of an editor's sheet.
    static QTabBar* OuterTabs(cards::CardSheetEditor& editor) {
        for (int i = 0; i < editor.Sheet().GetPageCount(); ++i)
            if (ui::PropertyPage* p = editor.Sheet().GetPage(i); p && p->Widget())
                return TabsBeside(qobject_cast<QStackedWidget*>(p->Widget()->parentWidget()));
        return nullptr;
    }

    // Types the round's texts page by page, each page shown through its tab
    // as the user does (leaving a page stores it), then shows every tab once
    // more and presses OK.
    int TypeAndStore(ui::Dialog& dlg) {
        KeepRecords();
        auto* editor = dynamic_cast<cards::CardSheetEditor*>(&dlg);
        QTabBar* outer = editor ? OuterTabs(*editor) : nullptr;
        std::vector<LiveField> live = LiveFields(dlg, &fields);
        std::erase_if(live, [&](const LiveField& f) { return untyped.count(f.key) > 0; });
        for (const Key& k : untyped) fields.erase(k);
        std::map<Key, QString> before;
        for (const LiveField& f : live) {
            before[f.key] = f.edit->text();
            places[f.key] = DecimalsOf(f.edit->text());
        }
        shownBefore = before;
        // What the state's choice derived into greyed fields, as it stands
        // when the dialog is stored.
        std::vector<LiveField> greyed;
        if (judgeGreyed) {
            std::map<Key, FieldInfo> found;
            for (const LiveField& f : LiveFields(dlg, &found, true)) {
                if (f.edit->isEnabled() || !answered.count(f.key)) continue;
                greyed.push_back(f);
                if (!fields.count(f.key)) {
                    FieldInfo info = found.at(f.key);
                    if (knownRanges) info.ranges = (*knownRanges)[{f.key, int(info.kind)}];
                    if (!info.ranges.empty()) info.range = info.ranges.front();
                    fields[f.key] = info;
                }
                shownBefore[f.key] = f.edit->text();
                places[f.key] = DecimalsOf(f.edit->text());
            }
        }
        const auto ended = [&] { return dlg.IsModalRunning() ? ui::IDCANCEL : ui::IDOK; };
        std::set<std::pair<int, int>> pages;
        for (const LiveField& f : live) pages.insert({f.key.page, f.key.inner});
        // The page `typedLast` names is typed last: what was typed there is
        // not yet stored when the choice after typing is made.
        std::vector<std::pair<int, int>> order(pages.begin(), pages.end());
        if (typedLast >= 0)
            std::stable_partition(order.begin(), order.end(), [&](const std::pair<int, int>& p) { return p.first != typedLast; });
        int shownPage = -2;
        for (const std::pair<int, int>& shown : order) {
            const int page = shown.first, inner = shown.second;
            if (page >= 0 && page != shownPage && editor) {
                if (!Commit(dlg, live, before, kLeavingAPage, [&] { ShowPage(*editor, outer, page); },
                            [&] { return editor->Sheet().GetActiveIndex() == page; }))
                    return ended();
                shownPage = page;
            }
            if (inner >= 0) {
                const auto it = std::find_if(live.begin(), live.end(), [&](const LiveField& f) {
                    return f.key.page == page && f.key.inner == inner;
                });
                if (!Commit(dlg, live, before, kLeavingAPage, [&] { ClickTab(it->tabs, it->tab); },
                            [&] { return StackBeside(it->tabs) && StackBeside(it->tabs)->currentWidget() == it->host; }))
                    return ended();
            }
            for (const LiveField& f : live)
                if (f.key.page == page && f.key.inner == inner) TypeField(dlg, live, before, f);
        }
        if (afterTyping) {
            const size_t boxesBefore = boxes.size();
            afterTyping(dlg);
            QCoreApplication::sendPostedEvents();
            bool refused = false;
            for (size_t b = boxesBefore; b < boxes.size(); ++b)
                if (IsRefusal(boxes[b])) {
                    RecordsAsKept(Told(boxes[b]) + " of the choice made after typing");
                    refused = true;
                }
            // What a choice that went through stored (a base switch stores the
            // ids it shows) stands: a later refusal is judged against it.
            if (!refused) KeepRecords();
            if (!dlg.IsModalRunning() || !dlg.Widget()) return ended();
            // The choice may have built pages anew: the fields as they are now.
            std::vector<LiveField> now;
            for (const LiveField& f : LiveFields(dlg, nullptr))
                if (fields.count(f.key) && before.count(f.key)) now.push_back(f);
            live = now;
        }
        // Every tab shown between typing and storing, and the pages' ticks
        // run after each: what a tab switch or a tick does to what was typed
        // is kept or refused like the rest. A round that stores on the page
        // it typed shows no other tab, or, to compare with, every tab and
        // then that page again.
        if (storeOnTheShownPage) {
            if (lookThroughFirst && !LookThroughAndBack(dlg, live, before, outer)) return ended();
            // The ticks run while the user is about to store.
            if (!Commit(dlg, live, before, kATick, [&] { TickAndAnswer(dlg, live); }, [] { return true; })) return ended();
        } else if (editor && outer)
            for (int page = 0; page < editor->Sheet().GetPageCount(); ++page) {
                if (!Commit(dlg, live, before, kLeavingAPage, [&] { ShowPage(*editor, outer, page); },
                            [&] { return editor->Sheet().GetActiveIndex() == page; }) ||
                    !ShowNestedTabs(dlg, live, before, outer))
                    return ended();
                if (!Commit(dlg, live, before, kATick, [&] { TickAndAnswer(dlg, live); }, [] { return true; }))
                    return ended();
            }
        else if (!ShowNestedTabs(dlg, live, before, outer))
            return ended();
        ui::Control* ok = dlg.Item(ui::IDOK);
        Commit(dlg, live, before, kOk, [&] {
            for (const LiveField& g : greyed) typed[g.key] = g.edit->text();
            JudgeFollowers(dlg);
            if (ok) static_cast<ui::Button*>(ok)->Click();
            else dlg.OnOK();
        }, [] { return false; });
        return ended();
    }

    // The ticks, and the texts they write: what a tick derives (a channel
    // that follows another, a copy) answers the user, expected back as it
    // shows and judged against the field's ranges as typed.
    void TickAndAnswer(ui::Dialog& dlg, const std::vector<LiveField>& live) {
        std::map<Key, QString> shown;
        for (const LiveField& f : live) shown[f.key] = f.edit->text();
        TickPages(dlg);
        if (!dlg.IsModalRunning() || !dlg.Widget()) return;
        for (const LiveField& f : live)
            if (f.edit->text() != shown[f.key]) {
                typed[f.key] = f.edit->text();
                answered.insert(f.key);
                refused.erase(f.key);
            }
    }

    // Once the ticks ran, each follower of a free output shows what its
    // rule gives of what its leader shows, and is expected back so; where
    // the rule gives nothing, the follower is left to the other checks.
    void JudgeFollowers(ui::Dialog& dlg) {
        if (!cardType || Card(g_currentUnit, g_currentSlot).Ansi(CardRecord::kOutputChannel) != "frei") return;
        std::map<Key, FieldInfo> found;
        const std::vector<LiveField> all = LiveFields(dlg, &found, true);
        const auto at = [&all](const Key& k) -> const LiveField* {
            for (const LiveField& f : all)
                if (f.key == k) return &f;
            return nullptr;
        };
        for (const Follower& rule : kFollowers) {
            if (!std::count(rule.types.begin(), rule.types.end(), cardType)) continue;
            const LiveField* leader = at(rule.leader);
            const LiveField* follower = at(rule.follower);
            // A follower open to typing (direct entry) is the user's: it is
            // judged as typed, the tick leaves it.
            if (!leader || !follower || follower->edit->isEnabled()) continue;
            if (!fields.count(follower->key)) {
                FieldInfo info = found.at(follower->key);
                if (knownRanges) info.ranges = (*knownRanges)[{follower->key, int(info.kind)}];
                if (!info.ranges.empty()) info.range = info.ranges.front();
                fields[follower->key] = info;
            }
            shownBefore.emplace(follower->key, follower->edit->text());
            const std::optional<QString> expected = rule.follows(leader->edit->text());
            if (!expected) continue;
            places[follower->key] = DecimalsOf(*expected);
            ++followsJudged;
            // The number the rule gives, with the leading zeros the field shows or not ("008,0", "8,0").
            if (!SameNumber(fieldwalk::Kind::Decimal, *expected, follower->edit->text(), places[follower->key]))
                Problem(follower->key, "field " + std::to_string(rule.leader.id) + " shows \"" +
                                           leader->edit->text().toStdString() + "\", this field \"" +
                                           follower->edit->text().toStdString() + "\" where it follows with \"" +
                                           expected->toStdString() + "\" (" + rule.why + ")");
            typed[follower->key] = *expected;
            followed.insert(follower->key);
            refused.erase(follower->key);
        }
    }

    // Shows every tab, each switch stored as the user's, then the tabs that
    // were shown before again, the outer first.
    bool LookThroughAndBack(ui::Dialog& dlg, const std::vector<LiveField>& live, const std::map<Key, QString>& before,
                            QTabBar* outer) {
        QWidget* root = dlg.Widget();
        std::vector<std::pair<QPointer<QTabBar>, int>> was;
        for (QTabBar* tabs : root->findChildren<QTabBar*>()) was.emplace_back(tabs, tabs->currentIndex());
        const auto depth = [root](const QWidget* w) {
            int d = 0;
            for (; w && w != root; w = w->parentWidget()) ++d;
            return d;
        };
        std::stable_sort(was.begin(), was.end(), [&](const auto& a, const auto& b) { return depth(a.first) < depth(b.first); });
        auto* editor = dynamic_cast<cards::CardSheetEditor*>(&dlg);
        if (editor && outer) {
            for (int page = 0; page < editor->Sheet().GetPageCount(); ++page)
                if (!Commit(dlg, live, before, kLeavingAPage, [&] { ShowPage(*editor, outer, page); },
                            [&] { return editor->Sheet().GetActiveIndex() == page; }) ||
                    !ShowNestedTabs(dlg, live, before, outer))
                    return false;
        } else if (!ShowNestedTabs(dlg, live, before, outer)) {
            return false;
        }
        for (const auto& tab : was) {
            const QPointer<QTabBar>& tabs = tab.first;
            const int index = tab.second;
            if (tabs && tabs->isVisibleTo(root) && index >= 0 && index < tabs->count() &&
                !Commit(dlg, live, before, kLeavingAPage, [&] { ClickTab(tabs, index); },
                        [&] { return tabs && tabs->currentIndex() == index; }))
                return false;
        }
        return true;
    }

    static void ShowPage(cards::CardSheetEditor& editor, QTabBar* outer, int page) {
        if (outer) ClickTab(outer, page);
        else editor.Sheet().SetActivePage(page);
    }

    // Clicks every tab of every sheet nested in the shown page or in the
    // dialog, each switch stored as the user's.
    bool ShowNestedTabs(ui::Dialog& dlg, const std::vector<LiveField>& live, const std::map<Key, QString>& before,
                        const QTabBar* outer) {
        QWidget* root = dlg.Widget();
        if (!root) return false;
        std::vector<QPointer<QTabBar>> bars;
        for (QTabBar* tabs : root->findChildren<QTabBar*>())
            if (tabs != outer && tabs->isVisibleTo(root)) bars.emplace_back(tabs);
        for (const QPointer<QTabBar>& tabs : bars)
            for (int t = 0; tabs && t < tabs->count(); ++t)
                if (!Commit(dlg, live, before, kLeavingAPage, [&] { ClickTab(tabs, t); },
                            [&] { return tabs && tabs->currentIndex() == t; }))
                    return false;
        return true;
    }

    // Types the round's text into one field, with the field shown; a refusal
    // as the focus leaves it is judged as one on storing.
    void TypeField(ui::Dialog& dlg, const std::vector<LiveField>& live, const std::map<Key, QString>& before,
                   const LiveField& f) {
        const bool leader = f.owner && PartnersOf(f.key.id, cardType);
        const std::optional<QString> text =
            round == Round::DerivedHigh && !leader
                ? std::nullopt
                : TextFor(round, fields.at(f.key), f.edit->text(), int(&f - live.data()) + 1, edge);
        if (round == Round::Own) {
            typed[f.key] = f.edit->text();
            meant.insert(f.key);
        }
        if (!text) return;
        meant.insert(f.key);
        if (!f.edit->isVisibleTo(dlg.Widget())) {
            Problem(f.key, "the field is not shown where the walk types into it");
            return;
        }
        const size_t boxesBefore = boxes.size();
        Write(live, f, *text);
        for (size_t b = boxesBefore; b < boxes.size(); ++b) {
            if (IsRefusal(boxes[b])) RecordsAsKept(Told(boxes[b]) + " as the focus left the field");
            if (IsRefusal(boxes[b]) && !RefusedTyped(dlg, live, before, f, boxes[b])) return;
        }
    }

    // Types into a field and takes what it shows then as expected; it must
    // show the text typed as far as its own rule and limit let it through.
    // Each partner the typing derives is expected to show what its rule
    // gives, and a field the typing changed that no rule lists is a problem.
    void Write(const std::vector<LiveField>& live, const LiveField& field, const QString& text) {
        std::map<Key, QString> shown;
        for (const LiveField& f : live) shown[f.key] = f.edit->text();
        // What the field shows once typed is what it is to give back: a
        // handler that runs as the focus leaves it must not change it.
        const QString cut = OwnCut(field.edit, text);
        QString shownTyped;
        TypeInto(field, text, &shownTyped);
        QCoreApplication::sendPostedEvents();
        typed[field.key] = shownTyped;
        if (shownTyped != cut)
            Problem(field.key, "typed \"" + text.toStdString() + "\", the field shows \"" + shownTyped.toStdString() +
                                   "\" where its input rule and limit let \"" + cut.toStdString() + "\" through");
        const Partners* rule = field.owner ? PartnersOf(field.key.id, cardType) : nullptr;
        std::map<int, QString> derived;   // the rule's text of each partner
        if (rule) {
            QString from = field.edit->text();
            for (int id : rule->partners) derived[id] = from = rule->derive(from, *field.owner, cardType, rule->leader);
        }
        for (const LiveField& f : live) {
            if (&f == &field) continue;
            const bool partner = f.owner == field.owner && derived.count(f.key.id);
            if (partner) {
                const QString& expected = derived.at(f.key.id);
                if (f.edit->text() != expected)
                    Problem(f.key, "writing \"" + text.toStdString() + "\" into field " + std::to_string(field.key.id) +
                                       " derived \"" + f.edit->text().toStdString() + "\", its rule gives \"" +
                                       expected.toStdString() + "\"");
                typed[f.key] = expected;
                refused.erase(f.key);
            } else if (f.edit->text() != shown[f.key]) {
                Problem(f.key, "writing \"" + text.toStdString() + "\" into field " + std::to_string(field.key.id) +
                                   " changed this field from \"" + shown[f.key].toStdString() + "\" to \"" +
                                   f.edit->text().toStdString() + "\", and no rule lists it as a partner");
            }
        }
    }

    // A typed text refused: a range that holds it is a problem, and so is,
    // once the walk ends, one that a range the field's other refusals named
    // holds where this refusal named none. The dialog stays open and the
    // field keeps nothing, so the walk goes on as the user does: it types a
    // text the field takes (a value of its own, else the text it showed
    // before, or an edge of its range) and expects that back.
    // False when the field takes no text the walk knows.
    bool RefusedTyped(ui::Dialog& dlg, const std::vector<LiveField>& live, const std::map<Key, QString>& before,
                      const LiveField& field, const QString& refusal) {
        FieldInfo& info = fields.at(field.key);
        const std::optional<Range> range = RangeOf(refusal);
        if (range) {
            if (!info.range) info.range = range;
            info.ranges.push_back(*range);
        }
        const QString text = typed.at(field.key);
        if (range && Where(info.kind, *range, text) == 0)
            Problem(field.key, "\"" + text.toStdString() + "\" is refused with a range that holds it: \"" +
                                   refusal.toStdString() + "\"");
        if (!range) unnamed.push_back({field.key, text, refusal, Place(field.key)});
        refused.insert(field.key);
        typed.erase(field.key);
        // A text the program derived in answer to the user is the user's to
        // mend: refused, the user types the range's low edge over it (the
        // program's own text it never was).
        if (range && Answers(field.key) && text == before.at(field.key)) {
            Write(live, field, range->low);
            return true;
        }
        // A field whose own text the state refuses takes its listed text instead.
        if (const char* goOn = OwnTextRefusedGoOn(field.owner ? *field.owner : static_cast<const ui::Window&>(dlg),
                                                  field.key.id, cardType, text)) {
            Write(live, field, QString::fromLatin1(goOn));
            return true;
        }
        // Judged by the range this refusal named, or the field's first: a
        // value of its own first, which differs from what the field showed, so
        // a store that wrote this field before refusing a later one changes
        // the record and the refusal is seen to store something; then the text
        // it showed (fields refused together, such as test lines that must
        // differ, do not take one number), the edges; where no range is known,
        // the numbers the refusal names.
        const std::optional<Range> by = range ? range : info.range;
        const QString& old = before.at(field.key);
        std::vector<QString> takes;
        if (by) {
            FieldInfo judged = info;
            judged.range = by;
            if (const auto own = TextFor(Round::ValueOfItsOwn, judged, QString(), int(&field - live.data()) + 1))
                takes.push_back(*own);
        }
        if (!by || Where(info.kind, *by, old).value_or(0) == 0) takes.push_back(old);
        if (by) {
            takes.push_back(by->low);
            takes.push_back(by->high);
        } else {
            // A refusal that names no range may list what the field takes
            // ("nur in die folgenden Zeilen ...: 17, 18, 22*, 329"); one
            // that follows may name none ("nur eine Prüfzeile").
            static const QRegularExpression number(QStringLiteral("\\b\\d+\\b"));
            std::vector<QString>& named = named_[field.key];
            for (auto m = number.globalMatch(refusal); m.hasNext();) named.push_back(m.next().captured());
            takes.insert(takes.end(), named.begin(), named.end());
        }
        std::set<QString>& tried = retyped_[field.key];
        tried.insert(text);
        for (const QString& take : takes)
            if (tried.insert(take).second) {
                Write(live, field, take);
                return true;
            }
        Problem(field.key, "after refusing \"" + text.toStdString() + "\" (\"" + refusal.toStdString() +
                               "\") the field takes no text the walk knows");
        return false;
    }

    // Runs the step that stores what was typed (leaving a page, OK) until it
    // goes through; each refusal gives its field back the text it had. False
    // when the step cannot go through or the editor closed.
    template <class Action, class Done>
    bool Commit(ui::Dialog& dlg, const std::vector<LiveField>& live, const std::map<Key, QString>& before,
                const char* step, Action action, Done done) {
        QWidget* root = dlg.Widget();
        ui::Control* ok = dlg.Item(ui::IDOK);
        std::set<Key> helped;   // own texts refused, given the range's low edge to go on
        // A step with nothing to do (the page shown already) stores nothing:
        // what stands is not kept as stored.
        const bool idle = done();
        for (size_t attempt = 0; attempt < 8 * live.size() + 8; ++attempt) {
            // Between the user's tries the editor's tick runs (a follower
            // follows the leader given back its text); what the last refusal
            // left was judged, and what the user mends stores nothing yet.
            if (attempt > 0) {
                TickAndAnswer(dlg, live);
                KeepRecords();
            }
            boxes.clear();
            if (ok && ok->Widget()) ok->Widget()->setFocus();
            else root->setFocus();
            QWidget* focusBefore = root->focusWidget();
            action();
            QCoreApplication::sendPostedEvents();
            const bool open = dlg.IsModalRunning() && dlg.Widget();
            QString refusal;
            for (const QString& b : boxes)
                if (IsRefusal(b) || (open && !done())) refusal = b;
            if (!open) {
                closed = refusal.isEmpty();
                if (!refusal.isEmpty()) refusedOnClose_ = refusal;
                return false;
            }
            if (done() && refusal.isEmpty()) {
                if (!idle) KeepRecords();
                return true;
            }
            if (refusal.isEmpty()) {
                problems.push_back(RoundName() + ": a step neither went through nor said why");
                return false;
            }
            if (refusalsStoreNothing) {
                RecordsAsKept(Told(refusal) + " of " + step);
                // The user answers the first refusal of each kind of step with Escape.
                if (escapedSteps_.insert(step).second) {
                    const bool gone = PressEscape(dlg);
                    RecordsAsKept("Escape after " + Told(refusal) + " of " + step);
                    if (gone) {
                        escaped_ = true;
                        return false;
                    }
                    // An Escape that leaves the dialog open is the dialog's
                    // own rule or a fault; with its rule, the user goes on
                    // and answers the refusal as the next one.
                    if (!EscapeKeepsOpenByRule(dlg)) {
                        problems.push_back(RoundName() + ": Escape after " + Told(refusal) + " of " + step +
                                           " leaves the dialog open");
                        return false;
                    }
                }
            }
            QWidget* focus = root->focusWidget();
            const LiveField* field = nullptr;
            for (const LiveField& f : live)
                if (focus && focus != focusBefore && (f.edit == focus || f.edit->parentWidget() == focus)) field = &f;
            if (const std::optional<int> named = FieldNamedIn(dlg, refusal, captions[refusal])) {
                field = nullptr;
                for (const LiveField& f : live)
                    if (f.key.id == *named) field = &f;
            }
            if (!field && StateRefusal(refusal)) {
                unreached.push_back(RoundName() + ": " + refusal.section(QLatin1Char('\n'), 0, 0).toStdString());
                return false;
            }
            if (!field) {
                problems.push_back(RoundName() + ": a refusal that puts the focus in no number field: \"" +
                                   refusal.toStdString() + "\"");
                return false;
            }
            FieldInfo& info = fields.at(field->key);
            const std::optional<Range> range = RangeOf(refusal);
            // A text the state's choice derived answers the user: refused (on
            // a page switch before the walk typed it too), it is judged as a
            // typed one.
            const bool answer = Answers(field->key) && !refused.count(field->key);
            if (answer && !typed.count(field->key)) typed[field->key] = field->edit->text();
            const bool own = !answer && (!typed.count(field->key) || (round == Round::Own && !refused.count(field->key)));
            if (own) {
                if (const char* goOn = OwnTextRefusedGoOn(field->owner ? *field->owner : static_cast<const ui::Window&>(dlg),
                                                          field->key.id, cardType, field->edit->text())) {
                    if (!helped.insert(field->key).second) return false;
                    typed.erase(field->key);
                    refused.insert(field->key);
                    Write(live, *field, QString::fromLatin1(goOn));
                    typed.erase(field->key);
                    continue;
                }
                if (range) {
                    if (!info.range) info.range = range;
                    info.ranges.push_back(*range);
                }
                Problem(field->key, "the program's own text \"" + field->edit->text().toStdString() +
                                        "\" is refused: \"" + refusal.toStdString() + "\"");
                // To reach the other fields, the user types the low edge of its range.
                if (!range || !helped.insert(field->key).second) return false;
                refused.insert(field->key);
                Write(live, *field, range->low);
                continue;
            }
            if (!RefusedTyped(dlg, live, before, *field, refusal)) return false;
        }
        problems.push_back(RoundName() + ": the refusals do not end");
        return false;
    }

    // The kinds of step that store, as the messages name them.
    static constexpr const char* kLeavingAPage = "leaving a page";
    static constexpr const char* kATick = "a tick";
    static constexpr const char* kOk = "OK";

    static std::string Told(const QString& refusal) {
        return "the refusal \"" + refusal.section(QLatin1Char('\n'), 0, 0).toStdString() + "\"";
    }

    // The dialogs Escape leaves open by their own rule: the RDS data of a
    // programme close only with "&Schließen", and Escape and the close box do
    // nothing there (button 2 programs the card).
    static bool EscapeKeepsOpenByRule(ui::Dialog& dlg) { return dynamic_cast<RDS_InfomationenDlg*>(&dlg) != nullptr; }

    // Presses Escape as the user does, in the field that has the focus;
    // true when the dialog closed.
    static bool PressEscape(ui::Dialog& dlg) {
        QWidget* root = dlg.Widget();
        QWidget* at = root->focusWidget() ? root->focusWidget() : root;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(at, &press);
        QCoreApplication::sendPostedEvents();
        return !dlg.IsModalRunning() || !dlg.Widget();
    }

    // Keeps the walked card's records as they stand: what a refusal is to leave.
    void KeepRecords() {
        keptUnit_ = refusalsStoreNothing && cardType ? (walkedCard ? walkedCard->first : g_currentUnit) : -1;
        if (keptUnit_ < 0) return;
        keptSlot_ = walkedCard ? walkedCard->second : g_currentSlot;
        const CardRecord& card = Card(keptUnit_, keptSlot_);
        const CardStreamRecord& stream = CardStream(keptUnit_, keptSlot_);
        keptCard_.assign(card.Bytes(), card.Bytes() + sizeof card);
        keptStream_.assign(stream.Bytes(), stream.Bytes() + sizeof stream);
    }

    // After `what` the walked card's records are as kept: a record that
    // differs is told with its first byte changed, and kept as it stands so
    // that one write is told once.
    void RecordsAsKept(const std::string& what) {
        if (keptUnit_ < 0) return;
        const auto same = [&](const char* name, const uint8_t* now, std::vector<uint8_t>& was) {
            const auto at = std::mismatch(was.begin(), was.end(), now).first;
            if (at == was.end()) return;
            const size_t byte = size_t(at - was.begin());
            problems.push_back(RoundName() + ": " + what + " leaves the card's " + name + " changed at byte " +
                               std::to_string(byte) + " (" + std::to_string(*at) + ", now " + std::to_string(now[byte]) +
                               ")");
            was.assign(now, now + was.size());
        };
        same("record", std::as_const(Card(keptUnit_, keptSlot_)).Bytes(), keptCard_);
        same("stream record", std::as_const(CardStream(keptUnit_, keptSlot_)).Bytes(), keptStream_);
    }

    // What an opening's typing learnt of the fields.
    void ForgetTyped() {
        typed.clear();
        refused.clear();
        meant.clear();
        shownBefore.clear();
        retyped_.clear();
        named_.clear();
    }

    // What was typed into the editor that closed itself is the user's to
    // type again in the one opened anew: the round types, stores and reads
    // back there; what it shows in a layout of its own is found there.
    void GoOnInTheReopened() {
        reopened_ = true;
        closed = false;
        boxes.clear();
        ForgetTyped();
        if (findWhileTyping) {
            fields.clear();
            plainFields.clear();
        }
    }

    // The walked dialog closed and is opened again: a prompt that refused
    // what was typed asks again with it. Nothing of it was stored; its one
    // field is the one refused.
    void AskedAgain() {
        askedAgain_ = true;
        closed = false;
        QString refusal = refusedOnClose_;
        for (const QString& b : boxes)
            if (IsRefusal(b)) refusal = b;
        const std::optional<Range> range = RangeOf(refusal);
        if (typed.size() != 1 || !range) return;
        const auto& [key, text] = *typed.begin();
        if (!fields.count(key)) return;
        FieldInfo& info = fields.at(key);
        if (!info.range) info.range = range;
        info.ranges.push_back(*range);
        if (Where(info.kind, *range, text) == 0)
            Problem(key, "\"" + text.toStdString() + "\" is refused with a range that holds it: \"" +
                             refusal.toStdString() + "\"");
    }

    // The prompt asked again is answered as the user answers it, once: the
    // low edge of the range its refusal named typed over the text refused,
    // and OK. The round goes on from there and is judged by what the prompt
    // took. IDCANCEL where it has no such field or does not close so.
    int AnswerAskedAgain(ui::Dialog& dlg) {
        if (answeredAgain_ || typed.size() != 1 || !fields.count(typed.begin()->first)) return ui::IDCANCEL;
        const Key key = typed.begin()->first;
        const std::optional<Range> range = fields.at(key).range;
        if (!range) return ui::IDCANCEL;
        answeredAgain_ = true;
        ++depth_;
        dlg.CreateForModal();
        QCoreApplication::sendPostedEvents();
        int result = ui::IDCANCEL;
        for (const LiveField& f : LiveFields(dlg, &fields)) {
            if (!(f.key == key)) continue;
            QString shown;
            TypeInto(f, range->low, &shown);
            typed[key] = shown;
            boxes.clear();
            if (ui::Control* ok = dlg.Item(ui::IDOK)) static_cast<ui::Button*>(ok)->Click();
            else dlg.OnOK();
            QCoreApplication::sendPostedEvents();
            const bool refusedAgain = std::any_of(boxes.begin(), boxes.end(), [](const QString& b) { return IsRefusal(b); });
            if (!dlg.IsModalRunning() && !refusedAgain) {
                closed = true;
                refusedOnClose_.clear();
                result = ui::IDOK;
            }
        }
        --depth_;
        if (dlg.IsModalRunning()) dlg.EndDialog(ui::IDCANCEL);
        return result;
    }

    // Closes a dialog on the way with OK (its "Schließen"); when it stays
    // open, what was typed was not stored.
    void StoreOnTheWay(ui::Dialog& dlg) {
        std::set<Key> helped;
        for (int attempt = 0; attempt < 8; ++attempt) {
            boxes.clear();
            if (ui::Control* ok = dlg.Item(ui::IDOK)) static_cast<ui::Button*>(ok)->Click();
            else dlg.OnOK();
            QCoreApplication::sendPostedEvents();
            if (!dlg.IsModalRunning() || !dlg.Widget()) return;
            const QString why = boxes.empty() ? QStringLiteral("no message") : boxes.back();
            // A listed field of the dialog on the way refused its own value:
            // as in the walked dialog, it takes its range's low edge to go on.
            QWidget* focus = dlg.Widget()->focusWidget();
            const LiveField* listed = nullptr;
            const std::vector<LiveField> live = LiveFields(dlg, nullptr);
            for (const LiveField& f : live)
                if (focus && (f.edit == focus || f.edit->parentWidget() == focus) && Excused(f.key.id, cardType))
                    listed = &f;
            const std::optional<Range> range = RangeOf(why);
            if (listed && range && helped.insert(listed->key).second) {
                TypeInto(*listed, range->low);
                continue;
            }
            closed = false;
            if (listed || StateRefusal(why))
                unreached.push_back(RoundName() + ": " + why.section(QLatin1Char('\n'), 0, 0).toStdString());
            else
                problems.push_back(RoundName() + ": the dialog on the way does not close after the walked one stored: \"" +
                                   why.toStdString() + "\"");
            return;
        }
        closed = false;
        problems.push_back(RoundName() + ": the dialog on the way does not close");
    }

    int depth_ = 0;
    std::map<Key, std::set<QString>> retyped_;   // the texts refused in each field and typed after
    std::map<Key, std::vector<QString>> named_;   // the numbers each field's refusals without a range named
    std::set<int> entered_;      // the depths whose dialog was opened in this run
    QString refusedOnClose_;
    bool askedAgain_ = false;
    bool answeredAgain_ = false;   // the prompt asked again was answered with a text it takes
    bool reopened_ = false;   // the walked editor was opened again after a choice's layout
    // The walked card's records as a refusal is to leave them (unit -1: not judged).
    std::vector<uint8_t> keptCard_, keptStream_;
    int keptUnit_ = -1, keptSlot_ = -1;
    std::set<std::string> escapedSteps_;   // the kinds of step whose refusal was answered with Escape
    bool escaped_ = false;
};

// The walked card's record and the part of its stream record the project
// file keeps as it stands (the router block); the filter blocks behind it
// travel inside the card's configuration tables, which an editor unpacks as
// it opens.
struct CardImage {
    std::vector<uint8_t> card, stream;
    static CardImage Of(int unit, int slot) {
        const uint8_t* c = std::as_const(Card(unit, slot)).Bytes();
        const uint8_t* s = std::as_const(CardStream(unit, slot)).Bytes();
        return {std::vector<uint8_t>(c, c + sizeof(CardRecord)),
                std::vector<uint8_t>(s, s + CardStreamRecord::kRouterBlockSize)};
    }
    // "" where `now` is alike, else its first byte changed, told.
    std::string Changes(const CardImage& now) const {
        for (const auto& [was, is, name] : {std::tuple{&card, &now.card, "record"}, std::tuple{&stream, &now.stream, "stream record"}})
            if (const auto at = std::mismatch(was->begin(), was->end(), is->begin()); at.first != was->end())
                return std::string("the card's ") + name + " changed at byte " + std::to_string(at.first - was->begin()) + " (" +
                       std::to_string(*at.first) + ", now " + std::to_string(*at.second) + ")";
        return {};
    }
};

// ---- The test --------------------------------------------------------------------------

// A card case: a card type in one state of the card in slot 1, bare or with
// every option (`shelltest::SetCardOptions`); the walk behind the editor's
// buttons also splits the buttons, walking every `parts`-th from `part` on.
// Each case is one test, so that ctest runs them side by side and none runs
// long.
struct CardCase {
    int type;
    int variant;
    uint8_t options = 0;
    int part = 0;
    int parts = 1;
};
inline void PrintTo(const CardCase& c, std::ostream* os) {
    *os << "type " << c.type << " variant " << c.variant << " options " << int(c.options);
    if (c.parts > 1) *os << " buttons " << c.part + 1 << " of " << c.parts;
}
// A card case's test name: "Type193_Bare", "Type67_1_EveryOption",
// "Type200_Bare_Buttons2of3".
inline std::string CardCaseName(const ::testing::TestParamInfo<CardCase>& info) {
    const CardCase& c = info.param;
    std::string name = "Type" + std::to_string(c.type) + (c.variant ? "_" + std::to_string(c.variant) : std::string()) +
                       (c.options ? "_EveryOption" : "_Bare");
    if (c.parts > 1) name += "_Buttons" + std::to_string(c.part + 1) + "of" + std::to_string(c.parts);
    return name;
}

// The states of the card in slot 1 that every card type is walked in.
inline constexpr uint8_t kCardStates[] = {0, 0xFF};

// Every card type with an editor in every state, each state's buttons in
// `parts` parts.
inline std::vector<CardCase> EveryCardType(int parts = 1) {
    std::vector<CardCase> out;
    for (const auto& [name, types] : shelltest::TypesByEditor())
        for (auto [type, variant] : types)
            for (uint8_t options : kCardStates)
                for (int part = 0; part < parts; ++part) out.push_back({type, variant, options, part, parts});
    std::sort(out.begin(), out.end(), [](const CardCase& a, const CardCase& b) {
        return std::tie(a.type, a.variant, a.options, a.part) < std::tie(b.type, b.variant, b.options, b.part);
    });
    return out;
}

// A field as the inventory lists it: its place and its kind.
inline std::string PlaceToken(const Key& k) {
    std::string place = std::to_string(k.id);
    if (k.inner >= 0) place = std::to_string(k.page) + "/" + std::to_string(k.inner) + ":" + place;
    else if (k.page >= 0) place = std::to_string(k.page) + ":" + place;
    return place;
}
inline std::string FieldToken(const Key& k, Kind kind) {
    static const char letters[] = {'d', 'h', 't', 'a'};
    return PlaceToken(k) + letters[int(kind)];
}

// The walk's channel raster: the built-in one, but as a norm file may keep
// it, with a row that no list offers ("----", here that of "D 73"). The
// channel lists leave such a row out, so that behind it an entry's place in
// a list is not its row in the raster (the middle entry of a list of every
// channel is one row further on): a list read as rows shows another
// channel. The lists keep their first, middle and last entries.
inline void GiveTheRasterAGap() {
    constexpr char kNone[] = "----";
    TvChannelRow& row = g_tvChannelTable[3];
    std::memcpy(row.label, kNone, sizeof kNone);
    std::memcpy(row.label2, kNone, sizeof kNone);
}

class FieldWalkBase : public planningtest::HeadEndTest {
protected:
    FieldWalkBase() {
        GiveTheRasterAGap();
        RegisterSatelliteDialogs();
        RegisterCardLibraries();
        RegisterNetworkDialogs();
        RegisterMonitoringDialogs();
        // The file step writes and reads the project as the program does:
        // the main window installs the codecs that carry a stream card's
        // table and XML text, where its outputs 3 and 4, its inputs C and D,
        // a router's drop filters and the A/V encoder's ids live. Without
        // them the file would keep only the cards' "-R" sections.
        InstallXmlProjectCodec();
        InstallConfigTableProjectCodec();
        ResetCardFlags();
        g_projectPath = QDir(dir.Path()).filePath(QStringLiteral("walk.m16"));
    }
    ~FieldWalkBase() override {
        ProjectFileCodec(CardSection::ConfigTable) = CardSectionCodec();
        ProjectFileCodec(CardSection::Xml) = CardSectionCodec();
        ResetCardFlags();
        g_projectPath.clear();
    }

    // Every case ends by holding what its walks reached against the
    // inventory's lines of the case.
    void TearDown() override {
        for (const auto& [dialog, m] : statesMet) {
            std::set<std::string> fields, lists;
            for (const Key& k : m.fields)
                if (!m.typed.count(k)) fields.insert(PlaceToken(k));
            for (const Key& k : m.lists)
                if (!m.compared.count(k)) lists.insert(PlaceToken(k));
            inventory.NoStateReached(dialog, fields, lists);
        }
        for (const std::string& p : inventory.Settle(InventoryCase())) ADD_FAILURE() << p;
        planningtest::HeadEndTest::TearDown();
    }

    // The walk's fields as its last finding run found them, for the inventory.
    void Inventoried(const std::string& what, const WalkDesktop& walk) {
        std::set<std::string> fields, plain;
        for (const auto& [key, info] : walk.fields) fields.insert(FieldToken(key, info.kind));
        for (const Key& key : walk.plainFields) plain.insert(PlaceToken(key));
        inventory.Reached(what, fields, plain);
    }

    Inventory inventory;
    // What each dialog's state walk met (`WalkDesktop::met`), by dialog.
    std::map<std::string, WalkDesktop::Met> statesMet;

    static void ResetCardFlags() {
        g_rereadCard = 0;
        g_reopenCardEditor = 0;
        g_cardEditorPage = 0;
        g_cardOnlineMode = 0;
    }

    void Run(WalkDesktop& walk, WalkDesktop::Mode mode, Round round, const std::function<void()>& open) {
        ResetCardFlags();
        walk.Start(mode, round);
        open();
        walk.Finish();
        ResetCardFlags();
    }

    // Every round typed, stored, written, read back, in the dialog that
    // open() opens; `what` names it in the messages.
    // A dialog that is not reached, or a round that ends with the dialog
    // open and nothing told of why, fails. `rounds`: the rounds walked
    // (every round when empty).
    void WalkRounds(WalkDesktop& walk, const std::string& what, const std::function<void()>& open,
                    std::vector<Round> rounds = {}) {
        if (rounds.empty()) rounds.assign(std::begin(kRounds), std::end(kRounds));
        walk.fields.clear();
        const QString project = g_projectPath;
        const QString planned = QDir(dir.Path()).filePath(QStringLiteral("planned.m16"));
        ASSERT_EQ(WriteProjectFile(), 1);
        QFile::remove(planned);
        ASSERT_TRUE(QFile::copy(project, planned));
        for (const QString& file : keptFiles) {
            QFile::remove(file + QStringLiteral(".planned"));
            ASSERT_TRUE(QFile::copy(file, file + QStringLiteral(".planned"))) << file.toStdString();
        }
        walk.unnamed.clear();
        if (!walk.findWhileTyping) {
            Run(walk, WalkDesktop::Mode::Find, Round::Own, open);
            if (walk.reached && walk.inventoried) Inventoried(what, walk);
            if (!walk.reached) {
                walk.problems.push_back(what + ": the dialog is not reached");
                return;
            }
            CarryRanges(walk, true);
        }
        // One round: typed, stored, written, read back; the edge rounds at
        // the `edge`-th edge of each field's ranges.
        // Each round starts from the project, and the files beside it, as planned.
        const auto asPlanned = [&] {
            QFile::remove(project);
            ASSERT_TRUE(QFile::copy(planned, project));
            for (const QString& file : keptFiles) {
                QFile::remove(file);
                ASSERT_TRUE(QFile::copy(file + QStringLiteral(".planned"), file));
            }
            ASSERT_EQ(ReadProjectFile(), 1);
        };
        const auto walkRound = [&](Round round, int edge) {
            walk.edge = edge;
            asPlanned();
            if (HasFatalFailure()) return;
            if (round != Round::Own &&
                std::none_of(walk.fields.begin(), walk.fields.end(), [&](const auto& f) {
                    return (round != Round::DerivedHigh || PartnersOf(f.first.id, walk.cardType)) &&
                           TextFor(round, f.second, QStringLiteral("0,0"), 1, edge).has_value();
                }))
                return;
            const size_t unreachedBefore = walk.unreached.size();
            walk.refusalsStoreNothing = walk.cardType != 0;
            Run(walk, WalkDesktop::Mode::Type, round, open);
            // A refusal answered with Escape ends the opening: walked again
            // from the project as planned, answering it with a text the field takes.
            while (walk.Escaped() && !HasFatalFailure()) {
                asPlanned();
                Run(walk, WalkDesktop::Mode::Type, round, open);
            }
            walk.refusalsStoreNothing = false;
            if (HasFatalFailure()) return;
            const std::string name = what + " (" + walk.RoundText() + ")";
            if (!walk.reached) {
                walk.problems.push_back(name + ": the dialog is not reached");
                return;
            }
            if (!walk.closed) {
                // A prompt asked again that the walk could not answer, or a
                // refusal of the card's state (listed with its rule), ends the
                // round: its texts are stored by no step and left unjudged.
                if (walk.unreached.size() > unreachedBefore) {
                    LeftUnjudged(what, kStateRefused, walk.meant);
                    for (const std::string& c : walk.choicesMade) inventory.LeftUnjudged(what, kStateRefused, c);
                }
                else if (walk.AskedAgainAfterARefusal()) {
                    std::set<Key> left = walk.meant;
                    // A field typed alone is judged by the range its refusal named.
                    if (walk.typed.size() == 1 && walk.fields.count(walk.typed.begin()->first) &&
                        walk.fields.at(walk.typed.begin()->first).range)
                        left.erase(walk.typed.begin()->first);
                    LeftUnjudged(what, kAskedAgain, left);
                } else
                    walk.problems.push_back(name + ": the dialog does not close");
                return;
            }
            for (const auto& [key, info] : walk.fields) {
                if (!walk.shownBefore.count(key))
                    walk.problems.push_back(walk.Place(key) + ": found, but not open to typing in this round");
                else if (walk.meant.count(key) && !walk.typed.count(key) && !walk.refused.count(key))
                    walk.problems.push_back(walk.Place(key) + ": found, but not typed");
            }
            if (walk.findWhileTyping) CarryRanges(walk, true);
            const std::map<Key, QString> typed = walk.typed;
            const std::map<Key, size_t> places = walk.places;
            ASSERT_EQ(WriteProjectFile(), 1);
            ASSERT_EQ(ReadProjectFile(), 1);
            Run(walk, WalkDesktop::Mode::Read, round, open);
            for (const auto& [key, text] : typed) {
                if (Excused(key.id, walk.cardType)) continue;
                const FieldInfo& info = walk.fields.at(key);
                const std::string where = what + ", field " + std::to_string(key.id) +
                                          (key.page >= 0 || key.inner >= 0 ? " on page \"" + info.page.toStdString() + "\"" : "") +
                                          " (" + walk.RoundText() + ")";
                auto it = walk.read.find(key);
                const size_t n = places.count(key) ? places.at(key) : 0;
                if (it == walk.read.end())
                    walk.problems.push_back(where + ": typed \"" + text.toStdString() +
                                            "\", the field is gone after reopening");
                else if (!SameNumber(info.kind, ShownBack(key.id, walk.cardType, text), it->second, n))
                    walk.problems.push_back(where + ": typed \"" + text.toStdString() + "\", shown back \"" +
                                            it->second.toStdString() + "\"");
                else if ((round != Round::Own || walk.answered.count(key)) &&
                         OutsideEveryRange(info, KeptOf(key.id, walk.cardType, text, it->second)))
                    walk.problems.push_back(where + ": typed \"" + text.toStdString() + "\", shown back \"" +
                                            it->second.toStdString() + "\", outside the range its own refusal names");
            }
            CarryRanges(walk, false);
        };
        for (Round round : rounds) {
            walkRound(round, 0);
            if (HasFatalFailure()) return;
        }
        // Then the further edges of every range the fields named, and one
        // step past each, until no field has one more.
        for (int edge = 1, more = 1; more && edge < 16; ++edge) {
            more = 0;
            for (Round round : rounds) {
                if (!IsEdgeRound(round) || std::none_of(walk.fields.begin(), walk.fields.end(), [&](const auto& f) {
                        return TextFor(round, f.second, QString(), 1, edge).has_value();
                    }))
                    continue;
                more = 1;
                walkRound(round, edge);
                if (HasFatalFailure()) return;
            }
        }
        walk.edge = 0;
    }

    // A round of `what` ended before it judged `keys`: they are left unjudged, of `kind`.
    void LeftUnjudged(const std::string& what, const char* kind, const std::set<Key>& keys) {
        for (const Key& k : keys) inventory.LeftUnjudged(what, kind, PlaceToken(k));
    }

    // Gives the fields found the ranges known from earlier walks of the
    // dialog (`in`), or keeps theirs for the next.
    static void CarryRanges(WalkDesktop& walk, bool in) {
        if (!walk.knownRanges) return;
        for (auto& [key, info] : walk.fields) {
            std::vector<Range>& known = (*walk.knownRanges)[{key, int(info.kind)}];
            for (const Range& r : in ? known : info.ranges) {
                if (r.besideLeader) continue;
                std::vector<Range>& to = in ? info.ranges : known;
                if (std::none_of(to.begin(), to.end(), [&](const Range& k) { return k.low == r.low && k.high == r.high; }))
                    to.push_back(r);
            }
        }
        // What a typed round's refusals named is judged once, as its ranges go out.
        if (in) return;
        for (const WalkDesktop::Unnamed& u : walk.unnamed)
            for (const Range& r : walk.fields.at(u.key).ranges)
                if (Where(walk.fields.at(u.key).kind, r, u.text) == 0) {
                    walk.problems.push_back(u.place + ": \"" + u.text.toStdString() + "\" is refused with \"" +
                                            u.refusal.toStdString() + "\", which names no range, and the range " +
                                            r.low.toStdString() + " to " + r.high.toStdString() +
                                            " another refusal of the field named holds it");
                    break;
                }
    }

    // A text outside every range the field's refusals named.
    static bool OutsideEveryRange(const FieldInfo& info, const QString& shown) {
        if (info.ranges.empty()) return false;
        bool compared = false;
        for (const Range& r : info.ranges) {
            const std::optional<int> where = Where(info.kind, r, shown);
            if (where == 0) return false;
            compared = compared || where.has_value();
        }
        return compared;
    }

    // The fields the walk found that no rule lists.
    static size_t WalkedFields(const WalkDesktop& walk) {
        return size_t(std::count_if(walk.fields.begin(), walk.fields.end(),
                                    [&](const auto& f) { return !Excused(f.first.id, walk.cardType); }));
    }

    // The files other than the project that the walked dialog writes (the
    // LCN file, a satellite database): each round starts from them as planned.
    std::vector<QString> keptFiles;

    static void Report(const WalkDesktop& walk) {
        std::string all;
        for (const std::string& p : walk.problems) all += p + "\n";
        EXPECT_TRUE(walk.problems.empty()) << walk.problems.size() << " problems:\n" << all;
        std::string unreached;
        for (const std::string& u : walk.unreached) unreached += u + "\n";
        if (!unreached.empty()) std::cout << "rounds not reached:\n" << unreached;
    }
};

}  // namespace fieldwalk
