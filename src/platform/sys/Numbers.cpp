/*
 * Formats and parses numbers in C notation, whatever locale the process runs in. Parsing rests on
 * from_chars, which ignores locales, and reports unusable text as nullopt. The printf-style
 * functions share one helper that switches the calling thread to the C locale while it formats.
 */
#include "platform/sys/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <locale.h>

namespace sys {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

// from_chars takes no '+'; the texts we read may carry one.
std::string_view SkipPlus(std::string_view s) {
    // "+5" loses its plus and parses as 5; "+-5" keeps it and is therefore refused.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+') s.remove_prefix(1);
    return s;
}

template <class T> std::optional<T> ParseWhole(std::string_view s) {
    s = SkipPlus(Trim(s));
    T value{};
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, value);
    // The ptr check refuses trailing text such as "12a"; a value out of range sets ec.
    if (ec != std::errc() || ptr != end || s.empty()) return std::nullopt;
    return value;
}

// vsnprintf follows the thread's LC_NUMERIC; this switches the calling
// thread to the C locale for the duration of one call.
class CLocaleScope {
public:
    // uselocale returns the thread's previous locale, which the destructor puts back.
    CLocaleScope() : old_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(old_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        return c;
    }
    locale_t old_;
};

std::string VFormatC(const char* fmt, va_list args) {
    CLocaleScope scope;
    char small[256];
    va_list copy;
    // A va_list can be walked only once, so the first pass uses a copy and args stays fresh for a
    // second.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, copy);
    va_end(copy);
    if (n < 0) return std::string();
    // n excludes the terminator: 255 characters fit here, 256 need the second pass.
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, args);
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace

std::string FormatInt(long long v) {
    // Large enough for a 64-bit value, whose longest form has 20 characters with its sign, so ec
    // needs no check.
    char buf[24];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, ptr);
}

std::string FormatDouble(double v, int decimals) { return FormatC("%.*f", decimals, v); }

std::optional<long long> ParseInt(std::string_view s) { return ParseWhole<long long>(s); }

std::optional<double> ParseDouble(std::string_view s) {
    const std::optional<double> v = ParseWhole<double>(s);
    // from_chars also accepts "inf" and "nan"; neither counts as a number here.
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

// Ignores what follows the number, so "12.5 V" gives 12.5, but skips no leading blanks: " 12"
// gives nullopt.
template <class F> std::optional<F> ParseLeadingDecimal(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    F v{};
    const auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr == s.data() || !std::isfinite(v)) return std::nullopt;
    return v;
}
template std::optional<float> ParseLeadingDecimal<float>(std::string_view);
template std::optional<double> ParseLeadingDecimal<double>(std::string_view);

std::optional<double> ParseTypedDecimal(const QString& text) {
    // "1,5" gives 1.5, while "1.234,5" turns into "1.234.5" and is refused at the second point.
    const QByteArray s = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toLatin1();
    return ParseDouble(std::string_view(s.constData(), size_t(s.size())));
}

// Cuts towards zero. With a 32-bit int, 2147483647.9 still gives 2147483647 and 2147483648.0 gives
// nullopt. The range check must come before the cast, which is undefined for values that do not
// fit.
std::optional<int> TruncToInt(double v) {
    // Both bounds are exact doubles; a NaN fails both comparisons.
    constexpr double kBelow = double(std::numeric_limits<int>::min()) - 1.0;
    constexpr double kAbove = double(std::numeric_limits<int>::max()) + 1.0;
    if (!(v > kBelow && v < kAbove)) return std::nullopt;
    return static_cast<int>(v);
}

std::string FormatC(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = VFormatC(fmt, args);
    va_end(args);
    return out;
}

QString QFormatC(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string out = VFormatC(fmt, args);
    va_end(args);
    return QString::fromStdString(out);
}

}  // namespace sys
